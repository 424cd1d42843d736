// Every shape tool of the palette used as a person uses it, in the program started as pw7 starts:
// a click, a short quick drag, a drag, a drag with Shift, a drag that starts on a shape, a drag
// that runs past the page window's edge. After each: the shapes made (kind and place), the
// selection, the history (a drawing that made nothing leaves no step; one that made a shape
// leaves one step named 作成 that takes exactly that shape away and gives it back), and the tool
// the palette shows afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "core/commands.h"
#include "document/undo_mgr.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/object_list.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/picture_library.h"
#include "toolbox/gworld.h"
#include "toolbox/pictures.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/library/chart_library.h"
#include "ui/library/lib_mgr_bar.h"

namespace {

// One shape of the page.
struct Shape {
  uint16_t kind = 0;
  LRect bounds{};
  LRect geometry{};
  bool selected = false;
};

// A tool of the palette that makes a shape by dragging, the kind it makes, and how far (1/256
// point) its bounds may lie from the drag's corners.
struct ShapeTool {
  const char* name;
  int tool;
  uint16_t kind;
  int32_t slack = 512;
};

const ShapeTool kShapeTools[] = {
    {"line", kToolLine, kKindLine},
    {"arrow", kToolArrow, kKindArrow},
    {"rectangle", kToolRectangle, kKindRect},
    {"rounded rectangle", kToolRoundRect, kKindRoundRect},
    {"oval", kToolOval, kKindOval},
    {"arc", kToolCurve, kKindArc},
    // The curve fitted through the mouse's path, its bounds taking in its handles.
    {"freehand", kToolFreehand, kKindBezier, 2048},
};

// A double click as the window system gives it: a press and a release, then the second press as a
// double click, and its release.
void DoubleClick(QWidget* widget, QPoint at) {
  QTest::mouseClick(widget, Qt::LeftButton, {}, at);
  pwmessages::DispatchWaiting();
  pwtest::PumpUntilIdle();
  QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &twice);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
  pwmessages::DispatchWaiting();
  pwtest::PumpUntilIdle();
}

class DrawingToolSweep : public pwtest::LiveProgramTest {
 protected:
  void TearDown() override {
    SetPolygonToolState(0);
    ResetDrawingWndInputState();
    LiveProgramTest::TearDown();
  }

