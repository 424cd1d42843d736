/*
 * Serialises a character range of a QTextDocument as RTF. A Writer first collects the paragraphs
 * and runs in the range, noting each font and colour they use, then builds the body with indexes
 * into those tables, and finally puts the header and tables in front of it. Formatting is written
 * as differences: paragraph words appear when they change from one paragraph to the next, and
 * character words are compared with the state last written. Since that state and the tables belong
 * to the Writer, each one serves a single range.
 */
#include "platform/richedit/rtf_writer.h"

#include <QHash>
#include <QTextBlock>
#include <QTextFragment>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/locale/locale.h"
#include "platform/richedit/rich_formats.h"
#include "platform/richedit/rtf_picture.h"

namespace pwrichedit {
namespace {

constexpr char kLineEnd[] = "\r\n";

// The kept bytes go out ahead of the text. When picture is set, text only supplies the number of
// characters and its content is not written.
struct Run {
  CHARFORMAT2W cf;
  QByteArray kept;
  QString text;
  QByteArray picture;  // the group each character of the run stands for
};

struct Para {
  PARAFORMAT2 pf;
  int bulletChar = 0;
  QByteArray keptEnd;
  std::vector<Run> runs;
};

struct FontEntry {
  QString face;
  int charset;
  int pitchAndFamily;
};

QString FaceOf(const CHARFORMAT2W& cf) {
  int n = 0;
  while (n < LF_FACESIZE && cf.szFaceName[n]) ++n;
  return QString::fromUtf16(cf.szFaceName, n);
}

// The format must take exactly one long long. Output beyond 47 characters would be cut, so this is
// meant for short control words, not for text.
QByteArray Printf(const char* format, long long value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, value);
  return QByteArray(buffer);
}

class Writer {
 public:
  explicit Writer(const QTextDocument& document) : document_(document) {}

  QByteArray Write(int start, int end) {
    // Collecting has to finish before the body is built, because CharWords looks up font and
    // colour indexes in the tables filled here. An index missing from them would come back as -1
    // for a font or 0 for a colour.
    Collect(start, end);
    QByteArray body;
    QByteArray lastParaWords;
    bool firstPara = true;
    // Whether the body ends in a control word, which text must not run on from.
    bool wordOpen = true;
    for (size_t p = 0; p < paras_.size(); ++p) {
      const Para& para = paras_[p];
      const QByteArray words = ParaWords(para.pf, para.bulletChar);
      // \pard resets the paragraph properties, so after it the complete set of words is needed. A
      // paragraph with the same words as the one before writes nothing and inherits them across
      // \par.
      if (firstPara || words != lastParaWords) {
        body += "\\pard" + words;
        wordOpen = !words.endsWith('}');
      }
      firstPara = false;
      lastParaWords = words;
      for (const Run& run : para.runs) {
        const QByteArray cw = CharWords(run.cf);
        body += cw;
        if (!cw.isEmpty()) wordOpen = true;
        if (run.kept.isEmpty() && run.text.isEmpty()) continue;
        // A reader swallows one space after a control word as its delimiter. Without it, \b
        // followed by the text "low" would read as the word \blow; written where no word is open,
        // it would show up as a real space.
        if (wordOpen) body += ' ';
        body += run.kept;
        if (!run.picture.isEmpty()) {
          for (qsizetype i = 0; i < run.text.size(); ++i) body += run.picture;
        } else {
          AppendText(&body, run.text, CodePageOf(FontOf(run.cf)));
        }
        wordOpen = false;
      }
      body += para.keptEnd;
      if (!para.keptEnd.isEmpty()) wordOpen = false;
      if (p + 1 < paras_.size()) {
        body += QByteArray("\\par") + kLineEnd;
        wordOpen = false;
      }
    }

    QByteArray out = Printf("{\\rtf1\\ansi\\ansicpg%lld", pwcodepage::GetACP());
    out += Printf("\\deff0\\deflang%lld", pwlocale::GetUserDefaultLCID() & 0xFFFF);
    out += "{\\fonttbl";
    for (size_t i = 0; i < fonts_.size(); ++i) {
      const FontEntry& f = fonts_[i];
      out += Printf("{\\f%lld\\", (long long)i);
      out += FontFamilyWord(BYTE(f.pitchAndFamily), BYTE(f.charset));
      out += Printf("\\fprq%lld", f.pitchAndFamily & 0x0F);
      out += Printf("\\fcharset%lld ", f.charset);
      AppendText(&out, f.face, CodePageOfCharset(f.charset));
      out += ";}";
    }
    out += QByteArray("}") + kLineEnd;
    if (!colors_.empty()) {
      // The empty first entry is the automatic colour, index 0, so the collected colours count
      // from 1, as ColorIndex returns them. With 0x0000FF and 0x00FF00 collected, the second one
      // has index 2.
      out += "{\\colortbl ;";
      for (const COLORREF c : colors_)
        out += Printf("\\red%lld", c & 0xFF) + Printf("\\green%lld", (c >> 8) & 0xFF) +
               Printf("\\blue%lld;", (c >> 16) & 0xFF);
      out += QByteArray("}") + kLineEnd;
    }
    out += "\\viewkind4\\uc1";
    out += body;
    out += QByteArray("}") + kLineEnd;
    return out;
  }

