// Save and Save As reach the active document as the menu, the accelerator and the bar send them:
// a command to the main frame, through its active child and view to the document.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/pw_app.h"
#include "chart/series_fill.h"
#include "core/commands.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/font_services.h"
#include "core/preferences.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "grid/grid_ctl.h"
#include "grid/win_cell.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/file_dialog.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_state.h"
#include "tests/support/sample_document.h"
#include "tests/support/test_support.h"
#include "text/fonts/font_map.h"
#include "toolbox/memory.h"

namespace {

// The streams of two compound files whose bytes differ ("<name> missing" when one lacks it).
std::vector<std::string> StreamsThatDiffer(const QString& a, const QString& b) {
  std::vector<std::string> out;
  auto fa = pwstorage::CompoundFile::Open(a, pwstorage::CompoundFile::kRead);
  auto fb = pwstorage::CompoundFile::Open(b, pwstorage::CompoundFile::kRead);
  if (!fa || !fb) return {"a file does not open"};
  for (const QString& name : fa->Root().StreamNames()) {
    const QByteArray* y = fb->Root().FindStream(name);
    if (!y) out.push_back(name.toStdString() + " missing");
    else if (*y != *fa->Root().FindStream(name)) out.push_back(name.toStdString());
  }
  for (const QString& name : fb->Root().StreamNames())
    if (!fa->Root().FindStream(name)) out.push_back(name.toStdString() + " missing");
  return out;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only notes what the update handlers decided.
class RecordingCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    enabled = on;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(const QString&) override {}
  BOOL enabled = FALSE;
};

class SaveCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    kept_.Keep();
    oldBoxHook_ = pwui::SetMessageBoxHook(pwtest::NoteMessageBoxes(&boxes_));
    // A file dialog nobody answers is a fault of the test.
    oldModalHook_ = pwui::SetModalHook(pwtest::AnswerFileDialogs(&dialogs_, &answer_));
  }
  void TearDown() override {
    Exit();
    pwui::SetModalHook(oldModalHook_);
    pwui::SetMessageBoxHook(oldBoxHook_);
    kept_.Restore();
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  // The sample document saved under preferences of its own, as another run made it.
  void MakeFile(const QString& path) {
    pwtest::SaveSampleAsAnotherRun(path);
  }

  // The program started with the file on its command line, after the loop's first turns.
  CPWDoc* Start(const QString& file) {
    if (!pwtest::StartProgramWithFile(app_, Path("instance"), file)) return nullptr;
    boxes_.clear();
    return pwtest::FirstProgramDocument(*app_);
  }
  void Exit() { pwtest::ExitProgram(app_); }
  // A step's end: what it set going (posted messages, deferred deletions) has run.
  void Pump() { pwtest::PumpUntilIdle(); }
  // What the menu item of the command shows, as the main frame routes its update.
  bool Enabled(UINT id) {
    RecordingCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(app_->m_pMainWnd, TRUE);
    return ui.enabled;
  }
  // As a menu item, an accelerator or a bar button sends it.
  void Command(UINT id) {
    pwmessages::SendMessage(app_->m_pMainWnd->m_hWnd, WM_COMMAND, WPARAM(id), 0);
    Pump();
  }
  // A value the file did not have, typed into the first series' first point.
  void ChangeCell(CPWDoc* doc) {
    auto* child = dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->GetDataGrid(), nullptr);
    ASSERT_EQ(child->GetDataGrid()->SetCellText(1, 1, u"4321", 1), 1);
    doc->SetModifiedFlag(TRUE);
  }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  std::vector<std::string> boxes_;
  std::vector<std::string> dialogs_;
  std::optional<QString> answer_;
  pwtest::KeptProcessState kept_;
  pwui::MessageBoxHook oldBoxHook_;
  pwui::ModalHook oldModalHook_;
};

