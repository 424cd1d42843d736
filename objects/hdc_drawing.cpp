/*
 * Replays a canvas's Toolbox drawing as GDI calls on a device context. DrawCanvasToHDC builds a
 * temporary port, installs the HDC procedures on it and has the canvas draw into it. The
 * procedures then turn the port's pen, brush and font state into cached GDI objects through
 * PrepareHDCFromPort, select them and draw. The contexts, offsets, zoom and worlds they need
 * travel in gTarget, which a pass fills just before the canvas draws and largely clears
 * afterwards. Patterned paint in a recording or thumbnail pass can take a detour: it is painted at
 * unit scale in an off-screen world and stretched onto the context under a clip.
 */
#include "objects/hdc_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/font_services.h"
#include "core/utilities.h"
#include "draw/device_helpers.h"
#include "draw/gdi_draw_cache.h"
#include "draw/page_coords.h"
#include "draw/patterns.h"
#include "draw/pen_colour.h"
#include "draw/picture_helpers.h"
#include "core/screen_dpi.h"
#include "objects/canvas_services.h"
#include "model/canvas_services_seam.h"
#include "core/window_record.h"
#include "draw/draw_overrides.h"
#include "platform/gdi/scoped_selection.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/lowmem/lowmem.h"
#include "platform/registry/registry.h"
#include "platform/win32/muldiv.h"

