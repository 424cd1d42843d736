#include "chart/contour/contour_charts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/axis_label_placement.h"
#include "chart/chart_build.h"
#include "chart/chart_steps_seam.h"
#include "chart/chart_type_tables.h"
#include "chart/contour/contour_lines.h"
#include "chart/contour/contour_mesh.h"
#include "chart/contour/contour_trace.h"
#include "chart/contour/surface_mesh.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_lines.h"
#include "chart/engine/data_params.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/level_fill.h"
#include "chart/engine/plot_walls.h"
#include "chart/series_fill.h"
#include "chart/tick_labels.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

namespace {

constexpr int32_t kLevelEntriesAt = 8;
constexpr int32_t kLevelEntrySize = 16;
constexpr int32_t kLineWidthAt = int32_t(offsetof(ObjectAttributes, lineWidth));
constexpr uint32_t kChangeWordMeshRebuild = 0x100000;

uint32_t ChartFlags() { return CurrentChartFlagsWord(); }

// Writes that fall outside the request's buffer are dropped.
struct Buffer {
  uint8_t* p;
  int32_t n;
  void Zero() { std::memset(p, 0, size_t(n)); }
  void U8(int32_t at, uint8_t v) { if (at + 1 <= n) p[at] = v; }
  void Or8(int32_t at, uint8_t v) { if (at + 1 <= n) p[at] |= v; }
  void I16(int32_t at, int16_t v) { if (at + 2 <= n) PutU16LE(p + at, uint16_t(v)); }
  void U32(int32_t at, uint32_t v) { if (at + 4 <= n) PutU32LE(p + at, v); }
  void F64(int32_t at, double v) { if (at + 8 <= n) PutF64LE(p + at, v); }
  void Copy(const uint8_t* block, int32_t size) { std::memcpy(p, block, size_t(std::min(n, size))); }
  void Fill() {
    uint8_t block[32] = {};
    std::memcpy(block, p, size_t(std::min<int32_t>(n, 32)));
    SetDefaultSeriesFill(block, 0);
    Copy(block, 32);
  }
  void Line(int16_t width) {
    Fill();
    I16(kLineWidthAt, width);
  }
  void FlaggedColour() {
    if (ChartFlags() & kChartFlagAlternateColours) U8(3, 0x70);
  }
};

Buffer Of(ChartRecordRequest* request) { return Buffer{static_cast<uint8_t*>(request->buffer), request->length}; }

int16_t AbsId(const ChartRecordRequest* request) { return request->id < 0 ? int16_t(-request->id) : request->id; }

PWStatus ChartRecordDefaults(ChartRecordRequest* request, int16_t type, uint32_t flags) {
  Buffer b = Of(request);
  b.I16(offsetof(ChartRecord, chartType), type);
  b.U32(offsetof(ChartRecord, chartFlags), flags);
  b.F64(offsetof(ChartRecord, placeFractionH), 1.25);
  b.F64(offsetof(ChartRecord, placeFractionV), 0.25);
  b.U32(offsetof(ChartRecord, plotHeight), 256);
  b.U32(offsetof(ChartRecord, plotWidth), 256);
  return kStatusOK;
}

// The contour label text format; the XYZ line type always sets the label's size word.
void LabelFormatDefaults(Buffer& b, bool sizeWordAlways) {
  b.Zero();
  uint8_t style[32] = {};
  SetDefaultTextFormat(style);
  b.Copy(style, 32);
  const bool alternate = (ChartFlags() & kChartFlagAlternateColours) != 0;
  if (alternate) b.U8(5, 121);
  if (!alternate || sizeWordAlways) {
    b.U8(11, 2);
    b.U8(10, 0);
  }
  b.U8(34, 1);
  b.I16(58, 1);
  b.Or8(52, 1);
}

void BandDefaults(Buffer& b) {
  uint8_t fill[kLevelFillSize];
  InitLevelFill(fill);
  b.Copy(fill, kLevelFillSize);
}

void AxisDefaults(Buffer& b, int16_t sub, bool xyz) {
  b.Zero();
  const CurrentChartState& cc = CurrentChart();
  const bool horizontal = (ChartFlags() & kChartFlagHorizontal) != 0;
  uint32_t flags;
  double maximum, minimum, step;
  const bool valueAxis = horizontal ? (sub == 3 || sub == 4) : (sub == 1 || sub == 2);
  const bool seriesAxis = horizontal ? (sub == 1 || sub == 2) : (sub == 3 || sub == 4);
  if (xyz) {
    flags = 0x1001C04, maximum = 10.0, minimum = 0.0, step = 2.0;
  } else if (valueAxis) {
    // The categories run down the page.
    flags = 0x8E0010 | ((sub == 2 || sub == 4) ? 0x100u : 0u);
    maximum = 1.0, minimum = double(cc.pointCount), step = 1.0;
  } else if (seriesAxis) {
    flags = 0x860018 | (sub == 4 ? 0x100u : 0u);
    maximum = double(cc.seriesCount), minimum = 1.0, step = 1.0;
  } else {
    flags = 0x1C14, maximum = 10.0, minimum = 0.0, step = 1.0;
  }
  b.Fill();
  b.FlaggedColour();
  b.U32(offsetof(AxisRecord, flags), flags);
  b.F64(offsetof(AxisRecord, endValue), maximum);
  b.F64(offsetof(AxisRecord, startValue), minimum);
  b.F64(offsetof(AxisRecord, majorStep), step);
  b.I16(offsetof(AxisRecord, minorCount), 2);
  b.I16(offsetof(AxisRecord, inUse), 1);
  b.I16(offsetof(AxisRecord, inUse) + 2, 1);
}

void GridLineDefaults(Buffer& b, bool minor) {
  b.Zero();
  b.Fill();
  b.FlaggedColour();
  if (minor) b.U8(1, 48);
  b.I16(36, 1);
  b.U32(32, 0);
  b.I16(kLineWidthAt, minor ? 64 : 128);
}

void OptionDefaults(Buffer& b) {
  b.Zero();
  b.U32(0, kContourOptionLabels | kContourOptionDepressionTicks);
  b.I16(kOptionUnitAt, 0);
  b.F64(kOptionLabelSpacingAt, 4.0);
  b.I16(kOptionTickLengthAt, 768);
  b.F64(kOptionTickSpacingAt, 0.125);
  b.I16(kOptionPlacementAt, 0);
}

// The ids both shared operations answer alike; false for the others.
bool SharedDefaults(ChartRecordRequest* request, bool xyz) {
  Buffer b = Of(request);
  switch (AbsId(request)) {
    case 2: AxisDefaults(b, request->sub, xyz); return true;
    case 3: GridLineDefaults(b, false); return true;
    case 4: GridLineDefaults(b, true); return true;
    case 106: b.Zero(); b.Fill(); return true;
    case 127: OptionDefaults(b); return true;
    case 128: b.Zero(); b.Line(64); return true;
    default: return false;
  }
}

PWStatus FrameParts() {
  if (PWStatus s = MakeGridLines(0)) return s;
  if (PWStatus s = MakeGridLines(1)) return s;
  if (PWStatus s = MakeAxisLines()) return s;
  if (PWStatus s = MakeAxisTickLabels((ChartFlags() & kChartFlagHorizontal) ? 0 : 1)) return s;
  if (PWStatus s = PlaceAxisLabels(0, 2)) return s;
  return MakeAxisTitles();
}

// The mesh of a scattered chart: from the cache unless the data or the change set asks for a new
// one, or the cache has none; a new one is cached before it is traced.
PWStatus XYZMesh(ContourControl* control) {
  const bool rebuild = ChartDataChanged(GetCurrentChartId()) != 0 || (ChangeSetWord(1) & 0x1) ||
                       (ChangeSetWord(0) & kChangeWordMeshRebuild);
  if (!rebuild && LoadContourMeshCache(control) == kStatusOK) return kStatusOK;
  if (PWStatus s = BuildXYZMesh(control)) return s;
  return StoreContourMeshCache(control);
}

template <typename Init, typename Mesh, typename Trace>
PWStatus RunBuilder(Init init, Mesh mesh, Trace trace) {
  if (PWStatus s = LoadContourAxisRecords()) return s;
  ContourControl control;
  std::memset(&control, 0, sizeof control);
  init(&control);
  PWStatus s = mesh(&control);
  if (!s) s = trace(&control);
  DisposeContourMesh(&control);
  return s;
}

}  // namespace

