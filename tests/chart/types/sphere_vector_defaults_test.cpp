// The defaults of the sphere and vector charts: the size key's records, the vector options, the
// axes of each, and the records both hand on to the generic element defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/series_fill.h"
#include "chart/types/bar_family.h"
#include "chart/types/sphere_chart.h"
#include "chart/types/vector_chart.h"
#include "platform/bytes.h"
#include "tests/fakes/chart/chart_harness.h"

namespace {

using namespace pwbytes;

// The chart flag under which the cases below expect the alternative colours.
constexpr uint32_t kVariant = 0x1000000;

// What a defaults operation returned and what it wrote. The buffer starts as zeros, so a byte the
// operation leaves alone reads as 0 and two results can be compared whole.
struct Filled {
  PWStatus status = 0;
  std::vector<uint8_t> bytes;
};

// The operation is called directly with a request pointing into the buffer of the result, so the
// type of the current chart does not choose it. The default size of 216 is that of an axis record;
// other records pass their own.
Filled Fill(TypeDefaults op, int16_t id, int16_t sub = 0, int32_t size = 216) {
  Filled f{0, std::vector<uint8_t>(size_t(size), 0)};
  ChartRecordRequest r{id, sub, 0, f.bytes.data(), size, 0, 0, 0};
  f.status = op(&r);
  return f;
}

// A fill takes 12 bytes, and the records compared with it below carry it at their start.
std::vector<uint8_t> SeriesFill(int16_t series) {
  std::vector<uint8_t> a(12, 0);
  SetDefaultSeriesFill(a.data(), series);
  return a;
}

// The defaults depend on the chart that is current: its flags pick the colours, and its 2 series
// and 3 points become the ends of the vector chart's axes. Make must therefore run before Fill.
class SphereVectorDefaults : public pwfake::ChartHarnessTest {
 protected:
  // Two series of three points, on a chart of another type.
  void Make(uint32_t flags = 0) {
    pwfake::HarnessChart chart;
    chart.id = ++lastId_;
    chart.type = 3;
    chart.flags = flags;
    chart.seriesCount = 2;
    chart.pointCount = 3;
    chart.values = {{1, 1, 2}, {3, 2, 4}};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  int16_t lastId_ = 0;
};

TEST_F(SphereVectorDefaults, TheSizeKeyRecordsUnderBothColourSchemes) {
  struct Case {
    const char* what;
    TypeDefaults op;
    int16_t id;
    uint32_t flags;
    // The sentinel is -1 because 0 is itself an expected value, as byte 2 of the plain boxes
    // shows.
    int b0, b2, b3;  // -1: the series fill's own byte
  } cases[] = {
      {"sphere box", SphereChartDefaults, 237, 0, 2, 0, -1},
      {"sphere circles box", SphereChartDefaults, 238, 0, 2, 0, -1},
      {"sphere box, alternative colours", SphereChartDefaults, 237, kVariant, -1, 106, 112},
      {"vector box", VectorDefaults, 238, 0, 2, 0, -1},
      {"vector box, alternative colours", VectorDefaults, 237, kVariant, 3, 0x6A, 0x70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.flags);
    const Filled f = Fill(c.op, c.id, 0, 32);
    ASSERT_EQ(f.status, kStatusOK);
    // The expectation starts as the fill of series 0 and gets just the bytes the case names. For
    // the plain sphere box that is byte 0 = 2 and byte 2 = 0, while byte 3 stays as the series
    // fill has it.
    std::vector<uint8_t> expected = SeriesFill(0);
    if (c.b0 >= 0) expected[0] = uint8_t(c.b0);
    if (c.b2 >= 0) expected[2] = uint8_t(c.b2);
    if (c.b3 >= 0) expected[3] = uint8_t(c.b3);
    EXPECT_EQ(std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + 12), expected);
  }
  // The samples take the fill of series 1.
  Make();
  // The chart made just before has no flags and replaces the last case's one with alternative
  // colours.
  for (TypeDefaults op : {SphereChartDefaults, VectorDefaults}) {
    const Filled f = Fill(op, -236, 3, 32);
    ASSERT_EQ(f.status, kStatusOK);
    EXPECT_EQ(std::vector<uint8_t>(f.bytes.begin(), f.bytes.begin() + 12), SeriesFill(1));
  }
}

TEST_F(SphereVectorDefaults, TheVectorOptionsAndTheVariationChartsThatBorrowThem) {
  Make();
  const Filled f = Fill(VectorDefaults, kVectorOptionsRecordId, 0, kVectorOptionsSize);
  ASSERT_EQ(f.status, kStatusOK);
  const uint8_t* b = f.bytes.data();
  EXPECT_EQ(GetI16LE(b), 2) << "centred on the point";
  EXPECT_EQ(GetI16LE(b + 2), 1) << "start plus change";
  EXPECT_EQ(GetU32LE(b + 4), 2u) << "angles clockwise";
  EXPECT_EQ(GetI32LE(b + 8), 0);
  EXPECT_EQ(GetF64LE(b + 16), 0.0);
  EXPECT_EQ(GetF64LE(b + 32), 1.0);
  // The request has neither buffer nor size, so it asks for the status alone. The record has its
  // defaults in VectorDefaults, and the generic operation must refuse it.
  ChartRecordRequest probe{kVectorOptionsRecordId, 0, 0, nullptr, 0, 0, 0, 0};
  EXPECT_EQ(SetDefaultElementAttributes(&probe), kStatusChartNoDefault) << "no generic default";
  // The variation charts read records 280 and 237 without an error now.
  for (const auto& [id, op] : std::vector<std::pair<int16_t, TypeDefaults>>{{280, VectorDefaults},
                                                                            {237, SphereChartDefaults}}) {
    // The variation chart must hand back the same 48 bytes as the operation it borrows from, so
    // the comparison holds without naming a value.
    const Filled own = Fill(VariationColumnChartDefaults, id, 0, 48);
    EXPECT_EQ(own.status, kStatusOK) << id;
    EXPECT_EQ(own.bytes, Fill(op, id, 0, 48).bytes) << id;
  }
}

TEST_F(SphereVectorDefaults, TheAxesOfEachChart) {
  // With three points and two series the vector value axes run from 3 at the minimum to 1 at the
  // maximum, which turns them downwards, and the category axis runs from 1 to 2. In the vector
  // rows offset 88 repeats the minimum and offset 152 the maximum; in the sphere rows both are 0.
  // Axes 2 and 4 carry flag 0x100 on top of the flags of axes 1 and 3.
  struct Case {
    const char* what;
    TypeDefaults op;
    int16_t axis;
    uint32_t flags;
    double maximum, minimum, step;
    int16_t minor;
    double at88, at152;
    int16_t at146;
  } cases[] = {
      // Vector: the points run down the value axis, the series along the category axis.
      {"vector value axis", VectorDefaults, 1, 0xC0000, 1, 3, 1, 2, 3, 1, 1},
      {"vector second value axis", VectorDefaults, 2, 0xC0100, 1, 3, 1, 2, 3, 1, 1},
      {"vector category axis", VectorDefaults, 3, 0x40008, 2, 1, 1, 2, 1, 2, 1},
      {"vector size axis", VectorDefaults, 5, 0x3C04, 10, 0, 2, 4, 0, 10, 0},
      {"sphere axis", SphereChartDefaults, 3, 0x3C04, 10, 0, 2, 4, 0, 0, 0},
      {"sphere fourth axis", SphereChartDefaults, 4, 0x3D04, 10, 0, 2, 4, 0, 0, 0},
  };
  // The colour scheme may change just one byte of an axis record, byte 3 of its fill; the scale,
  // flags and steps must come out alike under both.
  for (uint32_t chartFlags : {0u, kVariant}) {
    Make(chartFlags);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (chartFlags ? ", alternative colours" : ""));
      const Filled f = Fill(c.op, -2, c.axis);
      ASSERT_EQ(f.status, kStatusOK);
      const uint8_t* b = f.bytes.data();
      EXPECT_EQ(GetU32LE(b + 32), c.flags);
      EXPECT_EQ(GetF64LE(b + 40), c.maximum);
      EXPECT_EQ(GetF64LE(b + 56), c.minimum);
      EXPECT_EQ(GetF64LE(b + 72), c.step);
      EXPECT_EQ(GetI16LE(b + 82), c.minor);
      EXPECT_EQ(GetF64LE(b + 88), c.at88);
      EXPECT_EQ(GetF64LE(b + 152), c.at152);
      EXPECT_EQ(GetI16LE(b + 146), c.at146);
      // Offset 112 is the word that tells whether the axis is in use.
      EXPECT_EQ(GetI16LE(b + 112), 1);
      EXPECT_EQ(GetI16LE(b + 174), c.axis);
      std::vector<uint8_t> fill = SeriesFill(0);
      if (chartFlags) fill[3] = 112;
      EXPECT_EQ(std::vector<uint8_t>(b, b + 12), fill);
    }
  }
}

