// The document view over real drawing windows and canvases: the canvas list, the current canvas
// and what it tells its frame, names, and scrolling with the rulers' strip kept in place.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QImage>
#include <QScrollBar>
#include <QWidget>

#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/core_vars.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/frame_wnd.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "platform/messages/window_style.h"
#include "core/window_record.h"
#include "model/canvas.h"
#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/core/fake_ports.h"
#include "toolbox/pwml.h"
#include "ui/controls/pw_ruler.h"
#include "ui/format/tab_button.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "tests/views/view_fixture.h"

namespace {

struct Sent {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A window whose creation fails, as a canvas window that cannot be made.
class FailingDrawingWnd : public CDrawingWnd {
 public:
  // Makes no window at all, so the caller is left with an object that has no handle.
  BOOL Create(HWND, DWORD, const RECT&, UINT, CPWDoc*) override { return FALSE; }
};

// The view with what the tests need to see and change: its messages recorded, failing canvas
// windows on demand, and rulers of another size.
class TestView : public CPWView {
 public:
  // Moves are noted and still passed on, so the view behaves as usual. The ruler size is answered
  // here only when a test has set one; otherwise the view's own answer stands.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == PWM_VIEWMOVEWINDOWS) moves.push_back({message, wParam, lParam});
    if (message == PWM_VIEWRULERSIZE && rulerSize.cx > 0) {
      // The sender passes the address of two 32-bit integers, width first. The 1 says that they
      // were filled in.
      auto* out = reinterpret_cast<int32_t*>(lParam);
      out[0] = rulerSize.cx;
      out[1] = rulerSize.cy;
      return 1;
    }
    return CPWView::WindowProc(message, wParam, lParam);
  }
  CDrawingWnd* NewDrawingWnd() override {
    // The flag is not reset after use: windows keep failing until the test clears it.
    return failNext ? new FailingDrawingWnd : CPWView::NewDrawingWnd();
  }

  bool failNext = false;
  SIZE rulerSize{0, 0};
  std::vector<Sent> moves;
};

// Unlike a finished view, the one made here has no canvas yet. Tests call OnInitialUpdate
// themselves, so some can set the read flags first and others can examine the empty view.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCanvasState();
    doc_ = pwfake::NewFakeDocRecord(nullptr);
    SetCurrentDocRecord(doc_);
    frame_ = pwtest::NewViewHost(400, 300);
    view_ = std::make_unique<TestView>();
    ASSERT_TRUE(view_->Create(frame_->Hwnd(), RECT{0, 0, 400, 300}, 59648));
  }
  // Windows go from the inside out, then the queue is emptied of what they posted. The record is
  // taken out of use before its handle is disposed of.
  void TearDown() override {
    view_.reset();
    frame_.reset();
    pwmessages::ResetThreadQueue();
    SetCurrentDocRecord(nullptr);
    pwml_DisposeHandle(doc_);
    ResetCanvasState();
  }

  // The private messages posted to the frame so far, taken from the queue.
  std::vector<MSG> TakeFramePosts() {
    // Messages are removed as they are read, so each call answers only what was posted since the
    // last one. Many tests call it just to empty the queue before the step they examine. Messages
    // outside the number range stay queued.
    std::vector<MSG> out;
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, frame_->Hwnd(), 33000, 40300, PM_REMOVE)) out.push_back(msg);
    return out;
  }
  // isHidden looks at the widget's own state, whereas isVisible would also depend on the host
  // frame being on the screen. A null window or one without a widget counts as not visible.
  bool Visible(CDrawingWnd* wnd) const { return wnd && wnd->GetWidget() && !wnd->GetWidget()->isHidden(); }
  RECT Place(CDrawingWnd* wnd) const { return wnd->GetWindowRectInParent(); }

  Handle doc_ = nullptr;
  std::unique_ptr<pwmessages::NativeWindowWidget> frame_;
  std::unique_ptr<TestView> view_;
};

