// The arrow keys move the selected objects of a page a point a press. In the program started as
// pw7 starts, with the keys pressed on the page: a run of presses is one step of the history,
// named as a move with the mouse is; 元に戻す puts every object back exactly where it was (a
// chart with its parts, a group with its members, the page grid as it was) and leaves the step
// before it standing, やり直し moves them again. A run ends when something else comes between;
// nothing selected, or only what is locked, makes no step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "core/commands.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "objects/object_list.h"
#include "tests/app/gallery_chart_live.h"
#include "views/drawing_wnd_input.h"

static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

const QString kEditMenu = QStringLiteral("編集");
const QString kFormatMenu = QStringLiteral("書式");
const QString kMoveStep = QStringLiteral("移動");
constexpr UINT kGroup = 32975, kLock = 33029, kSelectAll = 57642;
constexpr int32_t kPoint = 256;

// A move's step: the verb, then what moved.
bool IsMove(const QString& step) { return step == kMoveStep || step.startsWith(kMoveStep + u' '); }

bool operator==(const LRect& a, const LRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
LRect Offset(LRect r, int32_t dv, int32_t dh) { return LRect{r.top + dv, r.left + dh, r.bottom + dv, r.right + dh}; }
std::string Describe(const LRect& r) {
  return std::to_string(r.top) + "," + std::to_string(r.left) + "-" + std::to_string(r.bottom) + "," +
         std::to_string(r.right);
}

// One object of the page as an undo must give it back, a chart's or a group's own list within.
struct Piece {
  uint16_t kind;
  uint32_t flags;
  LRect bounds, geometry;
  std::vector<Piece> parts;
  bool operator==(const Piece& o) const {
    return kind == o.kind && flags == o.flags && bounds == o.bounds && geometry == o.geometry && parts == o.parts;
  }
};

struct PageState {
  int16_t across = 0, down = 0;
  std::vector<Piece> pieces;
  std::vector<QString> steps;  // the undo history, oldest first
};

// The places in the drawing order of the page's objects, as the fixture lays them out.
enum Place { kChartAt, kRect, kOval, kLine, kPolygon, kText, kGroupAt, kPictureAt, kLockedAt, kPlaces };

class NudgeStepsLive : public pwtest::GalleryChartLive {
 protected:
  void TearDown() override {
    ResetDrawingWndInputState();
    GalleryChartLive::TearDown();
  }

  static std::vector<Piece> PiecesOf(Handle list, int depth) {
    std::vector<Piece> out;
    for (int16_t i : DrawingOrderOf(list)) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      // The selection marks are left out: an undo selects what it gives back.
      Piece p{r->kind, r->flags & ~uint32_t(kObjSelected), r->bounds, r->geometry, {}};
      if ((r->flags & kObjHasSubList) && depth < 3) p.parts = PiecesOf(pwbytes::FromSlot<char*>(r->data), depth + 1);
      out.push_back(std::move(p));
    }
    return out;
  }
  const CPWEventMgr* History() {
    const CPWWinUndoMgr* manager = doc_ ? doc_->GetUndoManager() : nullptr;
    return manager ? manager->FindTarget(reinterpret_cast<intptr_t>(doc_)) : nullptr;
  }
  PageState Now() {
    Settle();
    PageState s;
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(Port()))) {
      s.across = w->pagesAcross;
      s.down = w->pagesDown;
    }
    s.pieces = PiecesOf(List(), 0);
    if (const CPWEventMgr* h = History())
      for (int i = 0; i < h->GetActionCount(kUndoStack); ++i) s.steps.push_back(h->ActionAt(kUndoStack, i)->GetMenuText());
    return s;
  }
  static void ExpectSame(const PageState& now, const PageState& then, const char* when, bool steps = true) {
    EXPECT_EQ(now.across, then.across) << when << ": pages across";
    EXPECT_EQ(now.down, then.down) << when << ": pages down";
    ASSERT_EQ(now.pieces.size(), then.pieces.size()) << when << ": objects on the page";
    for (size_t i = 0; i < now.pieces.size(); ++i)
      EXPECT_TRUE(now.pieces[i] == then.pieces[i]) << when << ": object " << i << " is at "
                                                   << Describe(now.pieces[i].bounds) << ", was at "
                                                   << Describe(then.pieces[i].bounds) << " (or its parts differ)";
    if (steps) EXPECT_EQ(now.steps, then.steps) << when << ": the history";
  }

  // The 編集 menu's undo item as the menu shows it, without its mnemonic and shortcut.
  QString UndoItemText() {
    QMenu* menu = OpenMenu(kEditMenu);
    QAction* item = ItemOf(menu, ID_EDIT_UNDO);
    QString text = item ? item->text() : QString();
    CloseMenus();
    return text.left(text.indexOf(QLatin1Char('\t'))).remove(QStringLiteral("(&U)"));
  }
  static QString Undo(const QString& step) { return QStringLiteral("元に戻す ") + step; }

  // ---- A person's steps (public: the table's rows take them).

 public:

  QPoint Centre(const LRect& b) { return At(LPoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2}); }
  int16_t IndexAt(int place) {
    const std::vector<int16_t> order = DrawingOrder();
    return place < int(order.size()) ? order[size_t(place)] : int16_t(-1);
  }
  // Where a person takes hold of the object: its middle, a group's first member's, a chart's
  // upper part.
  QPoint Grip(int place) {
    const ObjectRecord* r = ObjectRecordAt(List(), IndexAt(place));
    if (!r) return QPoint();
    if (r->kind == kKindGroup) {
      Handle members = pwbytes::FromSlot<char*>(r->data);
      const std::vector<int16_t> order = DrawingOrderOf(members);
      if (!order.empty()) return Centre(ObjectRecordAt(members, order.front())->bounds);
    }
    if (IsChartObjectKind(int16_t(r->kind)))
      return At(LPoint{r->bounds.top + (r->bounds.bottom - r->bounds.top) / 4, (r->bounds.left + r->bounds.right) / 2});
    return Centre(r->bounds);
  }
  // The object selected alone with a click of the selection tool after one on the empty page.
  void Pick(int place) {
    ASSERT_NO_FATAL_FAILURE(Deselect());
    const int16_t index = IndexAt(place);
    ASSERT_GE(index, 0) << "object " << place;
    ASSERT_TRUE(ClickPage(Grip(place)));
    ASSERT_TRUE(WaitFor([&] {
      const ObjectRecord* r = ObjectRecordAt(List(), index);
      if (r && IsChartObjectKind(int16_t(r->kind)) && Canvas()->GetCurrentChartId() == r->chartId) return true;
      return r && (r->flags & kObjSelected) && CountObjects(List(), true) == 1 && !Editing();
    })) << "object " << place << " selected";
    Settle();
  }
  void Band(QPoint from, QPoint to, int selected) {
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_TRUE(DragPage(from, to));
    ASSERT_TRUE(WaitFor([&] { return CountObjects(List(), true) == selected; })) << selected << " selected by the band";
  }
  // Presses and releases of the arrow key on the page.
  void Press(Qt::Key key, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(Wnd()->GetWidget(), key);
    Settle();
  }
  // The key held down: the presses the key's repeat sends, then one release.
  void Hold(Qt::Key key, int presses) {
    for (int i = 0; i < presses; ++i) QTest::keyPress(Wnd()->GetWidget(), key);
    QTest::keyRelease(Wnd()->GetWidget(), key);
    Settle();
  }
  void Menu(const QString& top, UINT id) {
    ASSERT_TRUE(Choose(top, id)) << "menu item " << id;
    WaitFor([&] { return PagePainted(); });
  }

  // The page: a chart made through the gallery, then a rectangle, an oval, a line, a polygon, a
  // text, a group of two shapes, a picture inserted from a file, and a rectangle locked.
  void PlaceObjects() {
    int16_t chartId = 0;
    ASSERT_GE(MakeOnThreeColumns(2, &chartId), 0) << "the gallery made the chart";
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(290, 20), AtPoints(330, 80)));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolOval, AtPoints(290, 110), AtPoints(330, 170)));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolLine, AtPoints(290, 200), AtPoints(330, 260)));
    ASSERT_NO_FATAL_FAILURE(DrawPolygon({AtPoints(350, 20), AtPoints(400, 30), AtPoints(390, 80), AtPoints(355, 70)}));
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_NO_FATAL_FAILURE(TypeText(AtPoints(360, 110), AtPoints(360, 110), QStringLiteral("Plain text")));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(420, 20), AtPoints(450, 60)));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolOval, AtPoints(420, 70), AtPoints(450, 110)));
    ASSERT_NO_FATAL_FAILURE(Band(AtPoints(412, 12), AtPoints(458, 118), 2));
    ASSERT_NO_FATAL_FAILURE(Menu(kFormatMenu, kGroup));
    ASSERT_NO_FATAL_FAILURE(Deselect());
    {
      QImage leaf(60, 40, QImage::Format_RGB32);
      leaf.fill(QColor(0, 160, 0));
      QPainter(&leaf).fillRect(0, 20, 60, 20, QColor(200, 40, 40));
      const QString png = dir_.filePath(QStringLiteral("leaf.png"));
      ASSERT_TRUE(leaf.save(png, "PNG"));
      const size_t before = DrawingOrder().size();
      ASSERT_TRUE(InsertImageThroughTheMenu(png));
      ASSERT_TRUE(WaitFor([&] { return DrawingOrder().size() == before + 1 && PagePainted(); })) << "the picture";
      // Placed in the middle of the view, it is dragged to a free place.
      const LRect b = ObjectRecordAt(List(), DrawingOrder().back())->bounds;
      ASSERT_TRUE(DragPage(Centre(b), AtPoints(440, 200)));
      ASSERT_TRUE(WaitFor([&] { return ObjectRecordAt(List(), DrawingOrder().back())->bounds.top != b.top; }));
    }
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(470, 20), AtPoints(500, 80)));
    ASSERT_NO_FATAL_FAILURE(Pick(kLockedAt));
    ASSERT_NO_FATAL_FAILURE(Menu(kFormatMenu, kLock));
    ASSERT_TRUE(ObjectRecordAt(List(), IndexAt(kLockedAt))->flags & kObjLocked);
    ASSERT_NO_FATAL_FAILURE(Deselect());
    const uint16_t kinds[] = {kKindChart, kKindRect,  kKindOval,  kKindLine, kKindPolygon,
                              kKindText,  kKindGroup, kKindImage, kKindRect};
    const std::vector<Piece> placed = Now().pieces;
    ASSERT_EQ(placed.size(), size_t(kPlaces));
    for (size_t i = 0; i < placed.size(); ++i) ASSERT_EQ(placed[i].kind, kinds[i]) << "object " << i;
  }
  bool Start() { return StartWithNewDocumentPage(); }
};

