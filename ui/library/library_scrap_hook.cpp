/*
 * Keeps one replaceable set of procedures for the program, so that an installed one can answer the
 * add-item message first.
 */
#include "ui/library/library_scrap_hook.h"

namespace {
LibraryScrapProcs gProcs;
}  // namespace

LibraryScrapProcs SetLibraryScrapProcs(const LibraryScrapProcs& procs) {
  const LibraryScrapProcs before = gProcs;
  gProcs = procs;
  return before;
}

int32_t SendLibraryItemHook(LibraryTemplate* templ, LibraryItemData* item, bool* hooked) {
  *hooked = gProcs.sendLibraryItem != nullptr;
  return *hooked ? gProcs.sendLibraryItem(templ, item) : 0;
}
