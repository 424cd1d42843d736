// Several shapes selected at once in the program started as pw7 starts: the 書式 menu's grouping,
// alignment, stacking and locking items are offered for them, and each does its work on all of
// them, chosen on the real menus with the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QTest>
#include <QTimer>

#include <QImage>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "objects/object_list.h"
#include "platform/messages/window.h"
#include "platform/messages/dispatch.h"
#include "tests/app/page_objects.h"
#include "tests/app/started_program_menus.h"
#include "ui/format/palette_bar.h"
#include "ui/format/palette_window.h"
#include "views/drawing_wnd_input.h"
#include "core/view_messages.h"
#include "tests/support/mouse_drag.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kEdit = QStringLiteral("編集");
const QString kFormat = QStringLiteral("書式");
const QString kAlign = QStringLiteral("整列");

constexpr UINT kDuplicate = 32920, kSelectAll = 57642, kUndo = 57643;
constexpr UINT kAlignLeft = 32968, kAlignTop = 32971;
constexpr UINT kToFront = 32964, kToBack = 32965;
constexpr UINT kGroup = 32975, kUngroup = 32976, kLock = 33029, kUnlock = 33030;

struct Shape {
  int16_t index;
  uint16_t kind;
  uint32_t flags;
  LRect bounds;
};

class SeveralObjectsLive : public StartedProgramMenus {
 protected:
  // The sample's page of one rectangle, duplicated until the page has count (each copy of the last).
  void StartWithRectangles(int count) {
    ASSERT_TRUE(StartWithSample());
    pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 1, 0);
    pwtest::PumpUntil([this] { return Wnd() && Wnd()->GetWidget() && Wnd()->GetWidget()->isVisible() && Shapes().size() == 1u; });
    ASSERT_EQ(Shapes().size(), 1u);
    ASSERT_TRUE(Choose(kEdit, kSelectAll));
    for (int i = 1; i < count; ++i) ASSERT_TRUE(Choose(kEdit, kDuplicate));
    ASSERT_EQ(Shapes().size(), size_t(count));
  }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  // The page's objects in drawing order, back to front.
  std::vector<Shape> Shapes() {
    std::vector<Shape> out;
    Handle list = GetPortObjectList(Port());
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = h ? h->head : -1; i >= 0 && out.size() < 64;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (!r) break;
      out.push_back({i, r->kind, r->flags, r->bounds});
      i = r->next;
    }
    return out;
  }
  // Whether the window shows the middle of the shape's top edge in a dark colour.
  bool EdgeDrawn(const Shape& s) {
    Point p{};
    LPtToPt(Port(), LPoint{s.bounds.top, (s.bounds.left + s.bounds.right) / 2}, &p, Point{0, 0});
    const QImage* image = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
    for (int dy = -1; image && dy <= 1; ++dy)
      if (qGray(image->pixel(p.h, p.v + dy)) < 0x80) return true;
    return false;
  }
  // The window point of a page point given in points.
  QPoint AtPoints(int32_t v, int32_t h) { return At(LPoint{v * 256, h * 256}); }
  QPoint At(LPoint l) {
    Point p{};
    LPtToPt(Port(), l, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  // A press at from, four moves on the way to to and the release there, arriving while the
  // canvas tracks the drag.
  // ... then done() waited for.
  void Drag(QPoint from, QPoint to, const std::function<bool()>& done) {
    QWidget* widget = Wnd()->GetWidget();
    pwtest::DragWhileTracked(widget, from, {from + (to - from) * 1 / 4, from + (to - from) * 2 / 4, from + (to - from) * 3 / 4, to});
    pwmessages::DispatchWaiting();
    pwtest::PumpUntil(done);
  }
  // A press, the release a moment later, then done() waited for.
  void Click(QPoint at, const std::function<bool()>& done) {
    QWidget* widget = Wnd()->GetWidget();
    QTest::mouseMove(widget, at);
    bool released = false;
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTimer::singleShot(20, widget, [=, &released] {
      QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
      released = true;
    });
    pwmessages::DispatchWaiting();
    pwtest::PumpUntil([&] { return released && done(); });
  }
  std::function<bool()> Selecting(int n) {
    return [this, n] { return SelectedCount(Shapes()) == n; };
  }
  void ChooseTool(int16_t tool) {
    CPaletteBar* bar = Main()->GetPaletteBar();
    QAction* action = bar->GetButtonAction(bar->CommandToIndex(CPaletteBar::ToolToCommand(tool)));
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(bar->GetToolBar()->widgetForAction(action), Qt::LeftButton);
    pwtest::PumpUntil([&] { return bar->GetCurrentTool() == tool; });
  }
  // A rectangle drawn with the palette's tool from corner to corner (points).
  void DrawRectangle(LPoint from, LPoint to) {
    ASSERT_NO_FATAL_FAILURE(ChooseTool(kToolRectangle));
    const size_t before = Shapes().size();
    Drag(AtPoints(from.v, from.h), AtPoints(to.v, to.h), [&] { return Shapes().size() == before + 1; });
    ASSERT_NO_FATAL_FAILURE(ChooseTool(kToolSelection));
  }
  // The members of a group, in drawing order.
  static std::vector<Shape> MembersOf(const ObjectRecord* g) {
    std::vector<Shape> out;
    Handle list = g ? pwbytes::FromSlot<char*>(g->data) : nullptr;
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = h ? h->head : -1; i >= 0 && out.size() < 64;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (!r) break;
      out.push_back({i, r->kind, r->flags, r->bounds});
      i = r->next;
    }
    return out;
  }
  static bool Same(const LRect& a, const LRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
  }
  static int SelectedCount(const std::vector<Shape>& shapes) {
    int n = 0;
    for (const Shape& s : shapes) n += (s.flags & kObjSelected) ? 1 : 0;
    return n;
  }
};

