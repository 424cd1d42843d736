#include "core/two_key_order.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

uint64_t OrderedBitsOfDouble(double d) {
  const uint64_t bits = std::bit_cast<uint64_t>(d + 0.0);  // -0 + 0 is +0
  return (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
}

namespace {

struct Keyed {
  uint64_t key;
  int32_t index;
};

// One stable pass of a byte-wise radix sort for each byte in which the keys differ, lowest first.
void RadixSortByKey(std::vector<Keyed>& a, std::vector<Keyed>& spare) {
  const size_t n = a.size();
  uint32_t count[8][256] = {};
  for (const Keyed& k : a)
    for (int d = 0; d < 8; ++d) ++count[d][(k.key >> (8 * d)) & 0xFF];
  Keyed* from = a.data();
  Keyed* to = spare.data();
  for (int d = 0; d < 8; ++d) {
    uint32_t* c = count[d];
    if (c[(from[0].key >> (8 * d)) & 0xFF] == n) continue;  // every key has this byte
    uint32_t sum = 0;
    for (int v = 0; v < 256; ++v) sum += std::exchange(c[v], sum);
    for (size_t i = 0; i < n; ++i) to[c[(from[i].key >> (8 * d)) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != a.data()) std::copy(from, from + n, a.data());
}

// Below this many elements a comparison sort is quicker than the radix passes.
constexpr size_t kRadixFrom = 4096;

}  // namespace

std::vector<int32_t> OrderByTwoKeys(const std::vector<uint64_t>& firsts, const std::vector<uint64_t>& seconds) {
  const size_t n = firsts.size();
  std::vector<int32_t> order(n);
  if (n < kRadixFrom) {
    for (size_t e = 0; e < n; ++e) order[e] = int32_t(e);
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      const uint64_t fa = firsts[size_t(a)], fb = firsts[size_t(b)];
      if (fa != fb) return fa < fb;
      const uint64_t sa = seconds[size_t(a)], sb = seconds[size_t(b)];
      return sa != sb ? sa < sb : a < b;
    });
    return order;
  }
  // By the second key, then stably by the first.
  std::vector<Keyed> keyed(n), spare(n);
  for (size_t e = 0; e < n; ++e) keyed[e] = {seconds[e], int32_t(e)};
  RadixSortByKey(keyed, spare);
  for (Keyed& k : keyed) k.key = firsts[size_t(k.index)];
  RadixSortByKey(keyed, spare);
  for (size_t k = 0; k < n; ++k) order[k] = keyed[k].index;
  return order;
}
