#pragma once
// The document's chart list as the chart engine reaches it: the list of the document of the
// active canvas port, else of the current document.
#include "toolbox/mactypes.h"

// The document record of the active canvas port, else the current one; nil without either.
Handle GetChartDocRecord();
// Nil when the document has no chart list.
Handle GetDocChartList();
Handle GetDocRecordChartList(Handle doc);
void SetDocRecordChartList(Handle doc, Handle list);
