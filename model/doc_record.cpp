/*
 * Builds, edits and frees document records: a movable block of header and sheet entries, with the
 * page entries in a handle of their own. Callers name sheets and pages by id, while positions
 * shift on deletion; the lookups turn an id into a position through byte tables that adding and
 * deleting rebuild. References to other blocks are stored as 32-bit slots and turned into handles
 * on use. Allocations may move the blocks, so pointers into them are fetched again afterwards.
 * Several functions work on the current document, which ClosePage and CloseWindowOfKind therefore
 * set and restore around their work.
 */
#include "model/doc_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include "core/attribute_blocks.h"
#include "core/current_records.h"
#include "core/default_sheet_font.h"
#include "model/dirty_units.h"
#include "core/window_records.h"
#include "core/keyed_store.h"
#include "core/port_links.h"
#include "core/utilities.h"
#include "model/data_link.h"
#include "core/document_bridge.h"
#include "model/document_services.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/registry/registry.h"

namespace {

using pwdocrecord::UsableDoc;
using pwdocrecord::WithLockedDoc;

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }
uint32_t S(Handle h) { return pwbytes::ToSlot(h); }
GrafPtr P(uint32_t slot) { return pwbytes::FromSlot<GrafPort>(slot); }

// The slot is cleared first: it may lie in a block that the disposal moves.
void DisposeSlot(uint32_t& slot) {
  Handle h = H(slot);
  slot = 0;
  if (h) DisposeHandleChecked(h);
}

// A handle slot that may hold the closed-window value.
bool OpenWindowRecord(uint32_t slot) { return slot != 0 && slot != kClosedWindowRecord; }

PageEntry* PagesOf(Handle pageList) {
  // The pointer holds only until the list is resized or moved. Nil covers both a missing handle
  // and an emptied one.
  return pageList && *pageList ? reinterpret_cast<PageEntry*>(*pageList) : nullptr;
}

Handle DocOfPort(GrafPtr port) {
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  // The handle is passed on unchecked, so callers test it with UsableDoc.
  return w ? H(w->docRecord) : nullptr;
}

// Index from 0 of the sheet with that id, -1 when none; the id table is only a hint.
int16_t LookUpSheet(const DocRecord* d, int16_t id) {
  const SheetEntry* sheets = reinterpret_cast<const SheetEntry*>(reinterpret_cast<const char*>(d) + kDocSheets);
  // Two bounds, because idTableSize is a field of the record while kIdTableSize is the length that
  // InitIdTables fills.
  if (id >= 0 && id < d->idTableSize && id < kIdTableSize) {
    const uint8_t e = d->sheetIdTable[id];
    // The byte counts only if the sheet at that position still bears the id. A stale one, say 3
    // for a sheet that has moved to 2, falls through to the scan.
    if (e != kNoIdEntry && e < d->sheetCount && sheets[e].sheetId == id) return e;
  }
  for (int16_t i = 0; i < d->sheetCount; ++i)
    if (sheets[i].sheetId == id) return i;
  return -1;
}

// The same for pages, checked against the page count as well.
int16_t LookUpPage(const DocRecord* d, const PageEntry* pages, int16_t id) {
  if (!pages) return -1;
  if (id >= 0 && id < d->idTableSize && id < kIdTableSize) {
    const uint8_t e = d->pageIdTable[id];
    // An old byte may point past the last page or at a different page; the two tests catch both
    // cases.
    if (e != kNoIdEntry && e < d->pageCount && pages[e].pageId == id) return e;
  }
  for (int16_t i = 0; i < d->pageCount; ++i)
    if (pages[i].pageId == id) return i;
  return -1;
}

// A data sheet is one without a kind bit, so a zeroed entry already counts as one.
bool IsDataSheet(const SheetEntry& s) { return (s.sheetFlags & kSheetKindBits) == 0; }

// Reads the font metrics of the entry's font through the current port, when there is one.
void SetRowHeight(SheetEntry* s) {
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  FontInfo info{};
  // The port's own font, size and face are put back after measuring. Without a port the metrics
  // stay 0 and the row height comes to 2 * 256 = 512.
  if (port) {
    const int16_t font = port->txFont, size = port->txSize;
    const uint8_t face = port->txFace;
    pwml_TextFont(s->fontNumber);
    pwml_TextSize(s->fontSize);
    pwml_TextFace(s->fontFace);
    pwml_GetFontInfo(&info);
    pwml_TextFont(font);
    pwml_TextSize(size);
    pwml_TextFace(face);
  }
  s->ascent = info.ascent;
  s->descent = info.descent;
  s->leading = info.leading;
  // Ascent 9, descent 2 and leading 1 give (9 + 2 + 1 + 2) * 256 = 3584.
  s->rowHeight = (int32_t(info.ascent) + info.descent + info.leading + 2) * 256;
}

// The sheet name: string n of the sheet-name list, the counter put in for a "^0" (or after the text).
void SetSheetName(SheetEntry* s, int16_t n, int16_t counter, bool numbered) {
  unsigned char text[256] = {};
  pwml_GetIndString(text, 1299, n);
  char narrow[300] = {};
  // The list string begins with its length byte, at most 255, so the text fits the zeroed buffer
  // and stays terminated.
  std::memcpy(narrow, text + 1, text[0]);
  std::string name(narrow);
  if (numbered) {
    const std::string number = std::to_string(counter);
    // With counter 3, "Data ^0" becomes "Data 3", while "Data" becomes "Data3".
    const auto at = name.find("^0");
    if (at != std::string::npos) name.replace(at, 2, number);
    else name += number;
  }
  WCHAR wide[128] = {};
  int length = name.empty() ? 0
                            : pwcodepage::MultiByteToWideChar(0, 0, name.data(), int(name.size()), wide, 127);
  if (length < 0) length = 0;
  // At most 63 units are kept and no terminator is copied: the entry was zeroed when it was made,
  // and nameLength gives the length.
  if (length > 63) length = 63;
  s->nameLength = int16_t(length);
  std::memcpy(s->name, wide, size_t(length) * 2);
}

// The index of the existing sheet with the highest id that passes the test; -1 when none.
template <class Test>
int16_t HighestSheet(const DocRecord* d, const SheetEntry* sheets, int16_t count, Test test) {
  // Ids are handed out in rising order, so the highest one belongs to the matching sheet added
  // last.
  int16_t best = -1;
  for (int16_t i = 0; i < count; ++i)
    if (test(sheets[i]) && (best < 0 || sheets[i].sheetId > sheets[best].sheetId)) best = i;
  (void)d;
  return best;
}

// Grows the record by one sheet and answers the new entry's index; -1 when it cannot grow.
int16_t GrowForSheet(Handle doc) {
  // The block must be unlocked to grow. It is left locked on success and unlocked on failure, so
  // callers save the state first and restore it on each way out.
  pwml_HUnlock(doc);
  const Size size = pwml_GetHandleSize(doc);
  pwml_SetHandleSize(doc, size + kSheetEntrySize);
  // Checked before any count changes, so a failed growth leaves the counts and entries as they
  // were.
  if (pwml_MemError() != 0 || pwml_GetHandleSize(doc) != size + kSheetEntrySize) return -1;
  pwml_HLock(doc);
  // The resize may have moved the block, so the record is reached only now.
  DocRecord* d = DocRecordOf(doc);
  const int16_t index = d->sheetCount;
  d->sheetSlots++;
  d->sheetCount++;
  SheetEntry* s = SheetEntriesOf(doc) + index;
  std::memset(s, 0, sizeof *s);
  // The field holds the next id to give: a new record starts it at 1, so its first sheet gets 1
  // and its second 2.
  s->sheetId = d->lastSheetId++;
  int16_t font = 0, points = 9;
  DefaultSheetFont(&font, &points);
  s->fontNumber = font;
  s->fontSize = uint8_t(points);
  s->byte157 = 1;
  return index;
}

