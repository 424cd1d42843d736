/*
 * Holds the installed procedures and falls back to plain behaviour where none is set, so callers
 * need not ask which is in place.
 */
#include "ui/library/library_scrap_seam.h"

#include "objects/object_list.h"
#include "objects/selection.h"
#include "toolbox/pictures.h"

namespace {
LibraryScrapProcs gProcs;

// Values past the 16-bit range stop at its ends instead of wrapping: 40000 becomes 32767.
int16_t Clamp16(int64_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
}  // namespace

LibraryScrapProcs SetLibraryScrapProcs_seam(const LibraryScrapProcs& procs) {
  const LibraryScrapProcs before = gProcs;
  gProcs = procs;
  return before;
}

PicHandle PictureOfSelection_seam(GrafPtr port, bool selectedOnly, int32_t dpi) {
  if (gProcs.pictureOfSelection) return gProcs.pictureOfSelection(port, selectedOnly, dpi);
  Handle list = GetPortObjectList(port);
  LRect extent{};
  if (!list || GetObjectsExtent(port, list, &extent, selectedOnly ? 1 : 0) < 0) return nullptr;
  // Page units are 1/256 point; the frame is in points.
  Rect frame{Clamp16(extent.top / 256), Clamp16(extent.left / 256), Clamp16(extent.bottom / 256),
             Clamp16(extent.right / 256)};
  // An extent under one point high still gets a frame: top 256 and bottom 300 both divide to 1, so
  // bottom becomes 2.
  if (frame.bottom <= frame.top) frame.bottom = int16_t(frame.top + 1);
  if (frame.right <= frame.left) frame.right = int16_t(frame.left + 1);
  PicHandle picture = pwml_OpenPicture(&frame);
  if (picture) pwml_ClosePicture();
  return picture;
}

int32_t SendLibraryItemHook(LibraryTemplate* templ, LibraryItemData* item, bool* hooked) {
  *hooked = gProcs.sendLibraryItem != nullptr;
  return *hooked ? gProcs.sendLibraryItem(templ, item) : 0;
}
