// The canvas window procedures: creation through the chain, closing, the page window opener, the
// command state and edit commands, the small messages, the mouse position and the page counts.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "objects/canvas_engine_services.h"
#include "objects/object_undo.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/canvas_window_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/private_scrap.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/input/input.h"
#include "platform/messages/window.h"
#include "tests/fakes/core/fake_ports.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::GetU16LE;
using pwbytes::GetU32LE;
using pwbytes::PutU32LE;
using pwbytes::ToSlot;

// Byte offsets into the preferences block. The block made in SetUp has 872 bytes, and the 48 bytes
// of grid settings end at 800, so the tests can write at each offset without leaving it.
constexpr int32_t kPrefsFlags = 4;
constexpr int32_t kPrefsGrid = 752;
constexpr int32_t kPrefsPageCounts = 460;

// Undo codes in the order they were reported. Both fixtures share this list through RecordUndo and
// clear it in SetUp, so a test sees just its own codes.
std::vector<int16_t> gUndo;
void RecordUndo(GrafPtr, int16_t code) {
  gUndo.push_back(code);
}

class CanvasWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installed procedures are read before they are replaced, because TearDown has to put back
    // the ones that were there.
    savedProcs_ = GetStandardWindowProcs();
    InstallCanvasWindowProcs();
    ResetCanvasWindowState();
    prefs_ = pwml_NewHandleClear(872);
    // The 48 bytes all differ, running from 0x30 to 0x5F, so a copy that is shifted or cut short
    // fails the later comparison.
    for (int i = 0; i < 48; ++i) (*prefs_)[kPrefsGrid + i] = char(0x30 + i);
    savedPrefs_ = SetPrefsHandle(prefs_);
    doc_ = NewDocRecord();
    ASSERT_NE(doc_, nullptr);
    savedDoc_ = SetCurrentDocRecord(doc_);
    gUndo.clear();
    SetUndoPrepareWatcher(RecordUndo);
  }
  void TearDown() override {
    SetUndoPrepareWatcher(nullptr);
    // The record of a port that shows a page names the same object list and selection record as
    // the page itself. These references are dropped before the document is disposed of, so that
    // nothing reaches the blocks through the port afterwards.
    for (GrafPtr port : shown_) {
      WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
      if (!w) continue;
      w->objectList = w->selectionRecord = 0;
    }
    DisposeDocRecord(doc_, 1, 0);
    SetCurrentDocRecord(savedDoc_);
    SetPrefsHandle(savedPrefs_);
    pwml_DisposeHandle(prefs_);
    ResetCanvasWindowState();
    SetStandardWindowProcs(savedProcs_);
  }

  DocRecord* D() { return DocRecordOf(doc_); }
  // Gives a copy of the last page entry, so it does not follow later changes and the tests call it
  // again after each step. The document must have at least one page, since the offset is computed
  // from pageCount - 1.
  PageEntry LastPage() {
    PageEntry page{};
    std::memcpy(&page, *FromSlot<char*>(D()->pageList) + (D()->pageCount - 1) * kPageEntrySize, sizeof page);
    return page;
  }
  // The fake layer gives a new port a window record of its own. It is disposed of here, not just
  // detached, so that the port can take over a page's record without leaving a block behind.
  GrafPtr PortWithoutRecord() {
    GrafPtr port = layer_.NewPort();
    pwml_DisposeHandle(GetPortWindowRecord(port));
    SetPortWindowRecord(port, nullptr);
    return port;
  }
  // A port showing the page's own window record, closed with message 61.
  int32_t ClosePageWindow(const PageEntry& page) {
    // Read before the port is made: the page may lie in a block that moves.
    const uint32_t record = page.windowRecord;
    GrafPtr port = PortWithoutRecord();
    SetPortWindowRecord(port, FromSlot<char*>(record));
    return CallWindowProc(port, 61, nullptr);
  }

  StandardWindowProcs savedProcs_;
  pwfake::FakePortLayer layer_;
  Handle prefs_ = nullptr, savedPrefs_ = nullptr;
  Handle doc_ = nullptr, savedDoc_ = nullptr;
  // Ports that a test leaves showing a page. A test must add such a port here, or TearDown will
  // not clear its references.
  std::vector<GrafPtr> shown_;
};

