#include "document/stream_base.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "core/port_links.h"
#include "document/byte_order.h"
#include "document/extended_numbers.h"
#include "document/stream_object_seam.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace pwstream {

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

namespace {

constexpr int kMaxTreeDepth = 32;
constexpr int32_t kWindowRecordSize = 584;

Handle SlotHandle(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }
uint32_t HandleSlot(Handle h) { return pwbytes::ToSlot(h); }

int64_t HandleSize(Handle h) { return h ? int64_t(pwml_GetHandleSize(h)) : 0; }
uint8_t* Bytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }

uint32_t GetSlotAt(Handle h, int64_t off) { return GetU32LE(Bytes(h) + off); }
void PutSlotAt(Handle h, int64_t off, Handle value) { PutU32LE(Bytes(h) + off, HandleSlot(value)); }

int32_t Swap32(int32_t v) {
  const auto u = uint32_t(v);
  return int32_t((u >> 24) | ((u >> 8) & 0xFF00u) | ((u << 8) & 0xFF0000u) | (u << 24));
}
int16_t Swap16(int16_t v) {
  const auto u = uint16_t(v);
  return int16_t(uint16_t((u >> 8) | (u << 8)));
}

class HandleLock {
 public:
  explicit HandleLock(Handle h) : h_(h), state_(pwml_HGetState(h)) { pwml_HLock(h); }
  ~HandleLock() { pwml_HSetState(h_, state_); }
  HandleLock(const HandleLock&) = delete;
  HandleLock& operator=(const HandleLock&) = delete;

 private:
  Handle h_;
  SInt8 state_;
};

// The indexes of a list's chain from its head, when every one lies inside the handle and the
// chain ends; false for a damaged list.
bool ListChain(Handle list, std::vector<int16_t>* chain) {
  chain->clear();
  const int64_t size = HandleSize(list);
  if (!list || !*list || size < int64_t(sizeof(ObjectListHeader))) return false;
  const int64_t records = (size - int64_t(sizeof(ObjectListHeader))) / int64_t(sizeof(ObjectRecord));
  const auto* header = reinterpret_cast<const ObjectListHeader*>(*list);
  const int16_t count = header->count;
  if (count <= 0) return true;
  int16_t i = header->head;
  while (i >= 0) {
    if (i >= records || int64_t(chain->size()) >= records) return false;
    chain->push_back(i);
    i = ObjectRecordsOf(list)[i].next;
  }
  return true;
}

// Frees a tree that the reader made: handles of the header, the records' data and nested lists.
void FreeReadTree(Handle list, int depth) {
  if (!list) return;
  std::vector<int16_t> chain;
  if (depth < kMaxTreeDepth && ListChain(list, &chain)) {
    for (int16_t i : chain) {
      const ObjectRecord r = ObjectRecordsOf(list)[i];
      const Handle data = SlotHandle(r.data);
      if (data) {
        if (r.flags & kObjHasSubList) FreeReadTree(data, depth + 1);
        else pwml_DisposeHandle(data);
      }
      const Handle link = SlotHandle(r.link);
      if ((r.flags & kObjAttachedList) && !(r.flags & kObjPointPoolLink) && link)
        FreeReadTree(link, depth + 1);
    }
    const ObjectListHeader h = *ObjectListHeaderOf(list);
    if (h.store) pwml_DisposeHandle(SlotHandle(h.store));
    if (h.pointPool) pwml_DisposeHandle(SlotHandle(h.pointPool));
  }
  pwml_DisposeHandle(list);
}

// The chart store's entries: the record offset of each, in store order; false when an entry is
// missing or too short to hold its two handles.
bool ChartEntries(Handle store, std::vector<int32_t>* offsets) {
  offsets->clear();
  const int32_t count = KeyedStoreCount(store, 0);
  if (count < 0) return false;
  for (int32_t n = 1; n <= count; ++n) {
    int16_t key = 0;
    const int32_t off = KeyedStoreNthKey(store, 0, n, &key);
    if (off <= 0 || KeyedStoreSize(store, 0, key) < kChartEntryMinimum ||
        int64_t(off) + kChartEntryMinimum > HandleSize(store))
      return false;
    offsets->push_back(off);
  }
  return true;
}

