// Workbook ranges read into a sheet and kept linked, their marks, rich-text formats onto the
// selection and the text colour of column defaults.
#include <algorithm>
#include <memory>
#include <vector>

#include "data/cell_info.h"
#include "document/grid_cntr_item.h"
#include "exchange/dx_excel_filter.h"
#include "exchange/dx_junction.h"
#include "exchange/vexa5_dx_junction.h"
#include "grid/grid_ctl.h"
#include "grid/kit_grid_info.h"
#include "grid/kit_widgets.h"
#include "grid/pw_grid.h"
#include "grid/win_cell.h"
#include "platform/messages/window.h"
#include "platform/mfc/exceptions.h"
#include "platform/win32/richedit.h"
#include "ui/controls/pw_rich_edit.h"

namespace {

// LinkWorkbookRange checks the mode as a range from kLinkNew to kLinkMeasure after handling
// kLinkRemove, so a new mode must respect this order.
constexpr int32_t kLinkNew = 0, kLinkRefresh = 1, kLinkMeasure = 2, kLinkRemove = 3;
constexpr int kLinkUndoKind = 2;
constexpr COLORREF kLinkedBack = 0xF0F0F0;
constexpr COLORREF kUnlinkedBack = 0xFFFFFF;
constexpr COLORREF kLinkedBorder = 0x000000;
constexpr uint32_t kHorizontalAlignment = 0x30;

// The program-wide line colour the unmarked borders take.
COLORREF gProgramLineColor = kCellDefaultBorderColorRef;

RECT Shifted(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// One side's thin line alone: the other sides are left as they are.
uint32_t ThinSideOnly(int side) {
  // A side's bit in the low part asks for the thin line, and the same bit moved up by 28 tells the
  // cell to leave that side alone. A bit of 2, for example, becomes 0x20000000.
  uint32_t word = kWinCellSideBit[side];
  for (int s = 0; s < kBorderSides; ++s)
    if (s != side) word |= kWinCellSideBit[s] << 28;
  return word;
}

// The vector owns its values. It is emptied after the deletes, so a second call does nothing.
void FreeValues(std::vector<PWWinValueCell*>* values) {
  for (PWWinValueCell* v : *values) delete v;
  values->clear();
}

}  // namespace

COLORREF GetProgramLineColor() { return gProgramLineColor; }
// This affects borders unmarked later. Cells already drawn with the former colour are not changed
// here.
void SetProgramLineColor(COLORREF color) { gProgramLineColor = color; }

// Takes data coordinates and sets or clears the link mark, with its grey back and black outer
// border. Unmarking sets white and the program's line colour; it does not bring back colours the
// cells had before.
void PWGridCtl::MarkLinkedCells(const RECT& data, int sheet, BOOL unmark) {
  if (sheet < 0 || sheet >= int(m_GIList.size()) || !m_GI) return;
  // An index of -1 is accepted because a new link starts one cell up and left of the current one,
  // so it can begin just before the first data cell.
  if (data.left < -1 || data.top < -1 || data.right < data.left || data.bottom < data.top) return;
  const RECT grid = Shifted(data, FirstDataColumn, FirstDataRow);
  if (grid.right >= m_GI->m_numberCols || grid.bottom >= m_GI->m_numberRows) return;
  const CellColor back = ColorRefToCellColor(unmark ? kUnlinkedBack : kLinkedBack);
  const CellColor border = ColorRefToCellColor(unmark ? gProgramLineColor : kLinkedBorder);
  for (int32_t row = grid.top; row <= grid.bottom; ++row) {
    for (int col = grid.left; col <= grid.right; ++col) {
      PWWinCell* cell = nullptr;
      // A position that has no cell to give is passed over, and the rest of the range is still
      // marked.
      if (!GetSheetGridCell(sheet, col, row, &cell) || !cell) continue;
      const uint32_t flags = cell->GetPropertyFlags();
      cell->SetPropertyFlags(unmark ? flags & ~kWinCellLinked : flags | kWinCellLinked);
      // The order here must match kWinCellSideBit: top, right, left, bottom. Cells inside the
      // range have no edge and keep their borders, while a range of one cell has all four.
      const bool edge[kBorderSides] = {row == grid.top, col == grid.right, col == grid.left, row == grid.bottom};
      for (int side = 0; side < kBorderSides; ++side) {
        if (!edge[side]) continue;
        const uint32_t word = ThinSideOnly(side);
        cell->SetBorders(int32_t(word));
        cell->SetBorderColor(border, int32_t(word));
      }
      cell->SetBackColor(back);
    }
  }
  RECT area{};
  const HWND cells = m_grid ? m_grid->GetSafeHwnd() : HWND(0);
  if (cells && GetRangeRect(grid.left, grid.top, grid.right, grid.bottom, &area) == UG_SUCCESS) {
    pwmessages::InvalidateRect(cells, &area, true);
    pwmessages::UpdateWindow(cells);
  }
}

// Carries out the request's mode and answers 1 on success and 0 on failure. The range is both
// input and output, and a sheet id below 1 is replaced with the current sheet's.
LRESULT PWGridCtl::LinkWorkbookRange(RECT* data, LinkAreaRequest* request) {
  if (!data || !request) return 0;
  // 1.
  if (request->mode == kLinkRemove) {
    // Removing needs no stream, so it is handled before the stream is checked. It answers 1 even
    // when the sheet can no longer be found.
    const int sheet = request->sheet < 1 ? m_currentSheet : FindSheetById(request->sheet);
    if (sheet >= 0) MarkLinkedCells(*data, sheet, TRUE);
    return 1;
  }
  if (request->mode < kLinkNew || request->mode > kLinkMeasure || !request->stream) return 0;
  // 2.
  if (request->sheet < 1) request->sheet = GetSheetId(m_currentSheet);
  const int sheet = FindSheetById(request->sheet);
  if (sheet < 0) return 0;
  // This lock is undone near the end of the function. Code added in between must not return early,
  // or the grid would stay locked.
  LockRedraw(FALSE, FALSE);
  const int formerSheet = m_currentSheet;
  const bool switched = sheet != m_currentSheet;
  // The steps below read and write the current sheet, so the target sheet is made current for the
  // work and the former one is selected again afterwards.
  if (switched) SelectSheet(sheet, FALSE);
  LRESULT answer = 0;
  std::vector<PWWinValueCell*> before;
  try {
    // 3.
    if (request->mode == kLinkNew || request->mode == kLinkMeasure) {
      const int col = m_GI ? m_GI->m_currentCol - FirstDataColumn : 0;
      const int32_t row = m_GI ? m_GI->m_currentRow - FirstDataRow : 0;
      *data = RECT{col, row, col, row};
      // A new link starts one column and row before the current cell: data cell (2, 3) gives (1,
      // 2). Measuring starts at the cell itself.
      if (request->mode == kLinkNew) *data = Shifted(*data, -1, -1);
    }
    RECT grid = Shifted(*data, FirstDataColumn, FirstDataRow);
    if (request->mode == kLinkMeasure) {
      // 5.
      DX_Read_Junction watcher(data->left, data->top);
      // Measuring runs both passes against a watcher junction instead of the grid, so the sheet's
      // cells are not written. The read is needed to learn whether the row or the column has text.
      DX_ExcelFilter check, read;
      RECT area = *data;
      if (check.MeasureEmbeddedWorkbook(&watcher, *request->stream, &area) == 0 &&
          read.ReadEmbeddedWorkbook(&watcher, *request->stream, &area) == 0) {
        *data = area;
        // Moves the range to start at row 0 with its height unchanged: rows 4 to 9 become 0 to 5.
        // The next line does the same for columns.
        if (watcher.RowHasText()) *data = Shifted(*data, 0, -data->top);
        if (watcher.ColumnHasText()) *data = Shifted(*data, -data->left, 0);
        answer = 1;
      }
    } else {
      // 4. The read reaches the data window's range and the workbook's extent from its corner:
      // what that area held is kept first, so that a failed read puts it back and a new link's
      // undo brings it back.
      RECT reach = *data;
      DX_Read_Junction watcher(data->left, data->top);
      DX_ExcelFilter measure;
      // A workbook that cannot be measured cannot be read either: nothing is touched.
      if (measure.MeasureEmbeddedWorkbook(&watcher, *request->stream, &reach) == 0) {
        const RECT reached = Shifted(reach, FirstDataColumn, FirstDataRow);
        // The smallest rectangle holding both ranges. A refresh may shrink or grow the linked
        // area, and the cells of the old and the new extent must both be kept and cleared.
        const RECT kept{std::min(grid.left, reached.left), std::min(grid.top, reached.top),
                        std::max(grid.right, reached.right), std::max(grid.bottom, reached.bottom)};
        CollectCellValues(&before, kept, FALSE);
        // The link marks are noted apart from the values, because the restore below sets that flag
        // itself once the values are back.
        std::vector<POINT> wasLinked;
        for (const PWWinValueCell* v : before) {
          if (!IsCellStored(m_currentSheet, v->GetColumn(), v->GetRow())) continue;
          const PWWinCell* cell = GetGridCell(v->GetColumn(), v->GetRow());
          if (cell && cell->IsPropertySet(kWinCellLinked)) wasLinked.push_back(POINT{v->GetColumn(), v->GetRow()});
        }
        // Clearing cells may disturb the selection, so a refresh saves it before the clear and
        // restores it right after.
        if (request->mode == kLinkRefresh) SaveSelection();
        ClearCellRange(m_currentSheet, kept, TRUE, TRUE);
        if (request->mode == kLinkRefresh) RestoreSelection();
        // 6.
        Vexa5_DX_Junction junction(this, kDXModeSilent);
        DX_ExcelFilter filter;
        RECT area = *data;
        int32_t read = -1;
        {
          // Drawing and updates come back however the read ends.
          struct Quiet {
            // Built just before the read and destroyed at the end of the block, so the destructor
            // also runs when the read throws.
            PWGridCtl* grid;
            explicit Quiet(PWGridCtl* g) : grid(g) {
              grid->LockRedraw(FALSE, FALSE);
              grid->EnableUpdate(FALSE);
            }
            ~Quiet() {
              grid->LockRedraw(TRUE, FALSE);
              grid->EnableUpdate(TRUE);
            }
          } quiet(this);
          read = filter.ReadEmbeddedWorkbook(&junction, *request->stream, &area);
        }
        if (m_grid && m_grid->GetSafeHwnd()) pwmessages::InvalidateRect(m_grid->GetSafeHwnd(), nullptr, true);
        if (read == 0) {
          // Only a new link adds an undo step. A refresh replaces the cells without one, and its
          // kept values are freed at the end.
          if (request->mode == kLinkNew) {
            PWGridEditRecord record;
            record.kind = kLinkUndoKind;
            record.sheetId = GetSheetId(m_currentSheet);
            record.rect = kept;
            auto* item = static_cast<CPWGridCntrItem*>(request->item);
            record.a = item ? int32_t(item->LiveId()) : 0;
            // The record takes over the kept values. The vector is then emptied, so FreeValues
            // below does not delete what the record now owns.
            record.values = std::move(before);
            before.clear();
            SendEditRecord(&record);
          }
          *data = area;
          // The range the read reports replaces the requested one, so the marks and the selection
          // fit what was actually loaded.
          grid = Shifted(area, FirstDataColumn, FirstDataRow);
          MarkLinkedCells(*data, m_currentSheet, FALSE);
          ClearSelections();
          SelectRange(grid.left, grid.top, grid.right, grid.bottom, FALSE);
          answer = 1;
        } else {
          // The cells go back as they were, whatever the failed read left.
          ClearCellRange(m_currentSheet, kept, TRUE, FALSE);
          for (PWWinValueCell* v : before)
            if (v->GetFlags() != 0) SetCellFromValue(*v, FALSE);
          for (const POINT& p : wasLinked)
            if (PWWinCell* cell = GetGridCell(p.x, p.y)) cell->SetPropertyFlags(cell->GetPropertyFlags() | kWinCellLinked);
        }
      }
    }
  } catch (const CException&) {
    // An exception ends as the answer 0 and does not leave the function, so the clean-up below
    // still runs.
    answer = 0;
  } catch (...) {
    answer = 0;
  }
  FreeValues(&before);
  // 8.
  if (switched) SelectSheet(formerSheet, TRUE);
  LockRedraw(TRUE, FALSE);
  if (!switched && m_grid && m_grid->GetSafeHwnd()) pwmessages::InvalidateRect(m_grid->GetSafeHwnd(), nullptr, true);
  return answer;
}

// The low word of the first argument chooses paragraph format when it is not zero and character
// format otherwise. The answer is 1 even when nothing was applied.
LRESULT PWGridCtl::ApplyRichTextFormat(WPARAM which, LPARAM record) {
  if (!record) return 1;
  if (which & 0xFFFF) {
    const auto* pf = reinterpret_cast<const PARAFORMAT2*>(record);
    // The size field must match the structure exactly, and a record that does not set the
    // alignment changes nothing.
    if (pf->cbSize != sizeof(PARAFORMAT2) || !(pf->dwMask & PFM_ALIGNMENT)) return 1;
    uint16_t alignment = 0;
    // Rich edit numbers the alignments left 1, right 2, centre 3 and justified 4, while the grid
    // uses one bit for each, so right becomes 4 and centre 2.
    switch (pf->wAlignment) {
      case 1: alignment = 1; break;
      case 2: alignment = 4; break;
      case 3: alignment = 2; break;
      case 4: alignment = 128; break;
      default: return 1;
    }
    PWCellValue value;
    value.SetAlignment(alignment);
    ApplySelectionFormat(value, kHorizontalAlignment);
    return 1;
  }
  const auto* cf = reinterpret_cast<const CHARFORMAT2W*>(record);
  if (cf->cbSize != sizeof(CHARFORMAT2W)) return 1;
  PWCellValue value;
  CellInfoFromCharFormat(m_hWnd, cf, &value);
  // Only the attributes the record marks as valid are passed on, so the others keep their value in
  // the selected cells. Size and colour together give 0x90000. Bold and italic share one bit and
  // are applied together.
  uint32_t parts = 0;
  if (cf->dwMask & (CFM_BOLD | CFM_ITALIC)) parts |= 0x100000;
  if (cf->dwMask & CFM_UNDERLINE) parts |= 0x400000;
  if (cf->dwMask & CFM_STRIKEOUT) parts |= 0x200000;
  if (cf->dwMask & CFM_SIZE) parts |= 0x80000;
  if (cf->dwMask & CFM_FACE) parts |= 0x20000;
  if (cf->dwMask & CFM_COLOR) parts |= 0x10000;
  if (cf->dwMask & CFM_CHARSET) parts |= 0x40000;
  if (parts) ApplySelectionFormat(value, parts);
  return 1;
}

// The low word of the second argument is the first column and the high word the last, both
// included: 0x00050002 means columns 2 to 5. Both are cut to the sheet's last column.
LRESULT PWGridCtl::SetColumnTextColor(WPARAM sheet, LPARAM columns) {
  const int index = int(sheet);
  if (index < 0 || index >= int(m_GIList.size())) return 0;
  const int last = m_GIList[size_t(index)]->m_numberCols - 1;
  const int first = std::min(int(uint16_t(columns & 0xFFFF)), last);
  const int through = std::min(int(uint16_t((columns >> 16) & 0xFFFF)), last);
  const CellColor color = ColorRefToCellColor(CellColorToColorRef(m_defaultTextColor));
  for (int col = first; col <= through; ++col) {
    PWWinCell* def = nullptr;
    // The colour goes into the column's default cell. Cells in the column are not visited here.
    if (GetColumnDefaultCell(index, col, &def) == UG_SUCCESS && def) def->SetTextColor(color);
  }
  return 1;
}
