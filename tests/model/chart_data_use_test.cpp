#include "model/chart_data_use.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "core/current_records.h"
#include "core/keyed_store.h"
#include "model/doc_record.h"
#include "platform/bytes.h"
#include "tests/fakes/model/fake_data_bridge.h"

namespace {

using Range = std::array<int32_t, 4>;  // top, left, bottom, right

class ChartDataUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = NewDocRecord();
    ASSERT_NE(doc_, nullptr);
    saved_ = SetCurrentDocRecord(doc_);
    sheet_.SetDocRecord(doc_);
    sheetId_ = AddDataSheet(sheet_.ObjectId(), doc_, false);
    ASSERT_GT(sheetId_, 0);
    store_ = NewKeyedStore(1);
    ASSERT_NE(store_, nullptr);
  }
  void TearDown() override {
    pwml_DisposeHandle(store_);
    DisposeDocRecord(doc_, 1, 0);
    SetCurrentDocRecord(saved_);
  }

  // Record 1 of the chart's block: range flags, the count, then the rectangles stored top, left,
  // bottom, right (the first at 16, the rest after 32 bytes).
  void PutRecord1(int16_t chartId, uint16_t rangeFlags, int16_t count, const std::vector<Range>& tlbr,
                  int32_t extraBytes = 0) {
    const size_t rects = tlbr.empty() ? 0 : tlbr.size() - 1;
    std::vector<uint8_t> r(32 + rects * 16 + size_t(extraBytes), 0);
    pwbytes::PutU16LE(r.data() + 8, rangeFlags);
    pwbytes::PutU16LE(r.data() + 10, uint16_t(sheetId_));
    pwbytes::PutU16LE(r.data() + 12, uint16_t(count));
    for (size_t i = 0; i < tlbr.size(); ++i) {
      uint8_t* at = r.data() + (i == 0 ? 16 : 32 + (i - 1) * 16);
      for (int k = 0; k < 4; ++k) pwbytes::PutU32LE(at + 4 * k, uint32_t(tlbr[i][size_t(k)]));
    }
    int32_t block = KeyedStoreFind(store_, 0, int16_t(-chartId));
    if (!block) block = KeyedStoreNewBlock(store_, 0, 1, int16_t(-chartId));
    ASSERT_NE(block, 0);
    ASSERT_EQ(KeyedStorePut(store_, block, 1, r.data(), int32_t(r.size())), kStatusOK);
  }

  static std::vector<Range> RangesOf(Handle h) {
    std::vector<Range> out;
    if (!h) return out;
    for (int32_t i = 0; i < pwml_GetHandleSize(h) / 16; ++i) {
      Range r{};
      for (int k = 0; k < 4; ++k) r[size_t(k)] = pwbytes::GetI32LE(*h + 16 * i + 4 * k);
      out.push_back(r);
    }
    return out;
  }

  static Handle NewRanges(const std::vector<Range>& tlbr) {
    Handle h = pwml_NewHandle(int32_t(tlbr.size()) * 16);
    for (size_t i = 0; i < tlbr.size(); ++i)
      for (int k = 0; k < 4; ++k) pwbytes::PutU32LE(*h + 16 * i + 4 * k, uint32_t(tlbr[i][size_t(k)]));
    return h;
  }

  Handle doc_ = nullptr;
  Handle saved_ = nullptr;
  Handle store_ = nullptr;
  pwfake::FakeSheet sheet_;
  int16_t sheetId_ = 0;
};

// The ranges are cell ranges as the sheet's data link selects them: record 1's rectangles as
// they stand, none turned round (rows 1 to 10 of columns 2 to 4 stay so).
TEST_F(ChartDataUseTest, TheRangesOfRecordOneComeOutAsTheDataLinkTakesThem) {
  PutRecord1(3, 0, 3, {{1, 2, 10, 4}, {0, 6, 12, 6}, {20, 0, 22, 1}});
  Handle ranges = GetChartDataRanges(nullptr, store_, 3, sheetId_);
  EXPECT_EQ(RangesOf(ranges), (std::vector<Range>{{1, 2, 10, 4}, {0, 6, 12, 6}, {20, 0, 22, 1}}));
  pwml_DisposeHandle(ranges);
}

