#include "ui/layout/bk_drawing_wnd_seam.h"

IMPLEMENT_DYNAMIC(CBkDrawingWnd, CDrawingWnd)

void CBkDrawingWnd::EditBackground(int16_t backgroundId) { lastEditedBackground = backgroundId; }

void CBkDrawingWnd::EndBackgroundEdit() {}

int CBkDrawingWnd::GetBackgroundCount(uint32_t) { return 0; }

int CBkDrawingWnd::GetBackgroundIndex(uint32_t) { return -1; }
