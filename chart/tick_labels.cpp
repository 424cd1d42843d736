/*
 * Creates the text objects that label the axes of the current chart. For each axis, PrepareAxis
 * gathers the records once into an AxisLabels, and MakeLabels walks the tick list, finds a text
 * for each labelled tick and builds an object from it. Value axes format the tick's number, while
 * other axes read category or series names from the data. The steps for one label are ordered: the
 * wrap width comes before the text, and the text before the placement, which needs the finished
 * size. MakeAxisTickLabels covers all four axes, and MakeAxisTickLabelsForScript covers one axis,
 * segment by segment.
 */
#include "chart/tick_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/tick_looper.h"
#include "core/numeric_helpers.h"
#include "data/value_text.h"
#include "draw/page_coords.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int16_t kScheduleChartType = 21;
constexpr int16_t kVectorChartType = 50;
constexpr uint32_t kLabelFlagSegmentLabel = 0x2;

Handle Objects() { return CurrentChart().objectList; }
ObjectRecord* Object(int16_t index) { return ObjectRecordAt(Objects(), index); }

bool IsQCType(int16_t type) { return type >= 56 && type <= 60; }

int16_t CategoriesPerLabel(const AxisRecord& axis) { return GetI16LE(axis.labelWords144 + 2); }

// Everything one axis's labels need, read once.
struct AxisLabels {
  int16_t axisId = 0;
  AxisRecord axis{};
  AxisRecord crossing{};
  int16_t crossingId = 0;
  double cross = 0;
  int16_t formatId = 0;
  TickLabelFormat format{};
  AxisLabelInfo info{};
  LPoint depth{};
};

// Steps shared by both forms: 0, 1 when the axis gets no labels, or a failure.
PWStatus PrepareAxis(int16_t axisId, AxisLabels* out) {
  // For this chart type, axes 2 and 4 get no labels, and flag 0x20 chooses which of 1 and 3 does:
  // axis 1 when it is set, axis 3 when it is clear.
  const int16_t type = CurrentChart().chartType;
  const bool across = CurrentChartFlagsWord() & 0x20;
  if (type == kScheduleChartType &&
      (axisId == 2 || axisId == 4 || (axisId == 3 && across) || (axisId == 1 && !across)))
    return 1;
  out->axisId = axisId;
  const PWStatus s = GetAxisWorkingCopy(axisId, &out->axis);
  if (s > 0) return s;
  if (s == kStatusChartRecordAbsent) return 1;
  if (type != kScheduleChartType && out->axis.inUse == 0) return 1;
  out->cross = GetAxisCrossing(axisId, true, nullptr, nullptr, &out->crossingId, &out->crossing);

  out->formatId = TickLabelFormatId(out->axis.flags);
  const PWStatus f = GetChartRecord(out->formatId, axisId, 0, &out->format, sizeof out->format);
  if (f > 0) return f;
  // A format that was never stored is derived from the data and then written back, so later calls
  // find it in the record.
  if (f == kStatusChartRecordAbsent) {
    const int16_t record1Type = GetI16LE(CurrentChart().record1);
    if (IsQCType(record1Type) && (out->axis.flags & kAxisValue))
      ClearNumberFormat(&out->format);
    else
      GetAxisDataFormat(&out->format, &out->axis, axisId);
    if (PWStatus w = SetChartRecord(out->formatId, axisId, 0, &out->format, sizeof out->format); w > 0)
      return w;
  }
  if (PWStatus i = GetChartRecord(kAxisLabelInfoRecordId, axisId, 0, &out->info, sizeof out->info); i > 0)
    return i;
  if (out->info.flags & kLabelTicksHidden) return 1;
  // Without the depth flag the offset stays at zero, and PlaceTickLabel does not use it.
  if (CurrentChartFlagsWord() & kChartFlagDepth) {
    uint8_t record[8] = {};
    if (PWStatus d = GetChartRecord(kDepthRecordId, 0, 0, record, sizeof record); d > 0) return d;
    out->depth = {GetI32LE(record), GetI32LE(record + 4)};
  }
  return kStatusOK;
}

// Copies the entries out of the looper, so MakeLabels can search ahead in the list and jump to a
// later tick.
PWStatus ReadTicks(int16_t axisId, std::vector<TickListEntry>* ticks) {
  TickListLooper looper;
  if (PWStatus s = StartTickList(&looper, kTickLoopMajor | kTickLoopMinor, axisId, 1, 0, 0))
    return s;
  ticks->resize(size_t(looper.entryCount));
  for (int16_t j = 0; j < looper.entryCount; ++j) TickEntryAt(&looper, &(*ticks)[size_t(j)], j);
  return kStatusOK;
}

