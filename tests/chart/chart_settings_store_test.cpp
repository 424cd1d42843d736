/*
 * Exercises the chart record store: reads, writes, defaults, part overrides, change tracking,
 * handle-valued records and the copy with two axes swapped. A record is addressed by an id, a sub
 * key and a third key; a negative id names a family block with members, and a negative sub key a
 * block nested in it. A read of an absent record falls back on the defaults operation of the
 * current chart type, and a write outside bulk mode first notes in the change record what differs.
 * All of this works on the store in CurrentChart(), so tests that put another store there must put
 * the fixture's own one back before relying on it.
 */
#include "chart/chart_settings_store.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/part_overrides.h"
#include "core/keyed_store.h"
#include "objects/object_record_offsets.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace pwbytes;

// Chart type 1's defaults as far as these tests need them: the chart record, the axis records
// (in use, 0 to 10 by 1, and an axis-id word that is not the member's), and record 7, whose
// default is the first word of record 5 plus one (a defaults operation that reads the store).
PWStatus Type1Defaults(ChartRecordRequest* r) {
  auto* b = static_cast<uint8_t*>(r->buffer);
  // The operation sees the id as the caller gave it, -2 for an axis and 1 for the chart record, so
  // the sign is dropped before choosing.
  switch (r->id < 0 ? -r->id : r->id) {
    case 1:
      PutU16LE(b, 1);
      PutU32LE(b + 4, 0x400008);
      PutF64LE(b + 8, 1.25);
      PutF64LE(b + 24, 0.25);
      PutU32LE(b + 36, 256);
      PutU32LE(b + 40, 256);
      return kStatusOK;
    case 2:
      // Only the fields that are not zero are written; the rest relies on the buffer being zeroed
      // before the operation is called.
      PutF64LE(b + 40, 10.0);
      PutF64LE(b + 72, 1.0);
      PutU16LE(b + 112, 1);
      PutU16LE(b + 174, 99);
      return kStatusOK;
    case 7: {
      uint8_t five[8];
      // Only a status above zero is a failure. kStatusChartRecordAbsent is not above zero, so a
      // record 5 that was itself defaulted still serves.
      if (PWStatus s = GetChartRecord(5, 0, 0, five, 8); s > 0) return s;
      PutU32LE(b, GetU32LE(five) + 1);
      return kStatusOK;
    }
    default:
      return SetDefaultElementAttributes(r);
  }
}

// Lays the override's bytes over the front of the record.
// An override of the font and the size of a part's text: bytes A1 A2 (font) and A3 (size).
PartOverrideRecord FontAndSizeOverride() {
  PartOverrideRecord record{};
  // The mask lets style bytes 0 to 2 through. Byte 3 is filled as well, so an override that copies
  // one byte too many shows up in the read.
  record.mask = kOverrideStyle | kOverrideFont | kOverrideSize;
  record.style[0] = 0xA1;
  record.style[1] = 0xA2;
  record.style[2] = 0xA3;
  record.style[3] = 0xA4;  // not named by the mask
  return record;
}

// Bytes that step by 7 and wrap at 256, so Pattern(4, 3) is 3, 10, 17, 24. As 7 is odd, no value
// returns within 256 bytes, which exposes shifted data, and the seed tells records apart.
Bytes Pattern(int32_t n, uint8_t seed) {
  Bytes b(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) b[size_t(i)] = uint8_t(seed + i * 7);
  return b;
}

class ChartStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCurrentChart();
    ClearTypeDefaults();
    SetTypeDefaults(1, Type1Defaults);
    store_ = NewKeyedStore(kKeyedStoreSparse);
    ASSERT_NE(store_, nullptr);
    const uint8_t zero[kChartChangeRecordSize] = {};
    // A write outside bulk mode fails with kStatusNotFound when the change record is missing, so
    // it has to be in place before the tests write.
    ASSERT_EQ(KeyedStorePut(store_, 0, kChartChangeRecordId, zero, sizeof zero), kStatusOK);
    CurrentChart().store = store_;
    CurrentChart().chartType = 1;
  }
  void TearDown() override {
    ResetCurrentChart();
    ClearTypeDefaults();
    // Disposal goes through store_ because tests may set CurrentChart().store to null or to a
    // copy.
    if (store_) pwml_DisposeHandle(store_);
  }

  // Copies the bytes out, so the snapshot stays as it was while later writes change, grow or move
  // the block.
  Bytes StoreBytes() const { return Bytes(*store_, *store_ + pwml_GetHandleSize(store_)); }
  // The change record is 16 little-endian words; word w starts at byte 4 * w.
  uint32_t ChangeWord(int w) const {
    uint8_t rec[kChartChangeRecordSize];
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns one.
    EXPECT_EQ(KeyedStoreGet(store_, 0, kChartChangeRecordId, rec, sizeof rec), kStatusOK);
    return GetU32LE(rec + 4 * w);
  }
  void ClearChanges() {
    const uint8_t zero[kChartChangeRecordSize] = {};
    ASSERT_EQ(KeyedStorePut(store_, 0, kChartChangeRecordId, zero, sizeof zero), kStatusOK);
  }
  bool BitmapHas(int32_t id) const {
    int word;
    uint32_t bit;
    // The position test comes first: for an id outside the bitmap, word and bit are not used.
    return ChangeBitmapPosition(id, &word, &bit) && (ChangeWord(word) & bit) != 0;
  }
  bool BitmapEmpty() const {
    for (int w = kChangeWordBitmap; w < 16; ++w)
      if (ChangeWord(w)) return false;
    return true;
  }

  Handle store_ = nullptr;
};

// ---- defaults chain ----

TEST_F(ChartStoreTest, AbsentAxisReadsTypeDefaultsAndLeavesStoreAlone) {
  const Bytes before = StoreBytes();
  uint8_t axis[216];
  // The 0xAB fill makes any byte that the read leaves alone stand out.
  std::memset(axis, 0xAB, sizeof axis);
  EXPECT_EQ(GetChartRecord(-2, 3, 0, axis, 216), kStatusChartRecordAbsent);
  EXPECT_EQ(GetF64LE(axis + 40), 10.0);
  EXPECT_EQ(GetI16LE(axis + 112), 1);
  EXPECT_EQ(axis[200], 0);  // defaults start from a zeroed buffer
  EXPECT_EQ(StoreBytes(), before);
}

