/*
 * Fills character and paragraph records from plain numbers, turns them into Qt formats with the
 * code under test, and reads finished documents back into the same records. The building side goes
 * from record to format to a single cursor that sets a paragraph's format before inserting its
 * text. The dumping side walks blocks and fragments, converts their formats back and prints
 * selected fields. Two documents therefore give equal dumps when those fields agree, whatever else
 * their Qt formats hold. Nothing is shared between calls except the document passed in.
 */
#pragma once
// Small documents for the RTF tests, built through the rich edit formats, and dumps of their runs
// and paragraphs that compare what the RTF carries.
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <string>

#include "platform/richedit/rich_formats.h"

namespace richedittest {

// Stands for the automatic colour in arguments and expectations. Char turns it into an effect bit
// and never stores it in a colour field.
inline constexpr COLORREF kAuto = 0xFFFFFFFF;

// Sizes are in twips, 20 to the point, so 240 is 12 points. Colours are COLORREF values with red
// in the low byte: 0x0000FF is red. CFM_SUBSCRIPT covers superscript as well, so effects may carry
// either one.
inline CHARFORMAT2W Char(const char16_t* face, BYTE charset, BYTE pitchAndFamily, LONG twips, DWORD effects,
                         COLORREF color, COLORREF back = kAuto) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SUBSCRIPT | CFM_FACE | CFM_CHARSET |
              CFM_SIZE | CFM_COLOR | CFM_BACKCOLOR;
  cf.dwEffects = effects;
  if (color == kAuto) cf.dwEffects |= CFE_AUTOCOLOR;
  else cf.crTextColor = color;
  if (back == kAuto) cf.dwEffects |= CFE_AUTOBACKCOLOR;
  else cf.crBackColor = back;
  cf.yHeight = twips;
  cf.bCharSet = charset;
  cf.bPitchAndFamily = pitchAndFamily;
  // Copies at most LF_FACESIZE - 1 characters; the terminator is the zero left by the
  // initialisation above.
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) cf.szFaceName[i] = face[i];
  return cf;
}

inline QTextCharFormat Format(const CHARFORMAT2W& cf) {
  QTextCharFormat f;
  pwrichedit::ApplyCharFormat(cf, &f);
  return f;
}

// Lengths are in twips, and offset places the later lines relative to the first. The mask names
// tab stops and numbering too, with both left at zero, so a plain call states that there are none.
// Space before has no parameter and is stated as zero.
inline PARAFORMAT2 Para(WORD alignment, LONG start = 0, LONG offset = 0, LONG right = 0, LONG after = 0,
                        BYTE rule = 0, LONG spacing = 0) {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS | PFM_NUMBERING |
              PFM_SPACEBEFORE | PFM_SPACEAFTER | PFM_LINESPACING;
  pf.wAlignment = alignment;
  pf.dxStartIndent = start;
  pf.dxOffset = offset;
  pf.dxRightIndent = right;
  pf.dySpaceAfter = after;
  pf.bLineSpacingRule = rule;
  pf.dyLineSpacing = spacing;
  return pf;
}

