/*
 * Draws text, lines and shapes of the current port through GDI, using one pen, brush, pattern
 * bitmap and font shared by the whole process. A typical procedure takes the port and context from
 * CurrentTarget, lets PWMLSetupPortGDI match the shared objects to the port's colours and
 * patterns, then selects the cached object and draws. Setup has to come before the selection,
 * because it may delete the object it replaces. PWMLFillStdProcs enters the procedures in a port's
 * table by id, and the pwml_ entry points go through a forwarding macro before they call them.
 */
#include "toolbox/bottlenecks.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/scoped_selection.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "toolbox/bottlenecks_internal.h"
#include "toolbox/diagnostics.h"
#include "toolbox/drawing_internal.h"
#include "toolbox/fonts_internal.h"
#include "toolbox/memory.h"
#include "toolbox/port_manager.h"

namespace pwml {
namespace {

// The system's answer when a pen cannot be made from its arguments.
constexpr uint32_t kInvalidParameterError = 87;
// A high byte of 2 makes a COLORREF palette-relative: on a palette device GDI matches it to the
// nearest entry of the selected palette. The low three bytes still hold the colour.
constexpr COLORREF kPaletteRelative = 0x02000000;
constexpr uint8_t kFaceBold = 1, kFaceItalic = 2, kFaceUnderline = 4;

// What the cached pen was made from. The back colour is compared for patterned pens only; a solid
// pen already has its one colour in color.
struct PenKey {
  COLORREF color = 0;
  Pattern pattern{};
  COLORREF back = 0;
  int width = 0;
};
struct BrushKey {
  COLORREF color = 0;
  Pattern pattern{};
  COLORREF back = 0;
};

// One of each for the whole process, shared by every port; a changed key replaces the object.
struct DrawingCache {
  HPEN pen = 0;
  PenKey penKey;
  HBITMAP patternBitmap = 0;
  Pattern bitmapPattern{};
  HBRUSH brush = 0;
  BrushKey brushKey;
  HFONT font = 0;
  LOGFONTW fontLog{};
  int logPixelsX = 0;  // read from the drawing context at the first text call
  COLORREF textColor = 0;
};
// Owns its handles. Callers may select them but must not delete them, nor keep one across a later
// setup call, which may replace it.
DrawingCache gCache;

bool SamePattern(const Pattern& a, const Pattern& b) { return std::memcmp(a.pat, b.pat, 8) == 0; }
bool AllBytes(const Pattern& p, uint8_t value) {
  for (uint8_t b : p.pat)
    if (b != value) return false;
  return true;
}

// The three colours and patterns of a port as the procedures read them. A colour port keeps its
// patterns in its pixel patterns; a basic port keeps them in place with classic colour numbers,
// and its pattern bytes must never be taken for handles.
struct PortLook {
  COLORREF fore = 0;
  COLORREF back = 0;
  Pattern pen{}, background{}, fill{};
};

constexpr int32_t kWhiteColor = 30;
// Basic ports are drawn in two colours only: every number other than kWhiteColor comes out black.
COLORREF ClassicColor(int32_t number) {
  return number == kWhiteColor ? RGB(0xFF, 0xFF, 0xFF) : RGB(0, 0, 0);
}

// A missing pixel pattern counts as solid, the pattern every port starts with.
Pattern PatternOfSlot(uint32_t slot) {
  Pattern p;
  std::memset(p.pat, 0xFF, 8);
  auto h = reinterpret_cast<PixPatHandle>(pwbytes::FromSlot<char*>(slot));
  if (h && *h) p = (*h)->pat1Data;
  return p;
}

// Both kinds of port end in the same form, so the pen, brush and font setup need not know which
// kind they serve.
PortLook LookOf(GrafPtr port) {
  PortLook look;
  if (PWMLIsColorPort(port)) {
    const auto* c = reinterpret_cast<const CGrafPort*>(port);
    look.fore = PWMLColorOf(c->rgbFgColor);
    look.back = PWMLColorOf(c->rgbBkColor);
    look.pen = PatternOfSlot(c->pnPixPat);
    look.background = PatternOfSlot(c->bkPixPat);
    look.fill = PatternOfSlot(c->fillPixPat);
  } else {
    look.fore = ClassicColor(port->fgColor);
    look.back = ClassicColor(port->bkColor);
    look.pen = port->pnPat;
    look.background = port->bkPat;
    look.fill = port->fillPat;
  }
  // Set here for both colours, so the colours in the cache keys carry the flag too and compare
  // equal when nothing has changed.
  look.fore |= kPaletteRelative;
  look.back |= kPaletteRelative;
  return look;
}

// One two-byte row a pattern byte: the byte, then the same byte again.
HBITMAP PatternBitmap(const Pattern& p) {
  if (gCache.patternBitmap && SamePattern(gCache.bitmapPattern, p)) return gCache.patternBitmap;
  if (gCache.patternBitmap) DeleteObject(gCache.patternBitmap);
  uint8_t rows[16];
  // CreateBitmap expects each row padded to 16 bits, so a row of eight pixels takes two bytes; a
  // pattern byte 0xAA is stored as AA AA.
  for (int i = 0; i < 8; ++i) rows[2 * i] = rows[2 * i + 1] = p.pat[i];
  gCache.patternBitmap = CreateBitmap(8, 8, 1, 1, rows);
  gCache.bitmapPattern = p;
  return gCache.patternBitmap;
}

// Multiplies in 64 bits and rounds to the nearest whole number, halves away from zero because the
// sign is put back last. MulDiv(11, 96, 72) is (1056 + 36) / 72 = 15. A zero divisor gives -1.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t p = int64_t(a) * b;
  const int64_t q = (std::llabs(p) + std::llabs(int64_t(c)) / 2) / std::llabs(int64_t(c));
  return int32_t(((p < 0) != (c < 0)) ? -q : q);
}

// An all-zero pattern becomes a solid pen in the back colour, an all-FF one a solid pen in the
// fore colour, anything else a patterned pen. Returns 0, or the error code when no pen could be
// made.
uint32_t SetupPen(HDC dc, GrafPtr port, const PortLook& look) {
  const Pattern& p = look.pen;
  // Only the horizontal pen size counts; pnSize.v has no effect on the line width.
  const int width = port->pnSize.h;
  bool solid = true;
  COLORREF color = look.fore;
  if (AllBytes(p, 0x00))
    color = look.back;
  else if (!AllBytes(p, 0xFF))
    solid = false;
  DrawingCache& c = gCache;
  if (c.pen && (c.penKey.color != color || !SamePattern(c.penKey.pattern, p) ||
                c.penKey.width != width || (!solid && c.penKey.back != look.back))) {
    // The old pen must not be selected in a context by now, since GDI does not delete a selected
    // pen.
    DeleteObject(c.pen);
    c.pen = 0;
  }
  if (!c.pen) {
    const HBITMAP bitmap = solid ? HBITMAP(0) : PatternBitmap(p);
    c.penKey = PenKey{color, p, look.back, width};
    LOGBRUSH lb{};
    // Without a pattern bitmap the pen falls back to the solid fore colour instead of failing.
    if (solid || !bitmap) {
      lb.lbStyle = BS_SOLID;
      lb.lbColor = color;
    } else {
      lb.lbStyle = BS_PATTERN;
      lb.lbHatch = bitmap;
    }
    // A geometric pen is needed for a width above one and for a pattern brush. PS_INSIDEFRAME
    // keeps a wide outline within the box of the framed shape.
    c.pen = ExtCreatePen(PS_GEOMETRIC | PS_JOIN_MITER | PS_ENDCAP_SQUARE | PS_INSIDEFRAME,
                         DWORD(width), &lb, 0, nullptr);
    if (!c.pen) return kInvalidParameterError;
  }
  // A reused pen may meet a context that another port left in other colours.
  if (!solid) {
    // GDI paints the 0 bits of a monochrome pattern in the text colour and the 1 bits in the
    // background colour. Setting them crosswise therefore shows set pattern bits in the port's
    // fore colour.
    SetTextColor(dc, look.back);
    SetBkColor(dc, look.fore);
  }
  return 0;
}

// When several brush flags are set, the pen brush wins over the back brush, and the back brush
// over the fill brush.
void SetupBrush(HDC dc, uint32_t flags, const PortLook& look) {
  Pattern p = look.pen;
  COLORREF color = look.fore;
  if (!(flags & kSetupPenBrush)) {
    if (flags & kSetupBackBrush) {
      p = look.background;
      // For erasing, either solid pattern, all zero or all FF, gives the back colour; only a mixed
      // pattern brings in the fore colour.
      color = look.back;
    } else {
      p = look.fill;
    }
  }
  bool solid = true;
  if (AllBytes(p, 0x00))
    color = look.back;
  else if (!AllBytes(p, 0xFF))
    solid = false;
  DrawingCache& c = gCache;
  if (c.brush && (c.brushKey.color != color || !SamePattern(c.brushKey.pattern, p) ||
                  (!solid && c.brushKey.back != look.back))) {
    DeleteObject(c.brush);
    c.brush = 0;
  }
  if (!c.brush) {
    c.brushKey = BrushKey{color, p, look.back};
    const HBITMAP bitmap = solid ? HBITMAP(0) : PatternBitmap(p);
    c.brush = bitmap ? CreatePatternBrush(bitmap) : CreateSolidBrush(color);
  }
  if (!solid && c.brush) {
    // Anchors the pattern at the context's origin, so that patterns of neighbouring shapes line
    // up. A new brush origin takes effect at the next selection, so this has to happen before the
    // caller selects the brush.
    UnrealizeObject(c.brush);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    SetTextColor(dc, look.back);
    SetBkColor(dc, look.fore);
  }
}

// txFont is an index into FontList. An index out of range or an empty name leaves the cached font
// as it was, and only the text colour is updated.
void SetupFont(HDC dc, GrafPtr port, const PortLook& look) {
  DrawingCache& c = gCache;
  if (c.logPixelsX == 0) c.logPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
  const std::vector<QByteArray>& list = FontList();
  const QByteArray name = port->txFont >= 0 && size_t(port->txFont) < list.size()
                              ? list[size_t(port->txFont)].left(255)
                              : QByteArray();
  if (!name.isEmpty()) {
    LOGFONTW lf;
    // The structure is compared as raw bytes below, so unused bytes, such as those after the face
    // name, must be zero or an unchanged font would look changed.
    std::memset(&lf, 0, sizeof lf);
    // The face name field holds 32 characters including the terminator, hence the cut at 31.
    pwfonts::SetFaceName(lf, pwcodepage::ToUnicode(pwcodepage::GetACP(), name).left(31));
    // A negative height asks for the character height without internal leading, which is what a
    // point size means. 12 points at 96 pixels an inch give -16.
    lf.lfHeight = -MulDiv(port->txSize, c.logPixelsX, 72);
    lf.lfWeight = (port->txFace & kFaceBold) ? 700 : 400;
    lf.lfItalic = (port->txFace & kFaceItalic) ? 1 : 0;
    lf.lfUnderline = (port->txFace & kFaceUnderline) ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (!c.font || std::memcmp(&lf, &c.fontLog, sizeof lf) != 0) {
      // The new font is made before the old one goes, so a failure keeps the last font usable, and
      // the unchanged fontLog makes the next call try again.
      if (const HFONT made = pwfonts::CreateFontIndirectW(&lf)) {
        if (c.font) DeleteObject(c.font);
        c.font = made;
        c.fontLog = lf;
      }
    }
  }
  // Kept outside the font comparison, as the colour can change while the font stays the same.
  c.textColor = look.fore;
}

GrafPtr CurrentPort() { return gPortMgr ? gPortMgr->CurrentPort() : nullptr; }

// The current port and the drawing context, both needed by every procedure.
struct Target {
  GrafPtr port = nullptr;
  HDC dc = 0;
  explicit operator bool() const { return port && dc; }
};
Target CurrentTarget() { return Target{CurrentPort(), PWMLGetDrawingDC()}; }

// The framing pen with no fill, or a brush (by flag) with no outline, around one shape.
template <class Draw>
void WithPen(const Target& t, Draw draw) {
  // Setup may replace the pen, so the handle is fetched only afterwards. The null brush leaves the
  // inside of the shape untouched.
  PWMLSetupPortGDI(t.port, kSetupPen);
  ScopedSelection pen(t.dc, PWMLCachedPen());
  ScopedSelection brush(t.dc, GetStockObject(NULL_BRUSH));
  draw();
}
template <class Draw>
void WithBrush(const Target& t, uint32_t brushFlag, Draw draw) {
  // With the null pen, GDI shapes come out one pixel smaller to the right and at the bottom;
  // callers make up for it in the coordinates they pass.
  PWMLSetupPortGDI(t.port, brushFlag);
  ScopedSelection brush(t.dc, PWMLCachedBrush());
  ScopedSelection pen(t.dc, GetStockObject(NULL_PEN));
  draw();
}
// 0 means that the verb has no brush, and callers then draw nothing on this path.
uint32_t BrushFlagOf(GrafVerb verb) {
  switch (verb) {
    case kPaint:
      return kSetupPenBrush;
    case kErase:
      return kSetupBackBrush;
    case kFill:
      return kSetupFillBrush;
    default:
      return 0;
  }
}

// The point of an angle on the ellipse of the box, in the drawing layer's angle sense.
POINT ArcPoint(const Rect& r, int angle) {
  // The vertical axis runs down, so angles grow clockwise. In a box 100 wide and 60 high at the
  // origin, 0 gives (100, 30) and 90 gives (50, 60).
  constexpr double kPi = 3.141592653589793;
  const int rx = (r.right - r.left) / 2, ry = (r.bottom - r.top) / 2;
  const double theta = angle * kPi / 180;
  return POINT{LONG(std::trunc(rx * std::cos(theta) + rx + r.left + 0.5)),
               LONG(std::trunc(ry * std::sin(theta) + ry + r.top + 0.5))};
}

}  // namespace

