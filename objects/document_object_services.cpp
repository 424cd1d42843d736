/*
 * Fills a table with the object engine's functions and hands it to the document model in one call.
 */
#include "objects/document_object_services.h"

#include "model/document_services.h"
#include "objects/canvas_window.h"
#include "objects/object_list.h"

void InstallDocumentObjectServices() {
  DocumentObjectServices services;
  services.disposeObjectList = DisposeObjectList;
  services.openPageWindow = OpenPageWindow;
  SetDocumentObjectServices(services);
}
