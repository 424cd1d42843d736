// The table chart: its defaults and cell zones, the objects of a draw in their drawing order, the
// stored column sizes, the header flags, the page limit, format inheritance for grown data, the
// symbol cells of type 47 and the settings upgrade of old tables.
#include "chart/types/table_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/gathered_data.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/window_record.h"
#include "objects/kinds/table_record_cache.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"
#include "tests/support/least_forms.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"
#include "toolbox/memory.h"

namespace {

using pwfake::HarnessChart;
using pwfake::RecordBytes;

struct Made {
  uint16_t kind;
  int16_t id, sub, subsub;
  LRect geometry, bounds;
  std::string Key() const {
    return "(" + std::to_string(id) + "," + std::to_string(sub) + "," + std::to_string(subsub) + ")";
  }
};

class TableChart : public pwfake::ChartHarnessTest {
 protected:
  // series x points of values 1.5, 2.5, ...; categories "a", "b", ... and names "S1", ...
  void Make(int16_t series = 2, int16_t points = 2, bool names = true, int16_t type = kTableChartType,
            uint32_t flags = 0) {
    ResetChartTypeTables();
    HarnessChart chart;
    chart.flags = flags;
    chart.id = ++lastId_;
    chart.type = type;
    chart.frame = {25600, 25600, 76800, 76800};
    chart.seriesCount = series;
    chart.pointCount = points;
    for (int16_t s = 0; s < series; ++s) {
      chart.values.emplace_back();
      for (int16_t p = 0; p < points; ++p) chart.values.back().push_back(1.5 + s * points + p);
    }
    for (int16_t p = 0; p < points; ++p) chart.categories.push_back(std::u16string(1, char16_t(u'a' + p)));
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    SetTypeDefaults(type, type == kTableChartType ? DefaultTableRecord : DefaultSymbolTableRecord);
    // Texts are measured on the canvas port, as in the program.
    if (!portSet_) savedPort_ = SetCurrentCanvasPort(harness().port());
    portSet_ = true;
    if (names) {
      ASSERT_EQ(harness().PutRangeList(kListNames, {{0, {1, 0, series, 0}}}), kStatusOK);
      for (int16_t s = 1; s <= series; ++s) harness().sheet().PutText(s, 0, u"S" + std::u16string(1, char16_t(u'0' + s)));
      ASSERT_EQ(harness().Gather(), kStatusOK);
    }
  }
  // The data grows to points points (values and categories as Make gives them).
  void Grow(int16_t series, int16_t points) {
    for (int16_t s = 1; s <= series; ++s) {
      ASSERT_EQ(harness().PutRangeList(int16_t(kListSeries + s), {{0, {s, 1, s, points}}}), kStatusOK);
      for (int16_t p = 1; p <= points; ++p) harness().sheet().PutNumber(s, p, 1.5 + (s - 1) * points + (p - 1));
    }
    ASSERT_EQ(harness().PutRangeList(kListCategories, {{0, {0, 1, 0, points}}}), kStatusOK);
    for (int16_t p = 1; p <= points; ++p) harness().sheet().PutText(0, p, std::u16string(1, char16_t(u'a' + p - 1)));
    ASSERT_EQ(harness().Gather(), kStatusOK);
    ASSERT_EQ(CountChartPoints(), kStatusOK);
  }
  PWStatus Draw() {
    Handle list = CurrentChart().objectList;
    // A fresh list for every draw, as the engine deletes the chart's objects before it.
    DisposeObjectList(list, nullptr);
    Handle fresh = nullptr;
    NewObjectList(&fresh);
    CurrentChart().objectList = fresh;
    return DrawTableChart();
  }
  std::vector<Made> Objects() {
    std::vector<Made> out;
    Handle list = CurrentChart().objectList;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord r = *ObjectRecordAt(list, i);
      out.push_back({r.kind, r.elementId, r.chartId, r.chartPart, r.geometry, r.bounds});
    }
    return out;
  }
  const ObjectRecord* Find(int16_t id, int16_t sub, int16_t subsub) {
    Handle list = CurrentChart().objectList;
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (r->elementId == id && r->chartId == sub && r->chartPart == subsub) return r;
    }
    return nullptr;
  }
  // The characters of a cell's text object, without the closing space.
  std::u16string TextOf(int16_t id, int16_t sub, int16_t subsub) {
    const ObjectRecord* r = Find(id, sub, subsub);
    if (!r) return u"<none>";
    Handle record = UnflattenStyledText(nullptr, pwbytes::FromSlot<char*>(r->data));
    if (!record) return u"<bad>";
    const StyledTextRecord* t = RecordOf(record);
    const char* bytes = *SlotHandle(t->text);
    std::u16string out;
    for (int32_t i = 0; i + 1 < t->textLength; ++i) out.push_back(char16_t(uint8_t(bytes[i])));
    DisposeStyledText(record);
    return out;
  }
  TableOptions Options() {
    TableOptions o{};
    EXPECT_LE(GetChartRecord(kTableOptionsId, 0, 0, &o, sizeof o), kStatusOK);
    return o;
  }
  void PutOptions(const TableOptions& o) {
    ASSERT_LE(SetChartRecord(kTableOptionsId, 0, 0, &o, sizeof o), kStatusOK);
  }
  BandInfo Band(int16_t id, int16_t sub) {
    BandInfo b{};
    EXPECT_LE(GetChartRecord(id, sub, 0, &b, sizeof b), kStatusOK);
    return b;
  }
  void TearDown() override {
    if (portSet_) SetCurrentCanvasPort(savedPort_);
    ChartHarnessTest::TearDown();
  }
  int16_t lastId_ = 0;
  bool portSet_ = false;
  GrafPtr savedPort_ = nullptr;
  TableData Prepared() {
    TableData t;
    EXPECT_LE(GetChartRecord(kTableOptionsId, 0, 0, &t.options, kTableOptionsSize), kStatusOK);
    EXPECT_EQ(SetupTableData(&t), kStatusOK);
    return t;
  }
};

