// The canvas's table properties and overlay settings of one chart, for the chart dialogs.
#include <cstring>

#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "model/overlay_settings.h"
#include "model/table_attr_request.h"
#include "platform/bytes.h"

namespace {

const ChartRequestServices& S() { return GetChartRequestServices(); }

// Passes -1 like 0, so the buffers are zeroed before their reads.
bool ReadOK(PWStatus s) { return s == 0 || s == -1; }
bool MakeChartCurrent(CPWCanvas* canvas, int16_t chartId) {
  return chartId > 0 && S().setCurrentChartOfCanvas &&
         S().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId) == 0;
}
PWStatus GetRecord(int16_t id, int16_t sub, void* buffer, int32_t length) {
  // The 2003 is positive, so a missing service fails both kinds of check used below: ReadOK and
  // the test for a status above 0.
  return S().getChartRecord ? S().getChartRecord(id, sub, 0, buffer, length) : 2003;
}
PWStatus SetRecord(int16_t id, int16_t sub, const void* buffer, int32_t length) {
  return S().setChartRecord ? S().setChartRecord(id, sub, 0, buffer, length) : 2003;
}

constexpr int16_t kOverlayRecord = 108, kAxisRecord = -2;
constexpr int32_t kHeaderSize = 80, kAxisSize = 216, kAxisFlagsAt = 32, kAxisInUseAt = 112;
constexpr uint32_t kAxisValueLabels = 0x4 | 0x8;
constexpr uint32_t kFlagHorizontal = 0x20, kFlagOverlayShown = 0x8000, kFlagTwoValueAxes = 0x10000;
// The secondary axes: overlay bit 0 is axis 2, bit 1 axis 4.
constexpr int16_t kSecondaryAxes[2] = {2, 4};

}  // namespace

// The answer is 1 for success and 0 for failure, the reverse of the engine's status, of which only
// positive values are failures.
int16_t CPWCanvas::GetTableAttributes(void* request) {
  auto* r = static_cast<TableAttrRequest*>(request);
  if (!r || r->chartId <= 0 || !MakeChartCurrent(this, r->chartId) || !S().readTableProperties) return 0;
  return S().readTableProperties(r) > 0 ? 0 : 1;
}

int16_t CPWCanvas::SetTableAttributes(void* request, bool regenerate) {
  auto* r = static_cast<TableAttrRequest*>(request);
  if (!r || r->chartId <= 0 || !MakeChartCurrent(this, r->chartId) || !S().applyTableProperties) return 0;
  if (S().applyTableProperties(r) > 0) return 0;
  // The result of the regeneration is not looked at: 1 says that the properties were applied.
  if (regenerate && S().regenerateChartNow) S().regenerateChartNow(port, r->chartId, true);
  return 1;
}

// The settings are cleared first, so an early return leaves them all zero. If only record 108
// cannot be read, the answer is 0 but the chart's type and flags are filled in.
int16_t CPWCanvas::GetOverlaySettings(int16_t chartId, void* settings) {
  auto* o = static_cast<OverlaySettings*>(settings);
  if (!o) return 0;
  std::memset(o, 0, sizeof *o);
  if (!MakeChartCurrent(this, chartId)) return 0;
  uint8_t header[kHeaderSize] = {};
  if (!ReadOK(GetRecord(1, 0, header, sizeof header))) return 0;
  o->baseType = pwbytes::GetI16LE(header);
  o->chartFlags = pwbytes::GetU32LE(header + 4);
  uint8_t r108[8] = {};
  const bool read = ReadOK(GetRecord(kOverlayRecord, 0, r108, sizeof r108));
  if (read) {
    o->flags = pwbytes::GetU32LE(r108);
    o->overlayType = pwbytes::GetI16LE(r108 + 4);
    o->firstSeries = pwbytes::GetI16LE(r108 + 6);
  }
  const int16_t series = S().getEngineSeriesCount ? S().getEngineSeriesCount() : 0;
  // A chart with one series and the overlay flag set is reported as having no overlay, though the
  // overlay's flags stay as read.
  if (!read || (series == 1 && (o->chartFlags & kFlagOverlayShown))) o->overlayType = o->firstSeries = 0;
  if (o->chartFlags & kFlagTwoValueAxes) {
    const bool horizontal = o->chartFlags & kFlagHorizontal;
    const bool bit0 = o->flags & kOverlaySecondaryValueAxis, bit1 = o->flags & kOverlaySecondaryCategoryAxis;
    // On a horizontal chart bit0 ticks the value box and bit1 the category box; otherwise they
    // change places. With bit0 alone set, a vertical chart thus shows only the category box
    // ticked.
    o->valueAxisBox = (horizontal ? bit0 : bit1) ? 1 : 0;
    o->categoryAxisBox = (horizontal ? bit1 : bit0) ? 1 : 0;
  } else {
    for (int bit = 0; bit < 2; ++bit) {
      if (!(o->flags & (1u << bit))) continue;
      uint8_t axis[kAxisSize] = {};
      // Here the axis record itself decides the box: either label flag makes it the value axis,
      // and an axis that cannot be read counts as the category axis.
      const bool valueAxis = ReadOK(GetRecord(kAxisRecord, kSecondaryAxes[bit], axis, sizeof axis)) &&
                             (pwbytes::GetU32LE(axis + kAxisFlagsAt) & kAxisValueLabels);
      (valueAxis ? o->valueAxisBox : o->categoryAxisBox) = 1;
    }
  }
  o->separateLegends = (o->flags & kOverlaySeparateLegends) ? 1 : 0;
  return read ? 1 : 0;
}

