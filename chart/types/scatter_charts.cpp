/*
 * Builds the charts of types 9, 26, 27, 28, 75 and 76 and draws their drop lines.
 * AddScatterOperations enters the operations in the type tables: the six types share one generate
 * and one declare step, and differ in the type number their defaults wrapper hands to Defaults.
 * Generation works on the current chart, whose record 1 carries the flags and whose object list
 * receives the new objects. For drop lines, MakeDropLines walks the axis segments, DropSeries the
 * series, and DropPass turns the points of one series into a single polyline object.
 */
#include "chart/types/scatter_charts.h"

#include <cstdlib>
#include <vector>

#include "chart/axis_label_placement.h"
#include "chart/chart_build.h"
#include "chart/chart_steps.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_lines.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/overlay_state.h"
#include "chart/engine/plot_walls.h"
#include "chart/symbols.h"
#include "chart/tick_labels.h"
#include "chart/types/high_low_charts.h"
#include "chart/types/line_charts.h"
#include "chart/types/record_fields.h"
#include "core/cell_record.h"
#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kChartFlagHorizontal = 0x20;
constexpr int16_t kRoleX = 0x1000, kRoleY = 0x1300;
constexpr int16_t kDensityTickKey = 5;
// The header's first two bytes hold the entry count, so a list of three entries takes 8 + 3 * 16 =
// 56 bytes.
constexpr int32_t kTickEntrySize = 16, kTickListHeader = 8;

uint32_t Flags() { return CurrentChartFlagsWord(); }
// Offset 4 of record 1 is where RecordFields::ChartRecord puts the flags, so the two must stay in
// step.
void SetFlags(uint32_t flags) { PutU32LE(CurrentChart().record1 + 4, flags); }

bool IsDensity(int16_t type) { return type == 75 || type == 76; }

// Types 9, 27 and 76 have the words of 26, 28 and 75 without bit 0x20000. The default branch
// stands for 76, so a type added to the family needs its own case or it takes 76's flags.
uint32_t FlagsOf(int16_t type) {
  switch (type) {
    case 9: return 0x10088;
    case 26: return 0x30088;
    case 27: return 0x51098;
    case 28: return 0x71098;
    case 75: return 0x30188;
    default: return 0x10188;  // 76
  }
}

// The tick list of axis 5 as record -231, which the density symbols read.
PWStatus CopyDensityTicks() {
  Handle store = CurrentChart().tickStore;
  const int32_t offset = store && *store ? KeyedStoreFind(store, 0, kDensityTickKey) : 0;
  // A missing list is a failure and not an empty result: ScatterChartGenerate stops on it before
  // it makes an object.
  if (offset <= 0) return kStatusNotFound;
  const int32_t have = KeyedStoreSize(store, 0, kDensityTickKey);
  if (have < kTickListHeader) return kStatusNotFound;
  // Copied out first: the write can move the store.
  std::vector<uint8_t> list(size_t(have), 0);
  if (PWStatus s = KeyedStoreGet(store, 0, kDensityTickKey, list.data(), have)) return s;
  // The length comes from the count and not from the stored size, so bytes after the last entry
  // stay out of the copy. A count that asks for more than is stored is refused: three entries need
  // 56 bytes, and a 40-byte record fails.
  const int32_t length = kTickEntrySize * int32_t(GetU16LE(list.data())) + kTickListHeader;
  if (length > have) return kStatusNotFound;
  const PWStatus s = SetChartRecord(kAxisTickCopyRecordId, kDensityTickKey, 0, list.data(), length);
  // Only a positive answer counts as a failure, the convention for record calls throughout the
  // family.
  return s > 0 ? s : kStatusOK;
}

