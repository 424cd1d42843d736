/*
 * Draws a chart of events placed along a single time axis, each with a text label and a leader
 * line. DrawScheduleChart collapses the frame to a line, makes ticks, axis and labels, moves the
 * labels either straight out from their events or into rows, and then ties them to the axis. The
 * steps share a TimeLineState, which carries the open data columns, the stem ends and the sorted
 * order, and a table from series and point to the label's object index. Labels must exist before
 * they are laid out, and leaders come last because they start from the labels' final bounds.
 */
#include "chart/types/schedule_chart.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/chart_build.h"
#include "chart/chart_type_tables.h"
#include "chart/tick_labels.h"
#include "chart/axis_label_placement.h"
#include "chart/types/record_fields.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/tick_lists.h"
#include "chart/part_overrides.h"
#include "core/fill_handle.h"
#include "core/keyed_store.h"
#include "core/sorting.h"
#include "core/utilities.h"
#include "data/value_text.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr int16_t kRoleEventLabel = 0x1000;
constexpr int16_t kRoleEventTime = 0x1300;
constexpr uint32_t kTickLowerSide = 0x1;
constexpr uint32_t kTickUpperSide = 0x2;
constexpr uint32_t kEventLabelFlags = 0x462;
constexpr uint32_t kEventLabelTurnedOff = 0x2 | 0x40;
constexpr int32_t kLeaderShortOfLabel = 512;
constexpr int32_t kPositionBlock = 128;
constexpr int32_t kOrderBlock = 64;

// Axes 1 and 2 run up the page; other numbers count as horizontal.
bool Vertical(int16_t axis) { return axis == 1 || axis == 2; }

Handle Objects() { return CurrentChart().objectList; }

// The frame's middle across the line: after the collapse the line's own place.
int32_t FrameMiddle(int16_t axis) {
  // The sums are taken in 64 bits so that large coordinates cannot overflow. A collapsed frame
  // from 100 to 101 gives 201 / 2 = 100, the line itself.
  const LRect& f = CurrentChart().entry.frame;
  return Vertical(axis) ? int32_t((int64_t(f.left) + f.right) / 2) : int32_t((int64_t(f.top) + f.bottom) / 2);
}

// Coordinates stop at the 32-bit limits and do not wrap to the other side of the page.
int32_t Add(int32_t a, int64_t d) { return SaturateToInt32(int64_t(a) + d); }

PWStatus ReadOptions(TimeLineOptions* options) {
  // Only a positive status is a failure. Callers that can go on without the record fill in the
  // defaults before they call.
  const PWStatus s = GetChartRecord(kTimeLineOptionsRecordId, 0, 0, options, sizeof *options);
  return s > 0 ? s : kStatusOK;
}

PWStatus ReadAxis(int16_t axis, AxisRecord* record) {
  const PWStatus s = GetAxisWorkingCopy(axis, record);
  return s > 0 ? s : kStatusOK;
}

// The paired axis' label orientation as stored, and the labels' rotation in degrees from it (0,
// 90, 180 or 270; 5 counts as 1).
PWStatus ReadRotation(int16_t axis, int16_t* orientation, int16_t* degrees) {
  AxisLabelInfo info{};
  const PWStatus s = GetChartRecord(kAxisLabelInfoRecordId, PairedTimeLineAxis(axis), 0, &info, sizeof info);
  if (s > 0) return s;
  // The degrees come from a code forced into 1 to 4, so 3 gives 180 and an unknown code gives 0.
  // The caller still gets the stored code, because MakeEventLabels treats 5 like 1 but not an
  // unknown code.
  int16_t o = info.titleOrientation == 5 ? 1 : info.titleOrientation;
  if (o < 1 || o > 4) o = 1;
  *orientation = info.titleOrientation;
  *degrees = int16_t(o * 90 - 90);
  return kStatusOK;
}

int16_t EntryAt(Handle table, int32_t index) {
  // The test is in bytes, two for each entry: index 4 needs a table of at least 10. The answer -1
  // covers both a place outside the table and an event without a label, and callers skip either.
  if (!table || index < 0 || int64_t(index) * 2 + 2 > pwml_GetHandleSize(table)) return -1;
  return reinterpret_cast<const int16_t*>(*table)[index];
}

void SetEntryAt(Handle table, int32_t index, int16_t value) {
  // A write outside the table is dropped without notice, which also lets a null table pass.
  if (!table || index < 0 || int64_t(index) * 2 + 2 > pwml_GetHandleSize(table)) return;
  reinterpret_cast<int16_t*>(*table)[index] = value;
}

// The two columns of a series; false when the series has no data (status 0) or opening failed.
bool OpenEventColumns(TimeLineState* state, const AxisRecord* axis, int16_t series, PWStatus* status) {
  *status = kStatusOK;
  // Only the time column is opened against the axis record; the labels are read as they stand in
  // the data.
  PWStatus s = OpenDataParamForAxis(&state->time, kRoleEventTime, series, axis);
  if (s == kStatusNotFound || s == kStatusChartRecordAbsent) return false;
  if (s) {
    *status = s;
    return false;
  }
  s = OpenDataParam(&state->label, kRoleEventLabel, series);
  // An event needs both columns, so a series with times but no labels is skipped as a whole.
  if (s == kStatusNotFound || s == kStatusChartRecordAbsent) return false;
  if (s) {
    *status = s;
    return false;
  }
  return true;
}

// 0 with the time in *value, 1 when it cannot be read, else a failure.
PWStatus ReadEventTime(TimeLineState* state, int32_t point, double* value) {
  CellRecord cell;
  const PWStatus s = GetPlotValue(&state->time, point, &cell);
  // An absent record and an unplotted point become one answer, which callers skip; other failures
  // stop the build.
  if (s == kStatusChartRecordAbsent || s == kStatusPointNotPlotted) return kStatusPointNotPlotted;
  if (s) return s;
  *value = state->time.plot;
  return kStatusOK;
}

// The label text of an event into state->text: 0 (maybe empty), or a failure.
PWStatus ReadEventText(TimeLineState* state, int32_t point) {
  // Emptied first, so that a failed or empty read cannot leave the previous event's text behind.
  state->text[0] = 0;
  CellRecord& cell = state->value;
  cell = CellRecord{};
  const PWStatus s = ReadDataParamValue(&state->label, point, &cell);
  if (s == kStatusChartRecordAbsent) return kStatusOK;
  if (s > 0) return s;
  // A cell holding only a number is turned into text; one that already has text keeps it.
  if ((cell.flags & kCellNumber) && !(cell.flags & kCellText)) NumberRecToText(&cell);
  // Longer text is cut at kCellTextMax, so the state's buffer needs room for that many characters
  // and the closing zero.
  const int32_t length = (cell.flags & kCellText) ? std::min(cell.TextLength(), kCellTextMax) : 0;
  std::copy(cell.v.text, cell.v.text + length, state->text);
  state->text[length] = 0;
  return kStatusOK;
}

