#pragma once
// The request a chart window or the pending chart's placement hands the canvas to build a chart.
// It holds native pointers, so it is the same in every build only by these field names.
#include <cstdint>

#include "toolbox/pwml.h"

class PWDataBridge;

// Lists the chart specs a request may pick from by id: a handle with the count (i16) at +2 and
// the 144-byte specs from +132, each with its id in the i32 at +136 of it; nil when none.
class ChartSpecSource {
 public:
  virtual ~ChartSpecSource() = default;
  virtual Handle GetSpecList() = 0;
};

inline constexpr int32_t kSpecListCount = 2;
inline constexpr int32_t kSpecListFirst = 132;
inline constexpr int32_t kChartSpecSize = 144;
inline constexpr int32_t kChartSpecKind = 4;
inline constexpr int32_t kChartSpecId = 136;

struct ChartCreationRequest {
  PWDataBridge* bridge = nullptr;  // the sheet's data; its selection is taken over
  int16_t chartType = 0;           // 1 to 76
  int16_t sheetId = 0;
  int16_t flags = 0;               // generation flags
  uint8_t specKind = 0;            // byte 4 of the chart spec; 3 and 4 pick one from the source
  ChartSpecSource* specSource = nullptr;
  int32_t specId = 0;
};

inline constexpr int16_t kStatusBadChartRequest = 1005;
inline constexpr int16_t kGenerateKeepSelection = 0x8;
