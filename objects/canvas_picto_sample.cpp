/*
 * Draws an object's pictograph fill as a sample inside a rectangle of a device context, and passes
 * pictograph changes on to an applier that other code installs. The sample borrows the live window
 * record, the object's bounds, the drawing area and the current port, so DrawPictoSample saves
 * each before DrawPictoFill and puts it back afterwards.
 */
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/picto_fill.h"

int16_t CPWCanvas::DrawPictoSample(HDC dc, ObjectRecord* record, const Rect* rect) {
  if (!record || !rect || !IsCanvasPortLive(this)) return 0;
  Handle recordHandle = GetPortWindowRecord(port);
  WindowRecord* w = WindowRecordOf(recordHandle);
  if (!w) return 0;
  const uint32_t savedDC = w->currentDC;
  w->currentDC = uint32_t(dc);
  PushCurrentGraphics(pwgdiplus::Graphics::FromHDC(dc));
  pwgdiplus::Graphics* g = gCurrentGraphics;
  const LRect savedBounds = record->bounds, savedVisible = gDrawingLRect;
  LRect bounds{};
  RectToLRect(port, rect, &bounds);
  // The fill follows the object's own bounds, so the record holds the sample's rectangle in page
  // units until the drawing is done.
  record->bounds = bounds;
  gDrawingLRect = bounds;
  GrafPtr savedPort = nullptr;
  pwml_GetPort(&savedPort);
  pwml_MacSetPort(port);
  pwgdiplus::GraphicsState state = 0;
  if (g) {
    state = g->Save();
    g->SetClip(pwgdiplus::RectF(float(rect->left), float(rect->top), float(rect->right - rect->left),
                                float(rect->bottom - rect->top)),
               pwgdiplus::CombineModeIntersect);
  }
  DrawPictoFill(port, record, nullptr);
  if (g) g->Restore(state);
  pwml_MacSetPort(savedPort);
  gDrawingLRect = savedVisible;
  record->bounds = savedBounds;
  if (WindowRecord* again = WindowRecordOf(GetPortWindowRecord(port))) again->currentDC = savedDC;
  delete gCurrentGraphics;
  gCurrentGraphics = nullptr;
  PopCurrentGraphics();
  return 1;
}

namespace {
PictographApplier gApplier = nullptr;
}  // namespace

PictographApplier SetPictographApplier(PictographApplier applier) {
  const PictographApplier previous = gApplier;
  gApplier = applier;
  return previous;
}

// Does nothing until SetPictographApplier has installed an applier, and nothing for a null record
// or a canvas whose port is gone.
void CPWCanvas::ApplyPictograph(Handle target, const uint8_t* record, int16_t flags, bool chartElement) {
  if (!record || !gApplier || !IsCanvasPortLive(this)) return;
  gApplier(port, target, record, flags, chartElement);
}
