#pragma once
// Tests may answer the scrap's add-item message themselves, in place of the library window.
#include <cstdint>

#include "toolbox/pwml.h"

struct LibraryItemData;
struct LibraryTemplate;

struct LibraryScrapProcs {
  int32_t (*sendLibraryItem)(LibraryTemplate* templ, LibraryItemData* item) = nullptr;
};
LibraryScrapProcs SetLibraryScrapProcs(const LibraryScrapProcs& procs);  // the ones replaced
// A test's own answer to the add-item message, when it installed one (hooked true).
int32_t SendLibraryItemHook(LibraryTemplate* templ, LibraryItemData* item, bool* hooked);
