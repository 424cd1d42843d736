/*
 * Checks the document record, a resizable block with a fixed header and one entry per sheet behind
 * it, and the page, chart and settings blocks that it holds by slot. The basic fixture makes a new
 * record and makes it current for each test, because calls such as DeleteSheet take no record and
 * work on the current one. The derived fixture adds fake window ports whose window records point
 * to the document, so pages can be added, looked up and closed without real windows. Adding or
 * deleting a sheet resizes the record, so its address is fetched again through the handle instead
 * of being kept. Tests that change global state put it back before they end.
 */
#include "model/doc_record.h"

#include <cstring>

#include <gtest/gtest.h>

#include <QPrinterInfo>

#include "chart/chart_list.h"
#include "chart/current_chart.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/default_sheet_font.h"
#include "model/document_sheets.h"
#include "model/front_sheet.h"
#include "core/port_links.h"
#include "core/window_records.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/support/heap_scramble.h"
#include "tests/support/least_forms.h"

namespace {

// Record fields keep handles as 32-bit slots, so a field has to pass through here before its block
// can be reached.
Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

// Gives a test its own current record and afterwards puts back the one that was current before.
class DocRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = NewDocRecord();
    ASSERT_NE(doc_, nullptr);
    // The setter returns the record it replaces, which is what TearDown needs for the restore.
    saved_ = SetCurrentDocRecord(doc_);
  }
  void TearDown() override {
    // Disposal comes before the restore because it can leave no current record, as
    // DisposalKeepsPagesWhoseWindowsMeetTheMask shows. In the other order saved_ could be lost
    // again.
    if (doc_) DisposeDocRecord(doc_, 1, 0);
    SetCurrentDocRecord(saved_);
  }
  // Follows the handle anew at each use. AddSheet and DeleteSheet change the block's size and may
  // move it, so a pointer taken before such a call can be stale.
  DocRecord* D() { return DocRecordOf(doc_); }

  Handle doc_ = nullptr;
  Handle saved_ = nullptr;
};

TEST_F(DocRecordTest, CreationDefaults) {
  EXPECT_EQ(pwml_GetHandleSize(doc_), kDocRecordHeaderSize);
  const DocRecord* d = D();
  EXPECT_EQ(d->docFlags, 0);
  EXPECT_EQ(d->sheetSlots, 0);
  EXPECT_EQ(d->sheetCount, 0);
  // In spite of the name this is the id that the next sheet gets: it starts at 1 and the first
  // sheet is 1. lastPageId differs, being the last id given out, and so starts at 0.
  EXPECT_EQ(d->lastSheetId, 1);
  EXPECT_EQ(d->currentSheetId, -1);
  EXPECT_EQ(d->currentSheetIndex, 0);
  EXPECT_EQ(d->lastPageId, 0);
  EXPECT_EQ(d->backgroundPageId, -1);
  EXPECT_EQ(d->idTableSize, 476);
  // The sheet id table takes 476 bytes from offset 940, and the page id table follows directly:
  // 940 + 476 = 1416.
  EXPECT_EQ(d->sheetTableOffset, 940);
  EXPECT_EQ(d->pageTableOffset, 1416);
  for (int i = 0; i < 476; ++i) {
    // The tables are indexed by id and hold the entry's index in one byte; 255 means that the id
    // has no entry.
    ASSERT_EQ(d->sheetIdTable[i], 255) << i;
    ASSERT_EQ(d->pageIdTable[i], 255) << i;
  }
  EXPECT_NE(H(d->settingsStore), nullptr);
  EXPECT_NE(H(d->chartList), nullptr);
  EXPECT_NE(H(d->emptyStore1948), nullptr);
  ASSERT_NE(H(d->pageList), nullptr);
  EXPECT_EQ(pwml_GetHandleSize(H(d->pageList)), 0);
  // The colour table stays 0 in a bare record; it is the bridge's Init that builds one.
  EXPECT_EQ(d->colorTable, 0u);
  EXPECT_EQ(d->printRecord, 0u);

  Handle info = H(d->docInfo);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(pwml_GetHandleSize(info), kDocInfoSize);
  EXPECT_EQ(pwbytes::GetU32LE(*info), 0x00180141u);
  EXPECT_EQ(uint8_t((*info)[8]), 64);
  EXPECT_EQ(uint8_t((*info)[9]), 36);
  EXPECT_EQ(pwbytes::GetU16LE(*info + 26), 0xEE00);
  double created = 0;
  // The double is copied out with memcpy because its address inside the block need not be aligned
  // for a double.
  std::memcpy(&created, *info + 16, sizeof created);
  EXPECT_GT(created, 0.0);

  // A new record has no sheets: nothing is found, and no current sheet is answered.
  EXPECT_EQ(FindSheet(doc_, 1), nullptr);
  EXPECT_EQ(FindSheetIndex(doc_, 1), -1);
  EXPECT_EQ(GetCurrentSheet(doc_), nullptr);
  EXPECT_EQ(GetFrontSheet(), nullptr);
  EXPECT_EQ(GetCurrentSheet(nullptr), nullptr);
  // FindPage answers a position counted from 1, so 0 means not found, while FindSheetIndex counts
  // from 0 and needs -1 for that. The page pointer may be null when just the position is wanted.
  EXPECT_EQ(FindPage(doc_, 1, nullptr), 0);
}

