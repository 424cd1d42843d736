/*
 * Imports and exports data files through the Open Exchange library, with a junction on the sheet's
 * side. The library calls share one environment, which the constructor opens. An import opens the
 * file, settles the range, makes room in the sheet and hands each record's values to PutCell. An
 * export first measures the columns to give each one kind, defines the library's variables from
 * that, and then writes row by row, converting cells whose kind differs from their column's.
 * Exported cell dates are seconds, which become the library's day numbers on the way out.
 */
#include "exchange/dx_open_exchange_filter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <vector>

#include <QString>

#include "exchange/dx_errors.h"
#include "exchange/dx_junction.h"
#include "exchange/filter_makers.h"
#include "exchange/open_exchange.h"
#include "platform/codepage/codepage.h"
#include "platform/locale/locale.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

namespace {

constexpr int32_t kStrImportCaption = 546;
constexpr int32_t kStrExportCaption = 667;
constexpr int32_t kStrOverwriteChart = 4036;
constexpr int32_t kStrDataTooLarge = 983;
constexpr int kHeadingCapacity = 256;
constexpr int kNameBytes = 256;
// Bounds one value read from the library; the import buffer has one byte more for the terminator.
constexpr int kValueBytes = 4096;
constexpr int kLocaleCapacity = 255;
constexpr int kMaxTextBytes = 259;
constexpr double kSecondsPerDay = 86400.0;
// Added after cell seconds are divided into days, so second 0 is day 1462. The junction's default
// date offset has the same value.
constexpr double kDayOf1904 = 1462.0;

QString LoadText(int32_t id) { return pwresources::LoadStringResource(id).value_or(QString()); }

std::u16string ProgressCaption(int32_t stringId, const char16_t* path) {
  return QStringLiteral("%1 - %2").arg(LoadText(stringId), QString::fromUtf16(path)).toStdU16String();
}

// Rows between two progress reports, about a tenth of the count. 50 rows give 5 and 5000 give 99;
// 7 rows would give 0, which is raised to 1 because the callers use the step as a modulus.
int32_t ProgressStep(int32_t count) {
  const int32_t step = count / 10;
  return step > 100 ? 99 : std::max(step, 1);
}

OpenExchangeLibrary& Oex() { return OpenExchange(); }
int32_t Env() { return OexEnvironment(); }

void CloseAll() {
  Oex().OEX_CloseFiles(Env());
  CloseOexEnvironment();
}

// The one byte of a locale item's first character in code page 932; none when it has no one-byte
// code there.
std::optional<char> LocaleChar(LCTYPE item) {
  bool ok = false;
  const QString value = pwlocale::LocaleInfo(LOCALE_USER_DEFAULT, item, &ok).left(kLocaleCapacity);
  if (!ok || value.isEmpty()) return std::nullopt;
  bool mapped = false;
  // Only the first character is converted, so a longer currency sign is represented by its first
  // character. A character with a two-byte code is refused, because the library's setters take a
  // single char.
  const QByteArray byte = pwcodepage::FromUnicode(932, QStringView(value).left(1), &mapped);
  if (!mapped || byte.size() != 1) return std::nullopt;
  return byte[0];
}

QString NameFromLibrary(const char* bytes) {
  const QByteArray narrow(bytes);
  return pwcodepage::ToUnicode(932, narrow);
}

// Code 5 lies inside the date codes but is the boolean, so it is left out here and counted as a
// number.
bool IsDateKind(int32_t type) { return type == 4 || (type >= 6 && type <= 17); }

}  // namespace

// Codes that are neither number nor date, the empty cell among them, count as text. Currency (18)
// would too, so the export turns it into a plain number before asking. When counts is given, the
// entry at the kind's index goes up by one, so the caller must zero the array first.
int32_t OexKindOfCellType(int32_t type, int32_t* counts) {
  int32_t kind = kOexKindString;
  if (type == 1 || type == 3 || type == 5)
    kind = kOexKindNumber;
  else if (IsDateKind(type))
    kind = kOexKindDate;
  if (counts) ++counts[kind];
  return kind;
}

