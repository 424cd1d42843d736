#pragma once
// What the colour tests share: a colour folder and a data folder of their own, a clean "Color
// Management" section, a fresh warning flag and no loaded books; small profiles written byte by
// byte.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/bytes.h"
#include "platform/file/data_folder.h"
#include "platform/icm/icc_generator.h"
#include "platform/icm/icm.h"
#include "platform/profile/profile.h"
#include "ui/colour/color_mgr.h"
#include "ui/colour/swatch_libraries.h"
#include "ui/colour/wide_text.h"

namespace pwcolortest {

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// A header, one tag and its element: enough for the colour management layer to open it.
inline QByteArray MinimalProfile(uint32_t colorSpace, uint32_t deviceClass, const QByteArray& descElement) {
  QByteArray p(144, '\0');
  pwbytes::PutU32BE(p.data() + 8, 0x02100000);
  pwbytes::PutU32BE(p.data() + 12, deviceClass);
  pwbytes::PutU32BE(p.data() + 16, colorSpace);
  pwbytes::PutU32BE(p.data() + 20, pwicm::kSpaceXYZ);
  pwbytes::PutU32BE(p.data() + 36, pwicm::Signature("acsp"));
  pwbytes::PutU32BE(p.data() + 64, 1);  // relative colorimetric
  pwbytes::PutU32BE(p.data() + 128, 1);
  pwbytes::PutU32BE(p.data() + 132, pwicm::kTagDescription);
  pwbytes::PutU32BE(p.data() + 136, 144);
  pwbytes::PutU32BE(p.data() + 140, uint32_t(descElement.size()));
  p += descElement;
  while (p.size() % 4) p += '\0';
  pwbytes::PutU32BE(p.data(), uint32_t(p.size()));
  return p;
}

// A textDescriptionType element: the ASCII count (with its terminator) at 8, the text from 12.
inline QByteArray DescElement(const QByteArray& text) {
  QByteArray e(12, '\0');
  pwbytes::PutU32BE(e.data(), pwicm::Signature("desc"));
  pwbytes::PutU32BE(e.data() + 8, uint32_t(text.size() + 1));
  e += text;
  e += QByteArray(1 + 4 + 4 + 2 + 1 + 67, '\0');  // terminator, Unicode and script parts empty
  return e;
}

// A multiLocalizedUnicodeType element with one record.
inline QByteArray MlucElement(const QString& text) {
  QByteArray e(28, '\0');
  pwbytes::PutU32BE(e.data(), pwicm::Signature("mluc"));
  pwbytes::PutU32BE(e.data() + 8, 1);
  pwbytes::PutU32BE(e.data() + 12, 12);
  e[16] = 'e', e[17] = 'n', e[18] = 'U', e[19] = 'S';
  pwbytes::PutU32BE(e.data() + 20, uint32_t(text.size() * 2));
  pwbytes::PutU32BE(e.data() + 24, 28);
  for (QChar c : text) e += char(c.unicode() >> 8), e += char(c.unicode() & 0xFF);
  return e;
}

class ColourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(icc_.isValid() && data_.isValid());
    pwicm::SetColorDirectory(icc_.path());
    pwfile::SetDataFolder(data_.path());
    pwprofile::DeleteProfileSection(kColorManagementSection);
    ResetColorManagerState();
    ResetColorBooks();
  }
  void TearDown() override {
    ResetColorBooks();
    ResetColorManagerState();
    pwprofile::DeleteProfileSection(kColorManagementSection);
    pwfile::SetDataFolder(QString());
    pwicm::SetColorDirectory(QString());
  }
  // The installed profiles, then whatever else the test puts beside them.
  void InstallProfiles() { ASSERT_TRUE(pwicm::WriteInstalledProfiles(icc_.path())); }
  QString IccPath(const QString& name) const { return icc_.path() + '/' + name; }
  QString Setting(const char* key) const { return pwprofile::GetProfileString(kColorManagementSection, key); }
  bool HasSetting(const char* key) const { return pwprofile::HasProfileEntry(kColorManagementSection, key); }

  QTemporaryDir icc_;
  QTemporaryDir data_;
};

inline std::u16string Wide(const QString& s) { return s.toStdU16String(); }

}  // namespace pwcolortest
