/*
 * Draws triangle charts: three values per point become fractions of 1, and the point lands where
 * the lines of equal fraction cross inside the plot frame. One TriPoints on the stack carries
 * corners, side codes, layout and the current point's values from step to step, so its setup has
 * to run first. The point loop reads one value per side, computes fractions, locates the page
 * point and adds drop lines, symbol and label to the chart's object list. The percent type shares
 * this path through gPercentState, which makes the Z side the computed rest of 1. A failing step's
 * status ends the draw.
 */
#include "chart/types/ternary_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/data_label_text.h"
#include "chart/element_labels.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/overlay_state.h"
#include "chart/series_fill.h"
#include "core/core_vars.h"
#include "core/fill_handle.h"
#include "objects/chart_text_record.h"
#include "objects/kinds/point_pool.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/kinds/symbol_series.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/text_object.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

namespace {

// The side code is added to this to form the data role of a column: 0, 768 and 1536 give 0x1000,
// 0x1300 and 0x1600 for the X, Y and Z sides.
constexpr int16_t kRoleSideValues = 0x1000;
constexpr int16_t kChartLabelRecordId = 76;
constexpr int16_t kPointLabelRecordId = -45;
constexpr int16_t kPointSymbolRecordId = -21;
constexpr int32_t kPointSymbolSize = 40;
// Byte offset of the symbol's UTF-16 unit within the style; the value -1 there means that the
// point gets no symbol and no label.
constexpr int32_t kSymbolCharAt = 8;
constexpr int16_t kDropLineRecordId = -67;
constexpr int32_t kDropLineSize = 32;
constexpr int16_t kBackgroundRecordId = -73;
constexpr int32_t kBackgroundSize = 36;
constexpr int32_t kLabelRotationAt = 58;
constexpr int32_t kLabelOffsetAt = 44;  // (h, v) as two int32
constexpr uint32_t kSymbolObjectFlag = 0x20;
constexpr uint32_t kSymbolMarkFlag = 0x10000000;
constexpr uint8_t kStyleDrawnAsText = 2;  // the fifth style byte of a symbol and its label
constexpr int32_t kLabelBoxGrowth = 1024;
constexpr uint32_t kChartFlagColourVariant = 0x1000000;
// How close to 1 a fraction must be to count as a vertex: 0.999999995 is 5e-9 away and snaps to 1,
// 0.9999999 is 1e-7 away and does not.
constexpr double kVertexTolerance = 1e-8;

// The percent triangle's switch: set by its draw, cleared when any draw ends.
int16_t gPercentState = 0;

Handle Objects() { return CurrentChart().objectList; }

// *index is written on failure too, and is then negative. Success means only that the record
// exists in the list; the caller still has to fill in its data, attributes and bounds.
PWStatus NewObject(uint16_t kind, int16_t* index) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  *index = SetObjectKindAndProc(nullptr, Objects(), kind, ObjectProcId(proc));
  return *index < 0 ? kStatusChartNoBlock : kStatusOK;
}

void DropObject(int16_t index) { FreeObjectRecord(Objects(), index); }

// Only a positive status counts as a failure; zero and negative ones become kStatusOK, so callers
// can test the result with a plain if. Callers clear the buffer first, so it holds defined bytes
// in any case.
PWStatus Read(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  const PWStatus s = GetChartRecord(id, sub, subsub, buffer, length);
  return s > 0 ? s : kStatusOK;
}

double ValueOf(const CellRecord& cell) { return cell.v.number.value; }

void SetValue(CellRecord* cell, double value) { cell->SetNumber(value); }

bool Finite(const CellRecord& cell) { return HasFiniteValue(&cell); }

// The side whose code is that, 0..2; -1 when none.
int SideWithCode(const TriPoints& tri, int16_t code) {
  for (int i = 0; i < 3; ++i)
    if (tri.sideCodes[i] == code) return i;
  return -1;
}

// In a percent chart the Z side has no column to read: its value is computed from the other two.
// Loops over the sides use this test to leave it out.
bool SkipsSide(const TriPoints& tri, int i) { return gPercentState && tri.sideCodes[i] == kTernarySideZ; }

