/*
 * Paints image-list pictures pixel by pixel, in the cells of a pop-up palette and on the button
 * that opens it. The palette owns the image list; the button keeps just an index and looks the
 * picture up through GetPalette at each paint.
 */
#include "ui/dialogs/imagelist_button.h"

#include <QImage>

#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"

IMPLEMENT_DYNAMIC(CImagelistPalette, CPaletteMenu)
IMPLEMENT_DYNAMIC(CImagelistButton, CPaletteButton)

void DrawListImage(HDC dc, const CImageList& list, int index, POINT at) {
  if (!dc) return;
  const QImage image = list.GetImage(index);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Pixels with alpha 0 leave the background as it is; any other alpha is drawn at full
      // strength, without blending.
      if (qAlpha(p) != 0) SetPixelV(dc, at.x + x, at.y + y, RGB(qRed(p), qGreen(p), qBlue(p)));
    }
}

CImagelistPalette::CImagelistPalette() = default;
CImagelistPalette::~CImagelistPalette() = default;

void CImagelistPalette::DrawCell(HDC dc, int index, const RECT& inner) {
  if (index < 0 || index >= images_.GetImageCount()) return;
  DrawListImage(dc, images_, index, POINT{inner.left, inner.top});
}

CImagelistButton::CImagelistButton() = default;
CImagelistButton::~CImagelistButton() = default;

int CImagelistButton::SetSelection(int index) {
  const int previous = selection_;
  selection_ = index;
  // Before the window exists the index is just stored.
  if (Window().Exists()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  return previous;
}

int CImagelistButton::GetSelection(int* index) const {
  if (index) *index = selection_;
  return selection_;
}

void CImagelistButton::DrawFace(HDC dc, const RECT& face) {
  auto* palette = dynamic_cast<CImagelistPalette*>(GetPalette());
  // The range check that SetSelection leaves out: with 12 pictures, -1 or 12 paints nothing.
  if (!palette || selection_ < 0 || selection_ >= palette->ImageList().GetImageCount()) return;
  const CImageList& list = palette->ImageList();
  const QImage image = list.GetImage(selection_);
  const POINT at{face.left, face.top};
  for (int y = 0; y < image.height(); ++y) {
    const int py = at.y + y;
    // The bottom and right edges are exclusive: a 20-pixel picture on a face from 0 to 16 draws
    // rows 0 to 15.
    if (py < face.top || py >= face.bottom) continue;
    for (int x = 0; x < image.width(); ++x) {
      const int px = at.x + x;
      if (px < face.left || px >= face.right) continue;
      const QRgb p = image.pixel(x, y);
      if (qAlpha(p) != 0) SetPixelV(dc, px, py, RGB(qRed(p), qGreen(p), qBlue(p)));
    }
  }
}