// The labels of one axis (segment); scriptForm takes major entries inside the segment only.
PWStatus MakeLabels(AxisLabels& a, int16_t horizontal, bool scriptForm) {
  std::vector<TickListEntry> ticks;
  if (PWStatus s = ReadTicks(a.axisId, &ticks)) return s;
  const AxisRecord& axis = a.axis;
  const bool valueAxis = axis.flags & kAxisValue;
  const bool seriesLabels = !valueAxis && (axis.flags & kAxisSeries);
  const int16_t type = CurrentChart().chartType;

  DataParam param;
  int32_t step = 1, label = 1, limit = 0;
  int16_t direction = 1;
  if (!valueAxis) {
    const bool reversed = axis.flags & kAxisReversed;
    direction = reversed ? -1 : 1;
    // A zero count would label every tick with the same category.
    const int32_t perLabel = std::max<int16_t>(CategoriesPerLabel(axis), 1);
    // Counts categories from one label to the next, with a sign for the direction. Two categories
    // per label with one label skipped between gives 2 * 2 = 4, or -4 on a reversed axis.
    step = perLabel * (int32_t(axis.skipBetween) + 1) * direction;
    if (seriesLabels && type == kVectorChartType) step *= 2;
    // An axis whose names cannot be opened is left without labels, and the chart carries on.
    if (OpenDataParam(&param, seriesLabels ? kRoleGroupNames : int16_t(0x2000), 0) != kStatusOK)
      return kStatusOK;
    if (reversed) {
      // A reversed axis counts down from its start value. With categories on the ticks, tick
      // values run one below the category numbers, so a start value of 4 begins at category 5.
      label = TruncToInt32(axis.startValue);
      if (!seriesLabels && (axis.flags & kAxisCategoriesOnTicks) && !(axis.flags & kAxisCountedFromOne))
        label += 1;
    }
    // Skipped labels are passed over in the direction of travel: on a rising axis, skipFirst = 2
    // makes category 3 the first one shown.
    label += direction * axis.skipFirst;
    limit = seriesLabels ? CurrentChart().seriesCount * (type == kVectorChartType ? 2 : 1)
                         : CurrentChart().pointCount;
  }
  const bool skipping = CategoriesPerLabel(axis) > 1 || axis.skipBetween > 0 || axis.skipFirst > 0;
  int32_t dh = 0, dv = 0;
  GetAxisLineOffset(&axis, &a.crossing, a.cross, &dh, &dv);
  const int16_t last = int16_t(ticks.size()) - 1;
  const int16_t mode = a.info.labelOrientation;

  for (int16_t j = 0; j <= last; ++j) {
    if (PWStatus s = CheckUserAbort()) return s;
    TickLabelFormat format = a.format;
    TickLabelFormat own;
    if (GetChartRecord(a.formatId, a.axisId, int16_t(j + 1), &own, sizeof own) == kStatusOK) format = own;
    // The ordinary form accepts any flagged tick, while the script form insists on a major one.
    if (ticks[size_t(j)].flags == 0 && !scriptForm) continue;
    if (scriptForm && !(ticks[size_t(j)].flags & kTickMajor)) continue;
    if (scriptForm && axis.breakCount > 0 && IsOutsideAxisSegment(ticks[size_t(j)].value, &axis)) continue;

    CellRecord cell;
    if (valueAxis) {
      // A copy, because MakeTickLabelText overwrites the value on a logarithmic axis, and
      // PlaceTickLabel still needs the tick's own value.
      double value = ticks[size_t(j)].value;
      if (PWStatus s = MakeTickLabelText(&cell, TickLabelFormatWord(format), &value, &axis, nullptr,
                                         GetI32LE(format.style + 20), GetI32LE(format.style + 10)))
        return s;
    } else {
      // The step keeps its sign, so once a category falls outside the range no later one can come
      // back into it.
      if (label > limit || label < 1) break;
      // Moves j on to the tick that belongs to this category; the loop then continues from there.
      if (skipping) j = FindTickForCategory(ticks.data(), label, j, step, direction, last, &axis, seriesLabels);
      const PWStatus r = ReadDataParamValue(&param, label, &cell);
      // Advanced before the status is checked, so an unreadable category uses up its turn and the
      // following names stay with their own ticks.
      label += step;
      if (r != kStatusOK) continue;
      // Numbers that are not finite are not converted, so without a text of their own they are
      // dropped by the test below.
      if ((cell.flags & kCellNumber) && !(cell.flags & kCellText) && std::isfinite(cell.v.number.value))
        NumberRecToText(&cell);
      if (!(cell.flags & kCellText) || cell.TextLength() == 0) continue;
    }
    if (!(cell.flags & kCellText) || cell.TextLength() == 0) continue;

    Handle list = Objects();
    const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
    if (index < 0) return kStatusChartNoBlock;
    std::memcpy(Object(index)->attributes, format.style, sizeof format.style);
    SetLabelWrapWidth(index, &axis, a.axisId, mode);
    // Zeroed and one character longer than the longest cell text, which supplies the terminator
    // that memcpy does not copy.
    char16_t text[kCellTextMax + 1] = {};
    std::memcpy(text, cell.v.text, size_t(cell.TextLength()) * sizeof(char16_t));
    if (PWStatus s = SetObjectText(list, text, index, uint16_t(mode))) {
      // The object is already in the list at this point, so a failed text has to take it out
      // again.
      FreeObjectRecord(list, index);
      return s;
    }
    PlaceTickLabel(&ticks[size_t(j)], &axis, &a.crossing, &format, index, a.axisId, horizontal, a.depth,
                   &a.info, a.cross);
    if (ObjectRecord* r = Object(index)) {
      // Taken after placement, when the geometry is at its page position. Normalising the copy
      // leaves the order of the geometry's own edges as it was.
      r->bounds = r->geometry;
      NormalizeLRect(&r->bounds);
    }
    ApplyAxisOffsetToLabel(&axis, index, dh, dv);
    if (PWStatus s = SetElementInfo(index, a.formatId, a.axisId, int16_t(j + 1))) return s;
    // Zero means that no justification was chosen. Axes 1 and 2 then get 1 on the far side and 4
    // on the near side, while axes 3 and 4 keep zero.
    uint8_t alignment = format.style[kLabelJustificationAt];
    if ((a.axisId == 1 || a.axisId == 2) && alignment == 0)
      alignment = LabelsOnFarSide(&axis, &a.info, &a.crossing, a.axisId, a.cross) ? 1 : 4;
    ApplyTickLabelFormat(index, &format, alignment);
    if (scriptForm && mode < 6)
      if (ObjectRecord* r = Object(index)) r->flags |= kLabelFlagSegmentLabel;
  }
  return kStatusOK;
}

}  // namespace

