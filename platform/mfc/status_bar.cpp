#include "platform/mfc/status_bar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "platform/resources/string_table.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar() { CStatusBar::DestroyWindow(); }

QStatusBar* CStatusBar::GetStatusBar() const { return qobject_cast<QStatusBar*>(widget_.data()); }

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  QWidget* parentWidget = ParentWidgetOf(parent);
  if (!parentWidget || IsWindow()) return FALSE;
  auto* bar = new QStatusBar(parentWidget);
  bar->setSizeGripEnabled(false);
  panes_.clear();
  if (!CreateBarWindow(bar, parent, style, id, QStringLiteral("msctls_statusbar32"))) return FALSE;
  if (auto* window = qobject_cast<QMainWindow*>(parentWidget)) window->setStatusBar(bar);
  bar->setVisible((style & WS_VISIBLE) != 0);
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  QStatusBar* bar = GetStatusBar();
  if (!bar || count < 0 || (count > 0 && !ids)) return FALSE;
  for (Pane& pane : panes_) delete pane.label;
  panes_.clear();
  for (int i = 0; i < count; ++i) {
    Pane pane;
    pane.id = ids[i];
    if (pane.id == ID_SEPARATOR) {
      pane.style = SBPS_NOBORDERS | (i == 0 ? SBPS_STRETCH : 0);
    } else if (auto text = pwresources::LoadStringResource(int32_t(pane.id))) {
      pane.text = *text;
      pane.width = GetTextWidth(pane.text);
    }
    pane.label = new QLabel(bar);
    pane.label->setTextFormat(Qt::PlainText);
    bar->addPermanentWidget(pane.label, (pane.style & SBPS_STRETCH) ? 1 : 0);
    panes_.push_back(pane);
    ApplyPane(i);
  }
  return TRUE;
}

void CStatusBar::ApplyPane(int index) {
  Pane& pane = panes_[size_t(index)];
  if (!pane.label) return;
  pane.label->setText(pane.text);
  pane.label->setFrameStyle((pane.style & SBPS_NOBORDERS) ? QFrame::NoFrame
                                                          : QFrame::Panel | QFrame::Sunken);
  pane.label->setEnabled(!(pane.style & SBPS_DISABLED));
  if (pane.style & SBPS_STRETCH) {
    pane.label->setMinimumWidth(pane.width);
    pane.label->setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    // The pane's width is its text's room; the frame and margins come on top.
    const int extra = 2 * pane.label->frameWidth() + pane.label->margin() * 2 + 4;
    pane.label->setFixedWidth(pane.width + extra);
  }
}

int CStatusBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (panes_[size_t(i)].id == id) return i;
  return -1;
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? panes_[size_t(index)].id : 0;
}

QString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? panes_[size_t(index)].text : QString();
}

BOOL CStatusBar::SetPaneText(int index, const QString& text, BOOL update) {
  if (index < 0 || index >= GetCount()) return FALSE;
  panes_[size_t(index)].text = text;
  if (QLabel* label = panes_[size_t(index)].label) {
    label->setText(text);
    // Drawn with the next paint, as an invalidation is: a repaint now would also paint every
    // waiting part of the window, a page in the middle of its own drawing among them.
    if (update) label->update();
  }
  return TRUE;
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  if (index < 0 || index >= GetCount()) {
    id = 0;
    style = 0;
    width = 0;
    return;
  }
  const Pane& pane = panes_[size_t(index)];
  id = pane.id;
  style = pane.style;
  width = pane.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= GetCount()) return;
  Pane& pane = panes_[size_t(index)];
  const bool stretchChanged = ((pane.style ^ style) & SBPS_STRETCH) != 0;
  pane.id = id;
  pane.style = style;
  pane.width = std::max(0, width);
  if (stretchChanged && GetStatusBar() && pane.label) {
    // The stretch factor is given when the label is added: the later panes are added again.
    QStatusBar* bar = GetStatusBar();
    for (int i = index; i < GetCount(); ++i) bar->removeWidget(panes_[size_t(i)].label);
    for (int i = index; i < GetCount(); ++i) {
      bar->addPermanentWidget(panes_[size_t(i)].label,
                              (panes_[size_t(i)].style & SBPS_STRETCH) ? 1 : 0);
      panes_[size_t(i)].label->show();
    }
  }
  ApplyPane(index);
}

UINT CStatusBar::GetPaneStyle(int index) const {
  return index >= 0 && index < GetCount() ? panes_[size_t(index)].style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  const Pane& pane = panes_[size_t(index)];
  SetPaneInfo(index, pane.id, style, pane.width);
}

int CStatusBar::GetTextWidth(const QString& text) const {
  QWidget* w = widget_;
  const QFont font = w ? w->font() : QFont();
  return QFontMetrics(font).horizontalAdvance(text);
}

QLabel* CStatusBar::GetPaneLabel(int index) const {
  return index >= 0 && index < GetCount() ? panes_[size_t(index)].label : nullptr;
}

BOOL CStatusBar::DestroyWindow() {
  panes_.clear();  // the labels go with the bar's widget
  return CControlBar::DestroyWindow();
}
