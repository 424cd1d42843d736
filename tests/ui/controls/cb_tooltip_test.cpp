/*
 * Tests a tooltip window driven by messages: tools are added, mouse events are relayed to pick the
 * current tool, and the tip is then measured, shown and hidden. The fixture supplies a real owner
 * window, a scripted cursor and an answer to text requests. Most placement tests call
 * CalcTipWindow directly after PointAt, while the timer test activates the tip and fires its
 * timers by hand, so nothing waits for real time. Tool lookup, delays, text sources, line
 * breaking, expiry and pinning are each covered.
 */
#include "ui/controls/cb_tooltip.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "platform/gdi/gdi.h"
#include "platform/input/input.h"
#include "platform/messages/control_window.h"
#include "platform/messages/queue.h"
#include "platform/messages/timers.h"
#include "platform/gdi/text.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window_dc.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace pwtest {
namespace {

// Dispatches what is queued, at most 100 messages, so that a window which keeps posting to itself
// cannot hang the test.
void Pump() {
  MSG msg{};
  for (int i = 0; i < 100 && pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++i) pwmessages::DispatchMessage(&msg);
}

// An owner window at (100, 100) of 400 by 200 with a tip over it; the cursor is scripted.
class TipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before the windows exist, so that cursor reads during the test get the scripted
    // position. TearDown removes it, because the source is a member of the fixture.
    pwinput::InstallSource(&input_);
    pwmessages::WindowSpec spec;
    spec.className = QString();
    spec.style = WS_VISIBLE;
    spec.x = 100;
    spec.y = 100;
    spec.width = 400;
    spec.height = 200;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == WM_NOTIFY) {
        auto* disp = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        ++asked_;
        askedId_ = disp->hdr.idFrom;
        askedFrom_ = disp->hdr.hwndFrom;
        // The tip receives a bare pointer to the characters, so the string is a fixture member
        // that outlives the handler.
        disp->lpszText = reinterpret_cast<const char16_t*>(callbackText_.utf16());
        return 0;
      }
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    owner_ = new pwmessages::NativeWindowWidget(spec);
    owner_->move(100, 100);
    owner_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner_));
    ASSERT_TRUE(tip_.Create(owner_->Hwnd()));
  }
  void TearDown() override {
    // The tip was created with the owner's window, so it is destroyed before the owner is deleted.
    tip_.DestroyTip();
    delete owner_;
    pwinput::InstallSource(nullptr);
    pwresources::SetStringHook(nullptr);
  }
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return pwmessages::SendMessage(tip_.m_hWnd, message, wParam, lParam);
  }
  // Registers a tool on the owner window and returns the tip's answer, 1 when accepted and 0 when
  // refused. The default instance is non-zero because a tool without one is refused.
  LRESULT AddTool(uintptr_t id, RECT rect, const char16_t* text, uintptr_t hinst = 0x400000, UINT flags = 0) {
    TOOLINFOW info{};
    info.cbSize = 48;
    info.uFlags = flags;
    info.hwnd = owner_->Hwnd();
    info.uId = id;
    info.rect = rect;
    info.hinst = hinst;
    info.lpszText = text;
    return Send(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
  // Wraps a mouse message in client coordinates in an MSG and hands it to the tip. The scripted
  // cursor does not move, so tests that place the tip use PointAt instead.
  LRESULT Relay(UINT message, int x, int y) {
    MSG msg{};
    msg.hwnd = owner_->Hwnd();
    msg.message = message;
    msg.lParam = MAKELPARAM(WORD(x), WORD(y));
    return Send(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
  // The pointer at a point of the owner's client area, relayed as the owner relays its moves.
  void PointAt(int x, int y) {
    const POINT screen = OwnerToScreen(x, y);
    // The cursor moves before the relay, so that the tip sees the same place in screen coordinates
    // and in the message.
    input_.SetCursor(screen.x, screen.y);
    Relay(WM_MOUSEMOVE, x, y);
  }
  POINT OwnerToScreen(int x, int y) const {
    POINT p{x, y};
    pwmessages::ClientToScreen(owner_->Hwnd(), &p);
    return p;
  }
  bool TipShown() const { return pwmessages::IsWindowVisible(tip_.m_hWnd); }
  QRect TipGeometry() const { return tip_.GetWidget()->geometry(); }
  // The tip's font as the tip measures with it.
  SIZE Extent(const QString& text) {
    HDC dc = pwmessages::GetDC(tip_.m_hWnd);
    LOGFONTW lf{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(text.utf16()), int(text.size()), &size);
    // The previous font goes back into the device context before it is released.
    SelectObject(dc, old);
    pwmessages::ReleaseDC(tip_.m_hWnd, dc);
    return size;
  }

  pwinput::ScriptedInputSource input_;
  pwmessages::NativeWindowWidget* owner_ = nullptr;
  CBToolTip tip_;
  QString callbackText_ = QStringLiteral("from the owner");
  int asked_ = 0;
  uintptr_t askedId_ = 0;
  HWND askedFrom_ = 0;
};

TEST_F(TipTest, DelaysFollowTheSelector) {
  struct Case {
    WPARAM which;
    LPARAM ms;
    UINT initial, autoPop, reshow;
  };
  // The cases share one tip, so each starts from the delays the last one left. The automatic
  // values fit whole multiples of 850: 1700 gives 2, so 2 * 850, 2 * 8000 and 2 * 100; 2600 gives
  // 3, so 2550, 24000 and 300; 500 gives 0 throughout. A single selector changes its own delay
  // alone, and the unknown selector 9 brings back 850, 8000 and 100.
  const Case cases[] = {
      {TTDT_AUTOMATIC, 1700, 1700, 16000, 200}, {TTDT_AUTOMATIC, 500, 0, 0, 0},
      {TTDT_AUTOMATIC, 2600, 2550, 24000, 300}, {TTDT_INITIAL, 123, 123, 24000, 300},
      {TTDT_AUTOPOP, 456, 123, 456, 300},       {TTDT_RESHOW, 7, 123, 456, 7},
      {9, 1, 850, 8000, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.which << " " << c.ms);
    EXPECT_EQ(Send(TTM_SETDELAYTIME, c.which, c.ms), 1);
    EXPECT_EQ(tip_.GetInitialDelay(), c.initial);
    EXPECT_EQ(tip_.GetAutoPopDelay(), c.autoPop);
    EXPECT_EQ(tip_.GetReshowDelay(), c.reshow);
  }
}

TEST_F(TipTest, AToolNeedsAWindowAnInstanceAndAText) {
  const RECT r{10, 10, 60, 40};
  EXPECT_EQ(AddTool(1, r, u"tip", 0), 0);
  EXPECT_EQ(AddTool(1, r, nullptr), 0);
  TOOLINFOW noWindow{};
  noWindow.hinst = 0x400000;
  noWindow.lpszText = u"tip";
  EXPECT_EQ(Send(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&noWindow)), 0);
  // An id that is no window, for a tool that says its id is one.
  EXPECT_EQ(AddTool(0x7777, r, u"tip", 0x400000, TTF_IDISHWND), 0);
  // None of the refused tools may have been left in the list.
  EXPECT_EQ(tip_.GetToolCount(), 0);

  // A window tool takes the window's rectangle in the owner's client coordinates.
  QPushButton button(owner_);
  button.setGeometry(250, 120, 80, 26);
  button.show();
  const HWND buttonWindow = pwmessages::ControlWindow(&button);
  // The empty rectangle passed here is replaced by the button's own: 250 + 80 = 330 on the right
  // and 120 + 26 = 146 at the bottom.
  EXPECT_EQ(AddTool(uintptr_t(buttonWindow), RECT{0, 0, 0, 0}, u"button", 0x400000, TTF_IDISHWND), 1);
  EXPECT_EQ(AddTool(2, RECT{0, 0, 400, 200}, u"everywhere"), 1);
  TOOLINFOW info{};
  // The tool is looked up by uId, as the window field of this struct stays zero.
  info.uId = uintptr_t(buttonWindow);
  ASSERT_EQ(Send(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)), 1);
  EXPECT_EQ(info.rect.left, 250);
  EXPECT_EQ(info.rect.top, 120);
  EXPECT_EQ(info.rect.right, 330);
  EXPECT_EQ(info.rect.bottom, 146);
  EXPECT_EQ(QString::fromUtf16(info.lpszText), "button");
  // New tools go first: the later, larger tool is found before the button.
  Relay(WM_MOUSEMOVE, 260, 130);
  ASSERT_NE(tip_.GetCurrentTool(), nullptr);
  EXPECT_EQ(tip_.GetCurrentTool()->uId, 2u);
  info.uId = 2;
  EXPECT_EQ(Send(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info)), 1);
  // Deleting the current tool must also clear the current pointer, which would otherwise refer to
  // a removed entry.
  EXPECT_EQ(tip_.GetCurrentTool(), nullptr);
  EXPECT_EQ(Send(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info)), 0);
  // A button press looks for a tool as a move does. With the large tool gone, the button's tool is
  // found at the same point.
  Relay(WM_LBUTTONDOWN, 260, 130);
  ASSERT_NE(tip_.GetCurrentTool(), nullptr);
  EXPECT_EQ(tip_.GetCurrentTool()->uId, uintptr_t(buttonWindow));
}

