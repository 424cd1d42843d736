// The document's window hooks: title, modified flag, the views and the document shown, the data
// sheets made again under a new data window, and in-place activation with a fake container.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/doc_template.h"
#include "platform/win32/messages.h"
#include "tests/document/doc_fixture.h"

namespace {

// Everything the fakes are asked, in order.
std::vector<std::string> gCalls;
HWND gActive = 0, gMain = 0;
bool gForegroundOurs = false;

class ShellFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetUndoMgr();
    gCalls.clear();
    gActive = 0;
    gForegroundOurs = false;
    pwmessages::ResetThreadQueue();
    pwmessages::WindowSpec ws;
    ws.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
    gMain = pwmessages::CreateNativeWindow(ws);
    shell_.mainWindow = [] { return gMain; };
    shell_.activeWindow = [] { return gActive; };
    shell_.setActiveWindow = [](HWND h) {
      gCalls.push_back("set active " + std::to_string(uintptr_t(h)));
      gActive = h;
    };
    shell_.foregroundIsProgramWindow = [] { return gForegroundOurs; };
    shell_.clearTextTarget = [] { gCalls.push_back("text target cleared"); };
    shell_.restoreStandardBars = [] { gCalls.push_back("standard bars"); };
    SetDocShellSeam(&shell_);
  }
  void TearDown() override {
    SetDocShellSeam(nullptr);
    pwmessages::DestroyWindow(gMain);
    pwmessages::ResetThreadQueue();
    SetCurrentDocRecord(nullptr);
    ResetUndoMgr();
  }
  DocShellSeam shell_;
};

class Bars : public PWBarFrame {
 public:
  explicit Bars(const char* name) : name_(name) {}
  RECT QueryBarRoom(const RECT& border) override {
    return RECT{border.left + room.left, border.top + room.top, border.right - room.right,
                border.bottom - room.bottom};
  }
  void PlaceBars(const RECT&) override { gCalls.push_back(name_ + " bars placed"); }
  int ControlBarCount() override { return barCount; }
  void RepaintDockedBars() override { gCalls.push_back(name_ + " bars repainted"); }
  void ShowControlBars(bool show) override { gCalls.push_back(name_ + (show ? " bars shown" : " bars hidden")); }
  RECT room{0, 0, 0, 0};  // what the bars take from each side
  int barCount = 1;

 private:
  std::string name_;
};

class LibraryBar : public PWLibraryBarSeam {
 public:
  explicit LibraryBar(QStringList paths) : paths_(std::move(paths)) {}
  QStringList LibraryPaths() override { return paths_; }
  void SaveBarState(const QString& name) override { gCalls.push_back("bar state " + name.toStdString()); }

 private:
  QStringList paths_;
};

class Container : public PWInPlaceSite {
 public:
  void OnPosRectChange(const RECT& r) override {
    gCalls.push_back("move " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                     std::to_string(r.right) + "," + std::to_string(r.bottom));
  }
  void Release() override { gCalls.push_back("site released"); }
  bool GetBorder(RECT* border) override {
    if (!hasBorder) return false;
    *border = RECT{0, 0, 400, 300};
    return true;
  }
  bool RequestBorderSpace(const RECT& w) override {
    gCalls.push_back("asked " + Text(w));
    return grants;
  }
  void SetBorderSpace(const RECT* w) override { space = w ? Text(*w) : "none"; }
  static std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  bool hasBorder = true, grants = true;
  std::string space = "unset";
};