// Formats fall into three kinds: 0 for a date, 1 for a time, 2 for both. Type 10 gives kind 1 with
// hours, minutes and seconds. For a type that is no date the outputs are left untouched, and the
// pattern points to a literal that the caller must not free.
int32_t DateFormatForType(int32_t type, int32_t* formatKind, const char** pattern) {
  if (!IsDateKind(type)) return kDXErrCancelled;
  int32_t kind = 0;
  const char* text = nullptr;
  switch (type) {
    case 4: text = "%m/%d/%Y"; break;
    case 7: case 13: text = "%d %B"; break;
    case 8: case 14: text = "%B %Y"; break;
    case 9: case 11: case 15: case 17: text = "%m/%d/%Y %0H:%0M:%0S"; kind = 2; break;
    case 10: case 16: text = "%0H:%0M:%0S"; kind = 1; break;
    case 6: case 12: text = "%d/%B%Y"; break;
    default: return kDXErrCancelled;
  }
  if (formatKind) *formatKind = kind;
  if (pattern) *pattern = text;
  return 0;
}

bool TextToOexDate(const std::u16string& text, double* dayNumber) {
  int month = 0, day = 0, year = 0;
  const QByteArray narrow = QString::fromStdU16String(text).toLatin1();
  // All three numbers must be there, month first. Text after them is ignored, so "12/31/1999
  // 10:00" reads as 12/31/1999.
  if (std::sscanf(narrow.constData(), "%d/%d/%d", &month, &day, &year) != 3) return false;
  double date = 0;
  // The library has the last word on whether the month, day and year form a date; dayNumber is
  // written only when it accepts them.
  if (Oex().OEX_MdyToIdate(Env(), month, day, year, &date) < 0) return false;
  *dayNumber = date;
  return true;
}

std::u16string OexDateToText(double dayNumber) {
  int32_t month = 0, day = 0, year = 0;
  if (Oex().OEX_IdateToMdy(Env(), dayNumber, &month, &day, &year) < 0) return {};
  char text[64];
  // Month first, the order TextToOexDate reads. Two digits are a minimum, so a year such as 1999
  // keeps all four.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", month, day, year);
  return QString::fromLatin1(text).toStdU16String();
}

// Returns the kind under which the value is to be written, which is the column's kind when a
// conversion exists and missing otherwise. Equal kinds are not handled and also come out as
// missing, so a cell that already fits its column must not be sent here unless that is wanted.
int32_t ConvertForColumn(int32_t cellKind, int32_t columnKind, OexValue* value) {
  // Numbers and dates are held in the same double, so only the kind changes and the value stays as
  // it is.
  if ((cellKind == kOexKindNumber && columnKind == kOexKindDate) ||
      (cellKind == kOexKindDate && columnKind == kOexKindNumber))
    return columnKind;
  if (columnKind == kOexKindString && cellKind == kOexKindNumber) {
    char text[512];
    // Six decimals are written, so 1.5 becomes "1.500000". The largest double needs a little over
    // 300 characters and fits the buffer.
    std::snprintf(text, sizeof text, "%f", value->number);
    value->text = QString::fromLatin1(text).toStdU16String();
    return kOexKindString;
  }
  if (columnKind == kOexKindString && cellKind == kOexKindDate) {
    // Seconds become a day number: 86400 seconds give 1 + 1462 = 1463.
    value->text = OexDateToText(value->number / kSecondsPerDay + kDayOf1904);
    return kOexKindString;
  }
  if (cellKind == kOexKindString && columnKind == kOexKindNumber) {
    const std::wstring wide = QString::fromStdU16String(value->text).toStdWString();
    // Reads the number at the start of the text; a text that does not start with one gives 0, not
    // a missing value.
    value->number = std::wcstod(wide.c_str(), nullptr);
    return kOexKindNumber;
  }
  if (cellKind == kOexKindString && columnKind == kOexKindDate) {
    double day = 0;
    if (!TextToOexDate(value->text, &day)) return kOexKindMissing;
    // The reverse of the date to text step: day 1463 gives (1463 - 1462) * 86400 = 86400 seconds.
    value->number = (day - kDayOf1904) * kSecondsPerDay;
    return kOexKindDate;
  }
  return kOexKindMissing;
}

DX_OpenExchangeFilter::DX_OpenExchangeFilter() {
  // An environment left open by an earlier export is closed, not lost.
  CloseOexEnvironment();
  if (OpenOexEnvironment() > 0) Oex().OEX_OleNoInit(Env());
}

DX_OpenExchangeFilter::~DX_OpenExchangeFilter() = default;

