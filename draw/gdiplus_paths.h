#pragma once
// GDI+ paths of drawing objects: rotation about the object's centre, rubber-band outlines drawn
// in NOT-XOR mode on a device context, pattern swatches, and an object's path filled and stroked.
// Object values come in as plain values (bounds, rotation code, attributes); see
// draw/gdiplus_attributes.h.
#include <functional>

#include "draw/gdiplus_attributes.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/mactypes.h"

namespace pwdraw {

// Rotates the path about the centre of the drawn bounds by (rotationCode - 100) degrees; nothing
// when the code is at most 100, the angle is 0 or the path is null. Returns 1.
int RotatePathForObject(const pwgdiplus::RectF& drawnBounds, uint16_t rotationCode,
                        pwgdiplus::GraphicsPath* path);

// Draws the path's outline with the pen in NOT-XOR mode, so that drawing it twice erases it.
// With closeFlag 0 a line that closes its figure is drawn as a plain line; a figure left open is
// closed when the next one starts.
void DrawPathXor(HDC dc, const pwgdiplus::GraphicsPath* path, HPEN pen, int closeFlag);

// Fills the rectangle with pattern 2 (back colour), 3 (fore colour) or a hatch (4 to 63) in the
// two table colours at the given alpha, antialiased, on the graphics; other patterns, a null
// graphics or no colour table draw nothing.
void FillRectWithPatternGdip(pwgdiplus::Graphics* graphics, const GdipColorContext& ctx,
                             int pattern, const Rect& rect, int foreIndex, int backIndex,
                             uint8_t alpha);

// Fill kinds of an object's attributes.
constexpr uint8_t kFillNone = 1, kFillPattern = 2, kFillPattern2 = 4, kFillGradient = 8,
                  kFillPicture = 0x10;

struct ObjectPathValues {
  uint16_t kind = 0;
  bool isText = false;
  uint8_t fillKind = kFillPattern;
  pwgdiplus::RectF bounds;  // the object's drawn bounds, in the graphics' units
  GdipAttributeValues attributes;
  float zoom = 1.0f;  // the window's zoom, numerator / denominator
  const uint8_t* dashTable = nullptr;
  size_t dashTableSize = 0;
};
// Fills and strokes the object's path (given relative to the bounds' top-left) with its fill and
// line; pictureFill draws a picture fill inside the path's clip, in the graphics' own units.
void DrawObjectPathGdip(pwgdiplus::Graphics* graphics, const GdipColorContext& ctx,
                        const ObjectPathValues& object, const pwgdiplus::GraphicsPath* path,
                        const std::function<void()>& pictureFill);

// A closed path through count (at most 4) pixel points, the first repeated at the end.
pwgdiplus::GraphicsPath* NewQuadPath(const pwgdiplus::PointF* points, int count);

inline int DrawObjectGdipStub() { return 0; }

}  // namespace pwdraw
