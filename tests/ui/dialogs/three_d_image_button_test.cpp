// The 3D axis pages' picture picker: its pictures from the bitmaps, its one-column pop-up, its
// selection and the pick that reaches the owner, worked with real Qt input.
#include "ui/dialogs/three_d_image_button.h"

#include <gtest/gtest.h>

#include "platform/resources/bitmap_resource.h"
#include "tests/ui/format/palette_fixture.h"

namespace pwtest {
namespace {

// Checks a picker whose pictures are chosen by the caller: LoadImages takes a bitmap and a picture
// width, and the pop-up gets a cell for each picture. The tests cover the cutting, the cells'
// places, the stored selection and a pick made with the mouse. The pick is followed to three ends:
// the button's selection, the message to the owner and the picture painted on the button's face.
constexpr UINT kButtonId = 1511;

class ThreeDImageButtonTest : public PaletteTest {
 protected:
  // Loads the pictures before creating the window, so the pop-up tests find five cells without a
  // further call.
  void Make() {
    ASSERT_TRUE(button_.LoadImages(342, 50));
    ASSERT_TRUE(button_.Create(WS_VISIBLE, 0, RECT{20, 20, 100, 80}, owner_.wnd.m_hWnd, kButtonId));
    Pump();
  }
  static QPoint InOwner(int x, int y) { return QPoint(20 + x, 20 + y); }

  PaletteOwner owner_;
  C3DImageButton button_;
};

TEST_F(ThreeDImageButtonTest, EachBitmapCutsIntoFiveDistinctPictures) {
  for (UINT id : {342u, 343u, 344u}) {
    const QImage strip = pwresources::LoadBitmapResource(int32_t(id));
    // A strip 250 wide cut at 50 gives the five pictures.
    ASSERT_EQ(strip.size(), QSize(250, 50)) << id;
    C3DImageButton button;
    ASSERT_TRUE(button.LoadImages(id, 50)) << id;
    const CImageList& list = button.Palette().ImageList();
    ASSERT_EQ(list.GetImageCount(), 5) << id;
    EXPECT_EQ(list.GetImageSize(), QSize(50, 50));
    for (int i = 0; i < 5; ++i)
      for (int j = i + 1; j < 5; ++j) EXPECT_NE(list.GetImage(i), list.GetImage(j)) << id << ": " << i << " " << j;
  }
  C3DImageButton missing;
  EXPECT_FALSE(missing.LoadImages(9, 50)) << "a bitmap the program lacks";
}

TEST_F(ThreeDImageButtonTest, ThePopUpHoldsFiveCellsOneUnderTheOtherWithNoTitle) {
  Make();
  EXPECT_EQ(button_.GetPalette(), &button_.Palette());
  const C3DImagePalette& p = button_.Palette();
  ASSERT_EQ(p.GetItemCount(), 5);
  EXPECT_EQ(p.GetColumns(), 1);
  EXPECT_TRUE(p.GetTitle().isEmpty());
  EXPECT_EQ(p.GetSelected(), 0) << "the button's creation initialises it with 0";
  for (int i = 0; i < 5; ++i) {
    const RECT r = p.Items()[size_t(i)].rect;
    // Neighbouring 53-pixel cells share their border line.
    EXPECT_EQ(r.right - r.left, 52);
    EXPECT_EQ(r.bottom - r.top, 52);
    if (i > 0) {
      const RECT above = p.Items()[size_t(i - 1)].rect;
      EXPECT_EQ(r.left, above.left);
      EXPECT_EQ(r.top, above.bottom);
    }
  }
}

TEST_F(ThreeDImageButtonTest, TheSelectionStartsAtMinusOneAndKeepsWhatWasSet) {
  // Starts at 7 so that the -1 below must have been written by the call.
  int out = 7;
  EXPECT_EQ(button_.GetSelection(&out), -1);
  EXPECT_EQ(out, -1);
  Make();
  // The rows depend on their order: the previous value in one row is the index set in the row
  // before. 9 lies beyond the five pictures and is still returned.
  struct Case { int index, previous; } cases[] = {{3, -1}, {-1, 3}, {9, -1}, {0, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(button_.SetSelection(c.index), c.previous);
    EXPECT_EQ(button_.GetSelection(&out), c.index) << "kept as given, not clamped";
    EXPECT_EQ(out, c.index);
  }
}

TEST_F(ThreeDImageButtonTest, APickPostsTheIndexAndTheControlIdOnce) {
  Make();
  button_.SetSelection(0);
  C3DImagePalette& p = button_.Palette();
  // The press in the second callback opens the pop-up; the release and the click on cell 3 follow
  // while its loop runs.
  WithLoop(p, [&] {
    QTest::mouseRelease(owner_.Window(), Qt::LeftButton, {}, InOwner(40, 30));
    Then([&] {
      QTest::mousePress(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 3));
      QTest::mouseRelease(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 3));
    });
  }, [&] {
    QTest::mousePress(owner_.Window(), Qt::LeftButton, {}, InOwner(40, 30));
    Pump();
  });
  int out = -2;
  EXPECT_EQ(button_.GetSelection(&out), 3);
  // Delivers the posted message before the owner's list is read.
  Pump();
  EXPECT_EQ(owner_.choices, (std::vector<std::pair<int, int>>{{3, int(kButtonId)}}));
  // The face shows the picture chosen: a pixel of the strong axis line of picture 3.
  const QImage face = button_.Window().WindowImage();
  bool blue = false;
  // The mask drops the alpha byte, leaving red, green and blue, so 0x0000C0 is a pure blue. The
  // search ends at the first such pixel.
  for (int y = 0; y < face.height() && !blue; ++y)
    for (int x = 0; x < face.width() && !blue; ++x) blue = (face.pixel(x, y) & 0xFFFFFFu) == 0x0000C0u;
  EXPECT_TRUE(blue);
}

}  // namespace
}  // namespace pwtest