void EmptyStore(Handle store) {
  Handle fresh = NewKeyedStore(kKeyedStoreSparse);
  const int64_t size = HandleSize(fresh);
  pwml_SetHandleSize(store, Size(size));
  if (fresh && HandleSize(store) == size) std::memcpy(*store, *fresh, size_t(size));
  else pwml_SetHandleSize(store, 0);
  if (fresh) pwml_DisposeHandle(fresh);
}

bool ChartCheck(Handle store) { return store && *store && ValidateKeyedStore(store, 0, true) == 0; }

// Item kinds whose data the reader leaves to its caller to convert, or that need none.
bool ConvertedByCaller(int16_t kind) {
  switch (kind) {
    case 1:
    case 2:
    case 5:
    case 10:
    case 12:
    case 21:
    case 22:
    case 23:
    case 24: return true;
    default: return false;
  }
}

}  // namespace

void EncodeHeader(const StreamHeader& h, uint8_t out[kHeaderSize]) {
  PutU32LE(out, uint32_t(h.tableOffset));
  PutU32LE(out + 4, h.magic);
  PutU32LE(out + 8, uint32_t(h.version));
  PutU16LE(out + 12, uint16_t(h.byteOrder));
  PutU16LE(out + 14, uint16_t(h.count));
}

PWStreamBase::PWStreamBase() {
  pwbyteorder::ByteOrderDispatch(pwbyteorder::kSelectorInstallCallbacks, nullptr, nullptr, 0, 0);
  acquiredTables_ =
      pwbyteorder::ByteOrderDispatch(pwbyteorder::kSelectorBuildIndex, nullptr, nullptr, 0, 0) != 0;
  acquiredTemplates_ = true;
  pwextended::UseExtendedTemplates(1);
}

PWStreamBase::~PWStreamBase() {
  if (blockTable_) pwml_DisposeHandle(blockTable_);
  if (acquiredTables_)
    pwbyteorder::ByteOrderDispatch(pwbyteorder::kSelectorReleaseIndex, nullptr, nullptr, 0, 0);
  if (acquiredTemplates_) pwextended::UseExtendedTemplates(0);
}

int32_t PWStreamBase::GetError() { return lastError_; }

bool PWStreamBase::Swapped() const {
  return (hostByteOrder_ == kOrderLittle || hostByteOrder_ == kOrderBig) &&
         hostByteOrder_ != fileByteOrder_;
}
int32_t PWStreamBase::SwapLong(int32_t value) const { return Swapped() ? Swap32(value) : value; }
int16_t PWStreamBase::SwapShort(int16_t value) const { return Swapped() ? Swap16(value) : value; }

void PWStreamBase::SetError(int32_t code) {
  if (lastError_ != 0) return;
  lastError_ = stepFileError_ != 0 ? stepFileError_ : code;
}

void PWStreamBase::ClearItemHeader() {
  std::memset(itemHeader_, 0, sizeof(itemHeader_));
  itemSequence_ = 0;
}

void PWStreamBase::BeginOperation(CArchive* archive, Handle document) {
  archive_ = archive;
  document_ = document;
  lastError_ = 0;
  stepFileError_ = 0;
  startPosition_ = GetPosition();
  ClearItemHeader();
}

bool PWStreamBase::CheckByteOrder(const StreamHeader& header) {
  if (header.byteOrder == 1) {
    fileByteOrder_ = kOrderLittle;
    return true;
  }
  if (header.byteOrder == 512) {
    fileByteOrder_ = kOrderBig;
    // The stored order is selected for the stream's life: its end releases the tables.
    if (acquiredTables_)
      pwbyteorder::ByteOrderDispatch(pwbyteorder::kSelectorStoredOrder, nullptr, nullptr, 0, 0);
    return true;
  }
  SetError(kErrHeader);
  return false;
}

int32_t PWStreamBase::ReadStreamHeader() {
  StreamHeader h;
  if (!ReadHeader(&h)) return 0;
  if (h.magic != kStreamMagic && h.magic != kStreamMagicOld) {
    SetError(kErrHeader);
    return 0;
  }
  if (!CheckByteOrder(h)) return 0;
  h.tableOffset = SwapLong(h.tableOffset);
  h.version = SwapLong(h.version);
  h.byteOrder = SwapShort(h.byteOrder);
  h.count = SwapShort(h.count);
  header_ = h;
  return 1;
}

