// Document templates and the document manager with windowless documents.
#include "platform/mfc/doc_template.h"
#include "platform/mfc/file_dialog.h"

#include "platform/mfc/archive.h"
#include "platform/mfc/file_exceptions.h"

#include <gtest/gtest.h>

#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "platform/profile/classes_root.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"

namespace {

// A document whose open answers as told and that counts its lives.
class ProbeDocument : public CDocument {
 public:
  ProbeDocument() { ++alive; }
  ~ProbeDocument() override { --alive; }
  // Only the name decides, and no file is touched, so the tests can open paths that need not
  // exist. A null path fails as well.
  BOOL OnOpenDocument(const QString* path) override { return path && !path->contains("bad"); }
  static CDocument* Make() { return new ProbeDocument; }
  // The count is shared by the tests in this file that use the class and is compared with absolute
  // numbers, so each of them has to end with no document left.
  static int alive;
};
int ProbeDocument::alive = 0;

// Fields are parted by line feeds, and the leading one makes the first field, the window title,
// empty. The space at the end of the second field matters: a new document's title is that field
// with the number put straight after it, "文書 " and 1 giving "文書 1".
const QString kDocString = QStringLiteral(
    "\n文書 \nグラフ文書\nPlotwell 7 ファイル (*.pw7)\n.pw7\nPW7.Document\nPlotwell 7 文書");

// A box without an icon gets the one its buttons call for; one given stays; the title is left
// to the program's name.
TEST(AfxMessageBoxIcons, TheClassLibraryGivesEachBoxItsIcon) {
  // OK and OK/Cancel get the exclamation mark and the two Yes/No forms the question mark, while
  // Retry/Cancel gets no icon at all. The last two rows bring their own icon and must come out
  // unchanged.
  const struct {
    UINT type, shown;
  } rows[] = {
      {MB_OK, MB_OK | MB_ICONEXCLAMATION},
      {MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION},
      {MB_YESNO, MB_YESNO | MB_ICONQUESTION},
      {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONQUESTION},
      {MB_RETRYCANCEL, MB_RETRYCANCEL},
      {MB_OK | MB_ICONERROR, MB_OK | MB_ICONERROR},
      {MB_YESNO | MB_ICONEXCLAMATION, MB_YESNO | MB_ICONEXCLAMATION},
  };
  for (const auto& row : rows) {
    // A new sink for each row keeps its list to the one box of that row.
    pwui::RecordingSink sink;
    AfxMessageBox(QStringLiteral("文書を開けません。"), row.type);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].type, row.shown) << row.type;
    EXPECT_TRUE(sink.boxes[0].caption.isNull());
  }
}

TEST(MfcDocTemplate, TheDocumentStringOfTheMainTemplateHasSevenFields) {
  // No string is passed here, so the template has to find it by its resource id, 34.
  CMultiDocTemplate fromTable(34, &ProbeDocument::Make);
  EXPECT_EQ(fromTable.GetDocumentString(), kDocString);
  const struct {
    CDocTemplate::DocStringIndex index;
    const char16_t* text;
  } fields[] = {{CDocTemplate::windowTitle, u""},
                {CDocTemplate::docName, u"文書 "},
                {CDocTemplate::fileNewName, u"グラフ文書"},
                {CDocTemplate::filterName, u"Plotwell 7 ファイル (*.pw7)"},
                {CDocTemplate::filterExt, u".pw7"},
                {CDocTemplate::regFileTypeId, u"PW7.Document"},
                {CDocTemplate::regFileTypeName, u"Plotwell 7 文書"}};
  for (const auto& f : fields) {
    // The preset "x" shows that an empty field is written too: for windowTitle the call returns
    // false and still leaves an empty string in out.
    QString out = "x";
    EXPECT_EQ(fromTable.GetDocString(out, f.index), f.text[0] != 0);
    EXPECT_EQ(out, QString::fromUtf16(f.text));
  }
}

