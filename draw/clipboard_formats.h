#pragma once
// The drawing side's clipboard formats: the two private formats and the tables of formats that
// paste and paste special offer, in their order of preference.
#include <cstdint>

struct OLEUIPASTEENTRY;  // platform/win32/clipboard.h

inline constexpr int kFullPasteEntries = 7;
inline constexpr int kCanvasPasteEntries = 5;
inline constexpr int kPasteTextChars = 64;

// First call only: registers the two formats, loads the nine strings and fills both tables.
// 1, or 0 when a string failed to load (the rest is still done).
int16_t SetupWindowsClipboardFormats();
uint32_t GetLibraryClipboardFormat();  // "CF_PW60Library"
uint32_t GetDrawingClipboardFormat();  // "CF_PW60Drawing"
const OLEUIPASTEENTRY* GetPasteEntries();
const OLEUIPASTEENTRY* GetCanvasPasteEntries();
// Tests make the next call set up again.
void ResetWindowsClipboardFormats();
