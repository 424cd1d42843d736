// The table editor of a table chart of 3 rows (the header row and two) and 4 columns on a page
// window drawn into an image: the record built from the size records, the first selection and its
// exclusive-or drawing, the band, point classing and cell finding, drags with a scripted mouse, the
// icon's toggle, tick-size changes, clamping after rows go, the cells a selection covers and the
// rescaling of rows and columns with the frame.
#include "chart/types/table_selection.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart/chart_list.h"
#include "chart/chart_object_seam.h"
#include "chart/types/table_chart.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/objects/selection_fixture.h"

namespace {

using pwtest::kPx;
using pwtest::Px;
using pwtest::PxPt;

// LRect and LPoint put the vertical value first, so the frame below is top 40, left 60, bottom 100
// and right 220 in pixels: three rows of 20 down and four columns of 40 across. The pixel
// positions in the tests follow from these numbers.
constexpr int32_t kRow = 20 * kPx, kColumn = 40 * kPx;
// The frame's corner at (40, 60) pixels.
const LRect kFrame{40 * kPx, 60 * kPx, 40 * kPx + 3 * kRow, 60 * kPx + 4 * kColumn};

// The chart harness outlives the page: its end takes the ports' registry with it.
struct HarnessFirst {
  // Sits in the first base class because bases are built in the order they are named and destroyed
  // in reverse; as a member of the test class itself it would go before PageFixture does.
  std::unique_ptr<pwfake::ChartHarness> harness_ = std::make_unique<pwfake::ChartHarness>();
};

// Each test starts with the chart's records stored but calls UpdateTableSelection before it uses
// Sel(), because that call builds the selection record that Cells() and Sel() reach.
class TableSelectionTest : public HarnessFirst, public pwtest::PageFixture {
 protected:
  // SetChartRecord names no chart, so the chart has to be made before PutShape writes its records.
  // The selection's chartId must be the id given to MakeChart, here 1.
  void SetUp() override {
    PageFixture::SetUp();
    pwfake::HarnessChart chart;
    chart.id = 1;
    chart.type = kTableChartType;
    chart.frame = kFrame;
    ASSERT_EQ(harness_->MakeChart(chart), kStatusOK);
    PutShape(3, 4, 0);
    Selection()->chartId = 1;
    pwinput::InstallSource(&input_);
    pwclock::InstallClock(&clock_);
  }
  void TearDown() override {
    // input_ and clock_ are members of this object, so the global hooks have to let go of them
    // before it dies; a pointer left behind would reach into the next test.
    pwclock::InstallClock(nullptr);
    pwinput::InstallSource(nullptr);
    SetLineTracker(nullptr);
    // The handle is taken out and the slot cleared before the handle is disposed, so
    // PageFixture::TearDown finds no stale reference in the selection.
    Handle cells = pwbytes::FromSlot<char*>(Selection()->tableCells);
    Selection()->tableCells = 0;
    if (cells) pwml_DisposeHandle(cells);
    PageFixture::TearDown();
  }
  // Rows of kRow and columns of kColumn; the header row's and column's records when there are.
  void PutShape(int16_t rows, int16_t columns, uint16_t flags2) {
    // Writes records and removes none: after a call with a smaller shape the records of the
    // dropped bands stay stored, and the counts in TableOptions decide how many are used.
    TableOptions o{};
    o.lastRows = rows;
    o.lastCols = columns;
    o.flags2 = flags2;
    ASSERT_LE(SetChartRecord(kTableOptionsId, 0, 0, &o, sizeof o), kStatusOK);
    const auto put = [](int16_t id, int16_t sub, int32_t size) {
      BandInfo b{size, 10, 20, 0};
      ASSERT_LE(SetChartRecord(id, sub, 0, &b, sizeof b), kStatusOK);
    };
    // Header bands have their own id with sub 0, the others count from 1. Three rows with a header
    // are the header record and rows 1 and 2; without one they are rows 1, 2 and 3. Columns follow
    // the same rule.
    const bool headerRow = !(flags2 & kTableNoHeaderRow), headerColumn = !(flags2 & kTableNoHeaderColumn);
    if (headerRow) put(kHeaderRowSizeId, 0, kRow);
    for (int16_t n = 1; n <= rows - (headerRow ? 1 : 0); ++n) put(kRowSizeId, n, kRow);
    if (headerColumn) put(kHeaderColumnSizeId, 0, kColumn);
    for (int16_t n = 1; n <= columns - (headerColumn ? 1 : 0); ++n) put(kColumnSizeId, n, kColumn);
  }
  Handle Cells() { return GetTableSelection(port_); }
  // Dereferences the handle anew on each call, because an update can resize the block and so move
  // it; a pointer kept across UpdateTableSelection could be stale.
  TableSelection* Sel() { return reinterpret_cast<TableSelection*>(*Cells()); }
  // Reads one 4-byte field of a 16-byte band entry. Row entries start at byte 32 and column
  // entries at columnTable, so with 3 rows Entry(false, 3, 0) reads at 80 + 48 = 128.
  int32_t Entry(bool rows, int16_t i, int field) {
    const int32_t at = rows ? 32 + 16 * i : Sel()->columnTable + 16 * i;
    return pwbytes::GetI32LE(*Cells() + at + 4 * field);
  }
  // The button held from the first point through the others, released at the last.
  void Script(const std::vector<POINT>& points) {
    // The list of points must not be empty, as back() is read. The closing frame holds no button,
    // and that is the release that lets a drag end.
    std::vector<pwinput::ScriptedInputSource::Frame> frames;
    for (const POINT& p : points) frames.push_back({p, {VK_LBUTTON}, 12});
    frames.push_back({points.back(), {}, 1});
    input_.Play(frames);
  }
  TableCellRange Range() { return TableCellRange{Sel()->firstRow, Sel()->firstColumn, Sel()->lastRow, Sel()->lastColumn}; }
  // A deep copy, so later drawing into image_ leaves the saved picture as it was.
  QImage Pixels() const { return image_.copy(); }

