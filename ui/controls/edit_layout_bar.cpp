/*
 * Builds and runs a layout window's edit bar by laying live controls over placeholder tool buttons
 * and turning their input into messages for the owner frame and the layout window. LoadToolBar has
 * to come first, since the controls are placed by the buttons' commands; LayoutEmbeddedControls
 * then makes the controls and sizes the stretching label. Presses reach the bar through an event
 * filter, which opens the rulers menu or starts the hold timer behind the zoom menu. Zoom runs in
 * a circle: a spinner step or a typed percentage goes out to the owner, and SetZoomPercentage puts
 * a factor back into field and spinner.
 */
#include "ui/controls/edit_layout_bar.h"

#include <algorithm>
#include <cstring>

#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QToolBar>
#include <QToolButton>

#include "core/intl_data_mgr.h"
#include "core/pwmessages.h"
#include "core/screen_dpi.h"
#include "platform/input/input.h"
#include "platform/messages/queue.h"
#include "platform/messages/timers.h"
#include "platform/messages/window.h"
#include "platform/mfc/document.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/image_list.h"
#include "platform/resources/string_table.h"
#include "ui/controls/bar_notices.h"
#include "ui/controls/bar_tips.h"
#include "ui/controls/flat_combo.h"
#include "ui/layout/bk_menu_button.h"
#include "ui/layout/layout_window.h"

IMPLEMENT_DYNAMIC(CEditLayoutBar, CFlatToolBar)

namespace {

constexpr DWORD kTopOrBottom = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD kSidesOrFloating = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT | CBRS_FLOATING;
constexpr int kListDropRoom = 120;
constexpr double kDropWidthRatio = 1.33;
// Pixels added to the measured width of a sample title when the background button gets its fixed
// width.
constexpr int kBackgroundSlack = 32;
constexpr int kSpinnerWidth = 16;
constexpr int kStrZoomOff = 2508;
constexpr int kPercentFormat = 2;
constexpr int kFormattedChars = 64;
constexpr int kBackgroundNameChars = 256;
// Consecutive ids: BuildZoomMenu takes a preset's image number from its distance to the first, so
// 32940 gets image 5.
constexpr UINT kFirstPreset = 32935, kLastPreset = 32944;
constexpr UINT kCmdRulers = 32916, kCmdGrid = 32804, kCmdSnap = 32805, kCmdCommonBackground = 32791;
// Both ends belong to the range; WindowProc hands these ids to the editing view.
constexpr UINT kFirstBackground = 11000, kLastBackground = 11128;
constexpr UINT kTrackLeftButton = 0x0000;
constexpr int kTopStep = int(kZoomPresetCount) - 1;

// The first step not smaller than percent; above the largest the zoom counts as the largest,
// so that its arrows step down and never out.
int StepOf(double percent) {
  // Relies on the steps being in ascending order. A zoom between two steps yields the upper one,
  // so one step down from there lands on the nearest smaller step.
  const auto& steps = ZoomSteps();
  for (int i = 0; i < int(steps.size()); ++i)
    if (double(steps[size_t(i)]) >= percent) return i;
  return kTopStep;
}

// Puts widget over the placeholder button id; false when the bar has no such button.
bool Cover(CToolBar* bar, UINT id, QWidget* widget) {
  // The widget goes in just before the placeholder and takes over its id as action data, by which
  // HitTest and ButtonRect find it. The placeholder is hidden, not removed. On false the tool bar
  // has not taken the widget, so the caller still has to delete it.
  QAction* placeholder = bar->GetButtonAction(bar->CommandToIndex(id));
  if (!placeholder || !bar->GetToolBar()) return false;
  QAction* cover = bar->GetToolBar()->insertWidget(placeholder, widget);
  cover->setData(int(id));
  placeholder->setVisible(false);
  return true;
}

// The bar's presses: the tool hit test on each button press, and a right press anywhere.
class LayoutBarPresses : public QObject {
 public:
  LayoutBarPresses(CEditLayoutBar* bar, QObject* parent) : QObject(parent), bar_(bar) {}

