/*
 * Carries out the QuickDraw-style calls that set colours, move the pen, draw shapes and set the
 * clip of the current port. Each call begins with PWML_FORWARD_DRAWING, ahead of its local work.
 * Locally the port record holds the state, and a few calls also update the drawing context to
 * match. Lines and shapes are not drawn here: the procedure is looked up in the port's own table
 * and called with the shape, so a port can replace its drawing. Without a current port the local
 * drawing paths do nothing.
 */
#include "toolbox/drawing.h"

#include <cstring>
#include <type_traits>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/registry/registry.h"
#include "toolbox/bottlenecks_internal.h"
#include "toolbox/drawing_internal.h"
#include "toolbox/fonts_internal.h"
#include "toolbox/port_manager.h"
#include "toolbox/region_record.h"

namespace pwml {

// Both start empty, and PWMLBindDrawingQT hands them to BindManager to be set.
QuickTimeDrawing gDrawingQT{};
bool gDrawingUsesQuickTime = false;

namespace {

PWML_FORWARDING_NAMES(QuickTimeDrawing, kDrawingNames, PWML_DRAWING_CALLS);

// A non-null result also proves that gPortMgr exists, which pwml_InvalRect relies on.
GrafPtr CurrentPort() { return gPortMgr ? gPortMgr->CurrentPort() : nullptr; }
// A plain cast with no check. The colour fields exist only in a colour port's record, so callers
// test PWMLIsColorPort before reading or writing them.
CGrafPort* AsColorPort(GrafPtr port) { return reinterpret_cast<CGrafPort*>(port); }

// The pixel pattern record of a slot; null when the handle or its master pointer is.
PixPat* PixPatOf(uint32_t slot) {
  // A handle points to a master pointer, which points to the record. The address returned holds
  // only until memory moves, so look it up again after any call that may allocate.
  auto h = reinterpret_cast<PixPatHandle>(pwbytes::FromSlot<char*>(slot));
  return h && *h ? *h : nullptr;
}
PixPat* PenPixPatOf(GrafPtr port) { return PixPatOf(AsColorPort(port)->pnPixPat); }

// The result may be null, and callers then draw nothing.
const CQDProcs* ProcsOf(GrafPtr port) { return pwbytes::FromSlot<const CQDProcs>(port->grafProcs); }

// The port's table holds 32-bit ids rather than addresses, so each one is turned into a callable
// pointer through the registry. Id 0 means no procedure and is never looked up.
template <class Proc>
Proc* ProcOf(uint32_t id) {
  return id ? pwregistry::ProcedureByIdAs<Proc>(id) : nullptr;
}

// Steps 1 to 4 of every shape call: the current port, its table, the shape's procedure.
template <class Proc, class... Args>
void CallShape(uint32_t CQDProcs::*slot, Args... args) {
  const GrafPtr port = CurrentPort();
  if (!port) return;
  const CQDProcs* procs = ProcsOf(port);
  if (!procs) return;
  // Proc is a pointer type while the registry lookup wants the bare function type, hence
  // remove_pointer. The arguments go on in order, verb first where there is one: framing a
  // rectangle ends as rectProc(kFrame, r).
  if (Proc proc = ProcOf<std::remove_pointer_t<Proc>>(procs->*slot)) proc(args...);
}

void SetRGB(RGBColor& c, uint16_t value) { c.red = c.green = c.blue = value; }
// On a colour port a classic constant becomes either white or black: whiteColor gives 0xFFFF in
// all three components, and any other value gives 0.
uint16_t ComponentOfClassic(int32_t color) { return color == whiteColor ? 0xFFFF : 0; }

// Runs one fill call with pat in the port's fill pixel pattern, which is restored after.
template <class Draw>
void WithFillPattern(GrafPtr port, const Pattern* pat, Draw draw) {
  PixPat* fill = PixPatOf(AsColorPort(port)->fillPixPat);
  // With no fill record or no pattern the draw step is skipped altogether, so nothing is painted
  // with a leftover pattern.
  if (!fill || !pat) return;
  // Saved by value, because the record may move or vanish while draw runs.
  const Pattern saved = fill->pat1Data;
  fill->pat1Data = *pat;
  draw();
  // The procedure may have moved memory: look the record up again.
  if (PixPat* again = PixPatOf(AsColorPort(port)->fillPixPat)) again->pat1Data = saved;
}

}  // namespace

OSErr PWMLBindDrawingQT(void* quickTimeModule) {
  // The name list and the table come from the same PWML_DRAWING_CALLS list, which keeps names and
  // slots in step.
  const OSErr status =
      BindManager(quickTimeModule, kDrawingNames, gDrawingQT, gDrawingUsesQuickTime);
  // Without a module the caller gets the result of setting up the font list, not the binding
  // status. With a module the font list is not touched here.
  if (!quickTimeModule) return PWMLInitFontList(nullptr);
  return status;
}

}  // namespace pwml

