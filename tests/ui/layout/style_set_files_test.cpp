// The style-set commands with their real file dialogs, driven with the mouse and keys: the open
// dialog's panel, the profile values, the readers by filter and by content, the error texts, a
// save that cannot be written, and the current canvas after each command.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

#include "app/pw_app.h"
#include "app/program_install.h"
#include "objects/object_procs.h"
#include "platform/file/data_folder.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/when_modal.h"
#include "tests/ui/layout/lyt_doc_fixture.h"
#include "ui/layout/layout_doc_template.h"
#include "ui/layout/layout_file_dlgs.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_apply_view.h"
#include "ui/layout/lyt_stream.h"
#include "ui/layout/style_set_files.h"

namespace {

const QString kSection = QStringLiteral("Layout Window");
// The default "-" shows that the key was never written, which an empty default could not tell from
// an empty value.
QString StoredText(const char* key) { return pwprofile::GetProfileString(kSection, QString::fromUtf8(key), QStringLiteral("-")); }
// -1 plays the same part for numbers: the tests read it as "nothing stored".
int StoredInt(const char* key) { return pwprofile::GetProfileInt(kSection, QString::fromUtf8(key), -1); }

// Codes without a text of their own, such as 15 and -3, get the general text of code 1.
TEST(StyleSetFiles, FileErrorTextsByCause) {
  const struct {
    int code;
    const char* text;
  } rows[] = {
      {0, "エラーなし。ファイルの処理が完了しました。"}, {1, "ファイルシステムの一般エラー"},
      {2, "ファイルが見つかりません。"}, {5, "アクセスが拒否されました。"}, {6, "無効なファイル"},
      {9, "ファイルを検索できません - ファイルが壊れている可能性があります。"}, {13, "ディスクがいっぱいです。"},
      {14, "ファイルの終わりに達しました。"}, {15, "ファイルシステムの一般エラー"}, {-3, "ファイルシステムの一般エラー"},
  };
  for (const auto& row : rows) EXPECT_EQ(GetFileErrorText(row.code), QString::fromUtf8(row.text)) << row.code;
}

TEST(StyleSetFiles, TheLayoutsFolderIsInTheDataFolderAndFallsBackToLayouts) {
  EXPECT_EQ(GetLayoutsFolder(), QDir(pwfile::DataFolder()).filePath(QStringLiteral("レイアウト")));
  // With string 4228 reported absent the name falls back to "Layouts". The list of absent strings
  // is global, so it is emptied again below for the tests that follow.
  pwresources::SetAbsentStrings({4228});
  EXPECT_TRUE(GetLayoutsFolder().endsWith(QStringLiteral("/Layouts"))) << GetLayoutsFolder().toStdString();
  pwresources::SetAbsentStrings({});
}

TEST(StyleSetFiles, AFileOfAllFilesIsTakenByItsFirstBytes) {
  const struct {
    QByteArray head;
    LayoutFileKind kind;
  } rows[] = {
      {QByteArray::fromHex("10000000ebfeefbe"), LayoutFileKind::StyleSet},
      {QByteArray::fromHex("10000000beeffeeb"), LayoutFileKind::Unknown},  // the other order is no style set
      {QByteArray::fromHex("0201000b"), LayoutFileKind::OldLayout},
      {QByteArray::fromHex("0102000b"), LayoutFileKind::OldLayout},
      {QByteArray("plain text\n"), LayoutFileKind::Unknown},
      {QByteArray::fromHex("02"), LayoutFileKind::Unknown},
      {QByteArray(), LayoutFileKind::Unknown},
  };
  for (const auto& row : rows) EXPECT_EQ(ProbeLayoutFile(row.head), row.kind) << row.head.toHex().toStdString();
  EXPECT_EQ(ProbeLayoutFileAt(QStringLiteral("/no/such/file")), LayoutFileKind::Unknown);
}

// Runs body on the file dialog once it shows, while the command that opened it waits.
void WhenDialogShows(std::function<void(QFileDialog*)> body) {
  // Must be called before the command, because the command does not return until its dialog
  // closes. The body runs from inside that wait.
  pwtest::WhenModalShows<QFileDialog>([body](QFileDialog* dialog) {
    body(dialog);
    // A dialog that the body left open fails the test instead of waiting for ever.
    QTimer::singleShot(3000, dialog, [dialog] {
      // The dialog is the timer's context object, so the timer dies with it. If the dialog still
      // exists but is already hidden, there is nothing to report.
      if (!dialog->isVisible()) return;
      ADD_FAILURE() << "the dialog stayed open with the name " << dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().toStdString();
      dialog->reject();
    });
  });
}

// The names used here and in TypeBox are those of the widgets inside Qt's own file dialog.
// findChild gives null where there is no such widget.
QLineEdit* NameField(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
QComboBox* TypeBox(QFileDialog* dialog) { return dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); }

// The name field's completion list would take the next click.
void CloseCompleter() {
  // The popup opens from the event loop, so the short wait lets it appear before the loop hides
  // whatever is open.
  QTest::qWait(20);
  while (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
}

// Types the name, chooses the filter (1-based) with the arrow keys and clicks the accept button.
void Choose(QFileDialog* dialog, QPushButton* ok, const QString& path, int filter) {
  QComboBox* types = TypeBox(dialog);
  // Four steps up reach the first filter from wherever the remembered one left the box, in a list
  // of up to five. Then filter - 1 steps go down: filter 3 takes two.
  for (int i = 0; types && i < 4; ++i) QTest::keyClick(types, Qt::Key_Up);
  for (int i = 1; types && i < filter; ++i) QTest::keyClick(types, Qt::Key_Down);
  // The folder as the user browses to it, then the name typed.
  dialog->setDirectory(QFileInfo(path).absolutePath());
  QLineEdit* name = NameField(dialog);
  name->clear();
  QTest::keyClicks(name, QFileInfo(path).fileName());
  CloseCompleter();
  QTest::mouseClick(ok, Qt::LeftButton);
}

// Found by role and not by label, as the text depends on language and mode. Null if the dialog has
// no button box or no accept button.
QPushButton* AcceptButton(QFileDialog* dialog) {
  auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  for (QAbstractButton* b : box ? box->buttons() : QList<QAbstractButton*>())
    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return qobject_cast<QPushButton*>(b);
  return nullptr;
}

// Joins a layout document, its window and the list view with hooks that replace the surroundings
// of a command: message boxes are recorded, the add-or-replace question is answered, and other
// modal dialogs are cancelled. Only the file dialog runs for real. Each test starts with an empty
// profile section and one layout named "Title".
class StyleSetCommands : public lyttest::LytDocTest {
 protected:
  void SetUp() override {
    LytDocTest::SetUp();
    InstallProgramProcedures();
    ASSERT_TRUE(folder_.isValid());
    // The checks for -1 and "-" need a section without values from an earlier test or run.
    pwprofile::DeleteProfileSection(kSection);
    lyt_->SetBlankLayout(edit_->canvas.get(), edit_->PageId());
    ASSERT_TRUE(AttachCommon());
    DocRecordOf(doc_)->backgroundPageId = background_->PageId();
    layout_ = lyt_->CreateLayout(0);
    ASSERT_GT(layout_, 0);
    SetLayoutPageName(doc_, layout_, QStringLiteral("Title"));
    Handle colours = pwml_NewHandle(2048);
    // A pattern instead of zeros, so that a changed or misplaced byte shows. Byte 100, for
    // example, is 700 modulo 256, which is 188.
    for (int i = 0; i < 2048; ++i) (*colours)[i] = char(i * 7);
    if (Handle old = pwbytes::FromSlot<char*>(DocRecordOf(doc_)->colorTable)) pwml_DisposeHandle(old);
    DocRecordOf(doc_)->colorTable = pwbytes::ToSlot(colours);
    // Answers Add without asking, which is why reading back a saved set gives one layout more
    // instead of replacing "Title".
    savedChooser_ = SetLytAddReplaceChooser([](const QString&) { return kAnswerAdd; });
    bridge_->SetModifiedSetter([this](bool modified) { chartModified_ = modified; });
    // Only the request for the canvas is answered here: w carries the address that receives the
    // slide's canvas. Everything else goes on to the procedure that was there before.
    original_ = pwmessages::SetWindowProc(view_.m_hWnd, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == PWM_GETCANVAS) {
        *reinterpret_cast<CPWCanvas**>(w) = slide_->canvas.get();
        return 1;
      }
      return original_(h, m, w, l);
    });
    // Keeps the text, runs the test's onBox_ if one is set, and answers OK, so no box blocks the
    // run.
    oldBoxes_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      if (onBox_) onBox_();
      return IDOK;
    });
    oldModal_ = pwui::SetModalHook([](const pwui::ModalRequest& r) -> std::optional<int> {
      // No value lets the file dialog open for real; a value is taken as the answer, so any other
      // modal dialog is cancelled at once.
      if (r.name == QLatin1String("CFileDialog")) return std::nullopt;
      return IDCANCEL;
    });
    window_ = std::make_unique<CLayoutWindow>();
    ASSERT_TRUE(window_->LoadFrame());
    // The commands find the layout document through this view in the window. Without it they do
    // nothing, as the last test shows.
    list_ = new CLytApplyView;
    lyt_->AddView(list_);
    window_->AddView(list_, kLytApplyViewCtrlId);
    list_->OnInitialUpdate();
    ASSERT_EQ(window_->SwitchView(list_), 1);
  }
  void TearDown() override {
    Close();
    // The window goes while the hooks are still in place. The hooks capture this fixture, so they
    // are put back before it is destroyed.
    window_.reset();
    pwui::SetModalHook(oldModal_);
    pwui::SetMessageBoxHook(oldBoxes_);
    pwmessages::SetWindowProc(view_.m_hWnd, original_);
    SetLytAddReplaceChooser(savedChooser_);
    pwprofile::DeleteProfileSection(kSection);
    LytDocTest::TearDown();
  }
  QString Path(const QString& name) const { return folder_.filePath(name); }
  // Counts as layouts the pages whose flags mark them as templates, in page-list order, read
  // straight from the document record.
  std::vector<int16_t> Layouts() {
    std::vector<int16_t> ids;
    const DocRecord* d = DocRecordOf(doc_);
    const auto* pages = reinterpret_cast<const PageEntry*>(*pwbytes::FromSlot<char*>(d->pageList));
    for (int16_t i = 0; i < d->pageCount; ++i)
      if (pages[i].pageFlags & kPageLayoutTemplate) ids.push_back(pages[i].pageId);
    return ids;
  }
  QByteArray Colours() {
    Handle table = pwbytes::FromSlot<char*>(DocRecordOf(doc_)->colorTable);
    return QByteArray(*table, int(pwml_GetHandleSize(table)));
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // A file that cannot be opened gives an empty array, just as an empty file does.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // The open command with its dialog answered: the boxes set as given, the file and filter chosen.
  bool OpenThroughDialog(const QString& path, int filter, std::optional<uint32_t> parts = std::nullopt) {
    WhenDialogShows([path, filter, parts](QFileDialog* dialog) {
      COpenLayoutDlg* open = COpenLayoutDlg::Running();
      // Without a running open dialog there is no panel to drive, so the dialog is rejected and
      // the command can return.
      if (!open) return dialog->reject();
      if (parts)
        for (auto [id, bit] : {std::pair{kLayoutPanelLayouts, 1u}, {kLayoutPanelBackgrounds, 2u}, {kLayoutPanelColours, 4u}}) {
          auto* box = qobject_cast<QCheckBox*>(open->PanelItem(id));
          // Clicks only where the tick differs from the wanted bit. With parts 1 the layouts box
          // ends ticked and the other two clear, whatever the profile had set.
          if (box && box->isChecked() != ((*parts & bit) != 0)) QTest::mouseClick(box, Qt::LeftButton);
        }
      Choose(dialog, open->OkButton(), path, filter);
    });
    return OnOpenStyleSet();
  }
  // beforeAccept runs with the dialog already open, just before the choice, so a condition it sets
  // up affects the write and not the opening.
  bool SaveThroughDialog(const QString& path, std::function<void()> beforeAccept = {}) {
    WhenDialogShows([path, beforeAccept](QFileDialog* dialog) {
      if (beforeAccept) beforeAccept();
      // The question whether a file that is there is replaced: Yes, with the mouse.
      pwtest::WhenModalShows<QMessageBox>(
          [](QMessageBox* question) {
            if (QAbstractButton* yes = question->button(QMessageBox::Yes)) QTest::mouseClick(yes, Qt::LeftButton);
          },
          100, 20, 50);
      Choose(dialog, AcceptButton(dialog), path, 1);
    });
    // A result of 1 does not say that the file was written: the tests get it for a full disk and
    // without a layout document too. Hence they look at the file and at boxes_.
    return OnSaveStyleSet() == 1;
  }

  QTemporaryDir folder_;
  CPWApp app_;
  std::unique_ptr<CLayoutWindow> window_;
  CLytApplyView* list_ = nullptr;
  int16_t layout_ = 0;
  bool chartModified_ = false;
  std::vector<QString> boxes_;
  // Called from the message box hook, while the command is still running.
  std::function<void()> onBox_;
  LytAddReplaceChooser savedChooser_ = nullptr;
  pwmessages::WindowProc original_;
  pwui::MessageBoxHook oldBoxes_;
  pwui::ModalHook oldModal_;
};

