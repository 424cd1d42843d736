/*
 * A SheetDocument ties three objects together by raw pointers: the data manager and the frame's
 * grid window both point to one grid, and the document's in-place state points to the frame.
 * DocumentFixture resets the process-wide state they lean on and owns the parent window, so a
 * SheetDocument belongs inside a test body, where it dies before TearDown. FillSheets gives it
 * known cells, SheetArchive turns its sheets into bytes that two documents can be compared by, and
 * CauseOf turns a thrown load or save error into one number.
 */
#pragma once
// Documents for the save and load tests: a document whose data window holds a real grid over its
// data manager, the fixture around them, and what the tests read back.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "core/core_vars.h"
#include "core/intl_data_mgr.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "grid/win_data_bridge.h"
#include "objects/win_doc_bridge.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/archive.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "tests/document/doc_file_bytes.h"
#include "tests/support/doc_grid_window.h"
#include "tests/translate/text_conversions.h"
#include "toolbox/memory.h"
#include "translate/streams/io_mem_manager.h"

namespace pwdoctest {

using pwtest::ContentsOf;
using pwtest::ReadAll;
using pwtest::WriteAll;

using GridWindow = pwtest::DocGridWindow;

class Frame : public PWDocFrameWindow {
 public:
  bool IsLiveWindow() override { return true; }
  bool IsChildFrame() override { return true; }
  PWDocViewWindow* GetActiveView() override { return nullptr; }
  bool HasDataWindow() override {
    // Asked by the data-sheet archive while the translation runs.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // The pointer is null while no override cursor is set, so it is tested first. Tests check that
    // the count is above zero, not its exact value.
    if (cursor && cursor->shape() == Qt::WaitCursor) ++waitingCalls;
    return true;
  }
  bool IsDataWindowShown() override { return shown; }
  bool IsDataWindowVisible() override { return shown; }
  // Sets the state without counting, so toggles counts calls of ToggleDataWindow alone.
  void SetDataWindowVisible(bool v) override { shown = v; }
  void ToggleDataWindow() override { shown = !shown, ++toggles; }
  PWDocGridWindow* GetGridWindow() override { return &window; }
  void DestroyDataWindow() override {}
  bool shown = true;
  int toggles = 0;
  int waitingCalls = 0;
  GridWindow window;
};

// A document with a data window whose grid is real.
struct SheetDocument {
  // The data manager must exist before the grid, which is built on it. The checks are EXPECT
  // because a fatal gtest assertion cannot return from a constructor.
  explicit SheetDocument(HWND parent) {
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.CreateDataMgr());
    grid = std::make_unique<PWGridCtl>(doc.GetDataMgr());
    EXPECT_TRUE(grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent, 1));
    frame.window.grid = grid.get();
    doc.InPlace().childFrame = &frame;
    doc.GetDataMgr()->SetGridCtl(grid.get());
  }
  // Both links are cut first: members die in reverse order, grid, frame, then doc, so the document
  // would otherwise end with pointers to dead objects.
  ~SheetDocument() {
    doc.GetDataMgr()->SetGridCtl(nullptr);
    doc.InPlace().childFrame = nullptr;
    for (int i = grid->GetSheetCount() - 1; i >= 0; --i) {
      auto* gi = static_cast<CPWGridInfo*>(grid->m_GIList[size_t(i)]);
      if (CPWMem* mem = gi->GetMem()) mem->Empty();
      gi->ReleaseSheetData();
    }
    grid.reset();
  }
  CPWMem* Mem(int sheet) { return static_cast<CPWGridInfo*>(grid->m_GIList[size_t(sheet)])->GetMem(); }

  CPWDoc doc;
  Frame frame;
  std::unique_ptr<PWGridCtl> grid;
};

class DocumentFixture : public ::testing::Test {
 protected:
  // The locale is set before the international data manager is disposed, so one built under an
  // earlier locale is not carried over.
  void SetUp() override {
    ResetUndoMgr();
    pwlocale::SetUserDefaultLCID(0x0411);
    DisposeIntlDataMgr();
    pwmessages::ResetThreadQueue();
    pwmessages::WindowSpec ws;
    ws.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
    parent_ = pwmessages::CreateNativeWindow(ws);
    conversions_.SetUp();
    InstallWinDataBridge();
    // Answers each message box with OK and counts it. The hook captures this fixture, so TearDown
    // has to put the previous one back.
    previousHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest&) {
      ++messages;
      return IDOK;
    });
  }
  void TearDown() override {
    PWIO::IOMemManager().DisposeAll();
    conversions_.TearDown();
    InstallDataMgrBridgeProcs({});
    pwmessages::DestroyWindow(parent_);
    pwmessages::ResetThreadQueue();
    DisposeIntlDataMgr();
    pwui::SetMessageBoxHook(previousHook_);
    // Cleared here too, because a fatal assertion leaves a test body before its own cleanup.
    pwstorage::SetStorageWriteFault(nullptr);
    SetCurrentDocRecord(nullptr);
    ResetUndoMgr();
  }
  // The empty TestBody makes a gtest fixture usable as a member; its SetUp and TearDown are then
  // called by hand.
  struct Conversions : pwtest::TextConversions {
    void TestBody() override {}
  } conversions_;
  HWND parent_ = 0;
  QTemporaryDir dir;
  int messages = 0;
  pwui::MessageBoxHook previousHook_;
};

// A document with two data sheets and a few cells.
inline void FillSheets(SheetDocument& d) {
  // A fatal failure returns from this function only, not from the calling test.
  ASSERT_EQ(d.grid->NewSheet(), 1);
  ASSERT_EQ(d.grid->NewSheet(), 1);
  d.grid->SelectSheet(0, FALSE);
  d.grid->GetGridCell(2, 3)->SetEntryText(u"二 三");
  d.grid->GetGridCell(1, 1)->SetEntryText(u"1.25");
  d.grid->SelectSheet(1, FALSE);
  d.grid->GetGridCell(4, 6)->SetEntryText(u"-7");
}

inline std::vector<uint8_t> SheetArchive(CPWDoc& doc) {
  Handle h = pwml_NewHandle(0);
  EXPECT_EQ(doc.GetDataMgr()->SerializeToHandle(h, 1), 0);
  // The handle is dereferenced after serializing, since resizing a handle may move its block.
  std::vector<uint8_t> bytes(*h, *h + pwml_GetHandleSize(h));
  pwml_DisposeHandle(h);
  return bytes;
}

// Returns -1 when nothing is thrown. Archive causes are raised by 100 to keep them apart from file
// causes, and error is written for file exceptions only.
inline int CauseOf(const std::function<void()>& f, LONG* error = nullptr) {
  try {
    f();
  } catch (const CFileException& e) {
    if (error) *error = e.m_lOsError;
    return e.m_cause;
  } catch (const CArchiveException& e) {
    return 100 + e.m_cause;
  }
  return -1;
}

}  // namespace pwdoctest
