/*
 * Keeps a store in each document that tells, for each recorded chart, which object list and index
 * hold its object, on which page and for which sheet, along with copies of its settings. Records
 * lie under the positive chart id, and the charts of a sheet lie in a block under the negated
 * sheet id. Records are filled from the current-chart state, so the chart is selected before
 * anything is copied. A lookup checks the recorded place against the object list and searches the
 * pages again when it no longer fits. The whole store can also be rebuilt from the pages.
 */
#include "chart/chart_object_info.h"

#include <cstring>
#include <vector>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/gathered_data.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/port_links.h"
#include "core/utilities.h"
#include "data/changed_ranges.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

// The page and window being worked on, used to fill in ids a record lacks. RebuildChartObjectInfos
// sets the page for each page it visits and leaves it at -1.
ChartDocPlace gPlace;

constexpr int32_t kDataRecord1Size = 32;
constexpr int32_t kDataRecord1Sheet = 10;

int16_t Abs16(int16_t v) { return int16_t(v < 0 ? -v : v); }

Handle StoreOf(Handle doc) {
  const DocRecord* d = DocRecordOf(doc);
  return d ? FromSlot<char*>(d->chartInfoStore) : nullptr;
}

// The store of the chart document, made when it has none and a record is to be written.
Handle WritableStore() {
  Handle doc = GetChartDocRecord();
  if (!DocRecordOf(doc)) return nullptr;
  if (Handle store = StoreOf(doc)) return store;
  Handle store = NewKeyedStore(kKeyedStoreSparse);
  // The document record is looked up again because making the store can move memory blocks.
  if (store) PutSlot(&DocRecordOf(doc)->chartInfoStore, store);
  return store;
}

// Returns the record's position, or 0 when there is none. The output is cleared first, and ids of
// 0 or below are refused because negative keys hold the sheet blocks.
int32_t ReadRecord(Handle store, int16_t chartId, ChartObjectInfo* out) {
  std::memset(out, 0, sizeof *out);
  if (!store || chartId <= 0) return 0;
  const int32_t position = KeyedStoreFind(store, 0, chartId);
  if (!position || KeyedStoreGet(store, 0, chartId, out, sizeof *out) != kStatusOK) return 0;
  return position;
}

// The kind and the id must both match, since the recorded index may by now hold another object.
bool IsChartOf(const ObjectRecord* r, int16_t chartId) {
  return r && IsChartObjectKind(int16_t(r->kind)) && r->chartId == chartId;
}

bool IsStale(const ChartObjectInfo& info) {
  Handle list = FromSlot<char*>(info.list);
  // The handle and the index range are checked before the list is read, because the recorded
  // values can outlast the list they name.
  if (!list || !IsValidHandle(list) || info.index < 0 || info.index > kObjectMaxIndex) return true;
  return !IsChartOf(ObjectRecordAt(list, int16_t(info.index)), info.chartId);
}

// Looks for the sheet in the chart's data block, kept under the negated chart id. The first range
// is asked first, and 0 means the sheet is not known.
int16_t SheetOfFirstRange(int16_t chartId) {
  Handle settings = GetDocSettingsStore();
  const int32_t block = settings ? KeyedStoreFind(settings, 0, int16_t(-chartId)) : 0;
  if (!block) return 0;
  SourceRange range{};
  if (GetFirstRange(settings, &range, block) == kStatusOK && range.sheetId > 0) return int16_t(range.sheetId);
  // A data block made from a selection names its sheet in record 1.
  uint8_t record1[kDataRecord1Size] = {};
  if (KeyedStoreGet(settings, block, 1, record1, sizeof record1) != kStatusOK) return 0;
  const int16_t sheet = GetI16LE(record1 + kDataRecord1Sheet);
  return sheet > 0 ? sheet : 0;
}

