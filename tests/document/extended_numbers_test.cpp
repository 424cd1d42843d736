#include "document/extended_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

using namespace pwextended;
using Bytes = std::vector<uint8_t>;

const Bytes kExtendedOne = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};

Bytes ExtendedBytes(double d) {
  Bytes b(10);
  pwbytes::ExtendedToBytesLE(d, b.data());
  return b;
}

double MemoryDouble(const uint8_t* field) { return pwbytes::GetF64LE(field); }

class ExtendedNumbers : public ::testing::Test {
 protected:
  void SetUp() override { ResetExtendedTemplates(); }
  void TearDown() override { ResetExtendedTemplates(); }
  static void Lock() {
    ASSERT_TRUE(UseExtendedTemplates(1));
    ASSERT_TRUE(LockExtendedTemplates(1));
  }
  static void Unlock() {
    EXPECT_TRUE(LockExtendedTemplates(0));
    EXPECT_TRUE(UseExtendedTemplates(0));
  }
};

TEST_F(ExtendedNumbers, FieldConversion) {
  const double denormal = std::numeric_limits<double>::denorm_min() * 7;
  for (double v : {1.0, 0.0, -2.5, denormal, 1e300, -1e-300}) {
    SCOPED_TRACE(v);
    Bytes field = ExtendedBytes(v);
    ConvertExtended(field.data(), 1);
    EXPECT_EQ(MemoryDouble(field.data()), v);
    ConvertExtended(field.data(), 0);
    EXPECT_EQ(field, ExtendedBytes(v));
  }
  Bytes one = kExtendedOne;
  ConvertExtended(one.data(), 1);
  EXPECT_EQ(MemoryDouble(one.data()), 1.0);
  EXPECT_EQ(one[8], 0xFF);  // the last two bytes stay
  ConvertExtended(one.data(), 0);
  EXPECT_EQ(one, kExtendedOne);

  Bytes nan(10);
  pwbytes::PutF64LE(nan.data(), std::numeric_limits<double>::quiet_NaN());
  ConvertExtended(nan.data(), 0);
  ConvertExtended(nan.data(), 1);
  EXPECT_TRUE(std::isnan(MemoryDouble(nan.data())));
}

TEST_F(ExtendedNumbers, ZeroExponentWordPatch) {
  // A double under a zero last word is read with the exponent word 0x4003.
  Bytes field(10);
  pwbytes::PutF64LE(field.data(), 1.0);
  Bytes patched = field;
  patched[8] = 0x03;
  patched[9] = 0x40;
  const double expected = pwbytes::ExtendedFromBytesLE(patched.data());
  ConvertExtended(field.data(), 1);
  EXPECT_EQ(field[8], 0x03);
  EXPECT_EQ(field[9], 0x40);
  EXPECT_EQ(MemoryDouble(field.data()), expected);

  // Zero (either sign) and a NaN: zero stays, the NaN is patched like any non-zero double.
  Bytes zero(10);
  zero[7] = 0x80;
  ConvertExtended(zero.data(), 1);
  EXPECT_EQ(zero[8], 0);
  EXPECT_EQ(MemoryDouble(zero.data()), 0.0);
  Bytes nan(10);
  pwbytes::PutF64LE(nan.data(), std::numeric_limits<double>::quiet_NaN());
  ConvertExtended(nan.data(), 1);
  EXPECT_EQ(nan[9], 0x40);
}

TEST_F(ExtendedNumbers, TemplatesSumWithinTheirSizeWords) {
  Lock();
  int32_t pos = 0;
  for (int k = 0; k < kTemplateCount; ++k) {
    const int32_t id = kFirstTemplate - k;
    SCOPED_TRACE(id);
    ASSERT_LT(pos, kExtendedTemplateValues);
    const int32_t size = kExtendedTemplates[pos];
    EXPECT_EQ(ExtendedTemplateSize(id), size);
    int32_t total = 0;
    for (++pos; kExtendedTemplates[pos] != kTemplateEnd; ++pos) {
      const int32_t element = kExtendedTemplates[pos];
      ASSERT_TRUE(element > 0 || element == kExtendedField ||
                  (element <= kFirstTemplate && element >= kLastTemplate && element != id))
          << element;
      total += ExtendedTemplateSize(element);
    }
    ++pos;
    EXPECT_LE(total, size);
  }
  EXPECT_EQ(pos, kExtendedTemplateValues);
  // The records whose elements fill them exactly.
  for (int32_t id : {-106, -108, -131, -132, -133, -136, -138, -140, -142, -143}) {
    Bytes rec(size_t(ExtendedTemplateSize(id)));
    EXPECT_TRUE(SwapRecordByTemplate(rec.data(), int32_t(rec.size()), id, 1)) << id;
  }
  Unlock();
}

