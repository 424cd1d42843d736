// Formatted text in a rectangle, laid out in logical units with the context's font and drawn line
// by line with ExtTextOutW.
#include <QTextBoundaryFinder>
#include <algorithm>
#include <set>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

constexpr char16_t kEllipsis[] = u"...";

struct Paragraph {
  QString text;
  // Positions count after the '&' marks are removed: "Sa&ve" gives text "Save" and index 2. An
  // index can equal the text size when a mark stands right before a line break, so users must
  // check the range.
  std::set<int> underlined;  // indices in text of characters marked with '&'
};

struct Line {
  QString text;
  int start = 0;  // index of its first character in the paragraph
  // Points into the paragraph vector held by Format, which must outlive the lines and not be
  // resized while they exist.
  const Paragraph* paragraph = nullptr;
};

class Formatter {
 public:
  Formatter(HDC dc, UINT format, int tabChars) : dc_(dc), format_(format) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    lineHeight_ = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    ascent_ = tm.tmAscent;
    // Both factors are at least 1, so the divisions by the tab width in Width and Draw never
    // divide by zero.
    tabWidth_ = std::max(1, tm.tmAveCharWidth) * std::max(1, tabChars);
  }

  int lineHeight() const { return lineHeight_; }
  int ascent() const { return ascent_; }
  bool expandTabs() const { return format_ & DT_EXPANDTABS; }

  int Plain(const QString& s) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, reinterpret_cast<const WCHAR*>(s.utf16()), int(s.size()), &size);
    return size.cx;
  }

  // Width with tabs taken to the next stop from the start of the line.
  int Width(const QString& s) const {
    if (!expandTabs() || !s.contains(u'\t')) return Plain(s);
    int x = 0;
    const QStringList pieces = s.split(u'\t');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
      // A tab always moves forward, even from an exact stop: with stops every 40 units, 39 goes to
      // 40 and 40 goes to 80.
      if (i > 0) x = (x / tabWidth_ + 1) * tabWidth_;
      x += Plain(pieces[i]);
    }
    return x;
  }

  // Draws a line at (x, y), each tab-separated piece at its stop.
  void Draw(const QString& s, int x, int y, const RECT* clip) const {
    const UINT options = clip ? ETO_CLIPPED : 0;
    const QStringList pieces = expandTabs() ? s.split(u'\t') : QStringList{s};
    int pen = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
      // Must match the stop arithmetic in Width, or alignment and underlines would drift from the
      // drawn text. The pen is relative to the line start, so x does not shift the stops.
      if (i > 0) pen = (pen / tabWidth_ + 1) * tabWidth_;
      const QString& p = pieces[i];
      if (!p.isEmpty())
        ExtTextOutW(dc_, x + pen, y, options, clip, reinterpret_cast<const WCHAR*>(p.utf16()),
                    UINT(p.size()), nullptr);
      pen += Plain(p);
    }
  }

 private:
  HDC dc_;
  UINT format_;
  int lineHeight_ = 0, ascent_ = 0, tabWidth_ = 8;
};

