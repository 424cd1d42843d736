/*
 * Runs the drawing tool palette: a tool bar whose buttons are laid out in rows, with a fore/back
 * colour control and four attribute pop-ups among them. Qt events reach it through a tool bar
 * widget that calls PlaceItems after each layout pass, and through a filter that sees button
 * presses first. Tool choices go through SetCurrentTool and attribute choices go as messages to
 * the main window. The order of setup matters: the buttons must be loaded before the colour
 * control takes over its slot, and both affect how SetColumns breaks the rows.
 */
#include "ui/format/palette_bar.h"

#include <algorithm>

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolBar>
#include <QWidget>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "core/pwmessages.h"
#include "grid/data_wind.h"
#include "platform/win32/richedit.h"
#include "core/document_bridge.h"
#include "objects/object_list.h"
#include "platform/input/input.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/win_app.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "ui/controls/bar_notices.h"
#include "ui/controls/bar_tips.h"
#include "ui/controls/mdi_client.h"
#include "document/chart_windows.h"
#include "views/drawing_wnd_input.h"
#include "ui/format/obj_edit_caller.h"

IMPLEMENT_DYNAMIC(CPaletteBar, CToolBar)

namespace {

// Indexed by tool number less one, so the order is part of the meaning: tool 1 is 2082, tool 13 is
// 2129 and tool 14 is 2088. IsToolKept tests those same tool numbers.
constexpr UINT kToolCommands[kPaletteToolCount] = {2082, 2104, 2105, 2106, 2111, 2112, 2116, 2117,
                                                   2120, 2121, 2125, 2126, 2129, 2088, 2090, 2091};
// Added both to the control in PositionForeBackCtrl and to its row in PlaceItems; the two must
// agree or the control overlaps the row below.
constexpr int kForeBackTaller = 6;
constexpr int32_t kLineColorTitle = 3629;
constexpr uint32_t kPrefKeepToolOnClick = 0x01000000;
constexpr UINT kCmdEyedropper = 2129;
constexpr UINT kCmdFillColorTool = 2088;

bool IsAttributeItem(UINT id) {
  return id == kPaletteLineColor || id == kPaletteDashStyle || id == kPaletteLineWidth || id == kPalettePattern;
}

HWND MainWindowHandle() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : 0;
}

// The main window's current value of an attribute; 0 when it does not answer.
int ReadAttribute(WPARAM kind) {
  // The address of this local travels in the message, so the message has to be sent, not posted:
  // the answer must be there before the function returns.
  int value = 0;
  if (const HWND main = MainWindowHandle())
    if (!pwmessages::SendMessage(main, PWM_GETDRAWATTRIBUTE, kind, reinterpret_cast<LPARAM>(&value))) value = 0;
  return value;
}

void SendAttribute(WPARAM kind, LPARAM value) {
  if (const HWND main = MainWindowHandle()) pwmessages::SendMessage(main, PWM_SETDRAWATTRIBUTE, kind, value);
}

// The tool bar widget lays its buttons out in one line; the bar moves them into its rows after
// every pass of that layout, and answers the rows' size as its own.
class PaletteToolBar : public QToolBar {
 public:
  PaletteToolBar(QWidget* parent, CPaletteBar* bar) : QToolBar(parent), bar_(bar) {}
  // Cuts the link when the bar is destroyed, so that late events on the widget no longer call into
  // it. The overrides test bar_ for this reason.
  void Detach() { bar_ = nullptr; }

  // A bar that cannot be moved draws no handle, so the rows then start right at the margin.
  int HandleExtent() const {
    if (!isMovable()) return 0;
    QStyleOptionToolBar opt;
    initStyleOption(&opt);
    return style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, &opt, this);
  }
  QSize sizeHint() const override {
    // The rows' size replaces the one-line size as soon as PlaceItems has computed one; before
    // that the tool bar's own hint is used.
    if (bar_ && bar_->PlacedSize().isValid()) return bar_->PlacedSize();
    return QToolBar::sizeHint();
  }
  QSize minimumSizeHint() const override {
    if (bar_ && bar_->PlacedSize().isValid()) return bar_->PlacedSize();
    return QToolBar::minimumSizeHint();
  }

 protected:
  bool event(QEvent* e) override {
    // The base runs first because its layout would otherwise undo the positions that PlaceItems
    // sets.
    const bool done = QToolBar::event(e);
    if (!bar_) return done;
    switch (e->type()) {
      case QEvent::LayoutRequest:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::StyleChange:
        bar_->PlaceItems();
        break;
      case QEvent::Enter:
      case QEvent::HoverEnter:
        bar_->OnSetCursor();
        break;
      default:
        break;
    }
    return done;
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (!bar_) return;
    // Stays -1 when the click is on no item. Items without width, such as the partner of the
    // colour control, cannot be hit.
    int index = -1;
    for (int i = 0; i < bar_->GetCount(); ++i) {
      RECT r{};
      bar_->GetPlacedItemRect(i, &r);
      if (r.right > r.left && QRect(r.left, r.top, r.right - r.left, r.bottom - r.top).contains(e->pos())) {
        index = i;
        break;
      }
    }
    const QPoint at = e->globalPos();
    e->accept();
    bar_->OnContextMenu(index, POINT{at.x(), at.y()});
  }

 private:
  CPaletteBar* bar_;
};

