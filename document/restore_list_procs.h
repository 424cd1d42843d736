#pragma once
// The restoring of an object list's links and procedures after a document read: the object
// engine's RestoreObjectProcs, or a procedure installed here for each page's object list instead.
#include "toolbox/mactypes.h"

using RestoreObjectProcsProc = void (*)(Handle objectList);
RestoreObjectProcsProc SetRestorePageObjectProcs(RestoreObjectProcsProc proc);  // the previous one
void RestorePageObjectProcs(Handle objectList);
