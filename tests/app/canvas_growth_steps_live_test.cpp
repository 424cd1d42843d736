// The program started as pw7 starts with the sample's three charts, and each way a person's edit
// grows the page canvas, done with the mouse and the menus: the edit is one step of the history,
// named as the edit, not a canvas size step of its own; 元に戻す gives back the objects, their
// parts and the page grid exactly, やり直し the grown page again, and a second round the same.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QTest>

#include "chart/chart_regeneration.h"
#include "core/commands.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/window_record.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/data_window_live.h"
#include "tests/support/mouse_drag.h"

namespace {

const QString kEdit = QStringLiteral("編集");
const QString kFormat = QStringLiteral("書式");
constexpr UINT kSelectAll = 57642, kGroup = 32975;

// One object of the page as the undo must give it back, with its parts for a chart or a group.
struct Piece {
  uint16_t kind;
  int16_t chartId;
  uint32_t flags;
  LRect bounds, geometry;
  uint16_t rotation;
  std::vector<Piece> parts;
};

bool operator==(const LRect& a, const LRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
bool operator==(const Piece& a, const Piece& b) {
  return a.kind == b.kind && a.chartId == b.chartId && a.flags == b.flags && a.bounds == b.bounds &&
         a.geometry == b.geometry && a.rotation == b.rotation && a.parts == b.parts;
}

struct PageState {
  int16_t across = 0, down = 0;
  std::vector<Piece> pieces;
  std::vector<std::string> steps;
};

std::string Describe(const LRect& r) {
  return std::to_string(r.top / 256) + "," + std::to_string(r.left / 256) + "," + std::to_string(r.bottom / 256) +
         "," + std::to_string(r.right / 256);
}

class CanvasGrowthStepsLive : public pwtest::DataWindowLive {
 protected:
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  const WindowRecord* Record() { return WindowRecordOf(GetPortWindowRecord(Port())); }
  const CPWEventMgr* History() {
    const CPWWinUndoMgr* manager = doc_ ? doc_->GetUndoManager() : nullptr;
    return manager ? manager->FindTarget(reinterpret_cast<intptr_t>(doc_)) : nullptr;
  }
  // The list's objects in drawing order, a chart's or a group's own list within; the selection
  // marks left out, since the undo selects what it gives back.
  static std::vector<Piece> PiecesOf(Handle list, int depth) {
    std::vector<Piece> out;
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = h ? h->head : -1, n = 0; h && i >= 0 && n < h->capacity; ++n) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (!r) break;
      Piece p{r->kind, r->chartId, r->flags & ~uint32_t(kObjSelected), r->bounds, r->geometry, r->rotation, {}};
      if ((r->flags & kObjHasSubList) && depth < 3) p.parts = PiecesOf(pwbytes::FromSlot<char*>(r->data), depth + 1);
      out.push_back(std::move(p));
      i = r->next;
    }
    return out;
  }
  PageState Now() {
    PageState s;
    if (const WindowRecord* w = Record()) {
      s.across = w->pagesAcross;
      s.down = w->pagesDown;
    }
    s.pieces = PiecesOf(List(), 0);
    if (const CPWEventMgr* h = History())
      for (int i = 0; i < h->GetActionCount(kUndoStack); ++i)
        s.steps.push_back(h->ActionAt(kUndoStack, i)->GetMenuText().toStdString());
    return s;
  }
  static void ExpectSame(const PageState& now, const PageState& then, const char* when) {
    EXPECT_EQ(now.across, then.across) << when << ": pages across";
    EXPECT_EQ(now.down, then.down) << when << ": pages down";
    ASSERT_EQ(now.pieces.size(), then.pieces.size()) << when << ": objects on the page";
    for (size_t i = 0; i < now.pieces.size(); ++i)
      EXPECT_TRUE(now.pieces[i] == then.pieces[i])
          << when << ": object " << i << " is at " << Describe(now.pieces[i].bounds) << ", was at "
          << Describe(then.pieces[i].bounds) << " (or its parts differ)";
    EXPECT_EQ(now.steps, then.steps) << when << ": the history";
  }

  // ---- A person's steps.

