/*
 * Runs CPWDoc against fake windows and OLE sites that log calls and return preset answers, so no
 * real window is needed. A document finds its frame through an added view and its grid through
 * that frame, so setting view.frame and frame.grid wires up the whole chain. Fakes are locals
 * declared after the document and die before it, so a test removes its view before returning. The
 * current document record is shared global state, which tests swap or clear around the calls that
 * change it. The fixture resets the undo manager and checks that the OLE lock count returns to
 * where it began.
 */
#include "document/pw_doc.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "document/undo_mgr.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "objects/win_doc_bridge.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"
#include "toolbox/memory.h"

namespace {

// Logs forwarded calls in order. Clearing live stands for a destroyed window, which the document
// must not call.
class FakeGrid : public PWDocGridWindow {
 public:
  bool IsLiveWindow() override { return live; }
  // Answers 7, a value no default would give, so the test can tell that the grid's own result is
  // passed back.
  int EnableUpdate(bool on) override { return calls.push_back(on ? "update on" : "update off"), 7; }
  // Logs before judging: a count of 1 lies outside 2 to 64 and is refused, yet still appears in
  // calls.
  bool SetSheetCount(int count) override {
    calls.push_back("count " + std::to_string(count));
    return count >= 2 && count <= 64;
  }
  void AddSheet() override { calls.push_back("add"); }
  int SelectSheet(int index, bool) override { return calls.push_back("select " + std::to_string(index)), 1; }
  int Redraw() override { return calls.push_back("redraw"), 1; }
  PWDataMgrGrid* DataMgrGrid() override { return nullptr; }
  bool live = true;
  std::vector<std::string> calls;
};

class FakeView;

// Keeps the shown flag apart from actual visibility: toggling changes both, while
// SetDataWindowVisible changes visibility alone.
class FakeFrame : public PWDocFrameWindow {
 public:
  bool IsLiveWindow() override { return live; }
  bool IsChildFrame() override { return child; }
  PWDocViewWindow* GetActiveView() override { return active; }
  bool HasDataWindow() override { return dataWindow; }
  bool IsDataWindowShown() override { return shownFlag; }
  bool IsDataWindowVisible() override { return visible; }
  void SetDataWindowVisible(bool v) override { visible = v; }
  void ToggleDataWindow() override {
    ++toggles;
    shownFlag = !shownFlag;
    visible = shownFlag;
  }
  PWDocGridWindow* GetGridWindow() override { return grid; }
  void DestroyDataWindow() override { dataWindow = false; }
  bool live = true, child = true, dataWindow = true, shownFlag = true, visible = true;
  int toggles = 0;
  PWDocGridWindow* grid = nullptr;
  PWDocViewWindow* active = nullptr;
};

class FakeView : public PWDocViewWindow {
 public:
  bool IsLiveWindow() override { return true; }
  int GetCanvasCount() override { return canvases; }
  int GetCurrentCanvasIndex() override { return current; }
  LRESULT SendViewMessage(UINT message, WPARAM w, LPARAM l) override {
    sent.push_back({int(message), int(w), int(l)});
    return 0;
  }
  // Counts only invalidations that also erase the background.
  void Invalidate(bool erase) override { invalidated += erase ? 1 : 0; }
  PWDocFrameWindow* GetParentFrame() override { return frame; }
  void OnUpdate(CView*, LPARAM, CObject*) override { ++updates; }
  int canvases = 2, current = 1, invalidated = 0, updates = 0;
  std::vector<std::vector<int>> sent;
  PWDocFrameWindow* frame = nullptr;
};

// Can refuse either of its two class id queries, which lets a test force the document from one to
// the other. The output is written only on success.
class FakeSite : public COleClientSite {
 public:
  bool GetClassID(CLSID* out) override {
    if (!own) return false;
    *out = id;
    return true;
  }
  bool GetContainerUserClassID(CLSID* out) override {
    if (!container) return false;
    *out = id;
    return true;
  }
  bool own = true, container = true;
  CLSID id{};
};

class DocumentObject : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetUndoMgr();
    // Taken as a baseline, so the tests check the change in locks and don't depend on the count
    // starting at zero.
    locks = AfxOleGetLockCount();
  }
  void TearDown() override {
    SetDocShellSeam(nullptr);
    SetCurrentDocRecord(nullptr);
    // Documents are locals of the test body and are gone by now, so a lock still held here is one
    // that a destructor didn't release.
    EXPECT_EQ(AfxOleGetLockCount(), locks);
    ResetUndoMgr();
  }
  int locks = 0;
};

