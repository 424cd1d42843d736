/*
 * Extends a flat tool bar with live controls laid over placeholder buttons: a canvas list, a
 * stretching filler, a zoom field and a zoom spinner. LayoutEmbeddedControls makes them once it is
 * given a valid view window, and measures the bar anew on later calls. The bar changes no zoom
 * itself: typed and stepped values go out as PWM_ZOOMCHANGE, and UpdateZoomDisplay brings the
 * resulting factor back to the field. Presses on the drop-down buttons pass through an event
 * filter to DropDown, which builds the menu for the frame's active view. TakeDropDownPresses has
 * to run after the buttons have their drop-down menus, as it skips those without one.
 */
#include "ui/controls/chart_toolbar.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include "core/pwmessages.h"
#include "platform/fonts/fonts.h"
#include "platform/messages/window.h"
#include "platform/mfc/frame_wnd.h"
#include "ui/controls/bar_notices.h"
#include "ui/controls/bar_tips.h"
#include "ui/controls/menu_button.h"
#include "core/screen_dpi.h"
#include "platform/messages/queue.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/controls/zoom_edit.h"
#include "model/canvas.h"
#include "platform/bytes.h"
#include "platform/resources/string_table.h"
#include "document/chart_windows.h"
#include "core/view_messages.h"

IMPLEMENT_DYNAMIC(CChartToolBar, CFlatToolBar)
IMPLEMENT_DYNAMIC(CTBStatic, CObject)

CTBStatic::CTBStatic(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }

// Ignored, the events go on to the bar under the filler.
void CTBStatic::mousePressEvent(QMouseEvent* event) { event->ignore(); }
void CTBStatic::mouseReleaseEvent(QMouseEvent* event) { event->ignore(); }
void CTBStatic::mouseMoveEvent(QMouseEvent* event) { event->ignore(); }
void CTBStatic::mouseDoubleClickEvent(QMouseEvent* event) { event->ignore(); }

namespace {

// PWM_GETCANVASNAME carries the buffer but not its size, so this length is an agreement with the
// view that fills it.
constexpr int kCanvasNameLength = 256;
constexpr int kSpinnerWidth = 24;
constexpr DWORD kSides = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD kTopOrBottom = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;

// Puts widget over the placeholder button id; false when the bar has no such button.
bool Cover(CToolBar* bar, UINT id, QWidget* widget) {
  QAction* placeholder = bar->GetButtonAction(bar->CommandToIndex(id));
  if (!placeholder) return false;
  // Inserted before the placeholder, the widget takes its place in the bar, and the tool bar owns
  // it from here on; after a false return the caller still does. The placeholder is hidden, not
  // removed, so its command can still be looked up.
  bar->GetToolBar()->insertWidget(placeholder, widget);
  placeholder->setVisible(false);
  return true;
}

constexpr UINT kTrackVertical = 0x0040;
constexpr int kSpinRest = 5;
constexpr int kStrZoomOff = 2508;
// Tested in the 32-bit value at offset 4 of the chart's main record, to choose between the two
// option menus.
constexpr uint32_t kOverlayChartFlag = 0x8000;

// The button of command id on the bar's tool bar; null when it has none.
QToolButton* ButtonOf(const CToolBar* bar, UINT id) {
  QAction* action = bar->GetButtonAction(bar->CommandToIndex(id));
  QToolBar* tools = bar->GetToolBar();
  return action && tools ? qobject_cast<QToolButton*>(tools->widgetForAction(action)) : nullptr;
}

// The presses that open a drop-down: the tool kit's own menu would show the zoom menu on every
// drop-down button.
class DropDownPresses : public QObject {
 public:
  DropDownPresses(CChartToolBar* bar, QObject* parent) : QObject(parent), bar_(bar) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // The second of two quick presses arrives as a double click, so both kinds have to be caught,
    // or that one would reach the tool kit's own handling.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || !button->isEnabled()) return false;
    // TakeDropDownPresses stores the command id in this property, which lets one filter object
    // serve all the buttons.
    const UINT id = button->property("pwChartDropDown").toUInt();
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (id == kChartBarZoom) {
      // The face issues the zoom command as a plain button does; the arrow and a right press
      // anywhere show the menu.
      if (mouse->button() == Qt::RightButton) return Track(button, id);
      if (mouse->button() != Qt::LeftButton) return false;
      // On a button 40 wide with an arrow of 12, a left press at x = 27 goes on to the button as a
      // normal click, and one at x = 28 opens the menu.
      const int arrow = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
      if (mouse->position().x() < button->width() - arrow) return false;
      return Track(button, id);
    }
    if (mouse->button() != Qt::LeftButton) return false;
    return Track(button, id);
  }

