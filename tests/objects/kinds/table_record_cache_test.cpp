// The table chart's record cache: reads copied once with the status of their first read, writes
// sent to the store first, the orientation of the cell table, and the switch that sends
// everything to the store.
#include "objects/kinds/table_record_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace {

using Key = std::tuple<int16_t, int16_t, int16_t>;

// A settings store of a few records: a missing one reads as its defaults (all 7) with -1.
struct FakeStore {
  std::map<Key, std::vector<uint8_t>> records;
  int reads = 0, writes = 0;
  std::vector<Key> written;  // in the order written
};
// The store callbacks take no context argument, so they reach the fixture's store through this
// pointer. It is set only between SetUp and TearDown, and a callback outside that span would
// dereference null.
FakeStore* gStore = nullptr;

// Counts each fetch, so a test can tell a read answered from a copy from one passed on. A record
// shorter than the buffer leaves the buffer's rest as it was.
PWStatus Read(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  ++gStore->reads;
  auto it = gStore->records.find({id, sub, subsub});
  if (it == gStore->records.end()) {
    std::memset(buffer, 7, size_t(length));
    return kStatusChartRecordAbsent;
  }
  std::memcpy(buffer, it->second.data(), std::min(it->second.size(), size_t(length)));
  return kStatusOK;
}
// A write that creates its record succeeds and yet returns the absent status; only an overwrite
// returns OK. The tests learn from this whether the store had the record before.
PWStatus Write(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) {
  ++gStore->writes;
  gStore->written.push_back({id, sub, subsub});
  // Looked up before the assignment below, because operator[] inserts the key and the record would
  // then always count as present.
  const bool made = !gStore->records.count({id, sub, subsub});
  const auto* b = static_cast<const uint8_t*>(buffer);
  gStore->records[{id, sub, subsub}] = std::vector<uint8_t>(b, b + length);
  return made ? kStatusChartRecordAbsent : kStatusOK;
}

class TableRecordCache : public ::testing::Test {
 protected:
  void SetUp() override {
    gStore = &store_;
    SetTableRecordStore(Read, Write);
  }
  void TearDown() override {
    // Disposing comes before the callbacks are removed and gStore is cleared, because the dispose
    // call still sends held writes to the store. The switch goes back on since a test may end with
    // it off.
    DisposeTableRecordCache(0, 0, nullptr, 0);
    SetTableRecordCaching(1);
    SetTableRecordStore(nullptr, nullptr);
    gStore = nullptr;
  }
  void Put(Key key, uint8_t fill) { store_.records[key] = std::vector<uint8_t>(16, fill); }
  uint8_t ReadFirst(int16_t id, int16_t sub, int16_t subsub, PWStatus* status = nullptr) {
    uint8_t b[16] = {};
    const PWStatus s = GetTableChartRecord(id, sub, subsub, b, sizeof b);
    if (status) *status = s;
    return b[0];
  }
  FakeStore store_;
};

TEST_F(TableRecordCache, AMissingRecordKeepsItsDefaultsUntilAWriteThroughTheCache) {
  const TableCacheShape shape{0, 0};
  ASSERT_EQ(CreateTableRecordCache(3, 2, &shape, 0), kStatusOK);
  PWStatus s = 0;
  EXPECT_EQ(ReadFirst(-304, 2, 0, &s), 7);
  EXPECT_EQ(s, kStatusChartRecordAbsent);
  Put({-304, 2, 0}, 9);  // behind the cache's back
  EXPECT_EQ(ReadFirst(-304, 2, 0, &s), 7);
  EXPECT_EQ(s, kStatusChartRecordAbsent);
  EXPECT_EQ(store_.reads, 1);
  const uint8_t eleven[16] = {11};
  // The store answers OK, not absent, because Put has made the record there in the meantime.
  EXPECT_EQ(SetTableChartRecord(-304, 2, 0, eleven, sizeof eleven), kStatusOK);
  EXPECT_EQ(ReadFirst(-304, 2, 0, &s), 11);
  EXPECT_EQ(s, kStatusOK);
  // Still one fetch: the 11 came from the copy, which the write brought up to date together with
  // its status.
  EXPECT_EQ(store_.reads, 1);
  EXPECT_EQ(store_.records[Key(-304, 2, 0)][0], 11) << "written through";
}

