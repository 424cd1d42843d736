// The program started as pw7 starts with the sample's column chart selected by a click: グラフ ›
// 軸 › 値 (Y) and an axis length on the appearance page that makes the chart outgrow its canvas.
// The canvas grows with the chart in the one step of the change: キャンセル after 適用, and
// 元に戻す after OK, give back the chart and the canvas as they were, and やり直し grows it again.
#include <gtest/gtest.h>

#include <vector>

#include <QPushButton>
#include <QTest>

#include "core/commands.h"
#include "document/pw_doc.h"
#include "core/port_links.h"
#include "document/undo_mgr.h"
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
    ChartAttrRequest r = Read(chartId, 1, 0x1);
    // The page scale and offset each generation derives from the plot's size.
    std::fill(r.axisRec + 120, r.axisRec + 144, uint8_t(0));
    s.axis.assign(r.axisRec, r.axisRec + sizeof r.axisRec);
    const CPWWinUndoMgr* manager = doc_ ? doc_->GetUndoManager() : nullptr;
    const CPWEventMgr* history = manager ? manager->FindTarget(reinterpret_cast<intptr_t>(doc_)) : nullptr;
    s.steps = history ? history->GetActionCount(kUndoStack) : 0;
    return s;
  }
  static void ExpectSame(const State& a, const State& b, const char* when) {
    EXPECT_EQ(a.pages.cx, b.pages.cx) << when << ": pages across";
    EXPECT_EQ(a.pages.cy, b.pages.cy) << when << ": pages down";
    EXPECT_TRUE(a.bounds == b.bounds) << when << ": the chart's bounds";
    EXPECT_TRUE(a.axis == b.axis) << when << ": the axis record";
    EXPECT_EQ(a.steps, b.steps) << when << ": the undo list";
  }
  static bool Grown(const State& now, const State& before) {
    return now.pages.cx * now.pages.cy > before.pages.cx * before.pages.cy;
  }
  void Press(CAxisDialogPropSheet* sheet, int id) {
    QPushButton* button = sheet->GetButton(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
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
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  const State before = Now(chartId);
  ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("外観"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
    Type(page, A::kIdLength, "100");
    Press(sheet, ID_APPLY_NOW);
    const State applied = Now(chartId);
    ASSERT_TRUE(Grown(applied, before)) << "the long axis outgrows the canvas";
    EXPECT_EQ(applied.steps, before.steps + 1) << "one step for the change and its growth";
    Press(sheet, IDCANCEL);
  }));
  ExpectSame(Now(chartId), before, "キャンセル");
  EXPECT_TRUE(boxes_.empty());
}

// OK, then 元に戻す and やり直し from the menu, twice over: each undo gives the chart and canvas
// of before, each redo the grown ones, and neither records a step of its own.
TEST_F(AxisCanvasGrowthLive, UndoAndRedoTakeTheCanvasGrowthWithTheAxis) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  const State before = Now(chartId);
  ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("外観"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
    Type(page, A::kIdLength, "100");
    Press(sheet, IDOK);
  }));
  const State changed = Now(chartId);
  ASSERT_TRUE(Grown(changed, before)) << "the long axis outgrows the canvas";
  EXPECT_EQ(changed.steps, before.steps + 1) << "one step for the change and its growth";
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
