#pragma once
// The document record of the core: a fixed header followed by one SheetEntry per sheet, and the
// PageEntry list in a second handle. The record is a stored format: handles, ports and the bridge
// are 32-bit slots, and every offset below is binding.
#include <cstddef>
#include <cstdint>

#include "core/doc_record_layout.h"
#include "core/window_record.h"
#include "toolbox/pwml.h"

// A page's title: a length byte, then the longest prefix of the UTF-8 name of at most 63 bytes
// that ends on a character boundary; the rest of the field cleared.
void SetPageEntryTitle(PageEntry* entry, const char* utf8, size_t length);

// (GetDocRecordBridge: core/doc_record_layout.h)
void SetDocRecordBridge(Handle doc, PWDocumentBridge* bridge);

uint32_t GetDocFlags(Handle doc);
void SetDocFlags(Handle doc, uint32_t flags);

// Record.
Handle NewDocRecord();
int16_t DisposeDocRecord(Handle doc, int16_t disposeAll, uint32_t keepMask);
void InitIdTables(Handle doc, int32_t value);
int16_t RebuildIdTables(Handle doc);
void InitDocInfo(Handle doc);
void SetUpPageSettings(Handle doc);
void ClearPrintRecords(Handle doc);
// A length in a display unit as 1/256 point.
double UnitToPageUnits(int16_t unit, double value);

// Sheets.
int16_t AddDataSheet(uint32_t bridgeIdOrNil, Handle doc, bool noLink);
int16_t AddSheet(GrafPtr port, Handle doc, int16_t kind);
// Points the data block of the current document's chart of chartRef (a chart object info: its id
// at +2, its sheet at +12) at a data sheet: the last made
// sheet when it is one, else the first data sheet, else a new one; a changed id goes to +12 and
// to the sheet's data bridge. The sheet id, -1 without a data block.
int16_t SyncChartDataSheet(void* chartRef);
int16_t DeleteSheet(int16_t id);
SheetEntry* FindSheet(Handle doc, int16_t id);
int16_t FindSheetIndex(Handle doc, int16_t id);
Handle GetSheetDataLink(Handle doc, int16_t id);
SheetEntry* GetCurrentSheet(Handle doc);
SheetEntry* GetFrontSheet();
int16_t SetCurrentSheet(Handle doc, int16_t id);
int16_t FirstDataSheetId(Handle doc);
int16_t NextDataSheetId(Handle doc, int16_t id, bool searchBack);
// The first data sheet without cells, else a new one from the data bridge of the first data
// sheet's link (0 when none can be made); 0 at once with onlyTest.
int16_t FindOrCreateDataSheet(GrafPtr port, Handle doc, bool onlyTest);
int16_t NextSheetId();
int16_t FindKind16SheetId();
int16_t FindKind8SheetId();
void SaveSheetScroll(GrafPtr port);

// Pages. A (id, kind) pair packs the id in the low word and the window kind in the high word.
int16_t AddPage(GrafPtr port, int16_t kind, int16_t idOrNew);
int16_t AppendPageEntry(Handle doc);
int16_t FindPage(Handle doc, int16_t id, PageEntry** outPtr);
int16_t GetPageById(Handle doc, int16_t id, PageEntry* outEntry);
Handle GetPageWindowRecord(Handle doc, int16_t id);
int16_t GetPortPageId(GrafPtr port);
int16_t FindPageByKindBits(int16_t bits);
int16_t FindPageByWindowFlags(Handle doc, uint32_t mask, PageEntry** outPtr);
int16_t RemovePageEntry(GrafPtr port, int16_t id);
int16_t DeletePage(Handle doc, int16_t id);
int16_t ClosePage(GrafPtr port, int16_t id);
int16_t NeighbourPageOfSameKind(int32_t ref);

int16_t ClearPageLinks(int16_t id);
// Closes the sheet or page |idWithSign| of a window kind; ref is the (id, kind) pair whose
// neighbour succeeds a closed page. The delete or close result, or the flush status.
int16_t CloseWindowOfKind(GrafPtr port, int16_t idWithSign, int32_t ref, int16_t kind);

// Ports: out[0] the id, out[1] the window kind.
void GetPortWindowKind(GrafPtr port, int16_t out[2]);
int16_t ShowSheetInPort(GrafPtr port, Handle doc, int16_t id);
// The high word a window kind, the low word an id.
void SetPortWindow(GrafPtr port, int32_t idAndKind);
