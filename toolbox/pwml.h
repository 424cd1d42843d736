#pragma once
// The chief header of the Toolbox emulation: every emulated Toolbox call and record, by manager.
#include "toolbox/mactypes.h"
#include "toolbox/memory.h"
#include "toolbox/startup.h"
#include "toolbox/utilities.h"
#include "toolbox/resources.h"
#include "toolbox/files.h"
#include "toolbox/events.h"
#include "toolbox/quickdraw.h"
#include "toolbox/ports.h"
#include "toolbox/gworld.h"
#include "toolbox/regions.h"
#include "toolbox/fonts.h"
