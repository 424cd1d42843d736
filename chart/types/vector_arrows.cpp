// The draw operations of the vector charts: one arrow (kind 29) per point, placed in its cell
// (types 43 and 50) or at its start point (type 44).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/axis_label_placement.h"
#include "chart/chart_list.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_lines.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/plot_walls.h"
#include "chart/tick_labels.h"
#include "chart/types/vector_chart.h"
#include "core/numeric_helpers.h"
#include "objects/kinds/line_shapes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr uint32_t kChartFlagOwnScales = 0x4;
constexpr uint32_t kArrowObjectFlags = 0x80000 | 0x10000000;
constexpr uint32_t kAxisCellEdges = 0x20000;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The type states: which of the three types the shared generator draws, for one draw only.
bool gXYState = false;
// At most one of these two switches is on. With both off the cell type that reads just an angle is
// drawn. DrawVectorChart clears both at its end.
bool gMagnitudeAngleState = false;
// Keeps the automatic reference length from being computed and stored again for every arrow;
// MakeVectors resets it.
bool gAutoLengthDone = false;

uint32_t Flags() { return CurrentChartFlagsWord(); }
bool Horizontal() { return Flags() & kChartFlagHorizontal; }

// The working record of one draw; in memory only.
struct aVector {
  int16_t series = 0, point = 0;
  // Type 44 keeps the start in slots 1 and 2, and the change, end point or magnitude and angle in
  // 3 and 4. Type 50 has its magnitude in 3 and angle in 4; type 43 has its angle in 3.
  PlotParam slot[5]{};  // slots 1 to 4
  CellRecord cell[5]{};
  AxisRecord axis3{}, axis1{}, x{}, y{}, axis5{};
  LPoint start{}, end{};
  uint8_t options[kVectorOptionsSize] = {};
  // Sign of the angle direction: 1 for clockwise, -1 for counter-clockwise, set from the options
  // before any arrow is computed.
  double s = -1;
  // Map a magnitude to its share of axis 5 as raw * a + b. With an axis from 10 to 30, a is 0.05
  // and b is -0.5, so 20 gives 0.5.
  double a = 0, b = 0;
  bool axis5Empty = false;  // max5 = min5: every arrow takes the full length

  // Says which part of the arrow sits on the reference point: 1 its end, 2 its middle, 3 its
  // start. Any other stored number counts as 3.
  int16_t Anchor() const {
    const int16_t anchor = GetI16LE(options);
    return anchor >= 1 && anchor <= 3 ? anchor : 3;
  }
  // Says how slots 3 and 4 of type 44 are read: 1 a change, 2 an end point, 3 a magnitude and an
  // angle. Any other stored number counts as 1.
  int16_t Mode() const {
    const int16_t mode = GetI16LE(options + 2);
    return mode >= 1 && mode <= 3 ? mode : 1;
  }
  uint32_t Bits() const { return GetU32LE(options + 4); }
  int32_t ReferenceLength() const { return GetI32LE(options + 8); }
  double Offset() const { return GetF64LE(options + 16); }
  double Factor() const { return GetF64LE(options + 32); }
};

int32_t Trunc(double x) { return TruncToInt32(x); }

// Expects start and end laid out for anchor 3 and moves both back along the arrow by the same
// amount, so length and direction stay. With dh 100, anchor 1 shifts both ends 100 to the left and
// anchor 2 shifts them 50.
void AnchorVector(aVector* w, double dh, double dv) {
  double f = 0;
  switch (w->Anchor()) {
    case 1: f = 1; break;
    case 2: f = 0.5; break;
    default: return;
  }
  w->start = LPoint{Trunc(w->start.v - f * dv), Trunc(w->start.h - f * dh)};
  w->end = LPoint{Trunc(w->end.v - f * dv), Trunc(w->end.h - f * dh)};
}

// The direction sign applies to the data angle but not to the offset. Counter-clockwise, 30
// degrees with an offset of 90 gives -30 + 90 = 60 degrees, returned in radians.
double Angle(const aVector& w, double degrees) {
  return w.s * degrees / kDegreesPerRadian + w.Offset() / kDegreesPerRadian;
}

