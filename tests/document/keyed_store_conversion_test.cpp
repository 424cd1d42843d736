/*
 * Checks that keyed stores and settings records written in the opposite byte order come back to
 * host order, and that damaged ones are refused. The tests build a store in host order, keep or
 * know its bytes, reverse it with a separate writer, then run the conversion and compare. That
 * writer needs host-order input, because it reads sizes, counts and offsets before it reverses
 * them, so any offset a test needs must be looked up first. The fixture installs the byte-order
 * service before each test, and the chart fixture adds a cleared current chart.
 */
#include "document/keyed_store_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/alerts.h"
#include "core/keyed_store.h"
#include "document/byte_order.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

using namespace pwbyteorder;
using Bytes = std::vector<uint8_t>;
using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using RecordToStored = std::function<void(uint8_t* data, int32_t length, int16_t key)>;

// Counts upwards from the given start, so a misplaced byte shows in a comparison. Values wrap at
// 256, which the tests avoid: the highest run is 44 bytes from 200, ending at 243.
Bytes Seq(int n, int from = 1) {
  Bytes b(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) b[size_t(i)] = uint8_t(from + i);
  return b;
}
Bytes BytesOf(Handle h) { return Bytes(*h, *h + pwml_GetHandleSize(h)); }
Handle HandleOf(const Bytes& b) {
  Handle h = pwml_NewHandle(Size(b.size()));
  if (!b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}

// The test's own writer of the other byte order: reads a host-order block, then reverses its
// header, its index, its key paths and (through toStored) its records.
void WriteBigEndian(uint8_t* base, int64_t block, bool nested, const RecordToStored& toStored,
                    bool packed = false) {
  uint8_t* b = base + block;
  // The last record ends where the spare space begins, at size minus spare, so both values are
  // needed before the header is reversed.
  const int32_t size = GetI32LE(b), spare = GetI32LE(b + 12);
  const uint8_t layout = b[4];
  const int32_t count = pwbytes::GetU16LE(b + 8);
  const int16_t first = GetI16LE(b + 10);
  const bool dense = layout == kKeyedStoreDense;
  // An index entry is a bare 4-byte offset in a dense block, a 2-byte key and an offset in a
  // packed one, and key, two unused bytes and offset otherwise. Dense keys are implied: with first
  // key 3, entry 2 has key 5.
  const int32_t entry = dense ? 4 : packed ? 6 : 8;
  const int32_t offField = dense ? 0 : packed ? 2 : 4;
  std::vector<int16_t> keys;
  std::vector<int32_t> offsets;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* e = b + 16 + i * entry;
    keys.push_back(dense ? int16_t(first + i) : GetI16LE(e));
    offsets.push_back(GetI32LE(e + offField));
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t off = offsets[size_t(i)];
    // Offset 0 would point at the block's own header, so it marks a key without a record.
    if (off == 0) continue;
    int32_t end = size - spare;
    // A record has no length of its own: it runs up to the next entry that has an offset. This
    // relies on offsets rising in index order, and empty entries in between are passed over.
    for (int32_t j = i + 1; j < count; ++j)
      if (offsets[size_t(j)]) {
        end = offsets[size_t(j)];
        break;
      }
    const int16_t key = keys[size_t(i)];
    if (key < 0) {
      // A negative key holds a whole block, whose offsets count from its own start. The base
      // therefore stays the same and only the block position moves on by the entry's offset.
      WriteBigEndian(base, block + off, true, toStored, packed);
    } else if (key == 0 && nested) {
      // The key path is a 16-bit count followed by that many 16-bit keys, hence n + 1 values. The
      // count must be read before the swap.
      const int16_t n = GetI16LE(b + off);
      SwapItemBytes(b + off, 2, n + 1);
    } else {
      toStored(b + off, end - off, key);
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* e = b + 16 + i * entry;
    if (dense) {
      SwapItemBytes(e, 4, 1);
    } else {
      SwapItemBytes(e, 2, 1);
      SwapItemBytes(e + offField, 4, 1);
    }
  }
  // The header goes last. Bytes 4 and 5 are single bytes and stay; the size at 0, three 16-bit
  // values from 6 and the spare size at 12 are reversed.
  SwapItemBytes(b, 4, 1);
  SwapItemBytes(b + 6, 2, 3);
  SwapItemBytes(b + 12, 4, 1);
}

class KeyedStoreConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts from a clean service, so that no callbacks or index from an earlier test remain. The
    // three selectors are dispatched in the listed order, and each must answer 1 or the test body
    // does not run.
    ResetByteOrderService();
    for (int16_t s : {kSelectorInstallCallbacks, kSelectorBuildIndex, kSelectorStoredOrder})
      ASSERT_EQ(ByteOrderDispatch(s, nullptr, nullptr, 0, 60), 1);
  }
  void TearDown() override { ResetByteOrderService(); }
};