// Modes 1 to 7 and 9 to 15 pair up, n with n + 8; codes not listed, 0 and 8 among them, copy the
// pen. Modes 2 and 10 give R2_NOTXORPEN, where a black pen inverts what is there and a white one
// leaves it.
int PWMLMixModeOf(int16_t pnMode) {
  switch (pnMode) {
    case 1:
    case 9:
    case 35:
    case 36:
    case 39:
    case 47:
      return R2_MASKPEN;
    case 2:
    case 10:
    case 34:
    case 38:
      return R2_NOTXORPEN;
    case 3:
    case 11:
    case 33:
    case 37:
      return R2_MERGENOTPEN;
    case 4:
    case 12:
      return R2_NOTCOPYPEN;
    case 5:
    case 13:
      return R2_MASKNOTPEN;
    case 6:
    case 14:
      return R2_XORPEN;
    case 7:
    case 15:
      return R2_MERGEPEN;
    default:
      return R2_COPYPEN;
  }
}

// Sets the mix mode and background mode on every call, then prepares what the flags ask for. The
// result is the pen's error code, or with kSetupFont the text colour, else 0. A pen error returns
// at once, before any brush or font is prepared. Without a port or context nothing is touched.
uint32_t PWMLSetupPortGDI(GrafPtr port, uint32_t flags) {
  const HDC dc = PWMLGetDrawingDC();
  if (!port || !dc) return 0;
  SetROP2(dc, PWMLMixModeOf(port->pnMode));
  SetBkMode(dc, OPAQUE);
  const PortLook look = LookOf(port);
  if (flags & kSetupPen) {
    if (const uint32_t error = SetupPen(dc, port, look)) return error;
  }
  if (flags & (kSetupPenBrush | kSetupBackBrush | kSetupFillBrush)) SetupBrush(dc, flags, look);
  if (flags & kSetupFont) {
    SetupFont(dc, port, look);
    return gCache.textColor;
  }
  return 0;
}

