#include "app/visual_styles.h"

namespace {

// Each fallback takes exactly its entry point's arguments, touches none of them and answers its
// fixed result.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define PW_VS_FALLBACK(name, R, fallback, params, args) \
  R Fallback##name params { return R(fallback); }
PW_VISUAL_STYLES_ENTRIES(PW_VS_FALLBACK)
#undef PW_VS_FALLBACK
#pragma GCC diagnostic pop

}  // namespace

CVisualStyles& CVisualStyles::Instance() {
  static CVisualStyles binding;
  return binding;
}

// The library is a Windows one; there is nothing to load here, and so nothing to free.
CVisualStyles::CVisualStyles() = default;

CVisualStyles::~CVisualStyles() { module_ = 0; }

void* CVisualStyles::Lookup(const char*, void* fallback) const {
  // Without a module no entry point can be found.
  return fallback;
}

#define PW_VS_DEFINE(name, R, fallback, params, args)                                                 \
  R CVisualStyles::name params {                                                                     \
    using Entry = decltype(&Fallback##name);                                                         \
    const auto entry = reinterpret_cast<Entry>(Lookup(#name, reinterpret_cast<void*>(&Fallback##name))); \
    return entry args;                                                                               \
  }
PW_VISUAL_STYLES_ENTRIES(PW_VS_DEFINE)
#undef PW_VS_DEFINE
