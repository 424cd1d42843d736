/*
 * Sets up and tears down the state of one sheet and answers bounded lookups on its columns and
 * rows. Numbers from 0 up index the cells, negative ones the headings, and a column without a
 * source of its own falls back to the sheet's default.
 */
#include "grid/kit_grid_info.h"

#include "grid/kit_data_source.h"
#include "grid/kit_multi_select.h"

namespace {
CUGGridInfo::MemorySourceMaker gMemorySourceMaker = nullptr;
}

void CUGGridInfo::SetMemorySourceMaker(MemorySourceMaker maker) { gMemorySourceMaker = maker; }

CUGGridInfo::MemorySourceMaker CUGGridInfo::GetMemorySourceMaker() { return gMemorySourceMaker; }

CUGGridInfo::CUGGridInfo()
    : m_gridDefaults(std::make_unique<CUGCell>()),
      m_hdgDefaults(std::make_unique<CUGCell>()),
      m_multiSelect(new CUGMultiSelect) {
  m_multiSelect->m_GI = this;
  // Heading cells stand out from the cells: raised, and pressed while their rows are selected.
  m_hdgDefaults->SetBorder(UG_BDR_RAISED);
  if (gMemorySourceMaker) m_CUGMem = gMemorySourceMaker();
  // The default source starts as an alias of the owned memory source; both stay null without a
  // maker.
  m_defDataSource = m_CUGMem;
}

CUGGridInfo::~CUGGridInfo() {
  delete m_multiSelect;
  delete m_CUGMem;
}

int CUGGridInfo::ColWidth(int col) const {
  // Only m_numberCols is checked, so m_colInfo must hold at least that many entries.
  if (col >= 0) return col < m_numberCols ? m_colInfo[size_t(col)].width : 0;
  // Heading column -1 becomes index 0, -2 index 1.
  const int index = -col - 1;
  return index < int(m_sideHdgWidths.size()) ? m_sideHdgWidths[size_t(index)] : 0;
}

int CUGGridInfo::RowHeight(int32_t row) const {
  if (row >= 0) {
    if (row >= m_numberRows) return 0;
    // A row past the end of the height list gets the default height.
    return m_uniformRowHeightFlag || size_t(row) >= m_rowHeights.size() ? m_defRowHeight
                                                                        : m_rowHeights[size_t(row)];
  }
  const int32_t index = -row - 1;
  return index < int32_t(m_topHdgHeights.size()) ? m_topHdgHeights[size_t(index)] : 0;
}

CUGDataSource* CUGGridInfo::ColDataSource(int col) const {
  if (col >= 0 && col < m_numberCols && m_colInfo[size_t(col)].dataSource)
    return m_colInfo[size_t(col)].dataSource;
  return m_defDataSource;
}

int CUGGridInfo::TranslateCol(int col) const {
  // Headings and columns outside the sheet have no entry and keep their own number.
  return col >= 0 && col < m_numberCols ? m_colInfo[size_t(col)].colTranslation : col;
}
