// The document view's scroll sizes, its scroll and wheel handlers, the zoom change that keeps the
// page in place, its resizing rules and the tiled backdrop around the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QImage>
#include <QScrollBar>
#include <QWidget>

#include "app/child_frame.h"
#include "app/child_frame_template.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/resources.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "tests/app/main_frame_fixture.h"
#include "tests/fakes/core/fake_ports.h"
#include "toolbox/pwml.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/controls/pw_ruler.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "views/view_text_edit_steps.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "tests/views/view_fixture.h"

namespace {

// A canvas window that notes the pending rectangle each of its paints was handed.
class NotingDrawingWnd : public CDrawingWnd {
 public:
  // The rectangle is noted before the base class handles the paint, because the paint uses it up:
  // once the base has run, GetPendingUpdateRect answers an empty area.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) paintedPending.push_back(GetPendingUpdateRect());
    return CDrawingWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<RECT> paintedPending;
};

// Notes the offsets of the view's window moves and hands out canvas windows that note their
// paints. The tests read moves to tell a scroll that ran from one that was skipped, so they clear
// the list right before the step they examine.
class ScrollView : public CPWView {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Both parameters carry signed pixel offsets. The int32_t cast reads them as such, so a scroll
    // down by 150 is noted as y = -150.
    if (message == PWM_VIEWMOVEWINDOWS) moves.push_back(POINT{LONG(int32_t(wParam)), LONG(int32_t(lParam))});
    return CPWView::WindowProc(message, wParam, lParam);
  }
  // Canvas() casts to this type, so a plain CDrawingWnd here would make it null and stop SetUp at
  // its assertion.
  CDrawingWnd* NewDrawingWnd() override { return new NotingDrawingWnd; }
  std::vector<POINT> moves;
};

// The frame state query is a plain function with no room for state, so its answer lives here.
// TearDown puts SIZE_RESTORED back, or a maximised answer would leak into the next test.
int gFrameSizeType = int(SIZE_RESTORED);
int FrameSizeType(CPWView*) { return gFrameSizeType; }

class ViewScrollTest : public ::testing::Test {
 protected:
  // The document record is made current before the view exists, and the host frame before the view
  // that becomes its child. OnInitialUpdate then makes the first canvas, without which there is no
  // page to size.
  void SetUp() override {
    ResetCanvasState();
    doc_ = pwfake::NewFakeDocRecord(nullptr);
    SetCurrentDocRecord(doc_);
    frame_ = pwtest::NewViewHost(400, 300);
    view_ = std::make_unique<ScrollView>();
    ASSERT_TRUE(view_->Create(frame_->Hwnd(), RECT{0, 0, 400, 300}, 59648));
    view_->OnInitialUpdate();
    ASSERT_NE(Canvas(), nullptr);
    // A page of 612 x 792 pixels at 100 % on the 96-dpi screen, the sizes the cases are worked for.
    Canvas()->SetPageSize(6375, 8250, FALSE);
    // Brings the scroll sizes in line with the new page. Page units are thousandths of an inch:
    // 6375 x 96 / 1000 = 612 pixels across and 8250 x 96 / 1000 = 792 down.
    view_->OnUpdate(nullptr, 0, nullptr);
  }
  // The queries, edit procedures and resource hook are shared by the whole process, so they are
  // taken out first. The view goes before the frame that hosts it, the queue is emptied once the
  // windows are gone, and the record stops being current before its handle is disposed of.
  void TearDown() override {
    CPWView::SetFrameStateQuery(nullptr);
    CPWView::SetFrameBackgroundQuery(nullptr);
    SetCanvasTextEditProcs(nullptr);
    pwresources::SetResourceHook(nullptr);
    gFrameSizeType = int(SIZE_RESTORED);
    view_.reset();
    frame_.reset();
    pwmessages::ResetThreadQueue();
    SetCurrentDocRecord(nullptr);
    pwml_DisposeHandle(doc_);
    ResetCanvasState();
  }

  // Null when the current window is not a noting canvas. In background mode GetCurrentCanvasWnd
  // answers the background window, so a test must fetch its canvas before entering that mode.
  NotingDrawingWnd* Canvas() const { return dynamic_cast<NotingDrawingWnd*>(view_->GetCurrentCanvasWnd()); }
  RECT Client() const {
    RECT r{};
    pwmessages::GetClientRect(view_->m_hWnd, &r);
    return r;
  }
  POINT Pos() const { return view_->GetScrollPos(); }
  // The target must lie within the scroll limits, since a clamped position fails the assertions. A
  // failed ASSERT leaves only this helper; the calling test runs on.
  void ScrollTo(int x, int y) {
    const POINT to{x, y};
    view_->ScrollToPoint(&to);
    ASSERT_EQ(Pos().x, x);
    ASSERT_EQ(Pos().y, y);
  }
  // Packs the scroll code into the low word and the thumb position into the high word, as
  // WM_VSCROLL and WM_HSCROLL expect. A position is therefore cut to 16 bits.
  LRESULT Send(UINT message, UINT code, UINT pos = 0) {
    return pwmessages::SendMessage(view_->m_hWnd, message, WPARAM(MAKELONG(WORD(code), WORD(pos))), 0);
  }

