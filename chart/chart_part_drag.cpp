/*
 * Writes the result of dragging chart parts back into the chart's records, and moves or measures
 * the objects that show them. Depending on the part, a drag ends as an offset in its record, an
 * override for one point, an axis offset distance or a legend rectangle. For legends the calls
 * build on each other: StorePartPosition remembers the old box in gStoredBox, GetPartOffset turns
 * it into a move once, and ShiftPartObjects applies a move to the drawn objects. Nearly all of
 * this works on the current chart, so the right one must be current beforehand.
 */
#include "chart/chart_part_drag.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_frame_layout.h"
#include "chart/chart_list.h"
#include "chart/chart_object_kinds.h"
#include "chart/chart_objects.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/data_label_text.h"
#include "chart/element_labels.h"
#include "chart/legend.h"
#include "chart/part_overrides.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/trackers.h"
#include "platform/bytes.h"
#include "platform/locale/locale.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

constexpr int16_t kPlacedLabelRecord = 130;
constexpr int16_t kLabelPlacementRecord = 149;
constexpr int32_t kLabelPlacementWord = 36;
constexpr uint32_t kPlacedAutomatically = 0x1;
constexpr uint32_t kPlacedHorizontalBars = 0x4;
constexpr uint32_t kPlacedOtherCharts = 0x8;
constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr uint32_t k3DEqualScale = 0x100;
constexpr int32_t k3DOptionsFlags = 8;
constexpr uint32_t kEqualScaleFlag = 0x8;
constexpr uint32_t kVectorEqualScale = 0x4;
constexpr int16_t kTitleFamily = -42;
constexpr int32_t kTitleTextAt = 40;
constexpr int32_t kTitleRecordSize = 184;

// The flags are the second 32-bit word of the current chart's record 1, so the answer changes
// whenever another chart becomes current.
uint32_t ChartFlags() { return GetU32LE(CurrentChart().record1 + 4); }

constexpr int16_t kAxisLineElement = -2;
constexpr int16_t kBaseLegendBox = 1;  // the box numbers of GetChartBoxRect
constexpr int16_t kOverlayLegendBox = 2;

// The box last stored by StorePartPosition, whose move GetPartOffset gives.
struct StoredPartBox {
  int16_t chartId = 0;
  int16_t part = 0;
  LRect before{};
};
StoredPartBox gStoredBox;

}  // namespace

// Gives the record size and the byte offsets of the v and h words that a drag changes. The sign of
// the id is ignored, so -42 and 42 share a row. In the row of record 45 h comes before v (44 and
// 48), unlike the others. For an id not listed it returns false and leaves the outputs unset.
bool GetDraggedPointOffsets(int16_t recordId, int16_t subsub, int32_t* size, int32_t* vAt, int32_t* hAt) {
  const int16_t id = int16_t(std::abs(recordId));
  auto set = [&](int32_t s, int32_t v, int32_t h) {
    *size = s;
    *vAt = v;
    *hAt = h;
    return true;
  };
  switch (id) {
    case 42: case 120: case 121: return subsub == 1 ? set(184, 176, 180) : set(184, 168, 172);
    case 43: case 44: case 69: case 130: return set(48, 32, 36);
    case 45: case 216: case 217: case 221: case 222: case 261: return set(60, 48, 44);
    case 58: case 59: return set(52, 44, 48);
    case 269: case 270: case 271: return set(52, 36, 40);
    case 301: case 302: case 303: return set(180, 36, 40);
    case 317: return set(108, 36, 40);
    default: return false;
  }
}

