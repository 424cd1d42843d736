#include "platform/mfc/command_actions.h"

#include <map>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "platform/mfc/cmd_target.h"
#include "platform/mfc/win_app.h"
#include "platform/mfc/wnd.h"

namespace pwmfc {
namespace {

std::map<UINT, QPointer<QAction>>& Actions() {
  static std::map<UINT, QPointer<QAction>> actions;
  return actions;
}

struct BarEntry {
  QPointer<QWidget> bar;
  CCmdTarget* target;
};

std::vector<BarEntry>& Bars() {
  static std::vector<BarEntry> bars;
  return bars;
}

constexpr char kUpdatesConnected[] = "pwUpdatesConnected";

// How many menu item commands are running: their menu is still inside its own event.
int gMenuCommands = 0;

// The class library keeps the system's own commands (0xF000 on) out of automatic disabling.
constexpr UINT kFirstSystemCommand = 0xF000;

}  // namespace

QAction* CommandAction(UINT id) {
  QPointer<QAction>& slot = Actions()[id];
  if (!slot) {
    // Owned by the application, so no action outlives it; a later call makes a new one.
    auto* action = new QAction(QCoreApplication::instance());
    action->setData(id);
    QObject::connect(action, &QAction::triggered, action, [id] {
      if (CWnd* main = AfxGetMainWnd()) {
        struct Running {
          Running() { ++gMenuCommands; }
          ~Running() { --gMenuCommands; }
        } running;
        main->OnCommand(WPARAM(id), 0);
      }
    });
    slot = action;
  }
  return slot;
}

bool IsMenuCommandRunning() { return gMenuCommands > 0; }

UINT CommandId(const QAction* action) {
  if (!action || action->isSeparator()) return 0;
  bool ok = false;
  const UINT id = action->data().toUInt(&ok);
  return ok ? id : 0;
}

void UpdateMenuCommands(QMenu* menu, CCmdTarget* target) {
  if (!menu || !target) return;
  CCmdUI state;
  state.m_pMenu = menu;
  state.m_nIndexMax = UINT(menu->actions().size());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    QAction* item = menu->actions().value(int(state.m_nIndex));
    if (!item || item->isSeparator()) continue;
    if (QMenu* sub = item->menu()) {
      // A submenu is updated again when it opens itself, as every popup is.
      if (!sub->property(kUpdatesConnected).toBool()) ConnectMenuUpdates(sub, target);
      const UINT firstId = CommandId(sub->actions().value(0));
      if (firstId == 0 || sub->actions().value(0)->menu()) continue;
      state.m_nID = firstId;
      state.m_pSubMenu = sub;
      state.m_pAction = item;
      state.DoUpdate(target, TRUE);
    } else {
      state.m_nID = CommandId(item);
      if (state.m_nID == 0) continue;
      state.m_pSubMenu = nullptr;
      state.m_pAction = item;
      state.DoUpdate(target, state.m_nID < kFirstSystemCommand);
    }
    // A handler that took items out leaves the index on the next item not yet updated.
    const UINT count = UINT(menu->actions().size());
    if (count < state.m_nIndexMax) {
      const UINT removed = state.m_nIndexMax - count;
      state.m_nIndex = state.m_nIndex >= removed ? state.m_nIndex - removed : 0;
      while (state.m_nIndex < count &&
             CommandId(menu->actions().value(int(state.m_nIndex))) == state.m_nID)
        ++state.m_nIndex;
    }
    state.m_nIndexMax = count;
  }
}

void ConnectMenuUpdates(QMenu* menu, CCmdTarget* target) {
  if (!menu) return;
  menu->setProperty(kUpdatesConnected, true);
  QObject::connect(menu, &QMenu::aboutToShow, menu,
                   [menu, target] { UpdateMenuCommands(menu, target); });
}

void RegisterCommandBar(QWidget* bar, CCmdTarget* target) {
  if (!bar) return;
  UnregisterCommandBar(bar);
  Bars().push_back({bar, target});
}

void UnregisterCommandBar(QWidget* bar) {
  auto& bars = Bars();
  for (auto it = bars.begin(); it != bars.end();)
    it = (!it->bar || it->bar == bar) ? bars.erase(it) : it + 1;
}

void UpdateBarCommands(QWidget* bar, CCmdTarget* target) {
  if (!bar || !target) return;
  CCmdUI state;
  state.m_pOther = bar;
  const QList<QAction*> items = bar->actions();
  state.m_nIndexMax = UINT(items.size());
  for (int i = 0; i < items.size(); ++i) {
    state.m_nID = CommandId(items[i]);
    if (state.m_nID == 0) continue;
    state.m_nIndex = UINT(i);
    state.m_pAction = items[i];
    state.DoUpdate(target, TRUE);
  }
}

void UpdateRegisteredBars() {
  // A handler may register or drop bars: walk a copy.
  const std::vector<BarEntry> bars = Bars();
  for (const BarEntry& entry : bars)
    if (entry.bar && entry.bar->isVisible()) UpdateBarCommands(entry.bar, entry.target);
}

}  // namespace pwmfc
