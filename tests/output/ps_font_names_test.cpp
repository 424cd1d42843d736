/*
 * Checks how PostScript font names are read out of font files and looked up for installed fonts.
 * The first tests build TrueType and Type 1 files in memory, byte by byte, and pass them through
 * one helper into a names record, so good and damaged input take the same path. The lookup tests
 * go from a family and face to a stored name or a file path, and skip where the machine lacks the
 * fonts. Those lookups depend on the process-wide Windows version, which their fixture puts back
 * after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "output/ps_driver.h"
#include "output/ps_font_names.h"
#include "platform/bytes.h"
#include "platform/fonts/fonts.h"

namespace pwtest {
namespace {

using namespace pwoutput;

// High byte first, as TrueType stores its numbers: 0x0400 becomes the bytes 04 00. U32 builds on
// this, high half first.
std::string U16(uint16_t v) { return {char(v >> 8), char(v & 0xFF)}; }
std::string U32(uint32_t v) { return U16(uint16_t(v >> 16)) + U16(uint16_t(v)); }

struct NameRecord {
  uint16_t id;
  std::string text;
};

// A single-font file with a naming table only.
std::string TrueTypeFile(const std::vector<NameRecord>& records, const char* tag = "name") {
  // The third number is where string storage starts, counted from the table: 6 bytes of header and
  // 12 for each record, so 30 for two records.
  std::string table = U16(0) + U16(uint16_t(records.size())) + U16(uint16_t(6 + 12 * records.size()));
  std::string strings;
  for (const NameRecord& r : records) {
    // Platform 1, encoding 0, language 0 is Macintosh Roman English, with one byte per character.
    // The string's offset is the storage length so far, so it must be taken before the text is
    // appended.
    table += U16(1) + U16(0) + U16(0) + U16(r.id) + U16(uint16_t(r.text.size())) + U16(uint16_t(strings.size()));
    strings += r.text;
  }
  table += strings;
  // The file header takes 12 bytes and its single directory entry 16, which is why the table's
  // offset is given as 28. The checksum is left at 0.
  return U32(0x00010000) + U16(1) + std::string(6, '\0') + std::string(tag, 4) + U32(0) + U32(28) +
         U32(uint32_t(table.size())) + table;
}

std::unique_ptr<PSFontNames> Read(const std::string& file, int16_t* result, bool type1 = false) {
  auto names = std::make_unique<PSFontNames>();
  // Fills the record with a visible letter, so a field the reader fails to write shows up as x's
  // instead of passing for an empty string.
  std::memset(names.get(), 'x', sizeof *names);
  *result = type1 ? ReadType1FontNamesFromBytes(file.data(), file.size(), names.get())
                  : ReadTrueTypeFontNamesFromBytes(file.data(), file.size(), names.get());
  return names;
}

TEST(PSFontNames, TrueTypeNamingTables) {
  int16_t result = 0;
  // Record 4, the full name, is absent, so the family stands in for it. "Late" comes after the
  // PostScript name (6), where the walk ends, and must not replace the first family.
  auto names = Read(TrueTypeFile({{0, "(c) Someone"}, {1, "Plain Sans"}, {7, "TM"}, {6, "PlainSans"}, {1, "Late"}}),
                    &result);
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(names->family, "Plain Sans");
  EXPECT_STREQ(names->fullName, "Plain Sans");
  EXPECT_STREQ(names->psName, "PlainSans");
  EXPECT_STREQ(names->notice, "(c) Someone");
  EXPECT_STREQ(names->trademark, "TM");

  names = Read(TrueTypeFile({{1, std::string(5000, 'a')}}), &result, false);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(std::strlen(names->family), 4095u) << "fields are cut";
  names = Read(TrueTypeFile({{1, "Upper"}}, "NAME"), &result);
  EXPECT_EQ(result, 1) << "the tag compares without case";
}

TEST(PSFontNames, FaultyOrForeignTrueTypeFilesGiveNoNames) {
  const std::string good = TrueTypeFile({{1, "Plain Sans"}, {6, "PlainSans"}});
  // Overwrites bytes in place and keeps the file's length, so each patched case differs from the
  // good file in a single number.
  auto patched = [&](size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // Patch offsets count from the file's start: 4 is the table count, 20 the naming table's offset
  // in the directory entry, and 28 the table itself. Within it, 2 is the record count, 4 the
  // storage offset, and 6 + 8 the length in the first record.
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"two-byte strings only", TrueTypeFile({{1, std::string("\0P\0l", 4)}, {6, std::string("\0P", 2)}})},
      {"a collection", "ttcf" + good.substr(4)},
      {"table count past the end", patched(4, U16(0xFFFF)).substr(0, 28)},
      {"naming table past the end", patched(20, U32(0x7FFFFFF0))},
      // The walk reaches the records past the end: no PostScript name stops it first.
      {"record count past the end", [] {
         std::string s = TrueTypeFile({{1, "Plain Sans"}});
         return s.replace(28 + 2, 2, U16(500));
       }()},
      {"string storage past the end", patched(28 + 4, U16(0xFFF0))},
      {"string length past the end", patched(28 + 6 + 8, U16(0x7000))},
      {"no naming table", TrueTypeFile({{1, "Plain Sans"}}, "glyf")},
      {"cut header", good.substr(0, 8)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    // Starts at 1 so that the 0 expected below has to come from the reader.
    int16_t result = 1;
    auto names = Read(c.file, &result);
    EXPECT_EQ(result, 0) << c.name;
    EXPECT_EQ(names->family[0], 0) << c.name;
    EXPECT_EQ(names->psName[0], 0) << c.name;
  }
}

TEST(PSFontNames, Type1Files) {
  // A segment header with zeros, then the clear text.
  const std::string header = std::string("\x80\x01\x10\x00\x00\x00", 6);
  // The segment header gives a length of 16, yet every name here lies beyond that many bytes of
  // text. The names are expected all the same.
  const std::string text =
      "%!PS-AdobeFont-1.0: Plain\n/FullName (Plain Roman) readonly def\n/Notice (none) readonly def\n"
      "/FamilyName (Plain) readonly def\n/FontName /Plain-Roman def\n";
  int16_t result = 0;
  auto names = Read(header + text, &result, true);
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(names->fullName, "Plain Roman");
  EXPECT_STREQ(names->notice, "none");
  EXPECT_STREQ(names->family, "Plain");
  EXPECT_STREQ(names->psName, "Plain-Roman");
  // Cutting five characters removes " def" and the line end, so nothing closes the font name. The
  // first two files still hold a readable full name, but one name that fails must leave fullName
  // empty too.
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"unclosed font name", header + text.substr(0, text.size() - 5)},
      {"no family", header + "%!PS-AdobeFont-1.0 /FullName (a) /Notice (b) /FontName /c def"},
      {"no text run", std::string("\x80\x01short\0short\0", 14)},
  };
  for (const auto& c : cases) {
    names = Read(c.file, &result, true);
    EXPECT_EQ(result, 0) << c.name;
    EXPECT_EQ(names->fullName[0], 0) << c.name;
  }
}

TEST(PSFontNames, VersionCodes) {
  // The first number is the platform: 5.0 gives 103 under platform 2 but 201 under 3. Under
  // platform 1 the build decides between equal versions, as 4.0 gives 1, 2 or 3 for builds 950,
  // 1000 and 1111. An unknown version gives 0.
  const struct {
    WindowsVersionInfo v;
    int32_t code;
  } cases[] = {
      {{1, 4, 0, 950}, 1},   {{1, 4, 0, 1000}, 2},   {{1, 4, 0, 1111}, 3}, {{1, 4, 10, 1998}, 4},
      {{1, 4, 10, 2000}, 5}, {{1, 4, 10, 2222}, 6},  {{1, 4, 90, 3000}, 7}, {{2, 3, 51, 0}, 101},
      {{2, 4, 0, 0}, 102},   {{2, 5, 0, 0}, 103},    {{2, 5, 1, 0}, 104},  {{2, 6, 1, 7601}, 301},
      {{2, 6, 2, 0}, 302},   {{2, 6, 3, 0}, 303},    {{3, 5, 0, 0}, 201},  {{2, 10, 0, 0}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowsVersionCodeOf(c.v, nullptr), c.code) << c.code;
  WCHAR text[64];
  int32_t code = 0;
  EXPECT_EQ(GetWindowsVersionCode(text, 64, &code), 1);
  EXPECT_EQ(code, 301);
  EXPECT_EQ(QString::fromUtf16(text), QStringLiteral("Windows 7"));
  EXPECT_EQ(IsTrueTypeFontWord(0x0400), 1);
  EXPECT_EQ(IsTrueTypeFontWord(0x0322), 0);
}

class PSFontLookups : public ::testing::Test {
 protected:
  // The version outlives a test, and one test here sets a version that finds no files; without
  // this reset later lookups would fail.
  void TearDown() override { SetWindowsVersionInfo(WindowsVersionInfo{}); }
  static bool Installed(const char* family) { return !pwfonts::ResolveFontFamily(QString::fromUtf8(family)).isEmpty(); }
  static std::string Name(const char16_t* family, int16_t face) {
    char ps[256];
    // A failed lookup gets a text of its own, so it cannot be confused with an empty name.
    return ResolvePSFontName(family, face, ps, 256) ? std::string(ps) : std::string("<none>");
  }
};

TEST_F(PSFontLookups, InstalledFacesGiveTheirStoredNames) {
  if (!Installed("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
  EXPECT_EQ(Name(u"DejaVu Sans", 0), "DejaVuSans");
  EXPECT_EQ(Name(u"DejaVu Sans", 1), "DejaVuSans-Bold");
  EXPECT_EQ(Name(u"DejaVu Sans", 4), "DejaVuSans") << "underlined: the family's first face";
  EXPECT_EQ(Name(u"No Such Family", 0), "<none>");
  char ps[64];
  EXPECT_EQ(FindTrueTypePSName(u"VexaSymbol", ps, 64), 1);
  EXPECT_STREQ(ps, "VexaSymbol");
  // Has to follow the successful lookups, since from here on the version has code 0 and even an
  // installed family yields nothing.
  SetWindowsVersionInfo(WindowsVersionInfo{2, 10, 0, 0});
  EXPECT_EQ(Name(u"DejaVu Sans", 0), "<none>") << "an unknown version finds no files";
}

TEST_F(PSFontLookups, AliasesTakeTheirSubstitutesNames) {
  if (!Installed("Liberation Sans") || pwfonts::ResolveFontFamily(QStringLiteral("Arial")) != "Liberation Sans")
    GTEST_SKIP() << "Liberation Sans is not the substitute of Arial here";
  EXPECT_EQ(Name(u"Liberation Sans", 1), "LiberationSans-Bold");
  EXPECT_EQ(Name(u"Arial", 1), "LiberationSans-Bold");
  EXPECT_EQ(Name(u"Arial", 0), "LiberationSans");
  // The buffer is both input and output: the family goes in, the reported face name comes out. An
  // alias keeps its own name here, although its PostScript name is the substitute's.
  WCHAR face[256] = u"Arial";
  int16_t type = -1;
  ASSERT_EQ(ResolveFontFace(3, 0x2700, face, 256, &type), 1);
  EXPECT_EQ(QString::fromUtf16(face), QStringLiteral("Arial Bold Italic"));
  EXPECT_EQ(type, 4);
}

TEST_F(PSFontLookups, FontFilesByReportedName) {
  if (!Installed("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
  char path[512];
  ASSERT_EQ(FindFontFile(u"DejaVu Sans Bold", path, 512), 1);
  EXPECT_TRUE(QString::fromLatin1(path).endsWith(QStringLiteral("DejaVuSans-Bold.ttf"))) << path;
  EXPECT_EQ(FindFontFile(u"DejaVu Sans Bold", path, 8), 0) << "a path that does not fit is not cut";
  EXPECT_EQ(FindFontFile(u"DejaVu Sans Bol", path, 512), 0) << "the name compares exactly";
}

TEST_F(PSFontLookups, EntriesWithoutAFaceAreNotMissing) {
  // Missing fonts are recorded beyond a single test, so the record is emptied before asking
  // whether -321 was added.
  ClearMissingFonts();
  char ps[256];
  const PSFontListEntry unknown{-321, 0, 12, 0, 0};
  EXPECT_EQ(ResolveEntryPSName(unknown, ps, 256), 0);
  EXPECT_FALSE(IsMissingFont(-321));
  PSContext context;
  EXPECT_EQ(FindFontInList(&context, 3, 0, 0), 0) << "no font list";
}

}  // namespace
}  // namespace pwtest
