// The RTF reader and writer under the editor: what the writer writes reads back equal, the
// reader takes the words the control and the program write, unknown groups survive, and damaged
// RTF gets a status.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <vector>

#include "platform/richedit/rich_formats.h"
#include "platform/richedit/rtf_reader.h"
#include "platform/richedit/rtf_render.h"
#include "platform/richedit/rtf_writer.h"
#include "tests/platform/richedit_docs.h"

namespace {

using namespace pwrichedit;
using namespace richedittest;

// The raw text keeps no-break spaces and line separators, which toPlainText would turn into plain
// spaces and line feeds. Paragraph ends become | so expected strings stay readable, which works as
// long as the text has no | of its own.
QString Raw(const QTextDocument& doc) {
  QString s = doc.toRawText();
  s.replace(QChar::ParagraphSeparator, u'|');
  return s;
}

TEST(RtfRoundTrip, StyledRunsAndParagraphsReadBackEqual) {
  QTextDocument doc;
  BuildStyledDocument(&doc);
  const QByteArray rtf = WriteRtf(doc);
  QTextDocument back;
  // ASSERT stops here on a bad status, since the dumps of a half-read document would only add
  // noise.
  ASSERT_EQ(ReadRtf(rtf, &back), RtfStatus::Ok) << rtf.toStdString();
  EXPECT_EQ(Raw(back), Raw(doc));
  EXPECT_EQ(RunDump(back).toStdString(), RunDump(doc).toStdString());
  EXPECT_EQ(ParaDump(back).toStdString(), ParaDump(doc).toStdString());
  // Equal dumps cover the printed fields only; equal bytes also cover the order of the font and
  // colour tables and where the control words stand.
  EXPECT_EQ(WriteRtf(back), rtf) << "a second trip writes the same bytes";
}

// The control's form, byte for byte: one font entry per face and set, the colour table, the
// paragraph words only where they change, text in the font's code page.
TEST(RtfWriter, WritesTheControlsForm) {
  QTextDocument doc;
  QTextCursor cursor(&doc);
  cursor.insertText("A\u00e9", Format(Char(u"Arial", 0, 0x22, 240, 0, 0x0000FF)));
  cursor.insertBlock();
  QTextBlockFormat centred;
  ApplyParaFormat(Para(PFA_CENTER), &centred);
  cursor.setBlockFormat(centred);
  // The kana goes out as two bytes of code page 932, and the braces and backslash are escaped.
  cursor.insertText(QString::fromUtf16(u"\u3042{\\}"), Format(Char(u"ＭＳ Ｐゴシック", 128, 0x22, 240, CFE_BOLD, kAuto)));
  // The size is written as \fs24 in half points, 240 / 10, and is not repeated for the second
  // paragraph because it doesn't change. The automatic colour is \cf0, the empty entry before the
  // first semicolon of the colour table, so red is \cf1. The last paragraph has no \par, which
  // would add an empty paragraph on reading.
  const QByteArray want =
      "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1041{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}"
      "{\\f1\\fswiss\\fprq2\\fcharset128 \\'82\\'6c\\'82\\'72 \\'82\\'6f\\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
      "\\viewkind4\\uc1\\pard\\cf1\\lang1041\\f0\\fs24 A\\'e9\\par\r\n"
      "\\pard\\qc\\cf0\\b\\f1 \\'82\\'a0\\{\\\\\\}}\r\n";
  EXPECT_EQ(WriteRtf(doc).toStdString(), want.toStdString());
}

TEST(RtfWriter, WritesWhatTheCodePageLacksAsUnicode) {
  QTextDocument doc;
  QTextCursor cursor(&doc);
  // Kanji in a Western font, a character no code page here has, and one outside the plane.
  cursor.insertText(QString::fromUtf16(u"\u3042\u00e9\u0101") + QString::fromUcs4(U"\U0001F600"),
                    Format(Char(u"Arial", 0, 0x22, 240, 0, kAuto)));
  const QByteArray rtf = WriteRtf(doc);
  EXPECT_NE(rtf.indexOf("\\u12354?\\'e9\\u257?\\u-10179?\\u-8704?"), -1) << rtf.toStdString();
  QTextDocument back;
  ASSERT_EQ(ReadRtf(rtf, &back), RtfStatus::Ok);
  EXPECT_EQ(back.toPlainText(), doc.toPlainText());
}

TEST(RtfWriter, WritesARangeOnly) {
  QTextDocument doc;
  BuildStyledDocument(&doc);
  const QString all = Raw(doc);
  QTextDocument back;
  // The end is exclusive: 3 to 12 is nine characters, from the middle of the first run across the
  // bold one into the italic one.
  ASSERT_EQ(ReadRtf(WriteRtfRange(doc, 3, 12), &back), RtfStatus::Ok);
  EXPECT_EQ(Raw(back), all.mid(3, 9));
}

// A stream-in of a selection replaces the selection; the paragraph keeps its format unless the
// RTF gives one.
TEST(RtfReader, ReadsIntoASelection) {
  // The first row names no paragraph format, so the centring stays; the second brings its own.
  // With \par in the RTF, the text after the selection joins the last paragraph read, which is
  // expected left aligned.
  const struct {
    const char* rtf;
    const char* text;
    WORD alignment;
  } cases[] = {
      {"{\\rtf1{\\b there}}", "Hello there!", PFA_CENTER},
      {"{\\rtf1\\pard\\qr there}", "Hello there!", PFA_RIGHT},
      {"{\\rtf1 one\\par two}", "Hello one|two!", PFA_LEFT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rtf);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextBlockFormat centred;
    ApplyParaFormat(Para(PFA_CENTER), &centred);
    cursor.setBlockFormat(centred);
    cursor.insertText("Hello world!");
    // Selects positions 6 to 11, the word world, and leaves the exclamation mark outside to show
    // that the text after the selection survives.
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    ASSERT_EQ(ReadRtfAtCursor(c.rtf, &cursor), RtfStatus::Ok);
    EXPECT_EQ(Raw(doc), QString(c.text));
    EXPECT_EQ(ParaFormatOf(doc.lastBlock().blockFormat()).wAlignment, c.alignment);
  }
  QTextDocument doc;
  QTextCursor cursor(&doc);
  cursor.insertText("Hello world!");
  cursor.setPosition(6);
  cursor.setPosition(11, QTextCursor::KeepAnchor);
  ASSERT_EQ(ReadRtfAtCursor("{\\rtf1{\\b there}}", &cursor), RtfStatus::Ok);
  QTextCursor at(&doc);
  // Position 7 describes the character at index 6, the first one read in.
  at.setPosition(7);
  EXPECT_TRUE(CharFormatOf(at.charFormat()).dwEffects & CFE_BOLD);
}

TEST(RtfReader, ReadsTextInTheFontsCodePageAndUnicode) {
  const struct {
    const char* rtf;
    const char16_t* text;
  } cases[] = {
      {"{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset128 X;}}\\f0 caf\\'e9 \\f1\\'82\\'a0}",
       u"café あ"},
      {"{\\rtf1\\ansi\\ansicpg932 \x82\xa0\x88\x9f}", u"あ亜"},  // the default set is the document's
      {"{\\rtf1 a\\tab b\\line c\\par d}", u"a\tb\u2028c|d"},
      {"{\\rtf1\\uc1\\u12354?\\u-143?}", u"あｱ"},
      {"{\\rtf1\\uc2\\u12354\\'82\\'a0b}", u"あb"},
      {"{\\rtf1{\\uc3\\u12354 abc}d\\u12354?e}", u"あdあe"},
      {"{\\rtf1\\u-10179?\\u-8704?}", u"\U0001F600"},
      {"{\\rtf1 \\{\\}\\\\ x\\~y}", u"{}\\ x\u00a0y"},
      {"{\\rtf1 x{\\pntext\\'b7\\tab}y{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}z}", u"xyz"},
      {"{\\rtf1 a\r\nb\\\r\nc}", u"ab|c"},
      {"{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}", u"\u2014\u2013\u2018\u2019\u201c\u201d\u2022"},
      {"{\\rtf1 a\\bin3 {}\\b}", u"ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rtf);
    QTextDocument doc;
    EXPECT_EQ(ReadRtf(c.rtf, &doc), RtfStatus::Ok);
    // Compares raw text, so the line separator from \line and the no-break space from \~ are told
    // apart from ordinary breaks and spaces.
    EXPECT_EQ(Raw(doc), QString::fromUtf16(c.text));
  }
}

// A double-byte character whose trail byte is a letter reads as one character.
TEST(RtfReader, ReadsATrailByteWrittenAsALetter) {
  QTextDocument doc;
  // The lead byte 0x83 comes as an escape and its trail byte 0x41 as the plain letter A. The
  // reader has to hold the first byte until the next one arrives, whichever way that is written.
  ASSERT_EQ(ReadRtf("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 X;}}\\f0\\'83A}", &doc), RtfStatus::Ok);
  EXPECT_EQ(Raw(doc), QString::fromUtf16(u"\u30a2"));  // 0x83 0x41
}

TEST(RtfReader, ReadsCharacterAndParagraphWords) {
  QTextDocument doc;
  // Switches each effect on for one letter and off again, so an effect that fails to end shows up
  // on the next letter.
  ASSERT_EQ(ReadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}}"
                    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                    "\\pard\\qc\\li720\\fi-360\\ri90\\sb30\\sa120\\sl-300\\slmult0\\tqr\\tldot\\tx2000\\tx2500"
                    "\\f0\\fs20\\b B\\b0\\i I\\i0\\ul U\\ulnone\\strike K\\strike0\\super S\\nosupersub\\sub s"
                    "\\nosupersub\\cf1 R\\highlight2 H\\plain P\\par}",
                    &doc),
            RtfStatus::Ok);
  EXPECT_EQ(Raw(doc), QString("BIUKSsRHP|"));
  // Takes the index of a character; the + 1 is there because a cursor reports the format of the
  // character before it.
  auto at = [&doc](int pos) {
    QTextCursor c(&doc);
    c.setPosition(pos + 1);
    return CharFormatOf(c.charFormat());
  };
  // \fs20 is 10 points, or 200 twips. The colour table's blue reads as 0xFF0000 because COLORREF
  // has red in the low byte. The last row follows \plain, which brings back automatic colours and
  // 12 points, 240 twips.
  const struct {
    int pos;
    DWORD effects;
    COLORREF color;  // kAuto: automatic
    COLORREF back;
    LONG twips;
  } cases[] = {
      {0, CFE_BOLD, kAuto, kAuto, 200},     {1, CFE_ITALIC, kAuto, kAuto, 200},
      {2, CFE_UNDERLINE, kAuto, kAuto, 200}, {3, CFE_STRIKEOUT, kAuto, kAuto, 200},
      {4, CFE_SUPERSCRIPT, kAuto, kAuto, 200}, {5, CFE_SUBSCRIPT, kAuto, kAuto, 200},
      {6, 0, 0x0000FF, kAuto, 200},          {7, 0, 0x0000FF, 0xFF0000, 200},
      {8, 0, kAuto, kAuto, 240},
  };
  const DWORD shown = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_SUPERSCRIPT | CFE_SUBSCRIPT;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pos);
    const CHARFORMAT2W cf = at(c.pos);
    EXPECT_EQ(cf.dwEffects & shown, c.effects);
    EXPECT_EQ(cf.yHeight, c.twips);
    // Maps the automatic effect to kAuto, so one column can expect either a colour or none.
    EXPECT_EQ(cf.dwEffects & CFE_AUTOCOLOR ? kAuto : cf.crTextColor, c.color);
    EXPECT_EQ(cf.dwEffects & CFE_AUTOBACKCOLOR ? kAuto : cf.crBackColor, c.back);
    EXPECT_TRUE(std::u16string(cf.szFaceName) == u"Arial");
    EXPECT_EQ(cf.bCharSet, 0);
    EXPECT_EQ(cf.bPitchAndFamily, 0x22);
  }
  // Takes the first block, since the closing \par leaves an empty paragraph after it.
  const PARAFORMAT2 pf = ParaFormatOf(doc.begin().blockFormat());
  EXPECT_EQ(pf.wAlignment, PFA_CENTER);
  // RTF gives the left indent of the later lines and the first line relative to it; the record has
  // it the other way round. \li720\fi-360 puts the first line at 720 - 360 = 360 and the others
  // 360 to its right.
  EXPECT_EQ(pf.dxStartIndent, 360);
  EXPECT_EQ(pf.dxOffset, 360);
  EXPECT_EQ(pf.dxRightIndent, 90);
  EXPECT_EQ(pf.dySpaceBefore, 30);
  EXPECT_EQ(pf.dySpaceAfter, 120);
  // A negative \sl means exactly that height, which is rule 4 with the positive value 300.
  EXPECT_EQ(pf.bLineSpacingRule, 4);
  EXPECT_EQ(pf.dyLineSpacing, 300);
  ASSERT_EQ(pf.cTabCount, 2);
  // \tqr and \tldot apply to the next \tx only: the stop at 2000 carries both in its high byte,
  // and the one at 2500 is plain.
  EXPECT_EQ(DWORD(pf.rgxTabs[0]), 2000u | 0x12u << 24);
  EXPECT_EQ(pf.rgxTabs[1], 2500);
}