// Drops the handles of a sheet entry.
void DisposeSheetHandles(SheetEntry* s) {
  // The slots are zeroed as they are freed, so a second pass over the same entry does nothing.
  DisposeSlot(s->dataLink);
  DisposeSlot(s->sheetData);
  DisposeSlot(s->headerFooter);
}

}  // namespace

void SetDocRecordBridge(Handle doc, PWDocumentBridge* bridge) {
  // The record keeps the bridge's object id, not its address; a nil bridge is stored as 0.
  if (UsableDoc(doc)) pwbytes::PutU32LE(*doc + kDocBridge, bridge ? bridge->ObjectId() : 0);
}

uint32_t GetDocFlags(Handle doc) {
  // Zero stands both for no flags set and for an unusable record.
  return UsableDoc(doc) ? pwbytes::GetU32LE(*doc + kDocFlags) : 0;
}

void SetDocFlags(Handle doc, uint32_t flags) {
  if (UsableDoc(doc)) pwbytes::PutU32LE(*doc + kDocFlags, flags);
}

// ---- Record ----

Handle NewDocRecord() {
  // The block is cleared, so fields not set below start as 0. The caller owns the handle and frees
  // it with DisposeDocRecord.
  Handle doc = pwml_NewHandleClear(kDocRecordHeaderSize);
  if (!doc) return nullptr;
  // Locked while the stores are made, since those allocations could otherwise move the block away
  // from under d.
  pwml_HLock(doc);
  DocRecord* d = DocRecordOf(doc);
  d->docFlags = 0;
  d->sheetSlots = d->sheetCount = 0;
  // Ids start at 1, which suits FirstDataSheetId, where only ids above 0 count.
  d->lastSheetId = 1;
  // No sheet is current yet; GetCurrentSheet answers nil while the count is 0.
  d->currentSheetId = -1;
  d->currentSheetIndex = 0;
  d->settingsStore = S(NewKeyedStore(kKeyedStoreSparse));
  d->emptyStore1948 = S(NewKeyedStore(kKeyedStoreSparse));
  d->chartList = S(NewKeyedStore(kKeyedStoreSparse));
  d->pageList = S(pwml_NewHandle(0));
  InitIdTables(doc, -1);
  InitDocInfo(doc);
  SetUpPageSettings(doc);
  d = DocRecordOf(doc);
  d->backgroundPageId = -1;
  d->colorTable = 0;
  pwml_HUnlock(doc);
  return doc;
}

int16_t DisposeDocRecord(Handle doc, int16_t disposeAll, uint32_t keepMask) {
  // The answer is 1 even when there is nothing to free.
  if (!doc || reinterpret_cast<uintptr_t>(doc) == 0xFFFF || !UsableDoc(doc)) return 1;
  pwml_HLock(doc);
  DocRecord* d = DocRecordOf(doc);
  // Backwards, because DeletePage closes the gap: going upwards would skip the page that moves
  // into the freed place.
  for (int16_t i = int16_t(d->pageCount - 1); i >= 0; --i) {
    PageEntry* pages = PagesOf(H(d->pageList));
    if (!pages) break;
    PageEntry& page = pages[i];
    if (!disposeAll) {
      WindowRecord* w = OpenWindowRecord(page.windowRecord) ? WindowRecordOf(H(page.windowRecord)) : nullptr;
      // In a partial disposal a page stays when its window has all the bits of keepMask: with mask
      // 0x6, flags 0x7 keep it and flags 0x4 do not. A mask of 0 keeps no page.
      if (w && (w->flags & keepMask) == keepMask && keepMask != 0) continue;
    }
    // Copied out, as the pointer to the entry may not hold after the object list is disposed.
    const int16_t id = page.pageId;
    if (Handle list = H(page.objectList)) DisposePageObjectList(list, P(page.port));
    // The disposal may have moved the page list.
    pages = PagesOf(H(d->pageList));
    if (!pages) break;
    pages[i].objectList = 0;
    DisposeSlot(pages[i].selectionRecord);
    DeletePage(doc, id);
  }
  // A partial disposal leaves the sheets' handles in place, and at the end the record handle
  // itself.
  if (disposeAll) {
    SheetEntry* sheets = SheetEntriesOf(doc);
    for (int16_t i = 0; i < d->sheetCount; ++i) DisposeSheetHandles(&sheets[i]);
  }
  // The shared stores go in a partial disposal too; their zeroed slots show later readers that
  // they are gone.
  DisposeSlot(d->settingsStore);
  // Each chart's settings and summary stores hang on its entry; freeing the list alone leaks them.
  DisposeDocChartList(H(d->chartList));
  d->chartList = 0;
  DisposeSlot(d->printRecord);
  DisposeSlot(d->printRecord2);
  DisposeSlot(d->docInfo);
  // The list outlives a partial disposal as long as a kept page is still in it.
  if (disposeAll || d->pageCount == 0) DisposeSlot(d->pageList);
  DisposeSlot(d->docHandle144);
  DisposeSlot(d->paletteTable);
  DisposeSlot(d->colorTable);
  DisposeSlot(d->emptyStore1948);
  DisposeSlot(d->chartInfoStore);
  // Not in the record's own disposal list, but nothing else owns them.
  DisposeSlot(d->customColors);
  DisposeSlot(d->customNames);
  DisposeSlot(d->fontList);
  pwml_HUnlock(doc);
  // Dropped before the handle is freed, so that later calls working on the current document do not
  // reach a freed block.
  if (GetCurrentDocRecord() == doc) SetCurrentDocRecord(nullptr);
  SetCurrentChartId(-1);
  if (disposeAll) pwml_DisposeHandle(doc);
  return 1;
}

void InitIdTables(Handle doc, int32_t value) {
  if (!UsableDoc(doc)) return;
  DocRecord* d = DocRecordOf(doc);
  d->idTableSize = kIdTableSize;
  d->sheetTableOffset = kSheetTableOffset;
  d->pageTableOffset = kPageTableOffset;
  // The two tables lie end to end; each is filled within its own bounds.
  for (int32_t i = 0; i < kIdTableSize; i += 4) {
    // Four ids are set at a time: -1 writes four bytes of 255. The table size must therefore be a
    // multiple of 4.
    pwbytes::PutU32LE(d->sheetIdTable + i, uint32_t(value));
    pwbytes::PutU32LE(d->pageIdTable + i, uint32_t(value));
  }
}

int16_t RebuildIdTables(Handle doc) {
  if (!UsableDoc(doc)) return 0;
  DocRecord* d = DocRecordOf(doc);
  // Only the sheet table is wiped. DeletePage clears the byte of the page it removes, and
  // LookUpPage rejects any other stale byte by the entry's own id.
  std::memset(d->sheetIdTable, kNoIdEntry, sizeof d->sheetIdTable);
  const SheetEntry* sheets = SheetEntriesOf(doc);
  // With sheet ids 1, 4 and 7 in that order, byte 4 becomes 1. Ids outside the table get no byte
  // and are found by the scan. A position above 255 is cut to one byte, fails the id check and
  // ends in the scan as well.
  for (int16_t i = 0; i < d->sheetCount; ++i)
    if (sheets[i].sheetId >= 0 && sheets[i].sheetId < kIdTableSize)
      d->sheetIdTable[sheets[i].sheetId] = uint8_t(i);
  const PageEntry* pages = PagesOf(H(d->pageList));
  for (int16_t i = 0; pages && i < d->pageCount; ++i)
    if (pages[i].pageId >= 0 && pages[i].pageId < kIdTableSize) d->pageIdTable[pages[i].pageId] = uint8_t(i);
  // The answer is the page count, which is 0 for an unusable record too.
  return d->pageCount;
}

