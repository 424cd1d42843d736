/*
 * Checks the colour manager from its profile folder and stored settings through to the colours it
 * converts. A test that needs profiles fills the folder and settings first, because the manager
 * picks its profiles at construction. It then drives the manager and reads the results through
 * handles, wide-text buffers or the settings. With an empty folder the first construction warns
 * and throws, and a later one works by plain formulas. Settings are saved by the setters or at
 * destruction, so one test ends a manager's life in an inner block before reading them.
 */
#include "ui/colour/color_mgr.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <vector>

#include "core/core_startup.h"
#include "platform/messages/window.h"
#include "platform/mfc/exceptions.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "tests/ui/colour/colour_fixture.h"

namespace {

using pwcolor::WideString;
using pwcolortest::ColourTest;
using pwcolortest::DescElement;
using pwcolortest::MinimalProfile;
using pwcolortest::MlucElement;
using pwcolortest::Wide;
using pwcolortest::WriteFile;

TEST(ColorScales, RecordChannelsAndSixteenBits) {
  struct Row {
    int16_t record;
    uint16_t sixteen;
  };
  // Widening cuts the fraction: 5000 * 65535 / 10000 is 32767.5 and gives 32767, and 1 gives 6
  // from 6.55.
  for (const Row& r : {Row{10000, 65535}, Row{5000, 32767}, Row{1, 6}, Row{0, 0}})
    EXPECT_EQ(RecordTo16(r.record), r.sixteen) << r.record;
  // Narrowing goes to the nearest step instead: 65534 comes to 9999.85 and gives 10000, and 32768
  // comes to 5000.08 and gives 5000. Cutting here would lose a step on the way back from a value
  // that widening had already cut.
  for (const Row& r : {Row{10000, 65535}, Row{10000, 65534}, Row{0, 0}, Row{5000, 32768}})
    EXPECT_EQ(Record16ToChannel(r.sixteen), r.record) << r.sixteen;
  // Channels outside 0 to 10000 (a damaged table) stay inside 16 bits.
  EXPECT_EQ(RecordTo16(-5), 0);
  // Without the limit 12000 would widen to 78642, which wraps to 13106 in 16 bits and would show a
  // bright channel as a dark one.
  EXPECT_EQ(RecordTo16(12000), 65535);
}

class ColorMgrTest : public ColourTest {
 protected:
  // The installed profiles, another RGB profile, an XYZ profile, a copy of the sRGB profile under a
  // name that only holds ".icm", a valid profile without a profile extension and a stray file.
  void FillFolder() {
    // Must come first: the copy made below reads the sRGB file that this call puts in the folder.
    InstallProfiles();
    WriteFile(IccPath("Other RGB.icm"), MinimalProfile(pwicm::kSpaceRGB, pwicm::Signature("mntr"),
                                                       DescElement("Other RGB")));
    // A profile that opens but whose space is neither RGB nor CMYK, so the colour space check has
    // to refuse it, not the opening.
    WriteFile(IccPath("XYZ.icc"), MinimalProfile(pwicm::kSpaceXYZ, pwicm::Signature("abst"),
                                                 DescElement("XYZ space")));
    QFile::copy(IccPath(pwicm::kStandardRGBProfileName), IccPath("x.ICM.bak"));
    // The content is a good RGB profile, so only the file name can keep it out of a listing. The
    // next file is the reverse case, with a listed extension and content that is no profile.
    WriteFile(IccPath("rgb.dat"), MinimalProfile(pwicm::kSpaceRGB, pwicm::Signature("mntr"), DescElement("dat")));
    WriteFile(IccPath("notes.icc"), "not a profile");
  }

