/*
 * Moves rectangles of cells between a sheet, reached through its data link, and cell tables, and
 * carries out the front-sheet commands built on such copies. The status-returning helpers in the
 * unnamed namespace do the sheet-to-table and table-to-sheet work; two public copies narrow their
 * result to 1 or 0, while the transposition passes the status on. Rectangles include their last
 * row and column, and a cell whose read does not return kStatusOK is skipped, leaving its
 * destination untouched. Cells written to a table pass through a CellRangeWriter, which has to be
 * finished before its table is used. The front commands find their target afresh on each call,
 * through the current canvas port or GetFrontSheet.
 */
#include "data/range_commands.h"

#include <algorithm>
#include <vector>

#include "core/current_records.h"
#include "model/dirty_units.h"
#include "core/keyed_store.h"
#include "core/memory_reserves.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "data/cell_range_writer.h"
#include "data/cell_text.h"
#include "data/changed_ranges.h"
#include "data/column_formulas.h"
#include "model/data_link.h"
#include "model/doc_record.h"
#include "model/front_sheet.h"
#include "model/document_services.h"
#include "model/front_window_seam.h"
#include "objects/private_scrap.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "toolbox/utilities.h"

namespace {

constexpr uint16_t kTrimKinds = 0x3F8;
constexpr uint16_t kTransposeKinds = 0x3E0;
constexpr uint16_t kListedKinds = 0x1E0;
constexpr uint16_t kFrontSheetFlag40 = 0x40;
constexpr uint16_t kFrontSheetKind1 = 0x02;
constexpr int16_t kWindowKindDataSheet = 2;

// The front port of the data commands is the current canvas port; its document is the one its
// window record names.
Handle FrontDocument(GrafPtr port) {
  // Each step hands null on, so a missing port, window record or document ends as nullptr. The
  // size check matters because callers read record fields through the handle without checking its
  // size themselves.
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle doc = w ? pwbytes::FromSlot<char*>(w->docRecord) : nullptr;
  return IsValidHandle(doc) && *doc && pwml_GetHandleSize(doc) >= kDocRecordHeaderSize ? doc : nullptr;
}

int16_t FrontWindowKind(GrafPtr port) {
  // The call fills a pair and the second value is the answer. Both start at -1, so a null port
  // answers -1.
  int16_t kind[2] = {-1, -1};
  if (port) GetPortWindowKind(port, kind);
  return kind[1];
}

int16_t AddSheetToFrontDocument(int16_t kind) {
  GrafPtr port = GetCurrentCanvasPort();
  Handle doc = FrontDocument(port);
  if (!doc) return 0;
  // The display and the dirty flag are touched only once the sheet exists; a negative answer
  // leaves both alone.
  if (AddSheet(port, doc, kind) < 0) return -1;
  UpdatePortSheetDisplay(port);
  // The dirty flag is the current document's: make this one current for it.
  Handle saved = SetCurrentDocRecord(doc);
  SetDocDirty(1);
  // The record that was current before goes back, so the command does not switch documents for its
  // caller.
  SetCurrentDocRecord(saved);
  return 1;
}

// A text cell counts by its first character, so an empty string is no content although its flag is
// set. Any other cell counts as soon as one flag is set: a number 0 is content, and so is a cell
// with only a format.
bool CellHasContent(const CellRecord& c) {
  if (c.flags & kCellText) return c.v.text[0] != 0;
  return c.flags != 0;
}

PWStatus CopySheetRangeToTableStatus(Handle link, Handle table, const CellRect& r, int32_t row0,
                                     int32_t column0) {
  if (MemoryIsLow()) return kStatusOutOfMemory;
  // The slack asked for is the size of the link's block, whatever the size of the rectangle. If it
  // cannot be had, the copy ends before a cell is written.
  if (OSErr err = AddCellTableSlack(table, int32_t(pwml_GetHandleSize(link)))) return err;
  CellRangeWriter writer(table);
  PWStatus status = kStatusOK;
  for (int32_t row = r.top; row <= r.bottom && !status; ++row) {
    for (int32_t column = r.left; column <= r.right && !status; ++column) {
      CellRecord cell;
      if (DataLinkGetCellText(link, &cell, row, column) != kStatusOK) continue;
      // The offset from the rectangle's corner is added to the destination corner: with r.top 5
      // and row0 2, source row 7 lands in row 4.
      status = writer.Set(&cell, row0 + row - r.top, column0 + column - r.left,
                          CellRangeWriter::Mode::KeepFormat);
    }
  }
  // Finish runs even after a failed Set, so the cells already accepted are stored; the earlier
  // error is the one reported.
  const PWStatus stored = writer.Finish();
  if (status || stored) return status ? status : stored;
  // Renumbering waits for Finish and is left out when the copy failed.
  RenumberCells(table);
  return kStatusOK;
}

PWStatus CopyCellRangeStatus(Handle table, Handle link, const CellRect& r, int32_t row0,
                             int32_t column0) {
  if (MemoryIsLow()) return kStatusOutOfMemory;
  if (!IsValidHandle(table) || !*table || !IsValidHandle(link) || !*link)
    return kStatusNoDataBridge;
  int32_t lastRow = 0, lastColumn = 0;
  if (PWStatus s = DataLinkGetUsedExtent(link, &lastRow, &lastColumn)) return s;
  // The last row written, not a count: rows 2 to 6 copied to row 10 end at 6 - 2 + 10 = 14.
  const int32_t destLastRow = r.bottom - r.top + row0;
  const int32_t destLastColumn = r.right - r.left + column0;
  if (destLastRow > lastRow || destLastColumn > lastColumn) {
    // The extent only grows. With a used extent of row 20, column 3 and a copy ending at row 14,
    // column 5, it becomes row 20, column 5; without the maximum, a small copy would ask for less
    // than the sheet already uses.
    if (PWStatus s = DataLinkSetExtent(
            link, {0, 0, std::max(destLastRow, lastRow), std::max(destLastColumn, lastColumn)}))
      return s;
  }
  for (int32_t row = r.top; row <= r.bottom; ++row) {
    for (int32_t column = r.left; column <= r.right; ++column) {
      CellRecord cell;
      // A missing table cell does not clear the sheet's cell, so a caller that wants the old
      // values gone has to clear them first.
      if (GetCell(table, &cell, row, column) != kStatusOK) continue;
      if (PWStatus s = DataLinkSetCellValue(link, &cell, row0 + row - r.top,
                                            column0 + column - r.left))
        return s;
    }
  }
  return kStatusOK;
}

// An exact copy of the sheet's cells of a rectangle, its top left at (0, 0): what a failed
// transposition writes back.
Handle BackUpSheetRange(Handle link, const CellRect& r) {
  Handle table = NewCellTable();
  if (!table) return nullptr;
  // ResetCellTable is given the last row and column of the zero-based copy, not counts: a single
  // cell gives 0 and 0.
  if (ResetCellTable(table, r.bottom - r.top, r.right - r.left) != kStatusOK) {
    pwml_DisposeHandle(table);
    return nullptr;
  }
  PWStatus status = kStatusOK;
  {
    // The enclosing block ends the writer's life before the table can be disposed of below.
    CellRangeWriter writer(table);
    for (int32_t row = r.top; row <= r.bottom && !status; ++row) {
      for (int32_t column = r.left; column <= r.right && !status; ++column) {
        CellRecord cell;
        if (DataLinkGetCellText(link, &cell, row, column) != kStatusOK) continue;
        // Set is called here without KeepFormat, unlike the ordinary copies.
        status = writer.Set(&cell, row - r.top, column - r.left);
      }
    }
    // After a failed Set there is nothing worth finishing, since the table is thrown away.
    if (!status) status = writer.Finish();
  }
  if (status) {
    pwml_DisposeHandle(table);
    return nullptr;
  }
  return table;
}

void RestoreSheetRange(Handle backup, Handle link, const CellRect& r) {
  if (!backup) return;
  // The backup starts at (0, 0), so its own rectangle is zero-based and the sheet's corner is
  // given as the destination.
  CopyCellRangeStatus(backup, link, {0, 0, r.bottom - r.top, r.right - r.left}, r.top, r.left);
}

}  // namespace

