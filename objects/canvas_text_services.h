#pragma once
// What the canvas's paragraph and bullet slots ask of the styled-text code, which lies above the
// model: the paragraph values and the style runs of a stored (flattened) text, switching a text's
// bullets, and the conversion of page units to twips for the rich text editor. The text layer
// installs them at start-up; until then the stored text is not read (nothing is answered and
// nothing is changed) and twips are computed here.
#include <cstdint>

#include "objects/object_procs.h"
#include "platform/win32/richedit.h"
#include "toolbox/pwml.h"

// The five values behind the stored text's header: three layout values, the line-spacing rule and
// the line spacing in page units.
struct ParagraphValues {
  int32_t first = 0;
  int32_t second = 0;
  int32_t third = 0;
  int32_t rule = 0;
  int32_t spacing = 0;
};

// The block of the paragraph-format message (126) to a text object.
struct ParagraphFormatMessage {
  ElementData element;
  PARAFORMAT2 format;
};

// The levels record of a bulleted text: a count word, a flags word, the largest line height,
// five 64-byte levels and one 16-byte paragraph entry.
inline constexpr int32_t kParagraphLevelsBytes = 392;
inline constexpr int32_t kBulletExtraHeaderBytes = 24;
inline constexpr uint16_t kLevelsCopied = 0x4000;  // in the flags word of a record handed out
inline constexpr uint16_t kLevelsSeveral = 0x0001;  // more than one text selected

struct CanvasTextRoutines {
  bool (*readParagraph)(Handle flat, ParagraphValues* out) = nullptr;
  // Spacing and rule written into the stored text in place.
  bool (*writeParagraph)(Handle flat, int32_t spacing, int32_t rule) = nullptr;
  // Where the style runs lie: byte offset, the stored run count (with the closing run) and the
  // text length (with its closing space).
  bool (*runsOf)(Handle flat, int32_t* offset, int32_t* runCount, int32_t* textLength) = nullptr;
  // The text's levels record copied out; false when the text is not bulleted.
  bool (*readBulletLevels)(GrafPtr port, Handle flat, uint8_t* levels) = nullptr;
  // A new stored text with bullets switched on or off, nil when it is already so or fails.
  Handle (*switchBullets)(GrafPtr port, Handle flat, bool on) = nullptr;
  int32_t (*toTwips)(GrafPtr port, int32_t value, int32_t dpi) = nullptr;
};
// Nil members keep their least forms; returns the routines replaced.
CanvasTextRoutines SetCanvasTextRoutines(const CanvasTextRoutines& routines);

bool ReadParagraphValues(Handle flat, ParagraphValues* out);
bool WriteParagraphValues(Handle flat, int32_t spacing, int32_t rule);
bool StoredRunsOf(Handle flat, int32_t* offset, int32_t* runCount, int32_t* textLength);
bool ReadBulletLevels(GrafPtr port, Handle flat, uint8_t* levels);
Handle SwitchBullets(GrafPtr port, Handle flat, bool on);
// (72 / dpi x the value at the window's zoom x 20 + 1) >> 8, within 16 bits.
int32_t PageUnitsToTwips(GrafPtr port, int32_t value, int32_t dpi);

// Set while the remembered format is given to the selection (プロパティの適用): a text box then
// keeps the size a person gave it.
bool IsApplyingObjectFormat();
