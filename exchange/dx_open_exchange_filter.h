#pragma once
// The filter of the Open Exchange library's formats (types 0, 1, 5, 6, 7, 10, 11 and 15): the
// library's variables are the sheet's columns and its cases the rows. The library is not on
// Linux, so with the default library every import and export stops at its first library call.
#include <cstdint>
#include <memory>
#include <string>

#include "exchange/dx_base_filter.h"

// The value of one exported cell while it is converted to its column's kind: a number, a date
// in seconds as the sheet keeps it, or a text.
struct OexValue {
  double number = 0;
  std::u16string text;
};

// The library's kind of a cell type: 1 number (1, 3, 5), 4 date (4, 6 to 17), 2 string (the rest).
// counts, when given, holds one counter a kind, indexed by the kind.
int32_t OexKindOfCellType(int32_t type, int32_t* counts = nullptr);
// The date format of a cell type for the library: 0 with the format kind and pattern, -18 for a
// type that is not a date (outside 4 to 17, and 5).
int32_t DateFormatForType(int32_t type, int32_t* formatKind, const char** pattern);
// A value of one kind made into another; the kind written, 0 (missing) for a pair that does not
// convert.
int32_t ConvertForColumn(int32_t cellKind, int32_t columnKind, OexValue* value);
// "month/day/year" to the library's day number; false when the text or the library refuses it.
bool TextToOexDate(const std::u16string& text, double* dayNumber);
// The library's day number as "mm/dd/yy"; empty when the library refuses it.
std::u16string OexDateToText(double dayNumber);

class DX_OpenExchangeFilter : public DX_BaseFilter {
 public:
  // Opens the library's environment anew.
  DX_OpenExchangeFilter();
  ~DX_OpenExchangeFilter() override;

  void ApplyLocaleTextOptions() override;
  int32_t OpenForImport(int32_t fileType, DX_Junction* junction, const char16_t* path,
                        int32_t startRow, int32_t startColumn) override;
  int32_t Export(int32_t fileType, DX_Junction* junction, const char16_t* path, const RECT* range,
                 int32_t flags) override;
  // The kind of an exported column, with its width and decimals.
  int32_t MeasureExportColumn(int32_t column, int32_t* width, int32_t* decimals) override;

  // The number of cases, or -13 (not opened) or -12 (no dictionary) with files and environment
  // closed.
  int32_t OpenOexInput(int32_t type);
  int32_t ImportOex();
  int32_t WriteOex();

  // One kind a written column during an export; null outside.
  const int16_t* ColumnKinds() const { return m_kinds.get(); }

 private:
  std::unique_ptr<int16_t[]> m_kinds;
};

// Installs the filter's maker in the Open Exchange row of the filter table.
void InstallDXOpenExchangeFilter();
