/*
 * Checks the two list walks, TranslateList and TranslateLinkList, against lists built by an
 * independent writer. A test describes a list as a ListShape, BuildList turns it into bytes for
 * one image, and Walk or LinkWalk runs it through a RecordingAdapter that notes the items and
 * moves the records. The output is then compared with a list built for the destination image, or
 * with an expected status code. Other tests pass stores made by the keyed-store calls through the
 * walk, cut lists short, and use LinkValueArray directly.
 */
#include "translate/records/record_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/keyed_store.h"
#include "core/status.h"
#include "tests/translate/hex.h"
#include "tests/translate/record_harness.h"
#include "toolbox/memory.h"

using namespace PWIO;
using pwtest::CodeOf;
using pwtest::Image;
using pwtest::RecordingAdapter;
using Item = RecordingAdapter::Item;

namespace {

// ---- a small list writer of the tests' own, independent of the walk ----

struct ListShape;

// BuildList takes the nested list when there is one and ignores bytes then. An entry that is not
// present keeps its place in the directory with offset 0, but has no body.
struct EntryShape {
  // Written to sparse directories only; in a dense list the id follows from firstId and the
  // entry's position.
  int16_t id = 0;
  bool present = true;
  std::vector<uint8_t> bytes;         // stored as they are
  std::shared_ptr<ListShape> nested;  // a nested list instead
};

struct ListShape {
  uint8_t kind = kRecordListDense;
  int16_t firstId = 1;
  // Must be even, because it is added after the length has been made even. It is included in both
  // the list's length and its slack field.
  int32_t extraSlack = 0;  // unused even bytes at the end
  std::vector<EntryShape> entries;
};

// Writes the low n bytes of v over bytes already in out, so out must reach at + n. For v = 0x0102
// and n = 2, big-endian order gives 01 02 and little-endian order 02 01.
void Put(std::vector<uint8_t>& out, size_t at, uint32_t v, int n, bool big) {
  for (int i = 0; i < n; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * (big ? n - 1 - i : i)));
}

// Lays out a 16-byte header, the directory, then the bodies in entry order. Header and directory
// are first reserved as zeros and filled in at the end, when the offsets, the slack and the total
// length are known.
std::vector<uint8_t> BuildList(const ListShape& shape, const Image& image) {
  const bool big = image.byteOrder == 2;
  const bool mac = image.packing == 1;
  // A sparse entry is a 16-bit id and a 32-bit offset. Packing 4 puts two bytes of padding between
  // them, which makes 8 bytes; Mac packing leaves them out, which makes 6. A dense entry is the
  // offset alone.
  const size_t entrySize = shape.kind == kRecordListSparse ? (mac ? 6 : 8) : 4;
  std::vector<uint8_t> out(16 + entrySize * shape.entries.size(), 0);
  std::vector<int32_t> offsets;
  for (const EntryShape& e : shape.entries) {
    if (!e.present) {
      offsets.push_back(0);
      continue;
    }
    // Bodies start at even offsets. The pad byte goes in before the offset is noted, so it lies
    // between two records and belongs to neither.
    if (out.size() & 1) out.push_back(0xBB);
    offsets.push_back(int32_t(out.size()));
    // A nested list is built as a complete list whose offsets count from its own start, so it can
    // be inserted without adjusting them.
    const std::vector<uint8_t> body = e.nested ? BuildList(*e.nested, image) : e.bytes;
    out.insert(out.end(), body.begin(), body.end());
  }
  int32_t slack = 0;
  if (out.size() & 1) {
    out.push_back(0xBB);
    // A closing pad counts as slack, unlike a pad between records, so that length minus slack
    // gives the real end of the last record.
    slack = 1;
  }
  out.insert(out.end(), size_t(shape.extraSlack), 0);
  slack += shape.extraSlack;
  Put(out, 0, uint32_t(out.size()), 4, big);
  out[4] = shape.kind;
  out[5] = 0;
  Put(out, 6, 2, 2, big);
  Put(out, 8, uint32_t(shape.entries.size()), 2, big);
  Put(out, 10, uint16_t(shape.firstId), 2, big);
  Put(out, 12, uint32_t(slack), 4, big);
  for (size_t i = 0; i < shape.entries.size(); ++i) {
    const size_t at = 16 + i * entrySize;
    if (shape.kind == kRecordListSparse) {
      Put(out, at, uint16_t(shape.entries[i].id), 2, big);
      if (!mac) out[at + 2] = out[at + 3] = 0xFB;
      Put(out, at + (mac ? 2 : 4), uint32_t(offsets[i]), 4, big);
    } else {
      Put(out, at, uint32_t(offsets[i]), 4, big);
    }
  }
  return out;
}

