#include "grid/grid_ctl.h"

#include "grid/pw_mem.h"
#include "grid/win_cell.h"

namespace {
// Cached extent answers in a row, shared by every grid; the 22nd is recounted.
int gExtentCacheCount = 0;
constexpr int kExtentCacheLimit = 21;
}  // namespace

int PWGridCtl::KindMaskOfType(int type) {
  switch (type) {
    case 1: return 0x80;
    case 2: return 0x40;
    case 3: return 0x200;
    case 4: return 0x20;
    case 5: return 0x100;
    default: return 0;
  }
}

int PWGridCtl::GetSheetId(int sheet) {
  if (sheet < 0 || sheet >= int(m_GIList.size())) return 0;
  const auto* gi = dynamic_cast<const CPWGridInfo*>(m_GIList[size_t(sheet)]);
  return gi ? int(gi->GetSheetNumber()) : 0;
}

CPWMem* PWGridCtl::SheetMem(int sheet) {
  if (sheet < 0 || sheet >= int(m_GIList.size())) return nullptr;
  return dynamic_cast<CPWMem*>(m_GIList[size_t(sheet)]->m_CUGMem);
}

int PWGridCtl::FindLastValueInRow(CPWMem* source, int sheet, int32_t row, int kinds, int* col) {
  (void)sheet;
  if (!source || !col) return 0;
  // The data source looks strictly before the column it is given.
  int c = *col + 1;
  if (source->GetPrevNonBlankCol(&c, row, 0) != 0) c = 0;
  for (; c >= 0; --c) {
    const PWWinCell* cell = source->StoredCell(c, row);
    if (!cell || !cell->IsPropertySet(UGCELL_DATATYPE_SET)) continue;
    if (KindMaskOfType(cell->CUGCell::GetDataType()) & kinds) {
      *col = c;
      return 1;
    }
  }
  return 0;
}

int PWGridCtl::FindValueBounds(int sheet, int kinds, RECT* rect) {
  if (!rect) return 0;
  CPWMem* mem = SheetMem(sheet);
  const int32_t lastRow = mem ? mem->GetLastRowIndex(m_maxRows + 1) : -1;
  int32_t bottom = rect->bottom < lastRow ? rect->bottom : lastRow;
  int right = -1;
  int32_t foundRow = -1;
  for (int32_t row = bottom; mem && row >= rect->top && row >= 0; --row) {
    int col = rect->right;
    if (!FindLastValueInRow(mem, sheet, row, kinds, &col) || col < rect->left) continue;
    if (foundRow < 0) foundRow = row;
    if (col > right) right = col;
  }
  if (foundRow < 0) {
    *rect = RECT{0, 0, 0, 0};
    return 0;
  }
  rect->right = right;
  rect->bottom = foundRow;
  return 1;
}

int PWGridCtl::ComputeDataExtent(SIZE* size, BOOL recount, BOOL full, int sheet) {
  if (sheet < 0) sheet = m_currentSheet;
  if (recount) {
    gExtentCacheCount = 0;
  } else if (gExtentCacheCount >= kExtentCacheLimit) {
    gExtentCacheCount = 0;
    recount = TRUE;
  } else {
    ++gExtentCacheCount;
  }
  CPWMem* mem = SheetMem(sheet);
  SIZE s{0, 0};
  if (!mem) {
    if (size) *size = s;
    return 0;
  }
  s = mem->m_extent;
  if (recount) {
    const int32_t lastRow = mem->GetLastRowIndex(m_maxRows + 1);
    const int startCol = m_GIList[size_t(sheet)]->m_numberCols - 1;
    if (lastRow < 0) {
      s = SIZE{0, 0};
      if (size) *size = s;
      return 0;
    }
    if (full) {
      int maxCol = 0;
      for (int32_t row = lastRow; row >= 0; --row) {
        int col = startCol + 1;
        if (mem->GetPrevNonBlankCol(&col, row, 0) == 0 && col > maxCol) maxCol = col;
      }
      RECT r{0, 0, maxCol + 1, lastRow + 1};
      if (FindValueBounds(sheet, kKindAll, &r))
        s = SIZE{r.right + 1, r.bottom + 1};
      else
        s = SIZE{1, 1};
    } else {
      int col = startCol;
      if (mem->GetPrevNonBlankCol(&col, lastRow, 0) != 0) col = startCol;
      s = SIZE{col, lastRow};
    }
    mem->m_extent = s;
  }
  if (size) *size = s;
  return 0;
}

CUGDataSource* PWGridCtl::GetSheetDataSource(int sheet, int index) {
  if (sheet < 0 || sheet >= int(m_GIList.size())) return nullptr;
  // The kit model keeps no added data sources yet, so only index 0 answers.
  if (index == 0) return m_GIList[size_t(sheet)]->m_CUGMem;
  return nullptr;
}

int PWGridCtl::IsCellStored(int sheet, int col, int32_t row) {
  if (sheet < 0 || sheet >= int(m_GIList.size())) return 0;
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  if (col < 0 || col >= gi->m_numberCols || row < 0 || row >= gi->m_numberRows) return 0;
  CUGDataSource* src = gi->m_colInfo[size_t(col)].dataSource;
  auto* mem = dynamic_cast<CPWMem*>(src ? src : gi->m_CUGMem);
  return mem && mem->StoredCell(col, row) ? 1 : 0;
}