// The object goes into the current chart's list. A caller that fails later must take it out again
// with DropObject.
PWStatus NewObject(uint16_t kind, int16_t* index) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  *index = SetObjectKindAndProc(nullptr, Objects(), kind, ObjectProcId(proc));
  return *index < 0 ? kStatusChartNoBlock : kStatusOK;
}

void DropObject(int16_t index) {
  Handle list = Objects();
  // Unlinked first, so that the chain never runs through a freed slot.
  UnlinkObject(list, index);
  ReleaseObjectSlot(list, index);
}

// One tick record's object: 0 also when the record asks for no ticks.
PWStatus MakeTickObject(TimeLineState* state, int16_t axis, int16_t recordId) {
  uint8_t tick[40] = {};
  if (PWStatus s = GetChartRecord(int16_t(-recordId), axis, 0, tick, sizeof tick); s > 0) return s;
  const uint32_t flags = GetU32LE(tick + 32);
  // Flags with neither side set mean no ticks, and no object is made for them.
  if (!(flags & (kTickLowerSide | kTickUpperSide))) return kStatusOK;
  int16_t index = -1;
  if (PWStatus s = NewObject(kKindChartPolyline, &index)) return s;
  AxisRecord record;
  PWStatus status = ReadAxis(axis, &record);
  // The list is opened only once the axis has been read. From here failures go through status, so
  // that an open list is closed and the unfinished object dropped in one place.
  const int32_t listOffset = status ? -1 : NewPointList();
  if (!status && listOffset < 0) status = kStatusChartNoBlock;
  if (!status) {
    SetStemOffsets(axis, recordId, state, &record, tick, GetTickLength(recordId, axis));
    Handle store = CurrentChart().tickStore;
    const int32_t at = store ? KeyedStoreFind(store, 0, axis) : 0;
    if (!at) {
      status = store && KeyedStoreError ? PWStatus(KeyedStoreError) : kStatusNoTickList;
    } else {
      // Appending points grows the point pool, never the tick store; the lock keeps the entries
      // where they are all the same, and is left alone when a caller holds it already.
      const bool locked = pwml_HGetState(store) & 0x80;
      if (!locked) pwml_HLock(store);
      const int32_t size = KeyedStoreSize(store, 0, axis);
      const uint8_t* list = reinterpret_cast<const uint8_t*>(KeyedStoreRecordPtr(store, 0, axis, kTickListHeaderSize));
      int32_t count = list ? GetU16LE(list) : 0;
      // The stored count is capped by the entries the record has room for, so a short record
      // cannot lead the loop past its end.
      count = std::min(count, (size - kTickListHeaderSize) / int32_t(sizeof(TickListEntry)));
      for (int32_t i = 0; i < count && !status; ++i) {
        if ((status = CheckUserAbort())) break;
        const uint8_t* e = list + kTickListHeaderSize + i * int32_t(sizeof(TickListEntry));
        // Record 5 marks only the entries whose flags are not zero, while record 6 marks every
        // entry in the list.
        if (recordId == 5 && GetI16LE(e + offsetof(TickListEntry, flags)) == 0) continue;
        status = AddStemPoints(state, &record, axis, GetF64LE(e));
      }
      if (!locked) pwml_HUnlock(store);
    }
  }
  // Closed on failure as well, or the next NewPointList would find this list still open.
  if (listOffset >= 0) ClosePointList();
  if (status) {
    DropObject(index);
    return status;
  }
  Handle objects = Objects();
  LinkPointListObject(objects, index, listOffset);
  ComputePointListBounds(objects, index);
  std::memcpy(ObjectRecordAt(objects, index)->attributes, tick, sizeof(ObjectRecord::attributes));
  if (PWStatus s = SetElementInfo(index, int16_t(-recordId), axis, 0)) {
    DropObject(index);
    return s;
  }
  return kStatusOK;
}

// The event's entries in the tables: its index, or -1 outside them.
int32_t TableIndex(int16_t series, int32_t point) {
  // EntryAt's size test alone is not enough. With 5 points in a series, point 6 of series 1 would
  // give index 5, which is point 1 of series 2.
  const CurrentChartState& cc = CurrentChart();
  if (series < 1 || series > cc.seriesCount || point < 1 || point > cc.pointCount) return -1;
  return ScheduleEntryIndex(series, point);
}

// These are plain pointers into relocatable blocks, so use them at once and do not keep them
// across a call that can allocate.
int32_t* Positions(const TimeLineState& state) { return reinterpret_cast<int32_t*>(*state.positions); }
int32_t* Order(const TimeLineState& state) { return reinterpret_cast<int32_t*>(*state.order); }

// Where a label sits along and across the line (distance of its near edge from the line, positive
// toward the labels' side) and its extents.
struct LabelPlace {
  int32_t along = 0;
  int32_t across = 0;
  int32_t alongExtent = 0;
  int32_t acrossExtent = 0;
};

// Turns a rectangle into distances from the line. For a horizontal line at 1000, a label above it
// from 700 to 800 has across = 1000 - 800 = 200 and an extent of 100. A label that reaches over
// the line gets a negative distance.
LabelPlace PlaceOf(const LRect& b, int16_t axis, int32_t m, bool upper) {
  LabelPlace p;
  if (Vertical(axis)) {
    p.along = b.top;
    p.alongExtent = b.bottom - b.top;
    p.acrossExtent = b.right - b.left;
    p.across = upper ? b.left - m : m - b.right;
  } else {
    p.along = b.left;
    p.alongExtent = b.right - b.left;
    p.acrossExtent = b.bottom - b.top;
    p.across = upper ? m - b.bottom : b.top - m;
  }
  return p;
}

// The top-left of a label whose near edge lies `across` from the line and whose start is `along`.
LPoint TopLeftFor(int16_t axis, int32_t m, bool upper, int32_t along, int32_t across, const LabelPlace& extents) {
  // The reverse of PlaceOf: 200 from a line at 1000, with an extent of 100, gives a top of 1000 -
  // 200 - 100 = 700 on the upper side. On sides where the far edge is the top or left one, the
  // extent has to come off as well.
  if (Vertical(axis)) {
    const int32_t left = upper ? Add(m, across) : Add(m, -int64_t(across) - extents.acrossExtent);
    return {along, left};
  }
  const int32_t top = upper ? Add(m, -int64_t(across) - extents.acrossExtent) : Add(m, across);
  return {top, along};
}

PWStatus MoveLabelTo(int16_t index, LPoint topLeft) {
  const ObjectRecord* r = ObjectRecordAt(Objects(), index);
  if (!r) return kStatusNotFound;
  // The object is moved by the difference from its present bounds, so the target is an absolute
  // place and repeating the call moves nothing further.
  return OffsetObjectRects(index, int32_t(int64_t(topLeft.v) - r->bounds.top),
                           int32_t(int64_t(topLeft.h) - r->bounds.left));
}