TEST(MfcDocTemplate, NewDocumentsAreNumberedAndFailedOpensLeaveNothing) {
  {
    CMultiDocTemplate t(34, &ProbeDocument::Make, kDocString);
    CDocument* first = t.OpenDocumentFile(nullptr);
    CDocument* second = t.OpenDocumentFile(nullptr);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTitle(), "文書 1");
    EXPECT_EQ(second->GetTitle(), "文書 2");
    EXPECT_EQ(first->GetDocTemplate(), &t);
    EXPECT_EQ(t.GetDocumentCount(), 2);

    const QString bad = "/tmp/bad.pw7", good = "/tmp/good.pw7";
    // The document made for the failed open must be destroyed again: the template still counts
    // two, and so does alive.
    EXPECT_EQ(t.OpenDocumentFile(&bad), nullptr);
    EXPECT_EQ(t.GetDocumentCount(), 2);
    EXPECT_EQ(ProbeDocument::alive, 2);
    CDocument* opened = t.OpenDocumentFile(&good);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->GetPathName(), good);
    EXPECT_EQ(opened->GetTitle(), "good.pw7");
    EXPECT_EQ(t.m_nUntitledCount, 2u) << "an opened file is not untitled";

    // Three documents are open at this point, two new and one from a file. Deleting one directly
    // must also take it off the template's list, or CloseAllDocuments would later reach a dead
    // pointer.
    delete second;
    EXPECT_EQ(t.GetDocumentCount(), 2);
    t.CloseAllDocuments(FALSE);
    EXPECT_EQ(t.GetDocumentCount(), 0);
    EXPECT_EQ(ProbeDocument::alive, 0);
    // A document that outlives its template forgets it.
    CDocument* last = t.OpenDocumentFile(nullptr);
    // After RemoveDocument the template no longer reaches this document, so the test has to delete
    // it itself.
    t.RemoveDocument(last);
    EXPECT_EQ(last->GetDocTemplate(), nullptr);
    delete last;
  }
  EXPECT_EQ(ProbeDocument::alive, 0);
}

// A document whose save only counts.
class SavingDocument : public CDocument {
 public:
  // The modified flag is left set and nothing is written. The TRUE tells SaveAllModified that the
  // save went well, so it goes on to the next document.
  BOOL DoFileSave() override {
    ++saves;
    return TRUE;
  }
  static CDocument* Make() { return new SavingDocument; }
  int saves = 0;
};

TEST(MfcDocTemplate, SavingAllModifiedAsksForEachChangedDocumentAndACancelStops) {
  // The first document is unmodified and is not asked about, so the answers start with the second:
  // {IDYES, IDNO} saves the second, skips the third and still returns TRUE. IDCANCEL on the first
  // question ends the round with FALSE, and the third document is not asked about.
  const struct {
    std::vector<int> answers;  // one per changed document, in order
    BOOL result;
    std::vector<int> saves;    // of the three documents
    int asked;
  } cases[] = {
      {{IDYES, IDNO}, TRUE, {0, 1, 0}, 2},
      {{IDNO, IDYES}, TRUE, {0, 0, 1}, 2},
      {{IDCANCEL}, FALSE, {0, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    CMultiDocTemplate t(34, &SavingDocument::Make, kDocString);
    std::vector<SavingDocument*> docs;
    for (int i = 0; i < 3; ++i) docs.push_back(static_cast<SavingDocument*>(t.OpenDocumentFile(nullptr)));
    docs[1]->SetModifiedFlag(TRUE);
    docs[2]->SetModifiedFlag(TRUE);
    int asked = 0;
    QStringList prompts;
    auto previous = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest& r) {
      prompts << r.text;
      // A question beyond the listed answers gets IDCANCEL and does not raise asked; it would show
      // in the result, which would turn FALSE.
      return asked < int(c.answers.size()) ? c.answers[size_t(asked++)] : IDCANCEL;
    });
    EXPECT_EQ(t.SaveAllModified(), c.result);
    pwui::SetMessageBoxHook(previous);
    EXPECT_EQ(asked, c.asked);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(docs[size_t(i)]->saves, c.saves[size_t(i)]) << i;
    ASSERT_FALSE(prompts.isEmpty());
    // Numbering starts at 1, so the second document, docs[1], is the one called "文書 2".
    EXPECT_EQ(prompts[0], "文書 2 への変更を保存しますか?");
    t.CloseAllDocuments(FALSE);
  }
}

