/*
 * Builds a chart in which every series is a pie of its own inside a grid cell. LayOutPies turns
 * the stored options and the series totals into one rectangle a pie, MakeOnePie runs the shared
 * pie steps on each, and the finished objects are parked outside the list until JoinChains links
 * them together in pie order. When the grid is fitted, the pies are first built round the origin
 * and measured, then the grid is sized from the largest and the pies are moved to their cells. The
 * current chart's entry frame is borrowed for each pie, so GenerateMultiplePieChart must restore
 * it on the way out.
 */
#include "chart/types/multiple_pie.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/chart_text_object.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/data_params.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/gathered_data.h"
#include "chart/types/concentric_pie.h"
#include "chart/types/pie_chart.h"
#include "chart/types/pie_labels.h"
#include "core/cell_record.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "data/value_text.h"
#include "objects/chart_text_record.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "objects/object_moves.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

namespace {

constexpr int16_t kValuesRole = 0x1000;
constexpr int32_t kChainBlock = 48;
constexpr int32_t kDefaultPieSize = 25600;
constexpr uint8_t kAlignCentre = 2;
constexpr int16_t kPieFrameSub = 1;
constexpr int16_t kBackgroundSub = 5;
constexpr int32_t kTitleOffsetAt = 168;
constexpr double kFitMargin = 1.1;

// Only a status above kStatusOK counts as a failure; a lower one becomes kStatusOK so that callers
// can test the result for non-zero. Callers clear their buffers first, because such a status does
// not tell them whether the buffer was filled.
PWStatus Read(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  const PWStatus s = GetChartRecord(id, sub, subsub, buffer, length);
  return s > kStatusOK ? s : kStatusOK;
}

Handle Objects() { return CurrentChart().objectList; }
int16_t SeriesCount() { return CurrentChart().seriesCount; }

MultiPieEntry* Entries(const MultiPieLayout& l) { return reinterpret_cast<MultiPieEntry*>(*l.entries); }

int16_t NewObject(uint16_t kind) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  return SetObjectKindAndProc(nullptr, Objects(), kind, ObjectProcId(proc));
}

// The sheet of the chart's series-name range; -1 without one.
int32_t SeriesNameSheet() {
  const CurrentChartState& cc = CurrentChart();
  if (!cc.dataRangeStore || !cc.rangeBlock) return -1;
  // Room for the header and the first entry only: the sheet is the first field of that entry, and
  // further ranges are not looked at.
  uint8_t list[kRangeListHeaderSize + kRangeListEntrySize24] = {};
  if (KeyedStoreGet(cc.dataRangeStore, cc.rangeBlock, kListNames, list, sizeof list) != kStatusOK) return -1;
  if (GetU16LE(list) == 0) return -1;
  return GetI32LE(list + kRangeListHeaderSize);
}

// ---- the chains of the finished pies, kept outside the list until all are made ----

void ParkChain(MultiPieLayout* l, PWStatus* status) {
  // Only the header's head, tail and count are taken away; the objects stay in the list's block
  // with their links to each other, so their indices remain good. The emptied header lets the next
  // pie start a chain of its own, which MeasurePie relies on to leave earlier pies out of its
  // bounds.
  ObjectListHeader* h = ObjectListHeaderOf(Objects());
  if (!h) return;
  const MultiPieChain chain{h->head, h->tail, h->count};
  if (chain.head < 0) return;
  if (AppendFillHandle(&l->chains, &chain, sizeof chain) != kStatusOK) {
    // Left in the list: the next pie's objects follow it there.
    if (*status == kStatusOK) *status = kStatusChartNoBlock;
    return;
  }
  // The header is fetched again because the append can allocate, and that may move the block it
  // points into.
  h = ObjectListHeaderOf(Objects());
  h->head = h->tail = -1;
  h->count = 0;
}

