/*
 * Writes the PostScript for one operator code at a time, taking its input from a PSElement that
 * the caller has filled. PSOperatorProc picks a helper by code; path codes add to the current path
 * and the paint codes then use that path up, so a path must be sent before its fill or stroke.
 * Points go through PSLocalToPage, which reads the window mapping of gPSPort and the page origin,
 * and line widths go through WindowPenWidth. Picture and clip codes open a gsave that their
 * matching end code closes.
 */
#include "output/ps_operator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/core_vars.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "output/ps_driver.h"
#include "output/ps_colour.h"
#include "output/ps_images.h"
#include "output/ps_pictograph.h"
#include "output/ps_text_operators.h"

namespace pwoutput {

namespace {

// Bits of the element's dashCopy. SetDash tests the double bit before the half bit, so an element
// that has both is doubled.
constexpr uint8_t kDashDouble = 0x10;
constexpr uint8_t kDashHalf = 0x20;
constexpr uint8_t kDashRoundCaps = 0x40;
// Drops the top bit of fillMode, which is not part of the kind: 0x85 gives kind 5.
constexpr uint8_t kFillKindMask = 0x7F;
// Kind 0 is a plain fill, 1 to 49 are special fills, and 50 and up are pictograph fills.
constexpr int kFirstPictoFill = 50;

ObjectAttributes AttributesOf(const PSElement* e) {
  ObjectAttributes a;
  std::memcpy(&a, e->attributes, sizeof a);
  return a;
}

const WindowRecord* RecordOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

// Widened before the subtraction, so that rectangles with far apart edges cannot overflow 32 bits.
int64_t Width(const LRect& r) { return int64_t(r.right) - r.left; }
int64_t Height(const LRect& r) { return int64_t(r.bottom) - r.top; }

void Emit(const std::string& text) { PSEmit(text.c_str()); }

// Overwrites the element's point1. With direct set the text is written here whatever procedure is
// installed; otherwise the installed procedure gets the code, and without one nothing is written.
void PathPoint(int16_t code, PSElement* e, int32_t v, int32_t h, bool direct) {
  e->point1 = LPoint{v, h};
  if (direct)
    PSOperatorProc(code, e);
  else if (gPSOperatorProc)
    gPSOperatorProc(code, e);
}

// Leaves the path open after its third line; the callers add closepath themselves. The element's
// point1 holds the last corner, in page coordinates if this writer took it.
void RectanglePath(PSElement* e, bool direct) {
  const LRect c = e->clipRect;
  PathPoint(kPSMoveTo, e, c.top, c.left, direct);
  PathPoint(kPSLineTo, e, c.top, c.right, direct);
  PathPoint(kPSLineTo, e, c.bottom, c.right, direct);
  PathPoint(kPSLineTo, e, c.bottom, c.left, direct);
}

// Converts the element's point in place, as the renderers expect.
std::string PagePoint(LPoint* p) {
  LPoint q = *p;
  PSLocalToPage(&q);
  *p = q;
  // PostScript takes x before y, while LPoint holds v before h.
  return PSLValue(q.h) + PSLValue(q.v);
}

// The line's width as the window draws it, in 1/256 point; 0 for no line.
int64_t WindowLineWidth(const PSElement* e) { return WindowPenWidth(AttributesOf(e).lineWidth); }

// Writes at most six lengths; a count of 0 gives "[] 0 d", a solid line. A dash of 4 with the
// double bit and a window line width of 184 becomes 8 * 184 / 256 = 5.75. With the half bit, the
// pair 1, 2 becomes 0.24, 0.72 instead of 0.5, 1.
int16_t SetDash(PSElement* e) {
  const int count = std::min<int>(e->dash[0], 6);
  if (count != 0 && (e->dashCopy & kDashRoundCaps)) PSEmit("1 J ");
  PSEmit("[");
  for (int n = 1; n <= count; ++n) {
    double value = e->dash[n];
    if (e->dashCopy & kDashDouble)
      value *= 2;
    else if (e->dashCopy & kDashHalf)
      value = n == 1 && e->dash[n] == 1 ? 0.24 : n == 2 && e->dash[n] == 2 ? 0.72 : value / 2;
    // The window's dashes are lengths of its pen's width.
    if (const int64_t width = WindowLineWidth(e); width > 0) value *= double(width) / 256.0;
    Emit(PSReal(value));
  }
  PSEmit("] 0 d\r");
  return 1;
}

// Width 0 writes nothing and answers 0, so the width set earlier stays in force.
int16_t LineWidth(PSElement* e) {
  const int64_t width = WindowLineWidth(e);
  if (width == 0) return 0;
  Emit(PSLValue(int32_t(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX))) + "w\r");
  return 1;
}

const char* FillOperator(int16_t flags) {
  if (flags & kPSFillSpot) return "fill\r";
  return (flags & kPSClosedPath) ? "f\r" : "F\r";
}

const char* Overprint(bool on) { return on ? "true setoverprint\r" : "false setoverprint\r"; }

// The dash goes out before the stroke, and caps and dash are put back after it, so that a later
// solid line does not inherit them. Overprint is stated for each stroke because the last paint may
// have left it either way.
int16_t Stroke(PSElement* e) {
  const bool dashed = e->dash[0] != 0;
  if (dashed) SetDash(e);
  PSEmit(Overprint(e->flags & kPSStrokeBlack));
  if (e->flags & kPSStrokeSpot) {
    PSStrokeSpotColor(e);
    PSEmit("stroke\r");
  } else {
    PSEmit((e->flags & kPSClosedPath) ? "s\r" : "S\r");
  }
  if (dashed) PSEmit("0 J [] 0 d\r");
  return 1;
}

// A fillPattern of 1 means that no fill is painted, though a pictograph is still written.
int16_t Fill(PSElement* e) {
  const ObjectAttributes a = AttributesOf(e);
  const int k = a.fillMode & kFillKindMask;
  if (k >= 1 && k < kFirstPictoFill) {
    if (a.fillPattern != 1) PSWriteSpecialFill(e);
    PSEmit("N\r");
    return 1;
  }
  if (a.fillPattern != 1) {
    // Painting would use up the path, which the pictograph still needs as its clip; gsave and
    // grestore keep it.
    if (k >= kFirstPictoFill) PSEmit("gsave\r");
    PSEmit(Overprint(e->flags & kPSFillBlack));
    PSEmit(FillOperator(e->flags));
    if (k >= kFirstPictoFill) PSEmit("grestore\r");
  }
  if (k >= kFirstPictoFill) {
    PictoFillPS(e);
    PSEmit("N\r");
  }
  return 1;
}

// Differs from Fill in that the path must survive for the stroke: the plain fill is bracketed by
// gsave and grestore, and no new path is started after a special or pictograph fill.
int16_t FillAndStroke(PSElement* e) {
  const ObjectAttributes a = AttributesOf(e);
  const int k = a.fillMode & kFillKindMask;
  if (k >= 1 && k < kFirstPictoFill) {
    if (a.fillPattern != 1) PSWriteSpecialFill(e);
    return Stroke(e);
  }
  if (a.fillPattern != 1) {
    PSEmit("gsave\r");
    PSEmit(Overprint(e->flags & kPSFillBlack));
    PSEmit(FillOperator(e->flags));
    PSEmit("grestore\r");
  }
  if (k >= kFirstPictoFill) PictoFillPS(e);
  return Stroke(e);
}

// A ratio of the window's mapping; 1 where the reference has no extent to divide by.
double Ratio(int64_t mapped, int64_t reference) { return reference ? double(mapped) / double(reference) : 1.0; }

// The clip is written before concat, so the clip rectangle is in page coordinates and not in those
// of the picture's matrix. The gsave stays open until kPSEndPicture.
int16_t BeginPicture(PSElement* e) {
  PSEmit("gsave\r");
  if (e->clipFlag) {
    PSEmit("newpath\r");
    RectanglePath(e, true);
    PSEmit("closepath eoclip\r");
  }
  std::string matrix = "[";
  for (int i = 0; i < 6; ++i) matrix += PSLValue(e->operands[i]);
  Emit(matrix + "] ");
  PSEmit("concat\r");
  if (e->scaleByZoom) {
    double sx = 1, sy = 1;
    // Without a window record both scales stay 1. A display rectangle 200 wide over a page
    // rectangle 100 wide gives "2.00"; the US locale keeps the decimal point that PostScript
    // needs.
    if (const WindowRecord* w = RecordOf(e->port ? e->port : gPSPort)) {
      sx = Ratio(Width(w->mapDisplayRect), Width(w->mapPageRect));
      sy = Ratio(Height(w->mapDisplayRect), Height(w->mapPageRect));
    }
    std::string text = FormatWithUSLocale("%.2f", sx);
    text += ' ';
    text += FormatWithUSLocale("%.2f", sy);
    Emit(text + " scale\r");
  }
  return 1;
}

// Scales and shifts the EPS box so that it fills point1 to point2. With left 10, right 110 and
// point1.h to point2.h running from 50 to 250, sx is 2 and tx is 50 - 2 * 10 = 30, so left lands
// on 50 and right on 250. Both refusals come before the first emit, so BeginEPSF is not left
// without its EndEPSF.
int16_t PlaceEPS(PSElement* e) {
  const double left = LToDouble(e->bounds.left), right = LToDouble(e->bounds.right);
  const double top = LToDouble(e->bounds.top), bottom = LToDouble(e->bounds.bottom);
  // A box without extent would write inf or nan, an offset past the data a negative size: the
  // picture is left out and the page goes on.
  if (right == left || top == bottom) return 1;
  Handle data = e->epsData;
  if (IsValidHandle(data) && (e->epsOffset < 0 || e->epsOffset >= int32_t(pwml_GetHandleSize(data)))) return 1;
  const double sx = (LToDouble(e->point2.h) - LToDouble(e->point1.h)) / (right - left);
  const double sy = (LToDouble(e->point2.v) - LToDouble(e->point1.v)) / (top - bottom);
  const double pageHeight = LToDouble(gPSContext ? gPSContext->pageHeight : e->pageHeight);
  const double tx = LToDouble(e->point1.h) - sx * left;
  const double ty = LToDouble(e->point1.v) + sy * (top - pageHeight);
  PSEmit("BeginEPSF\r");
  Emit(PSReal(tx) + PSReal(ty) + "translate " + PSReal(sx) + PSReal(sy) + "scale " + PSReal(pageHeight) + "mac2ps\r");
  // The data before epsOffset is cut from a copy, which leaves the element's handle whole: 1000
  // bytes with an offset of 30 are moved down and cut to 970. The ranges overlap, hence memmove.
  if (Handle copy = CopyHandle(data)) {
    const int32_t size = int32_t(pwml_GetHandleSize(copy));
    const int32_t skip = e->epsOffset;
    std::memmove(*copy, *copy + skip, size_t(size - skip));
    pwml_SetHandleSize(copy, size - skip);
    PSEmitHandle(copy);
    DisposeHandleChecked(copy);
  }
  PSEmit("EndEPSF\r");
  return 1;
}

// Here the corners go through the installed procedure, unlike in BeginPicture. The last newpath
// keeps the clip's outline from becoming part of the next path.
int16_t BeginClip(PSElement* e) {
  PSEmit("gsave newpath\r");
  RectanglePath(e, false);
  PSEmit("closepath clip newpath\r");
  return 1;
}

}  // namespace

