/*
 * Exercises the code that gives a chart object its kind and that finds, moves, unlinks or
 * regenerates objects on a page or in a chart's own list. The fixture builds objects whose
 * elementId, chartId and chartPart serve as a three-part key inside a chart's list, while on the
 * page chartId names the chart. Tests that depend on chart type or chart records first make a
 * chart current. Regeneration is caught by a recording procedure that a test installs and takes
 * out again at its end.
 */
#include "chart/chart_object_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chart/chart_list.h"
#include "chart/chart_object_info.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "core/memory_reserves.h"
#include "objects/kinds/point_pool.h"
#include "tests/chart/chart_objects_fixture.h"

namespace pwtest {
namespace {

using namespace pwbytes;

// Assigns an element to the overlay instead of the legend for chart types 75 and 76; a chart of
// type 1 moves its elements whether the bit is set or not.
constexpr uint32_t kOverlayFlag = 0x20000000;

class ChartObjectKinds : public ChartPage {
 protected:
  // An element of a chart's list keyed (id, sub, subsub).
  int16_t Element(Handle list, int16_t id, int16_t sub, int16_t subsub, LRect r = Pt(10, 10, 20, 20),
                  uint32_t flags = 0) {
    const int16_t i = Add(r, kKindRect, RectObjectProc, list);
    At(i, list)->elementId = id;
    At(i, list)->chartId = sub;
    At(i, list)->chartPart = subsub;
    At(i, list)->flags |= flags;
    return i;
  }
  // A chart object of kind 10 for chartId in list.
  int16_t ChartObject(Handle list, int16_t chartId, int16_t linkedTo = 0) {
    const int16_t i = Add(Pt(0, 0, 100, 100), kKindChart, ChartBaseObjectProc, list);
    At(i, list)->chartId = chartId;
    // A link is a flag plus the other chart's id in elementId; both must be set for the link to
    // count, and 0 means no link.
    if (linkedTo) {
      At(i, list)->flags |= kObjLinkedToChart;
      At(i, list)->elementId = linkedTo;
    }
    return i;
  }
  void MakeCurrent(int16_t chartId, int16_t type) {
    engine_->AddChart(chartId, type, 0, Pt(50, 50, 300, 300));
    ASSERT_EQ(SetCurrentChart(chartId), kStatusOK);
  }
  // The lists go before the base fixture is torn down. Lists made by NewChartObjectList are not in
  // owned_, so a test has to dispose of those itself.
  void TearDown() override {
    for (Handle h : owned_) DisposeObjectList(h, nullptr);
    ChartPage::TearDown();
  }
  Handle NewList() {
    Handle h = nullptr;
    // NewObjectList answers 1 for success, whereas NewChartObjectList answers 0.
    EXPECT_EQ(NewObjectList(&h), 1);
    owned_.push_back(h);
    return h;
  }
  std::vector<Handle> owned_;
};

TEST_F(ChartObjectKinds, SetChartObjectKindByFlagsAndVariant) {
  struct Case {
    uint32_t chartFlags;
    int16_t variant;
    uint16_t kind;
    ObjectProc proc;
    bool grown;
  };
  // The multiples flag wins over the 3D flag when both are set, and the create variant turns each
  // of the three kinds into its empty placeholder.
  const Case cases[] = {
      {kChartFlagMultiples | kChartFlagThreeD, 0, kKindChartMultiples, ChartObjectProc, true},
      {kChartFlagThreeD, 0, kKindChart3D, Chart3DObjectProc, false},
      {0, 0, kKindChart, ChartBaseObjectProc, false},
      {kChartFlagMultiples | kChartFlagThreeD, kObjMsgCreateVariant, kKindEmptyChartMultiples, EmptyChartObjectProc,
       false},
      {kChartFlagThreeD, kObjMsgCreateVariant, kKindEmptyChart3D, EmptyChartObjectProc, false},
      {0, kObjMsgCreateVariant, kKindEmptyChart, EmptyChartObjectProc, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ObjectRecord r{};
    r.flags = kObjSelected;
    r.geometry = LRect{10000, 20000, 30000, 40000};
    r.bounds = LRect{1, 2, 3, 4};
    SetChartObjectKind(&r, c.chartFlags, c.variant);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.proc, ObjectProcId(c.proc));
    const bool placeholder = c.variant == kObjMsgCreateVariant;
    // The selected flag survives in both cases; the mark that the kind came from the chart is
    // added just for real charts, not for placeholders.
    EXPECT_EQ(r.flags, placeholder ? kObjSelected : (kObjSelected | kObjChartKindFromChart));
    const LRect g = r.geometry;
    const LRect b = r.bounds;
    if (c.grown) {
      // Each side moves out by 2560, so 10000 becomes 7440 and 30000 becomes 32560. The bounds
      // started as 1, 2, 3, 4 and are replaced by the grown geometry, not grown themselves.
      EXPECT_EQ(RectText(g), RectText(LRect{10000 - 2560, 20000 - 2560, 30000 + 2560, 40000 + 2560}));
      EXPECT_EQ(RectText(b), RectText(g));
    } else {
      EXPECT_EQ(RectText(g), RectText(LRect{10000, 20000, 30000, 40000}));
      EXPECT_EQ(RectText(b), RectText(LRect{1, 2, 3, 4}));
    }
  }
}

TEST_F(ChartObjectKinds, NewChartObjectListCarriesADenseStoreAndTheCurrentPool) {
  Handle list = nullptr;
  ASSERT_EQ(NewChartObjectList(&list, 3), 0);
  ASSERT_NE(list, nullptr);
  const ObjectListHeader h = *ObjectListHeaderOf(list);
  EXPECT_EQ(h.hasStores, 1);
  Handle store = FromSlot<char*>(h.store);
  Handle pool = FromSlot<char*>(h.pointPool);
  ASSERT_NE(store, nullptr);
  ASSERT_NE(pool, nullptr);
  // Byte 4 of the store's block tells a dense store from a sparse one.
  EXPECT_EQ(uint8_t((*store)[4]), kKeyedStoreDense);
  EXPECT_EQ(pool, CurrentPointListPool()) << "the chart's shapes fill the list's own pool";
  DisposeObjectList(list, nullptr);
  EXPECT_EQ(CurrentPointListPool(), nullptr) << "a disposed list's pool is no longer filled";
}

TEST_F(ChartObjectKinds, NewChartObjectListWithMemoryRefusedLeavesNothing) {
  // Both fields start non-zero so that the reset to 0 on failure can be seen below.
  Regeneration().queuedChart = 7;
  Regeneration().copyChart = 7;
  InitMemoryReserves();
  // The grow-zone calls come before the filler, so whatever memory they release is used up as
  // well.
  for (int i = 0; i < 3; ++i) GrowZoneProc(100);
  std::vector<Handle> filler;
  // Sizes halve from 4 MB down to 64 bytes, and each is repeated until refused, so no free gap is
  // left that could hold a list.
  for (Size size = 1 << 22; size >= 64; size /= 2)
    while (Handle h = pwml_NewHandle(size)) filler.push_back(h);
  ASSERT_NE(MemoryIsLow(), 0);
  // Counted after the filler, so a difference can come only from the call under test.
  const int32_t blocks = pwml_AllocatedHandleCount();
  // Starts as a non-null value, so the null found afterwards must have been written by the failing
  // call.
  Handle list = reinterpret_cast<Handle>(&filler);
  EXPECT_EQ(NewChartObjectList(&list, 3), -1);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(pwml_AllocatedHandleCount(), blocks) << "no store or pool left behind";
  EXPECT_EQ(CurrentPointListPool(), nullptr);
  EXPECT_EQ(Regeneration().queuedChart, 0);
  EXPECT_EQ(Regeneration().copyChart, 0);
  for (Handle h : filler) pwml_DisposeHandle(h);
  DisposeMemoryReserves();
}

TEST_F(ChartObjectKinds, AChartInAGroupIsFoundInTheGroupsSubList) {
  Handle members = NewList();
  // A plain object goes in first so that the chart's index in the sub-list is not the first one.
  Add(Pt(0, 0, 5, 5), kKindRect, RectObjectProc, members);
  const int16_t inner = ChartObject(members, 7);
  const int16_t group = Add(Pt(0, 0, 100, 100), kKindGroup, RectObjectProc);
  // The flag says that data holds a list handle; the search needs both to go down into the group.
  At(group)->flags |= kObjHasSubList;
  At(group)->data = ToSlot(members);
  ChartObject(list_, 8);

  ChartObjectLocation at{};
  ASSERT_TRUE(FindChartObjectById(port_, 7, &at));
  EXPECT_EQ(FromSlot<char*>(at.list), members);
  // The index counts within the group's list, so it has to be used with at.list and not with the
  // page's list.
  EXPECT_EQ(at.index, inner);
  EXPECT_EQ(at.chartId, 7);
  EXPECT_EQ(at.found, 1);
  EXPECT_EQ(FromSlot<GrafPort>(at.port), port_);

  ASSERT_TRUE(FindChartObjectById(port_, 8, &at));
  EXPECT_EQ(FromSlot<char*>(at.list), list_);

  // A leftover list is planted to show that a failed search clears it.
  at.list = ToSlot(members);
  EXPECT_FALSE(FindChartObjectById(port_, 9, &at));
  EXPECT_EQ(at.list, 0u);
}

TEST_F(ChartObjectKinds, UnlinkingClearsOnlyTheLinksToTheChartAndWaitsWhileSuppressed) {
  const int16_t a = ChartObject(list_, 2, 5);
  const int16_t b = ChartObject(list_, 3, 5);
  const int16_t c = ChartObject(list_, 4, 6);
  // This rectangle has the link flag and elementId 5 just like a linked chart, and differs only in
  // kind.
  const int16_t shape = Element(list_, 5, 0, 0, Pt(0, 0, 5, 5), kObjLinkedToChart);

  SetChartUnlinkSuppressed(true);
  UnlinkChartObjects(port_, list_, 5);
  EXPECT_TRUE(At(a)->flags & kObjLinkedToChart);
  EXPECT_EQ(At(b)->elementId, 5);

  // Suppression is a switch that outlasts the call, so it is turned off both for the second
  // attempt and for later tests.
  SetChartUnlinkSuppressed(false);
  UnlinkChartObjects(port_, list_, 5);
  for (int16_t i : {a, b}) {
    EXPECT_FALSE(At(i)->flags & kObjLinkedToChart);
    EXPECT_EQ(At(i)->elementId, 0);
  }
  EXPECT_TRUE(At(c)->flags & kObjLinkedToChart);
  EXPECT_EQ(At(c)->elementId, 6);
  EXPECT_TRUE(At(shape)->flags & kObjLinkedToChart) << "only chart objects are unlinked";
}

TEST_F(ChartObjectKinds, SpecialElementsOfAChartsList) {
  Handle list = NewList();
  // Differs from the wanted frame in the third key alone and comes first, so a search that ignored
  // that key would return it.
  Element(list, -146, 1, 2);
  const int16_t pie = Element(list, -146, 1, 1);
  const int16_t line = Element(list, -2, 3, 0, Pt(10, 20, 30, 40));
  Element(list, -2, 4, 0, Pt(50, 60, 70, 80));
  EXPECT_EQ(FindMultiplePieFrameObject(port_, list), pie);
  EXPECT_EQ(FindMultiplePieFrameObject(port_, NewList()), -1);
  LPoint end{-1, -1}, start{-1, -1};
  // The rectangle's top left becomes the start and its bottom right the end. The line with sub 4
  // is a decoy that must not replace the one with sub 3.
  EXPECT_EQ(FindScheduleFrameLine(port_, list, &end, &start), 1);
  EXPECT_EQ(end.v, 30 * P);
  EXPECT_EQ(end.h, 40 * P);
  EXPECT_EQ(start.v, 10 * P);
  EXPECT_EQ(start.h, 20 * P);
  (void)line;
  // The answer is 1 with or without a line, so a caller has to preset the points to tell the two
  // apart.
  end = start = LPoint{-1, -1};
  EXPECT_EQ(FindScheduleFrameLine(port_, NewList(), &end, &start), 1);
  EXPECT_EQ(end.v, -1) << "untouched without a line";
}

TEST_F(ChartObjectKinds, TheSizeKeyObjectFollowsTheSizeKeyMode) {
  // The record written for each case belongs to the current chart, so there must be one.
  MakeCurrent(3, 1);
  Handle list = NewList();
  const int16_t axis = Element(list, -2, 5, 0);
  Element(list, -236, 1, 0);
  const int16_t sample = Element(list, -236, 2, 0);
  struct Case {
    uint8_t flags;
    int16_t mode;
    int16_t want;
  };
  // Bit 0x10 beats all else. With 0x2 set the mode decides: 2 gives the sample keyed (-236, 2, 0)
  // and 4 gives nothing. With 0x2 clear, mode 2 is ignored and the axis line is returned.
  const Case cases[] = {
      {0x10 | 0x2, 2, -1},  // hidden, whatever objects exist
      {0x2, 2, sample},
      {0x2, 4, -1},
      {0, 2, axis},  // no mode of its own: the size axis line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    uint8_t record[64] = {};
    record[24] = c.flags;
    PutU16LE(record + 6, uint16_t(c.mode));
    ASSERT_LE(SetChartRecord(150, 0, 0, record, sizeof record), 0);
    EXPECT_EQ(FindSizeKeyObject(port_, list), c.want);
  }
}

TEST_F(ChartObjectKinds, MovingABoxOfADensityChartTellsLegendAndOverlayApart) {
  Handle list = NewList();
  const int16_t legend = Element(list, 41, 0, 0);
  const int16_t legendFlagged = Element(list, 41, 0, 0, Pt(10, 10, 20, 20), kOverlayFlag);
  const int16_t overlay = Element(list, 118, 0, 0, Pt(10, 10, 20, 20), kOverlayFlag);
  const int16_t overlayPlain = Element(list, 118, 0, 0);
  const int16_t always = Element(list, -88, 0, 0);
  const int16_t alwaysFlagged = Element(list, 106, 0, 0, Pt(10, 10, 20, 20), kOverlayFlag);
  const int16_t series = Element(list, 38, 3, 0);
  // Matches the legend's id but is locked, so it stays put in every case.
  const int16_t locked = Element(list, 41, 0, 0, Pt(10, 10, 20, 20), kObjLocked);
  const std::vector<int16_t> all{legend, legendFlagged, overlay, overlayPlain, always, alwaysFlagged, series, locked};

  struct Case {
    int16_t type;
    int16_t box;
    std::vector<int16_t> moved;
  };
  // For types 75 and 76 the flag must agree with the box: the legend takes unflagged objects and
  // the overlay flagged ones. Ids -88 and 106 go with either box by their flag, but an unflagged
  // 118 moves with neither.
  const Case cases[] = {
      {75, kBoxLegend, {legend, always, series}},
      {76, kBoxOverlayLegend, {overlay, alwaysFlagged}},
      {1, kBoxLegend, {legend, legendFlagged, always, alwaysFlagged, series}},
  };
  int16_t id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 1000 + c.box);
    // The type is fixed when the chart is added, so each case gets a new id.
    MakeCurrent(id++, c.type);
    // Puts back what the last case moved, as all cases share one list.
    for (int16_t i : all) At(i, list)->bounds = At(i, list)->geometry = Pt(10, 10, 20, 20);
    MoveBoxObjects(port_, list, 5 * P, 7 * P, 2, 4, c.box);
    for (int16_t i : all) {
      const bool want = std::find(c.moved.begin(), c.moved.end(), i) != c.moved.end();
      // Shifting by 5 and 7 turns 10,10,20,20 into 15,17,25,27, so the size is kept.
      EXPECT_EQ(RectText(At(i, list)->geometry), want ? "15,17,25,27" : "10,10,20,20") << "object " << i;
    }
  }
}

