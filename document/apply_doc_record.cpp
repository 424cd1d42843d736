/*
 * Merges a stored document record into the live one, mostly by copying fields at the same byte
 * offsets in both. The live record is first emptied and resized to the stored sheet count, then
 * both are locked while header fields, page geometry and saved selections are carried over. Slots
 * marked as pending are not taken as handles. Last, sheets are bound again through the live data
 * bridge and charts get their sheet ids back, which needs the copied stores in place.
 */
#include "document/apply_doc_record.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "core/keyed_store.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

// Record slots are 32 bits wide; this turns one back into a handle.
Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

struct PaperSize {
  int16_t code, width, height;
};
// Portrait sizes in points under their Windows paper numbers: A4 is 9, at 595 by 842.
constexpr PaperSize kPaperSizes[] = {{1, 612, 792}, {5, 612, 1008}, {7, 522, 756},
                                     {9, 595, 842}, {11, 420, 595}, {13, 516, 728}};

constexpr int32_t kGeometry = 1968;
constexpr int32_t kGeometry2 = 1988;
constexpr int32_t kGeometrySize = 20;
constexpr int32_t kPrintPaperRect = 16;  // top, left, bottom, right
constexpr int32_t kPrintPaperCode = 82;
constexpr int32_t kPrintRecordMinimum = kPrintPaperCode + 2;
constexpr int16_t kMarginShort = 12;
constexpr int16_t kMarginLong = 13;
// A slot of 1 is a marker, not a handle, and must not be followed or disposed.
constexpr uint32_t kNoHandle = 0, kHandlePending = 1;
constexpr int32_t kFirstSheetLink = kDocSheets + 140;
constexpr int32_t kSheetFlagsAt = 132;
constexpr int32_t kSheetFlagSeries = 0x40;
constexpr int32_t kSheetsNotRelinked = 0x32;
constexpr int32_t kLinkSheetAt = 10;
constexpr int32_t kSheetFirstSelection = offsetof(SheetEntry, firstSelection);
constexpr int32_t kSheetFirstSelectionSize = sizeof(SheetEntry::firstSelection);

// Counts the whole entries that fit the handle's actual size, so a count field that is too large
// cannot lead past the end.
int32_t EntriesOf(Handle doc) {
  return std::max<int32_t>(0, (pwml_GetHandleSize(doc) - kDocRecordHeaderSize) / kSheetEntrySize);
}

void Copy(char* to, const char* from, int32_t at, int32_t n) { std::memcpy(to + at, from + at, size_t(n)); }

// The bridge is reached through the first sheet's data link, so a record without sheets or without
// that link has none.
PWDataBridge* LiveDataBridge(Handle live) {
  if (EntriesOf(live) < 1) return nullptr;
  Handle link = H(GetU32LE(*live + kFirstSheetLink));
  PWDataBridge* bridge = nullptr;
  if (!link || GetDataLinkBridge(link, &bridge) != 0) return nullptr;
  return bridge;
}

// Fills both 20-byte geometry blocks, at 1968 and 1988, with the same values from the stored print
// record. A missing or short print record, or an empty paper rectangle, leaves the live geometry
// as it was.
void DerivePageGeometry(char* s, char* l) {
  Handle print = H(GetU32LE(s + kDocPrintRecord));
  if (!print || !*print || pwml_GetHandleSize(print) < kPrintRecordMinimum) return;
  const char* p = *print;
  const int32_t top = GetI16LE(p + kPrintPaperRect), left = GetI16LE(p + kPrintPaperRect + 2);
  const int32_t bottom = GetI16LE(p + kPrintPaperRect + 4), right = GetI16LE(p + kPrintPaperRect + 6);
  const int32_t height = bottom - top, width = right - left;
  if (height <= 0 || width <= 0) return;
  // Square paper counts as portrait.
  const bool landscape = width > height;
  l[2004] = l[1984] = landscape ? 1 : 0;
  const int16_t longSide = int16_t(landscape ? width : height);
  const int16_t shortSide = int16_t(landscape ? height : width);
  PutU16LE(l + 1988, uint16_t(longSide)), PutU16LE(l + 1968, uint16_t(longSide));
  PutU16LE(l + 1990, uint16_t(shortSide)), PutU16LE(l + 1970, uint16_t(shortSide));
  const int16_t code = GetI16LE(p + kPrintPaperCode);
  PutU16LE(l + 2006, uint16_t(code)), PutU16LE(l + 1986, uint16_t(code));
  const int16_t at1994 = landscape ? kMarginLong : kMarginShort;
  const int16_t at1992 = landscape ? kMarginShort : kMarginLong;
  PutU16LE(l + 1994, uint16_t(at1994)), PutU16LE(l + 1974, uint16_t(at1994));
  PutU16LE(l + 1992, uint16_t(at1992)), PutU16LE(l + 1972, uint16_t(at1992));
  // Paper size less margin: portrait 595 by 842 gives 842 - 12 = 830 and 595 - 13 = 582; landscape
  // swaps the margins and gives 829 and 583.
  const uint16_t printableLong = uint16_t(GetI16LE(l + 1968) - GetI16LE(l + 1994));
  const uint16_t printableShort = uint16_t(GetI16LE(l + 1970) - GetI16LE(l + 1992));
  PutU16LE(l + 1998, printableLong), PutU16LE(l + 1978, printableLong);
  PutU16LE(l + 1996, printableShort), PutU16LE(l + 1976, printableShort);
}

