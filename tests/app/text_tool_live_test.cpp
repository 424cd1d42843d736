// The program started as pw7 starts with a column chart: a text typed with the text tool on the
// empty page, then the arrow and a click elsewhere. The text stays on the page with what was
// typed, whether the click falls on the empty page or on the chart.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/command_actions.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/started_program_menus.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/format/palette_bar.h"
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
    Pump();
    ASSERT_EQ(bar->GetCurrentTool(), tool);
  }
  // A press and, while the canvas tracks it, the release at the same point.
  void ClickPage(QPoint at) {
    QWidget* widget = Wnd()->GetWidget();
    QTest::mouseMove(widget, at);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTimer::singleShot(20, widget, [=] { QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at); });
    pwmessages::DispatchWaiting();
    Pump();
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
    ClickPage(AtPoints(600, 60 + 150 * n));
    ASSERT_TRUE(Editor() && Editor()->isVisible()) << "the text editor opened";
    QTest::keyClicks(Editor(), QString::fromLatin1(typed));
    Pump();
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

}  // namespace
