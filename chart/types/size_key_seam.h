#pragma once
// The size key's operations that belong to the chart types and are not in size_key_ops.h: the
// layout of sample circles that are not stacked, and the follow-up of a moved chart frame. Until
// the chart types bring their own the circles stay as made; the frame follow-up is whole.
#include <cstdint>

#include "core/status.h"
#include "model/page_coords.h"

struct SizeKeyWork;
struct SizeKeyRecord;

// Places the sample circles and labels of a key without flag 0x20.
PWStatus SampleCircleLayout(SizeKeyWork* work);
// Moves the stored box and size axis line by the move of the chart frame since the key was
// placed (the frame then is the box's top-left less its stored offset).
void FrameFollowUp(SizeKeyRecord* record, LRect frame);
