#pragma once
// The PDF painting the path kinds share through the PDF device: the path filled, clipped to for
// a pictograph fill, and stroked.
#include <cstdint>

#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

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
