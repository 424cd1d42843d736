/*
 * Keeps, reads and clears the style and offset that a single part has of its own, and lays them
 * over the element's record when that is read. Kinds named by HierarchyKindOfType share one tree
 * of nodes and record slots per kind; other kinds keep one record per part in a nested block.
 * Entry points check the handle and keys, build a Part with PartOf and go through ReadPart,
 * WritePart and ErasePart, which hide the difference. A tree is changed by loading it, editing it
 * in memory and saving it whole. Block offsets are looked up again after a put or delete, not
 * carried across it.
 */
#include "chart/part_overrides.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/current_chart.h"
#include "chart/override_copy_seam.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int16_t kTreeBlockKey = -1;
constexpr int16_t kTreeNodesKey = 1;
constexpr int16_t kTreeRecordsKey = 2;
// kNoNode is an absent link of a node in use; kFreeNode in a node's Next marks an entry that
// NewNode may take.
constexpr int16_t kNoNode = -1;
constexpr int16_t kFreeNode = -2;
constexpr int32_t kNodeSize = 6;
constexpr int32_t kFreeSlot = -1;
constexpr int kMaxTreeEntries = 32767;  // node and slot numbers are int16

int16_t Magnitude(int16_t kind) { return int16_t(std::abs(int32_t(kind))); }
int16_t KindKey(int16_t kind) { return int16_t(-Magnitude(kind)); }

// The current chart's type comes from its live state, another store's from the first word of its
// record 1. An unreadable record gives 0, which matches no hierarchy type, so its kinds are
// treated as flat.
int16_t StoreChartType(Handle store) {
  if (store == CurrentChart().store) return CurrentChart().chartType;
  uint8_t record[2] = {};
  if (KeyedStoreSize(store, 0, 1) < 2 || KeyedStoreGet(store, 0, 1, record, 2)) return 0;
  return GetI16LE(record);
}

bool HierarchyKindOfType(int16_t type, int16_t kind) {
  const int16_t k = Magnitude(kind);
  if (type == 37) return k == 11 || k == 142;
  if (type == 31)
    return k == 145 || (k >= 225 && k <= 228) || k == 240 || k == 247 || k == 248 || k == 250 ||
           k == 251;
  return false;
}

// Absolute offsets of nested blocks; 0 when absent.
int32_t FindBlock(Handle store, int32_t block, int16_t key) {
  const int32_t off = KeyedStoreFind(store, block, key);
  return off ? block + off : 0;
}
// Returns 0 when the block can neither be found nor made; callers then report KeyedStoreError, or
// kStatusChartNoBlock if that is clear.
int32_t EnsureBlock(Handle store, int32_t block, int16_t key) {
  if (int32_t found = FindBlock(store, block, key)) return found;
  const int32_t off = KeyedStoreNewBlock(store, block, kKeyedStoreSparse, key);
  return off ? block + off : 0;
}

// Where a part of a kind that keeps its records flat lives: the kind's block and the nested one.
int32_t PartBlock(Handle store, int16_t kindKey, int16_t sub) {
  const int32_t kindBlock = FindBlock(store, 0, kindKey);
  return kindBlock ? FindBlock(store, kindBlock, int16_t(-sub)) : 0;
}

// A nested block keeps its path under key 0, which the key walk passes over.
bool BlockEmpty(Handle store, int32_t block) {
  int16_t key = -32767;
  return KeyedStoreNextKey(store, block, &key) == 0;
}

// ---- the tree of the hierarchy kinds ----

