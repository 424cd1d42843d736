// Rendering of the Windows canvas: a page area into an enhanced metafile, pictures and symbol
// samples into bitmaps, the window's background paint, and the window's invalid area.
#include <cmath>
#include <cstring>

#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "core/render_flags.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "core/screen_dpi.h"
#include "model/canvas_gworld.h"
#include "objects/canvas_win.h"
#include "objects/canvas_win_services.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/metafile/metafile.h"
#include "platform/mfc/cdc.h"
#include "platform/win32/mapmodes.h"

namespace {

// Points to the inch; a render at this dpi has a zoom of exactly 100/100.
constexpr int16_t kStandardDpi = 72;
// Zooms set here are whole percentages, so the numerator alone carries the scale.
constexpr int16_t kZoomDenominator = 100;
constexpr uint32_t kWindowPaletteChanged = 0x01;
constexpr int32_t kEditFrameInset = 8;
constexpr int32_t kEditFrameRightTrim = 4;
// The description of the metafiles: the program, then the picture, each ended by a zero, and a
// final zero.
constexpr char16_t kMetafileDescription[] = u"Plotwell 6\0Chart EnhMetaFile\0";

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }
WindowRecord* RecordOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

// Conversion to int32_t that is defined for every double: NaN gives 0 and values out of range stop
// at the nearest limit, where a plain cast would be undefined.
int32_t Trunc32(double x) {
  if (!(x == x)) return 0;
  return int32_t(std::clamp(std::trunc(x), -2147483648.0, 2147483647.0));
}

// The record's device context of the drawing in progress, set for one span.
class CurrentDCScope {
 public:
  CurrentDCScope(GrafPtr port, HDC dc) : port_(port) {
    if (WindowRecord* w = RecordOf(port)) {
      saved_ = w->currentDC;
      w->currentDC = dc;
    }
  }
  ~CurrentDCScope() {
    if (WindowRecord* w = RecordOf(port_)) w->currentDC = saved_;
  }
  CurrentDCScope(const CurrentDCScope&) = delete;
  CurrentDCScope& operator=(const CurrentDCScope&) = delete;

 private:
  GrafPtr port_;
  uint32_t saved_ = 0;
};

// Puts back the three view fields that RenderToMetafile changes; both its failure exit and its
// normal exit go through here.
void RestoreView(GrafPtr port, int16_t numerator, int16_t denominator, LPoint origin) {
  if (WindowRecord* w = RecordOf(port)) {
    w->zoomNumerator = numerator;
    w->zoomDenominator = denominator;
    w->scrollOrigin = origin;
  }
}

// Answers false and leaves the outputs untouched when the bitmap is null or GDI cannot describe
// it. A negative height is returned as its absolute value.
bool BitmapSize(HBITMAP bitmap, int* width, int* height) {
  BITMAP info{};
  if (!bitmap || GetObject(bitmap, sizeof info, &info) == 0) return false;
  *width = info.bmWidth;
  *height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  return true;
}

// One symbol of the sample drawn into the world's rectangle, the character centred with the pen.
void DrawOneSymbol(GrafPtr world, const Rect& bounds, const SymbolSample& symbol, int16_t offset) {
  const int16_t number = int16_t(symbol.symbol + offset);
  pwml_TextFont(symbol.font);
  pwml_TextSize(symbol.size);
  const int16_t height = int16_t(bounds.bottom - bounds.top);
  const int16_t width = int16_t(bounds.right - bounds.left);
  if (symbol.flags & kSymbolShape) {
    const int16_t v = int16_t(bounds.top + height / 2);
    const int16_t h = int16_t(bounds.left + width / 2);
    const int16_t d = int16_t(symbol.size / 2);
    // The box spans 2d + 1 pixels about the centre. With size 10 and the centre at 20, d is 5 and
    // the box runs from 14 to 25, which is 11 pixels; size 9 gives d = 4 and 9 pixels.
    const Rect box{int16_t(v - d - 1), int16_t(h - d - 1), int16_t(v + d), int16_t(h + d)};
    if (symbol.flags & kSymbolPictograph) {
      // The pictograph's object list is read back by the library work; until then nothing shows.
      if (Handle blocks = CanvasGetChartPicture(symbol.picture)) pwml_DisposeHandle(blocks);
    } else {
      CanvasDrawSymbolShape(world, &box, symbol.size, symbol.colour, number);
    }
    return;
  }
  // The width comes in 1/256 units, hence the division before it is used in pixels.
  const int32_t charWidth = CanvasCharWidthInFont(number, symbol.metricsFont) / 256;
  FontInfo info{};
  pwml_GetFontInfo(&info);
  // The pen sits on the baseline, so half the ascent is added to the middle. In a cell 30 wide and
  // 40 high at the origin, a character 10 wide with an ascent of 12 starts at h = 15 - 5 = 10, v =
  // 20 + 6 = 26. The metrics must be read after the font and size are set.
  pwml_MoveTo(int16_t(bounds.left + width / 2 - charWidth / 2), int16_t(bounds.top + height / 2 + info.ascent / 2));
  DrawSymbolSample(world, &bounds, &symbol, offset);
}