TEST_F(ExtendedNumbers, RecordsByTemplate) {
  Lock();
  // t113 (24): 4, X.
  Bytes rec(24, 0);
  std::memcpy(rec.data() + 4, ExtendedBytes(3.5).data(), 10);
  Bytes before = rec;
  EXPECT_TRUE(SwapRecordByTemplate(rec.data(), 24, 24, 1));
  EXPECT_EQ(rec, before);
  EXPECT_TRUE(SwapRecordByTemplate(rec.data(), 24, -113, 1));
  EXPECT_EQ(MemoryDouble(rec.data() + 4), 3.5);
  EXPECT_TRUE(SwapRecordByTemplate(rec.data(), 24, -113, 0));
  EXPECT_EQ(rec, before);

  // Two items; 36 bytes are not a whole multiple.
  Bytes two(48, 0);
  std::memcpy(two.data() + 4, ExtendedBytes(1.0).data(), 10);
  std::memcpy(two.data() + 28, ExtendedBytes(2.0).data(), 10);
  EXPECT_TRUE(SwapRecordByTemplate(two.data(), 48, -113, 1));
  EXPECT_EQ(MemoryDouble(two.data() + 28), 2.0);
  Bytes odd(36, 0);
  EXPECT_FALSE(SwapRecordByTemplate(odd.data(), 36, -113, 1));

  // A short record converts its whole elements only: t109 (32) is X, X.
  Bytes shortRec(25, 0xEE);
  std::memcpy(shortRec.data(), ExtendedBytes(4.0).data(), 10);
  std::memcpy(shortRec.data() + 10, ExtendedBytes(5.0).data(), 10);
  EXPECT_TRUE(SwapRecordByTemplate(shortRec.data(), 20, -109, 1));
  EXPECT_EQ(MemoryDouble(shortRec.data()), 4.0);
  EXPECT_EQ(MemoryDouble(shortRec.data() + 10), 5.0);
  Bytes cut(15, 0);
  std::memcpy(cut.data(), ExtendedBytes(6.0).data(), 10);
  std::memcpy(cut.data() + 10, ExtendedBytes(7.0).data(), 5);
  const Bytes tail(cut.begin() + 10, cut.end());
  EXPECT_TRUE(SwapRecordByTemplate(cut.data(), 15, -109, 1));
  EXPECT_EQ(MemoryDouble(cut.data()), 6.0);
  EXPECT_EQ(Bytes(cut.begin() + 10, cut.end()), tail);

  // Nested: t103 (40) inside t102 at offset 4, its fields at 2 and 12.
  Bytes nested(184, 0);
  std::memcpy(nested.data() + 6, ExtendedBytes(8.0).data(), 10);
  EXPECT_TRUE(SwapRecordByTemplate(nested.data(), 184, -102, 1));
  EXPECT_EQ(MemoryDouble(nested.data() + 6), 8.0);

  EXPECT_FALSE(SwapRecordByTemplate(rec.data(), 24, -50, 1));
  EXPECT_FALSE(SwapRecordByTemplate(rec.data(), 24, -144, 1));
  Unlock();
}

