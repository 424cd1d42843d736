/*
 * Gives document file tests real documents, windows and files in a temporary folder, with the
 * dialogs answered by a hook. A test gets a document from NewDocument or Open; both go through
 * Attach, which registers it with the template and pairs it with a Frame that the fixture owns.
 * The document keeps only a raw pointer to its frame, so teardown closes the documents before it
 * drops the frames. The grid comes into being when GetGridWindow is first called after the
 * document has a data manager. Process-wide hooks and managers are set up for each test and reset
 * after it.
 */
#pragma once
// A document test's world: the core's conversions and data bridge, a main window, a document
// manager with the main template, a recording sink, cleared preferences, and documents with a
// child frame whose data window's grid is real.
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
#include "document/pw_doc_template.h"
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
#include "tests/document/doc_file_bytes.h"
#include "tests/translate/text_conversions.h"
#include "toolbox/memory.h"
#include "translate/streams/io_mem_manager.h"

namespace pwtest {

// The version is the little-endian 32-bit word at offset 8 of the stream: bytes BC 02 00 00 give
// 700. The result is 0 for a file that is no compound file, lacks the stream or holds fewer than
// 12 bytes of it.
inline uint32_t VersionOf(const QString& path) {
  const QByteArray contents = ContentsOf(path);
  return contents.size() >= 12 ? pwbytes::GetU32LE(contents.constData() + 8) : 0;
}

// A child process that holds the lock of a file until it is killed.
class LockHolder {
 public:
  // The parent blocks on the pipe until the child has tried the lock, so held() is settled when
  // the constructor returns.
  explicit LockHolder(const QString& path) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
      // LOCK_NB makes a lock that is already taken fail at once and be reported as 0; a waiting
      // child would leave the parent stuck in its read.
      const char ok = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
      (void)!::write(ready[1], &ok, 1);
      // The lock lasts as long as the child keeps its descriptor open, and the child must never
      // return into the test program's code.
      for (;;) ::pause();
    }
    char ok = 0;
    (void)!::read(ready[0], &ok, 1);
    held_ = ok == 1;
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~LockHolder() {
    // The id is -1 if no child was made, and kill with -1 would signal every process the user may
    // reach. Waiting for the child also ensures that its lock is gone when the destructor returns.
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
  // Without a data manager this returns null, and a later call tries again; the same holds after a
  // failed window creation, which resets the grid.
  PWDocGridWindow* GetGridWindow() override {
    if (!grid && doc_ && doc_->GetDataMgr()) {
      grid = std::make_unique<PWGridCtl>(doc_->GetDataMgr());
      if (!grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent_, 1)) grid.reset();
    }
    return grid ? this : nullptr;
  }
  void DestroyDataWindow() override {
    // With no grid this returns before doc_ is read, so the destructor may run after the document
    // is deleted, provided the data window was taken down earlier.
    if (!grid) return;
    // The data manager lets go of the grid before the grid is destroyed, so it keeps no pointer to
    // a dead one.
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
  // The forwarding calls use the grid unchecked. They are valid from a non-null GetGridWindow
  // until DestroyDataWindow.
  bool SetSheetCount(int count) override { return grid->SetSheetCount(count) != 0; }
  void AddSheet() override { grid->NewSheet(); }
  int SelectSheet(int index, bool redraw) override { return grid->SelectSheet(index, redraw ? TRUE : FALSE); }
  int Redraw() override { return grid->RefreshGrid(TRUE), 1; }
  PWDataMgrGrid* DataMgrGrid() override { return grid.get(); }
  // The read-only notices posted to the frame.
  std::vector<int> TakeNotices(UINT code) {
    // Messages are removed as they are read, so a second call returns only what was posted since.
    // The kinds keep their posting order.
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

inline CDocument* MakePWDoc() { return new CPWDoc; }

// The shell hook reads this at each call, so a test can set it to 0 midway to act as a program
// without a main window.
inline HWND gMainWindow = 0;

class DocFileTest : public ::testing::Test {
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
    manager_ = std::make_unique<CDocManagerEx>();
    template_ = new CPWDocTemplate(34, &MakePWDoc);
    manager_->AddDocTemplate(template_);
    sink_ = std::make_unique<pwui::RecordingSink>();
    savedPrefs_ = SetPrefsHandle(pwml_NewHandleClear(872));
  }
  void TearDown() override {
    // Closing comes first, while the frames, the manager and the sink that the documents may use
    // still exist.
    template_->CloseAllDocuments(FALSE);
    frames_.clear();
    manager_.reset();
    sink_.reset();
    // SetPrefsHandle returns the handle it replaces: putting the saved one back yields the test's
    // own block, which is disposed here.
    pwml_DisposeHandle(SetPrefsHandle(savedPrefs_));
    // The hook set by AnswerSaveDialog captures this fixture and must not outlive it.
    pwui::SetModalHook(nullptr);
    pwstorage::SetStorageWriteFault(nullptr);
    PWIO::IOMemManager().DisposeAll();
    conversions_.TearDown();
    InstallDataMgrBridgeProcs({});
    // The installed seam is a member of this fixture, so its address is withdrawn before the
    // fixture goes.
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
    // The frames are held by pointer, so a growing vector does not move a Frame that a document
    // already points to.
    frames_.push_back(std::make_unique<Frame>(doc, parent_));
    doc->InPlace().childFrame = frames_.back().get();
    return doc;
  }
  // The cast holds only for documents made by Attach.
  Frame& FrameOf(CPWDoc* doc) { return *static_cast<Frame*>(doc->InPlace().childFrame); }

  // A new document with two data sheets.
  CPWDoc* NewDocument() {
    CPWDoc* doc = Attach();
    EXPECT_TRUE(doc->OnNewDocument());
    // The data manager must exist before GetGridWindow, which otherwise makes no grid. The grid is
    // then connected to the manager before its second sheet is added.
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
    // Writing directly, without DoSave, keeps the name as given: x.dat stays x.dat and still holds
    // a version 700 document.
    doc->saveAsVersion6 = 0;
    SaveDocumentFile(*doc, path);
    doc->OnCloseDocument();
  }
  CPWDoc* Open(const QString& path) {
    CPWDoc* doc = Attach();
    const BOOL ok = doc->OnOpenDocument(&path);
    if (!ok) {
      // Only the document is deleted on failure; its frame stays in frames_ until teardown.
      delete doc;
      return nullptr;
    }
    // The opener sets the path after a successful load, as an MFC document template does.
    doc->SetPathName(path);
    return doc;
  }
  // The save dialog answers with a path and a filter index, or cancels; it records what it
  // was shown.
  void AnswerSaveDialog(const QString& path, int filter = 1) {
    // The hook stays in place and answers every later dialog the same way until it is replaced. An
    // empty path means cancel. The proposed name is recorded before the answer overwrites it;
    // names accumulate, while the filters are those of the last dialog.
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
    // Backups are bit 15 of the preference word at offset 12, and the other bits are kept. SetUp's
    // zeroed preferences start with it off.
    const uint32_t word = pwbytes::GetU32LE(*prefs + 12);
    pwbytes::PutU32LE(*prefs + 12, on ? word | 0x8000u : word & ~0x8000u);
  }
  QString P(const char* name) const { return QDir(dir_.path()).filePath(QString::fromUtf8(name)); }

  // TextConversions is itself a test fixture; the empty body lets it be a plain member whose SetUp
  // and TearDown are called by hand.
  struct Conversions : pwtest::TextConversions {
    void TestBody() override {}
  } conversions_;
  // It is installed by address, so a hook that a test assigns after SetUp takes effect at once.
  DocShellSeam shell_;
  HWND parent_ = 0;
  QTemporaryDir dir_;
  std::unique_ptr<CDocManagerEx> manager_;
  CPWDocTemplate* template_ = nullptr;
  std::unique_ptr<pwui::RecordingSink> sink_;
  std::vector<std::unique_ptr<Frame>> frames_;
  std::vector<QString> proposed_;
  std::vector<CFileFilter> shownFilters_;
  Handle savedPrefs_ = nullptr;
};

}  // namespace pwtest
