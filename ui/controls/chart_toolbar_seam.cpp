/*
 * Swaps live widgets in for the placeholder buttons of the loaded bar and keeps the data button,
 * zoom text and canvas name current. LayoutEmbeddedControls makes the widgets and can be called
 * again at each size change. A zoom set before that through SetZoomPercentage is stored and shown
 * once the field exists. An entered zoom reaches the bar as PWM_ZOOMENTERED and leaves for the
 * owner as PWM_ZOOMCHANGE.
 */
#include "ui/controls/chart_toolbar_seam.h"

#include <cmath>

#include <QAction>
#include <QSizePolicy>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/mfc/frame_wnd.h"
#include "ui/controls/bar_notices_seam.h"
#include "ui/controls/bar_tips_seam.h"
#include "ui/controls/zoom_edit.h"

IMPLEMENT_DYNAMIC(CChartToolBar, CFlatToolBar)

namespace {

constexpr int kCanvasNameLength = 256;
constexpr int kCanvasListWidth = 120;
constexpr int kZoomFieldWidth = 48;

// Puts widget over the placeholder button id; false when the bar has no such button.
bool Cover(CToolBar* bar, UINT id, QWidget* widget) {
  // On false nothing was inserted, so the caller still owns widget and must delete it; on success
  // the tool bar takes it over.
  QAction* placeholder = bar->GetButtonAction(bar->CommandToIndex(id));
  if (!placeholder) return false;
  bar->GetToolBar()->insertWidget(placeholder, widget);
  placeholder->setVisible(false);
  return true;
}

}  // namespace

CChartToolBar::CChartToolBar() = default;

CChartToolBar::~CChartToolBar() = default;

BOOL CChartToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const RECT& borders, UINT id) {
  if (!CFlatToolBar::CreateEx(parent, ctrlStyle, style, borders, id)) return FALSE;
  PostDockingNotices(this);
  return TRUE;
}

BOOL CChartToolBar::LoadToolBar(UINT resourceId) {
  if (!CFlatToolBar::LoadToolBar(resourceId)) return FALSE;
  SetButtonTipsFromStrings(this);
  return TRUE;
}

CChartToolBar* CChartToolBar::SetBackgroundsVariant(BOOL backgrounds) {
  backgrounds_ = backgrounds;
  return this;
}

void CChartToolBar::SetDataButtonState(BOOL shown, BOOL force) {
  // dataStateShown_ lets the first call through even for FALSE, which equals the initial
  // dataShown_; otherwise the hidden-state bitmap would not be loaded.
  if (!force && dataStateShown_ && bool(shown) == bool(dataShown_)) return;
  dataShown_ = shown ? TRUE : FALSE;
  dataStateShown_ = true;
  const int index = CommandToIndex(kChartBarData);
  if (QAction* action = GetButtonAction(index)) {
    action->setCheckable(true);
    action->setChecked(dataShown_);
  }
  ReplaceBitmap(dataShown_ ? kChartBarDataShownBitmap : kChartBarDataHiddenBitmap);
}

void CChartToolBar::SetZoomButtonPressed(BOOL pressed) {
  const int index = CommandToIndex(kChartBarZoom);
  if (index < 0) return;
  SetButtonStyle(index, TBBS_CHECKBOX);
  if (QAction* action = GetButtonAction(index)) {
    action->setCheckable(true);
    action->setChecked(pressed);
  }
}

void CChartToolBar::SetZoomPercentage(double factor) {
  // The text rounds and current_ truncates: 0.666 gives "67%" and 66. Both are kept for a field
  // made later.
  zoomText_ = QStringLiteral("%1%").arg(qRound(factor * 100.0));
  current_ = int(factor * 100.0);
  if (zoomField_) {
    zoomField_->setText(zoomText_);
    zoomField_->SetCurrentPercentage(current_);
  }
}

LRESULT CChartToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PWM_ZOOMENTERED) {
    if (CWnd* owner = GetOwner(); owner && owner->m_hWnd)
      pwmessages::SendMessage(owner->m_hWnd, PWM_ZOOMCHANGE, wParam, lParam);
    // The message ends here even when there is no owner to pass it to.
    return 0;
  }
  return CFlatToolBar::WindowProc(message, wParam, lParam);
}

void CChartToolBar::UpdateZoomDisplay(int /*unused*/, double factor) {
  if (!canvasList_) return;
  canvasList_->update();
  SetZoomPercentage(factor);
}

void CChartToolBar::LayoutEmbeddedControls(HWND view, SIZE size) {
  // Stored before the early return, so the size and view are kept even while there is no tool bar.
  available_ = size;
  view_ = view;
  if (!GetToolBar()) return;
  // Each control is made only while its pointer is null, so later layouts reuse it. One without a
  // placeholder is deleted and tried again next time.
  if (!canvasList_) {
    auto* list = new QToolButton;
    list->setPopupMode(QToolButton::InstantPopup);
    list->setMinimumWidth(kCanvasListWidth);
    list->setProperty("pwCommandId", kChartBarCanvasList);
    if (Cover(this, kChartBarCanvasList, list)) {
      canvasList_ = list;
    } else {
      delete list;
    }
  }
  if (!filler_) {
    auto* filler = new QWidget;
    // Expanding makes the filler take the spare width, which pushes the buttons after it to the
    // far end.
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (Cover(this, kChartBarFiller, filler)) {
      filler_ = filler;
    } else {
      delete filler;
    }
  }
  if (!zoomField_) {
    auto* field = new CPWZoomEdit;
    field->setFixedWidth(kZoomFieldWidth);
    field->setProperty("pwCommandId", kChartBarZoomField);
    field->SetOwner(m_hWnd);
    if (Cover(this, kChartBarZoomField, field)) {
      zoomField_ = field;
      // Hands over the zoom set so far; an empty zoomText_ means none was set, and the field's
      // text is left alone.
      zoomField_->SetCurrentPercentage(current_);
      if (!zoomText_.isEmpty()) zoomField_->setText(zoomText_);
    } else {
      delete field;
    }
  }
  if (!zoomSpin_) {
    auto* spin = new QSpinBox;
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    spin->setFixedWidth(18);
    spin->setProperty("pwCommandId", kChartBarZoomSpin);
    if (Cover(this, kChartBarZoomSpin, spin)) {
      zoomSpin_ = spin;
    } else {
      delete spin;
    }
  }
  // Runs after the list is made, so a new list gets its name in this same pass.
  RefreshCanvasList();
  if (m_pDockSite) m_pDockSite->RecalcLayout(TRUE);
}

void CChartToolBar::RefreshCanvasList() {
  if (!canvasList_) return;
  QString name;
  // The view is held only as a handle and may have been destroyed since the last layout.
  if (view_ && pwmessages::IsWindow(view_)) {
    char16_t buffer[kCanvasNameLength] = {};
    // Sent rather than posted, because the buffer lives on this stack frame. A zero reply leaves
    // name empty, which clears the list's text.
    if (pwmessages::SendMessage(view_, PWM_GETCANVASNAME, 0, reinterpret_cast<LPARAM>(buffer)) != 0) {
      buffer[kCanvasNameLength - 1] = 0;
      name = QString::fromUtf16(buffer);
    }
  }
  canvasList_->setText(name);
  canvasList_->update();
}

void CChartToolBar::InvalidateCanvasList() {
  if (canvasList_) canvasList_->update();
}