// The shared offscreen world of one sample cell, current and erased to the background, with a
// drawing surface over its context; released when it goes.
class SampleWorld {
 public:
  SampleWorld(int width, int height) : bounds_{0, 0, int16_t(height), int16_t(width)} {
    // The previous port is taken before anything can fail, because the destructor restores it even
    // when the constructor returned early.
    pwml_GetGWorld(&savedPort_, &savedDevice_);
    if (GetCanvasOffscreen(&copy_, 32, &bounds_, nullptr, nullptr, 0) != noErr) return;
    world_ = GetCanvasGWorld();
    if (!world_) return;
    dc_ = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world_))));
    pwml_SetGWorld(world_, nullptr);
  }
  ~SampleWorld() {
    // The offscreen can be held although no world or context was found, so its release depends on
    // copy_ alone and not on ok().
    if (copy_) ReleaseCanvasOffscreen(copy_);
    pwml_SetGWorld(savedPort_, savedDevice_);
  }
  SampleWorld(const SampleWorld&) = delete;
  SampleWorld& operator=(const SampleWorld&) = delete;

  bool ok() const { return world_ && dc_; }
  GrafPtr port() const { return reinterpret_cast<GrafPtr>(world_); }
  HDC dc() const { return dc_; }
  const Rect& bounds() const { return bounds_; }
  void Erase(const SymbolSample& symbol, COLORREF background) {
    ForeColorFromIndex(symbol.colour);
    // QuickDraw colours have 16 bits to a component and a COLORREF has 8: a component of 255
    // becomes 65280.
    const RGBColor back{uint16_t(GetRValue(background) * 256), uint16_t(GetGValue(background) * 256),
                        uint16_t(GetBValue(background) * 256)};
    pwml_RGBBackColor(&back);
    pwml_EraseRect(&bounds_);
    // The erase leaves the last column and row (the port's rectangle drawing with a null pen):
    // the whole cell takes the background through GDI as well.
    GdiFlush();
    const RECT whole{0, 0, bounds_.right, bounds_.bottom};
    const HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc_, &whole, brush);
    DeleteObject(brush);
  }
  // A character goes through a drawing surface, which over a context works on a copy of its
  // pixels and writes the copy back when it goes, over whatever QuickDraw drew meanwhile. The
  // surface draws on a clear layer instead, laid over the world only when something reached it.
  // A drawn shape is QuickDraw's alone.
  void Draw(const SymbolSample& symbol, int16_t offset) {
    if (symbol.flags & kSymbolShape) {
      DrawOneSymbol(port(), bounds_, symbol, offset);
      return;
    }
    QImage layer(bounds_.right - bounds_.left, bounds_.bottom - bounds_.top, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // While this surface is current, characters drawn through it land in the layer, and whatever
    // QuickDraw draws directly still goes to the world. The surface is deleted before the layer's
    // pixels are read, so that its drawing has ended by then.
    PushCurrentGraphics(pwgdiplus::Graphics::FromImage(&layer));
    DrawOneSymbol(port(), bounds_, symbol, offset);
    delete gCurrentGraphics;
    gCurrentGraphics = nullptr;
    PopCurrentGraphics();
    // Nothing through the surface: the world keeps QuickDraw's pixels untouched.
    bool drawn = false;
    // One pixel with any alpha is enough, so both loops stop at the first one found.
    for (int y = 0; y < layer.height() && !drawn; ++y)
      for (int x = 0; x < layer.width() && !drawn; ++x) drawn = qAlpha(layer.pixel(x, y)) != 0;
    if (!drawn) return;
    GdiFlush();
    // This surface lives until the function returns and only then is finished with the context, so
    // the caller flushes and copies the cell after Draw, not during it.
    pwgdiplus::Graphics over(dc_);
    over.DrawImage(layer, 0, 0, float(layer.width()), float(layer.height()));
  }
  void Flush() { GdiFlush(); }

 private:
  Rect bounds_;
  CGrafPtr savedPort_ = nullptr;
  GDHandle savedDevice_ = nullptr;
  CGrafPtr copy_ = nullptr;
  GWorldPtr world_ = nullptr;
  HDC dc_ = 0;
};

}  // namespace

