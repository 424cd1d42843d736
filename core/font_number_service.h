#pragma once
// The font number of a face name as the font manager answers it. The font manager lives above
// the core, so it installs its lookup here when it starts; until then the Toolbox's own font
// list answers (the name in the system code page).
#include <cstdint>

// 0 when the face is unknown.
using FontNumberLookup = int16_t (*)(const char16_t* faceName);
// Returns the lookup replaced; nil puts the Toolbox's answer back.
FontNumberLookup SetFontNumberLookup(FontNumberLookup lookup);
int16_t LookUpFontNumber(const char16_t* faceName);
