// The layout editing view over a layout document of its own: its replies, the current layout with
// the choice box and background menu of the edit bar, the ruler, grid and snap flags, the zoom and
// scroll arithmetic, and its paint of a page with a selected placeholder.
#include "ui/layout/lyt_edit_view.h"

#include <functional>

#include <gtest/gtest.h>

#include <memory>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <QToolBar>
#include <QWidget>

#include "app/pw_app.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/input/input.h"
#include "platform/uisink/uisink.h"
#include "ui/controls/pw_context_menu.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/profile/profile.h"
#include "tests/ui/layout/lyt_doc_fixture.h"
#include "ui/layout/lyt_apply_view.h"
#include "text/kinds/page_objects.h"
#include "text/styled/text_element.h"
#include "ui/controls/edit_layout_bar.h"
#include "ui/controls/flat_combo.h"
#include "ui/controls/pw_ruler.h"
#include "ui/layout/layout_template.h"
#include "views/drawing_wnd_input.h"
#include "tests/support/wait_until.h"

namespace lyttest {
namespace {

// Offset in a window record of the byte with the view flags: 0x01 for the rulers, 0x06 for the
// grids and 0x18 for snapping, as the toggle test shows.
constexpr int32_t kRulerByte = 105;

// Adds to the layout document a main frame with the edit bar, and a host window holding the
// editing view. The document owns the views added to it and deletes them on closing, so ev_ is a
// plain pointer that must not be used after Close.
class LytEditViewTest : public LytDocTest {
 protected:
  // The order counts: the base makes lyt_, the bar must be loaded before the view is given it, and
  // the view must be added to the document before its window is created. The view flags are static
  // and would carry over from an earlier test, so they are cleared here and again in TearDown.
  void SetUp() override {
    LytDocTest::SetUp();
    CLytEditView::SetViewFlags(FALSE, FALSE, FALSE);
    ASSERT_TRUE(frame_.CreateFrameWindow(QStringLiteral("Layout")));
    app_ = std::make_unique<CPWApp>();
    app_->m_pMainWnd = &frame_;
    frame_.EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(bar_.CreateEx(&frame_, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, RECT{}, kLayoutBarResource));
    ASSERT_TRUE(bar_.LoadToolBar(kLayoutBarResource));
    bar_.GetToolBar()->resize(800, 30);
    bar_.LayoutEmbeddedControls(SIZE{800, 30});
    // The layout window's part: a zoom change the view sends its frame comes back as its zoom.
    pwmessages::WindowSpec frame;
    frame.width = 500;
    frame.height = 400;
    frame.style = WS_VISIBLE;
    frame.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      // The test of ev_ lets messages that arrive while the host window is being created, before
      // there is a view, go to the default handling. wParam is the new zoom in percent and lParam
      // the old one; only the new one is noted.
      if (message == PWM_ZOOMCHANGE && ev_) {
        zooms_.push_back(int(wParam));
        return ev_->SetZoom(int(wParam), int(lParam));
      }
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    host_ = std::make_unique<pwmessages::NativeWindowWidget>(frame);
    host_->resize(500, 400);
    host_->show();
    ev_ = new CLytEditView;
    ev_->SetEditBar(&bar_);
    lyt_->AddView(ev_);
    lyt_->AddView(new CLytApplyView);
    ASSERT_TRUE(ev_->CreateIn(host_.get(), RECT{0, 0, 500, 400}));
    // The canvas comes with the window: a view that was added to the document but never created
    // has none, as NothingActsWithoutACanvas relies on.
    ev_->OnInitialUpdate();
    ASSERT_NE(ev_->GetCanvas(), nullptr);
  }
  void TearDown() override {
    // The layout document deletes its views when it closes.
    Close();
    // The host goes after Close, when the view inside it has already been deleted. The bar was
    // only lent to the view and is destroyed after it.
    host_.reset();
    bar_.DestroyWindow();
    // The application points at frame_, a member of this fixture, so the pointer is cleared before
    // the application and then the frame go.
    app_->m_pMainWnd = nullptr;
    app_.reset();
    frame_.DestroyWindow();
    CLytEditView::SetViewFlags(FALSE, FALSE, FALSE);
    LytDocTest::TearDown();
  }
  // Looks the layout up with at(), which throws for an id the document does not hold, where []
  // would quietly add an empty entry.
  Handle Drawing(int16_t id) { return lyt_->layouts.at(id)->drawing; }
  // Reads the byte from the record the port carries at this moment. Outside a DrawingPortGuard
  // that is the view's own record, not the shown layout's drawing.
  uint8_t RulerByte() {
    return reinterpret_cast<const uint8_t*>(*GetPortWindowRecord(ev_->GetCanvasPort()))[kRulerByte];
  }
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return pwmessages::SendMessage(ev_->m_hWnd, message, wParam, lParam);
  }
  // A layout shown in the view, with the common background attached to the document first.
  int16_t ShowNewLayout() {
    // Only a layout is made and shown here. A test that needs the common background calls
    // AttachCommon before this.
    const int16_t id = lyt_->CreateLayout(0);
    EXPECT_GT(id, 0);
    EXPECT_EQ(ev_->ShowLayout(Drawing(id)), 1);
    QApplication::processEvents();
    return id;
  }
  // A step's end: what it set going (the window messages it posted included) has run.
  static void Settle() { pwtest::PumpUntilIdle(); }