uint16_t TickLabelFormatWord(const TickLabelFormat& format) { return GetU16LE(format.style + 6); }

PWStatus MakeTickLabelText(CellRecord* cell, uint16_t formatWord, double* value, const AxisRecord* axis,
                           const DataParam* param, int32_t currency, int32_t extra) {
  *cell = CellRecord{};
  if (axis->flags & kAxisValue) {
    // The axis holds exponents, so a tick at 3 is labelled 1000. The result is written back to the
    // caller's variable.
    if (axis->flags & kAxisLogarithmic) *value = std::pow(10.0, *value);
    uint16_t word = formatWord;
    // A date axis overrides a format that is not a date format: without the 0x8000 bit, the whole
    // word is replaced.
    if ((axis->flags & kAxisDate) && !(word & 0x8000)) word = 0x8000;
    char16_t text[kValueTextChars + 1] = {};
    if (IsCurrencyFormatKind(word >> 8))
      FormatCurrency(value, text, currency, word & 0xFF);
    else
      FormatValueText(value, text, word, extra);
    int32_t n = 0;
    while (n < kValueTextChars && text[n]) ++n;
    cell->SetText(text, n);
    // Clearing the flags marks an empty text as no label, which MakeLabels tests before it creates
    // an object.
    if (n == 0) cell->flags = 0;
    return kStatusOK;
  }
  if (!param) return paramErr;
  const int32_t count = (axis->flags & kAxisSeries) ? CurrentChart().seriesCount : CurrentChart().pointCount;
  const bool reversed = axis->flags & kAxisReversed;
  int32_t index;
  // On ticks, value 1 of 5 categories is number 2, or 4 when reversed. Between ticks the centres
  // lie at halves, so 1.5 gives the same two answers: trunc(2.0) = 2 and 5 - trunc(1.0) = 4.
  if (axis->flags & kAxisCategoriesOnTicks)
    index = reversed ? count - TruncToInt32(*value) : 1 + TruncToInt32(*value);
  else
    index = reversed ? count - TruncToInt32(*value - 0.5) : TruncToInt32(*value + 0.5);
  if (PWStatus s = ReadDataParamValue(param, index, cell)) return s;
  if (cell->flags & kCellNumber) NumberRecToText(cell);
  if (!(cell->flags & kCellText)) *cell = CellRecord{};
  return kStatusOK;
}