TEST_F(DocRecordTest, PageSettingsWithoutPrinterAreUSLetter) {
  // The numbers below are the fallback for a machine without a default printer and need not hold
  // where one is set up.
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a default printer is configured";
  const DocRecord* d = D();
  for (const PageSettings* s : {&d->pageSettings, &d->pageSettings2}) {
    // US Letter in points: 11 inches * 72 = 792 and 8.5 inches * 72 = 612.
    EXPECT_EQ(s->longSide, 792);
    EXPECT_EQ(s->shortSide, 612);
    EXPECT_EQ(s->edges[0], 13);
    EXPECT_EQ(s->edges[1], 13);
    // The third edge is taken from the short side, 612 - 13 = 599, and the fourth from the long
    // side, 792 - 13 = 779, although the page is portrait.
    EXPECT_EQ(s->edges[2], 612 - 13);
    EXPECT_EQ(s->edges[3], 792 - 13);
    EXPECT_EQ(s->landscape, 0);
    EXPECT_EQ(s->paperCode, 0);
  }
  EXPECT_EQ(d->pageLayout[1], 1);  // portrait
  // The layout counts in 1/256 of a point, so the height of 792 points is stored as 202752.
  EXPECT_EQ(pwbytes::GetI32LE(d->pageLayout + 8), 792 * 256);
  EXPECT_EQ(pwbytes::GetI32LE(d->pageLayout + 12), 612 * 256);
  EXPECT_EQ(pwbytes::GetU32LE(d->pageLayout + 16), 0x00010001u);
}

TEST_F(DocRecordTest, SheetsOfEachKindTakeGrowingIds) {
  struct Row {
    int16_t kind;
    int32_t flags;
    uint8_t size;
    Size sheetDataSize;
  };
  // Kind 0 is a data sheet: its sheet data block exists but is empty. Kinds 16 and 3 use 12 points
  // and 28 bytes of data, while kind 8 keeps 9 points and has 380 bytes.
  const Row rows[] = {{0, kSheetSeriesInColumns, 9, 0}, {8, kSheetKind8, 9, 380}, {16, kSheetKind16, 12, 28},
                      {3, kSheetNumbered, 12, 28}};
  int16_t expected = 1;
  for (const Row& r : rows) {
    const int16_t id = AddSheet(nullptr, doc_, r.kind);
    EXPECT_EQ(id, expected++) << r.kind;
    const SheetEntry* s = FindSheet(doc_, id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sheetFlags, r.flags) << r.kind;
    EXPECT_EQ(s->fontSize, r.size) << r.kind;
    EXPECT_EQ(s->byte157, 1);
    // Row heights are whole multiples of 256, so nothing may be left in the low byte.
    EXPECT_EQ(s->rowHeight % 256, 0);
    EXPECT_NE(H(s->dataLink), nullptr) << r.kind;
    ASSERT_NE(H(s->sheetData), nullptr) << r.kind;
    EXPECT_EQ(pwml_GetHandleSize(H(s->sheetData)), r.sheetDataSize) << r.kind;
  }
  EXPECT_EQ(D()->sheetCount, 4);
  EXPECT_EQ(D()->sheetSlots, 4);
  // The sheet entries share the record's own block, so four sheets make it four entries longer
  // than the header.
  EXPECT_EQ(pwml_GetHandleSize(doc_), kDocRecordHeaderSize + 4 * kSheetEntrySize);
  // The two counters run separately by kind: of the four sheets one is a data sheet and one is
  // numbered, so both stand at 1.
  EXPECT_EQ(D()->dataSheetCounter, 1);
  EXPECT_EQ(D()->numberedSheetCounter, 1);
  EXPECT_EQ(FirstDataSheetId(doc_), 1);
  EXPECT_EQ(NextDataSheetId(doc_, 1, true), -1);
  EXPECT_EQ(FindKind16SheetId(), 3);
  EXPECT_EQ(FindKind8SheetId(), 2);
  // Ids start at 1 and indexes at 0, so id 1 maps to index 0 and id 4 to index 3.
  for (int16_t i = 0; i < 4; ++i) EXPECT_EQ(D()->sheetIdTable[i + 1], i);

  // A data sheet added through the data bridge carries a link, unless told not to.
  const int16_t linked = AddDataSheet(0, doc_, false);
  const int16_t bare = AddDataSheet(0, doc_, true);
  EXPECT_EQ(linked, 5);
  EXPECT_EQ(bare, 6);
  EXPECT_EQ(FindSheet(doc_, linked)->sheetFlags, kSheetSeriesInColumns);
  EXPECT_NE(GetSheetDataLink(doc_, linked), nullptr);
  EXPECT_EQ(GetSheetDataLink(doc_, bare), nullptr);
  // The last argument picks the direction: false looks towards later sheets, true towards earlier
  // ones. With data sheets 1, 5 and 6, going on from 1 gives 5 and going back from 6 gives 5 as
  // well. Going back from 1 found nothing above.
  EXPECT_EQ(NextDataSheetId(doc_, 1, false), 5);
  EXPECT_EQ(NextDataSheetId(doc_, 6, true), 5);
}