// Splits the text at line breaks and strips '&' marks in one pass. There is at least one
// paragraph, even for empty text, and a trailing line break adds an empty one. With DT_SINGLELINE,
// line breaks stay in the text as ordinary characters.
std::vector<Paragraph> Paragraphs(const QString& all, UINT format) {
  std::vector<Paragraph> out;
  Paragraph current;
  const bool prefixes = !(format & DT_NOPREFIX);
  for (qsizetype i = 0; i < all.size(); ++i) {
    const QChar c = all[i];
    if (!(format & DT_SINGLELINE) && (c == u'\r' || c == u'\n')) {
      if (c == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n') ++i;
      out.push_back(std::move(current));
      current = Paragraph();
      continue;
    }
    // "&&" yields one literal '&'. A single '&' is dropped and the next character, added on the
    // following pass, gets the mark; a '&' at the very end just disappears.
    if (prefixes && c == u'&') {
      if (i + 1 < all.size() && all[i + 1] == u'&') {
        current.text += u'&';
        ++i;
      } else if (i + 1 < all.size() && !(format & DT_HIDEPREFIX)) {
        current.underlined.insert(int(current.text.size()));
      }
      continue;
    }
    current.text += c;
  }
  out.push_back(std::move(current));
  return out;
}

// The line breaks of a paragraph in a width: after spaces and wherever the line-break rules allow
// (between CJK characters); a piece wider than the width stands alone on its line.
void Wrap(const Formatter& f, const Paragraph& p, int width, std::vector<Line>* lines) {
  const QString& s = p.text;
  // An empty paragraph still takes up a line, which keeps blank lines in the height.
  if (s.isEmpty()) {
    lines->push_back(Line{QString(), 0, &p});
    return;
  }
  std::vector<int> breaks;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Line, s);
  for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary())
    breaks.push_back(int(b));
  // The end of the text must be the last break, so the loop below has a valid break to take until
  // all the text is used.
  if (breaks.empty() || breaks.back() != s.size()) breaks.push_back(int(s.size()));
  // Spaces at the end of a line count neither towards its width nor in its text, though the next
  // line still starts after them.
  auto trimmed = [&s](int from, int to) {
    while (to > from && s[to - 1] == u' ') --to;
    return s.mid(from, to - from);
  };
  int start = 0;
  size_t next = 0;
  while (start < s.size()) {
    while (next < breaks.size() && breaks[next] <= start) ++next;
    // Starting with the nearest break, whether it fits or not, guarantees progress. For "one two
    // six" with breaks 4, 8 and 11, if "one two" fits but the whole does not, take ends at break 8
    // and the next line starts at "six".
    size_t take = next;
    for (size_t k = next; k < breaks.size(); ++k) {
      if (f.Width(trimmed(start, breaks[k])) > width) break;
      take = k;
    }
    const int end = breaks[take];
    lines->push_back(Line{trimmed(start, end), start, &p});
    start = end;
    next = take + 1;
  }
}

// The longest shortening of a line with "..." that fits width.
QString Shorten(const Formatter& f, const QString& s, int width, UINT format) {
  if (f.Width(s) <= width) return s;
  const QString dots = QString::fromUtf16(kEllipsis);
  if (format & DT_PATH_ELLIPSIS) {
    const qsizetype cut = std::max(s.lastIndexOf(u'\\'), s.lastIndexOf(u'/'));
    if (cut > 0) {
      const QString head = s.left(cut), tail = s.mid(cut);
      // Takes characters from the end of the directory part and keeps the last separator and name:
      // "C:\dir\file" is tried as "C:\dir...\file", then "C:\di...\file", down to "...\file".
      for (qsizetype n = head.size(); n >= 0; --n) {
        const QString t = head.left(n) + dots + tail;
        if (f.Width(t) <= width) return t;
      }
      // Even the bare name is too wide, so it is cut from its end. Clearing the path flag keeps
      // this call from coming back here.
      return Shorten(f, dots + tail, width, (format & ~DT_PATH_ELLIPSIS) | DT_END_ELLIPSIS);
    }
  }
  for (qsizetype n = s.size() - 1; n >= 0; --n) {
    const QString t = s.left(n) + dots;
    if (f.Width(t) <= width) return t;
  }
  // Reached when even the dots are wider than the width; they are returned anyway.
  return dots;
}