// The width of the symbol's character in the style's font, page units, kept in 16 bits: wider
// glyphs stop at the largest size rather than turning negative.
int16_t SymbolSizeWord(const uint8_t* style32) {
  // The stored unit becomes a one-character string with its terminator, measured in the font and
  // size taken from the same 32 style bytes.
  const char16_t text[2] = {char16_t(uint16_t(GetI16LE(style32 + kSymbolCharAt))), u'\0'};
  const MeasureFont font{GetI16LE(style32 + offsetof(TextStyle, font)), int8_t(style32[offsetof(TextStyle, size)])};
  int32_t width = 0, height = 0;
  MeasureStringGdip(text, &font, &width, &height);
  // A width of 40000 becomes 32767 here; a bare cast would give -25536.
  return int16_t(std::clamp<int32_t>(width, -32768, 32767));
}

// The placement variant from the label position, which it rewrites as LabelPlacementKind does.
int16_t LabelPlacementKind(LabelRecord* label) {
  // Call this once per record, because the result depends on the position it overwrites: position
  // 2 gives the top variant and becomes 5, and a second call would then read 5 and answer with the
  // right variant. Positions not listed are left alone and use the top variant.
  switch (label->position) {
    case 2: label->position = 5; return kElementEndTop;
    case 3: label->position = 5; return kElementEndBottom;
    case 4: label->position = 5; return kElementEndLeft;
    case 5: label->position = 5; return kElementEndRight;
    case 6: label->position = 3; return kElementEndTop;
    case kLabelNoSecondPass: return kElementNoDirection;
    default: return kElementEndTop;
  }
}

// The point at the end vertex with the largest fraction: where two iso-lines that no longer
// cross converge.
LPoint NearestVertex(const TriPoints& tri, double fa, double fb, double fc) {
  // Fraction a reaches 1 at p[1], b at p[3] and c at p[5]. Ties go to the earlier one, so equal
  // thirds give p[1].
  if (fa >= fb && fa >= fc) return tri.p[1];
  if (fb >= fc) return tri.p[3];
  return tri.p[5];
}

// Expects a zeroed record of at least 114 bytes. The fill goes in first, so that the variant byte
// and the fields after it win over whatever the fill put in the same place.
void PutAxisDefaults(uint8_t* r, bool variant) {
  SetDefaultSeriesFill(r, 0);
  if (variant) r[3] = 0x70;
  PutU32LE(r + 32, 0x2004);
  PutF64LE(r + 40, 1.0);
  PutF64LE(r + 56, 0.0);
  PutF64LE(r + 72, 0.2);
  PutU16LE(r + 82, 4);
  PutF64LE(r + 88, 0.0);
  PutU16LE(r + 108, 0);
  PutU16LE(r + 110, 0);
  PutU16LE(r + 112, 1);
}

bool PreferenceNoLabelTurn() {
  Handle prefs = GetPrefsHandle();
  // The size test comes before the read because bytes 4 to 7 exist only in a block of at least 8
  // bytes. With no preferences the answer is false.
  return prefs && *prefs && pwml_GetHandleSize(prefs) >= 8 && (GetU32LE(*prefs + 4) & 0x4);
}

}  // namespace

// ---- type operations ----

bool TernaryPercentState() { return gPercentState != 0; }

// Creates the parts in list order: background, ticks, grids and axis lines before the points, tick
// labels and titles after them. Each step runs only while status is zero, and there is no early
// return, so the reset of gPercentState at the end is reached after failures as well.
PWStatus DrawTernaryChart() {
  TriPoints tri;
  PWStatus status = SetupTernaryTriangle(&tri);
  const bool frameParts = !(CurrentChartFlagsWord() & kTernaryFlagNoFrameParts);
  if (!status && frameParts) {
    if (CurrentChartFlagsWord() & kTernaryFlagBackground) status = MakeTernaryBackground(&tri);
    if (!status) status = MakeTernaryTickMarks(&tri);
    if (!status) status = MakeTernaryGridLines(&tri);
    if (!status) status = MakeTernaryAxisLines(&tri);
  }
  if (!status) status = MakeTernaryPoints(&tri);
  if (!status && frameParts) {
    status = MakeTernaryTickLabels(&tri);
    if (!status) status = MakeTernaryAxisTitles(&tri);
  }
  // Without this reset, a plain triangle drawn after a percent one would skip its Z column and
  // compute that value instead.
  gPercentState = 0;
  return status;
}

// The switch has to be set before the shared draw starts, since the point loop consults it; the
// shared draw also clears it.
PWStatus DrawPercentTernaryChart() {
  gPercentState = 1;
  return DrawTernaryChart();
}

