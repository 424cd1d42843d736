// The combination-chart parts: the series of each part, the overlay record and chart record, the
// part records, the axes and the bar slots.
#include "chart/engine/overlay_state.h"

#include <gtest/gtest.h>

#include "chart/axis_record.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using namespace pwbytes;
using pwfake::HarnessChart;
using pwfake::RecordBytes;

class OverlayState : public pwfake::ChartHarnessTest {
 protected:
  // A chart of the type with n series and the overlay record (flags, type, first series).
  void Make(int16_t type, int16_t n, uint32_t flags, int16_t overlay, int16_t first,
            uint32_t chartFlags = 0) {
    HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = type;
    chart.flags = chartFlags;
    chart.seriesCount = n;
    chart.pointCount = 2;
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
    ASSERT_EQ(harness().PutRecord(kOverlayRecordId, 0, 0,
                                  RecordBytes(kOverlayRecordSize).U32(0, flags).I16(4, overlay).I16(6, first)),
              kStatusOK);
    ASSERT_EQ(SetupOverlayState(), kStatusOK);
  }
  static std::vector<uint8_t> Record(int16_t id, int32_t size) {
    std::vector<uint8_t> bytes(size_t(size), 0);
    EXPECT_EQ(GetChartRecord(id, 0, 0, bytes.data(), size), kStatusOK);
    return bytes;
  }
  int16_t lastId_ = 0;
};

struct PartCase {
  int16_t type;
  int16_t n;
  uint32_t flags;
  int16_t overlay;
  int16_t first;
  int16_t storedFirst;
  int16_t baseLast, baseSlots, overlaySlots;
  int16_t overlayChartType;
};

TEST_F(OverlayState, PartsTakeTheirSeriesAndSlots) {
  const PartCase cases[] = {
      // The first overlay series from the count: half of N, rounded for odd counts.
      {2, 5, kOverlayFirstFromCount, 3, 0, 4, 3, 3, 2, 3},
      {2, 4, kOverlayFirstFromCount, 3, 9, 3, 2, 2, 2, 3},
      // The chart's own type lays out every position in both parts; a stacked one does not.
      {2, 4, 0, 2, 3, 3, 2, 4, 4, 2},
      {17, 4, 0, 17, 3, 3, 2, 2, 2, 17},
      {72, 4, 0, 72, 2, 2, 1, 1, 3, 72},
      // No overlay type: the base keeps all series.
      {2, 4, 0, 0, 3, 3, 4, 4, 0, 0},
      // Past the last series: no overlay part, except for the floating bars one past it.
      {2, 3, 0, 3, 5, 5, 3, 3, 0, 0},
      {70, 3, 0, 3, 4, 4, 3, 3, 0, 1},
      {73, 3, 0, 3, 4, 4, 3, 3, 0, 1},
      {70, 3, 0, 3, 5, 5, 3, 3, 0, 0},
      {2, 3, 0, 3, 4, 4, 3, 3, 0, 0},
  };
  for (const PartCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " n " << c.n << " first " << c.first);
    Make(c.type, c.n, c.flags, c.overlay, c.first);
    EXPECT_EQ(GetI16LE(Record(kOverlayRecordId, kOverlayRecordSize).data() + 6), c.storedFirst);
    EXPECT_EQ(GetFirstSeries(), 1);
    EXPECT_EQ(GetLastSeries(), c.baseLast);
    EXPECT_EQ(GetPartSlotCount(), c.baseSlots);
    EXPECT_EQ(GetOverlayChartType(), c.overlayChartType);
    if (c.overlay == 0) continue;
    BeginOverlayPart();
    EXPECT_TRUE(InOverlayPart());
    EXPECT_EQ(GetFirstSeries(), std::min<int16_t>(c.storedFirst, int16_t(c.n + 1)));
    EXPECT_EQ(GetLastSeries(), c.n);
    if (c.overlayChartType == c.overlay) {
      EXPECT_EQ(GetPartSlotCount(), c.overlaySlots);
    }
    EndOverlayPart();
    EXPECT_FALSE(InOverlayPart());
  }
}