  struct Listed {
    QString name, description;
  };
  // Walks the FirstProfile and NextProfile pair as a caller would. A positive result is the length
  // of the name just written, and 0 or -1 ends the walk.
  std::vector<Listed> Enumerate(PWWinColorMgr& m, int32_t kind) {
    std::vector<Listed> out;
    WCHAR name[kProfileNameChars] = {}, description[kColorMgrTextChars] = {};
    for (int32_t n = m.FirstProfile(kind, name, description); n > 0; n = m.NextProfile(kind, name, description)) {
      EXPECT_EQ(n, pwcolor::WideLength(name));
      out.push_back({WideString(name), WideString(description)});
      // Emptied before the next step, so a profile whose description is not written shows up as
      // empty text and not with its predecessor's description.
      description[0] = 0;
    }
    return out;
  }
};

// The warning is given once only, so the order of the two constructions matters. The once-only
// state has to be fresh when a test starts, since the next test expects the first construction to
// throw as well.
TEST_F(ColorMgrTest, EmptyFolderWarnsAndThrowsOnTheFirstConstructionOnly) {
  std::vector<std::pair<WPARAM, LPARAM>> keys;
  pwmessages::WindowSpec spec;
  // Keeps the parameters of the key messages the main window gets. The procedure refers to the
  // local vector, so the window is destroyed before the test returns.
  spec.proc = [&](HWND, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    if (message == WM_KEYDOWN) keys.emplace_back(w, l);
    return 0;
  };
  const HWND main = pwmessages::CreateNativeWindow(spec);
  const HWND savedMain = pwmessages::MainFrameWindow();
  // Set before the manager is built, because the constructor sends its key message to the main
  // frame window of that moment.
  pwmessages::SetMainFrameWindow(main);
  pwui::RecordingSink sink;

  EXPECT_THROW(PWWinColorMgr(), CUserException);
  ASSERT_EQ(sink.boxes.size(), 1u);
  EXPECT_TRUE(sink.boxes[0].text.startsWith(QStringLiteral("オペレーティングシステムのカラーディレクトリー")));
  // The type also carries button bits, so only the icon part is compared.
  EXPECT_EQ(sink.boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], std::make_pair(WPARAM(1), LPARAM(1)));

  {
    PWWinColorMgr later;  // silent, with no profile open
    EXPECT_EQ(later.GetMonitorProfile(), nullptr);
    EXPECT_EQ(later.GetCMYKProfile(), nullptr);
    EXPECT_FALSE(later.HasAllProfiles());
    const WCHAR* text = nullptr;
    EXPECT_EQ(later.GetCMYKProfileDescription(&text), kColorMgrNoProfile);
    WCHAR name[kProfileNameChars] = {u'x'};
    // An empty folder gives 0. The -1 result is kept for a bad kind, a null name buffer, the end
    // of a walk, or a folder whose matching files all have unlisted names.
    EXPECT_EQ(later.FirstProfile(kCMYKProfileKind, name, nullptr), 0);
  }
  // Both counts stand where the first construction left them, which shows that the second neither
  // warned nor sent a key.
  EXPECT_EQ(sink.boxes.size(), 1u);
  EXPECT_EQ(keys.size(), 1u);
  // The old main window is put back before this one is destroyed, so the setting does not name a
  // dead handle.
  pwmessages::SetMainFrameWindow(savedMain);
  pwmessages::DestroyWindow(main);
}

