/*
 * Supplies the draw, declare and defaults operations that AddBarFamilyOperations enters into the
 * per-type tables, which are indexed by chart type number. Drawing is one fixed sequence of steps
 * that varies only by orientation and error bars, and declaring walks one of two record lists.
 * Defaults fill a caller's record buffer by record id: a small trait struct steers the types that
 * also draw here, while derived types run a base type's defaults and then adjust the result. All
 * buffer access goes through a bounds-checked view, so a request shorter than the full record is
 * filled only as far as its fields fit.
 */
#include "chart/types/bar_family.h"

#include <cstddef>
#include <cstring>

#include "chart/axis_label_placement.h"
#include "chart/axis_record.h"
#include "chart/bars.h"
#include "chart/chart_script_run.h"
#include "chart/chart_steps.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_lines.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/data_params.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/plot_walls.h"
#include "chart/series_fill.h"
#include "chart/tick_labels.h"
#include "chart/types/scatter_charts.h"
#include "chart/types/sphere_chart.h"
#include "chart/types/vector_chart.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int16_t kSymbolLabelRecordId = 45;
constexpr uint32_t kChartFlagVariation = 0x80;
constexpr uint32_t kAxisXYColumn = 0x40000;
constexpr uint32_t kXYColumnLineOptions = 0x30;
constexpr uint32_t kSurvivalLineOptions = 4;
constexpr int32_t kAxisAttributeBytes = 12;
// Byte offset in the axis record of a 16-bit word that AxisDefaults sets to 1 on category axes
// only.
constexpr int32_t kCategoryAxisWordAt = 146;

// ---- generate ----

struct GenerateForm {
  // An int16_t, 1 or 0, because it is passed on as it is to MakeBars and MakeAxisTickLabels.
  int16_t horizontal;
  bool errorBars;
};

// Runs the steps back to front: background, grid, depth walls and tick marks come before the bars,
// then axis lines, labels and titles. The first step to return a nonzero status ends the run, and
// what was made until then is not undone here.
PWStatus GenerateBarChart(GenerateForm form) {
  DepthSettings depth;
  if (PWStatus s = GetDepthSettings(&depth)) return s;
  // With kChartFlagNoFrame set, only the bars, the error bars and the final bring-to-front remain.
  const bool frameParts = (CurrentChartFlagsWord() & kChartFlagNoFrame) == 0;
  if (frameParts) {
    if (PWStatus s = MakePlotBackground()) return s;
    if (PWStatus s = MakeGridLines(kGridPass)) return s;
    if (depth.hasDepth) {
      // The order of the two walls depends on orientation: horizontal charts make wall 1 then 4 -
      // 1 = 3, upright ones wall 3 then 4 - 3 = 1.
      const int16_t first = form.horizontal ? 1 : 3;
      if (PWStatus s = MakeDepthWall(first)) return s;
      if (PWStatus s = MakeDepthWall(int16_t(4 - first))) return s;
    }
    if (PWStatus s = MakeGridLines(kTickMarkPass)) return s;
  }
  if (PWStatus s = MakeBars(form.horizontal)) return s;
  if (form.errorBars)
    if (PWStatus s = MakeErrorBars()) return s;
  // Both exits end with this call, since it has to come after everything it is to lift the tagged
  // objects above.
  if (!frameParts) return BringTaggedObjectsToFront(kSymbolLabelRecordId);
  if (PWStatus s = MakeAxisLines()) return s;
  if (PWStatus s = MakeAxisTickLabels(form.horizontal)) return s;
  if (PWStatus s = PlaceAxisLabels(0, 2)) return s;
  if (PWStatus s = MakeAxisTitles()) return s;
  return BringTaggedObjectsToFront(kSymbolLabelRecordId);
}

// ---- declare ----

struct Declaration {
  // One record to declare: its id, two sub-numbers and its size in bytes, in the argument order of
  // DeclareChartRecord.
  int16_t id, sub, subsub;
  int32_t size;
};

