/*
 * Holds a pointer to the installed editor table that is never null, because an empty default table
 * stands in when none is given.
 */
#include "model/canvas_editor_services.h"

namespace {
const CanvasEditorServices kNone{};
const CanvasEditorServices* gEditorServices = &kNone;
}  // namespace

void SetCanvasEditorServices(const CanvasEditorServices* services) {
  gEditorServices = services ? services : &kNone;
}
bool CanvasEditorServicesInstalled() { return gEditorServices != &kNone; }
const CanvasEditorServices& GetCanvasEditorServices() { return *gEditorServices; }
