/*
 * Supplies do-nothing bodies for engine calls: the void ones return at once, and those for picture
 * fills answer false or 0. Selection, document and charts stay as they are, and a handle passed in
 * is neither kept nor freed here.
 */
#include "model/canvas_engine_seam.h"

#include "objects/object_list.h"

void ShowSelectionAttributes(GrafPtr) {}
void BringSelectionToFront(GrafPtr, int16_t) {}
void MoveSelectionOneStep(GrafPtr, int16_t) {}
void UngroupSelection(GrafPtr) {}
void AlignSelectedObjects(GrafPtr, int16_t) {}
void PointEditorClick(GrafPtr, int16_t, Point) {}
void SelectTextObjectAt(GrafPtr, Point) {}
void OpenLayoutPlaceholder(GrafPtr, int16_t) {}
void OpenChartElementAt(GrafPtr, Point) {}
bool CanPictureFillElement(GrafPtr) { return false; }
int32_t EditElementPictureFill(GrafPtr) { return 0; }
int32_t ApplyElementPictureFill(GrafPtr, Handle, int16_t) { return 0; }
void RebuildChartInfos(Handle) {}
void UpgradeOldDocument(GrafPtr) {}
void FixUpChartsAfterRead(GrafPtr, Handle) {}
void SetChartNeedsUpdate(int16_t) {}
void ClearCachedPrinterValues() {}
