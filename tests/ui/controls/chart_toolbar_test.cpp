/*
 * Drives the chart tool bar through a fake frame from the base fixture and checks its embedded
 * controls, button states, docking behaviour and zoom stepping. The bar starts as plain buttons; a
 * call to LayoutEmbeddedControls with a view window and a size creates the zoom field, canvas
 * list, filler and spinner, so tests that look at those controls lay the bar out first. Questions
 * to the view and requests to the owner travel as window messages, which the tests answer or count
 * with small window procedures. The last test checks the zoom step table itself.
 */
#include "ui/controls/chart_toolbar.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QAction>
#include <QLineEdit>
#include <QToolButton>
#include <QSpinBox>

#include <vector>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/mfc/document.h"
#include "core/view_messages.h"
#include "tests/ui/controls/bars_fixture.h"
#include "ui/controls/menu_button.h"

namespace pwtest {
namespace {

// Fixture holding one bar created on the base fixture's frame. The bar is a member, so a test that
// gives it a local owner has to take that owner away again before returning.
class ChartToolBar : public BarsFixture {
 protected:
  void SetUp() override {
    BarsFixture::SetUp();
    // The resource text has to be registered under 45 before LoadToolBar(45) looks it up, and the
    // base SetUp has to run before either.
    SetResource("TOOLBAR", 45, "24 23\n32858\n0\n32870\n32897\n0\n32844\n0\n32835\n32882\n32883\n");
    ASSERT_TRUE(bar_.Create(&frame_, 0x50002800, 45));
    ASSERT_TRUE(bar_.LoadToolBar(45));
  }
  // Undoes SetUp in reverse: the bar goes first while its frame still exists, then the view if a
  // test asked for one, and the base fixture last.
  void TearDown() override {
    bar_.DestroyWindow();
    if (view_) pwmessages::DestroyWindow(view_);
    BarsFixture::TearDown();
  }
  // A view that knows no canvas.
  HWND View() {
    // Made on first use and then reused, so repeated layouts in one test are given the same view
    // window.
    if (!view_) view_ = MakePlainView();
    return view_;
  }
  HWND view_ = 0;
  QAction* Button(UINT id) { return bar_.GetButtonAction(bar_.CommandToIndex(id)); }
  CChartToolBar bar_;
};

// A zoom set before the first layout is kept as text by the bar and appears in the field as soon
// as the field is created.
TEST_F(ChartToolBar, TheZoomIsShownOnceTheFieldExists) {
  EXPECT_EQ(bar_.SetBackgroundsBar(TRUE), &bar_);
  EXPECT_TRUE(bar_.IsBackgroundsVariant());
  bar_.SetZoomPercentage(1.5);
  EXPECT_EQ(bar_.GetZoomText(), "150%");
  // Without the canvas list the display is not touched.
  bar_.UpdateZoomDisplay(0, 2.0);
  // The 2.0 just passed left the text at 150%, because there is no canvas list yet; the same call
  // does change the field after the layout below.
  EXPECT_EQ(bar_.GetZoomText(), "150%");
  EXPECT_EQ(bar_.GetZoomField(), nullptr);

  bar_.LayoutEmbeddedControls(View(), SIZE{640, 30});
  EXPECT_EQ(bar_.GetAvailableSize().cx, 640);
  ASSERT_NE(bar_.GetZoomField(), nullptr);
  ASSERT_NE(bar_.GetCanvasList(), nullptr);
  EXPECT_EQ(bar_.GetZoomField()->text(), "150%");
  // The buttons with these ids are hidden once the layout has run, the real controls having been
  // created.
  for (UINT id : {kChartBarCanvasList, kChartBarFiller, kChartBarZoomField, kChartBarZoomSpin}) {
    EXPECT_FALSE(Button(id)->isVisible()) << id;
  }
  struct Row {
    double factor;
    const char* text;
  } rows[] = {{0.25, "25%"}, {1.0, "100%"}, {0.333, "33%"}, {4.0, "400%"}};
  // Factors become whole percentages: 0.333 is shown as 33%, without decimals.
  for (const Row& r : rows) {
    bar_.UpdateZoomDisplay(0, r.factor);
    EXPECT_EQ(bar_.GetZoomField()->text(), r.text) << r.factor;
  }
  // A second layout keeps the controls.
  QLineEdit* field = bar_.GetZoomField();
  // Comparing pointers proves the field is reused; a rebuilt one would lose whatever the user was
  // typing.
  bar_.LayoutEmbeddedControls(View(), SIZE{500, 30});
  EXPECT_EQ(bar_.GetZoomField(), field);
}

// The bar remembers the last data state and compares new requests with that memory, not with what
// the action currently shows.
TEST_F(ChartToolBar, DataAndZoomButtonsShowTheirState) {
  QAction* data = Button(kChartBarData);
  bar_.SetDataButtonState(TRUE, FALSE);
  EXPECT_TRUE(data->isChecked());
  EXPECT_TRUE(bar_.GetDataButtonState());
  // Unchecks the action behind the bar's back, so its memory (TRUE) and the action (unchecked)
  // disagree. The unforced call below then has no effect, and the forced one repairs the look.
  data->setChecked(false);
  // The same state again changes nothing unless forced.
  bar_.SetDataButtonState(TRUE, FALSE);
  EXPECT_FALSE(data->isChecked());
  bar_.SetDataButtonState(TRUE, TRUE);
  EXPECT_TRUE(data->isChecked());
  bar_.SetDataButtonState(FALSE, FALSE);
  EXPECT_FALSE(data->isChecked());

  bar_.SetZoomButtonPressed(TRUE);
  // The button needs the check box style as well as the checked state, so both are tested after
  // pressing.
  EXPECT_TRUE(bar_.GetButtonStyle(bar_.CommandToIndex(kChartBarZoom)) & TBBS_CHECKBOX);
  EXPECT_TRUE(Button(kChartBarZoom)->isChecked());
  bar_.SetZoomButtonPressed(FALSE);
  EXPECT_FALSE(Button(kChartBarZoom)->isChecked());
}

TEST_F(ChartToolBar, TheCanvasListShowsTheViewsCanvasName) {
  const char16_t name[] = u"キャンバス 1";
  pwmessages::WindowSpec spec;
  // Plays a view with a canvas: it answers the name request by writing into the buffer passed in
  // lParam and returning 1, and leaves other messages to the default procedure.
  spec.proc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != PWM_GETCANVASNAME) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    // The size is in bytes and includes the terminating zero, which the reader needs to find the
    // end of the name.
    std::memcpy(reinterpret_cast<char16_t*>(lParam), name, sizeof(name));
    return 1;
  };
  const HWND view = pwmessages::CreateNativeWindow(spec);
  bar_.LayoutEmbeddedControls(view, SIZE{640, 30});
  EXPECT_EQ(bar_.GetCanvasList()->text(), QString::fromUtf16(name));
  // The bar still holds this handle after the window is gone, so the refresh has to cope with a
  // dead view by showing an empty name.
  pwmessages::DestroyWindow(view);
  // A view that is gone gives no name.
  bar_.RefreshCanvasList();
  EXPECT_EQ(bar_.GetCanvasList()->text(), QString());
}

