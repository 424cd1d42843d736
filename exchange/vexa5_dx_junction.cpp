/*
 * Carries cells, headings, sizes and progress between a filter and one data sheet grid. Imports
 * size the sheet through SetTargetRange and EnsureSize, then store values with PutCell, which maps
 * a cell type to a value kind, number format and alignment; GetCell maps the stored kind back for
 * exports. Both cell readers answer through one shared buffer, so a pointer they hand out holds
 * its value only until the next read. Progress depends on the target range, which therefore has to
 * be set before BeginProgress. Most of the care goes into index bases, because some grid calls
 * count the heading row and column and others do not.
 */
#include "exchange/vexa5_dx_junction.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include <QByteArrayView>
#include <QString>

#include "exchange/app_progress_window.h"
#include "exchange/dx_file_types.h"
#include "grid/grid_ctl.h"
#include "grid/kit_cell.h"
#include "grid/win_cell.h"
#include "output/progress_window_maker.h"
#include "platform/codepage/codepage.h"
#include "platform/file/data_folder.h"
#include "platform/messages/window.h"
#include "platform/mfc/wait_cursor.h"

namespace {

// Process-wide, not per junction: GetCell reports it as the width of non-text values.
int32_t gDefaultFieldWidth = Vexa5_DX_Junction::kDefaultFieldWidth;

// Number formats of the cells the junction stores.
constexpr int kFormatGeneral = 0;
constexpr int kFormatCurrency = 1;
constexpr int kFormatFixed2 = 2;
constexpr int kFormatFixed3 = 3;
constexpr int kFormatBoolean = 5;
constexpr int kFormatDecimals = 6;
constexpr int kFormatWhole = 12;

// Alignments of imported cells.
constexpr uint16_t kAlignNumber = 12;
constexpr uint16_t kAlignText = 9;

// Used for both fixed formats, 2 and 3, when the filter gives no decimals.
constexpr int16_t kDefaultFixedDecimals = 2;

// The date and time codes: the date format stored and whether the day count is of the 1904
// system already.
struct DateCode {
  int16_t format;  // 0: not a date code
  bool from1904;
};
// Indexed by cell type. Entries left at zero, such as 5 or 18 to 20, are not date codes. Codes 12
// to 17 repeat the formats of 6 to 11 for day counts of the 1904 system: 9 and 15 both store
// format 17, but only 15 skips the offset.
constexpr std::array<DateCode, kDXCellLastDate1904 + 1> kDateCodes = [] {
  std::array<DateCode, kDXCellLastDate1904 + 1> t{};
  t[4] = {1, false};
  t[6] = {6, false};
  t[7] = {7, false};
  t[8] = {8, false};
  t[9] = {17, false};
  t[10] = {32, false};
  t[11] = {49, false};
  t[12] = {6, true};
  t[13] = {7, true};
  t[14] = {8, true};
  t[15] = {17, true};
  t[16] = {32, true};
  t[17] = {49, true};
  t[21] = {4, false};
  t[22] = {70, false};
  t[23] = {10, false};
  t[24] = {48, false};
  t[26] = {12, false};
  t[27] = {13, true};
  return t;
}();

const DateCode* DateCodeOf(DXCellType type) {
  // The range is tested before the table is indexed, so an unknown type gives null and falls to
  // the switch in PutCell.
  if (type < 0 || type > kDXCellLastDate1904 || kDateCodes[size_t(type)].format == 0)
    return nullptr;
  return &kDateCodes[size_t(type)];
}

// The cell type of a stored date by the low four bits of its number format.
DXCellType DateTypeOfFormat(int format) {
  // Several formats share their low bits, so a date may read back as another type than it came in
  // with: type 22 stores format 70 (0x46), whose low bits are 6, and is answered as 6. Format 17
  // gives 1 and is a plain date; 32 gives 0 and is a date with time.
  switch (format & 0x0F) {
    case 0: return kDXCellDateTime;
    case 3:
    case 5:
    case 6: return 6;
    case 7: return 7;
    case 8: return 8;
    default: return kDXCellDate;
  }
}

// Null reads as 0. The copy makes no demand on the alignment of the filter's buffer.
double ReadDouble(const void* value) {
  double d = 0;
  if (value) std::memcpy(&d, value, sizeof d);
  return d;
}

// A negative length means the text is zero-terminated; otherwise exactly that many bytes are read
// and no terminator is needed.
std::u16string NarrowText(const char* bytes, int16_t length) {
  if (!bytes) return std::u16string();
  const size_t n = length < 0 ? std::strlen(bytes) : size_t(length);
  // Both branches of the narrow-text rule read code page 932, the ANSI code page here.
  return pwcodepage::ToUnicode(932, QByteArrayView(bytes, qsizetype(n))).toStdU16String();
}

}  // namespace