TEST_F(OverlayState, OverlayChartRecordIsMadeOnceAndFollowsTheChart) {
  // Missing: made for the overlay type without frame steps.
  Make(2, 4, 0, 3, 3, 0x20);
  std::vector<uint8_t> r = Record(kOverlayChartRecordId, kChartRecord1Size);
  EXPECT_EQ(GetI16LE(r.data()), 3);
  EXPECT_EQ(GetU32LE(r.data() + 4) & (kOverlayChartNoFrame | 0x20), kOverlayChartNoFrame | 0x20);

  // One of the types 1, 9, 26, 27, 28, 62 against one that is not: flag 0x20 inverted.
  Make(1, 4, 0, 3, 3, 0x20);
  r = Record(kOverlayChartRecordId, kChartRecord1Size);
  EXPECT_EQ(GetU32LE(r.data() + 4) & 0x20, 0u);
  Make(1, 4, 0, 9, 3, 0x20);
  r = Record(kOverlayChartRecordId, kChartRecord1Size);
  EXPECT_EQ(GetU32LE(r.data() + 4) & 0x20, 0x20u);

  // An existing record of the overlay type keeps its own flags.
  HarnessChart chart;
  chart.id = ++lastId_;
  chart.seriesCount = 4;
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kOverlayChartRecordId, 0, 0, RecordBytes(kChartRecord1Size).I16(0, 3).U32(4, 0x100)),
            kStatusOK);
  ASSERT_EQ(harness().PutRecord(kOverlayRecordId, 0, 0, RecordBytes(8).I16(4, 3).I16(6, 2)), kStatusOK);
  ASSERT_EQ(SetupOverlayState(), kStatusOK);
  r = Record(kOverlayChartRecordId, kChartRecord1Size);
  EXPECT_EQ(GetU32LE(r.data() + 4), 0x100u);
  EXPECT_FALSE(GetOverlayFlags() & kOverlayRangesPerPart);
}

TEST_F(OverlayState, OverlayPartSwapsTheChartRecordAndBack) {
  Make(1, 4, 0, 3, 3, 0x8);  // a horizontal bar chart under a line overlay
  const uint8_t* r1 = CurrentChart().record1;
  BeginOverlayPart();
  EXPECT_EQ(CurrentChart().chartType, 3);
  EXPECT_EQ(GetI16LE(r1), 3);
  EXPECT_EQ(GetU32LE(r1 + 4) & (0x20 | kOverlayChartNoFrame), 0x20u | kOverlayChartNoFrame);
  EndOverlayPart();
  EXPECT_EQ(CurrentChart().chartType, 1);
  EXPECT_EQ(GetI16LE(r1), 1);
  EXPECT_EQ(GetU32LE(r1 + 4), 0x8u);
}

TEST_F(OverlayState, PartRecordIdsOnlyInTheOverlayPart) {
  Make(2, 4, 0, 3, 3);
  const int16_t base[] = {1, 75, 76, 187, 297, 2, 108};
  const int16_t part[] = {117, 244, 243, 299, 312, 2, 108};
  for (size_t i = 0; i < std::size(base); ++i) EXPECT_EQ(GetPartRecordId(base[i]), base[i]);
  BeginOverlayPart();
  for (size_t i = 0; i < std::size(base); ++i) EXPECT_EQ(GetPartRecordId(base[i]), part[i]);
  EndOverlayPart();
}

