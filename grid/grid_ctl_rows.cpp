// The grid's row and column commands: the label headings, the data tool bar switch, inserting
// and deleting lines, swapping rows and columns and recalculating column formulas.
#include <QString>
#include <algorithm>
#include <vector>

#include "core/commands.h"
#include "data/data_mgr.h"
#include "data/formula_code.h"
#include "data/transform_code.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/win_cell.h"
#include "grid/win_data_bridge.h"
#include "model/data_link.h"
#include "platform/bytes.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "toolbox/pwml.h"

namespace {
// The frame's command that shows or hides the data tool bar.
constexpr UINT kFrameCmdDataToolbar = 32857;
// A sheet is refilled to these after a deletion.
constexpr int kRefilledColumns = 255;
constexpr int32_t kRefilledRows = 500;

QString Message(int id) {
  return pwresources::LoadStringResource(id).value_or(QStringLiteral("Resource Error"));
}
}  // namespace

bool PWGridCtl::OnRowColumnCommand(UINT id) {
  switch (id) {
    case kGridCmdColumnLabels: ToggleColumnLabels(); return true;
    case kGridCmdRowLabels: ToggleRowLabels(); return true;
    case kGridCmdInsertColumn: InsertSelectedColumns(); return true;
    case kGridCmdInsertRow: InsertSelectedRows(); return true;
    case kGridCmdDeleteColumn: DeleteSelectedColumns(); return true;
    case kGridCmdDeleteRow: DeleteSelectedRows(); return true;
    case kGridCmdCellFormat: ShowCellFormatDialog(); return true;
    case kGridCmdFreeze: ToggleFreeze(); return true;
    case kGridCmdDataToolbar:
      if (const HWND owner = Owner())
        pwmessages::PostMessage(owner, WM_COMMAND, WPARAM(kFrameCmdDataToolbar), 0);
      return true;
    default: return false;
  }
}

// Freezing keeps the columns left of the current cell and the rows above it in view, as
// spreadsheets do; the label column and row are always kept, so unfreezing goes back to one each.
void PWGridCtl::ToggleFreeze() {
  if (!m_GI) return;
  int state = 0;
  GetFreezeState(&state);
  if (state & 8) {
    LockColumns(1);
    LockRows(1);
  } else {
    const int col = m_GI->m_currentCol;
    const int32_t row = m_GI->m_currentRow;
    if (col < 1 || row < 1) return;
    LockColumns(col);
    LockRows(row);
  }
  RedrawAll();
}

// The factors do not undo each other exactly and every size is truncated, so a heading shown
// and taken away again can end a pixel smaller than it started.
void PWGridCtl::ToggleColumnLabels() {
  if (!m_GI) return;
  const BOOL updating = m_enableUpdate;
  m_enableUpdate = FALSE;
  const int height = m_GI->m_topHdgHeight;
  if (m_GI->m_numberTopHdgRows > 1) {
    SetTH_NumberRows(1);
    SetTH_Height(int(height * 0.66666));
    SetTH_RowHeight(-1, int(height * 0.66666));
  } else {
    SetTH_NumberRows(2);
    SetTH_Height(int(height * 1.5));
    SetTH_RowHeight(-1, int(height * 0.75));
    SetTH_RowHeight(-2, int(height * 0.75));
  }
  m_enableUpdate = updating;
  if (updating) RedrawAll();
}

void PWGridCtl::ToggleRowLabels() {
  if (!m_GI) return;
  const BOOL updating = m_enableUpdate;
  m_enableUpdate = FALSE;
  const int width = m_GI->m_sideHdgWidth;
  if (m_GI->m_numberSideHdgCols > 1) {
    SetSH_NumberCols(1);
    SetSH_Width(int(width * 0.4));
    SetSH_ColWidth(-1, int(width * 0.4));
  } else {
    SetSH_NumberCols(2);
    SetSH_Width(int(width * 2.5));
    SetSH_ColWidth(-1, int(width * 1.5));
    SetSH_ColWidth(-2, width);
  }
  m_enableUpdate = updating;
  if (updating) RedrawAll();
}

