/*
 * Keeps the selected blocks as a growing list and answers questions about it by walking that list.
 * Blocks may overlap; the cell enumeration hides this by skipping what an earlier block already
 * gave. Cells and blocks are enumerated with separate cursors stored in the object, so the two can
 * be interleaved, but two walks of the same kind disturb each other.
 */
#include "grid/kit_multi_select.h"

int CUGMultiSelect::StartBlock(int col, int32_t row) {
  m_blocks.push_back(Block{col, row, col, row});
  m_currentBlock = int(m_blocks.size()) - 1;
  return UG_SUCCESS;
}

int CUGMultiSelect::EndBlock(int col, int32_t row) {
  // With no current block, as after ClearAll, the given cell becomes both anchor and end.
  if (m_currentBlock < 0 || m_currentBlock >= int(m_blocks.size())) return StartBlock(col, row);
  m_blocks[size_t(m_currentBlock)].endCol = col;
  m_blocks[size_t(m_currentBlock)].endRow = row;
  return UG_SUCCESS;
}

int CUGMultiSelect::ClearAll() {
  m_blocks.clear();
  m_currentBlock = -1;
  // Both cursors go back to the start, since their old positions refer to blocks that are gone.
  m_enumBlock = m_enumCellBlock = 0;
  m_enumStarted = false;
  return UG_SUCCESS;
}

BOOL CUGMultiSelect::IsSelected(int col, int32_t row, int* block) const {
  for (size_t i = 0; i < m_blocks.size(); ++i) {
    if (m_blocks[i].Holds(col, row)) {
      if (block) *block = int(i);
      return TRUE;
    }
  }
  return FALSE;
}

int CUGMultiSelect::GetTotalRange(int* startCol, int32_t* startRow, int* endCol,
                                  int32_t* endRow) const {
  if (m_blocks.empty()) return UG_ERROR;
  // Starts from the first block rather than from zeros, which would wrongly pull the rectangle
  // towards cell 0, 0.
  int left = m_blocks[0].Left(), right = m_blocks[0].Right();
  int32_t top = m_blocks[0].Top(), bottom = m_blocks[0].Bottom();
  for (const Block& b : m_blocks) {
    if (b.Left() < left) left = b.Left();
    if (b.Right() > right) right = b.Right();
    if (b.Top() < top) top = b.Top();
    if (b.Bottom() > bottom) bottom = b.Bottom();
  }
  if (startCol) *startCol = left;
  if (startRow) *startRow = top;
  if (endCol) *endCol = right;
  if (endRow) *endRow = bottom;
  return UG_SUCCESS;
}

int CUGMultiSelect::GetCurrentBlock(int* startCol, int32_t* startRow, int* endCol,
                                    int32_t* endRow) const {
  if (m_currentBlock < 0 || m_currentBlock >= int(m_blocks.size())) return UG_ERROR;
  const Block& b = m_blocks[size_t(m_currentBlock)];
  if (startCol) *startCol = b.Left();
  if (startRow) *startRow = b.Top();
  if (endCol) *endCol = b.Right();
  if (endRow) *endRow = b.Bottom();
  return UG_SUCCESS;
}

bool CUGMultiSelect::NextCell(int* col, int32_t* row) {
  while (m_enumCellBlock < int(m_blocks.size())) {
    const Block& b = m_blocks[size_t(m_enumCellBlock)];
    if (!m_enumStarted) {
      m_enumCol = b.Left();
      m_enumRow = b.Top();
      m_enumStarted = true;
    }
    // The block is used up once the row has passed its bottom; the next turn of the loop loads the
    // corner of the following block.
    if (m_enumRow > b.Bottom()) {
      ++m_enumCellBlock;
      m_enumStarted = false;
      continue;
    }
    const int c = m_enumCol;
    const int32_t r = m_enumRow;
    // The cursor moves on before the cell is judged, so a skipped cell cannot be met again and the
    // loop always advances.
    if (++m_enumCol > b.Right()) {
      m_enumCol = b.Left();
      ++m_enumRow;
    }
    bool earlier = false;
    // With blocks (0,0)-(1,1) and (1,1)-(2,1), the second block gives only (2,1), because the
    // first holds (1,1). The cost of each cell grows with the number of blocks before its own.
    for (int i = 0; i < m_enumCellBlock && !earlier; ++i) earlier = m_blocks[size_t(i)].Holds(c, r);
    if (!earlier) {
      if (col) *col = c;
      if (row) *row = r;
      return true;
    }
  }
  return false;
}

int CUGMultiSelect::EnumFirstSelected(int* col, int32_t* row) {
  m_enumCellBlock = 0;
  // Clearing the flag makes NextCell reload the corner of block 0 instead of going on from an old
  // position.
  m_enumStarted = false;
  return EnumNextSelected(col, row);
}

int CUGMultiSelect::EnumNextSelected(int* col, int32_t* row) {
  return NextCell(col, row) ? UG_SUCCESS : UG_ERROR;
}

int CUGMultiSelect::EnumFirstBlock(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow) {
  m_enumBlock = 0;
  return EnumNextBlock(startCol, startRow, endCol, endRow);
}

int CUGMultiSelect::EnumNextBlock(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow) {
  if (m_enumBlock < 0 || m_enumBlock >= int(m_blocks.size())) return UG_ERROR;
  const Block& b = m_blocks[size_t(m_enumBlock)];
  if (startCol) *startCol = b.Left();
  if (startRow) *startRow = b.Top();
  if (endCol) *endCol = b.Right();
  if (endRow) *endRow = b.Bottom();
  ++m_enumBlock;
  return UG_SUCCESS;
}