namespace {

// The drawing target of a pass, and what a pass leaves for the next.
struct DrawTarget {
  HDC drawDC = 0;
  HDC attribDC = 0;
  CGrafPtr drawPort = nullptr;
  // In logical units: the clip helpers add it to their shapes, those that call LPtoDP before the
  // conversion. The drawing procedures do not add it.
  Point offsets{0, 0};
  // The zoom ratio cut to a whole number: 3/2 gives 1, and 1/2 gives 0, which turns the patterned
  // path off.
  int32_t zoomFactor = 0;
  int32_t screenResolution = 0;
  int16_t worldDepth = 1;
  // Assigned by a pass on an 8-bit screen; at other depths a pass uses the value as it stands.
  CTabHandle worldColorTable = nullptr;
  GWorldPtr patternWorld = nullptr;
  GWorldPtr portWorld = nullptr;  // the world whose port state and pixels the lent port has
  bool isNT = false;
};
// A single instance, so passes cannot nest: an inner pass would clear the context and port while
// the outer one still draws.
DrawTarget gTarget;

// The one procedure record of lent ports; its address goes into port slots, so it lives low.
CQDProcs* gHDCProcs = nullptr;

// The high byte of a PALETTERGB colour: GDI matches such a colour to the nearest entry of the
// context's logical palette.
constexpr COLORREF kPaletteRelative = 0x02000000;
constexpr uint8_t kFaceBold = 1, kFaceItalic = 2, kFaceUnderline = 4;
constexpr int16_t kPatternWorldSize = 1000;
constexpr uint32_t kInvalidParameterError = 87;
// Japanese Shift-JIS, where a character takes one or two bytes, so a text's byte count can exceed
// its character count.
constexpr UINT kAnsiCodePage = 932;

// Toolbox channels have 16 bits and GDI channels 8, so the high byte is kept: 0x80FF becomes 0x80.
COLORREF ColorOf(const RGBColor& c) {
  return RGB(c.red >> 8, c.green >> 8, c.blue >> 8) | kPaletteRelative;
}

// An empty slot or handle yields all ones, which PrepareHDCFromPort treats as solid foreground, so
// a port without a pattern still paints.
Pattern PatternOfSlot(uint32_t slot) {
  Pattern p;
  std::memset(p.pat, 0xFF, 8);
  const auto h = reinterpret_cast<PixPatHandle>(pwbytes::FromSlot<char*>(slot));
  if (h && *h) p = (*h)->pat1Data;
  return p;
}
bool SamePattern(const Pattern& a, const Pattern& b) { return std::memcmp(a.pat, b.pat, 8) == 0; }
bool AllBytes(const Pattern& p, uint8_t value) {
  return std::all_of(std::begin(p.pat), std::end(p.pat), [&](uint8_t b) { return b == value; });
}

// Eight rows of the pattern, each padded to a 16-bit word.
void RebuildPatternBitmap(const Pattern& p) {
  DrawGdiCache& c = GetDrawGdiCache();
  if (c.patternBitmap) DeleteObject(c.patternBitmap);
  uint8_t rows[16] = {};
  for (int i = 0; i < 8; ++i) rows[2 * i] = p.pat[i];
  // The pattern is recorded even when CreateBitmap fails, so callers test patternBitmap itself
  // before they use it.
  c.patternBitmap = CreateBitmap(8, 8, 1, 1, rows);
  c.bitmapPattern = p;
}

CGrafPtr CurrentPort() {
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  return reinterpret_cast<CGrafPtr>(port);
}

// Frame and invert have no brush of their own: the 0 makes PrepareHDCFromPort leave the cached
// objects alone.
uint32_t BrushFlagOf(GrafVerb verb) {
  switch (verb) {
    case kPaint:
      return kPreparePenBrush;
    case kErase:
      return kPrepareBackBrush;
    case kFill:
      return kPrepareFillBrush;
    default:
      return 0;
  }
}

// --- The patterned paint path ---

bool PatternPathApplies() {
  // All conditions must hold together. The world exists while DrawCanvasToHDC runs, and the zoom
  // test excludes reductions, whose truncated factor is 0.
  return gPenHasPattern && (gRecordingMetafile || gThumbnailDrawing) && gTarget.isNT &&
         !gObjectTextDrawing && gTarget.patternWorld && gTarget.zoomFactor >= 1;
}

// The pen state that making a world current resets.
struct LentPen {
  // The pattern is held by value, not by handle, because the data behind the handle may be
  // overwritten while another world is current.
  Point size;
  int16_t mode;
  Pattern pattern;
};
LentPen SavePen(CGrafPtr port) { return {port->pnSize, port->pnMode, PatternOfSlot(port->pnPixPat)}; }
void RestorePen(CGrafPtr port, const LentPen& pen) {
  port->pnSize = pen.size;
  port->pnMode = pen.mode;
  // The saved bits go back into whatever pattern handle the port has now; the slot itself is not
  // restored.
  const auto h = reinterpret_cast<PixPatHandle>(pwbytes::FromSlot<char*>(port->pnPixPat));
  if (h && *h) (*h)->pat1Data = pen.pattern;
}

struct PatternWorldEntry {
  CGrafPtr previous = nullptr;
  GDHandle previousDevice = nullptr;
  LentPen previousPen{};
  uint32_t ownPenPixPat = 0;
  RGBColor ownFore{}, ownBack{};
};

// Makes the world current and lends it the previous port's pen pattern and colours, so that the
// paint looks as it would on that port. The result holds what LeavePatternWorld needs to undo both
// the switch and the loan.
PatternWorldEntry EnterPatternWorld(GWorldPtr world) {
  PatternWorldEntry entry;
  pwml_GetGWorld(&entry.previous, &entry.previousDevice);
  const CGrafPtr from = entry.previous;
  // Read before any switch, because making a port current resets its pen.
  if (from) entry.previousPen = SavePen(from);
  pwml_SetGWorld(world, nullptr);
  entry.ownPenPixPat = world->pnPixPat;
  entry.ownFore = world->rgbFgColor;
  entry.ownBack = world->rgbBkColor;
  if (from) {
    // The handle itself is shared, not copied, so the world must get its own back before it is
    // reused or disposed.
    world->pnPixPat = from->pnPixPat;
    world->rgbFgColor = from->rgbFgColor;
    world->rgbBkColor = from->rgbBkColor;
  }
  return entry;
}

// Must follow EnterPatternWorld with the same world. The world's own pattern and colours are put
// back first, then the earlier port becomes current again.
void LeavePatternWorld(GWorldPtr world, const PatternWorldEntry& entry) {
  world->pnPixPat = entry.ownPenPixPat;
  world->rgbFgColor = entry.ownFore;
  world->rgbBkColor = entry.ownBack;
  pwml_SetGWorld(entry.previous, entry.previousDevice);
  // Making a port current resets its pen; the lent port keeps drawing with the one it had.
  if (entry.previous) RestorePen(entry.previous, entry.previousPen);
}

// The shape's pattern painted at unit scale into the pattern world, then stretched onto the draw
// context inside the clip that clipToShape sets.
template <class Clip>
void PaintPatterned(const Rect& shape, Clip clipToShape) {
  Rect unit, dest;
  // unit is the shape in unzoomed pixels and dest is the same area enlarged. With zoom 2, a shape
  // from 3 to 8 across gives unit 1 to 4 and dest 2 to 8.
  AlignRectToZoom(&shape, gTarget.zoomFactor, &unit, &dest);
  const int16_t width = int16_t(unit.right - unit.left), height = int16_t(unit.bottom - unit.top);
  if (width <= 0 || height <= 0) return;
  const Rect unitBounds{0, 0, height, width};
  // A reference, so that a replacement world is stored in gTarget and reused by later shapes.
  GWorldPtr& world = gTarget.patternWorld;
  pwml_UpdateGWorld(&world, gTarget.worldDepth, &unitBounds, gTarget.worldColorTable, nullptr, 0);
  // The emulation does not resize worlds: a shape larger than the world gets a world its size.
  if (world->portRect.right < width || world->portRect.bottom < height) {
    GWorldPtr larger = nullptr;
    // Takes the larger of shape and world in both directions, so the world does not shrink: a
    // shape 1200 wide and 300 high turns a 1000 by 1000 world into one 1200 wide and 1000 high.
    const Rect bounds{0, 0, std::max(height, world->portRect.bottom),
                      std::max(width, world->portRect.right)};
    const uint32_t format = gTarget.worldDepth == 32 ? k32BGRAPixelFormat : 1;
    if (pwml_QTNewGWorld(&larger, format, &bounds, gTarget.worldColorTable, nullptr, 0) != noErr ||
        !larger)
      return;
    // The old world goes after the new one exists; if creation fails, gTarget still holds a usable
    // world.
    pwml_DisposeGWorld(world);
    world = larger;
  }
  const PatternWorldEntry entry = EnterPatternWorld(world);
  const PixMapHandle pixels = pwml_GetGWorldPixMap(world);
  pwml_LockPixels(pixels);
  // Puts the top left of unit at pixel 0, 0, where StretchBlt reads from. The origin is set back
  // below because the world serves later shapes too.
  pwml_SetOrigin(unit.left, unit.top);
  // The Toolbox clip is kept in device pixels: the unit rectangle starts at pixel 0, 0.
  pwml_ClipRect(&unitBounds);
  pwml_StdRect(kPaint, &unit);
  pwml_SetOrigin(0, 0);
  pwml_UnlockPixels(pixels);
  LeavePatternWorld(world, entry);

  const HDC dc = gTarget.drawDC;
  const HDC worldDC = HDC(uintptr_t(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world))));
  if (!dc || !worldDC) return;
  // The clip set by clipToShape is intersected with the current one, so without the save and
  // restore each shape would narrow the clip of the next.
  SaveDrawDC(dc);
  clipToShape();
  // The added 1 takes in the right and bottom edges, as the plain shapes do: dest 2 to 8 is 7
  // pixels wide, stretched from 3 in the world.
  StretchBlt(dc, dest.left, dest.top, dest.right + 1 - dest.left, dest.bottom + 1 - dest.top,
             worldDC, 0, 0, width, height, SRCCOPY);
  RestoreDrawDC(dc);
}

// Drops the first row and column. Since the clip helpers widen right and bottom by one, a
// rectangle from 10 to 20 ends up covering pixels 11 to 20, before offsets.
Rect InsetTopLeft(const Rect& r) {
  return Rect{int16_t(r.top + 1), int16_t(r.left + 1), r.bottom, r.right};
}

// --- The procedures ---

struct ProcTarget {
  CGrafPtr port = nullptr;
  HDC dc = 0;
  // False without a port or a context; the procedures test this first and then draw nothing.
  explicit operator bool() const { return port && dc; }
};
// While a region is being recorded on the port, its outline goes to the recording, not the window.
ProcTarget Target() {
  const CGrafPtr port = CurrentPort();
  // In this state rgnSave holds the context of the recording, so it takes the place of drawDC.
  if (port && port->rgnSave) return ProcTarget{port, HDC(port->rgnSave)};
  return ProcTarget{port, gTarget.drawDC};
}