// The page whose object list is list, 0 when none is.
int16_t PageOfList(Handle doc, Handle list) {
  const DocRecord* d = DocRecordOf(doc);
  Handle pages = d ? FromSlot<char*>(d->pageList) : nullptr;
  if (!d || !pages || !list) return 0;
  for (int16_t i = 0; i < d->pageCount; ++i) {
    const PageEntry* p = reinterpret_cast<const PageEntry*>(*pages) + i;
    // Only a page's own list is compared, so the sublist of a group gives 0 even when the group
    // lies on a page.
    if (FromSlot<char*>(p->objectList) == list) return p->pageId;
  }
  return 0;
}

// Copies from the selected chart, so the right chart must be current. The store and summary slots
// still belong to the chart's entry; the record only refers to them.
void CopyCurrentState(ChartObjectInfo* r) {
  const CurrentChartState& cc = CurrentChart();
  r->chartType = GetI16LE(cc.record1);
  r->chartFlags = GetU32LE(cc.record1 + 4);
  r->settingsStore = cc.entry.store;
  r->rangeSummary = cc.entry.rangeSummary;
  r->frame = cc.entry.frame;
  r->rangeBlock = cc.rangeBlock;
}

PWStatus SelectChart(int16_t chartId) {
  if (GetCurrentChartId() == chartId && CurrentChart().store) return kStatusOK;
  return SetCurrentChart(chartId);
}

PWStatus ReadTitle(ChartObjectInfo* r) {
  const PWStatus s = GetChartRecord(kChartTitleRecord, 0, 0, r->title, kChartTitleSize);
  // Only a positive status is passed on. With any other, the title in the record is used as it
  // stands.
  return s > 0 ? s : kStatusOK;
}

// The search of one list for the chart object; true when found (its record refreshed).
bool SearchList(Handle list, int16_t chartId, int16_t pageId) {
  if (!list) return false;
  // Indices first: the refresh reads records and may allocate.
  std::vector<int16_t> order;
  ObjectLoopData loop;
  if (!BeginObjectLoop(nullptr, list, &loop, 1, 0)) return false;
  do {
    order.push_back(loop.index);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  // Goes depth first and stops at the first match. Each object is looked up again by index, since
  // a refresh further down can move the list's memory.
  for (const int16_t index : order) {
    const ObjectRecord* r = ObjectRecordAt(list, index);
    if (!r) continue;
    const bool chart = IsChartObjectKind(int16_t(r->kind));
    Handle sub = FromSlot<char*>(r->data);
    if (chart && r->chartId == chartId) {
      if (UpdateChartObjectInfo(chartId, index, list, sub) != kStatusOK) return false;
      // Found on another page than recorded: the record says so.
      if (Handle store = GetDocChartInfoStore(); pageId > 0 && store) {
        // UpdateChartObjectInfo keeps the page of an existing record, so a chart that moved to
        // another page gets its new page here.
        ChartObjectInfo info{};
        if (ReadRecord(store, chartId, &info) && info.pageId != pageId) {
          info.pageId = pageId;
          KeyedStorePut(store, 0, chartId, &info, sizeof info);
        }
      }
      return true;
    }
    // Charts inside groups or inside another chart object are reached through the object's
    // sublist.
    if ((chart || r->kind == kKindGroup) && sub && SearchList(sub, chartId, pageId)) return true;
  }
  return false;
}

}  // namespace

ChartDocPlace& ChartInfoDocPlace() { return gPlace; }

// A negative id reads the same record without the check for a stale place: -5 returns record 5 as
// stored. A record without a page above 0 gives 0, although out has been filled.
int32_t GetChartObjectInfoOfDoc(Handle doc, int16_t chartId, ChartObjectInfo* out) {
  ChartObjectInfo local{};
  ChartObjectInfo* r = out ? out : &local;
  const int16_t id = Abs16(chartId);
  int32_t position = ReadRecord(StoreOf(doc), id, r);
  if (position && chartId > 0 && IsStale(*r)) {
    Handle saved = GetCurrentDocRecord();
    // The search works on the chart document, so another document is made current for the call and
    // the former one is put back afterwards.
    const bool other = doc != GetChartDocRecord();
    if (other) SetCurrentDocRecord(doc);
    RelinkChartObjectInfo(id, r->pageId, nullptr);
    if (other) SetCurrentDocRecord(saved);
    // Read again because the search may have rewritten the record.
    position = ReadRecord(StoreOf(doc), id, r);
  }
  return position && r->pageId > 0 && r->chartId == id ? position : 0;
}

