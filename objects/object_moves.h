#pragma once
// Moving, aligning and ordering the objects of a page. Every change of place goes through the move
// message (70) with a tracking record whose anchor and current points give the offset, so each
// kind moves its own geometry. Also the snap of the selection to the grid, moving the selection
// into another list, ungrouping, turning the selection, and growing the page grid to fit.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_procs.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// ---- alignment flags ----
inline constexpr int16_t kAlignLeft = 0x1;
inline constexpr int16_t kAlignCentreH = 0x2;
inline constexpr int16_t kAlignRight = 0x4;
inline constexpr int16_t kAlignTop = 0x8;
inline constexpr int16_t kAlignCentreV = 0x10;
inline constexpr int16_t kAlignBottom = 0x20;
inline constexpr int16_t kAlignToGrid = 0x40;

// The move block of message 70 is the reshape block: the tracking record, the list, the index
// (set here for each object) and a click point.
// Sends 70 to every (or every selected) unlocked object of the block's list, front to back;
// layout kinds move only in the layout template window.
void MoveObjectsBy(GrafPtr port, ReshapeBlock* block, int16_t selectedOnly);
// Whether MoveObjectsBy would move any selected object of the list (the locked ones and the
// layout kinds outside the template window stay).
bool SelectionWouldMove(GrafPtr port, Handle list);
// Moves all (or the selected) objects by (dv, dh).
void MoveSelectionBy(GrafPtr port, Handle list, int16_t selectedOnly, int32_t dv, int32_t dh);
// Moves all (or the selected) objects so that the top-left of their bounds goes to (v, h).
void TrackMoveSelection(GrafPtr port, Handle list, int16_t selectedOnly, int32_t v, int32_t h);
// Moves one object by (dv, dh), locked or not.
void MoveObjectBy(GrafPtr port, Handle list, int16_t index, int32_t dh, int32_t dv);
// Moves each selected object lying wholly outside the page area (the pages inset by 10 points)
// back to its edge.
void KeepSelectionOnPage(GrafPtr port);
// Only the first given flag of each axis counts (left, centre, right; top, centre, bottom). One
// selected object aligns to the page, several to their common bounds.
void AlignSelectedObjects(GrafPtr port, int16_t flags);
// Refits every selected unlocked object to the grid with snapping forced on both ways.
void SnapSelectionToGrid(GrafPtr port);
// 1: the selected objects to the front, 0: to the back, keeping their order among themselves.
void BringSelectionToFront(GrafPtr port, int16_t toFront);
// Each selected object one place forward (1) or backward (0); a run of selected neighbours moves
// as one.
void MoveSelectionOneStep(GrafPtr port, int16_t forward);
// Moves the selected objects of list into target: 1 when all moved; 0 leaves every source in
// place and target as it was.
int16_t TransferSelection(GrafPtr port, Handle list, Handle target);
// Ungroups every selected group; the members come out selected at the front.
void UngroupSelection(GrafPtr port);
// 1 on success; 0 when a record could not be had, with the group whole and nothing added.
int16_t UngroupObject(GrafPtr port, int16_t index);
// Sends the rotate message (75) with the code to the unlocked objects: all of list when r is
// given (the reference bounds), else the selected ones about their bounds. Code 4 turns the text
// elements to their own text's orientation. 1.
int16_t RotateSelection(GrafPtr port, Handle list, int16_t code, const LRect* r);
// Enlarges the port's page grid (at most 10 pages a side) so that r fits.
void GrowPagesToFit(GrafPtr port, const LRect* r);
// Asks the canvas behind the port for that page grid; nothing without a canvas.
void RequestPageGrid(GrafPtr port, int16_t across, int16_t down);

// ---- what these ask of the layers above, installed at start-up ----
// Points the chart's stored object information at its object's new index and list. Without it
// the information keeps the old place.
using ChartInfoUpdater = void (*)(int16_t chartId, int16_t index, Handle list, Handle subList);
void SetChartInfoUpdater(ChartInfoUpdater updater);
bool ChartInfoUpdaterInstalled();
void UpdateChartInfo(int16_t chartId, int16_t index, Handle list, Handle subList);
// Re-homes the chart information of every chart object of the list, into groups and charts
// with multiples.
void UpdateChartInfosOfList(Handle list);

// The text services the turn to a text's own orientation needs: whether a procedure is the text
// element's, and the angle kept in an object's stored text (-1 when it keeps none).
struct RotationTextServices {
  bool (*isTextElementProc)(ObjectProc proc) = nullptr;
  int32_t (*storedTextAngle)(const ObjectRecord* object) = nullptr;
};
void SetRotationTextServices(const RotationTextServices& services);
bool RotationTextServicesInstalled();
