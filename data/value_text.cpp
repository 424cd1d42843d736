/*
 * Turns a number into text under its format word. The word's top bit selects the date path;
 * otherwise the high byte selects currency or plain number formatting, and the low byte can carry
 * the decimals. The record conversion picks a word from the cell's flags, uses that same path, and
 * writes the result back into the cell.
 */
#include "data/value_text.h"

#include "data/cell_table.h"
#include "text/formats/display_formats.h"
#include "core/intl_data_mgr.h"

// The low four bits are the kind; bits 4 to 6 are ignored, so 0x41 counts as kind 1.
bool IsCurrencyFormatKind(int kindByte) {
  if (kindByte & 0x80) return false;
  const int kind = kindByte & 0x0F;
  return kind == 1 || (kind >= 7 && kind <= 11);
}

int16_t FormatValueText(const double* value, char16_t* out, int formatWord, int extra) {
  (void)extra;
  InternationalDataMgr* mgr = GetIntlDataMgr();
  if (!mgr || !value || !out) return 1;
  out[0] = 0;
  const int word = formatWord & 0xFFFF;
  const int highByte = (word >> 8) & 0xFF;
  // 1.
  if (word & kNumberFormatDateTime) {
    DateFormatRequest request{};
    request.flags = kDateRequestStyles;
    if (highByte != 0) request.flags |= kDateRequestLocale;
    if (word & 0x7000) request.flags |= kDateRequestTime;
    if (word & 0x0F00) request.flags |= kDateRequestDate;
    request.styles = highByte;
    if (!mgr->SerialToDateTime(*value, &request.second, &request.minute, &request.hour,
                               &request.day, &request.month, &request.year))
      return 1;
    mgr->FormatDateTime(request, out, kValueTextChars + 1);
    return 0;
  }
  // 2.
  const int kindByte = highByte;
  if (IsCurrencyFormatKind(kindByte)) {
    // Currency passes -1 for the digits, so the low byte of the word has no effect here.
    mgr->FormatCurrency(*value, kindByte & 0x70, 0, out, kValueTextChars + 1, -1);
    return 0;
  }
  uint32_t kind = uint32_t(kindByte);
  if ((kindByte & 0x0F) == 13 || (kindByte & 0x0F) == 14) kind |= kFormatKindX10Flag;
  // A word below 256 has kind 0 and its low byte is ignored: 0x0302 gives kind 3 with 2 decimals,
  // while 0x0002 gives the general form.
  const uint8_t decimals = word < 256 ? kDecimalsGeneral : uint8_t(word & 0xFF);
  mgr->FormatNumber(*value, kind, decimals, out, kValueTextChars + 1);
  // 3.
  return 0;
}

int FormatCurrency(const double* value, char16_t* out, int locale, int digits) {
  InternationalDataMgr* mgr = GetIntlDataMgr();
  if (!mgr || !value || !out) return 1;
  out[0] = 0;
  mgr->FormatCurrency(*value, 1, locale, out, kValueTextChars + 1, digits);
  return 0;
}

int32_t NumberRecToText(CellRecord* record) {
  if (!record) return 0;
  if (!(record->flags & kCellNumber)) return record->TextLength();
  const double value = record->v.number.value;
  uint16_t format = 0;
  // The cell's own format wins over the date default; with neither flag the word stays 0, the
  // general form.
  if (record->flags & kCellHasFormat)
    format = record->v.number.format;
  else if (record->flags & kCellDateTime)
    format = kDateTimeDefaultFormat;
  char16_t text[kValueTextChars + 1] = {};
  if (FormatValueText(&value, text, format, 0) != 0 || text[0] == 0) {
    // The locale formatter could not write it: the plain general form still says the number.
    char general[64] = {};
    FormatGeneralNumber(general, value);
    int32_t i = 0;
    for (; general[i] && i < kValueTextChars; ++i) text[i] = char16_t(uint8_t(general[i]));
    text[i] = 0;
  }
  int32_t length = 0;
  while (length < kValueTextChars && text[length]) ++length;
  // The alignment flag is taken before SetText and put back after it, so it survives whatever
  // SetText does to the flags.
  const uint8_t keep = record->flags & kCellHasAlignment;
  record->SetText(text, length);
  record->flags |= keep;
  return length;
}
