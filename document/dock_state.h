#pragma once
// The main window's bar layout kept in the profile for the program itself, apart from any
// document: a person who moves the bars with no document open, or who starts the program with
// none, meets the layout left last time (the documents keep the same entry, dock_state.cpp).
#include "platform/win32/types.h"

// Written as the main window closes; the library manager bar is stored hidden, as a document
// outside a container stores it.
void SaveMainWindowDockState();
// Applied at a start without a document; TRUE when a stored layout was applied.
BOOL LoadMainWindowDockState();