struct Tree {
  // The triple is next sibling, first child and record slot. Node 3, for example, occupies
  // elements 9 to 11.
  std::vector<int16_t> nodes;  // three per node
  std::vector<uint8_t> records;
  int16_t& Next(int n) { return nodes[size_t(3 * n)]; }
  int16_t& Child(int n) { return nodes[size_t(3 * n + 1)]; }
  int16_t& Slot(int n) { return nodes[size_t(3 * n + 2)]; }
  int NodeCount() const { return int(nodes.size() / 3); }
  int SlotCount() const { return int(records.size() / kPartOverrideSize); }
  uint8_t* Record(int slot) { return records.data() + size_t(slot) * kPartOverrideSize; }
  // A free slot has -1 at byte 36, so a record in use must hold something else there.
  bool FreeSlot(int slot) { return GetI32LE(Record(slot) + 36) == kFreeSlot; }
};

// Fails unless at least one whole node and one whole record are stored, so the root and the header
// slot exist after success. Trailing bytes that make no whole entry are dropped: 20 node bytes
// give 3 nodes.
bool LoadTree(Handle store, int16_t kindKey, Tree* tree) {
  const int32_t kindBlock = FindBlock(store, 0, kindKey);
  const int32_t block = kindBlock ? FindBlock(store, kindBlock, kTreeBlockKey) : 0;
  if (!block) return false;
  const int32_t nodeBytes = KeyedStoreSize(store, block, kTreeNodesKey);
  const int32_t recordBytes = KeyedStoreSize(store, block, kTreeRecordsKey);
  if (nodeBytes < kNodeSize || recordBytes < kPartOverrideSize) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(nodeBytes));
  if (KeyedStoreGet(store, block, kTreeNodesKey, bytes.data(), nodeBytes)) return false;
  tree->nodes.resize(size_t(nodeBytes / kNodeSize) * 3);
  for (size_t i = 0; i < tree->nodes.size(); ++i) tree->nodes[i] = GetI16LE(bytes.data() + 2 * i);
  tree->records.assign(size_t(recordBytes / kPartOverrideSize) * kPartOverrideSize, 0);
  return KeyedStoreGet(store, block, kTreeRecordsKey, tree->records.data(),
                       int32_t(tree->records.size())) == kStatusOK;
}

PWStatus SaveTree(Handle store, int16_t kindKey, Tree& tree) {
  // Slot 0 holds no part's record; its second word carries the slot count, which has to be
  // refreshed because the table may have grown.
  PutU32LE(tree.Record(0) + 4, uint32_t(tree.SlotCount()));
  std::vector<uint8_t> bytes(tree.nodes.size() * 2);
  for (size_t i = 0; i < tree.nodes.size(); ++i) PutU16LE(bytes.data() + 2 * i, uint16_t(tree.nodes[i]));
  const int32_t kindBlock = EnsureBlock(store, 0, kindKey);
  const int32_t block = kindBlock ? EnsureBlock(store, kindBlock, kTreeBlockKey) : 0;
  if (!block) return KeyedStoreError ? KeyedStoreError : kStatusChartNoBlock;
  if (PWStatus s = KeyedStorePut(store, block, kTreeNodesKey, bytes.data(), int32_t(bytes.size())))
    return s;
  const int32_t again = FindBlock(store, FindBlock(store, 0, kindKey), kTreeBlockKey);
  return KeyedStorePut(store, again, kTreeRecordsKey, tree.records.data(), int32_t(tree.records.size()));
}

void GrowNodes(Tree* tree) {
  for (int i = 0; i < kOverrideTreeGrowth; ++i)
    tree->nodes.insert(tree->nodes.end(), {kFreeNode, kFreeNode, kFreeNode});
}
// New slots are zeroed and marked free, except slot 0, which is the header and must not be handed
// out.
void GrowSlots(Tree* tree) {
  const int first = tree->SlotCount();
  tree->records.resize(size_t(first + kOverrideTreeGrowth) * kPartOverrideSize, 0);
  for (int s = first; s < tree->SlotCount(); ++s)
    if (s > 0) PutU32LE(tree->Record(s) + 36, uint32_t(kFreeSlot));
}

void NewTree(Tree* tree) {
  GrowNodes(tree);
  tree->Next(0) = tree->Child(0) = tree->Slot(0) = kNoNode;
  GrowSlots(tree);  // slot 0 is the header
}

