/*
 * Turns typed values into byte transfers, swapping byte order and adding the alignment padding of
 * nested structures. Typed reads and writes end in GetBytesAligned and PutBytesAligned, which a
 * concrete stream overrides; the versions here move nothing and answer an error. Typed calls raise
 * a failing code as an LException, whereas the raw and Try calls hand back a code or a byte count.
 * Padding rests on structBase_, depth_ and the two stacks, so each BeginStruct or BeginArray needs
 * its matching end.
 */
#include "translate/streams/pw_stream.h"

#include <algorithm>
#include <cstring>

#include "core/status.h"
#include "translate/streams/extended_real.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// Marks padding before nested structures and at the end of structures.
constexpr uint8_t kStructPadByte = 0xBB;

void Reverse(uint8_t* bytes, int32_t n) { std::reverse(bytes, bytes + n); }

void Raise(int32_t code) {
  if (code != 0) ThrowLException(code);
}

}  // namespace

PWStream::PWStream(const TranslationParams& params, const VPRInfo& info)
    : params_(params), info_(info) {
  SetPacking(params_.GetPacking());
}

PWStream::~PWStream() = default;

void PWStream::SetActive(bool active) { active_ = active; }

bool PWStream::IsActive() const { return true; }

PWStream* PWStream::OpenCFDataReadStream(CFData*, BlockState&, BlockInfo&, int16_t,
                                         TranslationContext*) {
  return nullptr;
}

PWStream* PWStream::OpenCFDataWriteStream(CFData*, BlockState&, int16_t, TranslationContext*) {
  return nullptr;
}

int32_t PWStream::WriteBlockPlaceholder(BlockState& state, int32_t present) {
  // The value's own position, past any filler, so that a later patch lands on the value.
  state.position = GetPosition() + PaddingNeeded(4, false);
  // The flag sits in the first byte whatever the byte order, because these bytes go out unswapped.
  const uint8_t bytes[4] = {uint8_t(present != 0 ? 1 : 0), 0, 0, 0};
  int32_t count = 4;
  return PutBytesAligned(bytes, count);
}

int32_t PWStream::WriteZero(int32_t n) {
  // Other sizes write nothing and answer 0, the same as success.
  if (n != 1 && n != 2 && n != 4) return 0;
  const uint8_t zeros[4] = {};
  int32_t count = n;
  return PutBytesAligned(zeros, count);
}

void PWStream::BeginAccess() {}

void PWStream::EndAccess() {}

bool PWStream::IsFileStream() const { return false; }

int32_t PWStream::PaddingNeeded(int32_t n, bool force) const {
  if (params_.GetPacking() == TranslationParams::kPackNone) return 0;
  if (!force && depth_ == 0) return 0;
  // Offsets count from the outermost structure's start, not the stream's. With base 10, position
  // 16 and a cap of 4, the offset is 6 and a 4-byte or 8-byte field needs 2 bytes.
  const int32_t offset = GetPosition() - structBase_;
  if (offset <= 0 || n <= 0) return 0;
  const int32_t a = n < maxAlignment_ ? n : maxAlignment_;
  // The cap can be 0 while params_ still names a packing, after SetPacking with kPackNone; the
  // modulus below would then divide by zero.
  if (a == 0) return 0;
  const int32_t r = offset % a;
  return r > 0 ? a - r : 0;
}

void PWStream::WritePadding(int32_t n) {
  // Single bytes need no alignment, so writing padding cannot call for more padding.
  for (int32_t i = 0; i < n; ++i) WriteUChar(kStructPadByte);
}

void PWStream::SkipOrPad(int32_t n) {
  if (n <= 0) return;
  // A source stream steps over the padding without checking its bytes, and Seek stops at the end
  // of the data.
  if (IsSource())
    Seek(n, kSeekRelative);
  else
    WritePadding(n);
}