  Handle doc_ = nullptr;
  std::unique_ptr<pwmessages::NativeWindowWidget> frame_;
  std::unique_ptr<ScrollView> view_;
};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// At 100 % the canvas window is 617 x 797, the page and its 5-pixel shadow, so the total is 651 x
// 831. The client area is read afresh in each round because a bar that hides at a smaller zoom
// gives its space back to the view.
TEST_F(ViewScrollTest, TheTotalSizeIsTheCanvasWindowWithBothRulerStripsAndThePageTheClientArea) {
  for (const int percent : {100, 50, 200}) {
    // The old percentage is read from the canvas, since each round starts from the zoom the last
    // one left: 100 to 50, then 50 to 200.
    if (percent != 100) view_->ApplyZoomChange(percent, int(Canvas()->GetZoom() * 100));
    const RECT canvas = Canvas()->GetWindowRectInParent();
    EXPECT_EQ(view_->GetTotalSize().cx, Width(canvas) + 34) << percent;
    EXPECT_EQ(view_->GetTotalSize().cy, Height(canvas) + 34) << percent;
    EXPECT_EQ(view_->GetPageScrollSize().cx, Client().right) << percent;
    EXPECT_EQ(view_->GetPageScrollSize().cy, Client().bottom) << percent;
  }
  // A line is twice the height of a line of text.
  const SIZE line = view_->GetLineScrollSize();
  EXPECT_GT(line.cx, 0);
  EXPECT_GT(line.cy, 0);
  // A doubled text height is even, so an odd value would mean the line is derived in some other
  // way.
  EXPECT_EQ(line.cy % 2, 0);
}

// The view scrolls with its own bars; the manager's custom bars and corner buttons stay windowless.
TEST_F(ViewScrollTest, TheManagersCustomBarsAndCornerButtonsMakeNoWindows) {
  CScrollManager& m = view_->GetScrollManager();
  for (const int bar : {kScrollBarHorz, kScrollBarVert}) {
    EXPECT_EQ(m.GetFancyScrollBar(bar).GetScrollBar(), nullptr) << bar;
    EXPECT_EQ(m.GetFancyScrollBar(bar).GetSafeHwnd(), 0u) << bar;
    EXPECT_EQ(m.GetDoubleButton(bar).GetSafeHwnd(), 0u) << bar;
    EXPECT_NE(view_->GetScrollBar(bar), nullptr) << bar;
  }
  // Each direction must have its own objects; one object serving both would pass the checks for
  // missing windows above.
  EXPECT_NE(&m.GetFancyScrollBar(kScrollBarHorz), &m.GetFancyScrollBar(kScrollBarVert));
  EXPECT_NE(&m.GetDoubleButton(kScrollBarHorz), &m.GetDoubleButton(kScrollBarVert));
}

// What the text edit procedures saw. The view is held so that the zoom can be read at the very
// moment editing resumes, which shows whether the zoom was already applied.
struct EditNotes {
  std::vector<CPWCanvas*> ended;
  std::vector<std::pair<int32_t, double>> resumed;  // index, the canvas's zoom then
  CPWView* view = nullptr;
};
// The edit procedures are lambdas without captures, so this pointer is their way to the running
// test's notes. It must be set before the procedures are installed.
EditNotes* gEdits = nullptr;