// The initial update alone makes the canvas, its window and the background window and leaves the
// new canvas current, both in the view and in the core.
TEST_F(ViewTest, TheFirstCanvasIsShownAtTheOriginWithRulersAndCornerButton) {
  view_->OnInitialUpdate();
  ASSERT_EQ(view_->GetCanvasCount(), 1);
  CDrawingWnd* first = view_->GetCurrentCanvasWnd();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, view_->GetCanvasWndAt(0));
  EXPECT_TRUE(Visible(first));
  EXPECT_EQ(Place(first).left, 17);
  EXPECT_EQ(Place(first).top, 17);
  // A letter page at the screen's 96 pixels an inch, as the core maps page units, and the shadow.
  EXPECT_EQ(Place(first).right - Place(first).left, 816 + 5);
  // Eleven inches at 96 pixels are 1056, plus the 5-pixel shadow below the page.
  EXPECT_EQ(Place(first).bottom - Place(first).top, 1056 + 5);
  EXPECT_EQ(first->GetZoom(), 1.0);
  EXPECT_TRUE(view_->GetVertRuler()->IsWindow());
  EXPECT_TRUE(view_->GetHorzRuler()->IsWindow());
  // The horizontal ruler does not have a button of its own: it refers to the view's corner button,
  // which must be the same object.
  EXPECT_EQ(view_->GetHorzRuler()->GetTabKindButton(), view_->GetCornerButton());
  EXPECT_NE(view_->GetBackgroundWnd(), nullptr);
  EXPECT_EQ(GetCurrentCanvas(), first->GetCanvas());
  EXPECT_EQ(view_->GetCanvasWndAt(1), nullptr);
  EXPECT_EQ(view_->GetCanvasWndAt(-1), nullptr);
}

TEST_F(ViewTest, TheSecondCanvasCopiesZoomPageUnitsGridSpacingAndSnap) {
  view_->OnInitialUpdate();
  CDrawingWnd* first = view_->GetCurrentCanvasWnd();
  ASSERT_NE(first, nullptr);
  // Each property gets a value meant to differ from that of a new window. They are set before
  // AddCanvas, which copies them at the moment the second canvas is made.
  first->SetZoom(1.5);
  first->SetPageSize(5000, 7000, FALSE);
  first->SetUnits(kUnitsCentimetres, FALSE);
  first->SetGridShown(TRUE, FALSE);
  ASSERT_TRUE(first->SetGridSpacing(0.5, FALSE));
  first->SetSnapToGrid(TRUE, FALSE);

  ASSERT_EQ(view_->AddCanvas(FALSE), 1);
  CDrawingWnd* second = view_->GetCanvasWndAt(1);
  ASSERT_NE(second, nullptr);
  // A canvas added with FALSE becomes the current one at once and the former one is hidden.
  EXPECT_EQ(view_->GetCurrentCanvasWnd(), second);
  EXPECT_EQ(second->GetZoom(), 1.5);
  EXPECT_EQ(second->GetPageSize().cx, 5000);
  EXPECT_EQ(second->GetPageSize().cy, 7000);
  EXPECT_EQ(second->GetUnits(), kUnitsCentimetres);
  EXPECT_TRUE(second->IsGridShown());
  EXPECT_NEAR(second->GetGridSpacing(), 0.5, 1e-9);
  EXPECT_TRUE(second->IsSnapToGrid());
  // The read in inches leaves the first window's own units as they were.
  EXPECT_EQ(first->GetUnits(), kUnitsCentimetres);
  // 5 x 7 inches at 96 pixels and 150 % as the core maps them, with the shadow.
  EXPECT_EQ(Place(second).right - Place(second).left, 720 + 5);
  // 7000 units are 7 inches: 7 x 96 x 1.5 = 1008 pixels, and the shadow stays at 5 whatever the
  // zoom.
  EXPECT_EQ(Place(second).bottom - Place(second).top, 1008 + 5);
  EXPECT_TRUE(Visible(second));
  EXPECT_FALSE(Visible(first));
}

TEST_F(ViewTest, AFailedCanvasWindowShowsItsErrorAndLeavesTheCountAboveTheList) {
  view_->OnInitialUpdate();
  TakeFramePosts();
  // Takes the message boxes while it is in scope, so the error can be read here instead of being
  // shown.
  pwui::RecordingSink sink;
  view_->failNext = true;
  // -1 is the answer for a canvas that could not be made; otherwise the answer is the new canvas's
  // index in the list.
  EXPECT_EQ(view_->AddCanvas(FALSE), -1);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(sink.boxes[0].text, QStringLiteral("キャンバスを作成中の原因不明のエラー"));
  EXPECT_EQ(view_->GetListLength(), 1);
  // The made count goes up on the failed attempt as well, while the list grows only on success.
  // The two differ from here on, so the made count must not be used to index the list.
  EXPECT_EQ(view_->GetMadeCanvasCount(), 2);
  // The counted index has no window: selecting it changes nothing.
  CDrawingWnd* first = view_->GetCurrentCanvasWnd();
  view_->SetCurrentCanvas(1);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 0);
  EXPECT_EQ(view_->GetCurrentCanvasWnd(), first);
  EXPECT_EQ(view_->GetCanvasWndAt(1), nullptr);
  EXPECT_TRUE(TakeFramePosts().empty());
  // The next canvas that can be made goes to the end of the list.
  view_->failNext = false;
  // The index comes from the list's end, 1, and not from the made count, which stood at 2 before
  // this call.
  EXPECT_EQ(view_->AddCanvas(FALSE), 1);
  EXPECT_EQ(view_->GetMadeCanvasCount(), 3);
  EXPECT_EQ(view_->GetListLength(), 2);
}

