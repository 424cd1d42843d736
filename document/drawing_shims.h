#pragma once
// The core's small drawing calls: text through the current port's own text procedure, a picture
// drawn through the canvas's offscreen world while the canvas draws offscreen, and the clip. In a
// namespace of their own: the platform's DrawText is another call.
#include <cstdint>

#include "toolbox/pwml.h"

namespace pwdocshims {

// count bytes from text + first at the pen, through the port's text procedure when it has a
// table of procedures, else the standard one; scaled 1:1. A count of 0 still reaches the
// procedure.
void DrawText(const void* text, int16_t first, int16_t count);
// The bytes of a length-prefixed string.
void DrawString(const uint8_t* string);
// Through the canvas's offscreen world while the canvas draws offscreen, else straight.
void DrawPictureShim(PicHandle picture, const Rect* rect);
void SetClipShim(RgnHandle region);

}  // namespace pwdocshims
