#pragma once
// The plot frame of a chart on a canvas and the floating boxes around it (box 1 the base legend,
// box 2 the overlay legend, box 3 the size key or the price-bar key): keeping them in step when
// the chart object's bounds change, when a corner of the plot frame is dragged, and stacking the
// automatically placed boxes below the plot when a chart is made tall and narrow.
#include <cstdint>

#include "chart/legend.h"
#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

inline constexpr int32_t kBoxStackGap = 4608;     // 18 points below the chart and between boxes
inline constexpr int32_t kBoxStackExtra = 9216;   // 36 points beside a box
inline constexpr int16_t kAlertFrameRefused = 8012;
inline constexpr int16_t kPlotFrameTool = 11;

// The label axis and element of a chart type, and whether its plot frame is kept square. False
// (no label axis) for the types without one; *labelId and *axis are then 0.
bool GetLabelAxisForType(int16_t chartType, int16_t* labelId, int16_t* axis, bool* square);
// Over the objects of a chart's own list whose element id is labelId or its negative: the union
// of their drawn bounds, the tallest and the widest (the first found wins ties) and the index of
// the first. Their count.
int16_t MeasureLabelObjects(GrafPtr port, Handle chartObjects, LRect* united, int16_t labelId, LRect* tallest,
                            LRect* widest, int16_t* first);

// Of the part being built (the current chart's record 1).
bool IsHorizontalChart();
// Whether box 3 of the current chart is switched on.
bool HasSpecialBox();

// The box rectangle of the current chart: 0 when it is stored, the read status otherwise (a
// defaulted record counts as absent), 1 for no such box.
PWStatus GetChartBoxRect(LRect* rect, int16_t box);
PWStatus SetChartBoxRect(const LRect* rect, int16_t box);
// Stores a box rectangle by the element code of its box object (41, 118 the legends, 237, 238
// the size key, 286, 287 the price-bar key); 0 or a settings status.
PWStatus StoreLegendRect(int16_t chartId, const LRect* rect, int16_t code, bool userChange, const LRect* previousRect);
bool IsLegendRecordStale(const LRect* reference, const LegendRecord* legend);
// Bounds, offsets and size of the record from the first object of the element in the chart
// object the current canvas works on; the record is left alone without one.
void MeasureLegendFromObjects(LegendRecord* legend, int16_t elementId);

// The box keeps its size; its place follows the side of the old frame it stood on.
void MoveBoxWithFrame(LRect* box, const LRect* oldFrame, const LRect* newFrame);
// The box keeps its gap to the edge of the frame it lies wholly beyond.
void KeepBoxGap(LRect* box, const LRect* oldFrame, const LRect* newFrame);
PWStatus MoveLegendWithFrame(int16_t chartId, const LRect* oldFrame, const LRect* newFrame, int16_t recordId);
PWStatus MoveChartBoxesOnResize(int16_t chartId, const LRect* oldFrame, const LRect* newFrame);
// A new plot frame for the chart, its boxes moved with it.
PWStatus ResizeChart(GrafPtr port, int16_t chartId, const LRect* newFrame);
// Stacks the automatically placed boxes of a tall narrow chart below it; frame grows to the
// right and gives up the height the boxes take.
void RestackBoxesBelowChart(int16_t chartId, const LRect* oldBounds, const LRect* newBounds, const LRect* oldFrame,
                            LRect* frame);

// The one save area of a plot frame and its boxes; both answer 1.
int16_t SaveChartBoxes(GrafPtr port, int16_t chartId);
int16_t RestoreChartBoxes(GrafPtr port, int16_t chartId);
void ResetChartFrameLayout();  // empties the save area

// 0 when the click on the chart object was taken (a drag ran or another tracker took it), 1 when
// it is on no corner of the plot frame.
int16_t TrackPlotFrame(GrafPtr port, Handle objectList, int16_t index, LPoint where);
int16_t ApplyPlotFrame(GrafPtr port, int16_t chartId, const LRect* oldRect, const LRect* newRect, bool fromTracker);
void MovePlotFrame(GrafPtr port, int16_t chartId, const LRect* oldRect, const LRect* newRect, bool fromTracker,
                   LRect* frame, LRect* oldFrame);
void MoveBoxesWithPlotFrame(int16_t chartId, const LRect* oldFrame, const LRect* newFrame);

// The frame of the chart's entry in the document (nil: the current one), written into record 1's
// plot height and width too; false when the chart cannot be made current.
bool StoreChartFrame(Handle doc, int16_t chartId, const LRect* frame);
// ResizeChartObject (chart/chart_engine_services.h): 1 when done or nothing changed, 0 when the bounds
// were refused or the chart failed to rebuild.
