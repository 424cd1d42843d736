/*
 * Moves text fields between common-file, Windows memory, PC file and Mac file images and checks
 * the stored bytes, the UTF-8 text held in between and the bytes consumed. A Side describes the
 * field at one end; Move installs the conversions for the source's kind, then has the record
 * harness read through one Side and write through the other. The order matters: the conversions
 * must be bound before reading, and each end described before it is used. Further tests cover
 * archive length prefixes, damaged input, field widths and reuse of one field object.
 */
#include "translate/records/string_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/status.h"
#include "tests/translate/hex.h"
#include "tests/translate/record_harness.h"
#include "text/formats/text_encoding_converter.h"
#include "translate/document/text_converter.h"

using namespace PWIO;
using pwtest::Concat;
using pwtest::HexBytes;

namespace {

using Bytes = std::vector<uint8_t>;

// Carries no terminator; cases that need one add Zeros(1).
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return Text(out);
}

Bytes Zeros(size_t n) { return Bytes(n, 0); }

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// UTF-16 code units, little-endian.
Bytes Units(const std::u16string& s) {
  Bytes out;
  // Works on code units, not characters, so a surrogate pair gives four bytes: U+1F600 becomes 3D
  // D8 00 DE.
  for (char16_t c : s) {
    out.push_back(uint8_t(c & 0xFF));
    out.push_back(uint8_t(c >> 8));
  }
  return out;
}

// One side of a field: its image and how its record describes it there.
struct Side {
  // Not owned; it points at one of the harness's image constants.
  const pwtest::Image* image;
  int32_t width = kStringVariable;
  int32_t layout = kStringTerminated;
  StringCount count = StringCount::kBytes;
  // When set, the common-file calls are used and width, layout and count are ignored.
  bool common = false;

  // Windows memory stores UTF-16 units, the file images single bytes. A double-byte PC character
  // therefore counts as two.
  int32_t CharacterSize() const { return image->info.IsWinMem() ? 2 : 1; }
  void DescribeSource(StringArrayClass& f) const {
    if (common)
      f.SetCommonFileSource();
    else
      f.SetSource(width, CharacterSize(), layout, count);
  }
  // SetDestination is also told whether the width is fixed, which holds for positive widths only.
  void DescribeDestination(StringArrayClass& f) const {
    if (common)
      f.SetCommonFileDestination();
    else
      f.SetDestination(width > 0, width, CharacterSize(), layout, count);
  }
};

Side CommonFile() {
  return Side{&pwtest::kCommonFile, kStringVariable, kStringTerminated, {}, true};
}
Side WinMem(int32_t width, int32_t layout, StringCount count = StringCount::kBytes) {
  return Side{&pwtest::kMemoryImage, width, layout, count};
}
Side PCFile(int32_t width, int32_t layout) { return Side{&pwtest::kPCFile, width, layout}; }
Side MacFile(int32_t width, int32_t layout) { return Side{&pwtest::kMacFile, width, layout}; }

// The conversions a translation of the source's kind installs.
class StringFields : public ::testing::Test {
 protected:
  void SetUp() override { InstallTranslationTextConverter(); }
  void TearDown() override {
    // The shared converter is cleared while converter_, whose functions ConvertFrom bound, still
    // exists.
    TextConverter::Instance().Clear();
    converter_.reset();
  }

  void ConvertFrom(const pwtest::Image& source) {
    // Depends on the source alone. Memory and common-file sources both take the UTF-8 kind.
    const int32_t kind = source.info.IsMFile()   ? kMacintoshSourceText
                         : source.info.IsPFile() ? kWindowsSourceText
                                                 : kUTF8SourceText;
    // The new converter is constructed before the old one is destroyed, and bound after that.
    converter_ = std::make_unique<PWTextConverter>(kind);
    ASSERT_TRUE(converter_->BindConversionFunctors());
  }

  // moved holds the outcome of the translation; utf8 is the text after reading and before the
  // destination cuts it.
  struct Result {
    pwtest::Moved moved;
    std::string utf8;
  };

