#include "document/restore_procs_seam.h"

namespace {
RestoreObjectProcsProc gRestore = nullptr;
}

RestoreObjectProcsProc SetRestoreObjectProcs_seam(RestoreObjectProcsProc proc) {
  RestoreObjectProcsProc old = gRestore;
  gRestore = proc;
  return old;
}

void RestoreObjectProcs_seam(Handle objectList) {
  if (gRestore) gRestore(objectList);
}