// Every parked chain back into the list in pie order, before what the list holds now.
void JoinChains(MultiPieLayout* l) {
  if (!l->chains.handle) return;
  const int32_t n = (l->chains.used - l->chains.head) / int32_t(sizeof(MultiPieChain));
  // The chains are copied out before the fill handle is reset, since the reset gives up its
  // contents.
  std::vector<MultiPieChain> chains(size_t(std::max(n, 0)));
  if (n > 0) std::memcpy(chains.data(), *l->chains.handle + l->chains.head, chains.size() * sizeof(MultiPieChain));
  ResetFillHandle(&l->chains);
  Handle list = Objects();
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h || chains.empty()) return;
  const MultiPieChain rest{h->head, h->tail, h->count};
  // What the list still holds goes last. After a successful park that is an empty chain with head
  // -1, which the loop skips; after a failed park it is the pie that stayed behind.
  chains.push_back(rest);
  int16_t head = -1, tail = -1, count = 0;
  // Chains of 0 to 4 and 5 to 9, five objects each, give object 4 the next 5 and object 5 the prev
  // 4, and leave a header of head 0, tail 9 and count 10.
  for (const MultiPieChain& c : chains) {
    if (c.head < 0) continue;
    if (tail >= 0) {
      ObjectRecordAt(list, tail)->next = c.head;
      ObjectRecordAt(list, c.head)->prev = tail;
    } else {
      head = c.head;
      ObjectRecordAt(list, c.head)->prev = -1;
    }
    tail = c.tail;
    count = int16_t(count + c.count);
  }
  if (tail >= 0) ObjectRecordAt(list, tail)->next = -1;
  h = ObjectListHeaderOf(list);
  h->head = head;
  h->tail = tail;
  h->count = count;
}

// The frame goes both to the current chart and to its entry in the chart list. The entry is read
// whole and only its frame replaced, so its other fields survive; without a list or an entry, only
// the current chart changes.
void StoreChartEntryFrame(const LRect& frame) {
  CurrentChartState& cc = CurrentChart();
  cc.entry.frame = frame;
  Handle list = cc.chartList ? cc.chartList : GetDocChartList();
  ChartEntry entry{};
  if (!list || KeyedStoreGet(list, 0, GetCurrentChartId(), &entry, sizeof entry) != kStatusOK) return;
  entry.frame = frame;
  KeyedStorePut(list, 0, GetCurrentChartId(), &entry, sizeof entry);
}

// The pie a chart part key belongs to: the sub-id of a title, the sub-sub-id of everything else.
int16_t PieOf(const ObjectRecord& r) {
  return (r.elementId == -kPieTitleRecordId || r.elementId == kPieTitleRecordId) ? r.chartId : r.chartPart;
}

// Works only on pies built while measuring: those are centred on the origin, so the centre of the
// new cell rectangle is itself the distance to move. A rectangle from 100 to 300 down and 400 to
// 800 across moves its pie by 200 down and 600 across.
void MovePiesToTheirCells(const MultiPieLayout& l) {
  Handle list = Objects();
  std::vector<int16_t> indices;
  // The indices are collected before anything moves, so the walk does not depend on the links
  // while objects are being changed.
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next) indices.push_back(i);
  for (int16_t i : indices) {
    const int16_t pie = PieOf(*ObjectRecordAt(list, i));
    // Objects whose key names no pie of this chart stay where they are.
    if (pie < 1 || pie > SeriesCount()) continue;
    const LRect& rect = Entries(l)[pie - 1].rect;
    const int32_t dv = int32_t((int64_t(rect.top) + rect.bottom) / 2), dh = int32_t((int64_t(rect.left) + rect.right) / 2);
    MoveObjectBy(nullptr, list, i, dh, dv);
  }
}

