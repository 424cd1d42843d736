/*
 * Keeps one table of function pointers through which the picture kinds reach the layers above
 * them. Each wrapper tests its pointer, and where needed its arguments, before it calls through,
 * so an empty table is a valid state. Installing replaces the whole table: an entry left null in
 * the new one loses its former service.
 */
#include "objects/kinds/picture_services.h"

#include "objects/object_paste.h"

namespace {
PictureKindServices gServices;
}  // namespace

// To change a single service, start from GetPictureKindServices and alter that copy; the returned
// table lets a caller restore the former state.
PictureKindServices SetPictureKindServices(const PictureKindServices& services) {
  const PictureKindServices old = gServices;
  gServices = services;
  return old;
}

PictureKindServices GetPictureKindServices() { return gServices; }

bool PicturePSWriterActive() { return gServices.psWriterActive && gServices.psWriterActive(); }

void PictureSetPSPassThrough(int16_t flag) {
  if (gServices.setPSPassThrough) gServices.setPSPassThrough(flag);
}

bool PicturePSCancelled() { return gServices.psCancelled && gServices.psCancelled(); }

void PicturePSEmitLValues(const int32_t* values, int count) {
  if (gServices.psEmitLValues && values && count > 0) gServices.psEmitLValues(values, count);
}

int16_t PicturePdfDrawJpegImage(uint32_t page, const uint8_t* bytes, uint32_t size, float x, float y, float w,
                                float h) {
  if (!gServices.pdfDrawJpegImage || !bytes || !size) return 0;
  return gServices.pdfDrawJpegImage(page, bytes, size, x, y, w, h);
}

int16_t PictureStaggerPasteRect(GrafPtr port, LRect* r, int16_t keepOrigin) {
  return gServices.staggerPasteRect ? gServices.staggerPasteRect(port, r, keepOrigin)
                                    : StaggerPasteRect(port, r, keepOrigin);
}

int32_t PictureRenderPDF(const uint8_t* bytes, int32_t size, double dpi, QImage* out) {
  // Unusable arguments give the same -1 as a missing service.
  return gServices.renderPDF && bytes && size > 0 && out ? gServices.renderPDF(bytes, size, dpi, out) : -1;
}

bool PictureFindFontByPSName(const uint8_t* name, int16_t* number, uint8_t* face) {
  return gServices.findFontByPSName && name && number && face && gServices.findFontByPSName(name, number, face);
}