  CMDIFrameWnd frame_;
  std::unique_ptr<CPWApp> app_;
  CEditLayoutBar bar_;
  std::unique_ptr<QWidget> host_;
  CLytEditView* ev_ = nullptr;
  std::vector<int> zooms_;
};

TEST_F(LytEditViewTest, RepliesToTheViewMessages) {
  // The reply depends on wParam alone: 4207 for 0, 4208 for 1, and 0 for a value beyond these.
  EXPECT_EQ(Send(33798, 0, 0), 4207);
  EXPECT_EQ(Send(33798, 1, 0), 4208);
  EXPECT_EQ(Send(33798, 2, 0), 0);
  // Starting at -1 shows that the view really writes the zeros for hidden rulers. Once the rulers
  // are on, both sizes become 17, the amount the ruler line test subtracts from positions.
  int32_t size[2] = {-1, -1};
  EXPECT_EQ(Send(33841, 0, LPARAM(size)), 1);
  EXPECT_EQ(size[0], 0);
  EXPECT_EQ(size[1], 0);
  ev_->ToggleRulers();
  EXPECT_EQ(Send(33840, 0, 0), 1);
  EXPECT_EQ(Send(33841, 0, LPARAM(size)), 1);
  EXPECT_EQ(size[0], 17);
  EXPECT_EQ(size[1], 17);
  // Without a place to write the sizes to, the message is answered with 0.
  EXPECT_EQ(Send(33841, 0, 0), 0);
  int32_t value = 7;
  EXPECT_EQ(Send(33842, 0, LPARAM(&value)), 1);
  EXPECT_EQ(value, 0);
  CPWCanvas* canvas = nullptr;
  // This message carries its result address in wParam, unlike the size and zoom messages, which
  // take theirs in lParam.
  EXPECT_EQ(Send(39255, WPARAM(&canvas), 0), 1);
  EXPECT_EQ(canvas, ev_->GetCanvas());
  double zoom = 0;
  EXPECT_EQ(Send(33859, 0, LPARAM(&zoom)), 1);
  EXPECT_DOUBLE_EQ(zoom, 1.0);
  // The view's own record is the blank layout, named as such.
  const int16_t blank = WindowRecordOf(GetPortWindowRecord(ev_->GetCanvasPort()))->pageId;
  EXPECT_EQ(lyt_->blankLayoutId, blank);
  EXPECT_EQ(LayoutPageName(doc_, blank), QStringLiteral("ブランクレイアウト"));
  EXPECT_TRUE(WindowRecordOf(GetPortWindowRecord(ev_->GetCanvasPort()))->flags & 0x82000);
}

TEST_F(LytEditViewTest, TogglesFlipThePortsOwnRulerByteAndSurviveAChangeOfLayout) {
  AttachCommon();
  const int16_t first = ShowNewLayout();
  const int16_t second = lyt_->CreateLayout(0);
  CLytEditView* view = ev_;
  // Each row pairs a toggle with the bits it must change. The lambdas capture a local copy of the
  // pointer because a member cannot be captured by name.
  const std::pair<std::function<void()>, uint8_t> rows[] = {{[view] { view->ToggleRulers(); }, 0x01},
                                                            {[view] { view->ToggleGrids(); }, 0x06},
                                                            {[view] { view->ToggleSnapToGrid(); }, 0x18}};
  for (const auto& [toggle, bits] : rows) {
    SCOPED_TRACE(int(bits));
    const uint8_t before = RulerByte();
    toggle();
    EXPECT_EQ(RulerByte(), before | bits);
    toggle();
    EXPECT_EQ(RulerByte(), before & ~bits);
    // Switched on a third time and left on, so that after the three rows all the bits are set:
    // 0x01 + 0x06 + 0x18 = 0x1F, which the checks after the loop need.
    toggle();
  }
  ASSERT_EQ(RulerByte() & 0x1F, 0x1F);
  // The ruler toggle goes back to the page's corner.
  ev_->ApplyScrollSizes(MM_TEXT, SIZE{2000, 3000}, SIZE{0, 0}, SIZE{20, 20});
  ev_->ScrollViewTo(POINT{40, 100});
  ASSERT_NE(ev_->GetScrollPos().y, 0);
  // This hides the rulers, and the scroll position must drop from its nonzero start to 0, 0.
  ev_->ToggleRulers();
  EXPECT_EQ(ev_->GetScrollPos().x, 0);
  EXPECT_EQ(ev_->GetScrollPos().y, 0);
  // Shown again, because the change of layout below expects the full 0x1F.
  ev_->ToggleRulers();
  // Another layout keeps the flags: they are the port's, copied into each drawing while edited.
  ASSERT_EQ(ev_->ShowLayout(Drawing(second)), 1);
  EXPECT_EQ(RulerByte() & 0x1F, 0x1F);
  EXPECT_TRUE(CLytEditView::AreRulersShown() && CLytEditView::AreGridsShown() && CLytEditView::IsSnapToGrid());
  // Activating the view must leave the static flags as they are, not fall back to their defaults.
  ev_->OnActivateView(TRUE, ev_, nullptr);
  EXPECT_TRUE(CLytEditView::AreRulersShown() && CLytEditView::AreGridsShown() && CLytEditView::IsSnapToGrid());
  (void)first;
}

TEST_F(LytEditViewTest, TheProfileKeepsTheThreeFlags) {
  const QString section = QStringLiteral("Layout Window");
  for (const char* name : {"View Rulers", "View Grids", "Snap To Grid"})
    pwprofile::DeleteProfileEntry(section, QString::fromLatin1(name));
  // All three are on before loading from a profile without the entries, so the result shows that a
  // missing entry means off, not unchanged.
  CLytEditView::SetViewFlags(TRUE, TRUE, TRUE);
  LoadLayoutViewSettings();
  EXPECT_FALSE(CLytEditView::AreRulersShown() || CLytEditView::AreGridsShown() || CLytEditView::IsSnapToGrid());
  CLytEditView::SetViewFlags(TRUE, FALSE, TRUE);
  SaveLayoutViewSettings();
  // The exact opposite of what was saved, so each flag checked below can only have its value from
  // the profile.
  CLytEditView::SetViewFlags(FALSE, TRUE, FALSE);
  LoadLayoutViewSettings();
  EXPECT_TRUE(CLytEditView::AreRulersShown());
  EXPECT_FALSE(CLytEditView::AreGridsShown());
  EXPECT_TRUE(CLytEditView::IsSnapToGrid());
}

TEST_F(LytEditViewTest, TheChoiceBoxListsTheLayoutsAndStepsThroughThem) {
  AttachCommon();
  const int16_t a = lyt_->CreateLayout(0);
  const int16_t b = lyt_->CreateLayout(0);
  const int16_t hidden = lyt_->CreateLayout(0);
  WindowRecordOf(Drawing(hidden))->flags |= kWindowNotLayoutDocs;
  ASSERT_EQ(ev_->ShowLayout(Drawing(a)), 1);
  CFlatCombo* box = bar_.GetLayoutList();
  ev_->FillLayoutChoice(Drawing(a));
  std::vector<Handle> listed;
  // An item's data is the drawing's handle stored as an integer, so it is cast back to compare it
  // with the layouts' handles.
  for (int i = 0; i < box->count(); ++i) listed.push_back(reinterpret_cast<Handle>(intptr_t(box->itemData(i).toLongLong())));
  EXPECT_EQ(std::count(listed.begin(), listed.end(), Drawing(hidden)), 0) << "a flagged layout is never listed";
  // The record the port carries here is the view's own, the blank layout, which must not be
  // offered as a choice either.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), ev_->GetCanvas() ? GetPortWindowRecord(ev_->GetCanvasPort()) : nullptr), 0);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], Drawing(b)) << "descending page ids";
  // The box follows the shown layout: a has the lower page id and so stands second, at index 1.
  EXPECT_EQ(box->currentIndex(), 1);
  // Stepping back from the first item changes nothing.
  box->setCurrentIndex(0);
  // wParam 0 steps back and 1 steps forward, and the reply tells whether the layout changed. From
  // b at index 0: back gives 0, forward shows a, forward again gives 0, back shows b.
  EXPECT_EQ(Send(33839, 0, 0), 0);
  EXPECT_EQ(Send(33839, 1, 1), 0) << "lParam must be 0";
  EXPECT_EQ(Send(33839, 1, 0), 1);
  EXPECT_EQ(ev_->GetLayoutDrawing(), Drawing(a));
  EXPECT_EQ(Send(33839, 1, 0), 0) << "past the last";
  EXPECT_EQ(Send(33839, 0, 0), 1);
  EXPECT_EQ(ev_->GetLayoutDrawing(), Drawing(b));
}

TEST_F(LytEditViewTest, ALayoutWithoutABackgroundTakesTheDocumentsAndItsName) {
  AttachCommon();
  const int16_t common = lyt_->commonBackgroundId;
  ASSERT_GT(common, 0);
  // The document's background page is what a layout without a background of its own falls back on,
  // so it is set explicitly here.
  DocRecordOf(doc_)->backgroundPageId = common;
  const int16_t id = lyt_->CreateLayout(0);
  Handle link = pwbytes::FromSlot<char*>(WindowRecordOf(Drawing(id))->selectionRecord);
  ASSERT_NE(link, nullptr);
  // Takes the background out of the layout's page link, both the drawing slot and the id, which
  // becomes -1. Showing the layout must then fill in the common one.
  pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing, 0);
  pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(-1));
  ASSERT_EQ(ev_->ShowLayout(Drawing(id)), 1);
  // Fetched again from the drawing, so the checks hold for whichever record the drawing has after
  // being shown.
  link = pwbytes::FromSlot<char*>(WindowRecordOf(Drawing(id))->selectionRecord);
  EXPECT_EQ(pwbytes::GetI16LE(*link + kPageLinkBackgroundId), common);
  EXPECT_EQ(ev_->GetBackgroundDrawing(), lyt_->backgrounds.at(common)->drawing);
  EXPECT_EQ(ev_->GetBackgroundTitle(), LayoutPageName(doc_, common));
  EXPECT_FALSE(ev_->GetBackgroundTitle().isEmpty());
  // The background menu: the common one on the first item, the others numbered from 11000.
  const int16_t other = lyt_->CreateBackground(0, kWindowBackgroundKind);
  ASSERT_GT(other, 0);
  // The background was made after the layout was shown, so the menu is filled again to include it.
  ev_->FillBackgroundMenu();
  PWContextMenu* menu = bar_.GetBackgroundMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->ContextMenuGetItemData(MF_BYPOSITION, 0), lyt_->backgrounds.at(common)->drawing);
  UINT command = 0;
  // Finds the command by its item data instead of assuming a number, trying 11000 to 11003.
  // FindCommand comes first so that data is asked only of items that exist, and a command still at
  // 0 means that none matched.
  for (UINT c = 11000; c < 11004 && !command; ++c)
    if (menu->FindCommand(c) && menu->ContextMenuGetItemData(MF_BYCOMMAND, c) == lyt_->backgrounds.at(other)->drawing)
      command = c;
  ASSERT_NE(command, 0u);
  // Choosing it gives the layout that background and tells the first view.
  view_.Changes();
  EXPECT_TRUE(ev_->OnCommand(command));
  EXPECT_EQ(ev_->GetBackgroundDrawing(), lyt_->backgrounds.at(other)->drawing);
  EXPECT_EQ(ev_->GetBackgroundTitle(), LayoutPageName(doc_, other));
  const auto changes = view_.Changes();
  // Code 6 with the layout's id, not the background's: it is the layout that has changed.
  EXPECT_NE(std::find(changes.begin(), changes.end(), std::pair<int, int>{6, id}), changes.end());
}

