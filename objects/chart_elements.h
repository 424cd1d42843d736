#pragma once
// The elements of the current chart under the mouse: which element a click selects, the related
// elements of the same part or series selected with it, the second click that narrows the
// selection to one data point, their highlighting, the drags that move a part (the chart's
// settings updated and the chart regenerated or moved in place), and format changes from the
// palettes applied to the selected elements. The chart engine's part of the work comes through
// a table the chart layer installs at start-up; without it each step does its least.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct AttributeChangeBlock;
struct ObjectRecord;

// The element flags this code reads and writes, besides the selected flag 0x1.
inline constexpr uint32_t kElemSeriesSelected = 0x4;  // the whole symbol series (kind 53)
inline constexpr uint32_t kElemOwnTextStyle = 0x20;
inline constexpr uint32_t kElemLocked = 0x80;
// The flag of SelectRelatedParts that walks the picked-element list in place of the element.
inline constexpr int16_t kSelectStoredParts = int16_t(0x8000);
// Bits of a format block's mask.
inline constexpr uint32_t kFormatTextChange = 0x40000000;
inline constexpr uint32_t kFormatNoRegenerate = 0x20000000;
inline constexpr uint32_t kFormatKeepRebuild = 0x400000;
inline constexpr uint32_t kFormatInPlaceAttributes = 0x120003F;
inline constexpr uint32_t kFormatInPlaceText = 0x200400;

// What the chart engine does for the elements of a chart: none of it may be missing once
// installed; the table stays the caller's.
struct ChartElementServices {
  // Makes the chart current; 0 or a status.
  int16_t (*setCurrentChart)(int16_t chartId);
  // Of the current chart: its type, the flags of record 1, the part override flag 0x20 and the
  // sub id the engine holds for a corner drag.
  int16_t (*chartType)();
  uint32_t (*chartFlags)();
  bool (*partOverrideFlag)();
  int16_t (*currentSubId)();
  // A record of the current chart; 0 found.
  int16_t (*getChartRecord)(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length);
  bool (*regenerateChartNow)(GrafPtr port, int16_t chartId, bool refuseWithShift);
  // Records an element's format change in the chart's settings.
  int16_t (*storeChartPartFormat)(const ObjectRecord* key, const AttributeChangeBlock* format, int16_t chartId,
                                  int16_t chartType, int16_t rebuild);
  // Tells the chart settings whether a format change needs a rebuild.
  void (*setFormatRebuild)(bool rebuild);
  int16_t (*mapPartIdForChartType)(int16_t chartType, int16_t part);
  void (*copyPartLineToSiblings)(GrafPtr port, Handle subList, int16_t index);
  int16_t (*tableChartClick)(GrafPtr port, LPoint p);
  // The drags of the engine and the chart types: true when the chart changed.
  bool (*dragPlotArea)(GrafPtr port, Handle pageList, Handle subList, int16_t index, LPoint p, int16_t part,
                       int16_t chartType);
  void (*storePartPosition)(int16_t chartId, const LRect* oldRect, int16_t part, int16_t flag, const LRect* newRect);
  void (*getPartOffset)(int16_t chartId, int16_t part, int32_t* dh, int32_t* dv);
  void (*shiftPartObjects)(GrafPtr port, Handle subList, int32_t dh, int32_t dv, const LPoint* offsets, int16_t part);
  void (*storePartOffset)(const ObjectRecord* element, int32_t dh, int32_t dv, int16_t pointSelected);
  void (*commitCornerDrag)(const ObjectRecord* element, const LRect* rect, int16_t subId);
  void (*movePieLabel)(const ObjectRecord* element, int32_t dh, int32_t dv, int16_t pointSelected);
  void (*drag3DAxisText)(const ObjectRecord* element, LPoint offset, LRect* out, int16_t pointSelected);
  void (*clearPendingElement)();
  // The series flags of a series (0xC: how its options open).
  int16_t (*seriesFlags)(int16_t series);
  // The styled-text services of an element: a text object's change, and a move of an element's
  // text by an offset.
  void (*applyTextChange)(GrafPtr port, Handle subList, int16_t index, AttributeChangeBlock* format);
  void (*moveElementText)(GrafPtr port, Handle subList, int16_t index, int32_t dh, int32_t dv);
};
void SetChartElementServices(const ChartElementServices* services);
const ChartElementServices* GetChartElementServices();

// 1 when the click was used up by an element that takes no selection, else 0.
int16_t ChartElementClick(GrafPtr port, Handle pageList, LPoint p, uint16_t modifiers);
// The second click on a selected element; true when the selection was narrowed to it.
bool SelectElementAt(GrafPtr port, Handle subList, int16_t index, LPoint p, int16_t chartType);
// The number of selected elements met.
int16_t HiliteSelectedElements(GrafPtr port, Handle subList, int16_t drawNow);
int16_t UnhiliteSelectedElements(GrafPtr port, Handle subList, int16_t drawNow, int16_t keep);
// flags kSelectStoredParts walks the picked-element list instead of the element at index.
void SelectRelatedParts(GrafPtr port, Handle subList, int16_t index, int16_t chartType, int16_t chartId,
                        int16_t flags = 0);
// Selects every element with exactly the key (part, sub, subsub) of the record given.
void SelectPartObjects(GrafPtr port, Handle subList, const ObjectRecord* key);
void ReselectCurrentParts(GrafPtr port);
// True when a drag changed the chart.
bool DragChartElement(GrafPtr port, Handle pageList, Handle subList, int16_t index, LPoint p, int16_t chartType);
bool DragPartGroup(GrafPtr port, Handle pageList, Handle subList, int16_t index, LPoint p, int16_t chartType,
                   int16_t sameIndexOnly);
int16_t ClickInMultiples(GrafPtr port, Handle list, LPoint p);
// The double-click on the current chart at a local point: the element under it opens its options
// dialog (OpenElementDialog), unless it is locked or the chart object is rotated; a chart with
// multiples selects the chart under the point as a whole instead.
void OpenChartElementAt(GrafPtr port, Point local);
// The block's record is the chart object. Returns 1.
int16_t ApplyFormatToChartElements(GrafPtr port, AttributeChangeBlock* format, int16_t textOnly);
void ApplyFormatToFrameParts(GrafPtr port, AttributeChangeBlock* format);
void StorePartFormat(GrafPtr port, ObjectRecord* element, AttributeChangeBlock* format, int16_t chartId,
                     int16_t chartType, int16_t rebuild);

// A test sees the format changes that reach the chart elements in their place; nil removes it.
using ChartFormatHook = void (*)(GrafPtr port, AttributeChangeBlock* block, int16_t textVariant);
void SetChartFormatHook(ChartFormatHook hook);

// 1 after a second click narrowed the selection to one data point.
int16_t GetPointSelected();
void SetPointSelected(int16_t value);
// Back to a fresh core: no point selected, no picked elements.
void ResetChartElementState(bool disposeLists);

// The rows of the two part tables: (part, relation, same series) and (member, group, continue).
struct PartTableRow {
  int16_t part;
  int16_t relation;
  int16_t flag;
};
const PartTableRow* RelatedPartTable(int32_t* count);
const PartTableRow* GroupMemberTable(int32_t* count);
