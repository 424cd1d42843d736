#pragma once
// Stand-in for the object engine's restoring of an object list's links and procedures after a
// read; until it lands, a load gives each object its procedure from its kind and each chart
// text its owner link, as the chunked stream does. A procedure installed here is called for
// each page's object list instead.
#include "toolbox/mactypes.h"

using RestoreObjectProcsProc = void (*)(Handle objectList);
RestoreObjectProcsProc SetRestoreObjectProcs_seam(RestoreObjectProcsProc proc);  // the previous one
void RestoreObjectProcs_seam(Handle objectList);
