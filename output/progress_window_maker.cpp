/*
 * Makes progress windows through a replaceable maker, which by default gives a window that only
 * records what it is told.
 */
#include "output/progress_window_maker.h"

namespace {

CProgressWindow* MakeHeadless(HWND) { return new CProgressWindow; }
ProgressWindowMaker gMaker = &MakeHeadless;

}  // namespace

void CProgressWindow::Show(bool show, HWND, const QString& text) {
  shown_ = show;
  text_ = text;
}

void CProgressWindow::SetProgress(int32_t percent) { progress_ = percent; }

// The maker is never null, so MakeProgressWindow can call it untested.
void SetProgressWindowMaker(ProgressWindowMaker maker) { gMaker = maker ? maker : &MakeHeadless; }
bool ProgressWindowMakerInstalled() { return gMaker != &MakeHeadless; }

CProgressWindow* MakeProgressWindow(HWND parent) { return gMaker(parent); }
