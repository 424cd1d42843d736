/*
 * Keeps free runs in a map ordered by start address, with a binary tree of maxima beside it. Each
 * leaf holds the largest gap that starts in its chunk, even if the gap runs on into later chunks.
 * Updates change the map first and then the touched leaves, which searches rely on. Reset has to
 * run before gaps are added, since it sets the base address and sizes the tree.
 */
#include "toolbox/memory_gaps.h"

#include <algorithm>

namespace pwml {

void GapIndex::Reset(uint32_t arenaStart, uint32_t arenaBytes) {
  base_ = arenaStart;
  const uint32_t chunks = (arenaBytes >> kChunkShift) + 1;
  leaves_ = 1;
  while (leaves_ < chunks) leaves_ <<= 1;
  tree_.assign(size_t(leaves_) * 2, 0);
  gaps_.clear();
}

void GapIndex::SetLeaf(uint32_t chunk, uint32_t value) {
  uint32_t node = leaves_ + chunk;
  tree_[node] = value;
  for (node >>= 1; node; node >>= 1) {
    const uint32_t m = std::max(tree_[2 * node], tree_[2 * node + 1]);
    // Once a parent keeps its value, everything above it is already right, so the climb can stop.
    if (tree_[node] == m) break;
    tree_[node] = m;
  }
}

void GapIndex::Refresh(uint32_t chunk) {
  const uint32_t lo = base_ + (chunk << kChunkShift);
  const uint32_t hi = lo + (1u << kChunkShift);
  uint32_t best = 0;
  for (auto it = gaps_.lower_bound(lo); it != gaps_.end() && it->first < hi; ++it)
    best = std::max(best, it->second);
  SetLeaf(chunk, best);
}

void GapIndex::Add(uint32_t start, uint32_t size) {
  if (!size) return;
  gaps_[start] = size;
  Refresh(ChunkOf(start));
}

void GapIndex::Remove(uint32_t start) {
  if (gaps_.erase(start)) Refresh(ChunkOf(start));
}

void GapIndex::ReplaceFrom(uint32_t from,
                           const std::vector<std::pair<uint32_t, uint32_t>>& fresh) {
  auto first = gaps_.lower_bound(from);
  uint32_t lastChunk = ChunkOf(from);
  // Chunks that held only old gaps must be visited too, or their leaves would keep the sizes of
  // erased gaps.
  if (!gaps_.empty() && std::prev(gaps_.end())->first >= from)
    lastChunk = std::max(lastChunk, ChunkOf(std::prev(gaps_.end())->first));
  gaps_.erase(first, gaps_.end());
  for (const auto& [start, size] : fresh) {
    gaps_.emplace_hint(gaps_.end(), start, size);
    lastChunk = std::max(lastChunk, ChunkOf(start));
  }
  // One pass over the new gaps gives each touched chunk its maximum.
  auto it = gaps_.lower_bound(base_ + (ChunkOf(from) << kChunkShift));
  for (uint32_t chunk = ChunkOf(from); chunk <= lastChunk; ++chunk) {
    const uint32_t hi = base_ + ((chunk + 1) << kChunkShift);
    uint32_t best = 0;
    for (; it != gaps_.end() && it->first < hi; ++it) best = std::max(best, it->second);
    if (tree_[leaves_ + chunk] != best) SetLeaf(chunk, best);
  }
}

uint32_t GapIndex::FirstLarger(uint32_t r) const {
  if (tree_.empty() || tree_[1] <= r) return 0;
  // Going left whenever the left maximum suffices finds the lowest chunk: with leaves 8, 32, 0, 64
  // and r = 16 the walk ends at chunk 1.
  uint32_t node = 1;
  while (node < leaves_) node = tree_[2 * node] > r ? 2 * node : 2 * node + 1;
  const uint32_t lo = base_ + ((node - leaves_) << kChunkShift);
  for (auto it = gaps_.lower_bound(lo); it != gaps_.end(); ++it)
    if (it->second > r) return it->first;
  return 0;
}

}  // namespace pwml
