#pragma once
// The PostScript writer's image buffer, which the core teardown frees.
#include "core/ps_image_buffer.h"
