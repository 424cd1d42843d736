/*
 * Draws the surface charts and supplies the default settings records for them. A draw checks the
 * data, sets up the 3D box, then either runs a build worker or carries over the old objects, and
 * finishes the box. The workers share one build, which makes a control, gets its mesh (for
 * scattered points through the mesh cache), and adds plane contours, surface and walls in that
 * order before the mesh is released. The defaults form a chain: a chart type answers the records
 * it owns and passes the rest to more general functions, ending in the shared 3D defaults.
 */
#include "chart/contour/surface_charts.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_build.h"
#include "chart/chart_list.h"
#include "chart/chart_regeneration.h"
#include "chart/contour/contour_charts.h"
#include "chart/contour/contour_mesh.h"
#include "chart/contour/contour_trace.h"
#include "chart/contour/surface_drawing.h"
#include "chart/contour/surface_mesh.h"
#include "chart/contour/surface_walls.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/engine/level_fill.h"
#include "chart/series_fill.h"
#include "chart/threed/threed_frame.h"
#include "core/current_records.h"
#include "core/memory_reserves.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using namespace pwbytes;

// -123 (minor contour lines) and -136 (contour labels) are made with the surface too: without them
// a restyle would lose them.
const int16_t kLineSurfaceCarriedParts[] = {-68, -122, -123, -136, -259, -128, -229, -24, -25, -26, -23, -134, 0};
// The line list without -134. No length travels with either list, so the closing 0 must stay last.
const int16_t kFilledSurfaceCarriedParts[] = {-68, -122, -123, -136, -259, -128, -229, -24, -25, -26, -23, 0};

