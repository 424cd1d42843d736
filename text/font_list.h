#pragma once
// The font manager installs its style key provider into the core's font list.
#include "core/font_list.h"
