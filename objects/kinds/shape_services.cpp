/*
 * Passes the shape kinds' PostScript and PDF output, and some of their geometry, to functions held
 * in one table. Each wrapper looks its entry up at the moment of the call and falls back to doing
 * nothing or to a neutral result when the entry is empty, so the table has to be set before output
 * is expected. The two element builders at the end prepare a PSElement from a record, starting
 * from the same initialiser the other callers use.
 */
#include "objects/kinds/shape_services.h"

#include <cstring>

#include "objects/object_list.h"

namespace {
ShapeKindServices gServices;
}  // namespace

ShapeKindServices SetShapeKindServices(const ShapeKindServices& services) {
  // The whole table is replaced, so entries left empty in the new one are not kept from the old.
  // The returned copy lets a caller put the former table back.
  const ShapeKindServices old = gServices;
  gServices = services;
  return old;
}

ShapeKindServices GetShapeKindServices() { return gServices; }

void ShapeInitPSElement(PSElement* element) {
  if (!element) return;
  // Cleared before the service runs, so the service can rely on zeros and an element is defined
  // even without one.
  std::memset(element, 0, sizeof *element);
  if (gServices.initPSElement) gServices.initPSElement(element);
}

void ShapePSEmit(const char* text) {
  if (gServices.psEmit && text) gServices.psEmit(text);
}

void ShapePSEmitComment(const char* text) {
  if (gServices.psEmitComment && text) gServices.psEmitComment(text);
}

// Without a service nothing is begun, yet the caller still gets kPSNewPath as the mode.
int16_t ShapePSBeginShape(PSElement* element, int16_t withFill) {
  return gServices.psBeginShape ? gServices.psBeginShape(element, withFill) : kPSNewPath;
}

int16_t ShapePSOperator(int16_t operation, PSElement* element) {
  return gServices.psOperator ? gServices.psOperator(operation, element) : 0;
}

void ShapeEmitArcCurves(PSElement* element, const LRect* box, int32_t start, int32_t sweep) {
  if (gServices.emitArcCurves && element && box) gServices.emitArcCurves(element, box, start, sweep);
}

int16_t ShapePdfSetGraphicsState(uint32_t page, const ObjectRecord* object, int16_t* mode) {
  if (gServices.pdfSetGraphicsState) return gServices.pdfSetGraphicsState(page, object, mode);
  // The caller reads its paint mode from here, so it must be set even when no service does it.
  if (mode) *mode = kPdfPaintNone;
  return 0;
}

void ShapePdfEmitComment(uint32_t page, const char* text) {
  if (gServices.pdfEmitComment && text) gServices.pdfEmitComment(page, text);
}

int16_t ShapePdfGraphicsPaint(uint32_t page, const pwgdiplus::GraphicsPath* path, int16_t mode, int16_t close) {
  return gServices.pdfGraphicsPaint ? gServices.pdfGraphicsPaint(page, path, mode, close) : 0;
}

int16_t ShapePdfSaveState(uint32_t page) { return gServices.pdfSaveState ? gServices.pdfSaveState(page) : 0; }

int16_t ShapePdfRestoreState(uint32_t page) {
  return gServices.pdfRestoreState ? gServices.pdfRestoreState(page) : 0;
}

int16_t ShapePdfClip(uint32_t page) { return gServices.pdfClip ? gServices.pdfClip(page) : 0; }
int16_t ShapePdfConcat(uint32_t page, const float matrix[6]) {
  return gServices.pdfConcat ? gServices.pdfConcat(page, matrix) : 0;
}

// Null when no service is set, so the result needs a test before use.
Handle ShapeMakeArcPolygon(const LRect* rect, int32_t start, int32_t end, int32_t largestPiece) {
  return gServices.makeArcPolygon ? gServices.makeArcPolygon(rect, start, end, largestPiece) : nullptr;
}

// Without a service the same pointer comes back with the point unturned.
LPoint* ShapeRotatePoint(LPoint* point, LPoint centre, double sine, double cosine, int16_t angle) {
  if (gServices.rotatePoint) return gServices.rotatePoint(point, centre, sine, cosine, angle);
  return point;
}

void ShapePSLocalToPage(LPoint* point) {
  if (gServices.psLocalToPage && point) gServices.psLocalToPage(point);
}

int16_t ShapePdfShowSymbol(uint32_t page, const PSElement* element, uint16_t character, bool blended) {
  return gServices.pdfShowSymbol ? gServices.pdfShowSymbol(page, element, character, blended) : 0;
}

void ShapeSymbolElement(GrafPtr port, const ObjectRecord* r, PSElement* el) {
  // This clears the element, so it must come before the fields are filled. The element keeps a
  // pointer to the record, which must outlive it.
  ShapeInitPSElement(el);
  el->objectRecord = r;
  el->port = port;
  el->bounds = r->bounds;
  // A symbol's attribute bytes are read as a text style, unlike a pictograph's below.
  std::memcpy(el->textStyle, r->attributes, sizeof el->textStyle);
  // The matrix is in 256ths: 256 stands for 1.
  const int32_t identity[6] = {256, 0, 0, 256, 0, 0};
  std::memcpy(el->operands, identity, sizeof identity);
  // Converted in a copy, so the record's own origin stays in local coordinates.
  LPoint origin = r->origin;
  ShapePSLocalToPage(&origin);
  el->point1 = origin;
}

void ShapePictographElement(GrafPtr port, const ObjectRecord* filled, const LRect& r, PSElement* el) {
  ShapeInitPSElement(el);
  el->objectRecord = filled;
  el->port = port;
  // The bounds come from the rectangle given, not from the filled record, which supplies the
  // attributes.
  el->bounds = r;
  std::memcpy(el->attributes, filled->attributes, sizeof el->attributes);
}
