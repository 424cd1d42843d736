#pragma once
// A growable byte buffer in one relocatable handle, used as a list builder, a stack or a queue.
#include <cstdint>

#include "core/status.h"
#include "toolbox/pwml.h"

// Owned by its user; only the handle is allocated. Content is the bytes from head to used.
struct FillHandleControl {
  Handle handle = nullptr;
  int32_t used = 0;       // offset just past the last content byte
  int32_t allocated = 0;  // current size of the handle
  int32_t block = 0;      // growth step; the handle grows by whole blocks
  int32_t head = 0;       // bytes already taken from the front
  int32_t count = 0;      // items put in minus items taken out
};

// From this many blocks on, an append that must grow takes half the handle's size again.
inline constexpr int32_t kFillHandleGeometricBlocks = 8;

// Status of a pop asking for more bytes than are held.
inline constexpr PWStatus kFillHandleTooFewBytes = -1;

// With item nil the procedure answers the byte offset of item position index instead.
using FillHandleCompareProc = int32_t (*)(Handle handle, const void* item, int32_t index);

Handle NewFillHandle(FillHandleControl* control, int32_t blockSize);
void DisposeFillHandle(FillHandleControl* control);
PWStatus ResetFillHandle(FillHandleControl* control);
PWStatus AppendFillHandle(FillHandleControl* control, const void* source, int32_t length);
PWStatus AppendFillHandleFrom(FillHandleControl* control, Handle source, int32_t offset,
                              int32_t length);
PWStatus PrependFillHandle(FillHandleControl* control, const void* source, int32_t length);
PWStatus InsertFillHandle(FillHandleControl* control, const void* source, int32_t length,
                          int32_t offset);
PWStatus PopFillHandleFront(FillHandleControl* control, void* destination, int32_t length);
PWStatus PopFillHandleBack(FillHandleControl* control, void* destination, int32_t length);
int32_t FillHandleCount(const FillHandleControl* control);
int32_t FillHandleBytes(const FillHandleControl* control);
Handle GetFillHandle(const FillHandleControl* control);
// After this the caller owns the handle; nil when the final resize fails.
Handle TrimFillHandle(FillHandleControl* control);
PWStatus InsertSortedFillHandle(FillHandleControl* control, const void* item, int32_t itemLength,
                                FillHandleCompareProc compare, bool allowDuplicates);
