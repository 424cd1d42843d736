#pragma once
// What the scrap needs of neighbours not built yet: the picture of a canvas's selection, and
// the native window of a library port that answers the add-item message. Each is a procedure a
// test (or its owner) installs; without them the picture is an empty frame of the selection's
// extent and no window takes the item (0).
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
int32_t SendLibraryItem_seam(LibraryTemplate* templ, LibraryItemData* item);
