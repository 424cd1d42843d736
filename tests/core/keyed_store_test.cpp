/*
 * Pins down the keyed store's byte layout, return values and statuses, for native stores with
 * 8-byte sparse index entries and packed stores with 6-byte ones. The parameterized tests reach
 * the store through an Api table of function pointers held by the fixture, and compute expected
 * offsets from the entry width, so one test body serves both layouts. Expected images and damaged
 * stores are built byte by byte with Image and the Crafted structs, then compared with a handle's
 * contents or turned into handles. Later tests feed damaged bytes to the calls, drive in-place
 * compaction and MungeHandle, and compare long edit sequences with stored hashes. Calls that
 * return an offset answer 0 on failure and leave the reason in KeyedStoreError, so the tests read
 * it right after the call.
 */
#include "core/keyed_store.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Both layouts run the same cases through one table of entry points.
struct Api {
  // Becomes the suffix of the parameterized test names, so it must stay unique and contain only
  // characters GoogleTest accepts there: letters, digits and underscores.
  const char* name;
  int32_t entry;  // sparse index entry width
  Handle (*New)(int16_t);
  PWStatus (*Validate)(Handle, int32_t, Boolean);
  // The second argument is the offset of the block to work in, 0 for the root. The result counts
  // from the start of that block, not of the handle, so a nested block's position is the sum of
  // the results along its path.
  int32_t (*Find)(Handle, int32_t, int16_t);
  int32_t (*Size)(Handle, int32_t, int16_t);
  // The key is both input and output: the search continues after the key passed in and stores the
  // one it finds. A result of 0 ends a walk.
  int32_t (*NextKey)(Handle, int32_t, int16_t*);
  PWStatus (*Get)(Handle, int32_t, int16_t, void*, int32_t);
  PWStatus (*Put)(Handle, int32_t, int16_t, const void*, int32_t);
  int32_t (*Add)(Handle, int32_t, int16_t, int32_t);
  PWStatus (*Resize)(Handle, int32_t, int16_t, int32_t);
  PWStatus (*Delete)(Handle, int32_t, int16_t);
  Handle (*GetHandle)(Handle, int32_t, int16_t);
  PWStatus (*PutHandle)(Handle, int32_t, int16_t, Handle);
  int32_t (*NewBlock)(Handle, int32_t, int16_t, int16_t);
  int32_t (*Trim)(Handle, int32_t, Boolean);
  int16_t (*MaxKey)(Handle, int32_t);
  int32_t (*Count)(Handle, int32_t);
  PWStatus (*SetGrowth)(Handle, int32_t, int32_t);
  int16_t (*Kind)(Handle, int32_t, int16_t);
  int32_t (*NthKey)(Handle, int32_t, int32_t, int16_t*);
  PWStatus (*Renumber)(Handle, int32_t);
  // Gives a positive key for a match, the negated key where the value belongs when there is no
  // match, and 0 for an error.
  int32_t (*Search)(Handle, int32_t, KeyedStoreCompareProc, void*);
  PWStatus (*InsertAt)(Handle, int32_t, int16_t, const void*, int32_t);
  PWStatus (*RemoveAt)(Handle, int32_t, int16_t);
  Handle (*KeyRanks)(Handle, int32_t);
  Handle (*CompactKeys)(Handle, int32_t);
  Ptr (*RecordPtr)(Handle, int32_t, int16_t, int32_t);
};

// Initialization goes by position, so this order must follow the fields of Api. The compiler
// catches only some mix-ups: Find has the same type as Size, Delete as RemoveAt, and KeyRanks as
// CompactKeys, so a swap within such a pair would still build.
#define PW_STORE_API(label, width, sfx)                                                          \
  Api {                                                                                          \
    label, width, &NewKeyedStore##sfx, &ValidateKeyedStore##sfx, &KeyedStoreFind##sfx,           \
        &KeyedStoreSize##sfx, &KeyedStoreNextKey##sfx, &KeyedStoreGet##sfx, &KeyedStorePut##sfx, \
        &KeyedStoreAdd##sfx, &KeyedStoreResize##sfx, &KeyedStoreDelete##sfx,                     \
        &KeyedStoreGetHandle##sfx, &KeyedStorePutHandle##sfx, &KeyedStoreNewBlock##sfx,          \
        &KeyedStoreTrim##sfx, &KeyedStoreMaxKey##sfx, &KeyedStoreCount##sfx,                     \
        &KeyedStoreSetGrowth##sfx, &KeyedStoreKind##sfx, &KeyedStoreNthKey##sfx,                 \
        &KeyedStoreRenumber##sfx, &KeyedStoreSearch##sfx, &KeyedStoreInsertAt##sfx,              \
        &KeyedStoreRemoveAt##sfx, &KeyedStoreKeyRanks##sfx, &KeyedStoreCompactKeys##sfx,         \
        &KeyedStoreRecordPtr##sfx                                                                \
  }

// The empty last argument pastes nothing onto the names and selects NewKeyedStore and its
// siblings; V4 on the next line selects NewKeyedStoreV4 and the rest of the packed set.
const Api kNativeApi = PW_STORE_API("Native", 8, );
const Api kPackedApi = PW_STORE_API("Packed", 6, V4);

// Copies the whole handle, slack included, so the snapshot stays usable after later calls move or
// resize the block.
Bytes Contents(Handle h) {
  const int32_t n = pwml_GetHandleSize(h);
  return Bytes(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + n);
}

// The bytes go in as they are, with no check, which is how damaged images become stores. The
// caller disposes of the handle.
Handle FromBytes(const Bytes& b) {
  Handle h = pwml_NewHandle(int32_t(b.size()));
  std::memcpy(*h, b.data(), b.size());
  return h;
}