// Takes the first free node after the root, growing the table when none is left. Returns -1 if the
// growth would pass the int16 limit. The new node has no links and no record.
int NewNode(Tree* tree) {
  int n = 1;
  while (n < tree->NodeCount() && tree->Next(n) != kFreeNode) ++n;
  if (n == tree->NodeCount()) {
    if (n + kOverrideTreeGrowth > kMaxTreeEntries) return -1;
    GrowNodes(tree);
  }
  tree->Next(n) = tree->Child(n) = tree->Slot(n) = kNoNode;
  return n;
}

int NewSlot(Tree* tree) {
  int s = 1;
  while (s < tree->SlotCount() && !tree->FreeSlot(s)) ++s;
  if (s == tree->SlotCount()) {
    if (s + kOverrideTreeGrowth > kMaxTreeEntries) return -1;
    GrowSlots(tree);
  }
  // Zeroing also removes the free mark at byte 36, so the slot counts as taken from here on.
  std::memset(tree->Record(s), 0, kPartOverrideSize);
  return s;
}

// The positions of part n at each of its levels, from the hierarchy record.
bool PartPath(Handle store, int16_t index, std::vector<int16_t>* path) {
  path->clear();
  const int32_t size = KeyedStoreSize(store, 0, kHierarchyRecordId);
  if (size < 2 || index < 1) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (KeyedStoreGet(store, 0, kHierarchyRecordId, bytes.data(), size)) return false;
  const int64_t levels = GetI16LE(bytes.data());
  // After the leading level count come rows of that many int16 positions, one row per part. With 3
  // levels, part 2 starts at 2 + 1 * 3 * 2 = 8 and needs a record of at least 14 bytes.
  const int64_t at = 2 + (int64_t(index) - 1) * levels * 2;
  if (levels < 1 || at + levels * 2 > size) return false;
  for (int64_t l = 0; l < levels; ++l) {
    const int16_t position = GetI16LE(bytes.data() + at + 2 * l);
    // A negative position ends the row early, so a part may sit at a higher level than the deepest
    // one.
    if (position < 0) break;
    path->push_back(position);
  }
  return !path->empty();
}

// The node of the path; -1 when it is missing and not to be made.
int WalkTree(Tree* tree, const std::vector<int16_t>& path, bool make) {
  // Links that leave the table (a damaged tree) end the walk.
  auto inside = [&](int n) { return n < tree->NodeCount(); };
  // Each position counts siblings from 0 below the node reached so far. Path {1, 0} goes to the
  // root's first child, one step along Next, then to that node's first child. When making, the
  // siblings passed on the way are created too, without records.
  int node = 0;
  for (int16_t position : path) {
    int c = tree->Child(node);
    if (!inside(c)) return -1;
    if (c < 0) {
      if (!make) return -1;
      c = NewNode(tree);
      if (c < 0) return -1;
      // The link is written only after NewNode returns, because growing the table may move the
      // vector and would leave an earlier reference dangling.
      tree->Child(node) = int16_t(c);
    }
    for (int16_t i = 0; i < position; ++i) {
      int next = tree->Next(c);
      if (!inside(next)) return -1;
      if (next < 0) {
        if (!make) return -1;
        next = NewNode(tree);
        if (next < 0) return -1;
        tree->Next(c) = int16_t(next);
      }
      c = next;
    }
    node = c;
  }
  return node;
}

// ---- one part's record, flat or in the tree ----

struct Part {
  Handle store;
  // In a tree the part is found by kindKey and index alone; sub picks the nested block only for
  // flat records.
  int16_t kindKey, sub, index;
  bool tree;
};

Part PartOf(Handle store, int16_t kindKey, int16_t sub, int16_t index) {
  return {store, kindKey, sub, index, HierarchyKindOfType(StoreChartType(store), kindKey)};
}

