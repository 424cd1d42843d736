#include "ui/layout/layout_pages_seam.h"

int16_t AttachLayoutPage_seam(void*, int32_t, int16_t, bool) { return -1; }

int BackgroundName_seam(CBkDrawingWnd*, int, char16_t* buffer) {
  if (buffer) buffer[0] = 0;
  return 0;
}

int RenameBackground_seam(CBkDrawingWnd*, int, const QString&) { return 0; }

int SelectBackground_seam(CBkDrawingWnd*, int) { return 0; }