PWStatus TrimRangeToSheet(Handle link, CellRect* r, int16_t trim) {
  int32_t lastRow = 0, lastColumn = 0;
  if (PWStatus s = DataLinkGetUsedExtent(link, &lastRow, &lastColumn)) return s;
  // Only the far edges are cut to the used extent. A rectangle lying wholly below it comes out
  // with bottom less than top, and the loops then find nothing to do.
  r->bottom = std::min(r->bottom, lastRow);
  r->right = std::min(r->right, lastColumn);
  if (trim) {
    CellRecord cell;
    bool found = false;
    // The first column with a readable cell becomes the left edge, then the first such row the
    // top. With cells only at row 4, column 2 and row 3, column 5, a rectangle from (0, 0) ends up
    // starting at row 3, column 2. If no cell is readable, both edges stay.
    for (int32_t column = r->left; column <= r->right && !found; ++column) {
      for (int32_t row = r->top; row <= r->bottom; ++row) {
        if (DataLinkGetCellText(link, &cell, row, column) == kStatusOK) {
          r->left = column;
          found = true;
          break;
        }
      }
    }
    found = false;
    // Searching from the new left edge loses nothing, because the columns before it held no
    // readable cell.
    for (int32_t row = r->top; row <= r->bottom && !found; ++row) {
      for (int32_t column = r->left; column <= r->right; ++column) {
        if (DataLinkGetCellText(link, &cell, row, column) == kStatusOK) {
          r->top = row;
          found = true;
          break;
        }
      }
    }
  }
  // This step runs with or without trimming, and its status is the answer, so callers use the
  // rectangle only on kStatusOK.
  return DataLinkGetRange(link, kTrimKinds, r);
}

