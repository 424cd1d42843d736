/*
 * Turns the grid and tick records of axes 1 to 4 into polyline objects, one pass at a time. The
 * entry points read the depth shift when the chart has depth, drop the records that ask for
 * nothing in the pass, and hand the axis and the one crossing it to MakeLineObject. That routine
 * opens a point list, has SetupGridTickLayout describe the two ends of a line, lets
 * AddGridTickSegments repeat them along the axis's tick list, and links the points to the object.
 * One GridTickLayout serves many records: its ends are reset for each, its depth stays. The tick
 * lists must be in the chart's tick store beforehand.
 */
#include "chart/engine/grid_lines.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/tick_lists.h"
#include "core/keyed_store.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

// The records in the order their objects are made: later ones lie in front.
constexpr int16_t kGridRecords[] = {-4, -3, -7};
constexpr int16_t kTickRecords[] = {-6, -5, -8};

bool IsTickRecord(int16_t record) { return record == -5 || record == -6 || record == -8; }
// Only these two records choose entries by the major flag; the other four take every entry that
// passes the skips and the segment test.
bool IsMajorRecord(int16_t record) { return record == -3 || record == -5; }

bool ChartHasDepth() { return CurrentChartFlagsWord() & kChartFlagDepth; }

PWStatus ReadDepth(LPoint* depth) {
  // The buffer starts zeroed, so bytes the read leaves alone count as no shift.
  uint8_t record[8] = {};
  const PWStatus s = GetChartRecord(kDepthRecordId, 0, 0, record, sizeof record);
  if (s > 0) return s;
  *depth = {GetI32LE(record), GetI32LE(record + 4)};
  return kStatusOK;
}

// The record of the pass for the axis, when it asks for lines: 0; 1 when it makes nothing.
PWStatus ReadLineRecord(int16_t record, int16_t axisId, int16_t pass, GridTick* out) {
  // An absent record is no error: it gives 1, like a hidden one. Callers must test for 1 before
  // they treat a nonzero answer as a failure.
  const PWStatus s = GetChartRecord(record, axisId, 0, out, sizeof *out);
  if (s == kStatusChartRecordAbsent) return 1;
  if (s > 0) return s;
  if (out->shown == 0) return 1;
  // A tick record needs at least one side bit, a grid record the grid-on bit, and each only in its
  // own pass. Record -5 with flags 0x2 gives 0 in the tick mark pass and 1 in the grid pass.
  const bool asks = IsTickRecord(record)
                        ? pass == kTickMarkPass && (out->flags & (kGridTickFirstSide | kGridTickSecondSide))
                        : pass == kGridPass && (out->flags & kGridTickGridOn);
  return asks ? kStatusOK : 1;
}

// One object for one record and axis: 0 or the status that ends the step.
PWStatus MakeLineObject(int16_t record, int16_t axisId, const GridTick& grid, int16_t pass,
                        GridTickLayout* layout, const AxisRecord* axis, const AxisRecord* perpendicular,
                        double crossValue) {
  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindChartPolyline), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartPolyline, ObjectProcId(proc));
  if (index < 0) return kStatusChartNoBlock;
  const int32_t offset = NewPointList();
  // The object was made first, so each failure from here on has to free its record again, or an
  // object without points would stay in the list.
  if (offset < 0) {
    FreeObjectRecord(list, index);
    return kStatusChartNoBlock;
  }
  const int32_t length = GetGridLineLength(perpendicular, record, axisId);
  PWStatus s = SetupGridTickLayout(axisId, record, layout, axis, &grid, length, perpendicular, crossValue);
  if (s == kStatusOK) s = AddGridTickSegments(layout, axis, axisId, perpendicular, crossValue, pass);
  // Closed before the status is looked at, so that the list does not stay open when the layout or
  // a segment failed.
  ClosePointList();
  if (s) {
    FreeObjectRecord(list, index);
    return s;
  }
  // The bounds are computed by object index alone, so the points have to be linked to the object
  // first.
  LinkPointListObject(list, index, offset);
  ComputePointListBounds(list, index);
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, grid.attributes, sizeof grid.attributes);
  return SetElementInfo(index, record, axisId, 0);
}

}  // namespace

