#pragma once
// What the data window's commands need of neighbours that are not built yet, in their least
// forms: the sort dialog and the navigator's item of a sheet. Each says below what it does until
// then; none pretends to have done the work.
#include <cstdint>

#include "platform/win32/types.h"

class PWDataBridge;

// The data sort dialog on the bridge; it stands in with Cancel (the answer), sorting nothing.
int RunDataSortDialog(PWDataBridge* bridge, HWND owner);
// The data window passes sheet changes to the navigator only once the navigator finds a sheet's
// item; until then there is none to tell.
bool NavigatorFindsSheetItems();