ContourAxisSlots& CurrentContourAxes() {
  static ContourAxisSlots slots{};
  return slots;
}

PWStatus LoadContourAxisRecords() {
  if (ChartFlags() & kChartFlagThreeD) return kStatusOK;
  ContourAxisSlots& slots = CurrentContourAxes();
  struct Slot {
    int16_t axis;
    AxisRecord* record;
  };
  for (const Slot& slot : {Slot{3, &slots.x}, Slot{1, &slots.y}, Slot{5, &slots.z}}) {
    const PWStatus s = GetChartRecord(kAxisRecordId, slot.axis, 0, slot.record, sizeof(AxisRecord));
    if (s > kStatusOK) return s;
  }
  return kStatusOK;
}

PWStatus BuildContourLines() {
  return RunBuilder(InitContourLinesControl, BuildGridMesh, DrawContourLines);
}

PWStatus BuildFilledContour() {
  return RunBuilder(InitFilledContourControl, BuildGridMesh, TraceContourLevels);
}

PWStatus BuildXYZContourLines() {
  const PWStatus s = RunBuilder(InitContourLinesControl, XYZMesh, DrawContourLines);
  if (s) return s;
  const int16_t horizontal = (ChartFlags() & kChartFlagHorizontal) ? 1 : 0;
  if (PWStatus m = MakeSymbols(horizontal)) return m;
  return MakeSymbolLabels(horizontal);
}