void InitDocInfo(Handle doc) {
  if (!UsableDoc(doc)) return;
  // Cleared, so bytes not written below stay 0. If the allocation fails, the record's docInfo slot
  // is left as it was.
  Handle info = pwml_NewHandleClear(kDocInfoSize);
  if (!info) return;
  char* p = *info;
  pwbytes::PutU32LE(p, 0x00180141u);
  p[8] = 64;
  p[9] = 36;
  uint32_t secs = 0;
  pwml_GetDateTime(&secs);
  const double created = double(secs);
  std::memcpy(p + 16, &created, sizeof created);
  pwbytes::PutU16LE(p + 26, 0xEE00);
  ObjectAttributes attributes{};
  TextStyle style{};
  InitDefaultObjectAttributes(&attributes, &style);
  unsigned char name[256] = {};
  pwml_GetFontName(style.font, name);
  // When the style's font has no name, font 1 supplies it.
  if (name[0] == 0) pwml_GetFontName(1, name);
  // At most 31 characters are taken, which as two-byte units fill offsets 560 to 621.
  const int length = name[0] > 31 ? 31 : name[0];
  // The calls above may allocate, so the block is reached again.
  p = *info;
  std::memcpy(p + 528, &style, sizeof style);
  // The face name is held in UTF-16 units.
  for (int i = 0; i < length; ++i) {
    const char16_t unit = char16_t(name[1 + i]);
    std::memcpy(p + 560 + 2 * i, &unit, sizeof unit);
  }
  // From here the record owns the block, and DisposeDocRecord frees it.
  DocRecordOf(doc)->docInfo = S(info);
}

void SetUpPageSettings(Handle doc) {
  if (!UsableDoc(doc)) return;
  // Thousandths of an inch, as the page setup answers.
  int32_t paperW = 8500, paperH = 11000;
  // These values stand when there is no default printer: the paper is then 612 by 792 points, in
  // portrait.
  int32_t left = 180, top = 180, right = 180, bottom = 180;
  bool landscape = false;
  int16_t paperCode = 0;
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (!info.isNull()) {
    QPrinter printer(info);
    const QPageLayout layout = printer.pageLayout();
    const QSizeF size = layout.pageSize().size(QPageSize::Inch);
    const QMarginsF m = layout.margins(QPageLayout::Inch);
    landscape = layout.orientation() == QPageLayout::Landscape;
    // QPageSize does not turn with the orientation, so landscape swaps the sides here: paper of
    // 8.5 by 11 inches gives paperW 11000 and paperH 8500.
    paperW = int32_t(std::lround((landscape ? size.height() : size.width()) * 1000));
    paperH = int32_t(std::lround((landscape ? size.width() : size.height()) * 1000));
    left = int32_t(std::lround(m.left() * 1000));
    top = int32_t(std::lround(m.top() * 1000));
    right = int32_t(std::lround(m.right() * 1000));
    bottom = int32_t(std::lround(m.bottom() * 1000));
    const int id = layout.pageSize().windowsId();
    // Id 256 is stored as 0, the same code as when there is no printer.
    paperCode = int16_t(id == 256 ? 0 : id);
  }
  // The first cuts the fraction, the second rounds to the nearest point: 180 thousandths are 12.96
  // points, which gives 12 or 13.
  const auto points = [](int32_t t) { return int16_t(std::trunc(t * 72 * 0.001)); };
  const auto margin = [](int32_t t) { return int16_t(std::trunc(t * 72 * 0.001 + 0.5)); };
  const int16_t w = points(paperW), h = points(paperH);
  PageSettings s{};
  if (!landscape) {
    s.longSide = h;
    s.shortSide = w;
    s.edges[0] = margin(left);
    s.edges[1] = margin(top);
    // Edges 2 and 3 are positions measured from the origin, not margins: with the default paper
    // 612 - 13 = 599 and 792 - 13 = 779.
    s.edges[2] = int16_t(w - margin(right));
    s.edges[3] = int16_t(h - margin(bottom));
  } else {
    // The margins trade places so that edges 0 and 2 still lie along shortSide and edges 1 and 3
    // along longSide, as in portrait.
    s.longSide = w;
    s.shortSide = h;
    s.edges[0] = margin(top);
    s.edges[1] = margin(left);
    s.edges[2] = int16_t(h - margin(bottom));
    s.edges[3] = int16_t(w - margin(right));
  }
  s.landscape = landscape ? 1 : 0;
  s.paperCode = paperCode;
  DocRecord* d = DocRecordOf(doc);
  d->pageSettings = s;
  d->pageSettings2 = s;
  pwbytes::PutU32LE(d->pageLayout + 16, 0x00010001u);
  d->pageLayout[1] = landscape ? 0 : 1;
  d->pageLayout[2] = 0;
  // Stored in 1/256 point, so 792 points become 202752. AddPage reads this field as the height and
  // the next as the width of a first page.
  pwbytes::PutU32LE(d->pageLayout + 8, uint32_t(int32_t(s.longSide) * 256));
  pwbytes::PutU32LE(d->pageLayout + 12, uint32_t(int32_t(s.shortSide) * 256));
  // Whenever the page setup is replaced, both print records are dropped with it.
  ClearPrintRecords(doc);
}

void ClearPrintRecords(Handle doc) {
  if (!UsableDoc(doc)) return;
  DocRecord* d = DocRecordOf(doc);
  DisposeSlot(d->printRecord);
  DisposeSlot(d->printRecord2);
}

double UnitToPageUnits(int16_t unit, double value) {
  // The factors are those of the table in dirty_units.cpp. Unit 0 and unknown units count as
  // inches: 0.5 gives 9216.
  switch (unit) {
    case 1: return value * 7257;
    case 2: return value * 256;
    case 3: return value * 3072;
    case 4: return value * 3273.5;
    default: return value * 18432;
  }
}

// ---- Sheets ----

int16_t AddDataSheet(uint32_t bridgeIdOrNil, Handle doc, bool noLink) {
  // Answers the new sheet's id, or -1 when the record is unusable or cannot grow. The sheet goes
  // to the end and is not made current.
  if (!UsableDoc(doc)) return -1;
  const SignedByte state = pwml_HGetState(doc);
  const int16_t index = GrowForSheet(doc);
  if (index < 0) {
    pwml_HSetState(doc, state);
    return -1;
  }
  SheetEntry* s = SheetEntriesOf(doc) + index;
  const int16_t id = s->sheetId;
  // With noLink the link and data slots stay empty and the series flag stays off.
  if (!noLink) {
    // A bridge id of 0 makes a link without a bridge, and resolving such a link answers 2161.
    Handle link = NewDataLink(
        bridgeIdOrNil ? pwregistry::LookupAs<PWDataBridge>(bridgeIdOrNil, pwregistry::Kind::Object)
                      : nullptr,
        doc, id);
    Handle data = pwml_NewHandle(0);
    s = SheetEntriesOf(doc) + index;
    s->dataLink = S(link);
    s->sheetData = S(data);
    s->sheetFlags |= kSheetSeriesInColumns;
  }
  RebuildIdTables(doc);
  pwml_HSetState(doc, state);
  return id;
}