TEST_F(StyleSetCommands, ClearingEveryBoxDisablesOkAndTickingOneEnablesIt) {
  std::vector<bool> enabled;
  WhenDialogShows([&](QFileDialog* dialog) {
    COpenLayoutDlg* open = COpenLayoutDlg::Running();
    ASSERT_NE(open, nullptr);
    QWidget* panel = open->Panel();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(open->PanelItem(kLayoutPanelPrompt)->property("text").toString(), QStringLiteral("読み込み :"));
    QPushButton* ok = open->OkButton();
    ASSERT_NE(ok, nullptr);
    QTest::keyClicks(NameField(dialog), Path("x.wsy"));
    CloseCompleter();
    // First entry: the three boxes are ticked and a name is typed. Each click in the loop then
    // clears one box, and only the third turns the button off.
    enabled.push_back(ok->isEnabled());
    for (int id : {kLayoutPanelLayouts, kLayoutPanelBackgrounds, kLayoutPanelColours}) {
      QTest::mouseClick(open->PanelItem(id), Qt::LeftButton);
      enabled.push_back(ok->isEnabled());
    }
    // The dialog's own name field does not bring it back.
    QTest::keyClicks(NameField(dialog), QStringLiteral("y"));
    CloseCompleter();
    enabled.push_back(ok->isEnabled());
    // The flags follow the ticks at once: 0 with nothing ticked, then 2 for the backgrounds box
    // alone.
    EXPECT_EQ(open->selectionFlags, 0u);
    QTest::mouseClick(open->PanelItem(kLayoutPanelBackgrounds), Qt::LeftButton);
    enabled.push_back(ok->isEnabled());
    EXPECT_EQ(open->selectionFlags, 2u);
    dialog->reject();
  });
  EXPECT_FALSE(OnOpenStyleSet());
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false, false, true}));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(StoredInt("Seln_Flags"), -1) << "a cancelled dialog writes nothing";
}

