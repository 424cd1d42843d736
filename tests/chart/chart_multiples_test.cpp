/*
 * Tests a chart with multiples: a master chart whose cells are charts of their own, linked to it
 * by ids kept on both sides. A test fills the master's block of cells, places the master and then
 * sends its object messages or calls the resize, relink and flag functions directly. The fake
 * engine logs each build and can be told to fail for chosen ids, so the tests check the order and
 * number of builds as well as the frames. Objects sit in nested lists: the page's list holds the
 * master, the master's list the cells, and a cell's list its elements.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_objects.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "objects/mouse_editing.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_attributes.h"
#include "objects/track_data.h"
#include "model/doc_record.h"
#include "platform/input/input.h"
#include "tests/chart/chart_objects_fixture.h"

namespace pwtest {
namespace {

using namespace pwbytes;

// With the master as chart 1, the cells made by placing it come out as charts 2 and 3, the ids the
// tests below use as plain numbers.
constexpr int16_t kMaster = 1;
// The two values play two parts at once: key of the cell in the master's block and chart type in
// the cell's own record 1.
constexpr int16_t kCellX = 57;
constexpr int16_t kCellR = 58;

// Global because the format hook is a lambda without captures; it has to be cleared before each
// message whose calls are counted.
std::vector<int16_t> gFormatted;

class ChartMultiples : public ChartPage {
 protected:
  // A QC master whose block of cells holds these records (key: the cell's chart type).
  void AddMaster(LRect frame, const std::map<int16_t, int16_t>& cells) {
    // A cell's value is 0 while it has no chart, -1 when it is to be skipped, and otherwise the id
    // of its chart. CellValue reads through masterStore_, so this has to run first.
    masterStore_ = engine_->AddChart(kMaster, kChartTypeQC, kChartFlagMultiples, frame);
    KeyedStoreNewBlock(masterStore_, 0, kKeyedStoreSparse, kMultiplesCellBlock);
    // The block is looked up again for every cell, so no position is held across a put that makes
    // the store grow.
    for (const auto& [key, value] : cells)
      KeyedStorePut(masterStore_, KeyedStoreFind(masterStore_, 0, kMultiplesCellBlock), key, &value, 2);
  }
  int16_t CellValue(int16_t key) {
    int16_t v = 0;
    KeyedStoreGet(masterStore_, KeyedStoreFind(masterStore_, 0, kMultiplesCellBlock), key, &v, 2);
    return v;
  }
  // Reads the link from a cell back to its master, kept in the cell's own settings store. The 0 it
  // starts from is no chart id used here, so a missing record cannot pass for a link.
  int16_t StoreRecord314(int16_t chartId) {
    int16_t v = 0;
    KeyedStoreGet(GetChartSettingsHandle(chartId), 0, kMultiplesMasterRecord, &v, 2);
    return v;
  }
  // Follows the head and next links rather than the index order, and ends at a negative index. An
  // empty list gives the zero rectangle.
  LRect CellsUnion(Handle sub) {
    LRect u{};
    bool first = true;
    const ObjectListHeader* h = ObjectListHeaderOf(sub);
    for (int16_t i = h->head; i >= 0; i = ObjectRecordAt(sub, i)->next) {
      const LRect b = ObjectRecordAt(sub, i)->bounds;
      // The first cell replaces the zero rectangle instead of being joined to it, which could
      // stretch the union to the origin.
      if (first) u = b;
      else UnionLRect(&b, &u);
      first = false;
    }
    return u;
  }
  void DisposeRebuiltList(Handle list) {
    ElementData d{};
    d.list = list;
    // For this message the word holds the object kind, while kObjMsgRegenerate takes the chart id
    // in the same field.
    d.word = kKindChartMultiples;
    EXPECT_EQ(ChartObjectProc(kObjMsgDisposeChartMembers, port_, &d), 1);
  }
  Handle masterStore_ = nullptr;
};

TEST_F(ChartMultiples, CellsOfAWideMasterSitSideBySide) {
  // 400 x 200 points; the middle is at 220.
  AddMaster(Pt(40, 20, 240, 420), {{2, -1}, {kCellX, 0}, {kCellR, 0}});
  const int16_t i = Place(kMaster);
  EXPECT_EQ(At(i)->kind, kKindChartMultiples);
  // The two cells are made (the skipped one is not built), then the pair's resize lays them out
  // in the master's frame and builds them again.
  ASSERT_EQ(engine_->builds.size(), 4u) << "the skipped cell is not built";
  const int16_t first = engine_->builds[0].chartId, second = engine_->builds[1].chartId;
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 3);
  EXPECT_EQ(engine_->builds[2].chartId, first);
  EXPECT_EQ(engine_->builds[3].chartId, second);
  EXPECT_EQ(RectText(Frame(first)), RectText(Pt(40, 20, 240, 210)));   // ends 10 left of the middle
  EXPECT_EQ(RectText(Frame(second)), RectText(Pt(40, 230, 240, 420)));  // and 10 right of it
  // The bounds begin at 20 where the frames begin at 40: a cell's object reaches 20 points above
  // its frame. The last number before the rectangle is the cell's key.
  EXPECT_EQ(DumpList(SubList(i)),
            "10 0 2 57 20,20,240,210\n"
            "10 0 3 58 20,230,240,420\n");
  // Placing leaves the skip mark alone and replaces each 0 by the id of the chart made for that
  // cell.
  EXPECT_EQ(CellValue(2), -1);
  EXPECT_EQ(CellValue(kCellX), first);
  EXPECT_EQ(CellValue(kCellR), second);
  for (int16_t cell : {first, second}) {
    EXPECT_EQ(StoreRecord314(cell), kMaster);
    ChartObjectInfo info{};
    ASSERT_TRUE(GetChartObjectInfo(cell, &info));
    EXPECT_EQ(info.masterId, kMaster);
    // A chart just added has this flag set, so finding it clear shows that placing took it down,
    // for the cells and for the master.
    EXPECT_FALSE(engine_->DataChanged(cell));
  }
  EXPECT_FALSE(engine_->DataChanged(kMaster));
  ChartObjectInfo info{};
  ASSERT_TRUE(GetChartObjectInfo(kMaster, &info));
  EXPECT_EQ(info.index, i);
  // The cells' own types.
  uint8_t record1[kChartRecord1Size];
  KeyedStoreGet(GetChartSettingsHandle(second), 0, 1, record1, sizeof record1);
  EXPECT_EQ(GetI16LE(record1), kCellR);
}

TEST_F(ChartMultiples, CellsOfATallMasterStandOneAboveTheOther) {
  // 200 x 400 points; the middle is at 240.
  AddMaster(Pt(40, 20, 440, 220), {{kCellX, 0}, {kCellR, 0}});
  Place(kMaster);
  ASSERT_EQ(engine_->builds.size(), 4u) << "made, then laid out by the pair's resize";
  // The middle is 240, and the frames stop 20 points short of it on either side. As bounds reach
  // 20 points above a frame, the lower cell's begin at 260 - 20 = 240, which is 20 below the upper
  // cell's end at 220.
  EXPECT_EQ(RectText(Frame(2)), RectText(Pt(40, 20, 220, 220)));   // their bounds 20 points apart
  EXPECT_EQ(RectText(Frame(3)), RectText(Pt(260, 20, 440, 220)));
}

TEST_F(ChartMultiples, ExistingCellsAreRebuiltAndAFailureStopsTheWalk) {
  AddMaster(Pt(40, 20, 240, 420), {{kCellX, 0}, {kCellR, 0}});
  const int16_t i = Place(kMaster);
  // Drops the four builds of the placing, so that only those of the regeneration are counted.
  engine_->builds.clear();
  // A rebuild of the master rebuilds both cells under their ids.
  ElementData e{};
  e.word = kMaster;
  ChartEntry entry{};
  SetChartEntryOf(&e, &entry);
  ASSERT_EQ(NewChartObjectList(&e.list, 1), 0);
  EXPECT_EQ(ChartObjectProc(kObjMsgRegenerate, port_, &e), 0);
  // Two builds, not four: a regeneration builds each cell once and does not run the pair's resize.
  ASSERT_EQ(engine_->builds.size(), 2u);
  EXPECT_EQ(engine_->builds[0].chartId, 2);
  EXPECT_EQ(engine_->builds[0].rebuild, 1);
  EXPECT_EQ(DumpList(e.list), DumpList(SubList(i)));
  // Building the cells makes other charts current in between; afterwards both the block and the
  // engine must name the master again.
  EXPECT_EQ(e.word, kMaster);
  EXPECT_EQ(GetCurrentChartId(), kMaster);
  // The rebuilt list goes as after a regeneration: the cells' lists, then the list, the charts stay.
  DisposeRebuiltList(e.list);
  EXPECT_TRUE(engine_->HasEntry(2));

  // The second cell fails: the walk stops with its status, the first cell stays.
  engine_->failing = {3};
  ChartEntry again{};
  ElementData f{};
  f.word = kMaster;
  SetChartEntryOf(&f, &again);
  ASSERT_EQ(NewChartObjectList(&f.list, 1), 0);
  Handle masterList = f.list;
  EXPECT_EQ(ChartObjectProc(kObjMsgRegenerate, port_, &f), engine_->failStatus);
  EXPECT_EQ(f.list, masterList) << "the block gets the master's list back";
  // Only the cell built before the failure is listed, so a caller has to expect a partly filled
  // list along with the error status.
  EXPECT_EQ(DumpList(f.list), "10 0 2 57 20,20,240,210\n");
  DisposeRebuiltList(f.list);
}

TEST_F(ChartMultiples, AfterAResizeTheGeometryLiesTenPointsOutsideTheCells) {
  AddMaster(Pt(40, 20, 240, 420), {{kCellX, 0}, {kCellR, 0}});
  const int16_t i = Place(kMaster);
  TrackData td{};
  td.previousRect = At(i)->bounds;
  td.trackedRect = Pt(20, 20, 300, 500);
  ReshapeBlock b{&td, list_, i, LPoint{}};
  EXPECT_EQ(CallProcIfValid(At(i)->proc, kObjMsgResize, port_, &b), 1);
  LRect expected = CellsUnion(SubList(i));
  // A negative inset enlarges the rectangle, here by ten points on every side.
  InsetLRect(&expected, -10 * P, -10 * P);
  EXPECT_EQ(RectText(At(i)->geometry), RectText(expected));
  EXPECT_EQ(RectText(At(i)->bounds), RectText(expected));
  // Each cell's frame took the resize.
  EXPECT_NE(RectText(Frame(2)), RectText(Pt(40, 20, 240, 200)));
  // Moving a cell's objects and updating the group rectangle gives the same rule.
  OffsetLRect(&ObjectRecordAt(SubList(i), 0)->bounds, 0, 100 * P);
  // The call names only the cells' list and the cell's index; the master's record, one level up,
  // has to be found from there.
  UpdateChartObjectBounds(port_, SubList(i), 0);
  expected = CellsUnion(SubList(i));
  InsetLRect(&expected, -10 * P, -10 * P);
  EXPECT_EQ(RectText(At(i)->geometry), RectText(expected));
}

// A cell moved by the mouse inside its chart: the chart with multiples takes the cells' new
// rectangle, ten points outside them, through the updater the chart objects installed.
TEST_F(ChartMultiples, ACellMovedByTheMouseRegroupsItsChart) {
  ASSERT_TRUE(ChartObjectBoundsUpdaterInstalled());
  AddMaster(Pt(40, 20, 240, 420), {{kCellX, 0}, {kCellR, 0}});
  const int16_t i = Place(kMaster);
  const LRect before = At(i)->geometry;
  const LRect cell = ObjectRecordAt(SubList(i), 0)->bounds;
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  // Mouse positions are whole pixels of 192 list units each. The division drops the remainder, so
  // the click below is worked out from the pixel and not from the cell's exact middle.
  const POINT from{(cell.left + cell.right) / 2 / 192, (cell.top + cell.bottom) / 2 / 192};
  const POINT to{from.x + 60, from.y + 40};
  // Press at the cell's middle, drag 60 pixels right and 40 down with the button held, then let go
  // at the same place to end the drag.
  input.Play({{from, {VK_LBUTTON}, 3}, {to, {VK_LBUTTON}, 6}, {to, {}, 1}});
  // LPoint takes the vertical part first, POINT the horizontal one.
  const LPoint click{from.y * 192, from.x * 192};
  EXPECT_EQ(MoveObjectByDragging(port_, SubList(i), 0, click, nullptr, 0), 1);
  // The source is a local object, so it is taken out before the test can return. Only an EXPECT
  // stands between the two calls, because a failing ASSERT would leave its pointer installed.
  pwinput::InstallSource(nullptr);
  ASSERT_NE(RectText(ObjectRecordAt(SubList(i), 0)->bounds), RectText(cell)) << "the cell moved";
  LRect expected = CellsUnion(SubList(i));
  InsetLRect(&expected, -10 * P, -10 * P);
  EXPECT_EQ(RectText(At(i)->geometry), RectText(expected));
  EXPECT_NE(RectText(At(i)->geometry), RectText(before));
}

// ---- the X-R pair's resize ----

TEST_F(ChartMultiples, ResizingThePairStacksItsChartsWhenHigherThanWide) {
  AddMaster(Pt(40, 20, 240, 420), {{kCellX, 0}, {kCellR, 0}});
  const int16_t i = Place(kMaster);
  // 400 points high and 200 wide, so the pair, placed side by side, has to change its arrangement.
  const LRect tall = Pt(40, 20, 440, 220);
  ASSERT_EQ(ResizeChartObject(port_, list_, i, &tall), 1);
  const LRect f2 = Frame(2), f3 = Frame(3);
  EXPECT_LT(f2.bottom, f3.top) << "one above the other";
  EXPECT_EQ(f2.left, f3.left);
  EXPECT_EQ(f2.right, f3.right);
}

TEST_F(ChartMultiples, AnAutomaticCategoryLabelThatOverhangsNarrowsItsCellSideBySide) {
  AddMaster(Pt(40, 20, 240, 420), {{kCellX, 0}, {kCellR, 0}});
  const int16_t i = Place(kMaster);
  const LRect wide = Pt(40, 20, 240, 620);
  // This first resize gives the frames without labels. The second one uses the same rectangle,
  // which leaves the labels as the only cause of a difference.
  ASSERT_EQ(ResizeChartObject(port_, list_, i, &wide), 1);
  const LRect before2 = Frame(2), before3 = Frame(3);
  // Cell 2's category axis spans four categories and places its labels automatically; a label
  // twice a category's share wide stands on each of the outer categories.
  ASSERT_EQ(SetCurrentChart(2), kStatusOK);
  uint8_t info[40] = {};
  PutU16LE(info + 6, 5);
  ASSERT_LE(SetChartRecord(-98, 3, 0, info, sizeof info), 0);  // a new record answers -1
  AxisRecord axis{};
  (void)GetChartRecord(kAxisRecordId, 3, 0, &axis, sizeof axis);
  // From 0.5 to 4.5 the axis spans four categories, each a quarter of the cell's width w.
  axis.startValue = 0.5;
  axis.endValue = 4.5;
  ASSERT_LE(SetChartRecord(kAxisRecordId, 3, 0, &axis, sizeof axis), 0);
  Handle cell = SubList(0, SubList(i));
  ASSERT_EQ(At(0, SubList(i))->chartId, 2);
  const int32_t w = before2.right - before2.left;
  // The middles of the first and last quarter. A label w/2 wide centred at 0.125w starts at
  // -0.125w, so it hangs out by an eighth of the width; the one at 0.875w does the same on the
  // right.
  for (double at : {0.125, 0.875}) {
    const int16_t k = ObjectRecordAlloc(nullptr, cell);
    ASSERT_GE(k, 0);
    // The record pointer is taken after the allocation, since a list that grows may move in
    // memory.
    ObjectRecord* r = ObjectRecordAt(cell, k);
    r->kind = 17;
    r->elementId = -43;
    r->chartId = 3;
    const int32_t centre = before2.left + int32_t(at * w);
    r->bounds = LRect{before2.bottom, centre - w / 4, before2.bottom + 10 * P, centre + w / 4};
  }
  ASSERT_EQ(ResizeChartObject(port_, list_, i, &wide), 1);
  EXPECT_GT(Frame(2).left, before2.left);
  EXPECT_LT(Frame(2).right, before2.right);
  EXPECT_EQ(RectText(Frame(3)), RectText(before3)) << "the other cell has no such labels";
}

TEST_F(ChartMultiples, ASubChartThatFailsToRebuildAnswers0AndTheOtherKeepsItsFrame) {
  AddMaster(Pt(40, 20, 240, 420), {{kCellX, 0}, {kCellR, 0}});
  const int16_t i = Place(kMaster);
  const std::string second = RectText(Frame(3));
  // The cell that is built first fails; the frame of the second must then be the one it had before
  // the call.
  engine_->failing = {2};
  const LRect tall = Pt(40, 20, 440, 220);
  EXPECT_EQ(ResizeChartObject(port_, list_, i, &tall), 0);
  EXPECT_EQ(RectText(Frame(3)), second);
}

TEST_F(ChartMultiples, TextStylesGoToTheSelectedCellsOnlyWhenSomeButNotAllAreSelected) {
  AddMaster(Pt(40, 20, 240, 420), {{kCellX, 0}, {kCellR, 0}});
  const int16_t i = Place(kMaster);
  // Notes which chart the block's record belongs to at each call, which shows the cells the master
  // passed the change on to.
  SetChartFormatHook([](GrafPtr, AttributeChangeBlock* b, int16_t) { gFormatted.push_back(b->record->chartId); });
  struct Row {
    std::vector<int16_t> selected;  // cell indices
    std::vector<int16_t> reached;   // chart ids
  };
  // Selecting cell index 1 reaches chart 3 alone, but selecting none or both reaches charts 2 and
  // 3: the selection counts only when it tells the cells apart.
  const Row rows[] = {{{}, {2, 3}}, {{1}, {3}}, {{0}, {2}}, {{0, 1}, {2, 3}}};
  for (const Row& row : rows) {
    Handle sub = SubList(i);
    for (int16_t c : {0, 1}) ObjectRecordAt(sub, c)->flags &= ~kObjSelected;
    for (int16_t c : row.selected) ObjectRecordAt(sub, c)->flags |= kObjSelected;
    for (int16_t message : {kObjMsgSetTextStyle, kObjMsgSetAttributes}) {
      gFormatted.clear();
      AttributeChangeBlock b{};
      b.record = At(i);
      b.mask = kStyleSize;
      EXPECT_EQ(CallProcIfValid(At(i)->proc, message, port_, &b), 1);
      EXPECT_EQ(gFormatted, row.reached) << message << " with " << row.selected.size() << " selected";
      // The hook saw the cells' records in this same block, so the master's has to be put back
      // before the message returns.
      EXPECT_EQ(b.record, At(i)) << "the block is the master's again";
    }
  }
}

// A chart with multiples that loses its selection takes its cells' element marks away together with
// the elements' selection: nothing stays marked, and the chart selected again shows its own
// handles only, whether the page deselects it or it is sent its unhilite alone.
TEST_F(ChartMultiples, UnhiliteTakesTheCellsElementSelectionWithTheirMarks) {
  AddMaster(Pt(20, 20, 200, 280), {{kCellX, 0}, {kCellR, 0}});
  const int16_t i = Place(kMaster);
  auto selectedElements = [&] {
    int n = 0;
    for (int16_t c : {0, 1}) {
      Handle cell = SubList(c, SubList(i));
      const ObjectListHeader* h = ObjectListHeaderOf(cell);
      for (int16_t k = h->head; k >= 0; k = ObjectRecordAt(cell, k)->next)
        n += (ObjectRecordAt(cell, k)->flags & kObjSelected) != 0;
    }
    return n;
  };
  At(i)->flags |= kObjSelected;
  image_.fill(Qt::white);
  HiliteSelectedObjects(port_, list_);
  // The reference picture: the chart selected with no element picked. The check for changed pixels
  // below makes sure it is not blank, as a blank one would make the later comparisons worthless.
  const QImage handlesOnly = image_.copy();
  ASSERT_GT(ChangedPixels(), 0);
  DeselectAllObjects(port_, list_);
  ASSERT_EQ(ChangedPixels(), 0);

  struct Row {
    const char* name;
    bool wholePage;     // DeselectAllObjects, else message 50 to the chart alone
    bool cellSelected;  // the first cell picked whole, as a click on it picks it
  };
  const Row rows[] = {{"the page deselected", true, false},
                      {"the chart's unhilite", false, false},
                      {"the page deselected with a cell picked", true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    image_.fill(Qt::white);
    for (int16_t c : {0, 1}) {
      Handle cell = SubList(c, SubList(i));
      // Sets the flag directly on the first element of each cell, without drawing; the marks
      // appear with the highlighting call further down.
      ObjectRecordAt(cell, ObjectListHeaderOf(cell)->head)->flags |= kObjSelected;
    }
    if (row.cellSelected) At(0, SubList(i))->flags |= kObjSelected;
    At(i)->flags |= kObjSelected;
    HiliteSelectedObjects(port_, list_);
    EXPECT_TRUE(image_ != handlesOnly) << "the picked elements are marked";
    // Each mark once: the cell's elements marked alone show in the picture too.
    for (int16_t c : {0, 1}) {
      const ObjectRecord* el = ObjectRecordAt(SubList(c, SubList(i)), ObjectListHeaderOf(SubList(c, SubList(i)))->head);
      Point corner{};
      LPtToPt(port_, LPoint{el->bounds.top, el->bounds.left}, &corner, Point{0, 0});
      int marked = 0;
      // Searches a square of 7 by 7 pixels around the element's top left corner, so the mark need
      // not fall on one exact pixel.
      for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) marked += !IsWhite(corner.h + dx, corner.v + dy);
      EXPECT_GT(marked, 0) << "the first element of cell " << c;
    }
    if (row.wholePage) {
      DeselectAllObjects(port_, list_);
    } else {
      // The message goes to the chart alone, so the test opens and closes the drawing itself and
      // then clears the chart's own selection flag, which the page's deselection takes care of in
      // the other rows.
      BeginPortDrawing(port_, 0);
      EXPECT_EQ(SendObjectMessage(port_, list_, i, kObjMsgUnhilite), 1);
      EndPortDrawing();
      At(i)->flags &= ~kObjSelected;
    }
    EXPECT_EQ(ChangedPixels(), 0) << "no marks are left";
    EXPECT_EQ(selectedElements(), 0);
    // An element flag left set would draw its marks again here, and the picture would differ from
    // the reference.
    At(i)->flags |= kObjSelected;
    HiliteSelectedObjects(port_, list_);
    EXPECT_TRUE(image_ == handlesOnly) << "no element's marks come back with the chart";
    DeselectAllObjects(port_, list_);
  }
}

TEST_F(ChartMultiples, RelinkingGivesACopysCellsTheirNewIds) {
  // The copy still names the cells 7 and 8 of its original; relinking has to replace both.
  AddMaster(Pt(40, 20, 240, 420), {{kCellX, 7}, {kCellR, 8}});
  for (int16_t id : {5, 6}) {
    // The new charts need their store and their object info beforehand, as the link to the master
    // is written to both.
    engine_->AddChart(id, 2, 0, Pt(20, 20, 100, 100));
    ASSERT_EQ(CreateChartObjectInfo(id, 0, list_, nullptr), kStatusOK);
  }
  ChartObjectInfo copy{};
  copy.chartId = kMaster;
  // The ids are handed out in the order of the cells: 5 goes to key 57 and 6 to key 58.
  int16_t ids[2] = {5, 6};
  int16_t count = 2;
  EXPECT_EQ(RelinkMultiplesCells(copy, ids, &count), kStatusOK);
  EXPECT_EQ(CellValue(kCellX), 5);
  EXPECT_EQ(CellValue(kCellR), 6);
  for (int16_t id : {5, 6}) {
    EXPECT_EQ(StoreRecord314(id), kMaster);
    ChartObjectInfo info{};
    ASSERT_TRUE(GetChartObjectInfo(id, &info));
    EXPECT_EQ(info.masterId, kMaster);
  }
  // Ids that have found their cell are zeroed and taken off the count, so the caller can tell
  // which are left over.
  EXPECT_EQ(ids[0], 0);
  EXPECT_EQ(ids[1], 0);
  EXPECT_EQ(count, 0);
}

TEST_F(ChartMultiples, TheDataChangedFlagIsClearedWhereItExists) {
  engine_->AddChart(4, 2, 0, Pt(20, 20, 100, 100));
  ASSERT_TRUE(engine_->DataChanged(4));
  // Answers 0 when the flag was cleared and 1 when there is nothing to clear it in.
  EXPECT_EQ(ClearChartDataChangedFlag(4), 0);
  EXPECT_FALSE(engine_->DataChanged(4));
  EXPECT_EQ(ClearChartDataChangedFlag(9), 1) << "no block";
  // The document loses its store for one check only and gets it back on the last line.
  DocRecordOf(engine_->doc)->settingsStore = 0;
  EXPECT_EQ(ClearChartDataChangedFlag(4), 1) << "no store";
  DocRecordOf(engine_->doc)->settingsStore = pwbytes::ToSlot(engine_->settingsStore);
}

TEST_F(ChartMultiples, TheQCLayoutTakesRecord315ForStoredCells) {
  // A cell stored as a whole settings store is placed by the master's layout record.
  masterStore_ = engine_->AddChart(kMaster, kChartTypeQC, kChartFlagMultiples, Pt(40, 40, 240, 440));
  Handle cell = NewChartStore();
  uint8_t record1[kChartRecord1Size] = {};
  PutU16LE(record1, kCellX);
  KeyedStorePut(cell, 0, 1, record1, sizeof record1);
  KeyedStoreNewBlock(masterStore_, 0, kKeyedStoreSparse, kMultiplesCellBlock);
  ASSERT_EQ(KeyedStorePutHandle(masterStore_, KeyedStoreFind(masterStore_, 0, kMultiplesCellBlock), kCellX, cell),
            kStatusOK);
  // The test gives up its own handle straight after the put; the placing below works from what the
  // block holds.
  pwml_DisposeHandle(cell);
  // The layout was made for a frame of 0, 0, 100, 200; cell 1 was its left half.
  uint8_t layout[4 + 16 * 2] = {};
  // Two rectangles in the order top, left, bottom, right: the whole frame first, then the cell's.
  const int32_t rects[] = {0, 0, 100 * P, 200 * P, 0, 0, 100 * P, 100 * P};
  for (int k = 0; k < 8; ++k) PutU32LE(layout + 4 + 4 * k, uint32_t(rects[k]));
  KeyedStorePut(masterStore_, 0, kMultiplesLayoutRecord, layout, sizeof layout);
  Place(kMaster);
  ASSERT_EQ(engine_->builds.size(), 1u);
  // The master is 200 by 400, twice the layout's frame, and starts at 40, 40. The cell's right and
  // bottom edges of 100 therefore become 100 * 2 + 40 = 240.
  EXPECT_EQ(RectText(Frame(2)), RectText(Pt(40, 40, 240, 240)));
  // The whole store kept under this key has given way to the id of the chart made from it.
  EXPECT_EQ(CellValue(kCellX), 2);
  EXPECT_EQ(StoreRecord314(2), kMaster);
}

}  // namespace
}  // namespace pwtest
