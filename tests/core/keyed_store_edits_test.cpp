// Stores that pass the stored checks but that the calls could not have made, and the seeds of the
// store's fuzz target. Such a store must stay valid under every edit: the edits refuse it with the
// status of the check they need and move no byte.
#include "tests/core/keyed_store_edits.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <functional>
#include <string>
#include <vector>

#include "core/keyed_store.h"
#include "document/keyed_store_conversion.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

using namespace pwstoretest;
using Bytes = std::vector<uint8_t>;

Bytes ReadFixture(const std::string& path) {
  QFile file(QString::fromStdString(std::string(PW_TEST_FIXTURES_DIR) + "/" + path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = file.readAll();
  return Bytes(b.begin(), b.end());
}

Bytes Contents(Handle h) {
  return Bytes(reinterpret_cast<uint8_t*>(*h),
               reinterpret_cast<uint8_t*>(*h) + pwml_GetHandleSize(h));
}

// A handle per test, disposed with it.
struct Owned {
  explicit Owned(Handle handle) : h(handle) {}
  ~Owned() {
    if (h) pwml_DisposeHandle(h);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Handle h;
};

// The edit a case was found with, on the store as read: its status and, for trim and compact
// keys, the error word.
struct Refusal {
  PWStatus status;
  PWStatus error;
};

Refusal ApplyEdit(StoreEdit edit, Handle h, bool packed) {
  const StoreCalls& k = CallsOf(packed);
  static const uint8_t kRecord[12] = {};
  KeyedStoreError = 0;
  switch (edit) {
    case StoreEdit::Put:
      return {k.put(h, 0, int16_t(k.maxKey(h, 0) + 1), kRecord, 12), KeyedStoreError};
    case StoreEdit::Delete:
      return {k.remove(h, 0, k.maxKey(h, 0)), KeyedStoreError};
    case StoreEdit::Trim: {
      const int32_t freed = k.trim(h, 0, true);
      return {PWStatus(freed), KeyedStoreError};
    }
    case StoreEdit::CompactKeys: {
      Handle ranks = k.compactKeys(h, 0);
      const Refusal r{PWStatus(ranks ? 1 : 0), KeyedStoreError};
      if (ranks) pwml_DisposeHandle(ranks);
      return r;
    }
    default:
      return {-1, -1};
  }
}

struct FoundCase {
  const char* file;
  StoreEdit edit;
  Refusal answer;  // the edit's status (bytes freed for trim, a rank table for compact keys)
  const char* why;
};

// Each of these passes every stored check, so validation rightly takes it; the edit is what
// broke it, so the edit now refuses it.
const FoundCase kFoundCases[] = {
    {"native-delete.ks",
     StoreEdit::Delete,
     {kStatusStoreDenseSlotDescending, 0},
     "an empty record of key 1 at the offset of key 4: closing key 4 moved key 1's offset below "
     "the slot table"},
    {"native-put.ks",
     StoreEdit::Put,
     {kStatusStoreDenseSlotBeyondSize, 0},
     "key 4's record lies in the slack: opening bytes pushed it past the block"},
    {"native-trim.ks",
     StoreEdit::Trim,
     {0, kStatusStoreSparseOffsetBeyondSize},
     "the highest key's record lies in the slack, which trim drops"},
    {"packed-compactkeys.ks",
     StoreEdit::CompactKeys,
     {0, kStatusStoreSparseKeyAboveHighest},
     "entries past the highest key: renumbering made them walked"},
    {"packed-delete.ks",
     StoreEdit::Delete,
     {kStatusStoreSparseKeyAboveHighest, 0},
     "the highest key is the first entry, so its record runs over every later one"},
    {"packed-put.ks",
     StoreEdit::Put,
     {kStatusStoreSparseKeyAboveHighest, 0},
     "entries past the highest key: the new highest key made them walked"},
    {"packed-trim.ks",
     StoreEdit::Trim,
     {0, kStatusStoreSparseOffsetBeyondSize},
     "the highest key's record lies in the slack, which trim drops"},
};

TEST(KeyedStoreFoundCases, EditsRefuseAndTheStoreStaysValid) {
  for (const FoundCase& c : kFoundCases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.why);
    const Bytes input = ReadFixture(std::string("keyed_store-cases/") + c.file);
    StoreInput in;
    ASSERT_TRUE(ParseStoreInput(input.data(), input.size(), &in));
    const StoreCalls& k = CallsOf(in.packed);
    const int32_t before = pwml_AllocatedHandleCount();
    {
      Owned store(StoreHandle(in.bytes));
      ASSERT_EQ(k.validate(store.h, 0, true), kStatusOK);
      const Refusal r = ApplyEdit(c.edit, store.h, in.packed);
      EXPECT_EQ(r.status, c.answer.status);
      EXPECT_EQ(r.error, c.answer.error);
      EXPECT_EQ(Contents(store.h), in.bytes);

      // The whole run of edits the fuzz target makes leaves it valid.
      const EditOutcome e = EditStore(store.h, in.packed);
      EXPECT_EQ(e.broken, StoreEdit::None) << StoreEditName(e.broken) << " " << e.status;
    }
    EXPECT_EQ(pwml_AllocatedHandleCount(), before);
  }
}

// Damaged stores the fuzz target met whose key walk must end: every key answered is above the
// one before and no step repeats.
struct WalkCase {
  const char* file;
  const char* why;
};
const WalkCase kWalkCases[] = {
    {"dense-slots-past-key-32767.ks",
     "a dense block of 8 slots from key 32767: the slots past it wrapped to key -32768"},
};

TEST(KeyedStoreFoundCases, KeyWalksEnd) {
  for (const WalkCase& c : kWalkCases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.why);
    const Bytes input = ReadFixture(std::string("keyed_store-cases/") + c.file);
    StoreInput in;
    ASSERT_TRUE(ParseStoreInput(input.data(), input.size(), &in));
    for (const bool packed : {false, true}) {
      const StoreCalls& k = CallsOf(packed);
      Owned store(StoreHandle(in.bytes));
      std::vector<int16_t> keys;
      int16_t key = INT16_MIN;
      while (keys.size() < 70000 && k.nextKey(store.h, 0, &key) != 0) keys.push_back(key);
      EXPECT_EQ(KeyedStoreError, kStatusNotFound);
      for (size_t i = 1; i < keys.size(); ++i) ASSERT_GT(keys[i], keys[i - 1]);
      EXPECT_LT(keys.size(), size_t(8));
    }
  }
}

// A little-endian builder for crafted stores.
struct Image {
  Bytes b;
  Image& u8(int v) {
    b.push_back(uint8_t(v));
    return *this;
  }
  Image& i16(int v) { return u8(v).u8(v >> 8); }
  Image& i32(int64_t v) { return i16(int(v & 0xFFFF)).i16(int((v >> 16) & 0xFFFF)); }
  Image& header(int32_t size, int kind, int count, int key, int32_t slack = 0) {
    return i32(size).u8(kind).u8(0).i16(2).i16(count).i16(key).i32(slack);
  }
  Image& entry(bool packed, int key, int32_t off) {
    i16(key);
    if (!packed) i16(0);
    return i32(off);
  }
  Image& fill(int n, int v = 0x5A) {
    b.insert(b.end(), size_t(n), uint8_t(v));
    return *this;
  }
};

// The same three shapes in both layouts, and a nested block whose parent has entries past its
// highest key: the nested edit must grow the parent, which is refused.
TEST(KeyedStoreFoundCases, CraftedShapesInBothLayouts) {
  for (const bool packed : {false, true}) {
    const int E = packed ? 6 : 8;
    const int32_t first = 16 + 2 * E;
    struct Shape {
      const char* name;
      Bytes bytes;
      PWStatus refusal;
      int32_t block;  // the block edited
    };
    // A nested sparse block under -7 holding its path, with no slack, then key 1.
    const int32_t nestedSize = 16 + E + 4;
    Image nestedParent;
    nestedParent.header(16 + 3 * E + nestedSize + 4, 1, 3, 1)
        .entry(packed, -7, 16 + 3 * E)
        .entry(packed, 1, 16 + 3 * E + nestedSize)
        .entry(packed, 2, 16 + 3 * E + nestedSize + 2)
        .header(nestedSize, 1, 1, 0)
        .entry(packed, 0, 16 + E)
        .i16(1)
        .i16(-7)
        .fill(4);
    const Shape shapes[] = {
        {"an empty record",
         Image()
             .header(first + 4, 1, 2, 3)
             .entry(packed, 2, first)
             .entry(packed, 3, first)
             .fill(4)
             .b,
         kStatusStoreSparseOffsetDescending, 0},
        {"a record in the slack",
         Image()
             .header(first + 8, 1, 2, 3, 6)
             .entry(packed, 2, first)
             .entry(packed, 3, first + 4)
             .fill(8)
             .b,
         kStatusStoreSparseOffsetBeyondSize, 0},
        {"an entry past the highest key",
         Image()
             .header(first + 4, 1, 2, 2)
             .entry(packed, 2, first)
             .entry(packed, 3, first + 2)
             .fill(4)
             .b,
         kStatusStoreSparseKeyAboveHighest, 0},
        {"a nested block in a parent with an entry past its highest key", nestedParent.b,
         kStatusStoreSparseKeyAboveHighest, 16 + 3 * E},
    };
    const StoreCalls& k = CallsOf(packed);
    for (const Shape& s : shapes) {
      SCOPED_TRACE(std::string(packed ? "packed, " : "native, ") + s.name);
      Owned store(StoreHandle(s.bytes));
      ASSERT_EQ(k.validate(store.h, 0, true), kStatusOK);
      static const uint8_t kRecord[8] = {};
      EXPECT_EQ(k.put(store.h, s.block, 9, kRecord, 8), s.refusal);
      EXPECT_EQ(Contents(store.h), s.bytes);
      const EditOutcome e = EditStore(store.h, packed);
      EXPECT_EQ(e.broken, StoreEdit::None) << StoreEditName(e.broken) << " " << e.status;
    }
  }
}

// A block five levels down, with room, whose path record says one key: a nested block made there
// would lie past the deepest level the checks take, so the new block is refused.
TEST(KeyedStoreFoundCases, NewBlockNeedsThePathToLeadHere) {
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "native");
    const StoreCalls& k = CallsOf(packed);
    Owned store(packed ? NewKeyedStoreV4(kKeyedStoreSparse) : NewKeyedStore(kKeyedStoreSparse));
    std::vector<int16_t> path;
    auto blockAt = [&] {
      int32_t at = 0;
      for (int16_t key : path) at += k.find(store.h, at, key);
      return at;
    };
    for (int16_t key = -1; key >= -5; --key) {
      const int32_t at = blockAt();
      ASSERT_GT(packed ? KeyedStoreNewBlockV4(store.h, at, kKeyedStoreSparse, key)
                       : KeyedStoreNewBlock(store.h, at, kKeyedStoreSparse, key),
                0);
      path.push_back(key);
    }
    // Room in the deepest block, so that the new block needs no growth through the path.
    static const uint8_t kRoom[64] = {};
    ASSERT_EQ(k.put(store.h, blockAt(), 1, kRoom, 64), kStatusOK);
    ASSERT_EQ(k.remove(store.h, blockAt(), 1), kStatusOK);
    const int32_t deepest = blockAt();
    ASSERT_EQ(k.validate(store.h, 0, true), kStatusOK);
    // Its path record: n = 5, then the five keys; n becomes 1.
    const int32_t pathAt = deepest + k.find(store.h, deepest, 0);
    ASSERT_EQ(pwbytes::GetI16LE(*store.h + pathAt), 5);
    pwbytes::PutU16LE(*store.h + pathAt, 1);
    ASSERT_EQ(k.validate(store.h, 0, true), kStatusOK);
    const Bytes before = Contents(store.h);
    EXPECT_EQ(k.newBlock(store.h, deepest, kKeyedStoreSparse, -6), 0);
    EXPECT_EQ(KeyedStoreError, kStatusStoreNotABlock);
    EXPECT_EQ(Contents(store.h), before);
    EXPECT_EQ(k.validate(store.h, 0, true), kStatusOK);
  }
}

