#pragma once
// GDI-level helpers for what the QuickDraw emulation cannot do: the held device context of a
// port's window and a clip bracket on it, printer clip paths, one-bit masks painted in a colour,
// offscreen blits with raster operations, DIB pattern brushes, mask bitmaps and arc wedges.
#include <cstdint>

#include "core/held_dc.h"
#include "core/port_links.h"
#include "platform/gdi/gdi_types.h"
#include "toolbox/palettes.h"
#include "toolbox/pwml.h"

// --- The held device context (main thread) ---
// (the held device context: core/held_dc.h)

// --- Printer clip paths ---
// Our device contexts answer no printer escapes; a printer layer that has them installs this.
// Returns what the device's escape returns (0: not supported or failed).
using PrinterEscapeProc = int (*)(HDC dc, int escape, int inSize, const void* in, void* out);
PrinterEscapeProc SetPrinterEscapeProc(PrinterEscapeProc proc);
// The escape through the installed procedure; 0 without one.
int CallPrinterEscape(HDC dc, int escape, int inSize, const void* in, void* out);
int16_t BeginPrinterClipPath(HDC dc);
void EndPrinterClipPath(HDC dc);
void RestorePrinterClip(HDC dc);
int16_t GetPrinterClipCount();
void ResetPrinterClipState();

// While a context is held and output records a printer clip path, the region's shape becomes
// the clip of the held context; 1 when a clip path was recorded.
int16_t ClipHeldDCToRegion(RgnHandle rgn);

// --- Masks in a colour ---
// 1 to 3 select how DrawMaskInColor paints; 0 switches it off.
extern int16_t gMaskMode;
void ResetMaskMode();
// The bits are a one-bit mask of the source rectangle's size, rows top first, each padded to 32
// bits, colour table black (0) and white (1): the black pixels are painted in the colour,
// stretched onto the destination; white ones keep it. 1 when drawn.
int16_t DrawMaskInColor(HDC dc, COLORREF colour, const Rect* src, const Rect* dst,
                        const void* bits);

// --- Offscreen blits and brushes ---
// The world's pixels as a 24-bit DIB, stretched onto the context with SRCCOPY, SRCINVERT or
// SRCPAINT; false when the world has no pixels or the copy fails.
bool BlitGWorldToDC(HDC dc, int32_t unused1, int32_t unused2, const Rect* src, const Rect* dst,
                    GWorldPtr world);
bool BlitGWorldToDCInvert(HDC dc, int32_t unused1, int32_t unused2, const Rect* src,
                          const Rect* dst, GWorldPtr world);
bool BlitGWorldToDCPaint(HDC dc, int32_t unused1, int32_t unused2, const Rect* src,
                         const Rect* dst, GWorldPtr world);
struct MaskBitmapRecord {
  HDC memoryDC = 0;
  HBITMAP bitmap = 0;
  HGDIOBJ previousBitmap = 0;
  HDC targetDC = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool releaseTarget = false;  // the target context came from GetDC
};
// A pattern brush of a one-bit DIB (0 black, 1 white) of the bits, rows top first, padded to 32.
HBRUSH MakeDIBPatternBrush(int32_t width, int32_t height, const void* bits);
// A memory bitmap of the rectangle's size, compatible with the window's context and tiled with
// the pattern (bits as for MakeDIBPatternBrush, patternWidth x patternHeight). The record gets
// the memory context with the bitmap selected; DisposeMaskBitmap frees it. Screens are true
// colour, so the palette is not realised. False when nothing could be made.
bool PaintPatternIntoBitmap(HWND window, PaletteHandle palette, const void* bits, const Rect* rect,
                            int32_t patternWidth, int32_t patternHeight, MaskBitmapRecord* out);

// --- Mask bitmaps for core ports ---
// Nil when a context or the bitmap cannot be made.
MaskBitmapRecord* BeginMaskBitmap(GrafPtr port, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom);
// Paints the brush of the target where the mask is black, then gives the target context back.
void EndMaskBitmap(GrafPtr port, MaskBitmapRecord* record);
void DisposeMaskBitmap(MaskBitmapRecord* record);
HDC GetPortDrawDC(GrafPtr port, bool* fromGetDC);
void ReleasePortDrawDC(GrafPtr port, HDC dc);
BOOL AndBlit(HDC src, HDC dst, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Widens the rectangle to the right so that a row at the screen's bit depth fills whole 32-bit
// words.
void AlignBitmapRect(Rect* rect);

// 16 x 16 one-bit icon bits (two bytes a row, bit 7 the left pixel, set bits black) copied with
// the transfer mode through a one-bit world onto the context, top-left at the position.
void DrawIconBits16(HDC dc, const void* bits, int16_t mode, Point position);

// The oval of the rectangle cut to the polygon from its centre through the three points; a new
// region the caller disposes (nil without a current port).
RgnHandle MakeArcWedgeRgn(const Rect* rect, Point start, Point end1, Point end2);