PWStatus MeasurePie(MultiPieLayout* l, int16_t pie) {
  const LRect rect = Entries(*l)[pie - 1].rect;
  LRect b{};
  if (GetSelectionBounds(nullptr, Objects(), &b, 0, nullptr) < 0) return kStatusOK;
  const int32_t cv = int32_t((int64_t(rect.top) + rect.bottom) / 2);
  const int32_t ch = int32_t((int64_t(rect.left) + rect.right) / 2);
  // The entries' block is taken again after the walk of the list.
  MultiPieEntry& e = Entries(*l)[pie - 1];
  // Twice the larger distance from the centre to either edge, so a pie with labels on one side
  // still fits when centred in its cell. With the centre at 0 and bounds from -100 to 150, the
  // extent is 300. When there are no bounds, the extents keep the zeros the entries were allocated
  // with.
  e.extentH = SaturateToInt32(2 * std::max(std::llabs(int64_t(b.left) - ch), std::llabs(int64_t(b.right) - ch)));
  e.extentV = SaturateToInt32(2 * std::max(std::llabs(int64_t(b.top) - cv), std::llabs(int64_t(b.bottom) - cv)));
  return kStatusOK;
}

PWStatus MakeOnePie(MultiPieLayout* l, int16_t pie) {
  const bool noLabels = CurrentChartFlagsWord() & kChartFlagNoFrameParts;
  const LRect rect = Entries(*l)[pie - 1].rect;
  // The entry frame stands for this one pie until the next one replaces it; the chart's own frame
  // is kept in the layout meanwhile.
  CurrentChart().entry.frame = rect;
  PieBuildContext context;
  // First and last series are the same and there is one ring, which reduces the ring-building
  // steps to a plain pie of this series.
  context.ringStep = 1;
  context.firstSeries = context.lastSeries = pie;
  context.ringCount = 1;
  context.frame = rect;
  if (PWStatus s = MakePieSlices(&context)) return s;
  if (!noLabels)
    if (PWStatus s = MakePieLabels(&context)) return s;
  if (PWStatus s = ExplodePieSlices(&context)) return s;
  if (PWStatus s = MakeDonutHole(&context)) return s;
  if (!noLabels) (void)BringTaggedObjectsToFront(kPieSliceLabelRecordId);
  if (l->options.titlePosition != 3 && !noLabels)
    if (PWStatus s = MakePieTitle(pie, rect, l->options.titlePosition)) return s;
  // Measured after the labels and the title, so that the cells leave room for them, and before the
  // frame, which therefore does not count.
  if (l->options.flags & (kMultiPieFitGrid | kMultiPieResetSize))
    if (PWStatus s = MeasurePie(l, pie)) return s;
  return MakePieFrame(pie, rect);
}

// Must run after JoinChains and with the final frame: inserting at the head of the list then puts
// the rectangle beneath every pie, and a fitted grid has already set its size.
PWStatus MakeBackground(const LRect& frame) {
  uint8_t attributes[32] = {};
  if (PWStatus s = Read(int16_t(-kPieBackgroundRecordId), kBackgroundSub, 0, attributes, sizeof attributes)) return s;
  const int16_t index = NewObject(kKindRect);
  if (index < 0) return kStatusChartNoBlock;
  Handle list = Objects();
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, attributes, sizeof r->attributes);
  r->geometry = r->bounds = frame;
  if (PWStatus s = SetElementInfo(index, int16_t(-kPieBackgroundRecordId), kBackgroundSub, 0)) return s;
  // Drawn first.
  UnlinkObject(list, index);
  InsertObjectAfter(list, index, -1);
  return kStatusOK;
}

