#pragma once
// The format dialogs reach the pattern table and the pen pattern state through the drawing layer.
#include "draw/patterns.h"
