#include "toolbox/qtbinding.h"

#include <dlfcn.h>

namespace pwml {

OSErr BindNames(void* module, const char* const* names, void** addresses, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    addresses[i] = module ? dlsym(module, names[i]) : nullptr;
    if (!addresses[i]) return qtEntryMissingErr;
  }
  return noErr;
}

}  // namespace pwml
