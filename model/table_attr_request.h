#pragma once
// The companion request of table charts: the table's options record and one size record shared
// by its rows and one by its columns, read and written together by the canvas. A size record is
// four 32-bit values in page units: the size, the leading gutter (a column's left, a row's top),
// the trailing gutter and a spare; the shared one is size 0 with both gutters 1536 when the bands
// differ, and a size of 0 is never stored.
#include <cstddef>
#include <cstdint>

inline constexpr int32_t kTableBandGutterBase = 1536;

#pragma pack(push, 1)
struct TableAttrRequest {
  int16_t chartId;
  uint8_t pad2[2];
  uint8_t table[16];  // record 80: flags word at 0, order word at 6
  int32_t rowFormat[4];
  int32_t columnFormat[4];
  int32_t headerRow[4];     // record 306, when the table has a header row
  int32_t headerColumn[4];  // record 307, when the table has a header column
  int16_t hasHeaderRow;
  int16_t hasHeaderColumn;
};
#pragma pack(pop)
static_assert(sizeof(TableAttrRequest) == 88 && offsetof(TableAttrRequest, table) == 4 &&
              offsetof(TableAttrRequest, rowFormat) == 20 && offsetof(TableAttrRequest, columnFormat) == 36);
