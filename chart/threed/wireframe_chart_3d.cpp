/*
 * Draws a table of values as a net in the 3D box and supplies the default records for that chart.
 * Draw3DWireframe sets up the view, then either rebuilds the net or reuses cached objects, and
 * finishes the chart. A rebuild starts in MakeWireframeLines, which hands over to
 * MakeWireframeRamps when the options ask for filled cells. Lines need no order, but cells cover
 * one another, so WireframeCellOrder lists them from the deepest to the nearest before any face is
 * made. The view must be set up before either path, since projection, depth and category numbering
 * all read it.
 */
#include "chart/threed/wireframe_chart_3d.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "chart/chart_build.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/level_fill.h"
#include "chart/series_fill.h"
#include "chart/threed/threed_frame.h"
#include "chart/threed/threed_series.h"
#include "core/memory_reserves.h"
#include "core/sorting.h"
#include "objects/kinds/point_pool.h"
#include "platform/bytes.h"

using namespace pwbytes;

const int16_t kWireframeCarriedParts[] = {kWireframeLineRecord, kWireframeCellRecord, kWireframeBandRecord, 0};

namespace {

constexpr int16_t kWireframeRecords[] = {92, 68, 63, 87, 232, 0};
constexpr int32_t kLineFormatSize = 32;

bool Reversed(const AxisRecord& a) {
  return GetU32LE(reinterpret_cast<const uint8_t*>(&a) + 32) & kAxisReversed;
}

// One line of the net through the points that have numbers; a gap ends a line.
class NetLine {
 public:
  NetLine(const uint8_t* format) : format_(format) {}
  PWStatus Add(const Point3D& p) {
    // The list is opened by the first point of a run, so leading gaps and repeated calls to End
    // create nothing.
    if (list_ < 0 && (list_ = NewPointList()) < 0) return kStatusOutOfMemory;
    ++count_;
    return AddProjectedPoint(p);
  }
  PWStatus End() {
    if (list_ < 0) return kStatusOK;
    const uint16_t n = ClosePointList();
    // The members are reset before the polygon is made, so the next Add opens a new list and the
    // destructor does not close this one again.
    const int32_t list = list_;
    list_ = -1;
    const bool made = count_ > 0;
    count_ = 0;
    if (!made || n == 0) return kStatusOK;
    return MakeChartPolygon(list, format_, ChartPartKey{kWireframeLineRecord, 0, 0}, false) < 0 ? kStatusOutOfMemory
                                                                                                : kStatusOK;
  }
  // Covers the early returns of the callers, which would otherwise leave a point list open after
  // an error.
  ~NetLine() {
    if (list_ >= 0) ClosePointList();
  }

 private:
  const uint8_t* format_;
  int32_t list_ = -1, count_ = 0;
};

}  // namespace

PWStatus Draw3DWireframe() {
  const CurrentChartState& cc = CurrentChart();
  // A cell needs two points and two series. The cell orderings also rely on this, because they
  // reserve (S - 1) * (P - 1) entries.
  if (cc.pointCount <= 1 || cc.seriesCount <= 1) return kStatusTooFewForWireframe;
  if (MemoryIsLow()) return kStatusOutOfMemory;
  if (PWStatus s = Setup3DChart()) return s;
  if (PWStatus s = PartsRebuild3D(kWireframeRecords) ? MakeWireframeLines() : ReuseCachedObjects(kWireframeCarriedParts))
    return s;
  return Finish3DChart();
}

PWStatus MakeWireframeLines() {
  uint8_t options[kWireframeOptionsSize], format[kLineFormatSize];
  if (PWStatus s = Read3DFormat(kWireframeOptionsRecord, 0, 0, options, sizeof options)) return s;
  if (PWStatus s = Read3DFormat(kWireframeLineRecord, 0, 0, format, sizeof format)) return s;
  if (GetI16LE(options) & kWireframeRamps) return MakeWireframeRamps();
  // Changes the local copy that the polygons are made from, not the stored record.
  format[0] = 1;
  const int16_t S = CurrentChart().seriesCount, P = CurrentChart().pointCount;
  for (int16_t s = 1; s <= S; ++s) {
    SeriesValues3D values(CategoryIndexY(s));
    if (!values.open) return values.status;
    NetLine line(format);
    for (int16_t j = 1; j <= P; ++j) {
      double z = 0;
      // The position comes from the loop counters and the value from the mapped category, so a
      // reversed axis changes which data lands at a place while the net still runs from 0 upwards.
      // A missing value ends the run, and the next number starts another line.
      PWStatus st = values.Read(CategoryIndexX(j), &z) ? line.Add(Point3D{j - 1.0, s - 1.0, z}) : line.End();
      if (st) return st;
    }
    if (PWStatus st = line.End()) return st;
  }
  // The second pass crosses the series at a fixed point, so the series values are opened again for
  // each step of the line.
  for (int16_t j = 1; j <= P; ++j) {
    NetLine line(format);
    for (int16_t s = 1; s <= S; ++s) {
      SeriesValues3D values(CategoryIndexY(s));
      if (!values.open) return values.status;
      double z = 0;
      PWStatus st = values.Read(CategoryIndexX(j), &z) ? line.Add(Point3D{j - 1.0, s - 1.0, z}) : line.End();
      if (st) return st;
    }
    if (PWStatus st = line.End()) return st;
  }
  return kStatusOK;
}

