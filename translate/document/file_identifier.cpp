/*
 * Finds out what kind of document a file is by reading its start as one header kind after another.
 * Identify opens a stream for each row of its table and passes it with a header object to
 * TryHeader, which keeps the stream's parameters and the header's version and platform when the
 * read succeeds. The getters and OpenStream work from that kept result, so Identify has to succeed
 * before they are called; GetKind alone answers without it.
 */
#include "translate/document/file_identifier.h"

#include <exception>

#include "core/status.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

constexpr int32_t kHeaderAlignment = 4;
constexpr uint32_t kCRFD = 0x43524644;

// Either byte order of both values ends the scan. Stopping is not yet acceptance:
// PFileHeader::Read still compares the signature it reads with kPFileSignature.
bool StopsScan(uint32_t v) {
  return v == kPFileSignature || v == __builtin_bswap32(kPFileSignature) || v == kCRFD ||
         v == __builtin_bswap32(kCRFD);
}

struct IdentifyRow {
  TranslationParams params;
  VPRInfo info;
};

}  // namespace

int32_t FindPFileSignature(PWStream& stream) {
  // A file that ends before the limit ends the scan as the limit does.
  auto readNext = [&stream](uint32_t& value) {
    if (stream.GetLength() - stream.GetPosition() < 4) return false;
    value = stream.ReadULong();
    return true;
  };
  uint32_t value = 0;
  if (!readNext(value)) return -1;
  while (!StopsScan(value) && stream.GetPosition() < kPFileScanLimit) {
    // Four bytes are read and three given back, so the window moves one byte at a time and finds a
    // signature at any offset.
    stream.Seek(-3, kSeekRelative);
    if (!readNext(value)) return -1;
  }
  if (!StopsScan(value)) return -1;
  const int32_t position = stream.GetPosition();
  // The stream is just past the match. A signature at offset 10 leaves it at 14 and this goes to
  // 6, where the header length field begins; one at offset 0 leaves it at 4, and the smaller step
  // keeps the seek from passing the start of the file.
  stream.Seek(-(position < 8 ? position : 8), kSeekRelative);
  return 0;
}

// The -1 for an unknown code makes TryHeader refuse the header, while 0 is a version it accepts.
int32_t MFileVersionToVPRVersion(int32_t versionCode, int32_t platform) {
  switch (versionCode) {
    case 0x20:
      return 0;
    case 0x22:
      return platform == VPRInfo::kPlatformPC ? 0 : 2;
    case 0x24:
      return platform == VPRInfo::kPlatformPC ? 4 : 5;
    default:
      return -1;
  }
}

int32_t PFileHeader::Read(PWStream& stream) {
  // The fields are read even when the scan found nothing; the signature and format version then
  // decide, and the scan's own result is passed on only if both match.
  const int32_t found = FindPFileSignature(stream);
  stream.BeginStruct(kHeaderAlignment);
  headerLength_ = stream.ReadLong();
  signature_ = stream.ReadULong();
  formatVersion_ = stream.ReadLong();
  value1_ = stream.ReadShort();
  sheetCount_ = stream.ReadShort();
  stream.EndStruct();
  if (signature_ == kPFileSignature && formatVersion_ == kPFileFormatVersion) {
    valid_ = true;
    version_ = 5;
    platform_ = VPRInfo::kPlatformPC;
    return found;
  }
  valid_ = false;
  return kStatusIOFileNotIdentified;
}

int32_t PFileHeader::GetSheetCount() const { return sheetCount_; }

int32_t MFileHeader::Read(PWStream& stream) {
  stream.BeginStruct(kHeaderAlignment);
  signature_ = stream.ReadULong();
  versionCode_ = stream.ReadShort();
  value1_ = stream.ReadShort();
  value2_ = stream.ReadShort();
  value3_ = stream.ReadShort();
  value4_ = stream.ReadLong();
  value5_ = stream.ReadShort();
  stream.BeginArray(kHeaderAlignment);
  stream.ReadBytes(tail_, kTailBytes);
  stream.EndArray();
  stream.EndStruct();
  if (signature_ != kMFileSignature) {
    valid_ = false;
    return kStatusIOFileNotIdentified;
  }
  valid_ = true;
  // The signature matches only when the stream has the file's byte order, so that order also tells
  // the platform.
  platform_ = stream.GetByteOrder() == TranslationParams::kBigEndian ? VPRInfo::kPlatformMac
                                                                     : VPRInfo::kPlatformPC;
  // An unknown code still returns 0 from here with a version of -1, which the caller has to check.
  version_ = MFileVersionToVPRVersion(versionCode_, platform_);
  return 0;
}

int32_t MFileHeader::GetSheetCount() const { return value2_; }

