/*
 * Keeps a growable run of items in a handle, added or removed at both ends and inserted between.
 * The content lies from head up to used, both counted from the start of the handle, so its length
 * is used minus head; head is a free gap that front pops widen and prepends fill. Item lengths are
 * not stored: count changes by one per successful call, even for a zero length, and the caller
 * must know how long each item is. NewFillHandle has to come first.
 */
#include "core/fill_handle.h"

#include <algorithm>

#include "core/utilities.h"

namespace {

// True only when the handle has exactly the asked size, so callers may then copy that size into
// allocated.
bool Resize(Handle h, int32_t size) {
  pwml_SetHandleSize(h, size);
  return pwml_MemError() == noErr && pwml_GetHandleSize(h) == size;
}

// Closes the front gap: the content moves to the start of the handle.
void MoveContentToStart(FillHandleControl* c) {
  if (c->head <= 0) return;
  pwml_BlockMove(*c->handle + c->head, *c->handle, c->used - c->head);
  // used is an end offset and drops with the gap: head 30 and used 80 become 0 and 50.
  c->used -= c->head;
  c->head = 0;
}

bool GrowOneBlock(FillHandleControl* c) {
  if (!Resize(c->handle, c->allocated + c->block)) return false;
  c->allocated += c->block;
  return true;
}

}  // namespace

Handle NewFillHandle(FillHandleControl* control, int32_t blockSize) {
  *control = FillHandleControl{};
  if (blockSize < 1) return nullptr;
  control->block = blockSize;
  control->handle = pwml_NewHandle(blockSize);
  if (control->handle) control->allocated = blockSize;
  return control->handle;
}

// used, head and allocated keep their old values; the null handle alone makes later edits refuse
// and the count and byte queries answer 0.
void DisposeFillHandle(FillHandleControl* control) {
  if (control->handle) DisposeHandleChecked(control->handle);
  control->handle = nullptr;
  control->count = 0;
}

PWStatus ResetFillHandle(FillHandleControl* control) {
  control->used = control->head = control->count = 0;
  // A handle of one block or less, as trimming can leave it, is not resized.
  if (!control->handle || pwml_GetHandleSize(control->handle) <= control->block) return kStatusOK;
  if (!Resize(control->handle, control->block)) {
    control->allocated = pwml_GetHandleSize(control->handle);
    return kStatusOutOfMemory;
  }
  control->allocated = control->block;
  return kStatusOK;
}

PWStatus AppendFillHandle(FillHandleControl* control, const void* source, int32_t length) {
  if (!control->handle) return kStatusOutOfMemory;
  if (length < 0 || (length > 0 && !source)) return kStatusBadSize;
  // Summed in 64 bits, so a total past the int32 range is refused below instead of wrapping.
  const int64_t needed = int64_t(control->used) + length;
  if (needed > control->allocated) {
    const int64_t block = control->block;
    // Rounds up to whole blocks: with blocks of 100, needing 210 bytes gives 300.
    const int64_t size = (needed + block - 1) / block * block;
    // A handle that has grown past a few blocks is being filled step by step: it takes half
    // again, still in whole blocks, so that filling it costs its length and not its square. When
    // that much cannot be had, the exact size is tried as before.
    int64_t ample = size;
    if (control->allocated >= kFillHandleGeometricBlocks * block) {
      // With 1000 bytes allocated and blocks of 100, half is 500, so ample becomes 1500 unless the
      // append itself needs more.
      const int64_t half = (int64_t(control->allocated) / 2 + block - 1) / block * block;
      ample = std::max(size, int64_t(control->allocated) + half);
    }
    if (size > INT32_MAX) return kStatusOutOfMemory;
    if (ample > INT32_MAX) ample = size;
    if (!(ample > size && Resize(control->handle, int32_t(ample)))) {
      if (!Resize(control->handle, int32_t(size))) return kStatusOutOfMemory;
      ample = size;
    }
    control->allocated = int32_t(ample);
  }
  if (length > 0) pwml_BlockMove(source, *control->handle + control->used, length);
  control->used += length;
  control->count++;
  return kStatusOK;
}

PWStatus AppendFillHandleFrom(FillHandleControl* control, Handle source, int32_t offset,
                              int32_t length) {
  if (!control->handle) return kStatusOutOfMemory;
  // The source is read by offset, so the range must lie inside it.
  if (length < 0 || offset < 0 || !IsValidHandle(source) ||
      int64_t(offset) + length > pwml_GetHandleSize(source))
    return kStatusBadSize;
  const int32_t before = control->allocated;
  while (int64_t(control->used) + length > control->allocated) {
    if (!GrowOneBlock(control)) {
      // A failed growth leaves the control as it was.
      if (control->allocated != before && Resize(control->handle, before))
        control->allocated = before;
      return kStatusOutOfMemory;
    }
  }
  // Taken after growing: the source may be this very handle, which can move.
  if (length > 0) pwml_BlockMove(*source + offset, *control->handle + control->used, length);
  control->used += length;
  control->count++;
  return kStatusOK;
}

