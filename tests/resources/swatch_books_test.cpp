// The colour books shipped in the data folder's swatch folder load, so the colour editor's book
// picker has books to offer in an installed program.
#include <gtest/gtest.h>

#include <cstring>

#include "toolbox/pwml.h"
#include "ui/colour/swatch_libraries.h"

namespace {

TEST(ShippedSwatchBooks, BothBooksLoadWithTheirColours) {
  ResetColorBooks();
  ASSERT_EQ(LoadSwatchLibraries(QStringLiteral(PW_SOURCE_DIR "/share/pw7/Color Swatches")), 2);
  ASSERT_EQ(GetColorBookCount(), 2);
  EXPECT_EQ(GetColorBookName(0), QStringLiteral("Web セーフ カラー"));
  EXPECT_EQ(GetColorBookName(1), QStringLiteral("基本色"));
  const struct {
    int book;
    int count;  // with the registration colour first
    const char* name;
    uint16_t red, green, blue;
  } cases[] = {{0, 217, "#FF0000", 65535, 0, 0}, {0, 217, "#336699", 0x3333, 0x6666, 0x9999}, {1, 21, "Navy", 0, 0, 32896}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Handle book = GetColorBook(c.book);
    ASSERT_NE(book, nullptr);
    uint16_t count = 0;
    std::memcpy(&count, *book + 2, 2);
    EXPECT_EQ(count, c.count);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
      ColorBookEntry e{};
      std::memcpy(&e, *book + kColorBookHeaderSize + i * int(sizeof e), sizeof e);
      if (std::strcmp(e.name, c.name) != 0) continue;
      found = true;
      EXPECT_NEAR(e.red, c.red, 128);
      EXPECT_NEAR(e.green, c.green, 128);
      EXPECT_NEAR(e.blue, c.blue, 128);
    }
    EXPECT_TRUE(found);
  }
  ResetColorBooks();
}

}  // namespace