TEST_F(ViewScrollTest, AZoomChangeScalesThePositionAndZoomsEveryCanvas) {
  ASSERT_EQ(view_->AddCanvas(FALSE), 1);
  // AddCanvas(FALSE) made the second canvas current. The first is selected again so that the
  // position, the zoom and the edited text below belong to it.
  view_->SetCurrentCanvas(0);
  CDrawingWnd* first = view_->GetCanvasWndAt(0);
  CDrawingWnd* second = view_->GetCanvasWndAt(1);
  EditNotes notes;
  notes.view = view_.get();
  gEdits = &notes;
  // The first procedure closes the edit and answers an index, here 3; the second must be handed
  // that same index back.
  static const CanvasTextEditProcs seam{
      [](CPWCanvas* canvas) -> int32_t {
        gEdits->ended.push_back(canvas);
        return 3;
      },
      [](CPWCanvas* canvas, int32_t index) {
        (void)canvas;
        gEdits->resumed.push_back({index, gEdits->view->GetCurrentZoom()});
      }};
  SetCanvasTextEditProcs(&seam);
  ScrollTo(200, 300);

  // Equal percentages change nothing.
  view_->moves.clear();
  // Equal percentages still answer 1, so the return value does not tell whether anything was done.
  // The empty lists do: no window moved and no text edit was closed.
  EXPECT_EQ(view_->ApplyZoomChange(100, 100), 1);
  EXPECT_TRUE(view_->moves.empty());
  EXPECT_TRUE(notes.ended.empty());
  EXPECT_EQ(Pos().x, 200);
  EXPECT_EQ(Pos().y, 300);

  // The position is multiplied by new / old: 200 x 150 / 100 = 300 and 300 x 150 / 100 = 450. That
  // keeps the same part of the page at the view's corner.
  EXPECT_EQ(view_->ApplyZoomChange(150, 100), 1);
  EXPECT_EQ(Pos().x, 300);
  EXPECT_EQ(Pos().y, 450);
  EXPECT_EQ(view_->GetCurrentZoom(), 1.5);
  EXPECT_EQ(first->GetZoom(), 1.5);
  EXPECT_EQ(second->GetZoom(), 1.5);
  // Outside background editing the background window keeps its zoom.
  EXPECT_EQ(view_->GetBackgroundWnd()->GetZoom(), 1.0);
  // The page grew by half and sits where the new position puts it.
  const RECT at = first->GetWindowRectInParent();
  // The core's page mapping may drop the last pixel of a zoomed page.
  EXPECT_NEAR(Width(at), 918 + 5, 1);
  // The page zooms and the shadow does not: 792 x 1.5 = 1188, plus the same 5 pixels as at 100 %.
  EXPECT_NEAR(Height(at), 1188 + 5, 1);
  // A canvas sits at the 17-pixel ruler strip less the scroll position, so its left edge is now at
  // -283.
  EXPECT_EQ(at.left, 17 - 300);
  EXPECT_EQ(at.top, 17 - 450);
  // The text being edited was closed before and opened again after, at the new zoom.
  ASSERT_EQ(notes.ended.size(), 1u);
  EXPECT_EQ(notes.ended[0], first->GetCanvas());
  ASSERT_EQ(notes.resumed.size(), 1u);
  EXPECT_EQ(notes.resumed[0].first, 3);
  // A resume at 1.0 would mean that the edit was reopened before the canvas took its new zoom.
  EXPECT_EQ(notes.resumed[0].second, 1.5);
  gEdits = nullptr;
}

using pwtest::FakeFrame;
using pwtest::FakeFrameFlag;

TEST_F(ViewScrollTest, InBackgroundEditingOnlyTheBackgroundWindowTakesTheZoom) {
  CBkDrawingWnd* background = view_->GetBackgroundWnd();
  ASSERT_NE(background, nullptr);
  // Fetched before the mode is switched on, because Canvas() would then be casting the background
  // window and answer null.
  CDrawingWnd* canvas = Canvas();
  FakeFrame frame;
  frame.backgroundMode = true;
  view_->SetParentFrame(&frame);
  CPWView::SetFrameBackgroundQuery(FakeFrameFlag);
  ASSERT_TRUE(view_->IsBackgroundMode());
  EXPECT_EQ(view_->ApplyZoomChange(50, 100), 1);
  EXPECT_EQ(background->GetZoom(), 0.5);
  EXPECT_EQ(canvas->GetZoom(), 1.0);
  // The view reports the zoom of the window that stands for the current canvas, so in this mode it
  // answers the background's 0.5 although the page is still at 1.0.
  EXPECT_EQ(view_->GetCurrentZoom(), 0.5);
  // The frame is a local object and the query reads its flag, so both are detached before it goes
  // out of scope.
  CPWView::SetFrameBackgroundQuery(nullptr);
  view_->SetParentFrame(nullptr);
}