PWStatus Generate(MultiPieLayout* l) {
  const int16_t n = SeriesCount();
  if (PWStatus s = Read(kMultiPieOptionsRecordId, 0, 0, &l->options, sizeof l->options)) return s;
  // With the recount flag the stored count is replaced at each build, so 9 series give 3 pies
  // along the filling direction.
  if (l->options.flags & kMultiPieRecount) l->options.count = int16_t(IntSqrt(n));
  if (l->options.flags & kMultiPieResetSize) l->options.pieWidth = l->options.pieHeight = kDefaultPieSize;
  if (!NewFillHandle(&l->chains, kChainBlock)) return kStatusChartNoBlock;
  // The block is allocated cleared, and at least one entry long.
  l->entries = pwml_NewHandleClear(Size(std::max<int16_t>(n, 1)) * Size(sizeof(MultiPieEntry)));
  if (!l->entries) return kStatusChartNoBlock;
  uint8_t depth[8] = {};
  if (PWStatus s = Read(71, 0, 0, depth, sizeof depth)) return s;
  l->depthV = GetI32LE(depth);
  l->depthH = GetI32LE(depth + 4);

  l->measuring = l->options.flags & kMultiPieFitGrid;
  if (!l->measuring) {
    // Without fitting, the grid is simply the chart's frame and the pies are laid out in their
    // final cells at once.
    l->options.gridWidth = l->frame.right - l->frame.left;
    l->options.gridHeight = l->frame.bottom - l->frame.top;
  }
  if (PWStatus s = LayOutPies(l)) return s;
  PWStatus status = kStatusOK;
  for (l->pie = 1; l->pie <= n && status == kStatusOK; ++l->pie) {
    if (PWStatus s = CheckUserAbort()) return s;
    status = MakeOnePie(l, l->pie);
    // Parked even when the pie failed, so that JoinChains puts its partial objects back into the
    // list before the status is returned.
    ParkChain(l, &status);
  }
  JoinChains(l);
  if (status) return status;

  if (l->measuring) {
    l->largestH = l->largestV = 0;
    for (int16_t i = 0; i < n; ++i) {
      l->largestH = std::max(l->largestH, Entries(*l)[i].extentH);
      l->largestV = std::max(l->largestV, Entries(*l)[i].extentV);
    }
    // The cells are made a tenth larger than the largest pie: 2 columns with a largest extent of
    // 10000 give a grid 22000 wide. All cells are alike, so one wide pie widens every column.
    l->options.gridWidth = TruncToInt32(l->columns * double(l->largestH) * kFitMargin);
    l->options.gridHeight = TruncToInt32(l->rows * double(l->largestV) * kFitMargin);
    // The top left corner stays in place and the grid grows or shrinks to the right and down. The
    // layout's frame is changed too, so the restore in GenerateMultiplePieChart keeps the fitted
    // size.
    l->frame.right = SaturateToInt32(int64_t(l->frame.left) + l->options.gridWidth);
    l->frame.bottom = SaturateToInt32(int64_t(l->frame.top) + l->options.gridHeight);
    StoreChartEntryFrame(l->frame);
    // Cleared before the second layout, which otherwise would centre every rectangle on the origin
    // again.
    l->measuring = false;
    if (PWStatus s = LayOutPies(l)) return s;
    MovePiesToTheirCells(*l);
  } else {
    StoreChartEntryFrame(l->frame);
  }
  if (PWStatus s = MakeBackground(l->frame)) return s;

  // The options are stored with the count, grid and pie size this build settled on, so later edits
  // such as ScalePieSize start from the sizes in use.
  if (PWStatus s = SetChartRecord(kMultiPieOptionsRecordId, 0, 0, &l->options, sizeof l->options); s > kStatusOK)
    return s;
  // Pie rectangles are stored under 1-based pie numbers, while the entries count from 0.
  for (int16_t i = 1; i <= n; ++i) {
    const LRect rect = Entries(*l)[i - 1].rect;
    if (PWStatus s = SetChartRecord(int16_t(-kPieRectRecordId), i, 0, &rect, sizeof rect); s > kStatusOK) return s;
  }
  return kStatusOK;
}