// Keeps a code from 1 to 256; any other is matched by size. Code 0 with 594 by 841 becomes 9, and
// a size near no entry becomes kPaperCustom.
void CheckPaperCode(char* l) {
  const int16_t code = GetI16LE(l + 1986);
  if (code >= 1 && code <= kPaperCustom) return;
  int16_t found = kPaperCustom;
  for (const PaperSize& size : kPaperSizes)
    if (WithinTolerance(size.width, GetI16LE(l + 1970), 4) &&
        WithinTolerance(size.height, GetI16LE(l + 1968), 4)) {
      found = size.code;
      break;
    }
  PutU16LE(l + 2006, uint16_t(found)), PutU16LE(l + 1986, uint16_t(found));
}

}  // namespace

// The tolerance itself is excluded: with 4, a difference of 3 passes and 4 does not.
bool WithinTolerance(int32_t a, int32_t b, int16_t tolerance) { return std::abs(a - b) < tolerance; }

void ApplyStoredDocumentRecord(Handle stored, Handle live, uint8_t keepStoredGeometry) {
  if (!stored || !*stored || !live || !*live || stored == live) return;
  if (pwml_GetHandleSize(stored) < kDocRecordHeaderSize) return;
  // 1.
  DisposeDocRecord(live, 0, 0);
  // 2. New sheet entries start cleared: nothing of the file reaches them here.
  const int32_t n = std::max<int16_t>(GetI16LE(*stored + 1932), 0);
  const int32_t oldSize = pwml_GetHandleSize(live);
  const int32_t newSize = kDocRecordHeaderSize + kSheetEntrySize * n;
  pwml_SetHandleSize(live, newSize);
  if (pwml_MemError() != 0 || pwml_GetHandleSize(live) != newSize) return;
  // Only the part added by growing is cleared, since resizing does not do it.
  if (newSize > oldSize) std::memset(*live + oldSize, 0, size_t(newSize - oldSize));
  // The counts name no entry beyond those the record now holds (its disposal walks them).
  PutU16LE(*live + 1932, uint16_t(n));
  if (GetI16LE(*live + kDocSheetCount) > n) PutU16LE(*live + kDocSheetCount, uint16_t(n));
  const int8_t storedState = pwml_HGetState(stored), liveState = pwml_HGetState(live);
  // Resizing may move a block, so the raw pointers are taken only after it, and the locks keep
  // them valid through the calls below.
  pwml_HLock(stored);
  pwml_HLock(live);
  char* s = *stored;
  char* l = *live;
  // 3.
  Copy(l, s, 0, 64);
  for (int32_t at : {128, 132, 136, 140}) Copy(l, s, at, 4);
  Copy(l, s, 160, 2), Copy(l, s, 162, 2), Copy(l, s, 1904, 2);
  Copy(l, s, 1908, 4), Copy(l, s, 1924, 4);
  for (int32_t at : {1936, 1938, 1940}) Copy(l, s, at, 2);
  for (int32_t at : {148, 152, 156, 1960, 1928, 1916, 1912, 144, 1944, 1920}) Copy(l, s, at, 4);
  // A pending marker is not copied; the live record keeps its own value.
  if (GetU32LE(s + 1948) != kHandlePending) Copy(l, s, 1948, 4);
  // 4.
  Copy(l, s, 224, 8);
  for (int32_t at = 232; at <= 242; at += 2) Copy(l, s, at, 2);
  Copy(l, s, 246, 2), Copy(l, s, 284, 2);
  // Runs before the copies that follow, so whatever it sets at those offsets gives way to the
  // stored values.
  InitIdTables(live, -1);
  for (int32_t at : {302, 308, 312, 408, 412}) Copy(l, s, at, 4);
  Copy(l, s, 416, 512);
  for (int32_t at : {928, 932}) {
    const uint32_t v = GetU32LE(s + at);
    if (v != kNoHandle && v != kHandlePending) PutU32LE(l + at, v);
  }
  // 5.
  if (keepStoredGeometry) {
    // Each block is judged by itself and copied only when both its paper dimensions are positive.
    for (int32_t at : {kGeometry, kGeometry2})
      if (GetI16LE(s + at) > 0 && GetI16LE(s + at + 2) > 0) Copy(l, s, at, kGeometrySize);
  } else {
    // Must come before step 7, which disposes the stored print record this reads.
    DerivePageGeometry(s, l);
  }
  // 6.
  CheckPaperCode(l);
  // 7.
  for (int32_t at : {kDocPrintRecord, 252}) {
    if (Handle print = H(GetU32LE(s + at))) pwml_DisposeHandle(print);
    // Clearing the slot keeps the freed handle from being used or disposed again through the
    // stored record.
    PutU32LE(s + at, 0);
  }
  Copy(l, s, 264, 20);
  Copy(l, s, 256, 4);
  if (GetU32LE(l + 256) == kHandlePending) {
    // The marker is cleared first, so InitDocInfo does not find 1 where a handle belongs.
    PutU32LE(l + 256, 0);
    InitDocInfo(live);
  }
  // 8. Only entries that both records hold.
  const int32_t sheets = std::min({int32_t(GetI16LE(*live + kDocSheetCount)), n, EntriesOf(stored),
                                   EntriesOf(live)});
  // Each sheet's first selected range comes back as it was saved, so that a chart made next
  // takes the same cells and the document saves again the bytes it was read from.
  for (int32_t j = 0; j < sheets; ++j)
    Copy(l, s, kDocSheets + j * kSheetEntrySize + kSheetFirstSelection, kSheetFirstSelectionSize);
  if (PWDataBridge* bridge = LiveDataBridge(live)) {
    const int32_t count = sheets;
    for (int32_t j = 0; j < count; ++j) {
      // Ids and flags come from the stored entry, because only the selection has been copied into
      // the live one.
      const char* entry = *stored + kDocSheets + j * kSheetEntrySize;
      const int16_t id = GetI16LE(entry + kSheetId);
      const bool series = GetI32LE(entry + kSheetFlagsAt) & kSheetFlagSeries;
      bridge->BindSheet(int16_t(j), id, nullptr);
      bridge->SetSeriesInColumns(id, series);
    }
  }
  // 9.
  if (Handle charts = H(GetU32LE(*live + 152)); charts && *charts) {
    int16_t key = 0;
    while (KeyedStoreNextKey(charts, 0, &key) > 0) RelinkChartSheet(key, live);
  }
  // 10.
  pwml_HSetState(stored, storedState);
  pwml_HSetState(live, liveState);
}