// ---- metafiles ----

void* CPWCanvasWin::RenderToMetafile(HDC reference, const Rect* rect, int32_t a, int32_t b, int16_t dpi) {
  // A resolution of 0 or below has no zoom; it is refused like a missing argument.
  if (!IsCanvasValid(this) || !reference || !rect || dpi <= 0) return nullptr;
  // The picture is recorded by lending the window record a zoom and a scroll origin, sending the
  // objects a draw message, then restoring everything. The caller owns the metafile returned and
  // gives it up through DeleteMetafile.
  WindowRecord* w = RecordOf(port);
  if (!w) return nullptr;
  const uint32_t savedDC = w->currentDC;
  const int16_t savedNumerator = w->zoomNumerator;
  const int16_t savedDenominator = w->zoomDenominator;
  const LPoint savedOrigin = w->scrollOrigin;
  const LRect savedArea = gDrawingLRect;
  const Point savedOffset = gDrawingOrigin;

  // Page units are 1/256 of a unit of the rectangle, so a side of 100 becomes 25600.
  const LRect area{int32_t(rect->top) * 256, int32_t(rect->left) * 256, int32_t(rect->bottom) * 256,
                   int32_t(rect->right) * 256};
  const float ratio = float(kStandardDpi) / float(dpi);
  // The zoom is 72/dpi as a rounded percentage: dpi 72 gives 100, dpi 96 gives 75.5 truncated to
  // 75, and dpi 300 gives 24.5 truncated to 24.
  w->zoomNumerator = int16_t(Trunc32(double(ratio) * 100 + 0.5));
  w->zoomDenominator = kZoomDenominator;
  w->scrollOrigin = LPoint{area.top, area.left};
  // The drawing area is widened by the area as it lies once shifted to the origin, while the draw
  // message below still carries the unshifted one. The scroll origin accounts for the difference.
  LRect moved = area;
  OffsetLRect(&moved, -area.left, -area.top);
  UnionLRect(&moved, &gDrawingLRect);
  gDrawingOrigin = Point{0, 0};

  int32_t frameValues[4] = {moved.top, moved.left, moved.bottom, moved.right};
  // CreateEnhMetaFileW takes its frame in hundredths of a millimetre, which is what this call
  // turns the page units into. The values are in the order top, left, bottom, right, so the width
  // is the fourth less the second.
  ScaleRectToDevice(reference, frameValues);
  const RECT frame{0, 0, frameValues[3] - frameValues[1], frameValues[2] - frameValues[0]};
  const HDC mdc = CreateEnhMetaFileW(reference, nullptr, &frame, kMetafileDescription);
  if (!mdc) {
    RestoreView(port, savedNumerator, savedDenominator, savedOrigin);
    gDrawingLRect = savedArea;
    gDrawingOrigin = savedOffset;
    return nullptr;
  }
  const int areaWidth = rect->right - rect->left;
  const int areaHeight = rect->bottom - rect->top;
  // The fixed mapping modes ignore extent calls, so the mode has to be set first. Equal window and
  // viewport extents make one logical unit one device unit while recording.
  SetMapMode(mdc, MM_ANISOTROPIC);
  SetWindowExtEx(mdc, areaWidth, areaHeight, nullptr);
  SetViewportExtEx(mdc, areaWidth, areaHeight, nullptr);

  RenderFlags& flags = GetRenderFlags();
  const bool savedPointUnits = flags.pointUnitRender;
  gDrawEveryObject = 1;
  flags.pointUnitRender = true;
  gRecordingMetafile = 1;
  {
    GrafPtr savedPort = nullptr;
    pwml_GetPort(&savedPort);
    pwml_MacSetPort(port);
    BeginPortDrawing(port, 0);
    const RECT whole{0, 0, areaWidth, areaHeight};
    // The area is filled first with the metafile context's own background colour, so the objects
    // are recorded over an opaque ground.
    const HBRUSH background = CreateSolidBrush(GetBkColor(mdc));
    FillRect(mdc, &whole, background);
    DeleteObject(background);
    CurrentDCScope current(port, mdc);
    {
      // The inner block ends the drawing surface before EndPortDrawing, and the outer one ends the
      // record's use of the context before CloseEnhMetaFile. Closing makes the context handle
      // invalid, so nothing may still hold it then.
      CurrentGraphicsScope surface(mdc);
      CanvasSendToObjects(port, &area, GetPortObjectList(port), kObjMsgDraw, int16_t(a), int16_t(b));
    }
    EndPortDrawing();
    pwml_MacSetPort(savedPort);
  }
  const HENHMETAFILE metafile = CloseEnhMetaFile(mdc);

  gDrawEveryObject = 0;
  flags.pointUnitRender = savedPointUnits;
  gRecordingMetafile = 0;
  RestoreView(port, savedNumerator, savedDenominator, savedOrigin);
  if (WindowRecord* again = RecordOf(port)) again->currentDC = savedDC;
  gDrawingLRect = savedArea;
  gDrawingOrigin = savedOffset;
  return metafile ? reinterpret_cast<void*>(uintptr_t(metafile)) : nullptr;
}

