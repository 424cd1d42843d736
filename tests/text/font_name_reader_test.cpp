// The naming-table reader on font files built byte by byte, and on a font of the test set.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/fonts/fontconfig_families.h"
#include "text/fonts/font_name_reader.h"

namespace {

// One entry of the naming table to build. BuildFont derives the encoding and language from the
// platform and works out the offset itself.
struct NameRec {
  uint16_t platform;
  uint16_t nameId;
  QByteArray bytes;
  int lengthExtra = 0;  // makes the record claim more bytes than it has
};

// Font files are big-endian. Just the low 16 bits are kept, so 0x0409 becomes 04 09, and Put32 can
// pass its low half without masking.
void Put16(QByteArray& b, uint32_t v) {
  b.append(char(v >> 8));
  b.append(char(v));
}
void Put32(QByteArray& b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v);
}

QByteArray Utf16Be(const QString& s) {
  QByteArray b;
  for (QChar c : s) Put16(b, c.unicode());
  return b;
}

// An offset table with a dummy table and then the naming table under `tag`.
QByteArray BuildFont(const std::vector<NameRec>& recs, const char* tag = "name", int cutEnd = 0,
                     uint32_t tableOffsetExtra = 0) {
  // Records and strings grow side by side because each record holds its string's offset within the
  // storage, taken before the string is appended.
  QByteArray storage;
  QByteArray records;
  for (const NameRec& r : recs) {
    Put16(records, r.platform);
    // Windows records get encoding 1 (Unicode) and language 0x409 (US English); other platforms
    // get zeros.
    Put16(records, r.platform == 3 ? 1 : 0);
    Put16(records, r.platform == 3 ? 0x409 : 0);
    Put16(records, r.nameId);
    Put16(records, uint32_t(r.bytes.size() + r.lengthExtra));
    Put16(records, uint32_t(storage.size()));
    storage += r.bytes;
  }
  QByteArray table;
  Put16(table, 0);
  Put16(table, uint32_t(recs.size()));
  // Strings start after the 6-byte header and 12 bytes per record, at 18 for a single one.
  Put16(table, uint32_t(6 + records.size()));
  table += records + storage;

  QByteArray font;
  Put32(font, 0x00010000);
  Put16(font, 2);
  Put16(font, 0);
  Put16(font, 0);
  Put16(font, 0);
  // The 12-byte offset table and two 16-byte directory entries put the first table at 44. The
  // dummy entry has length 0 and shares that position.
  const uint32_t tableAt = 12 + 2 * 16;
  font += QByteArray("head");
  Put32(font, 0);
  Put32(font, tableAt);
  Put32(font, 0);
  font += QByteArray(tag, 4);
  Put32(font, 0);
  Put32(font, tableAt + tableOffsetExtra);
  Put32(font, uint32_t(table.size()));
  font += table;
  if (cutEnd) font.chop(cutEnd);
  return font;
}