  pwinput::ScriptedInputSource input_;
  pwclock::ScriptedClock clock_{1000, 17};
};

bool SameRange(const TableCellRange& a, const TableCellRange& b) {
  return a.firstRow == b.firstRow && a.firstColumn == b.firstColumn && a.lastRow == b.lastRow &&
         a.lastColumn == b.lastColumn;
}

// The blank picture has to be taken before the first update, since that call already draws.
TEST_F(TableSelectionTest, TheFirstUpdateSelectsTheWholeTableAndDrawsItInExclusiveOr) {
  const QImage blank = Pixels();
  ASSERT_EQ(UpdateTableSelection(port_, 0), 0);
  ASSERT_NE(Cells(), nullptr);
  // 32 bytes of header and a 16-byte entry for each of the 7 bands make 144; the column entries
  // start after the three row entries, at 80.
  EXPECT_EQ(pwml_GetHandleSize(Cells()), 32 + 16 * (3 + 4));
  EXPECT_EQ(Sel()->mode, kTableSelectAll);
  EXPECT_EQ(Sel()->rows, 3);
  EXPECT_EQ(Sel()->columns, 4);
  EXPECT_EQ(Sel()->built1, 1);
  EXPECT_EQ(Sel()->flags, 0) << "both headers";
  EXPECT_EQ(Sel()->columnTable, 32 + 16 * 3);
  // Field 0 is where the band ends, counted from the frame's edge: rows 0, 1 and 2 end at 20, 40
  // and 60 pixels.
  EXPECT_EQ(Entry(true, 2, 0), 3 * kRow) << "cumulative";
  EXPECT_EQ(Entry(false, 3, 0), 4 * kColumn);
  EXPECT_EQ(Entry(false, 1, 1), 10) << "the record's second field";
  EXPECT_EQ(Entry(false, 1, 2), 20);
  EXPECT_TRUE(SameRange(Range(), TableCellRange{0, 0, 2, 3}));
  // The frame one pixel in from the top-left corner, three pixels thick.
  EXPECT_FALSE(IsWhite(62, 42));
  EXPECT_FALSE(IsWhite(200, 43));
  EXPECT_TRUE(IsWhite(200, 46)) << "inside the frame";

  // This call paints the same frame again, and a pixel changed twice by the same exclusive-or has
  // its old value, so the page must match the blank picture exactly.
  ASSERT_EQ(UpdateTableSelection(port_, 1), 0);
  EXPECT_EQ(Pixels(), blank) << "drawn a second time the frame is gone";
}

TEST_F(TableSelectionTest, TheBandHasTicksAndTheIcon) {
  ASSERT_EQ(UpdateTableSelection(port_, 0), 0);
  // The first update has selected the whole table and drawn its frame, so the mode is set back by
  // hand and the image wiped before the band is looked at alone.
  Sel()->mode = kTableSelectNone;
  image_.fill(Qt::white);
  DrawTableEditFrame(port_);
  int grey = 0;
  // The box covers x 45 to 58 and y 70 to 99, 420 pixels left of the frame's edge at 60. Asking
  // for more than 30 grey ones proves the hatching without fixing its pattern.
  for (int y = 70; y < 100; ++y)
    for (int x = 45; x < 59; ++x) grey += image_.pixelColor(x, y) == QColor(0x80, 0x80, 0x80);
  EXPECT_GT(grey, 30) << "hatched left of the frame";
  // The first row ends at y 40 + 20 = 60 and the first column at x 60 + 40 = 100; the ticks are
  // looked for there, outside the frame.
  EXPECT_EQ(image_.pixelColor(50, 60), QColor(Qt::black)) << "the tick of the first row boundary";
  EXPECT_EQ(image_.pixelColor(100, 30), QColor(Qt::black)) << "the tick of the first column boundary";
  EXPECT_TRUE(IsWhite(70, 100)) << "the table itself is left alone";
  EXPECT_EQ(image_.pixelColor(45, 25), QColor(Qt::black)) << "the icon's frame";
  EXPECT_TRUE(IsWhite(47, 27)) << "the icon's inside";
  const QImage once = Pixels();
  DrawTableEditFrame(port_);
  EXPECT_EQ(Pixels(), once) << "without a selection the overlay paints the same twice";
  Sel()->mode = kTableSelectAll;
  DrawTableEditFrame(port_);
  EXPECT_FALSE(IsWhite(62, 42)) << "the whole table framed";
  EXPECT_NE(Pixels(), once);
}

// Above wins over left: the second point is both and is classed 1. Points far past the bottom
// right are still class 3 and fall to the last cell, (2, 3). A point exactly on a boundary belongs
// to the band after it, so top + kRow is in row 1.
TEST_F(TableSelectionTest, PointsAreClassedAndFoundInTheirCells) {
  ASSERT_EQ(UpdateTableSelection(port_, 0), 0);
  struct Case {
    LPoint p;
    int16_t kind, row, column;
  } cases[] = {
      {LPoint{kFrame.top - 1, kFrame.left + 1}, 1, 0, 0},
      {LPoint{kFrame.top - 1, kFrame.left - 100}, 1, 0, 0},
      {LPoint{kFrame.top + kRow + 5, kFrame.left - 1}, 2, 1, 0},
      {LPoint{kFrame.top + kRow, kFrame.left + 2 * kColumn + 1}, 3, 1, 2},
      {LPoint{kFrame.bottom + 10000, kFrame.right + 10000}, 3, 2, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyTablePoint(kFrame, c.p.v, c.p.h), c.kind) << c.p.v << "," << c.p.h;
    // Started at -1 so that an output left unwritten cannot pass for cell 0.
    int16_t row = -1, column = -1;
    FindTableCell(Cells(), kFrame, c.p.v, c.p.h, &row, &column);
    EXPECT_EQ(row, c.row) << c.p.v;
    EXPECT_EQ(column, c.column) << c.p.h;
  }
  // Rows 1 to 2 run from the end of row 0, at 20 pixels, to the end of row 2, at 60; columns 1 to
  // 2 likewise from 40 to 120.
  const LRect r = TableCellRangeRect(Cells(), kFrame, TableCellRange{1, 1, 2, 2});
  EXPECT_EQ(r.top, kFrame.top + kRow);
  EXPECT_EQ(r.left, kFrame.left + kColumn);
  EXPECT_EQ(r.bottom, kFrame.top + 3 * kRow);
  EXPECT_EQ(r.right, kFrame.left + 3 * kColumn);
}

// Where a drag starts decides what it selects; the icon toggles the whole table.
TEST_F(TableSelectionTest, DragsSelectColumnsRowsOrCellsAndTheIconTogglesTheTable) {
  ASSERT_EQ(UpdateTableSelection(port_, 0), 0);
  // In the first path x 110 and 190 lie 50 and 130 right of the frame's edge, in columns 1 and 3,
  // and the range spans all rows. The last path runs backwards from cell (2, 2) to cell (1, 0),
  // and the range still comes out with its smaller corner first.
  struct Case {
    const char* name;
    std::vector<POINT> path;  // pixels
    int16_t mode;
    TableCellRange range;
  } cases[] = {
      {"above: columns", {{110, 32}, {190, 35}}, kTableSelectColumns, {0, 1, 2, 3}},
      {"left: rows", {{50, 72}, {52, 74}}, kTableSelectRows, {1, 0, 1, 3}},
      {"inside: cells", {{150, 95}, {70, 65}}, kTableSelectCells, {1, 0, 2, 2}},
  };
  for (const Case& c : cases) {
    Script(c.path);
    LPoint at{};
    // Point takes the vertical value first while POINT has x first, hence the swap. The click is
    // given at the script's first point, where the button goes down.
    PtToLPt(port_, Point{int16_t(c.path.front().y), int16_t(c.path.front().x)}, &at);
    ASSERT_EQ(TableChartClick(port_, at), 1)
        << c.name;
    EXPECT_EQ(Sel()->mode, c.mode) << c.name;
    EXPECT_TRUE(SameRange(Range(), c.range))
        << c.name << ": " << Range().firstRow << "," << Range().firstColumn << "-" << Range().lastRow << ","
        << Range().lastColumn;
  }
  // v 30 and h 50 lie above and left of the frame's corner. The last drag left the cells mode,
  // from which the first click goes to the whole table; the second click clears it.
  Point icon{30, 50};
  ASSERT_EQ(TableEditClick(port_, &icon), 1);
  EXPECT_EQ(Sel()->mode, kTableSelectAll);
  ASSERT_EQ(TableEditClick(port_, &icon), 1);
  EXPECT_EQ(Sel()->mode, kTableSelectNone);
  Point outside{200, 300};
  EXPECT_EQ(TableEditClick(port_, &outside), 0);
  Point inside{60, 100};
  EXPECT_EQ(TableEditClick(port_, &inside), 0) << "the table itself is not the band";
  // An object lying over the icon is offered the click first and takes it, which ends the
  // table's editing; the whole-table choice is not made.
  const int16_t over = Add(LRect{25 * kPx, 45 * kPx, 35 * kPx, 55 * kPx});
  ASSERT_EQ(TableEditClick(port_, &icon), 1);
  EXPECT_TRUE(ObjectRecordAt(list_, over)->flags & kObjSelected);
  // The record may be gone once editing has ended, so Cells() is tested before Sel() dereferences
  // it.
  EXPECT_TRUE(!Cells() || Sel()->mode == kTableSelectNone);
}

// Bands count from 1 with the header as band 1, so row band 2 is row record 1 and column band 4 is
// column record 3. A drag holds changes, not new values: 10 and 20 with 3 and -4 become 13 and 16.
// The column would shrink to 100, under the floor, so its size stops at kTableSmallestBand while
// the other two fields still move.
TEST_F(TableSelectionTest, ATickChangeNeverGoesBelowFourPoints) {
  ASSERT_EQ(UpdateTableSelection(port_, 0), 0);
  struct Case {
    bool rows;
    int16_t band;
    TableBandDrag drag;
    int16_t id, sub;
    int32_t size, second, third;
  } cases[] = {
      {true, 1, {-100000, 0, 0}, kHeaderRowSizeId, 0, kTableSmallestBand, 10, 20},
      {true, 2, {500, 3, -4}, kRowSizeId, 1, kRow + 500, 13, 16},
      {false, 4, {-kColumn + 100, 1, 1}, kColumnSizeId, 3, kTableSmallestBand, 11, 21},
  };
  for (const Case& c : cases) {
    const int16_t done =
        c.rows ? ChangeTableRowSize(Sel(), &c.drag, c.band) : ChangeTableColumnSize(Sel(), &c.drag, c.band);
    EXPECT_EQ(done, 1);
    BandInfo b{};
    ASSERT_LE(GetChartRecord(c.id, c.sub, 0, &b, sizeof b), kStatusOK);
    EXPECT_EQ(b.size, c.size) << c.id << "," << c.sub;
    EXPECT_EQ(b.leading, c.second);
    EXPECT_EQ(b.trailing, c.third);
  }
  // Without the header row the first row is record -304, 1.
  PutShape(3, 4, kTableNoHeaderRow);
  // PutShape has set the row sizes back to kRow, undoing the changes above, and the update carries
  // the new option into the flags of the record handed to ChangeTableRowSize.
  ASSERT_EQ(UpdateTableSelection(port_, 0), 0);
  EXPECT_EQ(Sel()->flags, kTableSelNoHeaderRow);
  const TableBandDrag grow{100, 0, 0};
  ASSERT_EQ(ChangeTableRowSize(Sel(), &grow, 1), 1);
  BandInfo first{};
  ASSERT_LE(GetChartRecord(kRowSizeId, 1, 0, &first, sizeof first), kStatusOK);
  EXPECT_EQ(first.size, kRow + 100);
}

TEST_F(TableSelectionTest, ARangePastTheLastRowIsClampedAtTheNextUpdate) {
  ASSERT_EQ(UpdateTableSelection(port_, 0), 0);
  Sel()->mode = kTableSelectCells;
  Sel()->firstRow = 1;
  Sel()->lastRow = 2;
  Sel()->firstColumn = Sel()->lastColumn = 3;
  // One row and one column go. Rows 1 to 2 become 1 to 1, as 1 is now the last index. Both column
  // ends stood at 3 and move to 2, so the range still holds a cell.
  PutShape(2, 3, 0);
  ASSERT_EQ(UpdateTableSelection(port_, 0), 0);
  EXPECT_EQ(Sel()->rows, 2);
  EXPECT_EQ(Sel()->mode, kTableSelectCells) << "the mode is kept";
  EXPECT_TRUE(SameRange(Range(), TableCellRange{1, 2, 1, 2}));
  EXPECT_EQ(pwml_GetHandleSize(Cells()), 32 + 16 * (2 + 3));
}

TEST_F(TableSelectionTest, TheSelectionPicksTheCellObjectsItCovers) {
  ASSERT_EQ(UpdateTableSelection(port_, 0), 0);
  Handle sub = nullptr;
  ASSERT_EQ(NewObjectList(&sub), 1);
  struct Member {
    uint16_t kind;
    int16_t element;
    LRect bounds;
  };
  // Cells count from 0, and the bottom and right of one are the top and left of the next, so
  // neighbours share an edge.
  const auto cell = [](int r, int k) {
    return LRect{kFrame.top + r * kRow, kFrame.left + k * kColumn, kFrame.top + (r + 1) * kRow,
                 kFrame.left + (k + 1) * kColumn};
  };
  const std::vector<Member> members = {
      {kKindRect, -300, cell(1, 1)},            // 0: a cell background in the range
      {kKindRect, -300, cell(2, 3)},            // 1: outside it
      {kKindText, -233, cell(1, 1)},            // 2: the cell's text
      {kKindRect, kTableBackgroundId, kFrame},  // 3
      {kKindRect, kTableFrameId, kFrame},       // 4
      {kKindRect, -73, cell(0, 0)},             // 5: the corner
      // 6, 7: the rules above row 1 and left of column 1
      {kKindLine, kRowRuleId, LRect{kFrame.top + kRow, kFrame.left, kFrame.top + kRow, kFrame.right}},
      {kKindLine, kColumnRuleId, LRect{kFrame.top, kFrame.left + kColumn, kFrame.bottom, kFrame.left + kColumn}},
      {kKindRect, -300, LRect{cell(1, 0).top, cell(1, 0).left, cell(1, 0).bottom, cell(1, 0).right + 400}},  // 8: touches by less than 2 points
  };
  for (const Member& m : members) {
    // The list starts empty, so the objects get the positions 0 to 8 in the order of members;
    // selected() and the expected lists rely on that.
    const int16_t i = SetObjectKindAndProc(port_, sub, m.kind, 0);
    ObjectRecord* r = ObjectRecordAt(sub, i);
    r->elementId = m.element;
    r->bounds = r->geometry = m.bounds;
  }
  // Stands in for the chart's object on the page. Its data slot only refers to the list, which the
  // test disposes itself at the end.
  ObjectRecord chart{};
  chart.data = pwbytes::ToSlot(sub);
  // Nothing here clears the flags between cases, so a selection left over from the case before
  // would show up in the result.
  const auto selected = [&] {
    std::vector<int> out;
    for (int16_t i = 0; i < int16_t(members.size()); ++i)
      if (ObjectRecordAt(sub, i)->flags & kObjSelected) out.push_back(i);
    return out;
  };
  // A rule belongs to the band below or right of it: the line where row 0 ends goes with row 1,
  // not row 0. Item 8 fills cell (1, 0) and only grazes column 1, so it goes with row 1 but not
  // with column 1. The last case selects objects outside its stored range, as the all mode ignores
  // it. The table's own parts, 3 to 5, come only when nothing is selected.
  struct Case {
    const char* name;
    int16_t mode;
    TableCellRange range;
    int16_t kindSwitch;
    std::vector<int> want;
  } cases[] = {
      {"cells", kTableSelectCells, {1, 1, 1, 1}, 0, {0}},
      {"cells' texts", kTableSelectCells, {1, 1, 1, 1}, 1, {2}},
      {"nothing: the table's own parts", kTableSelectNone, {1, 1, 1, 1}, 0, {3, 4, 5}},
      {"rows: their rules", kTableSelectRows, {1, 0, 1, 3}, 0, {0, 6, 8}},
      {"columns: their rules", kTableSelectColumns, {0, 1, 2, 1}, 0, {0, 7}},
      {"the rule of row 1 is not row 0's", kTableSelectRows, {0, 0, 0, 3}, 0, {}},
      {"all", kTableSelectAll, {1, 1, 1, 1}, 0, {0, 1, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    Sel()->mode = c.mode;
    Sel()->firstRow = c.range.firstRow;
    Sel()->firstColumn = c.range.firstColumn;
    Sel()->lastRow = c.range.lastRow;
    Sel()->lastColumn = c.range.lastColumn;
    ASSERT_EQ(SelectTableCellsInRect(port_, &chart, nullptr, c.kindSwitch), 1) << c.name;
    EXPECT_EQ(selected(), c.want) << c.name;
  }
  DisposeObjectList(nullptr, sub, 1);
}

// Rows scale with the frame's height and columns with its width.
TEST_F(TableSelectionTest, RowsAndColumnsScaleWithTheFrame) {
  // Height doubles and width halves, so rows go from 20 to 40 pixels and columns from 40 to 20;
  // the two different factors would show a swapped axis.
  const LRect from{0, 0, 10000, 10000}, to{0, 0, 20000, 5000};
  ASSERT_EQ(ScaleTableRowsAndColumns(&from, &to), kStatusOK);
  BandInfo b{};
  for (auto [id, sub] : {std::pair<int16_t, int16_t>{kHeaderRowSizeId, 0}, {kRowSizeId, 1}, {kRowSizeId, 2}}) {
    ASSERT_LE(GetChartRecord(id, sub, 0, &b, sizeof b), kStatusOK);
    EXPECT_EQ(b.size, 2 * kRow) << id << "," << sub;
  }
  for (auto [id, sub] : {std::pair<int16_t, int16_t>{kHeaderColumnSizeId, 0}, {kColumnSizeId, 3}}) {
    ASSERT_LE(GetChartRecord(id, sub, 0, &b, sizeof b), kStatusOK);
    EXPECT_EQ(b.size, kColumn / 2) << id << "," << sub;
  }
}

}  // namespace
