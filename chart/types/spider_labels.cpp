/*
 * Writes the texts around a spider chart and draws the arcs, ticks and arrows that bracket its
 * category groups. MakeSpiderLabels sends one shared label state through the kinds in a fixed
 * order. The category labels collect the groups that the group labels and decorations then use,
 * and the farthest label of one kind sets how far out the next kind's ring lies. Rings are worked
 * out in a square about the centre and carried to the plot's proportions. The offsets stored with
 * the labels are applied at the very end, so they do not influence the rings. The category names
 * can also be had as a plain list, split by the same separator rule.
 */
#include "chart/types/spider_labels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/data_label_text.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/gathered_data.h"
#include "chart/label_placement.h"
#include "chart/part_overrides.h"
#include "chart/threed/threed_labels.h"
#include "chart/types/spider_chart.h"
#include "core/bridges.h"
#include "core/cell_record.h"
#include "core/numeric_helpers.h"
#include "core/utilities.h"
#include "data/value_text.h"
#include "draw/page_coords.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/line_shapes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 57.29577951308232;
// Indexed by kind, which is also the order of the passes. Categories must come before the group
// kinds, since they fill the group list those read.
constexpr int16_t kKindRecordIds[kSpiderLabelKinds] = {
    kSpiderMaximumLabelId, kSpiderCategoryLabelId, kSpiderGroupLabelId, kSpiderGroupArcId,
    kSpiderGroupTickId,    kSpiderGroupArrowId,    kSpiderValueLabelId};
constexpr int32_t kPositionAt = 32;
constexpr int32_t kOldOrientationAt = 34;
constexpr int32_t kFormatWordAt = 6;
constexpr int32_t kFormatExtraAt = 10;
constexpr int32_t kArrowLengthAt = 18;
constexpr int32_t kCurrencyAt = 20;
constexpr int32_t kOffsetHAt = 44, kOffsetVAt = 48;
constexpr int32_t kLabelFlagsAt = 52;
constexpr int32_t kPlacementModeAt = 58;
constexpr int8_t kNoLabel = 1;
// Both bits together say that an element has a number format of its own; NumberFormatStep takes
// one bit alone as not enough.
constexpr uint32_t kOverrideNumberFormat = 0x40100000u;
constexpr uint32_t kAlongRadiusFlags = 0x460;
constexpr uint32_t kGroupArcFlags = 0x1800;
constexpr int16_t kSeriesValuesRole = 0x1000;

bool IsDecoration(int16_t kind) { return kind >= 3 && kind <= 5; }
bool IsTextKind(int16_t kind) { return !IsDecoration(kind); }

Handle Objects() { return CurrentChart().objectList; }

int32_t Half(int32_t a, int32_t b) { return SaturateToInt32((int64_t(b) - a) / 2); }

LPoint Middle(const LRect& r) { return {SaturateToInt32((int64_t(r.top) + r.bottom) / 2), SaturateToInt32((int64_t(r.left) + r.right) / 2)}; }

// Works in whole units of 256 and caps the sum, so that it fits 32 bits. A point 2560 to the right
// of the centre gives 10 squared, 100.
int32_t SquaredPoints(LPoint p, LPoint c) {
  const int64_t dv = (int64_t(p.v) - c.v) / 256, dh = (int64_t(p.h) - c.h) / 256;
  return int32_t(std::min<int64_t>(dv * dv + dh * dh, INT32_MAX));
}

