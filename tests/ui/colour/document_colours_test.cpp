// The document bridge and the graphics components reach the colour manager through the
// procedures installed at start-up.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/color_services.h"
#include "core/current_records.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "platform/resources/resources.h"
#include "tests/ui/colour/colour_fixture.h"

namespace {

using pwcolortest::ColourTest;

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

// Fixture for tests that need a document bridge: real profiles on disk, a known colour table
// resource, and the current document record put back afterwards.
class DocumentColoursTest : public ColourTest {
 protected:
  void SetUp() override {
    ColourTest::SetUp();
    InstallProfiles();
    // The table has 122 entries of eight 16-bit words: red, green, blue, four inks and a kind,
    // with colours running to 10000. Unlike the document's own table, these bytes carry no count
    // word in front.
    pwresources::SetResourceHook([](const QString& type, int32_t n) -> std::optional<QByteArray> {
      if (type != "ACOLORTABLE" || n != 291) return std::nullopt;
      QByteArray bytes(122 * 16, '\0');
      const auto put = [&](int entry, int channel, int16_t v) { pwbytes::PutU16LE(bytes.data() + entry * 16 + 2 * channel, v); };
      for (int c = 0; c < 3; ++c) put(1, c, 10000);  // colour 1 white
      put(2, 0, 5000);                                 // colour 2 half red
      put(95, 1, 10000);                               // colour 95 green, but named
      put(95, 7, int16_t(0xF000));
      return bytes;
    });
    // The bridges are locals of the test bodies and are gone by TearDown, so the record that was
    // current before is kept here and put back there.
    saved_ = GetCurrentDocRecord();
  }
  void TearDown() override {
    pwresources::SetResourceHook(nullptr);
    SetCurrentDocRecord(saved_);
    ColourTest::TearDown();
  }
  // Reads one entry of the document's table, skipping the 2-byte count: colour 2 starts at 2 + 2 *
  // 16 = 34. Words are read unsigned, so the kind compares as 0xF000 and not as a negative number.
  static std::vector<int> Entry(const PWWinDocBridge& bridge, int i) {
    const char* e = *H(DocRecordOf(bridge.GetDocRecord())->colorTable) + 2 + i * 16;
    std::vector<int> v;
    for (int c = 0; c < 8; ++c) v.push_back(pwbytes::GetU16LE(e + 2 * c));
    return v;
  }
  static std::vector<int> Inks(const PWWinDocBridge& bridge, int i) {
    const std::vector<int> e = Entry(bridge, i);
    return {e[3], e[4], e[5], e[6]};
  }
  // What the bridge stores for a 16-bit CMYK from the manager.
  static std::vector<int> Stored(const RGBColor& rgb) {
    PWWinColorMgr m;
    CMYKColor cmyk{};
    EXPECT_EQ(m.RGBToCMYK(&rgb, &cmyk), 1);
    // Scales 0..65535 to 0..10000 and rounds by adding a half before truncation: 65535 gives
    // 10000, and 32767 gives 4999.9 + 0.5, cut to 5000.
    const auto c = [](uint16_t v) { return int(std::trunc(((v / 6.5535) + 0.5) / 10 * 10)); };
    return {c(cmyk.cyan), c(cmyk.magenta), c(cmyk.yellow), c(cmyk.black)};
  }
  Handle saved_ = nullptr;
};

TEST_F(DocumentColoursTest, RecomputeCMYKThroughTheProfiles) {
  PWWinDocBridge bridge(nullptr);
  ASSERT_EQ(bridge.Init(nullptr), 1);
  Handle custom = H(DocRecordOf(bridge.GetDocRecord())->customColors);
  ASSERT_NE(custom, nullptr);
  // Custom colours take 8 bytes each with red first, and colour 95 uses slot 5. Its table entry
  // says green, so the inks show which of the two sources was converted.
  pwbytes::PutU16LE(*custom + 5 * 8, 65535);  // colour 95's own RGB: red

  bridge.RecomputeCMYK();
  EXPECT_EQ(Inks(bridge, 0), std::vector<int>({0, 0, 0, 10000}));
  EXPECT_EQ(Inks(bridge, 1), std::vector<int>({0, 0, 0, 0}));
  // Half red is 5000 of 10000 in the table, which becomes 32767 on the 16-bit scale before
  // conversion.
  EXPECT_EQ(Inks(bridge, 2), Stored(RGBColor{32767, 0, 0}));
  EXPECT_EQ(Inks(bridge, 95), Stored(RGBColor{65535, 0, 0}));
  EXPECT_EQ(Entry(bridge, 2)[0], 5000);  // RGB and kind are left alone
  EXPECT_EQ(Entry(bridge, 95)[7], 0xF000);
  EXPECT_GT(Inks(bridge, 95)[1], 9000);   // magenta: the red of the named colour, not the green

  // A table of another size is left as it is.
  Handle table = H(DocRecordOf(bridge.GetDocRecord())->colorTable);
  // The leading count no longer says 122. The next line plants 1234 in the cyan of colour 1 (count
  // word, one entry of 16, then three channels of 2 bytes), and a recompute would overwrite it
  // with 0, as white has no ink.
  pwbytes::PutU16LE(*table, 121);
  pwbytes::PutU16LE(*table + 2 + 16 + 6, 1234);
  bridge.RecomputeCMYK();
  EXPECT_EQ(Inks(bridge, 1)[0], 1234);
}

TEST_F(DocumentColoursTest, InstallColorsRecomputesWhenAsked) {
  PWWinDocBridge bridge(nullptr);
  ASSERT_EQ(bridge.Init(nullptr), 1);
  Handle table = pwml_NewHandleClear(2 + 122 * 16);
  pwbytes::PutU16LE(*table, 122);
  pwbytes::PutU16LE(*table + 2 + 3 * 16 + 4, 10000);  // colour 3 blue, no inks yet
  Handle custom = pwml_NewHandleClear(kCustomRGBListSize);
  // Without the last argument the inks are taken as they stand in the table, so colour 3 keeps its
  // zeros although its RGB is blue.
  bridge.InstallColors(nullptr, table, custom, nullptr);
  EXPECT_EQ(Inks(bridge, 3), std::vector<int>({0, 0, 0, 0}));
  bridge.InstallColors(nullptr, table, custom, nullptr, 1);
  EXPECT_EQ(Inks(bridge, 3), Stored(RGBColor{0, 0, 65535}));
  pwml_DisposeHandle(table);
  pwml_DisposeHandle(custom);
}

TEST_F(DocumentColoursTest, SetDocumentColorStoresTheConvertedColour) {
  PWWinDocBridge bridge(nullptr);
  ASSERT_EQ(bridge.Init(nullptr), 1);
  int32_t count = 0;
  const uint32_t* values = nullptr;
  bridge.GetColorValues(&count, &values);
  ASSERT_EQ(count, 122);
  // Indexes run from 0 to 121; 122 is one past the end. Both refusals answer 0.
  EXPECT_EQ(bridge.SetDocumentColor(122, RGB(1, 2, 3)), 0);
  EXPECT_EQ(bridge.SetDocumentColor(-1, RGB(1, 2, 3)), 0);
  ASSERT_EQ(bridge.SetDocumentColor(2, RGB(255, 128, 0)), 1);
  bridge.GetColorValues(&count, &values);
  EXPECT_EQ(values[2], RGB(255, 128, 0));
  // The palette table has an 8-byte header and 8-byte entries with red, green and blue at 2, 4 and
  // 6. A byte widens by 257, so 128 becomes 32896.
  const char* spec = *H(DocRecordOf(bridge.GetDocRecord())->paletteTable) + 8 + 2 * 8;
  EXPECT_EQ(std::vector<int>({pwbytes::GetU16LE(spec + 2), pwbytes::GetU16LE(spec + 4), pwbytes::GetU16LE(spec + 6)}),
            std::vector<int>({65535, 32896, 0}));
  PWWinColorMgr m;
  const RGBColor rgb{65535, 32896, 0};
  ColorRecord expected{};
  m.FromRGBColor(&rgb, &expected);
  // The same colour on the table's scale: 128 / 255 * 10000 is 5019.6, stored as 5020. The inks
  // must equal the manager's own conversion, and the kind is 0 for a plain colour.
  EXPECT_EQ(Entry(bridge, 2), std::vector<int>({10000, 5020, 0, uint16_t(expected.cyan), uint16_t(expected.magenta),
                                                uint16_t(expected.yellow), uint16_t(expected.black), 0}));
}

TEST_F(DocumentColoursTest, ComponentsNameTheirProfilesAndLeastAnswersWithoutTheManager) {
  {
    ColorManagerLink link;
    ASSERT_TRUE(link.HasManager());
    QString name;
    EXPECT_EQ(link.GetCMYKProfileName(&name), 0);
    EXPECT_EQ(name, QString::fromLatin1(pwicm::kGenericCMYKProfileName));
    EXPECT_EQ(link.GetRGBProfileName(&name), 0);
    EXPECT_EQ(name, QString::fromLatin1(pwicm::kStandardRGBProfileName));
  }
  // Empty procedures stand for a program without a colour manager. The installed set is shared by
  // the whole process, so it is kept and restored at the end; the checks between are EXPECTs,
  // which let the test run on to that line.
  const ColorManagerProcs installed = SetColorManagerProcs(ColorManagerProcs{});
  {
    ColorManagerLink link;
    EXPECT_FALSE(link.HasManager());
    QString name = "x";
    // Without a manager the name is emptied along with the error, while ToRGBColor below leaves
    // its output as it was.
    EXPECT_EQ(link.GetCMYKProfileName(&name), -43);
    EXPECT_TRUE(name.isEmpty());
    RGBColor rgb{1, 2, 3};
    EXPECT_FALSE(link.ToRGBColor(ColorRecord{}, &rgb));
    EXPECT_EQ(rgb.red, 1);
    EXPECT_EQ(EmitColorProfile(), -108);
    EXPECT_FALSE(IsSpotColorUsable(nullptr, 0));
  }
  SetColorManagerProcs(installed);
}

}  // namespace
