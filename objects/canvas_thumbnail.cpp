#include "objects/canvas_thumbnail.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cmath>

#include "core/bridges.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "draw/offscreen.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "core/screen_dpi.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"

int16_t gCanvasThumbnailBusy = 0;

namespace {

constexpr int16_t kThumbnailZoomDenominator = 32;
constexpr uint16_t kKindsNotDrawn[] = {43, 37, 36};
constexpr uint16_t kKindGroupOfElements = 50;

// The draw message carries the object's record, as the page's own drawing sends it.
void DrawOne(GrafPtr port, ObjectLoopData& loop) {
  ObjectRecord* r = loop.record();
  CallProcIfValid(ObjectProcById(r->proc), kObjMsgDraw, port, r);
  PenNormalAndColors();
}

int16_t CountSelected(GrafPtr port, Handle list, int16_t* total) {
  int16_t selected = 0;
  *total = 0;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return 0;
  do {
    ++*total;
    if (loop.record()->flags & kObjSelected) ++selected;
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return selected;
}

void DrawObjects(GrafPtr port, Handle list, bool selectedOnly, bool allOfList) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return;
  do {
    const ObjectRecord* r = loop.record();
    if (std::find(std::begin(kKindsNotDrawn), std::end(kKindsNotDrawn), r->kind) != std::end(kKindsNotDrawn))
      continue;
    if (selectedOnly && !allOfList && r->kind == kKindGroupOfElements) {
      // A group draws its own objects: all of them when none or all are selected.
      Handle members = pwbytes::FromSlot<char*>(r->data);
      int16_t total = 0;
      const int16_t selected = members ? CountSelected(port, members, &total) : 0;
      if (members && (selected > 0 || (r->flags & kObjSelected)))
        DrawObjects(port, members, true, selected == 0 || selected == total);
      continue;
    }
    if (selectedOnly && !allOfList && !(r->flags & kObjSelected)) continue;
    DrawOne(port, loop);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
}

}  // namespace

namespace {

// The objects of the port's list (all, or the selected ones) drawn white-backed into a width x
// height image at the zoom, the page point origin at its top left, and imported as a picture.
// The window's geometry is its own again afterwards.
PicHandle DrawObjectsAsPicture(GrafPtr canvasPort, Handle list, int16_t selectedOnly, const LRect& extent,
                               LPoint origin, int16_t zoomNumerator, int16_t zoomDenominator, int16_t resolution,
                               int width, int height) {
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(canvasPort));
  const int16_t savedNumerator = w->zoomNumerator, savedDenominator = w->zoomDenominator;
  const int16_t savedResolution = w->resolution, savedResolutionV = w->resolutionV;
  const LPoint savedOrigin = w->scrollOrigin;
  const Point savedPalette = w->paletteSize, savedRulers = w->subViewSize;
  const uint32_t savedDC = w->currentDC;
  w->zoomNumerator = zoomNumerator;
  w->zoomDenominator = zoomDenominator;
  w->resolution = w->resolutionV = resolution;
  w->scrollOrigin = origin;
  // The picture holds the objects only: no tool palette or ruler area before them.
  w->paletteSize = w->subViewSize = Point{0, 0};
  const LRect savedArea = gDrawingLRect;
  gCanvasThumbnailBusy = 1;
  // Drawn on 32-bit pixels, which the image contexts take; the BMP is written with 24.
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  const HDC dc = pwgdi::CreateImageDC(&image);
  PicHandle picture = nullptr;
  if (dc) {
    w->currentDC = dc;
    PushCurrentGraphics(pwgdiplus::Graphics::FromHDC(dc));
    gDrawingLRect = extent;
    GrafPtr savedPort = nullptr;
    pwml_GetPort(&savedPort);
    pwml_MacSetPort(canvasPort);
    // The window's own clip is its last update's; the picture is drawn whole.
    RgnHandle savedClip = pwml_NewRgn();
    if (savedClip) pwml_GetClip(savedClip);
    const Rect whole{0, 0, int16_t(height), int16_t(width)};
    pwml_ClipRect(&whole);
    DrawObjects(canvasPort, list, selectedOnly != 0, false);
    if (savedClip) {
      pwml_SetClip(savedClip);
      pwml_DisposeRgn(savedClip);
    }
    pwml_MacSetPort(savedPort);
    if (gCurrentGraphics) gCurrentGraphics->Flush();
    GdiFlush();
    // The file is removed after the import.
    char16_t path[260];
    if (GetTempFileName(path)) {
      const QString name = QString::fromUtf16(path);
      QImageWriter writer(name, "BMP");
      if (writer.write(image.convertToFormat(QImage::Format_RGB888))) pwml_GraphicsImportBMPImageAsPicture(path, &picture);
      QFile::remove(name);
    }
    DeleteDC(dc);
    delete gCurrentGraphics;
    gCurrentGraphics = nullptr;
    PopCurrentGraphics();
  }
  if ((w = WindowRecordOf(GetPortWindowRecord(canvasPort))) != nullptr) {
    w->currentDC = savedDC;
    w->zoomNumerator = savedNumerator;
    w->zoomDenominator = savedDenominator;
    w->scrollOrigin = savedOrigin;
    w->resolution = savedResolution;
    w->resolutionV = savedResolutionV;
    w->paletteSize = savedPalette;
    w->subViewSize = savedRulers;
  }
  gDrawingLRect = savedArea;
  gCanvasThumbnailBusy = 0;
  return picture;
}

}  // namespace

