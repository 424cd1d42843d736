#pragma once
// Where the store finds the defaults of a record that a chart does not hold yet, until the chart
// types and the element defaults exist. The chart types install their defaults operations into
// the defaults table (one slot per chart type); the rest go to the generic element defaults.
#include <cstdint>

#include "chart/chart_settings_store.h"

inline constexpr int16_t kChartTypeSlots = 78;  // slots 0 and 77 stay empty

// Fills the request's (zeroed) buffer with the defaults of its key; 0, 4009 for an id the
// operation does not know, or its own error. Ids it does not treat specially go on to
// SetDefaultElementAttributes.
using TypeDefaults = PWStatus (*)(ChartRecordRequest* request);

TypeDefaults GetTypeDefaults(int16_t chartType);
// nil empties the slot; types outside the table are ignored.
void SetTypeDefaults(int16_t chartType, TypeDefaults operation);
void ClearTypeDefaults();

// The generic element defaults (chart/element_defaults.cpp): 4009 for an id without one.
PWStatus SetDefaultElementAttributes(ChartRecordRequest* request);