// Each kind of object moved by a run of presses: it alone moves, by a point a press; the run is
// one step, named as a move; 元に戻す gives back the page exactly, やり直し the moved page, twice.
TEST_F(NudgeStepsLive, ARunOfArrowKeysIsOneMoveStepThatUndoAndRedoTakeWhole) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(PlaceObjects());
  const struct {
    const char* name;
    int place;
  } rows[] = {
      {"a chart", kChartAt}, {"a rectangle", kRect}, {"an oval", kOval},     {"a line", kLine},
      {"a polygon", kPolygon}, {"a text", kText},    {"a group", kGroupAt}, {"a picture", kPictureAt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(Pick(row.place));
    const PageState before = Now();
    Press(Qt::Key_Right, 3);
    Press(Qt::Key_Down, 2);
    Press(Qt::Key_Left);
    const PageState after = Now();
    ASSERT_EQ(after.pieces.size(), before.pieces.size());
    for (size_t i = 0; i < after.pieces.size(); ++i) {
      const LRect want = int(i) == row.place ? Offset(before.pieces[i].bounds, 2 * kPoint, 2 * kPoint) : before.pieces[i].bounds;
      EXPECT_TRUE(after.pieces[i].bounds == want) << "object " << i << " is at " << Describe(after.pieces[i].bounds)
                                                  << ", not " << Describe(want);
    }
    ASSERT_FALSE(after.steps.empty());
    EXPECT_TRUE(IsMove(after.steps.back())) << after.steps.back().toStdString();
    // The history keeps its last steps only: the run took one place of it, and the steps before
    // stay as they were.
    const std::vector<QString> below(after.steps.begin(), after.steps.end() - 1);
    ASSERT_LE(below.size(), before.steps.size()) << "one step for the run";
    EXPECT_EQ(below, std::vector<QString>(before.steps.end() - std::ptrdiff_t(below.size()), before.steps.end()));
    EXPECT_EQ(UndoItemText(), Undo(after.steps.back()));
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
      const PageState undone = Now();
      ASSERT_NO_FATAL_FAILURE(ExpectSame(undone, before, "元に戻す", false));
      EXPECT_EQ(undone.steps, below);
      ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_REDO));
      ASSERT_NO_FATAL_FAILURE(ExpectSame(Now(), after, "やり直し"));
    }
  }
}

