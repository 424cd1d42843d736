#include "document/restore_list_procs.h"

#include "objects/restore_procs.h"

namespace {
RestoreObjectProcsProc gRestore = nullptr;
}

RestoreObjectProcsProc SetRestorePageObjectProcs(RestoreObjectProcsProc proc) {
  RestoreObjectProcsProc old = gRestore;
  gRestore = proc;
  return old;
}

void RestorePageObjectProcs(Handle objectList) {
  // A list read from a file has no procedures and no owner links; the engine's restore gives
  // them back. A kind without a procedure leaves the rest of its list without any, which the
  // read itself outlives.
  if (gRestore) gRestore(objectList);
  else RestoreObjectProcs(objectList);
}