void Put(Handle store, int16_t block, int16_t key, const Bytes& b, bool packed = false) {
  // Finds the block again on each call, since earlier puts may have moved it. The search starts at
  // the root, so a block nested deeper than one level can't be reached through this helper.
  const int32_t at = !block ? 0 : packed ? KeyedStoreFindV4(store, 0, block) : KeyedStoreFind(store, 0, block);
  const PWStatus s = packed ? KeyedStorePutV4(store, at, key, b.data(), int32_t(b.size()))
                            : KeyedStorePut(store, at, key, b.data(), int32_t(b.size()));
  ASSERT_EQ(s, 0);
}

// Two 44-byte entries: kind 28 reverses the first three 16-bit values of each.
void EntriesToStored(uint8_t* data, int32_t length, int16_t) {
  // Integer division takes whole entries: 88 bytes give two turns and 44 give one. Bytes 6 to 43
  // of an entry keep their order.
  for (int32_t i = 0; i < length / 44; ++i) SwapItemBytes(data + 44 * i, 2, 3);
}

// A store with a nested block (with its key path) and records on both levels.
Handle MakeStore(uint8_t rootKind, uint8_t nestedKind, bool packed = false) {
  // The root gets keys 1, 3 and 9 and a block under -7, which holds keys 2 and 5. Key 9 is added
  // after the nested block has been filled, so the root index changes once more with a complete
  // block in place.
  Handle store = packed ? NewKeyedStoreV4(rootKind) : NewKeyedStore(rootKind);
  Put(store, 0, 1, Seq(88, 1), packed);
  Put(store, 0, 3, Seq(44, 100), packed);
  EXPECT_GT(packed ? KeyedStoreNewBlockV4(store, 0, nestedKind, -7)
                   : KeyedStoreNewBlock(store, 0, nestedKind, -7),
            0);
  Put(store, -7, 2, Seq(88, 50), packed);
  Put(store, -7, 5, Seq(44, 150), packed);
  Put(store, 0, 9, Seq(44, 200), packed);
  return store;
}

TEST_F(KeyedStoreConversion, StoresComeBackToTheirHostBytes) {
  struct Case {
    const char* name;
    uint8_t root, nested;
    int16_t version;
  };
  for (const Case& c : {Case{"sparse over dense", kKeyedStoreSparse, kKeyedStoreDense, 60},
                        Case{"dense over sparse", kKeyedStoreDense, kKeyedStoreSparse, 60},
                        Case{"sparse over sparse", kKeyedStoreSparse, kKeyedStoreSparse, 60},
                        Case{"packed entries below version 50", kKeyedStoreSparse, kKeyedStoreSparse, 40}}) {
    // Versions below 50 use 6-byte index entries, so the store must also be built, checked and
    // reversed by the packed variants.
    const bool packed = c.version < 50;
    Handle store = MakeStore(c.root, c.nested, packed);
    ASSERT_EQ(packed ? ValidateKeyedStoreV4(store, 0, true) : ValidateKeyedStore(store, 0, true), 0) << c.name;
    const Bytes host = BytesOf(store);
    WriteBigEndian(reinterpret_cast<uint8_t*>(*store), 0, false, &EntriesToStored, packed);
    // Proves that the writer changed something. Without this, a conversion that did nothing would
    // pass the comparison below.
    ASSERT_NE(BytesOf(store), host) << c.name;
    EXPECT_EQ(ByteOrderDispatch(28, store, nullptr, 0, c.version), 1) << c.name;
    EXPECT_EQ(BytesOf(store), host) << c.name;
    pwml_DisposeHandle(store);
  }
}

