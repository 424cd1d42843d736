#pragma once
// The drawing interface that the Toolbox layer and the program were written against: device
// contexts, pens, brushes, bitmaps and DIB sections, regions, paths and palettes. Contexts draw
// into pixel memory of our own (bitmaps selected into memory contexts) or into a QImage that the
// caller names (a window's back-buffer). Coverage of every shape follows platform/gdi/raster.h;
// raster operations are computed on the raw pixel values. Antialiasing is never used.
//
// Handles are 32-bit registry ids. Fonts are made by platform/fonts; text output on contexts is in
// platform/gdi/text.h, window contexts in platform/gdi/window_dc.h.
#include <QImage>
#include <cmath>
#include <memory>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/text.h"

// Contexts.
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
BOOL GdiFlush();

// Objects.
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, void* out);
inline int GetObjectW(HGDIOBJ object, int size, void* out) { return GetObject(object, size, out); }
inline int GetObjectA(HGDIOBJ object, int size, void* out) { return GetObject(object, size, out); }
DWORD GetObjectType(HGDIOBJ object);
BOOL UnrealizeObject(HGDIOBJ object);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
// The same from a global memory block holding the packed DIB (checked against the block's size).
HBRUSH CreateDIBPatternBrush(HGLOBAL packedDib, UINT usage);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// State.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetArcDirection(HDC dc, int direction);
int GetArcDirection(HDC dc);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetBrushOrgEx(HDC dc, POINT* out);

// Coordinates.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* out);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* out);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old);
BOOL GetWindowExtEx(HDC dc, SIZE* out);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old);
BOOL GetViewportExtEx(HDC dc, SIZE* out);
// The extent times num over denom on each axis; FALSE when a denominator is 0. Only the
// isotropic and anisotropic modes have extents to scale.
BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, SIZE* old);
BOOL ScaleWindowExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, SIZE* old);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

// Lines and shapes.
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL GetCurrentPositionEx(HDC dc, POINT* out);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolylineTo(HDC dc, const POINT* points, int count);
// Cubic curves: a start point then three points a curve (PolyBezierTo starts at the current
// position); drawn, or added to the open path, as short lines.
BOOL PolyBezier(HDC dc, const POINT* points, int count);
BOOL PolyBezierTo(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd);
// A line from the current position to the arc's start, then the arc; the current position ends
// at the arc's end. AngleArc's angles are degrees counter-clockwise from the x axis, and a
// positive sweep turns counter-clockwise whatever the arc direction.
BOOL ArcTo(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
           int yEnd);
BOOL AngleArc(HDC dc, int x, int y, DWORD radius, float startAngle, float sweepAngle);
// Lines and curves from the current position by point type (PT_MOVETO, PT_LINETO, PT_BEZIERTO
// in threes, each maybe with PT_CLOSEFIGURE); FALSE, drawing nothing, for a malformed list.
BOOL PolyDraw(HDC dc, const POINT* points, const BYTE* types, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);

// Blits.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int widthSrc, int heightSrc, DWORD rop);
int StretchDIBits(HDC dc, int xDst, int yDst, int widthDst, int heightDst, int xSrc, int ySrc,
                  int widthSrc, int heightSrc, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);

// Blits that read the colours of their source: each destination pixel takes the source pixel
// under its centre, as StretchBlt with COLORONCOLOR does. AlphaBlend mixes it over the
// destination by the constant alpha, and with AC_SRC_ALPHA by the source's own premultiplied
// alpha as well (32-bit sources only); TransparentBlt leaves the pixels of one source colour
// alone; MaskBlt applies the fore operation where the mask bitmap (monochrome) is 1 and the back
// one where it is 0; PlgBlt maps the source rectangle onto the parallelogram of its three points
// (upper-left, upper-right, lower-left corners), through the mask when one is given. A
// recording context does not record them.
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                int widthSrc, int heightSrc, BLENDFUNCTION blend);
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                    int widthSrc, int heightSrc, UINT transparent);
BOOL MaskBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
             HBITMAP mask, int xMask, int yMask, DWORD rop4);
BOOL PlgBlt(HDC dst, const POINT* points, HDC src, int xSrc, int ySrc, int width, int height,
            HBITMAP mask, int xMask, int yMask);
