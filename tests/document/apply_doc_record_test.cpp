/*
 * Checks how ApplyStoredDocumentRecord carries a stored document record into a live one: page
 * geometry, handles held in 32-bit slots, sheet entries and the links between charts and sheets.
 * Tests write fields into the blocks at byte offsets, apply the stored record and read the live
 * one back. The fixture owns the live record, while each test releases its stored ones.
 * RecordingBridge sits behind the live sheets and keeps the calls made to it, so their order and
 * arguments can be compared.
 */
#include "document/apply_doc_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/keyed_store.h"
#include "model/doc_record.h"
#include "platform/bytes.h"
#include "tests/fakes/model/fake_data_bridge.h"
#include "toolbox/memory.h"

namespace {

using pwbytes::GetI16LE;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

// Records what the stored sheets tell the live document's data bridge.
class RecordingBridge : public pwfake::FakeSheet {
 public:
  PWStatus BindSheet(int16_t index, int16_t id, const char16_t*) override {
    binds.push_back({index, id});
    return kStatusOK;
  }
  SheetEntry* SetSeriesInColumns(int16_t id, bool on) override {
    series.push_back({id, on});
    return nullptr;
  }
  std::vector<std::pair<int, int>> binds;
  std::vector<std::pair<int, bool>> series;
};

// The count at 1932 and the number of entries the block has room for can be set apart, so that a
// count may claim more sheets than exist; with -1 the two agree. NewStored(3, 2) claims three
// sheets and holds two.
Handle NewStored(int16_t entries, int32_t actualEntries = -1) {
  if (actualEntries < 0) actualEntries = entries;
  Handle h = pwml_NewHandleClear(kDocRecordHeaderSize + kSheetEntrySize * actualEntries);
  PutU16LE(*h + 1932, uint16_t(entries));
  return h;
}

Handle PrintRecord(int16_t width, int16_t height, int16_t code) {
  Handle p = pwml_NewHandleClear(120);
  PutU16LE(*p + 20, uint16_t(height));
  PutU16LE(*p + 22, uint16_t(width));
  PutU16LE(*p + 82, uint16_t(code));
  return p;
}

class ApplyStoredRecord : public ::testing::Test {
 protected:
  void SetUp() override { live = NewDocRecord(); }
  void TearDown() override {
    if (live) DisposeDocRecord(live, 1, 0);
  }
  void Release(Handle h) {
    if (h) pwml_DisposeHandle(h);
  }
  Handle live = nullptr;
};

TEST_F(ApplyStoredRecord, PageGeometryFromThePrintRecord) {
  struct Case {
    int16_t width, height, code;
    int16_t longSide, shortSide, at1994, at1992, landscape, paper;
  };
  // The long side goes to 1968 in both orientations, and 12 and 13 change places between them: 842
  // x 595 has 13 at 1994, which leaves 842 - 13 = 829 at 1998. A code of 5 is taken as it is; with
  // 0 or 300 the size decides the paper, and 600 x 800, which matches none, gives 256.
  const Case cases[] = {
      {612, 792, 0, 792, 612, 12, 13, 0, 1},    {612, 792, 300, 792, 612, 12, 13, 0, 1},
      {600, 800, 0, 800, 600, 12, 13, 0, 256},  {842, 595, 0, 842, 595, 13, 12, 1, 9},
      {600, 800, 5, 800, 600, 12, 13, 0, 5},
  };
  for (const Case& c : cases) {
    Handle stored = NewStored(0);
    PutU32LE(*stored + kDocPrintRecord, pwbytes::ToSlot(PrintRecord(c.width, c.height, c.code)));
    ApplyStoredDocumentRecord(stored, live, 0);
    // Read through the handle after the call, since applying a record can resize the live block
    // and so move it.
    const char* l = *live;
    EXPECT_EQ(GetI16LE(l + 1968), c.longSide) << c.width << "x" << c.height;
    EXPECT_EQ(GetI16LE(l + 1988), c.longSide);
    EXPECT_EQ(GetI16LE(l + 1970), c.shortSide);
    EXPECT_EQ(GetI16LE(l + 1994), c.at1994);
    EXPECT_EQ(GetI16LE(l + 1974), c.at1994);
    EXPECT_EQ(GetI16LE(l + 1992), c.at1992);
    EXPECT_EQ(GetI16LE(l + 1998), c.longSide - c.at1994);
    EXPECT_EQ(GetI16LE(l + 1996), c.shortSide - c.at1992);
    EXPECT_EQ(l[1984], c.landscape);
    EXPECT_EQ(l[2004], c.landscape);
    EXPECT_EQ(GetI16LE(l + 1986), c.paper) << c.width << "x" << c.height << " code " << c.code;
    EXPECT_EQ(GetI16LE(l + 2006), c.paper);
    // The print records are the stored record's to give up.
    EXPECT_EQ(GetU32LE(*stored + kDocPrintRecord), 0u);
    Release(stored);
  }
}

TEST_F(ApplyStoredRecord, StoredGeometryIsKeptOnlyWhenItHasASize) {
  struct Case {
    int16_t storedLong, liveLong;
    int16_t expectLong, expectPaper;
  };
  for (const Case& c : {Case{0, 792, 792, 1}, Case{1008, 792, 1008, 5}}) {
    char* l = *live;
    PutU16LE(l + 1968, uint16_t(c.liveLong));
    PutU16LE(l + 1970, 612);
    // With the paper cleared, the value expected below has to be worked out from the sides: 792 x
    // 612 gives 1 and 1008 x 612 gives 5. A stored long side of 0 leaves the live 792 in place.
    PutU16LE(l + 1986, 0);
    Handle stored = NewStored(0);
    PutU16LE(*stored + 1968, uint16_t(c.storedLong));
    PutU16LE(*stored + 1970, 612);
    ApplyStoredDocumentRecord(stored, live, 1);
    EXPECT_EQ(GetI16LE(*live + 1968), c.expectLong);
    EXPECT_EQ(GetI16LE(*live + 1986), c.expectPaper) << c.storedLong;
    Release(stored);
  }
}

TEST_F(ApplyStoredRecord, HandlesTheStoredRecordGivesUp) {
  Handle stored = NewStored(0);
  // A slot holding 1 is no handle. At 256 the live record ends up with a real block of
  // kDocInfoSize bytes, while at 932 the slot ends up 0.
  PutU32LE(*stored + 256, 1);
  PutU32LE(*stored + 928, 0);
  PutU32LE(*stored + 932, 1);
  PutU16LE(*stored + 162, 3);
  std::memset(*stored, 0x5A, 64);
  ApplyStoredDocumentRecord(stored, live, 0);
  Handle info = pwbytes::FromSlot<char*>(GetU32LE(*live + 256));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(info), kDocInfoSize);
  EXPECT_EQ(GetU32LE(*live + 928), 0u);
  EXPECT_EQ(GetU32LE(*live + 932), 0u);
  EXPECT_EQ(GetI16LE(*live + 162), 3);
  EXPECT_EQ(uint8_t((*live)[63]), 0x5A);
  PutU16LE(*live + 162, 0);
  Release(stored);

