#pragma once
// Stand-in for the object engine's restoring of an object list's links and procedures after a
// read; until it lands a load leaves the lists as the translation built them. A procedure
// installed here is called for each page's object list.
#include "toolbox/mactypes.h"

using RestoreObjectProcsProc = void (*)(Handle objectList);
RestoreObjectProcsProc SetRestoreObjectProcs_seam(RestoreObjectProcsProc proc);  // the previous one
void RestoreObjectProcs_seam(Handle objectList);
