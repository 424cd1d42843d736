/*
 * Copies a selected chart and rectangle from one page and pastes them into a second page of the
 * same document, by way of the library block or a drag scrap. The fixture builds the document by
 * hand: two sheets backed by fakes, a chart with stored data links, and a service that records
 * which charts are asked to select data in a sheet. CopyBlock turns the selection into bytes, and
 * PasteLibraryBlock or PasteScrapAtPoint reads them back into the target. The tests then compare
 * objects, cells and links. Services and sheet links are shared with the document code, so
 * TearDown has to detach them before the fixture's members go.
 */
#include "ui/library/library_scrap_adapters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/chart_object_info.h"
#include "core/keyed_store.h"
#include "objects/clipboard_formats.h"
#include "objects/canvas_win_services.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "tests/chart/chart_objects_fixture.h"
#include "tests/fakes/model/fake_data_bridge.h"

namespace pwtest {
namespace {

// Chart ids passed to the selectChartDataInSheet service. It stands outside the class because the
// lambda that fills it captures nothing, and SetUp empties it for each test.
std::vector<int16_t> gLinked;

// A chart of type 5 drawing from sheet 1's cells (0, 0) to (2, 1) beside a rectangle, both
// selected on page 1; page 2 is a second drawing window of the same document, and sheet 2 lies
// unused.
class LibraryClipboard : public ChartPage {
 protected:
  void SetUp() override {
    ChartPage::SetUp();
    target_ = NewPageWindow(&targetWindow_, &targetList_);
    ASSERT_NE(target_, nullptr);
    // Both windows point at one document record and differ in page id, so a paste crosses pages
    // but not documents.
    Target()->docRecord = pwbytes::ToSlot(engine_->doc);
    Target()->pageId = 2;

    // Makes room for two sheet entries behind the fixed part of the record. The block may move
    // when it grows, so the lines below go through the handle again and keep no earlier pointer.
    pwml_SetHandleSize(engine_->doc, kDocSheets + 2 * Size(sizeof(SheetEntry)));
    ASSERT_EQ(pwml_MemError(), noErr);
    std::memset(*engine_->doc + kDocSheets, 0, 2 * sizeof(SheetEntry));
    DocRecordOf(engine_->doc)->sheetCount = 2;
    for (int i = 0; i < 2; ++i) {
      SheetEntriesOf(engine_->doc)[i].sheetId = int16_t(i + 1);
      // Sheet 1 reads from source_ and sheet 2 from targetSheet_, which starts empty, so any cell
      // found there later came from a paste.
      SheetEntriesOf(engine_->doc)[i].dataLink = pwbytes::ToSlot((i == 0 ? source_ : targetSheet_).link());
    }
    // Fills the cells with 1, 2, 11, 12, 21 and 22. All differ and none is zero, so a swapped or
    // missing cell shows up.
    for (int32_t r = 0; r <= 2; ++r)
      for (int32_t c = 0; c <= 1; ++c) source_.PutNumber(r, c, 10 * r + c + 1);

    engine_->AddChart(1, 5, 0, Pt(0, 0, 50, 50));
    uint8_t data1[32] = {};
    pwbytes::PutU16LE(data1, 1);
    pwbytes::PutU16LE(data1 + 10, 1);  // sheet 1
    pwbytes::PutU16LE(data1 + 12, 1);  // one rectangle: top, left, bottom, right
    // Bytes 16 to 23 stay zero for top and left. With bottom 2 and right 1 the rectangle covers
    // the same six cells that were filled above.
    pwbytes::PutU32LE(data1 + 24, 2);
    pwbytes::PutU32LE(data1 + 28, 1);
    Handle doc = GetDocSettingsStore();
    // Data links are stored under the negated chart id, so chart 1 uses key -1. The paste test
    // looks up its new chart the same way.
    ASSERT_EQ(KeyedStorePut(doc, KeyedStoreFind(doc, 0, -1), 1, data1, sizeof data1), kStatusOK);
    chart_ = Add(Pt(10, 20, 60, 70), kKindChart);
    At(chart_)->chartId = 1;
    At(chart_)->flags |= kObjSelected;
    rect_ = Add(Pt(100, 100, 110, 120));
    At(rect_)->flags |= kObjSelected;

    services_.selectChartDataInSheet = [](int16_t chartId, GrafPtr, int16_t, int16_t, int16_t) {
      gLinked.push_back(chartId);
      return int16_t(1);
    };
    // The registered services are a member of this fixture, so TearDown withdraws them before the
    // member is destroyed.
    SetCanvasWinServices(&services_);
    gLinked.clear();
  }
  void TearDown() override {
    SetCanvasWinServices(nullptr);
    WindowRecord* w = Target();
    // The selection handle is taken out before its slot is cleared, as it could not be reached for
    // disposal afterwards.
    Handle sel = pwbytes::FromSlot<char*>(w->selectionRecord);
    w->objectList = w->selectionRecord = 0;
    DisposeObjectList(nullptr, targetList_, 1);
    if (sel) pwml_DisposeHandle(sel);
    // Unhooks the fake sheets and sets the count to zero, so the base tear-down meets a document
    // without sheets.
    SheetEntriesOf(engine_->doc)[0].dataLink = SheetEntriesOf(engine_->doc)[1].dataLink = 0;
    DocRecordOf(engine_->doc)->sheetCount = 0;
    ChartPage::TearDown();
  }
  WindowRecord* Target() { return WindowRecordOf(GetPortWindowRecord(target_)); }
  // Follows the next indexes from the head until a negative one, so the result is in list order
  // and not in slot order. The records are copies and do not change with the list.
  std::vector<ObjectRecord> Objects(Handle list) {
    std::vector<ObjectRecord> out;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
      out.push_back(*ObjectRecordAt(list, i));
    return out;
  }
  // The clipboard's library block of page 1's selection, built as the copy command builds it.
  std::vector<char> CopyBlock(int16_t withoutData) {
    Handle scrap[kScrapHandleCount] = {};
    int32_t style = -1;
    const ClipboardPasteServices& s = GetClipboardPasteServices();
    EXPECT_NE(s.buildSelectionScrap, nullptr) << "installed at start-up";
    if (!s.buildSelectionScrap || s.buildSelectionScrap(port_, scrap, withoutData, &style, 5) != 1) return {};
    EXPECT_EQ(style, 0);
    Handle block = BuildLibraryBlock(scrap);
    DisposeScrapHandles(scrap);
    if (!block) return {};
    std::vector<char> bytes(*block, *block + pwml_GetHandleSize(block));
    pwml_DisposeHandle(block);
    return bytes;
  }