TEST_F(ExtendedNumbers, IndexUseAndLock) {
  Bytes rec(24, 0);
  EXPECT_EQ(ExtendedTemplateSize(-113), -1);
  EXPECT_FALSE(SwapRecordByTemplate(rec.data(), 24, -113, 1));
  ASSERT_TRUE(UseExtendedTemplates(1));
  ASSERT_TRUE(UseExtendedTemplates(1));
  EXPECT_EQ(ExtendedTemplateSize(-113), -1);
  ASSERT_TRUE(LockExtendedTemplates(1));
  EXPECT_FALSE(LockExtendedTemplates(1));
  EXPECT_EQ(ExtendedTemplateSize(-113), 24);
  EXPECT_EQ(ExtendedTemplateSize(-1), 10);
  EXPECT_EQ(ExtendedTemplateSize(7), 7);
  EXPECT_EQ(ExtendedTemplateSize(-144), 0);
  EXPECT_EQ(ExtendedTemplateSize(-2), 0);
  ASSERT_TRUE(LockExtendedTemplates(0));
  EXPECT_FALSE(LockExtendedTemplates(0));
  EXPECT_TRUE(UseExtendedTemplates(0));
  EXPECT_TRUE(UseExtendedTemplates(0));
  EXPECT_EQ(ExtendedTemplateUsers(), 0);
  // Unbalanced: below zero, then an acquire that builds nothing.
  EXPECT_FALSE(UseExtendedTemplates(0));
  EXPECT_EQ(ExtendedTemplateUsers(), -1);
  EXPECT_TRUE(UseExtendedTemplates(1));
  EXPECT_EQ(ExtendedTemplateUsers(), 0);
  // A lock without an index acquires one that nothing releases.
  EXPECT_TRUE(LockExtendedTemplates(1));
  EXPECT_EQ(ExtendedTemplateUsers(), 1);
  EXPECT_TRUE(LockExtendedTemplates(0));
}

TEST_F(ExtendedNumbers, SpecialLayouts) {
  Lock();
  Bytes main(kMainChartRecordSize, 0);
  main[32] = 0x40;
  std::memcpy(main.data() + 40, ExtendedBytes(9.0).data(), 10);
  main[552] = 0x80;  // text: not a number
  std::memcpy(main.data() + 560, ExtendedBytes(9.0).data(), 10);
  std::memcpy(main.data() + 3984, ExtendedBytes(10.0).data(), 10);
  EXPECT_FALSE(SwapRecordByTemplate(main.data(), kMainChartRecordSize - 1, kMainChartRecord, 1));
  EXPECT_TRUE(SwapRecordByTemplate(main.data(), kMainChartRecordSize, kMainChartRecord, 1));
  EXPECT_EQ(MemoryDouble(main.data() + 40), 9.0);
  EXPECT_EQ(Bytes(main.begin() + 560, main.begin() + 570), ExtendedBytes(9.0));
  EXPECT_EQ(MemoryDouble(main.data() + 3984), 10.0);

  // Counted lists: the count must fit the record.
  Bytes shorts = {2, 0, 1, 0, 2, 0};
  EXPECT_TRUE(SwapRecordByTemplate(shorts.data(), 6, kCountedShorts, 1));
  EXPECT_FALSE(SwapRecordByTemplate(shorts.data(), 5, kCountedShorts, 1));
  Bytes entries(2 + 16 * 2 + 6, 0);
  entries[0] = 2;
  std::memcpy(entries.data() + 8, ExtendedBytes(11.0).data(), 10);
  std::memcpy(entries.data() + 24, ExtendedBytes(12.0).data(), 10);
  EXPECT_TRUE(SwapRecordByTemplate(entries.data(), int32_t(entries.size()), kCountedEntries16, 1));
  EXPECT_EQ(MemoryDouble(entries.data() + 24), 12.0);
  entries[0] = 3;
  EXPECT_FALSE(SwapRecordByTemplate(entries.data(), int32_t(entries.size()), kCountedEntries16, 1));

  // Style runs: tag 5 sub 1 holds a number; tag 0x81 has no data; a list that runs out fails.
  Bytes runs = {0x81, 0, 7, 0, 4, 0, 1, 2, 3, 4, 5, 1, 10, 0};
  const Bytes number = ExtendedBytes(13.0);
  runs.insert(runs.end(), number.begin(), number.end());
  runs.push_back(0);
  EXPECT_TRUE(SwapRecordByTemplate(runs.data(), int32_t(runs.size()), kStyleRunList, 1));
  EXPECT_EQ(MemoryDouble(runs.data() + 14), 13.0);
  EXPECT_FALSE(SwapRecordByTemplate(runs.data(), int32_t(runs.size()) - 1, kStyleRunList, 1));
  Bytes overlong = {5, 1, 200, 0, 0};
  EXPECT_FALSE(SwapRecordByTemplate(overlong.data(), 5, kStyleRunList, 1));

  // The text-style block: three lists, each followed by bytes up to 0x7F or 0.
  Bytes block(28, 0);
  block.insert(block.end(), {0x00, 0x7F, 0x81, 0x00, 0x00, 0x33, 0x00, 0x00});
  EXPECT_TRUE(SwapRecordByTemplate(block.data(), int32_t(block.size()), kTextStyleBlock, 1));
  EXPECT_FALSE(SwapRecordByTemplate(block.data(), 31, kTextStyleBlock, 1));

  // Object data: the fourth section by the three lengths before it, bounded by the record.
  Bytes object(136 + 8 + 60, 0);
  object[0] = 3;
  object[8] = 8;
  object[20] = 60;
  std::memcpy(object.data() + 144 + 24, ExtendedBytes(14.0).data(), 10);
  std::memcpy(object.data() + 144 + 40, ExtendedBytes(15.0).data(), 10);
  EXPECT_TRUE(SwapRecordByTemplate(object.data(), int32_t(object.size()), kObjectData, 1));
  EXPECT_EQ(MemoryDouble(object.data() + 144 + 40), 15.0);
  object[12] = 0xFF;
  object[13] = 0xFF;
  object[14] = 0xFF;
  object[15] = 0x7F;
  const Bytes kept = object;
  EXPECT_FALSE(SwapRecordByTemplate(object.data(), int32_t(object.size()), kObjectData, 1));
  EXPECT_EQ(object, kept);
  object[0] = 2;
  EXPECT_TRUE(SwapRecordByTemplate(object.data(), int32_t(object.size()), kObjectData, 1));
  Unlock();
}