bool ValueLabelsAcross(int16_t horizontal, int16_t axisId) {
  // The chart flag takes precedence over the horizontal argument: axes 3 and 4 then run across,
  // whatever the caller passed.
  if (CurrentChartFlagsWord() & kChartFlagValueLabelsAcross) return axisId > 2;
  return horizontal != 0;
}

int32_t TickLabelGap(int16_t axisId) {
  uint8_t lengths[16] = {};
  if (GetChartRecord(kTickLengthRecordId, axisId, 0, lengths, sizeof lengths) > 0) return 0;
  int32_t gap = 0;
  // The gap is the longer of the two tick lengths, counting a kind when its record is present, it
  // is shown and its flags are not 4. Record -5 uses the first length and -6 the second.
  for (const int16_t record : {int16_t(-5), int16_t(-6)}) {
    GridTick tick;
    if (GetChartRecord(record, axisId, 0, &tick, sizeof tick) != kStatusOK) continue;
    uint32_t flags;
    std::memcpy(&flags, reinterpret_cast<const uint8_t*>(&tick) + offsetof(GridTick, flags), sizeof flags);
    uint16_t shown;
    std::memcpy(&shown, reinterpret_cast<const uint8_t*>(&tick) + offsetof(GridTick, shown), sizeof shown);
    if (shown == 0 || flags == 4) continue;
    gap = std::max(gap, GetI32LE(lengths + (record == -5 ? 0 : 4)));
  }
  return gap;
}

PWStatus PlaceTickLabel(const TickListEntry* entry, const AxisRecord* axis, const AxisRecord* crossing,
                        const TickLabelFormat* format, int16_t index, int16_t axisId, int16_t horizontal,
                        LPoint depth, const AxisLabelInfo* info, double crossValue) {
  ObjectRecord* r = Object(index);
  if (!r) return kStatusNotFound;
  const int32_t height = r->geometry.bottom - r->geometry.top;
  const int32_t width = r->geometry.right - r->geometry.left;
  const LRect frame = CurrentChart().entry.frame;
  const int32_t gap = TickLabelGap(axisId);
  const bool far = LabelsOnFarSide(axis, info, crossing, axisId, crossValue);
  const bool valueAxis = axis->flags & kAxisValue;
  double value = entry->value;
  bool across;
  if (valueAxis) {
    across = ValueLabelsAcross(horizontal, axisId);
  } else {
    const bool reversed = axis->flags & kAxisReversed;
    // Moves from the tick to the middle of the category. Both shifts can apply: a value of 1
    // becomes 2 with the two of them, or 0 on a reversed axis.
    if (!(axis->flags & kAxisCategoriesOnTicks)) value += reversed ? -0.5 : 0.5;
    if (axis->flags & kAxisCategoryHalfShift) value += reversed ? -0.5 : 0.5;
    const bool series = axis->flags & kAxisSeries;
    across = series ? horizontal != 0 : horizontal == 0;
  }
  const int64_t p = ValueToCoordinate(value, axis);
  // The sums are done in 64 bits and saturated afterwards, so a coordinate far off the page ends
  // at the limit and does not wrap round.
  int64_t top, left;
  if (across) {
    // Centres the label on its tick: at p = 200, a width of 40 gives left = 180. The other
    // direction is set outside the frame, beyond the ticks and the fixed gap.
    left = p - width / 2;
    top = far ? int64_t(frame.top) - gap - kTickLabelGap - height : int64_t(frame.bottom) + kTickLabelGap + gap;
  } else {
    top = p - height / 2;
    left = far ? int64_t(frame.right) + kTickLabelGap + gap : int64_t(frame.left) - gap - kTickLabelGap - width;
  }
  LPoint at{SaturateToInt32(top), SaturateToInt32(left)};
  if (CurrentChartFlagsWord() & kChartFlagDepth)
    GetLabelDepthOffset(&at, axis, axisId, crossing, depth, info, crossValue);
  OffsetObjectRects(index, at.v - r->geometry.top, at.h - r->geometry.left);
  // The user's own shift is added last, on top of the computed position.
  return OffsetObjectRects(index, format->userOffset.v, format->userOffset.h);
}

PWStatus ApplyTickLabelFormat(int16_t index, const TickLabelFormat* format, uint8_t alignment) {
  return ApplyChartTextStyle(index, format->style, alignment);
}

