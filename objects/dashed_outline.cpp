/*
 * Draws the dashed outlines of objects. An outline method opens a polygon build and adds its shape
 * as port points; FinishAndPaint closes the build and passes the polygon to PaintDashedPolygon,
 * which cuts it into dashes and fills them as quads in the current port. Nothing may return
 * between opening and closing a build. The patterns come from a resource table loaded on first
 * use, and the place reached in the pattern is shared state, so that an outline split over several
 * polygons runs on without a seam.
 */
#include "objects/dashed_outline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/bridges.h"
#include "core/port_links.h"
#include "draw/page_coords.h"
#include "draw/port_paint.h"
#include "core/window_record.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/bezier_shape.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/polygon_build.h"
#include "platform/bytes.h"

namespace {

constexpr int32_t kDashEntries = 16;
// A count byte, then room for six lengths.
constexpr int32_t kDashEntrySize = 7;

uint8_t gTable[2 + kDashEntries * kDashEntrySize];
bool gTableLoaded = false;
DashPhase gPhase;

// Dash numbers count from 1, so number 3 starts at byte 2 + 2 * 7 = 16. Nil when the style has no
// dash number, the number is past the table's own count or the table did not load; a failed load
// is tried again on the next call.
const uint8_t* DashEntry(uint8_t lineStyle) {
  const int32_t n = lineStyle & kLineStyleDashMask;
  if (n == 0) return nullptr;
  if (!gTableLoaded) {
    std::memset(gTable, 0, sizeof(gTable));
    gTableLoaded = LoadResourceBytes("DASHES_TABLE", kDashesTableId, gTable, sizeof(gTable));
  }
  if (!gTableLoaded || n > pwbytes::GetU16LE(gTable)) return nullptr;
  const uint8_t* e = gTable + 2 + (n - 1) * kDashEntrySize;
  // Only even counts pass: dashes and gaps alternate, and CutIntoDashes tells them apart by
  // parity, which must still hold when the pattern wraps.
  return (e[0] == 2 || e[0] == 4 || e[0] == 6) ? e : nullptr;
}

double PortZoom(GrafPtr port) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  // Without a usable zoom the scale is 1, which also keeps a zero denominator out of the division.
  if (!w || w->zoomNumerator <= 0 || w->zoomDenominator <= 0) return 1.0;
  return double(w->zoomNumerator) / double(w->zoomDenominator);
}

const ObjectAttributes* AttributesOf(const ObjectRecord* r) {
  return reinterpret_cast<const ObjectAttributes*>(r->attributes);
}

int16_t LineWidthPixels(GrafPtr port, const ObjectRecord* r) {
  // At least one pixel, so that a thin line still shows when zoomed out.
  return int16_t(std::max<int32_t>(1, LToPix(port, AttributesOf(r)->lineWidth)));
}

// Takes the built polygon and disposes of it after painting. PaintDashedPolygon paints into the
// current port, so the port is switched for the call and the previous one put back.
void FinishAndPaint(GrafPtr port, const ObjectRecord* r, bool continuation = false) {
  Handle polygon = EndPolygonBuild();
  if (!polygon) return;
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  pwml_MacSetPort(port);
  PaintDashedPolygon(PortZoom(port), polygon, AttributesOf(r)->lineStyle, LineWidthPixels(port, r), continuation);
  pwml_MacSetPort(saved);
  DisposePolygonHandle(polygon);
}

void AddLPoint(GrafPtr port, int32_t v, int32_t h) {
  Point p{};
  LPtToPt(port, LPoint{v, h}, &p, Point{0, 0});
  AddPolygonBuildPoint(p);
}