// Stops at the first record that cannot be declared, leaving the earlier ones declared. The axis
// records are 216 bytes, the same size as the work buffer in TernaryDefaults.
PWStatus DeclareTernaryRecords() {
  static constexpr struct {
    int16_t id, sub;
    int32_t size;
  } kRecords[] = {{1, 0, 80},   {-2, 3, 216}, {-2, 1, 216}, {-2, 5, 216}, {-3, 3, 40},  {-4, 1, 40},
                  {-3, 1, 40},  {-5, 3, 40},  {-5, 1, 40},  {-6, 1, 40},  {-43, 3, 48}};
  for (const auto& r : kRecords)
    if (PWStatus s = DeclareChartRecord(r.id, r.sub, 0, r.size)) return s;
  return kStatusOK;
}

// Builds the default in a zeroed 216-byte buffer and copies out no more than the caller asked for.
// Records without a case of their own go to SetDefaultElementAttributes, which gets the request
// itself. A null buffer or a length of zero or less copies nothing and still succeeds.
PWStatus TernaryDefaults(ChartRecordRequest* request) {
  if (!request) return kStatusParamErr;
  // The sign of the id is dropped, so -2 and 2 share the axis defaults, and the drop-line record
  // -67 reaches case 67.
  const int16_t id = int16_t(request->id < 0 ? -request->id : request->id);
  const bool variant = CurrentChartFlagsWord() & kChartFlagColourVariant;
  std::array<uint8_t, 216> work{};
  uint8_t* r = work.data();
  switch (id) {
    case 1:
      PutU16LE(r, uint16_t(kTernaryChartType));
      PutU32LE(r + 4, 0x188);
      break;
    case 2:
      PutAxisDefaults(r, variant);
      break;
    case 5:
    case 6:
      SetDefaultSeriesFill(r, 0);
      if (variant) r[3] = 0x70;
      PutU32LE(r + 32, 1);
      PutU16LE(r + 36, 1);
      // Records 5 and 6 differ only in this word, 128 against 64.
      PutU16LE(r + 6, id == 5 ? 128 : 64);
      break;
    case 67:
      SetDefaultSeriesFill(r, request->sub);
      r[2] = 0;
      r[0] = 2;
      break;
    case 129:
      SetDefaultSeriesFill(r, request->sub);
      PutU32LE(r + 32, 2);
      PutU16LE(r + 36, 1);
      break;
    case kTernaryLayoutRecordId:
      // These offsets are those of TernaryLayout: orientation at 0, options at 4. Orientation 1
      // puts axes 1, 3 and 5 on the right, base and left sides.
      PutU16LE(r, 1);
      PutU32LE(r + 4, PreferenceNoLabelTurn() ? 0 : kTernaryLabelsAlongTicks);
      break;
    default:
      return SetDefaultElementAttributes(request);
  }
  if (request->buffer && request->length > 0)
    std::memcpy(request->buffer, r, size_t(std::min<int32_t>(request->length, int32_t(work.size()))));
  return kStatusOK;
}

// Only record 1 differs from the plain triangle, in its type number and its flag word; requests
// for other ids pass through unchanged.
PWStatus PercentTernaryDefaults(ChartRecordRequest* request) {
  if (!request) return kStatusParamErr;
  if ((request->id < 0 ? -request->id : request->id) != 1) return TernaryDefaults(request);
  uint8_t r[8] = {};
  PutU16LE(r, uint16_t(kPercentTernaryChartType));
  PutU32LE(r + 4, 0x88);
  if (request->buffer && request->length > 0)
    std::memcpy(request->buffer, r, size_t(std::min<int32_t>(request->length, int32_t(sizeof r))));
  return kStatusOK;
}

// All three axes are read before anything is written, so a failed read changes no record. If the
// second write fails, axis 3 has already been updated while axis 5 has not.
PWStatus SyncTernaryAxes() {
  AxisRecord third{}, fifth{}, first{};
  if (PWStatus s = Read(kAxisRecordId, 3, 0, &third, sizeof third)) return s;
  if (PWStatus s = Read(kAxisRecordId, 5, 0, &fifth, sizeof fifth)) return s;
  if (PWStatus s = Read(kAxisRecordId, 1, 0, &first, sizeof first)) return s;
  for (AxisRecord* other : {&third, &fifth}) {
    // The copy starts from axis 1 in full, then takes back the line attributes of the axis it
    // replaces, before the whole record is overwritten.
    AxisRecord copy = first;
    std::memcpy(copy.lineAttributes, other->lineAttributes, sizeof copy.lineAttributes);
    *other = copy;
  }
  if (PWStatus s = SetChartRecord(kAxisRecordId, 3, 0, &third, sizeof third); s > 0) return s;
  if (PWStatus s = SetChartRecord(kAxisRecordId, 5, 0, &fifth, sizeof fifth); s > 0) return s;
  return kStatusOK;
}

