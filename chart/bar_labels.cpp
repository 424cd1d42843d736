// The value labels of bars and the total labels of stacks: the number a bar shows by its
// family, the text object, its placement against the bar, and the offset a user gave it.
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/bar_work.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/data_label_text.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/symbols.h"
#include "draw/page_coords.h"
#include "objects/chart_text_record.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

// Offsets into the settings kept in BarWork::labels, which all bars share, not into the label
// record of a single bar.
constexpr int32_t kPositionAt = 32, kSelectorAt = 33, kFlagsAt = 52;
constexpr int8_t kPositionCutAtEnd = 4, kPositionOutsideEnd = 5, kPositionHidden = 20;
constexpr int16_t kCumulativeType = 68;

bool IsLog(const AxisRecord& axis) { return axis.flags & kAxisLogarithmic; }

// Whether a cumulative chart shows the step of the bar rather than where it ends.
bool ShowsIncrement(int16_t type, uint8_t selector) {
  // Selectors 2, 4, 5, 8 and 10 show where the bar ends, and so does 1 except for type 68. For a
  // bar from 30 to 50 the step is 20 and the end 50.
  switch (selector) {
    case 0: case 3: case 6: case 7: case 9: return true;
    case 1: return type == kCumulativeType;
    default: return selector > 10;
  }
}

// The label record with a user's offset put back when the settings ask for it.
PWStatus ReadLabelRecord(const BarWork& w, int16_t sub, int16_t point, uint8_t* record) {
  const PWStatus s = GetChartRecord(kBarValueLabel, sub, point, record, kLabelRecordSize);
  if (s > 0) return s;
  // The flag stays set during the build, so each label read here drops its own stored offset;
  // PutLabelsBack clears it after the walk. The zeros go into the caller's copy as well, so the
  // label is placed without the offset at once.
  if (GetU32LE(w.labels + kFlagsAt) & kBarLabelPutBack) {
    PutU32LE(record + kLabelOffsetHAt, uint32_t(0));
    PutU32LE(record + kLabelOffsetVAt, uint32_t(0));
    if (PWStatus put = SetChartRecord(kBarValueLabel, sub, point, record, kLabelRecordSize); put > 0) return put;
  }
  // Callers stop at any status but 0, so a negative one from the store is not passed on.
  return kStatusOK;
}

PWStatus LabelObject(BarWork* w, const double* extent, const double* unclipped, bool total, const uint8_t* record,
                     int16_t sub, int16_t* made) {
  *made = -1;
  // The label is placed by the cut extent but its number comes from the unclipped one. The index
  // stays -1 with status 0 when the label is left out.
  int16_t side = kBarTop;
  LRect rect = BarPageRect(*w, extent, &side);
  const int8_t position = int8_t(w->labels[kPositionAt]);
  const uint8_t selector = w->labels[kSelectorAt];

  double first = 0, second = 0;
  // A stacked bar shows its own value and not the height of the stack: 20 standing on 30 reads 20,
  // while selectors from 9 up show the end, 50.
  if (w->stacked && selector < 9 && !total) {
    first = w->raw;
  } else {
    const double end = BarValueEnd(*w, unclipped);
    // A label that belongs at the value end is dropped when that end is cut off: a bar of 150 on a
    // segment that stops at 100 gets none.
    if ((position == kPositionCutAtEnd || position == kPositionOutsideEnd) &&
        std::fabs(BarValueEnd(*w, extent)) < std::fabs(end))
      return kStatusOK;
    first = end;
    double base = BarBase(*w, unclipped);
    // The extent holds logarithms on such an axis. They are turned back before the subtraction
    // below: a bar from 1 to 2 stands for 10 to 100, a step of 90 and not 1.
    if (IsLog(w->valueAxis)) {
      PowIfLogAxis(&first, &w->valueAxis);
      PowIfLogAxis(&base, &w->valueAxis);
    }
    if (w->floating) {
      second = first;
      first = base;
    } else if (w->cumulative && ShowsIncrement(w->type, selector)) {
      first -= base;
    }
  }
  if (w->variation) second = total ? w->secondSum : w->second;

  Handle list = CurrentChart().objectList;
  const bool hidden = position == kPositionHidden;
  const int16_t index = SetObjectKindAndProc(nullptr, list, hidden ? kKindHiddenChartText : kKindChartText,
                                             ObjectProcId(hidden ? HiddenChartTextObjectProc : ChartTextObjectProc));
  if (index < 0) return kStatusChartNoBlock;
  std::vector<char16_t> text(size_t(kDataLabelChars + 1), u'\0');
  PWStatus status = ComposeDataLabel(first, second, text.data(), record, w->labels, w->point, sub, 0, 0);
  if (status == kStatusOK) status = ApplyChartTextStyle(index, record, record[kLabelJustificationAt]);
  if (status == kStatusOK) status = SetObjectText(list, text.data(), index, 0);
  if (status == kStatusOK) {
    // A copy is handed over, so nothing done to it can change the settings the next bars use.
    LabelRecord label;
    std::memcpy(&label, w->labels, sizeof label);
    status = MakeElementLabel(index, &rect, hidden ? kElementNoDirection : side, &label);
  }
  if (status) {
    FreeObjectRecord(list, index);
    return status;
  }
  *made = index;
  return kStatusOK;
}