// The first writes of missing cell formats are held: reads see them at once, the store gets
// them at the flush in key order (or at the dispose call), a later write to one stays held.
TEST_F(TableRecordCache, MissingRecordsWrittenLaterReachTheStoreInKeyOrderAtTheFlush) {
  const TableCacheShape shape{0, 0};
  ASSERT_EQ(CreateTableRecordCache(3, 3, &shape, 0), kStatusOK);
  // These are not in key order, so the flush has to sort them: (-1, 2) is held first but written
  // last.
  const Key cells[] = {{-233, -1, 2}, {-233, -1, 1}, {-233, -3, 1}, {-233, -2, 3}};
  uint8_t b[16] = {};
  for (const Key& k : cells) {
    // Only a record that the cache has already read as missing can be held, so the read must come
    // before the write.
    ASSERT_EQ(ReadFirst(std::get<0>(k), std::get<1>(k), std::get<2>(k)), 7);
    // Gives each cell its own first byte: (-1, 2) gets 20 + 2 + 10 = 32 and (-3, 1) gets 20 + 1 +
    // 30 = 51.
    b[0] = uint8_t(20 + std::get<2>(k) - 10 * std::get<1>(k));
    EXPECT_EQ(SetMissingTableChartRecord(std::get<0>(k), std::get<1>(k), std::get<2>(k), b, sizeof b),
              kStatusChartRecordAbsent);
  }
  PWStatus s = 0;
  EXPECT_EQ(ReadFirst(-233, -3, 1, &s), 20 + 1 + 30);
  EXPECT_EQ(s, kStatusOK);
  const uint8_t later[16] = {99};
  // An ordinary write to a held record is held too, and reports absent because the store still has
  // no such record.
  EXPECT_EQ(SetTableChartRecord(-233, -2, 3, later, sizeof later), kStatusChartRecordAbsent);
  EXPECT_EQ(ReadFirst(-233, -2, 3), 99);
  // A record the cache did not read as missing is written at once.
  Put({-233, -2, 1}, 5);
  EXPECT_EQ(ReadFirst(-233, -2, 1), 5);
  EXPECT_EQ(SetMissingTableChartRecord(-233, -2, 1, b, sizeof b), kStatusOK);
  EXPECT_EQ(store_.written, (std::vector<Key>{{-233, -2, 1}}));
  store_.written.clear();
  EXPECT_EQ(FlushTableChartRecords(), kStatusOK);
  // Ascending by sub with its sign, then by subsub: -3, -2, then -1 with 1 before 2.
  EXPECT_EQ(store_.written, (std::vector<Key>{{-233, -3, 1}, {-233, -2, 3}, {-233, -1, 1}, {-233, -1, 2}}));
  EXPECT_EQ(store_.records[Key(-233, -2, 3)][0], 99);
  EXPECT_EQ(store_.records[Key(-233, -1, 2)][0], 20 + 2 + 10);
  EXPECT_EQ(FlushTableChartRecords(), kStatusOK);
  EXPECT_EQ(store_.written.size(), 4u) << "each once";

  // Held writes left at the dispose call still reach the store; with the switch off none is held.
  ASSERT_EQ(ReadFirst(-233, -3, 3), 7);
  EXPECT_EQ(SetMissingTableChartRecord(-233, -3, 3, b, sizeof b), kStatusChartRecordAbsent);
  DisposeTableRecordCache(3, 3, &shape, 0);
  EXPECT_EQ(store_.written.back(), Key(-233, -3, 3));
  ASSERT_EQ(CreateTableRecordCache(3, 3, &shape, 0), kStatusOK);
  ASSERT_EQ(ReadFirst(-233, -2, 2), 7);
  SetTableRecordCaching(0);
  EXPECT_EQ(SetMissingTableChartRecord(-233, -2, 2, b, sizeof b), kStatusChartRecordAbsent);
  EXPECT_EQ(store_.written.back(), Key(-233, -2, 2));
}

