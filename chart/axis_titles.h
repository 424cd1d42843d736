#pragma once
// The axis title texts of a chart and their links: each of three title slots may be linked to a
// data sheet cell, hold a text of its own or be empty; the links live in the chart's block of the
// document's data-range store. Before a build the titles are refreshed from their links into the
// title records the title step reads; the canvas reads and writes titles through these.
#include <cstddef>
#include <cstdint>

#include "core/cell_record.h"
#include "core/status.h"

inline constexpr int16_t kTitleLinkKey = 0x6001;  // + slot 0 to 2
inline constexpr int32_t kTitleLinkSize = 156;
inline constexpr int32_t kTitleTextChars = 64;  // terminator included
inline constexpr int16_t kTitleLinkTextKind = 5;
inline constexpr int32_t kTitleRecord3DSize = 180;
inline constexpr uint32_t kChartFlag3D = 0x4;
inline constexpr int16_t kTernaryTitleRecordId = 132;

#pragma pack(push, 1)
struct TitleLink {
  uint8_t reserved0[2];
  int16_t sheetId;
  uint8_t reserved4[4];
  int16_t kind;  // 0 or less none, 1 to 4 a cell's text, 5 or more the text below
  uint8_t reserved10[2];
  int32_t cells[4];  // the first two: the row and column read and written
  char16_t text[kTitleTextChars];
};
#pragma pack(pop)
static_assert(sizeof(TitleLink) == kTitleLinkSize && offsetof(TitleLink, kind) == 8 &&
              offsetof(TitleLink, cells) == 12 && offsetof(TitleLink, text) == 28);

PWStatus RefreshAxisTitles();
// chartBlock: the chart and axis block of GetChartAndAxisRecords.
int16_t GetTitleAxis(const void* chartBlock, int16_t slot);
int16_t Get3DTitleAxis(const void* chartBlock, int16_t slot);
// Ids and the four instance sub-keys; false (nothing set) for an axis without 3D titles.
bool Get3DTitleKeys(int16_t axis, int16_t* titleId, int16_t* titleLineId, int16_t subKeys[4]);
int16_t SetAxisTitleText(int16_t recordId, int16_t axis, const CellRecord* cellText);
int16_t Set3DAxisTitleText(const void* chartBlock, int16_t slot, const CellRecord* cellText);
int16_t GetAxisTitleText(const void* chartBlock, int16_t slot, char16_t* text64);
int16_t Get3DAxisTitleText(const void* chartBlock, int16_t slot, char16_t* text64);
bool StoreTitleLinkText(TitleLink* link, const char16_t* text, int32_t block, int16_t slot);
int16_t TitleSlotForAxis(int16_t axis);
int16_t WriteTitleText(int16_t axis, const char16_t* text);
int16_t HasTitleLinks();
PWStatus ClearAxisTitles();
