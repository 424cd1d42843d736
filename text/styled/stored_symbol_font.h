#pragma once
// Stored texts name the program's symbol font by the code -3, so that a text moved to another
// system is drawn in that system's symbol font, whatever number it has there.
#include "toolbox/pwml.h"

// A new flattened text whose runs in the symbol font say -3 (toStored), or whose runs saying -3
// name the symbol font again; nil when no run changes or the bytes are not a flattened text.
Handle ExchangeStoredSymbolFont(Handle flattened, bool toStored);
