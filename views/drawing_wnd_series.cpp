// The drawing window's answers about the series of its current chart and its unit of length,
// which the chart dialogs show.
#include "chart/series_names.h"
#include "model/dirty_units.h"
#include "model/canvas.h"
#include "views/drawing_wnd.h"

namespace {

// The shortest buffer GetSeriesName accepts, in char16_t units, not bytes; with a shorter one it
// answers 0 and writes nothing.
constexpr int32_t kNameBufferLength = 256;
constexpr int16_t kTypeWithoutSeriesNames = 37;

}  // namespace

int32_t CDrawingWnd::GetSeriesCount() {
  if (!canvas_) return 0;
  uint8_t header[80];
  // The header bytes themselves are not used: reading them tells whether there is a current chart,
  // and without one the count is 0 whatever the engine holds.
  if (!canvas_->GetCurrentChartHeader(header)) return 0;
  return canvas_->GetEngineSeriesCount();
}

int32_t CDrawingWnd::GetSeriesName(int32_t series, char16_t* buffer, int32_t length) {
  if (!canvas_ || !buffer || length < kNameBufferLength) return 0;
  // The global GetSeriesName below takes no canvas, so this window's canvas is made current before
  // it is asked.
  canvas_->MakeCurrent(0);
  uint8_t header[80];
  if (!canvas_->GetCurrentChartHeader(header)) return 0;
  // A chart of this type answers 0 with the buffer left as the caller passed it.
  if (canvas_->GetCurrentChartType(false) == kTypeWithoutSeriesNames) return 0;
  ::GetSeriesName(int16_t(series), buffer, length);
  return 1;
}

double CDrawingWnd::ToUserUnits(double internal) const {
  double out = 0;
  InternalToUnits(int16_t(GetUnits()), internal, &out);
  return out;
}

double CDrawingWnd::FromUserUnits(double length) const {
  double out = 0;
  UnitsToInternal(int16_t(GetUnits()), length, &out);
  return out;
}
