#pragma once
// Records what the data commands ask of the sheet windows, while it lives.
#include <vector>

#include "model/front_window_seam.h"

namespace pwfake {

class FakeFrontWindow {
 public:
  FakeFrontWindow();
  ~FakeFrontWindow();
  FakeFrontWindow(const FakeFrontWindow&) = delete;
  FakeFrontWindow& operator=(const FakeFrontWindow&) = delete;

  std::vector<GrafPtr> sheetDisplaysUpdated;

 private:
  FrontWindowServices services_{};
};

}  // namespace pwfake