// With TRUE the canvas joins the list in its proper place but stays hidden. The current canvas,
// its visibility and the frame's display are left alone, so whoever attaches canvases has to
// select one later.
TEST_F(ViewTest, ACanvasAddedWhileAttachingIsHiddenAndNotCurrent) {
  view_->OnInitialUpdate();
  CDrawingWnd* first = view_->GetCurrentCanvasWnd();
  TakeFramePosts();
  ASSERT_EQ(view_->AddCanvas(TRUE), 1);
  CDrawingWnd* attached = view_->GetCanvasWndAt(1);
  ASSERT_NE(attached, nullptr);
  EXPECT_FALSE(Visible(attached));
  EXPECT_EQ(Place(attached).left, 17);
  EXPECT_EQ(Place(attached).top, 17);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 0);
  EXPECT_EQ(view_->GetCurrentCanvasWnd(), first);
  EXPECT_TRUE(Visible(first));
  EXPECT_TRUE(TakeFramePosts().empty());
}

TEST_F(ViewTest, SelectingACanvasShowsItAndTellsTheFrameItsZoomAndUnits) {
  view_->OnInitialUpdate();
  ASSERT_EQ(view_->AddCanvas(FALSE), 1);
  CDrawingWnd* first = view_->GetCanvasWndAt(0);
  CDrawingWnd* second = view_->GetCanvasWndAt(1);
  // The zoom and units are changed while the first canvas is not current. The frame can then learn
  // of them only through the selection below.
  first->SetZoom(2.0);
  first->SetUnits(kUnitsPoints, FALSE);
  // Drops what adding and changing the canvases may have posted, so that the counts below belong
  // to the selection alone.
  TakeFramePosts();

  // Past the list: nothing changes and nothing is posted.
  for (short index : {short(2), short(7)}) {
    // With two canvases, 2 is the first index past the end and 7 lies well beyond it. Both are
    // ignored, and the index is not clamped to the last canvas.
    view_->SetCurrentCanvas(index);
    EXPECT_EQ(view_->GetCurrentCanvasIndex(), 1);
    EXPECT_TRUE(Visible(second));
    EXPECT_TRUE(TakeFramePosts().empty());
  }

  view_->SetCurrentCanvas(0);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 0);
  EXPECT_EQ(view_->GetShownCanvasIndex(), 0);
  EXPECT_TRUE(Visible(first));
  EXPECT_FALSE(Visible(second));
  EXPECT_EQ(GetCurrentCanvas(), first->GetCanvas());
  const std::vector<MSG> posts = TakeFramePosts();
  // The order matters as much as the number: the zoom comes first, then the units.
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].message, PWM_ZOOMSHOWN);
  EXPECT_EQ(posts[0].wParam, 0u);
  // lParam is the address of a double and not the value itself, so it is good only as long as the
  // zoom it points to exists. That is why it is read while the view is alive.
  EXPECT_EQ(*reinterpret_cast<const double*>(posts[0].lParam), 2.0);
  EXPECT_EQ(posts[1].message, PWM_SHOWUNITS);
  EXPECT_EQ(posts[1].wParam, 1u);
  EXPECT_EQ(posts[1].lParam, LPARAM(kUnitsPoints));
}

