/*
 * Draws one object at a time onto a PDF page. Begin sets the graphics state from the object's
 * record and picks the paint mode, the turning and figure calls follow, Paint, PaintPart or Clip
 * uses what was gathered, and End gives the saved states back. Figures collect in path_ as pixels,
 * and each painting or clipping call empties it, so a shape painted twice has to be described
 * twice. Statuses go to Note, and Failed() then holds back later steps, while saved_ keeps saves
 * and restores paired even after a failure. Images, symbols and text frames bypass path_ and go to
 * the page directly.
 */
#include "output/pdf_device.h"

#include <cstring>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "core/utilities.h"
#include "draw/metafile_bits.h"
#include "draw/page_coords.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/pictographs.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/ps_element.h"
#include "objects/kinds/picture_services.h"
#include "objects/object_drawing.h"
#include "platform/gdiplus/image_codecs.h"
#include "objects/kinds/path_painting.h"
#include "objects/kinds/shape_helpers.h"
#include "objects/kinds/shape_services.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/pdf_painter.h"
#include "platform/uisink/uisink.h"

using namespace pwgdiplus;

namespace pwoutput {

namespace {


}  // namespace

using pwkinds::PaintMode;

// Returns what the caller should paint; None means no figure is wanted. Two routes lead through
// here: plain kinds get a saved state only when they are see-through, the others always get one
// before their figure. End can follow either, since Restore does nothing when no state was pushed.
PaintMode PdfDevice::Begin(const ObjectRecord* record, const pwkinds::ObjectNames& names, bool closed) {
  record_ = record;
  closed_ = closed || names.pdfClosedStroke;
  // Kept as a member because Paint and PaintPart pass it on later. Without a clip text of its own,
  // a kind whose name is "Box" gets "Clipping Box".
  clipComment_ = names.pdfClip ? std::string(names.pdfClip) : std::string("Clipping ") + names.pdf;
  mode_ = kPdfPaintNone;
  plain_ = names.pdfPlain;
  if (plain_) {
    closed_ = false;
    Comment(names.pdf);
  }
  if (const int16_t s = ShapePdfSetGraphicsState(page_, record, &mode_)) {
    Note(s);
    if (names.pdfShowsStateFailure) pwui::MessageBox(0, QStringLiteral("bad gmode"), QString(), MB_OK);
  }
  // Leaves before any Save, so there is nothing for End to undo.
  if (plain_ && (Failed() || mode_ == kPdfPaintNone)) return PaintMode::None;
  // A see-through rule shows what lies under it, as in the window: its alpha in a state of its
  // own, given back at End, so that it reaches no later object.
  if (plain_ && record && pwkinds::AttributesOf(record).attrByte15 > 0) {
    Save();
    if (!Failed())
      if (HPDF_Page page = PdfPageOfContextId(page_)) Note(PdfSetObjectAlpha(page, record));
  }
  if (plain_) return mode_ == kPdfPaintFill ? PaintMode::Fill : mode_ == kPdfPaintStroke ? PaintMode::Stroke : PaintMode::FillStroke;
  if (Failed() || mode_ == kPdfPaintNone) return PaintMode::None;
  // The comment is written once, either here, ahead of the saved state, or just after the Save
  // below. A kind without a path stops after its comment, with no state pushed.
  if (names.pdfCommentFirst || names.noPath) Comment(names.pdf);
  if (names.noPath) return PaintMode::None;
  Save();
  if (!names.pdfCommentFirst) Comment(names.pdf);
  // Set after the Save, so that the restore in End also takes the alpha back.
  if (!Failed())
    if (HPDF_Page page = PdfPageOfContextId(page_)) Note(PdfSetObjectAlpha(page, record));
  switch (mode_) {
    case kPdfPaintFill: return PaintMode::Fill;
    case kPdfPaintStroke: return PaintMode::Stroke;
    default: return PaintMode::FillStroke;
  }
}

// Undoes in reverse order: the turn's state was saved last, so it is restored first, then the one
// from Begin. Clearing turned_ lets the next object turn again.
void PdfDevice::End() {
  if (turned_) Restore();
  turned_ = false;
  Restore();
}

// Turns about the middle of the frame; the last argument has no effect here.
void PdfDevice::PlaceAt(const LRect& frame, uint16_t rotation, bool) { TurnAbout(frame, 0.5f, 0.5f, rotation); }

// The pivot is given as fractions of the frame, 0 to 1 across and down. The rotation is stored
// with 100 added: 145 turns by 45, and 100 or less means no turn. Only the first turn of an object
// takes effect, because End restores a single state for it.
void PdfDevice::TurnAbout(const LRect& frame, float across, float down, uint16_t rotation) {
  if (rotation <= 100 || turned_ || Failed()) return;
  RectF rf;
  LRectToRectF(port_, &frame, &rf, Point{0, 0});
  float m[6];
  pwkinds::TurnAboutPixels(float(rotation - 100), rf.X + rf.Width * across, rf.Y + rf.Height * down, m);
  Save();
  Concat(m);
  turned_ = true;
}

void PdfDevice::Save() {
  if (Failed()) {
    // A failed device still pushes an entry, so that the matching Restore pops its own and not
    // that of an outer Save.
    saved_.push_back(false);
    return;
  }
  const int16_t s = ShapePdfSaveState(page_);
  Note(s);
  saved_.push_back(s == 0);
}

// A state the painter kept is given back even after a later step failed.
void PdfDevice::Restore() {
  if (saved_.empty()) return;
  const bool kept = saved_.back();
  saved_.pop_back();
  if (kept) Note(ShapePdfRestoreState(page_));
}

void PdfDevice::Comment(const char* text) {
  if (!Failed()) ShapePdfEmitComment(page_, text);
}

void PdfDevice::Concat(const float matrix[6]) {
  if (!Failed()) Note(ShapePdfConcat(page_, matrix));
}

// Converts without the drawing origin, unlike OriginPixels; which of the two a figure method uses
// decides where its points land.
PointF PdfDevice::Pixels(LPoint p) const {
  double x = 0, y = 0;
  LPtToPtF(port_, p, &x, &y, Point{0, 0});
  return PointF(float(x), float(y));
}

// Only remembers the position. The point enters the path with the next LineTo or CurveTo, which
// give their start explicitly, so a lone MoveTo draws nothing.
void PdfDevice::MoveTo(LPoint p) {
  if (!path_) path_ = std::make_unique<GraphicsPath>(FillModeAlternate);
  path_->StartFigure();
  current_ = Pixels(p);
}

void PdfDevice::LineTo(LPoint p) {
  if (!path_) path_ = std::make_unique<GraphicsPath>(FillModeAlternate);
  const PointF to = Pixels(p);
  path_->AddLine(current_.X, current_.Y, to.X, to.Y);
  current_ = to;
}

void PdfDevice::CurveTo(LPoint c1, LPoint c2, LPoint p) {
  if (!path_) path_ = std::make_unique<GraphicsPath>(FillModeAlternate);
  const PointF to = Pixels(p);
  path_->AddBezier(current_, Pixels(c1), Pixels(c2), to);
  current_ = to;
}

void PdfDevice::ClosePath() {
  if (path_) path_->CloseFigure();
}

// For point lists that are relative to gDrawingOrigin; the origin is read at the time of the call,
// so it must be set before the figure is given.
std::vector<PointF> PdfDevice::OriginPixels(const LPoint* points, int32_t count) const {
  std::vector<PointF> pixels;
  pixels.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    double x = 0, y = 0;
    LPtToPtF(port_, points[i], &x, &y, gDrawingOrigin);
    pixels.emplace_back(float(x), float(y));
  }
  return pixels;
}

