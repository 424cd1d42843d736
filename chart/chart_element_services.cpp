/*
 * Builds the table through which chart elements call the chart engine, and defines some of its
 * entries here. Several entries work on the current chart, so the first one, which makes a chart
 * current, has to be called before them. InstallChartElementServices passes the table's address,
 * which is why the table lives at namespace scope and not inside that function.
 */
#include "chart/chart_element_services.h"

#include <cstdlib>

#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_object_seam.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_part_drag.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/threed/threed_labels.h"
#include "chart/types/corner_drag.h"
#include "chart/types/pie_chart.h"
#include "chart/types/pie_labels.h"
#include "chart/types/size_key_ops.h"
#include "chart/types/table_selection.h"
#include "core/pwmessages.h"
#include "data/chart_store_services.h"
#include "objects/chart_elements.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

namespace {

constexpr int16_t kBandLegendPart = 88;
constexpr int16_t kBandElement = 68;
constexpr int16_t kDensityBandElement = 21;
constexpr uint32_t kAxisLabelKindBits = 0x4 | 0x8;

// A text object takes the change to its styled text through its own procedure.
void ApplyTextChange(GrafPtr port, Handle subList, int16_t index, AttributeChangeBlock* format) {
  // The list stays locked during the call because format->record points into its block, and a
  // procedure that allocates memory could move it. Restoring the saved state keeps a lock the
  // caller already held.
  const SInt8 state = pwml_HGetState(subList);
  pwml_HLock(subList);
  ObjectRecord* const kept = format->record;
  if (ObjectRecord* r = ObjectRecordAt(subList, index)) {
    format->record = r;
    CallProcIfValid(r->proc, kObjMsgSetTextStyle, port, format);
  }
  // The caller's own pointer comes back even when no record was found at the index.
  format->record = kept;
  pwml_HSetState(subList, state);
}

// Entries are positional: their order must match the members of ChartElementServices, and swapping
// two of the same signature would still compile.
const ChartElementServices kServices{
    [](int16_t chartId) -> int16_t { return SetCurrentChart(chartId); },
    []() -> int16_t { return CurrentChart().chartType; },
    []() -> uint32_t { return pwbytes::GetU32LE(CurrentChart().record1 + 4); },
    PartOverrideFlag,
    CurrentElementSubId,
    [](int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) -> int16_t {
      return GetChartRecord(id, sub, subsub, buffer, length);
    },
    RegenerateChartNow,
    [](const ObjectRecord* key, const AttributeChangeBlock* format, int16_t chartId, int16_t,
       int16_t rebuild) -> int16_t {
      return StoreElementAttributes(chartId, key, format ? format->mask : 0, false, rebuild != 0);
    },
    SetFormatRebuild,
    MapPartIdForChartType,
    CopyPartLineToSiblings,
    TableChartClick,
    DragPlotArea,
    StorePartPosition,
    GetPartOffset,
    ShiftPartObjects,
    StorePartOffset,
    [](const ObjectRecord* element, const LRect* rect, int16_t subId) { (void)CommitCornerDrag(element, rect, subId); },
    MovePieLabel,
    Move3DChartPart,
    ClearPendingElement,
    AxisLabelKindFlags,
    ApplyTextChange,
    OffsetElementText,
};

}  // namespace

// Only part 88 is mapped, with either sign: -88 gives 21 for type 75 and 68 for type 3, while part
// 12 comes back as it is.
int16_t MapPartIdForChartType(int16_t chartType, int16_t part) {
  if (std::abs(part) != kBandLegendPart) return part;
  return chartType == 75 || chartType == 76 ? kDensityBandElement : kBandElement;
}

void CopyPartLineToSiblings(GrafPtr, Handle subList, int16_t index) {
  const ObjectRecord* at = ObjectRecordAt(subList, index);
  if (!at) return;
  const int16_t part = at->elementId, sub = at->chartId;
  const ObjectAttributes line = *reinterpret_cast<const ObjectAttributes*>(at->attributes);
  const ObjectListHeader* h = ObjectListHeaderOf(subList);
  // The walk goes up to capacity, so free slots turn up and have to be skipped. Siblings share
  // both elementId and chartId with the source, and keep their attributes other than the five line
  // fields.
  for (int16_t i = 0; h && i < h->capacity; ++i) {
    ObjectRecord* r = ObjectRecordAt(subList, i);
    if (i == index || !r || r->kind == kKindFreeSlot || r->elementId != part || r->chartId != sub) continue;
    auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
    a->linePattern = line.linePattern;
    a->lineColor = line.lineColor;
    a->lineBackColor = line.lineBackColor;
    a->lineWidth = line.lineWidth;
    a->lineStyle = line.lineStyle;
  }
}

// Passing false does not clear an earlier dirty mark.
void SetFormatRebuild(bool rebuild) {
  if (rebuild && CurrentChart().store) MarkChartDirty(CurrentChart().store);
}

bool PartOverrideFlag() { return Regeneration().partOverride; }

int16_t CurrentElementSubId() { return GetSizeKeyWord(); }

// A positive status from the store gives 0, as does an axis with neither kind bit set; flags of
// 0x1D give 0xC.
int16_t AxisLabelKindFlags(int16_t axis) {
  AxisRecord a{};
  if (GetChartRecord(kAxisRecordId, axis, 0, &a, sizeof a) > 0) return 0;
  return int16_t(a.flags & kAxisLabelKindBits);
}

void InstallChartElementServices() {
  SetChartElementServices(&kServices);
  InstallPieSliceDrag();
}
