/*
 * Serves the Toolbox memory calls, either by passing them to a bound media layer or from a heap of
 * its own. That heap is a table of master pointers and an arena of blocks; a handle points at a
 * table entry, so its block can move while the handle stays the same. memoryMap_ orders the blocks
 * by address, gaps_ holds the free ranges between them, and settledEnd_ tells compaction where to
 * begin. An allocation, a resize or a disposal may compact and so move unlocked blocks, which
 * makes raw pointers into them stale. PWMLInitMemory chooses the mode and must run before the
 * calls do useful work; PWMLTermMemory ends it.
 */
#include "toolbox/memory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/lowmem/lowmem.h"
#include "toolbox/memory_manager.h"
#include "toolbox/qtbinding.h"
#include "toolbox/memory_calls.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace pwml {

// Null before the start, after the end and while a media layer serves the calls, so the exported
// functions test it before use.
PWMLMemMgr* gMemMgr = nullptr;

namespace {

bool gMemoryUsesQuickTime = false;
// Outlives the manager: a setting made while none exists is applied by Make.
bool gHeapScramble = false;
// Rises at each start and is not reset at the end, so a handle kept from an earlier heap can be
// told by the number noted with it.
int32_t gHeapGeneration = 0;

// PWMLBindMemoryQT copies an array of addresses over this structure, so its members must stay
// plain function pointers in the order of kMemoryNames.
PWML_FORWARDING_TABLE(QuickTimeMemory, kMemoryNames, PWML_MEMORY_CALLS);
QuickTimeMemory gQT{};

// Drops the upper half of the address. That loses nothing for the arena, which lies below 4 GiB,
// but a caller's pointer needs a range check first, as in IsBlock.
uint32_t Addr(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }
char* AtAddr(uint32_t a) { return reinterpret_cast<char*>(uintptr_t(a)); }

void PoisonRange([[maybe_unused]] uint32_t a, [[maybe_unused]] uint32_t n) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(AtAddr(a), n);
#endif
}
void UnpoisonRange([[maybe_unused]] uint32_t a, [[maybe_unused]] uint32_t n) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(AtAddr(a), n);
#endif
}

}  // namespace

// --- the heap ---

PWMLMemMgr* PWMLMemMgr::Make() {
  // The table is committed whole, while the arena is only reserved and gets its pages from
  // CommitUpTo. The members are set once both ranges are held, so the failure paths release the
  // table themselves before deleting the object.
  auto* m = new (std::nothrow) PWMLMemMgr;
  if (!m) return nullptr;
  const size_t tableBytes = size_t(kTableEntries) * sizeof(MasterPointerEntry);
  void* table = pwlowmem::Reserve(tableBytes, pwlowmem::kMasterTableBase);
  if (!table || !pwlowmem::Commit(table, tableBytes)) {
    if (table) pwlowmem::Release(table);
    delete m;
    return nullptr;
  }
  void* arena = pwlowmem::Reserve(kArenaBytes, pwlowmem::kArenaBase);
  if (!arena) {
    pwlowmem::Release(table);
    delete m;
    return nullptr;
  }
  m->table_ = static_cast<MasterPointerEntry*>(table);
  m->arena_ = static_cast<char*>(arena);
  // Rounds up to whole 64-bit words: 100 entries would need two.
  m->inUseBits_.assign((kTableEntries + 63) / 64, 0);
  m->gaps_.Reset(m->ArenaStart(), kArenaBytes);
  m->SetScramble(gHeapScramble);
  return m;
}

PWMLMemMgr::~PWMLMemMgr() {
  // The shadow of the range outlives the mapping; the next manager gets the same addresses.
  SetScramble(false);
  if (arena_) pwlowmem::Release(arena_);
  if (table_) pwlowmem::Release(table_);
}

uint32_t PWMLMemMgr::ArenaStart() const { return Addr(arena_); }

// The end includes the last block's alignment padding. The space behind it is not listed in gaps_,
// so AllocateBlock looks there separately.
uint32_t PWMLMemMgr::UsedEnd() const {
  if (memoryMap_.empty()) return ArenaStart();
  const auto& last = *memoryMap_.rbegin();
  return BlockEnd(last.first, last.second.size);
}

bool PWMLMemMgr::InTable(const void* h) const {
  auto p = reinterpret_cast<uintptr_t>(h);
  auto t = reinterpret_cast<uintptr_t>(table_);
  // The first test keeps the subtraction from wrapping. An address in the middle of an entry
  // passes as well, and IndexOf rounds it down to that entry.
  return p >= t && (p - t) / sizeof(MasterPointerEntry) < kTableEntries;
}

uint32_t PWMLMemMgr::IndexOf(Handle h) const {
  return uint32_t((reinterpret_cast<uintptr_t>(h) - reinterpret_cast<uintptr_t>(table_)) /
                  sizeof(MasterPointerEntry));
}

MasterPointerEntry* PWMLMemMgr::EntryOf(Handle h) const {
  return InTable(h) ? &table_[IndexOf(h)] : nullptr;
}

bool PWMLMemMgr::IsBlock(const void* p) const {
  auto v = reinterpret_cast<uintptr_t>(p);
  // Accepts only the exact start of a block. The range test comes first because a cut-off 64-bit
  // address could match a block by chance.
  return v <= 0xFFFFFFFFu && memoryMap_.count(uint32_t(v)) != 0;
}

// Changes the count only when the bit really changes, so marking twice does no harm. Freeing
// lowers firstFreeHint_, which keeps the rule that no entry below the hint is free.
void PWMLMemMgr::MarkInUse(uint32_t index, bool inUse) {
  uint64_t bit = uint64_t(1) << (index % 64);
  uint64_t& word = inUseBits_[index / 64];
  if (inUse && !(word & bit)) {
    word |= bit;
    ++inUseCount_;
  } else if (!inUse && (word & bit)) {
    word &= ~bit;
    --inUseCount_;
    firstFreeHint_ = std::min(firstFreeHint_, index);
  }
}

