#pragma once
// The default paragraph levels of a text switched to bullets. The bullet texts' own levels come
// with their subsystem; until then every text gets the five default levels.
#include <cstdint>

struct TextStyle;

// Fills the 392-byte levels record: five levels, left indent 12 points plus 40 points a level,
// sizes 24, 18, 14, 12 and 10 points, spacing 100. The style is not read yet.
void InitParagraphLevels(uint8_t* levels, const TextStyle* style);
