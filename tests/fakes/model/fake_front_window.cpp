/*
 * While it lives, this object's services table sends each display update to its list of ports,
 * through one global pointer.
 */
#include "tests/fakes/model/fake_front_window.h"

namespace pwfake {
namespace {
FakeFrontWindow* gFront = nullptr;
}

FakeFrontWindow::FakeFrontWindow() {
  gFront = this;
  services_.updateSheetDisplay = [](GrafPtr port) { gFront->sheetDisplaysUpdated.push_back(port); };
  SetFrontWindowServices(&services_);
}

FakeFrontWindow::~FakeFrontWindow() {
  // Uninstalled before gFront is cleared, since the callback uses the pointer unchecked.
  SetFrontWindowServices(nullptr);
  gFront = nullptr;
}

}  // namespace pwfake