// The reference length of type 50: one unit of the length axis times the factor. Kept 32-bit,
// as the fields that hold it are.
PWStatus AutoVectorLength(aVector* w, const AxisRecord& q) {
  // Page distance covered by one axis unit. The absolute value is needed because coordinates can
  // fall as values rise.
  const double unit = std::fabs(double(ValueToCoordinate(1.0, &q)) - ValueToCoordinate(0.0, &q));
  const int32_t r = Trunc(unit * w->Factor());
  uint8_t element[kReferenceLengthSize] = {};
  if (PWStatus s = GetChartRecord(kReferenceLengthRecordId, 0, 0, element, sizeof element); s > 0) return s;
  PutU32LE(element, uint32_t(r));
  // The rectangle's top, left, bottom and right are at 8, 12, 16 and 20. Equal left and right mean
  // an upright reference line, which keeps its bottom and moves its top; otherwise the left end
  // stays, so left 100 with length 500 ends at 600.
  const int32_t left = GetI32LE(element + 12), bottom = GetI32LE(element + 16), right = GetI32LE(element + 20);
  if (left == right)
    PutU32LE(element + 8, uint32_t(bottom - r));
  else
    PutU32LE(element + 20, uint32_t(left + r));
  if (PWStatus s = SetChartRecord(kReferenceLengthRecordId, 0, 0, element, sizeof element); s > 0) return s;
  PutU32LE(w->options + 8, uint32_t(r));
  if (PWStatus s = SetChartRecord(kVectorOptionsRecordId, 0, 0, w->options, sizeof w->options); s > 0) return s;
  // Reached only after both records are stored.
  gAutoLengthDone = true;
  return kStatusOK;
}

// Types 43 and 50: the arrow is centred in (or ends or starts at the centre of) its cell.
PWStatus ComputeCellVector(aVector* w, bool* made) {
  // Page v comes from axis 1 and page h from axis 3. The horizontal variant exchanges which of
  // them counts series and which counts points.
  const bool horizontal = Horizontal();
  // Point 3 sits at 2.5 on its axis, or at 2 when the axis has the cell-edge flag.
  const double d1 = (w->axis1.flags & kAxisCellEdges) ? 1.0 : 0.5;
  const double d3 = (w->axis3.flags & kAxisCellEdges) ? 1.0 : 0.5;
  const double r = w->point, c = w->series;
  w->start = horizontal ? LPoint{ValueToCoordinate(c - d1, &w->axis1), ValueToCoordinate(r - d3, &w->axis3)}
                        : LPoint{ValueToCoordinate(r - d1, &w->axis1), ValueToCoordinate(c - d3, &w->axis3)};
  const LRect frame = CurrentChart().entry.frame;
  // A centred arrow reaches half its length each way and may span a full axis unit. One that
  // starts or ends at the centre has half a unit before it leaves the cell.
  const double k = w->Anchor() == 2 ? 1.0 : 0.5;
  const double ex = std::fabs((double(frame.right) - frame.left) / (w->axis3.endValue - w->axis3.startValue));
  const double ey = std::fabs((double(frame.bottom) - frame.top) / (w->axis1.endValue - w->axis1.startValue));
  // Lengths are measured on the axis with the smaller page size per unit, so that an arrow fits
  // the cell in both directions. At 600 per unit across and 1000 down, axis 3 is taken.
  const AxisRecord& q = ey > ex ? w->axis3 : w->axis1;
  double u = k * w->Factor();
  double degrees = w->slot[3].raw;
  if (gMagnitudeAngleState) {
    // The arrow shrinks to the magnitude's share of axis 5. When that axis has no range, a and b
    // were never set, so the full length stays.
    if (!w->axis5Empty) u *= w->slot[3].raw * w->a + w->b;
    degrees = w->slot[4].raw;
    if ((w->Bits() & kVectorAutoLength) && !gAutoLengthDone)
      if (PWStatus s = AutoVectorLength(w, q)) return s;
  }
  const double length = std::fabs(double(ValueToCoordinate(u, &q)) - ValueToCoordinate(0.0, &q));
  const double theta = Angle(*w, degrees);
  // Zero degrees points up the page and positive angles turn right: v grows downward, hence the
  // minus sign. At 90 degrees dh is the full length and dv is 0.
  const double dh = SinClean(theta) * length, dv = -length * CosClean(theta);
  w->end = LPoint{Trunc(w->start.v + dv), Trunc(w->start.h + dh)};
  AnchorVector(w, dh, dv);
  *made = true;
  return kStatusOK;
}

