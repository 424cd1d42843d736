#pragma once
// The core's own plain label measuring, for a process without a font manager (the program always
// installs one, which reads the run markup and wraps): one run per line (lines end at CR, LF or
// CR LF), no run markup and no wrapping, measured with the platform font of the style at the
// screen's resolution; the result is a TextRunList (core/text_run_list.h). Also the logical font of a text style, as the font manager makes it.
#include <cstdint>

#include "platform/win32/fonts.h"
#include "toolbox/pwml.h"

struct TextStyle;

// As FontManagerOps::measureTextRuns: *out (the caller's handle, or nil for a new one) is resized
// and filled; 0, paramErr without a label, style or out, the memory status with *out untouched.
int16_t MeasurePlainTextRuns(const char16_t* label, const TextStyle* style, Handle* out,
                            int32_t wrapWidth);

// The logical font of the style's font number, face bits (1 bold, 2 italic, 4 underline) and
// character set (the low byte of its character-set word, default when 0), height -pixelHeight
// truncated.
void TextStyleLogFont(const TextStyle* style, double pixelHeight, LOGFONTW* lf);
