/*
 * Puts a library item on a canvas page, either as the fill of a selected chart element or object,
 * or as new page objects with their charts, cells and data links. ApplyLibraryItem tries
 * UseItemAsPictograph first and otherwise runs PrepareItemPlacement and PlaceLibraryItem. The
 * latter merges the elements, gives the item's charts new ids, rewrites those ids in the merged
 * objects, then copies cells, then links, and only then refreshes and regenerates the charts. Each
 * of these steps uses what the one before it left behind. The selection marks which page objects
 * are new, so it must survive until the end. The current canvas, document and port are shared
 * state, saved on entry and put back on the way out.
 */
#include "ui/library/library_placement.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/alerts.h"
#include "core/bridges.h"
#include "core/cell_record.h"
#include "core/core_vars.h"
#include "core/memory_reserves.h"
#include "core/utilities.h"
#include "core/keyed_store.h"
#include "model/shared_routines.h"
#include "chart/chart_build.h"
#include "chart/chart_data_ranges.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_generation.h"
#include "chart/chart_list.h"
#include "chart/chart_object_info.h"
#include "chart/chart_object_seam.h"
#include "chart/chart_objects.h"
#include "chart/chart_regeneration.h"
#include "data/cell_table.h"
#include "data/chart_store_services.h"
#include "data/range_commands.h"
#include "model/canvas.h"
#include "objects/canvas_win_services.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/object_undo.h"
#include "objects/win_doc_bridge.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "objects/doc_chart_list.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_blocks.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/kinds/pictographs.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "objects/track_shape.h"
#include "output/port_color_table.h"
#include "platform/bytes.h"
#include "text/fonts/font_table.h"
#include "ui/library/sheet_chart_type_seam.h"

using pwbytes::GetI16LE;
using pwbytes::GetU16LE;
using pwbytes::PutU16LE;

namespace {

// The history names the step as a paste.
constexpr int16_t kUndoPlaceItem = 4;
// Byte offsets of 16-bit words that are patched in place in a data link record. The record with
// key 1 has one sheet id at 10. In the others a count at offset 0 governs entries of 24 bytes, so
// their sheet ids lie at 8, 32, 56 and so on.
constexpr int32_t kLinkFlags = 2;
constexpr int32_t kLinkHeaderSheet = 10;
constexpr int32_t kLinkSheet = 8;
constexpr int32_t kLinkPair = 16;
constexpr int32_t kLinkEntryBytes = 24;
constexpr uint16_t kKindChartPlaceholder = 123;

// The mark is a bit in the fourth byte of the cell's value, so the value is read as raw bytes here
// and not as a number.
bool HeadingMarked(const CellRecord& cell) {
  return (reinterpret_cast<const uint8_t*>(&cell.v)[3] & kCellHeadingMark) != 0;
}

// A write that does not fit is dropped and the record stays as it is: with 17 bytes, a put at 16
// does nothing, since it needs 18.
void Put16(std::vector<uint8_t>& r, int32_t at, uint16_t v) {
  if (at >= 0 && at + 2 <= int32_t(r.size())) PutU16LE(r.data() + at, v);
}

}  // namespace

// Grows a rectangle, edges included, over the cells that can be read and have nonzero flags, then
// moves it past row 0 or column 0 where no heading was found. Without such a cell it returns false
// and leaves out untouched.
bool CellTableUsedRect(Handle table, CellRect* out) {
  int32_t lastRow = -1, lastColumn = -1;
  GetCellTableSize(table, &lastRow, &lastColumn);
  CellRect u{kNoCellRangeLow, kNoCellRangeLow, -1, -1};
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
      // The corner cell lies in both row 0 and column 0, so in a larger table its mark counts for
      // neither. In a table of one row or one column it counts for both.
      if (row == 0 && column == 0 && !single) continue;
      if (column == 0 && HeadingMarked(cell)) markInColumn0 = true;
      if (row == 0 && HeadingMarked(cell)) markInRow0 = true;
    }
  }
  if (u.right < 0) return false;
  // The rectangle moves and keeps its width: used columns 0 to 3 without a heading become 1 to 4.
  // PlaceChartData compares the moved edges with its destination to decide whether the cells must
  // move too.
  if (!markInColumn0 && u.left == 0) ++u.left, ++u.right;
  if (!markInRow0 && u.top == 0) ++u.top, ++u.bottom;
  if (out) *out = u;
  return true;
}

