/*
 * Routes text, pictures and clip changes to the toolbox drawing calls, taking a detour where the
 * current port supplies a text procedure or the canvas is drawing offscreen.
 */
#include "document/drawing_shims.h"

#include "draw/offscreen.h"
#include "model/canvas_gworld.h"
#include "model/canvas_offscreen_seam.h"
#include "platform/bytes.h"
#include "platform/registry/registry.h"

namespace pwdocshims {

void DrawText(const void* text, int16_t first, int16_t count) {
  const Point one{1, 1};
  const auto* start = static_cast<const uint8_t*>(text) + first;
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  const QDProcs* procs = port && port->grafProcs ? pwbytes::FromSlot<QDProcs>(port->grafProcs) : nullptr;
  // A table whose textProc id resolves to no procedure is no error: control falls through to the
  // standard call below, so the text is drawn either way.
  if (procs)
    if (auto* textProc = pwregistry::ProcedureByIdAs<void(int16_t, const void*, Point, Point)>(procs->textProc)) {
      textProc(count, start, one, one);
      return;
    }
  pwml_StdText(count, start, one, one);
}

void DrawString(const uint8_t* string) {
  if (!string) return;
  // The first byte is the length, so the text starts one byte in.
  DrawText(string + 1, 0, int16_t(string[0]));
}

void DrawPictureShim(PicHandle picture, const Rect* rect) {
  // The canvas draws offscreen while either flag is raised.
  if (gCanvasOffscreenFlag || IsCanvasOffscreenBusy()) {
    DrawPictureViaOffscreen(0, picture, rect);
    return;
  }
  pwml_DrawPicture(picture, rect);
}

void SetClipShim(RgnHandle region) { pwml_SetClip(region); }

}  // namespace pwdocshims