// Points of the arc of an ellipse inscribed in (top, left, bottom, right) from a to b degrees,
// clockwise from twelve o'clock.
void AddArcPoints(GrafPtr port, double top, double left, double bottom, double right, double a, double b) {
  const double cy = (top + bottom) / 2, cx = (left + right) / 2;
  const double ry = (bottom - top) / 2, rx = (right - left) / 2;
  const int steps = 16;
  for (int i = 0; i <= steps; ++i) {
    // Twelve o'clock is angle 0, hence cosine for v and sine for h: in the box 0, 0, 100, 200 an
    // angle of 90 gives v 50, h 200. Both ends are added, so adjoining arcs repeat a point, which
    // has no length and does not disturb the dashes.
    const double t = (a + (b - a) * i / steps) * M_PI / 180.0;
    AddLPoint(port, int32_t(std::lround(cy - ry * std::cos(t))), int32_t(std::lround(cx + rx * std::sin(t))));
  }
}

// The kind's points (LPoints, 8 bytes each), copied out of the data handle.
std::vector<LPoint> DataPoints(const ObjectRecord* r) {
  std::vector<LPoint> pts;
  Handle h = pwbytes::FromSlot<char*>(r->data);
  if (!h || !*h) return pts;
  // The division drops an incomplete point at the end.
  const Size n = pwml_GetHandleSize(h) / 8;
  pts.reserve(size_t(n));
  for (Size i = 0; i < n; ++i)
    pts.push_back(LPoint{pwbytes::GetI32LE(*h + 8 * i), pwbytes::GetI32LE(*h + 8 * i + 4)});
  return pts;
}

// One cubic segment through the shared flattening, its four page points mapped to the port first.
void AddBezierSegment(GrafPtr port, const LPoint* p, LPoint origin) {
  Point q[4];
  for (int i = 0; i < 4; ++i) LPtToPt(port, LPoint{p[i].v + origin.v, p[i].h + origin.h}, &q[i], Point{0, 0});
  AddBezierSegmentToPolygon(q);
}

void PaintRun(GrafPtr port, const DashRun& run, double width, bool roundEnds) {
  const double half = width / 2;
  for (size_t i = 0; i + 1 < run.size(); ++i) {
    const DashPoint a = run[i], b = run[i + 1];
    const double dx = b.h - a.h, dy = b.v - a.v, len = std::hypot(dx, dy);
    // A repeated point has no direction, and the normal below would divide by zero.
    if (len <= 0) continue;
    // The segment's normal, half the line width long. A level line at v 10 with width 4 gets
    // corners at v 12 and v 8.
    const double nx = -dy / len * half, ny = dx / len * half;
    const Point quad[4] = {
        Point{int16_t(std::lround(a.v + ny)), int16_t(std::lround(a.h + nx))},
        Point{int16_t(std::lround(b.v + ny)), int16_t(std::lround(b.h + nx))},
        Point{int16_t(std::lround(b.v - ny)), int16_t(std::lround(b.h - nx))},
        Point{int16_t(std::lround(a.v - ny)), int16_t(std::lround(a.h - nx))},
    };
    PaintPortPolygon(port, quad, 4);
  }
  if (roundEnds && !run.empty()) {
    // Discs as wide as the line cap the two ends of the dash; corners inside it get none.
    for (const DashPoint& p : {run.front(), run.back()}) {
      const Rect r{int16_t(std::lround(p.v - half)), int16_t(std::lround(p.h - half)),
                   int16_t(std::lround(p.v + half)), int16_t(std::lround(p.h + half))};
      PaintPortOval(port, &r);
    }
  }
}

}  // namespace

void GetDashPattern(uint8_t lineStyle, uint8_t out[7]) {
  if (!out) return;
  const uint8_t* e = DashEntry(lineStyle);
  // Seven zeros, and so a count of 0, tell the caller that there is no pattern.
  if (e) std::memcpy(out, e, kDashEntrySize); else std::memset(out, 0, kDashEntrySize);
}

int32_t GetDashPatternLength(uint8_t lineStyle) {
  const uint8_t* e = DashEntry(lineStyle);
  if (!e) return 0;
  int32_t sum = 0;
  for (int i = 1; i <= e[0]; ++i) sum += e[i];
  // Lengths 3 and 1 give 4 * 256 = 1024. Zoom and the double and half bits play no part here,
  // unlike in DashLengths.
  return sum * 256;
}