// Gives a length that is never negative for the sided ticks and grid lines to build on, except
// that stored tick lengths pass through as they are. Records -5 and -6 share one length record, -5
// reading the first 32 bits and -6 the next; when it can't be read the length is 0 and both ends
// of a tick coincide.
int32_t GetGridLineLength(const AxisRecord* perpendicular, int16_t recordId, int16_t axisId) {
  if (recordId == -5 || recordId == -6) {
    uint8_t lengths[16] = {};
    if (GetChartRecord(kTickLengthRecordId, axisId, 0, lengths, sizeof lengths) > 0) return 0;
    return GetI32LE(lengths + (recordId == -5 ? 0 : 4));
  }
  if (recordId == -8) return kFixedTickLength;
  if (perpendicular->flags & kAxisGridSpansAxis) {
    // The scale may be negative: -2.5 over values 0 to 100 gives -250, returned as 250. INT32_MIN
    // is caught apart because its absolute value does not fit an int32_t.
    const int32_t l =
        TruncToInt32(perpendicular->scale * (perpendicular->endValue - perpendicular->startValue));
    return l == INT32_MIN ? INT32_MAX : std::abs(l);
  }
  // Lines of axes 1 and 2 run horizontally and take the frame's width; those of the other axes
  // take its height.
  const LRect frame = CurrentChart().entry.frame;
  return axisId == 1 || axisId == 2 ? SaturateToInt32(int64_t(frame.right) - frame.left)
                                    : SaturateToInt32(int64_t(frame.bottom) - frame.top);
}

// Describes one line relative to its tick. Only the direction across the axis is filled in; the
// offsets along it stay 0, since AddGridTickSegments supplies that coordinate from each entry.
PWStatus SetupGridTickLayout(int16_t axisId, int16_t recordId, GridTickLayout* layout,
                             const AxisRecord*, const GridTick* record, int32_t length,
                             const AxisRecord* perpendicular, double crossValue) {
  layout->move = layout->line = GridTickEnd{};
  const bool first = record->flags & kGridTickFirstSide;
  const bool second = record->flags & kGridTickSecondSide;
  const bool tick = IsTickRecord(recordId);
  if (axisId == 1 || axisId == 2) {
    if (tick) {
      layout->move.hValue = layout->line.hValue = crossValue;
      // The first side is left of axis 1 but right of axis 2. On axis 1 with length 512, the first
      // side alone runs from -512 to 0, both sides from -512 to 512.
      layout->move.hOffset = (axisId == 1 ? first : second) ? -length : 0;
      layout->line.hOffset = (axisId == 1 ? second : first) ? length : 0;
    } else {
      layout->move.hValue = layout->line.hValue = perpendicular->startValue;
      layout->line.hOffset = length;
    }
  } else {
    if (tick) {
      layout->move.vValue = layout->line.vValue = crossValue;
      // The same mirroring for the horizontal axes: v grows downward, so the first side is below
      // axis 3 and above axis 4.
      layout->move.vOffset = (axisId == 3 ? first : second) ? length : 0;
      layout->line.vOffset = (axisId == 3 ? second : first) ? -length : 0;
    } else {
      layout->move.vValue = layout->line.vValue = perpendicular->startValue;
      // Grid lines begin at the crossing axis's start value and run up the page, hence the minus
      // sign.
      layout->line.vOffset = -length;
    }
  }
  Handle store = CurrentChart().tickStore;
  // 0 marks a missing list, which AddGridTickSegments answers with kStatusNoTickList.
  layout->tickAxis = store && KeyedStoreFind(store, 0, axisId) ? axisId : 0;
  layout->recordId = int16_t(-recordId);
  return kStatusOK;
}

