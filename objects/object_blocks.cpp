/*
 * Turns an object list and the handles below it into one stream of length-prefixed blocks, and
 * rebuilds a list from such a stream. Writing and reading are mirrored recursions: the list block,
 * then its point pool and store if present, then for each record in chain order its data followed
 * by its attached list. That order is the format, since no block carries a tag, so both sides must
 * change together. Reading eats the stream from the front, and trusts stored indices only after
 * the chain has been checked. Byte order, procedures and symbol fonts go through one installed
 * service table shared by the whole file.
 */
#include "objects/object_blocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/long_step.h"
#include "core/utilities.h"
#include "objects/object_list.h"
#include "objects/ole_item_record_procs.h"
#include "platform/bytes.h"

using pwbytes::FromSlot;
using pwbytes::GetU32BE;
using pwbytes::GetU32LE;
using pwbytes::PutSlot;
using pwbytes::PutU32LE;

namespace {

// Stands in when no table is installed, so gServices is never nil and only its members need
// testing.
const ObjectBlockServices kNone{};
const ObjectBlockServices* gServices = &kNone;

// Bounds the tagging, writing, reading and freeing recursions alike. The outermost list is depth
// 0, so depth 64 is still handled and 65 is not.
constexpr int kMaxDepth = 64;
constexpr int16_t kSelectorWholeList = 10;
constexpr int16_t kSelectorPointPool = 12;
constexpr int16_t kSelectorInstall = 34;
constexpr int16_t kSelectorBuildIndex = 33;
constexpr int16_t kSelectorStoredOrder = 36;
constexpr int16_t kSelectorRelease = 35;
constexpr int16_t kStreamVersion = 50;  // the current record layouts
constexpr int32_t kFlattenGrowth = 2048;

Handle SlotHandle(uint32_t slot) { return FromSlot<char*>(slot); }
int64_t SizeOf(Handle h) { return h ? int64_t(pwml_GetHandleSize(h)) : 0; }
// Bit 7 of the handle state is the Memory Manager's lock bit.
bool IsLocked(Handle h) { return (pwml_HGetState(h) & 0x80) != 0; }

// Without a service the answer is 0, which the conversion steps below take as failure.
int16_t ByteOrder(int16_t selector, Handle h, void* extra, int32_t count) {
  return gServices->byteOrder ? gServices->byteOrder(selector, h, extra, count, kStreamVersion) : int16_t(0);
}

// ---- writing ----

bool WriteHandleBlock(FillHandleControl* fill, Handle h) {
  // A nil handle and an empty one both write just a zero length, so the reader still finds a block
  // where the record announced one.
  const int32_t n = int32_t(SizeOf(h));
  uint8_t length[kObjectBlockLengthBytes];
  PutU32LE(length, uint32_t(n));
  if (AppendFillHandle(fill, length, kObjectBlockLengthBytes) != kStatusOK) return false;
  return n == 0 || AppendFillHandleFrom(fill, h, 0, n) == kStatusOK;
}

// Goes down into member lists but not into attached lists; those are tagged when WriteList reaches
// them and calls this again.
void TagTexts(Handle list, int depth) {
  if (!ObjectListHeaderOf(list) || depth > kMaxDepth || !gServices->exchangeSymbolFont) return;
  ObjectLoopData loop;
  if (!BeginObjectLoop(nullptr, list, &loop, 1, 0)) return;
  do {
    // A copy, because the exchange may allocate and a list that is not locked can move; the record
    // is fetched afresh before its slot is written.
    const ObjectRecord r = *loop.record();
    const Handle data = SlotHandle(r.data);
    if (!data) continue;
    if (r.flags & kObjHasSubList) {
      TagTexts(data, depth + 1);
    } else if (r.kind == kKindCommonText) {
      if (Handle tagged = gServices->exchangeSymbolFont(data, true)) {
        // The new handle goes into the record before the old one is disposed, so the list never
        // points at a freed text.
        PutSlot(&loop.record()->data, tagged);
        pwml_DisposeHandle(data);
      }
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
}

bool WriteList(Handle list, FillHandleControl* fill, int depth) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h || SizeOf(list) < int64_t(sizeof(ObjectListHeader)) || depth > kMaxDepth) return false;
  // Changes the list passed in, not just the stream; a caller that must keep its list as it was
  // has to pass a copy, as FlattenObjectListCopy does.
  h->listFlags = kListFlagNewList | kByteOrderCodeCurrent;
  TagTexts(list, 0);
  // Fetched again after tagging, which can move the list and make h stale.
  const ObjectListHeader header = *ObjectListHeaderOf(list);
  bool ok = WriteHandleBlock(fill, list);
  if (ok && header.pointPool) ok = WriteHandleBlock(fill, SlotHandle(header.pointPool));
  if (ok && header.store) ok = WriteHandleBlock(fill, SlotHandle(header.store));
  if (!ok) return false;
  pwml_MoveHHi(list);
  ObjectLoopData loop;
  // With no record to visit, the header blocks already written are the complete output, so this
  // counts as success.
  if (!BeginObjectLoop(nullptr, list, &loop, 1, 0)) return ok;
  do {
    const ObjectRecord r = *loop.record();
    if (r.data) {
      if (r.flags & kObjHasSubList) {
        ok = WriteList(SlotHandle(r.data), fill, depth + 1);
      } else if (r.kind == kKindOLE) {
        // An embedded item is stored as its record, looked up by the item number in the low word
        // of data2. The handle in the data slot only holds a number and is not written. The record
        // is disposed here after writing.
        Handle record = GetOleItemRecord(nullptr, int16_t(r.data2 & 0xFFFF));
        ok = record && WriteHandleBlock(fill, record);
        if (record) pwml_DisposeHandle(record);
      } else {
        ok = WriteHandleBlock(fill, SlotHandle(r.data));
      }
    }
    if (ok && (r.flags & kObjAttachedList)) ok = WriteList(SlotHandle(r.link), fill, depth + 1);
  } while (ok && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return ok;
}

// ---- reading ----

struct Reader {
  // Passed unchanged through the whole recursion, so nested lists eat from the same stream with
  // the same byte order.
  Handle stream = nullptr;
  GrafPtr port = nullptr;
  int32_t placement = 0;
  bool swapped = false;
};

// The chain of a list from its head when it fits the handle: every index a record of the handle,
// no record twice, no more records than the header counts; false for a damaged list.
bool ListChain(Handle list, std::vector<int16_t>* chain) {
  // Example: head 2, record 2 next 0, record 0 next -1, count 2 and tail 0 give the chain 2, 0. If
  // record 0 pointed back to 2, the second visit would be refused.
  chain->clear();
  const int64_t size = SizeOf(list);
  if (size < int64_t(sizeof(ObjectListHeader))) return false;
  const int64_t records = (size - int64_t(sizeof(ObjectListHeader))) / int64_t(sizeof(ObjectRecord));
  const ObjectListHeader h = *ObjectListHeaderOf(list);
  if (h.count < 0 || h.count > records || h.capacity < 0 || h.capacity > records) return false;
  std::vector<uint8_t> seen(size_t(records), 0);
  // Any negative index ends the chain. The index is checked in the body before the loop step reads
  // that record's next.
  for (int16_t i = h.head; i >= 0; i = ObjectRecordsOf(list)[i].next) {
    if (i >= records || seen[size_t(i)] || int64_t(chain->size()) >= h.count) return false;
    seen[size_t(i)] = 1;
    chain->push_back(i);
  }
  // A chain shorter than the count passes as long as it ends at the tail; RelinkReadList then sets
  // the count to the real length.
  return h.count == 0 || (!chain->empty() && h.tail >= 0 && h.tail < records && chain->back() == h.tail);
}

// The links beside the chain are the writer's too, and nothing walked them: every chained
// record's prev follows the chain, a record outside it points at itself (unlinking it leaves the
// chain alone), and the free list is made again of the free slots. False when the chain reaches
// past the records the header counts as allocated.
bool RelinkReadList(Handle list, const std::vector<int16_t>& chain) {
  // Must follow a successful ListChain, which has shown that capacity does not exceed the records
  // the handle holds.
  ObjectListHeader* h = ObjectListHeaderOf(list);
  ObjectRecord* all = ObjectRecordsOf(list);
  std::vector<uint8_t> chained(size_t(std::max<int16_t>(h->capacity, 0)), 0);
  int16_t prev = -1;
  for (int16_t i : chain) {
    if (i >= h->capacity) return false;
    chained[size_t(i)] = 1;
    all[i].prev = prev;
    prev = i;
  }
  h->count = int16_t(chain.size());
  h->freeHead = -1;
  // Runs downwards so the free list comes out ascending: with capacity 5, chain 2, 0 and free
  // slots 1, 3 and 4, freeHead becomes 1, then 1 leads to 3, 3 to 4, and 4 to -1.
  for (int16_t i = int16_t(h->capacity - 1); i >= 0; --i) {
    if (chained[size_t(i)]) continue;
    if (all[i].kind == kKindFreeSlot) {
      all[i].next = h->freeHead;
      h->freeHead = i;
    } else {
      all[i].next = all[i].prev = i;
    }
  }
  return true;
}

// Frees what a read made; records not reached yet hold no handles.
void FreeReadList(Handle list, int depth) {
  if (!list) return;
  std::vector<int16_t> chain;
  // When the chain cannot be followed, the records are skipped and only the store, the pool and
  // the list itself are freed.
  if (depth <= kMaxDepth && ListChain(list, &chain)) {
    for (int16_t i : chain) {
      const ObjectRecord r = ObjectRecordsOf(list)[i];
      if (Handle data = SlotHandle(r.data)) {
        if (r.flags & kObjHasSubList) FreeReadList(data, depth + 1);
        else pwml_DisposeHandle(data);
      }
      // A link to the point pool is shared with the header, which frees the pool below; freeing it
      // here as well would dispose it twice.
      if ((r.flags & kObjAttachedList) && !(r.flags & kObjPointPoolLink) && r.link)
        FreeReadList(SlotHandle(r.link), depth + 1);
    }
  }
  if (SizeOf(list) >= int64_t(sizeof(ObjectListHeader))) {
    const ObjectListHeader h = *ObjectListHeaderOf(list);
    if (h.store) pwml_DisposeHandle(SlotHandle(h.store));
    if (h.pointPool) pwml_DisposeHandle(SlotHandle(h.pointPool));
  }
  pwml_DisposeHandle(list);
}

Handle ReadList(Reader* rd, int depth);

// Reads the handles of one record; the list is locked.
bool ReadRecord(Reader* rd, Handle list, int16_t index, bool hasData, int depth) {
  // This pointer is used across calls that allocate, which is why the caller must keep the list
  // locked.
  ObjectRecord* r = &ObjectRecordsOf(list)[index];
  if (hasData) {
    if (r->flags & kObjHasSubList) {
      // Only groups and charts hold a member list. Any other kind may free its data as a block
      // of its own when deleted (a picture does), and the members would stay behind.
      if (r->kind != kKindGroup && !IsChartObjectKind(int16_t(r->kind))) return false;
      Handle sub = ReadList(rd, depth + 1);
      if (!sub) return false;
      PutSlot(&r->data, sub);
    } else if (r->kind == kKindOLE) {
      Handle record = TakeHandleBlock(rd->stream, rd->swapped);
      if (!record) return false;
      const int16_t item = CreateOleItemFromRecord(record, rd->port, rd->placement, list, index);
      pwml_DisposeHandle(record);
      // When no item could be made, the data slot stays nil and the read goes on; the object is
      // kept without its embedded item.
      if (item > 0) {
        Handle id = pwml_NewHandle(2);
        if (!id) return false;
        pwbytes::PutU16LE(*id, uint16_t(item));
        PutSlot(&r->data, id);
        r->data2 = (r->data2 & 0xFFFF0000u) | uint16_t(item);
      }
    } else {
      Handle data = TakeHandleBlock(rd->stream, rd->swapped);
      if (!data) return false;
      bool ok = true;
      if (rd->swapped && SizeOf(data) > 0) {
        // The service gets a copy of the record for context, and only the kind it may have changed
        // is taken back.
        ObjectRecord extra = *r;
        ok = ByteOrder(kSelectorWholeList, data, &extra, 0) != 0;
        r->kind = extra.kind;
      }
      // Comes after the byte order step, so the exchange sees converted text and the kind as that
      // step left it.
      if (ok && r->kind == kKindCommonText && gServices->exchangeSymbolFont) {
        if (Handle local = gServices->exchangeSymbolFont(data, false)) {
          pwml_DisposeHandle(data);
          data = local;
        }
      }
      if (!ok) {
        pwml_DisposeHandle(data);
        return false;
      }
      PutSlot(&r->data, data);
    }
  }
  if (r->flags & kObjAttachedList) {
    Handle attached = ReadList(rd, depth + 1);
    if (!attached) return false;
    PutSlot(&r->link, attached);
  }
  // The owner slot holds the handle of the containing list, which is new on every read, so it is
  // set here instead of being taken from the stream.
  if (r->flags & kObjOwnerLink) PutSlot(reinterpret_cast<char*>(r) + kChartTextOwnerOffset, list);
  if (r->flags & kObjPointPoolLink) {
    const uint32_t pool = ObjectListHeaderOf(list)->pointPool;
    // The record borrows the header's pool handle and does not own it. This works because ReadList
    // reads the pool before any record.
    r->link = pool;
    if (rd->swapped && pool) {
      ObjectRecord extra = *r;
      if (!ByteOrder(kSelectorPointPool, SlotHandle(pool), &extra, int16_t(r->data2 & 0xFFFF))) return false;
    }
  }
  r->flags &= ~kObjSelected;
  return true;
}

Handle ReadList(Reader* rd, int depth) {
  if (depth > kMaxDepth) return nullptr;
  Handle list = TakeHandleBlock(rd->stream, rd->swapped);
  if (!list) return nullptr;
  if (SizeOf(list) < int64_t(sizeof(ObjectListHeader))) {
    pwml_DisposeHandle(list);
    return nullptr;
  }
  // Stored slots are the writer's: only "present" counts, and none stays behind.
  ObjectListHeader* h = ObjectListHeaderOf(list);
  const bool hasPool = h->pointPool != 0;
  const bool hasStore = h->store != 0;
  // Cleared before anything can fail, so that FreeReadList never takes a stored number for a
  // handle.
  h->pointPool = h->store = h->outputContext = 0;
  const int64_t records = (SizeOf(list) - int64_t(sizeof(ObjectListHeader))) / int64_t(sizeof(ObjectRecord));
  std::vector<uint8_t> hasData(size_t(records), 0);
  // Covers records outside the chain too, and runs before the byte order step: a slot is nonzero
  // in either byte order, so presence can be noted already.
  for (int64_t i = 0; i < records; ++i) {
    ObjectRecord* r = &ObjectRecordsOf(list)[i];
    hasData[size_t(i)] = r->data != 0;
    r->data = r->link = 0;
  }
  // Must precede ListChain, which reads counts and indices in this machine's order.
  bool ok = !rd->swapped || ByteOrder(kSelectorWholeList, list, nullptr, 1);
  std::vector<int16_t> chain;
  if (ok) ok = ListChain(list, &chain) && RelinkReadList(list, chain);
  for (size_t n = 0; ok && n < chain.size(); ++n) {
    ObjectRecord* r = &ObjectRecordsOf(list)[chain[n]];
    // Both live at offset 104: a record cannot hold an attached list and the point pool.
    if ((r->flags & kObjAttachedList) && (r->flags & kObjPointPoolLink)) ok = false;
    if (r->flags & kObjOwnerLink) PutU32LE(reinterpret_cast<char*>(r) + kChartTextOwnerOffset, 0);
  }
  // No other handle has been made for this list yet, so disposing the list alone is enough; later
  // failures need FreeReadList.
  if (!ok) {
    pwml_DisposeHandle(list);
    return nullptr;
  }
  ObjectListHeaderOf(list)->listFlags = kListFlagNewList | kByteOrderCodeCurrent;
  if (hasPool) {
    Handle pool = TakeHandleBlock(rd->stream, rd->swapped);
    if (!pool) ok = false;
    else PutSlot(&ObjectListHeaderOf(list)->pointPool, pool);
  }
  if (ok && hasStore) {
    Handle store = TakeHandleBlock(rd->stream, rd->swapped);
    if (!store) ok = false;
    else PutSlot(&ObjectListHeaderOf(list)->store, store);
  }
  if (ok) {
    // Moved high before locking, so the locked block does not split the heap while the records
    // allocate their handles.
    pwml_MoveHHi(list);
    const SInt8 state = pwml_HGetState(list);
    pwml_HLock(list);
    for (int16_t index : chain) {
      ok = ReadRecord(rd, list, index, hasData[size_t(index)], depth);
      if (!ok) break;
      pwlongstep::Poll();
    }
    pwml_HSetState(list, state);
  }
  if (!ok) {
    FreeReadList(list, depth);
    return nullptr;
  }
  return list;
}

}  // namespace

void SetObjectBlockServices(const ObjectBlockServices* services) { gServices = services ? services : &kNone; }
const ObjectBlockServices* GetObjectBlockServices() { return gServices; }

void TagSymbolFontInTexts(Handle list) { TagTexts(list, 0); }

// Returns 0 for a missing or unallocated fill handle. After a failed write the fill handle may
// hold part of the blocks, and disposing it is left to the caller.
int16_t WriteObjectListBlocks(Handle list, FillHandleControl* fill) {
  if (!fill || !fill->handle) return 0;
  return WriteList(list, fill, 0) ? 1 : 0;
}

Handle TakeHandleBlock(Handle stream, bool swapped) {
  const int64_t size = SizeOf(stream);
  if (!stream || !*stream || size < kObjectBlockLengthBytes) return nullptr;
  const uint32_t n = swapped ? GetU32BE(*stream) : GetU32LE(*stream);
  // Compared in 64 bits, so a huge length such as 0xFFFFFFFF is refused instead of wrapping to a
  // small or negative one.
  if (int64_t(n) > size - kObjectBlockLengthBytes) return nullptr;
  Handle block = pwml_NewHandle(Size(n));
  if (!block) return nullptr;
  if (n) std::memcpy(*block, *stream + kObjectBlockLengthBytes, n);
  // Example: a 20-byte stream whose length reads 6 gives a 6-byte block and leaves 10 bytes, which
  // move to the front so the next length is again at offset 0.
  const int64_t rest = size - kObjectBlockLengthBytes - int64_t(n);
  if (rest > 0) std::memmove(*stream, *stream + kObjectBlockLengthBytes + n, size_t(rest));
  if (!IsLocked(stream)) {
    pwml_SetHandleSize(stream, Size(rest));
    if (pwml_MemError() != noErr) {
      pwml_DisposeHandle(block);
      return nullptr;
    }
  } else {
    // A locked stream keeps its size: the bytes taken are cleared, so a length read from them
    // later is 0 rather than a stale one.
    std::memset(*stream + rest, 0, size_t(size - rest));
  }
  return block;
}

Handle ReadObjectListBlocks(Handle stream, GrafPtr port, int32_t placement) {
  if (!stream || !*stream || SizeOf(stream) < kObjectBlockMinStream) return nullptr;
  Reader rd{stream, port, placement, false};
  bool begun = false;
  // Byte 8 lies four bytes into the list header, after the four length bytes. Its low four bits
  // name the writer's byte order, which has to be known before the first length can be read.
  if (((*stream)[8] & 0x0F) != kByteOrderCodeCurrent) {
    if (!ByteOrder(kSelectorInstall, nullptr, nullptr, 0)) return nullptr;
    if (!ByteOrder(kSelectorBuildIndex, nullptr, nullptr, 0)) return nullptr;
    begun = true;
    if (!ByteOrder(kSelectorStoredOrder, nullptr, nullptr, '<')) {
      ByteOrder(kSelectorRelease, nullptr, nullptr, 0);
      return nullptr;
    }
    (*stream)[8] = char(kListFlagNewList | kByteOrderCodeCurrent);
    rd.swapped = true;
  }
  Handle list = ReadList(&rd, 0);
  // Runs once on the finished tree, with every handle in place; if it refuses, the whole tree is
  // freed.
  if (list && gServices->restoreObjectProcs && !gServices->restoreObjectProcs(list)) {
    FreeReadList(list, 0);
    list = nullptr;
  }
  // Released whether or not the read succeeded, but only when the service was started above.
  if (begun) ByteOrder(kSelectorRelease, nullptr, nullptr, 0);
  return list;
}

// Works on a copy because writing marks the list and replaces its text handles. The caller owns
// the returned stream.
Handle FlattenObjectListCopy(GrafPtr port, Handle list, bool selectedOnly, int16_t copyFlags) {
  FillHandleControl fill;
  if (!NewFillHandle(&fill, kFlattenGrowth)) return nullptr;
  Handle copy = nullptr;
  if (!CopyObjectList(port, list, &copy, selectedOnly, copyFlags) || !copy) {
    if (copy) DisposeObjectList(copy, nullptr);
    DisposeFillHandle(&fill);
    return nullptr;
  }
  const int16_t ok = WriteObjectListBlocks(copy, &fill);
  // Disposed before the result is looked at, so success and failure both let go of the copy.
  DisposeObjectList(copy, nullptr);
  if (!ok) {
    DisposeFillHandle(&fill);
    return nullptr;
  }
  Handle stream = TrimFillHandle(&fill);
  if (!stream) DisposeFillHandle(&fill);
  return stream;
}
