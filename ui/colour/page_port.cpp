/*
 * Builds and tears down the port a preview draws through, along with its two palettes. MakePort
 * lends the canvas's window record to a new port, the palette functions take their colours from
 * the document of that port, and DestroyPort releases everything in turn.
 */
#include "ui/colour/page_port.h"

#include <cstdint>
#include <vector>

#include "core/port_links.h"
#include "draw/window_palette.h"
#include "objects/gdiplus_objects.h"
#include "platform/gdi/gdi.h"
#include "toolbox/ports.h"

namespace pageport {

GrafPtr MakePort(HWND window, GrafPtr canvasPort) {
  GrafPtr port = pwml_CreatePortAssociation(reinterpret_cast<void*>(uintptr_t(window)), nullptr, 2);
  if (port) SetPortWindowRecord(port, GetPortWindowRecord(canvasPort));
  return port;
}

void DestroyPort(GrafPtr* port, PaletteHandle* palette, HPALETTE* gdiPalette) {
  if (*palette) {
    pwml_DisposePalette(*palette);
    *palette = nullptr;
  }
  if (*gdiPalette) {
    DeleteObject(*gdiPalette);
    *gdiPalette = 0;
  }
  if (!*port) return;
  // The canvas still uses the record, so the port lets go of it before the association is
  // destroyed.
  SetPortWindowRecord(*port, nullptr);
  pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(*port));
  *port = nullptr;
}

void SetWindowPalette(GrafPtr port, const ObjectAttributes* extra, PaletteHandle* palette) {
  BuildWindowPalette(port, extra, palette);
  if (*palette) {
    pwml_NSetPalette(port, *palette, int16_t(0x8000));
    pwml_ActivatePalette(port);
  }
}

void RefreshWindowPalette(GrafPtr port, const ObjectAttributes* extra, PaletteHandle* palette) {
  // A palette that was never made, or that the port no longer uses, is left alone.
  if (!*palette || !port || pwml_GetPalette(port) != *palette) return;
  BuildWindowPalette(port, extra, palette);
  pwml_NSetPalette(port, *palette, int16_t(0x8000));
}

HPALETTE MakeGdiPalette(GrafPtr port) {
  CTabHandle table = pwdraw::GetDocColorTableForPort(port);
  if (!table || !*table) return 0;
  const ColorTable* ct = reinterpret_cast<const ColorTable*>(*table);
  // ctSize is the index of the last entry: 255 means 256 colours, -1 means none.
  const int count = ct->ctSize + 1;
  if (count <= 0) return 0;
  std::vector<uint8_t> bytes(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(count));
  auto* log = reinterpret_cast<LOGPALETTE*>(bytes.data());
  log->palVersion = 0x300;
  log->palNumEntries = WORD(count);
  for (int i = 0; i < count; ++i) {
    const RGBColor& c = ct->ctTable[i].rgb;
    // The high byte of each 16-bit channel is kept: 0x80FF becomes 0x80.
    log->palPalEntry[i] = PALETTEENTRY{BYTE(c.red >> 8), BYTE(c.green >> 8), BYTE(c.blue >> 8), 0};
  }
  // The caller owns the result; DestroyPort deletes it.
  return CreatePalette(log);
}

}  // namespace pageport
