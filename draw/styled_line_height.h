#pragma once
// The height of one line of a styled text record, measured with the Windows font of the line's
// tallest run. The record's layout belongs to the text engine, which installs the question that
// finds that run; without it nothing is known.
#include <cstdint>

#include "platform/win32/fonts.h"
#include "toolbox/pwml.h"

// What the text engine answers about line n of a record.
struct StyledLineRun {
  GrafPtr port = nullptr;  // the record's port, nil: the current canvas port
  uint16_t flags = 0;      // the record's flags
  int16_t font = 0;        // the largest run the line covers
  int16_t size = 0;
  uint8_t face = 0;
  uint16_t script = 0;     // character set in the low byte, pitch and family in the high byte
};
// False when the record or the line cannot be read.
using StyledLineRunProc = bool (*)(Handle record, int32_t line, StyledLineRun* out);
// Returns the procedure replaced.
StyledLineRunProc SetStyledLineRunProc(StyledLineRunProc proc);

// Ascent + descent + external leading of the line's font, plus 3 for a record in paragraph
// level mode (flag 0x800); the text metrics into metrics when it is not nil. 0 for a nil record
// or when the line cannot be measured. The last font asked for and its metrics are kept, so the
// font is made again only when the font, size, face or script word change.
int32_t StyledLineHeight(Handle record, int32_t line, TEXTMETRICW* metrics);
// Fonts made by StyledLineHeight since the cache was last emptied.
int32_t StyledLineHeightFontsMade();
// Forgets the kept font and metrics and the count; for a fresh core.
void ResetStyledLineHeightCache();
