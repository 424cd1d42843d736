#include "ui/dialogs/chart_attr_request.h"

#include <cstring>

#include "model/canvas.h"

namespace {

using chartreq::Mask;

// The place of group n of a set in the canvas's table: what the dialogs' names must agree with.
constexpr int32_t CanvasPlace(bool second, int n) {
  const Mask m = second ? Mask::k2Low : n < 32 ? Mask::k1Low : Mask::k1High;
  const uint32_t bit = uint32_t(1) << (second ? n : n % 32);
  for (const chartreq::Group& g : chartreq::kGroups)
    if (g.mask == m && g.bit == bit) return g.offset;
  return -1;
}

#define PLACE(set2, n, field) static_assert(CanvasPlace(set2, n) == int32_t(offsetof(ChartAttrRequest, field)))
PLACE(false, 0, axisRec);
PLACE(false, 1, recM318);
PLACE(false, 2, rec108);
PLACE(false, 3, recM62Head);
PLACE(false, 4, recM3);
PLACE(false, 5, recM4);
PLACE(false, 6, recM5);
PLACE(false, 7, recM6);
PLACE(false, 9, recM62);
PLACE(false, 10, recM42);
PLACE(false, 11, axisDocBlock);
PLACE(false, 12, recM98);
PLACE(false, 13, frame);
PLACE(false, 14, chartRec);
PLACE(false, 15, rec74);
PLACE(false, 16, rec150);
PLACE(false, 17, rec132);
PLACE(false, 18, rec309);
PLACE(false, 19, rec232);
PLACE(false, 20, rec72);
PLACE(false, 21, rec297);
PLACE(false, 22, rec95);
PLACE(false, 23, rec187);
PLACE(false, 24, rec282);
PLACE(false, 25, rec310);
PLACE(false, 26, rec316);
PLACE(false, 27, rec311);
PLACE(false, 28, rec280);
PLACE(false, 29, rec149);
PLACE(false, 30, rec172);
PLACE(false, 31, rec138);
PLACE(false, 32, curveInfo);
PLACE(false, 33, equationText);
PLACE(false, 34, recM205);
PLACE(false, 35, errorBarChartRec);
PLACE(false, 36, chartRec);
PLACE(false, 37, rec297);
PLACE(false, 38, rec187);
PLACE(false, 40, recM216);
PLACE(false, 41, recM217);
PLACE(false, 42, recM221);
PLACE(true, 0, rec55);
PLACE(true, 1, recM254);
PLACE(true, 2, recM181);
PLACE(true, 3, recM255);
PLACE(true, 4, recM182);
PLACE(true, 5, quadA);
PLACE(true, 6, quadA);
PLACE(true, 7, quadA);
PLACE(true, 8, quadB);
PLACE(true, 9, quadB);
PLACE(true, 10, quadB);
PLACE(true, 11, rec313);
PLACE(true, 12, quadC);
PLACE(true, 13, quadC);
PLACE(true, 14, quadC);
PLACE(true, 15, quadD);
PLACE(true, 16, quadD);
PLACE(true, 17, quadD);
PLACE(true, 18, rec89);
PLACE(true, 19, rec91);
PLACE(true, 20, recM21);
PLACE(true, 21, rec90);
PLACE(true, 22, rec92);
PLACE(true, 23, rec127);
#undef PLACE

}  // namespace

ChartAttrRequest::ChartAttrRequest() {
  // Every owner names its chart (and axis, sub-ids) before the first read. The groups not read
  // hold nothing rather than what the stack held, so that no leftover reaches a chart or a
  // comparison of two readings.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  mask = 0;
  mask2 = 0;
  series = -1;
  errorBarAxis = -1;
  std::memset(equationText, 0, sizeof equationText);
}

int16_t ApplyChartAttributes(CPWCanvas* canvas, ChartAttrRequest& request, ChartAttrGroups edited,
                             const std::function<void(ChartAttrRequest&)>& change, ChartAttrGroups load) {
  if (!canvas) return 0;
  request.mask = edited.mask;
  request.mask2 = edited.mask2;
  // The blocks' unedited fields must hold what is stored, not what the dialog loaded long ago.
  canvas->GetChartAttributes(request.data());
  if (change) change(request);
  const int16_t stored = canvas->SetChartAttributes(request.data(), true);
  request.mask = load.mask;
  request.mask2 = load.mask2;
  return stored;
}
