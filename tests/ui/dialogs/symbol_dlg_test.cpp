// The symbol dialog's rules that need no chart: the series a chart with an overlay lists, the
// kind of a series' symbol, the levels of each chart type and the record the dialog writes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <QString>

#include "ui/dialogs/symbol_dlg.h"

namespace {

// Tests the dialog's free functions by value, without opening a window. Most tests walk a table
// whose rows hold the arguments and the expected answer, and print the row when it fails. The
// record test goes through raw bytes, so it fixes the layout as well as the values. The font test
// plays the part of the system's font enumeration: it calls the callback by hand, sorts the list
// it filled and frees it at the end.
struct RangeCase {
  const char* name;
  int n, first;
  int32_t base, overlay, own;
  int count, offset;
};

TEST(SymbolDlgRules, TheSeriesOfAChartWithAnOverlay) {
  // The overlay's first series counts from 1. In the first row series 4 to 6 belong to the line
  // overlay, so 3 are listed from offset 4 - 1 = 3. The floating bars row gives 5 - 3 + 1 = 3,
  // plus one. The last row lists nothing and still reports offset 2.
  const RangeCase cases[] = {
      {"bar of 6, line overlay from 4", 6, 4, 2, 3, 2, 3, 3},
      {"line of 4, bar overlay from 3", 4, 3, 3, 2, 3, 2, 0},
      {"line of 4, line overlay from 3", 4, 3, 3, 3, 3, 4, 0},
      {"floating stacked bars draw one more", 5, 3, 2, 3, 72, 4, 2},
      {"no part draws symbols", 4, 3, 2, 1, 2, 0, 2},
  };
  for (const RangeCase& c : cases) {
    int offset = 0;
    EXPECT_EQ(ListedSymbolSeries(c.n, c.first, c.base, c.overlay, c.own, &offset), c.count) << c.name;
    EXPECT_EQ(offset, c.offset) << c.name;
  }
}

TEST(SymbolDlgRules, TheKindOfASeriesSymbol) {
  struct Case {
    int16_t symbol;
    uint8_t flags;
    int kind;
  };
  // Symbol -1 decides before the flags do: 0x0C gives 5 with it and 4 with symbol 65. No flags and
  // 0x08 alone give the same kind.
  for (const Case c : {Case{-1, 0x0C, 5}, Case{65, 0x0C, 4}, Case{65, 0x04, 2}, Case{65, 0x08, 3}, Case{65, 0, 3}}) {
    SeriesSymbol s;
    s.symbol = c.symbol;
    s.flags = c.flags;
    EXPECT_EQ(GetSeriesKind(s), c.kind) << c.symbol << " " << int(c.flags);
  }
}

TEST(SymbolDlgRules, TheLevelsOfEachChartType) {
  struct Case {
    int32_t type;
    bool levels[4];
  };
  for (const Case& c : {Case{3, {true, false, false, false}}, Case{10, {false, true, false, true}},
                        Case{20, {false, true, true, true}}, Case{9, {true, false, false, false}}}) {
    for (int level = 0; level < 4; ++level) EXPECT_EQ(LevelExists(level, c.type), c.levels[level]) << c.type << " " << level;
  }
  // Levels 0 and 2 share an element type; no chart type in the table above has both.
  EXPECT_EQ(LevelElementType(0), 21);
  EXPECT_EQ(LevelElementType(1), 64);
  EXPECT_EQ(LevelElementType(2), 21);
  EXPECT_EQ(LevelElementType(3), 65);
  EXPECT_TRUE(HasSymbols(3));
  EXPECT_FALSE(HasSymbols(2));
}

TEST(SymbolDlgRules, TheWrittenRecordHoldsTheFieldsAtTheirOffsets) {
  SeriesSymbol s;
  s.font = 0x1234;
  s.size = 12;
  s.symbol = -1;
  s.colour = 7;
  s.flags = 0x0C;
  s.picture = 3;
  s.pictureByte1 = 180;
  s.pictureByte2 = 0;
  s.charSetWord = 0x2280;
  const SymbolFormat f = ToSymbolFormat(s);
  uint8_t bytes[40];
  std::memcpy(bytes, &f, sizeof bytes);
  // Words are stored low byte first: the font 0x1234 at 0, the symbol's 0xFFFF at 8, the character
  // set word at 30.
  const uint8_t expected[40] = {0x34, 0x12, 12, 0, 0, 7, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0,    0,    0,  0, 0x0C, 0, 3, 0, 180, 0, 0x80, 0x22, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
  const SeriesSymbol back = FromSymbolFormat(f);
  // The symbol must come back signed, and 180 below must not turn negative on its way through a
  // byte.
  EXPECT_EQ(back.symbol, -1);
  EXPECT_EQ(back.charSetWord, 0x2280);
  EXPECT_EQ(back.pictureByte1, 180);
}

}  // namespace

// A character has a code here only if it is a single byte in the series' character set. U+3042
// takes two bytes in set 128 and does not exist in set 0, so both give -1.
TEST(SymbolDlgRules, TheKeyCharacterInTheCodePageOfTheSeries) {
  struct Case {
    char16_t ch;
    int charSet;
    int code;
  } const cases[] = {
      {u'a', 128, 0x61},     {u'B', 0, 0x42},      {u'\uFF71', 128, 0xB1},  // half-width katakana: one byte
      {u'\u3042', 128, -1},  {u'\u3042', 0, -1},   {u'a', 2, 0x61},
  };
  for (const Case& c : cases) EXPECT_EQ(SymbolCodeForCharacter(c.ch, c.charSet), c.code) << int(c.ch) << " " << c.charSet;
}

TEST(SymbolDlgRules, TheFontBoxListsAFaceOncePerPitchWithoutVerticalFacesInByteOrder) {
  struct Face {
    const char16_t* name;
    uint8_t charSet, pitch;
  } const faces[] = {{u"arial", 0, 0x22}, {u"Zapf", 2, 0x12}, {u"arial", 128, 0x22}, {u"@Mincho", 128, 0x31},
                     {u"arial", 0, 0x26}};
  CPWFontHolderList list;
  for (const Face& f : faces) {
    ENUMLOGFONTEXW font{};
    NEWTEXTMETRICEXW metrics{};
    const std::u16string name(f.name);
    // The copy leaves out the terminator; the zeroed structure supplies it.
    std::memcpy(font.elfLogFont.lfFaceName, name.data(), sizeof(char16_t) * name.size());
    metrics.ntmTm.tmCharSet = f.charSet;
    metrics.ntmTm.tmPitchAndFamily = f.pitch;
    // The callback returns 1 for skipped faces too, because 0 would end the enumeration.
    EXPECT_EQ(SymbolFontEnumProc(&font, &metrics, TRUETYPE_FONTTYPE, reinterpret_cast<LPARAM>(&list)), 1);
  }
  SortFontList(list);
  std::vector<QString> names;
  for (const CPWFontHolder* h : list) names.push_back(h->name);
  // Byte order puts Z (0x5A) before a (0x61).
  EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Zapf"), QStringLiteral("arial"), QStringLiteral("arial")}));
  EXPECT_EQ(list[1]->pitchAndFamily, 0x22) << "the same face and pitch once, the first kept";
  EXPECT_EQ(list[2]->pitchAndFamily, 0x26);
  // The list holds plain pointers, so this comes after the last read of an entry.
  FreeFontList(list);
}
