/*
 * Draws an object's shape on the screen through a GDI+ graphics, with two substitutes: QuickDraw
 * calls, and an exclusive-or outline while the object is dragged. Begin picks the way and prepares
 * pen and fill class; the path calls then gather figures, and Paint, PaintPart or Clip uses them
 * up and leaves an empty path. PlaceAt and TurnAbout belong between Begin and the first figure,
 * and End puts the graphics' state back. Symbols and pictures draw directly, without Begin, a
 * series of symbols being collected until EndSymbols.
 */
#include "objects/kinds/screen_device.h"

#include <algorithm>
#include <cstring>

#include <QImage>

#include "objects/gdiplus_objects.h"
#include "draw/gdiplus_paths.h"
#include "core/font_services.h"
#include "core/utilities.h"
#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "model/current_graphics.h"
#include "core/screen_dpi.h"
#include "core/window_record.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/output_record_seam.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/symbol_series.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_attributes.h"
#include "objects/picto_fill.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/text.h"

using namespace pwgdiplus;

namespace pwkinds {

ScreenDevice::ScreenDevice(GrafPtr port, Graphics* graphics) : port_(port), g_(graphics) {}

// A symbol run keeps its saved state outside states_, so it is ended first; End then takes one
// state off the stack and the loop undoes what is left. The loop also ends without a graphics,
// because Save pushes nothing then.
ScreenDevice::~ScreenDevice() {
  if (run_) EndSymbols();
  if (begun_) End();
  while (!states_.empty()) Restore();
}

// The fill makers take a record they may read as they like; the device keeps its own copy.
void ScreenDevice::KeepCopy(const ObjectRecord* record) {
  // record_ points into copy_, so it stays valid after the caller's record moves or goes, but only
  // until the next KeepCopy replaces the bytes.
  copy_ = std::make_unique<uint8_t[]>(sizeof(ObjectRecord));
  std::memcpy(copy_.get(), record, sizeof(ObjectRecord));
  record_ = reinterpret_cast<ObjectRecord*>(copy_.get());
}

// The QuickDraw way is tried first, then the dragged outline, and only then is a working graphics
// required. On the GDI+ way each return of None comes before Save and leaves no pen, so End,
// finding begun_ unset, has nothing to undo.
PaintMode ScreenDevice::Begin(const ObjectRecord* record, const ObjectNames&, bool) {
  if (record && form_.quickDrawWithoutGdip && (!PortGdipSwitchOn(port_) || (!g_ && form_.quickDrawWithoutGraphics)))
    return BeginQuickDraw(record);
  if (form_.outlinedWhenDragged && InFeedback(record)) return BeginOutline();
  if (!g_ || !record) return PaintMode::None;
  if (g_->GetLastStatus() != Ok) {
    Note(int16_t(g_->GetLastStatus()));
    return PaintMode::None;
  }
  KeepCopy(record);
  fillClass_ = form_.unfilled ? 0 : BoxFillClass(record_->attributes, false);
  // Bit 16 of the fill class is the pictograph and bit 8 the gradient; the form names the bits
  // that count as solid. A class of 24 becomes 8 here and still fills with its gradient.
  if (form_.noPictograph) fillClass_ &= ~16;
  table_ = pwdraw::GetDocColorTableForPort(port_);
  pen_ = pwdraw::NewLineGdipPen(table_, record_, pwdraw::GetPortZoom(port_), 0);
  const bool fills = (fillClass_ & (form_.solidClasses | 8 | 16)) != 0;
  if (!fills && !pen_) return PaintMode::None;
  if (pen_ && form_.roundJoins) pen_->SetLineJoin(LineJoinRound);
  if (pen_ && form_.mitredFlatEnds) {
    pen_->SetLineJoin(LineJoinMiter);
    pen_->SetStartCap(LineCapFlat);
    pen_->SetEndCap(LineCapFlat);
    pen_->SetDashCap(DashCapFlat);
  }
  RectF frame;
  GetObjectRectF(record_, &frame);
  SetFillFrame(record_->geometry, frame);
  // Saved before the quality settings, so that the Restore in End undoes them together with the
  // transforms and clip that PlaceAt or TurnAbout add later.
  Save();
  g_->SetCompositingQuality(CompositingQualityHighQuality);
  g_->SetSmoothingMode(SmoothingModeAntiAlias);
  begun_ = true;
  return fills && pen_ ? PaintMode::FillStroke : fills ? PaintMode::Fill : PaintMode::Stroke;
}

void ScreenDevice::End() {
  if (!begun_) return;
  begun_ = false;
  // An outline made no pen and saved no state; going on to Restore would take off a state that
  // some other Save had pushed.
  if (feedback_ || quickDraw_) return;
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
  // Only the two offsets are scaled, as the other four numbers are ratios without a unit. At 96
  // dots to the inch the factor is 1.333, so an offset of 36 points becomes 48 pixels. The lower
  // limit of 1 keeps a resolution of zero from wiping out the offsets.
  const float pixels = float(std::max<int32_t>(1, GetScreenDpiX())) / 72.0f;
  const Matrix matrix(m[0], m[1], m[2], m[3], m[4] * pixels, m[5] * pixels);
  g_->MultiplyTransform(&matrix);
}

// The corner of the point's rectangle of no size: the point placed once, not each corner.
PointF ScreenDevice::Pixels(LPoint p) const {
  double x = 0, y = 0;
  LPtToPtF(gDrawingPort, p, &x, &y, gDrawingOrigin);
  const RectF at = Placed(RectF(float(x), float(y), 0, 0));
  return PointF(at.X, at.Y);
}

GraphicsPath* ScreenDevice::Path() {
  if (!path_) path_ = std::make_unique<GraphicsPath>(FillModeAlternate);
  return path_.get();
}

// StartFigure adds no point, so the start is remembered in current_, from which LineTo and CurveTo
// take the first end of their piece. Each of them moves current_ on to its own end.
void ScreenDevice::MoveTo(LPoint p) {
  AddFigure([](GraphicsPath* path) { path->StartFigure(); });
  current_ = Pixels(p);
}

void ScreenDevice::LineTo(LPoint p) {
  const PointF to = Pixels(p);
  AddFigure([&](GraphicsPath* path) { path->AddLine(current_.X, current_.Y, to.X, to.Y); });
  current_ = to;
}

void ScreenDevice::CurveTo(LPoint c1, LPoint c2, LPoint p) {
  const PointF to = Pixels(p);
  const PointF a = Pixels(c1), b = Pixels(c2);
  AddFigure([&](GraphicsPath* path) { path->AddBezier(current_, a, b, to); });
  current_ = to;
}

void ScreenDevice::Lines(const LPoint* points, int32_t count) {
  if (count <= 0) return;
  // QuickDraw figures are kept as page points and converted only when Paint draws them; the GDI+
  // way converts to pixels at once, with the origin PlaceAt has set by then.
  if (quickDraw_) {
    quickFigures_.emplace_back(points, points + count);
    return;
  }
  std::vector<PointF> pixels;
  pixels.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) pixels.push_back(Pixels(points[i]));
  AddFigure([&](GraphicsPath* path) {
    path->StartFigure();
    // A single point becomes a line of no length from the point to itself, so that the figure
    // still holds a piece.
    if (count == 1) path->AddLine(pixels[0].X, pixels[0].Y, pixels[0].X, pixels[0].Y);
    else path->AddLines(pixels.data(), count);
  });
  current_ = pixels.back();
}

