// Dragging cells of the data sheet grid with real mouse input on its cell area, a scripted input
// source for the keys and buttons held, and a scripted clock: a press on the selection is a click,
// a selection drag or a drag of the cells by time and distance, and the grid decides the drops.
#include <algorithm>

#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include "grid/grid_drop_target.h"
#include "grid/win_cell.h"
#include "platform/clipboard/clipboard.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "tests/grid/grid_parts_fixture.h"

namespace {

using gridparts::GridPartsTest;
using gridparts::RecordingGrid;

// The drag runs without a window system: it records what it was given and, when told, drops the
// data back on the grid's own cell area at a cell.
class DraggingGrid : public RecordingGrid {
 public:
  using RecordingGrid::RecordingGrid;
  int RunCellDrag(QMimeData* data, int effect) override {
    ++drags;
    dragEffect = effect;
    inLoopDuringDrag = InDragLoop();
    int taken = DROPEFFECT_NONE;
    if (beforeDrop) beforeDrop();
    if (dropAt.first >= 0) taken = drop(data, dropAt.first, dropAt.second);
    else taken = elsewhere;
    delete data;
    return taken;
  }
  int drags = 0;
  int dragEffect = -1;
  BYTE inLoopDuringDrag = 0;
  std::pair<int, int32_t> dropAt{-1, -1};
  int elsewhere = DROPEFFECT_NONE;  // what another window's drop answers
  std::function<void()> beforeDrop;
  std::function<int(QMimeData*, int, int32_t)> drop;
};

class GridCellDrag : public GridPartsTest {
 protected:
  void SetUp() override {
    GridPartsTest::SetUp();
    DestroyGrid();
    grid_ = std::make_unique<DraggingGrid>(&mgr_);
    ASSERT_TRUE(grid_->CreateGridWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 700, kGridHeight}, frame_->Hwnd(), 1));
    Pump();
    Grid()->drop = [this](QMimeData* data, int col, int32_t row) { return Drop(data, col, row, Qt::NoModifier); };
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
    records_.clear();
  }
  void TearDown() override {
    pwclock::InstallClock(nullptr);
    pwinput::InstallSource(nullptr);
    GridPartsTest::TearDown();
  }
  DraggingGrid* Grid() { return static_cast<DraggingGrid*>(grid_.get()); }
  QWidget* Cells() { return grid_->m_CUGGrid->GetWidget(); }
  QPoint CellPoint(int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  std::u16string TextAt(int col, int32_t row) {
    if (!grid_->IsCellStored(grid_->GetCurrentSheetIndex(), col, row)) return u"";
    return grid_->GetGridCell(col, row)->CUGCell::GetText();
  }
  // A drop on the cell area as a drag brings it; the effect taken.
  int Drop(QMimeData* data, int col, int32_t row, Qt::KeyboardModifiers mods) {
    const QPoint at = CellPoint(col, row);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(Cells(), &enter);
    QDragMoveEvent move(at, offered, data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(Cells(), &move);
    QDropEvent drop(QPointF(at), offered, data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(Cells(), &drop);
    if (!drop.isAccepted()) return DROPEFFECT_NONE;
    return drop.dropAction() == Qt::MoveAction ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  }
  // "a", "b" in the row; the two selected, the first current.
  void SelectPair(int32_t row) {
    ASSERT_TRUE(grid_->StoreCellText(2, row, u"a"));
    ASSERT_TRUE(grid_->StoreCellText(3, row, u"b"));
    grid_->GotoCell(2, row);
    grid_->ClearSelection();
    grid_->SelectRange(2, row, 3, row, FALSE);
    ASSERT_TRUE(grid_->IsSelected(3, row));
  }
  void Press(QPoint at) {
    input_.Press(VK_LBUTTON);
    QTest::mousePress(Cells(), Qt::LeftButton, Qt::NoModifier, at);
    Pump();
  }

  pwinput::ScriptedInputSource input_;
  pwclock::ScriptedClock clock_{1000};
};

TEST_F(GridCellDrag, APressOnTheSelectionIsAClickASelectionOrADragByTimeAndDistance) {
  enum Outcome { Waits, Click, Drag, Nothing };
  struct Case {
    const char* name;
    uint32_t after;
    int dx, dy;
    bool release;
    Outcome outcome;
  } const cases[] = {
      {"released within 200 ms", 50, 0, 0, true, Click},
      {"1 pixel right", 50, 1, 0, false, Click},
      {"1 pixel down", 50, 0, 1, false, Click},
      {"1 pixel left is held back", 50, -1, 0, false, Waits},
      {"1 pixel up is held back", 50, 0, -1, false, Waits},
      {"2 pixels left", 50, -2, 0, false, Click},
      {"2 pixels up", 50, 0, -2, false, Click},
      {"held 200 ms, unmoved", 200, 0, 0, false, Waits},
      {"held 201 ms, moved", 201, 5, 0, false, Drag},
      {"held 201 ms, released", 201, 0, 0, true, Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectPair(4);
    Grid()->drags = 0;
    const QPoint at = CellPoint(3, 4);
    clock_.SetTicks(5000);
    Press(at);
    EXPECT_TRUE(grid_->IsDragWaiting()) << "the press waits";
    EXPECT_TRUE(grid_->IsSelected(2, 4)) << "the kit has not seen the press";
    clock_.Advance(c.after);
    const QPoint to = at + QPoint(c.dx, c.dy);
    if (c.release) {
      input_.Release(VK_LBUTTON);
      QTest::mouseRelease(Cells(), Qt::LeftButton, Qt::NoModifier, to);
    Pump();
    } else {
      QTest::mouseMove(Cells(), to);
    Pump();
    }
    EXPECT_EQ(grid_->IsDragWaiting(), c.outcome == Waits);
    EXPECT_EQ(Grid()->drags, c.outcome == Drag ? 1 : 0);
    if (c.outcome == Click) {
      // The kit had the press: the cell pressed is current, the pair no longer one selection.
      EXPECT_EQ(grid_->GetCurrentCol(), 3);
      EXPECT_FALSE(grid_->IsSelected(2, 4));
    }
    if (!c.release) {
      input_.Release(VK_LBUTTON);
      QTest::mouseRelease(Cells(), Qt::LeftButton, Qt::NoModifier, to);
    Pump();
    }
    Pump();
    EXPECT_FALSE(grid_->IsDragWaiting());
  }
}

TEST_F(GridCellDrag, ADragWithinTheGridMovesTheCellsWithOneClearRecord) {
  SelectPair(2);
  Grid()->dropAt = {2, 7};
  Press(CellPoint(2, 2));
  clock_.Advance(300);
  QTest::mouseMove(Cells(), CellPoint(2, 2) + QPoint(8, 0));
    Pump();
  input_.Release(VK_LBUTTON);
  QTest::mouseRelease(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 7));
    Pump();
  Pump();
  ASSERT_EQ(Grid()->drags, 1);
  EXPECT_EQ(Grid()->dragEffect, DROPEFFECT_MOVE);
  EXPECT_EQ(Grid()->inLoopDuringDrag, 1);
  EXPECT_EQ(grid_->InDragLoop(), 0);
  EXPECT_EQ(TextAt(2, 2), u"");
  EXPECT_EQ(TextAt(3, 2), u"");
  EXPECT_EQ(TextAt(2, 7), u"a");
  EXPECT_EQ(TextAt(3, 7), u"b");
  int clears = 0;
  for (const auto& r : records_) clears += r.kind == 14;
  EXPECT_EQ(clears, 1);
}

// A move within the grid is one step of the history: its one record holds the dragged cells as
// they were and the cells pasted over as they were, each place once, so one undo restores both.
TEST_F(GridCellDrag, AMoveWithinTheGridIsOneUndoStepOverTheDraggedAndThePastedCells) {
  using Saved = std::vector<std::tuple<int, int, std::u16string>>;
  struct Case {
    const char* what;
    std::pair<int, int32_t> dropAt;
    Saved saved;  // the places that must be saved, and how
  } cases[] = {
      {"apart", {2, 7}, {{2, 2, u"a"}, {2, 7, u"x"}, {3, 2, u"b"}, {3, 7, u""}}},
      {"overlapping", {3, 2}, {{2, 2, u"a"}, {3, 2, u"b"}, {4, 2, u""}}},
  };
  for (const Case& c : cases) {
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    SelectPair(2);
    ASSERT_TRUE(grid_->StoreCellText(2, 7, u"x"));
    grid_->GotoCell(2, 2);
    grid_->ClearSelection();
    grid_->SelectRange(2, 2, 3, 2, FALSE);
    records_.clear();
    Grid()->dropAt = c.dropAt;
    Press(CellPoint(2, 2));
    clock_.Advance(300);
    QTest::mouseMove(Cells(), CellPoint(2, 2) + QPoint(8, 0));
    Pump();
    input_.Release(VK_LBUTTON);
    QTest::mouseRelease(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(c.dropAt.first, c.dropAt.second));
    Pump();
    ASSERT_EQ(Grid()->drags, 1) << c.what;
    EXPECT_EQ(TextAt(c.dropAt.first, c.dropAt.second), u"a") << c.what;
    EXPECT_EQ(TextAt(c.dropAt.first + 1, c.dropAt.second), u"b") << c.what;
    ASSERT_EQ(records_.size(), 1u) << c.what;
    EXPECT_EQ(records_[0].kind, 14) << c.what;
    // The paste's area may reach past the pasted cells: those places are saved empty.
    Saved saved = records_[0].cells;
    std::sort(saved.begin(), saved.end());
    for (const auto& want : c.saved)
      EXPECT_NE(std::find(saved.begin(), saved.end(), want), saved.end()) << c.what;
    for (size_t i = 0; i < saved.size(); ++i) {
      const bool named = std::find(c.saved.begin(), c.saved.end(), saved[i]) != c.saved.end();
      if (!named) { EXPECT_EQ(std::get<2>(saved[i]), u"") << c.what; }
      if (i > 0) {
        EXPECT_FALSE(std::get<0>(saved[i]) == std::get<0>(saved[i - 1]) && std::get<1>(saved[i]) == std::get<1>(saved[i - 1]))
            << c.what << ": a place saved twice";
      }
    }
  }
}

TEST_F(GridCellDrag, CtrlAtTheStartMakesACopyThatReleasingCtrlDoesNotTurnIntoAMove) {
  SelectPair(2);
  Grid()->dropAt = {2, 9};
  Grid()->beforeDrop = [this] { input_.Release(VK_CONTROL); };
  input_.Press(VK_CONTROL);
  Press(CellPoint(2, 2));
  clock_.Advance(250);
  QTest::mouseMove(Cells(), CellPoint(2, 2) + QPoint(0, 9));
    Pump();
  input_.Release(VK_LBUTTON);
  QTest::mouseRelease(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 9));
    Pump();
  Pump();
  ASSERT_EQ(Grid()->drags, 1);
  EXPECT_EQ(Grid()->dragEffect, DROPEFFECT_COPY);
  EXPECT_EQ(TextAt(2, 2), u"a");
  EXPECT_EQ(TextAt(3, 2), u"b");
  EXPECT_EQ(TextAt(2, 9), u"a");
  EXPECT_EQ(TextAt(3, 9), u"b");
  for (const auto& r : records_) EXPECT_NE(r.kind, 14);
}

TEST_F(GridCellDrag, AMoveIntoAnotherWindowClearsTheDraggedCellsAfterTheDrag) {
  SelectPair(3);
  Grid()->elsewhere = DROPEFFECT_MOVE;
  Press(CellPoint(2, 3));
  clock_.Advance(300);
  QTest::mouseMove(Cells(), CellPoint(2, 3) + QPoint(10, 0));
    Pump();
  input_.Release(VK_LBUTTON);
  QTest::mouseRelease(Cells(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 3));
    Pump();
  Pump();
  ASSERT_EQ(Grid()->drags, 1);
  EXPECT_EQ(TextAt(2, 3), u"");
  EXPECT_EQ(TextAt(3, 3), u"");
}

TEST_F(GridCellDrag, WorkbookDataIsRefusedAndTheCurrentCellFollowsOtherData) {
  QMimeData workbook;
  workbook.setData(pwclipboard::MimeTypeForFormat(pwclipboard::RegisterClipboardFormat(QStringLiteral("Biff5"))),
                   QByteArray("xx"));
  COleDataObject book(&workbook);
  grid_->GotoCell(1, 1);
  EXPECT_EQ(grid_->OnDragOver(&book, 4, 5), DROPEFFECT_NONE);
  EXPECT_EQ(grid_->GetCurrentCol(), 1);
  QMimeData text;
  text.setText(QStringLiteral("x"));
  COleDataObject plain(&text);
  EXPECT_EQ(grid_->OnDragOver(&plain, 4, 5), DROPEFFECT_MOVE);
  EXPECT_EQ(grid_->GetCurrentCol(), 4);
  EXPECT_EQ(grid_->GetCurrentRow(), 5);
  input_.Press(VK_CONTROL);
  EXPECT_EQ(grid_->OnDragOver(&plain, 4, 6), DROPEFFECT_COPY);
  EXPECT_EQ(Drop(&workbook, 4, 6, Qt::NoModifier), DROPEFFECT_NONE);
}

// A drop from elsewhere pastes its own text at the drop cell, not the clipboard's, and the
// target's selected cells stay.
TEST_F(GridCellDrag, ATextDropFromOutsideLeavesTheTargetsSelection) {
  SelectPair(1);
  pwclipboard::ClipboardDataObject unused;
  QMimeData text;
  text.setText(QStringLiteral("7\t8"));
  EXPECT_EQ(Drop(&text, 4, 6, Qt::NoModifier), DROPEFFECT_MOVE);
  Pump();
  EXPECT_EQ(TextAt(2, 1), u"a");
  EXPECT_EQ(TextAt(3, 1), u"b");
  EXPECT_EQ(TextAt(4, 6), u"7");
  EXPECT_EQ(TextAt(5, 6), u"8");
  for (const auto& r : records_) EXPECT_NE(r.kind, 14);
}

}  // namespace
