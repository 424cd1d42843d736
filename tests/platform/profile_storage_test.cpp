/*
 * Checks the settings store that keeps integers, strings and binary values under section and entry
 * names in an ini file. The tests write through the public functions and read back through them,
 * with defaults chosen to differ from the stored values so that a fallback can be told from a hit.
 * They share one file, so the fixture empties it before each test.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/profile/profile.h"
#include "tests/support/test_support.h"

namespace {

using namespace pwprofile;

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null name stands for the root, so this goes through the top sections, and deleting one
    // takes its nested sections along.
    for (const QString& s : ProfileSubsections(QString())) DeleteProfileSection(s);
  }
};

TEST_F(ProfileTest, LivesInTheTestFolderUnderTheMakersName) {
  // The write comes first because the file has to exist for the last check.
  ASSERT_TRUE(WriteProfileInt("Settings", "Probe", 1));
  const QString path = ProfileFilePath();
  // Being under the test folder keeps the tests away from the settings of the person who runs
  // them.
  EXPECT_TRUE(path.startsWith(pwtest::TempRoot())) << path.toStdString();
  EXPECT_TRUE(path.endsWith("CRFD/PW7.ini")) << path.toStdString();
  EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ProfileTest, BinaryValueRoundTripsEveryByte) {
  QByteArray record(872, '\0');
  // As 37 is odd, 256 steps in a row pass through every byte value once, and 872 bytes hold more
  // than three such rounds. The first values are 11, 48 and 85.
  for (int i = 0; i < record.size(); ++i) record[i] = char((i * 37 + 11) & 0xFF);
  record[0] = 26;  // version word first, as the preferences record stores it
  record[1] = record[2] = record[3] = 0;
  ASSERT_TRUE(WriteProfileBinary("Preferences", "Pref_Data", record));
  QByteArray back;
  ASSERT_TRUE(GetProfileBinary("Preferences", "Pref_Data", &back));
  EXPECT_EQ(back, record);

  ASSERT_TRUE(WriteProfileBinary("Preferences", "Empty", QByteArray()));
  // The old content has to be replaced: an empty value is found and gives true, unlike a missing
  // one.
  back = "x";
  EXPECT_TRUE(GetProfileBinary("Preferences", "Empty", &back));
  EXPECT_TRUE(back.isEmpty());
}

TEST_F(ProfileTest, IntegersAndStrings) {
  ASSERT_TRUE(WriteProfileInt("Settings", "Count", -42));
  EXPECT_EQ(GetProfileInt("Settings", "Count", 7), -42);
  EXPECT_EQ(GetProfileInt("Settings", "Missing", 7), 7);
  ASSERT_TRUE(WriteProfileString("Recent File List", "File1", u"/home/ユーザー/グラフ.pw7"_qs));
  EXPECT_EQ(GetProfileString("Recent File List", "File1"), u"/home/ユーザー/グラフ.pw7"_qs);
  // Commas must stay part of one text and not split it into a list.
  ASSERT_TRUE(WriteProfileString("Settings", "List", "a,b,c"));
  EXPECT_EQ(GetProfileString("Settings", "List"), QString("a,b,c"));
  EXPECT_EQ(GetProfileString("Settings", "Missing", "dflt"), QString("dflt"));
  ASSERT_TRUE(WriteProfileString("Settings", "Word", "abc"));
  // A text that is no number gives the default, just as a missing entry does.
  EXPECT_EQ(GetProfileInt("Settings", "Word", 5), 5);
}

// Values keep their kind: a binary value is not a number or a text, and the reverse.
TEST_F(ProfileTest, KindsStayApart) {
  ASSERT_TRUE(WriteProfileBinary("Preferences", "Pref_Data", QByteArray("\x01\x02", 2)));
  ASSERT_TRUE(WriteProfileInt("Preferences", "Number", 3));
  // Filled beforehand to show that a failed read empties the output instead of leaving old bytes
  // in it.
  QByteArray data = "left";
  EXPECT_FALSE(GetProfileBinary("Preferences", "Number", &data));
  EXPECT_TRUE(data.isEmpty());
  EXPECT_FALSE(GetProfileBinary("Preferences", "Missing", &data));
  EXPECT_EQ(GetProfileInt("Preferences", "Pref_Data", 9), 9);
  EXPECT_EQ(GetProfileString("Preferences", "Pref_Data", "d"), QString("d"));
}

TEST_F(ProfileTest, SectionsNestAndDelete) {
  ASSERT_TRUE(WriteProfileInt("Bars\\Bar0", "Visible", 1));
  ASSERT_TRUE(WriteProfileInt("Bars\\Bar1", "Visible", 0));
  ASSERT_TRUE(WriteProfileInt("Bars", "Count", 2));
  // Only the direct children are listed, and the entries below leave out those of nested sections.
  EXPECT_EQ(ProfileSubsections("Bars"), QStringList({"Bar0", "Bar1"}));
  EXPECT_EQ(ProfileEntries("Bars"), QStringList({"Count"}));
  // A slash separates sections as a backslash does. The default of 5 shows that the 0 was really
  // read.
  EXPECT_EQ(GetProfileInt("Bars/Bar1", "Visible", 5), 0);

  ASSERT_TRUE(WriteProfileString("Bars", "Count", QString()));  // null value: entry removed
  EXPECT_FALSE(HasProfileEntry("Bars", "Count"));
  // Removing an entry leaves the nested sections alone, whereas removing the section further down
  // takes them too.
  EXPECT_TRUE(HasProfileEntry("Bars\\Bar0", "Visible"));
  ASSERT_TRUE(WriteProfileString("Bars", QString(), "x"));  // null entry: section removed
  EXPECT_FALSE(HasProfileEntry("Bars\\Bar0", "Visible"));
  EXPECT_TRUE(ProfileSubsections("Bars").isEmpty());
}

TEST_F(ProfileTest, BadNamesAreRefused) {
  EXPECT_FALSE(WriteProfileInt("", "Entry", 1));
  EXPECT_FALSE(WriteProfileInt("Settings", "", 1));
  EXPECT_FALSE(WriteProfileInt("Settings", "a/b", 1));
  // A section made of nothing but a separator has no name in it and is refused like an empty one.
  EXPECT_FALSE(WriteProfileBinary("\\", "Entry", QByteArray("x")));
  // Reading under a refused name is no error but gives the default.
  EXPECT_EQ(GetProfileInt("Settings", "a/b", 4), 4);
}

}  // namespace
