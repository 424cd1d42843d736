#pragma once
// What the data commands need of the canvas and its windows, until the chart regeneration driver
// and the sheet windows exist: they (or a test) install one table. Without one nothing is
// regenerated and no display changes.
#include <cstdint>

#include "toolbox/pwml.h"

struct FrontWindowServices {
  // Regenerates the charts of the current canvas's document; false when a chart failed.
  bool (*regenerateAllCharts)(bool regenerate, bool refreshTitles);
  // Regenerates the chart shown in the port's window; false on failure.
  bool (*regenerateWindowChart)(GrafPtr port);
  // Brings the port's display of its document's sheets up to date (after a sheet was added).
  void (*updateSheetDisplay)(GrafPtr port);
};

// The table stays the caller's; nil removes it.
void SetFrontWindowServices(const FrontWindowServices* services);

// False when no driver answers.
bool RegenerateAllCharts(bool regenerate, bool refreshTitles);
bool RegenerateWindowChart(GrafPtr port);
void UpdatePortSheetDisplay(GrafPtr port);
