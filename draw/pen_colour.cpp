/*
 * Sets up the current port's pen from document colour indices, line attributes and fill specs, and
 * matches palettes to the screen depth. Indices are looked up in the table CurrentDocColorTable
 * returns, and shades come from the pattern table. Lines and plain fills meet in
 * SetPenFromIndices, while gradient fills work out one blend step in PenFromGradientSpec. What
 * these calls set stays on the port until PenNormalAndColors. A separate group of helpers shifts
 * or grows shapes by the pen's pixel width after the window's mapping.
 */
#include "draw/pen_colour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/bridges.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "draw/doc_color_table.h"
#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "draw/patterns.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "toolbox/palettes.h"

// The depth seen by the last SyncPaletteToScreenDepth call; a palette is rebuilt only when it
// changes.
int16_t gScreenDepthCache = 1;
// The same handle as the document's paletteTable once InstallPalette8 has run, so it must not be
// disposed through this name.
CTabHandle gCurrentColorTable = nullptr;
int16_t gSuppressPaletteActivation = 0;

namespace {

constexpr int16_t kPaletteUsageTolerant = 2, kPaletteTolerance = 500;
// 8 + 16 * 8 bytes.
constexpr int32_t kPalette16Size = 136;  // header and 16 colour specs
// The document colours a 16-colour screen shows: the first sixteen of its table.
constexpr uint8_t kPalette16Indices[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// The document record a port draws for: its window's, else the current one.
Handle DocOfPort(GrafPtr port) {
  Handle w = port ? GetPortWindowRecord(port) : nullptr;
  // A handle smaller than a WindowRecord is not read as one.
  if (w && *w && pwml_GetHandleSize(w) >= Size(sizeof(WindowRecord)))
    if (Handle doc = pwbytes::FromSlot<char*>(WindowRecordOf(w)->docRecord)) return doc;
  return GetCurrentDocRecord();
}

// Null means the document's own table is used.
DocColorTableProvider gColorTableProvider = nullptr;

constexpr Pattern kBlackPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr uint32_t kPrefsSmoothGradients = 0x80;

// Entry index of a table, or nil when the index is not in it.
const RGBColor* EntryOf(CTabHandle table, int32_t index) {
  if (!table || !*table) return nullptr;
  const ColorTable* ct = *table;
  // ctSize is the last index, not the count, so an index equal to it is still an entry.
  if (index < 0 || index > ct->ctSize) return nullptr;
  return &ct->ctTable[index].rgb;
}

// The line width in port pixels after the window's mapping, as the rectangle helpers use it.
int32_t PenPixels(GrafPtr port, int32_t width, int16_t wide) {
  // A wide line counts two points (512 units) more, added before mapping and zoom so that it
  // scales along.
  if (wide) width += 512;
  width = ScaleWidthForMapping(port, width);
  return std::max(LToPix(port, width), 1);
}

}  // namespace

// Hands back the previous provider so that the caller can reinstall it afterwards.
DocColorTableProvider SetDocColorTableProvider(DocColorTableProvider provider) {
  DocColorTableProvider old = gColorTableProvider;
  gColorTableProvider = provider;
  return old;
}

// The document's own table unless a caller installed another source.
CTabHandle CurrentDocColorTable() {
  const GrafPtr port = GetCurrentCanvasPort();
  return gColorTableProvider ? gColorTableProvider(port) : pwdraw::GetDocColorTableForPort(port);
}

int16_t GetScreenDepth() { return int16_t(GetDeviceCaps(pwgdi::ScreenDC(), BITSPIXEL)); }

void ForeColorFromIndex(int16_t index) {
  // Only index 1 is overridden, and a negative override means none.
  if (index == 1 && gColorIndexOverride >= 0) index = gColorIndexOverride;
  if (const RGBColor* c = EntryOf(CurrentDocColorTable(), index)) {
    // Copied first, because the entry lies inside a handle's block that a Toolbox call may move.
    // An index outside the table leaves the colour as it was.
    const RGBColor copy = *c;
    pwml_RGBForeColor(&copy);
  }
}

void BackColorFromIndex(int16_t index) {
  if (const RGBColor* c = EntryOf(CurrentDocColorTable(), index)) {
    const RGBColor copy = *c;
    pwml_RGBBackColor(&copy);
  }
}

int16_t ResetForeBackColors() {
  const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  pwml_RGBForeColor(&black);
  pwml_RGBBackColor(&white);
  return 0;
}

// PenNormal resets size, mode and pattern but not the colours, hence the second call.
void PenNormalAndColors() {
  pwml_PenNormal();
  ResetForeBackColors();
}

// Black and white have patterns of their own; other colours go by weighted brightness to 33
// through 64. A middle grey of 32768 gives 33 + int(15.99) = 48. The divisor is a little under
// 65535, but truncation toward zero still keeps near-white at 33.
int16_t PatternIndexForColor(const RGBColor* c) {
  if (c->red == 0 && c->green == 0 && c->blue == 0) return 3;
  if (c->red == 0xFFFF && c->green == 0xFFFF && c->blue == 0xFFFF) return 2;
  const double l = 0.30 * c->red + 0.59 * c->green + 0.11 * c->blue;
  return int16_t(33 + int32_t(32 * (1 - l / 65500)));
}

// Set mask bits take the pattern of a, clear ones that of b: a mask byte of 0xF0 joins the high
// half of a to the low half of b.
void BlendPenPattern(const RGBColor* a, const RGBColor* b, const Pattern* mask) {
  Pattern pa{}, pb{}, result{};
  GetPatternByIndex(PatternIndexForColor(a), &pa);
  GetPatternByIndex(PatternIndexForColor(b), &pb);
  for (int i = 0; i < 8; ++i)
    result.pat[i] = uint8_t((pa.pat[i] & mask->pat[i]) | (pb.pat[i] & ~mask->pat[i]));
  pwml_PenPat(&result);
}

int16_t SetPenFromIndices(int16_t pattern, int16_t foreground, int16_t background) {
  // A negative pattern number means solid.
  if (pattern & 0x8000) pattern = 3;
  // Pattern 1 means nothing to draw: 0 tells the caller so, and the pen is left alone.
  if (pattern == 1) return 0;
  ForeColorFromIndex(foreground);
  BackColorFromIndex(background);
  SetPenPatternByIndex(std::max<int16_t>(pattern, 1));
  // Comes last because it replaces the colours and pattern just set. gGradientFillSpec must carry
  // the gradient flag or kind 1; any other spec would lead PenFromFillSpec back here while the
  // override stands.
  if (gColorIndexOverride == kGradientOverride) PenFromFillSpec(&gGradientFillSpec);
  return 1;
}

int16_t PenSizeFromLineWidth(GrafPtr port, const LineAttributes* line, int16_t highlight) {
  int32_t w = line->lineWidth;
  int32_t px;
  if (port) {
    const WindowRecord* rec = WindowRecordOf(GetPortWindowRecord(port));
    if (rec && rec->mapRectsOn) w = ScaleWidthForMapping(port, w);
    px = LToPix(port, w);
  } else {
    px = w >> 8;
  }
  // A line with any width shows at least one pixel at small zooms; a width of 0 keeps a pen of 0.
  if (w > 0 && px <= 0) px = 1;
  pwml_PenSize(int16_t(px), int16_t(px));
  // Replaces the size just set: a highlight is two pixels thicker than its line.
  if (highlight) pwml_PenSize(int16_t(px + 2), int16_t(px + 2));
  return highlight;
}

int16_t PenFromLineAttrs(const LineAttributes* line, int16_t highlight) {
  if (highlight) {
    // A highlight ignores the line's own pattern and colours.
    SetPatOrPen();
    return 1;
  }
  // An absent line is passed as pattern 1, so the result is 0 and no pen is set.
  return SetPenFromIndices(line->linePresent ? line->pattern : 1, line->foreground,
                           line->background);
}

// The patOr mode stays on the port until the next PenNormal.
void SetPatOrPen() {
  pwml_PenMode(patOr);
  pwml_PenPat(&kBlackPattern);
  ResetForeBackColors();
}

// For an outline: 1 when kind is 1 and the low seven bits of patternIndex are 0, else 2. For a
// fill, kind 1 gives 1 and other kinds give 4 for index 0 and 8 for 1 to 49; from 50 up, 0x10 is
// added to 1 or 4, giving 17 or 20.
int16_t GetFillDrawKind(const FillSpec* spec, int16_t outline) {
  const int16_t g = spec->patternIndex & 0x7F;
  if (outline) {
    if (spec->kind != 1) return 2;
    return g ? 2 : 1;
  }
  const int16_t b = spec->kind == 1 ? 1 : 4;
  if (g == 0) return b;
  if (g >= 50) return int16_t(b | 0x10);
  return b == 1 ? b : 8;
}

int16_t PenFromFillSpec(const FillSpec* spec) {
  // Tested before the gradient flag, so kind 1 draws nothing even with the flag set.
  if (spec->kind == 1) return 0;
  if (spec->flags & 1) {
    PenFromGradientSpec(spec);
    return 1;
  }
  // For a plain fill, kind serves as the pattern number.
  return SetPenFromIndices(spec->kind, spec->foreground, spec->background);
}

void PenFromGradientSpec(const FillSpec* spec) {
  CTabHandle table = CurrentDocColorTable();
  const RGBColor* start = EntryOf(table, spec->foreground);
  const RGBColor* end = EntryOf(table, spec->background);
  // A colour outside the table leaves the pen as it was.
  if (!start || !end) return;
  const RGBColor s = *start, e = *end;
  BlendContext blend{};
  // Between n steps lie n - 1 intervals: five steps from 0 to 65535 rise by 65535 / 4 = 16383. The
  // lower limit of 1 keeps a single step from dividing by zero.
  const int32_t steps = std::max(int32_t(spec->stepCount) - 1, 1);
  const uint16_t sc[3] = {s.red, s.green, s.blue}, ec[3] = {e.red, e.green, e.blue};
  // Signed: a falling component must step down, not wrap around.
  for (int i = 0; i < 3; ++i) {
    blend.start[i] = sc[i];
    blend.increment[i] = (int32_t(ec[i]) - int32_t(sc[i])) / steps;
  }
  blend.stepCount = int16_t(std::max<int32_t>(spec->stepCount, 1));
  // spec->step counts from 1 and the blend from 0; a step of 0 is taken as the first.
  const int16_t current = int16_t(spec->step ? spec->step - 1 : 0);
  RGBColor fore{}, back{};
  int16_t pattern;
  // Without smooth gradients, or on a shallow screen, the step is a pattern mixing the end colour
  // over the start colour. Otherwise it is a solid pen in a colour of its own.
  if (!(GetPrefsWord(1) & kPrefsSmoothGradients) || GetScreenDepth() < 5) {
    pattern = SetBlendStepPattern(&blend, current);
    fore = e;
    back = s;
  } else {
    GetBlendStepColor(&blend, &fore, current);
    back = fore;
    pattern = 3;
  }
  pwml_RGBForeColor(&fore);
  pwml_RGBBackColor(&back);
  SetPenPatternByIndex(pattern);
}

void OutsetRectForPen(GrafPtr port, Rect* rect, int32_t width, int16_t wide) {
  // A metafile recording keeps the geometry without pen adjustment, here and in the two helpers
  // below.
  if (gRecordingMetafile) return;
  const int32_t px = PenPixels(port, width, wide);
  // The odd pixel goes right and down: a 5-pixel pen adds 2 at left and top, 3 at right and
  // bottom.
  const int32_t half = px / 2, rest = half + (px & 1);
  // PenPixels gives at least 1, so this is the one-pixel pen, which needs room only at right and
  // bottom.
  if (half == 0) {
    rect->right = int16_t(rect->right + 1);
    rect->bottom = int16_t(rect->bottom + 1);
  } else {
    rect->right = int16_t(rect->right + rest);
    rect->bottom = int16_t(rect->bottom + rest);
    rect->left = int16_t(rect->left - half);
    rect->top = int16_t(rect->top - half);
  }
}

// Shifts the whole rectangle up and left and keeps its size: 2 pixels for a 5-pixel pen, none for
// a 1-pixel pen.
void OffsetRectByHalfPen(GrafPtr port, Rect* rect, int32_t width, int16_t wide) {
  if (gRecordingMetafile) return;
  const int32_t px = PenPixels(port, width, wide);
  const int16_t c = int16_t(px > 0 ? px / 2 : 0);
  rect->top = int16_t(rect->top - c);
  rect->left = int16_t(rect->left - c);
  rect->bottom = int16_t(rect->bottom - c);
  rect->right = int16_t(rect->right - c);
}

// Uses the same shift as OffsetRectByHalfPen, so points and rectangles of one width stay aligned.
void OffsetPtByHalfPen(GrafPtr port, Point* pt, int32_t width, int16_t wide) {
  if (gRecordingMetafile) return;
  const int32_t px = PenPixels(port, width, wide);
  const int16_t c = int16_t(px > 0 ? px / 2 : 0);
  pt->v = int16_t(pt->v - c);
  pt->h = int16_t(pt->h - c);
}

int32_t ScaleWidthForMapping(GrafPtr port, int32_t width) {
  const WindowRecord* rec = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  if (!rec) return width;
  const LRect& d = rec->mapDisplayRect;
  const LRect& p = rec->mapPageRect;
  const int32_t dw = d.right - d.left, dh = d.bottom - d.top;
  const int32_t pw = p.right - p.left, ph = p.bottom - p.top;
  // A zero page span would divide by zero: such a mapping leaves the width alone too.
  if (dw == 0 || dh == 0 || pw == 0 || ph == 0) return width;
  // The axis that shrinks more decides: a width of 512 on a 1000 by 1000 page shown at 500 wide
  // and 250 high becomes min(256, 128) = 128.
  return std::min(width * dw / pw, width * dh / ph);
}

// Returns 0 for an exact match, 1 for a nearest one and 206 for unusable input, when the index
// reads 0. Distance is the sum of the three component differences, at most 196605.
int16_t FindNearestColor(const ColorSpec* entries, int16_t count, const RGBColor* color,
                         int16_t* outIndex) {
  if (outIndex) *outIndex = 0;
  if (!entries || !color || count <= 0) return 206;
  auto sum = [&](int i) {
    const RGBColor& c = entries[i].rgb;
    return std::abs(int32_t(c.red) - color->red) + std::abs(int32_t(c.green) - color->green) +
           std::abs(int32_t(c.blue) - color->blue);
  };
  int32_t best = sum(0);
  int16_t index = 0;
  for (int16_t i = 1; i < count && best != 0; ++i) {
    const int32_t e = sum(i);
    // Strictly less, so the earliest of equally near entries wins.
    if (e < best) best = e, index = i;
  }
  if (outIndex) *outIndex = index;
  return best > 0;
}

int16_t FindDocColorIndex(GrafPtr port, const RGBColor* color) {
  const GrafPtr target = port ? port : GetCurrentCanvasPort();
  CTabHandle table;
  if (gColorTableProvider) {
    table = gColorTableProvider(target);
  } else {
    // A document is required only when no provider is installed.
    if (!DocOfPort(target)) return 0;
    table = pwdraw::GetDocColorTableForPort(target);
  }
  if (!table || !*table) return 1;
  int16_t index = 0;
  // ctSize + 1 turns the last index into a count.
  FindNearestColor((*table)->ctTable, int16_t((*table)->ctSize + 1), color, &index);
  return index;
}

void DrawSelectionHandle(GrafPtr port, Point pt, int16_t kind) {
  const OutputFlags& output = GetOutputFlags();
  // Handles belong to the screen and must not reach paper or an exported file.
  if (output.printing || output.exporting) return;
  const WindowRecord* rec = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  if (!rec || !rec->currentDC) return;
  const HDC dc = HDC(rec->currentDC);
  int left = pt.h - 3, top = pt.v - 3, right = pt.h + 3, bottom = pt.v + 3;
  int grow = 0;
  switch (kind) {
    case 1:
    case 2:
    case 3:
      break;
    case 7:
      grow = 2;
      break;
    case 8:
      grow = 1;
      break;
    default:
      return;
  }
  // The box spans 6 pixels for kinds 1 to 3, 10 for kind 7 and 8 for kind 8.
  left -= grow, top -= grow, right += grow, bottom += grow;
  // With a black pen and brush this mode inverts the pixels, so drawing the same handle again
  // removes it.
  const int oldRop = SetROP2(dc, R2_NOTXORPEN);
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HGDIOBJ oldBrush = SelectObject(dc, brush);
  if (kind == 3)
    Ellipse(dc, left, top, right, bottom);
  else
    Rectangle(dc, left, top, right, bottom);
  SetROP2(dc, oldRop);
  // The old objects go back in before the deletes, since GDI does not delete a pen or brush still
  // selected into a DC.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void SyncPaletteToScreenDepth(GrafPtr port) {
  if (!GetPWVars()) {
    // Forgets the depth, so the next call on an indexed screen builds its palette anew.
    gScreenDepthCache = 1;
    return;
  }
  const int16_t d = GetScreenDepth();
  // Depths 4 and 8 are the indexed screens; deeper ones need no palette.
  if (pwml_GetMainDevice()) {
    if (d == 4 && d != gScreenDepthCache) MakePalette16(port, nullptr);
    if (d == 8 && d != gScreenDepthCache) InstallPalette8(port);
  }
  gScreenDepthCache = d;
}

void InstallPalette8(GrafPtr port) {
  PaletteHandle palette = pwml_GetPalette(port);
  if (!palette) return;
  Handle doc = DocOfPort(port);
  if (!doc || !*doc || pwml_GetHandleSize(doc) < kDocRecordHeaderSize) return;
  Handle fresh = GetDocColorTable(pwbytes::FromSlot<char*>(DocRecordOf(doc)->colorTable));
  if (!fresh) return;
  pwml_CTab2Palette(reinterpret_cast<CTabHandle>(fresh), palette, kPaletteUsageTolerant,
                    kPaletteTolerance);
  Handle old = pwbytes::FromSlot<char*>(DocRecordOf(doc)->paletteTable);
  // The old table is freed only if it is a different handle; otherwise the one about to be stored
  // would be gone. From here on the document record holds the new one.
  if (old && old != fresh) pwml_DisposeHandle(old);
  DocRecordOf(doc)->paletteTable = pwbytes::ToSlot(fresh);
  gCurrentColorTable = reinterpret_cast<CTabHandle>(fresh);
}

// With out, the caller gets the table and must dispose it, and no palette is touched. Without out,
// the colours go into the port's palette and the table is freed here.
void MakePalette16(GrafPtr port, CTabHandle* out) {
  if (out) *out = nullptr;
  Handle h = pwml_NewHandleClear(kPalette16Size);
  if (!h) return;
  ColorTable* ct = reinterpret_cast<ColorTable*>(*h);
  ct->ctSeed = pwml_GetCTSeed();
  ct->ctSize = 15;
  CTabHandle source = CurrentDocColorTable();
  for (int16_t i = 0; i < 16; ++i) {
    ct->ctTable[i].value = i;
    // An index the source lacks stays black, as the block was allocated cleared.
    if (const RGBColor* c = EntryOf(source, kPalette16Indices[i])) ct->ctTable[i].rgb = *c;
  }
  CTabHandle table = reinterpret_cast<CTabHandle>(h);
  if (out) {
    *out = table;
    return;
  }
  if (PaletteHandle palette = pwml_GetPalette(port)) {
    pwml_CTab2Palette(table, palette, kPaletteUsageTolerant, kPaletteTolerance);
    // Callers set gSuppressPaletteActivation to have the palette filled but not yet activated.
    if (!gSuppressPaletteActivation) pwml_ActivatePalette(port);
  }
  pwml_DisposeHandle(h);
}

// Expects components from 0 to 1 and gives all results in that range; any output pointer may be
// null.
void RGBToHSL(double r, double g, double b, double* hue, double* saturation, double* lightness) {
  double h = 0, s = 0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  const double l = (max + min) / 2;
  const auto done = [&] {
    if (hue) *hue = h;
    if (saturation) *saturation = s;
    if (lightness) *lightness = l;
  };
  // Black has no saturation or hue, and greys leave just below; both report 0 and avoid dividing
  // by zero.
  if (l <= 0) return done();
  const double d = max - min;
  if (d <= 0) return done();
  s = l <= 0.5 ? d / (max + min) : d / (2 - max - min);
  const double rc = (max - r) / d, gc = (max - g) / d, bc = (max - b) / d;
  // Hue counts sixths of the circle from the largest component: green gives 2/6 and blue 4/6. Pure
  // red gives 5 + 1 = 6, so its hue is 1, not 0.
  if (r == max) h = g == min ? 5 + bc : 1 - gc;
  else if (g == max) h = b == min ? 1 + rc : 3 - bc;
  else h = r == min ? 3 + gc : 5 - rc;
  h /= 6;
  done();
}
