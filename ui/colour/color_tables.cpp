/*
 * Gathers the colour pairs of gradient fills from a page's object lists and charts, then lays
 * scheme colours, standard colours and interpolated ramps into one colour table.
 * BuildPortColorTable drives this and owns the PortColorTableBuilder through which the steps share
 * the pairs, their weights and the growing table. Collecting has to finish before filling, because
 * each ramp's length depends on the total weight of the pairs. The result leaves as a copy for the
 * caller or goes into the port's own palette. A separate, shorter path turns COLORREF arrays into
 * logical palettes.
 */
#include "ui/colour/color_tables.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_object_info.h"
#include "core/bridges.h"
#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "core/port_links.h"
#include "core/resource_handles.h"
#include "core/utilities.h"
#include "draw/window_palette.h"
#include "document/byte_order.h"
#include "draw/pen_colour.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/win32/metrics.h"
#include "toolbox/events.h"
#include "toolbox/palettes.h"

using namespace pwbyteorder;

namespace {

constexpr int kTableRoom = 256;
constexpr int16_t kPaletteUsageTolerant = 2;
constexpr int16_t kPaletteTolerance = 500;
constexpr int kGradientKindAt = 8, kShadeCountAt = 11, kBlendBitsAt = 12;
constexpr int kFillColorAt = 2, kFillBackColorAt = 4;
constexpr int16_t kStoredListsKey = -147;
constexpr int kStoredListPrefix = 4;
constexpr uint8_t kNativeByteOrder = 1;
constexpr int16_t kAttributesTemplate = -4;
constexpr int16_t kStoredOrderDirection = 0x3C;
constexpr int kPaletteEntries = 234;
constexpr int kMostListDepth = 32;

// Null for a block too small to hold a WindowRecord. DocOfWindow and DocTableOf accept null in
// turn, so the three can be chained and checked once at the end.
Handle WindowHandleOf(GrafPtr port) {
  Handle h = port ? GetPortWindowRecord(port) : nullptr;
  if (!h || !*h || pwml_GetHandleSize(h) < Size(sizeof(WindowRecord))) return nullptr;
  return h;
}

Handle DocOfWindow(Handle window) {
  if (!window) return nullptr;
  Handle doc = pwbytes::FromSlot<char*>(WindowRecordOf(window)->docRecord);
  if (!doc || !*doc || pwml_GetHandleSize(doc) < kDocRecordHeaderSize) return nullptr;
  return doc;
}

// The document colour table and how many entries it really has room for.
CTabHandle DocTableOf(Handle doc, int* count) {
  *count = 0;
  if (!doc) return nullptr;
  auto table = reinterpret_cast<CTabHandle>(pwbytes::FromSlot<char*>(DocRecordOf(doc)->paletteTable));
  if (!table || !*table) return nullptr;
  const Size size = pwml_GetHandleSize(reinterpret_cast<Handle>(table));
  // The block is 8 header bytes plus 8 per entry, and ctSize is the last index, not the count. A
  // ctSize of 15 in a block of 88 bytes gives 10 entries, and a ctSize of -1 gives none.
  const int room = size >= 8 ? int((size - 8) / 8) : 0;
  *count = std::clamp(int((*table)->ctSize) + 1, 0, room);
  return table;
}

bool IsBlendFill(const uint8_t* a) { return (a[kBlendBitsAt] & 3) == 3; }
bool IsGradientFill(const uint8_t* a) {
  // The top bit is not part of the kind, so 0x81 counts as kind 1.
  const int kind = a[kGradientKindAt] & 0x7F;
  return kind >= 1 && kind <= 49;
}

// The pointer holds only until the block moves, so it is taken anew for each access.
ColorTable* TableOf(Handle h) { return reinterpret_cast<ColorTable*>(*h); }

void Append(PortColorTableBuilder* b, const RGBColor& c) {
  // A full table drops further colours silently, so whatever is appended first has priority.
  if (b->entryCount >= kTableRoom) return;
  TableOf(b->table)->ctTable[b->entryCount].rgb = c;
  ++b->entryCount;
}

// The walk of a list by head and next indices: never past its records, never longer than it
// has records, so a damaged chain ends.
template <typename Visit>
void WalkList(Handle list, Visit visit) {
  if (!list || !*list || pwml_GetHandleSize(list) < Size(sizeof(ObjectListHeader))) return;
  const int records = int((pwml_GetHandleSize(list) - sizeof(ObjectListHeader)) / sizeof(ObjectRecord));
  int16_t index = ObjectListHeaderOf(list)->head;
  // Two records that point at each other are visited once each: the step limit of 2 then ends the
  // walk.
  for (int steps = 0; index != -1 && steps < records; ++steps) {
    if (index < 0 || index >= records) return;
    // Read before the visit, since the record's address may no longer hold afterwards.
    const int16_t next = ObjectRecordsOf(list)[index].next;
    visit(index);
    // The visit may have moved the list's block; reread it by index.
    if (!*list) return;
    index = next;
  }
}

HPALETTE MakePalette(int count, const COLORREF* colors, int most) {
  if (GetDeviceCaps(pwgdi::ScreenDC(), BITSPIXEL) != 8) return 0;
  if (count < 3 || count > most || !colors) return 0;
  // Built at its final size: a shorter list ends in black entries, a longer one is cut.
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (kPaletteEntries - 1), 0);
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = kPaletteEntries;
  for (int i = 0; i < std::min(count, kPaletteEntries); ++i) {
    // A COLORREF keeps red in its low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    lp->palPalEntry[i].peRed = BYTE(colors[i] & 0xFF);
    lp->palPalEntry[i].peGreen = BYTE((colors[i] >> 8) & 0xFF);
    lp->palPalEntry[i].peBlue = BYTE((colors[i] >> 16) & 0xFF);
    lp->palPalEntry[i].peFlags = 0;
  }
  return CreatePalette(lp);
}

}  // namespace