BOOL PWGridCtl::IsWholeColumnSelected(int col) {
  if (!m_GI || m_GI->m_numberRows <= 0) return FALSE;
  return IsSelected(col, 0) && IsSelected(col, m_GI->m_numberRows - 1);
}

BOOL PWGridCtl::IsWholeRowSelected(int32_t row) {
  if (!m_GI || m_GI->m_numberCols <= 0) return FALSE;
  return IsSelected(0, row) && IsSelected(m_GI->m_numberCols - 1, row);
}

BOOL PWGridCtl::AllSelectedColumnsWhole() {
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  if (GetSelectionRect(&l, &t, &r, &b) != 0) return FALSE;
  for (int col = l; col <= r; ++col)
    if (!IsWholeColumnSelected(col)) return FALSE;
  return TRUE;
}

BOOL PWGridCtl::AllSelectedRowsWhole() {
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  if (GetSelectionRect(&l, &t, &r, &b) != 0) return FALSE;
  for (int32_t row = t; row <= b; ++row)
    if (!IsWholeRowSelected(row)) return FALSE;
  return TRUE;
}

// Columns and rows share one walk: along is the column (row) axis, and a line is a column (row).
void PWGridCtl::InsertSelectedLines(bool columns) {
  if (!m_GI) return;
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  if (GetSelectionRect(&l, &t, &r, &b) != 0) return;
  const int sheet = m_currentSheet;
  const int32_t first = columns ? l : t, last = columns ? r : b;
  std::vector<uint8_t> selected;
  int count = 0;
  for (int32_t i = first; i <= last; ++i) {
    const bool on = columns ? IsSelected(int(i), 0) : IsSelected(0, i);
    selected.push_back(on ? 1 : 0);
    count += on;
  }
  // A block of data cells names no whole line: nothing to insert and nothing to undo.
  if (count == 0) return;
  m_ready = 0;
  LockRedraw(FALSE, FALSE);
  const BOOL updating = m_enableUpdate;
  SetUpdateEnabled(FALSE);
  auto restore = [&] {
    m_ready = 1;
    SetUpdateEnabled(updating);
    LockRedraw(TRUE, FALSE);
  };
  const int32_t lines = columns ? m_GI->m_numberCols : m_GI->m_numberRows;
  const int32_t limit = columns ? m_maxCols : m_maxRows;
  const bool full = lines >= limit;
  if (full) {
    RECT pushed = columns ? RECT{lines - count, 0, lines - 1, m_GI->m_numberRows - 1}
                          : RECT{0, lines - count, m_GI->m_numberCols - 1, lines - 1};
    if (FindValueBounds(sheet, kKindAll, &pushed) &&
        pwui::MessageBox(Owner(), Message(columns ? 986 : 988), QString(),
                         MB_ICONQUESTION | MB_YESNO) == IDNO) {
      restore();
      return;
    }
  }
  SIZE extent{0, 0};
  GetDataExtent(&extent, TRUE, sheet);
  const RECT span = columns ? RECT{first, 0, last, extent.cy} : RECT{0, first, extent.cx, last};
  m_editSelectedLines = selected;
  RecordEdit(columns ? 6 : 5, &span, 0, 0);
  m_editSelectedLines.clear();
  if (full) {
    for (int i = 0; i < count; ++i) {
      if (columns) DeleteSheetColumn(m_GI->m_numberCols - 1, FALSE);
      else DeleteSheetRow(m_GI->m_numberRows - 1, FALSE);
    }
  }
  // Each selected line gets a new one before it; a run of k selected lines gets k before the run.
  int32_t at = first;
  int32_t run = 0;
  for (size_t i = 0; i < selected.size(); ++i) {
    if (selected[i]) {
      const bool inRun = run > 0 || (i + 1 < selected.size() && selected[i + 1]);
      if (!inRun) {
        at += run;
        run = 0;
      }
      if (columns) InsertSheetColumn(int(at), FALSE, sheet);
      else InsertSheetRow(at, FALSE, sheet);
      if (inRun) {
        ++run;
      } else {
        ++at;
      }
    } else {
      at += run;
      run = 0;
    }
    ++at;
  }
  m_ready = 1;
  GotoSheetCell(0, 0, sheet);
  if (columns) GotoSheetCell(int(first), 0, sheet);
  else GotoSheetCell(0, first, sheet);
  restore();
  RefreshGrid(TRUE);
  NotifyDataChanged(GetSheetId(sheet), 1, -1, -1);
}

