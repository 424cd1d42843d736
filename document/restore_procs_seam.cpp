#include "document/restore_procs_seam.h"

#include "document/stream_object_seam.h"

namespace {
RestoreObjectProcsProc gRestore = nullptr;
}

RestoreObjectProcsProc SetRestoreObjectProcs_seam(RestoreObjectProcsProc proc) {
  RestoreObjectProcsProc old = gRestore;
  gRestore = proc;
  return old;
}

void RestoreObjectProcs_seam(Handle objectList) {
  // Without the engine's own restore, the stream's: a list read from a file has no procedures
  // and no owner links, and drawing or exporting it would use what the file held there.
  if (gRestore) gRestore(objectList);
  else pwstream::RestoreObjectProcs_seam(objectList);
}