TEST_F(TableRecordCache, TheSignsOfSubAndSubsubNameOneEntry) {
  const TableCacheShape shape{0, 0};
  ASSERT_EQ(CreateTableRecordCache(4, 4, &shape, 0), kStatusOK);
  struct Case {
    Key first, second;
  } cases[] = {{{-233, -3, 2}, {-233, 3, -2}}, {{-305, 3, 0}, {-305, -3, 0}}, {{-159, 1, 0}, {-159, -1, 0}},
               {{80, 0, 0}, {80, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::get<0>(c.first));
    // Only the first spelling is in the store, whose keys keep their signs. If the read by the
    // other signs went there, it would find nothing and return 7.
    Put(c.first, 5);
    store_.reads = 0;
    EXPECT_EQ(ReadFirst(std::get<0>(c.first), std::get<1>(c.first), std::get<2>(c.first)), 5);
    EXPECT_EQ(ReadFirst(std::get<0>(c.second), std::get<1>(c.second), std::get<2>(c.second)), 5);
    EXPECT_EQ(store_.reads, 1);
  }
}

TEST_F(TableRecordCache, AWriteNeverReadLeavesNoCopy) {
  const TableCacheShape shape{0, 0};
  ASSERT_EQ(CreateTableRecordCache(2, 2, &shape, 0), kStatusOK);
  const uint8_t four[16] = {4};
  // A write alone makes no copy. If the 4 were kept here, the read after Put would return 4
  // instead of 6.
  EXPECT_EQ(SetTableChartRecord(-233, -1, 1, four, sizeof four), kStatusChartRecordAbsent);
  Put({-233, -1, 1}, 6);
  EXPECT_EQ(ReadFirst(-233, -1, 1), 6) << "fetched from the store";
}

TEST_F(TableRecordCache, OtherRecordsIndicesBeyondTheBlocksAndTheSwitchOffGoToTheStore) {
  const TableCacheShape shape{0, 0};
  ASSERT_EQ(CreateTableRecordCache(2, 3, &shape, 0), kStatusOK);
  // For -233 the blocks made with 2 and 3 let sub go up to 3 and subsub up to 2, so (-3, 2) is
  // kept while (-4, 2) and (-3, 3) are each one too far. For -304 sub stops at 3, while -305 still
  // keeps 4.
  struct Case {
    Key key;
    bool cached;
  } cases[] = {
      {{-233, -3, 2}, true},  {{-233, -4, 2}, false}, {{-233, -3, 3}, false}, {{-304, 3, 0}, true},
      {{-304, 4, 0}, false},  {{-305, 4, 0}, true},   {{-164, 1, 0}, false},  {{306, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::get<0>(c.key) << "," << std::get<1>(c.key) << "," << std::get<2>(c.key));
    store_.reads = 0;
    ReadFirst(std::get<0>(c.key), std::get<1>(c.key), std::get<2>(c.key));
    ReadFirst(std::get<0>(c.key), std::get<1>(c.key), std::get<2>(c.key));
    EXPECT_EQ(store_.reads, c.cached ? 1 : 2);
  }
  EXPECT_EQ(SetTableRecordCaching(0), 1);
  store_.reads = 0;
  ReadFirst(-304, 1, 0);
  ReadFirst(-304, 1, 0);
  EXPECT_EQ(store_.reads, 2);
  const uint8_t eight[16] = {8};
  // The table above left a copy of this record holding 7; this write changes only the store to 8.
  SetTableChartRecord(-304, 3, 0, eight, sizeof eight);
  SetTableRecordCaching(1);
  EXPECT_EQ(ReadFirst(-304, 3, 0), 7) << "the copy was not refreshed while the switch was off";
}

TEST_F(TableRecordCache, WithoutACacheEveryReadGoesToTheStore) {
  // Before the creation and after the dispose call nothing is kept, not even the main record.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    store_.reads = 0;
    ReadFirst(80, 0, 0);
    ReadFirst(80, 0, 0);
    ReadFirst(-304, 1, 0);
    ReadFirst(-304, 1, 0);
    EXPECT_EQ(store_.reads, 4);
    const TableCacheShape shape{0, 0};
    ASSERT_EQ(CreateTableRecordCache(2, 2, &shape, 0), kStatusOK);
    // Fills a live cache before it is disposed, so the second round would count fewer than 4 reads
    // if this copy survived.
    ReadFirst(80, 0, 0);
    ASSERT_EQ(DisposeTableRecordCache(2, 2, &shape, 0), kStatusOK);
  }
}

TEST_F(TableRecordCache, ExactlyOneOrientationConditionExchangesRowsAndColumns) {
  // Two conditions can exchange rows and columns: orientation bit 0x20, and a header count of 2
  // with flag 0. Together they cancel, as {0x20, 2, 0} shows. With flag 1 the header count has no
  // effect, so {0x20, 2, 1} exchanges by the bit alone.
  struct Case {
    uint16_t orientation;
    int16_t headerCount, flag;
    bool exchanged;
  } cases[] = {{0, 0, 0, false}, {0x20, 0, 0, true}, {0, 2, 0, true}, {0x20, 2, 0, false}, {0, 2, 1, false},
               {0x20, 2, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " " << c.headerCount << " " << c.flag);
    const TableCacheShape shape{c.orientation, c.headerCount};
    // 4 rows by 1 column, or 1 row by 4 columns: (-233, -1, 4) lies in the first only.
    ASSERT_EQ(CreateTableRecordCache(4, 1, &shape, c.flag), kStatusOK);
    store_.reads = 0;
    ReadFirst(-233, -1, 4);
    ReadFirst(-233, -1, 4);
    // Once exchanged, the blocks allow sub up to 4 but subsub only up to 1, so subsub 4 lies
    // outside and both reads go to the store.
    EXPECT_EQ(store_.reads, c.exchanged ? 2 : 1);
    DisposeTableRecordCache(4, 1, &shape, c.flag);
  }
}

}  // namespace
