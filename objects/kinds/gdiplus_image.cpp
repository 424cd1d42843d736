#include "objects/object_procs.h"

// A placed bitmap image answers nothing of its own yet: a page that holds one still reads, and
// the image moves, resizes and deletes as the default does it.
int16_t GdiplusImageObjectProc(int16_t message, GrafPtr port, void* data) {
  return BaseObjectProc(message, port, data);
}
