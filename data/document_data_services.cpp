#include "data/document_data_services.h"

#include "core/keyed_store.h"
#include "data/cell_table.h"
#include "data/changed_ranges.h"
#include "data/old_text_objects.h"
#include "model/document_services.h"
#include "toolbox/memory.h"

namespace {

// A sparse store set up as a cell table, as a new data sheet holds it.
Handle NewSheetCellTable() {
  Handle table = NewKeyedStore(kKeyedStoreSparse);
  if (table && (InitCellTable(table) != 0 || ResetCellTable(table, 1, 1) != 0)) {
    pwml_DisposeHandle(table);
    table = nullptr;
  }
  return table;
}

}  // namespace

void InstallDocumentDataServices() {
  DocumentServices services = GetDocumentServices();
  services.newCellTable = NewSheetCellTable;
  services.initDataChangeList = InitDataChangeList;
  services.noteChangedColumns = NoteChangedColumns;
  services.notifyChangedColumns = NotifyChangedColumns;
  SetDocumentServices(services);
  old_text::InstallOldTextConversion();  // the old text objects of version-4 pages
}