constexpr Declaration kHorizontalList[] = {
    {1, 0, 0, 80},   {-2, 3, 0, 216}, {-2, 1, 0, 216}, {-3, 3, 0, 40},  {-3, 1, 0, 40},  {-5, 3, 0, 40},
    {-5, 1, 0, 40},  {-6, 3, 0, 40},  {72, 0, 0, 4},   {-73, 1, 0, 36}, {-73, 3, 0, 36}, {-73, 5, 0, 36},
};
// Differs from the horizontal list in two ways: record -6 is declared for sub 1 instead of 3, and
// there are no -73 records.
constexpr Declaration kUprightList[] = {
    {1, 0, 0, 80},  {-2, 3, 0, 216}, {-2, 1, 0, 216}, {-3, 3, 0, 40}, {-3, 1, 0, 40},
    {-5, 3, 0, 40}, {-5, 1, 0, 40},  {-6, 1, 0, 40},  {72, 0, 0, 4},
};

template <size_t N>
PWStatus DeclareList(const Declaration (&list)[N]) {
  // Stops at the first nonzero status; records declared before it are not withdrawn here.
  for (const Declaration& d : list)
    if (PWStatus s = DeclareChartRecord(d.id, d.sub, d.subsub, d.size)) return s;
  return kStatusOK;
}

// ---- defaults ----

// Writes that would fall outside the request's buffer are dropped.
struct Buffer {
  uint8_t* p;
  int32_t n;
  // A field is written whole or not at all: with n = 10, a U32 at 8 would end at 12 and is
  // dropped, while an I16 at 8 ends at 10 and fits. A null p fits nothing.
  bool Fits(int32_t at, int32_t width) const { return p && at >= 0 && at + width <= n; }
  void U8(int32_t at, uint8_t v) {
    if (Fits(at, 1)) p[at] = v;
  }
  void I16(int32_t at, int16_t v) {
    if (Fits(at, 2)) PutU16LE(p + at, uint16_t(v));
  }
  void U32(int32_t at, uint32_t v) {
    if (Fits(at, 4)) PutU32LE(p + at, v);
  }
  // Reads 0 when the field does not fit. A read-modify-write at such an offset does no harm,
  // because the write back fails the same test.
  uint32_t GetU32(int32_t at) const { return Fits(at, 4) ? GetU32LE(p + at) : 0; }
  void F64(int32_t at, double v) {
    if (Fits(at, 8)) PutF64LE(p + at, v);
  }
  // Builds the 12-byte attribute block locally and copies it byte by byte, so a short buffer gets
  // the leading bytes that fit.
  void SeriesFill() {
    uint8_t block[kAxisAttributeBytes] = {};
    SetDefaultSeriesFill(block, 0);
    for (int32_t i = 0; i < kAxisAttributeBytes; ++i) U8(i, block[i]);
  }
};

Buffer Of(ChartRecordRequest* request) {
  return Buffer{static_cast<uint8_t*>(request->buffer), request->buffer ? request->length : 0};
}

// The declare lists use negative ids for most records; dropping the sign lets -2 and 2 reach the
// same case.
int16_t AbsId(const ChartRecordRequest* request) {
  return request->id < 0 ? int16_t(-request->id) : request->id;
}

// Touches only the type and the flags, so a derived type can restamp a chart record without losing
// the placement its base wrote.
void WriteChartType(Buffer b, int16_t type, uint32_t flags) {
  b.I16(int32_t(offsetof(ChartRecord, chartType)), type);
  b.U32(int32_t(offsetof(ChartRecord, chartFlags)), flags);
}

void WriteChartRecord(Buffer b, int16_t type, uint32_t flags) {
  WriteChartType(b, type, flags);
  b.F64(int32_t(offsetof(ChartRecord, placeFractionH)), 1.25);
  b.F64(int32_t(offsetof(ChartRecord, placeFractionV)), 0.25);
  b.U32(int32_t(offsetof(ChartRecord, placedWidth)), 256);
  b.U32(int32_t(offsetof(ChartRecord, placedHeight)), 256);
}

// What sets one type's defaults apart from another's; OwnDefaults and AxisDefaults read these
// instead of testing type numbers.
struct OwnType {
  int16_t type;
  uint32_t chartFlags;
  bool horizontal;   // axes 3 and 4 carry the values
  bool colourFlag;   // the alternative-colours chart flag is tested
  bool columnAxes;   // type 2's second maximum, axis ids and secondary flags
};

