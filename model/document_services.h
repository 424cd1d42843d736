#pragma once
// What a document record asks of the layers above the core: the cell table of a new data sheet
// and the list of changed data ranges (the data layer), and the disposal of its chart list with
// each chart's stores (the chart engine). Each layer installs its steps at start-up, before the
// core starts. Without them a data sheet gets no cell table, a chart list is freed with the stores
// its entries name, and no change is tracked.
#include <cstdint>

#include "core/status.h"
#include "toolbox/pwml.h"

struct PageEntry;

struct DocumentServices {
  // An initialised empty cell table of one row and one column; nil when it cannot be made.
  Handle (*newCellTable)() = nullptr;
  PWStatus (*initDataChangeList)() = nullptr;
  PWStatus (*noteChangedColumns)(int16_t sheetId, int16_t firstColumn, int16_t lastColumn) = nullptr;
  // Non-zero when a chart uses the change.
  int16_t (*notifyChangedColumns)(int16_t sheetId, int16_t firstColumn, int16_t lastColumn) = nullptr;
  // Frees the list, each chart's stores and whatever the engine keeps of them.
  void (*disposeChartList)(Handle list) = nullptr;
  // The regeneration driver: the charts of the current canvas's document that need it, and the
  // current chart of a port; false when a chart failed.
  bool (*regenerateAllCharts)(bool regenerate, bool refreshTitles) = nullptr;
  bool (*regenerateSelectedChart)(GrafPtr port) = nullptr;
};

// Returns the steps replaced.
DocumentServices SetDocumentServices(const DocumentServices& services);
DocumentServices GetDocumentServices();

// The installed steps, or what stands for them without one.
Handle NewDocCellTable();                    // nil
PWStatus InitDocChangeList();                // kStatusOK, nothing kept
PWStatus NoteDocChangedColumns(int16_t sheetId, int16_t firstColumn, int16_t lastColumn);  // kStatusOK
int16_t NotifyDocChangedColumns(int16_t sheetId, int16_t firstColumn, int16_t lastColumn);  // 0
void DisposeDocChartList(Handle list);       // the entries' stores, then the list
bool RegenerateDocCharts(bool regenerate, bool refreshTitles);  // false
bool RegenerateDocSelectedChart(GrafPtr port);                  // false

// What a document record asks of the object engine: the disposal of a page's object list with
// its objects, and the records of a page whose window opens first. The engine installs them at
// start-up; without them an object list is freed as one block and no page window opens (0).
struct DocumentObjectServices {
  void (*disposeObjectList)(Handle list, GrafPtr port) = nullptr;
  int16_t (*openPageWindow)(PageEntry* entry) = nullptr;
};

// Returns the steps replaced.
DocumentObjectServices SetDocumentObjectServices(const DocumentObjectServices& services);
bool DocumentObjectServicesInstalled();  // false while the least form stands

void DisposePageObjectList(Handle list, GrafPtr port);
int16_t OpenDocPageWindow(PageEntry* entry);
