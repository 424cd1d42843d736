/*
 * Passes a formula status and its show flag to one installable sink; without a sink the call does
 * nothing.
 */
#include "core/formula_messages.h"

namespace {
FormulaMessageSink gSink = nullptr;
}

void SetFormulaMessageSink(FormulaMessageSink sink) { gSink = sink; }
bool FormulaMessageSinkInstalled() { return gSink != nullptr; }

void ShowFormulaErrorMessage(PWStatus status, bool show) {
  if (status < kFormulaMessageFirst || status > kFormulaMessageLast) return;
  if (gSink) gSink(status, show);
}