TEST_F(DocRecordTest, DeletingSheetsKeepsTheCurrentOneAndNeverReusesIds) {
  for (int i = 0; i < 4; ++i) AddSheet(nullptr, doc_, 0);  // ids 1..4
  ASSERT_EQ(SetCurrentSheet(doc_, 3), 1);
  EXPECT_EQ(D()->currentSheetIndex, 2);
  // An id without a sheet is refused and sheet 3 stays current, which the checks after the next
  // deletion depend on.
  EXPECT_EQ(SetCurrentSheet(doc_, 9), 0);

  // Deleting a sheet before the current one leaves the index on the same sheet.
  EXPECT_EQ(DeleteSheet(1), 1);
  // Sheet 3 stood at index 2 of 1, 2, 3, 4. Without sheet 1 it stands at index 1, so the stored
  // index has to go down by one with it.
  EXPECT_EQ(D()->currentSheetIndex, 1);
  EXPECT_EQ(GetCurrentSheet(doc_)->sheetId, 3);
  EXPECT_EQ(D()->sheetCount, 3);
  EXPECT_EQ(pwml_GetHandleSize(doc_), kDocRecordHeaderSize + 3 * kSheetEntrySize);
  EXPECT_EQ(FindSheet(doc_, 1), nullptr);
  // The deleted id goes back to 255, and the sheets behind it get their new, lower indexes: sheet
  // 4 moves from 3 to 2.
  EXPECT_EQ(D()->sheetIdTable[1], 255);
  EXPECT_EQ(FindSheetIndex(doc_, 4), 2);

  // Deleting the current sheet at the last index moves the index onto a sheet that exists.
  ASSERT_EQ(SetCurrentSheet(doc_, 4), 1);
  EXPECT_EQ(DeleteSheet(4), 1);
  // Sheet 4 was at index 2 of 2, 3, 4. Once it is gone the highest index is 1, which is sheet 3,
  // and the current id has to change along with the index.
  EXPECT_EQ(D()->currentSheetIndex, 1);
  ASSERT_NE(GetCurrentSheet(doc_), nullptr);
  EXPECT_EQ(GetCurrentSheet(doc_)->sheetId, 3);
  EXPECT_EQ(D()->currentSheetId, 3);
  EXPECT_EQ(NextSheetId(), 2);

  EXPECT_EQ(DeleteSheet(3), 1);
  EXPECT_EQ(DeleteSheet(2), 0);  // the only sheet stays
  EXPECT_EQ(D()->sheetCount, 1);
  EXPECT_EQ(DeleteSheet(42), 0);
  // Ids 1 to 4 have been given out, so the new sheet is 5 although a single sheet is left. A freed
  // id given out again could make an old reference point to the wrong sheet.
  EXPECT_EQ(AddSheet(nullptr, doc_, 0), 5);
}

TEST_F(DocRecordTest, IdTableIsOnlyAHint) {
  // The next sheet takes this value as its id. 500 lies past the 476 table entries, so the lookup
  // has to search the sheet entries themselves.
  D()->lastSheetId = 500;
  AddSheet(nullptr, doc_, 0);  // 500: beyond the table
  AddSheet(nullptr, doc_, 0);  // 501
  EXPECT_EQ(FindSheetIndex(doc_, 500), 0);
  EXPECT_EQ(FindSheetIndex(doc_, 501), 1);
  // A negative id must be turned away before it serves as an index into the table.
  EXPECT_EQ(FindSheetIndex(doc_, -3), -1);

  // A stale entry that names an index beyond the sheets, or a sheet with another id.
  D()->lastSheetId = 7;
  const int16_t seven = AddSheet(nullptr, doc_, 0);
  // There are three sheets, so a hint of 200 must be checked against the count before it is
  // followed.
  D()->sheetIdTable[seven] = 200;
  EXPECT_EQ(FindSheetIndex(doc_, seven), 2);
  // Index 0 exists but belongs to sheet 500. The lookup has to compare the id it finds there with
  // the one asked for, and search when they differ.
  D()->sheetIdTable[seven] = 0;
  EXPECT_EQ(FindSheetIndex(doc_, seven), 2);
}

TEST_F(DocRecordTest, PageLookupChecksThePageCount) {
  for (int16_t id : {1, 2}) {
    const int16_t index = AppendPageEntry(doc_);
    ASSERT_GE(index, 0);
    // The list is reached through its handle after AppendPageEntry has returned, since growing the
    // list may move it.
    reinterpret_cast<PageEntry*>(*H(D()->pageList))[index].pageId = id;
  }
  // The ids were written straight into the entries, so the id table does not know them until it is
  // rebuilt.
  RebuildIdTables(doc_);
  PageEntry* page = nullptr;
  EXPECT_EQ(FindPage(doc_, 2, &page), 2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->pageId, 2);

  // The list still holds the bytes of page 2 and the table still names it, but the count
  // says there is one page: page 2 is not in the document.
  D()->pageCount = 1;
  EXPECT_EQ(FindPage(doc_, 2, &page), 0);
  // A failed lookup also clears the caller's pointer, so the entry found by the earlier call
  // cannot be used by mistake.
  EXPECT_EQ(page, nullptr);
  PageEntry copy{};
  EXPECT_EQ(GetPageById(doc_, 2, &copy), 0);
  EXPECT_EQ(GetPageById(doc_, 1, &copy), 1);
  EXPECT_EQ(copy.pageId, 1);
  D()->pageCount = 2;
}

// Adds windows to the basic fixture. The port layer is a member, so it still exists while TearDown
// disposes of the record.
class DocRecordPagesTest : public DocRecordTest {
 protected:
  // Makes a port that is ready to become a page: its window record names the document, an empty
  // object list and a zeroed selection record. It has no page id until AddPage gives it one.
  GrafPtr NewPagePort() {
    GrafPtr port = ports_.NewPort();
    Handle list = nullptr;
    NewObjectList(&list);
    Handle selection = pwml_NewHandleClear(int32_t(sizeof(SelectionRecord)));
    // Reached after the allocations, which may move it.
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
    w->docRecord = pwbytes::ToSlot(doc_);
    w->objectList = pwbytes::ToSlot(list);
    w->selectionRecord = pwbytes::ToSlot(selection);
    return port;
  }
  pwfake::FakePortLayer ports_;
};