Handle ExtractCellRange(const CellRect& rect, int16_t sheetId, int16_t trim) {
  SheetSummary sheet;
  if (!FindSheet(sheetId, &sheet)) return nullptr;
  // A local copy takes the trimming, so the caller's rectangle keeps its values.
  CellRect r = rect;
  if (TrimRangeToSheet(sheet.dataLink, &r, trim) != kStatusOK) return nullptr;
  Handle h = NewKeyedStore(kKeyedStoreDense);
  if (!h) return nullptr;
  // The order counts: the table is set up behind the store's root, then sized, then filled, and
  // the first failure stops the chain. On success the handle belongs to the caller.
  if (InitCellTable(h) != kStatusOK ||
      ResetCellTable(h, r.bottom - r.top, r.right - r.left) != kStatusOK ||
      CopySheetRangeToTableStatus(sheet.dataLink, h, r, 0, 0) != kStatusOK) {
    pwml_DisposeHandle(h);
    return nullptr;
  }
  return h;
}

int16_t CopySheetRangeToTable(Handle link, Handle table, const CellRect& rect, int32_t row0,
                              int32_t column0) {
  return CopySheetRangeToTableStatus(link, table, rect, row0, column0) == kStatusOK ? 1 : 0;
}

int16_t CopyCellRange(Handle table, Handle link, const CellRect& rect, int32_t row0,
                      int32_t column0) {
  return CopyCellRangeStatus(table, link, rect, row0, column0) == kStatusOK ? 1 : 0;
}

int16_t CopyTableRange(Handle source, Handle destination, const CellRect& r,
                       int32_t destination16) {
  if (MemoryIsLow()) return 0;
  // 0x0003000A means row 10, column 3. The casts to int16_t keep the sign, so a low half of 0xFFFF
  // is row -1.
  const int32_t row0 = int16_t(destination16 & 0xFFFF);
  const int32_t column0 = int16_t((uint32_t(destination16) >> 16) & 0xFFFF);
  CellRangeWriter writer(destination);
  // A copy within one table reads the cells as the copy has left them so far.
  const auto read = [&](CellRecord* cell, int32_t row, int32_t column) {
    // For an overlapping copy this matters: rows 0 to 2 copied to row 1 of the same table read row
    // 1 after it has received row 0, so where each source cell is present, row 0 repeats
    // downwards.
    return source == destination ? writer.Get(cell, row, column)
                                 : GetCell(source, cell, row, column);
  };
  for (int32_t row = r.top; row <= r.bottom; ++row) {
    for (int32_t column = r.left; column <= r.right; ++column) {
      CellRecord cell;
      if (read(&cell, row, column) != kStatusOK) continue;
      if (writer.Set(&cell, row0 + row - r.top, column0 + column - r.left,
                     CellRangeWriter::Mode::KeepFormat)) {
        // Finishing here keeps the cells copied before the failure.
        writer.Finish();
        return 0;
      }
    }
  }
  return writer.Finish() == kStatusOK ? 1 : 0;
}

