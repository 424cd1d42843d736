// Opening, saving and closing document files: read-only rules, Save and Save As, backups, the
// rewrite at close and Revert.
#include "tests/document/doc_file_fixture.h"

namespace {

using namespace pwtest;
using DocFileOps = DocFileTest;

TEST_F(DocFileOps, ReadOnlyOpensAndTheirNotices) {
  MakeFile(P("chart.PW7"));
  ASSERT_EQ(::chmod(QFile::encodeName(P("chart.PW7")).constData(), 0444), 0);
  MakeFile(P("busy.pw7"));
  MakeFile(P("x.dat"));
  MakeFile(P("free.pw7"));
  // A version-5 style flat file: the document bytes without a compound file around them.
  WriteAll(P("old.pw5"), ContentsOf(P("free.pw7")));
  LockHolder holder(P("busy.pw7"));
  ASSERT_TRUE(holder.held());

  const struct {
    const char* name;
    int readOnly;
    std::vector<int> notices;
  } cases[] = {{"chart.PW7", 1, {1}}, {"busy.pw7", 1, {1}}, {"old.pw5", 1, {0}},
               {"x.dat", 1, {0}},     {"free.pw7", 0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray before = ReadAll(P(c.name));
    CPWDoc* doc = Open(P(c.name));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->readOnly, c.readOnly);
    EXPECT_EQ(FrameOf(doc).TakeNotices(PWM_READONLYNOTICE), c.notices);
    EXPECT_TRUE(doc->currentFilePath.isEmpty());
    EXPECT_FALSE(doc->IsModified());
    // The write open holds the file's lock (also where the extension then makes the document
    // read-only); the read-only try does not take it.
    pwfile::FileLock probe;
    const bool free = probe.Lock(P(c.name));
    probe.Release();
    EXPECT_EQ(free, std::string(c.name) == "chart.PW7");
    EXPECT_EQ(ReadAll(P(c.name)), before) << "opening writes nothing";
  }
  EXPECT_TRUE(sink_->boxes.empty());
}

TEST_F(DocFileOps, SaveOfAReadOnlyDocumentProposesANameAndRefusesItsOwnFile) {
  MakeFile(P("busy.pw7"));
  MakeFile(P("free.pw7"));
  WriteAll(P("old.pw5"), ContentsOf(P("free.pw7")));
  LockHolder holder(P("busy.pw7"));
  ASSERT_TRUE(holder.held());
  const QByteArray busyBytes = ReadAll(P("busy.pw7")), oldBytes = ReadAll(P("old.pw5"));

  CPWDoc* busy = Open(P("busy.pw7"));
  ASSERT_NE(busy, nullptr);
  AnswerSaveDialog(QString());
  EXPECT_FALSE(busy->DoFileSave());
  EXPECT_EQ(proposed_.back(), P("busy"));
  EXPECT_EQ(busy->GetPathName(), P("busy.pw7")) << "a cancelled dialog leaves the path";

  AnswerSaveDialog(P("busy.pw7"));
  EXPECT_FALSE(busy->DoFileSave());
  ASSERT_EQ(sink_->boxes.size(), 1u);
  EXPECT_EQ(sink_->boxes[0].text, "読み取り専用文書には上書きできません。別の名前で保存してください。");
  EXPECT_EQ(busy->GetPathName(), P("busy.pw7"));
  EXPECT_EQ(ReadAll(P("busy.pw7")), busyBytes);
  EXPECT_EQ(busy->readOnly, 1);

  // Save As over its own file, not through Save, is refused as well and deletes nothing.
  QString own = P("busy.pw7");
  EXPECT_FALSE(busy->DoSave(&own));
  EXPECT_EQ(sink_->boxes.size(), 2u);
  EXPECT_EQ(ReadAll(P("busy.pw7")), busyBytes);

  CPWDoc* old = Open(P("old.pw5"));
  ASSERT_NE(old, nullptr);
  AnswerSaveDialog(P("old.pw5"));
  EXPECT_TRUE(old->DoFileSave());
  EXPECT_EQ(proposed_.back(), P("コピー～ old_pw5"));
  // The chosen name gets the version's extension, so the old file is never the target.
  EXPECT_EQ(old->GetPathName(), P("old.pw5.pw7"));
  EXPECT_EQ(VersionOf(P("old.pw5.pw7")), 700u);
  EXPECT_EQ(ReadAll(P("old.pw5")), oldBytes);
  EXPECT_EQ(old->readOnly, 0);
}

TEST_F(DocFileOps, SaveAsNamesAndVersions) {
  const struct {
    const char* chosen;
    int filter;
    const char* written;
    uint32_t version;
  } cases[] = {{"notes.txt", 1, "notes.txt.pw7", 700}, {"notes2.txt", 2, "notes2.txt.pw6", 600},
               {"notes", 1, "notes", 700},             {"a.pw6", 1, "a.pw6", 600},
               {"a.pw7", 2, "a.pw7", 700}};
  CPWDoc* doc = NewDocument();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    AnswerSaveDialog(P(c.chosen), c.filter);
    ASSERT_TRUE(doc->DoSave(nullptr));
    EXPECT_EQ(doc->GetPathName(), P(c.written));
    EXPECT_EQ(VersionOf(P(c.written)), c.version);
    EXPECT_EQ(doc->saveAsVersion6, c.version == 600 ? 1 : 0);
    EXPECT_FALSE(doc->IsModified());
  }
  // A given path that gets an extension is handed back.
  QString given = P("mail");
  ASSERT_TRUE(doc->DoSave(&given, FALSE));
  EXPECT_EQ(given, P("mail"));
  given = P("mail.txt");
  ASSERT_TRUE(doc->DoSave(&given, FALSE));
  EXPECT_EQ(given, P("mail.txt.pw7"));
  EXPECT_EQ(doc->GetPathName(), P("a.pw7")) << "a copy does not rename the document";