TEST_F(ColorMgrTest, ConversionsWithoutProfilesUseTheFormulas) {
  pwui::RecordingSink sink;
  // Uses up the construction that throws; the manager built on the next line then exists with null
  // profiles.
  EXPECT_THROW(PWWinColorMgr(), CUserException);
  PWWinColorMgr m;
  struct Row {
    RGBColor rgb;
    CMYKColor cmyk;
  };
  // The formula takes the complement of each channel and moves the part shared by the three inks
  // into black. Grey 32767 has the complement 32768 three times, so black gets 32768 and the inks
  // 0. Red has the complements 0, 65535 and 65535, so nothing is shared and black stays 0.
  for (const Row& r : {Row{{65535, 65535, 65535}, {0, 0, 0, 0}}, Row{{0, 0, 0}, {0, 0, 0, 65535}},
                       Row{{65535, 0, 0}, {0, 65535, 65535, 0}}, Row{{32767, 32767, 32767}, {0, 0, 0, 32768}}}) {
    // Starts at 1 in each ink, so an expected 0 proves that the channel was written.
    CMYKColor out{1, 1, 1, 1};
    EXPECT_EQ(m.RGBToCMYK(&r.rgb, &out), 1);
    EXPECT_EQ(std::vector<int>({out.cyan, out.magenta, out.yellow, out.black}),
              std::vector<int>({r.cmyk.cyan, r.cmyk.magenta, r.cmyk.yellow, r.cmyk.black}))
        << r.rgb.red << " " << r.rgb.green;
  }

  const RGBColor black{0, 0, 0};
  ColorRecord record{};
  m.FromRGBColor(&black, &record);
  EXPECT_EQ(std::vector<int>({record.cyan, record.magenta, record.yellow, record.black, record.kind}),
            std::vector<int>({0, 0, 0, 10000, 0}));

  // Cyan is 3000 and black 2000 in hundredths of a percent. Red is (10000 - 3000) * (10000 - 2000)
  // / 10000 = 5600, and green and blue are 8000. The call writes these into the record as well,
  // then widens them for the output: 5600 becomes 36699 with the fraction cut.
  ColorRecord ink{0, 0, 0, 3000, 0, 0, 2000, 0};
  RGBColor rgb{};
  m.CMYKToRGBColor(&ink, &rgb);
  EXPECT_EQ(std::vector<int>({ink.red, ink.green, ink.blue}), std::vector<int>({5600, 8000, 8000}));
  EXPECT_EQ(std::vector<int>({rgb.red, rgb.green, rgb.blue}), std::vector<int>({36699, 52428, 52428}));

  // The three cases the complement formula takes, profiles or not.
  ColorRecord full{1, 1, 1, 0, 0, 0, 10000, 0}, none{1, 1, 1, 0, 0, 0, 0, 0};
  // Full black alone gives 0 in the three RGB words; the 1s they started with must be overwritten.
  m.CMYKToRGBColor(&full, &rgb);
  EXPECT_EQ(std::vector<int>({full.red, full.green, full.blue}), std::vector<int>({0, 0, 0}));
  m.CMYKToRGBColor(&none, &rgb);
  EXPECT_EQ(std::vector<int>({none.red, rgb.red, rgb.green, rgb.blue}), std::vector<int>({10000, 65535, 65535, 65535}));

  const RGBColor in{100, 200, 300};
  RGBColor monitor{};
  // With no profiles there is nothing to transform through, so the colour passes unchanged and the
  // call still reports success.
  EXPECT_EQ(m.RGBToMonitor(&in, &monitor), 1);
  EXPECT_EQ(monitor.blue, 300);
}

