/*
 * Ranks two key cells for the row sort. The kinds are compared first; two numbers then go by
 * value, and two texts by a collator after folding. Direction only negates the finished order,
 * which the empty-cell case bypasses by returning early.
 */
#include "core/sorting.h"

#include <QCollator>
#include <QLocale>

namespace {

// Folds what the compare ignores: half-width forms, hiragana against katakana, and case.
QString FoldForCompare(const QString& text) {
  QString folded;
  folded.reserve(text.size());
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    // For example, U+FF21 less 0xFEE0 is 0x41, a plain A, and hiragana U+3042 plus 0x60 is
    // katakana U+30A2.
    if (u >= 0xFF01 && u <= 0xFF5E)
      folded += QChar(char16_t(u - 0xFEE0));  // full-width ASCII
    else if (u >= 0xFF61 && u <= 0xFF9F)
      folded += QString(ch).normalized(QString::NormalizationForm_KC);  // half-width kana
    else if (u >= 0x3041 && u <= 0x3096)
      folded += QChar(char16_t(u + 0x60));  // hiragana to katakana
    else
      folded += ch;
  }
  // Joins a half-width sound mark with its kana.
  return folded.normalized(QString::NormalizationForm_C).toCaseFolded();
}

int CompareTexts(const QString& a, const QString& b) {
  // Built once, with the default locale of the first call; a later change of that locale has no
  // effect here.
  static QCollator collator = [] {
    QCollator c{QLocale()};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  const int order = collator.compare(FoldForCompare(a), FoldForCompare(b));
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

int CompareSortKeyCells(const SortKeyCell& a, const SortKeyCell& b, int16_t direction) {
  const uint8_t kindA = a.kind & kCellKindMask;
  const uint8_t kindB = b.kind & kCellKindMask;
  int order = 0;
  if (kindA == kCellKindText && kindB == kCellKindText) {
    order = CompareTexts(a.text, b.text);
  } else if (kindA == kCellKindNumber && kindB == kCellKindNumber) {
    order = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
  } else if (kindA == kindB) {
    return 0;
  } else if (kindA == 0 || kindB == 0) {
    // Empty cells go last whatever the direction.
    return kindA == 0 ? 1 : -1;
  } else if (kindA == kCellKindText && kindB == kCellKindNumber) {
    // Ascending order puts numbers before text; descending reverses that.
    order = 1;
  } else if (kindA == kCellKindNumber && kindB == kCellKindText) {
    order = -1;
  } else {
    return 0;
  }
  return direction == kSortDescending ? -order : order;
}
