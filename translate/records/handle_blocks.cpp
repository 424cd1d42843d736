#include "translate/records/handle_blocks.h"

#include "platform/bytes.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// A sub-stream over a handle owns that handle until it is closed, so a step that fails must
// still close what it opened: the read side as usual, the write side dropped.
void Abandon(PWStream& source, PWStream* in, PWStream& destination, PWStream* out,
             HandleSlot& slot, int16_t typeId, TranslationContext* context) {
  try {
    if (in) source.CloseHandle(in, slot.source, typeId, context);
  } catch (...) {
  }
  try {
    if (out) destination.CloseHandle(out, slot.destination, kDropBlockType, context);
  } catch (...) {
  }
}

void TranslatePresent(HandleSlot& slot, PWStream& source, PWStream& destination,
                      TranslationContext* context, int16_t typeId,
                      const HandleContentStep& content, HandleErrors errors) {
  // Only a memory image holds a handle here; a file's value is a flag its stream ignores.
  Handle handle = pwbytes::FromSlot<char*>(slot.handle);
  Handle field = handle;
  BlockInfo info;
  PWStream* in = nullptr;
  PWStream* out = nullptr;
  int32_t written = 0;
  int32_t start = -1;
  const int32_t sourceDepth = source.GetDepth(), sourcePacking = source.GetPacking();
  const int32_t destinationDepth = destination.GetDepth();
  const int32_t destinationPacking = destination.GetPacking();
  try {
    in = source.OpenHandleRead(handle, slot.source, info, typeId, context);
    out = destination.OpenHandleWrite(&field, slot.destination, typeId, context);
    context->lastHandleSize = uint32_t(info.size);
    // A stream over a caller's buffer opens no blocks: nothing can move.
    if (in && out && info.size != 0) {
      written = out->GetPosition();
      start = in->GetPosition();
      content(*in, *out, context);
      const int32_t size = info.size == -1 ? 0 : info.size;
      const int64_t rest = int64_t(start) + size - in->GetPosition();
      if (rest > 0) in->Seek(int32_t(rest), kSeekRelative);
    }
  } catch (const LException&) {
    if (errors == HandleErrors::kPass) {
      Abandon(source, in, destination, out, slot, typeId, context);
      throw;
    }
    // The walk goes on: what the content left open of its records is closed.
    source.DropStructsTo(sourceDepth, sourcePacking);
    destination.DropStructsTo(destinationDepth, destinationPacking);
    if (in && in != &source) in->DropStructsTo(0, in->GetPacking());
    if (out && out != &destination) out->DropStructsTo(0, out->GetPacking());
    try {
      if (out) {
        // What the failed content wrote goes: the handle is left empty.
        out->Seek(written, kSeekAbsolute);
        out->SetLength(written);
      } else {
        out = destination.OpenHandleWrite(&field, slot.destination, typeId, context);
      }
    } catch (...) {
      Abandon(source, in, destination, out, slot, typeId, context);
      throw;
    }
    slot.handle = 0;
    // The source goes on after the block, as far as its size says.
    if (in && start >= 0 && info.size > 0) in->Seek(start + info.size, kSeekAbsolute);
    if (!destination.IsFileStream() && slot.destination.position != kNoBlockPosition) {
      // In memory the part is absent: no handle where the record names it.
      const int32_t at = destination.GetPosition();
      destination.Seek(slot.destination.position, kSeekAbsolute);
      const uint8_t none[4] = {};
      int32_t count = 4;
      const int32_t code = destination.PutBytes(none, count);
      destination.Seek(at, kSeekAbsolute);
      if (code != 0) {
        Abandon(source, in, destination, out, slot, typeId, context);
        ThrowLException(code);
      }
      slot.destination.position = kNoBlockPosition;
    }
  }
  if (in) source.CloseHandle(in, slot.source, typeId, context);
  if (out) destination.CloseHandle(out, slot.destination, typeId, context);
}

// Disposes of the probe's scratch handle however the probe ends.
class ScratchHandle {
 public:
  ScratchHandle() : handle_(IONewHandle(0)) {
    if (!handle_) ThrowLException(IOMemError());
  }
  ~ScratchHandle() { IODisposeHandle(handle_); }
  ScratchHandle(const ScratchHandle&) = delete;
  ScratchHandle& operator=(const ScratchHandle&) = delete;
  Handle Get() const { return handle_; }

 private:
  Handle handle_;
};

void PassOverAbsent(PWStream& source, TranslationContext* context, int16_t typeId) {
  const int32_t position = source.GetPosition();
  // Nothing stands after the last block of a file: there is no empty block to pass over.
  if (position >= source.GetLength()) return;
  ScratchHandle scratch;
  BlockState state;
  BlockInfo info;
  PWStream* in = source.OpenHandleRead(scratch.Get(), state, info, typeId, context);
  source.CloseHandle(in, state, typeId, context);
  if (!(info.typeMatches && info.size <= 0)) source.Seek(position, kSeekAbsolute);
}

}  // namespace

void TranslateHandle(HandleSlot& slot, PWStream& source, PWStream& destination,
                     TranslationContext* context, int16_t typeId, const HandleContentStep& content,
                     HandleErrors errors) {
  if (slot.handle != 0) {
    TranslatePresent(slot, source, destination, context, typeId, content, errors);
    return;
  }
  if (source.IsFileStream()) PassOverAbsent(source, context, typeId);
}

}  // namespace PWIO
