// The document view's object commands on a page opened from a file: the update rules of the
// selection, the lock and the data window as a table, grouping past a locked object, rotation by
// an angle, where inserted text goes, and the palette files.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include <QFile>
#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "core/command_locks.h"
#include "app/main_frame.h"
#include "core/pwmessages.h"
#include "grid/data_wind.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "objects/selection.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/file_dialog.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_page_fixture.h"
#include "tests/support/object_dump.h"
#include "ui/format/obj_edit_sheet.h"
#include "views/rotation_dlg.h"

namespace pwframetest {
namespace {

// Runs the view's object commands the way menus and tools reach them: an update pass gives the
// enabled state, OnCmdMsg runs the command, and messages carry the palette files. The fixture
// opens a sample with a rectangle page and moves to canvas 1, and most checks compare a text dump
// of the object list or the selection's angle before and after. A modal hook answers dialogs by
// name, so no test waits for a person. The selection, the command locks and the data window target
// are shared state: each test makes the selection it needs, and teardown clears the other two.
struct Probe : CCmdUI {
  // Stays -1 when no handler calls Enable, which keeps an unanswered command apart from a greyed
  // one (0).
  int on = -1;
  QString text;
  void Enable(BOOL enable) override {
    on = enable ? 1 : 0;
    CCmdUI::Enable(enable);
  }
  void SetText(const QString& t) override { text = t; }
};

class ViewObjectCommandsTest : public LivePageTest {
 protected:
  void SetUp() override {
    LivePageTest::SetUp();
    pwtest::SampleOptions options;
    options.rectanglePage = true;
    ASSERT_TRUE(OpenSample(options));
    // The page with the one rectangle, nothing selected yet.
    pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 1, 0);
    Settle();
    ASSERT_EQ(view_->GetCurrentCanvasIndex(), 1);
  }
  void TearDown() override {
    // The locks are set through free functions rather than held by the fixture, so bits left by a
    // test could reach the next one. The startup bit is masked out and stays as it was.
    UnlockCommands(0xFFFFFFFF & ~kLockStartupPending);
    if (CMainFrame* main = GetMainFrameWindow()) main->SetTextTargetDataWindow(nullptr);
    LivePageTest::TearDown();
  }
  void SelectRectangle() {
    Wnd()->GetCanvas()->SelectAllObjects();
    ASSERT_TRUE(Wnd()->GetCanvas()->HasSelection());
  }
  int Update(UINT id, bool menu) {
    QMenu bar;
    Probe state;
    state.m_nID = id;
    // A null menu is how a tool button asks for its state; some rules answer differently for the
    // two.
    state.m_pMenu = menu ? &bar : nullptr;
    state.DoUpdate(view_, TRUE);
    last_ = state.text;
    return state.on;
  }
  std::string Dump() { return pwtest::DumpObjectList(List()); }
  // The text given in the latest Update call, empty when the handler set none. Read it before
  // calling Update again.
  QString last_;
};

TEST_F(ViewObjectCommandsTest, UpdateMatrix) {
  // The order here is the order of the columns in expected, so expected[2] belongs to 32985.
  const UINT commands[] = {32920, 32975, 32985, 32962, 32963};
  struct Row {
    const char* name;
    // One byte of the value for each group of locks: 0x010001 sets the lowest bit of byte 0 and of
    // byte 2. The rows that set just one of the two grey nothing; both together grey the first
    // three commands.
    uint32_t locks;
    bool dataTarget, selected, locked;
    int expected[5];
  };
  // Rotation asks only the window whether the selection can turn; the others the whole rule.
  const Row rows[] = {
      {"nothing selected", 0, false, false, false, {0, 0, 0, 0, 0}},
      {"selected", 0, false, true, false, {1, 1, 1, 1, 1}},
      {"selected and locked", 0, false, true, true, {0, 0, 1, 1, 1}},
      {"bytes 0 and 2", 0x010001, false, true, false, {0, 0, 0, 1, 1}},
      {"byte 0 only", 0x01, false, true, false, {1, 1, 1, 1, 1}},
      {"byte 2 only", 0x010000, false, true, false, {1, 1, 1, 1, 1}},
      {"data window target", 0, true, true, false, {0, 0, 0, 1, 1}},
  };
  CMainFrame* main = GetMainFrameWindow();
  ASSERT_NE(main, nullptr);
  auto* child = dynamic_cast<CChildFrame*>(view_->GetParentFrame());
  ASSERT_NE(child, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The selection is made anew before it is locked, because LockSelection works on whatever is
    // selected at that moment.
    DeselectAllObjects(Port(), List());
    if (row.selected) SelectRectangle();
    Wnd()->LockSelection(row.locked ? TRUE : FALSE);
    // Clears what the row before left, so that "byte 2 only" is not read with byte 0 still set.
    UnlockCommands(0xFFFFFFFF & ~kLockStartupPending);
    LockCommands(row.locks);
    main->SetTextTargetDataWindow(row.dataTarget ? child->GetDataWindow() : nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Update(commands[i], true), row.expected[i]) << commands[i];
    // A tool button keeps the rule without the lock.
    EXPECT_EQ(Update(2088, false), row.expected[2]);
    // The lock sits on the object and would outlast the deselection at the top of the next row.
    Wnd()->LockSelection(FALSE);
  }
  // The last row leaves the data window as the target, which greys 32985, so it is taken away
  // before the caption is read.
  main->SetTextTargetDataWindow(nullptr);
  UnlockCommands(0xFFFFFFFF & ~kLockStartupPending);
  SelectRectangle();
  EXPECT_EQ(Update(32985, true), 1);
  EXPECT_EQ(last_, QString::fromUtf8("書式..."));
}

TEST_F(ViewObjectCommandsTest, GroupingWithALockedObjectDoesNothing) {
  SelectRectangle();
  ASSERT_TRUE(Wnd()->LockSelection(TRUE));
  const std::string before = Dump();
  // TRUE says only that a handler took the command. That it changed nothing is shown by the equal
  // dumps.
  EXPECT_TRUE(view_->OnCmdMsg(32975, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(Dump(), before);
}

TEST_F(ViewObjectCommandsTest, RotateByAngle) {
  SelectRectangle();
  // The hook holds this by reference, so each case sets its own angle without installing the hook
  // again.
  int answer = 45;
  std::vector<int> shown;
  auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
    if (request.name != "CRotationDialog") return std::nullopt;
    auto* dialog = static_cast<CRotationDialog*>(request.dialog);
    // Read before SetAngle overwrites it, since this is the angle the dialog opened with.
    shown.push_back(dialog->GetAngle());
    dialog->SetAngle(answer);
    return IDOK;
  });
  struct Case {
    int angle;
    // The direct turn that must match the dialog's. For 90 it is 270 the other way: 360 - 270 =
    // 90, the same final position.
    int runAs;
    BOOL clockwise;
  } cases[] = {{45, 45, TRUE}, {90, 270, FALSE}, {30, 30, TRUE}};
  // The object's own angle, with the object list, says what ran.
  auto state = [&] { return std::to_string(Wnd()->GetCanvas()->GetSelectionAngle()) + " " + Dump(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    answer = c.angle;
    const std::string before = state();
    EXPECT_TRUE(view_->OnCmdMsg(32963, CN_COMMAND, nullptr, nullptr));
    const std::string byDialog = state();
    EXPECT_NE(byDialog, before);
    // Both routes have to start from the same page, so the dialog's turn is undone and the state
    // checked before the direct one runs.
    doc_->Undo(1);
    ASSERT_EQ(state(), before);
    // RotateSelection needs a selection, which is made again here rather than counted on to
    // survive the undo.
    SelectRectangle();
    Wnd()->RotateSelection(c.runAs, c.clockwise);
    EXPECT_EQ(state(), byDialog);
    doc_->Undo(1);
    SelectRectangle();
  }
  // The hook refers to locals of this test and must be gone before they are.
  pwui::SetModalHook(previous);
  // The dialog starts at the selection's angle, 0 for the unturned rectangle.
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0}));
}

