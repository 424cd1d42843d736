#pragma once
// Dragged chart parts: the move of a label, title, key or point text stored in the chart's
// settings so that the next build places it there, the drag of an axis line off the plot frame,
// the box of a legend or key moved or resized by the user and its objects shifted in place, and
// three small chart operations beside them.
#include <cstdint>

#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct ObjectRecord;
struct ChartRecordKey;

inline constexpr PWStatus kStatusTitleTooLong = 4100;
inline constexpr int32_t kTitleTextMax = 63;

// Where a record keeps the point a drag moves: the offsets of its vertical and horizontal words;
// false for a record no drag moves.
bool GetDraggedPointOffsets(int16_t recordId, int16_t subsub, int32_t* size, int32_t* vAt, int32_t* hAt);

// Of the current chart: the object's key names the part; with thisPartOnly the move is kept as an
// offset of that one part.
PWStatus MoveChartPartBy(const ObjectRecord* element, int32_t dh, int32_t dv, bool thisPartOnly);
// Tracks the drag of the axis line at index of the chart's object list from the start point and
// adds the distance to the axis's offset from the plot frame; the tracker's result (0 for a type
// without draggable axes).
int16_t DragAxisOffset(GrafPtr port, Handle objectList, int16_t index, int32_t startH, int32_t startV);
// The chart elements' drag of an axis line (part 2, the element keyed (-2, axis)) of a 2D chart:
// DragAxisOffset from the point; true when the axis's offset from the plot frame changed.
bool DragPlotArea(GrafPtr port, Handle pageList, Handle subList, int16_t index, LPoint p, int16_t part,
                  int16_t chartType);
// The box of the part (element code 41, 118, 237, 238, 286 or 287) moved or resized by the user
// from oldRect to newRect, stored with StoreLegendRect (flag: a change by the user).
void StorePartPosition(int16_t chartId, const LRect* oldRect, int16_t part, int16_t flag, const LRect* newRect);
// How far the box of the part last stored by StorePartPosition moved its top-left, as the chart's
// settings now hold it: the offset its objects are to be shifted by. 0, 0 for another chart or part.
void GetPartOffset(int16_t chartId, int16_t part, int32_t* dh, int32_t* dv);
// The objects of the box of the part (MoveBoxObjects with the current chart's legend entries)
// moved by (dh, dv) in the chart's own list. No caller hands offsets of its own: nil.
void ShiftPartObjects(GrafPtr port, Handle subList, int32_t dh, int32_t dv, const LPoint* offsets, int16_t part);
// The group drag's store: MoveChartPartBy, the move of that one part when a point is selected.
void StorePartOffset(const ObjectRecord* element, int32_t dh, int32_t dv, int16_t pointSelected);

// The bounds the text of a value label would have in the current object list, made with the
// 32-byte style of labelFormat and freed again; empty bounds for an empty text.
PWStatus MeasureValueLabel(const uint8_t* labelFormat, int16_t chartType, double value, uint16_t formatWord,
                           LRect* bounds);
bool UsesEqualScale();
// Steps through the members of family -42 from *member (0: the first), reading the text at byte
// 40 of that member into text or writing it from there; *key names the member used and *member
// becomes the next one (0 after the last). -1 when the family or the member is absent, 4100 for a
// text of more than 63 characters.
PWStatus AccessTitleText(ChartRecordKey* key, int16_t* member, Handle text, bool write);
