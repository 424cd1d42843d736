/*
 * Paints the two rulers of a window by walking a repeating tick table from a labelled start
 * position to the strip's far end. DrawRulers clears the corner, selects the label font and runs
 * PaintRuler once per strip; PaintRuler draws lines through the current port and sends its numbers
 * to that port's device context. Without a device context the ticks still appear, but no labels.
 */
#include "core/ruler_painter.h"

#include <cmath>
#include <cstdio>

#include <QString>

#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "toolbox/drawing.h"
#include "toolbox/ports.h"

int16_t gDrawingRulers = 0;
int16_t gRulerPortDrawing = 0;

namespace {

constexpr int kMostTicks = 4096;  // per ruler: a damaged table or zoom cannot spin

// Length of one pass through the table, in units at 72 dots per inch; a null or empty table gives
// 0.
int32_t TableSpan(const RulerTick* t) {
  int32_t sum = 0;
  for (int i = 0; t && t[i].kind && i < 64; ++i) sum += t[i].spacing;
  return sum;
}

// Labels go through the port's device context: the pen draws no characters on the screen.
void DrawNumber(HDC dc, int16_t x, int16_t y, int32_t n) {
  if (!dc) return;
  char text[16];
  const int len = std::snprintf(text, sizeof text, "%d", int(n));
  if (len > 0) TextOutA(dc, x, y, text, len);
}

void PaintRuler(HDC dc, const RulerPaint& p, bool horizontal, const Rect& strip) {
  pwml_EraseRect(&strip);
  const int32_t span = TableSpan(p.ticks);
  // A zero span would never advance the position and would divide by zero in the labels, so the
  // strip is left erased.
  if (span <= 0 || p.pixelsPerUnit <= 0) return;
  // The table is laid out at 72 dots per inch.
  const double tickScale = (p.resolution == 0 ? 72.0 : double(p.resolution)) / 72.0;
  const double division = double(span) * tickScale;
  const int16_t edge = int16_t((horizontal ? strip.bottom : strip.right) - 1);
  if (horizontal) {
    pwml_MoveTo(strip.left, edge);
    pwml_MacLineTo(strip.right, edge);
  } else {
    pwml_MoveTo(edge, strip.top);
    pwml_MacLineTo(edge, strip.bottom);
  }
  const double origin = horizontal ? p.originX : p.originY;
  const int16_t first = horizontal ? strip.left : strip.top;
  const int16_t last = horizontal ? strip.right : strip.bottom;
  double pos = horizontal ? p.startH : p.startV;
  for (int n = 0, i = 0; n < kMostTicks; ++n, ++i) {
    // The zero entry ends a pass and the table starts over; the positive span proves that entry 0
    // is a real tick.
    if (!p.ticks[i].kind) i = 0;
    const RulerTick& t = p.ticks[i];
    const double at = origin + pos * p.pixelsPerUnit;
    if (at > last) break;
    const auto c = int16_t(std::lround(at));
    // Ticks before the strip are not drawn but still advance the position, since the start may lie
    // before the visible edge.
    if (c >= first && !(p.zoomedOut && t.kind == 4)) {
      const int16_t len = RulerTickLength(t.kind);
      if (horizontal) {
        pwml_MoveTo(c, edge);
        pwml_MacLineTo(c, int16_t(edge - len));
      } else {
        pwml_MoveTo(edge, c);
        pwml_MacLineTo(int16_t(edge - len), c);
      }
      if (t.kind == 1) {
        // Counts whole spans from the page's origin: with a span of 72 at resolution 144, division
        // is 144, so position 288 gives 2, times the factor.
        const int32_t label = int32_t(std::lround(pos / division)) * p.labelFactor;
        if (horizontal) DrawNumber(dc, int16_t(c + 2), strip.top, label);
        else DrawNumber(dc, int16_t(strip.left + 1), int16_t(c + 1), label);
      }
    }
    pos += double(t.spacing) * tickScale;
  }
}

}  // namespace

int16_t RulerTickLength(uint8_t kind) {
  switch (kind) {
    case 1: return 16;
    case 2: return 8;
    case 3: return 5;
    case 4: return 3;
    default: return 0;
  }
}

void DrawRulers(const RulerPaint& paint) {
  if (!paint.ticks || paint.labelStep <= 0) return;
  // The corner takes its rows from the top strip and its columns from the left one.
  const Rect corner{paint.top.top, paint.left.left, paint.top.bottom, paint.left.right};
  pwml_EraseRect(&corner);
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  const HDC dc = current ? HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(current))) : HDC(0);
  LOGFONTW lf{};
  lf.lfHeight = -9;
  pwfonts::SetFaceName(lf, QStringLiteral("Arial"));
  const HFONT font = dc ? pwfonts::CreateFontIndirectW(&lf) : HFONT(0);
  const HGDIOBJ before = font ? SelectObject(dc, font) : HGDIOBJ(0);
  if (dc) SetBkMode(dc, TRANSPARENT);
  PaintRuler(dc, paint, true, paint.top);
  PaintRuler(dc, paint, false, paint.left);
  if (font) {
    // The old font goes back first, because a font still selected into a device context must not
    // be deleted.
    SelectObject(dc, before);
    DeleteObject(font);
  }
}
