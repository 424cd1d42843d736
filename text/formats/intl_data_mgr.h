#pragma once
// The locale service lives with the core, whose date routines use it.
#include "core/intl_data_mgr.h"
