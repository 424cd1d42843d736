// The marks of the picked elements of a chart with multiples (the X-R pair made from the gallery)
// in the program started as pw7: a click beside the chart leaves none of them behind, and the
// chart clicked again shows its own handles only.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

#include "core/commands.h"
#include "draw/page_coords.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "tests/app/gallery_chart_live.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "views/drawing_wnd.h"
#include "views/pw_view_chart_gallery.h"

namespace {

class ChartMultiplesMarks : public pwtest::GalleryChartLive {
 protected:
  static std::vector<int16_t> Indices(Handle list) {
    std::vector<int16_t> out;
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(list, i); r && r->kind != kKindFreeSlot) out.push_back(i);
    return out;
  }
  // The page's chart with multiples, -1 when there is none.
  int16_t Multiples() {
    for (int16_t i : Indices(List()))
      if (ObjectRecordAt(List(), i)->kind == kKindChartMultiples) return i;
    return -1;
  }
  Handle Cells() { return pwbytes::FromSlot<char*>(ObjectRecordAt(List(), Multiples())->data); }
  Handle CellElements(int16_t cell) { return pwbytes::FromSlot<char*>(ObjectRecordAt(Cells(), cell)->data); }
  int SelectedElements() {
    int n = 0;
    for (int16_t c : Indices(Cells()))
      for (int16_t e : Indices(CellElements(c))) n += (ObjectRecordAt(CellElements(c), e)->flags & kObjSelected) != 0;
    return n;
  }
  QImage Shown() { return pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->copy(); }
  QImage Repainted() {
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
    pwmessages::UpdateWindow(Wnd()->m_hWnd);
    pwtest::PumpUntil([this] { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); });
    Settle();
    return Shown();
  }
  void Click(QPoint p) {
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, p);
    Settle();
  }
  // Five columns of measurements under their headers, selected.
  void SelectMeasurements() {
    PWGridCtl* grid = child_->GetDataGrid();
    ASSERT_NE(grid, nullptr);
    for (int32_t row = 1; row <= 8; ++row)
      for (int32_t column = 1; column <= 5; ++column)
        grid->SetCellText(column, row,
                          reinterpret_cast<const char16_t*>(QString::number(10 + (row * 7 + column * 3) % 5).utf16()), 0);
    grid->ClearSelection();
    grid->SelectRange(1, 1, 5, 8, FALSE);
  }
};

// The pixels of a and b that differ, inside box when one is given.
int Differing(const QImage& a, const QImage& b, std::optional<QRect> box = std::nullopt) {
  int n = 0;
  const QRect in = a.rect() & b.rect() & box.value_or(a.rect());
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return n;
}

// The pair's chart, then its upper chart, then a limit label of it clicked: the label's group is
// picked. A click beside takes every selection and mark away, and the pair clicked again shows its
// own handles only, as at its first click.
TEST_F(ChartMultiplesMarks, AClickBesideThePairLeavesNoPickedElementsToBeMarkedAgain) {
  ASSERT_TRUE(StartWithSample());
  SelectMeasurements();
  ASSERT_EQ(MakeFromGallery(56, pwtest::GalleryView::Grouped), 56);
  const int16_t m = Multiples();
  ASSERT_GE(m, 0);
  // Below every object of the page.
  int32_t below = 0;
  for (int16_t i : Indices(List())) below = std::max(below, ObjectRecordAt(List(), i)->bounds.bottom);
  const QPoint beside = At(LPoint{below + 24 * 256, ObjectRecordAt(List(), m)->bounds.left + 24 * 256});
  Click(beside);
  ASSERT_FALSE(ObjectRecordAt(List(), m)->flags & kObjSelected);
  const QImage unselected = Shown();
  // The centre line's label of the upper chart ("平均値=…"), beside its plot.
  std::optional<QRect> box;
  for (int16_t e : Indices(CellElements(0)))
    if (const ObjectRecord* r = ObjectRecordAt(CellElements(0), e); r->elementId == -317 && r->chartPart == 3)
      box = QRect(At(LPoint{r->bounds.top, r->bounds.left}), At(LPoint{r->bounds.bottom, r->bounds.right}));
  ASSERT_TRUE(box);
  const QPoint label = box->center();
  const QRect around = box->adjusted(-6, -6, 6, 6);

  Click(label);
  ASSERT_TRUE(ObjectRecordAt(List(), m)->flags & kObjSelected);
  const QImage pairOnly = Shown();
  EXPECT_GT(Differing(pairOnly, unselected), 0) << "the pair's handles";
  Click(label);
  ASSERT_TRUE(ObjectRecordAt(Cells(), 0)->flags & kObjSelected) << "the upper chart is picked whole";
  const QImage cellPicked = Shown();
  Click(label);
  ASSERT_GT(SelectedElements(), 0) << "then the label's group";
  EXPECT_GT(Differing(Shown(), cellPicked, around), 0) << "the label is marked";
  EXPECT_EQ(Differing(Shown(), Repainted()), 0);

  Click(beside);
  EXPECT_FALSE(ObjectRecordAt(List(), m)->flags & kObjSelected);
  EXPECT_EQ(SelectedElements(), 0);
  EXPECT_EQ(Differing(Shown(), unselected), 0) << "no marks are left";
  Click(label);
  EXPECT_EQ(SelectedElements(), 0);
  EXPECT_EQ(Differing(Shown(), pairOnly), 0) << "no element's marks come back with the pair";
  EXPECT_EQ(Differing(Shown(), Repainted()), 0);
}

}  // namespace