  std::vector<Shape> Shapes() {
    std::vector<Shape> out;
    for (int16_t i : DrawingOrder()) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      out.push_back({r->kind, r->bounds, r->geometry, (r->flags & kObjSelected) != 0});
    }
    return out;
  }
  int Steps() {
    const CPWWinUndoMgr* manager = doc_ ? doc_->GetUndoManager() : nullptr;
    return manager ? manager->GetActionCount(reinterpret_cast<intptr_t>(doc_), kUndoStack) : 0;
  }
  int Redos() {
    const CPWWinUndoMgr* manager = doc_ ? doc_->GetUndoManager() : nullptr;
    return manager ? manager->GetActionCount(reinterpret_cast<intptr_t>(doc_), kRedoStack) : 0;
  }
  QString UndoName() { return doc_->GetUndoTipText(TRUE); }
  int CurrentTool() { return Main()->GetPaletteBar()->GetCurrentTool(); }

  // A press, one move a few pixels on and the release there, all before the program looks at the
  // mouse again: a person's quick flick.
  void QuickDrag(QPoint from, QPoint to) {
    QWidget* widget = Wnd()->GetWidget();
    QTest::mouseMove(widget, from);
    QTimer::singleShot(1, widget, [widget, to] {
      QTest::mouseEvent(QTest::MouseMove, widget, Qt::NoButton, {}, to);
      QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    });
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    pwmessages::DispatchWaiting();
    Settle();
  }
  void DragWith(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    std::vector<QPoint> path;
    for (int i = 1; i <= 4; ++i) path.push_back(from + (to - from) * i / 4);
    ASSERT_TRUE(pwtest::DragUntilReleased(Wnd()->GetWidget(), from, path, keys));
    WaitFor([&] { return PagePainted(); });
  }

  // After a gesture that must leave the page and the history as they were.
  void ExpectNothingMade(const std::vector<Shape>& before, int steps) {
    const std::vector<Shape> now = Shapes();
    EXPECT_EQ(now.size(), before.size()) << "no shape made";
    EXPECT_EQ(Steps(), steps) << "no step in the history";
  }
  // After a gesture that made one shape of the kind: it is the one selected shape, the history has
  // one step more, named 作成, whose undo takes exactly it away and whose redo gives it back.
  // Returns the new shape.
  Shape ExpectOneMade(const std::vector<Shape>& before, int steps, uint16_t kind) {
    const std::vector<Shape> after = Shapes();
    if (after.size() != before.size() + 1) {
      ADD_FAILURE() << after.size() << " shapes, not " << before.size() + 1;
      return {};
    }
    const Shape made = after.back();
    EXPECT_EQ(made.kind, kind);
    EXPECT_TRUE(made.selected);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_FALSE(after[i].selected) << "shape " << i;
    EXPECT_TRUE(made.bounds.bottom > made.bounds.top || made.bounds.right > made.bounds.left)
        << "the shape has a size";
    EXPECT_EQ(Steps(), steps + 1) << "one step";
    EXPECT_TRUE(UndoName().startsWith(QStringLiteral("作成"))) << UndoName().toStdString();
    EXPECT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
    Settle();
    const std::vector<Shape> undone = Shapes();
    EXPECT_EQ(undone.size(), before.size()) << "the undo takes the shape away";
    EXPECT_EQ(Steps(), steps);
    EXPECT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_REDO));
    Settle();
    const std::vector<Shape> redone = Shapes();
    EXPECT_EQ(redone.size(), after.size()) << "the redo gives it back";
    if (redone.size() == after.size()) {
      EXPECT_EQ(redone.back().kind, made.kind);
      EXPECT_TRUE(EqualLRect(&redone.back().bounds, &made.bounds));
    }
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(Redos(), 0);
    return made;
  }
  // The palette's tool chosen with its button, on a page left without a selection. The history
  // is emptied first: it keeps ten steps, and a full one would hide a step more.
  void Ready(int tool) {
    ASSERT_NO_FATAL_FAILURE(Deselect());
    doc_->ClearUndoHistory();
    ASSERT_NO_FATAL_FAILURE(Tool(tool));
  }
};

// Each shape tool, each gesture. A click or a flick too short to make a shape leaves nothing in the
// history; a flick that makes a shape makes one with a size. Every gesture ends with the selection
// tool current (none of these tools is kept after a click).
TEST_F(DrawingToolSweep, EveryShapeToolMakesOneShapeAndOneStepOrNeither) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  for (const ShapeTool& t : kShapeTools) {
    SCOPED_TRACE(t.name);
    const QPoint a = AtPoints(120, 120), b = AtPoints(200, 260);
    {
      SCOPED_TRACE("a click");
      ASSERT_NO_FATAL_FAILURE(Ready(t.tool));
      const std::vector<Shape> before = Shapes();
      const int steps = Steps();
      ASSERT_TRUE(ClickPage(a));
      ExpectNothingMade(before, steps);
      EXPECT_EQ(CurrentTool(), kToolSelection);
    }
    {
      SCOPED_TRACE("a quick short drag");
      ASSERT_NO_FATAL_FAILURE(Ready(t.tool));
      const std::vector<Shape> before = Shapes();
      const int steps = Steps();
      QuickDrag(a, a + QPoint(3, 2));
      if (Shapes().size() == before.size()) ExpectNothingMade(before, steps);
      else ExpectOneMade(before, steps, t.kind);
      EXPECT_EQ(CurrentTool(), kToolSelection);
    }
    {
      SCOPED_TRACE("a double click");
      ASSERT_NO_FATAL_FAILURE(Ready(t.tool));
      const std::vector<Shape> before = Shapes();
      const int steps = Steps();
      DoubleClick(Wnd()->GetWidget(), a);
      ExpectNothingMade(before, steps);
      EXPECT_EQ(CurrentTool(), kToolSelection);
    }
    {
      SCOPED_TRACE("a drag");
      ASSERT_NO_FATAL_FAILURE(Ready(t.tool));
      const std::vector<Shape> before = Shapes();
      const int steps = Steps();
      ASSERT_NO_FATAL_FAILURE(DragWith(a, b));
      const Shape made = ExpectOneMade(before, steps, t.kind);
      // The shape spans the drag (an arrow's bounds take in its heads: its line does).
      const LRect want{120 * 256, 120 * 256, 200 * 256, 260 * 256};
      LRect got = t.kind == kKindArrow ? made.geometry : made.bounds;
      NormalizeLRect(&got);
      EXPECT_NEAR(got.top, want.top, t.slack);
      EXPECT_NEAR(got.left, want.left, t.slack);
      EXPECT_NEAR(got.bottom, want.bottom, t.slack);
      EXPECT_NEAR(got.right, want.right, t.slack);
      EXPECT_EQ(CurrentTool(), kToolSelection);
    }
    {
      SCOPED_TRACE("a drag starting on a shape");
      const Shape under = Shapes().back();
      ASSERT_NO_FATAL_FAILURE(Ready(t.tool));
      const std::vector<Shape> before = Shapes();
      const int steps = Steps();
      ASSERT_NO_FATAL_FAILURE(DragWith(AtPoints(160, 190), AtPoints(240, 330)));
      ExpectOneMade(before, steps, t.kind);
      const std::vector<Shape> now = Shapes();
      ASSERT_GE(now.size(), 2u);
      EXPECT_TRUE(EqualLRect(&now[now.size() - 2].bounds, &under.bounds)) << "the shape under the press stays";
    }
    {
      SCOPED_TRACE("a drag past the window's edge");
      ASSERT_NO_FATAL_FAILURE(Ready(t.tool));
      const std::vector<Shape> before = Shapes();
      const int steps = Steps();
      QWidget* widget = Wnd()->GetWidget();
      const QPoint from = AtPoints(300, 300);
      const QPoint outside(widget->visibleRegion().boundingRect().right() + 40, from.y() + 60);
      ASSERT_NO_FATAL_FAILURE(DragWith(from, outside));
      ExpectOneMade(before, steps, t.kind);
      EXPECT_EQ(CurrentTool(), kToolSelection);
    }
  }
}