TEST_F(TableChart, DefaultsOfTheTableRecords) {
  Make();
  TableOptions o{};
  EXPECT_EQ(GetChartRecord(kTableOptionsId, 0, 0, &o, sizeof o), kStatusChartRecordAbsent);
  EXPECT_EQ(o.flags, 0x40E7);
  EXPECT_EQ(o.flags2, 0x0010);
  EXPECT_EQ(o.lastRows, 0);
  EXPECT_EQ(o.formattedCols, 0);
  for (int16_t id : {158, 159, 304, 305, 306, 307}) {
    SCOPED_TRACE(id);
    const BandInfo b = Band(id == 306 || id == 307 ? id : int16_t(-id), id == 306 || id == 307 ? 0 : 1);
    EXPECT_EQ(b.size, 0);
    EXPECT_EQ(b.leading, 1536);
    EXPECT_EQ(b.trailing, 1536);
    EXPECT_EQ(b.spare, 0);
  }
  const auto record1 = [](TypeDefaults defaults, int16_t type) {
    uint8_t r[80] = {};
    ChartRecordRequest request{1, 0, 0, r, 80, 0, 0, 0};
    ASSERT_EQ(defaults(&request), kStatusOK);
    EXPECT_EQ(pwbytes::GetI16LE(r), type);
    EXPECT_EQ(pwbytes::GetU32LE(r + 4), 0x2008u);
    EXPECT_EQ(pwbytes::GetF64LE(r + 8), 1.25);
    EXPECT_EQ(pwbytes::GetF64LE(r + 24), 0.25);
    EXPECT_EQ(pwbytes::GetI32LE(r + 36), 256);
    EXPECT_EQ(pwbytes::GetI32LE(r + 40), 256);
  };
  record1(DefaultTableRecord, 40);
  record1(DefaultSymbolTableRecord, 47);
  // Cell backgrounds draw nothing; the frame has no fill.
  uint8_t bg[36] = {}, frame[36] = {};
  EXPECT_LE(GetChartRecord(-234, -1, 1, bg, sizeof bg), kStatusOK);
  EXPECT_EQ(bg[0], 1);
  EXPECT_EQ(bg[1], 1);
  EXPECT_EQ(pwbytes::GetI16LE(bg + 32), 0);
  EXPECT_LE(GetChartRecord(kTableFrameId, 1, 0, frame, sizeof frame), kStatusOK);
  EXPECT_EQ(frame[0], 1);
  EXPECT_EQ(frame[1], 3);

  EXPECT_EQ(GetTypeDraw(kTableChartType), &DrawTableChart);
  EXPECT_EQ(GetTypeDraw(kSymbolTableChartType), &DrawSymbolTableChart);
  EXPECT_EQ(DrawSymbolTableChart(), 4000);
  EXPECT_EQ(GetTypeDeclare(kSymbolTableChartType), &DeclareTableChart);
}