// The file is only borrowed: the destructor does not delete it, and it must outlive this object's
// use of it.
FileIdentifier::FileIdentifier(CFile* file) : file_(file) {}

FileIdentifier::~FileIdentifier() = default;

int32_t FileIdentifier::Identify() {
  // The version and platform in a row only guide the stream during its try. The result takes them
  // from the header: the last row says version 3, yet a file with code 0x24 ends up as version 4.
  const IdentifyRow rows[] = {
      {{TranslationParams::kLittleEndian, TranslationParams::kLayoutFile, TranslationParams::kPack8,
        TranslationParams::kSource},
       {7, VPRInfo::kAny, VPRInfo::kRevisionFile}},
      {{TranslationParams::kLittleEndian, TranslationParams::kLayoutFile, TranslationParams::kPack8,
        TranslationParams::kSource},
       {5, VPRInfo::kPlatformPC, VPRInfo::kRevisionFile}},
      {{TranslationParams::kBigEndian, TranslationParams::kLayoutFile, TranslationParams::kPack2,
        TranslationParams::kSource},
       {5, VPRInfo::kPlatformMac, VPRInfo::kRevisionFile}},
      {{TranslationParams::kLittleEndian, TranslationParams::kLayoutFile, TranslationParams::kPack2,
        TranslationParams::kSource},
       {3, VPRInfo::kPlatformPC, VPRInfo::kRevisionFile}},
  };
  for (int32_t i = 0; i < 4; ++i) {
    // Each stream goes before the next try, and takes the file back to its start with it.
    PWWinFileStream stream(file_, rows[i].params, rows[i].info);
    // The first try too reads from the first byte, wherever the caller left the file.
    if (i == 0) {
      try {
        stream.Seek(0, kSeekAbsolute);
      } catch (const std::exception&) {
        // The try below meets the same file and fails with it.
      }
    }
    bool found = false;
    switch (i) {
      case 0: {
        CommonFileHeader header;
        found = TryHeader(header, stream);
        break;
      }
      case 1: {
        PFileHeader header;
        found = TryHeader(header, stream);
        break;
      }
      // The last two rows share a header kind and differ in byte order, big-endian first.
      default: {
        MFileHeader header;
        found = TryHeader(header, stream);
        break;
      }
    }
    if (found) return 0;
  }
  // A failed run also wipes what an earlier successful one had kept.
  params_.reset();
  info_.reset();
  identified_ = false;
  return kStatusIOFileNotIdentified;
}

bool FileIdentifier::TryHeader(Header& header, PWStream& stream) {
  bool clean = false;
  try {
    stream.BeginAccess();
    // A header of a version no reader knows is not a file this library reads.
    if (header.Read(stream) == 0 && header.GetVersion() >= 0) {
      info_ = std::make_shared<VPRInfo>(header.GetVersion(), header.GetPlatform(),
                                        VPRInfo::kRevisionFile);
      params_ = std::make_shared<TranslationParams>(stream.GetTranslationParams());
      // Set only once both objects exist, since the getters rely on the flag and the pointers
      // together.
      identified_ = true;
      clean = true;
    }
  } catch (const std::exception&) {
    clean = false;
  }
  // Placed after the catch so that access also ends when the read threw.
  stream.EndAccess();
  return clean;
}

int32_t FileIdentifier::GetKind() const {
  if (!identified_ || !info_) return kFileKindNone;
  if (info_->IsPFile()) return kFileKindPC5;
  if (info_->IsCommonFile()) return kFileKindCommon;
  if (info_->IsMFile()) return kFileKindMac5;
  return kFileKindNone;
}

PWWinFileStream* FileIdentifier::OpenStream() const {
  // Raises when nothing was identified, so the caller gets an exception and not a null stream.
  const TranslationParams params = GetTranslationParams();
  return new PWWinFileStream(file_, params, GetVPRInfo());
}

TranslationParams FileIdentifier::GetTranslationParams() const {
  if (!identified_ || !params_)
    ThrowLExceptionMessage(kStatusIOFileNotIdentified, "File Type Not Identified");
  return *params_;
}

VPRInfo FileIdentifier::GetVPRInfo() const {
  if (!identified_ || !info_)
    ThrowLExceptionMessage(kStatusIOFileNotIdentified, "File Type Not Identified");
  return *info_;
}

int32_t FileIdentifier::GetByteOrder() const { return GetTranslationParams().GetByteOrder(); }

int32_t FileIdentifier::GetPacking() const { return GetTranslationParams().GetPacking(); }

int32_t FileIdentifier::GetLayout() const { return GetTranslationParams().GetLayout(); }

}  // namespace PWIO
