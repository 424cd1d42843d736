/*
 * Keeps two process-wide callbacks and forwards calls to them, with a fixed answer while one is
 * nil.
 */
#include "core/object_services_seam.h"

namespace {
OleItemCopier gOleCopier = nullptr;
LayoutWindowTest gLayoutTest = nullptr;
}  // namespace

void SetOleItemCopier(OleItemCopier copier) { gOleCopier = copier; }
bool OleItemCopierInstalled() { return gOleCopier != nullptr; }

int16_t CopyOleItem(GrafPtr port, int16_t itemId, Handle destList, int16_t index) {
  return gOleCopier ? gOleCopier(port, itemId, destList, index) : int16_t(0);
}

void SetLayoutWindowTest(LayoutWindowTest test) { gLayoutTest = test; }
bool LayoutWindowTestInstalled() { return gLayoutTest != nullptr; }

// A nil port is answered here, so the installed test never receives one.
bool IsLayoutWindowPort(GrafPtr port) { return gLayoutTest && port && gLayoutTest(port); }