TEST_F(ChartToolBar, WithoutCanvasesTheListIsAsWideAsADummyName) {
  bar_.LayoutEmbeddedControls(View(), SIZE{640, 30});
  CMenuButton* list = bar_.GetCanvasList();
  ASSERT_NE(list, nullptr);
  // The width is the dummy text's advance plus 48. The menu's text may be a third wider, cut to a
  // whole number: a list 150 wide gives int(199.5), which is 199.
  const int expected = QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("Dummy Slide 1")) + 48;
  EXPECT_EQ(bar_.GetCanvasListWidth(), expected);
  EXPECT_EQ(list->width(), expected);
  EXPECT_EQ(list->GetMenu().GetMaxTextWidth(), int(expected * 1.33));
  // The field and the spinner take their own widths at 96 pixels an inch.
  EXPECT_EQ(bar_.GetZoomField()->width(), 40);
  EXPECT_EQ(bar_.GetZoomSpinner()->width(), 24);
}

// Follows the filler placeholder through top, left and top docking, counting the layout requests
// made on the way.
TEST_F(ChartToolBar, DockedAtASideThePlaceholderShrinksAndTheOwnerIsAskedForALayout) {
  CWnd owner;
  owner.m_hWnd = MakePlainView();
  bar_.SetOwner(&owner);
  bar_.EnableDocking(CBRS_ALIGN_ANY);
  frame_.DockControlBar(&bar_, AFX_IDW_DOCKBAR_TOP);
  bar_.LayoutEmbeddedControls(View(), SIZE{640, 30});
  ASSERT_NE(bar_.GetFiller(), nullptr);
  // Text is put in so that the later side layout can be seen to clear it.
  bar_.GetFiller()->setText(QStringLiteral("x"));
  EXPECT_GT(bar_.GetPlaceholderWidth(), 1);
  MSG msg{};
  // Empties the queue of requests left by the first docking and layout, so the counts below start
  // from zero.
  while (pwmessages::PeekMessage(&msg, bar_.m_hWnd, PWM_RELAYOUTBAR, PWM_RELAYOUTBAR, PM_REMOVE)) {}
  // Counts requests waiting for the bar's own window and removes them, so each call reports what
  // arrived since the previous one.
  const auto asked = [&] {
    int count = 0;
    while (pwmessages::PeekMessage(&msg, bar_.m_hWnd, PWM_RELAYOUTBAR, PWM_RELAYOUTBAR, PM_REMOVE)) ++count;
    return count;
  };
  // Changing sides posts exactly one request; the new widths are checked after the explicit layout
  // that follows.
  frame_.DockControlBar(&bar_, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(asked(), 1);
  bar_.LayoutEmbeddedControls(View(), SIZE{30, 400});
  EXPECT_EQ(bar_.GetPlaceholderWidth(), 1);
  EXPECT_EQ(bar_.GetFiller()->width(), 1);
  EXPECT_TRUE(bar_.GetFiller()->text().isEmpty());
  frame_.DockControlBar(&bar_, AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(asked(), 1);
  // Buttons that leave less than the margin still leave a placeholder of 1.
  bar_.LayoutEmbeddedControls(View(), SIZE{10, 30});
  EXPECT_EQ(bar_.GetPlaceholderWidth(), 1);
  // The owner is a local object, so the bar must let go of it before its window is destroyed and
  // it leaves scope.
  bar_.SetOwner(nullptr);
  pwmessages::DestroyWindow(owner.m_hWnd);
}

TEST_F(ChartToolBar, TheBackgroundsBarIgnoresTheDataState) {
  bar_.SetBackgroundsBar(TRUE);
  QAction* data = Button(kChartBarData);
  const bool before = data->isChecked();
  bar_.SetDataButtonState(TRUE, TRUE);
  // Whatever the button showed at first, this last call asks for the opposite, so an unchanged
  // look proves that even forced requests are ignored.
  bar_.SetDataButtonState(!before, TRUE);
  EXPECT_EQ(data->isChecked(), before);
  EXPECT_FALSE(bar_.GetDataButtonState());
}

// The up-down control steps from the view's zoom through the owner frame.
TEST_F(ChartToolBar, TheSpinnerStepsFromTheViewsZoom) {
  double zoom = 1.0;
  std::vector<std::pair<int, int>> asked;
  pwmessages::WindowSpec viewSpec;
  // Reads zoom by reference, so each table row changes the view's answer without making a new
  // window.
  viewSpec.proc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != PWM_VIEWZOOM) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    *reinterpret_cast<double*>(lParam) = zoom;
    return 1;
  };
  pwmessages::WindowSpec frameSpec;
  frameSpec.proc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // Keeps the pair as sent: the new percentage in wParam and the one stepped from in lParam.
    if (message == PWM_ZOOMCHANGE) asked.push_back({int(wParam), int(lParam)});
    return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  };
  CView view;
  view.m_hWnd = pwmessages::CreateNativeWindow(viewSpec);
  CFrameWnd owner;
  owner.m_hWnd = pwmessages::CreateNativeWindow(frameSpec);
  owner.SetActiveView(&view);
  bar_.SetOwner(&owner);
  // A zoom between steps is first raised to the next step: 0.9 counts as 100, so up gives 150 and
  // down gives 75, both reported as from 100. Above the table it counts as 400, so 8.0 cannot go
  // up but goes down to 200. At either end no message is sent and the result is FALSE.
  struct Row {
    double zoom;
    int delta;
    BOOL stepped;
    int to, from;
  } rows[] = {{1.0, 1, TRUE, 150, 100},  {1.0, -1, TRUE, 75, 100}, {0.9, 1, TRUE, 150, 100},
              {0.9, -1, TRUE, 75, 100},  {4.0, 1, FALSE, 0, 0},    {0.25, -1, FALSE, 0, 0},
              {8.0, 1, FALSE, 0, 0},     {8.0, -1, TRUE, 200, 400}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.zoom * r.delta);
    zoom = r.zoom;
    asked.clear();
    EXPECT_EQ(bar_.StepZoom(r.delta), r.stepped);
    if (r.stepped) {
      EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{r.to, r.from}}));
    } else {
      EXPECT_TRUE(asked.empty());
    }
  }
  // Links are cut before the windows go: bar from owner, then owner from view. Clearing the
  // handles afterwards keeps the local wrappers from ending with destroyed windows in them.
  bar_.SetOwner(nullptr);
  owner.SetActiveView(nullptr);
  pwmessages::DestroyWindow(view.m_hWnd);
  pwmessages::DestroyWindow(owner.m_hWnd);
  view.m_hWnd = owner.m_hWnd = 0;
}

TEST(ZoomPresets, BothAccessorsReadTheNineSteps) {
  const std::vector<uint32_t> expected{25, 33, 50, 66, 75, 100, 150, 200, 400};
  EXPECT_EQ(std::vector<uint32_t>(ZoomSteps().begin(), ZoomSteps().end()), expected);
  EXPECT_EQ(std::vector<uint32_t>(GetZoomPresetTable(), GetZoomPresetTable() + kZoomPresetCount), expected);
  // Equal addresses show that both accessors expose one table, so the two cannot drift apart.
  EXPECT_EQ(GetZoomPresetTable(), ZoomSteps().data());
}

}  // namespace
}  // namespace pwtest