// The user's drag offset of a label, (v, h): kept with the label's part override, where a drag
// of the label puts it.
LPoint DragOffset(int16_t series, int16_t point) {
  PartOverrideRecord record;
  if (!GetPartOverride(CurrentChart().store, int16_t(-kEventLabelRecordId), series, point, &record)) return {0, 0};
  // The override may exist for other reasons, so both the mask bit and the offset's own flag must
  // be set before the offset counts.
  if (!(record.mask & kOverrideOffset) || !(record.offsetFlags & kOverrideOffsetValid)) return {0, 0};
  return {record.offsetV, record.offsetH};
}

// The drag offset across the line, toward the labels' side, and along it.
int32_t DragAcross(LPoint drag, int16_t axis, bool upper) {
  // Positive means away from the line. Page v grows downward, so dragging an upper label up by 300
  // is v = -300 and gives +300 here.
  if (Vertical(axis)) return upper ? drag.h : -drag.h;
  return upper ? -drag.v : drag.v;
}

int32_t DragAlong(LPoint drag, int16_t axis) { return Vertical(axis) ? drag.v : drag.h; }

}  // namespace

void DefaultTimeLineOptions(TimeLineOptions* o) {
  *o = TimeLineOptions{};
  // With these values the first kinked row begins 1536 + 3072 + 1536 + 512 = 6656 from the line,
  // and a straight label begins at 3072.
  o->to1stKink = 1536;
  o->to2ndKink = 3072;
  o->min3rdKinkLgth = 1536;
  o->line2TxtGutter = 2560;
  o->line1TxtGutter = 1536;
  o->optionFlags = 15;
}

// The horizontal flag selects axis 1, a time line running up the page; without it the line is axis
// 3, across the page. The layout code gets its direction from this answer.
int16_t TimeLineAxis() { return (CurrentChartFlagsWord() & kChartFlagHorizontal) ? 1 : 3; }
int16_t PairedTimeLineAxis(int16_t axis) { return axis == 1 ? 3 : 1; }
bool LabelsOnUpperSide(const TimeLineOptions& options) { return options.optionFlags & kTimeLineUpperSide; }

void DisposeTimeLineState(TimeLineState* state) {
  DisposeHandleChecked(state->positions);
  DisposeHandleChecked(state->order);
  // Cleared so that the state can be reused or disposed a second time; SortEvents starts with this
  // call.
  state->positions = state->order = nullptr;
}

Handle NewScheduleEntryTable() {
  const CurrentChartState& cc = CurrentChart();
  // Negative counts are taken as 0 and the product is made in 64 bits. Three series of 4 points
  // give 12 cells and 24 bytes.
  const int64_t cells = int64_t(std::max<int16_t>(cc.seriesCount, 0)) * std::max<int16_t>(cc.pointCount, 0);
  Handle table = pwml_NewHandle(int32_t(cells * 2));
  if (!table) return nullptr;
  int16_t* p = reinterpret_cast<int16_t*>(*table);
  // An entry of -1 means that the event has no label, and events skipped by MakeEventLabels keep
  // it. The caller owns the table and disposes it.
  std::fill(p, p + cells, int16_t(-1));
  return table;
}

int32_t ScheduleEntryIndex(int16_t series, int32_t point) {
  // Series by series: with 5 points each, point 3 of series 2 is at 1 * 5 + 3 - 1 = 7. The layouts
  // go back with 7 / 5 + 1 = 2 and 7 % 5 + 1 = 3. No range is checked here; TableIndex does that.
  return (int32_t(series) - 1) * int32_t(CurrentChart().pointCount) + point - 1;
}

void SetScheduleEntry(int16_t series, int32_t point, int16_t value, Handle table) {
  SetEntryAt(table, TableIndex(series, point), value);
}

int16_t GetScheduleEntry(int16_t series, int32_t point, Handle table) {
  return EntryAt(table, TableIndex(series, point));
}

PWStatus CollapseTimeLineFrame() {
  if (PWStatus s = ReadCurrentEntry()) return s;
  LRect f = CurrentChart().entry.frame;
  if (TimeLineAxis() == 3) {
    // A width of 1 is what a collapse in the other direction leaves, so the frame is opened again
    // to the length the line had. With left 500, right 501 and a height of 4000, half is 2000 and
    // the frame becomes -1500 to 2500, again 4000 long.
    if (int64_t(f.right) - f.left == 1) {
      const int32_t half = int32_t((int64_t(f.bottom) - f.top) / 2);
      f.left = Add(f.left, -int64_t(half));
      f.right = Add(f.right, int64_t(half) - 1);
    }
    // Collapsing twice does no harm: a frame from 2000 to 2001 has its middle at 2000 again.
    const int32_t m = int32_t((int64_t(f.top) + f.bottom) / 2);
    f.top = m;
    f.bottom = Add(m, 1);
  } else {
    if (int64_t(f.bottom) - f.top == 1) {
      const int32_t half = int32_t((int64_t(f.right) - f.left) / 2);
      f.top = Add(f.top, -int64_t(half));
      f.bottom = Add(f.bottom, int64_t(half) - 1);
    }
    const int32_t m = int32_t((int64_t(f.left) + f.right) / 2);
    f.left = m;
    f.right = Add(m, 1);
  }
  // The frame is stored before the axes are scaled, because later steps turn values into
  // coordinates through axis records that must fit the collapsed frame.
  if (PWStatus s = SetCurrentChartFrame(&f)) return s;
  return ScaleAxes();
}

PWStatus MakeTimeLineTicks(TimeLineState* state) {
  const int16_t axis = TimeLineAxis();
  state->tickAxis = axis;
  // Both calls use the same stem ends in the state. Each sets them afresh, so nothing carries over
  // from one record to the other.
  if (PWStatus s = MakeTickObject(state, axis, 6)) return s;
  return MakeTickObject(state, axis, 5);
}

PWStatus MakeTimeLineAxis(TimeLineState*) {
  const int16_t axis = TimeLineAxis();
  AxisRecord record;
  if (PWStatus s = ReadAxis(axis, &record)) return s;
  int16_t index = -1;
  if (PWStatus s = NewObject(kKindLine, &index)) return s;
  const LRect& f = CurrentChart().entry.frame;
  const int32_t from = ValueToCoordinate(record.startValue, &record);
  const int32_t to = ValueToCoordinate(record.endValue, &record);
  const LRect g = Vertical(axis) ? LRect{from, f.left, to, f.right} : LRect{f.top, from, f.bottom, to};
  ObjectRecord* r = ObjectRecordAt(Objects(), index);
  r->geometry = g;
  // The geometry keeps its direction from start to end value, which can run up the page, while the
  // bounds need their edges in ascending order.
  r->bounds = {std::min(g.top, g.bottom), std::min(g.left, g.right), std::max(g.top, g.bottom),
               std::max(g.left, g.right)};
  std::memcpy(r->attributes, record.lineAttributes, sizeof r->attributes);
  if (PWStatus s = SetElementInfo(index, kAxisRecordId, axis, 0)) {
    DropObject(index);
    return s;
  }
  return kStatusOK;
}