// Returns 1 when the system record or the screen depth settles the matter early, else 0. A 0 does
// not promise a table: without a document, or with the preference off, *outTable stays unwritten.
int16_t BuildPortColorTable(GrafPtr port, CTabHandle* outTable) {
  // 1.
  const SystemInfoRecord* info = GetSystemInfoRecord();
  if (!info || info->qdVersion < 0x100) return 1;
  // 2.
  if (gScreenDepthCache == 4) {
    if (outTable) MakePalette16(port, outTable);
    return 1;
  }
  // 3.
  Handle window = WindowHandleOf(port);
  if (!DocOfWindow(window)) return 0;
  // 4.
  GrafPtr saved = nullptr;
  // The port is switched only after the early returns, so the single restore at the end covers
  // every path from here.
  pwml_GetPort(&saved);
  pwml_MacSetPort(port);
  // 5.
  Handle prefs = GetPrefsHandle();
  const bool enabled = prefs && *prefs && pwml_GetHandleSize(prefs) >= 8 &&
                       (pwbytes::GetU32LE(reinterpret_cast<const uint8_t*>(*prefs) + 4) & kPrefsPageColorTables);
  if (enabled) {
    // 6.
    PortColorTableBuilder builder;
    builder.port = port;
    // With no scheme colours in thumbnail mode, the ramps get a larger share of the room.
    builder.schemeCount = gThumbnailMode ? 0 : kPortSchemeCount;
    // 7.
    if (gExtraPaletteFill.set && gExtraPaletteFill.attributes)
      AddGradientPair(&builder, gExtraPaletteFill.attributes, PairWeighting::kOrdinary);
    // 8. The layer pages' objects hang on the port's selection record.
    if (Handle sel = GetPortSelectionRecord(port);
        sel && *sel && pwml_GetHandleSize(sel) >= Size(sizeof(SelectionRecord))) {
      const SelectionRecord* s = reinterpret_cast<const SelectionRecord*>(*sel);
      Handle layout = pwbytes::FromSlot<char*>(s->layoutList);
      Handle background = pwbytes::FromSlot<char*>(s->backgroundList);
      // Only the first kPortPairs distinct pairs are kept, so this order is a ranking: the extra
      // fill, the layout, the background, then the port's own objects.
      CollectListColors(&builder, layout);
      CollectListColors(&builder, background);
    }
    CollectListColors(&builder, GetPortObjectList(port));
    // 9.
    builder.table = pwml_NewHandleClear(Size(8 + 8 * kTableRoom));
    if (builder.table) {
      // Provisional, for the full room; FillPortColorTable lowers it to the last entry really
      // used.
      TableOf(builder.table)->ctSize = kTableRoom - 1;
      FillPortColorTable(&builder, outTable);
      // 10.
      DisposeHandleChecked(builder.table);
    }
  }
  // 11.
  pwml_MacSetPort(saved);
  return 0;
}

