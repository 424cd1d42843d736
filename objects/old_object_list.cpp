/*
 * Turns a flattened version-4 object list into a current one in three stages: the stream is read
 * into version-4 lists in memory, those are copied record by record into new lists, and the
 * version-4 lists are freed. Sublists and attached lists go through each stage by recursion. The
 * read must finish first, since it checks the drawing-order chains, replaces stored handle words
 * with live handles and sets the procedure ids that the copy carries over. The two converter
 * hooks, the dropped-chart count and the process-wide point pool are shared state, so a conversion
 * is not reentrant across threads.
 */
#include "objects/old_object_list.h"

#include <cstring>
#include <vector>

#include "core/keyed_store.h"
#include "core/memory_reserves.h"
#include "core/utilities.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_attributes.h"
#include "objects/object_blocks.h"
#include "objects/object_list.h"
#include "objects/ole_item_record_procs.h"
#include "platform/bytes.h"

using pwbytes::FromSlot;
using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU16LE;
using pwbytes::GetU32LE;
using pwbytes::PutSlot;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

namespace {

// Version-4 record fields.
constexpr int32_t kOldKind = 0;
// The record is packed, each field starting where the one before ends: bounds 10 to 25, geometry
// 26 to 41, origin 42 to 49, attributes 50 to 75, ids 76 to 81. Four-byte fields therefore fall on
// odd halves (10, 26, 42), and the code reaches them through the byte helpers or memcpy instead of
// a struct.
constexpr int32_t kOldProc = 2;
constexpr int32_t kOldBounds = 10;
constexpr int32_t kOldGeometry = 26;
constexpr int32_t kOldOrigin = 42;
constexpr int32_t kOldAttributes = 50;
constexpr int32_t kOldAttributesSize = 26;
// The owner word (60) and the text key (58) lie inside the 26 attribute bytes, so they are
// meaningful only for records that use that part of the block as such.
constexpr int32_t kOldOwner = kOldAttributes + 10;
constexpr int32_t kOldTextKey = kOldAttributes + 8;
constexpr int32_t kOldIds = 76;
constexpr int32_t kOldData = 82;
// Its use depends on the kind: the item number in the low word for an OLE object, the offset into
// the list's point pool for a pool shape.
constexpr int32_t kOldData2 = 86;
// Holds either an attached list or the list's own point pool, told apart by the record's flags;
// the read refuses a record that claims both.
constexpr int32_t kOldLink = 90;
// Version-4 header fields (the current header's first 20 bytes).
constexpr int32_t kOldStore = 0;
constexpr int32_t kOldListFlags = 4;
constexpr int32_t kOldHasStores = 5;
// Two 16-bit indexes, the head at 6 and the tail at 8; a negative index ends the chain.
constexpr int32_t kOldHead = 6;
constexpr int32_t kOldPool = 12;
constexpr int32_t kOldCapacity = 16;
constexpr int32_t kOldCount = 18;

// Bounds the recursion through sublists and attached lists. The outermost list has depth 0, so
// depth 64 is still read and 65 fails the whole read. The copy counts no depth of its own and
// leans on this limit.
constexpr int kMaxDepth = 64;
// Used for a whole list (no context, count 1) and also for one record's data block (a copy of the
// record as context, count 0).
constexpr int16_t kSelectorWholeList = 10;
constexpr int16_t kSelectorPointPool = 12;
constexpr int16_t kSelectorBuildIndex = 33;
constexpr int16_t kSelectorInstall = 34;
constexpr int16_t kSelectorRelease = 35;
constexpr int16_t kSelectorStoredOrder = 36;
constexpr uint16_t kKindObsoleteMetafile = 55;
constexpr uint16_t kKindPlacedPdf = 75;
constexpr uint16_t kKindSymbolSeries = 53;
constexpr uint16_t kKindCommonChartOld = 104, kKindCommonChart = 103;
constexpr uint16_t kKindLayoutChartOld = 124, kKindLayoutChart = 123;
constexpr int16_t kChartPartNone = 0, kChartPartDropped = 31;
constexpr int32_t kOldSymbolEntry = 16, kSymbolEntry = 20;
constexpr int32_t kOldChartTextHeader = 20, kChartTextHeader = 24;

// Added to by nested copies as well, so it covers the whole tree of lists and not just the
// outermost one.
int32_t gDropped = 0;
OldTextDataConverter gTextConverter = nullptr;
OldPictureDataConverter gPictureConverter = nullptr;

// Records keep handles as 32-bit slots, not as pointers; PutSlot and this function are the two
// directions of that mapping.
Handle SlotHandle(uint32_t slot) { return FromSlot<char*>(slot); }
// A null or emptied handle counts as 0 bytes, so a caller's minimum-size test also rejects those.
int64_t SizeOf(Handle h) { return h && *h ? int64_t(pwml_GetHandleSize(h)) : 0; }
// The index is not checked here; it must come from OldChain or from a loop bounded by the handle's
// size. The pointer holds only until the list's block moves.
Ptr OldRecord(Handle list, int16_t index) { return *list + kOldListHeaderSize + kOldRecordSize * int32_t(index); }
uint32_t OldFlags(Handle list, int16_t i) { return GetU32LE(OldRecord(list, i) + kOldRecordFlags); }
uint16_t OldKind(Handle list, int16_t i) { return GetU16LE(OldRecord(list, i) + kOldKind); }

// With no service installed the answer is 0, which the callers take as failure: a list in the
// other byte order then cannot be read, while one in the current order never gets here.
int16_t ByteOrder(int16_t selector, Handle h, void* extra, int32_t count) {
  const ObjectBlockServices* s = GetObjectBlockServices();
  return s && s->byteOrder ? s->byteOrder(selector, h, extra, count, kOldListStreamVersion) : int16_t(0);
}

// The drawing-order chain of a version-4 list when it fits the handle: every index a record of
// the handle, none twice, no more than the header counts, ending at the tail.
bool OldChain(Handle list, std::vector<int16_t>* chain) {
  chain->clear();
  const int64_t size = SizeOf(list);
  if (size < kOldListHeaderSize) return false;
  const int64_t records = (size - kOldListHeaderSize) / kOldRecordSize;
  const int16_t capacity = GetI16LE(*list + kOldCapacity), count = GetI16LE(*list + kOldCount);
  const int16_t tail = GetI16LE(*list + kOldHead + 2);
  // Capacity is held to the records that really fit the handle, so the index test in the walk
  // below also keeps each access inside the block.
  if (count < 0 || count > records || capacity < 0 || capacity > records) return false;
  std::vector<uint8_t> seen(size_t(records), 0);
  for (int16_t i = GetI16LE(*list + kOldHead); i >= 0; i = GetI16LE(OldRecord(list, i) + kOldRecordNext)) {
    // The seen marks stop a chain that loops back on itself. With a count of 0 a head of 0 or more
    // fails here, so an empty list must have a negative head.
    if (i >= capacity || seen[size_t(i)] || int64_t(chain->size()) >= count) return false;
    seen[size_t(i)] = 1;
    chain->push_back(i);
  }
  return int64_t(chain->size()) == count && (count == 0 || chain->back() == tail);
}

void DisposeOld(Handle list, int depth);

// What one version-4 record holds; the record's words are cleared as they are freed.
void DisposeOldRecordHandles(Handle list, int16_t i, int depth) {
  // All words are fetched, and each is cleared, before its handle goes, so no record is left
  // naming a freed block. The data is a list of its own or a plain block, depending on the sublist
  // flag.
  const uint32_t flags = OldFlags(list, i);
  const uint32_t data = GetU32LE(OldRecord(list, i) + kOldData);
  const uint32_t link = GetU32LE(OldRecord(list, i) + kOldLink);
  PutU32LE(OldRecord(list, i) + kOldData, 0);
  if (data) {
    if (flags & kObjHasSubList) DisposeOld(SlotHandle(data), depth + 1);
    else pwml_DisposeHandle(SlotHandle(data));
  }
  // A point pool link is skipped because that handle belongs to the list header; DisposeOld frees
  // it once, however many records point to it.
  if ((flags & kObjAttachedList) && !(flags & kObjPointPoolLink) && link) {
    PutU32LE(OldRecord(list, i) + kOldLink, 0);
    DisposeOld(SlotHandle(link), depth + 1);
  }
}

// Only chained records hold handles: a record outside the chain was never read into.
void DisposeOld(Handle list, int depth) {
  if (!list) return;
  std::vector<int16_t> chain;
  // When the chain does not hold together or the depth is past the limit, the records are left
  // alone and just the header's store and pool and the list itself are freed.
  if (depth <= kMaxDepth && OldChain(list, &chain))
    for (int16_t i : chain) DisposeOldRecordHandles(list, i, depth);
  if (SizeOf(list) >= kOldListHeaderSize) {
    if (uint32_t store = GetU32LE(*list + kOldStore)) pwml_DisposeHandle(SlotHandle(store));
    if (uint32_t pool = GetU32LE(*list + kOldPool)) pwml_DisposeHandle(SlotHandle(pool));
  }
  pwml_DisposeHandle(list);
}

// ---- reading ----

struct Reader {
  // Each block is taken from this one stream in turn, so the order of the reads below is the order
  // in which the blocks were written.
  Handle stream = nullptr;
  GrafPtr port = nullptr;
  bool swapped = false;
};

Handle ReadOldList(Reader* rd, int depth);

// The blocks of one record; the list is locked, so its records stay put.
bool ReadOldRecord(Reader* rd, Handle list, int16_t index, bool hasData, int depth) {
  // This pointer is used across calls that allocate, which works because ReadOldList locks the
  // list around the loop.
  Ptr r = OldRecord(list, index);
  if (hasData) {
    const uint32_t flags = GetU32LE(r + kOldRecordFlags);
    const uint16_t kind = GetU16LE(r + kOldKind);
    if (flags & kObjHasSubList) {
      Handle sub = ReadOldList(rd, depth + 1);
      if (!sub) return false;
      PutSlot(r + kOldData, sub);
    } else if (kind == kKindOLE) {
      Handle record = TakeHandleBlock(rd->stream, rd->swapped);
      if (!record) return false;
      const int16_t item = CreateOleItemFromRecord(record, rd->port, 0, list, index);
      pwml_DisposeHandle(record);
      // An object whose item cannot be made again cannot stand on the page.
      if (item <= 0) return false;
      // The item number is kept twice: as the two bytes of the data handle, and in the low word of
      // data2 with the high word untouched. Item 7 over a data2 of 0x00050002 gives 0x00050007.
      Handle id = pwml_NewHandle(2);
      if (!id) return false;
      PutU16LE(*id, uint16_t(item));
      PutSlot(r + kOldData, id);
      PutU32LE(r + kOldData2, (GetU32LE(r + kOldData2) & 0xFFFF0000u) | uint16_t(item));
    } else {
      Handle data = TakeHandleBlock(rd->stream, rd->swapped);
      if (!data) return false;
      if (rd->swapped && SizeOf(data) > 0) {
        // The service gets a copy of the record as context, so nothing it writes there reaches the
        // list by itself; the kind alone is taken back, since the conversion may change it.
        uint8_t context[kOldRecordSize];
        std::memcpy(context, r, kOldRecordSize);
        if (!ByteOrder(kSelectorWholeList, data, context, 0)) {
          pwml_DisposeHandle(data);
          return false;
        }
        PutU16LE(r + kOldKind, GetU16LE(context));
      }
      PutSlot(r + kOldData, data);
    }
  }
  const uint32_t flags = GetU32LE(r + kOldRecordFlags);
  if (flags & kObjAttachedList) {
    Handle attached = ReadOldList(rd, depth + 1);
    if (!attached) return false;
    PutSlot(r + kOldLink, attached);
  }
  if (flags & kObjOwnerLink) PutSlot(r + kOldOwner, list);
  if (flags & kObjPointPoolLink) {
    const uint32_t pool = GetU32LE(*list + kOldPool);
    PutU32LE(r + kOldLink, pool);
    // The pool was read as raw bytes, because its layout is known only through the shapes that use
    // it. Each linked record has its own stretch converted here, found by the offset in data2.
    if (rd->swapped && pool) {
      uint8_t context[kOldRecordSize];
      std::memcpy(context, r, kOldRecordSize);
      if (!ByteOrder(kSelectorPointPool, SlotHandle(pool), context, int32_t(GetU32LE(r + kOldData2))))
        return false;
    }
  }
  // A stored selection does not survive the read.
  PutU32LE(r + kOldRecordFlags, flags & ~kObjSelected);
  return true;
}

// Takes the list block, then its pool, its store and the blocks of each chained record in drawing
// order. Returns null on any failure, with whatever was read so far freed.
Handle ReadOldList(Reader* rd, int depth) {
  if (depth > kMaxDepth) return nullptr;
  Handle list = TakeHandleBlock(rd->stream, rd->swapped);
  if (!list) return nullptr;
  if (SizeOf(list) < kOldListHeaderSize) {
    pwml_DisposeHandle(list);
    return nullptr;
  }
  // Stored handle words are the writer's: only "present" counts, and none stays behind.
  const bool hasPool = GetU32LE(*list + kOldPool) != 0;
  // The tests for presence work before the byte order is put right, since a word that is not zero
  // stays so in either order.
  const bool hasStore = GetU32LE(*list + kOldStore) != 0;
  PutU32LE(*list + kOldPool, 0);
  PutU32LE(*list + kOldStore, 0);
  const int64_t records = (SizeOf(list) - kOldListHeaderSize) / kOldRecordSize;
  // Presence is remembered per record index, as the words are zeroed at once. Zeroing covers
  // records outside the chain too, and it lets DisposeOld run on a half-read list: a word that is
  // not zero is then a handle made by this read.
  std::vector<uint8_t> hasData(size_t(records), 0);
  for (int64_t i = 0; i < records; ++i) {
    Ptr r = OldRecord(list, int16_t(i));
    hasData[size_t(i)] = GetU32LE(r + kOldData) != 0;
    PutU32LE(r + kOldData, 0);
    PutU32LE(r + kOldLink, 0);
  }
  bool ok = !rd->swapped || ByteOrder(kSelectorWholeList, list, nullptr, 1);
  std::vector<int16_t> chain;
  if (ok) ok = OldChain(list, &chain);
  for (size_t n = 0; ok && n < chain.size(); ++n) {
    const uint32_t flags = OldFlags(list, chain[n]);
    // Both live in the link word: a record cannot hold an attached list and the point pool.
    if ((flags & kObjAttachedList) && (flags & kObjPointPoolLink)) ok = false;
    if (flags & kObjOwnerLink) PutU32LE(OldRecord(list, chain[n]) + kOldOwner, 0);
  }
  // Nothing but the list block exists yet, so a plain dispose is enough; from here on a failure
  // must go through DisposeOld.
  if (!ok) {
    pwml_DisposeHandle(list);
    return nullptr;
  }
  (*list)[kOldListFlags] = char((uint8_t((*list)[kOldListFlags]) & 0xF0) | kByteOrderCodeCurrent);
  if (hasPool) {
    Handle pool = TakeHandleBlock(rd->stream, rd->swapped);
    if (!pool) ok = false;
    else PutSlot(*list + kOldPool, pool);
  }
  if (ok && hasStore) {
    Handle store = TakeHandleBlock(rd->stream, rd->swapped);
    if (!store) ok = false;
    else PutSlot(*list + kOldStore, store);
  }
  if (ok) {
    // Moved high before locking so that the locked block does not split the heap while the
    // records' blocks are allocated. The earlier state is put back even when a record fails.
    pwml_MoveHHi(list);
    const SInt8 state = pwml_HGetState(list);
    pwml_HLock(list);
    for (int16_t index : chain) {
      ok = ReadOldRecord(rd, list, index, hasData[size_t(index)], depth);
      if (!ok) break;
    }
    pwml_HSetState(list, state);
  }
  if (!ok) {
    DisposeOld(list, depth);
    return nullptr;
  }
  return list;
}

// Works from the inner lists outward and returns 1 in every case; a list with a broken chain or
// one too deep is left as it is.
int16_t RestoreOld(Handle list, int depth) {
  std::vector<int16_t> chain;
  if (depth > kMaxDepth || !OldChain(list, &chain)) return 1;
  for (int16_t i : chain) {
    const uint32_t flags = OldFlags(list, i);
    if ((flags & kObjAttachedList) && !(flags & kObjPointPoolLink))
      RestoreOld(SlotHandle(GetU32LE(OldRecord(list, i) + kOldLink)), depth + 1);
    if (flags & kObjHasSubList) RestoreOld(SlotHandle(GetU32LE(OldRecord(list, i) + kOldData)), depth + 1);
    // Two retired kinds are renamed before the lookup (55 becomes 75, for one), so the procedure
    // id and the kind seen by the later copy belong together.
    uint16_t kind = OldKind(list, i);
    if (kind == kKindObsoleteText) kind = kKindOldText;
    if (kind == kKindObsoleteMetafile) kind = kKindPlacedPdf;
    ObjectProc proc = nullptr;
    ProcFromCode(int16_t(kind), &proc);
    PutU16LE(OldRecord(list, i) + kOldKind, kind);
    PutU32LE(OldRecord(list, i) + kOldProc, ObjectProcId(proc));
  }
  return 1;
}

// ---- conversion ----

bool IsOldTextStyleKind(uint16_t kind) {
  switch (kind) {
    case kKindOldText:
    case kKindFixedChartText:
    case kKindChartText:
    case kKindSymbol:
    case kKindText:
    case kKindBulletText:
    case kKindSymbolSeries:
      return true;
    default:
      return false;
  }
}

// Records whose copied data is passed to the text converter; the range 100 to 125 takes in the
// common and layout kinds whether or not they hold text.
bool IsStyledTextKind(uint16_t kind) { return kind == kKindText || kind == kKindBulletText || (kind >= 100 && kind <= 125); }

bool IsPointPoolShape(uint16_t kind) {
  return kind == kKindChartPolyline || kind == kKindChartPolygon || kind == kKindChartCurve ||
         kind == kKindChartPolygonGroup;
}

// 16-byte symbol entries widened to 20: four zero bytes at 8, the last two words behind them.
Handle WidenSymbolSeries(Handle data) {
  // The input is left untouched. A block of 36 bytes holds (36 - 4) / 16 = 2 entries and becomes 4
  // + 2 * 20 = 44 bytes; one of 40 bytes leaves a remainder and is refused. A bare 4-byte header
  // is valid and gives no entries.
  const int64_t size = SizeOf(data);
  if (size < 4 || (size - 4) % kOldSymbolEntry != 0) return nullptr;
  const int64_t n = (size - 4) / kOldSymbolEntry;
  Handle out = pwml_NewHandleClear(Size(4 + n * kSymbolEntry));
  if (!out) return nullptr;
  std::memcpy(*out, *data, 4);
  for (int64_t i = 0; i < n; ++i) {
    const Ptr from = *data + 4 + i * kOldSymbolEntry;
    Ptr to = *out + 4 + i * kSymbolEntry;
    std::memcpy(to, from, 8);
    std::memcpy(to + 12, from + 8, 8);
  }
  return out;
}

// The chart text's record under key, from the version-4 store into the current one with its
// header widened by four zero bytes at 20.
bool CopyChartTextRecord(Handle oldStore, Handle newStore, int16_t key) {
  if (!oldStore || !newStore) return false;
  Handle old = KeyedStoreGetHandleV4(oldStore, 0, key);
  if (!old) return false;
  const int64_t size = SizeOf(old);
  bool ok = size >= kOldChartTextHeader;
  int64_t text = 0;
  if (ok) {
    // The header gives the size of what follows: a byte count at 16 and a count of two-byte units
    // at 18. With 10 and 5 that is 10 + 2 * 5 = 20 bytes, so the old record needs at least 40
    // bytes and the widened one has 44.
    text = int64_t(GetU16LE(*old + 16)) + 2 * int64_t(GetU16LE(*old + 18));
    ok = kOldChartTextHeader + text <= size;
  }
  Handle widened = ok ? pwml_NewHandleClear(Size(kChartTextHeader + text)) : nullptr;
  if (widened) {
    std::memcpy(*widened, *old, kOldChartTextHeader);
    if (text) std::memcpy(*widened + kChartTextHeader, *old + kOldChartTextHeader, size_t(text));
    ok = KeyedStorePutHandle(newStore, 0, key, widened) == kStatusOK;
    pwml_DisposeHandle(widened);
  } else {
    ok = false;
  }
  pwml_DisposeHandle(old);
  return ok;
}

// The point list (kinds 24-26) or polygon group (35) at offset of the version-4 pool, rebuilt in
// the process-wide pool: the new offset, -1 when it does not lie whole in its pool.
int32_t RebuildPointList(Handle oldPool, uint32_t offset, uint16_t kind) {
  const int64_t size = SizeOf(oldPool);
  // The sums are done in 64 bits, so a very large stored offset cannot wrap round and pass the
  // size tests.
  if (!oldPool || int64_t(offset) + 2 > size) return -1;
  if (kind != kKindChartPolygonGroup) {
    const int32_t n = GetU16LE(*oldPool + offset);
    // A list is a 16-bit count and 8 bytes per point: three points at offset 100 need 100 + 2 + 24
    // = 126 bytes in the pool.
    if (int64_t(offset) + 2 + 8 * int64_t(n) > size) return -1;
    const int32_t at = NewPointList();
    if (at < 0) return -1;
    for (int32_t i = 0; i < n; ++i) {
      const Ptr p = *oldPool + offset + 2 + 8 * i;
      if (AddPointToList(LPoint{GetI32LE(p), GetI32LE(p + 4)}) != 0) return -1;
    }
    ClosePointList();
    return at;
  }
  if (int64_t(offset) + 8 > size) return -1;
  // A group has its polygon count at 4 and its polygons packed from 8, each with its own point
  // count. For a group at 40 with polygons of 3 and 4 points, they start at 48 and 74 and the
  // group ends at 108.
  const int32_t count = GetI32LE(*oldPool + offset + 4);
  if (count < 0) return -1;
  const int32_t group = NewPolygonGroup();
  if (group < 0) return -1;
  int64_t at = int64_t(offset) + 8;
  for (int32_t k = 0; k < count; ++k) {
    if (at + 2 > size) return -1;
    const int32_t n = GetU16LE(*oldPool + at);
    if (at + 2 + 8 * int64_t(n) > size) return -1;
    // The pool's polygon has a bare two-byte count before its points, so it is laid out again
    // behind a current header before it is added.
    std::vector<uint8_t> polygon(size_t(kPointListHeaderSize + 8 * n), 0);
    PutU16LE(polygon.data(), uint16_t(n));
    std::memcpy(polygon.data() + kPointListHeaderSize, *oldPool + at + 2, size_t(8 * n));
    if (AddPolygonToGroup(reinterpret_cast<PointList*>(polygon.data()), group) != 0) return -1;
    at += 2 + 8 * int64_t(n);
  }
  return group;
}

}  // namespace