TEST_F(ChartStoreTest, DefaultsChainByChartType) {
  struct Row {
    const char* name;
    int16_t type;
    int16_t id;
    PWStatus status;
    bool bufferTouched;
  };
  const Row rows[] = {
      {"type's own default", 1, 1, kStatusChartRecordAbsent, true},
      {"type passes an unknown id on", 1, 40, kStatusChartNoDefault, false},
      {"type without defaults operation", 5, 1, kStatusChartNoDefault, false},
      {"type outside the table: zeroes", 80, 1, kStatusChartRecordAbsent, true},
      {"negative type: zeroes", -3, 1, kStatusChartRecordAbsent, true},
  };
  // Type 5's defaults slot is emptied for the test, whatever the type defaults.
  const TypeDefaults defaults = GetTypeDefaults(5);
  SetTypeDefaults(5, nullptr);
  // An ASSERT leaves the test at the point of failure; the destructor puts slot 5 back on that
  // path too.
  struct Restore {
    TypeDefaults op;
    ~Restore() { SetTypeDefaults(5, op); }
  } restore{defaults};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CurrentChart().chartType = row.type;
    uint8_t buf[80];
    std::memset(buf, 0xAB, sizeof buf);
    EXPECT_EQ(GetChartRecord(row.id, 0, 0, buf, 80), row.status);
    // Byte 79 is the last of the record. Defaults start by zeroing the buffer, so a surviving 0xAB
    // means that the read gave up before touching it.
    EXPECT_EQ(buf[79] != 0xAB, row.bufferTouched);
  }
  // The loop ended with type -3, which would give zeroes here instead of the defaults of type 1.
  CurrentChart().chartType = 1;
  ChartRecord rec;
  ASSERT_EQ(GetChartRecord(1, 0, 0, &rec, sizeof rec), kStatusChartRecordAbsent);
  // Type1Defaults wrote these values at byte offsets 4, 8, 24 and 36, so reading them as fields
  // also pins the layout of ChartRecord.
  EXPECT_EQ(rec.chartFlags, 0x400008u);
  EXPECT_EQ(rec.placeFractionH, 1.25);
  EXPECT_EQ(rec.placeFractionV, 0.25);
  EXPECT_EQ(rec.placedWidth, 256);
}

TEST_F(ChartStoreTest, StoredRecordsAreNeverDefaulted) {
  const Bytes axis = Pattern(216, 3);
  // A write that creates the record returns kStatusChartRecordAbsent, and one that finds it
  // returns kStatusOK. Both are successes, and the tests below use the difference to tell which
  // happened.
  ASSERT_EQ(SetChartRecord(-2, 1, 0, axis.data(), 216), kStatusChartRecordAbsent);
  Bytes got(216);
  EXPECT_EQ(GetChartRecord(-2, 1, 0, got.data(), 216), kStatusOK);
  EXPECT_EQ(got, axis);
}

TEST_F(ChartStoreTest, DefaultsOperationMayReadOtherRecords) {
  // The default of record 7 is read while record 7's own read is in progress.
  const uint8_t five[8] = {41, 0, 0, 0, 9, 9, 9, 9};
  ASSERT_EQ(SetChartRecord(5, 0, 0, five, 8), kStatusChartRecordAbsent);
  uint8_t seven[8] = {};
  ASSERT_EQ(GetChartRecord(7, 0, 0, seven, 8), kStatusChartRecordAbsent);
  // 41 from record 5 plus one. The 9s in its second half must not leak into record 7, whose own
  // second half stays zero.
  EXPECT_EQ(GetU32LE(seven), 42u);
  EXPECT_EQ(GetU32LE(seven + 4), 0u);
}

TEST_F(ChartStoreTest, ReadLimitsLeaveBufferAlone) {
  std::vector<uint8_t> buf(1001, uint8_t(0xAB));
  // Reads and declarations take at most 1000 bytes, and one byte more is refused before anything
  // is written.
  EXPECT_EQ(GetChartRecord(1, 0, 0, buf.data(), 1001), kStatusChartReadTooLong);
  EXPECT_EQ(buf, std::vector<uint8_t>(1001, 0xAB));
  EXPECT_EQ(GetChartRecord(1, 0, 0, buf.data(), -2), kStatusBadSize);
  EXPECT_EQ(DeclareChartRecord(1, 0, 0, 1001), kStatusChartReadTooLong);
  // The refused declaration must not leave an empty record behind.
  EXPECT_EQ(KeyedStoreFind(store_, 0, 1), 0);
  CurrentChart().store = nullptr;
  EXPECT_EQ(GetChartRecord(1, 0, 0, buf.data(), 8), kStatusNotFound);
  EXPECT_EQ(SetChartRecord(1, 0, 0, buf.data(), 8), kStatusNotFound);
}

// ---- writes and reads ----

TEST_F(ChartStoreTest, EverySizeClassWritesAndReadsBack) {
  // One id of each element record size.
  const int16_t ids[] = {109, 72, 71, 62, 74, 41, 22, 3, 33, 43, 54, 45, 50, 1, 317,
                         318, 276, 301, 42, 55, 2, 110};
  for (int16_t id : ids) {
    SCOPED_TRACE(id);
    const int32_t size = ElementRecordSize(id);
    ASSERT_GT(size, 0);
    // The seed is the id cut to a byte, so 317 gives 61; neighbouring records in the store hold
    // different bytes.
    const Bytes data = Pattern(size, uint8_t(id));
    EXPECT_EQ(SetChartRecord(id, 0, 0, data.data(), size), kStatusChartRecordAbsent);
    EXPECT_EQ(KeyedStoreSize(store_, 0, id), size);
    Bytes got(size_t(size), 0xEE);
    EXPECT_EQ(GetChartRecord(id, 0, 0, got.data(), size), kStatusOK);
    EXPECT_EQ(got, data);
    // The same write again finds the record there, hence the other status.
    EXPECT_EQ(SetChartRecord(id, 0, 0, data.data(), size), kStatusOK);
  }
  // Inserting records of many sizes shifts what lies behind them, so the structure of the whole
  // store is checked at the end.
  EXPECT_EQ(ValidateKeyedStore(store_, 0, true), kStatusOK);
}

