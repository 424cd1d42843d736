#pragma once
// DrawFrameControl for the one frame control the program draws: the scroll bars' size grip,
// three diagonal ridges in the button highlight and shadow colours toward the bottom-right corner.
#include "platform/win32/types.h"

inline constexpr UINT DFC_SCROLL = 3;
inline constexpr UINT DFCS_SCROLLSIZEGRIP = 0x0008;

// FALSE for any other control or a null rectangle.
BOOL DrawFrameControl(HDC dc, const RECT* rect, UINT type, UINT state);
