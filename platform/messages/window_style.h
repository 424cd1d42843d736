#pragma once
// The style words of a window, the order of its children and its place in its parent: what the
// controls that lay out and frame their child windows read and change.
#include <vector>

#include "platform/messages/window.h"

namespace pwmessages {

// 0 for a dead handle. The setters return the old word; WS_VISIBLE in the style word follows
// ShowWindow, so setting it does not show or hide the window. A client or static edge in the
// extended style takes its place at once (as a frame change would), inside the window rectangle.
DWORD GetWindowStyle(HWND hwnd);
DWORD SetWindowStyle(HWND hwnd, DWORD style);
DWORD GetWindowExStyle(HWND hwnd);
DWORD SetWindowExStyle(HWND hwnd, DWORD exStyle);

// The live children of a window in creation order, which stands for the sibling chain.
std::vector<HWND> ChildWindows(HWND parent);
// The window rectangle (the client area with its edge) in the parent's client coordinates (screen
// for a top-level window); false for a dead handle.
bool GetWindowRectInParent(HWND hwnd, RECT* rect);
// Gives the widget behind the window the keyboard focus; false for a dead or headless window.
bool SetFocus(HWND hwnd);

}  // namespace pwmessages
