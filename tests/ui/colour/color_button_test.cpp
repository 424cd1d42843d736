// The colour button: its colour by index or value, the drop-down by either mouse button and the
// keyboard, what reaches its owner, and its face when disabled, worked with real Qt input.
#include "platform/win32/metrics.h"
#include "tests/ui/colour/color_palette_fixture.h"
#include "ui/colour/color_button.h"

namespace pwcolortest {
namespace {

using pwscreen::GetSysColor;
using pwtest::PaletteOwner;

// A colour button is placed in a native owner window and opened by mouse or keyboard, and a
// callback works its palette while the palette's loop runs. The choice is checked in two places:
// the button's own index and colour, and the messages that ColourOwner collects. Those messages
// are posted, so the tests pump the queue before they read the owner's list. The remaining tests
// read window rectangles and painted pixels to check where the palette opens and how the button
// looks.
constexpr UINT kButtonId = 602;

// An owner that keeps every WM_COLOR_CHOICE with the colour its address holds.
class ColourOwner {
 public:
  explicit ColourOwner(int x = 100, int y = 100, int width = 360, int height = 240) {
    pwmessages::WindowSpec spec;
    spec.x = x;
    spec.y = y;
    spec.width = width;
    spec.height = height;
    spec.style = WS_VISIBLE;
    // The procedure captures this, so the owner must stay at one address for as long as its window
    // lives.
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      // wParam is the address of the colour and lParam the control's id. The colour is copied
      // while the message is handled, so the list does not depend on that address later.
      if (message == WM_COLOR_CHOICE) choices.push_back({*reinterpret_cast<const COLORREF*>(wParam), int(lParam)});
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    widget_ = std::make_unique<pwmessages::NativeWindowWidget>(spec);
  }
  HWND Hwnd() const { return widget_->Hwnd(); }
  QWindow* Window() const { return widget_->windowHandle(); }
  std::vector<std::pair<COLORREF, int>> choices;

 private:
  // Declared after choices and therefore destroyed before it, so a message during the window's
  // destruction still finds a live list.
  std::unique_ptr<pwmessages::NativeWindowWidget> widget_;
};

class ColorButton : public ColorPaletteTest {
 protected:
  void Make(ColourOwner& owner, int top = 20) {
    button_ = std::make_unique<CColorButton>();
    // The button is 60 by 22 pixels in the owner's client area; the mouse points and the expected
    // palette positions below are worked out from this.
    ASSERT_TRUE(button_->Create(WS_VISIBLE | 0x00010000, 0, RECT{20, top, 80, top + 22}, owner.Hwnd(), kButtonId));
    Pump();
  }
  // Presses the mouse button over the button and runs work in the palette's loop.
  void Press(ColourOwner& owner, Qt::MouseButton b, std::function<void()> work, int top = 20) {
    // Only the press is sent here. The work runs with the mouse button still down, so a test that
    // needs the release must send it itself.
    WithColorLoop(button_->Palette(), std::move(work), [&] {
      QTest::mousePress(owner.Window(), b, {}, QPoint(40, top + 10));
      Pump();
    });
  }
  // The alpha byte is masked off so that pixels compare equal to Rgb's result.
  uint32_t Pixel(int x, int y) { return button_->Window().WindowImage().pixel(x, y) & 0xFFFFFFu; }
  // A COLORREF keeps red in its lowest byte and QRgb keeps it above green and blue, so pure red
  // 0x0000FF becomes 0xFF0000.
  static uint32_t Rgb(COLORREF c) { return uint32_t(qRgb(GetRValue(c), GetGValue(c), GetBValue(c))) & 0xFFFFFFu; }