TEST_F(SeveralObjectsLive, TheArrangeItemsAreOfferedForTwoShapesAndLockingGreysWhatALockForbids) {
  ASSERT_NO_FATAL_FAILURE(StartWithRectangles(2));
  ASSERT_TRUE(Choose(kEdit, kSelectAll));
  ASSERT_EQ(SelectedCount(Shapes()), 2);
  struct Row {
    UINT id;
    const char* sub;
    bool unlocked, locked;
  };
  const Row rows[] = {
      {kGroup, "", true, false},     {kLock, "", true, true},        {kUnlock, "", true, true},
      {kAlignLeft, "整列", true, false}, {kAlignTop, "整列", true, false}, {kToFront, "順序", true, false},
      {kToBack, "順序", true, false},
  };
  for (const Row& r : rows) {
    const auto state = StateOf(kFormat, r.id, QString::fromUtf8(r.sub));
    EXPECT_TRUE(state.present) << r.id;
    EXPECT_EQ(state.enabled, r.unlocked) << r.id;
  }
  ASSERT_TRUE(Choose(kFormat, kLock));
  for (const Shape& s : Shapes()) EXPECT_TRUE(s.flags & kObjLocked) << s.index;
  for (const Row& r : rows) EXPECT_EQ(StateOf(kFormat, r.id, QString::fromUtf8(r.sub)).enabled, r.locked) << r.id;
  ASSERT_TRUE(Choose(kFormat, kUnlock));
  for (const Shape& s : Shapes()) EXPECT_FALSE(s.flags & kObjLocked) << s.index;
  EXPECT_TRUE(StateOf(kFormat, kGroup).enabled);
}

TEST_F(SeveralObjectsLive, AligningAndGroupingActOnEverySelectedShape) {
  ASSERT_NO_FATAL_FAILURE(StartWithRectangles(3));
  const std::vector<Shape> before = Shapes();
  // Each duplicate stands down and to the right of the one before.
  ASSERT_LT(before[0].bounds.left, before[2].bounds.left);
  ASSERT_LT(before[0].bounds.top, before[2].bounds.top);
  ASSERT_TRUE(Choose(kEdit, kSelectAll));
  ASSERT_EQ(SelectedCount(Shapes()), 3);

  // Left, then top: every shape takes the edge of the one furthest that way, and keeps its size.
  ASSERT_TRUE(Choose(kFormat, kAlignLeft, kAlign));
  ASSERT_TRUE(Choose(kFormat, kAlignTop, kAlign));
  std::vector<Shape> now = Shapes();
  ASSERT_EQ(now.size(), 3u);
  for (size_t i = 0; i < now.size(); ++i) {
    EXPECT_EQ(now[i].bounds.left, before[0].bounds.left) << i;
    EXPECT_EQ(now[i].bounds.top, before[0].bounds.top) << i;
    EXPECT_EQ(now[i].bounds.right - now[i].bounds.left, before[i].bounds.right - before[i].bounds.left) << i;
  }
  // Undo takes the last alignment back.
  ASSERT_TRUE(Choose(kEdit, kUndo));
  now = Shapes();
  for (size_t i = 0; i < now.size(); ++i) {
    EXPECT_EQ(now[i].bounds.left, before[0].bounds.left) << i;
    EXPECT_EQ(now[i].bounds.top, before[i].bounds.top) << i;
  }

  // Grouping makes one group of the three, still drawn; undo and ungrouping give the three
  // rectangles back.
  ASSERT_TRUE(Choose(kEdit, kSelectAll));
  ASSERT_TRUE(EdgeDrawn(before[0]));
  ASSERT_TRUE(Choose(kFormat, kGroup));
  now = Shapes();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].kind, kKindGroup);
  EXPECT_TRUE(now[0].flags & kObjHasSubList);
  EXPECT_EQ(now[0].bounds.left, before[0].bounds.left);
  EXPECT_EQ(now[0].bounds.bottom, before[2].bounds.bottom);
  pwmessages::UpdateWindow(Wnd()->m_hWnd);
  pwtest::PumpUntil([&] { return EdgeDrawn(before[0]); });
  EXPECT_TRUE(EdgeDrawn(before[0]));
  ASSERT_TRUE(Choose(kEdit, kUndo));
  EXPECT_EQ(Shapes().size(), 3u);
  ASSERT_TRUE(Choose(kEdit, kSelectAll));
  ASSERT_TRUE(Choose(kFormat, kGroup));
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_TRUE(StateOf(kFormat, kUngroup).enabled);
  ASSERT_TRUE(Choose(kFormat, kUngroup));
  now = Shapes();
  ASSERT_EQ(now.size(), 3u);
  for (const Shape& s : now) EXPECT_EQ(s.kind, kKindRect) << s.index;
}