int16_t PSOperatorProc(int16_t code, PSElement* e) {
  if (!e) return 1;
  switch (code) {
    case kPSSetDash:
      return SetDash(e);
    case kPSFillGray:
    case kPSPenPattern:
    case kPSFillColour:
    case kPSColour:
      return PSColourOperator(code, e);
    case kPSLineJoin:
      PSEmit("0 j\r");
      return 1;
    case kPSMiterLimit:
      // The limit is a plain number here, not 1/256 units: 4 is written as "4.00 M".
      Emit(std::string(FormatWithUSLocale("%.2f", double(e->operands[0]))) + " M\r");
      return 1;
    case kPSLineWidth:
      return LineWidth(e);
    // The point codes convert the element's points in place, so the caller must fill them again
    // before another send; otherwise they are mapped twice.
    case kPSMoveTo:
      Emit(PagePoint(&e->point1) + "m\r");
      return 1;
    case kPSLineTo:
      Emit(PagePoint(&e->point1) + "L\r");
      return 1;
    case kPSCurveTo:
      Emit(PagePoint(&e->point1) + PagePoint(&e->point2) + PagePoint(&e->point3) + "c\r");
      return 1;
    case kPSFill:
      return Fill(e);
    case kPSStroke:
      return Stroke(e);
    case kPSFillStroke:
      return FillAndStroke(e);
    case kPSNewPath:
      PSEmit("N\r");
      return 1;
    case kPSBeginPicture:
      return BeginPicture(e);
    case kPSEndPicture:
    case kPSEndClip:
      PSEmit("grestore\r");
      return 1;
    case kPSPlaceEPS:
      return PlaceEPS(e);
    case kPSBeginClip:
      return BeginClip(e);
    case kPSImage:
      return EmitImage(e);
    case kPSTextFont:
    case kPSShowText:
    case kPSShowSymbol:
    case kPSShowSmallText:
    case kPSUnderline:
    case kPSShowPositioned:
    case kPSTextColour:
    case kPSLineThrough:
      return PSTextOperator(code, e);
    default:
      return 1;
  }
}