// Finds the lowest free entry but does not mark it; callers do that once the block exists, so a
// failed allocation leaves the table as it was. Returns kTableEntries when the table is full.
uint32_t PWMLMemMgr::TakeFreeEntry() {
  for (uint32_t w = firstFreeHint_ / 64; w < inUseBits_.size(); ++w) {
    uint64_t word = inUseBits_[w];
    // Treats entries below the hint as taken. A hint of 70 lies in word 1 at bit 6, so bits 0 to 5
    // are set before the search for the lowest clear bit.
    if (w == firstFreeHint_ / 64) word |= (uint64_t(1) << (firstFreeHint_ % 64)) - 1;
    if (word == ~uint64_t(0)) continue;
    uint32_t index = w * 64 + uint32_t(__builtin_ctzll(~word));
    // The last word can have bits past the end of the table.
    if (index >= kTableEntries) break;
    firstFreeHint_ = index;
    return index;
  }
  firstFreeHint_ = kTableEntries;
  return kTableEntries;
}

// The entry of a block is kept beside it in the memory map; only this manager writes master
// pointers, so the entry kept there is the one a scan of the table would find first.
Handle PWMLMemMgr::HandleOfPointer(const void* p) const {
  auto v = reinterpret_cast<uintptr_t>(p);
  if (!p || v > 0xFFFFFFFFu) return nullptr;
  auto it = memoryMap_.find(uint32_t(v));
  if (it == memoryMap_.end()) return nullptr;
  return reinterpret_cast<Handle>(&table_[it->second.entry]);
}

// Finds the block that contains p, for callers that must find their source again after an
// allocation. A pointer to 0x1010 in a 40-byte block at 0x1000 gives that block's handle and
// offset 16. Locked blocks answer null because compaction leaves them in place. The offset is
// written only on success.
Handle PWMLMemMgr::UnlockedHandleHolding(const void* p, ptrdiff_t* offset) const {
  auto v = reinterpret_cast<uintptr_t>(p);
  if (!p || v > 0xFFFFFFFFu) return nullptr;
  auto it = memoryMap_.upper_bound(uint32_t(v));
  if (it == memoryMap_.begin()) return nullptr;
  --it;
  const uint32_t address = it->first;
  const MasterPointerEntry& e = table_[it->second.entry];
  if (v >= uint64_t(address) + uint32_t(std::max(it->second.size, 0)) || Addr(e.masterPointer) != address ||
      (e.flags & kEntryLocked))
    return nullptr;
  *offset = ptrdiff_t(v - address);
  return reinterpret_cast<Handle>(&table_[it->second.entry]);
}

int32_t PWMLMemMgr::AllocatedMemory() const {
  int64_t sum = 0;
  // Sums the requested sizes without padding, except that an empty block counts as 8 bytes.
  for (const auto& [address, block] : memoryMap_) sum += block.size == 0 ? 8 : block.size;
  return int32_t(sum);
}

// End of the block before address (the arena start when there is none).
uint32_t PWMLMemMgr::EndBefore(uint32_t address) const {
  auto it = memoryMap_.lower_bound(address);
  if (it == memoryMap_.begin()) return ArenaStart();
  --it;
  return BlockEnd(it->first, it->second.size);
}

// The address must lie in free space. The gap around it is replaced by what remains on each side:
// with free space from 0x100 to 0x180, a block with a footprint of 0x40 at 0x100 leaves a gap of
// 0x40 at 0x140. Nothing is added above the highest block.
void PWMLMemMgr::InsertBlock(uint32_t address, int32_t size, uint32_t entry) {
  const uint32_t before = EndBefore(address);
  auto it = memoryMap_.emplace(address, BlockInfo{size, entry}).first;
  gaps_.Remove(before);
  gaps_.Add(before, address - before);
  auto next = std::next(it);
  if (next != memoryMap_.end()) {
    const uint32_t end = BlockEnd(address, size);
    gaps_.Add(end, next->first - end);
  }
  if (scramble_) Occupy(address, size);
}

// Joins the block with the gaps on both sides. With free space at 0x100 and 0x180, erasing a block
// from 0x140 to 0x180 leaves one gap from 0x100 up to the next block. When the highest block goes,
// no gap is added; UsedEnd simply falls.
void PWMLMemMgr::EraseBlock(uint32_t address) {
  auto it = memoryMap_.find(address);
  if (it == memoryMap_.end()) return;
  if (scramble_) Vacate(address, BlockEnd(address, it->second.size) - address);
  const uint32_t before = EndBefore(address);
  gaps_.Remove(before);
  gaps_.Remove(BlockEnd(address, it->second.size));
  Unsettle(address);
  it = memoryMap_.erase(it);
  if (it != memoryMap_.end()) gaps_.Add(before, it->first - before);
}

// The caller has checked that the block exists and that the new size fits. Only the gap behind the
// block changes: it is keyed by its start, so the old one is removed before the new one is added.
void PWMLMemMgr::ResizeBlockInPlace(uint32_t address, int32_t size) {
  auto it = memoryMap_.find(address);
  gaps_.Remove(BlockEnd(address, it->second.size));
  Unsettle(address);
  if (scramble_) {
    Occupy(address, size);
    if (size < it->second.size) Vacate(address + uint32_t(size), uint32_t(it->second.size - size));
  }
  it->second.size = size;
  auto next = std::next(it);
  if (next != memoryMap_.end()) {
    const uint32_t end = BlockEnd(address, size);
    gaps_.Add(end, next->first - end);
  }
}

