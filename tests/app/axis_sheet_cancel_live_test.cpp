// The program started as pw7 starts with the sample's column chart selected by a click: グラフ ›
// 軸 › 値 (Y) through the menu bar, the value page's secondary axis chosen and its 2次軸の表示
// clicked (alone, and with the date scale, whose page writes the switch on its own at once).
// 適用 shows the secondary axis on the page, キャンセル then takes it back: the page draws as
// before the sheet and the chart's settings are those of before. OK keeps it; 元に戻す then takes
// it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "core/commands.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/property_sheet.h"
#include "tests/app/axis_sheet_live.h"
#include "tests/app/picture_compare.h"
#include "ui/axis/axis_value.h"

namespace {

// Channels a regeneration may smooth a shade apart.
constexpr int kChannelTolerance = 8;

int ApartPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += pwtest::ChannelDistance(a.pixel(x, y), b.pixel(x, y)) > kChannelTolerance;
  return n;
}

// What the sheet's value page edits of the two value axes: record 108 (whose bit 0x1 shows the
// secondary value axis) and the two axis records, without the page scale and offset each
// generation derives from the plot's size.
struct AxisSettings {
  std::vector<uint8_t> overlay, primary, secondary;
  bool operator==(const AxisSettings&) const = default;
  bool SecondaryShown() const { return overlay.size() == 8 && (overlay[0] & 0x1) != 0; }
};

struct Case {
  const char* name;
  bool dated;  // the secondary axis's scale made 日付 too
};
const Case kCases[] = {{"2次軸の表示", false}, {"2次軸の表示 and 日付", true}};

class AxisSheetCancelLive : public pwtest::AxisSheetLive {
 protected:
  AxisSettings Settings(int16_t chartId) {
    auto axis = [](const ChartAttrRequest& r) {
      std::vector<uint8_t> out(r.axisRec, r.axisRec + sizeof r.axisRec);
      std::fill(out.begin() + 120, out.begin() + 144, uint8_t(0));
      return out;
    };
    const ChartAttrRequest main = Read(chartId, 1, 0x5);
    const ChartAttrRequest twin = Read(chartId, 2, 0x1);
    return {std::vector<uint8_t>(main.rec108, main.rec108 + sizeof main.rec108), axis(main), axis(twin)};
  }
  // The sample's chart was drawn by another run, whose look (fills, title face) a chart drawn
  // again from its settings does not keep: グラフ › データの更新 draws it again by this run, and
  // the chart is selected again. Its chart id, 0 when a step failed.
  int16_t SelectRedrawnChart() {
    if (SelectFirstChart() <= 0) return 0;
    UINT update = 0;
    if (QMenu* chart = OpenMenu(QStringLiteral("グラフ")))
      for (QAction* a : chart->actions())
        if (a->text().startsWith(QStringLiteral("データの更新"))) update = pwmfc::CommandId(a);
    CloseMenus();
    if (!update || !Choose(QStringLiteral("グラフ"), update)) return 0;
    Settle();
    return SelectFirstChart();
  }
  // The sheet of グラフ › 軸 › 値 (Y) on its value page, with the secondary axis chosen in the
  // page's list, its 2次軸の表示 clicked and, for a dated case, its 日付 clicked, handed to close;
  // false when any step failed.
  bool ToggleSecondaryAxis(const Case& c, const std::function<void(CAxisDialogPropSheet*)>& close) {
    bool toggled = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* sheet = r.name == QLatin1String("CAxisDialogPropSheet")
                        ? dynamic_cast<CAxisDialogPropSheet*>(static_cast<CDialog*>(r.dialog))
                        : nullptr;
      if (!sheet) return IDCANCEL;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
      Settle();
      auto* page = dynamic_cast<CAxisValue*>(sheet->GetPageOf(AxisPageClass::kValue));
      QTabWidget* tabs = sheet->GetTabControl();
      if (!page || !tabs) return IDCANCEL;
      const int index = sheet->GetPageIndex(page);
      if (tabs->currentIndex() != index) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        WaitFor([tabs, index] { return tabs->currentIndex() == index; });
        Settle();
      }
      auto* selector = qobject_cast<QComboBox*>(page->GetDlgItem(CAxisPage::kIdAxisSelector));
      if (!selector || !selector->isVisible() || selector->count() < 2) return IDCANCEL;
      // The list's arrow clicked, the second entry reached with the keys and Return.
      QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(selector->width() - 4, selector->height() / 2));
      QAbstractItemView* popup = selector->view();
      if (!WaitFor([popup] { return popup->isVisible(); })) return IDCANCEL;
      QTest::keyClick(popup, Qt::Key_Home);
      QTest::keyClick(popup, Qt::Key_Down);
      QTest::keyClick(popup, Qt::Key_Return);
      WaitFor([popup] { return !popup->isVisible(); });
      Settle();
      auto* shown = qobject_cast<QCheckBox*>(page->GetDlgItem(CAxisPage::kIdShowSecondary));
      if (selector->currentIndex() != 1 || !shown || !WaitFor([shown] { return shown->isVisible(); }))
        return IDCANCEL;
      const bool was = shown->isChecked();
      QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(4, shown->height() / 2));
      Settle();
      if (shown->isChecked() == was) return IDCANCEL;
      if (c.dated) {
        auto* date = qobject_cast<QRadioButton*>(page->GetDlgItem(CAxisValue::kIdDate));
        if (!date || !WaitFor([date] { return date->isEnabled(); })) return IDCANCEL;
        QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(4, date->height() / 2));
        Settle();
        if (!date->isChecked()) return IDCANCEL;
      }
      toggled = true;
      Shot(sheet, c.dated ? "axis_sheet_cancel_dated" : "axis_sheet_cancel_toggled");
      close(sheet);
      return IDCANCEL;
    };
    const bool chosen = Choose(QStringLiteral("グラフ"), kCmdValueAxis, QStringLiteral("軸"));
    modal_ = nullptr;
    Settle();
    return chosen && toggled;
  }
  void Click(CAxisDialogPropSheet* sheet, int id) {
    QPushButton* button = sheet->GetButton(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(WaitFor([button] { return button->isEnabled(); })) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
  }
};