TEST_F(ColorMgrTest, LoadsTheDefaultsAndWritesThemAtDestruction) {
  FillFolder();
  {
    PWWinColorMgr m;
    EXPECT_TRUE(m.HasAllProfiles());
    WCHAR name[kProfileNameChars] = {};
    EXPECT_EQ(m.GetProfileName(kMonitorProfileKind, name), 1);
    EXPECT_EQ(WideString(name), QString::fromLatin1(pwicm::kStandardRGBProfileName));
    EXPECT_EQ(m.GetProfileName(kCMYKProfileKind, name), 1);
    EXPECT_EQ(WideString(name), QString::fromLatin1(pwicm::kGenericCMYKProfileName));
    // An unknown kind returns 0 and also empties the buffer, so the name from the call before
    // cannot be mistaken for an answer.
    EXPECT_EQ(m.GetProfileName(3, name), 0);
    EXPECT_EQ(name[0], 0);
    WCHAR path[kProfilePathChars] = {};
    EXPECT_EQ(m.GetProfilePath(kCMYKProfileKind, path), 1);
    EXPECT_EQ(WideString(path), IccPath(pwicm::kGenericCMYKProfileName));
    const WCHAR* text = nullptr;
    // The description getters return 0 for success, while the name and path getters return 1.
    ASSERT_EQ(m.GetCMYKProfileDescription(&text), 0);
    EXPECT_EQ(WideString(text), QStringLiteral("Generic CMYK Profile"));
    EXPECT_EQ(m.GetCMYKProfileIntent(), 0);
    EXPECT_FALSE(HasSetting("Monitor Profile"));  // nothing is written while the manager lives
  }
  EXPECT_EQ(Setting("Monitor Profile"), QString::fromLatin1(pwicm::kStandardRGBProfileName));
  EXPECT_EQ(Setting("CMYK Profile"), QString::fromLatin1(pwicm::kGenericCMYKProfileName));
  EXPECT_EQ(Setting("Rendering Intent"), QStringLiteral("0"));
  // Destruction saves the monitor and CMYK choices and the intent, but not the RGB choice, which
  // SetProfile alone is seen to save.
  EXPECT_FALSE(HasSetting("RGB Profile"));

  // The next manager takes the stored choices; the RGB profile starts as the default whatever is stored.
  pwprofile::WriteProfileString(kColorManagementSection, "RGB Profile", "Other RGB.icm");
  pwprofile::WriteProfileString(kColorManagementSection, "Monitor Profile", "Other RGB.icm");
  pwprofile::WriteProfileInt(kColorManagementSection, "Rendering Intent", 1);
  // Built only after the three settings are written, because it reads them in its constructor.
  PWWinColorMgr next;
  WCHAR name[kProfileNameChars] = {};
  next.GetProfileName(kRGBProfileKind, name);
  EXPECT_EQ(WideString(name), QString::fromLatin1(pwicm::kStandardRGBProfileName));
  next.GetProfileName(kMonitorProfileKind, name);
  EXPECT_EQ(WideString(name), QStringLiteral("Other RGB.icm"));
  EXPECT_EQ(next.GetRenderingIntent(), 1);
  EXPECT_EQ(next.GetMonitorProfileIntent(), 1);
}

TEST_F(ColorMgrTest, StoredNameThatNoLongerOpensLeavesThatProfileNull) {
  InstallProfiles();
  // The default CMYK profile is installed, yet the manager does not turn to it when the stored
  // name fails to open. Construction still succeeds and the other profiles load.
  pwprofile::WriteProfileString(kColorManagementSection, "CMYK Profile", "gone.icc");
  PWWinColorMgr m;
  EXPECT_EQ(m.GetCMYKProfile(), nullptr);
  EXPECT_NE(m.GetRGBProfile(), nullptr);
  // Without a CMYK profile the formulas answer.
  const RGBColor red{65535, 0, 0};
  CMYKColor cmyk{};
  EXPECT_EQ(m.RGBToCMYK(&red, &cmyk), 1);
  // An exact 65535 is the formula's answer; the profile tables only come near it for pure red.
  EXPECT_EQ(cmyk.magenta, 65535);
}

