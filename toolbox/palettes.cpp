#include "toolbox/palettes.h"

PaletteHandle pwml_NewPalette(int16_t, CTabHandle, int16_t, int16_t) { return nullptr; }
PaletteHandle pwml_GetPalette(GrafPtr) { return nullptr; }
void pwml_SetPalette(GrafPtr, PaletteHandle, Boolean) {}
void pwml_NSetPalette(GrafPtr, PaletteHandle, int16_t) {}
void pwml_ActivatePalette(GrafPtr) {}
void pwml_CTab2Palette(CTabHandle, PaletteHandle, int16_t, int16_t) {}
void pwml_DisposePalette(PaletteHandle) {}
void pwml_DisposeCTable(CTabHandle) {}
