// The adapters of chart settings stores, data types, gathered data, formula tokens and links,
// each handed one entry as the list walk hands it.
#include <gtest/gtest.h>

#include <vector>

#include "core/status.h"
#include "tests/translate/record_harness.h"
#include "translate/records/chart_list_adapters.h"
#include "translate/records/curve_records.h"
#include "translate/records/format_records.h"
#include "translate/records/graphic_element.h"
#include "translate/records/range_records.h"
#include "translate/records/tree_records.h"

namespace {

using pwtest::Image;
using Bytes = std::vector<uint8_t>;

// Shared by the adapter calls and by the records that Zeroed builds for comparison.
PWIO::TranslationContext gContext;

// Calls one adapter for one entry, with no list around it. The length is passed apart from the
// bytes, so a test can place data after the entry or claim a length that does not fit. Levels
// count from 0, so an entry three levels deep has level 2.
pwtest::Moved Item(PWIO::ListAdapter& adapter, const Bytes& in, int32_t length, int16_t id,
                   int16_t topId, int16_t level, const Image& from = pwtest::kMacFile,
                   const Image& to = pwtest::kMemoryImage) {
  return pwtest::Translate(in, from, to, [&](PWIO::PWStream& s, PWIO::PWStream& d) {
    adapter.TranslateItem(s, d, length, id, topId, level, &gContext);
  });
}

template <class C>
int32_t Size(const Image& image) {
  return C::MeasureRecordSize(image.Params(0), image.info);
}

// What n records of C, all zero, give in the destination.
template <class C>
Bytes Zeroed(int n, const Image& from = pwtest::kMacFile, const Image& to = pwtest::kMemoryImage) {
  // The input is measured in the source layout while the result is in the destination's. The
  // expected bytes thus come from the record class, and the tests check which class the adapter
  // picks and how many records it moves.
  const Bytes in(size_t(Size<C>(from)) * size_t(n), 0);
  return pwtest::Translate(in, from, to, [n](PWIO::PWStream& s, PWIO::PWStream& d) {
           for (int i = 0; i < n; ++i) C().Translate(s, d, &gContext);
         }).bytes;
}

TEST(ChartFormatAdapter, StoredRunsAndShortRecords) {
  PWIO::ChartFormatAdapter adapter;
  const int32_t s = Size<PWIO::GridTickClass>(pwtest::kMacFile);
  struct Case {
    int32_t length;
    int records;
  } cases[] = {{2 * s, 2}, {2 * s + 3, 2}, {s - 1, 0}, {s, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Eight bytes follow the entry, so an adapter that reads too far shows up in consumed and does
    // not simply hit the end of the stream.
    const auto m = Item(adapter, Bytes(size_t(c.length) + 8, 0), c.length, 3, 3, 0);
    EXPECT_EQ(m.code, 0);
    EXPECT_EQ(m.consumed, c.length);  // the next entry starts at P + L
    EXPECT_EQ(m.bytes, c.records ? Zeroed<PWIO::GridTickClass>(c.records) : Bytes{});
  }
}

TEST(ChartFormatAdapter, ByLevelAndTopId) {
  PWIO::ChartFormatAdapter adapter;
  const int32_t format = Size<PWIO::byValueFormatClass>(pwtest::kMacFile);
  for (int16_t top : {68, 122, 123, 128, 136, 245}) {
    SCOPED_TRACE(top);
    // The id is 1 throughout, so the class must be chosen by the top id.
    auto m = Item(adapter, Bytes(size_t(2 * format), 0), 2 * format, 1, top, 0);
    EXPECT_EQ(m.code, 0);
    EXPECT_EQ(m.consumed, 2 * format);
    EXPECT_EQ(m.bytes, Zeroed<PWIO::byValueFormatClass>(2));
  }
  // Nested once, 68 is a contour record by its top id.
  const int32_t contour = Size<PWIO::ContourClass>(pwtest::kMacFile);
  auto m = Item(adapter, Bytes(size_t(contour), 0), contour, 2, 68, 1);
  EXPECT_EQ(m.bytes, Zeroed<PWIO::ContourClass>(1));

  // Level 3: tree node items under 11, by top id under 110.
  const int32_t node = Size<PWIO::tXTreeNodeClass>(pwtest::kMacFile);
  m = Item(adapter, Bytes(size_t(3 * node), 0), 3 * node, 1, 11, 2);
  EXPECT_EQ(m.bytes, Zeroed<PWIO::tXTreeNodeClass>(3));
  // The sign of the top id makes no difference: -11 is handled like 11.
  m = Item(adapter, Bytes(size_t(3 * node), 0), 3 * node, 1, -11, 2);
  EXPECT_EQ(m.bytes, Zeroed<PWIO::tXTreeNodeClass>(3));
  const int32_t bars = Size<PWIO::ErrorBarInfo2Class>(pwtest::kMacFile);
  m = Item(adapter, Bytes(size_t(bars), 0), bars, 1, 110, 2);
  EXPECT_EQ(m.bytes, Zeroed<PWIO::ErrorBarInfo2Class>(1));
  // Other level-3 entries by their length: formats, short formats, else one symbol.
  const int32_t xformat = Size<PWIO::tXFormatClass>(pwtest::kMacFile);
  // Top id 3 means grid ticks at level 0, but here the length decides: two tXFormatClass sizes
  // give two formats.
  m = Item(adapter, Bytes(size_t(2 * xformat), 0), 2 * xformat, 2, 3, 2);
  EXPECT_EQ(m.bytes, Zeroed<PWIO::tXFormatClass>(2));
}

TEST(ChartFormatAdapter, DroppedEntriesAndFormLists) {
  PWIO::ChartFormatAdapter adapter;
  // Entries under these top ids write nothing, yet their 12 bytes must still be consumed, or the
  // next entry would be read from the wrong place.
  for (int16_t top : {400, 213, 322}) {
    const auto m = Item(adapter, Bytes(20, 0x44), 12, 1, top, 0);
    EXPECT_EQ(m.code, 0) << top;
    EXPECT_EQ(m.consumed, 12) << top;
    EXPECT_TRUE(m.bytes.empty()) << top;
  }
  // At level 1 under 285, ids 2 and 7 are refused whatever the entry holds.
  EXPECT_EQ(Item(adapter, Bytes(20, 0), 12, 2, 285, 1).code, kStatusIOChartRecordShort);
  EXPECT_EQ(Item(adapter, Bytes(20, 0), 12, 7, 285, 1).code, kStatusIOChartRecordShort);
  // Empty entries are left alone.
  EXPECT_EQ(Item(adapter, Bytes(20, 0), 0, 3, 3, 0).consumed, 0);
}

TEST(GatherAdapter, RawHeadsAndLists) {
  PWIO::GatherAdapter adapter;
  Bytes raw(92);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = uint8_t(i);
  for (int16_t id : {1, 5}) {
    // The length of 92 is tested ahead of the id: even id 1, where shorter entries are range
    // heads, is copied unchanged.
    const auto m = Item(adapter, raw, 92, id, id, 0);
    EXPECT_EQ(m.bytes, raw);
    EXPECT_EQ(m.consumed, 92);
  }
  const int32_t head = Size<PWIO::RangeHeadClass>(pwtest::kMacFile);
  EXPECT_EQ(Item(adapter, Bytes(8, 0), head - 1, 1, 1, 0).code, kStatusIOChartRecordShort);
  // The 4-byte head becomes 8 bytes in memory: the words 7 and 1 swapped, then four zero bytes.
  auto m = Item(adapter, Bytes{0, 7, 0, 1}, head, 1, 1, 0);
  EXPECT_EQ(m.bytes, (Bytes{7, 0, 1, 0, 0, 0, 0, 0}));
  // Longer: an extended head with no rectangles.
  m = Item(adapter, Bytes{0, 7, 0, 1, 0, 2, 0, 3, 0, 0}, 10, 1, 1, 0);
  EXPECT_EQ(m.code, 0);
  EXPECT_EQ(m.consumed, 10);
  EXPECT_EQ(m.bytes, (Bytes{7, 0, 1, 0, 0, 0, 0, 0, 2, 0, 3, 0, 0, 0, 0, 0}));
  // A range list that leaves part of its entry: the source goes on at the entry's end.
  m = Item(adapter, Bytes{0, 0, 9, 9, 9}, 5, 2, 2, 0);
  EXPECT_EQ(m.consumed, 5);
  EXPECT_EQ(m.bytes, (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(FormulaTokensAdapter, RemainderCopiedAndOverrunRefused) {
  PWIO::FormulaTokensAdapter adapter;
  // Three words are swapped and the remaining A1 A2 is copied as it stands. A length of 5 ends
  // inside the third word, which is the overrun checked below.
  const Bytes in = {0x01, 0x00, 0x12, 0x34, 0x00, 0x00, 0xA1, 0xA2};
  auto m = Item(adapter, in, 8, 1, 1, 0);
  EXPECT_EQ(m.bytes, (Bytes{0x00, 0x01, 0x34, 0x12, 0x00, 0x00, 0xA1, 0xA2}));
  EXPECT_EQ(m.consumed, 8);
  EXPECT_EQ(Item(adapter, in, 5, 1, 1, 0).code, kStatusIOTokenOverrun);
  EXPECT_EQ(Item(adapter, in, 0, 1, 1, 0).consumed, 0);
}

// A link entry: a head of h bytes (h at byte 4, little-endian), the record, trailing bytes.
Bytes LinkEntry(uint16_t h, int trailing, const Image& image) {
  pwtest::VectorStream d(image.Params(1), image.info);
  Bytes head(h, 0x5A);
  // A head under 6 bytes has no room for the size word and stays all filler.
  if (h >= 6) {
    head[4] = uint8_t(h & 0xFF);
    head[5] = uint8_t(h >> 8);
  }
  d.WriteBytes(head.data(), int32_t(head.size()));
  PWIO::LinkRecord r;
  r.value1 = 0x0102;
  r.bounds = {1, 2, 3, 4};
  r.value2 = 0x01020304;
  r.text1[0] = 'A';
  r.value4 = -2;
  PWIO::LinkRecord::Write(d, r);
  for (int i = 0; i < trailing; ++i) d.WriteUChar(uint8_t(0xE0 + i));
  return d.Content();
}

TEST(LinkClassAdapter, EntriesBetweenByteOrders) {
  PWIO::LinkClassAdapter adapter;
  const Bytes mac = LinkEntry(8, 3, pwtest::kBigEndianPack4);
  const Bytes common = LinkEntry(8, 3, pwtest::kCommonFile);
  // Both layouts give the record the same size, so the entry's length carries over unchanged; the
  // head and the 3 trailing bytes must match too.
  ASSERT_EQ(mac.size(), common.size());
  const auto m = Item(adapter, mac, int32_t(mac.size()), 1, 1, 0, pwtest::kBigEndianPack4,
                      pwtest::kCommonFile);
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, common), "");
  EXPECT_EQ(m.consumed, int32_t(mac.size()));
}

TEST(LinkClassAdapter, MalformedEntriesRaise31117AndWriteNothing) {
  PWIO::LinkClassAdapter adapter;
  const Bytes good = LinkEntry(8, 0, pwtest::kCommonFile);
  Bytes beyond = good;
  // Sets the head size to 0x7FFF, or 32767, far more than the entry holds.
  beyond[4] = 0xFF;  // h past the entry
  beyond[5] = 0x7F;
  struct Case {
    const char* what;
    Bytes in;
    int32_t length;
  } cases[] = {
      {"shorter than the head size word", Bytes(5, 0), 5},
      {"empty", Bytes{}, 0},
      {"head beyond the entry", beyond, int32_t(beyond.size())},
      {"record beyond the entry", good, int32_t(good.size()) - 1},
  };
  for (const Case& c : cases) {
    const auto m = Item(adapter, c.in, c.length, 1, 1, 0, pwtest::kCommonFile,
                        pwtest::kCommonFile);
    EXPECT_EQ(m.code, kStatusIORecordLength) << c.what;
    // Nothing may have been written when the status is raised, so the adapter has to check the
    // head and record sizes before its first write.
    EXPECT_TRUE(m.bytes.empty()) << c.what;
  }
}

TEST(ChartListAdapters, EntriesCutAtEveryLength) {
  struct Case {
    const char* what;
    PWIO::ListAdapter* adapter;
    Bytes in;
    int16_t id;
    const Image* from;
  };
  PWIO::GatherAdapter gather;
  PWIO::LinkClassAdapter link;
  PWIO::ChartFormatAdapter format;
  PWIO::FormulaTokensAdapter tokens;
  // The ids steer the gathered entries to different paths: 1 for heads, 2 for the range list,
  // while the 92-byte block goes by its length.
  const Case cases[] = {
      {"range head", &gather, {0, 7, 0, 1}, 1, &pwtest::kMacFile},
      {"extended range head", &gather, {0, 7, 0, 1, 0, 2, 0, 3, 0, 1, 0, 1, 0, 2, 0, 3, 0, 4}, 1,
       &pwtest::kMacFile},
      {"range list", &gather, {0, 1, 0, 1, 0, 2, 0, 1, 0, 2, 0, 30, 0, 4}, 2, &pwtest::kMacFile},
      {"raw gathered block", &gather, Bytes(92, 3), 4, &pwtest::kMacFile},
      {"link", &link, LinkEntry(8, 3, pwtest::kCommonFile), 1, &pwtest::kCommonFile},
      {"grid ticks", &format, Bytes(size_t(2 * Size<PWIO::GridTickClass>(pwtest::kMacFile)), 0),
       3, &pwtest::kMacFile},
      {"formula", &tokens, {0x01, 0x00, 0x12, 0x34, 0x00, 0x00, 0xA1, 0xA2}, 1,
       &pwtest::kMacFile},
  };
  for (const Case& c : cases) {
    // The adapter is told the full length at every cut, so it must find the shortage in the stream
    // itself.
    const int32_t length = int32_t(c.in.size());
    PWIO::ListAdapter* adapter = c.adapter;
    const int16_t id = c.id;
    // The entry's id doubles as its top id at level 0, and the lambda takes its own copies of
    // these values.
    EXPECT_EQ(pwtest::CutAtEveryLength(c.in, *c.from, pwtest::kMemoryImage,
                                       [=](PWIO::PWStream& s, PWIO::PWStream& d) {
                                         adapter->TranslateItem(s, d, length, id, id, 0,
                                                                &gContext);
                                       }),
              std::vector<size_t>{})
        << c.what;
  }
}

}  // namespace
