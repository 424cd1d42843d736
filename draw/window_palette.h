#pragma once
// The window palettes of 8-bit screens and the page colour table behind them. The table's
// builder lives with the colour controls above this layer and is installed at start-up; the
// drawing, canvas and output code reach it through here.
#include <cstdint>

#include "toolbox/palettes.h"
#include "toolbox/pwml.h"

struct ObjectAttributes;

// (port, out table or nil) -> 1 when the port needs no table of this kind, else 0.
using PortColorTableProc = int16_t (*)(GrafPtr port, CTabHandle* outTable);
// Answers the builder it replaces; nil puts the least form back (nothing is built, answer 1).
PortColorTableProc SetPortColorTableProc(PortColorTableProc builder);
PortColorTableProc GetPortColorTableProc();
int16_t RunPortColorTableBuilder(GrafPtr port, CTabHandle* outTable);

// Set while BuildWindowPalette runs with extra attributes: their gradient pair goes first.
struct ExtraPaletteFill {
  int16_t set = 0;
  const ObjectAttributes* attributes = nullptr;
};
extern ExtraPaletteFill gExtraPaletteFill;
// Set by the canvas while it draws background previews: the page tables leave the scheme out.
extern int16_t gThumbnailMode;

// On 8-bit screens builds or refreshes *palette from the port's colour table; elsewhere *palette
// becomes nil.
void BuildWindowPalette(GrafPtr port, const ObjectAttributes* extra, PaletteHandle* palette);