void PWGridCtl::InsertSelectedColumns() { InsertSelectedLines(true); }
void PWGridCtl::InsertSelectedRows() { InsertSelectedLines(false); }

void PWGridCtl::DeleteSelectedLines(bool columns) {
  if (!m_GI) return;
  int l = 0, r = 0;
  int32_t t = 0, b = 0;
  if (GetSelectionRect(&l, &t, &r, &b) != 0) return;
  const int sheet = m_currentSheet;
  const int32_t first = columns ? l : t, last = columns ? r : b;
  // 1. and 2.
  QString question;
  if (first == last) {
    const int32_t active = columns ? m_GI->m_currentCol : m_GI->m_currentRow;
    if (active <= 0) return;
    question = columns ? Message(2057).replace(QStringLiteral("%s"),
                                               QString::fromStdU16String(GetColumnLabel(active)))
                       : Message(2063).replace(QStringLiteral("%d"), QString::number(active));
  } else {
    question = Message(columns ? 4504 : 4505);
  }
  if (IsRangeUsedByChart(l, t, r, b)) question += Message(4507);
  // 3.
  if (pwui::MessageBox(pwmessages::MainFrameWindow(), question, Message(2070),
                       MB_ICONQUESTION | MB_OKCANCEL) != IDOK)
    return;
  // 4.
  std::vector<uint8_t> selected;
  for (int32_t i = first; i <= last; ++i)
    selected.push_back((columns ? IsSelected(int(i), 0) : IsSelected(0, i)) ? 1 : 0);
  SIZE extent{0, 0};
  GetDataExtent(&extent, TRUE, sheet);
  const RECT span = columns ? RECT{first, 0, last, extent.cy} : RECT{0, first, extent.cx, last};
  m_editSelectedLines = selected;
  RecordEdit(columns ? 8 : 7, &span, 0, 0);
  m_editSelectedLines.clear();
  // 5. A deleted line moves the next one into its place; the label line is never deleted.
  LockRedraw(FALSE, FALSE);
  const BOOL updating = m_enableUpdate;
  SetUpdateEnabled(FALSE);
  int32_t at = first;
  for (size_t i = 0; i < selected.size(); ++i) {
    const int32_t lines = columns ? m_GI->m_numberCols : m_GI->m_numberRows;
    if (at >= lines) break;
    if (selected[i] && at != 0) {
      if (columns) {
        if (size_t(at) < m_GI->m_colInfo.size()) m_GI->m_colInfo[size_t(at)].colDefault.reset();
        DeleteSheetColumn(int(at), TRUE);
      } else {
        DeleteSheetRow(at, TRUE);
      }
    } else {
      ++at;
    }
  }
  // 6.
  if (columns) {
    while (m_GI->m_numberCols < kRefilledColumns)
      if (AppendSheetColumn(FALSE, sheet) != 0) break;
  } else {
    while (m_GI->m_numberRows < kRefilledRows)
      if (AppendSheetRow(FALSE, sheet) != 0) break;
  }
  // 7.
  ClearSelection();
  GotoSheetCell(0, 0, sheet);
  if (columns) GotoSheetCell(int(first), 0, sheet);
  else GotoSheetCell(0, first, sheet);
  SetUpdateEnabled(updating);
  LockRedraw(TRUE, FALSE);
  RefreshGrid(TRUE);
  NotifyDataChanged(GetSheetId(sheet), 1, -1, -1);
}

void PWGridCtl::DeleteSelectedColumns() { DeleteSelectedLines(true); }
void PWGridCtl::DeleteSelectedRows() { DeleteSelectedLines(false); }

