/*
 * Builds a chart that draws a circle for each plotted point, placed by axes 1 and 3 and sized by
 * axis 5. SphereChartDeclare announces the records, SphereChartDefaults fills them, and
 * SphereChartGenerate makes the parts step by step. Its sphere step sets up the size scaling, then
 * goes through each pair of axis segments, each series and each point. One SphereBuildState
 * carries axes, open data columns, current series and point, and bounds through these calls, so
 * each function relies on what earlier ones left there.
 */
#include "chart/types/sphere_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "chart/axis_label_placement.h"
#include "chart/chart_steps.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_lines.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/plot_walls.h"
#include "chart/error_bars.h"
#include "chart/series_fill.h"
#include "chart/threed/threed_objects.h"
#include "chart/symbols.h"
#include "chart/tick_labels.h"
#include "chart/types/line_charts.h"
#include "chart/types/series_curve_fits.h"
#include "core/cell_record.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int32_t kWorkSize = 216;  // the largest record filled here: an axis
constexpr uint32_t kChartFlagColourVariant = 0x1000000;
constexpr uint32_t kChartFlagHorizontal = 0x20;
// MakeOneSphere compares the status of the whole read with this value, so a 1 coming from
// GetPlotValue skips the point as well.
constexpr int16_t kPointSkipped = 1;

uint32_t Flags() { return CurrentChartFlagsWord(); }
bool Horizontal() { return Flags() & kChartFlagHorizontal; }

struct Declared {
  int16_t id, sub;
  int32_t size;
};
constexpr Declared kDeclared[] = {
    {1, 0, kChartRecord1Size}, {kAxisRecordId, 3, 216}, {kAxisRecordId, 1, 216}, {kAxisRecordId, 5, 216},
    {-3, 3, 40},  {-4, 1, 40},  {-3, 1, 40},  {-4, 3, 40},  {-5, 3, 40},  {-5, 1, 40},  {-6, 1, 40},  {-6, 3, 40},
};

// xAxis and yAxis are copies, so this must run again whenever axis1 or axis3 changes, as it does
// after each segment is set up. Otherwise the range tests would use the previous segment.
void DeriveCopies(SphereBuildState* st) {
  st->xAxis = Horizontal() ? st->axis1 : st->axis3;
  st->yAxis = Horizontal() ? st->axis3 : st->axis1;
}

// Both ends count as inside, and the limits may come in either order, so a reversed axis works
// too.
bool Within(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }

void Axis(uint8_t* r, int16_t axis, bool variant) {
  PutU32LE(r + 32, 0x3C04u | (axis == 2 || axis == 4 ? 0x100u : 0u));
  PutF64LE(r + 40, 10.0);
  PutF64LE(r + 56, 0.0);
  PutF64LE(r + 72, 2.0);
  PutU16LE(r + 82, 4);
  PutF64LE(r + 88, 0.0);
  PutU16LE(r + 108, 0);
  PutU16LE(r + 110, 0);
  PutU16LE(r + 112, 1);
  PutU16LE(r + 174, uint16_t(axis));
  // The colour byte is set after the default fill, so the fill cannot replace it.
  SetDefaultSeriesFill(r, 0);
  if (variant) r[3] = 112;
}

// The plot frame of the segments being built: the page span of both axes' ranges.
LRect SpherePlotFrame(const SphereBuildState& st) {
  const int32_t h0 = ValueToCoordinate(st.axis3.startValue, &st.axis3);
  const int32_t h1 = ValueToCoordinate(st.axis3.endValue, &st.axis3);
  const int32_t v0 = ValueToCoordinate(st.axis1.startValue, &st.axis1);
  const int32_t v1 = ValueToCoordinate(st.axis1.endValue, &st.axis1);
  return LRect{std::min(v0, v1), std::min(h0, h1), std::max(v0, v1), std::max(h0, h1)};
}