// Ids 1 and 2 are matched without their sign. The density ids after them are matched as given, so
// the negative of one falls through to the general element defaults. The request must not be null;
// its buffer may be, since FieldsOf then gives a length of 0 and the field writes do nothing.
PWStatus Defaults(ChartRecordRequest* r, int16_t type) {
  RecordFields f = FieldsOf(r);
  switch (std::abs(int32_t(r->id))) {
    case 1:
      f.ChartRecord(type, FlagsOf(type));
      return kStatusOK;
    case 2:
      // The extra axis ScatterChartDeclare declares for the density types. Fields not written here
      // keep what the caller's buffer held.
      if (IsDensity(type) && r->sub == 5) {
        f.U32(32, 0x41C14);
        f.F64(40, 10.0);
        f.F64(56, 0.0);
        f.F64(72, 2.0);
        f.I16(82, 2);
        f.I16(112, 1);
        f.I16(146, 1);
        return kStatusOK;
      }
      ValueAxisRecordDefaults(r);
      return kStatusOK;
    default:
      break;
  }
  if (IsDensity(type)) {
    switch (r->id) {
      case kDensityColoursRecordId: {
        Handle prefs = GetPrefsHandle();
        // The size test comes before the read of bytes 4 to 7. Only type 75 looks at the
        // preference bit; type 76 gets 114 and 115 whatever the preferences hold.
        const bool plain = type == 75 && prefs && *prefs && pwml_GetHandleSize(prefs) >= 8 &&
                           (GetU32LE(*prefs + 4) & 0x40);
        f.U32(0, 0);
        f.I16(4, plain ? 0 : 114);
        f.I16(6, plain ? 1 : 115);
        f.I16(8, 1);
        f.I16(10, 0);
        f.F64(16, 0.0);
        f.I16(26, 0);
        f.I16(28, 1);
        return kStatusOK;
      }
      case 106:
        f.SeriesFill(r->sub);
        return kStatusOK;
      case 128:
        f.SeriesFill(r->sub);
        // Written after the fill, which rewrites the first 32 bytes and with them bytes 6 and 7.
        f.I16(6, 64);
        return kStatusOK;
      case 127:
        f.U32(0, 768);
        return kStatusOK;
      default:
        break;
    }
  }
  return SetDefaultElementAttributes(r);
}

// ---- drop lines ----

struct DropWalk {
  // Swaps the data role behind each page direction and the record id of each pass. The axes do not
  // swap: hAxis maps across the page and vAxis down it in either case.
  bool horizontal = false;
  AxisRecord hAxis{}, vAxis{};
  LRect clip{};
  double hLineAt = 0, vLineAt = 0;  // where the horizontal and the vertical axis lines lie
};

// A series without data gives false and leaves the status alone, so the caller draws nothing and
// goes on. Another failure gives false too, but with the status set.
bool OpenValues(PlotParam* param, int16_t role, int16_t series, const AxisRecord* axis, PWStatus* status) {
  const PWStatus s = OpenDataParamForAxis(param, role, series, axis);
  if (s == kStatusNotFound || s == kStatusChartRecordAbsent) return false;
  *status = s;
  return s == kStatusOK;
}

// Adds two points for each drop line: the foot on the axis line, then the data point. For a point
// at (3, 7) with both axis lines at 0, the pass to the horizontal line runs from (3, 0) to (3, 7),
// the other from (0, 7) to (3, 7).
PWStatus DropPass(const DropWalk& w, int16_t series, int16_t record, bool toHorizontal) {
  uint8_t format[32] = {};
  if (PWStatus s = GetChartRecord(record, series, 0, format, sizeof format); s > 0) return s;
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusChartNoBlock;
  PlotParam x, y;
  // From here to ClosePointList failures are kept in status and do not return, because the list
  // opened above has to be closed first.
  PWStatus status = kStatusOK;
  const int16_t xRole = w.horizontal ? kRoleY : kRoleX, yRole = w.horizontal ? kRoleX : kRoleY;
  const bool open = OpenValues(&x, xRole, series, &w.hAxis, &status) && OpenValues(&y, yRole, series, &w.vAxis, &status);
  const int32_t points = CurrentChart().pointCount;
  for (int32_t p = 1; open && p <= points && status == kStatusOK; ++p) {
    if (PWStatus s = CheckUserAbort()) {
      status = s;
      break;
    }
    CellRecord cell;
    // The cell is only scratch; the numbers used are the plot members of the two columns. A point
    // with either value unreadable is skipped without an error.
    if (GetPlotValue(&x, p, &cell) != kStatusOK || GetPlotValue(&y, p, &cell) != kStatusOK) continue;
    const double xv = x.plot, yv = y.plot;
    const double fromX = toHorizontal ? xv : w.vLineAt, fromY = toHorizontal ? w.hLineAt : yv;
    LRect line{ValueToCoordinate(fromY, &w.vAxis), ValueToCoordinate(fromX, &w.hAxis), ValueToCoordinate(yv, &w.vAxis),
               ValueToCoordinate(xv, &w.hAxis)};
    if ((Flags() & kChartFlagBrokenAxes) && ClipLineToRect(&line, w.clip) != 0) continue;
    // A point lying on the axis line has a drop line of no length and adds nothing.
    if (line.top == line.bottom && line.left == line.right) continue;
    if (AddPointToList({line.top, line.left}) != 0 || AddPointToList({line.bottom, line.right}) != 0)
      status = kStatusChartNoBlock;
  }
  const uint16_t count = ClosePointList();
  // With no points collected no object is made, so a series without visible drop lines leaves
  // nothing in the object list.
  if (status || count == 0) return status;
  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindChartPolyline), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartPolyline, ObjectProcId(proc));
  if (index < 0) return kStatusChartNoBlock;
  LinkPointListObject(list, index, offset);
  // The attributes are the start of the 32-byte format record, so they must not grow beyond that
  // buffer.
  std::memcpy(ObjectRecordAt(list, index)->attributes, format, sizeof(ObjectRecord::attributes));
  ComputePointListBounds(list, index);
  return SetElementInfo(index, record, series, 0);
}

