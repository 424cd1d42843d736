/*
 * Writes small documents through the stream classes into memory files and reads them back, whole,
 * byte-swapped or damaged. Fixture owns a document's handles, OneBlockStream supplies the block
 * layout the base class leaves open, and WriteFixture and ReadInto join the two through an
 * archive. Describe flattens an object tree into values, so that trees held in different handles
 * can be compared, and BigEndianMaker rewrites a finished file in the other byte order. Items
 * carry no index, so a read must ask for them in the order they were written. The last tests leave
 * documents aside and check positions, short reads and file errors.
 */
#include "document/stream_base.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "core/byte_order_switch.h"
#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "document/byte_order.h"
#include "document/win_stream.h"
#include "model/doc_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "platform/uisink/uisink.h"
#include "text/fonts/font_table.h"
#include "toolbox/memory.h"

namespace {

using namespace pwstream;
using Bytes = std::vector<uint8_t>;
using pwbytes::GetU32LE;
using pwbytes::PutU32LE;

// The caller owns the result, though most handles made here are handed on to a Fixture or an
// object list, which frees them.
Handle HandleOf(const Bytes& b) {
  Handle h = pwml_NewHandle(Size(b.size()));
  if (h && !b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}
// A null handle gives an empty vector, so a missing handle and an empty one compare equal.
Bytes BytesOf(Handle h) {
  if (!h) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(p, p + pwml_GetHandleSize(h));
}
// Records hold handles as 32-bit slots rather than pointers, so reading or writing one goes
// through this conversion. A slot of zero stands for no handle.
Handle SlotHandle(uint32_t v) { return pwbytes::FromSlot<char*>(v); }
Handle SlotAt(Handle h, int32_t off) { return SlotHandle(GetU32LE(*h + off)); }
void PutSlotAt(Handle h, int32_t off, Handle v) { PutU32LE(*h + off, pwbytes::ToSlot(v)); }
// Different seeds give different blocks, so data attached to the wrong owner is noticed.
// Pattern(5, 1) is 1, 8, 15, 22, 29; larger values wrap at 256.
Bytes Pattern(int n, int seed) {
  Bytes b(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) b[size_t(i)] = uint8_t(seed + 7 * i);
  return b;
}

// A stream of one block: the pages, a chart store and the document's handles, in that order.
class OneBlockStream : public PWWinStream {
 public:
  // The handles are borrowed from a Fixture. The stream fills or reads them and leaves freeing
  // them to their owner.
  Handle pages = nullptr;
  Handle store = nullptr;
  // These two switches must be the same for the write and the read of a file, because a skipped
  // part leaves no mark in it.
  bool withStore = true;
  bool withDocumentHandles = true;
  int32_t version = 10;
  // Looked up in the font table at the end of a read.
  Handle fonts = nullptr;
  int16_t fontNumber = 0;
  int32_t fontFound = -1;
  // Noted at the end of ReadFile, while the stream still exists, since the conversion state is
  // switched off when the stream ends.
  bool converting = false;

  // The table stands before the block but holds its offset and length, which are known only
  // afterwards. So a placeholder is written first, then the block, and then the stream goes back
  // to fill in the table. A step that fails ends the write with 0.
  int32_t WriteFile(CArchive* archive, Handle document) override {
    BeginOperation(archive, document);
    StreamHeader h{kHeaderSize, kStreamMagic, version, int16_t(fileByteOrder()), 1};
    if (!WriteHeader(h)) return 0;
    uint8_t table[kTablePrefixSize + kBlockEntrySize] = {};
    PutU32LE(table, 1);
    if (!WriteBytes(table, sizeof(table))) return 0;
    BlockEntry entry{1, 0, 0};
    if (!WriteBlock(&entry)) return 0;
    const int32_t end = GetPosition();
    PutU32LE(table + 8, 1);
    PutU32LE(table + 12, uint32_t(entry.offset));
    PutU32LE(table + 16, uint32_t(entry.length));
    // The table is written again in full, at the same length, so the block after it is not
    // disturbed. With a 16-byte header and a 20-byte table the block starts at 36.
    if (!SetPosition(startPosition() + kHeaderSize) || !WriteBytes(table, sizeof(table))) return 0;
    // Goes back to the end, so that anything written next follows the block instead of overwriting
    // it.
    return SetPosition(end);
  }
  // The offset is counted from the start of the stream, not of the file. Once a part fails the
  // later ones are skipped, but the length still covers what was written up to then.
  int32_t WriteBlock(BlockEntry* entry) override {
    entry->offset = GetPosition() - startPosition();
    int32_t ok = WritePages(pages);
    if (ok && withStore) ok = WriteChartStore(store);
    if (ok && withDocumentHandles) ok = WriteDocumentHandles(document());
    entry->length = GetPosition() - startPosition() - entry->offset;
    return ok;
  }
  int32_t ReadFile(CArchive* archive, Handle document) override {
    BeginOperation(archive, document);
    if (!ReadStreamHeader() || !ReadBlockTable()) return 0;
    BlockEntry entry{};
    if (!EntryAt(0, &entry) || !SetPosition(startPosition() + entry.offset)) {
      // A seek that fails sets no error code of its own, so the step that asked for it has to
      // report one.
      SetError(kErrHeader);
      return 0;
    }
    int32_t ok = ReadPages(pages);
    // The store reader is told the byte order and version, which come from the stream header. This
    // is why the header must be read before the block.
    if (ok && withStore) ok = ReadChartStore(store, Swapped(), int16_t(header().version));
    if (ok && withDocumentHandles) ok = ReadDocumentHandles(document);
    converting = ByteOrderConversionActive();
    // Runs even if the read failed. It has to happen in here, because the lookup behaves
    // differently only while a document of the other byte order is being read.
    if (fonts) fontFound = FindFontEntry(fontNumber, 0, fonts);
    return ok;
  }
  // These operations are required by the base class but not used by the tests. Each reports
  // success.
  int32_t ReadBlock(BlockEntry*) override { return 1; }
  int32_t SwapBlock(BlockEntry*, Handle) override { return 1; }
  int32_t SerializeDataSheets(bool) override { return 1; }
  int32_t SerializeOleItems(bool) override { return 1; }
  int32_t SerializeWindowPlacement(bool) override { return 1; }
  int32_t NewBlockTable() override { return 1; }

  using PWStreamBase::BeginOperation;
  using PWStreamBase::ReadStreamHeader;
};

// An object list of n records chained in order; each record's kind, flags and handles given.
struct ObjectShape {
  // What data holds depends on flags: a nested list with kObjHasSubList, plain bytes without it.
  // The list made from the shape takes over both handles.
  uint16_t kind;
  uint32_t flags;
  Handle data;
  Handle link;
};
Handle MakeList(const std::vector<ObjectShape>& objects) {
  const size_t n = objects.size();
  Handle list = pwml_NewHandleClear(Size(sizeof(ObjectListHeader) + n * sizeof(ObjectRecord)));
  auto* h = reinterpret_cast<ObjectListHeader*>(*list);
  h->listFlags = 0x11;
  h->head = n ? 0 : -1;
  // With no objects this gives -1, like head, so an empty list has no first or last record.
  h->tail = int16_t(n) - 1;
  h->freeHead = -1;
  h->capacity = int16_t(n);
  h->count = int16_t(n);
  for (size_t i = 0; i < n; ++i) {
    ObjectRecord& r = ObjectRecordsOf(list)[i];
    r.kind = objects[i].kind;
    // Each object starts out selected, so the round trip can show that the selection is dropped on
    // the way.
    r.flags = objects[i].flags | kObjSelected;
    r.bounds = LRect{int32_t(i), 2, 3, 4};
    r.data = pwbytes::ToSlot(objects[i].data);
    r.link = pwbytes::ToSlot(objects[i].link);
    // Indexes chain the records, with -1 at both ends. For two objects next is 1, -1 and prev is
    // -1, 0.
    r.next = int16_t(i + 1 < n ? i + 1 : -1);
    r.prev = int16_t(i) - 1;
  }
  return list;
}

// The objects of a tree as comparable values: kind, flags, bounds, data bytes, nested trees.
void Describe(Handle list, std::vector<Bytes>* out, int depth = 0) {
  ASSERT_NE(list, nullptr);
  const auto* h = reinterpret_cast<const ObjectListHeader*>(*list);
  // The depth and count go in ahead of the records, so that trees holding the same objects nested
  // differently do not flatten to the same list.
  out->push_back({uint8_t(depth), uint8_t(h->count)});
  for (int16_t i = h->head; i >= 0; i = ObjectRecordsOf(list)[i].next) {
    // A copy, so the recursion below does not depend on a pointer into the list's block.
    const ObjectRecord r = ObjectRecordsOf(list)[i];
    // Only the first 48 bytes are compared. The data slot lies further on, at 96, and differs
    // between two equal trees because it names a handle.
    Bytes rec(reinterpret_cast<const uint8_t*>(&r), reinterpret_cast<const uint8_t*>(&r) + 48);
    // Byte 12 is the low byte of the flags. The selection bit is masked because it is set in the
    // source tree and cleared in the one read back.
    rec[12] &= uint8_t(~kObjSelected);
    std::memset(rec.data() + 8, 0, 4);  // the procedure id
    out->push_back(rec);
    if (r.flags & kObjHasSubList) Describe(SlotHandle(r.data), out, depth + 1);
    else if (r.data) out->push_back(BytesOf(SlotHandle(r.data)));
    if (r.flags & kObjAttachedList) Describe(SlotHandle(r.link), out, depth + 1);
  }
}

// Frees children before the list that holds their slots, and does nothing for null. The chain is
// followed through the records, so the list itself goes last.
void FreeTree(Handle list) {
  if (!list) return;
  const auto* h = reinterpret_cast<const ObjectListHeader*>(*list);
  for (int16_t i = h->head; i >= 0; i = ObjectRecordsOf(list)[i].next) {
    const ObjectRecord r = ObjectRecordsOf(list)[i];
    if (r.flags & kObjHasSubList) FreeTree(SlotHandle(r.data));
    else if (r.data) pwml_DisposeHandle(SlotHandle(r.data));
    // A link marked kObjPointPoolLink is not followed as a list. The pool is freed once, from the
    // header, further down.
    if ((r.flags & kObjAttachedList) && !(r.flags & kObjPointPoolLink)) FreeTree(SlotHandle(r.link));
  }
  const ObjectListHeader h2 = *reinterpret_cast<const ObjectListHeader*>(*list);
  if (h2.store) pwml_DisposeHandle(SlotHandle(h2.store));
  if (h2.pointPool) pwml_DisposeHandle(SlotHandle(h2.pointPool));
  pwml_DisposeHandle(list);
}

// A document of two pages: the first with data and a tree of a group and an attached list, the
// second without data or list; a chart store of two charts; three document handles.
struct Fixture {
  Handle doc = nullptr;
  Handle pages = nullptr;
  Handle store = nullptr;

  // With full false only the document and the empty page list exist, which is the state a read
  // starts from.
  explicit Fixture(bool full = true) {
    doc = pwml_NewHandleClear(kDocRecordHeaderSize);
    pwbytes::PutU16LE(*doc + kDocPageCount, 2);
    pages = pwml_NewHandleClear(2 * kPageEntrySize);
    // Marks the second page as the background page. The round trip test looks for that mark in the
    // setup record made from it.
    pwbytes::PutU16LE(*pages + kPageEntrySize, kPageBackground);
    if (!full) return;
    // Built from the inside out, because the outer records need the slots of lists that already
    // exist. Once stored in the tree, the inner lists are freed along with it by FreeTree.
    Handle inner = MakeList({{5, 0, HandleOf(Pattern(20, 1)), nullptr}});
    Handle attached = MakeList({{5, 0, HandleOf(Pattern(20, 2)), nullptr},
                                {4, 0, nullptr, nullptr}});
    Handle tree = MakeList({{16, kObjHasSubList, inner, nullptr},
                            {5, kObjAttachedList, HandleOf(Pattern(20, 3)), attached}});
    PutSlotAt(pages, kPageObjectList, tree);
    PutSlotAt(pages, kPageDataHandle, HandleOf(Pattern(168, 4)));
    store = NewKeyedStore(kKeyedStoreSparse);
    for (int16_t key : {1, 2}) {
      Handle chart = NewKeyedStore(kKeyedStoreSparse);
      const Bytes rec = Pattern(30, key);
      KeyedStorePut(chart, 0, 3, rec.data(), int32_t(rec.size()));
      // An entry of the chart store is 24 bytes, with the chart's own store in the slot at 0 and
      // an optional second handle at 20. Only the first chart gets the second one, so both cases
      // are written.
      uint8_t entry[24] = {};
      PutU32LE(entry, pwbytes::ToSlot(chart));
      if (key == 1) PutU32LE(entry + 20, pwbytes::ToSlot(HandleOf(Pattern(12, 9))));
      KeyedStorePut(store, 0, key, entry, 24);
    }
    PutSlotAt(doc, 248, HandleOf(Pattern(120, 5)));
    PutSlotAt(doc, 252, HandleOf(Pattern(400, 6)));
    PutSlotAt(doc, 256, HandleOf(Pattern(kDocInfoSize, 7)));
  }
  // Also runs for documents that were read only in part, so each slot is tested before its handle
  // is freed. The page setups are freed here as well, although the constructor never makes them; a
  // read adds them.
  ~Fixture() {
    if (pages) {
      for (int i = 0; i < 2; ++i) {
        FreeTree(SlotAt(pages, i * kPageEntrySize + kPageObjectList));
        if (Handle d = SlotAt(pages, i * kPageEntrySize + kPageDataHandle)) pwml_DisposeHandle(d);
      }
      pwml_DisposeHandle(pages);
    }
    if (store) {
      for (int16_t key : {1, 2}) {
        uint8_t entry[24] = {};
        // A nonzero result means there is no such entry, as after a read that stopped early.
        if (KeyedStoreGet(store, 0, key, entry, 24) != 0) continue;
        if (Handle a = SlotHandle(GetU32LE(entry))) pwml_DisposeHandle(a);
        if (Handle b = SlotHandle(GetU32LE(entry + 20))) pwml_DisposeHandle(b);
      }
      pwml_DisposeHandle(store);
    }
    if (doc) {
      for (int off : {248, 252, 256})
        if (Handle h = SlotAt(doc, off)) pwml_DisposeHandle(h);
      if (Handle setups = SlotAt(doc, kDocPageSetups)) {
        // The setups handle is an array of 4-byte slots. It is copied first, then its members are
        // freed, then the array itself.
        const Bytes s = BytesOf(setups);
        for (size_t i = 0; i + 4 <= s.size(); i += 4)
          if (Handle h = SlotHandle(GetU32LE(s.data() + i))) pwml_DisposeHandle(h);
        pwml_DisposeHandle(setups);
      }
      pwml_DisposeHandle(doc);
    }
  }
  // A copy would hold the same handles and free them a second time.
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
};

struct Written {
  Bytes file;
  int32_t result;
};

Written WriteFixture(Fixture& f, bool withStore = true, bool withDocs = true,
                     int32_t version = 10) {
  CMemFile file;
  int32_t result = 0;
  {
    CArchive ar(&file, CArchive::store);
    OneBlockStream s;
    s.pages = f.pages;
    s.store = f.store;
    s.withStore = withStore;
    s.withDocumentHandles = withDocs;
    s.version = version;
    result = s.WriteFile(&ar, f.doc);
    // Closing flushes the archive's buffer into the file. Without it the bytes taken below could
    // lack the end of the document.
    ar.Close();
  }
  return {Bytes(file.Data(), file.Data() + file.GetLength()), result};
}

struct ReadBack {
  int32_t result = 0;
  int32_t error = 0;
  // Whether the stream converted the other byte order while it read, and still after its end;
  // the font table entry found for the number asked, -1 for none.
  bool converting = false;
  bool convertingAfter = false;
  int32_t fontFound = -1;
};

ReadBack ReadInto(const Bytes& bytes, Fixture& f, bool withStore = true, bool withDocs = true,
                  Handle fonts = nullptr, int16_t fontNumber = 0) {
  // The memory file works directly on the buffer it is given and needs it writable, so it gets a
  // copy that outlives it.
  Bytes copy = bytes;
  ReadBack r;
  {
    CMemFile file(copy.data(), UINT(copy.size()));
    CArchive ar(&file, CArchive::load);
    OneBlockStream s;
    s.pages = f.pages;
    s.store = f.store;
    s.withStore = withStore;
    s.withDocumentHandles = withDocs;
    s.fonts = fonts;
    s.fontNumber = fontNumber;
    r.result = s.ReadFile(&ar, f.doc);
    r.error = s.GetError();
    r.converting = s.converting;
    r.fontFound = s.fontFound;
  }
  // Asked outside the block on purpose: the stream has been destroyed by then, and its end is what
  // should switch the conversion off.
  r.convertingAfter = ByteOrderConversionActive();
  return r;
}

class ChunkedStream : public ::testing::Test {
 protected:
  // The current document record is global. It is cleared for the test and put back afterwards, so
  // other tests in the program see what they had.
  void SetUp() override { saved_ = SetCurrentDocRecord(nullptr); }
  void TearDown() override { SetCurrentDocRecord(saved_); }
  Handle saved_ = nullptr;
};

TEST_F(ChunkedStream, HeaderAndItemBytes) {
  Fixture f(false);
  const Written w = WriteFixture(f, false, false);
  ASSERT_EQ(w.result, 1);
  // In order: header size 16, the magic number, version 10, the byte order 1 and the block count
  // 1, in little-endian form.
  const Bytes head = {0x10, 0, 0, 0, 0xEB, 0xFE, 0xEF, 0xBE, 10, 0, 0, 0, 1, 0, 1, 0};
  ASSERT_GE(w.file.size(), 16u + 20u + 16u);
  EXPECT_EQ(Bytes(w.file.begin(), w.file.begin() + 16), head);
  EXPECT_EQ(GetU32LE(w.file.data() + 16), 1u);
  EXPECT_EQ(GetU32LE(w.file.data() + 24), 1u);  // block id 1
  EXPECT_EQ(GetU32LE(w.file.data() + 28), 36u);  // after the header and table
  // An item is a 16-byte header and its data. The header has the tag at 0, the kind at 4, the
  // sequence number at 8 and the data length at 12.
  const uint8_t* item = w.file.data() + 36;
  EXPECT_EQ(Bytes(item, item + 4), (Bytes{0x54, 0x48, 0x43, 0x54}));
  EXPECT_EQ(pwbytes::GetU16LE(item + 4), kItemPageSetup);
  EXPECT_EQ(GetU32LE(item + 8), 1u);
  EXPECT_EQ(GetU32LE(item + 12), uint32_t(kPageSetupSize));
  // The next item carries sequence 2; an empty page's data item has no bytes.
  const uint8_t* next = item + 16 + kPageSetupSize;
  EXPECT_EQ(GetU32LE(next + 8), 2u);
  EXPECT_EQ(pwbytes::GetU16LE(next + 4), kItemPageList);
  const uint8_t* data = next + 16 + 2 * kPageEntrySize;
  EXPECT_EQ(pwbytes::GetU16LE(data + 4), kItemPageData);
  EXPECT_EQ(GetU32LE(data + 12), 0u);
}

TEST_F(ChunkedStream, RoundTripInHostOrder) {
  Fixture f;
  const Written w = WriteFixture(f);
  ASSERT_EQ(w.result, 1);
  std::vector<Bytes> before;
  Describe(SlotAt(f.pages, kPageObjectList), &before);
  const Bytes pageData = BytesOf(SlotAt(f.pages, kPageDataHandle));

  Fixture g(false);
  // The reader fills an existing store, so an empty one has to be there first.
  g.store = NewKeyedStore(kKeyedStoreSparse);
  const ReadBack r = ReadInto(w.file, g);
  ASSERT_EQ(r.result, 1) << r.error;
  EXPECT_EQ(r.error, 0);
  std::vector<Bytes> after;
  Describe(SlotAt(g.pages, kPageObjectList), &after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(BytesOf(SlotAt(g.pages, kPageDataHandle)), pageData);
  // The page without data: an empty data handle and an empty list.
  Handle second = SlotAt(g.pages, kPageEntrySize + kPageObjectList);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(reinterpret_cast<const ObjectListHeader*>(*second)->count, 0);
  EXPECT_EQ(pwml_GetHandleSize(SlotAt(g.pages, kPageEntrySize + kPageDataHandle)), 0);
  // The setup records, the background page flagged.
  const Bytes setups = BytesOf(SlotAt(g.doc, kDocPageSetups));
  ASSERT_EQ(setups.size(), 12u);
  // The handle holds three slots, 12 bytes in all, and the one at 8 is the background page's.
  EXPECT_EQ(GetU32LE(*SlotHandle(GetU32LE(setups.data() + 8))) & 0x200u, 0x200u);
  // Owner links and procedures: the group's nested list and the attached list are fresh handles.
  const ObjectRecord group = ObjectRecordsOf(SlotAt(g.pages, kPageObjectList))[0];
  // The second value is the data slot of the source's first object: 24 bytes of list header plus
  // 96. Both documents are alive here, so an equal slot would mean that the number from the file
  // had been taken over as a handle.
  EXPECT_NE(group.data, GetU32LE(*SlotAt(f.pages, kPageObjectList) + 24 + 96));
  EXPECT_EQ(group.flags & kObjSelected, 0u);
  // The chart store: two entries, the second chart without its second handle.
  for (int16_t key : {1, 2}) {
    uint8_t entry[24] = {};
    ASSERT_EQ(KeyedStoreGet(g.store, 0, key, entry, 24), 0);
    Handle chart = SlotHandle(GetU32LE(entry));
    ASSERT_NE(chart, nullptr);
    uint8_t rec[30] = {};
    EXPECT_EQ(KeyedStoreGet(chart, 0, 3, rec, 30), 0);
    EXPECT_EQ(Bytes(rec, rec + 30), Pattern(30, key));
    EXPECT_EQ(GetU32LE(entry + 20) != 0, key == 1);
  }
  for (int off : {248, 252, 256}) EXPECT_EQ(BytesOf(SlotAt(g.doc, off)), BytesOf(SlotAt(f.doc, off)));
}

// What a writer of the other byte order would have stored: the same file with every number
// reversed, through the field lists of each kind.
class BigEndianMaker {
 public:
  explicit BigEndianMaker(Bytes file) : b_(std::move(file)) {}
  // The converters choose their layouts by the file's version, as the reader does.
  Bytes Make() {
    // Read before the swap just below, which leaves the field in the other order. The count, the
    // item kinds and the lengths are taken early for the same reason.
    version_ = int16_t(GetU32LE(b_.data() + 8));
    Swap(0, 4);
    PutU32LE(b_.data() + 4, kStreamMagicOld);  // stored as the other order's four characters
    Swap(8, 4);
    pwbytes::PutU16BE(b_.data() + 12, kOrderBig);
    Swap(14, 2);
    const uint32_t count = GetU32LE(b_.data() + 16);
    // The table is two words and then three for each block, so one block makes five words, from 16
    // to 36, where the first item starts.
    for (uint32_t i = 0; i < 2 + 3 * count; ++i) Swap(16 + 4 * i, 4);
    size_t at = 16 + 8 + 12 * count;
    // The converter needs its index while items are converted. It is built before the loop and
    // released after it, so the read that follows starts without it.
    pwbyteorder::ByteOrderDispatch(pwbyteorder::kSelectorBuildIndex, nullptr, nullptr, 0, 60);
    while (at + 16 <= b_.size()) {
      const int16_t kind = pwbytes::GetI16LE(b_.data() + at + 4);
      const uint32_t length = GetU32LE(b_.data() + at + 12);
      pwbytes::PutU32BE(b_.data() + at, kItemTag);
      Swap(at + 4, 2);
      Swap(at + 8, 4);
      Swap(at + 12, 4);
      at += 16;
      if (length) ConvertData(kind, at, length);
      at += length;
    }
    pwbyteorder::ByteOrderDispatch(pwbyteorder::kSelectorReleaseIndex, nullptr, nullptr, 0, 60);
    return b_;
  }

 private:
  void Swap(size_t at, int n) { std::reverse(b_.begin() + long(at), b_.begin() + long(at) + n); }
  void ConvertData(int16_t kind, size_t at, uint32_t length) {
    // A list is recognised by its length, 24 + 132 x n. The length test comes first, because the
    // subtraction is unsigned and would wrap for the 20-byte data blocks.
    if (kind == kItemObjectData && length >= 24 && (length - 24) % 132 == 0) return List(at);
    if (kind == kItemObjectData) return;  // rectangles and ovals keep their bytes
    Handle h = HandleOf(Bytes(b_.begin() + long(at), b_.begin() + long(at + length)));
    // These kinds only reverse fields, so the conversion is its own inverse.
    const int32_t count = kind == kItemPageList ? int32_t(length / kPageEntrySize) : 0;
    EXPECT_EQ(pwbyteorder::ByteOrderDispatch(kind, h, nullptr, count, version_), 1) << kind;
    std::memcpy(b_.data() + at, *h, length);
    pwml_DisposeHandle(h);
  }
  void List(size_t at) {
    const int16_t count = pwbytes::GetI16LE(b_.data() + at + 16);
    // The stored form of the list flags, which MakeList sets to 0x11. The byte is translated by
    // the reader, so reversing fields cannot produce it.
    b_[at + 4] = 0x12;
    for (int off : {0, 12}) Swap(at + size_t(off), 4);
    for (int off : {6, 8, 10, 16, 18}) Swap(at + size_t(off), 2);
    for (int16_t i = 0; i < count; ++i) {
      const size_t e = at + 24 + 132 * size_t(i);
      // Must be read before the loop below, which swaps this word along with the other eleven from
      // 8 to 55. The flag decides which template fits the 32 bytes at 56.
      const uint32_t flags = GetU32LE(b_.data() + e + 12);
      pwbyteorder::SwapByResourceTemplate(b_.data() + e + 56, 32, (flags & 0x20) ? -6 : -4,
                                          version_);
      Swap(e, 2);
      for (int k = 0; k < 12; ++k) Swap(e + 8 + 4 * size_t(k), 4);
      for (int off : {88, 90, 92, 108, 110}) Swap(e + size_t(off), 2);
      for (int off : {96, 100, 104}) Swap(e + size_t(off), 4);
    }
  }
  Bytes b_;
  int16_t version_ = 0;
};

TEST_F(ChunkedStream, RoundTripFromTheOtherByteOrder) {
  Fixture f;
  // A version of the version-5 layouts, which the page list's converter needs.
  const Written w = WriteFixture(f, false, false, 70);
  ASSERT_EQ(w.result, 1);
  std::vector<Bytes> before;
  Describe(SlotAt(f.pages, kPageObjectList), &before);
  const Bytes big = BigEndianMaker(w.file).Make();
  // Guards the test itself: if the maker changed nothing, the read below would only repeat the
  // host-order round trip.
  ASSERT_NE(big, w.file);
  Fixture g(false);
  const ReadBack r = ReadInto(big, g, false, false);
  ASSERT_EQ(r.result, 1) << r.error;
  std::vector<Bytes> after;
  Describe(SlotAt(g.pages, kPageObjectList), &after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(BytesOf(SlotAt(g.pages, kPageDataHandle)), BytesOf(SlotAt(f.pages, kPageDataHandle)));
}

// A text run of a document of the other byte order may keep its font number as that order
// stored it: while such a document is read, the font lookup finds the number byte-swapped too.
// A document of the host's order never turns that on, and the stream's end turns it off.
TEST_F(ChunkedStream, AFontNumberIsRetriedSwappedOnlyWhileADocumentOfTheOtherOrderIsRead) {
  Handle fonts = pwml_NewHandleClear(kFontTableEntrySize);
  ASSERT_NE(fonts, nullptr);
  reinterpret_cast<FontTableEntry*>(*fonts)->storedNumber = 5;
  // 0x0500 is 5 with its bytes exchanged. It matches the table's only entry, at index 0, when the
  // lookup also tries the swapped number.
  const int16_t stored = 0x0500;
  struct Row {
    const char* what;
    bool otherOrder;
    bool converting;
    int32_t found;
  } rows[] = {{"host order", false, false, -1}, {"other order", true, true, 0}};
  for (const Row& row : rows) {
    Fixture f;
    const Written w = WriteFixture(f, false, false, 70);
    ASSERT_EQ(w.result, 1);
    const Bytes file = row.otherOrder ? BigEndianMaker(w.file).Make() : w.file;
    Fixture g(false);
    const ReadBack r = ReadInto(file, g, false, false, fonts, stored);
    ASSERT_EQ(r.result, 1) << row.what << " " << r.error;
    EXPECT_EQ(r.converting, row.converting) << row.what;
    EXPECT_EQ(r.fontFound, row.found) << row.what;
    EXPECT_FALSE(r.convertingAfter) << row.what;
  }
  EXPECT_EQ(FindFontEntry(stored, 0, fonts), -1) << "after the reads";
  pwml_DisposeHandle(fonts);
}

TEST_F(ChunkedStream, HeaderFaults) {
  Fixture f(false);
  const Written w = WriteFixture(f, false, false);
  struct Case {
    // An error of 0 does not mean that the read works. It marks the two cases judged by their
    // offset below: the one at 12 fails with kErrRead, the one at 4 succeeds.
    size_t at;
    Bytes bytes;
    int32_t error;
  };
  const Case cases[] = {
      {12, {0, 2}, 0},          // 512: the other order; then the table reads wrong
      {12, {0, 0}, kErrHeader},
      {12, {2, 0}, kErrHeader},
      {4, {1, 2, 3, 4}, kErrHeader},
      {4, {0x44, 0x46, 0x52, 0x43}, 0},  // the four characters are accepted
  };
  for (const Case& c : cases) {
    Bytes file = w.file;
    std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + long(c.at));
    Fixture g(false);
    const ReadBack r = ReadInto(file, g, false, false);
    if (c.error) {
      EXPECT_EQ(r.result, 0) << c.at;
      EXPECT_EQ(r.error, c.error) << c.at;
    } else if (c.at == 12) {
      EXPECT_EQ(r.result, 0);
      EXPECT_EQ(r.error, kErrRead);  // the swapped table offset lies past the file
    } else {
      EXPECT_EQ(r.result, 1) << r.error;
    }
  }
  Fixture g(false);
  // Ten bytes are less than the 16 of the header, so this is a short read and not a faulty header.
  const ReadBack shortHeader = ReadInto(Bytes(w.file.begin(), w.file.begin() + 10), g, false, false);
  EXPECT_EQ(shortHeader.result, 0);
  EXPECT_EQ(shortHeader.error, kErrRead);
}

TEST_F(ChunkedStream, ItemsOfAnotherKindAndEmptyItems) {
  Handle item = HandleOf(Pattern(5, 1));
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    OneBlockStream s;
    s.BeginOperation(&ar, nullptr);
    // A null handle is written as an item with no data. Reading it gives a handle of size 0, not
    // null.
    ASSERT_EQ(s.WriteItem(kItemPageEnd, nullptr), 1);
    // Written under the negated kind and read back below under the positive one.
    ASSERT_EQ(s.WriteItem(-kItemPageData, item), 1);
    EXPECT_EQ(s.itemSequence(), 2);
    ar.Close();
  }
  Bytes bytes(file.Data(), file.Data() + file.GetLength());
  CMemFile in(bytes.data(), UINT(bytes.size()));
  CArchive ar(&in, CArchive::load);
  OneBlockStream s;
  s.BeginOperation(&ar, nullptr);
  Handle empty = nullptr;
  ASSERT_EQ(s.ReadItem(kItemPageEnd, &empty, false), 1);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(empty), 0);
  const int32_t at = s.GetPosition();
  Handle wrong = nullptr;
  // Asking for the wrong kind must cost nothing: the position returns to the start of the item and
  // no handle is made, so the same item can then be read under its own kind.
  EXPECT_EQ(s.ReadItem(kItemObjectData, &wrong, false), 0);
  EXPECT_EQ(s.GetError(), kErrWrongKind);
  EXPECT_EQ(s.GetPosition(), at);
  EXPECT_EQ(wrong, nullptr);
  ASSERT_EQ(s.ReadItem(kItemPageData, &empty, false), 1);
  EXPECT_EQ(BytesOf(empty), Pattern(5, 1));
  pwml_DisposeHandle(empty);
  pwml_DisposeHandle(item);
}

TEST_F(ChunkedStream, CountsAndLengthsFromTheFileAreChecked) {
  Fixture f;
  const Written w = WriteFixture(f);
  ASSERT_EQ(w.result, 1);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    int32_t error;
  };
  const size_t firstItem = 36;
  // The first count is chosen for its product: 0x15555556 entries of 12 bytes come to 0x100000008,
  // which is only 8 in 32 bits, so a check made after such a multiplication would let it through.
  // The second is negative when taken as a signed number.
  const Case cases[] = {
      {"table count past the file", [](Bytes& b) { PutU32LE(b.data() + 16, 0x15555556u); },
       kErrTableEntries},
      {"negative table count", [](Bytes& b) { PutU32LE(b.data() + 16, 0x80000000u); },
       kErrTableEntries},
      {"item length past the file",
       [&](Bytes& b) { PutU32LE(b.data() + firstItem + 12, 0x7FFFFFF0u); }, kErrRead},
      {"item tag", [&](Bytes& b) { b[firstItem] = 'X'; }, kErrHeader},
      {"page count past the list",
       [](Bytes&) {}, kErrHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = w.file;
    c.damage(file);
    Fixture g(false);
    g.store = NewKeyedStore(kKeyedStoreSparse);
    // Here the file is left whole. The document claims three pages while its page list has room
    // for two entries.
    if (std::string(c.what) == "page count past the list")
      pwbytes::PutU16LE(*g.doc + kDocPageCount, 3);
    const ReadBack r = ReadInto(file, g);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.error, c.error);
  }
}