PWStatus BuildXYZFilledContour() {
  return RunBuilder(InitFilledContourControl, XYZMesh, TraceContourLevels);
}

PWStatus DrawContourChart(int16_t variant) {
  const CurrentChartState& cc = CurrentChart();
  // 1
  Handle store = cc.tickStore;
  const int32_t offset = store && *store ? KeyedStoreFind(store, 0, kContourLevelAxis) : 0;
  if (offset <= 0) return kStatusNotFound;
  {
    // Copied out first: the write can move the store.
    const int32_t count = GetU16LE(*store + offset);
    const int32_t size = count * kLevelEntrySize + kLevelEntriesAt;
    std::vector<uint8_t> copy(size_t(size), 0);
    const int32_t have = std::min(size, KeyedStoreSize(store, 0, kContourLevelAxis));
    std::memcpy(copy.data(), *store + offset, size_t(std::max(0, have)));
    const PWStatus written = SetChartRecord(kLevelListCopyId, kContourLevelAxis, 0, copy.data(), size);
    // The level overrides read this copy: a copy that could not be written stops the draw.
    if (written > kStatusOK) return written;
  }
  // 2
  const bool grid = variant == kContourLinesVariant || variant == kFilledContourVariant;
  const bool xyz = variant == kXYZContourLinesVariant || variant == kXYZFilledContourVariant;
  if (!grid && !xyz) return kStatusBadContourVariant;
  if (grid && (cc.pointCount < 2 || cc.seriesCount < 2)) return kStatusTooFewContourData;
  if (xyz && cc.pointCount < 3) return kStatusTooFewContourData;
  // 3
  const bool contoursOnly = (ChartFlags() & kChartFlagContoursOnly) != 0;
  if (!contoursOnly)
    if (PWStatus s = MakePlotBackground()) return s;
  // 4
  PWStatus s = kStatusOK;
  switch (variant) {
    case kContourLinesVariant: s = BuildContourLines(); break;
    case kFilledContourVariant: s = BuildFilledContour(); break;
    case kXYZContourLinesVariant: s = BuildXYZContourLines(); break;
    default: s = BuildXYZFilledContour(); break;
  }
  if (s) return s;
  // 5
  return contoursOnly ? kStatusOK : FrameParts();
}