using namespace pwml;

// --- Colours ---

void pwml_ForeColor(int32_t color) {
  PWML_FORWARD_DRAWING(ForeColor, color);
  const GrafPtr port = CurrentPort();
  if (!port) return;
  // A colour port stores the colour as RGB; a classic port keeps the constant exactly as given.
  if (PWMLIsColorPort(port))
    SetRGB(AsColorPort(port)->rgbFgColor, ComponentOfClassic(color));
  else
    port->fgColor = color;
}

void pwml_BackColor(int32_t color) {
  PWML_FORWARD_DRAWING(BackColor, color);
  const GrafPtr port = CurrentPort();
  if (!port) return;
  if (PWMLIsColorPort(port))
    SetRGB(AsColorPort(port)->rgbBkColor, ComponentOfClassic(color));
  else
    port->bkColor = color;
}

void pwml_RGBForeColor(const RGBColor* color) {
  PWML_FORWARD_DRAWING(RGBForeColor, color);
  const GrafPtr port = CurrentPort();
  // A classic port has nowhere to keep an RGB value, so there the call changes nothing.
  if (port && color && PWMLIsColorPort(port)) AsColorPort(port)->rgbFgColor = *color;
}

void pwml_RGBBackColor(const RGBColor* color) {
  PWML_FORWARD_DRAWING(RGBBackColor, color);
  const GrafPtr port = CurrentPort();
  if (port && color && PWMLIsColorPort(port)) AsColorPort(port)->rgbBkColor = *color;
}

void pwml_GetForeColor(RGBColor* color) {
  PWML_FORWARD_DRAWING(GetForeColor, color);
  const GrafPtr port = CurrentPort();
  // Without a colour port *color is left as it was, so a caller should set it beforehand.
  if (port && color && PWMLIsColorPort(port)) *color = AsColorPort(port)->rgbFgColor;
}

void pwml_GetBackColor(RGBColor* color) {
  PWML_FORWARD_DRAWING(GetBackColor, color);
  const GrafPtr port = CurrentPort();
  if (port && color && PWMLIsColorPort(port)) *color = AsColorPort(port)->rgbBkColor;
}

void pwml_InvertColor(RGBColor* color) {
  PWML_FORWARD_DRAWING(InvertColor, color);
  if (!color) return;
  // The complement is computed as int and cut back to 16 bits: 0x1234 becomes 0xEDCB. Applying the
  // call twice restores the colour.
  color->red = uint16_t(~color->red);
  color->green = uint16_t(~color->green);
  color->blue = uint16_t(~color->blue);
}

void pwml_GetCPixel(int16_t h, int16_t v, RGBColor* color) {
  PWML_FORWARD_DRAWING(GetCPixel, h, v, color);
}

Boolean pwml_MacGetPixel(int16_t h, int16_t v) {
  PWML_FORWARD_DRAWING(MacGetPixel, h, v);
  if (!CurrentPort()) return false;
  const HDC dc = PWMLGetDrawingDC();
  if (!dc) return false;
  const COLORREF pixel = GetPixel(dc, h, v);
  // True means black: any other colour gives false, and so does a point GetPixel cannot read, such
  // as one outside the clip. The mask leaves only the three colour bytes to compare.
  return pixel != CLR_INVALID && (pixel & 0x00FFFFFF) == 0;
}

