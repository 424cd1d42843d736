/*
 * Turns RTF bytes into text, character formats and block formats inserted through a QTextCursor. A
 * single pass splits the input into braces, control words and text; the current group's state
 * decides where each token goes, and that state is copied on an opening brace and restored on the
 * closing one. Text moves through two buffers: raw bytes wait to be decoded in one code page,
 * decoded text waits until its format changes. Both are flushed, bytes first, before a paragraph
 * end or picture goes in, or the order of the document would change. Groups that are not read wait
 * as raw bytes for the next character, picture or paragraph end to carry them.
 */
#include "platform/richedit/rtf_reader.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QTextBlock>
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/locale/locale.h"
#include "platform/richedit/rich_formats.h"
#include "platform/richedit/rtf_picture.h"

namespace pwrichedit {

// There is no default case, so a compiler can point out an enumerator added without a text; the
// last return serves values outside the enumeration.
const char* RtfStatusName(RtfStatus status) {
  switch (status) {
    case RtfStatus::Ok: return "ok";
    case RtfStatus::NotRtf: return "not RTF";
    case RtfStatus::Truncated: return "truncated";
    case RtfStatus::Unbalanced: return "unbalanced braces";
    case RtfStatus::BadEscape: return "bad \\' escape";
    case RtfStatus::BadUnicode: return "bad \\u value";
    case RtfStatus::TooDeep: return "groups nested too deep";
    case RtfStatus::BadPicture: return "damaged picture";
  }
  return "?";
}

namespace {

// With this many groups open, the next brace is not stacked, only counted in overflow_.
constexpr int kMaxDepth = 1000;
// Letters past this are consumed but dropped, so a very long word cannot grow the buffer.
constexpr int kMaxWordLength = 32;
// 24 half points are 12 points, the size that \plain and a bare \fs go back to.
constexpr int kDefaultHalfPoints = 24;
// 4194304 twips: \li and \fi at the limit add up to 8388608, well inside a 32-bit LONG.
constexpr int kMaxTwips = 1 << 22;
// The mask marks these fields as given, so zeros in the record count as values, not as gaps.
constexpr DWORD kStandardParaMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT |
                                    PFM_TABSTOPS | PFM_NUMBERING | PFM_SPACEBEFORE | PFM_SPACEAFTER |
                                    PFM_LINESPACING;

// Bullet is the \*\pn group; BulletGroup a group inside it, BulletText its \pntxtb text.
enum class Dest { Text, FontTable, ColorTable, Skip, Keep, Bullet, BulletGroup, BulletText };

// Destinations whose content is no text of the document: kept whole where they stand.
const QSet<QByteArray>& KeptDestinations() {
  // Consulted only for the first word of a group. An unstarred word that neither this set nor
  // EnterDestination names leaves the destination alone, so the group's content lands in the
  // document as text.
  static const QSet<QByteArray> names = {
      "info",     "stylesheet", "pict",     "object",     "header",   "headerl",
      "headerr",  "headerf",    "footer",   "footerl",    "footerr",  "footerf",
      "footnote", "annotation", "listtable", "listoverridetable", "revtbl", "filetbl",
      "shp",      "nonshppict", "themedata", "colorschememapping", "latentstyles", "datastore",
      "xmlnstbl", "rsidtbl",    "generator"};
  return names;
}

// Without \fcharset the charset stays DEFAULT_CHARSET, which selects the document's code page. In
// pitchAndFamily the family sits in the high four bits and the pitch in the low four.
struct FontEntry {
  QString name;
  int charset = DEFAULT_CHARSET;
  int pitchAndFamily = 0;
};

// Fonts and colours are held as table numbers and looked up in CurrentFormat, so a table entry
// read after the word still counts for the text that follows.
struct CharState {
  int font = -1;  // -1: the document's default font
  int halfPoints = kDefaultHalfPoints;
  bool bold = false, italic = false, underline = false, strike = false, protect = false;
  int script = 0;  // 1 superscript, 2 subscript
  int color = 0, highlight = 0;
  int lang = -1;    // -1: the document's default language
  int offset = 0;   // twips, up positive
};

PARAFORMAT2 DefaultPara() {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = kStandardParaMask;
  pf.wAlignment = PFA_LEFT;
  return pf;
}

// State that a brace saves and its partner restores. OpenGroup copies all of it and then resets
// the fields that describe the new group itself, so a field added here is inherited unless it is
// reset there.
struct Group {
  CharState chr;
  PARAFORMAT2 para = DefaultPara();
  int bulletChar = 0;  // the paragraph's own bullet, 0 for the standard one
  // Alignment in the low four bits and leader in the high four, waiting for the \tx they belong
  // to.
  DWORD pendingTabKind = 0;
  int uc = 1;
  Dest dest = Dest::Text;
  qsizetype start = 0;   // offset of the group's brace
  bool first = true;     // no word read in the group yet
  bool starred = false;  // "\*" opened it
  // Marks the outermost kept group; groups inside it become Skip, so its bytes are stored once.
  bool keepRoot = false;
  bool picture = false;  // a kept group that holds a picture
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One Reader serves one run, as nothing resets its tables and buffers. It views the input and
// borrows the cursor, so both must outlive it.
class Reader {
 public:
  Reader(QByteArrayView in, QTextCursor* cursor) : in_(in), cursor_(cursor) {
    const LCID user = pwlocale::GetUserDefaultLCID();
    // The low word of an LCID is the language identifier; \deflang replaces it.
    deflang_ = int(user & 0xFFFF);
  }

