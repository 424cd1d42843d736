// The program started as pw7 starts with the sample's column chart selected by a click; the axis
// sheets of グラフ › 軸 and the sheet of グラフ › オプション, page by page, swept with bad texts
// (see apply_sweep_live.h); キャンセル then leaves the chart's records and the undo list as
// before the sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "core/commands.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "platform/mfc/property_sheet.h"
#include "tests/app/apply_sweep_live.h"
#include "tests/app/axis_sheet_live.h"

namespace {

constexpr UINT kCmdChartOptions = 32841;

class AxisSheetApplySweepLive : public pwtest::ApplySweep<pwtest::AxisSheetLive> {
 protected:
  // The chart's axis records of the five axes and the chart's records of the first.
  std::vector<uint8_t> ChartState(int16_t chartId) {
    std::vector<uint8_t> out;
    for (int16_t axis = 1; axis <= 4; ++axis) {
      ChartAttrRequest r = Read(chartId, axis, 0x17FFF & ~uint64_t(0x4));
      // The page scale and offset each generation derives from the plot's size.
      std::fill(r.axisRec + 120, r.axisRec + 144, uint8_t(0));
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(r.data());
      out.insert(out.end(), bytes + 32, bytes + sizeof r);
    }
    return out;
  }
};

// The value axis, the category axis and the chart options sheet: each bad text refused in
// Japanese or shown as the number taken, and キャンセル after the 適用 presses leaves the chart and
// the undo list as they were.
TEST_F(AxisSheetApplySweepLive, BadTextsAppliedThenCancelledLeaveNothingTakenSilentlyNorAStep) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  std::vector<std::string> faults;
  boxAnswer_ = IDOK;
  const struct {
    UINT command;
    const char* name;
    const char* under;
  } sheets[] = {{kCmdValueAxis, "値 (Y) 軸", "軸"}, {kCmdCategoryAxis, "項目 (X) 軸", "軸"}, {kCmdChartOptions, "オプション", nullptr}};
  for (const auto& s : sheets) {
    SCOPED_TRACE(s.name);
    ASSERT_EQ(SelectFirstChart(), chartId);
    const std::vector<uint8_t> before = ChartState(chartId);
    const int steps = UndoSteps();
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* sheet = dynamic_cast<CPropertySheet*>(static_cast<CDialog*>(r.dialog));
      if (!sheet) return IDCANCEL;
      ran = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
      Settle();
      SweepDialog(sheet, s.name, faults);
      if (sheet->GetSafeWidget()->isVisible()) {
        QTest::mouseClick(sheet->GetButton(IDCANCEL), Qt::LeftButton);
        Settle();
      }
      return IDCANCEL;
    };
    const bool chosen = s.under ? Choose(QStringLiteral("グラフ"), s.command, QString::fromUtf8(s.under))
                                : Choose(QStringLiteral("グラフ"), s.command);
    modal_ = nullptr;
    Settle();
    ASSERT_TRUE(chosen && ran);
    EXPECT_TRUE(ChartState(chartId) == before) << "キャンセル gives the chart of before";
    EXPECT_EQ(UndoSteps(), steps) << "and leaves no step";
  }
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

}  // namespace
