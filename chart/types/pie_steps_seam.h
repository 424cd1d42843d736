#pragma once
// The pie step whose own code comes later: the pie's depth. Until then it makes nothing and
// answers 0.
#include "core/status.h"

struct PieBuildContext;

PWStatus MakePieDepth(PieBuildContext* context);