void PWStream::BeginStructPacked(int32_t alignment, int32_t packing) {
  // Caps are compared rather than packing values. A change is allowed just outside any open
  // structure, since offsets already laid out depend on the cap.
  if (MaxAlignmentOf(packing) != maxAlignment_) {
    if (depth_ > 0) ThrowLException(kStatusIOPackingChange);
    SetPacking(packing);
  }
  BeginStruct(alignment);
}

void PWStream::BeginStruct(int32_t alignment) {
  const int32_t pos = GetPosition();
  alignStack_.push_back(alignment);
  if (depth_ == 0)
    structBase_ = pos;
  else
    SkipOrPad(PaddingNeeded(alignment, true));
  // Taken after the padding, so that EndStruct measures the structure alone.
  startStack_.push_back(GetPosition());
  ++depth_;
}

// Left empty: nothing calls it, and counting a structure that pushes no start would unbalance
// the next EndStruct.
void PWStream::AlignStructStart(int32_t) {}

void PWStream::EndStructPacked(int32_t packing) {
  if (depth_ > 1 && packing != GetPacking()) ThrowLException(kStatusIOPackingChange);
  // The tail padding must be worked out under the structure's own cap, before the packing handed
  // in takes over.
  EndStruct();
  SetPacking(packing);
}

void PWStream::EndStruct() {
  // An end without a begin is a translator's mistake; it must not corrupt the stacks.
  if (startStack_.empty()) return;
  --depth_;
  const int32_t start = startStack_.back();
  const int32_t a = alignStack_.back();
  startStack_.pop_back();
  alignStack_.pop_back();
  const int32_t size = GetPosition() - start;
  if (size <= 0) return;
  int32_t p = 0;
  // Pads the size to a multiple of the smaller of alignment and cap. Size 10 with alignment 8 and
  // cap 4 gets 2 bytes and becomes 12; an empty structure gets none.
  if (a < maxAlignment_) {
    if (a > 0 && size % a > 0) p = a - size % a;
  } else if (maxAlignment_ != 0 && size % maxAlignment_ > 0) {
    p = maxAlignment_ - size % maxAlignment_;
  }
  SkipOrPad(p);
}

void PWStream::DropStructsTo(int32_t depth, int32_t packing) {
  // Unlike EndStruct, this neither writes nor skips tail padding, and the position stays where it
  // is.
  while (depth_ > depth && !startStack_.empty()) {
    startStack_.pop_back();
    alignStack_.pop_back();
    --depth_;
  }
  if (GetPacking() != packing) SetPacking(packing);
}

void PWStream::BeginArray(int32_t elementAlignment) { BeginStruct(elementAlignment); }

void PWStream::EndArray() { EndStruct(); }

void PWStream::Seek(int32_t offset, int32_t mode) {
  int64_t target = GetPosition();
  switch (mode) {
    case kSeekAbsolute: target = offset; break;
    // The offset counts backwards: 10 from the end of 100 bytes gives 90. Targets are held in 64
    // bits so that the clamp sees the true sum.
    case kSeekFromEnd: target = int64_t(GetLength()) - offset; break;
    case kSeekRelative: target = int64_t(GetPosition()) + offset; break;
    default: break;
  }
  target = std::clamp<int64_t>(target, 0, std::max<int32_t>(GetLength(), 0));
  position_ = int32_t(target);
}

int32_t PWStream::GetPosition() const { return position_; }

void PWStream::SetLength(int32_t n) {
  // Set before seeking, because Seek clamps against the new length.
  length_ = n;
  if (GetPosition() > n) Seek(n, kSeekAbsolute);
}

int32_t PWStream::GetLength() const { return length_; }

int32_t PWStream::PutBytes(const void*, int32_t& count) {
  // The count must be cleared as well as the code returned, since callers such as TryReadBytes
  // look at the count alone.
  count = 0;
  return kStatusIOWrite;
}

int32_t PWStream::PutBytesAligned(const void*, int32_t& count) {
  count = 0;
  return kStatusIOWrite;
}

int32_t PWStream::GetBytesAligned(void*, int32_t& count) {
  count = 0;
  return kStatusIORead;
}