// A first page has no page to copy its size from: it takes the document's page size (height,
// then width, at 8 and 12 of the page layout), as a page read from a file does; a page that has
// a size, or a document without one, keeps what the page has.
TEST_F(DocRecordPagesTest, AFirstPageTakesTheDocumentsPageSize) {
  struct Case {
    const char* name;
    int32_t docHeight, docWidth, pageHeight, pageWidth;
    int32_t wantHeight, wantWidth;
  };
  const Case cases[] = {
      {"a new page", 792 * 256, 612 * 256, 0, 0, 792 * 256, 612 * 256},
      {"a page with its size", 792 * 256, 612 * 256, 500, 400, 500, 400},
      {"a document without a size", 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A count of 0 makes the page of this round a first page again. Otherwise the later cases
    // would find an earlier round's page to copy the size from.
    D()->pageCount = 0;
    pwbytes::PutU32LE(D()->pageLayout + 8, uint32_t(c.docHeight));
    pwbytes::PutU32LE(D()->pageLayout + 12, uint32_t(c.docWidth));
    GrafPtr port = NewPagePort();
    WindowRecordOf(GetPortWindowRecord(port))->pageHeight = c.pageHeight;
    WindowRecordOf(GetPortWindowRecord(port))->pageWidth = c.pageWidth;
    // The second argument is 0 for a plain page and 1 for a background page; -1 as the id asks for
    // a new one.
    ASSERT_EQ(AddPage(port, 0, -1), 1) << c.name;
    const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
    EXPECT_EQ(w->pageHeight, c.wantHeight) << c.name;
    EXPECT_EQ(w->pageWidth, c.wantWidth) << c.name;
  }
}

TEST_F(DocRecordPagesTest, AddFindCloseAndDeletePages) {
  GrafPtr plain = NewPagePort();
  GrafPtr background = NewPagePort();
  GrafPtr second = NewPagePort();
  // The odd height and the grid bytes 1 to 40 mark this page, so that a copy of them in a later
  // page can be recognised.
  WindowRecordOf(GetPortWindowRecord(plain))->pageHeight = 11111;
  for (int i = 0; i < 40; ++i) WindowRecordOf(GetPortWindowRecord(plain))->gridSettings[i] = uint8_t(i + 1);

  EXPECT_EQ(AddPage(plain, 0, -1), 1);
  EXPECT_EQ(AddPage(background, 1, -1), 1);
  // Naming page 2 as the document's background is what makes the next plain page link to it.
  D()->backgroundPageId = 2;
  EXPECT_EQ(AddPage(second, 0, -1), 1);
  EXPECT_EQ(D()->pageCount, 3);
  EXPECT_EQ(D()->lastPageId, 3);
  EXPECT_EQ(GetPortPageId(second), 3);
  EXPECT_EQ(WindowRecordOf(GetPortWindowRecord(second))->pageId, 3);

  // The new page copied the plain page's grid and size, and took the background link.
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(second));
  EXPECT_EQ(w->pageHeight, 11111);
  EXPECT_EQ(w->gridSettings[39], 40);
  PageEntry* page = nullptr;
  ASSERT_EQ(FindPage(doc_, 3, &page), 3);
  // The handle is kept instead of the entry pointer because the record is read again after
  // ClosePage has taken an entry out of the page list.
  Handle selection = H(page->selectionRecord);
  EXPECT_EQ(pwbytes::GetU32LE(*selection + kPageLinkBackgroundDrawing), pwbytes::ToSlot(GetPortWindowRecord(background)));
  EXPECT_EQ(pwbytes::GetI16LE(*selection + kPageLinkBackgroundId), 2);
  ASSERT_EQ(FindPage(doc_, 2, &page), 2);
  EXPECT_EQ(page->pageFlags, kPageBackground);
  EXPECT_EQ(pwbytes::GetI16LE(*H(page->selectionRecord) + kPageLinkBackgroundId), 0);  // a background gets no link

  // An existing id reuses its entry; an id no page has is refused.
  EXPECT_EQ(AddPage(second, 0, 3), 1);
  EXPECT_EQ(D()->pageCount, 3);
  EXPECT_EQ(AddPage(second, 0, 77), 0);

  // kind[0] receives the page or sheet id and kind[1] the kind of window: 0 for a plain page, 1
  // for a background, other numbers for sheets. Both are -1 without a port.
  int16_t kind[2];
  const StandardWindowProcs old = GetStandardWindowProcs();
  StandardWindowProcs procs = old;
  // A background window is recognised by its procedure. A procedure that does nothing is therefore
  // registered as the standard one and given to the window, and the old set returns as soon as the
  // kind has been read.
  procs.background = [](int16_t, GrafPtr, void*) -> int32_t { return 0; };
  SetStandardWindowProcs(procs);
  WindowRecordOf(GetPortWindowRecord(background))->windowProc = WindowProcId(procs.background);
  GetPortWindowKind(background, kind);
  SetStandardWindowProcs(old);
  EXPECT_EQ(kind[0], 2);
  EXPECT_EQ(kind[1], 1);
  GetPortWindowKind(second, kind);
  EXPECT_EQ(kind[0], 3);
  EXPECT_EQ(kind[1], 0);
  GetPortWindowKind(nullptr, kind);
  EXPECT_EQ(kind[0], -1);
  EXPECT_EQ(kind[1], -1);

  // Pages whose window closed are skipped.
  EXPECT_EQ(FindPageByKindBits(0), 1);
  ASSERT_EQ(FindPage(doc_, 1, &page), 1);
  page->windowRecord = kClosedWindowRecord;
  // Page 1 is now marked closed and page 2 is a background, so page 3 is the first plain page with
  // a window.
  EXPECT_EQ(FindPageByKindBits(0), 3);
  EXPECT_EQ(GetPageWindowRecord(doc_, 1), nullptr);

  // Closing the background page forgets the links to it.
  EXPECT_EQ(ClosePage(background, 2), 1);
  EXPECT_EQ(D()->pageCount, 2);
  EXPECT_EQ(FindPage(doc_, 2, nullptr), 0);
  // A link that was cleared reads -1, unlike the 0 of a page that never had one.
  EXPECT_EQ(pwbytes::GetI16LE(*selection + kPageLinkBackgroundId), -1);
  EXPECT_EQ(ClosePage(background, 2), 0);
  EXPECT_EQ(GetCurrentDocRecord(), doc_);

  EXPECT_EQ(DeletePage(doc_, 1), 1);
  // Page 3 is now the first entry: position 1 for FindPage, which counts from 1, and index 0 in
  // the id table.
  EXPECT_EQ(FindPage(doc_, 3, nullptr), 1);
  EXPECT_EQ(D()->pageIdTable[3], 0);
}