void CollectListColors(PortColorTableBuilder* builder, Handle list) {
  if (!list || !*list || pwml_GetHandleSize(list) < Size(sizeof(ObjectListHeader))) return;
  if (ObjectListHeaderOf(list)->count <= 0) return;
  // Groups nest a few levels; a list that holds itself must not recurse for ever.
  static int depth = 0;
  // The depth is shared by all nested calls, and Leave takes it back on every way out. Lists below
  // the 32nd level add nothing.
  if (depth >= kMostListDepth) return;
  ++depth;
  struct Leave {
    ~Leave() { --depth; }
  } leave;
  WalkList(list, [&](int16_t index) {
    // A copy, because the nested calls below may move the list's block while these fields are
    // still needed.
    const ObjectRecord copy = ObjectRecordsOf(list)[index];
    // 1.
    if (copy.flags & kObjAttachedList) CollectListColors(builder, pwbytes::FromSlot<char*>(copy.link));
    // 2.
    if (copy.flags & kObjHasSubList) {
      // An object with a sub-list adds its members' colours and its chart's, but not a fill of its
      // own.
      CollectListColors(builder, pwbytes::FromSlot<char*>(copy.data));
      if (copy.flags & kObjChartKindFromChart) CollectChartColors(builder, copy.chartId);
      return;
    }
    // 3.
    if (copy.flags & kObjHasText) return;
    const auto* attributes = reinterpret_cast<const ObjectAttributes*>(copy.attributes);
    // Tested first, so a fill that is both blend and gradient gets the full weight.
    if (IsBlendFill(copy.attributes))
      AddGradientPair(builder, attributes, PairWeighting::kFull);
    else if (IsGradientFill(copy.attributes))
      AddGradientPair(builder, attributes, PairWeighting::kOrdinary);
  });
}

// Records a pair of colour indices with the number of shades it asks for. A shade count of 0 or 1
// stands for 64, and ordinary weighting takes a quarter: 64 becomes 16 and 20 becomes 5. A count
// of 2 or 3 becomes 0, which FillPortColorTable raises to 1.
void AddGradientPair(PortColorTableBuilder* builder, const ObjectAttributes* attributes, PairWeighting weighting) {
  // 1.
  if (builder->pairCount >= kPortPairs) return;
  // 2.
  const auto* a = reinterpret_cast<const uint8_t*>(attributes);
  const uint8_t first = a[kFillColorAt], second = a[kFillBackColorAt];
  for (int i = 0; i < builder->pairCount; ++i) {
    const uint8_t* p = builder->pairs[i];
    // 3 to 9 and 9 to 3 pass through the same shades, so they share one place. The first weight
    // stays, even if a later one is larger.
    if ((p[0] == first && p[1] == second) || (p[0] == second && p[1] == first)) return;
  }
  // 3.
  int weight = a[kShadeCountAt];
  if (weight < 2) weight = 64;
  if (weighting == PairWeighting::kOrdinary) weight /= 4;
  builder->pairs[builder->pairCount][0] = first;
  builder->pairs[builder->pairCount][1] = second;
  builder->weights[builder->pairCount] = uint8_t(weight);
  ++builder->pairCount;
}