  // Reads up to the brace that matches the first one. Finish runs once for the document: from
  // CloseGroup when that brace is met, from here when the input ends before it.
  RtfStatus Run() {
    if (!in_.startsWith(QByteArrayView("{\\rtf"))) return RtfStatus::NotRtf;
    bool closed = false;
    while (pos_ < in_.size() && !closed) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        OpenGroup();
      } else if (c == '}') {
        ++pos_;
        closed = CloseGroup();
      } else if (c == '\\') {
        Control();
      } else {
        ++pos_;
        if (c == '\r' || c == '\n' || c == 0) continue;
        Literal(uint8_t(c));
      }
    }
    if (!closed) {
      Finish();
      Fault(RtfStatus::Truncated);
    } else {
      for (; pos_ < in_.size(); ++pos_) {
        const char c = in_[pos_];
        if (c != '\r' && c != '\n' && c != ' ' && c != 0) {
          Fault(RtfStatus::Unbalanced);
          break;
        }
      }
    }
    return status_;
  }

 private:
  void Fault(RtfStatus s) {
    if (status_ == RtfStatus::Ok) status_ = s;
  }

  // Groups.
  void OpenGroup() {
    FlushBytes();
    skip_ = 0;
    // Past the limit cur_ stays as it is: the content is read as part of the enclosing group, and
    // CloseGroup counts these braces down first so that their closings do not pop a state that was
    // never pushed.
    if (stack_.size() >= size_t(kMaxDepth)) {
      Fault(RtfStatus::TooDeep);
      ++overflow_;
      return;
    }
    cur_.first = false;  // a group inside is the outer group's first token: no destination word follows
    stack_.push_back(cur_);
    cur_.start = pos_ - 1;
    cur_.first = true;
    cur_.starred = false;
    cur_.keepRoot = false;
    cur_.picture = false;
    // Inside a bullet group the first word still has to tell its text from the rest. Inside a kept
    // group nothing is interpreted, as its bytes are copied whole.
    if (cur_.dest == Dest::Bullet) cur_.dest = Dest::BulletGroup;
    else if (cur_.dest == Dest::Keep || cur_.dest == Dest::BulletGroup || cur_.dest == Dest::BulletText)
      cur_.dest = Dest::Skip;
  }

  // True when the document's own group closed.
  bool CloseGroup() {
    FlushBytes();
    skip_ = 0;
    if (overflow_ > 0) {
      --overflow_;
      return false;
    }
    if (stack_.empty()) return true;
    // A last font without its semicolon is still entered in the table.
    if (cur_.dest == Dest::FontTable && fontOpen_) EndFontEntry();
    // The last paragraph ends with the document's group, in the group's state.
    if (stack_.size() == 1) Finish();
    const Group closing = cur_;
    cur_ = stack_.back();
    stack_.pop_back();
    // The restored state may have another font or style than the one the cached format was built
    // from.
    formatDirty_ = true;
    if (closing.keepRoot) {
      // Both braces are included. In "{\rtf1{\info x}A}" the inner group starts at 6 and pos_ is
      // 15 after its closing brace, which gives the 9 bytes "{\info x}".
      const QByteArray group = in_.sliced(closing.start, pos_ - closing.start).toByteArray();
      if (!closing.picture || !InsertPicture(group)) kept_ += group;
    }
    // Has to follow the pop: the bullet belongs to the outer group's paragraph, and its bytes are
    // decoded in that group's font.
    if (closing.dest == Dest::Bullet) {
      cur_.para.wNumbering = PFN_BULLET;
      cur_.bulletChar = BulletOfGroup();
    }
    return stack_.empty();
  }

