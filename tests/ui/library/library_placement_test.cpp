/*
 * Checks how a library item is put on a drawing page, with its charts, data links and sheet cells,
 * and how the library window edits its template list. Most placement tests add and select objects,
 * pack them with BuildSelectionScrap, lend the scrap's handles to an item, and call
 * PlaceLibraryItem or ApplyLibraryItem, which leaves the new objects selected. Hooks, services and
 * the current canvas are global state, so a test that installs one must take it out before its
 * locals go. In a data link store a chart's block is named by its negated id.
 */
#include "ui/library/library_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "chart/chart_generation.h"
#include "core/window_records.h"
#include "chart/chart_object_info.h"
#include "chart/chart_settings_store.h"
#include "data/cell_table.h"
#include "model/canvas.h"
#include "objects/canvas_win_services.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "objects/kinds/pictographs.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "tests/chart/chart_objects_fixture.h"
#include "tests/fakes/model/fake_data_bridge.h"
#include "tests/fakes/model/recording_canvas.h"
#include "ui/library/library_format.h"
#include "ui/library/library_window.h"
#include "ui/library/sheet_chart_type_seam.h"

namespace pwtest {
namespace {

using Bytes = std::vector<uint8_t>;

// A size of zero or less gives an empty vector, so the result does not tell a missing record from
// an empty one.
Bytes RecordOf(Handle store, int32_t block, int16_t key) {
  const int32_t size = KeyedStoreSize(store, block, key);
  Bytes b(size_t(std::max(size, 0)));
  if (size > 0) KeyedStoreGet(store, block, key, b.data(), size);
  return b;
}

class LibraryPlacement : public ChartPage {};

TEST_F(LibraryPlacement, DataLinksMoveToTheNewChartIdAndStayInsideTheirRecords) {
  Handle links = NewKeyedStore(kKeyedStoreSparse);
  // The block belongs to chart 3. After the copies below its contents must stand in the document's
  // store under -8 and -9.
  const int32_t block = KeyedStoreNewBlock(links, 0, kKeyedStoreSparse, -3);
  ASSERT_NE(block, 0);
  Bytes header(32, 0);
  pwbytes::PutU16LE(&header[2], 0x10);
  KeyedStorePut(links, block, 1, header.data(), 32);
  // Claims three 24-byte entries but holds room for the sheet of two only.
  Bytes ranges(34, 0xEE);
  // The sheet number of an entry stands at its byte 8, so the three would be at 8, 32 and 56. The
  // record ends at 34: the first two fit and the third must not be written.
  pwbytes::PutU16LE(&ranges[0], 3);
  KeyedStorePut(links, KeyedStoreFind(links, 0, -3), 2, ranges.data(), int32_t(ranges.size()));
  Bytes tiny = {5, 0};  // counts five, holds none
  // The first sheet number would already lie past these two bytes, so the record has to travel
  // unchanged.
  KeyedStorePut(links, KeyedStoreFind(links, 0, -3), 3, tiny.data(), 2);

  // Chart 3 becomes chart 8 on sheet 6. The 0 stands for no pair, and then the first range entry
  // gets sheet 6 as well, not the port's sheet 1.
  ASSERT_EQ(CopyDataLinksToDocument(3, 8, 6, 0, 1, links), 1);
  Handle doc = GetDocSettingsStore();
  const int32_t placed = KeyedStoreFind(doc, 0, -8);
  ASSERT_NE(placed, 0);
  const Bytes h = RecordOf(doc, placed, 1);
  ASSERT_EQ(h.size(), 32u);
  // The header names its sheet at byte 10. The flag word at byte 2 gains its lowest bit and keeps
  // the rest, so 0x10 becomes 0x11.
  EXPECT_EQ(pwbytes::GetI16LE(&h[10]), 6);
  EXPECT_EQ(pwbytes::GetU16LE(&h[2]), 0x11);
  const Bytes r = RecordOf(doc, placed, 2);
  ASSERT_EQ(r.size(), 34u);
  EXPECT_EQ(pwbytes::GetI16LE(&r[8]), 6);
  EXPECT_EQ(pwbytes::GetI16LE(&r[32]), 6);
  // The filler right behind the sheet number shows that just two bytes were overwritten.
  EXPECT_EQ(r[10], 0xEE);
  EXPECT_EQ(RecordOf(doc, placed, 3), tiny);

  // A paired chart: the record's own sheet is the port's, flagged, with the pair number.
  ASSERT_EQ(CopyDataLinksToDocument(3, 9, 6, 2, 4, links), 1);
  const Bytes p = RecordOf(doc, KeyedStoreFind(doc, 0, -9), 2);
  // Only the first entry takes the port's sheet, 4; the second, at byte 32, still gets sheet 6.
  EXPECT_EQ(pwbytes::GetI16LE(&p[8]), 4);
  EXPECT_EQ(pwbytes::GetU16LE(&p[2]) & 0x8000, 0x8000);
  EXPECT_EQ(pwbytes::GetI16LE(&p[16]), 2);
  EXPECT_EQ(pwbytes::GetI16LE(&p[32]), 6);

  EXPECT_EQ(CopyDataLinksToDocument(77, 10, 6, 0, 1, links), 0) << "no block for the chart";
  pwml_DisposeHandle(links);
}

// Builds a store of n charts with ids 1 to n, each a settings store with type 1 in its record 1.
// The inner handles are released here; the outer store is the caller's.
Handle ChartsStore(int n) {
  Handle charts = NewKeyedStore(kKeyedStoreSparse);
  const int16_t type = 1;
  for (int16_t id = 1; id <= n; ++id) {
    Handle settings = NewKeyedStore(kKeyedStoreSparse);
    KeyedStorePut(settings, 0, 1, &type, 2);
    KeyedStorePutHandle(charts, 0, id, settings);
    pwml_DisposeHandle(settings);
  }
  return charts;
}

// At namespace scope because the hook lambdas capture nothing. It keeps counting across tests, so
// it is set to 0 before it is used.
int gAlertCount = 0;

TEST_F(LibraryPlacement, ChartsGoOnlyIntoPlainDrawingWindowsAndAtMostFifteen) {
  pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) {
    ++gAlertCount;
    return pwui::DefaultMessageBoxAnswer(r.type);
  });
  gAlertCount = 0;
  Add(Pt(0, 0, 10, 10));
  // PrepareItemPlacement may change the item but must leave the page alone, so this dump is
  // compared after each case.
  const std::string before = DumpList(list_);
  // Fifteen charts are the most that fit; sixteen are refused without a message. A window of
  // another kind refuses charts with one message, but takes an item that has none.
  struct Case {
    int charts;
    bool plain;
    bool allowed;
    int alerts;
  } cases[] = {{2, true, true, 0}, {15, true, true, 0}, {16, true, false, 0}, {2, false, false, 1}, {0, false, true, 0}};
  for (const Case& c : cases) {
    gAlertCount = 0;
    Record()->windowProc = c.plain ? WindowProcId(PageWindow) : WindowProcId(LibraryWindowProc);
    LibraryItemData item;
    item.charts = c.charts ? ChartsStore(c.charts) : nullptr;
    // For a window of another kind the call has to null this field, so that DisposeBlocks below
    // does not meet the handle again. For a refused item nothing is asked of it.
    item.block7 = pwml_NewHandle(4);
    EXPECT_EQ(PrepareItemPlacement(&item, port_), c.allowed) << c.charts << " " << c.plain;
    EXPECT_EQ(gAlertCount, c.alerts) << c.charts << " " << c.plain;
    if (c.allowed && !c.plain) {
      EXPECT_EQ(item.block7, nullptr) << "blocks 7 to 10 go for other windows";
    }
    EXPECT_EQ(DumpList(list_), before);
    item.DisposeBlocks();
  }
  // The window procedure and the hook outlive the loop, so both go back to the plain page and the
  // default answer before the teardown.
  Record()->windowProc = WindowProcId(PageWindow);
  pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) { return pwui::DefaultMessageBoxAnswer(r.type); });
}