namespace {

constexpr uint32_t kChangeWordMeshRebuild = 0x100000;  // of the chart flags' change word
constexpr uint32_t kAxisChangeMeshRebuild = 0x1;       // of the axis flags' change word
constexpr uint32_t kDirtyMeshRebuild = 0x2;            // of the dirty word

// A change of any of these rebuilds the surface.
constexpr int16_t kSurfaceRecords[] = {68, 122, 123, 136, 128, 229, 127, 232, 24, 25, 26, 23, 134};

// Decides between a full build and carrying over the old objects. The ids tested are positive,
// while the carried lists hold them negated. A change to 127 or 232 also forces a build, though
// neither list carries an object for them.
bool SurfaceRebuilds() {
  if (ChangeSetRebuildsAll()) return true;
  // Without a previous build there is nothing to carry over.
  if (!ObjectListHeaderOf(Regeneration().oldList)) return true;
  for (int16_t id : kSurfaceRecords)
    if (IsRecordChanged(id)) return true;
  return false;
}

// A grid needs at least two points in two series to form one cell; scattered data needs three
// points for one triangle. The worker runs only when the surface must be rebuilt. Memory is tested
// again at the end, so a shortage that arose on the way is reported even if each step returned OK.
PWStatus DrawSurfaceChart(bool xyz, PWStatus (*worker)(), const int16_t* carried) {
  const CurrentChartState& cc = CurrentChart();
  if (xyz ? cc.pointCount < 3 : (cc.pointCount < 2 || cc.seriesCount < 2)) return kStatusTooFewContourData;
  if (MemoryIsLow()) return kStatusOutOfMemory;
  if (PWStatus s = Setup3DChart()) return s;
  if (PWStatus s = SurfaceRebuilds() ? worker() : ReuseCachedObjects(carried)) return s;
  if (PWStatus s = Finish3DChart()) return s;
  return MemoryIsLow() ? kStatusOutOfMemory : kStatusOK;
}

// From the chart's cache unless the data or the change set asks for a new mesh, or the cache has
// none; a new one is cached.
PWStatus SurfaceXYZMesh(ContourControl* control) {
  const bool rebuild = ChartDataChanged(GetCurrentChartId()) != 0 ||
                       (ChangeSetWord(kChangeWordChartFlags) & kChangeWordMeshRebuild) ||
                       (ChangeSetWord(kChangeWordAxisFlags) & kAxisChangeMeshRebuild) ||
                       (ChangeSetWord(kChangeWordChart) & kDirtyMeshRebuild);
  // Any load status other than OK, including a rejected cache, leads to a fresh build. This relies
  // on a failed load leaving the control as it was.
  if (!rebuild && LoadContourMeshCache(control) == kStatusOK) return kStatusOK;
  if (PWStatus s = BuildXYZMesh(control)) return s;
  // The mesh is ready here, but a failure to store it still becomes the result and ends the build.
  return StoreContourMeshCache(control);
}

// Each step runs only while s is still OK, so the first failure falls through to the disposal at
// the end and is returned.
PWStatus BuildSurface(bool xyz, bool filled) {
  ContourControl control, copy;
  // Zeroed first, because the disposal at the end also runs when a step failed before the control
  // was filled in.
  std::memset(&control, 0, sizeof control);
  std::memset(&copy, 0, sizeof copy);
  PWStatus s = LoadContourAxisRecords();
  if (!s) s = filled ? InitFilledSurfaceControl(&control) : InitLineSurfaceControl(&control);
  if (!s) s = xyz ? SurfaceXYZMesh(&control) : BuildGridMesh(&control);
  if (!s) {
    // Taken before the surface assigns its levels: each plane contour assigns them for its plane.
    copy = control;
    const uint32_t options = ContourOptionBits(&control);
    // Floor contours are left out when the walls option is set. If both floor options are set, the
    // bands win and no lines are drawn.
    if (!(options & kSurfaceOptionWalls)) {
      if (options & kSurfaceOptionFloorBands)
        s = DrawPlaneContourBands(&copy, false);
      else if (options & kSurfaceOptionFloorLines)
        s = DrawPlaneContourLines(&copy, false);
    }
    if (!s) s = filled ? DrawFilledSurface(&control) : DrawLineSurface(&control);
    if (!s) s = xyz ? MakeXYZSurfaceWall(&control) : MakeGridSurfaceWalls(&control);
    // Takes the copy and not the control, which by now holds the levels the surface assigned.
    if (!s && (options & kSurfaceOptionTopLines)) s = DrawPlaneContourLines(&copy, true);
  }
  // The copy shares the mesh: it goes with the control.
  DisposeSurfaceControl(&control);
  return s;
}

// Writes that fall outside the request's buffer are dropped.
struct Buffer {
  // A view of the caller's memory, not owned. A field is written only if it fits whole: with n =
  // 6, I16(4) is stored and U32(4) is dropped.
  uint8_t* p;
  int32_t n;
  void Zero() { std::memset(p, 0, size_t(n)); }
  void U8(int32_t at, uint8_t v) { if (at + 1 <= n) p[at] = v; }
  void I16(int32_t at, int16_t v) { if (at + 2 <= n) PutU16LE(p + at, uint16_t(v)); }
  void U32(int32_t at, uint32_t v) { if (at + 4 <= n) PutU32LE(p + at, v); }
  void F64(int32_t at, double v) { if (at + 8 <= n) PutF64LE(p + at, v); }
  // The default fill is made in a full 32-byte local block, so a shorter request is never overrun.
  // The request's own bytes go in first, which keeps whatever the fill doesn't set.
  void Fill() {
    uint8_t block[32] = {};
    std::memcpy(block, p, size_t(std::min<int32_t>(n, 32)));
    SetDefaultSeriesFill(block, 0);
    std::memcpy(p, block, size_t(std::min<int32_t>(n, 32)));
  }
  // Comes after Fill in the callers, since Fill copies back the first 32 bytes, byte 3 among them.
  void Flagged() {
    if (CurrentChartFlagsWord() & kChartFlagAlternateColours) U8(3, 0x70);
  }
};

Buffer Of(ChartRecordRequest* request) { return Buffer{static_cast<uint8_t*>(request->buffer), request->length}; }
// Records can be asked for by negated id too, so -50 and 50 reach the same case.
int16_t AbsId(const ChartRecordRequest* request) { return request->id < 0 ? int16_t(-request->id) : request->id; }

// Does not zero the buffer: bytes 2, 3 and those from 8 on stay as the caller left them.
PWStatus ChartRecord1(ChartRecordRequest* request, int16_t type, uint32_t flags) {
  Buffer b = Of(request);
  b.I16(0, type);
  b.U32(4, flags);
  return kStatusOK;
}

// Bytes 1 and 2 are set after the fill so that they override it. The buffer isn't zeroed first.
void FaceDefaults(Buffer& b) {
  b.Fill();
  b.U8(2, 0);
  b.U8(1, 1);
}

// Expects a zeroed buffer; fields not written here are meant to be 0.
void AxisDefaults(Buffer& b, uint32_t flags, double maximum, double step) {
  b.Fill();
  b.Flagged();
  b.U32(32, flags);
  b.F64(40, maximum);
  b.F64(56, 0.0);
  b.F64(72, step);
  b.I16(82, 2);
  b.I16(112, 1);
  b.I16(146, 1);
}

void OptionDefaults(Buffer& b, uint32_t options) {
  b.U32(0, options);
  b.I16(4, 0);
  b.F64(8, 0.0);
  b.F64(24, 4.0);
  b.F64(40, 0.0);
  b.I16(50, 0);
  b.F64(56, 0.125);
}

void EdgeFormatDefaults(Buffer& b) {
  b.Fill();
  b.U8(2, 1);
  b.U8(3, 1);
}

}  // namespace