TEST_F(StyleSetCommands, AnOpenWritesItsFolderFilterAndPartsAndTheNextStartsThere) {
  // SaveStyleSetFile answers with an error code, so 0 is success. It is called directly here to
  // show that only the dialog command writes the profile.
  ASSERT_EQ(SaveStyleSetFile(Path("set.wsy")), 0);
  EXPECT_EQ(StoredText("Save_Path"), QStringLiteral("-")) << "the file alone writes no profile";
  const size_t before = Layouts().size();
  ASSERT_TRUE(OpenThroughDialog(Path("set.wsy"), 1, 1u));
  EXPECT_EQ(Layouts().size(), before + 1);
  EXPECT_TRUE(chartModified_);
  EXPECT_EQ(StoredInt("Last_Open"), 1);
  // The folder is stored with a closing slash, which QTemporaryDir's path lacks.
  EXPECT_EQ(StoredText("Open_Path"), folder_.path() + u'/');
  EXPECT_EQ(StoredInt("Seln_Flags"), 1);

  QString folder, filter;
  std::vector<bool> ticks;
  // The second dialog is opened only to read its starting state and is then rejected. The stored
  // flags value 1 must come back as layouts ticked and the others clear.
  WhenDialogShows([&](QFileDialog* dialog) {
    COpenLayoutDlg* open = COpenLayoutDlg::Running();
    folder = dialog->directory().absolutePath();
    filter = dialog->selectedNameFilter();
    for (int id : {kLayoutPanelLayouts, kLayoutPanelBackgrounds, kLayoutPanelColours})
      ticks.push_back(qobject_cast<QCheckBox*>(open->PanelItem(id))->isChecked());
    dialog->reject();
  });
  EXPECT_FALSE(OnOpenStyleSet());
  EXPECT_EQ(folder, QDir(folder_.path()).absolutePath());
  EXPECT_EQ(filter, QStringLiteral("スタイルセット(*.wsy)"));
  EXPECT_EQ(ticks, (std::vector<bool>{true, false, false}));
}