// The key held down sends many presses: still one step, and the steps before it stay; one undo
// takes the whole run back and the undo item then names the step before.
TEST_F(NudgeStepsLive, AHeldKeyIsOneStepAndKeepsTheStepsBeforeIt) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(100, 100), AtPoints(140, 180)));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolOval, AtPoints(200, 100), AtPoints(240, 180)));
  ASSERT_NO_FATAL_FAILURE(Pick(0));
  const PageState before = Now();
  ASSERT_EQ(before.steps.size(), 2u);
  Hold(Qt::Key_Right, 60);
  Hold(Qt::Key_Down, 25);
  const PageState after = Now();
  EXPECT_TRUE(after.pieces[0].bounds == Offset(before.pieces[0].bounds, 25 * kPoint, 60 * kPoint))
      << Describe(after.pieces[0].bounds);
  ASSERT_EQ(after.steps.size(), 3u) << "one step for the presses";
  EXPECT_EQ(after.steps[0], before.steps[0]);
  EXPECT_EQ(after.steps[1], before.steps[1]);
  EXPECT_TRUE(IsMove(after.steps[2])) << after.steps[2].toStdString();
  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
  ASSERT_NO_FATAL_FAILURE(ExpectSame(Now(), before, "元に戻す"));
  EXPECT_EQ(UndoItemText(), Undo(before.steps.back()));
}

