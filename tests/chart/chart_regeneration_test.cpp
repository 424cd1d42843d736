/*
 * These tests rebuild charts on a page and check which ones are built, in what order, and what is
 * kept when a build fails. One fixture sets up a document with a page list and an error sink, and
 * a second adds a sheet and data settings on top of it. The engine fake logs its builds and fails
 * for the chart ids a test names, so results are read from that log, from the object list and from
 * the collected error reports. Regeneration state, the pending chart and installed callbacks are
 * global, so they must be reset around a test.
 */
#include "chart/chart_regeneration.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "chart/chart_generation.h"
#include "chart/chart_list.h"
#include "chart/chart_window_seam.h"
#include "chart/current_element.h"
#include "chart/types/table_chart.h"
#include "core/alerts.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "model/doc_record.h"
#include "objects/canvas_engine_services.h"
#include "model/document_services.h"
#include "model/front_sheet.h"
#include "objects/object_list.h"
#include "platform/input/input.h"
#include "tests/chart/chart_objects_fixture.h"

namespace pwtest {
namespace {

using namespace pwbytes;

struct Reported {
  int16_t message;
  int32_t code;
};
// Global because the error sink is a lambda without captures. SetUp empties it, so a test can
// count the reports it caused itself.
std::vector<Reported> gReports;

class ChartRegeneration : public ChartPage {
 protected:
  void SetUp() override {
    ChartPage::SetUp();
    ResetRegeneration();
    ResetPendingChart();
    port_->portRect = Rect{0, 0, 1200, 1600};
    savedCanvasPort_ = SetCurrentCanvasPort(port_);
    Record()->pageId = 1;
    // The fixture's own object list becomes page 1 of the document, because the document-wide
    // walks go through the page list. A chart on a list without such an entry would not be found
    // by them.
    AddPage(port_, list_, 1);
    gReports.clear();
    SetErrorMessageSink([](int16_t message, int32_t code) { gReports.push_back({message, code}); });
  }
  void TearDown() override {
    SetErrorMessageSink(nullptr);
    if (DocRecord* d = DocRecordOf(engine_->doc)) {
      // The slot and the count are cleared before the handle is disposed, so the document never
      // refers to a freed page list while the base class tears down the rest.
      Handle pages = FromSlot<char*>(d->pageList);
      d->pageList = 0;
      d->pageCount = 0;
      if (pages) pwml_DisposeHandle(pages);
    }
    SetCurrentCanvasPort(savedCanvasPort_);
    ResetRegeneration();
    ChartPage::TearDown();
  }
  // Appends one page entry to the document's page list. The first call allocates a single entry
  // and later calls grow the handle. The entry is copied in through *pages after that, because
  // resizing may move the block.
  void AddPage(GrafPtr port, Handle list, int16_t pageId) {
    DocRecord* d = DocRecordOf(engine_->doc);
    Handle pages = FromSlot<char*>(d->pageList);
    const int16_t n = d->pageCount;
    if (!pages) {
      pages = pwml_NewHandleClear(kPageEntrySize);
    } else {
      pwml_SetHandleSize(pages, kPageEntrySize * (n + 1));
    }
    PageEntry entry{};
    entry.port = ToSlot(port);
    entry.objectList = ToSlot(list);
    // The fixture's selection belongs to its own list. A page added with another list keeps a zero
    // selection record.
    if (list == list_) entry.selectionRecord = Record()->selectionRecord;
    entry.pageId = pageId;
    std::memcpy(*pages + kPageEntrySize * n, &entry, sizeof entry);
    // The document record is looked up again because the allocation above can move memory and
    // leave the earlier pointer stale.
    d = DocRecordOf(engine_->doc);
    d->pageList = ToSlot(pages);
    d->pageCount = int16_t(n + 1);
  }
  // A placed chart of type 2 whose data is flagged for regeneration.
  int16_t Chart(int16_t id, uint32_t flags = 0, LRect frame = Pt(100, 100, 200, 250), int16_t type = 2) {
    engine_->AddChart(id, type, flags, frame);
    return Place(id);
  }
  // Keeps the order of the engine's log and drops builds not marked as rebuilds, so the expected
  // lists name rebuilt charts alone. Failed rebuilds are logged too and count here.
  std::vector<int16_t> Rebuilds() const {
    std::vector<int16_t> ids;
    for (const pwfake::BuildCall& b : engine_->builds)
      if (b.rebuild) ids.push_back(b.chartId);
    return ids;
  }
  ChartObjectInfo Info(int16_t id) {
    ChartObjectInfo info{};
    EXPECT_TRUE(GetChartObjectInfo(id, &info));
    return info;
  }

