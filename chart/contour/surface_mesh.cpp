/*
 * Gathers a chart's data into one vertex array and readies it for contour and surface work. Grid
 * data is read by GatherGridPoints and its gaps closed by FillMissingGridValues; scattered XYZ
 * data goes through GatherXYZPoints, which also sorts it and merges coincident points.
 * AssignVertexLevels gives the vertices their page positions and levels, and BuildTriangleList
 * derives triangles from the finished edge list. All steps share the ContourControl, whose arrays
 * sit in handles, so raw pointers into them are fetched again after calls that may move memory.
 */
#include "chart/contour/surface_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/contour/contour_mesh.h"
#include "chart/contour/contour_view.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/level_fill.h"
#include "core/fill_handle.h"
#include "core/keyed_store.h"
#include "core/memory_reserves.h"
#include "core/nearly_equal.h"
#include "core/rank_shell_order.h"
#include "core/sorting.h"
#include "core/two_key_order.h"
#include "platform/bytes.h"

namespace {

constexpr int32_t kTriangleBlock = 2400;
// The level record starts with 8 bytes, the first two holding the level count; after them come
// 16-byte entries, each beginning with the level's value as a little-endian double.
constexpr int32_t kLevelEntriesAt = 8;
constexpr int32_t kLevelEntrySize = 16;
constexpr uint32_t kChartFlag3D = 0x4;

ContourVertex* Vertices(const ContourControl* c) {
  Handle h = SlotHandle(c->vertices);
  return h && *h ? reinterpret_cast<ContourVertex*>(*h) : nullptr;
}

bool Is3DChart() { return CurrentChartFlagsWord() & kChartFlag3D; }

// Chart types 75 and 76 keep their grid values under 0x1600, the role GatherXYZPoints reads z
// from; other types use 0x1000.
int16_t GridRole() {
  const int16_t t = CurrentChart().chartType;
  return t == 75 || t == 76 ? int16_t(0x1600) : int16_t(0x1000);
}

// The vertex array, made available whole before gathering: the vertices are written straight
// into one block sized for all of them (growing it by 40 vertices at a time would copy a large
// array thousands of times), and the block is trimmed to what was gathered.
struct VertexSink {
  Handle handle = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  // The product is formed in 64 bits, so a large S times P cannot wrap before the 2 GB check. At
  // least one vertex is allotted, so an empty chart still gets a handle.
  bool Open(int32_t S, int32_t P) {
    const int64_t n = std::max<int64_t>(1, int64_t(S) * int64_t(P));
    if (n * int64_t(sizeof(ContourVertex)) > 0x7FFFFFFF) return false;
    handle = pwml_NewHandle(Size(n) * Size(sizeof(ContourVertex)));
    capacity = int32_t(n);
    return handle != nullptr;
  }
  // Refuses a vertex past the capacity instead of growing. The handle is dereferenced on each
  // call, so the block may move between appends.
  bool Append(const ContourVertex& v) {
    if (count >= capacity) return false;
    std::memcpy(*handle + size_t(count) * sizeof v, &v, sizeof v);
    ++count;
    return true;
  }
  void Dispose() {
    if (handle) pwml_DisposeHandle(handle);
    handle = nullptr;
  }
  // Into the control; false when the trim fails (the block is then released).
  bool Keep(ContourControl* control) {
    // The control takes the handle over only once the trim has succeeded; until then its vertex
    // fields are untouched. After that DisposeVertexArray is what releases it.
    pwml_SetHandleSize(handle, Size(count) * Size(sizeof(ContourVertex)));
    if (pwml_MemError() != 0) {
      Dispose();
      return false;
    }
    control->vertices = HandleSlot(handle);
    control->vertexCount = count;
    return true;
  }
};

// Linear between two known values at grid positions p0 and p1, which must differ. Callers pass p0
// < p < p1: z 10 at 0 and 40 at 3 give 20 at position 1.
double Interpolate(double z0, int32_t p0, double z1, int32_t p1, int32_t p) {
  return z0 + (z1 - z0) * double(p - p0) / double(p1 - p0);
}

}  // namespace

