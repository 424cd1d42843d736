/*
 * Gives fixed answers for a chart with a single part, so the begin and end calls change nothing
 * and PartIndex stays 0. Only the part table is real state: NewPartTable fills the first slot, and
 * DisposePartTables frees it.
 */
#include "chart/engine/overlay_state_seam.h"

#include <algorithm>

#include "chart/current_chart.h"
#include "core/utilities.h"
#include "toolbox/pwml.h"

namespace {
Handle gPartTables[2] = {nullptr, nullptr};
int PartIndex() { return InOverlayPart() ? 1 : 0; }
}  // namespace

int16_t GetFirstSeries() { return 1; }
int16_t GetLastSeries() { return CurrentChart().seriesCount; }
bool InOverlayPart() { return false; }
bool IsSecondaryAxisUsed(int16_t) { return false; }
void BeginOverlayPart() {}
void EndOverlayPart() {}
int16_t GetOverlayAxis(int16_t axis) { return axis; }

Handle GetPartTable() { return gPartTables[PartIndex()]; }

PWStatus NewPartTable(Handle* out) {
  const CurrentChartState& cc = CurrentChart();
  const int32_t n = std::max<int32_t>(std::max<int32_t>(cc.seriesCount, cc.pointCount), 0);
  Handle table = pwml_NewHandleClear(Size(2 * (n + 2)) * Size(sizeof(double)));
  if (!table) return kStatusChartNoBlock;
  // The old table goes only once the new one exists, so a failed allocation keeps it. The slot
  // retains ownership of the handle passed out.
  Handle& slot = gPartTables[PartIndex()];
  DisposeHandleChecked(slot);
  slot = table;
  if (out) *out = table;
  return kStatusOK;
}

void DisposePartTables() {
  for (Handle& h : gPartTables) {
    DisposeHandleChecked(h);
    h = nullptr;
  }
}

void ResetOverlayStateSeam() { gPartTables[0] = gPartTables[1] = nullptr; }
