#pragma once
// The font manager's face name of a font number, for the drawing code that sits below it. Until
// the font manager installs its own look-up, the Toolbox font list answers.
#include <cstdint>

// name: room for 32 characters; it gets at most 31 and a terminating zero.
using FontNameForNumberProc = bool (*)(int16_t number, char16_t* name);
// Returns the look-up replaced; null puts the Toolbox font list back.
FontNameForNumberProc SetFontNameForNumberProc(FontNameForNumberProc proc);

// True and the face name when the number names a font; false (name empty) otherwise.
bool FontNameForNumber(int16_t number, char16_t* name);
