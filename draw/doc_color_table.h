#pragma once
// The colour table a drawing object's colour indices name: its document's.
#include "toolbox/pwml.h"

namespace pwdraw {

// The document colour table of the port's window, else of the current document; nil when
// neither has one.
CTabHandle GetDocColorTableForPort(GrafPtr port);

}  // namespace pwdraw
