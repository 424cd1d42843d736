/*
 * Checks sorting at three levels: the ShellSort routine, the comparison of two key cells, and
 * SortRowsByKeys, which orders rows by up to three keys. The sorts never see the data itself. They
 * work with indexes and leave comparing, reading and swapping to callbacks, so a test can watch
 * the calls or keep its rows in any container.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "core/sorting.h"

namespace {

TEST(ShellSort, GapsFollowTheThreeHPlusOneSequence) {
  struct Row {
    // The gaps are 1, 4, 13 and so on, each three times the last plus one, starting from the
    // largest that is smaller than n. With 13 elements the sort begins at 4, with 14 at 13; with
    // fewer than two it compares nothing.
    int32_t n;
    std::set<int32_t> gaps;
  } rows[] = {{0, {}}, {1, {}}, {2, {1}}, {4, {1}}, {10, {4, 1}}, {13, {4, 1}}, {14, {13, 4, 1}}};
  for (const Row& r : rows) {
    std::vector<int> v(size_t(r.n));
    // 7919 leaves 7 when divided by 23, so the values run 0, 7, 14, 21, 5 and so on: mixed up, and
    // without repeats for these sizes.
    for (int32_t i = 0; i < r.n; ++i) v[size_t(i)] = (i * 7919) % 23;
    std::set<int32_t> gaps;
    ShellSort(
        r.n,
        [&](int32_t i, int32_t j) {
          // The lower index comes first in the comparison, so the difference is the current gap.
          gaps.insert(j - i);
          return v[size_t(i)] - v[size_t(j)];
        },
        [&](int32_t i, int32_t j) { std::swap(v[size_t(i)], v[size_t(j)]); });
    EXPECT_EQ(gaps, r.gaps) << r.n;
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end())) << r.n;
  }
}

TEST(ShellSort, EqualElementsAreNeverSwapped) {
  int swaps = 0;
  // A swap needs a strictly positive comparison. Swapping on 0 would move ties about for nothing.
  ShellSort(50, [](int32_t, int32_t) { return 0; }, [&](int32_t, int32_t) { ++swaps; });
  EXPECT_EQ(swaps, 0);
}

SortKeyCell Text(const char* s) { return {kCellKindText, 0, QString::fromUtf8(s)}; }
SortKeyCell Number(double d) { return {kCellKindNumber, d, {}}; }
SortKeyCell Empty() { return {}; }

// Descending is not simply the negated ascending result: an empty cell comes after a filled one in
// both directions, so those rows repeat their sign. Texts match across case, width and kana type,
// even where a half-width voiced kana takes two characters and its full-width form takes one.
TEST(SortKeys, CompareRules) {
  struct Row {
    SortKeyCell a, b;
    int ascending, descending;
  } rows[] = {
      {Number(1), Number(2), -1, 1},
      {Number(2), Number(2), 0, 0},
      {Text("abc"), Text("ABC"), 0, 0},
      {Text("abc"), Text("abd"), -1, 1},
      {Text("ｱ"), Text("ア"), 0, 0},   // width
      {Text("あ"), Text("ア"), 0, 0},  // kana type
      {Text("ｶﾞｲ"), Text("がい"), 0, 0},
      {Text("ＡＢＣ"), Text("abc"), 0, 0},
      {Text("ア"), Text("イ"), -1, 1},
      {Empty(), Number(1), 1, 1},     // empty last either way
      {Text("x"), Empty(), -1, -1},
      {Empty(), Empty(), 0, 0},
      {Number(5), Text("a"), -1, 1},  // numbers before texts ascending
      {Text("a"), Number(5), 1, -1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CompareSortKeyCells(r.a, r.b, kSortAscending), r.ascending)
        << r.a.text.toStdString() << r.a.number << " / " << r.b.text.toStdString() << r.b.number;
    EXPECT_EQ(CompareSortKeyCells(r.a, r.b, kSortDescending), r.descending);
  }
}

// A sheet of key cells; a row sort swaps whole rows.
struct Sheet {
  std::vector<std::vector<SortKeyCell>> rows;
  // Sorts the whole sheet, which needs at least one row because the column count is read from the
  // first. The range includes its last row and column, hence the - 1.
  void Sort(const int16_t keys[3], const int16_t directions[3]) {
    CellRange range{0, 0, int32_t(rows.size()) - 1, int32_t(rows[0].size()) - 1};
    SortRowsByKeys(
        range, keys, directions,
        [&](int32_t row, int32_t column) { return rows[size_t(row)][size_t(column)]; },
        [&](int32_t a, int32_t b) { std::swap(rows[size_t(a)], rows[size_t(b)]); });
  }
  std::vector<double> Column(size_t c) const {
    std::vector<double> out;
    // -1 stands for a cell without a number, which makes empty key cells visible in the expected
    // lists.
    for (const auto& row : rows) out.push_back(row[c].kind == kCellKindNumber ? row[c].number : -1);
    return out;
  }
};

TEST(SortRows, EmptyKeyCellsStayAtTheBottomInBothDirections) {
  for (int16_t direction : {kSortAscending, kSortDescending}) {
    Sheet s{{{Empty(), Number(1)}, {Number(3), Number(2)}, {Empty(), Number(3)},
             {Number(1), Number(4)}, {Number(2), Number(5)}}};
    const int16_t keys[3] = {0, -1, -1};
    const int16_t dirs[3] = {direction, 1, 1};
    s.Sort(keys, dirs);
    const std::vector<double> expected =
        direction == kSortAscending ? std::vector<double>{1, 2, 3, -1, -1}
                                    : std::vector<double>{3, 2, 1, -1, -1};
    // A descending sort that merely reversed the ascending one would put the two empty cells
    // first.
    EXPECT_EQ(s.Column(0), expected);
  }
}

TEST(SortRows, SecondKeyDecidesCaseEqualTexts) {
  Sheet s{{{Text("abc"), Number(2)}, {Text("b"), Number(0)}, {Text("ABC"), Number(1)}}};
  const int16_t keys[3] = {0, 1, -1};
  const int16_t dirs[3] = {kSortAscending, kSortDescending, 1};
  s.Sort(keys, dirs);
  // "abc" and "ABC" tie on the first key, so the second key, descending, puts 2 before 1. The row
  // with "b" follows although its number is 0.
  EXPECT_EQ(s.Column(1), (std::vector<double>{2, 1, 0}));
  // Case is ignored for comparing, but the text in the cell keeps its spelling.
  EXPECT_EQ(s.rows[0][0].text, "abc");
}

TEST(SortRows, MixedColumnSortsNumbersThenTexts) {
  Sheet s{{{Text("b"), Number(0)}, {Number(10), Number(1)}, {Text("a"), Number(2)},
           {Number(-1), Number(3)}}};
  const int16_t keys[3] = {0, -1, 0};  // the negative key ends the list
  const int16_t dirs[3] = {kSortAscending, 1, kSortDescending};
  s.Sort(keys, dirs);
  // The second column holds the original row numbers: -1 came from row 3 and 10 from row 1,
  // followed by the texts "a" from row 2 and "b" from row 0.
  EXPECT_EQ(s.Column(1), (std::vector<double>{3, 1, 2, 0}));
}

TEST(SortRows, KeysAreOffsetsFromTheRangesFirstColumn) {
  std::vector<std::vector<SortKeyCell>> cells = {
      {Number(0), Number(9), Number(3)}, {Number(0), Number(8), Number(1)},
      {Number(0), Number(7), Number(2)}, {Number(0), Number(6), Number(0)}};
  // Rows 1..3, columns 1..2: row 0 is outside and stays.
  CellRange range{1, 1, 3, 2};
  // Key 1 counts from the range's first column, 1, so the sort reads column 2. The callbacks
  // receive sheet positions, not offsets, and can index the cells directly.
  const int16_t keys[3] = {1, -1, -1};
  const int16_t dirs[3] = {kSortAscending, 1, 1};
  SortRowsByKeys(
      range, keys, dirs, [&](int32_t r, int32_t c) { return cells[size_t(r)][size_t(c)]; },
      [&](int32_t a, int32_t b) { std::swap(cells[size_t(a)], cells[size_t(b)]); });
  std::vector<double> third;
  for (auto& row : cells) third.push_back(row[2].number);
  // Rows 1 to 3 go from 1, 2, 0 to 0, 1, 2. The 3 in row 0 would have moved to the end had that
  // row been included.
  EXPECT_EQ(third, (std::vector<double>{3, 0, 1, 2}));
}

}  // namespace
