#pragma once
// The virtual screen that the drawing and layout code asks about: size, resolution, colour depth
// and whether it is an indexed (palette) device, the system metrics and the system colours. The
// size comes from the primary QScreen; the resolution is 96 pixels per inch and the depth 32 bits
// (Qt scales the back buffers on dense screens), so results repeat on every machine. Tests
// install other answers.
#include <array>

#include "platform/win32/metrics.h"
#include "platform/win32/types.h"

namespace pwscreen {

struct VirtualScreen {
  int width = 1024, height = 768;  // pixels
  int bitsPerPixel = 32;
  int logPixelsX = 96, logPixelsY = 96;
  // The work area (the screen less the task bar), screen coordinates.
  RECT workArea{0, 0, 1024, 728};
  // Palette size of an indexed device; 0 otherwise.
  int paletteSize = 0;
  std::array<COLORREF, 31> sysColors{};

  // An indexed device has at most 8 bits per pixel and a palette.
  bool Indexed() const { return bitsPerPixel <= 8; }
};

// The defaults: the primary QScreen's size (1024 by 768 without one), 96 pixels per inch,
// 32 bits, the standard colours.
VirtualScreen DefaultScreen();
// A screen of a given size and depth with the defaults otherwise (a depth of 8 or less gets a
// palette of 2^depth entries); for tests.
VirtualScreen MakeScreen(int width, int height, int bitsPerPixel, int dpi = 96);

// The screen in force; made from the defaults on first use.
const VirtualScreen& Screen();
void SetScreen(const VirtualScreen& screen);
// Back to the defaults (read again).
void ResetScreen();

// The system metric of an index (SM_*); 0 for an index it does not know, as the system answers.
int GetSystemMetrics(int index);
// The system colour of an index (COLOR_*); 0 for an index outside the table.
COLORREF GetSysColor(int index);
bool IsSysColorIndex(int index);
// What a device context of the whole screen answers for a device capability (HORZRES, VERTRES,
// BITSPIXEL, PLANES, NUMCOLORS, LOGPIXELSX, LOGPIXELSY, RASTERCAPS, SIZEPALETTE, NUMRESERVED,
// COLORRES, HORZSIZE, VERTSIZE, by their Win32 index numbers); 0 for others.
int ScreenDeviceCaps(int index);

}  // namespace pwscreen