// Trailing spaces and tabs are ignored, but a leading blank counts and so does the case: "Page B"
// with a tab and a space finds window 2, " Page A" finds nothing. An empty name matches no canvas.
TEST_F(ViewTest, CanvasNamesMatchWithoutTrailingBlanksAndWithTheirCase) {
  view_->OnInitialUpdate();
  ASSERT_EQ(view_->AddCanvas(FALSE), 1);
  ASSERT_EQ(view_->AddCanvas(FALSE), 2);
  view_->GetCanvasBag(0)->name = QStringLiteral("Page A");
  view_->GetCanvasBag(1)->name = QStringLiteral("page a");
  view_->GetCanvasBag(2)->name = QStringLiteral("Page B");
  struct Case {
    const char* name;
    int skip;   // bag left out, -1 none
    int found;  // window index, -1 none
  };
  const Case cases[] = {
      {"Page A", -1, 0},   {"Page A  ", -1, 0}, {"page a", -1, 1}, {"PAGE A", -1, -1},
      {"Page B\t ", -1, 2}, {"Page A", 0, -1},  {" Page A", -1, -1}, {"", -1, -1},
  };
  for (const Case& c : cases) {
    // The skipped bag lets a canvas look for others with its own name. With bag 0 left out, "Page
    // A" finds nothing, because "page a" differs in case.
    const tagPWCanvasBag* skip = c.skip < 0 ? nullptr : view_->GetCanvasBag(c.skip);
    CDrawingWnd* expected = c.found < 0 ? nullptr : view_->GetCanvasWndAt(c.found);
    EXPECT_EQ(view_->FindCanvasByName(QString::fromUtf8(c.name), skip), expected) << c.name;
  }
}

// Total sizes that leave these scroll limits once both bars are shown.
void SetLimits(CPWView& view, int x, int y) {
  const SIZE none{0, 0};
  // A total far larger than the view brings up both bars, so the client area measured next is
  // already reduced by them. Adding the wanted limits to it gives the exact totals, since a limit
  // is the total less the client area.
  view.ApplyScrollSizes(1, 4000, 4000, &none, &none);
  RECT client{};
  pwmessages::GetClientRect(view.m_hWnd, &client);
  view.ApplyScrollSizes(1, client.right + x, client.bottom + y, &none, &none);
}

// Gives each pixel a colour that tells its place, for coordinates up to 4095. Red and green hold
// the low 8 bits of x and y, and blue holds the next 4 bits of each. Pixel (300, 40) becomes 44,
// 40, 16; without blue, columns 44 and 300 would look the same.
void FillPattern(QImage* image) {
  for (int y = 0; y < image->height(); ++y)
    for (int x = 0; x < image->width(); ++x)
      image->setPixel(x, y, qRgb(x & 255, y & 255, ((x >> 8) << 4) | (y >> 8)));
}

TEST_F(ViewTest, APositionOutsideTheLimitsIsClamped) {
  SetLimits(*view_, 300, 800);
  ASSERT_EQ(view_->GetScrollLimit(kScrollBarHorz), 300);
  ASSERT_EQ(view_->GetScrollLimit(kScrollBarVert), 800);
  // Asks the manager directly for a position outside the range on both axes: -10 is raised to 0
  // and 5000 is lowered to 800.
  view_->GetScrollManager().ScrollToPoint(-10, 5000, nullptr);
  EXPECT_EQ(view_->GetScrollPosition(kScrollBarHorz), 0);
  EXPECT_EQ(view_->GetScrollPosition(kScrollBarVert), 800);
  EXPECT_EQ(view_->GetScrollBar(kScrollBarHorz)->value(), 0);
  EXPECT_EQ(view_->GetScrollBar(kScrollBarVert)->value(), 800);
  ASSERT_EQ(view_->moves.size(), 1u);
  EXPECT_EQ(int32_t(view_->moves[0].wParam), 0);
  // The offset is the old position less the new one, 0 - 800, because the windows move against the
  // scroll. It is worked out from the clamped position, not from the 5000 asked for.
  EXPECT_EQ(int32_t(view_->moves[0].lParam), -800);
}

// The move message is still sent, once and with a zero offset, so a handler must not take its
// arrival as proof of a scroll.
TEST_F(ViewTest, ScrollingToThePositionItHasMovesAndScrollsNothing) {
  SetLimits(*view_, 300, 800);
  view_->GetScrollManager().ScrollToPoint(120, 340, nullptr);
  view_->moves.clear();
  QImage* image = pwmessages::WindowBackBuffer(view_->m_hWnd);
  ASSERT_NE(image, nullptr);
  FillPattern(image);
  const QImage before = image->copy();
  // Starts with an area of one pixel, so that an empty result shows the call wrote to it.
  RECT exposed{1, 1, 2, 2};
  view_->GetScrollManager().ScrollToPoint(120, 340, &exposed);
  ASSERT_EQ(view_->moves.size(), 1u);
  EXPECT_EQ(view_->moves[0].wParam, 0u);
  EXPECT_EQ(view_->moves[0].lParam, 0);
  EXPECT_EQ(*image, before);
  EXPECT_EQ(exposed.right - exposed.left, 0);
  EXPECT_EQ(exposed.bottom - exposed.top, 0);
  EXPECT_EQ(view_->GetScrollPosition(kScrollBarHorz), 120);
  EXPECT_EQ(view_->GetScrollPosition(kScrollBarVert), 340);
}

