/*
 * Routes picture-fill drawing through one replaceable procedure pointer, flushing GDI's batched
 * calls first so that earlier drawing lands before the procedure's own output.
 */
#include "objects/picto_fill.h"

#include "platform/gdi/gdi.h"

int16_t gPictoColorIndex = -1;

namespace {
PictoFillProc gPictoFillProc = nullptr;
}

PictoFillProc SetPictoFillProc(PictoFillProc proc) {
  const PictoFillProc old = gPictoFillProc;
  gPictoFillProc = proc;
  return old;
}

int16_t DrawPictoFill(GrafPtr port, const ObjectRecord* object, const Rect* rect) {
  if (!object) return 0;
  GdiFlush();
  return gPictoFillProc ? gPictoFillProc(port, object, rect) : int16_t(0);
}
