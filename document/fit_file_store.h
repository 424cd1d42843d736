#pragma once
// The older curve-fit definition files: a keyed store in the packed layout and the other byte
// order, whose records 2 to 6 hold the texts (2 the model, 3 the variable name as a counted
// string, 4 the constants, 5 the parameters, 6 the report).
#include <cstdint>

#include "model/curve_fit_services.h"
#include "toolbox/mactypes.h"

// Direction 1 converts a store read from a file into host order; true on success.
bool SwapFitFileStore(Handle store, int16_t direction);
// Copies record key of the store into its text buffer (at most 4095 bytes, on a whole
// character, terminated) and answers a new handle with the record's bytes; keys outside 2 to 6
// copy nothing and answer an empty handle; nil when the record cannot be read.
Handle CopyFitFileText(CustomFitEditData* data, Handle store, int16_t key);

// The storage's part of the curve-fit services.
void InstallFitFileStoreServices();