TEST_F(ViewTest, TheRulersStripIsNotScrolled) {
  SetLimits(*view_, 300, 800);
  // The fake size is larger than the view's own 17, so the strip that stays proves that the
  // manager asks for the size through the message.
  view_->rulerSize = SIZE{20, 18};
  QImage* image = pwmessages::WindowBackBuffer(view_->m_hWnd);
  ASSERT_NE(image, nullptr);
  FillPattern(image);
  const QImage before = image->copy();
  RECT exposed{};
  view_->GetScrollManager().ScrollToPoint(30, 40, &exposed);
  const int w = image->width(), h = image->height();
  int keptStrip = 0, moved = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The strip that stays is one pixel wider and higher than the size answered: 20 x 18 keeps
      // columns 0 to 20 and rows 0 to 18.
      if (x < 21 || y < 19) {
        keptStrip += image->pixel(x, y) == before.pixel(x, y);
        continue;
      }
      // A scroll by (30, 40) shows at each place what was 30 further right and 40 further down.
      // Places whose source lay beyond the image were uncovered and have no old pixel to compare
      // with.
      if (x + 30 < w && y + 40 < h) {
        ASSERT_EQ(image->pixel(x, y), before.pixel(x + 30, y + 40)) << x << "," << y;
        ++moved;
      }
    }
  // Both sides count the L-shaped strip: the whole image less the part that scrolls. Equality
  // means that not a single pixel of it changed.
  EXPECT_EQ(keptStrip, w * h - (w - 21) * (h - 19));
  EXPECT_GT(moved, 0);
  // What was uncovered is the band at the right and bottom of the scrolled area.
  EXPECT_EQ(exposed.left, 21);
  EXPECT_EQ(exposed.top, 19);
  // The uncovered band is L-shaped, and the rectangle answered is the box around it, so it spans
  // the whole scrolled area.
  EXPECT_EQ(exposed.right, w);
  EXPECT_EQ(exposed.bottom, h);
}

TEST_F(ViewTest, TheViewsOwnRulersKeepTheirStripAndTheCanvasMovesWithTheScroll) {
  view_->OnInitialUpdate();
  CDrawingWnd* canvas = view_->GetCurrentCanvasWnd();
  ASSERT_NE(canvas, nullptr);
  QImage* image = pwmessages::WindowBackBuffer(view_->m_hWnd);
  FillPattern(image);
  const QImage before = image->copy();
  const POINT to{30, 40};
  view_->ScrollToPoint(&to);
  EXPECT_EQ(view_->GetScrollPosition(kScrollBarHorz), 30);
  EXPECT_EQ(view_->GetScrollPosition(kScrollBarVert), 40);
  // The canvas window itself moves, from the origin 17 to 17 - 30 = -13 across and 17 - 40 = -23
  // down.
  EXPECT_EQ(Place(canvas).left, 17 - 30);
  EXPECT_EQ(Place(canvas).top, 17 - 40);
  // Row 10 and column 10 lie inside the 17-pixel strip. Every seventh pixel is enough, as
  // neighbouring pixels of the pattern differ and a shift would show.
  for (int x = 0; x < image->width(); x += 7) EXPECT_EQ(image->pixel(x, 10), before.pixel(x, 10));
  for (int y = 0; y < image->height(); y += 7) EXPECT_EQ(image->pixel(10, y), before.pixel(10, y));
  // Back to the top, the canvas is at the origin again.
  view_->ScrollToCanvasTop();
  EXPECT_EQ(Place(canvas).left, 17);
  EXPECT_EQ(Place(canvas).top, 17);
}

