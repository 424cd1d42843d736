#pragma once
// The application's shared progress window, as the data exchange reaches it: the one the
// application object made at start-up; without an application object the first request makes one
// with the progress window maker and keeps it. Tests put a window of their own in place, or none.
#include "output/progress_window_maker.h"

// Null when there is none.
CProgressWindow* GetAppProgressWindow();
// Puts a window (not owned; null for none) in place of the kept one.
void SetAppProgressWindow(CProgressWindow* window);
// Back to the kept window.
void ResetAppProgressWindow();