// Works on the document of the current canvas port, not on builder->port. A missing chart, store
// or block simply adds no pairs.
void CollectChartColors(PortColorTableBuilder* builder, int16_t chartId) {
  Handle doc = DocOfWindow(WindowHandleOf(GetCurrentCanvasPort()));
  if (!doc) return;
  // 1.
  Handle charts = pwbytes::FromSlot<char*>(DocRecordOf(doc)->chartInfoStore);
  if (!charts) return;
  // The chart's record as the chart engine keeps it: its settings store's slot at byte 16.
  ChartObjectInfo record{};
  if (KeyedStoreGet(charts, 0, chartId, &record, int32_t(sizeof record)) != 0) return;
  Handle settings = pwbytes::FromSlot<char*>(record.settingsStore);
  if (!settings || !*settings) return;
  // 2.
  const int32_t block = KeyedStoreFind(settings, 0, kStoredListsKey);
  if (block == 0) return;
  // 3.
  bool opened = false;
  // The lowest possible key is looked up directly first; if no item has it, the walk moves on from
  // there.
  int16_t key = INT16_MIN;
  int32_t offset = KeyedStoreFind(settings, block, key);
  if (offset == 0) offset = KeyedStoreNextKey(settings, block, &key);
  for (; offset != 0; offset = KeyedStoreNextKey(settings, block, &key)) {
    const int32_t size = KeyedStoreSize(settings, block, key);
    const Size total = pwml_GetHandleSize(settings);
    // Offsets within a block count from the block.
    const int64_t at = int64_t(block) + offset;
    // An item must hold its prefix and a list header and end within the store; others are skipped.
    // The sum is done in 64 bits, so a large offset cannot wrap.
    if (size < int32_t(kStoredListPrefix + sizeof(ObjectListHeader)) || at < 0 || at + size > total) continue;
    // A copy: the stored bytes stay as they are, whatever order they are in.
    QByteArray bytes(*settings + at, size);
    auto* header = reinterpret_cast<ObjectListHeader*>(bytes.data() + kStoredListPrefix);
    const bool foreign = (header->listFlags & 0xF) != kNativeByteOrder;
    if (foreign) {
      if (!opened) {
        // Set up at the first list in foreign order and released once after the loop. If the setup
        // fails, this list is skipped and the next foreign one tries again.
        if (!ByteOrderDispatch(kSelectorInstallCallbacks, nullptr, nullptr, 0, 0) ||
            !ByteOrderDispatch(kSelectorBuildIndex, nullptr, nullptr, 0, 0) ||
            !ByteOrderDispatch(kSelectorStoredOrder, nullptr, nullptr, 0, kStoredOrderDirection))
          continue;
        opened = true;
      }
      SwapItemBytes(&header->head, 2, 1);
    }
    const int records = int((size - kStoredListPrefix - int32_t(sizeof(ObjectListHeader))) / int32_t(sizeof(ObjectRecord)));
    auto* objects = reinterpret_cast<ObjectRecord*>(bytes.data() + kStoredListPrefix + sizeof(ObjectListHeader));
    // Remembers which records are swapped, since a looping chain can reach one twice. A second
    // swap would undo the first: a next of 5 would turn into 1280.
    std::vector<bool> converted(size_t(std::max(records, 0)), false);
    int16_t index = header->head;
    for (int steps = 0; index != -1 && steps < records; ++steps) {
      if (index < 0 || index >= records) break;
      ObjectRecord& o = objects[index];
      if (foreign && !converted[size_t(index)]) {
        // Only the fields read below are swapped; the rest of the copied record stays in its
        // stored order.
        SwapItemBytes(&o.next, 2, 1);
        SwapItemBytes(&o.flags, 4, 1);
        SwapByResourceTemplate(o.attributes, 32, kAttributesTemplate, 0);
        converted[size_t(index)] = true;
      }
      if (!(o.flags & kObjHasText) && IsGradientFill(o.attributes))
        AddGradientPair(builder, reinterpret_cast<const ObjectAttributes*>(o.attributes), PairWeighting::kOrdinary);
      index = o.next;
    }
  }
  // 4.
  if (opened) ByteOrderDispatch(kSelectorReleaseIndex, nullptr, nullptr, 0, 0);
}