// Little-endian byte writer for expected images and crafted stores.
struct Image {
  Bytes b;
  Image& u8(int v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  // Low byte first. Negative keys come out in two's complement, so -2 is written as FE FF.
  Image& i16(int v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
    return *this;
  }
  Image& i32(int64_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  // The terminating zero is not written; where a record needs a pad byte, the caller adds it with
  // u8(0).
  Image& text(const char* s) {
    while (*s) b.push_back(uint8_t(*s++));
    return *this;
  }
  // Sixteen bytes: size at 0, kind at 4, a zero at 5, growth unit at 6, count at 8, key at 10,
  // slack at 12. In a sparse block the key is the highest one and count the number of entries. In
  // a dense block the key is the first one and count the number of slots, empty ones included.
  Image& header(int32_t size, int kind, int count, int key, int32_t slack = 0, int growth = 2) {
    return i32(size).u8(kind).u8(0).i16(growth).i16(count).i16(key).i32(slack);
  }
  // The wide form has two zero bytes between key and offset. In the packed form the offset follows
  // the key directly, so it starts at byte 2 of the entry instead of byte 4.
  Image& sparseEntry(int entryWidth, int key, int32_t off) {
    i16(key);
    if (entryWidth == 8) i16(0);
    return i32(off);
  }
};

// Returns the stored bytes with their padding, so a 3-byte "one" comes back as four bytes ending
// in zero. A size of 0 or less gives an empty string without calling Get.
std::string Record(Handle h, const Api& api, int32_t blk, int16_t key) {
  const int32_t n = api.Size(h, blk, key);
  std::string s(size_t(std::max(n, 0)), '\0');
  if (n > 0) {
    EXPECT_EQ(api.Get(h, blk, key, s.data(), n), kStatusOK);
  }
  return s;
}

// Runs each test body once per layout. Handles registered through Own are released after the test,
// so test bodies may leave early.
class KeyedStoreTest : public ::testing::TestWithParam<Api> {
 protected:
  const Api& api() const { return GetParam(); }
  int32_t E() const { return GetParam().entry; }
  // GoogleTest calls this even when a failed ASSERT has returned from the test body, so the
  // handles are released on that path too.
  void TearDown() override {
    for (Handle h : owned_) pwml_DisposeHandle(h);
  }
  // Hands the same handle back, so a call that creates one can be wrapped in place. A handle
  // registered here must not be disposed of by the test as well.
  Handle Own(Handle h) {
    owned_.push_back(h);
    return h;
  }
  Handle NewStore(int16_t kind) { return Own(api().New(kind)); }
  std::vector<Handle> owned_;
};

// A new store is just the 16-byte header: size 16, growth unit 2, no entries and no slack. An
// unknown kind such as 3 gives a null handle.
TEST_P(KeyedStoreTest, NewStoreIsAnEmptyRootBlock) {
  for (int16_t kind : {kKeyedStoreSparse, kKeyedStoreDense}) {
    Handle h = NewStore(kind);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Contents(h), Image().header(16, kind, 0, 0).b);
    EXPECT_EQ(api().Validate(h, 0, true), kStatusOK);
  }
  EXPECT_EQ(api().New(3), nullptr);
}

TEST_P(KeyedStoreTest, OddSizesRoundUpAndShortRecordsZeroTheBuffer) {
  Handle sparse = NewStore(kKeyedStoreSparse);
  // With one entry the record starts right after the index: 24 in the native layout, 22 in the
  // packed one. The requested 3 bytes are stored as 4.
  EXPECT_EQ(api().Add(sparse, 0, 9, 3), 16 + E());
  EXPECT_EQ(api().Size(sparse, 0, 9), 4);
  // Writing through a computed offset holds only while no call in between can move the block or
  // its records.
  std::memcpy(*sparse + 16 + E(), "abcd", 4);
  char buf[10];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(api().Get(sparse, 0, 9, buf, 10), kStatusOK);
  const bool packed = E() == 6;
  // The layouts differ here. The native Get clears the rest of the 10-byte buffer behind the
  // 4-byte record, while the packed one leaves the caller's bytes as they were. The explicit
  // length 10 is needed because the expected text contains zeros.
  EXPECT_EQ(std::string(buf, 10),
            packed ? std::string("abcdxxxxxx") : std::string("abcd\0\0\0\0\0\0", 10));
  // A shorter buffer takes only what fits.
  char two[2];
  EXPECT_EQ(api().Get(sparse, 0, 9, two, 2), kStatusOK);
  EXPECT_EQ(std::string(two, 2), "ab");

  Handle dense = NewStore(kKeyedStoreDense);
  // A dense index costs one 4-byte slot per key in either layout, so the first record starts at 16
  // + 4 = 20.
  EXPECT_EQ(api().Add(dense, 0, 4, 3), 20);
  EXPECT_EQ(api().Size(dense, 0, 4), 4);
}

// Records lie in key order, not in the order they were put: 5, 2, 9 go in, and the bytes read
// CDEF, AB, G with its pad. The records begin at 40 in the native layout and 34 in the packed one,
// and take 4 + 2 + 2 = 8 bytes.
TEST_P(KeyedStoreTest, SparseBytesAreExact) {
  Handle h = NewStore(kKeyedStoreSparse);
  ASSERT_EQ(api().Put(h, 0, 5, "AB", 2), kStatusOK);
  ASSERT_EQ(api().Put(h, 0, 2, "CDEF", 4), kStatusOK);
  // Odd length: the pad byte is zero.
  ASSERT_EQ(api().Put(h, 0, 9, "G", 1), kStatusOK);
  const int32_t index = 16 + 3 * E();
  Image want;
  want.header(index + 8, 1, 3, 9)
      .sparseEntry(E(), 2, index)
      .sparseEntry(E(), 5, index + 4)
      .sparseEntry(E(), 9, index + 6)
      .text("CDEFABG")
      .u8(0);
  EXPECT_EQ(Contents(h), want.b);
  EXPECT_EQ(api().Validate(h, 0, true), kStatusOK);

  // Delete the highest key: the highest becomes the one before, and the bytes close up.
  ASSERT_EQ(api().Delete(h, 0, 9), kStatusOK);
  const int32_t index2 = 16 + 2 * E();
  Image after;
  // A delete does not shrink the block. The size field keeps its old value and the freed bytes,
  // both the index entry and the record, become slack. In the native layout that is 48 - (32 + 6)
  // = 10 bytes.
  after.header(index + 8, 1, 2, 5, index + 8 - (index2 + 6))
      .sparseEntry(E(), 2, index2)
      .sparseEntry(E(), 5, index2 + 4)
      .text("CDEFAB");
  const Bytes got = Contents(h);
  ASSERT_GE(got.size(), after.b.size());
  // Only the used part is compared, because the content of the slack behind it is not part of the
  // expected image.
  EXPECT_EQ(Bytes(got.begin(), got.begin() + long(after.b.size())), after.b);
  EXPECT_EQ(api().MaxKey(h, 0), 5);
}

// Keys 3 and 5 need three slots, since key 4 keeps an empty one holding 0. The table ends at 16 +
// 3 * 4 = 28, which is the first record's offset, and the two records end at 32.
TEST_P(KeyedStoreTest, DenseBytesAreExact) {
  Handle h = NewStore(kKeyedStoreDense);
  ASSERT_EQ(api().Put(h, 0, 3, "AB", 2), kStatusOK);
  ASSERT_EQ(api().Put(h, 0, 5, "CD", 2), kStatusOK);
  EXPECT_EQ(Contents(h), Image().header(32, 2, 3, 3).i32(28).i32(0).i32(30).text("ABCD").b);
  // A key below the first widens the table at the front.
  ASSERT_EQ(api().Put(h, 0, 1, "EF", 2), kStatusOK);
  // Putting key 1 adds slots for keys 1 and 2, so the table ends at 16 + 5 * 4 = 36 and the older
  // records move from 28 and 30 to 38 and 40.
  EXPECT_EQ(Contents(h),
            Image().header(42, 2, 5, 1).i32(36).i32(0).i32(38).i32(0).i32(40).text("EFABCD").b);
  EXPECT_EQ(api().MaxKey(h, 0), 5);
  EXPECT_EQ(api().Validate(h, 0, true), kStatusOK);
}

// The first and last slot of a dense table must be in use, so deleting an end key also drops the
// empty slots next to it. From keys 3, 4, 7, deleting 3 leaves slots for 4 to 7, and deleting 7
// then leaves the single slot of key 4.
TEST_P(KeyedStoreTest, DenseDeleteOfFirstDropsLeadingEmptySlots) {
  Handle h = NewStore(kKeyedStoreDense);
  for (int16_t k : {3, 4, 7}) ASSERT_EQ(api().Put(h, 0, k, "xy", 2), kStatusOK);
  ASSERT_EQ(api().Delete(h, 0, 3), kStatusOK);
  EXPECT_EQ(api().Count(h, 0), 4);
  EXPECT_EQ(api().MaxKey(h, 0), 7);
  // Byte 10 of a dense header is the first key, which has moved from 3 to 4.
  EXPECT_EQ(pwbytes::GetI16LE(*h + 10), 4);
  EXPECT_EQ(api().Find(h, 0, 5), 0);
  EXPECT_EQ(KeyedStoreError, kStatusNotFound);
  EXPECT_NE(api().Find(h, 0, 4), 0);
  EXPECT_EQ(api().Validate(h, 0, true), kStatusOK);
  // Deleting the last drops trailing empties too.
  ASSERT_EQ(api().Delete(h, 0, 7), kStatusOK);
  EXPECT_EQ(api().Count(h, 0), 1);
  EXPECT_EQ(api().MaxKey(h, 0), 4);
  EXPECT_EQ(api().Validate(h, 0, true), kStatusOK);
}

TEST_P(KeyedStoreTest, NextKeyWalksPositiveKeysInOrder) {
  for (int16_t kind : {kKeyedStoreSparse, kKeyedStoreDense}) {
    SCOPED_TRACE(kind);
    Handle h = NewStore(kind);
    // Each record holds its own key, so the walk below can check that an offset leads to the right
    // record.
    for (int16_t k : {7, 3, 12, 1}) ASSERT_EQ(api().Put(h, 0, k, &k, 2), kStatusOK);
    // A nested block brings a key-0 path record with it; the walk never shows it.
    const int32_t nb = api().NewBlock(h, 0, kKeyedStoreSparse, -4);
    ASSERT_NE(nb, 0);
    const int32_t inner = nb;
    ASSERT_EQ(api().Put(h, inner, 6, "in", 2), kStatusOK);
    std::vector<int> seen;
    int16_t key = 0;
    // Starting from 0 puts the walk behind the negative keys, so the nested block at -4 does not
    // appear in it.
    while (int32_t off = api().NextKey(h, 0, &key)) {
      seen.push_back(key);
      EXPECT_EQ(pwbytes::GetI16LE(*h + off), key);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 7, 12}));
    EXPECT_EQ(KeyedStoreError, kStatusNotFound);

    key = -10;  // below the first key: the first key, the nested block
    // The block has the lowest key, so its record is the first one in the store. The put into it
    // grew it behind its start, and the offset saved earlier still matches.
    EXPECT_EQ(api().NextKey(h, 0, &key), inner);
    EXPECT_EQ(key, -4);
    key = 0;
    EXPECT_NE(api().NextKey(h, inner, &key), 0);
    EXPECT_EQ(key, 6);
    key = 6;
    EXPECT_EQ(api().NextKey(h, inner, &key), 0);
    key = -1;  // would be key 0 of the nested block, which is skipped
    EXPECT_NE(api().NextKey(h, inner, &key), 0);
    EXPECT_EQ(key, 6);
  }
}