  // Returning true swallows the press, so the widget under the mouse does not see it; false lets
  // it through.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QToolBar* tools = bar_->GetToolBar();
    if (!widget || !tools) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The filter sits on the tool bar and on its buttons, and a button reports positions in its
    // own coordinates. A press at x 5 in a button that starts at x 200 becomes 205, which is what
    // HitTest compares with.
    const QPoint point = widget == tools ? mouse->position().toPoint() : widget->mapTo(tools, mouse->position().toPoint());
    if (mouse->button() == Qt::RightButton) {
      bar_->OnRButtonDown(point);
      return true;
    }
    if (mouse->button() != Qt::LeftButton) return false;
    // The rulers menu opens on the press itself, so the press is kept from the tool button, which
    // would otherwise start a click of its own.
    if (bar_->HitTest(point) == kLayoutBarRulers) {
      bar_->OnLButtonDown(point);
      return true;
    }
    // The button's own click runs as usual; the bar adds its hold timer.
    bar_->OnLButtonDown(point);
    return false;
  }

 private:
  // Not owned. The filter is a child of the tool bar and goes with it.
  CEditLayoutBar* bar_;
};

}  // namespace

CEditLayoutBar::CEditLayoutBar() = default;

CEditLayoutBar::~CEditLayoutBar() {
  // The timer is bound to the window handle, so it can only be stopped while there is one.
  if (holdTimer_ && m_hWnd) pwmessages::KillTimer(m_hWnd, kLayoutBarHoldTimer);
  // The controls go before the tool bar, in this order; the rulers menu goes with the bar.
  if (GetToolBar()) {
    // The controls are children of the tool bar: without a tool bar these pointers must not be
    // touched. The background menu needs no delete, being a child of its button.
    delete zoomSpin_;
    delete zoomField_;
    delete label_;
    delete background_;
    delete list_;
  }
}

BOOL CEditLayoutBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const RECT& borders, UINT id) {
  if (!CFlatToolBar::CreateEx(parent, ctrlStyle, style, borders, id)) return FALSE;
  PostDockingNotices(this);
  return TRUE;
}

// The base call makes the buttons, so the tips, the checkable zoom button and the filters can only
// follow it.
BOOL CEditLayoutBar::LoadToolBar(UINT resourceId) {
  if (!CFlatToolBar::LoadToolBar(resourceId)) return FALSE;
  SetButtonTipsFromStrings(this);
  // The zoom button shows its pressed look as a checked button.
  if (QAction* zoom = GetButtonAction(CommandToIndex(kLayoutBarZoom))) zoom->setCheckable(true);
  if (QToolBar* tools = GetToolBar()) {
    // One filter serves the tool bar and its buttons, and a second load uses it again. The buttons
    // need it themselves because a press on a button is delivered to the button first.
    if (!pressFilter_) pressFilter_ = new LayoutBarPresses(this, tools);
    tools->installEventFilter(pressFilter_);
    for (QAction* action : tools->actions())
      if (QWidget* button = tools->widgetForAction(action); qobject_cast<QToolButton*>(button))
        button->installEventFilter(pressFilter_);
  }
  return TRUE;
}

// Goes by the bar's own button index, so for a covered id it does not look for the covering
// control; ButtonRect does that. Null when the id is missing or its widget is no tool button.
QToolButton* CEditLayoutBar::ButtonOf(UINT id) const {
  QAction* action = GetButtonAction(CommandToIndex(id));
  QToolBar* tools = GetToolBar();
  return action && tools ? qobject_cast<QToolButton*>(tools->widgetForAction(action)) : nullptr;
}

QRect CEditLayoutBar::ButtonRect(UINT id) const {
  QToolBar* tools = GetToolBar();
  if (!tools) return QRect();
  for (QAction* action : tools->actions()) {
    // Hidden actions are passed over, so a covered id gives the place of its control and not that
    // of the placeholder.
    if (action->data().toInt() != int(id) || !action->isVisible()) continue;
    if (QWidget* w = tools->widgetForAction(action)) return w->geometry();
  }
  return QRect();
}

