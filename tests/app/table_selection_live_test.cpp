// The table editor in the program started as pw7 starts: a table chart made from the gallery and
// clicked shows its hatched band and selects the whole table; a drag over cells selects them, one
// above the table whole columns, one left of it whole rows; a click on the icon toggles the whole
// table; a row's tick dragged up makes that row lower. With PW_TABLE_SHOT set the screen is saved
// there after the cell drag.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <map>

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/types/table_chart.h"
#include "chart/types/table_selection.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/command_actions.h"
#include "core/commands.h"
#include "tests/app/gallery_chart_live.h"
#include "tests/support/mouse_drag.h"

namespace {

class TableSelectionLive : public pwtest::GalleryChartLive {
 protected:
  const TableSelection* Selection() {
    Handle h = GetTableSelection(Port());
    return h && *h ? reinterpret_cast<const TableSelection*>(*h) : nullptr;
  }
  int32_t Cumulative(bool rows, int16_t i) {
    Handle h = GetTableSelection(Port());
    const TableSelection* s = Selection();
    const int32_t at = rows ? int32_t(sizeof(TableSelection)) + 16 * i : s->columnTable + 16 * i;
    return pwbytes::GetI32LE(*h + at);
  }
  LRect Frame() {
    LRect f{};
    EXPECT_EQ(GetChartFrame(nullptr, chartId_, &f), 0);
    return f;
  }
  QPoint At(LPoint p) {
    Point d{};
    LPtToPt(Port(), p, &d, Point{0, 0});
    return QPoint(d.h, d.v);
  }
  // The middle of cell (row, column), 0-based.
  QPoint Cell(int16_t row, int16_t column) {
    const LRect f = Frame();
    const int32_t top = row ? Cumulative(true, int16_t(row - 1)) : 0, bottom = Cumulative(true, row);
    const int32_t left = column ? Cumulative(false, int16_t(column - 1)) : 0, right = Cumulative(false, column);
    return At(LPoint{f.top + (top + bottom) / 2, f.left + (left + right) / 2});
  }
  // A press, the release a moment later, then done() waited for.
  void ClickAt(QPoint at, const std::function<bool()>& done) {
    QWidget* w = Wnd()->GetWidget();
    QTest::mouseMove(w, at);
    bool released = false;
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, at);
    QTimer::singleShot(20, w, [=, &released] {
      QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
      released = true;
    });
    pwtest::PumpUntil([&] { return released && done(); });
  }
  // A press at from; the moves and the release arrive while the editor tracks the drag; then
  // done() waited for.
  void Drag(QPoint from, QPoint to, const std::function<bool()>& done) {
    QWidget* w = Wnd()->GetWidget();
    pwtest::DragWhileTracked(w, from, {(from + to) / 2, to});
    pwtest::PumpUntil(done);
  }
  // The selection's mode is mode.
  std::function<bool()> Mode(int mode) {
    return [this, mode] { return Selection() && Selection()->mode == mode; };
  }
  QImage Shown() { return Wnd()->GetWidget()->grab().toImage(); }
  // The table made and clicked as a person picks it.
  bool MakeAndPickTable() {
    if (!StartWithSample()) return false;
    if (MakeFromGallery(40, pwtest::GalleryView::List, true) != 40) return false;
    chartId_ = Wnd()->GetCanvas()->GetSelectedChartId();
    if (chartId_ <= 0) return false;
    const LRect f = Frame();
    ClickAt(At(LPoint{f.bottom + 40 * 256, f.right + 40 * 256}), [this] { return Selection() == nullptr; });
    ClickAt(At(LPoint{(f.top + f.bottom) / 2, (f.left + f.right) / 2}), [this] { return Selection() != nullptr; });
    return Selection() != nullptr;
  }
  // The face of each text cell of the table, by the (row, column) its middle lies in.
  std::map<std::pair<int, int>, uint8_t> CellFaces() {
    std::map<std::pair<int, int>, uint8_t> out;
    Handle page = List();
    const ObjectListHeader* ph = ObjectListHeaderOf(page);
    for (int16_t i = 0; ph && i < ph->capacity; ++i) {
      const ObjectRecord* c = ObjectRecordAt(page, i);
      if (!c || c->kind != kKindChart || c->chartId != chartId_) continue;
      Handle sub = pwbytes::FromSlot<char*>(c->data);
      LRect f = Frame();
      Handle cells = GetTableSelection(Port());
      for (int16_t j = ObjectListHeaderOf(sub)->head; j >= 0; j = ObjectRecordAt(sub, j)->next) {
        const ObjectRecord* t = ObjectRecordAt(sub, j);
        if (t->kind != kKindText) continue;
        int16_t row = 0, column = 0;
        FindTableCell(cells, f, (t->bounds.top + t->bounds.bottom) / 2, (t->bounds.left + t->bounds.right) / 2, &row,
                      &column);
        out[{row, column}] = reinterpret_cast<const TextStyle*>(t->attributes)->face;
      }
    }
    return out;
  }
  bool ClickMainBarButton(UINT id) {
    for (QToolBar* bar : Main()->Window()->findChildren<QToolBar*>())
      for (QAction* action : bar->actions())
        if (pwmfc::CommandId(action) == id)
          if (QWidget* button = bar->widgetForAction(action); button && button->isVisible() && button->isEnabled()) {
            QTest::mouseClick(button, Qt::LeftButton);
            // The command runs inside the click; one drain runs what it posted.
            pwmessages::DispatchWaiting();
            return true;
          }
    return false;
  }
  int16_t chartId_ = -1;
};

