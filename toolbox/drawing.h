#pragma once
// QuickDraw drawing state and shapes on the current port: colours, the pen, transfer modes, pen
// motion, lines, rectangles, ovals, rounded rectangles, arcs and polygons, a rectangular clip,
// the device origin, invalidation and a pixel test. Shape calls draw nothing themselves: each
// hands its verb to the port's bottleneck procedure, so state set here takes effect at the next
// procedure call. Without a current port every call does nothing.
#include "toolbox/bottlenecks.h"
#include "toolbox/quickdraw.h"

#pragma pack(push, 1)
struct PenState {
  Point pnLoc;
  Point pnSize;
  int16_t pnMode;
  Pattern pnPat;
};
#pragma pack(pop)
static_assert(sizeof(PenState) == 18 && offsetof(PenState, pnMode) == 8 &&
              offsetof(PenState, pnPat) == 10);

// Classic colour numbers; only white is told apart, every other number is black.
inline constexpr int32_t whiteColor = 30, blackColor = 33, redColor = 205;

// Colours. The classic calls set a colour port's colour to white or black.
PWML_API void pwml_ForeColor(int32_t color);
PWML_API void pwml_BackColor(int32_t color);
PWML_API void pwml_RGBForeColor(const RGBColor* color);
PWML_API void pwml_RGBBackColor(const RGBColor* color);
PWML_API void pwml_GetForeColor(RGBColor* color);
PWML_API void pwml_GetBackColor(RGBColor* color);
// Each component becomes its complement; needs no port.
PWML_API void pwml_InvertColor(RGBColor* color);
PWML_API void pwml_GetCPixel(int16_t h, int16_t v, RGBColor* color);
// True when the drawing context's pixel is black; false for any other colour or outside.
PWML_API Boolean pwml_MacGetPixel(int16_t h, int16_t v);

// The pen.
PWML_API void pwml_PenSize(int16_t width, int16_t height);
PWML_API void pwml_PenMode(int16_t mode);
PWML_API void pwml_PenPat(const Pattern* pat);
PWML_API void pwml_PenPixPat(PixPatHandle pp);
PWML_API void pwml_PenNormal();
PWML_API void pwml_GetPenState(PenState* state);
PWML_API void pwml_SetPenState(const PenState* state);

// Pen motion and lines. MoveTo moves the drawing context's position too, which is where the line
// procedure starts.
PWML_API void pwml_MoveTo(int16_t h, int16_t v);
PWML_API void pwml_MacLineTo(int16_t h, int16_t v);
PWML_API void pwml_Line(int16_t dh, int16_t dv);

// Shapes.
PWML_API void pwml_MacFrameRect(const Rect* r);
PWML_API void pwml_PaintRect(const Rect* r);
PWML_API void pwml_EraseRect(const Rect* r);
PWML_API void pwml_MacInvertRect(const Rect* r);
// Fills with pat for the one call; the port's fill pattern is restored afterwards.
PWML_API void pwml_MacFillRect(const Rect* r, const Pattern* pat);
PWML_API void pwml_FrameOval(const Rect* r);
PWML_API void pwml_PaintOval(const Rect* r);
PWML_API void pwml_EraseOval(const Rect* r);
PWML_API void pwml_InvertOval(const Rect* r);
PWML_API void pwml_FrameRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
PWML_API void pwml_PaintRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight);
PWML_API void pwml_FrameArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
PWML_API void pwml_PaintArc(const Rect* r, int16_t startAngle, int16_t arcAngle);
PWML_API void pwml_FramePoly(PolyHandle poly);
PWML_API void pwml_PaintPoly(PolyHandle poly);
PWML_API void pwml_FillPoly(PolyHandle poly, const Pattern* pat);
PWML_API void pwml_MapPoly(PolyHandle poly, const Rect* srcRect, const Rect* dstRect);

// Clip, origin, invalidation.
PWML_API void pwml_ClipRect(const Rect* r);
// Moves the drawing context's window origin; portRect, the regions and the pen stay.
PWML_API void pwml_SetOrigin(int16_t h, int16_t v);
PWML_API void pwml_InvalRect(const Rect* r);
