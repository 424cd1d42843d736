// The tokenizer and symbol table resources the program ships.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/intl.h"
#include "core/keyword_tables.h"
#include "core/symbol_table.h"
#include "platform/bytes.h"
#include "platform/resources/resources.h"
#include "text/formats/display_formats.h"

namespace {

// Clears the resource hook before each test, so that no replacement left by another test is
// loaded. GoogleTest runs TearDown even when the assertion in SetUp fails.
class ShippedResources : public ::testing::Test {
 protected:
  void SetUp() override {
    pwresources::SetResourceHook(nullptr);
    ASSERT_EQ(SetupCoreIntlStructures(), 1);
  }
  void TearDown() override {
    SKeyDispose();
    DisposeSymbolTable();
    DisposeIntlStructures();
  }
  static std::string Untoken(int16_t token) {
    char buffer[256];
    GetUntokenText(buffer, token);
    return buffer;
  }
};

TEST_F(ShippedResources, UntokenTexts) {
  ASSERT_NE(GetIntlHandle(kIntlTokensRecord), nullptr);
  ASSERT_EQ(SKeyInit(), kStatusOK);
  // The character entries are plain token numbers: '#' is 35 and '%' is 37. Tokens without a text,
  // including the negative one, must give an empty string.
  const struct {
    int16_t token;
    const char* text;
  } cases[] = {
      {16, "("}, {17, ")"}, {18, "["}, {19, "]"}, {24, "+"}, {25, "-"}, {31, "<"},
      {32, ">"}, {33, "="}, {51, "\""}, {52, "'"}, {58, "@"}, {68, ":"},
      {69, "#"}, {'#', "<="}, {'%', ">="}, {1, ""}, {4, ""}, {200, ""}, {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Untoken(c.token), c.text) << c.token;
}

TEST_F(ShippedResources, NumberPartsLoad) {
  EXPECT_EQ(InitNumberParts(), kStatusOK);
  Handle tokens = GetIntlHandle(kIntlTokensRecord);
  const auto* image = reinterpret_cast<const uint8_t*>(*tokens);
  // The offset of the number parts is a little-endian long at byte 36, counted from the start of
  // the record.
  const int32_t parts = pwbytes::GetI32LE(image + 36);
  // Entries are two bytes wide, start after a leading word and are numbered from 1. Index 9
  // therefore begins at 2 + 2 * 8 = 18, and the + 1 picks its second byte, which holds the
  // character.
  EXPECT_EQ(image[parts + 2 + 2 * 8 + 1], '-');   // index 9
  EXPECT_EQ(image[parts + 2 + 2 * 13 + 1], '.');  // index 14
  EXPECT_EQ(pwbytes::GetI16BE(image + parts + 64), 1);  // "E+"
}

TEST_F(ShippedResources, SymbolTable) {
  InitSymbolTable();
  Handle table = GetSymbolTableHandle();
  ASSERT_NE(table, nullptr);
  // 44 bytes are a two-byte count and 21 two-byte codes.
  ASSERT_EQ(pwml_GetHandleSize(table), 44);
  const char kCodes[] = "BJHF31>AMNO7CID2RXZ=3";
  EXPECT_EQ(pwbytes::GetI16LE(*table), 21);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(pwbytes::GetI16LE(*table + 2 + 2 * i), kCodes[i]) << i;
  InitSymbolTable();
  EXPECT_EQ(GetSymbolTableHandle(), table);  // loaded once
}

}  // namespace
