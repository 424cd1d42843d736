/*
 * Writes and reads the outer frame of a common document file: the header, then the block
 * directory. Each goes through a PWStream as aligned structs, and the reading code takes the
 * fields in the order the writing code puts them, so a change to one side needs the same change on
 * the other. For a save, Init fills the header before Write; for a load, Read judges the
 * identifier and ReadDirectory then continues from the stream's current position.
 */
#include "translate/document/common_file.h"

#include <algorithm>

#include "core/status.h"

namespace PWIO {
namespace {

constexpr int32_t kStructAlignment = 4;
constexpr uint32_t kHeaderRevision = 100;

// An entry takes 12 bytes, so the 17 entries from offset 52 end at 52 + 204 = 256, exactly where
// the first block starts.
void WriteEntry(PWStream& stream, const BlockEntry& e) {
  stream.BeginStruct(kStructAlignment);
  stream.WriteLong(e.type);
  stream.WriteULong(e.offset);
  stream.WriteULong(e.length);
  stream.EndStruct();
}

BlockEntry ReadEntry(PWStream& stream) {
  BlockEntry e;
  stream.BeginStruct(kStructAlignment);
  e.type = stream.ReadLong();
  e.offset = stream.ReadULong();
  e.length = stream.ReadULong();
  stream.EndStruct();
  return e;
}

}  // namespace

const FormatIdentifier kFormatIdentifier600 = {0xA7, 0xF1, 0x8E, 0xFA, 0xC7, 0x03, 0x4C, 0x68,
                                               0xAC, 0x82, 0x12, 0xF9, 0x4D, 0xD8, 0xD2, 0x9A};
const FormatIdentifier kFormatIdentifier700 = {0xB0, 0x01, 0x55, 0x20, 0x06, 0x94, 0x11, 0xE2,
                                               0x89, 0x2E, 0x2E, 0x00, 0x20, 0x0C, 0x9A, 0x66};

int32_t CommonVersionToVPRVersion(int32_t version) {
  switch (version) {
    case 600: return 6;
    case 700: return 7;
    default: return -1;
  }
}

Header::~Header() = default;

bool Header::IsValid() const { return valid_; }

int32_t Header::GetVersion() const { return valid_ ? version_ : -1; }

int32_t Header::GetPlatform() const { return valid_ ? platform_ : -1; }

void Header::ReadDirectory(PWStream& stream, std::vector<BlockEntry>& entries) {
  stream.BeginStruct(kStructAlignment);
  const int32_t count = stream.ReadLong();
  // Steps over the reserved value that BlockDirectory::WriteHead puts after the count; it is not
  // kept.
  stream.ReadLong();
  stream.EndStruct();
  // Entry by entry: a stored count larger than the file ends in the read's error, not in a
  // list reserved for it.
  for (int32_t i = 0; i < count; ++i) entries.push_back(ReadEntry(stream));
}

// Does not mark the header valid: that is left to Read, so after Init alone GetVersion and
// GetPlatform still answer -1. The header length is not touched either and keeps what
// SetHeaderLength gave it.
int32_t CommonFileHeader::Init(int32_t version, int32_t vprVersion, int32_t platform,
                               int32_t platformSelector, int8_t reserved, int32_t sheetCount,
                               uint16_t pageCount) {
  orderByte_ = 0xFF;
  revision_ = kHeaderRevision;
  fileVersion_ = uint32_t(version);
  vprVersion_ = uint32_t(vprVersion);
  platformByte_ = uint8_t(platform);
  platformByte2_ = platformSelector == 1 ? 0xFF : 0xFE;
  reserved18_ = reserved;
  sheetCount_ = sheetCount;
  pageCount_ = pageCount;
  version_ = CommonVersionToVPRVersion(version);
  switch (version) {
    case 600: identifier_ = kFormatIdentifier600; return 0;
    case 700: identifier_ = kFormatIdentifier700; return 0;
    default: return -1;
  }
}

// The fields add up to 42 bytes; the struct alignment of 4 brings that to the 44 of
// kCommonHeaderSize.
int32_t CommonFileHeader::Write(PWStream& stream) const {
  stream.BeginStruct(kStructAlignment);
  stream.WriteUChar(orderByte_);
  stream.WriteUChar(headerLength_);
  stream.WriteUChar(reserved2_);
  stream.WriteUChar(reserved3_);
  stream.WriteULong(revision_);
  stream.WriteULong(fileVersion_);
  stream.WriteULong(vprVersion_);
  stream.WriteUChar(platformByte_);
  stream.WriteUChar(platformByte2_);
  stream.WriteChar(reserved18_);
  stream.WriteUChar(reserved19_);
  stream.WriteLong(sheetCount_);
  stream.WriteUShort(pageCount_);
  for (uint8_t b : identifier_) stream.WriteUChar(b);
  stream.EndStruct();
  return 0;
}

int32_t CommonFileHeader::Read(PWStream& stream) {
  stream.BeginStruct(kStructAlignment);
  orderByte_ = stream.ReadUChar();
  headerLength_ = stream.ReadUChar();
  reserved2_ = stream.ReadUChar();
  reserved3_ = stream.ReadUChar();
  revision_ = stream.ReadULong();
  fileVersion_ = stream.ReadULong();
  vprVersion_ = stream.ReadULong();
  platformByte_ = stream.ReadUChar();
  platformByte2_ = stream.ReadUChar();
  reserved18_ = stream.ReadChar();
  reserved19_ = stream.ReadUChar();
  sheetCount_ = stream.ReadLong();
  pageCount_ = stream.ReadUShort();
  for (uint8_t& b : identifier_) b = stream.ReadUChar();
  stream.EndStruct();
  // Taken from the version field without comparing it with the identifier: a header with the 600
  // identifier and 700 in the field is valid and reports 7. Any other field value gives -1 even in
  // a valid header.
  version_ = CommonVersionToVPRVersion(int32_t(fileVersion_));
  if (identifier_ == kFormatIdentifier600 || identifier_ == kFormatIdentifier700) {
    valid_ = true;
    // Any nonzero byte counts as platform 1.
    platform_ = platformByte_ != 0 ? 1 : 0;
    return 0;
  }
  // Clears an earlier success, so a header object reused on an unidentified file stops reporting
  // the old version and platform.
  valid_ = false;
  return kStatusIOFileNotIdentified;
}

int32_t CommonFileHeader::GetSheetCount() const { return sheetCount_; }

// Types are numbered from 1 in list order, so a count of 17 gives types 1 to 17, with zero offset
// and length until the blocks are known. A negative count gives an empty directory.
BlockDirectory::BlockDirectory(int32_t count, int32_t reserved) : reserved_(reserved) {
  for (int32_t i = 0; i < std::max(count, 0); ++i)
    entries_.push_back({i + 1, 0, 0});
}

void BlockDirectory::WriteHead(PWStream& stream) const {
  stream.BeginStruct(kStructAlignment);
  stream.WriteLong(int32_t(entries_.size()));
  stream.WriteLong(reserved_);
  stream.EndStruct();
}

// Kept apart from WriteHead so the entries can be written again on their own. It writes at the
// stream's current position, and the number of entries must not change between passes or the
// second would not cover the same bytes.
void BlockDirectory::WriteEntries(PWStream& stream) const {
  for (const BlockEntry& e : entries_) WriteEntry(stream, e);
}

}  // namespace PWIO
