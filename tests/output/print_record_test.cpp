// The default print record of the preferences and the screen rectangles of a page setup.
#include <gtest/gtest.h>

#include <cstring>

#include "core/preferences.h"
#include "core/core_vars.h"
#include "core/window_records.h"
#include "core/screen_dpi.h"
#include "output/print_record.h"
#include "platform/bytes.h"
#include "platform/screen/screen.h"

namespace {

// A screen of the given resolutions for the test's duration.
struct ScreenResolution {
  // The screen is installed before the resolution values are reset, so the code under test reads
  // the new resolution and not one left from earlier.
  ScreenResolution(int x, int y) {
    pwscreen::VirtualScreen screen = pwscreen::MakeScreen(1024, 768, 32);
    screen.logPixelsX = x;
    screen.logPixelsY = y;
    pwscreen::SetScreen(screen);
    ResetScreenLogPixels();
    SetScreenDpiX(0);
  }
  ~ScreenResolution() {
    pwscreen::ResetScreen();
    ResetScreenLogPixels();
  }
};

// Reads a signed 16-bit little-endian value at a byte offset, dereferencing the handle afresh on
// each call.
int16_t At(Handle h, int32_t offset) { return pwbytes::GetI16LE(*h + offset); }

TEST(PrintRecord, DefaultsFollowTheScreen) {
  // The unequal pairs catch swapped axes, which 96 by 96 alone would hide.
  struct Case {
    int dpiX, dpiY;
  } cases[] = {{96, 96}, {96, 120}, {144, 72}};
  for (const Case& c : cases) {
    ScreenResolution screen(c.dpiX, c.dpiY);
    Handle record = nullptr;
    ASSERT_EQ(NewPrintRecord(&record), 0);
    ASSERT_EQ(pwml_GetHandleSize(record), kPrintRecordSize);
    EXPECT_EQ(At(record, kPrintVRes), c.dpiY);
    EXPECT_EQ(At(record, kPrintHRes), c.dpiX);
    EXPECT_EQ(At(record, kPrintPageRect), 0);
    EXPECT_EQ(At(record, kPrintPageRect + 2), 0);
    // At 96 by 120 the bottom is 10 * 120 + 36 = 1236 and the right is 8 * 96 = 768. The 36 does
    // not scale with the resolution.
    EXPECT_EQ(At(record, kPrintPageRect + 4), 10 * c.dpiY + 36);
    EXPECT_EQ(At(record, kPrintPageRect + 6), 8 * c.dpiX);
    // Every other byte stays clear.
    for (int32_t i = 0; i < kPrintRecordSize; ++i) {
      // The skipped span runs from the vertical resolution through the rectangle's four 16-bit
      // edges.
      if (i < kPrintVRes || i >= kPrintPageRect + 8) {
        EXPECT_EQ((*record)[i], 0) << i;
      }
    }
    pwml_DisposeHandle(record);
  }
}

TEST(PrintRecord, PreferencesTakeTheNewRecord) {
  ScreenResolution screen(96, 120);
  Preferences::InitPrefs(1);
  Handle prefs = GetPrefsHandle();
  ASSERT_TRUE(prefs);
  Handle record = nullptr;
  ASSERT_EQ(NewPrintRecord(&record), 0);
  EXPECT_EQ(std::memcmp(*prefs + kPrefsPrintRecord, *record, size_t(kPrintRecordSize)), 0);
  // The byte comparison would pass if both records were wrong alike, so this also pins the
  // vertical resolution in the preferences' copy.
  EXPECT_EQ(At(prefs, kPrefsPrintRecord + 4), 120);
  pwml_DisposeHandle(record);
}

TEST(PageSetup, ScreenRectangles) {
  // At 96 dpi a point is 96/72 = 4/3 pixel, so the 792 by 612 page becomes 1056 by 816.
  ScreenResolution screen(96, 96);
  PageSetupRecord setup{};
  setup.pageHeight = 792;
  setup.pageWidth = 612;
  setup.marginLeft = 36;
  setup.marginTop = 36;
  // The right and bottom margins are positions measured from the page's top left, not widths.
  setup.marginRight = 576;
  setup.marginBottom = 756;
  setup.hfHeight = 54;
  setup.bandExtra = 18;
  Rect r;
  GetPageSetupPaperRect(&setup, &r);
  EXPECT_EQ((std::array<int, 4>{r.top, r.left, r.bottom, r.right}), (std::array<int, 4>{0, 0, 1056, 816}));
  GetPageSetupPrintableRect(&setup, &r);
  // 36 points give 48. The far edges come out one pixel short: 756 * 4/3 - 1 = 1007 and 576 * 4/3
  // - 1 = 767.
  EXPECT_EQ((std::array<int, 4>{r.top, r.left, r.bottom, r.right}), (std::array<int, 4>{48, 48, 1007, 767}));
  GetPageSetupBandRect(&setup, &r);
  // The bottom comes from hfHeight, 54 * 4/3 = 72, and the right from bandExtra, 18 * 4/3 = 24.
  EXPECT_EQ((std::array<int, 4>{r.top, r.left, r.bottom, r.right}), (std::array<int, 4>{0, 0, 72, 24}));

  // Landscape exchanges the axes of the results while the fields stay as they are. With both near
  // margins at 36, the exchange shows only in the far edges.
  setup.landscape = 1;
  GetPageSetupPaperRect(&setup, &r);
  EXPECT_EQ((std::array<int, 4>{r.top, r.left, r.bottom, r.right}), (std::array<int, 4>{0, 0, 816, 1056}));
  GetPageSetupPrintableRect(&setup, &r);
  EXPECT_EQ((std::array<int, 4>{r.top, r.left, r.bottom, r.right}), (std::array<int, 4>{48, 48, 767, 1007}));
}

}  // namespace