TEST_F(LytEditViewTest, ZoomArithmetic) {
  ShowNewLayout();
  EXPECT_EQ(ev_->SetZoom(100, 100), 1);
  EXPECT_DOUBLE_EQ(ev_->GetZoomFactor(), 1.0);
  ev_->ApplyScrollSizes(MM_TEXT, SIZE{4000, 6000}, SIZE{0, 0}, SIZE{20, 20});
  ev_->ScrollViewTo(POINT{100, 200});
  const POINT before = ev_->GetScrollPos();
  struct Row {
    int to, from;
    double factor;
  } rows[] = {{200, 100, 2.0}, {50, 200, 0.5}, {1000, 50, 4.0}, {10, 400, 0.25}};
  // Measured while the zoom is still 100 percent, as the base for all rows. The tolerance of 2
  // pixels allows for rounding when the page is scaled.
  const SIZE at100 = ev_->GetCanvasPixelSize();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.to);
    // The new percentage comes first and the old one second. Values outside 25 to 400 are clamped:
    // 1000 gives a factor of 4.0 and 10 gives 0.25.
    EXPECT_EQ(ev_->SetZoom(r.to, r.from), 1);
    EXPECT_DOUBLE_EQ(ev_->GetZoomFactor(), r.factor);
    EXPECT_NEAR(ev_->GetCanvasPixelSize().cx, at100.cx * r.factor, 2);
  }
  (void)before;
  // The fit: a quarter in a tiny window, four times in a huge one.
  struct Fit {
    int w, h;
    double factor;
  } fits[] = {{60, 60, 0.25}, {8000, 8000, 4.0}};
  for (const Fit& f : fits) {
    SCOPED_TRACE(f.w);
    // The fit depends on the size of the client area, so the resize has to be settled before it is
    // asked for. Both sizes are extreme enough to hit the limits of the zoom range.
    ev_->GetWidget()->resize(f.w, f.h);
    Settle();
    EXPECT_DOUBLE_EQ(ev_->GetFitZoom(), f.factor);
  }
}

TEST_F(LytEditViewTest, ScrollingByLinesPagesAndTheWheel) {
  ShowNewLayout();
  ev_->GetWidget()->resize(400, 300);
  Settle();
  const int pageH = ev_->GetCanvasPixelSize().cy;
  // After the total come the page step and the line step, here 100 down a page and 20 a line. The
  // total is 600 more than the page, so that the stop for lines and the very bottom are different
  // positions.
  ev_->ApplyScrollSizes(MM_TEXT, SIZE{1200, pageH + 600}, SIZE{0, 100}, SIZE{20, 20});
  Settle();
  RECT client{};
  pwmessages::GetClientRect(ev_->m_hWnd, &client);
  const int clientH = client.bottom;
  ASSERT_GT(clientH, 100);
  // Lines down stop at the page less the client; the bottom goes to the total less the client.
  for (int i = 0; i < 200; ++i) Send(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(ev_->GetScrollPos().y, pageH - clientH);
  Send(WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(ev_->GetScrollPos().y, pageH + 600 - clientH);
  Send(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(ev_->GetScrollPos().y, 0);
  ev_->ScrollViewTo(POINT{0, 100});
  struct Wheel {
    short delta;
    int y;
  } wheels[] = {{240, 60}, {119, 60}, {-119, 60}, {-120, 80}, {-360, 140}};
  for (const Wheel& w : wheels) {
    SCOPED_TRACE(w.delta);
    // The delta travels in the high word. The cast to WORD keeps the bits of a negative delta
    // without disturbing the low word.
    Send(WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(w.delta))), 0);
    EXPECT_EQ(ev_->GetScrollPos().y, w.y);
  }
  // The origin the port follows is the scroll position.
  EXPECT_EQ(ev_->GetScrollOrigin().y, 140);
  // A total shorter than the client: a step down repaints the strip below it.
  ev_->ApplyScrollSizes(MM_TEXT, SIZE{100, 120}, SIZE{0, 0}, SIZE{20, 20});
  Send(WM_VSCROLL, SB_TOP, 0);
  Settle();
  // Drops whatever was still waiting to be painted, so that the region checked below comes from
  // the line step alone.
  pwmessages::ValidateRect(ev_->m_hWnd, nullptr);
  Send(WM_VSCROLL, SB_LINEDOWN, 0);
  // The point at y 150 lies below the total height of 120. It must be marked for repainting
  // although the scroll position cannot move from 0.
  EXPECT_TRUE(pwmessages::UpdateRegion(ev_->m_hWnd).contains(QPoint(10, 150)));
  EXPECT_EQ(ev_->GetScrollPos().y, 0);
}

TEST(LytEditViewOrigin, ThePaintOriginFollowsScrollDpiAndZoom) {
  struct Row {
    int percent;
    int32_t v;
  } rows[] = {{50, 38400}, {100, 19200}, {200, 9600}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.percent);
    // Takes the scroll position, the resolution and the zoom in percent, and needs neither a
    // window nor a document, so this test runs without the fixture.
    const LPoint o = CLytEditView::PaintOrigin(POINT{48, 100}, 96, r.percent);
    EXPECT_EQ(o.v, r.v);  // 100 x 0.75 x (100 / p) x 256
    // The horizontal scroll is 48 against 100 vertically, so the result is in the same proportion:
    // at 100 percent 48 x 0.75 x 256 = 9216, which is 19200 x 48 / 100.
    EXPECT_EQ(o.h, r.v * 48 / 100);
  }
}

