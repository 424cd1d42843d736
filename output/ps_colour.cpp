#include "output/ps_colour.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/color_services.h"
#include "core/core_vars.h"
#include "draw/gdiplus_attributes.h"
#include "draw/offscreen.h"
#include "draw/patterns.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/dashed_outline.h"
#include "objects/object_attributes.h"
#include "objects/picto_fill.h"
#include "output/ps_driver.h"
#include "output/ps_operator.h"
#include "platform/bytes.h"

namespace pwoutput {

namespace {

constexpr uint16_t kSpotFlagWord = 0xF000;
constexpr int32_t kCyanOffset = 6;
constexpr int32_t kFlagOffset = 14;
constexpr uint8_t kNewKind = 0x80;
constexpr uint8_t kKindMask = 0x7F;
constexpr uint8_t kTiledBitmapKind = 0x87;
constexpr uint8_t kBlendOutput = 0x01;
constexpr const char* kSpotTemplate = "/tint exch def findcmykcustomcolor false setoverprint tint 1 exch sub setcustomcolor";
constexpr const char* kSpotOverprintTemplate =
    "/tint exch def findcmykcustomcolor true setoverprint tint 1 exch sub setcustomcolor";

// The words of a colour: C, M, Y, K in 1/10000.
struct Words {
  int32_t w[4] = {0, 0, 0, 10000};
  bool spotFlag = false;
};

ObjectAttributes AttributesOf(const PSElement* e) {
  ObjectAttributes a;
  std::memcpy(&a, e->attributes, sizeof a);
  return a;
}

Handle CurrentDoc() {
  if (GrafPtr port = GetCurrentCanvasPort())
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port)))
      if (Handle doc = pwbytes::FromSlot<char*>(w->docRecord); doc && *doc) return doc;
  return GetCurrentDocRecord();
}

// Any 8-bit index may arrive from an object; one past the table reads as black, never as a spot.
Words WordsOf(int16_t index) {
  Words out;
  const DocRecord* d = DocRecordOf(CurrentDoc());
  Handle table = d ? pwbytes::FromSlot<char*>(d->colorTable) : nullptr;
  if (!table || !*table || index < 0) return out;
  const Size size = pwml_GetHandleSize(table);
  if (size < 2) return out;
  const int32_t count = pwbytes::GetI16LE(*table);
  if (index >= count || size < 2 + (Size(index) + 1) * kDocColorEntrySize) return out;
  const char* entry = *table + 2 + int32_t(index) * kDocColorEntrySize;
  for (int i = 0; i < 4; ++i) out.w[i] = pwbytes::GetI16LE(entry + kCyanOffset + 2 * i);
  out.spotFlag = pwbytes::GetU16LE(entry + kFlagOffset) == kSpotFlagWord;
  return out;
}

bool GrayOutput() { return gPSContext && gPSContext->grayOutput; }

PSCMYK AnyInkIsBlack(const PSCMYK& c) {
  PSCMYK out;
  if (c.c[0] != 0 || c.c[1] != 0 || c.c[2] != 0 || c.c[3] != 0) out.c[3] = 1;
  return out;
}

bool PureBlack(const PSCMYK& c) { return c == PSCMYK{{0, 0, 0, 1}}; }

bool IsTint(int16_t pattern) { return GetPatternTintIndex(pattern) != 0; }

bool WindowHatches(int16_t pattern) { return pwdraw::GetHatchEntry(pattern - 4, nullptr, nullptr); }

int16_t Substituted(int16_t index) { return index == 1 && gPictoColorIndex >= 0 ? gPictoColorIndex : index; }

// The rule under which a spot colour is tried for a fill or stroke outside a blend.
bool SpotCandidate(int16_t pattern, int16_t fg, int16_t bg) {
  return pattern == 2 || pattern == 3 || !IsTint(pattern) || fg == 0 || bg == 0;
}

void Emit(const std::string& text) { PSEmit(text.c_str()); }

