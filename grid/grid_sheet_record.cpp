// The layout record of one sheet in the document's data-sheet archive: its name, sizes, current
// cell and view, headings, the columns that differ from the default and the row heights. The
// cells themselves are the data manager's.
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "grid/grid_ctl.h"
#include "grid/kit_data_source.h"
#include "grid/win_cell.h"
#include "platform/file/cfile.h"
#include "platform/mfc/archive.h"

namespace {

int32_t HeightAt(const std::vector<int>& sizes, size_t index) {
  return index < sizes.size() ? int32_t(sizes[index]) : 0;
}

int32_t SourceId(const CUGDataSource* source) { return source ? int32_t(source->GetID()) : 0; }

bool ColumnIsDefault(const CUGGridInfo* gi, int col) {
  const CUGColInfo& info = gi->m_colInfo[size_t(col)];
  if (info.width != gi->m_defColWidth) return false;
  if (SourceId(gi->ColDataSource(col)) != SourceId(gi->m_defDataSource)) return false;
  if (info.colDefault && (info.colDefault->GetPropertyFlags() & ~UGCELL_CELLTYPE_SET) != 0)
    return false;
  return info.colTranslation == col;
}

// The current cell a record gives (written plus one), kept inside the sheet; a sheet that comes
// back without it would save another record than the one it was read from.
void RestoreCurrentCell(CUGGridInfo* gi, int32_t col, int32_t row) {
  if (gi->m_numberCols <= 0 || gi->m_numberRows <= 0) return;
  col = std::clamp<int32_t>(col, 0, gi->m_numberCols - 1);
  row = std::clamp<int32_t>(row, 0, gi->m_numberRows - 1);
  gi->m_currentCol = gi->m_dragCol = int(col);
  gi->m_currentRow = gi->m_dragRow = row;
}

// The archive's own file, flushed so that its position is the stream's.
ULONGLONG FlushedPosition(CArchive& ar) {
  ar.Flush();
  return ar.GetFile()->GetPosition();
}

}  // namespace

int PWGridCtl::SerializeSheet(CArchive& ar, int sheet) {
  if (sheet < 0 || sheet >= int(m_GIList.size())) return 0;
  if (ar.IsStoring()) {
    CUGGridInfo* gi = m_GIList[size_t(sheet)];
    const std::u16string name =
        sheet < int(m_tabLabels.size()) ? m_tabLabels[size_t(sheet)] : std::u16string();
    ar.WriteCountedString(QStringView(name));
    ar << int32_t(gi->m_numberCols) << int32_t(gi->m_numberRows);
    POINT current{0, 0};
    GetCurrentCell(&current, sheet);
    ar << int32_t(current.x) << int32_t(current.y);
    ar << int32_t(gi->m_leftCol) << int32_t(gi->m_topRow);
    const ULONGLONG start = FlushedPosition(ar);
    ar << int32_t(0);
    ar << int32_t(gi->m_numberTopHdgRows) << HeightAt(gi->m_topHdgHeights, 0)
       << (gi->m_numberTopHdgRows > 1 ? HeightAt(gi->m_topHdgHeights, 1) : 0);
    ar << int32_t(gi->m_numberSideHdgCols) << HeightAt(gi->m_sideHdgWidths, 0)
       << (gi->m_numberSideHdgCols > 1 ? HeightAt(gi->m_sideHdgWidths, 1) : 0);
    std::vector<int> changed;
    const int columns = std::min(gi->m_numberCols, int(gi->m_colInfo.size()));
    for (int col = 0; col < columns; ++col)
      if (!ColumnIsDefault(gi, col)) changed.push_back(col);
    ar << int32_t(changed.size());
    for (int col : changed) {
      CUGColInfo& info = gi->m_colInfo[size_t(col)];
      ar << int32_t(col) << int32_t(info.width) << SourceId(gi->ColDataSource(col));
      if (auto* cell = dynamic_cast<PWWinCell*>(info.colDefault.get())) {
        cell->Serialize(ar);
      } else {
        // A column without a program cell of its own writes an empty one, so the record reads.
        PWWinCell empty(gi, col, -1, m_cellTypeIndex);
        empty.Serialize(ar);
      }
      ar << int32_t(info.colTranslation);
    }
    ar << int32_t(gi->m_defRowHeight);
    std::vector<std::pair<int32_t, int32_t>> rows;
    if (!gi->m_uniformRowHeightFlag) {
      const size_t n = std::min(gi->m_rowHeights.size(), size_t(std::max<int32_t>(gi->m_numberRows, 0)));
      for (size_t row = 0; row < n; ++row)
        if (gi->m_rowHeights[row] != gi->m_defRowHeight)
          rows.emplace_back(int32_t(row), int32_t(gi->m_rowHeights[row]));
    }
    ar << int32_t(rows.size());
    for (const auto& [row, height] : rows) ar << row << height;
    const ULONGLONG end = FlushedPosition(ar);
    const LONGLONG length = LONGLONG(end - start);
    ar.GetFile()->Seek(-length, CFile::current);
    ar << int32_t(length);
    ar.Flush();
    ar.GetFile()->Seek(length - 4, CFile::current);
    return 1;
  }

  // Reading.
  m_ready = 0;
  const int former = m_currentSheet;
  const bool other = sheet != former;
  if (other) SelectSheet(sheet, FALSE);
  try {
    return ReadSheetRecord(ar, sheet, former, other);
  } catch (...) {
    // A grid left not ready stops checking its growth, and the current cell would then run past
    // the sheet's limits: the grid is made ready on its former sheet before the fault goes on.
    m_ready = 1;
    // Without a relayout, which would scroll the former sheet to its current cell.
    if (other && former >= 0 && former < int(m_GIList.size()) && m_currentSheet != former) {
      SelectSheet(former, FALSE);
      RefreshGrid(FALSE);
    }
    throw;
  }
}

