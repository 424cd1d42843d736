#pragma once
// The former name of contour_view.h, kept while files still include it.
#include "chart/contour/contour_view.h"
