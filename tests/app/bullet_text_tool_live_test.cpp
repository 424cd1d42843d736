// A bullet text on a page of the started program, clicked with the text tool: the click opens the
// bullet text for editing, as it opens a text, and makes no new text beside it.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QWidget>

#include "core/font_list.h"
#include "core/port_links.h"
#include "core/window_record.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/started_program_menus.h"
#include "tests/text/bullet_fixture.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/styled/bullet_text.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"

namespace pwtest {
namespace {

// Clicks a placed bullet text with the text tool and types into the editor that opens, comparing
// object counts from before and after the click. The helpers go from the window's canvas to its
// port, and from there to the object list, so they work only once StartWithSample has succeeded.
// The click is sent as a separate press and release, and the test pumps messages until the
// release, the open editor and the typed letter have each arrived.
class BulletTextToolLiveTest : public StartedProgramMenus {
 protected:
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  Handle List() {
    // Looks the list up anew on each call; null if the port has no window record.
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(Port()));
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  QPoint At(LPoint p) {
    Point q{};
    LPtToPt(Port(), p, &q, Point{0, 0});
    // Point keeps v and h, while QPoint takes x first, hence h before v.
    return QPoint(q.h, q.v);
  }
  // A bullet text of two paragraphs at levels 0 and 1 in the box, as a document holds one.
  int16_t AddBulletText(const LRect& box) {
    StyleRun run = DefaultStyleRun();
    run.font = kArialFontNumber;
    run.size = 14;
    const int16_t index = bullettest::PlaceBulletText(Port(), List(), box, run, "First point\rSecond point", {0, 1});
    if (index < 0) return -1;
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
    // Pumps until no part of the window waits for repainting, so the click falls on a drawn page.
    PumpUntil([&] { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); });
    return index;
  }
  int LiveObjects() {
    int n = 0;
    // Follows the chain from head through next until a negative index, so only linked records
    // count and an empty list gives 0.
    for (int16_t i = ObjectListHeaderOf(List())->head; i >= 0; i = ObjectRecordAt(List(), i)->next) ++n;
    return n;
  }
  int TextObjects() {
    int n = 0;
    for (int16_t i = ObjectListHeaderOf(List())->head; i >= 0; i = ObjectRecordAt(List(), i)->next)
      if (ObjectRecordAt(List(), i)->kind == kKindText) ++n;
    return n;
  }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
};

TEST_F(BulletTextToolLiveTest, ATextToolClickOnABulletTextEditsItAndMakesNoNewText) {
  ASSERT_TRUE(StartWithSample());
  const LRect box{250 * 256, 330 * 256, 330 * 256, 530 * 256};  // beside the sample's chart
  const int16_t index = AddBulletText(box);
  ASSERT_GE(index, 0);
  // Two counts, because a text that took another object's place would leave the total unchanged
  // but raise the number of texts by one.
  const int objects = LiveObjects(), texts = TextObjects();
  ASSERT_TRUE(ChooseTool(kToolText));
  QWidget* widget = Wnd()->GetWidget();
  const QPoint on = At(LPoint{box.top + 8 * 256, box.left + 60 * 256});
  QTest::mouseMove(widget, on);
  bool released = false;
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, on);
  // The release is put on a timer before the waiting messages are dispatched, so it can still
  // arrive if handling the press runs a loop that waits for it.
  QTimer::singleShot(20, widget, [=, &released] {
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, on);
    released = true;
  });
  pwmessages::DispatchWaiting();
  // The timer's lambda writes to the local released, so the test must not move on before it has
  // fired.
  PumpUntil([&] { return released; });
  PumpUntil([&] { return ObjectRecordAt(List(), index)->data2 != 0 && Editor() && Editor()->isVisible(); });
  EXPECT_NE(ObjectRecordAt(List(), index)->data2, 0u) << "the bullet text is not open for editing";
  // Fatal, as the lines below use the editor without asking again.
  ASSERT_TRUE(Editor() && Editor()->isVisible()) << "the text editor did not open";
  EXPECT_TRUE(Editor()->toPlainText().startsWith(QStringLiteral("First point"))) << Editor()->toPlainText().toStdString();
  EXPECT_EQ(LiveObjects(), objects) << "the click made a new object";
  EXPECT_EQ(TextObjects(), texts);
  // What is typed goes into the bullet text.
  QTest::keyClicks(Editor(), "Z");
  // Looks for the letter anywhere in the text, since the test does not fix where the caret stands.
  PumpUntil([&] { return Editor()->toPlainText().contains(QLatin1Char('Z')); });
  EXPECT_TRUE(Editor()->toPlainText().contains(QLatin1Char('Z')));
  // Typing must leave the object a bullet text and not turn it into a plain one.
  EXPECT_EQ(ObjectRecordAt(List(), index)->kind, kKindBulletText);
  const QString out = qEnvironmentVariable("PW_LIVE_SHOTS");
  if (!out.isEmpty()) {
    PumpUntilIdle();
    Main()->Window()->grab().save(out + QStringLiteral("/bullet-text-tool-edit.png"));
  }
}

}  // namespace
}  // namespace pwtest