// What a person met: an object drawn, then another moved by the keys; 元に戻す takes back the
// move only, and the drawn object stays until the next 元に戻す.
TEST_F(NudgeStepsLive, UndoAfterANudgeTakesBackTheNudgeAndNotTheEditBeforeIt) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(100, 100), AtPoints(140, 180)));
  ASSERT_NO_FATAL_FAILURE(Deselect());
  ASSERT_NO_FATAL_FAILURE(TypeText(AtPoints(200, 100), AtPoints(200, 100), QStringLiteral("Some words")));
  const PageState typed = Now();
  ASSERT_EQ(typed.pieces.size(), 2u);
  ASSERT_NO_FATAL_FAILURE(Pick(0));
  Press(Qt::Key_Up, 2);
  const PageState moved = Now();
  ASSERT_EQ(moved.steps.size(), typed.steps.size() + 1);
  EXPECT_TRUE(IsMove(moved.steps.back())) << moved.steps.back().toStdString();
  EXPECT_EQ(UndoItemText(), Undo(moved.steps.back()));
  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
  ASSERT_NO_FATAL_FAILURE(ExpectSame(Now(), typed, "元に戻す"));
  EXPECT_EQ(UndoItemText(), Undo(typed.steps.back())) << "the text's step is next";
  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
  EXPECT_EQ(Now().pieces.size(), 1u) << "the text is taken back by the second undo";
}

// A run ends when anything else comes between; each row gives the steps the presses make.
TEST_F(NudgeStepsLive, ARunEndsWhenSomethingElseComesBetween) {
  struct Row {
    const char* name;
    std::function<void(NudgeStepsLive&)> between;
    size_t steps;  // the move steps after the presses before and after it
  };
  const Row rows[] = {
      {"nothing: the presses make one run", [](NudgeStepsLive&) {}, 1},
      {"the other object selected", [](NudgeStepsLive& t) { t.Pick(1); }, 2},
      {"both objects selected with 編集 › すべて選択",
       [](NudgeStepsLive& t) { ASSERT_TRUE(t.Choose(kEditMenu, kSelectAll)); }, 2},
      {"the move undone", [](NudgeStepsLive& t) { ASSERT_TRUE(t.Choose(kEditMenu, ID_EDIT_UNDO)); }, 1},
      {"a move with the mouse",
       [](NudgeStepsLive& t) {
         const QPoint from = t.Grip(0);
         ASSERT_TRUE(t.DragPage(from, from + QPoint(20, 10)));
       },
       3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(Start());
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(100, 100), AtPoints(140, 180)));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolOval, AtPoints(200, 100), AtPoints(240, 180)));
    ASSERT_NO_FATAL_FAILURE(Pick(0));
    const PageState drawn = Now();
    Press(Qt::Key_Right, 2);
    ASSERT_NO_FATAL_FAILURE(row.between(*this));
    Settle();
    Press(Qt::Key_Right, 2);
    const PageState after = Now();
    size_t moves = 0;
    for (size_t i = drawn.steps.size(); i < after.steps.size(); ++i) moves += IsMove(after.steps[i]);
    EXPECT_EQ(after.steps.size(), drawn.steps.size() + row.steps);
    EXPECT_EQ(moves, row.steps);
    EXPECT_FALSE(doc_->CanRedo()) << "a new step leaves nothing to redo";
    // Each step undone in turn gives back the page of the two shapes as drawn.
    for (size_t i = 0; i < row.steps; ++i) ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO)) << i;
    ASSERT_NO_FATAL_FAILURE(ExpectSame(Now(), drawn, "all undone"));
    pwtest::ExitProgram(app_);
  }
}