// Passes the user's regional separators and date order to the library. An item that cannot be read
// or has no one-byte form is skipped, which leaves the library's own setting in force.
void DX_OpenExchangeFilter::ApplyLocaleTextOptions() {
  OpenExchangeLibrary& oex = Oex();
  const int32_t env = Env();
  bool ok = false;
  const QString order = pwlocale::LocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IDATE, &ok);
  bool isNumber = false;
  const int value = order.toInt(&isNumber);
  // Windows numbers the date orders from 0 and the library is given them from 1: a day-first
  // locale reports "1" and is passed on as 2.
  if (ok && isNumber) oex.OEX_TxtDateOrder(env, value + 1);
  if (const auto c = LocaleChar(LOCALE_SDATE)) oex.OEX_TxtDatePunct(env, *c);
  if (const auto c = LocaleChar(LOCALE_SDECIMAL)) oex.OEX_TxtDecimalPoint(env, *c);
  if (const auto c = LocaleChar(LOCALE_STHOUSAND)) oex.OEX_Txt000Punct(env, *c);
  oex.OEX_TxtCenturyCutoff(env, 20);
  oex.OEX_TxtWriteCentury(env, 1);
  if (const auto c = LocaleChar(LOCALE_SCURRENCY)) oex.OEX_TxtCurrencyMark(env, *c);
  oex.OEX_UseGFormat(env, 0);
  oex.OEX_SetWksMinStrWidth(env, 255);
  oex.OEX_SetWksUseNullCol(env, 1);
}

// Answers the row count on success, so the caller must treat only a negative answer as a failure.
// The failing paths close the files and the environment themselves.
int32_t DX_OpenExchangeFilter::OpenOexInput(int32_t type) {
  OpenExchangeLibrary& oex = Oex();
  const QByteArray narrow = OexPath(QString::fromUtf16(path));
  if (narrow.isEmpty() || oex.OEX_OpenInputFile(Env(), type, narrow.constData()) < 0) {
    CloseAll();
    return kDXErrAccessDenied;
  }
  // The text options are set before the dictionary is read, so they are already in force when the
  // library works out the columns.
  ApplyLocaleTextOptions();
  columnCount = oex.OEX_ReadDict(Env());
  if (columnCount < 0) {
    columnCount = 0;
    CloseAll();
    return kDXErrUnknownFormat;
  }
  rowCount = oex.OEX_GetNCases(Env());
  // The library may not know the number of cases. The sheet's row limit then stands in for it, or
  // 1 without a limit, and the import loop ends earlier when the records run out.
  if (rowCount < 0) {
    int32_t maxRows = 0, maxColumns = 0;
    rowCount = junction && junction->GetLimits(&maxRows, &maxColumns) && maxRows > 0 ? maxRows : 1;
  }
  // The whole file is selected at first, zero-based and inclusive: 5 columns and 100 rows give {0,
  // 0, 4, 99}. The range dialog can change it.
  range = RECT{0, 0, columnCount - 1, rowCount - 1};
  return rowCount;
}

int32_t DX_OpenExchangeFilter::OpenForImport(int32_t type, DX_Junction* target, const char16_t* file,
                                             int32_t row, int32_t column) {
  if (const int32_t rc = BeginImport(DXFilterClass::kOpenExchange, type, target, file, row, column))
    return rc;
  return ImportOex();
}