template <class Draw>
void FramePen(const ProcTarget& t, Draw draw) {
  // Preparing comes first because it may delete and replace the cached pen; the handle has to be
  // read after that. The null brush leaves the inside of the shape untouched.
  PrepareHDCFromPort(t.port, kPreparePen);
  ScopedSelection pen(t.dc, GetDrawGdiCache().pen);
  ScopedSelection brush(t.dc, GetStockObject(NULL_BRUSH));
  draw();
}
template <class Draw>
void BrushNoPen(const ProcTarget& t, uint32_t flag, Draw draw) {
  // As in FramePen, the brush is read after preparing, which may replace it. The null pen keeps an
  // outline from being drawn around the filled area.
  PrepareHDCFromPort(t.port, flag);
  ScopedSelection pen(t.dc, GetStockObject(NULL_PEN));
  ScopedSelection brush(t.dc, GetDrawGdiCache().brush);
  draw();
}

void HDCTextProc(int16_t byteCount, const void* textBuf, Point, Point) {
  // Draws at the port's pen location without moving it. The two Point arguments are ignored.
  const ProcTarget t = Target();
  if (!t || !textBuf || byteCount <= 0) return;
  PrepareHDCFromPort(t.port, kPrepareFont);
  // A text procedure receives bytes: the characters are those of the count bytes.
  const QString text = pwcodepage::ToUnicode(
      kAnsiCodePage, QByteArrayView(static_cast<const char*>(textBuf), byteCount));
  ScopedSelection font(t.dc, GetDrawGdiCache().font);
  // Baseline alignment makes pnLoc.v the baseline of the text, as in the Toolbox; GDI's default
  // would take it as the top.
  const UINT oldAlign = SetTextAlign(t.dc, TA_BASELINE);
  const int oldMode = SetBkMode(t.dc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(t.dc, GetDrawGdiCache().textColor);
  // The length is in UTF-16 units, as TextOutW expects, and not byteCount, which differs for
  // two-byte characters.
  TextOutW(t.dc, t.port->pnLoc.h, t.port->pnLoc.v, reinterpret_cast<const WCHAR*>(text.utf16()),
           int(text.size()));
  SetTextColor(t.dc, oldColor);
  SetBkMode(t.dc, oldMode);
  SetTextAlign(t.dc, oldAlign);
}

void HDCLineProc(Point newPt) {
  // The line runs from the port's pen location to newPt; pnLoc is read here and not updated.
  const ProcTarget t = Target();
  if (!t) return;
  PrepareHDCFromPort(t.port, kPreparePen);
  ScopedSelection pen(t.dc, GetDrawGdiCache().pen);
  MoveToEx(t.dc, t.port->pnLoc.h, t.port->pnLoc.v, nullptr);
  LineTo(t.dc, newPt.h, newPt.v);
}

void HDCRectProc(GrafVerb verb, const Rect* r) {
  const ProcTarget t = Target();
  if (!t || !r) return;
  // GDI leaves out the right and bottom edges, so one is added: a rectangle from 10 to 20 reaches
  // pixel 20.
  const RECT box{r->left, r->top, r->right + 1, r->bottom + 1};
  switch (verb) {
    case kFrame:
      FramePen(t, [&] { Rectangle(t.dc, box.left, box.top, box.right, box.bottom); });
      break;
    case kPaint:
      BrushNoPen(t, kPreparePenBrush, [&] {
        if (PatternPathApplies()) {
          // The pattern is painted over the whole rectangle and the inset applies to the clip
          // alone.
          const Rect clip = InsetTopLeft(*r);
          PaintPatterned(*r, [&] { ClipDCToRect(gTarget.drawDC, &clip); });
        } else {
          Rectangle(t.dc, box.left, box.top, box.right, box.bottom);
        }
      });
      break;
    case kErase:
    case kFill:
      // FillRect takes the brush as an argument, so nothing is selected; a brush that could not be
      // made skips the fill.
      PrepareHDCFromPort(t.port, BrushFlagOf(verb));
      if (const HBRUSH brush = GetDrawGdiCache().brush) FillRect(t.dc, &box, brush);
      break;
    case kInvert:
      // Inverting works on the pixels already there and needs neither pen nor brush from the
      // cache.
      InvertRect(t.dc, &box);
      break;
    default:
      break;
  }
}

void HDCRRectProc(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
  const ProcTarget t = Target();
  if (!t || !r) return;
  // One shape serves frame, paint, erase and fill; the selected pen and brush decide what shows.
  // The invert verb matches no branch and draws nothing.
  const auto shape = [&] {
    RoundRect(t.dc, r->left, r->top, r->right + 1, r->bottom + 1, ovalWidth, ovalHeight);
  };
  if (verb == kFrame) {
    FramePen(t, shape);
  } else if (verb == kPaint) {
    BrushNoPen(t, kPreparePenBrush, [&] {
      if (PatternPathApplies()) {
        const Rect clip = InsetTopLeft(*r);
        PaintPatterned(*r, [&] { ClipDrawDCToRoundRect(&clip, ovalWidth, ovalHeight); });
      } else {
        shape();
      }
    });
  } else if (verb == kErase || verb == kFill) {
    BrushNoPen(t, BrushFlagOf(verb), shape);
  }
}

// Follows the same plan as HDCRRectProc, with an ellipse as shape and as clip; invert is ignored
// here too.
void HDCOvalProc(GrafVerb verb, const Rect* r) {
  const ProcTarget t = Target();
  if (!t || !r) return;
  const auto shape = [&] { Ellipse(t.dc, r->left, r->top, r->right + 1, r->bottom + 1); };
  if (verb == kFrame) {
    FramePen(t, shape);
  } else if (verb == kPaint) {
    BrushNoPen(t, kPreparePenBrush, [&] {
      if (PatternPathApplies()) {
        const Rect clip = InsetTopLeft(*r);
        PaintPatterned(*r, [&] { ClipDrawDCToOval(&clip); });
      } else {
        shape();
      }
    });
  } else if (verb == kErase || verb == kFill) {
    BrushNoPen(t, BrushFlagOf(verb), shape);
  }
}

void HDCArcProc(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle) {
  const ProcTarget t = Target();
  // The range test relies on kFrame and kFill being the lowest and highest verbs handled here.
  if (!t || !r || verb < kFrame || verb > kFill || verb == kInvert) return;
  const auto curve = [&] {
    // GDI takes equal end points as a complete ellipse, so a zero sweep has to be stopped before
    // the call.
    if (arcAngle == 0) return;
    POINT first, second;
    ArcEndPoints(r, startAngle, arcAngle, &first, &second);
    if ((gRecordingMetafile || gThumbnailDrawing) && verb == kPaint)
      Pie(t.dc, r->left, r->top, r->right + 1, r->bottom + 1, first.x, first.y, second.x,
          second.y);
    else
      Arc(t.dc, r->left, r->top, r->right + 1, r->bottom + 1, first.x, first.y, second.x,
          second.y);
  };
  if (verb == kFrame) {
    FramePen(t, curve);
  } else if (verb == kPaint) {
    BrushNoPen(t, kPreparePenBrush, [&] {
      if (arcAngle != 0 && PatternPathApplies())
        PaintPatterned(*r, [&] { ClipDrawDCToArc(r, startAngle, arcAngle); });
      else
        curve();
    });
  } else {
    BrushNoPen(t, BrushFlagOf(verb), curve);
  }
}

// The points of a polygon, never read past its handle.
std::vector<POINT> PolygonPoints(PolyHandle poly) {
  std::vector<POINT> points;
  if (!poly || !*poly) return points;
  const Size handleSize = pwml_GetHandleSize(reinterpret_cast<Handle>(poly));
  // Takes the smaller of the size recorded in the polygon and the real size of its handle, so a
  // wrong polySize cannot lead the reads past the block.
  const int32_t size = std::min<int32_t>((*poly)->polySize, handleSize);
  // Ten bytes of size word and bounding box come before the points, which take four bytes each: a
  // size of 26 gives 4 points, and a trailing partial point is dropped.
  const int32_t count = size > 10 ? (size - 10) / 4 : 0;
  points.assign(size_t(std::max(count, 0)), POINT{0, 0});
  const auto* bytes = reinterpret_cast<const uint8_t*>(*poly) + offsetof(MacPolygon, polyPoints);
  for (int32_t i = 0; i < count; ++i) {
    // A Toolbox point stores v before h, so y comes from the first two bytes and x from the next
    // two.
    points[size_t(i)].y = pwbytes::GetI16LE(bytes + 4 * i);
    points[size_t(i)].x = pwbytes::GetI16LE(bytes + 4 * i + 2);
  }
  return points;
}

void HDCPolyProc(GrafVerb verb, PolyHandle poly) {
  const ProcTarget t = Target();
  // Polygons support framing and painting; the other verbs return without drawing.
  if (!t || (verb != kFrame && verb != kPaint)) return;
  const std::vector<POINT> points = PolygonPoints(poly);
  if (points.empty()) return;
  if (verb == kFrame) {
    FramePen(t, [&] {
      // The outline joins the points in order and is not closed here: it closes when the last
      // point repeats the first.
      MoveToEx(t.dc, points[0].x, points[0].y, nullptr);
      for (size_t i = 1; i < points.size(); ++i) LineTo(t.dc, points[i].x, points[i].y);
    });
    return;
  }
  BrushNoPen(t, kPreparePenBrush, [&] {
    const int oldMode = SetPolyFillMode(t.dc, WINDING);
    if (PatternPathApplies()) {
      // A local copy, since PaintPatterned keeps a reference to it while it creates worlds, and
      // the polygon's block could move meanwhile.
      const Rect box = (*poly)->polyBBox;
      PaintPatterned(box, [&] { ClipDrawDCToPolygon(poly); });
    } else {
      Polygon(t.dc, points.data(), int(points.size()));
    }
    SetPolyFillMode(t.dc, oldMode);
  });
}

// These four are empty on purpose of the slots they fill: text measures as 0, and bit images and
// picture data sent to the port are dropped. Pictures reach the context through
// DrawPictureToDrawHDC instead.
int16_t HDCTextMeasureProc(int16_t, const void*, Point*, Point*, FontInfo*) { return 0; }
void HDCBitsProc(const BitMap*, const Rect*, const Rect*, int16_t, RgnHandle) {}
void HDCGetPicProc(void*, int16_t) {}
void HDCPutPicProc(const void*, int16_t) {}

// --- Clip helpers ---

void IntersectClip(HDC dc, HRGN region) {
  // Takes over the region and deletes it. ExtSelectClipRgn works on a copy, so that can happen at
  // once. A null region leaves the clip as it was.
  if (!region) return;
  ExtSelectClipRgn(dc, region, RGN_AND);
  DeleteObject(region);
}

// The rectangle with the draw offsets added, right and bottom widened by one, in device units.
void DeviceBox(const Rect* rect, POINT corners[2]) {
  const Point o = gTarget.offsets;
  corners[0] = POINT{rect->left + o.h, rect->top + o.v};
  corners[1] = POINT{rect->right + 1 + o.h, rect->bottom + 1 + o.v};
  LPtoDP(gTarget.drawDC, corners, 2);
}

// The half-plane left of the ray from the centre towards direction (dx, dy) (turning
// counter-clockwise on the screen), as a five-point polygon reaching radius out.
HRGN MakeArcWedgeRegion(POINT centre, double dx, double dy, int32_t radius, bool mirrored) {
  const double length = std::hypot(dx, dy);
  // Avoids dividing by zero when an end point falls on the centre; the result is an empty region.
  if (length == 0) return CreateRectRgn(0, 0, 0, 0);
  // (ux, uy) runs along the ray and (nx, ny) across it. For direction (1, 0), radius 100 and
  // centre 0, 0 the polygon spans x from -100 to 100 and y from -100 to 0, the half above the ray;
  // mirrored takes the half below.
  const double ux = dx / length, uy = dy / length;
  // Screen y runs down: counter-clockwise of (ux, uy) is (uy, -ux).
  double nx = uy, ny = -ux;
  if (mirrored) nx = -nx, ny = -ny;
  const double r = radius;
  const double local[5][2] = {{0, 0}, {r, 0}, {r, r}, {-r, r}, {-r, 0}};
  POINT points[5];
  for (int i = 0; i < 5; ++i) {
    const double x = centre.x + local[i][0] * ux + local[i][1] * nx;
    const double y = centre.y + local[i][0] * uy + local[i][1] * ny;
    points[i] = POINT{LONG(std::lround(x)), LONG(std::lround(y))};
  }
  LPtoDP(gTarget.drawDC, points, 5);
  return CreatePolygonRgn(points, 5, ALTERNATE);
}

}  // namespace

