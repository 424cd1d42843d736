/*
 * Resolves media-layer names with dlsym and keeps one undo step per bound manager, run when the
 * library goes away.
 */
#include "toolbox/qtbinding.h"

#include <dlfcn.h>

#include <vector>

namespace pwml {

OSErr BindNames(void* module, const char* const* names, void** addresses, size_t count) {
  // A miss leaves earlier addresses filled in, so callers must check the status before using any.
  for (size_t i = 0; i < count; ++i) {
    addresses[i] = module ? dlsym(module, names[i]) : nullptr;
    if (!addresses[i]) return qtEntryMissingErr;
  }
  return noErr;
}

namespace {
std::vector<std::function<void()>>& Bindings() {
  static std::vector<std::function<void()>> bindings;
  return bindings;
}
}  // namespace

void RememberBinding(std::function<void()> forget) { Bindings().push_back(std::move(forget)); }

void ForgetBindings() {
  for (auto& forget : Bindings()) forget();
  Bindings().clear();
}

}  // namespace pwml
