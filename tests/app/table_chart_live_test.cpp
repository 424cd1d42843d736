// A table chart made in the program started as pw7 starts: cells of the data sheet selected,
// グラフ › ギャラリー, the table type clicked and OK leave a table on the page, one text and one
// background a cell, the selected values shown.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include <QPushButton>

#include "chart/chart_engine_services.h"
#include "chart/chart_regeneration.h"
#include "chart/types/table_chart.h"
#include "core/commands.h"
#include "draw/page_coords.h"
#include "objects/selection.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"
#include "tests/app/gallery_chart_live.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"

namespace {

class TableChartLive : public pwtest::GalleryChartLive {
 protected:
  // The index in the page's list of the first chart object of the type; -1 when none.
  int16_t ChartObjectOfType(int type) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    const ObjectListHeader* h = ObjectListHeaderOf(Page());
    const int16_t count = h ? h->capacity : 0;
    for (int16_t i = 0; i < count; ++i) {
      // Copied out: the chart type's lookup may move the list.
      const ObjectRecord* at = ObjectRecordAt(Page(), i);
      if (!at) continue;
      const ObjectRecord r = *at;
      if (r.kind != kKindFreeSlot && r.chartId > 0 && canvas->GetChartTypeOfChart(r.chartId) == type) return i;
    }
    return -1;
  }
  // Clicks empty page, then the object a quarter down its middle, as a person picks a chart.
  void ClickObject(int16_t index) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    const LRect b = ObjectRecordAt(Page(), index)->bounds;
    Point p{}, empty{};
    LPtToPt(canvas->GetPort(), LPoint{b.top + (b.bottom - b.top) / 4, (b.left + b.right) / 2}, &p, Point{0, 0});
    LPtToPt(canvas->GetPort(), LPoint{700 * 256, 300 * 256}, &empty, Point{0, 0});
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(empty.h, empty.v));
    Settle();
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, QPoint(p.h, p.v));
    Settle();
  }
  // The bounds of the objects of a chart object's own list.
  LRect MembersBounds(int16_t index) {
    LRect b{};
    Handle list = pwbytes::FromSlot<char*>(ObjectRecordAt(Page(), index)->data);
    EXPECT_GE(GetSelectionBounds(Wnd()->GetCanvas()->GetPort(), list, &b, 0, nullptr), 0);
    return b;
  }
  // The geometry of the first object of a chart object's own list with the element id.
  LRect MemberGeometry(int16_t index, int16_t elementId) {
    Handle list = pwbytes::FromSlot<char*>(ObjectRecordAt(Page(), index)->data);
    for (int16_t j = ObjectListHeaderOf(list)->head; j >= 0; j = ObjectRecordAt(list, j)->next)
      if (ObjectRecordAt(list, j)->elementId == elementId) return ObjectRecordAt(list, j)->geometry;
    ADD_FAILURE() << "no element " << elementId;
    return {};
  }
  Handle Page() {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // The texts of the objects of the chart's own list, and the number of its rectangles.
  void ChartContents(int16_t chartId, std::vector<std::u16string>* texts, int* rectangles) {
    Handle page = Page();
    const ObjectListHeader* h = ObjectListHeaderOf(page);
    // The count copied: unflattening a text allocates, and the header may move.
    const int16_t count = h ? h->capacity : 0;
    for (int16_t i = 0; i < count; ++i) {
      const ObjectRecord* r = ObjectRecordAt(page, i);
      if (!r || r->kind != kKindChart || r->chartId != chartId) continue;
      Handle list = pwbytes::FromSlot<char*>(r->data);
      for (int16_t j = ObjectListHeaderOf(list)->head; j >= 0; j = ObjectRecordAt(list, j)->next) {
        const ObjectRecord* o = ObjectRecordAt(list, j);
        if (o->kind == kKindRect) ++*rectangles;
        if (o->kind != kKindText) continue;
        Handle record = UnflattenStyledText(nullptr, pwbytes::FromSlot<char*>(o->data));
        if (!record) continue;
        const StyledTextRecord* t = RecordOf(record);
        std::u16string text;
        for (int32_t c = 0; c + 1 < t->textLength; ++c) text.push_back(char16_t(uint8_t((*SlotHandle(t->text))[c])));
        DisposeStyledText(record);
        texts->push_back(text);
      }
    }
  }
};

TEST_F(TableChartLive, TheGallerysTableShowsTheSelectedCells) {
  ASSERT_TRUE(StartWithSample());
  PWGridCtl* grid = child_->GetDataGrid();
  ASSERT_NE(grid, nullptr);
  const char16_t* values[2][2] = {{u"1", u"3"}, {u"2", u"4"}};
  for (int col = 1; col <= 2; ++col)
    for (int32_t row = 1; row <= 2; ++row) grid->SetCellText(col, row, values[col - 1][row - 1], 0);
  grid->ClearSelection();
  grid->SelectRange(1, 1, 2, 2, FALSE);
  int32_t chosen = -1;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
    auto* g = static_cast<CChartGallery*>(r.dialog);
    CChartListCtrl* list = g->List();
    // The gallery's list filled and shown by what it posted at its start.
    EXPECT_TRUE(pwtest::PumpUntil([list] { return list->isVisible() && list->count() > 0; }));
    for (int i = 0; i < list->count() && g->GetSelectedChartType() != 40; ++i)
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
    chosen = g->GetSelectedChartType();
    QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(IDOK)), Qt::LeftButton);
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(QStringLiteral("グラフ"), ID_PW_CHART_GALLERY));
  modal_ = nullptr;
  for (int i = 0; i < 10; ++i) Settle();
  ASSERT_EQ(chosen, 40);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const int16_t made = Wnd()->GetCanvas()->GetSelectedChartId();
  ASSERT_GT(made, 0);
  EXPECT_EQ(Wnd()->GetCanvas()->GetChartTypeOfChart(made), 40);
  std::vector<std::u16string> texts;
  int rectangles = 0;
  ChartContents(made, &texts, &rectangles);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"1", u"2", u"3", u"4"}));
  // A background a cell and the table's background (and its frame, when the chart has one).
  EXPECT_GE(rectangles, 5);
}