TEST_F(ViewTest, MovingAScrollBarMovesThePage) {
  view_->OnInitialUpdate();
  CDrawingWnd* canvas = view_->GetCurrentCanvasWnd();
  ASSERT_NE(canvas, nullptr);
  QScrollBar* vertical = view_->GetScrollBar(kScrollBarVert);
  // The letter page is far higher than the view. Without a visible bar the steps below would have
  // no range to move in.
  ASSERT_FALSE(vertical->isHidden());
  // The value is changed on the bar itself, as a drag would do, and the view must follow without a
  // message from the test.
  vertical->setValue(100);
  EXPECT_EQ(view_->GetScrollPosition(kScrollBarVert), 100);
  EXPECT_EQ(Place(canvas).top, 17 - 100);
  // Past its end the bar stops at the limit, the page with it.
  vertical->setValue(100000);
  const int limit = view_->GetScrollLimit(kScrollBarVert);
  EXPECT_EQ(view_->GetScrollPosition(kScrollBarVert), limit);
  EXPECT_EQ(Place(canvas).top, 17 - limit);
  // The frame grows: the rulers fit the view again.
  frame_->resize(500, 400);
  // The host does not lay out its child, so the view is given the new size as well.
  view_->GetWidget()->resize(500, 400);
  RECT client{};
  pwmessages::GetClientRect(view_->m_hWnd, &client);
  // The ruler's window reaches the view's bottom; its client area lies inside its edge.
  RECT ruler{};
  pwmessages::GetWindowRectInParent(view_->GetVertRuler()->m_hWnd, &ruler);
  EXPECT_EQ(ruler.bottom, client.bottom);
  // The vertical ruler starts at 15, just above the 17-pixel origin of the page.
  EXPECT_EQ(ruler.top, 15);
  RECT inside{};
  pwmessages::GetClientRect(view_->GetVertRuler()->m_hWnd, &inside);
  // The ruler's window is the view's height less its top of 15, and its edge takes 4 more pixels
  // from the client height.
  EXPECT_EQ(inside.bottom, client.bottom - 15 - 4);
}

TEST_F(ViewTest, FinishingAReadDocumentShowsItsCurrentCanvasAtItsSavedZoom) {
  // Both flags are up before the first canvas is made, which keeps its window hidden as during a
  // read. The canvas flag is lowered by hand afterwards, while the document flag is left for the
  // finishing message to clear.
  SetCanvasReadFlag(1);
  SetDocReadFlag(1);
  view_->OnInitialUpdate();
  SetCanvasReadFlag(0);
  CDrawingWnd* canvas = view_->GetCanvasWndAt(0);
  ASSERT_NE(canvas, nullptr);
  EXPECT_FALSE(Visible(canvas));
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(canvas->GetCanvas()->GetPort()));
  ASSERT_NE(w, nullptr);
  // The saved zoom is a fraction in the port's window record, 50 / 100. Finishing turns it into
  // the window's 0.5 and posts both parts to the frame.
  w->zoomNumerator = 50;
  w->zoomDenominator = 100;
  TakeFramePosts();
  EXPECT_EQ(view_->SendViewMessage(PWM_FINISHDOCUMENT, 0, 0), 1);
  EXPECT_TRUE(Visible(canvas));
  EXPECT_EQ(canvas->GetZoom(), 0.5);
  EXPECT_EQ(GetDocReadFlag(), 0);
  EXPECT_NE(view_->GetBackgroundWnd(), nullptr);
  // Starts false so that a missing message fails the test. If several arrive, the last one
  // decides.
  bool zoomPosted = false;
  for (const MSG& m : TakeFramePosts())
    if (m.message == 33878) zoomPosted = m.wParam == 50 && m.lParam == 100;
  EXPECT_TRUE(zoomPosted);
}

// A frame whose bar takes 50 pixels of the view's height while it is shown.
class ShrinkingFrame : public CFrameWnd {
 public:
  // Stands in for the frame's layout: a bar's coming and going is reduced to a change of the
  // view's height between 300 and 250. Without a view it does nothing.
  void ShowControlBar(CControlBar*, BOOL show, BOOL) override {
    if (view) view->GetWidget()->resize(400, show ? 250 : 300);
  }
  CPWView* view = nullptr;
};