int32_t DXDefaultFieldWidth() { return gDefaultFieldWidth; }

Vexa5_DX_Junction::Vexa5_DX_Junction(PWGridCtl* grid, int32_t mode)
    : DX_Junction(mode), m_grid(grid), m_progress(GetAppProgressWindow()) {
  // Without a grid the limits of the base class stay in force.
  if (m_grid) {
    // The grid's rows and columns count its heading row and column; a filter's are data ones.
    m_maxRows = m_grid->GetMaxRows() - 1;
    m_maxColumns = m_grid->GetMaxColumns() - 1;
  }
  // Each new junction puts the shared width back to its default, also for junctions that already
  // exist.
  gDefaultFieldWidth = kDefaultFieldWidth;
}

Vexa5_DX_Junction::~Vexa5_DX_Junction() = default;

// With a grid the answers count its heading row and column, so callers subtract 1 for a number of
// data rows and 2 for the last data row's index.
int Vexa5_DX_Junction::GetGridLimits(int32_t* maxRows, int32_t* maxColumns) {
  if (maxRows) *maxRows = m_grid ? m_grid->GetMaxRows() : m_maxRows;
  if (maxColumns) *maxColumns = m_grid ? m_grid->GetMaxColumns() : m_maxColumns;
  return 1;
}

// Stops silently at the first row the grid refuses. A caller that depends on the new size has to
// read the row count again, as ShiftCellsDown does.
void Vexa5_DX_Junction::AppendGridRows(int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (m_grid->AppendSheetRow(FALSE, -1) != UG_SUCCESS) return;
}

void Vexa5_DX_Junction::AppendGridColumns(int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (m_grid->AppendSheetColumn(FALSE, -1) != UG_SUCCESS) return;
}

// Takes counts of data rows and columns and only ever enlarges the sheet. Requests above the
// grid's maxima are cut to them, and the answer is 1 even when nothing could be appended.
int Vexa5_DX_Junction::EnsureSize(int32_t rows, int32_t columns) {
  if (!m_grid) return 1;
  int32_t maxRows = 0, maxColumns = 0;
  GetGridLimits(&maxRows, &maxColumns);
  // Data rows and columns, beside the headings that the grid's maxima count as well.
  rows = std::min(rows, maxRows - 1);
  columns = std::min(columns, maxColumns - 1);
  const int32_t gridRows = m_grid->GetSheetRowCount(-1);
  const int32_t gridColumns = m_grid->GetSheetColumnCount(-1);
  if (gridRows < 0 || gridColumns < 0) return 1;
  // The extra 1 is the heading. For 10 data columns on a sheet of 5 grid columns, 10 - 5 + 1 = 6
  // are appended, which makes 11: the heading and ten of data.
  if (gridColumns < columns + 1) AppendGridColumns(columns - gridColumns + 1);
  if (gridRows < rows + 1) AppendGridRows(rows - gridRows + 1);
  return 1;
}

void Vexa5_DX_Junction::BeforeImportChanges(const RECT* target, int headings, int insert) {
  if (!m_beforeImportChanges || !target) return;
  // The procedure is taken out and the member cleared before the call, so a nested call does not
  // run it again and a procedure installed during the call is not wiped afterwards. A null target
  // leaves it waiting.
  const ChangeNotice notice = std::move(m_beforeImportChanges);
  m_beforeImportChanges = nullptr;
  notice(*target, headings != 0, insert != 0);
}

