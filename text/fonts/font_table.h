#pragma once
// The document font table: font numbers hold only within one run, so a document, a library item
// or a clipboard selection carries a table naming each font it uses. Written from the fonts its
// objects and charts use; read back, it is re-mapped onto the fonts installed now (a missing font
// becomes the default font) and every text-bearing object is told to translate its stored numbers
// through it. Also the PostScript names of fonts, the family style table and small font helpers.
#include <cstddef>
#include <cstdint>

#include "platform/win32/fonts.h"
#include "toolbox/pwml.h"

// One entry: a length-prefixed name (UTF-8 when the font map knows the font, else the Toolbox
// name), the character-set word, the number the document's objects used and the number now.
#pragma pack(push, 1)
struct FontTableEntry {
  uint8_t nameLength;  // 0 to 61
  uint8_t name[61];
  uint16_t word;
  int16_t storedNumber;
  int16_t currentNumber;  // filled by RemapFontTable; 0 when written
};
#pragma pack(pop)
static_assert(sizeof(FontTableEntry) == 68 && offsetof(FontTableEntry, word) == 62 &&
              offsetof(FontTableEntry, storedNumber) == 64 &&
              offsetof(FontTableEntry, currentNumber) == 66);
inline constexpr int32_t kFontTableEntrySize = 68;
inline constexpr int32_t kFontTableNameBytes = 61;

// The table of the current document / of a selection; nil without a document or memory.
Handle CollectUsedFonts();
Handle CollectSelectionFonts(GrafPtr port, bool charts);
// Into the table being built: the fonts of each canvas of the current document not marked as
// skipped (flag 1: selected objects only).
void CollectCanvasFonts(int16_t flag);
// Into the table being built: nothing when an entry has that stored number already.
void AddFontEntry(int16_t number, uint16_t word);

// Applies a table read with a document to the document's canvases (and charts), then disposes
// of the table.
void ApplyDocumentFontTable(Handle doc, Handle table);
// True when a face of the table is missing here or has another number than the one stored.
bool FontTableMovesAFace(Handle table);
// Fills the current numbers, names and words of every entry from the installed fonts; the table
// becomes the one being applied. False for no table.
bool RemapFontTable(Handle table);
void RemapCanvasFonts(Handle doc, Handle table);
// Sends the font-remap message to every text-bearing object of a list (attached lists first,
// group members in place of the group). 1, or 0 when the walk cannot start.
int16_t CollectObjectFonts(GrafPtr port, Handle list);
// The index of the first entry with the stored number (and the word, when it is not 0); the
// byte-swapped number is tried once more. -1 when none or no table.
int32_t FindFontEntry(int16_t number, uint16_t word, Handle table);
// The current number of the entry found as FindFontEntry finds it (the word given or 0), its word
// stored through word when given; the number unchanged when none is found.
int16_t RemapFontNumber(int16_t number, Handle table, uint16_t* word);
// The table the font-remap message is answered from; nil outside an application.
Handle GetTableBeingApplied();
// The table remapped by RemapFontTable is no longer answered from (a reader disposes it).
void EndFontTableApplication(Handle table);

// The chart settings' part of collecting and remapping, installed by the chart engine.
struct ChartFontOperations {
  void (*collect)() = nullptr;  // calls AddFontEntry for each chart font of the current document
  void (*remap)() = nullptr;    // translates the charts' numbers through GetTableBeingApplied
};
ChartFontOperations SetChartFontOperations(const ChartFontOperations& ops);

// NoteFontUsed for a logical font: its number by face name, its height as the size, its
// character set and pitch as the word, its face from the metrics of a font made from it.
void NoteLogFontUsed(const LOGFONTW* lf);
// The number of a font named by a length byte and UTF-8 bytes (at most 31 characters taken).
void GetFontNumberFromPString(const uint8_t* name, int16_t* number);

// The PostScript name of a font and face into a length-prefixed string: from the font's family
// resource when there is one (1), else its Toolbox name with every space a hyphen (0).
int16_t GetPostScriptFontName(int16_t number, uint8_t face, uint8_t* out);
// The family resource's name for a face; false for a resource too short for what it claims.
bool FondPostScriptName(const uint8_t* fond, size_t size, uint8_t face, uint8_t* out,
                        int16_t* fontClass);
// The rule without a family resource.
void HyphenatedPostScriptName(const uint8_t* toolboxName, uint8_t* out);
// The font class of the family last used for a name.
int16_t GetPostScriptFontClass();
// Every family resource's PostScript names: a 16-bit count, then 64-byte records of font number,
// face bits and a length-prefixed name. Nil while memory is low or without memory.
Handle BuildFondStyleTable();
// The number and face of the first record whose name equals name (length first, then the
// Toolbox comparison: case counts, diacritics do not); false when none.
bool FindFondStyleEntry(const uint8_t* name, Handle table, int16_t* number, uint8_t* face);
// The style index of a face and its inverse.
inline int32_t FondStyleIndex(uint8_t face) { return ((face & 3) | ((face >> 3) << 2)) & 0x3F; }
inline uint8_t FondStyleFace(int32_t index) { return uint8_t(((index >> 2) << 3) | (index & 3)); }

// The double-byte character sets: Japanese, Korean, Johab, simplified and traditional Chinese.
bool IsDBCSCharset(int32_t charset);
// The core's second stored font number: nothing stores it.
int16_t GetSecondFontNumber();
// Called with a wide text before its characters are placed; fills nothing and answers 1.
int16_t TextPlacementHook(const char16_t* text, int32_t length, void* positions, int32_t items,
                          void* out, int32_t flag, int32_t charset);
