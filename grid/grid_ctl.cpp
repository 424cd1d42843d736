#include "grid/grid_ctl.h"

#include <QString>

#include "grid/kit_multi_select.h"
#include "grid/pw_mem.h"
#include "grid/win_cell.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

namespace {
// Cached extent answers in a row, shared by every grid; the 22nd is recounted.
int gExtentCacheCount = 0;
constexpr int kExtentCacheLimit = 21;
constexpr int kNewSheetRows = 500;
constexpr int kNewSheetCols = 255;
}  // namespace

HWND PWGridCtl::Owner() const {
  return m_hWnd && pwmessages::IsWindow(m_hWnd) ? pwmessages::GetParent(m_hWnd) : 0;
}

void PWGridCtl::SetupSheets() {
  for (CUGGridInfo* gi : m_GIList) delete gi;
  m_GIList.clear();
  m_numberSheets = 0;
  m_currentSheet = -1;
  m_GI = nullptr;
  m_tabLabels.clear();
  NewSheet();
  m_ready = 1;
}

int PWGridCtl::SetSheetCount(int count) {
  if (count < 1 || count > kMaxSheets) return 1;
  const int oldCount = int(m_GIList.size());
  for (int i = oldCount - 1; i >= count; --i) {
    // Released first, so that the data manager holds no source of a sheet that is gone.
    if (auto* gi = dynamic_cast<CPWGridInfo*>(m_GIList[size_t(i)])) gi->ReleaseSheetData();
    delete m_GIList[size_t(i)];
    m_GIList.pop_back();
  }
  for (int i = 0; i < int(m_GIList.size()); ++i)
    if (auto* gi = dynamic_cast<CPWGridInfo*>(m_GIList[size_t(i)])) gi->SetSheetIndex(i);
  for (int i = oldCount; i < count; ++i) {
    auto* gi = new CPWGridInfo(i, m_dataMgr);
    gi->m_multiSelect->m_ctrl = this;
    if (gi->m_CUGMem) gi->m_CUGMem->m_ctrl = this;
    m_GIList.push_back(gi);
    m_numberSheets = int(m_GIList.size());
    m_GI = gi;
    OnSheetSetup(i);
  }
  m_numberSheets = count;
  const int current = m_currentSheet < 0 ? 0 : (m_currentSheet < count ? m_currentSheet : count - 1);
  m_GI = m_GIList[size_t(current)];
  if (m_currentSheet >= count || m_currentSheet < 0) {
    m_currentSheet = current;
    SelectSheet(count - 1 < current ? count - 1 : current, TRUE);
  }
  if (int(m_tabLabels.size()) > count) m_tabLabels.resize(size_t(count));
  return 0;
}

int PWGridCtl::NewSheet() {
  const int oldCount = int(m_GIList.size());
  if (oldCount >= kMaxSheets) {
    const auto text = pwresources::LoadStringResource(4499);
    pwui::MessageBox(Owner(), text.value_or(QString()), QString(), MB_OK);
    return 0;
  }
  m_ready = 0;
  const QString base = pwresources::LoadStringResource(1287).value_or(QString());
  ++m_sheetsMade;
  const QString name = QStringLiteral("%1 %2").arg(base).arg(m_sheetsMade);
  const int update = m_enableUpdate;
  m_enableUpdate = FALSE;
  SetSheetCount(oldCount + 1);
  SelectSheet(oldCount, FALSE);
  SetDefRowHeight(18);
  SetDefColWidth(68);
  SetTH_Height(18);
  SetSH_Width(40);
  SetNumberRows(kNewSheetRows, FALSE);
  SetNumberCols(kNewSheetCols, FALSE);
  GotoCell(1, 1);
  SetTabWidth(200);
  LockColumns(1);
  LockRows(1);
  while (int(m_tabLabels.size()) < oldCount + 1) m_tabLabels.emplace_back();
  m_tabLabels[size_t(oldCount)] = name.toStdU16String();
  if (HWND owner = Owner())
    pwmessages::SendMessage(owner, kGridMsgSheetMade, 1, LPARAM(GetSheetId(oldCount)));
  m_ready = 1;
  m_enableUpdate = update;
  return 1;
}