TEST_F(TipTest, SixtyCharactersWithoutBlanksMakeTwoLinesAsWideAsTheFirstFifty) {
  const QString text(60, u'n');
  EXPECT_EQ(AddTool(1, RECT{0, 0, 400, 200}, reinterpret_cast<const char16_t*>(text.utf16())), 1);
  PointAt(20, 150);
  ASSERT_TRUE(tip_.CalcTipWindow());
  const SIZE fifty = Extent(text.left(50));
  // The width is that of the first 50 characters plus 4 pixels. The other 10 characters go to a
  // second line, so the height is two lines plus 5.
  EXPECT_EQ(TipGeometry().width(), fifty.cx + 4);
  EXPECT_EQ(TipGeometry().height(), fifty.cy * 2 + 5);
  // Above the pointer.
  EXPECT_EQ(TipGeometry().left(), OwnerToScreen(20, 150).x);
  // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge that
  // touches the pointer.
  EXPECT_EQ(TipGeometry().bottom() + 1, OwnerToScreen(20, 150).y);
  // Blanks wrap the text at the width of its first 50 characters; a word wider than that line
  // still moves the walk on.
  const QString words = QStringLiteral("one two three four five six seven eight nine ten eleven twelve ") + QString(70, u'x') +
                        QStringLiteral(" end");
  EXPECT_GE(tip_.CountLines(words, Extent(words.left(50)).cx), 3);
  EXPECT_EQ(tip_.CountLines(QStringLiteral("short"), 1000), 1);
  // Line feeds start new lines even when the width would hold the whole text.
  EXPECT_EQ(tip_.CountLines(QStringLiteral("a\nb\nc"), 1000), 3);
}

