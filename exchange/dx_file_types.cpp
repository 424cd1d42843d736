/*
 * Answers which filter class can import or export a file type code, from tables fixed at compile
 * time. Three classes index their table with the code itself, while the Java converter's first
 * turns the code into a category. Entries that are not set stay {0, 0}, neither import nor export.
 */
#include "exchange/dx_file_types.h"

#include <array>
#include <cstddef>

namespace {

using Table = std::array<DXCapability, kDXFileTypeCount>;

constexpr Table kExcelTable = [] {
  Table t{};
  t[kDXFileTypeBiff5] = {1, 0};
  t[kDXFileTypeBiff8] = {1, 0};
  return t;
}();

constexpr Table kOpenExchangeTable = [] {
  Table t{};
  for (int32_t code : {0, 1, 5, 6, 7, 10, 11, 15}) t[std::size_t(code)] = {1, 1};
  return t;
}();

constexpr Table kTextTable = [] {
  Table t{};
  t[kDXFileTypeDelimited] = {1, 1};
  return t;
}();

// The Java converter's table is by category: the workbooks of the older formats, xlsx, the rest.
constexpr std::array<DXCapability, 3> kXL2TextCategories = {{{1, 0}, {1, 0}, {0, 0}}};

// Categories count from 1 and the lookup subtracts 1: code 16 gives 2 and reads entry 1.
int XL2TextCategory(int32_t code) {
  if (code == kDXFileTypeWorkbookOld || code == kDXFileTypeBiff5 || code == kDXFileTypeBiff8)
    return 1;
  if (code == kDXFileTypeXlsx) return 2;
  return 3;
}

}  // namespace

DXCapability DXFilterCapability(DXFilterClass filter, int32_t code) {
  if (!IsValidFileType(code)) return {0, 0};
  switch (filter) {
    case DXFilterClass::kExcel: return kExcelTable[std::size_t(code)];
    case DXFilterClass::kText: return kTextTable[std::size_t(code)];
    case DXFilterClass::kOpenExchange: return kOpenExchangeTable[std::size_t(code)];
    case DXFilterClass::kXL2Text: return kXL2TextCategories[std::size_t(XL2TextCategory(code) - 1)];
  }
  return {0, 0};
}
