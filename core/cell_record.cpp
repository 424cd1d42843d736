/*
 * Fills and measures a cell record in which the flags tell whether the number or the text of the
 * value union is live.
 */
#include "core/cell_record.h"

#include <algorithm>

void CellRecord::SetNumber(double value, uint16_t format, bool withFormat) {
  flags = kCellNumber | (withFormat ? kCellHasFormat : 0);
  v.number.value = value;
  v.number.carried[0] = v.number.carried[1] = 0;
  v.number.format = format;
}

void CellRecord::SetText(const char16_t* text, int32_t length) {
  flags = kCellText;
  // A length of 300 becomes 255, which leaves element 255, the last, for the terminator; a
  // negative length gives an empty text.
  length = std::clamp(length, 0, kCellTextMax);
  std::copy(text, text + length, v.text);
  v.text[length] = 0;
}

int32_t CellRecord::TextLength() const {
  int32_t n = 0;
  while (n < kCellTextMax && v.text[n]) ++n;
  return n;
}