TEST_F(LytEditViewTest, ThePageRectangleIsOneForPaintAndErase) {
  ShowNewLayout();
  ev_->ApplyScrollSizes(MM_TEXT, SIZE{3000, 3000}, SIZE{0, 0}, SIZE{20, 20});
  const SIZE page = ev_->GetCanvasPixelSize();
  for (POINT at : {POINT{0, 0}, POINT{37, 0}, POINT{0, 211}, POINT{120, 400}}) {
    SCOPED_TRACE(at.y);
    ev_->ScrollViewTo(at);
    // Reads back the position actually reached, since a request beyond the scroll range may not be
    // met in full.
    const POINT s = ev_->GetScrollPos();
    const RECT r = ev_->GetPageRect();
    // The page's corner lies at the negated scroll position while its size stays constant, so
    // scrolling to 37, 0 puts the left edge at -37.
    EXPECT_EQ(r.left, -s.x);
    EXPECT_EQ(r.top, -s.y);
    EXPECT_EQ(r.right - r.left, page.cx);
    EXPECT_EQ(r.bottom - r.top, page.cy);
  }
}

// Offscreen at 100 %: the page on the workspace tile with its black frame, the shadow at right and
// bottom, and the handles of a selected text placeholder.
TEST_F(LytEditViewTest, PaintsThePageFrameShadowAndSelection) {
  const int16_t id = lyt_->CreateLayout(0);
  // Chosen so that at 100 percent the page and its shadow fit in the 400 x 340 widget with some
  // workspace left over to sample.
  ev_->SetPageSize(3000, 2500, TRUE);
  Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(Drawing(id))->objectList);
  const int16_t i = SetObjectKindAndProc(slide_->Port(), list, kPlaceholderText, ObjectProcId(CommonObjectProc));
  ASSERT_GE(i, 0);
  // LRect is ordered top, left, bottom, right, with 18432 units to the inch (72 points x 256). The
  // box therefore runs from 4608 to 18432 down and from 4608 to 36864 across.
  const LRect box{18432 / 4, 18432 / 4, 18432, 18432 * 2};  // a quarter inch in, to 1 x 2 inches
  ObjectRecordAt(list, i)->bounds = ObjectRecordAt(list, i)->geometry = box;
  ObjectRecordAt(list, i)->data = pwbytes::ToSlot(NewObjectTextData(slide_->Port(), box, "{\\rtf1 Title}"));
  // Selected directly in the record before the layout is shown, so that the paint has handles to
  // draw.
  ObjectRecordAt(list, i)->flags |= kObjSelected;
  ASSERT_EQ(ev_->ShowLayout(Drawing(id)), 1);
  ev_->GetWidget()->resize(400, 340);
  Settle();
  // Marks the whole client as dirty and paints it at once, so the picture does not depend on when
  // a queued paint would have run.
  pwmessages::InvalidateRect(ev_->m_hWnd, nullptr, true);
  pwmessages::UpdateWindow(ev_->m_hWnd);
  const QImage shot = ev_->GetClientWidget()->grab().toImage();
  // With PW_SHOT_DIR set the picture is also saved for a look by eye. The checks do not depend on
  // it.
  if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty())
    shot.save(dir + QStringLiteral("/lyt_edit_view_unit.png"));
  const SIZE page = ev_->GetCanvasPixelSize();
  ASSERT_GT(page.cx, 100);
  // The samples for the shadow lie beyond the page's edges, so the page must end well inside the
  // picture.
  ASSERT_LT(page.cx + 10, shot.width());
  ASSERT_LT(page.cy + 10, shot.height());
  // Counts a pixel as dark when its grey value is below 60, which allows for slight shading in the
  // frame and shadow.
  auto dark = [&](int x, int y) { return qGray(shot.pixel(x, y)) < 60; };
  EXPECT_TRUE(dark(page.cx / 2, 0)) << "the top edge of the frame";
  EXPECT_TRUE(dark(0, page.cy / 2)) << "the left edge";
  EXPECT_TRUE(dark(page.cx + 2, page.cy / 2)) << "the shadow at the right";
  EXPECT_TRUE(dark(page.cx / 2, page.cy + 2)) << "the shadow below";
  EXPECT_FALSE(dark(page.cx + 2, 2)) << "the shadow starts five pixels down";
  EXPECT_EQ(qGray(shot.pixel(page.cx / 3, page.cy - 10)), 255) << "the page is white";
  const QRgb outside = shot.pixel(page.cx + 20, page.cy + 20);
  EXPECT_NE(outside, qRgb(255, 255, 255)) << "the workspace around the page";
  // The selection handles: dark squares at the placeholder's corners.
  const int dpi = GetScreenDpiX();
  // The placeholder starts a quarter inch in, so its corner is at dpi / 4: pixel 24 at 96 dpi.
  const int left = dpi / 4, top = dpi / 4;
  int darkNear = 0;
  for (int y = top - 4; y <= top + 4; ++y)
    for (int x = left - 4; x <= left + 4; ++x) darkNear += dark(x, y);
  // The search covers 9 x 9 pixels around the corner, and nine dark ones, the area of a 3 x 3
  // square, are enough for a handle.
  EXPECT_GE(darkNear, 9) << "a handle at the placeholder's top-left";
}

// ---- commands, keys, mouse, tools, context menu ----