TEST_F(ChartDataUseTest, AWholeSheetChartGetsTheSheetsCellsInUse) {
  sheet_.PutNumber(0, 1, 5);
  sheet_.PutNumber(7, 3, 6);
  PutRecord1(4, 0x10, 1, {{2, 2, 3, 3}});
  Handle ranges = GetChartDataRanges(nullptr, store_, 4, sheetId_);
  EXPECT_EQ(RangesOf(ranges), (std::vector<Range>{{0, 0, 7, 3}})) << "rows 0 to 7, columns 0 to 3";
  pwml_DisposeHandle(ranges);
  // An empty sheet gives no range at all.
  sheet_.cells.clear();
  EXPECT_EQ(GetChartDataRanges(nullptr, store_, 4, sheetId_), nullptr);
  // ... and so does a sheet the document does not have.
  sheet_.PutNumber(0, 1, 5);
  EXPECT_EQ(GetChartDataRanges(nullptr, store_, 4, int16_t(sheetId_ + 40)), nullptr);
}

TEST_F(ChartDataUseTest, MissingOrShortRecordsGiveNoRanges) {
  EXPECT_EQ(GetChartDataRanges(nullptr, nullptr, 3, sheetId_), nullptr);
  EXPECT_EQ(GetChartDataRanges(nullptr, store_, 3, sheetId_), nullptr) << "no block";
  PutRecord1(5, 0, 0, {});
  EXPECT_EQ(GetChartDataRanges(nullptr, store_, 5, sheetId_), nullptr) << "no rectangle";
  const int32_t block = KeyedStoreNewBlock(store_, 0, 1, -6);
  const uint8_t shortRecord[8] = {};
  ASSERT_EQ(KeyedStorePut(store_, block, 1, shortRecord, 8), kStatusOK);
  EXPECT_EQ(GetChartDataRanges(nullptr, store_, 6, sheetId_), nullptr) << "a record of 8 bytes";
  // A count beyond the record is cut to the rectangles it holds.
  PutRecord1(7, 0, 9, {{1, 1, 2, 2}, {3, 3, 4, 4}});
  Handle ranges = GetChartDataRanges(nullptr, store_, 7, sheetId_);
  EXPECT_EQ(RangesOf(ranges), (std::vector<Range>{{1, 1, 2, 2}, {3, 3, 4, 4}}));
  pwml_DisposeHandle(ranges);
}

TEST_F(ChartDataUseTest, TheSheetMeetsRangesThatHoldOneOfItsCells) {
  sheet_.PutNumber(5, 2, 1);  // row 5, column 2
  struct Case {
    std::vector<Range> ranges;  // top, left, bottom, right
    int16_t meets;
  };
  const Case cases[] = {
      {{{5, 2, 5, 2}}, 1},
      {{{0, 0, 9, 1}, {0, 2, 5, 4}}, 1},  // the second one holds it
      {{{0, 0, 9, 1}}, 0},                // beside it
      {{{6, 2, 9, 2}}, 0},                // below it
      {{{2, 5, 2, 5}}, 0},                // row 2, column 5: the cell turned round
      {{{9, 4, 5, 2}}, 0},                // turned round: no cells
      {{}, 0},
  };
  for (const Case& c : cases) {
    Handle ranges = NewRanges(c.ranges);
    EXPECT_EQ(SheetMeetsChartRanges(nullptr, sheetId_, ranges), c.meets) << c.ranges.size();
    pwml_DisposeHandle(ranges);
  }
  Handle one = NewRanges({{5, 2, 5, 2}});
  EXPECT_EQ(SheetMeetsChartRanges(nullptr, int16_t(sheetId_ + 40), one), 0) << "no such sheet";
  EXPECT_EQ(SheetMeetsChartRanges(nullptr, sheetId_, nullptr), 0);
  pwml_DisposeHandle(one);
}

}  // namespace
