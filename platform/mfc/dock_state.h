#pragma once
// The class library's dock state bytes inside an archive: u32 version (2), the screen size as two
// i32 (version 2 only), a u16 bar count, then per bar: u32 id, visible, floating, horizontal, a
// point (two i32), and with version 2 u32 width and docking, with docking u32 dock id, a
// rectangle (four i32), u32 float style and a point; then a u16 count of u32 bar ids.
#include "platform/mfc/archive.h"

// A state of no bars.
void WriteEmptyDockState(CArchive& ar, int32_t screenWidth, int32_t screenHeight);
// Reads past a stored state; the number of bars it held. A version other than 1 or 2 throws
// badSchema.
int SkipDockState(CArchive& ar);
