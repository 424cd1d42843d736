/*
 * Checks how records described by field tables are written, read, measured and converted, down to
 * their padding bytes. WideClass holds two tables for one record, in PC order and in Mac order;
 * SampleWide fills the record and WriteWide turns it into the bytes that later tests feed to a
 * translation or expect from one. CountedClass and CountedTableClass describe the same head and
 * elements, by hand and by tables, so that their output can be compared. The last tests turn to
 * list adapters: entries of length zero, and the call that follows a walk.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/status.h"
#include "tests/translate/hex.h"
#include "tests/translate/record_harness.h"
#include "translate/records/data_translator.h"
#include "translate/records/record_layout.h"
#include "translate/records/record_list.h"

using namespace PWIO;
using pwtest::HexBytes;

namespace {

struct InnerRecord {
  int16_t h = 0;
  int16_t v = 0;
};

// Stores v before h, the reverse of the struct, so an origin of h 0x11 and v 0x22 is written as 22
// 00 11 00. The layout is a function-local static, so the reference handed to Nested stays valid.
const RecordLayout& InnerLayout() {
  static const RecordLayout layout(2, {Field(&InnerRecord::v), Field(&InnerRecord::h)});
  return layout;
}

// A record of every field kind: the Mac file orders flag and code the other way round, keeps
// no filler and has no version-7 count.
struct WideRecord {
  uint8_t flag = 0;
  int16_t code = 0;
  int32_t count = 0;
  // The memory image keeps a double in the first 8 bytes and two more bytes after it; version-7
  // common files and Mac files hold a 10-byte extended value instead.
  uint8_t scale[10] = {};
  InnerRecord origin;
  uint8_t name[3] = {};
  uint8_t tag[4] = {};
  // The value itself is not stored: 0x1000 comes out as the slot 01 00 00 00 in the images tested
  // here.
  uint32_t handle = 0;
  // Mutable, so it can change even in a record passed by const reference, as WriteWide passes it.
  mutable BlockState handleState;
  // Stored in the memory image alone, and there as four zero bytes, so it reads back as 0 whatever
  // was written.
  uint32_t pointer = 0;
  int16_t v7only = 0;
};

bool AtLeast7(const VPRInfo& info) { return info.IsAtLeast(7); }

// The base class finds kName and Layout() through the class passed as its first argument. Layout()
// gives two tables: the first for PC-order images, the second for the Mac file. A field missing
// from the second table keeps whatever the record held before a read, which for a new WideRecord
// is its initializer.
class WideClass : public LayoutRecordClass<WideClass, WideRecord> {
 public:
  static constexpr const char* kName = "WideRec";
  static const RecordLayout& Layout() {
    using R = WideRecord;
    // The 8 is the record's own alignment, and the total is rounded up to it as far as the packing
    // allows. In the memory image the fields end at 50 and the record at 56.
    static const RecordLayout layout(
        8,
        {
            Field(&R::flag),
            Field(&R::code),
            Filler16(0xCCCC).In(kImagePC),
            Field(&R::count),
            Ext(&R::scale),
            Nested(&R::origin, InnerLayout()),
            Field(&R::name),
            Bytes(&R::tag),
            Placeholder(&R::handle, &R::handleState),
            Pointer(&R::pointer).In(kImageW),
            Field(&R::v7only).In(kImagePC).When(&AtLeast7).Otherwise([](void* r) {
              // Runs when a PC-order image is older than version 7 and so has no stored count. It
              // gets an untyped pointer, so the cast must name the record type this table was
              // built for. The 77 differs from both the initializer 0 and the sample's 9, which
              // tells the three outcomes apart.
              static_cast<R*>(r)->v7only = 77;
            }),
        },
        {
            Field(&R::code),
            Field(&R::flag),
            Field(&R::count),
            Ext(&R::scale),
            Nested(&R::origin, InnerLayout()),
            Field(&R::name),
            Bytes(&R::tag),
            Placeholder(&R::handle, &R::handleState),
        });
    return layout;
  }
};

WideRecord SampleWide() {
  WideRecord r;
  r.flag = 1;
  r.code = 0x0203;
  r.count = 0x04050607;
  // Only 8 of the 10 bytes are set; bytes 8 and 9 stay zero. TranslateConvertsBetweenImages has to
  // allow for that after a trip through a file.
  const double one = 1.0;
  std::memcpy(r.scale, &one, 8);
  r.origin = {0x11, 0x22};
  std::memcpy(r.name, "abc", 3);
  std::memcpy(r.tag, "WXYZ", 4);
  r.handle = 0x1000;
  r.pointer = 0x2000;
  r.v7only = 9;
  return r;
}

// Direction 1 marks the stream as a destination. The result includes the padding, so it can be
// compared whole or used as the input of a translation.
std::vector<uint8_t> WriteWide(const pwtest::Image& image, const WideRecord& r) {
  pwtest::VectorStream s(image.Params(1), image.info);
  WideClass::Write(s, r);
  return s.Content();
}

TEST(RecordLayout, FieldsByImageInEachImagesOrder) {
  struct Case {
    const pwtest::Image* image;
    const char* bytes;
  };
  // FB fills the gaps between fields and BB the tail. The value 1.0 is 3F F0 and six zeros as a
  // double, and 3F FF 80 and seven zeros as an extended value, with the bytes reversed in
  // little-endian images.
  const Case cases[] = {
      {&pwtest::kMemoryImage,
       // flag, pad, code, filler, count, double 1.0 then 2 bytes, origin v h, name, tag, slot,
       // pointer zeros, v7only, tail to 8
       "01 FB 03 02 CC CC FB FB 07 06 05 04 FB FB FB FB 00 00 00 00 00 00 F0 3F 00 00 "
       "22 00 11 00 61 62 63 FB FB FB 57 58 59 5A 01 00 00 00 00 00 00 00 09 00 "
       "BB BB BB BB BB BB"},
      {&pwtest::kCommonFile,
       "01 FB 03 02 CC CC FB FB 07 06 05 04 FB FB FB FB 00 00 00 00 00 00 00 80 FF 3F "
       "22 00 11 00 61 62 63 FB FB FB 57 58 59 5A 01 00 00 00 09 00 BB BB"},
      {&pwtest::kPCFile,
       "01 FB 03 02 CC CC FB FB 07 06 05 04 FB FB FB FB 00 00 00 00 00 00 00 80 FF 3F "
       "22 00 11 00 61 62 63 FB FB FB 57 58 59 5A 01 00 00 00 BB BB BB BB"},
      {&pwtest::kMacFile,
       "02 03 01 FB 04 05 06 07 3F FF 80 00 00 00 00 00 00 00 00 22 00 11 61 62 63 FB "
       "57 58 59 5A 01 00 00 00"},
  };
  const WideRecord r = SampleWide();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image->name);
    const auto bytes = WriteWide(*c.image, r);
    EXPECT_EQ(pwtest::DiffBytes(bytes, HexBytes(c.bytes)), "");
    // The size is worked out without writing a record, so it must count the same gaps and tail
    // that Write put in the stream.
    EXPECT_EQ(WideClass::MeasureRecordSize(c.image->Params(0), c.image->info),
              int32_t(bytes.size()));
    // Read back: every field the image holds, the defaults for the others.
    pwtest::VectorStream s(c.image->Params(0), c.image->info, bytes);
    WideRecord back;
    WideClass::Read(s, back);
    // Reading must also step over the tail padding, or the next record would start too early.
    EXPECT_EQ(s.GetPosition(), int32_t(bytes.size()));
    EXPECT_EQ(back.flag, r.flag);
    EXPECT_EQ(back.code, r.code);
    EXPECT_EQ(back.count, r.count);
    // PC version-5 files hold the memory double as it is, and are never written.
    if (!c.image->info.IsPFile()) {
      EXPECT_EQ(std::memcmp(back.scale, r.scale, 8), 0);
    }
    EXPECT_EQ(back.origin.h, r.origin.h);
    EXPECT_EQ(back.origin.v, r.origin.v);
    EXPECT_EQ(std::memcmp(back.tag, r.tag, 4), 0);
    EXPECT_EQ(back.pointer, 0u);
    // Version 7 holds it, older PC images take the default, the Mac order has no such field.
    EXPECT_EQ(back.v7only, c.image->info.IsMFile() ? 0 : c.image->info.IsAtLeast(7) ? 9 : 77);
  }
}

// In the Mac file scale starts at 8 and the last slot ends at 34. In the common file scale is
// aligned to 16, v7only ends at 46 and the tail brings the record to 48.
TEST(RecordLayout, MacOrderAndPackingChangeTheSize) {
  // An extended field counts 10 bytes everywhere; alignment 2 against 4 and 8 does the rest.
  EXPECT_EQ(WideClass::MeasureRecordSize(pwtest::kMacFile.Params(0), pwtest::kMacFile.info), 34);
  EXPECT_EQ(WideClass::MeasureRecordSize(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info),
            48);
  // Packing 3 caps alignment at 4. Now scale can start at 12 instead of 16, v7only ends at 42, and
  // the tail rounds that to 44.
  EXPECT_EQ(WideClass::MeasureRecordSize(TranslationParams(1, 1, 3, 0), pwtest::kCommonFile.info),
            44);
}

// The layout has alignment 4, yet b must start at 2 and the record end at 6; without packing it
// would take 8 bytes. The stream's limit has to be back at 8 afterwards, or records written next
// would be packed as well.
TEST(RecordLayout, Packed2RecordsAlignToTwoAndRestoreTheStreamsRule) {
  struct P {
    int16_t a = 0;
    int32_t b = 0;
  };
  static RecordLayout packed = RecordLayout(4, {Field(&P::a), Field(&P::b)}).Packed2();
  pwtest::VectorStream s(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  P p{1, 2};
  packed.Write(s, &p);
  EXPECT_EQ(s.Content(), HexBytes("01 00 02 00 00 00"));
  EXPECT_EQ(s.GetMaxAlignment(), 8);
}

TEST(RecordFrame, InactiveDestinationAdvancesTheSourceByTheStoredSize) {
  for (const pwtest::Image* image : {&pwtest::kCommonFile, &pwtest::kMacFile}) {
    SCOPED_TRACE(image->name);
    auto bytes = WriteWide(*image, SampleWide());
    // One byte that belongs to no record. The source must stop right in front of it, which shows
    // that exactly the stored size was consumed, closing padding included.
    bytes.push_back(0x77);
    pwtest::VectorStream source(image->Params(0), image->info, bytes);
    pwtest::InactiveStream destination(image->Params(1), image->info);
    WideClass wide;
    TranslationContext context;
    wide.Translate(source, destination, &context);
    EXPECT_EQ(source.GetPosition(), int32_t(bytes.size()) - 1);
    EXPECT_EQ(destination.GetLength(), 0);
  }
}

TEST(RecordFrame, TranslateConvertsBetweenImages) {
  // Memory to Mac file and back: what the Mac file holds survives, the rest takes defaults.
  const WideRecord r = SampleWide();
  const auto memory = WriteWide(pwtest::kMemoryImage, r);
  WideClass wide;
  TranslationContext context;
  // Captures wide and context by reference, so both have to outlive the translations run through
  // it.
  const auto call = [&](PWStream& s, PWStream& d) { wide.Translate(s, d, &context); };
  const auto toMac = pwtest::Translate(memory, pwtest::kMemoryImage, pwtest::kMacFile, call);
  ASSERT_EQ(toMac.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(toMac.bytes, WriteWide(pwtest::kMacFile, r)), "");
  const auto back = pwtest::Translate(toMac.bytes, pwtest::kMacFile, pwtest::kMemoryImage, call);
  ASSERT_EQ(back.code, 0);
  WideRecord expected = r;
  // The pointer is written as zeros anyway. v7only becomes 0 and not 77, because the Mac table has
  // no such field and its Otherwise step does not run.
  expected.pointer = 0;
  expected.v7only = 0;
  // Bytes 8 and 9 of a real read from a file are those of the extended value.
  expected.scale[8] = 0xFF;
  expected.scale[9] = 0x3F;
  EXPECT_EQ(pwtest::DiffBytes(back.bytes, WriteWide(pwtest::kMemoryImage, expected)), "");
  // Cut anywhere before its closing padding (which holds nothing).
  const std::vector<uint8_t> fields(memory.begin(), memory.begin() + 50);
  EXPECT_EQ(pwtest::CutAtEveryLength(fields, pwtest::kMemoryImage, pwtest::kMacFile, call),
            std::vector<size_t>{});
}

// A head of one count and that many i32 elements.
class CountedClass : public VarDataTranslator {
 public:
  // Head() passes this around as an untyped pointer, and ReadHead and WriteHead cast it back, so
  // the three must agree on the type.
  struct HeadRecord {
    int16_t count = 0;
  };
  void ReadHead(void* head, PWStream& source, TranslationContext*) override {
    static_cast<HeadRecord*>(head)->count = source.ReadShort();
  }
  // An inactive destination gets nothing written, though the head has already been read from the
  // source.
  void WriteHead(void* head, PWStream& destination, TranslationContext*) override {
    if (destination.IsActive()) destination.WriteShort(static_cast<HeadRecord*>(head)->count);
  }

 protected:
  void* Head() override { return &head_; }
  // Valid once ReadHead has filled head_; before that it gives 0 or the count of an earlier
  // translation.
  int32_t ElementCount() const override { return head_.count; }
  // The read comes before the check for an active destination. If it were skipped along with the
  // write, the source would stop short of the end of the elements.
  void TranslateElement(PWStream& source, PWStream& destination, TranslationContext*) override {
    const int32_t v = source.ReadLong();
    if (destination.IsActive()) destination.WriteLong(v);
  }

 private:
  HeadRecord head_;
};

TEST(RecordFrame, HeadAndElementsAlignBothStreams) {
  CountedClass counted;
  TranslationContext context;
  const auto call = [&](PWStream& s, PWStream& d) { counted.Translate(s, d, &context); };
  // A count of 2, six bytes of padding, then the values 1 and 2 at 8 and 12. With Mac packing the
  // elements follow the count directly, so 16 bytes become 10.
  const auto in = HexBytes("02 00 BB BB BB BB BB BB 01 00 00 00 02 00 00 00");
  const auto toMac = pwtest::Translate(in, pwtest::kCommonFile, pwtest::kMacFile, call);
  ASSERT_EQ(toMac.code, 0);
  EXPECT_EQ(toMac.bytes, HexBytes("00 02 00 00 00 01 00 00 00 02"));
  EXPECT_EQ(toMac.consumed, int32_t(in.size()));
  // Ignores the destination that Translate supplies and uses one that is not active, so that only
  // the source's progress is left to check.
  const auto inactive = [&](PWStream& s, PWStream&) {
    pwtest::InactiveStream none(pwtest::kMacFile.Params(1), pwtest::kMacFile.info);
    counted.Translate(s, none, &context);
    EXPECT_EQ(none.GetLength(), 0);
  };
  EXPECT_EQ(pwtest::Translate(in, pwtest::kCommonFile, pwtest::kMacFile, inactive).consumed,
            int32_t(in.size()));
}

// The same record told as tables.
struct LongRecord {
  int32_t v = 0;
};

class LongElementClass : public LayoutRecordClass<LongElementClass, LongRecord> {
 public:
  static constexpr const char* kName = "LongRec";
  static const RecordLayout& Layout() {
    static const RecordLayout layout(4, {Field(&LongRecord::v)});
    return layout;
  }
};

struct CountHead {
  int16_t count = 0;
};

// Rebuilds CountedClass from a head table, an element class and Count(), which takes the number of
// elements from the head just read. The head's alignment of 2 does not place the array: its
// elements still start at 8 in the common file.
class CountedTableClass
    : public CountedRecordClass<CountedTableClass, CountHead, LongElementClass> {
 public:
  static const RecordLayout& HeadLayout() {
    static const RecordLayout layout(2, {Field(&CountHead::count)});
    return layout;
  }
  static int32_t Count(const CountHead& head) { return head.count; }
};

TEST(RecordFrame, CountedRecordsFromTablesMatchTheHandWrittenOne) {
  struct Case {
    const pwtest::Image* from;
    const pwtest::Image* to;
    const char* in;
    const char* out;
  };
  // In the second case one element ends at 8 + 4 = 12, and the run is then closed with BB up to
  // 16. The first case ends on 16 by itself and needs no such padding.
  const Case cases[] = {
      {&pwtest::kCommonFile, &pwtest::kMacFile, "02 00 BB BB BB BB BB BB 01 00 00 00 02 00 00 00",
       "00 02 00 00 00 01 00 00 00 02"},
      {&pwtest::kMacFile, &pwtest::kCommonFile, "00 01 00 00 00 05",
       "01 00 BB BB BB BB BB BB 05 00 00 00 BB BB BB BB"},
      // An empty run still opens its array at the element alignment.
      {&pwtest::kCommonFile, &pwtest::kCommonFile, "00 00 BB BB BB BB BB BB",
       "00 00 BB BB BB BB BB BB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from->name) + " to " + c.to->name);
    CountedTableClass table;
    CountedClass hand;
    TranslationContext context;
    const auto in = HexBytes(c.in);
    const auto a = pwtest::Translate(
        in, *c.from, *c.to, [&](PWStream& s, PWStream& d) { table.Translate(s, d, &context); });
    const auto b = pwtest::Translate(
        in, *c.from, *c.to, [&](PWStream& s, PWStream& d) { hand.Translate(s, d, &context); });
    ASSERT_EQ(a.code, 0);
    EXPECT_EQ(pwtest::DiffBytes(a.bytes, HexBytes(c.out)), "");
    // The hand-written translator must agree on the padding too, since whole outputs are compared.
    EXPECT_EQ(pwtest::DiffBytes(a.bytes, b.bytes), "");
    EXPECT_EQ(a.consumed, int32_t(in.size()));
  }
}

// The counters are static because the test has no access to the record object an adapter uses. The
// two overloads serve the two calling conventions; the one without a length leaves lastLength as
// it was.
struct CountingRecord {
  static constexpr const char* kName = "CountingRec";
  static inline int translated = 0;
  static inline int32_t lastLength = 0;
  void Translate(PWStream&, PWStream&, int32_t length, TranslationContext*) {
    ++translated;
    lastLength = length;
  }
  void Translate(PWStream&, PWStream&, TranslationContext*) { ++translated; }
};

TEST(SimpleAdapter, EntriesOfLengthZeroAreLeftAlone) {
  struct Case {
    int32_t length;
    int translated;
  };
  for (const Case c : {Case{0, 0}, Case{6, 1}}) {
    // Static members outlive a case, so the count has to start again from zero.
    CountingRecord::translated = 0;
    SimpleAdapter<CountingRecord, SizeTranslateAPI> sized;
    SimpleAdapter<CountingRecord, StandardTranslateAPI> standard;
    pwtest::VectorStream s(pwtest::kCommonFile.Params(0));
    pwtest::VectorStream d(pwtest::kCommonFile.Params(1));
    sized.TranslateItem(s, d, c.length, 1, 1, 0, nullptr);
    standard.TranslateItem(s, d, c.length, 1, 1, 0, nullptr);
    // Both adapters add to the same counter: length 6 gives one call through each, 2 in all, and
    // length 0 gives none.
    EXPECT_EQ(CountingRecord::translated, 2 * c.translated);
    if (c.length) {
      EXPECT_EQ(CountingRecord::lastLength, c.length);
    }
    EXPECT_STREQ(sized.GetName(), "CountingRec");
    EXPECT_FALSE(sized.CollectsItems());
  }
}

TEST(RecordFrame, ListEntryPointRunsAfterList) {
  // The trailing arguments of TranslateList reach this constructor, which is how the flag gets
  // into an adapter that the walk creates itself.
  struct Adapter : pwtest::RecordingAdapter {
    explicit Adapter(bool* ran) : ran_(ran) {}
    void AfterList(PWStream&, PWStream&, TranslationContext*) override { *ran_ = true; }
    bool* ran_;
  };
  bool ran = false;
  // A bare 16-byte header: length 16, no entries, slack 0. AfterList must therefore run even when
  // no entry was handed over.
  const auto in = HexBytes("10 00 00 00 02 00 02 00 00 00 01 00 00 00 00 00");
  const auto m = pwtest::Translate(in, pwtest::kCommonFile, pwtest::kCommonFile,
                                   [&](PWStream& s, PWStream& d) {
                                     TranslationContext context;
                                     TranslateList<Adapter>(s, d, &context, &ran);
                                   });
  EXPECT_EQ(m.code, 0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(m.bytes, in);
}

}  // namespace
