#pragma once
// Cell references as the range dialogs write and read them: the column in letters (A to Z, then
// AA, ...), a colon and the row counted from 1, as in C:12.
#include <QString>
#include <QStringView>
#include <cstdint>

// The sheet's limits of a reference: the junction's maximum rows and columns.
struct DXCellLimits {
  int32_t maxRows;
  int32_t maxColumns;
};

// Zero-based row and column; -1 writes nothing for that part.
QString DXFormatCellReference(int32_t row, int32_t column);
// 1 with the zero-based row and column when the text (at most 259 characters read) names a cell
// inside the limits: letters or a number for the column, an optional "-", ":" or ",", the row
// counted from 1, blanks anywhere between; else 0 and the outs untouched.
int ParseCellReference(QStringView text, const DXCellLimits& limits, int32_t* row,
                       int32_t* column);