// The record's stored size (0 when there is none).
int32_t ReadPart(const Part& p, PartOverrideRecord* out) {
  // Clearing first means that a short stored record reads with zeros in its missing tail, and that
  // a failed read leaves an empty record for callers to build on.
  std::memset(out, 0, sizeof *out);
  if (p.tree) {
    Tree tree;
    std::vector<int16_t> path;
    if (!LoadTree(p.store, p.kindKey, &tree) || !PartPath(p.store, p.index, &path)) return 0;
    const int node = WalkTree(&tree, path, false);
    if (node < 0) return 0;
    const int slot = tree.Slot(node);
    // Slot 0 is the header and -1 means no record, so both count as no override, as does a slot
    // number past the table.
    if (slot < 1 || slot >= tree.SlotCount() || tree.FreeSlot(slot)) return 0;
    std::memcpy(out, tree.Record(slot), kPartOverrideSize);
    return kPartOverrideSize;
  }
  const int32_t block = PartBlock(p.store, p.kindKey, p.sub);
  if (!block) return 0;
  const int32_t size = KeyedStoreSize(p.store, block, p.index);
  // Anything shorter than the 4-byte minimum counts as no record. Longer records are cut to
  // kPartOverrideSize so that the read can't run past *out.
  if (size < 4) return 0;
  const int32_t n = size < kPartOverrideSize ? size : kPartOverrideSize;
  if (KeyedStoreGet(p.store, block, p.index, out, n)) return 0;
  return n;
}

PWStatus WritePart(const Part& p, const PartOverrideRecord& record, int32_t size) {
  if (p.tree) {
    Tree tree;
    std::vector<int16_t> path;
    if (!PartPath(p.store, p.index, &path)) return kStatusNotFound;
    if (!LoadTree(p.store, p.kindKey, &tree)) NewTree(&tree);
    const int node = WalkTree(&tree, path, true);
    // Nodes made before the failure exist only in memory; the stored tree is untouched, since
    // SaveTree hasn't run.
    if (node < 0) return kStatusChartNoBlock;
    int slot = tree.Slot(node);
    // A node without a usable record gets a new slot; otherwise the existing one is overwritten in
    // place.
    if (slot < 1 || slot >= tree.SlotCount() || tree.FreeSlot(slot)) {
      slot = NewSlot(&tree);
      if (slot < 0) return kStatusChartNoBlock;
      tree.Slot(node) = int16_t(slot);
    }
    std::memcpy(tree.Record(slot), &record, kPartOverrideSize);
    // Tree slots have a fixed size, so a short record is expressed by zeros from byte 36 on. This
    // drops leftover offset data and keeps the slot from looking free.
    if (size < kPartOverrideSize) std::memset(tree.Record(slot) + 36, 0, kPartOverrideSize - 36);
    return SaveTree(p.store, p.kindKey, tree);
  }
  const int32_t kindBlock = EnsureBlock(p.store, 0, p.kindKey);
  const int32_t block = kindBlock ? EnsureBlock(p.store, kindBlock, int16_t(-p.sub)) : 0;
  if (!block) return KeyedStoreError ? KeyedStoreError : kStatusChartNoBlock;
  return KeyedStorePut(p.store, block, p.index, &record, size);
}

