#pragma once
// Inside the library: the drawing manager's start step and its binding to the media layer, which
// covers the drawing-state and shape calls, the standard procedures, the text calls and the
// palette calls.
#include "toolbox/bottlenecks.h"
#include "toolbox/fonts.h"
#include "toolbox/qtbinding.h"

struct PenState;
struct Palette;
using PaletteHandle = Palette**;

namespace pwml {

// With no module: builds the font list and answers noErr. With one: binds every name or answers
// qtEntryMissingErr and stays on the library's own emulation.
OSErr PWMLBindDrawingQT(void* quickTimeModule);

// The media layer's functions, in the order their names are bound.
struct QuickTimeDrawing {
  void (*BackColor)(int32_t);
  void (*ClipRect)(const Rect*);
  void (*EraseOval)(const Rect*);
  void (*EraseRect)(const Rect*);
  void (*FillPoly)(PolyHandle, const Pattern*);
  void (*ForeColor)(int32_t);
  void (*FrameArc)(const Rect*, int16_t, int16_t);
  void (*FrameOval)(const Rect*);
  void (*FramePoly)(PolyHandle);
  void (*FrameRoundRect)(const Rect*, int16_t, int16_t);
  void (*GetCPixel)(int16_t, int16_t, RGBColor*);
  void (*GetBackColor)(RGBColor*);
  void (*GetForeColor)(RGBColor*);
  void (*GetPenState)(PenState*);
  void (*InvalRect)(const Rect*);
  void (*InvertColor)(RGBColor*);
  void (*InvertOval)(const Rect*);
  void (*Line)(int16_t, int16_t);
  void (*MacFillRect)(const Rect*, const Pattern*);
  void (*MacFrameRect)(const Rect*);
  Boolean (*MacGetPixel)(int16_t, int16_t);
  void (*MacInvertRect)(const Rect*);
  void (*MacLineTo)(int16_t, int16_t);
  void (*MoveTo)(int16_t, int16_t);
  void (*PaintArc)(const Rect*, int16_t, int16_t);
  void (*PaintOval)(const Rect*);
  void (*PaintPoly)(PolyHandle);
  void (*MapPoly)(PolyHandle, const Rect*, const Rect*);
  void (*PaintRect)(const Rect*);
  void (*PaintRoundRect)(const Rect*, int16_t, int16_t);
  void (*PenMode)(int16_t);
  void (*PenNormal)();
  void (*PenPat)(const Pattern*);
  void (*PenPixPat)(PixPatHandle);
  void (*PenSize)(int16_t, int16_t);
  void (*RGBBackColor)(const RGBColor*);
  void (*RGBForeColor)(const RGBColor*);
  void (*SetOrigin)(int16_t, int16_t);
  void (*SetPenState)(const PenState*);
  QDArcProcPtr StdArc;
  QDBitsProcPtr StdBits;
  QDCommentProcPtr StdComment;
  QDGetPicProcPtr StdGetPic;
  QDLineProcPtr StdLine;
  QDOvalProcPtr StdOval;
  QDPolyProcPtr StdPoly;
  QDPutPicProcPtr StdPutPic;
  QDRectProcPtr StdRect;
  QDRgnProcPtr StdRgn;
  QDRRectProcPtr StdRRect;
  QDTextProcPtr StdText;
  QDTxMeasProcPtr StdTxMeas;
  // The text calls.
  int16_t (*CharWidth)(int16_t);
  void (*DrawChar)(int16_t);
  int16_t (*FontScript)();
  void (*GetFNum)(ConstStr255Param, int16_t*);
  void (*GetFontInfo)(FontInfo*);
  void (*GetFontName)(int16_t, unsigned char*);
  int32_t (*GetScriptManagerVariable)(int16_t);
  Boolean (*RealFont)(int16_t, int16_t);
  void (*SpaceExtra)(Fixed);
  void (*TextFace)(int16_t);
  void (*TextFont)(int16_t);
  void (*TextSize)(int16_t);
  int16_t (*TextWidth)(const void*, int16_t, int16_t);
  int32_t (*GetScriptVariable)(int16_t, int16_t);
  // The palette calls.
  void (*ActivatePalette)(GrafPtr);
  void (*CTab2Palette)(CTabHandle, PaletteHandle, int16_t, int16_t);
  void (*DisposeCTable)(CTabHandle);
  void (*DisposePalette)(PaletteHandle);
  PaletteHandle (*GetPalette)(GrafPtr);
  PaletteHandle (*NewPalette)(int16_t, CTabHandle, int16_t, int16_t);
  void (*NSetPalette)(GrafPtr, PaletteHandle, int16_t);
  void (*SetPalette)(GrafPtr, PaletteHandle, Boolean);
};
extern QuickTimeDrawing gDrawingQT;
extern bool gDrawingUsesQuickTime;

}  // namespace pwml

#define PWML_FORWARD_DRAWING(name, ...) \
  PWML_FORWARD_BOUND(pwml::gDrawingUsesQuickTime, pwml::gDrawingQT, name, __VA_ARGS__)