// Looks the record up afresh instead of using control->levelList, and returns an empty list when
// there is no store or record.
std::vector<double> ContourLevelValues(const ContourControl* control) {
  std::vector<double> levels;
  Handle store = CurrentChart().tickStore;
  if (!store || !*store) return levels;
  const int32_t offset = KeyedStoreFind(store, 0, kContourLevelAxis);
  if (offset <= 0) return levels;
  const int32_t size = KeyedStoreSize(store, 0, kContourLevelAxis);
  // The control's count is held to what the record has room for: 56 bytes hold (56 - 8) / 16 = 3
  // levels, even if levelCount says 5.
  const int32_t room = size < kLevelEntriesAt ? 0 : (size - kLevelEntriesAt) / kLevelEntrySize;
  const int32_t n = std::clamp<int32_t>(control->levelCount, 0, room);
  levels.reserve(size_t(n));
  const char* table = *store + offset + kLevelEntriesAt;
  for (int32_t g = 0; g < n; ++g) levels.push_back(pwbytes::GetF64LE(table + g * kLevelEntrySize));
  return levels;
}

// Resets the control for a new chart and loads its options and colour ramp. The vertex slot is
// overwritten, not disposed, so a control that still owns an array must give it up first. Only a
// status above 0 counts as a failure of the record reads.
PWStatus ReadContourOptions(ContourControl* control) {
  Handle store = CurrentChart().tickStore;
  const int32_t offset = store ? KeyedStoreFind(store, 0, kContourLevelAxis) : 0;
  if (offset <= 0) return kStatusNotFound;
  const int32_t size = KeyedStoreSize(store, 0, kContourLevelAxis);
  // An offset into the tick store, not a pointer.
  control->levelList = offset;
  control->levelCount = size >= 2 ? int16_t(pwbytes::GetI16LE(*store + offset)) : int16_t(0);
  control->state = 0;
  control->vertexCount = 0;
  control->vertices = 0;
  control->mode = kContourModeSetUp;
  control->layout = kContourLayoutVersion;
  PWStatus s = GetChartRecord(kContourOptionsRecordId, 0, 0, control->options, kContourOptionsSize);
  if (s > 0) return s;
  s = GetChartRecord(kLevelColourRecordId, 0, 0, control->ramp, kLevelColourRecordSize);
  return s > 0 ? s : kStatusOK;
}

// Clears the triangle and cut list slots without releasing them, so DisposeSurfaceControl has to
// come before a second use of the same control. The mode is set last, to stand over whatever the
// shared contour setup wrote, and it is set even when that setup fails.
PWStatus InitLineSurfaceControl(ContourControl* control) {
  control->triangles = 0;
  control->triangleCount = 0;
  std::memset(&control->cutList, 0, sizeof control->cutList);
  const PWStatus s = InitContourLinesControl(control);
  control->mode = kContourModeLineSurface;
  return s;
}

// Differs from the line surface in the mode alone, which must be replaced after the call because
// InitLineSurfaceControl sets its own.
PWStatus InitFilledSurfaceControl(ContourControl* control) {
  const PWStatus s = InitLineSurfaceControl(control);
  control->mode = kContourModeFilledSurface;
  return s;
}