HPEN PWMLCachedPen() { return gCache.pen; }
HBRUSH PWMLCachedBrush() { return gCache.brush; }
HFONT PWMLCachedFont() { return gCache.font; }

void PWMLFreeDrawingCache() {
  if (gCache.pen) DeleteObject(gCache.pen);
  if (gCache.brush) DeleteObject(gCache.brush);
  if (gCache.patternBitmap) DeleteObject(gCache.patternBitmap);
  if (gCache.font) DeleteObject(gCache.font);
  // Also clears the keys and logPixelsX, so the next setup builds everything anew and reads the
  // resolution again.
  gCache = DrawingCache{};
}

// Writes only the fields named here; any other field of the table keeps its value.
void PWMLFillStdProcs(QDProcs* procs) {
  if (!procs) return;
  using pwregistry::ProcedureIdOf;
  procs->textProc = ProcedureIdOf(&StdText);
  procs->lineProc = ProcedureIdOf(&StdLine);
  procs->rectProc = ProcedureIdOf(&StdRect);
  procs->rRectProc = ProcedureIdOf(&StdRRect);
  procs->ovalProc = ProcedureIdOf(&StdOval);
  procs->arcProc = ProcedureIdOf(&StdArc);
  procs->polyProc = ProcedureIdOf(&StdPoly);
  procs->bitsProc = ProcedureIdOf(&StdBits);
  procs->txMeasProc = ProcedureIdOf(&StdTxMeas);
  procs->getPicProc = ProcedureIdOf(&StdGetPic);
  procs->putPicProc = ProcedureIdOf(&StdPutPic);
}