  GrafPtr savedCanvasPort_ = nullptr;
};

TEST_F(ChartRegeneration, CollectingFindsCellsAndGroupedChartsWithPositiveIds) {
  // The page gets a chart with two cells in a sublist, a plain rectangle, and a group that holds a
  // chart. Some ids are negative on purpose, and a second page with one empty chart follows later.
  Handle cells = nullptr, group = nullptr;
  ASSERT_EQ(NewObjectList(&cells), 1);
  ASSERT_EQ(NewObjectList(&group), 1);
  const int16_t multiples = Add(Pt(0, 0, 10, 10), kKindChartMultiples);
  At(multiples)->chartId = 5;
  At(multiples)->data = ToSlot(cells);
  At(Add(Pt(0, 0, 5, 5), kKindChart, RectObjectProc, cells), cells)->chartId = -6;
  At(Add(Pt(0, 0, 5, 5), kKindChart3D, RectObjectProc, cells), cells)->chartId = 7;
  Add(Pt(0, 0, 5, 5));  // not a chart
  const int16_t g = Add(Pt(20, 20, 30, 30), kKindGroup);
  At(g)->flags |= kObjHasSubList;
  At(g)->data = ToSlot(group);
  const int16_t grouped = Add(Pt(20, 20, 25, 25), kKindChart, RectObjectProc, group);
  At(grouped, group)->chartId = -8;
  At(grouped, group)->chartPart = -2;
  Handle other = nullptr;
  ASSERT_EQ(NewObjectList(&other), 1);
  At(Add(Pt(0, 0, 5, 5), kKindEmptyChart, RectObjectProc, other), other)->chartId = 9;
  AddPage(port_, other, 4);

  struct Ref {
    int16_t page, id;
    int32_t index;
    Handle list;
    bool operator==(const Ref&) const = default;
  };
  // A container chart comes before its cells, the group adds its inner chart but no entry for
  // itself, and page 4 comes last. The index counts within the list named beside it, so cell 7 has
  // index 1 in cells.
  const std::vector<Ref> expected = {
      {1, 5, multiples, list_}, {1, 6, 0, cells}, {1, 7, 1, cells}, {1, 8, grouped, group}, {4, 9, 0, other}};
  // The first pass meets the negative ids and the second meets what the first one left. Equal
  // results show that collecting can be repeated.
  for (int pass = 0; pass < 2; ++pass) {
    Handle refs = CollectChartObjects(nullptr);
    ASSERT_NE(refs, nullptr);
    const int32_t n = pwml_GetHandleSize(refs) / 20;
    std::vector<Ref> got;
    for (int32_t i = 0; i < n; ++i) {
      ChartReference r;
      std::memcpy(&r, *refs + 20 * i, sizeof r);
      got.push_back({r.pageId, r.chartId, r.index, FromSlot<char*>(r.list)});
      const int32_t flags = r.flags;
      EXPECT_EQ(flags, kChartRefSkip);
      EXPECT_EQ(FromSlot<GrafPort>(r.port), port_);
    }
    EXPECT_EQ(got, expected) << "pass " << pass;
    pwml_DisposeHandle(refs);
  }
  // The sign is corrected in the objects themselves and not just in the references: -6 became 6,
  // and the grouped chart's part went from -2 to 2.
  EXPECT_EQ(At(0, cells)->chartId, 6);
  EXPECT_EQ(At(grouped, group)->chartId, 8);
  EXPECT_EQ(At(grouped, group)->chartPart, 2);

  // Only the pages of a given port.
  GrafPtr elsewhere = layer_.NewPort();
  DocRecord* d = DocRecordOf(engine_->doc);
  // Entry 1 is page 4, the one added by this test. After its port is changed, collecting for that
  // port must find chart 9 alone, which is one reference of 20 bytes.
  reinterpret_cast<PageEntry*>(*FromSlot<char*>(d->pageList))[1].port = ToSlot(elsewhere);
  Handle refs = CollectChartObjects(elsewhere);
  ASSERT_NE(refs, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(refs), 20);
  pwml_DisposeHandle(refs);

  // The sublists are disposed here, and their owners then lose the data pointer, the sublist flag
  // and the chart or group kind. Otherwise later cleanup could follow a pointer to a freed list.
  for (Handle sub : {cells, group}) DisposeObjectList(sub, port_);
  At(multiples)->data = 0;
  At(multiples)->kind = At(g)->kind = kKindRect;
  At(g)->data = 0;
  At(g)->flags &= ~kObjHasSubList;
  DisposeObjectList(other, port_);
}

TEST_F(ChartRegeneration, OnlyFlaggedChartsAreRebuiltLastFirstAndAFailureStopsTheWalk) {
  Chart(1);
  Chart(2, 0, Pt(300, 100, 400, 250));
  Chart(3, 0, Pt(500, 100, 600, 250));
  // A newly made chart counts as changed, so the flags are cleared first to get a page where
  // nothing is due.
  for (int16_t id : {1, 2, 3}) ClearChartDataChangedFlag(id);
  engine_->builds.clear();
  EXPECT_TRUE(RegenerateAllCharts(true, true));
  EXPECT_TRUE(Rebuilds().empty()) << "nothing flagged";

  for (int16_t id : {1, 3}) SetChartNeedsUpdate(id);
  // With false as the first argument no chart is built and the flags stay set, which is why the
  // next call still finds charts 3 and 1.
  EXPECT_TRUE(RegenerateAllCharts(false, true));
  EXPECT_TRUE(Rebuilds().empty()) << "collecting only";
  EXPECT_TRUE(RegenerateAllCharts(true, true));
  EXPECT_EQ(Rebuilds(), (std::vector<int16_t>{3, 1}));

  for (int16_t id : {1, 2, 3}) SetChartNeedsUpdate(id);
  engine_->builds.clear();
  // The walk goes from last to first: chart 3 is rebuilt, chart 2 is tried and fails, and chart 1
  // is not reached. The log therefore reads 3, 2, and the object at index 0 keeps its sublist.
  engine_->failing = {2};
  const Handle firstList = SubList(0);
  EXPECT_FALSE(RegenerateAllCharts(true, true));
  EXPECT_EQ(Rebuilds(), (std::vector<int16_t>{3, 2}));
  EXPECT_EQ(SubList(0), firstList) << "the first chart stays as it was";
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0].code, 4321);
}

