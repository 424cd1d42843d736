#pragma once
// The pie steps whose own code comes later: the slice labels and the pie's depth. Until then
// each makes nothing and answers 0.
#include "core/status.h"

struct PieBuildContext;

PWStatus MakePieLabels(PieBuildContext* context);
PWStatus MakePieDepth(PieBuildContext* context);
