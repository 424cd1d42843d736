/*
 * Paints a rectangle with a repeated bitmap held in one process-wide handle. FillWorkspace loads
 * the tile on first need, composes the repeats in a memory bitmap of the rectangle's size and
 * copies the finished picture to the caller's device context. If the composing objects or the copy
 * fail, a solid system colour covers the area instead.
 */
#include "ui/controls/workspace_tile.h"

#include <QImage>

#include "platform/gdi/gdi.h"
#include "platform/mfc/image_list.h"
#include "platform/screen/screen.h"

namespace {

constexpr UINT kWorkspaceTileBitmap = 5165;
HBITMAP gTile = 0;

void FillWorkspaceColour(HDC dc, const RECT& area) {
  const HBRUSH brush = CreateSolidBrush(pwscreen::GetSysColor(COLOR_APPWORKSPACE));
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

}  // namespace

BOOL LoadWorkspaceTile() {
  // The old bitmap goes first, so a handle taken earlier from GetWorkspaceTile is dead after this
  // call, even when the load fails.
  if (gTile) {
    DeleteObject(gTile);
    gTile = 0;
  }
  QImage image = LoadBitmapWithFlags(kWorkspaceTileBitmap, LR_LOADMAP3DCOLORS);
  if (image.isNull()) return FALSE;
  image = image.convertToFormat(QImage::Format_ARGB32);
  // Rows of 32-bit pixels need no padding: the image's rows are the bitmap's.
  gTile = CreateBitmap(image.width(), image.height(), 1, 32, image.constBits());
  return gTile != 0;
}

HBITMAP GetWorkspaceTile() { return gTile; }

int FillWorkspace(HDC dc, const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return 0;
  if (!gTile && !LoadWorkspaceTile()) return 0;
  BITMAP tile{};
  if (!GetObject(gTile, sizeof tile, &tile) || tile.bmWidth <= 0 || tile.bmHeight <= 0) return 0;
  const int w = r.right - r.left, h = r.bottom - r.top;
  const HDC target = CreateCompatibleDC(dc);
  const HDC source = CreateCompatibleDC(dc);
  const HBITMAP composed = target && source ? CreateCompatibleBitmap(dc, w, h) : 0;
  if (!target || !source || !composed) {
    if (composed) DeleteObject(composed);
    if (source) DeleteDC(source);
    if (target) DeleteDC(target);
    FillWorkspaceColour(dc, r);
    return 0;
  }
  const HGDIOBJ oldTarget = SelectObject(target, composed);
  const HGDIOBJ oldSource = SelectObject(source, gTile);
  // Tiles crossing the right or bottom edge are clipped by the bitmap: width 100 with a 64-pixel
  // tile draws at 0 and 64, the second showing 36 columns.
  for (int y = 0; y < h; y += tile.bmHeight)
    for (int x = 0; x < w; x += tile.bmWidth) BitBlt(target, x, y, tile.bmWidth, tile.bmHeight, source, 0, 0, SRCCOPY);
  const BOOL copied = BitBlt(dc, r.left, r.top, w, h, target, 0, 0, SRCCOPY);
  if (!copied) FillWorkspaceColour(dc, r);
  // gTile must leave the device context here, or a later LoadWorkspaceTile could not delete it.
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
  DeleteObject(composed);
  return copied ? 1 : 0;
}