void PdfDevice::Lines(const LPoint* points, int32_t count) {
  if (count <= 0) return;
  if (!path_) path_ = std::make_unique<GraphicsPath>(FillModeAlternate);
  const std::vector<PointF> pixels = OriginPixels(points, count);
  path_->StartFigure();
  // AddLines needs at least two points, so a single one becomes a line of no length.
  if (count == 1) path_->AddLine(pixels[0].X, pixels[0].Y, pixels[0].X, pixels[0].Y);
  else path_->AddLines(pixels.data(), count);
  current_ = pixels.back();
}

void PdfDevice::Beziers(const LPoint* points, int32_t count) {
  // A curve takes a start, two controls and an end; each further curve adds three points, so 7
  // points make two curves.
  if (count < 4) return;
  if (!path_) path_ = std::make_unique<GraphicsPath>(FillModeAlternate);
  const std::vector<PointF> pixels = OriginPixels(points, count);
  path_->StartFigure();
  path_->AddBeziers(pixels.data(), count);
  current_ = pixels.back();
}

void PdfDevice::CloseWhereBegun(bool everywhere) {
  if (everywhere) ClosePath();
}

void PdfDevice::Arc(const LRect& r, int32_t start, int32_t end, pwkinds::ArcSides sides) {
  RectF rf;
  LRectToRectF(port_, &r, &rf, Point{0, 0});
  // The sides to the centre are asked for only when both are wanted; with just one of them the
  // plain arc is built.
  std::unique_ptr<GraphicsPath> arc(NewEllipseArcPath(rf, start, end, sides.fromCentre && sides.toCentre));
  if (!arc) return;
  // Appended without a connecting line, so earlier figures stay separate from the arc.
  if (path_) path_->AddPath(arc.get(), false);
  else path_ = std::move(arc);
}

