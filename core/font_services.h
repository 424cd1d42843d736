#pragma once
// What the core asks of the font manager, which lives above it: its stop at the last Toolbox
// shutdown, the character set and pitch of a text font record, number-to-name and name-to-number
// questions, the metrics of a port's font and the measuring of labels. The font manager installs
// its operations here when it starts; until then the Toolbox font list answers names and numbers,
// a plain measure answers for labels (core/plain_label_measure.h), the rest "nothing known".
#include <cstddef>
#include <cstdint>

#include "toolbox/pwml.h"

struct TextStyle;

// The metrics of a port's font: 16.16 fixed device pixels, and the width table (a 1072-byte
// handle, owned by the font manager) as a 32-bit slot.
struct FontInfoRecord {
  int32_t ascent;
  int32_t descent;
  int32_t leading;
  int32_t widMax;
  uint32_t widthTable;
};
static_assert(sizeof(FontInfoRecord) == 20 && offsetof(FontInfoRecord, widthTable) == 16);

// Face names are at most 31 UTF-16 characters and a terminating zero.
inline constexpr int kFontNameChars = 32;

struct TextStyle;

struct FontManagerOps {
  void (*cleanUp)() = nullptr;                            // the manager's clean-up operation
  uint16_t (*charsetAndPitch)(uint8_t* record) = nullptr;  // fills the record's word at +30
  bool (*fontNameForNumber)(int16_t number, char16_t* name) = nullptr;
  int16_t (*fontNumberForName)(const char16_t* name) = nullptr;
  int16_t (*fontInfoForPort)(FontInfoRecord* out, uint16_t word, GrafPtr port) = nullptr;
  // Measures a label (zero-terminated UTF-16, with its run markup) in a text style into a
  // TextRunList: *out, when it holds the caller's handle, is resized and filled, else a new
  // handle is made into it. wrapWidth is 24.8 fixed (0: no wrapping); the measuring port is the
  // current canvas port. 0, or a status with *out untouched.
  int16_t (*measureTextRuns)(const char16_t* label, const TextStyle* style, Handle* out,
                             int32_t wrapWidth) = nullptr;
};
// Returns the operations replaced.
FontManagerOps SetFontManagerOps(const FontManagerOps& ops);
FontManagerOps GetFontManagerOps();

// The installed font map, freed by StopFontManager; nil while there is none.
Handle GetInstalledFontMap();
void SetInstalledFontMap(Handle map);

// The font manager's clean-up, then the installed font map is freed when there is one.
void StopFontManager();

// (pitch and family) << 8 | character set of the font of a text font record (font number, size
// and face), stored in the record's word at +30 and returned. Without a font manager the record
// is left as it is and its present word returned.
uint16_t GetFontCharsetAndPitch(uint8_t* record);

// The face name of a font number (zero-terminated, at most 31 characters) into name, which holds
// kFontNameChars; false and name untouched when the number is unknown. Without a font manager the
// Toolbox font list answers.
bool GetFontNameForNumber(int16_t number, char16_t* name);
// The font number of a face name, compared without regard to case; 0 when none is known. Without
// a font manager the Toolbox font list answers.
int16_t GetFontNumberForName(const char16_t* name);
// The metrics of the port's font (nil: the current port) with the character-set word; 1 when
// out was filled, 0 (out untouched) when they cannot be had.
int16_t GetFontInfoForPort(FontInfoRecord* out, uint16_t word, GrafPtr port);
// The text engine's layout mode while a chart text is measured: 0x8000000 when the text runs right
// to left or vertically, else 0.
inline constexpr uint32_t kTextLayoutReversed = 0x8000000;
void SetTextLayoutMode(uint32_t mode);
uint32_t GetTextLayoutMode();
// The installed manager's label measuring (the measureTextRuns operation above); without one,
// the plain measure of core/plain_label_measure.h.
int16_t FontManagerMeasureTextRuns(const char16_t* label, const TextStyle* style, Handle* out,
                                   int32_t wrapWidth);
