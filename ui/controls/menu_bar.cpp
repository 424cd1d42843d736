/*
 * Shows a frame's menu as a QMenuBar placed inside a flat tool bar. CreateEx builds the empty menu
 * bar and LoadMenu fills it with the actions of the given menu, which stay owned by that menu. The
 * window popup gets its list of open MDI windows from ListWindows each time it is about to open.
 * TranslateFrameMessage must see the frame's key messages in order, because altAlone_ carries
 * state from one to the next.
 */
#include "ui/controls/menu_bar.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/menu.h"
#include "platform/win32/keys.h"
#include "ui/controls/bar_notices.h"
#include "ui/controls/mdi_client.h"

IMPLEMENT_DYNAMIC(CPWMenuBar, CFlatToolBar)

namespace {

// The function key codes are consecutive: 0x70 for F1 plus 9 gives 0x79, F10.
constexpr int kVkF10 = VK_F1 + 9;
// Marks the window-list items the bar adds to the window popup.
constexpr char kWindowListProperty[] = "pwWindowListItem";

// The mnemonic of a menu text ("&F" gives F), 0 when it has none.
QChar Mnemonic(const QString& text) {
  // A doubled ampersand is a literal one and is skipped as a pair: "R&&D &x" passes over "&&" and
  // gives X. An ampersand at the very end has no letter after it and gives none.
  for (int i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  return QChar();
}

}  // namespace

CPWMenuBar::CPWMenuBar() = default;

CPWMenuBar::~CPWMenuBar() = default;

BOOL CPWMenuBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const RECT& borders, UINT id) {
  if (!CFlatToolBar::CreateEx(parent, ctrlStyle, style, borders, id)) return FALSE;
  PostDockingNotices(this);
  auto* menuBar = new QMenuBar;
  // Keeps the menu inside the tool bar; a native menu bar would hand it to the desktop's global
  // menu where there is one.
  menuBar->setNativeMenuBar(false);
  // GetMenuBar finds the menu bar by this name, so the two strings must stay equal.
  menuBar->setObjectName(QStringLiteral("pwMenuBar"));
  // A right click shows the bars menu of the frame's MDI client.
  menuBar->setContextMenuPolicy(Qt::CustomContextMenu);
  // The frame and its client are looked up at each click, so a client attached after the bar was
  // made is still found. A parent that is not a frame gives null, for which FromFrame finds no
  // client.
  QObject::connect(menuBar, &QWidget::customContextMenuRequested, menuBar, [this, menuBar](const QPoint& pos) {
    if (CPWMDIClient* client = CPWMDIClient::FromFrame(dynamic_cast<CFrameWnd*>(GetParent()))) {
      client->ShowBarsContextMenu(menuBar->mapToGlobal(pos));
    }
  });
  GetToolBar()->addWidget(menuBar);
  return TRUE;
}

QMenuBar* CPWMenuBar::GetMenuBar() const {
  QToolBar* bar = GetToolBar();
  return bar ? bar->findChild<QMenuBar*>(QStringLiteral("pwMenuBar")) : nullptr;
}

HMENU CPWMenuBar::LoadMenu(HMENU menu, HMENU windowMenu) {
  const HMENU previous = menu_;
  QMenu* oldWindow = CMenu::MenuOfHandle(windowMenu_);
  // Must run before windowMenu_ is overwritten. Otherwise the old popup would go on calling
  // ListWindows, and loading the same popup again would call it twice per opening.
  if (oldWindow && GetToolBar()) QObject::disconnect(oldWindow, nullptr, GetToolBar(), nullptr);
  menu_ = menu;
  windowMenu_ = windowMenu;
  if (QMenuBar* bar = GetMenuBar()) {
    bar->clear();
    if (QMenu* source = CMenu::MenuOfHandle(menu)) {
      // The bar shares the menu's own action objects, so a later change of text or enabled state
      // in the menu shows here too.
      for (QAction* action : source->actions()) bar->addAction(action);
    }
    if (QMenu* window = CMenu::MenuOfHandle(windowMenu)) {
      QObject::connect(window, &QMenu::aboutToShow, GetToolBar(), [this] { ListWindows(); });
    }
  }
  return previous;
}