void PWGridCtl::RemoveSheet(int sheet) {
  const int count = int(m_GIList.size());
  if (sheet < 0 || sheet >= count || count <= 1) return;
  const auto question = pwresources::LoadStringResource(2040);
  const auto title = pwresources::LoadStringResource(2046);
  if (!question || !title || count > kMaxSheets) return;
  std::u16string label;
  GetSheetName(sheet, &label);
  const QString text = QString(*question).replace(QStringLiteral("%s"), QString::fromStdU16String(label));
  if (pwui::MessageBox(Owner(), text, *title, MB_ICONQUESTION | MB_OKCANCEL) != IDOK) return;
  const int32_t rows = GetNumberRows();
  const int cols = GetNumberCols();
  if (IsRangeUsedByChart(0, 0, cols, rows)) {
    // The undo history would be flushed here; documents keep none yet, so the answer stands.
    if (IsRangeUsedByChart(0, 0, cols, rows)) {
      const auto refusal = pwresources::LoadStringResource(2083);
      if (refusal)
        pwui::MessageBox(Owner(), *refusal, QString(), MB_ICONHAND | MB_OK);
      else
        pwui::MessageBeep(MB_OK);
      return;
    }
  }
  if (HWND owner = Owner())
    pwmessages::SendMessage(owner, kGridMsgSheetMade, 0, LPARAM(GetSheetId(sheet)));
  const int neighbour = sheet == count - 1 ? sheet - 1 : sheet + 1;
  SelectSheet(neighbour, TRUE);
  CUGGridInfo* removed = m_GIList[size_t(sheet)];
  m_GIList.erase(m_GIList.begin() + sheet);
  for (int i = sheet; i < int(m_GIList.size()); ++i)
    if (auto* gi = dynamic_cast<CPWGridInfo*>(m_GIList[size_t(i)])) gi->SetSheetIndex(i);
  if (auto* gi = dynamic_cast<CPWGridInfo*>(removed)) gi->ReleaseSheetData();
  delete removed;
  m_numberSheets = int(m_GIList.size());
  const int current = neighbour > sheet ? neighbour - 1 : neighbour;
  m_currentSheet = current;
  m_GI = m_GIList[size_t(current)];
  if (sheet < int(m_tabLabels.size())) m_tabLabels.erase(m_tabLabels.begin() + sheet);
}

int PWGridCtl::SelectSheet(int sheet, BOOL redraw) {
  if (sheet < 0 || sheet >= int(m_GIList.size())) return 0;
  return SetSheetNumber(sheet, redraw) == UG_SUCCESS ? 1 : 0;
}

int PWGridCtl::GetSheetName(int sheet, std::u16string* name) const {
  if (sheet < 0 || sheet >= int(m_tabLabels.size())) return 1;
  if (name) *name = m_tabLabels[size_t(sheet)];
  return 0;
}

void PWGridCtl::NotifyDataChanged(int sheetId, int flag, int firstCol, int lastCol) {
  if (firstCol == -1 || lastCol == -1) {
    const int sheet = FindSheetById(sheetId);
    SIZE s{0, 0};
    GetDataExtent(&s, TRUE, sheet < 0 ? m_currentSheet : sheet);
    firstCol = 0;
    lastCol = int(s.cx);
  }
  const WPARAM w = (WPARAM(uint32_t(sheetId) << 16)) | WPARAM(uint16_t(flag));
  const LPARAM l = LPARAM((uint32_t(lastCol) << 16) | uint16_t(firstCol));
  if (HWND owner = Owner()) pwmessages::PostMessage(owner, kGridMsgDataChanged, w, l);
}

BOOL PWGridCtl::IsRangeUsedByChart(int firstCol, int32_t firstRow, int lastCol, int32_t lastRow) {
  HWND owner = Owner();
  if (!owner) return FALSE;
  int32_t coords[4] = {firstCol, firstRow, lastCol, lastRow};
  const LRESULT answer = pwmessages::SendMessage(owner, kGridMsgQueryChartUse,
                                                 WPARAM(GetSheetId(m_currentSheet)), LPARAM(coords));
  return answer > 0 ? TRUE : FALSE;
}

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

int32_t PWGridCtl::GetSheetRowCount(int sheet) {
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) return -1;
  return m_GIList[size_t(sheet)]->m_numberRows;
}

int PWGridCtl::GetSheetColumnCount(int sheet) {
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) return -1;
  return m_GIList[size_t(sheet)]->m_numberCols;
}

int PWGridCtl::InsertSheetRow(int32_t row, BOOL redraw, int sheet) {
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) return UG_ERROR;
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  if (gi->m_numberRows >= m_maxRows) return UG_ERROR;
  const int update = m_enableUpdate;
  if (!redraw) m_enableUpdate = FALSE;
  // The kit inserts into its current sheet: the sheet asked for stands in for the call.
  CUGGridInfo* current = m_GI;
  m_GI = gi;
  const int rc = InsertRow(row);
  m_GI = current;
  m_enableUpdate = update;
  return rc;
}