PWStatus BuildGridSurface() { return BuildSurface(false, false); }
PWStatus BuildGridFilledSurface() { return BuildSurface(false, true); }
PWStatus BuildXYZSurface() { return BuildSurface(true, false); }
PWStatus BuildXYZFilledSurface() { return BuildSurface(true, true); }

// The xyz flag, the worker and the carried list must agree: the flag picks the minimum data, the
// worker builds from that data, and the list names the parts kept when the worker is skipped.
PWStatus Draw3DSurface() { return DrawSurfaceChart(false, BuildGridSurface, kLineSurfaceCarriedParts); }
PWStatus Draw3DFilledSurface() { return DrawSurfaceChart(false, BuildGridFilledSurface, kFilledSurfaceCarriedParts); }
PWStatus Draw3DXYZSurface() { return DrawSurfaceChart(true, BuildXYZSurface, kLineSurfaceCarriedParts); }
PWStatus Draw3DXYZFilledSurface() { return DrawSurfaceChart(true, BuildXYZFilledSurface, kFilledSurfaceCarriedParts); }

// Zeroes the whole buffer first, so a case writes just its non-zero fields plus a few explicit
// zeros. Ids without a case go on to the shared 3D defaults with the buffer already cleared.
PWStatus SurfaceDefaults(ChartRecordRequest* request) {
  Buffer b = Of(request);
  b.Zero();
  const int16_t sub = request->sub;
  const CurrentChartState& cc = CurrentChart();
  switch (AbsId(request)) {
    case 2:
      // The axis set-up rewrites the maxima.
      if (sub == 5) AxisDefaults(b, 0x41C14, 10.0, 2.0);
      else if (sub == 3) AxisDefaults(b, 0x860000, double(cc.seriesCount), 1.0);
      else AxisDefaults(b, 0x8E0008, double(cc.pointCount), 1.0);
      return kStatusOK;
    case 23: case 24: case 25: case 26: case 27: case 61:
      EdgeFormatDefaults(b);
      return kStatusOK;
    case 48:
      b.Fill();
      b.Flagged();
      b.U32(32, sub == 5 ? 15 : 0);
      return kStatusOK;
    case 50:
      b.Fill();
      b.Flagged();
      b.U32(40, 2000);
      b.U32(36, sub == 5 ? 26 : 16);
      return kStatusOK;
    case 51:
      b.Fill();
      b.Flagged();
      b.U32(40, 1000);
      b.U32(36, 16);
      return kStatusOK;
    case 63:
      b.Fill();
      return kStatusOK;
    case 68: {
      // Initialised at full size in a local, then cut to the request's length.
      uint8_t fill[kLevelFillSize];
      InitLevelFill(fill);
      std::memcpy(b.p, fill, size_t(std::min<int32_t>(b.n, kLevelFillSize)));
      return kStatusOK;
    }
    case 106:
      b.Fill();
      b.U8(2, 1);
      return kStatusOK;
    case 122:
      b.Fill();
      b.I16(6, 256);
      return kStatusOK;
    case 123: case 128:
      b.Fill();
      b.I16(6, 64);
      return kStatusOK;
    case 127:
      OptionDefaults(b, kContourOptionLabels);
      return kStatusOK;
    case 229:
      b.Fill();
      b.I16(6, 256);
      b.U8(3, 4);
      return kStatusOK;
    case 232:
      b.U32(0, 0);
      b.I16(4, 1);
      b.I16(6, 0);
      b.I16(8, 0);
      b.I16(10, 1);
      b.F64(16, 0.0);
      b.I16(26, 0);
      b.I16(28, 1);
      return kStatusOK;
    default:
      return Default3DChartRecord(request);
  }
}