TEST_F(DocRecordPagesTest, ANewPageIdLiesAboveEveryPageAlsoWhenTheLastIdWasLost) {
  GrafPtr first = NewPagePort();
  GrafPtr second = NewPagePort();
  ASSERT_EQ(AddPage(first, 0, -1), 1);
  ASSERT_EQ(AddPage(second, 0, -1), 1);
  // A read record may keep 0 as its last id beside pages 1 and 2.
  D()->lastPageId = 0;
  GrafPtr third = NewPagePort();
  ASSERT_EQ(AddPage(third, 1, -1), 1);
  // Counting on from the lost last id, 0, would give 1, which a page already has. The new id lies
  // above the highest one present, 2, and the stored last id is put right at the same time.
  EXPECT_EQ(GetPortPageId(third), 3);
  EXPECT_EQ(D()->lastPageId, 3);
  PageEntry* page = nullptr;
  EXPECT_EQ(FindPage(doc_, 3, &page), 3);
  EXPECT_EQ(FindPage(doc_, 1, &page), 1);
}

// A closed background page leaves no link to its drawing, by id or by drawing, first or second.
TEST_F(DocRecordPagesTest, ClosingABackgroundClearsBothLinksToItsDrawing) {
  GrafPtr background = NewPagePort(), other = NewPagePort(), slide = NewPagePort();
  ASSERT_EQ(AddPage(background, 1, -1), 1);
  ASSERT_EQ(AddPage(other, 1, -1), 1);
  ASSERT_EQ(AddPage(slide, 0, -1), 1);
  const uint32_t drawing = pwbytes::ToSlot(GetPortWindowRecord(background));
  const uint32_t kept = pwbytes::ToSlot(GetPortWindowRecord(other));
  // The page to be closed is made anew in each round, so its values are not known here. An id of 1
  // and a slot equal to drawing are replaced in the loop by the id and slot of that page.
  struct Case {
    const char* name;
    int16_t id;
    uint32_t first, second;
    int16_t wantId;
    uint32_t wantFirst, wantSecond;
  };
  const Case cases[] = {
      {"by id", 1, drawing, 0, -1, 0, 0},
      {"by drawing under another id", 2, drawing, 0, -1, 0, 0},
      {"as the second background", 2, kept, drawing, 2, kept, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GrafPtr port = NewPagePort();
    ASSERT_EQ(AddPage(port, 1, -1), 1);
    const int16_t id = GetPortPageId(port);
    const uint32_t closed = pwbytes::ToSlot(GetPortWindowRecord(port));
    Handle link = H(WindowRecordOf(GetPortWindowRecord(slide))->selectionRecord);
    // The links are written at raw offsets, so the block must be long enough to hold the second
    // one too.
    ASSERT_TRUE(link && pwml_GetHandleSize(link) >= kPageLinkRecordSize);
    // In the first round pages 1 to 3 exist, so the page to close is 4. The slide's link is set to
    // 4 and has to read -1 after the close.
    pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(c.id == 1 ? id : c.id));
    pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing, c.first == drawing ? closed : c.first);
    pwbytes::PutU32LE(*link + kPageLinkSecondBackgroundDrawing, c.second == drawing ? closed : c.second);
    EXPECT_EQ(ClosePage(port, id), 1);
    link = H(WindowRecordOf(GetPortWindowRecord(slide))->selectionRecord);
    EXPECT_EQ(pwbytes::GetI16LE(*link + kPageLinkBackgroundId), c.wantId);
    EXPECT_EQ(pwbytes::GetU32LE(*link + kPageLinkBackgroundDrawing), c.wantFirst);
    EXPECT_EQ(pwbytes::GetU32LE(*link + kPageLinkSecondBackgroundDrawing), c.wantSecond);
  }
}

// Page units are 1/256 of a point. An inch is 72 * 256 = 18432, a centimetre 72 / 2.54 * 256 =
// 7256.7, taken as 7257, and 12 points are 3072. Unit 9 gives the same result as unit 0.
TEST(UnitToPageUnits, Units) {
  const struct {
    int16_t unit;
    double expected;
  } rows[] = {{0, 18432}, {1, 7257}, {2, 256}, {3, 3072}, {4, 3273.5}, {9, 18432}};
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(UnitToPageUnits(r.unit, 1.0), r.expected) << r.unit;
}

}  // namespace