// Adds the move either to an override of one numbered part or to the offset words of the whole
// record. A record without a row in GetDraggedPointOffsets is left as it is and counts as success.
PWStatus MoveChartPartBy(const ObjectRecord* element, int32_t dh, int32_t dv, bool thisPartOnly) {
  if (!element) return kStatusOK;
  const int16_t id = element->elementId, sub = element->chartId, subsub = element->chartPart;
  PWStatus status = kStatusOK;
  // Only a member's numbered part has an override of its own; any other key moves its record.
  if (thisPartOnly && id < 0 && sub > 0 && subsub > 0) {
    std::vector<uint8_t> data(size_t(kChartMaxReadLength), 0);
    const int32_t length = ElementRecordSize(int16_t(std::abs(id)));
    if (length > 0 && length <= kChartMaxReadLength) GetChartRecord(id, sub, 0, data.data(), length);
    ChartRecordRequest request{};
    request.id = id;
    request.sub = sub;
    request.subsub = subsub;
    request.buffer = data.data();
    request.length = length;
    // LPoint holds v first, the reverse of this function's argument order.
    const LPoint offset{dv, dh};
    // A failure here is kept and returned only at the end, so the placed-label step below still
    // runs.
    status = AddPartOffset(&request, &offset);
  } else {
    int32_t size = 0, vAt = 0, hAt = 0;
    if (GetDraggedPointOffsets(id, subsub, &size, &vAt, &hAt)) {
      std::vector<uint8_t> r(size_t(size), 0);
      // The full record is read, two words are changed and all of it is written back, which
      // preserves the other fields. Only a status above zero stops the move.
      const PWStatus read = GetChartRecord(id, sub, 0, r.data(), size);
      if (read > 0) return read;
      PutU32LE(r.data() + vAt, uint32_t(GetI32LE(r.data() + vAt) + dv));
      PutU32LE(r.data() + hAt, uint32_t(GetI32LE(r.data() + hAt) + dh));
      if (PWStatus s = SetChartRecord(id, sub, 0, r.data(), size); s > 0) return s;
    }
  }
  if (std::abs(id) == kPlacedLabelRecord) {
    // A label placed by hand is no longer placed automatically.
    const int32_t size = ElementRecordSize(kLabelPlacementRecord);
    std::vector<uint8_t> r(size_t(size > kLabelPlacementWord ? size : kLabelPlacementWord + 4), 0);
    const int32_t length = int32_t(r.size());
    if (GetChartRecord(kLabelPlacementRecord, 0, 0, r.data(), length) <= 0) {
      // Besides the automatic bit, the placement bit that goes with the chart's direction is
      // cleared: the mask is 0x5 for horizontal bars and 0x9 for other charts.
      const uint32_t bits = kPlacedAutomatically |
                            ((ChartFlags() & kChartFlagHorizontal) ? kPlacedHorizontalBars : kPlacedOtherCharts);
      PutU32LE(r.data() + kLabelPlacementWord, GetU32LE(r.data() + kLabelPlacementWord) & ~bits);
      if (PWStatus s = SetChartRecord(kLabelPlacementRecord, 0, 0, r.data(), length); s > 0) return s;
    }
  }
  return status > 0 ? status : kStatusOK;
}

int16_t DragAxisOffset(GrafPtr port, Handle objectList, int16_t index, int32_t startH, int32_t startV) {
  const int16_t type = CurrentChart().chartType;
  if (type == 21 || type == 22 || type == 30 || type == 41 || type == 42) return 0;
  // Taken before tracking, because the current chart can be a different one afterwards.
  const int16_t chartId = GetCurrentChartId();
  const ObjectRecord* at = ObjectRecordAt(objectList, index);
  if (!at) return 0;
  // A copy, not the pointer into the list, since the list's block may move or be rebuilt while the
  // tracking loop lets the window paint.
  const ObjectRecord line = *at;
  const int16_t axis = line.chartId;
  // Axes 3 and 4 lie horizontally and move up and down; the others move sideways.
  const bool sideways = axis != 3 && axis != 4;
  LPoint start{startV, startH};
  SnapPointToGrid(port, &start);
  int32_t moved = 0;
  const int16_t result = TrackLineAlongAxis(port, line.bounds, start, &moved, sideways);
  // A click without movement still returns the tracker's result but writes nothing; DragPlotArea
  // relies on its own comparison to tell the two apart.
  if (!result || moved == 0) return result;
  // The loop let the window paint, and each chart drawn became current.
  if (chartId > 0 && SetCurrentChart(chartId) != kStatusOK) return 0;
  AxisRecord a{};
  if (GetChartRecord(kAxisRecordId, axis, 0, &a, sizeof a) > 0) return result;
  const LRect frame = CurrentChart().entry.frame;
  if (sideways) {
    const int32_t centreH = (frame.left + frame.right) / 2;
    // The distance counts outward from the frame, so the sign depends on the side. With a frame
    // from 1000 to 9000 the centre is 5000: an axis at 1000 with a moved of -256 gains 256, while
    // one at 9000 loses 256.
    a.offsetDistance += line.bounds.left < centreH ? -moved : moved;
  } else {
    const int32_t centreV = (frame.top + frame.bottom) / 2;
    a.offsetDistance += line.bounds.top < centreV ? -moved : moved;
  }
  SetChartRecord(kAxisRecordId, axis, 0, &a, sizeof a);
  return result;
}