TEST_F(ChunkedStream, MutatedFilesGiveStatuses) {
  Fixture f;
  const Written w = WriteFixture(f);
  ASSERT_EQ(w.result, 1);
  // The offsets of every 32-bit count and length of the file's items.
  std::vector<size_t> words = {0, 8, 16, 24, 28, 32};
  // Steps from item to item by the stored length, noting where each length is. For object lists it
  // adds four 16-bit fields of the list header, at 6, 8, 16 and 18.
  for (size_t at = 36; at + 16 <= w.file.size();) {
    words.push_back(at + 12);
    const uint32_t length = GetU32LE(w.file.data() + at + 12);
    if (length >= 24 && pwbytes::GetI16LE(w.file.data() + at + 4) == kItemObjectData)
      for (size_t off : {6, 8, 16, 18}) words.push_back(at + 16 + off);
    at += 16 + length;
  }
  // A fixed seed gives the same damage on each run, so a round number in a failure message can be
  // reproduced.
  std::mt19937 random(98);
  int failures = 0;
  for (int round = 0; round < 600; ++round) {
    Bytes file = w.file;
    switch (round % 3) {
      // The remainder is below the size, so the file is cut by at least one byte and may end up
      // empty.
      case 0: file.resize(random() % file.size()); break;
      case 1: {
        const size_t at = words[random() % words.size()];
        // Limits of the signed and unsigned ranges, and the true value one up and one down, where
        // an inexact bounds check would slip.
        const uint32_t values[] = {0, 1, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu,
                                   GetU32LE(file.data() + at) + 1, GetU32LE(file.data() + at) - 1};
        PutU32LE(file.data() + at, values[random() % 8]);
        break;
      }
      default:
        for (int k = 0; k < 4; ++k) file[random() % file.size()] ^= uint8_t(1u << (random() % 8));
        break;
    }
    Fixture g(false);
    g.store = NewKeyedStore(kKeyedStoreSparse);
    const ReadBack r = ReadInto(file, g);
    // A damaged file may still be read, since a changed bit can fall in plain data. What is
    // required is that a failure has an error code.
    if (r.result == 0) {
      ++failures;
      EXPECT_NE(r.error, 0) << round;
    }
    // Whatever was read stays in handles the fixture can free.
    for (int i = 0; i < 2; ++i) {
      if (Handle t = SlotAt(g.pages, i * kPageEntrySize + kPageObjectList)) {
        ASSERT_TRUE(pwml_IsHandleValid(t));
      }
    }
  }
  // More than half of the 600 rounds have to fail, which shows that the damage reaches the checks.
  EXPECT_GT(failures, 300);
}

