#pragma once
// The stores of a document's charts as the chart engine reaches them: those of the document of
// the active canvas port, else of the current document.
#include <cstddef>
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/mactypes.h"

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

// The document record of the active canvas port, else the current one; nil without either.
Handle GetChartDocRecord();
// Nil when the document has no chart list.
Handle GetDocChartList();
// The data-range store: one block per chart, keyed minus the chart id; nil when none.
Handle GetDocSettingsStore();
// The chart object infos, keyed by chart id; nil when none.
Handle GetDocChartInfoStore();
Handle GetDocRecordChartList(Handle doc);
void SetDocRecordChartList(Handle doc, Handle list);