TEST_F(ChartRegeneration, ARebuildSwapsTheSubListAndAFailureKeepsTheOldOneAndTheSettings) {
  const int16_t i = Chart(1);
  const Handle old = SubList(i);
  ASSERT_TRUE(RegenerateChart(port_, 1, 1));
  EXPECT_NE(SubList(i), old);
  EXPECT_EQ(Regeneration().rebuiltList, SubList(i));
  EXPECT_EQ(FromSlot<char*>(Info(1).subList), SubList(i));
  // After a successful swap no old list is held any more, and rebuiltList names the list that the
  // object now owns.
  EXPECT_EQ(Regeneration().oldList, nullptr);

  const Handle kept = SubList(i);
  // The handle alone would not reveal objects changed in place, so the contents of the kept list
  // are compared as text as well.
  const std::string dump = DumpList(kept);
  Handle store = GetChartSettingsHandle(1);
  const std::vector<char> before(*store, *store + pwml_GetHandleSize(store));
  engine_->failing = {1};
  // The fake also damages the settings before it fails. Without this the byte comparison would
  // pass even if nothing were restored.
  engine_->scribbleOnFailure = true;
  EXPECT_FALSE(RegenerateChart(port_, 1, 1));
  EXPECT_EQ(SubList(i), kept);
  EXPECT_EQ(DumpList(kept), dump);
  // The settings handle is fetched again, since putting the settings back may replace or move the
  // store that was read earlier.
  store = GetChartSettingsHandle(1);
  ASSERT_EQ(pwml_GetHandleSize(store), int32_t(before.size()));
  EXPECT_EQ(std::memcmp(*store, before.data(), before.size()), 0) << "the settings are put back byte for byte";
  EXPECT_EQ(gReports.size(), 1u);
}

TEST_F(ChartRegeneration, RebuildChartInPortRebuildsOneChartAndPutsTheCurrentChartBack) {
  const int16_t i = Chart(1);
  Chart(2, 0, Pt(300, 100, 400, 250));
  // Chart 2 is made current and chart 1 is rebuilt, so the check of the current id afterwards can
  // tell a restored chart from one left over by the rebuild.
  ASSERT_EQ(SetCurrentChartOfCanvas(engine_->doc, 2), kStatusOK);
  const Handle old = SubList(i);
  EXPECT_EQ(RebuildChartInPort(port_, 1, 0, 0), 1);
  EXPECT_NE(SubList(i), old);
  EXPECT_EQ(Rebuilds(), std::vector<int16_t>{1});
  EXPECT_EQ(GetCurrentChartId(), 2) << "the chart current before";
  EXPECT_TRUE(gReports.empty());

  // A failed rebuild is reported (message 11 with the engine's status) and answers 0.
  engine_->failing = {1};
  EXPECT_EQ(RebuildChartInPort(port_, 1, 0, 0), 0);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0].message, 11);
  EXPECT_EQ(GetCurrentChartId(), 2);

  // A document without a chart list rebuilds nothing.
  engine_->failing.clear();
  DocRecord* d = DocRecordOf(engine_->doc);
  // The slot is saved and written back right after the call, because the document still owns that
  // chart list and later cleanup needs to find it.
  const uint32_t charts = d->chartList;
  d->chartList = 0;
  EXPECT_EQ(RebuildChartInPort(port_, 1, 0, 0), 0);
  DocRecordOf(engine_->doc)->chartList = charts;
  // The two entries are the successful and the failed rebuild. The call without a chart list added
  // none.
  EXPECT_EQ(Rebuilds().size(), 2u);
}

TEST_F(ChartRegeneration, ALinkedChartFollowsOnce) {
  const int16_t a = Chart(1);
  Chart(2, 0, Pt(300, 100, 400, 250));
  // A link takes two fields: the flag on the object and the id of the followed chart in elementId.
  // Both are cleared together when the link is dropped further down.
  At(a)->flags |= kObjLinkedToChart;
  At(a)->elementId = 2;
  engine_->builds.clear();
  ASSERT_TRUE(RegenerateChart(port_, 1, 1));
  EXPECT_EQ(Rebuilds(), (std::vector<int16_t>{1, 2}));
  // The following chart passes through queuedChart, which must be back at zero once it has been
  // built, or a later rebuild would find it still waiting.
  EXPECT_EQ(Regeneration().queuedChart, 0);

  // A link to a chart without data is dropped.
  At(a)->elementId = 30;
  engine_->builds.clear();
  ASSERT_TRUE(RegenerateChart(port_, 1, 1));
  EXPECT_EQ(Rebuilds(), std::vector<int16_t>{1});
  EXPECT_FALSE(At(a)->flags & kObjLinkedToChart);
  EXPECT_EQ(At(a)->elementId, 0);
}