// Two shapes drawn with the mouse and grouped from the menu: a click on either member selects the
// group and one between them selects nothing; a drag moves both; a handle dragged resizes both;
// ungrouping gives them back resized and undo makes the group again.
TEST_F(SeveralObjectsLive, AGroupIsHitMovedAndResizedWithTheMouse) {
  ASSERT_TRUE(StartWithSample());
  pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 1, 0);
  pwtest::PumpUntil([this] { return Wnd() && Wnd()->GetWidget() && Wnd()->GetWidget()->isVisible() && Shapes().size() == 1u; });
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  ASSERT_EQ(Shapes().size(), 1u);
  const Shape sample = Shapes()[0];
  // Below the sample's rectangle, side by side with a gap.
  const int32_t top = sample.bounds.bottom / 256 + 60;
  ASSERT_NO_FATAL_FAILURE(DrawRectangle(LPoint{top, 100}, LPoint{top + 60, 180}));
  ASSERT_NO_FATAL_FAILURE(DrawRectangle(LPoint{top, 260}, LPoint{top + 60, 340}));
  std::vector<Shape> drawn = Shapes();
  ASSERT_EQ(drawn.size(), 3u);
  const LRect first = drawn[1].bounds, second = drawn[2].bounds;
  ASSERT_LT(first.right, second.left);

  // A band round both selects them; grouping leaves the sample and one group.
  Click(AtPoints(top + 200, 500), Selecting(0));
  Drag(AtPoints(top - 20, 80), AtPoints(top + 80, 360), Selecting(2));
  ASSERT_EQ(SelectedCount(Shapes()), 2);
  ASSERT_TRUE(Choose(kFormat, kGroup));
  std::vector<Shape> now = Shapes();
  ASSERT_EQ(now.size(), 2u);
  ASSERT_EQ(now[1].kind, kKindGroup);
  // Undo gives the two shapes back where they were; grouping again makes the group once more.
  ASSERT_TRUE(Choose(kEdit, kUndo));
  now = Shapes();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_TRUE(Same(now[1].bounds, first));
  EXPECT_TRUE(Same(now[2].bounds, second));
  Drag(AtPoints(top - 20, 80), AtPoints(top + 80, 360), Selecting(2));
  ASSERT_EQ(SelectedCount(Shapes()), 2);
  ASSERT_TRUE(Choose(kFormat, kGroup));
  now = Shapes();
  ASSERT_EQ(now.size(), 2u);
  const int16_t group = now[1].index;

  // Hits go through the members.
  Click(AtPoints(top + 200, 500), Selecting(0));
  EXPECT_EQ(SelectedCount(Shapes()), 0);
  Click(AtPoints(top + 30, 220), [] { return true; });
  pwtest::PumpUntilIdle();  // the click is in; what it hit would be selected within these turns
  EXPECT_EQ(SelectedCount(Shapes()), 0) << "between the members nothing is hit";
  Click(AtPoints(top + 30, 140), [&] { return pwtest::TopSelectedObject(GetPortObjectList(Port())) == group; });
  EXPECT_EQ(pwtest::TopSelectedObject(GetPortObjectList(Port())), group);

  // A drag from the second member moves both by the drag.
  const QPoint from = AtPoints(top + 30, 300), to = from + QPoint(40, 30);
  const LRect unmoved = ObjectRecordAt(GetPortObjectList(Port()), group)->bounds;
  Drag(from, to, [&] { return ObjectRecordAt(GetPortObjectList(Port()), group)->bounds.top != unmoved.top; });
  LPoint a{}, b{};
  PtToLPt(Port(), Point{int16_t(from.y()), int16_t(from.x())}, &a);
  PtToLPt(Port(), Point{int16_t(to.y()), int16_t(to.x())}, &b);
  const int32_t dv = b.v - a.v, dh = b.h - a.h;
  ASSERT_GT(dh, 0);
  const ObjectRecord* g = ObjectRecordAt(GetPortObjectList(Port()), group);
  ASSERT_NE(g, nullptr);
  std::vector<Shape> members = MembersOf(g);
  ASSERT_EQ(members.size(), 2u);
  LRect movedFirst = first, movedSecond = second;
  OffsetLRect(&movedFirst, dh, dv);
  OffsetLRect(&movedSecond, dh, dv);
  EXPECT_TRUE(Same(members[0].bounds, movedFirst));
  EXPECT_TRUE(Same(members[1].bounds, movedSecond));
  EXPECT_EQ(g->bounds.top, movedFirst.top);
  EXPECT_EQ(g->bounds.right, movedSecond.right);
  ASSERT_EQ(pwtest::TopSelectedObject(GetPortObjectList(Port())), group);

  // The bottom-right handle dragged out: both members grow, the group stays their union and its
  // procedure is the group's again.
  const LRect before = g->bounds;
  const QPoint corner = At(LPoint{before.bottom, before.right});
  Drag(corner, corner + QPoint(80, 40), [&] {
    const ObjectRecord* r = ObjectRecordAt(GetPortObjectList(Port()), group);
    return r && r->kind == kKindGroup && r->bounds.right - r->bounds.left > before.right - before.left;
  });
  g = ObjectRecordAt(GetPortObjectList(Port()), group);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->kind, kKindGroup);
  EXPECT_EQ(g->bounds.top, before.top);
  EXPECT_EQ(g->bounds.left, before.left);
  EXPECT_GT(g->bounds.right - g->bounds.left, before.right - before.left);
  EXPECT_GT(g->bounds.bottom - g->bounds.top, before.bottom - before.top);
  members = MembersOf(g);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_GT(members[0].bounds.right - members[0].bounds.left, movedFirst.right - movedFirst.left);
  EXPECT_GT(members[1].bounds.right - members[1].bounds.left, movedSecond.right - movedSecond.left);
  EXPECT_EQ(members[1].bounds.right, g->bounds.right);
  EXPECT_EQ(members[0].bounds.bottom, g->bounds.bottom);
  const std::vector<Shape> resized = members;
  pwmessages::UpdateWindow(Wnd()->m_hWnd);
  pwtest::PumpUntil([&] { return EdgeDrawn(resized[0]) && EdgeDrawn(resized[1]); });
  EXPECT_TRUE(EdgeDrawn(resized[0]));
  EXPECT_TRUE(EdgeDrawn(resized[1]));
  if (const char* shot = std::getenv("PW_GROUP_SHOT"))
    pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->save(QString::fromLocal8Bit(shot));

  // Ungrouped, the two come back as resized; undo makes them one group again.
  ASSERT_TRUE(Choose(kFormat, kUngroup));
  now = Shapes();
  ASSERT_EQ(now.size(), 3u);
  EXPECT_TRUE(Same(now[1].bounds, resized[0].bounds));
  EXPECT_TRUE(Same(now[2].bounds, resized[1].bounds));
  ASSERT_TRUE(Choose(kEdit, kUndo));
  now = Shapes();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[1].kind, kKindGroup);
}


// 編集 › 複製 is offered for undo under its own name, and undoing it takes the copy away.
TEST_F(SeveralObjectsLive, ADuplicateIsUndoneUnderItsOwnName) {
  ASSERT_NO_FATAL_FAILURE(StartWithRectangles(2));
  QMenu* menu = OpenMenu(kEdit);
  QAction* undo = ItemOf(menu, kUndo);
  ASSERT_NE(undo, nullptr);
  const QString label = undo->text();
  CloseMenus();
  EXPECT_TRUE(label.startsWith(QStringLiteral("元に戻す 複製"))) << label.toStdString();
  ASSERT_TRUE(Choose(kEdit, kUndo));
  EXPECT_EQ(Shapes().size(), 1u);
}

}  // namespace
