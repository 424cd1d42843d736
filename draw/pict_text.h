#pragma once
// What converted pictures need of the styled text engine, which lives above this layer: a text
// record made and laid out over a rectangle, its measures, its rectangles moved, flattened and
// disposed. The text layer's routines are installed at start-up; without them no picture text
// can be made and the conversion answers 1 at the first text.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct PictTextMeasure {
  int32_t height = 0;       // of the laid-out text, page units
  int32_t firstAscent = 0;  // of its first line
  int32_t width = 0;        // of its widest line
};

struct PictTextServices {
  // A styled text record over rects (box, text) of the text's bytes (no closing space) with its
  // 24-byte style runs (runCount of them, the closing one included) and its paragraph format
  // handle, laid out with flags; nil when it cannot be made.
  Handle (*newRecord)(GrafPtr port, uint16_t flags, const LRect rects[2], const uint8_t* text,
                      int32_t length, Handle runs, int16_t runCount, Handle format) = nullptr;
  void (*measure)(Handle record, PictTextMeasure* out) = nullptr;
  void (*setRects)(Handle record, const LRect rects[2]) = nullptr;
  Handle (*flatten)(Handle record) = nullptr;
  void (*dispose)(Handle record) = nullptr;
};

// Returns the services replaced.
PictTextServices SetPictTextServices(const PictTextServices& services);
const PictTextServices& GetPictTextServices();