TEST_F(ViewObjectCommandsTest, InsertedTextGoesSixtyByFortyIntoTheVisiblePage) {
  const POINT scroll = view_->GetScrollPos();
  const POINT at = view_->InsertTextPoint();
  // The offset is taken from the visible corner, and subtracting the canvas top turns the view's y
  // into the page's. With a scroll of 500 and a canvas top of 450, y would be 40 + 500 - 450 = 90.
  EXPECT_EQ(at.x, 60 + scroll.x);
  EXPECT_EQ(at.y, 40 + scroll.y - view_->GetCanvasTop(1));
  POINT far{50, 120};
  view_->ScrollToPoint(&far);
  // The position is read back instead of assumed from far, so the check holds wherever the view
  // really stops.
  const POINT moved = view_->GetScrollPos();
  EXPECT_EQ(view_->InsertTextPoint().x, 60 + moved.x);
  EXPECT_EQ(view_->InsertTextPoint().y, 40 + moved.y - view_->GetCanvasTop(1));
}

TEST_F(ViewObjectCommandsTest, FormatCommandsOpenTheObjectSheetAndDefaultPropertiesReachTheCanvas) {
  std::vector<std::string> sheets;
  std::function<void(CObjEditSheet*)> edit;
  auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
    if (request.name != "CObjEditSheet") return std::nullopt;
    auto* sheet = static_cast<CObjEditSheet*>(request.dialog);
    // One entry for each opening of the sheet: "0" for the selection's format, "1" for the
    // defaults mode, which runs without undo.
    sheets.push_back(std::to_string(sheet->IsNoUndo()));
    // While edit is empty the sheet is cancelled; once it is set, the sheet is changed and
    // accepted.
    if (edit) {
      edit(sheet);
      return IDOK;
    }
    return IDCANCEL;
  });
  // Nothing selected: the object sheet is greyed; the rectangle has no text for the text sheet.
  EXPECT_EQ(Update(32985, false), 0);
  SelectRectangle();
  EXPECT_EQ(Update(32985, false), 1);
  EXPECT_EQ(Update(32955, false), 0) << "a rectangle has no text";
  EXPECT_TRUE(view_->OnCmdMsg(32985, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(sheets, std::vector<std::string>{"0"});
  // Default properties: the sheet in its defaults mode, its OK gives the canvas new defaults.
  EXPECT_EQ(Update(33034, false), 1);
  ObjectAttributes before{};
  TextStyle style{};
  Wnd()->GetCanvas()->GetDefaultAttributes(&before, &style);
  // Derived from the present default, so the new width is sure to differ from it.
  const int16_t width = int16_t(before.lineWidth + 3);
  edit = [&](CObjEditSheet* sheet) { sheet->GetObjectAttributes()->lineWidth = width; };
  EXPECT_TRUE(view_->OnCmdMsg(33034, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets.back(), "1");
  ObjectAttributes after{};
  Wnd()->GetCanvas()->GetDefaultAttributes(&after, &style);
  EXPECT_EQ(after.lineWidth, width);
  pwui::SetModalHook(previous);
  // The empty links menu's greyed placeholder is never turned on.
  EXPECT_NE(Update(33084, true), 1);
}

TEST_F(ViewObjectCommandsTest, PaletteFilesSaveAndLoad) {
  // Kind 2 is answered with 0 in both directions. These calls come before the sink exists, so they
  // add nothing to the boxes counted below.
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_LOADPALETTEFILE, 2, 0), 0);
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_SAVEPALETTEFILE, 2, 0), 0);
  Handle record = doc_->GetDocRecord();
  ASSERT_NE(record, nullptr);
  // Follows the handles afresh on each call, so the entries are still found if loading moves or
  // replaces the block.
  auto table = [&] { return pwbytes::FromSlot<char*>(reinterpret_cast<DocRecord*>(*record)->colorTable); };
  ASSERT_NE(table(), nullptr);
  ASSERT_GE(pwml_GetHandleSize(table()), 2 + 122 * kDocColorEntrySize);
  // The second bank (kind 1: colours 90 to 105) gets colours of its own; the list starts with
  // its count.
  auto entry = [&](int index) { return reinterpret_cast<uint8_t*>(*table()) + 2 + index * kDocColorEntrySize; };
  // Gives each entry a different value, 9000 to 10500, so a bank shifted by one entry would not
  // compare equal.
  for (int i = 90; i < 106; ++i) pwbytes::PutU16LE(entry(i), uint16_t(i * 100));
  // A copy of the bytes, which the clearing below does not touch.
  QByteArray saved(reinterpret_cast<const char*>(entry(90)), 16 * kDocColorEntrySize);

  const QString path = dir_.filePath(QStringLiteral("colours.wpl"));
  std::vector<QString> titles;
  pwui::RecordingSink sink;
  auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
    if (request.name != "CFileDialog") return std::nullopt;
    auto* dialog = static_cast<CFileDialog*>(request.dialog);
    titles.push_back(dialog->m_title);
    EXPECT_EQ(dialog->m_defaultExt, "wpl");
    EXPECT_EQ(dialog->m_filters.size(), 1u);
    dialog->m_fileName = path;
    return IDOK;
  });
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_SAVEPALETTEFILE, 1, 0), 1);
  ASSERT_TRUE(QFile::exists(path));
  // Without this, a load that did nothing would still find the saved colours in place.
  for (int i = 90; i < 106; ++i) pwbytes::PutU16LE(entry(i), 0);
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_LOADPALETTEFILE, 1, 0), 1);
  pwui::SetModalHook(previous);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(entry(90)), 16 * kDocColorEntrySize), saved);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0], QString::fromUtf8("パレットファイルの保存"));
  EXPECT_EQ(titles[1], QString::fromUtf8("パレットファイルの読み込み"));
  ASSERT_EQ(sink.boxes.size(), 2u);
  EXPECT_EQ(sink.boxes[0].text, QString::fromUtf8("保存先 :\n") + path + u'\n');
  EXPECT_EQ(sink.boxes[1].text, QString::fromUtf8("読み込み元 :\n") + path + u'\n');
  EXPECT_EQ(sink.boxes[1].type & MB_ICONINFORMATION, MB_ICONINFORMATION);
}

}  // namespace
}  // namespace pwframetest