int16_t FillGray(PSElement* e) {
  const ObjectAttributes a = AttributesOf(e);
  if (a.fillFlags & kBlendOutput) {
    PSEmit("0 g\r");
    return 1;
  }
  if (a.fillPattern == 0 || a.fillPattern == 1) return a.fillMode;
  if (a.fillMode != 0) return a.fillMode;
  // A pattern the window paints without a hatch (64, or past the table) is solid in the fill colour.
  if (a.fillPattern == 2 || a.fillPattern == 3 || IsTint(a.fillPattern) || !WindowHatches(a.fillPattern)) {
    PSEmit("0 g\r");
    return 1;
  }
  e->attributes[offsetof(ObjectAttributes, fillMode)] = kTiledBitmapKind;
  return 1;
}

void BitmapStroke(int16_t pattern) {
  Pattern p;
  GetPatternByIndex(pattern, &p);
  int bits = 0;
  for (uint8_t b : p.pat) bits += std::popcount(unsigned(b));
  std::string text = FormatWithUSLocale("%.6f", 1.0 - bits / 64.0);
  char hex[24];
  std::snprintf(hex, sizeof hex, "%08" PRIX32 "%08" PRIX32, pwbytes::GetU32LE(p.pat), pwbytes::GetU32LE(p.pat + 4));
  Emit(text + " <" + hex + "> MG\r");
}

int16_t StrokeGray(PSElement* e) {
  const ObjectAttributes a = AttributesOf(e);
  if (a.linePattern == 0 || a.linePattern == 1) return 0;
  if (a.lineStyle != 0) {
    e->dashCopy = a.lineStyle;
    GetDashPattern(a.lineStyle, e->dash);
    return 1;
  }
  if (a.linePattern == 2 || a.linePattern == 3) {
    PSEmit("0 G\r");
    return 1;
  }
  if (const int16_t t = GetPatternTintIndex(a.linePattern)) {
    Emit(PSReal(1 - TintInk(t)) + "G\r");
    return 1;
  }
  BitmapStroke(a.linePattern);
  return 1;
}

int16_t FillColour(PSElement* e) {
  const ObjectAttributes a = AttributesOf(e);
  const int16_t pattern = a.fillPattern;
  const int16_t fg = Substituted(a.fillColor), bg = Substituted(a.fillBackColor);
  const bool blend = (a.fillFlags & kBlendOutput) && a.fillParam2 != 0;
  const PSCMYK colour = blend ? PSBlendColor(e) : GetTintCMYK(pattern, fg, bg);
  const bool black = PureBlack(colour);
  e->flags = int16_t(black ? e->flags | kPSFillBlack : e->flags & ~kPSFillBlack);
  std::string text = PSColourText(colour);
  bool spot = false;
  if (SpotCandidate(pattern, fg, bg)) {
    if (blend) {
      const int16_t step = a.fillParam3, steps = a.fillParam2;
      if (pattern == 2 || step == 1 || step == steps)
        spot = step == steps ? PSWriteSpotColor(bg, pattern, 0, black, &text, e, 1)
                             : PSWriteSpotColor(fg, pattern, 1, black, &text, e, 1);
    } else {
      spot = PSWriteSpotColor(fg != 0 ? fg : bg, pattern, fg != 0, black, &text, e, 1);
    }
  }
  if (spot) {
    e->flags |= kPSFillSpot;
  } else {
    Emit(text + "cmyk\r");
    e->flags &= ~kPSFillSpot;
  }
  return 1;
}

// Steps 1 to 5 of the stroke colour: the spot colour tried, written when asked.
bool StrokeSpot(PSElement* e, bool substituteBackground, bool write, std::string* text) {
  const ObjectAttributes a = AttributesOf(e);
  const int16_t pattern = a.linePattern;
  const int16_t fg = Substituted(a.lineColor);
  const int16_t bg = substituteBackground ? Substituted(a.lineBackColor) : int16_t(a.lineBackColor);
  const PSCMYK colour = GetColorCMYK(fg);
  const bool black = PureBlack(colour);
  e->flags = int16_t(black ? e->flags | kPSStrokeBlack : e->flags & ~kPSStrokeBlack);
  *text = PSColourText(colour);
  if (!SpotCandidate(pattern, fg, bg)) return false;
  return PSWriteSpotColor(fg != 0 ? fg : bg, pattern, fg != 0, black, text, e, write) != 0;
}