// The place is kept by kind: a view at the bottom of its canvas is at the bottom again afterwards,
// and one at the top or in the middle keeps its position. With a delayed show the position stays
// as it is even at the bottom.
TEST_F(ViewTest, ShowingAFramesBarKeepsTheViewsPlaceInItsCanvas) {
  view_->OnInitialUpdate();
  CPWApp app;
  ShrinkingFrame frame;
  frame.view = view_.get();
  frame.SetActiveView(view_.get());
  CControlBar bar;
  bar.m_pDockSite = &frame;
  enum Where { Top, Bottom, Middle };
  struct Case {
    Where where;
    BOOL delay;
  };
  for (const Case c : {Case{Top, FALSE}, Case{Bottom, FALSE}, Case{Middle, FALSE}, Case{Bottom, TRUE}}) {
    // Back to full height first, because the bottom position below depends on it.
    view_->GetWidget()->resize(400, 300);
    const int bottom = view_->GetCanvasBottomScroll(0);
    const POINT start{0, c.where == Top ? 0 : c.where == Bottom ? bottom : 100};
    view_->ScrollToPoint(&start);
    ASSERT_EQ(view_->GetScrollPosition(kScrollBarVert), start.y);
    app.ShowFrameBar(&frame, &bar, TRUE, c.delay);
    const int expected = c.delay ? start.y : c.where == Bottom ? view_->GetCanvasBottomScroll(0) : start.y;
    EXPECT_EQ(view_->GetScrollPosition(kScrollBarVert), expected) << int(c.where) << " " << c.delay;
    if (c.where == Bottom && !c.delay) {
      // The view has lost 50 pixels of height, so the bottom of the canvas is reached 50 pixels
      // further down.
      EXPECT_EQ(expected, bottom + 50);
    }
    // Hides the bar again with the delay, so that this resize does not set off the correction the
    // next round is about to test.
    app.ShowFrameBar(&frame, &bar, FALSE, TRUE);
  }
  // The frame is local and goes before the fixture's view, so they are parted first.
  frame.SetActiveView(nullptr);
}

TEST_F(ViewTest, TheMainFramesActiveCanvasIsTheActiveViewsCurrentCanvas) {
  view_->OnInitialUpdate();
  ASSERT_EQ(view_->AddCanvas(FALSE), 1);
  view_->SetCurrentCanvas(0);
  CPWApp app;
  CMainFrame main;
  CPWCanvas* first = view_->GetCanvasWndAt(0)->GetCanvas();
  CPWCanvas* second = view_->GetCanvasWndAt(1)->GetCanvas();
  // Without an active view the core's current canvas answers.
  ::SetCurrentCanvas(second);
  EXPECT_EQ(main.GetActiveCanvas(), second);
  {
    // The inner scope makes the child frame go before the main frame it belongs to.
    CMDIChildWnd child(&main);
    main.MDIActivate(&child);
    child.SetActiveView(view_.get());
    EXPECT_EQ(main.GetActiveCanvas(), first);
    // The view is put on the second canvas and the core on the first. Only an answer taken from
    // the active view can then be the second.
    view_->SetCurrentCanvas(1);
    ::SetCurrentCanvas(first);
    EXPECT_EQ(main.GetActiveCanvas(), second);
    // The view belongs to the fixture and outlives the child frame, so it is detached before the
    // frame is destroyed.
    child.SetActiveView(nullptr);
    main.MDIActivate(nullptr);
  }
}

TEST_F(ViewTest, WithoutACanvasTheCurrentWindowIsNullAndScrollingDoesNothing) {
  EXPECT_EQ(view_->GetCurrentCanvasWnd(), nullptr);
  EXPECT_EQ(view_->GetCanvasCount(), 0);
  const POINT to{30, 40};
  // Answers 0 and sends no move, unlike a scroll with a canvas.
  EXPECT_EQ(view_->ScrollToPoint(&to), 0);
  EXPECT_TRUE(view_->moves.empty());
  // Without a canvas the zoom is 0 and not 1, so a caller must not divide by it unchecked.
  EXPECT_EQ(view_->GetCurrentZoom(), 0);
  EXPECT_EQ(view_->GetCanvasBottomScroll(0), 0);
}

TEST_F(ViewTest, TheViewAnswersItsRulerMessages) {
  // The rulers are there as soon as the view is created; no canvas is needed for them to answer.
  EXPECT_EQ(view_->SendViewMessage(PWM_VIEWRULERSSHOWN, 0, 0), 1);
  int32_t size[2] = {0, 0};
  EXPECT_EQ(view_->SendViewMessage(PWM_VIEWRULERSIZE, 0, reinterpret_cast<LPARAM>(size)), 1);
  EXPECT_EQ(size[0], 17);
  EXPECT_EQ(size[1], 17);
  // Without an address to write to, the message answers 0 instead of writing.
  EXPECT_EQ(view_->SendViewMessage(PWM_VIEWRULERSIZE, 0, 0), 0);
  view_->ToggleRulers();
  EXPECT_EQ(view_->SendViewMessage(PWM_VIEWRULERSSHOWN, 0, 0), 0);
  // Hidden rulers still count as an answer: the message returns 1 and the size is 0 x 0, so pages
  // and scrolling need no separate case for them.
  EXPECT_EQ(view_->SendViewMessage(PWM_VIEWRULERSIZE, 0, reinterpret_cast<LPARAM>(size)), 1);
  EXPECT_EQ(size[0], 0);
  EXPECT_EQ(size[1], 0);
  EXPECT_TRUE(view_->GetVertRuler()->GetWidget()->isHidden());
}

