/*
 * Keeps a sheet's cells in memory as a vector of rows, each a vector of owned cell pointers, with
 * a first index on both levels so that negative rows and columns fit. Calls that may create a cell
 * go through FindOrMakeCell, which fills in the nodes on the way and lets MakeCell build the cell
 * from the grid's sheet information, so a grid control must be attached first. Plain reads use
 * RowAt and StoredCell and make nothing. Find and sort walk the same rows and ask the control for
 * limits and verdicts. The grid information at the end registers the store with the data manager.
 */
#include "grid/pw_mem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

#include <QString>

#include "grid/grid_services.h"
#include "grid/kit_control.h"
#include "grid/kit_multi_select.h"
#include "grid/win_cell.h"
#include "platform/mfc/exceptions.h"

// ---- the format object

void CPWCellFormat::ApplyDisplayFormat(CUGCell*) {}

int CPWCellFormat::ValidateCellInfo(CUGCell*) { return 0; }

// ---- the store

CPWMem::CPWMem() { m_ID = 1; }

// The cells hold a pointer to m_format, which is declared after m_rows and so would be destroyed
// before it. Emptying the store here lets the cells go while their format object still exists.
CPWMem::~CPWMem() { Empty(); }

int CPWMem::Open(const std::u16string&, const std::u16string&) { return UG_NA; }
int CPWMem::SetPassword(const std::u16string&, const std::u16string&) { return UG_NA; }
int CPWMem::Close() { return UG_NA; }
int CPWMem::Save() { return UG_NA; }
int CPWMem::SaveAs(const std::u16string&, const std::u16string&) { return UG_NA; }
int CPWMem::GetColName(int, std::u16string*) { return UG_NA; }
int CPWMem::GetColType(int, int*) { return UG_NA; }
// Appending makes no node: rows and columns come into being when FindOrMakeCell first reaches
// them.
int CPWMem::AppendRow() { return UG_SUCCESS; }
int CPWMem::AppendCol() { return UG_SUCCESS; }
int CPWMem::SetOption(int, int32_t, int32_t) { return UG_NA; }
int CPWMem::GetPrevNonBlankCol(int*, int32_t) { return UG_NA; }
int CPWMem::Reserved(int, int, int) { return UG_NA; }

PWGridServices* CPWMem::Grid() const { return m_ctrl ? m_ctrl->GetGridServices() : nullptr; }

// Turns a sheet row into a vector position: with m_firstRow at -2, row 0 is m_rows[2]. The pointer
// holds only until row nodes are added or removed.
CPWMem::Row* CPWMem::RowAt(int32_t row) {
  if (m_rows.empty() || row < m_firstRow || row > LastRow()) return nullptr;
  return &m_rows[size_t(row - m_firstRow)];
}

const CPWMem::Row* CPWMem::RowAt(int32_t row) const {
  if (m_rows.empty() || row < m_firstRow || row > LastRow()) return nullptr;
  return &m_rows[size_t(row - m_firstRow)];
}

bool CPWMem::HasRowNode(int32_t row) const { return RowAt(row) != nullptr; }

bool CPWMem::HasColumnNode(int col, int32_t row) const {
  const Row* r = RowAt(row);
  return r && r->HasNode(col);
}

PWWinCell* CPWMem::StoredCell(int col, int32_t row) const {
  const Row* r = RowAt(row);
  return r && r->HasNode(col) ? r->At(col).get() : nullptr;
}

// With nodes for columns 0 to 3, asking for 7 gives 3 and asking for 2 gives 2, whether or not
// those nodes hold a cell.
int CPWMem::LastColumnNode(int32_t row, int col) const {
  const Row* r = RowAt(row);
  if (!r || r->cols.empty() || col < r->firstCol) return -1;
  return std::min(col, r->firstCol + int(r->cols.size()) - 1);
}

// The caller takes ownership of the result. The sheet's index is looked up from its number at each
// call, and a failure of any standard kind comes back as null rather than as an exception.
PWWinCell* CPWMem::MakeCell(int col, int32_t row) {
  PWGridServices* grid = Grid();
  if (!grid) return nullptr;
  try {
    const int sheet = grid->FindSheetById(m_sheetNumber);
    CUGGridInfo* info = grid->GetSheetInfo(sheet);
    auto cell = std::make_unique<PWWinCell>(info, col, row, grid->GetCellTypeIndex());
    if (row < 0) cell->SetBorder(UG_BDR_RAISED);
    cell->SetFormatClass(&m_format);
    return cell.release();
  } catch (const std::exception&) {
    return nullptr;
  }
}

