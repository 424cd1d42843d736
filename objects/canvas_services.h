#pragma once
// Small services of the canvas that drawing and text code lean on: the document colour nearest an
// RGB value, a rich-text character format applied to a text style, whether a page needs pattern
// fills, and the process-wide device-output mode.
#include <cstdint>

#include "platform/win32/richedit.h"

class CPWCanvas;
struct TextStyle;

// True when every byte of the two colours differs by at most the tolerance.
bool ColorsAreClose(uint32_t a, uint32_t b, int16_t tolerance);

// The index of the colour in the canvas document's colours: the last exact match of the low 24
// bits, else the first entry within 14 of it; -1 without a document, a colour table or a match.
int32_t FindCanvasColorIndex(CPWCanvas* canvas, const uint32_t* rgb);

// Applies the masked fields of a format (its size field must be 116) to the style.
void ApplyCharFormatToStyle(CPWCanvas* canvas, const CHARFORMAT2W* format, TextStyle* style);

// Whether an object of the canvas's list (inside charts and groups too) is filled with a bitmap
// pattern: pattern 4 or above and no special fill.
bool UsesPatternFills(CPWCanvas* canvas);
// The name the drawing of a canvas into a device context calls it by.
bool CanvasUsesPatternFills(CPWCanvas* canvas);

// While non-zero, local points and page coordinates convert through the output device's origin.
void SetDeviceOutputMode(int16_t mode);
int16_t GetDeviceOutputMode();
