#include "ui/controls/chart_toolbar.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "tests/ui/controls/bars_fixture.h"
#include "ui/controls/menu_button.h"

namespace pwtest {
namespace {

class ChartToolBar : public BarsFixture {
 protected:
  void SetUp() override {
    BarsFixture::SetUp();
    SetResource("TOOLBAR", 45, "24 23\n32858\n0\n32870\n32897\n0\n32844\n0\n32835\n32882\n32883\n");
    ASSERT_TRUE(bar_.Create(&frame_, 0x50002800, 45));
    ASSERT_TRUE(bar_.LoadToolBar(45));
  }
  void TearDown() override {
    bar_.DestroyWindow();
    if (view_) pwmessages::DestroyWindow(view_);
    BarsFixture::TearDown();
  }
  // A view that knows no canvas.
  HWND View() {
    if (!view_) view_ = MakePlainView();
    return view_;
  }
  HWND view_ = 0;
  QAction* Button(UINT id) { return bar_.GetButtonAction(bar_.CommandToIndex(id)); }
  CChartToolBar bar_;
};

TEST_F(ChartToolBar, TheZoomIsShownOnceTheFieldExists) {
  EXPECT_EQ(bar_.SetBackgroundsVariant(TRUE), &bar_);
  EXPECT_TRUE(bar_.IsBackgroundsVariant());
  bar_.SetZoomPercentage(1.5);
  EXPECT_EQ(bar_.GetZoomText(), "150%");
  // Without the canvas list the display is not touched.
  bar_.UpdateZoomDisplay(0, 2.0);
  EXPECT_EQ(bar_.GetZoomText(), "150%");
  EXPECT_EQ(bar_.GetZoomField(), nullptr);

  bar_.LayoutEmbeddedControls(View(), SIZE{640, 30});
  EXPECT_EQ(bar_.GetAvailableSize().cx, 640);
  ASSERT_NE(bar_.GetZoomField(), nullptr);
  ASSERT_NE(bar_.GetCanvasList(), nullptr);
  EXPECT_EQ(bar_.GetZoomField()->text(), "150%");
  for (UINT id : {kChartBarCanvasList, kChartBarFiller, kChartBarZoomField, kChartBarZoomSpin}) {
    EXPECT_FALSE(Button(id)->isVisible()) << id;
  }
  struct Row {
    double factor;
    const char* text;
  } rows[] = {{0.25, "25%"}, {1.0, "100%"}, {0.333, "33%"}, {4.0, "400%"}};
  for (const Row& r : rows) {
    bar_.UpdateZoomDisplay(0, r.factor);
    EXPECT_EQ(bar_.GetZoomField()->text(), r.text) << r.factor;
  }
  // A second layout keeps the controls.
  QLineEdit* field = bar_.GetZoomField();
  bar_.LayoutEmbeddedControls(View(), SIZE{500, 30});
  EXPECT_EQ(bar_.GetZoomField(), field);
}

TEST_F(ChartToolBar, DataAndZoomButtonsShowTheirState) {
  QAction* data = Button(kChartBarData);
  bar_.SetDataButtonState(TRUE, FALSE);
  EXPECT_TRUE(data->isChecked());
  EXPECT_TRUE(bar_.GetDataButtonState());
  data->setChecked(false);
  // The same state again changes nothing unless forced.
  bar_.SetDataButtonState(TRUE, FALSE);
  EXPECT_FALSE(data->isChecked());
  bar_.SetDataButtonState(TRUE, TRUE);
  EXPECT_TRUE(data->isChecked());
  bar_.SetDataButtonState(FALSE, FALSE);
  EXPECT_FALSE(data->isChecked());

  bar_.SetZoomButtonPressed(TRUE);
  EXPECT_TRUE(bar_.GetButtonStyle(bar_.CommandToIndex(kChartBarZoom)) & TBBS_CHECKBOX);
  EXPECT_TRUE(Button(kChartBarZoom)->isChecked());
  bar_.SetZoomButtonPressed(FALSE);
  EXPECT_FALSE(Button(kChartBarZoom)->isChecked());
}

TEST_F(ChartToolBar, TheCanvasListShowsTheViewsCanvasName) {
  const char16_t name[] = u"キャンバス 1";
  pwmessages::WindowSpec spec;
  spec.proc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message != PWM_GETCANVASNAME) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    std::memcpy(reinterpret_cast<char16_t*>(lParam), name, sizeof(name));
    return 1;
  };
  const HWND view = pwmessages::CreateNativeWindow(spec);
  bar_.LayoutEmbeddedControls(view, SIZE{640, 30});
  EXPECT_EQ(bar_.GetCanvasList()->text(), QString::fromUtf16(name));
  pwmessages::DestroyWindow(view);
  // A view that is gone gives no name.
  bar_.RefreshCanvasList();
  EXPECT_EQ(bar_.GetCanvasList()->text(), QString());
}

}  // namespace
}  // namespace pwtest