TEST(LibraryPlacementTable, UsedRectangleOfACellTable) {
  Handle table = NewCellTable();
  ASSERT_NE(table, nullptr);
  CellRect u{};
  // An empty table has no rectangle, and the result is what says so; the contents of u are not
  // looked at.
  EXPECT_FALSE(CellTableUsedRect(table, &u));
  CellRecord cell;
  cell.SetNumber(1.5);
  // The two cells span rows 0 to 3 and columns 2 to 4. The rows become 1 to 4 because the first is
  // row 0, while the columns start past 0 and stay.
  ASSERT_EQ(SetCellGrowing(table, &cell, 0, 2), kStatusOK);
  ASSERT_EQ(SetCellGrowing(table, &cell, 3, 4), kStatusOK);
  ASSERT_TRUE(CellTableUsedRect(table, &u));
  // Starts in row 0 without a heading mark: one row down.
  EXPECT_EQ(u.left, 2);
  EXPECT_EQ(u.right, 4);
  EXPECT_EQ(u.top, 1);
  EXPECT_EQ(u.bottom, 4);
  pwml_DisposeHandle(table);
}

// The window's objectList slot holds the library in place of an object list: a LibraryRecord
// followed by templates of 144 bytes. Byte 8 of each carries one letter, A to C, so that Names can
// show which templates are left and in what order.
class LibraryWindow : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    saved_ = Record()->objectList;
    library_ = pwml_NewHandleClear(sizeof(LibraryRecord) + 3 * 144);
    reinterpret_cast<LibraryRecord*>(*library_)->templateCount = 3;
    for (int i = 0; i < 3; ++i) (*library_)[sizeof(LibraryRecord) + 144 * i + 8] = char('A' + i);
    Record()->objectList = pwbytes::ToSlot(library_);
  }
  void TearDown() override {
    // The page's own list goes back into the slot first, so that the base class does not find a
    // disposed library there when it cleans up.
    Record()->objectList = saved_;
    pwml_DisposeHandle(library_);
    PageFixture::TearDown();
  }
  // Goes by templateCount, not by the handle's size, and reads through library_ anew each time, as
  // the block can move when it is resized.
  std::string Names() {
    std::string s;
    const int16_t n = reinterpret_cast<LibraryRecord*>(*library_)->templateCount;
    for (int i = 0; i < n; ++i) s += (*library_)[sizeof(LibraryRecord) + 144 * i + 8];
    return s;
  }
  uint32_t saved_ = 0;
  Handle library_ = nullptr;
};

TEST_F(LibraryWindow, AnswersAndTheFileType) {
  struct Case {
    int16_t message;
    int32_t answer;
  } cases[] = {{0, -4}, {1, 1}, {2, 0}, {4, 0}, {6, 0}, {14, 1}, {16, 0}, {17, 1}, {23, 1}, {63, 1}, {95, 1}, {200, 0}};
  // These messages must be answered without a data pointer; 44 and 48 are given one and are
  // checked apart.
  for (const Case& c : cases) EXPECT_EQ(LibraryWindowProc(c.message, port_, nullptr), c.answer) << c.message;
  WindowFileInfo info;
  // Here the pointer leads to a WindowFileInfo that the procedure fills in; type has to repeat
  // fileKind.
  EXPECT_EQ(LibraryWindowProc(44, port_, &info), 1);
  EXPECT_EQ(info.creator, FourCC('P', 'W', 'R', 'H'));
  EXPECT_EQ(info.fileKind, FourCC('L', 'B', 'R', '2'));
  EXPECT_EQ(info.documentKind, FourCC('T', 'C', 'H', 'T'));
  EXPECT_EQ(info.version, 1);
  EXPECT_EQ(info.type, FourCC('L', 'B', 'R', '2'));
}