int16_t SyncChartDataSheet(void* chartRef) {
  Handle doc = GetCurrentDocRecord();
  if (!UsableDoc(doc) || !chartRef) return -1;
  auto* ref = static_cast<uint8_t*>(chartRef);
  // The chart reference holds the chart's id at 2 and the id of its data sheet at 12.
  const int16_t chartId = pwbytes::GetI16LE(ref + 2);
  Handle settings = H(DocRecordOf(doc)->settingsStore);
  // The chart's settings are filed under the negated chart id: chart 5 is found under -5.
  const int32_t block = settings ? KeyedStoreFind(settings, 0, int16_t(-chartId)) : 0;
  const int32_t size = block ? KeyedStoreSize(settings, block, 1) : 0;
  // The sheet id takes bytes 10 and 11, so a shorter record has no room for it. A missing store or
  // block gives size 0 and ends here too.
  if (size < 12) return -1;
  // One below the next id to give is the sheet added last. It is preferred if it still exists and
  // is a data sheet; otherwise the first data sheet is taken.
  const int16_t lastId = int16_t(DocRecordOf(doc)->lastSheetId - 1);
  const SheetEntry* last = FindSheet(doc, lastId);
  int16_t id = last && !(last->sheetFlags & kSheetKindBits) ? lastId : FirstDataSheetId(doc);
  // Without any data sheet a new one is made, on the bridge behind the first sheet when that
  // resolves and on none otherwise.
  if (id <= 0) {
    const SheetEntry* first = DocRecordOf(doc)->sheetCount > 0 ? SheetEntriesOf(doc) : nullptr;
    PWDataBridge* bridge = nullptr;
    if (first && first->dataLink) GetDataLinkBridge(H(first->dataLink), &bridge);
    id = AddDataSheet(bridge ? bridge->ObjectId() : 0, doc, false);
    if (id < 0) return -1;
  }
  std::vector<uint8_t> record(static_cast<size_t>(size));
  if (KeyedStoreGet(settings, block, 1, record.data(), size) != kStatusOK) return -1;
  pwbytes::PutU16LE(record.data() + 10, uint16_t(id));
  KeyedStorePut(settings, KeyedStoreFind(settings, 0, int16_t(-chartId)), 1, record.data(), size);
  // A reference that already names this sheet needs nothing more; otherwise it is updated and the
  // bridge is told to bind the sheet.
  if (pwbytes::GetI16LE(ref + 12) != id) {
    pwbytes::PutU16LE(ref + 12, uint16_t(id));
    const int16_t index = FindSheetIndex(doc, id);
    const SheetEntry* sheet = FindSheet(doc, id);
    PWDataBridge* bridge = nullptr;
    if (sheet && sheet->dataLink && GetDataLinkBridge(H(sheet->dataLink), &bridge) == kStatusOK && bridge) {
      // Zeroed and filled with at most 63 units, so the name stays terminated; a negative length
      // copies nothing.
      char16_t name[64] = {};
      const int n = std::min<int>(sheet->nameLength, 63);
      std::memcpy(name, sheet->name, sizeof(char16_t) * size_t(std::max(n, 0)));
      bridge->BindSheet(index, id, name);
    }
  }
  return id;
}

// Appends a sheet and answers its id, or -1 on failure, without making it current. Kind 0 makes a
// data sheet, 8 and 16 the sheets flagged with those kinds, and any other value a numbered sheet.
int16_t AddSheet(GrafPtr port, Handle doc, int16_t kind) {
  (void)port;
  if (!UsableDoc(doc)) return -1;
  const SignedByte state = pwml_HGetState(doc);
  const int16_t index = GrowForSheet(doc);
  if (index < 0) {
    pwml_HSetState(doc, state);
    return -1;
  }
  DocRecord* d = DocRecordOf(doc);
  SheetEntry* sheets = SheetEntriesOf(doc);
  SheetEntry* s = sheets + index;
  const int16_t id = s->sheetId;
  const auto copyFont = [&](int16_t from) {
    // No earlier sheet of the kind: the font set by GrowForSheet stays.
    if (from < 0) return;
    s->fontNumber = sheets[from].fontNumber;
    s->fontSize = sheets[from].fontSize;
    s->fontFace = sheets[from].fontFace;
  };
  if (kind == 0) {
    s->sheetFlags = kSheetSeriesInColumns;
    // The new entry already passes the test, but index as the count ends the search just before
    // it.
    copyFont(HighestSheet(d, sheets, index, [](const SheetEntry& e) { return IsDataSheet(e); }));
    SetRowHeight(s);
    Handle table = NewDocCellTable();
    Handle data = pwml_NewHandle(0);
    s = SheetEntriesOf(doc) + index;
    s->dataLink = S(table);
    s->sheetData = S(data);
    d = DocRecordOf(doc);
    // DeleteSheet does not lower the counter, so the number of a deleted sheet is not given again
    // by it.
    d->dataSheetCounter++;
    SetSheetName(s, 5, d->dataSheetCounter, true);
  } else if (kind == 8) {
    s->sheetFlags = kSheetKind8;
    Handle link = pwml_NewHandleClear(4);
    Handle data = pwml_NewHandleClear(380);
    s = SheetEntriesOf(doc) + index;
    s->dataLink = S(link);
    s->sheetData = S(data);
    // Without the data block the sheet is still added, with an empty data slot and no copy of the
    // font.
    if (data) {
      pwbytes::PutU16LE(*data + 268, uint16_t(s->fontNumber));
      (*data)[270] = char(s->fontSize);
      (*data)[272] = char(s->byte157);
    }
    SetSheetName(s, 27, 0, false);
    SetRowHeight(s);
  } else {
    // A starting size for both remaining kinds. A numbered sheet then takes over the whole font of
    // the newest numbered or kind 16 sheet, if there is one.
    s->fontSize = 12;
    if (kind == 16) {
      s->sheetFlags = kSheetKind16;
    } else {
      copyFont(HighestSheet(d, sheets, index, [](const SheetEntry& e) {
        return (e.sheetFlags & (kSheetNumbered | kSheetKind16)) != 0;
      }));
      s->sheetFlags = kSheetNumbered;
    }
    Handle store = NewKeyedStore(kKeyedStoreSparse);
    Handle data = pwml_NewHandleClear(28);
    s = SheetEntriesOf(doc) + index;
    s->dataLink = S(store);
    s->sheetData = S(data);
    if (kind == 16) {
      SetSheetName(s, 26, 0, false);
    } else {
      Handle saved = SetCurrentDocRecord(doc);
      d = DocRecordOf(doc);
      d->numberedSheetCounter++;
      SetSheetName(s, 25, d->numberedSheetCounter, true);
      SetCurrentDocRecord(saved);
    }
    SetRowHeight(s);
  }
  RebuildIdTables(doc);
  pwml_HSetState(doc, state);
  return id;
}

// Works on the current document. Answers 0 when the id is unknown or the sheet is the last one
// left, since a document keeps at least one.
int16_t DeleteSheet(int16_t id) {
  Handle doc = GetCurrentDocRecord();
  if (!UsableDoc(doc)) return 0;
  DocRecord* d = DocRecordOf(doc);
  const int16_t index = LookUpSheet(d, id);
  if (index < 0 || d->sheetCount <= 1) return 0;
  const SignedByte state = pwml_HGetState(doc);
  pwml_HLock(doc);
  SheetEntry* sheets = SheetEntriesOf(doc);
  // Taken before the entries shift, while the index still means the sheet being deleted.
  const bool wasCurrent = index == d->currentSheetIndex;
  DisposeSheetHandles(&sheets[index]);
  // The entries behind the gap move down one place: deleting index 1 of 4 moves 4 - 1 - 1 = 2
  // entries.
  std::memmove(&sheets[index], &sheets[index + 1], size_t(d->sheetCount - index - 1) * kSheetEntrySize);
  // A current sheet behind the gap moved down too, so its index follows; its id does not change.
  if (index < d->currentSheetIndex) d->currentSheetIndex--;
  d->sheetCount--;
  d->sheetSlots--;
  // The current index must stay on a sheet that exists.
  if (d->currentSheetIndex >= d->sheetCount) d->currentSheetIndex = int16_t(d->sheetCount - 1);
  if (d->currentSheetIndex < 0) d->currentSheetIndex = 0;
  // When the current sheet itself went, the one that slid into its place becomes current, or the
  // new last one if it stood at the end.
  if (wasCurrent) d->currentSheetId = sheets[d->currentSheetIndex].sheetId;
  const int16_t count = d->sheetCount;
  // The block shrinks only after the entries have moved. The count was copied because d may not
  // hold after the resize.
  pwml_HUnlock(doc);
  pwml_SetHandleSize(doc, kDocRecordHeaderSize + Size(count) * kSheetEntrySize);
  RebuildIdTables(doc);
  pwml_HSetState(doc, state);
  return 1;
}