// Only the cases handled here clear the buffer; the default path leaves that to SurfaceDefaults.
// Unlike the grid version, case 2 gives the same values for each sub.
PWStatus XYZSurfaceDefaults(ChartRecordRequest* request) {
  Buffer b = Of(request);
  const int16_t sub = request->sub;
  switch (AbsId(request)) {
    case 2:
      b.Zero();
      AxisDefaults(b, 0x1041C04, 10.0, 2.0);
      return kStatusOK;
    case 50:
      b.Zero();
      b.Fill();
      b.Flagged();
      b.U32(40, 2000);
      // The bits are added to a base of 16: sub 5 gives 26, sub 3 gives 18, sub 1 gives 24 and the
      // others 16.
      b.U32(36, 16u | (sub == 5 ? 0xAu : sub == 3 ? 0x2u : sub == 1 ? 0x8u : 0u));
      return kStatusOK;
    case 127:
      b.Zero();
      OptionDefaults(b, kContourOptionLabels | kContourOptionDepressionTicks);
      return kStatusOK;
    default:
      return SurfaceDefaults(request);
  }
}

// The face record is answered here for the line surface; the filled surface has no such case and
// sends that id on.
PWStatus Defaults3DSurface(ChartRecordRequest* request) {
  switch (AbsId(request)) {
    case 1: return ChartRecord1(request, kChartTypeSurface, 0x2004);
    case kSurfaceFaceRecordId: {
      Buffer b = Of(request);
      FaceDefaults(b);
      return kStatusOK;
    }
    default: return SurfaceDefaults(request);
  }
}

PWStatus Defaults3DFilledSurface(ChartRecordRequest* request) {
  if (AbsId(request) == 1) return ChartRecord1(request, kChartTypeFilledSurface, 0x4);
  return SurfaceDefaults(request);
}

PWStatus Defaults3DXYZSurface(ChartRecordRequest* request) {
  switch (AbsId(request)) {
    case 1: return ChartRecord1(request, kChartTypeXYZSurface, 0x2184);
    case kSurfaceFaceRecordId: {
      Buffer b = Of(request);
      FaceDefaults(b);
      return kStatusOK;
    }
    default: return XYZSurfaceDefaults(request);
  }
}

PWStatus Defaults3DXYZFilledSurface(ChartRecordRequest* request) {
  if (AbsId(request) == 1) return ChartRecord1(request, kChartTypeXYZFilledSurface, 0x184);
  return XYZSurfaceDefaults(request);
}