TEST_F(ChunkedStream, CutChartStoreIsAFailedWrite) {
  Fixture f;
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  OneBlockStream s;
  s.BeginOperation(&ar, f.doc);
  // An entry too short for its handles, as a damaged store would have.
  Handle store = NewKeyedStore(kKeyedStoreSparse);
  // Entries are expected to be 24 bytes. With 8, the slot at 20 does not exist, and the writer
  // must refuse the entry.
  const Bytes shortEntry(8, 0);
  KeyedStorePut(store, 0, 1, shortEntry.data(), 8);
  EXPECT_EQ(s.WriteChartStore(store), 0);
  EXPECT_EQ(s.GetError(), kErrHeader);
  pwml_DisposeHandle(store);
  // Abort ends the archive without an exception, which suits a write that is meant to have failed.
  ar.Abort();
}

TEST(WinStream, Transport) {
  // A stream without an archive answers 0 to each request and records no error.
  OneBlockStream none;
  uint8_t buffer[4] = {};
  EXPECT_EQ(none.GetLength(), 0);
  EXPECT_EQ(none.GetPosition(), 0);
  EXPECT_EQ(none.SetPosition(3), 0);
  EXPECT_EQ(none.WriteBytes(buffer, 4), 0);
  EXPECT_EQ(none.ReadBytes(buffer, 4), 0);
  EXPECT_EQ(none.GetError(), 0);
  EXPECT_EQ(none.fileByteOrder(), kOrderLittle);

  Bytes data = Pattern(10000, 3);
  CMemFile file(data.data(), UINT(data.size()));
  CArchive ar(&file, CArchive::load);
  OneBlockStream s;
  s.SetArchive(&ar);
  EXPECT_EQ(s.GetLength(), 10000);
  // The archive fills its buffer from the file even for 3 bytes, so the file's own position runs
  // ahead. The stream has to allow for the unread part to report 3.
  ASSERT_EQ(s.ReadBytes(buffer, 3), 1);
  // The archive read ahead; the position is the reader's.
  EXPECT_GT(file.GetPosition(), 3u);
  EXPECT_EQ(s.GetPosition(), 3);
  ASSERT_EQ(s.ReadBytes(buffer, 1), 1);
  EXPECT_EQ(buffer[0], data[3]);
  ASSERT_EQ(s.SetPosition(9998), 1);
  // Two bytes are left after 9998 of 10000, so a request for four fails as a whole.
  EXPECT_EQ(s.ReadBytes(buffer, 4), 0);
  EXPECT_EQ(s.GetError(), kErrRead);
}