int32_t GetChartObjectInfo(int16_t chartId, ChartObjectInfo* out) {
  return GetChartObjectInfoOfDoc(GetChartDocRecord(), chartId, out);
}

ChartObjectInfo* GetChartObjectInfoPtr(int16_t chartId) {
  // This lookup may rewrite records, so it runs before the pointer is taken. The pointer leads
  // into the store's own memory and is good only until the store next changes or moves.
  if (!GetChartObjectInfo(chartId, nullptr)) return nullptr;
  Handle store = GetDocChartInfoStore();
  return reinterpret_cast<ChartObjectInfo*>(
      KeyedStoreRecordPtr(store, 0, Abs16(chartId), int32_t(sizeof(ChartObjectInfo))));
}

// Fills only ids that are still 0. The sheet comes from the chart's data first, then from the
// window of the canvas port, then from the window being worked on; both windows count only when
// their kind is 2.
void SetChartObjectInfoIds(ChartObjectInfo* r, int16_t chartId) {
  r->chartId = chartId;
  if (r->pageId == 0) r->pageId = gPlace.currentPageId;
  if (r->sheetId == 0) r->sheetId = SheetOfFirstRange(chartId);
  if (r->sheetId == 0) {
    int16_t place[2] = {-1, -1};
    GetPortWindowKind(GetCurrentCanvasPort(), place);
    if (place[1] == 2 && place[0] > 0) r->sheetId = place[0];
  }
  if (r->sheetId == 0 && gPlace.windowKind == 2 && gPlace.windowId > 0) r->sheetId = gPlace.windowId;
}

PWStatus CreateChartObjectInfo(int16_t chartId, int32_t index, Handle list, Handle subList) {
  // 1 marks a refused id; RebuildChartObjectInfos does not report it as an error.
  if (chartId <= 0) return 1;
  if (PWStatus s = SelectChart(chartId)) return s;
  ChartObjectInfo r{};
  if (PWStatus s = ReadTitle(&r)) return s;
  CopyCurrentState(&r);
  // Without a page being worked on, the page that holds the list.
  r.pageId = gPlace.currentPageId > 0 ? gPlace.currentPageId : PageOfList(GetChartDocRecord(), list);
  if (r.pageId == 0) {
    // Else the page of the canvas being worked in.
    GrafPtr port = GetCurrentCanvasPort();
    // Without a canvas port the current port is tried, and a port that has no window record gives
    // no page.
    if (!port) pwml_GetPort(&port);
    if (port && GetPortWindowRecord(port)) r.pageId = GetPortPageId(port);
  }
  SetChartObjectInfoIds(&r, chartId);
  r.list = ToSlot(list);
  r.index = index;
  r.subList = ToSlot(subList);
  return AddChartObjectInfo(&r);
}

// Refreshes the title, settings and place of a stored record but keeps its page and sheet. When
// the chart has no record yet, one is created instead.
PWStatus UpdateChartObjectInfo(int16_t chartId, int32_t index, Handle list, Handle subList) {
  if (chartId <= 0) return 1;
  if (PWStatus s = SelectChart(chartId)) return s;
  ChartObjectInfo r{};
  const int32_t position = ReadRecord(GetDocChartInfoStore(), chartId, &r);
  if (!position) return CreateChartObjectInfo(chartId, index, list, subList);
  if (PWStatus s = ReadTitle(&r)) return s;
  // An index of -1 asks for missing ids to be filled in as well; ids already set stay.
  if (index == -1) SetChartObjectInfoIds(&r, chartId);
  CopyCurrentState(&r);
  r.list = ToSlot(list);
  r.index = index;
  r.subList = ToSlot(subList);
  return StoreChartObjectInfo(chartId, position, &r);
}