int32_t GetTickLength(int16_t recordId, int16_t axis) {
  uint8_t lengths[16] = {};
  // A record that cannot be read gives length 0, so the ticks shrink to nothing and the build goes
  // on.
  if (GetChartRecord(int16_t(-kTickLengthRecordId), axis, 0, lengths, sizeof lengths) > 0) return 0;
  if (recordId == 5 || recordId == kEventStemRecordId) return GetI32LE(lengths);
  if (recordId == 6) return GetI32LE(lengths + 4);
  return 0;
}

void SetStemOffsets(int16_t axis, int16_t recordId, TimeLineState* state, const AxisRecord* axisRecord,
                    const void* tickOrOptions, int32_t length) {
  // Sets how far the two ends of a stroke lie from the line. For the event stem tickOrOptions must
  // point to a TimeLineOptions and length is not used; for ticks it must point to a tick record
  // with its flags at byte 32.
  const bool vertical = Vertical(axis);
  const int32_t m = FrameMiddle(axis);
  // Both ends start on the line with no offset, which clears whatever the previous record set.
  for (StemEnd* e : {&state->first, &state->second}) *e = StemEnd{axisRecord->startValue, double(m), 0, 0};
  // Only the component across the line is ever changed: h for a vertical line, v for a horizontal
  // one.
  int32_t& firstOffset = vertical ? state->first.offsetH : state->first.offsetV;
  int32_t& secondOffset = vertical ? state->second.offsetH : state->second.offsetV;
  // Down and left are the lower side: down is +v, left is -h.
  const int32_t lower = vertical ? -1 : 1;
  if (recordId == kEventStemRecordId) {
    TimeLineOptions options;
    std::memcpy(&options, tickOrOptions, sizeof options);
    if (LabelsOnUpperSide(options)) secondOffset = -lower * options.to1stKink;
    else firstOffset = lower * options.to1stKink;
  } else {
    const uint32_t flags = GetU32LE(static_cast<const uint8_t*>(tickOrOptions) + 32);
    // On a horizontal line a lower tick of length 200 sets the first end to +200 and leaves the
    // second on the line. With both flags the stroke crosses it, from +200 to -200.
    if (flags & kTickLowerSide) firstOffset = lower * length;
    if (flags & kTickUpperSide) secondOffset = -lower * length;
  }
  state->recordId = recordId;
}

PWStatus AddStemPoints(TimeLineState* state, const AxisRecord* axisRecord, int16_t axis, double value) {
  const int32_t along = ValueToCoordinate(value, axisRecord);
  // Needs SetStemOffsets to have run for this axis, and a point list to be open. With the line at
  // 1000 and offsets of 200 and 0, the stroke runs from 1200 to 1000 at the value's coordinate.
  const int32_t m = int32_t(state->first.across);
  for (const StemEnd* e : {&state->first, &state->second}) {
    const LPoint p = Vertical(axis) ? LPoint{along, Add(m, e->offsetH)} : LPoint{Add(m, e->offsetV), along};
    if (AddPointToList(p) != 0) return kStatusChartNoBlock;
  }
  return kStatusOK;
}

PWStatus MakeEventLabels(Handle labelTable, TimeLineState* state) {
  // Makes the label objects and notes their indices; the layout functions give them their places
  // later. Events without a readable time or without text make no object and stay at -1 in the
  // table.
  const int16_t axis = TimeLineAxis();
  TimeLineOptions options;
  if (PWStatus s = ReadOptions(&options)) return s;
  AxisRecord record;
  if (PWStatus s = ReadAxis(axis, &record)) return s;
  const int32_t points = CurrentChart().pointCount;
  for (int16_t series = GetFirstSeries(); series <= GetLastSeries(); ++series) {
    PWStatus status;
    if (!OpenEventColumns(state, &record, series, &status)) {
      if (status) return status;
      continue;
    }
    state->series = series;
    for (int32_t point = 1; point <= points; ++point) {
      if (PWStatus s = CheckUserAbort()) return s;
      state->point = point;
      double time = 0;
      const PWStatus t = ReadEventTime(state, point, &time);
      if (t == kStatusPointNotPlotted) continue;
      if (t) return t;
      if (PWStatus s = ReadEventText(state, point)) return s;
      if (state->text[0] == 0) continue;
      // Tells DrawScheduleChart that there is something to lay out; with no labelled event it
      // skips the layout and the leaders.
      state->labelsMade = true;
      SetStemOffsets(axis, kEventStemRecordId, state, &record, &options, 0);
      uint8_t stem[kEventStemRecordSize] = {}, label[kEventLabelRecordSize] = {};
      if (PWStatus s = GetChartRecord(int16_t(-kEventStemRecordId), series, int16_t(point), stem, sizeof stem); s > 0)
        return s;
      if (PWStatus s = GetChartRecord(int16_t(-kEventLabelRecordId), series, int16_t(point), label, sizeof label);
          s > 0)
        return s;
      int16_t orientation = 1, degrees = 0;
      if (PWStatus s = ReadRotation(axis, &orientation, &degrees)) return s;
      int16_t index = -1;
      if (PWStatus s = NewObject(kKindChartText, &index)) return s;
      SetScheduleEntry(series, point, index, labelTable);
      Handle list = Objects();
      ObjectRecord* r = ObjectRecordAt(list, index);
      // The label format leads the record, as the defaults of every label record put it.
      std::memcpy(r->attributes, label, sizeof r->attributes);
      r->flags = kEventLabelFlags;
      // For these two orientation codes 0x462 becomes 0x420; the other codes keep both bits.
      if (orientation == 1 || orientation == 5) r->flags &= ~kEventLabelTurnedOff;
      // Text objects take the orientation code, 1 to 4.
      PWStatus made = SetObjectText(list, state->text, index, uint16_t(degrees / 90 + 1));
      if (!made) {
        // The bounds can only be measured once the text is in, and both layouts take the label's
        // extents from them.
        ResetObjectBounds(list, index);
        made = SetElementInfo(index, int16_t(-kEventLabelRecordId), series, int16_t(point));
      }
      if (made) {
        // The table entry is cleared along with the object, or the layouts would take a released
        // slot for a label.
        DropObject(index);
        SetScheduleEntry(series, point, -1, labelTable);
        return made;
      }
    }
  }
  return kStatusOK;
}