namespace {

TEST_F(DocRecordPagesTest, SheetPortsAreKnownByTheirProcedures) {
  const int16_t data = AddSheet(nullptr, doc_, 0);
  const int16_t numbered = AddSheet(nullptr, doc_, 3);
  const int16_t table = AddSheet(nullptr, doc_, 16);
  const int16_t kind8 = AddSheet(nullptr, doc_, 8);
  GrafPtr port = NewPagePort();
  // The document has one sheet window, and the same port shows the sheets in turn.
  D()->sheetWindowRecord = pwbytes::ToSlot(GetPortWindowRecord(port));
  FindSheet(doc_, numbered)->scrollOrigin[0] = 512;
  FindSheet(doc_, numbered)->scrollOrigin[1] = 768;

  const struct {
    int16_t id, kind;
  } rows[] = {{numbered, 3}, {table, 6}, {kind8, 4}, {data, 4}};
  // The order of the rows matters: the data sheet comes directly after the kind-8 sheet, whose
  // procedure it is left with.
  for (const auto& r : rows) {
    EXPECT_EQ(ShowSheetInPort(port, doc_, r.id), 1);
    int16_t kind[2];
    GetPortWindowKind(port, kind);
    EXPECT_EQ(kind[0], r.id);
    // A data sheet keeps the procedure it had (the kind-8 one here).
    EXPECT_EQ(kind[1], r.kind) << r.id;
  }
  EXPECT_EQ(ShowSheetInPort(port, doc_, 99), 0);
  ShowSheetInPort(port, doc_, numbered);
  // Showing a sheet loads its stored scroll position into the window, the vertical part from
  // element 0. SaveSheetScroll copies it back the other way.
  EXPECT_EQ(WindowRecordOf(GetPortWindowRecord(port))->scrollOrigin.v, 512);
  EXPECT_EQ(WindowRecordOf(GetPortWindowRecord(port))->scrollOrigin.h, 768);
  WindowRecordOf(GetPortWindowRecord(port))->scrollOrigin.v = 1024;
  SaveSheetScroll(port);
  EXPECT_EQ(FindSheet(doc_, numbered)->scrollOrigin[0], 1024);
}

TEST_F(DocRecordPagesTest, ClosingWindowsOfSheetsAndPages) {
  const int16_t first = AddSheet(nullptr, doc_, 0);
  const int16_t second = AddSheet(nullptr, doc_, 0);
  GrafPtr page = NewPagePort();
  ASSERT_EQ(AddPage(page, 0, -1), 1);

  // With a last argument of 2 the id is a sheet's and is passed negated. With 0, as in the last
  // call below, it is a page's and is passed as it is.
  EXPECT_EQ(CloseWindowOfKind(page, int16_t(-second), 0, 2), 1);
  EXPECT_EQ(FindSheet(doc_, second), nullptr);
  EXPECT_TRUE(GetDocFlags(doc_) & kDocDirtyFlag);
  EXPECT_EQ(CloseWindowOfKind(page, int16_t(-first), 0, 2), 0);  // the last sheet stays
  EXPECT_NE(FindSheet(doc_, first), nullptr);
  EXPECT_EQ(CloseWindowOfKind(page, 1, 0, 4), 0);                 // kind 4 closes nothing

  // The only page closes with no successor.
  EXPECT_EQ(CloseWindowOfKind(page, 1, 1, 0), 1);
  EXPECT_EQ(D()->pageCount, 0);
  EXPECT_EQ(D()->nextPlainPageId, -1);
}

}  // namespace

namespace {

TEST_F(DocRecordTest, SheetLookupsOfTheDataCommandsReadTheCurrentRecord) {
  const int16_t id = AddSheet(nullptr, doc_, 0);
  AddSheet(nullptr, doc_, 16);
  SetCurrentSheet(doc_, id);
  // The FindSheet and GetFrontSheet forms that take a summary need no record: they fill it from
  // the current one.
  SheetSummary summary;
  ASSERT_TRUE(FindSheet(id, &summary));
  EXPECT_EQ(summary.id, id);
  EXPECT_EQ(summary.flags, kSheetSeriesInColumns);
  EXPECT_EQ(summary.dataLink, GetSheetDataLink(doc_, id));
  EXPECT_FALSE(FindSheet(int16_t(id + 5), &summary));
  ASSERT_TRUE(GetFrontSheet(&summary));
  EXPECT_EQ(summary.id, id);
  // The front sheet is the record's current sheet, chosen above, so the flags land on the first
  // sheet.
  SetFrontSheetFlags(0x41);
  EXPECT_EQ(FindSheet(doc_, id)->sheetFlags, 0x41);
  EXPECT_EQ(CanvasSheetCount(), 2);
  // Positions count from 0, so with two sheets 1 is the kind 16 sheet and 2 is already out of
  // range.
  ASSERT_TRUE(CanvasSheetAt(1, &summary));
  EXPECT_EQ(summary.flags, kSheetKind16);
  EXPECT_FALSE(CanvasSheetAt(2, &summary));
}

TEST_F(DocRecordTest, NewSheetsTakeTheDefaultSheetFont) {
  // The default font is global and counts at the moment when a sheet is made, so it can be set
  // back before the sheets are checked.
  SetDefaultSheetFont(3, 10);
  const int16_t data = AddSheet(nullptr, doc_, 0);
  const int16_t table = AddSheet(nullptr, doc_, 16);
  SetDefaultSheetFont(0, 9);
  EXPECT_EQ(FindSheet(doc_, data)->fontNumber, 3);
  EXPECT_EQ(FindSheet(doc_, data)->fontSize, 10);
  EXPECT_EQ(FindSheet(doc_, table)->fontSize, 12);  // kind 16 sheets use 12 points
  // A later data sheet copies the font of the data sheet with the highest id.
  FindSheet(doc_, data)->fontNumber = 7;
  // The default is font 0 again by now, so a 7 can only have come from the earlier data sheet.
  EXPECT_EQ(FindSheet(doc_, AddSheet(nullptr, doc_, 0))->fontNumber, 7);
}

}  // namespace