TEST_F(ChartRegeneration, ALinkedTableIsBuiltWithItsChartAsTheLinkedTableChart) {
  const int16_t table = Chart(1, 0, Pt(100, 100, 200, 250), 40);
  const int16_t column = Chart(2, 0, Pt(300, 100, 400, 250));
  // The table and the column chart point at each other. This is the case in which following links
  // could go round without end.
  At(table)->flags |= kObjLinkedToChart;
  At(table)->elementId = 2;
  At(column)->flags |= kObjLinkedToChart;
  At(column)->elementId = 1;
  std::vector<std::pair<int16_t, int16_t>> seen;  // chart built, linked table chart meanwhile
  engine_->onBuild = [&](int16_t id) { seen.push_back({id, GetLinkedTableChart()}); };
  // The table rebuilt on its own, and the table following its chart's rebuild.
  ASSERT_TRUE(RegenerateChart(port_, 1, 1));
  ASSERT_TRUE(RegenerateChart(port_, 2, 1));
  // The first call gives {1, 2} alone: the table is built with chart 2 as its linked chart, and
  // chart 2 does not follow. The second gives {2, 0} and then {1, 2}, after which the link back to
  // chart 2 is not followed again.
  EXPECT_EQ(seen, (std::vector<std::pair<int16_t, int16_t>>{{1, 2}, {2, 0}, {1, 2}}));
  EXPECT_EQ(GetLinkedTableChart(), 0) << "set only around the table's build";
  // A table whose chart has gone stands alone.
  At(table)->elementId = 30;
  seen.clear();
  ASSERT_TRUE(RegenerateChart(port_, 1, 1));
  EXPECT_EQ(seen, (std::vector<std::pair<int16_t, int16_t>>{{1, 0}}));
  // The callback refers to the local vector, so it is removed before the vector goes out of scope.
  engine_->onBuild = nullptr;
}

TEST_F(ChartRegeneration, AnEmptyChartIsRebuiltOnlyWhileRelinking) {
  const int16_t i = Chart(1);
  At(i)->kind = kKindEmptyChart;
  At(i)->proc = ObjectProcId(EmptyChartObjectProc);
  engine_->builds.clear();
  // Skipping an empty chart counts as success. The call answers true although the engine's log
  // stays empty.
  ASSERT_TRUE(RegenerateChart(port_, 1, 1));
  EXPECT_TRUE(Rebuilds().empty());
  EXPECT_EQ(At(i)->kind, kKindEmptyChart);
  // The field holds the id of the chart being relinked, and -1 stands for none. It is global
  // state, so the test sets it back directly after the call.
  Regeneration().relinkChart = 1;
  ASSERT_TRUE(RegenerateChart(port_, 1, 1));
  Regeneration().relinkChart = -1;
  EXPECT_EQ(Rebuilds(), std::vector<int16_t>{1});
  EXPECT_EQ(At(i)->kind, kKindChart);
}

// A table chart takes its cell selection back without the window side being told; the chart list
// of the selection is left as it was; an empty table only loses its cells.
TEST_F(ChartRegeneration, SelectTableElementRebuildsTheCellSelectionOfATableOnly) {
  const int16_t table = Chart(1, 0, Pt(100, 100, 200, 250), 40);
  const int16_t column = Chart(2, 0, Pt(300, 100, 400, 250));
  const int16_t empty = Chart(3, 0, Pt(500, 100, 600, 250), 40);
  At(empty)->kind = kKindEmptyChart;
  At(empty)->proc = ObjectProcId(EmptyChartObjectProc);
  // The first row is a filled table, the second an ordinary chart, which takes over the chart id
  // but gets no edit index, and the third an empty table, where the preset id -7 survives.
  const struct Row {
    int16_t index;
    int16_t chartId, editIndex;
    bool cells;
  } rows[] = {
      {table, 1, table, true},
      {column, 2, -1, false},
      {empty, -7, -1, false},  // nothing but the cells changes
  };
  for (const Row& r : rows) {
    SelectionRecord* s = Selection();
    // The selection is filled with recognisable values first. A field that SelectTableElement
    // leaves alone still shows -7, -1 or 4 afterwards, and a field it sets can be told apart from
    // that.
    s->chartId = -7;
    s->editIndex = -1;
    s->editList = 0;
    s->chartList = 0;
    s->elementIndex = 4;
    // The handle first: making it may move the selection's block.
    const auto oldCells = ToSlot(pwml_NewHandleClear(16));
    Selection()->tableCells = oldCells;
    SelectTableElement(port_, list_, r.index);
    s = Selection();
    EXPECT_EQ(s->chartId, r.chartId) << r.index;
    EXPECT_EQ(s->editIndex, r.editIndex) << r.index;
    EXPECT_EQ(uint32_t{s->chartList}, 0u) << "the chart list stays";
    EXPECT_EQ(FromSlot<char*>(s->editList), r.editIndex >= 0 ? list_ : nullptr);
    if (r.chartId > 0) { EXPECT_EQ(s->elementIndex, -1); }
    Handle cells = FromSlot<char*>(s->tableCells);
    EXPECT_EQ(cells != nullptr, r.cells) << r.index;
    // The planted handle has 16 bytes, so a larger one proves that the table's selection was made
    // anew and that the old handle was not simply kept.
    if (cells) { EXPECT_GT(pwml_GetHandleSize(cells), 16) << "the table's own selection"; }
  }
  // No object there, or no list: nothing happens.
  const uint32_t cells = Selection()->tableCells;
  // Index 40 lies beyond the three objects on the page, and the next call passes no list at all.
  // Both leave the cell handle from the last row as it was.
  SelectTableElement(port_, list_, 40);
  SelectTableElement(port_, nullptr, table);
  EXPECT_EQ(uint32_t{Selection()->tableCells}, cells);
}

