/*
 * Paints a path on a PDF page in the order fill, pictograph, stroke, so the outline lies over
 * both. A nonzero status skips the paint steps that follow. The pictograph is drawn from a copy of
 * the object's record, inside a clip made from the same path.
 */
#include "objects/kinds/path_painting.h"

#include <cstring>

#include "objects/kinds/pictographs.h"
#include "objects/kinds/shape_services.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/picto_fill.h"

using namespace pwgdiplus;

// The mask drops bit 7: 0xB6 counts as 54 and passes, 0x80 counts as 0 and fails.
bool HasPictographFillByte(uint8_t fillMode) { return (fillMode & 0x7F) >= 50; }

int16_t PaintPdfPictograph(uint32_t page, GrafPtr port, const ObjectRecord* object) {
  if (!object) return 0;
  // The renderer finds the PDF context in the copy's output word.
  ObjectRecord copy = *object;
  copy.trackState = int32_t(page);
  PSElement e;
  ShapeInitPSElement(&e);
  e.objectRecord = &copy;
  e.port = port;
  e.bounds = copy.bounds;
  std::memcpy(e.attributes, copy.attributes, sizeof e.attributes);
  return PdfPictoFill(&e);
}

int16_t PaintPdfShapePath(uint32_t page, const GraphicsPath* path, int16_t mode, bool pictograph,
                          const char* clipComment, GrafPtr port, const ObjectRecord* object, int16_t closedStroke) {
  int16_t status = 0;
  if (mode == kPdfPaintFill || mode == kPdfPaintFillStroke) status = ShapePdfGraphicsPaint(page, path, kPdfPaintFill, 1);
  if (!status && pictograph) {
    ShapePdfEmitComment(page, clipComment);
    status = ShapePdfSaveState(page);
    if (!status) status = ShapePdfGraphicsPaint(page, path, kPdfPaintNone, 1);
    if (!status) status = ShapePdfClip(page);
    if (!status && object) status = PaintPdfPictograph(page, port, object);
    // Restoring runs after a failure too, so the clip does not reach the stroke; its status counts
    // only if nothing failed before.
    if (int16_t s = ShapePdfRestoreState(page); !status) status = s;
  }
  if (!status && (mode == kPdfPaintStroke || mode == kPdfPaintFillStroke))
    status = ShapePdfGraphicsPaint(page, path, kPdfPaintStroke, closedStroke);
  return status;
}
