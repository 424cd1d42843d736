/*
 * Gives access to a sheet's cells through a link, a handle whose first four bytes hold the offset
 * of an item with the bridge's registry id, the document and the sheet id. The operations read
 * that item, find the live bridge and the sheet's current index, and pass the call on to the
 * bridge. When the item cannot be read, most of them answer its status, and those that return a
 * value answer null or zero. The rest is the base bridge's own behaviour, partly handed to an
 * installed table of services.
 */
#include "model/data_link.h"

#include <algorithm>
#include <cstring>

#include "model/doc_record.h"
#include "platform/bytes.h"
#include "platform/registry/registry.h"
#include "platform/resources/string_table.h"
#include "toolbox/memory.h"

namespace {

const DataBridgeServices* gServices = nullptr;

// The defaults describe a link without a bridge, so an early return from ReadItem already carries
// the right status.
struct Resolved {
  PWStatus status = kStatusNoDataBridge;
  int16_t sheetId = 0;
  int16_t index = -1;
  Handle doc = nullptr;
  PWDataBridge* bridge = nullptr;
};

// The item's fields are copied out, so the link may move during the bridge call.
Resolved ReadItem(Handle link) {
  Resolved r;
  if (!link || !*link || pwml_GetHandleSize(link) < 4) return r;
  const int32_t offset = pwbytes::GetI32LE(*link);
  // An offset below 4 would overlap the offset word itself. The sum is made in 64 bits, so an
  // offset near the 32-bit limit cannot wrap and pass the size check.
  if (offset < 4 || int64_t(offset) + kDataLinkItemSize > pwml_GetHandleSize(link)) return r;
  const char* item = *link + offset;
  // The link holds an id and not a pointer: the bridge's destructor unregisters the id, so a link
  // that outlives its bridge gets kStatusNoDataBridge instead of a dangling pointer. An id of 0
  // means no bridge.
  const uint32_t bridgeId = pwbytes::GetU32LE(item + offsetof(DataLinkItem, bridge));
  r.bridge = bridgeId ? pwregistry::LookupAs<PWDataBridge>(bridgeId, pwregistry::Kind::Object)
                      : nullptr;
  if (!r.bridge) return r;
  if (pwbytes::GetI16LE(item + offsetof(DataLinkItem, type)) != kDataLinkKind) {
    r.status = kStatusCellBadKind;
    return r;
  }
  r.sheetId = pwbytes::GetI16LE(item + offsetof(DataLinkItem, sheetId));
  r.doc = pwbytes::FromSlot<char*>(pwbytes::GetU32LE(item + offsetof(DataLinkItem, docRecord)));
  r.status = kStatusOK;
  return r;
}

Resolved Resolve(Handle link) {
  Resolved r = ReadItem(link);
  // The link keeps the sheet's id, so its index is looked up again for each call and follows
  // sheets that change position.
  if (r.status == kStatusOK) r.index = FindSheetIndex(r.doc, r.sheetId);
  return r;
}

// The result points into the link's block and holds only until the handle is resized or moves.
char* ItemOf(Handle link) {
  if (!link || !*link || pwml_GetHandleSize(link) < 4) return nullptr;
  const int32_t offset = pwbytes::GetI32LE(*link);
  if (offset < 4 || int64_t(offset) + kDataLinkItemSize > pwml_GetHandleSize(link)) return nullptr;
  return *link + offset;
}

}  // namespace

// ---- Link operations ----

Handle NewDataLink(PWDataBridge* bridge, Handle doc, int16_t sheetId) {
  Handle link = pwml_NewHandle(4);
  if (!link) return nullptr;
  // AddDataLinkItem reads this word to learn where the item goes, so it must be written first.
  pwbytes::PutU32LE(*link, uint32_t(kDataLinkItemOffset));
  if (AddDataLinkItem(link, bridge, doc, sheetId) != kStatusOK) {
    pwml_DisposeHandle(link);
    return nullptr;
  }
  return link;
}

