// In the program started as pw7 starts: a change made with the text format bar to a selected text
// is one step of 編集 › 元に戻す, which gives the text back as it was (its record, its text and the
// page's pixels), and やり直し makes the change again. While the text is open in the editor,
// 編集 › すべてを選択 selects its characters, not the page's objects.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include "core/commands.h"
#include "views/drawing_wnd_input.h"
#include "objects/object_list.h"
#include "objects/undo_services.h"
#include "platform/messages/window.h"
#include "platform/richedit/rich_edit_control.h"
#include "text/editor/win_core_rich_edit.h"
#include "tests/app/text_bar_live.h"
#include "ui/colour/color_palette.h"
#include "ui/controls/text_bar.h"

namespace {

const QString kEditMenu = QStringLiteral("編集");

// What a text object is: its record (the selected mark aside) and its text flattened.
struct TextState {
  std::vector<uint8_t> record;
  std::vector<uint8_t> text;
  bool operator==(const TextState&) const = default;
};

// Where two states part, for a failure's message.
std::string Apart(const TextState& a, const TextState& b) {
  std::string out;
  for (size_t i = 0; i < a.record.size() && i < b.record.size(); ++i)
    if (a.record[i] != b.record[i]) out += "record byte " + std::to_string(i) + "; ";
  if (a.text.size() != b.text.size())
    out += "text " + std::to_string(a.text.size()) + " vs " + std::to_string(b.text.size()) + " bytes; ";
  else
    for (size_t i = 0; i < a.text.size(); ++i)
      if (a.text[i] != b.text[i]) out += "text byte " + std::to_string(i) + "; ";
  return out;
}

class TextBarUndoLiveTest : public pwtest::TextBarProgramTest {
 public:
  TextState StateOf(int16_t index) {
    TextState out;
    const ObjectRecord* at = ObjectRecordAt(List(), index);
    if (!at) return out;
    ObjectRecord r = *at;
    r.flags &= ~kObjSelected;
    Handle data = pwbytes::FromSlot<char*>(r.data);
    // The text's handle is given back as a new one: its contents are what count.
    r.data = 0;
    out.record.assign(reinterpret_cast<const uint8_t*>(&r), reinterpret_cast<const uint8_t*>(&r) + sizeof r);
    // A closed text keeps its text flattened in its data.
    if (data && *data)
      out.text.assign(reinterpret_cast<const uint8_t*>(*data),
                      reinterpret_cast<const uint8_t*>(*data) + pwml_GetHandleSize(data));
    return out;
  }
  // A text typed on the page at the row, then clicked with the selection tool: selected, not edited.
  int16_t TypeAndSelectText(int row) {
    const std::vector<int16_t> before = DrawingOrder();
    TypeText(AtPoints(60 + 60 * row, 100), AtPoints(60 + 60 * row, 100), QStringLiteral("Undo me"));
    const std::vector<int16_t> after = DrawingOrder();
    if (after.size() != before.size() + 1) return -1;
    const int16_t index = after.back();
    const LRect b = ObjectRecordAt(List(), index)->bounds;
    ClickPage(At(LPoint{b.top, b.left}) + QPoint(4, 6));
    WaitFor([&] { return (ObjectRecordAt(List(), index)->flags & kObjSelected) && !Editing() && PagePainted(); });
    return index;
  }
  bool IsText(int16_t index) {
    const ObjectRecord* r = ObjectRecordAt(List(), index);
    return r && r->kind == kKindText;
  }
  // The character format the editor shows for its selection (or types with at the caret).
  CHARFORMAT2W EditorFormat() {
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    pwmessages::SendMessage(WinCoreRichEdit::Editor().Hwnd(), EM_GETCHARFORMAT, SCF_SELECTION,
                            reinterpret_cast<LPARAM>(&cf));
    return cf;
  }
};

// The bold, italic and underline buttons, with the effect each sets.
struct StyleButton {
  const char* name;
  UINT id;
  DWORD effect;
};
constexpr StyleButton kBold{"bold", kFontBarBold, CFE_BOLD};
constexpr StyleButton kItalic{"italic", kFontBarItalic, CFE_ITALIC};
constexpr StyleButton kUnderline{"underline", kFontBarUnderline, CFE_UNDERLINE};
const std::vector<std::pair<StyleButton, StyleButton>> kStylePairs = {
    {kBold, kItalic}, {kItalic, kUnderline}, {kUnderline, kBold}, {kBold, kBold}};

struct BarChange {
  const char* name;
  std::function<void(TextBarUndoLiveTest&)> apply;
};

TEST_F(TextBarUndoLiveTest, EachBarChangeToASelectedTextIsOneUndoStep) {
  // The bar's fields and buttons used as a person uses them; each is made on a fresh program.
  const std::vector<BarChange> changes = {
      {"italic", [](TextBarUndoLiveTest& t) { QTest::mouseClick(t.Button(kFontBarItalic), Qt::LeftButton); }},
      {"bold", [](TextBarUndoLiveTest& t) { QTest::mouseClick(t.Button(kFontBarBold), Qt::LeftButton); }},
      {"underline", [](TextBarUndoLiveTest& t) { QTest::mouseClick(t.Button(kFontBarUnderline), Qt::LeftButton); }},
      {"centre", [](TextBarUndoLiveTest& t) { QTest::mouseClick(t.Button(kFontBarAlignCentre), Qt::LeftButton); }},
      {"size", [](TextBarUndoLiveTest& t) {
         QComboBox* sizes = t.Bar()->GetFontSizeList();
         const int at = sizes->findText(QStringLiteral("24"));
         ASSERT_GE(at, 0);
         t.Pick(sizes, at);
       }},
      {"face", [](TextBarUndoLiveTest& t) {
         QComboBox* faces = t.Bar()->GetFontNameList();
         int other = -1;
         for (int i = 0; i < faces->count() && other < 0; ++i)
           if (faces->itemText(i) != faces->currentText()) other = i;
         ASSERT_GE(other, 0) << "a second face is installed";
         t.Pick(faces, other);
       }},
  };
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  // Each change on a text of its own.
  int row = 0;
  for (const BarChange& change : changes) {
    SCOPED_TRACE(change.name);
    ASSERT_NO_FATAL_FAILURE(Deselect());
    const int16_t index = TypeAndSelectText(row++);
    ASSERT_TRUE(IsText(index));
    ASSERT_TRUE(ObjectRecordAt(List(), index)->flags & kObjSelected);
    ASSERT_FALSE(Editing());
    const TextState before = StateOf(index);
    const QImage beforePixels = PageAreaImage();
    ASSERT_FALSE(beforePixels.isNull());

    ASSERT_NO_FATAL_FAILURE(change.apply(*this));
    ASSERT_TRUE(WaitFor([&] { return StateOf(index) != before && PagePainted(); })) << "the bar changed the text";
    Settle();
    const TextState changed = StateOf(index);
    const QImage changedPixels = PageAreaImage();
    EXPECT_FALSE(changedPixels == beforePixels) << "the page shows the change";

    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO)) << "元に戻す";
    ASSERT_TRUE(WaitFor([&] { return IsText(index) && StateOf(index) == before; }))
        << "the text is back: " << Apart(StateOf(index), before);
    EXPECT_TRUE(PageAreaImage() == beforePixels) << "the page is drawn as before";
    // The page changed and undone, kept for a person to look at.
    if (const QByteArray folder = qgetenv("PW_LIVE_SHOTS"); !folder.isEmpty()) {
      changedPixels.save(QString::fromUtf8(folder + "/text-bar-changed-" + change.name + ".png"));
      PageAreaImage().save(QString::fromUtf8(folder + "/text-bar-undone-" + change.name + ".png"));
    }

    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_REDO)) << "やり直し";
    ASSERT_TRUE(WaitFor([&] { return IsText(index) && StateOf(index) == changed; }))
        << "the change again: " << Apart(StateOf(index), changed);
    EXPECT_TRUE(PageAreaImage() == changedPixels) << "the page is drawn as changed";
  }
}

