#pragma once
// The documents layer reports formula statuses and clears result columns through the data layer.
#include "data/formula_errors.h"
