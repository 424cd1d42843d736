/*
 * Notes changed ranges of sheets in the global change list, then checks either the pending records
 * or the charts that get flagged from them. The list is made before a test and disposed after it,
 * and the noting, flushing, notifying and forgetting calls all work on that one list. Records
 * decodes its raw bytes, so merging and order can be compared exactly. FakeChartDocument supplies
 * charts with their source ranges and remembers which were flagged, how often they were dirtied
 * and which stores were fetched. A flush consumes the pending records.
 */
#include "data/changed_ranges.h"

#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "tests/fakes/chart/fake_chart_stores.h"

using pwfake::DataRange;
using pwfake::FakeChartDocument;

namespace {

class ChangedRanges : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(InitDataChangeList(), kStatusOK); }
  void TearDown() override { DisposeDataChangeList(); }

  struct Record {
    int16_t sheet;
    CellRect rect;
    bool operator==(const Record& o) const {
      return sheet == o.sheet && rect.top == o.rect.top && rect.left == o.rect.left &&
             rect.bottom == o.rect.bottom && rect.right == o.rect.right;
    }
  };
  // Record i starts at head + kChangeRecordSize * i; counting from the start of the handle would
  // be wrong as soon as head is not 0. The sheet is a 16-bit value at offset 0, and top, left,
  // bottom and right are 32-bit values at 8, 12, 16 and 20.
  static std::vector<Record> Records() {
    const FillHandleControl& list = DataChangeList();
    std::vector<Record> out;
    for (int32_t i = 0; i < FillHandleCount(&list); ++i) {
      const char* p = *list.handle + list.head + kChangeRecordSize * i;
      out.push_back({pwbytes::GetI16LE(p),
                     {pwbytes::GetI32LE(p + 8), pwbytes::GetI32LE(p + 12),
                      pwbytes::GetI32LE(p + 16), pwbytes::GetI32LE(p + 20)}});
    }
    return out;
  }
};

// A change of whole columns is recorded as a rectangle from row 0 to this row.
constexpr int32_t kAll = kWholeColumnLastRow;

TEST_F(ChangedRanges, NotedChangesMergeBySheetAndRectangle) {
  struct Case {
    const char* name;
    std::vector<Record> noted;
    std::vector<Record> expected;
  };
  // Expected records are in list order. A merge gives the bounding rectangle, which may cover
  // cells that neither change had: in "rows touching", row 100 of column 152. In "first match
  // widens", columns 1 to 4 touch both column 0 and column 5, but only the first record grows, to
  // 0 to 4, and it is not joined with its new neighbour 5 afterwards.
  const std::vector<Case> cases = {
      {"adjacent columns", {{1, {0, 3, kAll, 3}}, {1, {0, 4, kAll, 4}}}, {{1, {0, 3, kAll, 4}}}},
      {"other sheet", {{1, {0, 3, kAll, 3}}, {2, {0, 3, kAll, 3}}},
       {{1, {0, 3, kAll, 3}}, {2, {0, 3, kAll, 3}}}},
      {"rows apart",
       {{1, {100, 149, 200, 151}}, {1, {0, 150, 10, 150}}},
       {{1, {100, 149, 200, 151}}, {1, {0, 150, 10, 150}}}},
      {"rows touching", {{1, {100, 149, 200, 151}}, {1, {201, 150, 300, 152}}},
       {{1, {100, 149, 300, 152}}}},
      {"overlapping", {{1, {5, 5, 9, 9}}, {1, {0, 0, 6, 6}}}, {{1, {0, 0, 9, 9}}}},
      {"first match widens", {{1, {0, 0, 0, 0}}, {1, {0, 5, 0, 5}}, {1, {0, 1, 0, 4}}},
       {{1, {0, 0, 0, 4}}, {1, {0, 5, 0, 5}}}},
      {"columns apart", {{1, {0, 3, kAll, 3}}, {1, {0, 5, kAll, 5}}},
       {{1, {0, 3, kAll, 3}}, {1, {0, 5, kAll, 5}}}},
  };
  for (const Case& c : cases) {
    // Every case needs an empty list, since records left by the case before would merge with the
    // new ones or appear in the result.
    ASSERT_EQ(InitDataChangeList(), kStatusOK);
    for (const Record& r : c.noted) {
      // Full-height rectangles go through the column call and the others through the rectangle
      // call, so both ways of noting meet the same merge rules.
      if (r.rect.top == 0 && r.rect.bottom == kAll)
        ASSERT_EQ(NoteChangedColumns(r.sheet, int16_t(r.rect.left), int16_t(r.rect.right)), 0);
      else
        ASSERT_EQ(NoteChangedRect(r.sheet, r.rect), 0);
    }
    EXPECT_EQ(Records(), c.expected) << c.name;
  }
}