TEST_F(TextBarUndoLiveTest, SelectAllWhileEditingSelectsTheTextsCharacters) {
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  // A rectangle beside, which a select-all of the page would select.
  DrawWith(kToolRectangle, AtPoints(300, 300), AtPoints(360, 400));
  ASSERT_NO_FATAL_FAILURE(Deselect());
  const int16_t rectangle = DrawingOrder().front();
  const auto rectangleSelected = [&] { return (ObjectRecordAt(List(), rectangle)->flags & kObjSelected) != 0; };
  ASSERT_NO_FATAL_FAILURE(Tool(kToolText));
  ASSERT_TRUE(ClickPage(AtPoints(120, 100)));
  ASSERT_TRUE(WaitFor([&] { return Editing(); }));
  QTest::keyClicks(Editor(), QStringLiteral("All of me"));
  ASSERT_TRUE(WaitFor([&] { return Editor()->toPlainText().contains(QStringLiteral("All of me")); }));
  QTest::keyClick(Editor(), Qt::Key_Left);
  ASSERT_FALSE(Editor()->textCursor().hasSelection());

  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_SELECT_ALL)) << "すべてを選択";
  ASSERT_TRUE(WaitFor([&] { return Editor()->textCursor().hasSelection(); }));
  EXPECT_TRUE(Editing()) << "the text stays open";
  EXPECT_EQ(Editor()->textCursor().selectedText(), QStringLiteral("All of me"));
  EXPECT_FALSE(rectangleSelected()) << "the page's objects are not selected";

  // Ctrl+A in the editor does the same.
  QTest::keyClick(Editor(), Qt::Key_End);
  ASSERT_FALSE(Editor()->textCursor().hasSelection());
  QTest::keyClick(Editor(), Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return Editor()->textCursor().hasSelection(); }));
  EXPECT_EQ(Editor()->textCursor().selectedText(), QStringLiteral("All of me"));
  EXPECT_FALSE(rectangleSelected());

  // Closed, the command selects the page's objects again.
  ASSERT_NO_FATAL_FAILURE(Deselect());
  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_SELECT_ALL));
  EXPECT_TRUE(WaitFor([&] { return CountObjects(List(), true) == 2; }));
}

