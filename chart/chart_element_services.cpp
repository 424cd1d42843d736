#include "chart/chart_element_services.h"

#include "chart/chart_drag_seam.h"
#include "chart/chart_list.h"
#include "chart/chart_object_seam.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/threed/threed_labels.h"
#include "chart/types/element_drag_seam.h"
#include "chart/types/pie_chart.h"
#include "chart/types/pie_labels.h"
#include "chart/types/table_selection.h"
#include "core/pwmessages.h"
#include "objects/chart_elements.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

namespace {

// A text object takes the change to its styled text through its own procedure.
void ApplyTextChange(GrafPtr port, Handle subList, int16_t index, AttributeChangeBlock* format) {
  const SInt8 state = pwml_HGetState(subList);
  pwml_HLock(subList);
  ObjectRecord* const kept = format->record;
  if (ObjectRecord* r = ObjectRecordAt(subList, index)) {
    format->record = r;
    CallProcIfValid(r->proc, kObjMsgSetTextStyle, port, format);
  }
  format->record = kept;
  pwml_HSetState(subList, state);
}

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
    CommitCornerDrag,
    MovePieLabel,
    Move3DChartPart,
    ClearPendingElement,
    SeriesSelectFlags,
    ApplyTextChange,
    MoveElementText,
};

}  // namespace

void InstallChartElementServices() {
  SetChartElementServices(&kServices);
  InstallPieSliceDrag();
}
