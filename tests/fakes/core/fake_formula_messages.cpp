#include "tests/fakes/core/fake_formula_messages.h"

namespace pwfake {
namespace {
FormulaMessages* gMessages = nullptr;
void Collect(PWStatus status, bool show) {
  if (gMessages && show) gMessages->shown.push_back(status);
}
}  // namespace

FormulaMessages::FormulaMessages() {
  gMessages = this;
  SetFormulaMessageSink(Collect);
}

FormulaMessages::~FormulaMessages() {
  SetFormulaMessageSink(nullptr);
  gMessages = nullptr;
}

}  // namespace pwfake