size_t Length(const char16_t* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// The category cell's text: false for no cell, an empty cell or an empty text.
bool CategoryText(const DataParam& categories, int32_t point, char16_t* out) {
  // The result is an empty string until a text is found, so callers may use it after a false
  // return. The buffer needs 257 characters: the text is cut at 256 and a zero follows.
  out[0] = 0;
  CellRecord cell;
  if (ReadDataParamValue(&categories, point, &cell) != kStatusOK) return false;
  // A cell that holds a number without text is turned into text first, so numeric categories get
  // labels too.
  if ((cell.flags & kCellNumber) && !(cell.flags & kCellText)) NumberRecToText(&cell);
  if (!(cell.flags & kCellText)) return false;
  const int32_t n = std::min(cell.TextLength(), int32_t(256));
  std::copy(cell.v.text, cell.v.text + n, out);
  out[n] = 0;
  return n > 0;
}

// The first separator ends the group's name and the last one starts the category's. In
// "North:East:Oslo" they are at 5 and 10, giving "North" and "Oslo". An empty separator would
// match at 0, so it is reported as not found.
int32_t FirstSeparatorAt(const char16_t* text, const char16_t* separator) {
  const std::u16string t(text), s(separator);
  if (s.empty()) return -1;
  const size_t at = t.find(s);
  return at == std::u16string::npos ? -1 : int32_t(at);
}

// The common record as read: an orientation of the old form moves to the new field.
PWStatus ReadCommon(SpiderLabelState* lab, int32_t size) {
  std::memset(lab->common, 0, sizeof lab->common);
  if (PWStatus s = GetChartRecord(lab->recordId, 0, 0, lab->common, size); s > 0) return s;
  // Decoration records are read at their own size and have no placement mode, so the conversion
  // applies to label records alone. It changes the copy in the state and stores nothing.
  if (size >= kSpiderLabelRecordSize) {
    const uint32_t flags = GetU32LE(lab->common + kLabelFlagsAt);
    if (!(flags & 0x1)) {
      PutU32LE(lab->common + kLabelFlagsAt, flags | 0x1);
      PutU16LE(lab->common + kPlacementModeAt, lab->common[kOldOrientationAt]);
    }
  }
  return kStatusOK;
}

// Kind 0's text: the axis maximum in the element's number format.
void MaximumText(const AxisRecord& axis, const uint8_t* element, char16_t* out) {
  double value = axis.endValue;
  // A logarithmic axis keeps its end as an exponent: 3 is shown as 1000.
  if (axis.flags & kAxisLogarithmic) value = std::pow(10.0, value);
  uint16_t word = GetU16LE(element + kFormatWordAt);
  // A date axis forces the general date format unless the element already has a date format, which
  // is then respected.
  if ((axis.flags & kAxisDate) && !(word & 0x8000)) word = 0x8000;
  std::array<char16_t, 2 * kValueTextChars + 2> text{};
  if (IsCurrencyFormatKind(word >> 8))
    FormatCurrency(&value, text.data(), GetI32LE(element + kCurrencyAt), word & 0xFF);
  else
    FormatValueText(&value, text.data(), word, GetI32LE(element + kFormatExtraAt));
  // The text is cut at 256 characters, and the copy below takes 257 so that the closing zero goes
  // along.
  text[256] = 0;
  std::copy(text.begin(), text.begin() + 257, out);
}

// The element's number format from its value cell, kept in the part override store.
PWStatus NumberFormatStep(SpiderBuildState* st, SpiderLabelState* lab) {
  const int16_t id = int16_t(-lab->recordId), s = lab->sub, n = lab->point;
  uint32_t mask = 0;
  // An element that already has its own format is left alone; otherwise a new run would replace a
  // chosen format with that of the cell.
  if (GetPartOverrideMask(&mask, id, s, n) && (mask & kOverrideNumberFormat) == kOverrideNumberFormat) return kStatusOK;
  DataParam values;
  CellRecord cell;
  if (OpenDataParam(&values, kSeriesValuesRole, s) != kStatusOK) return kStatusOK;
  const PWStatus read = ReadDataParamValue(&values, n, &cell);
  if (read > 0) return read;
  // Without a number in the cell there is no format to take over, and the label simply keeps the
  // one it has.
  if (read != kStatusOK || !(cell.flags & kCellNumber)) return kStatusOK;
  uint8_t series[kSpiderLabelRecordSize] = {};
  const PWStatus level = GetChartRecord(id, s, 0, series, sizeof series);
  if (level > 0) return level;
  // A record for the whole series is stored before the element's override when there is none.
  // LabelKind read its presence before the loop over the points, so storing it here does not end
  // the step for the points that follow.
  if (level == kStatusChartRecordAbsent)
    if (PWStatus w = SetChartRecord(id, s, 0, series, sizeof series); w > 0) return w;
  uint8_t element[kSpiderLabelRecordSize] = {};
  if (PWStatus r = GetChartRecord(id, s, n, element, sizeof element); r > 0) return r;
  // The format comes from the value's cell and replaces just the format word; the rest of the
  // element is passed on as read, and the mask limits the override to the number format.
  uint16_t word = cell.v.number.format;
  if ((st->axisRecord.flags & kAxisDate) && !(word & 0x8000)) word = 0x8000;
  PutU16LE(element + kFormatWordAt, word);
  ChartRecordRequest request{id, s, n, element, kSpiderLabelRecordSize, 0, 1, 0};
  const PWStatus put = SetPartStyleOverride(&request, kOverrideNumberFormat, 1);
  return put > 0 ? put : kStatusOK;
}

// The side of the centre the anchor lies on.
uint8_t PlacementSide(const SpiderLabelState& lab, LPoint anchor, LPoint c) {
  // Compares the vertical and horizontal distance, each weighted by the half extent in its own
  // direction. With halves of 200 across and 100 down, an anchor 60 up and 40 right gives -6000
  // and 8000, so the side is right. An anchor at the centre counts as top.
  const int32_t a = ((anchor.v - c.v) >> 8) * (lab.halfHeight >> 8);
  const int32_t b = ((anchor.h - c.h) >> 8) * (lab.halfWidth >> 8);
  constexpr uint8_t left = 0, top = 1, right = 2, bottom = 3;
  if (a <= 0 && b <= 0) return -a >= -b ? top : left;
  if (a <= 0) return -a < b ? right : top;
  if (b <= 0) return a < -b ? left : bottom;
  return a < b ? right : bottom;
}

// Moves a point away from the centre along its own ray. At a distance of 100 units with a gap of
// 768, which is 3 units, the factor is 1.03. A point within one unit of the centre has no usable
// direction, and the centre is returned.
LPoint PushOutward(LPoint p, LPoint c, int32_t gap) {
  const int32_t dv = (p.v - c.v) / 256, dh = (p.h - c.h) / 256;
  const int32_t d = IntSqrt(int32_t(std::min<int64_t>(int64_t(dv) * dv + int64_t(dh) * dh, INT32_MAX)));
  if (d == 0) return c;
  const double k = (d + gap / 256.0) / d;
  return {SaturateToInt32(int64_t(c.v) + TruncToInt32((double(p.v) - c.v) * k)),
          SaturateToInt32(int64_t(c.h) + TruncToInt32((double(p.h) - c.h) * k))};
}

// The placement code of a side for the radial shift: left 1, top 3, right 2, bottom 4.
int16_t SideCode(uint8_t side) {
  switch (side) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 2;
    default: return 4;
  }
}

