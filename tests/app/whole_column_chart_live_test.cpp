// A chart made from whole columns in the program started as pw7 starts: a click on one column's
// heading, a shift-click on another's, then the gallery. The chart takes the rows of those columns
// that hold data, as a selection of the same cells does: its series have the sheet's points, and
// its category labels are the sheet's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QStyleHints>

#include "chart/symbols.h"
#include "core/commands.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "model/canvas.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/file_dialog.h"
#include "tests/app/gallery_chart_live.h"
#include "tests/support/chart_text_reader.h"
#include "tests/support/sample_document.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t kLineType = pwtest::kSampleLineType;
constexpr int16_t kSeriesLineId = -22;
constexpr int16_t kCategoryLabelId = -43;

class WholeColumnChartLive : public pwtest::GalleryChartLive {
 protected:
  bool Start() {
    if (!StartWithSample()) return false;
    child_->ShowDataWindow(TRUE);
    pwtest::PumpUntil([this] { return SheetShown(); });
    DataWind* data = child_->GetDataWindow();
    grid_ = data ? data->GetGridCtl() : nullptr;
    return grid_ && grid_->m_CUGTopHdg && grid_->m_CUGTopHdg->GetWidget();
  }
  // The data window shown with its sheet's headings.
  bool SheetShown() {
    DataWind* data = child_->GetDataWindow();
    PWGridCtl* grid = data ? data->GetGridCtl() : nullptr;
    return grid && grid->m_CUGTopHdg && grid->m_CUGTopHdg->GetWidget() && grid->m_CUGTopHdg->GetWidget()->isVisible();
  }
  // The data window shown, waited for.
  void ShowSheet() {
    child_->ShowDataWindow(TRUE);
    pwtest::PumpUntil([this] { return SheetShown(); });
  }
  // A click on a column's heading, with the modifiers given; the column selected whole is waited
  // for.
  void ClickHeading(int col, Qt::KeyboardModifiers mods) {
    grid_->SetLeftCol(std::max(0, col - 1));
    // The view moves at once (as far as the sheet lets it); one drain runs the paint it asked for.
    pwmessages::DispatchWaiting();
    RECT r{};
    ASSERT_EQ(grid_->GetCellRect(col, 1, &r), UG_SUCCESS);
    // Two clicks on the headings in a row must not make a double click: the time that tells them
    // apart has to pass.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(grid_->m_CUGTopHdg->GetWidget(), Qt::LeftButton, mods,
                      QPoint((r.left + r.right) / 2, grid_->m_GI->m_topHdgHeight / 2));
    pwtest::PumpUntil([&] { return grid_->IsWholeColumnSelected(col); });
  }
  std::vector<int16_t> ChartIds() {
    std::vector<int16_t> ids;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1, n = 0; h && i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (r->kind == kKindChart) ids.push_back(r->chartId);
      i = r->next;
    }
    return ids;
  }
  int16_t NewChart(const std::vector<int16_t>& before) {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h ? h->head : -1, n = 0; h && i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      if (r->kind == kKindChart && std::find(before.begin(), before.end(), r->chartId) == before.end()) return i;
      i = r->next;
    }
    return -1;
  }
  // What the chart shows: the points of each series line, and its category labels' texts.
  struct Shown {
    std::vector<size_t> points;
    std::vector<std::u16string> categories;
  };
  Shown Read(int16_t index) {
    Shown out;
    const ObjectRecord* chart = ObjectRecordAt(List(), index);
    Handle own = chart ? pwbytes::FromSlot<char*>(chart->data) : nullptr;
    const ObjectListHeader* h = ObjectListHeaderOf(own);
    for (int16_t i = h ? h->head : -1, n = 0; h && i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord r = *ObjectRecordAt(own, i);
      if (r.elementId == kSeriesLineId) {
        Handle pool = pwbytes::FromSlot<char*>(r.link);
        const int64_t offset = int32_t(r.data2);
        out.points.push_back(pool && offset >= 0 && offset + 2 <= pwml_GetHandleSize(pool)
                                 ? pwbytes::GetU16LE(*pool + offset)
                                 : 0);
      } else if (r.elementId == kCategoryLabelId) {
        out.categories.push_back(pwtest::ReadChartObjectText(own, i).value_or(u"?"));
      }
      i = r.next;
    }
    return out;
  }

  PWGridCtl* grid_ = nullptr;
};

