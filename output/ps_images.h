#pragma once
// Image objects as PostScript: the pixels as hexadecimal samples for the procedure set's
// DoGrayImage and DoColorImage, inside a save and restore of their own. Only rows that lie inside
// the image handle are written, and an index past the colour table's entries is black.
#include <cstdint>

#include "objects/kinds/ps_element.h"
#include "toolbox/pwml.h"

namespace pwoutput {

// Byte places of an image object's handle.
inline constexpr int32_t kImageBounds = 0;        // four int16: top, left, bottom, right
inline constexpr int32_t kImageKind = 8;          // 1 one-bit, 2 and 3 indexed, 4 direct
inline constexpr int32_t kImageRowBytes = 10;
inline constexpr int32_t kImagePixelOffset = 44;  // int32 from kImageDataBase
inline constexpr int32_t kImageTableOffset = 48;  // int32 from kImageDataBase
inline constexpr int32_t kImageDataBase = 136;

// The image of the element's object, whose data slot holds the image handle. 1.
int16_t EmitImage(PSElement* element);
void EmitGrayImage1(PSElement* element, Handle image);
void EmitIndexedImage(PSElement* element, Handle image);
void EmitDirectImage(PSElement* element, Handle image);

}  // namespace pwoutput