int16_t ElementKindOfSide(uint8_t side) {
  switch (side) {
    case 0: return kElementEndLeft;
    case 1: return kElementEndTop;
    case 2: return kElementEndRight;
    default: return kElementEndBottom;
  }
}

// Carries a point from one rectangle to another, proportionally.
LPoint Carry(LPoint p, const LRect& from, const LRect& to) {
  // MapLPt changes the point in place; it works on the parameter's copy, so the caller's point is
  // kept.
  MapLPt(&p, &from, &to);
  return p;
}

PWStatus TextOfLabel(SpiderBuildState* st, SpiderLabelState* lab) {
  // Where a text cannot be had, the string stays empty and the status is still kStatusOK, so one
  // missing cell does not stop the remaining labels.
  lab->text[0] = 0;
  const int16_t n = lab->point;
  switch (lab->kind) {
    case 0:
      MaximumText(st->axisRecord, lab->element, lab->text);
      return kStatusOK;
    case 1: {
      char16_t cell[257] = {};
      if (!CategoryText(lab->categories, n, cell)) return kStatusOK;
      const int32_t at = LastSeparatorAt(cell, lab->separator);
      const char16_t* name = at < 0 ? cell : cell + at + Length(lab->separator);
      std::copy(name, name + Length(name) + 1, lab->text);
      // A category whose text has a separator opens a group. Those after it without a separator
      // belong to the same group until another one opens. The label index is -1 until the group's
      // text object is made.
      if (at >= 0) {
        CategoryGroupEntry entry{};
        entry.nameLength = int16_t(at);
        entry.first = n;
        entry.label = -1;
        lab->groups.push_back(entry);
      }
      return kStatusOK;
    }
    case 2: {
      char16_t cell[257] = {};
      if (!CategoryText(lab->categories, lab->groups[size_t(lab->group)].first, cell)) return kStatusOK;
      const int32_t at = FirstSeparatorAt(cell, lab->separator);
      if (at >= 0) cell[at] = 0;
      std::copy(cell, cell + Length(cell) + 1, lab->text);
      return kStatusOK;
    }
    default: {
      PlotParam param;
      if (OpenDataParamForAxis(&param, kSeriesValuesRole, lab->sub, &st->axisRecord) != kStatusOK) return kStatusOK;
      CellRecord cell;
      if (GetPlotValue(&param, n, &cell) != kStatusOK) return kStatusOK;
      // The value is kept for MakeTextLabel, which places the label at the value's own point on
      // the axis.
      lab->value = param.plot;
      return ComposeDataLabel(param.plot, 0, lab->text, lab->element, lab->element, n, lab->sub, 0, 0);
    }
  }
}

// The group's middle angle and last category (0-based).
double GroupAngle(const SpiderBuildState& st, const SpiderLabelState& lab, size_t g) {
  const int32_t first = lab.groups[g].first;
  // Categories count from 1 in the list but from 0 in the angle, so the last member before the
  // next group is its first less 2. With 8 categories and groups at 1 and 5, the first group
  // covers 0 to 3 and its middle is at 67.5 degrees.
  const int32_t last = g + 1 < lab.groups.size() ? lab.groups[g + 1].first - 2 : st.axes - 1;
  double angle = kPi * ((first - 1) + last) / st.axes;
  if (st.flags & kSpiderCounterClockwise) angle = -angle;
  return angle;
}

