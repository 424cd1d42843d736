// The drawing window's right-click menus in a page opened from a file, with a real right click:
// the zoom menu while the zoom tool is armed, the chart menu on a chart, the page menu elsewhere,
// and a beep for a selection that allows no menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "model/chart_request_services.h"
#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_page_fixture.h"
#include "ui/controls/pw_context_menu.h"

namespace pwframetest {
namespace {

// What one tracked menu showed: its items (command, text, enabled) and the submenu at 7.
struct Shown {
  struct Item {
    UINT command;
    QString text;
    bool enabled;
    bool separator;
  };
  std::vector<Item> items;
  bool axisSubmenu = false;
  bool axisEnabled = false;
  int maxTextWidth = 0;
  bool allOwnerDrawn = true;
};

class ContextMenuLiveTest : public LivePageTest {
 protected:
  void SetUp() override {
    LivePageTest::SetUp();
    previous_ = pwui::SetModalHook([this](const pwui::ModalRequest& request) -> std::optional<int> {
      if (request.name != "PWContextMenu") return std::nullopt;
      auto* menu = static_cast<PWContextMenu*>(request.dialog);
      Shown shown;
      shown.maxTextWidth = menu->GetMaxTextWidth();
      for (QAction* action : menu->actions()) {
        shown.items.push_back({PWContextMenu::CommandOf(action), action->text(), action->isEnabled(), action->isSeparator()});
        if (!PWContextMenu::RecordOf(action)) shown.allOwnerDrawn = false;
      }
      if (QAction* seventh = menu->actions().value(7); seventh && seventh->menu()) {
        shown.axisSubmenu = true;
        shown.axisEnabled = seventh->isEnabled();
      }
      shown_.push_back(shown);
      return 0;
    });
    previousSound_ = pwui::SetSoundHook([this](const pwui::SoundRequest& request) {
      beeps_.push_back(request.beepType);
      return true;
    });
  }
  void TearDown() override {
    SetZoomToolMode(kZoomToolOff);
    pwui::SetModalHook(previous_);
    pwui::SetSoundHook(previousSound_);
    LivePageTest::TearDown();
  }
  void RightClick(QPoint at) {
    QWidget* widget = Wnd()->GetWidget();
    QTest::mouseMove(widget, at);
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, at);
    Settle();
  }
  const Shown::Item* Find(const Shown& shown, UINT command) {
    for (const auto& item : shown.items)
      if (item.command == command) return &item;
    return nullptr;
  }
  // A point inside the bar chart and one on the empty page.
  QPoint OnChart() { return AtPoints(100, 180); }
  QPoint OnEmptyPage() { return AtPoints(20, 20); }

  pwui::ModalHook previous_;
  pwui::SoundHook previousSound_;
  std::vector<Shown> shown_;
  std::vector<UINT> beeps_;
};

TEST_F(ContextMenuLiveTest, MenuOfEachSelection) {
  ASSERT_TRUE(OpenSample({}));
  struct Case {
    const char* name;
    bool zoom;
    bool onChart;
    UINT first;      // the first item's command
    UINT present;    // a command only this menu has
    UINT absent;
  };
  const Case cases[] = {
      // A right click selects what is under it, so the page comes before the chart.
      {"page", false, false, 57635, 32975, 32990},
      {"zoom on the page", true, false, 1765, 32944, 57635},
      {"chart", false, true, 57635, 32990, 32975},
      {"zoom on a chart", true, true, 1765, 32944, 57635},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown_.clear();
    SetZoomToolMode(c.zoom ? kZoomToolIn : kZoomToolOff);
    RightClick(c.onChart ? OnChart() : OnEmptyPage());
    ASSERT_EQ(shown_.size(), 1u);
    const Shown& shown = shown_[0];
    ASSERT_GE(shown.items.size(), 3u);
    EXPECT_EQ(shown.items[0].command, c.first);
    EXPECT_NE(Find(shown, c.present), nullptr);
    EXPECT_EQ(Find(shown, c.absent), nullptr);
    EXPECT_EQ(shown.maxTextWidth, 135);
    EXPECT_TRUE(shown.allOwnerDrawn);
    if (c.zoom) {
      EXPECT_EQ(shown.items[0].text, QString::fromUtf8("ズーム解除"));
      EXPECT_TRUE(shown.items[1].separator);
      EXPECT_EQ(shown.items[2].command, 32935u);
    }
  }
  EXPECT_TRUE(beeps_.empty());
}

TEST_F(ContextMenuLiveTest, ChartMenuFillsTheAxisSubmenu) {
  ASSERT_TRUE(OpenSample({}));
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, OnChart());
  Settle();
  RightClick(OnChart());
  ASSERT_EQ(shown_.size(), 1u);
  const Shown& shown = shown_[0];
  ASSERT_NE(Find(shown, 32990), nullptr);
  // Its state is the frame route's update, as the menu opens.
  EXPECT_TRUE(shown.axisSubmenu);
  // The submenu is on exactly when the window could fill it for the selected chart.
  QMenu probe;
  const bool fills = Wnd()->FillAxisMenu(Wnd()->GetCanvas()->GetSelectedChartId(), &probe) != 0;
  EXPECT_EQ(shown.axisEnabled, fills);
}

TEST_F(ContextMenuLiveTest, NegativeKindBeepsOnceAndShowsNothing) {
  ASSERT_TRUE(OpenSample({}));
  // The chart engine reports a type that allows no menu.
  static ChartRequestServices saved;
  saved = GetChartRequestServices();
  static ChartRequestServices negative;
  negative = saved;
  negative.getChartInfo = [](int16_t chartId, void* info) -> int32_t {
    const int32_t found = saved.getChartInfo ? saved.getChartInfo(chartId, info) : 0;
    pwbytes::PutU16LE(static_cast<uint8_t*>(info) + kChartInfoType, uint16_t(int16_t(-1)));
    return found ? found : 1;
  };
  SetChartRequestServices(&negative);
  RightClick(OnChart());
  SetChartRequestServices(&saved);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(beeps_, std::vector<UINT>{MB_OK});
}

}  // namespace
}  // namespace pwframetest