PWStatus DeclareContourRecords() {
  struct Declared {
    int16_t id, sub;
    int32_t size;
  };
  static constexpr Declared kRecords[] = {{1, 0, 80},   {-2, 3, 216}, {-2, 1, 216}, {-2, 5, 216},
                                          {-3, 3, 40},  {-3, 1, 40},  {-5, 3, 40},  {-5, 1, 40},
                                          {-43, 1, 48}, {-69, 3, 48}};
  for (const Declared& d : kRecords)
    if (PWStatus s = DeclareChartRecord(d.id, d.sub, 0, d.size)) return s;
  return kStatusOK;
}

PWStatus ContourDefaults(ChartRecordRequest* request) {
  if (SharedDefaults(request, false)) return kStatusOK;
  if (AbsId(request) == kLevelColourRecordId) {
    Buffer b = Of(request);
    b.Zero();
    b.U32(0, 0);
    b.I16(4, 1);
    b.I16(6, 0);
    b.I16(8, 1);
    b.I16(10, 0);
    b.F64(16, 0.0);
    b.I16(26, 0);
    b.I16(28, 1);
    return kStatusOK;
  }
  return SetDefaultElementAttributes(request);
}

PWStatus XYZContourDefaults(ChartRecordRequest* request) {
  if (SharedDefaults(request, true)) return kStatusOK;
  return ContourDefaults(request);
}

PWStatus ContourLineDefaults(ChartRecordRequest* request) {
  Buffer b = Of(request);
  switch (AbsId(request)) {
    case 1: return ChartRecordDefaults(request, 33, 0x2008);
    case 122: b.Zero(); b.Line(256); return kStatusOK;
    case 123: b.Zero(); b.Line(128); return kStatusOK;
    case 136: LabelFormatDefaults(b, false); return kStatusOK;
    default: return ContourDefaults(request);
  }
}

PWStatus FilledContourDefaults(ChartRecordRequest* request) {
  Buffer b = Of(request);
  switch (AbsId(request)) {
    case 1: return ChartRecordDefaults(request, 36, 0x8);
    case 68: BandDefaults(b); return kStatusOK;
    case 106: b.Fill(); return kStatusOK;
    default: return ContourDefaults(request);
  }
}

PWStatus XYZContourLineDefaults(ChartRecordRequest* request) {
  Buffer b = Of(request);
  switch (AbsId(request)) {
    case 1: return ChartRecordDefaults(request, 24, 0x12198);
    case 122: b.Line(256); return kStatusOK;
    case 123: b.Line(128); return kStatusOK;
    case 128: b.Line(64); return kStatusOK;
    case 136: LabelFormatDefaults(b, true); return kStatusOK;
    case 229: b.Line(256); b.U8(3, 4); return kStatusOK;
    default: return XYZContourDefaults(request);
  }
}

PWStatus XYZFilledContourDefaults(ChartRecordRequest* request) {
  Buffer b = Of(request);
  switch (AbsId(request)) {
    case 1: return ChartRecordDefaults(request, 32, 0x10188);
    case 63: b.Fill(); return kStatusOK;
    case 68: BandDefaults(b); return kStatusOK;
    default: return XYZContourDefaults(request);
  }
}

PWStatus DrawContourLineChart() { return DrawContourChart(kContourLinesVariant); }
PWStatus DrawFilledContourChart() { return DrawContourChart(kFilledContourVariant); }
PWStatus DrawXYZContourLineChart() { return DrawContourChart(kXYZContourLinesVariant); }
PWStatus DrawXYZFilledContourChart() { return DrawContourChart(kXYZFilledContourVariant); }
