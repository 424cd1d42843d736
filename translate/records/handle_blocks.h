#pragma once
// The handle step: data that a record names by a handle (a placeholder in files) travels as a
// block of its own after the record. The step opens the block on each side, lets a list walk or
// a record translator move its content and closes both; a handle that is absent is passed over,
// together with the empty file block some writers leave for it.
#include <cstdint>
#include <functional>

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

}  // namespace PWIO
