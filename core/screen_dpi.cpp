/*
 * Answers the horizontal resolution from a kept value unless that is 0; the vertical one has no
 * such override.
 */
#include "core/screen_dpi.h"

#include "core/window_records.h"

namespace {
int32_t gScreenDpiX = 0;
}

int32_t GetScreenDpiX() { return gScreenDpiX ? gScreenDpiX : GetScreenLogPixelsX(); }

void SetScreenDpiX(int32_t dpi) { gScreenDpiX = dpi; }

int32_t GetScreenDpiY() { return GetScreenLogPixelsY(); }
