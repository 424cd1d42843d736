#pragma once
// Chart text objects drawn with GDI+: the measured runs of a text object (normal, superscript
// and subscript, line by line) aligned in its box, in its font, size, style and colour, with its
// transform; with DrawString, or as filled glyph outlines when the font cannot be drawn that way
// or the transform shears the text on a device. The outlines can be collected instead.
#include <cstdint>

#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// What CollectTextObjectOutline fills: the outlines go into path; brush receives a copy of the
// text brush (the caller deletes it).
struct TextOutlineCollector {
  ObjectRecord* record = nullptr;
  pwgdiplus::GraphicsPath* path = nullptr;
  pwgdiplus::Brush* brush = nullptr;
};

// Faces that are always drawn as outlines.
bool IsOutlineOnlyFace(const char16_t* face);
// The superscript and subscript size in percent of the text: 80, or 100 with the preference.
int32_t SuperscriptPercentage();

// How the last DrawTextObjectGdip drew: true with outlines.
bool LastTextDrawUsedOutlines();

// 1 when drawn, 0 when there was nothing to draw, no device context or no usable graphics.
int16_t DrawTextObjectGdip(GrafPtr port, ObjectRecord* object, TextOutlineCollector* collector);
int16_t DrawTextObject(GrafPtr port, ObjectRecord* object);
int16_t CollectTextObjectOutline(GrafPtr port, TextOutlineCollector* collector);
