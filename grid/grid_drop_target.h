#pragma once
// The data sheet grid's drop target and drop source over Qt's drag events. The grid decides the
// effect of a drag with the cell under the mouse; a drop it accepts is pasted by the grid's own
// handling, and text that handling refuses is pasted at the drop cell. A drag of cells out of
// the grid shows the grid's move and copy cursors.
#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include "platform/mfc/ole_data_object.h"

class PWGridCtl;
class QDrag;
class QWidget;

class CPWDropTarget : public QObject {
 public:
  explicit CPWDropTarget(PWGridCtl* grid = nullptr) : grid(grid) {}
  ~CPWDropTarget() override;
  CPWDropTarget(const CPWDropTarget&) = delete;
  CPWDropTarget& operator=(const CPWDropTarget&) = delete;

  // The grid this target serves.
  PWGridCtl* grid = nullptr;

  // The window takes drops through this target; FALSE without a window. Revoke undoes it.
  BOOL Register(QWidget* window);
  void Revoke();
  QWidget* GetWindow() const { return window_; }

  // Drop effects (DROPEFFECT_*). Key state and point of a drag enter are not the grid's concern.
  int OnDragEnter(QWidget* window, COleDataObject* data, DWORD keyState, QPoint point);
  int OnDragOver(QWidget* window, COleDataObject* data, DWORD keyState, QPoint point);
  int OnDropEx(QWidget* window, COleDataObject* data, int defaultEffect, int allowedEffects, QPoint point);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
};

class CPWDropSource {
 public:
  explicit CPWDropSource(PWGridCtl* grid) : grid(grid) {}
  PWGridCtl* grid;
  // The cursor of an effect: the grid's move cursor for a move, its copy cursor for a copy, the
  // arrow otherwise.
  QCursor GiveFeedback(int effect) const;
  // Qt asks for its cursors before the drag runs rather than during it: the drag gets the move
  // and copy cursors (Ctrl held makes the drag a copy).
  void PrepareDrag(QDrag* drag) const;
};