// Whole columns chart as the cells of those columns that hold data do: the same series of the
// same points, labelled by the sheet's categories. The sample's sheet runs its series along the
// rows (categories in row 0 of columns 1 to 4, two series under them); a block of the sheet set to
// series down the columns holds its categories in its first column and three series beside it.
TEST_F(WholeColumnChartLive, AChartOfWholeColumnsTakesTheRowsThatHoldData) {
  ASSERT_TRUE(Start());
  constexpr int kFirst = 10, kRows = 40;
  std::vector<std::u16string> rowCategories;
  for (int32_t row = 1; row <= kRows; ++row) {
    const std::u16string name = u"c" + QString::number(row).toStdU16String();
    rowCategories.push_back(name);
    grid_->SetCellText(kFirst, row, name.c_str(), 0);
    for (int col = kFirst + 1; col <= kFirst + 3; ++col)
      grid_->SetCellText(col, row, QString::number(row * (col - kFirst) % 17 + 1).toStdU16String().c_str(), 0);
  }
  for (int col = kFirst + 1; col <= kFirst + 3; ++col)
    grid_->SetCellText(col, 0, (u"s" + QString::number(col).toStdU16String()).c_str(), 0);
  const pwtest::SampleData sample;
  struct Case {
    const char* name;
    bool downColumns;
    int left, right, bottom;  // the columns, and the last row that holds data
    std::vector<std::u16string> categories;
    size_t series;
  } cases[] = {
      {"series along the rows", false, 1, pwtest::SampleData::kPoints, 2,
       std::vector<std::u16string>(std::begin(sample.categories), std::end(sample.categories)), 2},
      {"series down the columns", true, kFirst, kFirst + 3, kRows, rowCategories, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowSheet();
    // A person works in the sheet first, so that the data menu serves it.
    ASSERT_NO_FATAL_FAILURE(ClickHeading(c.left, Qt::NoModifier));
    if (c.downColumns) { ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_SERIES_IN_COLUMNS)); }
    std::vector<size_t> cellPoints;
    for (const bool headings : {false, true}) {
      SCOPED_TRACE(headings ? "whole columns by their headings" : "the same cells selected");
      ShowSheet();
      if (headings) {
        ASSERT_NO_FATAL_FAILURE(ClickHeading(c.left, Qt::NoModifier));
        ASSERT_NO_FATAL_FAILURE(ClickHeading(c.right, Qt::ShiftModifier));
        for (int col = c.left; col <= c.right; ++col) ASSERT_TRUE(grid_->IsWholeColumnSelected(col)) << col;
      } else {
        grid_->ClearSelection();
        grid_->SelectRange(c.left, 0, c.right, c.bottom, FALSE);
        pwmessages::DispatchWaiting();  // the selection is set at once; one drain runs what it posted
      }
      const std::vector<int16_t> before = ChartIds();
      ASSERT_EQ(MakeFromGallery(kLineType), kLineType);
      EXPECT_TRUE(boxes_.empty()) << boxes_.front();
      const int16_t made = NewChart(before);
      ASSERT_GE(made, 0) << "a new chart on the page";
      const Shown shown = Read(made);
      ASSERT_EQ(shown.points.size(), c.series);
      // Every series has a point for each category: its line's list holds both ends of each
      // segment.
      for (size_t points : shown.points) EXPECT_EQ(points, 2 * c.categories.size() - 2);
      EXPECT_EQ(shown.categories, c.categories);
      if (!headings) cellPoints = shown.points;
      else EXPECT_EQ(shown.points, cellPoints);
    }
  }
}

// The sheet of the issue: a file of four columns of numbers under a heading line imported through
// the data menu into a new sheet, its columns chosen by their headings. The chart has a point for
// each imported row, as when the cells are selected by hand.
TEST_F(WholeColumnChartLive, AnImportedFileChartedByItsColumnHeadingsHasAPointForEachRow) {
  ASSERT_TRUE(Start());
  constexpr int kRows = 1000;
  const QString csv = dir_.filePath(QStringLiteral("four.csv"));
  {
    QByteArray bytes("a,b,c,d\n");
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < 4; ++c) bytes += QByteArray::number((r * (c + 3)) % 101) + (c < 3 ? "," : "\n");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QStringLiteral("CFileDialog")) static_cast<CFileDialog*>(r.dialog)->m_fileName = csv;
    return IDOK;
  };
  grid_->NewSheet();
  pwtest::PumpUntil([this] { return SheetShown(); });
  ASSERT_NO_FATAL_FAILURE(ClickHeading(1, Qt::NoModifier));
  QCursor::setPos(app_->GetMainMenuBar()->mapToGlobal(QPoint(5, 5)));
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_IMPORT));
  modal_ = nullptr;
  pwtest::PumpUntil([&] { return grid_->GetNumberRows() == kRows + 1; });
  ASSERT_EQ(grid_->GetNumberRows(), kRows + 1);
  std::vector<Shown> charts;
  for (const bool headings : {false, true}) {
    SCOPED_TRACE(headings ? "whole columns by their headings" : "the same cells selected");
    ShowSheet();
    if (headings) {
      ASSERT_NO_FATAL_FAILURE(ClickHeading(1, Qt::NoModifier));
      ASSERT_NO_FATAL_FAILURE(ClickHeading(4, Qt::ShiftModifier));
      for (int col = 1; col <= 4; ++col) ASSERT_TRUE(grid_->IsWholeColumnSelected(col)) << col;
    } else {
      grid_->ClearSelection();
      grid_->SelectRange(1, 0, 4, kRows, FALSE);
      pwmessages::DispatchWaiting();
    }
    const std::vector<int16_t> before = ChartIds();
    ASSERT_EQ(MakeFromGallery(kLineType), kLineType);
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    const int16_t made = NewChart(before);
    ASSERT_GE(made, 0) << "a new chart on the page";
    charts.push_back(Read(made));
    EXPECT_EQ(charts.back().points, std::vector<size_t>(4, size_t(2 * kRows - 2)));
  }
  EXPECT_EQ(charts[1].categories, charts[0].categories);
}

}  // namespace