TEST_F(SphereVectorDefaults, TheChartRecordsTheirOwnPartsAndTheRestGeneric) {
  Make();
  const Filled sphere1 = Fill(SphereChartDefaults, 1, 0, 80), vector1 = Fill(VectorDefaults, 1, 0, 80);
  EXPECT_EQ(GetI16LE(sphere1.bytes.data()), 39);
  EXPECT_EQ(GetU32LE(sphere1.bytes.data() + 4), 0x10198u);
  EXPECT_EQ(GetI16LE(vector1.bytes.data()), 43);
  EXPECT_EQ(GetU32LE(vector1.bytes.data() + 4), 0x2008u);
  // Both charts share these values; they differ in the word at offset 0 and the flags at offset 4
  // checked above.
  for (const Filled* f : {&sphere1, &vector1}) {
    EXPECT_EQ(GetF64LE(f->bytes.data() + 8), 1.25);
    EXPECT_EQ(GetF64LE(f->bytes.data() + 24), 0.25);
    EXPECT_EQ(GetU32LE(f->bytes.data() + 36), 256u);
    EXPECT_EQ(GetU32LE(f->bytes.data() + 40), 256u);
  }
  // The arrows: half-point lines with their ends.
  const Filled arrow = Fill(VectorDefaults, -272, 1, 32);
  EXPECT_EQ(arrow.bytes[0], 3);
  EXPECT_EQ(arrow.bytes[2], 1);
  EXPECT_EQ(GetI16LE(arrow.bytes.data() + 6), 128);
  EXPECT_EQ(GetI16LE(arrow.bytes.data() + 16), 3);
  EXPECT_EQ(GetI16LE(arrow.bytes.data() + 18), 5);
  // A sphere takes its series' fill; the labels their own size.
  const Filled sphere = Fill(SphereChartDefaults, -152, 2, 32);
  // The second number of the key is the series, so sub 2 must give the fill of series 2.
  EXPECT_EQ(std::vector<uint8_t>(sphere.bytes.begin(), sphere.bytes.begin() + 12), SeriesFill(2));
  const Filled labels = Fill(SphereChartDefaults, 98, 0, 24);
  EXPECT_EQ(GetU32LE(labels.bytes.data()), 12u);
  EXPECT_EQ(GetI16LE(labels.bytes.data() + 4), 1);
  EXPECT_EQ(GetI16LE(labels.bytes.data() + 6), 1);
  // Record 150 is the generic one with linear scaling.
  const Filled generic150 = Fill(SetDefaultElementAttributes, 150, 0, 64);
  std::vector<uint8_t> linear = generic150.bytes;
  // The vector chart alone changes record 150, in the two bytes at offset 4. Patching a copy of
  // the generic record proves that the rest is untouched; the sphere chart returns the generic
  // record as it is.
  PutU16LE(linear.data() + 4, 1);
  EXPECT_EQ(Fill(VectorDefaults, 150, 0, 64).bytes, linear);
  EXPECT_EQ(Fill(SphereChartDefaults, 150, 0, 64).bytes, generic150.bytes);
  // Anything else is the generic element defaults', errors included.
  for (TypeDefaults op : {SphereChartDefaults, VectorDefaults})
    for (int16_t id : {-42, 122, 136, 999}) {
      // Both results come from the same key and size, and the status is compared along with the
      // bytes. A change to the generic defaults thus needs no change here, as long as both types
      // still pass these ids on.
      const Filled own = Fill(op, id, 1, 64), generic = Fill(SetDefaultElementAttributes, id, 1, 64);
      EXPECT_EQ(own.status, generic.status) << id;
      EXPECT_EQ(own.bytes, generic.bytes) << id;
    }
}

}  // namespace