TEST_F(KeyedStoreConversion, TheWalkNumbersLevelsAndFamilies) {
  struct Seen {
    int16_t item, parent, level;
    int32_t length;
  };
  // Being static, the list can be used by the lambda without a capture. It also outlives each
  // walk, so every case has to clear it.
  static std::vector<Seen> seen;
  auto record = [](void*, int32_t length, int16_t item, int16_t parent, int16_t level,
                   int16_t) -> int16_t {
    seen.push_back({item, parent, level, length});
    return 1;
  };
  Handle store = MakeStore(kKeyedStoreSparse, kKeyedStoreSparse);
  const int32_t family = KeyedStoreFind(store, 0, -7);
  ASSERT_GT(KeyedStoreNewBlock(store, family, kKeyedStoreSparse, -4), 0);
  // A find returns an offset relative to the block searched, so the family's own position is added
  // to get one from the start of the store.
  const int32_t part = family + KeyedStoreFind(store, family, -4);
  ASSERT_EQ(KeyedStorePut(store, part, 6, Seq(4).data(), 4), 0);
  WriteBigEndian(reinterpret_cast<uint8_t*>(*store), 0, false, [](uint8_t*, int32_t, int16_t) {});
  const Bytes stored = BytesOf(store);

  struct Case {
    int16_t level;
    std::vector<std::vector<int>> expected;  // item, parent, level, length
  };
  // Starting at level 1, each block adds one to the level: item 6, under -7 and then -4, is seen
  // at level 3. Its parent is 7, the outermost family without its sign, and a root record is its
  // own parent. Starting at level 0 turns the numbering off: levels stay 0 and each item is its
  // own parent.
  const Case cases[] = {
      {1, {{6, 7, 3, 4}, {2, 7, 2, 88}, {5, 7, 2, 44}, {1, 1, 1, 88}, {3, 3, 1, 44}, {9, 9, 1, 44}}},
      {0, {{6, 6, 0, 4}, {2, 2, 0, 88}, {5, 5, 0, 44}, {1, 1, 0, 88}, {3, 3, 0, 44}, {9, 9, 0, 44}}},
  };
  for (const Case& c : cases) {
    // Puts the big-endian bytes back, so that both cases walk the same input.
    std::memcpy(*store, stored.data(), stored.size());
    seen.clear();
    ASSERT_EQ(WalkKeyedStore(store, 0, c.level, record, 1, 60), 1);
    std::vector<std::vector<int>> got;
    for (const Seen& s : seen) got.push_back({s.item, s.parent, s.level, s.length});
    EXPECT_EQ(got, c.expected) << "level " << c.level;
  }
  pwml_DisposeHandle(store);
}