// Answers 0 on success, paramErr for null, and a status of its own when GDI refuses the handle.
int32_t CPWCanvasWin::DeleteMetafile(void* metafile) {
  if (!metafile) return paramErr;
  return DeleteEnhMetaFile(HENHMETAFILE(reinterpret_cast<uintptr_t>(metafile))) ? 0 : kStatusMetafileNotDeleted;
}

// Converts page units, 1/256 of a device pixel, into hundredths of a millimetre on the device. On
// one 320 mm and 1280 pixels wide, a pixel is 25 units, so 25600 becomes 640000, and the shift by
// 8 leaves 2500, or 25 mm. A device that reports no pixels scales everything to 0 instead of
// dividing by zero.
void CPWCanvasWin::ScaleRectToDevice(HDC dc, int32_t r[4]) {
  if (!r) return;
  const int horizontalPixels = GetDeviceCaps(dc, HORZRES);
  const int verticalPixels = GetDeviceCaps(dc, VERTRES);
  const double h = horizontalPixels ? std::abs(GetDeviceCaps(dc, HORZSIZE)) * 100.0 / horizontalPixels : 0;
  const double v = verticalPixels ? std::abs(GetDeviceCaps(dc, VERTSIZE)) * 100.0 / verticalPixels : 0;
  r[0] = Trunc32(v * r[0]) >> 8;
  r[1] = Trunc32(h * r[1]) >> 8;
  r[2] = Trunc32(v * r[2]) >> 8;
  r[3] = Trunc32(h * r[3]) >> 8;
}

void CPWCanvasWin::ScaleRectToDevice(HDC dc, const Rect* in, RECT* out) {
  if (!in || !out) return;
  // Whole pixels are raised to 1/256 units to match the shift in the array form. The array runs
  // top, left, bottom, right, but a RECT starts with left, so the values change places on the way
  // out.
  int32_t r[4] = {int32_t(in->top) * 256, int32_t(in->left) * 256, int32_t(in->bottom) * 256,
                  int32_t(in->right) * 256};
  ScaleRectToDevice(dc, r);
  *out = RECT{r[1], r[0], r[3], r[2]};
}