// An i16 and an i32 in a structure of alignment 4: 8 bytes under packing 4, 6 under Mac packing.
struct SampleRecord {
  int16_t a = 0;
  int32_t b = 0;
};

class SampleClass : public LayoutRecordClass<SampleClass, SampleRecord> {
 public:
  static constexpr const char* kName = "SampleRec";
  static const RecordLayout& Layout() {
    static const RecordLayout layout(4, {Field(&SampleRecord::a), Field(&SampleRecord::b)});
    return layout;
  }
};

// Writes through the record class itself, so the bytes have the image's order and packing: 8 bytes
// for packing 4, 6 for Mac packing.
std::vector<uint8_t> Sample(const Image& image, int16_t a, int32_t b) {
  pwtest::VectorStream s(image.Params(1), image.info);
  SampleRecord r{a, b};
  SampleClass::Write(s, r);
  return s.Content();
}

EntryShape Entry(int16_t id, std::vector<uint8_t> bytes) {
  return {id, true, std::move(bytes), {}};
}
// The id matters in a sparse list alone, where the directory still names the absent entry.
EntryShape Absent(int16_t id = 0) { return {id, false, {}, {}}; }
EntryShape NestedEntry(int16_t id, ListShape nested) {
  return {id, true, {}, std::make_shared<ListShape>(std::move(nested))};
}

// The reverse of Put for four bytes. The bytes are combined unsigned and converted last, so a high
// first byte is not shifted into a sign bit.
int32_t GetI32(const std::vector<uint8_t>& v, size_t at, bool big) {
  uint32_t x = 0;
  for (int i = 0; i < 4; ++i) x |= uint32_t(v[at + size_t(i)]) << (8 * (big ? 3 - i : i));
  return int32_t(x);
}

// Makes a call that runs the ordinary walk with a new context each time. It keeps the two pointers
// as given, so items and record must outlive it. Items are appended, so a vector used for a second
// run has to be cleared first. Without a record translator the adapter copies raw bytes.
pwtest::TranslateCall Walk(std::vector<Item>* items, DataTranslator* record = nullptr) {
  return [items, record](PWStream& s, PWStream& d) {
    TranslationContext context;
    TranslateList<RecordingAdapter>(s, d, &context, items, record);
  };
}

// The same for the link-list walk, whose rules are stricter about absent entries, offsets and
// consumed lengths.
pwtest::TranslateCall LinkWalk(std::vector<Item>* items, DataTranslator* record = nullptr) {
  return [items, record](PWStream& s, PWStream& d) {
    TranslationContext context;
    TranslateLinkList<RecordingAdapter>(s, d, &context, items, record);
  };
}

// The stored layouts the walk is run between: packing 4 and Mac packing, both byte orders.
const Image* const kLayouts[] = {&pwtest::kCommonFile, &pwtest::kBigEndianPack4, &pwtest::kMacFile,
                                 &pwtest::kLittleEndianMac};

// Bodies of 4, 2 and 6 bytes, all even, so no padding hides a wrong offset. The list takes 16 + 3
// x 4 + 12 = 40 bytes.
ListShape ThreeDense() {
  ListShape shape;
  shape.kind = kRecordListDense;
  shape.firstId = 7;
  shape.entries = {Entry(0, pwtest::HexBytes("01 02 03 04")), Entry(0, pwtest::HexBytes("05 06")),
                   Entry(0, pwtest::HexBytes("07 08 09 0A 0B 0C"))};
  return shape;
}

// ---- the walk ----

