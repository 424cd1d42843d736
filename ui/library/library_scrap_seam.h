#pragma once
// What the scrap needs of neighbours not built yet: the picture of a canvas's selection, a
// procedure its owner installs; without it the picture is an empty frame of the selection's
// extent. Tests may also answer the add-item message themselves.
#include <cstdint>

#include "toolbox/pwml.h"

struct LibraryItemData;
struct LibraryTemplate;

struct LibraryScrapProcs {
  PicHandle (*pictureOfSelection)(GrafPtr port, bool selectedOnly, int32_t dpi) = nullptr;
  int32_t (*sendLibraryItem)(LibraryTemplate* templ, LibraryItemData* item) = nullptr;
};
LibraryScrapProcs SetLibraryScrapProcs_seam(const LibraryScrapProcs& procs);  // the ones replaced
PicHandle PictureOfSelection_seam(GrafPtr port, bool selectedOnly, int32_t dpi);
// A test's own answer to the add-item message, when it installed one (hooked true).
int32_t SendLibraryItemHook(LibraryTemplate* templ, LibraryItemData* item, bool* hooked);