// The circle in the sphere's bounds as a polygon, cut by each edge of the plot frame in turn.
std::vector<std::pair<double, double>> CutCircle(const LRect& b, const LRect& plot) {
  constexpr int kSides = 96;
  const double cv = (double(b.top) + b.bottom) / 2, ch = (double(b.left) + b.right) / 2;
  const double rv = (double(b.bottom) - b.top) / 2, rh = (double(b.right) - b.left) / 2;
  std::vector<std::pair<double, double>> poly;  // (v, h)
  for (int k = 0; k < kSides; ++k) {
    // Points start at the top and run clockwise: k = 0 gives (cv - rv, ch) and k = 24, a quarter
    // turn, gives (cv, ch + rh).
    const double a = 2 * M_PI * k / kSides;
    poly.push_back({cv - rv * std::cos(a), ch + rh * std::sin(a)});
  }
  // Edge e keeps the points with side(p) >= 0.
  auto cut = [&](auto side, auto cross) {
    std::vector<std::pair<double, double>> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto& p = poly[i];
      const auto& q = poly[(i + 1) % poly.size()];
      const bool pin = side(p) >= 0, qin = side(q) >= 0;
      if (pin) out.push_back(p);
      if (pin != qin) out.push_back(cross(p, q));
    }
    poly.swap(out);
  };
  auto at = [](const std::pair<double, double>& p, const std::pair<double, double>& q, double t) {
    return std::pair<double, double>{p.first + (q.first - p.first) * t, p.second + (q.second - p.second) * t};
  };
  const double top = plot.top, left = plot.left, bottom = plot.bottom, right = plot.right;
  // With top at 100, a side from v 90 to v 110 gives t = 10 / 20 = 0.5, so its midpoint becomes a
  // corner.
  cut([&](auto p) { return p.first - top; }, [&](auto p, auto q) { return at(p, q, (top - p.first) / (q.first - p.first)); });
  cut([&](auto p) { return bottom - p.first; }, [&](auto p, auto q) { return at(p, q, (bottom - p.first) / (q.first - p.first)); });
  cut([&](auto p) { return p.second - left; }, [&](auto p, auto q) { return at(p, q, (left - p.second) / (q.second - p.second)); });
  cut([&](auto p) { return right - p.second; }, [&](auto p, auto q) { return at(p, q, (right - p.second) / (q.second - p.second)); });
  return poly;
}

PWStatus CreateCutSphere(const SphereBuildState& st, const LRect& plot, const uint8_t* format) {
  const std::vector<std::pair<double, double>> poly = CutCircle(st.bounds, plot);
  if (poly.size() < 3) return kStatusOK;  // wholly beyond the frame
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusOutOfMemory;
  bool failed = false;
  // After the first failure no more points are added, but the loop still ends normally so that the
  // list gets closed below.
  for (const auto& [v, h] : poly) failed = failed || AddPointToList(LPoint{TruncToInt32(v), TruncToInt32(h)}) != 0;
  // The first point is added once more to close the outline.
  failed = failed || AddPointToList(LPoint{TruncToInt32(poly.front().first), TruncToInt32(poly.front().second)}) != 0;
  // ClosePointList stands first in the test so that it runs even when adding a point failed.
  if (ClosePointList() == 0 || failed) return kStatusOutOfMemory;
  const int16_t index = MakeChartPolygon(offset, format, ChartPartKey{kSphereFormatRecordId, st.series, st.point}, true);
  if (index < 0) return kStatusChartNoBlock;
  // The same flag as on a whole oval, so a cut sphere is marked alike.
  ObjectRecordAt(CurrentChart().objectList, index)->flags |= kSphereObjectFlag;
  return kStatusOK;
}

}  // namespace