// --- The pen ---

void pwml_PenSize(int16_t width, int16_t height) {
  PWML_FORWARD_DRAWING(PenSize, width, height);
  // Point holds the vertical part first, so height comes before width here, just as v comes before
  // h below.
  if (const GrafPtr port = CurrentPort()) port->pnSize = Point{height, width};
}

void pwml_PenMode(int16_t mode) {
  PWML_FORWARD_DRAWING(PenMode, mode);
  const GrafPtr port = CurrentPort();
  if (!port) return;
  port->pnMode = mode;
  // GDI may batch drawing calls; flushing completes those issued before the mode changed.
  GdiFlush();
}

void pwml_PenPat(const Pattern* pat) {
  PWML_FORWARD_DRAWING(PenPat, pat);
  const GrafPtr port = CurrentPort();
  if (!port || !pat || !PWMLIsColorPort(port)) return;
  // The pattern is copied into the record, so the caller's copy need not outlive the call.
  if (PixPat* pen = PenPixPatOf(port)) pen->pat1Data = *pat;
}

void pwml_PenPixPat(PixPatHandle pp) { PWML_FORWARD_DRAWING(PenPixPat, pp); }

void pwml_PenNormal() {
  PWML_FORWARD_DRAWING(PenNormal);
  // The port is passed on unchecked, so PWMLPenNormal also receives null when there is no current
  // port.
  PWMLPenNormal(CurrentPort());
}

void pwml_GetPenState(PenState* state) {
  PWML_FORWARD_DRAWING(GetPenState, state);
  const GrafPtr port = CurrentPort();
  if (!port || !state) return;
  state->pnLoc = port->pnLoc;
  state->pnSize = port->pnSize;
  state->pnMode = port->pnMode;
  // A colour port's pattern lives in its pixel pattern record. The classic pnPat field serves
  // classic ports, and also a colour port whose record cannot be reached.
  const PixPat* pen = PWMLIsColorPort(port) ? PenPixPatOf(port) : nullptr;
  state->pnPat = pen ? pen->pat1Data : port->pnPat;
}

void pwml_SetPenState(const PenState* state) {
  PWML_FORWARD_DRAWING(SetPenState, state);
  const GrafPtr port = CurrentPort();
  if (!port || !state) return;
  port->pnLoc = state->pnLoc;
  port->pnSize = state->pnSize;
  port->pnMode = state->pnMode;
  // Location, size and mode apply to both kinds of port; the pattern is restored only on a colour
  // port, in the record pwml_GetPenState reads.
  if (!PWMLIsColorPort(port)) return;
  if (PixPat* pen = PenPixPatOf(port)) pen->pat1Data = state->pnPat;
}

// --- Pen motion and lines ---

void pwml_MoveTo(int16_t h, int16_t v) {
  PWML_FORWARD_DRAWING(MoveTo, h, v);
  const GrafPtr port = CurrentPort();
  if (!port) return;
  // The port remembers the position even when there is no context to move. MoveTo(10, 20) stores
  // Point{20, 10}.
  port->pnLoc = Point{v, h};
  if (const HDC dc = PWMLGetDrawingDC()) MoveToEx(dc, h, v, nullptr);
}

void pwml_MacLineTo(int16_t h, int16_t v) {
  PWML_FORWARD_DRAWING(MacLineTo, h, v);
  const GrafPtr port = CurrentPort();
  if (!port) return;
  const CQDProcs* procs = ProcsOf(port);
  QDLineProcPtr line = procs ? ProcOf<void(Point)>(procs->lineProc) : nullptr;
  // Without a line procedure the pen stays where it was, since nothing was drawn.
  if (!line) return;
  // The procedure receives only the end point. The pen location is updated after it returns, so
  // during the call pnLoc still holds the start of the line.
  line(Point{v, h});
  port->pnLoc = Point{v, h};
}

