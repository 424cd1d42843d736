/*
 * Tests the service that reverses the byte order of records by walking templates, flat lists of
 * element sizes and counts in which an element may name a further template. A negative id names a
 * template; a positive one is an item size unless length and version map it to a template. The
 * service keeps global state, so the fixture resets it around each test, and Begin must build the
 * index before SwapByResourceTemplate can use a template. Seq fills records with 1, 2, 3 and so
 * on, which lets a byte's value tell where it came from.
 */
#include "document/byte_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "document/byte_order_templates.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

using namespace pwbyteorder;
using Bytes = std::vector<uint8_t>;

Bytes Seq(int n, int from = 1) {
  Bytes b(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) b[size_t(i)] = uint8_t(from + i);
  return b;
}

class ByteOrderService : public ::testing::Test {
 protected:
  void SetUp() override { ResetByteOrderService(); }
  void TearDown() override { ResetByteOrderService(); }
  // Runs the selectors that install the callbacks, build the index and set the stored order, and
  // expects 1 from each. Begins are counted, so each one needs an End of its own.
  static void Begin() {
    for (int16_t s : {kSelectorInstallCallbacks, kSelectorBuildIndex, kSelectorStoredOrder})
      ASSERT_EQ(ByteOrderDispatch(s, nullptr, nullptr, 0, 60), 1);
  }
  static int16_t End() { return ByteOrderDispatch(kSelectorReleaseIndex, nullptr, nullptr, 0, 60); }
};

