// Several shapes selected at once in the program started as pw7 starts: the 書式 menu's grouping,
// alignment, stacking and locking items are offered for them, and each does its work on all of
// them, chosen on the real menus with the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QTest>

#include <QImage>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "objects/object_list.h"
#include "platform/messages/window.h"
#include "tests/app/started_program_menus.h"
#include "views/pw_view_messages.h"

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
    Pump();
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
  Pump();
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

}  // namespace