// --- Accessors ---

HDC GetDrawHDC() { return gTarget.drawDC; }
// The context is stored without ownership: nothing here deletes it. DrawCanvasToHDC replaces the
// value and leaves it null when a pass completes.
void SetDrawHDC(HDC dc) { gTarget.drawDC = dc; }
HDC GetDrawAttribDC() { return gTarget.attribDC; }
void SetDrawAttribDC(HDC dc) { gTarget.attribDC = dc; }
// Non-null just while DrawCanvasToHDC has the canvas drawing; the port is freed at the end of the
// pass.
CGrafPtr GetDrawPort() { return gTarget.drawPort; }
// A null argument keeps the present offsets. They last until set again or until a completed pass
// zeroes them.
void SetDrawOffsets(const Point* offsets) {
  if (offsets) gTarget.offsets = *offsets;
}
Point GetDrawOffsets() { return gTarget.offsets; }
int32_t GetDrawZoomFactor() { return gTarget.zoomFactor; }
int32_t GetDrawScreenResolution() { return gTarget.screenResolution; }
int16_t GetDrawWorldDepth() { return gTarget.worldDepth; }
CTabHandle GetDrawWorldColorTable() { return gTarget.worldColorTable; }

// --- Geometry ---

void ArcEndPoints(const Rect* rect, int16_t startAngle, int16_t arcAngle, POINT* first,
                  POINT* second) {
  // Toolbox angles start at 12 o'clock and run clockwise. Adding 270 puts angle 0 at the top,
  // given that y grows downwards. For a box from 0 to 100 both ways, start 0 and sweep 90 give
  // (50, 0) and (100, 50).
  constexpr double kPi = 3.141592653589793;
  const int a = (rect->right - rect->left + 1) / 2, b = (rect->bottom - rect->top + 1) / 2;
  const auto at = [&](int degrees) {
    // The double remainder brings negative angles into 0 to 359: -90 becomes 270.
    const double theta = double(((degrees % 360) + 360) % 360) * kPi / 180;
    // Rounded half up on both sides of zero, so that 12 and 9 o'clock land on the box.
    return POINT{LONG(rect->left + a + LONG(std::floor(a * std::cos(theta) + 0.5))),
                 LONG(rect->top + b + LONG(std::floor(b * std::sin(theta) + 0.5)))};
  };
  POINT start = at(startAngle + 270), end = at(startAngle + 270 + arcAngle);
  // GDI draws counter-clockwise from first to second by default, so a clockwise sweep swaps its
  // ends: the quarter above becomes (100, 50) to (50, 0). A negative sweep already runs that way.
  if (arcAngle > 0) std::swap(start, end);
  *first = start;
  *second = end;
}