int PWGridCtl::AppendRows(int count, BOOL redraw, int sheet) {
  if (count <= 0) return 0;
  const int32_t start = GetSheetRowCount(sheet) - 1;
  for (int32_t row = start; row <= start + count; ++row) {
    const int rc = InsertSheetRow(row, redraw, sheet);
    if (rc != UG_SUCCESS) return rc;
  }
  return 0;
}

int PWGridCtl::GetSheetGridCell(int sheet, int col, int32_t row, PWWinCell** cell) {
  if (cell) *cell = nullptr;
  if ((sheet & 0x8000) || sheet < 0 || sheet >= int(m_GIList.size())) return 0;
  if (row > m_maxRows || col > m_maxCols) return 0;
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  if (row >= gi->m_numberRows && col < gi->m_numberCols) {
    while (row >= m_GIList[size_t(sheet)]->m_numberRows)
      if (InsertSheetRow(m_GIList[size_t(sheet)]->m_numberRows, FALSE, sheet) != UG_SUCCESS) break;
  }
  gi = m_GIList[size_t(sheet)];
  if (col < 0 || col >= gi->m_numberCols || row < 0 || row >= gi->m_numberRows) return 0;
  CUGDataSource* src = gi->ColDataSource(col);
  auto* mem = dynamic_cast<CPWMem*>(src ? src : gi->m_defDataSource);
  if (!mem) return 0;
  PWWinCell* found = nullptr;
  if (!mem->GetStoredCell(gi->TranslateCol(col), row, &found) || !found) return 0;
  if (cell) *cell = found;
  return 1;
}

PWWinCell* PWGridCtl::GetGridCell(int col, int32_t row) {
  PWWinCell* cell = nullptr;
  GetSheetGridCell(m_currentSheet, col, row, &cell);
  return cell;
}

void PWGridCtl::GetCurrentCell(POINT* pos, int sheet) {
  if (!pos) return;
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) {
    *pos = POINT{0, 0};
    return;
  }
  const CUGGridInfo* gi = m_GIList[size_t(sheet)];
  *pos = POINT{gi->m_currentCol + 1, gi->m_currentRow + 1};
}

int PWGridCtl::OnEditVerify(int col, int32_t row, HWND edit, UINT* vcKey) {
  const UINT key = vcKey ? *vcKey : 0;
  if (key != 9 && key != 13 && key != 27 && key != 40 && key != 38 && m_hWnd) {
    const LPARAM l = LPARAM((uint32_t(col) << 16) | uint16_t(row));
    pwmessages::PostMessage(m_hWnd, kGridMsgEditChanged, WPARAM(edit), l);
  }
  return 1;
}

int PWGridCtl::InsertSheetColumn(int col, BOOL redraw, int sheet) {
  sheet = SheetOrCurrent(sheet);
  if (sheet < 0 || sheet >= int(m_GIList.size())) return UG_ERROR;
  CUGGridInfo* gi = m_GIList[size_t(sheet)];
  const int oldCount = gi->m_numberCols;
  if (oldCount >= m_maxCols) return UG_ERROR;
  if (col < 0 || col > oldCount) return UG_ERROR;
  CUGDataSource* src = col < oldCount ? gi->ColDataSource(col) : gi->m_defDataSource;
  if (!src) src = gi->m_defDataSource;
  if (!src) return UG_ERROR;
  const int rc = src->InsertCol(col < oldCount ? gi->TranslateCol(col) : col);
  if (rc != UG_SUCCESS) return rc;
  const int update = m_enableUpdate;
  if (!redraw) m_enableUpdate = FALSE;
  CUGGridInfo* current = m_GI;
  m_GI = gi;
  SetNumberCols(oldCount + 1, FALSE);
  m_GI = current;
  CUGColInfo made = std::move(gi->m_colInfo.back());
  gi->m_colInfo.pop_back();
  gi->m_colInfo.insert(gi->m_colInfo.begin() + col, std::move(made));
  // The source moved its columns along, so every moved entry reads its new number.
  for (int c = col; c < int(gi->m_colInfo.size()); ++c) gi->m_colInfo[size_t(c)].colTranslation = c;
  const int from = col > 0 ? col - 1 : int(gi->m_colInfo.size()) - 1;
  if (auto* before = dynamic_cast<PWWinCell*>(gi->m_colInfo[size_t(from)].colDefault.get())) {
    auto copy = std::make_unique<PWWinCell>(gi, col, -1, GetCellTypeIndex());
    *copy = *before;
    gi->m_colInfo[size_t(col)].colDefault = std::move(copy);
  }
  m_enableUpdate = update;
  return UG_SUCCESS;
}