// Copies one chart's link records under its new id and changes the sheet ids on the way. Both
// stores key a chart's block by the negated id, so chart 5 is found under -5. It returns 0 at the
// first failure, and records put before that stay in the document.
int16_t CopyDataLinksToDocument(int16_t oldChartId, int16_t newChartId, int16_t sheetId, int16_t pairNumber,
                                int16_t portSheetId, Handle links) {
  Handle doc = GetDocSettingsStore();
  if (!links || !doc) return 0;
  const int32_t from = KeyedStoreFind(links, 0, int16_t(-oldChartId));
  if (!from || KeyedStoreKind(links, 0, int16_t(-oldChartId)) <= 0) return 0;
  // A block that the new chart already has is reused, so records in it with keys the item does not
  // use are kept.
  int32_t to = KeyedStoreKind(doc, 0, int16_t(-newChartId)) > 0 ? KeyedStoreFind(doc, 0, int16_t(-newChartId)) : 0;
  if (!to) to = KeyedStoreNewBlock(doc, 0, kKeyedStoreSparse, int16_t(-newChartId));
  if (!to) return 0;
  // The keys first: the walk reads the item's store while the document's grows.
  std::vector<int16_t> keys;
  // The walk goes on from the key it is given, so the lowest possible key has to be looked up by
  // itself or it would be passed over.
  int16_t key = INT16_MIN;
  if (KeyedStoreFind(links, from, key)) keys.push_back(key);
  while (KeyedStoreNextKey(links, from, &key)) keys.push_back(key);
  for (int16_t k : keys) {
    const int32_t size = KeyedStoreSize(links, from, k);
    std::vector<uint8_t> r(size_t(std::max<int32_t>(size, 0)));
    if (size > 0 && KeyedStoreGet(links, from, k, r.data(), size) != kStatusOK) return 0;
    // Key 1 is the chart's header record, with a single sheet id and no entries. The other records
    // start with an entry count and are patched entry by entry.
    if (k == 1) {
      Put16(r, kLinkHeaderSheet, uint16_t(sheetId));
      if (r.size() >= 4) Put16(r, kLinkFlags, uint16_t(GetU16LE(r.data() + kLinkFlags) | kDataLinkPlaced));
    } else if (r.size() >= 2) {
      const int16_t n = GetI16LE(r.data());
      // The end of the record stops the loop whatever the count says: a count of 5 in a record of
      // 60 bytes patches offsets 8, 32 and 56, and breaks at 80.
      for (int32_t i = 0; i < n; ++i) {
        const int32_t at = kLinkEntryBytes * i + kLinkSheet;
        if (at + 2 > int32_t(r.size())) break;
        Put16(r, at, uint16_t(sheetId));
      }
      // This must follow the loop, which has just written the chart's own sheet id at the same
      // offset 8. For a paired chart the first entry names the port's sheet instead and carries
      // the pair number.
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

// Returns -1 for a chart store that fails validation and 0 for an item without charts. Callers
// must keep the two apart, or a damaged item would be placed as if it had no charts.
int32_t ItemChartCount(const LibraryItemData& item) {
  if (!item.charts || !*item.charts || pwml_GetHandleSize(item.charts) == 0) return 0;
  if (ValidateKeyedStore(item.charts, 0, true) != kStatusOK) return -1;
  return KeyedStoreCount(item.charts, 0);
}

// Index of the page object that a chart is about to replace, or -1. Only a plain drawing window
// whose selection has placeholderMode set can have one. A pending placement index names the object
// exactly; when that is -1, the first object of the placeholder kind met in the loop is taken.
int16_t PlaceholderBeingFilled(GrafPtr port) {
  if (!port || !IsPlainDrawingWindow(port)) return -1;
  Handle selection = GetPortSelectionRecord(port);
  if (!selection || !*selection || reinterpret_cast<const SelectionRecord*>(*selection)->placeholderMode == 0)
    return -1;
  const int16_t held = PendingChart().placementIndex;
  int16_t found = -1;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, GetPortObjectList(port), &loop, 1, 0)) return -1;
  do {
    if (loop.index == held || (held == -1 && loop.record()->kind == kKindChartPlaceholder)) {
      found = loop.index;
      break;
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

// Gives the placed chart the placeholder's frame and its place in the drawing order, then removes
// the placeholder. The chart is looked for by its new id among the selected objects, so this has
// to run after RemapChartIds and while the new objects are still selected. Without a match the
// placeholder stays.
void FillChartPlaceholder(GrafPtr port, int16_t chartId) {
  const int16_t holder = PlaceholderBeingFilled(port);
  Handle list = GetPortObjectList(port);
  const ObjectRecord* h = holder >= 0 && chartId > 0 ? ObjectRecordAt(list, holder) : nullptr;
  if (!h) return;
  // Taken by value, because the steps below resize, relink and free objects in the list that h
  // points into.
  const LRect frame = h->bounds;
  int16_t chart = -1;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return;
  do {
    const ObjectRecord* r = loop.record();
    const bool chartKind = r->kind == kKindChart || r->kind == kKindChart3D || r->kind == kKindChartMultiples ||
                           r->kind == kKindEmptyChart || r->kind == kKindEmptyChart3D ||
                           r->kind == kKindEmptyChartMultiples;
    if ((r->flags & kObjSelected) && r->chartId == chartId && chartKind) chart = loop.index;
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  if (chart < 0) return;
  uint8_t record1[8] = {};
  Handle settings = GetChartSettingsHandle(chartId);
  // The flag is in the second 32-bit word of settings record 1, so all 8 bytes are read although
  // only bytes 4 to 7 are tested. A chart whose record cannot be read is handled as a flat one.
  const bool threeD = settings && KeyedStoreGet(settings, 0, 1, record1, sizeof record1) == kStatusOK &&
                      (pwbytes::GetU32LE(record1 + 4) & kChartFlagThreeD);
  if (threeD) {
    // A 3D chart keeps its frame: its box is fitted to the placeholder instead.
    Handle options = pwml_NewHandleClear(kChartOptionsSize);
    if (options && GetChartOptions(chartId, *options) == kStatusOK) {
      Fit3DOptionsToFrame(&frame, options);
      SetChartOptions(chartId, *options);
    }
    if (options) pwml_DisposeHandle(options);
  } else if (SetCurrentChart(chartId) == kStatusOK) {
    // The resize needs this chart to be the current one. If that fails the chart keeps its size,
    // but it still takes the placeholder's position in the list below.
    ResizeChartObject(port, list, chart, &frame);
  }
  // The chart is relinked while the placeholder is still in the list, as the placeholder is what
  // it is inserted after. Freeing that first would lose the place in the drawing order.
  UnlinkObject(list, chart);
  InsertObjectAfter(list, chart, holder);
  // Done before the free, while the index still names the placeholder and its area.
  InvalObject(port, holder);
  FreeObjectRecord(list, holder);
  // Cleared so that a later placement does not take whatever object has this index by then for its
  // placeholder.
  PendingChart().placementIndex = -1;
}

// Accepts or refuses the item before the page changes, and may move the drop point. The item
// itself can change: for a port that is not a plain drawing window, blocks 7 to 10 are disposed of
// and set to null.
bool PrepareItemPlacement(LibraryItemData* item, GrafPtr port, LPoint* point) {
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
  // While a placeholder is being filled, the item goes to its top left corner, whatever point the
  // caller asked for.
  const int16_t holder = PlaceholderBeingFilled(port);
  if (const ObjectRecord* h = holder >= 0 ? ObjectRecordAt(GetPortObjectList(port), holder) : nullptr; h && point)
    *point = LPoint{h->bounds.top, h->bounds.left};
  // A negative kind means that none has been set. A kind already there is kept.
  if (ChartInfoDocPlace().windowKind < 0) {
    int16_t place[2] = {-1, -1};
    GetPortWindowKind(port, place);
    ChartInfoDocPlace().windowKind = place[1];
  }
  return true;
}

// Makes the placed chart the current element only when it is the one selected object on the page.
// With two or more selected, or with an empty chart, nothing changes.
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

// ---- placing ----

namespace {

constexpr uint8_t kPictographModeDefault = 179;
constexpr int32_t kPictographModeByte = 8;
constexpr int16_t kPictographModeSymbol = 2;
constexpr int16_t kPictographChartPlain = 1, kPictographChartFrames = 3;
constexpr uint16_t kUsedCellMask = 248;
constexpr int16_t kPairedChartType = 31;
constexpr int16_t kTableChartType = 37;  // with 31, the types that read no data sheet
// Added to an item chart's id to form a second key in its cell table store. If key 10007 is there,
// the table of chart 7 is not put into a data sheet.
constexpr int16_t kSkipTableOffset = 10000;
constexpr int16_t kKeepPlacementOffset = 20000;
constexpr int16_t kChartRecordKeepsCache = 124;
constexpr int16_t kChartCacheRecords[] = {125, 126};
constexpr int16_t kNoticeBefore = 0, kNoticeAfter = 1, kNoticeNamed = 2;

// Follows one item chart through the placement. The ids are known first; sheetId stays 0 until
// PlaceChartData has found a sheet, and pairNumber stays 0 unless the chart is of the paired type.
struct ChartPair {
  int16_t oldId = 0;
  int16_t newId = 0;
  int16_t sheetId = 0;
  int16_t pairNumber = 0;
};

Handle Slot(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

void DisposeIf(Handle* h) {
  if (*h) pwml_DisposeHandle(*h);
  *h = nullptr;
}

// Includes the empty kinds, which SelectPlacedChart leaves out, because an empty chart also
// carries a chart id that has to be renewed.
bool IsChartKindToRemap(uint16_t kind) {
  return kind == kKindChart || kind == kKindChart3D || kind == kKindChartMultiples || kind == kKindEmptyChart ||
         kind == kKindEmptyChart3D || kind == kKindEmptyChartMultiples;
}

// The item's elements as a new list; the item keeps its block.
Handle UnpackElements(const LibraryItemData& item, GrafPtr port) {
  if (!item.elements) return nullptr;
  // The list is read from a copy that is disposed of afterwards. The caller owns the list returned
  // and must free it with DisposeObjectList.
  Handle copy = CopyHandle(item.elements);
  if (!copy) return nullptr;
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  Handle list = ReadObjectListBlocks(copy, port, w ? w->pageId : 0);
  pwml_DisposeHandle(copy);
  if (list && item.fonts) CollectObjectFonts(port, list);
  return list;
}

// Names an object by list and index, not by pointer, since it may sit in a group's own list and is
// only looked up again after other steps have changed the page.
struct RemappedObject {
  Handle list;
  int16_t index;
};

// Returns 0 for an id that is not one of the item's, which RemapChartIds uses to drop a link. If
// an old id occurs twice, the last pair wins.
int16_t NewIdOf(const std::vector<ChartPair>& pairs, int16_t oldId) {
  int16_t id = 0;
  for (const ChartPair& p : pairs)
    if (p.oldId == oldId) id = p.newId;
  return id;
}

// Gives the new objects (the selection, and empty charts) the new ids of the item's charts, and
// a linked second chart its new id too (the link dropped when that chart is not the item's).
void RemapChartIds(Handle list, const std::vector<ChartPair>& pairs, int16_t* lastChanged, bool* linked, int depth,
                   std::vector<RemappedObject>* changed) {
  // The depth limit ends the recursion even if group data led back to itself. Lists nested more
  // than 64 levels down are left as they are.
  if (!ObjectListHeaderOf(list) || depth > 64) return;
  ObjectLoopData loop;
  if (!BeginObjectLoop(nullptr, list, &loop, 1, 0)) return;
  do {
    ObjectRecord* r = loop.record();
    // Only the new objects (the selection): an empty chart the page held before keeps its id.
    if (!(r->flags & kObjSelected)) continue;
    if ((r->flags & kObjHasSubList) && r->kind == kKindGroup) {
      const Handle sub = Slot(r->data);
      RemapChartIds(sub, pairs, lastChanged, linked, depth + 1, changed);
      continue;
    }
    if (!IsChartKindToRemap(r->kind)) continue;
    r = loop.record();
    r->chartId = NewIdOf(pairs, r->chartId);
    if (r->flags & kObjLinkedToChart) {
      // In a linked object elementId holds the second chart's id. With pairs 3 to 41 and 4 to 42,
      // an object linking 3 and 4 ends with 41 and 42, while one linking 3 and 9 ends with 41
      // alone and its link flag cleared.
      r->elementId = NewIdOf(pairs, r->elementId);
      if (r->elementId == 0) r->flags &= ~kObjLinkedToChart;
    }
    changed->push_back(RemappedObject{list, loop.index});
    // Only objects in the page's own list are reported, as the caller hands the index out as a
    // page index. A chart inside a group is recorded in changed but not here.
    if (depth == 0) {
      *lastChanged = loop.index;
      *linked = (loop.record()->flags & kObjLinkedToChart) != 0;
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
}

// The whole-sheet bit of the range flags, where the chart layer writes and reads it; a record
// too short to hold the word is not fixed.
bool RangesFixed(Handle links, int16_t chartId) {
  if (!links) return false;
  const int32_t block = KeyedStoreFind(links, 0, int16_t(-chartId));
  if (!block || KeyedStoreSize(links, block, 1) < kChartDataRangeFlags + 2) return false;
  uint8_t head[kChartDataRangeFlags + 2] = {};
  if (KeyedStoreGet(links, block, 1, head, sizeof head) != kStatusOK) return false;
  return (GetU16LE(head + kChartDataRangeFlags) & kChartDataWholeSheet) != 0;
}

// How the chart's series run in its data (rows or columns), from its data links; 0 unknown.
int16_t DataLayoutOf(Handle links, int16_t chartId) {
  const int32_t block = links ? KeyedStoreFind(links, 0, int16_t(-chartId)) : 0;
  if (!block || KeyedStoreSize(links, block, 1) < kChartDataRangeFlags + 2) return 0;
  uint8_t head[kChartDataRangeFlags + 2] = {};
  if (KeyedStoreGet(links, block, 1, head, sizeof head) != kStatusOK) return 0;
  // The layout takes up the low three bits of the same word in which RangesFixed tests the
  // whole-sheet bit, so the rest has to be masked off.
  constexpr uint16_t kLayoutBits = 0x7;
  return int16_t(GetU16LE(head + kChartDataRangeFlags) & kLayoutBits);
}

// Puts one chart's cell table into a data sheet of the document; false when refused.
bool PlaceChartData(const LibraryItemData& item, GrafPtr port, Handle doc, ChartPair* pair, size_t n,
                    int16_t firstType, bool tellChartType) {
  const int16_t sheetId = FindOrCreateDataSheet(port, doc, false);
  SheetEntry* sheet = sheetId > 0 ? FindSheet(doc, sheetId) : nullptr;
  if (!sheet) return false;
  // Kept for CopyDataLinksToDocument, which writes it into the chart's link records once the
  // tables are placed.
  pair->sheetId = sheetId;
  // The sheet runs its series as the chart's data ran where it came from; a new sheet runs
  // them down its columns, and the chart read from it would show its data turned.
  if (const int16_t layout = DataLayoutOf(item.dataLinks, pair->oldId); layout == kRangeLayoutRows)
    sheet->sheetFlags &= ~kSheetSeriesInColumns;
  else if (layout == kRangeLayoutColumns)
    sheet->sheetFlags |= kSheetSeriesInColumns;
  Handle link = Slot(sheet->dataLink);
  // From here on this function has to dispose of the table on each way out, including the one
  // where only the link is absent.
  Handle table = KeyedStoreGetHandle(item.cellTables, 0, pair->oldId);
  if (!table || !link) {
    if (table) pwml_DisposeHandle(table);
    return false;
  }
  // Ranges, the used rectangle and the all-data rectangles share the data link's form.
  CellRect used{};
  const bool anyUsed = CellTableUsedRect(table, &used);
  Handle ranges = nullptr;
  // A chart that reads its whole sheet gets one range made from the cells in use. Otherwise the
  // ranges come from the item's data links, and without links there are none, which the code below
  // treats as a count of 0.
  if (RangesFixed(item.dataLinks, pair->oldId) && item.rangesValid && anyUsed) {
    ranges = pwml_NewHandle(16);
    if (ranges) std::memcpy(*ranges, &used, 16);
  } else if (item.dataLinks) {
    ranges = CanvasGetChartDataRanges(item.dataLinks, pair->oldId, sheetId);
  }
  // A rectangle takes 16 bytes, so a handle of 48 bytes holds three ranges.
  const int32_t count = ranges ? int32_t(pwml_GetHandleSize(ranges) / 16) : 0;
  auto rangeAt = [&](int32_t i) {
    CellRect r{};
    std::memcpy(&r, *ranges + 16 * i, 16);
    return r;
  };
  CellRect all{};
  // The block has one rectangle per chart in the order of the pairs, so it must reach beyond entry
  // n: for n = 2 it needs at least 48 bytes.
  const bool allValid = item.rangesValid && item.allRanges &&
                        pwml_GetHandleSize(item.allRanges) >= Size(16 * (n + 1));
  CellRect source{};
  int32_t destColumn = 0, destRow = 0;
  if (allValid) {
    std::memcpy(&all, *item.allRanges + 16 * n, 16);
    // The recorded rectangle says where the cells go, while the table is read from its own corner.
    // With top 3, left 2, bottom 9 and right 5, table rows 0 to 6 and columns 0 to 3 are copied to
    // row 3, column 2.
    destColumn = std::max(0, all.left);
    destRow = std::max(0, all.top);
    source = CellRect{0, 0, std::max(0, all.bottom - all.top), std::max(0, all.right - all.left)};
  } else {
    int32_t lastRow = 0, lastColumn = 0;
    GetCellTableSize(table, &lastRow, &lastColumn);
    source = CellRect{0, 0, lastRow, lastColumn};
    GetUsedCellRange(table, kUsedCellMask, &source);
    // Without a recorded rectangle the destination is worked out from the box around all ranges.
    int32_t minLeft = INT32_MAX, minTop = INT32_MAX, maxBottom = -1, maxRight = -1;
    for (int32_t i = 0; i < count; ++i) {
      const CellRect r = rangeAt(i);
      minLeft = std::min(minLeft, r.left);
      minTop = std::min(minTop, r.top);
      maxBottom = std::max(maxBottom, r.bottom);
      maxRight = std::max(maxRight, r.right);
    }
    // The offset applies only if the part to be copied starts at 0. Ranges beginning in column 2
    // give destColumn 2 when source.left is 0; when source.left is 1, destColumn stays 0.
    if (count > 0 && minLeft > 0 && source.left == 0) destColumn = minLeft;
    if (count > 0 && minTop > 0 && source.top == 0) destRow = minTop;
    // Cells and ranges must move together or the chart would read the wrong rows. Take one range
    // over rows 0 to 5, a source of rows 0 to 4 and used.top 1: destRow is 0, so down is set, the
    // range becomes rows 1 to 6 and destRow becomes 1. Columns work the same way.
    bool down = anyUsed && destRow < used.top && source.bottom < maxBottom;
    bool right = anyUsed && destColumn < used.left && source.right < maxRight;
    for (int32_t i = 0; (down || right) && i < count; ++i) {
      CellRect r = rangeAt(i);
      if (down) ++r.top, ++r.bottom;
      if (right) ++r.left, ++r.right;
      std::memcpy(*ranges + 16 * i, &r, 16);
    }
    if (down) ++destRow;
    if (right) ++destColumn;
  }
  const bool copied = CopyCellRange(table, link, source, destRow, destColumn) == 1;
  pwml_DisposeHandle(table);
  if (copied && tellChartType) SetSheetChartType_seam(port, firstType, sheetId);
  // The ranges refer to cells of the sheet, so they are handed to its data link only once the copy
  // has succeeded.
  if (copied && ranges) DataLinkPutValues(link, ranges);
  if (ranges) pwml_DisposeHandle(ranges);
  if (copied) {
    // Later steps read this: PlaceLibraryItem takes the current sheet for paired links and for the
    // notices. With several charts, the sheet of the last one placed is the one they see.
    if (DocRecord* d = DocRecordOf(doc)) d->currentSheetId = sheetId;
    (void)kKeepPlacementOffset;
  }
  return copied;
}

int16_t PortSheetId(GrafPtr port) {
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  const DocRecord* d = w ? DocRecordOf(Slot(w->docRecord)) : nullptr;
  return d ? d->currentSheetId : int16_t(0);
}

// The chart's name: its name record and the title of its object information. Without a name
// the chart keeps the one it has.
void NamePlacedChart(int16_t chartId, const char16_t* name) {
  Handle store = chartId > 0 && name ? GetChartSettingsHandle(chartId) : nullptr;
  if (!store) return;
  // The array starts as zeros and its last unit is not written, so a name that is too long is cut
  // and still ends in a zero. The whole array is stored, which gives the record a fixed size.
  char16_t title[kChartTitleSize / 2] = {};
  for (size_t i = 0; i + 1 < std::size(title) && name[i]; ++i) title[i] = name[i];
  if (KeyedStorePut(store, 0, kChartTitleRecord, title, sizeof title) != kStatusOK) return;
  ChartObjectInfo info{};
  // Only information already stored for the chart is changed; a chart without any gets just the
  // name record.
  if (ReadStoredChartObjectInfo(chartId, &info)) {
    std::memcpy(info.title, title, sizeof title);
    WriteChartObjectInfo(info);
  }
}

// The stored information of the remapped chart objects. A chart is made current for it, which
// needs its data links: it runs once they are in the document.
void RefreshChartInfos(const std::vector<RemappedObject>& changed) {
  for (const RemappedObject& o : changed) {
    const ObjectRecord* r = ObjectRecordAt(o.list, o.index);
    // Objects whose chart id came out of the remapping as 0 are passed over, as are those whose
    // record can no longer be found.
    if (r && r->chartId > 0) UpdateChartObjectInfo(r->chartId, o.index, o.list, Slot(r->data));
  }
}

// Notice 0 for each new object that is not an empty chart.
void NotifyNewObjects(GrafPtr port, Handle page, int16_t sheetId) {
  // The objects are gathered first and the notices sent afterwards, so no loop is open on the
  // page's list while the canvas responds.
  std::vector<std::pair<int16_t, int16_t>> fresh;  // object id, index
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, page, &loop, 1, 0)) return;
  do {
    const ObjectRecord* r = loop.record();
    if (!(r->flags & kObjSelected)) continue;
    if (r->kind == kKindEmptyChart || r->kind == kKindEmptyChart3D || r->kind == kKindEmptyChartMultiples) continue;
    fresh.emplace_back(r->elementId, loop.index);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  for (const auto& [id, index] : fresh) NotifyCanvas(port, kNoticeBefore, id, sheetId, index);
}

}  // namespace

// Returns 1 when the item was placed and 0 when it was refused or a step failed. The checks at the
// top leave the page alone. After the merge a 0 can leave new objects on the page, and the undo
// step of ApplyLibraryItem, if one was asked for, then remains to take them back.
int16_t PlaceLibraryItem(LibraryItemData* item, GrafPtr port, int32_t h, int32_t v, int16_t* placedIndex,
                         int16_t* firstChartId, bool placeData, bool tellChartType) {
  if (placedIndex) *placedIndex = -1;
  if (firstChartId) *firstChartId = 0;
  if (!item || !port || MemoryIsLow()) return 0;
  const int32_t chartCount = ItemChartCount(*item);
  if (chartCount < 0 || chartCount > kMaxScrapCharts) return 0;
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w) return 0;
  Handle doc = Slot(w->docRecord);
  Handle page = GetPortObjectList(port);
  if (!page) return 0;
  // Once the document and canvas are switched, each return has to go through finish below, or the
  // caller would go on with the wrong ones.
  const Handle savedDoc = SetCurrentDocRecord(doc);
  const GrafPtr savedCanvas = SetCurrentCanvasPort(port);
  int16_t place[2] = {-1, -1};  // the port's window id and kind
  GetPortWindowKind(port, place);
  auto finish = [&](int16_t result) {
    int16_t now[2] = {-1, -1};
    GetPortWindowKind(port, now);
    // The kind goes into the high half and the id into the low half. The unsigned cast keeps a
    // negative id out of the kind: kind 2 with id -1 gives 0x0002FFFF.
    if (now[0] != place[0] || now[1] != place[1]) SetPortWindow(port, int32_t(place[1]) << 16 | uint16_t(place[0]));
    SetCurrentCanvasPort(savedCanvas);
    SetCurrentDocRecord(savedDoc);
    return result;
  };
  if (item->fonts) RemapFontTable(item->fonts);

  bool merged = false;
  if (item->elements) {
    Handle temp = UnpackElements(*item, port);
    if (!temp) return finish(0);
    // Clears the old selection so that the objects selected after the merge are the new ones.
    // RemapChartIds, FillChartPlaceholder and NotifyNewObjects all go by that flag.
    DeselectAllObjects(port, page);
    // Sized by the capacity of the list, which bounds the number of objects, with one entry more
    // so that the array is not empty even for a capacity of 0.
    std::vector<int16_t> ids(size_t(std::max<int16_t>(ObjectListHeaderOf(temp)->capacity, 0)) + 1, -1);
    LRect bounds{};
    const int16_t count = CopySelectableObjectsIds(port, temp, page, &bounds, ids.data());
    DisposeObjectList(temp, nullptr);
    if (count < 0) return finish(0);
    merged = true;
    // The new charts still carry the item's chart ids, which may name other charts of this
    // document: moving them here must not move those charts' frames.
    const bool placing = ChartPlacement().placingPaste;
    ChartPlacement().placingPaste = true;
    // A point of 0, 0 stands for the default paste position. If either coordinate is negative, the
    // objects stay where the merge put them.
    if (h == 0 && v == 0) PositionPastedSelection(port, page);
    else if (h >= 0 && v >= 0) TrackMoveSelection(port, page, 1, v, h);
    ChartPlacement().placingPaste = placing;
  }

  std::vector<ChartPair> pairs;
  std::vector<RemappedObject> changed;
  int16_t firstType = 0, pairNumber = 0;
  // Keys are numbered from 1 here, unlike the entries of pairs. The key found is the chart's id
  // within the item.
  for (int32_t n = 1; n <= chartCount; ++n) {
    int16_t key = 0;
    if (!KeyedStoreNthKey(item->charts, 0, n, &key)) break;
    Handle settings = KeyedStoreGetHandle(item->charts, 0, key);
    int16_t newId = 0;
    if (!settings || !NewChartId(&newId)) {
      if (settings) pwml_DisposeHandle(settings);
      return finish(0);
    }
    Handle chartList = GetDocChartList();
    ChartEntry entry{};
    if (!chartList || KeyedStoreGet(chartList, 0, newId, &entry, sizeof entry) != kStatusOK) {
      pwml_DisposeHandle(settings);
      return finish(0);
    }
    // From here the document's chart list refers to the settings, so they are no longer disposed
    // of as in the failures above.
    entry.store = pwbytes::ToSlot(settings);
    for (const auto& [oldId, frame] : item->chartFrames)
      if (oldId == key) entry.frame = frame;
    KeyedStorePut(chartList, 0, newId, &entry, sizeof entry);
    MarkChartDirty(settings);
    ChartInfoDocPlace().windowId = place[0];
    ChartInfoDocPlace().windowKind = place[1];
    const int16_t type = GetChartTypeOfSettings(settings);
    if (!firstType) firstType = type;
    // Without the item's own data the chart reads the front sheet's selection, which the
    // connection to the document's data then takes over; a selection it cannot use leaves the
    // chart without data.
    if (!placeData && type != kPairedChartType && type != kTableChartType)
      (void)BuildChartDataFromSelection(doc, newId, type, 0);
    ChartPair pair;
    pair.oldId = key;
    pair.newId = newId;
    // Only paired charts are counted: with types 31, 37 and 31 the numbers are 1, 0 and 2.
    pair.pairNumber = type == kPairedChartType ? ++pairNumber : int16_t(0);
    pairs.push_back(pair);
  }
  if (!pairs.empty() && firstChartId) *firstChartId = pairs.front().newId;
  if (!pairs.empty() && merged) {
    int16_t last = -1;
    bool linked = false;
    RemapChartIds(page, pairs, &last, &linked, 0, &changed);
    // Several charts without a link have no single object to report, so the index stays -1. It
    // also stays -1 when the only chart sits inside a group.
    if (placedIndex && (pairs.size() == 1 || linked)) *placedIndex = last;
  }
  // A chart whose data is as it was keeps no cached parts, unless it says it keeps them.
  if (!pairs.empty() && ChartDataChanged(pairs.front().newId) == 0) {
    Handle store = GetChartSettingsHandle(pairs.front().newId);
    if (store && KeyedStoreFind(store, 0, kChartRecordKeepsCache))
      for (int16_t id : kChartCacheRecords) KeyedStoreDelete(store, 0, id);
  }

  // Without the item's own data the charts only fill the placeholder and get their information
  // refreshed here, and ApplyLibraryItem connects them to the document's data afterwards. The
  // other branch brings in cells and links and regenerates the charts itself.
  if (!MemoryIsLow() && (pairs.empty() || !placeData)) {
    if (!pairs.empty()) {
      FillChartPlaceholder(port, pairs.front().newId);
      // The charts' data blocks came from the front sheet: their objects can be found now, so
      // that connecting them to the document's data rebuilds them.
      RefreshChartInfos(changed);
    }
  } else if (!MemoryIsLow()) {
    if (item->cellTables) {
      for (size_t n = 0; n < pairs.size(); ++n) {
        // A table skipped here still uses up its number, because n also picks the chart's
        // rectangle in allRanges.
        if (KeyedStoreFind(item->cellTables, 0, int16_t(pairs[n].oldId + kSkipTableOffset))) continue;
        if (!PlaceChartData(*item, port, doc, &pairs[n], n, firstType, tellChartType)) return finish(0);
      }
      // The item loses its rectangles with this, so placing the same item again works out the
      // destinations from the ranges.
      DisposeIf(&item->allRanges);
    }
    if (!MemoryIsLow() && item->dataLinks) {
      const DocRecord* d = DocRecordOf(doc);
      // Read after the tables are placed, since PlaceChartData changes the current sheet.
      const int16_t portSheet = d ? d->currentSheetId : int16_t(0);
      for (const ChartPair& p : pairs)
        CopyDataLinksToDocument(p.oldId, p.newId, p.sheetId, p.pairNumber, portSheet, item->dataLinks);
    }
    if (!MemoryIsLow()) {
      // The order matters: the frame is settled and the links are in the document before the
      // information is refreshed, and the charts are rebuilt from both. Notices and the current
      // element come last, when the charts are complete.
      FillChartPlaceholder(port, pairs.front().newId);
      RefreshChartInfos(changed);
      RegenerateAllCharts(true, false);
      NotifyNewObjects(port, page, DocRecordOf(doc) ? DocRecordOf(doc)->currentSheetId : int16_t(0));
      SelectPlacedChart(port);
    }
  }
  UpdateSelectionInfo(port);
  GrafPtr savedPort = nullptr;
  pwml_GetPort(&savedPort);
  pwml_MacSetPort(port);
  pwml_InvalRect(&port->portRect);
  pwml_MacSetPort(savedPort);
  return finish(1);
}

// Returns 1 when the last selected object inside the selected chart is a symbol, and only then
// writes the mode byte and the mode. On 0 the caller's values are unchanged, so
// UseItemAsPictograph can go on with the options it had.
int16_t PictographModeOfSelection(GrafPtr port, uint8_t* options, int16_t* mode) {
  const SelectionRecord* s = PortSelectionOf(port);
  if (!s || s->chartIndex < 0) return 0;
  Handle chartList = Slot(s->chartList);
  // When the selection names no list of its own, the chart's index refers to the page's list.
  if (!chartList) chartList = GetPortObjectList(port);
  const ObjectRecord* chart = ObjectRecordAt(chartList, s->chartIndex);
  if (!chart || !IsChartObjectKind(int16_t(chart->kind))) return 0;
  Handle elements = Slot(chart->data);
  ObjectLoopData loop;
  uint16_t lastKind = 0;
  bool any = false;
  if (elements && BeginObjectLoop(port, elements, &loop, 1, 0)) {
    do {
      if (loop.record()->flags & kObjSelected) {
        lastKind = loop.record()->kind;
        any = true;
      }
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  if (!any || lastKind != kKindSymbol) return 0;
  if (options) options[kPictographModeByte] = kPictographModeDefault;
  if (mode) *mode = kPictographModeSymbol;
  return 1;
}

// Works on the current canvas, so the caller has to set that first, as UseItemAsPictograph does.
// The options must cover a whole ObjectAttributes. True means a status of 0, after which the
// caller regenerates the chart.
bool ApplyPictographToChart(const uint8_t* options, int16_t mode, Handle list, int16_t* flagsOut) {
  CPWCanvas* canvas = GetCurrentCanvas();
  if (!options || !canvas || !IsCanvasPortLive(canvas)) return false;
  GrafPtr port = canvas->GetPort();
  ObjectAttributes a{};
  std::memcpy(&a, options, sizeof a);
  // The mode is the chart element road's flags: 1 leaves the rebuild to the caller, 3 also
  // takes the element's frame patterns.
  const int16_t status = ApplyPictographToChartElement(port, list, &a, mode);
  if (flagsOut) *flagsOut = status;
  return status == 0;
}

// Uses the item's elements as the fill of the selection. It returns 0 when there is no suitable
// target, or when the item has charts or no elements, and ApplyLibraryItem then places the item as
// objects.
int16_t UseItemAsPictograph(LibraryItemData* item, GrafPtr port) {
  if (!item || !port) return 0;
  // 1.
  ObjectAttributes options{};
  int16_t optionFlags = 0, direct = 0;
  if (!GetPictographTarget(port, &options, &optionFlags, &direct)) return 0;
  // 2.
  const SelectionRecord* s = PortSelectionOf(port);
  if (!s) return 0;
  const int16_t chart = s->chartId;
  const int16_t elementField = s->elementIndex;
  const bool selection = s->oneSelected || s->severalSelected;
  if (chart < 0 && !selection) return 0;
  if (ItemChartCount(*item) != 0 || !item->elements) return 0;
  // 3.
  if (item->fonts) RemapFontTable(item->fonts);
  Handle temp = UnpackElements(*item, port);
  if (!temp) return 0;
  // 4.
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&options);
  if (chart >= 0) {
    int16_t mode = 0;
    if (PictographModeOfSelection(port, bytes, &mode) == 1) {
      std::memcpy(&options, bytes, sizeof options);
      ApplyPictographToChartElement(port, temp, &options, mode);
    } else {
      // The frame patterns are taken only for element indexes above 2: index 3 gives mode 3, index
      // 2 gives mode 1.
      const int16_t chartMode = elementField > 2 ? kPictographChartFrames : kPictographChartPlain;
      int16_t status = 0;
      const GrafPtr savedCanvas = SetCurrentCanvasPort(port);
      if (ApplyPictographToChart(bytes, chartMode, temp, &status)) RegenerateChart(port, chart, 0);
      SetCurrentCanvasPort(savedCanvas);
    }
  } else {
    ApplyPictographToObjects(port, temp, &options, optionFlags);
  }
  // 5.
  DisposeObjectList(temp, nullptr);
  pwoutput::BuildPortColorTable(port);
  UpdateSelectionInfo(port);
  return 1;
}

namespace {

// The history of the document of the port's canvas, null when it has none.
CPWEventMgr* HistoryOf(GrafPtr port) {
  CPWCanvas* canvas = GetCurrentCanvas();
  // Only the current canvas is asked, and it must belong to this port. A caller that has not made
  // it current gets null, the same as for a document without a history.
  if (!canvas || canvas->GetPort() != port) return nullptr;
  auto* bridge = dynamic_cast<PWWinDocBridge*>(GetCanvasDocBridge(canvas));
  CPWDoc* doc = bridge ? bridge->GetDocument() : nullptr;
  const CPWWinUndoMgr* manager = doc ? doc->GetUndoManager() : nullptr;
  return manager ? manager->FindTarget(reinterpret_cast<intptr_t>(doc)) : nullptr;
}

const CPWAction* NewestStep(GrafPtr port) {
  const CPWEventMgr* history = HistoryOf(port);
  const int32_t n = history ? history->GetActionCount(kUndoStack) : 0;
  return n ? history->ActionAt(kUndoStack, n - 1) : nullptr;
}

// The page's objects in drawing order.
std::vector<int16_t> PageObjects(GrafPtr port) {
  std::vector<int16_t> out;
  Handle list = GetPortObjectList(port);
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  // The size test ends the walk even if the next links formed a circle: with a capacity of 8 it
  // stops after 9 entries.
  for (int16_t i = h ? h->head : int16_t(-1); i >= 0 && out.size() <= size_t(h->capacity);) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    out.push_back(i);
    i = r->next;
  }
  return out;
}

// The placement's own step of the page's history (without it, an undo of the edit before would
// take the placed objects with it). A placement that put no object on the page takes its step
// back: an undo would do nothing, and the edit before would be one more undo away.
class PlacementStep {
 public:
  PlacementStep(GrafPtr port, bool record) : port_(port) {
    if (!record) return;
    // The newest step is noted before and after the undo is prepared. If no new one appeared,
    // step_ stays null, and the destructor cannot drop the edit that came before.
    const CPWAction* before = NewestStep(port);
    objects_ = PageObjects(port);
    PrepareObjectUndo(port, kUndoPlaceItem);
    if (const CPWAction* made = NewestStep(port); made != before) step_ = made;
  }
  ~PlacementStep() {
    // The same indexes in the same drawing order count as nothing placed. An added, removed or
    // reordered object keeps the step.
    if (!step_ || PageObjects(port_) != objects_) return;
    if (CPWEventMgr* history = HistoryOf(port_)) history->DropNewest(step_);
  }
  PlacementStep(const PlacementStep&) = delete;
  PlacementStep& operator=(const PlacementStep&) = delete;

 private:
  GrafPtr port_;
  const CPWAction* step_ = nullptr;
  std::vector<int16_t> objects_;
};

}  // namespace

// Returns 1 when the item was used either way. A placed chart that cannot be connected to the
// document's data still counts, but it is not named. On return placedChart is the chart's page
// index, or -1 if there is no single chart to report.
int16_t ApplyLibraryItem(LibraryItemData* item, LPoint at, GrafPtr port, uint32_t flags) {
  if (!item || !port) return 0;
  item->placedChart = -1;
  const GrafPtr savedCanvas = SetCurrentCanvasPort(port);
  GrafPtr savedPort = nullptr;
  pwml_GetPort(&savedPort);
  pwml_MacSetPort(port);
  // The tool's state belongs to what the person was doing before: a polygon or curve being
  // built would take the next click on the page as its next corner.
  ClearToolTracking(port);
  SetPolygonToolState(0);
  int16_t result = 0;
  if (UseItemAsPictograph(item, port) == 1) {
    result = 1;
  } else {
    // The selection is cleared only now, because the pictograph attempt above needs it to find its
    // target.
    DeselectAllObjects(port, GetPortObjectList(port));
    if (PrepareItemPlacement(item, port, &at)) {
      // Created only after the item is accepted, so a refusal adds nothing to the history. It is
      // destroyed at the end of this block, while the canvas that HistoryOf asks for is still
      // current.
      const PlacementStep step(port, (flags & kApplyRecordUndo) != 0);
      int16_t placed = -1, chartId = 0;
      result = PlaceLibraryItem(item, port, at.h, at.v, &placed, &chartId, (flags & kApplyPlaceData) != 0,
                                (flags & kApplyTellChartType) != 0);
      if (result && placed >= 0 && chartId > 0) {
        item->placedChart = placed;
        const ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), placed);
        const int16_t objectId = r ? r->elementId : int16_t(0);
        const int16_t sheetId = PortSheetId(port);
        bool connected = (flags & kApplyPlaceData) != 0;
        // Without its own data the chart is connected to the document's and regenerated.
        if (!connected) {
          const bool mode = (flags & kApplyRegenerateMode) != 0;
          connected = CanvasSelectChartDataInSheet(chartId, port, 1, mode ? 0 : 1, mode ? 1 : 0) != 0;
          if (connected) {
            // With the item's own data, PlaceLibraryItem has already sent the first notice and
            // selected the chart. On this road both wait until the connection has succeeded.
            NotifyCanvas(port, kNoticeBefore, objectId, sheetId, placed);
            SelectPlacedChart(port);
            NotifyCanvas(port, kNoticeAfter, objectId, sheetId, placed);
          }
        }
        if (connected) {
          NamePlacedChart(chartId, item->name);
          NotifyCanvas(port, kNoticeNamed, objectId, sheetId, placed);
        }
      }
    }
  }
  pwml_MacSetPort(savedPort);
  SetCurrentCanvasPort(savedCanvas);
  return result;
}

// Lets a square be dragged from the given point and returns 1 only if TrackShape ends with 1.
// Nothing is placed here, and out is written only on success, with -1.
int16_t TrackItemPlacement(GrafPtr port, LPoint at, int16_t* out) {
  if (!port) return 0;
  // Half the side in coordinate units, 9216: around a point with h 10000 the square runs from 784
  // to 19216.
  constexpr int32_t kHalfSquare = 36 * 256;
  TrackData td;
  InitTrackData(&td);
  td.moving = 1;
  td.anchor = at;
  td.element.kind = kKindRect;
  td.element.proc = ObjectProcId(RectObjectProc);
  const LRect square{at.v - kHalfSquare, at.h - kHalfSquare, at.v + kHalfSquare, at.h + kHalfSquare};
  // The rectangles all start out equal, so that no movement has been recorded when tracking
  // begins.
  td.element.geometry = td.element.bounds = td.trackedRect = td.previousRect = square;
  td.recordAtStart.bounds = square;
  const int16_t result = TrackShape(port, &td);
  if (result == 1 && out) *out = -1;
  return result == 1 ? 1 : 0;
}