int32_t DX_OpenExchangeFilter::ImportOex() {
  OpenExchangeLibrary& oex = Oex();
  // 1.
  if (const int32_t rc = OpenOexInput(fileType); rc < 0) return rc;
  // 2.
  if (junction->IsInteractive()) {
    // Runs after the input is open because the column and row counts come from the file. Leaving
    // here must therefore close the library again.
    if (!RunImportRangeDialog()) {
      CloseAll();
      return kDXErrCancelled;
    }
    const RECT asked{startColumn + 1, startRow + 1, startColumn + range.right - range.left,
                     startRow + range.bottom - range.top};
    if (junction->IsRangeUsedByChart(&asked) &&
        pwui::MessageBox(junction->GetOwnerWindow(), LoadText(kStrOverwriteChart), QString(),
                         MB_YESNO | MB_ICONQUESTION) != IDYES) {
      CloseAll();
      return kDXErrCancelled;
    }
  }
  const auto selected = [this](int32_t v) { return range.left <= v && v <= range.right; };
  for (int32_t v = 0; v < columnCount; ++v) oex.OEX_SetVarSelect(Env(), v, selected(v) ? 1 : 0);
  // 3.
  const int32_t width = range.right - range.left + 1;
  const int32_t height = range.bottom - range.top + 1;
  // A count, not an index: starting at row 2 with 10 rows, the sheet needs 12.
  int32_t neededRows = startRow + height;
  int32_t neededColumns = startColumn + width;
  int32_t maxRows = 0, maxColumns = 0;
  const bool limited = junction->GetLimits(&maxRows, &maxColumns) != 0;
  // Data that does not fit only brings up a message. The import goes on with the counts cut to the
  // sheet's limits.
  if (limited && (maxRows < neededRows || maxColumns < neededColumns ||
                  RangeCutBySheet(rowCount, columnCount, maxRows, maxColumns))) {
    pwui::MessageBox(junction->GetOwnerWindow(), LoadText(kStrDataTooLarge), QString(),
                     MB_OK | MB_ICONEXCLAMATION);
    neededRows = std::min(neededRows, maxRows);
    neededColumns = std::min(neededColumns, maxColumns);
  }
  int32_t usedRows = 0, usedColumns = 0;
  if (junction->GetUsedExtent(&usedRows, &usedColumns)) {
    usedRows = std::max(usedRows - 1, 0);
    usedColumns = std::max(usedColumns - 1, 0);
    // Inserting moves the used rows down, so they add to the need: 12 rows needed and 30 used ask
    // for 42. Overwriting asks for the larger of the two, here 30.
    neededRows = insertMode ? neededRows + usedRows : std::max(neededRows, usedRows);
    neededColumns = std::max(neededColumns, usedColumns);
  }
  const RECT target{startColumn, startRow, startColumn + range.right - range.left,
                    startRow + range.bottom - range.top};
  junction->BeforeImportChanges(&target, firstRowAsLabels, insertMode);
  // Growth comes before the shift and the first cell, so a refusal ends the import with no cell
  // moved or written.
  if (!junction->EnsureSize(neededRows, neededColumns)) {
    CloseAll();
    return kDXErrNoMemory;
  }
  // 4. The names are headings, not a row: every imported case takes a row of the shift.
  if (insertMode) {
    // The shifted block is cut at the sheet's last row and column, which are one less than the
    // counts. Without limits INT32_MAX leaves it uncut.
    const RECT shifted{startColumn, startRow,
                       std::min(startColumn + range.right - range.left, limited ? maxColumns - 1 : INT32_MAX),
                       std::min(startRow + range.bottom - range.top, limited ? maxRows - 1 : INT32_MAX)};
    if (!junction->ShiftCellsDown(&shifted)) {
      CloseAll();
      return kDXErrNoMemory;
    }
  }
  // 5.
  const std::u16string caption = ProgressCaption(kStrImportCaption, path);
  // Progress starts after the last early return, so no failure path above has to switch it off.
  junction->BeginProgress(1, caption.c_str());
  const int32_t step = ProgressStep(rowCount);
  oex.OEX_InitReadOnly(Env());
  // 6.
  if (firstRowAsLabels) {
    int32_t column = startColumn;
    for (int32_t v = 0; v < columnCount; ++v) {
      // Columns outside the range take no heading place: with columns 2 to 4 chosen, their names
      // go to startColumn and the two after it.
      if (!selected(v)) continue;
      char name[kNameBytes] = {};
      oex.OEX_GetVarName(Env(), v, name, kNameBytes);
      // Ends the name even if the library filled all 256 bytes.
      name[kNameBytes - 1] = 0;
      const std::u16string heading = NameFromLibrary(name).toStdU16String();
      junction->PutHeading(column++, heading.c_str(), 1);
    }
  }
  // 7.
  bool readError = false;
  std::vector<char> data(kValueBytes + 1);
  int32_t row = startRow;
  for (int32_t j = 0; j < rowCount && junction->ContinueProgress(); ++j) {
    if (j % step == 0 && rowCount > 0) junction->StepProgress(int32_t(int64_t(j) * 100 / rowCount));
    // The call takes no record index, so records before range.top must be read and dropped to
    // reach the range.
    const int32_t read = oex.OEX_ReadRecord(Env());
    if (read != 0) {
      // Any nonzero answer ends the loop, but only -2 makes the import report a failure. Rows
      // already stored stay in the sheet.
      if (read == -2) readError = true;
      break;
    }
    if (j < range.top || j > range.bottom) continue;
    int32_t column = startColumn;
    bool stored = false;
    for (int32_t v = range.left; v <= range.right; ++v, ++column) {
      // Cleared for each value, so that a short one is not followed by bytes of the value before
      // it.
      std::fill(data.begin(), data.end(), '\0');
      int32_t kind = kOexKindMissing;
      const int32_t answer = oex.OEX_GetVarData(Env(), v, data.data(), kValueBytes, &kind);
      data[kValueBytes] = 0;
      // A value that cannot be read leaves its cell unwritten and marks the import as failed,
      // while the remaining columns still land in their own places.
      if (answer == -1) {
        readError = true;
        continue;
      }
      if (answer == 1) kind = kOexKindMissing;
      const size_t bytes = std::strlen(data.data());
      // A text that begins with the delimiter is taken as an empty field and stored as a missing
      // value. An empty text is not caught here and stays a text of length 0.
      if (kind == kOexKindString && bytes > 0 && char16_t(uint8_t(data[0])) == delimiter)
        kind = kOexKindMissing;
      int32_t decimals = oex.OEX_GetVarNDec(Env(), v);
      if (decimals < 0) decimals = 0;
      DXCellType type = kDXCellEmpty;
      DXCellInfo info;
      // Replaces the "not given" default, so every imported cell states its decimals.
      info.decimals = 0;
      switch (kind) {
        case kOexKindNumber:
          // Decimals choose the cell type: 2 decimals give a plain number with 2, none gives
          // format 12.
          type = decimals > 0 ? kDXCellNumber : kDXCellNumberFormat12;
          info.textLength = 8;
          info.decimals = uint16_t(decimals);
          break;
        case kOexKindDate:
          type = kDXCellDate;
          info.textLength = 8;
          break;
        case kOexKindString:
          type = kDXCellText;
          // The value goes over as narrow bytes with their length, since textIsWide stays 0.
          info.textLength = int16_t(std::min<size_t>(bytes, INT16_MAX));
          break;
        default: break;
      }
      stored = junction->PutCell(row, column, data.data(), type, &info) != 0;
    }
    if (stored) ++row;
  }
  // 8.
  const int32_t closed = oex.OEX_CloseFiles(Env());
  CloseOexEnvironment();
  junction->BeginProgress(0, nullptr);
  // A read error outranks the library's closing answer, which is returned only when all values
  // were read.
  return readError ? kDXErrFilterFailed : closed;
}

