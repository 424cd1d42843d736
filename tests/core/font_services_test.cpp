/*
 * Checks the font name lookup through a table of operations: an empty table leaves the built-in
 * list in charge, a filled one hands over to its procedure.
 */
#include "core/font_services.h"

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
  const FontManagerOps previous = SetFontManagerOps({});
  char16_t name[kFontNameChars] = {};
  ASSERT_TRUE(GetFontNameForNumber(1, name));
  EXPECT_EQ(std::u16string(name), u"Arial");
  // The marker proves that a refused number leaves the caller's buffer as it was.
  name[0] = u'x';
  EXPECT_FALSE(GetFontNameForNumber(-1, name));
  EXPECT_EQ(name[0], u'x');
  EXPECT_FALSE(GetFontNameForNumber(30000, name));

  FontManagerOps ops;
  ops.fontNameForNumber = &Answer;
  SetFontManagerOps(ops);
  ASSERT_TRUE(GetFontNameForNumber(7, name));
  EXPECT_EQ(std::u16string(name), u"Chosen");
  EXPECT_FALSE(GetFontNameForNumber(1, name));
  // Puts back the table saved at the start, for later tests.
  SetFontManagerOps(previous);
}

}  // namespace