TEST_F(CanvasWindowTest, CreateThroughTheChainAndCloseLeavesNoBlock) {
  // One kind of window with the state expected after its creation. counterOffset is the byte
  // position, in the document's record, of the 16-bit counter that this kind raises by one; frames
  // is the number of objects the new page starts with.
  struct Row {
    const char* name;
    int16_t kind;
    uint32_t prefsFlags;
    WindowProcPtr proc;
    int16_t pageBits;
    int16_t zoomNumerator;
    int32_t counterOffset;
    int16_t frames;
    uint8_t frameFill;
  };
  // The document's zoom is set to 2:1 below, yet just the plain page is expected to take it over;
  // the background and template rows expect 1:1. The two background rows differ in one preference
  // flag, which changes the fill of the frame from 1 to 3.
  const std::vector<Row> rows = {
      {"page", 0, 0, CanvasWindowProc, 0, 2, 236, 0, 0},
      {"slide background", 1, 0, LayoutWindowProc, kPageBackground, 1, 240, 1, 1},
      {"slide background, pattern by preference", 1, 0x800, LayoutWindowProc, kPageBackground, 1, 240, 1, 3},
      {"layout template", 2, 0, LayoutTemplateWindowProc, kPageLayoutTemplate, 1, 238, 0, 0},
  };
  pwbytes::PutU32LE(*doc_ + 280, uint32_t(MakeZoom(2, 1)));  // the document's stored zoom
  // The first window also makes what the Toolbox keeps for the run.
  ASSERT_EQ(NewCanvasWindow(0), 1);
  ASSERT_EQ(ClosePageWindow(LastPage()), 1);
  for (const Row& row : rows) {
    PutU32LE(*prefs_ + kPrefsFlags, row.prefsFlags);
    const int16_t counter = int16_t(GetU16LE(*doc_ + row.counterOffset));
    // The port used for closing is made before the handles are counted. Made later, its own blocks
    // would enter the balance and hide or imitate a leak.
    GrafPtr closer = PortWithoutRecord();
    const int32_t before = pwml_AllocatedHandleCount();
    ASSERT_EQ(NewCanvasWindow(row.kind), 1) << row.name;
    EXPECT_EQ(int16_t(GetU16LE(*doc_ + row.counterOffset)), counter + 1) << row.name;
    const PageEntry page = LastPage();
    EXPECT_EQ(page.pageFlags, row.pageBits | kPageOpenWindowFirst) << row.name;
    EXPECT_EQ(page.port, 0u) << "the temporary port is gone: " << row.name;
    const WindowRecord* w = WindowRecordOf(FromSlot<char*>(page.windowRecord));
    ASSERT_NE(w, nullptr) << row.name;
    EXPECT_EQ(w->windowProc, WindowProcId(row.proc)) << row.name;
    EXPECT_EQ(w->resolution, 72) << row.name;
    EXPECT_EQ(w->resolutionV, 72) << row.name;
    EXPECT_EQ(w->zoomNumerator, row.zoomNumerator) << row.name;
    EXPECT_EQ(w->zoomDenominator, 1) << row.name;
    EXPECT_EQ(w->maxScrollBar[0], kScrollBarMaximum);
    EXPECT_EQ(w->maxScrollBar[1], kScrollBarMaximum);
    EXPECT_EQ(w->pageId, page.pageId);
    EXPECT_EQ(w->objectList, page.objectList);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(w) + 104, *prefs_ + kPrefsGrid, 48), 0)
        << "grid settings from the preferences: " << row.name;
    // The upper half of the 32-bit value at offset 140 holds the id of the page just created.
    EXPECT_EQ(GetU32LE(*doc_ + 140) >> 16, uint32_t(page.pageId)) << row.name;
    Handle list = FromSlot<char*>(page.objectList);
    ASSERT_EQ(CountObjects(list, false), row.frames) << row.name;
    if (row.frames) {
      const ObjectRecord* frame = ObjectRecordAt(list, ObjectListHeaderOf(list)->head);
      EXPECT_EQ(frame->kind, kKindRect);
      EXPECT_EQ(frame->attributes[0], row.frameFill) << row.name;
      EXPECT_EQ(frame->attributes[1], 1);
      EXPECT_EQ(GetU16LE(frame->attributes + 2), 106);
      EXPECT_EQ(GetU16LE(frame->attributes + 4), 0);
      EXPECT_TRUE(frame->flags & kBackgroundFrameFlag);
      // The frame must cover the whole page, so its far edges are compared with the page size in
      // the window record and not with fixed numbers.
      EXPECT_EQ(frame->bounds.bottom, w->pageHeight);
      EXPECT_EQ(frame->bounds.right, w->pageWidth);
    }
    SetPortWindowRecord(closer, FromSlot<char*>(page.windowRecord));
    EXPECT_EQ(CallWindowProc(closer, 61, nullptr), 1) << row.name;
    EXPECT_EQ(GetPortWindowRecord(closer), nullptr);
    EXPECT_EQ(pwml_AllocatedHandleCount(), before) << "no block left behind: " << row.name;
    // Closing leaves the entry in the page list. It is marked by a special window record value,
    // and its object list and selection record become zero, which is how a page without records is
    // told from an open one.
    const PageEntry closed = LastPage();
    EXPECT_EQ(closed.windowRecord, kClosedWindowRecord);
    EXPECT_EQ(closed.objectList, 0u);
    EXPECT_EQ(closed.selectionRecord, 0u);
  }
}