  // Proposals: an untitled document's title plus the extension, a version-5 name cut.
  CPWDoc* untitled = NewDocument();
  untitled->SetTitle("文書 3");
  AnswerSaveDialog(QString());
  EXPECT_FALSE(untitled->DoSave(nullptr));
  EXPECT_EQ(proposed_.back(), "文書 3.pw7");
  ASSERT_EQ(shownFilters_.size(), 2u);
  EXPECT_EQ(shownFilters_[0].name, "Plotwell 7 ファイル (*.pw7)");
  EXPECT_EQ(shownFilters_[1].pattern, "*.pw6");
  untitled->SetPathName(P("report.pw5"));
  EXPECT_FALSE(untitled->DoSave(nullptr));
  EXPECT_EQ(proposed_.back(), P("report_pw5"));
  EXPECT_FALSE(QFileInfo::exists(P("report.pw5")));
}

TEST_F(DocFileOps, BackupsAtCloseAndNoRewrite) {
  const struct {
    const char* name;
    bool backups;
    bool backupKept;
    bool openedOnly;  // opened from its file and never saved
  } cases[] = {{"x.pw7", true, true, false},
               {"y.pw7", false, false, false},
               {"w.dat", true, false, true},
               // A document nobody saved is not copied to a backup either.
               {"v.pw7", true, false, true},
               {"u.pw7", false, false, true}};
  auto inode = [](const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetBackups(c.backups);
    const QString path = P(c.name);
    const QString backup = DocBackupPath(path);
    // A stale backup of an earlier run goes at close when backups are off.
    if (!c.backups) WriteAll(backup, "stale");
    CPWDoc* doc = nullptr;
    if (c.openedOnly) {
      // Opened as it is (only an opened file keeps a name of another extension).
      MakeFile(path);
      doc = Open(path);
      ASSERT_NE(doc, nullptr);
    } else {
      doc = NewDocument();
      AnswerSaveDialog(path);
      ASSERT_TRUE(doc->DoSave(nullptr));
      EXPECT_EQ(QFileInfo::exists(backup), true) << "made by the save, or the stale one";
    }
    const QByteArray saved = ReadAll(path);
    const ino_t before = inode(path);
    doc->OnCloseDocument();
    EXPECT_EQ(template_->GetDocumentCount(), 0);
    // The save wrote the file whole: the close writes nothing of it.
    EXPECT_EQ(ReadAll(path), saved);
    EXPECT_EQ(inode(path), before);
    if (!backup.isEmpty()) {
      EXPECT_EQ(QFileInfo::exists(backup), c.backupKept);
      if (c.backupKept) {
        EXPECT_EQ(ContentsOf(backup), ContentsOf(path));
      }
    }
  }
  EXPECT_EQ(QDir(dir_.path()).entryList({"*_bak*"}), QStringList({"x_bak.pw7"}));
}