TEST_F(StyleSetCommands, TheColourPaletteBoxAloneReplacesTheColoursOnly) {
  const QByteArray colours = Colours();
  ASSERT_EQ(SaveStyleSetFile(Path("colours.wsy")), 0);
  (*pwbytes::FromSlot<char*>(DocRecordOf(doc_)->colorTable))[100] ^= 0x5A;
  // The byte changed above goes from 188 to 230, as XOR with a non-zero value cannot leave it the
  // same. Equal colours afterwards therefore prove that the file's table was read.
  const int16_t pages = PageCount();
  ASSERT_TRUE(OpenThroughDialog(Path("colours.wsy"), 1, 4u));
  EXPECT_EQ(Colours(), colours);
  EXPECT_EQ(PageCount(), pages);
  EXPECT_EQ(StoredInt("Seln_Flags"), 4);
}

TEST_F(StyleSetCommands, FailedReadsShowTheirCauseAndChangeNothing) {
  // An older layout file of version 11, a text file and a file that is no style set but named so.
  QByteArray old(kOldLayoutHeaderSize, '\0');
  // The probe test takes these same four bytes for an old layout file. The open refuses it all the
  // same, with the text of error code 6.
  old[0] = 0x02, old[1] = 0x01, old[2] = 0x00, old[3] = 11;
  Write(Path("old.wlo"), old);
  Write(Path("notes.txt"), "just some words\n");
  Write(Path("broken.wsy"), QByteArray(64, 'z'));
  const struct {
    const char* name;
    // Filter 2 is for older layouts, 3 for all files and 1 for style sets, so each file goes in by
    // a different route and ends with the same message.
    int filter;
  } rows[] = {{"old.wlo", 2}, {"notes.txt", 3}, {"broken.wsy", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    boxes_.clear();
    chartModified_ = false;
    // Cleared for each row, or a flag left over from an earlier step would hide that a failed read
    // had set it.
    lyt_->SetModifiedFlag(FALSE);
    const int16_t pages = PageCount();
    const QByteArray colours = Colours();
    EXPECT_FALSE(OpenThroughDialog(Path(QString::fromUtf8(row.name)), row.filter));
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back(), QStringLiteral("スタイルセットを開くときのエラー : 無効なファイル"));
    EXPECT_EQ(PageCount(), pages);
    EXPECT_EQ(Colours(), colours);
    EXPECT_FALSE(lyt_->IsModified());
    EXPECT_FALSE(chartModified_);
    // Still without a value after three failures: the filter is stored only by an open that
    // succeeds.
    EXPECT_EQ(StoredInt("Last_Open"), -1);
  }
}