// Sets the zoom to the ratio of the device's dpi to a reference dpi and scales the optional
// rectangle alike. A dpi of 0 means the screen's. The previous zoom is returned packed by MakeZoom
// so that the caller can restore it; 0 means there was no window record.
int32_t CPWCanvasWin::SetZoomForDevice(HDC dc, int32_t r[4], int16_t dpi) {
  WindowRecord* w = RecordOf(port);
  if (!w) return 0;
  const int32_t previous = MakeZoom(w->zoomNumerator, w->zoomDenominator);
  const int32_t reference = dpi ? dpi : GetScreenDpiX();
  if (reference <= 0) return previous;
  const double x = double(GetDeviceCaps(dc, LOGPIXELSX)) / reference;
  // A 600 dpi device against a 96 dpi reference gives x = 6.25, a zoom of 625/100, and turns a
  // coordinate of 100 into 625. The zoom keeps only two decimals, while the rectangle is scaled by
  // the full ratio: against 72 dpi the zoom is 833/100 but the factor is 8.333.
  w->zoomNumerator = int16_t(Trunc32(x * 100));
  w->zoomDenominator = kZoomDenominator;
  if (r)
    for (int i = 0; i < 4; ++i) r[i] = Trunc32(x * r[i]);
  return previous;
}

// Measures against the screen's dpi and drops the previous zoom, so a caller that must restore it
// has to use the array form or save it beforehand.
void CPWCanvasWin::SetZoomForDevice(HDC dc, Rect* rect) {
  int32_t r[4] = {0, 0, 0, 0};
  if (rect) r[0] = rect->top, r[1] = rect->left, r[2] = rect->bottom, r[3] = rect->right;
  SetZoomForDevice(dc, rect ? r : nullptr, 0);
  if (rect) *rect = Rect{int16_t(r[0]), int16_t(r[1]), int16_t(r[2]), int16_t(r[3])};
}

// ---- the window's update area ----

void CPWCanvasWin::SetUpdateClip(const Rect* rect) {
  if (!rect || !port) return;
  if (WindowRecord* w = RecordOf(port)) w->contentRect = *rect;
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  // pwml_ClipRect acts on whichever port is current, so the clip is set only when that is this
  // canvas's port. The record and the drawing area are updated either way.
  if (current == port) {
    pwml_ClipRect(rect);
    pwml_UpdatePort(port);
  }
  RectToLRect(port, rect, &gDrawingLRect);
}

// Takes port coordinates, null meaning the whole port, and only marks the area: the painting comes
// with a later update. RedrawCanvasRect, by contrast, uses its rectangle unshifted, does not ask
// for the background to be erased, and updates at once.
int32_t CPWCanvasWin::InvalidateCanvasRect(const Rect* rect) {
  WindowRecord* w = RecordOf(port);
  if (!w || !WindowAlive()) return 0;
  Point offset{};
  LPtToPt(port, w->scrollOrigin, &offset, Point{0, 0});
  const Rect area = rect ? *rect : port->portRect;
  // The scroll origin converted to pixels is the shift from port to window coordinates.
  const RECT window{area.left + offset.h, area.top + offset.v, area.right + offset.h, area.bottom + offset.v};
  pwmessages::InvalidateRect(hwnd, &window, true);
  if (WindowRecord* again = RecordOf(port)) again->flags |= kWindowChangedFlag;
  LRect page{};
  RectToLRect(port, &area, &page);
  // The area is joined to what is already waiting, so several invalidations before one paint add
  // up. PaintBackground empties the drawing area when it has finished.
  UnionLRect(&page, &gDrawingLRect);
  return 1;
}

int32_t CPWCanvasWin::RedrawCanvasRect(const Rect* rect) {
  if (!WindowAlive()) return 0;
  RECT r{};
  if (rect) r = RECT{rect->left, rect->top, rect->right, rect->bottom};
  if (!pwmessages::InvalidateRect(hwnd, rect ? &r : nullptr, false)) return 0;
  // UpdateWindow has the window paint before it returns, so callers can rely on the new pixels but
  // must be ready for painting code to run inside this call.
  pwmessages::UpdateWindow(hwnd);
  return 1;
}

// ---- painting ----

