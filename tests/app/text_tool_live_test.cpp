// The program started as pw7 starts with a column chart: a text typed with the text tool on the
// empty page, then the arrow and a click elsewhere. The text stays on the page with what was
// typed, whether the click falls on the empty page or on the chart.
#include <gtest/gtest.h>

#include <QAction>
#include <QScrollBar>
#include <QTextDocument>
#include <cmath>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cstring>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/messages/window.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"
#include "toolbox/fonts.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/command_actions.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/wait_until.h"
#include "tests/support/mouse_drag.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"

namespace {

class TextToolLive : public pwtest::StartedProgramMenus {
 protected:
  Handle List() {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  QPoint At(LPoint l) {
    Point p{};
    LPtToPt(Wnd()->GetCanvas()->GetPort(), l, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  QPoint AtPoints(int32_t v, int32_t h) { return At(LPoint{v * 256, h * 256}); }
  // The palette's button of the tool, clicked.
  void ChooseTool(int tool) {
    CPaletteBar* bar = Main()->GetPaletteBar();
    ASSERT_NE(bar, nullptr);
    auto* widget = qobject_cast<QToolBar*>(bar->GetWidget());
    ASSERT_NE(widget, nullptr);
    QWidget* button = nullptr;
    for (QAction* a : widget->actions())
      if (pwmfc::CommandId(a) == CPaletteBar::ToolToCommand(tool)) button = widget->widgetForAction(a);
    ASSERT_NE(button, nullptr) << tool;
    app_->RunIdle();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return bar->GetCurrentTool() == tool; })) << tool;
    Settle();
  }
  // A press and, while the canvas tracks it, the release at the same point.
  void ClickPage(QPoint at) {
    pwtest::ClickWithTimedRelease(Wnd()->GetWidget(), at);
  }
  std::vector<QByteArray> Texts() {
    std::vector<QByteArray> out;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindText) {
        Handle data = pwbytes::FromSlot<char*>(r->data);
        out.push_back(data && *data ? QByteArray(*data, pwml_GetHandleSize(data)) : QByteArray());
      }
    return out;
  }
  // A styled text of one run on the page, as an older document holds one; with link its run is
  // tagged as an address.
  int16_t AddStyledText(const LRect& box, const char* text, bool link) {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    const LRect frame{0, 0, box.bottom - box.top, box.right - box.left};
    const LRect rects[2] = {frame, frame};
    StyleRun run = DefaultStyleRun();
    run.font = kArialFontNumber;
    run.size = 14;
    Handle record = NewStyledText(port, rects, &run, nullptr);
    if (!record) return -1;
    RecordOf(record)->flags |= kStyledNoDraw;
    SetStyledText(record, text, int32_t(std::strlen(text)));
    RecordOf(record)->flags &= uint16_t(~kStyledNoDraw);
    if (link) reinterpret_cast<StyleRun*>(*SlotHandle(RecordOf(record)->runs))[0].scriptFlags |= kScriptTagged;
    Handle flat = FlattenStyledText(record);
    DisposeStyledText(record);
    if (!flat) return -1;
    const int16_t index = SetObjectKindAndProc(port, List(), int16_t(kKindText), ObjectProcId(TextElementProc));
    if (index < 0) return -1;
    ObjectRecord* r = ObjectRecordAt(List(), index);
    r->bounds = r->geometry = box;
    r->attributes[0] = r->attributes[1] = 1;
    r->data = pwbytes::ToSlot(flat);
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
    Settle();
    return index;
  }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
};

TEST_F(TextToolLive, ATypedTextStaysWhenTheNextClickFallsOnThePageOrOnTheChart) {
  ASSERT_TRUE(StartWithSample());
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  const ObjectRecord* chart = ObjectRecordAt(List(), 0);
  ASSERT_NE(chart, nullptr);
  const LRect b = chart->bounds;
  const QPoint onChart = At(LPoint{b.top + (b.bottom - b.top) / 3, (b.left + b.right) / 2});
  const struct {
    const char* name;
    QPoint close;
  } cases[] = {{"the empty page", AtPoints(700, 300)}, {"the chart", onChart}};
  size_t made = Texts().size();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray typed = QByteArray("Note") + QByteArray::number(++n);
    ASSERT_NO_FATAL_FAILURE(ChooseTool(kToolText));
    // Each text on empty page, clear of the one before: a text-tool click on a text edits it.
    ClickPage(AtPoints(560 + 40 * n, 60));
    ASSERT_TRUE(Editor() && Editor()->isVisible()) << "the text editor opened";
    QTest::keyClicks(Editor(), QString::fromLatin1(typed));
    Settle();
    ASSERT_NO_FATAL_FAILURE(ChooseTool(kToolSelection));
    ClickPage(c.close);
    EXPECT_FALSE(Editor() && Editor()->isVisible()) << "the editor closed";
    const std::vector<QByteArray> texts = Texts();
    ASSERT_EQ(texts.size(), made + 1) << "the text is on the page";
    ++made;
    bool kept = false;
    for (const QByteArray& t : texts) kept = kept || t.contains(typed);
    EXPECT_TRUE(kept) << "with what was typed";
  }
}