// ---- geometry ----

int16_t SideAxisNumber(int16_t code) {
  switch (code) {
    case kTernarySideX: return 1;
    case kTernarySideY: return 3;
    case kTernarySideZ: return 5;
    default: return 0;
  }
}

// Fills the corners, side codes and layout that the later steps read, and zeroes the label
// extents. Sides are numbered along the path p[0] to p[5], each starting where the last one ended,
// so the path closes on itself. Clockwise it runs apex, right, left, apex; reversed it runs right,
// apex, left, right.
PWStatus SetupTernaryTriangle(TriPoints* tri) {
  if (PWStatus s = Read(kTernaryLayoutRecordId, 0, 0, &tri->layout, sizeof tri->layout)) return s;
  const LRect f = CurrentChart().entry.frame;
  // The sum is made in 64 bits, because two large 32-bit edges could overflow before the halving.
  const int32_t m = int32_t((int64_t(f.right) + f.left) / 2);
  const bool reversed = CurrentChartFlagsWord() & kTernaryFlagCounterClockwise;
  // LPoint takes the vertical coordinate first, then the horizontal one.
  const LPoint apex{f.top, m}, right{f.bottom, f.right}, left{f.bottom, f.left};
  tri->p[0] = reversed ? right : apex;
  tri->p[1] = reversed ? apex : right;
  tri->p[2] = tri->p[1];
  tri->p[3] = left;
  tri->p[4] = tri->p[3];
  tri->p[5] = tri->p[0];
  // Axes on the geometric sides (right, base, left) by orientation.
  static constexpr int16_t kAxes[6][3] = {{1, 3, 5}, {5, 1, 3}, {3, 5, 1}, {5, 3, 1}, {3, 1, 5}, {1, 5, 3}};
  int16_t orientation = tri->layout.orientation;
  // An orientation outside 1 to 6 would index past the table, so it falls back to 1.
  if (orientation < 1 || orientation > 6) orientation = 1;
  const int16_t* axes = kAxes[orientation - 1];
  auto code = [](int16_t axis) { return int16_t(axis == 1 ? kTernarySideX : axis == 3 ? kTernarySideY : kTernarySideZ); };
  // The table is by geometric side, while sideCodes is by path order. Side 1 is the right side
  // either way, but reversing swaps base and left. Orientation 2, axes 5, 1, 3, gives Z, X, Y
  // clockwise and Z, Y, X reversed. Each row holds all three axes, so every code occurs exactly
  // once.
  tri->sideCodes[0] = code(axes[0]);
  tri->sideCodes[1] = code(reversed ? axes[2] : axes[1]);
  tri->sideCodes[2] = code(reversed ? axes[1] : axes[2]);
  for (int32_t& e : tri->labelExtents) e = 0;
  return kStatusOK;
}

// Sides count from 1, so side 3 starts at p[4] and ends at p[5]. The number is not checked; 0 or 4
// would index outside the array.
LPoint TernarySideStart(const TriPoints& tri, int side) { return tri.p[2 * (side - 1)]; }
LPoint TernarySideEnd(const TriPoints& tri, int side) { return tri.p[2 * (side - 1) + 1]; }

// Side 2 is the base clockwise and the left side when reversed, matching the swap made in the
// setup. Any number other than 1 or 2 is treated as side 3.
int TernaryGeometricSide(int side) {
  if (side == 1) return 0;
  const bool reversed = CurrentChartFlagsWord() & kTernaryFlagCounterClockwise;
  if (side == 2) return reversed ? 2 : 1;
  return reversed ? 1 : 2;
}

// The difference is taken in double, so that far-apart 32-bit coordinates cannot overflow. From h
// 0 to 1000, fraction 0.25 gives 250. Fractions outside 0 to 1 land beyond the ends.
LPoint PointAlongSide(LPoint from, LPoint to, double fraction) {
  return {TruncToInt32(from.v + (double(to.v) - from.v) * fraction),
          TruncToInt32(from.h + (double(to.h) - from.h) * fraction)};
}