// A large highest block that grows stays where it is, taking the committed room behind it (and
// committing pages for it as an allocation at the end would): copying it to the end on every
// step would make a block grown step by step cost the square of its size. Small blocks, and any
// block that shrinks, still move.
bool PWMLMemMgr::GrowsHighestInPlace(uint32_t address, int32_t oldSize, int32_t n) {
  if (oldSize < int32_t(kPageBytes) || n <= oldSize) return false;
  const uint64_t span = uint64_t(address - ArenaStart()) + AlignBlockSize(uint32_t(n));
  if (span < uint64_t(committedPages_) * kPageBytes) return true;
  // When no more pages can be had, SetHandleSize goes on to AllocateBlock, which may still find
  // room in a gap or by compacting.
  return span <= kArenaBytes && CommitUpTo(span);
}

// A block that was locked during the last compaction may be movable now. Without this note
// CompactArena would take the arena as settled and never close the gap before it.
void PWMLMemMgr::NoteUnlocked(Handle h) {
  MasterPointerEntry* e = EntryOf(h);
  if (e && e->masterPointer) Unsettle(Addr(e->masterPointer));
}

uint32_t PWMLMemMgr::AllocateBlock(int32_t n) {
  // Only finds an address: the caller must record the block with InsertBlock before allocating
  // again. It may compact, so addresses read before the call can be stale after it. Zero means
  // failure, with lastError set, and a negative size counts as zero.
  const uint32_t r = AlignBlockSize(uint32_t(std::max(n, 0)));
  const uint32_t start = ArenaStart();
  auto fitsAtEnd = [&] {
    // The comparison is strict, so a block that would exactly fill the committed region goes on to
    // the next steps.
    return uint64_t(UsedEnd() - start) + r < uint64_t(committedPages_) * kPageBytes;
  };
  // 1. Behind the last block while the committed region has room there.
  if (fitsAtEnd()) return UsedEnd();
  // 2. The first gap, in address order, strictly larger than the footprint.
  if (uint32_t gap = gaps_.FirstLarger(r)) return gap;
  // 3. Compact, then try the end again.
  CompactArena();
  if (fitsAtEnd()) return UsedEnd();
  // 4. Grow the committed region page by page.
  if (uint64_t(committedPages_) * kPageBytes >= kArenaBytes) {
    lastError = memFullErr;
    return 0;
  }
  if (!CommitUpTo(uint64_t(UsedEnd() - start) + r)) {
    lastError = memFullErr;
    return 0;
  }
  return UsedEnd();
}

// Commits pages one at a time until usedBytes fit; pages already committed stay on failure.
bool PWMLMemMgr::CommitUpTo(uint64_t usedBytes) {
  while (uint64_t(committedPages_) * kPageBytes < usedBytes) {
    const uint32_t page = committedPages_ * kPageBytes;
    if (uint64_t(committedPages_ + 1) * kPageBytes > kArenaBytes ||
        !pwlowmem::Commit(arena_ + page, kPageBytes))
      return false;
    ++committedPages_;
    // Fresh pages belong to no block yet, so under the scramble they are painted like any other
    // free space.
    if (scramble_) Vacate(ArenaStart() + page, kPageBytes);
  }
  return true;
}

// Compaction starts at the first block that may move; what lies below is already compact, so
// the result is that of a pass from the arena start.
void PWMLMemMgr::CompactArena() {
  // The largest value means that nothing has changed since the last pass that would let a block
  // move.
  if (settledEnd_ == UINT32_MAX) return;
  auto it = memoryMap_.lower_bound(settledEnd_);
  const uint32_t from = EndBefore(settledEnd_);
  const uint32_t oldEnd = UsedEnd();
  // The moves below write into free space, which is poisoned while the scramble is on; Repaint
  // restores the marks at the end.
  if (scramble_ && oldEnd > from) UnpoisonRange(from, oldEnd - from);
  uint32_t cursor = from;
  std::vector<std::pair<uint32_t, uint32_t>> gaps;
  // Blocks slide down in address order, so a copy never overwrites a block that has yet to move,
  // though it may overlap its own old place.
  while (it != memoryMap_.end()) {
    const uint32_t address = it->first;
    const BlockInfo block = it->second;
    MasterPointerEntry& e = table_[block.entry];
    if (!e.masterPointer || Addr(e.masterPointer) != address) {  // nobody points to it
      it = memoryMap_.erase(it);
      continue;
    }
    // A locked block stays put and the free space before it becomes a gap, which later blocks do
    // not go back to fill. With the cursor at 0x100 and a locked block at 0x180, a gap of 0x80 is
    // noted and packing resumes behind the block.
    if ((e.flags & kEntryLocked) || address == cursor) {
      if (address > cursor) gaps.emplace_back(cursor, address - cursor);
      cursor = address;
    } else {
      // The highest block that is about to move again is copied once, by the resize.
      if (block.entry == resizingEntry_ && std::next(it) == memoryMap_.end())
        resizingBytesAt_ = address;
      else
        std::memmove(AtAddr(cursor), AtAddr(address), size_t(block.size));
      // Changes the map's key in place. This keeps the map in order because the new address is
      // below the old one and not below the end of the block before.
      it->first.value = cursor;
      e.masterPointer = AtAddr(cursor);
    }
    ++it;
    cursor = BlockEnd(cursor, block.size);
  }
  gaps_.ReplaceFrom(from, gaps);
  settledEnd_ = UINT32_MAX;
  if (scramble_) Repaint(from, oldEnd);
}

// --- the scramble of the tests ---

void PWMLMemMgr::SetScramble(bool on) {
  if (on == scramble_) return;
  scramble_ = on;
  const uint32_t start = ArenaStart();
  if (on) {
    Repaint(start, start + uint32_t(CommittedBytes()));
  } else {
    // Uses the highest address ever painted instead of the committed size, because ReclaimArena
    // can shrink the region while the shadow marks above it remain.
    if (paintedEnd_ > start) UnpoisonRange(start, paintedEnd_ - start);
    paintedEnd_ = 0;
  }
}