TEST_F(ColorMgrTest, EnumeratesByKind) {
  FillFolder();
  PWWinColorMgr m;
  std::vector<QString> rgb, cmyk;
  for (const auto& l : Enumerate(m, kRGBProfileKind)) rgb.push_back(l.name);
  // The copy ending in ".bak" is listed because its name holds ".icm" in some case. The XYZ
  // profile, the ".dat" file and the stray text file are left out.
  EXPECT_EQ(rgb, (std::vector<QString>{"Other RGB.icm", "sRGB.icc", "x.ICM.bak"}));
  // The monitor kind lists RGB profiles too, so it finds the same three files.
  const auto monitor = Enumerate(m, kMonitorProfileKind);
  ASSERT_EQ(monitor.size(), 3u);
  EXPECT_EQ(monitor[0].description, QStringLiteral("Other RGB"));
  EXPECT_EQ(monitor[1].description, QStringLiteral("sRGB IEC61966-2.1"));
  const auto inks = Enumerate(m, kCMYKProfileKind);
  ASSERT_EQ(inks.size(), 1u);
  EXPECT_EQ(inks[0].name, QString::fromLatin1(pwicm::kGenericCMYKProfileName));
  EXPECT_EQ(inks[0].description, QStringLiteral("Generic CMYK Profile"));

  WCHAR name[kProfileNameChars] = {}, description[kColorMgrTextChars] = {};
  // FirstProfile fixes the kind of the walk. The folder has a single CMYK profile, so the walk is
  // already at its end after this call.
  ASSERT_GT(m.FirstProfile(kCMYKProfileKind, name, description), 0);
  EXPECT_EQ(m.NextProfile(kRGBProfileKind, name, description), -1);  // another kind
  EXPECT_EQ(m.NextProfile(kCMYKProfileKind, name, description), -1);  // the end
  EXPECT_EQ(m.FirstProfile(3, name, description), -1);
  EXPECT_EQ(m.FirstProfile(kRGBProfileKind, nullptr, description), -1);
}

TEST_F(ColorMgrTest, EnumerationOfOnlyUnlistedNamesKeepsNone) {
  InstallProfiles();
  QFile::rename(IccPath(pwicm::kGenericCMYKProfileName), IccPath("cmyk.profile"));
  std::vector<std::string> log;
  pwcore::SetDebugLogSink([&](const char* text) { log.emplace_back(text); });
  // The default CMYK name is gone from the folder after the rename, so the stored choice names the
  // file as it is now called.
  pwprofile::WriteProfileString(kColorManagementSection, "CMYK Profile", "cmyk.profile");
  PWWinColorMgr m;
  WCHAR name[kProfileNameChars] = {};
  // The profile is found and then dropped for its name, which gives -1 and not the 0 of an empty
  // folder.
  EXPECT_EQ(m.FirstProfile(kCMYKProfileKind, name, nullptr), -1);
  EXPECT_EQ(m.NextProfile(kCMYKProfileKind, name, nullptr), -1);
  // The sink refers to the local log, so it is removed before the log goes out of scope.
  pwcore::SetDebugLogSink(nullptr);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], " \nWriting Profile file names...\n");
  // The size is in bytes: 12 letters, the name's terminator and the list's own terminator make 14
  // wide characters, or 28 bytes.
  EXPECT_EQ(log[2], "EnumColorProfiles: profiles = cmyk.profile, bufferSize = 28, numProfiles = 1\n\n");
}