// Rectangles shaded from one corner's colour to the other's across or down, or triangles shaded
// between their corners' colours; mesh holds GRADIENT_RECT or GRADIENT_TRIANGLE entries, and one
// that names a vertex past the list fails the call. A recording context does not record it.
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh,
                  ULONG meshCount, ULONG mode);

// Bitmaps.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                         HANDLE32 section, DWORD offset);
constexpr DWORD CBM_INIT = 4;
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage);
UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);

// Regions.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rect);
int GetRgnBox(HRGN rgn, RECT* out);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN rgn);
BOOL PaintRgn(HDC dc, HRGN rgn);

// Clipping.
int SelectClipRgn(HDC dc, HRGN rgn);
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, RECT* out);
int GetClipRgn(HDC dc, HRGN rgn);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// Paths.
BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
BOOL AbortPath(HDC dc);
BOOL CloseFigure(HDC dc);
HRGN PathToRegion(HDC dc);
BOOL FillPath(HDC dc);
BOOL StrokePath(HDC dc);
BOOL StrokeAndFillPath(HDC dc);
BOOL SelectClipPath(HDC dc, int mode);

// Palettes.
HPALETTE CreatePalette(const LOGPALETTE* palette);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* in);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC dc);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
COLORREF GetNearestColor(HDC dc, COLORREF color);

class QPrinter;
class QPainter;