 private:
  bool Track(QToolButton* button, UINT id) {
    // Returning true swallows the press, so the button never sees it and its pressed look is set
    // by hand for as long as DropDown runs.
    button->setDown(true);
    bar_->DropDown(id);
    button->setDown(false);
    return true;
  }
  CChartToolBar* bar_;
};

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

// Returns the bar itself so that the call can be chained. On a backgrounds bar SetDataButtonState
// does nothing.
CChartToolBar* CChartToolBar::SetBackgroundsBar(BOOL backgrounds) {
  backgrounds_ = backgrounds;
  return this;
}

void CChartToolBar::SetDataButtonState(BOOL shown, BOOL force) {
  if (backgrounds_) return;
  // dataStateShown_ tells whether a state was ever applied, so the first call goes through even
  // when it equals the initial value. Both sides are turned into bool because a BOOL may be true
  // with a value other than 1.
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

// The action has to be checkable before it can show as checked, and a bar without a zoom button is
// left as it is.
void CChartToolBar::SetZoomButtonPressed(BOOL pressed) {
  const int index = CommandToIndex(kChartBarZoom);
  if (index < 0) return;
  SetButtonStyle(index, TBBS_CHECKBOX);
  if (QAction* action = GetButtonAction(index)) {
    action->setCheckable(true);
    action->setChecked(pressed);
  }
}

// The text is rounded but the number is cut off: 0.667 shows "67%" while current_ becomes 66. Both
// are kept in members because the field may not exist yet; LayoutEmbeddedControls fills it from
// them.
void CChartToolBar::SetZoomPercentage(double factor) {
  zoomText_ = QStringLiteral("%1%").arg(qRound(factor * 100.0));
  current_ = int(factor * 100.0);
  if (zoomField_) {
    zoomField_->setText(zoomText_);
    zoomField_->SetCurrentPercentage(current_);
  }
}

// May be called repeatedly: a button that already carries the property is passed over, so the
// filter is not installed twice. A button without a menu is left unmarked and can be taken by a
// later call.
void CChartToolBar::TakeDropDownPresses() {
  if (!GetToolBar()) return;
  if (!pressFilter_) pressFilter_ = new DropDownPresses(this, GetToolBar());
  for (UINT id : {kChartBarZoom, kChartBarAxesButton, kChartBarOptionsButton}) {
    QToolButton* button = ButtonOf(this, id);
    if (!button || !GetDropDownMenu(id)) continue;
    if (button->property("pwChartDropDown").isValid()) continue;
    button->setProperty("pwChartDropDown", id);
    button->installEventFilter(pressFilter_);
  }
}

BOOL CChartToolBar::BuildZoomMenu(PWContextMenu* menu, BOOL withZoomOff) {
  CWnd* owner = GetOwner();
  if (!menu->LoadPopup(0, owner, kChartBarZoomMenu, kChartBarZoomMenuImages)) return FALSE;
  if (withZoomOff) {
    menu->InsertMenu(0, MF_BYPOSITION | MF_STRING, kCmdZoomOff,
                     pwresources::LoadStringResource(kStrZoomOff).value_or(QString()));
    menu->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR, 0, QString());
    // The two items were added after the popup was loaded, so the owner-drawn setup is run over
    // the menu once they are in.
    menu->MakeItemsOwnerDrawn(menu->GetSafeHmenu());
  }
  // The presets in command order take the strip's images in order.
  for (UINT command = 32935; command <= 32944; ++command) {
    UINT state = menu->GetMenuState(command, MF_BYCOMMAND);
    // A missing item reports all bits set, which the mask below would read as greyed, disabled and
    // checked, so it counts as 0. For the others those three bits are handed back, since modifying
    // an item replaces its state. Command 32938 takes image 3.
    if (state == UINT(-1)) state = 0;
    menu->ModifyItemByStringId(state & (MF_GRAYED | MF_DISABLED | MF_CHECKED), command, command, 0,
                               int(command - 32935));
  }
  return TRUE;
}

