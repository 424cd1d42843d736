/*
 * Checks the services around profile files: writing the CMYK profile into PostScript output as hex
 * comments, reading descriptions out of profile bytes, naming profile classes, and two small
 * colour calculations. RecordingOutput takes the place of the current PostScript job, so what the
 * emitters write can be read back as lines. Profiles for the description tests are built in memory
 * and then damaged one field at a time, which ties each refusal to one bounds check. Tests that
 * need files on disk use the shared colour fixture and must install the profiles themselves.
 */
#include "ui/colour/profile_services.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/color_services.h"
#include "core/fill_handle.h"
#include "draw/pen_colour.h"
#include "output/ps_driver.h"
#include "platform/input/input.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "tests/ui/colour/colour_fixture.h"

namespace {

using pwcolor::WideString;
using pwcolortest::ColourTest;
using pwcolortest::DescElement;
using pwcolortest::MinimalProfile;

// A PostScript job that writes into its buffer; each emitted line ends in CR.
class RecordingOutput {
 public:
  // Takes over the global context for the object's lifetime and remembers the previous one.
  // Objects may follow or nest in one another as long as they end in reverse order.
  RecordingOutput() : previous_(pwoutput::gPSContext) {
    context_.toBuffer = 1;
    NewFillHandle(&context_.outputBuffer, 4096);
    pwoutput::gPSContext = &context_;
  }
  ~RecordingOutput() {
    // The global is pointed back before the buffer goes, so it never refers to a disposed buffer.
    pwoutput::gPSContext = previous_;
    DisposeFillHandle(&context_.outputBuffer);
  }
  // Splits the bytes between head and used at each CR and keeps the CR in the line, so line
  // lengths include it. Text after the last CR is returned as a line of its own and is not lost.
  std::vector<std::string> Lines() const {
    const FillHandleControl& b = context_.outputBuffer;
    const std::string text = b.handle ? std::string(*b.handle + b.head, size_t(b.used - b.head)) : std::string();
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', from)) {
      lines.push_back(text.substr(from, cr + 1 - from));
      from = cr + 1;
    }
    if (from < text.size()) lines.push_back(text.substr(from));
    return lines;
  }

 private:
  pwoutput::PSContext context_;
  pwoutput::PSContext* previous_;
};

std::vector<size_t> LineLengths(const std::vector<std::string>& lines) {
  std::vector<size_t> out;
  for (const std::string& l : lines) out.push_back(l.size());
  return out;
}

TEST(ProfileHexLines, FortyBytesALine) {
  struct Row {
    int32_t count;
    std::vector<size_t> lengths;  // "% ", two digits a byte, "\r"
  };
  std::vector<uint8_t> data(100);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + 0xA0);
  // A full line is 2 + 80 + 1 = 83 characters. 100 bytes make two full lines and one of 20 bytes,
  // 2 + 40 + 1 = 43; 41 bytes leave one byte over, 2 + 2 + 1 = 5; no bytes make no line.
  for (const Row& r : {Row{100, {83, 83, 43}}, Row{0, {}}, Row{40, {83}}, Row{41, {83, 5}}}) {
    RecordingOutput out;
    int32_t count = r.count;
    EXPECT_EQ(EmitProfileHexLines(&count, data.data()), 0);
    // The count is passed by pointer but must come back unchanged.
    EXPECT_EQ(count, r.count);
    EXPECT_EQ(LineLengths(out.Lines()), r.lengths) << r.count;
  }
  RecordingOutput out;
  int32_t count = 3;
  EmitProfileHexLines(&count, data.data());
  EXPECT_EQ(out.Lines(), std::vector<std::string>({"% A0A7AE\r"}));
  // An unknown part number is refused with -4 and writes nothing, so the line from before is still
  // the only one.
  EXPECT_EQ(EmitICCProfilePart(3, &count, data.data()), -4);
  EXPECT_EQ(out.Lines().size(), 1u);
}

class ProfileServicesTest : public ColourTest {};

TEST_F(ProfileServicesTest, EmbedsTheCMYKProfileFile) {
  InstallProfiles();
  QFile file(IccPath(pwicm::kGenericCMYKProfileName));
  const qint64 size = file.size();
  RecordingOutput out;
  EXPECT_EQ(EmitColorProfile(), 0);  // the PostScript writer's entry point
  // The file size divided by 40 and rounded up, plus the opening and closing lines. A file of 81
  // bytes would give (81 + 39) / 40 = 3 hex lines and 5 in all.
  ASSERT_EQ(out.Lines().size(), size_t((size + 39) / 40 + 2));
  EXPECT_EQ(out.Lines().front(), "%%BeginICCProfile: (Plotwell Profile) -1 Hex\r");
  EXPECT_EQ(out.Lines().back(), "%%EndICCProfile\r");
  // Room for "% ", eight hex digits and the terminator. The size is stored high byte first, so its
  // digits appear in the normal reading order.
  char head[11];
  std::snprintf(head, sizeof head, "%% %08X", unsigned(size));  // the file's first word is its size
  EXPECT_EQ(out.Lines()[1].substr(0, 10), head);
}