PWStatus AddGridTickSegments(GridTickLayout* layout, const AxisRecord* axis, int16_t axisId,
                             const AxisRecord* perpendicular, double crossValue, int16_t pass) {
  if (layout->tickAxis == 0) return kStatusNoTickList;
  // A copy of the list: the store may move while points are added.
  Handle store = CurrentChart().tickStore;
  const int32_t size = store ? KeyedStoreSize(store, 0, layout->tickAxis) : 0;
  if (size < kTickListHeaderSize) return kStatusNoTickList;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (PWStatus s = KeyedStoreGet(store, 0, layout->tickAxis, bytes.data(), size)) return s;
  int32_t count = GetU16LE(bytes.data());  // a full sheet's categories pass 32,767 entries
  // The stored count is cut to the entries the record has room for, so the loop never reads past
  // the copy.
  const int32_t room = (size - kTickListHeaderSize) / int32_t(sizeof(TickListEntry));
  if (count > room) count = room;

  const int16_t record = int16_t(-layout->recordId);
  int32_t dh = 0, dv = 0;
  // Only tick marks take the axis line's offset; grid lines keep dh and dv at 0.
  if (pass == kTickMarkPass) GetAxisLineOffset(axis, perpendicular, crossValue, &dh, &dv);
  const bool depth = ChartHasDepth();
  AxisLabelInfo info{};
  if (depth && (record == -5 || record == -6)) {
    const PWStatus s = GetChartRecord(kAxisLabelInfoRecordId, axisId, 0, &info, sizeof info);
    if (s > 0) return s;
  }
  const bool vertical = axisId == 1 || axisId == 2;
  const int32_t skipFirst = axis->skipFirst > 0 ? axis->skipFirst : 0;
  const int32_t skipBetween = axis->skipBetween > 0 ? axis->skipBetween : 0;
  int32_t passed = 0;
  for (int32_t i = 0; i < count; ++i) {
    // A nonzero status here travels back to MakeLineObject, which frees the half-built object.
    if (PWStatus s = CheckUserAbort()) return s;
    const uint8_t* e = bytes.data() + kTickListHeaderSize + i * int32_t(sizeof(TickListEntry));
    const double value = GetF64LE(e);
    const int16_t flags = GetI16LE(e + offsetof(TickListEntry, flags));
    const bool major = flags & kTickMajor;
    if (IsMajorRecord(record)) {
      // The condition covers both tests before the question mark: grid lines follow major entries
      // whatever the axis flag says, while tick marks on an axis with kAxisMinorTicksOnly follow
      // the minor ones.
      const bool wanted = !(axis->flags & kAxisMinorTicksOnly) || pass == kGridPass ? major : !major;
      if (!wanted) continue;
      if ((axis->flags & kAxisAnchoredTicks) && (flags & kTickOffGrid)) continue;
    }
    // Counts only entries that passed the filter above. With skipFirst 1 and skipBetween 2 the
    // entries 1, 4 and 7 are kept.
    const int32_t k = passed++;
    if (k < skipFirst || (k - skipFirst) % (skipBetween + 1) != 0) continue;
    // Tested after the count, so entries outside the segment still use up their turn and the
    // spacing agrees between the segments of a broken axis.
    if (axis->breakCount > 0 && IsOutsideAxisSegment(value, axis)) continue;
    const int32_t along = ValueToCoordinate(value, axis);
    for (const GridTickEnd* end : {&layout->move, &layout->line}) {
      // Summed in 64 bits, so offsets added to a coordinate near the limit saturate instead of
      // overflowing.
      int64_t v, h;
      if (vertical) {
        v = int64_t(along) + end->vOffset;
        h = int64_t(ValueToCoordinate(end->hValue, perpendicular)) + end->hOffset;
      } else {
        v = int64_t(ValueToCoordinate(end->vValue, perpendicular)) + end->vOffset;
        h = int64_t(along) + end->hOffset;
      }
      LPoint p{SaturateToInt32(v + dv), SaturateToInt32(h + dh)};
      if (depth) {
        // Records -3 and -4 move by the whole depth and -5 and -6 by an amount that depends on the
        // axis; -7 and -8 stay where they are.
        if (record == -3 || record == -4) {
          p = {SaturateToInt32(int64_t(p.v) + layout->depth.v), SaturateToInt32(int64_t(p.h) + layout->depth.h)};
        } else if (record == -5 || record == -6) {
          GetLabelDepthOffset(&p, axis, axisId, perpendicular, layout->depth, &info, crossValue);
        }
      }
      // A pool that cannot take the point is out of memory, never an absent record.
      if (AddPointToList(p) != 0) return kStatusChartNoBlock;
    }
  }
  return kStatusOK;
}

