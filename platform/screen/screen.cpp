/*
 * Answers size, metric, colour and device capability queries from one VirtualScreen held for the
 * whole process. The first query fills that slot from DefaultScreen; SetScreen overwrites it, and
 * ResetScreen empties it so that the next query reads the primary QScreen again. GetSystemMetrics
 * mixes values worked out from the screen in force with fixed ones, so a test that installs
 * another screen changes the first kind and not the second.
 */
#include "platform/screen/screen.h"

#include <optional>

#include <QGuiApplication>
#include <QScreen>

#include "platform/input/input.h"

namespace pwscreen {
namespace {

// The system's standard colours of the supported system version, by COLOR_* index.
constexpr std::array<COLORREF, 31> kStandardColors = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219),
    RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
    RGB(171, 171, 171), RGB(51, 153, 255),  RGB(255, 255, 255), RGB(240, 240, 240),
    RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(67, 78, 84),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(0, 0, 0),       RGB(0, 102, 204),   RGB(185, 209, 234),
    RGB(215, 228, 242), RGB(51, 153, 255),  RGB(240, 240, 240)};

// Taken off the height in MakeScreen: 768 - 40 = 728, which is also the bottom of the default
// workArea in the header, so the two must change together.
constexpr int kTaskBarHeight = 40;

// Device capability indices.
constexpr int kHorzSize = 4, kVertSize = 6, kHorzRes = 8, kVertRes = 10, kBitsPixel = 12,
              kPlanes = 14, kNumColors = 24, kRasterCaps = 38, kLogPixelsX = 88,
              kLogPixelsY = 90, kSizePalette = 104, kNumReserved = 106, kColorRes = 108;
constexpr int kRasterCapsBase = 0x7E99;  // bit blits, scaling, DIBs, big fonts and the rest
constexpr int kRcPalette = 0x0100;

// Empty until the first query and again after ResetScreen. The static sits inside the function so
// that it is built on first use, whatever the order in which other statics start.
std::optional<VirtualScreen>& Current() {
  static std::optional<VirtualScreen> screen;
  return screen;
}

}  // namespace

VirtualScreen MakeScreen(int width, int height, int bitsPerPixel, int dpi) {
  VirtualScreen s;
  s.width = width;
  s.height = height;
  s.bitsPerPixel = bitsPerPixel;
  s.logPixelsX = dpi;
  s.logPixelsY = dpi;
  // Clamped so that a screen lower than the task bar gets an empty work area: a height of 30 gives
  // a bottom of 0, not -10.
  s.workArea = RECT{0, 0, width, std::max(0, height - kTaskBarHeight)};
  // Depth 4 gives 16 entries and depth 8 gives 256. A depth below 1 counts as 1 and gives 2, which
  // keeps the shift count from going negative.
  s.paletteSize = bitsPerPixel <= 8 ? (1 << std::max(bitsPerPixel, 1)) : 0;
  s.sysColors = kStandardColors;
  return s;
}

VirtualScreen DefaultScreen() {
  int width = 1024, height = 768;
  // The cast fails when there is no application object or just a QCoreApplication; there is no
  // screen to ask then, and 1024 by 768 stands.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
      const QSize size = primary->size();
      if (size.width() > 0 && size.height() > 0) {
        width = size.width();
        height = size.height();
      }
    }
  }
  return MakeScreen(width, height, 32, 96);
}

// The reference points into the shared slot: SetScreen changes what it shows and ResetScreen ends
// its life, so do not keep it across either call.
const VirtualScreen& Screen() {
  auto& s = Current();
  if (!s) s = DefaultScreen();
  return *s;
}

void SetScreen(const VirtualScreen& screen) { Current() = screen; }
void ResetScreen() { Current().reset(); }

int GetSystemMetrics(int index) {
  const VirtualScreen& s = Screen();
  const int workW = s.workArea.right - s.workArea.left;
  const int workH = s.workArea.bottom - s.workArea.top;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return s.width;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return s.height;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 22;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 20;
    case SM_CXFULLSCREEN: return workW;
    // The 22 is the caption height that SM_CYCAPTION gives; the default screen answers 728 - 22 =
    // 706.
    case SM_CYFULLSCREEN: return workH - 22;
    case SM_CYKANJIWINDOW: return 0;
    case SM_MOUSEPRESENT: return 1;
    // Asked from the input source at each call, as the button setting is not part of
    // VirtualScreen.
    case SM_SWAPBUTTON: return pwinput::CurrentSource().Peek().buttonsSwapped ? 1 : 0;
    case SM_CXMIN: return 132;
    case SM_CYMIN: return 38;
    case SM_CXSIZE: return 36;
    case SM_CYSIZE: return 22;
    case SM_CXFRAME:
    case SM_CYFRAME: return 8;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_DBCSENABLED: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 20;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    // The 16 is the 8 of SM_CXFRAME on both sides, so a maximized window is wider than the work
    // area: 1024 + 16 = 1040.
    case SM_CXMAXIMIZED: return workW + 16;
    case SM_CYMAXIMIZED: return workH + 16;
    case SM_CMONITORS: return 1;
    default: return 0;
  }
}

bool IsSysColorIndex(int index) { return index >= 0 && index < int(kStandardColors.size()); }

// The 0 for a bad index is also the value of black; callers that must tell them apart ask
// IsSysColorIndex first.
COLORREF GetSysColor(int index) {
  return IsSysColorIndex(index) ? Screen().sysColors[size_t(index)] : 0;
}

int ScreenDeviceCaps(int index) {
  const VirtualScreen& s = Screen();
  switch (index) {
    case kHorzRes: return s.width;
    case kVertRes: return s.height;
    case kBitsPixel: return s.bitsPerPixel;
    case kPlanes: return 1;
    // Indexed devices answer their static colours; others -1 (more than a palette can hold).
    case kNumColors: return s.Indexed() ? 20 : -1;
    case kLogPixelsX: return s.logPixelsX;
    case kLogPixelsY: return s.logPixelsY;
    case kRasterCaps: return kRasterCapsBase | (s.Indexed() ? kRcPalette : 0);
    case kSizePalette: return s.Indexed() ? s.paletteSize : 0;
    case kNumReserved: return s.Indexed() ? 20 : 0;
    case kColorRes: return s.Indexed() ? 18 : 24;
    // Pixels to millimetres, rounded to nearest: 1024 * 25.4 / 96 is 270.93, which gives 271. A
    // resolution of 0 answers 0 instead of dividing by it.
    case kHorzSize: return s.logPixelsX > 0 ? int(s.width * 25.4 / s.logPixelsX + 0.5) : 0;
    case kVertSize: return s.logPixelsY > 0 ? int(s.height * 25.4 / s.logPixelsY + 0.5) : 0;
    default: return 0;
  }
}

}  // namespace pwscreen
