// A layout's title slot on the page of the program started as pw7: it shows its placeholder text,
// and a person's double-click on it makes it the free text of its slot, opened for typing.
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "objects/object_attributes.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/support/wait_until.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/kinds/page_objects.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"

namespace {

// Drives one started program with the column sample open and checks a title slot through what the
// page holds and what it paints. OpenSample sets the view that the other helpers read, so it comes
// first in a test; AddTitleSlot then puts the slot on the page and returns its list index. The
// helpers look the window, port and object list up again on each call, so a check sees the page as
// it is after the last input. Input is followed by a wait on the resulting state, and Repainted
// images are compared by counting their non-white pixels in the slot's box.
class LayoutSlotLive : public ::testing::Test {
 protected:
  // The input state lies outside the fixture, so it is cleared here before the program exits.
  void TearDown() override {
    ResetDrawingWndInputState();
    pwtest::ExitProgram(app_);
  }
  bool OpenSample() {
    if (!pwtest::StartProgramWithColumnSample(app_, dir_.path())) return false;
    // The sample's page shown and drawn.
    pwtest::PumpUntil([&] {
      // Assigned inside the wait because Wnd() goes through view_: the null test ahead of it keeps
      // early rounds, with no view yet, from dereferencing it.
      view_ = pwtest::DocumentView(pwtest::FirstProgramDocument(*app_));
      return view_ && Wnd() && Wnd()->GetWidget() && Wnd()->GetWidget()->isVisible() && Painted();
    });
    doc_ = pwtest::FirstProgramDocument(*app_);
    view_ = pwtest::DocumentView(doc_);
    return view_ && Wnd() && Wnd()->GetWidget();
  }
  CDrawingWnd* Wnd() { return view_->GetCurrentCanvasWnd(); }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  WindowRecord* Record() { return WindowRecordOf(GetPortWindowRecord(Port())); }
  Handle List() { return pwbytes::FromSlot<char*>(Record()->objectList); }
  // Page points are given vertical first, while QPoint takes the horizontal first, hence p.h
  // before p.v.
  QPoint At(LPoint l) {
    Point p{};
    LPtToPt(Port(), l, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  QRect Box(const LRect& b) { return QRect(At(LPoint{b.top, b.left}), At(LPoint{b.bottom, b.right})).normalized(); }
  // Forces a whole repaint and waits until no update area is left. A timeout is recorded as a
  // failure but the image is still returned. It is a copy, so a later repaint leaves an earlier
  // picture as it was for comparison.
  QImage Repainted() {
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
    pwmessages::UpdateWindow(Wnd()->m_hWnd);
    EXPECT_TRUE(pwtest::PumpUntil([&] { return Painted(); })) << "the page painted";
    return pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->copy();
  }
  bool Painted() { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
  bool Editing() { return Editor() && Editor()->isVisible(); }
  int16_t EditIndex() {
    return reinterpret_cast<const SelectionRecord*>(*pwbytes::FromSlot<char*>(Record()->selectionRecord))->editIndex;
  }
  void Save(const QImage& image, const char* name) {
    if (const QString out = qEnvironmentVariable("PW_LAYOUT_SLOT_OUT"); !out.isEmpty())
      image.save(QDir(out).filePath(QString::fromLatin1(name)));
  }
  // A title slot below the chart, as a layout applied to the page leaves it: the common title's
  // object made by its kind's creation and turned into the page's layout object.
  int16_t AddTitleSlot(LRect* box) {
    const LRect chart = ObjectRecordAt(List(), 0)->bounds;
    *box = LRect{chart.bottom + 20 * 256, chart.left, chart.bottom + 80 * 256, chart.left + 300 * 256};
    ObjectProc common = nullptr;
    if (!ProcFromCode(kKindCommonTitle, &common)) return -1;
    TrackData td{};
    td.element.kind = kKindCommonTitle;
    td.element.geometry = *box;
    // The creation's result is one more than the list index, and zero or less means failure: a
    // result of 2 is the object at index 1.
    const int16_t made = common(kObjMsgCreate, Port(), &td);
    if (made <= 0) return -1;
    ObjectProc layout = nullptr;
    ProcFromCode(kKindLayoutTitle, &layout);
    ObjectRecord* r = ObjectRecordAt(List(), int16_t(made - 1));
    // Kind and procedure change together, so that the record is handled as the layout title it now
    // claims to be.
    r->kind = kKindLayoutTitle;
    r->proc = ObjectProcId(layout);
    // The slot starts unselected; otherwise the test's wait for selection after the first click
    // would pass without the click having done anything.
    r->flags &= ~kObjSelected;
    return int16_t(made - 1);
  }
  // Counts pixels that are not pure white, alpha ignored. The box is drawn in by 2 pixels a side
  // to leave its edge out, and clipped to the image so that each pixel read exists.
  static int Ink(const QImage& image, const QRect& box) {
    int n = 0;
    const QRect in = box.adjusted(2, 2, -2, -2) & image.rect();
    for (int y = in.top(); y <= in.bottom(); ++y)
      for (int x = in.left(); x <= in.right(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
  }

  // Members are destroyed in reverse order: the program goes before the directory it was started
  // with, and the start scope goes last.
  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  CPWDoc* doc_ = nullptr;
  CPWView* view_ = nullptr;
};

TEST_F(LayoutSlotLive, ADoubleClickOnATitleSlotOpensItsFreeTextForTyping) {
  ASSERT_TRUE(OpenSample());
  LRect box{};
  const int16_t slot = AddTitleSlot(&box);
  ASSERT_GE(slot, 0);
  const QImage shown = Repainted();
  Save(shown, "slot.png");
  EXPECT_GT(Ink(shown, Box(box)), 50) << "the placeholder's text shows";

  QWidget* widget = Wnd()->GetWidget();
  // The slot is 60 by 300 units of 256, so this point is a third of the way down and halfway
  // across.
  const QPoint inSlot = At(LPoint{box.top + 20 * 256, box.left + 150 * 256});
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, inSlot);
  pwtest::PumpUntil([&] { return (ObjectRecordAt(List(), slot)->flags & kObjSelected) != 0; });
  ASSERT_TRUE(ObjectRecordAt(List(), slot)->flags & kObjSelected);
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, inSlot);
  // The wait's result is not checked here; the expectations below tell which of the conditions
  // failed.
  pwtest::PumpUntil([&] { return ObjectRecordAt(List(), slot)->kind == kKindText && EditIndex() == slot && Editing(); });
  const ObjectRecord* r = ObjectRecordAt(List(), slot);
  EXPECT_EQ(r->kind, kKindText);
  // The slot's code is kept in the record while it is free text, and is zero again once the slot
  // goes back to its prompt.
  EXPECT_EQ(pwbytes::GetU32LE(reinterpret_cast<const char*>(r) + kLayoutSlotCodeOffset), 0x264u);
  EXPECT_TRUE(r->flags & kObjDrawnAsRect);
  const auto* s = reinterpret_cast<const SelectionRecord*>(*pwbytes::FromSlot<char*>(Record()->selectionRecord));
  EXPECT_EQ(s->editIndex, slot) << "opened for editing";
  const QImage opened = Repainted();
  Save(opened, "opened.png");
  EXPECT_LT(Ink(opened, Box(box)), Ink(shown, Box(box))) << "the prompt is gone";

  // Left empty: a click on the chart ends the edit, and the slot shows its prompt again.
  const LRect chart = ObjectRecordAt(List(), 0)->bounds;
  const QPoint onChart = At(LPoint{chart.top + (chart.bottom - chart.top) / 2, chart.left + (chart.right - chart.left) / 2});
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, onChart);
  pwtest::PumpUntil([&] { return ObjectRecordAt(List(), slot)->kind == kKindLayoutTitle && !Editing(); });
  // Fetched again, since the list may have moved while the edit ended.
  r = ObjectRecordAt(List(), slot);
  EXPECT_EQ(r->kind, kKindLayoutTitle);
  EXPECT_EQ(r->proc, ObjectProcId(LayoutObjectProc));
  EXPECT_EQ(pwbytes::GetU32LE(reinterpret_cast<const char*>(r) + kLayoutSlotCodeOffset), 0u);
  const QImage left = Repainted();
  Save(left, "left.png");
  EXPECT_GT(Ink(left, Box(box)), 50) << "the prompt shows";

  // Typed into, it stays the free text of its slot.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, inSlot);
  pwtest::PumpUntil([&] { return (ObjectRecordAt(List(), slot)->flags & kObjSelected) != 0; });
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, inSlot);
  pwtest::PumpUntil([&] {
    // Focus is waited for as well, because the keys below go to whichever widget holds it.
    return ObjectRecordAt(List(), slot)->kind == kKindText && Editing() && QApplication::focusWidget() == Editor();
  });
  ASSERT_EQ(ObjectRecordAt(List(), slot)->kind, kKindText);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("Plan"));
  // The whole word must have arrived before the click outside ends the edit, as an empty slot
  // would turn back into its prompt.
  pwtest::PumpUntil([&] { return Editor() && Editor()->toPlainText() == QStringLiteral("Plan"); });
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, onChart);
  pwtest::PumpUntil([&] { return !Editing(); });
  r = ObjectRecordAt(List(), slot);
  EXPECT_EQ(r->kind, kKindText);
  EXPECT_EQ(pwbytes::GetU32LE(reinterpret_cast<const char*>(r) + kLayoutSlotCodeOffset), 0x264u);
  const QImage typed = Repainted();
  Save(typed, "typed.png");
  EXPECT_GT(Ink(typed, Box(box)), 50) << "the typed text shows";
}

}  // namespace
