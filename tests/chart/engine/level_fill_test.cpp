#include "chart/engine/level_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "chart/engine/level_table_fill.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using namespace pwbytes;

struct Fill {
  uint8_t bytes[kLevelFillSize];
  int16_t a() const { return GetI16LE(bytes + kLevelFillColourA); }
  int16_t b() const { return GetI16LE(bytes + kLevelFillColourB); }
  int16_t flags() const { return GetI16LE(bytes + kLevelFillFlags); }
  int16_t position() const { return GetI16LE(bytes + kLevelFillPosition); }
  int16_t count() const { return GetI16LE(bytes + kLevelFillCount); }
};

class LevelFill : public pwfake::ChartHarnessTest {
 protected:
  void SetUp() override {
    ChartHarnessTest::SetUp();
    ASSERT_EQ(harness().MakeChart(), kStatusOK);
  }
  void Levels(std::initializer_list<double> values) {
    std::vector<pwfake::HarnessTick> ticks;
    for (double v : values) ticks.push_back({v});
    ASSERT_EQ(harness().PutTickList(kLevelTableAxis, ticks), kStatusOK);
  }
  static LevelColourRecord Colours(int32_t flags = 0, double split = 0) {
    LevelColourRecord r;
    std::memset(&r, 0, sizeof r);
    r.flags = flags;
    r.lowerFrom = 114, r.lowerTo = 115, r.upperFrom = 1, r.upperTo = 0;
    r.splitValue = split;
    r.belowColour = 7, r.aboveColour = 9;
    return r;
  }
};

TEST_F(LevelFill, InitialFillIsTheFirstSeriesFillReshaped) {
  Fill f;
  std::memset(f.bytes, 0xEE, sizeof f.bytes);
  InitLevelFill(f.bytes);
  EXPECT_EQ(f.bytes[0], 3);
  EXPECT_EQ(f.bytes[1], 1);
  EXPECT_EQ(f.a(), 1);
  EXPECT_EQ(f.b(), 0);
  EXPECT_EQ(GetI16LE(f.bytes + 6), 256);  // the series fill's line width
  for (int k = 8; k < kLevelFillSize; ++k) EXPECT_EQ(f.bytes[k], 0) << k;
}

TEST_F(LevelFill, FindLevelIndexGivesTheBandOfAValue) {
  EXPECT_EQ(FindLevelIndex(15), 1);  // no level table yet
  Levels({0, 10, 20, 30});
  struct Case {
    double x;
    int16_t band;
  };
  const Case cases[] = {{15, 1},  {20, 2},          {-5, -1}, {0, 0},        {30, 3},
                        {35, 3},  {10 - 1e-12, 1},  {9.9, 0}, {29.99, 2},    {1e300, 3}};
  for (const Case& c : cases) EXPECT_EQ(FindLevelIndex(c.x), c.band) << c.x;
  // Uneven levels: the first guess from the range is corrected both ways.
  Levels({0, 1, 2, 100});
  EXPECT_EQ(FindLevelIndex(50), 2);
  EXPECT_EQ(FindLevelIndex(1.5), 1);
  Levels({5});
  EXPECT_EQ(FindLevelIndex(6), 0);
  EXPECT_EQ(FindLevelIndex(4), -1);
}