// Appends a vertex for every series and point, missing ones included, so the vertex of point r in
// series c (both from 0) lies at r + P * c. FillMissingGridValues depends on that layout.
PWStatus GatherGridPoints(ContourControl* control) {
  const int32_t S = CurrentChart().seriesCount, P = CurrentChart().pointCount;
  if (S < 0 || P < 0) return kStatusOutOfMemory;
  if (MakeMemoryAvailable(Size(S) * Size(P) * Size(sizeof(ContourVertex)))) return kStatusOutOfMemory;
  VertexSink list;
  if (!list.Open(S, P)) return kStatusOutOfMemory;
  AxisRecord xAxis, yAxis, zAxis;
  PWStatus s = ReadContourAxis(kContourSlotX, &xAxis);
  if (!s) s = ReadContourAxis(kContourSlotY, &yAxis);
  if (!s) s = ReadContourAxis(kContourSlotZ, &zAxis);
  if (s) {
    list.Dispose();
    return s;
  }
  const double zMin = zAxis.startValue;
  double floor = zMin / 10;
  if (!(floor > 0)) floor = zMin;
  const bool logZ = zAxis.flags & kAxisLogarithmic;
  const bool threeD = Is3DChart();
  const int16_t role = GridRole();
  for (int32_t i = 1; i <= S && !s; ++i) {
    int32_t series = i;
    // On a reversed axis the data is mirrored and the coordinates are not: with S = 5, i = 1 reads
    // series 5 but still gets y = 0. The grid therefore keeps its ascending order.
    if (threeD && (yAxis.flags & kAxisReversed)) series = S - i + 1;
    PlotParam param;
    const PWStatus opened = OpenDataParamForAxis(&param, role, int16_t(series), &zAxis);
    for (int32_t j = 1; j <= P; ++j) {
      int32_t point = j;
      if (threeD && (xAxis.flags & kAxisReversed)) point = P - j + 1;
      ContourVertex v;
      std::memset(&v, 0, sizeof v);
      // In 3D, x runs over the points and y over the series, both from 0; in 2D the two change
      // places and count from 1.
      v.x = threeD ? j - 1 : i;
      v.y = threeD ? i - 1 : j;
      CellRecord cell;
      // A series that cannot be opened does not stop the gathering; all its points become missing.
      // Two flags are set because filling clears only kVertexMissing, leaving
      // kVertexGatheredMissing to tell a filled value from a read one.
      if (opened || GetPlotValue(&param, point, &cell)) {
        v.flags = kVertexMissing | kVertexGatheredMissing;
        v.z = 0.0;
      } else {
        v.z = cell.v.number.value;
      }
      v.level = kLevelUnassigned;
      v.rank = -1;
      // Applies to missing points too, whose z of 0 becomes the floor here.
      if (logZ && v.z <= 0) v.z = floor;
      if (!list.Append(v) || MemoryIsLow()) {
        s = kStatusOutOfMemory;
        break;
      }
    }
  }
  if (s) {
    list.Dispose();
    return s;
  }
  return list.Keep(control) ? kStatusOK : kStatusOutOfMemory;
}

// Fills gaps from the nearest known values along the row and column, in passes that repeat until
// one fills nothing. Each further pass needs at least one filled vertex, so the loop ends. A
// vertex filled in a pass already serves as a neighbour for those after it.
PWStatus FillMissingGridValues(ContourControl* control) {
  const int32_t S = CurrentChart().seriesCount, P = CurrentChart().pointCount;
  ContourVertex* v = Vertices(control);
  // The r + P * c indexing holds only for a complete grid; any other vertex count leaves the array
  // as it is.
  if (!v || S <= 0 || P <= 0 || int64_t(S) * P != control->vertexCount) return kStatusOK;
  auto missing = [&](int32_t r, int32_t c) { return v[r + P * c].flags & kVertexMissing; };
  // Without a single value nothing can be filled, and the search would cross every row.
  bool filled = false;
  for (int32_t k = 0; k < control->vertexCount && !filled; ++k) filled = !(v[k].flags & kVertexMissing);
  while (filled) {
    filled = false;
    for (int32_t c = 0; c < S; ++c) {
      for (int32_t r = 0; r < P; ++r) {
        ContourVertex& m = v[r + P * c];
        if (!(m.flags & kVertexMissing)) continue;
        int32_t rb = r - 1, ra = r + 1, cb = c - 1, ca = c + 1;
        while (rb >= 0 && missing(rb, c)) --rb;
        while (ra < P && missing(ra, c)) ++ra;
        while (cb >= 0 && missing(r, cb)) --cb;
        while (ca < S && missing(r, ca)) ++ca;
        const bool hasRb = rb >= 0, hasRa = ra < P, hasCb = cb >= 0, hasCa = ca < S;
        auto z = [&](int32_t rr, int32_t cc) { return v[rr + P * cc].z; };
        // Cleared on the assumption that one of the cases below applies; the last branch sets it
        // again.
        m.flags &= uint16_t(~kVertexMissing);
        // Values on both sides are preferred, and both directions are averaged when each has them.
        // With 10 at r = 0, 40 at r = 3 and no column pair, r = 1 gets 20; r = 2 then interpolates
        // between that 20 and 40 and gets 30.
        if (hasRb && hasRa && hasCb && hasCa) {
          m.z = (Interpolate(z(rb, c), rb, z(ra, c), ra, r) + Interpolate(z(r, cb), cb, z(r, ca), ca, c)) / 2;
        } else if (hasRb && hasRa) {
          m.z = Interpolate(z(rb, c), rb, z(ra, c), ra, r);
        } else if (hasCb && hasCa) {
          // From here on a value on one side only is copied, and only from the vertex directly
          // beside the gap. Wider gaps at a border close step by step, over later vertices or
          // passes.
          m.z = Interpolate(z(r, cb), cb, z(r, ca), ca, c);
        } else if (hasRb && rb == r - 1) {
          m.z = z(rb, c);
        } else if (hasRa && ra == r + 1) {
          m.z = z(ra, c);
        } else if (hasCb && cb == c - 1) {
          m.z = z(r, cb);
        } else if (hasCa && ca == c + 1) {
          m.z = z(r, ca);
        } else {
          m.flags |= kVertexMissing;
          continue;
        }
        filled = true;
      }
    }
  }
  return kStatusOK;
}