TEST_F(TableChartLive, AddingATableToAColumnChartLinksItAndItsUpdateStandsItBelowTheChart) {
  ASSERT_TRUE(StartWithSample());
  const int16_t column = ChartObjectOfType(2);
  ASSERT_GE(column, 0);
  const int16_t columnId = ObjectRecordAt(Page(), column)->chartId;
  ClickObject(column);
  ASSERT_EQ(Wnd()->GetCanvas()->GetCurrentChartId(), columnId);
  ASSERT_TRUE(StateOf(QStringLiteral("グラフ"), 32998).enabled) << "add data table";
  ASSERT_TRUE(Choose(QStringLiteral("グラフ"), 32998));
  for (int i = 0; i < 5; ++i) Settle();
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const int16_t table = ChartObjectOfType(40);
  ASSERT_GE(table, 0);
  const int16_t tableId = ObjectRecordAt(Page(), table)->chartId;
  // Linked both ways.
  EXPECT_TRUE(ObjectRecordAt(Page(), table)->flags & kObjLinkedToChart);
  EXPECT_EQ(ObjectRecordAt(Page(), table)->elementId, columnId);
  EXPECT_TRUE(ObjectRecordAt(Page(), column)->flags & kObjLinkedToChart);
  EXPECT_EQ(ObjectRecordAt(Page(), column)->elementId, tableId);
  EXPECT_FALSE(StateOf(QStringLiteral("グラフ"), 32998).enabled) << "a chart gets one table";

  // The column chart's update brings its table along, now built against it: its frame 1536
  // below the chart's objects and right-aligned with the chart's frame.
  ClickObject(column);
  Regeneration().lastChartId = -1;
  ASSERT_TRUE(Choose(QStringLiteral("グラフ"), 32838));
  for (int i = 0; i < 5; ++i) Settle();
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(Regeneration().lastChartId, tableId) << "the table follows its chart";
  const LRect drawn = MembersBounds(column);
  LRect frame{};
  ASSERT_EQ(GetChartFrame(nullptr, columnId, &frame), 0);
  const LRect background = MemberGeometry(table, kTableBackgroundId);
  EXPECT_EQ(background.top, drawn.bottom + 1536);
  EXPECT_EQ(background.right, frame.right);
}

}  // namespace

namespace {

struct TextCell {
  std::string text;
  int32_t lines;
  LRect bounds;
};

// The text cells of a chart object's own list: their texts, line counts and bounds.
std::vector<TextCell> TextCells(Handle list) {
  std::vector<TextCell> cells;
  for (int16_t j = ObjectListHeaderOf(list)->head; j >= 0; j = ObjectRecordAt(list, j)->next) {
    if (ObjectRecordAt(list, j)->kind != kKindText) continue;
    // Unflattening allocates: the record is read again after it.
    Handle record = UnflattenStyledText(nullptr, pwbytes::FromSlot<char*>(ObjectRecordAt(list, j)->data));
    if (!record) continue;
    TextCell cell{{}, RecordOf(record)->lineCount, ObjectRecordAt(list, j)->bounds};
    const StyledTextRecord* t = RecordOf(record);
    for (int32_t c = 0; c + 1 < t->textLength; ++c) cell.text.push_back((*SlotHandle(t->text))[c]);
    DisposeStyledText(record);
    cells.push_back(cell);
  }
  return cells;
}

// The table made with グラフ › 表の追加 is built as its chart's table from the start: below the
// chart, a column for each category as wide as the chart's category spacing, and every value and
// series name on one line.
TEST_F(TableChartLive, AnAddedTableStandsBelowItsChartWithEveryCellOnOneLine) {
  ASSERT_TRUE(StartWithSample());
  const int16_t column = ChartObjectOfType(2);
  ASSERT_GE(column, 0);
  const int16_t columnId = ObjectRecordAt(Page(), column)->chartId;
  ClickObject(column);
  ASSERT_TRUE(Choose(QStringLiteral("グラフ"), 32998));
  for (int i = 0; i < 5; ++i) Settle();
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const int16_t table = ChartObjectOfType(40);
  ASSERT_GE(table, 0);
  const LRect drawn = MembersBounds(column);
  LRect frame{};
  ASSERT_EQ(GetChartFrame(nullptr, columnId, &frame), 0);
  const LRect background = MemberGeometry(table, kTableBackgroundId);
  EXPECT_EQ(background.top, drawn.bottom + 1536) << "below the chart, not over it";
  EXPECT_EQ(background.right, frame.right);

  const std::vector<TextCell> cells = TextCells(pwbytes::FromSlot<char*>(ObjectRecordAt(Page(), table)->data));
  ASSERT_FALSE(cells.empty());
  const int32_t spacing = (frame.right - frame.left) / 4;  // the sample's four categories
  int values = 0;
  for (const TextCell& c : cells) {
    EXPECT_EQ(c.lines, 1) << c.text;
    EXPECT_GT(c.bounds.right - c.bounds.left, 0) << c.text;
    EXPECT_LE(c.bounds.right - c.bounds.left, spacing) << c.text;
    if (!c.text.empty() && std::isdigit(static_cast<unsigned char>(c.text[0]))) ++values;
  }
  EXPECT_EQ(values, 8) << "two series of four values";
}

}  // namespace