PWStatus SortEvents(int32_t* count, TimeLineState* state) {
  *count = 0;
  // Drops the result of an earlier sort, so a layout may call this again with the same state.
  DisposeTimeLineState(state);
  const int16_t axis = TimeLineAxis();
  AxisRecord record;
  if (PWStatus s = ReadAxis(axis, &record)) return s;
  const CurrentChartState& cc = CurrentChart();
  const int32_t points = std::max<int16_t>(cc.pointCount, 0);
  const int32_t total = std::max<int16_t>(cc.seriesCount, 0) * points;
  FillHandleControl positions, order;
  if (!NewFillHandle(&positions, kPositionBlock)) return kStatusChartNoBlock;
  if (!NewFillHandle(&order, kOrderBlock)) {
    DisposeFillHandle(&positions);
    return kStatusChartNoBlock;
  }
  // Until they are trimmed into the state both buffers belong to this function, so every failure
  // in the loop has to free the pair.
  auto fail = [&](PWStatus s) {
    DisposeFillHandle(&positions);
    DisposeFillHandle(&order);
    return s;
  };
  const int16_t first = GetFirstSeries(), last = GetLastSeries();
  int32_t readable = 0;
  // Runs over all series, also those outside the plotted range, and adds an entry for each point.
  // Only so does an entry's place in positions equal its ScheduleEntryIndex.
  for (int16_t series = 1; series <= cc.seriesCount; ++series) {
    PWStatus status = kStatusOK;
    const bool open = series >= first && series <= last && OpenEventColumns(state, &record, series, &status);
    if (status) return fail(status);
    for (int32_t point = 1; point <= points; ++point) {
      int32_t position = kUnreadablePosition;
      if (open) {
        double time = 0;
        const PWStatus t = ReadEventTime(state, point, &time);
        if (t && t != kStatusPointNotPlotted) return fail(t);
        if (t == kStatusOK) {
          position = ValueToCoordinate(time, &record);
          ++readable;
        }
      }
      const int32_t index = ScheduleEntryIndex(series, point);
      if (PWStatus s = AppendFillHandle(&positions, &position, sizeof position)) return fail(s);
      if (PWStatus s = AppendFillHandle(&order, &index, sizeof index)) return fail(s);
    }
  }
  state->positions = TrimFillHandle(&positions);
  state->order = TrimFillHandle(&order);
  if ((total > 0 && (!state->positions || !state->order))) {
    DisposeTimeLineState(state);
    return kStatusChartNoBlock;
  }
  if (total > 0) {
    const int32_t* pos = Positions(*state);
    int32_t* ord = Order(*state);
    // Larger coordinates come first on a vertical line, that is from the bottom of the page
    // upward. Positions 300, unreadable, 100, 200 give the order 2, 3, 0, 1 on a horizontal line
    // and 0, 3, 2, 1 on a vertical one.
    const bool descending = Vertical(axis);
    // Unreadable events go last either way; equal places keep the table order.
    auto compare = [&](int32_t i, int32_t j) -> int {
      const int32_t a = pos[ord[i]], b = pos[ord[j]];
      const bool ua = a == kUnreadablePosition, ub = b == kUnreadablePosition;
      if (ua != ub) return ua ? 1 : -1;
      if (a != b && !ua) return (descending ? a < b : a > b) ? 1 : -1;
      // The index settles ties, since a Shell sort by itself does not keep equal entries in their
      // order.
      return ord[i] > ord[j] ? 1 : (ord[i] < ord[j] ? -1 : 0);
    };
    ShellSort(total, compare, [&](int32_t i, int32_t j) { std::swap(ord[i], ord[j]); });
  }
  *count = readable;
  return kStatusOK;
}

void GetLabelAttachPoint(int16_t axis, int16_t rotation, LPoint* point, int32_t top, int32_t left, int32_t bottom,
                         int32_t right, bool* crossing, int32_t extent, bool conflict) {
  TimeLineOptions options;
  // Filled in first because the status of the read is not looked at; without the record the
  // defaults apply.
  DefaultTimeLineOptions(&options);
  ReadOptions(&options);
  const bool upper = LabelsOnUpperSide(options);
  const int32_t m = FrameMiddle(axis);
  const int64_t g = options.to2ndKink;
  *crossing = false;
  if (!Vertical(axis)) {
    int64_t h = (int64_t(left) + right) / 2;
    // The extent moves the point half its size off the middle: left 100, right 300 and extent 40
    // give 220 at 90 degrees and 180 at 270. MakeLeaderLines passes 0, which keeps the middle.
    if (rotation == 90) h = (int64_t(left) + right + extent) / 2;
    else if (rotation == 270) h = (int64_t(left) + right - extent) / 2;
    point->h = SaturateToInt32(h);
    // The edge facing the line: the bottom of a label above it, the top of one below.
    point->v = upper ? bottom : top;
    if (!conflict) return;
    if (upper) {
      if (top > m + g) point->v = top;
      else if (!(top < m && bottom < m)) *crossing = true;
    } else {
      if (bottom < m - g) point->v = bottom;
      else if (!(top > m && bottom > m)) *crossing = true;
    }
    return;
  }
  int64_t v = (int64_t(top) + bottom) / 2;
  if (rotation == 0) v = (int64_t(top) + bottom - extent) / 2;
  else if (rotation == 180) v = (int64_t(top) + bottom + extent) / 2;
  point->v = SaturateToInt32(v);
  point->h = upper ? left : right;
  if (!conflict) return;
  if (upper) {
    if (right < m - g) point->h = right;
    else if (!(left > m && right > m)) *crossing = true;
  } else {
    if (left > m + g) point->h = left;
    else if (!(left < m && right < m)) *crossing = true;
  }
}

