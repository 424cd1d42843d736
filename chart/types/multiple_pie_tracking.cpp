/*
 * Turns a drag of a pie frame's corner into a new size for all pies: it finds the frame among the
 * chart's objects, tracks a copy of it, stores the result in the options and rebuilds the chart.
 */
#include "chart/types/multiple_pie_tracking.h"

#include "chart/chart_list.h"
#include "chart/chart_object_kinds.h"
#include "chart/chart_regeneration.h"
#include "chart/current_chart.h"
#include "chart/types/multiple_pie.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/point_list.h"
#include "objects/track_data.h"
#include "objects/track_shape.h"
#include "platform/bytes.h"

namespace {

constexpr uint8_t kTopLeftCorner = 0;
constexpr uint8_t kBottomRightCorner = 3;

}  // namespace

void TrackMultiplePieFrame(GrafPtr port, Handle objectList, int16_t index, LPoint where) {
  const ObjectRecord* at = objectList && index >= 0 ? ObjectRecordAt(objectList, index) : nullptr;
  if (!at || !(at->flags & kObjHasSubList)) return;
  const int16_t chartId = at->chartId;
  Handle chartObjects = pwbytes::FromSlot<char*>(at->data);
  // The chart must be current before its options can be edited.
  if (SetCurrentChart(chartId) != kStatusOK) return;
  const int16_t i = FindMultiplePieFrameObject(port, chartObjects);
  const ObjectRecord* found = i >= 0 ? ObjectRecordAt(chartObjects, i) : nullptr;
  if (!found) return;
  // A copy: the tracking loop lets events run, and the lists may move.
  const LRect frame = found->bounds;

  TrackData td;
  InitTrackData(&td);
  const int16_t keys = GetModifierKeys();
  LPoint start = where;
  if (!(keys & kModifierOption)) SnapPointToGrid(port, &start);
  td.anchor = start;
  td.noSnap = (keys & kModifierOption) ? 1 : 0;
  // Tested with the point as clicked, not the snapped one; anything away from the top left corner
  // counts as the bottom right.
  td.corner = IsPointNearPoint(port, where, LPoint{frame.top, frame.left}) ? kTopLeftCorner : kBottomRightCorner;
  if (keys & kModifierShift) td.proportional = 1;
  td.element.kind = kKindRect;
  td.element.proc = ObjectProcId(RectObjectProc);
  td.element.geometry = td.element.bounds = frame;
  td.trackedRect = td.previousRect = frame;
  if (!TrackShape(port, &td)) return;

  LRect r = td.trackedRect;
  // A drag past the opposite corner swaps the edges; normalizing keeps the stored width and height
  // from going negative.
  NormalizeLRect(&r);
  // Set again because events handled during the drag may have made another chart current.
  if (SetCurrentChart(chartId) != kStatusOK) return;
  if (SetPieSizeFromRect(r) == kStatusOK) RegenerateChartNow(port, chartId, false);
}
