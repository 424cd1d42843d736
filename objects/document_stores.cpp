/*
 * Forwards the settings-store request to one installed function; installing null restores the nil
 * answer.
 */
#include "objects/document_stores.h"

namespace {
DocSettingsStoreProvider gProvider = nullptr;
}

void SetDocSettingsStoreProvider(DocSettingsStoreProvider provider) { gProvider = provider; }

Handle GetDocSettingsStore() { return gProvider ? gProvider() : nullptr; }