// Text written with a family's English name reads back with the name documents keep, so both
// spellings name one font.
TEST(RtfReader, EnglishFamilyNamesReadAsTheLocalName) {
  QTextDocument doc;
  // The first two fonts name one family, once in English and once as code page 932 bytes in the
  // local spelling. Arial shows that a name without a local form is left alone.
  ASSERT_EQ(ReadRtf("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS PGothic;}"
                    "{\\f1\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 \\'82\\'6f\\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}"
                    "{\\f2\\fswiss\\fcharset0 Arial;}{\\f3\\fmodern\\fcharset128 MS Gothic;}}"
                    "\\f0 a\\f1 b\\f2 c\\f3 d}",
                    &doc),
            RtfStatus::Ok);
  const char16_t* const want[] = {u"ＭＳ Ｐゴシック", u"ＭＳ Ｐゴシック", u"Arial", u"ＭＳ ゴシック"};
  for (int i = 0; i < 4; ++i) {
    QTextCursor c(&doc);
    c.setPosition(i + 1);
    EXPECT_TRUE(std::u16string(CharFormatOf(c.charFormat()).szFaceName) == want[i]) << i;
  }
}

TEST(RtfReader, UnknownGroupsSurviveAReadAndAWrite) {
  // The escaped brace inside the \x group must not end it, and \info is kept although it has no \*
  // in front.
  const QByteArray rtf =
      "{\\rtf1\\ansi{\\*\\generator Writer 1.0;}a{\\*\\x keep {me} \\'41\\}}b{\\info{\\title T}}\\par "
      "c{\\*\\y end}\\par d{\\*\\z last}}";
  QTextDocument doc;
  ASSERT_EQ(ReadRtf(rtf, &doc), RtfStatus::Ok);
  // None of the kept groups adds a character to the text.
  EXPECT_EQ(Raw(doc), QString("ab|c|d"));
  const QByteArray written = WriteRtf(doc);
  for (const char* group : {"{\\*\\generator Writer 1.0;}", "{\\*\\x keep {me} \\'41\\}}", "{\\info{\\title T}}",
                            "{\\*\\y end}", "{\\*\\z last}"})
    EXPECT_NE(written.indexOf(group), -1) << group << "\n" << written.toStdString();
  // In place: before the character that followed it, or before its paragraph's end.
  for (const char* placed : {"{\\*\\generator Writer 1.0;}a", "\\'41\\}}b", "b{\\info{\\title T}}\\par",
                             "c{\\*\\y end}\\par", "d{\\*\\z last}}"})
    EXPECT_NE(written.indexOf(placed), -1) << placed;
  QTextDocument back;
  ASSERT_EQ(ReadRtf(written, &back), RtfStatus::Ok);
  EXPECT_EQ(Raw(back), Raw(doc));
  // A second trip gives the same bytes, so groups neither move nor double with repeated saving.
  EXPECT_EQ(WriteRtf(back), written);
}