// Charts left out since the last ConvertOldObjectList began; the next conversion sets it back to
// 0.
int32_t GetOldDroppedChartCount() { return gDropped; }

// Returns the converter it replaces so that a caller can put it back. With null set, styled text
// keeps the plain copy of its data.
OldTextDataConverter SetOldTextDataConverter(OldTextDataConverter converter) {
  OldTextDataConverter old = gTextConverter;
  gTextConverter = converter;
  return old;
}

OldPictureDataConverter SetOldPictureDataConverter(OldPictureDataConverter converter) {
  OldPictureDataConverter old = gPictureConverter;
  gPictureConverter = converter;
  return old;
}

// The byte-order code is the low half of a single byte, so it can be read before the order of the
// rest is known. Returns null when the block is too short, a byte-order step fails or the read
// fails.
Handle ReadFlattenedOldList(Handle flattened, GrafPtr port) {
  if (!flattened || !*flattened || SizeOf(flattened) < kObjectBlockLengthBytes + kOldListHeaderSize) return nullptr;
  Reader rd{flattened, port, false};
  bool begun = false;
  Ptr flags = *flattened + kObjectBlockLengthBytes + kOldListFlags;
  if ((uint8_t(*flags) & 0x0F) != kByteOrderCodeCurrent) {
    if (!ByteOrder(kSelectorInstall, nullptr, nullptr, 0)) return nullptr;
    if (!ByteOrder(kSelectorBuildIndex, nullptr, nullptr, 0)) return nullptr;
    // From this point the byte-order service has to be released, both when the next step fails and
    // once the read is over.
    begun = true;
    if (!ByteOrder(kSelectorStoredOrder, nullptr, nullptr, 0)) {
      ByteOrder(kSelectorRelease, nullptr, nullptr, 0);
      return nullptr;
    }
    // The address is worked out again because the service calls may have moved the block. The
    // write changes the caller's handle.
    flags = *flattened + kObjectBlockLengthBytes + kOldListFlags;
    *flags = char((uint8_t(*flags) & 0xF0) | kByteOrderCodeCurrent);
    rd.swapped = true;
  }
  Handle list = ReadOldList(&rd, 0);
  if (begun) ByteOrder(kSelectorRelease, nullptr, nullptr, 0);
  if (list) RestoreOldObjectProcs(list);
  return list;
}