  // A real colour table crosses over.
  stored = NewStored(0);
  Handle colours = pwml_NewHandleClear(256);
  PutU32LE(*stored + 928, pwbytes::ToSlot(colours));
  ApplyStoredDocumentRecord(stored, live, 0);
  // The very same handle is expected, not a copy, so the test does not dispose colours along with
  // the stored record.
  EXPECT_EQ(pwbytes::FromSlot<char*>(GetU32LE(*live + 928)), colours);
  Release(stored);
}

class StoredSheets : public ApplyStoredRecord {
 protected:
  // The live record holds its sheets before the stored one is applied; the first names the
  // bridge through its link.
  void LiveSheets(int16_t count, int32_t entries, std::vector<std::pair<int16_t, int32_t>> idsAndFlags) {
    pwml_SetHandleSize(live, kDocRecordHeaderSize + kSheetEntrySize * entries);
    // Growing a block does not promise cleared bytes, and an earlier case may have left its
    // values, so the entries are zeroed before the link, ids and flags go in. The count may exceed
    // the entries.
    std::memset(*live + kDocRecordHeaderSize, 0, size_t(kSheetEntrySize * entries));
    PutU16LE(*live + kDocSheetCount, uint16_t(count));
    PutU32LE(*live + kDocSheets + 140, pwbytes::ToSlot(bridge.link()));
    for (size_t j = 0; j < idsAndFlags.size(); ++j) {
      char* e = *live + kDocSheets + int32_t(j) * kSheetEntrySize;
      PutU16LE(e + kSheetId, uint16_t(idsAndFlags[j].first));
      PutU32LE(e + 132, uint32_t(idsAndFlags[j].second));
    }
  }
  // The slots are cleared before the base disposes the live record, so that neither the bridge's
  // link nor the released stores can be reached through it. Applying a record can shrink the live
  // block, hence the size check before the first entry is touched.
  void TearDown() override {
    // The link is the fake's; the stores were the test's.
    if (*live && pwml_GetHandleSize(live) >= kDocSheets + kSheetEntrySize) PutU32LE(*live + kDocSheets + 140, 0);
    for (int32_t at : {148, 152}) {
      Release(pwbytes::FromSlot<char*>(GetU32LE(*live + at)));
      PutU32LE(*live + at, 0);
    }
    ApplyStoredRecord::TearDown();
  }
  RecordingBridge bridge;
};