TEST_F(LibraryWindow, DeleteAndMoveTemplates) {
  int16_t index = 1;
  // The answer is the number of templates left. That holds for an index past the end too: 5
  // deletes nothing and gives 2 again.
  EXPECT_EQ(LibraryWindowProc(48, port_, &index), 2);
  EXPECT_EQ(Names(), "AC");
  // The handle gives up the 144 bytes of the deleted template, so size and count keep agreeing.
  EXPECT_EQ(pwml_GetHandleSize(library_), Size(sizeof(LibraryRecord) + 2 * 144));
  index = 5;
  EXPECT_EQ(LibraryWindowProc(48, port_, &index), 2) << "no such template";
  index = 0;
  EXPECT_EQ(LibraryWindowProc(48, port_, &index), 1);
  EXPECT_EQ(Names(), "C");
}

TEST_F(LibraryWindow, MovingATemplate) {
  // The target is a gap in the list as it stands before the move, not the final index: A moved
  // from 0 to 3 goes behind C, and from 0 to 2 it lands between B and C. There is no gap 9, so
  // nothing moves.
  struct Case {
    int16_t from, to;
    const char* names;
  } cases[] = {{0, 3, "BCA"}, {2, 0, "CAB"}, {0, 2, "BAC"}, {1, 1, "ABC"}, {0, 9, "ABC"}};
  for (const Case& c : cases) {
    // A move changes the shared library in place, so the letters are laid out as ABC again for
    // each case.
    for (int i = 0; i < 3; ++i) (*library_)[sizeof(LibraryRecord) + 144 * i + 8] = char('A' + i);
    MoveLibraryWindowItem(port_, c.from, c.to);
    EXPECT_EQ(Names(), c.names) << c.from << "->" << c.to;
  }
}

TEST(LibraryWindowInstall, KindThreeGetsTheLibraryProcedure) {
  // The standard procedures are global, so the old set is kept and put back at the end for the
  // tests that follow.
  const StandardWindowProcs saved = GetStandardWindowProcs();
  InstallLibraryWindowProc();
  EXPECT_EQ(GetStandardWindowProcs().library, &LibraryWindowProc);
  // The record is all zero apart from what SetWindowProcType writes, so the procedure found can
  // only come from kind 3.
  Handle record = pwml_NewHandleClear(sizeof(WindowRecord));
  SetWindowProcType(record, 3);
  EXPECT_EQ(WindowProcOf(reinterpret_cast<WindowRecord*>(*record)), &LibraryWindowProc);
  pwml_DisposeHandle(record);
  SetStandardWindowProcs(saved);
}

}  // namespace
}  // namespace pwtest

namespace pwtest {
namespace {

// One slot 57 call in parsed form. The objectId is matched with an object's elementId, not with
// its chart id, and index is the object's place in the list.
struct Notice {
  int16_t notice, objectId, sheetId, index;
  bool operator==(const Notice&) const = default;
};
// Filled by NoticeCanvas::Stop, so it is still empty while the canvas is listening, and cleared by
// the next NoticeCanvas.
std::vector<Notice> gNotices;
std::vector<std::pair<int16_t, int16_t>> gSheetTypes;  // type, sheet

// The current canvas for one placement: its chart-edit slot takes the placement notices; the
// sheet's chart type is watched through its stand-in.
class NoticeCanvas {
 public:
  NoticeCanvas() {
    gNotices.clear();
    gSheetTypes.clear();
    // Both setters return what was installed before; Stop needs the two values to put things back.
    saved_ = SetCurrentCanvas(&canvas_);
    savedProc_ = SetSheetChartTypeProc_seam(
        [](GrafPtr, int16_t type, int16_t sheet) { gSheetTypes.emplace_back(type, sheet); });
  }
  // Covers a test that leaves early through a failed ASSERT. After an explicit Stop it does
  // nothing.
  ~NoticeCanvas() { Stop(); }
  // The notices heard, from the canvas's slot 57 calls.
  void Stop() {
    // Without this check the destructor would add the same notices a second time after an explicit
    // Stop.
    if (stopped_) return;
    stopped_ = true;
    SetCurrentCanvas(saved_);
    SetSheetChartTypeProc_seam(savedProc_);
    for (const std::string& call : canvas_.calls) {
      int n = 0, id = 0, sheet = 0, index = 0;
      // All four numbers have to parse. Calls to other slots do not match the leading 57( and are
      // passed over.
      if (std::sscanf(call.c_str(), "57(%d,%d,%d,%d)", &n, &id, &sheet, &index) == 4)
        gNotices.push_back(Notice{int16_t(n), int16_t(id), int16_t(sheet), int16_t(index)});
    }
  }

 private:
  pwfake::RecordingCanvas canvas_;
  CPWCanvas* saved_ = nullptr;
  SheetChartTypeProc savedProc_ = nullptr;
  bool stopped_ = false;
};

// The member scrap_ owns the charts and elements that the items in these tests borrow. The items
// are therefore not disposed of, and one must not be used after the scrap behind it is rebuilt or
// released.
class LibraryItemPlacement : public ChartPage {
 protected:
  void SetUp() override {
    ChartPage::SetUp();
    pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) {
      ++gAlertCount;
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
    gAlertCount = 0;
  }
  void TearDown() override {
    pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) { return pwui::DefaultMessageBoxAnswer(r.type); });
    DisposeSelectionScrap(&scrap_);
    ChartPage::TearDown();
  }
  // Gives the engine settings for the chart and the page an object that names them by chartId. The
  // object is selected, so the next BuildSelectionScrap packs it. The result is the object's index
  // in the list, not the chart id.
  int16_t AddChartObject(int16_t chartId, int16_t type) {
    engine_->AddChart(chartId, type, 0, Pt(0, 0, 50, 50));
    const int16_t i = Add(Pt(10, 20, 60, 70), kKindChart);
    At(i)->chartId = chartId;
    At(i)->flags |= kObjSelected;
    return i;
  }
  // The page's rectangle and two charts (types 5 and 30) packed as an item.
  LibraryItemData TwoChartItem() {
    AddChartObject(1, 5);
    AddChartObject(2, 30);
    const int16_t rect = Add(Pt(100, 100, 110, 120));
    At(rect)->flags |= kObjSelected;
    // As a drag onto another plain drawing window packs it: charts travel as empty charts.
    EXPECT_EQ(BuildSelectionScrap(port_, &scrap_, 1, nullptr, 13), 1);
    // Only the handles are copied into the item, so it is good for as long as scrap_ is.
    LibraryItemData item;
    item.charts = scrap_.charts;
    item.elements = scrap_.elements;
    item.name = u"Two";
    return item;
  }
  // Walks the list in drawing order until a negative index ends it. The records are copied, so
  // they stay readable when the list is changed or resized afterwards.
  std::vector<ObjectRecord> Selected() {
    std::vector<ObjectRecord> out;
    const ObjectListHeader* h = ObjectListHeaderOf(list_);
    for (int16_t i = h->head; i >= 0; i = At(i)->next)
      if (At(i)->flags & kObjSelected) out.push_back(*At(i));
    return out;
  }
  SelectionScrap scrap_;
};