// The edited table chart keeps its table selection across a rebuild through SelectTableElement.
TEST_F(ChartRegeneration, AnEditedTableRegainsItsCellSelectionAfterARebuild) {
  const int16_t table = Chart(1, 0, Pt(100, 100, 200, 250), 40);
  SelectTableElement(port_, list_, table);
  ASSERT_EQ(Selection()->editIndex, table);
  // The chart list slot is cleared before the rebuild, so a reselection that made the chart
  // current would show up as a value in it.
  Selection()->chartList = 0;
  ASSERT_TRUE(RegenerateChart(port_, 1, 1));
  EXPECT_EQ(Selection()->editIndex, table);
  EXPECT_EQ(Selection()->chartId, 1);
  EXPECT_NE(uint32_t{Selection()->tableCells}, 0u);
  EXPECT_EQ(uint32_t{Selection()->chartList}, 0u) << "re-selected as a table element, not made current";
}

// A chart reference from an info: as collected; an info with an unknown or stale index finds its
// object again; no port, no info, or a chart that is gone give false and a cleared reference.
TEST_F(ChartRegeneration, MakeChartElementRefMakesTheCollectedReference) {
  // Another chart is placed first, so that a stale index can point at an existing object that
  // belongs to a different chart.
  Chart(5);
  const int16_t i = Chart(1);
  ChartReference ref{};
  ChartObjectInfo info = Info(1);
  ASSERT_TRUE(MakeChartElementRef(port_, &ref, &info));
  EXPECT_EQ(ref.pageId, 1);
  EXPECT_EQ(ref.chartId, 1);
  EXPECT_EQ(FromSlot<GrafPort>(ref.port), port_);
  EXPECT_EQ(ref.index, i);
  EXPECT_EQ(FromSlot<char*>(ref.list), list_);
  EXPECT_EQ(ref.flags, kChartRefSkip);

  // The rows are an unknown index, the index of the other chart, and the right one. All must end
  // at the object of chart 1, so a given index is checked against the chart id before it is used.
  const struct {
    int32_t index;
    bool found;
  } rows[] = {{-1, true}, {int32_t(i == 0 ? 1 : 0), true}, {i, true}};
  for (const auto& r : rows) {
    ChartObjectInfo stale = Info(1);
    stale.index = r.index;
    ChartReference out{};
    EXPECT_EQ(MakeChartElementRef(port_, &out, &stale), r.found) << r.index;
    EXPECT_EQ(out.index, i) << r.index;
  }
  ChartReference out{};
  // A value is planted in the reference to show that a refused call clears it and does not leave
  // an old id for the caller to use.
  out.chartId = 9;
  EXPECT_FALSE(MakeChartElementRef(nullptr, &out, &info));
  EXPECT_EQ(out.chartId, 0);
  EXPECT_FALSE(MakeChartElementRef(port_, &out, nullptr));
  ChartObjectInfo gone = info;
  gone.chartId = 77;
  gone.index = -1;
  EXPECT_FALSE(MakeChartElementRef(port_, &out, &gone));
}

TEST_F(ChartRegeneration, TwoDBoundsNeverShrinkBelowTheFrame) {
  // The frame is 100, 100, 200, 250. The flat chart takes its top of 80 from the text and its
  // other sides from the frame, while the 3D chart follows its objects in to 190 and 240.
  struct Row {
    uint32_t flags;
    LRect bounds;
  };
  // The fake's objects lie 10 points inside the frame, its text rises 20 points above it.
  const Row rows[] = {{0, Pt(80, 100, 200, 250)}, {kChartFlagThreeD, Pt(80, 100, 190, 240)}};
  int16_t id = 1;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    const int16_t i = Chart(id, row.flags);
    // The object starts with a tiny box, so the expected bounds can come from nothing but the
    // rebuild.
    At(i)->bounds = At(i)->geometry = Pt(0, 0, 1, 1);
    ASSERT_TRUE(RegenerateChart(port_, id, 1));
    EXPECT_EQ(RectText(At(i)->bounds), RectText(row.bounds));
    EXPECT_EQ(RectText(At(i)->geometry), RectText(row.bounds));
    EXPECT_EQ(At(i)->chartPart, 2);
    ++id;
  }
}

TEST_F(ChartRegeneration, ShiftRefusesTheImmediateRegenerationWhenAsked) {
  Chart(1);
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  input.Press(VK_SHIFT);
  engine_->builds.clear();
  // The third argument decides whether Shift is looked at. With true and the key down the call
  // answers false and builds nothing; with false the key has no effect.
  EXPECT_FALSE(RegenerateChartNow(port_, 1, true));
  EXPECT_TRUE(Rebuilds().empty());
  EXPECT_TRUE(RegenerateChartNow(port_, 1, false));
  EXPECT_EQ(Rebuilds(), std::vector<int16_t>{1});
  input.Release(VK_SHIFT);
  EXPECT_TRUE(RegenerateChartNow(port_, 1, true));
  EXPECT_FALSE(RegenerateChartNow(nullptr, 1, false));
  // The source is a local of this test, so it is uninstalled before the test ends.
  pwinput::InstallSource(nullptr);

  // The selected chart is the port's current one.
  engine_->builds.clear();
  // The chart is named through the selection record and no id is passed, so the rebuild below has
  // to look it up there.
  Selection()->chartId = 1;
  EXPECT_TRUE(RegenerateSelectedChart(port_));
  EXPECT_EQ(Rebuilds(), std::vector<int16_t>{1});
  EXPECT_EQ(GetPortCurrentChartId(port_), 1);
  EXPECT_EQ(GetPortCurrentChartId(nullptr), -1);
}

