#pragma once
// Where an element's text lies, from the turn bits of its flags (core/utilities.h) and, for a
// text in a frame turned by any angle, the unrotated frame kept with its flattened text.
#include "core/page_point_rect.h"

struct ObjectRecord;

// The rectangle in which the element's text lies: a quarter turn exchanges the width and the
// height about the centre; a text in a frame turned by any angle gives its unrotated frame.
void GetElementTextRect(const ObjectRecord* element, LRect* rect);