// Accepts only the lines of axes 1 to 4. True means that the stored offset distance really
// changed, found by reading the axis record before and after the drag.
bool DragPlotArea(GrafPtr port, Handle, Handle subList, int16_t index, LPoint p, int16_t, int16_t) {
  const ObjectRecord* at = ObjectRecordAt(subList, index);
  if (!at || at->elementId != kAxisLineElement || at->chartId < 1 || at->chartId > 4) return false;
  const int16_t axis = at->chartId;
  AxisRecord before{};
  if (GetChartRecord(kAxisRecordId, axis, 0, &before, sizeof before) > 0) return false;
  if (!DragAxisOffset(port, subList, index, p.h, p.v)) return false;
  AxisRecord after{};
  if (GetChartRecord(kAxisRecordId, axis, 0, &after, sizeof after) > 0) return false;
  return after.offsetDistance != before.offsetDistance;
}

void StorePartPosition(int16_t chartId, const LRect* oldRect, int16_t part, int16_t flag, const LRect* newRect) {
  if (!newRect) return;
  // Cleared before the attempt, so a failed store or a missing old rectangle leaves no earlier box
  // for GetPartOffset to find.
  gStoredBox = StoredPartBox{};
  if (StoreLegendRect(chartId, newRect, part, flag != 0, oldRect) != kStatusOK || !oldRect) return;
  gStoredBox = StoredPartBox{chartId, part, *oldRect};
}

// Reading uses up the stored box, so a second call gives 0, 0, as does another chart or a part
// that is no legend. The move is measured to the box as the chart reports it now, not to the
// rectangle that was requested: a left edge going from 1000 to 1600 gives 600. A match also makes
// chartId the current chart.
void GetPartOffset(int16_t chartId, int16_t part, int32_t* dh, int32_t* dv) {
  int32_t h = 0, v = 0;
  const StoredPartBox stored = gStoredBox;
  gStoredBox = StoredPartBox{};
  const int16_t box = part == kBoxLegend ? kBaseLegendBox : part == kBoxOverlayLegend ? kOverlayLegendBox : 0;
  LRect now{};
  if (box && stored.chartId == chartId && stored.part == part && SetCurrentChart(chartId) == kStatusOK &&
      GetChartBoxRect(&now, box) == kStatusOK) {
    h = now.left - stored.before.left;
    v = now.top - stored.before.top;
  }
  if (dh) *dh = h;
  if (dv) *dv = v;
}

void ShiftPartObjects(GrafPtr port, Handle subList, int32_t dh, int32_t dv, const LPoint*, int16_t part) {
  if (!subList || (dh == 0 && dv == 0)) return;
  int16_t first = -1, last = -1;
  GetLegendEntryRange(GetCurrentChartId(), part, &first, &last);
  // MoveBoxObjects takes the vertical distance before the horizontal one.
  MoveBoxObjects(port, subList, dv, dh, first, last, part);
}

void StorePartOffset(const ObjectRecord* element, int32_t dh, int32_t dv, int16_t pointSelected) {
  MoveChartPartBy(element, dh, dv, pointSelected != 0);
}

// Measures by putting a temporary text object into the current chart's object list, giving it the
// style and text, and reading its geometry. Text that formats to nothing returns success with an
// empty rectangle.
PWStatus MeasureValueLabel(const uint8_t* labelFormat, int16_t, double value, uint16_t formatWord, LRect* bounds) {
  *bounds = LRect{};
  char16_t text[256] = {};
  int32_t length = 0;
  AppendFormattedValue(text, &length, value, formatWord, 0);
  if (length == 0) return kStatusOK;
  Handle list = CurrentChart().objectList;
  if (!list) return kStatusNotFound;
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
  if (index < 0) return kStatusChartNoBlock;
  {
    TextStyle style{};
    // Without a label format the style stays all zero except for the locale, which is set in
    // either case.
    if (labelFormat) std::memcpy(&style, labelFormat, sizeof style);
    style.locale = uint32_t(pwlocale::GetUserDefaultLCID());
    std::memcpy(ObjectRecordAt(list, index)->attributes, &style, sizeof style);
  }
  const PWStatus s = SetObjectText(list, text, index, 0);
  if (s == kStatusOK) {
    // The record is looked up again after the text is set, because a pointer taken earlier might
    // no longer be valid.
    LRect g = ObjectRecordAt(list, index)->geometry;
    NormalizeLRect(&g);
    *bounds = g;
  }
  // Runs on success and failure alike, so the temporary object never stays in the chart.
  FreeObjectRecord(list, index);
  return s;
}