int32_t PWStreamBase::WriteHeader(const StreamHeader& header) {
  uint8_t bytes[kHeaderSize];
  EncodeHeader(header, bytes);
  return WriteBytes(bytes, kHeaderSize);
}

int32_t PWStreamBase::WriteHandle(Handle handle) {
  const int64_t size = HandleSize(handle);
  if (size == 0 || !*handle) return 1;
  HandleLock lock(handle);
  return WriteBytes(*handle, int32_t(size));
}

int32_t PWStreamBase::WriteItem(int16_t kind, Handle handle) {
  const int64_t length = handle && *handle ? HandleSize(handle) : 0;
  PutU32LE(itemHeader_, kItemTag);
  PutU16LE(itemHeader_ + 4, uint16_t(kind < 0 ? -kind : kind));
  PutU16LE(itemHeader_ + 6, 0);
  PutU32LE(itemHeader_ + 8, uint32_t(++itemSequence_));
  PutU32LE(itemHeader_ + 12, uint32_t(length));
  const int32_t wrote = WriteBytes(itemHeader_, kItemHeaderSize);
  if (length == 0 || !wrote) return wrote;
  HandleLock lock(handle);
  return WriteBytes(*handle, int32_t(length));
}

Handle PWStreamBase::MakePageSetupRecord(const uint8_t* pageEntry) {
  Handle record = pwml_NewHandleClear(kPageSetupSize);
  if (!record) return nullptr;
  Handle window = nullptr;
  if (pageEntry) {
    const uint32_t own = GetU32LE(pageEntry + kPageWindowRecord);
    if (own != 0 && own != kClosedWindowRecord) window = SlotHandle(own);
    else window = GetPortWindowRecord(pwbytes::FromSlot<GrafPort>(GetU32LE(pageEntry + kPagePort)));
  } else {
    window = GetPortWindowRecord(GetCurrentCanvasPort());
  }
  if (window && (!*window || HandleSize(window) < kWindowRecordSize)) window = nullptr;
  uint8_t* r = Bytes(record);
  PutU16LE(r + 124, 72);
  if (window) {
    const uint8_t* w = Bytes(window);
    std::memcpy(r, w + 4, 4);
    const int16_t resolution = GetI16LE(w + 574);
    PutU16LE(r + 124, uint16_t(resolution != 0 ? resolution : 72));
  }
  if (window && pageEntry) {
    const uint8_t* w = Bytes(window);
    std::memcpy(r + 8, w + 152, 40);
    std::memcpy(r + 48, w + 56, 4);
    std::memcpy(r + 56, w + 104, 48);
    std::memcpy(r + 104, w + 48, 4);
    std::memcpy(r + 108, w + 52, 4);
    std::memcpy(r + 120, w + 64, 4);
    return record;
  }
  Handle doc = GetCurrentDocRecord();
  if (doc && *doc && HandleSize(doc) >= 280) {
    uint8_t setup[48];
    BridgePageSetup_seam(doc, setup);
    r = Bytes(record);
    const uint8_t* d = Bytes(doc);
    PutU32LE(r + 120, 0x00010001u);
    std::memcpy(r + 104, d + 272, 4);
    std::memcpy(r + 108, d + 276, 4);
    PutU16LE(r + 48, 1);
    PutU16LE(r + 50, 1);
    std::memcpy(r + 56, setup, 48);
  }
  return record;
}

int32_t PWStreamBase::WriteObjectTree(Handle objectList) { return WriteObjectTreeAt(objectList, 0); }