PWStatus AddDataLinkItem(Handle link, PWDataBridge* bridge, Handle doc, int16_t sheetId) {
  if (!link || !*link || pwml_GetHandleSize(link) < 4) return kStatusOutOfMemory;
  const int32_t offset = pwbytes::GetI32LE(*link);
  if (offset < 4) return kStatusOutOfMemory;
  // The handle is sized to end right after the item at the stored offset, which stays unchanged,
  // so a second call replaces the item and does not append another.
  pwml_SetHandleSize(link, offset + kDataLinkItemSize);
  if (pwml_MemError() != 0 || pwml_GetHandleSize(link) < offset + kDataLinkItemSize)
    return kStatusOutOfMemory;
  // The address is taken after the resize, which may have moved the block.
  char* item = *link + offset;
  std::memset(item, 0, kDataLinkItemSize);
  pwbytes::PutU16LE(item + offsetof(DataLinkItem, type), uint16_t(kDataLinkKind));
  pwbytes::PutU16LE(item + offsetof(DataLinkItem, sheetId), uint16_t(sheetId));
  pwbytes::PutU32LE(item + offsetof(DataLinkItem, docRecord), pwbytes::ToSlot(doc));
  pwbytes::PutU32LE(item + offsetof(DataLinkItem, bridge), bridge ? bridge->ObjectId() : 0);
  return kStatusOK;
}

PWStatus GetDataLinkBridge(Handle link, PWDataBridge** bridge) {
  const Resolved r = ReadItem(link);
  if (bridge) *bridge = r.status == kStatusOK ? r.bridge : nullptr;
  return r.status;
}

PWStatus SetDataLinkSheet(Handle link, int16_t sheetId) {
  const Resolved r = ReadItem(link);
  if (r.status) return r.status;
  // ItemOf cannot answer null here, because ReadItem has just passed the same checks on the same
  // link.
  pwbytes::PutU16LE(ItemOf(link) + offsetof(DataLinkItem, sheetId), uint16_t(sheetId));
  return kStatusOK;
}

PWStatus DataLinkGetRange(Handle link, uint16_t kindMask, CellRect* range) {
  const Resolved r = Resolve(link);
  if (r.status) return r.status;
  // The 1 means that the link resolved but the bridge reported no used range for the mask; it is
  // not a link error.
  return r.bridge->GetUsedRange(r.index, kindMask, range) ? kStatusOK : 1;
}

PWStatus DataLinkSelectAll(Handle link) {
  const Resolved r = Resolve(link);
  return r.status ? r.status : r.bridge->SelectAllUsedCells(r.index);
}

PWStatus DataLinkSelectRanges(Handle link, Handle ranges) {
  const Resolved r = Resolve(link);
  return r.status ? r.status : r.bridge->SelectRanges(r.index, ranges);
}

PWStatus DataLinkGetCell(Handle link, CellRecord* cell, int32_t row, int32_t column) {
  const Resolved r = Resolve(link);
  return r.status ? r.status : r.bridge->GetCellRecord(r.index, row, column, cell);
}

PWStatus DataLinkSetCellValue(Handle link, const CellRecord* cell, int32_t row, int32_t column) {
  const Resolved r = Resolve(link);
  return r.status ? r.status : r.bridge->SetCellRecord(r.index, row, column, *cell);
}

PWStatus DataLinkEnsureSize(Handle link, const CellRect& range) {
  const Resolved r = Resolve(link);
  return r.status ? r.status : r.bridge->EnsureSheetSize(r.index, range);
}

PWStatus DataLinkGetUsedExtent(Handle link, int32_t* lastRow, int32_t* lastColumn) {
  *lastRow = *lastColumn = 0;
  const Resolved r = Resolve(link);
  if (r.status) return r.status;
  // The extent goes through a local, so when the bridge fails the caller keeps the zeros set at
  // the start.
  CellRect extent{};
  if (PWStatus s = r.bridge->GetSheetExtent(r.index, &extent)) return s;
  *lastRow = extent.bottom;
  *lastColumn = extent.right;
  return kStatusOK;
}

PWStatus DataLinkGetMaxExtent(Handle link, int32_t* lastRow, int32_t* lastColumn) {
  *lastRow = *lastColumn = 0;
  const Resolved r = Resolve(link);
  if (r.status) return r.status;
  CellRect extent{};
  if (PWStatus s = r.bridge->GetMaxExtent(r.index, &extent)) return s;
  *lastRow = extent.bottom;
  *lastColumn = extent.right;
  return kStatusOK;
}