TEST_F(DocumentObject, ConstructionRegistersAndLocks) {
  {
    CPWDoc doc;
    EXPECT_EQ(AfxOleGetLockCount(), locks + 1);
    EXPECT_TRUE(doc.IsCompoundFile());
    // The undo manager files a history under the document's address, so the same pointer value
    // finds it again.
    CPWEventMgr* history = TheUndoMgr().FindTarget(reinterpret_cast<intptr_t>(&doc));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->LevelLimit(), kDocUndoLimit);
    EXPECT_EQ(doc.documentSize, QSize(800, 1000));
    EXPECT_EQ(doc.nextItemNumber, 1);
    // Without bridge, data manager or frames.
    EXPECT_FALSE(doc.MakeCurrent());
    doc.UpdateAfterDataChange(1, TRUE);
    doc.RefreshDocColors();
    EXPECT_EQ(doc.GetDocView(), nullptr);
    EXPECT_EQ(doc.GetChildFrame(), nullptr);
    EXPECT_EQ(doc.GetGridCtl(), nullptr);
    EXPECT_EQ(doc.GetDataBridge(), nullptr);
    EXPECT_EQ(doc.EnableGridUpdate(TRUE), 0);
    EXPECT_EQ(doc.SetGridSheetCount(3), 0);
    EXPECT_EQ(doc.AddGridSheet(), 0);
    EXPECT_EQ(doc.RedrawGrid(), 0);
    EXPECT_EQ(doc.DestroyDataWindow(), 0);
    EXPECT_EQ(doc.CreateInPlaceFrame(nullptr), nullptr);
  }
  // The inner scope has ended, so the destructor must have given the lock back.
  EXPECT_EQ(AfxOleGetLockCount(), locks);
}

TEST_F(DocumentObject, NewDocumentMakesBridgeRecordAndDataManager) {
  CPWDoc doc;
  FakeView view;
  FakeFrame frame;
  FakeGrid grid;
  frame.grid = &grid;
  view.frame = &frame;
  // Added before OnNewDocument so that the new document has a view to update, which is counted
  // below.
  doc.AddView(&view);
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_NE(doc.GetDocBridge(), nullptr);
  Handle record = doc.GetDocBridge()->GetDocRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(GetCurrentDocRecord(), record);
  EXPECT_NE(doc.GetDataMgr(), nullptr);
  EXPECT_EQ(view.updates, 1);
  EXPECT_FALSE(doc.IsNewEmbedding());
  // The child frame is found through the view and remembered.
  EXPECT_EQ(doc.GetChildFrame(), &frame);
  EXPECT_EQ(doc.GetInPlaceLink().childFrame, &frame);

  // Cleared first, so that MakeCurrent has to put the record back itself.
  SetCurrentDocRecord(nullptr);
  ASSERT_TRUE(doc.MakeCurrent());
  EXPECT_EQ(GetCurrentDocRecord(), record);
  // The view reports 1 as its current canvas, and MakeCurrent has it selected again through a
  // message.
  EXPECT_EQ(view.sent, (std::vector<std::vector<int>>{{int(PWM_SELECTCANVAS), 1, 1}}));
  // A view without canvases gets no message, yet the call still succeeds; the list stays at one
  // entry.
  view.canvases = 0;
  ASSERT_TRUE(doc.MakeCurrent());
  EXPECT_EQ(view.sent.size(), 1u);

  // Grid forwarding.
  EXPECT_EQ(doc.EnableGridUpdate(FALSE), 7);
  EXPECT_EQ(doc.SetGridSheetCount(1), 0);
  EXPECT_EQ(doc.SetGridSheetCount(3), 1);
  EXPECT_EQ(doc.AddGridSheet(), 1);
  EXPECT_EQ(doc.SelectGridSheet(2, TRUE), 1);
  EXPECT_EQ(doc.RedrawGrid(), 1);
  grid.live = false;
  EXPECT_EQ(doc.RedrawGrid(), 0);
  // Redraw appears once although it was asked for twice: the second request met a dead grid and
  // returned 0 without reaching it.
  EXPECT_EQ(grid.calls, (std::vector<std::string>{"update off", "count 1", "count 3", "add", "select 2", "redraw"}));
  doc.RemoveView(&view);
  // The record belongs to doc, which is about to go, so the global must stop pointing to it.
  SetCurrentDocRecord(nullptr);
}

