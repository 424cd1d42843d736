#pragma once
// Drawing a styled text into its port: its visible lines run by run, with shadows and rotation,
// and the selection feedback (the blinking caret and the inverted highlight).
#include <cstdint>

#include "core/page_point_rect.h"
#include "text/styled/styled_layout.h"
#include "text/styled/styled_text.h"
#include "toolbox/pwml.h"

inline constexpr int16_t kTextWindowMessage = 109;

// Told of each colour set while text is written out.
using StyledColorHook = void (*)(StyledTextContext* context, int16_t colorIndex);

// Tells the window of the port that text is about to be drawn into it.
void NotifyTextWindow(GrafPtr port);

// Draws the lines meeting rect (the text rectangle when nil).
void DrawStyledText(Handle record, const LRect* rect);
// Draws the context's current line from run runIndex; the line rectangle is the context's.
void DrawStyledLine(StyledTextContext* context, int32_t runIndex);
// The length of the next piece of the line from segmentStart (0 at the line's end) and its x
// from the line start.
int32_t NextDrawSegment(StyledTextContext* context, int32_t segmentStart, int32_t* runIndex,
                        int32_t* position);
// Draws count bytes from start at the context's pen; the pen x accumulator advances by the width.
void DrawTextSegment(const uint8_t* bytes, int32_t start, int32_t count, StyledTextContext* context);
void SetRunColor(StyledTextContext* context, int16_t colorIndex);
void EraseLRect(GrafPtr port, const LRect& rect);

// Lays the text out again, drawing it (unless flag 0x20); rect is erased or invalidated first.
void UpdateStyledText(Handle record, const LRect* rect);

void BlinkCaret(Handle record);
void InvertCaret(Handle record);
void ComputeCaretRect(Handle record);
// The selection's region into the context's newHighlight.
void SelectionRegion(StyledTextContext* context);
void HighlightSelection(StyledTextContext* context, bool state);

int32_t BulletBaseline(Handle record, int32_t lineBottom, int32_t lineStart);
// In level mode, the bullet of the current line's paragraph as a symbol object: drawn on the
// record's port (message 45) or written to PostScript (59); size is the bullet box's height.
// With pdfPage (a PDF page's context id) the output goes to that PDF page (127) instead.
void DrawParagraphBullet(StyledTextContext* context, int32_t size, bool postscript, uint32_t pdfPage = 0);

// The drawing pass of the layout: one line that was just laid out.
void DrawLaidOutLine(StyledTextContext* context, const LRect& lineRect);