// Grows the rectangle outwards to whole multiples of zoom. Integer division rounds towards zero,
// so the loops correct it: with zoom 2, a top of -3 starts at -1 and steps to -2, giving -4 in
// dest, and a bottom of 7 goes from 3 to 4, giving 8.
void AlignRectToZoom(const Rect* rect, int32_t zoom, Rect* unit, Rect* dest) {
  // Also keeps a truncated zoom of 0 from causing a division by zero.
  if (zoom < 1) zoom = 1;
  int32_t t = rect->top / zoom, l = rect->left / zoom, b = rect->bottom / zoom,
          r = rect->right / zoom;
  while (t * zoom > rect->top) --t;
  while (l * zoom > rect->left) --l;
  while (b * zoom < rect->bottom) ++b;
  while (r * zoom < rect->right) ++r;
  *unit = Rect{int16_t(t), int16_t(l), int16_t(b), int16_t(r)};
  *dest = Rect{int16_t(t * zoom), int16_t(l * zoom), int16_t(b * zoom), int16_t(r * zoom)};
}

// --- The port's procedures and its state on the draw context ---

void InstallHDCProcs(CGrafPtr port) {
  if (!port) return;
  if (!gHDCProcs) {
    // Allocated once, then refilled and shared by later ports. If this fails, the port keeps the
    // procedures it had.
    gHDCProcs = static_cast<CQDProcs*>(pwlowmem::ObjectHeap().Allocate(sizeof(CQDProcs)));
    if (!gHDCProcs) return;
  }
  std::memset(gHDCProcs, 0, sizeof(CQDProcs));
  // The standard procedures go in first, so operations not replaced below keep their default
  // behaviour.
  pwml_SetStdCProcs(gHDCProcs);
  using pwregistry::ProcedureIdOf;
  gHDCProcs->textProc = ProcedureIdOf(&HDCTextProc);
  gHDCProcs->lineProc = ProcedureIdOf(&HDCLineProc);
  gHDCProcs->rectProc = ProcedureIdOf(&HDCRectProc);
  gHDCProcs->rRectProc = ProcedureIdOf(&HDCRRectProc);
  gHDCProcs->ovalProc = ProcedureIdOf(&HDCOvalProc);
  gHDCProcs->arcProc = ProcedureIdOf(&HDCArcProc);
  gHDCProcs->polyProc = ProcedureIdOf(&HDCPolyProc);
  gHDCProcs->txMeasProc = ProcedureIdOf(&HDCTextMeasureProc);
  gHDCProcs->bitsProc = ProcedureIdOf(&HDCBitsProc);
  gHDCProcs->getPicProc = ProcedureIdOf(&HDCGetPicProc);
  gHDCProcs->putPicProc = ProcedureIdOf(&HDCPutPicProc);
  port->grafProcs = pwbytes::ToSlot(gHDCProcs);
}