Handle HandleOf(const Bytes& b) {
  Handle h = pwml_NewHandle(Size(b.size()));
  if (h && !b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}

Bytes BytesOf(Handle h) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(p, p + pwml_GetHandleSize(h));
}

TEST_F(ExtendedNumbers, StoredKinds) {
  ASSERT_TRUE(UseExtendedTemplates(1));
  // Kind 18: the fields at 6, 16, 40 and 50.
  Bytes axis(60, 0);
  for (int off : {6, 16, 40, 50}) std::memcpy(axis.data() + off, ExtendedBytes(off).data(), 10);
  Handle h = HandleOf(axis);
  EXPECT_TRUE(SwapRecordByKind(18, h, 0, 1));
  EXPECT_EQ(MemoryDouble(reinterpret_cast<uint8_t*>(*h) + 50), 50.0);
  EXPECT_TRUE(SwapRecordByKind(18, h, 0, 0));
  EXPECT_EQ(BytesOf(h), axis);
  // A kind without a converter, and a locked index, which fails the call.
  EXPECT_TRUE(SwapRecordByKind(7, h, 0, 1));
  ASSERT_TRUE(LockExtendedTemplates(1));
  EXPECT_FALSE(SwapRecordByKind(18, h, 0, 1));
  ASSERT_TRUE(LockExtendedTemplates(0));

  // Kind 2, a data grid of 1 x 0 (2 x 1 cells), one cell a number.
  Bytes grid(4 + 24 + 8 + 20, 0);
  grid[0] = 4;                         // header at 4
  grid[4 + 4] = 1;                     // rows
  grid[4 + 12] = 32;                   // table size: cells from 36
  grid[4 + 24] = 1;                    // cell word at header + table + 1
  grid[4 + 32 + 1 + 3] = 0x40;         // its flag byte
  std::memcpy(grid.data() + 4 + 32 + 1 + 8, ExtendedBytes(16.0).data(), 10);
  grid.resize(4 + 32 + 1 + 18, 0);
  Handle g = HandleOf(grid);
  EXPECT_TRUE(SwapRecordByKind(2, g, 0, 1));
  EXPECT_EQ(MemoryDouble(reinterpret_cast<uint8_t*>(*g) + 45), 16.0);
  // A cell word that names a cell past the record fails and writes nothing.
  grid[4 + 24] = 40;
  pwml_DisposeHandle(g);
  g = HandleOf(grid);
  EXPECT_FALSE(SwapRecordByKind(2, g, 0, 1));
  EXPECT_EQ(BytesOf(g), grid);

  // Kind 30 with the flag: offsets of object-data records, bounded by the handle.
  Bytes layers(24, 0);
  layers[8] = 1;
  layers[18] = 200;
  Handle l = HandleOf(layers);
  EXPECT_FALSE(SwapRecordByKind(30, l, 1, 1));

  // Kind 10: object kind 0 fails, 15 by its template, others unchanged; the copy keeps the
  // caller's handle as it was.
  Bytes object(144, 0);
  std::memcpy(object.data() + 16, ExtendedBytes(17.0).data(), 10);
  Handle o = HandleOf(object);
  EXPECT_FALSE(SwapRecordByKind(10, o, 0, 1));
  EXPECT_TRUE(SwapRecordByKind(10, o, 3, 1));
  EXPECT_EQ(BytesOf(o), object);
  Handle copy = CopySwappedRecord(10, o, 15, 1);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, o);
  EXPECT_EQ(BytesOf(o), object);
  EXPECT_EQ(MemoryDouble(reinterpret_cast<uint8_t*>(*copy) + 16), 17.0);
  EXPECT_EQ(CopySwappedRecord(10, o, 0, 1), nullptr);
  EXPECT_EQ(CopySwappedRecord(7, o, 0, 1), o);

  for (Handle x : {h, g, l, o, copy}) pwml_DisposeHandle(x);
  EXPECT_TRUE(UseExtendedTemplates(0));
}

