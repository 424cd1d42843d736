#pragma once
// Taking a picture apart into drawing objects belongs to the picture conversion of this layer,
// whose code comes later. Until then no picture can be taken apart: the answer is 1 (not done),
// and the caller keeps its picture whole.
#include <cstdint>

#include "toolbox/pwml.h"

// 0 when the picture became objects of the port's list.
int16_t ConvertPictureToObjects(GrafPtr port, PicHandle picture, int16_t h, int16_t v);
