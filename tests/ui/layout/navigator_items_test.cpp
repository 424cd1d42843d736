#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "document/pw_doc.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/navigator_bar.h"
#include "ui/layout/navigator_items.h"

namespace {

TEST(NavigatorItems, AnItemsRecordKeepsItsFirstRegistration) {
  CPWDoc doc;
  CView view;
  int bag = 0;
  const int32_t id = GetNavItemId(kNavItemCanvas, &doc, &view, &bag, nullptr, 5);
  int32_t asked = id;
  DNItemDataStruct* item = GetNavItemData(&asked);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(asked, id);
  EXPECT_EQ(item->id, uint32_t(id));
  EXPECT_EQ(item->kind, kNavItemCanvas);
  EXPECT_EQ(item->document, &doc);
  EXPECT_EQ(item->owner, &view);
  EXPECT_EQ(item->page, &bag);
  EXPECT_EQ(item->value, 5);
  // The same item registered again is found, value and all, and a value set on it stays.
  item->value = 9;
  EXPECT_EQ(GetNavItemId(kNavItemCanvas, &doc, &view, &bag, nullptr, 6), id);
  EXPECT_EQ(GetNavItemData(&asked)->value, 9);
}

// Backgrounds, layouts and data sheets are told apart by their number; other items ignore it,
// and a data sheet without a number is a new item each time.
TEST(NavigatorItems, NumberedKindsAreKeyedByTheirNumber) {
  CPWDoc doc;
  CView view;
  const struct {
    int kind;
    int first, second;
    bool same;
  } cases[] = {
      {kNavItemBackground, 6, 6, true},  {kNavItemBackground, 6, 7, false}, {kNavItemLayout, 6, 7, false},
      {kNavItemDataSheet, 2, 2, true},   {kNavItemDataSheet, 2, 3, false},  {kNavItemDataSheet, 0, 0, false},
      {kNavItemCanvas, 6, 7, true},      {17, 6, 7, true},                  {3, 6, 7, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.first << " " << c.second);
    const int32_t a = GetNavItemId(c.kind, &doc, &view, nullptr, nullptr, c.first);
    const int32_t b = GetNavItemId(c.kind, &doc, &view, nullptr, nullptr, c.second);
    EXPECT_GT(a, 0);
    EXPECT_EQ(a == b, c.same);
    int32_t asked = b;
    EXPECT_EQ(GetNavItemData(&asked)->value, c.same ? c.first : c.second);
  }
}

TEST(NavigatorItems, IdZeroMakesAnEmptyRecordAndAnUnknownIdHasNone) {
  int32_t id = 0;
  DNItemDataStruct* made = GetNavItemData(&id);
  ASSERT_NE(made, nullptr);
  EXPECT_GT(id, 0);
  EXPECT_EQ(made->id, uint32_t(id));
  EXPECT_EQ(made->kind, 0);
  EXPECT_EQ(made->document, nullptr);
  int32_t again = id;
  EXPECT_EQ(GetNavItemData(&again), made);
  int32_t unknown = id + 1000;
  EXPECT_EQ(GetNavItemData(&unknown), nullptr);
  EXPECT_EQ(unknown, id + 1000);
  EXPECT_EQ(GetNavItemData(nullptr), nullptr);
}

TEST(NavigatorItems, OnlyALiveLayoutDocumentIsTakenForOne) {
  alignas(CLytDoc) unsigned char storage[sizeof(CLytDoc)];
  auto* layoutDoc = new (storage) CLytDoc(nullptr);
  int other = 0;
  EXPECT_EQ(CLytDoc::FromPointer(storage), layoutDoc);
  EXPECT_EQ(CLytDoc::FromPointer(&other), nullptr);
  EXPECT_EQ(CLytDoc::FromPointer(nullptr), nullptr);
  // A chart document may still hold the address of its closed layout document.
  layoutDoc->~CLytDoc();
  EXPECT_EQ(CLytDoc::FromPointer(storage), nullptr);
}

// A chart's change record: code, chart reference, canvas id, chart id, name.
struct ChartChange {
  uint8_t bytes[kNavRecordSize] = {};
  ChartChange(int32_t code, int16_t ref, int16_t canvas, int16_t chart, const char16_t* name = u"") {
    ChartEventRecord r{};
    r.code = code;
    r.chartRef = ref;
    r.canvasId = canvas;
    r.chartId = chart;
    for (int i = 0; name[i] && i < 255; ++i) r.chartName[i] = name[i];
    std::memcpy(bytes, &r, sizeof r);
  }
};

const ChartEventRecord* Copy(int32_t id) { return GetNavItemData(&id) ? GetNavItemData(&id)->event : nullptr; }

TEST(NavigatorItems, ADocumentIsOneItemWithOrWithoutItsView) {
  CPWDoc doc, other;
  CView view;
  const int32_t id = GetNavItemId(kNavItemDocument, &doc, &view, nullptr, nullptr, 0);
  EXPECT_EQ(GetNavItemId(kNavItemDocument, &doc, nullptr, nullptr, nullptr, 0), id);
  EXPECT_NE(GetNavItemId(kNavItemDocument, &other, &view, nullptr, nullptr, 0), id);
  // The other kinds keyed by the view find nothing without one.
  const int32_t folder = GetNavItemId(kNavItemLayoutsFolder, &doc, &view, nullptr, nullptr, 0);
  EXPECT_NE(GetNavItemId(kNavItemLayoutsFolder, &doc, nullptr, nullptr, nullptr, 0), folder);
  EXPECT_EQ(GetNavItemId(kNavItemLayoutsFolder, &doc, &view, nullptr, nullptr, 0), folder);
  // A kind nobody registers is new every time.
  EXPECT_NE(GetNavItemId(19, &doc, &view, nullptr, nullptr, 0), GetNavItemId(19, &doc, &view, nullptr, nullptr, 0));
}

// Kinds 9 and 10 by the change record: code 0 is a new chart each time, another code finds the
// chart with the same values, reference, canvas (charts only) and chart id and replaces its copy.
TEST(NavigatorItems, ChartsAreFoundByTheirChangeRecordAndTakeItsLatestCopy) {
  CPWDoc doc;
  CView view;
  int bag = 0;
  const ChartChange made(0, 1, 4, 9, u"first");
  const int32_t a = GetNavItemId(kNavItemChart, &doc, &view, &bag, made.bytes, 0);
  EXPECT_NE(GetNavItemId(kNavItemChart, &doc, &view, &bag, made.bytes, 0), a);
  const ChartChange renamed(2, 1, 4, 9, u"second");
  const int32_t b = GetNavItemId(kNavItemChart, &doc, &view, &bag, renamed.bytes, 0);
  EXPECT_EQ(b, a);
  ASSERT_NE(Copy(a), nullptr);
  EXPECT_EQ(Copy(a)->code, 2);
  EXPECT_EQ(QString::fromUtf16(Copy(a)->chartName), QStringLiteral("second"));
  const struct {
    ChartChange change;
    int kind;
    bool same;
  } cases[] = {
      {ChartChange(2, 1, 4, 9), kNavItemChart, true},
      {ChartChange(2, 1, 5, 9), kNavItemChart, false},   // another canvas
      {ChartChange(2, 2, 4, 9), kNavItemChart, false},   // another reference
      {ChartChange(2, 1, 4, 8), kNavItemChart, false},   // another chart id
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change.bytes[10]);
    EXPECT_EQ(GetNavItemId(c.kind, &doc, &view, &bag, c.change.bytes, 0) == a, c.same);
  }
  // A comment is the chart's on any canvas; without a document nothing is found.
  const int32_t note = GetNavItemId(kNavItemChartComment, &doc, &view, nullptr, ChartChange(7, 1, 4, 9).bytes, 0);
  EXPECT_EQ(GetNavItemId(kNavItemChartComment, &doc, &view, nullptr, ChartChange(7, 1, 6, 9).bytes, 0), note);
  EXPECT_NE(GetNavItemId(kNavItemChartComment, nullptr, &view, nullptr, ChartChange(7, 1, 4, 9).bytes, 0),
            GetNavItemId(kNavItemChartComment, nullptr, &view, nullptr, ChartChange(7, 1, 4, 9).bytes, 0));
  // A chart registered without a record is found only by another registration without one.
  const int32_t bare = GetNavItemId(kNavItemChart, &doc, &view, nullptr, nullptr, 0);
  EXPECT_EQ(GetNavItemId(kNavItemChart, &doc, &view, nullptr, nullptr, 0), bare);
  EXPECT_NE(GetNavItemId(kNavItemChart, &doc, &view, nullptr, renamed.bytes, 0), bare);
}

