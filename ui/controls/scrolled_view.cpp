/*
 * Holds the scrolling arithmetic and pixel moving that views share, and a guard that holds off a
 * widget's redrawing for its own lifetime. SendBarAction packs a bar's step into a scroll message,
 * and ThumbPosition recovers the thumb bits lost in that packing. The scrolling functions keep no
 * state of their own and work from their arguments, the bar and the window.
 */
#include "ui/controls/scrolled_view.h"

#include <algorithm>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>

#include "platform/messages/window.h"
#include "ui/controls/scroll_corner.h"

namespace scrolledview {

BOOL SendBarAction(HWND view, UINT message, const QScrollBar* bar, int action) {
  const int code = ScrollCodeOfAction(action);
  if (code < 0) return FALSE;
  const int pos = code == int(SB_THUMBTRACK) ? bar->sliderPosition() : 0;
  pwmessages::SendMessage(view, message, WPARAM(MAKELONG(WORD(code), WORD(pos))), 0);
  return TRUE;
}

UINT ThumbPosition(const QScrollBar* bar, WPARAM wParam) {
  const UINT code = LOWORD(wParam);
  const UINT pos = HIWORD(wParam);
  // The bar is believed only if its low 16 bits match the message: a slider at 70000 matches 4464
  // and yields 70000, while a message from an earlier place keeps its own value.
  if (bar && (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) && (UINT(bar->sliderPosition()) & 0xFFFF) == pos)
    return UINT(bar->sliderPosition());
  return pos;
}

BarsShown FitBars(SIZE total, int width, int height, int extent) {
  BarsShown bars;
  bars.horz = total.cx > width;
  bars.vert = total.cy > height;
  // One bar's room can make the other necessary. A total of 95 by 110 in a view of 100 by 100 with
  // extent 10 first needs only the vertical bar; that leaves 90 across, so the horizontal one
  // appears too.
  for (int i = 0; i < 2; ++i) {
    bars.horz = total.cx > width - (bars.vert ? extent : 0);
    bars.vert = total.cy > height - (bars.horz ? extent : 0);
  }
  bars.clientWidth = std::max(0, width - (bars.vert ? extent : 0));
  bars.clientHeight = std::max(0, height - (bars.horz ? extent : 0));
  return bars;
}

void SetBarSteps(QScrollBar* bar, bool shown, int total, int client, int line) {
  bar->setRange(0, shown ? std::max(0, total - client) : 0);
  bar->setPageStep(std::max(1, client));
  bar->setSingleStep(std::max(1, line));
}

QRect ScrollBackBuffer(HWND window, int dx, int dy, const RECT& clip, RECT* outRect) {
  if (outRect) *outRect = RECT{};
  QImage* image = window ? pwmessages::WindowBackBuffer(window) : nullptr;
  if (!image || (dx == 0 && dy == 0)) return QRect();
  // RECT excludes its right and bottom edges while QRect's corner points are included, hence the -
  // 1 here and the + 1 for outRect.
  const QRect area = QRect(QPoint(clip.left, clip.top), QPoint(clip.right - 1, clip.bottom - 1)) & image->rect();
  if (area.isEmpty()) return QRect();
  {
    // Source and target overlap in one image, so the pixels are copied out first.
    const QImage moved = image->copy(area);
    QPainter p(image);
    p.setClipRect(area);
    p.drawImage(area.topLeft() + QPoint(dx, dy), moved);
  }
  const QRegion uncovered = QRegion(area) - QRegion(area.translated(dx, dy));
  const QRegion pending = pwmessages::UpdateRegion(window);
  if (!pending.isEmpty()) {
    // Without this, stale pixels would land in a new place that nothing marks for painting.
    pwmessages::ValidateRegion(window, pending & QRegion(area));
    pwmessages::InvalidateRegion(window, (pending & QRegion(area)).translated(dx, dy) & QRegion(area), true);
  }
  pwmessages::InvalidateRegion(window, uncovered, true);
  if (outRect && !uncovered.isEmpty()) {
    const QRect b = uncovered.boundingRect();
    *outRect = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  }
  return area;
}

}  // namespace scrolledview

SuspendedRedraw::SuspendedRedraw(QWidget* widget) : widget_(widget) {
  if (widget_) {
    was_ = !widget_->testAttribute(Qt::WA_ForceUpdatesDisabled);
    widget_->setUpdatesEnabled(false);
  }
}

SuspendedRedraw::~SuspendedRedraw() {
  if (widget_ && was_) widget_->setUpdatesEnabled(true);
}