TEST_F(DocFileOps, AFailedSaveKeepsTheGoodBackupAndLeavesNoFile) {
  SetBackups(true);
  CPWDoc* doc = NewDocument();
  AnswerSaveDialog(P("k.pw7"));
  ASSERT_TRUE(doc->DoSave(nullptr));
  const QByteArray backup = ReadAll(P("k_bak.pw7"));
  const QByteArray file = ReadAll(P("k.pw7"));
  ASSERT_FALSE(backup.isEmpty());
  pwstorage::SetStorageWriteFault([](const QString&) { return true; });
  QString same = P("k.pw7");
  EXPECT_FALSE(doc->DoSave(&same));
  AnswerSaveDialog(P("new.pw7"));
  EXPECT_FALSE(doc->DoSave(nullptr));
  pwstorage::SetStorageWriteFault(nullptr);
  EXPECT_EQ(ReadAll(P("k_bak.pw7")), backup);
  EXPECT_EQ(ReadAll(P("k.pw7")), file);
  EXPECT_FALSE(QFileInfo::exists(P("new.pw7")));
  EXPECT_FALSE(QFileInfo::exists(P("new_bak.pw7")));
  EXPECT_EQ(doc->GetPathName(), P("k.pw7"));
  // Each failure was reported once, with the class library's prompt.
  EXPECT_EQ(sink_->boxes.size(), 2u);
}

// A junk file is read and found to hold no document: the load's report is its one message, and
// what the open made for it is taken down again.
TEST_F(DocFileOps, AJunkFileFailsToOpenWithOneMessage) {
  WriteAll(P("junk.pw7"), QByteArray(600, 'j'));
  const struct {
    const char* name;
    bool read;
  } cases[] = {{"junk.pw7", true}, {"missing.pw7", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sink_->boxes.clear();
    CPWDoc* doc = Attach();
    const QString path = P(c.name);
    EXPECT_FALSE(doc->OnOpenDocument(&path));
    ASSERT_EQ(sink_->boxes.size(), 1u);
    EXPECT_EQ(sink_->boxes[0].text, QString("文書 %1 を開けませんでした。").arg(path));
    if (c.read) {
      EXPECT_EQ(doc->GetDocBridge(), nullptr);
      EXPECT_EQ(doc->GetDataMgr(), nullptr);
      EXPECT_EQ(FrameOf(doc).grid, nullptr);
    }
    FrameOf(doc).DestroyDataWindow();
    delete doc;
  }
}

TEST_F(DocFileOps, RevertAsksThenReopensThroughTheMainWindow) {
  MakeFile(P("r.pw7"));
  const int answers[] = {IDNO, IDCANCEL, IDYES};
  for (int answer : answers) {
    SCOPED_TRACE(answer);
    CPWDoc* doc = Open(P("r.pw7"));
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->OnUpdateRevert());
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(doc->OnUpdateRevert());
    manager_->m_nFilterIndex = 3;
    sink_->QueueAnswer(answer);
    doc->OnRevert();
    ASSERT_EQ(sink_->boxes.size(), 1u);
    EXPECT_EQ(sink_->boxes[0].type, UINT(MB_ICONQUESTION | MB_YESNOCANCEL));
    sink_->boxes.clear();
    MSG msg{};
    const bool posted = pwmessages::PeekMessage(&msg, parent_, PWM_OPENFILE, PWM_OPENFILE, PM_REMOVE);
    if (answer != IDYES) {
      EXPECT_FALSE(posted);
      EXPECT_EQ(template_->GetDocumentCount(), 1);
      EXPECT_TRUE(doc->IsModified());
      EXPECT_EQ(manager_->m_nFilterIndex, 3);
      doc->OnCloseDocument();
    } else {
      ASSERT_TRUE(posted);
      EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(msg.wParam)), P("r.pw7"));
      EXPECT_EQ(template_->GetDocumentCount(), 0) << "the document closed";
      EXPECT_EQ(manager_->m_nFilterIndex, 1);
    }
  }
}

}  // namespace

