// The grid control's cell texts and values, headings and the edits typed into cells.
#include <string>
#include <string_view>

#include <QString>

#include "grid/grid_ctl.h"
#include "grid/kit_multi_select.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/messages/window.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

bool InsideSheet(const CUGGridInfo* gi, int col, int32_t row) {
  return gi && col >= 0 && col < gi->m_numberCols && row >= 0 && row < gi->m_numberRows;
}

// The text without the white space at its ends (the characters QString::trimmed drops).
std::u16string Trimmed(const char16_t* text) {
  if (!text) return std::u16string();
  std::u16string_view s(text);
  while (!s.empty() && QChar::isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && QChar::isSpace(s.back())) s.remove_suffix(1);
  return std::u16string(s);
}

}  // namespace

std::u16string PWGridCtl::GetColumnLabel(int col) {
  // The letters count on from A as digits of base 26 that have no zero.
  int n = col - FirstDataColumn + 1;
  if (n <= 0) return std::u16string();
  std::u16string letters;
  while (n > 0) {
    const int digit = (n - 1) % 26;
    letters.insert(letters.begin(), char16_t(u'A' + digit));
    n = (n - 1) / 26;
  }
  return letters;
}

int PWGridCtl::StoreCellText(int col, int32_t row, const char16_t* text) {
  if (!InsideSheet(m_GI, col, row)) return 0;
  const int previous = SetGridWriteFlag(1);
  PWWinCell* cell = GetGridCell(col, row);
  const int took = cell && cell->SetEntryText(text ? text : u"") ? 1 : 0;
  SetGridWriteFlag(previous);
  if (cell) cell->SetCellType(m_cellTypeIndex);
  SIZE size{};
  GetDataExtent(&size, TRUE, -1);
  return took;
}

int PWGridCtl::SetCellText(int col, int32_t row, const char16_t* text, int refresh) {
  if (!InsideSheet(m_GI, col, row)) return 0;
  // A text with nothing to trim, as most are, goes on without a copy.
  const std::u16string_view given = text ? std::u16string_view(text) : std::u16string_view();
  const bool untrimmed = given.empty() || (!QChar::isSpace(given.front()) && !QChar::isSpace(given.back()));
  const std::u16string trimmed = untrimmed ? std::u16string() : Trimmed(text);
  const char16_t* entry = untrimmed ? (text ? text : u"") : trimmed.c_str();
  const int previous = SetGridWriteFlag(1);
  PWWinCell* cell = GetGridCell(col, row);
  const int took = cell && cell->SetEntryText(entry) ? 1 : 0;
  SetGridWriteFlag(previous);
  if (cell) cell->SetCellType(m_cellTypeIndex);
  if (refresh & 0xFF) {
    SIZE size{};
    GetDataExtent(&size, TRUE, -1);
  }
  return took;
}

int PWGridCtl::GetCellValue(int col, int32_t row, PWCellValue* value) {
  if (!value) return 1;
  const int gridCol = col + FirstDataColumn;
  const int32_t gridRow = row + FirstDataRow;
  CUGCell read;
  if (GetCell(gridCol, gridRow, &read) != UG_SUCCESS) {
    value->Reset();
    return 1;
  }
  if (!IsCellStored(m_currentSheet, gridCol, gridRow)) return 1;
  const PWWinCell* cell = GetGridCell(gridCol, gridRow);
  if (!cell) return 1;
  value->Assign(*cell);
  return 0;
}

