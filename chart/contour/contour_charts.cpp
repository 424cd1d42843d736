/*
 * Builds the four contour chart variants, their default records and the band legend that explains
 * the level colours. DrawContourChart copies the level list out of the tick store, checks the data
 * counts, then makes the background, the contours and the frame parts in that order. RunBuilder
 * owns the one control that the mesh and trace steps share. A variant's defaults function answers
 * its own ids first and hands the rest down to more general ones. MakeBandLegend reads the same
 * level list and passes one work record through its helpers: labels are measured before the legend
 * is sized, and placed once the bar stands.
 */
#include "chart/contour/contour_charts.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstring>
#include <vector>

#include "chart/axis_label_placement.h"
#include "chart/chart_build.h"
#include "chart/chart_steps.h"
#include "chart/chart_type_tables.h"
#include "chart/contour/contour_lines.h"
#include "chart/contour/contour_mesh.h"
#include "chart/contour/contour_trace.h"
#include "chart/contour/surface_mesh.h"
#include "chart/chart_text_object.h"
#include "chart/contour/trace_objects.h"
#include "chart/current_chart.h"
#include "chart/legend.h"
#include "chart/threed/threed_objects.h"
#include "data/value_text.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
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

// A level list starts with its count as a 16-bit word; the entries follow from byte 8, 16 bytes
// each. Three levels take 8 + 3 * 16 = 56 bytes.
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
  // A value is written whole or not at all: the word at 58 needs a buffer of at least 60 bytes.
  void I16(int32_t at, int16_t v) { if (at + 2 <= n) PutU16LE(p + at, uint16_t(v)); }
  void U32(int32_t at, uint32_t v) { if (at + 4 <= n) PutU32LE(p + at, v); }
  void F64(int32_t at, double v) { if (at + 8 <= n) PutF64LE(p + at, v); }
  void Copy(const uint8_t* block, int32_t size) { std::memcpy(p, block, size_t(std::min(n, size))); }
  // The fill is set in a local block of 32 bytes, so a shorter buffer is never overrun. The
  // buffer's own bytes go in first, so whatever SetDefaultSeriesFill leaves alone comes back
  // unchanged.
  void Fill() {
    uint8_t block[32] = {};
    std::memcpy(block, p, size_t(std::min<int32_t>(n, 32)));
    SetDefaultSeriesFill(block, 0);
    Copy(block, 32);
  }
  // The width goes in after the fill, so that copying the fill block back cannot undo it.
  void Line(int16_t width) {
    Fill();
    I16(kLineWidthAt, width);
  }
  // Call this after Fill, which writes the first 32 bytes again and with them byte 3.
  void FlaggedColour() {
    if (ChartFlags() & kChartFlagAlternateColours) U8(3, 0x70);
  }
};

Buffer Of(ChartRecordRequest* request) { return Buffer{static_cast<uint8_t*>(request->buffer), request->length}; }

// Records are asked for under an id or its negative; both get the same defaults, so the switches
// below list the positive form alone.
int16_t AbsId(const ChartRecordRequest* request) { return request->id < 0 ? int16_t(-request->id) : request->id; }

