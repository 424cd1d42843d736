#pragma once
// The axis set-up of the triangle and percent triangle charts (types 30 and 42), until those
// charts exist: it does nothing and answers 0.
#include "core/status.h"

PWStatus SetUpTernaryAxes();