int32_t PWStream::GetBytes(void*, int32_t& count) {
  count = 0;
  return kStatusIORead;
}

int32_t PWStream::TryReadBytes(void* destination, int32_t count) {
  // The transfer lowers the local count to the bytes delivered; the code is dropped, so a short
  // read shows in the result.
  GetBytesAligned(destination, count);
  return count;
}

int32_t PWStream::GetByteOrder() const { return params_.GetByteOrder(); }

int32_t PWStream::GetLayout() const { return params_.GetLayout(); }

int32_t PWStream::GetPacking() const { return params_.GetPacking(); }

int32_t PWStream::MaxAlignmentOf(int32_t packing) {
  switch (packing) {
    case TranslationParams::kPackNone: return 0;
    case TranslationParams::kPack4: return 4;
    case TranslationParams::kPack8: return 8;
    // Any other packing value is treated as 2-byte alignment.
    default: return 2;
  }
}

// Changes the cap alone; GetPacking goes on answering from params_.
void PWStream::SetPacking(int32_t packing) { maxAlignment_ = MaxAlignmentOf(packing); }

bool PWStream::IsSource() const { return params_.GetDirection() == TranslationParams::kSource; }

bool PWStream::IsDestination() const {
  return params_.GetDirection() == TranslationParams::kDestination;
}

// --- Typed operations ---

void PWStream::WriteSwapped(const void* value, int32_t n) {
  // Works on a copy so the caller's value keeps its order; the buffer limits n to 8.
  uint8_t bytes[8];
  std::memcpy(bytes, value, size_t(n));
  if (NeedsByteSwap()) Reverse(bytes, n);
  WriteBytes(bytes, n);
}

void PWStream::ReadSwapped(void* value, int32_t n) {
  uint8_t bytes[8] = {};
  // A failure throws here, before the copy below, and leaves the caller's value untouched.
  ReadBytes(bytes, n);
  if (NeedsByteSwap()) Reverse(bytes, n);
  std::memcpy(value, bytes, size_t(n));
}

void PWStream::WriteChar(int8_t value) { WriteBytes(&value, 1); }
void PWStream::WriteUChar(uint8_t value) { WriteBytes(&value, 1); }
void PWStream::WriteShort(int16_t value) { WriteSwapped(&value, 2); }
void PWStream::WriteUShort(uint16_t value) { WriteSwapped(&value, 2); }
void PWStream::WriteLong(int32_t value) { WriteSwapped(&value, 4); }
void PWStream::WriteULong(uint32_t value) { WriteSwapped(&value, 4); }
void PWStream::WriteDouble(double value) { WriteSwapped(&value, 8); }

void PWStream::WriteRect(const Rect& value) {
  // Written as four shorts, so each is swapped by itself and the rectangle aligns to 2 bytes
  // rather than 8.
  WriteShort(value.top);
  WriteShort(value.left);
  WriteShort(value.bottom);
  WriteShort(value.right);
}

void PWStream::WritePoint(const Point& value) {
  WriteShort(value.v);
  WriteShort(value.h);
}

void PWStream::WriteBytes(const void* source, int32_t n) {
  int32_t count = n;
  // Bytes that fitted before a failure have already been written when this raises.
  Raise(PutBytesAligned(source, count));
}

void PWStream::WriteExtended(const void* field) {
  if (!IsActive()) return;
  uint8_t out[kExtendedBytes];
  ConvertExtended(NativeTranslationParams(), params_, static_cast<const uint8_t*>(field), out);
  // A failure here shows in the single-byte writes that follow.
  int32_t count = 8;
  PutBytesAligned(out, count);
  // Alignment 1 keeps the last two bytes directly behind the first eight, with no padding after
  // them.
  BeginArray(1);
  WriteUChar(out[8]);
  WriteUChar(out[9]);
  EndArray();
}

int8_t PWStream::ReadChar() {
  int8_t v = 0;
  ReadBytes(&v, 1);
  return v;
}

uint8_t PWStream::ReadUChar() {
  uint8_t v = 0;
  ReadBytes(&v, 1);
  return v;
}

