/*
 * Checks the toolbox's font list and the text settings of a graphics port. The list maps numbers
 * to face names in the ANSI code page, and its contents are compared with what the platform font
 * layer enumerates. The port tests make an offscreen world current, set font, face and size, and
 * examine the logical font built from them. Number 0 is both System and the answer for an unknown
 * name, so tests that need a real match ask for more than 0.
 */
#include "platform/fonts/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "tests/support/test_support.h"
#include "toolbox/pwml.h"

namespace {

// Prefixes the length byte of a Pascal string; the text must not exceed 255 bytes.
std::string P(const std::string& text) { return std::string(1, char(text.size())) + text; }
// Only views the string's bytes, so the string has to outlive the call that uses the pointer.
const unsigned char* U(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

int16_t FNum(const std::string& name) {
  // Neither a font number in use nor the not-found answer, so a call that wrote nothing would be
  // noticed.
  int16_t n = -7;
  const std::string p = P(name);
  pwml_GetFNum(U(p), &n);
  return n;
}

// Collects the whole list by asking for 0, 1, 2 and so on. A number past the end leaves the buffer
// unchanged, so a surviving 0xEE in the length byte ends the loop; this relies on no name being
// 238 bytes long.
std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (int n = 0; n < 32767; ++n) {
    unsigned char buf[256];
    buf[0] = 0xEE;
    pwml_GetFontName(int16_t(n), buf);
    if (buf[0] == 0xEE) break;
    out.emplace_back(reinterpret_cast<const char*>(buf + 1), buf[0]);
  }
  return out;
}

TEST(FontList, SystemAndArialHaveTheFixedNumbers) {
  EXPECT_EQ(FNum("System"), 0);
  EXPECT_EQ(FNum("Arial"), 1);
  const std::vector<std::string> names = Names();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "System");
  EXPECT_EQ(names[1], "Arial");
}

// Holds only if no name occurs twice, since a lookup can give just one number per name.
TEST(FontList, NumbersAndNamesRoundTrip) {
  const std::vector<std::string> names = Names();
  for (size_t n = 0; n < names.size(); ++n) EXPECT_EQ(FNum(names[n]), int16_t(n)) << names[n];
}

// The list names the faces the enumeration of every family in every character set gives, each
// once, the two fixed names first.
TEST(FontList, TheFacesTheEnumerationOfEveryFamilyGives) {
  std::vector<std::string> enumerated;
  LOGFONTW all{};
  all.lfCharSet = DEFAULT_CHARSET;
  pwfonts::EnumFontFamiliesExW(
      0, &all,
      [](const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW*, DWORD, LPARAM data) {
        // The callback captures nothing, as it is passed as a plain function, so the result vector
        // travels through the LPARAM.
        auto& out = *reinterpret_cast<std::vector<std::string>*>(data);
        const QByteArray name = pwcodepage::FromUnicode(pwcodepage::GetACP(), pwfonts::FaceName(font->elfLogFont));
        // A family is reported once per character set, so repeats are dropped here, along with
        // names that come out empty.
        if (!name.isEmpty() && std::find(out.begin(), out.end(), name.toStdString()) == out.end())
          out.push_back(name.toStdString());
        // A nonzero result asks for the next font; 0 would end the enumeration early.
        return 1;
      },
      LPARAM(&enumerated), 0);
  std::vector<std::string> rest = Names();
  ASSERT_GE(rest.size(), 2u);
  // System and Arial are taken out of both sides, as they hold fixed places whether or not the
  // enumeration reports them.
  rest.erase(rest.begin(), rest.begin() + 2);
  for (const char* fixed : {"System", "Arial"})
    enumerated.erase(std::remove(enumerated.begin(), enumerated.end(), std::string(fixed)), enumerated.end());
  // Only the set of names is compared; the order after the first two is left open.
  std::sort(rest.begin(), rest.end());
  std::sort(enumerated.begin(), enumerated.end());
  EXPECT_FALSE(rest.empty());
  EXPECT_EQ(rest, enumerated);
}

TEST(FontList, OneEntryPerFamilyWhateverItsCharacterSets) {
  const std::vector<std::string> names = Names();
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
  // The font layer enumerates "System" once for each character set it covers.
  const pwfonts::FontFamily* system = pwfonts::FindFontFamily(QStringLiteral("System"));
  ASSERT_NE(system, nullptr);
  EXPECT_GT(system->charSets.size(), 1);
}

TEST(FontList, NamesAreInTheAnsiCodePage) {
  // A Japanese alias is listed in code page 932 and found by those bytes.
  const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
  if (!pwfonts::FindFontFamily(gothic)) GTEST_SKIP() << "no substitute for the alias installed";
  const QByteArray bytes = pwcodepage::FromUnicode(932, gothic);
  const int16_t n = FNum(bytes.toStdString());
  // 0 would mean not found and 1 is Arial, so a real match for the alias lies above both.
  EXPECT_GT(n, 1);
  unsigned char buf[256] = {};
  pwml_GetFontName(n, buf);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf + 1), buf[0]), bytes.toStdString());
}