namespace pwframetest {
namespace {

// The free rotation dialog itself, typed into with the keys: it starts at the selection's angle,
// refuses 360 with the range message and stays open, turns by the angle on OK, and Cancel turns
// nothing.
class RotationDialogLive : public ViewObjectCommandsTest {
 protected:
  // Opens the dialog through the view's command; steps type and click, the hook answers Cancel.
  void Run(const std::function<void(CRotationDialog*)>& steps) {
    // The checks live in steps, so a command that never opened the dialog would otherwise pass
    // unnoticed.
    bool reached = false;
    auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      if (request.name != "CRotationDialog") return std::nullopt;
      reached = true;
      // Runs while the dialog is up. A click on OK inside steps still turns the object, although
      // the hook returns IDCANCEL afterwards.
      steps(static_cast<CRotationDialog*>(request.dialog));
      return IDCANCEL;
    });
    EXPECT_TRUE(view_->OnCmdMsg(32963, CN_COMMAND, nullptr, nullptr));
    pwui::SetModalHook(previous);
    EXPECT_TRUE(reached);
  }
  static QLineEdit* Edit(CRotationDialog* d) { return qobject_cast<QLineEdit*>(d->GetDlgItem(kRotationAngleEdit)); }
  static void Type(CRotationDialog* d, const QString& text) {
    Edit(d)->setFocus();
    // Typing then replaces the old text; otherwise "100" typed after "45" could give "45100".
    Edit(d)->selectAll();
    QTest::keyClicks(Edit(d), text);
  }
  static void Click(CRotationDialog* d, int id) {
    QTest::mouseClick(qobject_cast<QAbstractButton*>(d->GetDlgItem(id)), Qt::LeftButton);
  }
};

