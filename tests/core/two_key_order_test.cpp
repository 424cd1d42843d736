/*
 * Checks that OrderedBitsOfDouble gives integers that compare as the doubles do, and that
 * OrderByTwoKeys returns indices sorted by first key, second key and index. The second test draws
 * seeded keys and takes std::stable_sort as its reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/two_key_order.h"

namespace {

TEST(OrderedBitsOfDouble, OrdersAsTheNumbersDo) {
  const double inf = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<double>::denorm_min();
  // -0.0 and 0.0 compare equal although their stored bits differ, so the equality check below
  // demands one result for both.
  const double values[] = {-inf, -1e300, -2.5, -1, -tiny, -0.0, 0.0, tiny, 1e-300, 1, 2.5, 1e300, inf};
  for (double a : values)
    for (double b : values) {
      EXPECT_EQ(a < b, OrderedBitsOfDouble(a) < OrderedBitsOfDouble(b)) << a << " " << b;
      EXPECT_EQ(a == b, OrderedBitsOfDouble(a) == OrderedBitsOfDouble(b)) << a << " " << b;
    }
}

TEST(OrderByTwoKeys, OrdersByTheFirstKeyThenTheSecondThenTheIndex) {
  struct Case {
    size_t n;
    uint64_t firstRange, secondRange;  // 0: any 64-bit value
    uint32_t seed;
  };
  // Small ranges force ties: 5000 elements with both ranges 1 have all keys 0, so the expected
  // order is 0, 1, 2 and so on.
  const Case cases[] = {
      {0, 0, 0, 1},        {1, 0, 0, 1},       {2, 1, 1, 2},        {100, 5, 3, 3},
      {4095, 50, 50, 4},   {4096, 50, 50, 5},  {5000, 1, 0, 6},     {5000, 1, 1, 7},
      {20000, 0, 0, 8},    {20000, 300, 2, 9}, {40000, 70000, 0, 10},
  };
  for (const Case& c : cases) {
    std::mt19937_64 random(c.seed);
    auto draw = [&](uint64_t range) { return range ? random() % range : random(); };
    std::vector<uint64_t> firsts(c.n), seconds(c.n);
    for (size_t e = 0; e < c.n; ++e) {
      firsts[e] = draw(c.firstRange);
      seconds[e] = draw(c.secondRange);
    }
    std::vector<int32_t> expected(c.n);
    for (size_t e = 0; e < c.n; ++e) expected[e] = int32_t(e);
    // The list starts ascending and the sort is stable, so full ties stay in index order.
    std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
      return firsts[size_t(a)] != firsts[size_t(b)] ? firsts[size_t(a)] < firsts[size_t(b)]
                                                    : seconds[size_t(a)] < seconds[size_t(b)];
    });
    EXPECT_EQ(OrderByTwoKeys(firsts, seconds), expected) << c.n << " elements, seed " << c.seed;
  }
}

}  // namespace
