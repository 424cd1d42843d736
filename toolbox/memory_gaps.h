#pragma once
// The free runs between the blocks of the arena, so that "the first gap, in address order, larger
// than n" is found without walking every block. A tree of per-chunk maxima narrows the search to
// one 4 KiB chunk, whose gaps are then read in order.
#include <cstdint>
#include <map>
#include <vector>

namespace pwml {

class GapIndex {
 public:
  void Reset(uint32_t arenaStart, uint32_t arenaBytes);
  void Add(uint32_t start, uint32_t size);
  void Remove(uint32_t start);
  // Start of the lowest gap whose size is greater than r; 0 when there is none.
  uint32_t FirstLarger(uint32_t r) const;
  // Replaces every gap at or above from by fresh ones (ascending, all at or above from).
  void ReplaceFrom(uint32_t from, const std::vector<std::pair<uint32_t, uint32_t>>& fresh);

 private:
  static constexpr uint32_t kChunkShift = 12;
  uint32_t ChunkOf(uint32_t address) const { return (address - base_) >> kChunkShift; }
  void Refresh(uint32_t chunk);
  void SetLeaf(uint32_t chunk, uint32_t value);

  std::map<uint32_t, uint32_t> gaps_;  // start -> size
  std::vector<uint32_t> tree_;         // maxima; leaves from index leaves_
  uint32_t leaves_ = 0;
  uint32_t base_ = 0;
};

}  // namespace pwml