void PdfDevice::Rectangle(const LRect& r) {
  if (!path_) path_ = std::make_unique<GraphicsPath>(FillModeAlternate);
  RectF rf;
  LRectToRectF(port_, &r, &rf, Point{0, 0});
  path_->AddRectangle(rf);
}

void PdfDevice::Oval(const LRect& r) {
  if (!path_) path_ = std::make_unique<GraphicsPath>(FillModeAlternate);
  RectF rf;
  LRectToRectF(port_, &r, &rf, Point{0, 0});
  path_->AddEllipse(rf);
}

void PdfDevice::RoundRect(const LRect& r, int16_t cornerSize) {
  if (!path_) path_ = std::make_unique<GraphicsPath>(FillModeAlternate);
  RectF rf;
  LRectToRectF(port_, &r, &rf, Point{0, 0});
  AddRoundRectFigure(path_.get(), rf, float(RoundRectCornerPixels(port_, cornerSize)));
}

void PdfDevice::Paint() {
  if (plain_) {
    // A kind that gave no figure still has its painting operator written.
    if (!path_) path_ = std::make_unique<GraphicsPath>(FillModeAlternate);
    if (!Failed()) Note(ShapePdfGraphicsPaint(page_, path_.get(), mode_, 0));
    path_.reset();
    return;
  }
  if (!Failed() && path_ && record_) {
    ObjectAttributes a;
    std::memcpy(&a, record_->attributes, sizeof a);
    int16_t mode = mode_;
    // A shaded gradient has already done the filling: fill and stroke shrinks to stroke, and fill
    // alone to none. When nothing was shaded, the mode stays and the solid fill is painted.
    if ((mode == kPdfPaintFill || mode == kPdfPaintFillStroke) && GradientFill())
      mode = mode == kPdfPaintFillStroke ? kPdfPaintStroke : kPdfPaintNone;
    Note(PaintPdfShapePath(page_, path_.get(), mode, HasPictographFillByte(a.fillMode), clipComment_.c_str(), port_,
                           record_, closed_ ? 1 : 0));
  }
  // Dropped even when nothing could be painted, so that the figure can't leak into the next one.
  path_.reset();
}