PWStatus SphereChartDefaults(ChartRecordRequest* request) {
  if (!request) return kStatusParamErr;
  // The sign is dropped, so a request for record -2 is filled by the same case as 2.
  const int16_t id = int16_t(request->id < 0 ? -request->id : request->id);
  const bool variant = CurrentChartFlagsWord() & kChartFlagColourVariant;
  // Starts zeroed, so bytes that no case sets reach the caller as zero.
  std::array<uint8_t, kWorkSize> work{};
  uint8_t* r = work.data();
  switch (id) {
    case 1:
      PutU16LE(r, uint16_t(kSphereChartType));
      PutU32LE(r + 4, 0x10198);
      PutF64LE(r + 8, 1.25);
      PutF64LE(r + 24, 0.25);
      PutU32LE(r + 36, 256);
      PutU32LE(r + 40, 256);
      break;
    case 2:
      Axis(r, request->sub, variant);
      break;
    case 152:
      SetDefaultSeriesFill(r, request->sub);
      break;
    case 236:
      SetDefaultSeriesFill(r, 1);
      break;
    case 237: case 238:
      SetDefaultSeriesFill(r, 0);
      if (variant) {
        r[3] = 112;
        r[2] = 106;
      } else {
        r[2] = 0;
        r[0] = 2;
      }
      break;
    case 76: case 243:
      PutU32LE(r + 36, 0);
      r[32] = r[33] = r[34] = 1;
      PutU16LE(r + 58, 1);
      PutU32LE(r + 52, 1);
      break;
    case 98:
      PutU32LE(r, 12);
      PutU16LE(r + 4, 1);
      PutU16LE(r + 6, 1);
      break;
    default:
      return SetDefaultElementAttributes(request);
  }
  // At most the requested length is copied. A null buffer or a length of zero or less still
  // answers kStatusOK, with nothing written.
  if (request->buffer && request->length > 0)
    std::memcpy(request->buffer, r, size_t(std::min<int32_t>(request->length, kWorkSize)));
  return kStatusOK;
}

// ---- the generate and declare operations ----

PWStatus SphereChartGenerate() {
  const int16_t h = Horizontal() ? 1 : 0;
  if (!(Flags() & kChartFlagNoFrameParts)) {
    if (PWStatus s = MakePlotBackground()) return s;
    if (PWStatus s = MakeGridLines(0)) return s;
    if (PWStatus s = MakeGridLines(1)) return s;
    if (PWStatus s = MakeAxisLines()) return s;
    if (PWStatus s = MakeAxisTickLabels(h)) return s;
    if (PWStatus s = PlaceAxisLabels(0, 4)) return s;
    if (PWStatus s = MakeAxisTitles()) return s;
  }
  if (PWStatus s = MakeErrorBars()) return s;
  if (PWStatus s = MakeSeriesLines(h)) return s;
  if (PWStatus s = MakeCurveFits()) return s;
  // Status 1 from the sphere step does not stop the chart; the symbols and their labels are still
  // made.
  if (PWStatus s = MakeSpheres(); s != kStatusOK && s != 1) return s;
  if (PWStatus s = MakeSymbols(h)) return s;
  if (PWStatus s = MakeSymbolLabels(h)) return s;
  (void)BringTaggedObjectsToFront(45);
  return kStatusOK;
}

PWStatus SphereChartDeclare() {
  for (const Declared& d : kDeclared)
    if (PWStatus s = DeclareChartRecord(d.id, d.sub, 0, d.size)) return s;
  return kStatusOK;
}

// ---- the sphere step ----

PWStatus MakeSpheres() {
  SphereBuildState st;
  if (PWStatus s = SetupSphereScaling(&st)) return s;
  // Taken before ForceClipForBrokenAxes, which may change the flag that is put back at the end.
  const uint32_t before = Flags();
  ForceClipForBrokenAxes(&st.axis3, &st.axis1);
  PWStatus status = kStatusOK;
  const int16_t breaks1 = st.axis1.breakCount, breaks3 = st.axis3.breakCount;  // out of the packed records
  // An axis with n breaks has n + 1 segments, and a negative count is treated as none. One break
  // on axis 1 and two on axis 3 make 2 x 3 = 6 passes over the data.
  const int16_t last1 = std::max<int16_t>(breaks1, 0), last3 = std::max<int16_t>(breaks3, 0);
  for (int16_t i = 0; i <= last1 && status == kStatusOK; ++i) {
    if (PWStatus s = SetupAxisSegment(&st.axis1, i); s > 0) {
      // Leaves through the loops instead of returning, so that the clip flag is still restored.
      status = s;
      break;
    }
    for (int16_t j = 0; j <= last3 && status == kStatusOK; ++j) {
      if (PWStatus s = SetupAxisSegment(&st.axis3, j); s > 0) {
        status = s;
        break;
      }
      DeriveCopies(&st);
      status = MakeSeriesSpheres(&st);
    }
  }
  // The clip flag ends as it began, a failure's way out included.
  if (!(before & kChartFlagBrokenAxes)) PutU32LE(CurrentChart().record1 + 4, Flags() & ~kChartFlagBrokenAxes);
  return status;
}