// Stores one typed value and answers 1, or 0 when there is no grid, the position is refused, the
// type is unknown or the grid reports an error. The sheet is not grown here; that is the work of
// EnsureSize, which SetTargetRange calls.
int Vexa5_DX_Junction::PutCell(int32_t row, int32_t column, const void* value, DXCellType type,
                               const DXCellInfo* info) {
  if (!m_grid) return 0;
  // Data row 0 is grid row 1. A row or column of -1 is not refused as negative, since it becomes
  // 0, the grid's heading.
  const int32_t gridRow = row + 1;
  const int32_t gridColumn = column + 1;
  if (gridRow < 0 || gridColumn < 0 || m_grid->GetSheetRowCount(-1) < gridRow ||
      m_grid->GetSheetColumnCount(-1) < gridColumn)
    return 0;
  // Missing info becomes a default one, so the cases below can read its fields without a null
  // test.
  const DXCellInfo given = info ? *info : DXCellInfo{};
  const bool decimalsGiven = given.decimals != kDXDecimalsNotGiven;

  PWWinValueCell cell;
  cell.SetColumn(gridColumn);
  cell.SetRow(gridRow);
  bool takesLocale = false;
  // Date codes are tried first; a type found in the table never reaches the switch.
  if (const DateCode* date = DateCodeOf(type)) {
    // The stored value is in seconds since 1904. A 1904 day count only needs scaling; any other
    // first loses the offset, which is in days and so must be subtracted before the
    // multiplication.
    const double days = ReadDouble(value);
    const double seconds =
        date->from1904 ? days * m_secondsPerDay : (days - m_dateOffset) * m_secondsPerDay;
    cell.SetValueKind(kCellKindFormatted);
    cell.SetNumberFormat(date->format);
    cell.SetValue(seconds);
    cell.SetAlignment(kAlignNumber);
  } else {
    switch (type) {
      case kDXCellEmpty:
        cell.SetValueKind(kCellKindNone);
        cell.SetNumberFormat(kFormatGeneral);
        break;
      case kDXCellNumber:
        cell.SetValueKind(kCellKindNumber);
        // Given decimals also change the format: without them the number stays general and no
        // count is set.
        cell.SetNumberFormat(decimalsGiven ? kFormatDecimals : kFormatGeneral);
        if (decimalsGiven) cell.SetDecimals(int16_t(given.decimals));
        cell.SetValue(ReadDouble(value));
        cell.SetAlignment(kAlignNumber);
        break;
      case kDXCellText: {
        std::u16string text;
        // Wide text is read up to its terminating zero and textLength is not consulted; only
        // narrow text obeys the length.
        if (given.textIsWide) {
          if (value) text = static_cast<const char16_t*>(value);
        } else {
          text = NarrowText(static_cast<const char*>(value), given.textLength);
        }
        cell.SetValueKind(kCellKindText);
        cell.SetNumberFormat(kFormatGeneral);
        cell.SetAlignment(kAlignText);
        cell.SetText(text.c_str());
        takesLocale = true;
        break;
      }
      case kDXCellNumberFormat12:
        cell.SetValueKind(kCellKindNumber);
        cell.SetNumberFormat(kFormatWhole);
        // A whole number gets 0 decimals whatever the filter gave.
        cell.SetDecimals(0);
        cell.SetValue(ReadDouble(value));
        cell.SetAlignment(kAlignNumber);
        takesLocale = true;
        break;
      case kDXCellBoolean:
        cell.SetValueKind(kCellKindFormat5);
        cell.SetNumberFormat(kFormatBoolean);
        cell.SetValue(ReadDouble(value));
        cell.SetAlignment(kAlignNumber);
        break;
      case kDXCellCurrency:
        cell.SetValueKind(kCellKindCurrency);
        cell.SetNumberFormat(kFormatCurrency);
        cell.SetDecimals(int16_t(given.decimals));
        cell.SetValue(ReadDouble(value));
        cell.SetAlignment(kAlignNumber);
        takesLocale = true;
        break;
      case kDXCellNumberFormat2:
      case kDXCellNumberFormat3:
        cell.SetValueKind(kCellKindNumber);
        cell.SetNumberFormat(type == kDXCellNumberFormat2 ? kFormatFixed2 : kFormatFixed3);
        cell.SetDecimals(decimalsGiven ? int16_t(given.decimals) : kDefaultFixedDecimals);
        cell.SetValue(ReadDouble(value));
        cell.SetAlignment(kAlignNumber);
        break;
      default:
        return 0;
    }
  }
  // Only text, whole numbers and currency take the filter's locale. An id of 0 means none was
  // given and leaves the cell's own.
  if (takesLocale && given.localeId != 0) cell.SetLocale(given.localeId);
  try {
    return m_grid->SetCellFromValue(cell, FALSE) == 0 ? 1 : 0;
  } catch (...) {
    // The grid's failure while storing is not the filter's: the cell counts as stored.
    return 1;
  }
}

