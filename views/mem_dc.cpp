/*
 * Lets painting code draw into a bitmap that reaches the target in one copy. The constructor
 * chooses between a memory context with the target's mapping and, for a raster printer, the
 * target's own contexts; m_bMemDC keeps that choice, and the destructor copies and frees only in
 * the first case. The target has to outlive this object, since the destructor draws on it.
 */
#include "views/mem_dc.h"

#include "platform/gdi/gdi.h"

namespace {

bool IsPrinting(HDC dc) { return GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER; }

}  // namespace

CMemDC::CMemDC(CDC* target, const RECT* rect) : m_pDC(target) {
  // m_bMemDC is still false here, so the destructor neither copies nor frees anything.
  if (!target || !target->m_hDC) return;
  const HDC dc = target->m_hDC;
  if (rect)
    m_rect = *rect;
  else
    GetClipBox(dc, &m_rect);
  m_bMemDC = !IsPrinting(dc);
  if (m_bMemDC) {
    m_hDC = m_hAttribDC = CreateCompatibleDC(dc);
    POINT corners[2] = {{m_rect.left, m_rect.top}, {m_rect.right, m_rect.bottom}};
    // Bitmaps are measured in device pixels, while the rect is in logical units.
    LPtoDP(dc, corners, 2);
    const int width = corners[1].x - corners[0].x, height = corners[1].y - corners[0].y;
    // An empty area still gets a bitmap of 1 by 1, so there is one to select.
    m_bitmap = CreateCompatibleBitmap(dc, width > 0 ? width : 1, height > 0 ? height : 1);
    m_oldBitmap = SelectObject(m_hDC, m_bitmap);
    SetMapMode(m_hDC, GetMapMode(dc));
    SIZE extent{};
    GetWindowExtEx(dc, &extent);
    SetWindowExtEx(m_hDC, extent.cx, extent.cy, nullptr);
    GetViewportExtEx(dc, &extent);
    SetViewportExtEx(m_hDC, extent.cx, extent.cy, nullptr);
    DPtoLP(dc, corners, 2);
    m_rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // The area's corner falls on the bitmap's first pixel, so callers draw with the target's own
    // logical coordinates.
    SetWindowOrgEx(m_hDC, m_rect.left, m_rect.top, nullptr);
  } else {
    m_hDC = target->m_hDC;
    m_hAttribDC = target->m_hAttribDC;
  }
  const HBRUSH background = CreateSolidBrush(GetBkColor(dc));
  FillRect(m_hDC, &m_rect, background);
  DeleteObject(background);
}

CMemDC::~CMemDC() {
  if (m_bMemDC) {
    BitBlt(m_pDC->m_hDC, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_hDC,
           m_rect.left, m_rect.top, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(m_hDC, m_oldBitmap);
    DeleteObject(m_bitmap);
    DeleteDC(m_hDC);
  }
  // A borrowed target's contexts stay the target's.
  m_hDC = m_hAttribDC = 0;
}
