/*
 * Routes command ids to handlers and lets update handlers set the state of a QAction. DoUpdate
 * sends an update request through OnCmdMsg, which passes it to Dispatch on the target's
 * CommandMap; the handler answers through the CCmdUI it is given.
 */
#include "platform/mfc/cmd_target.h"

#include <QAction>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

void CCmdUI::Enable(BOOL on) {
  if (m_pAction) m_pAction->setEnabled(on != FALSE);
  // Set even without an action, since DoUpdate reads it to learn whether a handler decided.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
  if (!m_pAction) return;
  m_pAction->setCheckable(true);
  m_pAction->setChecked(check == 1);
  // A QAction has no third state; the bars draw it from this property.
  m_pAction->setProperty("pwIndeterminate", check == 2);
}

void CCmdUI::SetRadio(BOOL on) {
  SetCheck(on ? 1 : 0);
  if (m_pAction) m_pAction->setProperty("pwRadio", true);
}

void CCmdUI::SetText(const QString& text) {
  if (m_pAction && m_pMenu) m_pAction->setText(text);
}

void CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (!target || m_nID == 0) return;
  m_bEnableChanged = FALSE;
  target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (disableIfNoHandler && !m_bEnableChanged) {
    // No update handler decided: enabled exactly when a command handler is on the route.
    AFX_CMDHANDLERINFO info;
    // Passing info makes Dispatch only look for a handler; the command does not run.
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
}

CommandMap& CommandMap::AddCommand(UINT first, UINT last, CommandHandler handler) {
  entries_.push_back({first, last, false, std::move(handler), {}});
  return *this;
}

CommandMap& CommandMap::AddUpdate(UINT first, UINT last, UpdateHandler handler) {
  entries_.push_back({first, last, true, {}, std::move(handler)});
  return *this;
}

BOOL CommandMap::Dispatch(CCmdTarget* target, UINT id, int code, void* extra,
                          AFX_CMDHANDLERINFO* handlerInfo) const {
  const bool update = code == CN_UPDATE_COMMAND_UI;
  if (!update && code != CN_COMMAND) return FALSE;
  // The first match wins, so a map's own entries come before those of its base, and earlier ones
  // before later ones.
  for (const CommandMap* map = this; map; map = map->base_) {
    for (const Entry& e : map->entries_) {
      if (e.update != update || id < e.first || id > e.last) continue;
      if (handlerInfo) {
        handlerInfo->pTarget = target;
        return TRUE;
      }
      if (!update) return e.command(target, id);
      auto* ui = static_cast<CCmdUI*>(extra);
      if (!ui) return FALSE;
      ui->m_bContinueRouting = FALSE;
      e.updater(target, ui);
      // A handler that sets m_bContinueRouting makes this answer FALSE, as if unhandled, yet the
      // base maps are not searched further.
      const BOOL handledHere = !ui->m_bContinueRouting;
      ui->m_bContinueRouting = FALSE;
      return handledHere;
    }
  }
  return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const CommandMap* map = GetCommandMap();
  return map ? map->Dispatch(this, nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

// Without a map OnCmdMsg answers FALSE; a class with handlers overrides this.
const CommandMap* CCmdTarget::GetCommandMap() const { return nullptr; }