TEST_F(ViewScrollTest, TheWheelScrollsOneLineANotchAndNothingBelowANotch) {
  const int line = view_->GetLineScrollSize().cy;
  ASSERT_GT(line, 0);
  struct Case {
    int startLines;
    short delta;
    int endLines;
  };
  for (const Case c : {Case{0, 60, 0}, Case{0, -240, 2}, Case{0, -119, 0}, Case{3, 120, 2},
                       Case{3, 360, 0}, Case{3, 480, 0}, Case{1, -120, 2}}) {
    ScrollTo(0, c.startLines * line);
    // The delta travels as a signed value in the high word. The WORD cast keeps its bits, so -120
    // is sent as 0xFF88 and can be read back as a short.
    const LRESULT answer = pwmessages::SendMessage(
        view_->m_hWnd, WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(c.delta))), MAKELPARAM(100, 100));
    // The message counts as handled even when the position stays put, as with a partial notch.
    EXPECT_EQ(answer, TRUE);
    EXPECT_EQ(Pos().y, c.endLines * line) << c.startLines << " " << c.delta;
  }
  // Over the page the wheel goes up to the view.
  ScrollTo(0, 0);
  pwmessages::SendMessage(Canvas()->m_hWnd, WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(int16_t(-120)))),
                          MAKELPARAM(100, 100));
  EXPECT_EQ(Pos().y, line);
}

// Each case starts from a known position on one axis, sends one code and compares the end
// position. Relative steps are clamped to the range from 0 to the last position, and thumb codes
// set the position they carry.
TEST_F(ViewScrollTest, TheScrollCodesMoveByLinePageAndThumbAndEndScrollDoesNothing) {
  const RECT client = Client();
  const SIZE line = view_->GetLineScrollSize(), page = view_->GetPageScrollSize();
  const SIZE total = view_->GetTotalSize();
  // The last position is the total size less the client area, which is where the far edge of the
  // total meets the far edge of the view.
  const int lastY = total.cy - client.bottom, lastX = total.cx - client.right;
  // Guards for the table. The page steps down and up are only full steps if the vertical range
  // exceeds a page, and a line to the right must not hit the limit.
  ASSERT_GT(lastY, page.cy);
  ASSERT_GT(lastX, 2 * line.cx);
  struct Case {
    UINT message, code, pos;
    int start, end;
  };
  for (const Case c : {
           Case{WM_VSCROLL, SB_LINEDOWN, 0, 10, 10 + int(line.cy)},
           Case{WM_VSCROLL, SB_LINEUP, 0, 10, 0},
           Case{WM_VSCROLL, SB_PAGEDOWN, 0, 0, int(page.cy)},
           Case{WM_VSCROLL, SB_PAGEUP, 0, lastY, lastY - int(page.cy)},
           Case{WM_VSCROLL, SB_THUMBTRACK, 77, 0, 77},
           Case{WM_VSCROLL, SB_THUMBPOSITION, 91, 0, 91},
           Case{WM_VSCROLL, SB_TOP, 0, 120, 0},
           Case{WM_VSCROLL, SB_BOTTOM, 0, 0, lastY},
           Case{WM_VSCROLL, SB_ENDSCROLL, 0, 33, 33},
           Case{WM_HSCROLL, SB_LINERIGHT, 0, 0, int(line.cx)},
           Case{WM_HSCROLL, SB_LINELEFT, 0, 1, 0},
           Case{WM_HSCROLL, SB_PAGERIGHT, 0, 0, lastX},
           Case{WM_HSCROLL, SB_THUMBTRACK, 0, 40, 0},
           Case{WM_HSCROLL, SB_THUMBPOSITION, 5000, 0, lastX},
           Case{WM_HSCROLL, SB_LEFT, 0, 40, 0},
           Case{WM_HSCROLL, SB_RIGHT, 0, 0, lastX},
           Case{WM_HSCROLL, SB_ENDSCROLL, 0, 12, 12},
       }) {
    const bool vertical = c.message == WM_VSCROLL;
    // The other axis starts at 0 and is checked to stay there, so a code that acted on the wrong
    // axis would show.
    ScrollTo(vertical ? 0 : c.start, vertical ? c.start : 0);
    Send(c.message, c.code, c.pos);
    EXPECT_EQ(vertical ? Pos().y : Pos().x, c.end) << vertical << " code " << c.code;
    EXPECT_EQ(vertical ? Pos().x : Pos().y, 0) << vertical << " code " << c.code;
  }
  // The bars' own steps arrive as those codes.
  ScrollTo(0, 0);
  // Triggering the slider's action takes the route of a user's click: the bar changes and the view
  // has to follow with the same step as the message.
  view_->GetScrollBar(kScrollBarVert)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Pos().y, line.cy);
  view_->GetScrollBar(kScrollBarVert)->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(Pos().y, lastY);
  // The bar and the view keep separate positions, so agreement of the two is checked as well.
  EXPECT_EQ(view_->GetScrollBar(kScrollBarVert)->value(), lastY);
  // The horizontal range is shorter than a page, so one page step already ends at the last
  // position.
  view_->GetScrollBar(kScrollBarHorz)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(Pos().x, lastX);
}