// Inputs whose writing once read back as other text.
TEST(RtfReader, WhatTheWriterWritesReadsBackAsTheSameText) {
  // In the first row \* is followed by a brace and not a word, so it marks nothing and all the
  // text is read. In the second, the font table inside the kept group must not change \f0, or \'d6
  // would be read in another code page. In the third the writer has to end \pard with a space
  // before ssl0, or the letters would become part of the control word. The last two need
  // characters written so that they don't come back as a look-alike or a symbol.
  const struct {
    const char* name;
    const char* rtf;
    const char16_t* text;
  } cases[] = {
      {"a group right after \\* (no destination word follows)", "{\\rtf1 a{\\*{\\b in}\\x kept}b}", u"ainkeptb"},
      {"a font table inside a kept group",
       "{\\rtf1{\\fonttbl{\\f0\\fcharset0 A;}}{\\*\\x{\\fonttbl{\\f0\\fcharset128 B;}}}\\f0 \\'d6}", u"Ö"},
      {"text right after a paragraph's \\pard", "{\\rtf1\\qc a\\par\\pard ssl0}", u"a|ssl0"},
      {"a character the page has only a best fit for", "{\\rtf1\\ansicpg932\\u162?}", u"\u00a2"},
      {"ASCII in a symbol font", "{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0\\u83?}", u"S"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument doc;
    ASSERT_EQ(ReadRtf(c.rtf, &doc), RtfStatus::Ok);
    // Checks the first reading on its own, so that two equal but wrong readings can't pass the
    // round trip below.
    EXPECT_EQ(Raw(doc), QString::fromUtf16(c.text));
    const QByteArray written = WriteRtf(doc);
    QTextDocument back;
    ASSERT_EQ(ReadRtf(written, &back), RtfStatus::Ok);
    EXPECT_EQ(Raw(back), Raw(doc)) << written.toStdString();
  }
}

TEST(RtfReader, DamagedRtfGetsAStatus) {
  // Nested far deeper than the reader accepts, with balanced braces, so the depth alone is the
  // fault.
  const std::string deep = "{\\rtf1 " + std::string(5000, '{') + "x" + std::string(5000, '}') + "}";
  const struct {
    std::string rtf;
    RtfStatus status;
    const char* text;
  } cases[] = {
      {"", RtfStatus::NotRtf, ""},
      {"hello", RtfStatus::NotRtf, ""},
      {"{\\rtf1 abc", RtfStatus::Truncated, "abc"},
      {"{\\rtf1 a{\\b b}", RtfStatus::Truncated, "ab"},
      {"{\\rtf1 a}}", RtfStatus::Unbalanced, "a"},
      {"{\\rtf1 a}\r\n", RtfStatus::Ok, "a"},
      {"{\\rtf1 \\u70000?a}", RtfStatus::BadUnicode, "a"},
      {"{\\rtf1 \\u-40000?a}", RtfStatus::BadUnicode, "a"},
      {"{\\rtf1 \\u99999999999999999999?a}", RtfStatus::BadUnicode, "a"},
      {"{\\rtf1 \\'4}", RtfStatus::BadEscape, "4"},
      {"{\\rtf1 \\'zz}", RtfStatus::BadEscape, "zz"},
      {"{\\rtf1 \\'", RtfStatus::BadEscape, ""},
      {"{\\rtf1 \\", RtfStatus::Truncated, ""},
      {deep, RtfStatus::TooDeep, "x"},
      {"{\\rtf1 a\\bin99999 }", RtfStatus::Truncated, "a"},
      {"{\\rtf1 {\\*\\x never closed", RtfStatus::Truncated, ""},
  };
  for (const auto& c : cases) {
    // Shortens the label, since the deeply nested input runs to more than 10000 characters.
    SCOPED_TRACE(c.rtf.substr(0, 40));
    QTextDocument doc;
    EXPECT_EQ(ReadRtf(QByteArrayView(c.rtf.data(), qsizetype(c.rtf.size())), &doc), c.status)
        << RtfStatusName(ReadRtf(QByteArrayView(c.rtf.data(), qsizetype(c.rtf.size())), &doc));
    EXPECT_EQ(doc.toPlainText(), QString(c.text));
  }
}

// Every cut of the writer's RTF reads what it holds and reports that it ends too soon.
TEST(RtfReader, RtfCutAtEveryLengthGetsAStatus) {
  QTextDocument doc;
  BuildStyledDocument(&doc);
  QTextCursor cursor(&doc);
  cursor.movePosition(QTextCursor::End);
  // Adds double-byte text and a surrogate pair, so that some cuts fall inside an escape or between
  // the halves of a character.
  cursor.insertText(QString::fromUtf16(u"漢字かなカナ\U0001F600"));
  const QByteArray rtf = WriteRtf(doc);
  const qsizetype closing = rtf.lastIndexOf('}');
  for (qsizetype n = 0; n < rtf.size(); ++n) {
    QTextDocument cut;
    const RtfStatus status = ReadRtf(QByteArrayView(rtf.constData(), n), &cut);
    // The first n bytes hold the indexes 0 to n - 1. With n equal to closing, the last brace is
    // still missing; from closing + 1 on, only the line break can be cut off.
    if (n <= closing) EXPECT_NE(status, RtfStatus::Ok) << n;
    else EXPECT_EQ(status, RtfStatus::Ok) << n;
  }
}

}  // namespace

