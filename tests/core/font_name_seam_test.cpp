/*
 * Checks that a font number is looked up in a built-in list until a procedure is installed, and in
 * that list again once null is installed.
 */
#include "core/font_name_seam.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Answer(int16_t number, char16_t* name) {
  if (number != 7) return false;
  std::u16string(u"Chosen").copy(name, 6);
  name[6] = 0;
  return true;
}

TEST(FontNameForNumber, TheToolboxListAnswersUntilAManagerIsInstalled) {
  char16_t name[32];
  ASSERT_TRUE(FontNameForNumber(1, name));
  EXPECT_EQ(std::u16string(name), u"Arial");
  EXPECT_FALSE(FontNameForNumber(-1, name));
  EXPECT_EQ(name[0], 0);
  EXPECT_FALSE(FontNameForNumber(30000, name));

  EXPECT_EQ(SetFontNameForNumberProc(&Answer), nullptr);
  ASSERT_TRUE(FontNameForNumber(7, name));
  EXPECT_EQ(std::u16string(name), u"Chosen");
  // The installed procedure replaces the list instead of adding to it: number 1 gave Arial above
  // and now fails.
  EXPECT_FALSE(FontNameForNumber(1, name));
  EXPECT_EQ(SetFontNameForNumberProc(nullptr), &Answer);
  EXPECT_TRUE(FontNameForNumber(1, name));
}

}  // namespace
