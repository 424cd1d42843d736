#pragma once
// One message queue per thread. PostMessage queues (code, wParam, lParam) for a window's thread
// (or, with window 0, for the calling thread); the message is resolved when it is taken and
// dropped when its window is gone. PeekMessage looks at the queue with or without removing:
// posted and input messages in the order they came, then the quit request, then WM_PAINT for a
// window with a non-empty update region, then timer messages. In the program a Qt event delivers
// what was posted; a modal loop or a tracking loop can peek and remove first.
#include <cstddef>

#include "platform/win32/messages.h"

namespace pwmessages {

// Queues a message for the thread of hwnd (the calling thread for 0). The time is the tick
// count and pt the cursor position now. False for a dead window. Callable from any thread.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues an input message with the cursor position it happened at. Mouse moves are merged with a
// mouse move of the same window at the end of the queue, as the system does.
bool PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt);
// Requests the end of the thread's message loop.
void PostQuitMessage(int exitCode);

// Looks for a message of the calling thread's queue for filter (0: any window of the thread and
// messages posted with window 0; -1 as HWND(0xFFFFFFFF): only the latter; else that window) with
// a code in first..last (0, 0: every code). PM_REMOVE takes it out; WM_PAINT stays until the
// window is validated; the quit request is found only without a window filter. False when none
// waits.
bool PeekMessage(MSG* msg, HWND filter, UINT first, UINT last, UINT remove);
// Whether a message of that filter and range waits, without taking it.
bool MessageWaiting(HWND filter, UINT first, UINT last);
// Takes every posted message of that filter and range out of the queue without dispatching it;
// returns how many were taken. WM_PAINT and the quit request are not affected.
size_t DiscardMessages(HWND filter, UINT first, UINT last);
// Calls the procedure of the message's window (a timer message with a procedure in lParam calls
// that procedure). A message of window 0 or of a dead window goes nowhere (0).
LRESULT DispatchMessage(const MSG* msg);

// The cursor position and tick count of the message taken last by PeekMessage.
POINT GetMessagePos();
DWORD GetMessageTime();

// The number of posted messages waiting in the calling thread's queue (WM_PAINT and the quit
// request not counted); for tests and loop guards.
size_t PendingMessageCount();
// Empties the calling thread's queue and clears its quit request, for tests.
void ResetThreadQueue();

constexpr HWND kThreadMessagesOnly = 0xFFFFFFFFu;

}  // namespace pwmessages