TEST_F(LibraryItemPlacement, ChartsGetNewIdsAndTheirObjectsFollow) {
  LibraryItemData item = TwoChartItem();
  // An empty chart the page held before, naming an id the item's charts also had.
  const int16_t empty = Add(Pt(0, 0, 5, 5), kKindEmptyChart);
  // This object must keep its id. The item's charts also arrive as empty charts, and giving out
  // the new ids must reach those and not one that was on the page before.
  At(empty)->chartId = 1;
  const std::string before = DumpList(list_);
  EXPECT_EQ(before, "10 0 1 0 10,20,60,70\n10 0 2 0 10,20,60,70\n5 0 0 0 100,100,110,120\n41 0 1 0 0,0,5,5\n");
  // Starts at 7 so that the -1 expected for an item of two charts is seen to be written.
  int16_t placed = 7, first = 0;
  ASSERT_EQ(PlaceLibraryItem(&item, port_, -1, -1, &placed, &first, false, false), 1);
  // Placing deselects the page's own objects and selects what it adds, so the selection is just
  // the three newcomers, in the order they were packed.
  const std::vector<ObjectRecord> fresh = Selected();
  ASSERT_EQ(fresh.size(), 3u) << DumpList(list_);
  // The old dump must be the beginning of the new one: the same objects with the same ids and
  // bounds, and the additions behind them.
  EXPECT_EQ(DumpList(list_).substr(0, before.size()), before) << "the page's own objects stay";
  EXPECT_NE(fresh[0].chartId, 1);
  EXPECT_NE(fresh[1].chartId, 2);
  EXPECT_NE(fresh[0].chartId, fresh[1].chartId);
  EXPECT_EQ(first, fresh[0].chartId);
  EXPECT_EQ(placed, -1) << "two charts: none is the placed one";
  EXPECT_EQ(RectText(fresh[0].bounds), "10,20,60,70") << "a negative point does not move";
  EXPECT_EQ(RectText(fresh[2].bounds), "100,100,110,120");
  EXPECT_EQ(GetChartTypeOfSettings(GetChartSettingsHandle(fresh[0].chartId)), 5);
  EXPECT_EQ(GetChartTypeOfSettings(GetChartSettingsHandle(fresh[1].chartId)), 30);
  // The new chart has settings of its own and does not share those of chart 1, from which they
  // were taken.
  EXPECT_NE(GetChartSettingsHandle(fresh[0].chartId), GetChartSettingsHandle(1));
}

TEST_F(LibraryItemPlacement, APointMovesTheNewObjectsTopLeftThere) {
  LibraryItemData item = TwoChartItem();
  int16_t placed = 0, first = 0;
  // The group moves as one. Its corner goes from 10,20 to 200,300, a shift of 190 and 280, so the
  // rectangle at 100,100 must land at 290,380 with its size unchanged.
  ASSERT_EQ(PlaceLibraryItem(&item, port_, 300 * P, 200 * P, &placed, &first, false, false), 1);
  const std::vector<ObjectRecord> fresh = Selected();
  ASSERT_EQ(fresh.size(), 3u);
  EXPECT_EQ(RectText(fresh[0].bounds), "200,300,250,350");
  EXPECT_EQ(RectText(fresh[2].bounds), "290,380,300,400");
}

// Where the whole-sheet bit of a chart's data links stands decides whether the ranges are fixed:
// the word at byte 8 of record 1, as the chart layer keeps it; the word at byte 2 holds other
// flags. Fixed ranges of an item whose ranges are valid are the table's used rectangle.
struct FixedRangesCase {
  const char* name;
  // The two flag words written into the 32-byte header record of the links.
  uint16_t wordAt2, wordAt8;
  int16_t rangesValid;
  // Decides where the table's first cell is expected: at row 1, column 1 when true, at row 0,
  // column 0 when false.
  bool fixed;
};
const FixedRangesCase kFixedRangesCases[] = {
    {"the whole-sheet bit at byte 8", 0, 0x10, 1, true},
    {"the bit at byte 8 among others", 0x1, 0x30, 1, true},
    {"the same value at byte 2 only", 0x10, 0, 1, false},
    {"the bit at byte 8, ranges not valid", 0, 0x10, 0, false},
};

