#pragma once
// The chart-type tables: one slot per chart type (0 and 77 stay empty) in each of four tables,
// draw, declare, defaults and resize. Records store type numbers, so the slot of a type is its
// number. The chart types put their operations in the slots; an empty draw or declare slot
// answers 4000, an empty defaults slot hands the request to the generic element defaults, and
// only type 56 resizes.
#include <cstdint>

#include "chart/chart_settings_store.h"
#include "core/status.h"
#include "toolbox/pwml.h"

inline constexpr int16_t kChartTypeSlots = 78;

// Makes the chart's objects into the current object list from the current chart state.
using DrawType = PWStatus (*)();
// Declares every settings record the type uses.
using DeclareType = PWStatus (*)();
// Fills the request's (zeroed) buffer with the defaults of its key; ids it does not know go on to
// SetDefaultElementAttributes.
using TypeDefaults = PWStatus (*)(ChartRecordRequest* request);
using ResizeType = PWStatus (*)(GrafPtr port, int16_t replacedIndex);

// nil for an empty slot or a type outside the table.
DrawType GetTypeDraw(int16_t chartType);
DeclareType GetTypeDeclare(int16_t chartType);
TypeDefaults GetTypeDefaults(int16_t chartType);
ResizeType GetTypeResize(int16_t chartType);

// Puts an operation in a slot (nil empties it); types outside the table are ignored.
void SetTypeDraw(int16_t chartType, DrawType operation);
void SetTypeDeclare(int16_t chartType, DeclareType operation);
void SetTypeDefaults(int16_t chartType, TypeDefaults operation);
// Every table back to the operations the program starts with.
void ResetChartTypeTables();
// The defaults column alone back to the program's.
void ClearTypeDefaults();

// Whether the type's draw slot holds an operation that makes nothing.
bool IsStubTypeDraw(int16_t chartType);
// The slot's operation, or 4000 for an empty slot.
PWStatus CallTypeDraw(int16_t chartType);
PWStatus CallTypeDeclare(int16_t chartType);

// The generic element defaults (chart/element_defaults.cpp): 4009 for an id without one.
PWStatus SetDefaultElementAttributes(ChartRecordRequest* request);
