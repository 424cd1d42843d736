#pragma once
// Records what the data commands ask of the chart regeneration and the sheet windows, while it
// lives.
#include <utility>
#include <vector>

#include "model/front_window_seam.h"

namespace pwfake {

class FakeFrontWindow {
 public:
  FakeFrontWindow();
  ~FakeFrontWindow();
  FakeFrontWindow(const FakeFrontWindow&) = delete;
  FakeFrontWindow& operator=(const FakeFrontWindow&) = delete;

  std::vector<std::pair<bool, bool>> allChartsRegenerated;
  std::vector<GrafPtr> windowChartsRegenerated;
  std::vector<GrafPtr> sheetDisplaysUpdated;
  bool answer = true;

 private:
  FrontWindowServices services_{};
};

}  // namespace pwfake