class LytEditInputTest : public LytEditViewTest {
 protected:
  // The scripted source is a member of this fixture, so it is uninstalled before the fixture goes.
  // The zoom mode is static and would otherwise reach the next test.
  void TearDown() override {
    pwinput::InstallSource(nullptr);
    CLytEditView::SetZoomMode(0);
    LytEditViewTest::TearDown();
  }
  // A rectangle of the layout at the box, selected or not.
  int16_t AddRect(int16_t id, LRect box, bool selected) {
    // Adds the object straight to the layout's own list, without hanging the drawing on the port.
    // The returned index is what Object expects, and it stays right as long as no earlier object
    // is removed.
    Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(Drawing(id))->objectList);
    const int16_t i = SetObjectKindAndProc(ev_->GetCanvasPort(), list, 2, ObjectProcId(RectObjectProc));
    EXPECT_GE(i, 0);
    ObjectRecordAt(list, i)->bounds = ObjectRecordAt(list, i)->geometry = box;
    if (selected) ObjectRecordAt(list, i)->flags |= kObjSelected;
    return i;
  }
  const ObjectRecord* Object(int16_t id, int16_t i) {
    return ObjectRecordAt(pwbytes::FromSlot<char*>(WindowRecordOf(Drawing(id))->objectList), i);
  }
  int Objects(int16_t id) { return CountObjects(pwbytes::FromSlot<char*>(WindowRecordOf(Drawing(id))->objectList), false); }
  // A key pressed on the view's client, as a person types it.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Goes through the Qt widget instead of Send, so the conversion of Qt key events to window
    // messages is tested too.
    QTest::keyClick(ev_->GetClientWidget(), key, modifiers);
    Settle();
  }
  void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(ev_->GetClientWidget(), Qt::LeftButton, modifiers, at);
    Settle();
  }
  // Has an effect only in the tests that install it. There, the state of keys such as Ctrl comes
  // from here.
  pwinput::ScriptedInputSource input_;
};

TEST_F(LytEditInputTest, TheAlignCommandsAreOneRangeOfBits) {
  const int16_t id = ShowNewLayout();
  auto centreH = [](const LRect& r) { return (r.left + r.right) / 2; };
  auto centreV = [](const LRect& r) { return (r.top + r.bottom) / 2; };
  // What the two rectangles share after each command, 32968 + n aligning by bit 1 << n.
  struct Row {
    UINT command;
    std::function<int32_t(const LRect&)> edge;
  } rows[] = {{32968, [](const LRect& r) { return r.left; }},  {32969, centreH},
              {32970, [](const LRect& r) { return r.right; }}, {32971, [](const LRect& r) { return r.top; }},
              {32972, centreV},                                 {32973, [](const LRect& r) { return r.bottom; }}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.command);
    // The two boxes differ in every edge and both centres, for example lefts of 2000 and 15000 and
    // horizontal centres of 7000 and 22500. No row can pass unless its command moved something.
    const int16_t a = AddRect(id, LRect{3000, 2000, 9000, 12000}, true);
    const int16_t b = AddRect(id, LRect{12000, 15000, 20000, 30000}, true);
    Send(WM_COMMAND, r.command, 0);
    EXPECT_EQ(r.edge(Object(id, a)->bounds), r.edge(Object(id, b)->bounds));
    ev_->OnObjectCommand(57635);  // cut both: the next row starts empty
  }
  // 32974, bit 64: to the grid, which moves a rectangle off the grid once and then keeps it there.
  const int16_t a = AddRect(id, LRect{3001, 2003, 9001, 12003}, true);
  Send(WM_COMMAND, 32974, 0);
  // A copy, not a reference into the list, so that the second command is compared with the values
  // from before it.
  const LRect snapped = Object(id, a)->bounds;
  EXPECT_NE(snapped.left, 2003);
  Send(WM_COMMAND, 32974, 0);
  EXPECT_EQ(Object(id, a)->bounds.left, snapped.left);
  EXPECT_EQ(Object(id, a)->bounds.top, snapped.top);
  EXPECT_FALSE(ev_->OnObjectCommand(32975 + 100)) << "an id outside the table";
}

// A view without its window has no canvas: no object command, key or click acts, and the
// clipboard commands are disabled.
TEST_F(LytEditInputTest, NothingActsWithoutACanvas) {
  const int16_t id = ShowNewLayout();
  const int16_t i = AddRect(id, LRect{3000, 2000, 9000, 12000}, true);
  // Added to the document, which will delete it, but never created, so it has no window and no
  // canvas.
  auto* bare = new CLytEditView;
  lyt_->AddView(bare);
  // Gives the view a layout with a selected object, so that the commands below have something they
  // could act on.
  bare->SetLayoutDrawing(Drawing(id));
  ASSERT_EQ(bare->GetCanvas(), nullptr);
  for (UINT c : {57634u, 57635u, 57637u, 32964u, 32966u, 32965u, 32967u, 32975u, 32976u, 33029u, 33030u, 32961u,
                 32962u, 32968u, 32974u, 32985u})
    bare->OnObjectCommand(c);
  bare->OnKeyDown(VK_DELETE);
  bare->OnLButtonDown(0, POINT{40, 40});
  // Cut and the Delete key are among the calls above, so a remaining object that is still selected
  // shows that none of them took effect.
  EXPECT_EQ(Objects(id), 1);
  EXPECT_TRUE(Object(id, i)->flags & kObjSelected);
  // Enabled starts as TRUE, so the FALSE checked below must have been written by GetCommandState,
  // which still knows the commands without a canvas.
  BOOL enabled = TRUE, checked = FALSE;
  for (UINT c : {57634u, 57635u, 57637u}) {
    ASSERT_TRUE(bare->GetCommandState(c, &enabled, &checked));
    EXPECT_FALSE(enabled) << c;
  }
}

TEST_F(LytEditInputTest, CutAndCopyFollowTheSelectionAndPlaceholderToolsToggle) {
  const int16_t id = ShowNewLayout();
  const int16_t a = AddRect(id, LRect{3000, 2000, 9000, 12000}, false);
  BOOL enabled = TRUE, checked = FALSE;
  for (UINT c : {57634u, 57635u}) {
    ASSERT_TRUE(ev_->GetCommandState(c, &enabled, &checked));
    EXPECT_FALSE(enabled) << c;
  }
  // Paste follows the clipboard: nothing on it, then text, one of the seven paste formats.
  for (bool text : {false, true}) {
    QApplication::clipboard()->clear();
    if (text) QApplication::clipboard()->setText(QStringLiteral("タイトル"));
    ASSERT_TRUE(ev_->GetCommandState(57637, &enabled, &checked));
    EXPECT_EQ(enabled != FALSE, text);
  }
  (void)a;
  {
    // The canvas works on the record its port carries, so the layout's drawing must hang on the
    // port while the objects are selected. The block ends the guard before the next query.
    DrawingPortGuard guard(ev_->GetCanvasPort(), Drawing(id), 1.0, Point{0, 0});
    ev_->GetCanvas()->SelectAllObjects();
  }
  ASSERT_TRUE(ev_->GetCommandState(57634, &enabled, &checked));
  EXPECT_TRUE(enabled);
  struct Row {
    UINT command;
    int tool;
  } rows[] = {{32803, 1}, {32803, 0}, {32781, 2}, {32782, 3}, {32782, 0}, {32783, 4}, {32808, 5}};
  for (const Row& r : rows) {
    Send(WM_COMMAND, r.command, 0);
    EXPECT_EQ(ev_->GetPlaceholderTool(), r.tool) << r.command;
    ASSERT_TRUE(ev_->GetCommandState(r.command, &enabled, &checked));
    EXPECT_EQ(checked != FALSE, r.tool != 0);
  }
}

