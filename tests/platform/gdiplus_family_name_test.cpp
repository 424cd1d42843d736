// The GDI+ stand-in's family names: in English a family is named by its own English name, never
// by the installed family that draws it.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdiplus/text.h"
#include "platform/win32/fonts.h"

namespace {

using namespace pwgdiplus;

TEST(GdiplusFamilyName, EnglishNamesAreTheFamiliesOwn) {
  const struct {
    const char16_t* name;
    WORD language;
    Status status;
    const char16_t* want;
  } cases[] = {
      {u"ＭＳ Ｐゴシック", 0x409, Ok, u"MS PGothic"},
      {u"ＭＳ 明朝", 0x409, Ok, u"MS Mincho"},
      {u"@ＭＳ ゴシック", 0x409, Ok, u"@MS Gothic"},
      {u"MS PGothic", 0x409, Ok, u"MS PGothic"},
      {u"Arial", 0x409, Ok, u"Arial"},  // an alias, not its substitute
      {u"DejaVu Sans", 0x409, Ok, u"DejaVu Sans"},
      {u"ＭＳ Ｐゴシック", 0x411, Ok, u"ＭＳ Ｐゴシック"},
      {u"No Such Family", 0x409, FontFamilyNotFound, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(QString::fromUtf16(c.name).toUtf8()));
    const FontFamily family(c.name);
    WCHAR name[LF_FACESIZE] = {u'x'};
    EXPECT_EQ(family.GetFamilyName(name, c.language), c.status);
    EXPECT_TRUE(std::u16string(name) == c.want);
  }
}

}  // namespace