TEST_P(KeyedStoreTest, RefusalsLeaveTheStoreUnchanged) {
  Handle h = NewStore(kKeyedStoreSparse);
  ASSERT_EQ(api().Put(h, 0, 2, "abcd", 4), kStatusOK);
  // The calls that follow must fail without touching a byte, so this one snapshot serves them all
  // until the nested block is added.
  const Bytes before = Contents(h);
  // Negative keys belong to nested blocks. Put and Resize refuse them, and NewBlock in turn
  // refuses the positive key 4 below.
  EXPECT_EQ(api().Put(h, 0, -3, "zz", 2), kStatusStoreBadKey);
  EXPECT_EQ(api().Resize(h, 0, -3, 8), kStatusStoreBadKey);
  EXPECT_EQ(api().Resize(h, 0, 2, 0), kStatusBadSize);
  EXPECT_EQ(api().Resize(h, 0, 7, 4), kStatusNotFound);
  EXPECT_EQ(api().Delete(h, 0, 7), kStatusNotFound);
  EXPECT_EQ(api().Add(h, 0, 2, 4), 0);
  EXPECT_EQ(KeyedStoreError, kStatusKeyExists);
  EXPECT_EQ(api().Add(h, 0, 3, 0), 0);
  EXPECT_EQ(KeyedStoreError, kStatusBadSize);
  // This length is refused as too large for a store, while the smaller 0x7000000 below gets past
  // that limit and fails for lack of memory. The two statuses need two different lengths.
  EXPECT_EQ(api().Add(h, 0, 3, 0x7FFFFFF), 0);
  EXPECT_EQ(KeyedStoreError, kStatusStoreTooLarge);
  EXPECT_EQ(api().NewBlock(h, 0, kKeyedStoreSparse, 4), 0);
  EXPECT_EQ(KeyedStoreError, kStatusStoreBadKey);
  EXPECT_EQ(Contents(h), before);
  // More than the Memory Manager can give: 2000, and nothing moved, at the root or nested.
  EXPECT_EQ(api().Add(h, 0, 3, 0x7000000), 0);
  EXPECT_EQ(KeyedStoreError, kStatusOutOfMemory);
  EXPECT_EQ(Contents(h), before);
  const int32_t nb = api().NewBlock(h, 0, kKeyedStoreDense, -1);
  ASSERT_NE(nb, 0);
  const Bytes withBlock = Contents(h);
  EXPECT_EQ(api().Add(h, nb, 3, 0x7000000), 0);
  EXPECT_EQ(KeyedStoreError, kStatusOutOfMemory);
  EXPECT_EQ(api().Put(h, nb, 300, "ab", 2), kStatusOK);
  EXPECT_EQ(api().Resize(h, nb, 300, 0x7000000), kStatusOutOfMemory);
  // The freed bytes stay in the nested block as slack, so the handle keeps the size it had with
  // key 300 in place, and the size check below can still measure that growth.
  EXPECT_EQ(api().Delete(h, nb, 300), kStatusOK);
  EXPECT_EQ(api().Validate(h, 0, true), kStatusOK);
  EXPECT_EQ(Record(h, api(), 0, 2), "abcd");
  EXPECT_EQ(Contents(h).size(), withBlock.size() + 300 * 4 + 2);  // slots for keys 1..300, record
  ASSERT_EQ(api().Delete(h, 0, -1), kStatusOK);
  // An unchanged rounded size is no change.
  const Bytes settled = Contents(h);
  // Three rounds up to the four bytes already stored, so there is nothing to move.
  EXPECT_EQ(api().Resize(h, 0, 2, 3), kStatusOK);
  EXPECT_EQ(Contents(h), settled);
}

// Setting byte 5 of the root header to 1 fixes the whole store: calls that would change a size or
// add or remove a key are refused, in the nested block as well, although only the root carries the
// mark.
TEST_P(KeyedStoreTest, FixedStoreMovesNoByte) {
  Handle h = NewStore(kKeyedStoreSparse);
  ASSERT_EQ(api().Put(h, 0, 2, "abcd", 4), kStatusOK);
  const int32_t nb = api().NewBlock(h, 0, kKeyedStoreDense, -1);
  ASSERT_NE(nb, 0);
  (*h)[5] = 1;
  const Bytes before = Contents(h);
  EXPECT_EQ(api().Add(h, 0, 3, 4), 0);
  EXPECT_EQ(KeyedStoreError, kStatusStoreFixed);
  EXPECT_EQ(api().Put(h, 0, 3, "ab", 2), kStatusStoreFixed);
  EXPECT_EQ(api().Resize(h, 0, 2, 8), kStatusStoreFixed);
  // Shrinking is refused like growing, since the later records and offsets would have to move for
  // either.
  EXPECT_EQ(api().Resize(h, 0, 2, 2), kStatusStoreFixed);
  EXPECT_EQ(api().Delete(h, 0, 2), kStatusStoreFixed);
  EXPECT_EQ(api().Put(h, nb, 1, "ab", 2), kStatusStoreFixed);
  EXPECT_EQ(api().NewBlock(h, 0, kKeyedStoreSparse, -2), 0);
  EXPECT_EQ(KeyedStoreError, kStatusStoreFixed);
  EXPECT_EQ(Contents(h), before);
  // Overwriting in place moves nothing and is allowed.
  EXPECT_EQ(api().Put(h, 0, 2, "wxyz", 4), kStatusOK);
}

TEST_P(KeyedStoreTest, NewBlockBytesAndPathLimit) {
  for (int16_t kind : {kKeyedStoreSparse, kKeyedStoreDense}) {
    SCOPED_TRACE(kind);
    Handle h = NewStore(kKeyedStoreSparse);
    const int32_t b1 = api().NewBlock(h, 0, kind, -7);
    // The root has this one entry, so the block starts right behind a one-entry index, at 24 or
    // 22.
    ASSERT_EQ(b1, 16 + E());
    const int32_t index = kind == kKeyedStoreDense ? 4 : E();
    Image want;
    want.header(16 + index + 4, kind, 1, 0);
    if (kind == kKeyedStoreDense)
      want.i32(20);
    else
      want.sparseEntry(E(), 0, 16 + E());
    // A nested block is born with a record under key 0 that holds its path: a count, then that
    // many keys from the root down. For a first-level block at key -7 it is {1, -7}.
    want.i16(1).i16(-7);
    const Bytes got = Contents(h);
    EXPECT_EQ(Bytes(got.begin() + b1, got.end()), want.b);
    EXPECT_EQ(api().Kind(h, 0, -7), kind);
    // Asked for key 0, Kind answers for the block itself, so the nested block and the root each
    // report their own kind. A missing key such as -8 gives 0.
    EXPECT_EQ(api().Kind(h, b1, 0), kind);
    EXPECT_EQ(api().Kind(h, 0, 0), kKeyedStoreSparse);
    EXPECT_EQ(api().Kind(h, 0, -8), 0);
    EXPECT_EQ(api().NewBlock(h, 0, kind, -7), 0);
    EXPECT_EQ(KeyedStoreError, kStatusKeyExists);

    // Five levels below the root, then no more.
    int32_t blk = b1;
    // The block at -7 is level one; keys -2 to -5 add levels two to five, each created inside the
    // one before.
    for (int16_t k = -2; k >= -5; --k) {
      const int32_t off = api().NewBlock(h, blk, kind, k);
      ASSERT_NE(off, 0) << k;
      // NewBlock answers relative to the parent, so the running sum is the new block's offset from
      // the start of the handle.
      blk += off;
    }
    const int32_t pathOff = api().Find(h, blk, 0);
    // At level five the path record reads 5, -7, -2, -3, -4, -5. The count is at byte 0 and the
    // fifth key at 2 + 4 * 2 = 10.
    EXPECT_EQ(pwbytes::GetI16LE(*h + blk + pathOff), 5);
    EXPECT_EQ(pwbytes::GetI16LE(*h + blk + pathOff + 10), -5);
    EXPECT_EQ(api().NewBlock(h, blk, kind, -6), 0);
    EXPECT_EQ(KeyedStoreError, kStatusStorePathTooDeep);
    EXPECT_EQ(api().Validate(h, 0, true), kStatusOK);
  }
}

// Builds a sparse block in the root, a dense one inside it and a sparse one inside that, with
// growth units 2, 6 and 10, and puts a record in each outer level. Growing the innermost block
// must enlarge its parents and leave their records readable.
TEST_P(KeyedStoreTest, NestedGrowthThroughThreeLevels) {
  Handle h = NewStore(kKeyedStoreSparse);
  ASSERT_EQ(api().Put(h, 0, 9, "root-after", 10), kStatusOK);
  const int32_t a = api().NewBlock(h, 0, kKeyedStoreSparse, -1);
  ASSERT_EQ(api().Put(h, a, 8, "a-after", 7), kStatusOK);
  const int32_t b = a + api().NewBlock(h, a, kKeyedStoreDense, -2);
  ASSERT_EQ(api().Put(h, b, 5, "b-after", 7), kStatusOK);
  ASSERT_EQ(api().SetGrowth(h, b, 6), kStatusOK);
  int32_t c = b + api().NewBlock(h, b, kKeyedStoreSparse, -3);
  ASSERT_EQ(api().SetGrowth(h, c, 10), kStatusOK);
  ASSERT_EQ(api().Validate(h, 0, true), kStatusOK);

  std::vector<std::string> values;
  for (int16_t k = 1; k <= 40; ++k) {
    // Lengths run from 4 to 160 bytes and the fill letter changes with the key, so a record that
    // was shifted or cut reads back wrong.
    values.push_back(std::string(size_t(k * 4), char('a' + k % 26)));
    // Offsets move with every growth, so the path is found again from the root.
    const int32_t a2 = api().Find(h, 0, -1);
    const int32_t b2 = a2 + api().Find(h, a2, -2);
    c = b2 + api().Find(h, b2, -3);
    ASSERT_EQ(api().Put(h, c, k, values.back().data(), int32_t(values.back().size())), kStatusOK);
    ASSERT_EQ(api().Validate(h, 0, true), kStatusOK) << k;
  }
  const int32_t a2 = api().Find(h, 0, -1);
  const int32_t b2 = a2 + api().Find(h, a2, -2);
  c = b2 + api().Find(h, b2, -3);
  for (int16_t k = 1; k <= 40; ++k) EXPECT_EQ(Record(h, api(), c, k), values[size_t(k - 1)]);
  EXPECT_EQ(Record(h, api(), 0, 9), "root-after");
  // Seven characters are stored as eight, hence the zero at the end. The string is built with an
  // explicit length because it would otherwise stop at that zero.
  EXPECT_EQ(Record(h, api(), a2, 8), std::string("a-after\0", 8));
  EXPECT_EQ(Record(h, api(), b2, 5), std::string("b-after\0", 8));
  // Each nested block fills its record exactly and keeps its slack even.
  for (auto [parent, blk, key] : {std::tuple{0, a2, -1}, {a2, b2, -2}, {b2, c, -3}}) {
    // The size a parent derives for the record must equal the size field in the nested block's own
    // header; an edit that updates only one of them breaks this.
    EXPECT_EQ(api().Size(h, parent, int16_t(key)), pwbytes::GetI32LE(*h + blk));
    EXPECT_EQ(pwbytes::GetI32LE(*h + blk + 12) % 2, 0);
  }
  // Shrinking inside the innermost block leaves slack there, nothing above moves.
  const Bytes before = Contents(h);
  // Cutting the last record from 160 bytes to 2 frees 158 bytes, which become slack of the
  // innermost block, so the handle and the levels above keep their sizes.
  ASSERT_EQ(api().Resize(h, c, 40, 2), kStatusOK);
  EXPECT_EQ(Contents(h).size(), before.size());
  EXPECT_EQ(Record(h, api(), 0, 9), "root-after");
  ASSERT_EQ(api().Delete(h, c, 1), kStatusOK);
  EXPECT_EQ(api().Validate(h, 0, true), kStatusOK);
  // Trim only acts on the root.
  EXPECT_EQ(api().Trim(h, c, true), 0);
  EXPECT_EQ(Contents(h).size(), before.size());
}

