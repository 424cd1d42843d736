#pragma once
// The core variables that the window glue and the bridges read (the current document record, the
// current canvas port, the preferences handle and the saved placement rectangle) are kept by the
// record of core variables; this adds the metric default and the preferences words.
#include "core/core_vars.h"
#include "core/port_links.h"
#include "toolbox/pwml.h"

// Whether lengths default to metric units (the international record's metric byte or the
// system information record's two-byte flag).
bool GetMetricDefault();
void SetMetricDefault(bool metric);
// The chart the chart engine has loaded as its current one; -1 for none, which makes its next
// selection load again. Kept here so that the core can forget it when the current document
// changes or goes, without calling up into the engine.
int16_t GetCurrentChartId();
void SetCurrentChartId(int16_t chartId);

// Back to the start values, for a fresh core: the stand-by record of core variables and the
// metric default (a live record of core variables is left to the core teardown).
void ResetCurrentRecords();

// The preferences word of an index (32-bit words from the start of the record); 0 without one.
uint32_t GetPrefsWord(int index);