TEST(RecordList, DenseListHandsConsecutiveIdsAndKeepsOffsetsOnly) {
  // Four layouts against four gives 16 pairs, including each layout with itself. The walk back
  // must restore the input exactly.
  for (const Image* from : kLayouts) {
    for (const Image* to : kLayouts) {
      SCOPED_TRACE(std::string(from->name) + " to " + to->name);
      std::vector<Item> items;
      const auto in = BuildList(ThreeDense(), *from);
      const auto m = pwtest::Translate(in, *from, *to, Walk(&items));
      ASSERT_EQ(m.code, 0);
      // The fields are length, id, top id and level. At the outermost level the top id is the
      // entry's own id, and ids count up from firstId: 7, 8, 9.
      EXPECT_EQ(items, (std::vector<Item>{{4, 7, 7, 0}, {2, 8, 8, 0}, {6, 9, 9, 0}}));
      // Raw records keep their bytes, so the list is the one this layout stores.
      EXPECT_EQ(pwtest::DiffBytes(m.bytes, BuildList(ThreeDense(), *to)), "");
      EXPECT_EQ(m.consumed, int32_t(in.size()));
      const auto back = pwtest::Translate(m.bytes, *to, *from, Walk(nullptr));
      ASSERT_EQ(back.code, 0);
      EXPECT_EQ(pwtest::DiffBytes(back.bytes, in), "");
    }
  }
}

TEST(RecordList, AbsentEntriesAreSkippedAndLengthsRunToTheNextPresentOne) {
  struct Case {
    const char* name;
    ListShape shape;
    std::vector<Item> items;
  };
  ListShape between;
  between.firstId = 1;
  // The bodies start at 16 + 3 x 4 = 28. The first runs to the next present offset, 30, so its
  // length is 2; the absent entry's 0 must not be taken for the end.
  between.entries = {Entry(0, pwtest::HexBytes("11 12")), Absent(),
                     Entry(0, pwtest::HexBytes("13 14 15 16"))};
  ListShape atEnd;
  atEnd.firstId = 1;
  // The body starts at 28 and the list is 36 bytes long. The entry's length is 36 - 4 - 28 = 4;
  // forgetting the slack would make it 8.
  atEnd.extraSlack = 4;
  atEnd.entries = {Entry(0, pwtest::HexBytes("21 22 23 24")), Absent(), Absent()};
  // Ids come from the directory here, so the absent 5 leaves a gap and the next item is still 9.
  ListShape sparse;
  sparse.kind = kRecordListSparse;
  sparse.entries = {Entry(3, pwtest::HexBytes("31 32")), Absent(5),
                    Entry(9, pwtest::HexBytes("33 34"))};
  const Case cases[] = {
      {"absent between two", between, {{2, 1, 1, 0}, {4, 3, 3, 0}}},
      // The last present entry runs to the end of data: length minus slack.
      {"absent at the end", atEnd, {{4, 1, 1, 0}}},
      {"sparse with an absent entry", sparse, {{2, 3, 3, 0}, {2, 9, 9, 0}}},
  };
  for (const Case& c : cases) {
    for (const Image* image : {&pwtest::kCommonFile, &pwtest::kMacFile}) {
      SCOPED_TRACE(std::string(c.name) + ", " + image->name);
      std::vector<Item> items;
      const auto in = BuildList(c.shape, *image);
      const auto m = pwtest::Translate(in, *image, *image, Walk(&items));
      ASSERT_EQ(m.code, 0);
      EXPECT_EQ(items, c.items);
      EXPECT_EQ(m.consumed, int32_t(in.size()));
      // The directory still says absent where the source did.
      const bool big = image->byteOrder == 2;
      const size_t entry = c.shape.kind == kRecordListSparse ? (image->packing == 1 ? 6 : 8) : 4;
      // The offset is the last four bytes of a sparse entry: at 4 in an 8-byte entry, at 2 in a
      // 6-byte one.
      const size_t field = c.shape.kind == kRecordListSparse ? entry - 4 : 0;
      for (size_t i = 0; i < c.shape.entries.size(); ++i)
        EXPECT_EQ(GetI32(m.bytes, 16 + i * entry + field, big) == 0, !c.shape.entries[i].present)
            << i;
    }
  }
}