class InPlaceFrame : public PWInPlaceFrameSeam {
 public:
  HWND GetSafeHwnd() override { return hwnd; }
  PWBarFrame* MainFrame() override { return &main; }
  PWBarFrame* DocFrame() override { return &doc; }
  PWLibraryBarSeam* GetLibraryBar() override { return &library; }
  PWDocViewWindow* GetActiveView() override { return nullptr; }
  void HideDataAndLayoutWindows() override { gCalls.push_back("data and layout hidden"); }
  void DestroyBars() override { gCalls.push_back("bars destroyed"); }
  void SaveDockState() override { gCalls.push_back("dock state"); }
  void OnFrameWindowActivate(bool activate) override {
    gCalls.push_back(activate ? "frame activated" : "frame deactivated");
    // As the class library does.
    gActive = 0;
  }
  void OnDeactivateUI(bool) override { gCalls.push_back("class library deactivates"); }
  void Deactivate() override { gCalls.push_back("deactivated"); }
  HWND hwnd = HWND(77);
  Bars main{"main"}, doc{"doc"};
  LibraryBar library{{"/lib/a.lb7", "/lib/b.lb7"}};
};

class WordSite : public COleClientSite {
 public:
  bool GetClassID(CLSID* out) override {
    *out = word ? CLSID{0x00020906, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}} : CLSID{0x1234, 0, 0, {0}};
    return true;
  }
  bool GetContainerUserClassID(CLSID*) override { return false; }
  bool word = true;
};

using DocumentWindow = ShellFixture;

TEST_F(DocumentWindow, TheTitleShowsNoExtension) {
  shell_.updateFrameTitle = [](CPWDoc* d) { gCalls.push_back("frames: " + d->GetTitle().toStdString()); };
  const struct {
    const char* given;
    const char* shown;
  } cases[] = {{"report.2024.pw7", "report.2024"},
               {"notes", "notes"},
               {".pw7", ""},
               {"my notes.pw7", "my notes"},
               {"report.2024 [読み取り専用]", "report.2024 [読み取り専用]"},  // a mark, no extension
               {"文書 1", "文書 1"}};
  CPWDoc doc;
  for (const auto& c : cases) {
    doc.SetTitle(QString::fromUtf8(c.given));
    EXPECT_EQ(doc.GetTitle(), QString::fromUtf8(c.shown)) << c.given;
  }
  EXPECT_EQ(gCalls.back(), "frames: 文書 1");
  EXPECT_EQ(gCalls.size(), 6u);
}

// A template whose frames are numbers; it records what it is asked.
class FrameTemplate : public CDocTemplate {
 public:
  FrameTemplate() : CDocTemplate(0, nullptr, QStringLiteral("\nDoc")) {}
  void* CreateNewFrame(CDocument* doc, void* other) override {
    gCalls.push_back("new frame beside " + std::to_string(uintptr_t(other)) + (doc == expected ? " on the document" : ""));
    return next;
  }
  void InitialUpdateFrame(void* frame, CDocument* doc, BOOL makeVisible) override {
    gCalls.push_back("first update of " + std::to_string(uintptr_t(frame)) + (doc == expected ? " on the document" : "") +
                     (makeVisible ? ", shown" : ""));
  }
  void SetDefaultTitle(CDocument*) override {}
  CDocument* OpenDocumentFile(const QString*, BOOL) override { return nullptr; }
  CDocument* expected = nullptr;
  void* next = nullptr;
};

TEST_F(DocumentWindow, AnotherFrameComesFromTheTemplateShownOrNoneAtAll) {
  CPWDoc doc;
  EXPECT_EQ(doc.CreateDocumentFrame(reinterpret_cast<void*>(uintptr_t(5))), nullptr);  // no template
  EXPECT_TRUE(gCalls.empty());
  FrameTemplate t;
  t.expected = &doc;
  t.AddDocument(&doc);
  const struct {
    uintptr_t made;
    std::vector<std::string> calls;
  } cases[] = {
      {9, {"new frame beside 5 on the document", "first update of 9 on the document, shown"}},
      {0, {"new frame beside 5 on the document"}},
  };
  for (const auto& c : cases) {
    gCalls.clear();
    t.next = reinterpret_cast<void*>(c.made);
    EXPECT_EQ(doc.CreateDocumentFrame(reinterpret_cast<void*>(uintptr_t(5))), reinterpret_cast<void*>(c.made));
    EXPECT_EQ(gCalls, c.calls) << c.made;
  }
  t.RemoveDocument(&doc);
}