PWStatus PlaceTextLabel(SpiderBuildState* st, SpiderLabelState* lab, int16_t index) {
  Handle list = Objects();
  const LPoint c = st->frame.centre;
  const int32_t gap = GetI32LE(st->record + kSpiderLabelGapAt);
  const int16_t mode = GetI16LE(lab->common + kPlacementModeAt);
  // A value label has an anchor without extent, so it is handed over as an empty rectangle at that
  // point, centred, together with the side on which it ends.
  if (lab->kind == 6) {
    LRect rect{lab->anchor.v, lab->anchor.h, lab->anchor.v, lab->anchor.h};
    LabelRecord label{};
    std::memcpy(&label, lab->common, sizeof label);
    label.position = kLabelCentred;
    return MakeElementLabel(index, &rect, ElementKindOfSide(lab->side), &label);
  }
  if (mode == 5) {
    const LPoint anchor = PushOutward(lab->anchor, c, gap);
    const int32_t dv = (anchor.v - c.v) >> 8, dh = (anchor.h - c.h) >> 8;
    // A second point a 256th of the way back to the centre; the two together give the line along
    // which the text runs.
    const LPoint second{anchor.v - dv, anchor.h - dh};
    const int32_t length = IntSqrt(int32_t(std::min<int64_t>(int64_t(dv) * dv + int64_t(dh) * dh, INT32_MAX)));
    int32_t turn = 0;
    // Group labels are turned across the radius so that they follow the ring. The quarter turn
    // depends on the quadrant: above and to the right it is 90, below and to the right 270, so the
    // two halves read in opposite directions.
    if (lab->kind == 2) {
      if (dh == 0) turn = 90;
      else if (dv != 0) turn = (int64_t(dh) * dv <= 0) ? 90 : 270;
      else turn = dh < 0 ? 270 : 90;
    }
    if (PWStatus s = PlaceLabelAlongLine(index, second, anchor, length, turn)) return s;
    ObjectRecord* r = ObjectRecordAt(list, index);
    r->flags = (r->flags | kAlongRadiusFlags) & ~0x2u;
    return kStatusOK;
  }
  LPoint ratio{}, shift{};
  // The shift is found from the anchor before the gap is added, since the gap moves it along the
  // same ray and the side has been settled already.
  RadialLabelShift(lab->anchor, c, SideCode(lab->side), &ratio, &shift);
  const LPoint anchor = PushOutward(lab->anchor, c, gap);
  // Modes 2 to 4 go through as they are, and others apart from 1 and 5 are treated as 0. Mode 1 is
  // placed below by moving the text as a whole.
  if (mode != 1) return PlaceTurnedText(index, mode >= 2 && mode <= 4 ? mode : 0, shift, ratio, anchor);
  const ObjectRecord* r = ObjectRecordAt(list, index);
  // The distance from the text's present corner to its target. With a width of 6000, a ratio of
  // -50 and no shift, the left edge lands 3000 before the anchor, which centres the text on it.
  const int32_t dh =
      SaturateToInt32(int64_t(lab->width) * ratio.h / 100 + shift.h + anchor.h - r->geometry.left);
  const int32_t dv = SaturateToInt32(int64_t(lab->height) * ratio.v / 100 + shift.v + anchor.v - r->geometry.top);
  if (PWStatus s = OffsetObjectRects(index, dv, dh)) return s;
  ResetObjectBounds(list, index);
  return kStatusOK;
}

PWStatus MakeTextLabel(SpiderBuildState* st, SpiderLabelState* lab) {
  // The text is composed before the object exists, so an error here leaves no object behind. For
  // categories this call also registers the group.
  if (PWStatus s = TextOfLabel(st, lab)) return s;
  Handle list = Objects();
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
  if (index < 0) return kStatusChartNoBlock;
  lab->object = index;
  std::memcpy(ObjectRecordAt(list, index)->attributes, lab->element, 32);
  if (PWStatus s = ApplyChartTextStyle(index, lab->element, lab->element[kLabelJustificationAt])) return s;
  // If the text cannot be set, the object just made is removed again rather than left in the list
  // without its text.
  if (PWStatus s = SetObjectText(list, lab->text, index, 0)) {
    FreeObjectRecord(list, index);
    return s;
  }
  // GroupGeometry later uses this index to move the label onto the finished ring.
  if (lab->kind == 2) lab->groups[size_t(lab->group)].label = index;
  {
    const ObjectRecord* r = ObjectRecordAt(list, index);
    // The size is taken once style and text are in place, since both decide how large the text is.
    lab->width = r->geometry.right - r->geometry.left;
    lab->height = r->geometry.bottom - r->geometry.top;
  }
  const int16_t n = lab->point;
  switch (lab->kind) {
    case 0:
      lab->angle = SpiderAxisAngle(*st, n);
      lab->anchor = SpiderPoint(*st, st->axisRecord.endValue, lab->angle);
      break;
    case 1:
    case 2: {
      lab->angle = lab->kind == 1 ? SpiderAxisAngle(*st, n) : GroupAngle(*st, *lab, size_t(lab->group));
      // The axis end is carried to the square, enlarged with the ring and carried back. With a
      // half square of 25600 and a ring grown by 5120, the anchor lies at 1.2 times the axis
      // length, so a half width of 51200 puts it 61440 from the centre.
      LPoint p = SpiderPoint(*st, st->axisRecord.endValue, lab->angle);
      p = Carry(p, st->plot, lab->square);
      p = Carry(p, lab->square, lab->ring);
      lab->anchor = Carry(p, lab->square, st->plot);
      break;
    }
    default:
      lab->angle = SpiderAxisAngle(*st, n);
      lab->anchor = SpiderPoint(*st, lab->value, lab->angle);
      break;
  }
  lab->side = PlacementSide(*lab, lab->anchor, st->frame.centre);
  if (PWStatus s = PlaceTextLabel(st, lab, index)) return s;
  if (PWStatus s = SetElementInfo(index, int16_t(-lab->recordId), lab->sub, n)) return s;
  if (lab->kind <= 2) {
    // The space a label takes is measured in the square, where the ring is a circle, and after
    // placement, since the bounds must be the final ones. Maximum and category labels count by
    // their farthest corner, so the next ring clears them; group labels count by their middle, so
    // the ring runs through the text.
    const LRect b = ObjectRecordAt(list, index)->bounds;
    const LPoint c = Middle(lab->square);
    const LPoint tl = Carry({b.top, b.left}, st->plot, lab->square);
    const LPoint br = Carry({b.bottom, b.right}, st->plot, lab->square);
    int32_t d = 0;
    if (lab->kind == 2) {
      d = SquaredPoints(Middle({tl.v, tl.h, br.v, br.h}), c);
    } else {
      for (const LPoint q : {tl, br, LPoint{tl.v, br.h}, LPoint{br.v, tl.h}}) d = std::max(d, SquaredPoints(q, c));
    }
    lab->largest = std::max(lab->largest, d);
  }
  return kStatusOK;
}