UINT CEditLayoutBar::HitTest(QPoint point) const {
  QToolBar* tools = GetToolBar();
  if (!tools) return 0;
  for (QAction* action : tools->actions()) {
    if (!action->isVisible() || action->isSeparator()) continue;
    QWidget* w = tools->widgetForAction(action);
    // The action may be visible while its widget is not, as when the tool bar is too short and
    // moves it to the overflow; such a widget must not be hit.
    if (w && w->isVisible() && w->geometry().contains(point)) return UINT(action->data().toInt());
  }
  return 0;
}

CLytEditView* CEditLayoutBar::GetLayoutEditView() const {
  CLayoutWindow* window = GetLayoutWindow();
  return window ? window->GetActiveEditView() : nullptr;
}

// Does nothing when there is no editing view or it has no client widget.
void CEditLayoutBar::FocusView() {
  if (CLytEditView* view = GetLayoutEditView(); view && view->GetClientWidget()) view->GetClientWidget()->setFocus();
}

// Each step is guarded by its own pointer or flag, so a repeated call skips what exists and goes
// on with what is missing. The list comes first because the background button and the zoom field
// take their font from it. A control's pointer is stored only once it is in place.
void CEditLayoutBar::CreateEmbeddedControls() {
  QToolBar* tools = GetToolBar();
  if (!tools) return;
  // 1.
  const int listIndex = CommandToIndex(kLayoutBarList);
  if (listIndex < 0) return;
  // With icons 16 high and buttons 22 high this is max(23, 22) = 23; the list then gets a fixed
  // height of 17 and a creation rectangle 143 high.
  const int barHeight = std::max(tools->iconSize().height() + 7, GetButtonSize().height());
  // 2.
  if (!list_) {
    auto* list = new CFlatCombo;
    const RECT rect{0, 0, kLayoutBarListWidth, barHeight + kListDropRoom};
    if (list->Create(0x50000003, rect, tools, kLayoutBarList) < 0 || !Cover(this, kLayoutBarList, list)) {
      delete list;
      return;
    }
    list_ = list;
    list_->setFixedWidth(kLayoutBarListWidth);
    list_->setFixedHeight(std::max(1, barHeight - 6));
    // 160 * 1.33, cut to 212: the drop-down is a third wider than the closed list.
    if (list_->view()) list_->view()->setMinimumWidth(int(kLayoutBarListWidth * kDropWidthRatio));
    // activated comes only from a choice by the user, so filling the list or setting its index in
    // code does not switch the layout.
    QObject::connect(list_, QOverload<int>::of(&QComboBox::activated), tools,
                     [this](int index) { OnListSelChange(index); });
  }
  // 3. The drop-down keeps its own height: nothing to take off.
  // 4. Every layout shows image 0.
  if (!listImagesLoaded_) {
    // The flag is set only after a successful load, so a failed one is tried again on the next
    // call, and the connection below is made just once.
    const QImage strip = LoadBitmapWithFlags(kLayoutBarListImages, LR_LOADMAP3DCOLORS);
    if (!strip.isNull()) {
      listImagesLoaded_ = true;
      list_->setIconSize(QSize(14, 14));
      const QIcon image(QPixmap::fromImage(strip.copy(0, 0, 14, 14)));
      CFlatCombo* list = list_;
      // The list is filled later by others, so the image is put on as rows arrive; rows present
      // before this connection would get none.
      QObject::connect(list_->model(), &QAbstractItemModel::rowsInserted, list_,
                       [list, image](const QModelIndex&, int first, int last) {
                         // Both ends count: first 3 and last 5 are three rows.
                         for (int row = first; row <= last; ++row) list->setItemIcon(row, image);
                       });
    }
  }
  // 5.
  if (!background_) {
    auto* button = new CBkMenuButton(tools);
    button->SetOwner(m_hWnd);
    button->setProperty("pwCommandId", kLayoutBarBackground);
    // The menu is a child of the button, so deleting the button on a failure below frees the menu
    // too.
    auto* menu = new PWContextMenu(button);
    if (!menu->LoadPopup(0, nullptr, kLayoutBarBackgroundMenu, 0)) {
      delete button;
      return;
    }
    button->SetMenu(menu);
    if (CommandToIndex(kLayoutBarBackground) < 0) {
      delete button;
      return;
    }
    // Measured from a sample title and then fixed, so the bar's layout does not shift when the
    // title changes.
    const int width = QFontMetrics(list_->font()).horizontalAdvance(QStringLiteral("Untitled Background (12)")) +
                      kBackgroundSlack;
    button->setFixedWidth(width);
    if (!Cover(this, kLayoutBarBackground, button)) {
      delete button;
      return;
    }
    // Button and menu are stored together after the last step that can fail, so one is never set
    // without the other.
    background_ = button;
    backgroundMenu_ = menu;
    background_->show();
    background_->RefreshTitle();
  }
  // 6.
  if (!rulersLoaded_ && rulersMenu_.LoadPopup(0, this, kLayoutBarRulersMenu, kLayoutBarRulersImages)) {
    rulersLoaded_ = true;
    int image = 0;
    for (UINT command : {kCmdRulers, kCmdGrid, kCmdSnap}) {
      UINT state = rulersMenu_.GetMenuState(command, MF_BYCOMMAND);
      // A missing item answers -1, which has all bits set; without this it would pass the mask
      // below as grayed, disabled and checked at once.
      if (state == UINT(-1)) state = 0;
      // Keeps the item's present state while its text and image are replaced; rulers, grid and
      // snap take images 0, 1 and 2.
      rulersMenu_.ModifyItemByStringId(state & (MF_GRAYED | MF_DISABLED | MF_CHECKED), command, command, 0, image++);
    }
  }
  // 7.
  if (!label_) {
    if (CommandToIndex(kLayoutBarLabel) < 0) return;
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignCenter);
    // A placeholder width; LayoutEmbeddedControls works out the real one.
    label->setFixedWidth(1);
    label->setProperty("pwCommandId", 0xFFFF);
    if (!Cover(this, kLayoutBarLabel, label)) {
      delete label;
      return;
    }
    label_ = label;
  }
  // 8.
  if (!zoomField_) {
    if (CommandToIndex(kLayoutBarZoomField) < 0) return;
    auto* field = new CPWZoomEdit;
    // At 96 dpi the field is 40 wide, at 120 dpi 52.
    field->setFixedWidth(GetScreenDpiX() >= 100 ? 52 : 40);
    field->setAlignment(Qt::AlignCenter);
    field->setProperty("pwCommandId", kLayoutBarZoomField);
    field->setFont(list_->font());
    field->SetOwner(m_hWnd);
    if (!Cover(this, kLayoutBarZoomField, field)) {
      delete field;
      return;
    }
    zoomField_ = field;
  }
  // 9.
  if (!zoomSpin_) {
    if (CommandToIndex(kLayoutBarZoomSpin) < 0) return;
    auto* spin = new CLayoutZoomSpin;
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    spin->setFixedWidth(kSpinnerWidth);
    spin->setProperty("pwCommandId", kLayoutBarZoomSpin);
    spin->setFocusPolicy(Qt::NoFocus);
    // The value is an index into the zoom steps, not a percentage. Qt disables an arrow at the end
    // of the range, so the value has to follow the actual zoom for both arrows to work.
    spin->setRange(0, 9);
    spin->setValue(5);
    spin->onStep = [this](int steps) {
      // The spinner does not move by itself, since its stepBy only calls this. A refused step
      // leaves field and focus alone.
      if (OnSpinDelta(steps)) {
        // After the scroll: the field loses its selection and the view gets the focus.
        if (zoomField_) zoomField_->deselect();
        FocusView();
      }
    };
    if (!Cover(this, kLayoutBarZoomSpin, spin)) {
      delete spin;
      return;
    }
    zoomSpin_ = spin;
    // Stays hidden until LayoutEmbeddedControls has sized the label and shows it.
    zoomSpin_->hide();
  }
  // 10.
  SetZoomPercentage(ZoomSteps()[5] / 100.0);
}