TEST(RecordList, OddRecordIsFollowedByOnePadByteAndTheSlackCountsTheClosingOne) {
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> records;
    int32_t length;
    int32_t slack;
  };
  const Case cases[] = {
      // 16 + 2 x 4 directory = 24; 3 bytes, pad, 2 bytes: 30, even.
      {"odd then even", {pwtest::HexBytes("01 02 03"), pwtest::HexBytes("04 05")}, 30, 0},
      // 24 + 2, then 3 bytes and a closing pad.
      {"even then odd", {pwtest::HexBytes("01 02"), pwtest::HexBytes("03 04 05")}, 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListShape shape;
    for (const auto& r : c.records) shape.entries.push_back(Entry(0, r));
    const auto in = BuildList(shape, pwtest::kCommonFile);
    const auto m = pwtest::Translate(in, pwtest::kCommonFile, pwtest::kCommonFile, Walk(nullptr));
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(GetI32(m.bytes, 0, false), c.length);
    EXPECT_EQ(GetI32(m.bytes, 12, false), c.slack);
    // The second directory entry, at 16 + 4. It holds 28 when the first record has 3 bytes (24 + 3
    // + 1 pad) and 26 when it has 2.
    const int32_t second = GetI32(m.bytes, 20, false);
    EXPECT_EQ(second % 2, 0);
    if (c.records[0].size() == 3) {
      EXPECT_EQ(m.bytes[size_t(second) - 1], 0xBB);
    }
    EXPECT_EQ(pwtest::DiffBytes(m.bytes, in), "");
  }
}

TEST(RecordList, NestedListsHandTheirRecordsUnderTheTopIdOfTheirPath) {
  // A settings store: record 4, then id -12 nesting a list whose path record names it, with
  // records 1 and 2, and a list nested once more under -3.
  ListShape inner;
  inner.kind = kRecordListSparse;
  // Entry 0 of a nested list is its path record: a count, then that many ids. These bytes read 2,
  // -12, -3, the route from the outermost list to this one.
  inner.entries = {Entry(0, pwtest::HexBytes("02 00 F4 FF FD FF")),
                   Entry(6, pwtest::HexBytes("61 62"))};
  ListShape nested;
  nested.kind = kRecordListSparse;
  nested.entries = {Entry(0, pwtest::HexBytes("01 00 F4 FF")), Entry(1, pwtest::HexBytes("AA BB")),
                    Entry(2, pwtest::HexBytes("CC DD EE FF")), NestedEntry(-3, inner)};
  ListShape outer;
  outer.kind = kRecordListSparse;
  outer.entries = {Entry(4, pwtest::HexBytes("44 44")), NestedEntry(-12, nested)};

  std::vector<Item> items;
  const auto in = BuildList(outer, pwtest::kCommonFile);
  const auto m = pwtest::Translate(in, pwtest::kCommonFile, pwtest::kCommonFile, Walk(&items));
  ASSERT_EQ(m.code, 0);
  // Path records are not handed over. Records 1, 2 and 6 all carry top id 12, the outermost nested
  // id with its sign dropped; the -3 further down changes the level but not the top id.
  EXPECT_EQ(items, (std::vector<Item>{{2, 4, 4, 0}, {2, 1, 12, 1}, {4, 2, 12, 1}, {2, 6, 12, 2}}));
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, in), "");

  // A path record that says something else is rewritten from the walk's own path.
  ListShape wrong = nested;
  wrong.entries[0].bytes = pwtest::HexBytes("01 00 99 00");
  ListShape outer2 = outer;
  // Copying outer copies just the pointer to its nested list. A new list is put in its place,
  // since changing the shared one would also change outer.
  outer2.entries[1].nested = std::make_shared<ListShape>(wrong);
  // The walk appends, so without this items[1] would still be from the first run.
  items.clear();
  const auto m2 = pwtest::Translate(BuildList(outer2, pwtest::kCommonFile), pwtest::kCommonFile,
                                    pwtest::kCommonFile, Walk(&items));
  ASSERT_EQ(m2.code, 0);
  EXPECT_EQ(items[1].topId, 12);
  // The output equals the correct input, although this source had 0x99 in its path record.
  EXPECT_EQ(pwtest::DiffBytes(m2.bytes, in), "");
}