TEST_F(ChartStoreTest, ElementRecordSizes) {
  // Size 0 stands for an id without an element record: a gap such as 16 or 96, an id past the end
  // such as 322, or a negative one. The family form -2 gives 0 although 2 gives 216.
  const struct {
    int16_t id;
    int32_t size;
  } rows[] = {{1, 80},   {2, 216},  {3, 40},   {15, 40},  {16, 0},   {38, 0},   {55, 200},
              {89, 4},   {94, 4},   {96, 0},   {109, 2},  {115, 328}, {170, 32}, {172, 0},
              {204, 32}, {222, 60}, {276, 136}, {303, 180}, {321, 36}, {322, 0},  {0, 0},
              {-2, 0},   {32767, 0}};
  for (const auto& row : rows) EXPECT_EQ(ElementRecordSize(row.id), row.size) << row.id;
}

TEST_F(ChartStoreTest, MemberWriteCreatesFamilyThenWritesInPlace) {
  const Bytes rec = Pattern(40, 1);
  EXPECT_EQ(SetChartRecord(-14, 3, 0, rec.data(), 40), kStatusChartRecordAbsent);
  EXPECT_EQ(KeyedStoreKind(store_, 0, -14), kKeyedStoreSparse);
  EXPECT_EQ(SetChartRecord(-14, 3, 0, rec.data(), 40), kStatusOK);
  // A shorter write changes the front and keeps the tail.
  const Bytes front = Pattern(20, 100);
  // The length passed to a write does not shrink the record: 20 bytes over 40 leave bytes 20 to 39
  // as they were.
  EXPECT_EQ(SetChartRecord(-14, 3, 0, front.data(), 20), kStatusOK);
  Bytes got(40);
  ASSERT_EQ(GetChartRecord(-14, 3, 0, got.data(), 40), kStatusOK);
  EXPECT_TRUE(std::equal(front.begin(), front.end(), got.begin()));
  EXPECT_TRUE(std::equal(rec.begin() + 20, rec.end(), got.begin() + 20));
  // A longer write grows the record.
  const Bytes longer = Pattern(60, 9);
  EXPECT_EQ(SetChartRecord(-14, 3, 0, longer.data(), 60), kStatusOK);
  // Looked up again after the write instead of being kept from before, as growing records can move
  // blocks.
  const int32_t family = KeyedStoreFind(store_, 0, -14);
  EXPECT_EQ(KeyedStoreSize(store_, family, 3), 60);
  EXPECT_EQ(ValidateKeyedStore(store_, 0, true), kStatusOK);
}

TEST_F(ChartStoreTest, ThreeLevelWriteMakesBothBlocks) {
  const Bytes rec = Pattern(12, 5);
  // Neither the family -5 nor the block -2 inside it exists yet, so one write has to make both and
  // then the record.
  EXPECT_EQ(SetChartRecord(-5, -2, 7, rec.data(), 12), kStatusChartRecordAbsent);
  EXPECT_EQ(SetChartRecord(-5, -2, 8, rec.data(), 12), kStatusChartRecordAbsent);
  Bytes got(12);
  EXPECT_EQ(GetChartRecord(-5, -2, 7, got.data(), 12), kStatusOK);
  EXPECT_EQ(got, rec);
  const int32_t family = KeyedStoreFind(store_, 0, -5);
  // KeyedStoreFind gives an offset relative to the block it searched, so the family's offset is
  // added to get one from the start of the store.
  const int32_t parts = family + KeyedStoreFind(store_, family, -2);
  EXPECT_EQ(KeyedStoreCount(store_, parts), 3);  // path record, 7 and 8
  EXPECT_EQ(ValidateKeyedStore(store_, 0, true), kStatusOK);
}

TEST_F(ChartStoreTest, KeysThatWouldDamageBlocksAreRefused) {
  const Bytes rec = Pattern(40, 1);
  ASSERT_EQ(SetChartRecord(-14, 3, 0, rec.data(), 40), kStatusChartRecordAbsent);
  ASSERT_EQ(SetChartRecord(-14, -3, 1, rec.data(), 8), kStatusChartRecordAbsent);
  const Bytes before = StoreBytes();
  // With a sub key of 0, or a third key of 0 under a nested block, the path stops at the block
  // itself, and a write would replace its structure with record bytes. Family -15 does not exist,
  // yet the same key is refused.
  const struct {
    int16_t id, sub, subsub;
  } rows[] = {{-14, 0, 0}, {-15, 0, 0}, {-14, -3, 0}, {-14, -3, -1}, {0, 0, 0}};
  for (const auto& k : rows) {
    EXPECT_EQ(SetChartRecord(k.id, k.sub, k.subsub, rec.data(), 40), kStatusStoreBadKey)
        << k.id << "," << k.sub << "," << k.subsub;
  }
  EXPECT_EQ(StoreBytes(), before);
  // The family block itself reads as one record.
  Bytes block(16);
  // Reading a block whole is allowed where writing it is not; byte 4 of the block holds its kind.
  EXPECT_EQ(GetChartRecord(-14, 0, 0, block.data(), 16), kStatusOK);
  EXPECT_EQ(block[4], kKeyedStoreSparse);
}

TEST_F(ChartStoreTest, DeclareWritesDefaultsOnlyWhenAbsent) {
  // Unlike a read or a write, a declaration returns kStatusOK when the record was absent, because
  // the defaults are now stored.
  EXPECT_EQ(DeclareChartRecord(-2, 2, 0, 216), kStatusOK);
  AxisRecord axis;
  ASSERT_EQ(GetChartRecord(-2, 2, 0, &axis, 216), kStatusOK);
  EXPECT_EQ(axis.majorStep, 1.0);
  axis.majorStep = 5.0;
  ASSERT_EQ(SetChartRecord(-2, 2, 0, &axis, 216), kStatusOK);
  const Bytes before = StoreBytes();
  // The changed step of 5.0 has to survive: declaring an existing record writes nothing, down to
  // the last byte of the store.
  EXPECT_EQ(DeclareChartRecord(-2, 2, 0, 216), kStatusOK);
  EXPECT_EQ(StoreBytes(), before);
  // No default: nothing is created.
  EXPECT_EQ(DeclareChartRecord(40, 0, 0, 32), kStatusChartNoDefault);
  EXPECT_EQ(KeyedStoreFind(store_, 0, 40), 0);
}

