#pragma once
// The entry of a document's chart list, a record of the document that the model frees with it.
#include <cstddef>
#include <cstdint>

#include "core/page_point_rect.h"

// The value of the document's chart list under a chart id; stored with the document, so its
// handles are 32-bit slots.
#pragma pack(push, 1)
struct ChartEntry {
  uint32_t store;         // ChartSettingsStore handle
  LRect frame;            // plot frame, page units
  uint32_t rangeSummary;  // range summary store handle, or 0
};
#pragma pack(pop)
static_assert(sizeof(ChartEntry) == 24);
static_assert(offsetof(ChartEntry, store) == 0 && offsetof(ChartEntry, frame) == 4 &&
              offsetof(ChartEntry, frame.left) == 8 && offsetof(ChartEntry, frame.bottom) == 12 &&
              offsetof(ChartEntry, frame.right) == 16 && offsetof(ChartEntry, rangeSummary) == 20);