// Damage to the big-endian store that must fail the walk without touching bytes outside.
TEST_F(KeyedStoreConversion, DamagedTablesFailTheWalk) {
  Handle model = MakeStore(kKeyedStoreSparse, kKeyedStoreSparse);
  // Positions are looked up while the model is still in host order. Key 0 of the nested block is
  // its key path, whose count two of the cases overwrite.
  const int32_t nested = KeyedStoreFind(model, 0, -7);
  const int32_t pathAt = nested + KeyedStoreFind(model, nested, 0);
  const int32_t size = pwml_GetHandleSize(model);
  WriteBigEndian(reinterpret_cast<uint8_t*>(*model), 0, false, &EntriesToStored);
  const Bytes stored = BytesOf(model);
  pwml_DisposeHandle(model);

  using pwbytes::PutU16BE;
  using pwbytes::PutU32BE;
  struct Case {
    const char* name;
    std::function<void(uint8_t*)> damage;
  };
  // Each case breaks one field and leaves the rest valid, so the refusal comes from that field.
  // The root index starts at 16 and its first offset lies at 20: the value 18 points into the
  // index itself, and 0x7FFFFFF0 far past the block. A count of 4000 needs 32000 bytes of index,
  // much more than this store has.
  const Case cases[] = {
      {"key path of count 0", [&](uint8_t* p) { PutU16BE(p + pathAt, 0); }},
      {"key path of count 6", [&](uint8_t* p) { PutU16BE(p + pathAt, 6); }},
      {"layout 3", [](uint8_t* p) { p[4] = 3; }},
      {"odd growth unit", [](uint8_t* p) { PutU16BE(p + 6, 3); }},
      {"block larger than the handle", [&](uint8_t* p) { PutU32BE(p, uint32_t(size + 2)); }},
      {"index larger than the block", [](uint8_t* p) { PutU16BE(p + 8, 4000); }},
      {"record beyond the block", [](uint8_t* p) { PutU32BE(p + 16 + 4, 0x7FFFFFF0); }},
      {"record inside the index", [](uint8_t* p) { PutU32BE(p + 16 + 4, 18); }},
      {"nested block larger than its record",
       [&](uint8_t* p) { PutU32BE(p + nested, uint32_t(size)); }},
  };
  for (const Case& c : cases) {
    Bytes b = stored;
    c.damage(b.data());
    // The handle is made 16 bytes longer and then cut back to the stored size. A block claiming
    // size + 2 would still fit the longer buffer, so it is the handle's reported size that must
    // rule it out.
    b.insert(b.end(), 16, 0xEE);
    Handle h = HandleOf(b);
    pwml_SetHandleSize(h, int32_t(stored.size()));
    EXPECT_EQ(ByteOrderDispatch(28, h, nullptr, 0, 60), 0) << c.name;
    pwml_DisposeHandle(h);
  }
}