PWStatus MakeGridLines(int16_t pass) {
  GridTickLayout layout;
  if (ChartHasDepth())
    if (PWStatus s = ReadDepth(&layout.depth)) return s;
  // Both tables are walked and the records of the other pass skipped. The axis loop is innermost,
  // so a record's objects for all four axes are made before the next record's.
  for (const int16_t* records : {kGridRecords, kTickRecords}) {
    for (int r = 0; r < 3; ++r) {
      const int16_t record = records[r];
      if (IsTickRecord(record) != (pass == kTickMarkPass)) continue;
      for (int16_t axisId = 1; axisId <= 4; ++axisId) {
        GridTick grid;
        const PWStatus read = ReadLineRecord(record, axisId, pass, &grid);
        if (read == 1) continue;
        if (read) return read;
        AxisRecord axis;
        if (PWStatus s = GetAxisWorkingCopy(axisId, &axis)) return s;
        AxisRecord perpendicular;
        int16_t perpendicularId = 0;
        if (PWStatus s = GetCrossingAxisRecord(axisId, true, &perpendicular, &perpendicularId)) return s;
        const double cross = GetAxisCrossingValue(axisId, true);
        if (PWStatus s = MakeLineObject(record, axisId, grid, pass, &layout, &axis, &perpendicular, cross))
          return s;
      }
    }
  }
  return kStatusOK;
}

PWStatus ScriptMakeAxisGridLines(int16_t axisId, int16_t pass) {
  if (axisId < 1 || axisId > 4) return kStatusOK;
  GridTickLayout layout;
  if (ChartHasDepth())
    if (PWStatus s = ReadDepth(&layout.depth)) return s;
  AxisRecord axis;
  if (PWStatus s = GetAxisWorkingCopy(axisId, &axis)) return s;
  // No breaks still gives one round, and two breaks give three.
  const int16_t segments = axis.breakCount > 0 ? axis.breakCount : 0;
  for (int16_t i = 0; i <= segments; ++i) {
    if (PWStatus s = SelectAxisSegment(&axis, i); s > 0) return s;
    // Set before the lines are made, because this working copy is what the segment test in
    // AddGridTickSegments receives.
    if (i >= 1) axis.flags |= kAxisSegmentExcludesStart;
    if (PWStatus s = MakeAxisGridLines(&axis, axisId, &layout, pass)) return s;
  }
  return kStatusOK;
}

// Makes the lines of the axis segment the caller has selected. Ticks sit at the crossing value and
// need one object, while grid lines are made once per segment of the crossing axis: one break here
// and two there give 2 * 3 = 6 objects for a grid record.
PWStatus MakeAxisGridLines(AxisRecord* axis, int16_t axisId, GridTickLayout* layout, int16_t pass) {
  const int16_t* records = pass == kGridPass ? kGridRecords : kTickRecords;
  for (int r = 0; r < 3; ++r) {
    const int16_t record = records[r];
    GridTick grid;
    const PWStatus read = ReadLineRecord(record, axisId, pass, &grid);
    if (read == 1) continue;
    if (read) return read;
    AxisRecord perpendicular;
    int16_t perpendicularId = 0;
    // Fetched anew for each record, since the segment loop below changes this copy.
    if (PWStatus s = GetCrossingAxisRecord(axisId, true, &perpendicular, &perpendicularId)) return s;
    const double cross = GetAxisCrossingValue(axisId, true);
    if (IsTickRecord(record)) {
      if (PWStatus s = MakeLineObject(record, axisId, grid, pass, layout, axis, &perpendicular, cross))
        return s;
      continue;
    }
    const int16_t segments = perpendicular.breakCount > 0 ? perpendicular.breakCount : 0;
    for (int16_t j = 0; j <= segments; ++j) {
      if (PWStatus s = SelectAxisSegment(&perpendicular, j); s > 0) return s;
      if (PWStatus s = MakeLineObject(record, axisId, grid, pass, layout, axis, &perpendicular, cross))
        return s;
    }
  }
  return kStatusOK;
}
