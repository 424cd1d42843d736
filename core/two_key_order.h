#pragma once
// An ascending order of elements by two number keys, the first deciding, then the second.
#include <cstdint>
#include <vector>

// The bits of d as an unsigned number that orders as d does; -0 and +0 give the same bits. Not
// for a d that is not a number.
uint64_t OrderedBitsOfDouble(double d);

// The element indices ordered by (firsts[e], seconds[e]) ascending, equal pairs in index order.
// Both keys are compared as unsigned numbers (OrderedBitsOfDouble gives them for doubles).
std::vector<int32_t> OrderByTwoKeys(const std::vector<uint64_t>& firsts, const std::vector<uint64_t>& seconds);
