#pragma once
// A library item dropped on a page through the core's library glue: the canvas's library reads
// the item into the glue's request, and the placement code drops the request at a point.
#include <cstdint>

#include "core/bridges.h"

struct LibraryTemplate;

// The item (a LibraryTemplate) read by the canvas's library (the chart library a creation
// request lists its designs from) into the request's ten handles; false without that library or
// when the item cannot be read.
bool ReadLibraryItemForDrop(CPWCanvas* canvas, const void* itemData, LibraryDropRequest* request);
// The template's name.
const char16_t* LibraryItemNameForDrop(const void* itemData);
// Places the request's item at the point of the port (the placement of a library item): 0 when
// placed, -1 when not. The handles stay the request's.
int16_t DropLibraryItemAt(LibraryDropRequest* request, LPoint at, GrafPtr port, int32_t flags);
// The error of the library whose read of an item for a drop failed last; 0 for none.
int16_t LastLibraryErrorForDrop();
// The object index of the chart the last drop placed; -1 when it placed none.
int16_t LastDroppedChartIndex();