// Decodes with the junction's code page, unlike narrow text in PutCell, which is read as 932. The
// answer is 1 in every case, since the grid's own result is not looked at.
int Vexa5_DX_Junction::PutCellText(int32_t row, int32_t column, const char* text) {
  if (!m_grid) return 1;
  QString wide = pwcodepage::ToUnicode(UINT(m_codePage), QByteArrayView(text ? text : ""));
  if (wide.size() > kMaxCellTextLength) {
    // For 300 units keep starts at 255. If unit 254 is a high surrogate its other half would be
    // cut off, so only 254 units stay.
    qsizetype keep = kMaxCellTextLength;
    // A pair of surrogates goes whole or not at all.
    if (wide.at(keep - 1).isHighSurrogate()) --keep;
    wide.truncate(keep);
  }
  m_grid->SetCellText(column + 1, row + 1, reinterpret_cast<const char16_t*>(wide.utf16()), FALSE);
  return 1;
}

// The -1 marks the axis not meant. The index goes to the grid unshifted, whereas GetHeading reads
// the heading as a grid cell and adds 1.
int Vexa5_DX_Junction::PutHeading(int32_t index, const char16_t* text, int isColumn) {
  if (!m_grid) return 0;
  const int rc = isColumn ? m_grid->SetHeadingText(index, -1, text)
                          : m_grid->SetHeadingText(-1, index, text);
  return rc == 0 ? 1 : 0;
}