// Stamps each block with the number of this call, so notes from earlier calls stop matching in
// NotedOf without the array being cleared.
void PWMLMemMgr::NoteAddresses() {
  if (noted_.empty()) noted_.assign(kTableEntries, NotedBlock{});
  ++callSerial_;
  for (const auto& [address, block] : memoryMap_)
    noted_[block.entry] = {address, BlockEnd(address, block.size), callSerial_};
}

const PWMLMemMgr::NotedBlock* PWMLMemMgr::NotedOf(uint32_t entry) const {
  return !noted_.empty() && noted_[entry].call == callSerial_ ? &noted_[entry] : nullptr;
}

void PWMLMemMgr::Vacate(uint32_t address, uint32_t bytes) {
  if (!bytes) return;
  // The range may already be poisoned, and the fill itself would then be reported; so it is
  // opened, painted and closed again.
  UnpoisonRange(address, bytes);
  std::memset(AtAddr(address), kScramblePoison, bytes);
  PoisonRange(address, bytes);
  paintedEnd_ = std::max(paintedEnd_, address + bytes);
}

void PWMLMemMgr::Occupy(uint32_t address, int32_t size) {
  if (size > 0) UnpoisonRange(address, uint32_t(size));
}

// Advances by the exact size and not the footprint, so the padding behind a block is painted too
// and a write just past its end can be caught.
void PWMLMemMgr::Repaint(uint32_t lo, uint32_t hi) {
  uint32_t cursor = lo;
  for (auto it = memoryMap_.lower_bound(lo); it != memoryMap_.end() && uint32_t(it->first) < hi; ++it) {
    const uint32_t address = it->first;
    if (address > cursor) Vacate(cursor, address - cursor);
    Occupy(address, it->second.size);
    cursor = address + uint32_t(it->second.size);
  }
  if (cursor < hi) Vacate(cursor, hi - cursor);
}

// Moves every unlocked block, in address order. Scrambles alternate: one puts the blocks above
// everything that was in use when the call began, the next packs them from the arena start between
// the locked blocks. So a pointer kept from before the call points into bytes no block has now. A
// packed block never stays where it is or goes back where it was; it goes 8 bytes further.
void PWMLMemMgr::Scramble() {
  if (memoryMap_.empty()) return;
  std::vector<ScrambleMove> moves;
  std::vector<std::pair<uint32_t, BlockInfo>> locked;
  for (const auto& [address, block] : memoryMap_) {
    const MasterPointerEntry& e = table_[block.entry];
    if (!e.masterPointer || Addr(e.masterPointer) != address) continue;  // dropped, as compaction does
    if (e.flags & kEntryLocked) locked.emplace_back(address, block);
    else moves.push_back({address, 0, block});
  }
  const uint32_t start = ArenaStart();
  const uint32_t oldEnd = UsedEnd();
  uint64_t newEnd = 0;
  bool placed = false;
  upward_ = !upward_;
  if (upward_) {
    // Above where any moving block was when the call began (a compaction may have lowered them).
    newEnd = oldEnd;
    for (const ScrambleMove& m : moves)
      if (const NotedBlock* n = NotedOf(m.block.entry)) newEnd = std::max<uint64_t>(newEnd, n->end);
    for (ScrambleMove& m : moves) {
      m.to = uint32_t(newEnd);
      newEnd += BlockEnd(0, m.block.size);
    }
    // If the arena cannot hold the blocks above their old places, placed stays false and the
    // packed layout below is used, although upward_ has already flipped.
    placed = newEnd - start <= kArenaBytes && CommitUpTo(newEnd - start);
  }
  if (!placed) {
    // Kept clear: the locked blocks, and where the moving blocks were when the call began.
    std::vector<std::pair<uint32_t, uint32_t>> taken;
    for (const auto& [address, block] : locked) taken.emplace_back(address, BlockEnd(address, block.size));
    for (const ScrambleMove& m : moves)
      if (const NotedBlock* n = NotedOf(m.block.entry)) taken.emplace_back(n->address, n->end);
    std::sort(taken.begin(), taken.end());
    uint32_t cursor = start;
    size_t k = 0;
    for (ScrambleMove& m : moves) {
      const uint32_t footprint = BlockEnd(0, m.block.size);
      for (;;) {
        // Checked again after each jump, since skipping a taken range can land on the block's own
        // old address.
        if (cursor == m.from) cursor += 8;
        while (k < taken.size() && taken[k].second <= cursor) ++k;
        // The first range not yet passed that the block would reach; ranges may overlap.
        size_t hit = k;
        while (hit < taken.size() && taken[hit].first < cursor + footprint && taken[hit].second <= cursor) ++hit;
        // The jump goes to the end of the range in the way: a footprint of 0x40 at 0x100 meets a
        // range from 0x120 to 0x160, so the next try starts at 0x160.
        if (hit < taken.size() && taken[hit].first < cursor + footprint) {
          cursor = taken[hit].second;
          continue;
        }
        break;
      }
      m.to = cursor;
      cursor += footprint;
    }
    newEnd = cursor;
    if (!locked.empty()) newEnd = std::max<uint64_t>(newEnd, BlockEnd(locked.back().first, locked.back().second.size));
    // Without room for the shifted layout the blocks are only compacted.
    if (!CommitUpTo(newEnd - start)) {
      Unsettle(start);
      CompactArena();
      return;
    }
  }
  size_t total = 0;
  for (const ScrambleMove& m : moves) total += size_t(m.block.size);
  // The new places may overlap the old places of other blocks, so every moving block is copied out
  // before any is written back.
  std::vector<char> saved(total);
  size_t at = 0;
  for (const ScrambleMove& m : moves) {
    if (m.block.size > 0) std::memcpy(saved.data() + at, AtAddr(m.from), size_t(m.block.size));
    at += size_t(m.block.size);
  }
  const uint32_t hi = std::max(oldEnd, uint32_t(newEnd));
  UnpoisonRange(start, hi - start);
  memoryMap_.clear();
  for (const auto& [address, block] : locked) memoryMap_.emplace(address, block);
  at = 0;
  for (const ScrambleMove& m : moves) {
    if (m.block.size > 0) std::memcpy(AtAddr(m.to), saved.data() + at, size_t(m.block.size));
    at += size_t(m.block.size);
    table_[m.block.entry].masterPointer = AtAddr(m.to);
    memoryMap_.emplace(m.to, m.block);
  }
  std::vector<std::pair<uint32_t, uint32_t>> gaps;
  uint32_t end = start;
  for (const auto& [address, block] : memoryMap_) {
    if (address > end) gaps.emplace_back(end, address - end);
    end = BlockEnd(address, block.size);
  }
  gaps_.ReplaceFrom(start, gaps);
  // The new layout leaves free space at or near the start, so the next compaction has to begin
  // there.
  Unsettle(start);
  Repaint(start, hi);
}

