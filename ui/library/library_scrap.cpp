/*
 * Gathers the selected objects of a canvas, or all of them, into the handles of a selection scrap,
 * and turns the blocks of a library item into a template sent to a library window.
 * BuildSelectionScrap drives the first half: it walks the object list for charts, stores a
 * settings copy and cell table per recorded chart under its chart id, then adds the elements,
 * picture and fonts. AddScrapToLibrary drives the second half, with MakeScrapTemplate describing
 * the item and SendLibraryItem delivering it. The chart list and settings store come from shared
 * document calls, so the chart's document must be the one those calls answer for.
 */
#include "ui/library/library_scrap.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_engine_services.h"
#include "core/alerts.h"
#include "core/keyed_store.h"
#include "core/memory_reserves.h"
#include "core/utilities.h"
#include "data/range_commands.h"
#include "draw/offscreen.h"
#include "objects/canvas_thumbnail.h"
#include "core/screen_dpi.h"
#include "objects/canvas_win_services.h"
#include "objects/doc_chart_list.h"
#include "objects/object_blocks.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "text/fonts/font_table.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "ui/library/library_scrap_hook.h"

using pwbytes::FromSlot;
using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

// Indexed directly by the chart type word, so the order of entries matters: type 4 gives family 5.
const uint8_t kChartFamilyOfType[77] = {
    0,  2,  1,  3,  5,  12, 12, 12, 13, 4,  3,  6,  0,  0,  3,  0,  14, 2,  1,  6,  3,  16, 17, 14, 9, 14,
    4,  4,  4,  14, 17, 7,  9,  8,  13, 13, 8,  7,  6,  4,  16, 17, 17, 17, 17, 3,  3,  0,  0,  10, 17, 0,
    0,  10, 10, 10, 10, 10, 10, 10, 10, 10, 1,  1,  2,  1,  2,  5,  1,  1,  1,  2,  1,  2,  3,  4,  4};

