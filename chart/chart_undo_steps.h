#pragma once
// The chart steps of the object engine's undo records: a copy of a chart's settings store and its
// exchange for another, and the chart parts that a chart object's deletion disposes kept aside
// and put back; and the copy of a chart that a chart object copied with its chart takes.
// Installed at start-up with the document's chart services.

void InstallChartUndoSteps();