// Presses on the buttons reach the bar before the buttons act on them; a disabled button's
// press is the bar's alone.
class ButtonWatcher : public QObject {
 public:
  ButtonWatcher(QObject* parent, CPaletteBar* bar) : QObject(parent), bar_(bar) {}
  // Returning true keeps the event from the button. Only left presses and menu requests concern
  // the bar; a double click is noted and still passed on to the button.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::ContextMenu) {
      // A disabled button would let the menu go by.
      const QPoint at = static_cast<QContextMenuEvent*>(e)->globalPos();
      bar_->OnContextMenu(watched->property("pwPaletteItem").toInt(), POINT{at.x(), at.y()});
      return true;
    }
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick) return false;
    auto* mouse = static_cast<QMouseEvent*>(e);
    if (mouse->button() != Qt::LeftButton) return false;
    const int index = watched->property("pwPaletteItem").toInt();
    if (e->type() == QEvent::MouseButtonDblClick) {
      bar_->OnLButtonDblClk();
      return false;
    }
    return bar_->OnLButtonDown(index);
  }

 private:
  CPaletteBar* bar_;
};

}  // namespace

// The title is set only if the string exists, otherwise the palette keeps the one it has.
CPaletteBar::CPaletteBar() : foreBackCtrl(std::make_unique<CForeBackCtrl>()) {
  if (std::optional<QString> title = pwresources::LoadStringResource(kLineColorTitle))
    lineColorPalette.SetTitle(*title);
}

// Named with its class because a virtual call in a destructor goes no further than this class
// anyway. The palettes are still alive at this point.
CPaletteBar::~CPaletteBar() { CPaletteBar::DestroyWindow(); }

// Also runs from the destructor, possibly a second time, so each step has to cope with windows
// that are already gone.
BOOL CPaletteBar::DestroyWindow() {
  // The fore/back control, the dash, pattern, line width and line colour palettes, then the bar.
  if (foreBackCtrl) foreBackCtrl->DestroyWindow();
  foreBackMade_ = false;
  dashPalette.DestroyWindow();
  patternPalette.DestroyWindow();
  lineWidthPalette.DestroyWindow();
  lineColorPalette.DestroyWindow();
  // Before the base call, which takes down the widget and may still send it events.
  if (auto* bar = dynamic_cast<PaletteToolBar*>(GetToolBar())) bar->Detach();
  placed_.clear();
  return CToolBar::DestroyWindow();
}

QToolBar* CPaletteBar::NewToolBarWidget(QWidget* parent) { return new PaletteToolBar(parent, this); }

BOOL CPaletteBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const RECT& borders, UINT id) {
  if (!CToolBar::CreateEx(parent, ctrlStyle, style, borders, id)) return FALSE;
  lineWidthPalette.BuildItems(1);
  patternPalette.BuildItems(1);
  dashPalette.BuildItems(1);
  QToolBar* bar = GetToolBar();
  // Asks Qt for hover events on the bar, on which the widget's event handler refreshes the cursor.
  bar->setAttribute(Qt::WA_Hover);
  // The control follows its slot whichever way the bar now lies.
  QObject::connect(bar, &QToolBar::topLevelChanged, bar, [this] { PositionForeBackCtrl(); });
  // Turning the bar moves the handle from the left edge to the top, so the origin of the rows
  // changes and everything is placed again.
  QObject::connect(bar, &QToolBar::orientationChanged, bar, [this] { PlaceItems(); });
  PostDockingNotices(this);
  return TRUE;
}