TEST_F(ViewScrollTest, PastTheBottomTheUncoveredStripIsRepaintedOnceAndThePositionClamps) {
  const RECT client = Client();
  const int line = view_->GetLineScrollSize().cy;
  const int lastY = view_->GetTotalSize().cy - client.bottom;
  ScrollTo(30, lastY);
  NotingDrawingWnd* canvas = Canvas();
  // Reaching the start position may have painted the canvas, so those notes are dropped before the
  // step under test.
  canvas->paintedPending.clear();
  Send(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(Pos().y, lastY);
  EXPECT_EQ(Pos().x, 30);
  // The strip is the band of the view's last line height at its bottom, in the canvas's
  // coordinates: the canvas sits at (17 - 30, 17 - lastY).
  ASSERT_FALSE(canvas->paintedPending.empty());
  const RECT strip = canvas->paintedPending.front();
  // View coordinates become canvas coordinates by subtracting the canvas's origin. With the origin
  // at 17 - 30 = -13, the view's left edge 0 is 13 in the canvas.
  EXPECT_EQ(strip.left, -(17 - 30));
  EXPECT_EQ(strip.right, client.right - (17 - 30));
  EXPECT_EQ(strip.bottom, client.bottom - (17 - lastY));
  EXPECT_EQ(strip.bottom - strip.top, line);
  // The pending rectangle served that one paint.
  const RECT after = canvas->GetPendingUpdateRect();
  EXPECT_EQ(Width(after) * Height(after), 0);
  // At the bottom itself nothing is uncovered.
  canvas->paintedPending.clear();
  // SB_BOTTOM asks for the position the view already has, whereas the line step above asked for
  // one beyond it. Only the latter leaves a strip to repaint.
  Send(WM_VSCROLL, SB_BOTTOM);
  EXPECT_TRUE(canvas->paintedPending.empty());
}

TEST_F(ViewScrollTest, AShortNarrowCanvasStaysAtTheTopLeftWhateverTheCode) {
  // A 2-inch square page: 149 pixels with its shadow, well inside the 400 x 300 view.
  Canvas()->SetPageSize(2000, 2000, FALSE);
  view_->OnUpdate(view_.get(), 0, nullptr);
  ASSERT_LT(Height(Canvas()->GetWindowRectInParent()) + 34, Client().bottom);
  EXPECT_TRUE(view_->GetScrollBar(kScrollBarVert)->isHidden());
  EXPECT_TRUE(view_->GetScrollBar(kScrollBarHorz)->isHidden());
  // The position 60 matters to the two thumb codes only; the others ignore it. With no scroll
  // range, they all have to end at 0.
  for (const UINT code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_THUMBTRACK, SB_THUMBPOSITION}) {
    Send(WM_VSCROLL, code, 60);
    EXPECT_EQ(Pos().y, 0) << code;
    // The horizontal codes share their values with the vertical ones, SB_LINERIGHT with
    // SB_LINEDOWN and SB_RIGHT with SB_BOTTOM, so one list serves both messages.
    Send(WM_HSCROLL, code, 60);
    EXPECT_EQ(Pos().x, 0) << code;
  }
  // Scrolling there directly is forced back to 0 as well.
  const POINT to{120, 80};
  view_->ScrollToPoint(&to);
  EXPECT_EQ(Pos().x, 0);
  EXPECT_EQ(Pos().y, 0);
  const RECT at = Canvas()->GetWindowRectInParent();
  EXPECT_EQ(at.left, 17);
  EXPECT_EQ(at.top, 17);
}

// The two axes are judged separately. The total width of 651 fits an 800-pixel view, so x is
// forced to 0, while the height still exceeds the view and y keeps the requested 60.
TEST_F(ViewScrollTest, AViewWiderThanItsCanvasForcesTheHorizontalPositionTo0) {
  view_->GetWidget()->resize(800, 300);
  frame_->resize(800, 300);
  ASSERT_LT(view_->GetTotalSize().cx, Client().right);
  EXPECT_TRUE(view_->GetScrollBar(kScrollBarHorz)->isHidden());
  const POINT to{50, 60};
  view_->ScrollToPoint(&to);
  EXPECT_EQ(Pos().x, 0);
  EXPECT_EQ(Pos().y, 60);
  Send(WM_HSCROLL, SB_RIGHT);
  EXPECT_EQ(Pos().x, 0);
}