// Returns free pages to the system but keeps one whole free page, so the next small allocation
// need not commit again. With 5 pages committed and 1.5 in use, 3 whole pages are free, 2 are
// given back and 3 stay committed.
void PWMLMemMgr::ReclaimArena() {
  CompactArena();
  const uint32_t freeBytes = committedPages_ * kPageBytes - (UsedEnd() - ArenaStart());
  const uint32_t pages = freeBytes / kPageBytes;
  if (pages >= 2) {
    committedPages_ -= pages - 1;
    pwlowmem::Decommit(arena_ + size_t(committedPages_) * kPageBytes,
                       size_t(pages - 1) * kPageBytes);
  }
}

// The entry is filled in and marked only after a block is found, so failure changes nothing in the
// table. It must point at the block before the next compaction, which drops blocks their entry
// does not point to. A size of zero or less still gives a block with its own address.
Handle PWMLMemMgr::NewHandle(Size size) {
  lastError = noErr;
  const ScrambleScope scramble(this);
  const int32_t n = std::max(size, 0);
  const uint32_t index = TakeFreeEntry();
  if (index >= kTableEntries) {
    lastError = memAdrErr;
    return nullptr;
  }
  const uint32_t address = AllocateBlock(n);
  if (!address) return nullptr;
  MasterPointerEntry& e = table_[index];
  e.flags = kEntryInUse;
  e.masterPointer = AtAddr(address);
  MarkInUse(index, true);
  InsertBlock(address, n, index);
  return reinterpret_cast<Handle>(&e);
}

void PWMLMemMgr::DisposeHandle(Handle h) {
  lastError = noErr;
  const ScrambleScope scramble(this);
  if (MasterPointerEntry* e = EntryOf(h)) {
    if (e->masterPointer) EraseBlock(Addr(e->masterPointer));
    e->masterPointer = nullptr;
    e->flags = 0;
    MarkInUse(IndexOf(h), false);
  }
  // Calls with a foreign handle count as well. With a scheme of 40 each 40th call compacts and may
  // move unlocked blocks. The cast turns a negative scheme into a huge number, so -1 puts
  // reclaiming off for 4294967295 calls; zero reclaims on every call.
  if (++disposalCounter_ >= uint32_t(reclaimScheme)) {
    disposalCounter_ = 0;
    ReclaimArena();
  }
}

// Reads through h without a probe, which pwml_GetHandleSize does beforehand. An emptied handle
// gives 0 with no error, whereas a pointer that starts no block gives 0 with memAdrErr.
Size PWMLMemMgr::GetHandleSize(Handle h) {
  lastError = noErr;
  if (!h || !*h) return 0;
  auto it = memoryMap_.find(Addr(*h));
  // The lookup used only the low 32 bits, so a match from a pointer above 4 GiB must be rejected
  // here.
  if (reinterpret_cast<uintptr_t>(*h) > 0xFFFFFFFFu || it == memoryMap_.end()) {
    lastError = memAdrErr;
    return 0;
  }
  return it->second.size;
}

void PWMLMemMgr::SetHandleSize(Handle h, Size n) {
  lastError = noErr;
  const ScrambleScope scramble(this);
  MasterPointerEntry* e = EntryOf(h);
  // These cases change nothing and still leave noErr. An emptied handle gets a new block through
  // ReallocateHandle instead.
  if (!e || n < 0 || !e->masterPointer) return;
  auto it = memoryMap_.find(Addr(e->masterPointer));
  if (it == memoryMap_.end()) return;
  // 2. In place when the next block leaves room; the highest block moves, unless it is large and
  //    grows (below).
  auto next = std::next(it);
  // The distance to the next block counts any gap between them. A block at 0x1000 with its
  // neighbour at 0x1080 can take an aligned size of up to 0x80 without moving.
  if (next != memoryMap_.end() && next->first - it->first >= AlignBlockSize(uint32_t(n))) {
    ResizeBlockInPlace(it->first, n);
    return;
  }
  const int32_t oldSize = it->second.size;
  if (next == memoryMap_.end() && GrowsHighestInPlace(it->first, oldSize, n)) {
    ResizeBlockInPlace(it->first, n);
    return;
  }
  // 3. A compaction inside may move this block, so its address is read again afterwards. When it
  // is the highest block its bytes stay put in that compaction, nothing is moved onto them, and
  // they are copied once, straight to the new block.
  if (next == memoryMap_.end() && !scramble_) resizingEntry_ = IndexOf(h);
  const uint32_t address = AllocateBlock(n);
  const uint32_t bytesAt = resizingBytesAt_;
  resizingEntry_ = UINT32_MAX;
  resizingBytesAt_ = 0;
  const uint32_t oldAddress = Addr(e->masterPointer);
  if (!address) {
    // The compaction has already redirected the master pointer without copying the bytes.
    // Finishing that move here keeps the handle's contents when the allocation fails.
    if (bytesAt) std::memmove(AtAddr(oldAddress), AtAddr(bytesAt), size_t(oldSize));
    return;
  }
  // InsertBlock would open the range too, but it runs only after the copy.
  if (scramble_) Occupy(address, n);
  // The ranges may overlap. A block of 0x1000 bytes lowered from 0x1400 to 0x1000 can get its new
  // place at 0x2000, while its bytes still reach up to 0x2400.
  std::memmove(AtAddr(address), AtAddr(bytesAt ? bytesAt : oldAddress), size_t(std::min(oldSize, n)));
  e->masterPointer = AtAddr(address);
  e->flags = (e->flags | kEntryInUse) & ~kEntryPurgeable;
  // The old block stayed in the map until now, so the allocation could not hand out its space.
  // Erasing it first lets InsertBlock count that space in the gap before a new block placed behind
  // it.
  EraseBlock(oldAddress);
  InsertBlock(address, n, IndexOf(h));
}