TEST_F(TipTest, NearTheRightEdgeTheTipMovesLeft) {
  EXPECT_EQ(AddTool(1, RECT{0, 0, 400, 200}, u"a tip of some width"), 1);
  // The pointer is 10 pixels from the owner's right edge at 400, and the tip is wider than that,
  // so it is shifted until its right side meets the edge. At 10 there is room, and it starts at
  // the pointer.
  PointAt(390, 100);
  ASSERT_TRUE(tip_.CalcTipWindow());
  EXPECT_EQ(TipGeometry().right() + 1, OwnerToScreen(400, 0).x);  // the owner's right edge
  PointAt(10, 100);
  ASSERT_TRUE(tip_.CalcTipWindow());
  EXPECT_EQ(TipGeometry().left(), OwnerToScreen(10, 0).x);
}

TEST_F(TipTest, TextsFromStringsIdsAndTheOwner) {
  pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
    if (id == 4100) return QStringLiteral("from the table");
    return std::nullopt;
  });
  struct Case {
    const char16_t* text;
    bool shows;
    const char* expected;
  };
  // A small pointer value is a string id. 4100 is found in the hook, and 64321 is not, so the tip
  // shows a message with that id. The callback marker asks the owner. An empty text is accepted as
  // a tool but yields no tip.
  const Case cases[] = {
      {reinterpret_cast<const char16_t*>(uintptr_t(4100)), true, "from the table"},
      {reinterpret_cast<const char16_t*>(uintptr_t(64321)), true, "(Cannot load string resource, 64321)"},
      {LPSTR_TEXTCALLBACKW, true, "from the owner"},
      {u"", false, ""},
  };
  int x = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TOOLINFOW info{};
    info.uId = 1;
    // Removes the tool of the previous case, since all cases use id 1. In the first case there is
    // nothing to delete, so the result is not checked.
    Send(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_EQ(AddTool(1, RECT{0, 0, 400, 200}, c.text), 1);
    PointAt(++x, 100);  // a move to another point picks the new tool
    EXPECT_EQ(tip_.CalcTipWindow(), c.shows);
    if (c.shows) { EXPECT_EQ(tip_.GetTipText(), QString::fromUtf8(c.expected)); }
  }
  // Of the four cases only the callback one may ask the owner, and reading the text afterwards
  // must not ask again.
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(askedId_, 1u);
  EXPECT_EQ(askedFrom_, tip_.m_hWnd);
  // Resource id 0 shows nothing.
  TOOLINFOW update{};
  update.uId = 1;
  update.hinst = 0x400000;
  update.lpszText = nullptr;
  // An update accepts the null text that TTM_ADDTOOLW refuses.
  EXPECT_EQ(Send(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&update)), 1);
  EXPECT_FALSE(tip_.CalcTipWindow());
}