constexpr OwnType kHorizontalBar{1, 0x00400008, true, false, false};
constexpr OwnType kColumn{2, 0x00000008, false, true, true};
constexpr OwnType kStackedBar{17, 0x02300009, true, true, false};
constexpr OwnType kStackedColumn{18, 0x02700009, false, true, false};
constexpr OwnType kFloatingStackedBar{73, 0x02300009, true, true, false};
constexpr OwnType kFloatingStackedColumn{72, 0x02700009, false, true, false};

#define AT(field) int32_t(offsetof(AxisRecord, field))

// Fills an axis record for a value or a category axis. A value axis runs 0 to 10 in steps of 2; a
// category axis runs from 0 to the current chart's point count in steps of 1, so that chart must
// be set up first. Example: axis 4 of a stacked bar chart is a value axis and secondary, so its
// flags become 0x3C04 | 0x100 = 0x3D04.
void AxisDefaults(Buffer b, int16_t sub, const OwnType& t) {
  // The horizontal types take the category test: under the upright reading of the flags it
  // answers true for axes 3 and 4, which carry the values of horizontal bars.
  const bool value = t.horizontal ? IsCategoryAxis(sub) : IsValueAxis(sub);
  const double points = double(CurrentChart().pointCount);
  uint32_t flags = value ? kAxisDefaultValueFlags : kAxisDefaultCategoryFlags;
  b.F64(AT(endValue), value ? 10.0 : points);
  b.F64(AT(startValue), 0.0);
  b.F64(AT(majorStep), value ? 2.0 : 1.0);
  b.I16(AT(minorCount), value ? 4 : 2);
  b.F64(AT(originEndValue), 0.0);
  b.I16(AT(dateMajorUnit), 0);
  b.I16(AT(dateMinorUnit), 0);
  b.I16(AT(inUse), 1);
  if (value || t.columnAxes) b.I16(AT(axisId), sub);
  if (!value) b.I16(kCategoryAxisWordAt, 1);
  if (t.columnAxes) b.F64(AT(farEndValue), value ? 10.0 : points);
  b.SeriesFill();
  // Must follow SeriesFill: byte 3 lies inside the 12-byte block and would be overwritten by it.
  if (t.colourFlag && (CurrentChartFlagsWord() & kChartFlagAlternateColours)) b.U8(3, kAlternateAxisColour);
  // Axes 2 and 4 are the secondary ones. Only type 2 also clears kAxisOutOfDepth on them.
  if (sub == 2 || sub == 4) {
    flags |= kAxisSecondary;
    if (t.columnAxes) flags &= ~kAxisOutOfDepth;
  }
  b.U32(AT(flags), flags);
}

PWStatus OwnDefaults(ChartRecordRequest* request, const OwnType& t) {
  Buffer b = Of(request);
  switch (AbsId(request)) {
    case 1:
      WriteChartRecord(b, t.type, t.chartFlags);
      return kStatusOK;
    case 2:
      AxisDefaults(b, request->sub, t);
      return kStatusOK;
    default:
      return SetDefaultElementAttributes(request);
  }
}

using Defaults = PWStatus (*)(ChartRecordRequest*);

// Only the chart record differs from the base type. The base fills it first, then the type is
// replaced and the extra bits are added to the base's flags: type 69 on stacked columns gives
// 0x02700009 | 0x30000000 = 0x32700009. A status above kStatusOK stops before the restamp; a lower
// one does not.
PWStatus DerivedDefaults(ChartRecordRequest* request, Defaults base, int16_t type, uint32_t extraFlags) {
  if (AbsId(request) != 1) return base(request);
  if (PWStatus s = base(request); s > kStatusOK) return s;
  Buffer b = Of(request);
  const int32_t flagsAt = int32_t(offsetof(ChartRecord, chartFlags));
  WriteChartType(b, type, b.GetU32(flagsAt) | extraFlags);
  return kStatusOK;
}

// Adds to the base type the records for the size axis and the size key. Axis 5 has to be caught
// before the base sees it, or AxisDefaults would fill it like an ordinary axis.
PWStatus VariationDefaults(ChartRecordRequest* request, Defaults base, int16_t type) {
  switch (AbsId(request)) {
    case 1:
      return DerivedDefaults(request, base, type, kChartFlagVariation);
    case 2:
      return request->sub == kSizeAxis ? VectorDefaults(request) : base(request);
    case kSizeKeyOptionsRecordId:
    case kVariationKeyRecordId:
    case kVariationVectorRecordId:
      return VariationKeyDefaults(request);
    default:
      return base(request);
  }
}

}  // namespace