TEST_F(LibraryItemPlacement, DataGoesIntoAnEmptySheetWithTheLinksUnderTheNewId) {
  // The document grows by one sheet entry behind its fixed part. The new bytes are zeroed before
  // sheetCount makes the entry visible.
  pwml_SetHandleSize(engine_->doc, kDocSheets + Size(sizeof(SheetEntry)));
  ASSERT_EQ(pwml_MemError(), noErr);
  std::memset(*engine_->doc + kDocSheets, 0, sizeof(SheetEntry));
  DocRecordOf(engine_->doc)->sheetCount = 1;
  SheetEntriesOf(engine_->doc)[0].sheetId = 1;
  // One item placed once a case, each time into a sheet of its own.
  LibraryItemData item = TwoChartItem();
  for (const FixedRangesCase& c : kFixedRangesCases) {
    SCOPED_TRACE(c.name);
    // The fake sheet lives for one case, so the entry's dataLink is set anew each time round and
    // cleared after the loop.
    pwfake::FakeSheet sheet(1);
    SheetEntriesOf(engine_->doc)[0].dataLink = pwbytes::ToSlot(sheet.link());
    // Chart 1 carries a table of 3 rows and 2 columns; chart 2's table is skipped by its marker.
    Handle table = NewCellTable();
    CellRecord cell;
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t col = 0; col < 2; ++col) {
        // The value tells where a cell came from: the first is 1, and row 2, column 1 holds 10 * 2
        // + 1 + 1 = 22.
        cell.SetNumber(10 * r + col + 1);
        ASSERT_EQ(SetCellGrowing(table, &cell, r, col), kStatusOK);
      }
    Handle tables = NewKeyedStore(kKeyedStoreSparse);
    KeyedStorePutHandle(tables, 0, 1, table);
    // The marker is a single byte under the chart id plus 10000, here 10002, while a table stands
    // under the plain chart id.
    const uint8_t marker = 1;
    KeyedStorePut(tables, 0, 2 + 10000, &marker, 1);
    pwml_DisposeHandle(table);
    Handle links = NewKeyedStore(kKeyedStoreSparse);
    // Chart 1 alone gets a block. Chart 2 has no links, and the placement must still succeed.
    KeyedStoreNewBlock(links, 0, kKeyedStoreSparse, -1);
    uint8_t header[32] = {};
    pwbytes::PutU16LE(header + 2, c.wordAt2);
    pwbytes::PutU16LE(header + 8, c.wordAt8);
    KeyedStorePut(links, KeyedStoreFind(links, 0, -1), 1, header, sizeof header);
    item.cellTables = tables;
    item.dataLinks = links;
    item.rangesValid = c.rangesValid;

    int16_t placed = 0, first = 0;
    NoticeCanvas canvas;
    ASSERT_EQ(PlaceLibraryItem(&item, port_, -1, -1, &placed, &first, true, true), 1);
    canvas.Stop();
    // Only the first chart's cells are placed: the sheet hears of its type once.
    EXPECT_EQ(gSheetTypes, (std::vector<std::pair<int16_t, int16_t>>{{5, 1}}));
    // Of the new objects only the rectangle is told: the charts arrive as empty charts.
    ASSERT_EQ(gNotices.size(), 1u);
    EXPECT_EQ(gNotices[0].notice, 0);
    EXPECT_EQ(At(gNotices[0].index)->kind, kKindRect);
    if (c.fixed) {
      // The used rectangle moves one row and column in (no heading marks): the cells land at
      // 1, 1, and that rectangle, rows 1 to 3 of columns 1 and 2, is the one range the sheet is
      // given, in the order its link reads.
      EXPECT_FALSE(sheet.Has(0, 0));
      ASSERT_TRUE(sheet.Has(1, 1));
      EXPECT_EQ(sheet.NumberAt(1, 1), 1);
      EXPECT_EQ(sheet.NumberAt(3, 2), 22);
      ASSERT_EQ(sheet.rangesSelected.size(), 1u);
      const CellRect r = sheet.rangesSelected[0];
      EXPECT_EQ((std::vector<int32_t>{r.top, r.left, r.bottom, r.right}), (std::vector<int32_t>{1, 1, 3, 2}));
    } else {
      // Without fixed ranges and without ranges of its own the table lands at the origin.
      ASSERT_TRUE(sheet.Has(0, 0));
      EXPECT_EQ(sheet.NumberAt(0, 0), 1);
      EXPECT_EQ(sheet.NumberAt(2, 1), 22);
      EXPECT_TRUE(sheet.rangesSelected.empty());
    }
    Handle doc = GetDocSettingsStore();
    // The value in first is the new id of the item's chart 1, so its links are looked up under the
    // negated value.
    const int32_t block = KeyedStoreFind(doc, 0, int16_t(-first));
    ASSERT_NE(block, 0);
    const Bytes h = RecordOf(doc, block, 1);
    ASSERT_EQ(h.size(), 32u);
    // As in a direct CopyDataLinksToDocument call, the header takes the sheet number at byte 10
    // and gains the lowest bit at byte 2.
    EXPECT_EQ(pwbytes::GetI16LE(&h[10]), 1);
    EXPECT_EQ(pwbytes::GetU16LE(&h[2]) & 1, 1);
    EXPECT_EQ(pwbytes::GetU16LE(&h[8]), c.wordAt8) << "the range flags travel as they are";
    pwml_DisposeHandle(tables);
    pwml_DisposeHandle(links);
  }
  // The last fake sheet is gone by now, so the entry must not keep pointing at it when the page is
  // torn down.
  SheetEntriesOf(engine_->doc)[0].dataLink = 0;
  DocRecordOf(engine_->doc)->sheetCount = 0;
}

TEST_F(LibraryItemPlacement, ADropTrackedWithoutMovingAddsNothing) {
  int16_t out = 5;
  // With no movement tracked the answer is 0 and the 5 in out stays as it was. A null port gives
  // the same answer.
  EXPECT_EQ(TrackItemPlacement(port_, LPoint{100 * P, 100 * P}, &out), 0);
  EXPECT_EQ(out, 5);
  EXPECT_EQ(TrackItemPlacement(nullptr, LPoint{0, 0}, &out), 0);
}

// Holds the arguments of the last selectChartDataInSheet call. The counter goes up by one a call,
// so a second, unwanted call would show.
struct DataSelection {
  int16_t chartId = 0, a = 0, flag = 0, b = 0;
  int calls = 0;
};
DataSelection gSelection;