TEST_F(SaveCommand, SaveWritesTheChangedDocumentOverItsFile) {
  const QString file = Path("sample.pw7");
  MakeFile(file);
  const QByteArray before = ReadAll(file);
  CPWDoc* doc = Start(file);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->GetPathName(), file);

  // Nothing to save until there is a change; a command sent meanwhile is dropped.
  EXPECT_FALSE(Enabled(ID_FILE_SAVE));
  Command(ID_FILE_SAVE);
  EXPECT_EQ(ReadAll(file), before);
  ChangeCell(doc);
  EXPECT_TRUE(Enabled(ID_FILE_SAVE));

  Command(ID_FILE_SAVE);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_TRUE(dialogs_.empty()) << dialogs_.front();
  EXPECT_NE(ReadAll(file), before);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(Enabled(ID_FILE_SAVE));
  EXPECT_EQ(doc->GetPathName(), file);

  // What the command wrote is what the document's own Save writes.
  const QString kept = Path("kept.pw7");
  ASSERT_TRUE(QFile::copy(file, kept));
  doc->SetModifiedFlag(TRUE);
  ASSERT_TRUE(doc->DoFileSave());
  EXPECT_EQ(StreamsThatDiffer(kept, file), std::vector<std::string>{});
  Exit();

  // The file opens with the change.
  pwtest::SampleDocument reopened;
  ASSERT_TRUE(pwtest::OpenSampleDocument(reopened, file));
  const PWWinCell* cell = reopened.grid().GetGridCell(1, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetValue(), 4321.0);
}

TEST_F(SaveCommand, SaveAsAsksForTheNameAndTheDocumentTakesIt) {
  struct Case {
    const char* what;
    std::optional<QString> answer;  // none: the dialog is cancelled
  };
  const Case cases[] = {{"answered", QStringLiteral("copy.pw7")}, {"cancelled", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("sample.pw7");
    MakeFile(file);
    const QByteArray before = ReadAll(file);
    CPWDoc* doc = Start(file);
    ASSERT_NE(doc, nullptr);
    ChangeCell(doc);
    dialogs_.clear();
    answer_ = c.answer ? std::optional<QString>(folder.filePath(*c.answer)) : std::nullopt;

    // Save As stays enabled without a change: nothing disables it.
    EXPECT_TRUE(Enabled(ID_FILE_SAVE_AS));
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(dialogs_, std::vector<std::string>{"CFileDialog"});
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    // The file opened is never written.
    EXPECT_EQ(ReadAll(file), before);
    if (answer_) {
      EXPECT_TRUE(QFileInfo::exists(*answer_));
      EXPECT_EQ(doc->GetPathName(), *answer_);
      EXPECT_FALSE(doc->IsModified());
    } else {
      EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sample.pw7"});
      EXPECT_EQ(doc->GetPathName(), file);
      EXPECT_TRUE(doc->IsModified());
    }
    Exit();
  }
}

TEST_F(SaveCommand, TheDocumentsCommandsFollowTheLocks) {
  const QString file = Path("sample.pw7");
  MakeFile(file);
  CPWDoc* doc = Start(file);
  ASSERT_NE(doc, nullptr);
  ChangeCell(doc);
  // Save needs the low byte and the third byte of the mask; close the second byte as well.
  struct Case {
    uint32_t mask;
    bool save, close;
  };
  const Case cases[] = {{0, true, true},
                        {0x01, true, true},
                        {0x010000, true, true},
                        {0x010001, false, true},
                        {0x000101, true, true},
                        {0x010101, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    UnlockCommands(0xFFFFFFFFu);
    LockCommands(c.mask);
    EXPECT_EQ(Enabled(ID_FILE_SAVE), c.save);
    EXPECT_EQ(Enabled(ID_FILE_CLOSE), c.close);
  }
  UnlockCommands(0xFFFFFFFFu);
  // Locked, the command sent is dropped.
  LockCommands(0x010001);
  const QByteArray before = ReadAll(file);
  Command(ID_FILE_SAVE);
  EXPECT_EQ(ReadAll(file), before);
  EXPECT_TRUE(doc->IsModified());
  UnlockCommands(0xFFFFFFFFu);

  // Nothing to undo or redo yet; the two reserved chart XML items stay enabled; there is no mail
  // system to send to.
  EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
  EXPECT_FALSE(Enabled(ID_EDIT_REDO));
  EXPECT_TRUE(Enabled(2138));
  EXPECT_TRUE(Enabled(33076));
  EXPECT_FALSE(Enabled(ID_FILE_SEND_MAIL));
  // Revert: modified, with a path.
  EXPECT_TRUE(Enabled(33001));
  doc->SetModifiedFlag(FALSE);
  EXPECT_FALSE(Enabled(33001));
}

}  // namespace