TEST(RecordList, RecordsShorterInTheDestinationShrinkTheListAndRoundTrip) {
  for (const Image* file : {&pwtest::kCommonFile, &pwtest::kBigEndianPack4}) {
    for (const Image* mac : {&pwtest::kMacFile, &pwtest::kLittleEndianMac}) {
      SCOPED_TRACE(std::string(file->name) + " and " + mac->name);
      SampleClass sample;
      ListShape wide;
      wide.kind = kRecordListSparse;
      wide.entries = {Entry(1, Sample(*file, 1, 100)), Entry(2, Sample(*file, -2, 200)),
                      Entry(3, Sample(*file, 3, -300))};
      ListShape narrow = wide;
      // The same three pairs of values, encoded with the Mac side's order and packing, to serve as
      // the expected bodies.
      for (size_t i = 0; i < 3; ++i)
        narrow.entries[i].bytes = Sample(*mac, int16_t(i == 1 ? -2 : int(i) + 1),
                                         i == 0   ? 100
                                         : i == 1 ? 200
                                                  : -300);
      // A list in front of another value: the source must end after the whole list.
      auto in = BuildList(wide, *file);
      // Two bytes follow the list, so its own size is noted first. For packing 4 the list takes 16
      // + 3 x 8 + 3 x 8 = 64 bytes, and for Mac packing 16 + 3 x 6 + 3 x 6 = 52.
      const size_t listSize = in.size();
      in.insert(in.end(), {0x5A, 0x5A});
      const auto toMac = pwtest::Translate(in, *file, *mac, Walk(nullptr, &sample));
      ASSERT_EQ(toMac.code, 0);
      // The source advances by the stored size, 64, and not by the 52 bytes written.
      EXPECT_EQ(toMac.consumed, int32_t(listSize));
      EXPECT_EQ(pwtest::DiffBytes(toMac.bytes, BuildList(narrow, *mac)), "");
      EXPECT_LT(toMac.bytes.size(), listSize);
      const auto back = pwtest::Translate(toMac.bytes, *mac, *file, Walk(nullptr, &sample));
      ASSERT_EQ(back.code, 0);
      EXPECT_EQ(pwtest::DiffBytes(back.bytes, BuildList(wide, *file)), "");
    }
  }
}

TEST(RecordList, BadKindsAndDepth) {
  ListShape bad = ThreeDense();
  auto in = BuildList(bad, pwtest::kCommonFile);
  // Byte 4 of the header is the list kind.
  in[4] = 3;
  // The ordinary walk leaves a list of an unknown kind alone; the link walk refuses it.
  std::vector<Item> items;
  const auto m = pwtest::Translate(in, pwtest::kCommonFile, pwtest::kCommonFile, Walk(&items));
  EXPECT_EQ(m.code, 0);
  EXPECT_TRUE(items.empty());
  EXPECT_TRUE(m.bytes.empty());
  // The source has not moved, so a caller that goes on reading finds the list's header still in
  // front of it.
  EXPECT_EQ(m.consumed, 0);
  EXPECT_EQ(pwtest::Translate(in, pwtest::kCommonFile, pwtest::kCommonFile, LinkWalk(nullptr)).code,
            kStatusIOBadListKind);

  // Five levels below the outermost list are the most an id path can name.
  auto chain = [](int depth) {
    // Wraps a leaf list depth times, from the inside out, so chain(5) has five levels below the
    // outermost list and chain(6) one more.
    ListShape leaf;
    leaf.kind = kRecordListSparse;
    leaf.entries = {Entry(1, pwtest::HexBytes("01 02"))};
    for (int level = depth; level >= 1; --level) {
      ListShape up;
      up.kind = kRecordListSparse;
      // The list being built lies level - 1 steps down, so its path record names that many ids,
      // each -1, stored as FF FF. At level 1 it is the outermost list, which gets no path record.
      std::vector<uint8_t> path = {uint8_t(level - 1), 0};
      for (int i = 0; i < level - 1; ++i) path.insert(path.end(), {0xFF, 0xFF});
      if (level > 1) up.entries.push_back(Entry(0, path));
      // Takes a copy of leaf, so leaf can be replaced by the larger list on the next line.
      up.entries.push_back(NestedEntry(-1, leaf));
      leaf = up;
    }
    return BuildList(leaf, pwtest::kCommonFile);
  };
  EXPECT_EQ(
      pwtest::Translate(chain(5), pwtest::kCommonFile, pwtest::kCommonFile, Walk(nullptr)).code, 0);
  EXPECT_EQ(
      pwtest::Translate(chain(6), pwtest::kCommonFile, pwtest::kCommonFile, Walk(nullptr)).code,
      kStatusIOBadListKind);
}