void ErasePart(const Part& p) {
  if (p.tree) {
    Tree tree;
    std::vector<int16_t> path;
    if (!LoadTree(p.store, p.kindKey, &tree) || !PartPath(p.store, p.index, &path)) return;
    const int node = WalkTree(&tree, path, false);
    if (node < 0) return;
    const int slot = tree.Slot(node);
    if (slot >= 1 && slot < tree.SlotCount()) {
      std::memset(tree.Record(slot), 0, kPartOverrideSize);
      PutU32LE(tree.Record(slot) + 36, uint32_t(kFreeSlot));
    }
    // The node itself stays linked. Removing it would shift the positions of the siblings after
    // it, which are counted along Next.
    tree.Slot(node) = kNoNode;
    SaveTree(p.store, p.kindKey, tree);
    return;
  }
  const int32_t block = PartBlock(p.store, p.kindKey, p.sub);
  if (!block) return;
  KeyedStoreDelete(p.store, block, p.index);
  // Once its last record is gone the nested block is removed as well, with both blocks looked up
  // afresh after the delete.
  const int32_t again = PartBlock(p.store, p.kindKey, p.sub);
  if (again && BlockEmpty(p.store, again))
    KeyedStoreDelete(p.store, FindBlock(p.store, 0, p.kindKey), int16_t(-p.sub));
}

bool ValidPart(int16_t kindKey, int16_t sub, int16_t index) {
  return kindKey < 0 && sub > 0 && index > 0;
}

// Marks the kind's record as changed in the change record, when the chart keeps one.
void FlagChartRecordsChanged(Handle store, int16_t kind) {
  uint8_t change[kChartChangeRecordSize] = {};
  // A missing or too short change record means that the chart keeps none, and nothing is marked.
  if (KeyedStoreSize(store, 0, kChartChangeRecordId) < kChartChangeRecordSize) return;
  if (KeyedStoreGet(store, 0, kChartChangeRecordId, change, sizeof change)) return;
  int word;
  uint32_t bit;
  if (!ChangeBitmapPosition(Magnitude(kind), &word, &bit)) return;
  PutU32LE(change + 4 * word, GetU32LE(change + 4 * word) | bit);
  KeyedStorePut(store, 0, kChartChangeRecordId, change, sizeof change);
}

void ClearRecordOffset(PartOverrideRecord* record) {
  record->offsetFlags &= ~kOverrideOffsetValid;
  record->offsetH = record->offsetV = 0;
  record->mask &= ~kOverrideOffset;
}

// For tree kinds the caller's sub is a depth: the root is 0, so level 1 clears the offsets of the
// root's children and leaves deeper parts alone.
void ClearTreeOffsets(Handle store, int16_t kindKey, int16_t level) {
  Tree tree;
  if (!LoadTree(store, kindKey, &tree)) return;
  // Depth-first from the root, clearing the records of the nodes at the level.
  std::vector<std::pair<int, int>> stack{{0, 0}};
  bool changed = false;
  // At most one visit per node, so that a damaged tree with a loop ends.
  int visits = 0;
  while (!stack.empty() && visits++ < tree.NodeCount()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    if (node < 0 || node >= tree.NodeCount()) continue;
    const int slot = tree.Slot(node);
    if (depth == level && slot >= 1 && slot < tree.SlotCount() && !tree.FreeSlot(slot)) {
      PartOverrideRecord record;
      std::memcpy(&record, tree.Record(slot), kPartOverrideSize);
      ClearRecordOffset(&record);
      std::memcpy(tree.Record(slot), &record, kPartOverrideSize);
      changed = true;
    }
    // The sibling count is bounded by the node count too, so a Next chain that loops back on
    // itself can't run forever.
    int siblings = 0;
    for (int c = tree.Child(node); c >= 0 && c < tree.NodeCount() && siblings++ < tree.NodeCount();
         c = tree.Next(c))
      stack.push_back({c, depth + 1});
  }
  if (changed) SaveTree(store, kindKey, tree);
}

}  // namespace

bool IsHierarchyKind(int16_t kind) { return HierarchyKindOfType(CurrentChart().chartType, kind); }

