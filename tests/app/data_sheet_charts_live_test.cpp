// The program started as pw7 starts with a document whose page charts its sheet: the data window
// warns before a person deletes or transposes cells a chart draws from, a transposition is undone
// and redone from the edit menu, and the data-changed step brings the charts up to the sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QGuiApplication>
#include <QStyleHints>

#include "chart/chart_object_info.h"
#include "chart/chart_regeneration.h"
#include "core/commands.h"
#include "core/core_vars.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "core/port_links.h"
#include "model/canvas.h"
#include "model/data_link.h"
#include "core/window_record.h"
#include "model/doc_record.h"
#include "model/front_sheet.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/resources/string_table.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/object_dump.h"
#include "tests/support/sample_document.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kData = QStringLiteral("データ");
const QString kEdit = QStringLiteral("編集");
constexpr UINT kDeleteColumns = 32873;
constexpr int kChartedColumn = 1;  // Q1 of both series
constexpr int kBlankColumn = 20;

QString Text(int32_t id) { return pwresources::LoadStringResource(id).value_or(QString()); }

class DataSheetChartsLive : public StartedProgramMenus {
 protected:
  bool Start() {
    if (!StartWithSample()) return false;
    child_->ShowDataWindow(TRUE);
    WaitFor([this] { return child_->GetDataWindow() && child_->GetDataWindow()->IsWindowVisible(); });
    Settle();
    DataWind* data = child_->GetDataWindow();
    grid_ = data ? data->GetGridCtl() : nullptr;
    return grid_ && grid_->m_CUGTopHdg && grid_->m_CUGTopHdg->GetWidget() && grid_->m_CUGGrid &&
           grid_->m_CUGGrid->GetWidget();
  }
  // A click on the column's heading selects the whole column, as a person does.
  void SelectColumn(int col) {
    grid_->SetLeftCol(std::max(0, col - 1));
    Settle();
    RECT r{};
    ASSERT_EQ(grid_->GetCellRect(col, 1, &r), UG_SUCCESS);
    // The click must not make a double click with the last one: the time is what is waited for.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(grid_->m_CUGTopHdg->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, grid_->m_GI->m_topHdgHeight / 2));
    ASSERT_TRUE(WaitFor([&] { return grid_->IsWholeColumnSelected(col); })) << col;
    Settle();
  }
  // The texts of the sheet's first rows and columns, row by row.
  std::vector<std::u16string> Cells() {
    std::vector<std::u16string> out;
    for (int32_t row = 0; row < 6; ++row)
      for (int col = 0; col < 6; ++col) {
        CUGCell cell;
        grid_->GetCell(col, row, &cell);
        out.push_back(cell.GetText());
      }
    return out;
  }
  static std::vector<std::u16string> Transposed(const std::vector<std::u16string>& cells) {
    std::vector<std::u16string> out(cells.size());
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 6; ++c) out[size_t(c * 6 + r)] = cells[size_t(r * 6 + c)];
    return out;
  }

  PWGridCtl* grid_ = nullptr;
};

// Deleting columns and transposing the sheet ask first, and the question says when charts draw
// from the cells; Cancel leaves the sheet as it was.
TEST_F(DataSheetChartsLive, TheQuestionsSayWhenAChartDrawsFromTheCells) {
  ASSERT_TRUE(Start());
  const std::vector<std::u16string> before = Cells();
  ASSERT_EQ(before[1], u"Q1") << "the sample's categories head the columns";
  boxAnswer_ = IDCANCEL;
  const QString charted = Text(4507);
  ASSERT_FALSE(charted.isEmpty());
  const struct {
    const char* name;
    int column;
    bool noCurrentPage;  // the charts are the data window's document's whatever is current
    bool warns;
  } cases[] = {{"a charted column", kChartedColumn, false, true},
               {"a blank column", kBlankColumn, false, false},
               {"a charted column, no page current", kChartedColumn, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(SelectColumn(c.column));
    boxes_.clear();
    if (c.noCurrentPage) {
      SetCurrentCanvasPort(nullptr);
      SetCurrentDocRecord(nullptr);
    }
    ASSERT_TRUE(Choose(kData, kDeleteColumns, QStringLiteral("削除")));
    pwtest::PumpUntil([&] { return (boxes_.size()) == (1u) && (QString::fromStdString(boxes_[0]).contains(charted)) == (c.warns); });
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(QString::fromStdString(boxes_[0]).contains(charted), c.warns) << boxes_[0];
  }
  boxes_.clear();
  ASSERT_TRUE(Choose(kData, ID_PW_DATA_TRANSPOSE));
  pwtest::PumpUntil([&] { return (boxes_.size()) == (1u) && (QString::fromStdString(boxes_[0])) == (Text(985)) && (Cells()) == (before); });
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), Text(985));
  EXPECT_EQ(Cells(), before);
}