// Sets these six fields and nothing else: the buffer is not cleared, so its other bytes stay as
// the request brought them.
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
  // With alternate colours on, the grid line type keeps bytes 10 and 11 as the default text format
  // set them, while the XYZ line type still overwrites them. With the flag off both types
  // overwrite them.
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
  // Built at full size in a local array and then cut to the request's length, so a short request
  // gets the leading part of the fill.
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
  // A horizontal chart swaps the two pairs of axes: sub 1 is the point axis of an upright chart
  // and the series axis of a horizontal one.
  const bool valueAxis = horizontal ? (sub == 3 || sub == 4) : (sub == 1 || sub == 2);
  const bool seriesAxis = horizontal ? (sub == 1 || sub == 2) : (sub == 3 || sub == 4);
  // Tested before the pairs, because the axes of an XYZ chart carry plain numbers: every sub gets
  // 0 to 10 in steps of 2, whatever the point and series counts are.
  if (xyz) {
    flags = 0x1001C04, maximum = 10.0, minimum = 0.0, step = 2.0;
  } else if (valueAxis) {
    // The categories run down the page.
    flags = 0x8E0010 | ((sub == 2 || sub == 4) ? 0x100u : 0u);
    // The axis starts at the point count and ends at 1. With 12 points startValue is 12 and
    // endValue is 1, so the first point lies at the far end.
    maximum = 1.0, minimum = double(cc.pointCount), step = 1.0;
  } else if (seriesAxis) {
    flags = 0x860018 | (sub == 4 ? 0x100u : 0u);
    // One step for each series, counted from 1: five series give an axis from 1 to 5.
    maximum = double(cc.seriesCount), minimum = 1.0, step = 1.0;
  } else {
    // Reached by subs outside 1 to 4, such as the level axis 5 of a grid chart.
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
  // Minor lines get half the width of major ones. Like Line, this writes the width after the fill.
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
  // A true answer means that the buffer is filled and the caller must stop. The variants look at
  // their own ids before they come here, so a variant's case for 106 or 128 wins over the one
  // below.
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
  // The first status that is not 0 ends the run. Parts made before it stay in the object list,
  // since nothing here takes them out again.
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
  // A logarithmic axis switched or axis breaks switched change the page positions of the points.
  const bool rebuild = ChartDataChanged(GetCurrentChartId()) != 0 ||
                       (ChangeSetWord(kChangeWordAxisFlags) & kAxisLogarithmic) ||
                       (ChangeSetWord(kChangeWordChartFlags) & kChangeWordMeshRebuild);
  // The cache is not even read when a rebuild is due. A load that fails for whatever reason falls
  // through to a fresh build.
  if (!rebuild && LoadContourMeshCache(control) == kStatusOK) return kStatusOK;
  if (PWStatus s = BuildXYZMesh(control)) return s;
  // A mesh that cannot be cached counts as a failure: RunBuilder then skips the trace, and the
  // chart gets no contours.
  return StoreContourMeshCache(control);
}

template <typename Init, typename Mesh, typename Trace>
PWStatus RunBuilder(Init init, Mesh mesh, Trace trace) {
  // Comes before the control exists, so a failure here has nothing to dispose.
  if (PWStatus s = LoadContourAxisRecords()) return s;
  ContourControl control;
  // The control is cleared before init fills it in, so fields that neither init nor a failed mesh
  // step reached are zero when DisposeContourMesh looks at them.
  std::memset(&control, 0, sizeof control);
  init(&control);
  PWStatus s = mesh(&control);
  if (!s) s = trace(&control);
  // Runs whether the mesh and the trace succeeded or not; the status returned is that of the first
  // step that failed.
  DisposeContourMesh(&control);
  return s;
}

}  // namespace

ContourAxisSlots& CurrentContourAxes() {
  // One set of slots serves the whole program. It holds what the last load put there, so load the
  // records for the current chart before reading them.
  static ContourAxisSlots slots{};
  return slots;
}