// ---- the fuzz target's seeds ----

struct Seed {
  const char* file;
  bool packed;
  int versionIndex;
  bool storedOrder;  // written in the other byte order by the document conversion
  std::function<Handle(bool packed)> make;
};

Handle Settings(bool packed) {
  // Records of several sizes, one deleted so the root has slack, a nested sparse block holding a
  // nested dense one.
  const StoreCalls& k = CallsOf(packed);
  Handle h = packed ? NewKeyedStoreV4(kKeyedStoreSparse) : NewKeyedStore(kKeyedStoreSparse);
  const uint8_t bytes[40] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  for (int16_t key = 1; key <= 6; ++key) k.put(h, 0, key, bytes, 4 + 6 * key);
  k.remove(h, 0, 4);
  const int32_t part = k.newBlock(h, 0, kKeyedStoreSparse, -42);
  k.put(h, part, 1, bytes, 14);
  k.put(h, part, 3, bytes, 6);
  const int32_t list = part + k.newBlock(h, part, kKeyedStoreDense, -3);
  k.put(h, list, 2, bytes, 8);
  k.put(h, list, 5, bytes, 10);
  return h;
}

Handle TextList(bool packed) {
  // A dense list with gaps, grown by inserts.
  const StoreCalls& k = CallsOf(packed);
  Handle h = packed ? NewKeyedStoreV4(kKeyedStoreDense) : NewKeyedStore(kKeyedStoreDense);
  const char* texts[] = {"axis", "title", "legend", "note"};
  int16_t key = 1;
  for (const char* t : texts) {
    k.put(h, 0, key, t, int32_t(std::strlen(t)));
    key = int16_t(key + 2);
  }
  k.insertAt(h, 0, 3, "inserted", 8);
  return h;
}

