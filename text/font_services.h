#pragma once
// The font manager installs its operations into the core, which asks them before it exists.
#include "core/font_services.h"
