/*
 * Checks the virtual screen through what GetSystemMetrics, ScreenDeviceCaps and GetSysColor report
 * of it. The screen is shared by the whole process: SetScreen replaces it, and the fixture resets
 * it after each test so that no test sees another's screen. The swapped-buttons metric comes from
 * the installed input source instead, which its test has to remove itself.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "platform/input/input.h"
#include "platform/screen/screen.h"

namespace {

using namespace pwscreen;

// Index numbers as Windows GetDeviceCaps takes them, here passed to ScreenDeviceCaps.
constexpr int kBitsPixel = 12, kLogPixelsX = 88, kLogPixelsY = 90, kRasterCaps = 38,
              kSizePalette = 104, kHorzRes = 8, kVertRes = 10, kHorzSize = 4, kNumColors = 24;
// One bit of the raster capabilities, so the tests mask it out instead of comparing the whole
// value.
constexpr int kRcPalette = 0x100;

class ScreenTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetScreen(); }
};

TEST_F(ScreenTest, DefaultsAreTheQScreenSizeAt96DpiAnd32Bits) {
  ResetScreen();
  const QSize size = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), size.width());
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), size.height());
  EXPECT_EQ(ScreenDeviceCaps(kHorzRes), size.width());
  EXPECT_EQ(ScreenDeviceCaps(kVertRes), size.height());
  EXPECT_EQ(ScreenDeviceCaps(kLogPixelsX), 96);
  EXPECT_EQ(ScreenDeviceCaps(kLogPixelsY), 96);
  EXPECT_EQ(ScreenDeviceCaps(kBitsPixel), 32);
  EXPECT_FALSE(Screen().Indexed());
  EXPECT_EQ(ScreenDeviceCaps(kRasterCaps) & kRcPalette, 0);
  EXPECT_EQ(ScreenDeviceCaps(kSizePalette), 0);
  // The colour count is -1, not 2^32, because a count is given only for low colour depths.
  EXPECT_EQ(ScreenDeviceCaps(kNumColors), -1);
}

TEST_F(ScreenTest, AnInjectedIndexedScreen) {
  SetScreen(MakeScreen(640, 480, 8, 120));
  EXPECT_TRUE(Screen().Indexed());
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(ScreenDeviceCaps(kBitsPixel), 8);
  EXPECT_EQ(ScreenDeviceCaps(kLogPixelsY), 120);
  EXPECT_NE(ScreenDeviceCaps(kRasterCaps) & kRcPalette, 0);
  EXPECT_EQ(ScreenDeviceCaps(kSizePalette), 256);
  // 640 / 120 * 25.4 is 135.47, reported as a whole number.
  EXPECT_EQ(ScreenDeviceCaps(kHorzSize), 135);  // 640 pixels at 120 per inch, in millimetres
  SetScreen(MakeScreen(640, 480, 16));
  EXPECT_FALSE(Screen().Indexed());
}

TEST_F(ScreenTest, MetricsFollowTheScreenAndTheInput) {
  SetScreen(MakeScreen(1280, 1024, 32));
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1280);
  EXPECT_LT(GetSystemMetrics(SM_CYFULLSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  EXPECT_EQ(GetSystemMetrics(9999), 0);
  EXPECT_EQ(GetSystemMetrics(-1), 0);
  // The source is a local whose address is installed, so it must be uninstalled before the test
  // returns. EXPECT, unlike ASSERT, lets a failing run get that far.
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
  input.SetButtonsSwapped(true);
  EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
  // Asking for the metric does not count as a read of the input.
  EXPECT_EQ(input.Reads(), 0u);
  pwinput::InstallSource(nullptr);
}

TEST_F(ScreenTest, SystemColours) {
  struct Case {
    int index;
    COLORREF colour;
  } cases[] = {{COLOR_WINDOW, RGB(255, 255, 255)},
               {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
               {COLOR_BTNFACE, RGB(240, 240, 240)},
               {COLOR_HIGHLIGHT, RGB(51, 153, 255)},
               {COLOR_INFOBK, RGB(255, 255, 225)},
               {-1, 0},
               {31, 0}};
  // An index outside the table gives 0, the same value as black window text, so IsSysColorIndex is
  // what tells the two apart.
  for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
  EXPECT_TRUE(IsSysColorIndex(24));
  EXPECT_FALSE(IsSysColorIndex(31));
  VirtualScreen s = MakeScreen(800, 600, 32);
  s.sysColors[COLOR_WINDOW] = RGB(1, 2, 3);
  SetScreen(s);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(1, 2, 3));
}

}  // namespace