// Returns FALSE without showing anything when the button, the active view or, for the axes and
// options menus, a selected chart is missing.
BOOL CChartToolBar::DropDown(UINT id) {
  QToolButton* button = ButtonOf(this, id);
  auto* frame = dynamic_cast<CFrameWnd*>(GetOwner());
  CView* active = frame ? frame->CFrameWnd::GetActiveView() : nullptr;
  if (!button || !active) return FALSE;
  const QPoint corner = button->mapToGlobal(QPoint(0, button->height()));
  const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
  // The button's own screen rectangle, which the menu must not cover. For a 40 by 24 button at
  // 100, 50 the menu opens at 100, 74 and keeps clear of 100, 50, 140, 74.
  const RECT exclude{topLeft.x(), topLeft.y(), corner.x() + button->width(), corner.y()};
  // The frame routes the chosen command to its active view first.
  PWContextMenu menu;
  BOOL loaded = FALSE;
  if (id == kChartBarZoom) {
    loaded = BuildZoomMenu(&menu, TRUE);
  } else if (id == kChartBarAxesButton || id == kChartBarOptionsButton) {
    auto* view = dynamic_cast<PWChartViewWindow*>(active);
    PWDrawingWindow* wnd = view ? view->GetCurrentDrawingWindow() : nullptr;
    CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
    // An id of 0 or more implies that both wnd and canvas are set, and the calls below use them
    // without another test.
    const int16_t chartId = canvas && wnd->IsChartSelected() ? canvas->GetSelectedChartId() : int16_t(-1);
    if (chartId < 0) return FALSE;
    if (id == kChartBarAxesButton) {
      // A loaded menu that FillAxisMenu leaves without entries, reported as 0, is not shown.
      loaded = menu.LoadPopup(0, frame, kChartBarAxisMenu, 0) && wnd->FillAxisMenu(chartId, &menu) != 0;
    } else {
      uint8_t record[80] = {};
      if (!canvas->GetChartMainRecord(chartId, record)) return FALSE;
      const bool overlay = (pwbytes::GetU32LE(record + 4) & kOverlayChartFlag) != 0;
      loaded = menu.LoadPopup(0, frame, overlay ? kChartBarOverlayOptionsMenu : kChartBarOptionsMenu, 0);
    }
  }
  if (!loaded) return FALSE;
  return menu.TrackPopupMenu(TPM_LEFTALIGN | kTrackVertical, corner.x(), corner.y(), frame, &exclude);
}

LRESULT CChartToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The bar is the zoom field's owner, so an entered zoom arrives here and goes on to the bar's
  // own owner with both parameters unchanged.
  if (message == PWM_ZOOMENTERED) {
    if (CWnd* owner = GetOwner(); owner && owner->m_hWnd)
      pwmessages::SendMessage(owner->m_hWnd, PWM_ZOOMCHANGE, wParam, lParam);
    return 0;
  }
  return CFlatToolBar::WindowProc(message, wParam, lParam);
}

