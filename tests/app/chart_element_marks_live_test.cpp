// The marks of a chart's picked elements on the page of the program started as pw7: a click on
// an element of the selected chart marks it and takes the marks of the one before away, and a
// click beside the chart leaves none behind.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QImage>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "core/current_records.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/support/sample_document.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"

namespace {

// An element of the chart by its key (part id, sub id, sub-sub id).
struct ElementKey {
  int16_t part, sub, subsub;
};

class ChartElementMarks : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetDrawingWndInputState();
    pwtest::ExitProgram(app_);
  }
  // The sample's column chart, with its title and legend, opened as pw7 opens a file.
  bool OpenSample() {
    if (!pwtest::StartProgramWithColumnSample(app_, dir_.path())) return false;
    const bool shown = pwtest::PumpUntil([this] {
      doc_ = pwtest::FirstProgramDocument(*app_);
      auto* child = doc_ ? dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame) : nullptr;
      view_ = child ? dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView()) : nullptr;
      return view_ && Wnd() && Wnd()->GetWidget() && Wnd()->GetWidget()->isVisible();
    });
    Settle();
    return shown;
  }
  // A step's end: what it set going has run, the loop idle.
  static void Settle() { pwtest::PumpUntilIdle(); }
  CDrawingWnd* Wnd() { return view_->GetCurrentCanvasWnd(); }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  Handle List() { return pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Port()))->objectList); }
  Handle Sub() { return pwbytes::FromSlot<char*>(ObjectRecordAt(List(), 0)->data); }
  QPoint At(LPoint l) {
    Point p{};
    LPtToPt(Port(), l, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  QRect Box(const LRect& b) { return QRect(At(LPoint{b.top, b.left}), At(LPoint{b.bottom, b.right})).normalized(); }
  std::optional<LRect> BoundsOf(ElementKey k) {
    const ObjectListHeader* h = ObjectListHeaderOf(Sub());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(Sub(), i);
          r && r->kind != kKindFreeSlot && r->elementId == k.part && r->chartId == k.sub && r->chartPart == k.subsub)
        return r->bounds;
    return std::nullopt;
  }
  int SelectedElements() {
    const ObjectListHeader* h = ObjectListHeaderOf(Sub());
    int n = 0;
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(Sub(), i); r && r->kind != kKindFreeSlot && (r->flags & kObjSelected))
        ++n;
    return n;
  }
  QImage Shown() { return pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->copy(); }
  // What a paint of the whole window shows for the selection as it stands.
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

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  CPWDoc* doc_ = nullptr;
  CPWView* view_ = nullptr;
};

// The pixels of a and b that differ inside box.
int Differing(const QImage& a, const QImage& b, const QRect& box) {
  int n = 0;
  const QRect in = box & a.rect() & b.rect();
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return n;
}

// Each element clicked in turn shows its marks at once, the marks of the one before go, and what
// the window shows is what a paint of it shows; a click beside the chart takes every mark away,
// and the chart clicked again shows its own handles only.
TEST_F(ChartElementMarks, EachPickedElementIsMarkedAloneAndAClickBesideTheChartLeavesNoMarks) {
  ASSERT_TRUE(OpenSample());
  const QImage unselected = Shown();
  const LRect chart = ObjectRecordAt(List(), 0)->bounds;
  const QPoint inChart = At(LPoint{chart.top + (chart.bottom - chart.top) / 3, chart.left + (chart.right - chart.left) / 2});
  Click(inChart);
  ASSERT_TRUE(ObjectRecordAt(List(), 0)->flags & kObjSelected);
  ASSERT_EQ(SelectedElements(), 0);
  const QImage chartOnly = Shown();
  EXPECT_EQ(chartOnly, Repainted()) << "the chart's own handles";

  struct Case {
    const char* name;
    ElementKey key;
  };
  const Case cases[] = {{"the title", {-42, 3, 0}},
                        {"the first legend swatch", {-38, 1, 0}},
                        {"the second legend swatch", {-38, 2, 0}},
                        {"a bar of the first series", {-11, 1, 1}},
                        {"the title again", {-42, 3, 0}}};
  std::optional<QRect> before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<LRect> b = BoundsOf(c.key);
    ASSERT_TRUE(b);
    const QRect box = Box(*b);
    Click(box.center());
    ASSERT_GT(SelectedElements(), 0);
    const QImage shown = Shown();
    EXPECT_GT(Differing(shown, chartOnly, box.adjusted(-6, -2, 6, 2)), 0) << "the clicked element is marked";
    if (before) { EXPECT_EQ(Differing(shown, chartOnly, before->adjusted(-6, -2, 6, 2)), 0) << "the one before is not"; }
    EXPECT_EQ(Differing(shown, Repainted(), shown.rect()), 0) << "the window shows what its paint shows";
    before = box;
  }

  // Beside the chart: nothing is selected and nothing is marked.
  Click(At(LPoint{chart.bottom + 24 * 256, chart.right + 24 * 256}));
  EXPECT_FALSE(ObjectRecordAt(List(), 0)->flags & kObjSelected);
  EXPECT_EQ(SelectedElements(), 0);
  EXPECT_EQ(Differing(Shown(), unselected, unselected.rect()), 0);
  Click(inChart);
  EXPECT_EQ(SelectedElements(), 0);
  EXPECT_EQ(Differing(Shown(), chartOnly, chartOnly.rect()), 0) << "no element's marks come back with the chart";
}

}  // namespace