// Shift held through a drag of the rectangle, rounded rectangle and oval tools makes the shape
// square, its side the shorter side of the drag.
TEST_F(DrawingToolSweep, ShiftMakesTheClosedShapesSquare) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  for (const ShapeTool& t : kShapeTools) {
    if (t.kind != kKindRect && t.kind != kKindRoundRect && t.kind != kKindOval) continue;
    SCOPED_TRACE(t.name);
    ASSERT_NO_FATAL_FAILURE(Ready(t.tool));
    const std::vector<Shape> before = Shapes();
    const int steps = Steps();
    ASSERT_NO_FATAL_FAILURE(DragWith(AtPoints(120, 120), AtPoints(180, 260), Qt::ShiftModifier));
    const Shape made = ExpectOneMade(before, steps, t.kind);
    EXPECT_NEAR(made.bounds.bottom - made.bounds.top, 60 * 256, 512);
    EXPECT_NEAR(made.bounds.right - made.bounds.left, 60 * 256, 512);
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
  }
}

// A double click on a tool's button keeps the tool after use: two drags make two shapes, one step
// each, and the tool stays until another is chosen.
TEST_F(DrawingToolSweep, ADoubleClickedToolButtonKeepsTheTool) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  ASSERT_NO_FATAL_FAILURE(Deselect());
  doc_->ClearUndoHistory();
  QToolBar* bar = qobject_cast<QToolBar*>(Main()->GetPaletteBar()->GetWidget());
  ASSERT_NE(bar, nullptr);
  QWidget* button = nullptr;
  for (QAction* action : bar->actions())
    if (pwmfc::CommandId(action) == CPaletteBar::ToolToCommand(kToolRectangle)) button = bar->widgetForAction(action);
  ASSERT_NE(button, nullptr);
  app_->RunIdle();
  DoubleClick(button, button->rect().center());
  ASSERT_TRUE(WaitFor([&] { return CurrentTool() == kToolRectangle; }));
  Settle();
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const std::vector<Shape> before = Shapes();
    const int steps = Steps();
    ASSERT_NO_FATAL_FAILURE(DragWith(AtPoints(100 + 80 * k, 100), AtPoints(150 + 80 * k, 200)));
    ExpectOneMade(before, steps, kKindRect);
    EXPECT_EQ(CurrentTool(), kToolRectangle) << "the tool is kept";
  }
}

