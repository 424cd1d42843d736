/*
 * Keeps one chart, found through a window's selection, for later commands that ask about its type
 * and axes. PrepareCurrentChartContext has to run first: it takes the chart id from the selection,
 * turns away some kinds of object, and copies record 1 and the axis records into the block in
 * gContext. CanLinkDataTable and AxisNumberForPlacement then read that copy through
 * GetChartContextBlock and answer 0 when there is none. The copy does not follow later changes to
 * the chart until the context is prepared again. The two axis role tables are constants and do not
 * depend on the context.
 */
#include <cstring>
#include <vector>

#include "chart/chart_list.h"
#include "chart/chart_objects.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "model/shared_routines.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int32_t kAxisPlacementFlags = 32;  // u32 in an axis record
// The mask leaves four possible values, 0, 4, 8 and 12, so a placement outside these matches no
// axis.
constexpr uint32_t kAxisPlacementBits = 0x4 | 0x8;

// The context of the data-table and axis commands: one chart at a time.
struct ChartContext {
  // Zero means no context, and GetChartContextBlock then hides the block whatever it still holds.
  int16_t chartId = 0;
  std::vector<uint8_t> block;  // empty: no block
  int16_t overlayType = 0;
  // The port of the last prepare call, used again when the next call passes null.
  GrafPtr lastPort = nullptr;
};
ChartContext gContext;