// Copies only the attribute groups named in mask, from s to d, and does nothing without
// kOverrideStyle. toOverride tells the direction, which matters just for the exchanged bytes 16
// and 17.
void CopyOverrideStyle(uint8_t* d, const uint8_t* s, uint32_t mask, bool toOverride) {
  if (!(mask & kOverrideStyle)) return;
  auto copy = [&](int at, int n) { std::memcpy(d + at, s + at, size_t(n)); };
  auto bits = [&](int at, uint8_t which) { d[at] = uint8_t((d[at] & ~which) | (s[at] & which)); };
  if (mask & kOverrideAllText) {
    copy(0, 6);
    copy(8, 8);
  }
  if (mask & kOverrideFont) copy(0, 2);
  if (mask & kOverrideSize) copy(2, 1);
  if (mask & kOverrideByte5) copy(5, 1);
  // Plain clears the byte before the single style bits are copied, so plain and bold in one mask
  // leave bold as the source has it. Bit i of byte 3 belongs to kOverrideBold << i.
  if (mask & kOverridePlain) d[3] = 0;
  for (int i = 0; i < 7; ++i)
    if (mask & (kOverrideBold << i)) bits(3, uint8_t(1 << i));
  if (mask & kOverrideWord6) copy(6, 2);
  // Byte 16 of an element is kept in byte 17 of the override and byte 17 in byte 16. Both
  // directions must swap, or a value written and read back would land in the other field.
  if (mask & kOverrideExchangedA) toOverride ? void(d[17] = s[16]) : void(d[16] = s[17]);
  if (mask & kOverrideExchangedB) toOverride ? void(d[16] = s[17]) : void(d[17] = s[16]);
  if (mask & kOverrideByte25) copy(25, 1);
  if (mask & kOverrideAlignment) {
    // A zero source clears both alignment groups; otherwise a group that is zero in the source
    // leaves the target's as it was. Source 0x01 over target 0x48 gives 0x49: the 0x87 group is
    // replaced and the 0x78 group kept.
    if (s[4] == 0) {
      d[4] = 0;
    } else {
      if (s[4] & 0x87) bits(4, 0x87);
      if (s[4] & 0x78) bits(4, 0x78);
    }
  }
  if (mask & kOverrideColour) copy(8, 8);
  if (mask & 0x20) bits(24, 0x02);
  if (mask & kOverrideShadow) {
    copy(26, 3);
    bits(24, 0x0C);
  }
  if (mask & 0x4) copy(29, 1);
  if (mask & 0x2) bits(24, 0x40);
  if (mask & 0x10) copy(30, 2);
  if (mask & 0x1) copy(20, 4);
}

// Adds the offset to the coordinates of the element, whose places in the record depend on the
// kind. A coordinate not wholly inside length is skipped, so a short buffer is never overrun;
// kinds not listed are left unchanged.
void ApplyPartOffset(int16_t kind, void* element, int32_t length, int32_t dh, int32_t dv) {
  uint8_t* e = static_cast<uint8_t*>(element);
  auto add = [&](int32_t at, int32_t d) {
    if (at >= 0 && at + 4 <= length) PutU32LE(e + at, uint32_t(GetI32LE(e + at) + d));
  };
  const int16_t k = Magnitude(kind);
  switch (k) {
    case 33:
      // This kind's value is replaced, not added to, which matches AddPartOffset storing the
      // latest vertical offset for it.
      if (length >= 44) PutU32LE(e + 40, uint32_t(dv));
      return;
    case 42: case 120: case 121:  // the label anchor, after the title text
      add(168, dv), add(172, dh);
      return;
    case 43: case 44: case 69: case 130: case 226: case 240: case 247: case 250:
      add(40, dv), add(44, dh);
      return;
    case 45: case 70: case 216: case 217: case 221: case 222:
      add(0, dv), add(4, dh);
      return;
    case 58: case 59:
      add(4, dv), add(0, dh);
      return;
    case 225:
      add(0, dv);
      return;
    case 227: case 248:
    case 269: case 270: case 271: case 301: case 302: case 303: case 317:
      add(0, dv), add(4, dh);
      return;
    default:
      return;
  }
}

bool GetPartOverride(Handle store, int16_t kindKey, int16_t sub, int16_t index, PartOverrideRecord* out) {
  if (!IsValidHandle(store) || !ValidPart(kindKey, sub, index)) return false;
  return ReadPart(PartOf(store, kindKey, sub, index), out) > 0;
}

