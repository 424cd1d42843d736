#include "ui/library/library_placement.h"

#include <algorithm>
#include <vector>

#include "core/alerts.h"
#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "core/shared_routines.h"
#include "data/cell_table.h"
#include "objects/canvas_window_seam.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using pwbytes::GetI16LE;
using pwbytes::GetU16LE;
using pwbytes::PutU16LE;

namespace {

constexpr int32_t kLinkFlags = 2;
constexpr int32_t kLinkHeaderSheet = 10;
constexpr int32_t kLinkSheet = 8;
constexpr int32_t kLinkPair = 16;
constexpr int32_t kLinkEntryBytes = 24;

bool HeadingMarked(const CellRecord& cell) {
  return (reinterpret_cast<const uint8_t*>(&cell.v)[3] & kCellHeadingMark) != 0;
}

void Put16(std::vector<uint8_t>& r, int32_t at, uint16_t v) {
  if (at >= 0 && at + 2 <= int32_t(r.size())) PutU16LE(r.data() + at, v);
}

}  // namespace

bool CellTableUsedRect(Handle table, CellRangeRect* out) {
  int32_t lastRow = -1, lastColumn = -1;
  GetCellTableSize(table, &lastRow, &lastColumn);
  CellRangeRect u{kNoCellRangeLow, kNoCellRangeLow, -1, -1};
  bool markInColumn0 = false, markInRow0 = false;
  const bool single = lastRow == 0 || lastColumn == 0;
  CellRecord cell;
  for (int32_t row = 0; row <= lastRow; ++row) {
    for (int32_t column = 0; column <= lastColumn; ++column) {
      if (GetCell(table, &cell, row, column) != kStatusOK || cell.flags == 0) continue;
      u.left = std::min(u.left, column);
      u.top = std::min(u.top, row);
      u.right = std::max(u.right, column);
      u.bottom = std::max(u.bottom, row);
      if (row == 0 && column == 0 && !single) continue;
      if (column == 0 && HeadingMarked(cell)) markInColumn0 = true;
      if (row == 0 && HeadingMarked(cell)) markInRow0 = true;
    }
  }
  if (u.right < 0) return false;
  if (!markInColumn0 && u.left == 0) ++u.left, ++u.right;
  if (!markInRow0 && u.top == 0) ++u.top, ++u.bottom;
  if (out) *out = u;
  return true;
}

int16_t CopyDataLinksToDocument(int16_t oldChartId, int16_t newChartId, int16_t sheetId, int16_t pairNumber,
                                int16_t portSheetId, Handle links) {
  Handle doc = GetDocSettingsStore();
  if (!links || !doc) return 0;
  const int32_t from = KeyedStoreFind(links, 0, int16_t(-oldChartId));
  if (!from || KeyedStoreKind(links, 0, int16_t(-oldChartId)) <= 0) return 0;
  int32_t to = KeyedStoreKind(doc, 0, int16_t(-newChartId)) > 0 ? KeyedStoreFind(doc, 0, int16_t(-newChartId)) : 0;
  if (!to) to = KeyedStoreNewBlock(doc, 0, kKeyedStoreSparse, int16_t(-newChartId));
  if (!to) return 0;
  // The keys first: the walk reads the item's store while the document's grows.
  std::vector<int16_t> keys;
  int16_t key = INT16_MIN;
  if (KeyedStoreFind(links, from, key)) keys.push_back(key);
  while (KeyedStoreNextKey(links, from, &key)) keys.push_back(key);
  for (int16_t k : keys) {
    const int32_t size = KeyedStoreSize(links, from, k);
    std::vector<uint8_t> r(size_t(std::max<int32_t>(size, 0)));
    if (size > 0 && KeyedStoreGet(links, from, k, r.data(), size) != kStatusOK) return 0;
    if (k == 1) {
      Put16(r, kLinkHeaderSheet, uint16_t(sheetId));
      if (r.size() >= 4) Put16(r, kLinkFlags, uint16_t(GetU16LE(r.data() + kLinkFlags) | kDataLinkPlaced));
    } else if (r.size() >= 2) {
      const int16_t n = GetI16LE(r.data());
      for (int32_t i = 0; i < n; ++i) {
        const int32_t at = kLinkEntryBytes * i + kLinkSheet;
        if (at + 2 > int32_t(r.size())) break;
        Put16(r, at, uint16_t(sheetId));
      }
      if (pairNumber != 0) {
        Put16(r, kLinkSheet, uint16_t(portSheetId));
        if (r.size() >= 4) Put16(r, kLinkFlags, uint16_t(GetU16LE(r.data() + kLinkFlags) | kDataLinkPaired));
        Put16(r, kLinkPair, uint16_t(pairNumber));
      }
    }
    to = KeyedStoreFind(doc, 0, int16_t(-newChartId));  // the store may have moved its blocks
    if (!to || KeyedStorePut(doc, to, k, r.data(), int32_t(r.size())) != kStatusOK) return 0;
  }
  return 1;
}

int32_t ItemChartCount(const LibraryItemData& item) {
  if (!item.charts || !*item.charts || pwml_GetHandleSize(item.charts) == 0) return 0;
  if (ValidateKeyedStore(item.charts, 0, true) != kStatusOK) return -1;
  return KeyedStoreCount(item.charts, 0);
}

bool PrepareItemPlacement(LibraryItemData* item, GrafPtr port) {
  if (!item || !port) return false;
  const int32_t charts = ItemChartCount(*item);
  // The pair list holds 15 charts: a file item with more is refused before anything is placed.
  if (charts < 0 || charts > kMaxScrapCharts) return false;
  const bool plain = IsPlainDrawingWindow(port);
  if (!plain && charts > 0) {
    ErrorAlert(kChartIntoBackgroundAlert);
    return false;
  }
  if (!plain)
    for (int32_t id = 7; id <= 10; ++id)
      if (Handle* block = item->Block(id); block && *block) {
        pwml_DisposeHandle(*block);
        *block = nullptr;
      }
  return true;
}

void SelectPlacedChart(GrafPtr port) {
  Handle list = GetPortObjectList(port);
  int16_t only = -1, selected = 0;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return;
  do {
    if (loop.record()->flags & kObjSelected) {
      ++selected;
      only = loop.index;
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  const ObjectRecord* r = selected == 1 ? ObjectRecordAt(list, only) : nullptr;
  if (r && (r->kind == kKindChart || r->kind == kKindChart3D || r->kind == kKindChartMultiples))
    SetCurrentElement(port, only);
}