// A transposition undone from the edit menu gives back the sheet as it was before, and redone
// gives the transposed one again.
TEST_F(DataSheetChartsLive, UndoAndRedoOfATranspositionSwapTheSheetBack) {
  ASSERT_TRUE(Start());
  // A person works in the sheet first, so that the edit menu is the data window's.
  ASSERT_NO_FATAL_FAILURE(SelectColumn(kBlankColumn));
  const std::vector<std::u16string> before = Cells();
  boxAnswer_ = IDOK;
  ASSERT_TRUE(Choose(kData, ID_PW_DATA_TRANSPOSE));
  const std::vector<std::u16string> transposed = Cells();
  ASSERT_EQ(transposed, Transposed(before));
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO)) << "the transposition is offered for undo";
  EXPECT_EQ(Cells(), before);
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_REDO));
  pwtest::PumpUntil([&] { return (Cells()) == (transposed); });
  EXPECT_EQ(Cells(), transposed);
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
  pwtest::PumpUntil([&] { return (Cells()) == (before); });
  EXPECT_EQ(Cells(), before);
}

// A cell rewritten without a change notice reaches the charts through the data-changed step,
// which counts the sheet's whole used extent as changed and clears the sheet's changed flag.
TEST_F(DataSheetChartsLive, TheDataChangedStepRebuildsTheChartsOverTheUsedExtent) {
  ASSERT_TRUE(Start());
  Handle prefs = GetPrefsHandle();
  ASSERT_TRUE(prefs && pwml_GetHandleSize(prefs) >= 8);
  const uint32_t savedFlags = pwbytes::GetU32LE(*prefs + 4);
  pwbytes::PutU32LE(*prefs + 4, savedFlags | kPrefsAutoChartUpdates);

  Wnd()->GetCanvas()->MakeCurrent(0);
  Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Wnd()->GetCanvas()->GetPort()))->objectList);
  int16_t chartId = 0;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity && !chartId; ++n) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (r->kind == kKindChart) chartId = r->chartId;
    i = r->next;
  }
  ASSERT_GT(chartId, 0);
  const auto dump = [&] {
    ChartObjectInfo info{};
    Handle sub = GetChartObjectInfo(chartId, &info) ? pwbytes::FromSlot<char*>(info.subList) : nullptr;
    return sub ? pwtest::DumpObjectList(sub) : std::string();
  };
  const std::string before = dump();
  ASSERT_FALSE(before.empty());

  // Sales and Costs in Q1 and Q4 rewritten in the grid's store, which tells nobody.
  for (const auto& [col, row] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{4, 1}, std::pair{4, 2}})
    ASSERT_TRUE(grid_->StoreCellText(col, int32_t(row), u"99"));
  SheetSummary sheet;
  ASSERT_TRUE(GetFrontSheet(&sheet));
  SetFrontSheetFlags(uint16_t(sheet.flags | kSheetChangedFlag));
  Settle();
  pwtest::PumpUntil([&] { return (dump() == before); });
  EXPECT_TRUE(dump() == before) << "nothing noted the change yet";

  ASSERT_EQ(doc_->GetDataBridge()->DataChanged(0), kStatusOK);
  Settle();
  pwtest::PumpUntil([&] { return (dump() != before) && (GetFrontSheet(&sheet)) && (sheet.flags & kSheetChangedFlag) == (0); });
  EXPECT_TRUE(dump() != before) << "the chart is drawn from the rewritten cells";
  ASSERT_TRUE(GetFrontSheet(&sheet));
  EXPECT_EQ(sheet.flags & kSheetChangedFlag, 0);
  if ((prefs = GetPrefsHandle())) pwbytes::PutU32LE(*prefs + 4, savedFlags);
}

}  // namespace
