/*
 * Checks how a selection on a chart page becomes scrap blocks and how such blocks become a library
 * template. The page tests add objects to the fixture's list, mark them selected and run
 * BuildSelectionScrap or the collecting functions on them; the table and template tests need no
 * page and work on stores and handles they make themselves. The page tests share one scrap,
 * disposed in TearDown, and one static alert counter that shows whether a failure stayed silent. A
 * successful scrap is disposed before the next build into the same variable.
 */
#include "ui/library/library_scrap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/keyed_store.h"
#include "core/utilities.h"
#include "objects/object_blocks.h"
#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "tests/chart/chart_objects_fixture.h"
#include "toolbox/pictures.h"
#include "ui/library/library_scrap_hook.h"

namespace pwtest {
namespace {

class LibraryScrap : public ChartPage {
 protected:
  void SetUp() override {
    ChartPage::SetUp();
    // The lambda captures nothing, so the counter it raises has to be static. Answering with the
    // default for the box type keeps a test from waiting for a user.
    pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) {
      ++gAlerts;
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
    // The static counter outlives a fixture, so alerts of an earlier test would be counted here
    // without the reset.
    gAlerts = 0;
  }
  void TearDown() override {
    pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) { return pwui::DefaultMessageBoxAnswer(r.type); });
    // This also runs after tests that never built a scrap or whose build failed, so disposal has
    // to accept a scrap whose blocks are null.
    DisposeSelectionScrap(&scrap_);
    ChartPage::TearDown();
  }
  // A chart object of a chart of the document, selected.
  int16_t AddChartObject(int16_t chartId, int16_t type = 1, Handle list = nullptr) {
    // The engine entry is made once per chart id; for an id it already has, the type argument has
    // no effect.
    if (!engine_->HasEntry(chartId)) engine_->AddChart(chartId, type, 0, Pt(0, 0, 50, 50));
    const int16_t i = Add(Pt(0, 0, 50, 50), kKindChart, RectObjectProc, list);
    At(i, list)->chartId = chartId;
    At(i, list)->flags |= kObjSelected;
    return i;
  }
  static int gAlerts;
  SelectionScrap scrap_;
};
int LibraryScrap::gAlerts = 0;

TEST(LibraryScrapTables, FamilyTableRangesAndChartType) {
  // The index is a chart type and the value its family. Type 30 giving family 17 is relied on
  // again by the template test below.
  EXPECT_EQ(kChartFamilyOfType[0], 0);
  EXPECT_EQ(kChartFamilyOfType[1], 2);
  EXPECT_EQ(kChartFamilyOfType[30], 17);
  EXPECT_EQ(kChartFamilyOfType[76], 4);

  CellRect u{};
  // A null handle gives an inverted rectangle, minima at 1000000 and maxima at 0, so left > right
  // tells that there were no ranges.
  UnionOfCellRanges(nullptr, &u);
  EXPECT_EQ(u.left, 1000000);
  EXPECT_EQ(u.top, 1000000);
  EXPECT_EQ(u.right, 0);
  EXPECT_EQ(u.bottom, 0);
  // Two ranges as the data link takes them (top, left, bottom, right): rows 3 to 5 of columns 10
  // to 12, and rows 1 to 4 of columns 11 to 20.
  Handle ranges = pwml_NewHandle(32);
  // Each range takes 16 bytes, and no count is passed beside the handle. The union is top min(3,
  // 1) = 1, left min(10, 11) = 10, bottom max(5, 4) = 5 and right max(12, 20) = 20.
  const int32_t values[8] = {3, 10, 5, 12, 1, 11, 4, 20};
  for (int i = 0; i < 8; ++i) pwbytes::PutU32LE(*ranges + 4 * i, uint32_t(values[i]));
  UnionOfCellRanges(ranges, &u);
  EXPECT_EQ(u.top, 1);
  EXPECT_EQ(u.left, 10);
  EXPECT_EQ(u.bottom, 5);
  EXPECT_EQ(u.right, 20);
  pwml_DisposeHandle(ranges);

  Handle settings = NewKeyedStore(kKeyedStoreSparse);
  // Settings without record 1 give type 0 instead of an error; the type is read from the first two
  // bytes of that record.
  EXPECT_EQ(GetChartTypeOfSettings(settings), 0);
  const int16_t type = 30;
  KeyedStorePut(settings, 0, 1, &type, 2);
  EXPECT_EQ(GetChartTypeOfSettings(settings), 30);
  pwml_DisposeHandle(settings);
}