// The group's start angle, ring points and the group labels moved onto the ring.
void GroupGeometry(SpiderBuildState* st, SpiderLabelState* lab) {
  // The ring's corners are carried to the plot's proportions, which gives the half axes of the
  // ellipse that the arcs, ticks and arrows share.
  const LPoint tl = Carry({lab->ring.top, lab->ring.left}, lab->square, st->plot);
  const LPoint br = Carry({lab->ring.bottom, lab->ring.right}, lab->square, st->plot);
  lab->ringH = Half(tl.h, br.h);
  lab->ringV = Half(tl.v, br.v);
  const LPoint c = st->frame.centre;
  const bool ccw = st->flags & kSpiderCounterClockwise;
  for (size_t g = 0; g < lab->groups.size(); ++g) {
    CategoryGroupEntry& e = lab->groups[g];
    const int32_t last = g + 1 < lab->groups.size() ? lab->groups[g + 1].first - 2 : st->axes - 1;
    // The group reaches half a step beyond its outer categories. With 8 categories and members 0
    // to 3, it spans -22.5 to 157.5 degrees and meets its neighbour without a gap.
    const double start = e.first - 1 - 0.5, end = last + 0.5;
    double a0 = kTwoPi * start / st->axes, a1 = kTwoPi * end / st->axes;
    // The direction is reversed before the start angle is added, so the start angle itself turns
    // the same way in both directions.
    if (ccw) a0 = -a0, a1 = -a1;
    a0 += st->startRadians;
    a1 += st->startRadians;
    // Arc angles are kept in 256ths of a degree, so 90 degrees becomes 23040.
    e.startAngle = TruncToInt32(256 * kDegreesPerRadian * a0);
    e.endAngle = TruncToInt32(256 * kDegreesPerRadian * a1);
    e.sine = SinClean(a0);
    e.cosine = CosClean(a0);
    // Angle 0 points straight up and vertical coordinates grow downwards, hence the minus for the
    // cosine; the sine moves the point to the right.
    e.startV = TruncToInt32(c.v - e.cosine * lab->ringV);
    e.startH = TruncToInt32(c.h + e.sine * lab->ringH);
  }
  const LPoint sc = Middle(lab->square);
  const double radius = (double(lab->ring.right) - lab->ring.left) / 2;
  for (const CategoryGroupEntry& e : lab->groups) {
    const ObjectRecord* r = ObjectRecordAt(Objects(), e.label);
    // A group whose label was not made has no object to move.
    if (e.label < 0 || !r) continue;
    const LPoint middle = Middle(r->bounds);
    const LPoint m = Carry(middle, st->plot, lab->square);
    const double dv = double(m.v) - sc.v, dh = double(m.h) - sc.h, d = std::sqrt(dv * dv + dh * dh);
    if (d == 0) continue;
    // The label's middle keeps its direction from the centre and has its distance set to the
    // ring's radius. This is done in the square because one radius holds there for every
    // direction.
    const LPoint onRing{TruncToInt32(sc.v + dv * radius / d), TruncToInt32(sc.h + dh * radius / d)};
    const LPoint back = Carry(onRing, lab->square, st->plot);
    (void)OffsetObjectRects(e.label, SaturateToInt32(int64_t(back.v) - middle.v), SaturateToInt32(int64_t(back.h) - middle.h));
  }
}

PWStatus NewDecoration(uint16_t kind, int16_t* index) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  *index = SetObjectKindAndProc(nullptr, Objects(), kind, ObjectProcId(proc));
  return *index < 0 ? kStatusChartNoBlock : kStatusOK;
}

// Keyed, then moved behind the group labels.
PWStatus FinishDecoration(SpiderLabelState* lab, int16_t index) {
  // The key takes the category as its part, so both arrows of a group carry the same key.
  if (PWStatus s = SetElementInfo(index, int16_t(-lab->recordId), 1, lab->point)) return s;
  Handle list = Objects();
  UnlinkObject(list, index);
  // The anchor object was noted before the group labels were made, so inserting after it puts the
  // decoration ahead of them in the list, and so behind them on the page. LabelKind must have
  // passed kind 2 by then.
  InsertObjectAfter(list, index, lab->lastBeforeGroups);
  return kStatusOK;
}

