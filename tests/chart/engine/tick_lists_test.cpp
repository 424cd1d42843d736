// Tick lists: the stepping of linear, logarithmic, anchored and broken axes, and the store.
#include "chart/engine/tick_lists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/axis_segments.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "platform/bytes.h"
#include "tests/chart/engine/axis_fixture.h"

namespace {

using namespace pwbytes;
using pwfake::HarnessChart;
using pwtest::AxisBytes;
using pwtest::AxisSpec;
using pwtest::BreakBytes;
using pwtest::BreakSpec;

// One decoded list entry. On a logarithmic axis the value is the exponent, so 10 is stored as 1.
struct Tick {
  double value;
  int16_t flags;
};
constexpr int16_t M = kTickMajor;

// Decodes a list into plain values: a 16-bit count, the rest of the header, then 16 bytes per
// entry with the value at byte 0 and the flags at byte 10. A null handle reads as an empty list.
// The size check demands that the handle holds exactly the counted entries, with no spare room at
// the end.
std::vector<Tick> Entries(Handle list) {
  std::vector<Tick> out;
  if (!list) return out;
  const int16_t count = GetI16LE(*list);
  EXPECT_EQ(pwml_GetHandleSize(list), kTickListHeaderSize + 16 * count);
  for (int16_t i = 0; i < count; ++i) {
    const char* e = *list + kTickListHeaderSize + 16 * i;
    out.push_back({GetF64LE(e), GetI16LE(e + 10)});
  }
  return out;
}

std::string Show(const std::vector<Tick>& ticks) {
  std::string s;
  char b[48];
  for (const Tick& t : ticks) {
    std::snprintf(b, sizeof b, "%.10g/%d ", t.value, t.flags);
    s += b;
  }
  return s;
}

void ExpectTicks(const std::vector<Tick>& actual, const std::vector<Tick>& expected) {
  // This has to be an ASSERT, since the loop below indexes both lists by the length of the first.
  ASSERT_EQ(actual.size(), expected.size()) << Show(actual);
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].value, expected[i].value, 1e-12) << i << ": " << Show(actual);
    EXPECT_EQ(actual[i].flags, expected[i].flags) << i << ": " << Show(actual);
  }
}

// Majors from first to last by step with `minors` minor intervals between them (linear).
std::vector<Tick> Linear(double first, double last, double step, int minors) {
  std::vector<Tick> out;
  // Rounding absorbs the floating-point error of the division. The span should be a whole number
  // of steps, and positions are computed from the index so that errors do not add up.
  const int n = int(std::lround((last - first) / step));
  for (int i = 0; i <= n; ++i) {
    out.push_back({first + i * step, M});
    // Minors stand only between two majors, none after the last. Linear(0, 10, 2, 2) gives 0, 1, 2
    // up to 10 with the odd values as minors, 11 entries. A count of 0 or 1 adds none.
    if (i < n)
      for (int k = 1; k < minors; ++k) out.push_back({first + i * step + k * step / minors, 0});
  }
  return out;
}

// Decades from..to with minors at 2..9 times each power (upward).
std::vector<Tick> Decades(int from, int to) {
  std::vector<Tick> out;
  for (int d = from; d <= to; ++d) {
    out.push_back({double(d), M});
    // The last decade gets its major only, so Decades(0, 1) is 0, the logarithms of 2 to 9, and 1:
    // ten entries.
    if (d < to)
      for (int k = 2; k <= 9; ++k) out.push_back({d + std::log10(double(k)), 0});
  }
  return out;
}

class TickLists : public pwfake::ChartHarnessTest {
 protected:
  void SetUp() override {
    ChartHarnessTest::SetUp();
    HarnessChart chart;
    chart.frame = {0, 0, 25600, 51200};
    ASSERT_EQ(harness().MakeChart(chart), kStatusOK);
  }
  // Runs the whole path for one axis: store the record, take the working copy, build from that
  // copy and check the status. The entries are copied out before the handle is disposed, so the
  // result stays valid. When the build is refused, the caller sees an empty vector.
  std::vector<Tick> Build(const AxisSpec& spec, int16_t axisId = 1, PWStatus expected = kStatusOK) {
    EXPECT_EQ(harness().PutRecord(kAxisRecordId, axisId, 0, AxisBytes(spec)), kStatusOK);
    AxisRecord copy{};
    EXPECT_EQ(GetAxisWorkingCopy(axisId, &copy), kStatusOK);
    Handle list = nullptr;
    EXPECT_EQ(BuildTickList(&copy, &list), expected);
    std::vector<Tick> out = Entries(list);
    DisposeHandleChecked(list);
    return out;
  }
};