// Record 138 read, changed and stored again.
template <class Change>
PWStatus EditOptions(Change change) {
  MultiPieOptions options{};
  // A failed read returns before the change, so cleared options never overwrite the stored record.
  if (PWStatus s = Read(kMultiPieOptionsRecordId, 0, 0, &options, sizeof options)) return s;
  change(&options);
  const PWStatus s = SetChartRecord(kMultiPieOptionsRecordId, 0, 0, &options, sizeof options);
  return s > kStatusOK ? s : kStatusOK;
}

}  // namespace

PWStatus GenerateMultiplePieChart() {
  const CurrentChartState& cc = CurrentChart();
  if (cc.seriesCount <= 0 || cc.pointCount <= 0) return kStatusOK;
  MultiPieLayout layout;
  layout.frame = cc.entry.frame;
  const PWStatus status = Generate(&layout);
  // On every way out: the chart's own frame back in force and the work handles freed.
  CurrentChart().entry.frame = layout.frame;
  if (layout.chains.handle) DisposeFillHandle(&layout.chains);
  if (layout.entries) pwml_DisposeHandle(layout.entries);
  return status;
}

PWStatus DeclareMultiplePieRecords() {
  if (PWStatus s = DeclareChartRecord(1, 0, 0, kChartRecord1Size)) return s;
  return DeclareChartRecord(-2, 1, 0, 216);
}

PWStatus DefaultMultiplePieRecord(ChartRecordRequest* request) {
  if (!request || !request->buffer || request->length <= 0) return kStatusOK;
  // Records asked for by a negative or a positive id share their defaults. Each field is written
  // only when the request is long enough to hold it.
  const int16_t id = int16_t(request->id < 0 ? -request->id : request->id);
  uint8_t* r = static_cast<uint8_t*>(request->buffer);
  const int32_t n = request->length;
  switch (id) {
    case 1: {
      // The concentric pie fills the whole record first; the type and the word at 4 are then set
      // over its values, so the order matters.
      const PWStatus s = DefaultConcentricPieRecord(request);
      if (n >= 2) PutU16LE(r, uint16_t(kMultiplePieType));
      if (n >= 8) PutU32LE(r + 4, 0);
      return s;
    }
    case kPieRectRecordId:
      return kStatusOK;
    case kPieOptionsRecordId:
      if (n >= 8) PutF64LE(r, 0);
      return kStatusOK;
    case kMultiPieOptionsRecordId: {
      MultiPieOptions o{};
      // All four flags: filled by columns, size reset, grid fitted and count worked out anew.
      o.flags = 15;
      o.count = int16_t(IntSqrt(CurrentChart().seriesCount));
      o.sizeMode = 1;
      o.pieWidth = o.pieHeight = kDefaultPieSize;
      o.titlePosition = 1;
      std::memcpy(r, &o, size_t(std::min<int32_t>(n, kMultiPieOptionsSize)));
      return kStatusOK;
    }
    default:
      return DefaultConcentricPieRecord(request);
  }
}