// Near misses answer 0: other case, a trailing space, the empty name. A null name also writes 0
// over the preset 9.
TEST(FontList, LookupIsExactAndCaseSensitive) {
  for (const char* name : {"arial", "ARIAL", "Arial ", "", "No Such Family 123", "system"})
    EXPECT_EQ(FNum(name), 0) << name;
  pwml_GetFNum(U(P("Arial")), nullptr);  // no number to write: nothing happens
  int16_t n = 9;
  pwml_GetFNum(nullptr, &n);
  EXPECT_EQ(n, 0);
}

// A document names a face as the session that wrote it listed it: IPA P Gothic in English from
// one session, in Japanese from a Japanese one. Both find the face this session lists.
TEST(FontList, AFamilysNameInEitherLanguageFindsItsNumber) {
  const int16_t english = FNum("IPAPGothic");
  const int16_t japanese = FNum(pwcodepage::FromUnicode(932, QString::fromUtf16(u"IPA P\u30b4\u30b7\u30c3\u30af")).toStdString());
  EXPECT_GT(english, 1);
  EXPECT_EQ(japanese, english);
}

// Tries the first number past the end, -1 and both limits of the 16-bit range. The whole buffer is
// compared, so not even the length byte may change.
TEST(FontList, NumbersOutsideTheListLeaveTheBufferUnchanged) {
  const int16_t size = int16_t(Names().size());
  for (int16_t n : {size, int16_t(-1), int16_t(32767), int16_t(-32768)}) {
    unsigned char buf[256];
    std::memset(buf, 0xAB, sizeof buf);
    pwml_GetFontName(n, buf);
    for (unsigned char c : buf) ASSERT_EQ(c, 0xAB) << n;
  }
  pwml_GetFontName(0, nullptr);
}

TEST(FontList, RebuiltTheSameAfterARestart) {
  const std::vector<std::string> before = Names();
  pwtest::RestartToolbox();
  EXPECT_EQ(Names(), before);
}

// Results are gathered while the library is stopped and checked only after it is running again, so
// a failed expectation cannot leave it stopped for later tests.
TEST(FontList, EmptyWhileTheLibraryIsStopped) {
  pwml_Terminate();
  unsigned char buf[256];
  std::memset(buf, 0xAB, sizeof buf);
  pwml_GetFontName(0, buf);
  const int16_t arial = FNum("Arial");
  ASSERT_EQ(pwml_Initialize(1), 0);
  EXPECT_EQ(buf[0], 0xAB);
  EXPECT_EQ(arial, 0);
}

// Measuring calls answer 0 whatever the text, and GetFontInfo leaves the preset 1 to 4 alone. The
// application font is 1, the number of Arial.
TEST(FontCalls, MeasurementAndScriptCallsAnswerFixedValues) {
  EXPECT_EQ(pwml_CharWidth('W'), 0);
  EXPECT_EQ(pwml_TextWidth("Width", 0, 5), 0);
  EXPECT_EQ(pwml_FontScript(), 0);
  EXPECT_EQ(pwml_GetScriptManagerVariable(8), 0);
  EXPECT_EQ(pwml_GetScriptVariable(0, 2), 0);
  EXPECT_FALSE(pwml_RealFont(1, 12));
  EXPECT_EQ(pwml_GetAppFont(), 1);
  FontInfo info{1, 2, 3, 4};
  pwml_GetFontInfo(&info);
  EXPECT_EQ(info.ascent, 1);
  EXPECT_EQ(info.descent, 2);
  EXPECT_EQ(info.widMax, 3);
  EXPECT_EQ(info.leading, 4);
  pwml_SpaceExtra(0x10000);
  pwml_DrawChar('A');
}

