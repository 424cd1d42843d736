#pragma once
// The drawing window's object format operation: the selection's attributes and format pages, the
// sheet on them, and on Cancel the sheet's steps taken back.
#include <cstdint>

#include "objects/object_attributes.h"
#include "toolbox/mactypes.h"

class CPWCanvas;
class PWChartViewWindow;
class PWDrawingWindow;

// The pages that fit the selected objects of a list (page bits of the sheet); 0 without a
// selection.
int GetFormatPages(Handle list);
// The selection summary of the canvas and its pages; 0 when the canvas has no page or a record
// pointer is null.
int GetSelectionAttributes(CPWCanvas* canvas, ObjectAttributes* attributes, TextStyle* style, int* pages);
// The template id of a page to open on (105, 205, 204, 207, 206, 4171, 4169) as initial-page bits
// of a page mask, when that page may be shown.
int InitialPageBits(int requestedPage, int pageMask);
// Opens the sheet on the selection of the drawing window (caption 943) at the requested page,
// leaving out the pages of hideMask; TRUE when it ended with OK.
BOOL EditObjectFormat(PWChartViewWindow* view, PWDrawingWindow* window, int requestedPage, int hideMask);
// Whether the drawing window has selected objects to format.
bool CanEditObjectFormat(PWDrawingWindow* window);