PWStatus MakeArrow(SpiderLabelState* lab, const CategoryGroupEntry& at, bool ownStart) {
  // The direction of the ellipse at the group's start, horizontal in the first value and vertical
  // in the second. At the top of the ring the sine is 0 and it points to the right.
  const int32_t e = TruncToInt32((lab->ringH >> 8) * at.cosine), f = TruncToInt32((lab->ringV >> 8) * at.sine);
  const int32_t h = IntSqrt(int32_t(std::min<int64_t>(int64_t(e) * e + int64_t(f) * f, INT32_MAX)));
  const int32_t l = GetI16LE(lab->element + kArrowLengthAt);
  const int32_t sign = ownStart ? -1 : 1;
  // The tail lies the arrow's length from the ring point along that direction. With a length of 8
  // at the top of the ring this is 2048 to the left for the group's own start and to the right for
  // the next one. A zero direction gives no length.
  const int32_t sv = h ? TruncToInt32(double(f) * l / h) * 256 : 0, sh = h ? TruncToInt32(double(e) * l / h) * 256 : 0;
  int16_t index = -1;
  if (PWStatus s = NewDecoration(kKindArrow, &index)) return s;
  Handle list = Objects();
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, lab->element, sizeof r->attributes);
  r->flags |= kObjArrowAtEnd;
  r->geometry = {SaturateToInt32(int64_t(at.startV) + sign * int64_t(sv)), SaturateToInt32(int64_t(at.startH) + sign * int64_t(sh)),
                 at.startV, at.startH};
  UpdateLineBounds(list, index);
  return FinishDecoration(lab, index);
}

PWStatus MakeDecoration(SpiderBuildState* st, SpiderLabelState* lab) {
  // A copy of the group, as the drawing needs just the angles and ring point that GroupGeometry
  // has worked out before.
  const CategoryGroupEntry g = lab->groups[size_t(lab->group)];
  const LPoint c = st->frame.centre;
  Handle list = Objects();
  int16_t index = -1;
  switch (lab->kind) {
    case 3: {
      if (PWStatus s = NewDecoration(kKindArc, &index)) return s;
      ObjectRecord* r = ObjectRecordAt(list, index);
      std::memcpy(r->attributes, lab->element, sizeof r->attributes);
      r->attributes[0] = 1;
      SetArcGeometry(r, c, lab->ringH, lab->ringV, g.startAngle, g.endAngle);
      // The flags are replaced here, not added to, so whatever the new object started with is
      // dropped.
      r->flags = kGroupArcFlags;
      ComputeArcBounds(nullptr, list, index);
      return FinishDecoration(lab, index);
    }
    case 4: {
      const int32_t dv = (g.startV - c.v) >> 8, dh = (g.startH - c.h) >> 8;
      const int32_t l = IntSqrt(int32_t(std::min<int64_t>(int64_t(dv) * dv + int64_t(dh) * dh, INT32_MAX)));
      const int32_t half = GetI32LE(st->record + kSpiderGroupTickAt) >> 8;
      // Half the tick in the direction of the radius. With the ring point 100 units above the
      // centre and a half length of 5, the line reaches 1280 outside and 1280 inside the ring.
      const int32_t ov = l ? (dv * half / l) * 256 : 0, oh = l ? (dh * half / l) * 256 : 0;
      if (PWStatus s = NewDecoration(kKindLine, &index)) return s;
      ObjectRecord* r = ObjectRecordAt(list, index);
      std::memcpy(r->attributes, lab->element, sizeof r->attributes);
      r->geometry = {g.startV + ov, g.startH + oh, g.startV - ov, g.startH - oh};
      UpdateLineBounds(list, index);
      return FinishDecoration(lab, index);
    }
    default: {
      if (PWStatus s = MakeArrow(lab, g, true)) return s;
      // The end of a group is the start of the one after it, and the last group wraps round to the
      // first. With a single group both arrows meet at the same point from opposite sides.
      const size_t next = size_t(lab->group) + 1 < lab->groups.size() ? size_t(lab->group) + 1 : 0;
      return MakeArrow(lab, lab->groups[next], false);
    }
  }
}