namespace {

constexpr int32_t kRangeBytes = 16;
constexpr int32_t kSettingsRecordBytes = 80;
constexpr int32_t kExtentBytes = 16;
// The extents record is this header followed by 16 bytes an entry, so three entries take 4 + 3 *
// 16 = 52 bytes.
constexpr int32_t kExtentsHeader = 4;  // the count and its pad
// Tested in the 32-bit word at offset 4 of a chart's settings record 1.
constexpr uint32_t kChartStyleBit = 0x800;
// Bounds the recursion through nested groups; a list deeper than this counts as empty.
constexpr int kMaxDepth = 64;

Handle Slot(uint32_t slot) { return FromSlot<char*>(slot); }

bool IsScrapChartKind(uint16_t kind) {
  return kind == kKindChart || kind == kKindChart3D || kind == kKindChartMultiples;
}

// The objects a walk takes: every one, or only the selected ones when both arguments are set.
bool Taken(const ObjectRecord& r, int16_t a, int16_t b) { return !(a && b) || (r.flags & kObjSelected); }

// A group counts as one object. Its members are walked with both selection arguments 0 and no
// record, so all of them are looked at and none is recorded; a chart at any level below comes back
// as non-zero and becomes -1 here. The return value counts charts past the fifteenth too, while
// record->charts stops at 15.
int16_t Collect(GrafPtr port, Handle list, int16_t a, ChartCollection* record, int16_t b, int depth) {
  if (!ObjectListHeaderOf(list) || depth > kMaxDepth) return 0;
  int16_t found = 0;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return 0;
  do {
    // A copy, so the nested walk below cannot pull the record from under this one.
    const ObjectRecord r = *loop.record();
    // In a do-while loop this jumps to the condition, so the walk still moves on to the next
    // object.
    if (!Taken(r, a, b)) continue;
    if (record) ++record->objects;
    if ((r.flags & kObjHasSubList) && r.kind == kKindGroup) {
      if (Collect(port, Slot(r.data), 0, record, 0, depth + 1) != 0) {
        found = -1;
        break;
      }
    } else if (IsScrapChartKind(r.kind)) {
      if (record && record->charts < kMaxScrapCharts) record->pairs[record->charts++] = {loop.index, list};
      ++found;
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

bool ReadChartEntry(int16_t chartId, ChartEntry* entry) {
  Handle chartList = GetDocChartList();
  return chartList && KeyedStoreGet(chartList, 0, chartId, entry, sizeof *entry) == kStatusOK;
}

// The block keyed key of the store, made when missing; 0 on failure.
int32_t BlockOf(Handle store, int16_t key) {
  if (KeyedStoreKind(store, 0, key) > 0) {
    if (int32_t at = KeyedStoreFind(store, 0, key)) return at;
  }
  return KeyedStoreNewBlock(store, 0, kKeyedStoreSparse, key);
}

// Answers 1 when at least two of three traits occur: c1 (the chart style bit, handed in), c2
// (attribute byte 8 or 10 set) and c3 (attribute byte 29 set). With c1 true, one object with byte
// 29 set is enough. Each group starts its own c2 and c3, and the selection arguments are passed
// down, so with both set a group's members must be selected themselves.
int16_t Mixes(GrafPtr port, Handle list, int16_t a, int16_t b, bool c1, int depth) {
  if (!ObjectListHeaderOf(list) || depth > kMaxDepth) return 0;
  bool c2 = false, c3 = false;
  int16_t result = 0;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return 0;
  do {
    const ObjectRecord r = *loop.record();
    if (!Taken(r, a, b)) continue;
    if ((r.flags & kObjHasSubList) && r.kind == kKindGroup) {
      if (Mixes(port, Slot(r.data), a, b, c1, depth + 1) == 1) {
        result = 1;
        break;
      }
      continue;
    }
    c2 = c2 || r.attributes[8] != 0 || r.attributes[10] != 0;
    c3 = c3 || r.attributes[29] != 0;
    if (int(c1) + int(c2) + int(c3) >= 2) break;
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return result == 1 || int(c1) + int(c2) + int(c3) >= 2 ? 1 : 0;
}

// The ranges the chart draws from: the canvas's answer, else the rectangles of the chart's data
// record as they stand, in range order.
Handle ChartRanges(Handle docSettings, int16_t chartId, int16_t sheetId, int32_t block) {
  // Either way the caller owns the handle that comes back.
  if (Handle ranges = CanvasGetChartDataRanges(docSettings, chartId, sheetId)) return ranges;
  const int32_t size = KeyedStoreSize(docSettings, block, 1);
  if (size < kChartDataRecord1Size) return nullptr;
  Handle record = pwml_NewHandle(size);
  if (!record) return nullptr;
  Handle ranges = nullptr;
  if (KeyedStoreGet(docSettings, block, 1, *record, size) == kStatusOK) {
    const int32_t count = std::max<int32_t>(0, GetI16LE(*record + kChartDataRectCount));
    // The first rectangle has its own place and the others follow from kChartDataMoreRects, so the
    // stored count is held to what the record can contain. With a count of 5 and 40 bytes past
    // that offset, fits is 1 + 40 / 16 = 3 and three rectangles are copied.
    const int32_t fits = count == 0 ? 0 : 1 + (size - kChartDataMoreRects) / kRangeBytes;
    const int32_t n = std::min(count, std::max<int32_t>(0, fits));
    ranges = pwml_NewHandle(Size(n) * kRangeBytes);
    for (int32_t i = 0; ranges && i < n; ++i) {
      const char* at = *record + (i == 0 ? kChartDataFirstRect : kChartDataMoreRects + (i - 1) * kRangeBytes);
      std::memcpy(*ranges + i * kRangeBytes, at, kRangeBytes);
    }
  }
  pwml_DisposeHandle(record);
  return ranges;
}

// The cell table of the chart's data; nil when its sheet is missing or no table can be made.
Handle ChartCellTable(int16_t chartId) {
  Handle settings = GetDocSettingsStore();
  if (!settings) return nullptr;
  // A chart's data block is keyed by the negated chart id: chart 7 is found under -7.
  const int32_t block = KeyedStoreFind(settings, 0, int16_t(-chartId));
  uint8_t record1[kChartDataRecord1Size] = {};
  const int32_t size = block ? std::min<int32_t>(KeyedStoreSize(settings, block, 1), sizeof record1) : 0;
  // A missing block has size 0 and fails here too; the record must reach past the two bytes of the
  // sheet id before they are read.
  if (size < kChartDataSheetId + 2 || KeyedStoreGet(settings, block, 1, record1, size) != kStatusOK) return nullptr;
  const int16_t sheetId = GetI16LE(record1 + kChartDataSheetId);
  if (sheetId < 1) return nullptr;
  Handle ranges = ChartRanges(settings, chartId, sheetId, block);
  CellRect u{};
  UnionOfCellRanges(ranges, &u);
  if (ranges) pwml_DisposeHandle(ranges);
  // With no ranges the union keeps its starting values, right 0 below left 1000000, and so ends
  // here.
  if (u.right < u.left || u.bottom < u.top) return nullptr;
  return ExtractCellRange(u, sheetId, 0);
}

// Takes the address so that the caller's handle is nil afterwards and a second call does nothing.
void DisposeIf(Handle* h) {
  if (*h) pwml_DisposeHandle(*h);
  *h = nullptr;
}

}  // namespace

void UnionOfCellRanges(Handle ranges, CellRect* out) {
  // The starting rectangle is inside out so that the first range replaces it. Rows 2 to 5, columns
  // 3 to 4 joined with rows 1 to 2, columns 6 to 8 give rows 1 to 5, columns 3 to 8.
  CellRect u{kNoCellRangeLow, kNoCellRangeLow, 0, 0};
  const int32_t n = ranges && *ranges ? int32_t(pwml_GetHandleSize(ranges) / kRangeBytes) : 0;
  for (int32_t i = 0; i < n; ++i) {
    const char* r = *ranges + i * kRangeBytes;
    u.top = std::min(u.top, GetI32LE(r));
    u.left = std::min(u.left, GetI32LE(r + 4));
    u.bottom = std::max(u.bottom, GetI32LE(r + 8));
    u.right = std::max(u.right, GetI32LE(r + 12));
  }
  if (out) *out = u;
}

// The 0 of a failed read is also a valid index into kChartFamilyOfType, so a caller cannot tell
// the two apart.
int16_t GetChartTypeOfSettings(Handle settings) {
  uint8_t record[kSettingsRecordBytes] = {};
  if (!settings || KeyedStoreGet(settings, 0, 1, record, sizeof record) != kStatusOK) return 0;
  return GetI16LE(record);
}

// The counts in record are added to, not reset, so pass a fresh one.
int16_t CollectSelectedCharts(GrafPtr port, Handle list, int16_t selectedA, ChartCollection* record,
                              int16_t selectedB) {
  return Collect(port, list, selectedA, record, selectedB, 0);
}

// Entry 0 of the extents is the frame of the whole object; each part taken adds its own frame and
// stores its settings under its part number, while a part left out stores a single -1 word there.
// With two of three parts selected the count ends at 3. A failure can leave settings half
// extended, so the caller must discard that copy.
int16_t AddMultipleChartParts(GrafPtr, Handle list, int16_t index, Handle settings) {
  const ObjectRecord* o = ObjectRecordAt(list, index);
  if (!o || !settings) return 0;
  const ObjectRecord object = *o;
  Handle parts = (object.flags & kObjHasSubList) || object.data ? Slot(object.data) : nullptr;
  ChartEntry entry{};
  if (!ReadChartEntry(object.chartId, &entry)) return 0;
  Handle extents = KeyedStoreGetHandle(settings, 0, kMultipleChartExtents);
  if (!extents) extents = pwml_NewHandleClear(kExtentsHeader + kExtentBytes);
  if (!extents) return 0;
  // Cuts extents already in the settings back to one entry, so the parts are not appended to an
  // old list.
  pwml_SetHandleSize(extents, kExtentsHeader + kExtentBytes);
  if (pwml_MemError() != noErr) {
    pwml_DisposeHandle(extents);
    return 0;
  }
  PutU16LE(*extents, 1);
  std::memcpy(*extents + kExtentsHeader, &entry.frame, kExtentBytes);
  // All parts count when none or all are selected.
  int16_t total = 0, selected = 0;
  ObjectLoopData loop;
  if (ObjectListHeaderOf(parts) && BeginObjectLoop(nullptr, parts, &loop, 1, 0)) {
    do {
      ++total;
      if (loop.record()->flags & kObjSelected) ++selected;
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  const bool all = selected == 0 || selected == total;
  int16_t ok = 1;
  if (total > 0 && BeginObjectLoop(nullptr, parts, &loop, 1, 0)) {
    do {
      const ObjectRecord part = *loop.record();
      // Looked up again for each part, so no block position is kept across the writes to the store
      // below.
      const int32_t block = BlockOf(settings, kMultipleChartParts);
      if (!block) {
        ok = 0;
        break;
      }
      if (all || (part.flags & kObjSelected)) {
        ChartEntry partEntry{};
        if (!ReadChartEntry(part.chartId, &partEntry) ||
            KeyedStorePutHandle(settings, block, part.chartPart, Slot(partEntry.store)) != kStatusOK) {
          ok = 0;
          break;
        }
        const int16_t count = GetI16LE(*extents);
        pwml_SetHandleSize(extents, Size(kExtentsHeader + kExtentBytes * (count + 1)));
        if (pwml_MemError() != noErr) {
          ok = 0;
          break;
        }
        // Dereferenced anew after the resize, which may have moved the handle's memory.
        std::memcpy(*extents + kExtentsHeader + kExtentBytes * count, &partEntry.frame, kExtentBytes);
        PutU16LE(*extents, uint16_t(count + 1));
        if (KeyedStorePutHandle(settings, 0, kMultipleChartExtents, extents) != kStatusOK) {
          ok = 0;
          break;
        }
      } else {
        const int16_t none = -1;
        if (KeyedStorePut(settings, block, part.chartPart, &none, sizeof none) != kStatusOK) {
          ok = 0;
          break;
        }
      }
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  // Also covers an object without parts, where the loop has written nothing.
  if (ok && KeyedStorePutHandle(settings, 0, kMultipleChartExtents, extents) != kStatusOK) ok = 0;
  pwml_DisposeHandle(extents);
  return ok;
}

int16_t SelectionMixesAttributes(GrafPtr port, Handle list, int16_t selectedA, int16_t selectedB, Handle charts) {
  bool c1 = false;
  int16_t key = 0;
  // Only the first chart in key order decides the chart style trait.
  if (charts && KeyedStoreNextKey(charts, 0, &key)) {
    if (Handle first = KeyedStoreGetHandle(charts, 0, key)) {
      uint8_t record[kSettingsRecordBytes] = {};
      if (KeyedStoreGet(first, 0, 1, record, sizeof record) == kStatusOK)
        c1 = (GetU32LE(record + 4) & kChartStyleBit) != 0;
      pwml_DisposeHandle(first);
    }
  }
  return Mixes(port, list, selectedA, selectedB, c1, 0);
}

// Every handle is nil afterwards, so disposing the same scrap twice is harmless.
void DisposeSelectionScrap(SelectionScrap* s) {
  if (!s) return;
  if (s->picture) pwml_KillPicture(reinterpret_cast<PicHandle>(s->picture));
  s->picture = nullptr;
  for (Handle* h : {&s->charts, &s->elements, &s->cellTables, &s->dataLinks, &s->fonts}) DisposeIf(h);
}

int16_t BuildSelectionScrap(GrafPtr port, SelectionScrap* out, int16_t withoutData, int16_t* styleFlag,
                            uint32_t flags) {
  // This return leaves out untouched; past it, out starts empty.
  if (!out || MemoryIsLow() >= 1) return 0;
  *out = SelectionScrap{};
  const bool selectedOnly = !(flags & kScrapWholeCanvas);
  Handle list = GetPortObjectList(port);
  ChartCollection found;
  // The first selection argument stays 1, so the last one alone decides: Taken filters only when
  // both are non-zero.
  CollectSelectedCharts(port, list, 1, &found, selectedOnly ? 1 : 0);
  if (found.objects == 0) return 0;
  const bool withData = withoutData == 0;

  Handle charts = nullptr, tables = nullptr;
  if (found.charts > 0) {
    charts = NewKeyedStore(kKeyedStoreSparse);
    tables = withData ? NewKeyedStore(kKeyedStoreSparse) : nullptr;
    bool ok = charts && (!withData || tables);
    for (int16_t n = 0; ok && n < found.charts; ++n) {
      const ChartCollection::Pair pair = found.pairs[n];
      const ObjectRecord* r = ObjectRecordAt(pair.list, pair.index);
      ok = r != nullptr;
      if (!ok) break;
      // The id and kind are read out here, and r is not used after the calls below.
      const int16_t chartId = r->chartId;
      const uint16_t kind = r->kind;
      Handle copy = CopyHandle(GetChartSettingsHandle(chartId));
      ok = copy != nullptr;
      if (ok && kind == kKindChartMultiples) ok = AddMultipleChartParts(port, pair.list, pair.index, copy) == 1;
      if (ok) ok = KeyedStorePutHandle(charts, 0, chartId, copy) == kStatusOK;
      if (copy) pwml_DisposeHandle(copy);
      if (ok && withData) {
        Handle table = ChartCellTable(chartId);
        // One chart without a cell table fails the whole scrap; BuildDragScrap and
        // DropSelectionInLibrary then try again with withoutData set to 1.
        ok = table && KeyedStorePutHandle(tables, 0, chartId, table) == kStatusOK;
        if (table) pwml_DisposeHandle(table);
      }
    }
    if (ok && withData) {
      // The whole settings store travels, not just the records of the charts taken.
      out->dataLinks = CopyHandle(GetDocSettingsStore());
      ok = out->dataLinks != nullptr;
    }
    // The two stores are still locals at this point, so DisposeSelectionScrap could not reach
    // them.
    if (!ok) {
      DisposeIf(&charts);
      DisposeIf(&tables);
      DisposeIf(&out->dataLinks);
      return 0;
    }
    // From here out owns the stores, and the failure path below releases them through it.
    out->charts = charts;
    out->cellTables = tables;
  }
  if (!(flags & kScrapNoStyleFlag) && styleFlag)
    *styleFlag = SelectionMixesAttributes(port, list, 1, selectedOnly ? 1 : 0, out->charts);
  // The low three bits of flags are a mode for the flattening; the scrap flags start at 0x8 and do
  // not disturb it.
  out->elements = FlattenObjectListCopy(port, list, selectedOnly, int16_t(flags & 7));
  bool ok = out->elements != nullptr;
  if (ok && !(flags & kScrapNoPicture)) {
    out->picture = reinterpret_cast<Handle>(PictureOfSelection(port, selectedOnly ? 1 : 0, GetScreenDpiX()));
    ok = out->picture != nullptr;
  }
  // Missing fonts are no failure: the scrap still answers 1 with a nil fonts handle.
  if (ok) out->fonts = CollectSelectionFonts(port, found.charts > 0);
  if (!ok) {
    ErrorAlert(kScrapMemoryAlert);
    DisposeSelectionScrap(out);
    return 0;
  }
  return 1;
}

bool MakeScrapTemplate(const LibraryItemData& item, LibraryTemplate* out) {
  LibraryTemplate t{};
  // The content flags mostly ask whether a handle exists, but the kind needs one with bytes in it.
  auto present = [](Handle h) { return h && *h && pwml_GetHandleSize(h) > 0; };
  const bool charts = present(item.charts), elements = present(item.elements);
  if (item.picture) t.contentFlags |= kItemHasPicture;
  if (item.charts) t.contentFlags |= kItemHasCharts;
  if (item.elements) t.contentFlags |= kItemHasElements;
  if (item.charts && KeyedStoreCount(item.charts, 0) > 1) t.contentFlags |= kItemManyCharts;
  if (item.cellTables && item.dataLinks) t.contentFlags |= kItemHasData;
  if (item.fonts) t.contentFlags |= kItemHasFonts;
  if (item.itemOptions[1] > 0) t.contentFlags |= kItemHasStyle;
  if (item.block7) t.contentFlags |= kItemHasBlock7;
  // itemOptions[0] decides how charts with elements are classed: non-zero gives kind 4, zero gives
  // kind 5. Charts alone with zero give no template, and out is left unwritten.
  const bool chartTemplate = item.itemOptions[0] != 0;
  if (chartTemplate && charts && elements) t.kind = kItemKindChartWithElements;
  else if (chartTemplate && charts) t.kind = kItemKindChartTemplate;
  else if (elements) t.kind = kItemKindElements;
  else return false;
  if (charts) {
    int16_t key = 0;
    if (KeyedStoreNextKey(item.charts, 0, &key)) {
      if (Handle first = KeyedStoreGetHandle(item.charts, 0, key)) {
        const int16_t type = GetChartTypeOfSettings(first);
        pwml_DisposeHandle(first);
        t.chartType = uint8_t(type);
        // The type is checked before it indexes the table, as it comes from stored settings.
        if (type >= 0 && type <= kChartTypeCount) t.chartFamily = kChartFamilyOfType[type];
      }
    }
  }
  // Copies at most 64 characters, stopping before the terminator.
  if (item.name)
    for (int i = 0; i < 64 && item.name[i]; ++i) t.name[i] = item.name[i];
  *out = t;
  return true;
}

int32_t SendLibraryItem(LibraryTemplate* templ, LibraryItemData* item) {
  if (!templ || !item) return 0;
  bool hooked = false;
  const int32_t answer = SendLibraryItemHook(templ, item, &hooked);
  // The hook's answer stands even when it is 0; hooked alone tells whether the message is still to
  // be sent.
  if (hooked) return answer;
  const auto window = HWND(reinterpret_cast<uintptr_t>(pwml_GetPortNativeWindow(static_cast<GrafPtr>(item->context))));
  if (!window || !pwmessages::IsWindow(window)) return 0;
  // SendMessage returns only once the window has handled the message, so the template, a local of
  // AddScrapToLibrary, is still alive while it is read.
  return int32_t(pwmessages::SendMessage(window, kLibraryItemMessage, reinterpret_cast<WPARAM>(templ),
                                         reinterpret_cast<LPARAM>(item)));
}

// Disposes none of the item's blocks; DropSelectionInLibrary, for one, releases its own after this
// returns.
int32_t AddScrapToLibrary(LibraryItemData* item) {
  if (!item) return 0;
  LibraryTemplate t{};
  if (!MakeScrapTemplate(*item, &t)) return 0;
  return SendLibraryItem(&t, item);
}
