#pragma once
// GDI+ colours, brushes, pens and paths of a drawing object, read from its record: the attribute
// block at record offset 56, the document colour table (a ColorTable handle), the colour-index
// override and blend record of the renderer drawing it, the window's zoom and the dash table.
// Each reads the record and hands plain values to draw/gdiplus_attributes.h and
// draw/gdiplus_paths.h. What a New... function returns belongs to the caller.
#include <cstdint>
#include <vector>

#include "draw/doc_color_table.h"
#include "draw/gdiplus_attributes.h"
#include "draw/gdiplus_paths.h"
#include "core/page_point_rect.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

namespace pwdraw {

// The attribute bytes the GDI+ code reads. The alternate fields are those of a text style (the
// box fill of a text object's outline): fill colour byte 10, pattern byte 11, back colour byte 25,
// gradient kind byte 26.
GdipAttributeValues GdipAttributesOf(const ObjectRecord* object);

// The colours of a ColorTable handle (entries clipped to the handle's size) with the current
// colour-index override and blend record.
class DocColorContext {
 public:
  explicit DocColorContext(CTabHandle table);
  const GdipColorContext& Get() const { return ctx_; }
  bool HasTable() const { return ctx_.table != nullptr; }

 private:
  std::vector<GdipRGB> entries_;
  GdipColorContext ctx_;
};

// The window's zoom (numerator / denominator); 1 without a window record or a usable zoom.
float GetPortZoom(GrafPtr port);

pwgdiplus::Color* NewGdipColorFromTable(CTabHandle table, int index, uint8_t alpha);
pwgdiplus::Color* NewFillGdipColor(CTabHandle table, const ObjectRecord* object, int alternate);
pwgdiplus::Color* NewFillBackGdipColor(CTabHandle table, const ObjectRecord* object, int alternate);
pwgdiplus::Color* NewLineGdipColor(CTabHandle table, const ObjectRecord* object, int alternate);
pwgdiplus::Color* NewLineBackGdipColor(CTabHandle table, const ObjectRecord* object, int alternate);
// One step of the blend in the current document's colours; null without them or with 0 steps.
pwgdiplus::Color* NewBlendStepGdipColor(const BlendRecord* blend);

// The fill bounds are not used: pattern brushes do not depend on them.
pwgdiplus::Brush* NewFillGdipBrush(CTabHandle table, const ObjectRecord* object,
                                   const pwgdiplus::RectF* bounds, int alternate);
pwgdiplus::Brush* NewGradientGdipBrush(CTabHandle table, const ObjectRecord* object,
                                       const pwgdiplus::RectF* bounds, int alternate);
pwgdiplus::Pen* NewLineGdipPen(CTabHandle table, const ObjectRecord* object, float scale, int alternate);

// About the centre of the object's drawn bounds in the current port's pixels.
int RotatePathForObject(const ObjectRecord* object, pwgdiplus::GraphicsPath* path);

// On gCurrentGraphics; a nil table takes the current port's document colours. The second
// argument is not used.
void FillRectWithPatternGdip(CTabHandle table, const void* unused, int16_t pattern, const Rect* rect,
                             int foreIndex, int backIndex, uint8_t alpha);

// The path is relative to the top-left of the object's bounds in the port's pixels; colours are
// the port's document colours and the pen is scaled by the window's zoom.
void DrawObjectPathGdip(pwgdiplus::Graphics* graphics, const ObjectRecord* object,
                        const pwgdiplus::GraphicsPath* path, GrafPtr port);

// A closed path through count (1 to 4) page points in the port's pixels; null otherwise.
pwgdiplus::GraphicsPath* NewQuadPath(GrafPtr port, const LPoint points[4], int count);

}  // namespace pwdraw