// The line is v as a function of h. Two points with the same h divide by zero, which gives an
// infinite or NaN slope instead of stopping; the callers test their crossing with isfinite for
// that reason.
void LineSlopeIntercept(LPoint p, LPoint q, double* slope, double* intercept) {
  *slope = (double(q.v) - p.v) / (double(q.h) - p.h);
  *intercept = p.v - p.h * *slope;
}

// Plain charts divide each value by the sum of the three: 2, 3 and 5 give 0.2, 0.3 and 0.5.
// Nothing here guards against a zero sum, so the caller has to filter all-zero points first.
// Percent charts take two values as they are and give the Z side what is left of 1.
PWStatus ComputeTernaryFractions(TriPoints* tri, double* fa, double* fb, double* fc) {
  double* f[3] = {fa, fb, fc};
  if (!gPercentState) {
    for (const CellRecord& v : tri->values)
      if (!Finite(v)) return kStatusPointNotPlotted;
    const double sum = ValueOf(tri->values[0]) + ValueOf(tri->values[1]) + ValueOf(tri->values[2]);
    for (int i = 0; i < 3; ++i) *f[i] = ValueOf(tri->values[i]) / sum;
    return kStatusOK;
  }
  const int z = SideWithCode(*tri, kTernarySideZ);
  double rest = 1.0;
  for (int i = 0; i < 3; ++i) {
    if (i == z) continue;
    if (!Finite(tri->values[i])) return kStatusPointNotPlotted;
    *f[i] = ValueOf(tri->values[i]);
    rest -= *f[i];
  }
  if (z >= 0) {
    *f[z] = rest;
    // The rest is stored back as the side's value too, because the label reads its numbers from
    // tri->values.
    SetValue(&tri->values[z], rest);
  }
  return kStatusOK;
}

PWStatus LocateTernaryPoint(TriPoints* tri, double fa, double fb, double fc, LPoint* point) {
  const LPoint* p = tri->p;
  double m1 = 0, b1 = 0, m2 = 0, b2 = 0;
  LineSlopeIntercept(PointAlongSide(p[0], p[1], fa), PointAlongSide(p[2], p[3], 1 - fa), &m1, &b1);
  LineSlopeIntercept(PointAlongSide(p[2], p[3], fb), PointAlongSide(p[4], p[5], 1 - fb), &m2, &b2);
  const double h = (b2 - b1) / (m1 - m2);
  const double v = b1 + m1 * h;
  // Lines rounded into parallels (or onto a vertex) have no crossing: the point goes to the
  // vertex they run toward.
  if (!std::isfinite(h) || !std::isfinite(v) || std::fabs(h) > 2e9 || std::fabs(v) > 2e9)
    *point = NearestVertex(*tri, fa, fb, fc);
  else
    *point = {TruncToInt32(v), TruncToInt32(h)};
  // Drop lines are created here, before the caller makes the symbol, so they precede it in the
  // object list.
  if (tri->layout.options & kTernaryDropLines) return MakeTernaryDropLines(tri, *point);
  return kStatusOK;
}

// ---- the points ----

PWStatus MakeTernaryBackground(TriPoints* tri) {
  uint8_t record[kBackgroundSize] = {};
  if (PWStatus s = Read(kBackgroundRecordId, 1, 0, record, sizeof record)) return s;
  FillHandleControl points;
  if (!NewFillHandle(&points, 32)) return kStatusChartNoBlock;
  // The first corner is repeated to close the outline, giving four points of eight bytes, vertical
  // coordinate first.
  for (const LPoint& q : {tri->p[0], tri->p[1], tri->p[3], tri->p[0]}) {
    uint8_t bytes[8];
    PutU32LE(bytes, uint32_t(q.v));
    PutU32LE(bytes + 4, uint32_t(q.h));
    if (AppendFillHandle(&points, bytes, sizeof bytes)) {
      DisposeFillHandle(&points);
      return kStatusChartNoBlock;
    }
  }
  int16_t index = -1;
  if (NewObject(kKindPolygon, &index)) {
    // Until the point block is handed to the object, this function owns it and must dispose of it
    // on each failing exit.
    DisposeFillHandle(&points);
    return kStatusChartNoBlock;
  }
  Handle handle = TrimFillHandle(&points);
  Handle list = Objects();
  ObjectRecord* r = ObjectRecordAt(list, index);
  // From here the object holds the point block. The bounds are computed from those points, so that
  // call has to follow.
  PutSlot(&r->data, handle);
  std::memcpy(r->attributes, record, sizeof r->attributes);
  UpdateLPointHandleBounds(list, index);
  return SetElementInfo(index, kBackgroundRecordId, 1, 0);
}