PWStatus LabelKind(SpiderBuildState* st, SpiderLabelState* lab, int16_t kind) {
  lab->kind = kind;
  lab->recordId = kKindRecordIds[kind];
  const int32_t size = IsDecoration(kind) ? kSpiderDecorationRecordSize : kSpiderLabelRecordSize;
  lab->firstSub = 1;
  lab->lastSub = kind == 6 ? st->seriesCount : int16_t(1);
  lab->firstPoint = 1;
  lab->lastPoint = st->axes;
  // The extent reached by the kind before is set aside before the new measurement begins; the
  // first kind has none before it.
  lab->previousLargest = kind == 0 ? 0 : lab->largest;
  lab->largest = 0;
  if (kind >= 1 && kind <= 3) {
    const int32_t half = Half(lab->square.left, lab->square.right);
    // The ring grows until it clears the previous kind. With a half square of 25600 and a largest
    // squared distance of 14400, the root 120 makes 30720, so it grows by 5120. It does not shrink
    // below the square when the labels stay inside.
    const int32_t grow = std::max<int32_t>(0, SaturateToInt32(int64_t(IntSqrt(lab->previousLargest)) * 256 - half));
    lab->ring = {SaturateToInt32(int64_t(lab->square.top) - grow), SaturateToInt32(int64_t(lab->square.left) - grow),
                 SaturateToInt32(int64_t(lab->square.bottom) + grow), SaturateToInt32(int64_t(lab->square.right) + grow)};
    lab->ringH = Half(lab->ring.left, lab->ring.right);
    lab->ringV = Half(lab->ring.top, lab->ring.bottom);
  }
  if (kind == 2) {
    // Remembers the end of the list before the group labels are added, as the place where their
    // decorations will be inserted.
    const ObjectListHeader* h = ObjectListHeaderOf(Objects());
    lab->lastBeforeGroups = h ? h->tail : int16_t(-1);
  }
  // Runs before the test for hidden decorations, because it also moves the group labels onto the
  // ring, which is needed with or without the arcs.
  if (kind == 3) GroupGeometry(st, lab);
  if (PWStatus s = ReadCommon(lab, size)) return s;
  // A hidden kind leaves its extent at 0, so the next ring falls back to the square. Hiding the
  // category labels also leaves the group list empty, and the group kinds then find nothing to
  // draw.
  if (IsDecoration(kind) ? !(st->flags & kSpiderGroupDecorations) : int8_t(lab->common[kPositionAt]) == kNoLabel)
    return kStatusOK;
  for (int16_t s = lab->firstSub; s <= lab->lastSub; ++s) {
    lab->sub = s;
    uint8_t level[kSpiderLabelRecordSize] = {};
    const PWStatus read = GetChartRecord(int16_t(-lab->recordId), s, 0, level, sizeof level);
    if (read > 0) return read;
    lab->seriesLevelStored = read == kStatusOK;
    // Without maximum labels the extent is set to the edge of the square. A half of 25600 gives
    // 100 squared, which leads to a growth of 0, so the category labels start at the frame.
    if (kind == 0 && (st->flags & kSpiderNoMaximumLabels)) {
      const LPoint c = Middle(lab->square);
      const int64_t h = (int64_t(lab->square.right) - c.h) / 256, v = (int64_t(lab->square.bottom) - c.v) / 256;
      lab->largest = int32_t(std::min<int64_t>(std::max(h * h, v * v), INT32_MAX));
      continue;
    }
    if (kind == 1 || kind == 2)
      if (OpenDataParam(&lab->categories, kListCategories, 0) != kStatusOK) continue;
    for (int16_t n = lab->firstPoint; n <= lab->lastPoint; ++n) {
      lab->point = n;
      if (PWStatus r = CheckUserAbort()) return r;
      // The axis is loaded for each point before anything else, because the value format, the text
      // and the anchor depend on its record and scale.
      if (PWStatus r = LoadSpiderAxis(st, n)) return r;
      // Elements take the format of their cells only while no record was stored for the whole
      // series; a stored one is respected.
      if (IsTextKind(kind) && !lab->seriesLevelStored)
        if (PWStatus r = NumberFormatStep(st, lab)) return r;
      std::memset(lab->element, 0, sizeof lab->element);
      if (PWStatus r = GetChartRecord(int16_t(-lab->recordId), s, n, lab->element, kSpiderLabelRecordSize); r > 0) return r;
      if (kind >= 2 && kind <= 5) {
        lab->group = -1;
        // Group kinds run over the categories too, but an object is made just for the category
        // that opens a group. The others are passed over, which also keeps the group index valid
        // in the calls below.
        for (size_t g = 0; g < lab->groups.size(); ++g)
          if (lab->groups[g].first == n) lab->group = int32_t(g);
        if (lab->group < 0) continue;
      }
      if (PWStatus r = IsDecoration(kind) ? MakeDecoration(st, lab) : MakeTextLabel(st, lab)) return r;
    }
  }
  return kStatusOK;
}

// The labels' own offsets, from their records as they read now.
PWStatus FinalOffsets() {
  // The stored offsets come last, once the rings and group positions are settled, so shifting one
  // label by hand does not push its neighbours outwards.
  Handle list = Objects();
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  for (int16_t i = h ? h->head : -1; i >= 0;) {
    // The record is copied and its successor noted before the label is moved, so the walk does not
    // depend on the list's record afterwards.
    const ObjectRecord r = *ObjectRecordAt(list, i);
    const int16_t next = r.next;
    if (r.elementId == -kSpiderMaximumLabelId || r.elementId == -kSpiderCategoryLabelId ||
        r.elementId == -kSpiderGroupLabelId || r.elementId == -kSpiderValueLabelId) {
      uint8_t record[kSpiderLabelRecordSize] = {};
      if (PWStatus s = GetChartRecord(r.elementId, r.chartId, r.chartPart, record, sizeof record); s > 0) return s;
      const int32_t dh = GetI32LE(record + kOffsetHAt), dv = GetI32LE(record + kOffsetVAt);
      if (dh || dv)
        if (PWStatus s = OffsetObjectRects(i, dv, dh)) return s;
    }
    i = next;
  }
  return kStatusOK;
}

}  // namespace

