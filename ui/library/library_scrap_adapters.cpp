#include "ui/library/library_scrap_adapters.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/chart_regeneration.h"
#include "core/window_record.h"
#include "model/shared_routines.h"
#include "objects/canvas_engine_services.h"
#include "objects/clipboard_formats.h"
#include "objects/canvas_win_services.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_blocks.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "ui/library/library_placement.h"

namespace {

constexpr int32_t kDragFormatCode = 60;

// Whether the last insertion placed the charts' own cell tables and data links.
bool gInsertedOwnData = false;

bool Present(Handle h) { return h && *h && pwml_GetHandleSize(h) > 0; }

// Copies carry charts as empty charts, built again from their records.
bool IsChartObject(uint16_t kind) {
  return kind == kKindChart || kind == kKindChart3D || kind == kKindChartMultiples || kind == kKindEmptyChart ||
         kind == kKindEmptyChart3D || kind == kKindEmptyChartMultiples;
}

// The first selected object in drawing order and the number selected.
void SelectedRun(GrafPtr port, int16_t* first, int16_t* count) {
  *first = -1;
  *count = 0;
  Handle list = GetPortObjectList(port);
  ObjectLoopData loop;
  if (!list || !BeginObjectLoop(port, list, &loop, 1, 0)) return;
  do {
    if (!(loop.record()->flags & kObjSelected)) continue;
    if (*first < 0) *first = loop.index;
    ++*count;
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
}

void LinkSelectedCharts(GrafPtr port) {
  Handle list = GetPortObjectList(port);
  if (!list) return;
  // The ids first: connecting a chart regenerates it, which may move the list.
  std::vector<int16_t> ids;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return;
  do {
    const ObjectRecord* r = loop.record();
    if ((r->flags & kObjSelected) && IsChartObject(r->kind) && r->chartId > 0) ids.push_back(r->chartId);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  for (int16_t id : ids) CanvasSelectChartDataInSheet(id, port, 1, 1, 0);
  if (!ids.empty()) SelectPlacedChart(port);
}

// The chart ids of the selected charts of the list and of the groups among them.
void SelectedChartIds(Handle list, std::vector<int16_t>* ids, int depth) {
  ObjectLoopData loop;
  if (!list || depth > 64 || !BeginObjectLoop(nullptr, list, &loop, 1, 0)) return;
  do {
    const ObjectRecord* r = loop.record();
    if (depth == 0 && !(r->flags & kObjSelected)) continue;
    if (IsChartObject(r->kind) && r->chartId > 0) ids->push_back(r->chartId);
    else if (r->kind == kKindGroup && (r->flags & kObjHasSubList))
      SelectedChartIds(pwbytes::FromSlot<char*>(r->data), ids, depth + 1);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
}

// Places an item that the caller still owns; the point as PlaceLibraryItem takes it.
int16_t PlaceItem(LibraryItemData* data, GrafPtr port, int32_t h, int32_t v, bool placeData) {
  gInsertedOwnData = false;
  if (!PrepareItemPlacement(data, port)) return 0;
  int16_t placed = -1, chartId = 0;
  const int16_t done = PlaceLibraryItem(data, port, h, v, &placed, &chartId, placeData, false);
  gInsertedOwnData = done && placeData && chartId > 0 && Present(data->cellTables) && Present(data->dataLinks);
  return done;
}

}  // namespace

void ScrapToClipboardHandles(SelectionScrap* scrap, Handle out[kScrapHandleCount]) {
  out[kClipElements] = scrap->elements;
  out[kClipPicture] = scrap->picture;
  out[kClipCharts] = scrap->charts;
  out[kClipCellTables] = scrap->cellTables;
  out[kClipFonts] = scrap->fonts;
  out[kClipDataLinks] = scrap->dataLinks;
  *scrap = SelectionScrap{};
}

LibraryItemData ItemDataOfRecord(const LibraryItemRecord& record) {
  LibraryItemData data;
  data.elements = record.handles[kClipElements];
  data.picture = record.handles[kClipPicture];
  data.charts = record.handles[kClipCharts];
  data.cellTables = record.handles[kClipCellTables];
  data.fonts = record.handles[kClipFonts];
  data.dataLinks = record.handles[kClipDataLinks];
  // Empty handles stand for absent blocks.
  for (int32_t id = 1; id <= 6; ++id)
    if (Handle* slot = data.Block(id); *slot && !Present(*slot)) *slot = nullptr;
  data.itemOptions[0] = data.charts ? 1 : 0;
  return data;
}

int16_t BuildClipboardScrap(GrafPtr port, Handle scrap[kScrapHandleCount], int16_t withoutData, int32_t* styleFlag,
                            int16_t flags) {
  if (!scrap) return 0;
  SelectionScrap s;
  int16_t style = 0;
  if (BuildSelectionScrap(port, &s, withoutData, &style, uint32_t(uint16_t(flags))) != 1) return 0;
  ScrapToClipboardHandles(&s, scrap);
  if (styleFlag) *styleFlag = style;
  return 1;
}

Handle ReadClipboardObjectList(Handle flat, GrafPtr port, int16_t pageId) {
  return ReadObjectListBlocks(flat, port, pageId);
}

int16_t OfferLibraryItem(LibraryItemRecord* item, GrafPtr port) {
  if (!item || !port) return 0;
  LibraryItemData data = ItemDataOfRecord(*item);
  return UseItemAsPictograph(&data, port);
}

int16_t InsertLibraryItem(LibraryItemRecord* item, GrafPtr port, int32_t h, int32_t v, int16_t* first,
                          int16_t* count, int16_t noData) {
  if (first) *first = -1;
  if (count) *count = 0;
  if (!item || !port) return 0;
  LibraryItemData data = ItemDataOfRecord(*item);
  const int16_t done = PlaceItem(&data, port, h, v, noData == 0);
  if (done) {
    int16_t f = -1, n = 0;
    SelectedRun(port, &f, &n);
    if (first) *first = f;
    if (count) *count = n;
  }
  return done;
}

void LinkInsertedCharts(GrafPtr port, int16_t, int16_t count) {
  if (!port || count <= 0 || gInsertedOwnData) return;
  LinkSelectedCharts(port);
}

int16_t AddItemToOpenLibrary(LibraryItemRecord* item, GrafPtr libraryPort) {
  if (!item) return 0;
  LibraryItemData data = ItemDataOfRecord(*item);
  // The library window's own port: its window takes the item.
  data.context = libraryPort;
  return int16_t(AddScrapToLibrary(&data));
}

// The frames of the charts of each gathered scrap, which its blocks do not hold: its charts are
// built in the place they have in their own document, so that they come as they were. A scrap
// kept for pasting again keeps its frames until it is disposed.
struct ScrapFrames {
  Handle scrap = nullptr;
  std::vector<std::pair<int16_t, LRect>> frames;
};
std::vector<ScrapFrames> gScrapFrames;

Handle BuildDragScrap(GrafPtr port, int16_t mode) {
  Handle handles[kScrapHandleCount] = {};
  // With the charts' data, so that a drop into another document keeps it; a chart whose sheet is
  // gone still travels, without data.
  if (!BuildClipboardScrap(port, handles, 0, nullptr, mode) && !BuildClipboardScrap(port, handles, 1, nullptr, mode))
    return nullptr;
  Handle block = BuildLibraryBlock(handles);
  DisposeScrapHandles(handles);
  if (block) {
    const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
    Handle doc = w ? pwbytes::FromSlot<char*>(w->docRecord) : nullptr;
    std::vector<int16_t> ids;
    SelectedChartIds(GetPortObjectList(port), &ids, 0);
    ScrapFrames entry{block, {}};
    for (int16_t id : ids)
      if (LRect frame{}; doc && GetChartFrame(doc, id, &frame) == kStatusOK) entry.frames.emplace_back(id, frame);
    gScrapFrames.push_back(std::move(entry));
  }
  return block;
}

void DisposeDragScrap(Handle scrap) {
  std::erase_if(gScrapFrames, [scrap](const ScrapFrames& e) { return e.scrap == scrap; });
  pwml_DisposeHandle(scrap);
}

int16_t PasteDragScrap(GrafPtr port, Handle scrap, LPoint at) {
  if (!port || !scrap || !*scrap) return 0;
  LibraryItemRecord record;
  const int8_t state = pwml_HGetState(scrap);
  pwml_HLock(scrap);
  const bool split = SplitLibraryBlock(*scrap, size_t(pwml_GetHandleSize(scrap)), record.handles);
  pwml_HSetState(scrap, state);
  if (!split) return 0;
  LibraryItemData data = ItemDataOfRecord(record);
  data.formatCode = kDragFormatCode;
  for (const ScrapFrames& e : gScrapFrames)
    if (e.scrap == scrap) data.chartFrames = e.frames;
  const int16_t done = PlaceItem(&data, port, at.h, at.v, true);
  if (done && !gInsertedOwnData) LinkSelectedCharts(port);
  DisposeScrapHandles(record.handles);
  return done;
}

int16_t RegenerateDroppedCharts(GrafPtr port) {
  if (!port) return 0;
  std::vector<int16_t> ids;
  SelectedChartIds(GetPortObjectList(port), &ids, 0);
  int16_t rebuilt = 0;
  for (int16_t id : ids) {
    // A dropped chart arrives as an empty one, which is built only while its data is being
    // linked: its data has just been linked to this document's new sheet.
    RegenerationState& state = Regeneration();
    const int16_t saved = state.relinkChart;
    state.relinkChart = id;
    SetChartNeedsUpdate(id);
    if (RegenerateChart(port, id, 0)) ++rebuilt;
    Regeneration().relinkChart = saved;
  }
  return rebuilt;
}

bool CopyLibraryItemToClipboard(const LibraryItemData& item, HWND owner) {
  Handle scrap[kScrapHandleCount] = {};
  scrap[kClipElements] = item.elements;
  scrap[kClipPicture] = item.picture;
  scrap[kClipCharts] = item.charts;
  scrap[kClipCellTables] = item.cellTables;
  scrap[kClipFonts] = item.fonts;
  scrap[kClipDataLinks] = item.dataLinks;
  Handle block = BuildLibraryBlock(scrap);
  if (!block) return false;
  const int32_t size = pwml_GetHandleSize(block);
  const int8_t state = pwml_HGetState(block);
  pwml_HLock(block);
  const bool put = PutLibraryBlockOnClipboard(*block, size, owner);
  pwml_HSetState(block, state);
  pwml_DisposeHandle(block);
  return put;
}

void DropSelectionInLibrary(GrafPtr page, GrafPtr library) {
  if (!page || !library) return;
  constexpr uint32_t kLibraryDropMode = 5;
  SelectionScrap s;
  int16_t style = 0;
  if (BuildSelectionScrap(page, &s, 0, &style, kLibraryDropMode) != 1 &&
      BuildSelectionScrap(page, &s, 1, &style, kLibraryDropMode) != 1)
    return;
  LibraryItemData data;
  data.charts = s.charts;
  data.picture = s.picture;
  data.elements = s.elements;
  data.cellTables = s.cellTables;
  data.dataLinks = s.dataLinks;
  data.fonts = s.fonts;
  data.itemOptions[0] = data.charts ? 1 : 0;
  data.itemOptions[1] = style;
  data.context = library;
  AddScrapToLibrary(&data);
  data.DisposeBlocks();
}

void InstallLibraryScrapAdapters() {
  static ClipboardPasteServices table;
  table = GetClipboardPasteServices();
  table.buildSelectionScrap = BuildClipboardScrap;
  table.readObjectListBlocks = ReadClipboardObjectList;
  table.offerLibraryItemToTarget = OfferLibraryItem;
  table.insertLibraryItem = InsertLibraryItem;
  table.linkInsertedCharts = LinkInsertedCharts;
  table.addItemToOpenLibrary = AddItemToOpenLibrary;
  SetClipboardPasteServices(&table);
  SelectionScrapProcs procs;
  procs.build = BuildDragScrap;
  procs.paste = PasteDragScrap;
  procs.regenerateCharts = RegenerateDroppedCharts;
  procs.dispose = DisposeDragScrap;
  SetSelectionScrapProcs(procs);
  // A selection dragged onto a library window is added the way the menu's add command adds it.
  SetSelectionToLibraryAdder(DropSelectionInLibrary);
}
