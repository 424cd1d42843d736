#pragma once
// Collects the formula statuses that would be shown to the user, while it lives.
#include <vector>

#include "core/formula_messages.h"

namespace pwfake {

class FormulaMessages {
 public:
  FormulaMessages();
  ~FormulaMessages();
  FormulaMessages(const FormulaMessages&) = delete;
  FormulaMessages& operator=(const FormulaMessages&) = delete;

  std::vector<PWStatus> shown;
};

}  // namespace pwfake