PWStatus DropSeries(const DropWalk& w, bool toVertical, bool toHorizontal) {
  for (int16_t s = GetFirstSeries(); s <= GetLastSeries(); ++s) {
    // The record follows the option bit and not the page direction: bit 1 goes with
    // kDropLineToHorizontalId and bit 2 with kDropLineToVerticalId, also when the chart is turned.
    // The swap here has to match the one in MakeDropLines.
    if (toVertical)
      if (PWStatus st = DropPass(w, s, w.horizontal ? kDropLineToHorizontalId : kDropLineToVerticalId, false)) return st;
    if (toHorizontal)
      if (PWStatus st = DropPass(w, s, w.horizontal ? kDropLineToVerticalId : kDropLineToHorizontalId, true)) return st;
  }
  return kStatusOK;
}

}  // namespace

// A defaults operation receives only the request, so each wrapper supplies the type number that
// picks the flags and the density cases.
PWStatus ScatterChartDefaults(ChartRecordRequest* request) { return Defaults(request, 26); }
PWStatus PairedScatterDefaults(ChartRecordRequest* request) { return Defaults(request, 9); }
PWStatus PairedXYLineDefaults(ChartRecordRequest* request) { return Defaults(request, 27); }
PWStatus XYLineChartDefaults(ChartRecordRequest* request) { return Defaults(request, 28); }
PWStatus DensityChartDefaults(ChartRecordRequest* request) { return Defaults(request, 75); }
PWStatus PairedDensityDefaults(ChartRecordRequest* request) { return Defaults(request, 76); }

// Reads the current chart's type, which must be set before the call. The first failure ends the
// declaring and leaves the earlier records declared.
PWStatus ScatterChartDeclare() {
  struct Declared {
    int16_t id, sub;
    int32_t size;
  };
  static constexpr Declared kHead[] = {{1, 0, kChartRecord1Size}, {kAxisRecordId, 3, 216}, {kAxisRecordId, 1, 216}};
  static constexpr Declared kTail[] = {{-3, 3, 40}, {-4, 1, 40}, {-3, 1, 40}, {-4, 3, 40},
                                       {-5, 3, 40}, {-5, 1, 40}, {-6, 1, 40}, {-6, 3, 40}};
  for (const Declared& d : kHead)
    if (PWStatus s = DeclareChartRecord(d.id, d.sub, 0, d.size)) return s;
  if (IsDensity(CurrentChart().chartType))
    if (PWStatus s = DeclareChartRecord(kAxisRecordId, 5, 0, 216)) return s;
  for (const Declared& d : kTail)
    if (PWStatus s = DeclareChartRecord(d.id, d.sub, 0, d.size)) return s;
  return kStatusOK;
}

