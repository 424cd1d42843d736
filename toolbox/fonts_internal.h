#pragma once
// Inside the library: the font list's start and end, and the logical font of a port's text
// settings, which the port font and the text procedure share.
#include <QByteArray>
#include <vector>

#include "platform/win32/fonts.h"
#include "toolbox/mactypes.h"

namespace pwml {

// Builds the font list when the library runs on its own emulation (no media-layer module).
OSErr PWMLInitFontList(void* quickTimeModule);
void PWMLTermFonts();

// The family names in font-number order, bytes in the ANSI code page.
const std::vector<QByteArray>& FontList();

// The logical font of the text fields: size in points at the screen's vertical resolution, bold,
// italic and underline from the face, strike-out from the extend bit, the font-list name of the
// number as face (empty for a number outside the list).
LOGFONTW PortLogFont(int16_t txFont, uint8_t txFace, int16_t txSize);

}  // namespace pwml
