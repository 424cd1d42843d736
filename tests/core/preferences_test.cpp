/*
 * Follows the preferences record from its defaults into the profile and back, including stored
 * data that is refused or repaired. The record is a handle that starts with a 32-bit version, and
 * 26 is the version taken. LoadWinPrefs answers 1 when it has overlaid the stored bytes on the
 * caller's handle, and 0 when it leaves that handle as it was. The profile outlives a test, so the
 * section is deleted both before and after each one.
 */
#include "core/preferences.h"

#include <gtest/gtest.h>

#include <cstring>

#include <QByteArray>

#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"

namespace {

const QString kSection = QStringLiteral("Preferences");
const QString kEntry = QStringLiteral("Pref_Data");

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCurrentRecords();
    pwprofile::DeleteProfileSection(kSection);
  }
  void TearDown() override {
    // Taking the handle out of the variables makes this function its owner. It has to happen
    // before the records are reset, and the handle is null in a test that made no record.
    Handle prefs = SetPrefsHandle(nullptr);
    if (prefs) pwml_DisposeHandle(prefs);
    ResetCurrentRecords();
    pwprofile::DeleteProfileSection(kSection);
  }

  // A record as the defaults make it.
  Handle Defaults() {
    // The new record stays in the active variables, so tests borrow the returned handle and leave
    // disposal to TearDown.
    Preferences::InitPrefs(1);
    return ActiveVars()->prefsHandle;
  }
  static uint8_t* Bytes(Handle h) { return reinterpret_cast<uint8_t*>(*h); }
};

TEST_F(PreferencesTest, RoundTripThroughTheProfile) {
  Handle prefs = Defaults();
  ASSERT_NE(prefs, nullptr);
  ASSERT_EQ(pwml_GetHandleSize(prefs), kPrefsRecordSize);
  EXPECT_EQ(pwbytes::GetI32LE(*prefs), 26);
  EXPECT_EQ(pwbytes::GetU32LE(*prefs + 4), 0xABDA0u);
  // Values that differ from byte to byte show that the stored record came back, not a fresh set of
  // defaults.
  for (int i = 100; i < 200; ++i) Bytes(prefs)[i] = uint8_t(i);
  ASSERT_TRUE(SaveWinPrefs(prefs));
  QByteArray stored;
  ASSERT_TRUE(pwprofile::GetProfileBinary(kSection, kEntry, &stored));
  EXPECT_EQ(stored, QByteArray(*prefs, kPrefsRecordSize));

  Handle fresh = pwml_NewHandleClear(kPrefsRecordSize);
  pwbytes::PutU32LE(*fresh, 26);
  pwml_HLock(fresh);
  EXPECT_EQ(WindowUtils::LoadWinPrefs(fresh), 1);
  EXPECT_EQ(std::memcmp(*fresh, *prefs, size_t(kPrefsRecordSize)), 0);
  EXPECT_NE(pwml_HGetState(fresh) & 0x80, 0);  // the caller's lock is kept
  pwml_DisposeHandle(fresh);
}

TEST_F(PreferencesTest, StoredRecordsThatAreNotTaken) {
  Handle prefs = Defaults();
  const QByteArray defaults(*prefs, kPrefsRecordSize);
  const struct {
    const char* what;
    QByteArray stored;
  } cases[] = {
      {"another version", [] {
         // The 0x11 filling would show up against the defaults if bytes of a refused record were
         // copied.
         QByteArray b(872, '\x11');
         pwbytes::PutU32LE(b.data(), 25);
         return b;
       }()},
      {"empty value", QByteArray()},
      {"too short for a version", QByteArray("\x1a\0", 2)},
  };
  // The same record serves the whole loop without being rebuilt, so a refused load must not alter
  // it. The two-byte case holds the low half of version 26, but the version needs four bytes.
  for (const auto& c : cases) {
    pwprofile::WriteProfileBinary(kSection, kEntry, c.stored);
    EXPECT_EQ(WindowUtils::LoadWinPrefs(prefs), 0) << c.what;
    EXPECT_EQ(QByteArray(*prefs, kPrefsRecordSize), defaults) << c.what;
  }
  pwprofile::DeleteProfileSection(kSection);
  EXPECT_EQ(WindowUtils::LoadWinPrefs(prefs), 0);
}

TEST_F(PreferencesTest, ShortRecordAndZeroFontsAreRepaired) {
  Handle prefs = Defaults();
  QByteArray stored(100, '\0');
  pwbytes::PutU32LE(stored.data(), 26);
  // A text style starts with a 16-bit font number and has its size at offset 2. The zero font is
  // replaced by the default font, while the stored size 14 survives.
  stored[kPrefsDefaultTextStyle + 2] = 14;  // the size of a stored text style with font 0
  pwprofile::WriteProfileBinary(kSection, kEntry, stored);
  // Copied before the load, which writes into the same handle. The 100 stored bytes replace the
  // front of the record and leave the rest alone.
  const QByteArray tail(*prefs + 100, kPrefsRecordSize - 100);
  EXPECT_EQ(WindowUtils::LoadWinPrefs(prefs), 1);
  EXPECT_EQ(pwbytes::GetI16LE(*prefs + kPrefsDefaultTextStyle), gDefaultFontNum);
  EXPECT_EQ(pwbytes::GetI16LE(*prefs + kPrefsTextBoxStyle), gDefaultFontNum);
  EXPECT_EQ(uint8_t((*prefs)[kPrefsDefaultTextStyle + 2]), 14);
  EXPECT_EQ(QByteArray(*prefs + 100, kPrefsRecordSize - 100), tail);  // defaults behind it
}

TEST_F(PreferencesTest, OpenPrefsOverlaysTheStoredRecord) {
  QByteArray stored(872, '\0');
  pwbytes::PutU32LE(stored.data(), 26);
  pwbytes::PutU32LE(stored.data() + 4, 0x4000);
  pwprofile::WriteProfileBinary(kSection, kEntry, stored);
  EXPECT_TRUE(Preferences::OpenPrefs());
  // Word 1 lies at byte 4, where the defaults hold 0xABDA0, so reading 0x4000 shows that the
  // stored record won.
  EXPECT_EQ(GetPrefsWord(1), 0x4000u);
}

TEST_F(PreferencesTest, NoCoreNoPreferences) {
  ASSERT_EQ(GetPWVars(), nullptr);
  EXPECT_EQ(GetPrefsHandle(), nullptr);  // opens nothing without the core variables
  EXPECT_EQ(ActiveVars()->prefsHandle, nullptr);
  EXPECT_FALSE(SaveWinPrefs(nullptr));
  EXPECT_EQ(WindowUtils::LoadWinPrefs(nullptr), 0);
}

}  // namespace