TEST(MfcDocManager, FileNewOpenAndTheFileDialog) {
  pwui::RecordingSink sink;
  {
    // With no template there is nothing to create, and the manager reports that with the
    // framework's own message. The block ends this manager before the next one is made and asked
    // for through Current().
    CDocManager empty;
    empty.OnFileNew();
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, AfxFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC));
  }
  CDocManager manager;
  EXPECT_EQ(CDocManager::Current(), &manager);
  auto* t = new CMultiDocTemplate(34, &ProbeDocument::Make, kDocString);
  manager.AddDocTemplate(t);
  manager.OnFileNew();
  EXPECT_EQ(manager.GetOpenDocumentCount(), 1);

  CDocument* opened = manager.OpenDocumentFile("/tmp/a.pw7");
  ASSERT_NE(opened, nullptr);
  // Letter case does not count in this search: the same pointer comes back and no second document
  // is made.
  EXPECT_EQ(manager.OpenDocumentFile("/tmp/A.PW7"), opened) << "an open document is found by its path";

  std::vector<CFileFilter> seen;
  // This hook plays the person at the dialog. It checks what the manager filled in, then writes a
  // chosen path and the second filter, which DoPromptFileName must carry back into name and
  // m_nFilterIndex after IDOK.
  auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
    EXPECT_EQ(r.name, "CFileDialog");
    auto* dialog = static_cast<CFileDialog*>(r.dialog);
    seen = dialog->m_filters;
    EXPECT_EQ(dialog->m_fileName, "proposed");
    // The extension comes from the template's ".pw7" field, without its dot.
    EXPECT_EQ(dialog->m_defaultExt, "pw7");
    dialog->m_fileName = "/tmp/chosen.pw7";
    dialog->m_nFilterIndex = 2;
    return IDOK;
  });
  QString name = "proposed";
  EXPECT_TRUE(manager.DoPromptFileName(name, 0, 0, FALSE, nullptr));
  pwui::SetModalHook(previous);
  EXPECT_EQ(name, "/tmp/chosen.pw7");
  EXPECT_EQ(manager.m_nFilterIndex, 2);
  // The template's own filter comes first, and the manager adds the one for all files after it.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].pattern, "*.pw7");
  EXPECT_EQ(seen[1].pattern, "*.*");
  // The recording sink cancels: nothing is chosen.
  EXPECT_FALSE(manager.DoPromptFileName(name, 0, 0, TRUE, nullptr));
  manager.CloseAllDocuments(FALSE);
  EXPECT_EQ(ProbeDocument::alive, 0);
}

// A document whose storing fails halfway.
class FailingSaveDocument : public CDocument {
 public:
  void Serialize(CArchive& ar) override {
    // Loading is left alone; storing throws at once, as a full disk would make it do.
    if (ar.IsStoring()) AfxThrowFileException(CFileException::diskFull);
  }
};

TEST(MfcDocManager, AFailedSaveAsKeepsTheFileItWasToReplace) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString target = dir.filePath("kept.pw7");
  {
    // The block closes the file, so the old bytes are on disk before the save starts.
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old bytes");
  }
  CDocManager manager;
  pwui::RecordingSink sink;
  // Set after the sink, this hook answers the file dialog in the sink's place and picks the
  // existing file. The sink goes on recording the message boxes.
  auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
    static_cast<CFileDialog*>(r.dialog)->m_fileName = target;
    return IDOK;
  });
  FailingSaveDocument doc;
  // With a null path DoSave asks for a name, gets the target from the hook and then fails in
  // Serialize. It must return FALSE with the target's old contents in place, so the target may not
  // be emptied before storing has succeeded.
  EXPECT_FALSE(doc.DoSave(nullptr));
  pwui::SetModalHook(previous);
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the chosen file is still there";
  EXPECT_EQ(f.readAll(), QByteArray("old bytes"));
  EXPECT_EQ(sink.boxes.size(), 1u) << "the failure is told once";
}

TEST(MfcDocManager, ShellTypesGoToTheClassesRootShim) {
  CDocManager manager;
  manager.AddDocTemplate(new CMultiDocTemplate(34, &ProbeDocument::Make, kDocString));
  // The classes root keeps its entries between uses, so remains of an earlier run are cleared
  // first; otherwise the missing print command could not be checked.
  pwprofile::DeleteClassesRootTree("PW7.Document");
  // FALSE registers the open command without the printing ones; the second call, with TRUE, adds
  // them. The extension points to the type id, and the type id holds the readable name.
  manager.RegisterShellFileTypes(FALSE);
  const QString program = QCoreApplication::applicationFilePath();
  EXPECT_EQ(pwprofile::GetClassesRootString("PW7.Document"), "Plotwell 7 文書");
  EXPECT_EQ(pwprofile::GetClassesRootString("PW7.Document\\shell\\open\\command"), program + " \"%1\"");
  EXPECT_TRUE(pwprofile::GetClassesRootString("PW7.Document\\shell\\print\\command").isNull());
  EXPECT_EQ(pwprofile::GetClassesRootString(".pw7"), "PW7.Document");
  manager.RegisterShellFileTypes(TRUE);
  EXPECT_EQ(pwprofile::GetClassesRootString("PW7.Document\\shell\\printto\\command"),
            program + " /pt \"%1\" \"%2\" \"%3\" \"%4\"");
  EXPECT_TRUE(pwprofile::DeleteClassesRootTree("PW7.Document"));
  EXPECT_TRUE(pwprofile::ClassesRootSubkeys("PW7.Document").isEmpty());
  EXPECT_TRUE(pwprofile::GetClassesRootString("PW7.Document").isNull());
}

}  // namespace

