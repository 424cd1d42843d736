#pragma once
// Until the colour subsystem lands: a logical palette from the colour record that the main window
// fills for message 33789. None while the screen does not use a palette, which the virtual screen
// never does.
#include <cstdint>

#include "platform/win32/types.h"

HPALETTE CreatePaletteFromColors(const uint8_t* record);