PWStatus MakeWireframeRamps() {
  uint8_t options[kWireframeOptionsSize];
  if (PWStatus s = Read3DFormat(kWireframeOptionsRecord, 0, 0, options, sizeof options)) return s;
  LevelColourRecord ramp{};
  if (PWStatus s = Read3DFormat(kLevelColourRecordId, 0, 0, reinterpret_cast<uint8_t*>(&ramp), sizeof ramp)) return s;
  std::vector<WireframeCell> cells;
  if (!WireframeCellOrder(&cells)) return kStatusOutOfMemory;
  const View3D& view = CurrentView3D();
  const bool bands = GetI16LE(options) & kWireframeBandColours;
  int16_t restart = 1;
  for (const WireframeCell& cell : cells) {
    const int16_t j = cell.point, s = cell.series;
    double z[4];
    bool present = true;
    for (int k = 0; k < 4 && present; ++k) {
      // The index k counts along the points first: 0 and 1 lie on series s, 2 and 3 on series s +
      // 1, and odd values lie on point j + 1.
      SeriesValues3D values(CategoryIndexY(int16_t(s + k / 2)));
      if (!values.open) return values.status;
      present = values.Read(CategoryIndexX(int16_t(j + k % 2)), &z[k]);
    }
    // One missing corner drops the whole cell; the faces around it are still drawn.
    if (!present) continue;
    // The corners go round the edge of the cell, so z[3] comes before z[2]. Taking them in reading
    // order would make the face cross itself.
    const Point3D corners[4] = {{j - 1.0, s - 1.0, z[0]}, {double(j), s - 1.0, z[1]}, {double(j), double(s), z[3]},
                                {j - 1.0, double(s), z[2]}};
    // Keys a cell by the lower of its two category numbers. With 5 series reversed, s = 1 maps to
    // category 5 and the cell spans 5 and 4, so its key is 4.
    const int16_t sKey = int16_t(CategoryIndexY(s) - (Reversed(view.y) ? 1 : 0));
    const int16_t jKey = int16_t(CategoryIndexX(j) - (Reversed(view.x) ? 1 : 0));
    uint8_t format[kLineFormatSize];
    ChartPartKey key{kWireframeCellRecord, sKey, jKey};
    if (PWStatus st = Read3DFormat(kWireframeCellRecord, sKey, jKey, format, sizeof format)) return st;
    if (bands) {
      if (PWStatus st = Read3DFormat(kWireframeBandRecord, 1, 0, format, sizeof format)) return st;
      // The band follows the mean of the four heights: corners 1, 2, 3 and 6 are looked up as 3.
      const int16_t band = int16_t(FindLevelIndex((z[0] + z[1] + z[2] + z[3]) / 4) + 2);
      // Only a positive status is a failure here. The restart value is shared by all cells, so it
      // must live outside the loop.
      if (PWStatus st = GetLevelShapeFill(-kWireframeBandRecord, format, &ramp, band, &restart, false); st > 0) return st;
          key = ChartPartKey{kWireframeBandRecord, band, jKey};
    }
    if (Make3DFace(corners, format, key) < 0) return kStatusOutOfMemory;
  }
  return kStatusOK;
}

bool WireframeCellOrder(std::vector<WireframeCell>* cells) {
  return CurrentView3D().perspective ? CellOrderPerspective(cells) : CellOrderParallel(cells);
}