TEST_F(CanvasWindowTest, ShowingAFlaggedPageOpensItsWindowFirst) {
  // The upper half is the number of pages across and the lower half the number down, so this value
  // stands for 3 across and 2 down.
  PutU32LE(*prefs_ + kPrefsPageCounts, 0x00030002);
  ASSERT_EQ(NewCanvasWindow(0), 1);
  const PageEntry created = LastPage();
  ASSERT_TRUE(created.pageFlags & kPageOpenWindowFirst);
  GrafPtr port = layer_.NewPort();
  WindowRecordOf(GetPortWindowRecord(port))->docRecord = ToSlot(doc_);
  SetPortWindow(port, created.pageId);
  const PageEntry shown = LastPage();
  EXPECT_FALSE(shown.pageFlags & kPageOpenWindowFirst);
  EXPECT_EQ(shown.objectList, created.objectList) << "the page keeps its objects";
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  EXPECT_EQ(w->objectList, created.objectList);
  EXPECT_EQ(w->selectionRecord, created.selectionRecord);
  // The page keeps a window record of its own besides the port's. The page counts are checked in
  // that one, while the shared list and selection record are checked in the port's.
  const WindowRecord* own = WindowRecordOf(FromSlot<char*>(shown.windowRecord));
  EXPECT_EQ(own->pagesAcross, 3) << "page counts from the preferences";
  EXPECT_EQ(own->pagesDown, 2);
  shown_.push_back(port);

  // A page whose records are gone gets new ones.
  ASSERT_EQ(ClosePageWindow(shown), 1);
  PageEntry* entry = nullptr;
  ASSERT_GT(FindPage(doc_, shown.pageId, &entry), 0);
  // The first showing cleared this flag. It must be set again, or SetPortWindow would have no
  // reason to open the window and make new records for the closed page.
  entry->pageFlags |= kPageOpenWindowFirst;
  SetPortWindow(port, shown.pageId);
  const PageEntry reopened = LastPage();
  EXPECT_FALSE(reopened.pageFlags & kPageOpenWindowFirst);
  EXPECT_NE(reopened.objectList, 0u);
  EXPECT_NE(reopened.windowRecord, kClosedWindowRecord);
  EXPECT_EQ(WindowRecordOf(GetPortWindowRecord(port))->objectList, reopened.objectList);
  ClosePageWindow(reopened);
}

TEST_F(CanvasWindowTest, FindingAPagePortAndThePageStrip) {
  ASSERT_EQ(NewCanvasWindow(0), 1);
  const PageEntry first = LastPage();
  ASSERT_EQ(NewCanvasWindow(1), 1);
  const PageEntry background = LastPage();
  WindowDescription block{};
  block.pageId = first.pageId;
  // A value that cannot be a real port. If the procedure left the field alone, the comparison
  // below would fail, so the test proves that the answer was written.
  block.result = reinterpret_cast<GrafPtr>(this);
  EXPECT_EQ(CanvasWindowProc(37, nullptr, &block), 1);
  EXPECT_EQ(block.result, GetCurrentCanvasPort()) << "no window shows the page";
  block.pageId = 0;
  EXPECT_EQ(CanvasWindowProc(37, nullptr, &block), -1);

  // The strip's page is not among the pages: the first page becomes it, its window opened.
  PageStrip& strip = GetPageStrip();
  // No page has this id, so message 71 has to choose another page. The id must really be absent
  // from the document, or the strip would keep it.
  strip.currentPage = 99;
  EXPECT_EQ(PageStripProc(71, nullptr, nullptr), 1);
  EXPECT_EQ(strip.currentPage, first.pageId);
  PageEntry* entry = nullptr;
  ASSERT_GT(FindPage(doc_, first.pageId, &entry), 0);
  EXPECT_FALSE(entry->pageFlags & kPageOpenWindowFirst);
  // A background page accepts only background pages.
  strip.currentPage = background.pageId;
  EXPECT_EQ(PageStripProc(71, nullptr, nullptr), 1);
  EXPECT_EQ(strip.currentPage, background.pageId);
  EXPECT_EQ(PageStripProc(101, nullptr, nullptr), 0);
  EXPECT_EQ(PageStripProc(5, nullptr, nullptr), 0);
  ClosePageWindow(LastPage());
  // The entry is looked up again and not reused, because its pointer leads into the page list,
  // whose block may move while windows are opened and closed.
  ASSERT_GT(FindPage(doc_, first.pageId, &entry), 0);
  ClosePageWindow(*entry);
}