namespace {

// Orders by y then x, or by x then y. Vertices with equal x and y compare as 0 whatever their z,
// level or rank.
int32_t CompareVertices(const ContourVertex& a, const ContourVertex& b, bool byYFirst) {
  const double a1 = byYFirst ? a.y : a.x, b1 = byYFirst ? b.y : b.x;
  if (a1 != b1) return a1 > b1 ? 1 : -1;
  const double a2 = byYFirst ? a.x : a.y, b2 = byYFirst ? b.x : b.y;
  if (a2 != b2) return a2 > b2 ? 1 : -1;
  return 0;
}

// The Shell sort's order, reached faster. Where no two vertices that compare equal differ in any
// byte, the sorted order is the one order the Shell sort can give, and a comparison sort gives it.
// Otherwise the order the Shell sort would give is found from the keys' ranks alone, whose
// compares answer as the vertices' do; the vertices are moved once at the end. A key that is not
// a number has no rank.
bool SortVerticesFast(ContourVertex* v, int32_t n, bool byYFirst) {
  if (n <= 1) return true;
  // With a key that is not a number CompareVertices answers -1 both ways round, so there is no
  // consistent order to reproduce. Returning false before anything has moved lets SortVertices run
  // the real Shell sort.
  for (int32_t k = 0; k < n; ++k)
    if (std::isnan(v[k].x) || std::isnan(v[k].y)) return false;
  // The keys taken aside, where they lie close together.
  std::vector<uint64_t> firsts(static_cast<size_t>(n)), seconds(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    firsts[size_t(k)] = OrderedBitsOfDouble(byYFirst ? v[k].y : v[k].x);
    seconds[size_t(k)] = OrderedBitsOfDouble(byYFirst ? v[k].x : v[k].y);
  }
  std::vector<int32_t> order = OrderByTwoKeys(firsts, seconds);
  auto tied = [&](int32_t a, int32_t b) {
    return firsts[size_t(a)] == firsts[size_t(b)] && seconds[size_t(a)] == seconds[size_t(b)];
  };
  bool equalsDiffer = false;
  // Tied vertices lie next to each other in the order, so comparing neighbours is enough: if each
  // equals the one before it byte for byte, the whole run is identical.
  for (int32_t k = 1; k < n && !equalsDiffer; ++k) {
    const int32_t a = order[size_t(k - 1)], b = order[size_t(k)];
    equalsDiffer = tied(a, b) && std::memcmp(&v[a], &v[b], sizeof(ContourVertex)) != 0;
  }
  if (equalsDiffer) {
    // Tied vertices share a rank, so sorted keys A, A, B give ranks 0, 0, 1, stored at the
    // vertices' unsorted positions.
    std::vector<int32_t> ranks(static_cast<size_t>(n));
    int32_t rank = 0;
    for (int32_t k = 0; k < n; ++k) {
      if (k > 0 && !tied(order[size_t(k - 1)], order[size_t(k)])) ++rank;
      ranks[size_t(order[size_t(k)])] = rank;
    }
    order = ShellSortOrderByRank(ranks);
  }
  firsts = {};
  seconds = {};
  std::unique_ptr<ContourVertex[]> sorted(new ContourVertex[size_t(n)]);
  for (int32_t k = 0; k < n; ++k) sorted[size_t(k)] = v[order[size_t(k)]];
  std::memcpy(v, sorted.get(), size_t(n) * sizeof(ContourVertex));
  return true;
}

void SortVertices(ContourVertex* v, int32_t n, bool byYFirst) {
  if (SortVerticesFast(v, n, byYFirst)) return;
  ShellSort(
      n,
      [&](int32_t i, int32_t j) { return CompareVertices(v[i], v[j], byYFirst); },
      [&](int32_t i, int32_t j) { std::swap(v[i], v[j]); });
}

// True only for a finite number. On false the value may still have been written, so the caller
// must drop it.
bool ReadValue(PlotParam* param, PWStatus opened, int32_t point, double* value) {
  CellRecord cell;
  if (opened || GetPlotValue(param, point, &cell) || !(cell.flags & kCellNumber)) return false;
  *value = cell.v.number.value;
  return std::isfinite(*value);
}

}  // namespace

