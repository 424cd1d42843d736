#pragma once
// The selection scrap: the six handles that carry selected objects off a canvas (charts, picture,
// elements, cell tables, data links, fonts), exactly blocks 1 to 6 of a library item, and the
// template that adds them to a library.
#include <cstdint>

#include "core/cell_record.h"
#include "toolbox/pwml.h"
#include "ui/library/library_stream.h"

inline constexpr int16_t kMaxScrapCharts = 15;
inline constexpr int16_t kMultipleChartExtents = 315;  // record of the part extents
inline constexpr int16_t kMultipleChartParts = -314;   // block of the parts' settings
inline constexpr uint32_t kLibraryItemMessage = 33328;
inline constexpr int16_t kScrapMemoryAlert = 7;
inline constexpr int32_t kNoCellRangeLow = 1000000;

// BuildSelectionScrap flags.
inline constexpr uint32_t kScrapNoPicture = 0x8;
inline constexpr uint32_t kScrapWholeCanvas = 0x10;
inline constexpr uint32_t kScrapNoStyleFlag = 0x20;

// Content flags of a template built from a scrap.
inline constexpr uint8_t kItemHasPicture = 1;
inline constexpr uint8_t kItemHasCharts = 2;
inline constexpr uint8_t kItemHasElements = 4;
inline constexpr uint8_t kItemManyCharts = 8;
inline constexpr uint8_t kItemHasData = 16;
inline constexpr uint8_t kItemHasFonts = 32;
inline constexpr uint8_t kItemHasStyle = 64;
inline constexpr uint8_t kItemHasBlock7 = 128;

// Template kinds.
inline constexpr uint8_t kItemKindChartTemplate = 3;
inline constexpr uint8_t kItemKindChartWithElements = 4;
inline constexpr uint8_t kItemKindElements = 5;

struct ChartCollection {
  int16_t objects = 0;  // every object seen
  int16_t charts = 0;   // recorded
  struct Pair {
    int16_t index;
    Handle list;
  } pairs[kMaxScrapCharts] = {};
};

// The smallest rectangle of the handle's 16-byte ranges (cell ranges as the data link takes them:
// top row, left column, bottom row, right column); top and left 1000000, bottom and right 0 for
// none.
void UnionOfCellRanges(Handle ranges, CellRect* out);

// The first 16-bit word of record 1, 0 without it.
int16_t GetChartTypeOfSettings(Handle settings);
extern const uint8_t kChartFamilyOfType[77];

// The chart objects (kinds 10, 18, 50) among the objects taken; -1 when a taken group holds one
// (the walk stops there). Up to 15 are recorded.
int16_t CollectSelectedCharts(GrafPtr port, Handle list, int16_t selectedA, ChartCollection* record,
                              int16_t selectedB);
// Extends the settings copy of a multiple-chart object with its parts; 1 done.
int16_t AddMultipleChartParts(GrafPtr port, Handle list, int16_t index, Handle settings);
int16_t SelectionMixesAttributes(GrafPtr port, Handle list, int16_t selectedA, int16_t selectedB, Handle charts);

struct SelectionScrap {
  Handle charts = nullptr;
  Handle picture = nullptr;
  Handle elements = nullptr;
  Handle cellTables = nullptr;
  Handle dataLinks = nullptr;
  Handle fonts = nullptr;
};
// 1 with the caller owning the handles; 0 with all made disposed.
int16_t BuildSelectionScrap(GrafPtr port, SelectionScrap* out, int16_t withoutData, int16_t* styleFlag,
                            uint32_t flags);
void DisposeSelectionScrap(SelectionScrap* scrap);

// The template of the item data's blocks; false when the item holds nothing to add.
bool MakeScrapTemplate(const LibraryItemData& item, LibraryTemplate* out);
// Sends the template and the item as the add-item message to the native window of the item's
// context port; the window's answer, 0 when there is no template or no window.
int32_t SendLibraryItem(LibraryTemplate* templ, LibraryItemData* item);
// The item's template made and sent (SendLibraryItem); its answer, 0 when there is nothing to add.
int32_t AddScrapToLibrary(LibraryItemData* item);