int32_t DashScale(double zoom, uint8_t lineStyle) {
  // Eighths of a pixel for one table unit, matched by the division by 8 in CutIntoDashes. Zoom 1.5
  // gives 12, or 24 when doubled. The floor of 1 stops a tiny zoom from turning real lengths into
  // zero.
  double scale = 8.0 * zoom;
  if (lineStyle & kLineStyleDouble) scale *= 2;
  if (lineStyle & kLineStyleHalf) scale /= 2;
  return std::max<int32_t>(1, int32_t(std::lround(scale)));
}

std::vector<int32_t> DashLengths(double zoom, uint8_t lineStyle) {
  std::vector<int32_t> lengths;
  const uint8_t* e = DashEntry(lineStyle);
  if (!e) return lengths;
  const int32_t scale = DashScale(zoom, lineStyle);
  for (int i = 1; i <= e[0]; ++i) lengths.push_back(int32_t(e[i]) * scale);
  return lengths;
}

// Spends the length of each segment on the current pattern entry; even entries draw, odd ones are
// gaps. Corners met while drawing join the run, so a dash bends round them. Lengths 32 and 16 are
// 4 and 2 pixels: a 10-pixel line gives dashes 0 to 4 and 6 to 10, and the phase is left at the
// start of a gap.
std::vector<DashRun> CutIntoDashes(const DashPoint* points, int32_t count, const std::vector<int32_t>& lengths,
                                   DashPhase* phase) {
  std::vector<DashRun> runs;
  if (!points || count < 2 || lengths.empty()) return runs;
  int64_t total = 0;
  for (int32_t l : lengths) total += l;
  // With all lengths zero the loop below would step from entry to entry without end.
  if (total <= 0) return runs;
  DashPhase local;
  DashPhase& ph = phase ? *phase : local;
  const int32_t n = int32_t(lengths.size());
  // A phase left by a longer pattern can point past this one, so it starts afresh.
  if (ph.entry < 0 || ph.entry >= n) ph = DashPhase{};
  // A negative remainder stands for an entry not yet begun, which gets its full length.
  if (ph.remaining < 0) ph.remaining = lengths[size_t(ph.entry)] / 8.0;
  DashRun current;
  auto drawing = [&] { return (ph.entry % 2) == 0; };
  if (drawing()) current.push_back(points[0]);
  for (int32_t i = 0; i + 1 < count; ++i) {
    DashPoint a = points[i];
    const DashPoint b = points[i + 1];
    double left = std::hypot(b.h - a.h, b.v - a.v);
    while (left > 0) {
      if (ph.remaining <= 0) {  // a zero length: move on to the next entry
        ph.entry = (ph.entry + 1) % n;
        ph.remaining = lengths[size_t(ph.entry)] / 8.0;
        if (drawing()) current = DashRun{a};
        continue;
      }
      // Goes as far as the segment's end or the entry's, whichever is nearer.
      const double step = std::min(left, ph.remaining);
      const double t = step / left;
      const DashPoint p{a.h + (b.h - a.h) * t, a.v + (b.v - a.v) * t};
      if (drawing()) current.push_back(p);
      a = p;
      left -= step;
      ph.remaining -= step;
      // The tolerance takes up rounding from repeated subtraction, which would otherwise leave a
      // sliver of the entry to draw.
      if (ph.remaining <= 1e-9) {
        if (drawing() && current.size() > 1) runs.push_back(current);
        current.clear();
        ph.entry = (ph.entry + 1) % n;
        ph.remaining = lengths[size_t(ph.entry)] / 8.0;
        if (drawing()) current.push_back(a);
      }
    }
  }
  // The line ended inside a dash: the part so far is kept, and the phase holds the rest for a
  // continuation.
  if (drawing() && current.size() > 1) runs.push_back(current);
  return runs;
}