TEST_F(KeyedStoreConversion, SpecialSettingsLayouts) {
  struct Case {
    const char* name;
    int32_t id, length;
    int16_t result;
    std::function<void(uint8_t*)> stored;     // big-endian values
    std::function<void(const uint8_t*)> check;  // host values after
  };
  using pwbytes::PutU16BE;
  using pwbytes::PutU32BE;
  // Rows without a writer must fail on length alone. For -258 the length picks the entry size, 48
  // or 36, and 50 fits neither. For -260 a count of 2 needs 2 + 2 * 2 = 6 bytes and just fits,
  // while a count of 3 needs 8 and is refused.
  const Case cases[] = {
      {"-258 of 96 bytes: two 48-byte entries", -258, 96, 1,
       [](uint8_t* p) { PutU32BE(p, 1), PutU32BE(p + 48, 2), PutU32BE(p + 88, 7); },
       [](const uint8_t* p) {
         // Byte 88 is offset 40 of the second entry, 48 + 40, so the whole of an entry is checked
         // and not just its start.
         EXPECT_EQ(GetI32LE(p), 1); EXPECT_EQ(GetI32LE(p + 48), 2); EXPECT_EQ(GetI32LE(p + 88), 7);
       }},
      {"-258 of 72 bytes: two 36-byte entries", -258, 72, 1,
       [](uint8_t* p) { PutU32BE(p, 1), PutU32BE(p + 36, 2); },
       [](const uint8_t* p) { EXPECT_EQ(GetI32LE(p), 1); EXPECT_EQ(GetI32LE(p + 36), 2); }},
      {"-258 of 50 bytes", -258, 50, 0, nullptr, nullptr},
      {"-259 of 4 bytes", -259, 4, 1, [](uint8_t* p) { PutU32BE(p, 0x01020304); },
       [](const uint8_t* p) { EXPECT_EQ(GetI32LE(p), 0x01020304); }},
      {"-259 of 6 bytes", -259, 6, 0, nullptr, nullptr},
      {"-253 of 4000 bytes", -253, 4000, 0, nullptr, nullptr},
      {"-253 of 5000 bytes: the first 4120 converted", -253, 5000, 1,
       [](uint8_t* p) { PutU16BE(p, 7), PutU16BE(p + 4090, 9), PutU16BE(p + 4120, 5); },
       [](const uint8_t* p) {
         EXPECT_EQ(GetI16LE(p), 7); EXPECT_EQ(GetI16LE(p + 4090), 9);
         // Byte 4120 is the first one past the converted part, so it must still read as
         // big-endian.
         EXPECT_EQ(pwbytes::GetI16BE(p + 4120), 5);
       }},
      {"-260 of an odd length", -260, 7, 0, nullptr, nullptr},
      {"-260 count beyond the record", -260, 6, 0, [](uint8_t* p) { PutU16BE(p, 3); }, nullptr},
      {"-260 values", -260, 6, 1, [](uint8_t* p) { PutU16BE(p, 2), PutU16BE(p + 2, 5), PutU16BE(p + 4, 6); },
       [](const uint8_t* p) { EXPECT_EQ(GetI16LE(p + 2), 5); EXPECT_EQ(GetI16LE(p + 4), 6); }},
      {"-262 count beyond the record", -262, 18, 0, [](uint8_t* p) { PutU16BE(p, 2); }, nullptr},
      {"-263 values", -263, 10, 1, [](uint8_t* p) { PutU32BE(p, 3), PutU32BE(p + 4, 4); },
       [](const uint8_t* p) { EXPECT_EQ(GetI32LE(p), 3); EXPECT_EQ(GetI32LE(p + 4), 4); }},
      // A style-run list: tag 5 sub-kind 2, tag 7, a tag without data, the end.
      {"-256 style runs", -256, 20, 1,
       [](uint8_t* p) {
         // A run is two tag bytes, a 16-bit length and its data. The first takes 4 + 2 bytes, so
         // the next starts at 6; that one takes 4 + 4, which leads to 14. A tag without data takes
         // two bytes, so the end mark is at 16.
         p[0] = 5, p[1] = 2, PutU16BE(p + 2, 2), PutU16BE(p + 4, 0x1234);
         p[6] = 7, p[7] = 0, PutU16BE(p + 8, 4), PutU32BE(p + 10, 0x0A0B0C0D);
         p[14] = 0x81, p[15] = 0, p[16] = 0x80;
       },
       [](const uint8_t* p) {
         // The two tag bytes change places as one 16-bit value, so tag 5 moves from byte 0 to byte
         // 1.
         EXPECT_EQ(p[0], 2); EXPECT_EQ(p[1], 5); EXPECT_EQ(GetI16LE(p + 4), 0x1234);
         EXPECT_EQ(GetI32LE(p + 10), 0x0A0B0C0D); EXPECT_EQ(p[15], 0x81);
       }},
      {"-256 run longer than its record", -256, 12, 0,
       [](uint8_t* p) { p[0] = 9, p[1] = 0, PutU16BE(p + 2, 40); }, nullptr},
      {"-256 list without its end", -256, 4, 0,
       [](uint8_t* p) { p[0] = 0x81, p[1] = 0, p[2] = 0x81, p[3] = 0; }, nullptr},
  };
  for (const Case& c : cases) {
    Bytes b(size_t(c.length), 0);
    if (c.stored) c.stored(b.data());
    EXPECT_EQ(ConvertSettingsRecord(b.data(), c.length, c.id, 60), c.result) << c.name;
    // After a refusal the record's contents are not examined, as it may be partly converted.
    if (c.check && c.result) c.check(b.data());
  }
}