void pwml_Line(int16_t dh, int16_t dv) {
  PWML_FORWARD_DRAWING(Line, dh, dv);
  const GrafPtr port = CurrentPort();
  if (!port) return;
  // Adds the offsets to the pen location and lets pwml_MacLineTo draw and move the pen. From h 10,
  // v 20, Line(5, -3) draws to h 15, v 17.
  pwml_MacLineTo(int16_t(port->pnLoc.h + dh), int16_t(port->pnLoc.v + dv));
}

// --- Shapes ---

void pwml_MacFrameRect(const Rect* r) {
  PWML_FORWARD_DRAWING(MacFrameRect, r);
  // The rectangle pointer goes to the procedure as it came, so a null one is left for the
  // procedure to deal with. The other frame, paint, erase and invert calls work the same way.
  CallShape<QDRectProcPtr>(&CQDProcs::rectProc, kFrame, r);
}
void pwml_PaintRect(const Rect* r) {
  PWML_FORWARD_DRAWING(PaintRect, r);
  CallShape<QDRectProcPtr>(&CQDProcs::rectProc, kPaint, r);
}
void pwml_EraseRect(const Rect* r) {
  PWML_FORWARD_DRAWING(EraseRect, r);
  CallShape<QDRectProcPtr>(&CQDProcs::rectProc, kErase, r);
}
void pwml_MacInvertRect(const Rect* r) {
  PWML_FORWARD_DRAWING(MacInvertRect, r);
  CallShape<QDRectProcPtr>(&CQDProcs::rectProc, kInvert, r);
}

void pwml_MacFillRect(const Rect* r, const Pattern* pat) {
  PWML_FORWARD_DRAWING(MacFillRect, r, pat);
  const GrafPtr port = CurrentPort();
  if (!port || !PWMLIsColorPort(port)) return;
  // The fill verb carries no pattern argument, so pat is lent to the port's fill record for this
  // one call.
  WithFillPattern(port, pat, [&] { CallShape<QDRectProcPtr>(&CQDProcs::rectProc, kFill, r); });
}

void pwml_FrameOval(const Rect* r) {
  PWML_FORWARD_DRAWING(FrameOval, r);
  CallShape<QDOvalProcPtr>(&CQDProcs::ovalProc, kFrame, r);
}
void pwml_PaintOval(const Rect* r) {
  PWML_FORWARD_DRAWING(PaintOval, r);
  CallShape<QDOvalProcPtr>(&CQDProcs::ovalProc, kPaint, r);
}
void pwml_EraseOval(const Rect* r) {
  PWML_FORWARD_DRAWING(EraseOval, r);
  CallShape<QDOvalProcPtr>(&CQDProcs::ovalProc, kErase, r);
}
void pwml_InvertOval(const Rect* r) {
  PWML_FORWARD_DRAWING(InvertOval, r);
  CallShape<QDOvalProcPtr>(&CQDProcs::ovalProc, kInvert, r);
}

void pwml_FrameRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
  PWML_FORWARD_DRAWING(FrameRoundRect, r, ovalWidth, ovalHeight);
  // The corner sizes follow the rectangle unchanged; the procedure does all the rounding.
  CallShape<QDRRectProcPtr>(&CQDProcs::rRectProc, kFrame, r, ovalWidth, ovalHeight);
}
void pwml_PaintRoundRect(const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
  PWML_FORWARD_DRAWING(PaintRoundRect, r, ovalWidth, ovalHeight);
  CallShape<QDRRectProcPtr>(&CQDProcs::rRectProc, kPaint, r, ovalWidth, ovalHeight);
}

void pwml_FrameArc(const Rect* r, int16_t startAngle, int16_t arcAngle) {
  PWML_FORWARD_DRAWING(FrameArc, r, startAngle, arcAngle);
  // Both angles are passed on as given, with no normalizing here.
  CallShape<QDArcProcPtr>(&CQDProcs::arcProc, kFrame, r, startAngle, arcAngle);
}
void pwml_PaintArc(const Rect* r, int16_t startAngle, int16_t arcAngle) {
  PWML_FORWARD_DRAWING(PaintArc, r, startAngle, arcAngle);
  CallShape<QDArcProcPtr>(&CQDProcs::arcProc, kPaint, r, startAngle, arcAngle);
}