int16_t RestoreOldObjectProcs(Handle oldList) { return RestoreOld(oldList, 0); }

// Also accepts null, and returns 1 whatever it was given.
int16_t DisposeOldList(GrafPtr, Handle oldList) {
  // The records are version-4 ones: no procedure can take them, so what they hold is freed here.
  DisposeOld(oldList, 0);
  return 1;
}

// Returns the index of the new record in dest, kOldChartDropped for a chart that is left out, or
// -1. On -1 a slot already taken has been given back, with all that was hung on it.
int16_t CopyOldObjectRecord(GrafPtr port, Handle oldList, int16_t index, Handle dest, int16_t copyFlags) {
  if (!ObjectListHeaderOf(dest) || SizeOf(oldList) < kOldListHeaderSize || index < 0 ||
      kOldListHeaderSize + kOldRecordSize * int64_t(index + 1) > SizeOf(oldList))
    return -1;
  // A local copy of the record, so that the many allocations below cannot pull the source from
  // under the code.
  uint8_t o[kOldRecordSize];
  std::memcpy(o, OldRecord(oldList, index), kOldRecordSize);
  uint16_t kind = GetU16LE(o + kOldKind);
  if (kind == kKindFreeSlot) return -1;
  if (kind == kKindCommonChartOld) kind = kKindCommonChart;
  if (kind == kKindLayoutChartOld) kind = kKindLayoutChart;
  const uint32_t flags = GetU32LE(o + kOldRecordFlags);
  Handle oldData = SlotHandle(GetU32LE(o + kOldData));
  const int16_t chartPart = GetI16LE(o + kOldIds + 4);
  // Only groups and charts hold a member list. Any other kind frees its data as a block of its
  // own when deleted, and the copied members would stay behind.
  if ((flags & kObjHasSubList) && oldData && kind != kKindGroup && !IsChartObjectKind(int16_t(kind))) return -1;
  // Marking the member list makes its own copy, further down, build a store and a point pool for
  // the chart's texts and shapes. A chart of part 0 or 31 is turned away before a slot is
  // allocated, so dest stays as it was.
  if (IsChartObjectKind(int16_t(kind)) && (flags & kObjHasSubList) && oldData) {
    if (SizeOf(oldData) < kOldListHeaderSize) return -1;
    (*oldData)[kOldHasStores] = 1;
    if (chartPart == kChartPartNone || chartPart == kChartPartDropped) return kOldChartDropped;
  }
  const int16_t n = ObjectRecordAlloc(port, dest);
  if (n < 0) return -1;
  ObjectRecord* r = ObjectRecordAt(dest, n);
  // The allocator has already linked the slot into dest's chain; clearing the record without
  // saving these two would cut it.
  const int16_t next = r->next, prev = r->prev;
  std::memset(r, 0, sizeof(ObjectRecord));
  r->next = next;
  r->prev = prev;
  r->kind = kind;
  r->proc = GetU32LE(o + kOldProc);
  r->flags = flags;
  std::memcpy(&r->bounds, o + kOldBounds, sizeof(LRect));
  std::memcpy(&r->geometry, o + kOldGeometry, sizeof(LRect));
  std::memcpy(&r->origin, o + kOldOrigin, sizeof(LPoint));
  uint8_t v4[kOldAttributesSize];
  std::memcpy(v4, o + kOldAttributes, sizeof v4);
  if (IsOldTextStyleKind(kind)) ConvertV4TextStyle(v4, reinterpret_cast<TextStyle*>(r->attributes));
  else ConvertV4Attributes(v4, reinterpret_cast<ObjectAttributes*>(r->attributes));
  r->elementId = GetI16LE(o + kOldIds);
  r->chartId = GetI16LE(o + kOldIds + 2);
  r->chartPart = chartPart;
  r->data2 = GetU32LE(o + kOldData2);
  // Nothing hangs off the copy until it is made: a failure below leaves a record to free.
  r->flags &= ~kObjAttachedList;
  bool ok = true;
  if (oldData) {
    Handle made = nullptr;
    if (flags & kObjHasSubList) {
      // The selection filter applies to the outermost list alone: members of a copied group or
      // chart come along whether selected or not.
      ok = CopyOldObjectList(port, oldData, &made, false, copyFlags) != 0;
    } else if (kind == kKindOLE) {
      // The item made by the read goes over to the copy; the version-4 record lets it go.
      made = oldData;
      ok = pwml_HandToHand(&made) == 0 && made;
      if (ok) PutU32LE(OldRecord(oldList, index) + kOldData2, 0);
    } else if (kind == kKindSymbolSeries) {
      made = WidenSymbolSeries(oldData);
      ok = made != nullptr;
    } else {
      made = oldData;
      ok = pwml_HandToHand(&made) == 0 && made;
      // The converter works on the copy, so the version-4 picture data stays as it was read.
      if (ok && kind == kKindImage && gPictureConverter) ok = gPictureConverter(made);
    }
    // Fetched again since the work above may have moved dest; the same holds after each later step
    // that allocates. If copying failed while made still names the old data, that block is not
    // freed, as the version-4 list owns it.
    r = ObjectRecordAt(dest, n);
    if (ok) PutSlot(&r->data, made);
    else if (made && made != oldData) pwml_DisposeHandle(made);
  }
  if (ok && (flags & kObjAttachedList)) {
    Handle attached = nullptr;
    // With copy flags of 0, charts, layout objects and kinds from kKindCommonFirst up are filtered
    // out of an attached list, even when the outer copy keeps them.
    ok = CopyOldObjectList(port, SlotHandle(GetU32LE(o + kOldLink)), &attached, false, 0) != 0;
    r = ObjectRecordAt(dest, n);
    if (ok) {
      PutSlot(&r->link, attached);
      r->flags |= kObjAttachedList;
    }
  }
  if (ok && oldData && IsStyledTextKind(kind) && gTextConverter) {
    Handle converted = nullptr;
    ok = gTextConverter(port, dest, n, SlotHandle(ObjectRecordAt(dest, n)->data), &converted);
    // Tested apart from ok: a handle handed back by a failed conversion still replaces the copy,
    // and the failure path below then frees it with the record.
    if (converted) {
      // The record is stored before the copy is freed: freeing may move the list.
      r = ObjectRecordAt(dest, n);
      Handle copy = SlotHandle(r->data);
      PutSlot(&r->data, converted);
      pwml_DisposeHandle(copy);
    }
  }
  const bool stores = uint8_t((*oldList)[kOldHasStores]) == 1;
  if (ok && stores && kind == kKindChartText) {
    ObjectListHeader* dh = ObjectListHeaderOf(dest);
    // The text keeps its key: the record moves from the old list's store to dest's store under the
    // same number, so the two lists need no table between them.
    ok = CopyChartTextRecord(SlotHandle(GetU32LE(*oldList + kOldStore)), SlotHandle(dh->store),
                             GetI16LE(o + kOldTextKey));
    r = ObjectRecordAt(dest, n);
    PutSlot(reinterpret_cast<Ptr>(r) + kChartTextOwnerOffset, dest);
    r->flags |= kObjOwnerLink;
  } else if (ok && stores && IsPointPoolShape(kind)) {
    // The offset in the old pool means nothing in the new one, so data2 takes the offset of the
    // rebuilt points and the link names dest's pool.
    const int32_t at = RebuildPointList(SlotHandle(GetU32LE(*oldList + kOldPool)), GetU32LE(o + kOldData2), kind);
    r = ObjectRecordAt(dest, n);
    ok = at >= 0;
    if (ok) {
      r->data2 = uint32_t(at);
      r->link = ObjectListHeaderOf(dest)->pointPool;
      r->flags |= kObjPointPoolLink;
    }
  }
  // An owner word names the version-4 list, which goes away: the copy's owner is its own list.
  if (ok && (ObjectRecordAt(dest, n)->flags & kObjOwnerLink))
    PutSlot(reinterpret_cast<Ptr>(ObjectRecordAt(dest, n)) + kChartTextOwnerOffset, dest);
  if (!ok) {
    // What was made so far goes with the record; the list disposes nothing of a freed slot. The
    // record is read whole first: freeing may move the list.
    const ObjectRecord made = *ObjectRecordAt(dest, n);
    // These are current lists by now, so the current disposer takes them. The sublist flag can be
    // set while data is still null, hence the test of data first.
    if (Handle data = SlotHandle(made.data)) {
      if (made.flags & kObjHasSubList) DisposeObjectList(data, port);
      else pwml_DisposeHandle(data);
    }
    if ((made.flags & kObjAttachedList) && made.link) DisposeObjectList(SlotHandle(made.link), port);
    FreeObjectRecord(dest, n);
    return -1;
  }
  return n;
}

