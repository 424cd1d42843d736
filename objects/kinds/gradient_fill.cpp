/*
 * Paints a gradient as a run of solid-colour bands. PaintGradientFill narrows the port's clip to
 * the shape unless postScript is set, reads two colours from the document's table and has
 * PlanGradient settle kind, band count, frame and colour increments before anything is drawn. Its
 * loop then turns each pass into a step and a colour and has PaintBand draw with the pattern and
 * colour just set. Wedges must be painted in order, because each starts at the angle the previous
 * one left behind.
 */
#include "objects/kinds/gradient_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "objects/gdiplus_objects.h"
#include "draw/pen_colour.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"

namespace {

int16_t gDepthOverride = 0;

constexpr Pattern kSolid = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

// A nibble of 7 is the middle: 0 gives 0, 7 gives 50, 14 gives 100, and 15 is held to 100.
int16_t Percent(int nibble) { return int16_t(std::min(nibble, 14) * 50 / 7); }

uint16_t Channel(const RGBColor& c, int i) { return i == 0 ? c.red : i == 1 ? c.green : c.blue; }

void SetChannel(RGBColor* c, int i, int32_t v) {
  const uint16_t x = uint16_t(std::clamp<int32_t>(v, 0, 65535));
  if (i == 0) c->red = x;
  else if (i == 1) c->green = x;
  else c->blue = x;
}

bool Linear(uint8_t kind) { return kind == 1 || kind == 12; }

// Only the part of the circle facing into the shape is swept. From the top left corner the shape
// lies between 3 and 6 o'clock, hence 90 degrees from 90. Corners have to be tested before edges,
// since a corner also matches the edge tests.
void AngularSweep(GradientPlan* p) {
  const int16_t x = p->centreX, y = p->centreY;
  if (x == 0 && y == 0) p->startAngle = 90, p->sweep = 90;
  else if (x == 100 && y == 0) p->startAngle = 180, p->sweep = 90;
  else if (x == 0 && y == 100) p->startAngle = 0, p->sweep = 90;
  else if (x == 100 && y == 100) p->startAngle = 270, p->sweep = 90;
  else if (x == 0) p->startAngle = 0, p->sweep = 180;
  else if (x == 100) p->startAngle = 180, p->sweep = 180;
  else if (y == 0) p->startAngle = 90, p->sweep = 180;
  else if (y == 100) p->startAngle = 270, p->sweep = 180;
  else p->startAngle = 0, p->sweep = 360;
}

// Whether the linear kinds' lines run from the end colour (Part's "swapped").
bool LinearSwapped(const GradientPlan& p) {
  // Lines start from the left, the top or a left corner. When the centre is on that side the
  // colours trade places: with x 0 and y 50 the first line, at the left edge, has to carry the end
  // colour.
  if (p.centreY == 50) return p.centreX == 0;
  if (p.centreX == 50) return p.centreY == 0;
  if (p.centreX == p.centreY) return p.centreX == 0;
  return p.centreY == 100;
}

// Each edge moves k/n of its own way to the centre point, so band 0 is the whole frame. With top
// 0, centre 50 and n 10, band 2 has its top at 10.
Rect BandRect(const GradientPlan& p, int32_t k, int32_t n) {
  if (n <= 0) return p.frame;
  const Rect& f = p.frame;
  const Point c = p.centrePoint;
  return Rect{int16_t(f.top + (c.v - f.top) * k / n), int16_t(f.left + (c.h - f.left) * k / n),
              int16_t(f.bottom - (f.bottom - c.v) * k / n), int16_t(f.right - (f.right - c.h) * k / n)};
}

// Lays out a QuickDraw polygon by hand: a size word, the bounding box, then each point with v
// before h. Five points take 10 + 20 = 30 bytes. The caller disposes of the handle, which is null
// when memory fails.
PolyHandle NewPolygon(const Point* points, int count) {
  Handle h = pwml_NewHandleClear(Size(10 + 4 * count));
  if (!h) return nullptr;
  int16_t top = 32767, left = 32767, bottom = -32767, right = -32767;
  for (int i = 0; i < count; ++i) {
    const int16_t v = points[i].v, ph = points[i].h;
    pwbytes::PutU16LE(*h + 10 + 4 * i, uint16_t(v));
    pwbytes::PutU16LE(*h + 12 + 4 * i, uint16_t(ph));
    top = std::min(top, v), bottom = std::max(bottom, v);
    left = std::min(left, ph), right = std::max(right, ph);
  }
  pwbytes::PutU16LE(*h, uint16_t(int16_t(10 + 4 * count)));
  pwbytes::PutU16LE(*h + 2, uint16_t(top));
  pwbytes::PutU16LE(*h + 4, uint16_t(left));
  pwbytes::PutU16LE(*h + 6, uint16_t(bottom));
  pwbytes::PutU16LE(*h + 8, uint16_t(right));
  return reinterpret_cast<PolyHandle>(h);
}

void PaintPolygon(const Point* points, int count) {
  if (PolyHandle poly = NewPolygon(points, count)) {
    pwml_PaintPoly(poly);
    pwml_DisposeHandle(reinterpret_cast<Handle>(poly));
  }
}

void PaintBand(const GradientPlan& p, int32_t k, int32_t n, int16_t zoomFactor, int16_t* angle) {
  const Rect& s = p.frame;
  const double w = s.right - s.left, h = s.bottom - s.top;
  switch (p.kind) {
    case 1:
    case 12: {
      // A slanted line must travel twice the width and height to reach the far corner: after n
      // steps it would run from (left, top + 2h) to (left + 2w, top), through the bottom right.
      const bool diagonal = p.centreY != 50 && p.centreX != 50;
      const double sx = (diagonal ? 2 * w : w) / n, sy = (diagonal ? 2 * h : h) / n;
      // The pen is wider than one step, so neighbouring lines overlap. A 100 by 50 frame with 10
      // upright lines has steps of 10 and 5 and, at zoom factor 1, a pen of 12.
      const int16_t side = int16_t(std::max(sx, sy) + 1 + zoomFactor);
      pwml_PenSize(side, side);
      auto line = [](double h1, double v1, double h2, double v2) {
        pwml_MoveTo(int16_t(std::lround(h1)), int16_t(std::lround(v1)));
        pwml_MacLineTo(int16_t(std::lround(h2)), int16_t(std::lround(v2)));
      };
      if (p.centreY == 50) line(s.left + k * sx, s.top, s.left + k * sx, s.bottom);
      else if (p.centreX == 50) line(s.left, s.top + k * sy, s.right, s.top + k * sy);
      else if (p.centreX == p.centreY) line(s.left, s.top + k * sy, s.left + k * sx, s.top);
      else line(s.left, s.bottom - (k + 1) * sy, s.left + (k + 1) * sx, s.bottom);
      break;
    }
    case 2: {
      const double step = double(p.sweep) / p.bandCount;
      // End angles are counted from the start of the sweep, so rounding doesn't add up and the
      // last wedge ends at startAngle + sweep. With 90 degrees in 180 bands, the first two wedges
      // both end 1 degree in, and the second is skipped.
      const int16_t next = int16_t(p.startAngle + std::lround((k + 1) * step));
      int16_t from = *angle;
      if (next <= from) break;
      const bool wide = (s.right - s.left) > 1000 || (s.bottom - s.top) > 1000;
      if (wide && std::abs(from - 90) <= 2) from = 87;
      if (wide && std::abs(from - 270) <= 2) from = 267;
      pwml_PaintArc(&p.frame, from, int16_t(next - from));
      *angle = next;
      break;
    }
    case 3: {
      const Rect r = BandRect(p, k, n);
      pwml_PaintRect(&r);
      break;
    }
    case 4: {
      const Rect r = BandRect(p, k, n);
      pwml_PaintOval(&r);
      break;
    }
    case 5: {
      const Rect r = BandRect(p, k, n);
      const int16_t mv = int16_t((r.top + r.bottom) / 2), mh = int16_t((r.left + r.right) / 2);
      const Point pts[5] = {{r.top, mh}, {mv, r.right}, {r.bottom, mh}, {mv, r.left}, {r.top, mh}};
      PaintPolygon(pts, 5);
      break;
    }
    case 6: {
      const Rect r = BandRect(p, k, n);
      const int16_t mv = int16_t((r.top + r.bottom) / 2), mh = int16_t((r.left + r.right) / 2);
      const int16_t qv = int16_t((r.bottom - r.top) / 8), qh = int16_t((r.right - r.left) / 8);
      const Point pts[9] = {{r.top, mh},   {int16_t(mv - qv), int16_t(mh + qh)}, {mv, r.right},
                            {int16_t(mv + qv), int16_t(mh + qh)}, {r.bottom, mh},
                            {int16_t(mv + qv), int16_t(mh - qh)}, {mv, r.left},
                            {int16_t(mv - qv), int16_t(mh - qh)}, {r.top, mh}};
      PaintPolygon(pts, 9);
      break;
    }
    default:
      break;
  }
}

}  // namespace

