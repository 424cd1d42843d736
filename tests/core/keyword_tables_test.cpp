/*
 * Checks keyword lookup in both directions, from word to number and from number to text, and the
 * separate table that turns tokens back into text. Keyword tables come from numbered resources,
 * which a test can replace through a process-wide hook set before the load; token texts are copied
 * out of a tokenizer record. The fixture owns one table and clears the hook and the copied token
 * table after the test, so nothing carries over into the next one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/keyword_tables.h"
#include "core/resource_handles.h"
#include "platform/bytes.h"
#include "platform/resources/resources.h"

namespace {

// Builds a table image: a 16-bit little-endian word count, then a length byte and the characters
// for each word, with no terminators. {"one", "two"} gives 10 bytes: 2 for the count and 4 for
// each word. The length is one byte, so words must stay within 255 characters.
QByteArray TableBytes(const std::vector<std::string>& words) {
  QByteArray bytes(2, 0);
  pwbytes::PutU16LE(bytes.data(), uint16_t(words.size()));
  for (const auto& w : words) {
    bytes.append(char(w.size()));
    bytes.append(w.data(), qsizetype(w.size()));
  }
  return bytes;
}

class KeywordTables : public ::testing::Test {
 protected:
  void TearDown() override {
    DisposeKeywordTable(&table_);
    pwresources::SetResourceHook(nullptr);
    SKeyDispose();
  }
  int16_t Lookup(const char* word) { return LookupKeyword(&table_, word, int32_t(std::strlen(word))); }
  // The buffer holds the longest Pascal string, 255 characters, plus a terminator. It starts
  // uninitialised, so GetKeywordText has to write a terminator when it fails as well.
  std::string Text(int16_t n, PWStatus* status = nullptr) {
    char buffer[256];
    const PWStatus s = GetKeywordText(&table_, buffer, n);
    if (status) *status = s;
    return buffer;
  }
  KeywordTable table_;
};

TEST_F(KeywordTables, CompiledResourcesAreFoundByTypeAndNumber) {
  const auto bytes = pwresources::LoadResourceBytes("KEYWORD_TABLE", 538);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(pwbytes::GetI16LE(bytes->constData()), 71);
  EXPECT_FALSE(pwresources::LoadResourceBytes("KEYWORD_TABLE", 539).has_value());
  EXPECT_FALSE(pwresources::LoadResourceBytes("../KEYWORD_TABLE", 538).has_value());

  Handle h = LoadResourceHandle("KEYWORD_TABLE", 533);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(h), 109);
  EXPECT_TRUE(pwml_HGetState(h) & 0x80);  // locked
  EXPECT_TRUE(DisposeResourceHandle(h));
  EXPECT_FALSE(DisposeResourceHandle(nullptr));
  EXPECT_EQ(LoadResourceHandle("KEYWORD_TABLE", 1), nullptr);
}

TEST_F(KeywordTables, FormulaTableLookups) {
  ASSERT_EQ(LoadKeywordTable(&table_, kKeywordTableFormula), kStatusOK);
  EXPECT_EQ(table_.tableNumber, kKeywordTableFormula);
  EXPECT_EQ(pwml_GetHandleSize(table_.index), 71 * 4);
  // Numbers count from 1 and 0 means not found. Case is ignored but the whole word must match:
  // "Fre" is only the start of "Freq", and "sinus" runs past "sin".
  const struct {
    const char* word;
    int16_t number;
  } rows[] = {
      {"SIN", 13}, {"sin", 13},   {"Page", 1},  {"mn", 71},   {"acoth", 60}, {"ACOTH", 60},
      {"sec", 24}, {"Sec", 24},   {"col", 40},  {"Freq", 22}, {"FreqL", 23}, {"Fre", 0},
      {"", 0},     {"sinus", 0},  {"Squash", 63},
  };
  for (const auto& r : rows) EXPECT_EQ(Lookup(r.word), r.number) << r.word;
  // Longer than a Pascal string: cut to 255 bytes, so no match and no overrun.
  const std::string longWord(300, 's');
  EXPECT_EQ(LookupKeyword(&table_, longWord.data(), 300), 0);
  EXPECT_EQ(LookupKeyword(&table_, nullptr, 3), 0);
}

TEST_F(KeywordTables, KeywordText) {
  ASSERT_EQ(LoadKeywordTable(&table_, kKeywordTableDateCodes), kStatusOK);
  PWStatus status = -1;
  EXPECT_EQ(Text(2, &status), "m");
  EXPECT_EQ(status, kStatusOK);
  EXPECT_EQ(Text(26), "AMPM");
  EXPECT_EQ(Text(1), "General");
  for (int16_t absent : {0, 27, -1}) {
    EXPECT_EQ(Text(absent, &status), "");
    EXPECT_EQ(status, kStatusKeywordTable);
  }
  EXPECT_EQ(Lookup("MMM"), 4);
  EXPECT_EQ(Lookup("ampm"), 26);
}

TEST_F(KeywordTables, MissingDamagedAndUnloadedTables) {
  EXPECT_EQ(LoadKeywordTable(&table_, 1234), kStatusKeywordTable);
  EXPECT_EQ(Lookup("sin"), 0);
  PWStatus status = -1;
  EXPECT_EQ(Text(1, &status), "");
  EXPECT_EQ(status, kStatusKeywordTable);

  pwresources::SetResourceHook([](const QString&, int32_t number) -> std::optional<QByteArray> {
    // The count says two words: "E" of length 1, then a word of length 9 with one character
    // present. The literal is split after \x01 because E is a hex digit and would join the escape;
    // the explicit size 6 keeps the zero byte.
    if (number == 528) return QByteArray("\x02\x00\x01" "E\x09" "x", 6);  // second word cut off
    return std::nullopt;
  });
  EXPECT_EQ(LoadKeywordTable(&table_, kKeywordTableExponent), kStatusKeywordTable);
  EXPECT_EQ(table_.words, nullptr);
  EXPECT_EQ(table_.index, nullptr);
}

TEST_F(KeywordTables, ReloadKeepsAMatchingIndexAndRefusesAnother) {
  pwresources::SetResourceHook([](const QString& type, int32_t number) -> std::optional<QByteArray> {
    // The words are out of alphabetical order on purpose: "Alpha" sorts first but must still
    // answer 2, its position in the resource.
    if (type == "KEYWORD_TABLE" && number == 528) return TableBytes({"beta", "Alpha", "gamma"});
    if (type == "KEYWORD_TABLE" && number == 533) return TableBytes({"one", "two"});
    return std::nullopt;
  });
  ASSERT_EQ(LoadKeywordTable(&table_, kKeywordTableExponent), kStatusOK);
  EXPECT_EQ(Lookup("ALPHA"), 2);
  EXPECT_EQ(Lookup("Gamma"), 3);
  const Handle index = table_.index;
  ASSERT_EQ(LoadKeywordTable(&table_, kKeywordTableExponent), kStatusOK);
  EXPECT_EQ(table_.index, index);
  EXPECT_EQ(Lookup("beta"), 1);
  // A refused load must leave the loaded table working, so its number and its lookups are checked
  // again afterwards.
  EXPECT_EQ(LoadKeywordTable(&table_, kKeywordTableDateCodes), kStatusKeywordTable);
  EXPECT_EQ(table_.tableNumber, kKeywordTableExponent);
  EXPECT_EQ(Lookup("beta"), 1);
}

// A tokenizer record whose ninth long points at an untoken table.
Handle MakeTokenizerRecord(bool lengthInHeader) {
  std::vector<std::pair<int16_t, std::string>> texts = {
      {16, "("}, {17, ")"}, {31, "<"}, {32, ">"}, {33, "="}, {69, "#"}};
  const int32_t tableAt = 64;
  const int32_t slotBytes = (70 + 2) * 2;
  std::vector<uint8_t> table(size_t(slotBytes), 0);
  for (const auto& [token, text] : texts) {
    pwbytes::PutU16LE(&table[size_t((token + 2) * 2)], uint16_t(table.size()));
    table.push_back(uint8_t(text.size()));
    table.insert(table.end(), text.begin(), text.end());
  }
  // Slot 0 is the table's own length word.
  pwbytes::PutU16LE(&table[0], lengthInHeader ? uint16_t(table.size()) : 0);
  Handle h = pwml_NewHandleClear(tableAt + int32_t(table.size()) + 8);
  pwbytes::PutU32LE(*h + 32, uint32_t(tableAt));
  pwbytes::PutU16LE(*h + 58, uint16_t(table.size()));
  std::memcpy(*h + tableAt, table.data(), table.size());
  return h;
}

TEST_F(KeywordTables, UntokenTexts) {
  for (bool lengthInHeader : {true, false}) {
    Handle record = MakeTokenizerRecord(lengthInHeader);
    // The second pass copies over the first pass's table, as SKeyDispose is not called in between.
    ASSERT_EQ(CopyUntokenTable(record), kStatusOK);
    pwml_DisposeHandle(record);  // the core keeps its own copy
    char text[256];
    GetUntokenText(text, kUntokenLessOrEqual);
    EXPECT_STREQ(text, "<=");
    GetUntokenText(text, kUntokenGreaterOrEqual);
    EXPECT_STREQ(text, ">=");
    GetUntokenText(text, 16);
    EXPECT_STREQ(text, "(");
    GetUntokenText(text, 69);
    EXPECT_STREQ(text, "#");
    GetUntokenText(text, 20);  // no text
    EXPECT_STREQ(text, "");
    GetUntokenText(text, 5000);  // beyond the table
    EXPECT_STREQ(text, "");

    char s[8] = "a";
    EXPECT_EQ(AppendUntokenText(s, sizeof s, 16), 1);
    EXPECT_EQ(AppendUntokenText(s, sizeof s, kUntokenLessOrEqual), 1);
    EXPECT_STREQ(s, "a(<=");
    // Size 6 leaves room for five characters and the terminator. Four are in use, so just ">" of
    // ">=" fits, and the call still returns 1.
    EXPECT_EQ(AppendUntokenText(s, 6, kUntokenGreaterOrEqual), 1);
    EXPECT_STREQ(s, "a(<=>");  // cut to the buffer
  }
  SKeyDispose();
  char text[256];
  GetUntokenText(text, 16);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(CopyUntokenTable(nullptr), kStatusUntokenTable);
}

}  // namespace