int16_t PWStream::ReadShort() {
  int16_t v = 0;
  ReadSwapped(&v, 2);
  return v;
}

uint16_t PWStream::ReadUShort() {
  uint16_t v = 0;
  ReadSwapped(&v, 2);
  return v;
}

int32_t PWStream::ReadLong() {
  int32_t v = 0;
  ReadSwapped(&v, 4);
  return v;
}

uint32_t PWStream::ReadULong() {
  uint32_t v = 0;
  ReadSwapped(&v, 4);
  return v;
}

double PWStream::ReadDouble() {
  double v = 0;
  ReadSwapped(&v, 8);
  return v;
}

Rect PWStream::ReadRect() {
  Rect r{};
  r.top = ReadShort();
  r.left = ReadShort();
  r.bottom = ReadShort();
  r.right = ReadShort();
  return r;
}

Point PWStream::ReadPoint() {
  Point p{};
  p.v = ReadShort();
  p.h = ReadShort();
  return p;
}

void PWStream::ReadBytes(void* destination, int32_t n) {
  int32_t count = n;
  Raise(GetBytesAligned(destination, count));
}

void PWStream::ReadExtended(void* field) {
  // The value is assembled in local buffers, so a throw from the reads below leaves the field as
  // it was.
  uint8_t raw[kExtendedBytes] = {};
  if (info_.IsPFile()) {
    // PC version-5 files hold the memory image's double as it is.
    const double d = ReadDouble();
    std::memcpy(raw, &d, 8);
    BeginArray(1);
    raw[8] = ReadUChar();
    raw[9] = ReadUChar();
    std::memcpy(field, raw, kExtendedBytes);
  } else {
    // A short read shows in the single-byte reads that follow.
    int32_t count = 8;
    // These bytes arrive unswapped; ConvertExtended receives the source and native parameters
    // instead.
    GetBytesAligned(raw, count);
    BeginArray(1);
    raw[8] = ReadUChar();
    raw[9] = ReadUChar();
    uint8_t out[kExtendedBytes];
    ConvertExtended(params_, NativeTranslationParams(), raw, out);
    std::memcpy(field, out, kExtendedBytes);
  }
  EndArray();
}

int32_t PWStream::WriteLongRaw(int32_t value) {
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  if (NeedsByteSwap()) Reverse(bytes, 4);
  int32_t count = 4;
  // Goes through PutBytes because alignment padding would shift the value away from the position
  // WriteLongAt has sought.
  return PutBytes(bytes, count);
}

int32_t PWStream::WriteShortRaw(int16_t value) {
  uint8_t bytes[2];
  std::memcpy(bytes, &value, 2);
  if (NeedsByteSwap()) Reverse(bytes, 2);
  int32_t count = 2;
  return PutBytes(bytes, count);
}

int32_t PWStream::ReadULongRaw(uint32_t& value) {
  uint8_t bytes[4] = {};
  int32_t count = 4;
  const int32_t code = GetBytes(bytes, count);
  if (NeedsByteSwap()) Reverse(bytes, 4);
  // The value is set even after a short read, with zeros for the bytes that did not arrive, so the
  // code has to be checked.
  std::memcpy(&value, bytes, 4);
  return code;
}

int32_t PWStream::TryWriteBytes(const void* source, int32_t n) {
  // Lowers the local n to the bytes written, not counting padding; the code itself is dropped.
  PutBytesAligned(source, n);
  return n;
}

void PWStream::WriteHandle(Handle) {
  ThrowLExceptionMessage(kStatusIONeverCalled, "PWStream::WriteHandle should never be called");
}

Handle PWStream::ReadHandle() {
  // The call never returns, which is why no value follows it.
  ThrowLExceptionMessage(kStatusIONeverCalled, "PWStream::ReadHandle should never be called");
}

Ptr PWStream::ReadPtr() {
  ThrowLExceptionMessage(kStatusIONeverCalled, "PWStream::ReadPtr should never be called");
}

}  // namespace PWIO