  ColorSetWindow main_;
  std::unique_ptr<CColorButton> button_;
};

TEST_F(ColorButton, TheColourByIndexOrByValue) {
  ColourOwner owner;
  Make(owner);
  struct Case {
    int index;
    int stored;
    COLORREF colour;
  };
  // A negative index is raised to 0, while 500, which is beyond the set, is kept and gives white.
  for (const Case c : {Case{-3, 0, main_.colors[0]}, Case{500, 500, 0xFFFFFF}, Case{37, 37, main_.colors[37]}}) {
    button_->SetColorIndex(c.index);
    EXPECT_EQ(button_->GetColorIndex(), c.stored) << c.index;
    EXPECT_EQ(button_->GetColor(), c.colour) << c.index;
  }
  button_->SetColor(main_.colors[12]);
  EXPECT_EQ(button_->GetColorIndex(), 12);
  // Only the palette-relative flag differs: not the set's colour.
  button_->SetColor(main_.colors[12] & 0xFFFFFF);
  // A colour that matches no entry exactly gives index -1, yet GetColor still returns the value
  // that was set.
  EXPECT_EQ(button_->GetColorIndex(), -1);
  EXPECT_EQ(button_->GetColor(), main_.colors[12] & 0xFFFFFF);
}

TEST_F(ColorButton, AChoicePostsTheColourOnceWithTheControlId) {
  ColourOwner owner;
  Make(owner);
  button_->SetColorIndex(3);
  bool droppedWhileOpen = false;
  Press(owner, Qt::LeftButton, [&] {
    droppedWhileOpen = button_->Dropped() == 1;
    // Releasing over the button must leave the palette open, since the cell is clicked only
    // afterwards.
    QTest::mouseRelease(owner.Window(), Qt::LeftButton, {}, QPoint(40, 30));
    Then([&] {
      CColorPalette& p = button_->Palette();
      QTest::mousePress(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 44));
      QTest::mouseRelease(PaletteWindow(p), Qt::LeftButton, {}, CellCentre(p, 44));
    });
  });
  EXPECT_TRUE(droppedWhileOpen);
  EXPECT_EQ(button_->Dropped(), 0);
  EXPECT_EQ(button_->GetColorIndex(), 44);
  EXPECT_EQ(button_->GetColor(), main_.colors[44]);
  Pump();
  // Comparing the whole list proves that there was exactly one message, with the right colour and
  // id.
  EXPECT_EQ(owner.choices, (std::vector<std::pair<COLORREF, int>>{{main_.colors[44], int(kButtonId)}}));
  // The palette opened at the button's bottom left, 10 pixels in.
  const RECT r = button_->Palette().Window().ScreenWindowRect();
  // The owner stands at 100 and the button 20 inside it, so the palette starts at 130 across. Its
  // top is the button's bottom edge, 100 + 20 + 22 = 142.
  EXPECT_EQ(r.left, 100 + 20 + 10);
  EXPECT_EQ(r.top, 100 + 20 + 22);
}

TEST_F(ColorButton, TheRightButtonAndSpaceOpenItTooAndEscapePostsNothing) {
  ColourOwner owner;
  Make(owner);
  button_->SetColorIndex(5);
  // Chosen with the keys while the right button is still down (its release off the palette
  // would abandon the palette).
  Press(owner, Qt::RightButton, [&] {
    Key(button_->GetWidget(), Qt::Key_Down);
    Key(button_->GetWidget(), Qt::Key_Return);
  });
  QTest::mouseRelease(owner.Window(), Qt::RightButton, {}, QPoint(40, 30));
  // One press of Down moves from 5 to 13, a step of 8 in the palette.
  EXPECT_EQ(button_->GetColorIndex(), 13);
  WithColorLoop(button_->Palette(), [&] { Key(button_->GetWidget(), Qt::Key_Escape); }, [&] {
    QTest::keyClick(button_->GetWidget(), Qt::Key_Space);
    Pump();
  });
  EXPECT_EQ(button_->GetColorIndex(), 13);
  Pump();
  // The single entry is the choice of 13. Pumping first would have brought in a second message if
  // Escape had posted one.
  EXPECT_EQ(owner.choices.size(), 1u);
}

TEST_F(ColorButton, NearTheBottomItOpensAbove) {
  const RECT work = pwscreen::Screen().workArea;
  // The owner takes up the last 60 pixels of the work area. The button ends 42 pixels down, which
  // leaves 18 beneath it, too few for the palette.
  ColourOwner owner(100, work.bottom - 60, 300, 60);
  Make(owner, 20);
  Press(owner, Qt::LeftButton, [&] { Key(button_->GetWidget(), Qt::Key_Escape); });
  const RECT r = button_->Palette().Window().ScreenWindowRect();
  const int buttonTop = work.bottom - 60 + 20;
  // Opened upwards, the palette's bottom edge meets the button's top.
  EXPECT_EQ(r.bottom, buttonTop);
}

TEST_F(ColorButton, DisabledItShowsItsColourWithoutTheArrowOrOnlyTheFace) {
  ColourOwner owner;
  Make(owner);
  button_->SetColorIndex(7);
  Pump();
  const POINT arrow = button_->ArrowPoint();
  const RECT swatch = button_->SwatchRect();
  const pwpalette::FrameInsets in = button_->Window().Insets();
  // The button's points are relative to its client area, but the captured image includes the
  // frame, so the insets are added.
  const int ax = arrow.x + in.left + 3, ay = arrow.y + in.top;  // the tip row's middle
  const int sx = (swatch.left + swatch.right) / 2 + in.left, sy = (swatch.top + swatch.bottom) / 2 + in.top;
  EXPECT_EQ(Pixel(sx, sy), Rgb(main_.colors[7]));
  EXPECT_EQ(Pixel(ax, ay), 0u) << "the arrow is black";
  button_->EnableWindow(FALSE);
  Pump();
  EXPECT_EQ(Pixel(sx, sy), Rgb(main_.colors[7]));
  // Disabling removes the arrow, leaving the plain face colour there, while the swatch keeps its
  // colour until SetSwatchWhenDisabled turns it off.
  EXPECT_EQ(Pixel(ax, ay), Rgb(GetSysColor(COLOR_BTNFACE)));
  button_->SetSwatchWhenDisabled(FALSE);
  // The window is invalidated and pumped so that the image read next shows the new setting.
  pwmessages::InvalidateRect(button_->m_hWnd, nullptr, true);
  Pump();
  EXPECT_EQ(Pixel(sx, sy), Rgb(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(ColorButton, TheOwnFrameTestReadsTheStyleAndTheExtendedStyle) {
  ColourOwner owner;
  struct Case {
    DWORD style, exStyle;
    int own;
  };
  // Only a button with none of these style bits draws its own frame; each other case sets a single
  // bit and must give 0.
  for (const Case c : {Case{0, 0, 1}, Case{0x8000, 0, 0}, Case{0x0002, 0, 0}, Case{0, 0x200, 0}, Case{0, 0x1, 0}}) {
    CColorButton b;
    ASSERT_TRUE(b.Create(WS_VISIBLE | c.style, c.exStyle, RECT{20, 20, 80, 42}, owner.Hwnd(), kButtonId));
    Pump();
    EXPECT_EQ(b.OwnFrame(), c.own) << std::hex << c.style << " " << c.exStyle;
    const RECT content = b.ContentRect();
    RECT client{};
    pwmessages::GetClientRect(b.m_hWnd, &client);
    // The content stops 14 pixels short of the client's right edge with the button's own frame, 10
    // with extended style 0x1 and 12 in the other cases.
    EXPECT_EQ(client.right - content.right, c.own ? 14 : (c.exStyle & 1 ? 10 : 12));
  }
}

}  // namespace
}  // namespace pwcolortest
