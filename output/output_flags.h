#pragma once
// The output layer sets the printing and export state that the drawing code reads.
#include "draw/output_flags.h"