namespace {

// A bullet of its own character survives a read and a write, the standard one stays \'b7 with
// no character of its own, and a page's display list draws each bullet before its text.
TEST(RtfBullets, ABulletsOwnCharacterReadsWritesAndDraws) {
  const struct {
    const char* bullet;
    int character;  // 0: the standard bullet
    const char* written;
  } cases[] = {{"\\'b7", 0, "{\\pntxtb\\'b7}"}, {"\\u9830?", 9830, "{\\pntxtb\\u9830?}"}, {"\\'6f", 'o', "{\\pntxtb\\u111?}"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bullet);
    const QByteArray rtf = QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb") +
                           c.bullet + "}}\\fi-360\\li720\\f0\\fs24 one\\par\\pard plain}";
    QTextDocument doc;
    ASSERT_EQ(ReadRtf(rtf, &doc), RtfStatus::Ok);
    const QTextBlockFormat first = doc.begin().blockFormat(), second = doc.begin().next().blockFormat();
    EXPECT_EQ(first.intProperty(kNumberingProperty), PFN_BULLET);
    // The standard bullet leaves the property unset, and the 0 used here in its place matches the
    // table.
    EXPECT_EQ(first.hasProperty(kBulletCharProperty) ? first.intProperty(kBulletCharProperty) : 0, c.character);
    // With no character stored, BulletCharOf falls back to U+2022.
    EXPECT_EQ(BulletCharOf(first), c.character ? QChar(char16_t(c.character)) : QChar(0x2022));
    EXPECT_FALSE(second.hasProperty(kBulletCharProperty)) << "\\pard ends it";
    const QByteArray written = WriteRtf(doc);
    EXPECT_TRUE(written.contains(c.written)) << written.toStdString();
    QTextDocument back;
    ASSERT_EQ(ReadRtf(written, &back), RtfStatus::Ok);
    EXPECT_EQ(BulletCharOf(back.begin().blockFormat()), BulletCharOf(first));

    doc.setTextWidth(400);
    SetLayoutResolution(&doc, 96);
    // Asking for the size makes Qt finish the layout before the list is built from it.
    doc.documentLayout()->documentSize();
    const RenderList list = BuildRenderList(&doc);
    std::vector<std::pair<std::u16string, LONG>> texts;
    for (const RenderItem& item : list)
      if (item.type == kItemTextOut) texts.emplace_back(item.text, item.reference.x);
    // The next checks index three entries, so a shorter list has to end the test here.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0].first, std::u16string(1, BulletCharOf(first).unicode())) << "the bullet first";
    EXPECT_EQ(texts[1].first, u"one");
    // The first line starts at 720 - 360 = 360 twips, where the bullet stands, and the text
    // follows at 720. The gap of 360 twips is 24 pixels at 15 twips each, with 1.5 allowed for
    // rounding.
    EXPECT_NEAR(double(texts[1].second - texts[0].second), 360.0 / kTwipsPerPixel, 1.5) << "an offset before its text";
    EXPECT_EQ(texts[2].first, u"plain") << "no bullet for the plain paragraph";
  }
}

}  // namespace