// Resizes a live block, or gives a new one to an emptied handle, whose lock and purge flags are
// then cleared. If the allocation fails the entry stays empty.
void PWMLMemMgr::ReallocateHandle(Handle h, Size n) {
  lastError = noErr;
  MasterPointerEntry* e = EntryOf(h);
  if (e && e->masterPointer && IsBlock(e->masterPointer)) {
    SetHandleSize(h, n);
    return;
  }
  const ScrambleScope scramble(this);
  if (!e) return;
  n = std::max(n, 0);
  const uint32_t address = AllocateBlock(n);
  if (!address) return;
  e->masterPointer = AtAddr(address);
  e->flags = kEntryInUse;
  MarkInUse(IndexOf(h), true);
  InsertBlock(address, n, IndexOf(h));
}

// DisposeHandle also frees the table entry, so it is claimed again here; otherwise TakeFreeEntry
// could give it to another caller while this handle is still in use. The handle stays usable with
// a null master pointer until ReallocateHandle fills it.
void PWMLMemMgr::EmptyHandle(Handle h) {
  MasterPointerEntry* e = EntryOf(h);
  if (!e) return;
  DisposeHandle(h);
  e->flags = kEntryInUse;
  MarkInUse(IndexOf(h), true);
}

// --- start and end ---

OSErr PWMLInitMemory(void* quickTimeModule) {
  ++gHeapGeneration;
  if (quickTimeModule) {
    // Set before binding and kept if binding fails; calls then get default answers from the empty
    // table instead of using a heap of their own.
    gMemoryUsesQuickTime = true;
    return PWMLBindMemoryQT(quickTimeModule);
  }
  gMemMgr = PWMLMemMgr::Make();
  return gMemMgr ? noErr : memFullErr;
}

int32_t PWMLTermMemory() {
  int32_t status = 0;
  if (!gMemoryUsesQuickTime && gMemMgr) {
    try {
      delete gMemMgr;
    } catch (...) {
      status = pwmlShutdownExceptionErr;
    }
  }
  // Both modes are cleared together, so later calls find neither a manager nor a bound table and
  // answer with their defaults until the next start.
  gMemMgr = nullptr;
  gMemoryUsesQuickTime = false;
  gQT = QuickTimeMemory{};
  return status;
}

OSErr PWMLBindMemoryQT(void* quickTimeModule) {
  constexpr size_t count = sizeof(kMemoryNames) / sizeof(kMemoryNames[0]);
  void* addresses[count] = {};
  OSErr status = BindNames(quickTimeModule, kMemoryNames, addresses, count);
  // The table is copied only after complete success, so a failed binding leaves no partly filled
  // table.
  if (status == noErr) std::memcpy(&gQT, addresses, sizeof gQT);
  return status;
}

}  // namespace pwml

using namespace pwml;

// A bound media layer serves each call; a name it lacks falls back to no answer rather than a
// call through a null address.
#define PWML_FORWARD(name, ...)                                   \
  if (gMemoryUsesQuickTime) {                                     \
    if (gQT.name) return gQT.name(__VA_ARGS__);                   \
    return decltype(gQT.name(__VA_ARGS__))();                     \
  }

namespace {
constexpr Size kPlentyOfMemory = 2000000000;

// Whether a caller's handle can be read through without a fault.
bool HandleReadable(Handle h) {
  return h && (gMemMgr->InTable(h) || pwlowmem::IsReadable(h, sizeof(char*)));
}
}  // namespace

Handle pwml_NewHandle(Size size) {
  PWML_FORWARD(NewHandle, size);
  return gMemMgr ? gMemMgr->NewHandle(size) : nullptr;
}

Handle pwml_NewHandleClear(Size size) {
  PWML_FORWARD(NewHandleClear, size);
  if (!gMemMgr) return nullptr;
  Handle h = gMemMgr->NewHandle(size);
  if (h && size > 0) std::memset(*h, 0, size_t(size));
  return h;
}

// A pointer is the block of a hidden handle that is locked at once, so compaction leaves it in
// place. The handle is not returned; the other pointer calls find it again by the block's address.
Ptr pwml_NewPtr(Size size) {
  PWML_FORWARD(NewPtr, size);
  if (!gMemMgr) return nullptr;
  Handle h = gMemMgr->NewHandle(size);
  if (!h) return nullptr;
  gMemMgr->EntryOf(h)->flags |= kEntryLocked;
  return *h;
}

Ptr pwml_NewPtrClear(Size size) {
  PWML_FORWARD(NewPtrClear, size);
  Ptr p = pwml_NewPtr(size);
  if (p && size > 0) std::memset(p, 0, size_t(size));
  return p;
}

