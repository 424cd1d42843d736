/*
 * Converts between zero-based cell positions and the text the range dialogs show. Parsing reads
 * the column, an optional separator and the row, then requires the text to be used up and the cell
 * to lie inside the limits before it writes a result.
 */
#include "exchange/dx_cell_reference.h"

namespace {

constexpr qsizetype kMaxReferenceText = 259;
// Past this a number cannot name a cell of any sheet; reading stops growing it.
constexpr int64_t kNumberCap = int64_t(1) << 40;

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

void SkipBlanks(QStringView text, qsizetype* at) {
  while (*at < text.size() && IsBlank(text[*at])) ++*at;
}

int64_t ReadNumber(QStringView text, qsizetype* at) {
  int64_t n = 0;
  while (*at < text.size() && IsDigit(text[*at])) {
    // Digits past the cap are still consumed but no longer added, so a long number cannot overflow
    // and is refused later by the limits.
    if (n < kNumberCap) n = n * 10 + (text[*at].unicode() - u'0');
    ++*at;
  }
  return n;
}

}  // namespace

QString DXFormatCellReference(int32_t row, int32_t column) {
  QString letters;
  if (column >= 0) {
    // Bijective base 26: A is 0, Z 25, AA 26.
    int64_t n = int64_t(column) + 1;
    // Column 27 starts as n = 28: 27 % 26 gives B, n becomes 1 and gives A, so the text is AB.
    while (n > 0) {
      letters.prepend(QChar(u'A' + char16_t((n - 1) % 26)));
      n = (n - 1) / 26;
    }
  }
  QString out = letters + u':';
  if (row >= 0) out += QString::number(int64_t(row) + 1);
  return out;
}

int ParseCellReference(QStringView text, const DXCellLimits& limits, int32_t* row,
                       int32_t* column) {
  text = text.left(kMaxReferenceText);
  qsizetype at = 0;
  SkipBlanks(text, &at);
  if (at >= text.size()) return 0;
  int64_t col = 0;
  if (IsLetter(text[at])) {
    col = text[at].toUpper().unicode() - u'A';
    ++at;
    while (at < text.size() && IsLetter(text[at])) {
      // The extra 26 counts the shorter names that come first: in AB, A gives 0 and B makes 0 * 26
      // + 26 + 1 = 27.
      if (col < kNumberCap) col = col * 26 + 26 + (text[at].toUpper().unicode() - u'A');
      ++at;
    }
  } else if (IsDigit(text[at])) {
    col = ReadNumber(text, &at);
  } else {
    return 0;
  }
  SkipBlanks(text, &at);
  if (at < text.size() && (text[at] == u'-' || text[at] == u':' || text[at] == u',')) ++at;
  SkipBlanks(text, &at);
  // The row is required, so the text C: that formatting gives for row -1 does not parse.
  if (at >= text.size() || !IsDigit(text[at])) return 0;
  // Row 0 becomes -1 here and is refused by the limit check.
  const int64_t r = ReadNumber(text, &at) - 1;
  SkipBlanks(text, &at);
  if (at != text.size()) return 0;
  // Inside the sheet: an index equal to the maximum is one past it.
  if (r < 0 || r >= limits.maxRows || col < 0 || col >= limits.maxColumns) return 0;
  if (row) *row = int32_t(r);
  if (column) *column = int32_t(col);
  return 1;
}
