#include "objects/kinds/screen_device.h"

#include <algorithm>
#include <cstring>

#include "draw/gdiplus_objects.h"
#include "draw/page_coords.h"
#include "draw/screen_dpi.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/path_painting.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"

using namespace pwgdiplus;

namespace pwkinds {

ScreenDevice::~ScreenDevice() {
  if (begun_) End();
  while (!states_.empty()) Restore();
}

PaintMode ScreenDevice::Begin(const ObjectRecord* record, const ObjectNames&, bool) {
  if (!g_ || !record) return PaintMode::None;
  if (g_->GetLastStatus() != Ok) {
    Note(int16_t(g_->GetLastStatus()));
    return PaintMode::None;
  }
  // The fill makers take a record they may read as they like; the device keeps its own copy.
  copy_ = std::make_unique<uint8_t[]>(sizeof(ObjectRecord));
  std::memcpy(copy_.get(), record, sizeof(ObjectRecord));
  record_ = reinterpret_cast<ObjectRecord*>(copy_.get());
  fillClass_ = BoxFillClass(record_->attributes, false);
  table_ = pwdraw::GetDocColorTableForPort(port_);
  pen_ = pwdraw::NewLineGdipPen(table_, record_, pwdraw::GetPortZoom(port_), 0);
  const bool fills = (fillClass_ & (4 | 8 | 16)) != 0;
  if (!fills && !pen_) return PaintMode::None;
  GetObjectRectF(record_, &bounds_);
  Save();
  g_->SetCompositingQuality(CompositingQualityHighQuality);
  g_->SetSmoothingMode(SmoothingModeAntiAlias);
  begun_ = true;
  return fills && pen_ ? PaintMode::FillStroke : fills ? PaintMode::Fill : PaintMode::Stroke;
}

void ScreenDevice::End() {
  if (!begun_) return;
  begun_ = false;
  delete pen_;
  pen_ = nullptr;
  Restore();
}

void ScreenDevice::Save() {
  if (g_) states_.push_back(g_->Save());
}

void ScreenDevice::Restore() {
  if (!g_ || states_.empty()) return;
  g_->Restore(states_.back());
  states_.pop_back();
}

// The page's points are the screen's pixels at its resolution.
void ScreenDevice::Concat(const float m[6]) {
  if (!g_) return;
  const float pixels = float(std::max<int32_t>(1, GetScreenDpiX())) / 72.0f;
  const Matrix matrix(m[0], m[1], m[2], m[3], m[4] * pixels, m[5] * pixels);
  g_->MultiplyTransform(&matrix);
}

PointF ScreenDevice::Pixels(LPoint p) const {
  RectF at;
  const LRect r{p.v, p.h, p.v, p.h};
  GetLRectRectF(&r, &at);
  return PointF(at.X, at.Y);
}

GraphicsPath* ScreenDevice::Path() {
  if (!path_) path_ = std::make_unique<GraphicsPath>(FillModeAlternate);
  return path_.get();
}

void ScreenDevice::MoveTo(LPoint p) {
  Path()->StartFigure();
  current_ = Pixels(p);
}

void ScreenDevice::LineTo(LPoint p) {
  const PointF to = Pixels(p);
  Path()->AddLine(current_.X, current_.Y, to.X, to.Y);
  current_ = to;
}

void ScreenDevice::CurveTo(LPoint c1, LPoint c2, LPoint p) {
  const PointF to = Pixels(p);
  Path()->AddBezier(current_, Pixels(c1), Pixels(c2), to);
  current_ = to;
}

void ScreenDevice::Lines(const LPoint* points, int32_t count) {
  if (count <= 0) return;
  std::vector<PointF> pixels;
  pixels.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) pixels.push_back(Pixels(points[i]));
  Path()->StartFigure();
  if (count == 1) Path()->AddLine(pixels[0].X, pixels[0].Y, pixels[0].X, pixels[0].Y);
  else Path()->AddLines(pixels.data(), count);
  current_ = pixels.back();
}

void ScreenDevice::Beziers(const LPoint* points, int32_t count) {
  if (count < 4) return;
  std::vector<PointF> pixels;
  pixels.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) pixels.push_back(Pixels(points[i]));
  Path()->StartFigure();
  Path()->AddBeziers(pixels.data(), count);
  current_ = pixels.back();
}

void ScreenDevice::ClosePath() { Path()->CloseFigure(); }

void ScreenDevice::Arc(const LRect& r, int32_t start, int32_t end, ArcSides sides) {
  RectF rf;
  GetLRectRectF(&r, &rf);
  std::unique_ptr<GraphicsPath> arc(NewEllipseArcPath(rf, start, end, sides.fromCentre && sides.toCentre));
  if (arc) Path()->AddPath(arc.get(), false);
}

void ScreenDevice::Rectangle(const LRect& r) {
  RectF rf;
  GetLRectRectF(&r, &rf);
  Path()->AddRectangle(rf);
}

void ScreenDevice::Oval(const LRect& r) {
  RectF rf;
  GetLRectRectF(&r, &rf);
  Path()->AddEllipse(rf);
}

void ScreenDevice::RoundRect(const LRect& r, int16_t cornerSize) {
  RectF rf;
  GetLRectRectF(&r, &rf);
  AddRoundRectFigure(Path(), rf, float(RoundRectCornerPixels(port_, cornerSize)));
}

void ScreenDevice::Paint() {
  if (g_ && path_ && record_) {
    PathPaint how;
    FillShapePath(port_, g_, record_, path_.get(), pen_, table_, bounds_, 0, 0, fillClass_, how);
    if (pen_) g_->DrawPath(pen_, path_.get());
  }
  path_.reset();
}

void ScreenDevice::PaintPart(PaintMode part) {
  if (g_ && path_ && record_) {
    if (part == PaintMode::Fill) {
      PathPaint how;
      FillShapePath(port_, g_, record_, path_.get(), pen_, table_, bounds_, 0, 0, fillClass_, how);
    } else if (pen_) {
      g_->DrawPath(pen_, path_.get());
    }
  }
  path_.reset();
}

void ScreenDevice::Clip() {
  if (g_ && path_) g_->SetClip(path_.get(), CombineModeIntersect);
  path_.reset();
}

}  // namespace pwkinds
