#pragma once
// The colours, spot colours and special fills of the PostScript operators: pattern numbers and
// colour indexes of the document of the current canvas turned into gray, CMYK and separation
// settings and into blends and tiled patterns. Colours are always written as CMYK.
#include <cstdint>
#include <string>

#include "objects/kinds/ps_element.h"

namespace pwoutput {

// C, M, Y and K, each 0 to 1.
struct PSCMYK {
  double c[4] = {0, 0, 0, 0};
  bool operator==(const PSCMYK&) const = default;
};

inline constexpr int16_t kFirstSpotColor = 90;
inline constexpr int16_t kLastSpotColor = 121;

// Colour i of the current canvas's document; an index past its table (or no table) is black.
// With gray output: black when any ink, else white.
PSCMYK GetColorCMYK(int16_t index);
// Pattern p painted in fg over bg: 2 the background, 3 and non-tints the foreground, a tint the
// two mixed. Gray output as above.
PSCMYK GetTintCMYK(int16_t pattern, int16_t fg, int16_t bg);
// The current step of the element's fill blend; never gray.
PSCMYK PSBlendColor(const PSElement* element);
// Step `step` (from 1) of a blend of `steps` from colour `from` to colour `to`, as the text of
// chart types 75 and 76 takes it; with gray output the from-colour decides.
PSCMYK GetGradientStepCMYK(int16_t from, int16_t to, int16_t steps, int16_t step);
// The four components, each followed by a blank.
std::string PSColourText(const PSCMYK& colour);

// Codes 1001, 1002, 1004 and 1005.
int16_t PSColourOperator(int16_t code, PSElement* element);
// 1 when colour is a usable spot colour (90 to 121, flagged in the table, named and usable in the
// spot list); with write set its separation setting was written, colourText rebuilt first.
int16_t PSWriteSpotColor(int16_t colour, int16_t pattern, int16_t foreground, int16_t overprint,
                         std::string* colourText, PSElement* element, int16_t write);
// 1 when a text colour is a usable spot colour (90 to 121 only; 255, no colour, never is).
int16_t PSIsSpotTextColor(int16_t colour);
// The stroke's spot colour, written; 1 when it is one.
int16_t PSStrokeSpotColor(PSElement* element);
// A blend or tiled bitmap over the current path; 1.
int16_t PSWriteSpecialFill(PSElement* element);

}  // namespace pwoutput