// A gradient is shaded inside the path, as the screen ramps it, in place of the solid fill.
bool PdfDevice::GradientFill() {
  HPDF_Page page = PdfPageOfContextId(page_);
  if (!page) return false;
  int16_t status = 0;
  const bool shaded = PdfGradientFill(page, path_.get(), record_, &status);
  Note(status);
  return shaded;
}

// Paints the inside or the outline alone, for kinds that give each its own figure. A part that the
// object's mode lacks is not painted, but its figure is still used up.
void PdfDevice::PaintPart(PaintMode part) {
  if (!Failed() && path_ && record_) {
    ObjectAttributes a;
    std::memcpy(&a, record_->attributes, sizeof a);
    // Taken from the mode Begin found, not from the part asked for: an object that only strokes
    // gets no fill and no gradient here.
    const bool fills = mode_ == kPdfPaintFill || mode_ == kPdfPaintFillStroke;
    const bool strokes = mode_ == kPdfPaintStroke || mode_ == kPdfPaintFillStroke;
    if (part == PaintMode::Fill)
      Note(PaintPdfShapePath(page_, path_.get(), fills && !GradientFill() ? kPdfPaintFill : kPdfPaintNone,
                             HasPictographFillByte(a.fillMode), clipComment_.c_str(), port_, record_, 1));
    else if (strokes)
      Note(PaintPdfShapePath(page_, path_.get(), kPdfPaintStroke, false, "", port_, record_, closed_ ? 1 : 0));
  }
  path_.reset();
}

// Uses the gathered figure as the clip for what follows. The clip belongs to the graphics state,
// so it lasts until the enclosing saved state is restored.
void PdfDevice::Clip() {
  if (!Failed() && path_) {
    Note(ShapePdfGraphicsPaint(page_, path_.get(), kPdfPaintNone, closed_ ? 1 : 0));
    if (!Failed()) Note(ShapePdfClip(page_));
  }
  path_.reset();
}

// Goes through Lines, so both ends are taken relative to gDrawingOrigin. It only adds to the path;
// Paint draws it.
void PdfDevice::Rule(LPoint from, LPoint to) {
  const LPoint ends[2] = {from, to};
  Lines(ends, 2);
}

// The picture at its frame's size, placed in the flipped matrix at three quarters of the local
// pixels. A picture that cannot be drawn fails the object; one that cannot be encoded, or whose
// state cannot be saved, is left out.
void PdfDevice::Picture(const char* comment, PicHandle picture, const ObjectRecord* record) {
  Comment(comment);
  Rect frame{};
  if (Failed() || !GetPictureFrame(picture, &frame)) return;
  QImage image;
  if (const int16_t status = RenderPictureImage(picture, frame.right - frame.left, frame.bottom - frame.top, &image)) {
    Note(status);
    return;
  }
  PlaceImage(image, record);
}

// libharu cannot play a metafile: it goes as an image of its picture, at four times the
// window's pixels so that its edges stay sharp in print.
void PdfDevice::Metafile(const char* comment, const ObjectRecord* record, Handle bits, bool enhanced) {
  constexpr int kImageScale = 4;
  if (!record || !IsValidHandle(bits)) return;
  Comment(comment);
  if (Failed()) return;
  Point local[2];
  GetObjectLocalRect(record, local);
  // A local rectangle of 100 by 50 is rendered as 400 by 200 pixels. PlaceImage measures the
  // rectangle afresh, so the extra pixels add detail and not size.
  const int width = (local[1].h - local[0].h) * kImageScale, height = (local[1].v - local[0].v) * kImageScale;
  const QImage image = MetafileBitsImage(bits, int32_t(pwml_GetHandleSize(bits)), enhanced, width, height);
  if (!image.isNull()) PlaceImage(image, record);
}

