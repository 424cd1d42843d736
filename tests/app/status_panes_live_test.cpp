// The main frame's chart type and chart size panes in the program started as pw7: a click on a
// chart names its chart type and shows its size, a drag of its handle shows the new size, and a
// click beside it shows no size while the type's name stays, as the document's bridge leaves it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/current_records.h"
#include "model/dirty_units.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/status_bar.h"
#include "platform/resources/string_table.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/support/sample_document.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"
#include "tests/support/mouse_drag.h"

namespace {

class StatusPanesLiveTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetDrawingWndInputState();
    if (doc_) doc_->SetModifiedFlag(FALSE);
    pwtest::ExitProgram(app_);
  }
  // The sample's column chart opened as pw7 opens a file.
  bool OpenSample() {
    if (!pwtest::StartProgramWithColumnSample(app_, dir_.path())) return false;
    pwtest::PumpUntil([this] {
      auto* frame = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
      CPWView* view = pwtest::DocumentView(pwtest::FirstProgramDocument(*app_));
      return frame && frame->GetStatusBar() && view && view->GetCurrentCanvasWnd() &&
             view->GetCurrentCanvasWnd()->GetWidget() && view->GetCurrentCanvasWnd()->GetWidget()->isVisible();
    });
    frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
    doc_ = pwtest::FirstProgramDocument(*app_);
    auto* child = doc_ ? dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame) : nullptr;
    view_ = child ? dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView()) : nullptr;
    return frame_ && frame_->GetStatusBar() && view_ && Wnd() && Wnd()->GetWidget();
  }
  CDrawingWnd* Wnd() { return view_->GetCurrentCanvasWnd(); }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  WindowRecord* Record() { return WindowRecordOf(GetPortWindowRecord(Port())); }
  Handle List() { return pwbytes::FromSlot<char*>(Record()->objectList); }
  QPoint At(LPoint l) {
    Point p{};
    LPtToPt(Port(), l, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  QString Pane(UINT id) {
    CStatusBar* bar = frame_->GetStatusBar();
    return bar->GetPaneText(bar->CommandToIndex(id));
  }
  // The size the pane shows for a page rectangle in the window's units: width X height.
  QString SizeText(const LRect& b) {
    const int16_t unit = Record()->displayUnit;
    auto hundredths = [&](int32_t length) {
      double units = 0;
      InternalToUnits(unit, double(length), &units);
      return std::lround(units * 100.0) * 0.01;
    };
    const int decimals = unit == 0 || unit == 3 ? 2 : 0;
    return QString::number(hundredths(b.right - b.left), 'f', decimals) + QStringLiteral(" X ") +
           QString::number(hundredths(b.bottom - b.top), 'f', decimals);
  }
  // The size pane showing the chart's bounds, or no size when it is not selected.
  bool SizeShown() {
    const ObjectRecord* chart = ObjectRecordAt(List(), 0);
    return Pane(ID_INDICATOR_CHARTSIZE) == SizeText((chart->flags & kObjSelected) ? chart->bounds : LRect{0, 0, 0, 0});
  }
  // The click, then done() waited for.
  template <class Done>
  void Click(QPoint p, Done&& done) {
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, p);
    pwtest::PumpUntil(std::forward<Done>(done));
  }
  template <class Done>
  void Drag(QPoint from, QPoint to, Done&& done) {
    QWidget* widget = Wnd()->GetWidget();
    pwtest::DragWhileTracked(widget, from, {from + (to - from) * 1 / 4, from + (to - from) * 2 / 4, from + (to - from) * 3 / 4, to});
    pwmessages::DispatchWaiting();
    pwtest::PumpUntil(std::forward<Done>(done));
  }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  CMainFrame* frame_ = nullptr;
  CPWDoc* doc_ = nullptr;
  CPWView* view_ = nullptr;
};

TEST_F(StatusPanesLiveTest, AClickedChartShowsItsTypeAndSizeAndADraggedHandleItsNewSize) {
  ASSERT_TRUE(OpenSample());
  // Opened with nothing selected: nothing is named, and there is no size.
  pwtest::PumpUntil([&] { return SizeShown(); });
  EXPECT_EQ(Pane(ID_INDICATOR_CHARTTYPE), QString());
  EXPECT_EQ(Pane(ID_INDICATOR_CHARTSIZE), SizeText(LRect{0, 0, 0, 0}));
  const ObjectRecord* chart = ObjectRecordAt(List(), 0);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->kind, kKindChart);
  const std::optional<QString> typeName = pwresources::LoadStringResource(11000 + chart->chartPart);
  ASSERT_TRUE(typeName) << chart->chartPart;
  const LRect before = chart->bounds;

  Click(At(LPoint{before.top + (before.bottom - before.top) / 3, before.left + (before.right - before.left) / 2}), [&] {
    return (ObjectRecordAt(List(), 0)->flags & kObjSelected) && Pane(ID_INDICATOR_CHARTTYPE) == *typeName && SizeShown();
  });
  ASSERT_TRUE(ObjectRecordAt(List(), 0)->flags & kObjSelected);
  EXPECT_EQ(Pane(ID_INDICATOR_CHARTTYPE), *typeName);
  EXPECT_EQ(Pane(ID_INDICATOR_CHARTSIZE), SizeText(before));

  // The bottom-right handle 60 by 40 pixels further: the pane follows the chart's new frame.
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  Drag(At(LPoint{before.bottom, before.right}), At(LPoint{before.bottom, before.right}) + QPoint(60, 40),
       [&] { return ObjectRecordAt(List(), 0)->bounds.right > before.right + 20 * 256 && SizeShown(); });
  const LRect after = ObjectRecordAt(List(), 0)->bounds;
  ASSERT_GT(after.right, before.right + 20 * 256);
  ASSERT_TRUE(ObjectRecordAt(List(), 0)->flags & kObjSelected);
  EXPECT_EQ(Pane(ID_INDICATOR_CHARTSIZE), SizeText(after));
  EXPECT_NE(SizeText(after), SizeText(before));
  EXPECT_EQ(Pane(ID_INDICATOR_CHARTTYPE), *typeName);

  // Beside the chart nothing is selected: no size, and the name of "nothing" is no text, so the
  // type pane keeps what it showed.
  Click(At(LPoint{after.bottom + 24 * 256, after.right + 24 * 256}),
        [&] { return !(ObjectRecordAt(List(), 0)->flags & kObjSelected) && SizeShown(); });
  ASSERT_FALSE(ObjectRecordAt(List(), 0)->flags & kObjSelected);
  EXPECT_EQ(Pane(ID_INDICATOR_CHARTSIZE), SizeText(LRect{0, 0, 0, 0}));
  EXPECT_EQ(Pane(ID_INDICATOR_CHARTTYPE), *typeName);
}

}  // namespace