TEST_F(LytEditInputTest, KeysScrollAndStepWithoutMovingObjects) {
  AttachCommon();
  const int16_t first = ShowNewLayout();
  const int16_t second = lyt_->CreateLayout(0);
  // Selected, so that an arrow key has an object it could move by mistake.
  const int16_t i = AddRect(first, LRect{3000, 2000, 9000, 12000}, true);
  const LRect before = Object(first, i)->bounds;
  // The steps are 20 for a line and 200 for a page, with no horizontal page step.
  ev_->ApplyScrollSizes(MM_TEXT, SIZE{2000, 4000}, SIZE{0, 200}, SIZE{20, 20});
  Settle();
  ev_->FillLayoutChoice(Drawing(first));
  pwinput::InstallSource(&input_);
  // Each row starts where the one before ended. From 60, 300: Down goes to 320 and Up back, Right
  // to 80 and Left back, Page Up to 100 and Page Down back. End changes only the vertical position
  // and Home clears both.
  ev_->ScrollViewTo(POINT{60, 300});
  struct Row {
    Qt::Key key;
    int x, y;
  } rows[] = {{Qt::Key_Down, 60, 320}, {Qt::Key_Up, 60, 300},      {Qt::Key_Right, 80, 300},
              {Qt::Key_Left, 60, 300}, {Qt::Key_PageUp, 60, 100}, {Qt::Key_PageDown, 60, 300},
              {Qt::Key_End, 60, ev_->GetMaxVertScroll()}, {Qt::Key_Home, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    Key(r.key);
    EXPECT_EQ(ev_->GetScrollPos().x, r.x);
    EXPECT_EQ(ev_->GetScrollPos().y, r.y);
  }
  EXPECT_EQ(Object(first, i)->bounds.left, before.left) << "arrows do not move objects";
  EXPECT_EQ(Object(first, i)->bounds.top, before.top);
  // Ctrl and Page Up changes the layout and does not scroll.
  ev_->ScrollViewTo(POINT{60, 300});
  // Ctrl is given twice, as held in the scripted source and as a modifier of the Qt event, so both
  // ways of asking for it agree.
  input_.Press(VK_CONTROL);
  // Index 1 is the first layout, which has the lower page id. Page Up then steps back to index 0,
  // the second layout.
  bar_.GetLayoutList()->setCurrentIndex(1);
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(ev_->GetScrollPos().y, 300);
  EXPECT_EQ(ev_->GetLayoutDrawing(), Drawing(second));
  // Ctrl and Home on a first item without data still scrolls to the corner.
  bar_.GetLayoutList()->setItemData(0, QVariant());
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(ev_->GetScrollPos().x, 0);
  EXPECT_EQ(ev_->GetScrollPos().y, 0);
  input_.Release(VK_CONTROL);
}

TEST_F(LytEditInputTest, ZoomClicksStepThroughThePresets) {
  ShowNewLayout();
  struct Row {
    int mode;
    bool ctrl;
    int from, to;
  } rows[] = {{1, false, 33, 50}, {2, false, 100, 75}, {2, false, 30, 25}, {2, false, 25, 25},
              {1, false, 400, 400}, {1, true, 100, 75}, {2, true, 100, 150}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.from);
    ev_->SetZoom(r.from, int(ev_->GetZoomFactor() * 100));
    CLytEditView::SetZoomMode(r.mode);
    // Cleared after the starting zoom is set, so that only a change caused by the click is
    // counted.
    zooms_.clear();
    Click(QPoint(40, 40), r.ctrl ? Qt::ControlModifier : Qt::NoModifier);
    // Rounded instead of cut off, because a factor such as 0.33 times 100 may come out just below
    // the whole number.
    EXPECT_EQ(int(std::lround(ev_->GetZoomFactor() * 100)), r.to);
    EXPECT_EQ(zooms_.size(), r.from == r.to ? 0u : 1u) << "one zoom change to the frame, none at the ends";
  }
  // The cursor over the page is the zoom cursor while the mode is on, the tool's while one is set.
  QTest::mouseMove(ev_->GetClientWidget(), QPoint(40, 40));
  Settle();
  EXPECT_EQ(ev_->GetClientWidget()->cursor().shape(), Qt::BitmapCursor) << "the zoom cursor";
  CLytEditView::SetZoomMode(0);
  Send(WM_COMMAND, 32803, 0);
  ASSERT_EQ(ev_->GetPlaceholderTool(), 1);
  EXPECT_EQ(ev_->GetClientWidget()->cursor().shape(), Qt::BitmapCursor) << "the title tool's cursor";
  // A click uses up the tool, so the view's ordinary cursor must be back afterwards.
  Click(QPoint(60, 60));
  EXPECT_EQ(ev_->GetPlaceholderTool(), 0);
  EXPECT_NE(ev_->GetClientWidget()->cursor().shape(), Qt::BitmapCursor);
}

// A click hands the canvas the tool's code (the canvas keeps it as the drawing's current tool)
// and drops the tool, even when the click makes nothing.
TEST_F(LytEditInputTest, AClickGivesTheCanvasTheToolsCodeAndDropsTheTool) {
  const int16_t id = ShowNewLayout();
  struct Row {
    UINT command;
    int16_t code;
  } rows[] = {{32803, 100}, {32781, 101}, {32808, 102}, {32782, 103}, {32783, 105}, {0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.command);
    if (r.command) Send(WM_COMMAND, r.command, 0);
    // A value that no row expects, so that even the 0 of the last row has to be written by the
    // click.
    WindowRecordOf(Drawing(id))->currentTool = -1;
    const int before = Objects(id);
    Click(QPoint(300, 250));
    EXPECT_EQ(WindowRecordOf(Drawing(id))->currentTool, r.code);
    EXPECT_EQ(ev_->GetPlaceholderTool(), 0);
    EXPECT_EQ(Objects(id), before) << "a click without a drag makes nothing";
  }
}