// Numbers outside 1 to kPaletteToolCount, 0 included, give 0, which SetCurrentTool takes as a
// refusal.
UINT CPaletteBar::ToolToCommand(int tool) {
  return tool >= 1 && tool <= kPaletteToolCount ? kToolCommands[tool - 1] : 0;
}

BOOL CPaletteBar::LoadToolBar(UINT resourceId) {
  if (!CToolBar::LoadToolBar(resourceId)) return FALSE;
  SetButtonTipsFromStrings(this);
  for (int tool = 1; tool <= kPaletteToolCount; ++tool) {
    const int index = CommandToIndex(ToolToCommand(tool));
    // A tool bar resource need not hold a button for each tool; those without one are skipped here
    // and refused by SetCurrentTool.
    if (index < 0) continue;
    SetButtonStyle(index, TBBS_CHECKBOX);
    if (QAction* action = GetButtonAction(index)) {
      action->setCheckable(true);
      // The pressed button stays the current tool's whatever the click toggled; the view's tool
      // command makes the clicked tool current.
      QObject::connect(action, &QAction::triggered, action, [this] { ShowToolPressed(); });
    }
  }
  // Sized only now that the number of items is known. No row breaks exist until SetColumns works
  // them out.
  wrapped_.assign(size_t(GetCount()), false);
  WatchButtons();
  ShowToolPressed();
  ApplyGeometry();
  return TRUE;
}

void CPaletteBar::WatchButtons() {
  QToolBar* bar = GetToolBar();
  if (!bar) return;
  // Owned by the tool bar widget, so it goes when the widget does.
  auto* watcher = new ButtonWatcher(bar, this);
  for (int i = 0; i < GetCount(); ++i) {
    QWidget* w = bar->widgetForAction(GetButtonAction(i));
    if (!w || (GetButtonStyle(i) & TBBS_SEPARATOR)) continue;
    // The filter reads the item index back from this property. It counts separators too, so it is
    // the index that GetItemID and GetButtonAction expect.
    w->setProperty("pwPaletteItem", i);
    w->installEventFilter(watcher);
  }
}

// Sets the check marks from the current tool alone. It can run inside a button's triggered signal,
// since setChecked does not emit that signal again.
void CPaletteBar::ShowToolPressed() {
  for (int tool = 1; tool <= kPaletteToolCount; ++tool) {
    const UINT command = ToolToCommand(tool);
    if (QAction* action = GetButtonAction(CommandToIndex(command)))
      action->setChecked(currentTool != 0 && int(command) == currentCommand);
  }
}

// Returns the tool that was current before. A tool that is out of range or has no button changes
// nothing, so a caller who needs to know must look at currentTool.
int CPaletteBar::SetCurrentTool(int tool) {
  const UINT command = ToolToCommand(tool);
  const int previous = currentTool;
  if (command == 0 || CommandToIndex(command) < 0) return previous;
  currentTool = tool;
  currentCommand = int(command);
  ShowToolPressed();
  // Choosing the same tool again refreshes the buttons and the cursor but sends no notice. The
  // notice is posted, so the main window handles it after this call has returned.
  if (tool != previous)
    if (const HWND main = MainWindowHandle()) pwmessages::PostMessage(main, PWM_TOOLCHANGED, WPARAM(tool), 0);
  OnSetCursor();
  return previous;
}

// Tells whether the tool stays current after a use of the given kind. keepTool holds it for all
// kinds; otherwise the listed tools stay after a click or drag, tool 13 after a double click as
// well, and the rest are given up.
BOOL CPaletteBar::IsToolKept(int kind) const {
  if (keepTool) return TRUE;
  switch (currentTool) {
    case 2:
    case 6:
    case 11:
    case 14:
    case 15:
    case 16:
      return kind == kToolUseClick || kind == kToolUseDrag;
    case 13:
      return kind == kToolUseClick || kind == kToolUseDrag || kind == kToolUseDoubleClick;
    default:
      return FALSE;
  }
}

// Swaps the two tools: with 3 current and 1 as alternate, 1 becomes current and 3 the alternate.
// If there was no current tool, the alternate becomes the one just set, so it does not turn into
// 0.
int CPaletteBar::SwapAlternateTool() {
  const int before = currentTool;
  SetCurrentTool(alternateTool);
  alternateTool = before != 0 ? before : currentTool;
  return currentTool;
}

// The leading colons pick the global function; without them the method would call itself.
BOOL CPaletteBar::AreToolsEnabled() { return ::AreToolsEnabled(); }

// --- The fore/back control and the rows ---