// Presses that move nothing make no step: nothing selected, or only a locked object; with a
// locked object among the selected, the others move and the locked one stays, before and after
// the undo.
TEST_F(NudgeStepsLive, PressesThatMoveNothingMakeNoStepAndALockedObjectStays) {
  ASSERT_TRUE(Start());
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(100, 100), AtPoints(140, 180)));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolOval, AtPoints(100, 220), AtPoints(140, 300)));
  ASSERT_NO_FATAL_FAILURE(Pick(1));
  ASSERT_NO_FATAL_FAILURE(Menu(kFormatMenu, kLock));
  ASSERT_TRUE(ObjectRecordAt(List(), IndexAt(1))->flags & kObjLocked);
  const PageState locked = Now();
  const QString undoItem = UndoItemText();
  {
    SCOPED_TRACE("nothing selected");
    ASSERT_NO_FATAL_FAILURE(Deselect());
    Press(Qt::Key_Left, 3);
    ExpectSame(Now(), locked, "the presses");
    EXPECT_EQ(UndoItemText(), undoItem);
  }
  {
    SCOPED_TRACE("the locked object alone");
    ASSERT_NO_FATAL_FAILURE(Pick(1));
    Press(Qt::Key_Left, 3);
    ExpectSame(Now(), locked, "the presses");
    EXPECT_EQ(UndoItemText(), undoItem);
  }
  {
    SCOPED_TRACE("the locked object and the rectangle");
    ASSERT_NO_FATAL_FAILURE(Band(AtPoints(90, 90), AtPoints(150, 310), 2));
    const PageState before = Now();
    Press(Qt::Key_Up, 4);
    const PageState after = Now();
    EXPECT_TRUE(after.pieces[0].bounds == Offset(before.pieces[0].bounds, -4 * kPoint, 0));
    EXPECT_TRUE(after.pieces[1] == before.pieces[1]) << "the locked object stays";
    ASSERT_EQ(after.steps.size(), before.steps.size() + 1);
    EXPECT_TRUE(IsMove(after.steps.back())) << after.steps.back().toStdString();
    EXPECT_EQ(UndoItemText(), Undo(after.steps.back()));
    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
    ExpectSame(Now(), before, "元に戻す");
    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_REDO));
    ExpectSame(Now(), after, "やり直し");
  }
}

// A chart held past the page's right and bottom edges: hundreds of presses, one step; the page
// grid stays as a move leaves it, and 元に戻す and やり直し give back each side exactly.
TEST_F(NudgeStepsLive, AChartHeldPastThePageEdgesIsOneStepUndoneExactly) {
  ASSERT_TRUE(Start());
  int16_t chartId = 0;
  ASSERT_GE(MakeOnThreeColumns(2, &chartId), 0) << "the gallery made the chart";
  ASSERT_NO_FATAL_FAILURE(Pick(0));
  const PageState before = Now();
  Hold(Qt::Key_Right, 500);
  Hold(Qt::Key_Down, 700);
  const PageState after = Now();
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(Port()));
  ASSERT_NE(w, nullptr);
  EXPECT_GT(after.pieces[0].bounds.right, w->pageWidth * w->pagesAcross) << "past the right edge";
  EXPECT_GT(after.pieces[0].bounds.bottom, w->pageHeight * w->pagesDown) << "past the bottom edge";
  EXPECT_TRUE(after.pieces[0].bounds == Offset(before.pieces[0].bounds, 700 * kPoint, 500 * kPoint));
  ASSERT_EQ(after.steps.size(), before.steps.size() + 1) << "one step for the presses";
  EXPECT_TRUE(IsMove(after.steps.back())) << after.steps.back().toStdString();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
    ASSERT_NO_FATAL_FAILURE(ExpectSame(Now(), before, "元に戻す"));
    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_REDO));
    ASSERT_NO_FATAL_FAILURE(ExpectSame(Now(), after, "やり直し"));
  }
}

}  // namespace