namespace pwgdi {

// A context over a QImage of 32 bits a pixel (RGB32, ARGB32 or ARGB32_Premultiplied), such as a
// window's back-buffer; pixels drawn get alpha 0xFF. The image must outlive the context or be
// replaced with RetargetImageDC first (after a resize). Null for any other format.
HDC CreateImageDC(QImage* image);
BOOL RetargetImageDC(HDC dc, QImage* image);
QImage* ImageOfDC(HDC dc);
// The virtual screen's context: serves as a reference for compatible contexts and bitmaps; it
// has no pixels, so drawing on it changes nothing. Every context answers device capabilities
// from the virtual screen of platform/screen (a context over a caller's image gives the image's
// size instead).
HDC ScreenDC();

// Operations a recording context passes to its recorder, with their arguments as given (logical
// coordinates); the metafile writer turns them into records.
enum class GdiCall : uint16_t {
  SelectObject, SelectPalette, SetTextColor, SetBkColor, SetBkMode, SetROP2, SetPolyFillMode,
  SetStretchBltMode, SetTextAlign, SetMapMode, SetWindowOrg, SetWindowExt, SetViewportOrg,
  SetViewportExt, SaveDC, RestoreDC, MoveTo, LineTo, Polyline, PolyBezier, PolyBezierTo, Rectangle, RoundRect, Ellipse, Arc,
  Pie, Chord, Polygon, PolyPolygon, SetPixel, PatBlt, StretchBlt, StretchDIBits, SelectClipRgn,
  IntersectClipRect, ExcludeClipRect, FillRgn, FrameRgn, InvertRgn, PaintRgn, BeginPath, EndPath,
  AbortPath, CloseFigure, FillPath, StrokePath, StrokeAndFillPath, SelectClipPath, FillRect,
  FrameRect, InvertRect, SetBrushOrg,
  // Text: args x, y, options, rect left, top, right, bottom (zero without a rectangle), count of
  // WCHARs, 1 when the caller gave the advances; data the WCHARs, then one INT advance for each
  // (logical units, the character extra included; 0 for the second half of a pair). Narrow text
  // is recorded in this wide form.
  ExtTextOut,
};
class DCRecorder {
 public:
  virtual ~DCRecorder() = default;
  // args are the call's integer arguments in order; data carries point lists and DIB bytes
  // (StretchDIBits: the information header with its table, then the bits; PolyPolygon: the
  // counts, then the points).
  virtual void Record(HDC dc, GdiCall call, const int32_t* args, int count, const void* data,
                      size_t bytes) = 0;
  // Polygons filled in one solid colour without an outline by the alternate rule, the context's
  // selections and modes as they were before and after: what selecting a new solid brush and
  // the null pen, the alternate mode, PolyPolygon and putting all back would record. A recorder
  // that can pass that on as one step, drawing the same, does so and says true; false asks for
  // the calls themselves.
  virtual bool FillSolidPolygons(HDC /*dc*/, COLORREF /*colour*/, const POINT* /*pts*/,
                                 const INT* /*counts*/, int /*polys*/) {
    return false;
  }
};
// A context whose calls go to a recorder. It keeps its state (selections, colours, modes,
// origins) like any context; it has no pixels of its own.
HDC CreateRecordingDC(std::unique_ptr<DCRecorder> recorder);
DCRecorder* RecorderOfDC(HDC dc);

// Fonts are owned by the font layer: it tells this layer how to delete and describe them, and
// which ids the stock fonts have, so that DeleteObject, GetObject and GetStockObject reach them.
struct FontHooks {
  BOOL (*deleteFont)(HFONT) = nullptr;
  int (*getObject)(HFONT, int, void*) = nullptr;
  HFONT (*stockFont)(int index) = nullptr;
};
void SetFontHooks(const FontHooks& hooks);

// For text output, which lives with the fonts: paints device pixels of a context in a colour,
// through its clip, as text is drawn (the binary raster operation plays no part). A recording
// context has no pixels: it does nothing and returns TRUE.
BOOL PaintDevicePixels(HDC dc, const QRegion& pixels, COLORREF color);

// The pixels of a bitmap as a QImage (a deep copy, Format_ARGB32 with opaque alpha), for tests
// and for showing a bitmap; a null image for an unknown handle.
QImage BitmapToImage(HBITMAP bitmap);
// A DIB section from the bytes of a BMP file (or the file itself), in the file's own depth and
// row order, as loading a bitmap file as a section gives it (run-length images unpacked); 0 for
// anything malformed. error, when given, gets the system's reason as a last error would: 0,
// kBmpTooLarge for an image larger than its data can describe or than a section may be, or
// kBmpInvalid for any other damage (kBmpNoFile when LoadBMPFile cannot open the file).
inline constexpr DWORD kBmpNoFile = 2;    // ERROR_FILE_NOT_FOUND
inline constexpr DWORD kBmpTooLarge = 8;  // ERROR_NOT_ENOUGH_MEMORY
inline constexpr DWORD kBmpInvalid = 13;  // ERROR_INVALID_DATA
HBITMAP CreateDIBSectionFromBMP(const uint8_t* data, size_t size, DWORD* error = nullptr);
HBITMAP LoadBMPFile(const QString& path, DWORD* error = nullptr);

// Region objects over QRegion, for the window layer's update regions.
HRGN CreateRegionFrom(const QRegion& region);
const QRegion* RegionOf(HRGN rgn);
BOOL SetRegion(HRGN rgn, const QRegion& region);

// A printer's context over a QPrinter (a PDF or PostScript file when the printer has an output
// file). Device capabilities come from the printer: LOGPIXELS its resolution, HORZRES/VERTRES
// its printable area, PHYSICAL* the paper and the printable corner's offset; the context's origin
// is that corner. A page is painted on the printer's painter call by call: shapes as paths, text as
// text, pixels as images; the raster operations that only mark a screen (exclusive-or, inversion)
// leave the paper alone. The context has no pixels to read back. The printer must outlive the
// context.
HDC CreatePrinterDC(QPrinter* printer);
QPrinter* PrinterOfDC(HDC dc);
// The painter of a printer context's open page, which a graphics object paints on directly;
// null for any other context and outside a page.
QPainter* PrinterPainterOfDC(HDC dc);

// MaskBlt with a source rectangle of its own size, for a player that scales what it plays.
BOOL StretchMaskBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                    int widthSrc, int heightSrc, HBITMAP mask, int xMask, int yMask, DWORD rop4);

// std::lround without the library call, which a chart's fills would make for every point.
inline long RoundHalfAway(double v) {
  if (!(std::fabs(v) < 2147483648.0)) return std::lround(v);
  const long whole = long(v);                 // toward zero
  const double part = v - double(whole);      // exact at this size
  return whole + (part >= 0.5 ? 1 : part <= -0.5 ? -1 : 0);
}

}  // namespace pwgdi

// The spooler calls, for a printer's context only. StartDoc answers a job id above 0 or
// SP_ERROR; the others a value above 0 or SP_ERROR. AbortDoc leaves no output file behind.
struct DOCINFOW {
  int cbSize = sizeof(DOCINFOW);
  const WCHAR* lpszDocName = nullptr;
  const WCHAR* lpszOutput = nullptr;
  const WCHAR* lpszDatatype = nullptr;
  DWORD fwType = 0;
};
inline constexpr int SP_ERROR = -1;
inline constexpr int SP_OUTOFMEMORY = -5;
int StartDoc(HDC dc, const DOCINFOW* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);