  Result Move(const Bytes& in, const Side& from, const Side& to) {
    ConvertFrom(*from.image);
    Result r;
    r.moved = pwtest::Translate(in, *from.image, *to.image, [&](PWStream& s, PWStream& d) {
      StringArrayClass f;
      from.DescribeSource(f);
      ReadStringField(s, f);
      // Copied by length rather than up to a terminator, so the zeros that pad a whole field stay
      // in the text. If the read raises, this line is not reached and utf8 stays empty.
      r.utf8.assign(f.GetText(), size_t(f.GetUTF8Length()));
      to.DescribeDestination(f);
      WriteStringField(d, f);
    });
    return r;
  }

  std::unique_ptr<PWTextConverter> converter_;
};

const std::string kName = "Results";

TEST_F(StringFields, MoveBetweenImagesAndReadBack) {
  struct Case {
    const char* name;
    Side from;
    Bytes in;  // the stored field; a byte after it must stay unread
    Side to;
    Bytes out;
    std::string utf8;
    // -1 expects the whole of utf8 to come back.
    int backLength = -1;  // of the text read back from out, when a destination cut it
  };
  const std::string ae = "\xC3\xA9";      // é, two bytes of UTF-8
  const Bytes nichi = HexBytes("93 FA");  // 日 in the PC file's code page
  const std::string nichiUtf8 = "\xE6\x97\xA5";
  // No row keeps more than 510 bytes of text, and cuts fall between whole characters. One letter
  // and 254 two-byte characters make 509; another would make 511. With three-byte characters, 1 +
  // 169 * 3 = 508 is the most that fits. Memory text is limited by its stored size, so 300 units
  // keep 255. A counted memory field of 128 has 2 bytes of count and 126 of text, so 100 letters
  // are cut to 63 and the count is 7E. An archive destination takes 254 units.
  const Case cases[] = {
      {"common-file name to a fixed memory field", CommonFile(), Concat({Text(kName), Zeros(1)}),
       WinMem(128, kStringCounted), Concat({HexBytes("0E 00"), Units(u"Results"), Zeros(112)}),
       kName},
      {"a sheet name counts characters", CommonFile(), Concat({Text(kName), Zeros(1)}),
       WinMem(128, kStringCounted, StringCount::kCharacters),
       Concat({HexBytes("07 00"), Units(u"Results"), Zeros(112)}), kName},
      {"memory name back to a common file", WinMem(128, kStringCounted),
       Concat({HexBytes("0E 00"), Units(u"Results"), Zeros(112)}), CommonFile(),
       Concat({Text(kName), Zeros(1)}), kName},
      {"Mac field of width 32 holding 5", MacFile(32, kStringCounted),
       Concat({HexBytes("05"), Text("Chart"), Repeat("Q", 26)}), CommonFile(),
       Concat({Text("Chart"), Zeros(1)}), "Chart"},
      {"PC version-5 field of 64", PCFile(64, kStringCounted),
       Concat({HexBytes("06"), Text("Totals"), Zeros(57)}), WinMem(128, kStringCounted),
       Concat({HexBytes("0C 00"), Units(u"Totals"), Zeros(114)}), "Totals"},
      {"PC double-byte text", PCFile(64, kStringCounted),
       Concat({HexBytes("04"), nichi, HexBytes("96 7B"), Zeros(59)}), WinMem(128, kStringCounted),
       Concat({HexBytes("04 00"), Units(u"\u65E5\u672C"), Zeros(122)}), nichiUtf8 + "\xE6\x9C\xAC"},
      {"empty memory archive string", WinMem(kStringVariable, kStringArchive),
       HexBytes("FF FE FF 00"), CommonFile(), Zeros(1), ""},
      {"empty common-file text to an archive string", CommonFile(), Zeros(1),
       WinMem(kStringVariable, kStringArchive), HexBytes("FF FE FF 00"), ""},
      {"300 units keep 510 bytes", WinMem(kStringVariable, kStringArchive),
       Concat({HexBytes("FF FE FF FF 2C 01"), Units(std::u16string(300, u'a'))}), CommonFile(),
       Concat({Repeat("a", 255), Zeros(1)}), std::string(255, 'a')},
      {"a long common-file text to an archive string", CommonFile(),
       Concat({Repeat("b", 300), Zeros(1)}), WinMem(kStringVariable, kStringArchive),
       Concat({HexBytes("FF FE FF FE"), Units(std::u16string(254, u'b'))}), std::string(300, 'b'),
       254},
      {"UTF-8 over 510 bytes cut on a whole character", CommonFile(),
       Concat({Text("a"), Repeat(ae, 300), Zeros(1)}), CommonFile(),
       Concat({Text("a"), Repeat(ae, 254), Zeros(1)}), "a" + Str(Repeat(ae, 254))},
      {"600-byte 8-bit archive string", PCFile(kStringVariable, kStringArchive),
       Concat({HexBytes("FF 58 02"), Repeat("c", 600)}), CommonFile(),
       Concat({Repeat("c", 510), Zeros(1)}), std::string(510, 'c')},
      {"whole field of 4000", PCFile(4000, kStringWholeField), Repeat("d", 4000), CommonFile(),
       Concat({Repeat("d", 510), Zeros(1)}), std::string(510, 'd')},
      {"whole field cut before a double-byte character", PCFile(4000, kStringWholeField),
       Concat({Text("a"), Concat({Repeat("\x93\xFA", 1999), Text("a")})}), CommonFile(),
       Concat({Text("a"), Repeat(nichiUtf8, 169), Zeros(1)}), "a" + Str(Repeat(nichiUtf8, 169))},
      {"a double-byte character across 510 is dropped whole", PCFile(4000, kStringWholeField),
       Concat({Repeat("a", 509), Repeat("\x93\xFA", 1745), Text("a")}), CommonFile(),
       Concat({Repeat("a", 509), Zeros(1)}), std::string(509, 'a')},
      {"a surrogate pair across 510 is dropped whole", WinMem(kStringVariable, kStringArchive),
       Concat({HexBytes("FF FE FF FF 2C 01"),
               Units(std::u16string(254, u'a') + u"\U0001F600" + std::u16string(44, u'a'))}),
       CommonFile(), Concat({Repeat("a", 254), Zeros(1)}), std::string(254, 'a')},
      {"a whole field's padding ends a terminated text", PCFile(64, kStringWholeField),
       Concat({Text("Name"), Zeros(60)}), CommonFile(), Concat({Text("Name"), Zeros(1)}),
       std::string("Name") + std::string(60, '\0'), 4},
      {"length byte 200 in a field of 32", MacFile(32, kStringCounted),
       Concat({HexBytes("C8"), Repeat("e", 31)}), CommonFile(), Concat({Repeat("e", 31), Zeros(1)}),
       std::string(31, 'e')},
      {"a long text in a fixed memory field", CommonFile(), Concat({Repeat("f", 100), Zeros(1)}),
       WinMem(128, kStringCounted), Concat({HexBytes("7E 00"), Units(std::u16string(63, u'f'))}),
       std::string(100, 'f'), 63},
      {"terminated memory field of 520", WinMem(520, kStringTerminated),
       Concat({Units(std::u16string(259, u'g')), Zeros(2)}), CommonFile(),
       Concat({Repeat("g", 255), Zeros(1)}), std::string(255, 'g')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes in = Concat({c.in, HexBytes("5A")});
    const Result r = Move(in, c.from, c.to);
    ASSERT_EQ(r.moved.code, 0);
    // The source field is consumed in full even when its text is cut: a field of 4000 moves the
    // position by 4000 though 510 bytes are kept.
    EXPECT_EQ(r.moved.consumed, int32_t(c.in.size()));
    EXPECT_EQ(r.utf8, c.utf8);
    EXPECT_EQ(pwtest::DiffBytes(r.moved.bytes, c.out), "");
    // What was written reads back as the text it holds, and as a whole field.
    if (c.to.image->info.IsCommonFile() || c.to.image->info.IsWinMem()) {
      // The destination's description now serves as the source, so the same Side has to be right
      // in both directions.
      const Result back = Move(Concat({r.moved.bytes, HexBytes("5A")}), c.to, CommonFile());
      ASSERT_EQ(back.moved.code, 0);
      EXPECT_EQ(back.moved.consumed, int32_t(r.moved.bytes.size()));
      // Compares with what the destination could hold: for the 100 letters in a field of 128 that
      // is the first 63.
      EXPECT_EQ(back.utf8,
                c.utf8.substr(0, c.backLength < 0 ? std::string::npos : size_t(c.backLength)));
    }
    // A cut field is a cut record, never a shorter text.
    if (c.in.size() < 800) {
      // The read-back bound the conversions for the destination's kind, so those of the source
      // must be bound again.
      ConvertFrom(*c.from.image);
      EXPECT_EQ(pwtest::CutAtEveryLength(c.in, *c.from.image, *c.to.image,
                                         [&](PWStream& s, PWStream& d) {
                                           StringArrayClass f;
                                           c.from.DescribeSource(f);
                                           ReadStringField(s, f);
                                           c.to.DescribeDestination(f);
                                           WriteStringField(d, f);
                                         }),
                std::vector<size_t>{});
    }
  }
}

TEST_F(StringFields, ArchivePrefixesOfEachLength) {
  struct Case {
    uint64_t length;
    const char* narrow;  // the wide form has FF FE FF before it
  };
  // Each size gives way to the next with a run of FF. One byte reaches 254 and two bytes reach
  // 65533. 65534 cannot use two bytes, since FF FE FF is the mark of wide text, so it moves to
  // four. Four bytes reach 0xFFFFFFFE, and larger lengths take eight.
  const Case cases[] = {
      {0, "00"},
      {254, "FE"},
      {255, "FF FF 00"},
      {65533, "FF FD FF"},
      {65534, "FF FF FF FE FF 00 00"},
      {65535, "FF FF FF FF FF 00 00"},
      {0xFFFFFFFEull, "FF FF FF FE FF FF FF"},
      {0x100000000ull, "FF FF FF FF FF FF FF 00 00 00 00 01 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    for (const bool wide : {false, true}) {
      const Bytes expected = Concat({wide ? HexBytes("FF FE FF") : Bytes{}, HexBytes(c.narrow)});
      // A packed big-endian stream still moves the prefix as raw little-endian bytes.
      for (const pwtest::Image* image : {&pwtest::kMemoryImage, &pwtest::kBigEndianPack4}) {
        pwtest::VectorStream out(image->Params(1), image->info);
        out.BeginStruct(4);
        // Puts the prefix at offset 1 of an open structure, where an aligning write would show up
        // as fillers.
        out.WriteUChar(1);
        const int32_t start = out.GetPosition();
        WriteArchiveStringLength(out, c.length, wide);
        // The structure is left open, so no tail bytes follow the prefix.
        const Bytes all = out.Content();
        const Bytes written(all.begin() + start, all.end());
        EXPECT_EQ(pwtest::DiffBytes(written, expected), "");
        pwtest::VectorStream in(image->Params(0), image->info, out.Content());
        in.BeginStruct(4);
        in.ReadUChar();
        int32_t size = 0;
        EXPECT_EQ(ReadArchiveStringLength(in, size), c.length);
        // The reader learns the character size from the prefix: 2 after the wide mark, 1 without
        // it.
        EXPECT_EQ(size, wide ? 2 : 1);
        EXPECT_EQ(in.GetPosition(), int32_t(out.Content().size()));
      }
    }
  }
}

TEST_F(StringFields, EightBitArchiveStringsKeepWhatFitsAndStepOverTheRest) {
  // Lengths on both sides of the changes in prefix size: 1, 3, 7 and 7 bytes.
  for (const int n : {254, 255, 65534, 65535}) {
    SCOPED_TRACE(n);
    pwtest::VectorStream prefix(pwtest::kPCFile.Params(1), pwtest::kPCFile.info);
    WriteArchiveStringLength(prefix, uint64_t(n), false);
    const Bytes in = Concat({prefix.Content(), Repeat("h", n), HexBytes("5A")});
    const Result r = Move(in, PCFile(kStringVariable, kStringArchive), CommonFile());
    ASSERT_EQ(r.moved.code, 0);
    // Everything but the final 5A is consumed. For 65534 that is 7 + 65534 = 65541 bytes, of which
    // 510 are kept as text.
    EXPECT_EQ(r.moved.consumed, int32_t(in.size()) - 1);
    EXPECT_EQ(r.utf8, std::string(size_t(std::min(n, 510)), 'h'));
  }
}

TEST_F(StringFields, DamagedLengthsReadNoFurtherThanTheInput) {
  // A prefix that claims more than the input holds, up to 2^64, fails as a short read.
  for (const char* prefix : {"FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF", "FF FF FF 00 00 01 00",
                             "FF FE FF FF FF FF 00 00 00 80"}) {
    SCOPED_TRACE(prefix);
    const Bytes in = Concat({HexBytes(prefix), Repeat("i", 40)});
    const Result r = Move(in, WinMem(kStringVariable, kStringArchive), CommonFile());
    EXPECT_EQ(r.moved.code, kStatusIORead);
    // The read raises before the destination is described, so nothing is written.
    EXPECT_TRUE(r.moved.bytes.empty());
  }
  // An unterminated common-file text runs into the end of the input.
  const Result r = Move(Repeat("j", 700), CommonFile(), WinMem(128, kStringCounted));
  // Text beyond the 510 bytes kept is still searched for its terminator, so the read reaches the
  // end of the input after 700 bytes.
  EXPECT_EQ(r.moved.code, kStatusIORead);
}

TEST(StringFieldWidth, EachImageTakesItsOwnWidth) {
  struct Case {
    int32_t widths[4];  // memory, Mac memory, PC file, Mac file
    // One for each entry of images, in the same order; the fifth is the common file, which has no
    // fixed width and gives -1.
    int32_t expected[5];
  };
  const PWIO::VPRInfo images[5] = {pwtest::kMemoryImage.info, VPRInfo(5, 0, 1),
                                   pwtest::kPCFile.info, pwtest::kMacFile.info,
                                   pwtest::kCommonFile.info};
  const Case cases[] = {
      {{128, 64, 64, 32}, {128, 64, 64, 32, -1}},
      {{512, 256, 256, 256}, {512, 256, 256, 256, -1}},
      {{128, 32, 64, 32}, {128, 32, 64, 32, -1}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(StringFieldWidth(c.widths[0], c.widths[1], c.widths[2], c.widths[3], images[i]),
                c.expected[i]);
    }
  }
  // A default VPRInfo selects none of the four widths and gives -1 as well.
  EXPECT_EQ(StringFieldWidth(128, 64, 64, 32, VPRInfo()), -1);
}

TEST_F(StringFields, AReusedFieldTakesEachDescriptionAfresh) {
  ConvertFrom(pwtest::kCommonFile);
  const Bytes in = Concat({Text(kName), Zeros(1), Text("Data"), Zeros(1)});
  const auto m = pwtest::Translate(
      in, pwtest::kCommonFile, pwtest::kMemoryImage, [&](PWStream& s, PWStream& d) {
        StringArrayClass f;
        f.SetCommonFileSource();
        ReadStringField(s, f);
        // Counts characters for this write only. The later SetDestination names no count and gets
        // bytes again, so "Data" is stored with 08 and not 04.
        f.SetDestination(true, 128, 2, kStringCounted, StringCount::kCharacters);
        WriteStringField(d, f);
        f.SetCommonFileSource();
        ReadStringField(s, f);
        EXPECT_TRUE(f.TextStartsWith("Dat", 3));
        // Fails if text from the first read is left in the field.
        EXPECT_FALSE(f.TextStartsWith("Res", 3));
        // 2 bytes of count, 8 of text and 6 of zeros fill the width of 16.
        f.SetDestination(true, 16, 2, kStringCounted);
        WriteStringField(d, f);
      });
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, Concat({HexBytes("07 00"), Units(u"Results"), Zeros(112),
                                               HexBytes("08 00"), Units(u"Data"), Zeros(6)})),
            "");
}

TEST_F(StringFields, UndescribedSidesMoveNothing) {
  ConvertFrom(pwtest::kCommonFile);
  const auto m = pwtest::Translate(Concat({Text(kName), Zeros(1)}), pwtest::kCommonFile,
                                   pwtest::kMemoryImage, [&](PWStream& s, PWStream& d) {
                                     // Neither end is described, so the read consumes nothing and
                                     // the write adds nothing, and no error is raised.
                                     StringArrayClass f;
                                     ReadStringField(s, f);
                                     WriteStringField(d, f);
                                     std::strcpy(f.GetText(), "Set by hand");
                                     // Text placed straight into the buffer does not update the
                                     // lengths. This call measures it up to the terminator and
                                     // sets both the UTF-8 and the source length to 11.
                                     f.ResetLengthFromText();
                                     EXPECT_EQ(f.GetUTF8Length(), 11);
                                     EXPECT_EQ(f.GetSourceLength(), 11);
                                   });
  EXPECT_EQ(m.consumed, 0);
  EXPECT_TRUE(m.bytes.empty());
}

}  // namespace