// The text tools open a text where they are clicked or dragged; left with nothing typed, the text
// goes, and with it the step: the history is as before, its undo item naming the edit before.
TEST_F(DrawingToolSweep, ATextLeftEmptyLeavesNoStep) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(300, 300), AtPoints(340, 380)));
  for (const bool drag : {false, true}) {
    SCOPED_TRACE(drag ? "a drag" : "a click");
    ASSERT_NO_FATAL_FAILURE(Ready(kToolText));
    const std::vector<Shape> before = Shapes();
    const int steps = Steps();
    const QString named = UndoName();
    if (drag) ASSERT_NO_FATAL_FAILURE(DragWith(AtPoints(120, 120), AtPoints(160, 300)));
    else ASSERT_TRUE(ClickPage(AtPoints(120, 120)));
    ASSERT_TRUE(WaitFor([&] { return Editing(); })) << "the text opened";
    ASSERT_NO_FATAL_FAILURE(Deselect());
    EXPECT_EQ(Shapes().size(), before.size()) << "the empty text went";
    EXPECT_EQ(Steps(), steps) << "and left no step";
    EXPECT_EQ(UndoName(), named);
  }
}

// A library of one picture item, a filled square.
void MakePictureLibrary(const QString& path) {
  const RGBColor blue{0, 0, 0xFFFF};
  picturelibrary::MakePictureLibrary(path, Rect{0, 0, 36, 36}, QStringLiteral("Square"), &blue);
}

// The library bar's item applied with 適用 of its context menu, chosen with the mouse.
bool ApplyFirstLibraryItem(LibMgrBar* bar) {
  QListWidget* list = bar->GetPictureList()->GetList();
  if (!list || list->count() == 0) return false;
  const QPoint at = list->visualItemRect(list->item(0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  return picturelibrary::ApplyWithContextMenu(list, at);
}

// A library item applied while the polygon tool is building a polygon ends the building: the
// polygon keeps the corners it had, and the next click on the page starts a new polygon rather
// than adding a corner to the old one far away.
TEST_F(DrawingToolSweep, ALibraryItemAppliedEndsThePolygonBeingBuilt) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  const QString path = dir_.filePath(QStringLiteral("Shapes.lb7"));
  ASSERT_NO_FATAL_FAILURE(MakePictureLibrary(path));
  ASSERT_TRUE(bar->OpenLibrary(path, false));
  Settle();
  ASSERT_NO_FATAL_FAILURE(Ready(kToolPolygon));
  for (const QPoint& corner : {AtPoints(120, 120), AtPoints(120, 220)}) {
    ASSERT_TRUE(ClickPage(corner));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
  }
  ASSERT_EQ(Shapes().size(), 1u);
  const int16_t polygon = DrawingOrder().back();
  const Size corners = pwml_GetHandleSize(pwbytes::FromSlot<char*>(ObjectRecordAt(List(), polygon)->data));
  ASSERT_EQ(corners, Size(16));
  const int steps = Steps();

  // The polygon being built is the selection, which takes the item, a picture, as its pictograph.
  ASSERT_TRUE(ApplyFirstLibraryItem(bar));
  ASSERT_TRUE(WaitFor([&] { return PagePainted(); }));
  ASSERT_EQ(Shapes().size(), 1u);
  ASSERT_TRUE(pwtest::ActivateWindowOf(Wnd()->GetWidget()));

  EXPECT_EQ(CurrentTool(), kToolPolygon);
  ASSERT_TRUE(ClickPage(AtPoints(400, 400)));
  EXPECT_EQ(pwml_GetHandleSize(pwbytes::FromSlot<char*>(ObjectRecordAt(List(), polygon)->data)), corners)
      << "the old polygon keeps its corners";
  const std::vector<Shape> now = Shapes();
  ASSERT_EQ(now.size(), 2u) << "a new polygon";
  EXPECT_EQ(now.back().kind, kKindPolygon);
  EXPECT_TRUE(now.back().selected);
  EXPECT_FALSE(now.front().selected);
  EXPECT_EQ(Steps(), steps + 1) << "the new polygon's step";
}

}  // namespace