// Works series by series: opens a column per side, then for each point reads, filters, computes
// fractions, locates and draws. Unusable points are skipped with continue, while failing reads or
// object creation return and end the draw. Drop lines and labels take the series and point numbers
// from tri, so both are kept current.
PWStatus MakeTernaryPoints(TriPoints* tri) {
  LabelRecord chartLabel{};
  if (PWStatus s = Read(kChartLabelRecordId, 0, 0, &chartLabel, sizeof chartLabel)) return s;
  NormalizeLabelRecord(&chartLabel);
  // Read once for the whole draw, as the call also rewrites the position that the label code tests
  // later.
  const int16_t variant = LabelPlacementKind(&chartLabel);
  const int32_t points = CurrentChart().pointCount;
  // The parameters keep pointers to these while the series is read.
  AxisRecord axes[3];
  bool readable[3] = {};
  for (int16_t series = GetFirstSeries(); series <= GetLastSeries(); ++series) {
    tri->series = series;
    for (int i = 0; i < 3; ++i) {
      if (PWStatus s = Read(kAxisRecordId, SideAxisNumber(tri->sideCodes[i]), 0, &axes[i], sizeof axes[i])) return s;
      tri->open[i] = false;
      if (SkipsSide(*tri, i)) continue;
      // A column that cannot be opened reads as empty cells, so its points are skipped.
      readable[i] =
          OpenDataParamForAxis(&tri->params[i], int16_t(kRoleSideValues + tri->sideCodes[i]), series, &axes[i]) ==
          kStatusOK;
      tri->open[i] = true;
    }
    for (int32_t point = 1; point <= points; ++point) {
      if (PWStatus s = CheckUserAbort()) return s;
      tri->point = int16_t(point);
      for (int i = 0; i < 3; ++i) {
        if (!tri->open[i]) continue;
        CellRecord cell;
        // NaN marks a missing value. It fails the range comparisons of the percent branch, and
        // ComputeTernaryFractions refuses it in the other.
        if (!readable[i] || GetPlotValue(&tri->params[i], point, &cell) != kStatusOK) SetValue(&tri->values[i], NAN);
        else tri->values[i] = cell;
      }
      double v[3];
      if (gPercentState) {
        const int z = SideWithCode(*tri, kTernarySideZ);
        // The Z value still holds the rest computed for the previous point, so it is cleared
        // before this one is judged.
        if (z >= 0) SetValue(&tri->values[z], 0.0);
        double sum = 0;
        bool valid = true;
        for (int i = 0; i < 3; ++i) {
          if (i == z) continue;
          v[i] = ValueOf(tri->values[i]);
          valid = valid && v[i] <= 1 && v[i] >= 0;
          sum += v[i];
        }
        // Shares of 0.7 and 0.4 pass one by one but sum to 1.1, which leaves a negative rest, so
        // the point is skipped. The condition is written so that a NaN sum fails too.
        if (!valid || !(sum <= 1 && sum >= 0)) continue;
      } else {
        bool anyFinite = false, allZero = true, negative = false;
        for (int i = 0; i < 3; ++i) {
          v[i] = ValueOf(tri->values[i]);
          anyFinite = anyFinite || Finite(tri->values[i]);
          allZero = allZero && v[i] == 0;
          negative = negative || v[i] < 0;
        }
        // All zeros would divide by zero in the fractions, and a negative value would fall outside
        // the triangle. A point with just some values missing gets past this line and is refused
        // by ComputeTernaryFractions.
        if (!anyFinite || allZero || negative) continue;
      }
      double f[3] = {};
      if (ComputeTernaryFractions(tri, &f[0], &f[1], &f[2]) == kStatusPointNotPlotted) continue;
      for (double& x : f)
        if (std::fabs(x - 1) <= kVertexTolerance) x = 1;
      LPoint at{};
      // Vertices are taken straight from the corners. With f[0] at 1, both ends of its line fall
      // on p[1], so the slope would be 0/0. Such points bypass LocateTernaryPoint and therefore
      // have no drop lines.
      if (f[0] == 1) at = tri->p[1];
      else if (f[1] == 1) at = tri->p[3];
      else if (f[2] == 1) at = tri->p[5];
      else if (PWStatus s = LocateTernaryPoint(tri, f[0], f[1], f[2], &at)) return s;

      uint8_t symbol[kPointSymbolSize] = {};
      LabelRecord pointLabel{};
      if (PWStatus s = Read(kPointSymbolRecordId, series, int16_t(point), symbol, sizeof symbol)) return s;
      if (PWStatus s = Read(kPointLabelRecordId, series, int16_t(point), &pointLabel, sizeof pointLabel)) return s;
      NormalizeLabelRecord(&chartLabel);
      // Any drop lines of this point have been made by now; only the symbol and its label are left
      // out.
      if (GetI16LE(symbol + kSymbolCharAt) == -1) continue;

      int16_t index = -1;
      if (NewObject(kKindSymbol, &index)) return kStatusChartNoBlock;
      uint8_t style[32];
      std::memcpy(style, symbol, sizeof style);
      style[4] = kStyleDrawnAsText;
      const int16_t size = SymbolSizeWord(style);
      Handle list = Objects();
      ObjectRecord* r = ObjectRecordAt(list, index);
      std::memcpy(r->attributes, style, sizeof r->attributes);
      r->origin = at;
      r->flags |= kSymbolObjectFlag;
      // The size word of the symbol kind: the character's width.
      r->data2 = uint32_t(uint16_t(size));
      ComputeSymbolBounds(list, index);
      if (PWStatus s = SetElementInfo(index, kPointSymbolRecordId, series, int16_t(point))) return s;
      // The record is looked up again instead of reusing r, which was taken before the two calls
      // above worked on the list.
      ObjectRecordAt(list, index)->flags |= kSymbolMarkFlag;

      // Position 1 means no labels for the whole chart.
      if (chartLabel.position != 1) {
        if (PWStatus s = MakeTernaryPointLabel(tri, at, index, style, reinterpret_cast<const uint8_t*>(&chartLabel),
                                               variant))
          return s;
      }
    }
  }
  return kStatusOK;
}

