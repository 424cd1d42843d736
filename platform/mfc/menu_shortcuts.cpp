#include "platform/mfc/menu_shortcuts.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/command_actions.h"

namespace pwmfc {
namespace {

constexpr char kShortcutName[] = "pwMenuShortcut";
constexpr char kCommandProperty[] = "pwCommand";
// The system's own commands are never disabled for want of a handler.
constexpr UINT kFirstSystemCommand = 0xF000;

// Lets a native window have the plain editing keys it handles itself (the page's deletion,
// the grid's): Qt asks the focus widget before it runs a shortcut.
class NativeKeysFilter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !pwmessages::WindowOfWidget(widget)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers held =
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held || (key->key() != Qt::Key_Delete && key->key() != Qt::Key_Backspace)) return false;
    event->accept();
    return true;
  }
};

void InstallNativeKeysFilter() {
  static QPointer<NativeKeysFilter> filter;
  if (filter || !QCoreApplication::instance()) return;
  filter = new NativeKeysFilter;
  filter->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
}

void RunCommandKey(UINT id, CCmdTarget* target) {
  QAction* action = CommandAction(id);
  CCmdUI state;
  state.m_nID = id;
  state.m_pAction = action;
  state.DoUpdate(target, id < kFirstSystemCommand);
  if (action->isEnabled()) action->trigger();
}

void Collect(QMenu* menu, std::vector<std::pair<QKeySequence, UINT>>& keys) {
  if (!menu) return;
  for (QAction* item : menu->actions()) {
    if (item->isSeparator()) continue;
    if (QMenu* sub = item->menu()) {
      Collect(sub, keys);
      continue;
    }
    const UINT id = CommandId(item);
    const QKeySequence key = MenuTextKey(item->text());
    if (id != 0 && !key.isEmpty()) keys.emplace_back(key, id);
  }
}

}  // namespace

QKeySequence MenuTextKey(const QString& text) {
  const qsizetype tab = text.lastIndexOf(u'\t');
  if (tab < 0) return {};
  const QKeySequence key = QKeySequence::fromString(text.mid(tab + 1).trimmed(), QKeySequence::PortableText);
  // One key, and a known one.
  if (key.count() != 1 || key[0].key() == Qt::Key_unknown) return {};
  return key;
}

void BindMenuShortcuts(QWidget* window, const QList<QMenu*>& menus, CCmdTarget* target,
                       const std::vector<std::pair<QKeySequence, UINT>>& extra) {
  if (!window) return;
  for (QShortcut* old : window->findChildren<QShortcut*>(QString::fromLatin1(kShortcutName),
                                                         Qt::FindDirectChildrenOnly))
    delete old;
  InstallNativeKeysFilter();
  std::vector<std::pair<QKeySequence, UINT>> keys;
  for (QMenu* menu : menus) Collect(menu, keys);
  keys.insert(keys.end(), extra.begin(), extra.end());
  QList<QKeySequence> bound;
  for (const auto& [key, id] : keys) {
    if (bound.contains(key)) continue;
    bound.append(key);
    auto* shortcut = new QShortcut(key, window);
    shortcut->setObjectName(QString::fromLatin1(kShortcutName));
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setProperty(kCommandProperty, id);
    // Qt may see the key inside a handler that polls the keyboard (a held Ctrl read as a key
    // state); the command then waits for that handler, so that what it opens gets its messages.
    QObject::connect(shortcut, &QShortcut::activated, window, [id = id, target, window] {
      pwmessages::RunWhenDispatching([id, target, guard = QPointer<QWidget>(window)] {
        if (guard) RunCommandKey(id, target);
      });
    });
    // A key held down repeats its command, as the menu's would if chosen again.
    shortcut->setAutoRepeat(true);
  }
}

UINT BoundShortcutCommand(const QWidget* window, const QKeySequence& key) {
  if (!window) return 0;
  for (const QShortcut* shortcut : window->findChildren<QShortcut*>(QString::fromLatin1(kShortcutName),
                                                                    Qt::FindDirectChildrenOnly))
    if (shortcut->key() == key) return shortcut->property(kCommandProperty).toUInt();
  return 0;
}

}  // namespace pwmfc