// A second style button after a first, on a selected text: each click changes the text once,
// both show checked, and each is its own undo step.
TEST_F(TextBarUndoLiveTest, StyleButtonsOneAfterAnotherEachChangeTheSelectedText) {
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  int row = 0;
  for (const auto& [first, second] : kStylePairs) {
    SCOPED_TRACE(std::string(first.name) + " then " + second.name);
    ASSERT_NO_FATAL_FAILURE(Deselect());
    const int16_t index = TypeAndSelectText(row++);
    ASSERT_TRUE(IsText(index));
    const TextState before = StateOf(index);
    app_->RunIdle();
    QTest::mouseClick(Button(first.id), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return StateOf(index) != before && PagePainted(); })) << "the first click";
    Settle();
    EXPECT_TRUE(Checked(first.id));
    const TextState once = StateOf(index);
    app_->RunIdle();
    QTest::mouseClick(Button(second.id), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return StateOf(index) != once && PagePainted(); }))
        << "the second click: " << Apart(StateOf(index), once) << " painted " << PagePainted();
    Settle();
    if (first.id == second.id) {
      EXPECT_FALSE(Checked(first.id)) << "a second click takes the effect off";
    } else {
      EXPECT_TRUE(Checked(first.id) && Checked(second.id)) << "both show";
    }
    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
    ASSERT_TRUE(WaitFor([&] { return StateOf(index) == once; })) << "one undo takes the second back: "
                                                                << Apart(StateOf(index), once);
    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
    ASSERT_TRUE(WaitFor([&] { return StateOf(index) == before; })) << "the next the first: "
                                                                  << Apart(StateOf(index), before);
  }
}

// The same while the text is open in the editor: on its selected characters, and at a caret,
// where the effects are those the next characters are typed with.
TEST_F(TextBarUndoLiveTest, StyleButtonsOneAfterAnotherEachChangeTheEditedText) {
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  int row = 0;
  for (const bool caret : {false, true}) {
    for (const auto& [first, second] : kStylePairs) {
      SCOPED_TRACE(std::string(caret ? "caret: " : "selection: ") + first.name + " then " + second.name);
      ASSERT_NO_FATAL_FAILURE(Deselect());
      ASSERT_NO_FATAL_FAILURE(Tool(kToolText));
      ASSERT_TRUE(ClickPage(AtPoints(60 + 50 * row++, 100)));
      ASSERT_TRUE(WaitFor([&] { return Editing(); }));
      QTest::keyClicks(Editor(), QStringLiteral("Two styles"));
      ASSERT_TRUE(WaitFor([&] { return Editor()->toPlainText().contains(QStringLiteral("Two styles")); }));
      if (!caret) QTest::keyClick(Editor(), Qt::Key_A, Qt::ControlModifier);
      ASSERT_EQ(Editor()->textCursor().hasSelection(), !caret);
      const DWORD start = EditorFormat().dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE);
      // The bars' update, as the program's idle time runs it.
      app_->RunIdle();
      ASSERT_TRUE(Button(first.id)->isEnabled()) << "the bar is on while a text is edited";
      QTest::mouseClick(Button(first.id), Qt::LeftButton);
      ASSERT_TRUE(WaitFor([&] { return (EditorFormat().dwEffects & first.effect) != (start & first.effect); }))
          << "the first click";
      Settle();
      app_->RunIdle();
    QTest::mouseClick(Button(second.id), Qt::LeftButton);
      const DWORD expected = start ^ first.effect ^ second.effect;
      ASSERT_TRUE(WaitFor([&] {
        return (EditorFormat().dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE)) == expected;
      })) << "the second click: effects " << EditorFormat().dwEffects;
      Settle();
      for (const StyleButton& b : {kBold, kItalic, kUnderline})
        EXPECT_EQ(Checked(b.id), (expected & b.effect) != 0) << b.name << " shows the editor's state";
      EXPECT_TRUE(Editing()) << "the text stays open";
    }
  }
}

