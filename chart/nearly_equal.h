#pragma once
// The chart engine compares doubles as the formula functions do.
#include "core/nearly_equal.h"
