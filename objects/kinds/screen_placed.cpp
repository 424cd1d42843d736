// The screen device's placed files: an EPS file's preview or placeholder, a metafile played into
// its bounds, a placed PDF page rendered in memory and drawn at its own size.
#include <QImage>
#include <algorithm>
#include <cstring>
#include <string>

#include "core/utilities.h"
#include "draw/gdiplus_paths.h"
#include "draw/metafile_bits.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "core/screen_dpi.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/epsf.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/picture_services.h"
#include "objects/kinds/placed_pdf.h"
#include "objects/kinds/screen_device.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/text.h"

using namespace pwgdiplus;

namespace pwkinds {
namespace {

// In points, as the division by 72 in DrawPlaceholder shows; it stops the label growing further in
// a wide box.
constexpr float kMaxPlaceholderText = 72;
constexpr int kMaxEmSteps = 1000;
const char* const kNoPreviewText = "No Preview Image";

// Gives 0 for a null port, or one without a window record, so callers test the context before
// drawing with it.
HDC PortDC(GrafPtr port) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  return w ? HDC(w->currentDC) : HDC(0);
}

// The local rectangle of the record's drawn bounds.
Rect BoundsLocalRect(const ObjectRecord* r) {
  // GetObjectLocalRect takes a whole record, so the bounds are set as the geometry of a stack copy
  // and the caller's record stays untouched.
  ObjectRecord self;
  std::memcpy(&self, r, sizeof self);
  self.geometry = self.bounds;
  Point local[2];
  GetObjectLocalRect(&self, local);
  return Rect{local[0].v, local[0].h, local[1].v, local[1].h};
}

// Draws on the device's graphics, or on one of the context's own for the length of the call.
template <class Body>
void WithGraphics(Graphics* g, HDC dc, Body body) {
  // A borrowed graphics keeps whatever the body changes, so a body that sets modes must save and
  // restore the state itself, as DrawPlaceholder does.
  if (g) {
    body(g);
    return;
  }
  // With neither a graphics nor a context the body is skipped, and the caller is not told.
  if (!dc) return;
  Graphics own(dc);
  if (own.GetLastStatus() == Ok) body(&own);
}

void DrawPlaceholder(Graphics* on, HDC dc, const Rect& rc) {
  WithGraphics(on, dc, [&](Graphics* g) {
    const GraphicsState state = g->Save();
    g->SetSmoothingMode(SmoothingModeAntiAlias);
    const float x = rc.left, y = rc.top, w = float(rc.right - rc.left), h = float(rc.bottom - rc.top);
    GraphicsPath box;
    box.AddRectangle(RectF(x, y, w, h));
    Pen black(Color(0, 0, 0), 1);
    g->DrawPath(&black, &box);
    g->DrawLine(&black, x, y, x + w, y + h);
    g->DrawLine(&black, x, y + h, x + w, y);
    const std::u16string text(kNoPreviewText, kNoPreviewText + std::strlen(kNoPreviewText));
    const FontFamily arial(u"Arial");
    StringFormat oneLine(StringFormatFlagsNoWrap);
    int em = 1;
    // Only the width is tested, in a layout rectangle too large to cut the text. The loop stops at
    // the first size that is too wide, so em - 1 is the last that fitted: stopping at 41 gives 40
    // * 0.75 = 30 points, or 40 pixels at 96 dots per inch. Stopping at 1 gives 0, and the label
    // is left out.
    for (; em < kMaxEmSteps; ++em) {
      const Font font(&arial, float(em));
      RectF bounds;
      g->MeasureString(reinterpret_cast<const WCHAR*>(text.c_str()), int(text.size()), &font, RectF(0, 0, 1e6f, 1e6f),
                       &oneLine, &bounds);
      if (bounds.Width > w) break;
    }
    const float size = std::min(kMaxPlaceholderText, float(em - 1) * 0.75f);
    if (size > 0) {
      const double pixels = double(size) * GetScreenDpiX() / 72.0;
      const QFont qfont = MakeQFont(arial.Resolved(), pixels, FontStyleRegular);
      const QString label = QString::fromUtf8(kNoPreviewText);
      const QFontMetricsF metrics(qfont);
      const PointF origin(float(x + (w - metrics.horizontalAdvance(label)) / 2),
                          float(y + (h - metrics.height()) / 2));
      GraphicsPath outline;
      AddTextOutline(&outline, qfont, label, origin);
      // The black stroke goes first: it straddles the outline, and the white fill then covers its
      // inner half, leaving a rim of about 1.5 pixels that keeps the label readable over the
      // crossed lines.
      Pen thick(Color(0, 0, 0), 3);
      g->DrawPath(&thick, &outline);
      SolidBrush white(Color(255, 255, 255));
      g->FillPath(&white, &outline);
    }
    g->Restore(state);
  });
}

// The picture preview drawn over the rectangle with its black left out.
bool DrawPicturePreview(Graphics* on, HDC dc, Handle file, int32_t length, const Rect& rc) {
  // The length must lie within the handle, because that many bytes are copied from it below.
  if (length < 10 || length > int32_t(pwml_GetHandleSize(file))) return false;
  Handle copy = pwml_NewHandle(Size(length));
  if (!copy) return false;
  // The file is dereferenced only after the allocation, which may move the block; a pointer taken
  // earlier could be stale.
  std::memcpy(*copy, *file, size_t(length));
  QImage image;
  const int16_t status =
      RenderPictureImage(reinterpret_cast<PicHandle>(copy), rc.right - rc.left, rc.bottom - rc.top, &image);
  // Released before the status is looked at, so a failed rendering frees the copy too.
  pwml_DisposeHandle(copy);
  if (status != noErr) return false;
  // The loop reads each pixel as a 32-bit QRgb, so the image must be in this format first. The
  // test ignores alpha and takes exact black only: 0xFF000000 becomes fully transparent,
  // 0xFF010101 stays.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((px[x] & 0xFFFFFF) == 0) px[x] = 0;
  }
  WithGraphics(on, dc, [&](Graphics* g) {
    g->DrawImage(image, rc.left, rc.top, float(rc.right - rc.left), float(rc.bottom - rc.top));
  });
  return true;
}

}  // namespace