void CEditLayoutBar::LayoutEmbeddedControls(SIZE size) {
  // 1.
  if (!list_) CreateEmbeddedControls();
  // 2.
  available_ = SIZE{size.cx + 2, size.cy};
  // 3.
  QToolBar* tools = GetToolBar();
  // Without the list there is nothing to lay out, but the size is already stored for
  // GetAvailableSize.
  if (!tools || !list_) return;
  // 4.
  const DWORD style = GetBarStyle();
  // Widths are added up for a bar docked at top or bottom, heights for one at the side or
  // floating.
  const bool across = (style & kTopOrBottom) != 0 && !(style & CBRS_FLOATING);
  int used = 0;
  for (QAction* action : tools->actions()) {
    // The label is left out because its width is what remains after the others.
    if (!action->isVisible() || (label_ && tools->widgetForAction(action) == label_)) continue;
    if (QWidget* w = tools->widgetForAction(action)) used += across ? w->sizeHint().width() : w->sizeHint().height();
  }
  // 5. The list keeps the height it was given.
  // 6.
  if (!background_) return;
  // A button 180 wide allows menu texts of 239.
  if (backgroundMenu_) backgroundMenu_->SetMaxTextWidth(int(background_->width() * kDropWidthRatio));
  // 7.
  if (!label_) return;
  // A width of 798 is stored as 800; with 600 used the label gets 200 - 4 = 196. With 797 used, 3
  // - 4 gives -1, which the last line here lifts to 1.
  labelWidth_ = int(available_.cx) - used > 1 ? int(available_.cx) - used - 4 : 1;
  // There is no row to fill at the sides or when floating, so the label shrinks to its minimum.
  if ((style & kSidesOrFloating) != 0) labelWidth_ = 1;
  labelWidth_ = std::max(1, labelWidth_);
  // The tool bar's own margins and spacing come on top of the buttons' widths: the label takes
  // what is left, up to its width, so that the zoom group never goes into the overflow.
  label_->setMinimumWidth(1);
  label_->setMaximumWidth(labelWidth_);
  label_->setSizePolicy(labelWidth_ > 1 ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Preferred);
  // 8.
  if (!zoomField_ || !zoomSpin_) return;
  zoomSpin_->show();
  // 9.
  label_->show();
  // The new label width takes effect through the container: the parent frame when floating, else
  // the dock site. A bar with neither is not laid out again here.
  if (IsFloating()) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(GetParent())) frame->RecalcLayout(TRUE);
  } else if (m_pDockSite) {
    m_pDockSite->RecalcLayout(TRUE);
  }
}

