/*
 * Keeps one font and size pair for the whole process; the getter skips null outputs.
 */
#include "core/default_sheet_font.h"

namespace {
int16_t gFont = 0;
int16_t gSize = 9;
}  // namespace

void DefaultSheetFont(int16_t* font, int16_t* size) {
  if (font) *font = gFont;
  if (size) *size = gSize;
}

void SetDefaultSheetFont(int16_t font, int16_t size) {
  gFont = font;
  gSize = size;
}