void SpiderSeparator(char16_t* out, int32_t capacity) {
  out[0] = 0;
  // With room for less than one character and the closing zero, the result is the empty string,
  // which the searches treat as not found.
  if (capacity < 2) return;
  unsigned char pascal[256] = {};
  QString text;
  // The string has its length in the first byte and is in the system code page, so it is converted
  // before use. If it is missing or empty, a colon takes its place.
  if (GetEngineString(kSpiderSeparatorString, pascal) && pascal[0] > 0)
    text = pwcodepage::ToUnicode(pwcodepage::GetACP(), QByteArrayView(reinterpret_cast<const char*>(pascal + 1), pascal[0]));
  if (text.isEmpty()) text = QStringLiteral(":");
  // A separator too long for the buffer is cut to leave room for the closing zero.
  const int32_t n = int32_t(std::min<qsizetype>(text.size(), capacity - 1));
  std::memcpy(out, text.utf16(), size_t(n) * sizeof(char16_t));
  out[n] = 0;
}

int32_t LastSeparatorAt(const char16_t* text, const char16_t* separator) {
  const std::u16string t(text), s(separator);
  // A backward search for an empty string would succeed at the end of the text and leave an empty
  // name, so it counts as not found.
  if (s.empty()) return -1;
  const size_t at = t.rfind(s);
  return at == std::u16string::npos ? -1 : int32_t(at);
}

PWStatus MakeSpiderLabels(SpiderBuildState* st) {
  SpiderLabelState lab;
  lab.halfWidth = Half(st->plot.left, st->plot.right);
  lab.halfHeight = Half(st->plot.top, st->plot.bottom);
  const int32_t half = std::min(lab.halfWidth, lab.halfHeight);
  const LPoint c = st->frame.centre;
  // The largest square that fits in the plot about its centre. In it the rings are circles, so a
  // single distance describes how far a label reaches in any direction.
  lab.square = {SaturateToInt32(int64_t(c.v) - half), SaturateToInt32(int64_t(c.h) - half),
                SaturateToInt32(int64_t(c.v) + half), SaturateToInt32(int64_t(c.h) + half)};
  lab.ring = lab.square;
  SpiderSeparator(lab.separator, 257);
  // The kinds must run in ascending order: ring sizes and groups pass from one to the next through
  // the shared state. An error ends the run with the objects made so far still in the list.
  for (int16_t kind = 0; kind < kSpiderLabelKinds; ++kind)
    if (PWStatus s = LabelKind(st, &lab, kind)) return s;
  return FinalOffsets();
}

// Returns the names one after another as 16-bit characters, low byte first, each closed by a zero;
// *count says how many there are. A positive single asks for that category alone, and other values
// ask for the full range. If no memory is had, the result is null and the count 0.
Handle MakeCategoryNameList(int32_t* count, int32_t single) {
  *count = 0;
  char16_t separator[257] = {};
  SpiderSeparator(separator, 257);
  char16_t word[64] = {};
  GetWinString(kCategoryWordString, word, 64);
  DataParam categories;
  const bool opened = OpenDataParam(&categories, kListCategories, 0) == kStatusOK;
  const int32_t first = single > 0 ? single : 1;
  const int32_t last = single > 0 ? single : CurrentChart().pointCount;
  std::u16string names;
  for (int32_t i = first; i <= last; ++i) {
    char16_t cell[257] = {};
    // The name starts after the last separator, as on the chart, so "North:Oslo" is listed as
    // "Oslo". If the categories cannot be opened or the cell is empty, the general word and the
    // number stand in, so the list has an entry for each position.
    if (opened && CategoryText(categories, i, cell)) {
      const int32_t at = LastSeparatorAt(cell, separator);
      names += at < 0 ? cell : cell + at + Length(separator);
    } else {
      // Every name is wide, those of categories without a cell too, so the list reads evenly.
      names += word;
      names += u' ';
      for (const char c : std::to_string(i)) names += char16_t(c);
    }
    // The zero is added even when the name is empty, as it is when a text ends in the separator;
    // otherwise later names would move up by one.
    names += u'\0';
  }
  Handle h = pwml_NewHandle(Size(names.size() * sizeof(char16_t)));
  if (!h) return nullptr;
  for (size_t k = 0; k < names.size(); ++k) PutU16LE(*h + 2 * k, uint16_t(names[k]));
  *count = std::max(last - first + 1, 0);
  return h;
}

Handle MakeCategoryNameListAll(int32_t* count) { return MakeCategoryNameList(count, 0); }

Handle MakeCategoryName(int32_t category, int32_t* count) {
  // Category 0 or below would be taken as a request for the whole list, so it is turned away with
  // a null handle and a count of 0.
  if (category < 1) {
    *count = 0;
    return nullptr;
  }
  return MakeCategoryNameList(count, category);
}