TEST(PageCountPreference, HalvesAreLimited) {
  struct Row {
    uint32_t value;
    int16_t across, down;
  };
  // Each result stays within 1 to 10. In 0x000C0004 the upper half 12 is cut to 10 and the lower
  // half 4 is kept. A half of 0xFFFF gives different results by position: as the upper half it
  // counts as large and yields 10, as the lower half it counts as -1 and yields 1.
  const std::vector<Row> rows = {
      {0, 1, 1},          {5, 1, 5},          {12, 1, 10},        {0x0000FFFF, 1, 1},
      {0x00030002, 3, 2}, {0x000C0004, 10, 4}, {0x00010000, 1, 1}, {0xFFFF0003, 10, 3},
  };
  for (const Row& row : rows) {
    int16_t across = 0, down = 0;
    PageCountsFromPreference(row.value, &across, &down);
    EXPECT_EQ(across, row.across) << std::hex << row.value;
    EXPECT_EQ(down, row.down) << std::hex << row.value;
  }
}

// ---- a shown page: a port with a record, a selection record and a list ----

int gToObjects = 0;
// Counts message 124 and answers a draw message without drawing, so tests can tell how many
// objects were reached. Everything else goes to the base procedure, which keeps the objects'
// ordinary behaviour.
int16_t CountingProc(int16_t message, GrafPtr port, void* data) {
  if (message == 124) {
    ++gToObjects;
    return 1;
  }
  if (message == kObjMsgDraw) return 1;
  return BaseObjectProc(message, port, data);
}

// Builds one port by hand, with an object list and a selection record but no document. The tests
// can therefore set any state directly in the records and send messages straight to the
// procedures.
class ShownPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCanvasWindowState();
    ResetObjectDrawingState();
    SetFirstDrawFlag(0);
    gUndo.clear();
    gToObjects = 0;
    SetUndoPrepareWatcher(RecordUndo);
    port_ = layer_.NewPort();
    port_->portRect = Rect{0, 0, 300, 400};
    WindowRecord* w = Record();
    w->zoomNumerator = w->zoomDenominator = 1;
    w->contentRect = Rect{0, 0, 300, 400};
    w->windowProc = WindowProcId(CanvasWindowProc);
    ASSERT_EQ(NewObjectList(&list_), 1);
    // The record is looked up again and w is not used any more, so no pointer into a handle's
    // block is carried across the allocation of the list.
    Record()->objectList = ToSlot(list_);
    ASSERT_NE(NewSelectionRecord(port_, true), nullptr);
  }
  void TearDown() override {
    SetUndoPrepareWatcher(nullptr);
    SetPrivateScrap(kPrivateScrapNone, nullptr, nullptr);
    // No document owns the list and the selection record here, so the fixture must free both. The
    // slots are then zeroed, so that the port's record does not name freed blocks when the fake
    // layer goes.
    if (Handle list = FromSlot<char*>(Record()->objectList)) DisposeObjectList(nullptr, list, 1);
    if (Handle sel = FromSlot<char*>(Record()->selectionRecord)) pwml_DisposeHandle(sel);
    Record()->objectList = Record()->selectionRecord = 0;
    if (dc_) DeleteDC(dc_);
    ResetCanvasWindowState();
    ResetObjectDrawingState();
  }
  WindowRecord* Record() { return WindowRecordOf(GetPortWindowRecord(port_)); }
  // A plain pointer into the handle's block. Callers fetch it anew after work on the list instead
  // of keeping it.
  SelectionRecord* Selection() {
    return reinterpret_cast<SelectionRecord*>(*GetPortSelectionRecord(port_));
  }
  Handle List() { return FromSlot<char*>(Record()->objectList); }
  // Returns the index of the new object, which the tests use to find it again. The flags are
  // assigned as a whole, so bits set during creation do not survive unless the caller passes them.
  int16_t Add(LRect bounds, uint32_t flags = 0, uint16_t kind = kKindRect) {
    const int16_t i = SetObjectKindAndProc(nullptr, List(), kind, ObjectProcId(CountingProc));
    ObjectRecordAt(List(), i)->bounds = bounds;
    ObjectRecordAt(List(), i)->flags = flags;
    return i;
  }
  // Message 20 reads the command from the third word of its block and answers whether it is
  // available. Message 19, used by Edit, takes a pointer to the command alone.
  int32_t State(int16_t command) {
    int16_t block[4] = {0, 0, command, 0};
    return CanvasWindowProc(20, port_, block);
  }
  int32_t Edit(int16_t command) { return CanvasWindowProc(19, port_, &command); }

  pwfake::FakePortLayer layer_;
  GrafPtr port_ = nullptr;
  Handle list_ = nullptr;
  QImage image_{400, 300, QImage::Format_RGB32};
  HDC dc_ = 0;
};