  // A picture becomes its character where the group stood; one that cannot be read stays as
  // its bytes, and damaged data is a fault.
  bool InsertPicture(const QByteArray& group) {
    RtfPicture picture;
    const PictureStatus status = ReadRtfPictureCached(group, &picture);
    if (status != PictureStatus::Ok) {
      if (status != PictureStatus::Unsupported && status != PictureStatus::NotPicture) Fault(RtfStatus::BadPicture);
      return false;
    }
    FlushBytes();
    FlushText();
    QTextCharFormat format = CurrentFormat();
    SetPictureFormat(&format, picture, group);
    // Groups still waiting go on the picture character, as they would on a letter.
    if (!kept_.isEmpty()) {
      format.setProperty(kKeptGroupsProperty, kept_);
      kept_.clear();
    }
    RegisterPictureHandler(cursor_->document());
    cursor_->insertText(QString(QChar::ObjectReplacementCharacter), format);
    return true;
  }

  // The destination a group's first word opens.
  void EnterDestination(const QByteArray& word) {
    const Dest outer = cur_.dest;
    if (outer == Dest::Skip) return;  // nothing inside a group that is not read opens a table
    if (outer == Dest::BulletGroup) {
      cur_.dest = word == "pntxtb" ? Dest::BulletText : Dest::Skip;
      return;
    }
    if (word == "fonttbl") {
      cur_.dest = Dest::FontTable;
    } else if (word == "colortbl") {
      cur_.dest = Dest::ColorTable;
      colors_.clear();
      // -1 stands for a component not seen, which lets Literal tell an empty entry from black.
      red_ = green_ = blue_ = -1;
    } else if (word == "pntext") {
      cur_.dest = Dest::Skip;  // the bullet the control draws itself
    } else if (cur_.starred && word == "pn") {
      cur_.dest = outer == Dest::Text ? Dest::Bullet : Dest::Skip;
      bulletText_.clear();
      bulletBytes_.clear();
    } else if (cur_.starred || KeptDestinations().contains(word)) {
      // Groups are kept only in document text. Within a font table, as with "{\*\falt ...}" after
      // a name, the group is skipped and its text stays out of the name.
      if (outer == Dest::Text) {
        FlushText();
        cur_.dest = Dest::Keep;
        cur_.keepRoot = true;
        // \nonshppict is kept without this flag and the \pict inside it is skipped, so a second
        // form of the same picture adds no second character.
        cur_.picture = word == "pict" || (cur_.starred && word == "shppict");
      } else {
        cur_.dest = Dest::Skip;
      }
    }
  }

