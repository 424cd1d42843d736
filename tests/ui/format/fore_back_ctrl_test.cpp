// The fill colour control: its two swatches, their colours from the main window's set, and a
// choice from either swatch's palette reaching the parent, worked with real Qt input.
#include "ui/format/fore_back_ctrl.h"

#include "tests/ui/colour/color_palette_fixture.h"

namespace pwcolortest {
namespace {



// Works a real fill colour control in a parent window that records the choice messages it gets,
// and reads the swatches back as pixels. This helper takes left and top as inside and right and
// bottom as outside, and Choose uses it to tell which swatch's palette a point will open. Choose
// presses on the swatch to open the palette, releases there, and then clicks a cell from within
// the palette's loop. The colours come from a main window's set, which the tests can alter to see
// whether a refresh takes the new ones.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

class ForeBackCtrlTest : public ColorPaletteTest {
 protected:
  // An owner keeping the control's messages.
  void Make(RECT at = RECT{20, 20, 62, 62}) {
    pwmessages::WindowSpec spec;
    spec.x = 100;
    spec.y = 100;
    spec.width = 300;
    spec.height = 200;
    spec.style = WS_VISIBLE;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == kForeBackChoiceMessage) got.push_back({int(wParam), int(lParam)});
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    owner_ = std::make_unique<pwmessages::NativeWindowWidget>(spec);
    ASSERT_TRUE(ctrl_.Create(WS_VISIBLE, at, owner_->Hwnd(), 1500));
    Pump();
  }
  // The alpha byte is masked off so that only the colour is compared.
  uint32_t Pixel(POINT p) { return ctrl_.Window().WindowImage().pixel(p.x, p.y) & 0xFFFFFFu; }
  // A COLORREF has red in its low byte and a Qt pixel has it in the third, so the components are
  // put in Qt's order before the comparison.
  static uint32_t Rgb(COLORREF c) { return uint32_t(qRgb(GetRValue(c), GetGValue(c), GetBValue(c))) & 0xFFFFFFu; }
  void Choose(POINT inCtrl, int cell) {
    // The foreground is tested first, as the control does where the swatches overlap; watching the
    // other palette would wait for one that does not open.
    CColorPalette& p = ctrl_.Palette(Inside(ctrl_.ForeRect(), inCtrl));
    WithColorLoop(p, [&] {
      // The point is in the control's coordinates, and the 20 added is where Make puts the control
      // in its owner.
      QTest::mouseRelease(owner_->windowHandle(), Qt::LeftButton, {}, QPoint(20 + inCtrl.x, 20 + inCtrl.y));
      Then([&, cell] {
        QTest::mousePress(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, cell));
        QTest::mouseRelease(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, cell));
      });
    }, [&] {
      QTest::mousePress(owner_->windowHandle(), Qt::LeftButton, {}, QPoint(20 + inCtrl.x, 20 + inCtrl.y));
      Pump();
    });
  }

  // Members are destroyed in reverse order, so the control goes before its owner and before the
  // window that supplies its colours.
  ColorSetWindow main_;
  std::unique_ptr<pwmessages::NativeWindowWidget> owner_;
  CForeBackCtrl ctrl_;
  std::vector<std::pair<int, int>> got;
};

TEST_F(ForeBackCtrlTest, TheSwatchesShowTheirColoursAndFollowTheSet) {
  Make();
  // The start indices 1 and 0 take their colours from the set.
  EXPECT_EQ(ctrl_.ForeColor(), main_.colors[1]);
  EXPECT_EQ(ctrl_.BackColor(), main_.colors[0]);
  ctrl_.SetForeground(7, main_.colors[7]);
  ctrl_.SetBackground(9, main_.colors[9]);
  Pump();
  EXPECT_EQ(Pixel(POINT{36, 36}), Rgb(main_.colors[7]));  // the foreground's corner
  EXPECT_EQ(Pixel(POINT{8, 8}), Rgb(main_.colors[9]));    // the background's
  main_.colors[7] = PALETTERGB(1, 2, 3);
  // The swatch keeps index 7, and the refresh looks the colour up again under that index.
  ctrl_.RefreshColors();
  Pump();
  EXPECT_EQ(ctrl_.ForeColor(), main_.colors[7]);
  EXPECT_EQ(Pixel(POINT{36, 36}), Rgb(main_.colors[7]));
}

TEST_F(ForeBackCtrlTest, AChoiceOnEitherSwatchPostsItsKindAndIndex) {
  Make();
  Choose(POINT{36, 36}, 44);
  EXPECT_EQ(ctrl_.ForeIndex(), 44);
  EXPECT_EQ(ctrl_.ForeColor(), main_.colors[44]);
  Choose(POINT{8, 8}, 12);
  EXPECT_EQ(ctrl_.BackIndex(), 12);
  // The index is already set when the loop ends, but the message is posted, so the owner has it
  // only after this Pump.
  Pump();
  // The first number tells the swatch, 5 for the foreground and 6 for the background; the second
  // is the chosen index.
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{5, 44}, {6, 12}}));
  Pump();
  EXPECT_EQ(Pixel(POINT{8, 8}), Rgb(main_.colors[12]));
}