// The page coordinate of start + change on an axis; false when the sum has no place on it.
bool SumOnAxis(const PlotParam& start, const PlotParam& change, const AxisRecord& axis, int32_t* at) {
  // On a logarithmic axis the raw values are added before the logarithm, since adding logarithms
  // would multiply them: 100 + 900 gives 1000, plotted at 3. A sum of zero or less has no
  // logarithm and becomes NaN, which the next test rejects.
  const double sum = (axis.flags & kAxisLogarithmic)
                         ? (start.raw + change.raw > 0 ? std::log10(start.raw + change.raw) : NAN)
                         : start.plot + change.plot;
  if (!std::isfinite(sum)) return false;
  *at = ValueToCoordinate(sum, &axis);
  return true;
}

// Type 44: the arrow starts at its point.
PWStatus ComputeXYVector(aVector* w, bool* made) {
  // Slots 1 and 2 hold the start. Not horizontal, slot 1 runs along axis 3 across the page and
  // slot 2 along axis 1; horizontal exchanges them.
  const bool horizontal = Horizontal();
  PlotParam* slot = w->slot;
  w->start = LPoint{ValueToCoordinate((horizontal ? slot[1] : slot[2]).plot, &w->axis1),
                    ValueToCoordinate((horizontal ? slot[2] : slot[1]).plot, &w->axis3)};
  int16_t mode = w->Mode();
  if (mode == 3) {
    const double m = slot[3].raw, theta = Angle(*w, slot[4].raw);
    if (w->Bits() & kVectorScaledMagnitudes) {
      const double min5 = w->axis5.startValue, range5 = std::fabs(w->axis5.endValue - w->axis5.startValue);
      const double reference = w->ReferenceLength();
      double length = reference;
      if (range5 != 0) {
        const double scaled = (w->axis5.flags & kAxisLogarithmic) ? (m > 0 ? std::log10(m) : NAN) - min5 : m;
        // The length is the share of the axis 5 range that the magnitude takes, times the
        // reference length. On a linear axis from 0 to 50 with a reference of 1000, magnitude 20
        // gives 400. Without a range the reference length is used as it is.
        length = scaled * (reference / range5);
      }
      // A magnitude with no logarithm ends here; made stays false, so the point gets no arrow and
      // the draw goes on.
      if (!std::isfinite(length)) return kStatusOK;
      const double dh = SinClean(theta) * length, dv = -length * CosClean(theta);
      w->end = LPoint{Trunc(w->start.v + dv), Trunc(w->start.h + dh)};
      AnchorVector(w, dh, dv);
      *made = true;
      return kStatusOK;
    }
    // The magnitude and angle become a change in data units; such an arrow starts at its point.
    const double alongH = SinClean(theta) * m, alongV = CosClean(theta) * m;
    // Sorts the page-horizontal and page-vertical parts into the slots that the summing code below
    // pairs with axis 3 and axis 1. The cosine keeps its sign because these are data units, not
    // page coordinates.
    const double third = horizontal ? alongV : alongH, fourth = horizontal ? alongH : alongV;
    // Overwriting the slots is harmless to later points, since MakeVectors reads both values anew
    // for each of them.
    slot[3].raw = slot[3].plot = third;
    slot[4].raw = slot[4].plot = fourth;
    // Sets the anchor to 3 in the working options only; nothing on this path writes them back to
    // the chart record.
    PutU16LE(w->options, 3);
    mode = 1;
  }
  if (mode == 2) {
    w->end = LPoint{ValueToCoordinate((horizontal ? slot[3] : slot[4]).plot, &w->axis1),
                    ValueToCoordinate((horizontal ? slot[4] : slot[3]).plot, &w->axis3)};
    *made = true;
    return kStatusOK;
  }
  int32_t v = 0, h = 0;
  // Both coordinates are needed. If either sum has no place on its axis, the arrow is left out
  // without an error.
  if (!SumOnAxis(horizontal ? slot[1] : slot[2], horizontal ? slot[3] : slot[4], w->axis1, &v) ||
      !SumOnAxis(horizontal ? slot[2] : slot[1], horizontal ? slot[4] : slot[3], w->axis3, &h))
    return kStatusOK;
  w->end = LPoint{v, h};
  *made = true;
  return kStatusOK;
}