// Moves delta places along the zoom steps from the first step not below the present zoom. If the
// steps were 50, 75 and 100, a zoom of 60 would count as 75, so +1 gives 100 and -1 gives 50. Past
// either end it returns FALSE and sends nothing.
BOOL CChartToolBar::StepZoom(int delta) {
  auto* frame = dynamic_cast<CFrameWnd*>(GetOwner());
  CView* view = frame ? frame->CFrameWnd::GetActiveView() : nullptr;
  if (!view || !view->m_hWnd) return FALSE;
  double factor = 0;
  if (!pwmessages::SendMessage(view->m_hWnd, PWM_VIEWZOOM, 0, reinterpret_cast<LPARAM>(&factor))) return FALSE;
  const auto& steps = ZoomSteps();
  // Negative values are raised to 0 first, because converting a negative double to an unsigned
  // type is undefined.
  const auto percent = uint32_t(std::max(0.0, factor * 100.0));
  int current = 0;
  while (current < int(steps.size()) && steps[size_t(current)] < percent) ++current;
  // Above the last step (fit to window) the zoom counts as the last one.
  if (current == int(steps.size())) current = int(steps.size()) - 1;
  const int next = current + delta;
  if (next < 0 || next >= int(steps.size())) return FALSE;
  pwmessages::SendMessage(frame->m_hWnd, PWM_ZOOMCHANGE, WPARAM(steps[size_t(next)]), LPARAM(steps[size_t(current)]));
  if (zoomField_) zoomField_->deselect();
  // The keyboard goes back to the view, so typing after a step does not land in the zoom field.
  if (QWidget* widget = pwmessages::WindowWidget(view->m_hWnd)) widget->setFocus();
  if (zoomField_) zoomField_->repaint();
  return TRUE;
}

void CChartToolBar::UpdateZoomDisplay(int, double factor) {
  // Until the canvas list has been made nothing is taken over, not even the percentage.
  if (!canvasList_) return;
  RefreshCanvasList();
  SetZoomPercentage(factor);
}

// Asks for a new layout only when the bar turns between a side and the top or bottom: left to top
// does, top to bottom does not.
void CChartToolBar::OnBarStyleChange(DWORD oldStyle, DWORD newStyle) {
  CFlatToolBar::OnBarStyleChange(oldStyle, newStyle);
  const bool wasSide = (oldStyle & kSides) != 0, isSide = (newStyle & kSides) != 0;
  const bool wasTop = (oldStyle & kTopOrBottom) != 0, isTop = (newStyle & kTopOrBottom) != 0;
  // The bar's window sends it on to the owner with the bar and its parent.
  if (!((wasSide && isTop) || (wasTop && isSide)) || !m_hWnd) return;
  MSG queued{};
  // Posted rather than sent, so the layout runs after the style change has finished; the look into
  // the queue keeps several changes in a row from piling up requests.
  if (!pwmessages::PeekMessage(&queued, m_hWnd, PWM_RELAYOUTBAR, PWM_RELAYOUTBAR, PM_NOREMOVE))
    pwmessages::PostMessage(m_hWnd, PWM_RELAYOUTBAR, 0, 0);
}