void ClearNumberFormat(TickLabelFormat* format) {
  format->style[6] = 0;
  format->style[7] = 0;
}

void GetAxisDataFormat(TickLabelFormat* format, const AxisRecord* axis, int16_t axisId) {
  const bool date = axis->flags & kAxisDate;
  // Clears the format word and the value at offset 10, then marks dates, so the early returns
  // below still leave a usable format.
  std::memset(format->style + 6, 0, 8);
  format->style[7] = date ? 0x80 : 0;
  DataParam param;
  if (OpenDataParam(&param, AxisDataRole(axisId), GetFirstSeries()) != kStatusOK) return;
  CellRecord cell;
  if (ReadDataParamValue(&param, 1, &cell) != kStatusOK || !(cell.flags & kCellNumber)) return;
  // The first value of the first series decides for the whole axis; a cell without a format gives
  // 0.
  const uint16_t word = (cell.flags & kCellHasFormat) ? cell.v.number.format : 0;
  PutU16LE(format->style + 6, word);
  if (date && !(format->style[7] & 0x80)) {
    format->style[7] = 0x80;
    format->style[6] = 0;
  }
}

int16_t FindTickForCategory(const TickListEntry* entries, int32_t category, int16_t entry, int32_t step,
                            int16_t, int16_t lastEntry, const AxisRecord* axis, bool) {
  // The tick before a category's centre: one below the category on a rising axis.
  double wanted = step >= 1 ? category - 1 : category;
  // Reversed axes start from the category itself: category 3 with step -1 looks for 3, or for 2
  // when categories sit on ticks.
  if (step < 1 && (axis->flags & kAxisCategoriesOnTicks)) wanted += step;
  if (axis->flags & kAxisCountedFromOne) wanted += std::abs(step);
  int16_t j = entry;
  // Searches forward from the current entry, so labels never go back to an earlier tick. When
  // nothing matches, the last entry is the answer, which is why it is not compared.
  for (; j < lastEntry; ++j)
    if (NearlyEqual(entries[j].value, wanted)) return j;
  return lastEntry;
}

void ApplyAxisOffsetToLabel(const AxisRecord* axis, int16_t index, int32_t dh, int32_t dv) {
  if (axis->offsetDistance == 0) return;
  OffsetObjectRects(index, dv, dh);
}

void SetLabelWrapWidth(int16_t index, const AxisRecord* axis, int16_t axisId, int16_t mode) {
  const bool vertical = axisId == 1 || axisId == 2;
  // Labels at a free angle, or in the two modes named for their axis, keep the width of their
  // text. The others are limited to the space between labels.
  const bool free = mode > kFreeAngleBase || mode == 5;
  const bool keeps = free || (vertical ? (mode == 1 || mode == 3) : (mode == 2 || mode == 4));
  if (keeps) return;
  const double interval = (double(axis->skipBetween) + 1) * axis->majorStep;
  // With scale 20, one label skipped and a major step of 2, the width is 20 * 4 = 80. The absolute
  // value covers axes whose scale is negative.
  const int32_t width = std::abs(TruncToInt32(axis->scale * interval));
  if (ObjectRecord* r = Object(index)) r->geometry.right = r->geometry.left + width;
}

PWStatus MakeAxisTickLabels(int16_t horizontal) {
  for (int16_t axisId = 1; axisId <= 4; ++axisId) {
    // Built anew for each axis, so nothing read for one axis carries over to the next.
    AxisLabels a;
    const PWStatus s = PrepareAxis(axisId, &a);
    if (s == 1) continue;
    if (s) return s;
    if (PWStatus m = MakeLabels(a, horizontal, false)) return m;
  }
  return kStatusOK;
}

PWStatus MakeAxisTickLabelsForScript(int16_t horizontal, int16_t axisId) {
  if (axisId < 1 || axisId > 4) return kStatusOK;
  AxisLabels a;
  const PWStatus s = PrepareAxis(axisId, &a);
  if (s == 1) return kStatusOK;
  if (s) return s;
  // An axis with n breaks has n + 1 segments, so the loop includes its upper bound; an unbroken
  // axis gets a single pass.
  const int16_t segments = std::max<int16_t>(a.axis.breakCount, 0);
  for (int16_t i = 0; i <= segments; ++i) {
    // Works on the copy in a.axis, which MakeLabels then reads to leave out ticks beyond this
    // segment.
    if (PWStatus n = SelectAxisSegment(&a.axis, i); n > 0) return n;
    if (PWStatus m = MakeLabels(a, horizontal, true)) return m;
  }
  return kStatusOK;
}