void ScreenDevice::Beziers(const LPoint* points, int32_t count) {
  // The first curve takes four points and each further one three, starting at the end of the one
  // before: 7 points make two curves. The count should therefore be one more than a multiple of 3.
  if (count < 4) return;
  std::vector<PointF> pixels;
  pixels.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) pixels.push_back(Pixels(points[i]));
  AddFigure([&](GraphicsPath* path) {
    path->StartFigure();
    path->AddBeziers(pixels.data(), count);
  });
  current_ = pixels.back();
}

void ScreenDevice::ClosePath() {
  if (!quickDraw_) Path()->CloseFigure();
}

void ScreenDevice::Arc(const LRect& r, int32_t start, int32_t end, ArcSides sides) {
  RectF rf;
  GetLRectRectF(&r, &rf);
  // The sides to the centre are drawn only when both are asked for; one alone gives the open arc.
  // The path is added unconnected, so no line joins it to the figure before it.
  std::unique_ptr<GraphicsPath> arc(NewEllipseArcPath(Placed(rf), start, end, sides.fromCentre && sides.toCentre));
  if (arc) AddFigure([&](GraphicsPath* path) { path->AddPath(arc.get(), false); });
}

void ScreenDevice::Rectangle(const LRect& r) {
  if (quickDraw_) {
    quickBoxes_.push_back({r, 0, false});
    return;
  }
  RectF rf;
  GetLRectRectF(&r, &rf);
  rf = Placed(rf);
  AddFigure([&](GraphicsPath* path) { path->AddRectangle(rf); });
}