BOOL CPaletteBar::SetupForeBackCtrl() {
  QToolBar* bar = GetToolBar();
  const int index = CommandToIndex(kPaletteFillControl);
  QAction* slot = GetButtonAction(index);
  if (!bar || !slot) return FALSE;
  if (!foreBackMade_) {
    if (!foreBackCtrl->m_hWnd &&
        !foreBackCtrl->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 2, 2}, m_hWnd, kPaletteFillControl, bar))
      return FALSE;
    QWidget* frame = foreBackCtrl->Window().Frame();
    frame->setObjectName(QStringLiteral("pwFillControl"));
    frame->setProperty("pwCommandId", kPaletteFillControl);
    // A plain child of the bar, outside the tool bar's own layout: the rows place it.
    frame->setMinimumSize(1, 1);
    // The action is hidden, but its item stays in the list: PlaceItems still gives it a rectangle,
    // which is where the control goes.
    slot->setVisible(false);
    // From here on both items count as separators and take their own branches in PlaceItems.
    foreBackMade_ = true;
  }
  PlaceItems();
  QAction* partner = GetButtonAction(CommandToIndex(kPaletteFillPartner));
  if (!partner) return FALSE;
  partner->setVisible(false);
  PlaceItems();
  return TRUE;
}

// Copies the slot's rectangle to the control, made 6 taller. Without a control it does nothing, so
// signals may call it at any time.
void CPaletteBar::PositionForeBackCtrl() {
  if (!foreBackMade_) return;
  RECT r{};
  GetPlacedItemRect(CommandToIndex(kPaletteFillControl), &r);
  QWidget* frame = foreBackCtrl->Window().Frame();
  r.bottom += kForeBackTaller;
  // At least 1 each way, because an item not placed yet has an empty rectangle.
  frame->setMaximumSize(std::max(1, int(r.right - r.left)), std::max(1, int(r.bottom - r.top)));
  foreBackCtrl->Window().Move(r, true);
  frame->setAttribute(Qt::WA_ShowWithoutActivating);
  frame->show();
}

// The colour control and its partner break rows and take no button state, like real separators,
// but only once the control exists.
bool CPaletteBar::IsSeparatorItem(int index) const {
  const UINT id = GetItemID(index);
  if (foreBackMade_ && (id == kPaletteFillControl || id == kPaletteFillPartner)) return true;
  return GetButtonStyle(index) & TBBS_SEPARATOR;
}

// Combines the stored style with the live state of the action. An index outside the bar gives 0,
// which reads as neither pressed nor disabled.
UINT CPaletteBar::GetItemState(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  UINT state = GetButtonStyle(index);
  if (IsSeparatorItem(index)) state |= TBBS_SEPARATOR;
  if (QAction* action = GetButtonAction(index); action && !(state & TBBS_SEPARATOR)) {
    if (action->isChecked()) state |= kItemPressed;
    if (!action->isEnabled()) state |= kItemDisabled;
    // An attribute item is never checked; it shows pressed through the property that
    // PressAttributeItem sets while its pop-up is open.
    if (QToolBar* bar = GetToolBar())
      if (auto* button = bar->widgetForAction(action); button && button->property("pwPressed").toBool())
        state |= kItemPressed;
  }
  if (size_t(index) < wrapped_.size() && wrapped_[size_t(index)]) state |= kItemWrapped;
  return state;
}

// Works out which items end a row and places everything again. The breaks use foreBackMade_ as it
// is now, so making the colour control later does not change them until the next call.
void CPaletteBar::SetColumns(int n) {
  // A stored column count below 1 would divide by nothing.
  columns = n < 1 ? 1 : n;
  const int count = GetCount();
  wrapped_.assign(size_t(count), false);
  int buttons = 0;
  for (int i = 0; i < count; ++i) {
    const bool separator = IsSeparatorItem(i);
    bool wrap = separator;
    // With 2 columns the second, fourth and later even buttons break the row. No break is set
    // before a separator, which ends the row itself, nor on the last item. The count runs on
    // across separators.
    if (!separator && i + 1 < count) wrap = (buttons + 1) % columns == 0 && !IsSeparatorItem(i + 1);
    // The control leaves its row open for its partner, which has no width and whose own break then
    // closes the row.
    if (GetItemID(i) == kPaletteFillControl) wrap = false;
    wrapped_[size_t(i)] = wrap;
    if (!separator) ++buttons;
  }
  PlaceItems();
  // The dock site must lay out again because the bar's size follows the number of columns; the
  // control is moved after that.
  if (m_pDockSite) m_pDockSite->RecalcLayout(TRUE);
  PositionForeBackCtrl();
  if (QToolBar* bar = GetToolBar()) bar->update();
}

