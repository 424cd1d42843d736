#pragma once
// The core's default sheet font and size (by the script system: font 0 or 3, size 9 or 10). The
// start-up code sets them; until it does, new sheets get font 0 at 9 points, the values the
// system information record's plain-font flag asks for.
#include <cstdint>

void DefaultSheetFont(int16_t* font, int16_t* size);
void SetDefaultSheetFont(int16_t font, int16_t size);
