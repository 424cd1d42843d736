/*
 * Draws the objects of a page area into a device context at a chosen resolution by lending the
 * window record another zoom, resolution and scroll origin for one draw message. The canvas form
 * only unwraps the port. The record and the drawing globals are shared with window painting, so
 * they are saved first and restored before the function returns.
 */
#include "objects/canvas_raster.h"

#include <algorithm>

#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "objects/canvas_win_services.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr int32_t kPointsPerInch = 72;

WindowRecord* RecordOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

}  // namespace

bool DrawCanvasAreaAtResolution(CPWCanvas* canvas, HDC dc, const LRect& area, int32_t dpi, int16_t selectedOnly,
                                int16_t whole) {
  return DrawPortAreaAtResolution(canvas ? canvas->GetPort() : nullptr, dc, area, dpi, selectedOnly, whole);
}

bool DrawPortAreaAtResolution(GrafPtr port, HDC dc, const LRect& area, int32_t dpi, int16_t selectedOnly,
                              int16_t whole) {
  WindowRecord* w = RecordOf(port);
  // The upper limit keeps dpi within the 16-bit zoom numerator it is stored in below.
  if (!w || !dc || dpi < 1 || dpi > 0x7FFF) return false;
  const uint32_t savedDC = w->currentDC;
  const int16_t savedNumerator = w->zoomNumerator, savedDenominator = w->zoomDenominator;
  const int16_t savedResolution = w->resolution;
  const LPoint savedOrigin = w->scrollOrigin;
  const LRect savedArea = gDrawingLRect;
  const Point savedOffset = gDrawingOrigin;
  const int16_t savedEvery = gDrawEveryObject;

  // The page's resolution word, as the window draws with it: the screen's pixels per point times
  // the zoom dpi/screen give dpi/72 for outlines and texts alike, with the area's corner at the
  // origin.
  w->resolution = kPointsPerInch;
  // With dpi 300 on a 96 dpi screen the zoom is 300/96; times the screen's 96/72 pixels per point
  // that gives 300/72, about 4.17 pixels to the point.
  w->zoomNumerator = int16_t(dpi);
  w->zoomDenominator = int16_t(std::max(1, GetScreenDpiX()));
  w->scrollOrigin = LPoint{area.top, area.left};
  LRect moved = area;
  OffsetLRect(&moved, -area.left, -area.top);
  UnionLRect(&moved, &gDrawingLRect);
  gDrawingOrigin = Point{0, 0};
  gDrawEveryObject = 1;
  {
    GrafPtr savedPort = nullptr;
    pwml_GetPort(&savedPort);
    pwml_MacSetPort(port);
    BeginPortDrawing(port, 0);
    // Set after BeginPortDrawing, so the objects find the caller's context whatever that call
    // leaves in the record.
    if (WindowRecord* again = RecordOf(port)) again->currentDC = dc;
    PushCurrentGraphics(pwgdiplus::Graphics::FromHDC(dc));
    const LRect objects = area;
    // The objects receive the area in its unshifted page coordinates; the scroll origin set above
    // moves its corner to pixel (0, 0).
    CanvasSendToObjects(port, &objects, GetPortObjectList(port), kObjMsgDraw, selectedOnly, whole);
    if (gCurrentGraphics) gCurrentGraphics->Flush();
    delete gCurrentGraphics;
    gCurrentGraphics = nullptr;
    PopCurrentGraphics();
    EndPortDrawing();
    pwml_MacSetPort(savedPort);
  }
  gDrawEveryObject = savedEvery;
  if (WindowRecord* again = RecordOf(port)) {
    again->currentDC = savedDC;
    again->zoomNumerator = savedNumerator;
    again->zoomDenominator = savedDenominator;
    again->resolution = savedResolution;
    again->scrollOrigin = savedOrigin;
  }
  gDrawingLRect = savedArea;
  gDrawingOrigin = savedOffset;
  return true;
}