void CPaletteBar::OnGeometryApplied() {
  QToolBar* bar = GetToolBar();
  if (!bar) return;
  // The one-line layout of the tool bar may squeeze the buttons as it likes; the rows give them
  // their size again, so it never runs out of room and hides some.
  for (int i = 0; i < GetCount(); ++i) {
    QAction* action = GetButtonAction(i);
    QWidget* w = action ? bar->widgetForAction(action) : nullptr;
    if (!w || action->isSeparator()) continue;
    w->setMinimumSize(1, 1);
    w->setMaximumSize(GetButtonSize());
  }
  PlaceItems();
}

// Computes a rectangle for each item row by row, moves the button widgets there and stores the
// total size that the widget reports as its hint. placed_ and placedSize_ are written only here,
// apart from the clearing in DestroyWindow.
void CPaletteBar::PlaceItems() {
  auto* bar = dynamic_cast<PaletteToolBar*>(GetToolBar());
  // Moving widgets can raise events that lead back here, so a call during placement is dropped.
  if (!bar || placing_) return;
  placing_ = true;
  const QMargins m = bar->layout() ? bar->layout()->contentsMargins() : QMargins();
  const bool vertical = bar->orientation() == Qt::Vertical;
  const int handle = bar->HandleExtent();
  const QPoint origin(m.left() + (vertical ? 0 : handle), m.top() + (vertical ? handle : 0));
  const QSize button = GetButtonSize();
  const int separatorExtent = std::max(2, bar->style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, bar));
  const int controlWidth = 2 * button.width() - 2;
  // Wide enough for the columns and for the control. With buttons 24 wide the control takes 46, so
  // one column gives a row of 46 and two columns give 48.
  const int rowWidth = std::max(columns * button.width(), foreBackMade_ ? controlWidth : 0);
  const int count = GetCount();
  // Starts from null rectangles, so a hidden button that is skipped below reports an empty place
  // instead of an old one.
  placed_.assign(size_t(count), QRect());
  int x = 0, y = 0, rowHeight = 0, width = 0;
  auto endRow = [&] {
    y += rowHeight;
    x = 0;
    rowHeight = 0;
  };
  for (int i = 0; i < count; ++i) {
    const UINT id = GetItemID(i);
    QAction* action = GetButtonAction(i);
    QWidget* w = action ? bar->widgetForAction(action) : nullptr;
    QRect r;
    // Tested before visibility, because the actions of the control and its partner are hidden and
    // would be skipped as ordinary buttons.
    if (foreBackMade_ && id == kPaletteFillControl) {
      r = QRect(x, y, controlWidth, button.height());
      rowHeight = std::max(rowHeight, button.height() + kForeBackTaller);
    } else if (foreBackMade_ && id == kPaletteFillPartner) {
      r = QRect(x, y, 0, button.height());
    } else if (GetButtonStyle(i) & TBBS_SEPARATOR) {
      // A separator ends its row and lies across the bar.
      if (x > 0) endRow();
      r = QRect(0, y, rowWidth, separatorExtent);
      rowHeight = separatorExtent;
    } else {
      // A hidden button takes no room, and since this also skips the break test below, a break
      // assigned to it is lost.
      if (!action || !action->isVisible()) continue;
      r = QRect(x, y, button.width(), button.height());
      rowHeight = std::max(rowHeight, button.height());
    }
    r.translate(origin);
    placed_[size_t(i)] = r;
    // The control's two items are left out: their widgets are hidden, and the control itself is
    // moved at the end.
    if (w && !(foreBackMade_ && (id == kPaletteFillControl || id == kPaletteFillPartner))) w->setGeometry(r);
    x += r.width();
    width = std::max(width, x);
    if (IsWrapped(i) || (GetButtonStyle(i) & TBBS_SEPARATOR)) endRow();
  }
  // Closes the last row so that its height is counted. After a break it adds nothing, as the row
  // height is 0 by then.
  endRow();
  const QSize size(origin.x() + std::max(width, rowWidth) + m.right(), origin.y() + y + m.bottom());
  const bool changed = size != placedSize_;
  placedSize_ = size;
  placing_ = false;
  // Done after placing_ is cleared and placed_ is complete, since the control takes its position
  // from there.
  if (foreBackMade_) PositionForeBackCtrl();
  // Only for a new size: this asks for another layout pass, which comes back here, and the test
  // lets that cycle end.
  if (changed) bar->updateGeometry();
}

