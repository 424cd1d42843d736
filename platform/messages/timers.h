#pragma once
// Timers: a QTimer per timer posts WM_TIMER (wParam the id, lParam the timer procedure) to the
// window's queue, at most one waiting per timer, as the system does. Timers run on the calling
// thread's Qt event loop, so they fire while Qt runs events (a loop, DispatchWaiting).
#include <cstddef>
#include <cstdint>

#include "platform/win32/types.h"

namespace pwmessages {

using TIMERPROC = void (*)(HWND, UINT, uintptr_t, DWORD);

// With a window: starts or restarts the timer id of that window and answers id (0 for a dead
// window). With window 0: a new timer of the thread with an id of its own, which is answered;
// its messages go to the procedure. Intervals below 10 ms count as 10 ms.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC proc);
// Stops the timer and drops its waiting message; false when there was no such timer.
bool KillTimer(HWND hwnd, uintptr_t id);
size_t ActiveTimerCount();
// Posts the timer's message as its interval ending would; for tests. False for no such timer.
bool FireTimerNow(HWND hwnd, uintptr_t id);

}  // namespace pwmessages
