/*
 * Draws a canvas's objects, or just the selected ones, into a square image and returns it as a
 * picture, by way of a temporary BMP file. It borrows the canvas's own window record, so zoom,
 * resolution, origin and device context are changed for the drawing and put back afterwards.
 * DrawObjects walks the list and calls each object's draw procedure, going into groups itself when
 * only a selection is wanted.
 */
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <algorithm>

#include "core/bridges.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "draw/offscreen.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "draw/screen_dpi.h"
#include "model/current_graphics.h"
#include "model/window_record.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"

// Set to 1 while a thumbnail is being drawn and back to 0 before the function returns its picture.
int16_t gCanvasThumbnailBusy = 0;

namespace {

constexpr int16_t kThumbnailZoomDenominator = 32;
constexpr uint16_t kKindsNotDrawn[] = {43, 37, 36};
constexpr uint16_t kKindGroupOfElements = 50;

void DrawOne(GrafPtr port, ObjectLoopData& loop) {
  ElementData e{};
  e.port = port;
  e.list = loop.list;
  e.record = loop.record();
  e.index = loop.index;
  e.proc = ObjectProcById(loop.record()->proc);
  CallProcIfValid(e.proc, kObjMsgDraw, port, &e);
  // The pen is reset after each object, so that no pen state carries over to the next one.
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

// With allOfList the selection flags are ignored, which lets a caller ask for a whole group while
// selectedOnly is set.
void DrawObjects(GrafPtr port, Handle list, bool selectedOnly, bool allOfList) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return;
  do {
    const ObjectRecord* r = loop.record();
    // In a do-while loop, continue jumps to the condition, so the loop still advances to the next
    // object.
    if (std::find(std::begin(kKindsNotDrawn), std::end(kKindsNotDrawn), r->kind) != std::end(kKindsNotDrawn))
      continue;
    if (selectedOnly && !allOfList && r->kind == kKindGroupOfElements) {
      // A group draws its own objects: all of them when none or all are selected.
      Handle members = pwbytes::FromSlot<char*>(r->data);
      int16_t total = 0;
      const int16_t selected = members ? CountSelected(port, members, &total) : 0;
      // In a group of 5 with 2 selected, just those 2 are drawn; with all 5 selected, all are.
      // With none selected the group is drawn whole, provided that it is selected itself.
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

PicHandle MakeCanvasThumbnailPicture(GrafPtr canvasPort, int16_t selectedOnly, int16_t size) {
  WindowRecord* w = canvasPort ? WindowRecordOf(GetPortWindowRecord(canvasPort)) : nullptr;
  if (!w || size <= 0) return nullptr;
  Handle list = GetPortObjectList(canvasPort);
  // 1.
  LRect extent{};
  // Nothing has been changed up to here, so these early returns need no restoring.
  if (!list || GetObjectsExtent(canvasPort, list, &extent, selectedOnly) < 0) return nullptr;
  // 2. An empty extent counts as one unit, so the zoom is the least.
  int64_t d = std::max<int64_t>(int64_t(extent.right) - extent.left, int64_t(extent.bottom) - extent.top);
  if (d <= 0) d = 1;
  // The zoom is n/32, chosen so that the longer side fills the image. For size 48 and a side of
  // 10000, 393216 / 10000 gives n = 39.
  uint16_t n = uint16_t(int64_t(size) * 8192 / d);
  // A side longer than size * 8192 would give 0, and n is the divisor of the span below.
  if (n < 1) n = 1;
  // The record is looked up anew, since the extent was computed after the first lookup.
  w = WindowRecordOf(GetPortWindowRecord(canvasPort));
  const int16_t savedNumerator = w->zoomNumerator, savedDenominator = w->zoomDenominator;
  const int16_t savedResolution = w->resolution, savedResolutionV = w->resolutionV;
  const LPoint savedOrigin = w->scrollOrigin;
  const uint32_t savedDC = w->currentDC;
  w->zoomNumerator = int16_t(n);
  w->zoomDenominator = kThumbnailZoomDenominator;
  w->resolution = w->resolutionV = int16_t(GetScreenDpiX());
  // The length that the image covers at this zoom. With n = 39 it is 393216 / 39 = 10082, so the
  // 82 left over are split and the origin lies 41 before the extent; the shorter side is centred
  // the same way.
  const int64_t span = int64_t(size) * 256 * kThumbnailZoomDenominator / n;
  w->scrollOrigin = LPoint{int32_t(extent.top - (span - (int64_t(extent.bottom) - extent.top)) / 2),
                           int32_t(extent.left - (span - (int64_t(extent.right) - extent.left)) / 2)};
  // 3.
  const LRect savedArea = gDrawingLRect;
  gCanvasThumbnailBusy = 1;
  // Drawn on 32-bit pixels, which the image contexts take; the BMP is written with 24.
  QImage image(size, size, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so the background must be filled before drawing.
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
    // 4.
    DrawObjects(canvasPort, list, selectedOnly != 0, false);
    pwml_MacSetPort(savedPort);
    // Both drawing layers may still hold output back; it has to reach the image before the pixels
    // are converted and written.
    if (gCurrentGraphics) gCurrentGraphics->Flush();
    GdiFlush();
    // 5. The file is removed after the import.
    char16_t path[260];
    if (GetTempFileName(path)) {
      const QString name = QString::fromUtf16(path);
      QImageWriter writer(name, "BMP");
      // The picture stays null when the file can't be written, and the file is removed either way.
      if (writer.write(image.convertToFormat(QImage::Format_RGB888))) pwml_GraphicsImportBMPImageAsPicture(path, &picture);
      QFile::remove(name);
    }
    DeleteDC(dc);
    // 6.
    delete gCurrentGraphics;
    // The pointer is cleared after the delete, so that PopCurrentGraphics doesn't meet a freed
    // object.
    gCurrentGraphics = nullptr;
    PopCurrentGraphics();
  }
  // Drawing and import have run since the last lookup, so the record is fetched again and tested
  // for null. Any further field changed for the drawing must be saved above and restored here.
  if ((w = WindowRecordOf(GetPortWindowRecord(canvasPort))) != nullptr) {
    w->currentDC = savedDC;
    w->zoomNumerator = savedNumerator;
    w->zoomDenominator = savedDenominator;
    w->scrollOrigin = savedOrigin;
    w->resolution = savedResolution;
    w->resolutionV = savedResolutionV;
  }
  // These globals are restored even when no device context was made or the record is gone.
  gDrawingLRect = savedArea;
  gCanvasThumbnailBusy = 0;
  return picture;
}