bool GetPartOverrideMask(uint32_t* mask, int16_t kindKey, int16_t sub, int16_t index) {
  PartOverrideRecord record;
  if (!GetPartOverride(CurrentChart().store, kindKey, sub, index, &record)) return false;
  if (mask) *mask = record.mask;
  return true;
}

void ApplyPartOverride(ChartRecordRequest* request) {
  if (!request || request->level != 2 || !request->buffer || request->length <= 0) return;
  // A write's buffer is the caller's source: only reads get the override.
  if (request->flags & kChartRequestWrite) return;
  PartOverrideRecord record;
  if (!GetPartOverride(CurrentChart().store, request->id, request->sub, request->subsub, &record))
    return;
  uint8_t* element = static_cast<uint8_t*>(request->buffer);
  // The style takes up the element's first 32 bytes, so a shorter buffer gets no style, though its
  // offset may still apply.
  if ((record.mask & kOverrideStyle) && request->length >= 32) {
    CopyOverrideStyle(element, record.style, record.mask, false);
  }
  if ((record.mask & kOverrideOffset) && (record.offsetFlags & kOverrideOffsetValid))
    ApplyPartOffset(request->id, element, request->length, record.offsetH, record.offsetV);
}

// With set nonzero, merges the masked attributes into the part's record, creating it if needed;
// with 0, withdraws them. Withdrawing from a part that has no record succeeds.
PWStatus SetPartStyleOverride(const ChartRecordRequest* element, uint32_t mask, int16_t set) {
  Handle store = CurrentChart().store;
  if (!element || !IsValidHandle(store)) return kStatusNotFound;
  if (!ValidPart(element->id, element->sub, element->subsub)) return kStatusBadSize;
  const Part part = PartOf(store, element->id, element->sub, element->subsub);
  PartOverrideRecord record;
  const int32_t size = ReadPart(part, &record);
  if (set) {
    if (!element->buffer || element->length < 32) return kStatusBadSize;
    if ((mask & kOverrideStyle) && (mask & kOverrideChangingBits))
      FlagChartRecordsChanged(store, element->id);
    record.mask |= mask;
    const uint8_t* style = static_cast<const uint8_t*>(element->buffer);
    if (element->flags & kRequestPartialStyle)
      CopyOverrideStyle(record.style, style, mask | kOverrideStyle, true);
    else
      std::memcpy(record.style, style, sizeof record.style);
    // A record already longer than the short form keeps its full size, so that restyling a part
    // doesn't cut off its offset.
    return WritePart(part, record, size > kPartOverrideShortSize ? kPartOverrideSize : kPartOverrideShortSize);
  }
  if (!size) return kStatusOK;
  record.mask &= ~(mask & ~kOverrideStyle);
  // kOverrideStyle by itself names no attribute, so a record with nothing else left is erased. An
  // offset bit still keeps the record.
  if (!(record.mask & ~kOverrideStyle)) {
    ErasePart(part);
    return kStatusOK;
  }
  return WritePart(part, record, size);
}

