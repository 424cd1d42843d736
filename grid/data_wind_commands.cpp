// The data window's commands and when they are enabled.
#include <QApplication>
#include <QMainWindow>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "core/commands.h"
#include "document/pw_doc.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_multi_select.h"
#include "model/data_link.h"
#include "platform/clipboard/clipboard.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/win_app.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/messages.h"
#include "ui/dialogs/data_sort_dlg.h"

namespace {

// The sheet's data through the target frame's document.
PWDataBridge* BridgeOf(CChildFrame* frame) {
  // A null frame or a frame without a document yields a null bridge, so callers need to test only
  // the bridge and may pass TargetChild() straight in.
  CPWDoc* doc = frame ? frame->GetFrameDocument() : nullptr;
  return doc ? doc->GetDataBridge() : nullptr;
}

}  // namespace

// Pairs the Data and Edit menu commands with their handlers and with the handlers that enable
// them. The map is built on the first call and shared by all data windows; this works because its
// entries are member function pointers and hold nothing of a particular window. A command without
// an OnUpdate entry, such as the tool bar toggle, gets no enabling rule from this map.
const CommandMap* DataWind::GetCommandMap() const {
  static const CommandMap map = [] {
    CommandMap m;
    m.OnCommand(ID_PW_DATA_RECALCULATE, &DataWind::OnRecalculate);
    m.OnUpdate(ID_PW_DATA_RECALCULATE, &DataWind::OnUpdateTextTargetCommand);
    m.OnCommand(ID_PW_DATA_IMPORT, &DataWind::OnImportData);
    m.OnUpdate(ID_PW_DATA_IMPORT, &DataWind::OnUpdateFeatureCommand);
    m.OnCommand(ID_PW_DATA_UPDATE_CHARTS, &DataWind::OnUpdateCharts);
    m.OnUpdate(ID_PW_DATA_UPDATE_CHARTS, &DataWind::OnUpdateTextTargetCommand);
    m.OnCommand(ID_PW_DATA_TOOLBAR, &DataWind::OnToggleToolBar);
    m.OnCommand(ID_PW_DATA_FORMULA, &DataWind::OnFormula);
    m.OnUpdate(ID_PW_DATA_FORMULA, &DataWind::OnUpdateTextTargetCommand);
    m.OnCommand(ID_PW_DATA_CELL_FORMAT_BUTTON, &DataWind::OnCellFormat);
    m.OnUpdate(ID_PW_DATA_CELL_FORMAT_BUTTON, &DataWind::OnUpdateTextTargetCommand);
    m.OnCommand(ID_PW_DATA_CELL_FORMAT, &DataWind::OnCellFormat);
    m.OnUpdate(ID_PW_DATA_CELL_FORMAT, &DataWind::OnUpdateCellFormatMenu);
    m.OnCommand(ID_PW_DATA_ALWAYS_OPEN, &DataWind::OnAlwaysOpen);
    m.OnUpdate(ID_PW_DATA_ALWAYS_OPEN, &DataWind::OnUpdateAlwaysOpen);
    m.OnCommand(ID_PW_DATA_EXPORT, &DataWind::OnExportData);
    m.OnUpdate(ID_PW_DATA_EXPORT, &DataWind::OnUpdateExport);
    m.OnCommand(ID_PW_DATA_FREEZE, &DataWind::OnFreeze);
    m.OnUpdate(ID_PW_DATA_FREEZE, &DataWind::OnUpdateFreeze);
    m.OnCommand(ID_PW_DATA_NEW_SHEET, &DataWind::OnNewSheet);
    m.OnUpdate(ID_PW_DATA_NEW_SHEET, &DataWind::OnUpdateNewSheet);
    m.OnCommand(ID_PW_DATA_INSERT_ROWS, &DataWind::OnInsertRows);
    m.OnUpdate(ID_PW_DATA_INSERT_ROWS, &DataWind::OnUpdateInsertRows);
    m.OnCommand(ID_PW_DATA_INSERT_COLUMNS, &DataWind::OnInsertColumns);
    m.OnUpdate(ID_PW_DATA_INSERT_COLUMNS, &DataWind::OnUpdateInsertColumns);
    m.OnCommand(ID_PW_DATA_DELETE_ROWS, &DataWind::OnDeleteRows);
    m.OnUpdate(ID_PW_DATA_DELETE_ROWS, &DataWind::OnUpdateDeleteRows);
    m.OnCommand(ID_PW_DATA_DELETE_COLUMNS, &DataWind::OnDeleteColumns);
    m.OnUpdate(ID_PW_DATA_DELETE_COLUMNS, &DataWind::OnUpdateDeleteColumns);
    m.OnCommand(ID_PW_DATA_DELETE_SHEET, &DataWind::OnDeleteSheet);
    m.OnUpdate(ID_PW_DATA_DELETE_SHEET, &DataWind::OnUpdateDeleteSheet);
    m.OnCommand(ID_PW_DATA_SERIES_IN_COLUMNS, &DataWind::OnSeriesInColumns);
    m.OnUpdate(ID_PW_DATA_SERIES_IN_COLUMNS, &DataWind::OnUpdateSeriesInColumns);
    m.OnCommand(ID_PW_DATA_SERIES_IN_ROWS, &DataWind::OnSeriesInRows);
    m.OnUpdate(ID_PW_DATA_SERIES_IN_ROWS, &DataWind::OnUpdateSeriesInRows);
    m.OnCommand(ID_PW_DATA_TRANSPOSE, &DataWind::OnTranspose);
    m.OnCommand(ID_PW_DATA_SORT, &DataWind::OnSort);
    m.OnUpdate(ID_PW_DATA_SORT, &DataWind::OnUpdateSort);
    // Each id is registered as a range of one because a range handler receives the id, and
    // OnEditCommand needs it to tell the five commands apart.
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR, ID_PW_DELETE})
      m.OnCommandRange(id, id, &DataWind::OnEditCommand);
    m.OnUpdate(ID_EDIT_CUT, &DataWind::OnUpdateFeatureCommand);
    m.OnUpdate(ID_EDIT_COPY, &DataWind::OnUpdateFeatureCommand);
    m.OnUpdate(ID_EDIT_PASTE, &DataWind::OnUpdatePaste);
    return m;
  }();
  // The static map outlives the call, so callers may keep the pointer.
  return &map;
}

