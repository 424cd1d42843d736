/*
 * Lets the user drag the size key's handle and stores the result. It finds the key's object in the
 * chart's own list, runs the tracking loop on a copy of its geometry, then hands the old and
 * dragged rectangles to SetSizeKeyFromDrag and rebuilds the chart if storing succeeded.
 */
#include "chart/types/size_key_tracking.h"

#include "chart/chart_list.h"
#include "chart/chart_object_kinds.h"
#include "chart/chart_regeneration.h"
#include "chart/current_chart.h"
#include "chart/size_key.h"
#include "chart/types/size_key_ops.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/track_data.h"
#include "objects/track_shape.h"
#include "platform/bytes.h"

namespace {

constexpr uint8_t kBottomRightCorner = 3;

}  // namespace

void TrackKeyBox(GrafPtr port, Handle objectList, int16_t index, LPoint where) {
  const ObjectRecord* at = objectList && index >= 0 ? ObjectRecordAt(objectList, index) : nullptr;
  if (!at || !(at->flags & kObjHasSubList)) return;
  // Copied out now, because the record's address may no longer hold once tracking has run.
  const int16_t chartId = at->chartId;
  Handle chartObjects = pwbytes::FromSlot<char*>(at->data);
  if (SetCurrentChart(chartId) != kStatusOK) return;
  const int16_t i = FindSizeKeyObject(port, chartObjects);
  const ObjectRecord* found = i >= 0 ? ObjectRecordAt(chartObjects, i) : nullptr;
  if (!found) return;
  // A copy: the tracking loop lets events run, and the lists may move.
  const ObjectRecord key = *found;
  const bool line = key.kind == kKindLine;
  const LRect g = key.geometry;

  TrackData td;
  InitTrackData(&td);
  const int16_t keys = GetModifierKeys();
  LPoint start = where;
  // The option key turns grid snapping off both for the starting point and, through noSnap, for
  // the drag itself.
  if (!(keys & kModifierOption)) SnapPointToGrid(port, &start);
  td.anchor = start;
  td.noSnap = (keys & kModifierOption) ? 1 : 0;
  td.corner = kBottomRightCorner;
  td.element.kind = key.kind;
  td.element.proc = key.proc;
  // A sample stays a circle.
  if (!line) td.square = 1;
  td.element.geometry = td.element.bounds = g;
  td.trackedRect = td.previousRect = g;
  if (!TrackShape(port, &td)) return;

  // Events handled during the drag may have made another chart current, and the record edit works
  // on the current one.
  if (SetCurrentChart(chartId) != kStatusOK) return;
  if (SetSizeKeyFromDrag(line, g, td.trackedRect) == kStatusOK) RegenerateChartNow(port, chartId, false);
}