// A hidden text's element word holds the index of the object before it instead of the part.
PWStatus TagLabel(int16_t index, int16_t part, int16_t sub, int16_t point) {
  if (PWStatus s = SetElementInfo(index, part, sub, point)) return s;
  ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, index);
  // Done after SetElementInfo so that this value is the one that remains.
  if (r && r->kind == kKindHiddenChartText) r->elementId = r->prev;
  return kStatusOK;
}

}  // namespace

LRect BarPageRect(const BarWork& w, const double* e, int16_t* valueSide) {
  const AxisRecord& vertical = w.horizontal ? w.categoryAxis : w.valueAxis;
  const AxisRecord& across = w.horizontal ? w.valueAxis : w.categoryAxis;
  LRect r{ValueToCoordinate(e[kBarTop], &vertical), ValueToCoordinate(e[kBarLeft], &across),
          ValueToCoordinate(e[kBarBottom], &vertical), ValueToCoordinate(e[kBarRight], &across)};
  // The side is taken before the rectangle is normalised, since that loses which edge was the
  // value end. An upright bar below its base has top greater than bottom here and so gets the
  // bottom side.
  if (valueSide) {
    if (w.horizontal) *valueSide = r.right >= r.left ? kBarRight : kBarLeft;
    else *valueSide = r.top <= r.bottom ? kBarTop : kBarBottom;
  }
  NormalizeLRect(&r);
  return r;
}

PWStatus MakeBarLabel(BarWork* w, const double* extent, const double* unclipped, bool total) {
  uint8_t record[kLabelRecordSize] = {};
  if (PWStatus s = ReadLabelRecord(*w, w->series, int16_t(w->point), record)) return s;
  int16_t index = -1;
  if (PWStatus s = LabelObject(w, extent, unclipped, total, record, w->series, &index)) return s;
  if (index < 0) return kStatusOK;
  // The user's offset is applied after the placement, so it is relative to where the label would
  // stand by itself.
  if (PWStatus s = OffsetObjectRects(index, GetI32LE(record + kLabelOffsetVAt), GetI32LE(record + kLabelOffsetHAt)))
    return s;
  return TagLabel(index, kBarValueLabel, w->series, int16_t(w->point));
}

PWStatus MakeBarTotalLabel(BarWork* w) {
  const int16_t seriesCount = CurrentChart().seriesCount;
  // Totals use numbers above those of the series, so their records do not collide with the value
  // labels. With 3 series, series 2 of type 68 takes 5; the other types share 4 for the point.
  const int16_t sub = int16_t(w->type == kCumulativeType ? w->series + seriesCount : seriesCount + 1);
  const uint8_t position = w->labels[kPositionAt];
  const int16_t series = w->series;
  // LabelObject reads the position from the shared settings, so it is changed just for this call.
  // There is no early return below, so the old position comes back after a failure too.
  w->labels[kPositionAt] = uint8_t(kPositionOutsideEnd);
  uint8_t record[kLabelRecordSize] = {};
  PWStatus status = ReadLabelRecord(*w, sub, int16_t(w->point), record);
  int16_t index = -1;
  if (status == kStatusOK) status = LabelObject(w, w->totalExtent, w->totalUnclipped, true, record, sub, &index);
  if (status == kStatusOK && index >= 0)
    status = OffsetObjectRects(index, GetI32LE(record + kLabelOffsetVAt), GetI32LE(record + kLabelOffsetHAt));
  if (status == kStatusOK && index >= 0) status = TagLabel(index, kBarValueLabel, sub, int16_t(w->point));
  w->series = series;
  w->labels[kPositionAt] = position;
  return status;
}