// Undoes the mapping of GetOverlaySettings: the two boxes become overlay bits again. Writes go out
// in the order header, axes, overlay record, and a failure stops there with the earlier writes
// kept.
int16_t CPWCanvas::SetOverlaySettings(int16_t chartId, const void* settings, bool regenerate) {
  const auto* o = static_cast<const OverlaySettings*>(settings);
  if (!o || !MakeChartCurrent(this, chartId)) return 0;
  uint8_t header[kHeaderSize] = {};
  if (!ReadOK(GetRecord(1, 0, header, sizeof header))) return 0;
  uint32_t chartFlags = pwbytes::GetU32LE(header + 4);
  // The overlay counts as shown only when both its type and its first series are nonzero.
  chartFlags = (o->overlayType && o->firstSeries) ? chartFlags | kFlagOverlayShown : chartFlags & ~kFlagOverlayShown;
  pwbytes::PutU32LE(header + 4, chartFlags);
  if (SetRecord(1, 0, header, sizeof header) > 0) return 0;
  // These three bits are rebuilt from the boxes below, so their incoming values are dropped; the
  // other flags pass through.
  uint32_t flags = o->flags & ~(kOverlaySecondaryValueAxis | kOverlaySecondaryCategoryAxis | kOverlaySeparateLegends);
  for (int bit = 0; bit < 2; ++bit) {
    uint8_t axis[kAxisSize] = {};
    if (!ReadOK(GetRecord(kAxisRecord, kSecondaryAxes[bit], axis, sizeof axis))) return 0;
    bool shown;
    if (chartFlags & kFlagTwoValueAxes) {
      const bool horizontal = chartFlags & kFlagHorizontal;
      // Horizontal: bit 0 takes the value box and bit 1 the category box. Vertical: for bit 0 the
      // comparison is true == false, so it takes the category box, and bit 1 the value box.
      shown = (bit == 0) == horizontal ? o->valueAxisBox != 0 : o->categoryAxisBox != 0;
    } else {
      shown = (pwbytes::GetU32LE(axis + kAxisFlagsAt) & kAxisValueLabels) ? o->valueAxisBox != 0
                                                                          : o->categoryAxisBox != 0;
    }
    if (shown) flags |= 1u << bit;
    // The axis's own word is written along with the overlay bit, so that both records agree on
    // whether the axis is in use.
    pwbytes::PutU16LE(axis + kAxisInUseAt, shown ? 1 : 0);
    if (SetRecord(kAxisRecord, kSecondaryAxes[bit], axis, sizeof axis) > 0) return 0;
  }
  if (o->separateLegends) flags |= kOverlaySeparateLegends;
  // Needs no clearing, since the three writes of 4, 2 and 2 bytes fill all 8.
  uint8_t r108[8];
  pwbytes::PutU32LE(r108, flags);
  pwbytes::PutU16LE(r108 + 4, uint16_t(o->overlayType));
  pwbytes::PutU16LE(r108 + 6, uint16_t(o->firstSeries));
  if (SetRecord(kOverlayRecord, 0, r108, sizeof r108) > 0) return 0;
  if (regenerate && S().regenerateChartNow) S().regenerateChartNow(port, chartId, true);
  return 1;
}
