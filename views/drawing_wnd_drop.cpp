// Drag and drop onto the page: the feedback rectangle of the dragged item while the pointer moves
// over the window, the effect the keys ask for, and the drop. Only a move of the window's own item
// has an effect, since pasting dropped data is refused here, and the source is told that nothing
// was taken. Qt's drag events reach the window through a filter on its widget.
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QObject>
#include <QWidget>

#include "document/pw_cntr_item.h"
#include "document/pw_doc.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window_dc.h"
#include "platform/win32/muldiv.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"

namespace {

constexpr DWORD kKeyShift = 0x04, kKeyControl = 0x08;  // MK_SHIFT, MK_CONTROL
constexpr int kHimetricPerInch = 2540;
constexpr int kScreenDpi = 96;

LONG HimetricToDevice(LONG v) { return MulDiv(int(v), kScreenDpi, kHimetricPerInch); }

int32_t EffectOfKeys(DWORD keys) {
  if ((keys & kKeyControl) && (keys & kKeyShift)) return kDropEffectLink;
  if (keys & kKeyControl) return kDropEffectCopy;
  return kDropEffectMove;
}

DWORD KeysOf(Qt::KeyboardModifiers modifiers) {
  DWORD keys = 0;
  if (modifiers & Qt::ControlModifier) keys |= kKeyControl;
  if (modifiers & Qt::ShiftModifier) keys |= kKeyShift;
  return keys;
}

Qt::DropAction ActionOf(int32_t effect) {
  if (effect & kDropEffectMove) return Qt::MoveAction;
  if (effect & kDropEffectCopy) return Qt::CopyAction;
  if (effect & kDropEffectLink) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

class DropFilter : public QObject {
 public:
  DropFilter(CDrawingWnd* wnd, QObject* parent) : QObject(parent), wnd_(wnd) {}
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        const POINT at{e->position().toPoint().x(), e->position().toPoint().y()};
        const DWORD keys = KeysOf(e->modifiers());
        const int32_t effect = event->type() == QEvent::DragEnter
                                   ? wnd_->OnDragEnter(const_cast<QMimeData*>(e->mimeData()), keys, at)
                                   : wnd_->OnDragOver(const_cast<QMimeData*>(e->mimeData()), keys, at);
        if (effect == kDropEffectNone) {
          e->ignore();
        } else {
          e->setDropAction(ActionOf(effect));
          e->accept();
        }
        return true;
      }
      case QEvent::DragLeave:
        wnd_->OnDragLeave();
        return true;
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const POINT at{e->position().toPoint().x(), e->position().toPoint().y()};
        const int32_t effect = EffectOfKeys(KeysOf(e->modifiers()));
        // An answer of 0 tells the source that nothing was taken (the move of the window's own
        // item is done by then): a file manager told that its file was moved would remove it.
        if (!wnd_->OnDrop(const_cast<QMimeData*>(e->mimeData()), effect, at)) {
          e->setDropAction(Qt::IgnoreAction);
          e->ignore();
          return true;
        }
        e->setDropAction(ActionOf(effect));
        e->accept();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  CDrawingWnd* wnd_;
};

}  // namespace

void CDrawingWnd::InstallDropTarget() {
  if (!widget_) return;
  widget_->setAcceptDrops(true);
  widget_->installEventFilter(new DropFilter(this, widget_));
}

int32_t CDrawingWnd::GetDropItemInfo(void*, SIZE*, POINT*) { return 1; }

int32_t CDrawingWnd::PasteDroppedData(void*, BOOL) { return 0; }

SIZE CDrawingWnd::DeviceSizeToLogical(SIZE size) const {
  // The client context's logical units are the window's pixels at its zoom.
  const double zoom = zoom_ > 0 ? zoom_ : 1.0;
  return SIZE{LONG(std::abs(size.cx) / zoom), LONG(std::abs(size.cy) / zoom)};
}

void CDrawingWnd::DrawDragFeedback(POINT corner) {
  ++dragFeedbackDraws_;
  if (!IsWindow()) return;
  HDC dc = pwmessages::GetDC(m_hWnd);
  if (!dc) return;
  const RECT r{corner.x, corner.y, corner.x + dragItemSize_.cx, corner.y + dragItemSize_.cy};
  // A frame inverted twice leaves the page as it was.
  InvertRect(dc, &r);
  const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (inner.right > inner.left && inner.bottom > inner.top) InvertRect(dc, &inner);
  pwmessages::ReleaseDC(m_hWnd, dc);
}

