#pragma once
// The point symbols of the line, scatter, high-low, range, polar, spider, sphere and QC charts
// and their value labels. One symbol-series object (kind 53) holds every symbol of a series and
// value; a label is one text object a point. Both steps walk the same axis-break segments,
// series, values and points and place a point the same way; on broken axes a point shows only
// in the pair of segments whose ranges hold it. Density charts (types 75 and 76) colour each
// symbol by the level of its third value.
#include <cstdint>

#include "chart/types/polar_chart.h"
#include "chart/axis_record.h"
#include "chart/element_labels.h"
#include "chart/engine/data_params.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "objects/kinds/symbol_series.h"

inline constexpr int16_t kSymbolLabelSettingsId = 76;  // 243 in the overlay part
inline constexpr int16_t kSymbolRecordId = -21;
inline constexpr int32_t kSymbolRecordSize = 40;
inline constexpr int32_t kSymbolCharacterAt = 8;  // int16; -1 no symbol
inline constexpr int16_t kSymbolLabelFormatId = -45;
inline constexpr int32_t kSymbolLabelFormatSize = 60;
inline constexpr int32_t kLabelOffsetHAt = 44;
inline constexpr int32_t kLabelOffsetVAt = 48;
inline constexpr int16_t kDensityLevelCopyId = -231;
inline constexpr uint32_t kChartFlagSymbolLabels = 0x40000000;
inline constexpr int8_t kLabelKindNone = 1;

struct SymbolContext {
  int16_t series = 0;
  int16_t point = 0;
  int16_t hasData = 0;
  int16_t usable = 0;
  uint8_t symbol[kSymbolRecordSize] = {};
  PlotParam params[3];
  double values[3] = {};
  AxisRecord vertical{};
  AxisRecord horizontalAxis{};
  AxisRecord third{};
  AxisRecord axisSlots[3] = {};
  int16_t symbolObject = -1;
  int16_t horizontal = 0;
  LPoint position{};
  double hValue = 0, vValue = 0;
  LabelRecord labels{};
  uint8_t labelFormat[kSymbolLabelFormatSize] = {};
  int16_t placement = 0;
  int16_t valueIndex = 0;
  int16_t valueCount = 1;
  int16_t valueIds[3] = {kSymbolRecordId, 0, 0};
  int16_t currentObject = -1;
  bool firstOfValue = false;
  int16_t type = 0;
  bool floatingOverlay = false;
  int16_t levels = 0;
  SymbolEntryList entries;
  PolarGeometry polar{};      // type 22
  LPoint spiderPosition{};    // type 41: the point on its axis
  AxisRecord spiderAxis{};    // type 41: the point's own axis, which params[0] reads against
};

// Script steps 22 and 24.
PWStatus MakeSymbols(int16_t horizontal);
PWStatus MakeSymbolLabels(int16_t horizontal);

// False when the chart shows neither symbols nor labels (the steps then make nothing).
bool SetupSymbolContext(SymbolContext* context, int16_t horizontal, PWStatus* status);
// Reads point p of value v into the context: usable or not; a failure as status.
PWStatus ReadSymbolPoint(SymbolContext* context, int16_t v, int16_t point);
void SymbolPointValues(SymbolContext* context);
// 0 with the origin; 1 for a point outside the current segments.
PWStatus PlaceSymbolPoint(SymbolContext* context, LPoint* origin);
// Colours the symbol record of the point by the level of its third value.
PWStatus ColourDensitySymbol(SymbolContext* context);

// The offset from a symbol object's character box to its centre, 1/256 point; answers 1.
int16_t CharacterSymbolCentre(int16_t objectIndex, LPoint* offset);

// Symbols read with a document take their fonts through its font table; at start-up.
void InstallSymbolFontMapper();