// The axis role tables: one row of five axis positions per chart type 1 to 78.
// Table A: the axis kind of each position (0 none).
constexpr uint8_t kAxisKinds[kAxisRoleTypes][5] = {
    {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2}, {24, 25, 26, 0, 0}, {24, 25, 26, 0, 0},
    {24, 25, 26, 0, 0}, {24, 25, 26, 0, 0}, {4, 5, 0, 4, 5}, {1, 2, 0, 1, 2}, {0, 0, 0, 0, 0}, {24, 25, 26, 0, 0},
    {1, 2, 3, 2, 3}, {1, 2, 0, 1, 2}, {0, 0, 0, 0, 0}, {27, 28, 29, 0, 0}, {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2},
    {0, 0, 0, 0, 0}, {1, 2, 0, 1, 2}, {1, 2, 0, 0, 0}, {10, 11, 0, 0, 0}, {27, 28, 29, 0, 0}, {4, 5, 6, 4, 5},
    {27, 28, 23, 0, 0}, {4, 5, 0, 4, 5}, {4, 5, 0, 4, 5}, {4, 5, 0, 4, 5}, {27, 28, 23, 0, 0}, {20, 20, 20, 0, 0},
    {0, 0, 0, 0, 0}, {4, 5, 6, 4, 5}, {3, 2, 1, 3, 2}, {24, 25, 26, 1, 2}, {22, 25, 26, 1, 2}, {3, 2, 1, 3, 2},
    {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {4, 5, 16, 4, 5}, {0, 0, 0, 0, 0}, {33, 33, 33, 33, 33}, {20, 20, 20, 0, 0},
    {3, 2, 0, 3, 2}, {4, 5, 18, 4, 5}, {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
    {1, 2, 0, 1, 2}, {3, 2, 0, 3, 2}, {1, 2, 0, 1, 2}, {4, 5, 0, 4, 5}, {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2},
    {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2},
    {4, 5, 0, 4, 5}, {4, 5, 0, 4, 5}, {1, 2, 19, 1, 2}, {1, 2, 19, 1, 2}, {1, 2, 19, 1, 2}, {1, 2, 19, 1, 2},
    {4, 5, 0, 4, 5}, {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2},
    {1, 2, 0, 1, 2}, {1, 2, 0, 1, 2}, {4, 5, 6, 4, 5}, {4, 5, 6, 4, 5}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
};
// Table B: the axis identifier of the axis editing commands (7, 8, 9; 0 none).
constexpr uint8_t kAxisIdentifiers[kAxisRoleTypes][5] = {
    {7, 8, 0, 7, 8}, {8, 7, 0, 8, 7}, {8, 7, 0, 8, 7}, {8, 7, 0, 8, 7}, {9, 7, 8, 0, 0}, {9, 7, 8, 0, 0},
    {9, 7, 8, 0, 0}, {9, 7, 8, 0, 0}, {7, 8, 0, 7, 8}, {8, 7, 0, 8, 7}, {0, 0, 0, 0, 0}, {9, 7, 8, 0, 0},
    {9, 8, 7, 0, 0}, {8, 7, 0, 8, 7}, {0, 0, 0, 0, 0}, {8, 7, 9, 0, 0}, {7, 8, 0, 7, 8}, {8, 7, 0, 8, 7},
    {0, 0, 0, 0, 0}, {8, 7, 0, 8, 7}, {7, 8, 0, 0, 0}, {7, 8, 0, 0, 0}, {8, 7, 9, 0, 0}, {7, 8, 9, 7, 8},
    {7, 8, 9, 0, 0}, {7, 8, 0, 7, 8}, {7, 8, 0, 7, 8}, {7, 8, 0, 7, 8}, {7, 8, 9, 0, 0}, {7, 8, 9, 0, 0},
    {0, 0, 0, 0, 0}, {7, 8, 9, 7, 8}, {7, 8, 9, 7, 8}, {9, 7, 8, 0, 0}, {9, 7, 8, 0, 0}, {7, 8, 9, 7, 8},
    {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {7, 8, 9, 7, 8}, {0, 0, 0, 0, 0}, {7, 8, 9, 7, 8}, {7, 8, 9, 0, 0},
    {7, 8, 0, 7, 8}, {7, 8, 9, 7, 8}, {8, 7, 0, 8, 7}, {8, 7, 0, 8, 7}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
    {8, 7, 0, 8, 7}, {7, 8, 0, 7, 8}, {8, 7, 0, 8, 7}, {0, 0, 0, 0, 0}, {8, 7, 0, 8, 7}, {8, 7, 0, 8, 7},
    {8, 7, 0, 8, 7}, {8, 7, 0, 8, 7}, {8, 7, 0, 8, 7}, {8, 7, 0, 8, 7}, {8, 7, 0, 8, 7}, {8, 7, 0, 8, 7},
    {7, 8, 0, 7, 8}, {7, 8, 0, 7, 8}, {8, 7, 9, 8, 7}, {7, 8, 9, 7, 8}, {8, 7, 9, 8, 7}, {7, 8, 9, 7, 8},
    {0, 0, 0, 0, 0}, {8, 7, 0, 8, 7}, {8, 7, 0, 8, 7}, {8, 7, 0, 8, 7}, {7, 8, 0, 7, 8}, {8, 7, 0, 8, 7},
    {7, 8, 0, 7, 8}, {8, 7, 0, 8, 7}, {7, 8, 9, 7, 8}, {7, 8, 9, 7, 8}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
};

// The result points into a handle's block, so it holds only until that block moves. Null covers a
// missing port, a missing record and an emptied handle alike.
const SelectionRecord* SelectionOf(GrafPtr port) {
  Handle h = port ? GetPortSelectionRecord(port) : nullptr;
  return h && *h ? reinterpret_cast<const SelectionRecord*>(*h) : nullptr;
}

}  // namespace

// Returns 1 with the context filled, or 0 with the chart id cleared. A null port means the port of
// the call before.
int16_t PrepareCurrentChartContext(GrafPtr port) {
  if (!port) port = gContext.lastPort;
  gContext.lastPort = port;
  gContext.chartId = 0;
  const SelectionRecord* sel = SelectionOf(port);
  if (sel && IsPlainDrawingWindow(port) && sel->chartId != -1) gContext.chartId = sel->chartId;
  if (gContext.chartId == 0) return 0;
  gContext.block.clear();
  gContext.overlayType = 0;
  // The selection is fetched again because the earlier pointer into its block may be stale after
  // the calls made since.
  sel = SelectionOf(port);
  if (const ObjectRecord* r = ObjectRecordAt(FromSlot<char*>(sel->chartList), sel->chartIndex)) {
    // An empty chart or a chart multiple has an id in the selection but gives no context, so the
    // id is cleared again.
    if (r->kind == kKindEmptyChart || r->kind == kKindEmptyChart3D || r->kind == kKindChartMultiples) {
      gContext.chartId = 0;
      return 0;
    }
  }
  gContext.block.assign(kChartContextSize, 0);
  // The chart is made current before its records are read, and it stays current afterwards.
  // GetOverlayChartType takes no id, so it too has to come after this step.
  if (SetCurrentChart(gContext.chartId) != kStatusOK || !GetChartAndAxisRecords(gContext.block.data(), gContext.chartId)) {
    gContext.chartId = 0;
    return 0;
  }
  gContext.overlayType = GetOverlayChartType();
  return 1;
}

int16_t GetChartContextId() { return gContext.chartId; }

// A block left from an earlier chart is no context once the id is cleared.
const uint8_t* GetChartContextBlock() {
  return gContext.chartId == 0 || gContext.block.empty() ? nullptr : gContext.block.data();
}

int16_t GetContextOverlayType() { return gContext.overlayType; }

// The remembered port goes too, so a prepare call with null right after this finds no selection
// and returns 0.
void ResetChartContext() { gContext = ChartContext{}; }

// Three things must hold: a prepared context, a chart type from the list below, and a single
// selected object that is not yet linked to a chart.
int16_t CanLinkDataTable() {
  const uint8_t* block = GetChartContextBlock();
  if (!block) return 0;
  switch (GetI16LE(block)) {
    case 1: case 2: case 3: case 4: case 14: case 17: case 18: case 68: case 69: case 72: case 73:
      break;
    default:
      return 0;
  }
  const SelectionRecord* sel = SelectionOf(GetCurrentCanvasPort());
  if (!sel || sel->singleIndex < 0) return 0;
  const ObjectRecord* r = ObjectRecordAt(FromSlot<char*>(sel->chartList), sel->singleIndex);
  return r && !(r->flags & kObjLinkedToChart) ? 1 : 0;
}

// Tries the axes of the family in order and returns the first whose placement bits equal the value
// asked for. With family 0 and placement 4, an axis 1 word of 0x28 gives 8 and is passed over,
// while an axis 3 word of 0x24 gives 4 and returns 3.
int16_t AxisNumberForPlacement(int16_t placement, int16_t family) {
  const uint8_t* block = GetChartContextBlock();
  if (!block) return 0;
  static constexpr int16_t kValueAxes[] = {1, 3, 5};
  static constexpr int16_t kCategoryAxes[] = {2, 4};
  const int16_t* axes = family == 0 ? kValueAxes : kCategoryAxes;
  const int count = family == 0 ? 3 : 2;
  for (int i = 0; i < count; ++i) {
    // The axis records follow record 1 in the block and are indexed from 0, so axis 1 is the
    // second of them.
    const uint8_t* axis = block + kChartRecord1Size + kAxisRecordSize * axes[i];
    if ((GetU32LE(axis + kAxisPlacementFlags) & kAxisPlacementBits) == uint32_t(placement)) return axes[i];
  }
  return 0;
}

// Either argument may be null. The tables are flat, five bytes a type from type 1: type 5 starts
// at byte 20, where the kinds are 24, 25, 26 and the identifiers 9, 7, 8.
void GetAxisRoleTables(const uint8_t** kinds, const uint8_t** identifiers) {
  if (kinds) *kinds = &kAxisKinds[0][0];
  if (identifiers) *identifiers = &kAxisIdentifiers[0][0];
}