TEST_F(LibraryScrap, SixteenChartsCountButFifteenAreRecordedAndStored) {
  for (int16_t id = 1; id <= 16; ++id) AddChartObject(id);
  ChartCollection record;
  // The return value and objects count all 16 charts, while charts stops at 15. Code that walks
  // the recorded charts must use charts as its limit, not the return value.
  EXPECT_EQ(CollectSelectedCharts(port_, list_, 1, &record, 1), 16);
  EXPECT_EQ(record.objects, 16);
  EXPECT_EQ(record.charts, 15);

  // The odd start value proves that the 0 expected below was written by the build.
  int16_t style = -7;
  // The third argument 1 asks for a scrap without data, so cell tables and links stay null and
  // charts without a sheet do not fail it. The sixteenth chart is dropped without an alert.
  ASSERT_EQ(BuildSelectionScrap(port_, &scrap_, 1, &style, kScrapNoPicture), 1);
  ASSERT_NE(scrap_.charts, nullptr);
  EXPECT_EQ(KeyedStoreCount(scrap_.charts, 0), 15);
  EXPECT_EQ(scrap_.picture, nullptr);
  EXPECT_EQ(scrap_.cellTables, nullptr);
  EXPECT_EQ(scrap_.dataLinks, nullptr);
  EXPECT_NE(scrap_.elements, nullptr);
  EXPECT_EQ(style, 0);
  EXPECT_EQ(gAlerts, 0);
}

TEST_F(LibraryScrap, AChartInsideATakenGroupStopsTheCount) {
  Handle members = nullptr;
  ASSERT_EQ(NewObjectList(&members), 1);
  AddChartObject(3, 1, members);
  const int16_t group = Add(Pt(0, 0, 50, 50), kKindGroup);
  At(group)->flags |= kObjHasSubList | kObjSelected;
  // The data slot is read as a member list because kObjHasSubList is set; flag and slot have to be
  // set together.
  pwbytes::PutSlot(&At(group)->data, members);
  ChartCollection record;
  // The -1 replaces the count, but the record is still filled: its 2 objects are the group and the
  // chart inside it.
  EXPECT_EQ(CollectSelectedCharts(port_, list_, 1, &record, 1), -1);
  EXPECT_EQ(record.objects, 2);
  // Unselected, the group is not taken.
  At(group)->flags &= ~kObjSelected;
  // The inner chart still carries kObjSelected, so the 0 shows that an unselected group is not
  // searched. The record may be null when just the count is wanted.
  EXPECT_EQ(CollectSelectedCharts(port_, list_, 1, nullptr, 1), 0);
}