PWStatus LayOutPies(MultiPieLayout* l) {
  const int16_t n = SeriesCount();
  if (n <= 0) return kStatusOK;
  double largest = 0;
  // The totals need a pass of their own, because each pie's ratio depends on the largest of them.
  for (int16_t i = 1; i <= n; ++i) {
    double total = 0;
    if (PWStatus s = SumAbsoluteValues(kValuesRole, i, &total); s > kStatusOK) return s;
    Entries(*l)[i - 1].total = total;
    largest = std::max(largest, total);
  }
  // A count below 1 lays the pies out as a count of 1.
  const int16_t count = std::max<int16_t>(l->options.count, 1);
  const bool byColumns = l->options.flags & kMultiPieByColumns;
  // The other direction is the number of series over the count, rounded up: 7 series with a count
  // of 3 need 6 / 3 + 1 = 3 lines of pies.
  l->rows = byColumns ? count : int16_t((n - 1) / count + 1);
  l->columns = byColumns ? int16_t((n - 1) / count + 1) : count;
  const int32_t cellW = l->options.gridWidth / l->columns, cellH = l->options.gridHeight / l->rows;
  const bool depth = CurrentChartFlagsWord() & kChartFlagDepth;
  for (int16_t i = 1; i <= n; ++i) {
    MultiPieEntry& e = Entries(*l)[i - 1];
    // Zero totals leave every pie at its full size.
    double ratio = 1;
    // Mode 2 scales the width by the total itself, mode 3 by its square root so that the area
    // follows the total. A total of 25 against a largest of 100 gives a ratio of 0.25 in mode 2
    // and 0.5 in mode 3.
    if (l->options.sizeMode == 2 && largest > 0) ratio = e.total / largest;
    if (l->options.sizeMode == 3 && largest > 0) ratio = std::sqrt(e.total) / std::sqrt(largest);
    // With a count of 3, the sixth pie lies in column 1, row 2 when filled by columns and in
    // column 2, row 1 when filled by rows, both counted from 0.
    const int16_t column = byColumns ? int16_t((i - 1) / count) : int16_t((i - 1) % count);
    const int16_t row = byColumns ? int16_t((i - 1) % count) : int16_t((i - 1) / count);
    // While measuring, the centre stays at the origin and the cell sizes are not used, since the
    // grid is not known yet.
    int64_t ch = 0, cv = 0;
    if (!l->measuring) {
      ch = int64_t(l->frame.left) + cellW / 2 + int64_t(column) * cellW;
      cv = int64_t(l->frame.top) + cellH / 2 + int64_t(row) * cellH;
      if (depth) {
        // The centre moves up and left by half the depth, whatever the sign of the stored depth.
        ch -= std::llabs(l->depthH) / 2;
        cv -= std::llabs(l->depthV) / 2;
      }
    }
    const int32_t w = TruncToInt32(l->options.pieWidth * ratio), h = TruncToInt32(l->options.pieHeight * ratio);
    e.rect.top = SaturateToInt32(cv - h / 2);
    e.rect.left = SaturateToInt32(ch - w / 2);
    // Bottom and right are taken from top and left plus the full size, so an odd size loses
    // nothing to the halving: a height of 5 round 0 runs from -2 to 3.
    e.rect.bottom = SaturateToInt32(int64_t(e.rect.top) + h);
    e.rect.right = SaturateToInt32(int64_t(e.rect.left) + w);
  }
  return kStatusOK;
}