PWStatus TransposeFrontSheet(int32_t regenerationArgument, int32_t* droppedCells) {
  if (droppedCells) *droppedCells = 0;
  SheetSummary sheet;
  if (!GetFrontSheet(&sheet)) return kStatusNoFrontSheet;
  Handle link = sheet.dataLink;
  SetFrontDocDirty(true);
  ClearFrontToolTracking();
  // The core's confirmation step confirms in every case, so the answer only flushes.
  NotifyChangedColumns(sheet.id, 0, kSheetLastColumn);

  int32_t lastRow = 0, lastColumn = 0;
  if (PWStatus s = DataLinkGetUsedExtent(link, &lastRow, &lastColumn)) return s;
  CellRect r{0, 0, lastRow, lastColumn};
  if (PWStatus s = DataLinkGetRange(link, kTransposeKinds, &r)) return s;
  int32_t maxRow = 0, maxColumn = 0;
  if (PWStatus s = DataLinkGetMaxExtent(link, &maxRow, &maxColumn)) return s;
  // The target swaps the corners and is cut to the sheet's maximum. Rows 0 to 9 by columns 0 to 2
  // become rows 0 to 2 by columns 0 to 9; with a maximum column of 7, the right edge is 7 and old
  // rows 8 and 9 have no place.
  CellRect t{r.left, r.top, std::min(r.right, maxRow), std::min(r.bottom, maxColumn)};
  // When even the first target row or column lies past the maximum, the command stops before any
  // cell is changed.
  if (t.bottom < t.top || t.right < t.left) return kStatusCellOutsideTable;

  Handle work = NewCellTable();
  if (!work) return kStatusOutOfMemory;
  // The work table uses the sheet's own coordinates instead of starting at (0, 0), so the later
  // copy takes t both as source and as destination corner.
  PWStatus status = ResetCellTable(work, t.bottom, t.right);
  int32_t dropped = 0;
  if (!status) {
    CellRangeWriter writer(work);
    for (int32_t row = r.top; row <= r.bottom && !status; ++row) {
      for (int32_t column = r.left; column <= r.right && !status; ++column) {
        CellRecord cell;
        if (DataLinkGetCellText(link, &cell, row, column) != kStatusOK) continue;
        if (column > t.bottom || row > t.right) {
          // Cells without content are left out of the count, so losing only empty strings is still
          // a full success.
          if (CellHasContent(cell)) ++dropped;
          continue;
        }
        // Row and column change places: the cell at row 7, column 2 goes to row 2, column 7.
        status = writer.Set(&cell, column, row);
      }
    }
    const PWStatus stored = writer.Finish();
    if (!status) status = stored;
  }

  // The old cells are kept aside first, so that a failure while the sheet is rewritten can put
  // them back.
  Handle backupR = nullptr, backupT = nullptr;
  if (!status) {
    // Both rectangles are saved because neither need contain the other: a tall r of 10 by 3 turns
    // into a t of 3 by 10, which reaches columns that r does not have. Both copies are taken
    // before the clearing.
    backupR = BackUpSheetRange(link, r);
    backupT = BackUpSheetRange(link, t);
    if (!backupR || !backupT) status = kStatusOutOfMemory;
  }
  if (!status) {
    // Clearing has to come before the copy, which skips missing cells and would leave old values
    // showing between the new ones. The arguments go top, bottom, left, right, unlike the order in
    // CellRect.
    status = DataLinkClearRange(link, r.top, r.bottom, r.left, r.right, 0);
    if (!status) status = CopyCellRangeStatus(work, link, t, t.top, t.left);
    if (status) {
      RestoreSheetRange(backupT, link, t);
      RestoreSheetRange(backupR, link, r);
    }
  }
  // The backups may still be null here, as when the work table could not be filled; work itself is
  // known to exist.
  DisposeHandleChecked(backupR);
  DisposeHandleChecked(backupT);
  pwml_DisposeHandle(work);
  if (status) return status;

  SetFrontSheetFlags(sheet.flags & ~kSheetChangedFlag);
  // The old columns lost their cells and the new ones gained them: note both.
  const int32_t last = std::min<int32_t>(std::max(r.right, t.right), INT16_MAX);
  NoteChangedColumns(sheet.id, 0, int16_t(last));
  RegenerateChangedCharts(regenerationArgument);
  if (droppedCells) *droppedCells = dropped;
  return dropped ? kStatusTransposeCellsDropped : kStatusOK;
}

Handle ExtractFrontSheetRange(const CellRect& rect) {
  SheetSummary sheet;
  if (!GetFrontSheet(&sheet)) return nullptr;
  return ExtractCellRange(rect, sheet.id, 0);
}