// ---- the link-list walk ----

TEST(LinkList, OtherByteOrderIsSwitchedForTheListAndRestored) {
  ListShape shape;
  shape.kind = kRecordListSparse;
  shape.entries = {Entry(1, pwtest::HexBytes("01 02 03 04")),
                   Entry(2, pwtest::HexBytes("05 06 07 08"))};
  // Stored big-endian, while the source stream is set to little-endian. Nothing but the list's own
  // bytes tells the walk that the order differs.
  const auto stored = BuildList(shape, pwtest::kBigEndianPack4);
  pwtest::VectorStream source(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info, stored);
  pwtest::VectorStream destination(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  std::vector<Item> items;
  TranslationContext context;
  TranslateLinkList<RecordingAdapter>(source, destination, &context, &items);
  EXPECT_EQ(items, (std::vector<Item>{{4, 1, 1, 0}, {4, 2, 2, 0}}));
  // The stream must be back in its own order, or values read after the list would come out
  // swapped.
  EXPECT_EQ(source.GetByteOrder(), TranslationParams::kLittleEndian);
  EXPECT_EQ(source.GetPosition(), int32_t(stored.size()));
  // The destination keeps its own order throughout: the list arrives little-endian.
  EXPECT_EQ(pwtest::DiffBytes(destination.Content(), BuildList(shape, pwtest::kCommonFile)), "");
}

TEST(LinkList, EveryEntryPresentInPlaceAndConsumedWhole) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    std::function<DataTranslator*()> record;
    int32_t code;
  };
  SampleClass sample;
  ListShape shape;
  shape.kind = kRecordListSparse;
  // The directory covers 16 to 32, and the bodies start at 32 and 40. The offset fields are at 20
  // and 28, which are the bytes the cases below damage.
  shape.entries = {Entry(1, pwtest::HexBytes("01 02 03 04 05 06 07 08")),
                   Entry(2, pwtest::HexBytes("05 06 07 08 09 0A 0B 0C"))};
  const Case cases[] = {
      {"whole", [](std::vector<uint8_t>&) {}, [] { return nullptr; }, 0},
      {"absent entry", [](std::vector<uint8_t>& v) { v[28] = v[29] = v[30] = v[31] = 0; },
       [] { return nullptr; }, kStatusIOBadListKind},
      // The first record claimed to start inside the directory.
      {"offset behind the position", [](std::vector<uint8_t>& v) { v[20] = 16; },
       [] { return nullptr; }, kStatusIOBadListKind},
      // A 16-byte entry whose translator reads 8.
      {"wrong consumption",
       [](std::vector<uint8_t>& v) {
         // Moves the second body from 40 to 48, the end of the list, so the first entry now spans
         // 32 to 48. SampleClass reads 8 of those 16 bytes, and the walk must refuse the
         // difference.
         v[28] = 48;
         v[0] = 48;
       },
       [&sample]() -> DataTranslator* { return &sample; }, kStatusIORecordLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto in = BuildList(shape, pwtest::kCommonFile);
    c.damage(in);
    if (in.size() < size_t(GetI32(in, 0, false))) in.resize(size_t(GetI32(in, 0, false)), 0);
    const auto m = pwtest::Translate(in, pwtest::kCommonFile, pwtest::kCommonFile,
                                     LinkWalk(nullptr, c.record()));
    EXPECT_EQ(m.code, c.code);
  }
}