TEST_F(LibraryItemPlacement, AOneChartItemIsThePlacedChartAndMeetsTheDocumentsData) {
  AddChartObject(4, 5);
  ASSERT_EQ(BuildSelectionScrap(port_, &scrap_, 1, nullptr, 13), 1);
  LibraryItemData item;
  item.charts = scrap_.charts;
  item.elements = scrap_.elements;
  CanvasWinServices services;
  services.selectChartDataInSheet = [](int16_t chartId, GrafPtr, int16_t a, int16_t flag, int16_t b) {
    // The old count is read before the assignment replaces the struct, so it carries on: 0 becomes
    // 1 on the first call.
    gSelection = DataSelection{chartId, a, flag, b, gSelection.calls + 1};
    return int16_t(1);
  };
  SetCanvasWinServices(&services);
  gSelection = DataSelection{};
  EXPECT_EQ(ApplyLibraryItem(&item, LPoint{-1, -1}, port_, kApplyRegenerateMode), 1);
  // The services are a local, so they are withdrawn as soon as the call under test returns and
  // nothing later can reach them.
  SetCanvasWinServices(nullptr);
  const std::vector<ObjectRecord> fresh = Selected();
  ASSERT_EQ(fresh.size(), 1u);
  // This is an index into the page's object list, not a chart id, and a negative value would mean
  // that no chart was placed.
  ASSERT_GE(item.placedChart, 0);
  EXPECT_EQ(At(item.placedChart)->chartId, fresh[0].chartId);
  EXPECT_NE(fresh[0].chartId, 4);
  EXPECT_EQ(gSelection.calls, 1);
  // The document's data is chosen for the new chart, not for chart 4, from which the item was
  // packed.
  EXPECT_EQ(gSelection.chartId, fresh[0].chartId);
  EXPECT_EQ(gSelection.a, 1);
  EXPECT_EQ(gSelection.flag, 0);
  EXPECT_EQ(gSelection.b, 1);
}

// A chart placed without the item's own data takes its data block from the front sheet's
// selection (types 31 and 37 read none), and its object can be found by its new id, so that
// connecting it to the document's data rebuilds it; with the item's own data the sheet's
// selection is not read.
TEST_F(LibraryItemPlacement, AChartWithoutItsOwnDataReadsTheFrontSheetsSelection) {
  struct Case {
    int16_t type;
    bool placeData;
    bool readsSelection;
  } const cases[] = {{5, false, true}, {31, false, false}, {37, false, false}, {5, true, false}};
  int16_t oldId = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.placeData ? ", own data" : ""));
    // The placement before left its chart selected, and that one must not be packed again. The ids
    // run from 21 to 24, so no case reuses the settings of another.
    DeselectAllObjects(port_, list_);
    AddChartObject(++oldId, c.type);
    DisposeSelectionScrap(&scrap_);
    ASSERT_EQ(BuildSelectionScrap(port_, &scrap_, 1, nullptr, 13), 1);
    LibraryItemData item;
    item.charts = scrap_.charts;
    item.elements = scrap_.elements;
    // Cleared after the packing, so that only requests made by the placement itself are looked at.
    engine_->dataBuilds.clear();
    int16_t placed = -1, first = 0;
    ASSERT_EQ(PlaceLibraryItem(&item, port_, -1, -1, &placed, &first, c.placeData, false), 1);
    ASSERT_GT(first, 0);
    // A request is a pair whose first value is the chart id. It must carry the new id, and a
    // request for the packed chart would not count.
    const bool asked = std::find_if(engine_->dataBuilds.begin(), engine_->dataBuilds.end(), [&](const auto& b) {
                         return b.first == first && b.second == 0;
                       }) != engine_->dataBuilds.end();
    EXPECT_EQ(asked, c.readsSelection);
    if (c.readsSelection) {
      EXPECT_NE(KeyedStoreFind(GetDocSettingsStore(), 0, int16_t(-first)), 0) << "the chart has a data block";
      ChartObjectInfo info{};
      EXPECT_NE(GetChartObjectInfo(first, &info), 0) << "its object is found by the new id";
      EXPECT_EQ(info.index, placed);
    }
  }
}

TEST_F(LibraryItemPlacement, RefusedItemsLeaveThePageAlone) {
  LibraryItemData item = TwoChartItem();
  const std::string before = DumpList(list_);
  // Into a window that is not a plain drawing window.
  Record()->windowProc = WindowProcId(LibraryWindowProc);
  EXPECT_EQ(ApplyLibraryItem(&item, LPoint{-1, -1}, port_, 0), 0);
  EXPECT_EQ(gAlertCount, 1);
  Record()->windowProc = WindowProcId(PageWindow);
  for (const ObjectRecord& r : Selected()) (void)r;
  // Sixteen charts: more than the pair list holds.
  Handle many = ChartsStore(16);
  LibraryItemData big;
  big.charts = many;
  // Borrowed from the first item, whose handles belong to scrap_; only the store of sixteen charts
  // is released at the end.
  big.elements = item.elements;
  int16_t placed = 0, first = 0;
  // Both ways in refuse sixteen charts, and silently: the alert count stays at the 1 that the
  // wrong window caused.
  EXPECT_EQ(PlaceLibraryItem(&big, port_, -1, -1, &placed, &first, false, false), 0);
  EXPECT_EQ(ApplyLibraryItem(&big, LPoint{-1, -1}, port_, 0), 0);
  EXPECT_EQ(gAlertCount, 1);
  // Deselection aside, nothing changed.
  const std::string after = DumpList(list_);
  EXPECT_EQ(after, before);
  pwml_DisposeHandle(many);
}