TEST_F(DocumentWindow, TheModifiedFlagCarriesTheRecordsDirtyBit) {
  CPWDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  const auto dirty = [&] { return (DocRecordOf(doc.GetDocRecord())->docFlags & kDocDirtyFlag) != 0; };
  const struct {
    bool only;
    BOOL value;
    bool modified, dirty;
  } steps[] = {{false, TRUE, true, true},
               {true, FALSE, false, true},  // the flag alone
               {false, FALSE, false, false},
               {true, TRUE, true, false}};
  for (const auto& s : steps) {
    if (s.only)
      doc.SetModifiedFlagOnly(s.value);
    else
      doc.SetModifiedFlag(s.value);
    EXPECT_EQ(bool(doc.IsModified()), s.modified);
    EXPECT_EQ(dirty(), s.dirty);
  }
  CPWDoc none;
  none.SetModifiedFlag(TRUE);
  EXPECT_TRUE(none.IsModified()) << "no bridge";
}

TEST_F(DocumentWindow, TheLinksFlagGoesAtTheFirstShowingOfTheViews) {
  CPWDoc doc;
  ASSERT_EQ(doc.updateLinksOnShow, 1);
  doc.OnShowViews(FALSE);
  EXPECT_EQ(doc.updateLinksOnShow, 1);
  doc.OnShowViews(TRUE);
  EXPECT_EQ(doc.updateLinksOnShow, 0);
}

TEST_F(DocumentWindow, TheLibraryPathsComeFromTheBarTheDocumentIsShownWith) {
  static LibraryBar mainBar({"/main/one.lb7"});
  shell_.mainLibraryBar = [] { return static_cast<PWLibraryBarSeam*>(&mainBar); };
  InPlaceFrame frame;
  WordSite site;
  const struct {
    bool embedded, site, inPlace;
    QStringList paths;
  } cases[] = {{true, true, true, {"/lib/a.lb7", "/lib/b.lb7"}},
               {true, false, true, {"/main/one.lb7"}},
               {false, false, true, {"/main/one.lb7"}},
               {true, true, false, {"/main/one.lb7"}}};
  for (const auto& c : cases) {
    CPWDoc doc;
    doc.libraryPaths = QStringList{"stale"};
    doc.SetEmbedded(c.embedded, c.site ? &site : nullptr);
    doc.SetInPlaceContainer(nullptr, c.inPlace ? &frame : nullptr);
    gCalls.clear();
    doc.SaveLibraryPaths();
    EXPECT_EQ(doc.libraryPaths, c.paths);
    EXPECT_EQ(gCalls, std::vector<std::string>{"bar state LibraryMgrBar"});
  }
  shell_.mainLibraryBar = nullptr;
  CPWDoc doc;
  doc.libraryPaths = QStringList{"stale"};
  doc.SaveLibraryPaths();
  EXPECT_TRUE(doc.libraryPaths.isEmpty()) << "no bar: emptied";
}