PWStatus LoadContourAxisRecords() {
  // A 3D chart leaves the slots as they are and reports success; MakeBandLegend therefore reads
  // the level axis for itself.
  if (ChartFlags() & kChartFlagThreeD) return kStatusOK;
  ContourAxisSlots& slots = CurrentContourAxes();
  struct Slot {
    int16_t axis;
    AxisRecord* record;
  };
  for (const Slot& slot : {Slot{3, &slots.x}, Slot{1, &slots.y}, Slot{5, &slots.z}}) {
    const PWStatus s = GetChartRecord(kAxisRecordId, slot.axis, 0, slot.record, sizeof(AxisRecord));
    // Just a positive status stops the load. A negative one lets it go on to the next axis, as
    // with the other record reads here.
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
  // Symbols and their labels follow once the lines have been traced without error, and the labels
  // come after the symbols they belong to.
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
  // A missing store, an empty handle and an absent level list all end as 0 here, and the draw
  // stops before it has made any object.
  const int32_t offset = store && *store ? KeyedStoreFind(store, 0, kContourLevelAxis) : 0;
  if (offset <= 0) return kStatusNotFound;
  {
    // Copied out first: the write can move the store.
    const int32_t count = GetU16LE(*store + offset);
    const int32_t size = count * kLevelEntrySize + kLevelEntriesAt;
    std::vector<uint8_t> copy(size_t(size), 0);
    // The count can promise more than the record holds. The copy takes the smaller of the two
    // sizes, and the entries beyond it stay zero from the vector's fill.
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
  // A grid needs two points and two series to enclose a single cell, and scattered data need three
  // points for one triangle. Smaller charts are refused before anything is drawn.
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
    // Only the XYZ filled variant can arrive here, because step 2 has turned away every value
    // outside the four.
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
  // Stops at the first record that cannot be declared; the rows after it are then left undeclared.
  for (const Declared& d : kRecords)
    if (PWStatus s = DeclareChartRecord(d.id, d.sub, 0, d.size)) return s;
  return kStatusOK;
}

PWStatus ContourDefaults(ChartRecordRequest* request) {
  if (SharedDefaults(request, false)) return kStatusOK;
  // The buffer is cleared first, so every byte that is not set below is zero.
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
  // The end of the chain for all four variants: ids that no contour function answers get the
  // general element defaults.
  return SetDefaultElementAttributes(request);
}

PWStatus XYZContourDefaults(ChartRecordRequest* request) {
  // Must come before ContourDefaults, which would answer the axis ids with the grid values, such
  // as an axis from the point count down to 1.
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
    // Answered here and not by SharedDefaults, which clears the buffer first: bytes outside the
    // fill keep what the request brought.
    case 106: b.Fill(); return kStatusOK;
    default: return ContourDefaults(request);
  }
}

PWStatus XYZContourLineDefaults(ChartRecordRequest* request) {
  Buffer b = Of(request);
  switch (AbsId(request)) {
    case 1: return ChartRecordDefaults(request, 24, 0x12198);
    // Unlike the grid line type, the line records here are not cleared first, so bytes that the
    // fill and the width leave alone keep their content.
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

// ---- the colour-band legend ----

namespace {

// Lengths are in 1/256 point: 9 * 256 = 2304. The label room is three such margins: two at the
// outer edges and one between labels and bar. The default width of four margins is that room plus
// the thinnest bar, which SizeBandLegend relies on.
constexpr int32_t kLegendMargin = 2304;       // 9 points
constexpr int32_t kLegendEndInset = 4608;     // 18 points
constexpr int32_t kLegendLabelRoom = 6912;    // 27 points
constexpr int32_t kLegendDefaultHeight = 73728;  // 288 points
constexpr int32_t kLegendDefaultWidth = 9216;    // 36 points
constexpr uint32_t kBandLegendHorizontal = 0x100;
constexpr PWStatus kStatusLegendMissing = kStatusChartNoGenericDefault;
constexpr PWStatus kStatusNoObjectRecord = 4015;
constexpr int16_t k3DOptionsRecordId = 55;
constexpr int32_t k3DOptionsSize = 200;
constexpr int32_t kBoxCentreVAt = 24, kBoxCentreHAt = 28;
constexpr int16_t kBandElement = 68;
constexpr int16_t kDensityBandElement = 21;
constexpr int32_t kStyleFormatWordAt = 6, kStyleExtraAt = 10, kStyleCurrencyAt = 20;
constexpr int32_t kStyleAlignAt = 4;
constexpr int32_t kValueChars = 64;

struct LevelEntry {
  double value;
  bool major;
};

// The levels are copied out, so later writes may move the store without harm. A missing store or
// list gives an empty vector, and the legend then gets a single box and no labels.
std::vector<LevelEntry> ReadLevels() {
  std::vector<LevelEntry> levels;
  Handle store = CurrentChart().tickStore;
  if (!store || !*store) return levels;
  const int32_t offset = KeyedStoreFind(store, 0, kContourLevelAxis);
  if (offset <= 0) return levels;
  const int32_t size = KeyedStoreSize(store, 0, kContourLevelAxis);
  const int32_t count = GetU16LE(*store + offset);
  // Stops before an entry that would pass the record's end. A count of 5 in a record of 40 bytes
  // gives two entries, as the third would need 56.
  for (int32_t k = 0; k < count && kLevelEntriesAt + (k + 1) * kLevelEntrySize <= size; ++k) {
    const uint8_t* e = reinterpret_cast<const uint8_t*>(*store + offset + kLevelEntriesAt + k * kLevelEntrySize);
    levels.push_back({GetF64LE(e), GetU16LE(e + 10) != 0});
  }
  return levels;
}

// One object of line segments, each pair of points a segment.
int16_t MakeChartSegments(const std::vector<std::pair<LPoint, LPoint>>& segments, uint8_t* format,
                          ChartPartKey key) {
  // Segments share no points: four segments put eight points in the list. If one cannot be added,
  // the list is still closed before -1 is returned.
  const int32_t offset = NewPointList();
  if (offset < 0) return -1;
  for (const auto& [a, b] : segments)
    if (AddPointToList(a) || AddPointToList(b)) {
      ClosePointList();
      return -1;
    }
  ClosePointList();
  // Changes the caller's format block, not a copy of it.
  format[0] = 1;
  const int16_t index = MakeTracedShape(kKindChartPolyline, offset, format, key.id, key.sub);
  // The legend stands outside the plot frame by design.
  if (index >= 0) ObjectRecordAt(CurrentChart().objectList, index)->flags &= ~kObjFramedByChart;
  return index;
}

ObjectRecord* LegendObject(int16_t index) { return ObjectRecordAt(CurrentChart().objectList, index); }

LPoint LegendOrigin() {
  if (ChartFlags() & kChartFlagThreeD) {
    // Cleared first because the status is not looked at: if the read writes nothing, the origin is
    // 0, 0.
    uint8_t options[k3DOptionsSize] = {};
    GetChartRecord(k3DOptionsRecordId, 0, 0, options, sizeof options);
    return LPoint{GetI32LE(options + kBoxCentreVAt), GetI32LE(options + kBoxCentreHAt)};
  }
  const LRect& frame = CurrentChart().entry.frame;
  return LPoint{frame.top, frame.left};
}

struct BandLegendWork {
  LegendRecord legend{};
  bool horizontal = false;
  std::vector<LevelEntry> levels;
  // Shorter than levels when some entries are minor: only major entries get a label, so the two
  // vectors must not be indexed alike.
  std::vector<int16_t> labels;  // label objects in level order
  int32_t largestAcross = 0;    // label height (horizontal) or width (vertical)
  int32_t sumAlong = 0;         // label widths (horizontal) or heights (vertical)
  int32_t barThickness = 0;
};

PWStatus MakeBandLegendFrame(BandLegendWork* w) {
  uint8_t format[32] = {};
  // The frame is made with provisional bounds, as the label sizes are not known yet;
  // PlaceBandLegendFrame gives it the final ones.
  if (PWStatus s = GetChartRecord(kLegendBoxRecordId, 0, 0, format, sizeof format); s > kStatusOK) return s;
  return MakeChartRect(w->legend.bounds, format, {kLegendBoxRecordId, 0, 0}) < 0 ? kStatusNoObjectRecord : kStatusOK;
}

PWStatus MakeBandLegendLabels(BandLegendWork* w, const AxisRecord& zAxis) {
  int16_t n = 0;
  Handle list = CurrentChart().objectList;
  for (const LevelEntry& e : w->levels) {
    if (!e.major) continue;
    // Counts major entries only, so the labels are numbered 1, 2, 3 without gaps and each keeps
    // its own style record.
    ++n;
    uint8_t style[32] = {};
    if (PWStatus s = GetChartRecord(kBandLegendLabelId, n, 0, style, sizeof style); s > kStatusOK) return s;
    double value = e.value;
    // On a logarithmic axis the level is an exponent: 2 is shown as 100 and -1 as 0.1. A fraction
    // is cut off first, so 2.3 also shows 100.
    if (zAxis.flags & kAxisLogarithmic) value = std::pow(10.0, std::trunc(value));
    // The high byte decides whether this is a currency format; the low byte alone goes to
    // FormatCurrency, while FormatValueText takes the whole word.
    const uint16_t word = GetU16LE(style + kStyleFormatWordAt);
    char16_t text[kValueChars + 1] = {};
    if (IsCurrencyFormatKind(word >> 8))
      FormatCurrency(&value, text, GetI32LE(style + kStyleCurrencyAt), word & 0xFF);
    else
      FormatValueText(&value, text, word, GetI32LE(style + kStyleExtraAt));
    const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
    if (index < 0) return kStatusNoObjectRecord;
    ObjectRecord* r = LegendObject(index);
    std::memcpy(r->attributes, style, sizeof style);
    r->attributes[kStyleAlignAt] = w->horizontal ? 2 : 1;
    r->flags |= 0x20;
    if (PWStatus s = SetObjectText(list, text, index, 0)) {
      // Without its text the object would stay in the list as an empty label.
      FreeObjectRecord(list, index);
      return s;
    }
    if (PWStatus s = SetElementInfo(index, kBandLegendLabelId, n, 0); s > kStatusOK) return s;
    // The record is looked up again because the calls in between work on the list, and a pointer
    // into a block that moves would be stale.
    r = LegendObject(index);
    r->bounds = r->geometry;
    const int32_t h = r->geometry.bottom - r->geometry.top, wd = r->geometry.right - r->geometry.left;
    // The largest size across sets how much room the bar loses, and the sum along sets the least
    // length. Three labels 3000 wide and 2000 high give 2000 and 9000 in a horizontal legend.
    w->largestAcross = std::max(w->largestAcross, w->horizontal ? h : wd);
    w->sumAlong += w->horizontal ? wd : h;
    w->labels.push_back(index);
  }
  return kStatusOK;
}

void SizeBandLegend(BandLegendWork* w) {
  LegendRecord& g = w->legend;
  if (w->horizontal) {
    // With a height of 9216 and labels 3072 high, 9216 - 3072 - 6912 = -768 is left for the bar.
    // The bar then gets the least thickness, 2304, and the legend grows to 3072 + 9216 = 12288.
    w->barThickness = g.height - w->largestAcross - kLegendLabelRoom;
    if (w->barThickness < kLegendMargin) {
      w->barThickness = kLegendMargin;
      const int32_t height = w->largestAcross + kLegendDefaultWidth;
      const int32_t shortfall = height - g.height;
      g.height = height;
      // The legend grows upwards: the top rises by the shortfall, so the bottom edge worked out
      // below stays where it was. The offset moves along with it, because the saved record holds
      // the offset from which the next build places the legend.
      g.bounds.top -= shortfall;
      g.offsetV -= shortfall;
    }
    if (g.width < w->sumAlong + kLegendMargin) g.width = w->sumAlong + kLegendMargin;
  } else {
    w->barThickness = g.width - w->largestAcross - kLegendLabelRoom;
    if (w->barThickness < kLegendMargin) {
      w->barThickness = kLegendMargin;
      // A vertical legend grows to the right, so its left edge and offset need no change.
      g.width = w->largestAcross + kLegendDefaultWidth;
    }
    if (g.height < w->sumAlong + kLegendMargin) g.height = w->sumAlong + kLegendMargin;
  }
  g.bounds.bottom = g.bounds.top + g.height;
  g.bounds.right = g.bounds.left + g.width;
}

// The bar of a vertical legend runs down the page, of a horizontal one across it; `along` and
// `across` name the two directions of the bar.
PWStatus MakeBandLegendBar(BandLegendWork* w) {
  const LegendRecord& g = w->legend;
  const bool h = w->horizontal;
  int32_t barStart, barEnd, acrossNear, acrossFar;
  if (h) {
    barStart = g.bounds.left + kLegendMargin;
    barEnd = g.bounds.right - kLegendMargin;
    // Leaves a margin, the tallest label and another margin above the bar, since a horizontal
    // legend's labels stand on top.
    acrossNear = g.bounds.top + w->largestAcross + 2 * kLegendMargin;
    acrossFar = g.bounds.bottom - kLegendMargin;
  } else {
    barStart = g.bounds.top + kLegendMargin;
    barEnd = g.bounds.bottom - kLegendMargin;
    acrossNear = g.bounds.left + kLegendMargin;
    acrossFar = acrossNear + w->barThickness;
  }
  const int32_t first = (h ? g.bounds.left : g.bounds.top) + kLegendEndInset;
  const int32_t length = (h ? g.width : g.height);
  const size_t n = w->levels.size();
  const double firstValue = n ? w->levels.front().value : 0.0, lastValue = n ? w->levels.back().value : 0.0;
  // One level (or equal ends): every entry at the first position.
  const double scale = lastValue != firstValue ? std::trunc(double(length - 2 * kLegendEndInset) / (lastValue - firstValue)) : 0.0;
  std::vector<int32_t> position(n);
  // With levels 0 to 10 on a length of 73728, 64512 is usable; the scale 6451.2 is cut to 6451,
  // and level 5 lies 32255 past the first position.
  for (size_t k = 0; k < n; ++k) position[k] = int32_t((w->levels[k].value - firstValue) * scale + first);

  auto rect = [&](int32_t a, int32_t b) {
    return h ? LRect{acrossNear, a, acrossFar, b} : LRect{a, acrossNear, b, acrossFar};
  };
  const bool ascending = (ChartFlags() & kChartFlagAscendingLegend) != 0;
  LevelColourRecord ramp{};
  if (PWStatus s = GetChartRecord(kLevelColourRecordId, 0, 0, &ramp, sizeof ramp); s > kStatusOK) return s;
  // The boxes continue the chart build's band state, but for the upright legend of the density
  // charts, whose bands are their own.
  const int16_t type = CurrentChart().chartType;
  const bool density = !h && (type == 75 || type == 76);
  const int16_t element = density ? kDensityBandElement : kBandElement;
  // Lives outside the loop, as GetLevelShapeFill takes its address and is called once for each
  // box.
  int16_t restart = density ? 1 : 0;
  const int16_t bands = int16_t(n + 1);
  // There is one box more than there are levels: one before the first, one between each pair and
  // one after the last. Without levels a single box fills the whole bar.
  for (int16_t box = 0; box <= int16_t(n); ++box) {
    const int32_t a = box == 0 ? barStart : position[size_t(box - 1)];
    const int32_t b = box == int16_t(n) ? barEnd : (box == 0 ? std::min(barStart + kLegendMargin, position.empty() ? barEnd : position[0]) : position[size_t(box)]);
    // Four levels make five bands. An ascending legend numbers its boxes 1 to 5 and the other kind
    // 5 to 1, and the labels below are reversed by the same flag.
    const int16_t band = ascending ? int16_t(box + 1) : int16_t(bands - box);
    uint8_t format[kLevelFillSize] = {};
    if (PWStatus s = GetChartRecord(element, 0, 0, format, sizeof format); s > kStatusOK) return s;
    // Record 21 of the density charts is their symbols' text style, no shape's format: their
    // boxes start from the default band attributes.
    if (PWStatus s = GetLevelShapeFill(element, format, &ramp, band, &restart, density); s > kStatusOK) return s;
    // The key's boxes keep the colours of the density chart's points.
    if (density) StopBlendShortOfItsEnd(format, true);
      if (MakeChartRect(rect(a, b), format, {kBandLegendBoxId, band, 0}) < 0) return kStatusNoObjectRecord;
  }

  // The outline: both long edges, the start edge, a stroke across at every major entry and at the
  // last entry, and the end edge.
  uint8_t line[32] = {};
  if (PWStatus s = GetChartRecord(kBandLegendOutlineId, 0, 0, line, sizeof line); s > kStatusOK) return s;
  auto across = [&](int32_t at) {
    return h ? std::pair<LPoint, LPoint>{LPoint{acrossNear, at}, LPoint{acrossFar, at}}
             : std::pair<LPoint, LPoint>{LPoint{at, acrossNear}, LPoint{at, acrossFar}};
  };
  auto alongEdge = [&](int32_t side) {
    return h ? std::pair<LPoint, LPoint>{LPoint{side, barStart}, LPoint{side, barEnd}}
             : std::pair<LPoint, LPoint>{LPoint{barStart, side}, LPoint{barEnd, side}};
  };
  std::vector<std::pair<LPoint, LPoint>> segments{alongEdge(acrossNear), alongEdge(acrossFar), across(barStart)};
  for (size_t k = 0; k < n; ++k)
    if (w->levels[k].major) segments.push_back(across(position[k]));
  if (n) segments.push_back(across(position[n - 1]));
  segments.push_back(across(barEnd));
  if (MakeChartSegments(segments, line, {kBandLegendOutlineId, 0, 0}) < 0) return kStatusNoObjectRecord;

  // The labels: centred on their entries, beyond the bar's far side (above a horizontal bar).
  const int32_t gap = g.extraGap + kLegendMargin;
  // Counts the major entries passed, which is the index into the labels. In a legend that is not
  // ascending, three labels are taken as 2, 1, 0, so figures and colours turn round together.
  size_t next = 0;
  const size_t labelCount = w->labels.size();
  for (size_t k = 0; k < n && next < labelCount; ++k) {
    if (!w->levels[k].major) continue;
    const int16_t index = w->labels[ascending ? next : labelCount - 1 - next];
    ++next;
    ObjectRecord* r = LegendObject(index);
    // The count has already moved on, so a label skipped here does not shift the ones after it to
    // wrong entries.
    if (!r || r->elementId != kBandLegendLabelId) continue;
    const int32_t height = r->geometry.bottom - r->geometry.top, width = r->geometry.right - r->geometry.left;
    // The figures stand between the top and the baseline: their middle goes on the entry.
    const int32_t descent = height - int32_t(r->data2);
    int32_t dv, dh;
    if (h) {
      dh = position[k] - width / 2 - r->geometry.left;
      dv = (acrossNear - gap - height) - r->geometry.top;
    } else {
      // With a height of 3000 and data2 of 2400 the descent is 600, and the label's top goes (3000
      // - 600) / 2 = 1200 above the entry.
      dv = position[k] - (height - descent) / 2 - r->geometry.top;
      dh = acrossFar + gap - r->geometry.left;
    }
    r->geometry.top += dv, r->geometry.bottom += dv, r->geometry.left += dh, r->geometry.right += dh;
    // The bounds were taken from the old geometry when the label was made, so they must be set
    // again after the move.
    ResetObjectBounds(CurrentChart().objectList, index);
  }
  return kStatusOK;
}

void PlaceBandLegendFrame(const BandLegendWork& w) {
  Handle list = CurrentChart().objectList;
  // Follows the list's links until a negative index and stops at the first legend box, under
  // either sign of its id. If there is none, nothing changes.
  for (int16_t index = ObjectListHeaderOf(list)->head; index >= 0; index = ObjectRecordAt(list, index)->next) {
    const int16_t id = ObjectRecordAt(list, index)->elementId;
    if (id == kLegendBoxRecordId || id == -kLegendBoxRecordId) {
      ObjectRecordAt(list, index)->geometry = w.legend.bounds;
      ResetObjectBounds(list, index);
      return;
    }
  }
}

}  // namespace

PWStatus MakeBandLegend() {
  // 1
  if (ChartFlags() & kChartFlagNoBandLegend) return kStatusOK;
  // 2
  AxisRecord& zAxis = CurrentContourAxes().z;
  // Read again here, into the shared slot, because LoadContourAxisRecords skips 3D charts and the
  // labels need the logarithmic flag.
  if (PWStatus s = GetChartRecord(kAxisRecordId, kContourLevelAxis, 0, &zAxis, sizeof zAxis); s > kStatusOK)
    return s;
  BandLegendWork w;
  const PWStatus read = GetChartRecord(kLegendRecordId, 0, 0, &w.legend, sizeof w.legend);
  // A missing record (the 3D defaults answer 4101 for it) is a new legend, not a failure.
  if (read == kStatusLegendMissing) InitDefaultLegend(&w.legend);
  else if (read > kStatusOK) return read;
  // A negative status also gets the default size, but keeps the rest of the record as it was read.
  if (read == kStatusLegendMissing || read < kStatusOK) {
    w.legend.height = kLegendDefaultHeight;
    w.legend.width = kLegendDefaultWidth;
  }
  // 3
  w.levels = ReadLevels();
  // 4
  const LPoint origin = LegendOrigin();
  LegendRecord& g = w.legend;
  g.bounds.top = origin.v + g.offsetV;
  g.bounds.left = origin.h + g.offsetH;
  g.bounds.bottom = g.bounds.top + g.height;
  g.bounds.right = g.bounds.left + g.width;
  // The shape chooses the direction, and equal sides make a vertical legend. This is settled
  // before SizeBandLegend, so growing to fit the labels cannot turn the legend round.
  w.horizontal = g.height < g.width;
  if (w.horizontal) g.flags |= kBandLegendHorizontal;
  else g.flags &= ~kBandLegendHorizontal;
  // 5 to 9
  if (PWStatus s = MakeBandLegendFrame(&w)) return s;
  if (PWStatus s = MakeBandLegendLabels(&w, zAxis)) return s;
  SizeBandLegend(&w);
  if (PWStatus s = MakeBandLegendBar(&w)) return s;
  PlaceBandLegendFrame(w);
  // 10
  g.firstEntry = 1;
  g.lastEntry = 32767;
  // Stores the fitted size and moved offset, so the next build starts from them. A negative status
  // from the write is answered as success.
  const PWStatus written = SetChartRecord(kLegendRecordId, 0, 0, &g, sizeof g);
  return written > kStatusOK ? written : kStatusOK;
}