int32_t CPWCanvasWin::PaintBackground(HDC dc, const Rect* rect) {
  // The result is 0 whether or not anything was painted. Nothing is drawn while a document is
  // being read or when the window has no document.
  const WindowRecord* w = RecordOf(port);
  if (GetCanvasReadFlag() || !w || !w->docRecord) return 0;
  Handle doc = H(w->docRecord);
  // The objects draw against the current document, so the window's own one is made current here
  // and the previous one is put back at the end.
  Handle savedDoc = SetCurrentDocRecord(doc);
  const Rect area = rect ? *rect : port->portRect;

  if (gCurrentGraphics) {
    float width = float(area.right - area.left);
    float height = float(area.bottom - area.top);
    float left = area.left;
    float top = area.top;
    if (GetRenderFlags().pointUnitRender) {
      // In a point-unit render the white ground starts at the origin and grows by the screen's
      // pixels per point: at 96 dpi the factor is 96/72, so a width of 300 covers 400.
      const float s = float(GetScreenDpiX()) / kStandardDpi;
      left = top = 0;
      width *= s;
      height *= s;
    }
    pwgdiplus::SolidBrush white(pwgdiplus::Color(255, 255, 255, 255));
    gCurrentGraphics->FillRectangle(&white, left, top, width, height);
  }

  const uint32_t savedDC = w->currentDC;
  if (WindowRecord* again = RecordOf(port)) {
    again->currentDC = dc;
    again->contentRect = port->portRect;
  }
  const LRect savedArea = gDrawingLRect;
  RectToLRect(port, &area, &gDrawingLRect);
  // The base class does the drawing; the context, content rectangle and drawing area set above are
  // what it works from.
  CPWCanvas::PaintBackground(dc, &area);
  gDrawingLRect = savedArea;
  GdiFlush();

  if (editObjectIndex >= 0 && editRect.right > editRect.left && editRect.bottom > editRect.top && gCurrentGraphics) {
    // The in-place editor keeps its own pixels; the band around it is hatched.
    RECT inner = editRect;
    // The right side loses 12 pixels and the other sides 8. An edit rectangle from (0, 0) to (200,
    // 50) leaves the inner one from (8, 8) to (188, 42).
    inner.right -= kEditFrameRightTrim;
    inner.left += kEditFrameInset;
    inner.top += kEditFrameInset;
    inner.right -= kEditFrameInset;
    inner.bottom -= kEditFrameInset;
    pwgdiplus::GraphicsPath band;
    band.AddRectangle(pwgdiplus::RectF(float(editRect.left), float(editRect.top), float(editRect.right - editRect.left),
                                       float(editRect.bottom - editRect.top)));
    // A path fills in alternate mode by default, so the second rectangle cuts a hole in the first
    // and the editor's pixels survive. If the insets leave no inner area, the whole edit rectangle
    // is hatched.
    if (inner.right > inner.left && inner.bottom > inner.top)
      band.AddRectangle(pwgdiplus::RectF(float(inner.left), float(inner.top), float(inner.right - inner.left),
                                         float(inner.bottom - inner.top)));
    pwgdiplus::HatchBrush hatch(pwgdiplus::HatchStyleBackwardDiagonal, pwgdiplus::Color(255, 0, 0, 0),
                                pwgdiplus::Color(255, 255, 255, 255));
    gCurrentGraphics->FillPath(&hatch, &band);
    gCurrentGraphics->Flush();
  }

  // Everything waiting has now been painted, so the area starts empty for the next invalidation to
  // join.
  gDrawingLRect = LRect{0, 0, 0, 0};
  if (WindowRecord* again = RecordOf(port)) again->currentDC = savedDC;
  SetCurrentDocRecord(savedDoc);
  return 0;
}

int32_t CPWCanvasWin::PaintExtras(HDC) { return 0; }

// Paints the canvas into another context, such as a printer's, over a white ground when a drawing
// surface is current. It answers 0 in every case.
int32_t CPWCanvas::DrawToDC(CDC* dc, const Rect* rect) {
  if (!rect || !RecordOf(port)) return 0;
  if (gCurrentGraphics) {
    pwgdiplus::SolidBrush white(pwgdiplus::Color(255, 255, 255, 255));
    gCurrentGraphics->FillRectangle(&white, float(rect->left), float(rect->top), float(rect->right - rect->left),
                                    float(rect->bottom - rect->top));
  }
  WindowRecord* w = RecordOf(port);
  const uint32_t held = w->currentDC;
  const HDC out = dc ? dc->GetSafeHdc() : 0;
  w->currentDC = out;
  // A text edited in place prints as its object; the editor's band is the window's alone.
  auto* win = dynamic_cast<CPWCanvasWin*>(this);
  const int32_t editing = win ? win->editObjectIndex : -1;
  // PaintBackground draws the band only for an index of 0 or more, so -1 suppresses it for this
  // one call, and the index is put back right after.
  if (win) win->editObjectIndex = -1;
  PaintBackground(out, rect);
  if (win) win->editObjectIndex = editing;
  if (WindowRecord* again = RecordOf(port)) again->currentDC = held;
  return 0;
}

