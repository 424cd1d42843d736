/*
 * Passes calls about dragged chart parts to an optional recorder, which sees the call's name and
 * its arguments reduced to int32 values. Without a recorder such a call gets 0, and the functions
 * here turn that 0 into their neutral answer. StorePartPosition and StorePartOffset also do real
 * work after recording, so a recorder observes them but does not replace them.
 */
#include "chart/chart_drag_seam.h"

#include "chart/chart_frame_layout.h"
#include "chart/chart_part_drag.h"
#include "objects/object_list.h"

namespace {
ChartDragRecorder gRecorder = nullptr;

int32_t KeyWord(const ObjectRecord* r) { return r ? r->elementId : 0; }
}  // namespace

void SetChartDragRecorder(ChartDragRecorder recorder) { gRecorder = recorder; }
bool ChartDragRecorderInstalled() { return gRecorder != nullptr; }

int32_t RecordChartDragCall(const char* name, std::initializer_list<int32_t> args) {
  return gRecorder ? gRecorder(name, args) : 0;
}

bool DragPlotArea(GrafPtr, Handle, Handle, int16_t index, LPoint p, int16_t part, int16_t chartType) {
  return RecordChartDragCall("DragPlotArea", {index, p.v, p.h, part, chartType}) != 0;
}

void StorePartPosition(int16_t chartId, const LRect* oldRect, int16_t part, int16_t flag, const LRect* newRect) {
  // The recorder gets the change of each edge, new minus old, not positions: a top going from 10
  // to 14 is passed as 4. A nil rectangle counts as zeros here, but a nil newRect stores nothing.
  const LRect o = oldRect ? *oldRect : LRect{}, n = newRect ? *newRect : LRect{};
  RecordChartDragCall("StorePartPosition",
                      {chartId, part, flag, n.top - o.top, n.left - o.left, n.bottom - o.bottom, n.right - o.right});
  if (newRect) StoreLegendRect(chartId, newRect, part, flag != 0, oldRect);
}

void GetPartOffset(int16_t chartId, int16_t part, int32_t* dh, int32_t* dv) {
  // The results are zeroed whatever the recorder answers, and either pointer may be nil.
  RecordChartDragCall("GetPartOffset", {chartId, part});
  if (dh) *dh = 0;
  if (dv) *dv = 0;
}

void ShiftPartObjects(GrafPtr, Handle, int32_t dh, int32_t dv, const LPoint*, int16_t part) {
  RecordChartDragCall("ShiftPartObjects", {dh, dv, part});
}

void StorePartOffset(const ObjectRecord* element, int32_t dh, int32_t dv, int16_t pointSelected) {
  RecordChartDragCall("StorePartOffset", {KeyWord(element), dh, dv, pointSelected});
  MoveChartPartBy(element, dh, dv, pointSelected != 0);
}

int16_t MapPartIdForChartType(int16_t chartType, int16_t part) {
  const int32_t answer = RecordChartDragCall("MapPartIdForChartType", {chartType, part});
  // An answer of 0 means no mapping, so a recorder cannot map a part to id 0.
  return answer ? int16_t(answer) : part;
}

void CopyPartLineToSiblings(GrafPtr, Handle, int16_t index) { RecordChartDragCall("CopyPartLineToSiblings", {index}); }

void SetFormatRebuild(bool rebuild) { RecordChartDragCall("SetFormatRebuild", {rebuild ? 1 : 0}); }

bool PartOverrideFlag() { return RecordChartDragCall("PartOverrideFlag", {}) != 0; }

int16_t CurrentElementSubId() { return -1; }

int16_t SeriesSelectFlags(int16_t series) { return int16_t(RecordChartDragCall("SeriesSelectFlags", {series})); }

void MoveElementText(GrafPtr, Handle, int16_t index, int32_t dh, int32_t dv) {
  RecordChartDragCall("MoveElementText", {index, dh, dv});
}