PWStatus ScatterChartGenerate() {
  if (IsDensity(CurrentChart().chartType))
    if (PWStatus s = CopyDensityTicks()) return s;
  const int16_t horizontal = (Flags() & kChartFlagHorizontal) ? 1 : 0;
  // Without frame parts the background, grid, axes, labels and titles are left out, while the data
  // parts below are still made.
  if (!(Flags() & kChartFlagNoFrameParts)) {
    if (PWStatus s = MakePlotBackground()) return s;
    if (PWStatus s = MakeGridLines(0)) return s;
    if (PWStatus s = MakeGridLines(1)) return s;
    if (PWStatus s = MakeAxisLines()) return s;
    if (PWStatus s = MakeAxisTickLabels(horizontal)) return s;
    if (PWStatus s = PlaceAxisLabels(0, 2)) return s;
    if (PWStatus s = MakeAxisTitles()) return s;
  }
  if (PWStatus s = MakeDropLines(horizontal)) return s;
  if (PWStatus s = MakeErrorBars()) return s;
  if (PWStatus s = MakeSeriesLines(horizontal)) return s;
  if (PWStatus s = MakeCurveFits()) return s;
  if (PWStatus s = MakeSymbols(horizontal)) return s;
  if (PWStatus s = MakeSymbolLabels(horizontal)) return s;
  return BringTaggedObjectsToFront(45);
}

PWStatus MakeDropLines(int16_t horizontal) {
  uint8_t word[2] = {};
  const int16_t id = InOverlayPart() ? kOverlayDropLineRecordId : kDropLineRecordId;
  // The word starts as zero, so if the call succeeds without filling it no drop lines are drawn.
  if (PWStatus s = GetChartRecord(id, 0, 0, word, sizeof word); s > 0) return s;
  const uint16_t bits = GetU16LE(word);
  DropWalk w;
  w.horizontal = horizontal != 0;
  // The bits belong to the data and not to the page. Bit 1 drops to the horizontal axis line in an
  // upright chart and to the vertical one in a turned chart; bit 2 does the reverse.
  const bool toVertical = w.horizontal ? (bits & 1) : (bits & 2);
  const bool toHorizontal = w.horizontal ? (bits & 2) : (bits & 1);
  if (!toVertical && !toHorizontal) return kStatusOK;
  if (PWStatus s = GetAxisWorkingCopy(GetOverlayAxis(3), &w.hAxis); s > 0) return s;
  if (PWStatus s = GetAxisWorkingCopy(GetOverlayAxis(1), &w.vAxis); s > 0) return s;
  // Where the horizontal axis line lies is a value on the vertical axis, and the other way round;
  // DropPass maps each through the opposite axis.
  w.hLineAt = GetAxisCrossingValue(3, true);
  w.vLineAt = GetAxisCrossingValue(1, true);
  // The breaks force clipping only for this walk: the flags go back on every way out.
  const uint32_t before = Flags();
  ForceClipForBrokenAxes(&w.hAxis, &w.vAxis);
  // Counted before the loops, since SetupAxisSegment is handed these same records for each
  // segment.
  const int16_t vBreaks = w.vAxis.breakCount, hBreaks = w.hAxis.breakCount;
  PWStatus status = kStatusOK;
  // An axis with n breaks has n + 1 segments, so two vertical breaks and one horizontal give 3 * 2
  // = 6 walks over all points. An unbroken axis gets one pass.
  for (int16_t i = 0; i <= (vBreaks > 0 ? vBreaks : 0) && status == kStatusOK; ++i) {
    if (PWStatus s = SetupAxisSegment(&w.vAxis, i); s > 0) {
      status = s;
      break;
    }
    for (int16_t j = 0; j <= (hBreaks > 0 ? hBreaks : 0) && status == kStatusOK; ++j) {
      if (PWStatus s = SetupAxisSegment(&w.hAxis, j); s > 0) {
        status = s;
        break;
      }
      SegmentClipRect(&w.clip, &w.vAxis, &w.hAxis);
      status = DropSeries(w, toVertical, toHorizontal);
    }
  }
  SetFlags(before);
  return status;
}

// The tables are indexed by type number, so each needs at least 77 entries. Entries of other types
// are not touched.
void AddScatterOperations(DrawType* draw, DeclareType* declare, TypeDefaults* defaults) {
  struct Row {
    int16_t type;
    TypeDefaults defaults;
  };
  static constexpr Row kRows[] = {{9, PairedScatterDefaults}, {26, ScatterChartDefaults}, {27, PairedXYLineDefaults},
                                  {28, XYLineChartDefaults},  {75, DensityChartDefaults}, {76, PairedDensityDefaults}};
  for (const Row& r : kRows) {
    draw[r.type] = ScatterChartGenerate;
    declare[r.type] = ScatterChartDeclare;
    defaults[r.type] = r.defaults;
  }
}