TEST_F(ChangedRanges, FlushFlagsChartsWhoseRangesMeetAChange) {
  FakeChartDocument charts;
  charts.AddChart(1, {{{1, {1, 2, 20, 2}}}});                        // column 2 of sheet 1
  charts.AddChart(2, {{{1, {0, 4, 50, 4}}}});                        // column 4 of sheet 1
  charts.AddChart(3, {{{2, {0, 3, 50, 3}}}});                        // column 3 of sheet 2
  charts.AddChart(4, {{{1, {30, 3, 40, 3}}}, {{1, {0, 7, 9, 7}}}});  // second list meets
  charts.AddWholeSheetChart(5, 1);
  charts.AddWholeSheetChart(6, 9);
  // The changes lie in columns 3 to 7 of sheet 1. Chart 1 ends at column 2 and chart 3 has the
  // right column on another sheet, so both stay unflagged. For charts 5 and 6 the sheet number
  // alone decides.
  ASSERT_EQ(NoteChangedColumns(1, 3, 3), 0);
  ASSERT_EQ(NoteChangedRect(1, {5, 4, 5, 7}), 0);
  EXPECT_EQ(FlushDataChanges(), 1);
  EXPECT_FALSE(charts.IsFlagged(1));
  EXPECT_TRUE(charts.IsFlagged(2));
  EXPECT_FALSE(charts.IsFlagged(3));
  EXPECT_TRUE(charts.IsFlagged(4));
  EXPECT_TRUE(charts.IsFlagged(5));
  EXPECT_FALSE(charts.IsFlagged(6));
  EXPECT_EQ(charts.DirtyCount(2), 1);
  // Both lists of chart 4 meet a change, yet the chart is dirtied once.
  EXPECT_EQ(charts.DirtyCount(4), 1);
  EXPECT_EQ(charts.DirtyCount(1), 0);
  EXPECT_TRUE(Records().empty());
  // Already flagged charts are skipped: their stores are not fetched again.
  charts.storesFetched.clear();
  ASSERT_EQ(NoteChangedColumns(1, 0, 254), 0);
  EXPECT_EQ(FlushDataChanges(), 1);
  EXPECT_TRUE(charts.IsFlagged(1));
  EXPECT_EQ(charts.storesFetched, (std::vector<int16_t>{1}));
  // Columns 0 to 254 meet chart 2 again, but it was flagged by the first flush, so its count stays
  // at 1.
  EXPECT_EQ(charts.DirtyCount(2), 1);
}

TEST_F(ChangedRanges, ColumnTwoMeetsAChangeOfColumnTwoOnly) {
  for (int16_t column : {2, 3}) {
    // A new document for each column keeps the flag set by column 2 out of the round for column 3.
    // The flush below likewise leaves no pending record behind for that round.
    FakeChartDocument charts;
    charts.AddChart(1, {{{1, {1, 2, 20, 2}}}});
    ASSERT_EQ(NoteChangedColumns(1, column, column), 0);
    FlushDataChanges();
    EXPECT_EQ(charts.IsFlagged(1), column == 2) << column;
  }
}