void pwml_FramePoly(PolyHandle poly) {
  PWML_FORWARD_DRAWING(FramePoly, poly);
  CallShape<QDPolyProcPtr>(&CQDProcs::polyProc, kFrame, poly);
}
void pwml_PaintPoly(PolyHandle poly) {
  PWML_FORWARD_DRAWING(PaintPoly, poly);
  CallShape<QDPolyProcPtr>(&CQDProcs::polyProc, kPaint, poly);
}

void pwml_FillPoly(PolyHandle poly, const Pattern* pat) {
  PWML_FORWARD_DRAWING(FillPoly, poly, pat);
  const GrafPtr port = CurrentPort();
  if (!port || !PWMLIsColorPort(port)) return;
  const CQDProcs* procs = ProcsOf(port);
  // Checked before the pattern is swapped, so a port without a polygon procedure never has its
  // fill record touched. CallShape then looks the procedure up again for the real call.
  if (!procs || !ProcOf<void(GrafVerb, PolyHandle)>(procs->polyProc)) return;
  WithFillPattern(port, pat, [&] { CallShape<QDPolyProcPtr>(&CQDProcs::polyProc, kFill, poly); });
}

void pwml_MapPoly(PolyHandle poly, const Rect* srcRect, const Rect* dstRect) {
  PWML_FORWARD_DRAWING(MapPoly, poly, srcRect, dstRect);
}

// --- Clip, origin, invalidation ---

void pwml_ClipRect(const Rect* r) {
  PWML_FORWARD_DRAWING(ClipRect, r);
  const GrafPtr port = CurrentPort();
  if (!port || !r) return;
  const HDC dc = PWMLGetDrawingDC();
  const auto clip = reinterpret_cast<RgnHandle>(pwbytes::FromSlot<char*>(port->clipRgn));
  if (PWMLRegionUsable(clip)) {
    // The port's region is set first and the context is then clipped from it, so the two agree.
    // The region is updated even when there is no context.
    PWMLSetRegionRect(clip, *r);
    if (dc) SelectClipRgn(dc, PWMLRegionOf(clip));
    return;
  }
  if (!dc) return;
  // With no usable region in the port, only the context is clipped and the record does not
  // remember the rectangle.
  if (const HRGN temporary = CreateRectRgn(r->left, r->top, r->right, r->bottom)) {
    SelectClipRgn(dc, temporary);
    // SelectClipRgn works on a copy of the region, so the temporary one can be deleted at once.
    DeleteObject(temporary);
  }
}

void pwml_SetOrigin(int16_t h, int16_t v) {
  PWML_FORWARD_DRAWING(SetOrigin, h, v);
  if (!CurrentPort()) return;
  // After SetOrigin(100, 50) the point h 100, v 50 falls where h 0, v 0 fell under a zero origin,
  // so the same coordinates land further up and left.
  if (const HDC dc = PWMLGetDrawingDC()) SetWindowOrgEx(dc, h, v, nullptr);
}

void pwml_InvalRect(const Rect* r) {
  PWML_FORWARD_DRAWING(InvalRect, r);
  const GrafPtr port = CurrentPort();
  if (!port || !r) return;
  const PWMLWindowPort* windowPort = gPortMgr->FindWindowPort(port);
  // A port with no live window, such as an offscreen world, has nothing to repaint, so the call
  // ends here.
  if (!windowPort || !pwmessages::IsWindow(windowPort->window)) return;
  // Rect and RECT order their sides differently, Rect starting with top, so the 16-bit sides are
  // widened one by one by name.
  const RECT box{r->left, r->top, r->right, r->bottom};
  pwmessages::InvalidateRect(windowPort->window, &box, true);
}