std::vector<int16_t> gRegenerated;
bool gRegenerateAnswer = true;
// A plain function has no room for test state, so the calls and the answer to give are kept in
// globals that each test must reset.
bool RecordRegeneration(GrafPtr, int16_t chartId, int16_t) {
  gRegenerated.push_back(chartId);
  return gRegenerateAnswer;
}

TEST_F(ChartObjectKinds, TheSelectedChartAndItsLinkedTableAreRegenerated) {
  gRegenerated.clear();
  SetChartRegenerator(RecordRegeneration);
  const int16_t table = ChartObject(list_, 3, 9);
  // Part 40 is what makes this a table chart. The other chart is linked to 9 as well, but its part
  // of 1 keeps the link from being followed.
  At(table)->chartPart = 40;
  const int16_t plain = ChartObject(list_, 4, 9);
  At(plain)->chartPart = 1;
  struct Case {
    int16_t index;
    bool answer;
    std::vector<int16_t> regenerated;
  };
  const Case cases[] = {
      {table, true, {3, 9}},
      {table, false, {3}},  // a failed first regeneration stops there
      {plain, true, {4}},   // linked, but not a table chart
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index * 10 + c.answer);
    gRegenerated.clear();
    gRegenerateAnswer = c.answer;
    Selection()->chartId = At(c.index)->chartId;
    Selection()->chartIndex = c.index;
    EXPECT_EQ(RegenerateSelectedChartAndLinked(port_), c.answer);
    EXPECT_EQ(gRegenerated, c.regenerated);
  }
  SetChartRegenerator(nullptr);
  gRegenerateAnswer = true;
}