// The arrow's start and end on the page: by its cell (types 43, 50) or from its point (type 44).
PWStatus ComputeVector(aVector* w, bool* made) { return gXYState ? ComputeXYVector(w, made) : ComputeCellVector(w, made); }

// Points exactly on the frame's edges count as inside.
bool Outside(LPoint p, const LRect& f) { return p.v < f.top || p.v > f.bottom || p.h < f.left || p.h > f.right; }

// All reasons to leave the arrow out are tested before the object is created, so a skipped arrow
// leaves nothing in the list to remove.
PWStatus MakeVectorArrow(aVector* w) {
  uint8_t format[32] = {};
  if (PWStatus s = GetChartRecord(kVectorArrowRecordId, w->series, w->point, format, sizeof format); s > 0) return s;
  bool made = false;
  if (PWStatus s = ComputeVector(w, &made)) return s;
  if (!made) return kStatusOK;
  const LRect frame = CurrentChart().entry.frame;
  // With broken axes an arrow is dropped whole, not clipped, as soon as one of its ends lies
  // outside the frame.
  if ((Flags() & kChartFlagBrokenAxes) && (Outside(w->start, frame) || Outside(w->end, frame))) return kStatusOK;
  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindArrow), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindArrow, ObjectProcId(proc));
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, format, sizeof r->attributes);
  r->flags |= kArrowObjectFlags;
  // Holds the start followed by the end, not a sorted rectangle: top may exceed bottom, and the
  // order carries the arrow's direction. UpdateLineBounds follows once the ends are in place.
  r->geometry = LRect{w->start.v, w->start.h, w->end.v, w->end.h};
  UpdateLineBounds(list, index);
  return SetElementInfo(index, kVectorArrowRecordId, w->series, w->point);
}

// Ties a slot to the data role that fills it; onX picks the axis copy x or y that the role is
// opened against.
struct SlotRole {
  int16_t slot, role;
  bool onX;
};

// Runs before the arrows are made, so the frame parts come first in the object list. The first
// nonzero status ends the sequence.
PWStatus FrameParts() {
  const uint32_t flags = Flags();
  if (flags & kChartFlagNoFrameParts) return kStatusOK;
  if (PWStatus s = MakePlotBackground()) return s;
  if (PWStatus s = MakeGridLines(0)) return s;
  if (PWStatus s = MakeGridLines(1)) return s;
  if (PWStatus s = MakeAxisLines()) return s;
  const bool horizontal = flags & kChartFlagHorizontal;
  // The argument is 1 when the XY state and the horizontal flag agree, both on or both off, and 0
  // otherwise.
  if (PWStatus s = MakeAxisTickLabels((gXYState && horizontal) || (!gXYState && !horizontal) ? 1 : 0)) return s;
  if (PWStatus s = PlaceAxisLabels(0, 2)) return s;
  return MakeAxisTitles();
}

}  // namespace