TEST_F(ProfileServicesTest, NoCMYKFileWritesNothing) {
  InstallProfiles();
  // The setting names a file that does not exist. The profile must be read before the opening line
  // is written, or the output would hold a block without content.
  pwprofile::WriteProfileString(kColorManagementSection, "CMYK Profile", "gone.icc");
  RecordingOutput out;
  EXPECT_EQ(EmbedCMYKProfile(), -108);
  EXPECT_TRUE(out.Lines().empty());
  // Kind 3 has no file and gives null. The RGB profile is still found, as only the CMYK setting
  // was changed, and its handle belongs to the caller.
  EXPECT_EQ(ReadProfileFile(3), nullptr);
  Handle rgb = ReadProfileFile(kRGBProfileKind);
  ASSERT_NE(rgb, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(rgb), QFile(IccPath(pwicm::kStandardRGBProfileName)).size());
  pwml_DisposeHandle(rgb);
}

Handle HandleOf(const QByteArray& bytes) {
  Handle h = pwml_NewHandle(Size(bytes.size()));
  std::memcpy(*h, bytes.constData(), size_t(bytes.size()));
  return h;
}

TEST_F(ProfileServicesTest, DescriptionsOfPictureProfilesStayInsideTheirBytes) {
  // The description element starts at 144, right after the header and the single tag entry. It
  // takes 12 + 10 + 79 = 101 bytes, and the profile is padded from 245 to 248.
  const QByteArray good = MinimalProfile(pwicm::kSpaceRGB, pwicm::Signature("nmcl"), DescElement("Camera RGB"));
  QByteArray tagsPast = good, elementPast = good, countPast = good, noDesc = good;
  pwbytes::PutU32BE(tagsPast.data() + 128, 1000);                 // tag count past the end
  // Offset 144 plus this size is 0x80000080, past the largest signed 32-bit number, so a check
  // that adds the two in that type would wrap round.
  pwbytes::PutU32BE(elementPast.data() + 140, 0x7FFFFFF0);        // element size past the end
  // The count of 248 is larger than the whole 101-byte element, although the element itself lies
  // properly inside the profile.
  pwbytes::PutU32BE(countPast.data() + 144 + 8, uint32_t(good.size()));  // ASCII count past the element
  pwbytes::PutU32BE(noDesc.data() + 132, pwicm::Signature("cprt"));
  struct Row {
    const char* what;
    QByteArray bytes;
    int32_t result;
    QString description;
  };
  // The 131-byte row ends one byte short of the tag count's end, so the count itself cannot be
  // read.
  const Row rows[] = {
      {"good", good, 1, "Camera RGB"},     {"short", good.left(131), 0, "?"},
      {"tags past", tagsPast, 0, "?"},     {"element past", elementPast, 0, "?"},
      {"count past", countPast, 0, "?"},   {"no desc", noDesc, 0, "?"},
  };
  for (const Row& r : rows) {
    Handle h = HandleOf(r.bytes);
    // The question mark stays when there is no description: a failed call leaves the caller's
    // buffer untouched.
    WCHAR description[520] = {u'?', 0};
    EXPECT_EQ(DescribeProfileData(h, description, 520, nullptr, 0), r.result) << r.what;
    EXPECT_EQ(WideString(description), r.description) << r.what;
    pwml_DisposeHandle(h);
  }
  // The capacity cuts the text; the information text comes even without a description.
  Handle h = HandleOf(noDesc);
  WCHAR info[200] = {};
  // The result tells only whether a description was found, so it is 0 here although the
  // information text is filled in. A null buffer of length 0 skips the description.
  EXPECT_EQ(DescribeProfileData(h, nullptr, 0, info, 200), 0);
  EXPECT_EQ(WideString(info), QStringLiteral("プロファイルのサイズ :\t%1 バイト\nプロファイルの種類 :\t指定色\n"
                                             "カラースペース :\t'RGB '\nプロファイルPCS:\t'XYZ '")
                                  .arg(noDesc.size()));
  pwml_DisposeHandle(h);
  h = HandleOf(good);
  // Five characters hold four letters and the terminator. A cut text still counts as found.
  WCHAR cut[5] = {};
  EXPECT_EQ(DescribeProfileData(h, cut, 5, nullptr, 0), 1);
  EXPECT_EQ(WideString(cut), QStringLiteral("Came"));
  pwml_DisposeHandle(h);
  uint32_t offset = 0, size = 0;
  // Null data is refused even with a length that claims 100 bytes.
  EXPECT_EQ(FindProfileTag(nullptr, 100, pwicm::kTagDescription, &offset, &size), 0);
}

