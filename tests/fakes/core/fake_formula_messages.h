#pragma once
// Collects the formula statuses shown to the user in a warning box, while it lives; boxes are
// answered OK and not shown.
#include <vector>

#include "core/status.h"
#include "platform/uisink/uisink.h"

namespace pwfake {

class FormulaMessages {
 public:
  FormulaMessages();
  ~FormulaMessages();
  FormulaMessages(const FormulaMessages&) = delete;
  FormulaMessages& operator=(const FormulaMessages&) = delete;

  std::vector<PWStatus> shown;

 private:
  pwui::MessageBoxHook previous_;
};

}  // namespace pwfake