// Growth units are rounded up to an even number and are at least 2: 7 becomes 8 and 0 becomes 2.
TEST_P(KeyedStoreTest, GrowthUnitAndTrim) {
  Handle h = NewStore(kKeyedStoreSparse);
  ASSERT_EQ(api().SetGrowth(h, 0, 7), kStatusOK);
  EXPECT_EQ(pwbytes::GetU16LE(*h + 6), 8);
  ASSERT_EQ(api().SetGrowth(h, 0, 0), kStatusOK);
  EXPECT_EQ(pwbytes::GetU16LE(*h + 6), 2);
  ASSERT_EQ(api().SetGrowth(h, 0, 100), kStatusOK);
  ASSERT_EQ(api().Put(h, 0, 1, "abcd", 4), kStatusOK);
  // The put needs an index entry and 4 bytes, 12 or 10 in all, but the block grows by a whole
  // unit: 16 + 100 = 116. The rest, 88 or 90 bytes, is slack.
  EXPECT_EQ(pwml_GetHandleSize(h), 116);
  EXPECT_EQ(pwbytes::GetI32LE(*h), 116);
  EXPECT_EQ(pwbytes::GetI32LE(*h + 12), 100 - 4 - E());
  // With false the call reports 0 and leaves the slack alone, as the full amount returned by the
  // next call shows.
  EXPECT_EQ(api().Trim(h, 0, false), 0);
  EXPECT_EQ(api().Trim(h, 0, true), 100 - 4 - E());
  EXPECT_EQ(pwml_GetHandleSize(h), 20 + E());
  EXPECT_EQ(pwbytes::GetI32LE(*h + 12), 0);
  EXPECT_EQ(api().Trim(h, 0, true), 0);
  EXPECT_EQ(Record(h, api(), 0, 1), "abcd");
}

TEST_P(KeyedStoreTest, HandlesAndRecordPointers) {
  Handle h = NewStore(kKeyedStoreSparse);
  Handle data = Own(pwml_NewHandle(5));
  std::memcpy(*data, "hello", 5);
  ASSERT_EQ(api().PutHandle(h, 0, 4, data), kStatusOK);
  Handle copy = Own(api().GetHandle(h, 0, 4));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::string(*copy, size_t(pwml_GetHandleSize(copy))), std::string("hello\0", 6));
  EXPECT_EQ(api().GetHandle(h, 0, 5), nullptr);
  EXPECT_EQ(KeyedStoreError, kStatusNotFound);
  // The last argument is the number of bytes the caller needs. The record holds 6 after padding,
  // so 6 gives a pointer to its start and 7 gives null.
  EXPECT_EQ(api().RecordPtr(h, 0, 4, 6), *h + api().Find(h, 0, 4));
  EXPECT_EQ(api().RecordPtr(h, 0, 4, 7), nullptr);
  // A source inside the store itself survives the store's growth.
  ASSERT_EQ(api().Put(h, 0, 9, api().RecordPtr(h, 0, 4, 6), 6), kStatusOK);
  EXPECT_EQ(Record(h, api(), 0, 9), std::string("hello\0", 6));
}

// NthKey counts positive keys only, so with keys 5, 11, 20 and a block at -3 the second key is 11
// and there is no fourth.
TEST_P(KeyedStoreTest, SparseNumbering) {
  Handle h = NewStore(kKeyedStoreSparse);
  for (int16_t k : {20, 5, 11}) ASSERT_EQ(api().Put(h, 0, k, &k, 2), kStatusOK);
  ASSERT_NE(api().NewBlock(h, 0, kKeyedStoreSparse, -3), 0);
  int16_t key = 0;
  EXPECT_NE(api().NthKey(h, 0, 2, &key), 0);
  EXPECT_EQ(key, 11);
  EXPECT_EQ(api().NthKey(h, 0, 4, &key), 0);

  // Renumbers the positive keys to 1, 2, 3 and returns a table of 16-bit ranks, with old key k at
  // byte 2 * (k - 1). It runs up to the old highest key, 20 * 2 = 40 bytes, and holds 0 for keys
  // that were not in use.
  Handle ranks = Own(api().CompactKeys(h, 0));
  ASSERT_NE(ranks, nullptr);
  ASSERT_EQ(pwml_GetHandleSize(ranks), 40);
  EXPECT_EQ(pwbytes::GetI16LE(*ranks + 2 * 4), 1);
  EXPECT_EQ(pwbytes::GetI16LE(*ranks + 2 * 10), 2);
  EXPECT_EQ(pwbytes::GetI16LE(*ranks + 2 * 19), 3);
  EXPECT_EQ(pwbytes::GetI16LE(*ranks + 2 * 0), 0);
  EXPECT_EQ(api().MaxKey(h, 0), 3);
  int16_t k3 = 0;
  EXPECT_EQ(api().Get(h, 0, 3, &k3, 2), kStatusOK);
  // The record now under key 3 still holds 20, the key it was put with, which shows that keys
  // changed and contents did not.
  EXPECT_EQ(k3, 20);
  EXPECT_NE(api().Find(h, 0, -3), 0);
  EXPECT_EQ(api().Validate(h, 0, true), kStatusOK);

  Handle dense = NewStore(kKeyedStoreDense);
  ASSERT_EQ(api().Put(dense, 0, 1, "ab", 2), kStatusOK);
  EXPECT_EQ(api().NthKey(dense, 0, 1, &key), 0);
  EXPECT_EQ(KeyedStoreError, kStatusStoreNotSparse);
  EXPECT_EQ(api().Renumber(dense, 0), kStatusStoreNotSparse);
  EXPECT_EQ(api().CompactKeys(dense, 0), nullptr);
}

// Tells where the wanted value lies relative to the record: negative for before, positive for
// after, 0 for equal. With the sign reversed the search would run the wrong way.
int16_t CompareInt(void* user, Ptr record) {
  const int32_t want = *static_cast<int32_t*>(user);
  const int32_t have = pwbytes::GetI32LE(record);
  return want < have ? -1 : want > have ? 1 : 0;
}

TEST_P(KeyedStoreTest, DenseListInsertRemoveSearch) {
  Handle h = NewStore(kKeyedStoreDense);
  // Keep the records sorted by inserting each at the key the search proposes.
  for (int32_t v : {50, 10, 40, 20, 30, 60}) {
    int32_t probe = v;
    // The proposals are -1 for 50, -1 for 10, -2 for 40, -2 for 20, -3 for 30 and -6 for 60.
    // InsertAt moves the records at and behind that key up by one, so keys 1 to 6 end up holding
    // 10 to 60.
    const int32_t at = api().Search(h, 0, &CompareInt, &probe);
    ASSERT_LT(at, 0);
    ASSERT_EQ(api().InsertAt(h, 0, int16_t(-at), &v, 4), kStatusOK);
    ASSERT_EQ(api().Validate(h, 0, true), kStatusOK);
  }
  for (int16_t k = 1; k <= 6; ++k) {
    int32_t v = 0;
    ASSERT_EQ(api().Get(h, 0, k, &v, 4), kStatusOK);
    EXPECT_EQ(v, 10 * k);
  }
  int32_t probe = 40;
  EXPECT_EQ(api().Search(h, 0, &CompareInt, &probe), 4);
  probe = 5;
  EXPECT_EQ(api().Search(h, 0, &CompareInt, &probe), -1);
  probe = 65;
  // A value beyond the last record proposes the key after it: six records give -7.
  EXPECT_EQ(api().Search(h, 0, &CompareInt, &probe), -7);

  // Removing key 2 moves the later keys down by one, unlike Delete, which would leave an empty
  // slot there. So 30 is found under key 2 afterwards.
  ASSERT_EQ(api().RemoveAt(h, 0, 2), kStatusOK);
  EXPECT_EQ(api().MaxKey(h, 0), 5);
  int32_t v = 0;
  ASSERT_EQ(api().Get(h, 0, 2, &v, 4), kStatusOK);
  EXPECT_EQ(v, 30);
  EXPECT_EQ(api().RemoveAt(h, 0, 0), kStatusStoreBadKey);
  EXPECT_EQ(api().RemoveAt(h, 0, 9), kStatusNotFound);
  EXPECT_EQ(api().Validate(h, 0, true), kStatusOK);

  Handle ranks = Own(api().KeyRanks(h, 0));
  ASSERT_NE(ranks, nullptr);
  // One 16-bit rank for each of the five remaining keys.
  EXPECT_EQ(pwml_GetHandleSize(ranks), 10);

  Handle sparse = NewStore(kKeyedStoreSparse);
  // The 0 marks an error here. A proposal to insert is at most -1 and a match at least 1, so
  // callers can tell the cases apart.
  EXPECT_EQ(api().Search(sparse, 0, &CompareInt, &probe), 0);
  EXPECT_EQ(KeyedStoreError, kStatusStoreNotDense);
  EXPECT_EQ(api().InsertAt(sparse, 0, 1, &v, 4), kStatusStoreNotDense);
  EXPECT_EQ(api().RemoveAt(sparse, 0, 1), kStatusStoreNotDense);
  EXPECT_EQ(api().KeyRanks(sparse, 0), nullptr);
}