void ScreenDevice::Oval(const LRect& r) {
  if (quickDraw_) return;
  RectF rf;
  GetLRectRectF(&r, &rf);
  rf = Placed(rf);
  AddFigure([&](GraphicsPath* path) { path->AddEllipse(rf); });
}

void ScreenDevice::RoundRect(const LRect& r, int16_t cornerSize) {
  if (quickDraw_) {
    quickBoxes_.push_back({r, cornerSize, true});
    return;
  }
  RectF rf;
  GetLRectRectF(&r, &rf);
  rf = Placed(rf);
  const float corner = float(RoundRectCornerPixels(port_, cornerSize));
  AddFigure([&](GraphicsPath* path) { AddRoundRectFigure(path, rf, corner); });
}

// Exactly one way of painting applies, tested in this order: a dot wins over the path Rule also
// made, and segments win over a path. The QuickDraw lists are cleared here because EndPath leaves
// them alone; it does clear the segments, which both ways share.
void ScreenDevice::Paint() {
  if (quickDraw_) {
    for (const std::vector<LPoint>& figure : quickFigures_) QuickDrawFigure(figure);
    for (const auto& [from, to] : quickRules_) QuickDrawRule(from, to);
    for (const QuickBox& box : quickBoxes_) QuickDrawBox(box);
    if (!segments_.empty()) QuickDrawSegments();
    quickFigures_.clear();
    quickRules_.clear();
    quickBoxes_.clear();
  } else if (feedback_) {
    Outline();
  } else if (g_ && dot_ && pen_ && pen_->GetBrush()) {
    // The dot of a rule without length is a disc as wide as the pen, at least one pixel. A pen of
    // 6 at (20, 20) covers 17 to 23 both ways; one of 0.4 still gives a full pixel.
    const float w = std::max(1.0f, pen_->GetWidth());
    g_->FillEllipse(pen_->GetBrush(), dotAt_.X - w / 2, dotAt_.Y - w / 2, w, w);
  } else if (g_ && !segments_.empty()) {
    if (pen_) {
      std::vector<PointF> ends;
      ends.reserve(segments_.size() * 2);
      // A polyline's segments share their ends: a point is placed once.
      LPoint last{};
      PointF placed;
      for (const auto& [from, to] : segments_) {
        // The segments A to B and B to C convert three points, not four, while ends receives A, B,
        // B, C. The test for an empty list is needed because last starts as (0, 0), which a real
        // first point may equal.
        if (ends.empty() || !EqualLPt(from, last)) placed = Pixels(from);
        ends.push_back(placed);
        placed = Pixels(to);
        last = to;
        ends.push_back(placed);
      }
      g_->DrawLineSegments(pen_, ends.data(), int(ends.size()));
    }
  } else if (g_ && path_ && record_) {
    // The closing edge is wanted for the fill only: where an open copy of the path exists, it is
    // the one stroked, so that edge gets no line.
    if (form_.fillClosedStrokeOpen) path_->CloseFigure();
    Fill(path_.get());
    Frame(open_ ? open_.get() : path_.get());
  }
  EndPath();
}