TEST_F(ViewScrollTest, AMaximisedFramesResizeRecomputesTheSizesWithoutScrolling) {
  CPWView::SetFrameStateQuery(FrameSizeType);
  struct Case {
    int sizeType;
    bool scrolls;
  };
  // Grows by 40 in each round, because a resize to the size the widget already has would bring no
  // resize event.
  int height = 300;
  for (const Case c : {Case{int(SIZE_MAXIMIZED), false}, Case{int(SIZE_RESTORED), true}}) {
    gFrameSizeType = c.sizeType;
    ScrollTo(10, 100);
    // An empty rectangle marks the place as not noted yet. The setting is shared by all views, so
    // a value left by an earlier round would otherwise pass for a new one.
    CPWView::SetLastViewRect(RECT{0, 0, 0, 0});
    // Cleared after ScrollTo, whose own move would otherwise count as the resize's.
    view_->moves.clear();
    height += 40;
    view_->GetWidget()->resize(400, height);
    EXPECT_EQ(view_->GetPageScrollSize().cy, Client().bottom) << c.sizeType;
    EXPECT_EQ(!view_->moves.empty(), c.scrolls) << c.sizeType;
    EXPECT_EQ(Pos().y, 100);
    // Only the re-scrolling resize notes the view's place.
    const RECT last = CPWView::GetLastViewRect();
    EXPECT_EQ(Height(last) == Client().bottom, c.scrolls) << c.sizeType;
  }
}

// At 25 % the page is about 153 x 198 pixels. With shadow and ruler strip it ends near 175 across
// and 220 down, which leaves backdrop on both sides to sample.
TEST_F(ViewScrollTest, TheBackdropTilesBitmap5165AroundThePageFromTheRulersCorner) {
  view_->ApplyZoomChange(25, 100);
  const RECT page = Canvas()->GetWindowRectInParent();
  ASSERT_EQ(page.left, 17);
  ASSERT_LT(page.right, 300);
  ASSERT_LT(page.bottom, 250);
  ASSERT_TRUE(CPWView::LoadBackgroundBitmap());
  const QImage tile = pwgdi::BitmapToImage(CPWView::GetBackgroundBitmap());
  ASSERT_FALSE(tile.isNull());
  // A quiet tile of more than one colour, small beside the view.
  std::set<QRgb> colours;
  for (int y = 0; y < tile.height(); ++y)
    for (int x = 0; x < tile.width(); ++x) colours.insert(tile.pixel(x, y) & 0xFFFFFF);
  // With a single colour every offset would match, and the comparison could not tell where the
  // tiling starts.
  EXPECT_GT(colours.size(), 1u);
  EXPECT_LE(tile.width(), 64);

  QImage* image = pwmessages::WindowBackBuffer(view_->m_hWnd);
  ASSERT_NE(image, nullptr);
  // The buffer is filled with a colour unlikely in the tile, so a pixel that still has it after
  // the paint was not touched by the view.
  const QRgb marker = qRgb(1, 2, 3);
  image->fill(marker);
  view_->Invalidate(true);
  // Paints at once instead of waiting for the message loop, so the buffer can be read on the next
  // lines.
  pwmessages::UpdateWindow(view_->m_hWnd);
  // Tiling starts at (17, 17), so pixel (17, 17) shows the tile's pixel (0, 0). Coordinates below
  // 17 would give a negative remainder and must not be passed in.
  auto tileAt = [&](int x, int y) { return tile.pixel((x - 17) % tile.width(), (y - 17) % tile.height()) & 0xFFFFFF; };
  const RECT client = Client();
  for (const POINT p : {POINT{page.right + 3, 40}, POINT{page.right + 20, page.bottom + 9}, POINT{60, page.bottom + 1},
                        POINT{client.right - 1, client.bottom - 1}, POINT{17, 17 + Height(page) + 2},
                        // the 5-pixel strip of the shadow belongs to the backdrop
                        POINT{page.right - 2, 30}, POINT{40, page.bottom - 1}})
    EXPECT_EQ(image->pixel(p.x, p.y) & 0xFFFFFF, tileAt(p.x, p.y)) << p.x << "," << p.y;
  // The page itself and the rulers' strip are not painted by the view.
  for (const POINT p : {POINT{40, 40}, POINT{page.right - 6, page.bottom - 6}, POINT{5, 100}, POINT{100, 5}})
    EXPECT_EQ(image->pixel(p.x, p.y), marker) << p.x << "," << p.y;
}

