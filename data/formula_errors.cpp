#include "data/formula_errors.h"

#include <cstring>

#include "core/bridges.h"
#include "data/cell_table.h"

namespace {
constexpr int32_t kClearLastRow = 32000;
constexpr size_t kNameLimit = 255;
}  // namespace

int16_t ReportFormulaError(PWStatus status, char* text, const char* name, bool show) {
  // The name is kept as the interpreter gives it, though no message shows it yet.
  char kept[kNameLimit + 1] = {};
  if (name) std::strncpy(kept, name, kNameLimit);
  if (text) text[0] = 0;
  ShowFileErrorMessage(status, show ? 1 : 0);
  return 0;
}

PWStatus ClearColumnValues(Handle table, int32_t column, int32_t firstRow) {
  const int32_t last =
      FindLastCellInColumn(table, column, kCellNumber | kCellText, firstRow, kClearLastRow);
  if (last < firstRow) return kStatusOK;
  return ClearCellFlags(table, firstRow, last, column, column, kCellNumber | kCellText);
}