// Paints only the fill or, for any other mode, only the stroke. The path is dropped afterwards, so
// a caller that wants both parts has to build the path again for the second.
void ScreenDevice::PaintPart(PaintMode part) {
  if (feedback_) {
    Outline();
  } else if (g_ && path_ && record_) {
    if (part == PaintMode::Fill) Fill(path_.get());
    else Frame(path_.get());
  }
  EndPath();
}

// The clip only ever narrows and lasts until a Restore, so it belongs inside a Save and Restore
// pair. While dragging nothing is clipped, but the path is still dropped, or it would join the
// outline of the next one.
void ScreenDevice::Clip() {
  if (g_ && path_ && !feedback_) g_->SetClip(path_.get(), CombineModeIntersect);
  EndPath();
}

// ---- the screen's own ways ----

void ScreenDevice::EndPath() {
  path_.reset();
  open_.reset();
  dot_ = false;
  segments_.clear();
}

void ScreenDevice::Segments(const LPoint* ends, int32_t count, bool) {
  // The points are taken in pairs and a last one without a partner is ignored: 5 points give two
  // segments. They stay page points until Paint.
  for (int32_t i = 0; i + 1 < count; i += 2) segments_.emplace_back(ends[i], ends[i + 1]);
}

void ScreenDevice::Rule(LPoint from, LPoint to) {
  if (quickDraw_) {
    quickRules_.emplace_back(from, to);
    return;
  }
  // Equal ends are marked as a dot, which Paint draws as a disc. The path is still built below,
  // but Paint looks at the mark first.
  if (!feedback_ && EqualLPt(from, to)) {
    dot_ = true;
    dotAt_ = Pixels(from);
  }
  MoveTo(from);
  LineTo(to);
}

RectF ScreenDevice::Placed(RectF rf) const {
  // After PlaceAt the graphics itself is moved to the frame's corner, so the corner is taken off
  // here to avoid moving twice. With the corner at (100, 50), a pixel at (130, 70) becomes (30,
  // 20).
  if (placed_) {
    rf.X -= origin_.X;
    rf.Y -= origin_.Y;
  }
  return rf;
}

// The fill's brushes span rf; the pictograph fills the frame's local rectangle.
void ScreenDevice::SetFillFrame(const LRect& frame, const RectF& rf) {
  // Two systems are kept side by side: bounds_ is in the coordinates of the path, which start at
  // zero after PlaceAt, while pictoRect_ stays in the port's local pixels.
  bounds_ = rf;
  Point local[2];
  LPtToPt(gDrawingPort, LPoint{frame.top, frame.left}, &local[0], gDrawingOrigin);
  LPtToPt(gDrawingPort, LPoint{frame.bottom, frame.right}, &local[1], gDrawingOrigin);
  pictoRect_ = Rect{local[0].v, local[0].h, local[1].v, local[1].h};
}