PWStatus LayoutEventLabelsStraight(Handle labelTable, TimeLineState* state) {
  // Puts each label at the same distance from the line, centred on its event and then moved by its
  // drag offset. Labels are not kept clear of each other here; the kinked layout does that.
  const int16_t axis = TimeLineAxis();
  int16_t orientation = 1, degrees = 0;
  if (PWStatus s = ReadRotation(axis, &orientation, &degrees)) return s;
  TimeLineOptions options;
  if (PWStatus s = ReadOptions(&options)) return s;
  // The sum of the changes in the three kink lengths since the last layout. If only to2ndKink went
  // from 3072 to 4096, each label moves out by 1024.
  int64_t shift = 0;
  // A chart never laid out has no kinks to compare with.
  const bool laidOut = options.previousTo1stKink || options.previousTo2ndKink || options.previousMin3rdKinkLgth;
  if (options.to1stKink != options.previousTo1stKink || options.to2ndKink != options.previousTo2ndKink ||
      options.min3rdKinkLgth != options.previousMin3rdKinkLgth) {
    if (laidOut)
      shift = int64_t(options.to1stKink) - options.previousTo1stKink + options.to2ndKink -
            options.previousTo2ndKink + options.min3rdKinkLgth - options.previousMin3rdKinkLgth;
    // The shift goes into the labels' offsets below, so the values it came from are remembered
    // now, or every later build would shift again.
    options.previousTo1stKink = options.to1stKink;
    options.previousTo2ndKink = options.to2ndKink;
    options.previousMin3rdKinkLgth = options.min3rdKinkLgth;
    if (PWStatus s = SetChartRecord(kTimeLineOptionsRecordId, 0, 0, &options, sizeof options); s > 0) return s;
  }
  int32_t count = 0;
  if (PWStatus s = SortEvents(&count, state)) return s;
  const bool upper = LabelsOnUpperSide(options);
  const int32_t m = FrameMiddle(axis);
  const int32_t points = CurrentChart().pointCount;
  for (int32_t k = 0; k < count; ++k) {
    // Vertical lines are sorted bottom to top, so the walk runs backward there and goes down the
    // page. Starting from count - 1 keeps the unreadable entries at the end out of it.
    const int32_t at = Vertical(axis) ? count - 1 - k : k;
    const int32_t entry = Order(*state)[at];
    const int32_t position = Positions(*state)[entry];
    const int16_t index = EntryAt(labelTable, entry);
    if (index < 0 || position == kUnreadablePosition) continue;
    // Undoes ScheduleEntryIndex. The division is sound because an entry exists only when a series
    // has at least one point.
    const int16_t series = int16_t(entry / points + 1);
    const int16_t point = int16_t(entry % points + 1);
    if (shift != 0) {
      // Into the label's offset, toward the labels' side, so that the move lasts.
      const int64_t out = Vertical(axis) ? (upper ? shift : -shift) : (upper ? -shift : shift);
      const LPoint by = Vertical(axis) ? LPoint{0, SaturateToInt32(out)} : LPoint{SaturateToInt32(out), 0};
      ChartRecordRequest part{};
      part.id = int16_t(-kEventLabelRecordId);
      part.sub = series;
      part.subsub = point;
      if (PWStatus s = AddPartOffset(&part, &by); s > 0) return s;
    }
    // Read after AddPartOffset, so that a shift stored just now already counts in this layout.
    const LPoint drag = DragOffset(series, point);
    const ObjectRecord* r = ObjectRecordAt(Objects(), index);
    if (!r) continue;
    const LabelPlace extents = PlaceOf(r->bounds, axis, m, upper);
    // Out of the clearance band, however far the user dragged it in.
    const int32_t across = SaturateToInt32(
        std::max<int64_t>(int64_t(options.to2ndKink) + DragAcross(drag, axis, upper), options.to2ndKink));
    // Half the extent comes off to centre the label: an event at 1000 with a label 300 long starts
    // at 850.
    const int32_t along = Add(Add(position, DragAlong(drag, axis)), -int64_t(extents.alongExtent) / 2);
    if (PWStatus s = MoveLabelTo(index, TopLeftFor(axis, m, upper, along, across, extents))) return s;
  }
  return kStatusOK;
}

PWStatus LayoutEventLabelsKinked(Handle labelTable, TimeLineState* state) {
  const int16_t axis = TimeLineAxis();
  TimeLineOptions options;
  if (PWStatus s = ReadOptions(&options)) return s;
  // The kinked layout works out its places from the present lengths and needs no shift. It still
  // records them, so that a later switch to the straight layout does not move labels for changes
  // already taken up here.
  options.previousTo1stKink = options.to1stKink;
  options.previousTo2ndKink = options.to2ndKink;
  options.previousMin3rdKinkLgth = options.min3rdKinkLgth;
  if (PWStatus s = SetChartRecord(kTimeLineOptionsRecordId, 0, 0, &options, sizeof options); s > 0) return s;
  int16_t orientation = 1, degrees = 0;
  if (PWStatus s = ReadRotation(axis, &orientation, &degrees)) return s;
  int32_t count = 0;
  if (PWStatus s = SortEvents(&count, state)) return s;
  AxisRecord record;
  if (PWStatus s = ReadAxis(axis, &record)) return s;

  const bool upper = LabelsOnUpperSide(options);
  const int32_t m = FrameMiddle(axis);
  const int32_t points = CurrentChart().pointCount;
  const int32_t a = ValueToCoordinate(record.startValue, &record), b = ValueToCoordinate(record.endValue, &record);
  const int64_t lo = std::min(a, b), hi = std::max(a, b);
  // A negative gutter counts as 0, or neighbours in a row could overlap.
  const int64_t gutter = std::max(options.line1TxtGutter, 0);

  // In ascending page coordinate: the order's own direction for a horizontal line, backward for
  // a vertical one (bottom to top is descending).
  std::vector<KinkedLayoutEntry> entries;
  // These three vectors run in step, index for index, so an event is either added to all of them
  // or skipped before the first.
  std::vector<int16_t> objects;
  std::vector<int64_t> start;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t at = Vertical(axis) ? count - 1 - k : k;
    const int32_t entry = Order(*state)[at];
    const int32_t position = Positions(*state)[entry];
    const int16_t index = EntryAt(labelTable, entry);
    if (index < 0 || position == kUnreadablePosition) continue;
    const ObjectRecord* r = ObjectRecordAt(Objects(), index);
    if (!r) continue;
    KinkedLayoutEntry e{};
    if (PWStatus s = GetObjectLabelRecord(index, e.labelRecord); s > 0) return s;
    e.series = int16_t(entry / points + 1);
    e.point = int16_t(entry % points + 1);
    e.position = position;
    const LabelPlace place = PlaceOf(r->bounds, axis, m, upper);
    // Width and height are stored as they lie on the page; the two lambdas below pick which one
    // runs along the line.
    e.width = r->bounds.right - r->bounds.left;
    e.height = r->bounds.bottom - r->bounds.top;
    e.row = -1;
    entries.push_back(e);
    objects.push_back(index);
    start.push_back(int64_t(position) - place.alongExtent / 2);
  }
  auto alongExtent = [&](const KinkedLayoutEntry& e) -> int64_t { return Vertical(axis) ? e.height : e.width; };
  auto acrossExtent = [&](const KinkedLayoutEntry& e) -> int64_t { return Vertical(axis) ? e.width : e.height; };

  // Row by row: a row takes, in order, every label still waiting that fits beside the ones taken;
  // each wants its centre at its event, is pushed clear of the one before, pulled back inside the
  // axis maximum, and the minimum holds.
  int64_t rowAcross = int64_t(options.to1stKink) + options.to2ndKink + options.min3rdKinkLgth + kLeaderShortOfLabel;
  // The first row starts far enough out that a leader, which stops 512 short of its label, still
  // has a last stretch of min3rdKinkLgth beyond the second kink.
  const int64_t room = hi - lo;
  std::vector<size_t> waiting(entries.size());
  for (size_t i = 0; i < waiting.size(); ++i) waiting[i] = i;
  int32_t row = 0;
  while (!waiting.empty()) {
    std::vector<size_t> taken, left;
    int64_t used = 0;
    for (size_t i : waiting) {
      const int64_t need = alongExtent(entries[i]) + (taken.empty() ? 0 : gutter);
      // The first label waiting is taken even when it is longer than the room, which guarantees
      // that the loop ends. With room 1000, gutter 100 and lengths 400, 300, 300 and 100, the
      // third would bring the row to 1200 and waits, while the fourth brings it to exactly 1000
      // and is taken.
      if (taken.empty() || used + need <= room) {
        taken.push_back(i);
        used += need;
      } else {
        left.push_back(i);
      }
    }
    // Far below any coordinate, so the first label is held only by its own wish and the axis
    // minimum.
    int64_t previousEnd = INT64_MIN / 2;
    for (size_t i : taken) {
      // Pushes labels apart toward the maximum. On an axis from 0 to 1000 with gutter 100, two
      // labels of 400 that want 500 and 600 get 500 and 1000 here.
      start[i] = std::max({start[i], previousEnd + gutter, lo});
      previousEnd = start[i] + alongExtent(entries[i]);
    }
    int64_t limit = hi;
    // Pulls back from the far end: in that example the second label returns to 600 and the first,
    // which must now end by 500, to 100.
    for (size_t k = taken.size(); k-- > 0;) {
      const size_t i = taken[k];
      if (start[i] + alongExtent(entries[i]) > limit) start[i] = limit - alongExtent(entries[i]);
      limit = start[i] - gutter;
    }
    previousEnd = INT64_MIN / 2;
    int64_t tallest = 0;
    for (size_t i : taken) {
      // A label longer than the axis was pulled below the minimum, so it is set back to it here
      // and runs past the maximum instead.
      start[i] = std::max({start[i], previousEnd + gutter, lo});
      previousEnd = start[i] + alongExtent(entries[i]);
      entries[i].along = SaturateToInt32(start[i]);
      entries[i].across = SaturateToInt32(rowAcross);
      entries[i].row = row;
      tallest = std::max(tallest, acrossExtent(entries[i]));
    }
    // The next row begins beyond the tallest label of this one, so labels in different rows cannot
    // meet before any drag is added.
    rowAcross += tallest + options.line2TxtGutter;
    ++row;
    waiting.swap(left);
  }

  Handle store = CurrentChart().store;
  Handle table = pwml_NewHandle(int32_t(entries.size() * sizeof(KinkedLayoutEntry)));
  if (!table) return kStatusChartNoBlock;
  if (!entries.empty()) std::memcpy(*table, entries.data(), entries.size() * sizeof(KinkedLayoutEntry));
  PWStatus stored = KeyedStorePutHandle(store, 0, kKinkedLayoutRecordKey, table);
  // The handle is still this function's after the put, so it is freed whether or not the store
  // took the record.
  pwml_DisposeHandle(table);
  if (stored) {
    // Without this a failed write could leave the table of an earlier layout in place, which no
    // longer fits the labels.
    KeyedStoreDelete(store, 0, kKinkedLayoutRecordKey);
    return stored;
  }

  for (size_t i = 0; i < entries.size(); ++i) {
    const KinkedLayoutEntry& e = entries[i];
    // Added only now, so the stored table holds the places before any drag. Unlike in the straight
    // layout, a drag may bring a label as close to the line as the user likes.
    const LPoint drag = DragOffset(e.series, e.point);
    const ObjectRecord* r = ObjectRecordAt(Objects(), objects[i]);
    if (!r) continue;
    const LabelPlace extents = PlaceOf(r->bounds, axis, m, upper);
    LPoint topLeft = TopLeftFor(axis, m, upper, e.along, e.across, extents);
    topLeft.v = Add(topLeft.v, drag.v);
    topLeft.h = Add(topLeft.h, drag.h);
    if (PWStatus s = MoveLabelTo(objects[i], topLeft)) return s;
  }
  return kStatusOK;
}

