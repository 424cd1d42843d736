/*
 * Runs a record's writer without storing anything, moving only the position and raising the length
 * where needed. Blocks are counted in the same stream, because opening one for writing returns the
 * stream itself and closing a dropped one moves back to its start. MeasureRecordSize wraps this
 * for one record, while PWSizeStream also notes the widest aligned field.
 */
#include "translate/streams/dummy_stream.h"

#include <algorithm>
#include <climits>

#include "core/status.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// Positions past the largest length are not representable; the count stops there.
int32_t ClampedEnd(int32_t position, int32_t padding, int32_t count) {
  // Summed in 64 bits, since a 32-bit sum could overflow before the limit applies: 2147483640 + 0
  // + 100 gives 2147483647.
  return int32_t(std::min<int64_t>(int64_t(position) + padding + count, INT32_MAX));
}

}  // namespace

PWDummyStream::PWDummyStream(const TranslationParams& params, const VPRInfo& info)
    : PWStream(params, info) {}

PWDummyStream::~PWDummyStream() = default;

PWStream* PWDummyStream::OpenHandleRead(Handle, BlockState&, BlockInfo&, int16_t,
                                        TranslationContext*) {
  return this;
}

PWStream* PWDummyStream::OpenHandleWrite(Handle*, BlockState& state, int16_t,
                                         TranslationContext*) {
  state.mode = kBlockFileWrite;
  // CloseHandle returns here if the block is dropped, so its bytes no longer count in the
  // position.
  state.position = GetPosition();
  return this;
}

void PWDummyStream::CloseHandle(PWStream*, BlockState& state, int16_t typeId,
                                TranslationContext*) {
  if (state.mode != kBlockFileWrite)
    ThrowLExceptionMessage(kStatusIOBlockMode, "DummyStream Mode must be fileWrite");
  if (typeId == kDropBlockType) Seek(state.position, kSeekAbsolute);
}

int32_t PWDummyStream::AlignedPosition(int32_t n) const {
  return GetPosition() + PaddingNeeded(n, false);
}

int32_t PWDummyStream::PutBytes(const void*, int32_t& count) {
  if (count < 0) {
    count = 0;
    return kStatusIOWrite;
  }
  const int32_t end = ClampedEnd(position_, 0, count);
  if (end > GetLength()) SetLength(end);
  position_ = end;
  return 0;
}

int32_t PWDummyStream::PutBytesAligned(const void*, int32_t& count) {
  if (count == 0) return 0;
  if (count < 0) {
    count = 0;
    return kStatusIOWrite;
  }
  const int32_t padding = PaddingNeeded(count, false);
  const int32_t end = ClampedEnd(position_, padding, count);
  if (end > GetLength()) SetLength(end);
  // Reports padding plus data, or less when the end was clamped.
  count = end - position_;
  position_ = end;
  return 0;
}

int32_t PWDummyStream::GetBytesAligned(void*, int32_t& count) {
  count = 0;
  return kStatusIORead;
}

int32_t PWDummyStream::GetBytes(void*, int32_t& count) {
  count = 0;
  return kStatusIORead;
}

bool PWDummyStream::IsSource() const { return false; }

bool PWDummyStream::IsDestination() const { return true; }

int32_t PWSizeStream::PutBytesAligned(const void* source, int32_t& count) {
  // Must come before the base call, which adds the padding to count. Aligned writes of 1, 4 and 2
  // bytes leave 4; unaligned PutBytes calls are not noted.
  maximum_ = std::max(maximum_, count);
  return PWDummyStream::PutBytesAligned(source, count);
}

int32_t PWSizeStream::GetMaxFieldSize() const { return maximum_; }

int32_t MeasureRecordSize(const std::function<void(PWStream&)>& writeRecord,
                          const TranslationParams& params, const VPRInfo& info) {
  PWDummyStream counter(params, info);
  writeRecord(counter);
  // The position, not the length, is the result: a rewind after a dropped block lowers only the
  // position.
  return counter.GetPosition();
}

}  // namespace PWIO