// The pointer reaches into the record: it holds only until the record moves, and a deletion may
// put a different sheet under it.
SheetEntry* FindSheet(Handle doc, int16_t id) {
  if (!UsableDoc(doc)) return nullptr;
  const int16_t index = LookUpSheet(DocRecordOf(doc), id);
  return index < 0 ? nullptr : SheetEntriesOf(doc) + index;
}

// Positions count from 0 and -1 means none, whereas FindPage counts from 1 and answers 0 for none.
int16_t FindSheetIndex(Handle doc, int16_t id) {
  return UsableDoc(doc) ? LookUpSheet(DocRecordOf(doc), id) : int16_t(-1);
}

Handle GetSheetDataLink(Handle doc, int16_t id) {
  SheetEntry* s = FindSheet(doc, id);
  // Nil means either that there is no such sheet or that its link slot is empty.
  return s ? H(s->dataLink) : nullptr;
}

SheetEntry* GetCurrentSheet(Handle doc) {
  if (!UsableDoc(doc)) return nullptr;
  const DocRecord* d = DocRecordOf(doc);
  if (d->sheetCount <= 0) return nullptr;
  int16_t index = d->currentSheetIndex;
  // An index out of range reads as the first sheet, without being corrected in the record.
  if (index < 0 || index >= d->sheetCount) index = 0;
  return SheetEntriesOf(doc) + index;
}

SheetEntry* GetFrontSheet() { return GetCurrentSheet(GetCurrentDocRecord()); }

int16_t SetCurrentSheet(Handle doc, int16_t id) {
  if (!UsableDoc(doc)) return 0;
  DocRecord* d = DocRecordOf(doc);
  const int16_t index = LookUpSheet(d, id);
  // Id and index change together; with an unknown id both stay as they were.
  if (index < 0) return 0;
  d->currentSheetId = id;
  d->currentSheetIndex = index;
  return 1;
}

int16_t FirstDataSheetId(Handle doc) {
  if (!UsableDoc(doc)) return -1;
  const DocRecord* d = DocRecordOf(doc);
  const SheetEntry* sheets = SheetEntriesOf(doc);
  // Ids of 0 and below are passed over, so an answer above 0 is a sheet and -1 means none.
  for (int16_t i = 0; i < d->sheetCount; ++i)
    if (IsDataSheet(sheets[i]) && sheets[i].sheetId > 0) return sheets[i].sheetId;
  return -1;
}

int16_t NextDataSheetId(Handle doc, int16_t id, bool searchBack) {
  if (!UsableDoc(doc)) return -1;
  const DocRecord* d = DocRecordOf(doc);
  const SheetEntry* sheets = SheetEntriesOf(doc);
  const int16_t at = LookUpSheet(d, id);
  // An unknown id has no position to search from.
  if (at < 0) return -1;
  for (int16_t i = int16_t(at + 1); i < d->sheetCount; ++i)
    if (IsDataSheet(sheets[i]) && sheets[i].sheetId > 0) return sheets[i].sheetId;
  // Sheets before the given one are tried last, nearest first. With data sheets 1, 2 and 3, the
  // answer for 3 is 2, or -1 without searchBack.
  if (searchBack)
    for (int16_t i = int16_t(at - 1); i >= 0; --i)
      if (IsDataSheet(sheets[i]) && sheets[i].sheetId > 0) return sheets[i].sheetId;
  return -1;
}

int16_t FindOrCreateDataSheet(GrafPtr port, Handle doc, bool onlyTest) {
  (void)port;
  // A test call answers 0 at once and looks at no sheet.
  if (onlyTest) return 0;
  for (int16_t id = FirstDataSheetId(doc); id > 0; id = NextDataSheetId(doc, id, false)) {
    // Set anew for each sheet, because the call below writes the range it found back into it.
    CellRect range{0, 0, 32000, 255};
    // Only a sheet that answers "no cells" counts as empty; one whose link fails does not.
    if (DataLinkGetRange(GetSheetDataLink(doc, id), kRangeKindAny, &range) == 1) return id;
  }
  // No empty sheet was found, so a new one is asked of the bridge behind the first data sheet or,
  // failing that, behind the first sheet of any kind.
  int16_t first = FirstDataSheetId(doc);
  if (first < 0 && UsableDoc(doc) && DocRecordOf(doc)->sheetCount > 0)
    first = SheetEntriesOf(doc)[0].sheetId;
  PWDataBridge* bridge = nullptr;
  // Answers 0 when no bridge resolves, just as NewDataSheet does when it can make no sheet.
  if (GetDataLinkBridge(GetSheetDataLink(doc, first), &bridge) != kStatusOK || !bridge) return 0;
  return bridge->NewDataSheet();
}

int16_t NextSheetId() {
  Handle doc = GetCurrentDocRecord();
  if (!UsableDoc(doc)) return -1;
  const DocRecord* d = DocRecordOf(doc);
  if (d->sheetCount <= 0) return -1;
  int16_t next = int16_t(d->currentSheetIndex + 1);
  // Wraps round: from index 2 of three sheets the next would be 3, which becomes 0. With one sheet
  // the answer is that sheet itself.
  if (next < 0 || next >= d->sheetCount) next = 0;
  return SheetEntriesOf(doc)[next].sheetId;
}

int16_t FindKind16SheetId() {
  Handle doc = GetCurrentDocRecord();
  if (!UsableDoc(doc)) return -1;
  const DocRecord* d = DocRecordOf(doc);
  // The remembered sheet is tried first, but counts only if it still exists and has the kind 16
  // flag; otherwise the entries are scanned.
  if (SheetEntry* s = FindSheet(doc, d->tableSheetId); s && (s->sheetFlags & kSheetKind16)) return s->sheetId;
  const SheetEntry* sheets = SheetEntriesOf(doc);
  for (int16_t i = 0; i < d->sheetCount; ++i)
    if (sheets[i].sheetFlags & kSheetKind16) return sheets[i].sheetId;
  return -1;
}

int16_t FindKind8SheetId() {
  Handle doc = GetCurrentDocRecord();
  if (!UsableDoc(doc)) return 0;
  const DocRecord* d = DocRecordOf(doc);
  const SheetEntry* sheets = SheetEntriesOf(doc);
  for (int16_t i = 0; i < d->sheetCount; ++i)
    if (sheets[i].sheetFlags & kSheetKind8) return sheets[i].sheetId;
  // None is 0 here, not -1 as in FindKind16SheetId. GrowForSheet numbers sheets from 1, so 0 names
  // no sheet it made in a new record.
  return 0;
}

void SaveSheetScroll(GrafPtr port) {
  if (!port) return;
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  SheetEntry* s = GetFrontSheet();
  if (!w || !s) return;
  // The vertical position goes first and the horizontal second, the order in which ShowSheetInPort
  // reads them back.
  s->scrollOrigin[0] = w->scrollOrigin.v;
  s->scrollOrigin[1] = w->scrollOrigin.h;
}

// ---- Pages ----

int16_t AppendPageEntry(Handle doc) {
  if (!UsableDoc(doc)) return -1;
  Handle list = H(DocRecordOf(doc)->pageList);
  if (!list) {
    // A record read from a file without pages has no list to grow.
    list = pwml_NewHandle(0);
    if (!list) return -1;
    DocRecordOf(doc)->pageList = S(list);
    DocRecordOf(doc)->pageCount = 0;
  }
  const int16_t count = DocRecordOf(doc)->pageCount;
  // Growing the list may move other blocks as well, so the record is reached afresh for each
  // access instead of through a kept pointer.
  pwml_SetHandleSize(list, Size(count + 1) * kPageEntrySize);
  if (pwml_MemError() != 0 || pwml_GetHandleSize(list) != Size(count + 1) * kPageEntrySize) return -1;
  std::memset(*list + Size(count) * kPageEntrySize, 0, kPageEntrySize);
  // Counted only once the entry exists and is zeroed, so a failed growth leaves the count matching
  // the list.
  DocRecordOf(doc)->pageCount = int16_t(count + 1);
  return count;
}

