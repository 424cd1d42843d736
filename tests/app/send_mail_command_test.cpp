// Send mail in the program started as pw7 starts: the command goes to the main frame as a menu
// item or a bar button would send it, reaches the active document, and the document's file, or a
// saved copy of a changed document, goes to the desktop's mail program.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "grid/grid_ctl.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_state.h"
#include "tests/support/sample_document.h"

namespace {

// Records the last enable state a command update sets. The flag starts as FALSE, so an update that
// never calls Enable reads as grey.
class EnabledCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    enabled = on;
    // Marks the state as decided, so that DoUpdate does not go on to apply its own default for a
    // command without a handler.
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(const QString&) override {}
  BOOL enabled = FALSE;
};

class SendMailCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    kept_.Keep();
    oldBoxHook_ = pwui::SetMessageBoxHook(pwtest::NoteMessageBoxes(&boxes_));
    oldModalHook_ = pwui::SetModalHook(pwtest::AnswerFileDialogs(&dialogs_, &answer_));
    // An empty result means the program is not found. The lambda reads installed_ at each call, so
    // a test can take the mail program away while the application runs.
    launcher_.find = [this](const QString& program) {
      return installed_ ? QStringLiteral("/opt/desktop/bin/") + program : QString();
    };
    launcher_.start = [this](const QString& program, const QStringList& arguments) {
      launches_.push_back(program + u' ' + arguments.join(u'|'));
      // An attachment outside the test's own folder must be a saved copy. Its folder is kept for
      // TearDown to delete; sending the document's own file under dir_ adds nothing here.
      if (arguments.size() == 2 && !arguments[1].startsWith(dir_.path()))
        copies_.push_back(QFileInfo(arguments[1]).absolutePath());
      return true;
    };
    CPWDoc::SetMailLauncher(&launcher_);
  }
  // The program exits first, while the hooks and the launcher it may call are still in place. The
  // launcher pointer is cleared because it points into this fixture.
  void TearDown() override {
    pwtest::ExitProgram(app_);
    CPWDoc::SetMailLauncher(nullptr);
    for (const QString& folder : copies_) QDir(folder).removeRecursively();
    pwui::SetModalHook(oldModalHook_);
    pwui::SetMessageBoxHook(oldBoxHook_);
    kept_.Restore();
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  CPWDoc* Start(const QString& file) {
    if (!pwtest::StartProgramWithFile(app_, Path("instance"), file)) return nullptr;
    // Drops boxes noted during the start, so later checks see only those raised by the commands.
    boxes_.clear();
    return pwtest::FirstProgramDocument(*app_);
  }
  bool Enabled() {
    EnabledCmdUI ui;
    ui.m_nID = ID_FILE_SEND_MAIL;
    ui.DoUpdate(app_->m_pMainWnd, TRUE);
    return ui.enabled;
  }
  void Command() {
    // A zero high word in WPARAM and a zero LPARAM are what a menu choice sends.
    pwmessages::SendMessage(app_->m_pMainWnd->m_hWnd, WM_COMMAND, WPARAM(ID_FILE_SEND_MAIL), 0);
    pwtest::PumpUntilIdle();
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
  CPWDoc::MailLauncher launcher_;
  bool installed_ = true;
  std::vector<QString> launches_;
  std::vector<QString> copies_;
};

TEST_F(SendMailCommand, TheOpenDocumentGoesToTheMailProgram) {
  const QString file = Path("sales.pw7");
  pwtest::SaveSampleAsAnotherRun(file);
  // Taken before the program opens the file, as the reference for the byte comparison after the
  // second send.
  const QByteArray before = [&] {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  CPWDoc* doc = Start(file);
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(Enabled());
  Command();
  ASSERT_EQ(launches_.size(), 1u);
  EXPECT_EQ(launches_[0], QStringLiteral("/opt/desktop/bin/xdg-email --attach|") + file);

  // Changed: a copy goes, under the document's own name, and the file stays as it was.
  auto* child = dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame);
  ASSERT_NE(child, nullptr);
  ASSERT_NE(child->GetDataGrid(), nullptr);
  ASSERT_EQ(child->GetDataGrid()->SetCellText(1, 1, u"4321", 1), 1);
  // Set directly, so the changed state does not depend on what the cell edit does to the flag.
  doc->SetModifiedFlag(TRUE);
  Command();
  ASSERT_EQ(launches_.size(), 2u);
  ASSERT_EQ(copies_.size(), 1u);
  const QString copy = copies_[0] + QStringLiteral("/sales.pw7");
  EXPECT_EQ(launches_[1], QStringLiteral("/opt/desktop/bin/xdg-email --attach|") + copy);
  EXPECT_NE(pwstorage::CompoundFile::Open(copy, pwstorage::CompoundFile::kRead), nullptr);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  // Writing the copy must not act like a save: the document stays modified and keeps its title.
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetTitle(), QStringLiteral("sales"));
  EXPECT_TRUE(boxes_.empty());

  // Without the mail program the command is grey.
  installed_ = false;
  EXPECT_FALSE(Enabled());
}

}  // namespace
