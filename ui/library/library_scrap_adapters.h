#pragma once
// What the clipboard and the drag between windows ask of the scrap and the placement, in their
// own shapes: the clipboard's six handles (object list first, picture second, then the charts,
// the cell tables, the font list and the data links) against the scrap's named blocks, its item
// record against an item's data, and the drag's one packed handle. Installed at start-up.
#include <cstdint>

#include "draw/clipboard_paste_procs.h"
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"
#include "ui/library/library_scrap.h"

// Where each scrap block stands among the clipboard's handles (index = handle number - 1).
inline constexpr int kClipElements = 0;
inline constexpr int kClipPicture = 1;
inline constexpr int kClipCharts = 2;
inline constexpr int kClipCellTables = 3;
inline constexpr int kClipFonts = 4;
inline constexpr int kClipDataLinks = 5;

// Moves the scrap's handles into the clipboard's order; the scrap is left empty.
void ScrapToClipboardHandles(SelectionScrap* scrap, Handle out[kScrapHandleCount]);
// An item's data borrowing the record's handles (the record keeps them).
LibraryItemData ItemDataOfRecord(const LibraryItemRecord& record);

int16_t BuildClipboardScrap(GrafPtr port, Handle scrap[kScrapHandleCount], int16_t withoutData, int32_t* styleFlag,
                            int16_t flags);
Handle ReadClipboardObjectList(Handle flat, GrafPtr port, int16_t pageId);
// The pictograph path: non-zero when the item became the pictograph of the port's chart or
// selection.
int16_t OfferLibraryItem(LibraryItemRecord* item, GrafPtr port);
// Places the item (its own data too unless noData); the new objects are the port's selection:
// first is the first of them in drawing order, count how many.
int16_t InsertLibraryItem(LibraryItemRecord* item, GrafPtr port, int32_t h, int32_t v, int16_t* first,
                          int16_t* count, int16_t noData);
// Connects the selected charts to the document's data, unless the last insertion brought their
// own data with them.
void LinkInsertedCharts(GrafPtr port, int16_t first, int16_t count);
int16_t AddItemToOpenLibrary(LibraryItemRecord* item, GrafPtr libraryPort);
// The item's six blocks as the program's library block on the clipboard; false when it could
// not be made or put there.
bool CopyLibraryItemToClipboard(const LibraryItemData& item, HWND owner);

// The drag into another window: the selection packed as one handle (the clipboard's library
// block), and placing it with its top left at a point. 1 when pasted.
Handle BuildDragScrap(GrafPtr port, int16_t mode);
int16_t PasteDragScrap(GrafPtr port, Handle scrap, LPoint at);
// The selected charts of the port, as a drop left them, built from their data; the number built.
int16_t RegenerateDroppedCharts(GrafPtr port);

// Fills the clipboard's scrap, reader and library item slots (the others stay as they are) and
// the drag's scrap procedures.
// The selection of a page moved into the library as a new item: gathered with its picture (and the
// charts' data, unless a chart's sheet is gone) and handed to the library window of the port.
void DropSelectionInLibrary(GrafPtr page, GrafPtr library);
void InstallLibraryScrapAdapters();
