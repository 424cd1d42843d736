#pragma once
// The file type codes of data files, their classes, and which filter can import and export each:
// one capability table per filter class, indexed by the code.
#include <cstdint>

// Valid codes are 0 to 19; -1 is unknown.
inline constexpr int32_t kDXFileTypeUnknown = -1;
inline constexpr int32_t kDXFileTypeCount = 20;
// Open Exchange formats that the probe tries as a pair (the second when the first fails).
inline constexpr int32_t kDXFileTypeOex0 = 0;
inline constexpr int32_t kDXFileTypeOex1 = 1;
inline constexpr int32_t kDXFileTypeOexFields5 = 5;
inline constexpr int32_t kDXFileTypeOexFields6 = 6;
inline constexpr int32_t kDXFileTypeOexFields10 = 10;
// Workbooks: the older formats, compound files of BIFF5 ("Book") and BIFF8 ("Workbook") records,
// and xlsx.
inline constexpr int32_t kDXFileTypeWorkbookOld = 7;
inline constexpr int32_t kDXFileTypeBiff5 = 8;
inline constexpr int32_t kDXFileTypeBiff8 = 9;
inline constexpr int32_t kDXFileTypeXlsx = 16;
inline constexpr int32_t kDXFileTypeDelimited = 18;
inline constexpr int32_t kDXFileTypeText = 19;

inline constexpr bool IsValidFileType(int32_t code) { return code >= 0 && code < kDXFileTypeCount; }
inline constexpr bool IsTextFileType(int32_t code) {
  return code == kDXFileTypeDelimited || code == kDXFileTypeText;
}
// Formats that have sheets to choose from.
inline constexpr bool IsWorkbookFileType(int32_t code) {
  return code == kDXFileTypeBiff5 || code == kDXFileTypeBiff8 || code == kDXFileTypeXlsx;
}
// Formats whose first record holds field names.
inline constexpr bool HasFieldNames(int32_t code) {
  return code == kDXFileTypeOexFields5 || code == kDXFileTypeOexFields6 ||
         code == kDXFileTypeOexFields10;
}

enum class DXFilterClass : int {
  kExcel,         // workbook streams of compound files
  kText,          // delimited text
  kXL2Text,       // workbooks through the Java converter
  kOpenExchange,  // the Open Exchange library's formats
};
inline constexpr int kDXFilterClassCount = 4;

struct DXCapability {
  uint8_t canImport;
  uint8_t canExport;
};

// {0, 0} for a code outside 0..19.
DXCapability DXFilterCapability(DXFilterClass filter, int32_t code);
inline bool DXFilterCanImport(DXFilterClass filter, int32_t code) {
  return DXFilterCapability(filter, code).canImport != 0;
}
inline bool DXFilterCanExport(DXFilterClass filter, int32_t code) {
  return DXFilterCapability(filter, code).canExport != 0;
}
