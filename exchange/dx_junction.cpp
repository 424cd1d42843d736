/*
 * Gives the junction interface its defaults, so that a data holder overrides what it supports, and
 * adds a read junction that notes where texts arrive. The defaults accept any growth, report an
 * empty sheet and refuse headings, narrow text and shifts. Progress is one stored state:
 * BeginProgress sets it and ContinueProgress answers it, so a filter's loop runs while it is
 * nonzero.
 */
#include "exchange/dx_junction.h"

#include <new>

DX_Junction::DX_Junction(int32_t mode)
    : m_mode(mode), m_buffer(new uint8_t[kBufferBytes]()), m_bufferSize(kBufferBytes) {}

DX_Junction::~DX_Junction() = default;

int DX_Junction::EnsureSize(int32_t, int32_t) { return 1; }

int DX_Junction::PutCellText(int32_t, int32_t, const char*) { return -1; }

int DX_Junction::PutHeading(int32_t, const char16_t*, int) { return 0; }

int DX_Junction::GetHeading(int32_t, char16_t*, int32_t, int) { return 0; }

void DX_Junction::SetTargetRange(const RECT* range) {
  if (range) m_targetRange = *range;
}

bool DX_Junction::IsRangeUsedByChart(const RECT*) { return false; }

HWND DX_Junction::GetOwnerWindow() { return 0; }

int DX_Junction::GetUsedExtent(int32_t* rows, int32_t* columns) {
  if (rows) *rows = 0;
  if (columns) *columns = 0;
  return 1;
}

int DX_Junction::GetLimits(int32_t* maxRows, int32_t* maxColumns) {
  if (maxRows) *maxRows = m_maxRows;
  if (maxColumns) *maxColumns = m_maxColumns;
  return 1;
}

void DX_Junction::GetSelection(RECT* out) {
  if (out) *out = RECT{0, 0, 0, 0};
}

void DX_Junction::GetCurrentCell(POINT* out) {
  if (out) *out = POINT{0, 0};
}

int DX_Junction::ShiftCellsDown(const RECT*) { return 0; }

const char16_t* DX_Junction::GetSettingsPath() { return nullptr; }

int32_t DX_Junction::BeginProgress(int32_t on, const char16_t*) {
  const int32_t previous = m_progressState;
  m_progressState = on;
  return previous;
}

void DX_Junction::StepProgress(int32_t) {}

int DX_Junction::ContinueProgress() { return m_progressState; }

void DX_Junction::BeforeImportChanges(const RECT*, int, int) {}

int32_t DX_Junction::SetFileType(int32_t type) {
  const int32_t previous = m_fileType;
  m_fileType = type;
  return previous;
}

// The new buffer is zeroed and the old contents are not copied. Pointers taken from GetBuffer
// before a successful call no longer hold.
bool DX_Junction::ResizeBuffer(int32_t bytes) {
  if (bytes <= 0) return false;
  uint8_t* fresh = new (std::nothrow) uint8_t[size_t(bytes)]();
  if (!fresh) return false;
  m_buffer.reset(fresh);
  m_bufferSize = bytes;
  return true;
}

// ---- the read junction

DX_Read_Junction::DX_Read_Junction(int32_t anchorColumn, int32_t anchorRow)
    : DX_Junction(kDXModeSilent), m_anchorColumn(anchorColumn), m_anchorRow(anchorRow) {}

int DX_Read_Junction::PutCell(int32_t row, int32_t column, const void*, DXCellType type,
                              const DXCellInfo*) {
  // Each flag stays set once a text has arrived. The anchor cell counts for neither: with anchor
  // (0, 0), a text at row 3, column 0 sets the column flag.
  if (!m_columnHasText && column == m_anchorColumn && row > m_anchorRow)
    m_columnHasText = type == kDXCellText;
  if (!m_rowHasText && row == m_anchorRow && column > m_anchorColumn)
    m_rowHasText = type == kDXCellText;
  return 1;
}