PWStatus StoreChartObjectInfo(int16_t chartId, int32_t position, ChartObjectInfo* record) {
  if (!record || chartId <= 0) return 1;
  // The title also lives in the chart's own settings, which can be reached here only while the
  // chart is the current one. Otherwise just the record is written.
  if (GetCurrentChartId() == chartId && CurrentChart().store) {
    // Written back only when it changed: an equal write would mark the chart changed.
    char16_t held[kChartTitleSize / 2] = {};
    if (GetChartRecord(kChartTitleRecord, 0, 0, held, kChartTitleSize) != kStatusOK ||
        std::memcmp(held, record->title, kChartTitleSize) != 0) {
      const PWStatus s = SetChartRecord(kChartTitleRecord, 0, 0, record->title, kChartTitleSize);
      if (s > 0) return s;
    }
  }
  // A position of 0 means there was no record, so the store itself may have to be made. The
  // position is not used as an address: the write goes by key.
  Handle store = position ? GetDocChartInfoStore() : WritableStore();
  if (!store) return kStatusNotFound;
  return KeyedStorePut(store, 0, chartId, record, sizeof *record);
}

// Chart 5 on sheet 3 gets member 5 in the block under -3 and its record under 5. The member is
// written first, so a failure there leaves no new record.
PWStatus AddChartObjectInfo(const ChartObjectInfo* record) {
  if (!record || record->chartId <= 0) return 1;
  Handle store = WritableStore();
  if (!store) return kStatusNotFound;
  const int16_t chartId = record->chartId;
  // A chart whose sheet is not known yet keeps its record, in no sheet's list.
  if (record->sheetId > 0) {
    const int16_t key = int16_t(-record->sheetId);
    int32_t block = KeyedStoreFind(store, 0, key);
    if (!block) block = KeyedStoreNewBlock(store, 0, kKeyedStoreSparse, key);
    if (!block) return KeyedStoreError ? KeyedStoreError : kStatusOutOfMemory;
    uint8_t member[2];
    PutU16LE(member, uint16_t(chartId));
    if (PWStatus s = KeyedStorePut(store, block, chartId, member, sizeof member)) return s;
  }
  return KeyedStorePut(store, 0, chartId, record, sizeof *record);
}

// Steps through the charts of a sheet: the caller passes the last key back in and starts with one
// below all ids. At the end it returns 0 and leaves *key unchanged.
int16_t NextChartOfSheet(int16_t sheetId, int16_t* key) {
  Handle store = GetDocChartInfoStore();
  const int16_t sheet = Abs16(sheetId);
  if (!store || !key || sheet == 0) return 0;
  const int32_t block = KeyedStoreFind(store, 0, int16_t(-sheet));
  // The key must hold a block; kind 0 means there is nothing to step through.
  if (!block || KeyedStoreKind(store, 0, int16_t(-sheet)) == 0) return 0;
  int16_t k = *key;
  if (!KeyedStoreNextKey(store, block, &k)) return 0;
  uint8_t member[2] = {};
  if (KeyedStoreGet(store, block, k, member, sizeof member) != kStatusOK) return 0;
  *key = k;
  return GetI16LE(member);
}

// Removes the chart from its sheet's block and then deletes its record. A chart without a record
// counts as deleted.
PWStatus DeleteChartObjectInfo(Handle doc, int16_t chartId) {
  ChartObjectInfo r{};
  const int16_t id = Abs16(chartId);
  // A record of a chart not on any page is deleted as well.
  if (!GetChartObjectInfoOfDoc(doc, id, &r) && !ReadRecord(StoreOf(doc), id, &r)) return kStatusOK;
  Handle store = StoreOf(doc);
  bool lastOfSheet = false;
  if (r.sheetId > 0) {
    const int16_t key = int16_t(-r.sheetId);
    if (const int32_t block = KeyedStoreFind(store, 0, key)) {
      if (KeyedStoreFind(store, block, id)) {
        if (PWStatus s = KeyedStoreDelete(store, block, id)) return s;
      }
      // The block is looked up again because the deletion can have changed its position. If it has
      // no key left, the chart was the last one of its sheet.
      const int32_t again = KeyedStoreFind(store, 0, key);
      int16_t k = -32767;
      lastOfSheet = !KeyedStoreNextKey(store, again, &k);
    }
  }
  if (PWStatus s = KeyedStoreDelete(store, 0, id)) return s;
  // Other charts of the sheet still need its pending change.
  if (lastOfSheet) ForgetSheetChange(r.sheetId);
  return kStatusOK;
}

