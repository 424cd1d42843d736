// The program started as pw7 starts with the sample's column chart selected by a click: グラフ ›
// 軸 › 値 (Y) and an axis length on the appearance page that makes the chart outgrow its canvas.
// The canvas grows with the chart in the one step of the change: キャンセル after 適用, and
// 元に戻す after OK, give back the chart and the canvas as they were, and やり直し grows it again.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QPushButton>
#include <QTest>

#include "core/commands.h"
#include "core/port_links.h"
#include "tests/app/axis_sheet_live.h"
#include "ui/axis/axis_appearance.h"

namespace {

using A = CAxisAppearance;

struct State {
  SIZE pages;
  LRect bounds;
  std::vector<uint8_t> axis;
  int steps;
};

bool operator==(const LRect& a, const LRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

class AxisCanvasGrowthLive : public pwtest::AxisSheetLive {
 protected:
  State Now(int16_t chartId) {
    State s{};
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(Wnd()->GetCanvas()->GetPort())))
      s.pages = SIZE{w->pagesAcross, w->pagesDown};
    if (const ObjectRecord* r = ObjectRecordAt(List(), 0)) s.bounds = r->bounds;
    s.axis = Scale(Read(chartId, 1, 0x1));
    s.steps = UndoSteps();
    return s;
  }
  static void ExpectSame(const State& a, const State& b, const char* when) {
    EXPECT_EQ(a.pages.cx, b.pages.cx) << when << ": pages across";
    EXPECT_EQ(a.pages.cy, b.pages.cy) << when << ": pages down";
    EXPECT_TRUE(a.bounds == b.bounds) << when << ": the chart's bounds";
    EXPECT_TRUE(a.axis == b.axis) << when << ": the axis record";
    EXPECT_EQ(a.steps, b.steps) << when << ": the undo list";
  }
  // The long axis outgrew the canvas, in the one undo step of the change.
  static void ExpectGrownInOneStep(const State& now, const State& before) {
    ASSERT_GT(now.pages.cx * now.pages.cy, before.pages.cx * before.pages.cy) << "the long axis outgrows the canvas";
    EXPECT_EQ(now.steps, before.steps + 1) << "one step for the change and its growth";
  }
  // The sample's chart selected and taken as it was, then the value axis's sheet on 外観 with an
  // axis length the chart outgrows its canvas with; the test's own steps then, the sheet open.
  void LengthenTheAxis(int16_t& chartId, State& before, const std::function<void(CAxisDialogPropSheet*)>& then) {
    ASSERT_TRUE(StartWithSample());
    chartId = SelectFirstChart();
    ASSERT_GT(chartId, 0);
    before = Now(chartId);
    ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("外観"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
      Type(page, A::kIdLength, "100");
      then(sheet);
    }));
  }
  void Edit(UINT command) {
    ASSERT_TRUE(SelectFirstChart() > 0);
    ASSERT_TRUE(Choose(QStringLiteral("編集"), command));
    Settle();
  }
};

// 適用 grows the canvas in the one step it records; キャンセル takes it all back, and leaves
// nothing for 元に戻す to find.
TEST_F(AxisCanvasGrowthLive, CancelAfterApplyGivesBackTheChartAndTheCanvas) {
  int16_t chartId = 0;
  State before{};
  ASSERT_NO_FATAL_FAILURE(LengthenTheAxis(chartId, before, [&](CAxisDialogPropSheet* sheet) {
    Press(sheet, ID_APPLY_NOW);
    const State applied = Now(chartId);
    ASSERT_NO_FATAL_FAILURE(ExpectGrownInOneStep(applied, before));
    Press(sheet, IDCANCEL);
  }));
  ExpectSame(Now(chartId), before, "キャンセル");
  EXPECT_TRUE(boxes_.empty());
}

// OK, then 元に戻す and やり直し from the menu, twice over: each undo gives the chart and canvas
// of before, each redo the grown ones, and neither records a step of its own.
TEST_F(AxisCanvasGrowthLive, UndoAndRedoTakeTheCanvasGrowthWithTheAxis) {
  int16_t chartId = 0;
  State before{};
  ASSERT_NO_FATAL_FAILURE(LengthenTheAxis(chartId, before, [&](CAxisDialogPropSheet* sheet) { Press(sheet, IDOK); }));
  const State changed = Now(chartId);
  ASSERT_NO_FATAL_FAILURE(ExpectGrownInOneStep(changed, before));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Edit(ID_EDIT_UNDO);
    ExpectSame(Now(chartId), before, "元に戻す");
    Edit(ID_EDIT_REDO);
    ExpectSame(Now(chartId), changed, "やり直し");
  }
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