void ScreenDevice::PlaceAt(const LRect& frame, uint16_t rotation, bool clipped) {
  if (quickDraw_) return;
  RectF rf;
  GetLRectRectF(&frame, &rf);
  // There is no graphics state to turn while dragging, so the frame and rotation are only noted,
  // and Outline turns the finished path itself.
  if (feedback_) {
    turn_ = Turn::Frame;
    turnFrame_ = rf;
    rotation_ = rotation;
    return;
  }
  if (!g_ || !begun_) return;
  g_->TranslateTransform(rf.X, rf.Y);
  origin_ = PointF(rf.X, rf.Y);
  // Keeps the distance the graphics was really moved, which Fill has to undo exactly; origin_ may
  // be replaced just below by the corner in whole pixels.
  pictoShift_ = origin_;
  placed_ = true;
  if (form_.wholeCornerInMetafile && gRecordingMetafile) {
    Point corner;
    LPtToPt(gDrawingPort, LPoint{frame.top, frame.left}, &corner, gDrawingOrigin);
    origin_ = PointF(float(corner.h), float(corner.v));
  }
  rf.X = rf.Y = 0;
  // Set after the move and before the turn, so the clip is the upright frame and a turned shape is
  // cut at its edges.
  if (clipped) g_->SetClip(rf, CombineModeReplace);
  // A rotation is stored as degrees plus 100: 145 turns by 45, and values up to 100 do not turn at
  // all. New transforms act before the earlier ones, so the shape is first centred on zero, then
  // turned, then moved back.
  if (rotation > 100) {
    g_->TranslateTransform(rf.Width / 2, rf.Height / 2);
    g_->RotateTransform(float(rotation - 100));
    g_->TranslateTransform(-rf.Width / 2, -rf.Height / 2);
  }
  SetFillFrame(frame, rf);
}

void ScreenDevice::TurnAbout(const LRect& frame, float across, float down, uint16_t rotation) {
  if (quickDraw_) return;
  RectF rf;
  GetLRectRectF(&frame, &rf);
  // The turning point is given as fractions of the frame: across 0.5 of a frame at 20 and 100 wide
  // is 70. Unlike PlaceAt, this leaves the origin where it was.
  const PointF centre(rf.X + rf.Width * across, rf.Y + rf.Height * down);
  if (feedback_) {
    turn_ = Turn::About;
    turnCentre_ = centre;
    rotation_ = rotation;
    return;
  }
  if (!g_ || !begun_) return;
  if (rotation > 100) {
    g_->TranslateTransform(centre.X, centre.Y);
    g_->RotateTransform(float(rotation - 100));
    g_->TranslateTransform(-centre.X, -centre.Y);
  }
  SetFillFrame(frame, Placed(rf));
}

// By the fill class: solid (the frame drawn over it at once when the form asks), the pictograph
// clipped to the path, the gradient.
void ScreenDevice::Fill(GraphicsPath* path) {
  // The class bits are tested one by one, so a class with several of them gets several fills, the
  // gradient last. A missing brush skips only its own fill.
  if (fillClass_ & form_.solidClasses) {
    if (Brush* brush = pwdraw::NewFillGdipBrush(table_, record_, &bounds_, 0)) {
      g_->FillPath(brush, path);
      delete brush;
    }
    if (pen_ && form_.solidStroke == ScreenPaint::SolidStroke::Same) {
      g_->DrawPath(pen_, path);
    } else if (pen_ && form_.solidStroke == ScreenPaint::SolidStroke::TriangleCaps) {
      // The caps return to flat, not to what they were before, so a later Frame with this pen
      // strokes with flat ends.
      pen_->SetStartCap(LineCapTriangle);
      pen_->SetEndCap(LineCapTriangle);
      pen_->SetDashCap(DashCapTriangle);
      g_->DrawPath(pen_, path);
      pen_->SetStartCap(LineCapFlat);
      pen_->SetEndCap(LineCapFlat);
      pen_->SetDashCap(DashCapFlat);
    }
  }
  if (fillClass_ & 16) {
    const GraphicsState inner = g_->Save();
    // The clip is set first, while the graphics still has the path's coordinates. The shift back
    // follows because the pictograph is drawn to pictoRect_, in the port's pixels.
    g_->SetClip(path, CombineModeIntersect);
    g_->TranslateTransform(-pictoShift_.X, -pictoShift_.Y);
    DrawPictoFill(port_, record_, &pictoRect_);
    if (form_.flushAfterPictograph) g_->Flush();
    g_->Restore(inner);
  }
  if (fillClass_ & 8) {
    if (Brush* brush = pwdraw::NewGradientGdipBrush(table_, record_, &bounds_, 0)) {
      g_->FillPath(brush, path);
      delete brush;
    }
  }
}

