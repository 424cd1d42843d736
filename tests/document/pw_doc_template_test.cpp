// New documents from the document template file, the template's open guards, the document
// manager's dialogs and the shell verbs.
#include "tests/document/doc_file_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/file/data_folder.h"
#include "platform/mfc/user_msg_dlg.h"
#include "platform/profile/classes_root.h"
#include "platform/profile/profile.h"

namespace {

using namespace pwtest;

// Stands in for the user: SetUp installs a hook that answers the dialogs, keeping each warning and
// the filters and start folder of the last file dialog for the test to check. Set chosen_ before
// prompting; the hook hands it back as the picked file.
class DocTemplates : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    pwfile::SetDataFolder(dataDir_.path());
    QDir(dataDir_.path()).mkpath("Template");
    // Cleared here and again in TearDown, so a template path or dialog folder stored by one test
    // can't decide the result of another.
    pwprofile::DeleteProfileSection(kPrefsSection);
    pwprofile::DeleteProfileSection(kDocumentsSection);
    // A request not named CUserMsgDlg is cast to CFileDialog without a check, so tests on this
    // fixture may raise only these two kinds of dialog. Both get IDOK, so nothing waits for input.
    pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == "CUserMsgDlg") {
        auto* dialog = static_cast<CUserMsgDlg*>(r.dialog);
        warnings_.push_back({dialog->m_text, dialog->m_caption, dialog->m_key});
        return IDOK;
      }
      auto* dialog = static_cast<CFileDialog*>(r.dialog);
      // Filters and folder are read before the answer is given, so they show what the code under
      // test had set up.
      filters_ = dialog->m_filters;
      initialDir_ = dialog->m_initialDir;
      dialog->m_fileName = chosen_;
      return IDOK;
    });
  }
  void TearDown() override {
    // A null folder ends the override made in SetUp; TheInstalledTemplateMakesANewDocument uses
    // the same call to reach the real template.
    pwfile::SetDataFolder(QString());
    pwprofile::DeleteProfileSection(kPrefsSection);
    pwprofile::DeleteProfileSection(kDocumentsSection);
    DocFileTest::TearDown();
  }
  // Follows the handle afresh on each call, so no pointer into the preferences block is kept
  // across calls that may change it.
  uint32_t PlainWord() { return pwbytes::GetU32LE(*GetPrefsHandle() + kPrefsPlainNewDocument); }
  void SetTemplatePath(const QString& path) {
    pwprofile::WriteProfileString(kPrefsSection, kDocumentTemplateEntry, path);
  }
  QString TemplatePath() { return pwprofile::GetProfileString(kPrefsSection, kDocumentTemplateEntry); }

  struct Warning {
    QString text, caption, key;
  };
  QTemporaryDir dataDir_;
  std::vector<Warning> warnings_;
  std::vector<CFileFilter> filters_;
  QString initialDir_;
  QString chosen_;
};

