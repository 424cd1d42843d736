#pragma once
// The chart engine installs its copier into the object engine.
#include "objects/chart_object_copy.h"