// A failure reads as {0, 0} here; a caller that must tell it from a real extent needs the form
// that returns a status. The row is the first member, the column the second.
LPoint DataLinkGetUsedExtent(Handle link) {
  LPoint p{0, 0};
  int32_t row = 0, column = 0;
  if (DataLinkGetUsedExtent(link, &row, &column) == kStatusOK) p = {row, column};
  return p;
}

LPoint DataLinkGetMaxExtent(Handle link) {
  LPoint p{0, 0};
  int32_t row = 0, column = 0;
  if (DataLinkGetMaxExtent(link, &row, &column) == kStatusOK) p = {row, column};
  return p;
}

Handle DataLinkGetColumnFormula(Handle link, int32_t column) {
  const Resolved r = Resolve(link);
  if (r.status) return nullptr;
  Handle attached = r.bridge->GetColumnFormula(r.index, column);
  if (!attached) return nullptr;
  // The attached handle stays the sheet's; callers dispose what they get.
  Handle copy = attached;
  // HandToHand puts a new handle with the same bytes in the variable it is given, so only copy
  // changes. Null is answered both for a column without a formula and for a failed copy.
  if (pwml_HandToHand(&copy) != 0) return nullptr;
  return copy;
}

int32_t DataLinkGetCellLocale(Handle link, int32_t row, int32_t column) {
  const Resolved r = Resolve(link);
  return r.status ? 0 : r.bridge->GetCellLocale(r.index, row, column);
}

PWStatus DataLinkSetColumnFormula(Handle link, int32_t column, Handle formula) {
  const Resolved r = Resolve(link);
  if (r.status) {
    // The quiet 0 tells the caller the handle was taken; it is, and dropped, so nothing leaks.
    if (formula) pwml_DisposeHandle(formula);
    return kStatusOK;
  }
  return r.bridge->SetColumnFormula(r.index, column, formula);
}

PWStatus DataLinkClearCells(Handle link, int32_t top, int32_t bottom, int32_t left, int32_t right,
                            int16_t ask) {
  const Resolved r = Resolve(link);
  return r.status ? r.status : PWStatus(r.bridge->ClearCells(r.index, top, bottom, left, right, ask != 0));
}

PWStatus DataLinkGetSheetNameThroughBridge(Handle link, char16_t* buffer, int32_t length) {
  const Resolved r = Resolve(link);
  return r.status ? r.status : r.bridge->GetSheetName(r.index, buffer, length);
}

LPoint LRectTopLeft(const LRect& r) { return {r.top, r.left}; }
LPoint LRectBotRight(const LRect& r) { return {r.bottom, r.right}; }

// Only the pointer is kept, so the table must live as long as it is installed.
void SetDataBridgeServices(const DataBridgeServices* services) { gServices = services; }

// ---- The base bridge ----

PWDataBridge::PWDataBridge()
    : objectId_(pwregistry::Register(pwregistry::Kind::Object, static_cast<PWDataBridge*>(this))) {}

PWDataBridge::~PWDataBridge() { pwregistry::Unregister(objectId_); }

PWDataBridge* PWDataBridge::SetDocRecord(Handle doc) {
  docRecord = doc;
  return this;
}

Handle PWDataBridge::GetDocRecord() { return docRecord; }

PWStatus PWDataBridge::AddDataSheetEntry() {
  // A negative answer is a failure and is reported as out of memory; otherwise the number is
  // dropped.
  return AddDataSheet(ObjectId(), docRecord, false) < 0 ? kStatusOutOfMemory : kStatusOK;
}

PWStatus PWDataBridge::DeleteSheetById(int16_t id) { return DeleteSheet(id); }

PWStatus PWDataBridge::TransposeSheet(int16_t) { return kStatusNoSheetDataLink; }

PWStatus PWDataBridge::DataChanged(int16_t value) {
  // Without an installed procedure the notice counts as delivered, while SortRange below answers
  // false when nothing can sort.
  return gServices && gServices->dataChanged ? gServices->dataChanged(value) : kStatusOK;
}

bool PWDataBridge::SortRange(int16_t id, const CellRect& range, int16_t key1, int16_t key2,
                             int16_t key3, int16_t order1, int16_t order2, int16_t order3) {
  if (!gServices || !gServices->sortRange) return false;
  const int16_t keys[3] = {key1, key2, key3};
  const int16_t orders[3] = {order1, order2, order3};
  return gServices->sortRange(id, range, keys, orders);
}