void pwml_DisposeHandle(Handle h) {
  PWML_FORWARD(DisposeHandle, h);
  if (gMemMgr) gMemMgr->DisposeHandle(h);
}

void pwml_DisposePtr(Ptr p) {
  PWML_FORWARD(DisposePtr, p);
  if (!gMemMgr) return;
  // Only the exact address from an allocation is found. Null or a pointer into the middle of a
  // block is ignored.
  if (Handle h = gMemMgr->HandleOfPointer(p)) gMemMgr->DisposeHandle(h);
}

Size pwml_GetHandleSize(Handle h) {
  PWML_FORWARD(GetHandleSize, h);
  if (!gMemMgr) return 0;
  // The probe guards the read of *h. A foreign unwritable handle or an emptied one gives 0 here
  // and leaves lastError untouched.
  if (h && (!(gMemMgr->InTable(h) || pwlowmem::IsWritable(h, sizeof(char*))) || !*h)) return 0;
  return gMemMgr->GetHandleSize(h);
}

Size pwml_GetPtrSize(Ptr p) {
  PWML_FORWARD(GetPtrSize, p);
  if (!gMemMgr) return 0;
  Handle h = gMemMgr->HandleOfPointer(p);
  return h ? gMemMgr->GetHandleSize(h) : 0;
}

void pwml_SetHandleSize(Handle h, Size size) {
  PWML_FORWARD(SetHandleSize, h, size);
  if (gMemMgr) gMemMgr->SetHandleSize(h, size);
}

void pwml_SetPtrSize(Ptr p, Size size) {
  PWML_FORWARD(SetPtrSize, p, size);
  if (!gMemMgr) return;
  if (Handle h = gMemMgr->HandleOfPointer(p)) gMemMgr->SetHandleSize(h, size);
}

void pwml_ReallocateHandle(Handle h, Size size) {
  PWML_FORWARD(ReallocateHandle, h, size);
  if (gMemMgr) gMemMgr->ReallocateHandle(h, size);
}

void pwml_EmptyHandle(Handle h) {
  PWML_FORWARD(EmptyHandle, h);
  if (gMemMgr) gMemMgr->EmptyHandle(h);
}

// An emptied handle is left alone, so it cannot be locked before it has a block. A readable handle
// outside the table only clears the error.
static void SetLocked(Handle h, bool locked) {
  if (!gMemMgr || !HandleReadable(h) || !*h) return;
  gMemMgr->lastError = noErr;
  if (MasterPointerEntry* e = gMemMgr->EntryOf(h)) {
    if (locked) {
      e->flags |= kEntryLocked;
    } else {
      e->flags &= ~kEntryLocked;
      gMemMgr->NoteUnlocked(h);
    }
  }
}

void pwml_HLock(Handle h) {
  PWML_FORWARD(HLock, h);
  SetLocked(h, true);
}

void pwml_HUnlock(Handle h) {
  PWML_FORWARD(HUnlock, h);
  SetLocked(h, false);
}

void pwml_HLockHi(Handle h) {
  PWML_FORWARD(HLockHi, h);
  pwml_MoveHHi(h);
  pwml_HLock(h);
}

// The own heap moves nothing here, so pwml_HLockHi amounts to a plain lock.
void pwml_MoveHHi(Handle h) {
  PWML_FORWARD(MoveHHi, h);
}

SInt8 pwml_HGetState(Handle h) {
  PWML_FORWARD(HGetState, h);
  if (!gMemMgr) return 0;
  MasterPointerEntry* e = gMemMgr->EntryOf(h);
  if (!e) {
    gMemMgr->lastError = nilHandleErr;
    // This is nilHandleErr cut to one byte: -109 + 256 = 147, or 0x93.
    return SInt8(0x93);
  }
  gMemMgr->lastError = noErr;
  // Bit 7 means locked and bit 6 purgeable, so a block with both flags gives 0xC0. pwml_HSetState
  // reads the same two bits and ignores the rest, which lets callers save a state and put it back.
  return SInt8(((e->flags & kEntryLocked) ? 0x80 : 0) | ((e->flags & kEntryPurgeable) ? 0x40 : 0));
}

void pwml_HSetState(Handle h, SInt8 state) {
  PWML_FORWARD(HSetState, h, state);
  if (!gMemMgr) return;
  gMemMgr->lastError = noErr;
  if (MasterPointerEntry* e = gMemMgr->EntryOf(h)) {
    const auto s = uint8_t(state);
    e->flags = (e->flags & ~(kEntryLocked | kEntryPurgeable)) | ((s & 0x80) ? kEntryLocked : 0) |
               ((s & 0x40) ? kEntryPurgeable : 0);
    if (!(e->flags & kEntryLocked)) gMemMgr->NoteUnlocked(h);
  }
}

OSErr pwml_HandToHand(Handle* h) {
  PWML_FORWARD(HandToHand, h);
  if (!gMemMgr) return 0;
  gMemMgr->lastError = noErr;
  if (!h || !*h) {
    gMemMgr->lastError = nilHandleErr;
    return nilHandleErr;
  }
  const Size size = gMemMgr->GetHandleSize(*h);
  Handle copy = gMemMgr->NewHandle(size);
  if (!copy) return memFullErr;
  // The source is read through its handle only now, because the allocation may have moved it. The
  // caller's variable then takes the copy, and the original handle is not disposed, so the caller
  // must keep its own reference to it.
  if (size > 0) std::memmove(*copy, **h, size_t(size));
  *h = copy;
  return noErr;
}

