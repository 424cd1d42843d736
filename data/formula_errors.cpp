#include "data/formula_errors.h"

#include <algorithm>
#include <cstring>

#include "core/bridges.h"
#include "data/cell_table.h"

namespace {
constexpr int32_t kClearFirst = 1;
constexpr int32_t kClearLast = 32000;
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

PWStatus ClearRowCellFlags(Handle cells, int32_t row, int32_t startColumn) {
  constexpr uint8_t kMask = kCellNumber | kCellText;
  const int32_t last = FindLastCellInColumn(cells, row, kMask, kClearFirst, kClearLast);
  if (last < 0 || last < startColumn) return kStatusOK;
  // A clearing that fails (memory) is passed up: the interpreter must not fill over stale flags.
  return ClearCellFlags(cells, std::max(startColumn, 0), last, row, row, kMask);
}
