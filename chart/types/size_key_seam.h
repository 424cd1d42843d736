#pragma once
// The size key's operations that belong to the chart types: the layout of sample circles that are
// not stacked, the follow-up of a moved chart frame, the sample lengths of the vector and
// variation charts and the arrow sample of the vector charts. Until the chart types bring their
// own, the circles stay as made, the samples take no length and the vector key draws no arrow;
// the frame follow-up is whole.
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
// The page length a sample of the largest value takes.
int32_t VectorSampleLength(const SizeKeyWork* work);
int32_t VariationSampleLength(const SizeKeyWork* work);
// The arrow sample that vector charts show in place of the size axis line.
PWStatus VectorSample(SizeKeyWork* work);
