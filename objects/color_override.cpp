/*
 * Holds the one shared override index; -1 leaves colours alone.
 */
#include "objects/color_override.h"

int16_t gColorOverrideIndex = -1;