// Expects the array sorted so that coincident points are neighbours, with each vertex's level
// holding the number of points it stands for. Each run collapses into its last vertex, which keeps
// its own x and y and takes the weighted mean of z.
PWStatus MergeCoincidentPoints(ContourControl* control, double tx, double ty) {
  Handle h = SlotHandle(control->vertices);
  ContourVertex* v = Vertices(control);
  const int32_t n = control->vertexCount;
  if (!v || n <= 0) return kStatusOK;
  // Each vertex is compared with the next one only, so a chain of close points merges as one run
  // even if its ends lie further apart than the tolerance. The last vertex is never marked here,
  // so a run always has a survivor.
  for (int32_t k = 0; k + 1 < n; ++k)
    if (std::fabs(v[k].x - v[k + 1].x) < tx && std::fabs(v[k].y - v[k + 1].y) < ty) v[k].flags |= kVertexMerge;
  double sumW = 0, sumWZ = 0;
  int32_t out = 0;
  for (int32_t k = 0; k < n; ++k) {
    ContourVertex p = v[k];
    const double w = p.level;
    if (p.flags & kVertexMerge) {
      sumW += w;
      sumWZ += w * p.z;
      continue;
    }
    // Three points of weight 1 with z 10, 20 and 60 leave one with z = (60 + 30) / 3 = 30 and
    // weight 3. A later merge counts it as three points.
    if (sumW > 0) {
      p.z = (w * p.z + sumWZ) / (w + sumW);
      p.level = int16_t(std::min<double>(w + sumW, 32767));
      sumW = sumWZ = 0;
    }
    // Compacting in place works because out never passes k.
    v[out++] = p;
  }
  control->vertexCount = out;
  // The resize may move the block, so callers fetch the vertex pointer again afterwards.
  pwml_SetHandleSize(h, Size(out) * Size(sizeof(ContourVertex)));
  return kStatusOK;
}