// Error bars are made for types 1 and 2 only; the stacked types run the same sequence without
// them.
PWStatus HorizontalBarChartGenerate() { return GenerateBarChart({1, true}); }
PWStatus ColumnChartGenerate() { return GenerateBarChart({0, true}); }
PWStatus StackedBarChartGenerate() { return GenerateBarChart({1, false}); }
PWStatus StackedColumnChartGenerate() { return GenerateBarChart({0, false}); }
PWStatus FloatingStackedBarChartGenerate() { return GenerateBarChart({1, false}); }
PWStatus FloatingStackedColumnChartGenerate() { return GenerateBarChart({0, false}); }

PWStatus HorizontalBarChartDeclare() { return DeclareList(kHorizontalList); }
PWStatus ColumnChartDeclare() { return DeclareList(kUprightList); }
PWStatus StackedBarChartDeclare() { return DeclareList(kHorizontalList); }
PWStatus StackedColumnChartDeclare() { return DeclareList(kUprightList); }
PWStatus FloatingStackedBarChartDeclare() { return DeclareList(kHorizontalList); }
PWStatus FloatingStackedColumnChartDeclare() { return DeclareList(kUprightList); }

PWStatus HorizontalBarChartDefaults(ChartRecordRequest* request) { return OwnDefaults(request, kHorizontalBar); }
PWStatus ColumnChartDefaults(ChartRecordRequest* request) { return OwnDefaults(request, kColumn); }
PWStatus StackedBarChartDefaults(ChartRecordRequest* request) { return OwnDefaults(request, kStackedBar); }
PWStatus StackedColumnChartDefaults(ChartRecordRequest* request) { return OwnDefaults(request, kStackedColumn); }
PWStatus FloatingStackedBarChartDefaults(ChartRecordRequest* request) {
  return OwnDefaults(request, kFloatingStackedBar);
}
PWStatus FloatingStackedColumnChartDefaults(ChartRecordRequest* request) {
  return OwnDefaults(request, kFloatingStackedColumn);
}

PWStatus CumulativeChartDefaults(ChartRecordRequest* request) {
  return DerivedDefaults(request, ColumnChartDefaults, 68, 0x30200000);
}
PWStatus StackedCumulativeChartDefaults(ChartRecordRequest* request) {
  return DerivedDefaults(request, StackedColumnChartDefaults, 69, 0x30000000);
}
// The added 0x80 is the same bit as kChartFlagVariation, so types 70 and 63 both end up with 0x08
// | 0x80 = 0x88. They differ in type number and in that 70 leaves the size records to the base.
PWStatus FloatingColumnChartDefaults(ChartRecordRequest* request) {
  return DerivedDefaults(request, ColumnChartDefaults, 70, 0x80);
}
PWStatus FloatingBarChartDefaults(ChartRecordRequest* request) {
  return DerivedDefaults(request, HorizontalBarChartDefaults, 71, 0x80);
}

PWStatus VariationColumnChartDefaults(ChartRecordRequest* request) {
  return VariationDefaults(request, ColumnChartDefaults, 63);
}
PWStatus VariationBarChartDefaults(ChartRecordRequest* request) {
  return VariationDefaults(request, HorizontalBarChartDefaults, 64);
}
PWStatus StackedVariationColumnChartDefaults(ChartRecordRequest* request) {
  return VariationDefaults(request, StackedColumnChartDefaults, 65);
}
PWStatus StackedVariationBarChartDefaults(ChartRecordRequest* request) {
  return VariationDefaults(request, StackedBarChartDefaults, 66);
}

PWStatus VariationKeyDefaults(ChartRecordRequest* request) {
  switch (AbsId(request)) {
    case kVariationKeyRecordId:
      return SphereChartDefaults(request);
    case kSizeKeyOptionsRecordId: {
      // The sphere defaults go first because the word at offset 4 is set on top of them; on
      // failure it is left alone.
      const PWStatus s = SphereChartDefaults(request);
      if (s > kStatusOK) return s;
      // Linear size scaling.
      Of(request).I16(4, 1);
      return s;
    }
    case kVariationVectorRecordId:
      return VectorDefaults(request);
    default:
      return SetDefaultElementAttributes(request);
  }
}