  // The top-level object at the place in the drawing order, selected with a click in its upper
  // part after one on the empty page.
  void SelectAt(size_t place) {
    const std::vector<int16_t> order = DrawingOrder();
    ASSERT_LT(place, order.size());
    const ObjectRecord* r = ObjectRecordAt(List(), order[place]);
    ASSERT_NE(r, nullptr);
    const LRect b = r->bounds;
    const int16_t chartId = r->chartId;
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, AtPoints(780, 300));
    Settle();
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, At(LPoint{b.top + (b.bottom - b.top) / 4, (b.left + b.right) / 2}));
    ASSERT_TRUE(WaitFor([&] {
      const ObjectRecord* now = ObjectRecordAt(List(), order[place]);
      return now && ((now->flags & kObjSelected) || (chartId > 0 && Canvas()->GetCurrentChartId() == chartId));
    })) << "object " << place << " selected";
    Settle();
  }
  // The data window shown, the charts following its cells on their own as the preference asks.
  void ShowSheet() {
    ASSERT_TRUE(ChartsFollowTheSheet());
    ASSERT_TRUE(ShowDataWindow());
    ASSERT_TRUE(grid_ && grid_->m_CUGGrid);
  }
  // A click on the cell, the text typed and Return; the cell where the grid shows it.
  void TypeCell(int col, int32_t row, const char* text) {
    RECT r{};
    ASSERT_EQ(grid_->GetCellRect(col, row, &r), UG_SUCCESS);
    ASSERT_NO_FATAL_FAILURE(Type(col, row, text));
  }
  // The selected object's bottom-right handle dragged by (dx, dy) pixels.
  void DragCornerOf(size_t place, int dx, int dy) {
    const LRect b = ObjectRecordAt(List(), DrawingOrder()[place])->bounds;
    const QPoint corner = At(LPoint{b.bottom, b.right});
    const QPoint to = corner + QPoint(dx, dy);
    ASSERT_TRUE(pwtest::DragUntilReleased(Wnd()->GetWidget(), corner,
                                          {corner + (to - corner) / 4, corner + (to - corner) / 2, to}));
  }
};

struct GrowthRow {
  const char* name;
  std::function<void()> before;  // steps of their own, not checked
  std::function<void()> edit;
  const char* step;  // the name the history gives the edit
};

TEST_F(CanvasGrowthStepsLive, EachEditThatGrowsTheCanvasIsOneStepThatUndoAndRedoTakeWhole) {
  const std::vector<GrowthRow> rows = {
      {"a chart's corner handle dragged past the page's right edge", nullptr,
       [this] {
         ASSERT_NO_FATAL_FAILURE(SelectAt(0));
         ASSERT_NO_FATAL_FAILURE(DragCornerOf(0, 700, 0));
       },
       "グラフの変更"},
      {"a chart's corner handle dragged past the page's bottom edge", nullptr,
       [this] {
         ASSERT_NO_FATAL_FAILURE(SelectAt(2));
         ASSERT_NO_FATAL_FAILURE(DragCornerOf(2, 0, 400));
       },
       "グラフの変更"},
      {"the group of the three charts dragged by its corner past both edges",
       [this] {
         ASSERT_TRUE(Choose(kEdit, kSelectAll));
         ASSERT_TRUE(Choose(kFormat, kGroup));
       },
       [this] {
         ASSERT_NO_FATAL_FAILURE(SelectAt(0));
         ASSERT_NO_FATAL_FAILURE(DragCornerOf(0, 300, 300));
       },
       "サイズ変更 オブジェクト"},
      {"a long series name typed over Costs in the data sheet, whose charts then outgrow the page",
       [this] { ASSERT_NO_FATAL_FAILURE(ShowSheet()); },
       [this] {
         ASSERT_NO_FATAL_FAILURE(TypeCell(2, 0, "Costs of every region and every product line all year"));
         ChartsFollow();
       },
       "セルテキストの変更"},
  };
  for (const GrowthRow& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(StartWithSample());
    Wnd()->SetSnapToGrid(FALSE, FALSE);
    Settle();
    if (row.before) {
      ASSERT_NO_FATAL_FAILURE(row.before());
    }
    const PageState before = Now();
    ASSERT_NO_FATAL_FAILURE(row.edit());
    const PageState grown = Now();
    ASSERT_GT(grown.across * grown.down, before.across * before.down) << "the edit grows the canvas";
    ASSERT_EQ(grown.steps.size(), before.steps.size() + 1) << "one step for the edit and its growth";
    EXPECT_EQ(grown.steps.back(), row.step);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      ASSERT_TRUE(Choose(kEdit, ID_EDIT_UNDO));
      ChartsFollow();
      ExpectSame(Now(), before, "元に戻す");
      ASSERT_TRUE(Choose(kEdit, ID_EDIT_REDO));
      ChartsFollow();
      PageState redone = Now();
      ExpectSame(redone, grown, "やり直し");
    }
    EXPECT_TRUE(boxes_.empty());
    pwtest::ExitProgram(app_);
    data_ = nullptr;
    grid_ = nullptr;
  }
}

}  // namespace
