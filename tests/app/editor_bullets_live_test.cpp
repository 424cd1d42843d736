// A person writes a page text, switches its bullets on through the canvas's bullets command while
// the editor is open, starts a new paragraph with Return and moves it a level with Tab, and widens
// the lines with the line spacing command. Started as the program starts, with real Qt input to
// the editor.
#include <gtest/gtest.h>

#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <cstring>

#include "objects/canvas_text_services.h"
#include "objects/canvas_win.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/live_page_fixture.h"
#include "tests/app/live_text_page_fixture.h"
#include "tests/support/wait_until.h"
#include "text/editor/editor_units.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/styled/bullet_text.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"
#include "ui/format/palette_bar.h"

namespace pwframetest {
namespace {

class EditorBulletsLiveTest : public LiveTextPageTest {
 protected:
  bool Open() { return OpenPage(false); }
  // A styled text of one paragraph on the page, as a document holds one.
  int16_t AddText(const LRect& box, const char* text) {
    const LRect frame{0, 0, box.bottom - box.top, box.right - box.left};
    const LRect rects[2] = {frame, frame};
    StyleRun run = DefaultStyleRun();
    run.font = kArialFontNumber;
    run.size = 14;
    Handle record = NewStyledText(Port(), rects, &run, nullptr);
    if (!record) return -1;
    RecordOf(record)->flags |= kStyledNoDraw;
    SetStyledText(record, text, int32_t(std::strlen(text)));
    RecordOf(record)->flags &= uint16_t(~kStyledNoDraw);
    Handle flat = FlattenStyledText(record);
    DisposeStyledText(record);
    if (!flat) return -1;
    const int16_t index = SetObjectKindAndProc(Port(), List(), int16_t(kKindText), ObjectProcId(TextElementProc));
    if (index < 0) return -1;
    ObjectRecord* r = ObjectRecordAt(List(), index);
    r->bounds = r->geometry = box;
    r->attributes[0] = r->attributes[1] = 1;  // no fill, no frame
    r->data = pwbytes::ToSlot(flat);
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
    pwmessages::UpdateWindow(Wnd()->m_hWnd);
    EXPECT_TRUE(pwtest::PumpUntil([&] { return Painted(); }));
    return index;
  }
  // A click, then a double click on the text opens it in the editor.
  bool OpenForEditing(const LRect& box) {
    const QPoint inside = At(LPoint{box.top + 8 * 256, box.left + 20 * 256});
    QWidget* widget = Wnd()->GetWidget();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, inside);
    if (!pwtest::PumpUntil([&] { return SelectedCount() == 1; })) return false;
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, inside);
    pwtest::PumpUntil([&] { return EditorShown(); });
    return EditorShown();
  }
  static int16_t LevelOf(Handle record, int32_t paragraph) {
    return ParagraphLevelAt(SlotHandle(RecordOf(record)->formats), paragraph);
  }
  // Where the control lays out its second paragraph, below the first one's lines.
  qreal SecondParagraphTop() {
    const QTextBlock b = Editor()->document()->begin().next();
    return Editor()->document()->documentLayout()->blockBoundingRect(b).top();
  }
  void SaveShot(const char* name) {
    const QByteArray folder = qgetenv("PW_LIVE_SHOTS");
    if (!folder.isEmpty()) Wnd()->GetWidget()->window()->grab().save(QString::fromUtf8(folder + "/" + name));
  }
};

TEST_F(EditorBulletsLiveTest, BulletsOnThenReturnAndTabMoveAParagraphALevel) {
  ASSERT_TRUE(Open());
  // The canvas turns page units into the editor's twips with the editor's own conversion.
  EXPECT_EQ(PageUnitsToTwips(Port(), 30 * 256, 96), LToTwips(Port(), 30 * 256, 96));
  const LRect box{250 * 256, 330 * 256, 370 * 256, 530 * 256};  // beside the sample's chart
  const int16_t index = AddText(box, "First point");
  ASSERT_GE(index, 0);
  ASSERT_TRUE(OpenForEditing(box));
  Editor()->moveCursor(QTextCursor::End);
  pwtest::PumpUntil([&] { return Editor()->textCursor().atEnd() && WinCoreRichEdit::Editor().textRecord; });
  Handle record = WinCoreRichEdit::Editor().textRecord;
  ASSERT_NE(record, nullptr);
  ASSERT_FALSE(RecordOf(record)->flags & kStyledRichText) << "a stored styled text is edited as styled text";

  Canvas()->SetSelectionBullets(List(), 1, 1);
  pwtest::PumpUntil([&] {
    return ObjectRecordAt(List(), index)->kind == kKindBulletText && (RecordOf(record)->flags & kStyledLevelMode);
  });
  EXPECT_EQ(ObjectRecordAt(List(), index)->kind, kKindBulletText);
  ASSERT_TRUE(RecordOf(record)->flags & kStyledLevelMode);
  EXPECT_EQ(LevelOf(record, 0), 0);

  QTest::keyClick(Editor(), Qt::Key_Return);
  QTest::keyClick(Editor(), Qt::Key_Tab);
  QTest::keyClicks(Editor(), "Second point");
  pwtest::PumpUntil([&] {
    return Editor()->toPlainText().endsWith(QStringLiteral("\nSecond point")) && LevelOf(record, 1) == 1;
  });
  const QStringList paragraphs = Editor()->toPlainText().split(QChar('\n'));
  ASSERT_EQ(paragraphs.size(), 2);
  EXPECT_EQ(paragraphs[1], QStringLiteral("Second point"));
  ASSERT_EQ(ParagraphLevelAt(SlotHandle(RecordOf(record)->formats), 1), 1) << "Tab moves the new paragraph a level";
  EXPECT_EQ(LevelOf(record, 0), 0);
  SaveShot("editor-bullets-levels.png");

  // The line spacing command widens the edited lines, a point at a time.
  Editor()->moveCursor(QTextCursor::Start);
  pwtest::PumpUntil([&] { return Editor()->textCursor().atStart(); });
  const qreal before = SecondParagraphTop();
  const int32_t spacing = reinterpret_cast<const TextFormatHeader*>(*SlotHandle(RecordOf(record)->formats))->defaultLineHeight;
  for (int i = 0; i < 12; ++i) ASSERT_EQ(Canvas()->ApplyParagraphCommand(10), 1);
  pwtest::PumpUntil([&] {
    return reinterpret_cast<const TextFormatHeader*>(*SlotHandle(RecordOf(record)->formats))->defaultLineHeight ==
               spacing + 12 * 256 &&
           SecondParagraphTop() > before + 4;
  });
  EXPECT_EQ(reinterpret_cast<const TextFormatHeader*>(*SlotHandle(RecordOf(record)->formats))->defaultLineHeight,
            spacing + 12 * 256);
  EXPECT_GT(SecondParagraphTop(), before + 4);
  SaveShot("editor-bullets-spaced.png");
}

}  // namespace
}  // namespace pwframetest
