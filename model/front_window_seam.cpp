#include "model/front_window_seam.h"

namespace {
const FrontWindowServices* gServices = nullptr;
}

void SetFrontWindowServices(const FrontWindowServices* services) { gServices = services; }

bool RegenerateAllCharts(bool regenerate, bool refreshTitles) {
  return gServices && gServices->regenerateAllCharts &&
         gServices->regenerateAllCharts(regenerate, refreshTitles);
}

bool RegenerateWindowChart(GrafPtr port) {
  return gServices && gServices->regenerateWindowChart && gServices->regenerateWindowChart(port);
}

void UpdatePortSheetDisplay(GrafPtr port) {
  if (gServices && gServices->updateSheetDisplay) gServices->updateSheetDisplay(port);
}