TEST_F(ColorMgrTest, SetProfileChecksTheColourSpaceAndTheName) {
  FillFolder();
  PWWinColorMgr m;
  // Kept to show that a refused SetProfile leaves the open profile, down to its handle, in place.
  HPROFILE cmyk = m.GetCMYKProfile();
  ASSERT_NE(cmyk, nullptr);
  struct Row {
    int32_t kind;
    const char16_t* name;
    int32_t result;
  };
  // In turn: an RGB file for the CMYK kind, a space the monitor cannot use, a missing file, a file
  // that is no profile, an unknown kind and an empty name.
  for (const Row& r : {Row{kCMYKProfileKind, u"sRGB.icc", 0}, Row{kMonitorProfileKind, u"XYZ.icc", 0},
                       Row{kRGBProfileKind, u"missing.icc", 0}, Row{kRGBProfileKind, u"notes.icc", 0},
                       Row{3, u"sRGB.icc", 0}, Row{kRGBProfileKind, u"", 0}})
    EXPECT_EQ(m.SetProfile(r.kind, r.name), r.result) << QString::fromUtf16(r.name).toStdString();
  EXPECT_EQ(m.GetCMYKProfile(), cmyk);

  // The current name in other letters: 1 and nothing written.
  EXPECT_EQ(m.SetProfile(kCMYKProfileKind, u"GENERIC cmyk.ICC"), 1);
  EXPECT_EQ(m.GetCMYKProfile(), cmyk);
  EXPECT_FALSE(HasSetting("CMYK Profile"));

  // A new profile of the right space is taken and saved at once.
  EXPECT_EQ(m.SetProfile(kRGBProfileKind, u"Other RGB.icm"), 1);
  EXPECT_EQ(Setting("RGB Profile"), QStringLiteral("Other RGB.icm"));
  const WCHAR* text = nullptr;
  ASSERT_EQ(m.GetRGBProfileDescription(&text), 0);
  EXPECT_EQ(WideString(text), QStringLiteral("Other RGB"));
  // A path is used as it stands.
  const std::u16string path = Wide(IccPath("x.ICM.bak"));
  // The file is found by its full path, and GetProfilePath must give that path back without
  // putting the colour folder in front again.
  EXPECT_EQ(m.SetProfile(kMonitorProfileKind, path.c_str()), 1);
  WCHAR full[kProfilePathChars] = {};
  m.GetProfilePath(kMonitorProfileKind, full);
  EXPECT_EQ(WideString(full), IccPath("x.ICM.bak"));
}

TEST_F(ColorMgrTest, DescriptionsOfEachElementType) {
  // Forty letters and a terminator make the stored count 41, whose low byte is a printable
  // character. A reader that starts one byte early would show it before the text.
  const QByteArray forty(40, 'D');
  struct Row {
    const char* file;
    QByteArray element;
    QString expected;
  };
  const Row rows[] = {
      // The count's low byte (41, ')') must not lead the text.
      {"desc.icc", DescElement(forty), QString::fromLatin1(forty)},
      {"mluc.icc", MlucElement(QStringLiteral("Wide Gamut")), QStringLiteral("Wide Gamut")},
      {"text.icc", QByteArray("text\0\0\0\0Plain words", 19), QStringLiteral("Plain words")},
      {"sjis.icc", DescElement(QByteArray("\x83\x82\x83\x6a\x83\x5e")), QStringLiteral("モニタ")},
  };
  QByteArray wild = MlucElement(QStringLiteral("Lost"));
  // Byte 24 is the first record's text offset: 8 bytes of type and reserved space, 4 of record
  // count, 4 of record size, 4 of language and country and 4 of length come before it.
  pwbytes::PutU32BE(wild.data() + 24, 0xFFFFFFF0);  // the record's text far past the element
  for (const Row& r : rows) {
    WriteFile(IccPath(r.file), MinimalProfile(pwicm::kSpaceRGB, pwicm::Signature("mntr"), r.element));
    // The question mark tells text left alone apart from text that was emptied.
    WCHAR out[kColorMgrTextChars] = {u'?', 0};
    const std::u16string name = Wide(QString::fromLatin1(r.file));
    // No manager is built in this test, so the folder is read here before a bare file name is
    // looked up in it.
    ReadColorDirectory();
    EXPECT_EQ(PWWinColorMgr::DescribeProfileFile(name.c_str(), out), 0) << r.file;
    EXPECT_EQ(WideString(out), r.expected) << r.file;
  }
  WriteFile(IccPath("wild.icc"), MinimalProfile(pwicm::kSpaceRGB, pwicm::Signature("mntr"), wild));
  WCHAR kept[kColorMgrTextChars] = {u'?', 0};
  // A damaged element also gives status 0, so the status alone does not tell whether text was
  // written.
  EXPECT_EQ(PWWinColorMgr::DescribeProfileFile(u"wild.icc", kept), 0);
  EXPECT_EQ(WideString(kept), QStringLiteral("?"));
  // A name that does not open: status 0, the text as it was; no name: 6.
  WCHAR out[kColorMgrTextChars] = {u'?', 0};
  EXPECT_EQ(PWWinColorMgr::DescribeProfileFile(u"absent.icc", out), 0);
  EXPECT_EQ(WideString(out), QStringLiteral("?"));
  EXPECT_EQ(PWWinColorMgr::DescribeProfileFile(u"", out), kColorMgrNoProfile);
  EXPECT_EQ(PWWinColorMgr::ReadProfileDescription(nullptr, out), kColorMgrNoProfile);
  EXPECT_EQ(PWWinColorMgr::GetProfileColorSpace(nullptr), -1);
  EXPECT_EQ(PWWinColorMgr::GetProfileHeaderIntent(nullptr), 0);
}