#include <QTemporaryDir>
#include <QFile>
#include "platform/file/file_lock.h"

namespace {

TEST(FileLock, OneHolderAtATimeAndTheLockFollowsAReplacedFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.pw7");
  { QFile f(path); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("a"); }
  // Two lock objects in one process stand in for two programs, so the lock must belong to the open
  // file and not to the process.
  pwfile::FileLock first, second;
  EXPECT_FALSE(second.Lock(dir.filePath("missing")));
  ASSERT_TRUE(first.Lock(path));
  EXPECT_FALSE(second.Lock(path)) << "another open file of this process finds it busy";
  // A new file renamed over the path is not locked until the holder takes it again.
  const QString fresh = dir.filePath("new");
  { QFile f(fresh); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); f.write("b"); }
  // QFile::rename does not overwrite, so the old file has to be removed first. The first holder
  // still has its lock, but on the removed file; the path now leads to another one.
  ASSERT_TRUE(QFile::remove(path) && QFile::rename(fresh, path));
  EXPECT_TRUE(second.Lock(path));
  // Relock has to take the new file, which it could not while second holds it.
  second.Release();
  EXPECT_TRUE(first.Relock());
  EXPECT_FALSE(second.Lock(path));
  // The lock passes to moved without a gap: first reports nothing held, and the path is free again
  // after moved lets go.
  pwfile::FileLock moved(std::move(first));
  EXPECT_TRUE(moved.IsHeld());
  EXPECT_FALSE(first.IsHeld());
  moved.Release();
  EXPECT_TRUE(second.Lock(path));
  EXPECT_TRUE(pwfile::IsFileWritable(path));
}

}  // namespace

#include "platform/mfc/user_msg_dlg.h"

namespace {

TEST(UserMsgDlg, TheChoiceIsStoredOnlyOnOkAndOnlyWithASectionAndKey) {
  pwprofile::DeleteProfileSection("Dlg");
  // OK stores the tick as 1 or 0, so unticked is stored too, and Cancel stores nothing. An empty
  // section or an empty key also stores nothing, even with the box ticked and OK pressed.
  const struct {
    const char* section;
    const char* key;
    bool tick;
    int answer;
    int stored;  // -1: nothing stored
  } cases[] = {{"Dlg", "Warn", true, IDOK, 1},   {"Dlg", "Other", true, IDCANCEL, -1},
               {"Dlg", "Off", false, IDOK, 0},   {"", "Warn2", true, IDOK, -1},
               {"Dlg", "", true, IDOK, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    CUserMsgDlg dialog(0, "text", "caption", c.section, c.key);
    EXPECT_FALSE(dialog.GetDontShowAgain());
    auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
      EXPECT_EQ(r.name, "CUserMsgDlg");
      EXPECT_EQ(r.resourceId, 444);
      static_cast<CUserMsgDlg*>(r.dialog)->m_bDontShowAgain = c.tick;
      return c.answer;
    });
    EXPECT_EQ(dialog.DoModal(), c.answer);
    pwui::SetModalHook(previous);
    // Rows with an empty section or key are looked up under "Dlg" and "Warn2", names no row stores
    // to, and the default of -1 then shows that nothing is there.
    const QString section = c.section[0] ? c.section : "Dlg";
    const QString key = c.key[0] ? c.key : "Warn2";
    EXPECT_EQ(pwprofile::GetProfileInt(section, key, -1), c.stored);
  }
  // A later dialog reads the stored choice; one without a key reads nothing.
  EXPECT_TRUE(CUserMsgDlg(0, "t", "c", "Dlg", "Warn").GetDontShowAgain());
  // "Warn" was stored as 1 under "Dlg"; with an empty section it must not be found.
  EXPECT_FALSE(CUserMsgDlg(0, "t", "c", "", "Warn").GetDontShowAgain());
  EXPECT_FALSE(CUserMsgDlg(0).GetDontShowAgain());
  pwprofile::DeleteProfileSection("Dlg");
}

}  // namespace
