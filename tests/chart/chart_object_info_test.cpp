/*
 * Exercises the per-document store that maps a chart id to the page, object index and data sheet
 * of its chart object. The fixture gives the fake document a one-page list that borrows the base
 * fixture's object list and port, so a lookup can go from document to page to object. Tests then
 * add chart objects or bare records and read them back as raw bytes, as the stored record, or
 * through the lookup that repairs a stale place. The same store also holds a block per sheet under
 * the negated sheet id, from which a sheet's charts are listed.
 */
#include "chart/chart_object_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "data/changed_ranges.h"
#include "objects/canvas_engine_services.h"
#include "model/doc_record.h"
#include "tests/chart/chart_objects_fixture.h"

namespace pwtest {
namespace {

using namespace pwbytes;

constexpr int16_t kPage = 2;

// The page list of the fake's document holds one page (id 2) whose objects are the fixture's.
class ChartObjectInfoStore : public ChartPage {
 protected:
  void SetUp() override {
    ChartPage::SetUp();
    Record()->pageId = kPage;
    // Cleared memory, so the entry's fields that are not set below read as zero.
    Handle pages = pwml_NewHandleClear(kPageEntrySize);
    ASSERT_NE(pages, nullptr);
    PageEntry* p = reinterpret_cast<PageEntry*>(*pages);
    p->pageId = kPage;
    p->objectList = ToSlot(list_);
    p->port = ToSlot(port_);
    DocRecordOf(engine_->doc)->pageList = ToSlot(pages);
    DocRecordOf(engine_->doc)->pageCount = 1;
    ASSERT_EQ(InitDataChangeList(), kStatusOK);
  }
  // The document's slot is zeroed before the page handle is freed, so it never points at freed
  // memory. The base tear-down comes last because engine_ is still needed here.
  void TearDown() override {
    DisposeDataChangeList();
    Handle pages = FromSlot<char*>(DocRecordOf(engine_->doc)->pageList);
    DocRecordOf(engine_->doc)->pageList = 0;
    DocRecordOf(engine_->doc)->pageCount = 0;
    pwml_DisposeHandle(pages);
    ChartPage::TearDown();
  }