TEST_F(ViewScrollTest, ThePageMeetsTheBackdropAtItsWindowsEdgesAtEveryZoom) {
  ASSERT_TRUE(CPWView::LoadBackgroundBitmap());
  const QImage tile = pwgdi::BitmapToImage(CPWView::GetBackgroundBitmap());
  ASSERT_FALSE(tile.isNull());
  auto tileAt = [&](int x, int y) { return tile.pixel((x - 17) % tile.width(), (y - 17) % tile.height()) & 0xFFFFFF; };
  for (const int percent : {100, 50, 200}) {
    view_->ApplyZoomChange(percent, int(std::lround(Canvas()->GetZoom() * 100)));
    // At the far corner the page's right and bottom edges are in sight at every zoom.
    Send(WM_VSCROLL, SB_BOTTOM);
    // At the last position the page's edge lies 17 pixels inside the view: the origin is 17 -
    // (width + 34 - client), and adding the width leaves client - 17. Where the page fits across,
    // the position stays 0 and the edge is in sight anyway.
    Send(WM_HSCROLL, SB_RIGHT);
    view_->Invalidate(true);
    pwmessages::InvalidateRect(Canvas()->m_hWnd, nullptr, true);
    pwmessages::UpdateWindow(view_->m_hWnd);
    // Both windows need a current paint, as the grab below shows the view together with the canvas
    // on top of it.
    pwmessages::UpdateWindow(Canvas()->m_hWnd);
    const QImage shot = view_->GetWidget()->grab().toImage();
    const RECT page = Canvas()->GetWindowRectInParent();
    const RECT client = Client();
    ASSERT_LT(page.right, client.right) << percent;
    ASSERT_LT(page.bottom, client.bottom) << percent;
    // Whatever is not the tile, right of and below the rulers, is the page's window.
    int left = client.right, top = client.bottom, right = 0, bottom = 0;
    // Narrows the bounds to the pixels that differ from the tile. The right and bottom bounds are
    // one past the last such pixel, to compare directly with a RECT. Starting at 17 leaves out the
    // rulers and keeps tileAt's remainders from going negative.
    for (int y = 17; y < client.bottom; ++y)
      for (int x = 17; x < client.right; ++x)
        if ((shot.pixel(x, y) & 0xFFFFFF) != tileAt(x, y)) {
          left = std::min(left, x);
          top = std::min(top, y);
          right = std::max(right, x + 1);
          bottom = std::max(bottom, y + 1);
        }
    // A scrolled page begins behind the rulers, with a negative left edge, so the first pixel to
    // be seen is at 17.
    EXPECT_EQ(left, std::max<int>(page.left, 17)) << percent;
    EXPECT_EQ(top, std::max<int>(page.top, 17)) << percent;
    EXPECT_EQ(right, page.right) << percent;
    EXPECT_EQ(bottom, page.bottom) << percent;
    // The page white, its shadow black.
    EXPECT_EQ(shot.pixel(page.right - 20, page.bottom - 20) & 0xFFFFFF, 0xFFFFFFu) << percent;
    // The shadow is 5 pixels wide: 3 pixels in from the edge falls on it, 20 pixels in falls on
    // the page.
    EXPECT_EQ(shot.pixel(page.right - 3, page.bottom - 20) & 0xFFFFFF, 0u) << percent;
    EXPECT_EQ(shot.pixel(page.right - 20, page.bottom - 3) & 0xFFFFFF, 0u) << percent;
  }
}

TEST_F(ViewScrollTest, AMissingBackdropPaintsNothingAndAFailedMemoryBitmapTheWorkspaceColour) {
  QImage image(120, 80, QImage::Format_ARGB32);
  const QRgb marker = qRgb(1, 2, 3);
  image.fill(marker);
  const HDC dc = pwgdi::CreateImageDC(&image);
  ASSERT_NE(dc, 0u);
  const RECT area{0, 0, 120, 80};
  // Hidden: the resource answers no bytes.
  pwresources::SetResourceHook([](const QString& type, int32_t number) -> std::optional<QByteArray> {
    // Only this bitmap is overridden, with present but empty data. For other resources the hook
    // gives no answer of its own.
    if (type == QStringLiteral("BITMAP") && number == 5165) return QByteArray();
    return std::nullopt;
  });
  EXPECT_FALSE(CPWView::LoadBackgroundBitmap());
  EXPECT_EQ(view_->PaintBackground(dc, &area), 0);
  EXPECT_EQ(image.pixel(60, 40), marker);
  pwresources::SetResourceHook(nullptr);
  // Back, it paints inside the rulers' inset.
  EXPECT_NE(view_->PaintBackground(dc, &area), 0);
  EXPECT_NE(image.pixel(60, 40), marker);
  // Column 5 lies in the 17-pixel ruler strip, which the paint leaves alone.
  EXPECT_EQ(image.pixel(5, 40), marker);
  // An area no memory bitmap can hold is filled with the workspace colour.
  image.fill(marker);
  const RECT huge{0, 0, 70000, 80};
  // The answer is 0 here too, although the area was filled, so 0 does not mean that nothing was
  // drawn.
  EXPECT_EQ(view_->PaintBackground(dc, &huge), 0);
  const COLORREF workspace = pwscreen::GetSysColor(COLOR_APPWORKSPACE);
  EXPECT_EQ(image.pixel(60, 40) & 0xFFFFFF, qRgb(GetRValue(workspace), GetGValue(workspace), GetBValue(workspace)) & 0xFFFFFF);
  // An empty area answers 0.
  const RECT inset{0, 0, 17, 80};
  // The area is exactly as wide as the ruler strip, so nothing remains once the inset is taken
  // off.
  EXPECT_EQ(view_->PaintBackground(dc, &inset), 0);
  DeleteDC(dc);
}