namespace {

// Closing a page disposes of its object list and then of its selection record, read from the
// page list; with every block moving at each disposal, a page entry kept across the first one
// reads the selection from where the list was.
TEST_F(DocRecordPagesTest, ClosingAPageDisposesItsSelectionRecordWhileBlocksMove) {
  pwtest::ScopedHeapScramble scramble;
  const struct {
    const char* how;
    bool byDisposal;
  } rows[] = {{"ClosePage", false}, {"DisposeDocRecord", true}};
  for (const auto& r : rows) {
    GrafPtr kept = NewPagePort();
    GrafPtr closed = NewPagePort();
    ASSERT_EQ(AddPage(kept, 0, -1), 1);
    ASSERT_EQ(AddPage(closed, 0, -1), 1);
    // Both rows start with an empty record, so the pages are 1 and 2 and this is 2.
    const int16_t closedId = D()->lastPageId;
    // GetPageById copies the entry out, so the copy remains readable however often the page list
    // moves.
    PageEntry page{};
    ASSERT_EQ(GetPageById(doc_, closedId, &page), 2);
    Handle closedSelection = H(page.selectionRecord);
    ASSERT_EQ(GetPageById(doc_, int16_t(closedId - 1), &page), 1);
    Handle keptSelection = H(page.selectionRecord);
    // The fill is checked at its first and last byte afterwards, to show that closing one page
    // left the other page's record alone.
    std::memset(*keptSelection, 0x5A, sizeof(SelectionRecord));
    ASSERT_TRUE(pwml_IsHandleValid(closedSelection));

    if (r.byDisposal) {
      // Disposal with this mask keeps pages whose window has the flag, so of the two pages just
      // the second one goes.
      WindowRecordOf(GetPortWindowRecord(kept))->flags |= 0x100;
      EXPECT_EQ(DisposeDocRecord(doc_, 0, 0x100), 1) << r.how;
      SetCurrentDocRecord(doc_);
    } else {
      EXPECT_EQ(ClosePage(closed, closedId), 1) << r.how;
    }
    EXPECT_FALSE(pwml_IsHandleValid(closedSelection)) << r.how;
    EXPECT_EQ(FindPage(doc_, closedId, nullptr), 0) << r.how;
    ASSERT_TRUE(pwml_IsHandleValid(keptSelection)) << r.how;
    EXPECT_EQ(uint8_t((*keptSelection)[0]), 0x5A) << r.how;
    EXPECT_EQ(uint8_t((*keptSelection)[sizeof(SelectionRecord) - 1]), 0x5A) << r.how;
    // Both windows' lists are kept by their windows in this fixture; drop them for the next row.
    DisposeDocRecord(doc_, 1, 0);
    // A new record lets the next row count its pages from 1 and leaves TearDown something valid to
    // dispose of.
    doc_ = NewDocRecord();
    SetCurrentDocRecord(doc_);
  }
}

TEST_F(DocRecordPagesTest, DisposalKeepsPagesWhoseWindowsMeetTheMask) {
  GrafPtr kept = NewPagePort();
  GrafPtr dropped = NewPagePort();
  AddPage(kept, 0, -1);
  AddPage(dropped, 0, -1);
  WindowRecordOf(GetPortWindowRecord(kept))->flags |= 0x100;
  AddSheet(nullptr, doc_, 0);
  // From page 1 the neighbour is the following page. Page 2 has none after it, so the page before
  // it is taken.
  EXPECT_EQ(NeighbourPageOfSameKind(1), 2);
  EXPECT_EQ(NeighbourPageOfSameKind(2), 1);

  // A second argument of 0 disposes of part of the record and applies the mask, whereas the 1 used
  // by TearDown takes the whole record.
  EXPECT_EQ(DisposeDocRecord(doc_, 0, 0x100), 1);
  EXPECT_EQ(D()->pageCount, 1);
  EXPECT_EQ(FindPage(doc_, 1, nullptr), 1);
  EXPECT_EQ(FindPage(doc_, 2, nullptr), 0);
  // The blocks are gone and their slots are zeroed, so the full disposal in TearDown does not free
  // them a second time.
  EXPECT_EQ(D()->settingsStore, 0u);
  EXPECT_EQ(D()->docInfo, 0u);
  EXPECT_NE(D()->pageList, 0u);              // a page is left
  EXPECT_NE(GetSheetDataLink(doc_, 1), nullptr);  // sheets go only with the whole record
  EXPECT_EQ(GetCurrentDocRecord(), nullptr);
  SetCurrentDocRecord(doc_);
}

}  // namespace