// A wrong block offset is answered with one of two statuses: a damaged root reports its own fault,
// and only with a sound root is the offset itself blamed. An offset past the end of the handle
// counts as the second case.
TEST_P(KeyedStoreTest, WrongBlockOffsetReportsTheStoreOrNotABlock) {
  Handle h = NewStore(kKeyedStoreSparse);
  ASSERT_EQ(api().Put(h, 0, 1, "0123456789abcdefghij", 20), kStatusOK);
  const int32_t rec = api().Find(h, 0, 1);
  // The record's bytes are no block header, and the store itself is sound.
  EXPECT_EQ(api().Find(h, rec, 1), 0);
  EXPECT_EQ(KeyedStoreError, kStatusStoreNotABlock);
  EXPECT_EQ(api().Put(h, rec, 1, "x", 1), kStatusStoreNotABlock);
  EXPECT_EQ(api().Find(h, 5000, 1), 0);
  EXPECT_EQ(KeyedStoreError, kStatusStoreNotABlock);
  // With a damaged root the store's own status comes back.
  (*h)[0] = 3;  // odd size
  EXPECT_EQ(api().Find(h, rec, 1), 0);
  EXPECT_EQ(KeyedStoreError, kStatusStoreOddSize);
}

// Null and emptied handles behave like a store without keys: lookups and changes answer that
// nothing was found. Validate is only required to refuse a null handle.
TEST_P(KeyedStoreTest, NilAndEmptyHandles) {
  int16_t key = 0;
  char buf[4];
  EXPECT_EQ(api().Find(nullptr, 0, 1), 0);
  EXPECT_EQ(KeyedStoreError, kStatusNotFound);
  EXPECT_EQ(api().NextKey(nullptr, 0, &key), 0);
  EXPECT_EQ(KeyedStoreError, kStatusNotFound);
  EXPECT_EQ(api().Get(nullptr, 0, 1, buf, 4), kStatusNotFound);
  EXPECT_EQ(api().Put(nullptr, 0, 1, buf, 4), kStatusNotFound);
  EXPECT_NE(api().Validate(nullptr, 0, true), kStatusOK);
  Handle h = NewStore(kKeyedStoreSparse);
  pwml_EmptyHandle(h);
  EXPECT_EQ(api().Find(h, 0, 1), 0);
  EXPECT_EQ(KeyedStoreError, kStatusNotFound);
  EXPECT_EQ(api().NextKey(h, 0, &key), 0);
  EXPECT_EQ(api().Delete(h, 0, 1), kStatusNotFound);
}

