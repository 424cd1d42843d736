#pragma once
// The text codes of the operator procedure: the font and colour of a text, and the string shows
// (plain, centred symbol, small, underlined, struck through, one position per character). Text in
// the system's symbol font, and TrueType text while TrueType paths are on, is written as glyph
// outlines instead of with a PostScript font.
#include <cstdint>

#include "objects/kinds/ps_element.h"

namespace pwoutput {

// The export option of TrueType paths (profile "Import_Export", "TrueType_Paths"); 0 by default.
extern int16_t gPSTrueTypePaths;
// The chart type being output: the chart engine's current chart type, which a chart's output
// makes its own while its objects are sent. Types 75 and 76 take their outline text colour from
// the object's blend.
int16_t CurrentOutputChartType();

// Codes 1017, 1019, 1024, 1025, 1028, 1029, 1030 and 1034; 1.
int16_t PSTextOperator(int16_t code, PSElement* element);
// 1 when the element's text goes out as outlines.
int16_t PSIsOutlineText(const PSElement* element);

}  // namespace pwoutput