// ---- palettes ----

void CPWCanvasWin::InstallPalette(int16_t) {
  if (!WindowAlive()) return;
  RealizeCanvasPalette();
}

int32_t CPWCanvasWin::RealizeCanvasPalette() {
  // True-colour screens realise no palette; the window is still told its colours changed.
  if (WindowRecord* w = RecordOf(port)) w->flags |= kWindowPaletteChanged;
  return 0;
}

// ---- bitmaps ----

int32_t CPWCanvasWin::ExportToDC(HBITMAP bitmap, const Rect* rect) { return CanvasExportToBitmap(this, bitmap, rect); }

// Exports to the bitmap currently selected in the context, over its full size; a context without a
// usable bitmap gives paramErr.
int32_t CPWCanvasWin::ExportToDC(HDC dc) {
  const HBITMAP bitmap = HBITMAP(GetCurrentObject(dc, OBJ_BITMAP));
  int width = 0, height = 0;
  if (!BitmapSize(bitmap, &width, &height)) return paramErr;
  const Rect whole{0, 0, int16_t(height), int16_t(width)};
  return ExportToDC(bitmap, &whole);
}

// The picture is drawn into a temporary 32-bit world and copied from there, so the bitmap can have
// another depth. It must not be selected in any context at the time, because GDI then refuses to
// select it here and the answer is false.
bool CPWCanvasWin::PictureToBitmap(Handle picture, HBITMAP bitmap, const Rect* rect) {
  if (!bitmap || !picture || !rect) return false;
  const HDC client = pwmessages::GetDC(hwnd);
  const HDC memory = CreateCompatibleDC(client);
  pwmessages::ReleaseDC(hwnd, client);
  if (!memory) return false;
  GWorldPtr world = nullptr;
  if (pwml_QTNewGWorld(&world, k32BGRAPixelFormat, rect, nullptr, nullptr, 0) != noErr || !world) {
    DeleteDC(memory);
    return false;
  }
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  pwml_GetGWorld(&savedPort, &savedDevice);
  pwml_SetGWorld(world, nullptr);
  pwml_DrawPicture(reinterpret_cast<PicHandle>(picture), rect);
  // The drawing has to be complete before BitBlt reads the world's pixels.
  GdiFlush();
  const HGDIOBJ old = ::SelectObject(memory, bitmap);
  const HDC worldDC = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world))));
  const bool copied = old && BitBlt(memory, 0, 0, rect->right - rect->left, rect->bottom - rect->top, worldDC, 0, 0, SRCCOPY);
  // The bitmap is deselected before the context is deleted, which leaves it free for the caller to
  // select or delete. The previous world is likewise made current again before this one is
  // disposed of.
  if (old) ::SelectObject(memory, old);
  pwml_SetGWorld(savedPort, savedDevice);
  pwml_DisposeGWorld(world);
  DeleteDC(memory);
  return copied;
}

// The bitmap is already selected in the caller's context and cannot be selected in a second one,
// so it serves only to give the size and the copy goes straight to that context.
int32_t CPWCanvasWin::PictureToBitmap(Handle picture, HDC dc) {
  const HBITMAP bitmap = HBITMAP(GetCurrentObject(dc, OBJ_BITMAP));
  int width = 0, height = 0;
  if (!picture || !BitmapSize(bitmap, &width, &height)) return 0;
  GWorldPtr world = nullptr;
  const Rect whole{0, 0, int16_t(height), int16_t(width)};
  if (pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &whole, nullptr, nullptr, 0) != noErr || !world) return 0;
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  pwml_GetGWorld(&savedPort, &savedDevice);
  pwml_SetGWorld(world, nullptr);
  pwml_DrawPicture(reinterpret_cast<PicHandle>(picture), &whole);
  GdiFlush();
  const HDC worldDC = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world))));
  const bool copied = BitBlt(dc, 0, 0, width, height, worldDC, 0, 0, SRCCOPY);
  pwml_SetGWorld(savedPort, savedDevice);
  pwml_DisposeGWorld(world);
  return copied ? 1 : 0;
}

// ---- symbol samples ----