// Text settings on a current offscreen world.
class PortText : public ::testing::Test {
 protected:
  void SetUp() override {
    pwml_GetPort(&saved_);
    const Rect bounds{0, 0, 10, 10};
    ASSERT_EQ(pwml_QTNewGWorld(&world_, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
    pwml_MacSetPort(port());
  }
  // The saved port is made current before the world goes away, so the current port does not refer
  // to a disposed world.
  void TearDown() override {
    pwml_MacSetPort(saved_);
    pwml_DisposeGWorld(world_);
  }
  GrafPtr port() const { return reinterpret_cast<GrafPtr>(world_); }
  // The logical font of the port font for the given settings.
  LOGFONTW FontOf(int16_t font, int16_t face, int16_t size) {
    pwml_TextFont(font);
    pwml_TextFace(face);
    pwml_TextSize(size);
    // The settings come from the current port, not from the argument, so null works here. The
    // returned font belongs to the caller and is deleted once its description is copied.
    const auto h = HFONT(reinterpret_cast<uintptr_t>(pwml_GetPortHFONT(nullptr)));
    LOGFONTW lf{};
    EXPECT_TRUE(pwfonts::GetFontLogFont(h, &lf));
    EXPECT_TRUE(pwfonts::DeleteFont(h));
    return lf;
  }
  GrafPtr saved_ = nullptr;
  GWorldPtr world_ = nullptr;
};

// The face 0x0103 is cut to 0x03, and the zero filler shows that the upper byte did not spill into
// it.
TEST_F(PortText, SettingsGoIntoTheCurrentPort) {
  pwml_TextFont(1);
  pwml_TextSize(14);
  pwml_TextFace(0x0103);
  EXPECT_EQ(port()->txFont, 1);
  EXPECT_EQ(port()->txSize, 14);
  EXPECT_EQ(port()->txFace, 3);  // bold and italic: the low byte only
  EXPECT_EQ(port()->filler, 0);

  pwml_MacSetPort(nullptr);
  pwml_TextFont(5);  // no current port: nothing happens
  pwml_TextSize(5);
  pwml_TextFace(5);
  // Passing a valid port does not help while none is current.
  EXPECT_EQ(pwml_GetPortHFONT(port()), nullptr);
  pwml_MacSetPort(port());
  EXPECT_EQ(port()->txFont, 1);
  EXPECT_EQ(port()->txSize, 14);
}

// Sizes are points at 96 pixels per inch, so the height is size * 96 / 72, negated because LOGFONT
// takes a negative height as character height: 9 points give -12 and 15 give -20. Face bit 1
// raises the weight from 400 to 700, 2 sets italic, 4 underline and 64 strike-out.
TEST_F(PortText, PortFontFromTheTextSettings) {
  struct Case {
    int16_t face, size;
    LONG height, weight;
    BYTE italic, underline, strikeOut;
  } cases[] = {
      {0, 12, -16, 400, 0, 0, 0},
      {1 | 4, 12, -16, 700, 0, 1, 0},  // bold underlined
      {2, 9, -12, 400, 1, 0, 0},
      {64, 10, -13, 400, 0, 0, 1},           // extend draws struck out; 13.33 rounds to 13
      {8 | 16 | 32, 15, -20, 400, 0, 0, 0},  // outline, shadow and condense have no part
      {0, 0, 0, 400, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const LOGFONTW lf = FontOf(1, c.face, c.size);
    EXPECT_EQ(lf.lfHeight, c.height) << c.face << " " << c.size;
    EXPECT_EQ(lf.lfWeight, c.weight) << c.face;
    EXPECT_EQ(lf.lfItalic, c.italic) << c.face;
    EXPECT_EQ(lf.lfUnderline, c.underline) << c.face;
    EXPECT_EQ(lf.lfStrikeOut, c.strikeOut) << c.face;
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(pwfonts::FaceName(lf), QStringLiteral("Arial"));
  }
}

// The first number past the list and -1 still produce a font, only without a face name; 0 is a
// real entry and gives System.
TEST_F(PortText, FontNumbersOutsideTheListLeaveTheFaceEmpty) {
  EXPECT_EQ(pwfonts::FaceName(FontOf(0, 0, 12)), QStringLiteral("System"));
  EXPECT_TRUE(pwfonts::FaceName(FontOf(int16_t(Names().size()), 0, 12)).isEmpty());
  EXPECT_TRUE(pwfonts::FaceName(FontOf(-1, 0, 12)).isEmpty());
}

TEST_F(PortText, WidthsOnThePortFontAreFixed) {
  // Arial draws with Liberation Sans of the set-up's fonts; 12 points is 16 pixels.
  pwml_TextFont(1);
  pwml_TextFace(0);
  pwml_TextSize(12);
  const auto h = HFONT(reinterpret_cast<uintptr_t>(pwml_GetPortHFONT(port())));
  const char sample[] = "The quick brown fox";
  SIZE size{};
  ASSERT_TRUE(pwfonts::GetFontTextExtentA(h, sample, int(std::strlen(sample)), &size));
  // Exact pixels for regular Arial at this size. They depend on the installed font, so replacing
  // it means measuring again.
  EXPECT_EQ(size.cx, 143);
  EXPECT_EQ(size.cy, 17);
  pwml_TextFace(1);
  const auto boldFont = HFONT(reinterpret_cast<uintptr_t>(pwml_GetPortHFONT(port())));
  SIZE boldSize{};
  ASSERT_TRUE(pwfonts::GetFontTextExtentA(boldFont, sample, int(std::strlen(sample)), &boldSize));
  // Only the relation is checked for bold, which confirms that the face setting reaches the
  // measured font.
  EXPECT_GT(boldSize.cx, size.cx);
  pwfonts::DeleteFont(h);
  pwfonts::DeleteFont(boldFont);
}

}  // namespace