// A data sheet keeps the page and the change record of a later registration when it has none.
TEST(NavigatorItems, ADataSheetTakesAPageAndACopyLater) {
  CPWDoc doc;
  CView view;
  int bag = 0;
  const int32_t id = GetNavItemId(kNavItemDataSheet, &doc, &view, nullptr, nullptr, 3);
  int32_t asked = id;
  EXPECT_EQ(GetNavItemData(&asked)->page, nullptr);
  const ChartChange first(1, 0, 0, 5), second(1, 0, 0, 6);
  EXPECT_EQ(GetNavItemId(kNavItemDataSheet, &doc, &view, &bag, first.bytes, 3), id);
  EXPECT_EQ(GetNavItemData(&asked)->page, &bag);
  ASSERT_NE(Copy(id), nullptr);
  EXPECT_EQ(Copy(id)->chartId, 5);
  // The copy it has stays.
  EXPECT_EQ(GetNavItemId(kNavItemDataSheet, &doc, &view, nullptr, second.bytes, 3), id);
  EXPECT_EQ(Copy(id)->chartId, 5);
  // A new record of any kind copies the record it is given.
  const int32_t canvas = GetNavItemId(kNavItemCanvas, &doc, &view, &bag, first.bytes, 0);
  ASSERT_NE(Copy(canvas), nullptr);
  EXPECT_EQ(Copy(canvas)->chartId, 5);
}