PWStatus MakeLeaderLinePoints(TimeLineState* state, const AxisRecord* axisRecord, int16_t axis, double value,
                              LPoint attach, bool crossing) {
  TimeLineOptions options;
  DefaultTimeLineOptions(&options);
  if (PWStatus s = ReadOptions(&options)) return s;
  // A crossing leader leaves the line on the side opposite to the labels' usual one.
  const bool upper = LabelsOnUpperSide(options) != crossing;
  const int32_t x = ValueToCoordinate(value, axisRecord);
  // Taken from the stem ends, so SetStemOffsets must have run for this axis first.
  const int32_t m = int32_t(state->first.across);
  // Toward the labels across the line: up (-v) or right (+h) for the upper side.
  const int64_t toward = Vertical(axis) ? (upper ? 1 : -1) : (upper ? -1 : 1);
  // For an upper label over a horizontal line at 10000 the default lengths put the kinks at 8464
  // and 5392. A first-row label ends at 3344, and the leader stops at 3856.
  const int32_t kink1 = Add(m, toward * options.to1stKink);
  const int32_t kink3 = Add(m, toward * (int64_t(options.to1stKink) + options.to2ndKink));
  LPoint p[6];
  if (Vertical(axis)) {
    p[0] = {x, m};
    // The leader is three strokes, each given as two points like the ticks of AddStemPoints, so
    // both corners appear twice.
    p[1] = p[2] = {x, kink1};
    p[3] = p[4] = {attach.v, kink3};
    p[5] = {attach.v, Add(attach.h, -toward * kLeaderShortOfLabel)};
  } else {
    p[0] = {m, x};
    p[1] = p[2] = {kink1, x};
    p[3] = p[4] = {kink3, attach.h};
    p[5] = {Add(attach.v, -toward * kLeaderShortOfLabel), attach.h};
  }
  for (const LPoint& q : p)
    if (AddPointToList(q) != 0) return kStatusChartNoBlock;
  return kStatusOK;
}

PWStatus MakeLeaderLines(Handle labelTable, TimeLineState* state) {
  const int16_t axis = TimeLineAxis();
  TimeLineOptions options;
  if (PWStatus s = ReadOptions(&options)) return s;
  AxisRecord record;
  if (PWStatus s = ReadAxis(axis, &record)) return s;
  const bool upper = LabelsOnUpperSide(options);
  const int32_t m = FrameMiddle(axis);
  const int64_t g = options.to2ndKink;
  const int32_t points = CurrentChart().pointCount;
  for (int16_t series = GetFirstSeries(); series <= GetLastSeries(); ++series) {
    PWStatus status;
    if (!OpenEventColumns(state, &record, series, &status)) {
      if (status) return status;
      continue;
    }
    for (int32_t point = 1; point <= points; ++point) {
      // Events without a label get no leader.
      const int16_t label = GetScheduleEntry(series, point, labelTable);
      if (label < 0) continue;
      double time = 0;
      const PWStatus t = ReadEventTime(state, point, &time);
      if (t == kStatusPointNotPlotted) continue;
      if (t) return t;
      uint8_t stem[kEventStemRecordSize] = {};
      if (PWStatus s = GetChartRecord(int16_t(-kEventStemRecordId), series, int16_t(point), stem, sizeof stem); s > 0)
        return s;
      SetStemOffsets(axis, kEventStemRecordId, state, &record, &options, 0);
      const ObjectRecord* r = ObjectRecordAt(Objects(), label);
      if (!r) continue;
      // Copied out, because making the leader's object can move the list and leave the record
      // pointer stale.
      const LRect b = r->bounds;
      int16_t orientation = 1, degrees = 0;
      if (PWStatus s = ReadRotation(axis, &orientation, &degrees)) return s;
      bool conflict;
      // A conflict means the near edge lies inside the clearance band or beyond the line. For an
      // upper label with the line at 10000 and to2ndKink 3072 that is a bottom greater than 6928;
      // the straight layout puts an undragged label at exactly 6928, which is none.
      if (Vertical(axis)) conflict = upper ? b.left < m + g : b.right > m - g;
      else conflict = upper ? b.bottom > m - g : b.top < m + g;
      LPoint attach{};
      bool crossing = false;
      GetLabelAttachPoint(axis, degrees, &attach, b.top, b.left, b.bottom, b.right, &crossing, 0, conflict);
      const int32_t listOffset = NewPointList();
      if (listOffset < 0) return kStatusChartNoBlock;
      const PWStatus made = MakeLeaderLinePoints(state, &record, axis, time, attach, crossing);
      // Closed before the result is looked at, so that a failure does not leave the list open.
      ClosePointList();
      if (made) return made;
      int16_t index = -1;
      if (PWStatus s = NewObject(kKindChartPolyline, &index)) return s;
      Handle list = Objects();
      LinkPointListObject(list, index, listOffset);
      ComputePointListBounds(list, index);
      std::memcpy(ObjectRecordAt(list, index)->attributes, stem, sizeof(ObjectRecord::attributes));
      if (PWStatus s = SetElementInfo(index, int16_t(-kEventStemRecordId), series, int16_t(point))) {
        DropObject(index);
        return s;
      }
    }
  }
  return kStatusOK;
}

