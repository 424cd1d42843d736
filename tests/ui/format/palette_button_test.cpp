// The palette button: its geometry by frame, its selection, the drop-down and what reaches its
// owner, and the frame of each state, worked with real Qt input.
#include "ui/format/palette_button.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include "platform/resources/bitmap_resource.h"
#include "tests/ui/format/palette_fixture.h"

namespace pwtest {
namespace {

using pwscreen::GetSysColor;

constexpr UINT kButtonId = 1042;

// A COLORREF keeps red in its low byte, while a QImage pixel keeps blue there, so the parts are
// put together again with qRgb. The alpha byte is dropped to match the masked pixels: RGB(192, 0,
// 0), which is 0x0000C0, becomes 0xC00000.
uint32_t Colour(int index) {
  const COLORREF c = GetSysColor(index);
  return uint32_t(qRgb(GetRValue(c), GetGValue(c), GetBValue(c))) & 0xFFFFFFu;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The button is declared after its owner and so is destroyed first, while the owner's window still
// exists. Tests that compare several styles make their own pair for each case instead of using
// these members.
class PaletteButtonTest : public PaletteTest {
 protected:
  // The rectangle gives a window of 100 by 24 pixels at (20, 20). InOwner adds the same 20 and the
  // pixel checks at (99, 23) rely on that size, so they change together. Without an owner argument
  // the fixture's own is used.
  void Make(DWORD exStyle = 0, PaletteOwner* owner = nullptr) {
    PaletteOwner* o = owner ? owner : &owner_;
    ASSERT_TRUE(button_.Create(WS_VISIBLE, exStyle, RECT{20, 20, 120, 44}, o->wnd.m_hWnd, kButtonId));
    Pump();
  }
  // The button's point in its owner's window.
  static QPoint InOwner(int x, int y) { return QPoint(20 + x, 20 + y); }
  // The press at the button's middle, (70, 32) in the owner, opens the palette, and work runs
  // while it is open. The mouse button is still down then, so work has to release it.
  void Click(PaletteOwner& owner, std::function<void()> work) {
    WithLoop(button_.palette, std::move(work), [&] {
      QTest::mousePress(owner.Window(), Qt::LeftButton, {}, InOwner(50, 12));
      Pump();
    });
  }
  void Space() {
    QTest::keyClick(button_.GetWidget(), Qt::Key_Space);
    Pump();
  }
  // Coordinates are those of the whole window, border included; with a client edge, (0, 0) is a
  // pixel of that edge and not of the client area.
  uint32_t Pixel(int x, int y) { return button_.Window().WindowImage().pixel(x, y) & 0xFFFFFFu; }

  PaletteOwner owner_;
  TestPaletteButton button_;
};

TEST_F(PaletteButtonTest, TheArrowStripHoldsADownAnUpAndADownTriangle) {
  const QImage strip = pwresources::LoadBitmapResource(int32_t(kPaletteArrowBitmap));
  ASSERT_EQ(strip.size(), QSize(24, 4));
  const CImageList& arrows = CPaletteButton::ArrowImages();
  ASSERT_EQ(arrows.GetImageCount(), 3);
  // Describes an image row by row as the first black column and the number of black pixels. The
  // pointing-down triangle is 7 wide at the top and narrows by one pixel on each side per row.
  auto rows = [&](int index) {
    const QImage image = arrows.GetImage(index);
    std::vector<std::pair<int, int>> out;  // first black column, width
    for (int y = 0; y < 4; ++y) {
      int first = -1, width = 0;
      for (int x = 0; x < 8; ++x)
        if ((image.pixel(x, y) & 0xFFFFFFu) == 0) {
          if (first < 0) first = x;
          ++width;
        } else {
          EXPECT_EQ(image.pixel(x, y), qRgb(192, 192, 192)) << "the grey is drawn, not masked";
        }
      out.push_back({first, width});
    }
    return out;
  };
  const std::vector<std::pair<int, int>> down{{0, 7}, {1, 5}, {2, 3}, {3, 1}};
  EXPECT_EQ(rows(0), down);
  EXPECT_EQ(rows(1), (std::vector<std::pair<int, int>>{{4, 1}, {3, 3}, {2, 5}, {1, 7}}));
  // The third image repeats the first.
  EXPECT_EQ(rows(2), down);
}

// The window is 100 by 24 in each case and the borders take their share: 2 pixels a side leave a
// client area of 96 by 20, 3 a side leave 94 by 18. Without either style the button keeps the full
// area and draws a frame of its own. The face is the content rectangle less 2 on each side.
TEST_F(PaletteButtonTest, GeometryFollowsTheFrame) {
  struct Case {
    const char* name;
    DWORD exStyle;
    int ownFrame;
    RECT client, content, face;
    POINT arrow;
  } cases[] = {
      {"own frame", 0, 1, {0, 0, 100, 24}, {4, 4, 86, 20}, {6, 6, 84, 18}, {87, 10}},
      {"client edge", pwpalette::kWsExClientEdge, 0, {0, 0, 96, 20}, {2, 2, 84, 18}, {4, 4, 82, 16}, {85, 8}},
      {"modal frame", pwpalette::kWsExDlgModalFrame, 0, {0, 0, 94, 18}, {2, 2, 84, 16}, {4, 4, 82, 14}, {85, 7}},
  };
  for (const Case& c : cases) {
    PaletteOwner owner;
    TestPaletteButton button;
    ASSERT_TRUE(button.Create(WS_VISIBLE, c.exStyle, RECT{20, 20, 120, 44}, owner.wnd.m_hWnd, kButtonId));
    Pump();
    EXPECT_EQ(button.OwnFrame(), c.ownFrame) << c.name;
    RECT client{};
    pwmessages::GetClientRect(button.m_hWnd, &client);
    EXPECT_TRUE(SameRect(client, c.client)) << c.name;
    EXPECT_TRUE(SameRect(button.ContentRect(), c.content)) << c.name;
    EXPECT_TRUE(SameRect(button.FaceRect(), c.face)) << c.name;
    // The arrow starts one pixel right of the content rectangle, 86 + 1 = 87 in the first case,
    // and its 4 rows are centred in the client height: (24 - 4) / 2 = 10.
    EXPECT_EQ(button.ArrowPoint().x, c.arrow.x) << c.name;
    EXPECT_EQ(button.ArrowPoint().y, c.arrow.y) << c.name;
    // The palette was built at WM_CREATE, once.
    EXPECT_TRUE(button.IsPaletteBuilt()) << c.name;
    EXPECT_EQ(button.palette.builds, 1) << c.name;
    EXPECT_EQ(button.palette.GetBuildMode(), 0) << c.name;
  }
}

TEST_F(PaletteButtonTest, SetSelectionStoresZeroOutOfRangeAndAnswersThePreviousChoice) {
  Make();
  // The steps build on each other, beginning with -1, the answer before a choice was made. The
  // valid indices end at 15, so 16 is stored as 0, and the next call reports that 0 as the
  // previous choice, not 16.
  struct Step {
    int index, previous, stored;
  } steps[] = {{3, -1, 3}, {-3, 3, 0}, {15, 0, 15}, {16, 15, 0}, {200, 0, 0}, {7, 0, 7}};
  for (const Step& s : steps) {
    EXPECT_EQ(button_.SetSelection(s.index), s.previous) << s.index;
    EXPECT_EQ(button_.GetSelection(), s.stored) << s.index;
  }
  // Pumped so that a posted choice would have reached the owner by now; setting the selection from
  // code notifies nobody.
  Pump();
  EXPECT_TRUE(owner_.choices.empty());
}

TEST_F(PaletteButtonTest, AClickAndAChoicePostTheChoiceOnceWithTheControlId) {
  Make();
  button_.SetSelection(2);
  bool droppedWhileOpen = false;
  Click(owner_, [&] {
    // Read while the palette is open, since the flag is back to 0 when the click's loop has ended.
    droppedWhileOpen = button_.Dropped() == 1;
    // The release on the button keeps the palette open; the next click on a cell chooses.
    QTest::mouseRelease(owner_.Window(), Qt::LeftButton, {}, InOwner(50, 12));
    Then([&] {
      QTest::mousePress(PaletteWindow(button_.palette), Qt::LeftButton, {}, CellCentre(button_.palette, 9));
      QTest::mouseRelease(PaletteWindow(button_.palette), Qt::LeftButton, {}, CellCentre(button_.palette, 9));
    });
  });
  EXPECT_TRUE(droppedWhileOpen);
  EXPECT_EQ(button_.Dropped(), 0);
  EXPECT_EQ(button_.GetSelection(), 9);
  // The choice is posted, so it reaches the owner once messages are pumped, after the selection
  // has already changed. The single pair holds the cell and the control id.
  Pump();
  EXPECT_EQ(owner_.choices, (std::vector<std::pair<int, int>>{{9, int(kButtonId)}}));
}

TEST_F(PaletteButtonTest, SpaceOpensItAndEscapeLeavesTheSelectionAndPostsNothing) {
  Make();
  button_.SetSelection(4);
  // The keys go to the button's widget even while the palette is open.
  WithLoop(button_.palette, [&] { QTest::keyClick(button_.GetWidget(), Qt::Key_Escape); }, [&] { Space(); });
  EXPECT_EQ(button_.GetSelection(), 4);
  Pump();
  EXPECT_TRUE(owner_.choices.empty());
  // Space again, then Return chooses the cell the keys moved to.
  WithLoop(button_.palette, [&] {
    QTest::keyClick(button_.GetWidget(), Qt::Key_Right);
    QTest::keyClick(button_.GetWidget(), Qt::Key_Return);
  }, [&] { Space(); });
  // Right moved on from cell 4, so this also depends on Escape having kept the selection above.
  EXPECT_EQ(button_.GetSelection(), 5);
  Pump();
  EXPECT_EQ(owner_.choices, (std::vector<std::pair<int, int>>{{5, int(kButtonId)}}));
}

TEST_F(PaletteButtonTest, NearTheBottomItOpensAboveTheButton) {
  // An owner low on the screen, so that the palette does not fit under the button.
  PaletteOwner low(100, 600, 360, 120);
  Make(0, &low);
  RECT shown{};
  WithLoop(button_.palette, [&] {
    // The position is noted while the palette is shown, before Escape closes it.
    shown = button_.palette.Window().ScreenWindowRect();
    QTest::keyClick(button_.GetWidget(), Qt::Key_Escape);
  }, [&] {
    QTest::mousePress(low.Window(), Qt::LeftButton, {}, InOwner(50, 12));
    Pump();
  });
  const RECT b = button_.Window().ScreenWindowRect();
  const RECT& size = button_.palette.GetPaletteRect();
  const int height = size.bottom - size.top;
  // The palette is set 10 pixels in from the button's left edge, and its bottom meets the button's
  // top without a gap.
  EXPECT_EQ(shown.left, b.left + 10);
  EXPECT_EQ(shown.top, b.top - height);
  EXPECT_EQ(shown.bottom, b.top);
  // The press that opened the palette is still held; it is released so that the mouse is up when
  // the test ends.
  QTest::mouseRelease(low.Window(), Qt::LeftButton, {}, InOwner(50, 12));
}

TEST_F(PaletteButtonTest, APaletteWithoutCellsOrACancelledOneLeavesTheSelection) {
  // No cells: the palette cannot open and answers 0.
  {
    TestPaletteButton empty;
    // The count is set before Create because the palette is built while the button's window is
    // being created.
    empty.palette.count = 0;
    ASSERT_TRUE(empty.Create(WS_VISIBLE, 0, RECT{20, 60, 120, 84}, owner_.wnd.m_hWnd, kButtonId));
    EXPECT_FALSE(empty.DropDown(0));
    EXPECT_EQ(empty.GetSelection(), -1);
    EXPECT_EQ(empty.Dropped(), 0);
  }
  // Cancelled while open: 0 again, with no choice.
  Make();
  button_.SetSelection(6);
  WithLoop(button_.palette, [&] { button_.palette.Cancel(); }, [&] {
    QTest::mousePress(owner_.Window(), Qt::LeftButton, {}, InOwner(50, 12));
    Pump();
  });
  EXPECT_EQ(button_.GetSelection(), 6);
  QTest::mouseRelease(owner_.Window(), Qt::LeftButton, {}, InOwner(50, 12));
  Pump();
  EXPECT_TRUE(owner_.choices.empty());
}

TEST_F(PaletteButtonTest, ADoubleClickDoesNothing) {
  Make();
  button_.SetSelection(3);
  const QPoint at(50, 12);
  // The event is sent by itself. QTest::mouseDClick would also send ordinary presses, and a press
  // opens the palette.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, button_.GetWidget()->mapToGlobal(at), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(button_.GetWidget(), &dbl);
  Pump();
  // The palette's window outlives its closing, so having no window shows that it was never opened,
  // not merely that it is closed again.
  EXPECT_FALSE(button_.palette.IsWindow()) << "the palette never opened";
  EXPECT_EQ(button_.GetSelection(), 3);
  EXPECT_TRUE(owner_.choices.empty());
}

TEST_F(PaletteButtonTest, ADisabledButtonDrawsItsFrameOnly) {
  Make();
  button_.SetSelection(1);
  Pump();
  const RECT face = button_.FaceRect();
  const POINT arrow = button_.ArrowPoint();
  // First makes sure that the chosen cell's colour and the arrow are drawn while enabled, so that
  // their absence afterwards means something. The arrow's top row is black from column 0 to 6, so
  // column 3 lies inside it.
  EXPECT_EQ(Pixel(face.left + 5, face.top + 5), uint32_t(qRgb(0, 0, 160)) & 0xFFFFFFu);
  EXPECT_EQ(Pixel(arrow.x + 3, arrow.y), 0u);
  button_.EnableWindow(FALSE);
  Pump();
  EXPECT_EQ(Pixel(face.left + 5, face.top + 5), Colour(COLOR_BTNFACE));
  EXPECT_EQ(Pixel(arrow.x + 3, arrow.y), Colour(COLOR_BTNFACE));
  // A disabled button keeps a single ring, light at the top left and dark at the bottom right; the
  // pixel inside it is plain face colour.
  EXPECT_EQ(Pixel(0, 0), Colour(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(Pixel(99, 23), Colour(COLOR_BTNSHADOW));
  EXPECT_EQ(Pixel(1, 1), Colour(COLOR_BTNFACE));
  // The content rectangle's outline stays.
  const RECT content = button_.ContentRect();
  EXPECT_EQ(Pixel(content.left, content.top + 5), Colour(COLOR_BTNSHADOW));
  // A click on a disabled button opens nothing (were it to open, the guard would close it).
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] { button_.palette.Cancel(); });
  guard.start(3000);
  QTest::mouseClick(owner_.Window(), Qt::LeftButton, {}, InOwner(50, 12));
  Pump();
  EXPECT_FALSE(button_.palette.IsWindow());
}

// The frame of each state, as the window shows it: the outer ring's top-left and bottom-right,
// and the inner ring's top-left pixel.
TEST_F(PaletteButtonTest, TheFrameOfEachState) {
  enum class State { Normal, Hover, Dropped, Disabled };
  struct Case {
    const char* name;
    int style;
    State state;
    // System colour indices, turned into pixel values by Colour. The disabled row uses the sunken
    // style, whose normal outer ring is shadow then highlight; finding the two swapped shows that
    // disabling overrides the style.
    int outerTL, outerBR, innerTL;
  } cases[] = {
      {"etched", 0, State::Normal, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT},
      {"bump", 1, State::Normal, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW},
      {"raised", 2, State::Normal, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT},
      {"sunken", 3, State::Normal, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW},
      {"two-line", 4, State::Normal, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
      {"hover", 0, State::Hover, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNFACE},
      {"hover two-line", 4, State::Hover, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_BTNFACE},
      {"raised shows no hover", 2, State::Hover, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT},
      {"dropped", 0, State::Dropped, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
      {"dropped two-line", 4, State::Dropped, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNFACE},
      {"disabled", 3, State::Disabled, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNFACE},
  };
  for (const Case& c : cases) {
    PaletteOwner owner;
    TestPaletteButton button;
    // The style is set before the window exists, so the first drawing already uses it.
    button.SetFrameStyle(c.style);
    ASSERT_TRUE(button.Create(WS_VISIBLE, 0, RECT{20, 20, 120, 44}, owner.wnd.m_hWnd, kButtonId));
    Pump();
    QImage image;
    // Each state takes its picture while it lasts, and the pixels are compared after the switch,
    // when hover or the open palette is already over.
    auto read = [&] { image = button.Window().WindowImage(); };
    switch (c.state) {
      case State::Normal: read(); break;
      case State::Hover:
        // Qt drops a move to where the pointer already is.
        QTest::mouseMove(owner.Window(), InOwner(49, 11));
        QTest::mouseMove(owner.Window(), InOwner(50, 12));
        Pump();
        // The raised style, 2, does not take part in hot tracking, so its picture below must equal
        // its normal frame.
        EXPECT_EQ(button.IsHover(), c.style != 2) << c.name;
        read();
        // A point well outside the button, which ends the hover.
        QTest::mouseMove(owner.Window(), QPoint(300, 200));
        Pump();
        EXPECT_FALSE(button.IsHover()) << c.name;
        EXPECT_EQ(pwpalette::GetCapture(), HWND(0)) << c.name << ": leaving gives the capture back";
        break;
      case State::Dropped:
        WithLoop(button.palette, [&] {
          // The dropped frame is shown while the palette is open, so it is read before Escape.
          read();
          QTest::keyClick(button.GetWidget(), Qt::Key_Escape);
        }, [&] {
          QTest::mousePress(owner.Window(), Qt::LeftButton, {}, InOwner(50, 12));
          Pump();
        });
        QTest::mouseRelease(owner.Window(), Qt::LeftButton, {}, InOwner(50, 12));
        break;
      case State::Disabled:
        button.EnableWindow(FALSE);
        Pump();
        read();
        break;
    }
    ASSERT_FALSE(image.isNull()) << c.name;
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFFu, Colour(c.outerTL)) << c.name;
    // The last pixel of the 100 by 24 window.
    EXPECT_EQ(image.pixel(99, 23) & 0xFFFFFFu, Colour(c.outerBR)) << c.name;
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFFu, Colour(c.innerTL)) << c.name;
  }
}

TEST_F(PaletteButtonTest, AClientEdgeKeepsTheSystemBorderAndNoHotTracking) {
  Make(pwpalette::kWsExClientEdge);
  // The edge pixel is kept to compare with after the move, which must neither redraw the border
  // nor take the capture.
  const uint32_t before = Pixel(0, 0);
  EXPECT_EQ(before, Colour(COLOR_BTNSHADOW));  // the sunken edge
  QTest::mouseMove(owner_.Window(), InOwner(49, 11));
  QTest::mouseMove(owner_.Window(), InOwner(50, 12));
  Pump();
  EXPECT_FALSE(button_.IsHover());
  EXPECT_EQ(Pixel(0, 0), before);
  EXPECT_EQ(pwpalette::GetCapture(), HWND(0));
}

TEST_F(PaletteButtonTest, DestroyingTheButtonDestroysThePaletteWindow) {
  Make();
  // Opening the palette once creates its window, and Escape closes it without destroying it, as
  // the assertion below confirms. Without this there would be no window whose end could be
  // checked.
  WithLoop(button_.palette, [&] { QTest::keyClick(button_.GetWidget(), Qt::Key_Escape); }, [&] { Space(); });
  ASSERT_TRUE(button_.palette.IsWindow());
  // The handle is copied before the button goes, so that the window itself can be checked as well
  // as what the palette object reports.
  const HWND palette = button_.palette.m_hWnd;
  button_.DestroyWindow();
  EXPECT_FALSE(pwmessages::IsWindow(palette));
  EXPECT_FALSE(button_.palette.IsWindow());
}

}  // namespace
}  // namespace pwtest
