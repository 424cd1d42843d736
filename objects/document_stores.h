#pragma once
// The document's stores that the object engine hands out, until it exists: the engine (or a test)
// installs the provider. Without one, the document has none.
#include "toolbox/mactypes.h"

// The store of per-chart data-range blocks of the active canvas's document (else the current
// document); nil when the document has none.
using DocSettingsStoreProvider = Handle (*)();
void SetDocSettingsStoreProvider(DocSettingsStoreProvider provider);
Handle GetDocSettingsStore();