PWStatus SetupSphereScaling(SphereBuildState* st) {
  (void)GetAxisWorkingCopy(GetOverlayAxis(1), &st->axis1);
  (void)GetAxisWorkingCopy(GetOverlayAxis(3), &st->axis3);
  DeriveCopies(st);
  (void)GetAxisWorkingCopy(5, &st->sizeAxis);
  uint8_t options[64] = {};
  (void)GetChartRecord(kSizeKeyOptionsRecordId, 0, 0, options, sizeof options);
  st->sizeD = GetI32LE(options);
  st->mode = GetI16LE(options + 4);
  // The absolute value lets a size axis that runs backwards scale like any other.
  const double span = std::fabs(st->sizeAxis.endValue - st->sizeAxis.startValue);
  st->factor = st->offset = 0;
  st->scaled = false;
  // sizeD is the diameter at the axis's end value. Mode 1 grows linearly, and its factor is worked
  // out in ComputeSphereBounds. Mode 2 goes by the square root, so area follows the value: sizeD
  // 100 over a span of 25 gives factor 20, and 4 above the start gives 40. Mode 3 goes by the cube
  // root, so volume follows: a span of 1000 gives factor 10, and 125 gives 50. Any other mode
  // leaves scaled false and makes no spheres.
  switch (st->mode) {
    case 1:
      st->scaled = st->sizeAxis.endValue != 0;
      break;
    case 2:
      st->scaled = span > 0;
      if (st->scaled) st->factor = st->sizeD / std::sqrt(span);
      break;
    case 3:
      st->scaled = span > 0;
      if (st->scaled) st->factor = st->sizeD / std::cbrt(span);
      break;
    default:
      break;
  }
  return kStatusOK;
}

PWStatus MakeSeriesSpheres(SphereBuildState* st) {
  const int16_t last = GetLastSeries();
  for (int16_t s = GetFirstSeries(); s <= last; ++s) {
    st->series = s;
    // The columns are opened anew for each segment pair, because the axis copies they are opened
    // against have changed.
    if (PWStatus r = OpenSphereParams(st, s)) return r;
    for (int16_t p = 1; p <= CurrentChart().pointCount; ++p) {
      st->point = p;
      // Asked before each point, so a long build can be broken off; the status then ends the loops
      // over the segments too.
      if (PWStatus r = CheckUserAbort()) return r;
      if (PWStatus r = MakeOneSphere(st)) return r;
    }
  }
  return kStatusOK;
}

PWStatus OpenSphereParams(SphereBuildState* st, int16_t series) {
  if (PWStatus s = OpenDataParamForAxis(&st->x, kRoleFirstColumn, series, &st->xAxis)) return s;
  if (PWStatus s = OpenDataParamForAxis(&st->y, kRoleSecondColumn, series, &st->yAxis)) return s;
  return OpenDataParamForAxis(&st->size, kRoleThirdColumn, series, &st->sizeAxis);
}

PWStatus MakeOneSphere(SphereBuildState* st) {
  const PWStatus read = ReadSphereValues(st);
  if (read == kPointSkipped) return kStatusOK;
  if (read) return read;
  // A scale that gives no diameter makes no sphere.
  if (!ComputeSphereBounds(st)) return kStatusOK;
  return CreateSphereObject(st);
}