TEST_F(TipTest, OnceHiddenByItsTimerTheTipWaitsForAMoveToAnotherPoint) {
  ASSERT_EQ(AddTool(1, RECT{0, 0, 400, 200}, u"the tip"), 1);
  // Disabled, activation does nothing.
  EXPECT_EQ(Send(TTM_ACTIVATE, 1, 0), 0);
  EXPECT_EQ(tip_.GetShowTimer(), 0u);
  tip_.Enable(TRUE);
  PointAt(40, 60);
  Send(TTM_ACTIVATE, 1, 0);
  ASSERT_NE(tip_.GetShowTimer(), 0u);
  // Runs the timer at once instead of waiting for the initial delay.
  ASSERT_TRUE(pwmessages::FireTimerNow(tip_.m_hWnd, CBToolTip::kShowTimer));
  Pump();
  EXPECT_TRUE(TipShown());
  // Showing the tip ends the show timer and starts the hide timer.
  EXPECT_EQ(tip_.GetShowTimer(), 0u);
  ASSERT_NE(tip_.GetHideTimer(), 0u);
  // The rounded info background, the corners left alone.
  pwmessages::UpdateWindow(tip_.m_hWnd);
  const QImage* buffer = pwmessages::WindowBackBuffer(tip_.m_hWnd);
  ASSERT_NE(buffer, nullptr);
  const COLORREF info = pwscreen::GetSysColor(COLOR_INFOBK);
  // A COLORREF keeps red in its lowest byte, while qRgb takes red, green and blue in turn, so the
  // bytes are picked apart. The mask drops the alpha.
  EXPECT_EQ(buffer->pixel(1, buffer->height() / 2) & 0xFFFFFF,
            qRgb(info & 0xFF, (info >> 8) & 0xFF, (info >> 16) & 0xFF) & 0xFFFFFF);
  EXPECT_EQ(buffer->pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);

  ASSERT_TRUE(pwmessages::FireTimerNow(tip_.m_hWnd, CBToolTip::kHideTimer));
  Pump();
  EXPECT_FALSE(TipShown());
  EXPECT_TRUE(tip_.IsExpired());
  Send(TTM_ACTIVATE, 1, 0);
  // An expired tip ignores activation until the pointer has moved.
  EXPECT_EQ(tip_.GetShowTimer(), 0u);
  // The same point again is no move; a double-click changes nothing either.
  EXPECT_EQ(Relay(WM_MOUSEMOVE, 40, 60), 0);
  EXPECT_EQ(Relay(WM_LBUTTONDBLCLK, 40, 60), 1);
  Send(TTM_ACTIVATE, 1, 0);
  EXPECT_EQ(tip_.GetShowTimer(), 0u);
  // One pixel is enough to count as a move and to clear the expiry.
  PointAt(41, 60);
  EXPECT_FALSE(tip_.IsExpired());
  Send(TTM_ACTIVATE, 1, 0);
  EXPECT_NE(tip_.GetShowTimer(), 0u);
  // Message 1461 disables: the timers stop at the next activation, nothing shows.
  EXPECT_EQ(Send(kTipDisableMessage, 0, 0), 1);
  EXPECT_FALSE(tip_.IsEnabled());
  // The show timer started above is still running after the disable. When it fires, it must stop
  // itself without showing the tip.
  ASSERT_TRUE(pwmessages::FireTimerNow(tip_.m_hWnd, CBToolTip::kShowTimer));
  Pump();
  EXPECT_FALSE(TipShown());
  EXPECT_EQ(tip_.GetShowTimer(), 0u);
}

TEST_F(TipTest, APinnedTipStaysUntilUnpinned) {
  ASSERT_EQ(AddTool(1, RECT{0, 0, 400, 200}, u"pinned"), 1);
  tip_.Enable(TRUE);
  PointAt(30, 30);
  // Shows the tip at once, with no timer involved, and pins it. The same call with FALSE is what
  // unpins and hides it.
  tip_.ShowTip(TRUE);
  EXPECT_TRUE(tip_.IsPinned());
  EXPECT_TRUE(TipShown());
  tip_.HideTip();  // a reset leaves a pinned tip shown
  EXPECT_TRUE(TipShown());
  tip_.ShowTip(FALSE);
  EXPECT_FALSE(TipShown());
  EXPECT_FALSE(tip_.IsPinned());
}

}  // namespace
}  // namespace pwtest