// Three paragraphs: Western and Japanese faces, sizes, every effect the RTF carries, colours,
// alignment, indents, spacing and tab stops of each kind.
inline void BuildStyledDocument(QTextDocument* doc) {
  QTextCursor cursor(doc);
  // A new QTextDocument already has one block, so the first paragraph formats that one instead of
  // inserting another. insertBlock carries the previous format over, and setBlockFormat then
  // replaces it whole, so the first paragraph's tab stops don't reach the next.
  auto block = [&cursor](const PARAFORMAT2& pf, bool first) {
    if (!first) cursor.insertBlock();
    QTextBlockFormat bf;
    pwrichedit::ApplyParaFormat(pf, &bf);
    cursor.setBlockFormat(bf);
  };
  // The first line starts at 720 twips and the later ones at 720 - 360 = 360. Rule 3 makes 300
  // twips, or 15 points, the least line height.
  PARAFORMAT2 tabs = Para(PFA_LEFT, 720, -360, 0, 120, 3, 300);
  tabs.cTabCount = 4;
  tabs.rgxTabs[0] = 1440;
  // A tab stop keeps its position in the low 24 bits, its alignment in the next four and its
  // leader in the top four. This one is centred at 2880 twips; the next, with 0x12, is right
  // aligned with a dotted leader.
  tabs.rgxTabs[1] = 2880 | 1 << 24;
  tabs.rgxTabs[2] = LONG(4320u | 0x12u << 24);
  tabs.rgxTabs[3] = 5000 | 3 << 24;
  block(tabs, true);
  cursor.insertText("Plain ", Format(Char(u"Arial", 0, 0x22, 240, 0, 0x000000)));
  cursor.insertText("bold", Format(Char(u"Arial", 0, 0x22, 240, CFE_BOLD, 0x0000FF)));
  // The string is a tab followed by the word italic, so the tab itself is written inside a
  // formatted run.
  cursor.insertText("\titalic", Format(Char(u"Times New Roman", 0, 0x12, 360, CFE_ITALIC, kAuto)));
  cursor.insertText("x", Format(Char(u"Arial", 0, 0x22, 200, CFE_SUPERSCRIPT | CFE_UNDERLINE, 0x00FF00, 0xFFFF00)));
  block(Para(PFA_CENTER, 0, 0, 288, 0, 4, 400), false);
  cursor.insertText(QString::fromUtf16(u"日本語のテキスト"), Format(Char(u"ＭＳ Ｐゴシック", 128, 0x22, 210, 0, 0x336699)));
  cursor.insertText("2", Format(Char(u"ＭＳ Ｐゴシック", 128, 0x22, 210, CFE_SUBSCRIPT | CFE_STRIKEOUT, 0x336699)));
  // Rule 5 counts in twentieths of a line: 25 is 1.25 lines.
  block(Para(PFA_RIGHT, 100, 50, 0, 0, 5, 25), false);
  // Braces and the backslash are RTF syntax, so this text reads back only if the writer escapes
  // them.
  cursor.insertText("{braces} \\ and more", Format(Char(u"Courier New", 0, 0x31, 180, CFE_BOLD | CFE_ITALIC, kAuto)));
}

// One line per stretch of equal formats: the text and the fields the RTF carries.
inline QString RunDump(const QTextDocument& doc) {
  QStringList lines;
  QString last;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      const CHARFORMAT2W cf = pwrichedit::CharFormatOf(frag.charFormat());
      const DWORD shown = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_SUPERSCRIPT |
                          CFE_SUBSCRIPT | CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR;
      // An automatic colour prints as 0 because its effect bit is already in the fx field; a stale
      // value in the colour field can't make two dumps differ.
      const QString key = QStringLiteral("%1 cs%2 pf%3 %4tw fx%5 c%6 b%7")
                              .arg(QString::fromUtf16(cf.szFaceName))
                              .arg(cf.bCharSet)
                              .arg(cf.bPitchAndFamily, 0, 16)
                              .arg(cf.yHeight)
                              .arg(cf.dwEffects & shown, 0, 16)
                              .arg(cf.dwEffects & CFE_AUTOCOLOR ? 0 : cf.crTextColor, 0, 16)
                              .arg(cf.dwEffects & CFE_AUTOBACKCOLOR ? 0 : cf.crBackColor, 0, 16);
      // Qt may split text into fragments that differ only in properties not printed here. Joining
      // them keeps such splits out of the comparison.
      if (key == last && !lines.isEmpty()) {
        lines.back() += frag.text();
      } else {
        lines << key + QStringLiteral(": ") + frag.text();
        last = key;
      }
    }
    lines << QStringLiteral("|");
    // Forgetting the key makes the next paragraph start a line of its own even when its format is
    // the same; otherwise its text would be added to the separator.
    last.clear();
  }
  return lines.join(u'\n');
}

inline QString ParaDump(const QTextDocument& doc) {
  QStringList lines;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const PARAFORMAT2 pf = pwrichedit::ParaFormatOf(b.blockFormat());
    QString line = QStringLiteral("align %1 start %2 offset %3 right %4 before %5 after %6 rule %7 spacing %8 tabs")
                       .arg(pf.wAlignment)
                       .arg(pf.dxStartIndent)
                       .arg(pf.dxOffset)
                       .arg(pf.dxRightIndent)
                       .arg(pf.dySpaceBefore)
                       .arg(pf.dySpaceAfter)
                       .arg(pf.bLineSpacingRule)
                       .arg(pf.dyLineSpacing);
    // Hex keeps the packed parts readable: 4320 with 0x12 in the high byte prints as 120010e0.
    for (int i = 0; i < pf.cTabCount; ++i) line += QStringLiteral(" %1").arg(DWORD(pf.rgxTabs[i]), 0, 16);
    lines << line;
  }
  return lines.join(u'\n');
}

}  // namespace richedittest
