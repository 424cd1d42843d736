// Drops on the data sheet grid through Qt's drag events on its cell area, with a grid whose drag
// decisions are scripted: the grid's own handling takes what it can, text it refuses is pasted
// at the drop cell, and a refused drop pastes nothing. A drag out of the grid carries the grid's
// move and copy cursors.
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <stdexcept>

#include "grid/grid_drop_target.h"
#include "grid/win_cell.h"
#include "platform/clipboard/clipboard.h"
#include "platform/resources/cursor_resource.h"
#include "tests/grid/grid_parts_fixture.h"

namespace {

using gridparts::GridPartsTest;
using gridparts::RecordingGrid;

// Scripts how DroppingGrid::PasteDataObject answers: Takes returns 1, Refuses returns 0 and Throws
// raises std::runtime_error. A refusal and a failure are kept apart because the caller meets them
// by different routes, yet both are expected to end in the text paste.
enum class OwnHandling { Takes, Refuses, Throws };

// Answers the drag handlers from its public fields instead of from the data. A test sets effect,
// own and ownHandlingCalls before a drop, and reads dropCell, droppedText and the call count after
// it.
class DroppingGrid : public RecordingGrid {
 public:
  using RecordingGrid::RecordingGrid;
  int OnDragEnter(COleDataObject*) override { return effect; }
  int OnDragOver(COleDataObject*, int, int32_t) override { return effect; }
  // Keeps the cell and the text before it answers, so a test sees where the drop landed whatever
  // effect is scripted. A null data object is recorded as an empty string.
  int OnDragDrop(COleDataObject* data, int col, int32_t row) override {
    dropCell = {col, row};
    droppedText = data ? data->GetUnicodeText() : QString();
    return effect;
  }
  int PasteDataObject(pwclipboard::ClipboardDataObject*) override {
    // Counted before the throw, so a call that fails still counts: the Throws case expects 1.
    ++ownHandlingCalls;
    if (own == OwnHandling::Throws) throw std::runtime_error("grid");
    return own == OwnHandling::Takes ? 1 : 0;
  }
  int effect = DROPEFFECT_MOVE;
  OwnHandling own = OwnHandling::Takes;
  // Starts at a cell no test drops on, so a comparison with (2, 3) fails until OnDragDrop has run.
  std::pair<int, int32_t> dropCell{-9, -9};
  QString droppedText;
  int ownHandlingCalls = 0;
};

class GridDrop : public GridPartsTest {
 protected:
  void SetUp() override {
    GridPartsTest::SetUp();
    // The grid left by the base SetUp goes first, because grid_ then takes a DroppingGrid bound to
    // the same frame and data manager.
    DestroyGrid();
    grid_ = std::make_unique<DroppingGrid>(&mgr_);
    ASSERT_TRUE(grid_->CreateGridWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 700, kGridHeight}, frame_->Hwnd(), 1));
    Pump();
  }
  // The cast holds only while grid_ owns the DroppingGrid made in SetUp. A test that puts another
  // grid there must not call this.
  DroppingGrid* Grid() { return static_cast<DroppingGrid*>(grid_.get()); }
  QWidget* Cells() { return grid_->m_CUGGrid->GetWidget(); }
  // The middle of the cell in the cell area's own coordinates, which is what the drag events
  // carry. A cell from 100 to 160 across gives x = 130.
  QPoint CellPoint(int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  std::u16string TextAt(int col, int32_t row) {
    // Asks whether the cell is stored before fetching it, so a cell that is not there reads as
    // empty text without a call to GetGridCell.
    if (!grid_->IsCellStored(grid_->GetCurrentSheetIndex(), col, row)) return u"";
    return grid_->GetGridCell(col, row)->CUGCell::GetText();
  }
  // Enter, move and drop at the cell as a drag of the data does; whether the drop was taken and
  // with what action.
  bool Drop(QMimeData* data, int col, int32_t row, Qt::DropAction* action) {
    const QPoint at = CellPoint(col, row);
    // Both actions are offered in each event, so the choice between copy and move is left to the
    // grid's scripted effect.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Cells(), &enter);
    QDragMoveEvent move(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Cells(), &move);
    QDropEvent drop(QPointF(at), offered, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Cells(), &drop);
    // Runs what the drop has queued before the result and the cells are looked at.
    Pump();
    *action = drop.dropAction();
    return drop.isAccepted();
  }
};

TEST_F(GridDrop, TheGridsCellAreaTakesDropsThroughItsTarget) {
  ASSERT_NE(grid_->GetDropTarget(), nullptr);
  // Drop sends its events straight to the cell widget, so the target has to be registered on that
  // widget and not on the grid's window.
  EXPECT_EQ(grid_->GetDropTarget()->GetWindow(), Cells());
  EXPECT_TRUE(Cells()->acceptDrops());
}

