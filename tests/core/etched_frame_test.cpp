/*
 * Draws an etched group frame into an offscreen world and probes single pixels for the highlight
 * and shadow lines, the untouched inside and the caption. It also checks that the device context
 * gets back its text alignment, colours and pen, and that a null context or frame is accepted.
 */
#include <gtest/gtest.h>

#include "model/shared_routines.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "toolbox/pwml.h"

namespace {

TEST(EtchedGroupFrame, HighlightAndShadowLinesAndTheContextPutBack) {
  GWorldPtr world = nullptr;
  const Rect bounds{0, 0, 50, 60};
  ASSERT_EQ(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
  const HDC dc = HDC(uintptr_t(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world))));
  ASSERT_NE(dc, 0u);
  // The top byte is masked off here and in the probes, so only the red, green and blue parts are
  // compared.
  const COLORREF light = pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF;
  const COLORREF dark = pwscreen::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;
  ASSERT_NE(light, dark);
  // Settings chosen beforehand, so that the checks after drawing can tell whether they were put
  // back.
  SetTextAlign(dc, TA_TOP);
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkColor(dc, RGB(4, 5, 6));
  const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);

  const COLORREF inside = GetPixel(dc, 30, 25);
  const RECT frame{10, 10, 50, 35};  // left, top, right, bottom
  DrawEtchedGroupFrame(dc, &frame, u"", 0);
  // Each light line lies one pixel right of or below its dark one: 11 against 10, 16 against 15,
  // 50 against 49, 36 against 35.
  struct Probe {
    int x, y;
    COLORREF color;
  };
  // Outer frame (11, 16)-(49, 35), inner (10, 15)-(50, 36).
  const Probe probes[] = {
      {11, 25, light}, {30, 16, light}, {50, 25, light}, {30, 36, light},
      {10, 25, dark},  {30, 15, dark},  {49, 25, dark},  {30, 35, dark},
  };
  for (const Probe& p : probes)
    EXPECT_EQ(GetPixel(dc, p.x, p.y) & 0xFFFFFF, p.color) << p.x << "," << p.y;
  EXPECT_EQ(GetPixel(dc, 30, 25), inside) << "the inside is not painted";

  EXPECT_EQ(GetTextAlign(dc), TA_TOP);
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(GetBkColor(dc), RGB(4, 5, 6));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  // The caption, with a blank on each side, sits on the top line from 6 pixels in.
  DrawEtchedGroupFrame(dc, &frame, u"Wg", 0);
  // Counts pixels that are neither line colour nor background, which leaves the caption's. Their
  // number depends on the font, so one is enough.
  int changed = 0;
  for (int y = 10; y <= 22; ++y)
    for (int x = 17; x < 45; ++x)
      if ((GetPixel(dc, x, y) & 0xFFFFFF) != light && (GetPixel(dc, x, y) & 0xFFFFFF) != dark &&
          GetPixel(dc, x, y) != inside)
        ++changed;
  EXPECT_GT(changed, 0);
  EXPECT_EQ(GetPixel(dc, 14, 12), inside) << "nothing left of the caption";
  DrawEtchedGroupFrame(0, &frame, u"x", 0);
  DrawEtchedGroupFrame(dc, nullptr, u"x", 0);
  pwml_DisposeGWorld(world);
}

}  // namespace