void ScreenDevice::Frame(GraphicsPath* path) {
  if (pen_) g_->DrawPath(pen_, path);
}

// Dragged, the shape is its outline in exclusive-or on the port's device context, one pixel wide.
PaintMode ScreenDevice::BeginOutline() {
  const WindowRecord* w = port_ ? WindowRecordOf(GetPortWindowRecord(port_)) : nullptr;
  if (!w || !w->currentDC) return PaintMode::None;
  feedback_ = true;
  outlined_ = false;
  begun_ = true;
  return PaintMode::Stroke;
}

// The first path painted is the outline; a shape painted in parts is outlined by its first.
void ScreenDevice::Outline() {
  // Drawing twice in exclusive-or would erase the line where the two drawings coincide, so later
  // paths are ignored once outlined_ is set.
  if (outlined_ || !path_) return;
  outlined_ = true;
  const WindowRecord* w = port_ ? WindowRecordOf(GetPortWindowRecord(port_)) : nullptr;
  if (!w || !w->currentDC) return;
  if (form_.fillClosedStrokeOpen) path_->CloseFigure();
  if (turn_ == Turn::Frame) {
    pwdraw::RotatePathForObject(turnFrame_, rotation_, path_.get());
  } else if (turn_ == Turn::About && rotation_ > 100) {
    Matrix m;
    m.RotateAt(float(rotation_ - 100), turnCentre_);
    path_->Transform(&m);
  }
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  pwdraw::DrawPathXor(HDC(w->currentDC), path_.get(), pen, 1);
  ::DeleteObject(pen);
}

namespace {

// What a symbol of a style draws with: the brush of its colour (the blend's step or the document's
// table entry), its face's font at its size times the zoom, its character, and the box it is drawn
// at, centred on the origin as its measured box is.
struct SymbolLook {
  std::unique_ptr<SolidBrush> brush;
  std::unique_ptr<Font> font;
  WCHAR text[2] = {};
  RectF box;
};

// Gives false only when no colour can be made, and then leaves the look as it was, without a
// brush. The box is measured with the same font and format the symbol is later drawn with.
bool MakeSymbolLook(Graphics* g, GrafPtr port, const TextStyle& style, uint16_t character, bool blended, double zoom,
                    SymbolLook* look) {
  std::unique_ptr<Color> colour;
  if (blended) {
    const pwdraw::BlendRecord blend{style.color, style.styleByte25, style.styleByte29, style.styleByte10};
    colour.reset(pwdraw::NewBlendStepGdipColor(&blend));
  } else {
    colour.reset(pwdraw::NewGdipColorFromTable(pwdraw::GetDocColorTableForPort(port), style.color, 255));
  }
  if (!colour) return false;
  look->brush = std::make_unique<SolidBrush>(*colour);
  char16_t face[kFontNameChars + 1] = {};
  GetFontNameForNumber(style.font, face);
  const FontFamily family(reinterpret_cast<const WCHAR*>(face));
  look->font = std::make_unique<Font>(&family, float(style.size * zoom), FontStyleRegular, UnitPoint);
  look->text[0] = WCHAR(ShownSymbolCharacter(style.font, character));
  look->text[1] = 0;
  RectF box;
  const float layout = float(256 * zoom);
  g->MeasureString(look->text, 1, look->font.get(), RectF(0, 0, layout, layout), StringFormat::GenericTypographic(),
                   &box);
  // The height grows last because the shifts are shares of the measured height. A box 10 wide and
  // 20 high measured at top 0 gets left -5, top -10.05 and height 20.2.
  box.X = 0;
  box.Y += box.Height * 0.0025f;
  box.X -= box.Width / 2;
  box.Y -= box.Height / 2;
  box.Y -= box.Height * 0.005f;
  box.Height += box.Height * 0.01f;
  look->box = box;
  return true;
}

}  // namespace