int PWGridCtl::SetCellFromValue(const PWCellInfo& value, BOOL refresh) {
  const int col = value.GetColumn();
  const int32_t row = value.GetRow();
  PWWinCell* cell = InsideSheet(m_GI, col, row) ? GetGridCell(col, row) : nullptr;
  if (!cell) return 1;
  if (!cell->IsPropertySet(kWinCellLinked)) {
    *cell = value;
    const uint16_t kind = value.GetValueKind();
    if (cell->GetValueKind() != kind) cell->SetValueKind(kind);
    if (kind == kCellKindText) {
      cell->SetText(value.GetText() ? value.GetText() : u"");
    } else if (kind == kCellKindFormatted) {
      cell->SetValue(value.GetValue());
      // A date or time that does not parse shows as the text it is.
      if (cell->CUGCell::GetText() == kInvalidDateTimeText) cell->CUGCell::SetDataType(UGCELLDATA_STRING);
    } else if (kind != kCellKindNone) {
      cell->SetValue(value.GetValue());
    }
    if (cell->GetColumn() != col || cell->GetRow() != row) cell->SetValueKind(kCellKindText);
  }
  if (refresh) {
    SIZE size{};
    GetDataExtent(&size, TRUE, -1);
    RedrawRange(col, row, col, row);
  }
  return 0;
}

int PWGridCtl::GetSheetCellData(int sheet, int col, int32_t row, CUGCell* cell) {
  sheet = SheetOrCurrent(sheet);
  if (!cell || sheet >= int(m_GIList.size())) return 1;
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  if (col < 0 || col >= gi->m_numberCols) return 1;
  CUGDataSource* src = gi->ColDataSource(col);
  if (!src) return 1;
  cell->SetPropertyFlags(0);
  return src->GetCell(gi->TranslateCol(col), row, cell);
}

void PWGridCtl::ClearCell(int col, int32_t row) {
  if (!InsideSheet(m_GI, col, row)) return;
  auto* mem = dynamic_cast<CPWMem*>(m_GI->ColDataSource(col));
  PWWinCell* cell = mem ? mem->StoredCell(m_GI->TranslateCol(col), row) : nullptr;
  if (!cell) return;
  // The shared font and pens go back before the kit forgets them.
  cell->ReleaseBorderPens(false);
  cell->SetFontName(nullptr);
  cell->ClearAll();
}

int PWGridCtl::GotoSheetCell(int col, int32_t row, int sheet) {
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) return 1;
  if (sheet == m_currentSheet) return GotoCell(col, row);
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  if (gi->m_dragCol == col && gi->m_dragRow == row) return 0;
  CUGDataSource* src = gi->m_defDataSource;
  if (src && !src->OnCanMove(gi->m_dragCol, gi->m_dragRow, col, row)) return 1;
  if (!OnCanMove(gi->m_dragCol, gi->m_dragRow, col, row)) return 2;
  const int left = LeftColToShow(gi, col);
  const int32_t top = TopRowToShow(gi, row);
  if ((left != gi->m_leftCol || top != gi->m_topRow) &&
      !OnCanViewMove(gi->m_leftCol, gi->m_topRow, left, top))
    return 2;
  gi->m_dragCol = col;
  gi->m_dragRow = row;
  gi->m_leftCol = left;
  gi->m_topRow = top;
  CalcView(gi);
  return 0;
}

int PWGridCtl::SetHeadingText(int col, int32_t row, const char16_t* text) {
  // Only the label row's and label column's cells take a text: data row -1 or data column -1.
  const int gridCol = col + FirstDataColumn;
  const int32_t gridRow = row + FirstDataRow;
  if (gridCol != 0 && gridRow != 0) return 1;
  if (!InsideSheet(m_GI, gridCol, gridRow)) return 1;
  PWWinCell* cell = GetGridCell(gridCol, gridRow);
  if (!cell) return 1;
  cell->SetText(text ? text : u"");
  RedrawRange(gridCol, gridRow, gridCol, gridRow);
  return 0;
}

int PWGridCtl::GetColumnTitle(int col, std::u16string* text) {
  if (text) text->clear();
  if (!m_GI || col < 0 || col >= m_GI->m_numberCols) return 0;
  std::u16string title;
  if (col == 0) {
    title = GetLabelText();
  } else {
    const PWWinCell* label = IsCellStored(m_currentSheet, col, 0) ? GetGridCell(col, 0) : nullptr;
    if (label && label->GetLabelText() && *label->GetLabelText())
      title = label->GetLabelText();
    else if (label && label->GetText() && *label->GetText())
      title = label->GetText();
    else
      title = GetColumnLabel(col);
  }
  if (text) *text = title;
  return 1;
}