// The step is remembered even before the spinner exists. Signals are blocked so that following a
// zoom does not look like a change made by the user.
void CEditLayoutBar::SetSpinStep(int step) {
  zoomStep_ = step;
  if (zoomSpin_) {
    const QSignalBlocker quiet(zoomSpin_);
    zoomSpin_->setValue(step);
  }
}

// Only shows a zoom and does not apply one. The keyboard focus moves to the editing view whenever
// there is one, so a call takes it from the control that had it.
void CEditLayoutBar::SetZoomPercentage(double factor) {
  char16_t buffer[kFormattedChars] = {};
  InternationalDataMgr* intl = GetIntlDataMgr();
  // Without the number formatter, or when it fails, the text is built by hand: 0.75 becomes "75%".
  if (intl && intl->FormatNumber(factor, kPercentFormat, 0, buffer, kFormattedChars))
    zoomText_ = QString::fromUtf16(buffer);
  else
    zoomText_ = QStringLiteral("%1%").arg(qRound(factor * 100.0));
  current_ = int(factor * 100.0);
  if (zoomField_) {
    zoomField_->setText(zoomText_);
    zoomField_->SetCurrentPercentage(current_);
    // Setting the selection off and the cursor to the start leaves the field showing the beginning
    // of its text.
    zoomField_->deselect();
    zoomField_->setCursorPosition(0);
  }
  FocusView();
  if (zoomField_) zoomField_->repaint();
  SetSpinStep(StepOf(factor * 100.0));
}

void CEditLayoutBar::SetZoomButtonPressed(BOOL pressed) {
  const int index = CommandToIndex(kLayoutBarZoom);
  if (index < 0) return;
  SetButtonStyle(index, TBBS_CHECKBOX);
  if (QAction* action = GetButtonAction(index)) {
    // Checkable has to come first, or the checked state would not show. BuildZoomMenu reads this
    // state to enable the zoom-off item.
    action->setCheckable(true);
    action->setChecked(pressed != FALSE);
  }
}