namespace {

using namespace pwtest;

// A view of the document: its owner window hears the status messages.
class View : public PWDocViewWindow {
 public:
  explicit View(PWDocFrameWindow* frame) : frame_(frame) {
    pwmessages::WindowSpec ws;
    ws.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
    owner = pwmessages::CreateNativeWindow(ws);
  }
  ~View() override { pwmessages::DestroyWindow(owner); }
  bool IsLiveWindow() override { return true; }
  int GetCanvasCount() override { return 0; }
  int GetCurrentCanvasIndex() override { return 0; }
  LRESULT SendViewMessage(UINT, WPARAM, LPARAM) override { return 0; }
  void Invalidate(bool) override {}
  PWDocFrameWindow* GetParentFrame() override { return frame_; }
  HWND GetOwnerHwnd() override { return owner; }
  bool RulersShown() override { return true; }
  void ReleaseCanvases() override { ++released; }
  HWND owner = 0;
  int released = 0;

 private:
  PWDocFrameWindow* frame_;
};

struct Notice {
  int code;
  QString name;
  bool operator==(const Notice& o) const { return code == o.code && name == o.name; }
};
std::vector<Notice> gNotices;

TEST_F(DocFileOps, NoticesAndStatusMessagesOfADocumentWithAView) {
  MakeFile(P("v.pw7"));
  WriteAll(P("bad.pw7"), "not a document");
  gNotices.clear();
  shell_.navigatorNotice = [](CPWDoc*, int code, const QString& name) { gNotices.push_back({code, name}); };

  CPWDoc* doc = Attach();
  View view(&FrameOf(doc));
  doc->AddView(&view);
  const QString path = P("v.pw7");
  ASSERT_TRUE(doc->OnOpenDocument(&path));
  doc->SetPathName(path);
  MSG msg{};
  ASSERT_TRUE(pwmessages::PeekMessage(&msg, view.owner, PWM_SHOWUNITS, PWM_SHOWUNITS, PM_REMOVE));
  EXPECT_EQ(msg.wParam, WPARAM(1));
  EXPECT_EQ(msg.lParam, LPARAM(4));

  QString same = path;
  ASSERT_TRUE(doc->DoSave(&same));
  EXPECT_TRUE(pwmessages::PeekMessage(&msg, FrameOf(doc).hwnd, PWM_REFRESHDATACAPTION,
                                      PWM_REFRESHDATACAPTION, PM_REMOVE));
  doc->OnCloseDocument();
  EXPECT_EQ(view.released, 1);
  EXPECT_EQ(DocApp().closing, 0);

  CPWDoc* bad = Attach();
  View badView(&FrameOf(bad));
  bad->AddView(&badView);
  const QString badPath = P("bad.pw7");
  EXPECT_FALSE(bad->OnOpenDocument(&badPath));
  EXPECT_EQ(badView.released, 1);
  delete bad;

  // The rename notice carries the title, which shows no extension.
  const std::vector<Notice> expected = {
      {4, path}, {2, "v"}, {3, ""}, {4, badPath}, {3, badPath}};
  EXPECT_EQ(gNotices, expected);

  // Without a main window, or for an embedded document, no notice is sent.
  gNotices.clear();
  gMainWindow = 0;
  CPWDoc* quiet = Attach();
  View quietView(&FrameOf(quiet));
  quiet->AddView(&quietView);
  ASSERT_TRUE(quiet->OnOpenDocument(&path));
  quiet->OnCloseDocument();
  EXPECT_TRUE(gNotices.empty());
}

TEST_F(DocFileOps, SavingIntoAContainersStorage) {
  CPWDoc* doc = NewDocument();
  pwstorage::CompoundStorage storage;
  doc->OnSaveEmbedding(storage);
  const QByteArray* contents = storage.FindStream(u"Contents");
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(pwbytes::GetU32LE(contents->constData() + 8), 700u);
  EXPECT_TRUE(doc->GetPathName().isEmpty());
}

}  // namespace
