// The line width picker: the widths of its items and back, the custom item, and a choice.
#include "ui/format/line_width_palette.h"

#include <gtest/gtest.h>

#include "tests/ui/format/palette_fixture.h"

namespace pwtest {
namespace {

TEST(LineWidthPalette, WidthsAndIndicesBothWays) {
  const struct {
    int32_t index, width;
  } items[] = {{0, 0}, {1, 64}, {2, 128}, {3, 256}, {4, 512}, {5, 768}, {6, 1024}, {7, 1280},
               // the custom item keeps the width it carries, one point without one
               {8 | (384 << 16), 384}, {8, 256}, {-1, 0xFFFF}, {9, 256}};
  for (const auto& c : items) EXPECT_EQ(CLineWidthPalette::WidthFromIndex(c.index), c.width) << c.index;
  const struct {
    int32_t width;
    int index;
  } widths[] = {{0, 0}, {64, 1}, {66, 1}, {128, 2}, {256, 3}, {1280, 7}, {384, 8}, {-1, 0}, {1536, 8}, {63, 8}};
  for (const auto& c : widths) EXPECT_EQ(CLineWidthPalette::IndexFromWidth(c.width), c.index) << c.width;
}

class LineWidthButtonTest : public PaletteTest {};

TEST_F(LineWidthButtonTest, ItOffersNineItemsTheCustomOneApartAndPostsTheChoice) {
  PaletteOwner owner;
  CLineWidthButton button;
  ASSERT_TRUE(button.Create(WS_VISIBLE, 0, RECT{20, 20, 120, 44}, owner.wnd.m_hWnd, 1204));
  Pump();
  button.SetSelection(3);
  CLineWidthPalette& p = button.Palette();
  ASSERT_EQ(p.GetItemCount(), 9);
  EXPECT_GT(p.Items()[8].rect.top, p.Items()[7].rect.bottom);  // below a gap
  WithLoop(p, [&] {
    QTest::mouseRelease(owner.Window(), Qt::LeftButton, {}, QPoint(70, 32));
    Then([&] {
      QTest::mousePress(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 8));
      QTest::mouseRelease(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 8));
    });
  }, [&] {
    QTest::mousePress(owner.Window(), Qt::LeftButton, {}, QPoint(70, 32));
    Pump();
  });
  EXPECT_EQ(button.GetSelection(), 8);
  Pump();
  EXPECT_EQ(owner.choices, (std::vector<std::pair<int, int>>{{8, 1204}}));
  button.DestroyWindow();
}

}  // namespace
}  // namespace pwtest