namespace {

// Builds a document with two charts, each holding a settings store and a range summary.
Handle DocumentWithCharts() {
  Handle doc = NewDocRecord();
  // AddChartEntry takes no record, so the new document has to be current before charts are added.
  SetCurrentDocRecord(doc);
  for (int16_t id : {2, 5}) {
    EXPECT_EQ(AddChartEntry(id), kStatusOK);
    Handle list = H(DocRecordOf(doc)->chartList);
    ChartEntry e{};
    // The entry is copied out, completed and put back under the same key; changing the copy alone
    // would leave the list as it was.
    KeyedStoreGet(list, 0, id, &e, sizeof e);
    e.store = pwbytes::ToSlot(NewChartStore());
    e.rangeSummary = pwbytes::ToSlot(NewKeyedStore(kKeyedStoreSparse));
    KeyedStorePut(list, 0, id, &e, sizeof e);
  }
  return doc;
}

TEST(DocRecordDisposal, ChartStoresGoWithTheDocument) {
  Handle saved = GetCurrentDocRecord();
  // The font manager's width tables, made as the records' texts are measured, are its own
  // cache and stay; only the document's blocks are counted.
  const pwtest::LeastFontManager fonts;
  const int32_t before = pwml_AllocatedHandleCount();
  Handle doc = DocumentWithCharts();
  // Two charts with two stores each account for four handles, and the record and its own blocks
  // come on top.
  ASSERT_GT(pwml_AllocatedHandleCount(), before + 4);
  DisposeDocRecord(doc, 1, 0);
  EXPECT_EQ(pwml_AllocatedHandleCount(), before);
  SetCurrentDocRecord(saved);
}

}  // namespace

namespace {

TEST_F(DocRecordTest, AChartsDataBlockIsPointedAtADataSheet) {
  Handle settings = pwbytes::FromSlot<char*>(D()->settingsStore);
  ASSERT_NE(settings, nullptr);
  // A chart's data block is filed under its negated id: the reference below holds chart 5, so the
  // key is -5.
  const int32_t block = KeyedStoreNewBlock(settings, 0, kKeyedStoreSparse, -5);
  ASSERT_NE(block, 0);
  uint8_t record1[32] = {};
  ASSERT_EQ(KeyedStorePut(settings, block, 1, record1, sizeof record1), kStatusOK);
  // Looks the block up from the record again at each call and reads the sheet id at byte 10 of its
  // record 1.
  auto blockSheet = [&] {
    uint8_t r[32] = {};
    Handle s = pwbytes::FromSlot<char*>(D()->settingsStore);
    EXPECT_EQ(KeyedStoreGet(s, KeyedStoreFind(s, 0, -5), 1, r, sizeof r), kStatusOK);
    return pwbytes::GetI16LE(r + 10);
  };
  uint8_t ref[568] = {};
  pwbytes::PutU16LE(ref + 2, 5);
  struct Row {
    const char* name;
    int16_t addKind;  // -1 none
    int16_t sheet;
  };
  // The rows build on each other. The first call makes data sheet 1. Then numbered sheet 2 is
  // added last, so the answer falls back to 1. Then data sheet 3 is last and is taken, which
  // leaves three sheets.
  const Row rows[] = {
      {"no sheet: a data sheet is made", -1, 1},
      {"the last sheet is numbered: the first data sheet", 3, 1},
      {"the last sheet is a data sheet", 0, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.addKind >= 0) {
      ASSERT_GT(AddSheet(nullptr, doc_, row.addKind), 0);
    }
    EXPECT_EQ(SyncChartDataSheet(ref), row.sheet);
    EXPECT_EQ(blockSheet(), row.sheet);
    EXPECT_EQ(pwbytes::GetI16LE(ref + 12), row.sheet);
  }
  EXPECT_EQ(D()->sheetCount, 3);
  pwbytes::PutU16LE(ref + 2, 6);
  // Chart 6 has nothing filed under -6, so there is no block to point at a sheet.
  EXPECT_EQ(SyncChartDataSheet(ref), -1) << "no data block";
}

}  // namespace

// A title keeps the longest whole-character prefix of at most 63 bytes.
TEST(PageEntryTitle, ATitleIsCutAtTheLastWholeCharacterThatFits) {
  // The character used below takes three bytes. After 60 letters it ends at byte 63 and fits;
  // after 61 it would end at 64, so it is dropped whole and 61 bytes remain.
  const std::string a60(60, 'a'), a61(61, 'a'), a70(70, 'a');
  // The literal before "bc" is split because b and c are hex digits and would otherwise be read as
  // part of the escape.
  const struct {
    const char* name;
    std::string utf8;
    std::string kept;
  } cases[] = {
      {"short", "Slide", "Slide"},
      {"ascii cut", a70, std::string(63, 'a')},
      {"a character that fits before the cut", a60 + "\xE3\x81\x82" "bc", a60 + "\xE3\x81\x82"},
      {"a character across the cut", a61 + "\xE3\x81\x82", a61},
      {"exactly full", a60 + "\xE3\x81\x82", a60 + "\xE3\x81\x82"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    PageEntry entry{};
    // Filling with 0xFF first makes title bytes that were never written show up in the zero check
    // below.
    std::memset(entry.title, 0xFF, sizeof entry.title);
    SetPageEntryTitle(&entry, c.utf8.data(), c.utf8.size());
    // The title is a counted string, with its length in byte 0 and the text from byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.title + 1), entry.title[0]), c.kept) << c.name;
    for (size_t i = 1 + entry.title[0]; i < sizeof entry.title; ++i) EXPECT_EQ(entry.title[i], 0) << c.name;
  }
}