TEST_F(DocumentWindow, TheBorderRequestGoesToTheContainerUnlessThereAreNoBars) {
  const struct {
    const char* what;
    RECT room;
    int bars;
    bool grants, hasBorder, given;
    std::string space;
    std::vector<std::string> calls;
  } cases[] = {
      {"bars on top", {0, 28, 0, 0}, 2, true, true, false, "0,28,0,0",
       {"asked 0,28,0,0", "doc bars placed", "doc bars repainted"}},
      {"only floating bars, zero request", {0, 0, 0, 0}, 1, true, true, false, "0,0,0,0",
       {"asked 0,0,0,0", "doc bars placed", "doc bars repainted"}},
      {"no bars at all", {0, 0, 0, 0}, 0, true, true, false, "0,0,0,0", {"doc bars hidden"}},
      {"refused", {0, 28, 0, 10}, 2, false, true, false, "0,0,0,0", {"asked 0,28,0,10", "doc bars hidden"}},
      {"no border from the container", {0, 28, 0, 0}, 2, true, false, false, "none", {}},
      {"a given border", {4, 0, 0, 0}, 1, true, false, true, "4,0,0,0",
       {"asked 4,0,0,0", "doc bars placed", "doc bars repainted"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CPWDoc doc;
    InPlaceFrame frame;
    Container container;
    frame.doc.room = c.room;
    frame.doc.barCount = c.bars;
    container.grants = c.grants;
    container.hasBorder = c.hasBorder;
    doc.SetInPlaceContainer(&container, &frame);
    gCalls.clear();
    const RECT given{0, 0, 640, 480};
    doc.OnResizeBorder(c.given ? &given : nullptr, &container, FALSE);
    EXPECT_EQ(container.space, c.space);
    EXPECT_EQ(gCalls, c.calls);
  }
  // The main frame's bars, shown first while the in-place frame is active.
  CPWDoc doc;
  InPlaceFrame frame;
  Container container;
  frame.main.room = RECT{0, 20, 0, 0};
  doc.SetInPlaceContainer(&container, &frame);
  gActive = frame.hwnd;
  gCalls.clear();
  doc.OnResizeBorder(nullptr, &container, TRUE);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"main bars shown", "asked 0,20,0,0", "main bars placed",
                                              "main bars repainted"}));
}

TEST_F(DocumentWindow, DeactivatingTheFrameKeepsTheActiveWindowOfTheProgram) {
  const struct {
    BOOL activate;
    bool foregroundOurs;
    HWND activeAfter;
  } cases[] = {{FALSE, true, HWND(42)}, {FALSE, false, 0}, {TRUE, true, 0}};
  for (const auto& c : cases) {
    CPWDoc doc;
    InPlaceFrame frame;
    doc.SetInPlaceContainer(nullptr, &frame);
    gActive = HWND(42);
    gForegroundOurs = c.foregroundOurs;
    doc.OnFrameWindowActivate(c.activate);
    EXPECT_EQ(gActive, c.activeAfter) << c.activate << c.foregroundOurs;
  }
}

TEST_F(DocumentWindow, EndingInPlaceActivationStoresAndTearsDownAndClosesOnlyForWord) {
  for (bool word : {true, false}) {
    SCOPED_TRACE(word ? "Word" : "another container");
    CPWDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    InPlaceFrame frame;
    WordSite site;
    site.word = word;
    doc.SetEmbedded(TRUE, &site);
    doc.SetInPlaceContainer(nullptr, &frame);
    doc.InPlace().active = 1;
    doc.SetModifiedFlag(TRUE);
    const int updates = doc.GetItemUpdateCount();
    SetCurrentCanvasPort(reinterpret_cast<GrafPtr>(0x1000));
    gActive = HWND(5);
    gCalls.clear();
    doc.OnDeactivateUI(TRUE);
    EXPECT_EQ(doc.GetItemUpdateCount(), updates + 1) << "a modified document updates its items";
    EXPECT_EQ(gCalls, (std::vector<std::string>{"bar state LibraryMgrBar", "dock state", "text target cleared",
                                                "class library deactivates", "data and layout hidden",
                                                "bars destroyed", "set active 0"}));
    EXPECT_EQ(doc.libraryPaths, (QStringList{"/lib/a.lb7", "/lib/b.lb7"}));
    EXPECT_EQ(doc.GetInPlaceLink().active, 0);
    EXPECT_EQ(GetCurrentCanvasPort(), nullptr);
    MSG msg{};
    EXPECT_EQ(pwmessages::PeekMessage(&msg, gMain, WM_CLOSE, WM_CLOSE, PM_REMOVE), word);
    SetCurrentDocRecord(nullptr);
  }
}

TEST_F(DocumentWindow, APositionChangeGoesToTheSite) {
  CPWDoc doc;
  doc.RequestPositionChange(RECT{1, 2, 3, 4});
  EXPECT_TRUE(gCalls.empty()) << "no site";
  Container container;
  doc.SetInPlaceContainer(&container, nullptr);
  doc.RequestPositionChange(RECT{1, 2, 3, 4});
  EXPECT_EQ(gCalls, (std::vector<std::string>{"move 1,2,3,4", "site released"}));
}