// The rows share one template object and leave their documents open, so counts and titles run on
// from row to row.
TEST_F(DocTemplates, NewDocumentsFromTheTemplateFile) {
  MakeFile(DefaultDocumentTemplatePath());
  MakeFile(P("mine.PW6"));
  // Seven is neither of the values the code writes here, so the 1 read back must come from the
  // call, not from what was stored before.
  pwbytes::PutU32LE(*GetPrefsHandle() + kPrefsPlainNewDocument, 7);
  // Asked for a plain document, the call records that choice and returns FALSE without making
  // anything; the FALSE calls below reset the word to 0.
  EXPECT_FALSE(template_->NewFromDocumentTemplate(TRUE));
  EXPECT_EQ(PlainWord(), 1u);
  EXPECT_EQ(template_->GetDocumentCount(), 0);

  const QString missing = P("missing.pw7");
  // The missing .pw7 gets a warning and its entry is replaced by the default path. The .doc entry
  // gets the other warning and stays as stored. A document comes out of either row, though neither
  // named file was created.
  const struct {
    QString profile;        // null: no profile value
    QString profileAfter;   // what the profile holds afterwards
    const char* warningKey;  // null: no warning
    QString warnedPath;
  } cases[] = {
      {QString(), QString(), nullptr, QString()},
      {P("mine.PW6"), P("mine.PW6"), nullptr, QString()},
      {missing, DefaultDocumentTemplatePath(), "No Template Warning", missing},
      {P("x.doc"), P("x.doc"), "Old Template Warning", P("x.doc")},
  };
  int made = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile.toStdString());
    warnings_.clear();
    // The row without a profile value has to come first: it relies on the section cleared in
    // SetUp, and later rows leave their entry behind.
    if (!c.profile.isNull()) SetTemplatePath(c.profile);
    ASSERT_TRUE(template_->NewFromDocumentTemplate(FALSE));
    EXPECT_EQ(PlainWord(), 0u);
    EXPECT_EQ(TemplatePath(), c.profileAfter);
    if (c.warningKey) {
      ASSERT_EQ(warnings_.size(), 1u);
      EXPECT_EQ(warnings_[0].key, c.warningKey);
      EXPECT_TRUE(warnings_[0].text.startsWith("文書テンプレートファイル " + c.warnedPath + " が見つからないか"));
      EXPECT_EQ(warnings_[0].caption, std::string(c.warningKey) == "Old Template Warning"
                                          ? "古い文書テンプレート"
                                          : "文書テンプレートが見つかりません");
    } else {
      EXPECT_TRUE(warnings_.empty());
    }
    // made goes up once a row, so the fourth row expects four open documents and the title 文書 4.
    ASSERT_EQ(template_->GetDocumentCount(), ++made);
    auto* doc = static_cast<CPWDoc*>(template_->GetDocument(made - 1));
    EXPECT_EQ(doc->GetTitle(), QString("文書 %1").arg(made));
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->readOnly, 0);
    EXPECT_NE(doc->GetDocBridge(), nullptr);
    EXPECT_EQ(DocApp().openingTemplate, 0);
    // The template file is not the document's: it is not locked and the storage is scratch.
    pwfile::FileLock probe;
    // Taking the lock proves that no open document holds the template. The row without an entry
    // probes the default path, and the x.doc row passes whatever Lock answers, since that file was
    // never made.
    EXPECT_TRUE(probe.Lock(c.profileAfter.isNull() ? DefaultDocumentTemplatePath() : c.profileAfter) ||
                c.profileAfter == P("x.doc"));
    ASSERT_NE(doc->GetRootStorage(), nullptr);
    EXPECT_TRUE(doc->GetRootStorage()->Path().isEmpty());
  }
  EXPECT_EQ(sink_->boxes.size(), 0u);

  // Suppressed warnings stay away; the missing-template one comes once a run.
  warnings_.clear();
  // The third row already raised this warning, so the same missing path is now replaced in silence
  // and the document is still made.
  SetTemplatePath(missing);
  EXPECT_TRUE(template_->NewFromDocumentTemplate(FALSE));
  EXPECT_TRUE(warnings_.empty()) << "shown once this run";
  // The warning's own key doubles as the profile entry that silences it; 1 means don't show.
  pwprofile::WriteProfileInt(kPrefsSection, "Old Template Warning", 1);
  SetTemplatePath(P("x.doc"));
  EXPECT_TRUE(template_->NewFromDocumentTemplate(FALSE));
  EXPECT_TRUE(warnings_.empty());

  // Without any template file File New makes a plain document instead.
  ASSERT_TRUE(QFile::remove(DefaultDocumentTemplatePath()));
  // Documents from the earlier steps are still open, so the count is compared with itself rather
  // than with a fixed number.
  const int before = template_->GetDocumentCount();
  sink_->boxes.clear();
  EXPECT_FALSE(template_->NewFromDocumentTemplate(FALSE));
  EXPECT_EQ(template_->GetDocumentCount(), before);
  EXPECT_EQ(sink_->boxes.size(), 1u) << "the class library's failed-to-open prompt";
  // The flag has to drop back after a failed open as well, not just after the successful ones
  // checked in the loop.
  EXPECT_EQ(DocApp().openingTemplate, 0);
}