void PaintDashedPolygon(double zoom, Handle polygon, uint8_t lineStyle, int16_t lineWidth, bool continuation) {
  const int16_t count = PolygonPointCount(polygon);
  const std::vector<int32_t> lengths = DashLengths(zoom, lineStyle);
  if (count < 2 || lengths.empty()) return;
  std::vector<DashPoint> pts;
  pts.reserve(size_t(count));
  const Point* p = PolygonPoints(polygon);
  for (int16_t i = 0; i < count; ++i) pts.push_back(DashPoint{double(p[i].h), double(p[i].v)});
  // There is one phase for all ports, so a continuation must directly follow its own earlier
  // chunk, with no other outline painted between them.
  if (!continuation) gPhase = DashPhase{};
  const std::vector<DashRun> runs = CutIntoDashes(pts.data(), count, lengths, &gPhase);
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  for (const DashRun& run : runs)
    PaintRun(port, run, std::max<int16_t>(1, lineWidth), (lineStyle & kLineStyleRoundEnds) != 0);
}

void DashedLineOutline(GrafPtr port, const ObjectRecord* record, LPoint a, LPoint b) {
  if (!record) return;
  BeginPolygonBuild();
  AddLPoint(port, a.v, a.h);
  AddLPoint(port, b.v, b.h);
  FinishAndPaint(port, record);
}

void DashedSegmentOutline(GrafPtr port, const ObjectRecord* record, Point a, Point b) {
  if (!record) return;
  BeginPolygonBuild();
  AddPolygonBuildPoint(a);
  AddPolygonBuildPoint(b);
  FinishAndPaint(port, record);
}

void DashedRectOutline(GrafPtr port, const ObjectRecord* record) {
  if (!record) return;
  Rect r{};
  LRectToRect(port, &record->geometry, &r, Point{0, 0});
  BeginPolygonBuild();
  // A rectangle with no height or width is drawn as one line; going round it would come back over
  // the same pixels and fill the gaps.
  if (r.top == r.bottom || r.left == r.right) {
    AddPolygonBuildPoint(Point{r.top, r.left});
    AddPolygonBuildPoint(Point{r.bottom, r.right});
  } else {
    AddPolygonBuildPoint(Point{r.top, r.left});
    AddPolygonBuildPoint(Point{r.top, r.right});
    AddPolygonBuildPoint(Point{r.bottom, r.right});
    AddPolygonBuildPoint(Point{r.bottom, r.left});
    // The cutter walks only the points it is given, so the first corner is repeated to close the
    // outline.
    AddPolygonBuildPoint(Point{r.top, r.left});
  }
  FinishAndPaint(port, record);
}

void DashedRoundRectOutline(GrafPtr port, const ObjectRecord* record) {
  if (!record) return;
  LRect g = record->geometry;
  // Reversed edges would make the shorter side, and with it the corner radius, negative.
  if (g.top > g.bottom) std::swap(g.top, g.bottom);
  if (g.left > g.right) std::swap(g.left, g.right);
  const int32_t shorter = std::min(g.bottom - g.top, g.right - g.left);
  // The radius is held to half the shorter side so that neighbouring arcs do not overlap: 500 in a
  // box of 600 by 2000 becomes 300.
  const double c = std::min<int32_t>(std::max<int32_t>(AttributesOf(record)->cornerSize, 0), shorter / 2);
  BeginPolygonBuild();
  // Clockwise from the top edge: each side, then the quarter arc at the next corner.
  AddLPoint(port, g.top, int32_t(g.left + c));
  AddLPoint(port, g.top, int32_t(g.right - c));
  AddArcPoints(port, g.top, g.right - 2 * c, g.top + 2 * c, g.right, 0, 90);
  AddLPoint(port, int32_t(g.bottom - c), g.right);
  AddArcPoints(port, g.bottom - 2 * c, g.right - 2 * c, g.bottom, g.right, 90, 180);
  AddLPoint(port, g.bottom, int32_t(g.left + c));
  AddArcPoints(port, g.bottom - 2 * c, g.left, g.bottom, g.left + 2 * c, 180, 270);
  AddLPoint(port, int32_t(g.top + c), g.left);
  AddArcPoints(port, g.top, g.left, g.top + 2 * c, g.left + 2 * c, 270, 360);
  FinishAndPaint(port, record);
}