TEST_F(OverlayState, AxesMoveOnlyInTheOverlayPart) {
  struct Case {
    uint32_t flags;
    int16_t axis1, axis3;
    bool uses2, uses4;
  };
  const Case cases[] = {{0, 1, 3, false, false},
                        {kOverlaySecondaryValueAxis, 2, 3, true, false},
                        {kOverlaySecondaryCategoryAxis, 1, 4, false, true},
                        {3, 2, 4, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Make(2, 4, c.flags, 3, 3);
    for (int16_t axis = 1; axis <= 6; ++axis) EXPECT_EQ(GetOverlayAxis(axis), axis);
    EXPECT_EQ(IsSecondaryAxisUsed(2), c.uses2);
    EXPECT_EQ(IsSecondaryAxisUsed(4), c.uses4);
    EXPECT_FALSE(IsSecondaryAxisUsed(1));
    BeginOverlayPart();
    EXPECT_EQ(GetOverlayAxis(1), c.axis1);
    EXPECT_EQ(GetOverlayAxis(3), c.axis3);
    EXPECT_EQ(GetOverlayAxis(5), 5);
    EndOverlayPart();
  }
  // A chart of type 74 always puts its overlay on the secondary value axis.
  Make(74, 4, 0, 3, 3);
  EXPECT_TRUE(IsSecondaryAxisUsed(2));
  EXPECT_EQ(GetU32LE(Record(kOverlayRecordId, kOverlayRecordSize).data()), kOverlaySecondaryValueAxis);
}

TEST_F(OverlayState, SwapExchangesTheAxisFlagsInStateAndRecord) {
  const uint32_t cases[][2] = {{1, 2}, {2, 1}, {3, 3}, {0, 0}, {0x40001, 0x40002}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    Make(2, 4, c[0], 3, 3);
    ASSERT_EQ(SwapOverlayAxisFlags(), kStatusOK);
    EXPECT_EQ(GetOverlayFlags() & 0x40003, c[1]);
    EXPECT_EQ(GetU32LE(Record(kOverlayRecordId, kOverlayRecordSize).data()), c[1]);
  }
}

TEST_F(OverlayState, BarSlotCounts) {
  struct Case {
    int16_t type, overlay;
    int16_t expected;
  };
  // Four series, the overlay from series 3: base slots 2, overlay slots 2, or 4 and 4 for one type.
  const Case cases[] = {
      {17, 17, 2}, {66, 66, 2},            // stacked over itself
      {1, 17, 3},  {63, 65, 3},            // base slots + 1
      {17, 1, 3},  {65, 63, 3},            // overlay slots + 1
      {1, 3, 2},   {71, 3, 2},             // a bar base
      {3, 2, 2},   {3, 73, 2},             // a bar overlay
      {3, 4, 0},   {70, 1, 2},             // neither; floating bars with bars
      {2, 2, 4},   {3, 3, 4},              // one unstacked type
      {2, 0, 4},                           // no overlay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " over " << c.overlay);
    Make(c.type, 4, 0, c.overlay, 3);
    EXPECT_EQ(GetBarSlotCount(), c.expected);
  }
}

TEST_F(OverlayState, SharedAxesScaleOverAllSeriesUnlessRangesArePerPart) {
  Make(2, 5, 0, 3, 4);
  EXPECT_EQ(GetAxisRangeFirstSeries(0), 1);
  EXPECT_EQ(GetAxisRangeLastSeries(0), 5);
  BeginOverlayPart();
  EXPECT_EQ(GetAxisRangeFirstSeries(0), 1);
  EXPECT_EQ(GetAxisRangeLastSeries(0), 5);
  EndOverlayPart();

  Make(2, 5, 0, 3, 4, 0x1);
  EXPECT_TRUE(GetOverlayFlags() & kOverlayRangesPerPart);
  EXPECT_EQ(GetAxisRangeLastSeries(0), 3);
  BeginOverlayPart();
  EXPECT_EQ(GetAxisRangeFirstSeries(0), 4);
  EXPECT_EQ(GetAxisRangeLastSeries(0), 5);
  EndOverlayPart();
}

TEST_F(OverlayState, BarOverlayDropsTheSharedScaleOfTheValueAxes) {
  HarnessChart chart;
  chart.id = ++lastId_;
  chart.seriesCount = 4;
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  // Axis 3 carries the values (flag 0x4), so axes 1 and 2 are the ones across it.
  for (int16_t axis : {1, 2, 3}) {
    const uint32_t flags = axis == 3 ? 0x20005 : 0x20001;
    ASSERT_EQ(harness().PutRecord(kAxisRecordId, axis, 0,
                                  RecordBytes(int32_t(sizeof(AxisRecord))).U32(32, flags).I16(112, 1)),
              kStatusOK);
  }
  ASSERT_EQ(harness().PutRecord(kOverlayRecordId, 0, 0, RecordBytes(8).I16(4, 1).I16(6, 3)), kStatusOK);
  ASSERT_EQ(SetupOverlayState(), kStatusOK);
  const uint32_t expected[] = {0x1, 0x1, 0x20005};
  for (int16_t axis : {1, 2, 3}) {
    AxisRecord a{};
    ASSERT_EQ(GetChartRecord(kAxisRecordId, axis, 0, &a, sizeof a), kStatusOK);
    EXPECT_EQ(a.flags, expected[axis - 1]) << axis;
  }
}

}  // namespace

