/*
 * Appends aligned fields to the caller's buffer, with position_ as the write cursor and length_ as
 * its fixed limit. Block calls open nothing, and reads deliver no bytes.
 */
#include "translate/streams/data_stream.h"

#include <cstring>

#include "core/status.h"

namespace PWIO {

PWDataStream::PWDataStream(void* buffer, int32_t size, const TranslationParams& params,
                           const VPRInfo& info)
    : PWStream(params, info), buffer_(static_cast<uint8_t*>(buffer)) {
  // A null buffer or a size of zero or less gives length 0, which no field fits.
  length_ = buffer_ && size > 0 ? size : 0;
}

PWDataStream::~PWDataStream() = default;

PWStream* PWDataStream::OpenHandleRead(Handle, BlockState&, BlockInfo&, int16_t,
                                       TranslationContext*) {
  return nullptr;
}

PWStream* PWDataStream::OpenHandleWrite(Handle*, BlockState&, int16_t, TranslationContext*) {
  return nullptr;
}

void PWDataStream::CloseHandle(PWStream*, BlockState&, int16_t, TranslationContext*) {}

int32_t PWDataStream::AlignedPosition(int32_t) const { return 0; }

// On success count grows by the padding: 4 bytes after 2 of padding return 6. The skipped padding
// bytes keep what the buffer held.
int32_t PWDataStream::PutBytesAligned(const void* source, int32_t& count) {
  if (count == 0) return 0;
  const int32_t padding = PaddingNeeded(count, false);
  if (count < 0 || int64_t(position_) + padding + count > length_) {
    count = 0;
    return kStatusIOWrite;
  }
  position_ += padding;
  std::memcpy(buffer_ + position_, source, size_t(count));
  position_ += count;
  count += padding;
  return 0;
}

int32_t PWDataStream::GetBytesAligned(void*, int32_t& count) {
  count = 0;
  return 0;
}

}  // namespace PWIO
