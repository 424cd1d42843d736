// A document saved into and loaded from a compound file through Serialize.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "document/doc_storage.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "model/document_bridge.h"
#include "model/win_doc_bridge.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/dock_state.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "core/intl_data_mgr.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "grid/win_data_bridge.h"
#include "platform/locale/locale.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "tests/translate/text_conversions.h"
#include "translate/streams/io_mem_manager.h"
#include "toolbox/memory.h"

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

QByteArray RecordBytes(CPWDoc& doc) {
  Handle r = doc.GetDocRecord();
  return QByteArray(*r, kDocRecordHeaderSize);
}

int32_t U32At(const QByteArray& b, int at) { return int32_t(pwbytes::GetU32LE(b.constData() + at)); }

// The document's data window: a real grid over the document's data manager.
class GridWindow : public PWDocGridWindow {
 public:
  bool IsLiveWindow() override { return true; }
  int EnableUpdate(bool on) override { return grid->EnableUpdate(on ? TRUE : FALSE); }
  bool SetSheetCount(int count) override { return grid->SetSheetCount(count) != 0; }
  void AddSheet() override { grid->NewSheet(); }
  int SelectSheet(int index, bool redraw) override { return grid->SelectSheet(index, redraw ? TRUE : FALSE); }
  int Redraw() override { return grid->RefreshGrid(TRUE), 1; }
  PWDataMgrGrid* DataMgrGrid() override { return grid; }
  PWGridCtl* grid = nullptr;
};

class Frame : public PWDocFrameWindow {
 public:
  bool IsLiveWindow() override { return true; }
  bool IsChildFrame() override { return true; }
  PWDocViewWindow* GetActiveView() override { return nullptr; }
  bool HasDataWindow() override { return true; }
  bool IsDataWindowShown() override { return shown; }
  bool IsDataWindowVisible() override { return shown; }
  void SetDataWindowVisible(bool v) override { shown = v; }
  void ToggleDataWindow() override { shown = !shown, ++toggles; }
  PWDocGridWindow* GetGridWindow() override { return &window; }
  void DestroyDataWindow() override {}
  bool shown = true;
  int toggles = 0;
  GridWindow window;
};

// A document with a data window whose grid is real.
struct SheetDocument {
  explicit SheetDocument(HWND parent) {
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.CreateDataMgr());
    grid = std::make_unique<PWGridCtl>(doc.GetDataMgr());
    EXPECT_TRUE(grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent, 1));
    frame.window.grid = grid.get();
    doc.InPlace().childFrame = &frame;
    doc.GetDataMgr()->SetGridCtl(grid.get());
  }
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

class DocSerialize : public ::testing::Test {
 protected:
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
    pwstorage::SetStorageWriteFault(nullptr);
    SetCurrentDocRecord(nullptr);
    ResetUndoMgr();
  }
  // Saves a new document and answers the "Contents" stream.
  QByteArray SaveNew(CPWDoc& doc, const QString& path, bool version6) {
    EXPECT_TRUE(doc.OnNewDocument());
    doc.saveAsVersion6 = version6;
    try {
      SaveDocumentFile(doc, path);
    } catch (const CFileException& e) {
      ADD_FAILURE() << "save: cause " << e.m_cause << " error " << e.m_lOsError;
    }
    auto file = pwstorage::CompoundFile::Open(path, pwstorage::CompoundFile::kRead);
    const QByteArray* contents = file->Root().FindStream(u"Contents");
    return contents ? *contents : QByteArray();
  }

  struct Conversions : pwtest::TextConversions {
    void TestBody() override {}
  } conversions_;
  HWND parent_ = 0;
  QTemporaryDir dir;
  int messages = 0;
  pwui::MessageBoxHook previousHook_;
};

TEST_F(DocSerialize, ADataSheetSavedAndLoaded) {
  SheetDocument from(parent_);
  ASSERT_EQ(from.grid->NewSheet(), 1);
  from.grid->SelectSheet(0, FALSE);
  from.grid->GetGridCell(2, 3)->SetEntryText(u"二 三");
  from.grid->GetGridCell(1, 1)->SetEntryText(u"1.25");
  const QString path = dir.filePath("sheet.pw7");
  try {
    SaveDocumentFile(from.doc, path);
  } catch (const CFileException& e) {
    FAIL() << "save: cause " << e.m_cause << " error " << e.m_lOsError;
  }
  SheetDocument to(parent_);
  try {
    LoadDocumentFile(to.doc, path);
  } catch (const CFileException& e) {
    FAIL() << "load: cause " << e.m_cause << " error " << e.m_lOsError;
  }
  ASSERT_GE(to.grid->GetSheetCount(), 1);
  ASSERT_NE(to.Mem(0)->StoredCell(2, 3), nullptr);
  EXPECT_EQ(std::u16string(to.Mem(0)->StoredCell(2, 3)->GetText()), u"二 三");
}

TEST_F(DocSerialize, DISABLED_SavesAndLoadsBothVersions) {
  for (const bool v6 : {false, true}) {
    SCOPED_TRACE(v6 ? "600" : "700");
    const QString path = dir.filePath(v6 ? "doc.pw6" : "doc.pw7");
    CPWDoc doc;
    const QByteArray contents = SaveNew(doc, path, v6);
    ASSERT_GE(contents.size(), 44);
    EXPECT_EQ(doc.fileKind, 3);
    CPWDoc loaded;
    ASSERT_TRUE(loaded.OnNewDocument());
    SetDocReadFlag(0);
    SetCanvasReadFlag(0);
    try {
      LoadDocumentFile(loaded, path);
    } catch (const CFileException& e) {
      ADD_FAILURE() << "load: cause " << e.m_cause << " error " << e.m_lOsError;
    }
    EXPECT_EQ(loaded.fileKind, 3);
    EXPECT_EQ(loaded.loadedFontVersion, v6 ? 60 : 70);
    EXPECT_NE(GetDocReadFlag(), 0);
    EXPECT_NE(GetCanvasReadFlag(), 0);
    SetCurrentDocRecord(nullptr);
  }
}

}  // namespace