TEST_F(ChangedRanges, FlushOfAnEmptyListFlagsNothing) {
  FakeChartDocument charts;
  charts.AddWholeSheetChart(1, 1);
  // The answer is 1 here too, so it does not tell whether a chart was flagged.
  EXPECT_EQ(FlushDataChanges(), 1);
  EXPECT_FALSE(charts.IsFlagged(1));
  EXPECT_TRUE(charts.storesFetched.empty());
}

TEST_F(ChangedRanges, NotifyAnswersWithoutFlaggingTheNewChange) {
  FakeChartDocument charts;
  charts.AddChart(1, {{{1, {0, 2, 10, 2}}}});
  charts.AddChart(2, {{{1, {0, 8, 10, 8}}}, {{1, {0, 5, 10, 5}}}});
  // The answer is 0 when no range is met. Otherwise the key counts a chart's lists from 2: column
  // 2 is the first list of chart 1, and column 5 is the second list of chart 2, hence 3.
  EXPECT_EQ(NotifyChangedColumns(1, 6, 7), 0);
  EXPECT_EQ(NotifyChangedColumns(1, 2, 2), 2);  // the key of the list that met the change
  EXPECT_EQ(NotifyChangedColumns(1, 5, 5), 3);
  EXPECT_EQ(NotifyChangedRect(1, {3, 2, 3, 2}), 2);
  EXPECT_FALSE(charts.IsFlagged(1));
  EXPECT_FALSE(charts.IsFlagged(2));
  EXPECT_TRUE(Records().empty());
  // What was noted before a notify is flagged by it.
  ASSERT_EQ(NoteChangedColumns(1, 8, 8), 0);
  EXPECT_EQ(NotifyChangedColumns(1, 20, 20), 0);
  EXPECT_TRUE(charts.IsFlagged(2));
  EXPECT_FALSE(charts.IsFlagged(1));
  // A whole-sheet chart answers 1.
  FakeChartDocument sheetCharts;
  sheetCharts.AddWholeSheetChart(4, 3);
  EXPECT_EQ(NotifyChangedRect(3, {0, 0, 0, 0}), 1);
  EXPECT_EQ(FlagChangedCharts(0), 0);  // nothing is left pending
}

TEST_F(ChangedRanges, WithoutASettingsStoreNothingIsFlagged) {
  FakeChartDocument charts;
  charts.AddWholeSheetChart(1, 1);
  charts.SetWithoutStore(true);
  ASSERT_EQ(NoteChangedColumns(1, 0, 0), 0);
  EXPECT_EQ(FlagChangedCharts(0), 0);
  EXPECT_EQ(FlushDataChanges(), 1);
  // The store is back before the flag is read, so that the false answer is about the flag and not
  // about the absent store.
  charts.SetWithoutStore(false);
  EXPECT_FALSE(charts.IsFlagged(1));
}

TEST_F(ChangedRanges, ForgetRemovesTheFirstRecordOfTheSheet) {
  ASSERT_EQ(NoteChangedColumns(1, 0, 0), 0);
  ASSERT_EQ(NoteChangedColumns(2, 0, 0), 0);
  // Columns 0 and 9 do not touch, so sheet 1 has two records with that of sheet 2 between them.
  // One call removes one record, and the others keep their order.
  ASSERT_EQ(NoteChangedColumns(1, 9, 9), 0);
  EXPECT_EQ(ForgetSheetChange(1), 1);
  EXPECT_EQ(Records(), (std::vector<Record>{{2, {0, 0, kAll, 0}}, {1, {0, 9, kAll, 9}}}));
  EXPECT_EQ(ForgetSheetChange(3), 0);
  EXPECT_EQ(ForgetSheetChange(1), 1);
  EXPECT_EQ(ForgetSheetChange(1), 0);
  EXPECT_EQ(Records().size(), 1u);
  // The live bytes lie between head and used. Two of the three records were removed, so one
  // record's size must be left.
  EXPECT_EQ(DataChangeList().used - DataChangeList().head, kChangeRecordSize);
}

}  // namespace
