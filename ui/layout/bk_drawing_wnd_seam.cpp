/*
 * Counts the runs asked for and answers each one with IDCANCEL.
 */
#include "ui/layout/bk_drawing_wnd_seam.h"

#include "platform/win32/dialogs.h"

namespace {
int applicatorRuns = 0;
}  // namespace

int RunBackgroundApplicator_seam(CBkDrawingWnd*) {
  ++applicatorRuns;
  return IDCANCEL;
}

int BackgroundApplicatorRuns_seam() { return applicatorRuns; }
