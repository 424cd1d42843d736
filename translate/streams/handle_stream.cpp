/*
 * Keeps a stream's bytes in one growable handle and lends sub-streams of the same kind to nested
 * blocks. Transfers go through Put and Get, which work from the position_ and length_ held by the
 * base class; the handle's block may be larger than length_, because SetLength grows it in steps.
 * OpenHandleWrite starts an empty sub-stream, and CloseHandle takes its finished handle and stores
 * the slot value at the placeholder position in the parent. The BlockState filled at opening must
 * therefore reach the matching CloseHandle.
 */
#include "translate/streams/handle_stream.h"

#include <loki/SmartPtr.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/status.h"
#include "platform/bytes.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// Fills the gap in front of an aligned field; structure padding written by the base class uses
// 0xBB instead.
constexpr uint8_t kFieldFillerByte = 0xFB;

bool IsUsableBlockHandle(Handle h) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(h);
  // -1 may arrive sign-extended or as a 32-bit slot value.
  return h && v != 1 && v != uintptr_t(-1) && v != 0xFFFFFFFFu;
}

}  // namespace

PWHandleStream::PWHandleStream(const TranslationParams& params, const VPRInfo& info)
    : PWStream(params, info) {}

PWHandleStream::PWHandleStream(Handle handle, const TranslationParams& params,
                               const VPRInfo& info)
    : PWStream(params, info), handle_(handle) {
  if (handle_) length_ = std::max(0, IOGetHandleSize(handle_));
}

PWHandleStream::~PWHandleStream() {
  if (handle_) IODisposeHandle(handle_);
}

void PWHandleStream::AttachHandle(Handle h) {
  // Attaching the handle already held must not dispose of it, hence the comparison.
  if (handle_ && handle_ != h) IODisposeHandle(handle_);
  handle_ = h;
  length_ = h ? std::max(0, IOGetHandleSize(h)) : 0;
  Seek(0, kSeekAbsolute);
}

Handle PWHandleStream::DetachHandle() {
  Handle h = handle_;
  // Growth in steps leaves spare room behind length_; it is cut off here, since the receiver knows
  // the handle by its size alone.
  if (h && length_ < IOGetHandleSize(h)) IOSetHandleSize(h, std::max(0, length_));
  Seek(0, kSeekAbsolute);
  length_ = 0;
  handle_ = nullptr;
  return h;
}

int32_t PWHandleStream::WriteLongAt(int32_t value, int32_t position) {
  const int32_t saved = GetPosition();
  // Seek clamps to the length, so the position must lie within what has been written already.
  Seek(position, kSeekAbsolute);
  const int32_t code = WriteLongRaw(value);
  Seek(saved, kSeekAbsolute);
  return code;
}

PWStream* PWHandleStream::OpenHandleRead(Handle handle, BlockState& state, BlockInfo& info,
                                         int16_t, TranslationContext*) {
  if (!IsUsableBlockHandle(handle)) ThrowLException(kStatusIOBadBlockHandle);
  state.mode = kBlockHandleRead;
  info.size = IOGetHandleSize(handle);
  return new PWHandleStream(handle, GetTranslationParams(), GetVPRInfo());
}

PWStream* PWHandleStream::OpenHandleWrite(Handle*, BlockState& state, int16_t,
                                          TranslationContext*) {
  state.mode = kBlockHandleWrite;
  return new PWHandleStream(GetTranslationParams(), GetVPRInfo());
}

void PWHandleStream::CloseHandle(PWStream* sub, BlockState& state, int16_t,
                                 TranslationContext*) {
  if (state.mode != kBlockHandleWrite && state.mode != kBlockHandleRead)
    ThrowLExceptionMessage(kStatusIOBlockMode, "Mode must be handleRead or handleWrite");
  if (!sub) throw Loki::NullPointerException();
  auto* handles = dynamic_cast<PWHandleStream*>(sub);
  if (!handles) return;
  // Detaching comes before the delete, whose destructor would otherwise dispose of a handle that
  // has to outlive the sub-stream.
  Handle h = handles->DetachHandle();
  if (state.mode == kBlockHandleWrite) {
    if (state.position != kNoBlockPosition)
      WriteLongAt(int32_t(pwbytes::ToSlot(h)), state.position);
    else
      IODisposeHandle(h);
  }
  delete handles;
}

