// The error bar dialog's reads of the current chart: the error bars of one series on the axis of
// its dimension, and the chart flag that switches the bars on.
#include <cstring>

#include "model/canvas.h"
#include "model/chart_attribute_request.h"
#include "model/chart_request_services.h"
#include "platform/bytes.h"

namespace {

const ChartRequestServices& S() { return GetChartRequestServices(); }

// A missing service gives a failure status instead of a call through a null pointer.
PWStatus GetRecord(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  return S().getChartRecord ? S().getChartRecord(id, sub, subsub, buffer, length) : kStatusNotFound;
}
PWStatus SetRecord(int16_t id, int16_t sub, const void* buffer, int32_t length) {
  return S().setChartRecord ? S().setChartRecord(id, sub, 0, buffer, length) : kStatusNotFound;
}
bool ReadOK(PWStatus s) { return s == 0 || s == -1; }

constexpr int32_t kHeaderSize = chartreq::kValueAxisHeaderSize;
constexpr uint32_t kChartXValues = 0x10000;
constexpr int16_t kXYChartType = 62;
constexpr uint32_t kOverlayHalfSplit = 0x04;

}  // namespace

// An axis of -1 asks for the axis to be worked out from the chart; another value is used as given,
// and headerAndAxes is then not filled. The status of the last read is returned unchanged, -1
// included.
int16_t CPWCanvas::GetErrorBars(int16_t seriesIndex, bool xDimension, int16_t axis, void* headerAndAxes, void* out328,
                                int16_t* usedAxis) {
  using namespace chartreq;
  if (!out328) return int16_t(kStatusNotFound);
  const int16_t chartId = GetCurrentChartId();
  const PWStatus current = S().setCurrentChartOfCanvas ? S().setCurrentChartOfCanvas(GetCanvasDocRecord(this), chartId)
                                                       : kStatusNoChartList;
  if (current != 0) return int16_t(current);
  if (axis == -1) {
    // Room for the header and seven axis places; axes 1 to 6 index it directly and place 0 stays
    // unused. A block passed by the caller must be as large.
    uint8_t local[kHeaderSize + kAxisRecordSize * 7];
    auto* h = headerAndAxes ? static_cast<uint8_t*>(headerAndAxes) : local;
    GetRecord(1, 0, 0, h, kHeaderSize);
    for (int16_t a = 1; a <= 6; ++a) {
      uint8_t* place = h + kHeaderSize + kAxisRecordSize * a;
      // The block is not cleared beforehand, so an absent axis gets its word zeroed here, or
      // GetChartXYAxis would be handed leftover bytes.
      if (GetRecord(-2, a, 0, place, kAxisRecordSize) == -1) pwbytes::PutU16LE(place + kAxisAbsentWord, 0);
    }
    const uint32_t flags = pwbytes::GetU32LE(h + 4);
    const bool xyChart = (flags & kChartXValues) || pwbytes::GetI16LE(h) == kXYChartType;
    axis = GetChartXYAxis(h, !xDimension && xyChart ? 1 : 0);
    // Only a chart with an overlay has series of the overlay part; without one every series is
    // the main part's, whatever the split would say.
    if (seriesIndex > 0 && GetCurrentOverlayType() != 0) {
      uint8_t frame[kFrameRequestSize];
      GetChartFrameRequest(chartId, frame);
      const int16_t first = pwbytes::GetI16LE(frame + kFrameOverlay + 6);
      const uint32_t overlayFlags = pwbytes::GetU32LE(frame + kFrameOverlay);
      int32_t split = first - 1;
      // A first series of 4 gives split 3: index 2 is the main part's and index 3 the overlay's.
      // Without a first series, or with the half split flag, 5 series give (5 + 1) / 2 = 3.
      if (first < 1 || (overlayFlags & kOverlayHalfSplit)) split = (GetEngineSeriesCount() + 1) / 2;
      if (seriesIndex >= split) {
        // The overlay part is active only around the mapping; left on, it would carry over into
        // later calls.
        SetOverlayPartActive(true);
        axis = MapOverlayAxis(axis);
        SetOverlayPartActive(false);
      }
    }
  }
  if (usedAxis) *usedAxis = axis;
  // For axis 2, series 3 reads record -110 with keys -2 and 3, while index 0 reads record -115
  // with key 2.
  const PWStatus s = seriesIndex != 0 ? GetRecord(-110, int16_t(-axis), seriesIndex, out328, kValueAxisRecordSize)
                                      : GetRecord(-115, axis, 0, out328, kValueAxisRecordSize);
  return int16_t(s);
}

// Applies the same change to record 1 and, when there is an overlay, to record 117, which is tried
// only after the first succeeded.
int16_t CPWCanvas::SetChartFlag(uint32_t flags, uint32_t mask, int16_t, int16_t) {
  const PWStatus current = S().setCurrentChartOfCanvas
                               ? S().setCurrentChartOfCanvas(GetCanvasDocRecord(this), GetCurrentChartId())
                               : kStatusNoChartList;
  if (current != 0) return int16_t(current);
  auto setIn = [&](int16_t record) -> PWStatus {
    uint8_t header[kHeaderSize];
    const PWStatus r = GetRecord(record, 0, 0, header, sizeof header);
    if (!ReadOK(r)) return r;
    // Bits outside the mask keep their value: header flags 0x4 with flags 0x3 and mask 0x1 become
    // 0x5.
    pwbytes::PutU32LE(header + 4, (pwbytes::GetU32LE(header + 4) & ~mask) | (flags & mask));
    const PWStatus w = SetRecord(record, 0, header, sizeof header);
    // Only a positive status is a failed write; a negative one is turned into 0.
    return w <= 0 ? 0 : w;
  };
  const PWStatus main = setIn(1);
  if (main != 0) return int16_t(main);
  return GetCurrentOverlayType() != 0 ? int16_t(setIn(117)) : 0;
}
