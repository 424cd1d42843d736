// The Edit menu's clipboard commands and the chart notes command of the document view: each goes
// to the current drawing window, unless the data sheet takes the text commands.
#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "core/commands.h"
#include "grid/data_wind.h"
#include "grid/find_dialog.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"

namespace {


// The frame itself, whichever window the application names as its main one at the moment.
CMainFrame* MainFrameOf() { return GetMainFrameWindow(); }

// The data window takes the text commands in its own route (OnCmdMsg runs it first); here it
// only decides whether the drawing window's update applies.
bool DataWindowTakesText() {
  CMainFrame* main = MainFrameOf();
  return main && main->IsTextTargetDataWindow();
}

bool HasTextTarget() {
  CMainFrame* main = MainFrameOf();
  return main && main->GetTextTarget();
}

}  // namespace

void CPWView::OnEditCut() {
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->CutSelection();
}

void CPWView::OnEditCopy() {
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->CopySelection();
}

void CPWView::OnEditPaste() {
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->PasteFromClipboard();
}

void CPWView::OnUpdateEditCutCopy(CCmdUI* cmdUI) {
  const bool copy = cmdUI->m_nID == ID_EDIT_COPY;
  if (copy && !HasTextTarget()) {
    cmdUI->Enable(FALSE);
    return;
  }
  if (DataWindowTakesText() && !DataSheetCommandsLocked()) {
    // Cut stays on for the sheet; copy is the sheet's own update, which runs before this one.
    cmdUI->Enable(copy ? FALSE : TRUE);
    return;
  }
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->Enable(wnd && wnd->CanCutOrCopy());
}

void CPWView::OnUpdateEditPaste(CCmdUI* cmdUI) {
  // The sheet's own paste update runs before this one when it takes the text commands.
  if (!HasTextTarget() || DataWindowTakesText() || GeneralCommandsLocked()) {
    cmdUI->Enable(FALSE);
    return;
  }
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->Enable(wnd && wnd->CanPaste());
}

void CPWView::OnEditPasteSpecial() {
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->PasteSpecial();
}

void CPWView::OnUpdateEditPasteSpecial(CCmdUI* cmdUI) {
  if (DataWindowTakesText() || GeneralCommandsLocked()) {
    cmdUI->Enable(FALSE);
    return;
  }
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->Enable(wnd && wnd->CanPaste());
}

void CPWView::OnPasteAsPicture() {
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->PasteAsPicture();
}

void CPWView::OnUpdatePasteAsPicture(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->Enable(wnd && !BackgroundCommandsLocked() && IsCanvasCommandAvailable() &&
                wnd->CanPasteAsPicture());
}

void CPWView::OnDuplicateItem() {
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->DuplicateActiveItem();
}

void CPWView::OnUpdateDuplicateItem(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->Enable(wnd && wnd->HasActiveItem());
}

void CPWView::OnChartNotes() {
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->OnChartNotes();
}

void CPWView::OnUpdateChartNotes(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->Enable(wnd && !DataWindowTakesText() && wnd->CanEditChartNotes());
}

namespace {

// The sheets are searched while the data window is active and its commands are not locked.
bool FindsInSheets() { return DataWindowTakesText() && !DataSheetCommandsLocked(); }

PWGridCtl* DocumentGrid(CPWView* view) {
  auto* frame = dynamic_cast<CChildFrame*>(view->GetParentFrame());
  DataWind* data = frame ? frame->GetDataWindow() : nullptr;
  return data ? data->GetGridCtl() : nullptr;
}

}  // namespace

void CPWView::OnEditFind() {
  const BOOL sheets = FindsInSheets();
  CFindDialog dialog(this, DocumentGrid(this), kFindTemplate, sheets);
  dialog.DoModal();
}

void CPWView::OnEditReplace() {
  const BOOL sheets = FindsInSheets();
  CFindDialog dialog(this, DocumentGrid(this), kFindReplaceTemplate, sheets);
  dialog.DoModal();
}

void CPWView::OnUpdateEditReplace(CCmdUI* cmdUI) { cmdUI->Enable(!DataSheetCommandsLocked()); }