// A face clicked in the list and the click's Return after it, as a person takes an item with
// the keyboard out of habit: one change, one undo step named as the menus name it.
TEST_F(TextBarUndoLiveTest, AFaceClickedAndReturnedIsOneChange) {
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  const int16_t index = TypeAndSelectText(0);
  ASSERT_TRUE(IsText(index));
  const TextState before = StateOf(index);
  QComboBox* faces = Bar()->GetFontNameList();
  int other = -1;
  for (int i = 0; i < faces->count() && other < 0; ++i)
    if (faces->itemText(i) != faces->currentText()) other = i;
  ASSERT_GE(other, 0);
  ASSERT_NO_FATAL_FAILURE(ClickListItem(faces, other));
  QAbstractItemView* list = faces->view();
  Settle();
  // Return to whatever has the keys now: the open list, or the window the click left them with.
  QWidget* keys = list->isVisible() ? list : QApplication::focusWidget();
  ASSERT_NE(keys, nullptr);
  QTest::keyClick(keys, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return !faces->view()->isVisible() && StateOf(index) != before && PagePainted(); }));
  Settle();
  const TextState changed = StateOf(index);
  EXPECT_EQ(faces->currentIndex(), other);
  EXPECT_TRUE(UndoLabel().startsWith(QStringLiteral("元に戻す テキストのプロパティの変更"))) << UndoLabel().toStdString();
  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
  ASSERT_TRUE(WaitFor([&] { return StateOf(index) == before; })) << "one undo gives the text back: "
                                                                << Apart(StateOf(index), before);
  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_REDO));
  ASSERT_TRUE(WaitFor([&] { return StateOf(index) == changed; }));
}

// After a face or a size is taken from its list with the mouse, the keys go back to the text
// being edited: what the person types next lands in the text, not in the list, whose type-ahead
// would change the face it shows without changing the text.
TEST_F(TextBarUndoLiveTest, AfterAListPickTheKeysGoBackToTheEditedText) {
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  struct List {
    const char* name;
    std::function<QComboBox*(TextBarUndoLiveTest&)> box;
  };
  const std::vector<List> lists = {{"face", [](TextBarUndoLiveTest& t) { return t.Bar()->GetFontNameList(); }},
                                   {"size", [](TextBarUndoLiveTest& t) { return t.Bar()->GetFontSizeList(); }}};
  int row = 0;
  for (const List& list : lists) {
    SCOPED_TRACE(list.name);
    ASSERT_NO_FATAL_FAILURE(Deselect());
    ASSERT_NO_FATAL_FAILURE(Tool(kToolText));
    ASSERT_TRUE(ClickPage(AtPoints(80 + 80 * row++, 100)));
    ASSERT_TRUE(WaitFor([&] { return Editing(); }));
    QTest::keyClicks(Editor(), QStringLiteral("Keys"));
    ASSERT_TRUE(WaitFor([&] { return Editor()->toPlainText() == QStringLiteral("Keys"); }));
    app_->RunIdle();
    QComboBox* box = list.box(*this);
    int other = -1;
    for (int i = box->count() - 1; i >= 0 && other < 0; --i)
      if (box->itemText(i) != box->currentText()) other = i;
    ASSERT_GE(other, 0);
    ASSERT_NO_FATAL_FAILURE(Pick(box, other));
    Settle();
    ASSERT_TRUE(Editing()) << "the text stays open";
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr) << "some window has the keys";
    QTest::keyClicks(keys, QStringLiteral("xy"));
    Settle();
    EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("Keysxy")) << "the keys reach "
                                                                 << keys->metaObject()->className();
    EXPECT_EQ(box->currentIndex(), other) << "the list still shows what was taken";
  }
}

