#pragma once
// The colour blend that the text renderer sets up for blended fills (colour-index override -10):
// the two colour indices, the step count and the current step.
#include "draw/gdiplus_attributes.h"

extern pwdraw::BlendRecord gBlendRecord;
