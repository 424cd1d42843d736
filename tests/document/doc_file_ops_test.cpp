// Opening, saving and closing document files: read-only rules, Save and Save As, backups, the
// rewrite at close and Revert.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/core_vars.h"
#include "core/intl_data_mgr.h"
#include "core/pwmessages.h"
#include "document/doc_file_ops.h"
#include "document/doc_storage.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_data_bridge.h"
#include "platform/bytes.h"
#include "platform/file/file_lock.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/file_dialog.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "tests/translate/text_conversions.h"
#include "toolbox/memory.h"
#include "translate/streams/io_mem_manager.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QByteArray ContentsOf(const QString& path) {
  auto file = pwstorage::CompoundFile::Open(path, pwstorage::CompoundFile::kRead);
  const QByteArray* contents = file->Root().FindStream(u"Contents");
  return contents ? *contents : QByteArray();
}

uint32_t VersionOf(const QString& path) {
  const QByteArray contents = ContentsOf(path);
  return contents.size() >= 12 ? pwbytes::GetU32LE(contents.constData() + 8) : 0;
}

// A child process that holds the lock of a file until it is killed.
class LockHolder {
 public:
  explicit LockHolder(const QString& path) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
      const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
      (void)!::write(ready[1], &ok, 1);
      for (;;) ::pause();
    }
    char ok = 0;
    (void)!::read(ready[0], &ok, 1);
    held_ = ok == 1;
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~LockHolder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

// The child frame of a document: its data window's grid is made on first use over the
// document's data manager and destroyed with the data window, as the frame does.
class Frame : public PWDocFrameWindow, public PWDocGridWindow {
 public:
  Frame(CPWDoc* doc, HWND parent) : doc_(doc), parent_(parent) {
    pwmessages::WindowSpec ws;
    ws.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
    hwnd = pwmessages::CreateNativeWindow(ws);
  }
  ~Frame() override {
    DestroyDataWindow();
    pwmessages::DestroyWindow(hwnd);
  }
  bool IsLiveWindow() override { return true; }
  bool IsChildFrame() override { return true; }
  PWDocViewWindow* GetActiveView() override { return nullptr; }
  bool HasDataWindow() override { return grid != nullptr; }
  bool IsDataWindowShown() override { return true; }
  bool IsDataWindowVisible() override { return true; }
  void SetDataWindowVisible(bool) override {}
  void ToggleDataWindow() override {}
  PWDocGridWindow* GetGridWindow() override {
    if (!grid && doc_ && doc_->GetDataMgr()) {
      grid = std::make_unique<PWGridCtl>(doc_->GetDataMgr());
      if (!grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent_, 1)) grid.reset();
    }
    return grid ? this : nullptr;
  }
  void DestroyDataWindow() override {
    if (!grid) return;
    if (doc_ && doc_->GetDataMgr()) doc_->GetDataMgr()->SetGridCtl(nullptr);
    for (int i = grid->GetSheetCount() - 1; i >= 0; --i) {
      auto* gi = static_cast<CPWGridInfo*>(grid->m_GIList[size_t(i)]);
      if (CPWMem* mem = gi->GetMem()) mem->Empty();
      gi->ReleaseSheetData();
    }
    grid.reset();
  }
  HWND GetSafeHwnd() override { return hwnd; }
  // The grid window.
  int EnableUpdate(bool on) override { return grid->EnableUpdate(on ? TRUE : FALSE); }
  bool SetSheetCount(int count) override { return grid->SetSheetCount(count) != 0; }
  void AddSheet() override { grid->NewSheet(); }
  int SelectSheet(int index, bool redraw) override { return grid->SelectSheet(index, redraw ? TRUE : FALSE); }
  int Redraw() override { return grid->RefreshGrid(TRUE), 1; }
  PWDataMgrGrid* DataMgrGrid() override { return grid.get(); }
  // The read-only notices posted to the frame.
  std::vector<int> TakeNotices(UINT code) {
    std::vector<int> kinds;
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, hwnd, code, code, PM_REMOVE)) kinds.push_back(int(msg.wParam));
    return kinds;
  }

  std::unique_ptr<PWGridCtl> grid;
  HWND hwnd = 0;

 private:
  CPWDoc* doc_;
  HWND parent_;
};

CDocument* MakePWDoc() { return new CPWDoc; }

HWND gMainWindow = 0;