OSErr pwml_PtrToHand(const void* src, Handle* dst, Size size) {
  PWML_FORWARD(PtrToHand, src, dst, size);
  if (!gMemMgr) return 0;
  gMemMgr->lastError = noErr;
  const size_t n = size_t(std::max(size, 0));
  if (!pwlowmem::IsReadable(src, n) || !dst) {
    gMemMgr->lastError = memAdrErr;
    return memAdrErr;
  }
  // The source may lie in an unlocked block that the allocation moves.
  ptrdiff_t offset = 0;
  Handle owner = gMemMgr->UnlockedHandleHolding(src, &offset);
  Handle h = gMemMgr->NewHandle(size);
  if (!h) return memFullErr;
  // Without an owner the source cannot be moved by the allocation, so the pointer passed in still
  // holds.
  if (n) std::memmove(*h, owner ? *owner + offset : src, n);
  *dst = h;
  return noErr;
}

OSErr pwml_PtrAndHand(const void* src, Handle h, Size size) {
  PWML_FORWARD(PtrAndHand, src, h, size);
  if (!gMemMgr) return 0;
  const Size old = gMemMgr->GetHandleSize(h);
  if (gMemMgr->lastError != noErr) return OSErr(gMemMgr->lastError);
  // The source may lie in a block that moves while h grows (h's own block among them).
  const auto* s = static_cast<const char*>(src);
  const char* block = (h && *h) ? *h : nullptr;
  ptrdiff_t offset = 0;
  // The block of h is tested separately because UnlockedHandleHolding skips locked blocks, yet
  // growing h can move its block even when it is locked.
  Handle owner = block && s >= block && s < block + old ? h : gMemMgr->UnlockedHandleHolding(s, &offset);
  if (owner == h) offset = s - block;
  gMemMgr->SetHandleSize(h, old + size);
  if (gMemMgr->lastError != noErr) return OSErr(gMemMgr->lastError);
  // With 10 old bytes and a source of 6 bytes at offset 4 of the same block, bytes 4 to 9 of the
  // grown block are copied to 10 to 15.
  if (size > 0) std::memmove(*h + old, owner ? *owner + offset : s, size_t(size));
  return noErr;
}

void pwml_BlockMove(const void* src, void* dst, Size size) {
  PWML_FORWARD(BlockMove, src, dst, size);
  if (!gMemMgr) return;
  gMemMgr->lastError = noErr;
  if (size <= 0) return;
  // Both ranges are probed in full before a byte is written, so a refused move leaves the target
  // unchanged. Overlapping ranges are allowed.
  if (!pwlowmem::IsReadable(src, size_t(size)) || !pwlowmem::IsWritable(dst, size_t(size))) {
    gMemMgr->lastError = memAdrErr;
    return;
  }
  std::memmove(dst, src, size_t(size));
}

OSErr pwml_MemError() {
  PWML_FORWARD(MemError);
  // Reading the error does not clear it; it stays until another call sets lastError.
  return gMemMgr ? OSErr(gMemMgr->lastError) : noErr;
}

// These three answer with a constant in both modes, without asking the media layer, and
// pwml_CompactMem moves nothing.
Size pwml_MaxBlock() { return kPlentyOfMemory; }
Size pwml_FreeMem() { return kPlentyOfMemory; }
Size pwml_CompactMem(Size) { return kPlentyOfMemory; }

void pwml_PurgeMem(Size size) {
  PWML_FORWARD(PurgeMem, size);
}

Boolean pwml_IsHeapValid() { return gMemoryUsesQuickTime || gMemMgr != nullptr; }

Boolean pwml_IsHandleValid(Handle h) {
  if (!h) return false;
  if (gMemoryUsesQuickTime) return pwlowmem::IsWritable(h, sizeof(char*)) && *h;
  if (!gMemMgr) return false;
  // Memory outside the table is probed before *h is read. In the end only a table entry that
  // points at the start of a live block is valid, so an emptied handle is not.
  if (!gMemMgr->InTable(h) && !pwlowmem::IsWritable(h, sizeof(char*))) return false;
  if (!*h) return false;
  return gMemMgr->InTable(h) && gMemMgr->IsBlock(*h);
}

Boolean pwml_IsPointerValid(Ptr p) {
  if (!p) return false;
  // With a media layer there is no block map to ask, so any pointer but null passes.
  if (gMemoryUsesQuickTime) return true;
  if (!gMemMgr) return false;
  if (!pwlowmem::IsReadable(p, 8) || !gMemMgr->IsBlock(p)) {
    gMemMgr->lastError = memAdrErr;
    return false;
  }
  return true;
}

int32_t pwml_AllocatedHandleCount() {
  return (!gMemoryUsesQuickTime && gMemMgr) ? gMemMgr->AllocatedCount() : 0;
}

int32_t pwml_AllocatedHandleMemory() {
  return (!gMemoryUsesQuickTime && gMemMgr) ? gMemMgr->AllocatedMemory() : 0;
}

int32_t pwml_CurrentHeapSize() {
  // The heap figures describe only the own heap and are zero when a media layer serves the calls.
  return (!gMemoryUsesQuickTime && gMemMgr) ? gMemMgr->CommittedBytes() : 0;
}

int32_t pwml_GetMemReclaimScheme() {
  return (!gMemoryUsesQuickTime && gMemMgr) ? gMemMgr->reclaimScheme : 40;
}

int32_t pwml_SetMemReclaimScheme(int32_t n) {
  if (gMemoryUsesQuickTime || !gMemMgr) return 40;
  int32_t old = gMemMgr->reclaimScheme;
  // The count of disposals is not reset, so a lower value can act at once: after 10 disposals, a
  // change to 5 makes the next one reclaim.
  gMemMgr->reclaimScheme = n;
  return old;
}

Boolean pwml_UsingQuickTime() { return gMemoryUsesQuickTime; }

int32_t pwml_HeapGeneration() { return gHeapGeneration; }

void PWML_SetHeapScramble(Boolean on) {
  // Remembered even without a manager, so it can be set before the start.
  gHeapScramble = on != 0;
  if (gMemMgr) gMemMgr->SetScramble(gHeapScramble);
}

Boolean PWML_HeapScrambleOn() { return gHeapScramble; }