TEST_F(LytEditInputTest, ThePointerPositionHasTheUnitsDecimals) {
  const int16_t id = ShowNewLayout();
  struct Row {
    uint8_t units;
    double x, y;
    const char* text;
  } rows[] = {{0, 1.25, 2.5, "X:1.25, Y:2.50"}, {3, 1.25, 2.5, "X:1.25, Y:2.50"}, {1, 3, 6, "X:3, Y:6"},
              {2, 3, 6, "X:3, Y:6"}, {4, 3, 6, "X:3, Y:6"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    WindowRecordOf(Drawing(id))->displayUnit = r.units;
    Point at{};
    {
      // The conversion reads the unit of the drawing the port carries, so the layout is hung there
      // first. It gives the window point whose position, sent back to the view, must read as the
      // same units.
      DrawingPortGuard guard(ev_->GetCanvasPort(), Drawing(id), 1.0, Point{0, 0});
      ev_->GetCanvas()->UnitsToWindowPoint(r.x, r.y, &at);
    }
    EXPECT_EQ(Send(39241, at.h, at.v), 1);
    EXPECT_EQ(ev_->GetPositionText(), QString::fromLatin1(r.text));
  }
}

TEST_F(LytEditInputTest, WithNothingSelectedOnlyPasteIsEnabledInTheContextMenu) {
  const int16_t id = ShowNewLayout();
  AddRect(id, LRect{3000, 2000, 9000, 12000}, false);
  struct Seen {
    int items = 0, enabled = 0, pictured = 0, images = 0;
    bool pasteEnabled = false;
    bool opened = false;
    QString groupText;
  } seen;
  auto old = pwui::SetModalHook([&seen](const pwui::ModalRequest& r) -> std::optional<int> {
    // Other modal requests are passed over, so only the context menu is counted.
    if (r.name != QStringLiteral("PWContextMenu")) return std::nullopt;
    auto* menu = static_cast<PWContextMenu*>(r.dialog);
    seen.opened = true;
    seen.images = menu->GetImageList().GetImageCount();
    // Walks the menu and its submenus with a stack. Separators and the items that only open a
    // submenu are left out of the counts.
    std::vector<QMenu*> levels{menu};
    while (!levels.empty()) {
      QMenu* level = levels.back();
      levels.pop_back();
      for (QAction* a : level->actions()) {
        if (a->menu()) levels.push_back(a->menu());
        if (a->isSeparator() || a->menu()) continue;
        ++seen.items;
        // Every item is drawn by the menu with its image of the strip and the menu's own text.
        const tagPWContextMenuData* record = PWContextMenu::RecordOf(a);
        seen.pictured += record && record->image >= 0 && !a->icon().isNull();
        if (PWContextMenu::CommandOf(a) == 32975 && record) seen.groupText = record->text;
        // Paste is kept apart because it follows the clipboard, not the selection. That is why the
        // count of enabled items is 0 without a selection and one less than all items with one.
        if (PWContextMenu::CommandOf(a) == 57637) seen.pasteEnabled = a->isEnabled();
        else seen.enabled += a->isEnabled();
      }
    }
    return 0;
  });
  Send(WM_CONTEXTMENU, 0, MAKELPARAM(100, 100));
  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.items, 21);
  EXPECT_EQ(seen.enabled, 0);
  EXPECT_EQ(seen.images, 24);
  EXPECT_EQ(seen.pictured, 21);
  EXPECT_EQ(seen.groupText, QStringLiteral("グループ化(&U)\tCtrl+Shift+G"));
  EXPECT_EQ(seen.pasteEnabled, CLytEditView::ClipboardHasPasteFormat() != FALSE);
  // With a selection every object command is.
  {
    DrawingPortGuard guard(ev_->GetCanvasPort(), Drawing(id), 1.0, Point{0, 0});
    ev_->GetCanvas()->SelectAllObjects();
  }
  // The hook still refers to this object, so resetting it starts the counts afresh for the second
  // menu.
  seen = Seen{};
  Send(WM_CONTEXTMENU, 0, MAKELPARAM(100, 100));
  pwui::SetModalHook(old);
  ASSERT_TRUE(seen.opened);
  EXPECT_EQ(seen.enabled, seen.items - 1);
}

TEST_F(LytEditInputTest, TheKeyboardMenuAndTheZoomMenuAndTheRulerLines) {
  ShowNewLayout();
  std::vector<UINT> firstCommands;
  std::vector<QPoint> points;
  auto old = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QStringLiteral("PWContextMenu")) return std::nullopt;
    auto* menu = static_cast<PWContextMenu*>(r.dialog);
    // For each menu that comes up, notes the point it was opened at and its first real command.
    points.push_back(menu->GetTrackPoint());
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) {
        firstCommands.push_back(PWContextMenu::CommandOf(a));
        break;
      }
    return 0;
  });
  // From the keyboard the menu comes up at (-1, -1).
  QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, QPoint(5, 5), ev_->GetClientWidget()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(ev_->GetClientWidget(), &keyboard);
  // In zoom mode the zoom menu, its cancel item first.
  CLytEditView::SetZoomMode(1);
  Send(WM_CONTEXTMENU, 0, MAKELPARAM(100, 100));
  // The earlier hook is put back before an ASSERT can leave the test, because this one refers to
  // local variables.
  pwui::SetModalHook(old);
  ASSERT_EQ(firstCommands.size(), 2u);
  EXPECT_EQ(firstCommands[0], 57635u);
  EXPECT_EQ(points[0], QPoint(-1, -1)) << "the keyboard's point, unchanged";
  EXPECT_EQ(points[1], QPoint(100, 100));
  EXPECT_EQ(firstCommands[1], 1765u);
  // Choosing the cancel item ends zoom mode.
  Send(WM_COMMAND, 1765, 0);
  EXPECT_EQ(CLytEditView::GetZoomMode(), 0);
  // The canvas's tracking feedback moves the rulers' lines, less the scroll and the rulers.
  ev_->ToggleRulers();
  // wParam is the horizontal and lParam the vertical position. The view is unscrolled and its
  // rulers are 17 thick, so the lines stand at 83 on ruler 1, the horizontal one, and at 63 on
  // ruler 0.
  EXPECT_EQ(Send(39241, 100, 80), 1);
  EXPECT_EQ(ev_->GetRuler(1)->GetCursorPos(), 100 - 17);
  EXPECT_EQ(ev_->GetRuler(0)->GetCursorPos(), 80 - 17);
  // Point holds the vertical value first, so the horizontal extent runs from 30 to 120. Less the
  // 17 of the ruler, that is 13 to 103.
  const Point topLeft{40, 30}, bottomRight{90, 120};
  EXPECT_EQ(Send(39242, WPARAM(&topLeft), LPARAM(&bottomRight)), 1);
  const RECT extent = ev_->GetRuler(1)->GetExtent();
  EXPECT_EQ(extent.left, 30 - 17);
  EXPECT_EQ(extent.right, 120 - 17);
  // The button's release clears both rulers' extent lines.
  QTest::mouseRelease(ev_->GetClientWidget(), Qt::LeftButton, {}, QPoint(90, 120));
  Settle();
  for (int orientation : {0, 1}) {
    const RECT cleared = ev_->GetRuler(orientation)->GetExtent();
    EXPECT_EQ(cleared.right - cleared.left, 0) << orientation;
    EXPECT_EQ(cleared.bottom - cleared.top, 0) << orientation;
  }
  // The canvas's cursor kinds.
  const std::pair<int, Qt::CursorShape> kinds[] = {
      {1, Qt::SizeAllCursor}, {2, Qt::UpArrowCursor}, {3, Qt::WaitCursor}, {4, Qt::IBeamCursor}, {0, Qt::ArrowCursor}};
  for (const auto& [kind, shape] : kinds) {
    // The kind is passed in lParam. Kind 0 comes last in the table, so the arrow has to replace
    // another cursor.
    EXPECT_EQ(Send(39243, 0, kind), 1);
    EXPECT_EQ(ev_->GetClientWidget()->cursor().shape(), shape) << kind;
  }
}