PWStatus ReadSphereValues(SphereBuildState* st) {
  CellRecord cell;
  if (PWStatus s = GetPlotValue(&st->x, st->point, &cell)) return s;
  st->xValue = st->x.plot;
  if (PWStatus s = GetPlotValue(&st->y, st->point, &cell)) return s;
  st->yValue = st->y.plot;
  if (PWStatus s = GetPlotValue(&st->size, st->point, &cell)) return s;
  st->sizeValue = st->size.plot;
  const double max5 = st->sizeAxis.endValue, min5 = st->sizeAxis.startValue;
  // Values before the axis start are dropped because SphereDiameter takes an absolute difference:
  // on an axis from 10 to 50, a value of 5 would otherwise look like 15 in modes 2 and 3. Values
  // past the end are kept and come out larger than sizeD.
  if ((max5 > min5 && st->sizeValue < min5) || (max5 < min5 && st->sizeValue > min5)) return kPointSkipped;
  // With broken axes the data is read once for each segment pair, so a point is kept only where
  // both its values lie in the current ranges.
  if (Flags() & kChartFlagBrokenAxes) {
    if (!Within(st->xValue, st->xAxis.startValue, st->xAxis.endValue)) return kPointSkipped;
    if (!Within(st->yValue, st->yAxis.startValue, st->yAxis.endValue)) return kPointSkipped;
  }
  // slot1 is the value measured on axis 3, across the page, and slot2 the one on axis 1, down it.
  // This mirrors the swap in DeriveCopies.
  st->slot1 = Horizontal() ? st->yValue : st->xValue;
  st->slot2 = Horizontal() ? st->xValue : st->yValue;
  return kStatusOK;
}

bool ComputeSphereBounds(SphereBuildState* st) {
  if (!st->scaled) return false;
  if (st->mode == 1) {
    st->linearFactor = st->sizeD / st->sizeAxis.endValue;
    st->linearOffset = 0;
  }
  const int32_t h = ValueToCoordinate(st->slot1, &st->axis3);
  const int32_t v = ValueToCoordinate(st->slot2, &st->axis1);
  const int32_t d = SphereDiameter(*st, st->sizeValue);
  st->bounds.top = SaturateToInt32(int64_t(v) - d / 2);
  // Bottom and right are derived from top and left, not from the centre, so an odd diameter is
  // kept in full: centre 200 and d = 41 give 180 to 221.
  st->bounds.bottom = SaturateToInt32(int64_t(st->bounds.top) + d);
  st->bounds.left = SaturateToInt32(int64_t(h) - d / 2);
  st->bounds.right = SaturateToInt32(int64_t(st->bounds.left) + d);
  return true;
}

// Mode 1 relies on linearFactor and linearOffset being set beforehand and, unlike the others, does
// not subtract the axis start.
int32_t SphereDiameter(const SphereBuildState& st, double v) {
  const double min5 = st.sizeAxis.startValue;
  switch (st.mode) {
    case 1: return TruncToInt32(v * st.linearFactor + st.linearOffset);
    case 2: return TruncToInt32(std::sqrt(std::fabs(v - min5)) * st.factor + st.offset);
    case 3: return TruncToInt32(std::cbrt(std::fabs(v - min5)) * st.factor + st.offset);
    default: return 0;
  }
}

PWStatus CreateSphereObject(SphereBuildState* st) {
  uint8_t format[32] = {};
  if (PWStatus s = GetChartRecord(kSphereFormatRecordId, st->series, st->point, format, sizeof format); s > 0) return s;
  Handle list = CurrentChart().objectList;
  // The centre test under the clip flag keeps no sphere whole: a large one near an edge, or one
  // beyond an axis the user fixed, lay over the axes, the tick labels and the key. What the plot
  // frame does not hold of it is cut away.
  const LRect plot = SpherePlotFrame(*st);
  const LRect& b = st->bounds;
  // A sphere that only touches the frame stays an oval; one reaching past any edge is made as a
  // polygon instead.
  if (b.top < plot.top || b.left < plot.left || b.bottom > plot.bottom || b.right > plot.right)
    return CreateCutSphere(*st, plot, format);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindOval, ObjectProcId(OvalObjectProc));
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* r = ObjectRecordAt(list, index);
  r->geometry = st->bounds;
  std::memcpy(r->attributes, format, sizeof r->attributes);
  if (PWStatus s = SetElementInfo(index, kSphereFormatRecordId, st->series, st->point)) return s;
  // The record is looked up again rather than reached through r, so nothing depends on the list
  // staying in place during SetElementInfo.
  ObjectRecordAt(list, index)->flags |= kSphereObjectFlag;
  ResetObjectBounds(list, index);
  return kStatusOK;
}