PWStatus PWDataBridge::PutSampleData(int16_t chartType, int32_t unused) {
  (void)unused;
  char16_t text[kSampleTextChars];
  // A missing text and a refused paste give different statuses, because PasteText runs only once a
  // text was loaded.
  if (!LoadSampleText(chartType, text, kSampleTextChars)) return kStatusNoSampleText;
  return PasteText(text);
}

PWStatus PWDataBridge::PasteText(const char16_t* text) {
  (void)text;
  return kStatusBridgeCannotPaste;
}

PWStatus PWDataBridge::CalculateColumnFormula(Handle text, int16_t sheetId, int32_t column,
                                              int32_t compile) {
  (void)sheetId;
  (void)column;
  (void)compile;
  // The handle is consumed even though the call is refused, so the caller must not dispose it
  // afterwards.
  if (text) pwml_DisposeHandle(text);
  return kStatusBridgeCannotPaste;
}

// Saves the selection in the current sheet's entry: the first range in the entry itself, the
// others in its range list. With three selected ranges, one goes to firstSelection and two to the
// list. Without a list handle the others are dropped.
void PWDataBridge::StoreSelection() {
  Handle doc = docRecord;
  if (!doc || !*doc || !GetCurrentSheet(doc)) return;
  const SignedByte state = pwml_HGetState(doc);
  // The entry pointer below points into the document's block and is used across calls that may
  // allocate, so the block is locked before the pointer is taken. The earlier lock state is put
  // back at the end.
  pwml_HLock(doc);
  SheetEntry* entry = GetCurrentSheet(doc);
  Handle list = pwbytes::FromSlot<char*>(entry->sheetData);
  // The list is emptied but its handle kept, so ranges of an earlier selection do not stay in
  // front of the new ones.
  if (list) pwml_SetHandleSize(list, 0);
  CellRect range{};
  if (GetFirstSelectedRange(&range)) {
    std::memcpy(reinterpret_cast<char*>(entry) + offsetof(SheetEntry, firstSelection), &range,
                sizeof range);
    while (GetNextSelectedRange(&range))
      if (list) AddRangeToList(list, range, true);
  } else {
    std::memset(reinterpret_cast<char*>(entry) + offsetof(SheetEntry, firstSelection), 0,
                sizeof range);
  }
  pwml_HSetState(doc, state);
}

// Writes a range into the last entry of the list, after growing it by one entry when append is
// set. With two entries, appending writes a third, while append false overwrites the second. If
// the list cannot grow, the range is left out without a report.
void PWDataBridge::AddRangeToList(Handle list, const CellRect& range, bool append) {
  if (!list) return;
  Size size = pwml_GetHandleSize(list);
  if (append) {
    pwml_SetHandleSize(list, size + kRangeListEntrySize);
    if (pwml_MemError() != 0 || pwml_GetHandleSize(list) != size + kRangeListEntrySize) return;
    size += kRangeListEntrySize;
  }
  // A list shorter than one range has no last range to overwrite.
  if (size < kRangeListEntrySize) return;
  char* at = *list + size - kRangeListEntrySize;
  pwbytes::PutU32LE(at, uint32_t(range.top));
  pwbytes::PutU32LE(at + 4, uint32_t(range.left));
  pwbytes::PutU32LE(at + 8, uint32_t(range.bottom));
  pwbytes::PutU32LE(at + 12, uint32_t(range.right));
}

bool PWDataBridge::LoadSampleText(int16_t n, char16_t* buffer, int32_t length) {
  if (!buffer || length <= 0) return false;
  // The buffer is made an empty string first, so it is terminated even when the resource is not
  // found.
  buffer[0] = 0;
  const auto text = pwresources::LoadStringResource(kSampleTextBase + n);
  if (!text) return false;
  // One place is kept for the terminator: a text of 12 characters in a buffer of 10 is cut to 9,
  // with the zero at index 9.
  const int32_t count = std::min<int32_t>(int32_t(text->size()), length - 1);
  std::memcpy(buffer, text->utf16(), size_t(count) * sizeof(char16_t));
  buffer[count] = 0;
  return true;
}