// A pie without a readable name simply gets no title and the build goes on, but a missing
// series-name sheet is returned as an error and ends it.
PWStatus MakePieTitle(int16_t pie, const LRect& rect, int16_t position) {
  DataParam names;
  if (OpenDataParam(&names, kRoleGroupNames, 0) != kStatusOK) return kStatusOK;
  if (SeriesNameSheet() < 0) return kStatusNoSheetDataLink;
  CellRecord cell;
  if (ReadDataParamValue(&names, pie, &cell) != kStatusOK) return kStatusOK;
  // Numbers and dates are turned into text in place unless they carry text already; a cell of any
  // other kind without text gets no title.
  if (cell.flags & (kCellNumber | kCellDateTime)) {
    if (!(cell.flags & kCellText)) NumberRecToText(&cell);
  } else if (!(cell.flags & kCellText)) {
    return kStatusOK;
  }
  const int32_t length = (cell.flags & kCellText) ? cell.TextLength() : 0;
  std::vector<char16_t> text(cell.v.text, cell.v.text + std::max(length, 0));
  text.push_back(u'\0');

  uint8_t record[kPieTitleRecordSize] = {};
  if (PWStatus s = Read(int16_t(-kPieTitleRecordId), pie, 0, record, sizeof record)) return s;
  Handle list = Objects();
  const int16_t index = NewObject(kKindChartText);
  if (index < 0) return kStatusChartNoBlock;
  if (PWStatus s = ApplyChartTextStyle(index, record, kAlignCentre)) return s;
  if (PWStatus s = SetObjectText(list, text.data(), index, 0)) return s;
  // The size is read only after the style and the text are set, because it depends on both.
  uint8_t metrics[kLabelTextRecordSize] = {};
  if (PWStatus s = GetObjectLabelRecord(index, metrics); s > kStatusOK) return s;
  const int32_t width = GetI32LE(metrics + kTextRecordWidth), height = GetI32LE(metrics + kTextRecordHeight);
  LRect box{};
  // Centred on the pie: a title 300 wide over a rectangle from 0 to 1000 runs from 350 to 650. A
  // title wider than the pie sticks out equally on both sides.
  box.left = int32_t((int64_t(rect.left) + rect.right - width) / 2);
  box.right = SaturateToInt32(int64_t(box.left) + width);
  if (position == 2) {
    box.top = SaturateToInt32(int64_t(rect.bottom) + kPieTitleGap);
    box.bottom = SaturateToInt32(int64_t(box.top) + height);
  } else {
    box.bottom = SaturateToInt32(int64_t(rect.top) - kPieTitleGap);
    box.top = SaturateToInt32(int64_t(box.bottom) - height);
  }
  ObjectRecord* r = ObjectRecordAt(list, index);
  r->geometry = r->bounds = box;
  // The offset kept in the title's record is applied on top of the computed place, so it holds
  // relative to the pie when the layout changes.
  if (PWStatus s = OffsetObjectRects(index, GetI32LE(record + kTitleOffsetAt), GetI32LE(record + kTitleOffsetAt + 4)))
    return s;
  // The pie number is the sub-id here, unlike in MakePieFrame, where it is the sub-sub-id; PieOf
  // depends on this difference.
  return SetElementInfo(index, int16_t(-kPieTitleRecordId), pie, 0);
}

PWStatus MakePieFrame(int16_t pie, const LRect& rect) {
  uint8_t attributes[32] = {};
  if (PWStatus s = Read(int16_t(-kPieFrameRecordId), kPieFrameSub, 0, attributes, sizeof attributes)) return s;
  const int16_t index = NewObject(kKindRect);
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* r = ObjectRecordAt(Objects(), index);
  std::memcpy(r->attributes, attributes, sizeof r->attributes);
  r->geometry = r->bounds = rect;
  return SetElementInfo(index, int16_t(-kPieFrameRecordId), kPieFrameSub, pie);
}

// Once the flag is off, the next Generate divides the chart's own frame into cells and no longer
// resizes it.
PWStatus ClearPieFitFlag() {
  return EditOptions([](MultiPieOptions* o) { o->flags &= ~kMultiPieFitGrid; });
}

PWStatus ClearPieSizeReset() {
  return EditOptions([](MultiPieOptions* o) { o->flags &= ~kMultiPieResetSize; });
}

// The reset flag has to go together with the new size, or the next Generate would put
// kDefaultPieSize back. The rectangle must be normalized, as the size is a plain difference of its
// edges.
PWStatus SetPieSizeFromRect(const LRect& rect) {
  return EditOptions([&](MultiPieOptions* o) {
    o->pieWidth = rect.right - rect.left;
    o->pieHeight = rect.bottom - rect.top;
    o->flags &= ~kMultiPieResetSize;
  });
}

PWStatus ScalePieSize(const LRect& oldRect, const LRect& newRect) {
  return EditOptions([&](MultiPieOptions* o) {
    // A side that was zero has no ratio, so that dimension keeps its stored size. A pie width of
    // 25600 with a rectangle going from 100 to 150 wide becomes 38400.
    const double ow = double(oldRect.right) - oldRect.left, oh = double(oldRect.bottom) - oldRect.top;
    if (ow != 0) o->pieWidth = TruncToInt32(o->pieWidth * ((double(newRect.right) - newRect.left) / ow));
    if (oh != 0) o->pieHeight = TruncToInt32(o->pieHeight * ((double(newRect.bottom) - newRect.top) / oh));
  });
}
