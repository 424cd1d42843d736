#pragma once
// The stores of a document's charts as the chart engine reaches them: those of the document of
// the active canvas port, else of the current document.
#include "model/chart_entry.h"
#include "toolbox/mactypes.h"

// The document record of the active canvas port, else the current one; nil without either.
Handle GetChartDocRecord();
// Nil when the document has no chart list.
Handle GetDocChartList();
// The data-range store: one block per chart, keyed minus the chart id; nil when none.
Handle GetDocSettingsStore();
// The chart object infos, keyed by chart id; nil when none.
Handle GetDocChartInfoStore();
Handle GetDocRecordChartList(Handle doc);
void SetDocRecordChartList(Handle doc, Handle list);
