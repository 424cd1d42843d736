#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "tests/support/test_support.h"
#include "toolbox/pwml.h"

namespace {

std::string P(const std::string& text) { return std::string(1, char(text.size())) + text; }
const unsigned char* U(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

int16_t FNum(const std::string& name) {
  int16_t n = -7;
  const std::string p = P(name);
  pwml_GetFNum(U(p), &n);
  return n;
}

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

TEST(FontList, NumbersAndNamesRoundTrip) {
  const std::vector<std::string> names = Names();
  for (size_t n = 0; n < names.size(); ++n) EXPECT_EQ(FNum(names[n]), int16_t(n)) << names[n];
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
  EXPECT_GT(n, 1);
  unsigned char buf[256] = {};
  pwml_GetFontName(n, buf);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf + 1), buf[0]), bytes.toStdString());
}

TEST(FontList, LookupIsExactAndCaseSensitive) {
  for (const char* name : {"arial", "ARIAL", "Arial ", "", "No Such Family 123", "system"})
    EXPECT_EQ(FNum(name), 0) << name;
  pwml_GetFNum(U(P("Arial")), nullptr);  // no number to write: nothing happens
  int16_t n = 9;
  pwml_GetFNum(nullptr, &n);
  EXPECT_EQ(n, 0);
}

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

}  // namespace