TEST_F(TableChart, ZonesFindEveryCellOfTheTable) {
  Make();
  const TableData t = Prepared();
  EXPECT_EQ(t.rows, 3);
  EXPECT_EQ(t.cols, 3);
  struct Case {
    int16_t row, column, role, background, text, selector, subselector, igc, gc;
  } cases[] = {
      {1, 1, kTableRoleCorner, 170, 169, 0, 0, 0, 1},
      {2, 1, kTableRoleCategories, -164, -163, 1, 0, 0, 1},
      {3, 1, kTableRoleCategories, -164, -163, 2, 0, 0, 2},
      {1, 3, kTableRoleNames, -167, -166, 2, 0, 0, 2},
      {2, 2, kTableRoleData, -234, -233, -1, 1, 1, 1},
      {3, 3, kTableRoleData, -234, -233, -2, 2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    TableCell cell;
    ASSERT_EQ(LookupTableCell(c.row, c.column, &t, &cell), kStatusOK);
    EXPECT_EQ(cell.role, c.role);
    EXPECT_EQ(cell.formatTable[0], c.background);
    EXPECT_EQ(cell.formatTable[2], c.text);
    EXPECT_EQ(cell.selector, c.selector);
    EXPECT_EQ(cell.subselector, c.subselector);
    EXPECT_EQ(cell.igcSelector, c.igc);
    EXPECT_EQ(cell.gcSelector, c.gc);
  }
  TableCell cell;
  EXPECT_EQ(LookupTableCell(2, 1, &t, &cell), kStatusOK);
  EXPECT_EQ(cell.formatTable[1], -165);
  EXPECT_EQ(LookupTableCell(4, 1, &t, &cell), kStatusTableNoZone);
}

TEST_F(TableChart, ADrawMakesEveryPartInItsDrawingOrder) {
  Make(2, 2, true, kTableChartType, 0x8);  // with the table frame
  ASSERT_EQ(Draw(), kStatusOK);
  std::string dump;
  for (const Made& m : Objects()) dump += m.Key() + std::to_string(m.kind) + " ";
  EXPECT_EQ(dump,
            "(-81,1,0)5 (-234,-1,1)5 (-234,-1,2)5 (-234,-2,1)5 (-234,-2,2)5 (-164,1,0)5 (-164,2,0)5 "
            "(-167,1,0)5 (-167,2,0)5 (170,0,0)5 (-78,1,0)3 (-78,2,0)3 (-79,1,0)3 (-79,2,0)3 "
            "(-233,-1,1)34 (-233,-1,2)34 (-233,-2,1)34 (-233,-2,2)34 (-163,1,0)34 (-163,2,0)34 "
            "(-166,1,0)34 (-166,2,0)34 (169,0,0)34 (-11,1,0)5 ");
  EXPECT_EQ(TextOf(-163, 2, 0), u"b");
  EXPECT_EQ(TextOf(-166, 1, 0), u"S1");
  EXPECT_EQ(TextOf(-233, -2, 1), u"3.5");
  // The rules run across the whole table, the background and frame cover it.
  const LRect table = Find(-81, 1, 0)->geometry;
  EXPECT_EQ(table.top, 25600);
  EXPECT_EQ(table.left, 25600);
  const ObjectRecord* rowRule = Find(-78, 2, 0);
  EXPECT_EQ(rowRule->geometry.right, table.right);
  EXPECT_EQ(rowRule->geometry.top, rowRule->geometry.bottom);
  const ObjectRecord* columnRule = Find(-79, 1, 0);
  EXPECT_EQ(columnRule->geometry.bottom, table.bottom);
  EXPECT_EQ(Find(-11, 1, 0)->geometry.right, table.right);
  // The chart's frame ends at the table's edges.
  EXPECT_EQ(CurrentChart().entry.frame.right, table.right);
  EXPECT_EQ(CurrentChart().entry.frame.bottom, table.bottom);
}

TEST_F(TableChart, TheFirstDrawFitsEveryColumnAndLaterDrawsKeepTheWidths) {
  Make();
  ASSERT_EQ(Draw(), kStatusOK);
  const auto widest = [&](int16_t column) {
    int32_t w = 0;
    for (const Made& m : Objects())
      if (m.kind == kKindText) {
        const bool inColumn = column == 1 ? (m.id == -163 || m.id == 169)
                                          : ((m.id == -233 && m.sub == 1 - column) || (m.id == -166 && m.sub == column - 1));
        if (inColumn) w = std::max(w, m.bounds.right - m.bounds.left);
      }
    return w;
  };
  const int32_t header = widest(1), first = widest(2), second = widest(3);
  EXPECT_GT(first, 0);
  EXPECT_EQ(Band(kHeaderColumnSizeId, 0).size, header + 3072);
  EXPECT_EQ(Band(kColumnSizeId, 1).size, first + 3072);
  EXPECT_EQ(Band(kColumnSizeId, 2).size, second + 3072);
  TableOptions o = Options();
  EXPECT_FALSE(o.flags & kTableNew);
  EXPECT_FALSE(o.flags & kTableFitAll);
  EXPECT_EQ(o.lastRows, 3);
  EXPECT_EQ(o.lastCols, 3);
  EXPECT_EQ(o.formattedRows, 3);
  EXPECT_EQ(o.formattedCols, 3);
  // The names row and the categories column set the rules' starts.
  EXPECT_TRUE(o.flags & kTableColumnRulesBelowRow1);
  EXPECT_TRUE(o.flags & kTableRowRulesRightOfColumn1);

  // A shorter name keeps the width; column rules start below row 1.
  harness().sheet().PutText(1, 0, u"X");
  ASSERT_EQ(harness().Gather(), kStatusOK);
  ASSERT_EQ(Draw(), kStatusOK);
  EXPECT_EQ(TextOf(-166, 1, 0), u"X");
  EXPECT_EQ(Band(kColumnSizeId, 1).size, first + 3072);
  const int32_t row1 = Band(kHeaderRowSizeId, 0).size;
  EXPECT_EQ(Find(-79, 1, 0)->geometry.top, 25600 + row1);
  EXPECT_EQ(Find(-234, -1, 1)->geometry.right - Find(-234, -1, 1)->geometry.left, first + 3072);
  EXPECT_EQ(Find(-78, 1, 0)->geometry.left, 25600 + header + 3072);
}

TEST_F(TableChart, AFitDrawCapsATextAtTenLineHeightsAndNumbersKeepTheirFormats) {
  Make();
  harness().sheet().PutText(0, 1, u"a label far too long to stand in one cell of a table at its full width");
  ASSERT_EQ(harness().Gather(), kStatusOK);
  ASSERT_EQ(Draw(), kStatusOK);
  const ObjectRecord* label = Find(-163, 1, 0);
  const ObjectRecord* shortLabel = Find(-163, 2, 0);
  ASSERT_NE(label, nullptr);
  const int32_t line = shortLabel->bounds.bottom - shortLabel->bounds.top;
  EXPECT_GT(line, 0);
  EXPECT_LE(label->bounds.right - label->bounds.left, 10 * line);
  EXPECT_GT(label->bounds.bottom - label->bounds.top, line) << "wrapped";
  // Every data cell's text format was stored as it was first formatted.
  for (int16_t s = 1; s <= 2; ++s)
    for (int16_t p = 1; p <= 2; ++p) {
      uint8_t format[32] = {};
      EXPECT_EQ(GetChartRecord(-233, int16_t(-s), p, format, sizeof format), kStatusOK) << s << "," << p;
    }
}

// A fitted cell is wide enough for its text on one line: the layout keeps a point free at the
// right, so a rectangle of the measured width alone broke the last character off.
TEST_F(TableChart, AFitDrawSetsEveryShortTextOnOneLine) {
  Make(3, 3);
  harness().sheet().PutNumber(1, 1, 15);
  harness().sheet().PutNumber(2, 2, 1234.5);
  ASSERT_EQ(harness().Gather(), kStatusOK);
  ASSERT_EQ(Draw(), kStatusOK);
  int texts = 0;
  Handle list = CurrentChart().objectList;
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) {
    const ObjectRecord r = *ObjectRecordAt(list, i);
    if (r.kind != kKindText) continue;
    Handle record = UnflattenStyledText(nullptr, pwbytes::FromSlot<char*>(r.data));
    ASSERT_NE(record, nullptr);
    const StyledTextRecord* t = RecordOf(record);
    if (t->textLength > 1) {
      ++texts;
      EXPECT_EQ(t->lineCount, 1) << "text of (" << r.elementId << "," << r.chartId << "," << r.chartPart << ")";
      EXPECT_EQ(r.bounds.bottom - r.bounds.top, Find(-163, 1, 0)->bounds.bottom - Find(-163, 1, 0)->bounds.top);
    }
    DisposeStyledText(record);
  }
  EXPECT_EQ(texts, 15);  // the corner is empty
}