// The zoom tool: on as zoom in, or zoom out with Ctrl held, off when on; the bar's button follows.
// Cancelling zoom turns it off.
TEST_F(LytEditInputTest, TheZoomToolTogglesWithTheBarsButton) {
  ShowNewLayout();
  pwinput::InstallSource(&input_);
  QAction* button = bar_.GetButtonAction(bar_.CommandToIndex(32787));
  ASSERT_NE(button, nullptr);
  struct Row {
    bool ctrl;
    int mode;
  } rows[] = {{false, 1}, {false, 0}, {true, 2}, {true, 0}, {true, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    if (r.ctrl) input_.Press(VK_CONTROL);
    else input_.Release(VK_CONTROL);
    Send(WM_COMMAND, 32787, 0);
    EXPECT_EQ(CLytEditView::GetZoomMode(), r.mode);
    EXPECT_EQ(button->isChecked(), r.mode != 0);
  }
  input_.Release(VK_CONTROL);
  Send(WM_COMMAND, 1765, 0);
  EXPECT_EQ(CLytEditView::GetZoomMode(), 0);
  EXPECT_FALSE(button->isChecked());
}

// In zoom mode the Ctrl key's own press turns the cursor to the other direction's.
TEST_F(LytEditInputTest, CtrlTurnsTheZoomCursor) {
  ShowNewLayout();
  pwinput::InstallSource(&input_);
  // Both cursors have the same bitmap shape, so only their pictures can tell them apart.
  auto image = [](const QCursor& c) { return c.pixmap().toImage(); };
  const QImage in = image(CursorOfResource(136)), out = image(CursorOfResource(2288));
  ASSERT_FALSE(in.isNull());
  // If the two pictures were equal, the comparisons in the loop would prove nothing.
  ASSERT_NE(in, out);
  struct Row {
    int mode;
    bool ctrl;
    const QImage* cursor;
  } rows[] = {{1, false, &in}, {1, true, &out}, {2, false, &out}, {2, true, &in}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode * 10 + r.ctrl);
    CLytEditView::SetZoomMode(r.mode);
    if (r.ctrl) {
      input_.Press(VK_CONTROL);
      // No mouse movement follows, so the key press alone has to change the cursor.
      Key(Qt::Key_Control, Qt::ControlModifier);
    } else {
      input_.Release(VK_CONTROL);
      // Without Ctrl, a mouse move makes the view choose the cursor for the mode just set.
      Send(WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
    }
    EXPECT_EQ(image(ev_->GetClientWidget()->cursor()), *r.cursor);
  }
  input_.Release(VK_CONTROL);
}

// The chart document's drawing window (a window of the slide canvas here) gets the format request
// of the selected object: the layout's list and the object's index, or for an object made from a
// chart the list, key and index its selection record keeps.
TEST_F(LytEditInputTest, ObjectFormatAsksTheDrawingWindowForTheSelectedObject) {
  const int16_t id = ShowNewLayout();
  std::vector<CDRS> asked;
  // Makes the chart document's first view answer with the slide canvas, so the layout view takes
  // that canvas's window as the drawing window to ask.
  pwmessages::SetWindowProc(view_.m_hWnd, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == PWM_GETCANVAS) {
      *reinterpret_cast<CPWCanvas**>(w) = slide_->canvas.get();
      return 1;
    }
    return pwmessages::DefWindowProc(h, m, w, l);
  });
  // Replaces the canvas window's own procedure for this test and notes each request with wParam 1.
  // The record is copied because it is examined after the message has returned.
  pwmessages::SetWindowProc(slide_->widget->Hwnd(), [&asked](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == PWM_WINDOWREQUEST && w == 1) asked.push_back(*reinterpret_cast<const CDRS*>(l));
    return pwmessages::DefWindowProc(h, m, w, l);
  });
  AddRect(id, LRect{3000, 2000, 9000, 12000}, false);
  // The second rectangle is the one selected later, so the index in the request cannot be right
  // merely by being 0.
  const int16_t i = AddRect(id, LRect{12000, 2000, 19000, 12000}, false);
  Send(WM_COMMAND, 32985, 0);
  EXPECT_TRUE(asked.empty()) << "nothing selected";
  Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(Drawing(id))->objectList);
  {
    DrawingPortGuard guard(ev_->GetCanvasPort(), Drawing(id), 1.0, Point{0, 0});
    ev_->GetCanvas()->SelectObjectIndex(i);
  }
  Send(WM_COMMAND, 32985, 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].canvas, ev_->GetCanvas());
  EXPECT_EQ(asked[0].objectList, list);
  EXPECT_EQ(asked[0].objectIndex, i);
  EXPECT_EQ(asked[0].chartId, 0);
  // Made from a chart: what the selection record keeps for it.
  Handle chartList = pwml_NewHandleClear(64);
  // The flag marks the object as made from a chart. The request must then carry list, id and index
  // from the selection record, 2 instead of i, and the part from the object itself.
  const_cast<ObjectRecord*>(Object(id, i))->flags |= kObjChartKindFromChart;
  const_cast<ObjectRecord*>(Object(id, i))->chartPart = 3;
  Handle selection = pwbytes::FromSlot<char*>(WindowRecordOf(Drawing(id))->selectionRecord);
  auto* s = reinterpret_cast<SelectionRecord*>(*selection);
  s->chartList = pwbytes::ToSlot(chartList);
  s->chartId = 7;
  s->chartIndex = 2;
  Send(WM_COMMAND, 32985, 0);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].objectList, chartList);
  EXPECT_EQ(asked[1].chartId, 7);
  EXPECT_EQ(asked[1].objectIndex, 2);
  EXPECT_EQ(asked[1].chartPart, 3);
  // The handle is dereferenced again, since the block behind it may have moved while the command
  // ran.
  s = reinterpret_cast<SelectionRecord*>(*pwbytes::FromSlot<char*>(WindowRecordOf(Drawing(id))->selectionRecord));
  // Cleared before the handle is disposed, so that the drawing keeps no stale handle when the
  // document closes.
  s->chartList = 0;
  pwml_DisposeHandle(chartList);
}

}  // namespace
}  // namespace lyttest
