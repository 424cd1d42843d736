/*
 * One word at file scope latches the earliest non-zero status; taking it re-arms the latch.
 */
#include "objects/kinds/write_status.h"

namespace {
int16_t gWriteStatus = 0;
}  // namespace

void NoteObjectWriteStatus(int16_t status) {
  if (status != 0 && gWriteStatus == 0) gWriteStatus = status;
}

int16_t TakeObjectWriteStatus() {
  const int16_t status = gWriteStatus;
  gWriteStatus = 0;
  return status;
}