void CChartToolBar::LayoutEmbeddedControls(HWND view, SIZE size) {
  // 1.
  available_ = size;
  view_ = view;
  if (!GetToolBar() || !view || !pwmessages::IsWindow(view) || CommandToIndex(kChartBarCanvasList) < 0) return;
  // 2. The canvas list, as wide as the first canvas's name and its arrow.
  if (!canvasList_) {
    auto* list = new CMenuButton;
    if (list->Create(nullptr, kChartBarCanvasList, view) && Cover(this, kChartBarCanvasList, list)) {
      canvasList_ = list;
      char16_t buffer[kCanvasNameLength] = {};
      pwmessages::SendMessage(view, PWM_GETCANVASNAME, 0, reinterpret_cast<LPARAM>(buffer));
      // Whatever the view wrote, the last place is ended with a zero, so the conversion below
      // stops inside the buffer.
      buffer[kCanvasNameLength - 1] = 0;
      QString name = QString::fromUtf16(buffer);
      if (name.isEmpty()) name = QStringLiteral("Dummy Slide 1");
      if (const QFont* font = pwfonts::QFontOf(list->GetMenu().GetMenuFont())) list->setFont(*font);
      listWidth_ = QFontMetrics(list->font()).horizontalAdvance(name) + 48;
      // The button's tip is its place's.
      if (QAction* place = GetButtonAction(CommandToIndex(kChartBarCanvasList))) list->setToolTip(place->toolTip());
      list->setFixedWidth(listWidth_);
    } else {
      // Cover did not hand the list to the tool bar, so it is still owned here. canvasList_ stays
      // null, which also holds back the filler and the zoom controls, and the next call tries
      // again.
      delete list;
    }
  }
  if (canvasList_ && !filler_) {
    auto* filler = new CTBStatic;
    if (Cover(this, kChartBarFiller, filler)) {
      filler_ = filler;
    } else {
      delete filler;
    }
  }
  // A bar without a placeholder has no filler; the zoom controls still come.
  if (canvasList_ && !zoomField_) {
    auto* field = new CPWZoomEdit;
    field->setFixedWidth(GetScreenDpiX() >= 100 ? 52 : 40);
    field->setAlignment(Qt::AlignCenter);
    field->setProperty("pwCommandId", kChartBarZoomField);
    field->SetOwner(m_hWnd);
    if (Cover(this, kChartBarZoomField, field)) {
      zoomField_ = field;
      zoomField_->SetCurrentPercentage(current_);
      if (!zoomText_.isEmpty()) zoomField_->setText(zoomText_);
    } else {
      delete field;
    }
  }
  if (zoomField_ && !zoomSpin_) {
    auto* spin = new QSpinBox;
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    spin->setFixedWidth(kSpinnerWidth);
    spin->setProperty("pwCommandId", kChartBarZoomSpin);
    // The control rests in the middle of its range so that each arrow press is a change of one.
    spin->setRange(0, 9);
    spin->setValue(kSpinRest);
    spin->setFocusPolicy(Qt::NoFocus);
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [this, spin](int value) {
      {
        // The value returns to rest before the zoom is stepped, with signals blocked so that this
        // does not call the handler again. An up arrow makes the value 6, which steps by +1; a
        // down arrow makes it 4, which steps by -1.
        const QSignalBlocker quiet(spin);
        spin->setValue(kSpinRest);
      }
      StepZoom(value - kSpinRest);
    });
    if (Cover(this, kChartBarZoomSpin, spin)) {
      zoomSpin_ = spin;
    } else {
      delete spin;
    }
  }
  if (canvasList_) {
    // Set on every call, as the view may be another one than the list was created with.
    canvasList_->SetOwnerWindow(view);
    // 4.
    canvasList_->GetMenu().SetMaxTextWidth(int(listWidth_ * 1.33));
  }
  // 3., 5. The placeholder takes what the other buttons leave; on a side or floating, nothing.
  const bool horizontal = (GetBarStyle() & kTopOrBottom) != 0 && !IsFloating();
  int used = 0;
  if (QToolBar* tools = GetToolBar())
    for (QAction* action : tools->actions()) {
      // Hidden placeholders take no room, and the filler is left out because its width is what is
      // being worked out.
      if (!action->isVisible() || (filler_ && tools->widgetForAction(action) == filler_)) continue;
      if (QWidget* w = tools->widgetForAction(action)) used += horizontal ? w->sizeHint().width() : w->sizeHint().height();
    }
  // With 800 available and 500 used the filler's share is 800 - 500 - 6 = 294; it never falls
  // below 1, however crowded the bar is.
  placeholderWidth_ = horizontal ? std::max(1, int(size.cx) - used - 6) : 1;
  if (filler_) {
    if (horizontal) {
      // The tool bar gives the filler the room the others leave, which is that width.
      filler_->setMinimumWidth(1);
      filler_->setMaximumWidth(QWIDGETSIZE_MAX);
      filler_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    } else {
      // 7.
      filler_->setFixedWidth(1);
      filler_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      filler_->clear();
    }
    filler_->show();
  }
  // 6.
  if (zoomSpin_) zoomSpin_->show();
  RefreshCanvasList();
  // 8.
  if (m_pDockSite) m_pDockSite->RecalcLayout(TRUE);
}

void CChartToolBar::RefreshCanvasList() {
  // update() queues a repaint instead of painting at once, so several calls in a row can end in
  // one repaint.
  if (canvasList_) canvasList_->update();
}

void CChartToolBar::InvalidateCanvasList() {
  if (canvasList_) canvasList_->update();
}