  pwfake::FakeSheet source_{1};
  pwfake::FakeSheet targetSheet_{2};
  GrafPtr target_ = nullptr;
  HWND targetWindow_ = 0;
  Handle targetList_ = nullptr;
  int16_t chart_ = -1, rect_ = -1;
  CanvasWinServices services_;
};

TEST_F(LibraryClipboard, CopyAndPasteIntoAnotherPageBringsTheObjectsTheChartAndItsData) {
  const std::string source = DumpList(list_);
  const std::vector<char> block = CopyBlock(0);
  ASSERT_FALSE(block.empty());
  // The clipboard's handles by meaning: the object list first, the charts third, the cell
  // tables fourth, the data links last.
  Handle handles[kScrapHandleCount] = {};
  // Splitting gives the test its own set of handles, released below, while the block's bytes stay
  // usable for the paste.
  ASSERT_TRUE(SplitLibraryBlock(block.data(), block.size(), handles));
  EXPECT_EQ(uint8_t((*handles[kClipElements])[8]), 0x11);
  EXPECT_EQ(KeyedStoreCount(handles[kClipCharts], 0), 1);
  EXPECT_NE(KeyedStoreFind(handles[kClipCellTables], 0, 1), 0);
  EXPECT_NE(KeyedStoreFind(handles[kClipDataLinks], 0, -1), 0);
  EXPECT_EQ(pwml_GetHandleSize(handles[kClipPicture]) > 0, true);
  DisposeScrapHandles(handles);

  ASSERT_EQ(PasteLibraryBlock(target_, block.data(), block.size(), 0), 1);
  EXPECT_EQ(DumpList(list_), source) << "the copied page keeps its objects";
  const std::vector<ObjectRecord> pasted = Objects(targetList_);
  ASSERT_EQ(pasted.size(), 2u) << DumpList(targetList_);
  EXPECT_EQ(pasted[0].kind, kKindEmptyChart) << "the copy carries its chart to be built again";
  EXPECT_EQ(pasted[1].kind, kKindRect);
  const int16_t id = pasted[0].chartId;
  // Id 1 belongs to the copied chart in the same document, so the pasted chart has to get another.
  EXPECT_GT(id, 1) << "a new chart";
  EXPECT_EQ(GetChartTypeOfSettings(GetChartSettingsHandle(id)), 5);
  // Its data: the cells in the unused sheet 2, its data links there under the new id.
  for (int32_t r = 0; r <= 2; ++r)
    for (int32_t c = 0; c <= 1; ++c) {
      ASSERT_TRUE(targetSheet_.Has(r, c)) << r << "," << c;
      EXPECT_EQ(targetSheet_.NumberAt(r, c), 10 * r + c + 1);
    }
  Handle doc = GetDocSettingsStore();
  const int32_t links = KeyedStoreFind(doc, 0, int16_t(-id));
  ASSERT_NE(links, 0);
  uint8_t header[32] = {};
  ASSERT_EQ(KeyedStoreGet(doc, links, 1, header, sizeof header), kStatusOK);
  // Offset 10 held sheet 1 in the links written by SetUp. It must now read 2, because the cells
  // were placed in the second sheet.
  EXPECT_EQ(pwbytes::GetI16LE(header + 10), 2);
  EXPECT_TRUE(gLinked.empty()) << "its own data came with it";
  ChartObjectInfo info{};
  ASSERT_NE(ReadStoredChartObjectInfo(id, &info), 0) << "the chart's information follows its object";
  // The chart is the first object pasted, so its information must point at the head of the
  // target's list and not at its place on page 1.
  EXPECT_EQ(info.index, ObjectListHeaderOf(targetList_)->head);
  EXPECT_EQ(pwbytes::FromSlot<char*>(info.list), targetList_);
}

TEST_F(LibraryClipboard, WithoutItsDataThePastedChartMeetsTheDocumentsData) {
  const std::vector<char> block = CopyBlock(1);
  ASSERT_FALSE(block.empty());
  ASSERT_EQ(PasteLibraryBlock(target_, block.data(), block.size(), 0), 1);
  const std::vector<ObjectRecord> pasted = Objects(targetList_);
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_FALSE(targetSheet_.Has(0, 0));
  // Exactly one call, made with the new id: the chart is connected to data already in the
  // document, and sheet 2 stays empty.
  EXPECT_EQ(gLinked, std::vector<int16_t>{pasted[0].chartId});
}

TEST_F(LibraryClipboard, ADragPacksTheSelectionAndPastesItsTopLeftAtThePoint) {
  Handle scrap = BuildSelectionScrap(port_, 13);
  ASSERT_NE(scrap, nullptr) << "installed at start-up";
  const LPoint at{200 * P, 300 * P};
  ASSERT_EQ(PasteScrapAtPoint(target_, scrap, at), 1);
  DisposeSelectionScrap(scrap);
  const std::vector<ObjectRecord> pasted = Objects(targetList_);
  ASSERT_EQ(pasted.size(), 2u);
  // The selection's top left is (10, 20), so moving it to (200, 300) adds 190 and 280. The chart
  // goes from 10,20,60,70 to 200,300,250,350.
  EXPECT_EQ(RectText(pasted[0].bounds), "200,300,250,350");
  // The rectangle gets the same shift, from 100,100,110,120 to 290,380,300,400, so the two keep
  // their distance.
  EXPECT_EQ(RectText(pasted[1].bounds), "290,380,300,400");
  EXPECT_TRUE(targetSheet_.Has(2, 1)) << "the data travels with the drag";
  // A broken block places nothing.
  Handle bad = pwml_NewHandleClear(10);
  EXPECT_EQ(PasteScrapAtPoint(target_, bad, at), 0);
  pwml_DisposeHandle(bad);
  EXPECT_EQ(Objects(targetList_).size(), 2u);
}

// A paste onto a selected shape first offers the item, elements only, as the shape's pictograph;
// without the offer the same block is placed as objects.
TEST_F(LibraryClipboard, APasteOntoATargetFirstOffersTheItemAsAPictograph) {
  // Leaves the rectangle as the sole selected object, so the block holds a single plain element.
  At(chart_)->flags &= ~kObjSelected;
  const std::vector<char> block = CopyBlock(1);
  ASSERT_FALSE(block.empty());
  const int16_t shape = SetObjectKindAndProc(target_, targetList_, kKindRect, ObjectProcId(RectObjectProc));
  ObjectRecordAt(targetList_, shape)->bounds = ObjectRecordAt(targetList_, shape)->geometry = LRect{0, 0, 5120, 5120};
  ObjectRecordAt(targetList_, shape)->flags |= kObjSelected;
  // The flag was set directly in the record, so the window's selection has to be worked out again
  // before the paste looks for a target.
  UpdateSelectionInfo(target_);
  // The last argument of 1 makes the offer to the selected shape; the later call passes 0 and
  // skips it.
  EXPECT_EQ(PasteLibraryBlock(target_, block.data(), block.size(), 1), 1);
  ASSERT_EQ(Objects(targetList_).size(), 1u) << "a pictograph, not new objects";
  EXPECT_TRUE(ObjectRecordAt(targetList_, shape)->flags & kObjAttachedList);
  EXPECT_EQ(PasteLibraryBlock(target_, block.data(), block.size(), 0), 1);
  // The shape is still selected, so the second object comes from leaving out the offer and not
  // from a missing target.
  EXPECT_EQ(Objects(targetList_).size(), 2u);
}

}  // namespace
}  // namespace pwtest
