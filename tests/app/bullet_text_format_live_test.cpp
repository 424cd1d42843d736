// A bullet text on a page of the started program is a text where the page takes texts: selected, it
// shows its format in the selection's summary and the format bar; a size chosen in the format sheet
// is undone whole; a double click with the arrow opens it in the editor.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cstring>

#include "app/main_frame.h"
#include "core/port_links.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/mouse_drag.h"
#include "tests/text/bullet_fixture.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/styled/bullet_text.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"
#include "toolbox/fonts.h"
#include "ui/controls/text_bar.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"
#include "platform/uisink/uisink.h"

namespace pwtest {
namespace {

// Starts the program, puts one bullet text on the page, selects it by a click with the arrow, and
// then checks what the program stores against what it shows. Stored state is read from the
// object's record and from a fresh unflattening of its data; shown state comes from the text bar,
// the format sheet and the editor. The helpers reach the page through the running window, so
// StartWithSample has to succeed before the first of them is called. Because the program reacts
// through messages, the tests pump until a condition holds and then assert it.
constexpr int16_t kSize = 20;
constexpr uint8_t kBold = 1;

class BulletTextFormatLiveTest : public StartedProgramMenus {
 protected:
  // The order is top, left, bottom, right, each scaled by 256: from 250 to 330 down is 80 high,
  // from 330 to 530 across is 200 wide.
  static constexpr LRect kBox{250 * 256, 330 * 256, 330 * 256, 530 * 256};  // beside the sample's chart

