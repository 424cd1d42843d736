#pragma once
// Pens, colours and patterns of the current port from an object's colour indices and line and
// fill attributes; pen widths in port pixels; the nearest document colour; selection handles.
#include <cstdint>

#include "core/port_links.h"
#include "draw/draw_overrides.h"
#include "toolbox/pwml.h"

// An object's line as the pen helpers take it.
struct LineAttributes {
  uint8_t pattern;      // pen pattern index: 1 no line
  uint8_t foreground;   // colour indices
  uint8_t background;
  int16_t linePresent;  // 0: taken as pattern 1
  int16_t lineWidth;    // page units
};

// The colour table of the document being drawn: the current canvas port's (canvasPort non-nil)
// or else the current document record's, read from the document record unless a caller
// installs another source (tests do); null puts the document's own back.
using DocColorTableProvider = CTabHandle (*)(GrafPtr canvasPort);
DocColorTableProvider SetDocColorTableProvider(DocColorTableProvider provider);
CTabHandle CurrentDocColorTable();

int16_t GetScreenDepth();
void ForeColorFromIndex(int16_t index);
void BackColorFromIndex(int16_t index);
int16_t ResetForeBackColors();
void PenNormalAndColors();
int16_t PatternIndexForColor(const RGBColor* color);
void BlendPenPattern(const RGBColor* a, const RGBColor* b, const Pattern* mask);
int16_t SetPenFromIndices(int16_t pattern, int16_t foreground, int16_t background);
int16_t PenSizeFromLineWidth(GrafPtr port, const LineAttributes* line, int16_t highlight);
int16_t PenFromLineAttrs(const LineAttributes* line, int16_t highlight);
void SetPatOrPen();
int16_t GetFillDrawKind(const FillSpec* spec, int16_t outline);
int16_t PenFromFillSpec(const FillSpec* spec);
void PenFromGradientSpec(const FillSpec* spec);
void OutsetRectForPen(GrafPtr port, Rect* rect, int32_t width, int16_t wide);
void OffsetRectByHalfPen(GrafPtr port, Rect* rect, int32_t width, int16_t wide);
void OffsetPtByHalfPen(GrafPtr port, Point* pt, int32_t width, int16_t wide);
int32_t ScaleWidthForMapping(GrafPtr port, int32_t width);
int16_t FindDocColorIndex(GrafPtr port, const RGBColor* color);
// 206 (out 0) for a nil table or colour; else whether no entry matched exactly.
int16_t FindNearestColor(const ColorSpec* entries, int16_t count, const RGBColor* color,
                         int16_t* outIndex);
// Palettes of indexed screens. The last screen depth seen (1 before start-up).
extern int16_t gScreenDepthCache;
// The colour table that the 8-bit palette was last built from; the document record owns it.
extern CTabHandle gCurrentColorTable;
// Set while palette activation must wait (a palette is built but not yet shown).
extern int16_t gSuppressPaletteActivation;
void SyncPaletteToScreenDepth(GrafPtr port);
void InstallPalette8(GrafPtr port);
// A 16-colour table picked from the document's colours; out nil: put into the port's palette
// and freed.
void MakePalette16(GrafPtr port, CTabHandle* out);
// Handle kinds 1 to 8 on the window's current device context; drawing it twice restores it.
void DrawSelectionHandle(GrafPtr port, Point pt, int16_t kind);

// Hue, saturation and lightness of a colour, each component and result 0 to 1 (any scale the
// caller keeps: lightness is (largest + smallest) / 2); any out pointer may be nil.
void RGBToHSL(double r, double g, double b, double* hue, double* saturation, double* lightness);