// Brings the cached GDI objects in line with the port, remaking one when the values it was built
// from differ. It does not select them; callers do that afterwards. A result of 0 also covers a
// missing port or context, so it does not prove that an object exists.
uint32_t PrepareHDCFromPort(CGrafPtr port, uint32_t flags) {
  const HDC dc = gTarget.drawDC;
  if (!port || !dc) return 0;
  DrawGdiCache& c = GetDrawGdiCache();
  const COLORREF fore = ColorOf(port->rgbFgColor), back = ColorOf(port->rgbBkColor);

  if (flags & kPreparePen) {
    const Pattern p = PatternOfSlot(port->pnPixPat);
    const int32_t width = port->pnSize.h;
    bool solid = true;
    COLORREF color = fore;
    // A pattern of all zeros is solid background and one of all ones solid foreground; a mixed one
    // needs a bitmap.
    if (AllBytes(p, 0x00))
      color = back;
    else if (!AllBytes(p, 0xFF))
      solid = false;
    // The background colour counts for a patterned pen alone, as a solid pen does not use it.
    if (c.pen && (c.penColor != color || !SamePattern(c.penPattern, p) || c.penWidth != width ||
                  (!solid && c.penBackColor != back))) {
      DeleteObject(c.pen);
      c.pen = 0;
    }
    if (!c.pen) {
      // Pen and brush share this bitmap, so the brush may have replaced it since; its own recorded
      // pattern is compared, not the pen's.
      if (!solid && (!c.patternBitmap || !SamePattern(c.bitmapPattern, p))) RebuildPatternBitmap(p);
      c.penColor = color;
      c.penPattern = p;
      c.penBackColor = back;
      c.penWidth = width;
      LOGBRUSH lb{};
      // If the bitmap could not be made, the pen falls back to solid foreground.
      if (solid || !c.patternBitmap) {
        lb.lbStyle = BS_SOLID;
        lb.lbColor = color;
      } else {
        lb.lbStyle = BS_PATTERN;
        lb.lbHatch = c.patternBitmap;
      }
      // A GDI pen has one width where the Toolbox pen has two, so the larger is used: 1 by 3 gives
      // 3.
      const int32_t size = std::max<int32_t>(port->pnSize.v, port->pnSize.h);
      c.pen = ExtCreatePen(PS_GEOMETRIC | PS_JOIN_MITER | PS_INSIDEFRAME, DWORD(std::max(size, 0)),
                           &lb, 0, nullptr);
      // Returns before the brush and font steps, so a failed pen leaves those as they were.
      if (!c.pen) return kInvalidParameterError;
    }
    if (!solid) {
      // GDI paints the 0 bits of a monochrome pattern in the text colour and the 1 bits in the
      // background colour, while Toolbox 1 bits are foreground; hence the swap. The colours belong
      // to the context, not the pen, so they are set even when the cached pen is reused.
      SetTextColor(dc, back);
      SetBkColor(dc, fore);
    }
  }

  if (const uint32_t brushFlag = flags & (kPreparePenBrush | kPrepareBackBrush | kPrepareFillBrush)) {
    // If several brush flags are passed, the pen pattern wins, then the background, then the fill
    // pattern.
    const uint32_t slot = (brushFlag & kPreparePenBrush)    ? port->pnPixPat
                          : (brushFlag & kPrepareBackBrush) ? port->bkPixPat
                                                            : port->fillPixPat;
    const Pattern p = PatternOfSlot(slot);
    bool solid = true;
    COLORREF color = fore;
    if (AllBytes(p, 0x00))
      color = back;
    else if (!AllBytes(p, 0xFF))
      solid = false;
    if (c.brush && (c.brushColor != color || !SamePattern(c.brushPattern, p) ||
                    (!solid && c.brushBackColor != back))) {
      DeleteObject(c.brush);
      c.brush = 0;
    }
    if (!c.brush) {
      c.brushColor = color;
      c.brushPattern = p;
      c.brushBackColor = back;
      if (solid) {
        c.brush = CreateSolidBrush(color);
      } else {
        RebuildPatternBitmap(p);
        c.brush = c.patternBitmap ? CreatePatternBrush(c.patternBitmap) : 0;
      }
    }
    if (!solid && c.brush) {
      UnrealizeObject(c.brush);
      // A fixed origin keeps the pattern tiles of neighbouring shapes in step.
      SetBrushOrgEx(dc, 0, 0, nullptr);
      SetTextColor(dc, back);
      SetBkColor(dc, fore);
    }
  }

  if (flags & kPrepareFont) {
    char16_t face[32] = {};
    if (GetFontNameForNumber(port->txFont, face)) {
      const int32_t resolution =
          gTarget.screenResolution > 0 ? gTarget.screenResolution : GetScreenDpiY();
      LOGFONTW lf;
      // The whole structure is compared byte by byte below, so the unused bytes have to be zero
      // too.
      std::memset(&lf, 0, sizeof lf);
      pwfonts::SetFaceName(lf, QString::fromUtf16(face));
      // A negative height asks for the character height without internal leading. A size of 12 at
      // 96 dots per inch gives 12 * 96 / 72 = 16, stored as -16.
      lf.lfHeight = -MulDiv(port->txSize, resolution, 72);
      lf.lfWeight = (port->txFace & kFaceBold) ? 700 : 400;
      lf.lfItalic = (port->txFace & kFaceItalic) ? 1 : 0;
      lf.lfUnderline = (port->txFace & kFaceUnderline) ? 1 : 0;
      lf.lfCharSet = DEFAULT_CHARSET;
      if (!c.font || std::memcmp(&lf, &c.fontLog, sizeof lf) != 0) {
        // The old font is deleted once the new one exists; on failure the previous font and its
        // key stay in use.
        if (const HFONT made = pwfonts::CreateFontIndirectW(&lf)) {
          if (c.font) DeleteObject(c.font);
          c.font = made;
          c.fontLog = lf;
        }
      }
    }
    // Set even when no font name was found, so text in the earlier font still takes the port's
    // colour.
    c.textColor = fore;
  }
  return 0;
}

// --- Clips ---

void ClipDCToRect(HDC dc, const Rect* rect) {
  if (!dc || !rect) return;
  const Point o = gTarget.offsets;
  IntersectClip(dc, CreateRectRgn(rect->left + o.h, rect->top + o.v, rect->right + 1 + o.h,
                                  rect->bottom + 1 + o.v));
}