TEST_F(ChartRegeneration, APastedChartLandsInsideThePageStaggered) {
  const int16_t i = Add(Pt(300, 400, 400, 500));
  // The function moves the selected objects of the list, so the object needs this flag to take
  // part.
  At(i)->flags |= kObjSelected;
  std::vector<LRect> landed;
  // The object is put back to the same place each time, so the differences come from the paste
  // count alone: 72, then 72 + 36 = 108, then 144. The size of 100 by 100 is kept.
  for (int n = 0; n < 3; ++n) {
    At(i)->bounds = At(i)->geometry = Pt(300, 400, 400, 500);
    EXPECT_EQ(PositionPastedSelection(port_, list_), 1);
    landed.push_back(At(i)->bounds);
  }
  EXPECT_EQ(RectText(landed[0]), RectText(Pt(72, 72, 172, 172)));
  EXPECT_EQ(RectText(landed[1]), RectText(Pt(108, 108, 208, 208)));
  EXPECT_EQ(RectText(landed[2]), RectText(Pt(144, 144, 244, 244)));

  // A paste that would leave the window stays and the count starts again.
  port_->portRect = Rect{0, 0, 250, 250};
  At(i)->bounds = At(i)->geometry = Pt(300, 400, 400, 500);
  PositionPastedSelection(port_, list_);
  EXPECT_EQ(RectText(At(i)->bounds), RectText(Pt(72, 72, 172, 172)));
  EXPECT_EQ(Selection()->pasteCount, 0);

  // While a chart is placed by a click, the objects go to the pending frame.
  PendingChart().flags = kGenerateAtPendingFrame;
  // The pending frame is 50 by 50 but the object stays 100 by 100: just the frame's top-left
  // corner is used, which gives 40, 30, 140, 130.
  PendingChart().frame = Pt(40, 30, 90, 80);
  At(i)->bounds = At(i)->geometry = Pt(300, 400, 400, 500);
  PositionPastedSelection(port_, list_);
  EXPECT_EQ(RectText(At(i)->bounds), RectText(Pt(40, 30, 140, 130)));
  // The pending chart is global and TearDown does not reset it, so the flag is cleared here.
  PendingChart().flags = 0;
}

TEST_F(ChartRegeneration, TheDocumentTableReachesTheDriver) {
  Chart(1);
  engine_->builds.clear();
  EXPECT_TRUE(RegenerateDocCharts(true, true));
  EXPECT_EQ(Rebuilds(), std::vector<int16_t>{1}) << "a new chart's data is flagged";
  engine_->builds.clear();
  Selection()->chartId = 1;
  EXPECT_TRUE(RegenerateDocSelectedChart(port_));
  EXPECT_EQ(Rebuilds(), std::vector<int16_t>{1});
}

}  // namespace
}  // namespace pwtest

namespace pwtest {
namespace {

// The preference word that switches automatic chart updates on, for the length of a test.
class AutomaticUpdates {
 public:
  // Installs a zeroed preferences block with one word set and remembers the handle it replaces. If
  // the allocation fails, ready() answers false, and a test can stop before it relies on the
  // setting.
  explicit AutomaticUpdates(bool on) {
    prefs_ = pwml_NewHandleClear(872);
    saved_ = SetPrefsHandle(prefs_);
    if (prefs_) PutU32LE(*prefs_ + 4, on ? kPrefsAutoChartUpdates : 0);
  }
  // The earlier handle is put back before this one is disposed, so the installed preferences are
  // never a freed block.
  ~AutomaticUpdates() {
    SetPrefsHandle(saved_);
    if (prefs_) pwml_DisposeHandle(prefs_);
  }
  bool ready() const { return prefs_ != nullptr; }