bool DrawSymbolIntoBitmap(HBITMAP bitmap, const SymbolSample* symbol, const RECT* rect, COLORREF background) {
  if (!GetCurrentCanvas() || !symbol || !rect) return false;
  const int width = rect->right - rect->left;
  const int height = rect->bottom - rect->top;
  if (width <= 0 || height <= 0) return false;
  // The sample is composed offscreen and copied over in one step, so the bitmap never shows a
  // half-drawn cell.
  const HDC target = CreateCompatibleDC(pwgdi::ScreenDC());
  if (!target) return false;
  const HGDIOBJ old = ::SelectObject(target, bitmap);
  if (!old) {
    DeleteDC(target);
    return false;
  }
  bool copied = false;
  {
    SampleWorld world(width, height);
    if (world.ok()) {
      world.Erase(*symbol, background);
      // A symbol of -1 means no symbol: the cell shows the background alone.
      if (symbol->symbol != -1) world.Draw(*symbol, 0);
      world.Flush();
      copied = BitBlt(target, rect->left, rect->top, width, height, world.dc(), 0, 0, SRCCOPY);
    }
  }
  ::SelectObject(target, old);
  DeleteDC(target);
  return copied;
}

int32_t CPWCanvasWin::DrawSymbolSamples(const SymbolSample* symbol, const RECT* rect, COLORREF background) {
  if (!GetCurrentCanvas() || !symbol || !rect) return 0;
  const int cellWidth = symbol->cell.right - symbol->cell.left;
  const int cellHeight = symbol->cell.bottom - symbol->cell.top;
  if (cellWidth <= 0 || cellHeight <= 0 || symbol->count <= 0 || symbol->columns <= 0) return 0;
  const HDC target = CreateCompatibleDC(pwgdi::ScreenDC());
  if (!target) return 0;
  const HGDIOBJ old = ::SelectObject(target, symbol->bitmap);
  if (!old) {
    DeleteDC(target);
    return 0;
  }
  int32_t result = 0;
  {
    // A single world the size of one cell serves the whole sheet; each symbol is erased, drawn and
    // copied out before the next one reuses it.
    SampleWorld world(cellWidth, cellHeight);
    if (world.ok()) {
      int x = 0, y = 0;
      for (int32_t i = 0; i < symbol->count; ++i) {
        world.Erase(*symbol, background);
        world.Draw(*symbol, int16_t(i));
        world.Flush();
        result = BitBlt(target, rect->left + x, rect->top + y, cellWidth, cellHeight, world.dc(), 0, 0, SRCCOPY);
        x += cellWidth;
        // Cells run left to right and then down. With 4 columns, index 3 ends the first row and
        // index 4 starts the second at x = 0.
        if ((i + 1) % symbol->columns == 0) {
          x = 0;
          y += cellHeight;
        }
      }
    }
  }
  ::SelectObject(target, old);
  DeleteDC(target);
  return result;
}

// Draws through the same object procedure that handles symbols on the page, by wrapping the sample
// in a temporary object record. If no procedure is registered for the kind, nothing is drawn and
// the result is still noErr.
PWStatus DrawSymbolSample(GrafPtr port, const Rect* rect, const SymbolSample* symbol, int16_t offset) {
  if (!rect || !symbol) return paramErr;
  ObjectRecord record{};
  record.kind = kKindSymbol;
  RectToLRect(port, rect, &record.bounds);
  record.geometry = record.bounds;
  // The centre is computed in 64 bits because the sum of two page coordinates can exceed 32.
  record.origin = LPoint{int32_t((int64_t(record.bounds.top) + record.bounds.bottom) / 2),
                         int32_t((int64_t(record.bounds.left) + record.bounds.right) / 2)};
  SymbolSample copy = *symbol;
  copy.symbol = int16_t(copy.symbol + offset);
  // The procedure reads the sample from the record's attribute bytes. The copy takes as many bytes
  // as the attributes hold, so SymbolSample must be at least that large and its leading fields
  // must keep their layout.
  std::memcpy(record.attributes, &copy, sizeof record.attributes);
  ObjectProc proc = nullptr;
  if (!ProcFromCode(kKindSymbol, &proc) || !proc) return noErr;
  record.proc = ObjectProcId(proc);
  CallProcIfValid(proc, kObjMsgDraw, port, &record);
  return noErr;
}