TEST(NavigatorItems, RemovedIdsHaveNoRecord) {
  CPWDoc doc;
  CView view;
  const int32_t id = GetNavItemId(kNavItemStyleSet, &doc, &view, nullptr, ChartChange(1, 0, 0, 1).bytes, 0);
  EXPECT_TRUE(RemoveNavItem(id));
  EXPECT_FALSE(RemoveNavItem(id));
  int32_t asked = id;
  EXPECT_EQ(GetNavItemData(&asked), nullptr);
  EXPECT_NE(GetNavItemId(kNavItemStyleSet, &doc, &view, nullptr, nullptr, 0), 0);
  RemoveAllNavItems();
  EXPECT_EQ(NavItemCount(), 0);
}

// Ids lie in 1..20000; with every id taken a registration answers 0 at once.
TEST(NavigatorItems, AFullTableAnswersZeroAtOnce) {
  RemoveAllNavItems();
  std::vector<bool> seen(kMaxNavItemId + 1, false);
  for (uint32_t i = 0; i < kMaxNavItemId; ++i) {
    int32_t id = 0;
    ASSERT_NE(GetNavItemData(&id), nullptr) << i;
    ASSERT_GE(id, 1);
    ASSERT_LE(uint32_t(id), kMaxNavItemId);
    ASSERT_FALSE(seen[size_t(id)]);
    seen[size_t(id)] = true;
  }
  // How soon it answers is the benchmark's (bench/navigator_items_bench.cpp).
  CPWDoc doc;
  EXPECT_EQ(GetNavItemId(kNavItemDocument, &doc, nullptr, nullptr, nullptr, 0), 0);
  EXPECT_EQ(NewNavItemId(), 0);
  int32_t none = 0;
  EXPECT_EQ(GetNavItemData(&none), nullptr);
  EXPECT_EQ(none, 0);
  // A freed id is drawn again.
  ASSERT_TRUE(RemoveNavItem(777));
  EXPECT_EQ(NewNavItemId(), 777);
  RemoveAllNavItems();
}

}  // namespace