struct AlertSeen {
  int16_t alert = 0;
  std::string text;
};
// Global because the alert sink is a plain function and can carry no state. A test clears it
// before use.
AlertSeen gAlert;
void CollectAlert(int16_t alert, int32_t) {
  gAlert.alert = alert;
  const unsigned char* p = GetAlertParam(1);
  // The parameter is a length-prefixed string: its first byte is the length and the text follows
  // without relying on a terminator.
  gAlert.text.assign(reinterpret_cast<const char*>(p + 1), p[0]);
}

class ChartStoreConversion : public KeyedStoreConversion {
 protected:
  void SetUp() override {
    KeyedStoreConversion::SetUp();
    ResetCurrentChart();
  }
  void TearDown() override {
    ResetCurrentChart();
    KeyedStoreConversion::TearDown();
  }
  // A chart store in the other byte order: records by their templates (fixed layouts reverse
  // to themselves), the store's tables by the test's writer.
  static void ToStored(Handle store) {
    WriteBigEndian(reinterpret_cast<uint8_t*>(*store), 0, false, [](uint8_t*, int32_t, int16_t) {});
  }
};

Bytes GeneralRecord(uint32_t flags) {
  Bytes g(80, 0);
  pwbytes::PutU32LE(g.data() + 4, flags);
  // The record is reversed here by its own template, because the chart fixture's writer turns
  // round only the tables.
  SwapByResourceTemplate(g.data(), 80, -12, 60);
  return g;
}

TEST_F(ChartStoreConversion, AxisTitlesMoveWhenTheGeneralRecordAsks) {
  struct Case {
    uint32_t flags;
    Bytes expectedStart;
  };
  // Bytes 40 to 45 of the title start as 2, 0, 'A', 0, 'B', 0. With flag 0x4 the letters move down
  // over the leading 16-bit value; without it the six bytes stay as they were.
  for (const Case& c : {Case{0x4, {'A', 0, 'B', 0, 0, 0}}, Case{0x0, {2, 0, 'A', 0, 'B', 0}}}) {
    Handle store = NewKeyedStore(kKeyedStoreSparse);
    Put(store, 0, 1, GeneralRecord(c.flags));
    ASSERT_GT(KeyedStoreNewBlock(store, 0, kKeyedStoreSparse, -42), 0);
    Bytes title(184, 0);
    title[40] = 2, title[42] = 'A', title[44] = 'B';
    Put(store, -42, 2, title);
    Put(store, 0, 131, Bytes(64, 0));
    Put(store, 0, 5, Bytes(2, 0));
    // Key 5 starts where key 131 starts: a record of length 0 (its two bytes go to key 1).
    for (int i = 0; i < pwbytes::GetU16LE(*store + 8); ++i) {
      char* e = *store + 16 + 8 * i;
      // Sparse entries keep the key at 0 and the offset at 4. Moving key 5's offset on by its two
      // bytes makes it equal to key 131's, and this must happen while the index is still in host
      // order.
      if (GetI16LE(e) == 5) pwbytes::PutU32LE(e + 4, uint32_t(GetI32LE(e + 4) + 2));
    }
    ToStored(store);

    Handle other = NewKeyedStore(kKeyedStoreSparse);
    CurrentChart().store = other;
    EXPECT_EQ(ByteOrderDispatch(5, store, nullptr, 1, 60), 1) << c.flags;
    // The conversion may work through the current chart, but has to leave the caller's store there
    // afterwards.
    EXPECT_EQ(CurrentChart().store, other);
    Bytes got(184, 0);
    const int32_t block = KeyedStoreFind(store, 0, -42);
    ASSERT_EQ(KeyedStoreGet(store, block, 2, got.data(), 184), 0);
    EXPECT_EQ(Bytes(got.begin() + 40, got.begin() + 46), c.expectedStart) << c.flags;
    // Detaches the store before it is disposed of, so the current chart doesn't keep a dead handle
    // until TearDown.
    CurrentChart().store = nullptr;
    pwml_DisposeHandle(other);
    pwml_DisposeHandle(store);
  }
}

