#pragma once
// The painting that the box and polygon kinds share: on the screen the origin moved to the shape
// and turned about its centre, then the path filled by the fill class and stroked; in PDF the
// path filled, clipped to for a pictograph fill, and stroked.
#include <cstdint>

#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// Moves the origin to the object's rectangle and turns it about its centre for a rotation above
// 100; rf becomes the rectangle at the origin and (x, y) where the origin lies.
void PlaceShapeOrigin(pwgdiplus::Graphics* g, const ObjectRecord* r, pwgdiplus::RectF* rf, float* x, float* y);

struct PathPaint {
  int16_t solidClasses = 4;  // the fill-class bits that take the solid brush
  // Strokes the path just after its solid fill; none when null.
  void (*strokeSolid)(pwgdiplus::Graphics* g, pwgdiplus::Pen* pen, pwgdiplus::GraphicsPath* path) = nullptr;
  bool flushAfterPicto = false;
};

// Fills the path by the fill class: solid (stroked after it by how.strokeSolid), pictograph
// (clipped to the path), gradient.
void FillShapePath(GrafPtr port, pwgdiplus::Graphics* g, ObjectRecord* r, pwgdiplus::GraphicsPath* path,
                   pwgdiplus::Pen* pen, CTabHandle table, const pwgdiplus::RectF& rf, float x, float y,
                   int16_t fillClass, const PathPaint& how);

// Fills the path by the fill class: solid, pictograph (clipped to the path), gradient; strokes it
// with the pen; then restores the state and frees the pen and the path. Answers 1.
int16_t PaintShapePath(GrafPtr port, pwgdiplus::Graphics* g, ObjectRecord* r, pwgdiplus::GraphicsPath* path,
                       pwgdiplus::Pen* pen, CTabHandle table, const pwgdiplus::RectF& rf, float x, float y,
                       int16_t fillClass, pwgdiplus::GraphicsState state, const PathPaint& how);

// Inside the shape's saved state: fills the path when the paint mode asks, clips to it in a state
// of its own for a pictograph fill, strokes it when the mode asks; the first failing status.
// Given the object and its port, the pictograph is drawn inside that clip. An open path's stroke
// is left open.
int16_t PaintPdfShapePath(uint32_t page, const pwgdiplus::GraphicsPath* path, int16_t mode, bool pictograph,
                          const char* clipComment, GrafPtr port = nullptr, const ObjectRecord* object = nullptr,
                          int16_t closedStroke = 1);
// The object's pictograph fill inside the clip just set; the painter's status.
int16_t PaintPdfPictograph(uint32_t page, GrafPtr port, const ObjectRecord* object);
// Fill byte 50 or more, its carried high bit aside.
bool HasPictographFillByte(uint8_t fillMode);
