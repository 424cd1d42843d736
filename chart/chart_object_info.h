#pragma once
// The document's chart object information store: for every chart, where its chart object is, the
// page and data sheet it belongs to and a snapshot of its type, flags, entry and title; and, under
// minus a sheet id, the list of the charts taking data from that sheet.
#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

#pragma pack(push, 1)
struct ChartObjectInfo {
  int16_t chartType;       // 0
  int16_t chartId;         // 2
  uint32_t chartFlags;     // 4
  int16_t masterId;        // 8: kept as written (the canvas keeps a master or linked chart id)
  int16_t pageId;          // 10: 0 or less not placed
  int16_t sheetId;         // 12: 0 unknown
  uint8_t reserved14[2];   // 14: kept as written
  uint32_t settingsStore;  // 16: slot
  uint32_t rangeSummary;   // 20: slot
  LRect frame;             // 24
  uint32_t list;           // 40: slot of the list that holds the chart object
  int32_t index;           // 44: -1 unknown
  uint32_t subList;        // 48: slot of the chart's own object list
  int32_t rangeBlock;      // 52
  char16_t title[256];     // 56: record 99
};
#pragma pack(pop)
static_assert(sizeof(ChartObjectInfo) == 568);
static_assert(offsetof(ChartObjectInfo, chartId) == 2 && offsetof(ChartObjectInfo, chartFlags) == 4 &&
              offsetof(ChartObjectInfo, masterId) == 8 && offsetof(ChartObjectInfo, pageId) == 10 &&
              offsetof(ChartObjectInfo, sheetId) == 12 && offsetof(ChartObjectInfo, settingsStore) == 16 &&
              offsetof(ChartObjectInfo, rangeSummary) == 20 && offsetof(ChartObjectInfo, frame) == 24 &&
              offsetof(ChartObjectInfo, list) == 40 && offsetof(ChartObjectInfo, index) == 44 &&
              offsetof(ChartObjectInfo, subList) == 48 && offsetof(ChartObjectInfo, rangeBlock) == 52 &&
              offsetof(ChartObjectInfo, title) == 56);

inline constexpr int16_t kChartTitleRecord = 99;
inline constexpr int32_t kChartTitleSize = 512;

// The page being worked on and the window kind and id last recorded for the document (-1 none):
// a new record's page id 0 and sheet id 0 are taken from here.
struct ChartDocPlace {
  int16_t currentPageId = -1;
  int16_t windowKind = -1;
  int16_t windowId = -1;
};
ChartDocPlace& ChartInfoDocPlace();

// The record (zero-filled first) of chartId; a positive id re-links a stale record first, a
// negative one does not. Non-zero (the record's position) when found with a page id above 0.
int32_t GetChartObjectInfo(int16_t chartId, ChartObjectInfo* out);
// The stored record in place (valid until the store's memory moves), or nil.
ChartObjectInfo* GetChartObjectInfoPtr(int16_t chartId);
int32_t GetChartObjectInfoOfDoc(Handle doc, int16_t chartId, ChartObjectInfo* out);

PWStatus CreateChartObjectInfo(int16_t chartId, int32_t index, Handle list, Handle subList);
PWStatus UpdateChartObjectInfo(int16_t chartId, int32_t index, Handle list, Handle subList);
PWStatus StoreChartObjectInfo(int16_t chartId, int32_t position, ChartObjectInfo* record);
// 1 when the record has no chart id (nothing written).
PWStatus AddChartObjectInfo(const ChartObjectInfo* record);
void SetChartObjectInfoIds(ChartObjectInfo* record, int16_t chartId);

// The next chart of the sheet's list after *key (start with 0): its id, 0 at the end.
int16_t NextChartOfSheet(int16_t sheetId, int16_t* key);
PWStatus DeleteChartObjectInfo(Handle doc, int16_t chartId);
PWStatus RebuildChartObjectInfos(Handle doc);

ObjectRecord* FindChartObject(Handle list, int32_t index, int16_t chartId);
// Finds the chart object again (on its page, else on any page) and refreshes the record; true
// when found. record (optional) receives the refreshed record.
bool RelinkChartObjectInfo(int16_t chartId, int16_t pageId, ChartObjectInfo* record);

// The first record other than 1 whose first int16 is not 0: its bytes from offset 8, or nil.
Ptr FindFirstUsedRecord(Handle store, int32_t block);

void ResetChartObjectInfo();

// The stored record of chartId whatever its page, without re-linking; its position or 0.
int32_t ReadStoredChartObjectInfo(int16_t chartId, ChartObjectInfo* out);
// Writes a record under its chart id as it stands (the sheet lists untouched).
PWStatus WriteChartObjectInfo(const ChartObjectInfo& record);