TEST_F(ShownPageTest, CommandStateTable) {
  // The state put into the port before a command is asked about. An editIndex of -1 means that no
  // object is being edited and a chartId of -1 that no chart is; index 0 is a valid object.
  struct Row {
    int16_t command;
    int16_t editIndex, chartId;
    bool modal;
    uint8_t one, several;
    int16_t scrap;
    bool objects;
    int32_t expected;
  };
  // The rows come in groups that change one condition at a time. Command 27, for example, is
  // available with an object on the page, unavailable once the modal flag is set or the list is
  // empty, and available regardless of both while an object is being edited. Command 23 depends on
  // the scrap: kinds 2 and 4 allow it, 0 and 1 do not.
  const std::vector<Row> rows = {
      {20, 0, -1, false, 1, 1, 0, true, 0},   {170, 0, -1, false, 1, 1, 0, true, 0},
      {200, 0, -1, false, 1, 1, 0, true, 0},  {26, 0, -1, false, 1, 1, 0, true, 0},
      {21, 0, -1, true, 0, 0, 0, false, 1},   // editing wins over the modal flag
      {21, -1, -1, true, 1, 0, 0, false, 0},  {21, -1, -1, false, 1, 0, 0, false, 1},
      {21, -1, -1, false, 0, 1, 0, false, 1}, {21, -1, -1, false, 0, 0, 0, true, 0},
      {22, -1, -1, false, 1, 0, 0, false, 1}, {22, -1, -1, true, 1, 0, 0, false, 0},
      {25, -1, -1, true, 1, 0, 0, false, 1},  // the modal flag does not block clear
      {25, -1, -1, false, 0, 0, 0, true, 0},  {23, -1, -1, false, 0, 0, 2, false, 1},
      {23, -1, -1, false, 0, 0, 4, false, 1}, {23, -1, -1, false, 0, 0, 1, false, 0},
      {23, -1, -1, false, 0, 0, 0, false, 0}, {27, 0, -1, true, 0, 0, 0, false, 1},
      {27, -1, -1, true, 0, 0, 0, true, 0},   {27, -1, -1, false, 0, 0, 0, true, 1},
      {27, -1, -1, false, 0, 0, 0, false, 0}, {28, 0, -1, false, 1, 0, 0, true, 0},
      {28, 0, 3, false, 0, 0, 0, true, 1},    {28, -1, 3, true, 1, 0, 0, true, 0},
      {28, -1, -1, false, 1, 0, 0, true, 1},  {28, -1, -1, false, 0, 0, 0, true, 0},
      {169, -1, -1, true, 0, 0, 0, false, 1},
  };
  for (const Row& row : rows) {
    // The list is changed just when it does not fit the row, so rows may stand in any order. This
    // happens before the selection record is filled, since deleting objects could otherwise
    // disturb the values of the row.
    if (row.objects && CountObjects(List(), false) == 0) Add(LRect{0, 0, 10, 10});
    if (!row.objects && CountObjects(List(), false) > 0) DeleteObjects(port_, List(), 0, 0);
    SelectionRecord* s = Selection();
    s->editIndex = row.editIndex;
    s->chartId = row.chartId;
    s->oneSelected = row.one;
    s->severalSelected = row.several;
    SetCoreModalFlag(row.modal ? 1 : 0);
    SetPrivateScrap(row.scrap, nullptr, nullptr);
    EXPECT_EQ(State(row.command), row.expected)
        << "command " << row.command << " edit " << row.editIndex << " chart " << row.chartId
        << " modal " << row.modal << " one " << int(row.one) << " several " << int(row.several)
        << " scrap " << row.scrap << " objects " << row.objects;
  }
  EXPECT_EQ(CanvasWindowProc(20, port_, nullptr), 0);
}

