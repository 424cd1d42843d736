// The page's keys after a text edit ends, in the program started as pw7 starts: the editor is
// hidden, and a key a person presses reaches the page, not the closed text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "objects/object_list.h"
#include "tests/app/live_program_fixture.h"

namespace {

class PageKeysAfterEdit : public pwtest::LiveProgramTest {
 protected:
  // The key to whatever has the keyboard focus, as the keyboard sends it.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(focus->isVisible()) << "the focus is on a window a person sees";
    QTest::keyClick(focus, key, modifiers);
    Settle();
  }
};

TEST_F(PageKeysAfterEdit, UndoAndDeleteReachThePageOnceTheEditorCloses) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  // Ctrl+Z after the edit is closed by a click on the page takes the new text away.
  ASSERT_NO_FATAL_FAILURE(TypeText(AtPoints(120, 100), AtPoints(120, 100), QStringLiteral("Sales")));
  ASSERT_EQ(CountObjects(List(), false), 1);
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Z, Qt::ControlModifier));
  EXPECT_TRUE(WaitFor([&] { return CountObjects(List(), false) == 0; })) << "Ctrl+Z undid the text";

  // Delete with the text selected after its edit removes it.
  ASSERT_NO_FATAL_FAILURE(TypeText(AtPoints(120, 200), AtPoints(120, 200), QStringLiteral("Costs")));
  ASSERT_EQ(CountObjects(List(), false), 1);
  const LRect b = ObjectRecordAt(List(), DrawingOrder().front())->bounds;
  ASSERT_TRUE(ClickPage(At(LPoint{b.top, b.left}) + QPoint(4, 4)));
  ASSERT_TRUE(WaitFor([&] { return CountObjects(List(), true) == 1; })) << "the text is selected";
  ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_Delete));
  EXPECT_TRUE(WaitFor([&] { return CountObjects(List(), false) == 0; })) << "Delete removed the text";
}

}  // namespace