int16_t CopyListedCells(Handle sourceLink, Handle destinationLink, const CellRect* rect,
                        Handle listed) {
  if (MemoryIsLow()) return 0;
  CellRect r = rect ? *rect : CellRect{0, 0, kSheetLastRow, kSheetLastColumn};
  // A range the link cannot give counts as nothing to copy, so the answer is 1 and not a failure.
  if (DataLinkGetRange(sourceLink, kListedKinds, &r) != kStatusOK) return 1;
  // Trailing bytes short of a full 16 are ignored. An invalid handle gives no rectangles, and then
  // no cell is copied.
  const int32_t n = IsValidHandle(listed) ? int32_t(pwml_GetHandleSize(listed) / 16) : 0;
  // The rectangles are decoded once into a vector, so the cell loops do not go back to the
  // handle's block.
  std::vector<CellRect> rects(size_t(std::max(n, 0)));
  for (int32_t i = 0; i < n; ++i) {
    const char* p = *listed + 16 * i;
    rects[size_t(i)] = {pwbytes::GetI32LE(p), pwbytes::GetI32LE(p + 4), pwbytes::GetI32LE(p + 8),
                        pwbytes::GetI32LE(p + 12)};
  }
  for (int32_t row = r.top; row <= r.bottom; ++row) {
    for (int32_t column = r.left; column <= r.right; ++column) {
      // The listed rectangles are in source sheet coordinates with inclusive edges. A cell covered
      // by two of them is still copied once.
      const bool listedCell = std::any_of(rects.begin(), rects.end(), [&](const CellRect& l) {
        return row >= l.top && row <= l.bottom && column >= l.left && column <= l.right;
      });
      if (!listedCell) continue;
      CellRecord cell;
      if (DataLinkGetCellText(sourceLink, &cell, row, column) != kStatusOK ||
          !CellHasContent(cell))
        continue;
      // Positions count from the corner of r as DataLinkGetRange left it: if r starts at row 3,
      // column 1, the cell at row 5, column 4 goes to row 2, column 3.
      if (DataLinkSetCellValue(destinationLink, &cell, row - r.top, column - r.left)) return 0;
    }
  }
  return 1;
}

void SetCellEntryKind(CellRecord* cell, int16_t entryKind) {
  uint8_t flags = 0, kind = 0;
  switch (entryKind) {
    case 256:
    case 257: flags = kCellNumber; kind = 0; break;
    case 258: flags = kCellNumber; kind = 3; break;
    case 259: flags = kCellNumber; kind = 2; break;
    case 260: flags = kCellNumber | kCellDateTime; kind = 0x81; break;
    case 261: flags = kCellNumber | kCellDateTime; kind = 0xA0; break;
    case 262: flags = kCellNumber | kCellDateTime; kind = 0xA1; break;
    default: return;
  }
  // The format field is read only when its flag says it is set; otherwise it counts as 0, meaning
  // none.
  const uint16_t present = (cell->flags & kCellHasFormat) ? cell->v.number.format : 0;
  // The top bit of the format separates the date and time kinds from the plain numbers. A present
  // format of 0x0300 survives entry kind 259, but entry kind 260 replaces it with 0x8100.
  const bool sameClass = (present & 0x8000) == (uint16_t(kind) << 8 & 0x8000);
  if (!(present != 0 && sameClass)) cell->v.number.format = uint16_t(kind) << 8;
  // The flags are replaced, not merged, so whatever kind the cell had before is gone.
  cell->flags = flags | kCellHasFormat;
}

int16_t SetFrontSheetFlag(bool on) {
  SheetSummary sheet;
  if (!GetFrontSheet(&sheet)) return 1;
  // The whole flag word is written back, so the other bits have to come from the summary just
  // read.
  SetFrontSheetFlags(on ? (sheet.flags | kFrontSheetFlag40) : (sheet.flags & ~kFrontSheetFlag40));
  return 1;
}

