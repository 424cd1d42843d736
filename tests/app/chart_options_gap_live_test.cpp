// グラフ › オプション on the sample's column chart, chosen on the menu bar: a category gap typed on
// the 間隔 page turns Apply on, and Apply spaces the bars as the gap says.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <vector>

#include "model/canvas.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/mfc/property_sheet.h"
#include "tests/app/chart_clicks_live.h"
#include "ui/dialogs/two_d_opt_layout_pages.h"
#include "ui/dialogs/two_d_opt_sheet.h"

namespace {

constexpr UINT kCmdChartOptions = 32841;
constexpr UINT kApply = 12321;

class ChartOptionsGapLive : public pwtest::ColumnChartLive {
 protected:
  // The bars of the chart's first series, left to right, in page units.
  std::vector<LRect> Bars() {
    std::vector<LRect> out;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (!r || r->kind == kKindFreeSlot || r->chartId != chartId_ || r->kind != kKindChart) continue;
      Handle sub = pwbytes::FromSlot<char*>(r->data);
      for (int16_t k = 0; sub && k < ObjectListHeaderOf(sub)->capacity; ++k)
        if (const ObjectRecord* b = ObjectRecordAt(sub, k); b->kind != kKindFreeSlot && b->elementId == -11 && b->chartId == 1)
          out.push_back(b->bounds);
    }
    std::sort(out.begin(), out.end(), [](const LRect& a, const LRect& b) { return a.left < b.left; });
    return out;
  }
};

TEST_F(ChartOptionsGapLive, ACategoryGapTypedTurnsApplyOnAndSpacesTheBars) {
  const std::vector<LRect> before = Bars();
  ASSERT_GE(before.size(), 2u);
  const int32_t widthBefore = before[0].right - before[0].left;
  const int32_t pitchBefore = before[1].left - before[0].left;
  bool ran = false, applyBefore = true, applyAfterTyping = false, applyAfterApply = true;
  std::vector<LRect> applied;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    auto* sheet = dynamic_cast<CPropertySheet*>(static_cast<CDialog*>(r.dialog));
    if (!sheet) return IDCANCEL;
    ran = true;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
    QTabBar* bar = sheet->GetTabControl()->tabBar();
    int spacing = -1;
    for (int i = 0; i < bar->count(); ++i)
      if (bar->tabText(i).startsWith(QStringLiteral("間隔"))) spacing = i;
    EXPECT_GE(spacing, 0);
    if (spacing < 0) return IDCANCEL;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(spacing).center());
    QApplication::processEvents();
    applyBefore = sheet->GetButton(kApply)->isEnabled();
    auto* page = dynamic_cast<CDialog*>(sheet->GetActivePage());
    auto* edit = page ? qobject_cast<QLineEdit*>(page->GetDlgItem(C2DOptSpacing::kIdCategoryGap)) : nullptr;
    EXPECT_NE(edit, nullptr);
    if (!edit) return IDCANCEL;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("300"));
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    applyAfterTyping = sheet->GetButton(kApply)->isEnabled();
    if (qEnvironmentVariableIsSet("PW_SHOT_DIR"))
      sheet->GetSafeWidget()->grab().save(QDir(qEnvironmentVariable("PW_SHOT_DIR")).filePath(QStringLiteral("options-gap.png")));
    QTest::mouseClick(sheet->GetButton(kApply), Qt::LeftButton);
    Settle();
    applied = Bars();
    applyAfterApply = sheet->GetButton(kApply)->isEnabled();
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    return IDOK;
  };
  ASSERT_TRUE(Choose(QStringLiteral("グラフ"), kCmdChartOptions));
  modal_ = nullptr;
  Settle();
  pwtest::PumpUntil([&] { return (ran) && !(applyBefore) && (applyAfterTyping) && !(applyAfterApply) && (applied.size()) == (before.size()); });
  ASSERT_TRUE(ran);
  EXPECT_FALSE(applyBefore);
  EXPECT_TRUE(applyAfterTyping) << "a change turns Apply on";
  EXPECT_FALSE(applyAfterApply);
  ASSERT_EQ(applied.size(), before.size());
  // The pitch of a category holds the bars and the gap: at 300 % of a bar's width the bars narrow.
  const int32_t widthAfter = applied[0].right - applied[0].left;
  const int32_t pitchAfter = applied[1].left - applied[0].left;
  EXPECT_LT(widthAfter, widthBefore);
  EXPECT_NEAR(double(pitchAfter), double(pitchBefore), 256.0) << "the categories keep their places";
  const std::vector<LRect> kept = Bars();
  ASSERT_EQ(kept.size(), before.size());
  EXPECT_EQ(kept[0].right - kept[0].left, widthAfter) << "OK keeps it";
}

}  // namespace
