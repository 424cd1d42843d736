/*
 * Answers with a null palette whatever colour record is passed in.
 */
#include "grid/palette_seam.h"

HPALETTE CreatePaletteFromColors(const uint8_t* record) {
  (void)record;
  return 0;
}
