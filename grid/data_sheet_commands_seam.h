#pragma once
// What the data window's commands need of a neighbour that is not built yet, in its least form:
// the navigator's item of a sheet. It says below what it does until then.
#include <cstdint>

#include "platform/win32/types.h"

// The data window passes sheet changes to the navigator only once the navigator finds a sheet's
// item; until then there is none to tell.
bool NavigatorFindsSheetItems();