// Unlike the grid, a point that lacks a finite x, y or z is left out altogether, since scattered
// points need no fixed positions in the array.
PWStatus GatherXYZPoints(ContourControl* control) {
  const int32_t S = CurrentChart().seriesCount, P = CurrentChart().pointCount;
  if (S < 0 || P < 0) return kStatusOutOfMemory;
  if (MakeMemoryAvailable(Size(S) * Size(P) * Size(sizeof(ContourVertex)))) return kStatusOutOfMemory;
  AxisRecord xAxis, yAxis, zAxis;
  PWStatus s = ReadContourAxis(kContourSlotX, &xAxis);
  if (!s) s = ReadContourAxis(kContourSlotY, &yAxis);
  if (!s) s = ReadContourAxis(kContourSlotZ, &zAxis);
  if (s) return s;
  VertexSink list;
  if (!list.Open(S, P)) return kStatusOutOfMemory;
  const int16_t type = CurrentChart().chartType;
  const bool swapped = type == 25 || type == 29;
  const int16_t xRole = swapped ? 0x1300 : 0x1000, yRole = swapped ? 0x1000 : 0x1300;
  const bool clip = CurrentChartFlagsWord() & kChartFlagBrokenAxes;
  for (int32_t i = 1; i <= S && !s; ++i) {
    PlotParam px, py, pz;
    const PWStatus ox = OpenDataParamForAxis(&px, xRole, int16_t(i), &xAxis);
    const PWStatus oy = OpenDataParamForAxis(&py, yRole, int16_t(i), &yAxis);
    const PWStatus oz = OpenDataParamForAxis(&pz, 0x1600, int16_t(i), &zAxis);
    for (int32_t j = 1; j <= P; ++j) {
      ContourVertex v;
      std::memset(&v, 0, sizeof v);
      if (!ReadValue(&px, ox, j, &v.x) || !ReadValue(&py, oy, j, &v.y) || !ReadValue(&pz, oz, j, &v.z))
        continue;
      const double position[3] = {v.x, v.y, v.z};
      // With broken axes, points are dropped on the low four bits of the out code; its other bits
      // are ignored.
      if (clip && (OutCode3D(position) & 0xF)) continue;
      v.rank = -1;
      // Each point starts with a weight of 1 for MergeCoincidentPoints.
      v.level = 1;
      if (!list.Append(v) || MemoryIsLow()) {
        s = kStatusOutOfMemory;
        break;
      }
    }
  }
  if (s) {
    list.Dispose();
    return s;
  }
  if (!list.Keep(control)) return kStatusOutOfMemory;

  // Tolerances follow the axis ranges, so an x axis from 0 to 500 merges points less than 0.000005
  // apart.
  const double tx = std::fabs(xAxis.endValue - xAxis.startValue) * 1e-8;
  const double ty = std::fabs(yAxis.endValue - yAxis.startValue) * 1e-8;
  return PrepareXYZPoints(control, tx, ty);
}

// Merges in y order and again in x order, as points close in both can be kept apart in one order
// by others lying between them. The array ends sorted by x then y. On entry every level must hold
// a weight.
PWStatus PrepareXYZPoints(ContourControl* control, double tx, double ty) {
  ContourVertex* v = Vertices(control);
  if (v) SortVertices(v, control->vertexCount, true);
  // The rank is the place in y order, taken before merging, so it may have gaps afterwards but
  // still ascends with y. It stops at 32767 to fit 16 bits.
  for (int32_t k = 0; v && k < control->vertexCount; ++k) v[k].rank = int16_t(std::min(k, 32767));
  MergeCoincidentPoints(control, tx, ty);
  v = Vertices(control);
  if (v) SortVertices(v, control->vertexCount, false);
  MergeCoincidentPoints(control, tx, ty);
  v = Vertices(control);
  // The merging is done, so the weights give way to the unassigned mark before real levels are
  // computed.
  for (int32_t k = 0; v && k < control->vertexCount; ++k) v[k].level = kLevelUnassigned;
  // Counted after both merges, so more raw points than this pass if enough of them coincide.
  // Between 3 and 32767 vertices are accepted.
  if (control->vertexCount >= 32768) return kStatusTooManyXYZPoints;
  if (control->vertexCount <= 2) return kStatusTooFewXYZPoints;
  return kStatusOK;
}

void GridPagePoint(const ContourControl*, const double position[3], LPoint* page) {
  AxisRecord x, y;
  ReadContourAxis(kContourSlotX, &x);
  ReadContourAxis(kContourSlotY, &y);
  page->h = ValueToCoordinate(position[0], &x);
  page->v = ValueToCoordinate(position[1], &y);
}

