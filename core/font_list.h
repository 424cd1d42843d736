#pragma once
// The list of fonts a page uses, built while its objects are walked: a handle of distinct 16-bit
// font numbers in the order first met. One list is built at a time. Also the style key of a
// default text style, which the font manager computes once it exists (0 until one is installed).
#include <cstdint>

#include "toolbox/pwml.h"

struct TextStyle;

void NewFontList();
void NoteFontUsed(int16_t font);
// The list built since NewFontList (ownership passes to the caller); nil when memory fails.
Handle FinishFontList();

using FontStyleKeyProvider = int16_t (*)(const TextStyle* style);
void SetFontStyleKeyProvider(FontStyleKeyProvider provider);
int16_t GetFontCharsetAndPitch(const TextStyle* style);
