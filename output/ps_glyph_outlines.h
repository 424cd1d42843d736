#pragma once
// Text written as the filled outlines of its glyphs, one gsave'd path per character, in 1/256
// point: for the system's symbol font and for TrueType text while TrueType paths are on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "objects/kinds/ps_element.h"

namespace pwoutput {

// The contours of an outline buffer (GGO_NATIVE form) as path operators, quadratic splines as
// curveto; a record that runs past the buffer ends the walk.
std::string GlyphOutlinePath(const void* buffer, size_t size);
// The line that paints a glyph: "closepath fill\n" from 256 on, "TTSym\n" with a low byte, else
// "f\n".
const char* GlyphPaintLine(int16_t paintMode);
// The element's text as outlines at the element's positions (or from the current point); 0, or 1
// when a glyph's outline could not be read (the text ends there).
int16_t EmitGlyphOutlines(PSElement* element, const int32_t* positions, int16_t paintMode);

// While one lives, the outlines of the glyphs read are kept for the glyphs asked again; an export
// holds one, for the fonts may change between exports.
struct GlyphOutlineKeeping {
  GlyphOutlineKeeping();
  ~GlyphOutlineKeeping();
  GlyphOutlineKeeping(const GlyphOutlineKeeping&) = delete;
  GlyphOutlineKeeping& operator=(const GlyphOutlineKeeping&) = delete;
};

// 0 when no keeping lives, else a number of the outermost one, new for each: what is kept for
// the glyphs may be kept for that number.
uint32_t GlyphOutlineKeepingRun();

// Gives the drawing layer's glyph outline font the PostScript writer's emits; at start-up.
void InstallGlyphPSWriter();

}  // namespace pwoutput
