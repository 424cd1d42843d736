#pragma once
// The objects behind the handles, shared by the files of this folder only.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/pixels.h"
#include "platform/registry/registry.h"

namespace pwgdi {

struct GdiObject {
  virtual ~GdiObject() = default;
  uint32_t id = 0;
  int refs = 0;  // selections into contexts, live or saved
  bool stock = false;
  bool deletePending = false;
};

// The pixels of a pattern, copied when the brush is made.
struct PatternData {
  std::vector<uint8_t> bits;
  PixelView view;
  bool mono = false;  // monochrome bitmap: 0 takes the text colour, 1 the background
};

struct Brush : GdiObject {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  uint32_t hatchHandle = 0;  // what GetObject reports as lbHatch
  std::shared_ptr<PatternData> pattern;
  bool dcBrush = false;
};

struct Pen : GdiObject {
  DWORD style = PS_SOLID;  // the whole style word
  int width = 0;
  COLORREF color = 0;
  bool extended = false;
  Brush brush;  // geometric pens draw with a brush
  std::vector<DWORD> userStyle;
  bool dcPen = false;
};

struct Bitmap : GdiObject {
  PixelView view;
  bool dibSection = false;
  BITMAPINFOHEADER header{};
  HDC selectedInto = 0;
};

struct Region : GdiObject {
  QRegion region;
};

struct Palette : GdiObject {
  std::vector<PALETTEENTRY> entries;
};

struct StockFont : GdiObject {
  int index = 0;
};

struct DCState {
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  HPALETTE palette = 0;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = 0;
  int charExtra = 0;
  int arcDirection = AD_COUNTERCLOCKWISE;
  int mapMode = MM_TEXT;
  QPoint windowOrg, viewportOrg;
  QSize windowExt{1, 1}, viewportExt{1, 1};
  QPoint brushOrg;
  QPoint position;  // logical
  bool hasClip = false;
  QRegion clip;  // device coordinates
  COLORREF dcBrushColor = 0xFFFFFF;
  COLORREF dcPenColor = 0;
};

struct PathFigure {
  QPolygonF points;  // device coordinates, pixel-centre view
  bool closed = false;
};

struct PrinterDevice;

struct DC {
  enum class Type { Memory, Image, Screen, Recording };
  Type type = Type::Memory;
  uint32_t id = 0;
  DCState st;
  std::vector<DCState> saved;
  HBITMAP bitmap = 0;
  QImage* image = nullptr;
  // A window's context reads its back buffer afresh at each call (the window may have been
  // resized or destroyed meanwhile) and draws only inside the area it was handed out for.
  HWND window = 0;
  bool hasSystemClip = false;
  QRegion systemClip;  // device coordinates; apart from the clip the caller selects
  std::unique_ptr<DCRecorder> recorder;
  PrinterDevice* printer = nullptr;  // owned; a printer's context only
  bool pathOpen = false;
  bool pathReady = false;
  std::vector<PathFigure> path;
  bool figureOpen = false;  // the last figure takes further LineTo points
};

DC* DCOf(HDC dc);
// A printer's context: its capabilities, and its device freed with it (printer_dc.cpp).
int PrinterDeviceCaps(const PrinterDevice* printer, int index);
void DeletePrinterDevice(PrinterDevice* printer);
// Text drawn on a printer's page, kept beside its pixels so that the printed file carries it as
// text: glyphs maps the run's own coordinates (along its baseline) to the page's device pixels.
struct PrintedText {
  QTransform glyphs;
  QFont font;
  std::vector<std::pair<QPointF, QString>> clusters;
  QPainterPath clip;  // device pixels; empty when the whole page
};
void AddPrintedText(PrinterDevice* printer, PrintedText text);
// On a printer's open page: pixels placed over target (device pixels), and a run of text drawn
// as text in its colour over its background and with its underline or strike-out boxes (device
// pixels). Nothing elsewhere.
void PrintPixels(DC* dc, const QRectF& target, const QImage& image);
void PrintRun(DC* dc, const PrintedText& text, const QColor& colour, const QPainterPath& background,
              const QColor& backColour, const std::vector<QRectF>& lines);
// A context of the whole screen with the default state, deleted with DeleteDC.
HDC NewScreenDC();
// A context over a window's back buffer (which may be empty: a window without a client area),
// drawing only inside area.
HDC NewWindowDC(HWND window, const QRegion& area);
// The index of a stock font made by this layer before the font layer could make it; -1 for
// anything else.
int StockFontIndex(HGDIOBJ h);
template <class T>
T* Object(HGDIOBJ h, pwregistry::Kind kind) {
  return pwregistry::LookupAs<T>(h, kind);
}
inline Bitmap* BitmapOf(HBITMAP h) { return Object<Bitmap>(h, pwregistry::Kind::Bitmap); }
inline Pen* PenOf(HPEN h) { return Object<Pen>(h, pwregistry::Kind::Pen); }
inline Brush* BrushOf(HBRUSH h) { return Object<Brush>(h, pwregistry::Kind::Brush); }
inline Region* RegionObj(HRGN h) { return Object<Region>(h, pwregistry::Kind::Region); }
inline Palette* PaletteOf(HPALETTE h) { return Object<Palette>(h, pwregistry::Kind::Palette); }

void Ref(HGDIOBJ h);
void Unref(HGDIOBJ h);
// Registers a new object and returns its id.
uint32_t Adopt(GdiObject* object, pwregistry::Kind kind);
Bitmap* NewBitmap(int width, int height, const PixelFormat& format, bool bottomUp);
std::shared_ptr<PatternData> CopyPattern(const PixelView& view, bool mono);
// The index of a stock object already made (fonts from the font layer's hook aside), else -1.
int MadeStockIndex(HGDIOBJ h);
HBITMAP DefaultBitmap();  // the 1 by 1 monochrome bitmap of a new memory context

// The pixels a context draws into; false when it has none.
bool Surface(DC* dc, PixelView* out);
// A colour as a raw pixel value of format f, palette indices through the context's palette.
COLORREF ResolveColor(DC* dc, COLORREF color);
uint32_t ColorToPixel(DC* dc, COLORREF color, const PixelFormat& f);
// Where drawing may land, in device pixels: the surface, cut by the clip region.
QRegion DrawableArea(DC* dc, const PixelView& view);

QPointF ToDeviceF(DC* dc, double x, double y);
QPoint ToDevice(DC* dc, int x, int y);
QPointF ToLogicalF(DC* dc, double x, double y);
double ScaleX(DC* dc);
double ScaleY(DC* dc);

void Record(DC* dc, GdiCall call, std::initializer_list<int32_t> args, const void* data = nullptr,
            size_t bytes = 0);

// One colour source for painting: a solid pixel value or a pattern, aligned to the brush origin.
struct Source {
  enum Kind { None, Solid, Hatch, Pattern } kind = None;
  uint32_t value = 0;
  uint32_t back = 0;
  bool opaqueBack = true;
  int hatch = 0;
  std::shared_ptr<PatternData> pattern;
  std::vector<uint32_t> lut;  // pattern pixel value -> device value
  bool direct = false;        // pattern pixels already in the device format
  QPoint origin;
  // The device value at (x, y); false where a transparent hatch leaves the pixel alone.
  bool At(int x, int y, uint32_t* v) const;
};
Source BrushSource(DC* dc, const Brush* brush, const PixelFormat& f);
void PaintRegion(DC* dc, const PixelView& view, const QRegion& area, const Source& src, int rop2);

}  // namespace pwgdi

namespace pwgdi {
QRegion RegionToDevice(DC* dc, const QRegion& logical);
// Adds a figure to the open path of a context (device coordinates, pixel-centre view).
void AddPathFigure(DC* dc, const QPolygonF& points, bool closed);
// Draws a path's figures (or any polygon list) with the context's pen and brush.
void StrokeFigures(DC* dc, const std::vector<PathFigure>& figures);
void FillFigures(DC* dc, const std::vector<PathFigure>& figures, const QRegion* exclude);
QRegion FiguresRegion(const std::vector<PathFigure>& figures, bool winding);
}  // namespace pwgdi