int PWGridCtl::PrepareTranspose() {
  if (!m_GI) return 0;
  const int sheet = m_currentSheet;
  SIZE extent{0, 0};
  GetDataExtent(&extent, TRUE, sheet);
  const RECT used{0, 0, extent.cx, extent.cy};
  // Swapped, the used rows become columns and the used columns rows.
  const bool wantColumns = extent.cy > m_GI->m_numberCols;
  const bool wantRows = !wantColumns && extent.cx > m_GI->m_numberRows;
  if (wantColumns || wantRows) {
    if (pwui::MessageBox(Owner(), Message(979), QString(), MB_ICONQUESTION | MB_YESNO) == IDNO)
      return 0;
    RecordEdit(11, &used, 0, 0);
    if (wantColumns) {
      const int target = int(std::min<LONG>(extent.cy, m_maxCols));
      while (m_GI->m_numberCols < target)
        if (InsertSheetColumn(m_GI->m_numberCols - 1, FALSE, sheet) != 0) break;
    } else {
      const int32_t target = std::min<int32_t>(int32_t(extent.cx), m_maxRows);
      while (m_GI->m_numberRows < target)
        if (InsertSheetRow(m_GI->m_numberRows - 1, FALSE, sheet) != 0) break;
    }
    return 1;
  }
  RecordEdit(11, &used, 0, 0);
  return 1;
}

void PWGridCtl::TransposeData() {
  // 1.
  PWDataBridge* bridge = m_dataMgr ? m_dataMgr->GetDataBridge() : nullptr;
  if (!bridge || !m_GI) return;
  // 2.
  ClearSelection();
  const BOOL updating = m_enableUpdate;
  SetUpdateEnabled(FALSE);
  LockRedraw(FALSE, FALSE);
  // 3.
  const bool used = IsRangeUsedByChart(0, 0, m_GI->m_numberCols - 1, m_GI->m_numberRows - 1);
  if (!used || pwui::MessageBox(Owner(), Message(985), QString(), MB_ICONQUESTION | MB_OKCANCEL) !=
                   IDCANCEL) {
    // 4.
    if (PrepareTranspose() == 1) {
      bridge->TransposeSheet(int16_t(GetSheetId(m_currentSheet)));
      GetDataExtent(nullptr, TRUE, -1);
    }
  }
  // 5.
  LockRedraw(TRUE, FALSE);
  SetUpdateEnabled(updating);
  RefreshGrid(FALSE);
}

void PWGridCtl::RecalculateFormulas() {
  auto* bridge = dynamic_cast<PWWinDataBridge*>(m_dataMgr ? m_dataMgr->GetDataBridge() : nullptr);
  if (!bridge || !m_GI) return;
  CWaitCursor wait;
  const int sheet = m_currentSheet;
  const int16_t sheetId = int16_t(GetSheetId(sheet));
  // Every column of the sheet, not only the used ones: a formula that gave nothing so far, right
  // of every value, may give something now.
  const int columns = GetSheetColumnCount(sheet);
  try {
    for (int col = 0; col < columns; ++col) {
      PWWinCell* def = nullptr;
      if (GetColumnDefaultCell(sheet, col, &def) != UG_SUCCESS || !def) break;
      Handle formula = def->GetDataHandle();
      if (!formula || pwml_GetHandleSize(formula) == 0) continue;
      // The column keeps its own formula; the bridge takes a copy over.
      Handle copy = formula;
      if (pwml_HandToHand(&copy) != 0) break;
      FormulaCode code = copy;
      if (pwml_GetHandleSize(copy) < 2 || pwbytes::GetU16LE(*copy) != kFormulaHeaderWord) {
        code = BuildTransformCode(copy, sheetId);
        pwml_DisposeHandle(copy);
        if (!code) continue;
      }
      bridge->EvaluateColumnFormula(code, sheetId, int32_t(col), 0);
    }
  } catch (...) {
    // A failed evaluation ends the walk; the columns done so far keep their results.
  }
  RefreshGrid(FALSE);
}
