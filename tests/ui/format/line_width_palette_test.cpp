// The line width picker: the widths of its items and back, the custom item, and a choice.
#include "ui/format/line_width_palette.h"

#include <gtest/gtest.h>

#include "tests/ui/format/palette_fixture.h"

namespace pwtest {
namespace {

// Checks the line width picker from its arithmetic up to its window. The first test converts
// between item indices and widths, where 256 is one point and item 8 is the custom item. The
// others create a button under an owner window, work its palette with synthetic mouse and key
// events, or draw items and faces into images and count black rows. Messages are pumped after
// creation, and again before the owner's choices are read.
TEST(LineWidthPalette, WidthsAndIndicesBothWays) {
  const struct {
    int32_t index, width;
  } items[] = {{0, 0}, {1, 64}, {2, 128}, {3, 256}, {4, 512}, {5, 768}, {6, 1024}, {7, 1280},
               // the custom item keeps the width it carries, one point without one
               {8 | (384 << 16), 384}, {8, 256}, {-1, 0xFFFF}, {9, 256},
               // a standard low word wins over a carried width
               {(640 << 16) | 3, 256}, {(640 << 16) | 8, 640}};
  for (const auto& c : items) EXPECT_EQ(CLineWidthPalette::IndexToWidth(UINT(c.index)), c.width) << c.index;
  // The way back has some tolerance: 66 still counts as item 1, whose width is 64. But 63, 384 and
  // 1536 match no standard width and fall to the custom item 8, while -1 gives item 0.
  const struct {
    int32_t width;
    int index;
  } widths[] = {{0, 0}, {64, 1}, {66, 1}, {128, 2}, {256, 3}, {1280, 7}, {384, 8}, {-1, 0}, {1536, 8}, {63, 8}};
  for (const auto& c : widths) EXPECT_EQ(CLineWidthPalette::WidthToIndex(c.width), c.index) << c.width;
}

class LineWidthButtonTest : public PaletteTest {};

TEST_F(LineWidthButtonTest, ItOffersNineItemsTheCustomOneApartAndPostsTheChoice) {
  PaletteOwner owner;
  CLineWidthButton button;
  ASSERT_TRUE(button.Create(WS_VISIBLE, 0, RECT{20, 20, 120, 44}, owner.wnd.m_hWnd, 1204));
  Pump();
  // Starting from item 3 makes the later selection of 8 proof that the click changed it.
  button.SetSelection(3);
  CLineWidthPalette& p = button.Palette();
  ASSERT_EQ(p.GetItemCount(), 9);
  EXPECT_GT(p.Items()[8].rect.top, p.Items()[7].rect.bottom);  // below a gap
  // The press in the second block opens the palette. The first block holds what happens while it
  // is open: the release over the button's centre, (70, 32) in the owner, then a full click on the
  // custom cell.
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
  // The choice is posted, not sent, so the owner has it only after its messages are pumped. It
  // arrives as the item and the button's id.
  Pump();
  EXPECT_EQ(owner.choices, (std::vector<std::pair<int, int>>{{8, 1204}}));
  button.DestroyWindow();
}


// The rows of a 100 x 20 cell that carry black pixels right of the label column.
std::vector<int> LineRows(const QImage& image) {
  // One column stands for the whole line: x = 88 in an image 100 pixels wide. The mask drops the
  // alpha byte, and nothing but pure black counts, so a grey edge would not be taken for a row.
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y)
    if ((image.pixel(image.width() - 12, y) & 0xFFFFFFu) == 0) rows.push_back(y);
  return rows;
}

TEST_F(LineWidthButtonTest, TheItemsDrawTheirLabelsAndLinesAndTheLastFaceStaysWhite) {
  PaletteOwner owner;
  CLineWidthButton button;
  ASSERT_TRUE(button.Create(WS_VISIBLE, 0, RECT{20, 20, 120, 44}, owner.wnd.m_hWnd, 1204));
  Pump();
  CLineWidthPalette& p = button.Palette();
  ASSERT_EQ(p.GetItemCount(), 9);
  EXPECT_EQ(p.GetTitle(), QStringLiteral("線の幅"));
  EXPECT_EQ(p.Items()[5].tip.section(QLatin1Char('\n'), 0, 0), QStringLiteral("3ポイント"));
  EXPECT_EQ(p.Items()[8].tip.section(QLatin1Char('\n'), 0, 0), QStringLiteral("指定"));  // variant 0
  // The rows equal the width in points, with one row as the least for a drawn line: item 5 is 768
  // / 256 = 3 rows, item 7 is 1280 / 256 = 5, and item 1, a quarter point, still gets 1. Items 0
  // and 8 draw no line.
  const struct {
    int item;
    size_t rows;
  } lines[] = {{1, 1}, {3, 1}, {4, 2}, {5, 3}, {7, 5}, {0, 0}, {8, 0}};
  for (const auto& c : lines) {
    QImage image(100, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    HDC dc = pwgdi::CreateImageDC(&image);
    DrawLineWidthItem(p, dc, c.item, RECT{0, 0, 100, 20});
    DeleteDC(dc);
    const std::vector<int> rows = LineRows(image);
    EXPECT_EQ(rows.size(), c.rows) << c.item;
    if (!rows.empty()) {
      // Lines are centred on row 10 with the half rounded down: five rows start at 10 - 2 = 8, two
      // rows at 10 - 1 = 9.
      EXPECT_EQ(rows.front(), 10 - int(c.rows) / 2) << c.item;
    }
  }
  // The last item leaves the button's face white.
  for (const int item : {8, 5}) {
    button.SetSelection(item);
    QImage face(100, 20, QImage::Format_RGB32);
    // Red shows whether DrawFace paints its own background. Any red left over would fail the white
    // check but would not be counted as a line row.
    face.fill(Qt::red);
    HDC dc = pwgdi::CreateImageDC(&face);
    button.DrawFace(dc, RECT{0, 0, 100, 20});
    DeleteDC(dc);
    EXPECT_EQ(face.pixel(50, 2) & 0xFFFFFFu, 0xFFFFFFu) << item;
    EXPECT_EQ(LineRows(face).size(), item == 8 ? 0u : 3u) << item;
  }
  button.DestroyWindow();
}

TEST_F(LineWidthButtonTest, ACancelledPopUpKeepsTheCallersItem) {
  PaletteOwner owner;
  CLineWidthButton button;
  ASSERT_TRUE(button.Create(WS_VISIBLE, 0, RECT{20, 20, 120, 44}, owner.wnd.m_hWnd, 1204));
  Pump();
  CLineWidthPalette& p = button.Palette();
  int current = 4;
  // Cancelling is reported by the return value alone. The variable passed by address must still
  // hold 4, so a caller has no need to restore it.
  const int result = Track(p, &owner.wnd, POINT{300, 300}, &current, [&] { Key(owner.Widget(), Qt::Key_Escape); });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(current, 4);
  button.DestroyWindow();
}

}  // namespace
}  // namespace pwtest
