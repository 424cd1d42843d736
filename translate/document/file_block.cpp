/*
 * Reads and writes the header that opens a file block, and keeps a stack of the blocks still open
 * for writing. Begin puts down a provisional header and pushes an entry; End pops it, seeks back
 * to fill in the real type and length, then returns to the end of the data. Blocks therefore close
 * innermost first. The missing-header flag is one value for the whole process, so it carries over
 * from one stream to the next until it is cleared.
 */
#include "translate/document/file_block.h"

#include "core/status.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

bool gBlockHeaderMissing = false;

constexpr int32_t kHeaderAlignment = 4;

uint32_t Swapped32(uint32_t v) { return __builtin_bswap32(v); }
uint16_t Swapped16(uint16_t v) { return __builtin_bswap16(v); }

bool IsLittleEndian(int32_t byteOrder) { return byteOrder == TranslationParams::kLittleEndian; }

}  // namespace

bool IsBlockHeaderMissing() { return gBlockHeaderMissing; }
void SetBlockHeaderMissing() { gBlockHeaderMissing = true; }
void ClearBlockHeaderMissing() { gBlockHeaderMissing = false; }

FileBlockClass::FileBlockClass(PWStream& stream) { Read(stream); }

FileBlockClass::~FileBlockClass() = default;

void FileBlockClass::Read(PWStream& stream) {
  start_ = stream.GetPosition();
  stream.BeginStruct(kHeaderAlignment);
  tag_ = stream.ReadULong();
  type_ = stream.ReadShort();
  number_ = stream.ReadLong();
  length_ = stream.ReadLong();
  stream.EndStruct();
  if (tag_ == kFileBlockTag) return;
  if (stream.GetVPRInfo().IsPFileOrCommonFile() && !gBlockHeaderMissing) {
    // The bytes just read were the data itself. The tag, type and number keep those misread
    // values, so only the length of -1 means something to the caller.
    stream.Seek(start_, kSeekAbsolute);
    length_ = -1;
    gBlockHeaderMissing = true;
    return;
  }
  ThrowLException(kStatusIOBadBlockSignature);
}

void FileBlockClass::Write(PWStream& stream, int32_t byteOrder) const {
  if (!stream.IsActive()) return;
  uint32_t tag = kFileBlockTag;
  uint16_t type = uint16_t(type_);
  uint32_t number = uint32_t(number_);
  uint32_t length = uint32_t(length_);
  // The stream's typed writes swap again for a big-endian stream.
  if (IsLittleEndian(byteOrder) != IsLittleEndian(stream.GetByteOrder())) {
    // A little-endian tag for a big-endian stream becomes 0x54484354 here; the stream then puts
    // out 54 48 43 54, the little-endian bytes of kFileBlockTag.
    tag = Swapped32(tag);
    type = Swapped16(type);
    number = Swapped32(number);
    length = Swapped32(length);
  }
  stream.BeginStruct(kHeaderAlignment);
  stream.WriteULong(tag);
  stream.WriteUShort(type);
  stream.WriteULong(number);
  stream.WriteULong(length);
  stream.EndStruct();
}

AutoWriteBlock::AutoWriteBlock(PWStream& stream, int32_t byteOrder)
    : stream_(stream), byteOrder_(byteOrder) {}

AutoWriteBlock::~AutoWriteBlock() = default;

void AutoWriteBlock::Begin() {
  const int32_t p = stream_.GetPosition();
  // Only the first child is noted, because it marks where the parent's own data stops.
  if (!open_.empty() && !open_.back().hasNested) {
    open_.back().nestedStart = p;
    open_.back().hasNested = true;
  }
  SetFileBlockType(kOpenFileBlockType);
  SetFileBlockNumber(next_);
  SetDataLength(0);
  Write(stream_, byteOrder_);
  const int32_t data = stream_.GetPosition();
  open_.push_back({next_, p, data, data, false});
  ++next_;
}

void AutoWriteBlock::End(int16_t type) {
  if (open_.empty()) return;
  if (type == kDropBlockType) {
    open_.pop_back();
    --next_;
    return;
  }
  const int32_t e = stream_.GetPosition();
  const OpenBlock block = open_.back();
  open_.pop_back();
  stream_.Seek(block.headerPosition, kSeekAbsolute);
  SetFileBlockType(type);
  SetFileBlockNumber(block.number);
  // With data from 16 and a first child at 36 the length is 20, wherever the block ends.
  SetDataLength((block.hasNested ? block.nestedStart : e) - block.dataStart);
  Write(stream_, byteOrder_);
  stream_.Seek(e, kSeekAbsolute);
}

}  // namespace PWIO