BOOL CEditLayoutBar::BuildZoomMenu(PWContextMenu& menu, BOOL withZoomOff) {
  CWnd* parent = GetParent();
  if (!menu.LoadPopup(0, parent, kLayoutBarZoomMenu, kLayoutBarZoomImages)) return FALSE;
  if (withZoomOff) {
    // Both inserts go to position 0, so the separator is put in first and the zoom-off item then
    // pushes it down to position 1.
    menu.InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR, 0, QString());
    menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, kLayoutBarZoomOff,
                    pwresources::LoadStringResource(kStrZoomOff).value_or(QString()));
    menu.MakeItemsOwnerDrawn(menu.GetSafeHmenu());
    QAction* zoom = GetButtonAction(CommandToIndex(kLayoutBarZoom));
    const bool pressed = zoom && zoom->isChecked();
    // Zoom-off can be chosen only while the zoom button is pressed.
    menu.EnableMenuItem(kLayoutBarZoomOff, MF_BYCOMMAND | (pressed ? MF_ENABLED : MF_GRAYED));
  }
  // The presets in command order take the strip's images in order.
  for (UINT command = kFirstPreset; command <= kLastPreset; ++command) {
    UINT state = menu.GetMenuState(command, MF_BYCOMMAND);
    // As with the rulers menu, -1 for a missing item must not be read as a set of flags.
    if (state == UINT(-1)) state = 0;
    menu.ModifyItemByStringId(state & (MF_GRAYED | MF_DISABLED | MF_CHECKED), command, command, 0,
                              int(command - kFirstPreset));
  }
  return TRUE;
}

BOOL CEditLayoutBar::TrackZoomMenu(int x, int y, BOOL rightButton) {
  QToolButton* button = ButtonOf(kLayoutBarZoom);
  if (!button) return FALSE;
  const QRect rect = button->geometry();
  if (!rect.contains(QPoint(x, y))) return TRUE;
  PWContextMenu menu;
  BuildZoomMenu(menu, FALSE);
  // The button looks pressed while the menu is tracked and is released afterwards, whatever was
  // chosen.
  button->setDown(true);
  // Just under the button: one at (100, 2) of 24 by 22 opens the menu at (101, 23) of the tool
  // bar, turned into screen coordinates.
  const QPoint at = GetToolBar()->mapToGlobal(QPoint(rect.left() + 1, rect.bottom()));
  menu.TrackPopupMenu(rightButton ? TPM_RIGHTBUTTON : kTrackLeftButton, at.x(), at.y(), GetParent(), nullptr);
  button->setDown(false);
  return FALSE;
}

void CEditLayoutBar::TrackRulersMenu() {
  QToolButton* button = ButtonOf(kLayoutBarRulers);
  if (!button || !rulersLoaded_) return;
  button->setDown(true);
  CLytEditView* view = GetLayoutEditView();
  // The menu is kept between uses, so its ticks are read afresh before it shows. Without an
  // editing view all three are off.
  const struct {
    UINT command;
    BOOL on;
  } items[] = {{kCmdRulers, view && CLytEditView::AreRulersShown()},
               {kCmdGrid, view && CLytEditView::AreGridsShown()},
               {kCmdSnap, view && CLytEditView::IsSnapToGrid()}};
  for (const auto& item : items)
    if (QAction* action = rulersMenu_.FindCommand(item.command)) {
      action->setCheckable(true);
      action->setChecked(item.on != FALSE);
    }
  const QRect rect = button->geometry();
  const QPoint at = GetToolBar()->mapToGlobal(QPoint(rect.left(), rect.bottom()));
  // The bar itself is the menu's owner, so the chosen command comes back to WindowProc, which
  // passes it to the view; the zoom menu goes to the parent instead.
  rulersMenu_.TrackPopupMenu(kTrackLeftButton, at.x(), at.y(), this, nullptr);
  button->setDown(false);
}

// The background button is left to itself. A press on the zoom button starts the 500 ms hold timer
// unless one is already running.
void CEditLayoutBar::OnLButtonDown(QPoint point) {
  const UINT hit = HitTest(point);
  if (hit == kLayoutBarBackground) return;
  if (hit == kLayoutBarRulers) {
    TrackRulersMenu();
    return;
  }
  // The button's own handling is Qt's; the zoom button's look changes with its click, and only
  // with its own.
  if (hit == kLayoutBarZoom && !holdTimer_ && m_hWnd)
    holdTimer_ = pwmessages::SetTimer(m_hWnd, kLayoutBarHoldTimer, kLayoutBarHoldMs, nullptr);
}

