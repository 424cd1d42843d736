#pragma once
// Rectangles of cells moved between a data sheet (through its data link), cell tables, and within
// a sheet. The copies answer 1 on success and 0 on failure; cells written before a failure stay.
#include <cstdint>

#include "core/status.h"
#include "data/cell_table.h"
#include "toolbox/mactypes.h"

inline constexpr int32_t kSheetLastRow = 31999;
inline constexpr int32_t kSheetLastColumn = 254;

// A new table of the sheet's cells of the rectangle, its top left at (0, 0), laid behind an empty
// keyed-store root block; nil on failure.
Handle ExtractCellRange(const CellRect& rect, int16_t sheetId, int16_t trim);
PWStatus TrimRangeToSheet(Handle link, CellRect* rect, int16_t trim);
int16_t CopySheetRangeToTable(Handle link, Handle table, const CellRect& rect, int32_t row0,
                              int32_t column0);
int16_t CopyCellRange(Handle table, Handle link, const CellRect& rect, int32_t row0,
                      int32_t column0);
// destination: the row in the low 16 bits, the column in the high 16 bits, each signed.
int16_t CopyTableRange(Handle source, Handle destination, const CellRect& rect,
                       int32_t destination16);

// Exchanges rows and columns of the front sheet's data. 0 when done; 2170 when done but cells
// that the sheet's maximum extent cannot hold were dropped (their number in *droppedCells);
// any other status leaves the sheet as it was.
PWStatus TransposeFrontSheet(int32_t regenerationArgument, int32_t* droppedCells = nullptr);

Handle ExtractFrontSheetRange(const CellRect& rect);
// rect nil means the whole sheet; listed: a handle of 16-byte rectangles.
int16_t CopyListedCells(Handle sourceLink, Handle destinationLink, const CellRect* rect,
                        Handle listed);
// The number flags and format of an entry kind 256 to 262; other kinds change nothing.
void SetCellEntryKind(CellRecord* cell, int16_t entryKind);
int16_t SetFrontSheetFlag(bool on);

// The clipboard's text as a cell table, kept as the private scrap (the clipboard is emptied). 1
// when done, else 0 with the reason in *status.
int16_t PasteTextAsData(PWStatus* status = nullptr);
// Append a sheet to the front port's document: AddFrontSheet of the front sheet's kind (numbered
// or data) when the flag is given, else a data sheet; AddFrontSheetOfKind1 a numbered sheet. 1,
// -1 when memory fails, 0 without a front port and document.
int16_t AddFrontSheet(bool sameKind);
int16_t AddFrontSheetOfKind1();
// Each answers 1.
int16_t RegenerateFrontCharts();
int16_t RecalculateFrontSheet();
int16_t RegenerateFrontWindowChart();

// Tests of the front window; each 0 or 1.
int16_t FrontWindowShowsDataSheet();
// ... and the front sheet's selection spans whole columns (rows 0 to 31999).
int16_t FrontSheetSelectionIsColumn();
int16_t FrontDocumentHasSheets();
// The front window shows a window of that kind (data sheet 2, numbered sheet 3, other sheet 4,
// sheet of kind 16 6).
int16_t FrontWindowKindIs(int16_t kind);

// Entries of the command table for data-sheet commands that do nothing here.
int16_t DataCommandAnswer0_1();
int16_t DataCommandAnswer0_2();
int16_t DataCommandAnswer0_3();
int16_t DataCommandAnswer0_4();
int16_t DataCommandAnswer0_5();
int16_t DataCommandAnswer0_6();
int16_t DataCommandAnswer0_7();
int16_t DataCommandAnswer0_8();
int16_t DataCommandAnswer0_9();
int16_t DataCommandAnswer0_10();
int16_t DataCommandAnswer1_1();
int16_t DataCommandAnswer1_2();
int16_t DataCommandAnswer1_3();
int16_t DataCommandAnswer1_4();
int16_t DataCommandAnswer1_5();
int16_t DataCommandAnswer1_6();
void DataCommandNoAnswer1();
void DataCommandNoAnswer2();
void DataCommandNoAnswer3();
