#include "objects/private_scrap.h"

#include "core/utilities.h"
#include "toolbox/memory.h"
#include "toolbox/utilities.h"

namespace {
PrivateScrap gScrap;
}

void SetPrivateScrap(int16_t kind, Handle handle, PrivateScrapDisposer dispose) {
  if (gScrap.kind != kPrivateScrapNone && gScrap.handle) {
    if (gScrap.dispose)
      gScrap.dispose(&gScrap);
    else
      DisposeHandleChecked(gScrap.handle);
  }
  gScrap = PrivateScrap{kind, handle, dispose};
}

void ClearScrap() {
  SetPrivateScrap(kPrivateScrapNone, nullptr, nullptr);
  pwml_ZeroScrap();
}

const PrivateScrap& GetPrivateScrap() { return gScrap; }
