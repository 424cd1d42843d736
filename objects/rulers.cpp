/*
 * Turns a ruler unit and the page's resolution into a label step and tick pattern, switches the
 * rulers through the window's ruler size pair, and hands the painter the strips, origin and scale.
 * A size of 0 means hidden, and drawing then returns early. Label steps are in page units, 256 to
 * a dot of the page's resolution.
 */
#include "objects/rulers.h"

#include <cstddef>

#include "core/port_links.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "toolbox/drawing.h"
#include "toolbox/ports.h"

namespace {

// The eight widths add up to 18432, the inch's label step at resolution 72 (72 x 256).
constexpr RulerTick kInchTicks[] = {{1, 0, 2304}, {4, 0, 2304}, {3, 0, 2304}, {4, 0, 2304}, {2, 0, 2304},
                                    {4, 0, 2304}, {3, 0, 2304}, {4, 0, 2304}, {0, 0, 0}};
// Widths of 1451 and 1452 alternate so that five whole numbers reach exactly 7257, the centimetre
// step at resolution 72.
constexpr RulerTick kCentimetreTicks[] = {{1, 0, 1451}, {3, 0, 1452}, {3, 0, 1451},
                                          {3, 0, 1452}, {3, 0, 1451}, {0, 0, 0}};
constexpr RulerTick kPointTicks[] = {{1, 0, 3072}, {3, 0, 3072}, {3, 0, 3072}, {2, 0, 3072},
                                     {3, 0, 3072}, {3, 0, 3072}, {0, 0, 0}};
constexpr RulerTick kCiceroTicks[] = {{1, 0, 3273}, {3, 0, 3274}, {3, 0, 3273}, {2, 0, 3274},
                                      {3, 0, 3273}, {3, 0, 3274}, {0, 0, 0}};

// Down to a whole step, toward minus infinity.
int32_t FloorToStep(int32_t v, int32_t step) {
  if (step <= 0) return v;
  int32_t q = v / step;
  // Division truncates toward zero, so a negative value with a remainder goes one step further: -5
  // with step 4 gives -1, then -2, hence -8.
  if (v % step && v < 0) --q;
  return q * step;
}

}  // namespace

RulerUnit RulerUnitOf(uint8_t unit, int16_t resolution) {
  const double r = resolution == 0 ? 72.0 : double(resolution);
  RulerUnit u;
  switch (unit) {
    case 1:
      u.labelStep = int32_t(r * 100.791667);
      u.ticks = kCentimetreTicks;
      break;
    case 2:
      u.labelStep = int32_t(r / 72.0 * 256.0 * 72.0);
      u.labelFactor = 72;
      u.ticks = kPointTicks;
      break;
    case 3:
      u.labelStep = int32_t(r / 72.0 * 256.0 * 72.0 * 6.0);
      u.labelFactor = 6;
      u.ticks = kPointTicks;
      break;
    case 4:
      // Rounded before the multiplication, which keeps the step a multiple of 6: at resolution 72,
      // 3274 x 6 = 19644.
      u.labelStep = int32_t(r * 45.465278 + 0.5) * 6;
      u.labelFactor = 6;
      u.ticks = kCiceroTicks;
      break;
    default:
      u.labelStep = int32_t(r * 256.0);
      u.ticks = kInchTicks;
      break;
  }
  return u;
}

void ShowRulers(GrafPtr port, int16_t show, int16_t redraw) {
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w) return;
  const int16_t size = show ? kRulerSize : 0;
  w->subViewSize = Point{size, size};
  if (!redraw) return;
  pwml_MacSetPort(port);
  Rect r = reinterpret_cast<const CGrafPort*>(port)->portRect;
  r.top = int16_t(r.top + w->paletteSize.v);
  pwml_EraseRect(&r);
  pwml_InvalRect(&r);
  CallWindowProc(port, 14, nullptr);
}

void DrawRulers(GrafPtr port) {
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(w);
  const uint8_t unit = bytes[offsetof(WindowRecord, displayUnit)];
  const uint8_t settings = bytes[offsetof(WindowRecord, displayUnit) + 1];
  if (!(settings & 0x07) || w->subViewSize.v <= 0) return;
  BeginPortDrawing(port, 1);
  w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w) return;
  const RulerUnit u = RulerUnitOf(unit, w->resolution);
  LPoint origin{};
  PtToLPt(port, Point{w->contentRect.top, w->contentRect.left}, &origin);
  RulerPaint p;
  p.settings = settings;
  p.labelStep = u.labelStep;
  p.labelFactor = u.labelFactor;
  p.ticks = u.ticks;
  // Starting on the label at or before the visible edge keeps the division that the edge cuts
  // through.
  p.startH = FloorToStep(origin.h, u.labelStep);
  p.startV = FloorToStep(origin.v, u.labelStep);
  p.zoomedOut = w->zoomNumerator < w->zoomDenominator;
  p.resolution = w->resolution;
  // The page's origin and scale on the port, from two page points a step apart.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  LPtToPtF(port, LPoint{0, 0}, &x0, &y0, Point{0, 0});
  LPtToPtF(port, LPoint{u.labelStep, u.labelStep}, &x1, &y1, Point{0, 0});
  p.originX = x0;
  p.originY = y0;
  // Measured over a whole label step, so rounding in a single page unit does not distort the
  // scale.
  p.pixelsPerUnit = (x1 - x0) / double(u.labelStep);
  const Rect content = w->contentRect;
  const int16_t size = w->subViewSize.v;
  // The strips lie outside the content: a content top of 40 with size 17 puts the top ruler at 23
  // to 40. The corner where they would meet belongs to neither.
  p.top = Rect{int16_t(content.top - size), content.left, content.top, content.right};
  p.left = Rect{content.top, int16_t(content.left - size), content.bottom, content.left};
  gDrawingRulers = gRulerPortDrawing = 1;
  DrawRulers(p);
  gDrawingRulers = gRulerPortDrawing = 0;
  EndPortDrawing();
}

