#pragma once
// The output layer keeps the screen resolution that page-coordinate conversions scale by.
#include "draw/screen_dpi.h"