class DocFileOps : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetUndoMgr();
    pwlocale::SetUserDefaultLCID(0x0411);
    DisposeIntlDataMgr();
    pwmessages::ResetThreadQueue();
    pwmessages::WindowSpec ws;
    ws.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
    parent_ = pwmessages::CreateNativeWindow(ws);
    gMainWindow = parent_;
    shell_.mainWindow = [] { return gMainWindow; };
    SetDocShellSeam(&shell_);
    conversions_.SetUp();
    InstallWinDataBridge();
    manager_ = std::make_unique<CDocManager>();
    template_ = new CMultiDocTemplate(34, &MakePWDoc);
    manager_->AddDocTemplate(template_);
    sink_ = std::make_unique<pwui::RecordingSink>();
    savedPrefs_ = SetPrefsHandle(pwml_NewHandleClear(872));
  }
  void TearDown() override {
    template_->CloseAllDocuments(FALSE);
    frames_.clear();
    manager_.reset();
    sink_.reset();
    pwml_DisposeHandle(SetPrefsHandle(savedPrefs_));
    pwui::SetModalHook(nullptr);
    pwstorage::SetStorageWriteFault(nullptr);
    CPWDoc::SetRewriteFault(nullptr);
    PWIO::IOMemManager().DisposeAll();
    conversions_.TearDown();
    InstallDataMgrBridgeProcs({});
    SetDocShellSeam(nullptr);
    pwmessages::DestroyWindow(parent_);
    pwmessages::ResetThreadQueue();
    DisposeIntlDataMgr();
    SetCurrentDocRecord(nullptr);
    ResetUndoMgr();
  }

  // A document of the main template with its child frame, not yet opened or made.
  CPWDoc* Attach() {
    auto* doc = new CPWDoc;
    template_->AddDocument(doc);
    frames_.push_back(std::make_unique<Frame>(doc, parent_));
    doc->InPlace().childFrame = frames_.back().get();
    return doc;
  }
  Frame& FrameOf(CPWDoc* doc) { return *static_cast<Frame*>(doc->InPlace().childFrame); }

  // A new document with two data sheets.
  CPWDoc* NewDocument() {
    CPWDoc* doc = Attach();
    EXPECT_TRUE(doc->OnNewDocument());
    EXPECT_TRUE(doc->CreateDataMgr());
    PWDocGridWindow* window = FrameOf(doc).GetGridWindow();
    EXPECT_NE(window, nullptr);
    doc->GetDataMgr()->SetGridCtl(FrameOf(doc).grid.get());
    FrameOf(doc).grid->NewSheet();
    return doc;
  }
  // A document file written by a new document, closed again.
  void MakeFile(const QString& path) {
    CPWDoc* doc = NewDocument();
    doc->saveAsVersion6 = 0;
    SaveDocumentFile(*doc, path);
    doc->OnCloseDocument();
  }
  CPWDoc* Open(const QString& path) {
    CPWDoc* doc = Attach();
    const BOOL ok = doc->OnOpenDocument(&path);
    if (!ok) {
      delete doc;
      return nullptr;
    }
    doc->SetPathName(path);
    return doc;
  }
  // The save dialog answers with a path and a filter index, or cancels; it records what it
  // was shown.
  void AnswerSaveDialog(const QString& path, int filter = 1) {
    pwui::SetModalHook([this, path, filter](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* dialog = static_cast<CFileDialog*>(r.dialog);
      proposed_.push_back(dialog->m_fileName);
      shownFilters_ = dialog->m_filters;
      if (path.isEmpty()) return IDCANCEL;
      dialog->m_fileName = path;
      dialog->m_nFilterIndex = filter;
      return IDOK;
    });
  }
  void SetBackups(bool on) {
    Handle prefs = GetPrefsHandle();
    const uint32_t word = pwbytes::GetU32LE(*prefs + 12);
    pwbytes::PutU32LE(*prefs + 12, on ? word | 0x8000u : word & ~0x8000u);
  }
  QString P(const char* name) const { return QDir(dir_.path()).filePath(QString::fromUtf8(name)); }

  struct Conversions : pwtest::TextConversions {
    void TestBody() override {}
  } conversions_;
  DocShellSeam shell_;
  HWND parent_ = 0;
  QTemporaryDir dir_;
  std::unique_ptr<CDocManager> manager_;
  CMultiDocTemplate* template_ = nullptr;
  std::unique_ptr<pwui::RecordingSink> sink_;
  std::vector<std::unique_ptr<Frame>> frames_;
  std::vector<QString> proposed_;
  std::vector<CFileFilter> shownFilters_;
  Handle savedPrefs_ = nullptr;
};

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

TEST_F(DocFileOps, BackupsAndTheRewriteAtClose) {
  const struct {
    const char* name;
    bool backups;
    bool failRewrite;
    bool rewritten;
    bool backupKept;
  } cases[] = {{"x.pw7", true, false, true, true},
               {"y.pw7", false, false, true, false},
               {"z.pw7", true, true, false, true},
               {"w.dat", true, false, false, false}};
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
    if (backup.isEmpty()) {
      // Only an opened file keeps a name of another extension.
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
    static int faults = 0;
    faults = 0;
    if (c.failRewrite) CPWDoc::SetRewriteFault([] { return ++faults > 0; });
    doc->OnCloseDocument();
    CPWDoc::SetRewriteFault(nullptr);
    EXPECT_EQ(template_->GetDocumentCount(), 0);
    EXPECT_EQ(ReadAll(path), saved) << "the rewrite keeps the document as it was";
    EXPECT_EQ(inode(path) != before, c.rewritten);
    if (!backup.isEmpty()) {
      EXPECT_EQ(QFileInfo::exists(backup), c.backupKept);
      if (c.backupKept) {
        EXPECT_EQ(ContentsOf(backup), ContentsOf(path));
      }
    }
    EXPECT_EQ(faults, c.failRewrite ? 1 : 0);
  }
  EXPECT_EQ(QDir(dir_.path()).entryList({"*_bak*"}), QStringList({"x_bak.pw7", "z_bak.pw7"}));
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

TEST_F(DocFileOps, AJunkFileFailsToOpenWithTwoMessages) {
  WriteAll(P("junk.pw7"), QByteArray(600, 'j'));
  const struct {
    const char* name;
    size_t boxes;
  } cases[] = {{"junk.pw7", 2}, {"missing.pw7", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sink_->boxes.clear();
    CPWDoc* doc = Attach();
    const QString path = P(c.name);
    EXPECT_FALSE(doc->OnOpenDocument(&path));
    ASSERT_EQ(sink_->boxes.size(), c.boxes);
    EXPECT_EQ(sink_->boxes[0].text, QString("文書 %1 を開けませんでした。").arg(path));
    if (c.boxes == 2) {
      EXPECT_EQ(sink_->boxes[1].text, path + " は、有効なPlotwell文書ではありません。");
      EXPECT_EQ(sink_->boxes[1].type & MB_ICONMASK, UINT(MB_ICONERROR));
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