// Over a text whose characters are a link the pointer turns into the hand, and stays the arrow
// over a plain text and over the empty page; the canvas's hover test answers the text codes (4
// for the link, 2 for plain characters).
TEST_F(TextToolLive, TheCursorTurnsIntoTheHandOverALinkOfAText) {
  ASSERT_TRUE(StartWithSample());
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  // Above the chart, in sight without scrolling.
  const LRect plainBox{20 * 256, 60 * 256, 50 * 256, 250 * 256};
  const LRect linkBox{20 * 256, 300 * 256, 50 * 256, 490 * 256};
  ASSERT_GE(AddStyledText(plainBox, "plain words", false), 0);
  ASSERT_GE(AddStyledText(linkBox, "http://example.org", true), 0);
  const auto inside = [&](const LRect& b) { return At(LPoint{b.top + 8 * 256, b.left + 20 * 256}); };
  CPWCanvas* canvas = Wnd()->GetCanvas();
  const auto code = [&](QPoint at) {
    void* element = &canvas;
    const int16_t answer = canvas->HoverTest(Point{int16_t(at.y()), int16_t(at.x())}, &element);
    EXPECT_EQ(element, nullptr);
    return answer;
  };
  EXPECT_EQ(code(inside(plainBox)), 2);
  EXPECT_EQ(code(inside(linkBox)), 4);
  EXPECT_EQ(code(AtPoints(35, 275)), 0);
  QWidget* widget = Wnd()->GetWidget();
  // A click on the empty page first: a button another test left pressed would make each move a drag.
  ClickPage(AtPoints(35, 275));
  ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
  struct Step {
    QPoint at;
    bool hand;
  } steps[] = {{inside(plainBox), false}, {inside(linkBox), true}, {AtPoints(35, 275), false},
               {inside(linkBox), true},   {inside(plainBox), false}};
  for (const Step& s : steps) {
    // The cursor is asked before each move is tested, so a person's next small move shows it.
    QTest::mouseMove(widget, s.at);
    QTest::mouseMove(widget, s.at + QPoint(1, 0));
    WaitFor([&] { return (Wnd()->overHandle_ != FALSE) == s.hand; });
    Settle();
    EXPECT_EQ(Wnd()->overHandle_ != FALSE, s.hand) << s.at.x() << "," << s.at.y();
    EXPECT_EQ(widget->cursor().shape() == Qt::BitmapCursor, s.hand) << "the handle cursor at " << s.at.y();
  }
}

// A text made with a click holds one line; each line typed past its bottom grows the editor, so
// every line typed stays in sight and the first is not scrolled away.
TEST_F(TextToolLive, TheEditorGrowsWithTheLinesTypedIntoAClickedText) {
  ASSERT_TRUE(StartWithSample());
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  ASSERT_NO_FATAL_FAILURE(ChooseTool(kToolText));
  ClickPage(AtPoints(40, 60));
  ASSERT_TRUE(pwtest::PumpUntil([&] { return Editor() && Editor()->isVisible(); })) << "the text editor opened";
  const int oneLine = Editor()->height();
  const QStringList lines{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")};
  for (int i = 0; i < lines.size(); ++i) {
    if (i) QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClicks(Editor(), lines[i]);
  }
  const auto holdsAll = [&] {
    return Editor()->height() >= int(std::ceil(Editor()->document()->size().height()));
  };
  ASSERT_TRUE(pwtest::PumpUntil(holdsAll)) << Editor()->height() << " for " << Editor()->document()->size().height();
  EXPECT_GT(Editor()->height(), oneLine) << "three lines are taller than the one the click made room for";
  EXPECT_EQ(Editor()->verticalScrollBar()->value(), 0) << "the first line stays at the top";
}

}  // namespace