void CPWMenuBar::ListWindows() {
  QMenu* window = CMenu::MenuOfHandle(windowMenu_);
  if (!window) return;
  // actions() returns a copy of the list, so removing items inside the loop is harmless to the
  // iteration.
  for (QAction* action : window->actions()) {
    if (action->property(kWindowListProperty).toBool()) {
      window->removeAction(action);
      delete action;
    }
  }
  auto* frame = dynamic_cast<CMDIFrameWnd*>(GetParent());
  QMdiArea* area = frame ? frame->GetMdiArea() : nullptr;
  if (!area || area->subWindowList().isEmpty()) return;
  QAction* separator = window->addSeparator();
  // The separator is marked like the window items so that the next opening removes it too.
  separator->setProperty(kWindowListProperty, true);
  int n = 1;
  for (QMdiSubWindow* sub : area->subWindowList()) {
    // The third window becomes "&3 Title", with 3 as its mnemonic. The title is put in last, so a
    // "%1" within a title stays as it is. From the tenth on the mnemonic is the first digit: "&10"
    // shares 1 with the first window.
    QAction* item = window->addAction(QStringLiteral("&%1 %2").arg(n++).arg(sub->windowTitle()));
    item->setProperty(kWindowListProperty, true);
    item->setCheckable(true);
    item->setChecked(sub == area->activeSubWindow());
    QObject::connect(item, &QAction::triggered, area, [area, sub] { area->setActiveSubWindow(sub); });
  }
}

BOOL CPWMenuBar::TranslateFrameMessage(const MSG* msg) {
  QMenuBar* bar = GetMenuBar();
  if (!msg || !bar || bar->actions().isEmpty()) return FALSE;
  switch (msg->message) {
    case WM_SYSKEYDOWN:
      if (int(msg->wParam) == VK_MENU) {
        altAlone_ = true;
        return FALSE;
      }
      // Any other key pressed with Alt cancels the lone-Alt state. For Alt+F, Alt sets the flag, F
      // clears it, the WM_SYSCHAR opens the popup and the release of Alt then does nothing.
      altAlone_ = false;
      if (int(msg->wParam) == kVkF10) {
        bar->setFocus(Qt::MenuBarFocusReason);
        bar->setActiveAction(bar->actions().first());
        return TRUE;
      }
      return FALSE;
    case WM_KEYDOWN:
      altAlone_ = false;
      return FALSE;
    case WM_SYSKEYUP:
      if (int(msg->wParam) == VK_MENU && altAlone_) {
        altAlone_ = false;
        bar->setFocus(Qt::MenuBarFocusReason);
        bar->setActiveAction(bar->actions().first());
        return TRUE;
      }
      return FALSE;
    case WM_SYSCHAR: {
      altAlone_ = false;
      // Mnemonic returns upper case, so the typed character is raised as well. The first popup
      // that matches wins when two share a letter.
      const QChar key = QChar(char16_t(msg->wParam)).toUpper();
      for (QAction* action : bar->actions()) {
        if (action->menu() && Mnemonic(action->text()) == key) {
          bar->setActiveAction(action);
          return TRUE;
        }
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

void CPWMenuBar::HideFloatingCloseBox() {
  QToolBar* bar = GetToolBar();
  if (!bar || !IsFloating()) return;
  // Changing window flags hides a Qt widget, so the visibility is noted first and the bar shown
  // again afterwards.
  const bool visible = bar->isVisible();
  bar->setWindowFlag(Qt::WindowCloseButtonHint, false);
  bar->setWindowFlag(Qt::WindowSystemMenuHint, false);
  if (visible) bar->show();
  bar->update();
}

int CPWMenuBar::GetCount() const {
  QMenuBar* bar = GetMenuBar();
  return bar ? int(bar->actions().size()) : 0;
}

void CPWMenuBar::GetItemRect(int index, RECT* rect) const {
  *rect = RECT{0, 0, 0, 0};
  QMenuBar* bar = GetMenuBar();
  if (!bar || index < 0 || index >= bar->actions().size()) return;
  // Gives the menu bar its preferred size first, so that the item geometry read next is for a
  // laid-out bar.
  bar->adjustSize();
  QRect r = bar->actionGeometry(bar->actions().at(index));
  if (r.isEmpty()) {
    // Not laid out yet: the height the bar asks for.
    r = QRect(0, 0, bar->sizeHint().width(), bar->sizeHint().height());
  }
  // Moves from menu bar to tool bar coordinates; right and bottom are then exclusive. An item at
  // (10, 2) of 40 by 20 in a menu bar at (5, 3) gives 15, 5, 55, 25.
  r.translate(bar->pos());
  *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