TEST_F(StyleSetCommands, AStyleSetThroughAllFilesIsReadAsAStyleSet) {
  ASSERT_EQ(SaveStyleSetFile(Path("named.anything")), 0);
  const size_t before = Layouts().size();
  // The name's ending says nothing about the content, so filter 3 has to go by the first bytes.
  // Parts 7 is 1 + 2 + 4, the three boxes together.
  ASSERT_TRUE(OpenThroughDialog(Path("named.anything"), 3, 7u));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Layouts().size(), before + 1);
  EXPECT_EQ(StoredInt("Last_Open"), 3);
}

TEST_F(StyleSetCommands, ASaveThatCannotBeWrittenKeepsTheOldFileAndTheProfile) {
  ASSERT_TRUE(SaveThroughDialog(Path("first.wsy")));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(StoredText("Save_Path"), folder_.path() + u'/');
  EXPECT_EQ(StoredInt("Last_Save"), 1);
  EXPECT_FALSE(lyt_->IsModified());
  const QByteArray first = Read(Path("first.wsy"));
  // The size limit used below is 100 bytes. A set of more than 200 is sure to be cut off by it.
  ASSERT_GT(first.size(), 200);

  // Elsewhere, a file already there and a disk that takes only part of the new one.
  QTemporaryDir other;
  const QString target = other.filePath(QStringLiteral("kept.wsy"));
  Write(target, "precious");
  // Set by hand, because the first save cleared it; the failed save must leave it standing.
  lyt_->SetModifiedFlag(TRUE);
  std::optional<pwtest::FileSizeLimit> limit;
  // Lifted as soon as the error box appears, so that the limit covers the command's write and
  // little else.
  onBox_ = [&] { limit.reset(); };
  ASSERT_TRUE(SaveThroughDialog(target, [&] { limit.emplace(100); }));
  // Lifts the limit even if no box came up, before the checks below.
  limit.reset();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], QStringLiteral("ディスクがいっぱいです。"));
  EXPECT_EQ(Read(target), QByteArray("precious"));
  // The old file is also the only one left, so no partly written file remains beside it.
  EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.wsy")});
  EXPECT_EQ(StoredText("Save_Path"), folder_.path() + u'/');
  EXPECT_TRUE(lyt_->IsModified());
  // No folder at all.
  EXPECT_EQ(SaveStyleSetFile(Path("none/x.wsy")), 3);
}