// Moves a part by adding to the offset it already has. A null offset is a successful no-op.
PWStatus AddPartOffset(const ChartRecordRequest* element, const LPoint* offset) {
  if (!offset) return kStatusOK;
  Handle store = CurrentChart().store;
  if (!element || !IsValidHandle(store)) return kStatusNotFound;
  if (!ValidPart(element->id, element->sub, element->subsub)) return kStatusBadSize;
  FlagChartRecordsChanged(store, element->id);
  const int16_t k = Magnitude(element->id);
  const Part part = PartOf(store, element->id, element->sub, element->subsub);
  PartOverrideRecord record;
  if (!ReadPart(part, &record)) {
    record.mask = kOverrideOffset;
    record.offsetFlags = kOverrideOffsetValid;
    record.offsetH = k == 33 ? 0 : offset->h;
    record.offsetV = offset->v;
  } else {
    // Without the valid flag the stored numbers mean nothing and must not enter the sum.
    if (!(record.offsetFlags & kOverrideOffsetValid)) record.offsetH = record.offsetV = 0;
    if (k == 33) {
      record.offsetV = offset->v;
    } else {
      record.offsetH += offset->h;
      record.offsetV += offset->v;
    }
  }
  // A part moved back to where it started needs no offset: stored h 100, v 0 plus a move of -100,
  // 0 gives zero. The record then shrinks to its style, or goes if its mask is empty. Kind 33 is
  // exempt, as its 0 is a value to set and not a movement.
  if (record.offsetH == 0 && record.offsetV == 0 && k != 33) {
    record.mask &= ~kOverrideOffset;
    if (record.mask) return WritePart(part, record, kPartOverrideShortSize);
    ErasePart(part);
    return kStatusOK;
  }
  record.mask |= kOverrideOffset;
  record.offsetFlags |= kOverrideOffsetValid;
  return WritePart(part, record, kPartOverrideSize);
}

void ClearPartOffsets(Handle store, int16_t kind, int16_t sub) {
  if (!IsValidHandle(store)) return;
  const int16_t kindKey = KindKey(kind);
  if (HierarchyKindOfType(StoreChartType(store), kindKey)) return ClearTreeOffsets(store, kindKey, sub);
  // The keys are collected before anything is written, so the walk doesn't run over a block that
  // is being changed.
  std::vector<int16_t> keys;
  int32_t block = PartBlock(store, kindKey, sub);
  if (!block) return;
  int16_t key = -32767;
  while (KeyedStoreNextKey(store, block, &key)) keys.push_back(key);
  for (int16_t index : keys) {
    block = PartBlock(store, kindKey, sub);
    const int32_t size = KeyedStoreSize(store, block, index);
    if (size < 4) continue;
    PartOverrideRecord record{};
    const int32_t n = size < kPartOverrideSize ? size : kPartOverrideSize;
    if (KeyedStoreGet(store, block, index, &record, n)) continue;
    // The record stays even when its mask becomes empty; only the offset values, their flag and
    // the mask bit are cleared.
    ClearRecordOffset(&record);
    KeyedStorePut(store, block, index, &record, n);
  }
}

void ClearAxisPartOffsets(Handle store) {
  if (!IsValidHandle(store)) return;
  for (int16_t kind : {301, 302, 303, 269, 270, 271}) {
    const int32_t kindBlock = FindBlock(store, 0, KindKey(kind));
    if (!kindBlock) continue;
    std::vector<int16_t> subs;
    int16_t key = -32767;
    // Negative keys are the nested blocks, one per sub, stored under -sub; negating the key gives
    // the sub that ClearPartOffsets expects.
    while (KeyedStoreNextKey(store, kindBlock, &key))
      if (key < 0) subs.push_back(int16_t(-key));
    for (int16_t sub : subs) ClearPartOffsets(store, kind, sub);
  }
}

// Copies the used slots of a kind's tree one by one and stops at the first failure. A kind without
// a tree, flat kinds included, has nothing to copy and succeeds.
PWStatus CopyPartOverrides(Handle store, int16_t kind, Handle destination) {
  if (!IsValidHandle(store)) return kStatusNotFound;
  Tree tree;
  if (!LoadTree(store, KindKey(kind), &tree)) return kStatusOK;
  // Starts at 1 to pass over the header slot.
  for (int slot = 1; slot < tree.SlotCount(); ++slot) {
    if (tree.FreeSlot(slot)) continue;
    if (PWStatus s = CopyOverrideSettingsRecord(destination, Magnitude(kind), int16_t(slot),
                                                tree.Record(slot), kPartOverrideSize))
      return s;
  }
  return kStatusOK;
}
