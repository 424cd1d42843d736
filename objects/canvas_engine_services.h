#pragma once
// What the canvas asks of the object engine, the chart engine and the core's Windows glue whose
// own code comes later (mouse editing, chart infos, after-read fixes). Each is called by its name
// and does its least: nothing, or answers "not handled". The undo records of object edits are
// objects/object_undo.h.
#include <cstdint>

#include "core/bridges.h"
#include "objects/freehand.h"
#include "objects/object_moves.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "toolbox/pwml.h"

// Selection (DeselectAllObjects, UpdateSelectionInfo, SelectByRubberBand: objects/selection.h;
// ClickInPage: objects/page_click.h; its display, ShowSelectionAttributes: core/bridges.h).

// Editing the selection (ordering, ungrouping, aligning): objects/object_moves.h.

// Drawing new objects with the mouse: objects/mouse_editing.h; TrackFreehand: objects/freehand.h.

// Double-clicks: a layout placeholder opens its service (the chart element's: OpenChartElementAt,
// objects/chart_elements.h; the text object's: CPWCanvas::SelectTextObjectAt).
// The text layer installs the conversion of a layout slot into its real object; without it the
// double-click does nothing.
void OpenLayoutPlaceholder(GrafPtr port, int16_t objectIndex);
using LayoutPlaceholderOpener = void (*)(GrafPtr port, int16_t objectIndex);
void SetLayoutPlaceholderOpener(LayoutPlaceholderOpener opener);
bool LayoutPlaceholderOpenerInstalled();  // false while the least form stands

// The picture-object services over the current element: whether it can take a picture fill,
// handing its fill picture out for editing, and applying a fill (answers 1 when applied).
bool CanPictureFillElement(GrafPtr port);
int32_t EditElementPictureFill(GrafPtr port);
int32_t ApplyElementPictureFill(GrafPtr port, Handle picture, int16_t flags);

// After a document was read. The chart engine installs the rebuild of the document's chart
// object information; without it nothing is rebuilt.
void RebuildChartInfos(Handle doc);
using ChartInfoRebuilder = void (*)(Handle doc);
void SetChartInfoRebuilder(ChartInfoRebuilder rebuilder);
bool ChartInfoRebuilderInstalled();  // false while the least form stands
// The object engine installs the upgrade of a version-4 document record (UpgradeOldDocument);
// without it a record read is left as it is. The previous one.
using OldDocumentUpgrader = int16_t (*)(GrafPtr port);
OldDocumentUpgrader SetOldDocumentUpgrader(OldDocumentUpgrader upgrader);
bool OldDocumentUpgraderInstalled();  // false while the least form stands
void UpgradeDocumentAfterRead(GrafPtr port);
// The chart engine installs the conversion of the legacy chart kinds of the current document
// (ConvertLegacyChartKinds); without it the charts read stay as they are.
using LegacyChartKindConverter = int32_t (*)();
void SetLegacyChartKindConverter(LegacyChartKindConverter converter);
bool LegacyChartKindConverterInstalled();  // false while the least form stands
void ConvertChartsAfterRead();
// Flags the chart's data for regeneration: 1, or 0 when the chart has no range header.
int16_t SetChartNeedsUpdate(int16_t chartId);

// The core's two cached printer values.
void ClearCachedPrinterValues();