int32_t PWHandleStream::AlignedPosition(int32_t n) const {
  // At offset 6 of a structure with a 4-byte cap, a 4-byte field answers the current position plus
  // 2.
  return GetPosition() + PaddingNeeded(n, false);
}

void PWHandleStream::SetLength(int32_t n) {
  if (handle_) {
    const int32_t size = IOGetHandleSize(handle_);
    if (size < n) {
      // A negative step would never reach n; it counts as the default.
      const int64_t step = growSize_ > 0 ? growSize_ : kDefaultGrowSize;
      // Rounds up to whole steps: from 100 bytes to 40000 with the default step takes 2 steps and
      // gives 65636. The first allocation below is exactly n.
      const int64_t steps = (int64_t(n) - size + step - 1) / step;
      const int64_t grown = std::min<int64_t>(size + steps * step, INT32_MAX);
      IOSetHandleSize(handle_, int32_t(grown));
      // A failed resize is not reported by IOMemError; copying into the old block would
      // write past its end.
      if (IOGetHandleSize(handle_) < n) ThrowLException(kStatusIOMemFull);
    }
  } else {
    handle_ = IONewHandle(n);
    if (!handle_) ThrowLException(IOMemError());
  }
  // The length changes last, so a throw above leaves the old one in force.
  PWStream::SetLength(n);
}

// The copies are plain moves: the Toolbox's block move checks a buffer outside its own memory
// against the process's memory map on every call, which costs more than the copy itself, and
// both ends here are known good (the handle was sized above, the buffer is the caller's).
int32_t PWHandleStream::Put(const void* source, int32_t& count, int32_t padding) {
  if (count < 0) {
    count = 0;
    return kStatusIOWrite;
  }
  int32_t code = 0;
  // Summed in 64 bits, so that an end beyond INT32_MAX is caught instead of wrapping.
  const int64_t end = int64_t(position_) + padding + count;
  if (end > length_) {
    try {
      if (end > INT32_MAX) ThrowLException(kStatusIOMemFull);
      SetLength(int32_t(end));
    } catch (const LException& e) {
      code = e.GetCode();
      // After a failed growth the write is cut to the old length. With length 10, position 6,
      // padding 2 and count 8, room is 4, so 2 filler bytes and 2 data bytes go out.
      const int32_t room = handle_ ? std::max(0, length_ - position_) : 0;
      padding = std::min(padding, room);
      count = room - padding;
    }
  }
  // The block's address is taken from the handle after SetLength, as resizing may move the block.
  if (padding > 0) std::memset(*handle_ + position_, kFieldFillerByte, size_t(padding));
  position_ += padding;
  if (count > 0) std::memmove(*handle_ + position_, source, size_t(count));
  position_ += count;
  return code;
}

int32_t PWHandleStream::Get(void* destination, int32_t& count, int32_t padding) {
  if (count < 0) {
    count = 0;
    return kStatusIORead;
  }
  int32_t code = 0;
  const int32_t room = std::max(0, length_ - position_);
  // A short read delivers what is left and still answers an error. One remaining byte with padding
  // 3 is used up by the padding, and count becomes 0.
  if (int64_t(padding) + count > room) {
    padding = std::min(padding, room);
    count = room - padding;
    code = kStatusIORead;
  }
  position_ += padding;
  if (count > 0 && handle_) std::memmove(destination, *handle_ + position_, size_t(count));
  position_ += count;
  return code;
}

int32_t PWHandleStream::PutBytes(const void* source, int32_t& count) {
  return Put(source, count, 0);
}

int32_t PWHandleStream::PutBytesAligned(const void* source, int32_t& count) {
  if (count == 0) return 0;
  return Put(source, count, PaddingNeeded(count, false));
}

int32_t PWHandleStream::GetBytesAligned(void* destination, int32_t& count) {
  if (count == 0) return 0;
  return Get(destination, count, PaddingNeeded(count, false));
}

int32_t PWHandleStream::GetBytes(void* destination, int32_t& count) {
  return Get(destination, count, 0);
}

}  // namespace PWIO