TEST_F(ShownPageTest, SelectAllReachesObjectsFarOutsideTheView) {
  // The outer objects lie near the limits of a 32-bit coordinate. A rectangle around both would be
  // about 4.2 billion wide, more than a signed 32-bit number can hold, so selecting by such a
  // width would miss some of them.
  const int16_t near = Add(LRect{0, 0, 100, 100});
  const int16_t far = Add(LRect{2000000000, 2000000000, 2100000000, 2100000000});
  const int16_t negative = Add(LRect{-2100000000, -2100000000, -2000000000, -2000000000});
  EXPECT_EQ(Edit(27), 0);
  for (int16_t i : {near, far, negative}) EXPECT_TRUE(ObjectRecordAt(List(), i)->flags & kObjSelected) << i;
}

std::vector<int16_t> gTakenEditCommands;
// The text layer's answer to an edit command of the text being edited: taken.
int16_t TakingTextHandler(int16_t message, GrafPtr port, void* data) {
  if (message == 19 && data) {
    gTakenEditCommands.push_back(*static_cast<const int16_t*>(data));
    return 1;
  }
  return BaseObjectProc(message, port, data);
}
// A bullet text's procedure: it hands the text's messages on.
int16_t HandingBulletProc(int16_t message, GrafPtr port, void* data) { return TextElementProc(message, port, data); }

TEST_F(ShownPageTest, AnEditCommandGoesFirstToTheTextOrBulletTextBeingEdited) {
  struct Row {
    uint16_t kind;
    ObjectProc proc;
    bool taken;
  };
  // The bullet kind needs a registered procedure for this test. Both this registration and the
  // text handler are global, so they are undone at the end, or later tests would run with them.
  ASSERT_TRUE(RegisterObjectKindProc(int16_t(kKindBulletText), HandingBulletProc));
  const ObjectProc oldHandler = SetTextElementHandler(TakingTextHandler);
  for (const Row& row : {Row{kKindText, TextElementProc, true}, Row{kKindBulletText, HandingBulletProc, true},
                         Row{kKindRect, CountingProc, false}}) {
    DeleteObjects(port_, List(), 0, 0);
    const int16_t other = Add(LRect{0, 0, 10, 10});
    const int16_t edited = SetObjectKindAndProc(nullptr, List(), row.kind, ObjectProcId(row.proc));
    ObjectRecordAt(List(), edited)->bounds = LRect{20, 20, 40, 80};
    // The index and the list together name the object being edited. Both are reset at the end of
    // each round, because the next round deletes the objects they point to.
    Selection()->editIndex = edited;
    Selection()->editList = ToSlot(List());
    gTakenEditCommands.clear();
    EXPECT_EQ(Edit(27), 0);
    EXPECT_EQ(gTakenEditCommands, row.taken ? std::vector<int16_t>{27} : std::vector<int16_t>{}) << row.kind;
    EXPECT_EQ((ObjectRecordAt(List(), other)->flags & kObjSelected) != 0, !row.taken)
        << row.kind << ": the page's select all runs only when the edited object does not take it";
    Selection()->editIndex = -1;
    Selection()->editList = 0;
  }
  SetTextElementHandler(oldHandler);
  ResetObjectKindProcs();
}

TEST_F(ShownPageTest, CutAndClearRecordUndoAndDeleteTheUnlockedSelection) {
  struct Row {
    int16_t command;
    int16_t undo;
  };
  // Command 21 must report undo code 3 and command 25 code 5; apart from that, both are expected
  // to leave the same objects.
  for (const Row row : {Row{21, 3}, Row{25, 5}}) {
    gUndo.clear();
    Add(LRect{0, 0, 10, 10}, kObjSelected);
    const int16_t locked = Add(LRect{0, 0, 10, 10}, kObjSelected | kObjLocked);
    const int16_t kept = Add(LRect{0, 0, 10, 10});
    EXPECT_EQ(Edit(row.command), 0);
    EXPECT_EQ(gUndo, (std::vector<int16_t>{row.undo}));
    // Of the three objects, just the selected one without a lock goes. The other two are still
    // found under their old indexes, so deleting an object does not renumber the rest.
    EXPECT_EQ(CountObjects(List(), false), 2);
    EXPECT_EQ(ObjectRecordAt(List(), locked)->kind, kKindRect);
    EXPECT_EQ(ObjectRecordAt(List(), kept)->kind, kKindRect);
    // Empties the list, the locked object included. Objects left over from the first round would
    // spoil the count of 2 in the second.
    DeleteObjects(port_, List(), 0, 0);
  }
  gUndo.clear();
  Add(LRect{0, 0, 10, 10}, kObjSelected);
  EXPECT_EQ(Edit(22), 0);
  EXPECT_TRUE(gUndo.empty()) << "copy changes nothing";
  EXPECT_EQ(CountObjects(List(), false), 1);
}

