#include "data/formula_errors.h"

#include "core/formula_messages.h"
#include "data/cell_table.h"

namespace {
constexpr int32_t kClearLastRow = 32000;
}

void ReportFormulaError(PWStatus status, char* buffer, const char* /*name*/, bool show) {
  if (buffer) buffer[0] = 0;
  ShowFormulaErrorMessage(status, show);
}

PWStatus ClearColumnValues(Handle table, int32_t column, int32_t firstRow) {
  const int32_t last =
      FindLastCellInColumn(table, column, kCellNumber | kCellText, firstRow, kClearLastRow);
  if (last < firstRow) return kStatusOK;
  return ClearCellFlags(table, firstRow, last, column, column, kCellNumber | kCellText);
}