int16_t StrokeColour(PSElement* e) {
  std::string text;
  if (StrokeSpot(e, true, false, &text)) {
    e->flags |= kPSStrokeSpot;
  } else {
    Emit(text + "CMYK\r");
    e->flags &= ~kPSStrokeSpot;
  }
  return 1;
}

// Whole-number percentages of the centre's two 4-bit steps; 15 reads as 14, the far edge, as the
// screen's blends take it.
int32_t Percent(int step) { return std::min(step, 14) * 50 / 7; }

LRect ToPage(LRect r) {
  LPoint a{r.top, r.left}, b{r.bottom, r.right};
  PSLocalToPage(&a);
  PSLocalToPage(&b);
  return LRect{a.v, a.h, b.v, b.h};
}

int64_t Width(const LRect& r) { return int64_t(r.right) - r.left; }
int64_t Height(const LRect& r) { return int64_t(r.bottom) - r.top; }
int32_t Clamp(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// How far the window's elliptic and box gradients reach out of the bounds on each side, as a share
// of their size: an ellipse through the corners.
constexpr double kPathGrowth = 0.207107;

// One tile of a hatch fill on the page, the window's cell of 6 points, in 1/256 point.
constexpr int64_t kHatchTilePage = 6 * 256;

// The colour as cyan, magenta and yellow alone, each the share of light its RGB lacks, so that
// blending two such colours blends their RGB.
PSCMYK ProcessOnly(const PSCMYK& colour) {
  PSCMYK out;
  const double keep = 1 - colour.c[3];
  for (int i = 0; i < 3; ++i) out.c[i] = 1 - (1 - colour.c[i]) * keep;
  return out;
}

LRect Grown(const LRect& r, int64_t dv, int64_t dh) {
  return LRect{Clamp(r.top - dv), Clamp(r.left - dh), Clamp(r.bottom + dv), Clamp(r.right + dh)};
}

}  // namespace

PSCMYK GetColorCMYK(int16_t index) {
  const Words words = WordsOf(index);
  PSCMYK out;
  for (int i = 0; i < 4; ++i) out.c[i] = words.w[i] / 10000.0;
  return GrayOutput() ? AnyInkIsBlack(out) : out;
}

PSCMYK GetTintCMYK(int16_t pattern, int16_t fg, int16_t bg) {
  if (pattern == 2) return GetColorCMYK(bg);
  const int16_t t = GetPatternTintIndex(pattern);
  if (pattern == 3 || t == 0) return GetColorCMYK(fg);
  const double w = TintInk(t);
  const Words f = WordsOf(fg), b = WordsOf(bg);
  PSCMYK out;
  for (int i = 0; i < 4; ++i) out.c[i] = (w * f.w[i] + (1 - w) * b.w[i]) / 10000.0;
  return GrayOutput() ? AnyInkIsBlack(out) : out;
}

PSCMYK PSBlendColor(const PSElement* element) {
  const ObjectAttributes a = AttributesOf(element);
  const double x = a.fillParam3 == 1 || a.fillParam2 == 0 ? 0.0 : double(a.fillParam3) / a.fillParam2;
  const Words f = WordsOf(a.fillColor), b = WordsOf(a.fillBackColor);
  PSCMYK out;
  for (int i = 0; i < 4; ++i) out.c[i] = (f.w[i] + (b.w[i] - f.w[i]) * x) / 10000.0;
  return out;
}