BOOL DataWind::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Asked anew on each call rather than kept in a member, so a change of the lock shows at the next
// update of the commands.
bool DataWind::FeaturesDisabled() const { return DataSheetCommandsLocked(); }

// The main frame is asked only once its handle is known to be a live window. With no main frame,
// or one whose window is gone, the answer is false and the commands that depend on it are
// disabled.
bool DataWind::IsTextTarget() const {
  CMainFrame* main = GetMainFrameWindow();
  return main && main->m_hWnd && pwmessages::IsWindow(main->m_hWnd) && main->IsTextTargetDataWindow();
}

// ---- commands

void DataWind::OnRecalculate() {
  // The liveness test comes after this call because showing the data can run the frame's Data
  // command and so change what the grid test finds.
  EnsureDataShown();
  if (GridIsLive()) GetGrid()->RecalculateFormulas();
}

// Keeps the user out of the main window while an import or export runs its dialogs. The work is a
// plain function pointer, so a lambda given here can capture nothing and gets the window as its
// argument. It must finish before it returns, since the main window is enabled again right after
// it.
void DataWind::RunDisabled(void (*work)(DataWind*)) {
  CMainFrame* main = GetMainFrameWindow();
  QWidget* top = main ? main->GetMainWindow() : nullptr;
  if (top) top->setEnabled(false);
  EnsureDataShown();
  work(this);
  if (top) top->setEnabled(true);
}

void DataWind::OnImportData() {
  RunDisabled([](DataWind* self) {
    if (PWGridCtl* grid = self->GetGrid()) grid->ImportData();
  });
  // It looks and acts active after the import's dialogs.
  if (m_hWnd) pwmessages::PostMessage(m_hWnd, WM_SETFOCUS, 0, 0);
  // The focus message above is posted and so handled later, while the caption's active look and
  // the activation of the tool window take place at once.
  OnNcActivate(TRUE);
  if (QWidget* window = GetWidget()) window->activateWindow();
}

void DataWind::OnExportData() {
  RunDisabled([](DataWind* self) {
    if (PWGridCtl* grid = self->GetGrid()) grid->ExportData();
  });
}

void DataWind::OnUpdateCharts() {
  CPWDoc* doc = GetPWDoc();
  PWGridCtl* grid = GetGrid();
  if (!doc || !grid) return;
  // The grid addresses sheets by position, the document by id. The two differ once sheets have
  // been removed or reordered, so the index is translated before it leaves the grid.
  const int16_t sheet = int16_t(grid->GetSheetId(grid->GetCurrentSheetIndex()));
  // Goes through the replaceable procedures, so a test can watch this call; the last argument asks
  // for a repaint.
  CurrentDataWindProcs().updateChartsForSheet(doc, sheet, true);
}