// Each test of the fixture runs once per table, under names such as
// Layouts/KeyedStoreTest.SparseNumbering/Packed.
INSTANTIATE_TEST_SUITE_P(Layouts, KeyedStoreTest, ::testing::Values(kNativeApi, kPackedApi),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- validation from crafted bytes ----

// A sound sparse store with three records, the middle one a nested dense block, in either layout.
struct Crafted {
  int entry;
  // Filled in by the constructor with sound values. An edit may then change one field without the
  // others following, which is how a single rule gets broken.
  int32_t size, slack = 0;
  int kind = 1, count = 3, key = 9;
  // Key and offset of each index entry. In the native layout the offsets are 40, 64 and 68 and the
  // size is 72; in the packed one 34, 58, 62 and 66.
  std::vector<std::pair<int, int32_t>> entries;
  Bytes tail;
  // A negative value leaves the handle at the length of the built bytes; 0 or more cuts or extends
  // it without touching the size field.
  int32_t handleSize = -1;

  explicit Crafted(int e) : entry(e) {
    const int32_t first = 16 + 3 * e;
    // Nested dense block of 24 bytes: one slot, its path record {1, -2}.
    Image nested;
    // Sixteen bytes of header and a 4-byte slot put the path record at 20, and its two 16-bit
    // values end the block at 24.
    nested.header(24, 2, 1, 0).i32(20).i16(1).i16(-2);
    entries = {{-2, first}, {4, first + 24}, {9, first + 28}};
    tail = nested.b;
    Image rest;
    rest.text("abcdWXYZ");
    tail.insert(tail.end(), rest.b.begin(), rest.b.end());
    size = first + int32_t(tail.size());
  }
  Bytes Build() const {
    Image im;
    im.header(size, kind, count, key, slack);
    for (auto [k, off] : entries) im.sparseEntry(entry, k, off);
    im.b.insert(im.b.end(), tail.begin(), tail.end());
    if (handleSize >= 0) im.b.resize(size_t(handleSize));
    return im.b;
  }
};

struct DenseCrafted {
  // Three slots end at 16 + 12 = 28. Key 1 has its record at 28, key 2 is empty and key 3 has its
  // record at 32, each of 4 bytes, which gives 36.
  int32_t size = 36, slack = 0;
  int count = 3, first = 1;
  std::vector<int32_t> slots{28, 0, 32};
  Bytes Build() const {
    Image im;
    im.header(size, 2, count, first, slack);
    for (int32_t s : slots) im.i32(s);
    im.text("abcdefgh");
    return im.b;
  }
};

using ValidateFn = PWStatus (*)(Handle, int32_t, Boolean);

// Runs a validator on a temporary handle and releases it before returning, so the tables below can
// hold plain byte edits.
PWStatus Check(const Bytes& b, ValidateFn fn, bool recurse = true) {
  Handle h = FromBytes(b);
  const PWStatus s = fn(h, 0, recurse);
  pwml_DisposeHandle(h);
  return s;
}

TEST(KeyedStoreValidation, EveryCodeFromCraftedBytes) {
  for (const Api* api : {&kNativeApi, &kPackedApi}) {
    SCOPED_TRACE(api->name);
    const int e = api->entry;
    const int32_t first = 16 + 3 * e;
    ASSERT_EQ(Check(Crafted(e).Build(), api->Validate), kStatusOK);

    struct Case {
      const char* what;
      // A lambda without captures converts to a function pointer, so the first record's offset is
      // passed as a parameter instead of being captured.
      void (*edit)(Crafted&, int32_t first);
      PWStatus want;
    };
    // Each edit breaks one rule and leaves the checks before it satisfied. An offset of f + 22,
    // for instance, is even and behind the index, but lies below the previous entry's f + 24. The
    // tail edits hit the nested block, whose size is at tail byte 0, kind at 4 and slot at 16.
    // Nested damage reports the same codes as the root's: a block larger than its record answers
    // 2071, like a store larger than its handle.
    const Case cases[] = {
        {"handle shorter than size", [](Crafted& c, int32_t) { c.handleSize = c.size - 2; }, 2071},
        {"slack equals size", [](Crafted& c, int32_t) { c.slack = c.size; }, 2072},
        {"negative slack", [](Crafted& c, int32_t) { c.slack = -2; }, 2072},
        {"odd size", [](Crafted& c, int32_t) { c.size -= 1; }, 2073},
        {"odd slack", [](Crafted& c, int32_t) { c.slack = 3; }, 2074},
        {"unknown kind", [](Crafted& c, int32_t) { c.kind = 3; }, 2075},
        {"index beyond size", [](Crafted& c, int32_t) { c.count = 200; }, 2091},
        {"offset zero", [](Crafted& c, int32_t) { c.entries[2].second = 0; }, 2092},
        {"offset descending", [](Crafted& c, int32_t f) { c.entries[2].second = f + 22; }, 2093},
        {"offset beyond size", [](Crafted& c, int32_t) { c.entries[2].second = c.size + 2; }, 2094},
        {"odd offset", [](Crafted& c, int32_t f) { c.entries[2].second = f + 29; }, 2095},
        {"keys not ascending", [](Crafted& c, int32_t) { c.entries[2].first = 4; }, 2096},
        {"key above highest", [](Crafted& c, int32_t) { c.key = 3; }, 2097},
        {"offset inside index", [](Crafted& c, int32_t f) { c.entries[0].second = f - 2; }, 2088},
        {"nested kind", [](Crafted& c, int32_t) { c.tail[4] = 7; }, 2075},
        {"nested slot odd", [](Crafted& c, int32_t) { c.tail[16] = 21; }, 2087},
        {"nested larger than its record", [](Crafted& c, int32_t) { c.tail[0] = 26; }, 2071},
    };
    for (const Case& k : cases) {
      // Built anew for each case, so that one edit does not carry over into the next.
      Crafted c(e);
      k.edit(c, first);
      EXPECT_EQ(Check(c.Build(), api->Validate), k.want) << k.what;
    }
    // Nested damage counts only with the recurse flag.
    Crafted nestedBad(e);
    nestedBad.tail[4] = 7;
    EXPECT_EQ(Check(nestedBad.Build(), api->Validate, false), kStatusOK);
    // The walk ends at the highest key.
    Crafted shortWalk(e);
    shortWalk.key = 4;
    // This entry has a key below its neighbour's and offset 0, either of which would fail if the
    // walk got this far.
    shortWalk.entries[2] = {3, 0};
    EXPECT_EQ(Check(shortWalk.Build(), api->Validate), kStatusOK);
    // An empty sparse block is valid whatever its highest key.
    EXPECT_EQ(Check(Image().header(16, 1, 0, 77).b, api->Validate), kStatusOK);

    struct DenseCase {
      const char* what;
      void (*edit)(DenseCrafted&);
      PWStatus want;
    };
    // Six slots would end at 40, past the size of 36. First key 32766 with three slots puts the
    // last key at 32768, more than a 16-bit key can hold. Slots 32, 0, 28 show that offsets are
    // compared across an empty slot.
    const DenseCase dense[] = {
        {"table beyond size", [](DenseCrafted& d) { d.count = 6; }, 2081},
        {"last key too high", [](DenseCrafted& d) { d.first = 32766; }, 2082},
        {"negative slot", [](DenseCrafted& d) { d.slots[0] = -4; }, 2083},
        {"empty first slot", [](DenseCrafted& d) { d.slots[0] = 0; }, 2084},
        {"empty last slot", [](DenseCrafted& d) { d.slots[2] = 0; }, 2084},
        {"slot descending",
         [](DenseCrafted& d) {
           d.slots = {32, 0, 28};
         },
         2085},
        {"slot beyond size", [](DenseCrafted& d) { d.slots[2] = 38; }, 2086},
        {"odd slot", [](DenseCrafted& d) { d.slots[2] = 33; }, 2087},
        {"slot inside table", [](DenseCrafted& d) { d.slots[0] = 24; }, 2088},
        {"odd size", [](DenseCrafted& d) { d.size = 35; }, 2073},
    };
    ASSERT_EQ(Check(DenseCrafted().Build(), api->Validate), kStatusOK);
    for (const DenseCase& k : dense) {
      DenseCrafted d;
      k.edit(d);
      EXPECT_EQ(Check(d.Build(), api->Validate), k.want) << k.what;
    }
  }
}

// The status has to come from the pointer's value, since there is no store at that address to read
// a header from.
TEST(KeyedStoreValidation, PackedMasterPointerFFFF) {
  char* master = reinterpret_cast<char*>(uintptr_t(0xFFFF));
  Handle fake = &master;
  EXPECT_EQ(ValidateKeyedStoreV4(fake, 0, true), kStatusStoreBadMaster);
}

// The index ends at 28 and the block at 32, so the entry for key 5, with offset 40, points
// outside. Reading that key finds nothing, key 2 stays readable, and a put is refused with the
// same status Validate gives.
TEST(KeyedStoreValidation, PackedCallsCheckOffsetsAndNil) {
  // An old document's store whose last entry points past the used part of the block.
  Bytes b = Image()
                .header(32, 1, 2, 5)
                .sparseEntry(6, 2, 28)
                .sparseEntry(6, 5, 40)
                .text("abcd")
                .b;
  Handle h = FromBytes(b);
  char buf[8];
  EXPECT_EQ(KeyedStoreGetV4(h, 0, 5, buf, 8), kStatusNotFound);
  EXPECT_EQ(KeyedStoreFindV4(h, 0, 5), 0);
  EXPECT_EQ(KeyedStoreError, kStatusNotFound);
  EXPECT_EQ(KeyedStoreGetV4(h, 0, 2, buf, 4), kStatusOK);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_EQ(ValidateKeyedStoreV4(h, 0, true), kStatusStoreSparseOffsetBeyondSize);
  // Changes are refused rather than made through the damaged index.
  EXPECT_EQ(KeyedStorePutV4(h, 0, 3, "zz", 2), kStatusStoreSparseOffsetBeyondSize);
  EXPECT_EQ(Contents(h), b);
  // Takes away the bytes but leaves the handle itself valid, so the calls below meet a handle
  // without a block, and it can still be disposed of at the end.
  pwml_EmptyHandle(h);
  int16_t key = 0;
  EXPECT_EQ(KeyedStoreFindV4(h, 0, 2), 0);
  EXPECT_EQ(KeyedStoreError, kStatusNotFound);
  EXPECT_EQ(KeyedStoreNextKeyV4(h, 0, &key), 0);
  EXPECT_EQ(KeyedStoreError, kStatusNotFound);
  EXPECT_EQ(KeyedStoreNextKeyV4(nullptr, 0, &key), 0);
  pwml_DisposeHandle(h);
}

TEST(KeyedStoreValidation, CorruptBytesGetAStatusNeverACrash) {
  // A store with nested blocks, damaged a few bytes at a time and cut short, is driven through
  // every call; each must answer without reading or writing outside the handle. Version-4 stores
  // come from old documents, so the packed layout gets the same treatment as the native one.
  for (const Api* api : {&kPackedApi, &kNativeApi}) {
    SCOPED_TRACE(api->name);
    Handle base = api->New(kKeyedStoreSparse);
    ASSERT_EQ(api->Put(base, 0, 3, "abcdef", 6), kStatusOK);
    int32_t a = api->NewBlock(base, 0, kKeyedStoreSparse, -1);
    ASSERT_EQ(api->Put(base, a, 2, "nested", 6), kStatusOK);
    a = api->Find(base, 0, -1);
    const int32_t b = a + api->NewBlock(base, a, kKeyedStoreDense, -2);
    ASSERT_EQ(api->Put(base, b, 1, "deep", 4), kStatusOK);
    ASSERT_EQ(api->Put(base, 0, 8, "tail", 4), kStatusOK);
    ASSERT_EQ(api->Validate(base, 0, true), kStatusOK);
    const Bytes good = Contents(base);
    pwml_DisposeHandle(base);

    // Growth units are damaged too, so a store may have grown by up to 64 KiB.
    const size_t pageSize = size_t(sysconf(_SC_PAGESIZE));
    // Room for 256 KiB in whole pages. Protection works on whole pages, so the unreadable page has
    // to start on a page boundary.
    const size_t room = (size_t(1) << 18) / pageSize * pageSize;
    char* page = static_cast<char*>(mmap(nullptr, room + pageSize, PROT_READ | PROT_WRITE,
                                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(page, MAP_FAILED);
    ASSERT_EQ(mprotect(page + room, pageSize, PROT_NONE), 0);
    // The fixed seed repeats the same damage on every run, so a failing round can be reached
    // again.
    std::mt19937 rng(12345);
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
      Bytes bad = good;
      // One to three bytes are overwritten, and every tenth round also cuts the store to a random
      // shorter length, possibly to nothing.
      const int flips = 1 + int(rng() % 3);
      for (int f = 0; f < flips; ++f) bad[rng() % bad.size()] = uint8_t(rng());
      if (round % 10 == 0) bad.resize(rng() % bad.size());
      Handle h = FromBytes(bad);
      // A neighbour block whose bytes must survive whatever is done to the store.
      Handle fence = pwml_NewHandle(64);
      std::memset(*fence, 0x5A, 64);
      // Rounds go on whether or not the store validates, because the calls must also cope with a
      // store they are going to refuse.
      if (api->Validate(h, 0, true) != kStatusOK) ++refused;
      char buf[64];
      int16_t key = 0;
      int steps = 0;
      while (api->NextKey(h, 0, &key) && ++steps < 1000) {
        (void)api->Get(h, 0, key, buf, sizeof buf);
      }
      // A damaged index could make the walk return to earlier keys. The step limit turns an
      // endless loop into a failure.
      ASSERT_LT(steps, 1000);
      for (int16_t k : {-2, -1, 0, 1, 2, 3, 8}) {
        (void)api->Find(h, 0, k);
        (void)api->Get(h, 0, k, buf, sizeof buf);
        (void)api->Kind(h, 0, k);
        (void)api->RecordPtr(h, 0, k, 2);
      }
      const int32_t nested = api->Find(h, 0, -1);
      // The block offset comes from a damaged index, so these calls also check how a nested header
      // reached that way is handled. The puts are meant to grow the block and with it the parents.
      if (nested) {
        (void)api->Get(h, nested, 2, buf, sizeof buf);
        (void)api->Put(h, nested, 5, "grow-nested-block", 17);
        const int32_t deeper = api->NewBlock(h, nested, kKeyedStoreSparse, -9);
        if (deeper) (void)api->Put(h, nested + deeper, 1, "deeper still", 12);
      }
      (void)api->Put(h, 0, 5, "0123456789", 10);
      (void)api->Delete(h, 0, 3);
      (void)api->Resize(h, 0, 8, 30);
      (void)api->InsertAt(h, 0, 1, "x", 1);
      (void)api->RemoveAt(h, 0, 1);
      (void)api->Renumber(h, 0);
      // The ranks come back in a handle of their own, which would pile up over 4000 rounds if it
      // were not released.
      if (Handle r = api->KeyRanks(h, 0)) pwml_DisposeHandle(r);
      (void)api->Trim(h, 0, true);
      (void)api->Validate(h, 0, true);
      if (api == &kPackedApi) {
        // The compaction works on plain bytes; put them against an unreadable page so that any
        // read or write past them faults.
        const Bytes copy = Contents(h);
        ASSERT_LE(copy.size(), room);
        char* end = page + room;
        if (!copy.empty()) {
          // The copy ends exactly where the unreadable page begins, so even one byte read or
          // written past the store faults at once.
          std::memcpy(end - copy.size(), copy.data(), copy.size());
          (void)KeyedStorePackV4(end - copy.size(), 0, 0, int32_t(copy.size()));
          (void)ValidateKeyedStoreV4(h, 0, true);
        }
      }
      ASSERT_EQ(Bytes(*fence, *fence + 64), Bytes(64, 0x5A)) << round;
      pwml_DisposeHandle(fence);
      pwml_DisposeHandle(h);
    }
    munmap(page, room + pageSize);
    // At least a quarter of the rounds must produce a store that fails validation; otherwise the
    // damage would be too mild to test much.
    EXPECT_GT(refused, 1000);
    EXPECT_TRUE(pwml_IsHeapValid());
  }
}

TEST(KeyedStorePack, DropsSlackAtEveryLevel) {
  Handle h = NewKeyedStoreV4(kKeyedStoreSparse);
  ASSERT_EQ(KeyedStoreSetGrowthV4(h, 0, 64), kStatusOK);
  ASSERT_EQ(KeyedStorePutV4(h, 0, 1, "one", 3), kStatusOK);
  int32_t a = KeyedStoreNewBlockV4(h, 0, kKeyedStoreSparse, -1);
  ASSERT_EQ(KeyedStoreSetGrowthV4(h, a, 32), kStatusOK);
  ASSERT_EQ(KeyedStorePutV4(h, a, 1, "inner", 5), kStatusOK);
  a = KeyedStoreFindV4(h, 0, -1);
  int32_t b = a + KeyedStoreNewBlockV4(h, a, kKeyedStoreDense, -2);
  ASSERT_EQ(KeyedStoreSetGrowthV4(h, b, 30), kStatusOK);
  ASSERT_EQ(KeyedStorePutV4(h, b, 3, "deepest", 7), kStatusOK);
  ASSERT_EQ(KeyedStorePutV4(h, 0, 4, "four", 4), kStatusOK);
  // The put of key 4 added a 6-byte entry to the root index and so moved the records behind it.
  // The offsets found before it no longer hold.
  a = KeyedStoreFindV4(h, 0, -1);
  b = a + KeyedStoreFindV4(h, a, -2);
  // Without slack in the root and the innermost block there would be little to remove, and the
  // checks after packing would prove nothing.
  ASSERT_GT(pwbytes::GetI32LE(*h + b + 12), 0);
  ASSERT_GT(pwbytes::GetI32LE(*h + 12), 0);

  // Packed into a buffer behind 10 bytes of something else, moved down over them.
  Bytes buf(10, 0xEE);
  const Bytes store = Contents(h);
  buf.insert(buf.end(), store.begin(), store.end());
  const int32_t removed =
      KeyedStorePackV4(reinterpret_cast<Ptr>(buf.data()), 10, 10, int32_t(buf.size()));
  // The result counts the bytes taken out of the store, not the 10 bytes it was moved down. The
  // new size is therefore the old store's size less this value, and the store now starts at the
  // front of the buffer.
  ASSERT_GT(removed, 0);
  const int32_t newSize = int32_t(store.size()) - removed;
  EXPECT_EQ(pwbytes::GetI32LE(buf.data()), newSize);
  Handle packed = FromBytes(Bytes(buf.begin(), buf.begin() + newSize));
  EXPECT_EQ(ValidateKeyedStoreV4(packed, 0, true), kStatusOK);
  EXPECT_EQ(pwbytes::GetI32LE(*packed + 12), 0);
  const int32_t pa = KeyedStoreFindV4(packed, 0, -1);
  const int32_t pb = pa + KeyedStoreFindV4(packed, pa, -2);
  // Slack must be gone from the nested headers as well, and their offsets must fit the smaller
  // blocks, which the record reads below confirm.
  EXPECT_EQ(pwbytes::GetI32LE(*packed + pa + 12), 0);
  EXPECT_EQ(pwbytes::GetI32LE(*packed + pb + 12), 0);
  EXPECT_EQ(Record(packed, kPackedApi, 0, 1), std::string("one\0", 4));
  EXPECT_EQ(Record(packed, kPackedApi, 0, 4), "four");
  EXPECT_EQ(Record(packed, kPackedApi, pa, 1), std::string("inner\0", 6));
  EXPECT_EQ(Record(packed, kPackedApi, pb, 3), std::string("deepest\0", 8));
  // Growth still works on the compacted store.
  ASSERT_EQ(KeyedStorePutV4(packed, pb, 9, "more", 4), kStatusOK);
  EXPECT_EQ(ValidateKeyedStoreV4(packed, 0, true), kStatusOK);
  pwml_DisposeHandle(packed);
  pwml_DisposeHandle(h);

  // A header with an unknown kind cannot be packed: the result is 0 and the reason is in
  // KeyedStoreError.
  Bytes unknown = Image().header(16, 5, 0, 0).b;
  EXPECT_EQ(KeyedStorePackV4(reinterpret_cast<Ptr>(unknown.data()), 0, 0, 16), 0);
  EXPECT_EQ(KeyedStoreError, kStatusStorePackBadKind);
}

// ---- MungeHandle ----

TEST(MungeHandle, Modes) {
  struct Case {
    const char* what;
    const char* start;
    int32_t offset;
    const char* pattern;
    // With a null pattern this is the number of bytes replaced at the offset: 0 makes it an
    // insert, and a negative value reaches to the end of the handle.
    int32_t patternLength;
    const char* replacement;
    int32_t replacementLength;
    // For an edit this is the offset just behind the replacement, for a plain find the offset of
    // the match, and -1 when there is no match. Replacing b in abcabc with XYZ gives 1 + 3 = 4.
    int32_t result;
    const char* after;
  };
  const Case cases[] = {
      {"insert", "abcdef", 2, nullptr, 0, "XY", 2, 4, "abXYcdef"},
      {"insert past the end", "abc", 3, nullptr, 0, "XY", 2, 5, "abcXY"},
      {"delete", "abcdef", 1, nullptr, 2, nullptr, 0, 1, "adef"},
      {"find", "abcabc", 1, "bc", 2, nullptr, 0, 1, "abcabc"},
      {"find from offset", "abcabc", 2, "bc", 2, nullptr, 0, 4, "abcabc"},
      {"find missing", "abcabc", 0, "zz", 2, nullptr, 0, -1, "abcabc"},
      {"replace longer", "abcabc", 0, "b", 1, "XYZ", 3, 4, "aXYZcabc"},
      {"replace shorter", "abcabc", 0, "bca", 3, "-", 1, 2, "a-bc"},
      {"replace missing", "abcabc", 0, "q", 1, "-", 1, -1, "abcabc"},
      {"replace at offset", "abcdef", 2, nullptr, 2, "Q", 1, 3, "abQef"},
      {"replace to end", "abcdef", 3, nullptr, -1, "!", 1, 4, "abc!"},
      {"empty pattern finds nothing", "abc", 0, "", 0, "Z", 0, -1, "abc"},
  };
  for (const Case& c : cases) {
    Handle h = pwml_NewHandle(int32_t(std::strlen(c.start)));
    std::memcpy(*h, c.start, std::strlen(c.start));
    EXPECT_EQ(
        MungeHandle(h, c.offset, c.pattern, c.patternLength, c.replacement, c.replacementLength),
        c.result)
        << c.what;
    // The string is built with the handle's size, so a handle left too long or too short fails as
    // well as wrong bytes.
    EXPECT_EQ(std::string(*h, size_t(pwml_GetHandleSize(h))), std::string(c.after)) << c.what;
    pwml_DisposeHandle(h);
  }
  // The special replacement address opens a gap without copying.
  Handle h = pwml_NewHandle(4);
  std::memcpy(*h, "wxyz", 4);
  // Opens three bytes at offset 1: the handle grows from 4 to 7 and the result is 1 + 3 = 4, where
  // the old tail xyz now starts. The gap itself is not compared.
  EXPECT_EQ(MungeHandle(h, 1, nullptr, 0, reinterpret_cast<const void*>(2), 3), 4);
  EXPECT_EQ(pwml_GetHandleSize(h), 7);
  EXPECT_EQ(std::string(*h + 4, 3), "xyz");
  EXPECT_EQ(MungeHandle(nullptr, 0, nullptr, 0, "a", 1), -1);
  pwml_DisposeHandle(h);
}

}  // namespace

namespace {

// Condenses an image into 64 bits so that the tables can hold one number per case. The
// multiplication wraps, as unsigned arithmetic does, and the xor has to come before it.
uint64_t Fnv1a(const Bytes& b) {
  uint64_t x = 14695981039346656037ull;
  for (uint8_t c : b) x = (x ^ c) * 1099511628211ull;
  return x;
}

// Scattered puts, overwrites of other lengths and deletes over a few hundred records, as a
// store built out of key order is. The images were taken from the store before its edits were
// made cheaper: they must not move by a byte.
TEST(KeyedStoreEditBytes, ScatteredPutsResizesAndDeletesKeepTheirImage) {
  struct Case {
    const Api* api;
    int32_t growth;
    uint64_t image;
    int32_t size;
  };
  // With growth unit 1024 both layouts end at 12304, which is 16 + 12 * 1024. The same size
  // therefore says nothing about the layout, and the hash has to tell them apart.
  const Case cases[] = {
      {&kNativeApi, 2, 0x05b0ea41a3e4f232ull, 12240},
      {&kNativeApi, 1024, 0x190350676b0904adull, 12304},
      {&kPackedApi, 2, 0x3cb49a0d24a4f2aaull, 11440},
      {&kPackedApi, 1024, 0x831c4f6bdb5f6ba3ull, 12304},
  };
  for (const Case& c : cases) {
    Handle h = c.api->New(kKeyedStoreSparse);
    ASSERT_EQ(c.api->SetGrowth(h, 0, c.growth), kStatusOK);
    char record[64];
    for (int i = 0; i < 64; ++i) record[i] = char('a' + i % 26);
    const int n = 400;
    for (int k = 1; k <= n; ++k) {
      // 7919 shares no factor with 400, so the 400 steps visit each key from 1 to 400 once, in
      // scattered order: 320, then 239, and so on.
      const int16_t key = int16_t((k * 7919) % n + 1);
      ASSERT_EQ(c.api->Put(h, 0, key, record, 1 + k % 37), kStatusOK) << k;
    }
    for (int k = 1; k <= n; k += 3) {
      const int16_t key = int16_t((k * 104729) % n + 1);
      // Overwrites 134 of the records with lengths from 3 to 55. The source starts at byte 5, so
      // the longest read ends at byte 60 of the 64.
      ASSERT_EQ(c.api->Put(h, 0, key, record + 5, 3 + k % 53), kStatusOK) << k;
    }
    for (int k = 2; k <= n; k += 5) ASSERT_EQ(c.api->Delete(h, 0, int16_t(k)), kStatusOK) << k;
    ASSERT_EQ(c.api->Validate(h, 0, true), kStatusOK);
    const Bytes b = Contents(h);
    EXPECT_EQ(Fnv1a(b), c.image) << c.api->name << " growth " << c.growth;
    EXPECT_EQ(int32_t(b.size()), c.size) << c.api->name << " growth " << c.growth;
    pwml_DisposeHandle(h);
  }
}

// The same inside a block two levels down, where every put that outgrows the block grows its
// parents through the path record of key 0.
TEST(KeyedStoreEditBytes, ScatteredPutsInANestedBlockKeepTheirImage) {
  const struct {
    const Api* api;
    int32_t growth;  // of the inner block: 2 grows it for every put, 256 only now and then
    uint64_t image;
    // With growth unit 2 the sizes follow from the content. In the native layout the 150 records
    // take 3010 bytes and their entries 1200, and the three headers with the block entries and
    // path records take 90, which makes 4300.
    int32_t size;
  } cases[] = {{&kNativeApi, 2, 0x92c0ff31c447398bull, 4300},
               {&kPackedApi, 2, 0x474aa071e8503c19ull, 3992},
               {&kNativeApi, 256, 0xd9634643e65ff8acull, 4442},
               {&kPackedApi, 256, 0x9abe767d3cfea262ull, 4178}};
  for (const auto& c : cases) {
    Handle h = c.api->New(kKeyedStoreSparse);
    ASSERT_GT(c.api->NewBlock(h, 0, kKeyedStoreSparse, -1), 0);
    const int32_t a = c.api->Find(h, 0, -1);
    ASSERT_GT(c.api->NewBlock(h, a, kKeyedStoreSparse, -2), 0);
    ASSERT_EQ(c.api->SetGrowth(h, a + c.api->Find(h, a, -2), c.growth), kStatusOK);
    const char record[40] = "a record two levels down, put scattered";
    const int n = 150;
    for (int k = 1; k <= n; ++k) {
      const int32_t outer = c.api->Find(h, 0, -1);
      // The inner offset counts from the outer block, so the two are added before they address the
      // handle.
      const int32_t inner = outer + c.api->Find(h, outer, -2);
      // Lengths run from 1 to 39, which stays within the text and never reaches the array's
      // terminating zero.
      ASSERT_EQ(c.api->Put(h, inner, int16_t((k * 7919) % n + 1), record, 1 + k % 39), kStatusOK)
          << k;
    }
    ASSERT_EQ(c.api->Validate(h, 0, true), kStatusOK);
    const Bytes b = Contents(h);
    EXPECT_EQ(Fnv1a(b), c.image) << c.api->name << " growth " << c.growth;
    EXPECT_EQ(int32_t(b.size()), c.size) << c.api->name << " growth " << c.growth;
    pwml_DisposeHandle(h);
  }
}

}  // namespace

namespace {

// A store filled as the benches fill it: every key new, in scattered order, so that each put
// lands inside the index and before records already stored. Images from the store before its puts
// were made cheaper; the image after every hundredth put is folded in, so that a put which leaves
// the bytes right only at the end still fails.
TEST(KeyedStoreEditBytes, SparseFillKeepsItsImageAfterEveryPut) {
  const struct {
    const Api* api;
    int32_t growth;
    int n;
    uint64_t image;
    // With 700 records of 20 to 24 bytes and unit 2, the padded records take 15680 bytes and the
    // native index 5600, so the store ends at 16 + 21280 = 21296.
    int32_t size;
  } cases[] = {{&kNativeApi, 1024, 1000, 0xe5dd1c767486dabfull, 30736},
               {&kNativeApi, 2, 700, 0x9719ad6db82ee6f5ull, 21296},
               {&kPackedApi, 1024, 1000, 0x68163cc476a8c10cull, 28688},
               {&kPackedApi, 2, 700, 0x2bff3f1112adea47ull, 19896}};
  for (const auto& c : cases) {
    Handle h = c.api->New(kKeyedStoreSparse);
    ASSERT_EQ(c.api->SetGrowth(h, 0, c.growth), kStatusOK);
    char record[24];
    for (int i = 0; i < 24; ++i) record[i] = char('A' + i);
    uint64_t folded = 0;
    for (int k = 1; k <= c.n; ++k) {
      const int16_t key = int16_t((k * 7919) % c.n + 1);
      ASSERT_EQ(c.api->Put(h, 0, key, record, 24 - k % 5), kStatusOK) << k;
      // Multiplying before adding makes the order of the images count, so two wrong images cannot
      // cancel out by changing places.
      if (k % 100 == 0) folded = folded * 31 + Fnv1a(Contents(h));
    }
    ASSERT_EQ(c.api->Validate(h, 0, true), kStatusOK);
    // Both record counts are multiples of 100, so the final image goes in twice. The stored values
    // depend on this; dropping one of the two folds changes them all.
    folded = folded * 31 + Fnv1a(Contents(h));
    EXPECT_EQ(folded, c.image) << c.api->name << " growth " << c.growth;
    EXPECT_EQ(int32_t(pwml_GetHandleSize(h)), c.size) << c.api->name << " growth " << c.growth;
    pwml_DisposeHandle(h);
  }
}

// A put into a store whose index a caller or a file damaged is refused with the status of the
// first check that fails, and the store is left as it was. Statuses from the store before its
// checks were made cheaper.
TEST(KeyedStoreEditBytes, PutIntoADamagedIndexAnswersTheFirstFailingCheck) {
  struct Damage {
    const char* what;
    int32_t at;  // byte of the store, entry i of the native index at 16 + 8i
    // Two or four bytes are overwritten; any other width leaves the store untouched, which is how
    // the first row tests a sound one.
    int32_t width;
    int32_t value;
    PWStatus status;
  };
  // Keys 10, 20, 30, 40 with records of 4 bytes; entries at 16, 24, 32, 40; records from 48.
  const Damage damages[] = {
      {"none", 0, 0, 0, kStatusOK},
      {"odd slack", 12, 4, 1, kStatusStoreOddSlack},
      {"size past the handle", 0, 4, 66, kStatusStoreHandleTooSmall},
      {"odd size", 0, 4, 63, kStatusStoreOddSize},
      {"index past the block", 8, 2, 60, kStatusStoreSparseIndexTooLarge},
      {"offset zero", 24 + 4, 4, 0, kStatusStoreSparseOffsetNotPositive},
      {"offset descending", 32 + 4, 4, 50, kStatusStoreSparseOffsetDescending},
      {"offset repeated", 32 + 4, 4, 52, kStatusStoreSparseOffsetDescending},
      {"offset past the used part", 40 + 4, 4, 64, kStatusStoreSparseOffsetBeyondSize},
      {"odd offset", 24 + 4, 4, 53, kStatusStoreSparseOffsetOdd},
      {"offset inside the index", 16 + 4, 4, 40, kStatusStoreOffsetInIndex},
      {"keys not ascending", 24, 2, 10, kStatusStoreSparseKeyNotAscending},
      {"key above the highest", 40, 2, 41, kStatusStoreSparseKeyAboveHighest},
      {"entries past the highest key", 10, 2, 30, kStatusStoreSparseKeyAboveHighest},
      {"negative offset", 16 + 4, 4, -48, kStatusStoreSparseOffsetNotPositive},
  };
  // The sound store has 16 + 4 * 8 = 48 bytes of header and index and 16 of records, 64 in all. So
  // size 66 is past the handle, and offset 52 in the third entry repeats the second entry's, which
  // counts as descending.
  for (const Damage& d : damages) {
    Handle h = NewKeyedStore(kKeyedStoreSparse);
    const char four[4] = {1, 2, 3, 4};
    for (int16_t key : {10, 20, 30, 40}) ASSERT_EQ(KeyedStorePut(h, 0, key, four, 4), kStatusOK);
    KeyedStoreTrim(h, 0, true);
    // The damage table addresses fixed bytes, so it only makes sense if the store has exactly this
    // shape.
    ASSERT_EQ(pwml_GetHandleSize(h), 64);
    if (d.width == 4) {
      pwbytes::PutU32LE(*h + d.at, uint32_t(d.value));
    } else if (d.width == 2) {
      pwbytes::PutU16LE(*h + d.at, uint16_t(d.value));
    }
    const Bytes before = Contents(h);
    // Key 25 is new and falls between 20 and 30, so the put would have to change the index and
    // move records, and must check the index first.
    const PWStatus s = KeyedStorePut(h, 0, 25, four, 4);
    EXPECT_EQ(s, d.status) << d.what;
    // A put that succeeds does change the bytes, so they are compared only after a refusal.
    if (s != kStatusOK) {
      EXPECT_EQ(Contents(h), before) << d.what;
    }
    pwml_DisposeHandle(h);
  }
}

}  // namespace
