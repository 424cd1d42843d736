#include "ui/layout/layout_seam.h"

#include <QWidget>

#include "app/pw_app.h"
#include "platform/mfc/cmd_target.h"
#include "ui/controls/edit_layout_bar.h"
#include "platform/profile/profile.h"
#include "platform/win32/messages.h"

namespace {
CLayoutWindow* gLayoutWindow = nullptr;
}  // namespace

IMPLEMENT_DYNAMIC(CLayoutWindow, CWnd)

CDocument* GetLayoutDocument() { return nullptr; }

namespace {
constexpr UINT kCmdRulers = 32916, kCmdGrid = 32804, kCmdSnap = 32805, kCmdCommonBackground = 32791;
constexpr UINT kFirstBackground = 11000, kLastBackground = 11128;
}  // namespace

BOOL CLytEditView::OnCommand(UINT id) {
  switch (id) {
    case kCmdRulers: m_bRulersShown = !m_bRulersShown; return TRUE;
    case kCmdGrid: m_bGridShown = !m_bGridShown; return TRUE;
    case kCmdSnap: m_bSnapToGrid = !m_bSnapToGrid; return TRUE;
    default: break;
  }
  if (id == kCmdCommonBackground || (id >= kFirstBackground && id <= kLastBackground)) {
    m_lastBackgroundCommand = id;
    return TRUE;
  }
  return FALSE;
}

void CLytEditView::OnUpdateCommonBackground(CCmdUI* cmdUI) {
  if (cmdUI) cmdUI->Enable(m_bHasLayout);
}

CLayoutWindow::CLayoutWindow() : widget_(std::make_unique<QWidget>(nullptr, Qt::Tool)) {}

CLayoutWindow::~CLayoutWindow() {
  if (gLayoutWindow == this) gLayoutWindow = nullptr;
}

void CLayoutWindow::SavePlacement(BOOL edit, BOOL saveVisibility) {
  const CPWApp* app = GetPWApp();
  const bool embedded = app && app->IsRunEmbedded();
  const QRect r = widget_->frameGeometry();
  const QString text = QStringLiteral("%1,%2,%3,%4")
                           .arg(r.left())
                           .arg(r.top())
                           .arg(r.left() + r.width())
                           .arg(r.top() + r.height());
  QString key = edit ? QStringLiteral("Edit Position") : QStringLiteral("Position");
  if (embedded) key = QStringLiteral("Embedded ") + key;
  const QString section = QStringLiteral("Layout Window");
  pwprofile::WriteProfileString(section, key, text);
  if (saveVisibility) {
    pwprofile::WriteProfileInt(section, embedded ? QStringLiteral("Embedded Visible") : QStringLiteral("Visible"),
                               widget_->isVisible() ? 1 : 0);
  }
  widget_->hide();
}

void CLayoutWindow::OnSetZoom(int newPercent, int) {
  if (layoutBar_) layoutBar_->SetZoomPercentage(newPercent / 100.0);
  if (editView_) editView_->m_zoomFactor = newPercent / 100.0;
}

BOOL CLayoutWindow::OnGetZoom(double* factor) const {
  if (!editView_ || !factor) return FALSE;
  *factor = editView_->m_zoomFactor;
  return TRUE;
}

CLayoutWindow* GetLayoutWindow() { return gLayoutWindow; }

CLayoutWindow* GetOrCreateLayoutWindow() { return gLayoutWindow; }

void CLayoutWindow::ShowWithBar(int command) {
  if (widget_) widget_->setVisible(command != SW_HIDE);
}

BOOL IsLayoutWindowVisible() { return gLayoutWindow && gLayoutWindow->Widget()->isVisible(); }

CLayoutWindow* SetLayoutWindow_seam(CLayoutWindow* window) {
  CLayoutWindow* old = gLayoutWindow;
  gLayoutWindow = window;
  return old;
}

void ShowLayoutDocView(void* layoutDoc) {
  if (gLayoutWindow) gLayoutWindow->SetShownLayoutDoc(layoutDoc);
}

LayoutRefreshRecord_seam& LayoutRefreshes_seam() {
  static LayoutRefreshRecord_seam record;
  return record;
}

void RefreshLayoutViews(void* layoutDoc, int arg) {
  LayoutRefreshRecord_seam& record = LayoutRefreshes_seam();
  ++record.count;
  record.layoutDoc = layoutDoc;
  record.arg = arg;
}