// Two texts selected together: a button changes both, as one undo step that gives both back.
TEST_F(TextBarUndoLiveTest, AButtonOnTwoSelectedTextsChangesBothInOneStep) {
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  const int16_t first = TypeAndSelectText(0);
  ASSERT_TRUE(IsText(first));
  ASSERT_NO_FATAL_FAILURE(Deselect());
  const int16_t second = TypeAndSelectText(1);
  ASSERT_TRUE(IsText(second));
  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_SELECT_ALL)) << "すべてを選択";
  ASSERT_TRUE(WaitFor([&] { return CountObjects(List(), true) == 2 && !Editing(); })) << "both selected";
  Settle();
  const TextState before[2] = {StateOf(first), StateOf(second)};
  app_->RunIdle();
  ASSERT_TRUE(Button(kFontBarUnderline)->isEnabled());
  QTest::mouseClick(Button(kFontBarUnderline), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return StateOf(first) != before[0] && StateOf(second) != before[1] && PagePainted(); }))
      << "both changed";
  Settle();
  EXPECT_TRUE(UndoLabel().startsWith(QStringLiteral("元に戻す テキストのプロパティの変更"))) << UndoLabel().toStdString();
  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
  EXPECT_TRUE(WaitFor([&] { return StateOf(first) == before[0] && StateOf(second) == before[1]; }))
      << "one undo gives both back: " << Apart(StateOf(first), before[0]) << " / " << Apart(StateOf(second), before[1]);
}

// A click on the text colour button, press and release on the button, leaves its palette open
// for a pick: the release once fell outside the bar's place on the screen, which the palette did
// not know, and cancelled it. The colour picked then reaches the text as one undo step.
TEST_F(TextBarUndoLiveTest, AClickOnTheColourButtonLeavesItsPaletteOpenForAPick) {
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  const int16_t index = TypeAndSelectText(0);
  ASSERT_TRUE(IsText(index));
  const TextState before = StateOf(index);
  app_->RunIdle();
  QToolButton* button = Button(kFontBarTextColour);
  ASSERT_TRUE(button && button->isEnabled());
  CColorPalette* palette = Bar()->GetColorPalette();
  // What the timers see is held apart from this frame: the last of them may fire after the test
  // body has ended, while the program is being closed.
  struct Seen {
    bool openOnPress = false, openAfterRelease = false;
  };
  const auto seen = std::make_shared<Seen>();
  QTimer::singleShot(0, button, [seen, palette, button] {
    seen->openOnPress = palette->IsTracking();
    // The release goes where the window system sends it: to the window holding the mouse.
    QWidget* grabber = QWidget::mouseGrabber();
    QWidget* to = grabber ? grabber : button;
    QTest::mouseRelease(to, Qt::LeftButton, {}, to->mapFromGlobal(button->mapToGlobal(button->rect().center())));
    QTimer::singleShot(200, button, [seen, palette, button] {
      seen->openAfterRelease = palette->IsTracking();
      if (!seen->openAfterRelease) return;
      // The next colour, taken with the keys the palette reads while it is open.
      QTest::keyClick(button, Qt::Key_Right);
      QTest::keyClick(button, Qt::Key_Return);
      QTimer::singleShot(200, button, [palette] {
        if (palette->IsTracking()) palette->Cancel();
      });
    });
  });
  QTest::mousePress(button, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return !palette->IsTracking(); }));
  EXPECT_TRUE(seen->openOnPress) << "the palette opens on the press";
  ASSERT_TRUE(seen->openAfterRelease) << "the release on the button leaves it open";
  ASSERT_TRUE(WaitFor([&] { return StateOf(index) != before && PagePainted(); })) << "the colour reaches the text";
  Settle();
  EXPECT_TRUE(UndoLabel().startsWith(QStringLiteral("元に戻す テキストのプロパティの変更"))) << UndoLabel().toStdString();
  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
  EXPECT_TRUE(WaitFor([&] { return StateOf(index) == before; })) << Apart(StateOf(index), before);
}

}  // namespace
