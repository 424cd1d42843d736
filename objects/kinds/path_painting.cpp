#include "objects/kinds/path_painting.h"

#include "draw/gdiplus_objects.h"
#include <cstring>

#include "objects/kinds/pictographs.h"
#include "objects/kinds/shape_services.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/picto_fill.h"

using namespace pwgdiplus;

void PlaceShapeOrigin(Graphics* g, const ObjectRecord* r, RectF* rf, float* x, float* y) {
  GetObjectRectF(r, rf);
  *x = rf->X;
  *y = rf->Y;
  g->TranslateTransform(*x, *y);
  rf->X = rf->Y = 0;
  if (r->rotation > 100) {
    g->TranslateTransform(rf->Width / 2, rf->Height / 2);
    g->RotateTransform(float(r->rotation - 100));
    g->TranslateTransform(-rf->Width / 2, -rf->Height / 2);
  }
}

void FillShapePath(GrafPtr port, Graphics* g, ObjectRecord* r, GraphicsPath* path, Pen* pen, CTabHandle table,
                   const RectF& rf, float x, float y, int16_t fillClass, const PathPaint& how) {
  if (fillClass & how.solidClasses) {
    if (Brush* brush = pwdraw::NewFillGdipBrush(table, r, &rf, 0)) {
      g->FillPath(brush, path);
      delete brush;
    }
    if (pen && how.strokeSolid) how.strokeSolid(g, pen, path);
  }
  if (fillClass & 16) {
    const GraphicsState inner = g->Save();
    g->SetClip(path, CombineModeIntersect);
    g->TranslateTransform(-x, -y);
    Point local[2];
    GetObjectLocalRect(r, local);
    const Rect box{local[0].v, local[0].h, local[1].v, local[1].h};
    DrawPictoFill(port, r, &box);
    if (how.flushAfterPicto) g->Flush();
    g->Restore(inner);
  }
  if (fillClass & 8) {
    if (Brush* brush = pwdraw::NewGradientGdipBrush(table, r, &rf, 0)) {
      g->FillPath(brush, path);
      delete brush;
    }
  }
}

int16_t PaintShapePath(GrafPtr port, Graphics* g, ObjectRecord* r, GraphicsPath* path, Pen* pen, CTabHandle table,
                       const RectF& rf, float x, float y, int16_t fillClass, GraphicsState state,
                       const PathPaint& how) {
  FillShapePath(port, g, r, path, pen, table, rf, x, y, fillClass, how);
  if (pen) g->DrawPath(pen, path);
  delete pen;
  g->Restore(state);
  delete path;
  return 1;
}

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
    if (int16_t s = ShapePdfRestoreState(page); !status) status = s;
  }
  if (!status && (mode == kPdfPaintStroke || mode == kPdfPaintFillStroke))
    status = ShapePdfGraphicsPaint(page, path, kPdfPaintStroke, closedStroke);
  return status;
}
