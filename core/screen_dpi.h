#pragma once
// The screen resolution that output and page-coordinate conversions scale by.
#include <cstdint>

// The value kept by the output layer once it has read it, else the core's cached screen value.
int32_t GetScreenDpiX();
// Keeps a value (0 forgets it, so the core's value is used again).
void SetScreenDpiX(int32_t dpi);

// Vertical pixels per inch of the screen, read from the virtual screen; font heights scale by it.
int32_t GetScreenDpiY();
