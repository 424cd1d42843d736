#pragma once
// The list of fonts used, built while objects are walked (for document font tables and the
// PostScript output): a handle of 8-byte records, four 16-bit fields each: font number, face
// bits, size in points, character-set word. One record per (number, face, word), holding the
// largest size noted for it. One list is built at a time. Also the style key of a text style,
// which the font manager computes once it is installed (0 until then).
#include <cstdint>

#include "toolbox/pwml.h"

struct TextStyle;

#pragma pack(push, 1)
struct UsedFontRecord {
  int16_t font;
  int16_t face;
  int16_t size;
  uint16_t word;
};
#pragma pack(pop)
static_assert(sizeof(UsedFontRecord) == 8);

// Begins an empty list (one 400-byte block); a list begun before and not finished is dropped.
void NewFontList();
// Called by objects while fonts are collected. The font is announced to the used-font announcer
// (when one is installed) and then recorded when a list is being built.
void NoteFontUsed(int16_t font, int16_t face, int16_t size, uint16_t word);
// The list built since NewFontList, trimmed (ownership passes to the caller); nil when memory
// fails or no list was begun.
Handle FinishFontList();
inline void BeginUsedFontList() { NewFontList(); }
inline Handle EndUsedFontList() { return FinishFontList(); }

// Whoever keeps a list of the fonts that output uses (the PostScript writer) hears of every font
// noted: number, size, character-set word and face.
using UsedFontAnnouncer = void (*)(int16_t font, int16_t size, uint16_t word, int16_t face);
UsedFontAnnouncer SetUsedFontAnnouncer(UsedFontAnnouncer announcer);

// The program's symbol font, whose character-set word NoteFontUsed works out afresh; -1 (none)
// until the document bridge sets it.
int16_t GetSymbolFontNumber();
void SetSymbolFontNumber(int16_t font);

using FontStyleKeyProvider = int16_t (*)(const TextStyle* style);
FontStyleKeyProvider SetFontStyleKeyProvider(FontStyleKeyProvider provider);
int16_t GetFontCharsetAndPitch(const TextStyle* style);
