#pragma once
// The conversions every part of the in-place editor uses: page units to the control's twips and
// to points, a style run to the control's character format, and the background that keeps a
// text colour readable.
#include <cstdint>

#include "platform/win32/richedit.h"
#include "text/styled/rtf_writer.h"
#include "text/styled/styled_text.h"

// One page point stays one screen pixel at 100 %: the value at the port's zoom, times 72 / dpi,
// in twips, plus 1, shifted right by 8 and clamped to 16 bits.
int32_t LToTwips(GrafPtr port, int32_t value, int32_t dpi);
inline int32_t LToPoints(int32_t value) { return value >> 8; }
// Palette-relative grey 92, 92, 92 for light text, palette-relative white for the rest.
COLORREF ContrastingBackground(COLORREF colour);
// The character format of a run; the colour from the table by the run's colour index (black
// outside it), the face from the font table (the stock GUI font's when the number is unknown).
void CharFormatFromRun(const StyleRun* run, CHARFORMAT2W* charFormat, const RTFColorTable* colors);

// The mask CharFormatFromRun fills.
inline constexpr DWORD kRunCharFormatMask = 0xFE43000E;