TEST_F(LevelFill, BandsTakeTheEndColoursOrABlendOfTheUpperRamp) {
  Levels({0, 10, 20, 30});
  const LevelColourRecord colours = Colours();
  int16_t first = 1;
  struct Case {
    int16_t level;
    int16_t a, b, flags, position, count;
  };
  const Case cases[] = {
      {1, 7, 7, 0, 0, 0},  // below: the below colour, no blend
      {2, 1, 0, kLevelFillBlend | kLevelFillFirstBand, 1, 3},
      {3, 1, 0, kLevelFillBlend, 2, 3},
      {4, 1, 0, kLevelFillBlend, 3, 3},
      {5, 9, 9, 0, 0, 0},  // past the last level
      {0, 7, 7, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Fill f;
    ASSERT_EQ(GetLevelFill(0, f.bytes, &colours, c.level, &first, true), kStatusOK) << c.level;
    EXPECT_EQ(f.a(), c.a) << c.level;
    EXPECT_EQ(f.b(), c.b) << c.level;
    EXPECT_EQ(f.flags(), c.flags) << c.level;
    EXPECT_EQ(f.position(), c.position) << c.level;
    EXPECT_EQ(f.count(), c.count) << c.level;
  }
  EXPECT_EQ(first, -1);  // the table gave no explicit fill
}

// A band drawn as a shape is one colour: the blend's step in the shape's blend fields, no
// gradient kind left at byte 8; an end band keeps its format's own bytes.
TEST_F(LevelFill, ABandsShapeFillIsOneStepOfItsBlend) {
  Levels({0, 10, 20, 30});
  const LevelColourRecord colours = Colours();
  int16_t first = 1;
  struct Case {
    int16_t level;
    uint8_t steps, flag, step;
  } cases[] = {{2, 4, 1, 2}, {3, 4, 1, 3}, {4, 4, 1, 4}, {5, 0xAB, 0xAB, 0xAB}, {1, 0xAB, 0xAB, 0xAB}};
  for (const Case& c : cases) {
    Fill f;
    std::memset(f.bytes, 0xAB, sizeof f.bytes);
    ASSERT_EQ(GetLevelShapeFill(0, f.bytes, &colours, c.level, &first, false), kStatusOK) << c.level;
    EXPECT_EQ(f.bytes[11], c.steps) << c.level;
    EXPECT_EQ(f.bytes[12], c.flag) << c.level;
    EXPECT_EQ(f.bytes[13], c.step) << c.level;
    if (c.flag == 1) {
      EXPECT_EQ(f.bytes[8], 0) << "no gradient kind";
      EXPECT_EQ(f.a(), 1);
      EXPECT_EQ(f.b(), 0);
      for (int k : {9, 10, 14, 15, 16, 17}) EXPECT_EQ(f.bytes[k], 0) << k;
    } else {
      EXPECT_EQ(f.bytes[8], 0xAB);
    }
  }
}

// The density charts' ramp runs from black to white: its last band, step 4 of 4, would be the
// page's own colour. One step more keeps every band short of the ramp's end, as a band and as a
// shape alike; the end colours are no blend and stay as they are.
TEST_F(LevelFill, ABlendStoppedShortOfItsEndLeavesEveryBandOffTheEndColour) {
  Levels({0, 10, 20, 30});
  const LevelColourRecord colours = Colours();
  int16_t first = 1;
  struct Case {
    int16_t level;
    int16_t position, count;  // of the band
    uint8_t steps, step;      // of the shape
  } cases[] = {{2, 1, 4, 5, 2}, {4, 3, 4, 5, 4}, {5, 0, 0, 0xAB, 0xAB}};
  for (const Case& c : cases) {
    Fill band;
    ASSERT_EQ(GetLevelFill(0, band.bytes, &colours, c.level, &first, true), kStatusOK);
    StopBlendShortOfItsEnd(band.bytes, false);
    EXPECT_EQ(band.position(), c.position) << c.level;
    EXPECT_EQ(band.count(), c.count) << c.level;
    EXPECT_LT(band.position(), std::max<int16_t>(band.count(), 1)) << "short of colour B";
    Fill shape;
    std::memset(shape.bytes, 0xAB, sizeof shape.bytes);
    ASSERT_EQ(GetLevelShapeFill(0, shape.bytes, &colours, c.level, &first, false), kStatusOK);
    StopBlendShortOfItsEnd(shape.bytes, true);
    EXPECT_EQ(shape.bytes[11], c.steps) << c.level;
    EXPECT_EQ(shape.bytes[13], c.step) << c.level;
  }
}

TEST_F(LevelFill, ASplitGivesEachSideItsRampAndItsFirstBand) {
  Levels({0, 10, 20, 30, 40});
  // 25 lies in band 2: the split band is 3.
  const LevelColourRecord colours = Colours(kLevelSplitOn, 25);
  int16_t first = 1;
  struct Case {
    int16_t level;
    int16_t a, flags, position, count;
  };
  const Case cases[] = {
      {2, 114, kLevelFillBlend | kLevelFillFirstBand, 0, 1},
      {3, 114, kLevelFillBlend, 1, 1},
      {4, 1, kLevelFillBlend | kLevelFillFirstBand, 0, 1},
      {5, 1, kLevelFillBlend, 1, 1},
  };
  for (const Case& c : cases) {
    Fill f;
    ASSERT_EQ(GetLevelFill(0, f.bytes, &colours, c.level, &first, true), kStatusOK) << c.level;
    EXPECT_EQ(f.a(), c.a) << c.level;
    EXPECT_EQ(f.flags(), c.flags) << c.level;
    EXPECT_EQ(f.position(), c.position) << c.level;
    EXPECT_EQ(f.count(), c.count) << c.level;
  }
  // A new first call starts the first-band notes again.
  first = 1;
  Fill f;
  ASSERT_EQ(GetLevelFill(0, f.bytes, &colours, 5, &first, true), kStatusOK);
  EXPECT_EQ(f.flags(), kLevelFillBlend | kLevelFillFirstBand);
}

TEST_F(LevelFill, ExplicitFillsOfTheTableAndTheirFailures) {
  Levels({0, 10, 20, 30});
  const LevelColourRecord colours = Colours();
  static PWStatus answer;
  answer = kStatusOK;
  SetLevelTableFillLookup([](void* fill, int16_t level, int16_t kind) -> PWStatus {
    if (answer == kStatusOK) PutU16LE(static_cast<uint8_t*>(fill) + kLevelFillColourA, uint16_t(level * 10 + kind));
    return answer;
  });
  int16_t first = 1;
  Fill f;
  ASSERT_EQ(GetLevelFill(4, f.bytes, &colours, 3, &first, true), kStatusOK);
  EXPECT_EQ(f.a(), 34);
  EXPECT_EQ(f.flags(), 0);
  EXPECT_EQ(first, 0);
  answer = kStatusChartNoBlock;
  EXPECT_EQ(GetLevelFill(4, f.bytes, &colours, 3, &first, true), kStatusChartNoBlock);
  // The end bands never ask the table.
  EXPECT_EQ(GetLevelFill(4, f.bytes, &colours, 1, &first, true), kStatusOK);
  SetLevelTableFillLookup(nullptr);
}

TEST_F(LevelFill, WithoutALevelTableTheFillStaysAndTheFirstCallWaits) {
  const LevelColourRecord colours = Colours();
  int16_t first = 1;
  Fill f;
  EXPECT_EQ(GetLevelFill(0, f.bytes, &colours, 3, &first, true), kStatusOK);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(f.a(), 1);  // as InitLevelFill left it
  EXPECT_EQ(f.flags(), 0);
}

}  // namespace
