/*
 * Keeps a registry of living list controls, so that a widget or screen point can be traced back to
 * its control, and places the list widget in the bar when the bar's window is created. The control
 * owns the widget until Create places it. The new and open commands bring the bar into view and
 * return FALSE.
 */
#include "ui/library/lib_mgr_bar_seam.h"

#include <set>

#include <QApplication>
#include <QListWidget>

#include "platform/mfc/frame_wnd.h"

IMPLEMENT_DYNAMIC(CLibListCtrl, CWnd)
IMPLEMENT_DYNAMIC(LibMgrBar, CSizingControlBar)

namespace {

std::set<CLibListCtrl*>& LiveLists() {
  static std::set<CLibListCtrl*> lists;
  return lists;
}

}  // namespace

CLibListCtrl::CLibListCtrl() : list_(new QListWidget) { LiveLists().insert(this); }

CLibListCtrl::~CLibListCtrl() {
  LiveLists().erase(this);
  if (!placed_) delete list_.data();
}

CLibListCtrl* CLibListCtrl::FromWidget(const QWidget* widget) {
  // Starts at the widget itself and climbs, since a hit can land on a child such as the list's
  // viewport; a null widget skips the loop.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    for (CLibListCtrl* list : LiveLists()) {
      if (list->list_.data() == w) return list;
    }
  }
  return nullptr;
}

CLibListCtrl* CLibListCtrl::FromScreenPoint(QPoint screen) { return FromWidget(QApplication::widgetAt(screen)); }

LibMgrBar::LibMgrBar(CFrameWnd* frame) : frame_(frame) {}

LibMgrBar::~LibMgrBar() = default;

BOOL LibMgrBar::Create(const QString& title, CWnd* parent, QSize defaultSize, BOOL gripper, UINT id,
                       DWORD style) {
  if (!CSizingControlBar::Create(title, parent, defaultSize, gripper, id, style)) return FALSE;
  if (!list_.list_) {
    // The list went with an earlier window of the bar.
    list_.list_ = new QListWidget;
    // Without this reset the next test would skip the new widget.
    list_.placed_ = false;
  }
  if (!list_.placed_) {
    SetContentWidget(list_.list_);
    list_.placed_ = true;
  }
  return TRUE;
}

GrafPtr LibMgrBar::NewWindowPort(int16_t /*first*/, int16_t /*second*/) { return nullptr; }

int LibMgrBar::ApplySelectedItem(void* /*canvas*/) { return 0; }

void LibMgrBar::ShowBar() {
  if (!IsWindow()) return;
  // The dock site takes precedence over the constructor's frame; with neither, nothing is shown.
  CFrameWnd* site = m_pDockSite ? m_pDockSite : frame_;
  if (site) site->ShowControlBar(this, TRUE, FALSE);
}

BOOL LibMgrBar::OnNewLibrary() {
  ShowBar();
  return FALSE;
}

BOOL LibMgrBar::OnOpenLibrary() {
  ShowBar();
  return FALSE;
}

int GetOpenLibraryCount(const LibMgrBar* bar) { return bar ? bar->GetOpenLibraryCount() : 0; }