int PWGridCtl::ReadSheetRecord(CArchive& ar, int sheet, int former, bool other) {
  std::u16string name = ar.ReadCountedU16String();
  while (int(m_tabLabels.size()) <= sheet) m_tabLabels.emplace_back();
  m_tabLabels[size_t(sheet)] = std::move(name);
  int32_t columns = 0, rows = 0, currentCol = 0, currentRow = 0, leftCol = 0, topRow = 0;
  int32_t length = 0;
  ar >> columns >> rows >> currentCol >> currentRow >> leftCol >> topRow >> length;
  SetSheetColumnCount(columns, FALSE, sheet);
  SetSheetRowCount(rows, FALSE, sheet);
  int32_t headingRows = 0, height1 = 0, height2 = 0, headingCols = 0, width1 = 0, width2 = 0;
  ar >> headingRows >> height1 >> height2 >> headingCols >> width1 >> width2;
  SetTH_Height(height1 + height2);
  SetSH_Width(width1 + width2);
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  int32_t changed = 0;
  ar >> changed;
  for (int32_t i = 0; i < changed; ++i) {
    int32_t col = 0, width = 0, sourceId = 0, translation = 0;
    ar >> col >> width >> sourceId;
    const bool inSheet = col >= 0 && col < int32_t(gi->m_colInfo.size());
    PWWinCell* cell = nullptr;
    std::unique_ptr<PWWinCell> scratch;
    if (inSheet) {
      CUGColInfo& info = gi->m_colInfo[size_t(col)];
      SetColWidth(col, width);
      // The kit keeps one data source a sheet: another id finds none and keeps the default.
      info.dataSource = nullptr;
      if (!info.colDefault || !dynamic_cast<PWWinCell*>(info.colDefault.get()))
        info.colDefault = MakeColumnDefault(gi, col);
      cell = dynamic_cast<PWWinCell*>(info.colDefault.get());
    }
    if (!cell) {
      // A column the sheet does not have still reads its cell, so the stream stays in step.
      scratch = std::make_unique<PWWinCell>(gi, col, -99, m_cellTypeIndex);
      cell = scratch.get();
    }
    cell->Serialize(ar);
    ar >> translation;
    // Re-fetched: reading the cell may have grown the column list.
    if (inSheet && col < int32_t(gi->m_colInfo.size()))
      gi->m_colInfo[size_t(col)].colTranslation = translation;
  }
  int32_t defaultRowHeight = 0, rowCount = 0;
  ar >> defaultRowHeight >> rowCount;
  gi->m_defRowHeight = defaultRowHeight;
  for (int32_t i = 0; i < rowCount; ++i) {
    int32_t row = 0, height = 0;
    ar >> row >> height;
    SetRowHeight(row, height);
  }
  RestoreCurrentCell(gi, currentCol - 1, currentRow - 1);
  if (other) SelectSheet(former, TRUE);
  SIZE extent{0, 0};
  GetDataExtent(&extent, TRUE, sheet);
  m_ready = 1;
  if (sheet == m_currentSheet) {
    SetLeftCol(leftCol);
    SetTopRow(topRow);
  }
  return 1;
}
