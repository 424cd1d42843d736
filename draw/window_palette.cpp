/*
 * Turns the colour table that an installed builder makes for a port into a palette, on 8-bit
 * screens only. BuildWindowPalette hands extra attributes to the builder through
 * gExtraPaletteFill, which holds them just for that one call.
 */
#include "draw/window_palette.h"

#include "core/utilities.h"
#include "draw/pen_colour.h"

ExtraPaletteFill gExtraPaletteFill;
int16_t gThumbnailMode = 0;

namespace {

constexpr int16_t kPaletteUsageTolerant = 2;
constexpr int16_t kPaletteTolerance = 500;

PortColorTableProc gBuilder = nullptr;

}  // namespace

PortColorTableProc SetPortColorTableProc(PortColorTableProc builder) {
  const PortColorTableProc old = gBuilder;
  gBuilder = builder;
  return old;
}

PortColorTableProc GetPortColorTableProc() { return gBuilder; }

int16_t RunPortColorTableBuilder(GrafPtr port, CTabHandle* outTable) {
  return gBuilder ? gBuilder(port, outTable) : 1;
}

void BuildWindowPalette(GrafPtr port, const ObjectAttributes* extra, PaletteHandle* palette) {
  if (!palette) return;
  if (gScreenDepthCache != 8 || !port) {
    *palette = nullptr;
    return;
  }
  if (extra) {
    gExtraPaletteFill.set = 1;
    gExtraPaletteFill.attributes = extra;
  }
  CTabHandle table = nullptr;
  RunPortColorTableBuilder(port, &table);
  // Cleared before the early return below, so the borrowed attributes pointer is never kept after
  // the call.
  gExtraPaletteFill = ExtraPaletteFill{};
  if (!table) return;
  // ctSize is the index of the last colour: 255 makes a palette of 256 entries.
  if (*palette)
    pwml_CTab2Palette(table, *palette, kPaletteUsageTolerant, kPaletteTolerance);
  else
    *palette = pwml_NewPalette(int16_t((*table)->ctSize + 1), table, kPaletteUsageTolerant, kPaletteTolerance);
  DisposeHandleChecked(reinterpret_cast<Handle>(table));
}