TEST_F(LibraryScrap, TheScrapHoldsOnlyTheSelectionAndAPicture) {
  const int16_t chosen = Add(Pt(0, 0, 10, 10));
  Add(Pt(20, 20, 30, 30));
  At(chosen)->flags |= kObjSelected;
  ASSERT_EQ(BuildSelectionScrap(port_, &scrap_, 1, nullptr, 0), 1);
  EXPECT_EQ(scrap_.charts, nullptr);
  ASSERT_NE(scrap_.picture, nullptr);
  ASSERT_NE(scrap_.elements, nullptr);
  // The list is read from a copy that is disposed here, which leaves scrap_ the sole owner of its
  // own handle.
  Handle copy = CopyHandle(scrap_.elements);
  Handle back = ReadObjectListBlocks(copy, port_, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(DumpList(back), "5 0 0 0 0,0,10,10\n");
  DisposeObjectList(back, nullptr);
  pwml_DisposeHandle(copy);

  // The next builds write into the same scrap_, so its blocks are released first.
  DisposeSelectionScrap(&scrap_);
  At(chosen)->flags &= ~kObjSelected;
  EXPECT_EQ(BuildSelectionScrap(port_, &scrap_, 1, nullptr, 0), 0) << "nothing selected";
  // With kScrapWholeCanvas the build succeeds although nothing is selected.
  EXPECT_EQ(BuildSelectionScrap(port_, &scrap_, 1, nullptr, kScrapWholeCanvas | kScrapNoPicture), 1);
}

TEST_F(LibraryScrap, AChartWithoutItsSheetFailsTheScrapWithDataSilently) {
  AddChartObject(4);
  // The 0 asks for the data too, which needs the chart's sheet. A failed build leaves no partial
  // blocks behind, as the null checks show.
  EXPECT_EQ(BuildSelectionScrap(port_, &scrap_, 0, nullptr, 0), 0);
  EXPECT_EQ(scrap_.charts, nullptr);
  EXPECT_EQ(scrap_.cellTables, nullptr);
  EXPECT_EQ(scrap_.dataLinks, nullptr);
  EXPECT_EQ(scrap_.elements, nullptr);
  EXPECT_EQ(gAlerts, 0);
  // A sheet id the document does not have fails the same way.
  char data1[32] = {};
  pwbytes::PutU16LE(data1 + kChartDataSheetId, 9);
  // The settings of chart 4 are a nested block under the negated id, -4; its record 1 is replaced
  // by one naming sheet 9.
  KeyedStorePut(engine_->settingsStore, KeyedStoreFind(engine_->settingsStore, 0, -4), 1, data1, sizeof data1);
  EXPECT_EQ(BuildSelectionScrap(port_, &scrap_, 0, nullptr, 0), 0);
  EXPECT_EQ(gAlerts, 0);
}

TEST_F(LibraryScrap, AMultipleChartCarriesItsCountedPartsAndTheirExtents) {
  engine_->AddChart(10, 1, 0, Pt(0, 0, 100, 200));
  engine_->AddChart(11, 1, 0, Pt(1, 2, 3, 4));
  engine_->AddChart(12, 1, 0, Pt(5, 6, 7, 8));
  Handle parts = nullptr;
  ASSERT_EQ(NewObjectList(&parts), 1);
  const int16_t p1 = Add(Pt(0, 0, 5, 5), kKindChart, RectObjectProc, parts);
  const int16_t p2 = Add(Pt(0, 0, 5, 5), kKindChart, RectObjectProc, parts);
  At(p1, parts)->chartId = 11;
  // The part numbers 21 and 22 become the record numbers in the kMultipleChartParts block checked
  // below.
  At(p1, parts)->chartPart = 21;
  At(p2, parts)->chartId = 12;
  At(p2, parts)->chartPart = 22;
  const int16_t multiple = Add(Pt(0, 0, 100, 200), kKindChartMultiples);
  At(multiple)->chartId = 10;
  At(multiple)->flags |= kObjHasSubList;
  pwbytes::PutSlot(&At(multiple)->data, parts);
  struct Case {
    bool selectSecond;
    int16_t count;
    int16_t firstPartValue;  // -1: not counted
  } cases[] = {{false, 3, 0}, {true, 2, -1}};
  // With no part selected all count, so the multiple and two parts make 3. Once the second is
  // selected the first is left out, giving 2. The flag is not cleared again, so the selecting case
  // has to come last.
  for (const Case& c : cases) {
    if (c.selectSecond) At(p2, parts)->flags |= kObjSelected;
    Handle settings = NewKeyedStore(kKeyedStoreSparse);
    ASSERT_EQ(AddMultipleChartParts(port_, list_, multiple, settings), 1);
    Handle extents = KeyedStoreGetHandle(settings, 0, kMultipleChartExtents);
    ASSERT_NE(extents, nullptr);
    EXPECT_EQ(pwbytes::GetI16LE(*extents), c.count);
    // A 4-byte head starting with the count precedes 16-byte rectangles: 52 bytes for 3, 36 for 2.
    EXPECT_EQ(pwml_GetHandleSize(extents), 4 + 16 * c.count);
    LRect last{};
    std::memcpy(&last, *extents + 4 + 16 * (c.count - 1), 16);
    // These are the bounds chart 12 was given in the engine, not the 0,0,5,5 of its object.
    EXPECT_EQ(RectText(last), "5,6,7,8");
    const int32_t block = KeyedStoreFind(settings, 0, kMultipleChartParts);
    ASSERT_NE(block, 0);
    EXPECT_GT(KeyedStoreSize(settings, block, 22), 2);
    int16_t first = 0;
    KeyedStoreGet(settings, block, 21, &first, 2);
    // A part that is not counted keeps a record holding -1, so a record of more than 2 bytes marks
    // a counted part.
    if (c.firstPartValue == -1) EXPECT_EQ(first, -1);
    else EXPECT_GT(KeyedStoreSize(settings, block, 21), 2);
    pwml_DisposeHandle(extents);
    pwml_DisposeHandle(settings);
  }
}

TEST_F(LibraryScrap, TwoOfTheThreeConditionsSetTheStyleFlag) {
  struct Case {
    bool c1, c2, c3;
    int16_t flag;
  } cases[] = {
      {false, false, false, 0}, {true, false, false, 0}, {false, true, false, 0}, {false, false, true, 0},
      {true, true, false, 1},   {true, false, true, 1},  {false, true, true, 1},  {true, true, true, 1},
  };
  for (const Case& c : cases) {
    Handle settings = NewKeyedStore(kKeyedStoreSparse);
    uint8_t record1[80] = {};
    // The first condition is bit 0x800 of the value at offset 4 of the chart's record 1; 0x400
    // must not set it.
    pwbytes::PutU32LE(record1 + 4, c.c1 ? 0x800 : 0x400);
    KeyedStorePut(settings, 0, 1, record1, sizeof record1);
    Handle charts = NewKeyedStore(kKeyedStoreSparse);
    KeyedStorePutHandle(charts, 0, 2, settings);
    Handle list = nullptr;
    ASSERT_EQ(NewObjectList(&list), 1);
    const int16_t a = Add(Pt(0, 0, 5, 5), kKindRect, RectObjectProc, list);
    const int16_t b = Add(Pt(0, 0, 5, 5), kKindRect, RectObjectProc, list);
    // The second and third conditions come from different objects, so they are gathered over the
    // whole list: bytes 10 of a and 29 of b together give 1 without the first.
    At(a, list)->attributes[10] = c.c2 ? 1 : 0;
    At(b, list)->attributes[29] = c.c3 ? 1 : 0;
    EXPECT_EQ(SelectionMixesAttributes(port_, list, 0, 0, charts), c.flag) << c.c1 << c.c2 << c.c3;
    DisposeObjectList(list, nullptr);
    pwml_DisposeHandle(charts);
    pwml_DisposeHandle(settings);
  }
}

TEST(LibraryScrapTemplate, KindsFlagsFamilyAndName) {
  Handle settings = NewKeyedStore(kKeyedStoreSparse);
  const int16_t type = 30;
  KeyedStorePut(settings, 0, 1, &type, 2);
  Handle charts = NewKeyedStore(kKeyedStoreSparse);
  KeyedStorePutHandle(charts, 0, 5, settings);
  Handle elements = pwml_NewHandle(28);
  struct Case {
    int16_t chartTemplate;
    bool charts, elements;
    bool made;
    uint8_t kind;
  } cases[] = {
      {1, true, true, true, 4}, {1, true, false, true, 3}, {0, true, true, true, 5},
      {1, false, true, true, 5}, {0, true, false, false, 0}, {0, false, false, false, 0},
  };
  // Kind 4 needs the chart template option, charts and elements; without elements it is 3.
  // Otherwise elements give 5, and without them no template is made.
  for (const Case& c : cases) {
    LibraryItemData item;
    item.charts = c.charts ? charts : nullptr;
    item.elements = c.elements ? elements : nullptr;
    item.itemOptions[0] = c.chartTemplate;
    item.itemOptions[1] = 1;
    item.name = u"Sales";
    LibraryTemplate t{};
    ASSERT_EQ(MakeScrapTemplate(item, &t), c.made) << int(c.kind);
    EXPECT_EQ(AddScrapToLibrary(&item), 0) << "no library window";
    if (!c.made) continue;
    EXPECT_EQ(t.kind, c.kind);
    // Charts add 2 and elements 4 to the 64 present in all these cases, so both together give 70.
    EXPECT_EQ(t.contentFlags, (c.charts ? 2 : 0) | (c.elements ? 4 : 0) | 64);
    EXPECT_EQ(t.chartType, c.charts ? 30 : 0);
    EXPECT_EQ(t.chartFamily, c.charts ? 17 : 0);
    EXPECT_EQ(std::u16string(t.name), u"Sales");
    EXPECT_EQ(t.itemId, 0);
  }
  LibraryScrapProcs procs;
  // Returning 100 plus the kind shows that the template reached the proc and that its result is
  // passed back: elements alone are kind 5, hence 105.
  procs.sendLibraryItem = [](LibraryTemplate* t, LibraryItemData*) { return int32_t(100 + t->kind); };
  const LibraryScrapProcs before = SetLibraryScrapProcs(procs);
  LibraryItemData item;
  item.elements = elements;
  EXPECT_EQ(AddScrapToLibrary(&item), 105);
  // The procs are shared beyond this test, so the former ones are put back.
  SetLibraryScrapProcs(before);
  // The items merely borrowed these handles in all cases, so they are disposed once, here.
  for (Handle h : {settings, charts, elements}) pwml_DisposeHandle(h);
}

}  // namespace
}  // namespace pwtest
