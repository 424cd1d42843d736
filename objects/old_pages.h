#pragma once
// What the pages of version-4 documents need of the object engine when they are opened: their old
// text objects turned into current ones, and their objects carried over to a new page size.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

// The data manager's turning of every kind-1 object of a list into a text object (kind 34);
// installed at start-up. 1 on success.
using ConvertOldTextObjectsProc = int16_t (*)(GrafPtr port, Handle list);
ConvertOldTextObjectsProc SetConvertOldTextObjectsProc(ConvertOldTextObjectsProc proc);  // the previous one
// Without a procedure nothing is converted (0).
int16_t ConvertOldTextObjects(GrafPtr port, Handle list);

// Within this distance of every old page edge, a background page's rectangle is its backdrop.
inline constexpr int32_t kPageEdgeSlack = 16 * 256;

// The objects of a page from the old page rectangle to the new one: a rectangle (kind 5) of a
// background page lying within 16 points of all four old edges keeps its distance to each edge
// (bounds and geometry); every other object moves so that its centre keeps its relative place.
void RelocateObjectsForPageSize(GrafPtr port, Handle list, bool backgroundPage, const LRect& oldPage,
                                const LRect& newPage);