void DataWind::OnToggleToolBar() {
  if (!toolBar_.IsWindow()) return;
  // A bar that is temporarily hidden counts as not shown: visible but temporarily hidden gives
  // false || true, so the command brings it back instead of hiding it. The grid is laid out
  // afterwards because it shares the window's height with the bar.
  toolBar_.Show(!toolBar_.IsVisible() || toolBar_.IsTemporarilyHidden());
  LayoutGrid();
}

void DataWind::OnFormula() {
  if (GridIsLive()) GetGrid()->ShowFormulaDialog();
}

void DataWind::OnCellFormat() {
  if (PWGridCtl* grid = GetGrid()) grid->ShowCellFormatDialog();
}

// Switching the state on only sets the button. Switching it off also withdraws the window, unless
// its target frame is the active one, where the data stays in view.
void DataWind::OnAlwaysOpen() {
  // 1.
  toolBar_.SetAlwaysOpen(!toolBar_.IsAlwaysOpen(), FALSE);
  // 2.
  if (toolBar_.IsAlwaysOpen()) return;
  // 3.
  if (!target_) SetTargetFrame(nullptr);
  CMainFrame* main = GetMainFrameWindow();
  if (main && main->GetActiveFrame() == target_) return;
  ShowWindow(SW_HIDE);
  // The frame's own record is cleared along with the hiding, so that it does not go on counting
  // its data as shown.
  if (CChildFrame* child = TargetChild()) child->SetDataShown(FALSE);
}

void DataWind::OnFreeze() {
  PWGridCtl* grid = GetGrid();
  if (!grid) return;
  int state = 0;
  grid->GetFreezeState(&state);
  if (GridIsLive()) pwmessages::SendMessage(grid->GetSafeHwnd(), WM_COMMAND, WPARAM(kGridCmdFreeze), 0);
}

void DataWind::OnNewSheet() {
  PWGridCtl* grid = GetGrid();
  if (!grid) return;
  // The two LockRedraw calls must stay paired around the insertion, and the refresh has to follow
  // the second one for the new sheet to be drawn.
  grid->LockRedraw(FALSE, FALSE);
  grid->NewSheet();
  grid->LockRedraw(TRUE, FALSE);
  grid->RefreshGrid(TRUE);
  if (CPWDoc* doc = GetPWDoc()) doc->SetModifiedFlag(TRUE);
}

namespace {
// Hands a row or column command to the grid in the form of a menu choice: the id in the low word
// of wParam, with a zero high word and a zero lParam. Without a live grid window nothing is sent.
void SendGridCommand(PWGridCtl* grid, UINT command) {
  if (grid && grid->GetSafeHwnd() && pwmessages::IsWindow(grid->GetSafeHwnd()))
    pwmessages::SendMessage(grid->GetSafeHwnd(), WM_COMMAND, WPARAM(command), 0);
}
}  // namespace

void DataWind::OnInsertRows() { SendGridCommand(GetGrid(), kGridCmdInsertRow); }
void DataWind::OnInsertColumns() { SendGridCommand(GetGrid(), kGridCmdInsertColumn); }
void DataWind::OnDeleteRows() { SendGridCommand(GetGrid(), kGridCmdDeleteRow); }
void DataWind::OnDeleteColumns() { SendGridCommand(GetGrid(), kGridCmdDeleteColumn); }

void DataWind::OnDeleteSheet() {
  // RemoveSheet takes the sheet's position, unlike the bridge and document calls here, which take
  // its id.
  if (PWGridCtl* grid = GetGrid()) grid->RemoveSheet(grid->GetCurrentSheetIndex());
}

// This command and OnSeriesInRows set the same flag of the current sheet to opposite values, so
// choosing one undoes the other.
void DataWind::OnSeriesInColumns() {
  PWDataBridge* bridge = BridgeOf(TargetChild());
  PWGridCtl* grid = GetGrid();
  if (bridge && grid) bridge->SetSeriesInColumns(int16_t(grid->GetSheetId(grid->GetCurrentSheetIndex())), true);
}

void DataWind::OnSeriesInRows() {
  PWDataBridge* bridge = BridgeOf(TargetChild());
  PWGridCtl* grid = GetGrid();
  if (bridge && grid) bridge->SetSeriesInColumns(int16_t(grid->GetSheetId(grid->GetCurrentSheetIndex())), false);
}

void DataWind::OnTranspose() {
  EnsureDataShown();
  if (PWGridCtl* grid = GetGrid()) grid->TransposeData();
}