TEST_F(ExtendedNumbers, SettingsStoreRecords) {
  ASSERT_TRUE(UseExtendedTemplates(1));
  // A sparse store of one record, key 74 (template -113: 4, X), at level 1.
  Bytes store(16 + 8 + 24, 0);
  pwbytes::PutU32LE(store.data(), uint32_t(store.size()));
  store[4] = 1;
  store[8] = 1;
  pwbytes::PutU16LE(store.data() + 16, 74);
  pwbytes::PutU32LE(store.data() + 20, 24);
  std::memcpy(store.data() + 24 + 4, ExtendedBytes(18.0).data(), 10);
  Handle s = HandleOf(store);
  EXPECT_TRUE(SwapRecordByKind(5, s, 1, 1));
  EXPECT_EQ(MemoryDouble(reinterpret_cast<uint8_t*>(*s) + 28), 18.0);
  EXPECT_TRUE(SwapRecordByKind(5, s, 1, 0));
  EXPECT_EQ(BytesOf(s), store);
  // A record of a family past the map fails; an offset past the block fails.
  pwbytes::PutU16LE(store.data() + 16, 400);
  pwml_DisposeHandle(s);
  s = HandleOf(store);
  EXPECT_FALSE(SwapRecordByKind(5, s, 1, 1));
  pwbytes::PutU16LE(store.data() + 16, 74);
  pwbytes::PutU32LE(store.data() + 20, 100);
  pwml_DisposeHandle(s);
  s = HandleOf(store);
  EXPECT_FALSE(SwapRecordByKind(5, s, 1, 1));
  pwml_DisposeHandle(s);
  EXPECT_EQ(SettingsRecordExtendedTemplate(210), -148);
  EXPECT_EQ(SettingsRecordExtendedTemplate(211), -133);
  EXPECT_EQ(SettingsRecordExtendedTemplate(3), 0);
  EXPECT_TRUE(UseExtendedTemplates(0));
}

TEST_F(ExtendedNumbers, LayoutRecordsAndPreferences) {
  Bytes rec(80, 0);
  struct Case {
    int16_t kind;
    bool ok;
  };
  for (const Case& c : {Case{0, true}, Case{2, true}, Case{4, true}, Case{6, false},
                        Case{7, true}, Case{9, false}})
    EXPECT_EQ(SwapLayoutRecordNumbers(c.kind, rec.data(), 62, 1), c.ok) << c.kind;

  Bytes prefs(800, 0);
  prefs[0] = 22;
  std::memcpy(prefs.data() + 784, ExtendedBytes(19.0).data(), 10);
  Handle p = HandleOf(prefs);
  EXPECT_TRUE(ConvertPreferenceNumbers(p, 1));
  EXPECT_EQ(MemoryDouble(reinterpret_cast<uint8_t*>(*p) + 784), 19.0);
  pwml_SetHandleSize(p, 780);
  EXPECT_FALSE(ConvertPreferenceNumbers(p, 1));
  pwml_DisposeHandle(p);
}

}  // namespace