// Enters the port's window as a page of its document. A negative idOrNew appends an entry with a
// new id; otherwise the existing entry with that id is filled again. Answers 0 when the port has
// no usable document, the id is unknown or the list cannot grow.
int16_t AddPage(GrafPtr port, int16_t kind, int16_t idOrNew) {
  Handle windowHandle = GetPortWindowRecord(port);
  WindowRecord* w = WindowRecordOf(windowHandle);
  Handle doc = w ? H(w->docRecord) : nullptr;
  if (!UsableDoc(doc)) return 0;
  DocRecord* d = DocRecordOf(doc);
  int16_t id, index;
  if (idOrNew < 0) {
    // A read document may keep no last id: the new one lies above every page's.
    int16_t highest = d->lastPageId;
    if (const PageEntry* pages = PagesOf(H(d->pageList)))
      for (int16_t i = 0; i < d->pageCount; ++i) highest = std::max(highest, pages[i].pageId);
    // With lastPageId 4 and a highest page id of 7, the new id is 8.
    id = int16_t(highest + 1);
    index = AppendPageEntry(doc);
    if (index < 0) return 0;
    // The page list grew: the record and the window record may have moved.
    d = DocRecordOf(doc);
    w = WindowRecordOf(windowHandle);
    d->lastPageId = id;
  } else {
    id = idOrNew;
    index = LookUpPage(d, PagesOf(H(d->pageList)), id);
    if (index < 0) return 0;  // only an entry of the list is reused
  }
  PageEntry* pages = PagesOf(H(d->pageList));
  // The first open plain page lends its grid settings and page size.
  for (int16_t i = 0; i < d->pageCount; ++i) {
    if (i == index || (pages[i].pageFlags & kPageKindBits) || !OpenWindowRecord(pages[i].windowRecord)) continue;
    Handle modelHandle = H(pages[i].windowRecord);
    // The first candidate decides: if its handle is not valid or is this same window, the search
    // ends with nothing copied.
    if (!pwml_IsHandleValid(modelHandle) || modelHandle == windowHandle) break;
    const WindowRecord* model = WindowRecordOf(modelHandle);
    std::memcpy(w->gridSettings, model->gridSettings, sizeof w->gridSettings);
    w->pageHeight = model->pageHeight;
    w->pageWidth = model->pageWidth;
    break;
  }
  // A first page has no model: it takes the document's page size, as a page read from a file
  // does, so that its window record saves the size it is read back with.
  if (w->pageHeight == 0 && w->pageWidth == 0) {
    const int32_t height = pwbytes::GetI32LE(d->pageLayout + 8), width = pwbytes::GetI32LE(d->pageLayout + 12);
    // A document without a usable size leaves the window at 0 by 0.
    if (height > 0 && width > 0) {
      w->pageHeight = height;
      w->pageWidth = width;
    }
  }
  PageEntry& page = pages[index];
  // Kind 2 is the layout template here, while the window kinds used by ClosePage and
  // GetPortWindowKind number it 5. Kinds other than 1 and 2 leave a plain page.
  page.pageFlags = 0;
  if (kind == 1) page.pageFlags |= kPageBackground;
  if (kind == 2) page.pageFlags |= kPageLayoutTemplate;
  page.pageId = id;
  page.port = pwbytes::ToSlot(port);
  // Entry and window record name the same two blocks, not copies; ClosePage disposes of them
  // through the entry.
  page.objectList = w->objectList;
  page.selectionRecord = w->selectionRecord;
  page.windowRecord = S(windowHandle);
  w->pageId = id;
  // Pages other than backgrounds are linked to the document's background by drawing and by id,
  // provided that page is in the list and the selection record is long enough to hold the links.
  if (kind != 1 && d->backgroundPageId >= 0) {
    const int16_t b = LookUpPage(d, pages, d->backgroundPageId);
    Handle selection = H(page.selectionRecord);
    if (b >= 0 && selection && pwml_GetHandleSize(selection) >= kPageLinkRecordSize) {
      pwbytes::PutU32LE(*selection + kPageLinkBackgroundDrawing, pages[b].windowRecord);
      pwbytes::PutU16LE(*selection + kPageLinkBackgroundId, uint16_t(d->backgroundPageId));
    }
  }
  w->printRecord = d->printRecord;
  RebuildIdTables(doc);
  return 1;
}

// Answers the position counted from 1, so that 0 can mean none. The pointer reaches into the page
// list and holds only until the list changes.
int16_t FindPage(Handle doc, int16_t id, PageEntry** outPtr) {
  if (outPtr) *outPtr = nullptr;
  if (!UsableDoc(doc)) return 0;
  const DocRecord* d = DocRecordOf(doc);
  PageEntry* pages = PagesOf(H(d->pageList));
  const int16_t index = LookUpPage(d, pages, id);
  if (index < 0) return 0;
  if (outPtr) *outPtr = pages + index;
  return int16_t(index + 1);
}

// Gives a copy that stays usable when the page list moves; outEntry is left untouched when there
// is no such page.
int16_t GetPageById(Handle doc, int16_t id, PageEntry* outEntry) {
  PageEntry* page = nullptr;
  const int16_t n = FindPage(doc, id, &page);
  if (n && outEntry) *outEntry = *page;
  return n;
}

Handle GetPageWindowRecord(Handle doc, int16_t id) {
  PageEntry* page = nullptr;
  // Nil covers an unknown page, a page without a window and one whose window is closed.
  if (!FindPage(doc, id, &page) || !OpenWindowRecord(page->windowRecord)) return nullptr;
  return H(page->windowRecord);
}

// The entry that names the port comes first. The window's own page id answers only when no entry
// does, and -1 when there is no window record either.
int16_t GetPortPageId(GrafPtr port) {
  Handle doc = DocOfPort(port);
  if (UsableDoc(doc)) {
    const DocRecord* d = DocRecordOf(doc);
    const PageEntry* pages = PagesOf(H(d->pageList));
    for (int16_t i = 0; pages && i < d->pageCount; ++i)
      if (P(pages[i].port) == port) return pages[i].pageId;
  }
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  return w ? w->pageId : int16_t(-1);
}

// Bits of 0 ask for a plain page. Pages without an open window are passed over.
int16_t FindPageByKindBits(int16_t bits) {
  Handle doc = GetCurrentDocRecord();
  if (!UsableDoc(doc)) return -1;
  const DocRecord* d = DocRecordOf(doc);
  const PageEntry* pages = PagesOf(H(d->pageList));
  for (int16_t i = 0; pages && i < d->pageCount; ++i)
    if (OpenWindowRecord(pages[i].windowRecord) && (pages[i].pageFlags & kPageKindBits) == bits)
      return pages[i].pageId;
  return -1;
}

// All bits of the mask must be set, so a mask of 0 takes the first page with an open window
// record. The answer is 1 or 0, not a position as in FindPage.
int16_t FindPageByWindowFlags(Handle doc, uint32_t mask, PageEntry** outPtr) {
  if (outPtr) *outPtr = nullptr;
  if (!UsableDoc(doc)) return 0;
  const DocRecord* d = DocRecordOf(doc);
  PageEntry* pages = PagesOf(H(d->pageList));
  for (int16_t i = 0; pages && i < d->pageCount; ++i) {
    if (!OpenWindowRecord(pages[i].windowRecord)) continue;
    const WindowRecord* w = WindowRecordOf(H(pages[i].windowRecord));
    if (w && (w->flags & mask) == mask) {
      if (outPtr) *outPtr = pages + i;
      return 1;
    }
  }
  return 0;
}