GradientPlan PlanGradient(const uint8_t attributes[32], const Rect& shape, const RGBColor& start, const RGBColor& end,
                          const GradientConditions& cond) {
  ObjectAttributes a;
  std::memcpy(&a, attributes, sizeof a);
  GradientPlan p;
  uint8_t kind = a.fillMode & 0x7F;
  p.centre = a.fillParam1;
  int32_t steps = a.fillParam2;
  if (!(a.fillMode & 0x80)) {
    // The older six styles.
    if (kind == 1 || kind == 4) kind = 1, p.centre = 0x7E, steps = 64;
    else if (kind == 2 || kind == 5) kind = 1, p.centre = 0xE7, steps = 64;
    else if (kind == 3 || kind == 6) kind = 4, p.centre = 0x77, steps = 64;
  }
  p.kind = kind;
  p.centreX = Percent(p.centre & 0x0F);
  p.centreY = Percent(p.centre >> 4);
  p.start = start;
  p.end = end;
  const int32_t w = shape.right - shape.left, h = shape.bottom - shape.top;
  // Steps are held to the longer side in pixels plus one, then to the largest channel difference
  // in 256ths plus one, but never fall below 4. For a 40 by 20 shape 64 steps become 41, and a
  // difference of 0x2000 (32 levels) makes them 33.
  steps = std::min<int32_t>(steps, std::max(w + 1, h + 1));
  int32_t levels = 0;
  for (int i = 0; i < 3; ++i) levels = std::max(levels, std::abs(int32_t(Channel(end, i)) - Channel(start, i)) >> 8);
  steps = std::min(steps, levels + 1);
  steps = std::max<int32_t>(steps, 4);
  p.stepCount = int16_t(steps);
  const int16_t depth = cond.screenDepth;
  p.trueColour = cond.thumbnail || depth > 16 || cond.offscreen == 1;
  if (p.trueColour) {
    p.bandCount = p.colourCount = p.stepCount;
  } else {
    p.blendPattern = depth == 1 || depth == 2 || depth == 4 || !cond.ditherPreference;
    p.colourCount = int16_t(p.stepCount / 4 + 1);
    p.bandCount = int16_t((p.stepCount / 4) * 4 + 1);
  }
  p.centrePoint = Point{int16_t(shape.top + h * p.centreY / 100), int16_t(shape.left + w * p.centreX / 100)};
  const Point c = p.centrePoint;
  switch (kind) {
    case 2:
      p.frame = Rect{int16_t(c.v - 3 * h), int16_t(c.h - 3 * w), int16_t(c.v + 3 * h), int16_t(c.h + 3 * w)};
      break;
    case 4: {
      // The factor is the square root of 2 less 1. An oval that much larger runs through the
      // shape's corners, short of rounding, so the first band can cover them. A width of 100 gets
      // 20 pixels on each side.
      const int16_t gv = int16_t(0.41421356237309503 * h / 2), gh = int16_t(0.41421356237309503 * w / 2);
      p.frame = Rect{int16_t(shape.top - gv), int16_t(shape.left - gh), int16_t(shape.bottom + gv),
                     int16_t(shape.right + gh)};
      break;
    }
    case 5: {
      const int16_t mv = int16_t(shape.top + h / 2), mh = int16_t(shape.left + w / 2);
      p.frame = Rect{int16_t(mv - h), int16_t(mh - w), int16_t(mv + h), int16_t(mh + w)};
      break;
    }
    case 6:
      p.frame = Rect{int16_t(shape.top - h), int16_t(shape.left - w), int16_t(shape.bottom + h),
                     int16_t(shape.right + w)};
      break;
    default:
      p.frame = shape;
      break;
  }
  if (Linear(kind) && LinearSwapped(p)) {
    p.swapped = true;
    std::swap(p.start, p.end);
  }
  const int32_t divisor = std::max(p.colourCount - 1, 1);
  for (int i = 0; i < 3; ++i) p.increment[i] = (int32_t(Channel(p.end, i)) - Channel(p.start, i)) / divisor;
  // The division drops a remainder, so the last step can miss p.end. After a swap the first colour
  // is moved to make up for it: from 0 to 1000 in 63 increments of 15, start becomes 1000 - 945 =
  // 55.
  if (p.swapped)
    for (int i = 0; i < 3; ++i) SetChannel(&p.start, i, Channel(p.end, i) - divisor * p.increment[i]);
  if (kind == 2) AngularSweep(&p);
  const bool paints = (kind >= 1 && kind <= 6) || kind == 12;
  p.passes = !paints ? 0 : kind == 12 ? int16_t(2 * p.bandCount - 1) : p.bandCount;
  return p;
}