void ClipDrawDCToRoundRect(const Rect* rect, int16_t cornerWidth, int16_t cornerHeight) {
  const HDC dc = gTarget.drawDC;
  if (!dc || !rect) return;
  POINT box[2];
  DeviceBox(rect, box);
  // LPtoDP converts points, not sizes. Converting 0, 0 as well and subtracting it removes the
  // context's origin from the corner size.
  POINT corner[2] = {{0, 0}, {cornerWidth, cornerHeight}};
  LPtoDP(dc, corner, 2);
  IntersectClip(dc, CreateRoundRectRgn(box[0].x, box[0].y, box[1].x, box[1].y,
                                       corner[1].x - corner[0].x, corner[1].y - corner[0].y));
}

void ClipDrawDCToOval(const Rect* rect) {
  const HDC dc = gTarget.drawDC;
  if (!dc || !rect) return;
  POINT box[2];
  DeviceBox(rect, box);
  IntersectClip(dc, CreateEllipticRgn(box[0].x, box[0].y, box[1].x, box[1].y));
}

// Builds the sector as the oval cut by two half-planes, one along each end ray, and narrows the
// clip to it.
void ClipDrawDCToArc(const Rect* rect, int16_t startAngle, int16_t arcAngle) {
  const HDC dc = gTarget.drawDC;
  if (!dc || !rect) return;
  POINT box[2];
  DeviceBox(rect, box);
  const HRGN oval = CreateEllipticRgn(box[0].x, box[0].y, box[1].x, box[1].y);
  if (!oval) return;
  // A sweep of a whole turn or more is the whole oval.
  if (arcAngle == 0 || std::abs(arcAngle) < 360) {
    const Point o = gTarget.offsets;
    // The offsets go in before the end points and centre are worked out; MakeArcWedgeRegion
    // converts to device units itself.
    Rect shifted = *rect;
    pwml_MacOffsetRect(&shifted, o.h, o.v);
    POINT first, second;
    ArcEndPoints(&shifted, startAngle, arcAngle, &first, &second);
    const POINT centre{(shifted.left + shifted.right) / 2, (shifted.top + shifted.bottom) / 2};
    // Half the longer side plus 50, so that the half-planes reach beyond the oval: a 100 by 60 box
    // gives 100.
    const int32_t radius =
        std::max(shifted.right - shifted.left, shifted.bottom - shifted.top) / 2 + 50;
    // The device sweeps counter-clockwise from the first end point to the second.
    const HRGN startSide = MakeArcWedgeRegion(centre, first.x - centre.x, first.y - centre.y,
                                              radius, false);
    const HRGN endSide = MakeArcWedgeRegion(centre, second.x - centre.x, second.y - centre.y,
                                            radius, true);
    if (startSide && endSide) {
      // Up to half a turn the sector is where both half-planes overlap; beyond that it is where
      // either lies. A sweep of 90 from the top is the upper half and the right half, 270 is the
      // lower half or the right half.
      CombineRgn(startSide, startSide, endSide, std::abs(arcAngle) <= 180 ? RGN_AND : RGN_OR);
      CombineRgn(oval, oval, startSide, RGN_AND);
    }
    if (startSide) DeleteObject(startSide);
    // The oval is not deleted here, because IntersectClip takes it over. If a wedge could not be
    // made, the clip is the whole oval.
    if (endSide) DeleteObject(endSide);
  }
  IntersectClip(dc, oval);
}

void ClipDrawDCToPolygon(PolyHandle poly) {
  const HDC dc = gTarget.drawDC;
  if (!dc) return;
  std::vector<POINT> points = PolygonPoints(poly);
  // Without points the clip is left as it was, so the caller's drawing is not cut.
  if (points.empty()) return;
  for (POINT& p : points) p.x += gTarget.offsets.h, p.y += gTarget.offsets.v;
  LPtoDP(dc, points.data(), int(points.size()));
  IntersectClip(dc, CreatePolygonRgn(points.data(), int(points.size()), ALTERNATE));
}

// Pairs with RestoreDrawDC, which undoes the latest save. Pairs may nest, and the restore brings
// back selected objects, colours and mapping as well as the clip.
void SaveDrawDC(HDC dc) {
  if (dc) SaveDC(dc);
}

void RestoreDrawDC(HDC dc) {
  if (dc) RestoreDC(dc, -1);
}

void DrawPictureToDrawHDC(PicHandle picture, const Rect* rect) {
  if (!(gRecordingMetafile || gThumbnailDrawing) || !gTarget.drawDC || gObjectTextDrawing ||
      !picture || !rect || !gTarget.drawPort || !gTarget.portWorld)
    return;
  CGrafPtr current = nullptr;
  GDHandle device = nullptr;
  pwml_GetGWorld(&current, &device);
  // Another current port means the picture is not meant for the pass's context, so it is left
  // alone.
  if (current != gTarget.drawPort) return;
  // The Toolbox draws only into worlds it made: the picture goes into the world whose pixels
  // the lent port shares, with the lent port's pen kept.
  GWorldPtr world = gTarget.portWorld;
  // Saved before the world becomes current and put back after the return, which resets the pen.
  const LentPen pen = SavePen(current);
  pwml_SetGWorld(world, nullptr);
  const PixMapHandle pixels = pwml_GetGWorldPixMap(world);
  pwml_LockPixels(pixels);
  pwml_DrawPicture(picture, rect);
  pwml_UnlockPixels(pixels);
  pwml_SetGWorld(current, device);
  RestorePen(current, pen);
  // Copies the picture from the world to the same coordinates on the context, one to one and
  // opaque.
  if (const HDC portDC = HDC(uintptr_t(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world)))))
    BitBlt(gTarget.drawDC, rect->left, rect->top, rect->right - rect->left,
           rect->bottom - rect->top, portDC, rect->left, rect->top, SRCCOPY);
}

// --- The pass ---

