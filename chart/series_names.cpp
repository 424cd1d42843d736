/*
 * Finds a series' name by opening the current chart's series-name data, picking the cell that the
 * chart type assigns to the series and turning its content into text. Missing data, an empty cell
 * and a non-finite number all end in the default name.
 */
#include "chart/series_names.h"

#include <cmath>
#include <cstring>

#include <QString>

#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "core/cell_record.h"
#include "data/value_text.h"
#include "platform/resources/string_table.h"

namespace {

constexpr int32_t kDefaultSeriesNameString = 3106;

void CopyBounded(const char16_t* text, int32_t textLength, char16_t* buffer, int32_t length) {
  if (!buffer || length <= 0) return;
  // One place is kept for the terminator: length 5 copies at most 4 characters, and length 1
  // leaves an empty string.
  const int32_t n = textLength < length - 1 ? textLength : length - 1;
  if (n > 0) std::memcpy(buffer, text, size_t(n) * sizeof(char16_t));
  buffer[n] = 0;
}

}  // namespace

int32_t SeriesNameCellIndex(int16_t chartType, int16_t n) {
  switch (chartType) {
    // A paired chart's series is named by its Y column, the name its legend entry shows: the X
    // column's name put one name in the dialogs and another in the legend.
    case 9: case 27:
      return 2 * n;
    case 10: case 22: case 42: case 52: case 70: case 71:
      return 2 * n - 1;
    case 16: case 20: case 30: case 76:
      // The step is three cells, beginning with the first: series 1, 2 and 3 use cells 1, 4 and 7.
      return 3 * n - 2;
    case 26: case 28:
      return n + 1;
    case 75:
      return 2 * n;
    default:
      return n;
  }
}

void GetDefaultSeriesName(int16_t n, char16_t* buffer, int32_t length) {
  const QString pattern = pwresources::LoadStringResource(kDefaultSeriesNameString).value_or(QString());
  QString name = pattern;
  const qsizetype at = name.indexOf(QStringLiteral("%d"));
  // Only the first %d gives way to the number; a pattern without one is used unchanged, and a
  // missing resource leaves an empty name.
  if (at >= 0) name.replace(at, 2, QString::number(n));
  CopyBounded(reinterpret_cast<const char16_t*>(name.utf16()), int32_t(name.size()), buffer, length);
}

int16_t GetSeriesName(int16_t n, char16_t* buffer, int32_t length) {
  DataParam param;
  if (OpenDataParam(&param, kRoleGroupNames, 0) != kStatusOK) {
    GetDefaultSeriesName(n, buffer, length);
    return 1;
  }
  CellRecord cell;
  const int32_t index = SeriesNameCellIndex(CurrentChart().chartType, n);
  if (ReadDataParamValue(&param, index, &cell) != kStatusOK || cell.flags == 0) {
    GetDefaultSeriesName(n, buffer, length);
    return 1;
  }
  if ((cell.flags & kCellNumber) && !(cell.flags & kCellText)) {
    if (!std::isfinite(cell.v.number.value)) {
      GetDefaultSeriesName(n, buffer, length);
      return 1;
    }
    NumberRecToText(&cell);
  }
  // The text flag is tested again because the conversion above works on the cell itself; without
  // text the default name is used.
  const int32_t textLength = (cell.flags & kCellText) ? cell.TextLength() : 0;
  if (textLength <= 0) {
    GetDefaultSeriesName(n, buffer, length);
    return 1;
  }
  CopyBounded(cell.v.text, textLength, buffer, length);
  return 1;
}
