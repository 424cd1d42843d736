/*
 * Checks the built-in colour profiles and the calls that open, query, translate and list them. The
 * first test compares freshly generated bytes with the files in the source tree and then reads
 * header fields straight out of them. The fixture tests write the profiles into a temporary folder
 * and work only on that copy. The colour folder and the data folder are settings shared beyond one
 * test, so the test that changes them clears them again.
 */
#include "platform/icm/icm.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/bytes.h"
#include "platform/file/data_folder.h"
#include "platform/icm/icc_generator.h"

namespace {

// A file that can't be opened reads as empty, so the comparison below needs the generated profiles
// checked as non-empty first; otherwise two failures would look equal.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(IcmProfiles, TheInstalledProfilesAreTheGeneratorsBytes) {
  const QString folder = QStringLiteral(PW7_TEST_SOURCE_DIR "/share/pw7/ICC/");
  const QByteArray rgb = pwicm::MakeStandardRGBProfile(), cmyk = pwicm::MakeGenericCMYKProfile();
  ASSERT_FALSE(rgb.isEmpty());
  ASSERT_FALSE(cmyk.isEmpty());
  EXPECT_EQ(ReadAll(folder + pwicm::kStandardRGBProfileName), rgb);
  EXPECT_EQ(ReadAll(folder + pwicm::kGenericCMYKProfileName), cmyk);
  // Version 2, the classes and spaces the colour manager asks for, a fixed date.
  struct Row {
    const QByteArray& bytes;
    uint32_t deviceClass, space, pcs;
  };
  for (const Row& r : {Row{rgb, pwicm::Signature("mntr"), pwicm::kSpaceRGB, pwicm::kSpaceXYZ},
                       Row{cmyk, pwicm::Signature("prtr"), pwicm::kSpaceCMYK, pwicm::kSpaceLab}}) {
    // ICC header numbers are big-endian: size of the whole profile at 0, major version at 8, class
    // at 12, colour space at 16, connection space at 20 and creation year at 24.
    EXPECT_EQ(pwbytes::GetU32BE(r.bytes.constData()), uint32_t(r.bytes.size()));
    EXPECT_EQ(uint8_t(r.bytes[8]), 2);
    EXPECT_EQ(pwbytes::GetU32BE(r.bytes.constData() + 12), r.deviceClass);
    EXPECT_EQ(pwbytes::GetU32BE(r.bytes.constData() + 16), r.space);
    EXPECT_EQ(pwbytes::GetU32BE(r.bytes.constData() + 20), r.pcs);
    EXPECT_EQ(pwbytes::GetU16BE(r.bytes.constData() + 24), 2026);
  }
}

class IcmFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works on a folder that
    // wasn't made or filled.
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(pwicm::WriteInstalledProfiles(dir_.path()));
  }
  QString Path(const char* name) const { return dir_.path() + '/' + name; }
  QTemporaryDir dir_;
};

TEST_F(IcmFolder, OpensReadsAndTranslates) {
  pwicm::HPROFILE rgb = pwicm::OpenProfileFile(Path(pwicm::kStandardRGBProfileName));
  pwicm::HPROFILE cmyk = pwicm::OpenProfileFile(Path(pwicm::kGenericCMYKProfileName));
  ASSERT_TRUE(rgb && cmyk);
  EXPECT_EQ(pwicm::ProfileColorSpace(cmyk), pwicm::kSpaceCMYK);
  EXPECT_EQ(pwicm::ProfileClass(rgb), pwicm::Signature("mntr"));
  EXPECT_EQ(pwicm::ProfileIntent(cmyk), 0);

  uint8_t element[256] = {};
  const int32_t n = pwicm::ReadRawElement(cmyk, pwicm::kTagDescription, element, sizeof element);
  // A description element has a four-byte signature, four reserved bytes and a four-byte length
  // before its text, so the text starts at 12 and a longer result means there is some.
  ASSERT_GT(n, 12);
  EXPECT_EQ(pwbytes::GetU32BE(element), pwicm::Signature("desc"));
  EXPECT_STREQ(reinterpret_cast<const char*>(element + 12), pwicm::kGenericCMYKDescription);
  EXPECT_EQ(pwicm::ReadRawElement(cmyk, pwicm::Signature("gamt"), element, sizeof element), 0);

  const uint16_t white[3] = {65535, 65535, 65535};
  uint16_t inks[4] = {9, 9, 9, 9};
  ASSERT_TRUE(pwicm::TranslateColor(rgb, cmyk, pwicm::kIntentPerceptual, white, inks));
  // White needs almost no ink: 700 of 65535 is about one percent, which leaves room for rounding
  // in the tables.
  for (uint16_t ink : inks) EXPECT_LT(ink, 700);
  const uint16_t full[4] = {0, 0, 0, 65535};
  uint16_t back[3] = {};
  ASSERT_TRUE(pwicm::TranslateColor(cmyk, rgb, pwicm::kIntentRelativeColorimetric, full, back));
  for (uint16_t c : back) EXPECT_LT(c, 1000);
  // Same space on both sides is fine; an unknown intent and a null profile are not.
  uint16_t same[4] = {};
  EXPECT_TRUE(pwicm::TranslateColor(rgb, rgb, pwicm::kIntentPerceptual, white, same));
  EXPECT_FALSE(pwicm::TranslateColor(rgb, cmyk, 77, white, inks));
  EXPECT_FALSE(pwicm::TranslateColor(nullptr, cmyk, 0, white, inks));
  pwicm::CloseProfile(rgb);
  pwicm::CloseProfile(cmyk);
}

TEST_F(IcmFolder, EnumeratesValidProfilesBySpace) {
  QFile::copy(Path(pwicm::kStandardRGBProfileName), Path("b.ICM.bak"));
  {
    // The inner block closes the file before the listing starts, so its buffered bytes are on disk
    // by then.
    QFile junk(Path("a.icc"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(200, 'x'));
  }
  EXPECT_EQ(pwicm::EnumerateProfiles(dir_.path(), pwicm::kSpaceRGB), QStringList({"b.ICM.bak", "sRGB.icc"}));
  EXPECT_EQ(pwicm::EnumerateProfiles(dir_.path(), pwicm::kSpaceCMYK), QStringList({"Generic CMYK.icc"}));
  // Space 0 applies no filter: the two written profiles and the .bak copy count, the junk file
  // doesn't. Content decides, not the extension.
  EXPECT_EQ(pwicm::EnumerateProfiles(dir_.path(), 0).size(), 3);
  EXPECT_TRUE(pwicm::EnumerateProfiles(dir_.path() + "/none", 0).isEmpty());
  EXPECT_EQ(pwicm::OpenProfileFile(Path("a.icc")), nullptr);
  EXPECT_EQ(pwicm::OpenProfileFile(Path("missing.icc")), nullptr);
}

TEST_F(IcmFolder, TheColourFolderIsIccOfTheDataFolderUnlessSet) {
  pwfile::SetDataFolder(dir_.path() + "/data");
  EXPECT_EQ(pwicm::ColorDirectory(), dir_.path() + "/data/ICC");
  // The folder's path is worked out even though it doesn't exist, while the profile's path stays
  // empty until there is a file.
  EXPECT_TRUE(pwicm::StandardRGBProfilePath().isEmpty());
  pwicm::SetColorDirectory(dir_.path());
  EXPECT_EQ(pwicm::StandardRGBProfilePath(), Path(pwicm::kStandardRGBProfileName));
  pwicm::SetColorDirectory(QString());
  pwfile::SetDataFolder(QString());
}

}  // namespace
