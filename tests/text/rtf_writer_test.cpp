// The RTF of a styled text record: the header and body words, the escapes of each character,
// run pairing and colour numbering, the code page guess, and that the editor's reader takes the
// result back unchanged.
#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <vector>

#include "core/font_services.h"
#include "platform/codepage/codepage.h"
#include "platform/richedit/rich_formats.h"
#include "platform/richedit/rtf_reader.h"
#include "tests/text/styled_fixture.h"
#include "text/formats/code_page_guess.h"
#include "text/styled/rtf_writer.h"
#include "toolbox/fonts.h"

namespace {

using styledtest::Rec;

// The words that end every full header. Body looks for them to cut the header off; their \cf1 is
// separate from the \cf word that each run writes for itself.
constexpr char kBodyStart[] = "\\viewkind4\\uc1\\pard\\cf1\n";
// White, black and red as COLORREF values, red in the low byte. A run's colorIndex counts from 0
// in this table, so 1 is black, 2 is red, and 3 or more is outside it.
const COLORREF kColors[] = {0x00FFFFFF, 0x00000000, 0x000000FF};
const RTFColorTable kTable{kColors, 3};

// The defaults give black 12-point Arial without faces, so a test names only what it changes.
// start is a byte offset into the text, not a count of characters.
StyleRun RunAt(int32_t start, int16_t font = kArialFontNumber, int16_t colorIndex = 1, uint8_t face = 0,
               uint8_t script = 0, int16_t size = 12, uint8_t pitchAndFamily = 0x22) {
  StyleRun run{};
  run.start = start;
  run.font = font;
  run.size = size;
  run.face = face;
  run.scriptFlags = script;
  run.colorIndex = colorIndex;
  // Pitch and family sit in the high byte and the charset in the low byte, left 0 here. 0x22 gives
  // the header words \fswiss\fprq2\fcharset0, and 0x31 gives \fmodern\fprq1.
  run.charset = int16_t(uint16_t(pitchAndFamily) << 8);
  return run;
}

class RtfWriterTest : public styledtest::StyledTest {
 protected:
  // A record of exactly these bytes (no closing space added) and these runs, the last one the
  // end-of-text entry.
  Handle Record(const std::string& bytes, const std::vector<StyleRun>& runs, uint16_t flags = 0) {
    // Starts from a valid empty record and then replaces its text and runs, so all other fields
    // are as the fixture makes them.
    Handle h = Make("");
    Handle text = SlotHandle(Rec(h).text);
    pwml_SetHandleSize(text, int32_t(bytes.size()));
    // The handle is dereferenced only after the resize, since setting the size may move the block.
    if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), *text);
    Rec(h).textLength = int32_t(bytes.size());
    Handle runHandle = SlotHandle(Rec(h).runs);
    pwml_SetHandleSize(runHandle, int32_t(runs.size() * sizeof(StyleRun)));
    std::copy(runs.begin(), runs.end(), reinterpret_cast<StyleRun*>(*runHandle));
    // The end-of-text entry is counted too: a text in one format has a runCount of 2.
    Rec(h).runCount = int16_t(runs.size());
    Rec(h).flags = flags;
    return h;
  }

  std::string Build(Handle h, const RTFColorTable* table = &kTable) {
    QByteArray rtf;
    EXPECT_EQ(BuildRTF(h, table, &rtf), 1);
    return rtf.toStdString();
  }

  // What follows the header.
  std::string Body(Handle h) {
    const std::string rtf = Build(h);
    const size_t at = rtf.find(kBodyStart);
    EXPECT_NE(at, std::string::npos) << rtf;
    // sizeof counts the closing zero of the array, hence the minus one. If the header words are
    // missing, the whole RTF is returned, so the comparison in the test shows what was built.
    return at == std::string::npos ? rtf : rtf.substr(at + sizeof kBodyStart - 1);
  }

  // The font number of a face, found by its name in the font list.
  static int16_t NumberOf(const char16_t* face) {
    // Font numbers are looked up by name, so the tests do not depend on the order of the font
    // list. The result is -1 if none of the first 512 numbers has this name.
    for (int16_t n = 0; n < 512; ++n) {
      char16_t name[kFontNameChars] = {};
      if (GetFontNameForNumber(n, name) && std::u16string(name) == face) return n;
    }
    return -1;
  }

  // Gives the bytes of the text in code page 932, the form in which a record holds it; kana and
  // kanji take two bytes each.
  static std::string Sjis(const char16_t* text) {
    const QByteArray b = pwcodepage::FromUnicode(932, QString::fromUtf16(text));
    return b.toStdString();
  }
};