TEST_F(ChartStoreConversion, CellProcessDataOfAnotherKindIsRefused) {
  Handle store = NewKeyedStore(kKeyedStoreSparse);
  Put(store, 0, 1, GeneralRecord(0));
  ASSERT_GT(KeyedStoreNewBlock(store, 0, kKeyedStoreSparse, -285), 0);
  Put(store, -285, 2, Bytes(8, 0));
  ToStored(store);
  gAlert = {};
  SetErrorMessageSink(&CollectAlert);
  EXPECT_EQ(ByteOrderDispatch(5, store, nullptr, 1, 60), 0);
  // Removes the sink before the checks, so later tests don't report into this one's record.
  SetErrorMessageSink(nullptr);
  EXPECT_EQ(gAlert.alert, kAlertGeneral);
  EXPECT_EQ(gAlert.text, "Unexpected Process Data ID:  PROC_CELLS_ID");
  // A refused store must not stay behind as the current one.
  EXPECT_EQ(CurrentChart().store, nullptr);
  pwml_DisposeHandle(store);
}

TEST_F(ChartStoreConversion, WithoutAGeneralRecordTheStoreFails) {
  Handle store = NewKeyedStore(kKeyedStoreSparse);
  Put(store, 0, 2, Bytes(216, 0));
  ToStored(store);
  EXPECT_EQ(ByteOrderDispatch(5, store, nullptr, 1, 60), 0);
  EXPECT_EQ(CurrentChart().store, nullptr);
  pwml_DisposeHandle(store);
}

TEST_F(KeyedStoreConversion, RecordKindsOfTheStores) {
  struct Case {
    const char* name;
    int16_t kind;
    int16_t version;
    int16_t key;
    Bytes stored;
    int16_t result;
    Bytes host;
  };
  // The text record has 26 fixed bytes, with the text length at byte 16: length 2 makes 28 and
  // fits exactly, length 9 would need 35. The four bytes of 9 belong to no converted value and
  // must come through unchanged.
  const Case cases[] = {
      {"text record", 15, 60, 1,
       {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 2, 0, 1, 9, 9, 9, 9, 0, 5, 'h', 'i'}, 1,
       {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 2, 0, 1, 0, 9, 9, 9, 9, 5, 0, 'h', 'i'}},
      {"text record, text beyond it", 15, 60, 1,
       {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 9, 0, 1, 9, 9, 9, 9, 0, 5, 'h', 'i'}, 0,
       {}},
      {"short data references", 3, 60, 1, {0, 1, 0, 2}, 0, {}},
      {"data references of key 1", 3, 60, 1, {0, 1, 0, 2, 9, 9, 9, 9}, 1, {1, 0, 2, 0, 9, 9, 9, 9}},
      {"entries beyond the record", 3, 60, 2, {0, 2, 0, 0, 0, 0}, 0, {}},
  };
  for (const Case& c : cases) {
    Handle store = NewKeyedStore(kKeyedStoreSparse);
    Put(store, 0, c.key, c.stored);
    // The records were put in big-endian already, so only the tables are reversed here.
    WriteBigEndian(reinterpret_cast<uint8_t*>(*store), 0, false, [](uint8_t*, int32_t, int16_t) {});
    EXPECT_EQ(ByteOrderDispatch(c.kind, store, nullptr, 0, c.version), c.result) << c.name;
    if (c.result) {
      Bytes got(c.host.size(), 0);
      ASSERT_EQ(KeyedStoreGet(store, 0, c.key, got.data(), int32_t(got.size())), 0);
      EXPECT_EQ(got, c.host) << c.name;
    }
    pwml_DisposeHandle(store);
  }
}

}  // namespace