// Loads options and axes into one working record, opens the columns for each series and makes an
// arrow for every point with complete data. The type switches have to be set by then, since they
// pick the slots read and the geometry used.
PWStatus MakeVectors() {
  gAutoLengthDone = false;
  aVector w;
  if (PWStatus s = GetChartRecord(kVectorOptionsRecordId, 0, 0, w.options, sizeof w.options); s > 0) return s;
  if (PWStatus s = GetAxisWorkingCopy(1, &w.axis1)) return s;
  if (PWStatus s = GetAxisWorkingCopy(3, &w.axis3)) return s;
  const bool horizontal = Horizontal();
  // Copied into the working record, which outlives the loops, because the opened parameters are
  // given pointers to these two axes.
  w.x = horizontal ? w.axis1 : w.axis3;
  w.y = horizontal ? w.axis3 : w.axis1;
  if ((gXYState || gMagnitudeAngleState) && w.Mode() == 3) {
    if (PWStatus s = GetAxisWorkingCopy(5, &w.axis5)) return s;
    const double range = w.axis5.endValue - w.axis5.startValue;
    // Tested before the divisions below, which would otherwise divide by zero.
    w.axis5Empty = range == 0;
    if (!w.axis5Empty) {
      w.a = 1 / range;
      w.b = -w.axis5.startValue / range;
    }
    if (gXYState) {
      uint8_t element[kReferenceLengthSize] = {};
      if (PWStatus s = GetChartRecord(kReferenceLengthRecordId, 0, 0, element, sizeof element); s > 0) return s;
      // For type 44 the first field of the reference-length element is the source, and the options
      // copy follows it; type 50 with automatic length goes the other way and computes both.
      PutU32LE(w.options + 8, GetU32LE(element));
      if (PWStatus s = SetChartRecord(kVectorOptionsRecordId, 0, 0, w.options, sizeof w.options); s > 0) return s;
    }
  }
  w.s = (w.Bits() & kVectorClockwise) ? 1.0 : -1.0;

  static constexpr SlotRole kXY[] = {{1, 0x1000, true}, {2, 0x1300, false}, {3, 0x1600, true}, {4, 0x1100, false}};
  static constexpr SlotRole kRA[] = {{3, 0x1000, true}, {4, 0x1300, false}};
  static constexpr SlotRole kCell[] = {{3, 0x1000, true}};
  const SlotRole* roles = gXYState ? kXY : gMagnitudeAngleState ? kRA : kCell;
  // Has to match the length of the chosen role table, which is walked by this count.
  const int count = gXYState ? 4 : gMagnitudeAngleState ? 2 : 1;
  const int32_t points = CurrentChart().pointCount;
  for (int16_t series = GetFirstSeries(); series <= GetLastSeries(); ++series) {
    w.series = series;
    for (int i = 0; i < count; ++i)
      if (PWStatus s = OpenDataParamForAxis(&w.slot[roles[i].slot], roles[i].role, series, roles[i].onX ? &w.x : &w.y))
        return s;
    for (int32_t p = 1; p <= points; ++p) {
      if (PWStatus s = CheckUserAbort()) return s;
      w.point = int16_t(p);
      bool all = true;
      // Stops at the first value that cannot be read. The point is then skipped, so no arrow is
      // built from another point's leftovers.
      for (int i = 0; i < count && all; ++i)
        all = GetPlotValue(&w.slot[roles[i].slot], p, &w.cell[roles[i].slot]) == kStatusOK;
      if (!all) continue;
      if (PWStatus s = MakeVectorArrow(&w)) return s;
    }
  }
  return kStatusOK;
}

// Shared by the three types. There is a single exit, so that the two switches are cleared after
// failures too and the next chart does not inherit them.
PWStatus DrawVectorChart() {
  uint8_t options[kVectorOptionsSize] = {};
  PWStatus status = GetChartRecord(kVectorOptionsRecordId, 0, 0, options, sizeof options);
  if (status <= 0) {
    status = kStatusOK;
    if (!gXYState) {
      // Stores mode 3 for types 43 and 50. MakeVectors reads axis 5 only in that mode, and type 50
      // needs it to scale its magnitudes.
      PutU16LE(options + 2, 3);
      if (PWStatus s = SetChartRecord(kVectorOptionsRecordId, 0, 0, options, sizeof options); s > 0) status = s;
    }
  }
  if (status == kStatusOK) status = FrameParts();
  if (status == kStatusOK) status = MakeVectors();
  gXYState = gMagnitudeAngleState = false;
  return status;
}

