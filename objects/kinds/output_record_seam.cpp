/*
 * Holds one process-wide flag, and the port passed in is ignored.
 */
#include "objects/kinds/output_record_seam.h"

namespace {
bool gGdipSwitch = true;
}  // namespace

bool PortGdipSwitchOn(GrafPtr) { return gGdipSwitch; }

bool SetGdipSwitch(bool on) {
  const bool old = gGdipSwitch;
  gGdipSwitch = on;
  return old;
}