 private:
  Handle prefs_ = nullptr;
  Handle saved_ = nullptr;
};

TEST_F(ChartRegeneration, ChangedChartsAreFlaggedRebuiltAndUnflaggedOnlyWithAutomaticUpdates) {
  const int16_t first = Chart(1);
  const int16_t second = Chart(2, 0, Pt(300, 100, 400, 250));
  for (int16_t id : {1, 2}) ClearChartDataChangedFlag(id);
  SetChartNeedsUpdate(1);
  engine_->builds.clear();
  {
    AutomaticUpdates off(false);
    ASSERT_TRUE(off.ready());
    // The answer is 1 when nothing was done, as here with updates off or below without a port, and
    // 0 once the changed charts have been handled.
    EXPECT_EQ(RegenerateChangedCharts(port_, 0), 1);
    EXPECT_TRUE(Rebuilds().empty());
    EXPECT_FALSE(ObjectRecordAt(list_, first)->flags & kObjChartNeedsRegen) << "nothing is flagged";
  }
  EXPECT_EQ(RegenerateChangedCharts(nullptr, 0), 1);
  AutomaticUpdates on(true);
  EXPECT_EQ(RegenerateChangedCharts(port_, 0), 0);
  EXPECT_EQ(Rebuilds(), (std::vector<int16_t>{1}));
  EXPECT_FALSE(ObjectRecordAt(list_, first)->flags & kObjChartNeedsRegen) << "unflagged after its rebuild";
  EXPECT_FALSE(ObjectRecordAt(list_, second)->flags & kObjChartNeedsRegen);

  // Flagging alone marks just the charts whose data changed, one chart when asked for one.
  for (int16_t id : {1, 2}) SetChartNeedsUpdate(id);
  // Both charts have changed data, but the id limits the marking to chart 2. The mark is a flag on
  // the object and is separate from the changed flag in the chart's data.
  FlagChangedChartObjects(2);
  EXPECT_FALSE(ObjectRecordAt(list_, first)->flags & kObjChartNeedsRegen);
  EXPECT_TRUE(ObjectRecordAt(list_, second)->flags & kObjChartNeedsRegen);
  ObjectRecordAt(list_, second)->flags &= ~kObjChartNeedsRegen;
  // CollectChartObjects returns its references with kChartRefSkip set, while references listed for
  // regeneration must not carry it, since it would exclude them from the rebuild.
  Handle refs = ListChartsToRegenerate();
  ASSERT_NE(refs, nullptr);
  const ChartReference* r = reinterpret_cast<const ChartReference*>(*refs);
  for (int32_t i = 0; i < pwml_GetHandleSize(refs) / int32_t(sizeof(ChartReference)); ++i)
    EXPECT_FALSE(r[i].flags & kChartRefSkip) << r[i].chartId;
  pwml_DisposeHandle(refs);
}

TEST_F(ChartRegeneration, TheDataCommandsRegenerateThroughTheProgramsInstalledRegenerator) {
  const int16_t first = Chart(1);
  ClearChartDataChangedFlag(1);
  SetChartNeedsUpdate(1);
  engine_->builds.clear();
  AutomaticUpdates on(true);
  // The one-argument call below goes through an installed function, so the test first makes sure
  // there is one.
  ASSERT_TRUE(ChangedChartsRegeneratorInstalled());
  // What a range command or the data bridge calls once cells changed.
  RegenerateChangedCharts(int32_t(0));
  EXPECT_EQ(Rebuilds(), (std::vector<int16_t>{1}));
  EXPECT_FALSE(ObjectRecordAt(list_, first)->flags & kObjChartNeedsRegen);
}

class ChartDataRefresh : public ChartRegeneration {
 protected:
  void SetUp() override {
    ChartRegeneration::SetUp();
    // The document's sheet numbering is prepared before the sheet is added. The id that AddSheet
    // returns is kept, because the chart's record 1 has to name that sheet.
    DocRecordOf(engine_->doc)->lastSheetId = 1;
    InitIdTables(engine_->doc, -1);
    sheet_ = AddSheet(nullptr, engine_->doc, 0);
    ASSERT_GT(sheet_, 0);
    Chart(1);
    // Record 1 names the sheet and flags the chart; a title record rides along.
    Handle settings = engine_->settingsStore;
    const int32_t block = KeyedStoreFind(settings, 0, -1);
    uint8_t record1[32] = {};
    PutU16LE(record1 + 2, 1);
    PutU16LE(record1 + 10, uint16_t(sheet_));
    PutU16LE(record1 + 12, 1);
    ASSERT_EQ(KeyedStorePut(settings, block, 1, record1, sizeof record1), kStatusOK);
    uint8_t title[156] = {7, 7, 7};
    // The block is looked up again for the second put, because storing record 1 can shift the
    // store's contents. The three sevens mark the title so that it can be recognised after a
    // refresh.
    ASSERT_EQ(KeyedStorePut(settings, KeyedStoreFind(settings, 0, -1), 0x6001, title, sizeof title), kStatusOK);
  }
  void TearDown() override {
    // Each slot is read afresh: a disposal may move the record.
    for (int16_t i = 0; i < DocRecordOf(engine_->doc)->sheetCount; ++i) {
      for (size_t at : {offsetof(SheetEntry, dataLink), offsetof(SheetEntry, sheetData),
                        offsetof(SheetEntry, headerFooter)}) {
        char* slot = reinterpret_cast<char*>(SheetEntriesOf(engine_->doc) + i) + at;
        // The slot is emptied before its handle is disposed, so the sheet entry never refers to
        // freed memory. An empty slot is passed over.
        Handle h = FromSlot<char*>(GetU32LE(slot));
        PutU32LE(slot, 0);
        if (h) pwml_DisposeHandle(h);
      }
    }
    ChartRegeneration::TearDown();
  }
  // Copies the store's bytes out of the handle, so a snapshot stays valid when the store is
  // resized, moved or replaced later.
  std::vector<char> StoreBytes() const {
    Handle s = engine_->settingsStore;
    return std::vector<char>(*s, *s + pwml_GetHandleSize(s));
  }
  int16_t sheet_ = 0;
};

TEST_F(ChartDataRefresh, TheDataIsRebuiltKeepingTitlesAndFlagOrPutBackOnFailure) {
  engine_->dataBuilds.clear();
  EXPECT_EQ(RefreshChartData(1), kStatusOK);
  ASSERT_EQ(engine_->dataBuilds.size(), 1u);
  // The pair holds the chart id and a second value that is 0 for a plain refresh. Relinking with
  // the whole sheet logs 1 there, as the last part of this test shows.
  EXPECT_EQ(engine_->dataBuilds[0], (std::pair<int16_t, int16_t>{1, 0}));
  Handle settings = engine_->settingsStore;
  const int32_t block = KeyedStoreFind(settings, 0, -1);
  uint8_t title[156] = {};
  ASSERT_EQ(KeyedStoreGet(settings, block, 0x6001, title, sizeof title), kStatusOK);
  EXPECT_EQ(title[0], 7);
  EXPECT_TRUE(engine_->DataChanged(1)) << "the needs-regeneration bit survives";

  const std::vector<char> before = StoreBytes();
  // The fake now refuses chart 1 with status 900. RefreshChartData hands that status back
  // unchanged, and the whole store is compared, not just the title.
  engine_->failingData = {1};
  EXPECT_EQ(RefreshChartData(1), 900);
  EXPECT_EQ(StoreBytes(), before) << "the data-range store is put back";

  // Relinking reports the failure and keeps the store; with data it regenerates.
  engine_->builds.clear();
  EXPECT_FALSE(RelinkChartData(port_, 1, false, true));
  EXPECT_EQ(StoreBytes(), before);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0].code, 900);
  EXPECT_TRUE(Rebuilds().empty());
  engine_->failingData.clear();
  engine_->dataBuilds.clear();
  EXPECT_TRUE(RelinkChartData(port_, 1, true, true));
  EXPECT_EQ(Rebuilds(), std::vector<int16_t>{1});
  // The whole sheet, then the regeneration's refresh of the data so made.
  EXPECT_EQ(engine_->dataBuilds, (std::vector<std::pair<int16_t, int16_t>>{{1, 1}, {1, 0}}));
  // The relink marker must be back at -1, or a later rebuild of an empty chart with this id would
  // be let through.
  EXPECT_EQ(Regeneration().relinkChart, -1);
}

}  // namespace
}  // namespace pwtest

