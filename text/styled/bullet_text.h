#pragma once
// Bullet text: a styled text in level mode, each paragraph at one of five levels that fix its
// text style, bullet, indents and spacing. The levels live in the formats handle after its
// 24-byte header: the paragraph-levels record, the paragraph entries beyond the first, then the
// levels' bullet drawings (object lists in the block stream). Editing keeps one entry per
// paragraph through InsertParagraphEntries and RemoveParagraphEntries.
#include <cstddef>
#include <cstdint>

#include "objects/object_attributes.h"
#include "text/styled/styled_text.h"
#include "toolbox/pwml.h"

inline constexpr int16_t kBulletLevelCount = 5;
inline constexpr uint8_t kParagraphLevelsVersion = 2;
inline constexpr int16_t kBulletFontPlain = -1, kBulletFontDrawing = -2, kBulletFontSymbol = -3;
inline constexpr uint8_t kMaxParagraphs = 255;  // the count is one byte

struct LevelFormat {
  int16_t bulletChar;       // 0: for a drawing bullet the level number
  int16_t bulletFont;       // 2: a font number or one of kBulletFont*
  uint8_t bulletSize;       // 4
  uint8_t bulletAttr;       // 5
  uint8_t reserved6[2];     // 6
  TextStyle style;          // 8
  int32_t bulletIndent;     // 40
  int32_t firstLineIndent;  // 44
  int32_t textIndent;       // 48
  int16_t lineSpacing;      // 52: percent
  int16_t spaceBefore;      // 54: points
  int16_t spaceAfter;       // 56
  uint8_t reserved58[6];    // 58
};
static_assert(sizeof(LevelFormat) == 64 && offsetof(LevelFormat, style) == 8 &&
              offsetof(LevelFormat, bulletIndent) == 40 && offsetof(LevelFormat, lineSpacing) == 52 &&
              offsetof(LevelFormat, spaceAfter) == 56);

struct ParagraphEntry {
  int16_t level;         // 0
  uint8_t reserved[6];   // 2
  uint8_t bullet[8];     // 8: the level's first 8 bytes
};
static_assert(sizeof(ParagraphEntry) == 16 && offsetof(ParagraphEntry, bullet) == 8);

struct ParagraphLevels {
  uint8_t paragraphCount;            // 0
  uint8_t version;                   // 1
  uint8_t reserved2[6];              // 2
  LevelFormat levels[kBulletLevelCount];  // 8
  int32_t drawingBytes;              // 328
  int32_t drawingOffset[kBulletLevelCount];  // 332: from the start of the drawings
  int32_t drawingSize[kBulletLevelCount];    // 352: 0 no drawing
  int32_t reserved372;               // 372
  ParagraphEntry first;              // 376
};
static_assert(sizeof(ParagraphLevels) == 392 && offsetof(ParagraphLevels, levels) == 8 &&
              offsetof(ParagraphLevels, drawingBytes) == 328 && offsetof(ParagraphLevels, drawingOffset) == 332 &&
              offsetof(ParagraphLevels, drawingSize) == 352 && offsetof(ParagraphLevels, first) == 376);
inline constexpr int32_t kParagraphLevelsAt = int32_t(sizeof(TextFormatHeader));
inline constexpr int32_t kBulletFormatsBytes = kParagraphLevelsAt + int32_t(sizeof(ParagraphLevels));

// The five default levels (or, with a model run, its font, size, face, colour and shadow in
// every level) and one paragraph at level 0.
void InitParagraphLevels(ParagraphLevels* levels, const StyleRun* modelStyle);

int16_t BulletTextObjectProc(int16_t message, GrafPtr port, void* data);

// Editing hooks. 1 done (nothing to do included); memFullErr when memory fails or the entries
// would pass the one-byte count; nothing is changed then.
int16_t InsertParagraphEntries(Handle record, const uint8_t* bytes, int32_t count);
int16_t RemoveParagraphEntries(Handle record);
// Entries added (or, negative, removed) by the last hook.
int32_t ParagraphCountChange();

// Tab (promote false) and Shift+Tab: the paragraphs meeting the selection one level down or up;
// their text takes the level's style, and the text is laid out and drawn again.
void ChangeParagraphLevels(Handle record, bool promote);
void ApplyLevelToRun(const ParagraphLevels* levels, StyleRun* run, int16_t level);
void LevelStyleFromRun(const StyleRun* run, ParagraphLevels* levels, int16_t level);
// One run per paragraph in its level's style, the closing run kept; the entries' bullet bytes
// copied from their levels.
void RebuildLevelRuns(Handle record);
// The paragraph that holds offset, and the level of paragraph n (-1 when the formats hold none).
int32_t ParagraphOfOffset(Handle record, int32_t offset);
int16_t ParagraphLevelAt(Handle formats, int32_t paragraph);

// Stores a drawing (an object list) as the bullet of the current level of the bullet object at
// (list, index); its text is closed into the object and its bounds invalidated. Returns 0.
int16_t SetLevelDrawing(GrafPtr port, Handle list, int16_t index, Handle objectList);
// A new object list of the level's drawing on the port's page; nil when the level has none, the
// stored drawing does not lie inside the handle, or memory runs out.
Handle LevelDrawing(Handle formats, int16_t level, GrafPtr port);

// One level's format as a common bullets object's message sets it: with which bit 1 the bullet
// character (then a plain character), with bit 2 the bullet attribute; indents and spacing always.
struct LevelFormatBlock {
  int16_t level;
  int16_t which;
  int16_t bulletChar;
  uint8_t bulletAttr;
  uint8_t reserved;
  int32_t bulletIndent;
  int32_t firstLineIndent;
  int32_t textIndent;
  int16_t lineSpacing;
  int16_t spaceBefore;
  int16_t spaceAfter;
};
inline constexpr int16_t kLevelFormatSetsChar = 1, kLevelFormatSetsAttribute = 2;
// Sets the level's format on the bullet text at (list, index), rebuilds its runs from the levels,
// lays it out again without drawing, stores it into the object and invalidates its frame. 1 when
// done; 0 for no such text, a level outside 0 to 4 or a text without levels.
int16_t SetLevelFormat(GrafPtr port, Handle list, int16_t index, const LevelFormatBlock& block);

// Kind 49's procedure and the bullet drawing routines, with the symbol objects' procedure.
void InstallBulletTexts();