// Ignores the vertex's own z and projects it onto the plane at planeLevel, which gives a flat
// contour drawn in 3D.
void PlanePagePoint(const ContourControl* control, const double position[3], LPoint* page) {
  const double p[3] = {position[0], position[1], control->planeLevel};
  ProjectPoint3D(p, page);
}

void SurfacePagePoint(const ContourControl*, const double position[3], LPoint* page) {
  ProjectPoint3D(position, page);
}

// Picks the projection from the mode: 5 and 6 use the plane, the two surface modes the true 3D
// position, and the rest the flat grid.
void VertexPagePoint(const ContourControl* control, const double position[3], LPoint* page) {
  if (control->mode == 5 || control->mode == 6) return PlanePagePoint(control, position, page);
  if (control->mode == kContourModeLineSurface || control->mode == kContourModeFilledSurface)
    return SurfacePagePoint(control, position, page);
  GridPagePoint(control, position, page);
}

// Gives each vertex the index of the highest level not above its z, or -1 below the lowest, along
// with its page point. The levels must ascend.
void AssignVertexLevels(ContourControl* control) {
  const std::vector<double> L = ContourLevelValues(control);
  const int32_t n = int32_t(L.size());
  AxisRecord xAxis, yAxis, zAxis;
  ReadContourAxis(kContourSlotX, &xAxis);
  ReadContourAxis(kContourSlotY, &yAxis);
  ReadContourAxis(kContourSlotZ, &zAxis);
  const double zMin = zAxis.startValue, range = zAxis.endValue - zAxis.startValue;
  const bool grid = control->mode >= 1 && control->mode <= 4;
  ContourVertex* v = Vertices(control);
  for (int32_t k = 0; v && k < control->vertexCount; ++k) {
    ContourVertex& p = v[k];
    LPoint page{};
    const double position[3] = {p.x, p.y, p.z};
    if (grid) {
      page.h = ValueToCoordinate(p.x, &xAxis);
      page.v = ValueToCoordinate(p.y, &yAxis);
    } else {
      VertexPagePoint(control, position, &page);
      v = Vertices(control);
    }
    // Taken anew because the projection may have moved the block, which would leave p pointing at
    // the old place.
    ContourVertex& q = v[k];
    q.pageV = page.v;
    q.pageH = page.h;
    // Clears every flag, the missing marks from gathering included.
    q.flags = 0;
    (void)p;
    if (n == 0) {
      q.level = -1;
      continue;
    }
    const double z = q.z;
    int32_t d = 0;
    // A first guess as if the levels were evenly spread over the axis; the two loops then step to
    // the right one. With levels 0, 1, 2, 30 on an axis from 0 to 30, z = 5 guesses 0 and steps up
    // to 2.
    if (range != 0 && std::isfinite(range)) d = std::clamp<int32_t>(TruncToInt32((n - 1) * (z - zMin) / range), 0, n - 1);
    while (d >= 0 && L[d] > z && !NearlyEqual(z, L[d])) --d;
    while (d < n - 1 && (L[d + 1] < z || NearlyEqual(z, L[d + 1]))) ++d;
    q.level = int16_t(d);
    // A z within rounding of a level counts as on it, even from slightly below, which is why both
    // loops test NearlyEqual too.
    if (d >= 0 && NearlyEqual(z, L[d])) q.flags |= kVertexOnLevel;
  }
  control->state |= kContourStateLevels;
}

// Only the visited bit goes; kVertexOnLevel and the levels stay valid.
void ClearVertexVisited(ContourControl* control) {
  ContourVertex* v = Vertices(control);
  for (int32_t k = 0; v && k < control->vertexCount; ++k) v[k].flags &= uint16_t(~kVertexVisited);
}

