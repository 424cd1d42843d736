#include "objects/object_procs.h"

// Until the OLE object kind answers for itself, its objects take the defaults: they move, select
// and delete with the rest, and a page read back keeps the procedures of the objects after one.
int16_t OLEObjectProc_seam(int16_t message, GrafPtr port, void* data) {
  return BaseObjectProc(message, port, data);
}