PWStatus PrependFillHandle(FillHandleControl* control, const void* source, int32_t length) {
  if (!control->handle) return kStatusOutOfMemory;
  if (length < 0 || (length > 0 && !source)) return kStatusBadSize;
  // Each round adds a block at the end and shifts the content up by it, which widens the front
  // gap. With blocks of 100, head 0 and length 150, two rounds bring head to 200; the item then
  // fills 50 to 200 and head ends at 50. If growth fails midway, the content is intact behind a
  // wider gap.
  while (control->head < length) {
    if (!GrowOneBlock(control)) return kStatusOutOfMemory;
    Ptr base = *control->handle;
    pwml_BlockMove(base + control->head, base + control->head + control->block,
                   control->used - control->head);
    control->head += control->block;
    control->used += control->block;
  }
  if (length > 0) pwml_BlockMove(source, *control->handle + control->head - length, length);
  control->head -= length;
  control->count++;
  return kStatusOK;
}

// The offset counts from the start of the handle, front gap included, so head inserts before the
// first item and used appends. Room is sought first by closing the gap, then by adding blocks.
PWStatus InsertFillHandle(FillHandleControl* control, const void* source, int32_t length,
                          int32_t offset) {
  if (!control->handle) return kStatusOutOfMemory;
  if (length < 0 || (length > 0 && !source) || offset < control->head || offset > control->used)
    return kStatusBadSize;
  while (int64_t(control->used) + length > control->allocated) {
    if (control->head > 0) {
      // The offset names a content byte, which moves down with the content.
      offset -= control->head;
      MoveContentToStart(control);
    } else if (!GrowOneBlock(control)) {
      return kStatusOutOfMemory;
    }
  }
  Ptr base = *control->handle;
  // The tail moves up before the source is copied in, since the new bytes land where the tail
  // began.
  pwml_BlockMove(base + offset, base + offset + length, control->used - offset);
  if (length > 0) pwml_BlockMove(source, base + offset, length);
  control->used += length;
  control->count++;
  return kStatusOK;
}

// A null destination drops the bytes. The caller passes the item's own length, as count falls by
// one whatever is removed.
PWStatus PopFillHandleFront(FillHandleControl* control, void* destination, int32_t length) {
  if (!control->handle) return kStatusOutOfMemory;
  if (length < 0) return kStatusBadSize;
  if (control->used - control->head < length) return kFillHandleTooFewBytes;
  if (length > 0 && destination)
    pwml_BlockMove(*control->handle + control->head, destination, length);
  control->head += length;
  control->count--;
  // A gap of up to one block is left for later prepends and saves moving the content at every pop.
  if (control->head > control->block) {
    MoveContentToStart(control);
    Resize(control->handle, control->used);
    // Read back from the handle, so allocated is right whether or not the shrink succeeded.
    control->allocated = pwml_GetHandleSize(control->handle);
  }
  return kStatusOK;
}

PWStatus PopFillHandleBack(FillHandleControl* control, void* destination, int32_t length) {
  if (!control->handle) return kStatusOutOfMemory;
  if (length < 0) return kStatusBadSize;
  if (control->used - control->head < length) return kFillHandleTooFewBytes;
  if (length > 0 && destination)
    pwml_BlockMove(*control->handle + control->used - length, destination, length);
  control->used -= length;
  control->count--;
  // With a front gap, the first round closes it and the next trims the handle to used; the spare
  // is then zero and the loop ends. A failed trim is reported although the item is already
  // removed.
  while (control->allocated - control->used - control->head > control->block) {
    if (control->head > 0) {
      MoveContentToStart(control);
    } else {
      if (!Resize(control->handle, control->used)) return kStatusOutOfMemory;
      control->allocated = control->used;
    }
  }
  return kStatusOK;
}

int32_t FillHandleCount(const FillHandleControl* control) {
  return control->handle ? control->count : 0;
}

int32_t FillHandleBytes(const FillHandleControl* control) {
  return control->handle ? control->used - control->head : 0;
}

Handle GetFillHandle(const FillHandleControl* control) { return control->handle; }

// Leaves a handle holding just the content, starting at byte 0. The control keeps the same handle,
// and later appends grow it again.
Handle TrimFillHandle(FillHandleControl* control) {
  if (!control->handle) return nullptr;
  MoveContentToStart(control);
  if (!Resize(control->handle, control->used)) return nullptr;
  control->allocated = control->used;
  return control->handle;
}

// compare has two uses: with an item it orders that item against the one at an index, negative
// meaning before; with a null item it returns the byte offset of an index, front gap included. The
// index may equal count, so it must also give the end of the content. A refused duplicate still
// returns kStatusOK.
PWStatus InsertSortedFillHandle(FillHandleControl* control, const void* item, int32_t itemLength,
                                FillHandleCompareProc compare, bool allowDuplicates) {
  if (!control->handle) return kStatusOutOfMemory;
  int32_t low = 0;
  int32_t high = control->count - 1;
  int32_t position = -1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const int32_t order = compare(control->handle, item, middle);
    if (order == 0) {
      position = middle;
      break;
    }
    if (order < 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  if (position >= 0 && !allowDuplicates) return kStatusOK;
  // Without a match, low is the first item that sorts after the new one: inserting 25 into 10, 20,
  // 30 gives position 2. An empty list gives 0.
  if (position < 0) position = low;
  return InsertFillHandle(control, item, itemLength, compare(control->handle, nullptr, position));
}
