/*
 * Supplies the grid with sheet lookups, shared fonts and pens, row fitting and the measuring of
 * the used area. Fonts and pens are pooled with use counts: adding an equal one returns the
 * existing number, and the release that ends the last use frees it, so adds and releases must pair
 * up. Sheets are addressed by their index in m_GIList, which FindSheetById derives from a sheet's
 * own number. A write flag shared by the whole process stands apart from the class.
 */
#include "grid/grid_ctl_seam.h"

#include <cstdlib>
#include <cstring>

#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"

namespace {
int gGridWriteFlag = 0;
constexpr int kMaxGridPens = 255;
}  // namespace

int GetGridWriteFlag() { return gGridWriteFlag; }

// Returns the old value so that a caller can put it back when done.
int SetGridWriteFlag(int value) {
  const int previous = gGridWriteFlag;
  gGridWriteFlag = value;
  return previous;
}

PWGridCtlSeam::PWGridCtlSeam() {
  m_cellTypeIndex = AddCellType(&m_cellType);
  if (m_cellTypeIndex < 0) m_cellTypeIndex = 0;
}

// Remaining pens are deleted whatever their use count, so no handle from GetGridPen may outlive
// this object.
PWGridCtlSeam::~PWGridCtlSeam() {
  for (PenEntry& e : m_gridPens) DeleteObject(e.pen);
}

// On failure *cell is null. On success the cell still belongs to the column, so the caller must
// not delete it.
int PWGridCtlSeam::GetColumnDefaultCell(int sheet, int col, PWWinCell** cell) {
  if (cell) *cell = nullptr;
  if ((sheet & 0x8000) || sheet < 0 || sheet >= int(m_GIList.size())) return UG_ERROR;
  const CUGGridInfo* gi = m_GIList[size_t(sheet)];
  if (col < 0 || col >= int(gi->m_colInfo.size())) return UG_ERROR;
  auto* found = dynamic_cast<PWWinCell*>(gi->m_colInfo[size_t(col)].colDefault.get());
  if (!found) return UG_ERROR;
  if (cell) *cell = found;
  return UG_SUCCESS;
}

int PWGridCtlSeam::GetSheetIndexOfInfo(const CUGGridInfo* info) {
  for (size_t i = 0; i < m_GIList.size(); ++i)
    if (m_GIList[i] == info) return int(i);
  return -1;
}

int PWGridCtlSeam::FindSheetById(int id) {
  for (size_t i = 0; i < m_GIList.size(); ++i) {
    const auto* gi = dynamic_cast<const CPWGridInfo*>(m_GIList[i]);
    // Only the low 16 bits are compared, so id 65537 finds the sheet numbered 1.
    if (gi && int16_t(gi->GetSheetNumber()) == int16_t(id)) return int(i);
  }
  return -1;
}

// An index out of range yields m_GI instead of null, though m_GI itself may be null.
CUGGridInfo* PWGridCtlSeam::GetSheetInfo(int sheet) {
  if (sheet >= 0 && sheet < int(m_GIList.size())) return m_GIList[size_t(sheet)];
  return m_GI;
}

int PWGridCtlSeam::AddFontIndirect(const LOGFONTW& logFont) {
  LOGFONTW lf = logFont;
  // A negative height means character height to GDI. Forcing the sign lets requests for 12 and -12
  // share one entry.
  lf.lfHeight = -std::abs(lf.lfHeight);
  size_t faceLength = 0;
  while (faceLength < LF_FACESIZE && lf.lfFaceName[faceLength]) ++faceLength;
  // A face name filling the array without a terminator is dropped whole.
  if (faceLength >= LF_FACESIZE) std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  constexpr size_t kCompared = offsetof(LOGFONTW, lfFaceName);
  for (size_t i = 0; i < m_fontList.size(); ++i) {
    CUGFontEntry& e = m_fontList[i];
    if (e.useCount <= 0 || !e.font) continue;
    if (std::memcmp(&e.logFont, &lf, kCompared) != 0) continue;
    if (std::memcmp(e.logFont.lfFaceName, lf.lfFaceName, sizeof lf.lfFaceName) != 0) continue;
    ++e.useCount;
    return int(i);
  }
  const int index = AddFont(lf);
  // If no font can be added, the caller gets index 0.
  if (index < 0) return 0;
  m_fontList[size_t(index)].useCount = 1;
  return index;
}