// 適用 draws the secondary axis; キャンセル gives back the chart and the page of before the sheet,
// case after case.
TEST_F(AxisSheetCancelLive, CancelAfterApplyTakesTheSecondaryAxisBack) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectRedrawnChart();
  ASSERT_GT(chartId, 0);
  const AxisSettings before = Settings(chartId);
  const QImage page = PageAreaImage();
  ASSERT_FALSE(page.isNull());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AxisSettings applied;
    int appliedApart = 0;
    ASSERT_TRUE(ToggleSecondaryAxis(c, [&](CAxisDialogPropSheet* sheet) {
      Click(sheet, ID_APPLY_NOW);
      applied = Settings(chartId);
      appliedApart = ApartPixels(PageAreaImage(), page);
      Click(sheet, IDCANCEL);
    }));
    EXPECT_NE(applied.SecondaryShown(), before.SecondaryShown()) << "適用 stored the switch";
    EXPECT_GT(appliedApart, 200) << "and the page showed it";
    const AxisSettings after = Settings(chartId);
    EXPECT_EQ(after.SecondaryShown(), before.SecondaryShown()) << "キャンセル takes the switch back";
    EXPECT_TRUE(after == before) << "and gives the settings of before";
    EXPECT_EQ(ApartPixels(PageAreaImage(), page), 0) << "and the page of before";
    ASSERT_EQ(SelectFirstChart(), chartId);
  }
}

// OK keeps the secondary axis; 元に戻す in the 編集 menu then takes it back.
TEST_F(AxisSheetCancelLive, OkKeepsTheSecondaryAxisAndUndoTakesItBack) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectRedrawnChart();
  ASSERT_GT(chartId, 0);
  const AxisSettings before = Settings(chartId);
  const QImage page = PageAreaImage();
  ASSERT_FALSE(page.isNull());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ToggleSecondaryAxis(c, [&](CAxisDialogPropSheet* sheet) { Click(sheet, IDOK); }));
    EXPECT_NE(Settings(chartId).SecondaryShown(), before.SecondaryShown()) << "OK keeps the switch";
    EXPECT_GT(ApartPixels(PageAreaImage(), page), 200) << "and the page shows it";
    ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
    const AxisSettings after = Settings(chartId);
    EXPECT_EQ(after.SecondaryShown(), before.SecondaryShown()) << "元に戻す takes the switch back";
    EXPECT_TRUE(after == before) << "and gives the settings of before";
    EXPECT_EQ(ApartPixels(PageAreaImage(), page), 0) << "and the page of before";
    ASSERT_EQ(SelectFirstChart(), chartId);
  }
}

}  // namespace
