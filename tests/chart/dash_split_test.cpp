#include "chart/dash_split.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

using Switch = std::pair<int16_t, int16_t>;  // element, h (every test line lies at v 0)

Handle Polygon(const std::vector<int16_t>& hs) {
  const int32_t size = 10 + 4 * int32_t(hs.size());
  Handle h = pwml_NewHandle(size);
  std::memset(*h, 0, size_t(size));
  pwbytes::PutU16LE(*h, uint16_t(size));
  for (size_t i = 0; i < hs.size(); ++i) pwbytes::PutU16LE(*h + 10 + 4 * i + 2, uint16_t(hs[i]));
  return h;
}

std::vector<Switch> Split(const std::vector<int16_t>& hs, const std::vector<uint8_t>& dashes, int16_t scale = 1,
                          bool* none = nullptr) {
  Handle polygon = Polygon(hs);
  Handle out = reinterpret_cast<Handle>(1);
  Handle made = SplitPolygonByDashes(&out, polygon, dashes.data(), int16_t(dashes.size()), scale);
  EXPECT_EQ(made, out);
  std::vector<Switch> r;
  if (made) {
    const auto* p = reinterpret_cast<const DashSwitchPoint*>(*made);
    for (Size i = 0; i < pwml_GetHandleSize(made) / Size(sizeof(DashSwitchPoint)); ++i) {
      EXPECT_EQ(p[i].point.v, 0);
      r.emplace_back(p[i].element, p[i].point.h);
    }
    pwml_DisposeHandle(made);
  }
  if (none) *none = made == nullptr;
  pwml_DisposeHandle(polygon);
  return r;
}

class DashSplit : public ::testing::Test {
 protected:
  void SetUp() override { ResetDashCarryOver(); }
  void TearDown() override { ResetDashCarryOver(); }
};

TEST_F(DashSplit, ATenUnitLineSwitchesAtTheIntegerPointsOfItsPattern) {
  // {4, 2} eighths: switches every half and quarter unit, truncated toward the line's end.
  const std::vector<Switch> got = Split({0, 10}, {4, 2});
  ASSERT_EQ(got.size(), 29u);
  const std::vector<Switch> head(got.begin(), got.begin() + 6);
  EXPECT_EQ(head, (std::vector<Switch>{{0, 0}, {1, 1}, {0, 1}, {1, 2}, {0, 2}, {1, 2}}));
  // The last dash runs past the end: the end twice, on the same element.
  EXPECT_EQ(got[27], (Switch{0, 10}));
  EXPECT_EQ(got[28], (Switch{0, 10}));
  // The scale stretches the pattern: {4, 2} x 10 is a dash of 40 and a gap of 20 of the 80.
  EXPECT_EQ(Split({0, 10}, {4, 2}, 10),
            (std::vector<Switch>{{0, 0}, {1, 5}, {0, 8}, {0, 10}, {0, 10}}));
}

TEST_F(DashSplit, EmptyElementsAndPatterns) {
  // An element of 0 gives the segment's end point and passes on.
  EXPECT_EQ(Split({0, 2}, {0, 8}), (std::vector<Switch>{{0, 0}, {1, 2}, {0, 1}, {1, 2}, {0, 2}}));
  // Nothing but empty elements: the end point once per segment, and the walk ends.
  EXPECT_EQ(Split({0, 2, 5}, {0, 0, 0}), (std::vector<Switch>{{0, 0}, {0, 2}, {0, 5}}));
  // No elements at all: no output.
  bool none = false;
  EXPECT_TRUE(Split({0, 2}, {}, 1, &none).empty());
  EXPECT_TRUE(none);
}

TEST_F(DashSplit, TheCarryOverContinuesADashOnTheNextPolygon) {
  // 3 units are 24 eighths: the second dash of 16 has 8 left at the end of the first line.
  BeginDashCarryOver();
  EXPECT_EQ(Split({0, 3}, {16, 16}), (std::vector<Switch>{{0, 0}, {1, 2}, {1, 3}, {1, 3}}));
  EXPECT_EQ(Split({0, 3}, {16, 16}), (std::vector<Switch>{{1, 0}, {0, 1}, {1, 3}}));
  EndDashCarryOver();
  // Off again: a line starts its pattern afresh.
  EXPECT_EQ(Split({0, 3}, {16, 16}), (std::vector<Switch>{{0, 0}, {1, 2}, {1, 3}, {1, 3}}));
}

}  // namespace
