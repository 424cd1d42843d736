#pragma once
// The chart engine installs its dirty-marking step into the data layer, which calls it.
#include "data/chart_store_services.h"