TEST_F(RtfWriterTest, TheExampleRecordGivesItsBytes) {
  // Plain letters are written as hex escapes too: A is 0x41 and b is 0x62. The size of 12 points
  // appears in half-points as \fs24.
  const Handle h = Record("Ab", {RunAt(0), RunAt(2)});
  EXPECT_EQ(Build(h),
            "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1041{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}}\n"
            "{\\colortbl ;\\red0\\green0\\blue0;}\n"
            "\\viewkind4\\uc1\\pard\\cf1\n"
            "\\cf1\\f0\\fs24\\'41\\'62}\n");
}

TEST_F(RtfWriterTest, EachCharacterOfOneRunIsAnEscapeOrAWord) {
  const struct {
    const char* name;
    std::string bytes;
    const char* body;
  } cases[] = {
      {"a control character", "\x05", "\\cf1\\f0\\fs24\\'05}\n"},
      {"a line feed", "a\nb", "\\cf1\\f0\\fs24\\'61\\'62}\n"},
      {"a tab", "\t", "\\cf1\\f0\\fs24\\tab }\n"},
      {"a return", "a\rb", "\\cf1\\f0\\fs24\\'61\\par\n\\'62}\n"},
      {"kana below U+8000", Sjis(u"あ"), "\\cf1\\f0\\fs24\\uc1\\u12354*}\n"},
      {"a kanji at or above U+8000", Sjis(u"語"), "\\cf1\\f0\\fs24\\uc1\\u-30050*}\n"},
      {"a half-width katakana", "\xb1", "\\cf1\\f0\\fs24\\uc1\\u-143*}\n"},
      {"a space inside the text", "a b", "\\cf1\\f0\\fs24\\'61\\'20\\'62}\n"},
      {"a last run of one space", " ", "\\cf1\\f0\\fs24}\n"},
      {"a last run of two spaces", "  ", "\\cf1\\f0\\fs24\\'20\\'20}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One run over the whole text. The end entry uses the byte length, so a single kanji ends at
    // 2.
    const Handle h = Record(c.bytes, {RunAt(0), RunAt(int32_t(c.bytes.size()))});
    EXPECT_EQ(Body(h), c.body);
  }
}

TEST_F(RtfWriterTest, RunWordsFollowTheChangesFromTheRunBefore) {
  const StyleRun bold = RunAt(0, kArialFontNumber, 1, kFaceBold);
  // Another colour but the same face, so the second run must write a new colour without writing \b
  // again.
  const StyleRun stillBold = RunAt(1, kArialFontNumber, 2, kFaceBold);
  // Font and colour numbers count the runs, not the different fonts or colours: a second run gets
  // \f1 and \cf2 even when both look the same as before. Size, faces and scripts are written only
  // on a change, so 12 to 9 points gives \fs18 once. Going from superscript to subscript first
  // writes \nosupersub. An empty run still uses up a font number, so the run after it starts at
  // \f1 but with \cf1. A start of 9 in a text of 3 bytes is cut to 3.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<StyleRun> runs;
    const char* body;
  } cases[] = {
      {"bold across two runs once", "ab", {bold, stillBold, RunAt(2)}, "\\cf1\\b\\f0\\fs24\\'61\\cf2\\f1\\'62}\n"},
      {"faces and scripts on and off",
       "abc",
       {RunAt(0, kArialFontNumber, 1, kFaceItalic | kFaceUnderline, kScriptSuper),
        RunAt(1, kArialFontNumber, 1, 0, kScriptSub, 9), RunAt(2, kArialFontNumber, 1, 0, 0, 9), RunAt(3)},
       "\\cf1\\i\\ul\\super\\f0\\fs24\\'61\\cf2\\i0\\ulnone\\nosupersub\\sub\\f1\\fs18\\'62"
       "\\cf3\\nosupersub\\f2\\'63}\n"},
      {"the last space run of two",
       "a ",
       {RunAt(0), RunAt(1), RunAt(2)},
       "\\cf1\\f0\\fs24\\'61\\cf2\\f1}\n"},
      {"an empty run keeps its number, not a colour",
       "ab",
       {RunAt(0, kArialFontNumber, 2), RunAt(0, kArialFontNumber, 2), RunAt(2)},
       "\\cf1\\f1\\fs24\\'61\\'62}\n"},
      {"a colour past the table", "ab", {RunAt(0, kArialFontNumber, 7), RunAt(2)}, "\\cf0\\f0\\fs24\\'61\\'62}\n"},
      {"runs past the text are cut", "abc", {RunAt(0), RunAt(2), RunAt(9)}, "\\cf1\\f0\\fs24\\'61\\'62\\cf2\\f1\\'63}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Body(Record(c.bytes, c.runs)), c.body);
  }
}

// In the first case the colour index 9 is past the table, so that run gets \cf0 and no colour
// entry but still its own font entry. In the second both runs start at 0, so no run covers the two
// bytes: the lists stay empty, the opening words are left out and no text is written.
TEST_F(RtfWriterTest, HeaderEdgeCases) {
  // Colour entries only for runs inside the table; font entries for every written run.
  EXPECT_EQ(Build(Record("ab", {RunAt(0, kArialFontNumber, 2), RunAt(1, kArialFontNumber, 9), RunAt(2)})),
            "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1041{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}"
            "{\\f1\\fswiss\\fprq2\\fcharset0 Arial;}}\n{\\colortbl ;\\red255\\green0\\blue0;}\n"
            "\\viewkind4\\uc1\\pard\\cf1\n\\cf1\\f0\\fs24\\'61\\cf0\\f1\\'62}\n");
  // No non-empty run: no opening words.
  EXPECT_EQ(Build(Record("ab", {RunAt(0), RunAt(0)})), "{\\fonttbl}\n{\\colortbl ;}\n\\viewkind4\\uc1\\pard\\cf1\n}\n");
  // No colour table: the body alone.
  const RTFColorTable none{};
  // With no colours to number, each run falls back to \cf0. A table without entries and a null
  // pointer give the same result.
  EXPECT_EQ(Build(Record("Ab", {RunAt(0), RunAt(2)}), &none), "\\cf0\\f0\\fs24\\'41\\'62}\n");
  EXPECT_EQ(Build(Record("Ab", {RunAt(0), RunAt(2)}), nullptr), "\\cf0\\f0\\fs24\\'41\\'62}\n");
  QByteArray header;
  // An empty header still counts as success, so the result alone does not tell whether anything
  // was written.
  EXPECT_EQ(BuildRTFHeader(Record("Ab", {RunAt(0), RunAt(2)}), nullptr, &header), 1);
  EXPECT_TRUE(header.isEmpty());
}

// A Japanese face goes by its English name; a font number not in the table by the GUI font's.
TEST_F(RtfWriterTest, FaceNamesAreEnglish) {
  const int16_t gothic = NumberOf(u"ＭＳ Ｐゴシック");
  // Stops the test if NumberOf found no such face and gave -1.
  ASSERT_GT(gothic, 1);
  // The family, pitch and charset words come from the run and not from the font. The unknown
  // number 9999 with 0x31 therefore gives \fmodern\fprq1, although the name is that of another
  // font.
  const std::string rtf = Build(Record("ab", {RunAt(0, gothic), RunAt(1, 9999, 1, 0, 0, 12, 0x31), RunAt(2)}));
  EXPECT_NE(rtf.find("{\\f0\\fswiss\\fprq2\\fcharset0 MS PGothic;}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\f1\\fmodern\\fprq1\\fcharset0 MS UI Gothic;}"), std::string::npos) << rtf;
}

TEST_F(RtfWriterTest, FamilyWords) {
  const struct {
    uint8_t pitchAndFamily;
    int32_t charset;
    const char* word;
  } cases[] = {{0x22, 177, "fbidi"}, {0x12, 178, "fbidi"}, {0x00, 0, "fnil"},   {0x12, 0, "froman"},
               {0x22, 128, "fswiss"}, {0x31, 0, "fmodern"}, {0x42, 0, "fscript"}, {0x52, 0, "fdecor"},
               {0x62, 0, "fnil"},     {0xF0, 0, "fnil"}};
  // The charset is looked at first: 177 and 178, Hebrew and Arabic, give fbidi whatever the
  // family. After that the high four bits decide, 1 to 5 each with a word of its own; 0 and the
  // values above 5 tried here give fnil.
  for (const auto& c : cases) EXPECT_STREQ(RTFFontFamilyWord(c.pitchAndFamily, c.charset), c.word) << int(c.charset);
}

TEST(CodePageGuess, ShiftJisOrTheSingleBytePage) {
  // One complete double-byte pair is enough for 932. Without one, the two functions report the
  // single-byte page by different numbers, 2 and 0.
  const struct {
    std::string bytes;
    int32_t mac, windows, length;
  } cases[] = {
      {"\x82\xa0\x82\xa2", 932, 932, 2},
      {"a\x88\x9f", 932, 932, 2},
      {"abc", 2, 0, 3},
      {"\xb1\xb2", 2, 0, 2},  // half-width katakana are single bytes
      {"\x82", 2, 0, 1},      // a lead byte alone
      {"", 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const auto* b = reinterpret_cast<const uint8_t*>(c.bytes.data());
    // The length goes in as bytes and comes out as characters: "a" followed by one pair is 3 bytes
    // and 2 characters.
    int32_t length = int32_t(c.bytes.size());
    EXPECT_EQ(GuessCodePage(b, &length), c.mac);
    EXPECT_EQ(length, c.length);
    // Set again because the first call has overwritten it with the number of characters.
    length = int32_t(c.bytes.size());
    EXPECT_EQ(GuessWindowsCodePage(b, &length), c.windows);
    EXPECT_EQ(length, c.length);
  }
}

// The editor's reader takes the record's RTF back unchanged, faces under one font number.
TEST_F(RtfWriterTest, KanjiAndKanaReadBackUnchanged) {
  // Mixes kanji, hiragana, full-width and half-width katakana and a return. The closing space must
  // survive, since the last run holds more than that one space.
  const char16_t* const text = u"漢字とかなとカナ、ｱｲｳ語\r次の行 ";
  const std::string bytes = Sjis(text);
  const int16_t gothic = NumberOf(u"ＭＳ Ｐゴシック");
  ASSERT_GT(gothic, 1);
  for (uint16_t flags : {uint16_t(0), kStyledAnsiText}) {
    SCOPED_TRACE(flags);
    // Byte 6 lies after three double-byte characters, so the first three are bold red Gothic and
    // the rest is Arial. The last entry marks the end of the text.
    const Handle h = Record(bytes, {RunAt(0, gothic, 2, kFaceBold), RunAt(6, kArialFontNumber), RunAt(int32_t(bytes.size()))},
                            flags);
    const std::string rtf = Build(h);
    QTextDocument doc;
    ASSERT_EQ(pwrichedit::ReadRtf(QByteArrayView(rtf.data(), qsizetype(rtf.size())), &doc),
              pwrichedit::RtfStatus::Ok);
    QString want = QString::fromUtf16(text);
    // The record separates lines with a return, while the document gives its paragraphs back
    // separated by line feeds.
    want.replace(u'\r', u'\n');
    EXPECT_EQ(doc.toPlainText().toStdU16String(), want.toStdU16String());
    QTextCursor cursor(&doc);
    // A cursor reports the format of the character before it: position 1 looks at the first
    // character, and position 5 at the fifth, which is in the Arial run.
    cursor.setPosition(1);
    const CHARFORMAT2W first = pwrichedit::CharFormatOf(cursor.charFormat());
    EXPECT_EQ(NumberOf(first.szFaceName), gothic);
    EXPECT_TRUE(first.dwEffects & CFE_BOLD);
    EXPECT_EQ(first.crTextColor, 0x000000FFu);
    cursor.setPosition(5);
    EXPECT_EQ(NumberOf(pwrichedit::CharFormatOf(cursor.charFormat()).szFaceName), kArialFontNumber);
  }
}

}  // namespace