TEST_F(ChartStoreTest, CreatingRecordOneRefreshesTheCopy) {
  ChartRecord rec{};
  rec.chartType = 4;
  rec.chartFlags = 0x20;
  ASSERT_EQ(SetChartRecord(1, 0, 0, &rec, sizeof rec), kStatusChartRecordAbsent);
  ChartRecord copy;
  // The current chart keeps its own copy of record 1. Creating the record must refresh it, or code
  // that reads the copy would go on with the old type and flags.
  std::memcpy(&copy, CurrentChart().record1, sizeof copy);
  EXPECT_EQ(copy.chartType, 4);
  EXPECT_EQ(copy.chartFlags, 0x20u);
}

TEST_F(ChartStoreTest, DeleteRecords) {
  const Bytes rec = Pattern(8, 1);
  ASSERT_EQ(SetChartRecord(20, 0, 0, rec.data(), 8), kStatusChartRecordAbsent);
  ASSERT_EQ(SetChartRecord(-3, 1, 0, rec.data(), 8), kStatusChartRecordAbsent);
  ASSERT_EQ(SetChartRecord(-3, 2, 0, rec.data(), 8), kStatusChartRecordAbsent);
  EXPECT_EQ(DeleteChartRecord(20, 0), kStatusOK);
  EXPECT_EQ(DeleteChartRecord(20, 0), kStatusNotFound);
  EXPECT_EQ(DeleteChartRecord(-3, 1), kStatusOK);
  EXPECT_EQ(DeleteChartRecord(-3, 1), kStatusNotFound);
  // A missing family counts as success, while a missing member in a family that exists gives
  // kStatusNotFound.
  EXPECT_EQ(DeleteChartRecord(-9, 1), kStatusOK);  // no family
  Bytes got(8);
  EXPECT_EQ(GetChartRecord(-3, 2, 0, got.data(), 8), kStatusOK);
  EXPECT_EQ(DeleteChartRecord(-3, 0), kStatusOK);  // the whole family
  EXPECT_EQ(KeyedStoreFind(store_, 0, -3), 0);
  EXPECT_EQ(ValidateKeyedStore(store_, 0, true), kStatusOK);
}

// ---- part overrides ----

TEST_F(ChartStoreTest, PartOverrideLaidOverMemberReads) {
  const Bytes member = Pattern(32, 1);
  const PartOverrideRecord override_ = FontAndSizeOverride();
  ASSERT_EQ(SetChartRecord(-22, 2, 0, member.data(), 32), kStatusChartRecordAbsent);
  // The overrides for member 2 lie in the nested block with the negated key -2, one record for
  // each part number; this one is for part 5.
  ASSERT_EQ(SetChartRecord(-22, -2, 5, &override_, kPartOverrideSize), kStatusChartRecordAbsent);
  Bytes got(32);
  // With a positive sub key the third key is a part number, not a further level: the member is
  // read first and the override for that part is laid over it.
  EXPECT_EQ(GetChartRecord(-22, 2, 5, got.data(), 32), kStatusOK);
  EXPECT_EQ(got[0], 0xA1);
  EXPECT_EQ(got[2], 0xA3);
  // Byte 3 is outside the mask, so it keeps the member's 22 (1 + 3 * 7) and not the override's
  // 0xA4.
  EXPECT_EQ(got[3], member[3]);
  EXPECT_TRUE(std::equal(member.begin() + 3, member.end(), got.begin() + 3));
  // Part number 0, and a part without an override, read the member alone.
  EXPECT_EQ(GetChartRecord(-22, 2, 0, got.data(), 32), kStatusOK);
  EXPECT_EQ(got, member);
  EXPECT_EQ(GetChartRecord(-22, 2, 6, got.data(), 32), kStatusOK);
  EXPECT_EQ(got, member);
  // A defaulted member of an existing family gets the override too.
  const Bytes axis1 = Pattern(216, 9);
  ASSERT_EQ(SetChartRecord(-2, 1, 0, axis1.data(), 216), kStatusChartRecordAbsent);
  ASSERT_EQ(SetChartRecord(-2, -3, 2, &override_, kPartOverrideSize), kStatusChartRecordAbsent);
  Bytes axis(216);
  // Axis 3 itself is not stored, so the status stays absent although an override was found. Byte 0
  // comes from the override and the step at byte 72 from the defaults.
  EXPECT_EQ(GetChartRecord(-2, 3, 2, axis.data(), 216), kStatusChartRecordAbsent);
  EXPECT_EQ(axis[0], 0xA1);
  EXPECT_EQ(GetF64LE(axis.data() + 72), 1.0);
}

// ---- change tracking ----

TEST_F(ChartStoreTest, RecordOneChanges) {
  ChartRecord rec{};
  rec.chartType = 1;
  rec.chartFlags = 0x8;
  ASSERT_EQ(SetChartRecord(1, 0, 0, &rec, sizeof rec), kStatusChartRecordAbsent);
  // With no earlier record to compare with, creation marks every flag as changed and asks for a
  // rebuild.
  EXPECT_EQ(ChangeWord(kChangeWordChartFlags), 0xFFFFFFFFu);
  EXPECT_EQ(ChangeWord(kChangeWordChart), kChangeRebuildChart);
  EXPECT_TRUE(BitmapEmpty());

  ClearChanges();
  // The flag word notes the bits that differ: 0x08 against 0x68 gives 0x60. Record 1 has words of
  // its own and does not enter the bitmap.
  rec.chartFlags = 0x8 | 0x40 | 0x20;
  ASSERT_EQ(SetChartRecord(1, 0, 0, &rec, sizeof rec), kStatusOK);
  EXPECT_EQ(ChangeWord(kChangeWordChartFlags), 0x60u);
  EXPECT_EQ(ChangeWord(kChangeWordChart), 0u);
  EXPECT_TRUE(BitmapEmpty());
  // 0x68 against 0x4C differs in 0x24, and 0x24 ORed onto the 0x60 already noted gives 0x64.
  // Changes gather until someone clears the record.
  rec.chartFlags = 0x8 | 0x40 | 0x4;
  ASSERT_EQ(SetChartRecord(1, 0, 0, &rec, sizeof rec), kStatusOK);
  EXPECT_EQ(ChangeWord(kChangeWordChartFlags), 0x64u);  // ORed, not replaced

  ClearChanges();
  rec.chartType = 11;
  ASSERT_EQ(SetChartRecord(1, 0, 0, &rec, sizeof rec), kStatusOK);
  EXPECT_EQ(ChangeWord(kChangeWordChart), kChangeRebuildChart);
  EXPECT_EQ(ChangeWord(kChangeWordChartFlags), 0u);
}