// The format commands act on the cells the selection covers: bold on two data cells of one row
// makes those two bold and no other.
TEST_F(TableSelectionLive, BoldReachesOnlyTheSelectedCells) {
  ASSERT_TRUE(MakeAndPickTable());
  Drag(Cell(1, 1), Cell(1, 2), [this] {
    return Selection() && Selection()->mode == kTableSelectCells && Selection()->firstColumn == 1 && Selection()->lastColumn == 2;
  });
  ASSERT_EQ(Selection()->mode, kTableSelectCells);
  const std::map<std::pair<int, int>, uint8_t> before = CellFaces();
  ASSERT_GE(before.size(), 6u);
  ASSERT_TRUE(ClickMainBarButton(ID_PW_TEXT_BOLD));
  pwtest::PumpUntil([&] {
    const auto faces = CellFaces();
    return faces.count({1, 1}) && faces.count({1, 2}) && (faces.at({1, 1}) & 1) && (faces.at({1, 2}) & 1);
  });
  const std::map<std::pair<int, int>, uint8_t> after = CellFaces();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [cell, face] : after) {
    const bool selected = cell.first == 1 && (cell.second == 1 || cell.second == 2);
    EXPECT_EQ((face & 1) != 0, selected || (before.at(cell) & 1)) << cell.first << "," << cell.second;
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

TEST_F(TableSelectionLive, ClickDragAndTicks) {
  ASSERT_TRUE(MakeAndPickTable());
  const TableSelection* s = Selection();
  ASSERT_GE(s->rows, 3);
  ASSERT_GE(s->columns, 2);
  EXPECT_EQ(s->mode, kTableSelectAll) << "picking the table selects all of it";

  // The band is hatched grey left of the frame, the page white far from it.
  const LRect f = Frame();
  const QImage shown = Shown();
  const QPoint corner = At(LPoint{f.top, f.left});
  int grey = 0;
  for (int y = corner.y() + 20; y < corner.y() + 60; ++y)
    for (int x = corner.x() - 14; x < corner.x() - 2; ++x)
      if (QColor(shown.pixel(x, y)) == QColor(0x80, 0x80, 0x80)) ++grey;
  EXPECT_GT(grey, 20) << "the hatched band";

  // A drag from cell (1, 0) to cell (2, 1) selects that range.
  Drag(Cell(1, 0), Cell(2, 1), [this] {
    const TableSelection* t = Selection();
    return t && t->mode == kTableSelectCells && t->firstRow == 1 && t->firstColumn == 0 && t->lastRow == 2 && t->lastColumn == 1;
  });
  s = Selection();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->mode, kTableSelectCells);
  EXPECT_EQ(s->firstRow, 1);
  EXPECT_EQ(s->firstColumn, 0);
  EXPECT_EQ(s->lastRow, 2);
  EXPECT_EQ(s->lastColumn, 1);
  if (const QString shot = qEnvironmentVariable("PW_TABLE_SHOT"); !shot.isEmpty())
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);

  // Above the table whole columns, left of it whole rows.
  const QPoint above = At(LPoint{f.top, f.left}) + QPoint(0, -8);
  Drag(QPoint(Cell(0, 1).x(), above.y()), QPoint(Cell(0, 1).x(), above.y()), Mode(kTableSelectColumns));
  s = Selection();
  EXPECT_EQ(s->mode, kTableSelectColumns);
  EXPECT_EQ(s->firstColumn, 1);
  EXPECT_EQ(s->lastColumn, 1);
  EXPECT_EQ(s->firstRow, 0);
  EXPECT_EQ(s->lastRow, s->rows - 1);
  const QPoint left = At(LPoint{f.top, f.left}) + QPoint(-8, 0);
  Drag(QPoint(left.x(), Cell(2, 0).y()), QPoint(left.x(), Cell(2, 0).y()), Mode(kTableSelectRows));
  s = Selection();
  EXPECT_EQ(s->mode, kTableSelectRows);
  EXPECT_EQ(s->firstRow, 2);
  EXPECT_EQ(s->lastColumn, s->columns - 1);

  // The icon toggles the whole table.
  const QPoint icon = At(LPoint{f.top, f.left}) + QPoint(-8, -8);
  ClickAt(icon, Mode(kTableSelectAll));
  EXPECT_EQ(Selection()->mode, kTableSelectAll);
  ClickAt(icon, Mode(kTableSelectNone));
  EXPECT_EQ(Selection()->mode, kTableSelectNone);

  // The second row's tick dragged up by 6 pixels makes that row lower and regenerates the table.
  const int32_t before = Cumulative(true, 1) - Cumulative(true, 0);
  const QPoint tick(left.x(), At(LPoint{f.top + Cumulative(true, 1), f.left}).y());
  Drag(tick, tick + QPoint(0, -6), [&] { return Cumulative(true, 1) - Cumulative(true, 0) < before; });
  const int32_t after = Cumulative(true, 1) - Cumulative(true, 0);
  EXPECT_LT(after, before) << "the row is lower";
  EXPECT_GE(after, kTableSmallestBand);
  BandInfo row2{};
  ASSERT_EQ(SetCurrentChart(chartId_), 0);
  const TableSelection* now = Selection();
  const bool header = !(now->flags & kTableSelNoHeaderRow);
  ASSERT_LE(GetTableRecord(kRowSizeId, header ? 1 : 2, 0, &row2, sizeof row2), 0);
  EXPECT_EQ(row2.size, after) << "the record holds the new height";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace
