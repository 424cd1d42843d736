/*
 * Hands each palette and colour-table call, with its arguments, to PWML_FORWARD_DRAWING and does
 * no work of its own behind that line. The two calls that yield a palette then answer null, so
 * callers have to cope with a null handle, and the remaining ones just end. No state is kept here
 * between calls.
 */
#include "toolbox/palettes.h"

#include "toolbox/drawing_internal.h"

PaletteHandle pwml_NewPalette(int16_t entries, CTabHandle colors, int16_t usage,
                              int16_t tolerance) {
  PWML_FORWARD_DRAWING(NewPalette, entries, colors, usage, tolerance);
  return nullptr;
}
PaletteHandle pwml_GetPalette(GrafPtr window) {
  PWML_FORWARD_DRAWING(GetPalette, window);
  return nullptr;
}
void pwml_SetPalette(GrafPtr window, PaletteHandle palette, Boolean update) {
  PWML_FORWARD_DRAWING(SetPalette, window, palette, update);
}
void pwml_NSetPalette(GrafPtr window, PaletteHandle palette, int16_t updateMode) {
  PWML_FORWARD_DRAWING(NSetPalette, window, palette, updateMode);
}
void pwml_ActivatePalette(GrafPtr window) { PWML_FORWARD_DRAWING(ActivatePalette, window); }
void pwml_CTab2Palette(CTabHandle colors, PaletteHandle palette, int16_t usage, int16_t tolerance) {
  PWML_FORWARD_DRAWING(CTab2Palette, colors, palette, usage, tolerance);
}
void pwml_DisposePalette(PaletteHandle palette) { PWML_FORWARD_DRAWING(DisposePalette, palette); }
void pwml_DisposeCTable(CTabHandle colors) { PWML_FORWARD_DRAWING(DisposeCTable, colors); }