// A file whose seeks and reads fail as a damaged disk would.
class FailingFile : public CMemFile {
 public:
  using CMemFile::CMemFile;
  // Off at first, so that the archive and stream can be set up before a test makes the file fail.
  bool failSeek = false;
  bool failRead = false;
  ULONGLONG Seek(LONGLONG offset, UINT from) override {
    if (failSeek) AfxThrowFileException(CFileException::badSeek, 29);
    return CMemFile::Seek(offset, from);
  }
  UINT Read(void* buffer, UINT count) override {
    if (failRead) AfxThrowFileException(CFileException::hardIO, 5);
    return CMemFile::Read(buffer, count);
  }
};

TEST(WinStream, FileErrorsAreTheStepsOwn) {
  int boxes = 0;
  // Takes the place of the message box, so the test can count the boxes and go on with the default
  // answer.
  const pwui::MessageBoxHook saved = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest& r) {
    ++boxes;
    return pwui::DefaultMessageBoxAnswer(r.type);
  });
  Bytes data = Pattern(64, 1);
  {
    FailingFile file(data.data(), UINT(data.size()));
    CArchive ar(&file, CArchive::load);
    OneBlockStream s;
    s.BeginOperation(&ar, nullptr);
    file.failSeek = true;
    EXPECT_EQ(s.SetPosition(10), 0);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(s.GetError(), 0);  // the caller's step reports
  }
  {
    // A short read after an unrelated failure of the system: the stream's own code.
    FailingFile file(data.data(), UINT(data.size()));
    CArchive ar(&file, CArchive::load);
    OneBlockStream s;
    s.BeginOperation(&ar, nullptr);
    // Sets an error code that has nothing to do with the stream. The file has 64 bytes and 100 are
    // asked for, so the result must be kErrRead and not this value.
    errno = ENOENT;
    uint8_t buffer[100];
    EXPECT_EQ(s.ReadBytes(buffer, 100), 0);
    EXPECT_EQ(s.GetError(), kErrRead);
  }
  {
    FailingFile file(data.data(), UINT(data.size()));
    CArchive ar(&file, CArchive::load);
    OneBlockStream s;
    s.BeginOperation(&ar, nullptr);
    file.failRead = true;
    uint8_t buffer[4];
    EXPECT_EQ(s.ReadBytes(buffer, 4), 0);
    // The code passed with the exception in Read. A real file error is reported as it is, unlike a
    // plain short read.
    EXPECT_EQ(s.GetError(), 5);  // the file error of this very read
  }
  // The hook refers to the local counter, so it must not stay installed after the test returns.
  pwui::SetMessageBoxHook(saved);
}

}  // namespace