int16_t DrawCanvasToHDC(CPWCanvas* canvas, HDC drawDC, HDC attribDC, const Rect* rect, int32_t a,
                        int32_t b) {
  // 1.
  if (!canvas || !IsCanvasPortLive(canvas)) return noDeviceOrBitmapErr;
  // 2.
  const GrafPtr canvasPort = canvas->GetPort();
  // A port without a window record draws at scale 1 with no scroll.
  const Handle recordHandle = GetPortWindowRecord(canvasPort);
  double scale = 1.0;
  LPoint scrollOrigin{0, 0};
  Handle canvasRecord = nullptr;
  if (const WindowRecord* w = WindowRecordOf(recordHandle)) {
    // A ratio with no denominator is no zoom at all.
    if (w->zoomDenominator != 0) scale = double(w->zoomNumerator) / double(w->zoomDenominator);
    scrollOrigin = w->scrollOrigin;
    canvasRecord = pwbytes::FromSlot<char*>(w->canvasRecord);
  }
  // 3.
  const Rect area = rect ? *rect : canvasPort->portRect;
  gTarget.zoomFactor = int32_t(scale);
  gTarget.screenResolution = GetScreenDpiY();
  // An empty area counts as success: nothing is drawn, though the zoom factor and resolution are
  // already updated.
  if (area.right <= area.left || area.bottom <= area.top) return noErr;
  // 4.
  if (GetScreenDepth() == 8) gTarget.worldColorTable = CanvasPaletteColorTable(canvasRecord);
  // 5.
  const Rect image{0, 0, int16_t(int32_t((area.bottom - area.top) * scale)),
                   int16_t(int32_t((area.right - area.left) * scale))};
  // The record receives the scaled size: a 200 by 100 area at zoom 3/2 is stored as 300 by 150.
  // The pointer is fetched from the handle again instead of being kept from above.
  if (WindowRecord* w = WindowRecordOf(recordHandle)) w->contentRect = image;
  // 6.
  gTarget.worldDepth = CanvasUsesPatternFills(canvas) ? 32 : 1;
  const uint32_t format = gTarget.worldDepth == 32 ? k32BGRAPixelFormat : 1;
  // 7.
  GWorldPtr world = nullptr;
  if (const QDErr status =
          pwml_QTNewGWorld(&world, format, &image, gTarget.worldColorTable, nullptr, 0))
    return status;
  const Rect patternBounds{0, 0, kPatternWorldSize, kPatternWorldSize};
  gTarget.patternWorld = nullptr;
  if (const QDErr status = pwml_QTNewGWorld(&gTarget.patternWorld, format, &patternBounds,
                                            gTarget.worldColorTable, nullptr, 0)) {
    // The temporary world goes too, so a failed pass leaves no world behind.
    pwml_DisposeGWorld(world);
    gTarget.patternWorld = nullptr;
    return status;
  }
  // 8.
  const Handle copyHandle = NewHandleClearWrap(kWindowPortSize);
  if (!copyHandle) {
    pwml_DisposeGWorld(world);
    pwml_DisposeGWorld(gTarget.patternWorld);
    gTarget.patternWorld = nullptr;
    return memFullErr;
  }
  // Locked until the pass ends, because copy is a raw pointer into this block.
  pwml_HLock(copyHandle);
  std::memcpy(*copyHandle, canvasPort, kWindowPortSize);
  // Order matters: the canvas port supplies the whole window record area, then the world's port
  // replaces its leading part. The copy thus has the world's pixels and port state, with the
  // window's remaining fields behind. Handles inside are shared with the world, not duplicated.
  std::memcpy(*copyHandle, world, sizeof(CGrafPort));
  const CGrafPtr copy = reinterpret_cast<CGrafPtr>(*copyHandle);
  // 9.
  gTarget.isNT = true;
  InstallHDCProcs(copy);
  // 10.
  const bool recording = gRecordingMetafile != 0;
  if (recording) SetHeldDC(reinterpret_cast<GrafPtr>(copy), drawDC);
  // 11.
  LRect pageArea;
  // In these cases the area is converted without a port; otherwise the canvas port is passed
  // along.
  const bool plain = recording || (gThumbnailDrawing && a == 0);
  RectToLRect(plain ? nullptr : canvasPort, &area, &pageArea);
  OffsetLRect(&pageArea, scrollOrigin.h, scrollOrigin.v);
  UnionLRect(&pageArea, &gDrawingLRect);
  // 12.
  if (recording) {
    // The extents below take effect in this mode, so it has to be set first. Equal window and
    // viewport extents record at 1 to 1.
    SetMapMode(drawDC, MM_ANISOTROPIC);
    SetWindowExtEx(drawDC, area.right - area.left, area.bottom - area.top, nullptr);
    SetViewportExtEx(drawDC, area.right - area.left, area.bottom - area.top, nullptr);
  } else if (!gThumbnailDrawing) {
    // A thumbnail pass outside a recording keeps the mapping its caller set up.
    SetMapMode(drawDC, MM_TEXT);
  }
  // 13.
  gTarget.drawDC = drawDC;
  gTarget.attribDC = recording ? drawDC : attribDC;
  // Set after the last early return, so a pass that fails leaves no pointer to a disposed port or
  // world.
  gTarget.drawPort = copy;
  gTarget.portWorld = world;
  // 14.
  GrafPtr portBefore = nullptr;
  pwml_GetPort(&portBefore);
  // The canvas's drawing happens inside this call, which comes back into the HDC procedures
  // through the copy.
  canvas->DrawIntoPort(copy, &pageArea, a, b, 0);
  // The copy goes at the end of the pass: it must not stay the current port.
  GrafPtr portAfter = nullptr;
  pwml_GetPort(&portAfter);
  if (portAfter == reinterpret_cast<GrafPtr>(copy)) pwml_MacSetPort(portBefore);
  // 15.
  gTarget.drawPort = nullptr;
  // Cleared before the copy and the worlds are freed below, so the accessors and picture drawing
  // cannot reach them afterwards.
  gTarget.portWorld = nullptr;
  gTarget.drawDC = 0;
  gTarget.attribDC = 0;
  // Zoom factor, resolution, world depth and colour table are not reset and stay readable until
  // the next pass.
  gTarget.offsets = Point{0, 0};
  if (recording) ClearHeldDC();
  // 16.
  pwml_HUnlock(copyHandle);
  DisposeHandleChecked(copyHandle);
  pwml_DisposeGWorld(world);
  pwml_DisposeGWorld(gTarget.patternWorld);
  gTarget.patternWorld = nullptr;
  return noErr;
}