  // A bullet text of two paragraphs in Arial 20 bold, its attributes the text's style, as a
  // document holds one.
  int16_t AddBulletText() {
    StyleRun run = DefaultStyleRun();
    run.font = kArialFontNumber;
    run.size = kSize;
    run.face = kBold;
    TextStyle style{};
    style.font = kArialFontNumber;
    // The cast narrows to int8_t, which holds 20; a kSize above 127 would not survive it and would
    // no longer match the run's size.
    style.size = int8_t(kSize);
    style.face = kBold;
    style.align = 1;
    // The \r parts the paragraphs and {0, 1} gives each its level, so a third paragraph needs a
    // third level. A negative index means nothing was placed; callers stop on it with ASSERT_GE.
    const int16_t index = bullettest::PlaceBulletText(Port(), List(), kBox, run, "First point\rSecond point", {0, 1},
                                                      &style, sizeof style);
    if (index < 0) return -1;
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
    // Waits for the painted page, so that a click made next meets the text already drawn.
    PumpUntil([&] { return PagePainted(); });
    return index;
  }
  // The vertical part comes first: 250 + 8 = 258 down and 330 + 60 = 390 across, inside kBox near
  // its top.
  QPoint OnText() { return At(LPoint{kBox.top + 8 * 256, kBox.left + 60 * 256}); }
  // Gives null for a missing handle and for an empty one. The pointer goes straight into the
  // handle's block, so fetch it after the pumping is done instead of keeping it across.
  const SelectionRecord* Selection() {
    Handle h = GetPortSelectionRecord(Port());
    return h && *h ? reinterpret_cast<const SelectionRecord*>(*h) : nullptr;
  }
  // The sizes of the stored text's style runs.
  std::vector<int16_t> RunSizes(int16_t index) {
    std::vector<int16_t> sizes;
    // Builds a temporary record from the object's flattened data, so each call sees what is stored
    // now. An empty result means the data could not be unflattened.
    Handle record = UnflattenStyledText(Port(), pwbytes::FromSlot<char*>(ObjectRecordAt(List(), index)->data));
    if (!record) return sizes;
    const auto* runs = reinterpret_cast<const StyleRun*>(*SlotHandle(RecordOf(record)->runs));
    for (int32_t i = 0; i < RecordOf(record)->runCount; ++i) sizes.push_back(runs[i].size);
    // The runs pointer leads into this record; the sizes have to be copied out before it is
    // disposed of.
    DisposeStyledText(record);
    return sizes;
  }
  // The faces of the stored text's style runs.
  std::vector<uint8_t> RunFaces(int16_t index) {
    std::vector<uint8_t> faces;
    // Works as RunSizes does, with the same ownership: the record made here is disposed of here,
    // after the faces are copied.
    Handle record = UnflattenStyledText(Port(), pwbytes::FromSlot<char*>(ObjectRecordAt(List(), index)->data));
    if (!record) return faces;
    const auto* runs = reinterpret_cast<const StyleRun*>(*SlotHandle(RecordOf(record)->runs));
    for (int32_t i = 0; i < RecordOf(record)->runCount; ++i) faces.push_back(runs[i].face);
    DisposeStyledText(record);
    return faces;
  }
  CTextBar* Bar() { return Main()->GetTextBar(); }
  // Goes from command id to index to action to the widget the tool bar made for it; null if there
  // is no action or its widget is no tool button.
  QToolButton* Button(UINT id) {
    QAction* action = Bar()->GetButtonAction(Bar()->CommandToIndex(id));
    return action ? qobject_cast<QToolButton*>(Bar()->GetToolBar()->widgetForAction(action)) : nullptr;
  }
  bool Checked(UINT id) { return Bar()->GetButtonAction(Bar()->CommandToIndex(id))->isChecked(); }
  // Something else in the bar, so that what it shows next comes from the selection.
  void ClearBar() {
    // Call this before the click that selects the text; afterwards it would wipe the very values
    // the test wants to read.
    Bar()->GetFontSizeList()->setCurrentIndex(0);
    Bar()->GetButtonAction(Bar()->CommandToIndex(kFontBarBold))->setChecked(false);
  }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
  void Shot(const char* name) {
    // Without the variable no picture is taken. The folder must already exist, as save does not
    // create it and its result is not checked.
    const QString out = qEnvironmentVariable("PW_LIVE_SHOTS");
    if (out.isEmpty()) return;
    PumpUntilIdle();
    Main()->Window()->grab().save(out + QLatin1Char('/') + QLatin1String(name));
  }
};

TEST_F(BulletTextFormatLiveTest, ASelectedBulletTextShowsItsFormatInTheSelectionAndTheBar) {
  ASSERT_TRUE(StartWithSample());
  const int16_t index = AddBulletText();
  ASSERT_GE(index, 0);
  ASSERT_TRUE(ChooseTool(kToolSelection));
  ClearBar();
  ASSERT_TRUE(ClickPage(OnText()));
  // The bar may follow the selection a little later, so both are awaited. The result is left
  // unchecked here; the assertions below tell which of the two is missing.
  PumpUntil([&] {
    return (ObjectRecordAt(List(), index)->flags & kObjSelected) && Bar()->GetFontSizeList()->currentText() == "20";
  });
  ASSERT_TRUE(ObjectRecordAt(List(), index)->flags & kObjSelected);
  const SelectionRecord* s = Selection();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->oneSelected, 1);
  EXPECT_EQ(s->selTextStyle.font, kArialFontNumber);
  EXPECT_EQ(s->selTextStyle.size, kSize) << "the selection's text style is the bullet text's";
  EXPECT_EQ(s->selTextStyle.face & kBold, kBold);
  EXPECT_EQ(Bar()->GetFontSizeList()->currentText(), QStringLiteral("20"));
  EXPECT_EQ(Bar()->GetFontNameList()->currentText(), QStringLiteral("Arial"));
  EXPECT_TRUE(Checked(kFontBarBold));
  Shot("bullet-text-format-selected.png");
}

TEST_F(BulletTextFormatLiveTest, ASizeChosenInTheFormatSheetIsUndoneWhole) {
  ASSERT_TRUE(StartWithSample());
  const int16_t index = AddBulletText();
  ASSERT_GE(index, 0);
  // Taken before the sheet opens, as the measure for the undo at the end.
  const std::vector<int16_t> before = RunSizes(index);
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(ChooseTool(kToolSelection));
  ASSERT_TRUE(ClickPage(OnText()));
  ASSERT_TRUE(PumpUntil([&] { return (ObjectRecordAt(List(), index)->flags & kObjSelected) != 0; }));
  // 書式 › テキスト: 16 from the fonts page's size list, then OK.
  int shown = 0;
  // Set before the menu choice, because the sheet is answered from inside that call. Any dialog
  // other than the format sheet is cancelled and not counted.
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CObjEditSheet")) return IDCANCEL;
    auto& sheet = *static_cast<CObjEditSheet*>(r.dialog);
    // EXPECT and not ASSERT in here: a fatal assertion returns void, which a lambda returning a
    // value cannot do.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.GetDialogWidget(), kLiveDeadlineMs));
    ++shown;
    auto* size = qobject_cast<QComboBox*>(sheet.m_fontsPage.GetDlgItem(CObjEditFonts::kIdSize));
    EXPECT_NE(size, nullptr) << "the sheet shows the fonts page";
    if (!size) return IDCANCEL;
    const int item = size->findText(QStringLiteral("16"));
    EXPECT_GE(item, 0);
    size->showPopup();
    QAbstractItemView* list = size->view();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list->window(), kLiveDeadlineMs));
    // Scrolling comes first, since visualRect of an item out of view lies outside the viewport and
    // the click would miss it.
    list->scrollTo(list->model()->index(item, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(item, 0)).center());
    // The choice has to land and the list has to close before OK is pressed, or the sheet could be
    // confirmed with the old size.
    PumpUntil([&] { return size->currentText() == QStringLiteral("16") && !list->isVisible(); });
    QTest::mouseClick(sheet.GetButton(IDOK), Qt::LeftButton);
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(QStringLiteral("書式"), 32955));
  PumpUntil([&] { return shown == 1 && RunSizes(index).front() == 16; });
  // The handler holds references to locals of this test, while modal_ belongs to the fixture;
  // clearing it keeps a later dialog from calling it.
  modal_ = nullptr;
  ASSERT_EQ(shown, 1);
  ASSERT_EQ(RunSizes(index).front(), 16) << "the sheet's size reaches the bullet text";
  Shot("bullet-text-format-16.png");
  ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
  // Undo is chosen once and the whole vector compared, so a change recorded as two steps would
  // leave a difference here.
  PumpUntil([&] { return RunSizes(index) == before; });
  EXPECT_EQ(RunSizes(index), before) << "undo gives the text back its sizes";
  EXPECT_EQ(ObjectRecordAt(List(), index)->kind, kKindBulletText);
}