void ScreenDevice::Symbol(const char*, const ObjectRecord* r, uint16_t character, bool blended) {
  // An offscreen world of no window (a symbol's sample) draws at 72 dots to the inch.
  const WindowRecord* w = port_ ? WindowRecordOf(GetPortWindowRecord(port_)) : nullptr;
  if (!r || (w && !w->currentDC)) return;
  if (!g_ || g_->GetLastStatus() != Ok) return;
  TextStyle style;
  std::memcpy(&style, r->attributes, sizeof style);
  const double zoom = pwdraw::GetPortZoom(port_);
  if (style.size * zoom <= 0) return;
  double x = 0, y = 0;
  LPtToPtF(port_, r->origin, &x, &y, gDrawingOrigin);
  SymbolLook look;
  if (!MakeSymbolLook(g_, port_, style, character, blended, zoom, &look)) return;
  const GraphicsState state = g_->Save();
  g_->SetSmoothingMode(SmoothingModeAntiAlias);
  g_->SetCompositingQuality(CompositingQualityHighQuality);
  g_->SetTextRenderingHint(TextRenderingHintAntiAlias);
  g_->TranslateTransform(float(x), float(y));
  const double resolution = w && w->resolution ? w->resolution : 72;
  // Scaling after the move shrinks the symbol about its own origin and leaves its place alone. At
  // a resolution of 144 the factor is 0.5.
  g_->ScaleTransform(float(72 / resolution), float(72 / resolution));
  g_->DrawString(look.text, 1, look.font.get(), PointF(look.box.X, look.box.Y), StringFormat::GenericTypographic(),
                 look.brush.get());
  g_->Restore(state);
}

// What SeriesSymbol keeps from call to call until EndSymbols. The checks and the graphics' world
// are taken once, at the first symbol, so a transform changed during the run does not reach the
// symbols after it.
struct ScreenDevice::SymbolRun {
  bool begun = false;
  bool drawable = false;
  GraphicsState state = 0;
  Matrix world;
  double zoom = 1, resolution = 72;
  // The style the look below was made for; without a look its symbols draw nothing.
  bool made = false;
  TextStyle style{};
  bool blended = false;
  uint16_t character = 0;
  SymbolLook look;
  // The worlds of the symbols of the look not drawn yet, in their order.
  std::vector<QTransform> waiting;
};

// Has to run before the look is replaced, since the waiting worlds carry no look of their own.
void ScreenDevice::DrawWaitingSymbols() {
  SymbolRun& run = *run_;
  if (run.waiting.empty()) return;
  g_->DrawStringInEach(run.look.text, 1, run.look.font.get(), PointF(run.look.box.X, run.look.box.Y),
                       StringFormat::GenericTypographic(), run.look.brush.get(), run.waiting.data(),
                       int(run.waiting.size()));
  run.waiting.clear();
}