// Without a list or with a negative index, the place comes from the stored record. The index is
// tried first and the list is walked only when another object is there. The result points into the
// list's memory, so it must not be kept across calls that can move it.
ObjectRecord* FindChartObject(Handle list, int32_t index, int16_t chartId) {
  if (index < 0 || !list) {
    ChartObjectInfo r{};
    if (!ReadRecord(GetDocChartInfoStore(), chartId, &r)) return nullptr;
    list = FromSlot<char*>(r.list);
    index = r.index;
    if (!list || !IsValidHandle(list)) return nullptr;
  }
  if (index >= 0 && index <= kObjectMaxIndex) {
    ObjectRecord* at = ObjectRecordAt(list, int16_t(index));
    if (IsChartOf(at, chartId)) return at;
  }
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return nullptr;
  int16_t guard = 0;
  // The guard ends the walk after capacity + 1 steps, so links that form a ring can't loop for
  // ever.
  for (int16_t i = h->head; i >= 0 && guard <= ObjectListHeaderOf(list)->capacity; ++guard) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    if (IsChartOf(r, chartId)) return r;
    if (r->kind == kKindChartMultiples || r->kind == kKindEmptyChartMultiples) {
      // An index above kObjectMaxIndex skips the direct try, and since it is not negative the
      // given sublist is walked rather than the recorded list.
      if (ObjectRecord* found = FindChartObject(FromSlot<char*>(r->data), 0x7FFFFFFF, chartId)) return found;
    }
    i = r->next;
  }
  return nullptr;
}

bool RelinkChartObjectInfo(int16_t chartId, int16_t pageId, ChartObjectInfo* record) {
  Handle doc = GetChartDocRecord();
  bool found = false;
  PageEntry* page = nullptr;
  // The expected page is searched first because a chart has often only changed its index or list
  // there.
  if (pageId > 0 && FindPage(doc, pageId, &page) && page)
    found = SearchList(FromSlot<char*>(page->objectList), chartId, pageId);
  const DocRecord* d = DocRecordOf(doc);
  for (int16_t i = 0; !found && d && i < DocRecordOf(doc)->pageCount; ++i) {
    Handle pages = FromSlot<char*>(DocRecordOf(doc)->pageList);
    if (!pages) break;
    // The entry is copied, and the document record and page list are fetched anew on each pass,
    // because a search can allocate and move them.
    const PageEntry p = reinterpret_cast<const PageEntry*>(*pages)[i];
    if (p.pageId == pageId) continue;
    found = SearchList(FromSlot<char*>(p.objectList), chartId, p.pageId);
  }
  if (found && record) ReadRecord(GetDocChartInfoStore(), chartId, record);
  return found;
}