// --- The standard procedures ---

void StdText(int16_t byteCount, const void* textBuf, Point, Point) {
  const Target t = CurrentTarget();
  if (!t || !textBuf || byteCount <= 0) return;
  const COLORREF color = COLORREF(PWMLSetupPortGDI(t.port, kSetupFont));
  ScopedSelection font(t.dc, PWMLCachedFont());
  // With baseline alignment pnLoc.v is the line the letters stand on, not the top of the text.
  const UINT oldAlign = SetTextAlign(t.dc, TA_BASELINE);
  // Must follow the setup call, which sets OPAQUE; otherwise each text would paint a box behind
  // its letters.
  const int oldMode = SetBkMode(t.dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(t.dc, color);
  TextOutA(t.dc, t.port->pnLoc.h, t.port->pnLoc.v, static_cast<const char*>(textBuf), byteCount);
  SetTextColor(t.dc, oldColor);
  SetBkMode(t.dc, oldMode);
  SetTextAlign(t.dc, oldAlign);
}

void StdLine(Point newPt) {
  const Target t = CurrentTarget();
  if (!t) return;
  PWMLSetupPortGDI(t.port, kSetupPen);
  ScopedSelection pen(t.dc, PWMLCachedPen());
  // Starts at the context's own current position, not at the port's pnLoc, and leaves that
  // position at newPt.
  LineTo(t.dc, newPt.h, newPt.v);
}

void StdRect(GrafVerb verb, const Rect* r) {
  const Target t = CurrentTarget();
  if (!t || !r) return;
  const int l = r->left, top = r->top, right = r->right, b = r->bottom;
  switch (verb) {
    case kFrame:
      WithPen(t, [&] { Rectangle(t.dc, l, top, right, b); });
      break;
    case kPaint:
      // The added pixel offsets the null pen: for a box from 0 to 10, Rectangle up to 11 fills
      // pixels 0 to 9.
      WithBrush(t, kSetupPenBrush, [&] { Rectangle(t.dc, l, top, right + 1, b + 1); });
      break;
    case kErase:
      WithBrush(t, kSetupBackBrush, [&] { Rectangle(t.dc, l, top, right, b); });
      break;
    case kInvert: {
      const RECT box{l, top, right, b};
      InvertRect(t.dc, &box);
      break;
    }
    case kFill: {
      PWMLSetupPortGDI(t.port, kSetupFillBrush);
      const RECT box{l, top, right + 1, b + 1};
      // FillRect takes the brush as an argument, so nothing is selected, and the mix mode set by
      // the setup does not apply.
      if (const HBRUSH brush = PWMLCachedBrush()) FillRect(t.dc, &box, brush);
      break;
    }
    default:
      break;
  }
}

void StdRRect(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
  const Target t = CurrentTarget();
  if (!t || !r) return;
  const int l = r->left, top = r->top, right = r->right, b = r->bottom;
  if (verb == kFrame) {
    WithPen(t, [&] { RoundRect(t.dc, l, top, right, b, ovalWidth, ovalHeight); });
  } else if (const uint32_t flag = BrushFlagOf(verb)) {
    // The oval sizes are full widths and heights of the corner ellipse, as RoundRect expects, so
    // they are not halved.
    WithBrush(t, flag, [&] { RoundRect(t.dc, l, top, right + 1, b + 1, ovalWidth, ovalHeight); });
  }
}

void StdOval(GrafVerb verb, const Rect* r) {
  const Target t = CurrentTarget();
  if (!t || !r) return;
  const int l = r->left, top = r->top, right = r->right, b = r->bottom;
  if (verb == kFrame) {
    WithPen(t, [&] { Ellipse(t.dc, l, top, right + 1, b + 1); });
  } else if (verb == kInvert) {
    // Inverting needs no pen or brush: the oval is made as a region, which stays ours to delete
    // after InvertRgn.
    if (const HRGN oval = CreateEllipticRgn(l, top, right + 1, b + 1)) {
      InvertRgn(t.dc, oval);
      DeleteObject(oval);
    }
  } else if (const uint32_t flag = BrushFlagOf(verb)) {
    WithBrush(t, flag, [&] { Ellipse(t.dc, l, top, right + 2, b + 2); });
  }
}

void StdArc(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle) {
  const Target t = CurrentTarget();
  if (!t || !r) return;
  // Toolbox angles run clockwise from twelve o'clock; the drawing layer's from three o'clock.
  const int a = (startAngle + 270) % 360;
  // Pie runs counterclockwise from the first point to the second, so a clockwise arc is passed end
  // first. Start 0 and arc 90 give a = 270, first at 360 (three o'clock) and second at 270
  // (twelve). With arc -90 first is at 270 and second at -180 (nine o'clock); the 360 taken off is
  // a full turn and does not move the point.
  const POINT first = ArcPoint(*r, arcAngle > 0 ? a + arcAngle : a);
  const POINT second = ArcPoint(*r, arcAngle > 0 ? a : a + arcAngle - 360);
  const auto pie = [&] {
    Pie(t.dc, r->left, r->top, r->right, r->bottom, first.x, first.y, second.x, second.y);
  };
  if (verb == kFrame)
    WithPen(t, pie);
  else if (const uint32_t flag = BrushFlagOf(verb))
    WithBrush(t, flag, pie);
}

void StdPoly(GrafVerb verb, PolyHandle poly) {
  const Target t = CurrentTarget();
  if (!t || !poly || !*poly) return;
  if (verb != kFrame && verb != kPaint && verb != kFill) return;
  // A polygon's size word is the caller's; never read past the handle.
  const Size handleSize = pwml_GetHandleSize(reinterpret_cast<Handle>(poly));
  const int size = std::min<int32_t>((*poly)->polySize, handleSize);
  // The points follow a ten-byte head, the size word and the bounding box, at four bytes each: a
  // size of 26 holds four points.
  const int count = size > 10 ? (size - 10) / 4 : 0;
  if (count <= 0) return;
  std::vector<POINT> points(size_t(count), POINT{0, 0});
  const auto* bytes = reinterpret_cast<const uint8_t*>(*poly) + offsetof(MacPolygon, polyPoints);
  for (int i = 0; i < count; ++i) {
    // Each stored point has its vertical coordinate first, the reverse of POINT.
    points[size_t(i)].y = pwbytes::GetI16LE(bytes + 4 * i);
    points[size_t(i)].x = pwbytes::GetI16LE(bytes + 4 * i + 2);
  }
  if (verb == kFrame) {
    WithPen(t, [&] {
      MoveToEx(t.dc, points[0].x, points[0].y, nullptr);
      // The outline is left open: the last point joins the first only if the data repeats it.
      for (int i = 1; i < count; ++i) LineTo(t.dc, points[size_t(i)].x, points[size_t(i)].y);
    });
    return;
  }
  WithBrush(t, BrushFlagOf(verb), [&] {
    // WINDING also fills the parts where the outline overlaps itself in the same direction.
    // Polygon closes the figure on its own.
    const int oldMode = SetPolyFillMode(t.dc, WINDING);
    Polygon(t.dc, points.data(), count);
    SetPolyFillMode(t.dc, oldMode);
  });
}

void StdBits(const BitMap*, const Rect*, const Rect*, int16_t, RgnHandle) {}
int16_t StdTxMeas(int16_t, const void*, Point*, Point*, FontInfo*) { return 0; }
void StdGetPic(void*, int16_t) {}
void StdPutPic(const void*, int16_t) {}

}  // namespace pwml