bool CellOrderParallel(std::vector<WireframeCell>* cells) {
  const int16_t S = CurrentChart().seriesCount, P = CurrentChart().pointCount;
  // Depth is linear in a parallel view, so comparing the origin corner with the ends of two box
  // edges settles the order of the whole grid. The shared z adds the same amount to each depth and
  // cancels out.
  const double z = BaseZ3D();
  const double corner = Depth3D(Point3D{0, 0, z});
  const bool seriesUp = Depth3D(Point3D{0, double(S), z}) < corner;
  const bool pointsUp = Depth3D(Point3D{double(P), 0, z}) < corner;
  try {
    cells->clear();
    cells->reserve(size_t(S - 1) * size_t(P - 1));
    for (int16_t a = 1; a <= S - 1; ++a) {
      // Starts at the deeper end. With S = 4 the series run 1, 2, 3 when depth falls along the
      // axis, and 3, 2, 1 otherwise.
      const int16_t s = seriesUp ? a : int16_t(S - a);
      for (int16_t b = 1; b <= P - 1; ++b) cells->push_back(WireframeCell{pointsUp ? b : int16_t(P - b), s, {}});
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Reports a pair as out of order when the later cell is deeper: 4 before 9 gives 1, while equal
// depths give 0 and stay put.
int32_t CompareCellDepth(double earlier, double later) { return later > earlier ? 1 : 0; }

void SwapCells(std::vector<WireframeCell>* cells, std::vector<double>* depths, int32_t i, int32_t j) {
  std::swap((*depths)[size_t(i)], (*depths)[size_t(j)]);
  std::swap((*cells)[size_t(i)], (*cells)[size_t(j)]);
}

bool CellOrderPerspective(std::vector<WireframeCell>* cells) {
  const int16_t S = CurrentChart().seriesCount, P = CurrentChart().pointCount;
  const double zmin = AxisMin3D(CurrentView3D().z);
  std::vector<double> depths;
  try {
    cells->clear();
    cells->reserve(size_t(S - 1) * size_t(P - 1));
    depths.reserve(cells->capacity());
    for (int16_t s = 1; s <= S - 1; ++s)
      for (int16_t j = 1; j <= P - 1; ++j) {
        cells->push_back(WireframeCell{j, s, {}});
        // Cell j spans j - 1 to j, so its centre is at j - 0.5. Measuring on the floor of the box
        // keeps the heights of the data out of the order.
        depths.push_back(Depth3D(Point3D{j - 0.5, s - 0.5, zmin}));
      }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The sort works by index on two parallel arrays, so SwapCells must exchange both; otherwise
  // later comparisons would use another cell's depth.
  ShellSort(
      int32_t(cells->size()), [&](int32_t i, int32_t j) { return CompareCellDepth(depths[size_t(i)], depths[size_t(j)]); },
      [&](int32_t i, int32_t j) { SwapCells(cells, &depths, i, j); });
  return true;
}

PWStatus Default3DWireframeRecord(ChartRecordRequest* request) {
  uint8_t* p = static_cast<uint8_t*>(request->buffer);
  const int32_t n = request->length;
  // Part ids such as -87 and -68 share the defaults of their positive records.
  const int16_t id = request->id < 0 ? int16_t(-request->id) : request->id;
  const int16_t sub = request->sub;
  const bool alternate = CurrentChartFlagsWord() & kChartFlagAlternateColours;
  // These writers skip a field that does not fit whole, so a buffer shorter than the record
  // receives just its leading fields.
  auto u8 = [&](int32_t at, uint8_t v) { if (at + 1 <= n) p[at] = v; };
  auto i16 = [&](int32_t at, int16_t v) { if (at + 2 <= n) PutU16LE(p + at, uint16_t(v)); };
  auto u32 = [&](int32_t at, uint32_t v) { if (at + 4 <= n) PutU32LE(p + at, v); };
  auto f64 = [&](int32_t at, double v) { if (at + 8 <= n) PutF64LE(p + at, v); };
  auto fill = [&](bool alternating = true) {
    uint8_t block[32] = {};
    SetDefaultSeriesFill(block, 0);
    std::memcpy(p, block, size_t(std::clamp<int32_t>(n, 0, 32)));
    if (alternating && alternate) u8(3, 112);
  };
  if (n > 0) std::memset(p, 0, size_t(n));
  switch (id) {
    case 1:
      i16(0, kWireframeChartType);
      u32(4, 0x2004);
      return kStatusOK;
    case 2: {
      const CurrentChartState& cc = CurrentChart();
      i16(112, 1);
      i16(146, 1);
      if (sub == 5) {
        u32(32, 0x43C04);
        f64(40, 10);
        f64(56, 0);
        f64(72, 2);
        i16(82, 4);
      } else {
        u32(32, sub == 3 ? 0x860000 : 0x8E0008);
        f64(40, sub == 3 ? cc.seriesCount : cc.pointCount);
        f64(56, 0);
        f64(72, 1);
        i16(82, 2);
      }
      fill();
      return kStatusOK;
    }
    case 48:
      u32(32, sub == 5 ? 15 : 0);
      fill();
      return kStatusOK;
    case 50:
      fill();
      u32(40, 2000);
      u32(36, sub == 5 ? (16 | 0xA) : 16);
      return kStatusOK;
    case 51:
      fill();
      u32(40, 1000);
      u32(36, 16);
      return kStatusOK;
    case 63: case 87:
      // The fill writes the first 32 bytes, so byte 0 has to be set after it.
      fill(false);
      u8(0, 2);
      return kStatusOK;
    case 68: {
      uint8_t block[kLevelFillSize] = {};
      InitLevelFill(block);
      std::memcpy(p, block, size_t(std::clamp<int32_t>(n, 0, kLevelFillSize)));
      return kStatusOK;
    }
    case kWireframeOptionsRecord:
      // The ramps bit stays clear, so a chart with default options is drawn as lines; the band
      // colours matter once ramps are turned on.
      i16(0, kWireframeBandColours);
      return kStatusOK;
    case 106:
      fill(false);
      return kStatusOK;
    case 232:
      u32(0, 0);
      i16(4, 1);
      i16(6, 0);
      i16(8, 0);
      i16(10, 1);
      f64(16, 0);
      i16(26, 0);
      i16(28, 1);
      return kStatusOK;
    default: return Default3DChartRecord(request);
  }
}