  // A chart whose data block names the sheet in record 1, and its chart object on the page.
  int16_t AddChartObject(int16_t chartId, int16_t sheetId, uint32_t flags = 0) {
    engine_->AddChart(chartId, 14, flags, Pt(50, 60, 250, 360));
    // The chart's settings block sits under its negated id. Bytes 10 and 11 of record 1 name the
    // sheet, which is how sheet 3 ends up at offset 12 of the info record in the first test.
    const int32_t block = KeyedStoreFind(engine_->settingsStore, 0, int16_t(-chartId));
    uint8_t record1[32] = {};
    PutU16LE(record1 + 10, uint16_t(sheetId));
    EXPECT_EQ(KeyedStorePut(engine_->settingsStore, block, 1, record1, sizeof record1), kStatusOK);
    const int16_t i = Add(Pt(0, 0, 100, 100), kKindChart, ChartBaseObjectProc);
    At(i)->chartId = chartId;
    return i;
  }
  Handle Store() { return FromSlot<char*>(DocRecordOf(engine_->doc)->chartInfoStore); }
  // The key is a cursor that starts at 0 and is handed back unchanged to each call. An id of 0
  // ends the walk, so no chart may have that id.
  std::vector<int16_t> ChartsOfSheet(int16_t sheet) {
    std::vector<int16_t> out;
    int16_t key = 0;
    while (int16_t id = NextChartOfSheet(sheet, &key)) out.push_back(id);
    return out;
  }
};

TEST_F(ChartObjectInfoStore, ARecordHoldsTheChartsPlaceAndSnapshotAtItsOffsets) {
  const int16_t index = AddChartObject(6, 3, 0x40);
  // SetChartRecord takes no chart id and writes to the current chart, so chart 6 must be current
  // before its title is set.
  ASSERT_EQ(SetCurrentChart(6), kStatusOK);
  char16_t title[256] = {};
  // Five UTF-16 letters make 10 bytes; the other characters stay zero and are compared too.
  std::memcpy(title, u"Sales", 10);
  ASSERT_LE(SetChartRecord(kChartTitleRecord, 0, 0, title, sizeof title), 0);
  Handle own = reinterpret_cast<Handle>(FromSlot<char*>(engine_->Entry(6).store));  // any live handle
  ASSERT_EQ(CreateChartObjectInfo(6, index, list_, own), kStatusOK);

  uint8_t b[568] = {};
  // The title starts at offset 56 and takes 256 * 2 = 512 bytes, which gives 568.
  ASSERT_EQ(KeyedStoreSize(Store(), 0, 6), 568);
  ASSERT_EQ(KeyedStoreGet(Store(), 0, 6, b, sizeof b), kStatusOK);
  const ChartEntry entry = engine_->Entry(6);
  EXPECT_EQ(GetI16LE(b + 0), 14);
  EXPECT_EQ(GetI16LE(b + 2), 6);
  EXPECT_EQ(GetU32LE(b + 4), 0x40u);
  // No page id was passed to CreateChartObjectInfo; it worked out page 2 itself.
  EXPECT_EQ(GetI16LE(b + 10), kPage);
  EXPECT_EQ(GetI16LE(b + 12), 3);
  EXPECT_EQ(GetU32LE(b + 16), entry.store);
  EXPECT_EQ(GetU32LE(b + 20), entry.rangeSummary);
  EXPECT_EQ(GetI32LE(b + 24), 50 * P);
  EXPECT_EQ(GetI32LE(b + 28), 60 * P);
  EXPECT_EQ(GetI32LE(b + 32), 250 * P);
  EXPECT_EQ(GetI32LE(b + 36), 360 * P);
  EXPECT_EQ(GetU32LE(b + 40), ToSlot(list_));
  EXPECT_EQ(GetI32LE(b + 44), index);
  EXPECT_EQ(GetU32LE(b + 48), ToSlot(own));
  EXPECT_EQ(std::memcmp(b + 56, title, sizeof title), 0);
  EXPECT_EQ(ChartsOfSheet(3), std::vector<int16_t>{6});
}

TEST_F(ChartObjectInfoStore, AMovedChartObjectIsRelinkedUnlessTheIdIsNegative) {
  const int16_t old = AddChartObject(4, 3);
  ASSERT_EQ(CreateChartObjectInfo(4, old, list_, nullptr), kStatusOK);
  // The chart object leaves its index for another.
  Add(Pt(0, 0, 5, 5));
  const int16_t moved = Add(Pt(0, 0, 100, 100), kKindChart, ChartBaseObjectProc);
  At(moved)->chartId = 4;
  // The old index still holds a live object, now of the wrong kind and chart, so a lookup has to
  // check the object and not just that the index exists.
  At(old)->kind = kKindRect;
  At(old)->chartId = 0;

  ChartObjectInfo info{};
  // The negative lookup has to run first, while the stale place has not yet been relinked by the
  // positive one.
  EXPECT_NE(GetChartObjectInfo(-4, &info), 0);
  EXPECT_EQ(info.index, old) << "the negative id keeps the stale record";
  EXPECT_NE(GetChartObjectInfo(4, &info), 0);
  EXPECT_EQ(info.index, moved);
  EXPECT_EQ(info.pageId, kPage);
  EXPECT_EQ(FindChartObject(list_, -1, 4), At(moved));
  EXPECT_EQ(FindChartObject(list_, old, 4), At(moved)) << "a wrong index is searched past";
}

TEST_F(ChartObjectInfoStore, AChartOnAPageFoundElsewhereIsRelinkedThere) {
  const int16_t index = AddChartObject(4, 3);
  ChartObjectInfo info{};
  ASSERT_EQ(CreateChartObjectInfo(4, index, list_, nullptr), kStatusOK);
  ReadStoredChartObjectInfo(4, &info);
  // The page list holds page 2 alone, so page 9 leads nowhere and the chart can only be found by
  // searching the other pages.
  info.pageId = 9;  // a page that is gone
  info.index = -1;
  ASSERT_EQ(WriteChartObjectInfo(info), kStatusOK);
  EXPECT_NE(GetChartObjectInfo(4, &info), 0);
  EXPECT_EQ(info.index, index);
  EXPECT_EQ(info.pageId, kPage) << "the record names the page it was found on";
}

TEST_F(ChartObjectInfoStore, APageIdOfZeroReadsAsNotFound) {
  ChartObjectInfo r{};
  r.chartId = 5;
  r.sheetId = 3;
  // A page id of zero makes both lookups fail, while ReadStoredChartObjectInfo still returns the
  // record.
  r.pageId = 0;
  r.index = -1;
  ASSERT_EQ(AddChartObjectInfo(&r), kStatusOK);
  ChartObjectInfo info{};
  EXPECT_EQ(GetChartObjectInfo(-5, &info), 0);
  EXPECT_EQ(GetChartObjectInfo(5, &info), 0) << "no chart object to relink to either";
  EXPECT_NE(ReadStoredChartObjectInfo(5, &info), 0);
  EXPECT_EQ(GetChartObjectInfoPtr(5), nullptr);
  // Setting the page is enough for the pointer lookup to succeed, although the index is still -1.
  r.pageId = kPage;
  ASSERT_EQ(WriteChartObjectInfo(r), kStatusOK);
  ASSERT_NE(GetChartObjectInfoPtr(-5), nullptr);
  EXPECT_EQ(GetChartObjectInfoPtr(-5)->sheetId, 3);

  ChartObjectInfo none{};
  EXPECT_EQ(AddChartObjectInfo(&none), 1) << "a record without a chart id is not written";
}

TEST_F(ChartObjectInfoStore, TheChartsOfASheetAscendAndDeletingTheLastLeavesAnEmptyBlock) {
  // The ids go in out of order, and 7 is added last between 2 and 9, so the ascending result
  // cannot come from insertion order. Chart 5 is alone on sheet 4, which lets one deletion empty
  // that sheet.
  for (int16_t id : {9, 2, 5}) {
    ChartObjectInfo r{};
    r.chartId = id;
    r.sheetId = id == 5 ? 4 : 3;
    r.pageId = kPage;
    ASSERT_EQ(AddChartObjectInfo(&r), kStatusOK);
  }
  ChartObjectInfo r{};
  r.chartId = 7;
  r.sheetId = 3;
  r.pageId = kPage;
  ASSERT_EQ(AddChartObjectInfo(&r), kStatusOK);
  EXPECT_EQ(ChartsOfSheet(3), (std::vector<int16_t>{2, 7, 9}));
  EXPECT_EQ(ChartsOfSheet(-3), (std::vector<int16_t>{2, 7, 9})) << "the sign is ignored";
  EXPECT_TRUE(ChartsOfSheet(8).empty());

  ASSERT_EQ(DeleteChartObjectInfo(engine_->doc, 5), kStatusOK);
  // Sheet 4 has key -4 and chart 5 has key 5; the sign keeps the two sorts of block apart in one
  // store.
  EXPECT_NE(KeyedStoreFind(Store(), 0, -4), 0) << "the sheet's block stays, empty";
  EXPECT_TRUE(ChartsOfSheet(4).empty());
  EXPECT_EQ(KeyedStoreFind(Store(), 0, 5), 0);
  EXPECT_EQ(DeleteChartObjectInfo(engine_->doc, 5), kStatusOK) << "no record: nothing to do";
}

TEST_F(ChartObjectInfoStore, TheSheetsPendingChangeIsForgottenOnlyWithItsLastChart) {
  for (int16_t id : {2, 3}) {
    ChartObjectInfo r{};
    r.chartId = id;
    r.sheetId = 3;
    r.pageId = kPage;
    ASSERT_EQ(AddChartObjectInfo(&r), kStatusOK);
  }
  // Charts 2 and 3 share sheet 3, so the count of pending changes goes 1, 1, 0 as they are
  // deleted.
  ASSERT_EQ(NoteChangedRect(3, CellRect{0, 0, 4, 4}), kStatusOK);
  ASSERT_EQ(DataChangeList().count, 1);
  ASSERT_EQ(DeleteChartObjectInfo(engine_->doc, 2), kStatusOK);
  EXPECT_EQ(DataChangeList().count, 1) << "chart 3 still takes data from the sheet";
  ASSERT_EQ(DeleteChartObjectInfo(engine_->doc, 3), kStatusOK);
  EXPECT_EQ(DataChangeList().count, 0);
}

TEST_F(ChartObjectInfoStore, RebuildingMakesARecordForEveryChartObjectOfTheDocument) {
  const int16_t a = AddChartObject(2, 3);
  const int16_t b = AddChartObject(4, 5);
  // Chart 11 has a record but no object on the page, so a rebuild from the objects cannot bring it
  // back.
  ChartObjectInfo stale{};
  stale.chartId = 11;
  stale.sheetId = 3;
  stale.pageId = kPage;
  ASSERT_EQ(AddChartObjectInfo(&stale), kStatusOK);
  ASSERT_EQ(RebuildChartObjectInfos(engine_->doc), kStatusOK);
  ChartObjectInfo info{};
  // Negative ids are used because they do not relink: a right index here must have been written by
  // the rebuild itself.
  ASSERT_NE(GetChartObjectInfo(-2, &info), 0);
  EXPECT_EQ(info.index, a);
  EXPECT_EQ(info.pageId, kPage);
  ASSERT_NE(GetChartObjectInfo(-4, &info), 0);
  EXPECT_EQ(info.index, b);
  EXPECT_EQ(info.sheetId, 5);
  EXPECT_EQ(ReadStoredChartObjectInfo(11, &info), 0) << "the old store is gone";
  EXPECT_EQ(ChartsOfSheet(3), std::vector<int16_t>{2});
  EXPECT_EQ(ChartInfoDocPlace().currentPageId, -1);

  // The canvas asks for the same rebuild through the procedure installed at start-up.
  pwml_DisposeHandle(Store());
  // The slot must be zeroed after the handle is freed, or the rebuild would start from a dangling
  // store.
  DocRecordOf(engine_->doc)->chartInfoStore = 0;
  RebuildChartInfos(engine_->doc);
  EXPECT_NE(GetChartObjectInfo(-4, &info), 0);
}

TEST_F(ChartObjectInfoStore, TheFirstUsedRecordSkipsRecordOneAndEmptyOnes) {
  Handle store = NewKeyedStore(kKeyedStoreSparse);
  // Record 1 is filled like a used one, so it is passed over for its number and not for its
  // content.
  uint8_t one[12] = {1, 0, 0, 0, 0, 0, 0, 0, 7};
  uint8_t empty[12] = {};
  uint8_t used[12] = {2, 0, 0, 0, 0, 0, 0, 0, 9};
  KeyedStorePut(store, 0, 1, one, sizeof one);
  KeyedStorePut(store, 0, 3, empty, sizeof empty);
  KeyedStorePut(store, 0, 6, used, sizeof used);
  const Ptr p = FindFirstUsedRecord(store, 0);
  ASSERT_NE(p, nullptr);
  // The pointer is to byte 8 of record 6, past its first 8 bytes. It points into the store, so it
  // is read before the delete changes that.
  EXPECT_EQ(uint8_t(p[0]), 9);
  KeyedStoreDelete(store, 0, 6);
  EXPECT_EQ(FindFirstUsedRecord(store, 0), nullptr);
  pwml_DisposeHandle(store);
}

}  // namespace
}  // namespace pwtest