// The switch is set before the shared draw, which reads it for the frame parts as well as for the
// arrows.
PWStatus DrawXYVectorChart() {
  gXYState = true;
  return DrawVectorChart();
}

PWStatus DrawRAVectorChart() {
  gMagnitudeAngleState = true;
  return DrawVectorChart();
}

PWStatus DeclareVectorRecords() {
  struct Declared {
    int16_t id, sub;
    int32_t size;
  };
  static constexpr Declared kDeclared[] = {{1, 0, kChartRecord1Size}, {-2, 3, 216}, {-2, 1, 216}, {-2, 5, 216},
                                           {-3, 3, 40}, {-3, 1, 40}, {-5, 3, 40}, {-5, 1, 40}};
  for (const Declared& d : kDeclared)
    if (PWStatus s = DeclareChartRecord(d.id, d.sub, 0, d.size)) return s;
  return kStatusOK;
}

// Shrinks the plot frame so that one unit is equally long on both axes. It acts only when the
// options ask for it, and leaves the frame alone when a range or the width is zero, as those would
// be divisors.
PWStatus EqualizeAxisScales() {
  AxisRecord a3, a1;
  if (PWStatus s = GetAxisWorkingCopy(3, &a3); s > 0) return s;
  if (PWStatus s = GetAxisWorkingCopy(1, &a1); s > 0) return s;
  uint8_t options[kVectorOptionsSize] = {};
  if (PWStatus s = GetChartRecord(kVectorOptionsRecordId, 0, 0, options, sizeof options); s > 0) return s;
  if (!(GetU32LE(options + 4) & kVectorEqualScales)) return kStatusOK;
  const double range1 = std::fabs(a1.endValue - a1.startValue), range3 = std::fabs(a3.endValue - a3.startValue);
  LRect frame = CurrentChart().entry.frame;
  const double width = double(frame.right) - frame.left, height = double(frame.bottom) - frame.top;
  if (range1 == 0 || range3 == 0 || width == 0) return kStatusOK;
  // Units match when height / width equals range1 / range3. For ranges 10 and 20 the target is
  // 0.5, so a 1000 by 1000 frame keeps its width and gets a height of 500, or 50 per unit both
  // ways. The top left corner stays, and only the dimension that is too long is cut.
  const double l = range1 / range3, t = height / width;
  if (t > l)
    frame.bottom = Trunc(frame.top + l * width);
  else if (t < l)
    frame.right = Trunc(frame.left + height / l);
  else
    return kStatusOK;
  return SetCurrentChartFrame(&frame);
}

// Applies to the two cell types, whose cells depend on the axis units, and not when the chart has
// its own scales; type 44 is left out.
bool VectorChartEqualizesScales(int16_t chartType, uint32_t chartFlags) {
  return (chartType == kVectorChartType || chartType == kRAVectorChartType) && !(chartFlags & kChartFlagOwnScales);
}

// The tables are indexed directly by type number, so the caller's arrays have to reach past the
// highest of the three types. Declaring is shared, while each type has a draw and a defaults
// function of its own.
void AddVectorOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults) {
  draw[kVectorChartType] = DrawVectorChart;
  draw[kXYVectorChartType] = DrawXYVectorChart;
  draw[kRAVectorChartType] = DrawRAVectorChart;
  for (int16_t type : {kVectorChartType, kXYVectorChartType, kRAVectorChartType}) declare[type] = DeclareVectorRecords;
  defaults[kVectorChartType] = VectorDefaults;
  defaults[kXYVectorChartType] = XYVectorDefaults;
  defaults[kRAVectorChartType] = RAVectorDefaults;
}
