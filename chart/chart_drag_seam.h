#pragma once
// What the chart elements ask of the chart engine whose own code comes later: the plot-area
// drag, the stores of a dragged part's position and offset, the part offset and the shift of a
// part's objects, the part id a chart type uses, the line of a part copied to its siblings, the
// state a format change and a corner drag read, and the move of an element's text. Each is called
// by its name and does its least (said at each) unless it says what it does; a test sees the calls
// through a recorder.
#include <cstdint>
#include <initializer_list>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// Sees each call with its name and arguments; its answer is the answer of the calls that
// answer. Nil removes it.
using ChartDragRecorder = int32_t (*)(const char* name, std::initializer_list<int32_t> args);
void SetChartDragRecorder(ChartDragRecorder recorder);
bool ChartDragRecorderInstalled();  // false while the least form stands
// The recorder's answer, 0 without one.
int32_t RecordChartDragCall(const char* name, std::initializer_list<int32_t> args);

// Least: no change (false).
bool DragPlotArea(GrafPtr port, Handle pageList, Handle subList, int16_t index, LPoint p, int16_t part,
                  int16_t chartType);
// Stores the box rectangle of the part (StoreLegendRect; flag: a change by the user).
void StorePartPosition(int16_t chartId, const LRect* oldRect, int16_t part, int16_t flag, const LRect* newRect);
// Least: no offset.
void GetPartOffset(int16_t chartId, int16_t part, int32_t* dh, int32_t* dv);
// Least: nothing moved.
void ShiftPartObjects(GrafPtr port, Handle subList, int32_t dh, int32_t dv, const LPoint* offsets, int16_t part);
// Stores the move of the part in the current chart (MoveChartPartBy; pointSelected: that part only).
void StorePartOffset(const ObjectRecord* element, int32_t dh, int32_t dv, int16_t pointSelected);
// Least: the part itself.
int16_t MapPartIdForChartType(int16_t chartType, int16_t part);
// Least: nothing copied.
void CopyPartLineToSiblings(GrafPtr port, Handle subList, int16_t index);
// Whether a format change needs a rebuild, for the chart settings. Least: nothing kept.
void SetFormatRebuild(bool rebuild);
// The engine's part override flag 0x20. Least: clear.
bool PartOverrideFlag();
// The sub id the engine holds for a corner drag. Least: -1 (none).
int16_t CurrentElementSubId();
// The series flags of a series (0xC tells how its options open). Least: 0.
int16_t SeriesSelectFlags(int16_t series);
// Moves an element's text by an offset. Least: nothing moved.
void MoveElementText(GrafPtr port, Handle subList, int16_t index, int32_t dh, int32_t dv);
