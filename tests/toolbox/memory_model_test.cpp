// The heap against a direct model of its placement rules: first the end of the committed region,
// then the first gap strictly larger than the footprint walking from the arena start, then a full
// compaction, then growth; a highest block of a page or more grows where it is; every 40th
// disposal compacts and gives back whole free pages.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "tests/support/test_support.h"
#include "toolbox/pwml.h"

namespace {

struct Model {
  struct Block {
    int32_t size;
    int handle;
  };
  std::map<uint32_t, Block> blocks;  // offset from the arena start
  std::map<int, uint32_t> where;     // handle -> offset
  std::map<int, bool> locked;
  uint32_t committed = 0;
  int disposals = 0;

  static uint32_t Align(uint32_t n) { return n == 0 ? 8 : (n + 7) & ~7u; }
  static uint32_t End(uint32_t a, int32_t size) { return Align(a + uint32_t(size == 0 ? 8 : size)); }
  uint32_t Used() const { return blocks.empty() ? 0 : End(blocks.rbegin()->first, blocks.rbegin()->second.size); }

  void Compact() {
    std::map<uint32_t, Block> old;
    old.swap(blocks);
    uint32_t cursor = 0;
    for (auto& [a, b] : old) {
      uint32_t at = (locked[b.handle] || a == cursor) ? a : cursor;
      blocks[at] = b;
      where[b.handle] = at;
      cursor = End(at, b.size);
    }
  }
  // Offset for a new block, or -1 when the arena is full.
  int64_t Allocate(int32_t n) {
    uint32_t r = Align(uint32_t(std::max(n, 0)));
    if (Used() + r < committed) return Used();
    uint32_t cursor = 0;
    for (auto& [a, b] : blocks) {
      if (cursor + r < a) return cursor;
      cursor = End(a, b.size);
    }
    Compact();
    if (Used() + r < committed) return Used();
    if (committed >= 83886080) return -1;
    while (committed < Used() + r) {
      if (committed + 65536 > 83886080) return -1;
      committed += 65536;
    }
    return Used();
  }
  void Dispose(int h) {
    blocks.erase(where[h]);
    where.erase(h);
    locked.erase(h);
    if (++disposals >= 40) {
      disposals = 0;
      Compact();
      uint32_t pages = (committed - Used()) / 65536;
      if (pages >= 2) committed -= (pages - 1) * 65536;
    }
  }
  void Resize(int h, int32_t n) {
    auto it = blocks.find(where[h]);
    auto next = std::next(it);
    if (next != blocks.end() && next->first - it->first >= Align(uint32_t(n))) {
      it->second.size = n;
      return;
    }
    if (next == blocks.end() && it->second.size >= 65536 && n > it->second.size) {
      const uint64_t span = uint64_t(it->first) + Align(uint32_t(n));
      if (span <= 83886080) {
        while (committed < span) committed += 65536;
        it->second.size = n;
        return;
      }
    }
    int64_t at = Allocate(n);
    if (at < 0) return;
    Block b = blocks[where[h]];
    blocks.erase(where[h]);
    b.size = n;
    blocks[uint32_t(at)] = b;
    where[h] = uint32_t(at);
  }
};

// A live block of the heap under test: a handle, or a pointer block (locked, never moves).
struct Live {
  Handle handle;
  Ptr pointer;
  char* Block() const { return pointer ? pointer : *handle; }
};

TEST(MemoryManagerModel, RandomSequencesPlaceEveryBlockWhereTheRulesSay) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    pwtest::RestartToolbox();
    std::mt19937 rng(seed);
    Model model;
    std::vector<Live> blocks;  // index = model handle id
    std::vector<int> live;
    Handle first = pwml_NewHandle(8);
    const uintptr_t arena = reinterpret_cast<uintptr_t>(*first);
    blocks.push_back({first, nullptr});
    live.push_back(0);
    model.committed = 65536;
    model.blocks[0] = {8, 0};
    model.where[0] = 0;

    for (int step = 0; step < 6000; ++step) {
      const int op = int(rng() % 10);
      if (op < 4 || live.size() < 3) {
        const int32_t n = int32_t(rng() % (rng() % 8 == 0 ? 20000 : 200));
        const int64_t expect = model.Allocate(n);
        ASSERT_GE(expect, 0);
        const bool pointer = rng() % 5 == 0;
        Live b = pointer ? Live{nullptr, pwml_NewPtr(n)} : Live{pwml_NewHandle(n), nullptr};
        ASSERT_TRUE(b.handle || b.pointer);
        blocks.push_back(b);
        const int id = int(blocks.size()) - 1;
        model.blocks[uint32_t(expect)] = {n, id};
        model.where[id] = uint32_t(expect);
        model.locked[id] = pointer;
        live.push_back(id);
      } else if (op < 7) {
        const size_t k = rng() % live.size();
        const Live& b = blocks[size_t(live[k])];
        if (b.pointer)
          pwml_DisposePtr(b.pointer);
        else
          pwml_DisposeHandle(b.handle);
        model.Dispose(live[k]);
        live.erase(live.begin() + long(k));
      } else {
        // Now and then the highest block, so that large highest blocks grow too.
        const bool top = op >= 7 && rng() % 2 == 0;
        const int id = top ? model.blocks.rbegin()->second.handle : live[rng() % live.size()];
        const Live& b = blocks[size_t(id)];
        if (b.pointer) continue;
        if (op < 9) {
          const int32_t n = top ? model.blocks[model.where[id]].size + 40000 + int32_t(rng() % 30000)
                                : int32_t(rng() % 400);
          pwml_SetHandleSize(b.handle, n);
          model.Resize(id, n);
        } else {
          const bool lock = rng() % 2;
          lock ? pwml_HLock(b.handle) : pwml_HUnlock(b.handle);
          model.locked[id] = lock;
        }
      }
      ASSERT_EQ(pwml_CurrentHeapSize(), int32_t(model.committed)) << seed << " step " << step;
      for (int id : live)
        ASSERT_EQ(reinterpret_cast<uintptr_t>(blocks[size_t(id)].Block()) - arena, model.where[id])
            << "seed " << seed << " step " << step << " block " << id;
    }
  }
}

}  // namespace
