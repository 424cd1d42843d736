// The fill colour control: its two swatches, their colours from the main window's set, and a
// choice from either swatch's palette reaching the parent, worked with real Qt input.
#include "ui/format/fore_back_ctrl.h"

#include "tests/ui/colour/color_palette_fixture.h"

namespace pwcolortest {
namespace {



class ForeBackCtrlTest : public ColorPaletteTest {
 protected:
  // An owner keeping the control's messages.
  void Make() {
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
    ASSERT_TRUE(ctrl_.Create(WS_VISIBLE, RECT{20, 20, 62, 62}, owner_->Hwnd(), 1500));
    Pump();
  }
  uint32_t Pixel(POINT p) { return ctrl_.Window().WindowImage().pixel(p.x, p.y) & 0xFFFFFFu; }
  static uint32_t Rgb(COLORREF c) { return uint32_t(qRgb(GetRValue(c), GetGValue(c), GetBValue(c))) & 0xFFFFFFu; }
  void Choose(POINT inCtrl, int cell) {
    CColorPalette& p = ctrl_.Palette();
    WithColorLoop(p, [&] {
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
  EXPECT_EQ(Pixel(POINT{8, 8}), Rgb(main_.colors[7]));    // the foreground's corner
  EXPECT_EQ(Pixel(POINT{36, 36}), Rgb(main_.colors[9]));  // the background's
  main_.colors[7] = PALETTERGB(1, 2, 3);
  ctrl_.RefreshColors();
  Pump();
  EXPECT_EQ(ctrl_.ForeColor(), main_.colors[7]);
  EXPECT_EQ(Pixel(POINT{8, 8}), Rgb(main_.colors[7]));
}

TEST_F(ForeBackCtrlTest, AChoiceOnEitherSwatchPostsItsKindAndIndex) {
  Make();
  Choose(POINT{8, 8}, 44);
  EXPECT_EQ(ctrl_.ForeIndex(), 44);
  EXPECT_EQ(ctrl_.ForeColor(), main_.colors[44]);
  Choose(POINT{36, 36}, 12);
  EXPECT_EQ(ctrl_.BackIndex(), 12);
  Pump();
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{5, 44}, {6, 12}}));
  Pump();
  EXPECT_EQ(Pixel(POINT{36, 36}), Rgb(main_.colors[12]));
}

}  // namespace
}  // namespace pwcolortest