using namespace pwml;

void pwml_SetStdProcs(QDProcs* procs) {
  PWML_FORWARD_PORTS(SetStdProcs, procs);
  PWMLFillStdProcs(procs);
}

void pwml_SetStdCProcs(CQDProcs* procs) {
  PWML_FORWARD_PORTS(SetStdCProcs, procs);
  // The colour table goes through the same filler as the basic one, so both get the same
  // procedures.
  PWMLFillStdProcs(procs);
}

void pwml_StdText(int16_t byteCount, const void* textBuf, Point numer, Point denom) {
  // The macro stands before the local call, so the local procedure runs only when the macro lets
  // control through.
  PWML_FORWARD_DRAWING(StdText, byteCount, textBuf, numer, denom);
  StdText(byteCount, textBuf, numer, denom);
}
void pwml_StdLine(Point newPt) {
  PWML_FORWARD_DRAWING(StdLine, newPt);
  StdLine(newPt);
}
void pwml_StdRect(GrafVerb verb, const Rect* r) {
  PWML_FORWARD_DRAWING(StdRect, verb, r);
  StdRect(verb, r);
}
void pwml_StdRRect(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
  PWML_FORWARD_DRAWING(StdRRect, verb, r, ovalWidth, ovalHeight);
  StdRRect(verb, r, ovalWidth, ovalHeight);
}
void pwml_StdOval(GrafVerb verb, const Rect* r) {
  PWML_FORWARD_DRAWING(StdOval, verb, r);
  StdOval(verb, r);
}
void pwml_StdArc(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle) {
  PWML_FORWARD_DRAWING(StdArc, verb, r, startAngle, arcAngle);
  StdArc(verb, r, startAngle, arcAngle);
}
void pwml_StdPoly(GrafVerb verb, PolyHandle poly) {
  PWML_FORWARD_DRAWING(StdPoly, verb, poly);
  StdPoly(verb, poly);
}
void pwml_StdBits(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                  RgnHandle maskRgn) {
  PWML_FORWARD_DRAWING(StdBits, srcBits, srcRect, dstRect, mode, maskRgn);
  StdBits(srcBits, srcRect, dstRect, mode, maskRgn);
}
int16_t pwml_StdTxMeas(int16_t byteCount, const void* textAddr, Point* numer, Point* denom,
                       FontInfo* info) {
  PWML_FORWARD_DRAWING(StdTxMeas, byteCount, textAddr, numer, denom, info);
  return StdTxMeas(byteCount, textAddr, numer, denom, info);
}
void pwml_StdGetPic(void* dataPtr, int16_t byteCount) {
  PWML_FORWARD_DRAWING(StdGetPic, dataPtr, byteCount);
  StdGetPic(dataPtr, byteCount);
}
void pwml_StdPutPic(const void* dataPtr, int16_t byteCount) {
  PWML_FORWARD_DRAWING(StdPutPic, dataPtr, byteCount);
  StdPutPic(dataPtr, byteCount);
}
void pwml_StdRgn(GrafVerb verb, RgnHandle rgn) { PWML_FORWARD_DRAWING(StdRgn, verb, rgn); }
void pwml_StdComment(int16_t kind, int16_t dataSize, Handle dataHandle) {
  PWML_FORWARD_DRAWING(StdComment, kind, dataSize, dataHandle);
}
void pwml_StdOpcode(const Rect*, const Rect*, uint16_t, int16_t) {}

// The handle stays the cache's property and may be replaced by the next setup. 0 stands both for
// an object not made yet and for a number outside 0 to 3.
uint32_t PWML_CachedDrawingObject(int which) {
  switch (which) {
    case 0:
      return gCache.pen;
    case 1:
      return gCache.brush;
    case 2:
      return gCache.patternBitmap;
    case 3:
      return gCache.font;
    default:
      return 0;
  }
}
