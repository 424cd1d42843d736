#pragma once
// The input-method object lives with the locale service that makes it.
#include "core/aimm_obj.h"
