#pragma once
// The handle step: data that a record names by a handle (a placeholder in files) travels as a
// block of its own after the record. The step opens the block on each side, lets a list walk or
// a record translator move its content and closes both; a handle that is absent is passed over,
// together with the empty file block some writers leave for it.
#include <cstdint>
#include <functional>

#include "platform/bytes.h"
#include "translate/streams/pw_stream.h"

namespace PWIO {

// One separately stored handle of a record: the block state on each side and the handle field
// as the source holds it (a handle slot in memory, the presence flag in a file).
struct HandleSlot {
  BlockState source;
  BlockState destination;
  uint32_t handle = 0;
};

// Moves a block's content from the read side to the write side.
using HandleContentStep =
    std::function<void(PWStream& source, PWStream& destination, TranslationContext* context)>;

enum class HandleErrors : int8_t {
  kPass,     // an exception of the content goes on to the caller
  kContain,  // the handle is left absent (the slot's field cleared) and the walk goes on
};

// A present handle: the content is moved when the block is not empty, the source is then left at
// the end of the block, and both sides are closed with the type id (a file block's type). An
// absent one on a file source: an empty block of the type standing there is read over, anything
// else is left for what follows. The context's last handle size is the block's size.
void TranslateHandle(HandleSlot& slot, PWStream& source, PWStream& destination,
                     TranslationContext* context, int16_t typeId, const HandleContentStep& content,
                     HandleErrors errors = HandleErrors::kPass);

// A block opened on both sides for a step of its own: closed as usual by Close, and when the
// step fails the read side closed and the write side dropped.
class HandleBlock {
 public:
  HandleBlock(HandleSlot& slot, PWStream& source, PWStream& destination,
            TranslationContext* context, int16_t code, bool openSource = true)
      : slot_(slot), source_(source), destination_(destination), context_(context), code_(code) {
    Handle handle = pwbytes::FromSlot<char*>(slot.handle);
    field_ = handle;
    if (openSource) in_ = source.OpenHandleRead(handle, slot.source, info_, code, context);
  }
  ~HandleBlock() {
    if (closed_) return;
    try {
      if (in_) source_.CloseHandle(in_, slot_.source, code_, context_);
    } catch (...) {
    }
    try {
      if (out_) destination_.CloseHandle(out_, slot_.destination, kDropBlockType, context_);
    } catch (...) {
    }
  }
  HandleBlock(const HandleBlock&) = delete;
  HandleBlock& operator=(const HandleBlock&) = delete;

  void OpenDestination() {
    out_ = destination_.OpenHandleWrite(&field_, slot_.destination, code_, context_);
  }
  void Close() {
    closed_ = true;
    if (in_) source_.CloseHandle(in_, slot_.source, code_, context_);
    if (out_) destination_.CloseHandle(out_, slot_.destination, code_, context_);
  }
  PWStream* In() const { return in_; }
  PWStream* Out() const { return out_; }
  const BlockInfo& Info() const { return info_; }
  // The directory's length, or what a file's own block header says.
  int32_t Length(int32_t given) const {
    return source_.IsFileStream() && info_.size >= 0 ? info_.size : given;
  }

 private:
  HandleSlot& slot_;
  PWStream& source_;
  PWStream& destination_;
  TranslationContext* context_;
  int16_t code_;
  Handle field_ = nullptr;
  BlockInfo info_;
  PWStream* in_ = nullptr;
  PWStream* out_ = nullptr;
  bool closed_ = false;
};

}  // namespace PWIO