// Walks both sides of every edge and makes each triangle once, writing its index into all three of
// its edges. In an edge's triangle fields -1 means not yet looked at and -2 means no triangle on
// that side. On failure the control's triangle fields are left alone.
PWStatus BuildTriangleList(ContourControl* control) {
  Handle eh = SlotHandle(control->edges);
  const int32_t edgeCount = control->edgeQueue.count;
  if (!eh || !*eh) return kStatusOutOfMemory;
  {
    ContourEdge* e = reinterpret_cast<ContourEdge*>(*eh);
    for (int32_t k = 0; k < edgeCount; ++k) e[k].end[0].triangle = e[k].end[1].triangle = -1;
  }
  FillHandleControl list;
  if (!NewFillHandle(&list, kTriangleBlock)) return kStatusOutOfMemory;
  auto valid = [&](int32_t k) { return k >= 0 && k < edgeCount; };
  for (int32_t k = 0; k < edgeCount; ++k) {
    for (int s = 0; s < 2; ++s) {
      ContourEdge* e = reinterpret_cast<ContourEdge*>(*eh);
      // Already settled, often because a neighbouring edge made the triangle and recorded it here.
      if (e[k].end[s].triangle != -1) continue;
      const int32_t wing = e[k].end[s].a;
      if (!valid(wing)) {
        e[k].end[s].triangle = -2;
        continue;
      }
      const int32_t first = e[k].end[s].vertex, second = e[k].end[1 - s].vertex;
      const ContourEdge& w = e[wing];
      // The wing edge shares the first vertex, so its other end completes the triangle: an edge
      // from 4 to 7 with a wing joining 9 and 4 gives 4, 7, 9.
      const int32_t third = w.end[0].vertex == first ? w.end[1].vertex : w.end[0].vertex;
      SurfaceTriangle t{0, {first, second, third}};
      const ContourVertex* v = Vertices(control);
      if (v && first < control->vertexCount && second < control->vertexCount && third < control->vertexCount) {
        const double a[3] = {v[first].x, v[first].y, v[first].z};
        const double b[3] = {v[second].x, v[second].y, v[second].z};
        const double c[3] = {v[third].x, v[third].y, v[third].z};
        if (Orientation3D(a, b, c) > 0) t.flags = kTriangleFacesViewer;
      }
      const int32_t index = FillHandleCount(&list);
      if (AppendFillHandle(&list, &t, sizeof t)) {
        DisposeFillHandle(&list);
        return kStatusOutOfMemory;
      }
      // The append may have moved memory, so the edge pointer is taken again before writing.
      e = reinterpret_cast<ContourEdge*>(*eh);
      // Going round first, second, third, each edge records the triangle at the end where it
      // starts. For 4, 7, 9 that is this edge's end at 4, the wing's end at 9 and the second
      // wing's end at 7, leaving the opposite ends for the triangles across.
      e[k].end[s].triangle = index;
      ContourEdge& w1 = e[wing];
      for (ContourEdgeEnd& end : w1.end)
        if (end.vertex == third) end.triangle = index;
      const int32_t wing2 = e[k].end[1 - s].b;
      if (valid(wing2))
        for (ContourEdgeEnd& end : e[wing2].end)
          if (end.vertex == second) end.triangle = index;
    }
  }
  const int32_t count = FillHandleCount(&list);
  Handle h = TrimFillHandle(&list);
  if (!h) return kStatusOutOfMemory;
  control->triangles = HandleSlot(h);
  control->triangleCount = count;
  return kStatusOK;
}

// Also resets the state, so levels count as unassigned until AssignVertexLevels runs on a new
// array.
void DisposeVertexArray(ContourControl* control) {
  Handle h = SlotHandle(control->vertices);
  if (h) pwml_DisposeHandle(h);
  control->vertices = 0;
  control->vertexCount = 0;
  control->state = 0;
}

// Zeroes each slot once its handle is released, so a repeated call finds no triangles or cut list
// to release again. The shared mesh goes last.
void DisposeSurfaceControl(ContourControl* control) {
  if (Handle h = SlotHandle(control->triangles)) pwml_DisposeHandle(h);
  control->triangles = 0;
  control->triangleCount = 0;
  if (Handle h = SlotHandle(control->cutList.handle)) pwml_DisposeHandle(h);
  std::memset(&control->cutList, 0, sizeof control->cutList);
  DisposeContourMesh(control);
}