TEST_F(RotationDialogLive, ShowsTheAngleRefusesThreeSixtyAndCancelTurnsNothing) {
  SelectRectangle();
  Wnd()->RotateSelection(45, TRUE);
  SelectRectangle();
  const int start = Wnd()->GetCanvas()->GetSelectionAngle();
  ASSERT_EQ(start, 45);
  std::vector<std::string> boxes;
  auto oldBox = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest& r) {
    boxes.push_back(r.text.toStdString());
    return IDOK;
  });
  const std::string before = Dump();
  Run([&](CRotationDialog* d) {
    EXPECT_EQ(Edit(d)->text(), "45");
    const QByteArray folder = qgetenv("PW_LIVE_SHOTS");
    if (!folder.isEmpty()) d->GetSafeWidget()->grab().save(QString::fromUtf8(folder + "/rotation.png"));
    // 100 is within the range, so only Cancel keeps it from being applied.
    Type(d, "100");
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(Wnd()->GetCanvas()->GetSelectionAngle(), 45);
  EXPECT_TRUE(boxes.empty());

  int ended = 0;
  Run([&](CRotationDialog* d) {
    Type(d, "360");
    Click(d, IDOK);
    EXPECT_EQ(boxes, std::vector<std::string>{"0 から 359 までの整数を入力してください。"});
    EXPECT_TRUE(d->GetDialogWidget()->isVisible()) << "a refused angle keeps the dialog open";
    // The refused 360 has not replaced the angle the dialog started with.
    EXPECT_EQ(d->GetAngle(), 45);
    // The up arrow key in the box steps the angle.
    Type(d, "29");
    QTest::keyClick(Edit(d), Qt::Key_Up);
    EXPECT_EQ(Edit(d)->text(), "30");
    Click(d, IDOK);
    ended = d->GetAngle();
  });
  EXPECT_EQ(ended, 30);
  EXPECT_NE(Wnd()->GetCanvas()->GetSelectionAngle(), 45);
  pwui::SetMessageBoxHook(oldBox);
  // The same turn run directly gives the same page.
  const std::string byDialog = std::to_string(Wnd()->GetCanvas()->GetSelectionAngle()) + Dump();
  // Takes back the dialog's turn alone and leaves the first turn to 45, so the direct turn starts
  // where the dialog did.
  doc_->Undo(1);
  SelectRectangle();
  Wnd()->RotateSelection(30, TRUE);
  EXPECT_EQ(std::to_string(Wnd()->GetCanvas()->GetSelectionAngle()) + Dump(), byDialog);
}

}  // namespace
}  // namespace pwframetest
