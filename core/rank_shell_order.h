#pragma once
// Where ShellSort leaves elements whose compare answers by a rank alone, found without its swaps.
#include <cstdint>
#include <vector>

// ranks[e] is the rank of the element at position e, each in 0 .. n - 1 (equal ranks compare
// equal). Answers order, with order[p] the element that ShellSort (core/sorting.h) would leave at
// position p.
std::vector<int32_t> ShellSortOrderByRank(const std::vector<int32_t>& ranks);
