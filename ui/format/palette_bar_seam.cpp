/*
 * Keeps one current drawing tool, shows it as the checked button and posts a message to the main
 * window when it changes. The buttons must be loaded first, because tool changes, the fill control
 * and the row breaks all look up items by command. The tool and its command are stored as a pair,
 * and the check marks are derived from that pair, so clicks, the space key and view syncs end in
 * the same state. The fill control stands in for item 2103 and is resized after layout changes;
 * its choices come back through WindowProc and go on to the main window.
 */
#include "ui/format/palette_bar_seam.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

#include "app/command_locks.h"
#include "core/pwmessages.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/win_app.h"
#include "ui/controls/bar_notices_seam.h"
#include "ui/controls/bar_tips_seam.h"
#include "ui/format/fore_back_ctrl.h"

IMPLEMENT_DYNAMIC(CPaletteBar, CToolBar)

namespace {

// Indexed by tool number less 1, so the order is the tool numbering and must not be sorted: tool
// 13 gives 2129, tool 14 gives 2088.
constexpr UINT kToolCommands[kPaletteToolCount] = {2082, 2104, 2105, 2106, 2111, 2112, 2116, 2117,
                                                   2120, 2121, 2125, 2126, 2129, 2088, 2090, 2091};
constexpr int kFillControlTaller = 6;

}  // namespace

CPaletteBar::CPaletteBar() = default;

CPaletteBar::~CPaletteBar() {
  if (foreBack_) foreBack_->DestroyWindow();
}

BOOL CPaletteBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const RECT& borders, UINT id) {
  if (!CToolBar::CreateEx(parent, ctrlStyle, style, borders, id)) return FALSE;
  // With the tool bar as context object, both connections end when it is destroyed. Until the fill
  // control exists, the slot returns at once.
  QObject::connect(GetToolBar(), &QToolBar::topLevelChanged, GetToolBar(), [this] { PlaceEmbeddedControl(); });
  QObject::connect(GetToolBar(), &QToolBar::orientationChanged, GetToolBar(), [this] { PlaceEmbeddedControl(); });
  PostDockingNotices(this);
  return TRUE;
}

UINT CPaletteBar::ToolToCommand(int tool) {
  return tool >= 1 && tool <= kPaletteToolCount ? kToolCommands[tool - 1] : 0;
}

BOOL CPaletteBar::LoadToolBar(UINT resourceId) {
  if (!CToolBar::LoadToolBar(resourceId)) return FALSE;
  SetButtonTipsFromStrings(this);
  for (int tool = 1; tool <= kPaletteToolCount; ++tool) {
    const int index = CommandToIndex(ToolToCommand(tool));
    if (index < 0) continue;
    SetButtonStyle(index, TBBS_CHECKBOX);
    if (QAction* action = GetButtonAction(index)) {
      action->setCheckable(true);
      // A click runs the tool command (the views make the tool current); the pressed button
      // stays the current tool's whatever the click toggled.
      QObject::connect(action, &QAction::triggered, action, [this] { ShowToolPressed(); });
    }
  }
  // Sized to the loaded items, so no row breaks from an earlier layout remain; SetColumns fills it
  // in.
  wrapped_.assign(size_t(GetCount()), false);
  ShowToolPressed();
  return TRUE;
}

void CPaletteBar::ShowToolPressed() {
  for (int tool = 1; tool <= kPaletteToolCount; ++tool) {
    const UINT command = ToolToCommand(tool);
    if (QAction* action = GetButtonAction(CommandToIndex(command))) {
      // setChecked emits toggled but not triggered, so this does not call back into the handler
      // connected in LoadToolBar.
      action->setChecked(currentTool_ != 0 && command == currentCommand_);
    }
  }
}

int CPaletteBar::SetCurrentTool(int tool) {
  const UINT command = ToolToCommand(tool);
  const int previous = currentTool_;
  // A rejected tool also returns the current one, so the return value alone does not tell whether
  // the change took place.
  if (command == 0 || CommandToIndex(command) < 0) return previous;
  currentTool_ = tool;
  currentCommand_ = command;
  ShowToolPressed();
  if (tool != previous) {
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) {
      pwmessages::PostMessage(main->m_hWnd, PWM_TOOLCHANGED, WPARAM(tool), 0);
    }
  }
  return previous;
}

// The keep flag overrides the table. Without it, a double click keeps tool 13 but not tool 6, and
// tool 0 is never kept.
BOOL CPaletteBar::IsToolSticky(int use) const {
  if (keepTool_) return TRUE;
  switch (currentTool_) {
    case 2:
    case 6:
    case 11:
    case 14:
    case 15:
    case 16:
      return use == kToolUseClick || use == kToolUseDrag;
    case 13:
      return use == kToolUseClick || use == kToolUseDrag || use == kToolUseDoubleClick;
    default:
      return FALSE;
  }
}