int PWGridCtl::GetColumnHeadingText(int col, int32_t row, std::u16string* text) {
  if (text) text->clear();
  const int gridCol = col + FirstDataColumn;
  if (!m_GI || gridCol < 0 || gridCol >= m_GI->m_numberCols) return 0;
  CUGCell cell;
  if (GetCell(gridCol, -1, &cell) != UG_SUCCESS) return 0;
  std::u16string heading = gridCol == 0 ? GetLabelText() : GetColumnLabel(gridCol);
  if (m_GI->m_numberTopHdgRows > 1 && row == -m_GI->m_numberTopHdgRows)
    heading = cell.GetLabelText();
  if (text) *text = heading;
  return 1;
}

int PWGridCtl::GetRowHeadingText(int col, int32_t row, std::u16string* text) {
  (void)col;
  if (text) text->clear();
  const int32_t gridRow = row + FirstDataRow;
  if (!m_GI || gridRow < 0 || gridRow >= m_GI->m_numberRows) return 0;
  CUGCell cell;
  if (GetCell(-1, gridRow, &cell) != UG_SUCCESS) return 0;
  // The number of the grid row after the one named, as the callers have always read it.
  const std::u16string number = QString::number(gridRow + 1).toStdU16String();
  if (text) *text = number;
  return 1;
}

void PWGridCtl::OnGetCell(int col, int32_t row, CUGCell* cell) {
  if (!cell) return;
  cell->SetCellType(m_cellTypeIndex);
  if (col == -1 && row > 0 && m_GI && m_GI->m_numberSideHdgCols >= 2) {
    // The row-label column next to the cells shows the row's stored label.
  } else if (col < 0 && row >= 0) {
    cell->SetText(row == 0 ? GetLabelText() : QString::number(row).toStdU16String());
  } else if (row < 0 && col >= 0) {
    cell->SetText(col == 0 ? GetLabelText() : GetColumnLabel(col));
    cell->SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER);
  } else if (col >= 0 && row >= 0 && (col == 0 || row == 0)) {
    COLORREF back = pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT);
    if ((back & 0xFFFFFF) == 0xFFFFFF) back = 0xF0FBFF;
    cell->SetBackColor(back);
  }
}

void PWGridCtl::OnSetCell(int col, int32_t row, CUGCell* cell) {
  if (!cell || !InsideSheet(m_GI, col, row)) return;
  const bool wasStored = IsCellStored(m_currentSheet, col, row) != 0;
  PWWinCell* stored = GetGridCell(col, row);
  if (!stored) return;
  const std::u16string& typed = cell->GetText();
  if (typed == stored->CUGCell::GetText()) return;
  const RECT one{col, row, col, row};
  if (!wasStored) {
    // The look-up made the cell: the record keeps it as it was, not stored, for the undo.
    DeleteCell(col, row);
    RecordEdit(12, &one, 0, 0);
    stored = GetGridCell(col, row);
    if (!stored) return;
  } else {
    RecordEdit(12, &one, 0, 0);
  }
  // Of the other properties the typed cell carries only its label is new; the rest was read from
  // the stored cell before the edit, and copying it back would undo the value just parsed.
  if (StoreCellText(col, row, typed.c_str()) && cell->IsPropertySet(UGCELL_LABEL_SET))
    stored->SetLabel(cell->GetLabelText().c_str());
  UpdateFormulaBar();
  NotifyDataChanged(GetSheetId(m_currentSheet), 1, col, col);
}

LRESULT PWGridCtl::OnMoveCurrentCellMessage(WPARAM wParam, LPARAM) {
  const auto* text = reinterpret_cast<const char16_t*>(wParam);
  if (!m_GI) return 1;
  const int col = m_GI->m_currentCol;
  const int32_t row = m_GI->m_currentRow;
  if (text) {
    const RECT one{col, row, col, row};
    RecordEdit(12, &one, 0, 0);
    StoreCellText(col, row, text);
  }
  // The chart gallery, which turns the flag off while it makes a chart, is not built yet.
  NotifyDataChanged(GetSheetId(m_currentSheet), 1, col, col);
  return 1;
}