void ScreenDevice::SeriesSymbol(const ObjectRecord* r, uint16_t character, bool blended) {
  if (!r) return;
  if (!run_) run_ = std::make_unique<SymbolRun>();
  SymbolRun& run = *run_;
  if (!run.begun) {
    run.begun = true;
    const WindowRecord* w = port_ ? WindowRecordOf(GetPortWindowRecord(port_)) : nullptr;
    run.drawable = !(w && !w->currentDC) && g_ && g_->GetLastStatus() == Ok;
    if (!run.drawable) return;
    run.zoom = pwdraw::GetPortZoom(port_);
    run.resolution = w && w->resolution ? w->resolution : 72;
    run.state = g_->Save();
    g_->SetSmoothingMode(SmoothingModeAntiAlias);
    g_->SetCompositingQuality(CompositingQualityHighQuality);
    g_->SetTextRenderingHint(TextRenderingHintAntiAlias);
    g_->GetTransform(&run.world);
  }
  if (!run.drawable || g_->GetLastStatus() != Ok) return;
  TextStyle style;
  std::memcpy(&style, r->attributes, sizeof style);
  if (style.size * run.zoom <= 0) return;
  // A change of style, blend or character draws what waits and starts a new look. The symbols A,
  // A, B, A need three looks, not two, but keep their order where they overlap.
  if (!run.made || run.blended != blended || run.character != character ||
      std::memcmp(&run.style, &style, sizeof style) != 0) {
    DrawWaitingSymbols();
    run.made = true;
    run.style = style;
    run.blended = blended;
    run.character = character;
    run.look = SymbolLook{};
    // A failed look still counts as made, so further symbols of the same style are skipped without
    // trying again.
    if (!MakeSymbolLook(g_, port_, style, character, blended, run.zoom, &run.look)) run.look = SymbolLook{};
  }
  if (!run.look.brush) return;
  double x = 0, y = 0;
  LPtToPtF(port_, r->origin, &x, &y, gDrawingOrigin);
  // The world of the run's start moved and scaled as Symbol moves and scales it (each step put
  // before the world, as the graphics puts it); the symbols of one look go to it together.
  const float scale = float(72 / run.resolution);
  // The leftmost factor acts first: scale, then move, then the run's world. With a scale of 0.5, a
  // symbol at 200 and a box starting at -5, the drawing starts at 197.5 before the world applies.
  run.waiting.push_back(QTransform::fromScale(scale, scale) *
                        (QTransform::fromTranslate(float(x), float(y)) * run.world.ToQTransform()));
}

void ScreenDevice::EndSymbols() {
  if (!run_) return;
  // The waiting symbols are drawn while the run's smoothing and text settings still hold. A run
  // found not drawable saved no state, so it is just dropped.
  if (run_->begun && run_->drawable) {
    DrawWaitingSymbols();
    g_->Restore(run_->state);
  }
  run_.reset();
}

// Through the pictograph renderer (nothing while none is installed).
void ScreenDevice::PictographSymbol(const char*, const ObjectRecord* filled, const LRect& r) {
  if (!filled) return;
  constexpr int32_t kOnePoint = 256;
  ObjectRecord inset;
  std::memcpy(&inset, filled, sizeof inset);
  // Only the copy's bounds shrink, by one point on each side; the box to be filled comes from r,
  // and the caller's record is untouched.
  InsetLRect(&inset.bounds, kOnePoint, kOnePoint);
  Rect box{};
  LRectToRect(port_, &r, &box, gDrawingOrigin);
  DrawPictoFill(port_, &inset, &box);
}

void ScreenDevice::Picture(const char*, PicHandle picture, const ObjectRecord* r) {
  if (!g_ || !r) return;
  Rect frame{};
  if (!GetPictureFrame(picture, &frame)) return;
  Point local[2];
  GetObjectLocalRect(r, local);
  Rect dest{local[0].v, local[0].h, local[1].v, local[1].h};
  if (GetOutputFlags().printing) {
    dest.right = int16_t(dest.right - 1);
    dest.bottom = int16_t(dest.bottom - 1);
  }
  QImage image;
  // The picture is rendered at the size of its own frame and stretched to the object's rectangle
  // by DrawImage. Any status but zero is noted and nothing is drawn.
  if (const int16_t status = RenderPictureImage(picture, frame.right - frame.left, frame.bottom - frame.top, &image)) {
    Note(status);
    return;
  }
  const GraphicsState state = g_->Save();
  g_->SetSmoothingMode(SmoothingModeAntiAlias);
  g_->SetCompositingQuality(CompositingQualityHighQuality);
  g_->DrawImage(image, dest.left, dest.top, float(dest.right - dest.left), float(dest.bottom - dest.top));
  g_->Restore(state);
}

}  // namespace pwkinds
