/*
 * Paints the grip's background over the whole rectangle, then strokes its ridges with two
 * temporary pens, restoring the caller's pen but not the current position.
 */
#include "platform/gdi/frame_control.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

BOOL DrawFrameControl(HDC dc, const RECT* rect, UINT type, UINT state) {
  // Only the low byte selects the control, so higher state flags are accepted and ignored.
  if (!dc || !rect || type != DFC_SCROLL || (state & 0xFF) != DFCS_SCROLLSIZEGRIP) return FALSE;
  const HBRUSH face = CreateSolidBrush(pwscreen::GetSysColor(COLOR_BTNFACE));
  FillRect(dc, rect, face);
  DeleteObject(face);
  // The ridges start a pixel in from the corner, a highlight line and two shadow lines each.
  const int size = std::min(rect->right - rect->left, rect->bottom - rect->top);
  const HPEN light = CreatePen(0, 1, pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT));
  const HPEN shadow = CreatePen(0, 1, pwscreen::GetSysColor(COLOR_BTNSHADOW));
  const HGDIOBJ old = SelectObject(dc, light);
  // A size of 16 gives d = 3, 7 and 11; below 6 no ridge is drawn.
  for (int d = 3; d + 2 < size; d += 4) {
    for (int k = 0; k < 3; ++k) {
      SelectObject(dc, k == 0 ? light : shadow);
      const int o = d + k;
      MoveToEx(dc, rect->right - o, rect->bottom - 1, nullptr);
      // LineTo leaves out its end point, so the last pixel is at right - 1, inside the rectangle.
      LineTo(dc, rect->right, rect->bottom - 1 - o);
    }
  }
  // Deselects both pens before they are deleted.
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(shadow);
  return TRUE;
}