// Without a current chart an item of elements only becomes the pictograph of the selected shape:
// the shape takes a copy of the drawing and the pictograph fill; nothing is placed. An item with
// charts, or a page with nothing selected, is not taken.
TEST_F(LibraryItemPlacement, ElementsOnlyBecomeThePictographOfTheSelection) {
  const int16_t source = Add(Pt(0, 0, 10, 10));
  At(source)->flags |= kObjSelected;
  ASSERT_EQ(BuildSelectionScrap(port_, &scrap_, 1, nullptr, kScrapNoPicture), 1);
  // The source has to be out of the selection, or it would be the shape that receives its own
  // drawing.
  DeselectAllObjects(port_, list_);
  const int16_t target = Add(Pt(50, 50, 90, 120));
  LibraryItemData item;
  item.elements = scrap_.elements;
  UpdateSelectionInfo(port_);
  EXPECT_EQ(UseItemAsPictograph(&item, port_), 0) << "nothing selected";

  At(target)->flags |= kObjSelected;
  // The flags were changed by hand, so the selection info has to be brought up to date before a
  // call that goes by the selection.
  UpdateSelectionInfo(port_);
  LibraryItemData withCharts;
  Handle charts = ChartsStore(1);
  withCharts.charts = charts;
  withCharts.elements = scrap_.elements;
  EXPECT_EQ(UseItemAsPictograph(&withCharts, port_), 0) << "an item with charts";
  pwml_DisposeHandle(charts);
  // A refused item must not have left a drawing on the shape.
  EXPECT_FALSE(At(target)->flags & kObjAttachedList);

  const int16_t objects = CountObjects(list_, false);
  EXPECT_EQ(ApplyLibraryItem(&item, LPoint{-1, -1}, port_, 0), 1);
  EXPECT_EQ(CountObjects(list_, false), objects) << "no new objects";
  ASSERT_TRUE(At(target)->flags & kObjAttachedList);
  // The shape's link slot now holds the handle of an object list of its own, with the one
  // rectangle that was packed.
  Handle drawing = pwbytes::FromSlot<char*>(At(target)->link);
  ASSERT_NE(ObjectListHeaderOf(drawing), nullptr);
  EXPECT_EQ(CountObjects(drawing, false), 1);
  EXPECT_EQ(AttributesOf(target)->fillMode, kPictoDefaultFill);
}

// The mode of the current chart's selection: only a selected plot symbol as the last selected
// element gives mode 2 and the stretch fill byte.
TEST_F(LibraryItemPlacement, PictographModeOfSelectionAsksForTheLastSelectedSymbol) {
  const int16_t chart = AddChartObject(3, 2);
  Handle elements = nullptr;
  ASSERT_EQ(NewObjectList(&elements), 1);
  // The chart's elements live in a separate list, hung on its data slot; indexes of bar, symbol
  // and later are places in that list and not on the page.
  At(chart)->data = pwbytes::ToSlot(elements);
  const int16_t bar = Add(Pt(0, 0, 5, 5), kKindRect, RectObjectProc, elements);
  const int16_t symbol = Add(Pt(5, 5, 8, 8), kKindSymbol, RectObjectProc, elements);
  const int16_t later = Add(Pt(9, 9, 12, 12), kKindRect, RectObjectProc, elements);
  const struct Row {
    const char* name;
    bool current;
    // The elements to select. Which of them is last follows from their order in the list, not from
    // the order given here.
    std::vector<int16_t> selected;
    int16_t answer;
  } rows[] = {
      {"no current chart", false, {symbol}, 0},
      {"nothing selected", true, {}, 0},
      {"a symbol selected", true, {symbol}, 1},
      {"a symbol, then a bar after it", true, {symbol, later}, 0},
      {"a bar, then the symbol", true, {bar, symbol}, 1},
  };
  for (const Row& r : rows) {
    for (int16_t i : {bar, symbol, later}) At(i, elements)->flags &= ~kObjSelected;
    for (int16_t i : r.selected) At(i, elements)->flags |= kObjSelected;
    SelectionRecord* s = Selection();
    // A chart is current when the selection names both its index and the list that holds it; -1
    // and an empty slot stand for none.
    s->chartIndex = r.current ? chart : int16_t(-1);
    s->chartList = r.current ? pwbytes::ToSlot(list_) : 0u;
    // The zeros here and the -1 in mode are what must still be there when the answer is 0.
    uint8_t options[32] = {};
    int16_t mode = -1;
    EXPECT_EQ(PictographModeOfSelection(port_, options, &mode), r.answer) << r.name;
    EXPECT_EQ(options[8], r.answer ? 179 : 0) << r.name;
    EXPECT_EQ(mode, r.answer ? 2 : -1) << r.name;
  }
  // Selection and chart let go of the lists before the elements are disposed of, so nothing points
  // at freed memory when the page is torn down.
  Selection()->chartIndex = -1;
  Selection()->chartList = 0;
  At(chart)->data = 0;
  DisposeObjectList(elements, nullptr);
  // Without a live current canvas the chart cannot take the drawing.
  const uint8_t options[32] = {};
  int16_t status = 99;
  EXPECT_FALSE(ApplyPictographToChart(options, 1, nullptr, &status));
  // A refused call does not write a status, so the 99 is still there.
  EXPECT_EQ(status, 99);
}

TEST_F(LibraryItemPlacement, AConnectedChartTakesTheItemsNameBetweenTheCanvasNotices) {
  // When the service answers 0 the chart stays unconnected: no notice goes out and the title
  // remains empty, yet the chart is placed and ApplyLibraryItem still gives 1.
  struct Case {
    int16_t connects;
    std::vector<int16_t> notices;
    std::u16string name;
  } cases[] = {{1, {0, 1, 2}, u"Sales by region"}, {0, {}, u""}};
  for (const Case& c : cases) {
    DeselectAllObjects(port_, list_);
    const int16_t source = AddChartObject(4, 5);
    At(source)->elementId = 33;
    DisposeSelectionScrap(&scrap_);
    ASSERT_EQ(BuildSelectionScrap(port_, &scrap_, 1, nullptr, 13), 1);
    LibraryItemData item;
    item.charts = scrap_.charts;
    item.elements = scrap_.elements;
    item.name = u"Sales by region";
    CanvasWinServices services;
    // Neither lambda captures anything, so the conditional can turn both into the same function
    // pointer type.
    services.selectChartDataInSheet = c.connects
                                          ? [](int16_t, GrafPtr, int16_t, int16_t, int16_t) { return int16_t(1); }
                                          : [](int16_t, GrafPtr, int16_t, int16_t, int16_t) { return int16_t(0); };
    SetCanvasWinServices(&services);
    NoticeCanvas canvas;
    EXPECT_EQ(ApplyLibraryItem(&item, LPoint{-1, -1}, port_, 0), 1);
    SetCanvasWinServices(nullptr);
    canvas.Stop();
    ASSERT_GE(item.placedChart, 0);
    const int16_t id = At(item.placedChart)->chartId;
    std::vector<int16_t> seen;
    for (const Notice& n : gNotices) {
      seen.push_back(n.notice);
      // The notices must name the placed object by its place in the list and by its elementId,
      // though the source object is still on the page.
      EXPECT_EQ(n.index, item.placedChart);
      EXPECT_EQ(n.objectId, At(item.placedChart)->elementId);
    }
    EXPECT_EQ(seen, c.notices) << c.connects;
    // Zeroed beforehand, so that a chart without a record 99 reads as one with an empty title.
    char16_t title[256] = {};
    KeyedStoreGet(GetChartSettingsHandle(id), 0, 99, title, sizeof title);
    EXPECT_EQ(std::u16string(title), c.name) << c.connects;
  }
}