// Right presses from the whole bar come here; TrackZoomMenu turns down those outside the zoom
// button.
void CEditLayoutBar::OnRButtonDown(QPoint point) { TrackZoomMenu(point.x(), point.y(), TRUE); }

void CEditLayoutBar::OnHoldTimer() {
  // The timer serves one press. It is stopped before the menu opens, so that it cannot fire again
  // meanwhile, and clearing the id lets the next press start a new one.
  pwmessages::KillTimer(m_hWnd, kLayoutBarHoldTimer);
  holdTimer_ = 0;
  // The high bit tells whether the button is down now. If it was let go in time, the press was a
  // plain click and no menu opens.
  if (!(pwinput::GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
  QToolBar* tools = GetToolBar();
  QToolButton* button = ButtonOf(kLayoutBarZoom);
  if (!tools || !button) return;
  // The cursor's present place counts, not that of the press, so dragging off the button cancels
  // the menu.
  const POINT cursor = pwinput::GetCursorPos();
  const QPoint at = tools->mapFromGlobal(QPoint(cursor.x, cursor.y));
  if (!button->geometry().contains(at)) return;
  const QRect rect = button->geometry();
  // A point just inside the button, to pass TrackZoomMenu's own test.
  TrackZoomMenu(rect.left() + 1, rect.top() + 1, FALSE);
  CLytEditView* view = GetLayoutEditView();
  CWnd* owner = GetOwner();
  // The low word holds command 1765 and the high word 1. It is posted, so the owner handles it
  // after this method has returned.
  if (view && CLytEditView::GetZoomMode() != 0 && owner && owner->m_hWnd)
    pwmessages::PostMessage(owner->m_hWnd, WM_COMMAND, WPARAM(kLayoutBarZoomOff | (1u << 16)), 0);
}

BOOL CEditLayoutBar::OnSpinDelta(int delta) {
  auto* frame = dynamic_cast<CFrameWnd*>(GetOwner());
  // The qualified call takes the base frame's active view even when the frame overrides the
  // method.
  CView* view = frame ? frame->CFrameWnd::GetActiveView() : nullptr;
  if (!view || !view->m_hWnd) return FALSE;
  double factor = 0;
  // The view writes the factor into a local variable, so this must be a send and not a post.
  if (!pwmessages::SendMessage(view->m_hWnd, PWM_GETZOOM, 0, reinterpret_cast<LPARAM>(&factor))) return FALSE;
  const auto percent = uint32_t(std::max(0.0, factor * 100.0));
  const int current = StepOf(double(percent));
  const int next = current + delta;
  // Past either end nothing is sent: step 0 with delta -1 gives -1 and is refused, and so is a
  // step up from the top.
  if (next < 0 || next > kTopStep) return FALSE;
  const auto& steps = ZoomSteps();
  // The previous percentage passed on is that of the step, not the view's exact zoom. The spinner
  // is not moved here; SetZoomPercentage does that.
  pwmessages::SendMessage(frame->m_hWnd, PWM_SETZOOM, WPARAM(steps[size_t(next)]), LPARAM(steps[size_t(current)]));
  return TRUE;
}

LRESULT CEditLayoutBar::OnUpdateBackgroundMenu(PWContextMenu* menu) {
  CLytEditView* view = GetLayoutEditView();
  if (!menu) menu = backgroundMenu_;
  if (!view || !view->GetLayoutDrawing() || !menu) return 0;
  // Items carry the address of their background drawing as data, so the tick goes to the one equal
  // to the view's. Without a background this is 0 and matches items whose data is 0.
  const auto current = reinterpret_cast<uintptr_t>(view->GetBackgroundDrawing());
  const int count = int(menu->actions().size());
  for (int i = 0; i < count; ++i) {
    const auto data = reinterpret_cast<uintptr_t>(menu->ContextMenuGetItemData(MF_BYPOSITION, UINT(i)));
    QAction* item = menu->actions().at(i);
    // Separators are skipped only here because they take up positions too, and the data is looked
    // up by position.
    if (item->isSeparator()) continue;
    item->setCheckable(true);
    item->setChecked(data == current);
  }
  return 1;
}

LRESULT CEditLayoutBar::OnGetBackgroundName(char16_t* buffer) {
  if (!buffer) return 0;
  if (CLytEditView* view = GetLayoutEditView()) {
    // The view is told one unit less than the 256 the caller must provide. Without a view the
    // buffer stays as it was, though the answer is still 1.
    view->GetBackgroundTitle(buffer, kBackgroundNameChars - 1);
  }
  return 1;
}

void CEditLayoutBar::OnListSelChange(int index) {
  if (!list_ || index < 0) return;
  const LPARAM data = LPARAM(list_->itemData(index).toLongLong());
  CLayoutWindow* window = GetLayoutWindow();
  // Posted, so the list finishes its own handling of the choice before the layout window acts on
  // it.
  if (window && window->m_hWnd) pwmessages::PostMessage(window->m_hWnd, PWM_EDITLAYOUT, 0, data);
}

void CEditLayoutBar::OnButton(UINT id) { CFlatToolBar::OnButton(id); }

LRESULT CEditLayoutBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      // Other timers, and a late tick after the hold timer was cleared, go on to the base class.
      if (holdTimer_ && wParam == kLayoutBarHoldTimer) {
        OnHoldTimer();
        return 0;
      }
      break;
    // The message is passed on unchanged, with the typed percentage in wParam.
    case PWM_ZOOMENTERED: {
      // The spinner follows the typed zoom; the owner zooms.
      SetSpinStep(StepOf(double(int(wParam))));
      if (CWnd* owner = GetOwner(); owner && owner->m_hWnd)
        pwmessages::SendMessage(owner->m_hWnd, PWM_SETZOOM, wParam, lParam);
      return 0;
    }
    case PWM_GETZOOM: {
      CWnd* owner = GetOwner();
      // lParam is a pointer for the answer, so the request is relayed by a send; 0 says that no
      // owner could be asked.
      return owner && owner->m_hWnd ? pwmessages::SendMessage(owner->m_hWnd, message, wParam, lParam) : 0;
    }
    case PWM_UPDATEBACKGROUNDMENU:
      return OnUpdateBackgroundMenu(reinterpret_cast<PWContextMenu*>(lParam));
    case PWM_GETBACKGROUNDNAME:
      return OnGetBackgroundName(reinterpret_cast<char16_t*>(lParam));
    case WM_COMMAND: {
      // The high word holds the notification code and is cut off before ids are compared.
      const UINT id = UINT(wParam & 0xFFFF);
      const bool viewCommand = id == kCmdRulers || id == kCmdGrid || id == kCmdSnap || id == kCmdCommonBackground ||
                               (id >= kFirstBackground && id <= kLastBackground);
      if (viewCommand) {
        if (CLytEditView* view = GetLayoutEditView()) view->OnCommand(id);
        // These commands end here even when there is no editing view; others take the base class's
        // way.
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return CFlatToolBar::WindowProc(message, wParam, lParam);
}

void CEditLayoutBar::OnBarStyleChange(DWORD oldStyle, DWORD newStyle) {
  CFlatToolBar::OnBarStyleChange(oldStyle, newStyle);
  // Only a change between docked and floating matters; moving from one docked side to another
  // posts nothing.
  const bool wasFloating = (oldStyle & CBRS_FLOATING) != 0, isFloating = (newStyle & CBRS_FLOATING) != 0;
  if (wasFloating == isFloating || !m_hWnd) return;
  // The bar's window sends it on to the owner with the bar and its parent.
  const UINT notice = isFloating ? PWM_BARFLOATING : PWM_RELAYOUTBAR;
  // Looks without removing: if the same notice is still waiting, no second one is queued, so
  // several changes in a row lead to one.
  MSG queued{};
  if (!pwmessages::PeekMessage(&queued, m_hWnd, notice, notice, PM_NOREMOVE))
    pwmessages::PostMessage(m_hWnd, notice, 0, 0);
}
