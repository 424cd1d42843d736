/*
 * Works out from a chart's type, flags and axis records which axis carries its x or y values. The
 * one-argument form assembles a block from the current chart's records and hands it to the
 * two-argument form, which decides. The order of the tests matters: the range and polar types are
 * settled before the XY flag, and the axes' own flags are searched last.
 */
#include "chart/engine/xy_axis.h"

#include <cstring>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {
constexpr int16_t kRangeChartType = 20, kPolarChartType = 22;
constexpr int16_t kFloatingColumnType = 70, kFloatingBarType = 71;
constexpr uint32_t kChartFlagXY = 0x10000;
constexpr uint32_t kChartFlagHorizontal = 0x20;
// The flag that marks the axis carrying a chart's values.
constexpr uint32_t kAxisCarriesValues = 0x4;
}  // namespace

int16_t GetXYAxis(const void* blockPtr, int16_t which) {
  const auto* block = static_cast<const uint8_t*>(blockPtr);
  const int16_t type = GetI16LE(block);
  const uint32_t flags = GetU32LE(block + 4);
  if (which == 2) {
    if (type != kRangeChartType) return 0;
    which = 0;
  }
  if (type == kPolarChartType) return which == 1 ? 1 : 3;
  if (flags & kChartFlagXY) {
    const bool horizontal = flags & kChartFlagHorizontal;
    if (which == 0) return horizontal ? 1 : 3;
    return horizontal ? 3 : 1;
  }
  // Past this point only the floating types have a y axis; it is searched for in the same way as
  // x.
  if (which == 1 && type != kFloatingColumnType && type != kFloatingBarType) return 0;
  for (int16_t axis : {int16_t(1), int16_t(3), int16_t(5)}) {
    // Records are placed by axis id, slot 0 included. The first of 1, 3 and 5 with the flag wins.
    const uint8_t* record = block + kChartRecord1Size + int32_t(kAxisRecordSize) * axis;
    if (GetU32LE(record + offsetof(AxisRecord, flags)) & kAxisCarriesValues) return axis;
  }
  return 0;
}

int16_t GetXYAxis(int16_t which) {
  std::vector<uint8_t> block(size_t(kChartAndAxisBlockSize), 0);
  std::memcpy(block.data(), CurrentChart().record1, kChartRecord1Size);
  for (int16_t axis : {int16_t(1), int16_t(3), int16_t(5)}) {
    uint8_t* record = block.data() + kChartRecord1Size + int32_t(kAxisRecordSize) * axis;
    // An axis the chart does not have carries nothing.
    if (GetChartRecord(kAxisRecordId, axis, 0, record, kAxisRecordSize) != kStatusOK)
      std::memset(record, 0, size_t(kAxisRecordSize));
  }
  return GetXYAxis(block.data(), which);
}