int Format(HDC dc, const QString& all, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
  if (!rect || !pwgdi::TextFontOfDC(dc)) return 0;
  int tabChars = params                  ? params->iTabLength
                 : (format & DT_TABSTOP) ? int((format >> 8) & 0xFF)
                                         : 8;
  if (tabChars <= 0) tabChars = 8;
  // DT_TABSTOP takes bits 8 to 15 for its count, which then are no flags.
  if (format & DT_TABSTOP) format &= ~UINT(0xFF00);
  // Built after the tab count is cleared from format, since the DT_EXTERNALLEADING bit read by the
  // constructor lies in that range.
  const Formatter f(dc, format, tabChars);
  const int left = rect->left + (params ? params->iLeftMargin : 0);
  const int right = rect->right - (params ? params->iRightMargin : 0);
  const int width = right - left;

  std::vector<Paragraph> paragraphs = Paragraphs(all, format);
  std::vector<Line> lines;
  for (const Paragraph& p : paragraphs) {
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
      Wrap(f, p, width, &lines);
    else
      lines.push_back(Line{p.text, 0, &p});
  }
  // Skipped when measuring, so DT_CALCRECT reports the size of the full text.
  if (!(format & DT_CALCRECT) && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)))
    for (Line& l : lines) l.text = Shorten(f, l.text, width, format);
  if (params) params->uiLengthDrawn = UINT(all.size());

  const int h = f.lineHeight();
  const int total = h * int(lines.size());
  int top = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = rect->top + (rect->bottom - rect->top - h) / 2;
    else if (format & DT_BOTTOM)
      top = rect->bottom - h;
  }
  // The height is measured from the top of the rectangle to the bottom of the text: a 20-unit line
  // centred in 100 units starts at 40 and gives 60.
  const int answer =
      (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? top - rect->top + h : total;

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, f.Width(l.text));
    // left already includes the left margin, so the new width covers both margins.
    rect->right = left + widest + (params ? params->iRightMargin : 0);
    rect->bottom = rect->top + total;
    return answer;
  }

  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  // The positions below are top-left corners, so the alignment is set to match and the caller's is
  // restored at the end.
  const UINT align = SetTextAlign(dc, TA_LEFT | TA_TOP);
  const COLORREF textColor = GetTextColor(dc);
  int y = top;
  for (const Line& l : lines) {
    const int w = f.Width(l.text);
    int x = left;
    if (format & DT_CENTER)
      x = left + (width - w) / 2;
    else if (format & DT_RIGHT)
      x = right - w;
    if (!(format & DT_PREFIXONLY)) f.Draw(l.text, x, y, clip);
    // Marked characters are underlined just below the baseline, in the text colour.
    for (int index : l.paragraph->underlined) {
      // Turns the paragraph index into one within this line; marks on other lines or on trimmed
      // spaces fall outside and are skipped.
      const int at = index - l.start;
      if (at < 0 || at >= l.text.size()) continue;
      // Measuring the text up to and including the character places the bar correctly after tabs
      // too.
      const int from = f.Width(l.text.left(at)), to = f.Width(l.text.left(at + 1));
      RECT bar{x + from, y + f.ascent() + 1, x + to, y + f.ascent() + 2};
      // FillRect takes no clip rectangle, so the bar is cut at the sides here; being one unit
      // high, it is dropped whole if it crosses the top or bottom.
      if (clip) {
        bar.left = std::max(bar.left, clip->left);
        bar.right = std::min(bar.right, clip->right);
        if (bar.top < clip->top || bar.bottom > clip->bottom) continue;
      }
      HBRUSH brush = CreateSolidBrush(textColor);
      FillRect(dc, &bar, brush);
      DeleteObject(brush);
    }
    y += h;
  }
  SetTextAlign(dc, align);
  return answer;
}

// A negative count means the text ends at its first null character.
QString TextOf(const WCHAR* text, int count) {
  if (count < 0) {
    count = 0;
    while (text[count]) ++count;
  }
  return QString(reinterpret_cast<const QChar*>(text), count);
}

}  // namespace

int DrawTextW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format) {
  if (!text || count < -1) return 0;
  return Format(dc, TextOf(text, count), rect, format, nullptr);
}

int DrawTextExW(HDC dc, WCHAR* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
  if (!text || count < -1 || (params && params->cbSize != sizeof(DRAWTEXTPARAMS))) return 0;
  // DT_TABSTOP is removed because the tab length comes from params here, or is 8 without them;
  // bits 8 to 15 therefore keep their meaning as flags.
  return Format(dc, TextOf(text, count), rect, format & ~DT_TABSTOP, params);
}