TEST(ProfileClassNames, TextsAndTheFallback) {
  EXPECT_EQ(GetProfileClassName(pwicm::Signature("nmcl")), QStringLiteral("指定色"));
  EXPECT_EQ(GetProfileClassName(pwicm::Signature("mntr")), QStringLiteral("モニタ"));
  EXPECT_EQ(GetProfileClassName(pwicm::Signature("abcd")), QStringLiteral("プロファイルクラス不明"));
  // With these two strings absent, both the unknown class and the known one fall back to the
  // signature in brackets. The list is emptied at the end so that later tests find their strings.
  pwresources::SetAbsentStrings({2374, 2372});
  EXPECT_EQ(GetProfileClassName(pwicm::Signature("abcd")), QStringLiteral("(abcd)"));
  EXPECT_EQ(GetProfileClassName(pwicm::Signature("nmcl")), QStringLiteral("(nmcl)"));
  pwresources::SetAbsentStrings({});
}

TEST(ColourCloseness, ToleranceOnEachByteAndCtrl) {
  struct Row {
    COLORREF a, b;
    bool close;
  };
  // The tolerance is inclusive and holds in both directions: 100 and 114 are close, 100 and 115
  // are not. The last row differs in the top byte alone, which is ignored.
  for (const Row& r : {Row{RGB(100, 0, 0), RGB(114, 0, 0), true}, Row{RGB(100, 0, 0), RGB(115, 0, 0), false},
                       Row{RGB(128, 0, 0), RGB(114, 0, 0), true}, Row{RGB(0, 50, 0), RGB(0, 65, 0), false},
                       Row{RGB(0, 0, 200), RGB(0, 0, 186), true}, Row{RGB(0, 0, 200), RGB(0, 0, 185), false},
                       Row{0xFF000000u | RGB(1, 2, 3), RGB(1, 2, 3), true}})
    EXPECT_EQ(ColorsAreClose(r.a, r.b, 14), r.close) << std::hex << r.a << " " << r.b;
  pwinput::ScriptedInputSource keys;
  pwinput::InstallSource(&keys);
  // While Ctrl is down even equal colours are not close. The key source is a local, so it is
  // uninstalled before the test ends.
  keys.Press(VK_CONTROL);
  EXPECT_FALSE(ColorsAreClose(RGB(5, 5, 5), RGB(5, 5, 5), 14));
  keys.Release(VK_CONTROL);
  EXPECT_TRUE(ColorsAreClose(RGB(5, 5, 5), RGB(5, 5, 5), 14));
  pwinput::InstallSource(nullptr);
}

TEST(HueSaturationLightness, OfTheCorners) {
  struct Row {
    double r, g, b, h, s, l;
  };
  // Hue is a fraction of the circle and red comes out as 1, not 0; greys have hue and saturation
  // 0. Lightness is the mean of the largest and smallest channel on the input's own scale: 1 and
  // 0.5 give 0.75, and 65535 stays 65535.
  for (const Row& x : {Row{1, 0, 0, 1, 1, 0.5}, Row{0, 0, 1, 4.0 / 6, 1, 0.5}, Row{0, 1, 0, 2.0 / 6, 1, 0.5},
                       Row{0.5, 0.5, 0.5, 0, 0, 0.5}, Row{0, 0, 0, 0, 0, 0}, Row{1, 1, 0, 1.0 / 6, 1, 0.5},
                       Row{1, 0.5, 0.5, 1, 1, 0.75}, Row{65535, 65535, 65535, 0, 0, 65535}}) {
    double h = -1, s = -1, l = -1;
    RGBToHSL(x.r, x.g, x.b, &h, &s, &l);
    EXPECT_DOUBLE_EQ(h, x.h) << x.r << " " << x.g << " " << x.b;
    EXPECT_DOUBLE_EQ(s, x.s) << x.r << " " << x.g << " " << x.b;
    EXPECT_DOUBLE_EQ(l, x.l) << x.r << " " << x.g << " " << x.b;
  }
}

}  // namespace

namespace {

// The profiles are deliberately not installed. SetUp has reset the manager's state, so this is a
// first construction; the sink catches the one message box it raises.
TEST_F(ProfileServicesTest, NoManagerMeansNoProfileFile) {
  pwui::RecordingSink sink;  // the empty folder: the first manager's construction fails
  RecordingOutput out;
  EXPECT_EQ(EmbedCMYKProfile(), -108);
  EXPECT_TRUE(out.Lines().empty());
  EXPECT_EQ(sink.boxes.size(), 1u);
}

}  // namespace