// A child frame whose data window can be destroyed and made again: a new grid over the
// document's data manager each time.
class RemakingFrame : public PWDocFrameWindow {
 public:
  RemakingFrame(CPWDoc* doc, HWND parent) : doc_(doc), parent_(parent) { CreateDataWindow(); }
  ~RemakingFrame() override { Release(); }
  bool IsLiveWindow() override { return true; }
  bool IsChildFrame() override { return true; }
  PWDocViewWindow* GetActiveView() override { return nullptr; }
  bool HasDataWindow() override { return grid != nullptr; }
  bool IsDataWindowShown() override { return true; }
  bool IsDataWindowVisible() override { return true; }
  void SetDataWindowVisible(bool) override {}
  void ToggleDataWindow() override {}
  PWDocGridWindow* GetGridWindow() override { return grid ? &window : nullptr; }
  // As the data window does: its sheets go back while the grid is whole.
  void DestroyDataWindow() override {
    gCalls.push_back("data window destroyed");
    Release();
    window.grid = nullptr;
  }
  BOOL CreateDataWindow() override {
    gCalls.push_back("data window made");
    grid = std::make_unique<PWGridCtl>(doc_->GetDataMgr());
    EXPECT_TRUE(grid->CreateGridWindow(WS_CHILD, RECT{0, 0, 400, 300}, parent_, 1));
    window.grid = grid.get();
    ++made;
    return TRUE;
  }
  bool IsDataWindowUnderMainWindow() override { return underMain; }
  void AttachDataWindow(CPWDoc* d) override { gCalls.push_back(d == doc_ ? "attached" : "attached elsewhere"); }
  void PlaceDataWindow(CWnd*) override { gCalls.push_back("placed"); }
  bool GetChartToolBarLayout(DWORD* style, SIZE* bar, SIZE* client) override {
    *style = barStyle;
    *bar = SIZE{300, 26};
    *client = SIZE{640, 400};
    return true;
  }
  void LayoutEmbeddedControls(PWDocViewWindow*, SIZE size) override {
    gCalls.push_back("tool bar " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
  }
  void Release() {
    if (!grid) return;
    doc_->GetDataMgr()->SetGridCtl(nullptr);
    for (int i = grid->GetSheetCount() - 1; i >= 0; --i) {
      auto* gi = static_cast<CPWGridInfo*>(grid->m_GIList[size_t(i)]);
      if (CPWMem* mem = gi->GetMem()) mem->Empty();
      gi->ReleaseSheetData();
    }
    grid.reset();
  }
  CPWMem* Mem(int sheet) { return static_cast<CPWGridInfo*>(grid->m_GIList[size_t(sheet)])->GetMem(); }

  std::unique_ptr<PWGridCtl> grid;
  pwtest::DocGridWindow window;
  bool underMain = false;
  DWORD barStyle = 0x2000;
  int made = 0;

 private:
  CPWDoc* doc_;
  HWND parent_;
};

class DocumentSheets : public pwdoctest::DocumentFixture {};

std::vector<int16_t> SheetKeys(CPWDoc& doc) {
  std::vector<int16_t> keys;
  Handle record = doc.GetDocRecord();
  for (int16_t i = 0; i < DocRecordOf(record)->sheetCount; ++i) keys.push_back(SheetEntriesOf(record)[i].sheetId);
  return keys;
}

TEST_F(DocumentSheets, RebuildingKeepsSheetsCellsAndKeysUnderANewDataWindow) {
  CPWDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_TRUE(doc.CreateDataMgr());
  RemakingFrame frame(&doc, parent_);
  doc.InPlace().childFrame = &frame;
  doc.GetDataMgr()->SetGridCtl(frame.grid.get());
  ASSERT_EQ(frame.grid->NewSheet(), 1);
  ASSERT_EQ(frame.grid->NewSheet(), 1);
  const int16_t keys[] = {5, 9, 12};
  for (int16_t i = 0; i < 3; ++i) ASSERT_EQ(doc.GetDataBridge()->BindSheet(i, keys[i], nullptr), 0);
  frame.grid->SelectSheet(0, FALSE);
  frame.grid->GetGridCell(2, 3)->SetEntryText(u"二 三");
  frame.grid->SelectSheet(2, FALSE);
  frame.grid->GetGridCell(4, 6)->SetEntryText(u"-7");
  ASSERT_EQ(SheetKeys(doc), (std::vector<int16_t>{5, 9, 12}));

  gCalls.clear();
  EXPECT_TRUE(doc.RebuildDataSheets(&frame));
  EXPECT_EQ(gCalls, (std::vector<std::string>{"data window destroyed", "data window made"}));
  ASSERT_NE(frame.grid, nullptr);
  EXPECT_EQ(frame.made, 2) << "a new data window";
  EXPECT_EQ(frame.grid->GetSheetCount(), 3);
  EXPECT_EQ(SheetKeys(doc), (std::vector<int16_t>{5, 9, 12}));
  ASSERT_NE(frame.Mem(0)->StoredCell(2, 3), nullptr);
  EXPECT_EQ(std::u16string(frame.Mem(0)->StoredCell(2, 3)->GetText()), u"二 三");
  ASSERT_NE(frame.Mem(2)->StoredCell(4, 6), nullptr);
  EXPECT_EQ(std::u16string(frame.Mem(2)->StoredCell(4, 6)->GetText()), u"-7");
  EXPECT_EQ(frame.Mem(1)->StoredCell(2, 3), nullptr);
  frame.Release();
  doc.InPlace().childFrame = nullptr;
}

TEST_F(DocumentSheets, ShowingTheDocumentInItsOwnWindowSetsItsWindowsUpOnce) {
  DocShellSeam shell;
  shell.restoreStandardBars = [] { gCalls.push_back("standard bars"); };
  SetDocShellSeam(&shell);
  const struct {
    bool underMain;
    DWORD style;
    std::vector<std::string> calls;
  } cases[] = {
      {true, 0x2000, {"attached", "placed", "tool bar 634x26", "standard bars"}},
      {true, 0x1000, {"attached", "placed", "tool bar 300x394", "standard bars"}},
      {false, 0x8000,
       {"data window destroyed", "data window made", "attached", "placed", "tool bar 634x26", "standard bars"}},
  };
  for (const auto& c : cases) {
    CPWDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.CreateDataMgr());
    RemakingFrame frame(&doc, parent_);
    frame.underMain = c.underMain;
    frame.barStyle = c.style;
    doc.InPlace().childFrame = &frame;
    doc.InPlace().active = 1;
    doc.GetDataMgr()->SetGridCtl(frame.grid.get());
    doc.SetModifiedFlag(FALSE);
    gCalls.clear();
    doc.OnShowDocument(TRUE);
    EXPECT_EQ(gCalls, c.calls);
    EXPECT_TRUE(doc.IsShown());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetInPlaceLink().active, 0);
    EXPECT_EQ(doc.GetDataMgr()->GetGridCtl(), frame.grid.get());
    MSG msg{};
    EXPECT_FALSE(pwmessages::PeekMessage(&msg, 0, PWM_REFRESHDATACAPTION, PWM_REFRESHDATACAPTION, PM_REMOVE))
        << "the fake frame has no window to tell";
    gCalls.clear();
    doc.OnShowDocument(TRUE);
    EXPECT_TRUE(gCalls.empty()) << "once";
    doc.OnShowDocument(FALSE);
    EXPECT_FALSE(doc.IsShown());
    frame.Release();
    doc.InPlace().childFrame = nullptr;
    SetCurrentDocRecord(nullptr);
  }
  SetDocShellSeam(nullptr);
}

}  // namespace
