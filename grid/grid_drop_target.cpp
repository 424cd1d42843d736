/*
 * Turns Qt's drag events on a registered window into calls to the grid, and the effect the grid
 * answers back into a Qt drop action. Register makes the target the window's event filter;
 * eventFilter then wraps the event's mime data, calls the matching handler and hands its effect to
 * Answer, which accepts or ignores the event. The paste itself happens in OnDropEx, after the grid
 * has agreed to the drop. The drag source side shares only the grid and the effect values with
 * this path.
 */
#include "grid/grid_drop_target.h"

#include <string>

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWidget>

#include "grid/grid_ctl.h"
#include "platform/resources/cursor_resource.h"
#include "platform/win32/messages.h"

namespace {

// Move is tested first, so an effect with both bits becomes a move; one with neither becomes
// IgnoreAction, which Answer refuses.
Qt::DropAction ActionOf(int effect) {
  if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
  return Qt::IgnoreAction;
}

int EffectsOf(Qt::DropActions actions) {
  int effects = DROPEFFECT_NONE;
  if (actions & Qt::CopyAction) effects |= DROPEFFECT_COPY;
  if (actions & Qt::MoveAction) effects |= DROPEFFECT_MOVE;
  return effects;
}

DWORD KeyStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  DWORD state = 0;
  if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
  if (buttons & Qt::RightButton) state |= MK_RBUTTON;
  if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
  return state;
}

// Qt takes a drop only with an action it offered.
void Answer(QDropEvent* event, int effect) {
  Qt::DropAction action = ActionOf(effect);
  // A source that offers only a copy (text from another program) is still taken, as a copy.
  if (action == Qt::MoveAction && !(event->possibleActions() & action) &&
      (event->possibleActions() & Qt::CopyAction))
    action = Qt::CopyAction;
  // A move answered to a source that offers only a copy arrives here as a copy and passes. The
  // reverse is not converted: a copy answered to a source that offers only a move is ignored.
  if (action == Qt::IgnoreAction || !(event->possibleActions() & action)) {
    event->ignore();
    return;
  }
  // The action is set before accepting because it may differ from the one Qt proposed, and it is
  // what the source's drag reports as its result.
  event->setDropAction(action);
  event->accept();
}

}  // namespace

// QObject's own destructor would remove the filter but leave the window accepting drops.
CPWDropTarget::~CPWDropTarget() { Revoke(); }

// Revoke comes before the null test, so a target serves one window at a time and a null window
// still ends the former registration.
BOOL CPWDropTarget::Register(QWidget* window) {
  Revoke();
  if (!window) return FALSE;
  window_ = window;
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  return TRUE;
}

void CPWDropTarget::Revoke() {
  // The QPointer turns null when the widget is destroyed, so a target that outlives its window
  // does nothing here.
  if (!window_) return;
  window_->removeEventFilter(this);
  window_->setAcceptDrops(false);
  window_ = nullptr;
}

int CPWDropTarget::OnDragEnter(QWidget*, COleDataObject* data, DWORD, QPoint) {
  return grid ? grid->OnDragEnter(data) : DROPEFFECT_NONE;
}

int CPWDropTarget::OnDragOver(QWidget*, COleDataObject* data, DWORD, QPoint point) {
  if (!grid) return DROPEFFECT_NONE;
  int col = 0;
  int32_t row = 0;
  grid->GetCellFromPoint(point.x(), point.y(), &col, &row);
  return grid->OnDragOver(data, col, row);
}

// The answer is OnDragDrop's effect whichever paste took the data. A refused drop returns before
// any paste and before EndDropEdit.
int CPWDropTarget::OnDropEx(QWidget*, COleDataObject* data, int, int, QPoint point) {
  if (!grid) return DROPEFFECT_NONE;
  // 1.
  int col = 0;
  int32_t row = 0;
  grid->GetCellFromPoint(point.x(), point.y(), &col, &row);
  // 2.
  const int effect = grid->OnDragDrop(data, col, row);
  // 5.
  if (effect == DROPEFFECT_NONE) return DROPEFFECT_NONE;
  // 3. A failure of the grid's own handling is its own to report; the text is still pasted.
  int taken = 0;
  try {
    taken = grid->PasteDataObject(data);
  } catch (...) {
    taken = 0;
  }
  // 4. Without Unicode text the paste is of nothing, which changes no cell.
  if (!taken && data && data->IsDataAvailable(CF_UNICODETEXT)) {
    // PasteText is given no cell, so the drop cell has to be gone to first.
    grid->GotoCell(col, row);
    const std::u16string text = data->GetUnicodeText().toStdU16String();
    if (!text.empty()) grid->PasteText(text);
  }
  grid->EndDropEdit();
  return effect;
}

bool CPWDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* e = static_cast<QDragEnterEvent*>(event);
      // The wrapper lives only for this call, as in the cases below; a handler must not keep the
      // pointer.
      COleDataObject data(e->mimeData());
      Answer(e, OnDragEnter(window_, &data, KeyStateOf(e->modifiers(), e->buttons()), e->position().toPoint()));
      // True keeps the event from the window's own handlers, even when Answer ignored it.
      return true;
    }
    case QEvent::DragMove: {
      auto* e = static_cast<QDragMoveEvent*>(event);
      COleDataObject data(e->mimeData());
      Answer(e, OnDragOver(window_, &data, KeyStateOf(e->modifiers(), e->buttons()), e->position().toPoint()));
      return true;
    }
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(event);
      COleDataObject data(e->mimeData());
      Answer(e, OnDropEx(window_, &data, EffectsOf(e->proposedAction()), EffectsOf(e->possibleActions()),
                         e->position().toPoint()));
      return true;
    }
    // Everything else, drag leave included, goes on to the window.
    default: return QObject::eventFilter(watched, event);
  }
}

QCursor CPWDropSource::GiveFeedback(int effect) const {
  HCURSOR cursor = 0;
  if (grid && effect == DROPEFFECT_MOVE) cursor = grid->GetDragMoveCursor();
  if (grid && effect == DROPEFFECT_COPY) cursor = grid->GetDragCopyCursor();
  if (const int resource = GridCursorResource(cursor))
    if (std::optional<QCursor> shape = pwresources::LoadCursorResource(resource)) return *shape;
  return QCursor(Qt::ArrowCursor);
}

void CPWDropSource::PrepareDrag(QDrag* drag) const {
  if (!drag) return;
  // The arrow fallback is a standard shape without a pixmap; given a null pixmap, Qt keeps its
  // native cursor for that action.
  drag->setDragCursor(GiveFeedback(DROPEFFECT_MOVE).pixmap(), Qt::MoveAction);
  drag->setDragCursor(GiveFeedback(DROPEFFECT_COPY).pixmap(), Qt::CopyAction);
}