// With tool 5 current and 1 as alternate, one press gives 1 and 5, the next gives 5 and 1. If no
// tool was current, the new tool becomes its own alternate.
int CPaletteBar::HandleSpaceKey() {
  const int before = currentTool_;
  SetCurrentTool(alternateTool_);
  alternateTool_ = before != 0 ? before : currentTool_;
  return currentTool_;
}

BOOL CPaletteBar::SetupEmbeddedControl() {
  QToolBar* bar = GetToolBar();
  const int index = CommandToIndex(kPaletteFillControl);
  QAction* placeholder = GetButtonAction(index);
  if (!bar || !placeholder) return FALSE;
  if (!fillControl_) {
    auto control = std::make_unique<CForeBackCtrl>();
    // Buttons 24 wide and 22 high give a control of 46 by 28.
    const RECT rect{0, 0, 2 * GetButtonSize().width() - 2, GetButtonSize().height() + kFillControlTaller};
    // The members are set only after Create succeeds, so a failed attempt leaves them empty and a
    // later call tries again.
    if (!control->Create(WS_CHILD | WS_VISIBLE, rect, m_hWnd, kPaletteFillControl, bar)) return FALSE;
    QWidget* frame = control->Window().Frame();
    frame->setObjectName(QStringLiteral("pwFillControl"));
    frame->setProperty("pwCommandId", kPaletteFillControl);
    frame->setFixedSize(rect.right, rect.bottom);
    bar->insertWidget(placeholder, frame);
    // Hidden rather than removed, the placeholder stays among the bar's actions.
    placeholder->setVisible(false);
    foreBack_ = std::move(control);
    fillControl_ = frame;
  }
  QAction* partner = GetButtonAction(CommandToIndex(kPaletteFillPartner));
  if (!partner) return FALSE;
  partner->setVisible(false);
  return TRUE;
}

void CPaletteBar::PlaceEmbeddedControl() {
  if (!fillControl_) return;
  fillControl_->setAttribute(Qt::WA_ShowWithoutActivating);
  // The height follows the current button size; the width stays as set at creation.
  fillControl_->setFixedHeight(GetButtonSize().height() + kFillControlTaller);
  fillControl_->show();
}

void CPaletteBar::SetColumns(int count) {
  columns_ = count < 1 ? 1 : count;
  const int n = GetCount();
  wrapped_.assign(size_t(n), false);
  int buttons = 0;
  for (int i = 0; i < n; ++i) {
    const bool separator = GetButtonStyle(i) & TBBS_SEPARATOR;
    bool wrap = separator;
    if (!separator && i + 1 < n) {
      // The count runs on across separators. A button followed by a separator gets no break, as
      // the separator carries its own. With 2 columns and five plain buttons, indexes 1 and 3
      // wrap; the last item never does unless it is a separator.
      wrap = (buttons + 1) % columns_ == 0 && !(GetButtonStyle(i + 1) & TBBS_SEPARATOR);
    }
    if (GetItemID(i) == kPaletteFillControl) wrap = false;
    wrapped_[size_t(i)] = wrap;
    if (!separator) ++buttons;
  }
  if (m_pDockSite) m_pDockSite->RecalcLayout(TRUE);
  PlaceEmbeddedControl();
  if (GetToolBar()) GetToolBar()->update();
}

bool CPaletteBar::IsWrapped(int index) const {
  return index >= 0 && size_t(index) < wrapped_.size() && wrapped_[size_t(index)];
}

// Restores the check marks without posting PWM_TOOLCHANGED.
void CPaletteBar::RefreshToolState(const void* /*record*/) {
  if (currentTool_ != 0) ShowToolPressed();
}

BOOL CPaletteBar::SyncFloatingState(int flag) {
  if (!IsWindow() || !IsFloating()) return FALSE;
  if (flag == 0) {
    if (IsWindowVisible()) hiddenForTarget_ = true;
    return FALSE;
  }
  if (!IsWindowVisible() || !AreToolsEnabled() || !hiddenForTarget_) return FALSE;
  hiddenForTarget_ = false;
  if (m_pDockSite) m_pDockSite->ShowControlBar(this, TRUE, FALSE);
  SetToolsEnabled(TRUE);
  return TRUE;
}

BOOL CPaletteBar::OpenPalette(int /*command*/) { return FALSE; }

LRESULT CPaletteBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PWM_KEEPTOOL) {
    keepTool_ = TRUE;
    return 0;
  }
  if (message == kForeBackChoiceMessage) {
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
      pwmessages::PostMessage(main->m_hWnd, PWM_SETDRAWATTRIBUTE, wParam, lParam);
    // Returning 0 ends the handling here; without a main window the choice is dropped.
    return 0;
  }
  return CToolBar::WindowProc(message, wParam, lParam);
}