// Removes just the entry. The object list and selection record it names must be disposed of
// beforehand, as ClosePage and DisposeDocRecord do.
int16_t DeletePage(Handle doc, int16_t id) {
  if (!UsableDoc(doc)) return 0;
  DocRecord* d = DocRecordOf(doc);
  Handle list = H(d->pageList);
  const int16_t index = LookUpPage(d, PagesOf(list), id);
  if (index < 0) return 0;
  std::memmove(*list + Size(index) * kPageEntrySize, *list + Size(index + 1) * kPageEntrySize,
               Size(d->pageCount - index - 1) * kPageEntrySize);
  d->pageCount--;
  if (id >= 0 && id < kIdTableSize) d->pageIdTable[id] = kNoIdEntry;
  pwml_SetHandleSize(list, Size(d->pageCount) * kPageEntrySize);
  RebuildIdTables(doc);
  return 1;
}

int16_t RemovePageEntry(GrafPtr port, int16_t id) { return DeletePage(DocOfPort(port), id); }

int16_t NeighbourPageOfSameKind(int32_t ref) {
  // The kind lies in the upper half and the id in the lower: 0x00050003 asks for a neighbour of
  // page 3 among the layout templates.
  const int16_t id = int16_t(ref & 0xFFFF);
  const int16_t kind = int16_t(ref >> 16);
  const int16_t bits = kind == 1 ? kPageBackground : kind == 5 ? kPageLayoutTemplate : 0;
  Handle doc = GetCurrentDocRecord();
  if (!UsableDoc(doc)) return -1;
  const DocRecord* d = DocRecordOf(doc);
  const PageEntry* pages = PagesOf(H(d->pageList));
  if (!pages || d->pageCount <= 1) return -1;
  const int16_t at = LookUpPage(d, pages, id);
  if (at < 0) return -1;
  const auto fits = [&](int16_t i) {
    return OpenWindowRecord(pages[i].windowRecord) && (pages[i].pageFlags & kPageKindBits) == bits;
  };
  // Later pages are tried before earlier ones, nearest first, so closing a middle page leads to
  // the one after it.
  for (int16_t i = int16_t(at + 1); i < d->pageCount; ++i)
    if (fits(i)) return pages[i].pageId;
  for (int16_t i = int16_t(at - 1); i >= 0; --i)
    if (fits(i)) return pages[i].pageId;
  return -1;
}

// Disposes of a page's object list and selection record, then drops its entry. The document is
// made current meanwhile because NeighbourPageOfSameKind and ClearPageLinks read the current one.
int16_t ClosePage(GrafPtr port, int16_t id) {
  Handle doc = DocOfPort(port);
  if (!UsableDoc(doc)) return 0;
  Handle saved = SetCurrentDocRecord(doc);
  int16_t result = 0;
  PageEntry* page = nullptr;
  if (FindPage(doc, id, &page)) {
    const int16_t bits = page->pageFlags & kPageKindBits;
    const int16_t kind = bits == kPageBackground ? 1 : bits == kPageLayoutTemplate ? 5 : 0;
    // Looked up while the page is still in the list, since the search starts from its position.
    // The cast to uint16_t keeps the sign of a negative id out of the kind half.
    const int16_t neighbour = NeighbourPageOfSameKind((int32_t(kind) << 16) | uint16_t(id));
    DocRecord* d = DocRecordOf(doc);
    if (kind == 0) d->nextPlainPageId = neighbour;
    if (kind == 5) d->nextLayoutPageId = neighbour;
    // The lookups below still find the page: with its byte gone they scan the list.
    if (id >= 0 && id < kIdTableSize) d->pageIdTable[id] = kNoIdEntry;
    if (bits) ClearPageLinks(id);  // pages that showed this one as a layer forget it
    FindPage(doc, id, &page);
    if (Handle list = H(page->objectList)) DisposePageObjectList(list, P(page->port));
    // The disposal may have moved the page list: the entry is found again.
    if (FindPage(doc, id, &page)) {
      page->objectList = 0;
      Handle selection = H(page->selectionRecord);
      // Emptied before the disposal, so that the entry does not name a freed block.
      page->selectionRecord = 0;
      if (selection && pwml_IsHandleValid(selection)) pwml_DisposeHandle(selection);
    }
    result = RemovePageEntry(port, id);
  }
  SetCurrentDocRecord(saved);
  return result;
}

// ---- Ports ----

// The sheet windows have empty procedures of their own, by which their ports are recognised.
int32_t NumberedSheetWindowProc(int16_t, GrafPtr, void*) { return 0; }
// GetPortWindowKind compares addresses, so each of these must remain a function of its own.
int32_t Kind16SheetWindowProc(int16_t, GrafPtr, void*) { return 0; }
int32_t Kind8SheetWindowProc(int16_t, GrafPtr, void*) { return 0; }
int32_t Kind8AltSheetWindowProc(int16_t, GrafPtr, void*) { return 0; }
int32_t Kind7WindowProc(int16_t, GrafPtr, void*) { return 0; }

// Writes the id and kind of what the port shows, or -1 twice without a port or window record.
// Window procedures are tested before the document's sheet window, and a plain page, kind 0, is
// what remains.
void GetPortWindowKind(GrafPtr port, int16_t out[2]) {
  out[0] = out[1] = -1;
  if (!port) return;
  Handle windowHandle = GetPortWindowRecord(port);
  const WindowRecord* w = WindowRecordOf(windowHandle);
  if (!w) return;
  Handle doc = H(w->docRecord);
  const WindowProcPtr proc = WindowProcOf(w);
  const StandardWindowProcs& standard = GetStandardWindowProcs();
  // The procedure tells only the kind, so for sheet windows the id is that of the document's
  // current sheet.
  const int16_t sheetId = UsableDoc(doc) ? DocRecordOf(doc)->currentSheetId : int16_t(-1);
  const auto answer = [&](int16_t id, int16_t kind) {
    out[0] = id;
    out[1] = kind;
  };
  // The test of proc itself keeps a window without a procedure from matching a standard entry that
  // is nil too.
  if (proc && proc == NumberedSheetWindowProc) return answer(sheetId, 3);
  if (proc && proc == Kind16SheetWindowProc) return answer(sheetId, 6);
  if (proc && (proc == Kind8SheetWindowProc || proc == Kind8AltSheetWindowProc || proc == standard.library))
    return answer(sheetId, 4);
  if (proc && proc == Kind7WindowProc) return answer(w->pageId, 7);
  if (proc && proc == standard.background) return answer(w->pageId, 1);
  if (proc && proc == standard.layoutTemplate) return answer(w->pageId, 5);
  // The data-sheet test answers false for every port, so a sheet port never reports kind 2.
  if (UsableDoc(doc) && DocRecordOf(doc)->sheetWindowRecord == S(windowHandle)) return answer(sheetId, 4);
  answer(w->pageId, 0);
}

// Makes the sheet current and, when the port has a window record, gives the window the sheet's
// saved scroll position and the procedure of its kind. Answers 0 only when the sheet is not found.
int16_t ShowSheetInPort(GrafPtr port, Handle doc, int16_t id) {
  SheetEntry* s = FindSheet(doc, id);
  if (!s) return 0;
  SetCurrentSheet(doc, id);
  s = FindSheet(doc, id);
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w) return 1;
  w->scrollOrigin.v = s->scrollOrigin[0];
  w->scrollOrigin.h = s->scrollOrigin[1];
  WindowProcPtr proc = nullptr;
  if (s->sheetFlags & kSheetKind16) {
    proc = Kind16SheetWindowProc;
  } else if (s->sheetFlags & kSheetNumbered) {
    proc = NumberedSheetWindowProc;
  } else if (s->sheetFlags & kSheetKind8) {
    Handle data = H(s->sheetData);
    // The flag word is read only when the block holds its four bytes; otherwise the first kind 8
    // procedure is used.
    const bool alt = data && pwml_GetHandleSize(data) >= 4 && (pwbytes::GetU32LE(*data) & 0x200);
    proc = alt ? Kind8AltSheetWindowProc : Kind8SheetWindowProc;
  }
  // A data sheet matches none of the branches, and the window keeps the procedure it had.
  if (proc) w->windowProc = WindowProcId(proc);
  return 1;
}