RGBColor GradientStepColour(const GradientPlan& p, int16_t step) {
  RGBColor c{};
  for (int i = 0; i < 3; ++i) SetChannel(&c, i, Channel(p.start, i) + int32_t(step) * p.increment[i]);
  return c;
}

// With 5 bands, kind 12 makes 9 passes: steps 0 to 4, then 8 - 5 = 3 down to 0, so the middle step
// is painted once.
int16_t GradientPassStep(const GradientPlan& p, int16_t pass) {
  if (p.kind == 12 && pass >= p.bandCount) return int16_t(2 * (p.bandCount - 1) - pass);
  return pass;
}

void SetGradientScreenDepth(int16_t depth) { gDepthOverride = depth; }

// With postScript set, region and clip are left alone. Otherwise the clip is narrowed for the
// bands and put back at the end, and each early return comes before the port's clip has changed.
// The region is not disposed of here.
int16_t PaintGradientFill(GrafPtr port, RgnHandle region, const Rect* rect, const uint8_t attributes[32],
                          int16_t postScript, int32_t zoom, const ObjectRecord*) {
  if (!rect || !attributes) return 0;
  RgnHandle saved = nullptr;
  Rect visible{-32767, -32767, 32767, 32767};
  if (!postScript) {
    saved = pwml_NewRgn();
    RgnHandle clip = pwml_NewRgn();
    if (!saved || !clip) {
      if (saved) pwml_DisposeRgn(saved);
      if (clip) pwml_DisposeRgn(clip);
      return 0;
    }
    pwml_GetClip(saved);
    if (region) pwml_SectRgn(saved, region, clip);
    else pwml_MacCopyRgn(saved, clip);
    if (pwml_EmptyRgn(clip)) {
      pwml_DisposeRgn(clip);
      pwml_DisposeRgn(saved);
      return 0;
    }
    std::memcpy(&visible, &(*clip)->rgnBBox, sizeof visible);
    pwml_SetClip(clip);
    pwml_DisposeRgn(clip);
  }
  ObjectAttributes a;
  std::memcpy(&a, attributes, sizeof a);
  CTabHandle table = port ? pwdraw::GetDocColorTableForPort(port) : CurrentDocColorTable();
  RGBColor start{}, end{};
  if (table && *table) {
    // Eight bytes come before the entries, with the last index at 6. Each entry is 8 bytes, its
    // red, green and blue at 2, 4 and 6. An index past the last leaves the colour black.
    const int16_t last = pwbytes::GetI16LE(reinterpret_cast<char*>(*table) + 6);
    auto entry = [&](uint8_t index, RGBColor* out) {
      if (index > last) return;
      const char* e = reinterpret_cast<char*>(*table) + 8 + 8 * index;
      *out = RGBColor{pwbytes::GetU16LE(e + 2), pwbytes::GetU16LE(e + 4), pwbytes::GetU16LE(e + 6)};
    };
    entry(a.fillColor, &start);
    entry(a.fillBackColor, &end);
  }
  GradientConditions cond;
  cond.screenDepth = gDepthOverride ? gDepthOverride : GetScreenDepth();
  const GradientPlan plan = PlanGradient(attributes, *rect, start, end, cond);
  // The zoom is a fraction, numerator in the high word: 2/1 gives 2, 1/2 truncates to 0, and a
  // zero or negative half gives 1.
  const int16_t num = int16_t(zoom >> 16), den = int16_t(zoom & 0xFFFF);
  const int16_t zoomFactor = den > 0 && num > 0 ? int16_t(num / den) : 1;
  const int32_t n = plan.kind == 12 ? 2 * plan.bandCount - 1 : plan.bandCount;
  int16_t angle = plan.startAngle;
  pwml_PenPat(&kSolid);
  for (int16_t k = 0; k < plan.passes; ++k) {
    const RGBColor colour = GradientStepColour(plan, GradientPassStep(plan, k));
    // Rings and ovals that miss the clip are skipped; lines and wedges never.
    if (plan.kind >= 3 && plan.kind <= 6) {
      const Rect band = BandRect(plan, k, n);
      Rect common;
      if (!pwml_SectRect(&band, &visible, &common)) continue;
    }
    pwml_RGBForeColor(&colour);
    PaintBand(plan, k, n, zoomFactor, &angle);
  }
  pwml_PenNormal();
  if (saved) {
    pwml_SetClip(saved);
    pwml_DisposeRgn(saved);
  }
  return 1;
}

// The region is disposed of whether or not anything was painted, so the caller must not use it
// afterwards.
void FillRegionGradient(GrafPtr port, RgnHandle region, const Rect* rect, const uint8_t attributes[32],
                        int16_t postScript, int32_t zoom, const ObjectRecord* object) {
  PaintGradientFill(port, region, rect, attributes, postScript, zoom, object);
  if (region) pwml_DisposeRgn(region);
}