using pwtest::FakeFrame;
using pwtest::FakeFrameFlag;

TEST_F(ViewTest, InBackgroundModeTheBackgroundWindowStandsForTheCurrentCanvas) {
  view_->OnInitialUpdate();
  ASSERT_EQ(view_->AddCanvas(FALSE), 1);
  CBkDrawingWnd* background = view_->GetBackgroundWnd();
  ASSERT_NE(background, nullptr);
  EXPECT_FALSE(Visible(background));
  EXPECT_EQ(Place(background).left, 17);
  EXPECT_EQ(Place(background).top, 17);
  CDrawingWnd* second = view_->GetCanvasWndAt(1);
  FakeFrame frame;
  view_->SetParentFrame(&frame);
  CPWView::SetFrameBackgroundQuery(FakeFrameFlag);
  // The frame's flag alone decides; out of the mode the list answers.
  EXPECT_FALSE(view_->IsBackgroundMode());
  EXPECT_EQ(view_->GetCanvasCount(), 2);
  frame.backgroundMode = true;
  EXPECT_TRUE(view_->IsBackgroundMode());
  EXPECT_TRUE(view_->IsCurrentCanvasWndValid());
  EXPECT_EQ(view_->GetCurrentCanvasWnd(), background);
  // TRUE looks past the mode and gives the current canvas of the list, for callers that need the
  // page even while the background is edited.
  EXPECT_EQ(view_->GetCurrentCanvasWnd(TRUE), second);
  // In this mode the count and the index are about backgrounds being edited, of which there are
  // none yet, so they are 0 and -1 while the list still holds two canvases.
  EXPECT_EQ(view_->GetCanvasCount(), 0);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), -1);
  TakeFramePosts();
  // The index is taken as a background's position here, and an unknown one is ignored just as in
  // the list.
  view_->SetCurrentCanvas(4);
  EXPECT_FALSE(background->IsEditing()) << "no background at position 4";
  EXPECT_TRUE(TakeFramePosts().empty());
  // Scrolling moves the background window only.
  const RECT canvasBefore = Place(second);
  view_->SendViewMessage(PWM_VIEWMOVEWINDOWS, WPARAM(int32_t(-5)), LPARAM(int32_t(-7)));
  // The offset is added to the origin: 17 - 5 = 12 and, below, 17 - 7 = 10.
  EXPECT_EQ(Place(background).left, 12);
  EXPECT_EQ(Place(background).top, 10);
  EXPECT_EQ(Place(second).left, canvasBefore.left);
  frame.backgroundMode = false;
  // The list kept its own index during the mode, so leaving it brings back the second canvas
  // without a new selection.
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 1);
  CPWView::SetFrameBackgroundQuery(nullptr);
  view_->SetParentFrame(nullptr);
  // Without a background window there is no mode, whatever the frame says.
  view_->DestroyBackgroundWnd();
  EXPECT_EQ(view_->GetBackgroundWnd(), nullptr);
}

TEST(ScrollHint, IsAHiddenTopMostToolWindowShownWhenItsTextIsSet) {
  // One instance serves the whole process, so an earlier test may have created its window already.
  // Creation is therefore asserted only when there is none, and a second one must be refused.
  CScrollHint& hint = CScrollHint::Instance();
  if (!hint.IsWindow()) {
    ASSERT_TRUE(hint.Create(0, kScrollHintId));
  }
  EXPECT_FALSE(hint.Create(0, kScrollHintId));
  QWidget* w = hint.GetWidget();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isWindow());
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  // Qt::Tool is made of several bits that other window types share, so the type is compared as a
  // whole under its mask.
  EXPECT_EQ(w->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_EQ(pwmessages::GetClassName(hint.m_hWnd), QStringLiteral("PWScrollHintWnd"));
  // Hidden first, so that being visible afterwards can only come from SetText.
  w->hide();
  hint.SetText(QStringLiteral("3 / 5"));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(hint.GetText(), QStringLiteral("3 / 5"));
  // The instance lives on after the test, so it is left hidden for whatever runs next.
  w->hide();
}

}  // namespace