TEST_F(BulletTextFormatLiveTest, ADoubleClickWithTheArrowOpensABulletTextInTheEditor) {
  ASSERT_TRUE(StartWithSample());
  const int16_t index = AddBulletText();
  ASSERT_GE(index, 0);
  ASSERT_TRUE(ChooseTool(kToolSelection));
  QWidget* widget = Wnd()->GetWidget();
  ASSERT_TRUE(ClickPage(OnText()));
  ASSERT_TRUE(PumpUntil([&] { return (ObjectRecordAt(List(), index)->flags & kObjSelected) != 0; }));
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, OnText());
  pwmessages::DispatchWaiting();
  PumpUntil([&] { return Editor() && Editor()->isVisible(); });
  // Fatal, because the next line dereferences the editor.
  ASSERT_TRUE(Editor() && Editor()->isVisible()) << "the double click did not open the bullet text";
  EXPECT_TRUE(Editor()->toPlainText().startsWith(QStringLiteral("First point"))) << Editor()->toPlainText().toStdString();
  EXPECT_NE(ObjectRecordAt(List(), index)->data2, 0u);
  Shot("bullet-text-format-editing.png");
}

// The bar's bold button on a selected bullet text: its runs lose bold, the button shows it, and
// one undo gives the runs back.
TEST_F(BulletTextFormatLiveTest, TheBarsBoldButtonChangesABulletTextAsOneStep) {
  ASSERT_TRUE(StartWithSample());
  const int16_t index = AddBulletText();
  ASSERT_GE(index, 0);
  const std::vector<uint8_t> before = RunFaces(index);
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(ChooseTool(kToolSelection));
  ASSERT_TRUE(ClickPage(OnText()));
  // The button must already show bold: the click toggles it, and from an unchecked state it would
  // add bold instead of taking it away.
  ASSERT_TRUE(PumpUntil([&] { return (ObjectRecordAt(List(), index)->flags & kObjSelected) && Checked(kFontBarBold); }));
  // Lets idle work bring the button up to date first; a click on a disabled button would do
  // nothing.
  app_->RunIdle();
  ASSERT_TRUE(Button(kFontBarBold)->isEnabled());
  QTest::mouseClick(Button(kFontBarBold), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] {
    const std::vector<uint8_t> now = RunFaces(index);
    // none_of is true for an empty vector, so without the check for empty a failed read would pass
    // as bold removed.
    return !now.empty() && std::none_of(now.begin(), now.end(), [](uint8_t f) { return f & kBold; });
  })) << "the runs lose bold";
  PumpUntilIdle();
  EXPECT_FALSE(Checked(kFontBarBold));
  EXPECT_EQ(ObjectRecordAt(List(), index)->kind, kKindBulletText);
  ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
  EXPECT_TRUE(PumpUntil([&] { return RunFaces(index) == before; })) << "undo gives the runs back";
  EXPECT_EQ(ObjectRecordAt(List(), index)->kind, kKindBulletText);
}

}  // namespace
}  // namespace pwtest