TEST_F(ShownPageTest, SmallMessagesThroughEachProcedureOfTheChain) {
  struct Row {
    int16_t message;
    int32_t expected;
  };
  // The same answers are expected from all three procedures. Message -3 needs the full 32-bit
  // result: 0xFFFF0000 cut to 16 bits would be 0 and look like a plain refusal.
  const std::vector<Row> rows = {{1, 1}, {7, 1}, {8, 0},  {9, 0},  {18, 1},  {79, 0},
                                 {80, 1}, {99, 0}, {100, 0}, {14, 0}, {200, 0}, {-3, int32_t(0xFFFF0000u)}};
  // The current port is global state, so it is saved around the messages in case one of them
  // changes it.
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  for (WindowProcPtr proc : {CanvasWindowProc, LayoutWindowProc, LayoutTemplateWindowProc})
    for (const Row& row : rows) EXPECT_EQ(proc(row.message, port_, nullptr), row.expected) << row.message;
  pwml_MacSetPort(saved);
}

TEST_F(ShownPageTest, MessageToObjectsGoesIntoGroupsAndToTheSelectedWithData) {
  Add(LRect{}, kObjSelected);
  Add(LRect{});
  Handle members = nullptr;
  ASSERT_EQ(NewObjectList(&members), 1);
  SetObjectKindAndProc(nullptr, members, kKindRect, ObjectProcId(CountingProc));
  SetObjectKindAndProc(nullptr, members, kKindRect, ObjectProcId(CountingProc));
  const int16_t group = SetObjectKindAndProc(nullptr, List(), kKindGroup, ObjectProcId(GroupObjectProc));
  // The group is selected but its two members are not. With data they are still reached, through
  // the group. The group itself does not count, because it has another procedure: 2 + 2 without
  // data, 1 + 2 with data.
  ObjectRecordAt(List(), group)->flags = kObjHasSubList | kObjSelected;
  pwbytes::PutSlot(&ObjectRecordAt(List(), group)->data, members);
  EXPECT_EQ(CanvasWindowProc(124, port_, nullptr), 1);
  EXPECT_EQ(gToObjects, 4);
  gToObjects = 0;
  int16_t data = 1;
  EXPECT_EQ(CanvasWindowProc(124, port_, &data), 1);
  EXPECT_EQ(gToObjects, 3) << "the selected object and the members of the selected group";
  DeleteObjects(port_, List(), 0, 0);
  EXPECT_EQ(CanvasWindowProc(124, port_, nullptr), 0);
}

TEST_F(ShownPageTest, AttributesAndTextStylesWithoutSelectionGoToTheDefaults) {
  Add(LRect{});  // not selected
  Handle tracking = pwml_NewHandleClear(16);
  Record()->toolTracking = ToSlot(tracking);
  // The block is raw storage that is read as attributes here and as a text style further down. The
  // mask tells which fields count, so just the line width is taken over.
  AttributeChangeBlock block{};
  auto* a = reinterpret_cast<ObjectAttributes*>(block.block);
  a->lineWidth = 777;
  block.mask = kAttrLineWidth;
  EXPECT_EQ(CanvasWindowProc(57, port_, &block), 1);
  EXPECT_EQ(Selection()->currentAttributes.lineWidth, 777);
  EXPECT_EQ(Record()->toolTracking, 0u) << "the tool tracking is forgotten";
  // The procedure clears the reference in the record but does not free the block, so the handle
  // still belongs to the test.
  pwml_DisposeHandle(tracking);

  // 56 remembers the selection's style, 28 hands it out.
  Selection()->selTextStyle.size = 23;
  EXPECT_EQ(CanvasWindowProc(56, port_, nullptr), 1);
  // The size is changed after message 56, so that the 23 handed out below can come just from the
  // remembered style and not from the current selection.
  Selection()->selTextStyle.size = 9;
  AttributeChangeBlock out{};
  EXPECT_EQ(CanvasWindowProc(28, port_, &out), 1);
  EXPECT_EQ(reinterpret_cast<const TextStyle*>(out.block)->size, 23);
}

