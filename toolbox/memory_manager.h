#pragma once
// Inside the library: the one heap object and its start and end, called by the library frame.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "toolbox/mactypes.h"
#include "toolbox/memory_gaps.h"

namespace pwml {

struct MasterPointerEntry {
  char* masterPointer;  // the block, null when free or emptied
  uint32_t flags;
  uint32_t reserved;
};
static_assert(sizeof(MasterPointerEntry) == 16);

inline constexpr uint32_t kEntryInUse = 1;
inline constexpr uint32_t kEntryLocked = 2;
inline constexpr uint32_t kEntryPurgeable = 4;

class PWMLMemMgr {
 public:
  static constexpr uint32_t kTableEntries = 65535;
  static constexpr uint32_t kArenaBytes = 83886080;
  static constexpr uint32_t kPageBytes = 65536;

  // Null when the table or the arena cannot be had.
  static PWMLMemMgr* Make();
  virtual ~PWMLMemMgr();

  Handle NewHandle(Size size);
  void DisposeHandle(Handle h);
  Size GetHandleSize(Handle h);
  void SetHandleSize(Handle h, Size size);
  void ReallocateHandle(Handle h, Size size);
  void EmptyHandle(Handle h);
  // The entry whose master pointer is p, null when none.
  Handle HandleOfPointer(const void* p) const;
  // The unlocked handle whose block holds p, and p's offset in it; null when p lies in no such
  // block. A source inside a block must be found again after a call that may move it.
  Handle UnlockedHandleHolding(const void* p, ptrdiff_t* offset) const;
  bool InTable(const void* h) const;
  MasterPointerEntry* EntryOf(Handle h) const;
  bool IsBlock(const void* p) const;
  // A block that may now move in a compaction although nothing before it changed.
  void NoteUnlocked(Handle h);

  int32_t AllocatedCount() const { return inUseCount_; }
  int32_t AllocatedMemory() const;
  int32_t CommittedBytes() const { return int32_t(committedPages_ * kPageBytes); }

  int32_t reclaimScheme = 40;
  int32_t lastError = 0;

  // Test mode: every allocation, resize and disposal moves every unlocked block to a new address,
  // and freed bytes get kScramblePoison (and, under AddressSanitizer, are poisoned), so a pointer
  // into a block kept across such a call fails at once. Visible results stay the same.
  void SetScramble(bool on);
  static constexpr unsigned char kScramblePoison = 0xDB;

 private:
  struct BlockInfo {
    int32_t size;    // as requested
    uint32_t entry;  // index of the entry that points to it
  };
  struct ScrambleMove {
    uint32_t from, to;
    BlockInfo block;
  };
  struct NotedBlock {
    uint32_t address = 0, end = 0, call = 0;
  };
  // Where the entry's block was when the current call began; null for a block made since.
  const NotedBlock* NotedOf(uint32_t entry) const;
  PWMLMemMgr() = default;
  static uint32_t AlignBlockSize(uint32_t n) { return n == 0 ? 8 : (n + 7) & ~7u; }
  static uint32_t BlockEnd(uint32_t address, int32_t size) {
    return AlignBlockSize(address + uint32_t(size == 0 ? 8 : size));
  }
  uint32_t ArenaStart() const;
  uint32_t UsedEnd() const;
  // Address of a new block of n bytes, 0 on failure (last error set).
  uint32_t AllocateBlock(int32_t n);
  void CompactArena();
  void ReclaimArena();
  void Scramble();
  // Free bytes get the poison pattern and lose access; block bytes get access.
  void Vacate(uint32_t address, uint32_t bytes);
  void Occupy(uint32_t address, int32_t size);
  // Sets [lo, hi) of the committed region from the memory map: blocks open, the rest vacated.
  void Repaint(uint32_t lo, uint32_t hi);
  bool CommitUpTo(uint64_t usedBytes);
  // Each call that may move memory scrambles once, at its end, away from where blocks were at
  // its start.
  void NoteAddresses();
  struct ScrambleScope {
    explicit ScrambleScope(PWMLMemMgr* m) : mgr(m->scramble_ ? m : nullptr) {
      if (mgr) mgr->NoteAddresses();
    }
    ~ScrambleScope() {
      if (mgr) mgr->Scramble();
    }
    PWMLMemMgr* mgr;
  };
  uint32_t IndexOf(Handle h) const;
  uint32_t TakeFreeEntry();
  void MarkInUse(uint32_t index, bool inUse);
  // Every change of the memory map goes through these, so the gap index follows it.
  void InsertBlock(uint32_t address, int32_t size, uint32_t entry);
  void EraseBlock(uint32_t address);
  void ResizeBlockInPlace(uint32_t address, int32_t size);
  bool GrowsHighestInPlace(uint32_t address, int32_t oldSize, int32_t n);
  uint32_t EndBefore(uint32_t address) const;
  // Below this address every unlocked block already lies where a compaction would put it.
  void Unsettle(uint32_t address) { settledEnd_ = std::min(settledEnd_, address); }

  // Compaction re-addresses blocks without changing their order, so the key can be rewritten in
  // place and the tree stays valid.
  struct BlockAddress {
    mutable uint32_t value;
    BlockAddress(uint32_t v) : value(v) {}  // NOLINT: used as a plain address
    operator uint32_t() const { return value; }
    bool operator<(const BlockAddress& o) const { return value < o.value; }
  };
  std::map<BlockAddress, BlockInfo> memoryMap_;
  GapIndex gaps_;
  uint32_t settledEnd_ = UINT32_MAX;
  // While the highest block is being resized: its entry, and where its bytes still lie when a
  // compaction on the way re-addressed it without moving them (0 when it did not).
  uint32_t resizingEntry_ = UINT32_MAX;
  uint32_t resizingBytesAt_ = 0;
  MasterPointerEntry* table_ = nullptr;
  char* arena_ = nullptr;
  uint32_t committedPages_ = 0;
  uint32_t disposalCounter_ = 0;
  // In-use bits of the table and the lowest index that may be free, so the first free entry is
  // found without walking the whole table each time.
  std::vector<uint64_t> inUseBits_;
  uint32_t firstFreeHint_ = 0;
  int32_t inUseCount_ = 0;
  bool scramble_ = false;
  std::vector<NotedBlock> noted_;  // by entry: where the block was when the current call began
  uint32_t callSerial_ = 0;
  bool upward_ = false;          // the direction of the last scramble
  uint32_t paintedEnd_ = 0;  // end of the arena range whose access the scramble has changed
};

// The heap of the library; null before start-up and after shutdown.
extern PWMLMemMgr* gMemMgr;

OSErr PWMLInitMemory(void* quickTimeModule);
int32_t PWMLTermMemory();
OSErr PWMLBindMemoryQT(void* quickTimeModule);

}  // namespace pwml
