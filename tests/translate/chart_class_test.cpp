// Page chart lists: each chart's entry, then its settings store and data types as blocks of
// their own; library chart lists of settings stores, and link lists of the other byte order.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "core/status.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"
#include "tests/translate/record_harness.h"
#include "tests/translate/record_samples.h"
#include "translate/document/file_block.h"
#include "translate/records/chart_list_adapters.h"
#include "translate/records/curve_records.h"
#include "translate/records/form_records.h"
#include "translate/records/format_records.h"
#include "translate/records/graphic_element.h"
#include "translate/records/range_records.h"
#include "translate/records/record_list.h"

namespace {

using pwtest::Image;
using Bytes = std::vector<uint8_t>;

// One context serves the helpers and tests below, so whatever a class keeps in it carries over
// from one translate call to the next.
PWIO::TranslationContext gContext;

// Copies the block out, so the bytes stay usable after the handle is disposed. A size of zero or
// less gives an empty vector and leaves the handle unread.
Bytes HandleBytes(Handle h) {
  const int32_t n = pwml_GetHandleSize(h);
  return n > 0 ? Bytes(*h, *h + n) : Bytes{};
}

// The caller owns the new handle and has to dispose it. Empty input still gets a handle, of size
// 0, and the copy is skipped.
Handle NewHandleWith(const Bytes& bytes) {
  Handle h = pwml_NewHandle(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

// A record of C as memory holds it: patterned bytes read and written back by the class, so that
// fillers and padding are the class's own.
// The prefix stands for the record's first bytes (flags that choose what the rest holds).
template <class C>
Bytes MemoryRecord(uint8_t seed, const Bytes& prefix = {}) {
  const int32_t n = C::MeasureRecordSize(pwtest::kMemoryImage.Params(0), pwtest::kMemoryImage.info);
  Bytes raw(static_cast<size_t>(n));
  // The pattern counts from the record's start and not from the end of the prefix, and it wraps as
  // a byte. With seed 0x24 and a prefix of four zeros, bytes 0 to 3 are 0 and byte 4 is 0x28.
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = i < prefix.size() ? prefix[i] : uint8_t(seed + i);
  // Source and destination are the same image, so byte order and layout stay put and only what the
  // class itself sets or drops can differ from the pattern. A record that skipped this pass could
  // fail a later comparison on filler alone.
  return pwtest::Translate(raw, pwtest::kMemoryImage, pwtest::kMemoryImage,
                           [](PWIO::PWStream& s, PWIO::PWStream& d) {
                             C().Translate(s, d, &gContext);
                           })
      .bytes;
}

// Six reals of 1.0 and the filler: one entry of a chart's data types.
Bytes DataTypeRecord() {
  PWIO::DataRecord r;
  for (auto& real : r.reals)
    std::memcpy(real, pwtest::samples::kOneMemory.data(), sizeof real);
  // Writing through DataClass keeps the record's layout and filler out of the test. The filler
  // holds whatever a fresh DataRecord holds.
  pwtest::VectorStream s(pwtest::kMemoryImage.Params(1), pwtest::kMemoryImage.info);
  PWIO::DataClass::Write(s, r);
  return s.Content();
}

// The chart record: its reals 1.0, everything else the chart's own.
Bytes ChartRecordOf(int chart) {
  PWIO::GeneralRecord r;
  r.stateFlags = int16_t(chart);
  // The four bytes differ from one another, so a missed or doubled swap shows. Chart 3 gives
  // 0x0306090C, value3 of -3 and bounds of 3, 6, 9 and 12; the negative values catch a lost sign.
  r.chartFlags = 0x01020304 * chart;
  std::memcpy(r.info.real1, pwtest::samples::kOneMemory.data(), sizeof r.info.real1);
  std::memcpy(r.info.real2, pwtest::samples::kOneMemory.data(), sizeof r.info.real2);
  r.info.value3 = -chart;
  r.info.value4 = 77;
  r.info.bounds = {chart, 2 * chart, 3 * chart, 4 * chart};
  r.point = {-5, 5 * chart};
  pwtest::VectorStream s(pwtest::kMemoryImage.Params(1), pwtest::kMemoryImage.info);
  PWIO::GeneralClass::Write(s, r);
  return s.Content();
}

struct StoredRecord {
  int16_t id, sub, subsub;
  Bytes bytes;
};

// A settings store of plain records, a stored run, raw bytes, a family member and a per-point
// format, each chart with bytes of its own.
std::vector<StoredRecord> SettingsRecords(int chart) {
  // Spaces the charts 0x20 apart: charts 1, 2 and 3 get 0x20, 0x40 and 0x60. The seeds add 1 to 4
  // to that, so a record that ends up in another chart's store is noticed.
  const uint8_t k = uint8_t(0x20 * chart);
  Bytes ticks = MemoryRecord<PWIO::GridTickClass>(uint8_t(k + 1));
  const Bytes second = MemoryRecord<PWIO::GridTickClass>(uint8_t(k + 2));
  // Two records end to end under one id make the stored run; the adapter has to find their number
  // from the entry's length.
  ticks.insert(ticks.end(), second.begin(), second.end());
  Bytes raw(7);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(k + 0x40 + i);
  // Positive ids are single records with sub and subsub 0. A negative id is a family, whose member
  // is picked by sub and, for the per-point format, by subsub. Record 313 has the same 12 bytes in
  // every chart; the other records vary with the chart.
  return {
      {1, 0, 0, ChartRecordOf(chart)},
      {3, 0, 0, ticks},
      {16, 0, 0, raw},
      {313, 0, 0, pwtest::HexBytes("01 02 03 04 05 06 07 08 09 0A 0B 0C")},
      {-3, 1, 0, MemoryRecord<PWIO::GridTickClass>(uint8_t(k + 3))},
      {-5, -1, 2, MemoryRecord<PWIO::tXFormatClass>(uint8_t(k + 4), Bytes(4, 0))},
  };
}

// Builds the store through SetChartRecord, which works on the current chart and takes no store
// argument. The new store is therefore made current first, and any chart that was current before
// is lost. The caller owns the returned handle.
Handle NewSettingsStore(const std::vector<StoredRecord>& records) {
  CurrentChartState& cc = CurrentChart();
  cc.store = NewKeyedStore(kKeyedStoreSparse);
  cc.bulkWrite = true;
  for (const StoredRecord& r : records) {
    const PWStatus s =
        SetChartRecord(r.id, r.sub, r.subsub, r.bytes.data(), int32_t(r.bytes.size()));
    // The absent status is accepted along with OK. Whether the record really got in is settled
    // when ExpectStoreAnswers reads it back and demands kStatusOK.
    EXPECT_TRUE(s == kStatusOK || s == kStatusChartRecordAbsent) << r.id;
  }
  // The handle is taken out before the reset, which clears the state that cc refers to.
  Handle store = cc.store;
  ResetCurrentChart();
  return store;
}

// Filling and checking share these keys, so a key added here is both written and expected. They
// all live in block 0 of the store.
const int16_t kDataTypeKeys[] = {0x1001, 0x1002, 0x2001};

Handle NewDataTypes() {
  Handle h = NewKeyedStore(kKeyedStoreSparse);
  const Bytes record = DataTypeRecord();
  for (int16_t key : kDataTypeKeys)
    EXPECT_EQ(KeyedStorePut(h, 0, key, record.data(), int32_t(record.size())), kStatusOK);
  return h;
}

// Every record answers its bytes through the chart engine's access.
void ExpectStoreAnswers(Handle store, const std::vector<StoredRecord>& records) {
  // A failed ASSERT leaves this helper and not the test that called it, so the caller's loop goes
  // on to the next chart.
  ASSERT_NE(store, nullptr);
  // GetChartRecord reads from the current chart, so the store is lent to it for the loop and the
  // state is reset afterwards. The store still belongs to the caller, who disposes it.
  CurrentChart().store = store;
  for (const StoredRecord& r : records) {
    // The 0xEE fill makes bytes that the read never touched stand out from real zeros in the
    // record.
    Bytes read(r.bytes.size(), 0xEE);
    EXPECT_EQ(GetChartRecord(r.id, r.sub, r.subsub, read.data(), int32_t(read.size())),
              kStatusOK)
        << r.id << " " << r.sub << " " << r.subsub;
    EXPECT_EQ(pwtest::DiffBytes(read, r.bytes), "") << r.id << " " << r.sub << " " << r.subsub;
  }
  ResetCurrentChart();
}

// Reads by block and key directly, without the current chart, because data types are a store of
// their own beside the settings store.
void ExpectDataTypes(Handle dataTypes) {
  ASSERT_NE(dataTypes, nullptr);
  const Bytes record = DataTypeRecord();
  for (int16_t key : kDataTypeKeys) {
    Bytes read(record.size());
    EXPECT_EQ(KeyedStoreGet(dataTypes, 0, key, read.data(), int32_t(read.size())), kStatusOK);
    EXPECT_EQ(pwtest::DiffBytes(read, record), "") << key;
  }
}

// One block with its 16-byte header taken off; data holds just the bytes that the header's length
// covers.
struct FileBlock {
  int16_t type;
  Bytes data;
};

// Does no bounds check: the caller must know that four bytes are there from at on.
int32_t GetI32(const Bytes& b, size_t at) { return int32_t(pwbytes::GetU32LE(b.data() + at)); }

// The file blocks that follow a record list of a little-endian file.
std::vector<FileBlock> BlocksAfterList(const Bytes& file) {
  std::vector<FileBlock> blocks;
  // The list's first four bytes are its own length, so the first block header starts there. For a
  // list of 100 bytes the header is at 100 and its data at 116.
  size_t at = size_t(GetI32(file, 0));
  while (at + 16 <= file.size()) {
    EXPECT_EQ(uint32_t(GetI32(file, at)), PWIO::kFileBlockTag);
    // Within the 16-byte header the tag is at 0, the type at 4 as a 16-bit value, and the data
    // length at 12.
    const int16_t type = int16_t(pwbytes::GetU16LE(file.data() + at + 4));
    const size_t length = size_t(GetI32(file, at + 12));
    // A block that claims more than the file holds ends the walk with at still on its header, so
    // the size check after the loop reports it.
    if (at + 16 + length > file.size()) break;
    blocks.push_back({type, Bytes(file.begin() + long(at + 16), file.begin() + long(at + 16 + length))});
    at += 16 + length;
  }
  // Also fails when fewer than 16 bytes are left over, since the loop stops before such a tail.
  EXPECT_EQ(at, file.size());
  return blocks;
}

// Wraps the walk of a single list with the given adapter in the form the harness calls. The lambda
// captures nothing, so it may be kept and called as often as needed.
template <class Adapter>
pwtest::TranslateCall ListOf() {
  return [](PWIO::PWStream& s, PWIO::PWStream& d) {
    PWIO::TranslateList<Adapter>(s, d, &gContext);
  };
}

// Moves the page's list together with the blocks behind it, where ListOf walks one list. Tests
// that need the expected content of one block use ListOf on that chart's store.
const pwtest::TranslateCall kChartList = [](PWIO::PWStream& s, PWIO::PWStream& d) {
  PWIO::TranslateChartList(s, d, &gContext);
};

// Three charts on a page, in a chart list keyed by chart id.
class PageChartList : public ::testing::Test {
 protected:
  static constexpr int kCharts = 3;

  void SetUp() override {
    // The missing-header state and the current chart live outside the fixture, so both are cleared
    // to keep an earlier test from showing through.
    PWIO::ClearBlockHeaderMissing();
    ResetCurrentChart();
    list_ = NewKeyedStore(kKeyedStoreSparse);
    for (int i = 0; i < kCharts; ++i) {
      records_[i] = SettingsRecords(i + 1);
      stores_[i] = NewSettingsStore(records_[i]);
      dataTypes_[i] = NewDataTypes();
      // Four unlike sides per chart, the last one negative: chart 3 gets 3000, 6000, 9007 and -3.
      // Swapped sides or a lost sign then show in the comparison.
      frames_[i] = {1000 * (i + 1), 2000 * (i + 1), 3000 * (i + 1) + 7, -(i + 1)};
      PutEntry(i, true);
    }
  }

  void TearDown() override {
    // The list's entries hold handles as plain numbers, so disposing the list does not reach the
    // stores. Each handle is disposed by itself, and made_ must therefore hold none of them twice.
    for (int i = 0; i < kCharts; ++i) {
      pwml_DisposeHandle(stores_[i]);
      pwml_DisposeHandle(dataTypes_[i]);
    }
    pwml_DisposeHandle(list_);
    for (Handle h : made_) pwml_DisposeHandle(h);
    ResetCurrentChart();
  }

  // Putting under an id that is already there replaces that entry, which lets a test drop a
  // chart's data types and later restore them. A slot of 0 means the chart has none; the store in
  // dataTypes_ stays alive either way.
  void PutEntry(int i, bool withDataTypes) {
    ChartEntry entry{};
    entry.store = pwbytes::ToSlot(stores_[i]);
    entry.frame = frames_[i];
    entry.rangeSummary = withDataTypes ? pwbytes::ToSlot(dataTypes_[i]) : 0;
    ASSERT_EQ(KeyedStorePut(list_, 0, int16_t(i + 1), &entry, int32_t(sizeof entry)), kStatusOK);
  }

  // The list read back into memory; its handles are disposed with the fixture.
  Handle ReadBack(const Bytes& file, int32_t* code = nullptr) {
    Handle kept = nullptr;
    const auto m = pwtest::TranslateStored(file, pwtest::kCommonFile, pwtest::kMemoryImage,
                                           kChartList, &kept);
    if (code) *code = m.code;
    // Consuming the whole file shows that the blocks behind the list were read too, and not just
    // the list.
    EXPECT_EQ(m.consumed, int32_t(file.size()));
    if (kept) made_.push_back(kept);
    return kept;
  }

  // Hands both of the entry's handles to made_, so call it once per entry of a list that was read
  // back. A second call for the same entry would have TearDown dispose the handles twice.
  ChartEntry EntryOf(Handle list, int i) {
    ChartEntry entry{};
    EXPECT_EQ(KeyedStoreGet(list, 0, int16_t(i + 1), &entry, int32_t(sizeof entry)), kStatusOK);
    for (uint32_t slot : {entry.store, entry.rangeSummary})
      if (slot) made_.push_back(pwbytes::FromSlot<char*>(slot));
    return entry;
  }

  Handle list_ = nullptr;
  Handle stores_[kCharts] = {};
  Handle dataTypes_[kCharts] = {};
  LRect frames_[kCharts] = {};
  std::vector<StoredRecord> records_[kCharts];
  std::vector<Handle> made_;
};

TEST_F(PageChartList, EntriesFirstThenEachChartsStoreAndDataTypes) {
  // The bytes of list_ carry live handles, and the translation follows them to the stores, so
  // stores_ and dataTypes_ must still exist here.
  const auto file = pwtest::TranslateStored(HandleBytes(list_), pwtest::kMemoryImage,
                                            pwtest::kCommonFile, kChartList);
  ASSERT_EQ(file.code, 0);
  // The list: three entries of 24 bytes, each handle a placeholder 1.
  ASSERT_EQ(pwbytes::GetU16LE(file.bytes.data() + 8), kCharts);
  for (int i = 0; i < kCharts; ++i) {
    // The list's directory starts at byte 16 with 8 bytes per entry, and the entry's offset is in
    // the second four. For i = 2 the offset is read at 16 + 16 + 4 = 36.
    const size_t at = size_t(GetI32(file.bytes, 16 + 8 * size_t(i) + 4));
    EXPECT_EQ(GetI32(file.bytes, at), 1);
    // The frame's four sides fill bytes 4 to 19 between the two handles, so checking the first and
    // last side pins down its place: 4 + 16 + 4 makes the 24 bytes.
    EXPECT_EQ(GetI32(file.bytes, at + 4), frames_[i].top);
    EXPECT_EQ(GetI32(file.bytes, at + 16), frames_[i].right);
    EXPECT_EQ(GetI32(file.bytes, at + 20), 1);
  }
  const auto blocks = BlocksAfterList(file.bytes);
  ASSERT_EQ(blocks.size(), size_t(2 * kCharts));
  for (int i = 0; i < kCharts; ++i) {
    SCOPED_TRACE(i);
    // The expected content comes from translating each store by itself, so a block has to be
    // exactly the list that its adapter would write alone.
    const auto store = pwtest::TranslateStored(HandleBytes(stores_[i]), pwtest::kMemoryImage,
                                               pwtest::kCommonFile,
                                               ListOf<PWIO::ChartFormatAdapter>());
    const auto types = pwtest::TranslateStored(HandleBytes(dataTypes_[i]), pwtest::kMemoryImage,
                                               pwtest::kCommonFile,
                                               ListOf<PWIO::ChartDataTypeAdapter>());
    EXPECT_EQ(blocks[size_t(2 * i)].type, PWIO::kChartHandleBlockType);
    EXPECT_EQ(pwtest::DiffBytes(blocks[size_t(2 * i)].data, store.bytes), "");
    // Store and data types carry the same block type, so position alone tells them apart: chart i
    // has its store at 2 * i and its data types right after.
    EXPECT_EQ(blocks[size_t(2 * i + 1)].type, PWIO::kChartHandleBlockType);
    EXPECT_EQ(pwtest::DiffBytes(blocks[size_t(2 * i + 1)].data, types.bytes), "");
  }
}

TEST_F(PageChartList, MemoryToCommonFileAndBackAnswersTheSameRecords) {
  const auto file = pwtest::TranslateStored(HandleBytes(list_), pwtest::kMemoryImage,
                                            pwtest::kCommonFile, kChartList);
  ASSERT_EQ(file.code, 0);
  int32_t code = 0;
  Handle back = ReadBack(file.bytes, &code);
  ASSERT_EQ(code, 0);
  ASSERT_NE(back, nullptr);
  for (int i = 0; i < kCharts; ++i) {
    SCOPED_TRACE(i);
    const ChartEntry entry = EntryOf(back, i);
    // The original store is still alive, so a new handle cannot have the same value. Equal slots
    // would mean that the old handle went through the file unchanged.
    EXPECT_NE(entry.store, pwbytes::ToSlot(stores_[i]));
    EXPECT_EQ(std::memcmp(&entry.frame, &frames_[i], sizeof entry.frame), 0);
    ExpectStoreAnswers(pwbytes::FromSlot<char*>(entry.store), records_[i]);
    ExpectDataTypes(pwbytes::FromSlot<char*>(entry.rangeSummary));
  }
}

// Leaves out one chart's data types at a time. For the first chart, the next block is the second
// chart's store and has the same type, so the reader must not take it for the missing one. For the
// last chart, the file simply ends after the store.
TEST_F(PageChartList, AbsentDataTypesStayAbsent) {
  struct Case {
    const char* what;
    int without;
  } cases[] = {{"first chart", 0}, {"last chart, nothing after it", kCharts - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutEntry(c.without, false);
    const auto file = pwtest::TranslateStored(HandleBytes(list_), pwtest::kMemoryImage,
                                              pwtest::kCommonFile, kChartList);
    ASSERT_EQ(file.code, 0);
    // One block fewer than with all data types present: 2 * 3 - 1 = 5.
    EXPECT_EQ(BlocksAfterList(file.bytes).size(), size_t(2 * kCharts - 1));
    int32_t code = 0;
    Handle back = ReadBack(file.bytes, &code);
    ASSERT_EQ(code, 0);
    for (int i = 0; i < kCharts; ++i) {
      const ChartEntry entry = EntryOf(back, i);
      ExpectStoreAnswers(pwbytes::FromSlot<char*>(entry.store), records_[i]);
      if (i == c.without)
        EXPECT_EQ(entry.rangeSummary, 0u);
      else
        ExpectDataTypes(pwbytes::FromSlot<char*>(entry.rangeSummary));
    }
    // Puts the data types back, so that the next case lacks only its own.
    PutEntry(c.without, true);
  }
}

TEST_F(PageChartList, CutAtEveryLengthFails) {
  const auto file = pwtest::TranslateStored(HandleBytes(list_), pwtest::kMemoryImage,
                                            pwtest::kCommonFile, kChartList);
  ASSERT_EQ(file.code, 0);
  std::vector<size_t> wrong;
  // Runs from the empty file to one byte short of the whole; the full length is left out because
  // it must succeed. Cuts on a block boundary are included, where the list itself is complete but
  // a promised block is not there.
  for (size_t n = 0; n < file.bytes.size(); ++n) {
    Handle kept = nullptr;
    // ReadBack is no use here, as it expects the whole file to be consumed.
    const auto m = pwtest::TranslateStored(Bytes(file.bytes.begin(), file.bytes.begin() + long(n)),
                                           pwtest::kCommonFile, pwtest::kMemoryImage, kChartList,
                                           &kept);
    // Lengths that end in any other status, success included, are gathered so that one failure
    // message names them all.
    if (m.code != kStatusIORead && m.code != kStatusIOEndOfFile) wrong.push_back(n);
    // A list handle may come back even from a failed read, and it belongs to this loop.
    if (kept) pwml_DisposeHandle(kept);
  }
  EXPECT_EQ(wrong, std::vector<size_t>{});
}

// A page chart entry is moved by the list walk and not by its class. The direct call has to raise
// its status before it reads, so none of the 24 bytes are consumed.
TEST(ChartClass, EntryTranslatedDirectlyRaises31113) {
  const auto m = pwtest::Translate(Bytes(24, 0), pwtest::kCommonFile, pwtest::kMemoryImage,
                                   [](PWIO::PWStream& s, PWIO::PWStream& d) {
                                     PWIO::ChartClass().Translate(s, d, &gContext);
                                   });
  EXPECT_EQ(m.code, kStatusIONeverCalled);
  EXPECT_EQ(m.consumed, 0);
}

// A library item's chart list: each entry a whole settings store, one with a form list.
class LibraryChartList : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCurrentChart();
    forms_ = NewKeyedStore(kKeyedStoreSparse);
    // The header goes under key 1 and the two entries under keys 2 and 3. The tests compare the
    // records one by one under the same keys.
    formRecords_ = {MemoryRecord<PWIO::FormHeaderClass>(0x61),
                    MemoryRecord<PWIO::FormEntryClass>(0x71),
                    MemoryRecord<PWIO::FormEntryClass>(0x81)};
    for (size_t i = 0; i < formRecords_.size(); ++i)
      KeyedStorePut(forms_, 0, int16_t(i + 1), formRecords_[i].data(),
                    int32_t(formRecords_[i].size()));
    KeyedStoreTrim(forms_, 0, true);
  }
  void TearDown() override {
    pwml_DisposeHandle(forms_);
    ResetCurrentChart();
  }

  // The stores' bytes as the entries of one list.
  Bytes ListOfStores(const std::vector<std::vector<StoredRecord>>& stores) {
    // Unlike the page list, an entry here is the store's content and not a handle to it. The store
    // can therefore be disposed as soon as its bytes are copied.
    Handle list = NewKeyedStore(kKeyedStoreSparse);
    for (size_t i = 0; i < stores.size(); ++i) {
      Handle store = NewSettingsStore(stores[i]);
      KeyedStoreTrim(store, 0, true);
      const Bytes bytes = HandleBytes(store);
      pwml_DisposeHandle(store);
      EXPECT_EQ(KeyedStorePut(list, 0, int16_t(i + 1), bytes.data(), int32_t(bytes.size())),
                kStatusOK);
    }
    const Bytes out = HandleBytes(list);
    pwml_DisposeHandle(list);
    return out;
  }

  Handle forms_ = nullptr;
  std::vector<Bytes> formRecords_;
};

Bytes RecordOf(Handle store, int32_t block, int16_t key) {
  // A negative size is raised to 0, since as a size_t it would ask for an enormous vector. The
  // status check below then decides whether the record was there.
  Bytes b(static_cast<size_t>(std::max(0, KeyedStoreSize(store, block, key))));
  EXPECT_EQ(KeyedStoreGet(store, block, key, b.data(), int32_t(b.size())), kStatusOK) << key;
  return b;
}

TEST_F(LibraryChartList, StoresAndTheirFormListsRoundTrip) {
  auto withForms = SettingsRecords(1);
  // The form list goes in as the bytes of member 1 of family -285, which nests the lists three
  // deep: library list, settings store, form list.
  withForms.push_back({-285, 1, 0, HandleBytes(forms_)});
  const std::vector<std::vector<StoredRecord>> stores = {withForms, SettingsRecords(2)};
  const Bytes memory = ListOfStores(stores);
  const auto trip = pwtest::RoundTrip(memory, pwtest::kCommonFile, ListOf<PWIO::ChartAdapter>());
  ASSERT_EQ(trip.toFile.code, 0);
  ASSERT_EQ(trip.back.code, 0);
  Handle back = NewHandleWith(trip.back.bytes);
  for (size_t i = 0; i < stores.size(); ++i) {
    SCOPED_TRACE(i);
    Handle store = NewHandleWith(RecordOf(back, 0, int16_t(i + 1)));
    std::vector<StoredRecord> plain;
    for (const StoredRecord& r : stores[i])
      if (r.id != -285) plain.push_back(r);
    ExpectStoreAnswers(store, plain);
    if (i == 0) {
      // A family is a block of its own within the store. The find gives its block number, with 0
      // for none, and the member's sub id is the key in that block.
      const int32_t family = KeyedStoreFind(store, 0, -285);
      ASSERT_NE(family, 0);
      Handle forms = NewHandleWith(RecordOf(store, family, 1));
      for (size_t k = 0; k < formRecords_.size(); ++k)
        EXPECT_EQ(pwtest::DiffBytes(RecordOf(forms, 0, int16_t(k + 1)), formRecords_[k]), "")
            << k;
      pwml_DisposeHandle(forms);
    }
    pwml_DisposeHandle(store);
  }
  pwml_DisposeHandle(back);
}

// Member 1 is the form list that the round trip above accepts. The same bytes under sub id 2 must
// be refused, already on the way to the file.
TEST_F(LibraryChartList, FormListUnderAnotherSubIdRaises31108) {
  auto records = SettingsRecords(1);
  records.push_back({-285, 2, 0, HandleBytes(forms_)});
  const auto m = pwtest::TranslateStored(ListOfStores({records}), pwtest::kMemoryImage,
                                         pwtest::kCommonFile, ListOf<PWIO::ChartAdapter>());
  EXPECT_EQ(m.code, kStatusIOChartRecordShort);
}

// A link entry in a layout: a head of 8 bytes (its size at byte 4), the record, 4 trailing bytes.
Bytes LinkEntry(const Image& image, uint8_t seed) {
  pwtest::VectorStream d(image.Params(1), image.info);
  // The size word is spelled out as the bytes 8, 0 and written raw, so it is little-endian in
  // either image while the record behind it follows the image's order.
  Bytes head = {seed, 0x5A, 0x5B, 0x5C, 8, 0, 0x5D, 0x5E};
  d.WriteBytes(head.data(), int32_t(head.size()));
  PWIO::LinkRecord r;
  r.value1 = uint16_t(0x0100 + seed);
  r.bounds = {1, 2, 3, int16_t(seed)};
  r.value2 = 0x01020304;
  // Sets the first character of one text and the last of the other, so a text moved with the wrong
  // length or start is noticed.
  r.text1[0] = 'A';
  r.text2[255] = 'Z';
  r.value3 = -seed;
  r.value4 = -2;
  PWIO::LinkRecord::Write(d, r);
  for (int i = 0; i < 4; ++i) d.WriteUChar(uint8_t(0xE0 + i));
  return d.Content();
}

const pwtest::TranslateCall kLinkList = [](PWIO::PWStream& s, PWIO::PWStream& d) {
  PWIO::TranslateLinkList(s, d, &gContext);
};

// A link list laid out in an image: a memory store of the image's entries, walked out to it.
Bytes LinkList(const Image& image, int entries = 2) {
  Handle store = NewKeyedStore(kKeyedStoreSparse);
  // The id is a byte that serves as key and seed, so entries has to stay below 255 for the loop to
  // end.
  for (uint8_t id = 1; id <= entries; ++id) {
    const Bytes entry = LinkEntry(image, id);
    KeyedStorePut(store, 0, id, entry.data(), int32_t(entry.size()));
  }
  KeyedStoreTrim(store, 0, true);
  const Bytes memory = HandleBytes(store);
  pwml_DisposeHandle(store);
  return pwtest::Translate(memory, pwtest::kMemoryImage, image, [](PWIO::PWStream& s,
                                                                   PWIO::PWStream& d) {
           std::vector<int16_t> path;
           // The entries are already in the image's layout, so the walk goes through the recording
           // adapter. LinkClassAdapter would convert them a second time.
           pwtest::RecordingAdapter raw;
           PWIO::TranslateLinkRecordList(s, d, raw, 0, path, &gContext);
         })
      .bytes;
}

TEST(LinkClassList, OtherByteOrderIsReadAfterTheSwitch) {
  // Lengths 0x248 and 0x480: read the other way round, the second is negative as an i32.
  for (int entries : {1, 2}) {
    // The lengths differ by 568, an entry with its directory slot: 16 + 568 = 0x248 and 16 + 2 *
    // 568 = 0x480. Swapped, they read 0x48020000 and 0x80040000, and the second exceeds the limit
    // only in an unsigned comparison.
    SCOPED_TRACE(entries);
    const Bytes big = LinkList(pwtest::kBigEndianPack4, entries);
    const Bytes little = LinkList(pwtest::kCommonFile, entries);
    // Makes sure the sample triggers the switch: its length, read in the wrong order, has to lie
    // above the limit.
    ASSERT_GT(pwbytes::GetU32LE(big.data()), uint32_t(PWIO::kLinkListByteOrderLimit));
    const auto m = pwtest::Translate(big, pwtest::kCommonFile, pwtest::kCommonFile, kLinkList);
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(m.consumed, int32_t(big.size()));
    EXPECT_EQ(pwtest::DiffBytes(m.bytes, little), "");
    // The list of the source's own order is moved as it stands.
    const auto same =
        pwtest::Translate(little, pwtest::kCommonFile, pwtest::kCommonFile, kLinkList);
    EXPECT_EQ(pwtest::DiffBytes(same.bytes, little), "");
  }
}

// The block entry points of the gathered data and the formula tokens, there and back.
TEST(DocumentBlockLists, RoundTripEntryByEntry) {
  // The list's memory form is produced by RangeListClass from Mac file bytes, so the test need not
  // know its padding.
  const Bytes rangeList =
      pwtest::Translate(pwtest::HexBytes("00 01 00 01 00 02 00 01 00 02 00 1E 00 04"),
                        pwtest::kMacFile, pwtest::kMemoryImage,
                        [](PWIO::PWStream& s, PWIO::PWStream& d) {
                          PWIO::RangeListClass().Translate(s, d, &gContext);
                        })
          .bytes;
  // An entry of exactly this size is moved as plain bytes, so it must come through unswapped.
  Bytes raw(PWIO::GatherAdapter::kRawEntrySize);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i);
  struct Case {
    const char* what;
    std::vector<Bytes> entries;
    const Image* file;
    pwtest::TranslateCall call;
  };
  // The gathered data goes through the common file and the formula tokens through the Mac file,
  // whose byte order differs from memory's.
  const Case cases[] = {
      {"gathered data",
       {MemoryRecord<PWIO::RangeHeadClass>(0x11), raw, rangeList},
       &pwtest::kCommonFile,
       [](PWIO::PWStream& s, PWIO::PWStream& d) { PWIO::TranslateGatherList(s, d, &gContext); }},
      {"formula tokens",
       {pwtest::HexBytes("FF FF 00 01 34 12 04 04 A1 A2 A3 A4 00 00"), pwtest::HexBytes("00")},
       &pwtest::kMacFile,
       [](PWIO::PWStream& s, PWIO::PWStream& d) {
         PWIO::TranslateFormulaTokenList(s, d, &gContext);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Handle list = NewKeyedStore(kKeyedStoreSparse);
    for (size_t i = 0; i < c.entries.size(); ++i)
      KeyedStorePut(list, 0, int16_t(i + 1), c.entries[i].data(), int32_t(c.entries[i].size()));
    const auto trip = pwtest::RoundTrip(HandleBytes(list), *c.file, c.call);
    pwml_DisposeHandle(list);
    ASSERT_EQ(trip.toFile.code, 0);
    ASSERT_EQ(trip.back.code, 0);
    Handle back = NewHandleWith(trip.back.bytes);
    for (size_t i = 0; i < c.entries.size(); ++i) {
      Bytes read(c.entries[i].size());
      EXPECT_EQ(KeyedStoreGet(back, 0, int16_t(i + 1), read.data(), int32_t(read.size())),
                kStatusOK);
      // Entries are compared by key and not as one whole list, so the arrangement inside the store
      // does not matter.
      EXPECT_EQ(pwtest::DiffBytes(read, c.entries[i]), "") << i;
    }
    pwml_DisposeHandle(back);
  }
}

TEST(ChartLists, CutAtEveryLengthFails) {
  struct Case {
    const char* what;
    Bytes stored;
    const Image* from;
    pwtest::TranslateCall call;
  };
  ResetCurrentChart();
  Handle store = NewSettingsStore(SettingsRecords(1));
  // The cuts are made in the file form, so each store is first translated out of memory in full.
  const Bytes settings = pwtest::TranslateStored(HandleBytes(store), pwtest::kMemoryImage,
                                                 pwtest::kCommonFile,
                                                 ListOf<PWIO::ChartFormatAdapter>())
                             .bytes;
  pwml_DisposeHandle(store);
  Handle types = NewDataTypes();
  // Going to the Mac file puts the big-endian reading of a list under the same cuts.
  const Bytes dataTypes = pwtest::TranslateStored(HandleBytes(types), pwtest::kMemoryImage,
                                                  pwtest::kMacFile,
                                                  ListOf<PWIO::ChartDataTypeAdapter>())
                              .bytes;
  pwml_DisposeHandle(types);
  const Case cases[] = {
      {"settings store", settings, &pwtest::kCommonFile, ListOf<PWIO::ChartFormatAdapter>()},
      {"data types, Mac file", dataTypes, &pwtest::kMacFile, ListOf<PWIO::ChartDataTypeAdapter>()},
      {"link list of the other order", LinkList(pwtest::kBigEndianPack4), &pwtest::kCommonFile,
       kLinkList},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pwtest::CutAtEveryLength(c.stored, *c.from, pwtest::kMemoryImage, c.call),
              std::vector<size_t>{})
        << c.what;
}

}  // namespace