PSCMYK GetGradientStepCMYK(int16_t from, int16_t to, int16_t steps, int16_t step) {
  const Words s = WordsOf(from), q = WordsOf(to);
  PSCMYK out;
  if (GrayOutput()) {
    for (int i = 0; i < 4; ++i)
      if (s.w[i] != 0) out.c[3] = 1;
    return out;
  }
  // No step count (0 or negative) divides as one step.
  const int32_t a = steps <= 1 ? 1 : steps - 1;
  const int32_t b = step <= 0 ? 0 : step - 1;
  for (int i = 0; i < 4; ++i) out.c[i] = int16_t(s.w[i] + b * ((q.w[i] - s.w[i]) / a)) / 10000.0;
  return out;
}

std::string PSColourText(const PSCMYK& colour) {
  std::string text;
  for (double v : colour.c) text += PSReal(v);
  return text;
}

int16_t PSColourOperator(int16_t code, PSElement* element) {
  if (!element) return 1;
  switch (code) {
    case kPSFillGray:
      return FillGray(element);
    case kPSPenPattern:
      return StrokeGray(element);
    case kPSFillColour:
      return FillColour(element);
    case kPSColour:
      return StrokeColour(element);
    default:
      return 1;
  }
}

int16_t PSWriteSpotColor(int16_t colour, int16_t pattern, int16_t foreground, int16_t overprint,
                         std::string* colourText, PSElement*, int16_t write) {
  if (colour < kFirstSpotColor || colour > kLastSpotColor || !WordsOf(colour).spotFlag) return 0;
  const int32_t n = colour - kFirstSpotColor;
  const DocRecord* d = DocRecordOf(CurrentDoc());
  Handle spots = d ? pwbytes::FromSlot<char*>(d->customNames) : nullptr;
  char name[260] = {};
  GetSpotColorName(spots, n, name);
  name[sizeof name - 1] = 0;
  if (!name[0] || !IsSpotColorUsable(spots, n)) return 0;
  if (!write) return 1;
  const std::string text = PSColourText(GetColorCMYK(colour));
  if (colourText) *colourText = text;
  Emit(text);
  const int16_t t = GetPatternTintIndex(pattern);
  std::string spot = std::string("(") + name + ") ";
  if (t != 0) {
    // The procedure sets one minus this as the ink.
    const double part = TintInk(t);
    spot += FormatWithUSLocale("%5.3f", foreground ? 1 - part : part);
  } else {
    spot += "0";
  }
  Emit(spot + "\r");
  PSEmit(overprint ? kSpotOverprintTemplate : kSpotTemplate);
  PSEmit("\r");
  return 1;
}

int16_t PSIsSpotTextColor(int16_t colour) { return PSWriteSpotColor(colour, 3, 1, 0, nullptr, nullptr, 0); }

int16_t PSStrokeSpotColor(PSElement* element) {
  if (!element) return 0;
  std::string text;
  return StrokeSpot(element, false, true, &text) ? 1 : 0;
}