// Each case drops on (2, 3) while columns 1 to 4 of row 3 hold "old". The text 7, tab, 8 fills
// columns 2 and 3 when it is pasted, so columns 1 and 4 show that the paste stays within its
// width.
TEST_F(GridDrop, ADropGoesToTheGridsOwnHandlingAndElseItsTextToTheDropCell) {
  struct Case {
    const char* name;
    int effect;
    OwnHandling own;
    bool withText;
    bool accepted;
    Qt::DropAction action;
    // Calls expected to PasteDataObject: one for each accepted drop, none when the effect is
    // DROPEFFECT_NONE.
    int ownCalls;
    bool textAtDropCell;  // else the cells stay as they were
  } const cases[] = {
      {"taken by the grid", DROPEFFECT_MOVE, OwnHandling::Takes, true, true, Qt::MoveAction, 1, false},
      {"refused by the grid", DROPEFFECT_COPY, OwnHandling::Refuses, true, true, Qt::CopyAction, 1, true},
      {"the grid's handling fails", DROPEFFECT_MOVE, OwnHandling::Throws, true, true, Qt::MoveAction, 1, true},
      {"refused, without text", DROPEFFECT_MOVE, OwnHandling::Refuses, false, true, Qt::MoveAction, 1, false},
      {"no effect", DROPEFFECT_NONE, OwnHandling::Refuses, true, false, Qt::IgnoreAction, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written again for each case, since an earlier one may have left 7 and 8 here.
    for (int col = 1; col <= 4; ++col) ASSERT_TRUE(grid_->StoreCellText(col, 3, u"old"));
    // Away from the drop cell, so the position after the drop tells whether a paste moved the
    // current cell.
    grid_->GotoCell(1, 1);
    Grid()->effect = c.effect;
    Grid()->own = c.own;
    Grid()->ownHandlingCalls = 0;
    QMimeData data;
    if (c.withText)
      data.setText(QStringLiteral("7\t8"));
    else
      data.setData(pwclipboard::MimeTypeForFormat(pwclipboard::RegisterClipboardFormat(QStringLiteral("Biff5"))),
                   QByteArray("xx"));
    Qt::DropAction action = Qt::IgnoreAction;
    EXPECT_EQ(Drop(&data, 2, 3, &action), c.accepted);
    // The action means something only for a drop that was taken, so a refused one is not compared.
    if (c.accepted) { EXPECT_EQ(action, c.action); }
    EXPECT_EQ(Grid()->ownHandlingCalls, c.ownCalls);
    if (c.effect != DROPEFFECT_NONE) {
      EXPECT_EQ(Grid()->dropCell, std::make_pair(2, int32_t(3)));
      // Data that carries only the Biff5 format has no text to give, so an empty string is
      // expected.
      EXPECT_EQ(Grid()->droppedText, c.withText ? QStringLiteral("7\t8") : QString());
    }
    EXPECT_EQ(TextAt(1, 3), u"old");
    EXPECT_EQ(TextAt(2, 3), c.textAtDropCell ? u"7" : u"old");
    EXPECT_EQ(TextAt(3, 3), c.textAtDropCell ? u"8" : u"old");
    EXPECT_EQ(TextAt(4, 3), u"old");
    if (c.textAtDropCell) {
      EXPECT_EQ(grid_->GetCurrentCol(), 2);
      EXPECT_EQ(grid_->GetCurrentRow(), 3);
    } else {
      EXPECT_EQ(grid_->GetCurrentCol(), 1);
      EXPECT_EQ(grid_->GetCurrentRow(), 1);
    }
  }
}

// The grid's own decisions take a text drop from elsewhere at the drop cell.
TEST_F(GridDrop, TheGridsOwnDecisionsTakeATextDrop) {
  // Replaces the scripted grid with a plain RecordingGrid, so its drag answers are not the
  // scripted ones. Grid() must not be used from here on.
  DestroyGrid();
  grid_ = std::make_unique<RecordingGrid>(&mgr_);
  ASSERT_TRUE(grid_->CreateGridWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 700, kGridHeight}, frame_->Hwnd(), 1));
  Pump();
  QMimeData data;
  data.setText(QStringLiteral("5"));
  Qt::DropAction action = Qt::IgnoreAction;
  EXPECT_TRUE(Drop(&data, 2, 3, &action));
  EXPECT_EQ(TextAt(2, 3), u"5");
}

// Qt makes a drag a copy while Ctrl is held and shows the drag's cursor of that action.
TEST_F(GridDrop, ADragOutOfTheGridShowsTheGridsMoveAndCopyCursors) {
  CPWDropSource source(grid_.get());
  QDrag drag(Cells());
  // Puts the cursors on the drag object. The drag is never executed; its cursors are read back
  // directly.
  source.PrepareDrag(&drag);
  struct Case {
    Qt::DropAction action;
    int resource;
  } const cases[] = {{Qt::CopyAction, 265}, {Qt::MoveAction, 239}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    const std::optional<pwresources::CursorImage> want = pwresources::LoadCursorImage(c.resource);
    ASSERT_TRUE(want.has_value());
    // Both images are brought to one pixel format, so that the comparison is about the pixels and
    // not about how each image was stored.
    const QImage shown = drag.dragCursor(c.action).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, want->image.convertToFormat(QImage::Format_ARGB32));
  }
  EXPECT_EQ(source.GiveFeedback(DROPEFFECT_NONE).shape(), Qt::ArrowCursor);
  // Qt reports BitmapCursor for a cursor made from a picture, whereas no effect gives the standard
  // arrow.
  EXPECT_EQ(source.GiveFeedback(DROPEFFECT_COPY).shape(), Qt::BitmapCursor);
}

}  // namespace