PicHandle MakeCanvasThumbnailPicture(GrafPtr canvasPort, int16_t selectedOnly, int16_t size) {
  WindowRecord* w = canvasPort ? WindowRecordOf(GetPortWindowRecord(canvasPort)) : nullptr;
  if (!w || size <= 0) return nullptr;
  Handle list = GetPortObjectList(canvasPort);
  // 1.
  LRect extent{};
  if (!list || GetObjectsExtent(canvasPort, list, &extent, selectedOnly) < 0) return nullptr;
  // 2. An empty extent counts as one unit, so the zoom is the least.
  int64_t d = std::max<int64_t>(int64_t(extent.right) - extent.left, int64_t(extent.bottom) - extent.top);
  if (d <= 0) d = 1;
  uint16_t n = uint16_t(int64_t(size) * 8192 / d);
  if (n < 1) n = 1;
  const int64_t span = int64_t(size) * 256 * kThumbnailZoomDenominator / n;
  const LPoint origin{int32_t(extent.top - (span - (int64_t(extent.bottom) - extent.top)) / 2),
                      int32_t(extent.left - (span - (int64_t(extent.right) - extent.left)) / 2)};
  // 3. to 6.
  return DrawObjectsAsPicture(canvasPort, list, selectedOnly, extent, origin, int16_t(n), kThumbnailZoomDenominator,
                              int16_t(GetScreenDpiX()), size, size);
}

PicHandle PictureOfSelection(GrafPtr port, int16_t selectedOnly, int32_t dpi) {
  WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  if (!w || dpi <= 0) return nullptr;
  Handle list = GetPortObjectList(port);
  LRect extent{};
  if (!list || GetObjectsExtent(port, list, &extent, selectedOnly) < 0) return nullptr;
  // A page point is dpi / 72 pixels: at resolution 72 the zoom carries the ratio to the screen's.
  const int32_t screen = GetScreenDpiX() > 0 ? GetScreenDpiX() : 72;
  int32_t numerator = dpi, denominator = screen;
  const auto pixels = [&](int64_t units) {
    return int64_t(std::ceil(double(units) * screen / 72.0 * numerator / denominator / 256.0));
  };
  const int64_t wide = std::max<int64_t>(int64_t(extent.right) - extent.left, 1);
  const int64_t high = std::max<int64_t>(int64_t(extent.bottom) - extent.top, 1);
  // A picture larger than a page's worth of pixels at a high resolution is drawn smaller.
  constexpr int64_t kMostPixels = 8192;
  if (const int64_t most = std::max(pixels(wide), pixels(high)); most > kMostPixels) {
    numerator = int32_t(int64_t(numerator) * kMostPixels / most);
    if (numerator < 1) numerator = 1;
  }
  while (numerator > INT16_MAX || denominator > INT16_MAX) {
    numerator = std::max(numerator / 2, 1);
    denominator = std::max(denominator / 2, 1);
  }
  const int width = int(std::max<int64_t>(pixels(wide), 1));
  const int height = int(std::max<int64_t>(pixels(high), 1));
  return DrawObjectsAsPicture(port, list, selectedOnly, extent, LPoint{extent.top, extent.left}, int16_t(numerator),
                              int16_t(denominator), 72, width, height);
}