TEST_F(ShownPageTest, FindSelectedFrameObject) {
  // The result is the object's index plus one, because index 0 is valid and 0 has to mean that
  // there is none.
  EXPECT_EQ(FindSelectedFrameObject(port_), 0);
  Add(LRect{});
  const int16_t frame = Add(LRect{}, kObjSelected | 0x20000);
  Selection()->oneSelected = 1;
  EXPECT_EQ(FindSelectedFrameObject(port_), frame + 1);
  ObjectRecordAt(List(), frame)->flags = kObjSelected;
  EXPECT_EQ(FindSelectedFrameObject(port_), 0) << "a plain rectangle is no frame";
  // The kind alone is enough here: the flag that made the object count before was removed above.
  ObjectRecordAt(List(), frame)->kind = 125;
  EXPECT_EQ(FindSelectedFrameObject(port_), frame + 1);
  // The object keeps its selected flag, but the selection record decides first, so the two must
  // agree for the object to be found.
  Selection()->oneSelected = 0;
  EXPECT_EQ(FindSelectedFrameObject(port_), 0) << "no selection in the record";
}

int gHookCalls = 0;
void CountingHook(GrafPtr) { ++gHookCalls; }
// Answers 7 so that its result can be told from the 1 that the page's own drawing returns.
int16_t TrackedElementProc(int16_t message, GrafPtr, void*) { return message == kObjMsgDraw ? 7 : 0; }

TEST_F(ShownPageTest, UpdateDrawsThePageThenTheHookAndTheTrackedElement) {
  image_.fill(Qt::white);
  dc_ = pwgdi::CreateImageDC(&image_);
  Record()->currentDC = dc_;
  Add(LRect{0, 0, 100, 100});
  gHookCalls = 0;
  EXPECT_EQ(CanvasWindowProc(2, port_, nullptr), 1);
  EXPECT_EQ(Record()->updating, 1);
  EXPECT_EQ(GetUpdatingPort(), nullptr);
  // The hook and the tracked element are set after the first update, so that update shows the
  // page's answer alone and the hook is counted for the second one.
  SetDrawingHook(CountingHook);
  TrackData track{};
  track.element.proc = ObjectProcId(TrackedElementProc);
  SetCurrentTrackData(&track);
  EXPECT_EQ(CanvasWindowProc(2, port_, nullptr), 7) << "the tracked element's answer";
  EXPECT_EQ(gHookCalls, 1);
  // The track data lives on this test's stack, so the global reference must be removed before the
  // function ends.
  SetCurrentTrackData(nullptr);
  Record()->currentDC = 0;
  EXPECT_EQ(CanvasWindowProc(2, port_, nullptr), 0) << "nothing drawn";
}

TEST_F(ShownPageTest, MousePositionInLocalPixelsAlsoOutsideTheWindow) {
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  const HWND window = layer_.NewWindow();
  pwmessages::MoveWindow(window, 50, 30, 400, 300, false);
  struct Row {
    bool bound;
    LONG x, y;
    int16_t v, h;
  };
  // The window's corner is at 50, 30. The cursor at 20, 10 gives 10 - 30 = -20 down and 20 - 50 =
  // -30 across, and 600, 500 gives values beyond the window's size, so nothing is clipped. A port
  // without a window gets the cursor position unchanged.
  const std::vector<Row> rows = {
      {true, 100, 80, 50, 50}, {true, 20, 10, -20, -30}, {true, 600, 500, 470, 550}, {false, 20, 10, 10, 20}};
  for (const Row& row : rows) {
    if (row.bound) layer_.Bind(port_, window);
    input.SetCursor(row.x, row.y);
    // The answer goes into the last two words, the vertical position before the horizontal one.
    int16_t block[4] = {0, 0, 0, 0};
    EXPECT_EQ(CanvasWindowProc(89, row.bound ? port_ : layer_.NewPort(), block), 1);
    EXPECT_EQ(block[2], row.v) << row.x << "," << row.y;
    EXPECT_EQ(block[3], row.h) << row.x << "," << row.y;
  }
  // The input source is a local object, so it must be uninstalled before it goes out of scope.
  pwinput::InstallSource(nullptr);
}

}  // namespace