// The three-dimensional flag is tested first and decides alone, whatever the chart type. In each
// case a record that can't be read counts as no equal scale.
bool UsesEqualScale() {
  const int16_t type = CurrentChart().chartType;
  uint8_t r[kChartOptionsSize] = {};
  if (ChartFlags() & kChartFlagThreeD)
    return GetChartRecord(kChartOptionsRecord, 0, 0, r, sizeof r) <= 0 && (GetU32LE(r + k3DOptionsFlags) & k3DEqualScale);
  if (type == 24 || type == 32 || type == 33 || type == 36)
    return GetChartRecord(127, 0, 0, r, 72) <= 0 && (GetU32LE(r) & kEqualScaleFlag);
  if (type == 43 || type == 50) return GetChartRecord(280, 0, 0, r, 48) <= 0 && (GetU32LE(r + 4) & kVectorEqualScale);
  return false;
}

// Reads or writes one title's text and steps through the titles. A member of 0 or less means the
// first; on success it is replaced by the next key, or 0 after the last. With keys 1 and 3, a call
// with 0 handles 1 and hands back 3, and the call with 3 hands back 0. The caller must stop there,
// since 0 would start again.
PWStatus AccessTitleText(ChartRecordKey* key, int16_t* member, Handle text, bool write) {
  Handle store = CurrentChart().store;
  const int32_t family = store ? KeyedStoreFind(store, 0, kTitleFamily) : 0;
  if (!family || KeyedStoreKind(store, 0, kTitleFamily) == 0) return kStatusChartRecordAbsent;
  int16_t k = *member;
  if (k <= 0) {
    k = 0;
    if (!KeyedStoreNextKey(store, family, &k) || k <= 0) return kStatusChartRecordAbsent;
  } else if (!KeyedStoreFind(store, family, k)) {
    return kStatusChartRecordAbsent;
  }
  uint8_t r[kTitleRecordSize] = {};
  // Stricter than the other record reads here: a negative status also fails, reported as an absent
  // record.
  if (PWStatus s = GetChartRecord(kTitleFamily, k, 0, r, sizeof r)) return s > 0 ? s : kStatusChartRecordAbsent;
  // Three-dimensional charts store a length word at 40 and the characters from 42; the others
  // store characters from 40 up to a zero.
  const bool counted = (ChartFlags() & kChartFlagThreeD) != 0;
  uint8_t* at = r + kTitleTextAt;
  if (write) {
    const int32_t n = text ? pwml_GetHandleSize(text) / 2 : 0;
    if (n > kTitleTextMax) return kStatusTitleTooLong;
    // Clearing the whole text area removes the tail of a longer old title and supplies the zero
    // that ends uncounted text.
    std::memset(at, 0, size_t(kTitleRecordSize - kTitleTextAt));
    if (counted) {
      PutU16LE(at, uint16_t(n));
      if (n) std::memcpy(at + 2, *text, size_t(n) * 2);
    } else if (n) {
      std::memcpy(at, *text, size_t(n) * 2);
    }
    if (PWStatus s = SetChartRecord(kTitleFamily, k, 0, r, sizeof r); s > 0) return s;
  } else if (text) {
    int32_t n = 0;
    const uint8_t* chars = at;
    if (counted) {
      n = GetU16LE(at);
      chars = at + 2;
    } else {
      while (n <= kTitleTextMax && GetU16LE(at + 2 * n) != 0) ++n;
    }
    // The uncounted scan may run one past the maximum, so text that is too long is refused here
    // instead of being cut.
    if (n > kTitleTextMax) return kStatusTitleTooLong;
    pwml_SetHandleSize(text, n * 2);
    // The size is read back to detect a failed resize before anything is copied into the handle.
    if (pwml_GetHandleSize(text) != n * 2) return kStatusChartNoBlock;
    if (n) std::memcpy(*text, chars, size_t(n) * 2);
  }
  key->id = kTitleFamily;
  key->sub = k;
  key->subsub = 0;
  int16_t next = k;
  *member = KeyedStoreNextKey(store, family, &next) && next > k ? next : 0;
  return kStatusOK;
}