// The same call is made twice with only the main window changed, so the refusal can be put down to
// the window and not to the file.
TEST_F(DocTemplates, AnInvisibleOpenIsRefusedWhileTheMainWindowShows) {
  MakeFile(P("a.pw7"));
  const QString path = P("a.pw7");
  ASSERT_TRUE(pwmessages::IsWindowVisible(parent_));
  EXPECT_EQ(template_->OpenDocumentFile(&path, FALSE), nullptr);
  EXPECT_EQ(template_->GetDocumentCount(), 0);
  // With no main window there is nothing visible to guard, and the invisible open goes through.
  gMainWindow = 0;
  CDocument* doc = template_->OpenDocumentFile(&path, FALSE);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), path);
  doc->OnCloseDocument();
}

TEST_F(DocTemplates, TheOpenAndSaveDialogs) {
  // Planted so that the open prompt can be shown to leave the save folder alone.
  pwprofile::WriteProfileString(kDocumentsSection, "Save_Path", "/saved/");
  chosen_ = P("one.pw7");
  QString name;
  ASSERT_TRUE(manager_->DoPromptFileName(name, 0, 0, TRUE, nullptr));
  EXPECT_EQ(name, P("one.pw7"));
  // No Open_Path is stored yet, so the first prompt falls back to the program folder.
  EXPECT_EQ(initialDir_, DocProgramFolder());
  std::vector<std::pair<QString, QString>> seen;
  for (const CFileFilter& f : filters_) seen.push_back({f.name, f.pattern});
  // Compared in order: newest format first, all files last.
  const std::vector<std::pair<QString, QString>> openFilters = {
      {"Plotwell 7 ファイル (*.pw7)", "*.pw7"}, {"Plotwell 6 ファイル (*.pw6)", "*.pw6"},
      {"Plotwell 5ファイル(*.pw5)", "*.pw5"},   {"Plotwell 4ファイル(*.pw4)", "*.pw4"},
      {"Plotwell 3ファイル(*.pw3)", "*.pw3"},   {"すべてのファイル (*.*)", "*.*"}};
  EXPECT_EQ(seen, openFilters);
  // Accepting a file stores its folder with a closing slash: one.pw7 in the temporary folder
  // leaves that folder's path plus "/".
  EXPECT_EQ(pwprofile::GetProfileString(kDocumentsSection, "Open_Path"), dir_.path() + "/");
  EXPECT_EQ(pwprofile::GetProfileString(kDocumentsSection, "Save_Path"), "/saved/");

  ASSERT_TRUE(manager_->DoPromptFileName(name, 0, 0, TRUE, nullptr));
  EXPECT_EQ(initialDir_, dir_.path() + "/") << "the next open starts in the folder chosen";
  // FALSE asks for the save dialog, which reads its own folder entry and offers two filters where
  // the open dialog has six.
  ASSERT_TRUE(manager_->DoPromptFileName(name, 0, 0, FALSE, nullptr));
  EXPECT_EQ(initialDir_, "/saved/");
  ASSERT_EQ(filters_.size(), 2u);
  EXPECT_EQ(filters_[0].pattern, "*.pw7");
  EXPECT_EQ(filters_[1].pattern, "*.*");

  // This test made no template file, so File New has to fall through to the plain document, which
  // is numbered from 1 like the others.
  manager_->OnFileNew();
  ASSERT_EQ(template_->GetDocumentCount(), 1);
  EXPECT_EQ(template_->GetDocument(0)->GetTitle(), "文書 1");
}