// 0 means an unusable buffer. A missing grid or an unreadable heading answers 1 with an empty
// text, since the buffer is ended before anything is read.
int Vexa5_DX_Junction::GetHeading(int32_t index, char16_t* buffer, int32_t capacity, int isColumn) {
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = 0;
  if (!m_grid) return 1;
  CUGCell heading;
  const int col = isColumn ? index + 1 : 0;
  const int32_t row = isColumn ? 0 : index + 1;
  if (m_grid->GetCell(col, row, &heading) == UG_SUCCESS) {
    const std::u16string& text = heading.GetText();
    // The capacity includes the closing zero: a capacity of 8 keeps 7 units.
    const size_t n = std::min(text.size(), size_t(capacity - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
  }
  return 1;
}

int Vexa5_DX_Junction::GetCellText(int32_t row, int32_t column, const char16_t** text) {
  // Clearing the whole buffer first removes the previous answer and supplies the closing zero of
  // the copy below.
  std::memset(m_buffer.get(), 0, size_t(m_bufferSize));
  auto* out = reinterpret_cast<char16_t*>(m_buffer.get());
  if (text) *text = out;
  if (!m_grid) return 0;
  PWWinValueCell cell;
  // GetCellValue takes data positions, so nothing is added here, while SetCellFromValue in PutCell
  // works with grid positions, one higher.
  if (m_grid->GetCellValue(column, row, &cell) != 0) return 0;
  if (const char16_t* stored = cell.GetText()) {
    // The size is in bytes, and one unit is kept for the zero: 512 bytes would leave room for 255
    // units. Longer text is cut.
    const size_t room = size_t(m_bufferSize / 2) - 1;
    const size_t n = std::min(std::char_traits<char16_t>::length(stored), room);
    std::memcpy(out, stored, n * sizeof(char16_t));
  }
  return 1;
}

// Answers a cell's value, type and info through the shared buffer. The data pointer and the zeroed
// info are set before anything can fail, so a 0 answer still leaves them defined; the type is
// written only on success.
int Vexa5_DX_Junction::GetCell(int32_t row, int32_t column, const void** data, DXCellType* type,
                               uint16_t* info) {
  std::memset(m_buffer.get(), 0, size_t(m_bufferSize));
  if (data) *data = m_buffer.get();
  if (info) std::fill_n(info, kDXCellInfoOutCount, uint16_t(0));
  if (!m_grid) return 0;
  PWWinValueCell cell;
  if (m_grid->GetCellValue(column, row, &cell) != 0) return 0;
  auto putDouble = [this](double d) { std::memcpy(m_buffer.get(), &d, sizeof d); };
  auto putInfo = [info](uint16_t first, uint16_t second) {
    if (!info) return;
    info[0] = first;
    info[1] = second;
  };
  const uint16_t width = uint16_t(gDefaultFieldWidth);
  DXCellType answer = kDXCellEmpty;
  switch (cell.GetValueKind()) {
    case kCellKindNone:
      break;
    case kCellKindFormatted:
      answer = DateTypeOfFormat(cell.GetNumberFormat());
      // A text file wants the date as the grid's text, other files want the number. The type is a
      // date code either way, so a reader of the data has to know the file type to tell UTF-16
      // text from a double.
      if (IsTextFileType(m_fileType)) {
        const char16_t* shown = nullptr;
        GetCellText(row, column, &shown);
        if (data) *data = m_buffer.get();
      } else {
        putDouble(cell.GetValue());
      }
      putInfo(width, 0);
      break;
    case kCellKindNumber:
      answer = kDXCellNumber;
      putDouble(cell.GetValue());
      putInfo(width, uint16_t(cell.GetDecimals()));
      break;
    case kCellKindText: {
      answer = kDXCellText;
      const char16_t* text = nullptr;
      // GetCellText sets the pointer before it can fail, so the length below is always taken from
      // a valid, possibly empty text. It is the length after any cut to the buffer.
      GetCellText(row, column, &text);
      putInfo(uint16_t(std::char_traits<char16_t>::length(text)), 0);
      break;
    }
    case kCellKindCurrency:
      answer = kDXCellCurrency;
      putDouble(cell.GetValue());
      putInfo(width, uint16_t(cell.GetDecimals()));
      break;
    case kCellKindFormat5:
      answer = kDXCellBoolean;
      // Any nonzero value is answered as exactly 1.0.
      putDouble(cell.GetValue() == 0 ? 0.0 : 1.0);
      putInfo(width, 0);
      break;
    default:
      return 0;
  }
  if (type) *type = answer;
  return 1;
}

void Vexa5_DX_Junction::SetTargetRange(const RECT* range) {
  DX_Junction::SetTargetRange(range);
  if (!m_grid || !range) return;
  // The current cell is noted before the sheet grows and gone back to afterwards, so sizing the
  // sheet does not move the user's position.
  POINT current{0, 0};
  m_grid->GetCurrentCell(&current, -1);
  EnsureSize(range->bottom, range->right);
  // The grid answers the current cell plus one.
  m_grid->GotoSheetCell(current.x - 1, current.y - 1, -1);
}

bool Vexa5_DX_Junction::IsRangeUsedByChart(const RECT* range) {
  if (!m_grid || !range) return false;
  return m_grid->IsRectUsedByChart(*range) != FALSE;
}

// Climbs from the grid to its outermost parent, the window that owns the progress window. Answers
// 0 when the grid has no live window.
HWND Vexa5_DX_Junction::GetOwnerWindow() {
  if (!m_grid) return 0;
  HWND top = m_grid->GetSafeHwnd();
  if (!top || !pwmessages::IsWindow(top)) return 0;
  while (HWND parent = pwmessages::GetParent(top)) top = parent;
  return top;
}

// The extent counts grid rows and columns, headings included; without a grid it is 0 by 0.
int Vexa5_DX_Junction::GetUsedExtent(int32_t* rows, int32_t* columns) {
  SIZE extent{0, 0};
  if (m_grid) m_grid->GetDataExtent(&extent, TRUE, -1);
  if (rows) *rows = extent.cy;
  if (columns) *columns = extent.cx;
  return 1;
}

void Vexa5_DX_Junction::GetSelection(RECT* out) {
  if (!out) return;
  *out = RECT{0, 0, 0, 0};
  if (!m_grid) return;
  int left = 0, right = 0;
  int32_t top = 0, bottom = 0;
  if (m_grid->GetSelectionRect(&left, &top, &right, &bottom) != 0) {
    // Without a block the current cell is what is selected.
    POINT current{0, 0};
    // The grid's answer is one above the grid position; the final step then takes off the heading.
    // An answer of 5 is grid column 4 and data column 3.
    m_grid->GetCurrentCell(&current, -1);
    left = right = current.x - 1;
    top = bottom = current.y - 1;
  }
  *out = RECT{left - 1, top - 1, right - 1, bottom - 1};
}

void Vexa5_DX_Junction::GetCurrentCell(POINT* out) {
  if (!out) return;
  *out = POINT{0, 0};
  if (!m_grid) return;
  POINT current{0, 0};
  m_grid->GetCurrentCell(&current, -1);
  *out = POINT{current.x - 2, current.y - 2};
}

// Both ends of the range are inclusive, so rows 2 to 4 make a height of 3. The vacated rows are
// not cleared: they keep their old contents until the caller writes over them. Besides a refusal,
// 0 also comes from a store that fails part-way, when lower rows may already have moved.
int Vexa5_DX_Junction::ShiftCellsDown(const RECT* range) {
  if (!m_grid || !range || range->bottom < range->top || range->right < range->left) return 0;
  const int32_t height = range->bottom - range->top + 1;
  int32_t maxRows = 0, maxColumns = 0;
  GetGridLimits(&maxRows, &maxColumns);
  int32_t usedRows = 0, usedColumns = 0;
  GetUsedExtent(&usedRows, &usedColumns);
  // Data rows and columns; the extent and the maxima count grid rows, the heading included.
  const int32_t top = std::max(range->top, 0);
  const int32_t lastUsed = usedRows - 2;
  // With a maximum of 101 grid rows the last data row is 99. A shift by 3 then makes the check
  // below start at 99 - 3 + 1 = 97, the first row that would land beyond it.
  const int32_t lastDataRow = maxRows - 2;
  const int32_t lastColumn = std::min(range->right, maxColumns - 2);
  // Nothing is used at or below the top, so there is nothing to move and the sheet is not enlarged
  // either.
  if (lastUsed < top) return 1;

  PWWinValueCell value;
  auto holdsValue = [&](int32_t c, int32_t r) {
    // One cell object serves all reads, so it is reset each time to keep the previous cell's value
    // from showing through. A failed read counts as empty.
    value.Reset();
    return m_grid->GetCellValue(c, r, &value) == 0 && value.GetValueKind() != kCellKindNone;
  };
  // A used cell that would pass the last row refuses the whole shift before anything moves.
  for (int32_t r = std::max(top, lastDataRow - height + 1); r <= lastUsed; ++r)
    for (int32_t c = range->left; c <= lastColumn; ++c)
      if (holdsValue(c, r)) return 0;

  // With 11 used grid rows and a height of 3 this is 14. The last used data row, 9, then goes to
  // grid row 9 + 3 + 1 = 13, the last of the 14.
  const int32_t newRows = std::min(usedRows + height, maxRows);
  const int32_t newColumns = std::min(std::max(usedColumns, range->right + 2), maxColumns);
  // EnsureSize answers 1 even when rows could not be appended, so the row count is read again
  // before any cell is overwritten.
  if (!EnsureSize(newRows - 1, newColumns - 1) || m_grid->GetSheetRowCount(-1) < newRows) return 0;
  // From the bottom up, so that each row is read before another lands on it. Downwards with a
  // height of 1, row 0 would overwrite row 1 before row 1 had moved.
  for (int32_t r = lastUsed; r >= top; --r) {
    // The grid row it moves to; past the sheet lie only empty cells, which stay.
    const int32_t to = r + height + 1;
    if (to >= newRows) continue;
    for (int32_t c = range->left; c <= lastColumn; ++c) {
      value.Reset();
      if (m_grid->GetCellValue(c, r, &value) == 0) {
        // The cell still carries its old place; only its position is changed, so the rest of what
        // was read goes along with the value.
        value.SetColumn(c + 1);
        value.SetRow(to);
        if (m_grid->SetCellFromValue(value, FALSE) != 0) return 0;
      } else {
        // An empty cell moves as an empty cell.
        m_grid->ClearCell(c + 1, to);
      }
    }
  }
  return 1;
}

const char16_t* Vexa5_DX_Junction::GetSettingsPath() {
  // The text is static and shared by all junctions: the pointer answered holds only until the next
  // call.
  static std::u16string path;
  QString folder = pwfile::DataFolder();
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  path = (folder + QString::fromUtf16(kSettingsFileName)).toStdU16String();
  return path.c_str();
}

int Vexa5_DX_Junction::AddSheet() {
  if (!m_grid) return 0;
  m_grid->NewSheet();
  return 1;
}

// Answers the previous state, so that a nested transfer can put it back.
int32_t Vexa5_DX_Junction::BeginProgress(int32_t on, const char16_t* caption) {
  const int32_t previous = m_progressState;
  m_progressState = on;
  // Multiplied in 64 bits so that a large range cannot overflow. Spans of 10 by 9 give 90 and run
  // under the wait cursor; 10 by 10 give 100 and bring up the window, if there is one.
  const int64_t cells = int64_t(m_targetRange.right - m_targetRange.left) *
                        int64_t(m_targetRange.bottom - m_targetRange.top);
  const bool underCursor = (cells >= 0 && cells <= 99) || !m_progress;
  if (on) {
    if (underCursor) {
      // A repeated start keeps the cursor already held instead of stacking another.
      if (!m_waitCursor) m_waitCursor = std::make_unique<CWaitCursor>();
      m_waitCursorFlag = 1;
    } else {
      m_waitCursorFlag = 0;
      m_progress->SetProgress(0);
      m_progress->Show(true, GetOwnerWindow(),
                       caption ? QString::fromUtf16(caption) : QString());
      m_windowShown = true;
    }
  } else {
    m_waitCursor.reset();
    m_waitCursorFlag = 0;
    // The window is shared by the application, so it is hidden only when this junction showed it.
    if (m_progress && m_windowShown) {
      m_progress->SetProgress(0);
      m_progress->Show(false, GetOwnerWindow(), QString());
      m_windowShown = false;
    }
  }
  return previous;
}

void Vexa5_DX_Junction::StepProgress(int32_t percent) {
  // Qt's override cursor stays until it is restored, so the wait cursor needs no refresh.
  if (m_waitCursorFlag || !m_progress) return;
  m_progress->SetProgress(percent);
}

// 0 asks the filter to stop. Under the wait cursor there is nothing to cancel with, so the answer
// is 1.
int Vexa5_DX_Junction::ContinueProgress() {
  if (m_waitCursorFlag || !m_progress) return 1;
  return m_progress->IsCancelled() ? 0 : 1;
}