TEST_F(LibraryItemPlacement, ALinkedSecondChartFollowsToItsNewIdOrLetsGo) {
  AddChartObject(1, 5);
  AddChartObject(2, 30);
  const int16_t follows = AddChartObject(1, 5);
  At(follows)->flags |= kObjLinkedToChart;
  // In a linked object elementId holds the id of the chart it follows. Chart 2 is packed along, so
  // this link can be moved to its new id; chart 9 is not, so the other link has to be dropped.
  At(follows)->elementId = 2;
  const int16_t stranger = AddChartObject(2, 30);
  At(stranger)->flags |= kObjLinkedToChart;
  At(stranger)->elementId = 9;
  ASSERT_EQ(BuildSelectionScrap(port_, &scrap_, 1, nullptr, 13), 1);
  LibraryItemData item;
  item.charts = scrap_.charts;
  item.elements = scrap_.elements;
  int16_t placed = 0, first = 0;
  ASSERT_EQ(PlaceLibraryItem(&item, port_, -1, -1, &placed, &first, false, false), 1);
  const std::vector<ObjectRecord> fresh = Selected();
  ASSERT_EQ(fresh.size(), 4u);
  auto rebuilds = [](int16_t chartId) {
    const Bytes changes = RecordOf(GetChartSettingsHandle(chartId), 0, kChartChangeRecordId);
    // The change word is 32 bits at byte 16, so a record of fewer than 20 bytes counts as no
    // rebuild.
    return changes.size() >= 20 && (pwbytes::GetU32LE(&changes[16]) & kChangeRebuildChart);
  };
  // The chart that was packed stays as it is on the page and must not be marked.
  EXPECT_FALSE(rebuilds(1));
  EXPECT_TRUE(rebuilds(fresh[0].chartId)) << "each new chart is to be built again";
  EXPECT_TRUE(rebuilds(fresh[1].chartId));
  EXPECT_TRUE(fresh[2].flags & kObjLinkedToChart);
  EXPECT_EQ(fresh[2].elementId, fresh[1].chartId) << "linked to the new chart 2";
  EXPECT_FALSE(fresh[3].flags & kObjLinkedToChart) << "chart 9 is not the item's";
  EXPECT_EQ(fresh[3].elementId, 0);
}

TEST_F(LibraryItemPlacement, AChartFillsTheLayoutPlaceholderBeingFilled) {
  // With mode 1 the new chart (kind 41) takes the place of the placeholder (123) in the drawing
  // order and moves to its corner, 200,210, but keeps its own size of 50 by 50. With mode 0 the
  // placeholder stays, and the chart goes last and does not move.
  struct Case {
    int32_t mode;
    const char* order;  // kinds in drawing order after the placement
    const char* placed;
  } cases[] = {{1, "10 41 5", "200,210,250,260"}, {0, "10 123 5 41", "10,20,60,70"}};
  for (const Case& c : cases) {
    // The pending chart is state outside the page, so it is reset before each case along with the
    // selection.
    ResetPendingChart();
    DeselectAllObjects(port_, list_);
    const int16_t source = AddChartObject(4, 5);
    const int16_t holder = Add(Pt(200, 210, 260, 300), 123);
    Add(Pt(0, 0, 5, 5));
    DisposeSelectionScrap(&scrap_);
    ASSERT_EQ(BuildSelectionScrap(port_, &scrap_, 1, nullptr, 13), 1);
    // Takes the source out of the selection again, since the chart expected there after the
    // placement is the new one.
    At(source)->flags &= ~kObjSelected;
    LibraryItemData item;
    item.charts = scrap_.charts;
    item.elements = scrap_.elements;
    Selection()->placeholderMode = c.mode;
    EXPECT_EQ(PlaceholderBeingFilled(port_), c.mode ? holder : -1);
    EXPECT_EQ(ApplyLibraryItem(&item, LPoint{-1, -1}, port_, kApplyPlaceData), 1);
    // Switched off straight after the call, so that the mode does not carry over into the next
    // case.
    Selection()->placeholderMode = 0;
    std::string order;
    for (int16_t i = ObjectListHeaderOf(list_)->head; i >= 0; i = At(i)->next)
      order += (order.empty() ? "" : " ") + std::to_string(At(i)->kind);
    EXPECT_EQ(order, c.order) << c.mode;
    const std::vector<ObjectRecord> fresh = Selected();
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(RectText(fresh[0].bounds), c.placed) << "at the placeholder's top left";
    // Once the item is placed, no placement may be left waiting, whether or not a placeholder was
    // filled.
    EXPECT_EQ(PendingChart().placementIndex, -1);
    // The next case starts on an empty page.
    while (ObjectListHeaderOf(list_)->head >= 0) FreeObjectRecord(list_, ObjectListHeaderOf(list_)->head);
  }
}

}  // namespace
}  // namespace pwtest
