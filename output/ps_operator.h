#pragma once
// The PostScript operator procedure: every object that is output as PostScript fills a PSElement
// and calls the current operator procedure with a code; the paths, line settings, paint codes,
// placed pictures, clips and images are written here, the colour and text codes by their own
// writers.
#include <cstdint>

#include "objects/kinds/ps_element.h"

namespace pwoutput {

// Codes without an entry write nothing and answer 1.
int16_t PSOperatorProc(int16_t code, PSElement* element);
int16_t EPSOperatorProc(int16_t code, PSElement* element);
// A point of the output port in page coordinates, in place: the port window's rectangle mapping,
// then minus the page origin. 1.
int16_t PSLocalToPage(LPoint* point);
// A line width (1/256 point) as the window's pen draws it, in 1/256 point: a pixel per point at
// full size, so thinner than its points on the page; 0 for no line, at least 1 for any other.
int64_t WindowPenWidth(int32_t lineWidth);
int16_t PSSetIdentityMatrix(PSElement* element);
// No character has a Symbol-font replacement: 0.
uint8_t PSSymbolCharOf(int16_t character);
int16_t PSHasSymbolChars(const char* text);  // 0

}  // namespace pwoutput