int32_t CDrawingWnd::OnDragEnter(void* data, DWORD keys, POINT point) {
  SIZE extent = dragItemExtent_;
  POINT offset = dragOffset_;
  GetDropItemInfo(data, &extent, &offset);
  dragItemExtent_ = extent;
  dragItemSize_ = SIZE{HimetricToDevice(extent.cx), HimetricToDevice(extent.cy)};
  dragOffset_ = POINT{HimetricToDevice(offset.x), HimetricToDevice(offset.y)};
  return OnDragOver(data, keys, point);
}

int32_t CDrawingWnd::OnDragOver(void*, DWORD keys, POINT point) {
  const POINT corner{point.x - dragOffset_.x, point.y - dragOffset_.y};
  int32_t effect = kDropEffectNone;
  // The item (at least a pixel) must meet the page, which runs from the origin to the view's
  // whole size.
  const CPWView* view = GetParentView();
  const LONG sx = view ? view->GetScrollPosition(0) : 0, sy = view ? view->GetScrollPosition(1) : 0;
  const RECT item{corner.x + sx, corner.y + sy, corner.x + sx + std::max<LONG>(dragItemSize_.cx, 1),
                  corner.y + sy + std::max<LONG>(dragItemSize_.cy, 1)};
  const SIZE total = GetTotalSize();
  if (item.right > 0 && item.bottom > 0 && item.left < total.cx && item.top < total.cy) effect = EffectOfKeys(keys);
  // The same corner as the last step: nothing to draw again.
  if (dragFeedbackShown_ && corner.x == dragLastPoint_.x && corner.y == dragLastPoint_.y && effect == dragEffect_)
    return effect;
  if (dragEffect_ != kDropEffectNone && dragFeedbackShown_) {
    DrawDragFeedback(dragLastPoint_);
    dragFeedbackShown_ = false;
  }
  dragEffect_ = effect;
  if (effect != kDropEffectNone) {
    dragLastPoint_ = corner;
    DrawDragFeedback(corner);
    dragFeedbackShown_ = true;
  }
  return effect;
}

void CDrawingWnd::OnDragLeave() {
  if (dragEffect_ != kDropEffectNone && dragFeedbackShown_) DrawDragFeedback(dragLastPoint_);
  dragFeedbackShown_ = false;
  dragEffect_ = kDropEffectNone;
}

int32_t CDrawingWnd::OnDrop(void* data, int32_t effect, POINT point) {
  OnDragLeave();
  SIZE extent = dragItemExtent_;
  POINT offset = dragOffset_;
  GetDropItemInfo(data, &extent, &offset);
  const POINT device{HimetricToDevice(offset.x), HimetricToDevice(offset.y)};
  const SIZE corner = DeviceSizeToLogical(SIZE{point.x - device.x, point.y - device.y});
  auto* item = dynamic_cast<CPWCntrItem*>(activeItem_);
  if ((effect & kDropEffectMove) && dragStartedHere_ && item) {
    dragStartedHere_ = FALSE;
    const RECT now = item->GetPositionRect();
    if (now.left != corner.cx || now.top != corner.cy) {
      // The item keeps its own size: the drag's size is only what the feedback drew.
      item->SetItemRect(RECT{corner.cx, corner.cy, corner.cx + (now.right - now.left), corner.cy + (now.bottom - now.top)});
      if (document_) document_->SetModifiedFlag(TRUE);
    }
    return 0;
  }
  if ((effect & kDropEffectLink) && PasteDroppedData(data, TRUE)) return 1;
  return PasteDroppedData(data, FALSE) ? 1 : 0;
}

COleClientItem* CDrawingWnd::SelectItem(COleClientItem* item, BOOL) {
  // No item is ever active in place here, so there is none to keep or close first.
  if (item == activeItem_) return item;
  if (auto* old = dynamic_cast<CPWCntrItem*>(activeItem_)) old->InvalidateItem();
  activeItem_ = item;
  if (auto* made = dynamic_cast<CPWCntrItem*>(item)) made->InvalidateItem();
  return item;
}
