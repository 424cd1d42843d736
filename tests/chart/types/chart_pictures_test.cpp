// The chart's picture list and the tick positions of its axes, over a real settings store.
#include "chart/types/chart_pictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/tick_lists.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

// The tests work on the program-wide current chart, so it is reset before and after each one.
class ChartPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCurrentChart();
    CurrentChart().store = NewChartStore();
    CurrentChart().chartType = 3;
    const uint8_t changes[kChartChangeRecordSize] = {};
    ASSERT_EQ(KeyedStorePut(CurrentChart().store, 0, kChartChangeRecordId, changes, sizeof changes), kStatusOK);
  }
  void TearDown() override {
    // The stores are reached through the current chart, so they go before the reset. The tick
    // store exists only after PutTicks.
    pwml_DisposeHandle(CurrentChart().store);
    if (CurrentChart().tickStore) pwml_DisposeHandle(CurrentChart().tickStore);
    ResetCurrentChart();
  }
  static Handle Picture(char tag) {
    Handle h = pwml_NewHandleClear(6);
    (*h)[0] = tag;
    return h;
  }
  // Frees the handle straight after adding it. Tests still find the picture later, so the list has
  // to keep its own copy.
  static int16_t Add(char tag) {
    Handle h = Picture(tag);
    const int16_t n = AddChartPicture(h);
    pwml_DisposeHandle(h);
    return n;
  }
  // Under this record a value v lies at 1000 + 100 v, so 2 lies at 1200. KeyedStoreFind gives 0
  // when there is no block yet, and the first axis makes it.
  static void PutAxis(int16_t axis, int16_t inUse) {
    Handle store = CurrentChart().store;
    int32_t block = KeyedStoreFind(store, 0, kAxisRecordId);
    if (!block) block = KeyedStoreNewBlock(store, 0, kKeyedStoreSparse, kAxisRecordId);
    AxisRecord r{};
    r.inUse = inUse;
    r.scale = 100;
    r.offset = 1000;
    ASSERT_EQ(KeyedStorePut(store, block, axis, &r, sizeof r), kStatusOK);
  }
  // A tick list of values 0, 1, 2, ... with the given major flags.
  static void PutTicks(int16_t axis, const std::vector<int16_t>& flags) {
    Handle& ticks = CurrentChart().tickStore;
    if (!ticks) ticks = NewKeyedStore(kKeyedStoreSparse);
    // A header that starts with the 16-bit tick count, then entries 16 bytes apart: five flags
    // take 80 bytes after it.
    std::vector<uint8_t> list(kTickListHeaderSize + 16 * flags.size(), 0);
    pwbytes::PutU16LE(list.data(), uint16_t(flags.size()));
    for (size_t i = 0; i < flags.size(); ++i) {
      TickListEntry e{};
      e.value = double(i);
      e.flags = flags[i];
      std::memcpy(list.data() + kTickListHeaderSize + 16 * i, &e, sizeof e);
    }
    ASSERT_EQ(KeyedStorePut(ticks, 0, axis, list.data(), int32_t(list.size())), kStatusOK);
  }
  // The caller frees the handle. Null comes back as an empty vector, so a test that needs to tell
  // the two apart calls GetAxisTickPositions itself.
  static std::vector<int32_t> Positions(int16_t axis) {
    std::vector<int32_t> out;
    Handle h = GetAxisTickPositions(axis);
    if (!h) return out;
    for (int32_t i = 0; i + 4 <= pwml_GetHandleSize(h); i += 4) out.push_back(pwbytes::GetI32LE(*h + i));
    pwml_DisposeHandle(h);
    return out;
  }
};

TEST_F(ChartPictures, PicturesTakeTheFirstFreeNumber) {
  EXPECT_EQ(Add('a'), 1);
  EXPECT_EQ(Add('b'), 2);
  EXPECT_EQ(Add('c'), 3);
  EXPECT_EQ(Add('d'), 4);
  Handle store = CurrentChart().store;
  // Number 3 goes free while 4 stays taken; the next picture must fill the gap rather than become
  // 5.
  ASSERT_EQ(KeyedStoreDelete(store, KeyedStoreFind(store, 0, kChartPictureBlock), 3), kStatusOK);
  EXPECT_EQ(Add('e'), 3);
  int32_t size = 0;
  const char* found = FindChartPicture(3, &size);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found[0], 'e');
  EXPECT_EQ(size, 6);
  Handle copy = GetChartPicture(2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ((*copy)[0], 'b');
  pwml_DisposeHandle(copy);
  EXPECT_EQ(GetChartPicture(0), nullptr);
  EXPECT_EQ(FindChartPicture(9, &size), nullptr);
  // A failed search clears the 6 left from the search before.
  EXPECT_EQ(size, 0);
  EXPECT_EQ(AddChartPicture(nullptr), 0);
  // Full at 255.
  for (int16_t n = 5; n <= kLastChartPicture; ++n) ASSERT_EQ(Add('x'), n);
  // Numbers 1 to 255 are taken now, so the answer is 0, the failure result.
  EXPECT_EQ(Add('y'), 0);
}

TEST_F(ChartPictures, OnlyTypesWithOrdinaryAxesKeepTickPositions) {
  struct Row {
    int16_t type, has;
  };
  const Row rows[] = {{1, 1}, {3, 1}, {75, 1}, {76, 1}, {5, 0}, {11, 0}, {74, 0}, {56, 0}, {0, 0}, {77, 0}, {-3, 0}};
  for (const Row& row : rows) EXPECT_EQ(HasAxisTickPositions(row.type), row.has) << row.type;
}

TEST_F(ChartPictures, MajorTicksAreStoredFromTheFrameAndAnAxisOutOfUseKeepsItsRecord) {
  CurrentChart().entry.frame = LRect{200, 300, 4000, 5000};
  PutAxis(1, 1);
  PutAxis(3, 1);
  // The flags 1, 0, 1, 0, 3 keep the values 0, 2 and 4; 3 counts as major like 1. Their
  // coordinates 1000, 1200 and 1400 less the frame's top, 200, give 800, 1000 and 1200.
  PutTicks(1, {1, 0, 1, 0, 3});
  PutTicks(3, {1, 1});
  ASSERT_EQ(StoreAxisTickPositions(), kStatusOK);
  // Coordinates 1000 + 100 v, less the frame's top (axis 1) or left (axis 3).
  EXPECT_EQ(Positions(1), (std::vector<int32_t>{800, 1000, 1200}));
  EXPECT_EQ(Positions(3), (std::vector<int32_t>{700, 800}));
  EXPECT_TRUE(Positions(2).empty());
  // Axis 3 out of use now: its earlier positions stay.
  PutAxis(3, 0);
  // Three ticks now, so a rewrite of axis 3 would show as a third position, 900.
  PutTicks(3, {1, 1, 1});
  ASSERT_EQ(StoreAxisTickPositions(), kStatusOK);
  EXPECT_EQ(Positions(3), (std::vector<int32_t>{700, 800}));
  // A pie keeps none and gives none.
  CurrentChart().chartType = 11;
  Handle store = CurrentChart().store;
  // The block from the earlier calls is removed first, so finding none afterwards shows that the
  // pie did not write one.
  ASSERT_EQ(KeyedStoreDelete(store, 0, kAxisTickPositionsBlock), kStatusOK);
  ASSERT_EQ(StoreAxisTickPositions(), kStatusOK);
  EXPECT_EQ(KeyedStoreFind(store, 0, kAxisTickPositionsBlock), 0);
  EXPECT_EQ(GetAxisTickPositions(1), nullptr);
}

}  // namespace