int16_t PSWriteSpecialFill(PSElement* e) {
  if (!e) return 1;
  LRect bounds = e->bounds;
  if (bounds.top >= bounds.bottom || bounds.left >= bounds.right) return 1;
  const ObjectAttributes a = AttributesOf(e);
  uint8_t kind = a.fillMode, centre = a.fillParam1;
  int32_t steps = a.fillParam2;
  if (!(kind & kNewKind)) {
    if (kind == 1 || kind == 4) kind = 1, centre = 0x7E, steps = 64;
    else if (kind == 2 || kind == 5) kind = 1, centre = 0xE7, steps = 64;
    else if (kind == 3 || kind == 6) kind = 4, centre = 0x77, steps = 64;
  }
  const int k = kind & kKindMask;
  const int32_t cx = Percent(centre & 0x0F), cy = Percent(centre >> 4);
  if (e->useAltBounds) {
    e->bounds = e->altBounds;
    bounds = e->bounds;
  }
  LRect page = ToPage(bounds);
  const bool kept = k == 1 || k == 12 || (k >= 2 && k <= 7);
  // The centre of the shaped kinds comes from the bounds before their conversion.
  LPoint centrePoint{Clamp(bounds.top + Height(bounds) * cy / 100), Clamp(bounds.left + Width(bounds) * cx / 100)};
  if (kept) e->bounds = page;
  bool exchange = false;
  int type = 0;
  switch (k) {
    case 1:
    case 12:
      if (cy == 50) type = 2, exchange = cx == 0;
      else if (cx == 50) type = 1, exchange = cy == 0;
      else if (cx == cy) type = 3, exchange = cx == 0;
      else type = 4, exchange = k == 1 ? cy != 100 : cy == 100;
      break;
    // The shaped kinds are the window's path gradients: the fill colour on an outline around the
    // bounds, the back colour at the centre, the outline shrunk toward the centre step by step.
    case 2:
    case 3:
    case 4:
      page = Grown(page, int64_t(kPathGrowth * double(Height(page))), int64_t(kPathGrowth * double(Width(page))));
      break;
    case 5:
      page = Grown(page, Height(page) / 2, Width(page) / 2);
      break;
    case 6:
      page = Grown(page, int64_t(1.5 * double(Height(page))), int64_t(1.5 * double(Width(page))));
      break;
    case 7: {
      // The window lays its hatch in 8-pixel cells from the page's corner, at 96 pixels to the
      // inch: a cell of 6 points is one tile of 16 bits, 192 bits to the inch; the tiles start on
      // that grid so that they fall where the window's do.
      const auto onGrid = [](int32_t v) { return int32_t(v - ((int64_t(v) % kHatchTilePage + kHatchTilePage) % kHatchTilePage)); };
      LPoint corner{onGrid(bounds.top), onGrid(bounds.left)};
      PSLocalToPage(&corner);
      page.top = corner.v, page.left = corner.h;
      PSEmit("192 16 16 ");
      break;
    }
    default:
      PSEmit("N\r");
      return 1;
  }
  PSCMYK A = GetColorCMYK(a.fillColor), B = GetColorCMYK(a.fillBackColor);
  // The window blends the two colours' RGB: a blend of their inks strays from it (magenta into
  // black passes a grey purple), a blend of cyan, magenta and yellow alone does not.
  // Gray output keeps its black and white as they are.
  if (k != 7 && !GrayOutput()) A = ProcessOnly(A), B = ProcessOnly(B);
  if (exchange) std::swap(A, B);
  std::string text;
  if (k != 7)
    for (int i = 0; i < 4; ++i) text += PSReal(B.c[i]) + PSReal(A.c[i]);
  if (k == 1 || k == 12) text += PSReal(k == 12 ? 1 : 0) + PSReal(type);
  text += PSLValue(page.top) + PSLValue(page.left) + PSLValue(page.bottom) + PSLValue(page.right);
  if (k >= 2 && k <= 6) {
    PSLocalToPage(&centrePoint);
    text += PSLValue(centrePoint.h) + PSLValue(centrePoint.v);
  }
  if (k != 7) text += PSReal(steps);
  Emit(text);
  if (k == 7) {
    // The window's hatch, not the pattern's bitmap: the two differ in shape and, for the hatches
    // whose colours the window swaps, in which bits take the fill colour.
    char tile[kIconPatternHexChars + 1];
    if (!pwdraw::GetFillHatchTileHex(a.fillPattern, tile)) GetIconPatternHex(kIconPatternKind, a.fillPattern, tile);
    Emit(std::string("\r<") + tile + ">\r");
    Emit(PSColourText(B));
  }
  PSEmit(" false setoverprint ");
  switch (k) {
    case 1:
    case 12:
      PSEmit("dolfill\r");
      break;
    case 2:
    case 3:
      PSEmit("{drawcircle} dofill\r");
      break;
    case 4:
      PSEmit("{drawrect} dofill\r");
      break;
    case 5:
      PSEmit("{drawdiamond} dofill\r");
      break;
    case 6:
      PSEmit("{drawstar} dofill\r");
      break;
    case 7:
      PSEmit("xpat\r");
      break;
  }
  return 1;
}

}  // namespace pwoutput
