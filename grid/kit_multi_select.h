#pragma once
// The kit's multiple selection of one sheet: a list of rectangular blocks in the order they were
// started. A block keeps its anchor (where it was started) and its moving end; every answer gives
// it as first column, first row, last column, last row (anchor and end put in order). Whether the
// selection is in use is the grid information's multiple selection mode; the object itself only
// keeps the blocks.
#include <cstdint>
#include <vector>

#include "grid/kit_types.h"

class CUGCtrl;
class CUGGridInfo;

class CUGMultiSelect {
 public:
  virtual ~CUGMultiSelect() = default;

  // A new block of one cell, which becomes the current block.
  int StartBlock(int col, int32_t row);
  // The current block's moving end; a block of one cell is started when there is none.
  int EndBlock(int col, int32_t row);
  // No block any more.
  int ClearAll();

  // Whether a cell lies in a block; block gets the number of the first block that holds it.
  BOOL IsSelected(int col, int32_t row, int* block = nullptr) const;
  int GetNumberBlocks() const { return int(m_blocks.size()); }
  // The smallest rectangle around all blocks: 0, or 1 without a block (outputs unchanged).
  int GetTotalRange(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow) const;
  // The block being extended: 0, or 1 without one (outputs unchanged).
  int GetCurrentBlock(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow) const;

  // The selected cells, block by block, each block row by row from its top left; a cell of an
  // earlier block is not given again. 0 while a cell is given, 1 at the end (outputs unchanged).
  virtual int EnumFirstSelected(int* col, int32_t* row);
  virtual int EnumNextSelected(int* col, int32_t* row);
  // The blocks in order. 0 while a block is given, 1 at the end (outputs unchanged).
  virtual int EnumFirstBlock(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow);
  virtual int EnumNextBlock(int* startCol, int32_t* startRow, int* endCol, int32_t* endRow);

  // Given by whoever installs the object.
  CUGCtrl* m_ctrl = nullptr;
  CUGGridInfo* m_GI = nullptr;

 protected:
  struct Block {
    int anchorCol;
    int32_t anchorRow;
    int endCol;
    int32_t endRow;
    int Left() const { return anchorCol < endCol ? anchorCol : endCol; }
    int Right() const { return anchorCol < endCol ? endCol : anchorCol; }
    int32_t Top() const { return anchorRow < endRow ? anchorRow : endRow; }
    int32_t Bottom() const { return anchorRow < endRow ? endRow : anchorRow; }
    bool Holds(int col, int32_t row) const {
      return col >= Left() && col <= Right() && row >= Top() && row <= Bottom();
    }
  };

  std::vector<Block> m_blocks;
  int m_currentBlock = -1;

 private:
  bool NextCell(int* col, int32_t* row);

  int m_enumBlock = 0;
  int m_enumCellBlock = 0;
  int m_enumCol = 0;
  int32_t m_enumRow = 0;
  bool m_enumStarted = false;
};