TEST_F(ChartObjectKinds, TheCanvasStepsOverObjects) {
  gRegenerated.clear();
  SetChartRegenerator(RecordRegeneration);
  const int16_t flagged = ChartObject(list_, 3);
  At(flagged)->flags |= kObjChartNeedsRegen;
  ChartObject(list_, 4);
  const int16_t graph = Add(Pt(0, 0, 10, 10), kKindLayoutGraph, RectObjectProc);
  At(graph)->chartId = 5;
  At(graph)->flags |= kObjChartNeedsRegen;
  // Carries the regeneration flag but is a rectangle, so the step must pass it by and leave the
  // flag set.
  const int16_t shape = Element(list_, 6, 0, 0, Pt(0, 0, 5, 5), kObjChartNeedsRegen);

  EXPECT_EQ(FindObjectWith(port_, PendingFlagTest, list_), 1);
  EXPECT_EQ(FindObjectWith(port_, ElementStopFlagTest, list_), 0);
  EXPECT_EQ(FindObjectWith(port_, RegenerateFlaggedChartStep, list_), 0) << "the step always goes on";
  // The step reports 0 even after regenerating chart 3, which is why the walk gets as far as graph
  // 5. Chart 4 is missing because its flag was never set.
  EXPECT_EQ(gRegenerated, (std::vector<int16_t>{3, 5}));
  EXPECT_FALSE(At(flagged)->flags & kObjChartNeedsRegen);
  EXPECT_FALSE(At(graph)->flags & kObjChartNeedsRegen);
  EXPECT_TRUE(At(shape)->flags & kObjChartNeedsRegen) << "only charts and layout graphs are regenerated";
  // The step also leaves the page's id in the shared place record.
  EXPECT_EQ(ChartInfoDocPlace().windowId, Record()->pageId);
  At(shape)->flags |= kObjElementStop;
  EXPECT_EQ(FindObjectWith(port_, ElementStopFlagTest, list_), 1);
  SetChartRegenerator(nullptr);
}

}  // namespace
}  // namespace pwtest