class FontNameReaderTest : public ::testing::Test {
 protected:
  QString Write(const QByteArray& bytes) {
    // The counter gives each file its own name, so one test can write several; the directory
    // removes them with the fixture.
    const QString path = dir_.filePath(QStringLiteral("f%1.ttf").arg(++count_));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QTemporaryDir dir_;
  int count_ = 0;
};

TEST_F(FontNameReaderTest, MacintoshRecordBeforeWindowsOneWins) {
  // The Macintosh string is encoded in the system's ANSI code page, through which the reader is
  // expected to decode it.
  const QByteArray sjis = pwcodepage::FromUnicode(pwcodepage::GetACP(), u"游書体");
  FontNameReader r;
  ASSERT_TRUE(r.Open(Write(BuildFont({{1, 4, sjis}, {3, 4, Utf16Be("Windows Name")},
                                      {3, 6, Utf16Be("Win-PS")}}))));
  EXPECT_EQ(r.FullName(), QString::fromUtf8("游書体"));
  EXPECT_EQ(r.PostScriptName(), "Win-PS");
  // Bit n stands for name id n: 16 + 64 = 80.
  EXPECT_EQ(r.FoundMask(), (1 << 4) | (1 << 6));
}

TEST_F(FontNameReaderTest, FirstOfEachIdKeptAcrossLanguagesAndPlatforms) {
  std::vector<NameRec> recs;
  for (int id = 0; id < 10; ++id) recs.push_back({3, uint16_t(id), Utf16Be(QString("en%1").arg(id))});
  for (int id = 0; id < 8; ++id) recs.push_back({3, uint16_t(id), Utf16Be(QString("ja%1").arg(id))});
  recs.push_back({0, 1, Utf16Be("unicode")});
  FontNameReader r;
  ASSERT_TRUE(r.Open(Write(BuildFont(recs))));
  // Ids 8 and 9 are in the file but not kept, so the mask stops at eight bits. The later strings
  // for ids 0 to 7 do not replace the first ones.
  EXPECT_EQ(r.FoundMask(), 0xFF);
  for (int id = 0; id < 8; ++id) EXPECT_EQ(r.Name(id), QString("en%1").arg(id)) << id;
  EXPECT_EQ(r.FamilyName(), "en1");
  EXPECT_TRUE(r.Name(8).isEmpty());
}

TEST_F(FontNameReaderTest, StringsEndAtTheFirstZero) {
  QByteArray wide = Utf16Be("Ab");
  wide += QByteArray(2, 0) + Utf16Be("zz");
  FontNameReader r;
  // The explicit length 5 carries the bytes beyond the embedded zero into the file; a plain
  // literal would end at PS.
  ASSERT_TRUE(r.Open(Write(BuildFont({{0, 4, wide}, {1, 6, QByteArray("PS\0xx", 5)}}))));
  EXPECT_EQ(r.FullName(), "Ab");
  EXPECT_EQ(r.PostScriptName(), "PS");
}

TEST_F(FontNameReaderTest, TagsAndDamage) {
  struct Case {
    const char* what;
    QByteArray bytes;
    bool opens;
    const char* full;
  };
  const std::vector<NameRec> good = {{3, 4, Utf16Be("Full")}};
  // "Full" takes 8 bytes, so this record claims 48.
  const std::vector<NameRec> longRec = {{3, 4, Utf16Be("Full"), 40}};
  const Case cases[] = {
      {"upper-case tag", BuildFont(good, "NAME"), true, "Full"},
      {"mixed-case tag", BuildFont(good, "nAmE"), true, "Full"},
      {"no naming table", BuildFont(good, "cmap"), false, ""},
      {"string past the end", BuildFont(longRec), true, ""},
      {"file cut inside the string", BuildFont(good, "name", 3), true, ""},
      {"file cut inside the records", BuildFont(good, "name", 16), true, ""},
      {"table past the end", BuildFont(good, "name", 0, 4000), true, ""},
      {"only an offset table", BuildFont(good).left(12), false, ""},
      {"empty file", QByteArray(), false, ""},
  };
  // Opening succeeds once the directory names the table, even if its contents are damaged; the bad
  // string is then left empty. Cutting 3 bytes ends inside the 8-byte string, cutting 16 removes
  // it and 8 of the record's 12 bytes.
  for (const Case& c : cases) {
    FontNameReader r;
    EXPECT_EQ(r.Open(Write(c.bytes)), c.opens) << c.what;
    EXPECT_EQ(r.FullName(), QString::fromUtf8(c.full)) << c.what;
  }
}

TEST_F(FontNameReaderTest, CloseForgetsAndMissingFileFails) {
  FontNameReader r;
  const QString path = Write(BuildFont({{3, 4, Utf16Be("Full")}}));
  ASSERT_TRUE(r.Open(path));
  EXPECT_EQ(r.Path(), path);
  r.Close();
  EXPECT_TRUE(r.FullName().isEmpty());
  EXPECT_TRUE(r.Path().isEmpty());
  EXPECT_EQ(r.FoundMask(), 0);
  // A failed open must not bring back names from the file read before.
  EXPECT_FALSE(r.Open(dir_.filePath("missing.ttf")));
  EXPECT_TRUE(r.FullName().isEmpty());
}

TEST_F(FontNameReaderTest, CollectionHeaderIsNotWalked) {
  QByteArray ttc("ttcf");
  Put32(ttc, 0x00010000);
  Put32(ttc, 1);
  // The tag and three 32-bit values make 16 bytes, exactly where the inner font begins. Only the
  // missing name is checked, not what Open returns.
  Put32(ttc, 16);
  ttc += BuildFont({{3, 4, Utf16Be("Inner")}});
  FontNameReader r;
  r.Open(Write(ttc));
  EXPECT_TRUE(r.FullName().isEmpty());
}

TEST(FontNameReaderInstalled, LiberationSansGivesItsPostScriptName) {
  QString file;
  // Installed fonts differ between machines, so the file is searched for and the test is skipped
  // without one.
  for (const pwfonts::InstalledFace& face : pwfonts::FontconfigFaces())
    if (face.fullName == "Liberation Sans" && face.file.endsWith(".ttf")) file = face.file;
  if (file.isEmpty()) GTEST_SKIP() << "Liberation Sans is not installed";
  FontNameReader r;
  ASSERT_TRUE(r.Open(file));
  EXPECT_EQ(r.FullName(), "Liberation Sans");
  EXPECT_EQ(r.FamilyName(), "Liberation Sans");
  EXPECT_EQ(r.PostScriptName(), "LiberationSans");
}

}  // namespace