// The offset serves as the length of the preview at the front of the file. Zero, an invalid handle
// or a preview that fails to draw all end at the placeholder; a drag returns before any of that.
void ScreenDevice::PlacedEPS(const char*, const ObjectRecord* record, Handle file, int32_t offset) {
  if (!record || !port_) return;
  const HDC dc = PortDC(port_);
  const Rect rc = BoundsLocalRect(record);
  if (dc && InFeedback(record)) {
    // The path belongs to this call, like the pen, and both are released once the outline is
    // drawn.
    GraphicsPath* path = BuildEPSFPath(port_, record, false);
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    pwdraw::DrawPathXor(dc, path, pen, 1);
    ::DeleteObject(pen);
    delete path;
    return;
  }
  bool drawn = false;
  if (dc && offset > 0 && IsValidHandle(file)) {
    if (record->flags & kObjMetafilePreview) {
      // An offset past the end is cut to the handle's size, so 5000 in a handle of 3000 bytes
      // plays 3000; DrawPicturePreview refuses such a length instead.
      const int32_t have = std::min<int32_t>(offset, int32_t(pwml_GetHandleSize(file)));
      drawn = PlayMetafileBits(port_, file, have, &rc, IsEnhancedMetafileBits(*file, size_t(have)));
    } else {
      drawn = DrawPicturePreview(g_, dc, file, offset, rc);
    }
  }
  if (!drawn) DrawPlaceholder(g_, dc, rc);
}

// The result of the playing is not used, so unlike PlacedEPS this draws no placeholder when it
// fails.
void ScreenDevice::Metafile(const char*, const ObjectRecord* record, Handle bits, bool enhanced) {
  if (!record || !IsValidHandle(bits)) return;
  const Rect rect = BoundsLocalRect(record);
  PlayMetafileBits(port_, bits, int32_t(pwml_GetHandleSize(bits)), &rect, enhanced);
}

void ScreenDevice::PlacedPDF(const char*, const ObjectRecord* record, Handle file, int32_t from) {
  if (!record || !port_) return;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_));
  // A drag, or a port with no context, gets the placeholder, while a start outside the file below
  // draws nothing.
  if (!w || !w->currentDC || !IsValidHandle(file) || (record->flags & kObjFeedbackFlag)) {
    DrawPdfPlaceholder(port_, record);
    return;
  }
  const int32_t size = int32_t(pwml_GetHandleSize(file));
  if (from < 0 || from >= size) return;
  // A zoom of 3 over 2 gives 1.5; a zero or negative part gives 1, which also avoids dividing by
  // zero.
  const double zoom = w->zoomNumerator > 0 && w->zoomDenominator > 0
                          ? double(w->zoomNumerator) / double(w->zoomDenominator)
                          : 1.0;
  // Rendering allocates nothing of the heap, so the bytes stay where they are for the call.
  const QImage raster =
      PlacedPDFImage(record, reinterpret_cast<const uint8_t*>(*file) + from, size - from, zoom);
  if (raster.isNull()) return;
  if (!g_ || g_->GetLastStatus() != Ok) {
    Note(paramErr);
    return;
  }
  // No return may come between this and the Restore, or the modes and transform would leak into
  // later drawing.
  const GraphicsState state = g_->Save();
  g_->SetSmoothingMode(SmoothingModeAntiAlias);
  g_->SetCompositingQuality(CompositingQualityHighQuality);
  RectF rf;
  GetObjectRectF(record, &rf);
  // The scale is prepended, so it acts on the image before the move and the corner is not
  // multiplied by it: with the corner at (100, 50), zoom 2 and no earlier transform, image point
  // (10, 10) lands at (120, 70).
  g_->TranslateTransform(rf.X, rf.Y, MatrixOrderAppend);
  g_->ScaleTransform(float(zoom), float(zoom), MatrixOrderPrepend);
  // At its own size and resolution: pixels of the image's dots per inch in the 96 of the world.
  const double dpiX = raster.dotsPerMeterX() > 0 ? raster.dotsPerMeterX() * 0.0254 : 96;
  const double dpiY = raster.dotsPerMeterY() > 0 ? raster.dotsPerMeterY() * 0.0254 : 96;
  // A raster 288 pixels wide at 144 dots per inch is drawn 192 units wide, before the zoom.
  g_->DrawImage(raster, 0, 0, float(raster.width() * 96 / dpiX), float(raster.height() * 96 / dpiY));
  g_->Restore(state);
}

}  // namespace pwkinds