void DashedOvalOutline(GrafPtr port, const ObjectRecord* record) {
  if (!record) return;
  const LRect& g = record->geometry;
  BeginPolygonBuild();
  // Four quarters of 16 chords make a 64-sided outline, clockwise from the top.
  for (int q = 0; q < 4; ++q) AddArcPoints(port, g.top, g.left, g.bottom, g.right, 90.0 * q, 90.0 * (q + 1));
  FinishAndPaint(port, record);
}

void DashedPolygonOutline(GrafPtr port, const ObjectRecord* record) {
  if (!record) return;
  const std::vector<LPoint> pts = DataPoints(record);
  if (pts.empty()) return;
  BeginPolygonBuild();
  // Stored points are relative to the record's origin.
  for (const LPoint& p : pts) AddLPoint(port, p.v + record->origin.v, p.h + record->origin.h);
  const LPoint& first = pts.front();
  const LPoint& last = pts.back();
  // Closed only when flagged, and not again when the last point already repeats the first.
  if ((record->flags & kObjPolygonClosed) && (first.v != last.v || first.h != last.h))
    AddLPoint(port, first.v + record->origin.v, first.h + record->origin.h);
  FinishAndPaint(port, record);
}

void DashedCurveOutline(GrafPtr port, const ObjectRecord* record) {
  if (!record) return;
  const std::vector<LPoint> pts = DataPoints(record);
  // Anchors stand at 1, 4, 7 ...; a segment runs from one anchor over two controls to the next.
  const size_t segments = pts.size() >= 5 ? (pts.size() - 2) / 3 : 0;
  // Point 0 is not drawn, so two anchors and two controls need five points; 8 points give (8 - 2)
  // / 3 = 2 segments.
  if (segments == 0) return;
  const LPoint o = record->origin;
  // Chunks limit the size of each polygon. The next one starts on the anchor where the last one
  // ended, so the line has no break.
  for (size_t start = 0; start < segments; start += kCurveChunkSegments) {
    const size_t end = std::min(segments, start + size_t(kCurveChunkSegments));
    BeginPolygonBuild();
    for (size_t s = start; s < end; ++s) AddBezierSegment(port, &pts[1 + 3 * s], o);
    // Later chunks go on with the pattern where the previous one stopped.
    FinishAndPaint(port, record, start > 0);
  }
}

void DashedArcOutline(GrafPtr port, const ObjectRecord* record) {
  if (!record) return;
  Handle h = MakeArcOutlineHandle(record);
  if (!h) return;
  const Size n = pwml_GetHandleSize(h) / 8;
  std::vector<LPoint> pts;
  // Starting at 1 drops the leading point, so anchors now stand at 0, 3, 6: a handle of 8 points
  // leaves 7 and gives 2 pieces.
  for (Size i = 1; i < n; ++i) pts.push_back(LPoint{pwbytes::GetI32LE(*h + 8 * i), pwbytes::GetI32LE(*h + 8 * i + 4)});
  pwml_DisposeHandle(h);
  const size_t pieces = pts.size() >= 4 ? (pts.size() - 1) / 3 : 0;
  if (pieces == 0) return;
  BeginPolygonBuild();
  // No origin is added, unlike for curves: the arc's outline is used as page coordinates.
  for (size_t p = 0; p < pieces; ++p) AddBezierSegment(port, &pts[3 * p], LPoint{0, 0});
  FinishAndPaint(port, record);
}

void ResetDashesTable() {
  // The next pattern lookup loads the resource again.
  gTableLoaded = false;
  gPhase = DashPhase{};
}