 private:
  void Collect(int start, int end) {
    // A block starting exactly at end still counts, which preserves a paragraph mark at the end of
    // the range. For "ab" and "cd" in two blocks at positions 0 and 3, the range 0 to 3 gives
    // "ab", \par and an empty paragraph.
    for (QTextBlock block = document_.findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
      Para para;
      para.pf = ParaFormatOf(block.blockFormat());
      const QTextBlockFormat bf = block.blockFormat();
      if (bf.hasProperty(kBulletCharProperty)) para.bulletChar = bf.intProperty(kBulletCharProperty);
      // The position tested is that of the paragraph mark: a block at 0 with length 3 has its mark
      // at 2, so a range ending at 1 leaves these groups out.
      if (bf.hasProperty(kKeptEndGroupsProperty) && block.position() + block.length() - 1 <= end)
        para.keptEnd = bf.property(kKeptEndGroupsProperty).toByteArray();
      for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid()) continue;
        const int from = std::max(start, frag.position());
        const int to = std::min(end, frag.position() + frag.length());
        if (from >= to) continue;
        Run run;
        run.cf = CharFormatOf(frag.charFormat());
        if (from == frag.position()) run.kept = frag.charFormat().property(kKeptGroupsProperty).toByteArray();
        run.text = frag.text().mid(from - frag.position(), to - from);
        if (IsPictureFormat(frag.charFormat())) run.picture = PictureGroup(frag.charFormat());
        Note(run.cf);
        para.runs.push_back(std::move(run));
      }
      if (para.runs.empty()) {
        // An empty paragraph keeps the format of its mark.
        Run run;
        run.cf = CharFormatOf(block.charFormat());
        Note(run.cf);
        para.runs.push_back(std::move(run));
      }
      paras_.push_back(std::move(para));
    }
  }

  // Fills gaps in the format step by step: the face falls back to the document's default font, and
  // charset and pitch fall back to what the font table knows of that face, then to ANSI_CHARSET
  // and 0. Note and CharWords both go through here, so they arrive at the same table entry.
  FontEntry FontOf(const CHARFORMAT2W& cf) const {
    FontEntry f;
    f.face = cf.dwMask & CFM_FACE ? FaceOf(cf) : QString();
    if (f.face.isEmpty()) f.face = document_.defaultFont().family();
    const pwfonts::FontFamily* family = pwfonts::FindFontFamily(f.face);
    f.charset = cf.dwMask & CFM_CHARSET ? cf.bCharSet
                : family && !family->charSets.isEmpty() ? family->charSets.first()
                                                        : ANSI_CHARSET;
    f.pitchAndFamily = cf.dwMask & CFM_FACE && cf.bPitchAndFamily ? cf.bPitchAndFamily
                       : family                                   ? family->pitchAndFamily
                                                                  : 0;
    return f;
  }

  // Pitch and family take no part in the match: two runs that differ only in these share the entry
  // noted first.
  int FontIndex(const FontEntry& f) const {
    for (size_t i = 0; i < fonts_.size(); ++i)
      if (fonts_[i].face == f.face && fonts_[i].charset == f.charset) return int(i);
    return -1;
  }

  int ColorIndex(COLORREF c) const {
    const COLORREF rgb = c & 0xFFFFFF;
    const auto it = std::find(colors_.begin(), colors_.end(), rgb);
    return it == colors_.end() ? 0 : int(it - colors_.begin()) + 1;
  }

  void Note(const CHARFORMAT2W& cf) {
    const FontEntry f = FontOf(cf);
    if (FontIndex(f) < 0) fonts_.push_back(f);
    auto noteColor = [this](COLORREF c) {
      if (std::find(colors_.begin(), colors_.end(), c & 0xFFFFFF) == colors_.end())
        colors_.push_back(c & 0xFFFFFF);
    };
    if (!(cf.dwEffects & CFE_AUTOCOLOR)) noteColor(cf.crTextColor);
    if (!(cf.dwEffects & CFE_AUTOBACKCOLOR)) noteColor(cf.crBackColor);
  }

  UINT CodePageOfCharset(int charset) const {
    if (charset == DEFAULT_CHARSET) return pwcodepage::GetACP();
    return pwfonts::CodePageOfCharset(BYTE(charset));
  }
  UINT CodePageOf(const FontEntry& f) const { return CodePageOfCharset(f.charset); }

  // Words of the character format that differ from the last run written.
  QByteArray CharWords(const CHARFORMAT2W& cf) {
    QByteArray w;
    const DWORD fx = cf.dwEffects;
    const int color = fx & CFE_AUTOCOLOR ? 0 : ColorIndex(cf.crTextColor);
    const int back = fx & CFE_AUTOBACKCOLOR ? 0 : ColorIndex(cf.crBackColor);
    if (color != last_.color) w += Printf("\\cf%lld", color);
    if (back != last_.back) w += Printf("\\highlight%lld", back);
    auto flag = [&w](bool now, bool& was, const char* on, const char* off) {
      if (now != was) w += now ? on : off;
      was = now;
    };
    flag(fx & CFE_BOLD, last_.bold, "\\b", "\\b0");
    flag(fx & CFE_ITALIC, last_.italic, "\\i", "\\i0");
    flag(fx & CFE_UNDERLINE, last_.underline, "\\ul", "\\ulnone");
    flag(fx & CFE_STRIKEOUT, last_.strike, "\\strike", "\\strike0");
    flag(fx & CFE_PROTECTED, last_.protect, "\\protect", "\\protect0");
    const int script = fx & CFE_SUPERSCRIPT ? 1 : fx & CFE_SUBSCRIPT ? 2 : 0;
    if (script != last_.script) w += script == 1 ? "\\super" : script == 2 ? "\\sub" : "\\nosupersub";
    const int offset = cf.dwMask & CFM_OFFSET ? cf.yOffset / 10 : 0;
    if (offset != last_.offset) w += offset >= 0 ? Printf("\\up%lld", offset) : Printf("\\dn%lld", -offset);
    const int lang = cf.dwMask & CFM_LCID ? int(cf.lcid & 0xFFFF) : int(pwlocale::GetUserDefaultLCID() & 0xFFFF);
    if (lang != last_.lang) w += Printf("\\lang%lld", lang);
    const int font = FontIndex(FontOf(cf));
    if (font != last_.font) w += Printf("\\f%lld", font);
    // Twips are rounded to the nearest half-point: 240 gives 24, and 195 gives 20. A format
    // without a size counts as 24, which is 12 points.
    const int halfPoints = cf.dwMask & CFM_SIZE ? int((cf.yHeight + 5) / 10) : 24;
    if (halfPoints != last_.halfPoints) w += Printf("\\fs%lld", halfPoints);
    last_.color = color, last_.back = back, last_.script = script, last_.offset = offset;
    last_.lang = lang, last_.font = font, last_.halfPoints = halfPoints;
    return w;
  }

  static QByteArray ParaWords(const PARAFORMAT2& pf, int bulletChar) {
    QByteArray w;
    if (pf.wNumbering == PFN_BULLET) {
      // A bullet of its own goes as a Unicode escape with a plain fallback.
      const QByteArray bullet = bulletChar > 0 ? Printf("\\u%lld?", int16_t(bulletChar)) : QByteArray("\\'b7");
      w += "{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb" + bullet + "}}";
    }
    for (int i = 0; i < std::clamp<int>(pf.cTabCount, 0, MAX_TAB_STOPS); ++i) {
      // The low 24 bits hold the position in twips, the next four the alignment and the top four
      // the leader. 0x120005A0 thus gives \tldot\tqr\tx1440. The leader and alignment words have
      // to precede the \tx they apply to, and a bar tab takes \tb in its place.
      const DWORD v = DWORD(pf.rgxTabs[i]);
      static const char* const kAlign[] = {"", "\\tqc", "\\tqr", "\\tqdec"};
      static const char* const kLeader[] = {"", "\\tldot", "\\tlhyph", "\\tlul", "\\tlth", "\\tleq"};
      const DWORD align = (v >> 24) & 0x0F, leader = (v >> 28) & 0x0F;
      if (leader < 6) w += kLeader[leader];
      if (align == 4) {
        w += Printf("\\tb%lld", v & 0xFFFFFF);
        continue;
      }
      if (align < 4) w += kAlign[align];
      w += Printf("\\tx%lld", v & 0xFFFFFF);
    }
    // RTF measures the first line from the left indent, while the format measures the other lines
    // from the first. A start of 360 with an offset of 360 becomes \li720\fi-360. Zero values are
    // left out because \pard has already set them.
    const LONG left = pf.dxStartIndent + pf.dxOffset;
    if (left) w += Printf("\\li%lld", left);
    if (pf.dxRightIndent) w += Printf("\\ri%lld", pf.dxRightIndent);
    if (pf.dxOffset) w += Printf("\\fi%lld", -(long long)pf.dxOffset);
    if (pf.dySpaceBefore) w += Printf("\\sb%lld", pf.dySpaceBefore);
    if (pf.dySpaceAfter) w += Printf("\\sa%lld", pf.dySpaceAfter);
    // With \slmult1 a single line is 240, so one and a half lines are 360 and rule 5, counted in
    // twentieths of a line, is multiplied by 12: 30 gives 360. With \slmult0 a positive value is a
    // minimum height and a negative one an exact height.
    switch (pf.bLineSpacingRule) {
      case 1: w += "\\sl360\\slmult1"; break;
      case 2: w += "\\sl480\\slmult1"; break;
      case 3: if (pf.dyLineSpacing) w += Printf("\\sl%lld\\slmult0", pf.dyLineSpacing); break;
      case 4: if (pf.dyLineSpacing) w += Printf("\\sl-%lld\\slmult0", pf.dyLineSpacing); break;
      case 5: if (pf.dyLineSpacing) w += Printf("\\sl%lld\\slmult1", (long long)pf.dyLineSpacing * 12); break;
      default: break;
    }
    if (pf.wAlignment == PFA_CENTER) w += "\\qc";
    else if (pf.wAlignment == PFA_RIGHT) w += "\\qr";
    else if (pf.wAlignment == PFA_JUSTIFY) w += "\\qj";
    return w;
  }

  void AppendText(QByteArray* out, const QString& text, UINT codePage) {
    for (const QChar qc : text) {
      const char16_t c = qc.unicode();
      if (c == u'\\' || c == u'{' || c == u'}') {
        *out += '\\';
        *out += char(c);
      } else if (c == u'\t') {
        *out += "\\tab ";
      } else if (c == 0x2028) {
        *out += "\\line ";
      } else if (c >= 0x20 && c < 0x7F && Encode(codePage, c) == QByteArray(1, char(c))) {
        *out += char(c);  // ASCII stands for itself where the page reads it so (not in symbol fonts)
      } else {
        const QByteArray bytes = Encode(codePage, c);
        if (bytes.isEmpty()) {
          *out += Printf("\\u%lld?", c >= 0x8000 ? int(c) - 65536 : int(c));
        } else {
          for (const char b : bytes) *out += Printf("\\'%02llx", uint8_t(b));
        }
      }
    }
  }

  // The bytes of one character in a code page; empty when the page has no such character.
  QByteArray Encode(UINT codePage, char16_t c) {
    const uint64_t key = uint64_t(codePage) << 16 | c;
    const auto it = encoded_.constFind(key);
    if (it != encoded_.constEnd()) return it.value();
    QByteArray bytes;
    if (!QChar::isSurrogate(c)) {
      bool ok = false;
      bytes = pwcodepage::FromUnicode(codePage, QStringView(&c, 1), &ok);
      // A page's best-fit bytes (U+00A2 to 932's full-width cent) would read back as another
      // character: only bytes that come back as the character stand for it.
      if (!ok || pwcodepage::ToUnicode(codePage, bytes) != QStringView(&c, 1)) bytes.clear();
    }
    encoded_.insert(key, bytes);
    return bytes;
  }

  // The -1 values match no real setting, so the first run writes its colour, language, font and
  // size in full. The other fields start at RTF's defaults and are written only once a run departs
  // from them.
  struct Written {
    int color = -1, back = 0, script = 0, offset = 0, lang = -1, font = -1, halfPoints = -1;
    bool bold = false, italic = false, underline = false, strike = false, protect = false;
  };

  const QTextDocument& document_;
  std::vector<Para> paras_;
  std::vector<FontEntry> fonts_;
  std::vector<COLORREF> colors_;
  Written last_;
  QHash<uint64_t, QByteArray> encoded_;
};

}  // namespace

const char* FontFamilyWord(BYTE pitchAndFamily, BYTE charset) {
  if (charset == HEBREW_CHARSET || charset == ARABIC_CHARSET) return "fbidi";
  switch (pitchAndFamily & 0xF0) {
    case 0x10: return "froman";
    case 0x20: return "fswiss";
    case 0x30: return "fmodern";
    case 0x40: return "fscript";
    case 0x50: return "fdecor";
    default: return "fnil";
  }
}

QByteArray WriteRtf(const QTextDocument& document) {
  // The count includes the final paragraph mark, which is left out here; an empty document gives
  // the range 0 to 0 and one empty paragraph.
  return WriteRtfRange(document, 0, document.characterCount() - 1);
}

QByteArray WriteRtfRange(const QTextDocument& document, int start, int end) {
  // start is clamped first because it serves as the lower bound for end. A range given backwards,
  // such as 8 to 3, therefore becomes the empty range at 8.
  start = std::clamp(start, 0, std::max(0, document.characterCount() - 1));
  end = std::clamp(end, start, std::max(0, document.characterCount() - 1));
  return Writer(document).Write(start, end);
}

}  // namespace pwrichedit
