#pragma once
// The class library's command targets: a class's command map sends command ids to its handlers
// and asks its update handlers how a menu item or bar button should look. A map is chained to the
// map of the class it derives from; OnCmdMsg searches the most derived map first. Classes that
// route a command on to other targets (views, frames) override OnCmdMsg.
#include <functional>
#include <vector>

#include <QString>

#include "platform/mfc/object.h"

class QAction;
class QMenu;
class QObject;
class CCmdTarget;

// The two codes of OnCmdMsg: carry out the command, or update its user interface (pExtra is then
// the CCmdUI).
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

// Filled instead of calling the handler: asks only whether a handler is on the route.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
};

// The state of one menu item or bar button while its update handlers run.
class CCmdUI {
 public:
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL on = TRUE);
  // 0 unchecked, 1 checked, 2 indeterminate.
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE);
  // Menu items only; a bar button keeps its text.
  virtual void SetText(const QString& text);
  // The handler leaves the item to targets further down the route.
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Routes the update through target; with disableIfNoHandler, an item whose enabling no update
  // handler decided is enabled exactly when a command handler is on the route.
  void DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;       // the item's place in its menu or bar
  UINT m_nIndexMax = 0;    // the item count, for handlers that add or remove items
  QMenu* m_pMenu = nullptr;     // the menu of the item, null for a bar button
  QMenu* m_pSubMenu = nullptr;  // the popup the item opens, if any
  QObject* m_pOther = nullptr;  // the bar (or other window) of a button
  QAction* m_pAction = nullptr; // the command's action; null for a test's bare state

  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
};

// The command map of one class.
class CommandMap {
 public:
  using CommandHandler = std::function<BOOL(CCmdTarget*, UINT id)>;  // FALSE: not handled
  using UpdateHandler = std::function<void(CCmdTarget*, CCmdUI*)>;

  explicit CommandMap(const CommandMap* base = nullptr) : base_(base) {}

  template <class T>
  CommandMap& OnCommand(UINT id, void (T::*fn)()) {
    return AddCommand(id, id, [fn](CCmdTarget* t, UINT) { (static_cast<T*>(t)->*fn)(); return TRUE; });
  }
  template <class T>
  CommandMap& OnCommandRange(UINT first, UINT last, void (T::*fn)(UINT)) {
    return AddCommand(first, last, [fn](CCmdTarget* t, UINT id) { (static_cast<T*>(t)->*fn)(id); return TRUE; });
  }
  // The extended form: a handler answering FALSE passes the command on along the route.
  template <class T>
  CommandMap& OnCommandEx(UINT first, UINT last, BOOL (T::*fn)(UINT)) {
    return AddCommand(first, last, [fn](CCmdTarget* t, UINT id) { return (static_cast<T*>(t)->*fn)(id); });
  }
  template <class T>
  CommandMap& OnUpdate(UINT id, void (T::*fn)(CCmdUI*)) {
    return AddUpdate(id, id, [fn](CCmdTarget* t, CCmdUI* ui) { (static_cast<T*>(t)->*fn)(ui); });
  }
  template <class T>
  CommandMap& OnUpdateRange(UINT first, UINT last, void (T::*fn)(CCmdUI*)) {
    return AddUpdate(first, last, [fn](CCmdTarget* t, CCmdUI* ui) { (static_cast<T*>(t)->*fn)(ui); });
  }
  CommandMap& AddCommand(UINT first, UINT last, CommandHandler handler);
  CommandMap& AddUpdate(UINT first, UINT last, UpdateHandler handler);

  // Runs the entries of this map and then its bases for the id, as OnCmdMsg does.
  BOOL Dispatch(CCmdTarget* target, UINT id, int code, void* extra,
                AFX_CMDHANDLERINFO* handlerInfo) const;

 private:
  struct Entry {
    UINT first, last;
    bool update;
    CommandHandler command;
    UpdateHandler updater;
  };
  const CommandMap* base_;
  std::vector<Entry> entries_;
};

class CCmdTarget : public CObject {
 public:
  DECLARE_DYNAMIC(CCmdTarget)

  // Offers the command (or its update) to this target's map; TRUE when handled. Overrides pass
  // it on to further targets in their order.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

 protected:
  // The class's map; a class with its own handlers returns a static map chained to its base's.
  virtual const CommandMap* GetCommandMap() const;
};