Handle Flat(bool packed) {
  const StoreCalls& k = CallsOf(packed);
  Handle h = packed ? NewKeyedStoreV4(kKeyedStoreSparse) : NewKeyedStore(kKeyedStoreSparse);
  const uint8_t bytes[44] = {0, 1, 0, 2, 0, 3};
  for (int16_t key : {1, 2, 5, 9}) k.put(h, 0, key, bytes, 44);
  return h;
}

const Seed kSeeds[] = {
    {"native-settings-v70.ks", false, 0, false, &Settings},
    {"native-textlist-v60.ks", false, 1, false, &TextList},
    {"native-flat-v50.ks", false, 2, false, &Flat},
    {"packed-settings-v40.ks", true, 3, false, &Settings},
    {"packed-textlist-v40.ks", true, 3, false, &TextList},
    {"native-flat-stored-v60.ks", false, 1, true, &Flat},
    {"native-textlist-stored-v70.ks", false, 0, true, &TextList},
    {"packed-flat-stored-v40.ks", true, 3, true, &Flat},
};

int16_t LeaveRecord(void*, int32_t, int16_t, int16_t, int16_t, int16_t) { return 1; }

// With PW_WRITE_FUZZ_SEEDS=1 the test writes the seeds afresh; either way each must read back
// into the store it was made from and survive the target's edits.
TEST(KeyedStoreFuzzSeeds, TheSeedsReadAndEdit) {
  const std::string dir = std::string(PW_TEST_FIXTURES_DIR) + "/keyed_store-seeds/";
  for (const Seed& s : kSeeds) {
    SCOPED_TRACE(s.file);
    Owned made(s.make(s.packed));
    ASSERT_EQ(CallsOf(s.packed).validate(made.h, 0, true), kStatusOK);
    const int16_t version = int16_t(70 - 10 * s.versionIndex);
    if (s.storedOrder) {
      // The header and index in the other byte order, as the conversion's own write gives them.
      Owned stored(StoreHandle(Contents(made.h)));
      ASSERT_EQ(pwbyteorder::WalkKeyedStore(stored.h, 0, 0, &LeaveRecord, 0, version), 1);
      if (qgetenv("PW_WRITE_FUZZ_SEEDS") == "1") {
        QDir().mkpath(QString::fromStdString(dir));
        QFile out(QString::fromStdString(dir + s.file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const Bytes b = StoreInputBytes(s.packed, s.versionIndex, stored.h);
        out.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
      }
    } else if (qgetenv("PW_WRITE_FUZZ_SEEDS") == "1") {
      QDir().mkpath(QString::fromStdString(dir));
      QFile out(QString::fromStdString(dir + s.file));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      const Bytes b = StoreInputBytes(s.packed, s.versionIndex, made.h);
      out.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
    }

    const Bytes input = ReadFixture(std::string("keyed_store-seeds/") + s.file);
    StoreInput in;
    ASSERT_TRUE(ParseStoreInput(input.data(), input.size(), &in));
    EXPECT_EQ(in.packed, s.packed);
    EXPECT_EQ(in.version, version);
    Owned read(StoreHandle(in.bytes));
    if (s.storedOrder) {
      ASSERT_EQ(pwbyteorder::WalkKeyedStore(read.h, 0, 0, &LeaveRecord, 1, version), 1);
    }
    EXPECT_EQ(Contents(read.h), Contents(made.h));
    const EditOutcome e = EditStore(read.h, in.packed);
    EXPECT_EQ(e.broken, StoreEdit::None) << StoreEditName(e.broken) << " " << e.status;
  }
}

}  // namespace