// Draws one line from the point to each side as a single polyline: foot 1, point, foot 2, point,
// foot 3, point. Each foot is where the parallel to the preceding side, taken through the point,
// meets the side. The format is read before the point list is opened, so a failed read leaves no
// list open.
PWStatus MakeTernaryDropLines(TriPoints* tri, LPoint x) {
  uint8_t format[kDropLineSize] = {};
  if (PWStatus s = Read(kDropLineRecordId, tri->series, tri->point, format, sizeof format)) return s;
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusChartNoBlock;
  PWStatus status = kStatusOK;
  for (int c = 1; c <= 3 && !status; ++c) {
    const int j = TernarySideBefore(c);
    double mc = 0, bc = 0, mj = 0, bj = 0;
    LineSlopeIntercept(TernarySideStart(*tri, c), TernarySideEnd(*tri, c), &mc, &bc);
    LineSlopeIntercept(TernarySideStart(*tri, j), TernarySideEnd(*tri, j), &mj, &bj);
    // Moves the preceding side's line so that it passes through the point, keeping its slope.
    bj = x.v - x.h * mj;
    // Equates the two lines. For the point v 750, h 625 in a clockwise 1000 by 1000 frame, side 1
    // is v = 2h - 1000 and the parallel v = 2000 - 2h, so h is 750 and v is 500, halfway along
    // side 1. The added 0.5 makes the truncation round positive coordinates.
    const double fh = (bc - bj) / (mj - mc) + 0.5;
    // With no usable crossing the foot stays on the point itself, which gives a line of zero
    // length.
    LPoint foot = x;
    if (std::isfinite(fh) && std::fabs(fh) < 2e9) {
      const int32_t h = TruncToInt32(fh);
      const double fv = h * mj + bj + 0.5;
      if (std::isfinite(fv) && std::fabs(fv) < 2e9) foot = {TruncToInt32(fv), h};
    }
    if (const int16_t s = AddPointToList(foot)) status = s;
    else if (const int16_t t = AddPointToList(x)) status = t;
  }
  // The list is closed before the status is looked at, so a failed append does not leave it open.
  ClosePointList();
  if (status) return status;
  int16_t index = -1;
  if (NewObject(kKindChartPolyline, &index)) return kStatusChartNoBlock;
  Handle list = Objects();
  LinkPointListObject(list, index, offset);
  ComputePointListBounds(list, index);
  std::memcpy(ObjectRecordAt(list, index)->attributes, format, sizeof format);
  return SetElementInfo(index, kDropLineRecordId, tri->series, tri->point);
}