TEST_F(ByteOrderService, ItemReversal) {
  struct Case {
    int32_t size, count;
    Bytes after;
  };
  const Case cases[] = {
      {1, 4, Seq(10)},
      {4, 0, Seq(10)},
      {2, 2, {2, 1, 4, 3, 5, 6, 7, 8, 9, 10}},
      {4, 2, {4, 3, 2, 1, 8, 7, 6, 5, 9, 10}},
      {10, 1, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {3, 3, {3, 2, 1, 6, 5, 4, 9, 8, 7, 10}},
  };
  for (const Case& c : cases) {
    Bytes b = Seq(10);
    SwapItemBytes(b.data(), c.size, c.count);
    EXPECT_EQ(b, c.after) << c.size << " x " << c.count;
  }
}

TEST_F(ByteOrderService, FloatsAndDoublesExchangeTheirSixteenBitParts) {
  ASSERT_EQ(ByteOrderDispatch(kSelectorStoredOrder, nullptr, nullptr, 0, 36), 1);
  Bytes d = Seq(8);
  // A double is not reversed as a whole: each 16-bit part swaps its two bytes and keeps its place,
  // so 1 2 3 4 becomes 2 1 4 3.
  SwapDoubleField(d.data(), 1);
  EXPECT_EQ(d, (Bytes{2, 1, 4, 3, 6, 5, 8, 7}));
  Bytes f = Seq(4);
  SwapFloatField(f.data(), 1);
  EXPECT_EQ(f, (Bytes{2, 1, 4, 3}));
  EXPECT_EQ(State().convertingFloat, 0);
}

TEST_F(ByteOrderService, ResolveTemplateId) {
  struct Case {
    int32_t id, length;
    int16_t version;
    int32_t resolved;
  };
  // Length and version decide together. Id 1014 with 92 bytes goes to -219 at version 40 but stays
  // 1014 at 50, and with 90 bytes it goes to 1. Id -4 takes its old layout at 49 and keeps its own
  // at 50.
  const Case cases[] = {
      {1014, 92, 40, -219}, {1014, 90, 40, 1},     {1014, 92, 50, 1014}, {-4, 32, 49, -168},
      {-4, 32, 50, -4},     {-258, 48, 40, -264},  {-158, 120, 40, -188}, {-1, 8, 40, -1},
      {1002, 108, 40, -190}, {1002, 100, 40, -18}, {1002, 100, 50, -133}, {1004, 58, 40, -41},
      {1004, 70, 40, 1004}, {1004, 70, 50, -135},  {1006, 54, 49, -244},  {1007, 88, 50, -136},
      {1007, 90, 40, -91},  {1008, 56, 50, -56},   {1008, 57, 50, 1008},  {1011, 32, 40, -147},
      {1013, 40, 40, -196}, {1015, 84, 40, -220},  {1016, 72, 60, -156},  {1017, 256, 40, -238},
      {1017, 100, 40, -157}, {1017, 100, 50, -118}, {500, 10, 40, 500},
  };
  for (const Case& c : cases) {
    int32_t id = c.id;
    ResolveTemplateId(&id, c.length, c.version);
    EXPECT_EQ(id, c.resolved) << c.id << " length " << c.length << " version " << c.version;
  }
}

// Sums each template's elements from the table itself, nested sizes by their size words.
TEST_F(ByteOrderService, OnlyThreeTemplatesListMoreThanTheirSize) {
  std::vector<int32_t> start(kTemplateCount + 1, -1);
  int32_t pos = 0;
  // A template is its size, then pairs of element and count, then kTemplateEnd. The starts are all
  // noted before anything is summed, so a nested template can be looked up wherever it stands in
  // the table.
  for (int k = 1; k <= kTemplateCount; ++k) {
    ASSERT_LT(pos, kResourceTemplateValues);
    start[size_t(k)] = pos;
    while (kResourceTemplates[pos] != kTemplateEnd) ++pos;
    ++pos;
  }
  EXPECT_EQ(pos, kResourceTemplateValues);
  std::vector<int> over;
  for (int k = 1; k <= kTemplateCount; ++k) {
    int32_t p = start[size_t(k)] + 1, total = 0;
    for (; kResourceTemplates[p] != kTemplateEnd; p += 2) {
      const int32_t e = kResourceTemplates[p], n = kResourceTemplates[p + 1];
      // Element 0 counts as one byte, 1000 as four and 1001 as eight. Other positive values are
      // their own size, and a negative one takes the size word of the template it names.
      const int32_t size = e == 0 ? 1 : e == 1000 ? 4 : e == 1001 ? 8
                           : e > 0 ? e : kResourceTemplates[start[size_t(-e)]];
      total += size * n;
    }
    if (total > kResourceTemplates[start[size_t(k)]]) over.push_back(k);
  }
  EXPECT_EQ(over, (std::vector<int>{18, 185, 227}));
}

TEST_F(ByteOrderService, TemplateWalks) {
  Begin();
  // t8: 4x4, 2x2. Eighteen bytes hold the four longs only; the call still succeeds.
  Bytes shortRecord = Seq(18);
  EXPECT_EQ(SwapByResourceTemplate(shortRecord.data(), 18, -8, 60), 1);
  EXPECT_EQ(shortRecord, (Bytes{4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13, 17, 18}));

  // t4 (32): 1x6, 2, 1x2, float, 1x2, t5 (1x6), 1x4.
  Bytes style = Seq(32);
  Bytes want = style;
  // Six single bytes come first, so the 16-bit value is at 6 and 7. After two more single bytes
  // the float at 10 to 13 swaps inside each half instead of being reversed whole.
  std::swap(want[6], want[7]);
  std::swap(want[10], want[11]);
  std::swap(want[12], want[13]);
  EXPECT_EQ(SwapByResourceTemplate(style.data(), 32, -4, 60), 1);
  EXPECT_EQ(style, want);

  // Version 49 takes the old layout of -4 (t168, 26 bytes): the same fields, a shorter record.
  Bytes old = Seq(26);
  EXPECT_EQ(SwapByResourceTemplate(old.data(), 26, -4, 49), 1);
  EXPECT_EQ(Bytes(old.begin(), old.begin() + 14), Bytes(want.begin(), want.begin() + 14));

  // Nested templates: t12 (80) is 2, 4, t13 (10x2, 4x2, t2 = 4x4), t1 (4x2), 2.
  Bytes nested = Seq(80);
  EXPECT_EQ(SwapByResourceTemplate(nested.data(), 80, -12, 60), 1);
  EXPECT_EQ(nested[0], 2);
  // The long at 2 to 5 held 3, 4, 5, 6, so its first byte is now 6. The two ten-byte numbers then
  // run from 6 to 25, and the longs of t13 start at 26.
  EXPECT_EQ(nested[2], 6);
  EXPECT_EQ(nested[6], 16);   // first extended number reversed
  EXPECT_EQ(nested[26], 30);  // first long of t13
  EXPECT_EQ(nested[34], 38);  // t2 inside t13
  EXPECT_EQ(nested[62], 66);  // t1
  EXPECT_EQ(nested[70], 72);  // the last short
  EXPECT_EQ(nested[72], 73);  // spare bytes stay

  struct Case {
    int32_t id, length;
    int16_t result;
  };
  // There is no template for -252 or -300. The positive id 4 is an item size that fits twice in 8
  // bytes, while 1004 with 70 bytes maps to no template at this version and is larger than the
  // record.
  for (const Case& c : {Case{-252, 8, 0}, Case{-300, 8, 0}, Case{4, 8, 1}, Case{1004, 70, 0}}) {
    Bytes b = Seq(80);
    EXPECT_EQ(SwapByResourceTemplate(b.data(), c.length, c.id, 40), c.result) << c.id;
  }
  // An item id never reverses past its record.
  Bytes self = Seq(80);
  EXPECT_EQ(ConvertSettingsRecord(self.data(), 70, 1004, 40), 0);
  EXPECT_EQ(self, Seq(80));
  EXPECT_EQ(End(), 1);
}

TEST_F(ByteOrderService, SizesAndSettingsRecords) {
  // A template's size comes from the index and is 0 without it; the positive id on the next line
  // is its own size and needs no index.
  EXPECT_EQ(ResourceTemplateSize(-5, 8, 60), 0);  // no index yet
  EXPECT_EQ(ResourceTemplateSize(12, 8, 60), 12);
  Bytes noIndex = Seq(8);
  EXPECT_EQ(SwapByResourceTemplate(noIndex.data(), 8, -1, 60), 0);
  Begin();
  struct Case {
    int32_t id, length;
    int16_t version;
    int32_t size;
  };
  // Ids are resolved before the size is taken: -4 at version 40 becomes the old 26-byte layout,
  // and 1014 with 92 bytes becomes one of 46, which is two items to the record.
  for (const Case& c : {Case{-5, 8, 60, 8}, Case{-4, 32, 40, 26}, Case{1014, 92, 40, 46},
                        Case{-251, 10, 60, 10}, Case{-252, 10, 60, 0}})
    EXPECT_EQ(ResourceTemplateSize(c.id, c.length, c.version), c.size) << c.id;

  // t1 is 4x2 in 8 bytes: two items in 16 bytes; 20 bytes is not a whole number of items, 12
  // bytes hold one item and its spare bytes.
  Bytes two = Seq(16);
  EXPECT_EQ(ConvertSettingsRecord(two.data(), 16, -1, 60), 1);
  EXPECT_EQ(two, (Bytes{4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13}));
  Bytes ragged = Seq(20);
  EXPECT_EQ(ConvertSettingsRecord(ragged.data(), 20, -1, 60), 0);
  EXPECT_EQ(ragged, Seq(20));
  Bytes one = Seq(12);
  EXPECT_EQ(ConvertSettingsRecord(one.data(), 12, -1, 60), 1);
  EXPECT_EQ(one, (Bytes{4, 3, 2, 1, 8, 7, 6, 5, 9, 10, 11, 12}));
  // -259 has a layout of its own: 32-bit values.
  Bytes special = Seq(16);
  EXPECT_EQ(ConvertSettingsRecord(special.data(), 16, -259, 60), 1);
  EXPECT_EQ(special, (Bytes{4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13}));
  End();
}

TEST_F(ByteOrderService, BeginsAndEndsAreCounted) {
  EXPECT_EQ(End(), 1);  // nothing begun
  Begin();
  Begin();  // a nested reader
  EXPECT_EQ(End(), 1);
  ASSERT_NE(State().templateIndex, nullptr);
  Bytes b = Seq(8);
  EXPECT_EQ(SwapByResourceTemplate(b.data(), 8, -1, 60), 1);
  // A layout record converter brackets itself too.
  Bytes layout = Seq(8);
  EXPECT_EQ(SwapRecordOfKind(6, layout.data(), 8), 1);  // template -153: 4x2
  EXPECT_EQ(layout, (Bytes{4, 3, 2, 1, 8, 7, 6, 5}));
  // The converter's own begin and end take the count from one to two and back, so the index is
  // still there for the outer reader. The next End brings the count to zero and frees it.
  ASSERT_NE(State().templateIndex, nullptr);
  EXPECT_EQ(End(), 1);
  EXPECT_EQ(State().templateIndex, nullptr);
  EXPECT_EQ(End(), 1);
}

TEST_F(ByteOrderService, DispatchSelectors) {
  Begin();
  Handle h = pwml_NewHandle(16);
  Bytes header = Seq(16);
  std::memcpy(*h, header.data(), 16);
  // At version 50 the two bytes after the short stay as they are and two longs follow. At 49 the
  // longs follow the short directly and the last two bytes are left alone.
  EXPECT_EQ(ByteOrderDispatch(kSelectorBlockHeader, h, nullptr, 0, 50), 1);
  EXPECT_EQ(Bytes(*h, *h + 16),
            (Bytes{4, 3, 2, 1, 6, 5, 7, 8, 12, 11, 10, 9, 16, 15, 14, 13}));
  std::memcpy(*h, header.data(), 16);
  EXPECT_EQ(ByteOrderDispatch(kSelectorBlockHeader, h, nullptr, 0, 49), 1);
  EXPECT_EQ(Bytes(*h, *h + 16),
            (Bytes{4, 3, 2, 1, 6, 5, 10, 9, 8, 7, 14, 13, 12, 11, 15, 16}));
  for (int16_t s : {int16_t(-1), int16_t(31), int16_t(37), int16_t(23), int16_t(30)})
    EXPECT_EQ(ByteOrderDispatch(s, h, nullptr, 0, 50), 0) << s;
  EXPECT_EQ(ByteOrderDispatch(0, h, nullptr, 0, 50), 1);
  pwml_DisposeHandle(h);
  EXPECT_NE(Callbacks().blockCopy, nullptr);
  EXPECT_TRUE(Callbacks().isChartRecordOfTemplate93(-245));
  EXPECT_FALSE(Callbacks().isConvertedSettingsRecord(234));
  EXPECT_TRUE(Callbacks().recordHasProperty(-142, 37));
  End();
}

std::vector<std::pair<int16_t, int32_t>> gReports;
void Collect(int16_t context, int32_t code) { gReports.push_back({context, code}); }

TEST_F(ByteOrderService, LayoutRecordsThatFailAreReported) {
  gReports.clear();
  SetErrorMessageSink(&Collect);
  Bytes b = Seq(8);
  EXPECT_EQ(SwapRecordOfKind(3, b.data(), 8), 1);
  EXPECT_TRUE(gReports.empty());
  EXPECT_EQ(SwapRecordOfKind(9, b.data(), 8), 0);
  EXPECT_EQ(b, Seq(8));
  // Kind 0 is template -151 (308 bytes): twenty bytes leave a ragged second item.
  Bytes ragged = Seq(20);
  EXPECT_EQ(SwapRecordOfKind(0, ragged.data(), 20), 1);
  EXPECT_EQ(ragged[0], 2);
  // The sink is taken out before the checks so that it does not outlive the test. A single report
  // is expected from the calls for kinds 9 and 0 together.
  SetErrorMessageSink(nullptr);
  EXPECT_EQ(gReports, (std::vector<std::pair<int16_t, int32_t>>{{51, 0}}));
  // No Begin ran in this test, so the converters must have released the index themselves, also
  // after a failure.
  EXPECT_EQ(State().templateIndex, nullptr);
}

}  // namespace
