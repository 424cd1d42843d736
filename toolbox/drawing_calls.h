#pragma once
// The media layer's drawing-state, shape, standard procedure, text and palette calls, in the
// order their names are bound, one X(name, result, (parameter types)) each. Preprocessor lines
// only: the tests' stand-in media layers expand the list in C.
#define PWML_DRAWING_CALLS(X) \
  X(BackColor, void, (int32_t)) \
  X(ClipRect, void, (const Rect*)) \
  X(EraseOval, void, (const Rect*)) \
  X(EraseRect, void, (const Rect*)) \
  X(FillPoly, void, (PolyHandle, const Pattern*)) \
  X(ForeColor, void, (int32_t)) \
  X(FrameArc, void, (const Rect*, int16_t, int16_t)) \
  X(FrameOval, void, (const Rect*)) \
  X(FramePoly, void, (PolyHandle)) \
  X(FrameRoundRect, void, (const Rect*, int16_t, int16_t)) \
  X(GetCPixel, void, (int16_t, int16_t, RGBColor*)) \
  X(GetBackColor, void, (RGBColor*)) \
  X(GetForeColor, void, (RGBColor*)) \
  X(GetPenState, void, (PenState*)) \
  X(InvalRect, void, (const Rect*)) \
  X(InvertColor, void, (RGBColor*)) \
  X(InvertOval, void, (const Rect*)) \
  X(Line, void, (int16_t, int16_t)) \
  X(MacFillRect, void, (const Rect*, const Pattern*)) \
  X(MacFrameRect, void, (const Rect*)) \
  X(MacGetPixel, Boolean, (int16_t, int16_t)) \
  X(MacInvertRect, void, (const Rect*)) \
  X(MacLineTo, void, (int16_t, int16_t)) \
  X(MoveTo, void, (int16_t, int16_t)) \
  X(PaintArc, void, (const Rect*, int16_t, int16_t)) \
  X(PaintOval, void, (const Rect*)) \
  X(PaintPoly, void, (PolyHandle)) \
  X(MapPoly, void, (PolyHandle, const Rect*, const Rect*)) \
  X(PaintRect, void, (const Rect*)) \
  X(PaintRoundRect, void, (const Rect*, int16_t, int16_t)) \
  X(PenMode, void, (int16_t)) \
  X(PenNormal, void, ()) \
  X(PenPat, void, (const Pattern*)) \
  X(PenPixPat, void, (PixPatHandle)) \
  X(PenSize, void, (int16_t, int16_t)) \
  X(RGBBackColor, void, (const RGBColor*)) \
  X(RGBForeColor, void, (const RGBColor*)) \
  X(SetOrigin, void, (int16_t, int16_t)) \
  X(SetPenState, void, (const PenState*)) \
  X(StdArc, void, (GrafVerb, const Rect*, int16_t, int16_t)) \
  X(StdBits, void, (const BitMap*, const Rect*, const Rect*, int16_t, RgnHandle)) \
  X(StdComment, void, (int16_t, int16_t, Handle)) \
  X(StdGetPic, void, (void*, int16_t)) \
  X(StdLine, void, (Point)) \
  X(StdOval, void, (GrafVerb, const Rect*)) \
  X(StdPoly, void, (GrafVerb, PolyHandle)) \
  X(StdPutPic, void, (const void*, int16_t)) \
  X(StdRect, void, (GrafVerb, const Rect*)) \
  X(StdRgn, void, (GrafVerb, RgnHandle)) \
  X(StdRRect, void, (GrafVerb, const Rect*, int16_t, int16_t)) \
  X(StdText, void, (int16_t, const void*, Point, Point)) \
  X(StdTxMeas, int16_t, (int16_t, const void*, Point*, Point*, FontInfo*)) \
  X(CharWidth, int16_t, (int16_t)) \
  X(DrawChar, void, (int16_t)) \
  X(FontScript, int16_t, ()) \
  X(GetFNum, void, (ConstStr255Param, int16_t*)) \
  X(GetFontInfo, void, (FontInfo*)) \
  X(GetFontName, void, (int16_t, unsigned char*)) \
  X(GetScriptManagerVariable, int32_t, (int16_t)) \
  X(RealFont, Boolean, (int16_t, int16_t)) \
  X(SpaceExtra, void, (Fixed)) \
  X(TextFace, void, (int16_t)) \
  X(TextFont, void, (int16_t)) \
  X(TextSize, void, (int16_t)) \
  X(TextWidth, int16_t, (const void*, int16_t, int16_t)) \
  X(GetScriptVariable, int32_t, (int16_t, int16_t)) \
  X(ActivatePalette, void, (GrafPtr)) \
  X(CTab2Palette, void, (CTabHandle, PaletteHandle, int16_t, int16_t)) \
  X(DisposeCTable, void, (CTabHandle)) \
  X(DisposePalette, void, (PaletteHandle)) \
  X(GetPalette, PaletteHandle, (GrafPtr)) \
  X(NewPalette, PaletteHandle, (int16_t, CTabHandle, int16_t, int16_t)) \
  X(NSetPalette, void, (GrafPtr, PaletteHandle, int16_t)) \
  X(SetPalette, void, (GrafPtr, PaletteHandle, Boolean))
