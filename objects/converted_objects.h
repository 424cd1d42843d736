#pragma once
// What the picture and metafile converters share: shape records made the same way, added to a
// list keeping its chain links, points copied into a handle, and text objects built through the
// styled text engine (draw/pict_text.h) in two passes, the first measuring only.
#include <cstddef>
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "toolbox/pwml.h"

inline constexpr int16_t kConvertedTextFailed = 1;

// A cleared record of the kind, selected, with the attributes.
ObjectRecord NewConvertedShape(uint16_t kind, ObjectProc proc, const ObjectAttributes& attributes);
// A copy of made in a new record of the list; its index, -1 when there is no room.
int16_t AddConvertedObject(GrafPtr port, Handle list, const ObjectRecord& made);
// A new handle of the points as (v, h) 32-bit pairs; nil without memory.
Handle NewLPointHandle(const LPoint* points, size_t count);

// The one style run of a converted text.
struct ConvertedTextRun {
  int16_t font = 0;
  int16_t size = 12;
  uint8_t face = 0;
  uint8_t color = 0;
  uint8_t horizontal = 0;  // 2 centre, 4 right, 0x80 justified, else left
  uint8_t vertical = 0;    // 0x10 middle, 0x20 bottom, 0x40 baseline, else top
  uint16_t charset = 0;    // the font's (pitch and family) << 8 | character set
  uint8_t styleWords[4] = {};
  uint32_t locale = 0;
};

// The text block: the text and a NUL padded to even length, the alignment word, the run and its
// closing copy, an empty paragraph format. Nil without memory; *align gets the alignment word.
Handle NewConvertedTextBlock(const uint8_t* text, int32_t length, const ConvertedTextRun& run, uint32_t* align);

// How a converter's text box sits around its text (page units).
struct ConvertedTextBox {
  int32_t leftInset = 1024;     // of the engine's rectangles inside the box
  int32_t measureShift = 1024;  // the measured box's left moves left by this
  int32_t measureExtra = 4096;  // the measured box is the text's width and this
  int32_t heightExtra = 0;      // added to the laid-out height
};

// Builds the text object of the block over rect into list (measuring only: nothing is added and
// rect becomes the measured box). 0, or 1 when the text cannot be made; *last is the new index
// (-1 when it failed).
int16_t MakeConvertedText(GrafPtr port, Handle list, LRect* rect, const TextStyle& style, Handle block,
                          int32_t length, uint32_t align, bool measureOnly, const ConvertedTextBox& box,
                          int16_t* last);