int32_t DX_OpenExchangeFilter::Export(int32_t type, DX_Junction* source, const char16_t* file,
                                      const RECT* cells, int32_t flags) {
  if (const int32_t rc = BeginExport(DXFilterClass::kOpenExchange, type, source, file, cells, flags))
    return rc;
  return WriteOex();
}

int32_t DX_OpenExchangeFilter::WriteOex() {
  OpenExchangeLibrary& oex = Oex();
  const bool type10 = fileType == kDXFileTypeOexFields10;
  // 1.
  ApplyLocaleTextOptions();
  columnCount = range.right;
  // 2.
  if (junction->IsInteractive() && !RunExportRangeDialog()) return kDXErrCancelled;
  // The row labels' column is no variable of type 10 in either mode, so it is no column either.
  if (type10 && range.left == -1) range.left = 0;
  // 3.
  if (range.top == -1) {
    // Row -1 holds the headings and is no data row, so it becomes a flag and the data starts at
    // row 0.
    range.top = 0;
    includeColumnLabels = 1;
  }
  if (range.left == -1) includeRowLabels = 1;
  if (type10) includeRowLabels = 0;
  // The label column adds one only when the range does not already count it: -1 to 3 is 5 columns,
  // and 0 to 3 with row labels is 4 + 1 = 5.
  const int32_t width = range.right - range.left + 1 + (includeRowLabels && range.left >= 0 ? 1 : 0);
  // 4.
  if (width <= 0 || oex.OEX_InitUserDict(Env(), width) < 0) return kDXErrException;
  // One kind for each output variable, in the order of k. The row loop reads them back by the same
  // index.
  m_kinds.reset(new (std::nothrow) int16_t[size_t(width)]());
  if (!m_kinds) return kDXErrNoMemory;
  const auto fail = [this](int32_t code) {
    CloseAll();
    m_kinds.reset();
    return code;
  };
  // 5.
  const int32_t firstColumn = includeRowLabels ? -1 : 0;
  // Tells which columns are exported. With labels and a range of 2 to 4, columns -1, 2, 3 and 4
  // pass and become variables 0 to 3. The row loop must use the same test, or values would land in
  // the wrong variable.
  const auto written = [this](int32_t x) {
    return (range.left <= x && x <= range.right) || (x == -1 && includeRowLabels);
  };
  int32_t k = 0;
  for (int32_t x = firstColumn; x <= range.right; ++x) {
    // The check on k keeps the index inside m_kinds, which has width entries.
    if (!written(x) || k >= width) continue;
    char16_t heading[kHeadingCapacity] = {};
    junction->GetHeading(x, heading, kHeadingCapacity, 1);
    heading[kHeadingCapacity - 1] = 0;
    int32_t columnWidth = 0, decimals = 0;
    // A variable has one kind for the whole file, so the column is scanned before the variable is
    // defined.
    const int32_t kind = MeasureExportColumn(x, &columnWidth, &decimals);
    m_kinds[size_t(k)] = int16_t(kind);
    const QByteArray name = OexText(QString::fromUtf16(heading));
    if (oex.OEX_AddUserVar(Env(), k, name.constData(), kind, columnWidth, decimals) < 0)
      return fail(kDXErrAccessDenied);
    ++k;
  }
  // 6.
  if (!HasFieldNames(fileType)) oex.OEX_SetWksWriteHeading(Env());
  // 7.
  const QByteArray narrow = OexPath(QString::fromUtf16(path));
  if (narrow.isEmpty() || oex.OEX_OpenOutFile(Env(), fileType, narrow.constData()) < 0)
    return fail(kDXErrAccessDenied);
  // 8.
  const std::u16string caption = ProgressCaption(kStrExportCaption, path);
  junction->BeginProgress(1, caption.c_str());
  // A single row would give 0 here; 1 keeps the percentage from dividing by zero.
  const int32_t n = std::max(1, range.bottom - range.top);
  const int32_t step = ProgressStep(n);
  // 9.
  if (includeColumnLabels && !HasFieldNames(fileType) && !IsTextFileType(fileType)) {
    oex.OEX_WriteWksText(Env(), "", 0, 0);
    oex.OEX_WriteVnames(Env());
  }
  // 10.
  try {
    for (int32_t r = range.top; r <= range.bottom && junction->ContinueProgress(); ++r) {
      if ((r - range.top) % step == 0) junction->StepProgress(int32_t(int64_t(r + 1) * 100 / n));
      bool any = false;
      k = 0;
      for (int32_t x = firstColumn; x <= range.right; ++x) {
        if (!written(x) || k >= width) continue;
        const void* data = nullptr;
        DXCellType type = kDXCellEmpty;
        uint16_t info[kDXCellInfoOutCount] = {};
        // A cell the junction refuses is treated as empty and written as missing.
        if (!junction->GetCell(r, x, &data, &type, info)) type = kDXCellEmpty;
        // The kind lookup would count a currency as text, though its value is a number.
        if (type == kDXCellCurrency) type = kDXCellNumber;
        const int32_t columnKind = m_kinds[size_t(k)];
        const int32_t cellKind = OexKindOfCellType(type);
        OexValue value;
        int32_t kind = cellKind;
        if (type == kDXCellEmpty) {
          // An empty cell is a missing value of any kind, never a text or a zero.
          kind = kOexKindMissing;
        } else if (cellKind == kOexKindString) {
          value.text = data ? static_cast<const char16_t*>(data) : u"";
        } else if (data) {
          std::memcpy(&value.number, data, sizeof value.number);
        }
        // Needs care when the cell does not match its column, and for text cells in any case. The
        // junction's own text is preferred.
        if (kind != kOexKindMissing && (cellKind != columnKind || type == kDXCellText)) {
          const char16_t* text = nullptr;
          if (junction->GetCellText(r, x, &text) && text && *text) {
            value.text = text;
            kind = kOexKindString;
          } else {
            // Reached when the junction has no text to give. An empty text cell in a text column
            // becomes missing here, because equal kinds have no conversion.
            kind = ConvertForColumn(cellKind, columnKind, &value);
          }
        }
        switch (kind) {
          case kOexKindNumber: oex.OEX_SetVarDouble(Env(), k, value.number); break;
          case kOexKindString: {
            // The limit of 259 counts encoded bytes, not characters.
            const QByteArray bytes = OexText(QString::fromStdU16String(value.text)).left(kMaxTextBytes);
            oex.OEX_SetVarData(Env(), k, bytes.constData());
            break;
          }
          case kOexKindDate: {
            int32_t formatKind = 0;
            const char* pattern = nullptr;
            // The format follows the cell's type, not the column's. A cell that is no date, such
            // as a number in a date column, sets no format.
            if (DateFormatForType(type, &formatKind, &pattern) == 0)
              oex.OEX_SetDateFmt(Env(), formatKind, 3, pattern);
            // 172800 seconds are 2 days and go out as day 1464.
            const double day = value.number / kSecondsPerDay + kDayOf1904;
            oex.OEX_SetVarData(Env(), k, &day);
            break;
          }
          default: oex.OEX_SetVarMissing(Env(), k); break;
        }
        any = true;
        ++k;
      }
      // A record is written only if at least one variable was set for the row.
      if (any) oex.OEX_WriteRecord(Env());
    }
  } catch (...) {
    // 11.
    m_kinds.reset();
    junction->BeginProgress(0, nullptr);
    oex.OEX_CloseFiles(Env());
    return kDXErrException;
  }
  // 12.
  const int32_t result = oex.OEX_CloseFiles(Env());
  m_kinds.reset();
  junction->BeginProgress(0, nullptr);
  return result;
}