// In an empty store, asking for column 3 of row 2 makes rows 0 to 2 and, in row 2 alone, nodes 0
// to 3, of which only the last gets a cell. The store keeps ownership of the cell returned.
PWWinCell* CPWMem::FindOrMakeCell(int col, int32_t row) {
  try {
    // 1-2. Row nodes on the way, forward or backward.
    if (m_rows.empty()) {
      m_firstRow = 0;
      m_rows.emplace_back();
    }
    while (row > LastRow()) m_rows.emplace_back();
    while (row < m_firstRow) {
      // The insertion at the front and the step of m_firstRow belong together: each existing row
      // moves up one place in the vector and so keeps its sheet index.
      m_rows.insert(m_rows.begin(), Row{});
      --m_firstRow;
    }
    // The reference is taken only now because the loops above may reallocate m_rows.
    Row& r = *RowAt(row);
    // 3-4. The anchor, then column nodes on the way.
    if (r.cols.empty()) {
      r.firstCol = 0;
      r.cols.emplace_back();
    }
    while (col >= r.firstCol + int(r.cols.size())) r.cols.emplace_back();
    if (col < r.firstCol) {
      const int missing = r.firstCol - col;
      // For column -2 in a row that starts at 0, two empty nodes come first and the old ones are
      // moved in behind them, so the old column 0 lands at position 2 and firstCol becomes -2.
      std::vector<std::unique_ptr<PWWinCell>> grown(static_cast<size_t>(missing));
      for (auto& c : r.cols) grown.push_back(std::move(c));
      r.cols = std::move(grown);
      r.firstCol = col;
    }
    std::unique_ptr<PWWinCell>& slot = r.At(col);
    if (slot) return slot.get();
    // 6-7.
    slot.reset(MakeCell(col, row));
    // When MakeCell fails this is null, but the nodes stay, and a later call tries again to fill
    // the slot.
    return slot.get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int CPWMem::GetStoredCell(int col, int32_t row, PWWinCell** cellOut) {
  PWWinCell* cell = FindOrMakeCell(col, row);
  if (cellOut) *cellOut = cell;
  return cell ? 1 : 0;
}

int CPWMem::GetCell(int col, int32_t row, CUGCell* cell) {
  PWWinCell* stored = StoredCell(col, row);
  if (!stored || !cell) return UG_ERROR;
  stored->AddInfoTo(cell);
  return UG_SUCCESS;
}

int CPWMem::SetCell(int col, int32_t row, CUGCell* cell) {
  // Columns left of -1 are accepted without storing anything, while column -1 is stored like the
  // others.
  if (col < -1) return UG_SUCCESS;
  PWWinCell* stored = FindOrMakeCell(col, row);
  if (!stored) return UG_ERROR;
  // A null cell still leaves a stored cell at the position, and a cell that is the stored one
  // itself has nothing to copy.
  if (!cell || cell == stored) return UG_SUCCESS;
  stored->TakeKitProperties(*cell);
  return UG_SUCCESS;
}

// Rows from this one on move down by one: with rows 0 to 4, inserting at 2 turns row 2 into row 3.
// The new row has no column nodes, and a position outside the stored rows needs no change.
int CPWMem::InsertRow(int32_t row) {
  if (!RowAt(row)) return UG_SUCCESS;
  m_rows.insert(m_rows.begin() + (row - m_firstRow), Row{});
  return UG_SUCCESS;
}

int CPWMem::InsertCol(int col) {
  if (m_rows.empty()) return UG_ERROR;
  // The data source's column number of the grid column.
  int index = col;
  CUGGridInfo* gi = m_ctrl ? m_ctrl->m_GI : nullptr;
  if (gi) {
    for (size_t i = 0; i < gi->m_colInfo.size(); ++i)
      if (gi->m_colInfo[i].colTranslation == col) {
        index = int(i);
        break;
      }
  }
  for (Row& r : m_rows) {
    // A row whose nodes do not reach the column has nothing to shift and stays as it is.
    if (!r.HasNode(index)) continue;
    r.cols.insert(r.cols.begin() + (index - r.firstCol), nullptr);
  }
  if (gi)
    for (CUGColInfo& c : gi->m_colInfo)
      if (c.colTranslation >= index) ++c.colTranslation;
  return UG_SUCCESS;
}

// m_firstRow stays while rows remain, so the rows behind the deleted one each take the index
// before their own.
int CPWMem::DeleteRow(int32_t row) {
  if (!RowAt(row)) return UG_SUCCESS;
  m_rows.erase(m_rows.begin() + (row - m_firstRow));
  if (m_rows.empty()) m_firstRow = 0;
  return UG_SUCCESS;
}

int CPWMem::DeleteCol(int col) {
  if (m_rows.empty()) return UG_ERROR;
  for (Row& r : m_rows) {
    if (!r.HasNode(col)) continue;
    // With nodes 0 to 3, deleting column 1 leaves nodes 0 to 2, but deleting column 3 only drops
    // its cell and LastColumnNode still reaches 3.
    const size_t at = size_t(col - r.firstCol);
    // The last node of a row stays, so that the row's extent does not shrink.
    if (at + 1 == r.cols.size())
      r.cols[at].reset();
    else
      r.cols.erase(r.cols.begin() + long(at));
  }
  CUGGridInfo* gi = m_ctrl ? m_ctrl->m_GI : nullptr;
  if (gi)
    for (CUGColInfo& c : gi->m_colInfo)
      if (c.colTranslation >= col) --c.colTranslation;
  return UG_SUCCESS;
}

int CPWMem::DeleteCell(int col, int32_t row) {
  Row* r = RowAt(row);
  if (!r || !r->HasNode(col)) return UG_ERROR;
  // Only the cell goes. Its node stays, so the cells to the right keep their column numbers.
  r->At(col).reset();
  return UG_SUCCESS;
}

int CPWMem::Empty() {
  m_rows.clear();
  m_firstRow = 0;
  return UG_NA;
}

int32_t CPWMem::GetNumRows() {
  PWGridServices* grid = Grid();
  if (!grid) return 0;
  SIZE size{0, 0};
  grid->ComputeDataExtent(&size, TRUE, FALSE, grid->FindSheetById(m_sheetNumber));
  return size.cy;
}

int CPWMem::GetNumCols() {
  PWGridServices* grid = Grid();
  if (!grid) return 0;
  SIZE size{0, 0};
  grid->ComputeDataExtent(&size, TRUE, FALSE, grid->FindSheetById(m_sheetNumber));
  return size.cx;
}

int32_t CPWMem::GetLastRowIndex(int32_t limit) {
  if (m_rows.empty()) return -1;
  // From row 0, or from the last node when every row lies above it.
  const int32_t start = LastRow() >= 0 ? 0 : LastRow();
  // With rows 0 to 99, a limit of 100 gives 99 and a limit of 99 gives -1. The subtraction is done
  // in 64 bits so that it cannot overflow.
  return int64_t(LastRow()) - start < int64_t(limit) ? LastRow() : -1;
}

// The column passed in is itself never the answer, and columns below 0 are not searched. With
// nodes 0 to 4 and *col at 9, *col becomes 5 and the walk starts at 4, so a text there is found.
// If node 4 holds no cell, *col becomes 4 and the second round goes on from there.
int CPWMem::GetPrevNonBlankCol(int* col, int32_t row, int) {
  if (!col) return 1;
  for (;;) {
    const Row* r = RowAt(row);
    if (!r) return 1;
    if (r->cols.empty()) return 1;
    int cursor = *col;
    if (!r->HasNode(*col)) {
      // The walk ends at the row's first or last node.
      const int end = *col < r->firstCol ? r->firstCol : r->firstCol + int(r->cols.size()) - 1;
      *col = end + 1;
      if (!r->At(end)) {
        *col = end;
        continue;
      }
      cursor = end;
    }
    // Stopping at 0 keeps At within the nodes, because firstCol is never above 0.
    for (int c = cursor; c >= 0; --c) {
      const PWWinCell* cell = r->At(c).get();
      if (c != *col && cell && cell->GetTextLength() > 0) {
        *col = c;
        return 0;
      }
    }
    return 1;
  }
}

// Without checkText a stored cell of any kind counts as not empty. With it, a string cell whose
// text is set but has no characters still counts when it carries one of the kept properties, such
// as a font or a border.
int CPWMem::IsCellEmpty(int col, int32_t row, int checkText) {
  const PWWinCell* cell = StoredCell(col, row);
  if (!cell) return 1;
  if (checkText && cell->CUGCell::GetDataType() == UGCELLDATA_STRING) {
    if (!cell->IsPropertySet(UGCELL_TEXT_SET)) return 1;
    constexpr uint32_t kKept = UGCELL_LABEL_SET | UGCELL_CELLTYPEEX_SET | UGCELL_BACKCOLOR_SET |
                               UGCELL_BORDERSTYLE_SET | UGCELL_BORDER_SET | UGCELL_FONT_SET |
                               UGCELL_NUMBERDEC_SET;
    if (cell->GetTextLength() == 0 && !(cell->GetPropertyFlags() & kKept)) return 1;
  }
  return 0;
}

// Cells keep the grid information they were made with, so they must be given the new one before
// the old one is deleted.
void CPWMem::RebindCells(CUGGridInfo* gridInfo) {
  for (Row& r : m_rows)
    for (auto& c : r.cols)
      if (c) c->SetGridInfo(gridInfo);
}

PWCellInfo* CPWMem::GetCellForWrite(int col, int32_t row) { return FindOrMakeCell(col, row); }

// The visitor must not add or remove rows or column nodes, since that would invalidate the loops'
// iterators. Nodes without a cell are passed over.
void CPWMem::ForEachStoredCell(void (*visit)(PWCellInfo* cell, void* context), void* context) {
  if (!visit) return;
  for (Row& r : m_rows)
    for (auto& c : r.cols)
      if (c) visit(c.get(), context);
}

void CPWMem::ReleaseCellPens() {
  for (Row& r : m_rows)
    for (auto& c : r.cols)
      if (c) c->ReleaseBorderPens(false);
}

// ---- find

namespace {

std::u16string Upper(const std::u16string& s) {
  return QString::fromStdU16String(s).toUpper().toStdU16String();
}

}  // namespace

int CPWMem::FindFirst(std::u16string* text, int* col, int32_t* row, int flags) {
  if (!col || !row) return UG_ERROR;
  // The start lies just before the first cell, since FindNext steps before it looks: -1 and 0
  // become column 0 of row 0. Searching upward, the same values wrap to the last column of the
  // last row. Without bit 8 the caller's column is kept and only the row is preset.
  if (flags & 8) {
    *col = -1;
    *row = 0;
  } else {
    *row = -1;
  }
  return FindNext(text, col, row, flags);
}

// Bit 1 accepts a part of the text, 2 ignores case, 4 searches upward and 8 covers all columns
// instead of one. The search wraps around at the ends, and *col and *row change only on a hit.
int CPWMem::FindNext(std::u16string* text, int* col, int32_t* row, int flags) {
  if (!text || !col || !row || !m_ctrl) return UG_ERROR;
  m_findCol = *col;
  m_findRow = *row;
  const int32_t lastRow = m_ctrl->GetNumberRows() - 1;
  const int lastCol = m_ctrl->GetNumberCols() - 1;
  if (lastRow < 0 || lastCol < 0) return UG_ERROR;
  // This changes the caller's string, so that each cell's text need only be raised in matches.
  if (flags & 2) *text = Upper(*text);
  const bool all = flags & 8;
  const bool up = flags & 4;
  const bool partial = flags & 1;
  const bool noCase = flags & 2;

  int c = m_findCol;
  int32_t r = m_findRow;
  // One step; true when it moved to another row.
  auto step = [&]() {
    // With last column 3 and last row 9, a downward step from column 3 of row 9 goes to column 0
    // of row 0 and reports a new row.
    if (all) {
      if (!up) {
        if (++c > lastCol) {
          c = 0;
          if (++r > lastRow) r = 0;
          return true;
        }
      } else if (--c < 0) {
        c = lastCol;
        if (--r < 0) r = lastRow;
        return true;
      }
      return false;
    }
    if (!up) {
      if (++r > lastRow) r = 0;
    } else if (--r < 0) {
      r = lastRow;
    }
    return true;
  };
  // Skips a row that has no node at all, entering the next one at the end the search comes from.
  auto nextRow = [&]() {
    if (all) c = up ? lastCol : 0;
    if (!up) {
      if (++r > lastRow) r = 0;
    } else if (--r < 0) {
      r = lastRow;
    }
  };
  auto matches = [&](const PWWinCell* cell) {
    const std::u16string& own =
        cell->IsPropertySet(UGCELL_TEXT_SET) ? cell->CUGCell::GetText() : std::u16string();
    if (noCase) {
      const std::u16string u = Upper(own);
      return partial ? u.find(*text) != std::u16string::npos : u == *text;
    }
    return partial ? own.find(*text) != std::u16string::npos : own == *text;
  };

  // Moving off the given position first lets a repeated call go on after the last hit instead of
  // finding it again.
  step();
  // One visit more than there are rows: a search that starts in the middle of a row must come back
  // to it for the cells before the start. With 10 rows that makes 11 visits, after which a text
  // that is nowhere ends the loop.
  for (int64_t visits = 0; visits < int64_t(lastRow) + 2; ++visits) {
    const Row* rowNode = RowAt(r);
    if (!rowNode) {
      nextRow();
      continue;
    }
    for (;;) {
      if (rowNode->HasNode(c)) {
        const PWWinCell* cell = rowNode->At(c).get();
        if (cell && matches(cell)) {
          *col = c;
          *row = r;
          return UG_SUCCESS;
        }
      }
      // step() has to stand first because it also moves the position in a one-column search. Once
      // it reports a new row, rowNode is out of date and the outer loop must fetch it again.
      if (step() || !all) break;
    }
  }
  return UG_ERROR;
}

// ---- sort

int CPWMem::CompareRows(const Row& a, const Row& b, const int* cols, int num, int flags) const {
  // Later columns only break ties of the earlier ones. A missing node and a node without a cell
  // both reach the control as null. The callers have already checked m_ctrl.
  for (int i = 0; i < num; ++i) {
    CUGCell* c1 = a.HasNode(cols[i]) ? a.At(cols[i]).get() : nullptr;
    CUGCell* c2 = b.HasNode(cols[i]) ? b.At(cols[i]).get() : nullptr;
    const int verdict = m_ctrl->OnSortEvaluate(c1, c2, flags);
    if (verdict != 0) return verdict;
  }
  return 0;
}

bool CPWMem::SortIsConsistent(const int* cols, int num) const {
  // The kit compares numbers when the first cell is a number and texts otherwise, and an empty
  // first cell comes before any cell with text: one kind of cell per column keeps that an order,
  // and so do empty cells among texts.
  for (int i = 0; i < num; ++i) {
    bool numbers = false, texts = false, empties = false;
    // Rows above row 0 take no part in the sort: with m_firstRow at -2 the check begins at
    // m_rows[2].
    for (size_t r = size_t(std::max<int32_t>(0, -m_firstRow)); r < m_rows.size(); ++r) {
      const Row& row = m_rows[r];
      const PWWinCell* cell = row.HasNode(cols[i]) ? row.At(cols[i]).get() : nullptr;
      if (!cell) continue;
      if (!cell->IsPropertySet(UGCELL_TEXT_SET) || cell->GetTextLength() == 0) {
        empties = true;
        continue;
      }
      const int16_t type = cell->CUGCell::GetDataType();
      if (type == UGCELLDATA_NUMBER || type == UGCELLDATA_BOOL || type == UGCELLDATA_CURRENCY) {
        double v = 0;
        cell->GetNumber(&v);
        // NaN is neither less than, equal to nor greater than any number, so it has no place in an
        // order.
        if (std::isnan(v)) return false;
        numbers = true;
      } else {
        texts = true;
      }
      if (numbers && (texts || empties)) return false;
    }
    if (numbers && (texts || empties)) return false;
  }
  return true;
}

int CPWMem::SortByPasses(const int* cols, int num, int flags) {
  const Row* zero = RowAt(0);
  if (!zero || !RowAt(1) || !m_ctrl || !cols || num <= 0) return UG_SUCCESS;
  // Row 0 exists here, so m_firstRow is at most 0 and the negation cannot go below zero.
  const size_t first = size_t(-m_firstRow);
  // Where a column mixes numbers and texts the kit's verdicts can contradict each other, and two
  // rows would change places for ever; as many passes as rows finish every consistent sort.
  const size_t maxPasses = m_rows.size() - first;
  bool swapped = true;
  for (size_t pass = 0; swapped && pass < maxPasses; ++pass) {
    swapped = false;
    for (size_t i = first; i + 1 < m_rows.size(); ++i) {
      // Only a verdict above zero swaps, so equal rows keep their order. Rows c, b, a become b, a,
      // c in the first pass and a, b, c in the second, and the third finds nothing to swap.
      if (CompareRows(m_rows[i], m_rows[i + 1], cols, num, flags) > 0) {
        std::swap(m_rows[i], m_rows[i + 1]);
        swapped = true;
      }
    }
  }
  return UG_SUCCESS;
}

int CPWMem::SortBy(const int* cols, int num, int flags) {
  if (!RowAt(0) || !RowAt(1) || !m_ctrl || !cols || num <= 0) return UG_SUCCESS;
  // std::stable_sort requires a consistent order and has undefined behavior without one, so a
  // column holding both 5 and "abc" goes through the bounded passes instead.
  if (!SortIsConsistent(cols, num)) return SortByPasses(cols, num, flags);
  // The passes move a row only past neighbours that sort before it, so with a consistent order
  // they give exactly the stable sort.
  const auto begin = m_rows.begin() + long(-m_firstRow);
  std::stable_sort(begin, m_rows.end(), [&](const Row& a, const Row& b) {
    return CompareRows(a, b, cols, num, flags) < 0;
  });
  return UG_SUCCESS;
}

// ---- the grid information

namespace {
CUGDataSource* MakePWMem() { return new CPWMem; }
}  // namespace

void InstallPWMemSourceMaker() { CUGGridInfo::SetMemorySourceMaker(&MakePWMem); }

CPWGridInfo::CPWGridInfo(int sheetIndex, PWDataMgr* dataMgr)
    : m_dataMgr(dataMgr), m_sheetIndex(sheetIndex) {
  // 1. The kit made the memory source; it is ours whatever maker was installed.
  if (!dynamic_cast<CPWMem*>(m_CUGMem)) {
    // The cast also fails for a null pointer, which delete accepts.
    delete m_CUGMem;
    m_CUGMem = new CPWMem;
  }
  // 2.
  m_defDataSource = m_CUGMem;
  m_dataSrcIndex = 0;
  // Ownership starts here and passes on only when AddDataSource answers with an index. It is
  // recorded before NewSheet runs, so an exception there cannot leave the source with two owners.
  m_ownsMem = true;
  auto* mem = static_cast<CPWMem*>(m_CUGMem);
  // The sheet's memory source is the kit's data source 1 of the sheet.
  mem->SetID(1);
  // 3-5.
  try {
    if (m_dataMgr && m_dataMgr->AddDataSource(m_sheetIndex, mem) >= 0) m_ownsMem = false;
    if (m_dataMgr) {
      m_sheetNumber = m_dataMgr->NewSheet();
      mem->SetSheetNumber(m_sheetNumber);
    }
  } catch (const CMemoryException&) {
    // The error report belongs to the windows; the sheet stays without a number.
  } catch (...) {
  }
}

CPWGridInfo::~CPWGridInfo() {
  // With the pointer cleared, the base class destructor, which runs next, cannot reach a source
  // that belongs to the data manager.
  if (!m_ownsMem) m_CUGMem = nullptr;
  delete m_multiSelect;
  m_multiSelect = nullptr;
}

// Null once ReleaseSheetData has deleted the memory source.
CPWMem* CPWGridInfo::GetMem() const { return dynamic_cast<CPWMem*>(m_CUGMem); }

int CPWGridInfo::ReleaseSheetData() {
  if (!m_dataMgr) return 0;
  // Going from the last source to the first keeps the indices still to be visited valid while
  // sources are detached.
  for (int i = m_dataMgr->GetDataSourceCount(m_sheetIndex) - 1; i >= 0; --i) {
    auto* source = dynamic_cast<CPWMem*>(m_dataMgr->DetachDataSourceAt(m_sheetIndex, i));
    if (!source) continue;
    // The cells give their pens and fonts back through this sheet's source as it goes, so the
    // pointers to it are dropped only afterwards.
    const bool wasMem = source == m_CUGMem;
    // Both comparisons are made before the delete, since the pointer's value may not be used
    // afterwards.
    const bool wasDefault = source == m_defDataSource;
    for (CUGColInfo& c : m_colInfo)
      if (c.dataSource == source) c.dataSource = nullptr;
    delete source;
    if (wasMem) m_CUGMem = nullptr;
    if (wasDefault) m_defDataSource = nullptr;
  }
  return m_dataMgr->RemoveSheet(m_sheetIndex, m_sheetNumber);
}