TEST_F(StyleSetCommands, TheCurrentCanvasAfterEveryCommandIsTheOneBefore) {
  ASSERT_EQ(SaveStyleSetFile(Path("set.wsy")), 0);
  Write(Path("notes.txt"), "words");
  CPWCanvas* before = GetCurrentCanvas();
  // The commands work on other canvases meanwhile. Starting from the edit window's canvas makes a
  // canvas they failed to put back show up as a difference.
  ASSERT_EQ(before, edit_->canvas.get());
  const std::function<bool()> commands[] = {
      [&] { return OpenThroughDialog(Path("set.wsy"), 1); },
      [&] { return OpenThroughDialog(Path("notes.txt"), 3); },
      [&] { return OpenStyleSetFile(Path("set.wsy"), kReadLayouts); },
      [&] { return SaveThroughDialog(Path("again.wsy")); },
      [&] { return OpenStyleSetFile(Path("gone.wsy"), kReadLayouts); },
  };
  for (size_t i = 0; i < std::size(commands); ++i) {
    // Emptied before each command, so that the check after the loop sees only the last command's
    // message.
    boxes_.clear();
    commands[i]();
    EXPECT_EQ(GetCurrentCanvas(), before) << i;
    EXPECT_EQ(GetCurrentCanvasPort(), edit_->Port()) << i;
  }
  // The last open's file was missing: one message, with that cause.
  EXPECT_EQ(boxes_, std::vector<QString>{QStringLiteral("スタイルセットを開くときのエラー : ファイルが見つかりません。")});
}

TEST_F(StyleSetCommands, WithoutALayoutDocumentTheCommandsDoNothing) {
  // Takes the document away from the commands while the window stays, which is a different case
  // from having no window.
  window_->RemoveView(list_);
  int dialogs = 0;
  // Counts any modal request and cancels it; the expected total is 0. TearDown puts the earlier
  // hook back.
  pwui::SetModalHook([&](const pwui::ModalRequest&) -> std::optional<int> {
    ++dialogs;
    return IDCANCEL;
  });
  EXPECT_FALSE(OnOpenStyleSet());
  EXPECT_FALSE(OpenStyleSetFile(Path("x.wsy"), kReadEverything));
  EXPECT_EQ(OnSaveStyleSet(), 1);
  // 0 here means that nothing went wrong, not that something was saved: the next check finds no
  // file.
  EXPECT_EQ(SaveStyleSetFile(Path("x.wsy")), 0);
  EXPECT_FALSE(QFile::exists(Path("x.wsy")));
  window_.reset();
  // With the window gone the answer changes from 1 to 0, the only difference between the two cases
  // seen here.
  EXPECT_EQ(OnSaveStyleSet(), 0);
  EXPECT_EQ(dialogs, 0);
}

}  // namespace