namespace {

class SecondaryAxes : public pwfake::ChartHarnessTest {
 protected:
  static uint16_t Shown(int16_t id, int16_t axis, uint32_t* flags = nullptr) {
    uint8_t bytes[40] = {};
    EXPECT_LE(GetChartRecord(id, axis, 0, bytes, sizeof bytes), kStatusOK);
    if (flags) *flags = GetU32LE(bytes + 32);
    return GetU16LE(bytes + 36);
  }
};

TEST_F(SecondaryAxes, OverlayFlagsShowAndHideAxesTwoAndFour) {
  HarnessChart chart;
  chart.seriesCount = 4;
  ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  // Axis 2 in use by the overlay, with the value-axis flag; axis 4 shown but not used.
  ASSERT_EQ(harness().PutRecord(-2, 2, 0, RecordBytes(216).U32(32, 0x4)), kStatusOK);
  ASSERT_EQ(harness().PutRecord(-2, 4, 0, RecordBytes(216).I16(112, 1)), kStatusOK);
  for (int16_t id : {-3, -4, -5, -6}) {
    ASSERT_EQ(harness().PutRecord(id, 2, 0, RecordBytes(40)), kStatusOK);
    ASSERT_EQ(harness().PutRecord(id, 4, 0, RecordBytes(40).U32(32, 0x8).I16(36, 1)), kStatusOK);
  }
  ASSERT_EQ(harness().PutRecord(kOverlayRecordId, 0, 0, RecordBytes(8).U32(0, 1).I16(4, 3).I16(6, 3)),
            kStatusOK);
  ASSERT_EQ(SetupOverlayState(), kStatusOK);
  UpdateSecondaryAxes();

  AxisRecord a{};
  ASSERT_EQ(GetChartRecord(-2, 2, 0, &a, sizeof a), kStatusOK);
  EXPECT_EQ(a.inUse, 1);
  ASSERT_EQ(GetChartRecord(-2, 4, 0, &a, sizeof a), kStatusOK);
  EXPECT_EQ(a.inUse, 0);
  for (int16_t id : {-5, -6}) {
    uint32_t flags = 0;
    EXPECT_EQ(Shown(id, 2, &flags), 1) << id;
    EXPECT_EQ(flags, 0x8u) << id;
  }
  EXPECT_EQ(Shown(-3, 2), 0);  // not a line of the used axis
  for (int16_t id : {-3, -4, -5, -6}) {
    uint32_t flags = 1;
    EXPECT_EQ(Shown(id, 4, &flags), 0) << id;
    EXPECT_EQ(flags, 0u) << id;
  }
  uint8_t info[40] = {};
  EXPECT_LE(GetChartRecord(-98, 4, 0, info, sizeof info), kStatusOK);
  EXPECT_TRUE(GetU32LE(info) & 0x4000);
}

}  // namespace