int16_t EPSOperatorProc(int16_t code, PSElement* element) { return PSOperatorProc(code, element); }

// The origin is taken off after the mapping, so gPageOrigin counts in mapped coordinates. Without
// a port record, or with its mapping off, that subtraction is all that happens.
int16_t PSLocalToPage(LPoint* point) {
  if (!point) return 1;
  if (const WindowRecord* w = RecordOf(gPSPort); w && w->mapRectsOn) {
    const LRect reference = w->mapPageRect, mapped = w->mapDisplayRect;
    MapLPt(point, &reference, &mapped);
  }
  point->v -= gPageOrigin.v;
  point->h -= gPageOrigin.h;
  return 1;
}

// 256 stands for 1, as in the other matrices kept in operands.
int16_t PSSetIdentityMatrix(PSElement* element) {
  if (!element) return 1;
  const int32_t identity[6] = {256, 0, 0, 256, 0, 0};
  std::memcpy(element->operands, identity, sizeof identity);
  return 1;
}

uint8_t PSSymbolCharOf(int16_t) { return 0; }

int16_t PSHasSymbolChars(const char*) { return 0; }

int64_t WindowPenWidth(int32_t lineWidth) {
  int64_t width = lineWidth;
  if (width == 0) return 0;
  // The smaller ratio wins when the axes differ: width 256 shown at 200 by 300 for a page of 400
  // by 400 gives 128, not 192.
  if (const WindowRecord* w = RecordOf(GetCurrentCanvasPort()); w && w->mapRectsOn) {
    const LRect mapped = w->mapDisplayRect, reference = w->mapPageRect;
    // A zero extent on either side leaves the width: no ratio can be taken.
    if (Width(mapped) && Height(mapped) && Width(reference) && Height(reference))
      width = std::min(width * Width(mapped) / Width(reference), width * Height(mapped) / Height(reference));
  }
  // The window's pens are a pixel wide per point at full size, where a point spans the screen's
  // resolution over 72 pixels: the page's lines are that much thinner than their points.
  const int32_t dpi = std::max<int32_t>(GetScreenDpiX(), 1);
  // Rounded to the nearest unit: 256 at 96 dpi gives (18432 + 48) / 96 = 192, which is 0.75 point.
  // The floor of 1 keeps a thin line from turning into 0, which means no line.
  return std::max<int64_t>(1, (width * 72 + dpi / 2) / dpi);
}

}  // namespace pwoutput