// Takes the kind in the upper half and the id in the lower, as NeighbourPageOfSameKind does. The
// port's own document comes before the current one.
void SetPortWindow(GrafPtr port, int32_t idAndKind) {
  const int16_t id = int16_t(idAndKind & 0xFFFF);
  const int16_t kind = int16_t(idAndKind >> 16);
  Handle doc = DocOfPort(port);
  if (!UsableDoc(doc)) doc = GetCurrentDocRecord();
  if (!UsableDoc(doc)) return;
  switch (kind) {
    case 2: case 3: case 4: case 6:
      // The sheet kinds share the document's one sheet window; without it nothing happens.
      if (Handle sheetWindow = H(DocRecordOf(doc)->sheetWindowRecord)) {
        SetPortWindowRecord(port, sheetWindow);
        ShowSheetInPort(port, doc, id);
      }
      return;
    case 0: case 1: case 5: case 7: {
      // A copy, because opening the window may move the page list. It is read again after the
      // opening to pick up the handles then in the entry.
      PageEntry page{};
      if (!GetPageById(doc, id, &page)) return;
      if (page.pageFlags & kPageOpenWindowFirst) {
        // The opener works on the current document.
        Handle savedDoc = SetCurrentDocRecord(doc);
        const int16_t opened = OpenDocPageWindow(&page);
        SetCurrentDocRecord(savedDoc);
        if (!opened || !GetPageById(doc, id, &page)) return;
      }
      if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port))) {
        w->objectList = page.objectList;
        w->selectionRecord = page.selectionRecord;
      }
      return;
    }
    default:
      return;
  }
}

void SetPageEntryTitle(PageEntry* entry, const char* utf8, size_t length) {
  if (!entry) return;
  // The first byte of the title holds the length, so the text gets one byte less than the field.
  size_t n = std::min(length, sizeof entry->title - 1);
  // Never half a character: a continuation byte (10xxxxxx) does not start one.
  if (n < length)
    while (n > 0 && (uint8_t(utf8[n]) & 0xC0) == 0x80) --n;
  // Cleared whole, so that nothing of a longer old title remains behind the new one.
  std::memset(entry->title, 0, sizeof entry->title);
  entry->title[0] = uint8_t(n);
  if (n) std::memcpy(entry->title + 1, utf8, n);
}

// Removes the links that pages of the current document have to this page. Answers 1 when the page
// shown in the current port lost one, and has that port redrawn.
int16_t ClearPageLinks(int16_t id) {
  Handle doc = GetCurrentDocRecord();
  if (!UsableDoc(doc)) return 0;
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  const WindowRecord* shown = WindowRecordOf(GetPortWindowRecord(port));
  const DocRecord* d = DocRecordOf(doc);
  PageEntry* pages = PagesOf(H(d->pageList));
  // The page's drawing, which no link may keep once the page goes: by id or by drawing, as the
  // background or as the second background.
  const int16_t at = pages ? LookUpPage(d, pages, id) : int16_t(-1);
  const uint32_t drawing = at >= 0 && OpenWindowRecord(pages[at].windowRecord) ? pages[at].windowRecord : 0;
  bool affected = false;
  for (int16_t i = 0; pages && i < d->pageCount; ++i) {
    Handle selection = H(pages[i].selectionRecord);
    // A shorter record has no link fields, and reading them would run past its end.
    if (!selection || pwml_GetHandleSize(selection) < kPageLinkRecordSize) continue;
    bool cleared = false;
    // The id also finds links to a page whose window is closed. For such a page drawing is 0,
    // which must not be compared, or it would match the 0 of unlinked pages.
    if (pwbytes::GetI16LE(*selection + kPageLinkBackgroundId) == id ||
        (drawing && pwbytes::GetU32LE(*selection + kPageLinkBackgroundDrawing) == drawing)) {
      pwbytes::PutU32LE(*selection + kPageLinkBackgroundDrawing, 0);
      pwbytes::PutU16LE(*selection + kPageLinkBackgroundId, uint16_t(-1));
      cleared = true;
    }
    if (drawing && pwbytes::GetU32LE(*selection + kPageLinkSecondBackgroundDrawing) == drawing) {
      pwbytes::PutU32LE(*selection + kPageLinkSecondBackgroundDrawing, 0);
      cleared = true;
    }
    if (pwbytes::GetI16LE(*selection + kPageLinkLayoutId) == id) {
      pwbytes::PutU16LE(*selection + kPageLinkLayoutId, uint16_t(-1));
      cleared = true;
    }
    // Window record and page entry share the selection record, so equal slots mean that this page
    // is the one shown.
    if (cleared && shown && shown->selectionRecord == pages[i].selectionRecord) affected = true;
  }
  // The port is invalidated once, after all pages are done, however many links went.
  if (affected) {
    RgnHandle all = pwml_NewRgn();
    pwml_RectRgn(all, &port->portRect);
    pwml_InvalRgn(all);
    pwml_DisposeRgn(all);
  }
  return affected ? 1 : 0;
}

// Closes a sheet for kinds 2 and 3 and a page for kinds 0, 1, 5 and 7; for other kinds it deletes
// nothing and answers 0. A positive id says that the window is the one shown, while for a negative
// id or 0 the port is asked.
int16_t CloseWindowOfKind(GrafPtr port, int16_t idWithSign, int32_t ref, int16_t kind) {
  Handle doc = DocOfPort(port);
  if (!UsableDoc(doc)) doc = GetCurrentDocRecord();
  if (!UsableDoc(doc)) return 0;
  const int16_t id = int16_t(idWithSign < 0 ? -idWithSign : idWithSign);
  int16_t shownPair[2];
  GetPortWindowKind(port, shownPair);
  const bool shown = idWithSign > 0 || (shownPair[0] == id && shownPair[1] == kind);
  Handle saved = SetCurrentDocRecord(doc);
  int16_t result = 0;
  const bool pageKind = kind == 0 || kind == 1 || kind == 5 || kind == 7;
  if (kind == 2 || kind == 3) {
    // Searched while the sheet still has a position; only whether there is a successor matters
    // here.
    const int16_t successor = shown ? NextDataSheetId(doc, id, true) : int16_t(-1);
    const int16_t status = NotifyDocChangedColumns(id, 0, 255);
    // A non-zero status stops the deletion and is passed up. The last sheet is kept as well, with
    // the answer 0. Both ways out skip the SetDocDirty call below.
    if (status != 0 || DocRecordOf(doc)->sheetCount <= 1) {
      SetCurrentDocRecord(saved);
      return status;
    }
    if (shown && successor < 0) DocRecordOf(doc)->word260 = -1;
    result = DeleteSheet(id);
  } else if (pageKind) {
    // ref must carry the page's kind and id in the packing that NeighbourPageOfSameKind reads.
    const int16_t successor = shown ? NeighbourPageOfSameKind(ref) : int16_t(-1);
    if (shown && successor < 0) DocRecordOf(doc)->nextPlainPageId = -1;
    result = ClosePage(port, id);
  }
  // Works on the current document, so it comes before the saved one is put back.
  SetDocDirty(1);
  SetCurrentDocRecord(saved);
  return result;
}