// The chart record gets only type and flags here, its other fields staying as they came in. Every
// other record starts from the XY line defaults, and a few are then adjusted.
PWStatus XYColumnChartDefaults(ChartRecordRequest* request) {
  Buffer b = Of(request);
  const int16_t id = AbsId(request);
  if (id == 1) {
    WriteChartType(b, 62, 0x150098);
    return kStatusOK;
  }
  // Has to run before the switch, whose cases read back the flags it wrote and change single bits
  // in them.
  const PWStatus s = XYLineChartDefaults(request);
  switch (id) {
    case 2:
      b.U32(AT(flags), b.GetU32(AT(flags)) | kAxisXYColumn);
      return kStatusOK;
    case kBarGridRecordId:
      // Turns the grid off for category axes only; other axes keep the XY line setting.
      if (IsCategoryAxis(request->sub))
        b.U32(int32_t(offsetof(GridTick, flags)), b.GetU32(int32_t(offsetof(GridTick, flags))) & ~kGridTickGridOn);
      return kStatusOK;
    case kXYBarRecordId:
    case kOverlayLineOptionsRecordId:
      b.U32(0, b.GetU32(0) | kXYColumnLineOptions);
      return kStatusOK;
    default:
      return s;
  }
}

// Like the XY column chart, builds on the XY line defaults, but replaces whole flag words instead
// of changing bits in them.
PWStatus SurvivalChartDefaults(ChartRecordRequest* request) {
  Buffer b = Of(request);
  switch (AbsId(request)) {
    case 1:
      WriteChartType(b, 61, 0x13298);
      return kStatusOK;
    case kBarGridRecordId:
      if (PWStatus s = XYLineChartDefaults(request); s > kStatusOK) return s;
      // Clears all grid and tick flags, on every axis, after the line defaults have filled the
      // rest of the record.
      b.U32(int32_t(offsetof(GridTick, flags)), 0);
      return kStatusOK;
    case kXYBarRecordId:
      // Writes just the first four bytes; the XY line defaults are not run for this record.
      b.U32(0, kSurvivalLineOptions);
      return kStatusOK;
    default:
      return XYLineChartDefaults(request);
  }
}

#undef AT

// The tables are indexed directly by type number, without a bounds check, so each needs at least
// 74 slots for type 73.
void AddBarFamilyOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults) {
  struct Own {
    int16_t type;
    DrawType draw;
    DeclareType declare;
    TypeDefaults defaults;
  };
  // The type number appears twice, as the slot here and in the OwnType constant that the defaults
  // write to the chart record; the two must agree.
  constexpr Own own[] = {
      {1, HorizontalBarChartGenerate, HorizontalBarChartDeclare, HorizontalBarChartDefaults},
      {2, ColumnChartGenerate, ColumnChartDeclare, ColumnChartDefaults},
      {17, StackedBarChartGenerate, StackedBarChartDeclare, StackedBarChartDefaults},
      {18, StackedColumnChartGenerate, StackedColumnChartDeclare, StackedColumnChartDefaults},
      {73, FloatingStackedBarChartGenerate, FloatingStackedBarChartDeclare, FloatingStackedBarChartDefaults},
      {72, FloatingStackedColumnChartGenerate, FloatingStackedColumnChartDeclare,
       FloatingStackedColumnChartDefaults},
  };
  for (const Own& o : own) {
    draw[o.type] = o.draw;
    declare[o.type] = o.declare;
    defaults[o.type] = o.defaults;
  }
  struct Derived {
    int16_t type;
    TypeDefaults defaults;
  };
  // Each number must likewise match the one its defaults function stamps, as 68 does in
  // CumulativeChartDefaults.
  constexpr Derived derived[] = {
      {68, CumulativeChartDefaults},          {69, StackedCumulativeChartDefaults},
      {70, FloatingColumnChartDefaults},      {71, FloatingBarChartDefaults},
      {63, VariationColumnChartDefaults},     {64, VariationBarChartDefaults},
      {65, StackedVariationColumnChartDefaults}, {66, StackedVariationBarChartDefaults},
      {62, XYColumnChartDefaults},            {61, SurvivalChartDefaults},
  };
  for (const Derived& d : derived) defaults[d.type] = d.defaults;
}
