/*
 * Checks that ComputeRowMaxima writes the largest magnitude of one row after another and stops
 * with a status of 150 once a written maximum is below the limit.
 */
#include "objects/row_maxima.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Magnitudes are not negative, so -7 cannot be a computed result and marks an entry that was not
// written.
constexpr double kUntouched = -7;

TEST(ComputeRowMaxima, RowByRowUntilTheLimitStandsAboveOne) {
  double r0[] = {1, -3, 2}, r1[] = {-4, -9, -2}, r2[] = {5, 5, 5};
  // With a limit of 6, row 0 gives 9 and passes; row 1 gives 5, which is stored before the stop,
  // and row 2 stays untouched.
  double* rows[] = {r1, r2, r0};  // maxima 9, 5, 3
  const struct {
    const char* what;
    int16_t n;
    double limit;
    int16_t status;
    std::vector<double> result;
  } cases[] = {
      {"n of 0", 0, 100, 0, {kUntouched, kUntouched, kUntouched}},
      // A row of negatives gives its largest magnitude.
      {"all rows", 3, 1, 0, {9, 5, 3}},
      // A limit equal to a maximum is no excess.
      {"a tie with the limit", 3, 3, 0, {9, 5, 3}},
      {"above row 1", 3, 6, 150, {9, 5, kUntouched}},
      {"above row 0", 3, 10, 150, {9, kUntouched, kUntouched}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SquareTable table{c.n, rows};
    std::vector<double> result(3, kUntouched);
    int16_t status = -1;
    ComputeRowMaxima(&table, c.limit, result.data(), &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(result, c.result);
  }
}

TEST(ComputeRowMaxima, AMissingTableLeavesTheResultsAlone) {
  const SquareTable table{3, nullptr};
  double result[3] = {kUntouched, kUntouched, kUntouched};
  int16_t status = -1;
  ComputeRowMaxima(&table, 0, result, &status);
  EXPECT_EQ(status, kRowMaximaNoTable);
  EXPECT_EQ(result[0], kUntouched);
}

}  // namespace