void DataWind::OnSort() {
  PWDataBridge* bridge = BridgeOf(TargetChild());
  if (bridge && GetGrid()) RunDataSortDialog(bridge, this);
}

// Cut, copy, paste and delete go to the entry field while it has the focus, and otherwise to the
// grid. The early return keeps an edit of the entry text from also changing the selected cells.
void DataWind::OnEditCommand(UINT id) {
  QLineEdit* entry = toolBar_.GetEntryField();
  if (entry && QApplication::focusWidget() == entry) {
    switch (id) {
      case ID_EDIT_CUT: entry->cut(); break;
      case ID_EDIT_COPY: entry->copy(); break;
      case ID_EDIT_PASTE: entry->paste(); break;
      // Covers both ID_EDIT_CLEAR and ID_PW_DELETE; del() removes the selected text, or the
      // character right of the cursor when none is selected.
      default: entry->del(); break;
    }
    return;
  }
  if (PWGridCtl* grid = GetGrid()) {
    // The grid's codes are 0 cut, 1 copy, 2 paste and 3 for both clearing ids.
    const int command = id == ID_EDIT_CUT ? 0 : id == ID_EDIT_COPY ? 1 : id == ID_EDIT_PASTE ? 2 : 3;
    grid->DoEditCommand(command);
  }
}

// Transposes the current sheet through the bridge and redraws the grid. The missing bridge or grid
// is dealt with before updates are switched off, so no return leaves the grid frozen.
void DataWind::RefreshAfterTranspose() {
  PWDataBridge* bridge = BridgeOf(TargetChild());
  PWGridCtl* grid = GetGrid();
  if (!bridge || !grid) return;
  EnsureDataShown();
  // The selection goes first because rows and columns change places: in a sheet of 3 columns and
  // 10 rows, a selection in row 10 would lie past the 3 rows left afterwards.
  grid->ClearSelection();
  grid->SetUpdateEnabled(FALSE);
  grid->LockRedraw(FALSE, FALSE);
  bridge->TransposeSheet(int16_t(grid->GetSheetId(grid->GetCurrentSheetIndex())));
  SIZE used{};
  grid->GetDataExtent(&used, TRUE, -1);
  // Undone in the reverse order of the locking above; the refresh waits until both are lifted.
  grid->LockRedraw(TRUE, FALSE);
  grid->SetUpdateEnabled(TRUE);
  grid->RefreshGrid(FALSE);
}

// ---- enabling

void DataWind::OnUpdateTextTargetCommand(CCmdUI* cmdUI) { cmdUI->Enable(IsTextTarget() && !FeaturesDisabled()); }

// Unlike OnUpdateTextTargetCommand, this does not ask for the window to be the text target, so
// import, cut and copy stay enabled without it.
void DataWind::OnUpdateFeatureCommand(CCmdUI* cmdUI) { cmdUI->Enable(!FeaturesDisabled()); }

void DataWind::OnUpdateCellFormatMenu(CCmdUI* cmdUI) {
  const BOOL on = !FeaturesDisabled();
  cmdUI->Enable(on);
  // The Insert and Delete sub-menus before it follow it, by position.
  if (QMenu* menu = cmdUI->m_pMenu) {
    const QList<QAction*> items = menu->actions();
    // Only the first two entries are looked at, and only those that open a sub-menu are changed. A
    // new entry placed ahead of them in the menu would shift the positions this relies on.
    for (int i = 0; i < 2 && i < items.size(); ++i)
      if (items[i]->menu()) items[i]->setEnabled(on != FALSE);
  }
}

void DataWind::OnUpdateAlwaysOpen(CCmdUI* cmdUI) {
  cmdUI->Enable(document_ && !FeaturesDisabled() && ShownInOwnFrame());
}

void DataWind::OnUpdateExport(CCmdUI* cmdUI) {
  // GridIsLive() is part of the condition so that the grid can be used below without another test.
  // An extent of just FirstDataColumn by FirstDataRow leaves 0 and 0, and export stays disabled.
  bool on = IsTextTarget() && !FeaturesDisabled() && GridIsLive();
  if (on) {
    SIZE used{};
    GetGrid()->GetDataExtent(&used, TRUE, -1);
    // The extent counts the label column and row: data needs one more.
    on = used.cx - FirstDataColumn >= 1 || used.cy - FirstDataRow >= 1;
  }
  cmdUI->Enable(on);
}

