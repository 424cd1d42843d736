/*
 * Paints a label whose text is shortened in the middle when the path-ellipsis flag is set.
 * paintEvent leaves everything to QLabel while the flag is clear; otherwise it draws the image
 * from RenderOwn, which holds the button face and, for a left-aligned style, the text. Any other
 * static type gets only the face from that image and QLabel's drawing on top.
 */
#include "ui/controls/pw_static_ctrl.h"

#include <QPainter>

#include <algorithm>
#include <string>

#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/mfc/dialog_template.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

constexpr DWORD kStaticTypeBits = 0xF;

// The parent's font as a logical font at 96 dpi.
HFONT FontOfParent(const QWidget* parent) {
  if (!parent) return 0;
  const QFont font = parent->font();
  LOGFONTW lf{};
  // Qt reports no pixel size for a font set in points, so it is worked out at 96 dpi: 10 points
  // give 13.33 + 0.5, cut to 13.
  const int pixels = font.pixelSize() > 0 ? font.pixelSize() : int(font.pointSizeF() * 96.0 / 72.0 + 0.5);
  // A negative height asks for the character height instead of the cell height.
  lf.lfHeight = -pixels;
  lf.lfWeight = font.bold() ? 700 : 400;
  lf.lfItalic = font.italic() ? 1 : 0;
  pwfonts::SetFaceName(lf, font.family());
  return pwfonts::CreateFontIndirectW(&lf);
}

}  // namespace

PWStaticCtrl::PWStaticCtrl(QWidget* parent, DWORD style) : QLabel(parent), style_(style) {}

void PWStaticCtrl::SetPathEllipsis(bool on) {
  pathEllipsis_ = on;
  update();
}

bool PWStaticCtrl::PaintsItself() const { return pathEllipsis_ && (style_ & kStaticTypeBits) == SS_LEFT; }

UINT PWStaticCtrl::DrawFormat() const { return UINT(style_) | DT_PATH_ELLIPSIS | DT_NOPREFIX | DT_VCENTER; }

QImage PWStaticCtrl::RenderOwn() const {
  if (!pathEllipsis_) return QImage();
  // At least one pixel each way, since an empty QImage is null and cannot be painted on.
  QImage pixels(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
  // The erase: the button face.
  const COLORREF face = pwscreen::GetSysColor(COLOR_BTNFACE);
  pixels.fill(qRgb(GetRValue(face), GetGValue(face), GetBValue(face)));
  if (!PaintsItself()) return pixels;
  const QString shown = text();
  std::u16string text(reinterpret_cast<const char16_t*>(shown.utf16()), size_t(shown.size()));
  if (text.empty()) return pixels;
  HDC dc = pwgdi::CreateImageDC(&pixels);
  if (!dc) return pixels;
  const HFONT font = FontOfParent(parentWidget());
  const HGDIOBJ oldFont = font ? SelectObject(dc, font) : 0;
  SetBkMode(dc, TRANSPARENT);
  RECT client{0, 0, pixels.width(), pixels.height()};
  DrawTextExW(dc, text.data(), int(text.size()), &client, DrawFormat(), nullptr);
  if (font) {
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  DeleteDC(dc);
  return pixels;
}

void PWStaticCtrl::paintEvent(QPaintEvent* event) {
  if (!pathEllipsis_) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.drawImage(0, 0, RenderOwn());
  // A static of another type keeps its own drawing over the erased face.
  if (!PaintsItself()) {
    // Ended before QLabel paints, as two painters must not be active on one widget.
    painter.end();
    QLabel::paintEvent(event);
  }
}
