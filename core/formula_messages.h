#pragma once
// The messages of formula statuses. The texts and the warning box belong to the Windows-side
// error messages; until they are wired in, the routine that shows them is installed here.
#include <cstdint>

#include "core/status.h"

// Shows the text of a status 2801 to 2872 when show is set.
using FormulaMessageSink = void (*)(PWStatus status, bool show);
void SetFormulaMessageSink(FormulaMessageSink sink);
bool FormulaMessageSinkInstalled();  // false while the least form stands

// Statuses outside 2801 to 2872 show nothing and do not reach the sink.
void ShowFormulaErrorMessage(PWStatus status, bool show);