void PdfDevice::PlaceImage(QImage image, const ObjectRecord* record) {
  constexpr double kPdfUnitsPerPixel = 0.75;
  constexpr int32_t kJpegDotsPerMetre = 11811;  // 300 dpi
  // The resolution is only recorded in the JPEG; the size on the page comes from the object's
  // rectangle below.
  image.setDotsPerMeterX(kJpegDotsPerMetre);
  image.setDotsPerMeterY(kJpegDotsPerMetre);
  ULONG quality = 100;
  EncoderParameters params{};
  params.Count = 1;
  // Holds the address of quality, which therefore has to outlive the EncodeImage call.
  params.Parameter[0] = EncoderParameter{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
  QByteArray jpeg;
  if (EncodeImage(image, kJpegEncoderClsid, &params, &jpeg) != Ok || jpeg.isEmpty()) return;
  Point local[2];
  GetObjectLocalRect(record, local);
  const Rect l{local[0].v, local[0].h, local[1].v, local[1].h};
  // Calls the page functions directly and not through Save, so a failure here leaves out the image
  // without failing the object.
  if (ShapePdfSaveState(page_)) return;
  // With y negated, the image's lower edge sits at minus the bottom. A local rectangle from (10,
  // 20) to (110, 70) is placed at x 7.5, y -52.5, 75 wide and 37.5 high.
  const float flip[6] = {1, 0, 0, -1, 0, 0};
  if (!ShapePdfConcat(page_, flip))
    PicturePdfDrawJpegImage(page_, reinterpret_cast<const uint8_t*>(jpeg.constData()), uint32_t(jpeg.size()),
                            float(l.left * kPdfUnitsPerPixel), float(-l.bottom * kPdfUnitsPerPixel),
                            float((l.right - l.left) * kPdfUnitsPerPixel),
                            float((l.bottom - l.top) * kPdfUnitsPerPixel));
  ShapePdfRestoreState(page_);
}

void PdfDevice::Symbol(const char* comment, const ObjectRecord* record, uint16_t character, bool blended) {
  Comment(comment);
  if (Failed()) return;
  PSElement el;
  ShapeSymbolElement(port_, record, &el);
  ShapePdfShowSymbol(page_, &el, character, blended);
}

// The pictograph renderer finds the page in the record's output word.
void PdfDevice::PictographSymbol(const char* comment, const ObjectRecord* filled, const LRect& r) {
  Comment(comment);
  if (Failed()) return;
  // Works on a copy, because the page id has to be written into a record the caller passed as
  // const.
  ObjectRecord onPage;
  std::memcpy(&onPage, filled, sizeof onPage);
  onPage.trackState = int32_t(page_);
  PSElement el;
  ShapePictographElement(port_, &onPage, r, &el);
  PdfPictoFill(&el);
}

// Draws the frame around a text by itself, without Begin and End: it takes over record_ and mode_
// and saves its own state, but leaves path_ alone. The angle is used as it is, with no 100 added.
// False means a failed state or nothing to paint; true says only that the frame was attempted.
bool PdfDevice::TextFrame(GrafPtr port, const ObjectRecord* record, const LRect& textRect, int16_t angle) {
  constexpr float kMarginPx = 4;
  record_ = record;
  mode_ = kPdfPaintNone;
  Note(ShapePdfSetGraphicsState(page_, record, &mode_));
  if (Failed() || mode_ == kPdfPaintNone) return false;
  RectF rf;
  LRectToRectF(port, &textRect, &rf, Point{0, 0});
  // Widens the frame by 4 pixels on each side, so 100 by 20 becomes 108 by 28. The centre stays
  // put, and with it the pivot of the turn.
  rf.X -= kMarginPx;
  rf.Y -= kMarginPx;
  rf.Width += 2 * kMarginPx;
  rf.Height += 2 * kMarginPx;
  Save();
  if (!Failed()) {
    GraphicsPath path(FillModeAlternate);
    path.AddRectangle(rf);
    float m[6];
    pwkinds::TurnAboutPixels(float(angle), rf.X + rf.Width / 2, rf.Y + rf.Height / 2, m);
    Concat(m);
    Comment("Text Rect");
    if (!Failed()) Note(ShapePdfGraphicsPaint(page_, &path, mode_, 1));
  }
  Restore();
  return true;
}

}  // namespace pwoutput
