#pragma once
// The Palette Manager: drawing works in true colour, so the library keeps no palettes and these
// calls answer without effect, letting code that makes, attaches and disposes palettes run as is.
#include "toolbox/quickdraw.h"

struct Palette;
using PaletteHandle = Palette**;

// A null palette; nothing is allocated.
PWML_API PaletteHandle pwml_NewPalette(int16_t entries, CTabHandle colors, int16_t usage,
                                       int16_t tolerance);
PWML_API PaletteHandle pwml_GetPalette(GrafPtr window);
PWML_API void pwml_SetPalette(GrafPtr window, PaletteHandle palette, Boolean update);
PWML_API void pwml_NSetPalette(GrafPtr window, PaletteHandle palette, int16_t updateMode);
PWML_API void pwml_ActivatePalette(GrafPtr window);
PWML_API void pwml_CTab2Palette(CTabHandle colors, PaletteHandle palette, int16_t usage,
                                int16_t tolerance);
PWML_API void pwml_DisposePalette(PaletteHandle palette);
// The colour table is not freed here.
PWML_API void pwml_DisposeCTable(CTabHandle colors);