namespace pwtest {
namespace {

// The window services are lambdas without captures, so their input and output pass through these
// globals: gCollected feeds the cells in, and the other two receive what is selected.
std::vector<std::array<int32_t, 4>> gCollected;
std::vector<std::array<int32_t, 4>> gSelected;
int16_t gSelectedSheet = 0;

TEST_F(ChartDataRefresh, TheSelectedDataCellsAreTidiedBeforeTheSheetSelectsThem) {
  ChartWindowServices services{};
  services.collectSelectedDataCells = [](GrafPtr, Handle, int16_t, int16_t, Handle rects) {
    for (const auto& r : gCollected) {
      const int32_t n = pwml_GetHandleSize(rects);
      // The handle grows by 16 bytes for each rectangle of four 32-bit values. *rects is read
      // after the resize, because the block may have moved.
      pwml_SetHandleSize(rects, n + 16);
      for (int k = 0; k < 4; ++k) PutU32LE(*rects + n + 4 * k, uint32_t(r[size_t(k)]));
    }
  };
  services.selectChartDataRange = [](GrafPtr, int16_t, int16_t sheetId, Handle rects) {
    gSelected.clear();
    gSelectedSheet = sheetId;
    for (int32_t i = 0; rects && i < pwml_GetHandleSize(rects) / 16; ++i)
      gSelected.push_back({GetI32LE(*rects + 16 * i), GetI32LE(*rects + 16 * i + 4), GetI32LE(*rects + 16 * i + 8),
                           GetI32LE(*rects + 16 * i + 12)});
    // The receiver of the rectangles owns the handle and disposes it after copying the values out,
    // so the test does not free what it passed in.
    DisposeHandleChecked(rects);
  };
  SetChartWindowServices(&services);
  using Rects = std::vector<std::array<int32_t, 4>>;
  struct Row {
    const char* name;
    Rects cells, selected;
  };
  // Cells are merged when they fill their bounding box exactly. Four cells fill a 2 by 2 box. In
  // the second row three entries become two once the duplicate is gone, and they fill 1 by 2. The
  // scattered pair would need 25 cells, so it stays as two.
  const Row rows[] = {
      {"four cells fill their box", {{1, 1, 1, 1}, {1, 2, 1, 2}, {2, 1, 2, 1}, {2, 2, 2, 2}}, {{1, 1, 2, 2}}},
      {"a duplicate dropped, then the box", {{1, 1, 1, 1}, {1, 2, 1, 2}, {1, 1, 1, 1}}, {{1, 1, 1, 2}}},
      {"scattered cells stay", {{1, 1, 1, 1}, {5, 5, 5, 5}}, {{1, 1, 1, 1}, {5, 5, 5, 5}}},
      {"one cell", {{3, 4, 3, 4}}, {{3, 4, 3, 4}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    gCollected = row.cells;
    SelectChartDataRegion(1, port_, pwml_NewHandle(0));
    EXPECT_EQ(gSelected, row.selected);
    // No sheet id is passed to the call. It comes from the chart's record 1, where SetUp stored
    // it.
    EXPECT_EQ(gSelectedSheet, sheet_);
  }
  // The services structure is a local of this test, so it is uninstalled before the structure goes
  // out of scope.
  SetChartWindowServices(nullptr);
  EXPECT_EQ(Regeneration().selectMode, 0);
}

}  // namespace
}  // namespace pwtest