TEST_F(TableChart, BaselineCellsOfARowShareTheirFirstBaseline) {
  Make();
  // Drawn once first: a new table sets its header labels' alignment byte to right alone.
  ASSERT_EQ(Draw(), kStatusOK);
  // Row 2: the category label and the two data cells of point 1, each in a size of its own.
  const std::tuple<int16_t, int16_t, int16_t, int8_t> cells[] = {{-163, 1, 0, 9}, {-233, -1, 1, 14}, {-233, -2, 1, 24}};
  for (const auto& [id, sub, subsub, size] : cells) {
    uint8_t style[32] = {};
    ASSERT_LE(GetChartRecord(id, sub, subsub, style, sizeof style), kStatusOK);
    style[2] = uint8_t(size);
    style[4] = uint8_t((style[4] & 0x87) | 64);
    ASSERT_LE(SetChartRecord(id, sub, subsub, style, sizeof style), kStatusOK);
  }
  ASSERT_EQ(Draw(), kStatusOK);
  std::vector<int32_t> baselines;
  for (const auto& [id, sub, subsub, size] : cells) {
    const ObjectRecord* found = Find(id, sub, subsub);
    ASSERT_NE(found, nullptr);
    // Copied out: unflattening the text may move the object list.
    const ObjectRecord o = *found;
    Handle record = UnflattenStyledText(nullptr, pwbytes::FromSlot<char*>(o.data));
    ASSERT_NE(record, nullptr);
    const int32_t ascent = pwbytes::GetI32LE(*SlotHandle(RecordOf(record)->lines) + 4);
    DisposeStyledText(record);
    baselines.push_back(o.geometry.top + ascent);
  }
  EXPECT_EQ(baselines[0], baselines[1]);
  EXPECT_EQ(baselines[1], baselines[2]);
  // The tallest first line sets it: the largest text starts right at the top gutter.
  const LRect cell = Find(-234, -2, 1)->geometry;
  EXPECT_EQ(Find(-233, -2, 1)->geometry.top, cell.top + 1536);
}

TEST_F(TableChart, HeaderFlagsFollowTheDataAndTheOrientation) {
  struct Case {
    bool transposed;
    uint16_t flags2Set, flags2Clear, flagsSet, flagsClear;
  } cases[] = {
      // Points down the rows: no names row, categories in column 1.
      {false, kTableNoHeaderRow, kTableNoHeaderColumn, kTableShowCategories, kTableShowNames},
      // Transposed: categories across row 1, no header column.
      {true, kTableNoHeaderColumn, kTableNoHeaderRow, kTableShowCategories, kTableShowNames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transposed);
    Make(3, 4, false);
    if (c.transposed) {
      TableOptions o = Options();
      o.flags2 |= kTableTransposed;
      PutOptions(o);
    }
    const TableData t = Prepared();
    EXPECT_EQ(t.rows, 4);
    EXPECT_EQ(t.cols, 4);
    EXPECT_EQ(t.pointsAcross, c.transposed ? 1 : 0);
    ASSERT_EQ(Draw(), kStatusOK);
    const TableOptions o = Options();
    EXPECT_EQ(o.flags2 & c.flags2Set, c.flags2Set);
    EXPECT_EQ(o.flags2 & c.flags2Clear, 0);
    EXPECT_EQ(o.flags & c.flagsSet, c.flagsSet);
    EXPECT_EQ(o.flags & c.flagsClear, 0);
    EXPECT_EQ(Find(-166, 1, 0), nullptr);
    EXPECT_NE(Find(-163, 4, 0), nullptr);
  }
}