int PWGridCtlSeam::ReleaseFont(int font) {
  if (font < 0 || font >= int(m_fontList.size()) || !m_fontList[size_t(font)].font) return 1;
  if (--m_fontList[size_t(font)].useCount < 1) RemoveFont(font);
  return 0;
}

int PWGridCtlSeam::GetFontUseCount(int font) {
  if (font < 0 || font >= int(m_fontList.size()) || !m_fontList[size_t(font)].font) return 0;
  return m_fontList[size_t(font)].useCount;
}

int PWGridCtlSeam::AddGridPen(int penStyle, COLORREF color) {
  // Set before the search as well as the creation, so that the colour compares equal to the one
  // read back from a stored pen.
  color |= 0x2000000;
  for (PenEntry& e : m_gridPens) {
    LOGPEN lp{};
    if (GetObject(e.pen, sizeof lp, &lp) && int(lp.lopnStyle) == penStyle && lp.lopnColor == color) {
      ++e.useCount;
      return e.id;
    }
  }
  // The lowest free id is taken: with 0, 1 and 2 in use, releasing 1 makes the next new pen 1
  // again.
  bool used[kMaxGridPens] = {};
  for (const PenEntry& e : m_gridPens) used[e.id] = true;
  int id = 0;
  while (id < kMaxGridPens && used[id]) ++id;
  // The grid control tells the user; here the caller keeps its default pen.
  if (id == kMaxGridPens) return -1;
  const HPEN pen = CreatePen(penStyle, 1, color);
  if (!pen) return -1;
  m_gridPens.push_back(PenEntry{pen, 1, id});
  return id;
}

HPEN PWGridCtlSeam::GetGridPen(int id) {
  for (const PenEntry& e : m_gridPens)
    if (e.id == id) return e.pen;
  return 0;
}

int PWGridCtlSeam::ReleaseGridPen(int id) {
  for (size_t i = 0; i < m_gridPens.size(); ++i) {
    PenEntry& e = m_gridPens[i];
    if (e.id != id || e.useCount <= 0) continue;
    if (--e.useCount <= 0) {
      DeleteObject(e.pen);
      m_gridPens.erase(m_gridPens.begin() + long(i));
    }
    // Returning at once matters, since the erase has shifted the later entries.
    return 0;
  }
  return 1;
}

// Only ever raises a height. The need is 1.33 times the font height, truncated: 12 gives 15.96,
// hence 15. With uniform rows the default height changes instead of this row's.
void PWGridCtlSeam::FitRowHeight(int32_t row, int fontHeight) {
  if (!m_GI) return;
  const int h = std::abs(fontHeight);
  const int needed = int(h * 0.33 + h);
  if (m_GI->RowHeight(row) >= needed) return;
  if (m_GI->m_uniformRowHeightFlag)
    SetDefRowHeight(needed);
  else
    SetRowHeight(row, needed);
}

// Gives the last used column and row as indices, not counts, and also stores them in the sheet's
// memory object. A negative sheet means the current one.
int PWGridCtlSeam::ComputeDataExtent(SIZE* size, BOOL recount, BOOL full, int sheet) {
  (void)recount, (void)full;
  CUGGridInfo* gi = GetSheetInfo(sheet < 0 ? m_currentSheet : sheet);
  auto* mem = gi ? dynamic_cast<CPWMem*>(gi->m_CUGMem) : nullptr;
  SIZE s{0, 0};
  if (mem) {
    const int32_t lastRow = mem->GetLastRowIndex(gi->m_numberRows);
    const int start = gi->m_numberCols - 1;
    int col = start;
    // With no used row, or no column found, the width stays at the sheet's last column.
    if (lastRow < 0 || mem->GetPrevNonBlankCol(&col, lastRow, 0) != 0) col = start;
    s.cx = col;
    s.cy = lastRow;
    mem->m_extent = s;
  }
  if (size) *size = s;
  return 0;
}