// Finds the chart's link block, reads the sheet id at its start, and writes that id at offset 10
// when the live record has such a sheet.
void RelinkChartSheet(int16_t chartKey, Handle live) {
  if (!live || !*live || !LiveDataBridge(live)) return;
  Handle links = H(GetU32LE(*live + kDocSettingsStore));
  if (!links || !*links || chartKey <= 0) return;
  // Link blocks are kept under the negated chart key, so chart 5 is looked up as -5; keys of 0 or
  // less are turned away above.
  const int32_t block = KeyedStoreFind(links, 0, int16_t(-chartKey));
  if (block <= 0) return;
  const int32_t record = KeyedStoreFind(links, block, 1);
  const int32_t size = KeyedStoreSize(links, block, 1);
  if (record <= 0 || size < 2) return;
  // The block offset counts from the start of the store and the record offset from the start of
  // the block, so both are added.
  const int16_t sheetId = GetI16LE(*links + block + record);
  const int32_t entries = std::min<int32_t>(GetI16LE(*live + kDocSheetCount), EntriesOf(live));
  const char* sheet = nullptr;
  for (int32_t j = 0; j < entries && !sheet; ++j) {
    const char* e = *live + kDocSheets + j * kSheetEntrySize;
    if (GetI16LE(e + kSheetId) == sheetId) sheet = e;
  }
  // Any one of the bits in kSheetsNotRelinked keeps the chart's link as it is.
  if (!sheet || (GetI32LE(sheet + kSheetFlagsAt) & kSheetsNotRelinked)) return;
  // The id fills bytes 10 and 11, so the record must hold at least 12.
  if (size >= 12) PutU16LE(*links + block + record + kLinkSheetAt, uint16_t(sheetId));
}