TEST_F(ForeBackCtrlTest, TheSwatchesOfA40PixelControlOverlapAndTheOverlapIsTheForeground) {
  Make(RECT{20, 20, 60, 60});
  const RECT back = ctrl_.BackRect(), fore = ctrl_.ForeRect();
  EXPECT_EQ((std::vector<LONG>{back.left, back.top, back.right, back.bottom}), (std::vector<LONG>{3, 1, 26, 24}));
  EXPECT_EQ((std::vector<LONG>{fore.left, fore.top, fore.right, fore.bottom}), (std::vector<LONG>{18, 16, 41, 39}));
  // The swatches share x from 18 to 25 and y from 16 to 23, so (21, 20) lies in both and the
  // foreground must take the click.
  Choose(POINT{21, 20}, 30);  // in both swatches
  EXPECT_EQ(ctrl_.ForeIndex(), 30);
  Pump();
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{5, 30}}));
}

TEST_F(ForeBackCtrlTest, ACancelPostsNothingAndKeepsTheIndex) {
  Make();
  ctrl_.SetBackground(9, main_.colors[9]);
  CColorPalette& p = ctrl_.Palette(FALSE);
  WithColorLoop(p, [&] {
    // (28, 28) in the owner is (8, 8) in the control, a point on the background swatch.
    QTest::mouseRelease(owner_->windowHandle(), Qt::LeftButton, {}, QPoint(28, 28));
    Then([&] { p.Cancel(); });
  }, [&] {
    QTest::mousePress(owner_->windowHandle(), Qt::LeftButton, {}, QPoint(28, 28));
    Pump();
  });
  Pump();
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(ctrl_.BackIndex(), 9);
  // The pressed state must not outlast the loop, even when nothing was chosen.
  EXPECT_EQ(ctrl_.GetPointerState(), CForeBackCtrl::kNone);
}

TEST_F(ForeBackCtrlTest, ADisabledControlShowsTwoEmptyEtchedSquares) {
  Make();
  ctrl_.SetForeground(7, main_.colors[7]);
  // The message goes straight to the control, with 0 in wParam for disabled, so just its own
  // handling is tested.
  pwmessages::SendMessage(ctrl_.m_hWnd, WM_ENABLE, 0, 0);
  Pump();
  const uint32_t face = Rgb(pwscreen::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Pixel(POINT{36, 36}), face);
  EXPECT_EQ(Pixel(POINT{8, 8}), face);
  const RECT fore = ctrl_.ForeRect();
  EXPECT_NE(Pixel(POINT{fore.left, (fore.top + fore.bottom) / 2}), face);  // the etched edge
}

TEST_F(ForeBackCtrlTest, ThePointerStateTheTipsAndAnIndexlessColourThroughARefresh) {
  Make();
  pwmessages::SendMessage(ctrl_.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(36, 36));
  EXPECT_EQ(ctrl_.GetPointerState(), CForeBackCtrl::kOverFore);
  // The capture taken over a swatch lets the control hear of moves beyond its window, which it
  // needs to notice the pointer leaving.
  EXPECT_EQ(pwpalette::GetCapture(), ctrl_.m_hWnd);
  EXPECT_EQ(ctrl_.TipAt(POINT{36, 36}), QStringLiteral("前景色"));
  pwmessages::SendMessage(ctrl_.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(8, 8));
  EXPECT_EQ(ctrl_.GetPointerState(), CForeBackCtrl::kOverBack);
  EXPECT_EQ(ctrl_.TipAt(POINT{8, 8}), QStringLiteral("背景色"));
  // (41, 2) is still inside the 42-pixel control but in neither swatch, so both the state and the
  // capture must go.
  pwmessages::SendMessage(ctrl_.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(41, 2));
  EXPECT_EQ(ctrl_.GetPointerState(), CForeBackCtrl::kNone);
  EXPECT_NE(pwpalette::GetCapture(), ctrl_.m_hWnd);
  EXPECT_TRUE(ctrl_.TipAt(POINT{41, 2}).isEmpty());
  // An index of -1 has no entry in the set, so the refresh must keep the given colour and not look
  // one up.
  ctrl_.SetForeground(-1, PALETTERGB(9, 8, 7));
  ctrl_.RefreshColors();
  EXPECT_EQ(ctrl_.ForeColor(), PALETTERGB(9, 8, 7));
}

}  // namespace
}  // namespace pwcolortest