// Makes the text object, composes and styles its text, then places it against a box around the
// point or its symbol. A point with a missing value gets no label, which is no error.
PWStatus MakeTernaryPointLabel(TriPoints* tri, LPoint at, int16_t symbolIndex, const uint8_t* symbolStyle32,
                               const uint8_t* chartLabel60, int16_t variant) {
  for (int i = 0; i < 3; ++i)
    if (!SkipsSide(*tri, i) && !Finite(tri->values[i])) return kStatusOK;
  LabelRecord chartLabel;
  // MakeElementLabel receives this local copy, so the caller's record, shared by all points,
  // cannot be altered through it.
  std::memcpy(&chartLabel, chartLabel60, sizeof chartLabel);
  LabelRecord own{};
  if (PWStatus s = Read(kPointLabelRecordId, tri->series, tri->point, &own, sizeof own)) return s;
  const bool hidden = variant == kElementNoDirection;
  int16_t index = -1;
  if (NewObject(hidden ? kKindHiddenChartText : kKindChartText, &index)) return kStatusChartNoBlock;
  Handle list = Objects();
  {
    // The text's size words are those of its text record (SetObjectText keeps its baseline
    // there), so the symbol's width has no field of its own on a label.
    ObjectRecord* r = ObjectRecordAt(list, index);
    if (hidden) r->elementId = -1;
    r->flags |= kSymbolObjectFlag;
    std::memcpy(r->attributes, symbolStyle32, sizeof r->attributes);
    r->attributes[4] = kStyleDrawnAsText;
    r->origin = at;
  }
  double value[3] = {};
  for (int16_t code : {kTernarySideX, kTernarySideY, kTernarySideZ}) {
    const int i = SideWithCode(*tri, code);
    // Dividing the side code by 768 gives 0, 1 or 2, so the label receives its values in X, Y, Z
    // order whichever sides they are drawn on.
    value[code / 768] = i >= 0 ? ValueOf(tri->values[i]) : 0.0;
  }
  char16_t text[kDataLabelChars + 1] = {};
  PWStatus status = ComposeDataLabel(value[0], value[1], text, reinterpret_cast<const uint8_t*>(&own), chartLabel60,
                                     tri->point, tri->series, value[2], 0);
  if (!status) status = ApplyChartTextStyle(index, own.textFormat, own.textFormat[kLabelJustificationAt]);
  const int16_t rotation = GetI16LE(chartLabel60 + kLabelRotationAt);
  if (!status) status = SetObjectText(list, text, index, uint16_t(rotation));
  if (status) {
    // The half-made text object is removed, so that a failure up to this point leaves no empty
    // label in the list.
    DropObject(index);
    return status;
  }
  ObjectRecord* r = ObjectRecordAt(list, index);
  // By default the box is the bare point, with no extent.
  LRect box{at.v, at.h, at.v, at.h};
  if (chartLabel.position == kLabelCentred) {
    // A centred label gets a box that reaches the text's size plus the growth to each side of the
    // point. Text 3000 wide and 800 high gives 4024 and 1824, a box of 8048 by 3648. Rotations 2
    // and 4 swap the two.
    int32_t growH = r->geometry.right - r->geometry.left + kLabelBoxGrowth;
    int32_t growV = r->geometry.bottom - r->geometry.top + kLabelBoxGrowth;
    if (rotation == 2 || rotation == 4) std::swap(growH, growV);
    box = {at.v - growV, at.h - growH, at.v + growV, at.h + growH};
  } else if (chartLabel.position == kLabelOutsideEnd || chartLabel.position == kLabelNoSecondPass) {
    if (const ObjectRecord* symbol = ObjectRecordAt(list, symbolIndex)) box = symbol->bounds;
  }
  if (PWStatus s = MakeElementLabel(index, &box, variant, &chartLabel)) return s;
  // The stored pair is horizontal first, while OffsetObjectRects takes the vertical shift first.
  const int32_t dh = GetI32LE(reinterpret_cast<const uint8_t*>(&own) + kLabelOffsetAt);
  const int32_t dv = GetI32LE(reinterpret_cast<const uint8_t*>(&own) + kLabelOffsetAt + 4);
  if (dh || dv)
    if (PWStatus s = OffsetObjectRects(index, dv, dh)) return s;
  const PWStatus s = SetElementInfo(index, kPointLabelRecordId, tri->series, tri->point);
  // The hidden kind keeps its own id.
  if (hidden) ObjectRecordAt(list, index)->elementId = -1;
  return s;
}