int16_t PasteTextAsData(PWStatus* status) {
  PWStatus ignored = kStatusOK;
  // Binding to a local lets the rest write the reason without testing for a null status.
  PWStatus& result = status ? *status : ignored;
  Handle text = pwml_NewHandle(0);
  if (!text) {
    result = kStatusOutOfMemory;
    return 0;
  }
  int32_t offset = 0;
  // The answer is a byte count or a negative error. Only memFullErr is reported as lack of memory;
  // zero and the other errors mean there is no text.
  const int32_t n = pwml_GetScrap(text, kScrapTypeText, &offset);
  if (n <= 0) {
    pwml_DisposeHandle(text);
    result = n == memFullErr ? kStatusOutOfMemory : kStatusNoScrapText;
    return 0;
  }
  Handle table = ParseTextToCellTable(text, 0, &result);
  pwml_DisposeHandle(text);
  // The parser has already put its reason in result.
  if (!table) return 0;
  // The clipboard is emptied only after a successful parse, so text that gives no table stays on
  // it. The table is not disposed of here, because the private scrap holds it.
  ClearScrap();
  SetPrivateScrap(kPrivateScrapCellTable, table, nullptr);
  result = kStatusOK;
  return 1;
}

int16_t AddFrontSheet(bool sameKind) {
  Handle doc = FrontDocument(GetCurrentCanvasPort());
  const ::SheetEntry* front = doc ? GetCurrentSheet(doc) : nullptr;
  // Without a document or a current sheet this is false, and the call below does its own check of
  // the document.
  const bool kind1 = sameKind && front && (front->sheetFlags & kFrontSheetKind1);
  return AddSheetToFrontDocument(kind1 ? 1 : 0);
}

int16_t AddFrontSheetOfKind1() { return AddSheetToFrontDocument(1); }

int16_t RegenerateFrontCharts() {
  RegenerateDocCharts(true, true);
  return 1;
}

int16_t RecalculateFrontSheet() {
  SheetSummary sheet;
  if (GetFrontSheet(&sheet)) RecalculateColumnFormulas(sheet.id);
  GrafPtr port = GetCurrentCanvasPort();
  Rect area;
  if (port && GetSubViewRect(port, &area, false)) {
    GrafPtr saved = nullptr;
    pwml_GetPort(&saved);
    // InvalRect works on the current port, so the canvas port is made current for it and the
    // former one put back.
    pwml_MacSetPort(port);
    pwml_InvalRect(&area);
    pwml_MacSetPort(saved);
  }
  return 1;
}

int16_t RegenerateFrontWindowChart() {
  if (GrafPtr port = GetCurrentCanvasPort()) RegenerateDocSelectedChart(port);
  return 1;
}

int16_t FrontWindowShowsDataSheet() {
  return FrontWindowKind(GetCurrentCanvasPort()) == kWindowKindDataSheet ? 1 : 0;
}

int16_t FrontSheetSelectionIsColumn() {
  if (!FrontWindowShowsDataSheet()) return 0;
  Handle doc = FrontDocument(GetCurrentCanvasPort());
  const ::SheetEntry* front = doc ? GetCurrentSheet(doc) : nullptr;
  // Only the first selection is tested, and only its rows; how many columns it spans plays no
  // part.
  return front && front->firstSelection[0] == 0 && front->firstSelection[2] == kSheetLastRow ? 1 : 0;
}

int16_t FrontDocumentHasSheets() {
  Handle doc = FrontDocument(GetCurrentCanvasPort());
  return doc && DocRecordOf(doc)->sheetCount > 0 ? 1 : 0;
}

int16_t FrontWindowKindIs(int16_t kind) {
  GrafPtr port = GetCurrentCanvasPort();
  // The port test is needed for a kind of -1, which would otherwise match the answer for a null
  // port.
  return port && FrontWindowKind(port) == kind ? 1 : 0;
}

// These entries keep no state and do no work; the digit after Answer in each name is the value
// returned.
int16_t DataCommandAnswer0_1() { return 0; }
int16_t DataCommandAnswer0_2() { return 0; }
int16_t DataCommandAnswer0_3() { return 0; }
int16_t DataCommandAnswer0_4() { return 0; }
int16_t DataCommandAnswer0_5() { return 0; }
int16_t DataCommandAnswer0_6() { return 0; }
int16_t DataCommandAnswer0_7() { return 0; }
int16_t DataCommandAnswer0_8() { return 0; }
int16_t DataCommandAnswer0_9() { return 0; }
int16_t DataCommandAnswer0_10() { return 0; }
int16_t DataCommandAnswer1_1() { return 1; }
int16_t DataCommandAnswer1_2() { return 1; }
int16_t DataCommandAnswer1_3() { return 1; }
int16_t DataCommandAnswer1_4() { return 1; }
int16_t DataCommandAnswer1_5() { return 1; }
int16_t DataCommandAnswer1_6() { return 1; }
void DataCommandNoAnswer1() {}
void DataCommandNoAnswer2() {}
void DataCommandNoAnswer3() {}