// Positions are relative to the tool bar widget. An item that is unknown or not placed gives an
// empty rectangle, and the right and bottom edges lie just outside the item, as usual for RECT.
void CPaletteBar::GetPlacedItemRect(int index, RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  if (index < 0 || size_t(index) >= placed_.size()) return;
  const QRect& r = placed_[size_t(index)];
  if (r.isNull()) return;
  *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// --- Attribute pop-ups ---

void CPaletteBar::OnButton(UINT id) {
  // Attribute items open a pop-up here instead of sending a command. A left press has already been
  // taken by OnLButtonDown and does not come this way.
  if (!IsAttributeItem(id)) {
    CToolBar::OnButton(id);
    return;
  }
  PressAttributeItem(id);
}

void CPaletteBar::PressAttributeItem(UINT id) {
  // The item shows pressed while its pop-up is open.
  QToolBar* bar = GetToolBar();
  QWidget* button = bar ? bar->widgetForAction(GetButtonAction(CommandToIndex(id))) : nullptr;
  // Only the item's state, not the button's own down state: a button held down would take the
  // release that ends the pop-up as a click of its own.
  if (button) {
    button->setProperty("pwPressed", true);
    // Painted at once, because the pop-up call below returns only when the choice is made.
    // Afterwards an ordinary update is enough.
    button->repaint();
  }
  ShowAttributePalette(id);
  if (button) {
    button->setProperty("pwPressed", false);
    button->update();
  }
}

void CPaletteBar::ShowAttributePalette(UINT command) {
  switch (command) {
    case kPaletteLineColor: TrackLineColorPalette(); break;
    case kPaletteDashStyle: TrackDashPalette(); break;
    case kPaletteLineWidth: TrackLineWidthPalette(); break;
    case kPalettePattern: TrackPatternPalette(); break;
    default: break;
  }
}

void CPaletteBar::TrackLineColorPalette() {
  int index = ReadAttribute(kAttributeLineColor);
  // -1 is no index in the palette, so the pop-up starts on the first colour.
  if (index == -1) index = 0;
  POINT at = pwinput::GetCursorPos();
  COLORREF colour = 0;
  const int chosen = lineColorPalette.TrackPopup(this, &at, index, &colour);
  // A negative result means nothing was chosen. The message can be posted because it carries the
  // index itself and no address.
  if (chosen >= 0)
    if (const HWND main = MainWindowHandle()) pwmessages::PostMessage(main, PWM_SETDRAWATTRIBUTE, kAttributeLineColor, chosen);
}

void CPaletteBar::TrackDashPalette() {
  int value = ReadAttribute(kAttributeDashStyle);
  POINT at = pwinput::GetCursorPos();
  // The result is the chosen cell, while the dash style comes back through value; both are needed,
  // as the cell tells whether the sheet was asked for.
  const int r = dashPalette.TrackPopup(this, &at, &value);
  if (r < 0) return;
  // "その他..." hands the caller's flags back with style 0: over a flagged dash that is no
  // style to send, so it always opens the sheet.
  if (r == dashPalette.OtherCell()) {
    OpenSheetForActiveView();
    return;
  }
  SendAttribute(kAttributeDashStyle, value);
}

void CPaletteBar::TrackLineWidthPalette() {
  // The pop-up works with item indexes and the main window with widths, so the value is converted
  // on the way in and again on the way out.
  int index = CLineWidthPalette::WidthToIndex(ReadAttribute(kAttributeLineWidth));
  POINT at = pwinput::GetCursorPos();
  if (lineWidthPalette.TrackPopup(this, &at, &index) < 0) return;
  // The custom item stands for no width, so it must be caught before the conversion and opens the
  // format sheet instead.
  if (index == kLineWidthCustomItem) {
    OpenSheetForActiveView();
    return;
  }
  SendAttribute(kAttributeLineWidth, CLineWidthPalette::IndexToWidth(UINT(index)));
}

void CPaletteBar::TrackPatternPalette() {
  int pattern = ReadAttribute(kAttributePattern);
  POINT at = pwinput::GetCursorPos();
  if (patternPalette.TrackPopup(this, &at, &pattern) >= 0) SendAttribute(kAttributePattern, pattern);
}

void CPaletteBar::OpenSheetForActiveView() {
  PWChartViewWindow* view = GetActiveView();
  // Without an active view or drawing window there is nothing to format, and the request ends
  // quietly.
  PWDrawingWindow* window = view ? view->GetCurrentDrawingWindow() : nullptr;
  if (window) EditObjectFormat(view, window, kPaletteSheetPage, kPaletteSheetHideMask);
}

// --- Synchronisation ---

void CPaletteBar::SyncWithView(const void* record) {
  // The buttons are refreshed even when there is no record; only the colours need one.
  if (currentTool != 0) ShowToolPressed();
  const HWND main = MainWindowHandle();
  if (!record || !main || !foreBackMade_) return;
  ColorSetInfo set{};
  if (!pwmessages::SendMessage(main, WM_GET_COLOR_SET, 0, reinterpret_cast<LPARAM>(&set))) return;
  const auto* attributes = static_cast<const ObjectRecord*>(record)->attributes;
  // An index past the set has no colour of its own: it shows white.
  auto colourOf = [&set](int index) {
    return index >= 0 && index < set.count && set.colors ? set.colors[index] : RGB(255, 255, 255);
  };
  // Colour indexes are signed bytes in the record: 0xFF reads as -1 and becomes 0, while any other
  // negative value fails the range test and shows white.
  int fore = int8_t(attributes[2]);
  if (fore == -1) fore = 0;
  foreBackCtrl->SetForeground(fore, colourOf(fore));
  int back = int8_t(attributes[4]);
  if (back == -1) back = 0;
  foreBackCtrl->SetBackground(back, colourOf(back));
}

// Follows the main frame to its document frame and that frame's view. Each step may be missing or
// of another kind, and the result is then null, which callers must test.
PWChartViewWindow* CPaletteBar::GetActiveView() {
  auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  auto* child = main ? dynamic_cast<CChildFrame*>(main->GetTextTarget()) : nullptr;
  return child ? dynamic_cast<PWChartViewWindow*>(child->GetActiveView()) : nullptr;
}

// Applies to a floating bar over a visible data window. Flag 0 raises the data window and marks
// the bar as hidden for a time; another value takes that back. TRUE means that it acted.
BOOL CPaletteBar::SyncFloatingState(int flag) {
  if (!IsWindow() || !IsFloating()) return FALSE;
  auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  if (!main) return FALSE;
  // The target: the active document window's data window, or the data window itself.
  DataWind* target = nullptr;
  if (auto* child = dynamic_cast<CChildFrame*>(main->GetTextTarget())) target = child->GetDataWindow();
  else target = dynamic_cast<DataWind*>(main->GetTextTargetDataWindow());
  if (!target || !target->IsWindowVisible()) return FALSE;
  QToolBar* bar = GetToolBar();
  if (flag == 0) {
    target->Raise();
    if (IsWindowVisible()) SetBarStateFlags(this, GetBarStateFlags(this) | kBarTempHide);
    return TRUE;
  }
  if (!IsWindowVisible() || !AreToolsEnabled()) return FALSE;
  // Only a bar marked by the flag 0 call is brought back, so other bars are left as they are.
  if (!(GetBarStateFlags(this) & kBarTempHide)) return FALSE;
  SetBarStateFlags(this, GetBarStateFlags(this) & ~kBarTempHide);
  if (bar) bar->raise();
  if (m_pDockSite) m_pDockSite->ShowControlBar(this, TRUE, FALSE);
  SetToolsEnabled(TRUE);
  return TRUE;
}

// --- Mouse, cursor, menu ---

int CPaletteBar::ItemAt(QWidget* widget) const {
  return widget ? widget->property("pwPaletteItem").toInt() : -1;
}

// Returns true when the press is used up here and must not reach the button.
bool CPaletteBar::OnLButtonDown(int index) {
  QAction* action = GetButtonAction(index);
  if (!action) return false;
  if (!action->isEnabled()) {
    // A press on a disabled tool brings the drawing window back without redrawing it twice.
    PWChartViewWindow* view = GetActiveView();
    if (PWDrawingWindow* window = view ? view->GetCurrentDrawingWindow() : nullptr; window && window->m_hWnd) {
      // Drawing is held off while the activation is handled and allowed again straight after; the
      // two calls must stay paired or the window would stop painting.
      pwmessages::SendMessage(window->m_hWnd, WM_SETREDRAW, FALSE, 0);
      pwmessages::SendMessage(window->m_hWnd, WM_ACTIVATE, WA_CLICKACTIVE, 0);
      pwmessages::SendMessage(window->m_hWnd, WM_SETREDRAW, TRUE, 0);
    }
    return true;
  }
  if (IsAttributeItem(GetItemID(index))) {
    // The pop-up opens on the press and has taken the release when it closes.
    PressAttributeItem(GetItemID(index));
    return true;
  }
  uint32_t flags = 0, optionA = 0, optionB = 0;
  // With the preference set, a single click keeps the tool as a double click does. Otherwise a
  // click ends an earlier keep at once, and a double click that follows sets it again.
  if (GetPrefsFlags(&flags, &optionA, &optionB) && (flags & kPrefKeepToolOnClick)) {
    if (m_hWnd) pwmessages::PostMessage(m_hWnd, PWM_KEEPTOOL, 0, 0);
  } else {
    keepTool = FALSE;
  }
  return false;
}

void CPaletteBar::OnLButtonDblClk() {
  // Handled after the command of the click.
  if (m_hWnd) pwmessages::PostMessage(m_hWnd, PWM_KEEPTOOL, 0, 0);
}

void CPaletteBar::OnContextMenu(int index, POINT screen) {
  const UINT id = GetItemID(index);
  const bool enabled = !(GetItemState(index) & kItemDisabled);
  PWChartViewWindow* view = GetActiveView();
  // These two tools have a menu of their own, but only while enabled; a disabled one gets the
  // general bars menu like the rest of the palette.
  if ((id == kCmdEyedropper || id == kCmdFillColorTool) && enabled && index >= 0) {
    CMenu menu;
    if (!menu.LoadMenu(kPaletteToolMenu)) return;
    CMenu* popup = menu.GetSubMenu(0);
    QMenu* items = popup ? popup->GetQMenu() : nullptr;
    if (!items) return;
    // The command comes back to the bar alone: the menu's own items would route it as well.
    QMenu shown;
    for (QAction* item : items->actions()) {
      if (item->isSeparator()) {
        shown.addSeparator();
        continue;
      }
      QAction* copy = shown.addAction(item->text());
      // The command number travels with the copied item, as the copy is not connected to anything
      // and exec only returns the action.
      copy->setData(pwmfc::CommandId(item));
    }
    QAction* chosen = shown.exec(QPoint(screen.x, screen.y));
    const UINT command = chosen ? chosen->data().toUInt() : 0;
    // The view's commands come to it through its frame, which routes them to the active view.
    auto* frame = view ? dynamic_cast<CFrameWnd*>(view->GetParentFrame()) : nullptr;
    if (command == kCmdChangeFillColor && frame && frame->m_hWnd)
      pwmessages::PostMessage(frame->m_hWnd, WM_COMMAND, kCmdChangeFillColor, 0);
    // Returns for each outcome, a dismissed menu included, so that the bars menu does not open
    // after it.
    return;
  }
  if (view) view->ShowBarsContextMenu(screen.x, screen.y);
}

// Zoom mode takes precedence over the current tool. Tool 1 and no tool at all use the cursor the
// bar inherits.
void CPaletteBar::OnSetCursor() {
  QToolBar* bar = GetToolBar();
  if (!bar) return;
  // Ctrl from the last input event: polling the keys here would run the event loop inside the
  // handler that changed the tool.
  const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
  if (GetZoomToolMode() != kZoomToolOff) bar->setCursor(CursorOfResource(GetZoomCursorId(ctrl)));
  else if (currentTool != 1 && currentTool != 0) bar->setCursor(GetToolCursor(currentTool));
  else bar->unsetCursor();
}

LRESULT CPaletteBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PWM_KEEPTOOL:
      // Arrives through the queue, after the press that posted it was handled, so it is not undone
      // by the clearing in OnLButtonDown.
      keepTool = TRUE;
      return 0;
    case WM_DISPLAYCHANGE:
      // wParam is the new colour depth in bits per pixel; the colours are fetched again only for
      // 8.
      if (wParam == 8) {
        lineColorPalette.RefreshColorSet();
        if (foreBackMade_) foreBackCtrl->RefreshColors();
      }
      return 1;
    default:
      break;
  }
  if (message == kForeBackChoiceMessage) {
    // The control's owner is the main window once the bar is shown; until then its choice
    // reaches the bar, which passes it on.
    if (const HWND main = MainWindowHandle()) pwmessages::PostMessage(main, PWM_SETDRAWATTRIBUTE, wParam, lParam);
    return 0;
  }
  return CToolBar::WindowProc(message, wParam, lParam);
}
