#include "data/cell_text.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/utilities.h"
#include "data/cell_range_writer.h"
#include "data/cell_table.h"
#include "data/entry_text.h"
#include "platform/codepage/codepage.h"
#include "toolbox/memory.h"

namespace {

// A field's place and its bytes in the shared byte store.
struct TextField {
  int32_t row;
  int32_t column;
  uint32_t offset;
  uint32_t length;
};

bool Trailing(uint16_t options, const TextField& f) {
  if (!(options & kParseAllowTrailingText)) return false;
  if ((options & kParseExactFirstColumn) && f.column == 0) return false;
  if ((options & kParseExactFirstRow) && f.row == 0) return false;
  return true;
}

// The field's cell: a number, a date or time with its format word, or a text.
CellRecord ClassifyField(const TextField& f, const std::string& store, uint16_t options) {
  const QString decoded =
      pwcodepage::ToUnicode(CP_ACP, QByteArrayView(store.data() + f.offset, qsizetype(f.length)));
  char16_t entry[kEntryChars] = {};
  const qsizetype n = std::min<qsizetype>(decoded.size(), kTextFieldMaxChars);
  std::copy_n(reinterpret_cast<const char16_t*>(decoded.utf16()), n, entry);
  entry[n] = 0;
  const int16_t code = ParseEntryText(entry, Trailing(options, f) ? 1 : 0);
  CellRecord cell;
  switch (code) {
    case kEntryDate: cell.SetNumber(EntryValue(entry), 0x8100, true); break;
    case kEntryTime: cell.SetNumber(EntryValue(entry), 0xA000, true); break;
    case kEntryDateTime: cell.SetNumber(EntryValue(entry), 0xA100, true); break;
    case kEntryInteger:
    case kEntryDecimal:
    case kEntryExponent:
    case kEntryPercent: cell.SetNumber(EntryValue(entry)); break;
    default: {
      int32_t length = 0;
      while (length < kTextFieldMaxChars && entry[length]) ++length;
      cell.SetText(entry, length);
    }
  }
  return cell;
}

}  // namespace

Handle ParseTextToCellTable(Handle text, uint16_t options, PWStatus* status) {
  PWStatus ignored = kStatusOK;
  PWStatus& result = status ? *status : ignored;
  result = kStatusOK;
  Handle table = NewCellTable();
  if (!table) {
    result = kStatusOutOfMemory;
    return nullptr;
  }

  // The fields first, so that the table is sized once: a long line would otherwise insert its
  // columns one at a time.
  std::vector<TextField> fields;
  std::string store;
  int32_t row = 0, column = 0, lastColumn = 0;
  bool lineOpen = false;
  // A two-byte character counts as one; its two bytes never look like a tab or a line end.
  const uint32_t byteLimit = 2 * kTextFieldMaxChars;
  uint32_t fieldStart = 0;
  // A text whose cells no table can index is refused before its fields are gathered.
  const auto fits = [&](int64_t rows) {
    return rows * (int64_t(lastColumn) + 1) <= kCellTableMaxEntries;
  };
  const auto endField = [&] {
    const uint32_t length = uint32_t(store.size()) - fieldStart;
    if (length == 0) return;
    fields.push_back({row, column, fieldStart, length});
    lastColumn = std::max(lastColumn, column);
    fieldStart = uint32_t(store.size());
  };
  const size_t size = IsValidHandle(text) && *text ? size_t(pwml_GetHandleSize(text)) : 0;
  const auto* p = reinterpret_cast<const unsigned char*>(size ? *text : nullptr);
  bool tooLarge = false;
  for (size_t i = 0; i < size && p[i] != 0 && !tooLarge; ++i) {
    const unsigned char c = p[i];
    if (c == '\r' || c == '\n') {
      endField();
      if (c == '\r' && i + 1 < size && p[i + 1] == '\n') ++i;
      ++row;
      column = 0;
      lineOpen = false;
      // Rows ended so far; the one begun counts only once it holds something.
      tooLarge = !fits(row);
      continue;
    }
    lineOpen = true;
    if (c == '\t') {
      endField();
      ++column;
      tooLarge = !fits(int64_t(row) + 1);
      continue;
    }
    if (c >= 0x20 && uint32_t(store.size()) - fieldStart < byteLimit) store.push_back(char(c));
  }
  endField();
  if (tooLarge) {
    pwml_DisposeHandle(table);
    result = kStatusCellBadDimensions;
    return nullptr;
  }
  // A text that ends with a line end has no empty row after it.
  const int32_t lastRow = (!lineOpen && row > 0) ? row - 1 : row;

  result = ResetCellTable(table, lastRow, lastColumn);
  if (result == kStatusOK) {
    CellRangeWriter writer(table);
    for (size_t i = 0; i < fields.size() && result == kStatusOK; ++i) {
      const CellRecord cell = ClassifyField(fields[i], store, options);
      result = writer.Set(&cell, fields[i].row, fields[i].column, CellRangeWriter::Mode::KeepFormat);
    }
    const PWStatus stored = writer.Finish();
    if (result == kStatusOK) result = stored;
  }
  if (result != kStatusOK) {
    pwml_DisposeHandle(table);
    return nullptr;
  }
  return table;
}