TEST(LinkList, SlackIsAlwaysZeroButThePadByteStays) {
  ListShape shape;
  shape.kind = kRecordListSparse;
  shape.entries = {Entry(1, pwtest::HexBytes("01 02 03"))};
  const auto in = BuildList(shape, pwtest::kCommonFile);
  // The body ends at 16 + 8 + 3 = 27 and one pad byte makes 28, so the source has a slack of 1.
  // The ordinary walk would write that 1 again; the link walk writes 0 and keeps the pad.
  ASSERT_EQ(GetI32(in, 12, false), 1);
  const auto m = pwtest::Translate(in, pwtest::kCommonFile, pwtest::kCommonFile, LinkWalk(nullptr));
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(m.bytes.size(), in.size());
  EXPECT_EQ(m.bytes.back(), 0xBB);
  EXPECT_EQ(GetI32(m.bytes, 12, false), 0);
}

// ---- destinations, memory form, cut input ----

TEST(RecordList, InactiveDestinationConsumesTheListAndWritesNothing) {
  SampleClass sample;
  ListShape shape;
  shape.kind = kRecordListSparse;
  shape.entries = {Entry(1, Sample(pwtest::kCommonFile, 1, 2)),
                   Entry(2, Sample(pwtest::kCommonFile, 3, 4))};
  const auto in = BuildList(shape, pwtest::kCommonFile);
  // Both walks must behave alike here: the adapter still gets its two items, and the source still
  // ends behind the list.
  for (bool link : {false, true}) {
    pwtest::VectorStream source(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info, in);
    pwtest::InactiveStream destination(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
    std::vector<Item> items;
    TranslationContext context;
    if (link)
      TranslateLinkList<RecordingAdapter>(source, destination, &context, &items, &sample);
    else
      TranslateList<RecordingAdapter>(source, destination, &context, &items, &sample);
    // Skipping the entries because nothing can be written would leave this vector empty and the
    // source too early.
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(source.GetPosition(), int32_t(in.size()));
    EXPECT_EQ(destination.GetLength(), 0);
  }
}

TEST(RecordList, ListWrittenToMemoryIsAKeyedStore) {
  // Stores made by the store's own calls, with an odd-sized record last.
  struct Case {
    const char* name;
    int16_t kind;
    bool nested;
  };
  const Case cases[] = {{"sparse with a nested block", kKeyedStoreSparse, true},
                        {"dense", kKeyedStoreDense, false}};
  for (const Case& c : cases) {
    Handle store = NewKeyedStore(c.kind);
    ASSERT_NE(store, nullptr);
    const uint8_t a[4] = {1, 2, 3, 4};
    const uint8_t b[3] = {5, 6, 7};
    ASSERT_EQ(KeyedStorePut(store, 0, 2, a, 4), 0);
    if (c.nested) {
      ASSERT_GT(KeyedStoreNewBlock(store, 0, kKeyedStoreSparse, -7), 0);
    }
    ASSERT_EQ(KeyedStorePut(store, 0, 3, a, 2), 0);
    // The sparse store gets id 9, leaving a gap. The dense one gets 9 - 5 = 4, which follows
    // directly on 2 and 3.
    ASSERT_EQ(KeyedStorePut(store, 0, 9 - (c.nested ? 0 : 5), b, 3), 0);
    ASSERT_EQ(ValidateKeyedStore(store, 0, true), 0);
    // Copies the contents out first, as the handle is disposed of on the next line.
    const std::vector<uint8_t> memory(*store, *store + pwml_GetHandleSize(store));
    pwml_DisposeHandle(store);

    for (const Image* file : {&pwtest::kCommonFile, &pwtest::kMacFile}) {
      SCOPED_TRACE(std::string(c.name) + ", " + file->name);
      const auto r = pwtest::RoundTrip(memory, *file, Walk(nullptr));
      ASSERT_EQ(r.toFile.code, 0);
      ASSERT_EQ(r.back.code, 0);
      Handle back = nullptr;
      // Repeats the way back for the sake of its handle: RoundTrip disposes of its own and returns
      // bytes alone. The handle kept here belongs to the test, which disposes of it after
      // validation.
      const auto again = pwtest::TranslateStored(r.toFile.bytes, *file, pwtest::kMemoryImage,
                                                 Walk(nullptr), &back);
      ASSERT_EQ(again.code, 0);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(ValidateKeyedStore(back, 0, true), 0);
      IODisposeHandle(back);
      // And once more to the file: the same bytes as the first time.
      const auto second =
          pwtest::TranslateStored(r.back.bytes, pwtest::kMemoryImage, *file, Walk(nullptr));
      // Compares file bytes with file bytes. The memory form is judged by ValidateKeyedStore and
      // by giving the same file again, not by equality with the first store.
      EXPECT_EQ(pwtest::DiffBytes(second.bytes, r.toFile.bytes), "");
    }
  }
}

TEST(RecordList, EveryListCutAtEveryLengthIsAReadError) {
  SampleClass sample;
  ListShape nested;
  nested.kind = kRecordListSparse;
  // A path record of one id, F6 FF, which is -10: the id under which this list is nested below.
  nested.entries = {Entry(0, pwtest::HexBytes("01 00 F6 FF")),
                    Entry(1, pwtest::HexBytes("01 02 03"))};
  ListShape withNested;
  withNested.kind = kRecordListSparse;
  withNested.entries = {Entry(3, pwtest::HexBytes("09 08 07")), NestedEntry(-10, nested)};
  ListShape samples;
  samples.kind = kRecordListDense;
  samples.entries = {Entry(0, Sample(pwtest::kCommonFile, 1, 2)), Absent(),
                     Entry(0, Sample(pwtest::kCommonFile, 3, 4))};
  ListShape slack = ThreeDense();
  // Six unused bytes after the last record. A list cut inside them holds its records in full but
  // must fail all the same.
  slack.extraSlack = 6;
  struct Case {
    const char* name;
    std::vector<uint8_t> stored;
    pwtest::TranslateCall call;
  };
  const Case cases[] = {
      {"dense raw", BuildList(ThreeDense(), pwtest::kCommonFile), Walk(nullptr)},
      {"dense with slack", BuildList(slack, pwtest::kCommonFile), Walk(nullptr)},
      {"nested with an odd end", BuildList(withNested, pwtest::kCommonFile), Walk(nullptr)},
      {"records", BuildList(samples, pwtest::kCommonFile), Walk(nullptr, &sample)},
      {"link list", BuildList(withNested, pwtest::kCommonFile), LinkWalk(nullptr)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole list has to pass first; otherwise the failures of the cut ones would prove
    // nothing.
    ASSERT_EQ(pwtest::Translate(c.stored, pwtest::kCommonFile, pwtest::kCommonFile, c.call).code,
              0);
    EXPECT_EQ(pwtest::CutAtEveryLength(c.stored, pwtest::kCommonFile, pwtest::kCommonFile, c.call),
              std::vector<size_t>{});
  }
}

TEST(LinkValueArray, UseBeforeInitAndBadIndex) {
  LinkValueArray values;
  pwtest::VectorStream destination(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  try {
    // Must throw, as no Init has been made; reaching the next statement fails the test.
    values.WriteBack(destination);
    FAIL();
  } catch (const LException& e) {
    EXPECT_EQ(e.GetCode(), kStatusIOValueArrayUnset);
    EXPECT_STREQ(e.what(), "LinkValueArray NOT INITIALIZED");
  }
  values.Init(destination, kRecordListSparse, {{1, 0}, {2, 0}});
  // The entry size follows the packing of the stream given to Init: 8 here, 6 for the Mac file
  // below.
  EXPECT_EQ(values.GetEntrySize(), 8);
  // Two entries have the indices 0 and 1, so 2 is the first one past the end.
  EXPECT_EQ(CodeOf([&] { values.SetValue(2, 4); }), kStatusIOValueIndex);
  pwtest::VectorStream mac(pwtest::kMacFile.Params(1), pwtest::kMacFile.info);
  LinkValueArray macValues;
  macValues.Init(mac, kRecordListSparse, {{1, 0}});
  EXPECT_EQ(macValues.GetEntrySize(), 6);
}

}  // namespace