TEST_F(DocTemplates, ShellVerbsInTheClassesRootShim) {
  // Keys left from an earlier run would show up in the subkey list, so the tree is removed first.
  pwprofile::DeleteClassesRootTree("PW7.Document");
  const QString program = QCoreApplication::applicationFilePath();
  // The second row registers over the first one's result, so FALSE has to take print and printto
  // away, not merely leave them unwritten.
  const struct {
    BOOL compat;
    QStringList verbs;
  } cases[] = {{TRUE, {"open", "print", "printto"}}, {FALSE, {"open"}}};
  for (const auto& c : cases) {
    manager_->RegisterShellFileTypes(c.compat);
    EXPECT_EQ(pwprofile::ClassesRootSubkeys("PW7.Document\\shell"), c.verbs);
    EXPECT_EQ(pwprofile::GetClassesRootString("PW7.Document\\shell\\open\\command"), program + " \"%1\"");
  }
  // Registered once more with TRUE, because the last row removed the print verb checked next.
  manager_->RegisterShellFileTypes(TRUE);
  EXPECT_EQ(pwprofile::GetClassesRootString("PW7.Document\\shell\\print\\command"), program + " /p \"%1\"");
  const QString name = "Name";
  // A name passed by pointer stores a named value, which is read back by giving the same name.
  EXPECT_TRUE(SetClassesRootValue("PW7.Document\\x", "v", &name));
  EXPECT_EQ(pwprofile::GetClassesRootString("PW7.Document\\x", "Name"), "v");
  pwprofile::DeleteClassesRootTree("PW7.Document");
}

// The desktop's forms go beside the shim, for the program running, named by the main template's
// strings; the removal takes both away and keeps another type's extension key.
TEST_F(DocTemplates, DesktopFormsBesideTheShimAndTheirRemoval) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // The desktop files go under XDG_DATA_HOME, so it points to a temporary folder during the test
  // and is put back at the end.
  const QByteArray kept = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  // Another type's key, planted to show that the removal touches only this program's own.
  pwprofile::SetClassesRootString(".other", "Other.Document");

  manager_->RegisterShellFileTypes(TRUE);
  QFile entry(home.filePath("applications/pw7.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  // The line breaks on both sides make this match a whole line, so a longer key that ends in Name
  // can't satisfy it.
  EXPECT_TRUE(text.contains("\nName=Plotwell 7\n")) << qPrintable(text);
  EXPECT_TRUE(text.contains("\nComment=Plotwell 7 文書\n"));
  EXPECT_TRUE(text.contains("\nExec=" + QCoreApplication::applicationFilePath() + " %f\n"));
  EXPECT_TRUE(QFileInfo::exists(home.filePath("mime/packages/pw7.xml")));
  EXPECT_EQ(pwprofile::GetClassesRootString(".pw7"), "PW7.Document");

  manager_->UnregisterShellFileTypes();
  // Counts folders and hidden entries too, so the removal must also clear the directories that
  // registration created.
  EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  EXPECT_TRUE(pwprofile::ClassesRootSubkeys("PW7.Document").isEmpty());
  EXPECT_EQ(pwprofile::GetClassesRootString("PW7.Document"), QString());
  EXPECT_EQ(pwprofile::GetClassesRootString(".pw7"), QString());
  EXPECT_EQ(pwprofile::GetClassesRootString(".other"), "Other.Document");
  pwprofile::DeleteClassesRootTree(".other");
  qputenv("XDG_DATA_HOME", kept);
}

}  // namespace

namespace {

using namespace pwtest;

TEST_F(DocTemplates, TheInstalledTemplateMakesANewDocument) {
  // Undoes the redirection from SetUp, so the default path leads to the template installed with
  // the program.
  pwfile::SetDataFolder(QString());
  ASSERT_TRUE(QFileInfo::exists(DefaultDocumentTemplatePath())) << DefaultDocumentTemplatePath().toStdString();
  // Read before the document is made and compared after it is closed, so a write at either moment
  // would show.
  const QByteArray installed = ReadAll(DefaultDocumentTemplatePath());
  ASSERT_TRUE(template_->NewFromDocumentTemplate(FALSE));
  EXPECT_TRUE(warnings_.empty());
  EXPECT_TRUE(sink_->boxes.empty());
  ASSERT_EQ(template_->GetDocumentCount(), 1);
  auto* doc = static_cast<CPWDoc*>(template_->GetDocument(0));
  EXPECT_EQ(doc->GetTitle(), "文書 1");
  EXPECT_NE(doc->GetDocRecord(), nullptr);
  doc->OnCloseDocument();
  EXPECT_EQ(ReadAll(DefaultDocumentTemplatePath()), installed) << "the template is left as it was";
}

}  // namespace