int32_t PWStreamBase::WriteObjectTreeAt(Handle list, int depth) {
  if (depth > kMaxTreeDepth) {
    SetError(kErrHeader);
    return 0;
  }
  // A missing list is written as an empty one, so that the reader finds the tree it expects.
  Handle empty = nullptr;
  if (!list || !*list || HandleSize(list) < int64_t(sizeof(ObjectListHeader))) {
    if (!NewObjectList(&empty)) {
      SetError(kErrNoMemory);
      return 0;
    }
    list = empty;
  }
  int32_t ok = WriteItem(kItemObjectData, list);
  const ObjectListHeader h = *ObjectListHeaderOf(list);
  if (ok && h.pointPool) ok = WriteItem(kItemPointPool, SlotHandle(h.pointPool));
  if (ok && h.store) ok = WriteItem(kItemListStore, SlotHandle(h.store));
  ObjectLoopData loop;
  if (ok && BeginObjectLoop(nullptr, list, &loop, 1, 0)) {
    do {
      const ObjectRecord r = *loop.record();
      if (r.data) {
        ok = (r.flags & kObjHasSubList) ? WriteObjectTreeAt(SlotHandle(r.data), depth + 1)
                                        : WriteItem(kItemObjectData, SlotHandle(r.data));
      }
      if (ok && (r.flags & kObjAttachedList)) ok = WriteObjectTreeAt(SlotHandle(r.link), depth + 1);
    } while (ok && NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  if (empty) pwml_DisposeHandle(empty);
  return ok;
}

int32_t PWStreamBase::WritePages(Handle pageList) {
  Handle setup = MakePageSetupRecord(nullptr);
  if (!setup) {
    SetError(kErrNoMemory);
    return 0;
  }
  int32_t ok = WriteItem(kItemPageSetup, setup);
  pwml_DisposeHandle(setup);
  if (!ok || !WriteItem(kItemPageList, pageList)) return 0;
  const int32_t pages = document_ && *document_ && HandleSize(document_) > kDocPageCount + 1
                            ? GetI16LE(Bytes(document_) + kDocPageCount)
                            : 0;
  if (pages < 0 || int64_t(pages) * kPageEntrySize > HandleSize(pageList)) {
    SetError(kErrHeader);
    return 0;
  }
  ok = 1;
  for (int32_t i = 0; i < pages && ok; ++i) {
    uint8_t entry[kPageEntrySize];
    std::memcpy(entry, Bytes(pageList) + int64_t(i) * kPageEntrySize, kPageEntrySize);
    // A page without data still gets its four items: an empty data item, an empty list's tree.
    ok = WriteItem(kItemPageData, SlotHandle(GetU32LE(entry + kPageDataHandle)));
    if (ok) ok = WriteObjectTree(SlotHandle(GetU32LE(entry + kPageObjectList)));
    if (ok) {
      Handle pageSetup = MakePageSetupRecord(entry);
      if (!pageSetup) {
        SetError(kErrNoMemory);
        return 0;
      }
      ok = WriteItem(kItemPageSetup, pageSetup);
      pwml_DisposeHandle(pageSetup);
    }
    if (ok) ok = WriteItem(kItemPageEnd, nullptr);
  }
  return ok;
}

int32_t PWStreamBase::WriteDocumentHandles(Handle document) {
  int32_t ok = 1;
  for (int32_t off : {248, 252, 256}) {
    if (!ok) break;
    const Handle h = document && *document && HandleSize(document) >= off + 4
                         ? SlotHandle(GetSlotAt(document, off))
                         : nullptr;
    ok = WriteItem(kItemDocumentHandle, h);
  }
  return ok;
}

int32_t PWStreamBase::WriteChartStore(Handle store) {
  if (!WriteItem(kItemChartStore, store)) return 0;
  std::vector<int32_t> entries;
  if (!ChartEntries(store, &entries)) {
    SetError(kErrHeader);
    return 0;
  }
  for (int32_t off : entries) {
    const Handle first = SlotHandle(GetSlotAt(store, off + kChartEntryStore));
    const Handle second = SlotHandle(GetSlotAt(store, off + kChartEntrySecond));
    if (!WriteItem(kItemChartEntry, first) || !WriteItem(kItemChartEntry, second)) return 0;
  }
  return 1;
}

int32_t PWStreamBase::ReadHeader(StreamHeader* header) {
  uint8_t bytes[kHeaderSize] = {};
  if (!ReadBytes(bytes, kHeaderSize)) {
    SetError(kErrRead);
    return 0;
  }
  header->tableOffset = GetI32LE(bytes);
  header->magic = GetU32LE(bytes + 4);
  header->version = GetI32LE(bytes + 8);
  header->byteOrder = GetI16LE(bytes + 12);
  header->count = GetI16LE(bytes + 14);
  return 1;
}

bool PWStreamBase::TableEntriesFit(int64_t count) {
  const int64_t left = int64_t(GetLength()) - GetPosition();
  return count >= 0 && count * kBlockEntrySize <= left;
}

bool PWStreamBase::EntryAt(int32_t index, BlockEntry* entry) const {
  if (!blockTable_ || index < 0 ||
      kTablePrefixSize + int64_t(index + 1) * kBlockEntrySize > HandleSize(blockTable_))
    return false;
  const uint8_t* e = Bytes(blockTable_) + kTablePrefixSize + int64_t(index) * kBlockEntrySize;
  entry->id = GetI32LE(e);
  entry->offset = GetI32LE(e + 4);
  entry->length = GetI32LE(e + 8);
  return true;
}

int32_t PWStreamBase::ReadBlockTable() {
  if (blockTable_) {
    pwml_DisposeHandle(blockTable_);
    blockTable_ = nullptr;
  }
  if (!SetPosition(startPosition_ + header_.tableOffset)) {
    OverwriteError(kErrHeader);
    return 0;
  }
  uint8_t prefix[kTablePrefixSize];
  if (!ReadBytes(prefix, kTablePrefixSize)) {
    SetError(kErrTablePrefix);
    return 0;
  }
  const int32_t count = SwapLong(GetI32LE(prefix));
  const int32_t reserved = SwapLong(GetI32LE(prefix + 4));
  // The count is the file's word: the entries must be in the file before anything is made.
  if (!TableEntriesFit(count)) {
    SetError(kErrTableEntries);
    return 0;
  }
  blockCount_ = count;
  const int64_t size = kTablePrefixSize + int64_t(count) * kBlockEntrySize;
  Handle table = pwml_NewHandleClear(Size(size));
  if (!table) {
    SetError(kErrNoMemory);
    return 0;
  }
  blockTable_ = table;
  PutU32LE(Bytes(table), uint32_t(count));
  PutU32LE(Bytes(table) + 4, uint32_t(reserved));
  if (count > 0) {
    HandleLock lock(table);
    if (!ReadBytes(Bytes(table) + kTablePrefixSize, int32_t(size - kTablePrefixSize))) {
      SetError(kErrTableEntries);
      return 0;
    }
  }
  if (!Swapped()) return 1;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* e = Bytes(blockTable_) + kTablePrefixSize + int64_t(i) * kBlockEntrySize;
    for (int f = 0; f < 3; ++f) PutU32LE(e + 4 * f, uint32_t(Swap32(GetI32LE(e + 4 * f))));
  }
  for (int32_t i = 0; i < count; ++i) {
    BlockEntry entry{};
    if (!EntryAt(i, &entry)) break;
    if (!ReadBlock(&entry)) SetError(kErrHeader);
    if (!blockTable_) break;  // the concrete stream made a new table
  }
  return 1;
}

int32_t PWStreamBase::ReadItem(int16_t kind, Handle* slot, bool swapped) {
  const int32_t position = GetPosition();
  itemTouched_ = false;
  std::memset(itemHeader_, 0, sizeof(itemHeader_));
  if (!ReadBytes(itemHeader_, kItemHeaderSize)) return 0;
  uint32_t tag = GetU32LE(itemHeader_);
  int16_t stored = GetI16LE(itemHeader_ + 4);
  int32_t sequence = GetI32LE(itemHeader_ + 8);
  int32_t length = GetI32LE(itemHeader_ + 12);
  if (swapped) {
    // The tag is a 32-bit value too: a writer of the other order stores its bytes reversed.
    tag = uint32_t(Swap32(int32_t(tag)));
    stored = Swap16(stored);
    sequence = Swap32(sequence);
    length = Swap32(length);
    PutU16LE(itemHeader_ + 4, uint16_t(stored));
    PutU32LE(itemHeader_ + 8, uint32_t(sequence));
    PutU32LE(itemHeader_ + 12, uint32_t(length));
  }
  if (tag != kItemTag) {
    OverwriteError(kErrHeader);
    return 0;
  }
  const int16_t expected = int16_t(kind < 0 ? -kind : kind);
  if (stored != expected) {
    SetPosition(position);
    OverwriteError(kErrWrongKind);
    return 0;
  }
  // The length is the file's word: what the file does not hold is not allocated.
  if (length < 0 || int64_t(length) > int64_t(GetLength()) - GetPosition()) {
    SetError(kErrRead);
    return 0;
  }
  Handle target = slot ? *slot : nullptr;
  itemTouched_ = true;
  if (target) {
    pwml_SetHandleSize(target, length);
    if (pwml_MemError() != noErr || HandleSize(target) != length) {
      OverwriteError(kErrNoMemory);
      return 0;
    }
  } else {
    target = pwml_NewHandle(length);
    if (!target) {
      OverwriteError(kErrNoMemory);
      return 0;
    }
    if (slot) *slot = target;
  }
  int32_t ok = 1;
  if (length > 0) {
    HandleLock lock(target);
    ok = ReadBytes(*target, length);
  }
  if (ok && swapped && kind >= 0 && length != 0 && !ConvertedByCaller(kind)) {
    ok = pwbyteorder::ByteOrderDispatch(kind, target, nullptr, 0, int16_t(header_.version));
    if (!ok) SetError(kErrHeader);
  }
  if (!slot) pwml_DisposeHandle(target);
  return ok;
}

int32_t PWStreamBase::ReadObjectTree(Handle objectList, int16_t version, bool swapped) {
  Handle list = objectList;
  return ReadObjectTreeAt(&list, version, swapped, 0);
}

int32_t PWStreamBase::ReadObjectTreeAt(Handle* listSlot, int16_t version, bool swapped,
                                       int depth) {
  if (depth > kMaxTreeDepth) {
    SetError(kErrHeader);
    return 0;
  }
  if (!ReadItem(kItemObjectData, listSlot, swapped)) return 0;
  const Handle list = *listSlot;
  if (HandleSize(list) < int64_t(sizeof(ObjectListHeader))) {
    SetError(kErrHeader);
    return 0;
  }
  // The stored handles are the writer's: only "present" counts, and nothing stale stays behind,
  // whatever happens next.
  ObjectListHeader* h = ObjectListHeaderOf(list);
  const bool hasPool = h->pointPool != 0;
  const bool hasStore = h->store != 0;
  h->pointPool = 0;
  h->store = 0;
  const int64_t records =
      (HandleSize(list) - int64_t(sizeof(ObjectListHeader))) / int64_t(sizeof(ObjectRecord));
  std::vector<uint8_t> hasData(size_t(records), 0);
  for (int64_t i = 0; i < records; ++i) {
    ObjectRecord* r = &ObjectRecordsOf(list)[i];
    hasData[size_t(i)] = r->data != 0;
    r->data = 0;
    r->link = 0;
  }
  if (swapped && !pwbyteorder::ByteOrderDispatch(kItemObjectData, list, nullptr, 1, version)) {
    SetError(kErrHeader);
    return 0;
  }
  ObjectListHeaderOf(list)->listFlags = kByteOrderCodeCurrent | kListFlagNewList;
  std::vector<int16_t> chain;
  if (!ListChain(list, &chain)) {
    SetError(kErrHeader);
    return 0;
  }
  if (hasPool) {
    Handle pool = nullptr;
    if (!ReadItem(kItemPointPool, &pool, swapped)) {
      if (pool) pwml_DisposeHandle(pool);
      return 0;
    }
    ObjectListHeaderOf(list)->pointPool = HandleSlot(pool);
  }
  if (hasStore) {
    Handle store = nullptr;
    if (!ReadItem(kItemListStore, &store, swapped)) {
      if (store) pwml_DisposeHandle(store);
      return 0;
    }
    ObjectListHeaderOf(list)->store = HandleSlot(store);
  }
  int32_t ok = 1;
  HandleLock lock(list);
  for (int16_t index : chain) {
    if (!ok) break;
    ObjectRecord* r = &ObjectRecordsOf(list)[index];
    // Both links live at offset 104: a record cannot have an attached list and the pool.
    if ((r->flags & kObjAttachedList) && (r->flags & kObjPointPoolLink)) {
      SetError(kErrHeader);
      ok = 0;
      break;
    }
    if (hasData[size_t(index)]) {
      Handle data = nullptr;
      if (r->flags & kObjHasSubList) {
        ok = ReadObjectTreeAt(&data, version, swapped, depth + 1);
        if (!ok) FreeReadTree(data, depth + 1);
      } else {
        ok = ReadItem(kItemObjectData, &data, swapped);
        if (ok && swapped && HandleSize(data) > 0) {
          ObjectRecord extra = *r;
          ok = pwbyteorder::ByteOrderDispatch(kItemObjectData, data, &extra, 0, version);
          r->kind = extra.kind;
        }
        if (ok && !CheckObjectKindData_seam(int16_t(r->kind), data)) ok = 0;
        if (!ok) SetError(kErrHeader);
      }
      if (ok) {
        r->data = HandleSlot(data);
      } else if (data && !(r->flags & kObjHasSubList)) {
        pwml_DisposeHandle(data);
      }
    }
    if (ok && (r->flags & kObjAttachedList)) {
      Handle nested = nullptr;
      ok = ReadObjectTreeAt(&nested, version, swapped, depth + 1);
      if (ok) r->link = HandleSlot(nested);
      else FreeReadTree(nested, depth + 1);
    }
    if (!ok) break;
    if (r->flags & kObjOwnerLink) PutU32LE(reinterpret_cast<uint8_t*>(r) + kChartTextOwnerOffset, HandleSlot(list));
    if (r->flags & kObjPointPoolLink) {
      const uint32_t pool = ObjectListHeaderOf(list)->pointPool;
      r->link = pool;
      if (swapped && pool) {
        ObjectRecord extra = *r;
        ok = pwbyteorder::ByteOrderDispatch(kItemPointPool, SlotHandle(pool), &extra,
                                            int32_t(r->data2), version);
        if (!ok) SetError(kErrHeader);
      }
    }
    r->flags &= ~kObjSelected;
  }
  return ok;
}

int32_t PWStreamBase::ReadPages(Handle pageList) {
  const bool swapped = Swapped();
  const int16_t version = int16_t(header_.version);
  std::vector<uint32_t> setups;
  auto readSetup = [&]() {
    Handle setup = nullptr;
    const int32_t ok = ReadItem(kItemPageSetup, &setup, swapped);
    setups.push_back(HandleSlot(setup));
    return ok;
  };
  int32_t ok = readSetup();
  if (ok && !pageList) {
    SetError(kErrHeader);
    ok = 0;
  }
  Handle list = pageList;
  bool touched = false;
  if (ok) {
    ok = ReadItem(kItemPageList, &list, swapped);
    touched = itemTouched_;
  }
  const bool docOk = document_ && *document_ && HandleSize(document_) >= kDocPageSetups + 4;
  int32_t pages = 0;
  if (touched) {
    // The entries' handles and windows are the writer's: nothing stale stays behind.
    const int64_t whole = HandleSize(list) / kPageEntrySize;
    for (int64_t i = 0; i < whole; ++i) {
      uint8_t* e = Bytes(list) + i * kPageEntrySize;
      for (int32_t off : {kPagePort, kPageObjectList, kPageDataHandle, kPageWindowRecord})
        PutU32LE(e + off, 0);
    }
    pages = docOk ? GetI16LE(Bytes(document_) + kDocPageCount) : 0;
    // The page count is the file's word too: its entries must be in the list that was read.
    if (ok && (pages < 0 || int64_t(pages) * kPageEntrySize > HandleSize(list))) {
      SetError(kErrHeader);
      ok = 0;
    }
  }
  if (!ok) pages = 0;
  if (ok && swapped && pages > 0 &&
      !pwbyteorder::ByteOrderDispatch(kItemPageList, list, nullptr, pages, version)) {
    SetError(kErrHeader);
    ok = 0;
  }
  for (int32_t i = 0; ok && i < pages; ++i) {
    const int64_t entry = int64_t(i) * kPageEntrySize;
    Handle data = nullptr;
    ok = ReadItem(kItemPageData, &data, swapped);
    if (ok) PutSlotAt(list, entry + kPageDataHandle, data);
    else if (data) pwml_DisposeHandle(data);
    if (!ok) break;
    Handle tree = nullptr;
    ok = ReadObjectTreeAt(&tree, version, swapped, 0);
    if (!ok) {
      FreeReadTree(tree, 0);
      break;
    }
    PutSlotAt(list, entry + kPageObjectList, tree);
    RestorePageObjectProcs(tree);
    const size_t at = setups.size();
    ok = readSetup();
    if (ok && HandleSize(SlotHandle(setups[at])) < kPageSetupSize) {
      SetError(kErrHeader);
      ok = 0;
    }
    if (ok) {
      Handle setup = SlotHandle(setups[at]);
      const int16_t flags = GetI16LE(Bytes(list) + entry + kPageFlagsRecord);
      uint32_t first = GetU32LE(Bytes(setup));
      if (flags & kPageLayoutTemplate) first |= 0x2000;
      else if (flags & kPageBackground) first |= 0x200;
      PutU32LE(Bytes(setup), first);
      ok = ReadItem(kItemPageEnd, nullptr, swapped);
    }
  }
  if (docOk) {
    Handle all = nullptr;
    pwml_PtrToHand(setups.data(), &all, Size(setups.size() * sizeof(uint32_t)));
    const Handle old = SlotHandle(GetSlotAt(document_, kDocPageSetups));
    if (old && pwml_IsHandleValid(old)) pwml_DisposeHandle(old);
    PutSlotAt(document_, kDocPageSetups, all);
  }
  if (ok) ResetFrameTable_seam(document_);
  return ok;
}

int32_t PWStreamBase::ReadDocumentHandles(Handle document) {
  if (!document || !*document || HandleSize(document) < 260) {
    SetError(kErrHeader);
    return 0;
  }
  const bool swapped = Swapped();
  for (int32_t off : {248, 252}) {
    Handle h = SlotHandle(GetSlotAt(document, off));
    const int32_t ok = ReadItem(kItemDocumentHandle, &h, swapped);
    PutSlotAt(document, off, h);
    if (!ok) return 0;
  }
  Handle info = nullptr;
  const int32_t ok = ReadItem(kItemDocumentHandle, &info, swapped);
  if (!ok) {
    if (info) pwml_DisposeHandle(info);
    return 0;
  }
  const Handle old = SlotHandle(GetSlotAt(document, 256));
  if (old) pwml_DisposeHandle(old);
  if (HandleSize(info) == 0) {
    pwml_DisposeHandle(info);
    info = nullptr;
  }
  PutSlotAt(document, 256, info);
  return 1;
}

int32_t PWStreamBase::ReadChartStore(Handle store, bool swapped, int16_t version) {
  if (!store) {
    SetError(kErrHeader);
    return 0;
  }
  Handle slot = store;
  if (!ReadItem(kItemChartStore, &slot, swapped)) {
    if (itemTouched_) EmptyStore(store);
    return 0;
  }
  std::vector<int32_t> entries;
  if (!ChartCheck(store) || !ChartEntries(store, &entries)) {
    // The entries' handles are the writer's: a store that cannot be walked keeps none of them.
    EmptyStore(store);
    SetError(kErrHeader);
    return 0;
  }
  for (int32_t off : entries) {
    PutU32LE(Bytes(store) + off + kChartEntryStore, 0);
    PutU32LE(Bytes(store) + off + kChartEntrySecond, 0);
  }
  int32_t ok = 1;
  for (int32_t off : entries) {
    Handle first = nullptr;
    ok = ReadItem(kItemChartEntry, &first, swapped);
    bool firstFull = false;
    if (ok && HandleSize(first) > 0) {
      firstFull = true;
      if (swapped && !pwbyteorder::ByteOrderDispatch(kItemChartEntry, first, nullptr, 1, version))
        ok = 0;
      if (ok && !ChartCheck(first)) ok = 0;
      if (!ok) SetError(kErrHeader);
    } else if (ok) {
      pwml_DisposeHandle(first);
      first = NewKeyedStore(kKeyedStoreSparse);
      if (!first) {
        SetError(kErrNoMemory);
        ok = 0;
      }
    }
    if (!ok) {
      if (first) pwml_DisposeHandle(first);
      break;
    }
    Handle second = nullptr;
    ok = ReadItem(kItemChartEntry, &second, swapped);
    const bool secondFull = ok && HandleSize(second) > 0;
    if (secondFull && swapped &&
        !pwbyteorder::ByteOrderDispatch(kItemChartEntry, second, nullptr, 0, version)) {
      SetError(kErrHeader);
      ok = 0;
    }
    if (!ok || !firstFull || !secondFull) {
      if (second) pwml_DisposeHandle(second);
      second = nullptr;
    }
    PutSlotAt(store, off + kChartEntryStore, first);
    PutSlotAt(store, off + kChartEntrySecond, second);
    if (!ok) break;
    if (firstFull && secondFull && !ChartCheck(first)) {
      SetError(kErrHeader);
      ok = 0;
      break;
    }
  }
  if (!ok) {
    // What was read goes; the store keeps no handle of its entries.
    for (int32_t off : entries) {
      for (int32_t field : {kChartEntryStore, kChartEntrySecond}) {
        const Handle h = SlotHandle(GetSlotAt(store, off + field));
        if (h) pwml_DisposeHandle(h);
        PutU32LE(Bytes(store) + off + field, 0);
      }
    }
  }
  return ok;
}

}  // namespace pwstream
