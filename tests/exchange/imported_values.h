#pragma once
// Values that an import must deliver exactly as they were written, one case a row: the
// workbooks of the fixture maker hold them (values.xls, values.xlsx: the case's name in column
// A, the value in B, under a heading row), and the delimited files of the tests are written from
// the texts here. Dates are seconds since 1904, as the sheet keeps them.
#include <cstdint>
#include <vector>

#include "data/cell_info.h"

namespace pwtest {

struct ImportedValue {
  const char* name;
  const char* text;  // as a delimited file writes it
  uint16_t kind;
  double value;      // for texts: none
};

inline double SheetDate(double days1900) { return (days1900 - 1462) * 86400; }

inline const std::vector<ImportedValue>& ImportedValues() {
  static const std::vector<ImportedValue> cases = {
      {"pi", "3.14159265358979", kCellKindNumber, 3.14159265358979},
      {"formula", "-0.35840734641021", kCellKindNumber, 3.14159265358979 - 3.5},
      {"sum", "0.30000000000000004", kCellKindNumber, 0.1 + 0.2},
      {"tiny", "1.5E-10", kCellKindNumber, 1.5e-10},
      {"huge", "1E+20", kCellKindNumber, 1e20},
      {"whole", "32000", kCellKindNumber, 32000},
      {"negative", "-7.25", kCellKindNumber, -7.25},
      {"iso", "2024-03-15", kCellKindFormatted, SheetDate(45366)},
      {"last", "1999-12-31", kCellKindFormatted, SheetDate(36525)},
      {"stamp", "2024-03-15 18:30", kCellKindFormatted, SheetDate(45366) + 18.5 * 3600},
      {"percent", "12.5%", kCellKindNumber, 0.125},
      {"isotext", "2024-03-15", kCellKindFormatted, SheetDate(45366)},
      {"phone", "123-456-7890", kCellKindText, 0},
  };
  return cases;
}

}  // namespace pwtest