void DataWind::OnUpdateFreeze(CCmdUI* cmdUI) {
  int state = 0;
  if (PWGridCtl* grid = GetGrid()) grid->GetFreezeState(&state);
  // Bit 8 of the state sets the tick and bit 1 disables the command: state 8 is ticked and
  // enabled, state 9 ticked and disabled. The tick is set only when the update is for a menu.
  if (cmdUI->m_pMenu) cmdUI->SetCheck((state & 8) ? 1 : 0);
  cmdUI->Enable(!(state & 1) && !FeaturesDisabled());
}

void DataWind::OnUpdateNewSheet(CCmdUI* cmdUI) {
  PWGridCtl* grid = GetGrid();
  // Room for one more sheet is required: kMaxSheets - 1 sheets still enable the command,
  // kMaxSheets do not.
  cmdUI->Enable(IsTextTarget() && grid && grid->GetSheetCount() <= PWGridCtl::kMaxSheets - 1 && !FeaturesDisabled());
}

void DataWind::OnUpdateInsertRows(CCmdUI* cmdUI) {
  PWGridCtl* grid = GetGrid();
  // Inserting needs whole rows in the selection; the grid is asked last, after the null test.
  cmdUI->Enable(grid && !FeaturesDisabled() && grid->AllSelectedRowsWhole());
}

void DataWind::OnUpdateInsertColumns(CCmdUI* cmdUI) {
  PWGridCtl* grid = GetGrid();
  cmdUI->Enable(grid && !FeaturesDisabled() && grid->AllSelectedColumnsWhole());
}

void DataWind::OnUpdateDeleteRows(CCmdUI* cmdUI) {
  PWGridCtl* grid = GetGrid();
  POINT cell{};
  if (grid) grid->GetCurrentCell(&cell, -1);
  // y is the row of the current cell. Rows 0 and 1 disable the command, row 2 is the first that
  // enables it; without a grid the cell stays at 0.
  cmdUI->Enable(grid && cell.y >= 2 && !FeaturesDisabled());
}

void DataWind::OnUpdateDeleteColumns(CCmdUI* cmdUI) {
  PWGridCtl* grid = GetGrid();
  POINT cell{};
  if (grid) grid->GetCurrentCell(&cell, -1);
  cmdUI->Enable(grid && cell.x >= 2 && !FeaturesDisabled());
}

void DataWind::OnUpdateDeleteSheet(CCmdUI* cmdUI) {
  PWGridCtl* grid = GetGrid();
  // Two sheets are needed, so the command is disabled for the last one.
  cmdUI->Enable(grid && grid->GetSheetCount() >= 2 && !FeaturesDisabled());
}

void DataWind::OnUpdateSeriesInColumns(CCmdUI* cmdUI) {
  PWDataBridge* bridge = BridgeOf(TargetChild());
  cmdUI->Enable(!FeaturesDisabled());
  // With a bridge exactly one of the two series commands is ticked; without one neither is.
  cmdUI->SetCheck(bridge && bridge->GetSeriesInColumns() ? 1 : 0);
}

void DataWind::OnUpdateSeriesInRows(CCmdUI* cmdUI) {
  PWDataBridge* bridge = BridgeOf(TargetChild());
  cmdUI->Enable(!FeaturesDisabled());
  cmdUI->SetCheck(bridge && !bridge->GetSeriesInColumns() ? 1 : 0);
}

void DataWind::OnUpdateSort(CCmdUI* cmdUI) {
  bool rows = false;
  if (PWGridCtl* grid = GetGrid()) {
    int startCol = 0, endCol = 0;
    int32_t startRow = 0, endRow = 0;
    if (grid->m_GI && grid->m_GI->m_multiSelect &&
        grid->m_GI->m_multiSelect->GetTotalRange(&startCol, &startRow, &endCol, &endRow) == UG_SUCCESS)
      rows = endRow - startRow >= 1;
  }
  cmdUI->Enable(!FeaturesDisabled() && rows);
}

void DataWind::OnUpdatePaste(CCmdUI* cmdUI) {
  // Tested first so that the clipboard is not opened while the commands are locked.
  if (FeaturesDisabled()) {
    cmdUI->Enable(FALSE);
    return;
  }
  pwclipboard::ClipboardDataObject data;
  if (!data.AttachClipboard()) {
    cmdUI->Enable(FALSE);
    return;
  }
  // Either text format is enough; CanPasteLink() is asked only when the clipboard has no text.
  cmdUI->Enable(data.IsDataAvailable(CF_UNICODETEXT) || data.IsDataAvailable(CF_TEXT) || CanPasteLink());
}

void DataWind::OnUpdateEditCommand(CCmdUI* cmdUI) { cmdUI->Enable(!FeaturesDisabled()); }