// Appends in order of priority and leaves b->table to its owner, which is why outTable receives a
// copy.
void FillPortColorTable(PortColorTableBuilder* b, CTabHandle* outTable) {
  // 1.
  if (!b->port || !b->table) return;
  // 2.
  TableOf(b->table)->ctSeed = pwml_GetCTSeed();
  Handle standard = LoadResourceHandle("ACOLORTABLE", kStandardColorsTable);
  // 3.
  int docCount = 0;
  if (CTabHandle doc = DocTableOf(DocOfWindow(WindowHandleOf(b->port)), &docCount)) {
    const int n = std::min<int>(b->schemeCount, docCount);
    for (int i = 0; i < n; ++i) Append(b, (*doc)->ctTable[i].rgb);
  }
  // 4.
  if (standard && *standard && pwml_GetHandleSize(standard) >= 8) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(*standard);
    const int room = int((pwml_GetHandleSize(standard) - 8) / 8);
    // Bytes 6 and 7 hold the last index; the block's real size caps the count.
    const int n = std::min(int(pwbytes::GetI16LE(bytes + 6)) + 1, room);
    for (int i = 0; i < n; ++i) {
      const uint8_t* e = bytes + 8 + 8 * i;
      Append(b, RGBColor{pwbytes::GetU16LE(e + 2), pwbytes::GetU16LE(e + 4), pwbytes::GetU16LE(e + 6)});
    }
  }
  // 5.
  if (b->pairCount > 0) {
    const int room = kPortTableRoom - b->entryCount;
    int total = 0;
    for (int i = 0; i < b->pairCount; ++i) total += b->weights[i];
    for (int i = 0; i < b->pairCount; ++i) {
      int w = b->weights[i];
      // When the pairs ask for too much, the room is split by weight: with room for 40, weights of
      // 64 and 16 become 32 and 8.
      if (total > room) w = room > 0 ? w * room / total : 0;
      if (w == 0) w = 1;
      AddGradientRamp(b, b->pairs[i], int16_t(w));
    }
  }
  // 6.
  for (int16_t sys : {int16_t(COLOR_BTNFACE), int16_t(COLOR_BTNSHADOW), int16_t(COLOR_BTNHIGHLIGHT)}) {
    // The ramps stop at 234 entries while the table holds 256, so these colours and the grey still
    // fit unless the scheme and standard colours took the places.
    RGBColor c{};
    SysColorToRGB(sys, &c);
    Append(b, c);
  }
  Append(b, RGBColor{0x8080, 0x8080, 0x8080});
  // 7.
  TableOf(b->table)->ctSize = int16_t(b->entryCount - 1);
  // 8.
  if (outTable) {
    *outTable = reinterpret_cast<CTabHandle>(CopyHandle(b->table));
  } else if (PaletteHandle palette = pwml_GetPalette(b->port)) {
    pwml_CTab2Palette(reinterpret_cast<CTabHandle>(b->table), palette, kPaletteUsageTolerant, kPaletteTolerance);
    pwml_ActivatePalette(b->port);
  }
  // 9.
  DisposeResourceHandle(standard);
}

// Appends only the shades between the two colours, steps - 1 of them, so a single step adds
// nothing.
void AddGradientRamp(PortColorTableBuilder* b, const uint8_t pair[2], int16_t steps) {
  Handle doc = DocOfWindow(WindowHandleOf(GetCurrentCanvasPort()));
  int count = 0;
  CTabHandle table = DocTableOf(doc, &count);
  // A pair read from a document may name a colour the table does not have.
  if (!table || steps <= 0 || pair[0] >= count || pair[1] >= count) return;
  // 1.
  const RGBColor s = (*table)->ctTable[pair[0]].rgb, e = (*table)->ctTable[pair[1]].rgb;
  // 2.
  const int32_t dr = (int32_t(e.red) - int32_t(s.red)) / steps;
  // The division truncates towards zero, so no shade passes the end colour. From 0 to 65535 in 4
  // steps the step is 16383, giving 16383, 32766 and 49149.
  const int32_t dg = (int32_t(e.green) - int32_t(s.green)) / steps;
  const int32_t db = (int32_t(e.blue) - int32_t(s.blue)) / steps;
  // 3.
  for (int i = 1; i < steps; ++i)
    Append(b, RGBColor{uint16_t(s.red + i * dr), uint16_t(s.green + i * dg), uint16_t(s.blue + i * db)});
}

HPALETTE CreatePaletteFromColors(int count, const COLORREF* colors) { return MakePalette(count, colors, 234); }

// Takes up to 256 colours but keeps the first 234. A list of 240 is cut here, while
// CreatePaletteFromColors answers 0 for it.
HPALETTE CreatePaletteFromColorArray(int count, const COLORREF* colors) { return MakePalette(count, colors, 256); }

void InstallPortColorTableBuilder() { SetPortColorTableProc(&BuildPortColorTable); }
