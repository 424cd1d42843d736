#pragma once
// What the data commands need of the sheet windows, until they exist: they (or a test) install
// one table. Without one no display changes.
#include <cstdint>

#include "toolbox/pwml.h"

struct FrontWindowServices {
  // Brings the port's display of its document's sheets up to date (after a sheet was added).
  void (*updateSheetDisplay)(GrafPtr port);
};

// The table stays the caller's; nil removes it.
void SetFrontWindowServices(const FrontWindowServices* services);
bool FrontWindowServicesInstalled();  // false while the least form stands

void UpdatePortSheetDisplay(GrafPtr port);