// Returns 1 with the new list in out, or 0 with out null. A null list or one whose chain does not
// hold together fails, as does a start with memory low; one record that cannot be copied fails the
// whole list.
int16_t CopyOldObjectList(GrafPtr port, Handle oldList, Handle* out, bool selectedOnly, int16_t copyFlags) {
  if (!out) return 0;
  *out = nullptr;
  std::vector<int16_t> chain;
  if (!OldChain(oldList, &chain) || MemoryIsLow()) return 0;
  Handle list = nullptr;
  if (!NewObjectList(&list)) return 0;
  bool ok = true;
  const bool stores = uint8_t((*oldList)[kOldHasStores]) == 1;
  if (stores) {
    // Must come before any record is copied, as RebuildPointList adds to the pool set up here; the
    // matching release below runs on success and failure alike.
    Handle pool = ResetPointListPool();
    Handle store = NewKeyedStore(kKeyedStoreDense);
    ObjectListHeader* nh = ObjectListHeaderOf(list);
    if (pool) PutSlot(&nh->pointPool, pool);
    if (store) PutSlot(&nh->store, store);
    if (pool && store) nh->hasStores = 1;
    else ok = false;
  }
  std::vector<int16_t> chosen;
  // Picks the records first so that the list can be grown once. ConvertOldObjectList passes both
  // the chart and the layout flag, so on that path only QuickTime objects and the two no-copy
  // kinds are passed over here.
  for (int16_t i : chain) {
    const uint32_t flags = OldFlags(oldList, i);
    const uint16_t kind = OldKind(oldList, i);
    if (selectedOnly && !(flags & kObjSelected)) continue;
    if (kind == kKindQuickTime) continue;
    if (IsChartObjectKind(int16_t(kind)) && !(copyFlags & (kCopyChartsAsEmpty | kCopyChartsWithRecords))) continue;
    if (kind == kKindNoCopy36 || kind == kKindNoCopy37) continue;
    if (!(copyFlags & kCopyLayoutObjects) && (kind >= kKindCommonFirst || (flags & kObjFromLayout))) continue;
    chosen.push_back(i);
  }
  if (ok && GrowObjectList(list, int16_t(chosen.size())) <= 0) ok = false;
  for (size_t k = 0; ok && k < chosen.size(); ++k) {
    const int16_t n = CopyOldObjectRecord(port, oldList, chosen[k], list, copyFlags);
    // A dropped chart is counted and the copy goes on: five records with one such chart give a
    // list of four and add 1 to the count.
    if (n == kOldChartDropped) ++gDropped;
    else if (n < 0) ok = false;
  }
  if (stores) ReleasePointListPool();
  if (!ok) {
    DisposeObjectList(list, port);
    return 0;
  }
  *out = list;
  return 1;
}

// The old list stays the caller's to dispose, but it is not left unchanged: OLE records lose their
// item word and charts' member lists are marked as having stores.
Handle ConvertOldObjectList(GrafPtr port, Handle oldList) {
  gDropped = 0;
  Handle list = nullptr;
  if (!CopyOldObjectList(port, oldList, &list, false, kCopyChartsWithRecords | kCopyLayoutObjects)) return nullptr;
  return list;
}

Handle UnflattenObjectList(Handle flattened, GrafPtr port) {
  Handle old = ReadFlattenedOldList(flattened, port);
  if (!old) return nullptr;
  Handle list = ConvertOldObjectList(port, old);
  // Runs whether or not the conversion gave a list, since the version-4 lists are of no further
  // use; the flattened handle itself is not disposed here.
  DisposeOldList(port, old);
  return list;
}