TEST_F(StoredSheets, SheetIdsAndFlagsReachTheBridgeForEntriesBothHold) {
  struct Case {
    const char* name;
    int16_t liveCount;
    int16_t storedCount;
    int32_t storedEntries;
    size_t expected;
  };
  // The expected number is the smallest of the two counts and the entries present: a live count of
  // 5 over two entries still gives 2.
  const Case cases[] = {
      {"two and two", 2, 2, 2, 2},
      {"live count beyond the entries", 5, 2, 2, 2},
      {"stored count beyond its entries", 2, 3, 2, 2},
      {"fewer live sheets", 1, 2, 2, 1},
  };
  for (const Case& c : cases) {
    bridge.binds.clear();
    bridge.series.clear();
    LiveSheets(c.liveCount, 2, {{1, 0}, {2, 0}});
    Handle stored = NewStored(c.storedCount, c.storedEntries);
    for (int32_t j = 0; j < c.storedEntries; ++j) {
      char* e = *stored + kDocSheets + j * kSheetEntrySize;
      PutU16LE(e + kSheetId, uint16_t(7 + 2 * j));
      PutU32LE(e + 132, j == 1 ? 0x40 : 0x2);
    }
    ApplyStoredDocumentRecord(stored, live, 0);
    // Each bind pairs a sheet's index with its stored id, so the live ids 1 and 2 must not show
    // up. Of the flags given above, 0x40 has to arrive as true and 0x2 as false.
    std::vector<std::pair<int, int>> binds = {{0, 7}, {1, 9}};
    std::vector<std::pair<int, bool>> series = {{7, false}, {9, true}};
    binds.resize(c.expected);
    series.resize(c.expected);
    EXPECT_EQ(bridge.binds, binds) << c.name;
    EXPECT_EQ(bridge.series, series) << c.name;
    Release(stored);
  }
}

