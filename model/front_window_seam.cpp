/*
 * Forwards a request to update a port's sheet display to the installed table, and does nothing
 * without one.
 */
#include "model/front_window_seam.h"

namespace {
const FrontWindowServices* gServices = nullptr;
}

void SetFrontWindowServices(const FrontWindowServices* services) { gServices = services; }
bool FrontWindowServicesInstalled() { return gServices != nullptr; }

void UpdatePortSheetDisplay(GrafPtr port) {
  if (gServices && gServices->updateSheetDisplay) gServices->updateSheetDisplay(port);
}
