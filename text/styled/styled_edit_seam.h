#pragma once
// The editing operations on an open styled text that the text element procedure calls by name
// before the editing code exists: keys and commands change nothing, a click puts the caret where
// it fell, and the selection is set and clamped to the text. The highlight requests go to a sink
// that the canvas glue (or a test) installs.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

// Edit commands of StyledTextEditCommand.
inline constexpr int16_t kStyledCut = 0, kStyledCopy = 1, kStyledPasteText = 2, kStyledClear = 3,
                         kStyledPasteWithStyles = 5;

// 1: the byte was taken (0 while waiting for the second byte of a pair).
int16_t StyledTextKey(Handle record, uint8_t byte);
// 1 when the key is an arrow, home, end or page key and was taken, else 0.
int16_t StyledArrowKey(Handle record, int16_t key, bool extend);
void StyledTextEditCommand(Handle record, int16_t command);
// Tracks a click at the page point; 0 for a nil record.
int16_t TrackTextClick(Handle record, LPoint point, bool extend);
void MoveCaretByLines(Handle record, int32_t characters, int32_t lines);
// Both ends clamped to the text (its closing space excluded); an active record's highlight is
// hidden before and shown after; an empty selection gets its caret rectangle.
void SetStyledSelection(Handle record, int32_t start, int32_t end);

// The canvas's highlight of an open text: show 1, hide 0. Nil: nothing. Returns the one replaced.
using TextHighlightSink = void (*)(Handle record, int16_t show);
TextHighlightSink SetTextHighlightSink(TextHighlightSink sink);
void HighlightObjectOn(Handle record);
void HighlightObjectOff(Handle record);
