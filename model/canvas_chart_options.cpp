// The chart operations of the 2D options sheet: percent plotting of the value axis and the grid's
// place in the chart type's script.
#include <algorithm>

#include "model/canvas.h"
#include "model/chart_attribute_request.h"
#include "model/chart_request_services.h"
#include "platform/bytes.h"

namespace {

using namespace chartreq;

const ChartRequestServices& S() { return GetChartRequestServices(); }

constexpr int16_t kAxisRecord = -2;
constexpr int16_t kAxisBreakRecord = -318;
constexpr int32_t kAxisBreakSize = 120;
constexpr int16_t kGridStep = 2;
// In the axis record: the values at its two ends and the number of breaks.
constexpr int32_t kAxisEndValue = 40, kAxisStartValue = 56, kAxisBreakCount = 172;
// In the break record: where the lower segment ends and the upper one begins.
constexpr int32_t kBreakLowerValue = 40, kBreakUpperValue = 56;

bool ReadOK(PWStatus s) { return s == 0 || s == -1; }

// A break outside the new range would cut the axis where it has no values.
void DropBreakOutsideRange(uint8_t* axis, int16_t axisNumber) {
  if (pwbytes::GetI16LE(axis + kAxisBreakCount) == 0 || !S().getChartRecord) return;
  uint8_t brk[kAxisBreakSize] = {};
  if (!ReadOK(S().getChartRecord(kAxisBreakRecord, axisNumber, 0, brk, sizeof brk))) return;
  const double a = pwbytes::GetF64LE(axis + kAxisStartValue), b = pwbytes::GetF64LE(axis + kAxisEndValue);
  const double low = std::min(a, b), high = std::max(a, b);
  const auto inside = [&](double v) { return v >= low && v <= high; };
  if (!inside(pwbytes::GetF64LE(brk + kBreakLowerValue)) || !inside(pwbytes::GetF64LE(brk + kBreakUpperValue)))
    pwbytes::PutU16LE(axis + kAxisBreakCount, 0);
}

}  // namespace

int16_t CPWCanvas::SetAxisPercentMode(void* request, int32_t percent, int32_t /*percentAtLoad*/) {
  if (!request) return 0;
  auto* r = static_cast<uint8_t*>(request);
  const int16_t chartId = pwbytes::GetI16LE(r + kChartId);
  if (!S().setCurrentChartOfCanvas || S().setCurrentChartOfCanvas(GetCanvasDocRecord(this), chartId) != 0) return 0;
  uint8_t header[kValueAxisHeaderSize] = {};
  if (!S().getChartRecord || !ReadOK(S().getChartRecord(1, 0, 0, header, sizeof header))) return 0;
  int16_t axis = 0;
  if (GetCurrentOverlayType() != 0) axis = MapOverlayAxis(GetChartXYAxis(header, 0));
  if (axis <= 0) axis = GetChartXYAxis(header, 0);
  pwbytes::PutU16LE(r + kIndex, uint16_t(axis));
  uint8_t* a = r + kAxisPlace;
  if (axis <= 0 || !ReadOK(S().getChartRecord(kAxisRecord, axis, 0, a, kAxisRecordSize))) {
    std::fill(a, a + kAxisRecordSize, uint8_t(0));
    return 0;
  }
  uint32_t flags = pwbytes::GetU32LE(r + kHeaderPlace + 4);
  uint32_t axisFlags = pwbytes::GetU32LE(a + kAxisFlagsAt);
  if (percent) {
    flags |= kHeaderAutoScaleFlag;
    axisFlags &= ~kAxisFixedScaleBits;
    for (int32_t at : kAxisZeroedValues) pwbytes::PutF64LE(a + at, 0.0);
    for (int32_t at : kAxisUnitValues) pwbytes::PutF64LE(a + at, 1.0);
  } else {
    flags &= ~kHeaderAutoScaleFlag;
    axisFlags |= kAxisFixedScaleBits;
  }
  pwbytes::PutU32LE(r + kHeaderPlace + 4, flags);
  pwbytes::PutU32LE(a + kAxisFlagsAt, axisFlags);
  DropBreakOutsideRange(a, axis);
  if (S().setChartRecord) S().setChartRecord(kAxisRecord, axis, 0, a, kAxisRecordSize);
  return 1;
}

// Both work on the engine's current chart, which the options sheet's last read made its own.
int16_t CPWCanvas::IsGridInFront(int16_t chartType) {
  if (!S().isScriptStepAfterFirstData) return 0;
  return S().isScriptStepAfterFirstData(nullptr, chartType, 0, kGridStep) ? 1 : 0;
}

int16_t CPWCanvas::SetGridInFront(int16_t chartType, int32_t inFront) {
  return int16_t(S().moveScriptStep ? S().moveScriptStep(nullptr, chartType, 0, kGridStep, inFront != 0) : 0);
}
