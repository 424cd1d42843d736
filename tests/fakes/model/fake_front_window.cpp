#include "tests/fakes/model/fake_front_window.h"

namespace pwfake {
namespace {
FakeFrontWindow* gFront = nullptr;
}

FakeFrontWindow::FakeFrontWindow() {
  gFront = this;
  services_.regenerateAllCharts = [](bool regenerate, bool refreshTitles) {
    gFront->allChartsRegenerated.emplace_back(regenerate, refreshTitles);
    return gFront->answer;
  };
  services_.regenerateWindowChart = [](GrafPtr port) {
    gFront->windowChartsRegenerated.push_back(port);
    return gFront->answer;
  };
  services_.updateSheetDisplay = [](GrafPtr port) { gFront->sheetDisplaysUpdated.push_back(port); };
  SetFrontWindowServices(&services_);
}

FakeFrontWindow::~FakeFrontWindow() {
  SetFrontWindowServices(nullptr);
  gFront = nullptr;
}

}  // namespace pwfake
