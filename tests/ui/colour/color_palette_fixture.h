/*
 * Supplies the far end of the palette's messages and a way to act while its modal loop blocks.
 * ColorSetWindow makes itself the main frame window, so a palette that opens asks it for colours,
 * and its public members let a test change the answers and read what was sent. ColorPaletteTest
 * runs TrackPopup and feeds input from timers, since the call does not return until the loop ends.
 * The window has to exist before a palette is opened.
 */
#pragma once
// The colour palette and the colour button driven with real Qt input: a stand-in main window
// that answers the colour-set messages with a set of its own and keeps what it is told, an owner
// window, and the palette's modal loop run under a guard.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "app/main_frame.h"
#include "core/pwmessages.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "tests/ui/format/palette_fixture.h"
#include "ui/colour/color_palette.h"

namespace pwcolortest {

// The main frame's set: 130 palette-relative colours, 8 columns, a first row of 2 and the
// separators 11, 13, 15, as the main frame gives them.
class ColorSetWindow {
 public:
  ColorSetWindow() {
    colors.resize(130);
    // Green falls from 255 to 126 without repeating, so the 130 colours differ and a search by
    // colour has one answer.
    for (size_t i = 0; i < colors.size(); ++i)
      colors[i] = PALETTERGB(BYTE(i * 7), BYTE(255 - i), BYTE((i * 13) % 256));
    pwmessages::WindowSpec spec;
    spec.width = spec.height = 10;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      switch (message) {
        case WM_GET_COLOR_SET: {
          // Returning 0 stands for a main window with no set to give; the palette must then use
          // its own copy or the built-in colours.
          if (!answers) return 0;
          auto* r = reinterpret_cast<PaletteRequest*>(lParam);
          r->colorCount = int32_t(colors.size());
          // The palette is handed the vector's own storage, so resizing the vector leaves this
          // pointer stale.
          r->colors = colors.data();
          r->columns = 8;
          // The rows field carries the length of the first row, and swatchSizes carries the row
          // separators.
          r->rows = 2;
          r->swatchSizes = kSeparators;
          r->bankNames = titles;
          // A bare number in the form of a pointer. It serves as an identity to compare and must
          // not be followed.
          r->document = reinterpret_cast<CDocument*>(identity);
          return 1;
        }
        case WM_SET_SCHEME_COLOR:
          schemeChanges.push_back({int(wParam), COLORREF(lParam)});
          if (wParam < colors.size()) colors[wParam] = COLORREF(lParam);
          return 1;
        case WM_PICK_NAMED_COLOR:
          namedPicks.push_back(int(wParam));
          *reinterpret_cast<COLORREF*>(lParam) = PALETTERGB(1, 2, 3);
          return 1;
        case WM_GET_COLOR_TIP:
          // Adds to the text the palette has begun, and only for cell 95, so a test can tell a
          // named cell from the rest.
          if (wParam == 95) *reinterpret_cast<QString*>(lParam) += QStringLiteral(" 名前");
          return 1;
        default: return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
      }
    };
    widget_ = std::make_unique<pwmessages::NativeWindowWidget>(spec);
    saved_ = pwmessages::MainFrameWindow();
    pwmessages::SetMainFrameWindow(widget_->Hwnd());
  }
  // Runs before the members are destroyed, so the old main window is back before this one goes.
  ~ColorSetWindow() { pwmessages::SetMainFrameWindow(saved_); }

  std::vector<COLORREF> colors;
  bool answers = true;
  uintptr_t identity = 0x1000;
  QString titles[3] = {QStringLiteral("ユーザー指定の色"), QStringLiteral("基本色"), QString()};
  std::vector<std::pair<int, COLORREF>> schemeChanges;
  std::vector<int> namedPicks;
  static constexpr int kSeparators[3] = {11, 13, 15};

 private:
  std::unique_ptr<pwmessages::NativeWindowWidget> widget_;
  HWND saved_ = 0;
};

class ColorPaletteTest : public pwtest::PaletteTest {
 protected:
  // Open blocks in the modal loop, so the work is started by a timer once the palette reports that
  // it is tracking. The poll stops first, so work that runs events cannot start itself again.
  // After five seconds the guard cancels the loop and the test fails instead of hanging.
  void WithColorLoop(CColorPalette& palette, std::function<void()> work, std::function<void()> open) {
    bool guardFired = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!palette.IsTracking()) return;
      poll.stop();
      if (work) work();
    });
    poll.start();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      guardFired = true;
      palette.Cancel();
    });
    guard.start(5000);
    open();
    guard.stop();
    EXPECT_FALSE(guardFired) << "the modal loop was left running";
    EXPECT_FALSE(palette.IsTracking());
  }
  int Track(CColorPalette& palette, CWnd* owner, POINT at, int initial, COLORREF* out, std::function<void()> work) {
    // Neither a cell nor the -1 of an abandoned palette, so a TrackPopup that never ran is
    // noticed.
    int result = -2;
    WithColorLoop(palette, std::move(work), [&] { result = palette.TrackPopup(owner, &at, initial, out); });
    return result;
  }
  // Cell rectangles are in client coordinates, while the mouse events go to the whole window,
  // frame included.
  static QPoint InWindow(CColorPalette& p, QPoint client) {
    const pwpalette::FrameInsets in = p.Window().Insets();
    return client + QPoint(in.left, in.top);
  }
  static QPoint CellCentre(CColorPalette& p, int index) {
    const RECT r = p.Cells()[size_t(index)].rect;
    return InWindow(p, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  static QWindow* PaletteWindow(CColorPalette& p) { return p.Window().Frame()->windowHandle(); }
};

}  // namespace pwcolortest
