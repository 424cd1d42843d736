// The ternary arrangement picker: six pictures from bitmap 1531 in a one-column pop-up with a
// tip per cell, and the pick that reaches the owner, worked with real Qt input.
#include "ui/dialogs/ternary_image_button.h"

#include <gtest/gtest.h>

#include "platform/resources/bitmap_resource.h"
#include "tests/ui/format/palette_fixture.h"

namespace pwtest {
namespace {

// Follows the picker from its picture strip to the choice its owner receives. The fixture places
// the button in an owner window, and mouse input goes to that window as a person's would. The
// pop-up runs a loop of its own while it is open, so the pick test hands its input over as
// callbacks instead of sending it line by line.
constexpr UINT kButtonId = 1539;

class TernaryImageButtonTest : public PaletteTest {
 protected:
  void Make() {
    ASSERT_TRUE(button_.Create(WS_VISIBLE, 0, RECT{20, 20, 80, 60}, owner_.wnd.m_hWnd, kButtonId));
    Pump();
  }
  // Turns a point in the button into one in the owner: (30, 20) becomes (50, 40), inside the
  // button's 20 to 80 by 20 to 60.
  static QPoint InOwner(int x, int y) { return QPoint(20 + x, 20 + y); }

  PaletteOwner owner_;
  CTernaryImageButton button_;
};

TEST_F(TernaryImageButtonTest, TheBitmapCutsIntoSixDistinctTriangles) {
  const QImage strip = pwresources::LoadBitmapResource(1531);
  // Six pictures of 29 pixels make the width of 174. Make is not called here, so the pictures must
  // be there before the button has a window.
  ASSERT_EQ(strip.size(), QSize(174, 29));
  const CImageList& list = button_.Palette().ImageList();
  ASSERT_EQ(list.GetImageCount(), 6);
  EXPECT_EQ(list.GetImageSize(), QSize(29, 29));
  for (int i = 0; i < 6; ++i) {
    // The triangle's inside is white in every picture.
    EXPECT_EQ(list.GetImage(i).pixel(14, 14) & 0xFFFFFFu, 0xFFFFFFu) << i;
    for (int j = i + 1; j < 6; ++j) EXPECT_NE(list.GetImage(i), list.GetImage(j)) << i << " " << j;
  }
}

TEST_F(TernaryImageButtonTest, ThePopUpHoldsSixCellsOneUnderTheOtherWithTipsAndNoTitle) {
  Make();
  EXPECT_EQ(button_.GetPalette(), &button_.Palette());
  const CTernaryImagePalette& p = button_.Palette();
  ASSERT_EQ(p.GetItemCount(), 6);
  EXPECT_EQ(p.GetColumns(), 1);
  EXPECT_TRUE(p.GetTitle().isEmpty());
  EXPECT_EQ(p.GetBuildMode(), 0) << "the button's creation builds with 0";
  // Letters stand in the order left, right, bottom side: ZXY in cell 0 means Z left, X right and Y
  // at the bottom.
  const char* const letters[6] = {"ZXY", "YZX", "XYZ", "XZY", "ZYX", "YXZ"};
  for (int i = 0; i < 6; ++i) {
    const PaletteItem& item = p.Items()[size_t(i)];
    // Neighbouring 32-pixel cells share their border line.
    EXPECT_EQ(item.rect.right - item.rect.left, 31);
    EXPECT_EQ(item.rect.bottom - item.rect.top, 31);
    if (i > 0) {
      EXPECT_EQ(item.rect.left, p.Items()[size_t(i - 1)].rect.left);
      EXPECT_EQ(item.rect.top, p.Items()[size_t(i - 1)].rect.bottom);
    }
    const QString want = QStringLiteral("左辺 %1・右辺 %2・底辺 %3")
                             .arg(QChar(letters[i][0]), QChar(letters[i][1]), QChar(letters[i][2]));
    EXPECT_EQ(item.tip, want) << i;
  }
}

TEST_F(TernaryImageButtonTest, APickPostsTheArrangementAndTheControlIdOnce) {
  Make();
  button_.SetSelection(2);
  CTernaryImagePalette& p = button_.Palette();
  // The second callback makes the press that opens the pop-up. The first holds what follows it:
  // the release of that press, then a full click on cell 5.
  WithLoop(p, [&] {
    QTest::mouseRelease(owner_.Window(), Qt::LeftButton, {}, InOwner(30, 20));
    Then([&] {
      QTest::mousePress(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 5));
      QTest::mouseRelease(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 5));
    });
  }, [&] {
    QTest::mousePress(owner_.Window(), Qt::LeftButton, {}, InOwner(30, 20));
    Pump();
  });
  int out = -2;
  EXPECT_EQ(button_.GetSelection(&out), 5);
  Pump();
  // The choice is posted, so it arrives only after the Pump above. Comparing the whole list also
  // catches a second message.
  EXPECT_EQ(owner_.choices, (std::vector<std::pair<int, int>>{{5, int(kButtonId)}}));
}

}  // namespace
}  // namespace pwtest
