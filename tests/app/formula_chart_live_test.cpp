// The program started as pw7 starts with the sample document, whose page charts the first rows
// of its sheet: a person gives a charted column a formula in the formula dialog and later
// recalculates it from the data menu, and the chart draws what the column then holds, as it
// draws the same numbers typed by hand.
#include <gtest/gtest.h>

#include <string>

#include "chart/chart_object_info.h"
#include "chart/chart_regeneration.h"
#include "core/commands.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/window_record.h"
#include "model/canvas.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/formula_sheet_live.h"
#include "tests/support/object_dump.h"
#include "tests/support/sample_document.h"

namespace {

class FormulaChartLiveTest : public pwtest::FormulaSheetLive {
 protected:
  void TearDown() override {
    if (Handle prefs = GetPrefsHandle(); prefs && prefsKept_) pwbytes::PutU32LE(*prefs + 4, savedPrefsFlags_);
    FormulaSheetLive::TearDown();
  }
  // The sample with its data window, charts following the sheet on their own as the
  // preference asks; the page's chart found.
  bool StartSample() {
    if (!StartWithSampleFile()) return false;
    Handle prefs = GetPrefsHandle();
    if (!prefs || pwml_GetHandleSize(prefs) < 8) return false;
    savedPrefsFlags_ = pwbytes::GetU32LE(*prefs + 4);
    prefsKept_ = true;
    pwbytes::PutU32LE(*prefs + 4, savedPrefsFlags_ | kPrefsAutoChartUpdates);
    Wnd()->GetCanvas()->MakeCurrent(0);
    Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Wnd()->GetCanvas()->GetPort()))->objectList);
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity && !chartId_; ++n) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (r->kind == kKindChart) chartId_ = r->chartId;
      i = r->next;
    }
    child_->ShowDataWindow(TRUE);
    WaitFor([this] { return child_->GetDataWindow() && child_->GetDataWindow()->IsWindowVisible(); });
    Settle();
    data_ = child_->GetDataWindow();
    grid_ = data_ ? data_->GetGridCtl() : nullptr;
    if (!grid_ || !Cells() || chartId_ <= 0) return false;
    RECT r{};
    data_->GetWindowRect(&r);
    data_->MoveWindow(RECT{r.left, r.top, r.left + 640, r.top + 400});
    Settle();
    grid_->SetLeftCol(0);
    Settle();
    return true;
  }
  // The chart's objects once the sheet's changes have reached it.
  std::string Chart() {
    Settle();
    WaitFor([this] { return !data_->IsChangeTimerRunning(); });
    Settle();
    ChartObjectInfo info{};
    Handle sub = GetChartObjectInfo(chartId_, &info) ? pwbytes::FromSlot<char*>(info.subList) : nullptr;
    return sub ? pwtest::DumpObjectList(sub) : std::string();
  }
  QString Text(double v) { return QString::number(v, 'g', 15); }

  int16_t chartId_ = 0;
  uint32_t savedPrefsFlags_ = 0;
  bool prefsKept_ = false;
};

TEST_F(FormulaChartLiveTest, AChartedColumnsFormulaAndItsRecalculationRedrawTheChart) {
  ASSERT_TRUE(StartSample());
  // Column D of the charted rows 1 and 2, typed as A+B by hand: the picture to match.
  const double a1 = Number(1, 1).value_or(0), b1 = Number(2, 1).value_or(0);
  const double a2 = Number(1, 2).value_or(0), b2 = Number(2, 2).value_or(0);
  ASSERT_TRUE(Number(1, 1) && Number(2, 1) && Number(1, 2) && Number(2, 2)) << "the sample charts numbers";
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(4, 1, {Text(a1 + b1), Text(a2 + b2)}));
  const std::string typedSums = Chart();
  ASSERT_FALSE(typedSums.empty());
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(4, 1, {"1", "1"}));
  ASSERT_NE(Chart(), typedSums);

  // The formula A+B for column D.
  ASSERT_NO_FATAL_FAILURE(GiveFormula(4, QStringLiteral("A+B")));
  EXPECT_EQ(Number(4, 1), a1 + b1);
  EXPECT_EQ(Number(4, 2), a2 + b2);
  EXPECT_EQ(Chart(), typedSums) << "the chart draws the formula's values";

  // A1 changed, then データ › 数式の再計算.
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(1, 1, {"500"}));
  const std::string beforeRecalculation = Chart();
  ASSERT_TRUE(ChooseMenu(QStringLiteral("データ"), ID_PW_DATA_RECALCULATE));
  EXPECT_EQ(Number(4, 1), 500 + b1);
  const std::string recalculated = Chart();
  EXPECT_NE(recalculated, beforeRecalculation) << "the recalculated D1 reaches the chart";
  // The same number typed by hand gives the same chart.
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(4, 1, {"1"}));
  ASSERT_NE(Chart(), recalculated);
  ASSERT_NO_FATAL_FAILURE(TypeDownColumn(4, 1, {Text(500 + b1)}));
  EXPECT_EQ(Chart(), recalculated);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace
