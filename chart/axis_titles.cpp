/*
 * Carries axis title text between its sources, a sheet cell or text kept in a link, and the title
 * records of the current chart. A chart has three title slots, 0 to 2, whose links lie in the data
 * range store under the chart's range block. RefreshAxisTitles goes from link to record: it gets
 * the text, finds the slot's axis from the chart type and axis flags, and writes the flat record
 * or the four 3D ones. WriteTitleText goes the other way, from an axis to its slot and from there
 * to the linked cell or the link. Titles are cut to 63 characters and a terminator on either way.
 */
#include "chart/axis_titles.h"

#include <cstdlib>
#include <cstring>

#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "data/value_text.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "objects/doc_chart_list.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

// Byte positions in a 3D title record. The count takes in the terminator, so a title of four
// characters is stored with 5.
constexpr int32_t kTitle3DCountAt = 50;
constexpr int32_t kTitle3DTextAt = 52;
constexpr int32_t kTitle3DFlagsAt = 32;
constexpr int32_t kTitleLineSize = 52;

int16_t BlockType(const void* block) { return GetI16LE(block); }

uint32_t BlockAxisFlags(const void* block, int16_t axis) {
  // The axis records follow chart record 1 and are indexed by the axis number itself, so one
  // record's space lies before that of axis 1. The 32 is the offset of flags in AxisRecord.
  return GetU32LE(static_cast<const uint8_t*>(block) + kChartRecord1Size + kAxisRecordSize * axis + 32);
}

bool Marked(const void* block, int16_t axis) { return BlockAxisFlags(block, axis) & 0xC; }

// At most 63 characters and the terminator.
void CopyTitle(char16_t* out, const char16_t* text) {
  int32_t n = 0;
  for (; n < kTitleTextChars - 1 && text[n]; ++n) out[n] = text[n];
  out[n] = 0;
}

int32_t Length(const char16_t* text) {
  int32_t n = 0;
  while (text[n]) ++n;
  return n;
}

// The cell's text (a number as its format shows it), cut to a title's length.
void CellTitle(const CellRecord* cell, char16_t* out) {
  // Works on a copy because NumberRecToText changes the record it is given. A cell that is neither
  // number nor text gives an empty title.
  CellRecord copy = *cell;
  if (copy.flags & kCellNumber) NumberRecToText(&copy);
  out[0] = 0;
  if (copy.flags & kCellText) CopyTitle(out, copy.v.text);
}

Handle RangeStore() { return CurrentChart().dataRangeStore; }

PWStatus ReadLink(int32_t block, int16_t slot, TitleLink* link) {
  // A missing store or a zero block reads as a slot without a link, so callers need no test of
  // their own.
  if (!RangeStore() || !block) return kStatusNotFound;
  return KeyedStoreGet(RangeStore(), block, int16_t(kTitleLinkKey + slot), link, sizeof *link);
}

int32_t ChartBlock() {
  // The block is looked up only while the chart has none; 0 means that none could be found.
  if (CurrentChart().rangeBlock) return CurrentChart().rangeBlock;
  if (FindChartRangeBlock() != kStatusOK) return 0;
  return CurrentChart().rangeBlock;
}

}  // namespace

int16_t GetTitleAxis(const void* block, int16_t slot) {
  const int16_t type = BlockType(block);
  if (type == 30 || type == 42) {
    uint8_t record[8] = {};
    const PWStatus s = GetChartRecord(kTernaryTitleRecordId, 0, 0, record, sizeof record);
    const int16_t v = GetI16LE(record);
    if ((s == kStatusOK || s == kStatusChartRecordAbsent) && v >= 1 && v <= 6) {
      static const int16_t kAxes[6][3] = {{1, 3, 5}, {3, 5, 1}, {5, 1, 3}, {5, 3, 1}, {3, 1, 5}, {1, 5, 3}};
      // The stored value 1 to 6 picks one order of the three axes. With 2, slots 0, 1 and 2 give
      // axes 3, 5 and 1. A failed read or a value outside the range gives axis 5 for every slot.
      return kAxes[v - 1][slot == 0 ? 0 : slot == 1 ? 1 : 2];
    }
    return 5;
  }
  // For these types slots 0 and 1 change places before the search below.
  if (type == 33 || type == 36 || type == 43 || type == 50) slot = slot == 0 ? 1 : slot == 1 ? 0 : slot;
  if (slot == 0) {
    // Slot 0 takes the first axis without a label-kind bit, and slot 1 the first with one. If only
    // axis 1 is marked, slot 0 gives axis 3 and slot 1 gives axis 1.
    for (int16_t axis : {1, 3, 5})
      if (!Marked(block, axis)) return axis;
    return 3;
  }
  if (slot == 1) {
    for (int16_t axis : {1, 3, 5})
      if (Marked(block, axis)) return axis;
    return 1;
  }
  return 5;
}

int16_t Get3DTitleAxis(const void* block, int16_t slot) {
  switch (BlockType(block)) {
    case 8: case 16: case 23: case 24: case 25: case 27: case 29:
    case 32: case 33: case 34: case 35: case 36:
      return slot == 0 ? 1 : slot == 1 ? 3 : 5;
    default: break;
  }
  // The two label-kind bits must match exactly: none for slot 0, 8 for slot 1 and 4 for slot 2. An
  // axis with both bits set matches no slot.
  const uint32_t wanted = slot == 0 ? 0 : slot == 1 ? 8 : 4;
  for (int16_t axis : {1, 3, 5})
    if ((BlockAxisFlags(block, axis) & 0xC) == wanted) return axis;
  // Gives 2, 4 or 6, for which Get3DTitleKeys returns false, so the callers neither read nor write
  // a title.
  return int16_t(2 * slot + 2);
}

bool Get3DTitleKeys(int16_t axis, int16_t* titleId, int16_t* titleLineId, int16_t subKeys[4]) {
  // Each axis owns four of the keys 1 to 12. Their order counts: Set3DAxisTitleText treats the
  // last two apart, and Get3DAxisTitleText takes the first shown one that has text.
  static const int16_t k1[4] = {6, 8, 5, 7}, k3[4] = {10, 12, 9, 11}, k5[4] = {3, 4, 1, 2};
  const int16_t* keys = nullptr;
  if (axis == 1) *titleId = -302, *titleLineId = -270, keys = k1;
  else if (axis == 3) *titleId = -301, *titleLineId = -269, keys = k3;
  else if (axis == 5) *titleId = -303, *titleLineId = -271, keys = k5;
  if (!keys) return false;
  std::memcpy(subKeys, keys, 4 * sizeof(int16_t));
  return true;
}

int16_t SetAxisTitleText(int16_t recordId, int16_t axis, const CellRecord* cellText) {
  char16_t text[kTitleTextChars] = {};
  CellTitle(cellText, text);
  // Empty text leaves the stored title alone and is no failure; 1 is returned only when a record
  // cannot be read or written.
  if (text[0] == 0) return 0;
  const int16_t id = int16_t(-std::abs(int(recordId)));
  AxisTitleRecord title{};
  // The record is read first so that its other fields survive the change of text. An absent record
  // passes, as its status is negative, and is created by the write below.
  if (GetChartRecord(id, axis, 0, &title, sizeof title) > 0) return 1;
  std::memset(title.text, 0, sizeof title.text);
  std::memcpy(title.text, text, sizeof text);
  return SetChartRecord(id, axis, 0, &title, sizeof title) > 0 ? 1 : 0;
}

int16_t Set3DAxisTitleText(const void* block, int16_t slot, const CellRecord* cellText) {
  char16_t text[kTitleTextChars] = {};
  CellTitle(cellText, text);
  if (text[0] == 0) return 0;
  int16_t titleId = 0, lineId = 0, keys[4] = {};
  if (!Get3DTitleKeys(Get3DTitleAxis(block, slot), &titleId, &lineId, keys)) return 0;
  const int32_t n = Length(text);
  // All four records of the axis get the same text. A failure part way leaves the earlier ones
  // already changed.
  for (int k = 0; k < 4; ++k) {
    uint8_t record[kTitleRecord3DSize] = {};
    const PWStatus s = GetChartRecord(titleId, keys[k], 0, record, sizeof record);
    if (s > 0) return 1;
    // Only a record that does not exist yet is touched, so stored flags are kept. For slot 0 on
    // axis 1 the new records with keys 5 and 7 lose bit 0, while 6 and 8 keep what the read gave.
    if (s == kStatusChartRecordAbsent && slot <= 1 && k >= 2)
      PutU32LE(record + kTitle3DFlagsAt, GetU32LE(record + kTitle3DFlagsAt) & ~1u);
    // Clears the whole text area, so nothing of a longer earlier title stays behind the new one.
    std::memset(record + kTitle3DTextAt, 0, kTitleRecord3DSize - kTitle3DTextAt);
    PutU16LE(record + kTitle3DCountAt, uint16_t(n + 1));
    for (int32_t i = 0; i < n; ++i) PutU16LE(record + kTitle3DTextAt + 2 * i, text[i]);
    if (SetChartRecord(titleId, keys[k], 0, record, sizeof record) > 0) return 1;
  }
  return 0;
}

int16_t GetAxisTitleText(const void* block, int16_t slot, char16_t* text64) {
  AxisTitleRecord title{};
  text64[0] = 0;
  if (GetChartRecord(kAxisTitleRecordId, GetTitleAxis(block, slot), 0, &title, sizeof title) > 0) return 0;
  // One character longer than a title and filled with zeros, so a stored text without a terminator
  // still ends.
  char16_t copy[kTitleTextChars + 1] = {};
  std::memcpy(copy, title.text, sizeof title.text);
  CopyTitle(text64, copy);
  return 1;
}

int16_t Get3DAxisTitleText(const void* block, int16_t slot, char16_t* text64) {
  text64[0] = 0;
  int16_t titleId = 0, lineId = 0, keys[4] = {};
  if (!Get3DTitleKeys(Get3DTitleAxis(block, slot), &titleId, &lineId, keys)) return 0;
  // Remembers that a title line is switched on even if no text is found. The result is then 1 with
  // empty text, while 0 means that no title is shown.
  bool shown = false;
  for (int k = 0; k < 4; ++k) {
    uint8_t line[kTitleLineSize] = {};
    if (GetChartRecord(lineId, keys[k], 0, line, sizeof line) > 0) continue;
    if (!(GetU32LE(line + 32) & 1)) continue;
    shown = true;
    uint8_t record[kTitleRecord3DSize] = {};
    if (GetChartRecord(titleId, keys[k], 0, record, sizeof record) > 0) continue;
    const int32_t count = GetU16LE(record + kTitle3DCountAt);
    if (count == 0) continue;
    // The count takes the terminator in; the record holds at most 64 characters.
    int32_t n = count - 1;
    // A count of 65 or more is cut to 63 characters, which leaves room for the terminator in the
    // caller's 64.
    if (n > kTitleTextChars - 1) n = kTitleTextChars - 1;
    for (int32_t i = 0; i < n; ++i) text64[i] = GetU16LE(record + kTitle3DTextAt + 2 * i);
    text64[n] = 0;
    return 1;
  }
  return shown ? 1 : 0;
}

bool StoreTitleLinkText(TitleLink* link, const char16_t* text, int32_t block, int16_t slot) {
  const int16_t key = int16_t(kTitleLinkKey + slot);
  // Kinds below kTitleLinkTextKind point to a sheet cell, so the text is written into the sheet;
  // the others keep it in the link record.
  if (link->kind < kTitleLinkTextKind) {
    Handle doc = GetChartDocRecord();
    if (!doc || !FindSheet(doc, link->sheetId)) {
      // The sheet is gone, so the link is dropped and later refreshes do not look for it again.
      if (RangeStore()) KeyedStoreDelete(RangeStore(), block, key);
      return false;
    }
    Handle dataLink = GetSheetDataLink(doc, link->sheetId);
    if (!dataLink) return false;
    // The cell is read before its text is replaced, so the record written back starts from what
    // the sheet holds.
    CellRecord cell;
    (void)DataLinkGetCell(dataLink, &cell, link->cells[0], link->cells[1]);
    char16_t title[kTitleTextChars] = {};
    CopyTitle(title, text);
    cell.SetText(title, Length(title));
    return DataLinkSetCellValue(dataLink, &cell, link->cells[0], link->cells[1]) == kStatusOK;
  }
  std::memset(link->text, 0, sizeof link->text);
  CopyTitle(link->text, text);
  return RangeStore() && KeyedStorePut(RangeStore(), block, key, link, sizeof *link) == kStatusOK;
}

int16_t TitleSlotForAxis(int16_t axis) { return axis == 1 ? 1 : axis == 5 ? 2 : 0; }

int16_t WriteTitleText(int16_t axis, const char16_t* text) {
  const int16_t slot = TitleSlotForAxis(axis);
  const int32_t block = ChartBlock();
  TitleLink link{};
  // Without a link there is nowhere to write, and the result is 0, the same as for a failed write.
  if (ReadLink(block, slot, &link) != kStatusOK) return 0;
  return StoreTitleLinkText(&link, text, block, slot) ? 1 : 0;
}

int16_t HasTitleLinks() {
  const int32_t block = ChartBlock();
  if (!RangeStore() || !block) return 0;
  for (int16_t slot = 0; slot < 3; ++slot)
    if (KeyedStoreFind(RangeStore(), block, int16_t(kTitleLinkKey + slot)))
      return 1;
  return 0;
}

PWStatus ClearAxisTitles() {
  const int32_t block = ChartBlock();
  // The links go as well as the records, since the next RefreshAxisTitles would otherwise bring
  // the titles back from them.
  if (RangeStore() && block)
    for (int16_t slot = 0; slot < 3; ++slot) KeyedStoreDelete(RangeStore(), block, int16_t(kTitleLinkKey + slot));
  if (GetU32LE(CurrentChart().record1 + 4) & kChartFlag3D) {
    for (int16_t axis : {1, 3, 5}) {
      int16_t titleId = 0, lineId = 0, keys[4] = {};
      if (!Get3DTitleKeys(axis, &titleId, &lineId, keys)) continue;
      // Takes away the text records only; the title line records under lineId stay.
      for (int16_t key : keys) DeleteChartRecord(titleId, key);
    }
  } else {
    for (int16_t axis = 1; axis <= kAxisCount; ++axis) DeleteChartRecord(kAxisTitleRecordId, axis);
  }
  return kStatusOK;
}

PWStatus RefreshAxisTitles() {
  if (ReadChartRecord1() != kStatusOK) return kStatusOutOfMemory;
  uint8_t chartBlock[kChartAndAxisBlockSize] = {};
  GetChartAndAxisRecords(chartBlock, GetCurrentChartId());
  const int32_t block = ChartBlock();
  const bool threeD = GetU32LE(chartBlock + 4) & kChartFlag3D;
  for (int16_t slot = 0; slot < 3; ++slot) {
    TitleLink link{};
    const PWStatus s = ReadLink(block, slot, &link);
    if (s != kStatusOK && s != kStatusNotFound) return s;
    if (s == kStatusNotFound) link = TitleLink{};
    CellRecord cell;
    // The cell starts as empty text, which both setters ignore. A slot that finds no text below
    // therefore leaves the stored title as it is.
    cell.SetText(u"", 0);
    if (link.kind >= kTitleLinkTextKind) {
      char16_t text[kTitleTextChars] = {};
      CopyTitle(text, link.text);
      cell.SetText(text, Length(text));
    } else if (link.kind >= 1) {
      Handle doc = GetChartDocRecord();
      if (!doc || !FindSheet(doc, link.sheetId)) {
        // Drops a link whose sheet no longer exists; the title keeps its last text.
        KeyedStoreDelete(RangeStore(), block, int16_t(kTitleLinkKey + slot));
        continue;
      }
      Handle dataLink = GetSheetDataLink(doc, link.sheetId);
      if (!dataLink || DataLinkGetCellText(dataLink, &cell, link.cells[0], link.cells[1]) != kStatusOK)
        cell.SetText(u"", 0);
    }
    // A failure in a 3D title is passed over and the next slot still gets its turn, while one in a
    // flat title ends the refresh with 1.
    if (threeD) {
      (void)Set3DAxisTitleText(chartBlock, slot, &cell);
    } else if (SetAxisTitleText(kAxisTitleRecordId, GetTitleAxis(chartBlock, slot), &cell)) {
      return 1;
    }
  }
  return kStatusOK;
}
