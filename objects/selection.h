#pragma once
// The selection of a page: flag 0x1 of each record of the port's list. Setting and clearing it
// keeps the screen in step (handles are drawn in exclusive-or), selection by a rectangle, counts,
// bounds and extents of the selection, locking, and the summary of the selection's shared
// attributes kept in the port's selection record.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct ObjectRecord;
struct ObjectAttributes;
struct TextStyle;

inline constexpr uint32_t kObjToggleSelection = 0x8;
inline constexpr uint32_t kObjSelectionExtra = 0x4;
// Cleared with the selected flag whenever objects are deselected.
inline constexpr uint32_t kObjDeselectMask = 0x1 | 0x4 | 0x10000;

int16_t HiliteSelectedObjects(GrafPtr port, Handle list);
void ApplySelectionToggles(GrafPtr port, Handle list);
void DeselectAllObjects(GrafPtr port, Handle list);
void ClearSelectionFlags(GrafPtr port, Handle list);
void ToggleObjectSelection(GrafPtr port, int32_t v, int32_t h, ObjectRecord* record);
int16_t SelectSingleObject(GrafPtr port, Handle list, int16_t index);
// The core's chart glue: the first chart object (kinds 10, 18, 50) of the current canvas port's
// list whose element value is value is flagged selected and selected alone (its handles drawn,
// made the current element). 1 when found, 0 when not, 0xFFFF without a live current canvas.
int32_t SelectChartElement(int16_t value);
int16_t SelectObjectsInRect(GrafPtr port, Handle list, const LRect* r);
int16_t SelectByRubberBand(GrafPtr port, Point local);
int16_t CountSelectedObjects(Handle list);
int16_t AnySelectedObjectLocked(GrafPtr port);
int16_t LockSelectedObjects(GrafPtr port, int16_t lock);
Handle CollectObjectIndices(GrafPtr port, Handle list, uint32_t mask, int16_t direction);
int16_t GetSelectionBounds(GrafPtr port, Handle list, LRect* out, int16_t selectedOnly, int16_t* firstIndex);
int16_t GetObjectsExtent(GrafPtr port, Handle list, LRect* out, int16_t selectedOnly);
int16_t UpdateSelectionInfo(GrafPtr port);
// The chart id of the port's current chart (its selection record's), -1 without a window record
// or selection record.
int16_t GetCurrentChartId(GrafPtr port);
int16_t GatherSelectionAttributes(GrafPtr port, Handle list, int16_t selectedOnly, ObjectAttributes* graphic,
                                  TextStyle* text, int16_t* firstIndex, int16_t currentChart,
                                  int16_t* cannotRotate);
void MergeGraphicAttributes(ObjectAttributes* summary, const ObjectAttributes* object);
void MergeTextStyle(TextStyle* summary, const TextStyle* object);
void MergeTextBoxAttributes(ObjectAttributes* summary, const TextStyle* style);

bool IsCannotRotateKind(uint16_t kind);

// Engine state the selection keeps: the layout element whose text shows, and the offsets of the
// next duplicate (reset by every selection change).
int16_t GetCurrentLayoutElement();
void GetDuplicateOffsets(int32_t* dh, int32_t* dv);
void SetDuplicateOffsets(int32_t dh, int32_t dv);
void ResetSelectionState();