TEST_F(TickLists, LinearAxes) {
  struct Case {
    const char* what;
    AxisSpec axis;
    std::vector<Tick> ticks;
  };
  std::vector<Tick> reversed = Linear(0, 10, 2, 2);
  // A downward axis has to give the same ticks with the same flags as the upward one, just in the
  // opposite order.
  std::reverse(reversed.begin(), reversed.end());
  const Case cases[] = {
      {"step 2, minor 2", {.start = 0, .end = 10, .step = 2, .minors = 2}, Linear(0, 10, 2, 2)},
      {"end just past", {.start = 0, .end = 10.00000001, .step = 2, .minors = 2}, Linear(0, 10, 2, 2)},
      {"end just short", {.start = 0, .end = 9.99999999, .step = 2, .minors = 2}, Linear(0, 10, 2, 2)},
      {"downward", {.start = 10, .end = 0, .step = 2, .minors = 2}, reversed},
      {"minor count 0", {.start = 0, .end = 4, .step = 1, .minors = 0}, Linear(0, 4, 1, 1)},
      {"minor count 1", {.start = 0, .end = 4, .step = 1, .minors = 1}, Linear(0, 4, 1, 1)},
      {"near zero", {.start = -3 + 1e-10, .end = 1, .step = 1},
       {{-3 + 1e-10, M}, {-2 + 1e-10, M}, {-1 + 1e-10, M}, {0, M}, {1 + 1e-10, M}}},
      {"zero step", {.start = 0, .end = 4, .step = 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectTicks(Build(c.axis), c.ticks);
  }
  // The value within 1e-8 of zero is exactly zero.
  EXPECT_EQ(Build({.start = -3 + 1e-10, .end = 1, .step = 1})[3].value, 0.0);
}

// A list that would be cut short stands for a scale that cannot be drawn: refused, no list.
TEST_F(TickLists, MoreTicksThanAListHoldsRefuseTheScale) {
  // The largest accepted list has 32767 entries, the most a signed 16-bit count can hold. From 0
  // to 16383 with one minor in each interval there are 16384 majors and 16383 minors, exactly
  // 32767. On axis 5, 0 to 32766 by 1 fills the list too, and ending at 32767 makes one tick too
  // many.
  const struct {
    const char* what;
    AxisSpec axis;
    int16_t axisId;
    PWStatus status;
    size_t entries;
  } cases[] = {
      {"1e11 by 10", {.start = 0, .end = 99999999999, .step = 10, .minors = 2}, 1, kStatusAxisNotScalable, 0},
      {"whole range of doubles", {.start = -1e308, .end = 1e308, .step = 10}, 1, kStatusAxisNotScalable, 0},
      {"downward", {.start = 1e6, .end = 0, .step = 1, .minors = 1}, 1, kStatusAxisNotScalable, 0},
      {"many", {.start = 0, .end = 16383, .step = 1, .minors = 2}, 1, kStatusOK, 32767},
      {"one over", {.start = 0, .end = 32767.5, .step = 1, .minors = 2}, 1, kStatusAxisNotScalable, 0},
      {"level axis fits", {.start = 0, .end = 32766, .step = 1}, 5, kStatusOK, 32767},
      {"level axis over", {.start = 0, .end = 32767, .step = 1}, 5, kStatusAxisNotScalable, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Build(c.axis, c.axisId, c.status).size(), c.entries);
  }
}

TEST_F(TickLists, LogarithmicAxes) {
  struct Case {
    const char* what;
    AxisSpec axis;
    std::vector<Tick> ticks;
  };
  std::vector<Tick> fromOneAndAHalf = Decades(0, 3);
  // The start, log10(1.5) = 0.176, gets no tick of its own, so the list opens with the minor at
  // log10(2) = 0.301.
  fromOneAndAHalf.erase(fromOneAndAHalf.begin());  // 1 lies below the start
  const double log2 = std::log10(2.0), log8 = std::log10(8.0), log9 = std::log10(9.0);
  // With minor count 4 the first decade lists only 2, 8 and 9 times the power, while the second
  // has the full set from 2 to 9.
  std::vector<Tick> shortFirst = {{0, M}, {log2, 0}, {log8, 0}, {log9, 0}};
  for (const Tick& t : Decades(1, 2)) shortFirst.push_back(t);
  std::vector<Tick> notWhole = Decades(0, 1);
  // An end of 25 lies between decades. Of the second decade only 20 fits below it, and the end
  // itself is then listed as a major.
  notWhole.push_back({1 + log2, 0});
  notWhole.push_back({std::log10(25.0), M});
  const Case cases[] = {
      {"1 to 1000", {.start = 0, .end = 3, .step = 1, .minors = 9, .flags = kAxisLogarithmic}, Decades(0, 3)},
      {"from 1.5", {.start = std::log10(1.5), .end = 3, .step = 1, .minors = 9, .flags = kAxisLogarithmic},
       fromOneAndAHalf},
      {"minor count 4", {.start = 0, .end = 2, .step = 1, .minors = 4, .flags = kAxisLogarithmic}, shortFirst},
      {"end not a decade",
       {.start = 0, .end = std::log10(25.0), .step = 1, .minors = 9, .flags = kAxisLogarithmic}, notWhole},
      {"minor count 12", {.start = 0, .end = 3, .step = 1, .minors = 12, .flags = kAxisLogarithmic},
       Decades(0, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectTicks(Build(c.axis), c.ticks);
  }
  // Downward: 9, 8, ... 2 times the power below each major.
  const std::vector<Tick> down = Build({.start = 2, .end = 0, .step = 1, .minors = 9, .flags = kAxisLogarithmic});
  // Three majors and two decades of eight minors make 19 entries. The majors sit at indexes 0, 9
  // and 18, and the minors run from 9 down to 2 times the power between them.
  ASSERT_EQ(down.size(), 19u) << Show(down);
  EXPECT_EQ(down[0].value, 2);
  EXPECT_NEAR(down[1].value, 1 + log9, 1e-12);
  EXPECT_NEAR(down[8].value, 1 + log2, 1e-12);
  EXPECT_EQ(down[9].value, 1);
  EXPECT_EQ(down[18].value, 0);
  EXPECT_EQ(down[18].flags, M);
}

TEST_F(TickLists, AnchoredAxes) {
  struct Case {
    const char* what;
    AxisSpec axis;
    std::vector<Tick> ticks;
  };
  // An anchored axis puts its majors on multiples of the step. A start that misses them is still
  // listed first as a major, marked kTickOffGrid, and 1, 2, 3 follow. The end at 9.5 gets no such
  // tick.
  std::vector<Tick> offGrid = {{0.5, M | kTickOffGrid}};
  for (const Tick& t : Linear(1, 9, 1, 1)) offGrid.push_back(t);
  std::vector<Tick> halves = {{0.5, M | kTickOffGrid}};
  for (const Tick& t : Linear(1, 9, 1, 2)) halves.push_back(t);
  // With two minor intervals 9.5 is a regular minor position, so it appears without flags. The
  // same holds for 0.5, which is listed once, as the marked start.
  halves.push_back({9.5, 0});
  std::vector<Tick> onGrid = Linear(0, 10, 2, 2);
  const Case cases[] = {
      {"0.5 to 9.5", {.start = 0.5, .end = 9.5, .step = 1, .minors = 1, .flags = kAxisAnchoredTicks}, offGrid},
      {"minor count 0", {.start = 0.5, .end = 9.5, .step = 1, .minors = 0, .flags = kAxisAnchoredTicks},
       offGrid},
      {"minor count 2", {.start = 0.5, .end = 9.5, .step = 1, .minors = 2, .flags = kAxisAnchoredTicks},
       halves},
      {"on the grid", {.start = 0, .end = 10, .step = 2, .minors = 2, .flags = kAxisAnchoredTicks}, onGrid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectTicks(Build(c.axis), c.ticks);
  }
  // A logarithmic anchored axis goes on with the first minor position past its start, in order.
  std::vector<Tick> logUp = {{0.5, M | kTickOffGrid}};
  // The start 0.5 stands for 10^0.5 = 3.16, so 4 is the first minor past it. Going down from 1.5,
  // or 31.6, the next ones are 30 and 20.
  for (int k = 4; k <= 9; ++k) logUp.push_back({std::log10(double(k)), 0});
  for (const Tick& t : Decades(1, 2)) logUp.push_back(t);
  ExpectTicks(Build({.start = 0.5, .end = 2, .step = 1, .minors = 9,
                     .flags = kAxisLogarithmic | kAxisAnchoredTicks}),
              logUp);
  const std::vector<Tick> logDown = {{1.5, M | kTickOffGrid}, {1 + std::log10(3.0), 0},
                                     {1 + std::log10(2.0), 0}, {1, M}};
  ExpectTicks(Build({.start = 1.5, .end = 1, .step = 1, .minors = 9,
                     .flags = kAxisLogarithmic | kAxisAnchoredTicks}),
              logDown);
}

TEST_F(TickLists, BrokenAxesListBothSegmentsOnce) {
  // The break record goes in before Build, because the axis record only says that there is one
  // break and its limits come from here. The segments 0 to 40 and 80 to 100 give five and three
  // majors, with nothing from 50 to 70.
  ASSERT_EQ(harness().PutRecord(kAxisBreakRecordId, 1, 0, BreakBytes({.lower = 40, .upper = 80})), kStatusOK);
  std::vector<Tick> both = Linear(0, 40, 10, 1);
  for (const Tick& t : Linear(80, 100, 10, 1)) both.push_back(t);
  ExpectTicks(Build({.start = 0, .end = 100, .step = 10, .breaks = 1}), both);
  // Segments that meet at 40 share its tick.
  ASSERT_EQ(harness().PutRecord(kAxisBreakRecordId, 1, 0, BreakBytes({.lower = 40, .upper = 40})), kStatusOK);
  // Each segment would list 40 as its own end or start. The merged list has it once, so it equals
  // that of an unbroken axis with 11 ticks.
  ExpectTicks(Build({.start = 0, .end = 100, .step = 10, .breaks = 1}), Linear(0, 100, 10, 1));
}

TEST_F(TickLists, DateAxesWithoutUnitsGetNoList) {
  EXPECT_TRUE(Build({.flags = kAxisCustomTicks}, 1, kStatusOutOfMemory).empty());
}

TEST_F(TickLists, BuildAllTickListsKeepsOneListPerAxisInUse) {
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 1, 0, AxisBytes({.start = 0, .end = 10, .step = 5})), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 2, 0, AxisBytes({.inUse = 0})), kStatusOK);
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 3, 0, AxisBytes({.start = 0, .end = 4, .step = 1})), kStatusOK);
  // Axis 4 has a list in the store but no axis record from this test. The count of 2 further down
  // shows that the old list is gone after the build and that axis 2, which is not in use, adds
  // none.
  ASSERT_EQ(harness().PutTickList(4, {{1}}), kStatusOK);  // the last build's
  ASSERT_EQ(BuildAllTickLists(), kStatusOK);
  Handle store = CurrentChart().tickStore;
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(KeyedStoreCount(store, 0), 2);
  Handle list = KeyedStoreGetHandle(store, 0, 1);
  ExpectTicks(Entries(list), Linear(0, 10, 5, 1));
  // The test disposes the handles it gets from KeyedStoreGetHandle, and does so before the
  // variable is used again for axis 3.
  DisposeHandleChecked(list);
  list = KeyedStoreGetHandle(store, 0, 3);
  ExpectTicks(Entries(list), Linear(0, 4, 1, 1));
  DisposeHandleChecked(list);
  EXPECT_EQ(KeyedStoreFind(store, 0, 2), 0);

  // A list that cannot be built stops the step; the lists made before it stay.
  ASSERT_EQ(harness().PutRecord(kAxisRecordId, 2, 0, AxisBytes({.flags = kAxisCustomTicks})), kStatusOK);
  EXPECT_EQ(BuildAllTickLists(), kStatusOutOfMemory);
  // Axes are built in ascending order, so axis 1 is done before axis 2 fails and axis 3 is not
  // reached. Axis 3 had a list after the first build, so its absence also shows that a new build
  // does not keep earlier lists.
  EXPECT_NE(KeyedStoreFind(CurrentChart().tickStore, 0, 1), 0);
  EXPECT_EQ(KeyedStoreFind(CurrentChart().tickStore, 0, 3), 0);
}

}  // namespace