// The frame is still returned but not stored in the in-place link. The grid and data window calls
// depend on the stored frame, so they answer null or 0 even though this frame has a grid.
TEST_F(DocumentObject, AFrameThatIsNotAChildFrameIsNotRemembered) {
  CPWDoc doc;
  FakeView view;
  FakeFrame frame;
  FakeGrid grid;
  frame.child = false;
  frame.grid = &grid;
  view.frame = &frame;
  doc.AddView(&view);
  EXPECT_EQ(doc.GetChildFrame(), &frame);
  EXPECT_EQ(doc.GetInPlaceLink().childFrame, nullptr);
  EXPECT_EQ(doc.GetGridCtl(), nullptr);
  EXPECT_EQ(doc.AddGridSheet(), 0);
  EXPECT_EQ(doc.DestroyDataWindow(), 0);
  doc.RemoveView(&view);
}

TEST_F(DocumentObject, EmbeddedDocuments) {
  CPWDoc doc;
  FakeSite site;
  // Embedded without a site counts as open in its own window. Adding a site turns that off, and
  // being marked as shown turns it on again.
  doc.SetEmbedded(TRUE, nullptr);
  EXPECT_TRUE(doc.IsOpenInOwnWindow());
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(doc.IsNewEmbedding());
  doc.SetEmbedded(TRUE, &site);
  EXPECT_FALSE(doc.IsOpenInOwnWindow());
  doc.SetShown(1);
  EXPECT_TRUE(doc.IsOpenInOwnWindow());

  CPWDoc second;
  second.OnNewEmbedding();
  EXPECT_TRUE(second.IsNewEmbedding());
  SetCurrentDocRecord(nullptr);
}