// Throws the old store away and makes a new record for each chart object it finds and can select.
// The document is made current for the run, and the former one is put back at the end.
PWStatus RebuildChartObjectInfos(Handle doc) {
  if (!DocRecordOf(doc)) return kStatusNotFound;
  DisposeHandleChecked(FromSlot<char*>(DocRecordOf(doc)->chartInfoStore));
  DocRecordOf(doc)->chartInfoStore = 0;  // found again: a disposal can move the blocks
  Handle store = NewKeyedStore(kKeyedStoreSparse);
  if (!store) return kStatusOutOfMemory;
  PutSlot(&DocRecordOf(doc)->chartInfoStore, store);
  Handle saved = SetCurrentDocRecord(doc);
  // The last sheet without an id gets the next one.
  for (int16_t i = int16_t(DocRecordOf(doc)->sheetCount - 1); i >= 0; --i) {
    if (SheetEntriesOf(doc)[i].sheetId != 0) continue;
    DocRecord* dr = DocRecordOf(doc);
    dr->lastSheetId = int16_t(dr->lastSheetId + 1);
    SheetEntriesOf(doc)[i].sheetId = dr->lastSheetId;
    break;
  }
  PWStatus status = kStatusOK;
  Handle pages = FromSlot<char*>(DocRecordOf(doc)->pageList);
  const int16_t pageCount = DocRecordOf(doc)->pageCount;
  for (int16_t i = 0; pages && i < pageCount; ++i) {
    const PageEntry p = reinterpret_cast<const PageEntry*>(*pages)[i];
    // CreateChartObjectInfo takes the page from here, so it must be set before the page's charts
    // are recorded.
    gPlace.currentPageId = p.pageId;
    std::vector<std::pair<Handle, int16_t>> stack{{FromSlot<char*>(p.objectList), 0}};
    // Every chart object of the page, groups and multiples included.
    std::vector<std::pair<Handle, int16_t>> charts;
    while (!stack.empty()) {
      Handle list = stack.back().first;
      stack.pop_back();
      const ObjectListHeader* h = ObjectListHeaderOf(list);
      if (!h) continue;
      int16_t guard = 0;
      for (int16_t j = h->head; j >= 0 && guard <= ObjectListHeaderOf(list)->capacity; ++guard) {
        const ObjectRecord* r = ObjectRecordAt(list, j);
        if (!r) break;
        const bool chart = IsChartObjectKind(int16_t(r->kind));
        if (chart) charts.emplace_back(list, j);
        Handle sub = FromSlot<char*>(r->data);
        // Sublists of chart multiples are followed, but not those of other chart kinds. For the
        // remaining objects the sublist flag must be set as well.
        if (sub && (r->kind == kKindChartMultiples || (!chart && (r->flags & kObjHasSubList))))
          stack.emplace_back(sub, 0);
        j = r->next;
      }
    }
    // Recording starts only after the walk, since it selects charts and can move the lists; that
    // is also why each object is looked up again.
    for (const auto& [list, j] : charts) {
      const ObjectRecord* r = ObjectRecordAt(list, j);
      if (!r) continue;
      const int16_t chartId = r->chartId;
      Handle sub = FromSlot<char*>(r->data);
      // A chart that can't be loaded is left out and does not change the result.
      if (SelectChart(chartId) != kStatusOK) continue;
      const PWStatus s = CreateChartObjectInfo(chartId, j, list, sub);
      // The first status above 1 is kept for the caller while the remaining charts are still
      // recorded.
      if (s > 1 && status == kStatusOK) status = s;
    }
    pages = FromSlot<char*>(DocRecordOf(doc)->pageList);
  }
  gPlace.currentPageId = -1;
  SetCurrentDocRecord(saved);
  return status;
}

// Passes over key 1 and records whose first 16 bits are 0. The result points 8 bytes into the
// record, past its head, and into the store's own memory.
Ptr FindFirstUsedRecord(Handle store, int32_t block) {
  if (!store) return nullptr;
  int16_t key = -32767;
  while (KeyedStoreNextKey(store, block, &key)) {
    if (key == 1) continue;
    Ptr p = KeyedStoreRecordPtr(store, block, key, 8);
    if (p && GetI16LE(p) != 0) return p + 8;
  }
  return nullptr;
}

void ResetChartObjectInfo() { gPlace = ChartDocPlace{}; }

// Reads the record as stored, with no check of its place and no need for a page, so nothing is
// searched or rewritten.
int32_t ReadStoredChartObjectInfo(int16_t chartId, ChartObjectInfo* out) {
  ChartObjectInfo local{};
  return ReadRecord(GetDocChartInfoStore(), Abs16(chartId), out ? out : &local);
}

// Writes just the record: the chart's title and the sheet's block stay as they are, unlike with
// StoreChartObjectInfo and AddChartObjectInfo.
PWStatus WriteChartObjectInfo(const ChartObjectInfo& record) {
  if (record.chartId <= 0) return 1;
  Handle store = WritableStore();
  if (!store) return kStatusNotFound;
  return KeyedStorePut(store, 0, record.chartId, &record, sizeof record);
}
