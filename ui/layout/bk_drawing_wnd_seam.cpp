#include "ui/layout/bk_drawing_wnd_seam.h"

#include "platform/win32/dialogs.h"

IMPLEMENT_DYNAMIC(CBkDrawingWnd, CDrawingWnd)

void CBkDrawingWnd::EditBackground(int16_t backgroundId) {
  lastEditedBackground = backgroundId;
  ++editCount;
  editing_ = true;
}

void CBkDrawingWnd::EndBackgroundEdit() { editing_ = false; }

int CBkDrawingWnd::GetBackgroundCount(uint32_t) { return backgroundCount_; }

namespace {
int applicatorRuns = 0;
}  // namespace

int RunBackgroundApplicator_seam(CBkDrawingWnd*) {
  ++applicatorRuns;
  return IDCANCEL;
}

int BackgroundApplicatorRuns_seam() { return applicatorRuns; }

int CBkDrawingWnd::GetBackgroundIndex(uint32_t) { return -1; }
