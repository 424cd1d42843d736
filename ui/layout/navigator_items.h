#pragma once
// The navigator item registry: one table, for the whole process, from navigator item ids (1 to
// 20000) to the records by which documents, views, the data window and the navigator's trees name
// a thing the navigator shows. Registering the same thing again gives the same id.
#include <cstdint>

#include "model/chart_event_record.h"
#include "platform/win32/types.h"

class CDocument;
class CView;
class CWnd;
class DNTreeBase;
class QTreeWidgetItem;

// Navigator item kinds.
inline constexpr int kNavItemDocument = 2;
inline constexpr int kNavItemCommonBackground = 3;
inline constexpr int kNavItemColourPalette = 4;
inline constexpr int kNavItemUserColours = 5;
inline constexpr int kNavItemBasicColours = 6;
inline constexpr int kNavItemCanvas = 7;
inline constexpr int kNavItemChartComment = 9;
inline constexpr int kNavItemChart = 10;
inline constexpr int kNavItemDataSheet = 11;
inline constexpr int kNavItemStyleSet = 12;
inline constexpr int kNavItemBackgroundsFolder = 13;
inline constexpr int kNavItemLayoutsFolder = 14;
inline constexpr int kNavItemBackground = 15;
inline constexpr int kNavItemLayout = 16;
inline constexpr int kNavItemBlankLayout = 17;
inline constexpr int kNavItemBlankBackground = 18;

// The change record the views hand over (a ChartEventRecord): the 16-bit canvas index at byte
// 10, the 16-bit sheet number at byte 12.
inline constexpr int kNavRecordSize = int(sizeof(ChartEventRecord));
inline constexpr int kNavRecordIndexOffset = 10;
inline constexpr int kNavRecordSheetOffset = 12;

inline constexpr uint32_t kMaxNavItemId = 20000;

struct DNItemDataStruct {
  uint32_t id = 0;
  uint8_t kind = 0;
  CDocument* document = nullptr;
  CWnd* owner = nullptr;
  const void* page = nullptr;            // the view's canvas entry (tagPWCanvasBag)
  ChartEventRecord* event = nullptr;     // owned: the last change record reported
  int32_t value = 0;
  QTreeWidgetItem* treeItem = nullptr;   // not owned: the item last inserted for it
};

// The id of the record of that kind and key, a new record when none agrees; 0 when a change
// record copy cannot be had or no id is free. record is a ChartEventRecord's bytes or null.
int32_t GetNavItemId(int kind, CDocument* doc, CView* view, const void* bag, const uint8_t* record,
                     int flags);
// The record of *id, null when none has that id; for an id of 0 a new empty record (kind 0),
// whose id is stored back through the pointer (null, *id still 0, when no id is free).
DNItemDataStruct* GetNavItemData(int32_t* id);
// An id no record has, 0 when all are taken.
int32_t NewNavItemId();
BOOL RemoveNavItem(int32_t id);
// Removes every record that neither tree shows as an item's data.
void PruneNavItems(DNTreeBase* first, DNTreeBase* second);
void RemoveAllNavItems();
int NavItemCount();
