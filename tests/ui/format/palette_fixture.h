#pragma once
// Test palettes and buttons, an owner window that keeps the choices it is told of, and the
// driving of a palette's modal loop with real Qt input queued from inside the loop, under a
// guard that cancels a loop left running.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "core/pwmessages.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/input/qt_input.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/screen/screen.h"
#include "ui/format/palette_button.h"
#include "ui/format/palette_menu.h"
#include "tests/support/wait_until.h"

namespace pwtest {

// A palette whose layout the test sets; it keeps the cells it was asked to draw. Cells before
// the first boundary of a stretched group show their label, the others a colour of their own.
class TestPalette : public CPaletteMenu {
 public:
  int count = 16;
  int columns = 2;
  SIZE cell{80, 20};
  std::vector<UINT> boundaries;
  std::vector<UINT> tips;
  std::vector<QString> labels;  // drawn in the first cells
  int builds = 0;
  std::vector<int> drawn;

  void BuildItems(int mode) override {
    SetBuildMode(mode);
    ++builds;
    PaletteLayout layout;
    layout.count = count;
    layout.columns = columns;
    layout.cellSize = cell;
    layout.boundaries = boundaries.empty() ? nullptr : &boundaries;
    layout.tipIds = tips.empty() ? nullptr : &tips;
    Layout(layout);
    SetTitle(QStringLiteral("テストの見本"));
  }
  void DrawCell(HDC dc, int index, const RECT& inner) override {
    drawn.push_back(index);
    if (!dc) return;
    if (size_t(index) < labels.size()) {
      const std::u16string text = labels[size_t(index)].toStdU16String();
      const HGDIOBJ old = SelectObject(dc, GetPaletteFont());
      SetBkMode(dc, TRANSPARENT);
      TextOutW(dc, inner.left + 4, inner.top + 2, text.c_str(), int(text.size()));
      SelectObject(dc, old);
      return;
    }
    const RECT swatch{inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2};
    pwpalette::FillSolidRect(dc, swatch, RGB((index * 53) % 256, (index * 97) % 256, (index * 151) % 256));
  }
};

// The 63 cells of the grouped layout: three wide text cells over ten rows of six swatches.
inline void MakeGroupedPalette(TestPalette& p) {
  p.count = 63;
  p.columns = 6;
  p.cell = SIZE{20, 20};
  p.boundaries = {1, 0x10002, 3, 0, 0x1003E};
  p.labels = {QStringLiteral("なし"), QStringLiteral("自動"), QStringLiteral("その他...")};
}

class TestPaletteButton : public CPaletteButton {
 public:
  TestPalette palette;
  bool withoutPalette = false;
  int faces = 0;
  CPaletteMenu* GetPalette() override { return withoutPalette ? nullptr : &palette; }
  void DrawFace(HDC dc, const RECT& face) override {
    ++faces;
    pwpalette::FillSolidRect(dc, face, RGB(0, 0, 160));
  }
};

// A top-level window that owns pickers: a native window of its own, shown, keeping every
// WM_PALETTE_CHOICE that reaches it.
class PaletteOwner {
 public:
  PaletteOwner(int x = 100, int y = 100, int width = 360, int height = 240) {
    pwmessages::WindowSpec spec;
    spec.x = x;
    spec.y = y;
    spec.width = width;
    spec.height = height;
    spec.style = WS_VISIBLE;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == WM_PALETTE_CHOICE) choices.push_back({int(wParam), int(lParam)});
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    widget_ = std::make_unique<pwmessages::NativeWindowWidget>(spec);
    wnd.m_hWnd = widget_->Hwnd();
  }
  QWidget* Widget() const { return widget_.get(); }
  QWindow* Window() const { return widget_->windowHandle(); }

  CWnd wnd;
  std::vector<std::pair<int, int>> choices;

 private:
  std::unique_ptr<pwmessages::NativeWindowWidget> widget_;
};

class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwinput::QtSource();  // the input source watches the events from the start
    pwscreen::SetScreen(pwscreen::MakeScreen(1024, 768, 32));
    pwmessages::ResetThreadQueue();
  }
  void TearDown() override {
    timers_.clear();
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
    pwscreen::ResetScreen();
    Pump();
    pwmessages::ResetThreadQueue();
  }

  // Lets Qt and the queue run: posted choices reach their windows.
  // A step's end: what it set going (the window messages it posted included) has run.
  // A step's end: what it posted (its window messages included) has run. The cell property
  // pages keep the loop busy, so it never goes quiet and an idle wait would wait out its deadline.
  static void Pump() { pwtest::RunPosted(); }

  // Runs work with the palette's loop under way (its window made and shown), then lets the loop
  // take what work queued. A loop still running after the guard's time is cancelled and the
  // test fails.
  template <typename Open>
  void WithLoop(CPaletteMenu& palette, std::function<void()> work, Open open) {
    bool guardFired = false;
    // The work waits for the loop: the handler that opens the palette may run after Qt's first
    // turn.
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
  int Track(CPaletteMenu& palette, CWnd* owner, POINT at, int* selection, std::function<void()> work) {
    int result = -2;
    WithLoop(palette, std::move(work), [&] { result = palette.TrackPopup(owner, &at, selection); });
    return result;
  }

  // Runs fn once the loop has taken everything queued so far (the queue is empty again).
  void Then(std::function<void()> fn) {
    timers_.push_back(std::make_unique<QTimer>());
    QTimer* t = timers_.back().get();
    t->setInterval(1);
    QObject::connect(t, &QTimer::timeout, [t, fn = std::move(fn)] {
      if (pwmessages::PendingMessageCount() != 0) return;
      t->stop();
      fn();
    });
    t->start();
  }

  // The palette window's point of a client point, and the centre of a cell in it.
  static QPoint InWindow(CPaletteMenu& p, QPoint client) {
    const pwpalette::FrameInsets in = p.Window().Insets();
    return client + QPoint(in.left, in.top);
  }
  static QPoint CellCentre(CPaletteMenu& p, int index) {
    const RECT r = p.Items()[size_t(index)].rect;
    return InWindow(p, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  static QWindow* PaletteWindow(CPaletteMenu& p) { return p.Window().Frame()->windowHandle(); }
  static void Key(QWidget* focus, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(focus, key, mods);
  }

  std::vector<std::unique_ptr<QTimer>> timers_;
};

}  // namespace pwtest
