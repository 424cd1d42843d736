#include "core/keyed_store.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "toolbox/memory.h"

int16_t KeyedStoreError = 0;

namespace {

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU16LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

constexpr int32_t kHeader = kKeyedStoreHeaderSize;
constexpr int64_t kMaxUsedBytes = 0x7FFFFFF;
constexpr int32_t kSlot = 4;

// The two layouts differ only in the width of a sparse index entry.
struct Layout {
  int32_t entry;     // bytes of a sparse index entry
  int32_t offField;  // where its record offset sits
  bool packed;
};
constexpr Layout kNative{8, 4, false};
constexpr Layout kPacked{6, 2, true};

// Header fields, read and written by offset.
struct Header {
  int32_t size;
  uint8_t kind;
  uint8_t flags;
  uint16_t growth;
  uint16_t count;
  int16_t key;
  int32_t slack;
};

Header ReadHeader(const char* b) {
  Header hd;
  hd.size = GetI32LE(b);
  hd.kind = uint8_t(b[4]);
  hd.flags = uint8_t(b[5]);
  hd.growth = GetU16LE(b + 6);
  hd.count = GetU16LE(b + 8);
  hd.key = GetI16LE(b + 10);
  hd.slack = GetI32LE(b + 12);
  return hd;
}

void WriteHeader(char* b, const Header& hd) {
  PutU32LE(b, uint32_t(hd.size));
  b[4] = char(hd.kind);
  b[5] = char(hd.flags);
  PutU16LE(b + 6, hd.growth);
  PutU16LE(b + 8, hd.count);
  PutU16LE(b + 10, uint16_t(hd.key));
  PutU32LE(b + 12, uint32_t(hd.slack));
}

int64_t RoundEven(int64_t n) { return n + (n & 1); }

int32_t IndexBytes(const Layout& L, uint8_t kind, int32_t count) {
  return count * (kind == kKeyedStoreDense ? kSlot : L.entry);
}

// ---- structural checks over plain bytes ----

struct CheckContext {
  const char* data;
  const Layout& L;
  bool recurse;
  // What an edit relies on beyond the stored checks: every sparse entry walked (none past the
  // highest key), every record non-empty and inside the used part, so that no offset is left
  // behind or pushed out when bytes move and no record reaches into slack that a trim drops.
  bool strict;
};

PWStatus CheckBlock(const CheckContext& c, int64_t blk, int64_t limit, int depth);

// Index fields for the walks over a whole index, in a form the compiler can vectorise.
inline int32_t LoadI32LE(const char* p) {
  if constexpr (std::endian::native != std::endian::little) return GetI32LE(p);
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline int16_t LoadI16LE(const char* p) {
  if constexpr (std::endian::native != std::endian::little) return GetI16LE(p);
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void StoreI32LE(char* p, int32_t v) {
  if constexpr (std::endian::native != std::endian::little) return PutU32LE(p, uint32_t(v));
  std::memcpy(p, &v, 4);
}

// Whether every entry of a sparse index passes the stricter checks of an edit. With keys and
// offsets strictly ascending, the bounds need testing only at the two ends of the index, so the
// walk over a large index compares neighbours and nothing else.
template <int32_t kEntry, int32_t kOffField>
bool SparseEntriesSound(const char* index, int32_t count, int32_t highest, int32_t used,
                        int32_t indexEnd) {
  const char* last = index + int64_t(count - 1) * kEntry;
  if (LoadI32LE(index + kOffField) < indexEnd || LoadI32LE(last + kOffField) >= used ||
      LoadI16LE(last) > highest)
    return false;
  uint32_t bad = 0, odd = uint32_t(LoadI32LE(index + kOffField));
  for (const char* e = index; e < last; e += kEntry) {
    const int32_t off = LoadI32LE(e + kOffField), nextOff = LoadI32LE(e + kEntry + kOffField);
    bad |= uint32_t(nextOff <= off) | uint32_t(LoadI16LE(e + kEntry) <= LoadI16LE(e));
    odd |= uint32_t(nextOff);
  }
  return bad == 0 && (odd & 1) == 0;
}

bool SparseIndexSound(const char* b, const Header& hd, const Layout& L, int64_t indexEnd) {
  const int32_t used = hd.size - hd.slack;
  const char* index = b + kHeader;
  if (L.packed) return SparseEntriesSound<6, 2>(index, hd.count, hd.key, used, int32_t(indexEnd));
  return SparseEntriesSound<8, 4>(index, hd.count, hd.key, used, int32_t(indexEnd));
}

PWStatus CheckNested(const CheckContext& c, int64_t blk, int64_t end, int depth) {
  // Paths hold at most five keys, so nothing nests deeper; a deeper chain is not one we made.
  if (depth >= kKeyedStoreMaxPath) return kStatusStorePathTooDeep;
  return CheckBlock(c, blk, end, depth + 1);
}

PWStatus CheckBlock(const CheckContext& c, int64_t blk, int64_t limit, int depth) {
  // A block must fit in what holds it: the handle for the root, its record for a nested block.
  if (limit - blk < kHeader) return kStatusStoreHandleTooSmall;
  const Header hd = ReadHeader(c.data + blk);
  if (hd.size > limit - blk) return kStatusStoreHandleTooSmall;
  if (hd.slack >= hd.size || hd.slack < 0) return kStatusStoreSlackTooLarge;
  if (hd.size & 1) return kStatusStoreOddSize;
  if (hd.slack & 1) return kStatusStoreOddSlack;
  const int64_t used = int64_t(hd.size) - hd.slack;
  const char* b = c.data + blk;

  if (hd.kind == kKeyedStoreDense) {
    const int64_t tableEnd = int64_t(hd.count) * kSlot + kHeader;
    if (tableEnd > hd.size) return kStatusStoreDenseTableTooLarge;
    if (int32_t(hd.key) + int32_t(hd.count) - 1 > 32767) return kStatusStoreDenseLastKeyTooHigh;
    int32_t prev = 0;
    for (int32_t i = 0; i < hd.count; ++i) {
      const int32_t v = GetI32LE(b + kHeader + i * kSlot);
      if (v < 0) return kStatusStoreDenseSlotNegative;
      if (v == 0) {
        if (i == 0 || i == hd.count - 1) return kStatusStoreDenseEndSlotEmpty;
        continue;
      }
      if (v < prev || (c.strict && v == prev)) return kStatusStoreDenseSlotDescending;
      if (v > hd.size || (c.strict && v >= used)) return kStatusStoreDenseSlotBeyondSize;
      if (v & 1) return kStatusStoreDenseSlotOdd;
      if (v < tableEnd) return kStatusStoreOffsetInIndex;
      prev = v;
      if (c.recurse && int32_t(hd.key) + i < 0) {
        int64_t end = used;
        for (int32_t j = i + 1; j < hd.count; ++j) {
          const int32_t w = GetI32LE(b + kHeader + j * kSlot);
          if (w != 0) {
            end = w;
            break;
          }
        }
        // The next offset is not checked yet: the nested block is held inside this one.
        end = std::clamp<int64_t>(end, v, hd.size);
        if (PWStatus s = CheckNested(c, blk + v, blk + end, depth)) return s;
      }
    }
    return kStatusOK;
  }

  if (hd.kind == kKeyedStoreSparse) {
    const int64_t indexEnd = int64_t(hd.count) * c.L.entry + kHeader;
    if (indexEnd > hd.size) return kStatusStoreSparseIndexTooLarge;
    if (hd.count == 0) return kStatusOK;
    // Every edit makes these checks, so a sound index is passed in one tight walk; only an index
    // that fails it walks again in order, for the status of its first fault.
    if (c.strict && !c.recurse && SparseIndexSound(b, hd, c.L, indexEnd)) return kStatusOK;
    int32_t prevOff = 0;
    int32_t prevKey = 0;
    for (int32_t i = 0; i < hd.count; ++i) {
      const char* e = b + kHeader + i * c.L.entry;
      const int16_t key = GetI16LE(e);
      const int32_t off = GetI32LE(e + c.L.offField);
      if (off <= 0) return kStatusStoreSparseOffsetNotPositive;
      if (off < prevOff || (c.strict && off == prevOff)) return kStatusStoreSparseOffsetDescending;
      if (off > hd.size || (c.strict && off >= used)) return kStatusStoreSparseOffsetBeyondSize;
      if (off & 1) return kStatusStoreSparseOffsetOdd;
      if (i > 0 && key <= prevKey) return kStatusStoreSparseKeyNotAscending;
      if (key > hd.key) return kStatusStoreSparseKeyAboveHighest;
      if (off < indexEnd) return kStatusStoreOffsetInIndex;
      const bool last = key == hd.key || i == hd.count - 1;
      if (c.recurse && key < 0) {
        int64_t end = last ? used : GetI32LE(e + c.L.entry + c.L.offField);
        end = std::clamp<int64_t>(end, off, hd.size);
        if (PWStatus s = CheckNested(c, blk + off, blk + end, depth)) return s;
      }
      prevOff = off;
      prevKey = key;
      if (key == hd.key) {
        // Entries past the highest key are not walked; a compaction must not meet them.
        if (c.strict && i != hd.count - 1) return kStatusStoreSparseKeyAboveHighest;
        break;
      }
    }
    return kStatusOK;
  }
  return kStatusStoreBadKind;
}

// ---- operations over one store handle ----

class Store {
 public:
  Store(Handle h, const Layout& L) : h_(h), L_(L) {}

  bool Live() const { return h_ && *h_; }
  char* At(int32_t blk) const { return *h_ + blk; }
  int32_t HandleSize() const { return pwml_GetHandleSize(h_); }

  PWStatus Validate(int32_t blk, bool recurse) const {
    if (!h_) return kStatusStoreHandleTooSmall;
    if (L_.packed && reinterpret_cast<uintptr_t>(*h_) == 0xFFFF) return kStatusStoreBadMaster;
    if (!*h_) return kStatusStoreHandleTooSmall;
    const int32_t hs = HandleSize();
    if (blk < 0 || blk > hs) return kStatusStoreNotABlock;
    CheckContext c{*h_, L_, recurse, false};
    return CheckBlock(c, blk, hs, 0);
  }

  // The status for a block offset that does not lead to a usable block: the store's own fault
  // when it has one, else the offset's.
  PWStatus BadBlock() const {
    if (!Live()) return kStatusNotFound;
    PWStatus s = Validate(0, true);
    return s ? s : kStatusStoreNotABlock;
  }

  // Whether blk holds a block of a known kind whose header and index lie inside the handle, so
  // that every read below stays inside it.
  bool Framed(int32_t blk, Header* out) const {
    if (!Live()) return false;
    const int32_t hs = HandleSize();
    if (blk < 0 || int64_t(blk) + kHeader > hs) return false;
    const Header hd = ReadHeader(At(blk));
    if (hd.kind != kKeyedStoreSparse && hd.kind != kKeyedStoreDense) return false;
    if (hd.size < kHeader || int64_t(blk) + hd.size > hs) return false;
    if (hd.slack < 0 || hd.slack >= hd.size) return false;
    if (kHeader + int64_t(IndexBytes(L_, hd.kind, hd.count)) > hd.size - hd.slack) return false;
    *out = hd;
    return true;
  }

  Header Head(int32_t blk) const { return ReadHeader(At(blk)); }
  void SetHead(int32_t blk, const Header& hd) { WriteHeader(At(blk), hd); }

  // Sparse index entries.
  char* Entry(int32_t blk, int32_t i) const { return At(blk) + kHeader + i * L_.entry; }
  int16_t EntryKey(int32_t blk, int32_t i) const { return GetI16LE(Entry(blk, i)); }
  int32_t EntryOff(int32_t blk, int32_t i) const { return GetI32LE(Entry(blk, i) + L_.offField); }
  void SetEntryOff(int32_t blk, int32_t i, int32_t off) {
    PutU32LE(Entry(blk, i) + L_.offField, uint32_t(off));
  }
  void WriteEntry(int32_t blk, int32_t i, int16_t key, int32_t off) {
    char* e = Entry(blk, i);
    std::memset(e, 0, size_t(L_.entry));
    PutU16LE(e, uint16_t(key));
    PutU32LE(e + L_.offField, uint32_t(off));
  }
  // Dense slots.
  char* SlotPtr(int32_t blk, int32_t i) const { return At(blk) + kHeader + i * kSlot; }
  int32_t Slot(int32_t blk, int32_t i) const { return GetI32LE(SlotPtr(blk, i)); }
  void SetSlot(int32_t blk, int32_t i, int32_t v) { PutU32LE(SlotPtr(blk, i), uint32_t(v)); }

  // Sparse bisection: the entry of key, or -1 with the insertion point in *insert.
  int32_t SparseLookup(int32_t blk, const Header& hd, int16_t key, int32_t* insert) const {
    int32_t low = 0, high = int32_t(hd.count) - 1;
    while (low <= high) {
      const int32_t mid = (low + high) / 2;
      const int16_t k = EntryKey(blk, mid);
      if (k == key) return mid;
      if (k < key)
        low = mid + 1;
      else
        high = mid - 1;
    }
    if (insert) *insert = low;
    return -1;
  }

  // A record's place in its block, clamped to the used part so that a damaged index reads no
  // byte outside the block. False when its offset lies outside the record area.
  bool Extent(int32_t blk, const Header& hd, int16_t key, int32_t* off, int32_t* len,
              int32_t* index = nullptr) const {
    const int32_t used = hd.size - hd.slack;
    const int32_t first = kHeader + IndexBytes(L_, hd.kind, hd.count);
    int32_t o = 0, end = used, i = -1;
    if (hd.kind == kKeyedStoreSparse) {
      i = SparseLookup(blk, hd, key, nullptr);
      if (i < 0) return false;
      o = EntryOff(blk, i);
      if (i + 1 < hd.count && EntryKey(blk, i) != hd.key) end = EntryOff(blk, i + 1);
    } else {
      i = int32_t(key) - hd.key;
      if (i < 0 || i >= hd.count) return false;
      o = Slot(blk, i);
      if (o == 0) return false;
      for (int32_t j = i + 1; j < hd.count; ++j) {
        if (int32_t v = Slot(blk, j)) {
          end = v;
          break;
        }
      }
    }
    if (o < first || o > used) return false;
    end = std::clamp(end, o, used);
    *off = o;
    *len = end - o;
    if (index) *index = i;
    return true;
  }

  // Absolute offset of the block that holds the nested block at blk, and the end of its record
  // there (relative to the parent), from the block's key path.
  bool Parent(int32_t blk, const Header& hd, int32_t* parent, int32_t* recordEnd) const {
    int32_t off, len;
    if (!Extent(blk, hd, 0, &off, &len) || len < 2) return false;
    const int16_t n = GetI16LE(At(blk) + off);
    if (n < 1 || n > kKeyedStoreMaxPath || len < 2 + 2 * n) return false;
    int16_t path[kKeyedStoreMaxPath];
    for (int j = 0; j < n; ++j) path[j] = GetI16LE(At(blk) + off + 2 + 2 * j);
    int32_t cur = 0;
    for (int j = 0; j < n; ++j) {
      Header ph;
      if (!Framed(cur, &ph)) return false;
      int32_t o, l;
      if (path[j] >= 0 || !Extent(cur, ph, path[j], &o, &l)) return false;
      if (j == n - 1) {
        if (cur + o != blk || l != hd.size) return false;
        *parent = cur;
        *recordEnd = o + l;
        return true;
      }
      cur += o;
    }
    return false;
  }

  // The one primitive under add, resize and delete: opens (amount > 0) or closes bytes at `at`
  // (relative to the block), growing the block and its enclosing blocks when the slack runs out.
  PWStatus Shift(int32_t blk, int32_t at, int32_t amount, bool fixIndex) {
    Header hd;
    if (!Framed(blk, &hd)) return BadBlock();
    if (uint8_t(At(0)[5]) & 1) return kStatusStoreFixed;
    if (int64_t(hd.size) - hd.slack + amount > kMaxUsedBytes) return kStatusStoreTooLarge;
    const int32_t used = hd.size - hd.slack;
    if (at < kHeader || at > used || (amount < 0 && int64_t(at) - amount > used)) {
      return BadBlock();
    }
    if (amount == 0) return kStatusOK;

    if (amount > hd.slack) {
      int64_t unit = std::max<int64_t>(hd.growth, 2);
      unit = RoundEven(unit);
      const int64_t short_ = int64_t(amount) - hd.slack;
      const int32_t need = int32_t((short_ + unit - 1) / unit * unit);
      if (blk == 0) {
        if (MungeHandle(h_, hd.size, nullptr, 0, reinterpret_cast<const void*>(2), need) < 0) {
          return kStatusOutOfMemory;
        }
      } else {
        int32_t parent, recordEnd;
        if (!Parent(blk, hd, &parent, &recordEnd)) return BadBlock();
        if (PWStatus s = Editable(parent)) return s;
        if (PWStatus s = Shift(parent, recordEnd, need, true)) return s;
      }
      // Fresh bytes are zeroed so that the bytes a store saves repeat from run to run.
      std::memset(At(blk) + hd.size, 0, size_t(need));
      hd.size += need;
      hd.slack += need;
    }

    char* b = At(blk);
    if (amount < 0) {
      std::memmove(b + at, b + at - amount, size_t(hd.size - (at - amount)));
      hd.slack -= amount;
    } else {
      std::memmove(b + at + amount, b + at, size_t(used - at));
      std::memset(b + at, 0, size_t(amount));
      hd.slack -= amount;
    }
    SetHead(blk, hd);

    if (fixIndex) {
      for (int32_t i = 0; i < hd.count; ++i) {
        if (hd.kind == kKeyedStoreSparse) {
          const int32_t o = EntryOff(blk, i);
          if (o >= at) SetEntryOff(blk, i, o + amount);
        } else {
          const int32_t v = Slot(blk, i);
          if (v != 0 && v >= at) SetSlot(blk, i, v + amount);
        }
      }
    }
    return kStatusOK;
  }

  // Sparse blocks: the offsets at or behind `at` follow bytes opened there.
  void FollowOffsets(int32_t blk, int32_t count, int32_t at, int32_t amount) {
    for (int32_t i = 0; i < count; ++i) {
      const int32_t o = EntryOff(blk, i);
      if (o >= at) SetEntryOff(blk, i, o + amount);
    }
  }

  // Sparse blocks, after an add: every offset follows the new index entry, and those at or
  // behind `at` also the record opened there.
  template <int32_t kEntry, int32_t kOffField>
  static void FollowEntryAndRecord(char* index, int32_t count, int32_t at, int32_t behind) {
    char* field = index + kOffField;
    for (int32_t i = 0; i < count; ++i, field += kEntry) {
      const int32_t o = LoadI32LE(field);
      StoreI32LE(field, o + kEntry + (o >= at ? behind : 0));
    }
  }

  // Dense blocks: moves every non-zero slot by delta.
  void BumpSlots(int32_t blk, int32_t count, int32_t delta) {
    for (int32_t i = 0; i < count; ++i) {
      if (int32_t v = Slot(blk, i)) SetSlot(blk, i, v + delta);
    }
  }

  // Removes the empty slots at either end of a dense slot table.
  void TrimDenseEnds(int32_t blk) {
    Header hd = Head(blk);
    int32_t lead = 0;
    while (lead < hd.count && Slot(blk, lead) == 0) ++lead;
    if (lead > 0 && Shift(blk, kHeader, -lead * kSlot, false) == kStatusOK) {
      hd = Head(blk);
      hd.count = uint16_t(hd.count - lead);
      hd.key = int16_t(hd.key + lead);
      SetHead(blk, hd);
      BumpSlots(blk, hd.count, -lead * kSlot);
    }
    hd = Head(blk);
    int32_t trail = 0;
    while (trail < hd.count && Slot(blk, hd.count - 1 - trail) == 0) ++trail;
    if (trail > 0 &&
        Shift(blk, kHeader + (hd.count - trail) * kSlot, -trail * kSlot, false) == kStatusOK) {
      hd = Head(blk);
      hd.count = uint16_t(hd.count - trail);
      SetHead(blk, hd);
      BumpSlots(blk, hd.count, -trail * kSlot);
    }
  }

  // The checks an edit needs of the block whose bytes it moves; nested blocks move whole.
  PWStatus Editable(int32_t blk) const {
    CheckContext c{*h_, L_, false, true};
    return CheckBlock(c, blk, HandleSize(), 0);
  }

  // Mutations refuse a block that does not check, rather than move bytes by a damaged index. A
  // store can pass the stored checks and still not be one the calls made (a record in the slack,
  // an empty record, entries past the highest key); editing such a block would break it, so the
  // edit answers the check's status and leaves it as it was.
  PWStatus Writable(int32_t blk, Header* hd) const {
    if (!Live()) return (KeyedStoreError = kStatusNotFound);
    if (!Framed(blk, hd)) return (KeyedStoreError = BadBlock());
    return Editable(blk);
  }

  int32_t Add(int32_t blk, int16_t key, int32_t size, PWStatus* status) {
    Header hd;
    if ((*status = Writable(blk, &hd))) return 0;
    return AddChecked(blk, hd, key, size, status);
  }

  // Add for a caller that has just made the block's checks: a put walks the block once, not once
  // for itself and again for the add under it.
  int32_t AddChecked(int32_t blk, const Header& hd, int16_t key, int32_t size, PWStatus* status) {
    const int64_t s64 = RoundEven(size);
    if (s64 <= 0) return (*status = kStatusBadSize), 0;
    if (s64 > kMaxUsedBytes) return (*status = kStatusStoreTooLarge), 0;
    const int32_t s = int32_t(s64);
    if (hd.kind == kKeyedStoreSparse) return AddSparse(blk, hd, key, s, status);
    return AddDense(blk, hd, key, s, status);
  }

  int32_t AddSparse(int32_t blk, const Header& hd, int16_t key, int32_t s, PWStatus* status) {
    const int32_t E = L_.entry;
    if (hd.count == 0) {
      if ((*status = Shift(blk, kHeader, s + E, true))) return 0;
      Header nh = Head(blk);
      WriteEntry(blk, 0, key, kHeader + E);
      nh.count = 1;
      nh.key = key;
      SetHead(blk, nh);
      return kHeader + E;
    }
    int32_t ip = 0;
    if (SparseLookup(blk, hd, key, &ip) >= 0) return (*status = kStatusKeyExists), 0;
    if (hd.count == 0xFFFF) return (*status = kStatusStoreTooLarge), 0;
    const int32_t at = ip < hd.count ? EntryOff(blk, ip) : hd.size - hd.slack;
    // The record's bytes and the index entry open first; the offsets then follow both in one
    // walk of the index. Only a nested block that must grow for the entry needs its offsets
    // right in between: its growth finds the block's parent through the record of key 0.
    if ((*status = Shift(blk, at, s, false))) return 0;
    const bool fixedFirst = blk != 0 && Head(blk).slack < E;
    if (fixedFirst) FollowOffsets(blk, hd.count, at, s);
    if ((*status = Shift(blk, kHeader + ip * E, E, false))) {
      Shift(blk, at, -s, fixedFirst);
      return 0;
    }
    Header nh = Head(blk);
    nh.count = uint16_t(nh.count + 1);
    if (key > nh.key) nh.key = key;
    SetHead(blk, nh);
    const int32_t behind = fixedFirst ? 0 : s;
    // The new entry's bytes were opened as zeros and are written last, so the walk need not
    // step around it.
    if (L_.packed)
      FollowEntryAndRecord<6, 2>(Entry(blk, 0), nh.count, at, behind);
    else
      FollowEntryAndRecord<8, 4>(Entry(blk, 0), nh.count, at, behind);
    WriteEntry(blk, ip, key, at + E);
    return at + E;
  }

  int32_t AddDense(int32_t blk, Header hd, int16_t key, int32_t s, PWStatus* status) {
    if (hd.count == 0) {
      if ((*status = Shift(blk, kHeader, s + kSlot, true))) return 0;
      Header nh = Head(blk);
      SetSlot(blk, 0, kHeader + kSlot);
      nh.key = key;
      nh.count = 1;
      SetHead(blk, nh);
      return kHeader + kSlot;
    }
    const int32_t last = int32_t(hd.key) + hd.count - 1;
    if (key >= hd.key && key <= last && Slot(blk, key - hd.key) != 0) {
      return (*status = kStatusKeyExists), 0;
    }
    if (std::max(last, int32_t(key)) - std::min(int32_t(hd.key), int32_t(key)) + 1 > 0xFFFF) {
      return (*status = kStatusStoreDenseLastKeyTooHigh), 0;
    }
    if (key < hd.key) {
      const int32_t w = hd.key - key;
      if ((*status = Shift(blk, kHeader, w * kSlot, false))) return 0;
      hd = Head(blk);
      hd.count = uint16_t(hd.count + w);
      hd.key = key;
      SetHead(blk, hd);
      BumpSlots(blk, hd.count, w * kSlot);
      for (int32_t i = 0; i < w; ++i) SetSlot(blk, i, 0);
    } else if (key > last) {
      const int32_t w = key - last;
      if ((*status = Shift(blk, kHeader + hd.count * kSlot, w * kSlot, false))) return 0;
      hd = Head(blk);
      const int32_t old = hd.count;
      hd.count = uint16_t(hd.count + w);
      SetHead(blk, hd);
      BumpSlots(blk, old, w * kSlot);
      for (int32_t i = old; i < hd.count; ++i) SetSlot(blk, i, 0);
    }
    hd = Head(blk);
    const int32_t idx = key - hd.key;
    int32_t at = hd.size - hd.slack;
    for (int32_t j = idx + 1; j < hd.count; ++j) {
      if (int32_t v = Slot(blk, j)) {
        at = v;
        break;
      }
    }
    if ((*status = Shift(blk, at, s, true))) {
      TrimDenseEnds(blk);
      return 0;
    }
    SetSlot(blk, idx, at);
    return at;
  }

  PWStatus Resize(int32_t blk, int16_t key, int32_t size) {
    if (key < 0) return kStatusStoreBadKey;
    const int64_t s = RoundEven(size);
    if (s <= 0) return kStatusBadSize;
    if (s > kMaxUsedBytes) return kStatusStoreTooLarge;
    Header hd;
    if (PWStatus st = Writable(blk, &hd)) return st;
    return ResizeChecked(blk, hd, key, s);
  }

  PWStatus ResizeChecked(int32_t blk, const Header& hd, int16_t key, int64_t s) {
    int32_t off, len;
    if (!Extent(blk, hd, key, &off, &len)) return (KeyedStoreError = kStatusNotFound);
    if (s == len) return kStatusOK;
    return Shift(blk, off + std::min<int32_t>(len, int32_t(s)), int32_t(s) - len, true);
  }

  PWStatus Delete(int32_t blk, int16_t key) {
    Header hd;
    if (PWStatus st = Writable(blk, &hd)) return st;
    int32_t off, len, i;
    if (!Extent(blk, hd, key, &off, &len, &i)) return (KeyedStoreError = kStatusNotFound);
    if (PWStatus s = Shift(blk, off, -len, true)) return s;
    hd = Head(blk);
    if (hd.kind == kKeyedStoreSparse) {
      const int32_t E = L_.entry;
      if (hd.count == 1) {
        hd.count = 0;
        hd.key = 0;
        SetHead(blk, hd);
        return Shift(blk, kHeader, -E, false);
      }
      if (key == hd.key && i > 0) hd.key = EntryKey(blk, i - 1);
      hd.count = uint16_t(hd.count - 1);
      SetHead(blk, hd);
      if (PWStatus s = Shift(blk, kHeader + i * E, -E, false)) return s;
      for (int32_t j = 0; j < hd.count; ++j) SetEntryOff(blk, j, EntryOff(blk, j) - E);
      return kStatusOK;
    }
    SetSlot(blk, i, 0);
    if (i == 0 || i == hd.count - 1) TrimDenseEnds(blk);
    return kStatusOK;
  }

  PWStatus Put(int32_t blk, int16_t key, const void* source, int32_t length) {
    if (key < 0) return kStatusStoreBadKey;
    Header hd;
    if (PWStatus st = Writable(blk, &hd)) return st;
    // The source may lie in this very handle, which the growth below can move.
    std::vector<char> copy;
    const char* src = static_cast<const char*>(source);
    const int32_t hs = HandleSize();
    if (src && length > 0 && src + length > *h_ && src < *h_ + hs) {
      copy.assign(src, src + length);
      src = copy.data();
    }
    int32_t off, len;
    PWStatus s = kStatusOK;
    if (Extent(blk, hd, key, &off, &len)) {
      const int64_t size = RoundEven(length);
      if (size <= 0) return kStatusBadSize;
      if (size > kMaxUsedBytes) return kStatusStoreTooLarge;
      if ((s = ResizeChecked(blk, hd, key, size))) return s;
      hd = Head(blk);
      if (!Extent(blk, hd, key, &off, &len)) return kStatusNotFound;
    } else {
      off = AddChecked(blk, hd, key, length, &s);
      if (s) return s;
      len = int32_t(RoundEven(length));
    }
    char* rec = At(blk) + off;
    if (src)
      std::memcpy(rec, src, size_t(length));
    else
      std::memset(rec, 0, size_t(length));
    if (len > length) std::memset(rec + length, 0, size_t(len - length));
    return kStatusOK;
  }

  PWStatus Get(int32_t blk, int16_t key, void* buffer, int32_t length) const {
    Header hd;
    if (!Live()) return (KeyedStoreError = kStatusNotFound);
    if (!Framed(blk, &hd)) return (KeyedStoreError = BadBlock());
    int32_t off, len;
    if (!Extent(blk, hd, key, &off, &len)) return (KeyedStoreError = kStatusNotFound);
    if (length <= 0 || !buffer) return kStatusOK;
    const int32_t n = std::min(length, len);
    std::memcpy(buffer, At(blk) + off, size_t(n));
    // The version-4 build leaves the rest of the buffer alone: readers of old, shorter records
    // keep the defaults they put there.
    if (n < length && !L_.packed) {
      std::memset(static_cast<char*>(buffer) + n, 0, size_t(length - n));
    }
    return kStatusOK;
  }

  int32_t Find(int32_t blk, int16_t key, int32_t* size = nullptr) const {
    Header hd;
    if (!Live()) return (KeyedStoreError = kStatusNotFound), 0;
    if (!Framed(blk, &hd)) return (KeyedStoreError = BadBlock()), 0;
    int32_t off, len;
    if (!Extent(blk, hd, key, &off, &len)) return (KeyedStoreError = kStatusNotFound), 0;
    if (size) *size = len;
    return off;
  }

  // Offset of the record of the smallest key above *key (key 0 skipped).
  int32_t NextKey(int32_t blk, int16_t* key) const {
    Header hd;
    if (!Live()) return (KeyedStoreError = kStatusNotFound), 0;
    if (!Framed(blk, &hd)) return (KeyedStoreError = BadBlock()), 0;
    int32_t k = *key;
    for (;;) {
      int32_t found = 0, foundOff = 0;
      if (!NextAfter(blk, hd, k, &found, &foundOff)) {
        return (KeyedStoreError = kStatusNotFound), 0;
      }
      if (found == 0) {
        // Key 0 holds a nested block's path; the walk goes on from there, once.
        if (k == 0) return (KeyedStoreError = kStatusNotFound), 0;
        k = 0;
        continue;
      }
      *key = int16_t(found);
      return foundOff;
    }
  }

  bool NextAfter(int32_t blk, const Header& hd, int32_t k, int32_t* outKey, int32_t* outOff) const {
    if (hd.count == 0) return false;
    if (hd.kind == kKeyedStoreSparse) {
      int32_t i;
      if (k < EntryKey(blk, 0)) {
        i = 0;
      } else {
        if (k >= hd.key) return false;
        int32_t ip = 0;
        const int32_t hit = SparseLookup(blk, hd, int16_t(k), &ip);
        i = hit >= 0 ? hit + 1 : ip;
        if (i >= hd.count) return false;
      }
      *outKey = EntryKey(blk, i);
      *outOff = EntryOff(blk, i);
      // Only a damaged index can answer a key that is not above; the walk must still end.
      return *outKey > k;
    }
    // Slots past key 32767 name no key: answering one would wrap to a low key, and a walk that
    // follows the keys would never end.
    const int32_t first = hd.key, last = std::min(first + hd.count - 1, 32767);
    if (k >= last) return false;
    for (int32_t j = std::max(k + 1, first); j <= last; ++j) {
      if (int32_t v = Slot(blk, j - first)) {
        *outKey = j;
        *outOff = v;
        return true;
      }
    }
    return false;
  }

  int32_t NewBlock(int32_t blk, int16_t kind, int16_t key, PWStatus* status) {
    if (key >= 0) return (*status = kStatusStoreBadKey), 0;
    if (kind != kKeyedStoreSparse && kind != kKeyedStoreDense) {
      return (*status = kStatusStoreBadKind), 0;
    }
    Header hd;
    if ((*status = Writable(blk, &hd))) return 0;
    int16_t path[kKeyedStoreMaxPath];
    int32_t m = 0;
    if (blk != 0) {
      int32_t off, len;
      if (!Extent(blk, hd, 0, &off, &len) || len < 2) return (*status = BadBlock()), 0;
      m = GetI16LE(At(blk) + off);
      if (m >= kKeyedStoreMaxPath) return (*status = kStatusStorePathTooDeep), 0;
      if (m < 1 || len < 2 + 2 * m) return (*status = BadBlock()), 0;
      for (int32_t j = 0; j < m; ++j) path[j] = GetI16LE(At(blk) + off + 2 + 2 * j);
      // The path bounds the nesting only when it leads here: a block deeper than its path says
      // would get a child past the deepest level the checks take.
      int32_t parent, recordEnd;
      if (!Parent(blk, hd, &parent, &recordEnd)) return (*status = BadBlock()), 0;
    }
    int32_t o, l;
    if (Extent(blk, hd, key, &o, &l)) return (*status = kStatusKeyExists), 0;
    const int32_t n = m + 1;
    const int32_t index = kind == kKeyedStoreDense ? kSlot : L_.entry;
    const int32_t size = kHeader + index + 2 + 2 * n;
    const int32_t off = Add(blk, key, size, status);
    if (*status) return 0;
    char* b = At(blk) + off;
    std::memset(b, 0, size_t(size));
    WriteHeader(b, Header{size, uint8_t(kind), 0, 2, 1, 0, 0});
    if (kind == kKeyedStoreDense) {
      PutU32LE(b + kHeader, uint32_t(kHeader + index));
    } else {
      PutU16LE(b + kHeader, 0);
      PutU32LE(b + kHeader + L_.offField, uint32_t(kHeader + index));
    }
    char* p = b + kHeader + index;
    PutU16LE(p, uint16_t(n));
    for (int32_t j = 0; j < m; ++j) PutU16LE(p + 2 + 2 * j, uint16_t(path[j]));
    PutU16LE(p + 2 + 2 * m, uint16_t(key));
    return off;
  }

  int32_t Trim(int32_t blk, bool flag) {
    KeyedStoreError = 0;
    Header hd;
    if (!flag || blk != 0 || !Framed(0, &hd) || hd.slack <= 0) return 0;
    // A record reaching into the slack would be cut off.
    if (PWStatus s = Editable(0)) return (KeyedStoreError = s), 0;
    const int32_t freed = hd.slack;
    if (MungeHandle(h_, hd.size - freed, nullptr, freed, nullptr, 0) < 0) return 0;
    hd.size -= freed;
    hd.slack = 0;
    SetHead(0, hd);
    return freed;
  }

  int16_t MaxKey(int32_t blk) const {
    KeyedStoreError = 0;
    Header hd;
    if (!Framed(blk, &hd)) return (KeyedStoreError = BadBlock()), 0;
    if (hd.kind == kKeyedStoreSparse) return hd.key;
    const int32_t last = int32_t(hd.key) + hd.count - 1;
    return hd.count == 0 || last < 0 ? 0 : int16_t(last);
  }

  int32_t Count(int32_t blk) const {
    Header hd;
    if (!Framed(blk, &hd)) return (KeyedStoreError = BadBlock()), 0;
    return hd.count;
  }

  PWStatus SetGrowth(int32_t blk, int32_t unit) {
    Header hd;
    if (!Framed(blk, &hd)) return BadBlock();
    hd.growth = uint16_t(RoundEven(std::clamp<int32_t>(unit, 2, 0xFFFE)));
    SetHead(blk, hd);
    return kStatusOK;
  }

  int16_t Kind(int32_t blk, int16_t key) const {
    Header hd;
    if (!Framed(blk, &hd)) return (KeyedStoreError = BadBlock()), 0;
    if (key == 0) return hd.kind;
    if (key > 0) return 0;
    int32_t off, len;
    if (!Extent(blk, hd, key, &off, &len) || len < kHeader) return 0;
    return uint8_t(At(blk)[off + 4]);
  }

  int32_t NthKey(int32_t blk, int32_t n, int16_t* key) const {
    Header hd;
    if (!Framed(blk, &hd)) return (KeyedStoreError = BadBlock()), 0;
    if (hd.kind != kKeyedStoreSparse) return (KeyedStoreError = kStatusStoreNotSparse), 0;
    if (hd.key <= 0 || n < 1) return (KeyedStoreError = kStatusNotFound), 0;
    int32_t ip = 0;
    const int32_t hit = SparseLookup(blk, hd, 1, &ip);
    const int32_t i = (hit >= 0 ? hit : ip) + n - 1;
    if (i >= hd.count) return (KeyedStoreError = kStatusNotFound), 0;
    *key = EntryKey(blk, i);
    return EntryOff(blk, i);
  }

  PWStatus Renumber(int32_t blk) {
    Header hd;
    if (PWStatus s = Writable(blk, &hd)) return s;
    if (hd.kind != kKeyedStoreSparse) return (KeyedStoreError = kStatusStoreNotSparse);
    int16_t next = 1;
    for (int32_t i = 0; i < hd.count; ++i) {
      if (EntryKey(blk, i) > 0) PutU16LE(Entry(blk, i), uint16_t(next++));
    }
    if (next > 1) hd.key = int16_t(next - 1);
    SetHead(blk, hd);
    return kStatusOK;
  }

  int32_t Search(int32_t blk, KeyedStoreCompareProc compare, void* user) const {
    Header hd;
    if (!Framed(blk, &hd)) return (KeyedStoreError = BadBlock()), 0;
    if (hd.kind != kKeyedStoreDense) return (KeyedStoreError = kStatusStoreNotDense), 0;
    const int32_t first = hd.key;
    int32_t low = std::max(1, first), high = first + int32_t(hd.count) - 1;
    while (low <= high && compare) {
      const int32_t mid = (low + high) / 2;
      // An empty slot is passed over to the nearest record inside the range.
      int32_t probe = -1;
      for (int32_t j = mid; j <= high && probe < 0; ++j)
        if (Slot(blk, j - first)) probe = j;
      for (int32_t j = mid - 1; j >= low && probe < 0; --j)
        if (Slot(blk, j - first)) probe = j;
      if (probe < 0) break;
      const int16_t r = compare(user, At(blk) + Slot(blk, probe - first));
      if (r == 0) return probe;
      if (r < 0)
        high = probe - 1;
      else
        low = probe + 1;
    }
    return -low;
  }

  PWStatus InsertAt(int32_t blk, int16_t key, const void* source, int32_t length) {
    Header hd;
    if (PWStatus s = Writable(blk, &hd)) return s;
    if (hd.kind != kKeyedStoreDense) return (KeyedStoreError = kStatusStoreNotDense);
    // Key 0 holds a nested block's path and negative keys its blocks: neither moves.
    if (key < 1) return kStatusStoreBadKey;
    const int32_t first = hd.key, last = first + int32_t(hd.count) - 1;
    if (hd.count == 0 || key < first || key > last || Slot(blk, key - first) == 0) {
      return Put(blk, key, source, length);
    }
    if (last >= 32767 || hd.count == 0xFFFF) return kStatusStoreDenseLastKeyTooHigh;
    const int64_t s64 = RoundEven(length);
    if (s64 <= 0) return kStatusBadSize;
    if (s64 > kMaxUsedBytes) return kStatusStoreTooLarge;
    std::vector<char> copy;
    if (source && length > 0) {
      const char* src = static_cast<const char*>(source);
      copy.assign(src, src + length);
    }
    const int32_t idx = key - first;
    if (PWStatus s = Shift(blk, kHeader + idx * kSlot, kSlot, false)) return s;
    hd = Head(blk);
    hd.count = uint16_t(hd.count + 1);
    SetHead(blk, hd);
    BumpSlots(blk, hd.count, kSlot);
    SetSlot(blk, idx, 0);
    const int32_t at = Slot(blk, idx + 1);
    if (PWStatus s = Shift(blk, at, int32_t(s64), true)) {
      // Take the opened slot out again so the keys return to their places.
      if (Shift(blk, kHeader + idx * kSlot, -kSlot, false) == kStatusOK) {
        hd = Head(blk);
        hd.count = uint16_t(hd.count - 1);
        SetHead(blk, hd);
        BumpSlots(blk, hd.count, -kSlot);
      }
      return s;
    }
    SetSlot(blk, idx, at);
    char* rec = At(blk) + at;
    std::memset(rec, 0, size_t(s64));
    if (!copy.empty()) std::memcpy(rec, copy.data(), copy.size());
    return kStatusOK;
  }

  PWStatus RemoveAt(int32_t blk, int16_t key) {
    Header hd;
    if (PWStatus s = Writable(blk, &hd)) return s;
    if (hd.kind != kKeyedStoreDense) return (KeyedStoreError = kStatusStoreNotDense);
    if (key < 1) return kStatusStoreBadKey;
    int32_t off, len, idx;
    if (!Extent(blk, hd, key, &off, &len, &idx)) return (KeyedStoreError = kStatusNotFound);
    if (PWStatus s = Shift(blk, off, -len, true)) return s;
    if (PWStatus s = Shift(blk, kHeader + idx * kSlot, -kSlot, false)) return s;
    hd = Head(blk);
    hd.count = uint16_t(hd.count - 1);
    SetHead(blk, hd);
    BumpSlots(blk, hd.count, -kSlot);
    TrimDenseEnds(blk);
    return kStatusOK;
  }

  Handle KeyRanks(int32_t blk) const {
    const int16_t maxKey = MaxKey(blk);
    if (maxKey <= 0) return nullptr;
    Handle ranks = pwml_NewHandleClear(int32_t(maxKey) * 2);
    if (!ranks) return (KeyedStoreError = kStatusOutOfMemory), nullptr;
    int16_t key = 0;
    int16_t rank = 1;
    while (NextKey(blk, &key)) {
      if (key >= 1 && key <= maxKey) PutU16LE(*ranks + (key - 1) * 2, uint16_t(rank));
      ++rank;
    }
    KeyedStoreError = 0;
    return ranks;
  }

  Handle CompactKeys(int32_t blk) {
    Handle ranks = KeyRanks(blk);
    if (!ranks) return nullptr;
    if (PWStatus s = Renumber(blk)) {
      pwml_DisposeHandle(ranks);
      KeyedStoreError = s;
      return nullptr;
    }
    return ranks;
  }

 private:
  Handle h_;
  const Layout& L_;
};

// ---- the public calls, one body for both layouts ----

Handle NewStore(int16_t kind) {
  if (kind != kKeyedStoreSparse && kind != kKeyedStoreDense) {
    KeyedStoreError = kStatusStoreBadKind;
    return nullptr;
  }
  Handle h = pwml_NewHandle(kHeader);
  if (!h) {
    KeyedStoreError = kStatusOutOfMemory;
    return nullptr;
  }
  WriteHeader(*h, Header{kHeader, uint8_t(kind), 0, 2, 0, 0, 0});
  return h;
}

int32_t AddCall(Handle h, int32_t blk, int16_t key, int32_t size, const Layout& L) {
  PWStatus s = kStatusOK;
  const int32_t off = Store(h, L).Add(blk, key, size, &s);
  if (s) KeyedStoreError = s;
  return off;
}

int32_t NewBlockCall(Handle h, int32_t blk, int16_t kind, int16_t key, const Layout& L) {
  PWStatus s = kStatusOK;
  const int32_t off = Store(h, L).NewBlock(blk, kind, key, &s);
  if (s) KeyedStoreError = s;
  return off;
}

Handle GetHandleCall(Handle h, int32_t blk, int16_t key, const Layout& L) {
  Store st(h, L);
  int32_t size = 0;
  const int32_t off = st.Find(blk, key, &size);
  if (!off) return nullptr;
  if (size <= 0) return (KeyedStoreError = kStatusBadSize), nullptr;
  Handle copy = pwml_NewHandle(size);
  if (!copy) return (KeyedStoreError = kStatusOutOfMemory), nullptr;
  std::memcpy(*copy, *h + blk + off, size_t(size));
  return copy;
}

PWStatus PutHandleCall(Handle h, int32_t blk, int16_t key, Handle data, const Layout& L) {
  if (!data || !*data) return Store(h, L).Put(blk, key, nullptr, 0);
  // The data handle's block may move while the store grows, so it is copied first.
  const int32_t n = pwml_GetHandleSize(data);
  std::vector<char> copy(*data, *data + std::max(n, 0));
  return Store(h, L).Put(blk, key, copy.data(), n);
}

Ptr RecordPtrCall(Handle h, int32_t blk, int16_t key, int32_t minimum, const Layout& L) {
  int32_t size = 0;
  const int32_t off = Store(h, L).Find(blk, key, &size);
  if (!off || size < minimum) return nullptr;
  return *h + blk + off;
}

// Packed compaction over a checked block: returns the block's new size.
int32_t PackBlock(char* base, int32_t blk, int32_t dist) {
  char* src = base + blk;
  char* dst = src - dist;
  Header hd = ReadHeader(src);
  const int32_t used = hd.size - hd.slack;
  const bool dense = hd.kind == kKeyedStoreDense;
  const int32_t width = dense ? kSlot : kPacked.entry;
  const int32_t offField = dense ? 0 : kPacked.offField;
  const int32_t indexEnd = kHeader + hd.count * width;
  std::memmove(dst, src, size_t(indexEnd));
  int32_t saved = 0;
  for (int32_t i = 0; i < hd.count; ++i) {
    char* e = dst + kHeader + i * width;
    const int32_t off = GetI32LE(e + offField);
    if (dense && off == 0) continue;
    const int32_t key = dense ? int32_t(hd.key) + i : GetI16LE(e);
    int32_t end = used;
    for (int32_t j = i + 1; j < hd.count; ++j) {
      const int32_t next = GetI32LE(dst + kHeader + j * width + offField);
      if (next != 0) {
        end = next;
        break;
      }
    }
    end = std::clamp(end, off, hd.size);
    const int32_t len = end - off;
    if (key < 0) {
      const int32_t nested = PackBlock(base, blk + off, dist + saved);
      PutU32LE(e + offField, uint32_t(off - saved));
      saved += len - nested;
    } else {
      std::memmove(dst + off - saved, src + off, size_t(len));
      PutU32LE(e + offField, uint32_t(off - saved));
    }
  }
  hd.size = used - saved;
  hd.slack = 0;
  WriteHeader(dst, hd);
  return hd.size;
}

}  // namespace

// ---- native layout ----

Handle NewKeyedStore(int16_t kind) { return NewStore(kind); }
PWStatus ValidateKeyedStore(Handle h, int32_t blk, Boolean recurse) {
  // The debug-checks break of the core variables has no hook here yet; it only ever observes.
  return Store(h, kNative).Validate(blk, recurse != 0);
}
int32_t KeyedStoreFind(Handle h, int32_t blk, int16_t key) {
  return Store(h, kNative).Find(blk, key);
}
int32_t KeyedStoreSize(Handle h, int32_t blk, int16_t key) {
  int32_t size = 0;
  return Store(h, kNative).Find(blk, key, &size) ? size : 0;
}
int32_t KeyedStoreNextKey(Handle h, int32_t blk, int16_t* key) {
  return Store(h, kNative).NextKey(blk, key);
}
PWStatus KeyedStoreGet(Handle h, int32_t blk, int16_t key, void* buffer, int32_t length) {
  return Store(h, kNative).Get(blk, key, buffer, length);
}
PWStatus KeyedStorePut(Handle h, int32_t blk, int16_t key, const void* src, int32_t length) {
  return Store(h, kNative).Put(blk, key, src, length);
}
int32_t KeyedStoreAdd(Handle h, int32_t blk, int16_t key, int32_t size) {
  return AddCall(h, blk, key, size, kNative);
}
PWStatus KeyedStoreResize(Handle h, int32_t blk, int16_t key, int32_t size) {
  return Store(h, kNative).Resize(blk, key, size);
}
PWStatus KeyedStoreDelete(Handle h, int32_t blk, int16_t key) {
  return Store(h, kNative).Delete(blk, key);
}
Handle KeyedStoreGetHandle(Handle h, int32_t blk, int16_t key) {
  return GetHandleCall(h, blk, key, kNative);
}
PWStatus KeyedStorePutHandle(Handle h, int32_t blk, int16_t key, Handle data) {
  return PutHandleCall(h, blk, key, data, kNative);
}
int32_t KeyedStoreNewBlock(Handle h, int32_t blk, int16_t kind, int16_t key) {
  return NewBlockCall(h, blk, kind, key, kNative);
}
int32_t KeyedStoreTrim(Handle h, int32_t blk, Boolean flag) {
  return Store(h, kNative).Trim(blk, flag != 0);
}
int16_t KeyedStoreMaxKey(Handle h, int32_t blk) { return Store(h, kNative).MaxKey(blk); }
int32_t KeyedStoreCount(Handle h, int32_t blk) { return Store(h, kNative).Count(blk); }
PWStatus KeyedStoreSetGrowth(Handle h, int32_t blk, int32_t unit) {
  return Store(h, kNative).SetGrowth(blk, unit);
}
int16_t KeyedStoreKind(Handle h, int32_t blk, int16_t key) {
  return Store(h, kNative).Kind(blk, key);
}
int32_t KeyedStoreNthKey(Handle h, int32_t blk, int32_t n, int16_t* key) {
  return Store(h, kNative).NthKey(blk, n, key);
}
PWStatus KeyedStoreRenumber(Handle h, int32_t blk) { return Store(h, kNative).Renumber(blk); }
int32_t KeyedStoreSearch(Handle h, int32_t blk, KeyedStoreCompareProc compare, void* user) {
  return Store(h, kNative).Search(blk, compare, user);
}
PWStatus KeyedStoreInsertAt(Handle h, int32_t blk, int16_t key, const void* src, int32_t length) {
  return Store(h, kNative).InsertAt(blk, key, src, length);
}
PWStatus KeyedStoreRemoveAt(Handle h, int32_t blk, int16_t key) {
  return Store(h, kNative).RemoveAt(blk, key);
}
Handle KeyedStoreKeyRanks(Handle h, int32_t blk) { return Store(h, kNative).KeyRanks(blk); }
Handle KeyedStoreCompactKeys(Handle h, int32_t blk) { return Store(h, kNative).CompactKeys(blk); }
Ptr KeyedStoreRecordPtr(Handle h, int32_t blk, int16_t key, int32_t minimum) {
  return RecordPtrCall(h, blk, key, minimum, kNative);
}

// ---- packed (version-4) layout ----
// Old documents arrive through these, so they keep every nil and offset test of the native calls.

Handle NewKeyedStoreV4(int16_t kind) { return NewStore(kind); }
PWStatus ValidateKeyedStoreV4(Handle h, int32_t blk, Boolean recurse) {
  return Store(h, kPacked).Validate(blk, recurse != 0);
}
int32_t KeyedStoreFindV4(Handle h, int32_t blk, int16_t key) {
  return Store(h, kPacked).Find(blk, key);
}
int32_t KeyedStoreSizeV4(Handle h, int32_t blk, int16_t key) {
  int32_t size = 0;
  return Store(h, kPacked).Find(blk, key, &size) ? size : 0;
}
int32_t KeyedStoreNextKeyV4(Handle h, int32_t blk, int16_t* key) {
  return Store(h, kPacked).NextKey(blk, key);
}
PWStatus KeyedStoreGetV4(Handle h, int32_t blk, int16_t key, void* buffer, int32_t length) {
  return Store(h, kPacked).Get(blk, key, buffer, length);
}
PWStatus KeyedStorePutV4(Handle h, int32_t blk, int16_t key, const void* src, int32_t length) {
  return Store(h, kPacked).Put(blk, key, src, length);
}
int32_t KeyedStoreAddV4(Handle h, int32_t blk, int16_t key, int32_t size) {
  return AddCall(h, blk, key, size, kPacked);
}
PWStatus KeyedStoreResizeV4(Handle h, int32_t blk, int16_t key, int32_t size) {
  return Store(h, kPacked).Resize(blk, key, size);
}
PWStatus KeyedStoreDeleteV4(Handle h, int32_t blk, int16_t key) {
  return Store(h, kPacked).Delete(blk, key);
}
Handle KeyedStoreGetHandleV4(Handle h, int32_t blk, int16_t key) {
  return GetHandleCall(h, blk, key, kPacked);
}
PWStatus KeyedStorePutHandleV4(Handle h, int32_t blk, int16_t key, Handle data) {
  return PutHandleCall(h, blk, key, data, kPacked);
}
int32_t KeyedStoreNewBlockV4(Handle h, int32_t blk, int16_t kind, int16_t key) {
  return NewBlockCall(h, blk, kind, key, kPacked);
}
int32_t KeyedStoreTrimV4(Handle h, int32_t blk, Boolean flag) {
  return Store(h, kPacked).Trim(blk, flag != 0);
}
int16_t KeyedStoreMaxKeyV4(Handle h, int32_t blk) { return Store(h, kPacked).MaxKey(blk); }
int32_t KeyedStoreCountV4(Handle h, int32_t blk) { return Store(h, kPacked).Count(blk); }
PWStatus KeyedStoreSetGrowthV4(Handle h, int32_t blk, int32_t unit) {
  return Store(h, kPacked).SetGrowth(blk, unit);
}
int16_t KeyedStoreKindV4(Handle h, int32_t blk, int16_t key) {
  return Store(h, kPacked).Kind(blk, key);
}
int32_t KeyedStoreNthKeyV4(Handle h, int32_t blk, int32_t n, int16_t* key) {
  return Store(h, kPacked).NthKey(blk, n, key);
}
PWStatus KeyedStoreRenumberV4(Handle h, int32_t blk) { return Store(h, kPacked).Renumber(blk); }
int32_t KeyedStoreSearchV4(Handle h, int32_t blk, KeyedStoreCompareProc compare, void* user) {
  return Store(h, kPacked).Search(blk, compare, user);
}
PWStatus KeyedStoreInsertAtV4(Handle h, int32_t blk, int16_t key, const void* src, int32_t length) {
  return Store(h, kPacked).InsertAt(blk, key, src, length);
}
PWStatus KeyedStoreRemoveAtV4(Handle h, int32_t blk, int16_t key) {
  return Store(h, kPacked).RemoveAt(blk, key);
}
Handle KeyedStoreKeyRanksV4(Handle h, int32_t blk) { return Store(h, kPacked).KeyRanks(blk); }
Handle KeyedStoreCompactKeysV4(Handle h, int32_t blk) { return Store(h, kPacked).CompactKeys(blk); }
Ptr KeyedStoreRecordPtrV4(Handle h, int32_t blk, int16_t key, int32_t minimum) {
  return RecordPtrCall(h, blk, key, minimum, kPacked);
}

int32_t KeyedStorePackV4(Ptr base, int32_t blk, int32_t distance, int32_t limit) {
  if (!base || blk < 0 || distance < 0 || distance > blk || limit < blk) {
    KeyedStoreError = kStatusStoreNotABlock;
    return 0;
  }
  CheckContext c{base, kPacked, true, true};
  if (PWStatus s = CheckBlock(c, blk, limit, 0)) {
    KeyedStoreError = s == kStatusStoreBadKind ? kStatusStorePackBadKind : s;
    return 0;
  }
  const int32_t before = GetI32LE(base + blk);
  return before - PackBlock(base, blk, distance);
}

// ---- MungeHandle ----

int32_t MungeHandle(Handle h, int32_t offset, const void* pattern, int32_t patternLength,
                    const void* replacement, int32_t replacementLength) {
  if (!h || !*h || offset < 0) return -1;
  const auto special = [](const void* p) {
    const auto v = reinterpret_cast<uintptr_t>(p);
    return v == 2 || v == ~uintptr_t(0);
  };
  const int32_t size = pwml_GetHandleSize(h);

  if (patternLength == 0 && replacement && replacementLength > 0) {
    const int64_t grown = int64_t(std::max(offset, size)) + replacementLength;
    if (grown > 0x7FFFFFFF) return -1;
    pwml_SetHandleSize(h, int32_t(grown));
    if (pwml_MemError() != noErr) return -1;
    if (offset < size)
      std::memmove(*h + offset + replacementLength, *h + offset, size_t(size - offset));
    if (!special(replacement)) std::memcpy(*h + offset, replacement, size_t(replacementLength));
    return offset + replacementLength;
  }

  if (!pattern && patternLength != 0 && replacementLength == 0) {
    if (offset > size) return -1;
    int32_t n = patternLength < 0 ? size - offset : std::min(patternLength, size - offset);
    std::memmove(*h + offset, *h + offset + n, size_t(size - offset - n));
    pwml_SetHandleSize(h, size - n);
    return offset;
  }

  if (offset > size) return -1;
  int32_t target = -1, targetLength = 0;
  const SInt8 state = pwml_HGetState(h);
  pwml_HLock(h);
  if (!pattern) {
    target = offset;
    targetLength = patternLength < 0 ? size - offset : std::min(patternLength, size - offset);
  } else if (patternLength > 0) {
    const auto* p = static_cast<const char*>(pattern);
    for (int64_t i = offset; i + patternLength <= size; ++i) {
      if (std::memcmp(*h + i, p, size_t(patternLength)) == 0) {
        target = int32_t(i);
        targetLength = patternLength;
        break;
      }
    }
  }
  pwml_HSetState(h, state);
  if (!replacement) return target;
  if (target < 0) return -1;
  const int32_t repl = std::max(replacementLength, 0);
  std::vector<char> copy;
  if (!special(replacement)) {
    const auto* r = static_cast<const char*>(replacement);
    copy.assign(r, r + repl);
  }
  const int32_t diff = repl - targetLength;
  const int32_t tail = target + targetLength;
  if (diff > 0) {
    pwml_SetHandleSize(h, size + diff);
    if (pwml_MemError() != noErr) return -1;
  }
  std::memmove(*h + tail + diff, *h + tail, size_t(size - tail));
  if (diff < 0) pwml_SetHandleSize(h, size + diff);
  if (!copy.empty()) std::memcpy(*h + target, copy.data(), copy.size());
  return target + repl;
}
