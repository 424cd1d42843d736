#pragma once
// What the object trackers tell the document while a person drags: after every drawn step the
// size of what is dragged goes to the status bar and its place to the rulers, through the core's
// port notices. The notices read the rectangle of the tracking loop that runs.
#include <cstdint>

#include "toolbox/pwml.h"

// The feedback routines (procedure ids of void (GrafPtr, TrackData*)) a tracker gets: drawing
// and reshaping send the normalised bounds' size, moving the tracked rectangle's.
uint32_t CreationFeedbackId();
uint32_t MoveFeedbackId();

// Notice 7 with bit 0x10 (the tracked rectangle) or 0x20 (the bounds of the element the loop
// draws, normalised), packed in the port's display units; 0 when no loop runs.
int32_t TrackerPackedSize(GrafPtr port, int16_t code);
// The running loop's tracked rectangle in the port's pixels, normalised; false when none runs.
bool TrackerPixelRect(GrafPtr port, Rect* out);