// The first selected range a sheet was saved with comes back with it, for the sheets both
// records hold; the rest of a live entry keeps its own values.
TEST_F(StoredSheets, EachSheetsFirstSelectionComesBackAsStored) {
  struct Case {
    const char* name;
    int16_t liveCount;
    int16_t storedCount;
    int copied;
  };
  const Case cases[] = {{"two and two", 2, 2, 2}, {"one live sheet", 1, 2, 1}, {"one stored", 2, 1, 1}};
  for (const Case& c : cases) {
    LiveSheets(c.liveCount, 2, {{1, 0}, {2, 0}});
    for (int32_t j = 0; j < 2; ++j) {
      SheetEntry* e = reinterpret_cast<SheetEntry*>(*live + kDocSheets + j * kSheetEntrySize);
      // The live values differ from the stored ones, -1 in the range and 77 against 5 in the
      // height, so the checks can tell which fields were written.
      for (int i = 0; i < 4; ++i) e->firstSelection[i] = -1;
      e->rowHeight = 77;
    }
    Handle stored = NewStored(c.storedCount, 2);
    for (int32_t j = 0; j < 2; ++j) {
      SheetEntry* e = reinterpret_cast<SheetEntry*>(*stored + kDocSheets + j * kSheetEntrySize);
      const int32_t range[4] = {0, 1 + j, 4, 3 + j};
      std::memcpy(e->firstSelection, range, sizeof range);
      e->rowHeight = 5;
    }
    ApplyStoredDocumentRecord(stored, live, 0);
    // The live record keeps as many entries as the stored one has.
    const int32_t entries = (pwml_GetHandleSize(live) - kDocSheets) / kSheetEntrySize;
    EXPECT_EQ(entries, c.storedCount) << c.name;
    EXPECT_LE(GetI16LE(*live + kDocSheetCount), entries) << c.name;
    // With one stored sheet the live block drops to a single entry, so sheet 1 is compared in the
    // other two cases only. With one live sheet, sheet 1 is present but keeps its -1 values.
    for (int32_t j = 0; j < std::min<int32_t>(entries, 2); ++j) {
      const SheetEntry* e = reinterpret_cast<const SheetEntry*>(*live + kDocSheets + j * kSheetEntrySize);
      const std::vector<int32_t> got(e->firstSelection, e->firstSelection + 4);
      const std::vector<int32_t> want =
          j < c.copied ? std::vector<int32_t>{0, 1 + j, 4, 3 + j} : std::vector<int32_t>{-1, -1, -1, -1};
      EXPECT_EQ(got, want) << c.name << " sheet " << j;
      EXPECT_EQ(e->rowHeight, 77) << c.name << " sheet " << j;
    }
    Release(stored);
  }
}

TEST_F(StoredSheets, ChartLinksGetTheirSheetIdAtOffsetTen) {
  struct Case {
    int32_t sheetFlags;
    int16_t expected;
  };
  // The link record names sheet 9, the second live one. With sheet flags of 0 it gets that id at
  // offset 10; with 0x20 or 0x02 the value there is 0, as it was when the record was stored.
  for (const Case& c : {Case{0, 9}, Case{0x20, 0}, Case{0x02, 0}}) {
    LiveSheets(2, 2, {{1, 0}, {9, c.sheetFlags}});
    Handle stored = NewStored(2);
    Handle links = NewKeyedStore(kKeyedStoreSparse);
    ASSERT_GT(KeyedStoreNewBlock(links, 0, kKeyedStoreSparse, -3), 0);
    uint8_t record[16] = {};
    PutU16LE(record, 9);
    ASSERT_EQ(KeyedStorePut(links, KeyedStoreFind(links, 0, -3), 1, record, 16), 0);
    Handle charts = NewKeyedStore(kKeyedStoreSparse);
    ASSERT_EQ(KeyedStorePut(charts, 0, 3, record, 4), 0);
    PutU32LE(*stored + 148, pwbytes::ToSlot(links));
    PutU32LE(*stored + 152, pwbytes::ToSlot(charts));
    ApplyStoredDocumentRecord(stored, live, 0);
    const int32_t block = KeyedStoreFind(links, 0, -3);
    uint8_t after[16] = {};
    ASSERT_EQ(KeyedStoreGet(links, block, 1, after, 16), 0);
    EXPECT_EQ(GetI16LE(after + 10), c.expected) << c.sheetFlags;
    Release(stored);
  }
}

TEST(WithinTolerance, IsStrict) {
  EXPECT_TRUE(WithinTolerance(612, 615, 4));
  EXPECT_FALSE(WithinTolerance(612, 616, 4));
  // The larger value may come first: 616 and 613 differ by 3, which is under 4, while a difference
  // of exactly 4 fails.
  EXPECT_TRUE(WithinTolerance(616, 613, 4));
}

}  // namespace