TEST_F(ViewScrollTest, CenteringPutsThePointInTheMiddleOfTheView) {
  const RECT client = Client();
  const POINT point{300, 400};
  view_->CenterOnPoint(&point);
  // The position is the point less half the client area, which is the corner that puts the point
  // in the middle.
  EXPECT_EQ(Pos().x, 300 - client.right / 2);
  EXPECT_EQ(Pos().y, 400 - client.bottom / 2);
  // Nothing scrolls while a read document is being finished, the rulers still redraw.
  view_->SetFinishingDocument(true);
  const int redraws = view_->GetVertRuler()->redrawCount;
  const POINT top{0, 0};
  view_->moves.clear();
  // Answers 1 although it does not scroll; only the missing move and the unchanged position show
  // that the request was dropped.
  EXPECT_EQ(view_->ScrollToPoint(&top), 1);
  view_->CenterOnPoint(&top);
  EXPECT_TRUE(view_->moves.empty());
  EXPECT_EQ(Pos().x, 300 - client.right / 2);
  EXPECT_GT(view_->GetVertRuler()->redrawCount, redraws);
  view_->SetFinishingDocument(false);
  view_->ScrollToCanvasBottom();
  EXPECT_EQ(Pos().y, view_->GetCanvasBottomScroll(0));
  // An index without a canvas answers 0 at either end of the list.
  EXPECT_EQ(view_->GetCanvasBottomScroll(1), 0);
  EXPECT_EQ(view_->GetCanvasBottomScroll(-1), 0);
  EXPECT_EQ(view_->GetScrollBarCtrl(kScrollBarVert), 0u);
  const SIZE by{0, 50};
  const POINT before = Pos();
  EXPECT_FALSE(view_->OnScrollBy(by, TRUE));
  EXPECT_EQ(Pos().y, before.y);
  // At half size the page fits across: without a horizontal bar the visible height still counts
  // one bar off, and the horizontal position is 0.
  view_->ApplyZoomChange(50, 100);
  // At 50 % the total is about 345 x 435, so it fits across the 400-pixel view but not down its
  // 300.
  ASSERT_TRUE(view_->GetScrollBar(kScrollBarHorz)->isHidden());
  ASSERT_FALSE(view_->GetScrollBar(kScrollBarVert)->isHidden());
  const RECT half = Client();
  const POINT lower{100, 200};
  view_->CenterOnPoint(&lower);
  EXPECT_EQ(Pos().x, 0);
  EXPECT_EQ(Pos().y, 200 - (half.bottom - pwscreen::GetSystemMetrics(SM_CYHSCROLL)) / 2);
}

}  // namespace

namespace {

// The zoom controls reach the active view through its child frame.
class FrameZoomTest : public pwframetest::MainFrameTest {};

TEST_F(FrameZoomTest, TheFramesZoomMessageShowsThePercentageAndZoomsTheView) {
  CPWMainDocTemplate docTemplate(34);
  auto* doc = dynamic_cast<CPWDoc*>(docTemplate.OpenDocumentFile(nullptr, TRUE));
  ASSERT_NE(doc, nullptr);
  auto* child = dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame);
  ASSERT_NE(child, nullptr);
  // The qualified call runs the base class's version, whatever the child frame may override.
  auto* view = dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView());
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetCurrentZoom(), 1.0);
  // The new percentage goes in wParam and the old one in lParam, the order in which
  // ApplyZoomChange takes them.
  EXPECT_EQ(pwmessages::SendMessage(child->m_hWnd, PWM_ZOOMCHANGE, 150, 100), 0);
  EXPECT_EQ(view->GetCurrentZoom(), 1.5);
  ASSERT_NE(child->GetCurrentToolBar(), nullptr);
  EXPECT_EQ(child->GetCurrentToolBar()->GetZoomText(), QStringLiteral("150%"));
  // Without this the close would let the frame delete itself, and the delete below would free it a
  // second time.
  child->m_bAutoDelete = FALSE;
  pwmessages::SendMessage(child->m_hWnd, WM_CLOSE, 0, 0);
  delete child;
}

}  // namespace
