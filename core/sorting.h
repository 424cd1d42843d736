#pragma once
// The core's one in-place sort, and the sort of the rows of a cell range by up to three keys.
#include <cstdint>

#include <QString>

#include "core/status.h"
#include "toolbox/pwml.h"

// Sorts elements 0 .. n - 1 with gaps from 1, 4, 13, 40, ...; compare(i, j) > 0 means element i
// must come after element j. Not stable.
template <class Compare, class Swap>
void ShellSort(int32_t n, Compare&& compare, Swap&& swap) {
  int32_t a = 1;
  while (a < n) a = 3 * a + 1;
  for (int32_t gap = a / 3; gap >= 1; gap /= 3) {
    for (int32_t p = gap + 1; p <= n; ++p) {
      for (int32_t j = p - 1; j >= gap && compare(j - gap, j) > 0; j -= gap) swap(j - gap, j);
    }
  }
}

inline constexpr int16_t kSortAscending = 1;
inline constexpr int16_t kSortDescending = 2;

inline constexpr uint8_t kCellKindMask = 0xC0;
inline constexpr uint8_t kCellKindText = 0x80;
inline constexpr uint8_t kCellKindNumber = 0x40;

// One key cell as the row compare sees it: its kind bits, and its text or its number.
struct SortKeyCell {
  uint8_t kind = 0;
  double number = 0;
  QString text;
};

// The order of two key cells under one key's direction: negative, 0 or positive.
int CompareSortKeyCells(const SortKeyCell& a, const SortKeyCell& b, int16_t direction);

struct CellRange {
  int32_t firstRow;
  int32_t firstColumn;
  int32_t lastRow;
  int32_t lastColumn;
};

// The row sort over any store of cells: fetch(row, column) gives a key cell (an empty one when it
// cannot be fetched), swapRows(rowA, rowB) exchanges two whole rows of the range.
template <class Fetch, class SwapRows>
void SortRowsByKeys(const CellRange& range, const int16_t keys[3], const int16_t directions[3],
                    Fetch&& fetch, SwapRows&& swapRows) {
  const int32_t first = range.firstRow;
  ShellSort(
      range.lastRow - range.firstRow + 1,
      [&](int32_t i, int32_t j) {
        for (int k = 0; k < 3 && keys[k] >= 0; ++k) {
          const int32_t column = range.firstColumn + keys[k];
          const int order =
              CompareSortKeyCells(fetch(first + i, column), fetch(first + j, column), directions[k]);
          if (order != 0) return order;
        }
        return 0;
      },
      [&](int32_t i, int32_t j) { swapRows(first + i, first + j); });
}
