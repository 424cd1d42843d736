#pragma once
// Forwarding to an installed media layer: each manager looks its Toolbox names up in the media
// layer's client library at start-up and, once bound, hands every call to it.
#include <cstddef>

#include "toolbox/mactypes.h"

namespace pwml {

// Looks up count names, in order, in module and stores their addresses. The first missing name
// ends the binding with qtEntryMissingErr; noErr when all were found.
OSErr BindNames(void* module, const char* const* names, void** addresses, size_t count);

}  // namespace pwml