TEST_F(ChartStoreTest, AxisRecordChanges) {
  AxisRecord axis{};
  axis.flags = 0x1;
  ASSERT_EQ(SetChartRecord(-2, 1, 0, &axis, 216), kStatusChartRecordAbsent);
  EXPECT_EQ(ChangeWord(kChangeWordAxisFlags), 0xFFFFFFFFu);
  EXPECT_TRUE(BitmapHas(2));

  struct Row {
    const char* name;
    int32_t offset;  // byte changed, -1 for the flags
    bool rebuild;
  };
  // Each row changes one place in the axis record and says whether that sets the axis bit in the
  // bitmap. An offset of -2 leaves the record as it is. A change to the flags goes into their own
  // word and leaves the bitmap alone.
  const Row rows[] = {
      {"unchanged", -2, false},   {"flags only", -1, false},    {"word at 36", 36, true},
      {"end value", 40, true},    {"segment value", 48, false}, {"minor count", 82, true},
      {"label word 98", 98, true}, {"label word 100", 100, false}, {"in use", 112, true},
      {"scale", 120, true},        {"offset", 136, true},         {"word 146", 146, true},
      {"far end", 152, true},      {"skip-first", 164, false},    {"skip-between", 162, true},
      {"offset distance", 168, true}, {"break count", 172, true}, {"axis id", 174, false},
      {"line attributes", 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ClearChanges();
    uint8_t bytes[216];
    // Each row starts from what the row before it stored, so only its own change differs from the
    // record in the store.
    ASSERT_EQ(GetChartRecord(-2, 1, 0, bytes, 216), kStatusOK);
    if (row.offset == -1)
      PutU32LE(bytes + 32, GetU32LE(bytes + 32) ^ 0x80000);
    else if (row.offset >= 0)
      bytes[row.offset] ^= 0x5A;
    ASSERT_EQ(SetChartRecord(-2, 1, 0, bytes, 216), kStatusOK);
    EXPECT_EQ(BitmapHas(2), row.rebuild);
    EXPECT_EQ(ChangeWord(kChangeWordAxisFlags), row.offset == -1 ? 0x80000u : 0u);
  }
  // A short write is compared with the record it leaves behind.
  ClearChanges();
  // These 40 bytes are unchanged, and the 176 behind them are not part of the write. They must
  // count as kept, not as cleared to zero.
  uint8_t front[40];
  ASSERT_EQ(GetChartRecord(-2, 1, 0, front, 40), kStatusOK);
  ASSERT_EQ(SetChartRecord(-2, 1, 0, front, 40), kStatusOK);
  EXPECT_FALSE(BitmapHas(2));
}

TEST_F(ChartStoreTest, RecordFiftyFiveAndOtherIds) {
  Bytes r55 = Pattern(200, 1);
  ASSERT_EQ(SetChartRecord(55, 0, 0, r55.data(), 200), kStatusChartRecordAbsent);
  EXPECT_EQ(ChangeWord(kChangeWordRecord55), 0xFFFFFFFFu);
  EXPECT_TRUE(BitmapHas(55));
  ClearChanges();
  ASSERT_EQ(SetChartRecord(55, 0, 0, r55.data(), 200), kStatusOK);
  EXPECT_EQ(ChangeWord(kChangeWordRecord55), 0u);
  EXPECT_FALSE(BitmapHas(55));
  // Byte 9 is the second byte of the little-endian word at 8, so 0x30 there appears as 0x3000 in
  // the change word.
  r55[9] ^= 0x30;
  ASSERT_EQ(SetChartRecord(55, 0, 0, r55.data(), 200), kStatusOK);
  EXPECT_EQ(ChangeWord(kChangeWordRecord55), 0x3000u);
  EXPECT_TRUE(BitmapHas(55));

  // Any other id sets its own bit: bit 31 - n mod 32 of word 5 + n / 32.
  const struct {
    int16_t id, sub;
    int word;
    uint32_t bit;
  } rows[] = {{99, 0, 8, 1u << 28}, {-14, 3, 5, 1u << 17}, {63, 0, 6, 1u},
              {32, 0, 6, 1u << 31}, {-97, -1, 8, 1u << 30}, {319, 0, 14, 1u << 0}};
  // For id 99, 99 / 32 is 3, so word 8, and the remainder 3 gives bit 28. The sign is dropped
  // first, so family -14 is tracked as 14, in word 5, bit 17.
  for (const auto& row : rows) {
    ClearChanges();
    const Bytes rec = Pattern(8, 3);
    // A negative sub key needs a third key above 0, or the write is refused. The bound of 0
    // accepts both success statuses, created or overwritten.
    ASSERT_LE(SetChartRecord(row.id, row.sub, row.sub < 0 ? 1 : 0, rec.data(), 8), 0);
    for (int w = kChangeWordBitmap; w < 16; ++w)
      EXPECT_EQ(ChangeWord(w), w == row.word ? row.bit : 0u) << row.id << " word " << w;
  }
  int word;
  uint32_t bit;
  // Words 5 to 15 hold 11 * 32 = 352 bits, so 351 is the last id with a place. A record with a
  // higher id is stored, but its changes are not noted.
  EXPECT_TRUE(ChangeBitmapPosition(351, &word, &bit));
  EXPECT_EQ(word, 15);
  EXPECT_EQ(bit, 1u);
  EXPECT_FALSE(ChangeBitmapPosition(352, &word, &bit));
  ClearChanges();
  const Bytes rec = Pattern(8, 3);
  ASSERT_EQ(SetChartRecord(400, 0, 0, rec.data(), 8), kStatusChartRecordAbsent);
  EXPECT_TRUE(BitmapEmpty());
}

TEST_F(ChartStoreTest, BulkWriteSkipsTracking) {
  CurrentChart().bulkWrite = true;
  ChartRecord rec{};
  rec.chartType = 3;
  EXPECT_EQ(SetChartRecord(1, 0, 0, &rec, sizeof rec), kStatusChartRecordAbsent);
  EXPECT_EQ(KeyedStoreSize(store_, 0, 1), 80);  // still created
  rec.chartType = 4;
  EXPECT_EQ(SetChartRecord(1, 0, 0, &rec, sizeof rec), kStatusOK);
  for (int w = 0; w < 16; ++w) EXPECT_EQ(ChangeWord(w), 0u);
  // Without a change record only bulk writes succeed.
  ASSERT_EQ(KeyedStoreDelete(store_, 0, kChartChangeRecordId), kStatusOK);
  EXPECT_EQ(SetChartRecord(20, 0, 0, &rec, 8), kStatusChartRecordAbsent);
  CurrentChart().bulkWrite = false;
  rec.chartType = 9;
  // Outside bulk mode the missing change record stops the write before it reaches the record, so
  // the type stays 4 and does not become 9.
  EXPECT_EQ(SetChartRecord(1, 0, 0, &rec, sizeof rec), kStatusNotFound);
  ChartRecord got;
  ASSERT_EQ(GetChartRecord(1, 0, 0, &got, sizeof got), kStatusOK);
  EXPECT_EQ(got.chartType, 4);  // nothing written
}

// ---- handle-valued records ----

TEST_F(ChartStoreTest, RecordHandlesByPath) {
  // 1500 bytes is over the 1000-byte limit of GetChartRecord, so such a record is read back
  // through a handle.
  Handle h = pwml_NewHandle(1500);
  ASSERT_NE(h, nullptr);
  const Bytes big = Pattern(1500, 7);
  std::memcpy(*h, big.data(), big.size());
  EXPECT_EQ(PutChartRecordHandle(h, -7, 2), kStatusOK);  // makes the family
  EXPECT_EQ(PutChartRecordHandle(h, -8, -1, 3), kStatusOK);
  EXPECT_EQ(PutChartRecordHandle(h, 250), kStatusOK);
  // The records are read after this handle is gone, so the store must hold its own copy of the
  // bytes and the caller keeps ownership.
  pwml_DisposeHandle(h);

  const struct {
    const char* name;
    // The key path, outermost first, with unused places left 0.
    int16_t k[5];
    int32_t size;  // 0: no handle
  } rows[] = {
      {"member", {-7, 2, 0, 0, 0}, 1500},    {"plain", {250, 0, 0, 0, 0}, 1500},
      {"three keys", {-8, -1, 3, 0, 0}, 1500}, {"absent member", {-7, 3, 0, 0, 0}, 0},
      {"absent family", {-9, 2, 0, 0, 0}, 0}, {"through a record", {250, 1, 0, 0, 0}, 0},
      {"five keys", {-8, -1, 3, 4, 5}, 0},    {"no key", {0, 0, 0, 0, 0}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Handle got = GetChartRecordHandle(row.k[0], row.k[1], row.k[2], row.k[3], row.k[4]);
    if (row.size == 0) {
      EXPECT_EQ(got, nullptr);
      continue;
    }
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(pwml_GetHandleSize(got), row.size);
    EXPECT_EQ(Bytes(*got, *got + row.size), big);
    pwml_DisposeHandle(got);
  }
  // Family -7 holds the one record stored above, under member 2. Family -8 holds only the nested
  // block -1 and gives no handle.
  Handle member2 = GetBlockRecordHandle(store_, -7);
  ASSERT_NE(member2, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(member2), 1500);
  pwml_DisposeHandle(member2);
  EXPECT_EQ(GetBlockRecordHandle(store_, -8), nullptr);
  EXPECT_EQ(ValidateKeyedStore(store_, 0, true), kStatusOK);
}

TEST_F(ChartStoreTest, PutRecordHandleEdges) {
  Handle odd = pwml_NewHandle(5);
  std::memcpy(*odd, "abcde", 5);
  // An odd length is padded with a zero byte to the next even one. The caller's own handle grows
  // from 5 to 6 bytes, not just the stored record.
  EXPECT_EQ(PutChartRecordHandle(odd, -7, 1), kStatusOK);
  EXPECT_EQ(pwml_GetHandleSize(odd), 6);
  EXPECT_EQ((*odd)[5], 0);
  Bytes got(6, 0xEE);
  EXPECT_EQ(GetChartRecord(-7, 1, 0, got.data(), 6), kStatusOK);
  EXPECT_EQ(got, (Bytes{'a', 'b', 'c', 'd', 'e', 0}));

  // An empty handle asks for the record to be removed, and so does a null one; neither stores a
  // record of length 0.
  Handle empty = pwml_NewHandle(0);
  EXPECT_EQ(PutChartRecordHandle(empty, -7, 1), kStatusOK);  // removes
  EXPECT_EQ(GetChartRecordHandle(-7, 1), nullptr);
  EXPECT_EQ(PutChartRecordHandle(empty, -7, 1), kStatusOK);  // absent counts as success
  EXPECT_EQ(PutChartRecordHandle(nullptr, 250), kStatusOK);

  EXPECT_EQ(PutChartRecordHandle(odd, -7, -1, 2, 4), kStatusChartNoBlock);  // too long
  EXPECT_EQ(PutChartRecordHandle(odd, 0), kStatusChartNoBlock);
  EXPECT_EQ(PutChartRecordHandle(odd, 5, 2), kStatusChartNoBlock);  // a record is no block
  EXPECT_EQ(KeyedStoreFind(store_, 0, 5), 0);
  pwml_DisposeHandle(odd);
  pwml_DisposeHandle(empty);
}

TEST_F(ChartStoreTest, EnsureRecordFromHandle) {
  Handle h = pwml_NewHandle(4);
  std::memcpy(*h, "\x01\x02\x03\x04", 4);
  EXPECT_EQ(EnsureChartRecordFromHandle(30, h), kStatusOK);
  // Different bytes under the same id: the second call must leave the first record standing, so 1
  // to 4 are read back and not the 9s.
  std::memcpy(*h, "\x09\x09\x09\x09", 4);
  EXPECT_EQ(EnsureChartRecordFromHandle(30, h), kStatusOK);
  uint8_t got[4];
  ASSERT_EQ(GetChartRecord(30, 0, 0, got, 4), kStatusOK);
  EXPECT_EQ(got[0], 1);
  EXPECT_EQ(got[3], 4);
  pwml_DisposeHandle(h);
}

// ---- the axis-swapped copy ----

TEST_F(ChartStoreTest, CopySwappingAxes) {
  // Each record gets a seed of its own, so a pattern read back later tells which key it was
  // written under.
  auto write = [](int16_t id, int16_t sub, int16_t subsub, uint8_t seed, int32_t n) {
    const Bytes b = Pattern(n, seed);
    ASSERT_LE(SetChartRecord(id, sub, subsub, b.data(), n), 0);
  };
  write(-2, 1, 0, 10, 216);
  write(-2, 3, 0, 30, 216);
  write(-2, 2, 0, 20, 216);
  // The nested blocks -1 and -3 belong to axes 1 and 3 and have to change places along with them,
  // or the overrides would end up on the wrong axis.
  write(-2, -1, 5, 15, 8);
  write(-2, -3, 5, 35, 8);
  // Family 14 is not keyed by axis. It has members 1 and 3 as well, to show that the swap leaves
  // such a family alone.
  write(-14, 1, 0, 41, 40);
  write(-14, 3, 0, 43, 40);
  write(-14, -1, 2, 44, 8);
  // Only member 3 exists here, so the swap is a plain move to key 1.
  write(-317, 3, 0, 73, 108);
  write(20, 0, 0, 50, 40);
  write(-32768, 1, 0, 60, 16);  // the lowest key, below where key walks start
  // At 3000 bytes this record exceeds the read limit, so the copy cannot go through GetChartRecord
  // for every record.
  Handle big = pwml_NewHandle(3000);
  const Bytes bigBytes = Pattern(3000, 2);
  std::memcpy(*big, bigBytes.data(), 3000);
  ASSERT_EQ(PutChartRecordHandle(big, 250), kStatusOK);
  pwml_DisposeHandle(big);
  const Bytes before = StoreBytes();

  Handle copy = CopyStoreSwappingKeys(store_, 1, 3);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(StoreBytes(), before);
  EXPECT_EQ(ValidateKeyedStore(copy, 0, true), kStatusOK);

  // GetChartRecord reads from the current chart, so the copy stands in as its store for the
  // checks.
  CurrentChart().store = copy;
  auto read = [](int16_t id, int16_t sub, int16_t subsub, int32_t n) {
    Bytes b(static_cast<size_t>(n));
    EXPECT_EQ(GetChartRecord(id, sub, subsub, b.data(), n), kStatusOK) << id << "," << sub;
    return b;
  };
  EXPECT_EQ(read(-2, 3, 0, 216), Pattern(216, 10));
  EXPECT_EQ(read(-2, 1, 0, 216), Pattern(216, 30));
  EXPECT_EQ(read(-2, 2, 0, 216), Pattern(216, 20));
  EXPECT_EQ(read(-2, -3, 5, 8), Pattern(8, 15));
  EXPECT_EQ(read(-2, -1, 5, 8), Pattern(8, 35));
  EXPECT_EQ(read(-317, 1, 0, 108), Pattern(108, 73));
  EXPECT_EQ(read(-14, 1, 0, 40), Pattern(40, 41));  // not axis-keyed
  EXPECT_EQ(read(-14, 3, 0, 40), Pattern(40, 43));
  EXPECT_EQ(read(-14, -1, 2, 8), Pattern(8, 44));
  EXPECT_EQ(read(20, 0, 0, 40), Pattern(40, 50));
  EXPECT_EQ(read(-32768, 1, 0, 16), Pattern(16, 60));
  EXPECT_EQ(read(kChartChangeRecordId, 0, 0, 64).size(), 64u);
  Handle got = GetChartRecordHandle(250);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(Bytes(*got, *got + pwml_GetHandleSize(got)), bigBytes);
  pwml_DisposeHandle(got);
  // The fixture's store goes back before the copy is disposed of, so the current chart is not left
  // pointing at freed memory.
  CurrentChart().store = store_;
  pwml_DisposeHandle(copy);

  // Both keys must be above zero, since a negative one names a nested block; a missing source
  // store also gives null.
  EXPECT_EQ(CopyStoreSwappingKeys(store_, 0, 3), nullptr);
  EXPECT_EQ(CopyStoreSwappingKeys(store_, -1, 3), nullptr);
  EXPECT_EQ(CopyStoreSwappingKeys(nullptr, 1, 3), nullptr);
}

TEST_F(ChartStoreTest, AxisKeyedFamilies) {
  const int16_t keyed[] = {2, 5, 8, 42, 45, 62, 69, 73, 82, 85, 97, 98, 110, 115,
                           181, 182, 185, 186, 188, 317, 318, -2, -318};
  // Several of these sit right beside a keyed id: 9 after 8, 187 between 186 and 188, 316 and 319
  // around 317 and 318.
  const int16_t other[] = {1, 9, 14, 41, 46, 63, 81, 86, 99, 183, 187, 316, 319, 0};
  for (int16_t id : keyed) EXPECT_TRUE(IsAxisKeyedRecord(id)) << id;
  for (int16_t id : other) EXPECT_FALSE(IsAxisKeyedRecord(id)) << id;
}

// ---- element info ----

TEST_F(ChartStoreTest, ElementInfoKeysTheObject) {
  Handle list = nullptr;
  ASSERT_EQ(NewObjectList(&list), 1);
  CurrentChart().objectList = list;
  EXPECT_EQ(SetElementInfo(0, -2, 3, 0), kStatusNotFound);  // an empty list has no record 0
  // The result is the index of the new record, counted from 0, and SetElementInfo takes that
  // index.
  ASSERT_EQ(ObjectRecordAlloc(nullptr, list), 0);
  ASSERT_EQ(ObjectRecordAlloc(nullptr, list), 1);
  PutU16LE(FindObjectRecord(list, 1), kObjectKindLinkedChart);
  // Gives the linked chart a recognisable id at byte 88, the place where SetElementInfo writes the
  // element id for other kinds.
  PutU16LE(FindObjectRecord(list, 1) + 88, 17);
  EXPECT_EQ(SetElementInfo(0, -2, 3, 4), kStatusOK);
  EXPECT_EQ(SetElementInfo(1, -2, 3, 4), kStatusOK);
  EXPECT_EQ(SetElementInfo(7, -2, 3, 4), kStatusNotFound);
  // The three keys land as 16-bit words at bytes 88, 90 and 92 of the object record.
  EXPECT_EQ(GetI16LE(FindObjectRecord(list, 0) + 88), -2);
  EXPECT_EQ(GetI16LE(FindObjectRecord(list, 0) + 90), 3);
  EXPECT_EQ(GetI16LE(FindObjectRecord(list, 0) + 92), 4);
  EXPECT_EQ(GetI16LE(FindObjectRecord(list, 1) + 88), 17);  // a linked chart keeps its id
  EXPECT_EQ(GetI16LE(FindObjectRecord(list, 1) + 90), 3);
  // Detached before disposal, so the current chart does not keep a pointer to a freed list.
  CurrentChart().objectList = nullptr;
  pwml_DisposeHandle(list);
}

// ---- the axis record ----

TEST_F(ChartStoreTest, AxisRecordFieldsAtTheirOffsets) {
  // Written by byte offset and read back by field name, with a different value in nearly every
  // field, so a member that has moved in AxisRecord shows up.
  uint8_t raw[216] = {};
  PutU32LE(raw + 32, kAxisLogarithmic | kAxisReversed);
  PutF64LE(raw + 40, 100.0);
  PutF64LE(raw + 48, 2.5);
  PutF64LE(raw + 56, -4.0);
  PutF64LE(raw + 64, 7.5);
  PutF64LE(raw + 72, 20.0);
  PutU16LE(raw + 82, 4);
  PutF64LE(raw + 88, 1.5);
  PutU16LE(raw + 112, 1);
  PutF64LE(raw + 120, 0.125);
  PutF64LE(raw + 136, 512.0);
  PutF64LE(raw + 152, 99.0);
  PutU16LE(raw + 162, 2);
  PutU16LE(raw + 164, 3);
  // Stored as an unsigned word and expected back as a signed -2560.
  PutU32LE(raw + 168, uint32_t(-2560));
  PutU16LE(raw + 172, 1);
  // Deliberately not the key 4 used below, to show which of the two the working copy takes.
  PutU16LE(raw + 174, 2);
  raw[0] = 0x11;
  raw[215] = 0x77;
  ASSERT_EQ(SetChartRecord(kAxisRecordId, 4, 0, raw, 216), kStatusChartRecordAbsent);

  AxisRecord a;
  const PWStatus s = GetAxisWorkingCopy(4, &a);
  EXPECT_TRUE(AxisPresent(s));
  EXPECT_EQ(a.lineAttributes[0], 0x11);
  EXPECT_EQ(a.flags, kAxisLogarithmic | kAxisReversed);
  EXPECT_EQ(a.endValue, 100.0);
  EXPECT_EQ(a.segmentLow, 2.5);
  EXPECT_EQ(a.startValue, -4.0);
  EXPECT_EQ(a.segmentHigh, 7.5);
  EXPECT_EQ(a.majorStep, 20.0);
  EXPECT_EQ(a.minorCount, 4);
  EXPECT_EQ(a.originEndValue, 1.5);
  EXPECT_EQ(a.inUse, 1);
  EXPECT_EQ(a.scale, 0.125);
  EXPECT_EQ(a.offset, 512.0);
  EXPECT_EQ(a.farEndValue, 99.0);
  EXPECT_EQ(a.skipBetween, 2);
  EXPECT_EQ(a.skipFirst, 3);
  EXPECT_EQ(a.offsetDistance, -2560);
  EXPECT_EQ(a.breakCount, 1);
  EXPECT_EQ(a.axisId, 4);  // from the key, not the stored word
  // The last byte of the record: 208 + 7 is 215.
  EXPECT_EQ(a.labelValues208[7], 0x77);
  uint8_t stored[216];
  ASSERT_EQ(GetChartRecord(kAxisRecordId, 4, 0, stored, 216), kStatusOK);
  EXPECT_EQ(GetI16LE(stored + 174), 2);  // the store keeps its word
}

TEST_F(ChartStoreTest, MissingAxisIsAbsent) {
  AxisRecord a;
  std::memset(&a, 0xAB, sizeof a);
  // Axis 5 was never stored, so the copy is filled from the type's defaults. Their axis-id word of
  // 99 gives way to the key 5 here as well.
  const PWStatus s = GetAxisWorkingCopy(5, &a);
  EXPECT_EQ(s, kStatusChartRecordAbsent);
  // Presence is judged by the status of the read, so code that looked only at inUse would take
  // this axis for a stored one.
  EXPECT_FALSE(AxisPresent(s));
  EXPECT_EQ(a.axisId, 5);
  EXPECT_EQ(a.inUse, 1);  // the defaults say in use, and still the axis is absent
  // A type without axis defaults fails the read and leaves the copy alone.
  const TypeDefaults defaults = GetTypeDefaults(5);
  SetTypeDefaults(5, nullptr);
  struct Restore {
    TypeDefaults op;
    ~Restore() { SetTypeDefaults(5, op); }
  } restore{defaults};
  CurrentChart().chartType = 5;
  std::memset(&a, 0xAB, sizeof a);
  EXPECT_EQ(GetAxisWorkingCopy(5, &a), kStatusChartNoDefault);
  // The first byte still holds the 0xAB fill, so after this status the copy must not be used as an
  // axis.
  EXPECT_EQ(a.lineAttributes[0], 0xAB);
}

}  // namespace
