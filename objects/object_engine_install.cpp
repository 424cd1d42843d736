/*
 * Passes list disposal and page window opening down as function pointers, so it must run before
 * code below first calls back through them.
 */
#include "objects/object_engine_install.h"

#include "core/window_records.h"
#include "model/document_services.h"
#include "objects/canvas_window.h"
#include "objects/object_list.h"
#include "objects/object_undo.h"

void InstallObjectEngineSteps() {
  SetObjectListDisposer(DisposeObjectList);
  InstallObjectUndoRecordTest();
  DocumentObjectServices services;
  services.disposeObjectList = DisposeObjectList;
  services.openPageWindow = OpenPageWindow;
  SetDocumentObjectServices(services);
}