TEST_F(TableChart, MoreThanTenPagesStopsAfterTheBackgrounds) {
  struct Case {
    double pages;
    PWStatus status;
  } cases[] = {{10.5, kStatusTableTooManyPages}, {9.9, kStatusOK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    Make();
    ASSERT_EQ(Draw(), kStatusOK);  // sizes the columns
    const int32_t width = Band(kHeaderColumnSizeId, 0).size + Band(kColumnSizeId, 1).size + Band(kColumnSizeId, 2).size;
    Handle record = pwml_NewHandleClear(sizeof(WindowRecord));
    WindowRecordOf(record)->pageWidth = 18432;
    WindowRecordOf(record)->pageHeight = 18432 * 20;
    GrafPtr port = harness().port();
    SetPortWindowRecord(port, record);
    LRect frame = CurrentChart().entry.frame;
    frame.left = int32_t(c.pages * 18432) - width;
    ASSERT_EQ(SetCurrentChartFrame(&frame), kStatusOK);
    EXPECT_EQ(Draw(), c.status);
    EXPECT_EQ(Find(-234, -2, 2) != nullptr, true);
    EXPECT_EQ(Find(-81, 1, 0) != nullptr, c.status == kStatusOK);
    SetPortWindowRecord(port, nullptr);
    pwml_DisposeHandle(record);
  }
}

TEST_F(TableChart, AddedPointsTakeTheLastFormattedRowsFormatsAndKeepThem) {
  Make();
  ASSERT_EQ(Draw(), kStatusOK);
  // The last formatted row's data cells and label get colours of their own.
  uint8_t style[32] = {};
  for (int16_t s = 1; s <= 2; ++s) {
    ASSERT_LE(GetChartRecord(-233, int16_t(-s), 2, style, sizeof style), kStatusOK);
    style[5] = uint8_t(20 + s);
    ASSERT_LE(SetChartRecord(-233, int16_t(-s), 2, style, sizeof style), kStatusOK);
  }
  ASSERT_LE(GetChartRecord(-163, 2, 0, style, sizeof style), kStatusOK);
  style[5] = 30;
  ASSERT_LE(SetChartRecord(-163, 2, 0, style, sizeof style), kStatusOK);
  Grow(2, 4);
  ASSERT_EQ(CurrentChart().pointCount, 4);
  ASSERT_EQ(Draw(), kStatusOK);
  for (int16_t point : {3, 4}) {
    SCOPED_TRACE(point);
    for (int16_t s = 1; s <= 2; ++s) {
      uint8_t own[32] = {};
      EXPECT_EQ(GetChartRecord(-233, int16_t(-s), point, own, sizeof own), kStatusOK) << "stored under its key";
      EXPECT_EQ(own[5], 20 + s);
    }
    uint8_t label[32] = {};
    EXPECT_EQ(GetChartRecord(-163, point, 0, label, sizeof label), kStatusOK);
    EXPECT_EQ(label[5], 30);
  }
  EXPECT_EQ(TextOf(-163, 4, 0), u"d");
  // The formatted rows keep their own.
  ASSERT_LE(GetChartRecord(-233, -1, 1, style, sizeof style), kStatusOK);
  EXPECT_NE(style[5], 21);
}

TEST_F(TableChart, AReversedAddedColumnIsShownFirstWithTheLastFormattedCells) {
  // Transposed: series down the rows, points across the columns; no header column.
  Make(2, 2, false);
  TableOptions o = Options();
  o.flags2 |= kTableTransposed | kTableColumnsReversed;
  PutOptions(o);
  ASSERT_EQ(Draw(), kStatusOK);
  o = Options();
  o.savedFormattedRows = o.formattedRows;
  o.savedFormattedCols = o.formattedCols;
  PutOptions(o);
  ASSERT_EQ(o.savedFormattedCols, 2);
  uint8_t style[32] = {};
  // Point 2 is the last formatted column (shown first while the columns are reversed).
  EXPECT_LT(Find(-233, -1, 2)->geometry.left, Find(-233, -1, 1)->geometry.left);
  for (int16_t s = 1; s <= 2; ++s) {
    ASSERT_LE(GetChartRecord(-233, int16_t(-s), 2, style, sizeof style), kStatusOK);
    style[5] = uint8_t(40 + s);
    ASSERT_LE(SetChartRecord(-233, int16_t(-s), 2, style, sizeof style), kStatusOK);
  }
  ASSERT_LE(GetChartRecord(-163, 2, 0, style, sizeof style), kStatusOK);
  style[5] = 50;
  ASSERT_LE(SetChartRecord(-163, 2, 0, style, sizeof style), kStatusOK);
  Grow(2, 3);
  ASSERT_EQ(Draw(), kStatusOK);
  // Point 3 is shown first, in column 1.
  EXPECT_LT(Find(-233, -1, 3)->geometry.left, Find(-233, -1, 2)->geometry.left);
  for (int16_t s = 1; s <= 2; ++s) {
    uint8_t own[32] = {};
    EXPECT_EQ(GetChartRecord(-233, int16_t(-s), 3, own, sizeof own), kStatusOK);
    EXPECT_EQ(own[5], 40 + s);
  }
  uint8_t label[32] = {};
  EXPECT_EQ(GetChartRecord(-163, 3, 0, label, sizeof label), kStatusOK);
  EXPECT_EQ(label[5], 50);
  // The formatted point 1 keeps its own.
  uint8_t first[32] = {};
  ASSERT_LE(GetChartRecord(-233, -1, 1, first, sizeof first), kStatusOK);
  EXPECT_NE(first[5], 41);
}

TEST_F(TableChart, TypeFortySevenDrawsNumericDataCellsAsSymbols) {
  Make(2, 2, true, kSymbolTableChartType);
  harness().sheet().PutNumber(1, 1, 3.7);
  harness().sheet().PutText(2, 2, u"x");
  ASSERT_EQ(harness().Gather(), kStatusOK);
  uint8_t symbol[40] = {};
  pwbytes::PutU16LE(symbol, 0x0123);
  symbol[5] = 9;
  pwbytes::PutU16LE(symbol + 8, 0x0456);
  ASSERT_LE(SetChartRecord(kTableSymbolRecordId, 3, 0, symbol, sizeof symbol), kStatusOK);
  ASSERT_EQ(Draw(), kStatusOK);
  const ObjectRecord* s = Find(-233, -1, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->kind, kKindSymbol);
  EXPECT_TRUE(s->flags & kObjHasText);
  EXPECT_EQ(pwbytes::GetU16LE(s->attributes), 0x0123);
  EXPECT_EQ(s->attributes[5], 9);
  EXPECT_EQ(pwbytes::GetU16LE(s->attributes + 8), 0x0456);
  // Centred in its cell.
  const LRect cell = Find(-234, -1, 1)->geometry;
  EXPECT_EQ(s->origin.h, (cell.left + cell.right) / 2);
  EXPECT_EQ(Find(-233, -2, 2)->kind, kKindText);
  EXPECT_EQ(TextOf(-233, -2, 2), u"x");
  EXPECT_EQ(Find(-163, 1, 0)->kind, kKindText);
  // The same data as type 40: all text.
  CurrentChart().chartType = kTableChartType;
  ASSERT_EQ(Draw(), kStatusOK);
  EXPECT_EQ(Find(-233, -1, 1)->kind, kKindText);
}

TEST_F(TableChart, AKeptZoneWithoutDataShowsEmptyCells) {
  Make(2, 2, false);
  TableOptions o = Options();
  o.flags |= kTableKeepNames;
  PutOptions(o);
  ASSERT_EQ(Draw(), kStatusOK);
  EXPECT_EQ(TextOf(-166, 1, 0), u"");
  EXPECT_EQ(TextOf(-166, 2, 0), u"");
  EXPECT_EQ(TextOf(-163, 1, 0), u"a");
}

// The chart a table is linked to: made first, its data over the same rows of the sheet.
class LinkedTableChart : public TableChart {
 protected:
  void MakeLinked(int16_t type, int16_t points, uint32_t flags = 0) {
    ResetChartTypeTables();
    HarnessChart chart;
    chart.id = 2;
    chart.type = type;
    chart.flags = flags;
    chart.frame = {10000, 20000, 40000, 50000};
    chart.seriesCount = 2;
    chart.pointCount = points;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    lastId_ = 2;
    SetLinkedTableChart(2);
  }
  // The table over the same rows, every type with the program's own defaults again (the harness
  // keeps only the table's).
  void MakeTable(int16_t series, int16_t points) {
    Make(series, points);
    ResetChartTypeTables();
  }
  void TearDown() override {
    SetLinkedTableChart(0);
    TableChart::TearDown();
  }
};

TEST_F(LinkedTableChart, AColumnChartsTableRunsItsPointsAcrossItsCategorySpacing) {
  MakeLinked(2, 3);
  MakeTable(2, 3);
  const TableData t = Prepared();
  EXPECT_EQ(t.linkedChart, 2);
  EXPECT_EQ(t.linkedPoints, 3);
  EXPECT_EQ(t.pointsAcross, 1);
  EXPECT_EQ(t.reversePoints, 0);
  EXPECT_EQ(t.showCategories, 0) << "a linked table shows its categories only when asked to keep them";
  ASSERT_EQ(Draw(), kStatusOK);
  EXPECT_EQ(CurrentChart().chartType, kTableChartType) << "the table is current again";
  for (int16_t n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const BandInfo b = Band(kColumnSizeId, n);
    EXPECT_EQ(b.size, 30000 / 3);
    EXPECT_EQ(b.spare, 30000 / 3);
  }
  // The names stand in the header column, which is measured.
  EXPECT_NE(Find(-166, 2, 0), nullptr);
  EXPECT_NE(Band(kHeaderColumnSizeId, 0).size, 10000);
}

TEST_F(LinkedTableChart, AHorizontalBarChartsTableListsItsPointsLastFirstDownTheRows) {
  MakeLinked(1, 3);
  MakeTable(2, 3);
  TableOptions o = Options();
  o.flags |= kTableKeepCategories;
  PutOptions(o);
  const TableData t = Prepared();
  EXPECT_EQ(t.pointsAcross, 0);
  EXPECT_EQ(t.reversePoints, 1);
  TableCell cell;
  ASSERT_EQ(LookupTableCell(2, 1, &t, &cell), kStatusOK);
  EXPECT_EQ(cell.selector, 3);
  ASSERT_EQ(LookupTableCell(4, 2, &t, &cell), kStatusOK);
  EXPECT_EQ(cell.subselector, 1);
  ASSERT_EQ(Draw(), kStatusOK);
  for (int16_t n = 1; n <= 3; ++n) EXPECT_EQ(Band(kRowSizeId, n).size, 30000 / 3) << n;
}

// The linked chart's object on the canvas page, its one drawn object over the given bounds.
class PlacedLinkedTable : public LinkedTableChart {
 protected:
  void PutOnPage(const LRect& drawn) {
    ASSERT_EQ(NewObjectList(&page_), 1);
    ASSERT_EQ(NewObjectList(&members_), 1);
    const int16_t member = SetObjectKindAndProc(nullptr, members_, kKindRect, 0);
    ASSERT_GE(member, 0);
    ObjectRecordAt(members_, member)->bounds = ObjectRecordAt(members_, member)->geometry = drawn;
    const int16_t chart = SetObjectKindAndProc(nullptr, page_, kKindChart, 0);
    ASSERT_GE(chart, 0);
    ObjectRecord* r = ObjectRecordAt(page_, chart);
    r->chartId = 2;
    r->data = pwbytes::ToSlot(members_);
    window_ = pwml_NewHandleClear(sizeof(WindowRecord));
    WindowRecordOf(window_)->objectList = pwbytes::ToSlot(page_);
    SetPortWindowRecord(harness().port(), window_);
  }
  void TearDown() override {
    if (window_) {
      SetPortWindowRecord(harness().port(), nullptr);
      pwml_DisposeHandle(window_);
    }
    if (page_) {
      // The members go on their own.
      for (int16_t i = 0; i < ObjectListHeaderOf(page_)->capacity; ++i)
        if (ObjectRecord* r = ObjectRecordAt(page_, i); r && r->kind == kKindChart) r->data = 0;
      DisposeObjectList(page_, nullptr);
    }
    if (members_) DisposeObjectList(members_, nullptr);
    LinkedTableChart::TearDown();
  }
  LRect Table() { return Find(kTableBackgroundId, 1, 0)->geometry; }
  Handle page_ = nullptr, members_ = nullptr, window_ = nullptr;
};

TEST_F(PlacedLinkedTable, BelowAColumnChartRightAligned) {
  const LRect drawn{12000, 21000, 38000, 49000};
  MakeLinked(2, 3);
  MakeTable(2, 3);
  PutOnPage(drawn);
  ASSERT_EQ(Draw(), kStatusOK);
  LRect t = Table();
  EXPECT_EQ(t.top, drawn.bottom + 1536);
  EXPECT_EQ(t.right, 50000);
  EXPECT_EQ(CurrentChart().entry.frame.top, t.top);
  EXPECT_EQ(CurrentChart().entry.frame.right, t.right);
  EXPECT_EQ(Find(-233, -1, 1)->geometry.left, t.left + Band(kHeaderColumnSizeId, 0).size + 1536);
}

TEST_F(PlacedLinkedTable, LeftOfHorizontalBarsBottomAligned) {
  const LRect drawn{12000, 21000, 38000, 49000};
  MakeLinked(1, 3);
  MakeTable(2, 3);
  PutOnPage(drawn);
  ASSERT_EQ(Draw(), kStatusOK);
  const LRect t = Table();
  EXPECT_EQ(t.bottom, 40000);
  EXPECT_EQ(t.right, drawn.left - 1536);
}

TEST_F(LinkedTableChart, ALinkedChartWithoutPointsMakesNothing) {
  MakeLinked(2, 0);
  MakeTable(2, 2);
  EXPECT_EQ(Draw(), kStatusOK);
  EXPECT_TRUE(Objects().empty());
}

// The formats of the cells of a linked table, marked by the row they were given in.
class MirroredLinkedTable : public LinkedTableChart {
 protected:
  void Mark(const TableData& t, int16_t row, int16_t column, uint8_t mark) {
    TableCell c;
    ASSERT_EQ(LookupTableCell(row, column, &t, &c), kStatusOK);
    uint8_t text[kCellTextFormatSize] = {};
    uint8_t background[kCellBackgroundSize] = {};
    text[kCellTextFormatSize - 1] = mark;
    background[kCellBackgroundSize - 1] = uint8_t(mark + 100);
    ASSERT_LE(SetTableRecord(c.formatTable[2], c.selector, c.subselector, text, sizeof text), kStatusOK);
    ASSERT_LE(SetTableRecord(c.formatTable[0], c.selector, c.subselector, background, sizeof background), kStatusOK);
  }
  // The text format's mark; -1 when the background does not carry the same one.
  int Marked(const TableData& t, int16_t row, int16_t column) {
    TableCell c;
    EXPECT_EQ(LookupTableCell(row, column, &t, &c), kStatusOK);
    uint8_t text[kCellTextFormatSize] = {};
    uint8_t background[kCellBackgroundSize] = {};
    EXPECT_LE(GetTableRecord(c.formatTable[2], c.selector, c.subselector, text, sizeof text), kStatusOK);
    EXPECT_LE(GetTableRecord(c.formatTable[0], c.selector, c.subselector, background, sizeof background), kStatusOK);
    const uint8_t mark = text[kCellTextFormatSize - 1];
    return background[kCellBackgroundSize - 1] == uint8_t(mark + 100) ? mark : -1;
  }
  // A linked chart of four points and a table of two series over them, its header row and
  // every row but the last formatted: one added row.
  TableData MarkedTable(int16_t linkedType) {
    MakeLinked(linkedType, 4);
    MakeTable(2, 4);
    // The first draw stores every cell's formats.
    EXPECT_EQ(Draw(), kStatusOK);
    TableOptions o = Options();
    TableData t = Prepared();
    o.formattedRows = int16_t(t.rows - 1);
    o.formattedCols = t.cols;
    PutOptions(o);
    t = Prepared();
    EXPECT_EQ(FindTableHeaders(&t, &t.hasHeaderRow, &t.hasHeaderColumn), kStatusOK);
    for (int16_t r = 1; r <= t.rows; ++r)
      for (int16_t k = 1; k <= t.cols; ++k) Mark(t, r, k, uint8_t(r));
    return t;
  }
};

TEST_F(MirroredLinkedTable, HorizontalBarsTakeTheirFormatsFromTheMirroredRowsEachOnce) {
  TableData t = MarkedTable(1);
  ASSERT_EQ(t.pointsAcross, 0) << "points run down the rows";
  ASSERT_EQ(t.rows, 5);
  ASSERT_TRUE(t.hasHeaderRow);
  ASSERT_EQ(MirrorLinkedFormats(&t), kStatusOK);
  for (int16_t k = 1; k <= t.cols; ++k) {
    SCOPED_TRACE(k);
    // Rows 2 to 4 from rows 5 down to 3: row 4 gets row 3's own format, not the one row 3 took
    // from row 4; the header row and the added row keep theirs.
    EXPECT_EQ(Marked(t, 1, k), 1);
    EXPECT_EQ(Marked(t, 2, k), 5);
    EXPECT_EQ(Marked(t, 3, k), 4);
    EXPECT_EQ(Marked(t, 4, k), 3);
    EXPECT_EQ(Marked(t, 5, k), 5);
  }
}

TEST_F(MirroredLinkedTable, NothingMovesBesideAnUprightChart) {
  TableData t = MarkedTable(2);
  ASSERT_EQ(MirrorLinkedFormats(&t), kStatusOK);
  for (int16_t r = 1; r <= t.rows; ++r) EXPECT_EQ(Marked(t, r, t.cols), r) << r;
}

TEST_F(MirroredLinkedTable, NothingMovesWithoutAddedRows) {
  TableData t = MarkedTable(1);
  t.options.formattedRows = t.rows;
  ASSERT_EQ(MirrorLinkedFormats(&t), kStatusOK);
  for (int16_t r = 1; r <= t.rows; ++r) EXPECT_EQ(Marked(t, r, 2), r) << r;
}

TEST_F(TableChart, TheUpgradeMovesTheOldSizeRecords) {
  struct Case {
    uint16_t flags2;
    std::vector<std::tuple<int16_t, int16_t, int32_t>> expected;  // id, sub, size
  } cases[] = {
      {0, {{307, 0, 101}, {-305, 1, 102}, {306, 0, 201}, {-304, 1, 202}, {-304, 2, 203}}},
      {kTableNoHeaderRow | kTableNoHeaderColumn, {{-305, 1, 101}, {-305, 2, 102}, {-304, 1, 201}, {-304, 3, 203}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags2);
    Make();
    TableOptions o{};
    o.flags2 = c.flags2;
    o.lastCols = 2;
    o.formattedRows = 3;
    PutOptions(o);
    for (int16_t i = 1; i <= 2; ++i) {
      BandInfo b{100 + i, 0, 0, 0};
      ASSERT_LE(SetChartRecord(kOldColumnSizeId, i, 0, &b, sizeof b), kStatusOK);
    }
    for (int16_t j = 1; j <= 3; ++j) {
      BandInfo b{200 + j, 0, 0, 0};
      ASSERT_LE(SetChartRecord(kOldRowSizeId, j, 0, &b, sizeof b), kStatusOK);
    }
    ASSERT_EQ(UpgradeTableBandRecords(), kStatusOK);
    for (const auto& [id, sub, size] : c.expected) {
      BandInfo b{};
      EXPECT_EQ(GetChartRecord(id, sub, 0, &b, sizeof b), kStatusOK) << id << "," << sub;
      EXPECT_EQ(b.size, size) << id << "," << sub;
    }
  }
}

}  // namespace