// ---- the type's operations ----

namespace {

constexpr int16_t kScheduleChartType = 21;
constexpr uint8_t kDarkBackground = 112;

bool DarkDefaults() { return CurrentChartFlagsWord() & kChartFlagColourDefaults; }

}  // namespace

PWStatus DrawScheduleChart() {
  TimeLineState state;
  TimeLineOptions options;
  PWStatus status = GetChartRecord(kTimeLineOptionsRecordId, 0, 0, &options, sizeof options);
  if (status > 0) return status;
  // Comes before anything is allocated, so it can return directly. Every coordinate made
  // afterwards depends on the collapsed frame and the axes scaled to it.
  if (CollapseTimeLineFrame() != kStatusOK) return kStatusChartNoBlock;
  const uint32_t flags = CurrentChartFlagsWord();
  const bool frameParts = !(flags & kChartFlagNoFrameParts);
  Handle table = nullptr;
  status = kStatusOK;
  // Runs once; a break takes any failure to the clean-up below, which frees the table and the
  // sorted handles.
  do {
    if (frameParts) {
      if ((status = MakeTimeLineTicks(&state))) break;
      if ((status = MakeTimeLineAxis(&state))) break;
    }
    table = NewScheduleEntryTable();
    if (!table) {
      status = kStatusChartNoBlock;
      break;
    }
    if (frameParts) {
      // The time line runs across the page when the flag is clear, so the argument is the reverse
      // of the one ScatterChartGenerate passes.
      if ((status = MakeAxisTickLabels((flags & kChartFlagHorizontal) ? 0 : 1))) break;
      if ((status = PlaceAxisLabels(0, 3))) break;
    }
    if ((status = MakeEventLabels(table, &state))) break;
    if (state.labelsMade) {
      // The layout has to finish before the leaders are made, since they attach to the bounds it
      // leaves.
      status = (options.optionFlags & kTimeLineKinked) ? LayoutEventLabelsKinked(table, &state)
                                                        : LayoutEventLabelsStraight(table, &state);
      if (status) break;
      if ((status = MakeLeaderLines(table, &state))) break;
    }
    if (frameParts) status = MakeAxisTitles();
  } while (false);
  // Done even after a failure, and its own status is ignored, so that the first failure is the one
  // returned.
  if (state.labelsMade) (void)BringTaggedObjectsToFront(kEventLabelRecordId);
  DisposeHandleChecked(table);
  DisposeTimeLineState(&state);
  return status;
}

PWStatus DeclareScheduleRecords() {
  struct Declared {
    int16_t id, sub;
    int32_t size;
  };
  static constexpr Declared kDeclared[] = {{1, 0, kChartRecord1Size}, {kAxisRecordId, 3, 216}, {kAxisRecordId, 1, 216},
                                           {-3, 3, 40}, {-3, 1, 40}, {-5, 3, 40}, {-5, 1, 40}, {-6, 1, 40},
                                           {-43, 3, 48}};
  // Stops at the first failure, leaving the records before it declared.
  for (const Declared& d : kDeclared)
    if (PWStatus s = DeclareChartRecord(d.id, d.sub, 0, d.size)) return s;
  return kStatusOK;
}

PWStatus ScheduleChartDefaults(ChartRecordRequest* r) {
  if (!r) return kStatusParamErr;
  RecordFields f = FieldsOf(r);
  // The sign of the id is ignored, so a negative id gets the same defaults as its positive one.
  switch (std::abs(int32_t(r->id))) {
    case 1:
      f.ChartRecord(kScheduleChartType, 0x80);
      return kStatusOK;
    case 2: {
      f.SeriesFill(0);
      // Byte 3 lies within the fill's 32 bytes, so it has to be written after SeriesFill.
      if (DarkDefaults()) f.U8(3, kDarkBackground);
      // Depends on the current chart's horizontal flag, so record 1 must be settled before the
      // axis defaults are asked for. The time axis differs from its pair only in bit 4 of the word
      // at 32 and in the word at 112.
      const bool timeAxis = r->sub == TimeLineAxis();
      f.U32(32, timeAxis ? 0x3C04 : 0x3C00);
      f.I16(112, timeAxis ? 1 : 0);
      f.F64(40, 10.0);
      f.F64(56, 0.0);
      f.F64(72, 2.0);
      f.I16(82, 4);
      f.F64(88, 0.0);
      f.I16(108, 0);
      f.I16(110, 0);
      return kStatusOK;
    }
    case 5:
    case 6:
      f.SeriesFill(0);
      if (DarkDefaults()) f.U8(3, kDarkBackground);
      // Byte 32 holds the flags MakeTickObject reads, and 1 is kTickLowerSide, so ticks point down
      // or left unless changed.
      f.I32(32, 1);
      f.I16(36, 1);
      f.I16(6, int16_t(std::abs(int32_t(r->id)) == 5 ? 128 : 64));
      return kStatusOK;
    case 98:
      for (int32_t at = 8; at < 24; ++at) f.U8(at, 0);
      f.I32(0, 12);
      f.I16(4, 1);
      f.I16(6, 1);
      return kStatusOK;
    case kEventStemRecordId:
      f.SeriesFill(r->sub);
      f.I32(32, 2);
      f.I16(36, 1);
      return kStatusOK;
    case kTimeLineOptionsRecordId: {
      TimeLineOptions o;
      DefaultTimeLineOptions(&o);
      // The options are written whole or not at all, unlike the other records, where each field
      // that fits the request is written.
      if (r->length >= int32_t(sizeof o)) std::memcpy(r->buffer, &o, sizeof o);
      return kStatusOK;
    }
    default:
      return SetDefaultElementAttributes(r);
  }
}