TEST_F(ColorMgrTest, ConversionsThroughTheInstalledProfilesFollowTheFormulas) {
  InstallProfiles();
  PWWinColorMgr m;
  ASSERT_TRUE(m.GetRGBProfile() && m.GetCMYKProfile());
  // Inside the gamut the tables follow the formulas closely; at its edges less so.
  for (const RGBColor& rgb : {RGBColor{30000, 30000, 30000}, RGBColor{60000, 50000, 20000},
                              RGBColor{20000, 40000, 50000}, RGBColor{50000, 20000, 30000}}) {
    CMYKColor viaProfiles{}, simple{};
    ASSERT_EQ(m.RGBToCMYK(&rgb, &viaProfiles), 1);
    SimpleRGBToCMYK(&rgb, &simple);
    // The tolerance of 2000 is about 3 percent of the range, room for the steps between table
    // entries.
    EXPECT_NEAR(viaProfiles.cyan, simple.cyan, 2000) << rgb.red << " " << rgb.green << " " << rgb.blue;
    EXPECT_NEAR(viaProfiles.magenta, simple.magenta, 2000);
    EXPECT_NEAR(viaProfiles.yellow, simple.yellow, 2000);
    EXPECT_NEAR(viaProfiles.black, simple.black, 2000);
    RGBColor back{};
    // Going back through the CMYK tables must land near the start, which catches swapped channels
    // or an inverted ink scale that a single direction could hide.
    ASSERT_EQ(m.CMYKToRGB(&viaProfiles, &back), 1);
    EXPECT_NEAR(back.red, rgb.red, 1500);
    EXPECT_NEAR(back.green, rgb.green, 1500);
    EXPECT_NEAR(back.blue, rgb.blue, 1500);
  }
  const RGBColor red{65535, 0, 0};
  CMYKColor inks{};
  ASSERT_EQ(m.RGBToCMYK(&red, &inks), 1);
  EXPECT_LT(inks.cyan, 3000);
  EXPECT_GT(inks.magenta, 55000);
  EXPECT_GT(inks.yellow, 55000);
  EXPECT_LT(inks.black, 3000);
  // A rendering intent the profiles do not know makes no transform: false, output untouched.
  m.SetRenderingIntent(99, 0);
  const RGBColor grey{30000, 30000, 30000};
  CMYKColor untouched{7, 7, 7, 7};
  // With both profiles open, a transform that cannot be made is a failure; the formulas do not
  // step in here as they do for a null profile.
  EXPECT_EQ(m.RGBToCMYK(&grey, &untouched), 0);
  EXPECT_EQ(untouched.black, 7);
  ColorRecord record{};
  m.FromRGBColor(&grey, &record);  // the complement
  // This fallback is the plain complement with black left at 0. The formula used without profiles
  // would have moved the whole of a grey into black.
  EXPECT_EQ(record.cyan, 10000 - record.red);
  EXPECT_EQ(record.black, 0);
  // The setter returns the intent it replaces, which is the 99 set above.
  EXPECT_EQ(m.SetRenderingIntent(0, 1), 99);
  EXPECT_EQ(Setting("Rendering Intent"), QStringLiteral("0"));
}

}  // namespace