// Chooses the kind, width and decimals of one exported column by reading its cells. Number or date
// is kept only when every cell read has that kind; otherwise the column is text.
int32_t DX_OpenExchangeFilter::MeasureExportColumn(int32_t column, int32_t* width, int32_t* decimals) {
  // 1.
  *width = 0;
  *decimals = 0;
  // A range that begins at the heading row is measured from row 0, so that a heading does not turn
  // a numeric column into text.
  const int32_t firstRow = range.top == -1 && range.bottom >= 0 ? 0 : range.top;
  int32_t usedRows = 0, usedColumns = 0;
  junction->GetUsedExtent(&usedRows, &usedColumns);
  // A column or first row beyond the used extent has nothing to measure and becomes text of width
  // 0.
  if (usedColumns < column || usedRows < firstRow) return kOexKindString;
  // 2.
  int32_t counts[5] = {};
  int32_t widest = 0;
  uint16_t info[kDXCellInfoOutCount] = {};
  DXCellType lastType = kDXCellEmpty;
  int32_t uniformKind = -1;
  bool mixed = false;
  int32_t r = firstRow;
  for (; r <= range.bottom; ++r) {
    const void* data = nullptr;
    DXCellType type = kDXCellEmpty;
    if (!junction->GetCell(r, column, &data, &type, info)) break;
    if (type == kDXCellCurrency) type = kDXCellNumber;
    lastType = type;
    const int32_t kind = OexKindOfCellType(type, counts);
    if (uniformKind == -1) uniformKind = kind;
    // The first cell of another kind settles the matter: two numbers followed by a date make a
    // text column, and the rest need not be read.
    if (kind != uniformKind) {
      ++counts[kOexKindString];
      mixed = true;
      break;
    }
    widest = std::max<int32_t>(widest, info[0]);
  }
  int32_t result = kOexKindString;
  // Without a mix at most one of the two counts below is nonzero. If no cell could be read both
  // are 0 and the column stays text.
  if (!mixed && counts[kOexKindString] == 0) {
    if (counts[kOexKindNumber] > 0)
      result = kOexKindNumber;
    else if (counts[kOexKindDate] > 0)
      result = kOexKindDate;
  }
  if (result == kOexKindString) {
    // 4.
    *width = GetWidestColumnText(column);
    return result;
  }
  *width = widest;
  *decimals = info[1];
  // 3.
  const DXCellType exact = result == kOexKindNumber ? kDXCellNumber : kDXCellDate;
  if (lastType != exact) {
    const int32_t more = range.bottom - range.top;
    for (int32_t i = 0, row = r; i < more; ++i, ++row) {
      const void* data = nullptr;
      DXCellType type = kDXCellEmpty;
      if (!junction->GetCell(row, column, &data, &type, info)) {
        *width = 0;
        *decimals = 0;
        break;
      }
      if (type == exact) {
        *width = info[0];
        *decimals = info[1];
        break;
      }
    }
  }
  return result;
}

void InstallDXOpenExchangeFilter() {
  // The table holds a maker, so each use builds a new filter, whose constructor starts with a
  // fresh environment.
  SetDXFilterMaker(DXFilterClass::kOpenExchange, [] { return std::make_unique<DX_OpenExchangeFilter>(); });
}