// Kinds run from 1 to 3 for the known Office ids, 0 for an id that isn't one of them and -1 when
// the site gives none.
TEST_F(DocumentObject, ContainerKindsByClassId) {
  struct Case {
    CLSID id;
    bool own, container;
    int kind;
    bool office, excel, word;
  };
  const CLSID word = {0x00020906, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  const CLSID excel = {0x00020820, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  const CLSID show = {0x64818D10, 0x4F9B, 0x11CF, {0x86, 0xEA, 0x00, 0xAA, 0x00, 0xB9, 0x29, 0xE8}};
  // Differs from the Word id only in the last byte, 0x47 against 0x46, so the match must cover the
  // whole id.
  const CLSID other = {0x00020906, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x47}};
  // The Excel row refuses the first query and the third row the second, so an answer from either
  // is enough. That third id counts as Office but as neither Excel nor Word.
  const Case cases[] = {
      {word, true, true, 1, true, false, true},     {excel, false, true, 2, true, true, false},
      {show, true, false, 3, true, false, false},   {other, true, true, 0, false, false, false},
      {word, false, false, -1, false, false, false},
  };
  for (const Case& c : cases) {
    CPWDoc doc;
    FakeSite site;
    site.id = c.id, site.own = c.own, site.container = c.container;
    doc.SetEmbedded(TRUE, &site);
    // Filled with ones, so the call starts from something other than an empty id.
    CLSID got{1, 1, 1, {1}};
    EXPECT_EQ(bool(doc.GetContainerClassId(got)), c.kind >= 0) << c.kind;
    EXPECT_EQ(doc.GetContainerKind(), c.kind);
    EXPECT_EQ(bool(doc.IsInOfficeContainer()), c.office);
    EXPECT_EQ(bool(doc.IsInExcelContainer()), c.excel);
    EXPECT_EQ(bool(doc.IsInWordContainer()), c.word);
  }
  CPWDoc loose;
  CLSID got{};
  EXPECT_FALSE(loose.GetContainerClassId(got));
}

TEST_F(DocumentObject, DataWindowVisibilityIsRemembered) {
  struct Case {
    const char* name;
    bool shownBefore;
    int stored;
    bool embeddedWithSite;
    bool shownAfter;
    int toggles;
  };
  const Case cases[] = {
      {"hidden by the profile", true, 0, false, false, 1},
      {"shown by the profile", false, 1, false, true, 1},
      {"already shown", true, 1, false, true, 0},
      {"embedded entry", true, 0, true, false, 1},
  };
  // Restoring toggles only on a mismatch: a shown window with 0 stored is toggled once, one
  // already in the stored state not at all.
  for (const Case& c : cases) {
    // The embedded row stores 1 here and 0 under the other name, so a hidden window can only
    // result from reading the embedded entry.
    pwprofile::WriteProfileInt(kDataWindowSection, "Visible", c.embeddedWithSite ? 1 : c.stored);
    pwprofile::WriteProfileInt(kDataWindowSection, "Embedded Visible", c.stored);
    CPWDoc doc;
    FakeSite site;
    if (c.embeddedWithSite) doc.SetEmbedded(TRUE, &site);
    FakeView view;
    FakeFrame frame;
    view.frame = &frame;
    frame.shownFlag = frame.visible = c.shownBefore;
    doc.AddView(&view);
    doc.RestoreDataWindowVisibility();
    EXPECT_EQ(frame.visible, c.shownAfter) << c.name;
    EXPECT_EQ(frame.toggles, c.toggles) << c.name;
    frame.visible = true;
    // TRUE also hides the window after its state is stored, so the entry must say 1 while the
    // frame ends up invisible.
    doc.SaveDataWindowVisibility(TRUE);
    EXPECT_FALSE(frame.visible) << c.name;
    // The default of -1 tells a missing entry from a stored 0.
    EXPECT_EQ(pwprofile::GetProfileInt(kDataWindowSection,
                                       c.embeddedWithSite ? "Embedded Visible" : "Visible", -1),
              1)
        << c.name;
    doc.RemoveView(&view);
  }
}

TEST_F(DocumentObject, DataChangesKeepTheCurrentRecordAndReachTheItems) {
  // Swaps in a cleared preferences block for the test and keeps the previous one, which goes back
  // at the end when the temporary block is disposed of.
  Handle saved = SetPrefsHandle(pwml_NewHandleClear(872));
  uint32_t flags = 0, a = 0, b = 0;
  ASSERT_EQ(GetPrefsFlags(&flags, &a, &b), 1);
  struct Case {
    bool automatic, embedded;
    BOOL full;
    int invalidated, itemUpdates;
  };
  // A full update invalidates the view. The item update, in these rows, comes only with the
  // automatic bit set and the document embedded; either one alone leaves the count at 0.
  const Case cases[] = {
      {false, false, TRUE, 1, 0}, {false, false, FALSE, 0, 0}, {true, true, FALSE, 0, 1},
      {false, true, TRUE, 1, 0},  {true, false, TRUE, 1, 0},
  };
  for (const Case& c : cases) {
    // The bit is set or cleared outright, because flags changed by an earlier row stay in the
    // shared block.
    SetPrefsFlags(c.automatic ? flags | 0x20000u : flags & ~0x20000u, a, b);
    CPWDoc doc;
    FakeView view;
    doc.AddView(&view);
    ASSERT_TRUE(doc.OnNewDocument());
    if (c.embedded) doc.SetEmbedded(TRUE);
    // A record that isn't the document's own is made current, so the update must restore it after
    // working on its own.
    Handle other = NewDocRecord();
    SetCurrentDocRecord(other);
    doc.UpdateAfterDataChange(1, c.full);
    EXPECT_EQ(GetCurrentDocRecord(), other);
    EXPECT_EQ(view.invalidated, c.invalidated);
    EXPECT_EQ(doc.GetItemUpdateCount(), c.itemUpdates);
    // Let go before the record is disposed of, so the global never points to freed memory.
    SetCurrentDocRecord(nullptr);
    DisposeDocRecord(other, 1, 0);
    doc.RefreshDocColors();
    doc.RemoveView(&view);
  }
  pwml_DisposeHandle(SetPrefsHandle(saved));
}

// A bridge that cannot hold a record.
class EmptyBridge : public PWWinDocBridge {
 public:
  using PWWinDocBridge::PWWinDocBridge;
  // Zero reports failure, which makes CreateDocBridge drop the bridge and leave its pointer null.
  int16_t Init(Handle) override { return 0; }
};
class DocWithEmptyBridge : public CPWDoc {
 protected:
  PWWinDocBridge* MakeDocBridge() override { return new EmptyBridge(this); }
};

// The failure is checked directly and through OnNewDocument, which must stop before it makes a
// data manager or updates the views.
TEST_F(DocumentObject, ABridgeWithoutARecordFailsTheNewDocument) {
  DocWithEmptyBridge doc;
  FakeView view;
  doc.AddView(&view);
  EXPECT_FALSE(doc.CreateDocBridge());
  EXPECT_EQ(doc.GetDocBridge(), nullptr);
  EXPECT_FALSE(doc.OnNewDocument());
  EXPECT_EQ(doc.GetDocBridge(), nullptr);
  EXPECT_EQ(doc.GetDataMgr(), nullptr);
  EXPECT_EQ(view.updates, 0);
  doc.RemoveView(&view);
}

// Notes the page and index of each placement and supplies an all-zero record.
class FakeItem : public CPWCntrItem {
 public:
  void Place(GrafPtr, int16_t page, Handle, int16_t index) override { placed.push_back({page, index}); }
  void AttachToPortWindow(GrafPtr) override { ++attached; }
  void GetRecord(uint8_t record[kOleObjItemSize]) override { std::memset(record, 0, kOleObjItemSize); }
  std::vector<std::pair<int, int>> placed;
  int attached = 0;
};

TEST_F(DocumentObject, PageItemsBindUntilOneIsMissing) {
  Handle list = nullptr;
  ASSERT_EQ(NewObjectList(&list), 1);
  // Makes three OLE objects whose data2 holds the item id, which is what the document looks its
  // page items up by.
  for (int16_t itemId : {5, 6, 7}) {
    const int16_t n = ObjectRecordAlloc(nullptr, list);
    ASSERT_GE(n, 0);
    ObjectRecord* r = ObjectRecordAt(list, n);
    r->kind = kKindOLE;
    r->data2 = uint32_t(itemId);
  }
  CPWDoc doc;
  FakeItem five, seven;
  doc.AddPageItem(5, &five);
  doc.AddPageItem(7, &seven);
  // Item 5 is placed, 6 isn't registered and the pass stops there with 0, so 7 is never reached
  // and the total is one.
  EXPECT_EQ(doc.BindPageOleItems(nullptr, 3, list), 0);
  EXPECT_EQ(five.placed.size() + seven.placed.size(), 1u);
  FakeItem six;
  doc.AddPageItem(6, &six);
  // Emptied so that the second pass is counted by itself: three objects, three placements.
  five.placed.clear(), seven.placed.clear();
  EXPECT_EQ(doc.BindPageOleItems(nullptr, 3, list), 1);
  EXPECT_EQ(five.placed.size() + six.placed.size() + seven.placed.size(), 3u);
  EXPECT_EQ(six.attached, 1);
  ASSERT_EQ(six.placed.size(), 1u);
  EXPECT_EQ(six.placed[0].first, 3);
  // No object list means nothing to bind, which counts as success.
  EXPECT_EQ(doc.BindPageOleItems(nullptr, 3, nullptr), 1);
  DisposeObjectList(list, nullptr);
}

}  // namespace