  // Control words and symbols.
  void Control() {
    ++pos_;  // the backslash
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      Symbol(c);
      return;
    }
    QByteArray word;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) {
      if (word.size() < kMaxWordLength) word += in_[pos_];
      ++pos_;
    }
    bool hasParam = false, negative = false;
    int64_t value = 0;
    // A minus counts only before a digit: "\li-720" has a parameter, while the hyphen of "\b-x" is
    // text.
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
      hasParam = true;
      // Accumulation stops once the value reaches 2^40, so the multiplication stays inside 64
      // bits. Later digits are still consumed, and Param clamps the result to an int.
      if (value < int64_t(1) << 40) value = value * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    if (negative) value = -value;
    // One space belongs to the word as its delimiter; a second one is text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    // The count comes from the input, so it is held to the bytes left. The data may contain braces
    // and backslashes, which would upset the group count if they were scanned.
    if (word == "bin") {
      // Binary data is never text: step over it whatever the destination.
      const int64_t n = std::clamp<int64_t>(value, 0, in_.size() - pos_);
      pos_ += qsizetype(n);
      return;
    }
    const bool first = cur_.first;
    cur_.first = false;
    // The destination is settled before Word runs, so \pict itself is already ignored as part of a
    // kept group.
    if (first) EnterDestination(word);
    Word(word, hasParam, value);
  }

  int Param(bool hasParam, int64_t value, int fallback) const {
    if (!hasParam) return fallback;
    return int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  }
  // Lengths in twips, kept where sums and products of them stay in range.
  static int Twips(bool hasParam, int n) { return hasParam ? std::clamp(n, -kMaxTwips, kMaxTwips) : 0; }

  void Symbol(char c) {
    switch (c) {
      case '\'': {
        if (pos_ + 1 < in_.size() + 0 && HexValue(in_[pos_]) >= 0 && HexValue(in_[pos_ + 1]) >= 0) {
          const int b = HexValue(in_[pos_]) * 16 + HexValue(in_[pos_ + 1]);
          pos_ += 2;
          TextByte(uint8_t(b));
        } else {
          // Nothing past the quote is consumed: after "\'zz" the letters zz are read as text.
          Fault(RtfStatus::BadEscape);
        }
        cur_.first = false;
        return;
      }
      case '*':
        // first stays true, because the word after "\*" is the one that names the destination.
        cur_.starred = cur_.first;
        return;
      case '\\': case '{': case '}':
        cur_.first = false;
        // Takes the path of ordinary bytes, so an escaped brace can stand in a font name or count
        // as a fallback character.
        TextByte(uint8_t(c));
        return;
      default: break;
    }
    cur_.first = false;
    if (cur_.dest != Dest::Text) return;
    if (Skipped()) return;
    switch (c) {
      case '~': Unit(0x00A0); break;
      case '-': Unit(0x00AD); break;
      case '_': Unit(0x2011); break;
      case '\r': case '\n': EndParagraph(); break;
      default: break;  // \| \: and the rest are not text
    }
  }

  bool Skipped() {
    if (skip_ <= 0) return false;
    --skip_;
    return true;
  }

  void Word(const QByteArray& w, bool hasParam, int64_t value) {
    // Pending bytes are appended before the word takes effect, since Append uses the current
    // format and would otherwise give the new one to older text.
    FlushBytes();
    const int n = Param(hasParam, value, 1);
    switch (cur_.dest) {
      case Dest::FontTable: FontWord(w, hasParam, n); return;
      case Dest::ColorTable:
        if (w == "red") red_ = n & 0xFF;
        else if (w == "green") green_ = n & 0xFF;
        else if (w == "blue") blue_ = n & 0xFF;
        return;
      case Dest::Text: break;
      case Dest::BulletText:
        if (w == "u" && hasParam && value >= -32768 && value <= 65535) {
          bulletText_ += QChar(char16_t(value < 0 ? value + 65536 : value));
          skip_ = cur_.uc;
        }
        return;
      default: return;
    }
    // Document words, taken wherever they stand.
    if (w == "ansicpg") {
      ansiCodePage_ = UINT(std::max(0, n));
      return;
    }
    if (w == "ansi") return;
    if (w == "mac") {
      ansiCodePage_ = pwcodepage::ResolveCodePage(2);
      return;
    }
    if (w == "deff") {
      deff_ = n;
      formatDirty_ = true;
      return;
    }
    if (w == "deflang") {
      deflang_ = n;
      formatDirty_ = true;
      return;
    }
    if (w == "uc") {
      cur_.uc = std::clamp(n, 0, 16);
      return;
    }
    if (w == "u") {
      if (!hasParam || value < -32768 || value > 65535) {
        Fault(RtfStatus::BadUnicode);
      } else {
        Unit(char16_t(value < 0 ? value + 65536 : value));
      }
      skip_ = cur_.uc;
      return;
    }
    if (Skipped()) return;
    CharState& ch = cur_.chr;
    PARAFORMAT2& pf = cur_.para;
    const PARAFORMAT2 before = pf;
    const bool on = !hasParam || n != 0;
    // Character words go through this: a change to ch without the dirty flag would leave the
    // cached format in use.
    auto charWord = [this](auto&& set) {
      set();
      formatDirty_ = true;
    };
    if (w == "par" || w == "sect" || w == "page") EndParagraph();
    else if (w == "tab") Unit(u'\t');
    else if (w == "line") Unit(0x2028);
    else if (w == "emdash") Unit(0x2014);
    else if (w == "endash") Unit(0x2013);
    else if (w == "emspace") Unit(0x2003);
    else if (w == "enspace") Unit(0x2002);
    else if (w == "bullet") Unit(0x2022);
    else if (w == "lquote") Unit(0x2018);
    else if (w == "rquote") Unit(0x2019);
    else if (w == "ldblquote") Unit(0x201C);
    else if (w == "rdblquote") Unit(0x201D);
    else if (w == "plain") charWord([&] { ch = CharState(); });
    else if (w == "b") charWord([&] { ch.bold = on; });
    else if (w == "i") charWord([&] { ch.italic = on; });
    else if (w == "ulnone") charWord([&] { ch.underline = false; });
    else if (w == "ul" || w == "uld" || w == "uldash" || w == "uldb" || w == "ulw" || w == "ulwave" ||
             w == "ulth" || w == "uldashd" || w == "uldashdd")
      charWord([&] { ch.underline = on; });
    else if (w == "strike") charWord([&] { ch.strike = on; });
    else if (w == "protect") charWord([&] { ch.protect = on; });
    else if (w == "super") charWord([&] { ch.script = 1; });
    else if (w == "sub") charWord([&] { ch.script = 2; });
    else if (w == "nosupersub") charWord([&] { ch.script = 0; });
    else if (w == "up") charWord([&] { ch.offset = std::clamp(Param(hasParam, value, 6), 0, 3276) * 10; });
    else if (w == "dn") charWord([&] { ch.offset = -std::clamp(Param(hasParam, value, 6), 0, 3276) * 10; });
    else if (w == "fs") charWord([&] { ch.halfPoints = hasParam ? std::clamp(n, 1, 3276) : kDefaultHalfPoints; });
    else if (w == "f") charWord([&] { ch.font = hasParam ? n : -1; });
    else if (w == "cf") charWord([&] { ch.color = hasParam ? n : 0; });
    else if (w == "highlight" || w == "cb") charWord([&] { ch.highlight = hasParam ? n : 0; });
    else if (w == "lang") charWord([&] { ch.lang = hasParam ? n : -1; });
    else if (w == "pard") {
      pf = DefaultPara();
      cur_.bulletChar = 0;
      cur_.pendingTabKind = 0;
    } else if (w == "ql") pf.wAlignment = PFA_LEFT;
    else if (w == "qc") pf.wAlignment = PFA_CENTER;
    else if (w == "qr") pf.wAlignment = PFA_RIGHT;
    else if (w == "qj") pf.wAlignment = PFA_JUSTIFY;
    else if (w == "li" || w == "fi") {
      // The word gives the left indent of all lines or the first line's offset from it; the
      // record keeps the first line's indent and the offset of the others.
      const LONG left = pf.dxStartIndent + pf.dxOffset;
      const LONG first = -pf.dxOffset;
      const LONG v = Twips(hasParam, n);
      const LONG newLeft = w == "li" ? v : left;
      const LONG newFirst = w == "fi" ? v : first;
      // \li720\fi-360 ends with both fields at 360: the first line starts at 360 and the others at
      // 720. Each word preserves the other's value, so their order does not matter.
      pf.dxOffset = -newFirst;
      pf.dxStartIndent = newLeft + newFirst;
    } else if (w == "ri") pf.dxRightIndent = Twips(hasParam, n);
    else if (w == "sb") pf.dySpaceBefore = Twips(hasParam, n);
    else if (w == "sa") pf.dySpaceAfter = Twips(hasParam, n);
    else if (w == "sl") {
      const int v = Twips(hasParam, n);
      // Zero is single spacing, a negative value an exact height and a positive one a minimum,
      // until \slmult turns it into a multiple.
      if (v == 0) pf.bLineSpacingRule = 0, pf.dyLineSpacing = 0;
      else if (v < 0) pf.bLineSpacingRule = 4, pf.dyLineSpacing = -v;
      else pf.bLineSpacingRule = 3, pf.dyLineSpacing = v;
    } else if (w == "slmult") {
      // Acts only on a minimum left by an earlier \sl, now read as 240ths of a line. Rule 5 counts
      // twentieths: \sl300\slmult1 gives 300 / 12 = 25, or 1.25 lines.
      if (on && pf.bLineSpacingRule == 3) {
        const LONG v = pf.dyLineSpacing;
        if (v == 360) pf.bLineSpacingRule = 1, pf.dyLineSpacing = 0;
        else if (v == 480) pf.bLineSpacingRule = 2, pf.dyLineSpacing = 0;
        else if (v == 240) pf.bLineSpacingRule = 0, pf.dyLineSpacing = 0;
        else pf.bLineSpacingRule = 5, pf.dyLineSpacing = v / 12;
      }
    } else if (w == "tqc") cur_.pendingTabKind = (cur_.pendingTabKind & 0xF0) | 1;
    else if (w == "tqr") cur_.pendingTabKind = (cur_.pendingTabKind & 0xF0) | 2;
    else if (w == "tqdec") cur_.pendingTabKind = (cur_.pendingTabKind & 0xF0) | 3;
    else if (w == "tldot") cur_.pendingTabKind = (cur_.pendingTabKind & 0x0F) | 0x10;
    else if (w == "tlhyph") cur_.pendingTabKind = (cur_.pendingTabKind & 0x0F) | 0x20;
    else if (w == "tlul") cur_.pendingTabKind = (cur_.pendingTabKind & 0x0F) | 0x30;
    else if (w == "tlth") cur_.pendingTabKind = (cur_.pendingTabKind & 0x0F) | 0x40;
    else if (w == "tleq") cur_.pendingTabKind = (cur_.pendingTabKind & 0x0F) | 0x50;
    else if (w == "tx" || w == "tb") {
      // The position takes the low 24 bits, with alignment and leader above it: \tqr\tldot\tx1440
      // is stored as 0x120005A0.
      const DWORD kind = w == "tb" ? 4 : cur_.pendingTabKind;
      // Cleared even when the stop is dropped for a full table or a missing number, so its kind
      // does not pass to the next stop.
      cur_.pendingTabKind = 0;
      if (pf.cTabCount < MAX_TAB_STOPS && hasParam && n >= 0)
        pf.rgxTabs[pf.cTabCount++] = LONG((DWORD(n) & 0xFFFFFF) | kind << 24);
    }
    // \ql on a paragraph already aligned left changes nothing and does not count, while \pard
    // counts even then. Once set, the flag holds for the rest of the run.
    if (w == "pard" || std::memcmp(&before, &pf, sizeof pf) != 0) paraWords_ = true;
  }

  // Font table.
  void FontWord(const QByteArray& w, bool hasParam, int n) {
    if (w == "f") {
      if (fontOpen_) EndFontEntry();
      fontOpen_ = true;
      fontNumber_ = hasParam ? n : 0;
      font_ = FontEntry();
      fontBytes_.clear();
      fontText_.clear();
    } else if (w == "fcharset") {
      font_.charset = n & 0xFF;
    } else if (w == "fprq") {
      font_.pitchAndFamily = (font_.pitchAndFamily & 0xF0) | (n & 0x0F);
    } else if (w == "u") {
      // Earlier bytes are decoded first to keep the characters of the name in order.
      FlushFontBytes();
      if (hasParam && n >= -32768 && n <= 65535) fontText_ += QChar(char16_t(n < 0 ? n + 65536 : n));
    } else {
      static const QHash<QByteArray, int> families = {{"fnil", 0x00},    {"froman", 0x10}, {"fswiss", 0x20},
                                                      {"fmodern", 0x30}, {"fscript", 0x40}, {"fdecor", 0x50},
                                                      {"ftech", 0x00},   {"fbidi", 0x00}};
      const auto it = families.find(w);
      if (it != families.end()) font_.pitchAndFamily = (font_.pitchAndFamily & 0x0F) | it.value();
    }
  }

  UINT CodePageOfFontCharset(int charset) const {
    if (charset == DEFAULT_CHARSET) return ansiCodePage_;
    return pwfonts::CodePageOfCharset(BYTE(charset));
  }

  void FlushFontBytes() {
    if (fontBytes_.isEmpty()) return;
    fontText_ += pwcodepage::ToUnicode(CodePageOfFontCharset(font_.charset), fontBytes_);
    fontBytes_.clear();
  }

  // Bytes still waiting are decoded with the charset known by now, so \fcharset may also follow
  // the name. A font number defined twice keeps its last entry.
  void EndFontEntry() {
    FlushFontBytes();
    font_.name = pwfonts::LocalFamilyName(fontText_.trimmed());
    fonts_[fontNumber_] = font_;
    fontOpen_ = false;
    fontBytes_.clear();
    fontText_.clear();
    formatDirty_ = true;
  }

  // Text.
  void Literal(uint8_t b) {
    if (cur_.dest == Dest::ColorTable && b == ';') {
      // In "{\colortbl;\red255;}" the first entry has no component and stays empty, meaning the
      // automatic colour; the second is 255, 0, 0, as missing components count as zero.
      colors_.push_back(red_ < 0 && green_ < 0 && blue_ < 0
                            ? std::optional<QColor>()
                            : std::optional<QColor>(QColor(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0))));
      red_ = green_ = blue_ = -1;
      formatDirty_ = true;
      return;
    }
    cur_.first = false;
    TextByte(b);
  }

  void TextByte(uint8_t b) {
    if (cur_.dest == Dest::FontTable) {
      if (!fontOpen_) return;
      if (b == ';') EndFontEntry();
      else fontBytes_ += char(b);
      return;
    }
    if (cur_.dest == Dest::BulletText) {
      if (!Skipped()) bulletBytes_ += char(b);
      return;
    }
    if (cur_.dest != Dest::Text) return;
    if (Skipped()) return;
    if (b == '\t') {
      FlushBytes();
      Unit(u'\t');
      return;
    }
    const UINT cp = CurrentCodePage();
    if (!bytes_.isEmpty() && cp != bytesCodePage_) FlushBytes();
    bytesCodePage_ = cp;
    // Collected instead of decoded one at a time, because a double-byte character arrives here as
    // two separate bytes.
    bytes_ += char(b);
  }

  void FlushBytes() {
    if (bytes_.isEmpty()) return;
    const QByteArray bytes = bytes_;
    bytes_.clear();
    Append(pwcodepage::ToUnicode(bytesCodePage_, bytes));
  }

  void Unit(char16_t u) {
    FlushBytes();
    if (cur_.dest != Dest::Text) return;
    Append(QString(QChar(u)));
  }

  // The character the bullet group gave; 0 for none or the standard bullet.
  int BulletOfGroup() const {
    QString t = bulletText_;
    if (t.isEmpty() && !bulletBytes_.isEmpty()) {
      // Tested before decoding, since 0xB7 is not the same character in every code page.
      if (bulletBytes_ == QByteArray("\xb7")) return 0;
      t = pwcodepage::ToUnicode(CurrentCodePage(), bulletBytes_);
    }
    if (t.isEmpty()) return 0;
    const char16_t c = t.at(0).unicode();
    return c == 0x00B7 || c == 0x2022 || c < 0x20 ? 0 : int(c);
  }

  // A font number without a table entry counts as the default charset, and so gets the document's
  // code page.
  UINT CurrentCodePage() const {
    const auto it = fonts_.find(cur_.chr.font >= 0 ? cur_.chr.font : deff_);
    return CodePageOfFontCharset(it == fonts_.end() ? DEFAULT_CHARSET : it->second.charset);
  }

  // Built from the character state, the font and colour tables, \deff and \deflang, then cached.
  // Code that changes one of these must set formatDirty_.
  QTextCharFormat CurrentFormat() {
    if (!formatDirty_) return format_;
    const CharState& ch = cur_.chr;
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_BOLD | CFM_WEIGHT | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SUBSCRIPT |
                CFM_SIZE | CFM_COLOR | CFM_BACKCOLOR;
    DWORD fx = 0;
    if (ch.bold) fx |= CFE_BOLD;
    if (ch.italic) fx |= CFE_ITALIC;
    if (ch.underline) fx |= CFE_UNDERLINE;
    if (ch.strike) fx |= CFE_STRIKEOUT;
    if (ch.script == 1) fx |= CFE_SUPERSCRIPT;
    if (ch.script == 2) fx |= CFE_SUBSCRIPT;
    if (ch.protect) {
      cf.dwMask |= CFM_PROTECTED;
      fx |= CFE_PROTECTED;
    }
    if (ch.offset) {
      cf.dwMask |= CFM_OFFSET;
      cf.yOffset = ch.offset;
    }
    cf.wWeight = WORD(ch.bold ? 700 : 400);
    // Half points to twips: 24 becomes 240.
    cf.yHeight = ch.halfPoints * 10;
    const auto it = fonts_.find(ch.font >= 0 ? ch.font : deff_);
    if (it != fonts_.end()) {
      cf.dwMask |= CFM_FACE | CFM_CHARSET;
      // One unit of szFaceName is left for the terminating zero, which the cleared record already
      // holds.
      const QString face = it->second.name.left(LF_FACESIZE - 1);
      std::copy(face.utf16(), face.utf16() + face.size(), cf.szFaceName);
      cf.bCharSet = BYTE(it->second.charset);
      cf.bPitchAndFamily = BYTE(it->second.pitchAndFamily);
    }
    const int lang = ch.lang >= 0 ? ch.lang : deflang_;
    if (lang >= 0) {
      cf.dwMask |= CFM_LCID;
      cf.lcid = LCID(lang);
    }
    auto colorAt = [this](int i) -> std::optional<QColor> {
      if (i < 0 || size_t(i) >= colors_.size()) return std::nullopt;
      return colors_[size_t(i)];
    };
    if (const std::optional<QColor> c = colorAt(ch.color)) cf.crTextColor = RefOfColor(*c);
    else fx |= CFE_AUTOCOLOR;
    // Highlight 0 means none whatever the table's first entry holds, while text colour 0 is looked
    // up like other numbers.
    if (const std::optional<QColor> c = ch.highlight ? colorAt(ch.highlight) : std::nullopt)
      cf.crBackColor = RefOfColor(*c);
    else fx |= CFE_AUTOBACKCOLOR;
    cf.dwEffects = fx;
    format_ = QTextCharFormat();
    ApplyCharFormat(cf, &format_);
    formatDirty_ = false;
    return format_;
  }

  void Append(const QString& s) {
    if (s.isEmpty()) return;
    const QTextCharFormat f = CurrentFormat();
    // textFormat_ still describes the waiting text, so that text goes in before the new format is
    // noted.
    if (!text_.isEmpty() && f != textFormat_) FlushText();
    textFormat_ = f;
    if (!kept_.isEmpty()) {
      // The groups stay in front of the character that followed them.
      FlushText();
      QTextCharFormat marked = f;
      marked.setProperty(kKeptGroupsProperty, kept_);
      kept_.clear();
      // A single character carries the groups: of "AB", the A goes in marked at once and the B
      // waits unmarked.
      cursor_->insertText(s.left(1), marked);
      text_ = s.mid(1);
      return;
    }
    text_ += s;
  }

  void FlushText() {
    if (text_.isEmpty()) return;
    cursor_->insertText(text_, textFormat_);
    text_.clear();
  }

  QTextBlockFormat BlockFormat() {
    QTextBlockFormat bf;
    ApplyParaFormat(cur_.para, &bf);
    if (cur_.bulletChar > 0 && cur_.para.wNumbering == PFN_BULLET) bf.setProperty(kBulletCharProperty, cur_.bulletChar);
    // These groups had no character after them in the paragraph. Taking them empties kept_, so
    // this method is to be called once for a paragraph.
    if (!kept_.isEmpty()) {
      bf.setProperty(kKeptEndGroupsProperty, kept_);
      kept_.clear();
    }
    return bf;
  }

  void EndParagraph() {
    FlushBytes();
    FlushText();
    // The paragraph state in force at the end is used, so words that come after the text still
    // shape it.
    cursor_->setBlockFormat(BlockFormat());
    // A length of 1 is the block separator alone: an empty paragraph has no text to hold its font,
    // so the block takes the character format.
    if (cursor_->block().length() == 1) cursor_->setBlockCharFormat(CurrentFormat());
    // The new block starts plain, but cur_.para carries over and is applied at that block's own
    // end, unless \pard or other words change it first.
    cursor_->insertBlock(QTextBlockFormat(), CurrentFormat());
  }

  // The paragraph the RTF ends in takes its format only when the RTF gave one, so that text
  // streamed into a paragraph leaves the paragraph as it was.
  void Finish() {
    FlushBytes();
    FlushText();
    if (paraWords_) {
      cursor_->setBlockFormat(BlockFormat());
    } else if (!kept_.isEmpty()) {
      // Starts from the format the paragraph already has, so only the groups are added.
      QTextBlockFormat bf = cursor_->blockFormat();
      bf.setProperty(kKeptEndGroupsProperty, kept_);
      kept_.clear();
      cursor_->setBlockFormat(bf);
    }
    if (cursor_->block().length() == 1) cursor_->setBlockCharFormat(CurrentFormat());
  }

  QByteArrayView in_;
  qsizetype pos_ = 0;
  QTextCursor* cursor_;
  RtfStatus status_ = RtfStatus::Ok;
  // States of the enclosing groups, without cur_: one entry means the document's own group is the
  // current one.
  std::vector<Group> stack_;
  Group cur_;
  int overflow_ = 0;
  int skip_ = 0;
  UINT ansiCodePage_ = 1252;
  int deff_ = 0;
  int deflang_ = -1;
  std::map<int, FontEntry> fonts_;
  bool fontOpen_ = false;
  int fontNumber_ = 0;
  FontEntry font_;
  QByteArray fontBytes_;
  QString fontText_;
  std::vector<std::optional<QColor>> colors_;
  int red_ = -1, green_ = -1, blue_ = -1;
  QByteArray bytes_;
  UINT bytesCodePage_ = 1252;
  QString text_;
  // The text of the bullet group being read.
  QString bulletText_;
  QByteArray bulletBytes_;
  QTextCharFormat textFormat_;
  QTextCharFormat format_;
  bool formatDirty_ = true;
  QByteArray kept_;
  bool paraWords_ = false;
};

}  // namespace

RtfStatus ReadRtf(QByteArrayView rtf, QTextDocument* document) {
  // Happens before the bytes are looked at, so input that is not RTF leaves the document empty.
  document->clear();
  QTextCursor cursor(document);
  return ReadRtfAtCursor(rtf, &cursor);
}

RtfStatus ReadRtfAtCursor(QByteArrayView rtf, QTextCursor* cursor) {
  // Within one edit block, undo takes back the removed selection and the insertion together.
  cursor->beginEditBlock();
  cursor->removeSelectedText();
  Reader reader(rtf, cursor);
  const RtfStatus status = reader.Run();
  cursor->endEditBlock();
  return status;
}

}  // namespace pwrichedit
