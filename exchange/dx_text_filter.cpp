#include "exchange/dx_text_filter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "exchange/dx_errors.h"
#include "exchange/dx_junction.h"
#include "exchange/dx_text_lines.h"
#include "exchange/dx_text_records.h"
#include "exchange/filter_makers.h"
#include "platform/file/safe_file.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

namespace {

constexpr int32_t kStrImportCaption = 546;   // "ファイルのインポート"
constexpr int32_t kStrExportCaption = 667;   // "ファイルのエクスポート"
constexpr int32_t kStrOverwriteChart = 4036;
constexpr int32_t kStrDataTooLarge = 983;
constexpr int32_t kStrNotText = 5117;
// Said when string 5117 cannot be loaded.
constexpr char kNotTextFallback[] = "このファイルはテキスト形式ではないため、インポートできません。";
constexpr int kHeadingCapacity = 256;
// The line end and the mark are not counted: every line written reads back as one line.
constexpr size_t kMaxLineTextBytes = size_t(kDXMaxLineBytes) - 2;

QString LoadText(int32_t id) { return pwresources::LoadStringResource(id).value_or(QString()); }

std::u16string ProgressCaption(int32_t stringId, const char16_t* path) {
  return QStringLiteral("%1 - %2")
      .arg(LoadText(stringId), QString::fromUtf16(path))
      .toStdU16String();
}

// Delimiters are compared as bytes; one outside ASCII matches no byte of a file.
char NarrowDelimiter(char16_t delimiter) { return delimiter < 0x80 ? char(delimiter) : '\0'; }

int32_t ProgressStep(int32_t count) {
  const int32_t step = count / 10;
  return step > 100 ? 99 : std::max(step, 1);
}

// A text as one field of an exported line: quoted when it holds the delimiter, a quote or a line
// end, or begins with a blank, so that it reads back as the one text it is.
QByteArray ExportField(const QString& text, char16_t delimiter) {
  const QByteArray bytes = text.toUtf8();
  const bool quote = text.contains(QChar(delimiter)) || text.contains(u'"') ||
                     text.contains(u'\r') || text.contains(u'\n') || text.startsWith(u' ');
  if (!quote) return bytes;
  QByteArray out;
  out.reserve(bytes.size() + 2);
  out.append('"');
  for (const char c : bytes) {
    if (c == '"') out.append('"');
    out.append(c);
  }
  out.append('"');
  return out;
}

}  // namespace

DX_TextFilter::DX_TextFilter() = default;

DX_TextFilter::~DX_TextFilter() { CloseTextFile(); }

void DX_TextFilter::ApplyLocaleTextOptions() {}

void DX_TextFilter::CloseTextFile() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

int32_t DX_TextFilter::OpenTextFile() {
  CloseTextFile();
  m_file = DXOpenTextFile(path);
  return m_file ? 0 : kDXErrAccessDenied;
}

int32_t DX_TextFilter::OpenForImport(int32_t type, DX_Junction* target, const char16_t* file,
                                     int32_t row, int32_t column) {
  if (const int32_t rc = BeginImport(DXFilterClass::kText, type, target, file, row, column))
    return rc;
  return ImportText();
}

char16_t DX_TextFilter::DetectDelimiter() {
  if (OpenTextFile() != 0) return 0;
  DXTextRecordReader reader(m_file, DXLineEndStyle(), DXFieldRules{});
  std::string first;
  reader.Next(&first);
  CloseTextFile();
  int commas = 0, tabs = 0;
  CountDXCommasAndTabs(first, &commas, &tabs);
  if (tabs > commas) return u'\t';
  if (commas > 0) return u',';
  return 0;
}

int32_t DX_TextFilter::CountRecords() {
  std::FILE* file = DXOpenTextFile(path);
  if (!file) return -1;
  DXFieldRules rules;
  rules.delimiter = NarrowDelimiter(delimiter);
  DXTextRecordReader reader(file, DXLineEndStyle(), rules);
  std::string record;
  int32_t records = 0;
  while (reader.Next(&record)) ++records;
  std::fclose(file);
  return records;
}

int32_t DX_TextFilter::CountFields() {
  if (!m_file) return kDXErrAccessDenied;
  std::rewind(m_file);
  DXFieldRules rules;
  rules.delimiter = NarrowDelimiter(delimiter);
  DXTextRecordReader reader(m_file, DXLineEndStyle(), rules);
  std::string record;
  int32_t widest = 0;
  int measured = 0;
  for (; measured < kMeasuredLines && reader.Next(&record); ++measured)
    widest = std::max(widest, int32_t(CountDXTextRecordFields(record, rules)));
  if (measured == 0) return kDXErrFilterFailed;
  columnCount = widest;
  rowCount = CountRecords();
  return 0;
}

int32_t DX_TextFilter::ScanTextFile(int32_t) {
  ApplyLocaleTextOptions();
  if (const int32_t rc = OpenTextFile()) return rc;
  if (const int32_t rc = CountFields()) {
    CloseTextFile();
    return rc;
  }
  if (rowCount == -1) {
    int32_t maxRows = 0, maxColumns = 0;
    rowCount = junction && junction->GetLimits(&maxRows, &maxColumns) ? maxRows : 1;
  }
  range = RECT{0, 0, columnCount - 1, rowCount - 1};
  return rowCount;
}

int DX_TextFilter::MeasureSheet(int32_t delimiterCode, RECT* out) {
  if (!IsTextFileType(fileType)) {
    if (out) *out = RECT{0, 0, 0, 0};
    return 0;
  }
  delimiter = char16_t(delimiterCode);
  const int32_t scanned = ScanTextFile(fileType);
  CloseTextFile();
  if (scanned < 0) {
    if (out) *out = RECT{0, 0, 0, 0};
    return 0;
  }
  if (out) *out = range;
  return 1;
}

int32_t DX_TextFilter::ImportText() {
  // 1. An unreadable file is the filter's error, not a count.
  if (CountTextLines(path) < 0) return kDXErrAccessDenied;
  // A file that is no text in any encoding read here would fill the sheet with noise: it is
  // refused, with its own message, before anything is asked or added.
  m_encoding = GuessDXTextFileEncoding(path);
  if (m_encoding == DXTextEncoding::kNotText) return RefuseAsNoText();
  // 2.
  delimiter = DetectDelimiter();
  // The source as measured with the detected delimiter: what a silent import takes, and what
  // the dialog shows first.
  MeasureSheet(delimiter, nullptr);
  // 3.
  if (junction->IsInteractive()) {
    if (!RunImportRangeDialog()) return kDXErrCancelled;
  }
  const int32_t width = range.right - range.left + 1;
  const int32_t height = range.bottom - range.top + 1;
  if (junction->IsInteractive()) {
    // The last row and column of the target are asked about as well.
    const RECT asked{startColumn + 1, startRow + 1, startColumn + width, startRow + height};
    if (junction->IsRangeUsedByChart(&asked)) {
      const int answer = pwui::MessageBox(junction->GetOwnerWindow(), LoadText(kStrOverwriteChart),
                                          QString(), MB_YESNO | MB_ICONQUESTION);
      if (answer != IDYES) return kDXErrCancelled;
    }
  }
  // Nothing of the sheet changes before the file is known to read to its end: it may have
  // gone or gone bad while the dialog was up.
  bool replaced = false;
  if (const int32_t rc = ReadThrough(m_encoding, &replaced)) return rc;
  // 4.
  int32_t neededRows = 0, neededColumns = 0;
  NeededRowsAndColumns(height, width, &neededRows, &neededColumns);
  RECT target{startColumn, startRow, startColumn + range.right - range.left,
              startRow + range.bottom - range.top};
  if (firstRowAsLabels) target.bottom -= 1;
  // An empty file changes nothing: no step of the undo list for it.
  if (rowCount > 0) junction->BeforeImportChanges(&target, firstRowAsLabels, insertMode);
  // 5.
  // No wait cursor is up yet (the junction's progress puts it up), so none is to be taken down.
  if (!junction->EnsureSize(neededRows, neededColumns)) return kDXErrNoMemory;
  // 6.
  junction->SetTargetRange(&target);
  if (insertMode && !junction->ShiftCellsDown(&target)) return kDXErrNoMemory;
  // 7.
  const std::u16string caption = ProgressCaption(kStrImportCaption, path);
  junction->BeginProgress(1, caption.c_str());
  // 8.
  const int32_t result = ReadLines(ProgressStep(rowCount));
  // 9.
  junction->BeginProgress(0, nullptr);
  // 10.
  int32_t maxRows = 0, maxColumns = 0;
  if (junction->GetLimits(&maxRows, &maxColumns) &&
      (maxRows < neededRows || maxColumns < neededColumns ||
       RangeCutBySheet(rowCount, columnCount, maxRows, maxColumns))) {
    pwui::MessageBox(junction->GetOwnerWindow(), LoadText(kStrDataTooLarge), QString(),
                     MB_OK | MB_ICONEXCLAMATION);
  }
  // The characters the sheet got as "?" are told, after the import they belong to.
  return result == 0 && replaced ? kDXWarnCharsReplaced : result;
}

int32_t DX_TextFilter::RefuseAsNoText() {
  const QString text = pwresources::LoadStringResource(kStrNotText)
                           .value_or(QString::fromUtf8(kNotTextFallback));
  pwui::MessageBox(junction->GetOwnerWindow(), text, QString(), MB_OK | MB_ICONEXCLAMATION);
  return kDXErrCancelled;
}

int32_t DX_TextFilter::ReadThrough(DXTextEncoding encoding, bool* replaced) {
  if (replaced) *replaced = false;
  std::FILE* file = DXOpenTextFile(path);
  if (!file) return kDXErrFileNotFound;
  DXFieldRules rules;
  rules.delimiter = NarrowDelimiter(delimiter);
  DXTextRecordReader reader(file, DXLineEndStyle(), rules);
  std::string record;
  bool whole = true;
  while (reader.Next(&record)) {
    if (whole && replaced)
      whole = DXTextConvertsWhole(record, reader.hadMark() || encoding == DXTextEncoding::kUtf8);
  }
  std::fclose(file);
  if (replaced) *replaced = !whole;
  if (reader.readError()) return kDXErrFilterFailed;
  // A zero byte past the first bytes looked at: no text, as one among them is.
  if (reader.hadZeroByte()) return RefuseAsNoText();
  return 0;
}

void DX_TextFilter::NeededRowsAndColumns(int32_t height, int32_t width, int32_t* rows,
                                         int32_t* columns) {
  *rows = startRow + height - (firstRowAsLabels ? 1 : 0);
  *columns = startColumn + width;
  int32_t usedRows = 0, usedColumns = 0;
  if (junction->GetUsedExtent(&usedRows, &usedColumns)) {
    usedRows = std::max(usedRows - 1, 0);
    usedColumns = std::max(usedColumns - 1, 0);
    *rows = insertMode ? *rows + usedRows : std::max(*rows, usedRows);
    *columns = std::max(*columns, usedColumns);
  }
}

int32_t DX_TextFilter::ReadLines(int32_t step) {
  if (!IsTextFileType(fileType)) return kDXErrUnknownFormat;
  if (OpenTextFile() != 0) return kDXErrFileNotFound;
  step = std::max(step, 1);
  DXFieldRules rules;
  rules.delimiter = NarrowDelimiter(delimiter);
  rules.mergeDelimiters = mergeDelimiters != 0;
  DXTextRecordReader reader(m_file, DXLineEndStyle(), rules);
  // The file's own encoding while its cells are written; the junction's is put back after.
  const int32_t codePage = junction->GetCodePage();
  std::string record;
  int32_t result = 0;
  int32_t index = 0;
  bool first = true;
  while (junction->ContinueProgress()) {
    if (index % step == 0 && rowCount > 0)
      junction->StepProgress(int32_t(int64_t(index) * 100 / rowCount));
    if (!reader.Next(&record)) break;
    if (first) {
      first = false;
      const bool utf8 = reader.hadMark() || m_encoding == DXTextEncoding::kUtf8;
      junction->SetCodePage(utf8 ? 65001 : codePage);
    }
    if (index > range.bottom) break;
    if (index >= range.top) {
      result = ParseLine(record.data(), record.size(), index);
      if (result != 0) break;
    }
    ++index;
  }
  // A read that failed ended the loop as the end of the file would: the rest is not there.
  if (result == 0 && reader.readError()) result = kDXErrFilterFailed;
  junction->SetCodePage(codePage);
  CloseTextFile();
  return result;
}

int DX_TextFilter::ParseLine(const char* line, size_t length, int32_t index) {
  int32_t row = index - range.top + startRow;
  if (firstRowAsLabels) row -= 1;
  const bool headings = firstRowAsLabels && index == range.top;
  DXFieldRules rules;
  rules.delimiter = NarrowDelimiter(delimiter);
  rules.mergeDelimiters = mergeDelimiters != 0;
  // Kept between lines, so that a long file's fields reuse their buffers.
  std::vector<std::string>& fields = m_fields;
  SplitDXTextRecord(std::string_view(line, length), rules, columnCount, &fields);
  int32_t column = startColumn;
  static const std::string kEmpty;
  for (int32_t j = 0; j < columnCount; ++j) {
    if (j > range.right) break;
    if (j < range.left) continue;
    const std::string& field = size_t(j) < fields.size() ? fields[size_t(j)] : kEmpty;
    const int answer = junction->PutCellText(headings ? -1 : row, column, field.c_str());
    ++column;
    if (answer & 2) break;
  }
  return 0;
}

int32_t DX_TextFilter::Export(int32_t type, DX_Junction* source, const char16_t* file,
                              const RECT* cells, int32_t flags) {
  if (const int32_t rc = BeginExport(DXFilterClass::kText, type, source, file, cells, flags))
    return rc;
  return WriteText();
}

int32_t DX_TextFilter::WriteText() {
  // 1.
  ApplyLocaleTextOptions();
  columnCount = range.right;
  // 2.
  if (junction->IsInteractive()) {
    if (!RunExportRangeDialog()) return kDXErrCancelled;
  }
  // 3.
  if (range.top == -1) {
    range.top = 0;
    includeColumnLabels = 1;
  }
  // 4.
  pwfile::SafeFile out(QString::fromUtf16(path));
  if (!out.Open()) return kDXErrAccessDenied;
  QByteArray line("\xEF\xBB\xBF");
  qsizetype lineStart = 3;  // the mark is not the first line's text
  // 5.
  const int32_t firstColumn = includeRowLabels ? -1 : 0;
  auto written = [&](int32_t x) {
    return (range.left <= x && x <= range.right) || (x == -1 && includeRowLabels);
  };
  // Appends fields while the line has room; a field that does not fit ends the line's text.
  bool full = false;
  auto append = [&](const QByteArray& field, bool separated, const char* separator) {
    if (full) return;
    const size_t grown = size_t(line.size() - lineStart) + (separated ? std::strlen(separator) : 0) +
                         size_t(field.size());
    if (grown > kMaxLineTextBytes) {
      full = true;
      return;
    }
    if (separated) line.append(separator);
    line.append(field);
  };
  auto writeLine = [&]() {
    line.append("\r\n");
    const bool ok = out.Write(line);
    line.clear();
    lineStart = 0;
    full = false;
    return ok;
  };
  const QByteArray narrow = QString(QChar(delimiter)).toUtf8();
  const QByteArray headingSeparator = narrow + ' ';
  // 6.
  if (includeColumnLabels) {
    bool any = false;
    char16_t heading[kHeadingCapacity];
    for (int32_t x = firstColumn; x <= range.right; ++x) {
      if (!written(x)) continue;
      heading[0] = 0;
      junction->GetHeading(x, heading, kHeadingCapacity, 1);
      const QString text = QString::fromUtf16(heading);
      append(text.isEmpty() ? QByteArray(" ") : ExportField(text, delimiter), any,
             headingSeparator.constData());
      any = true;
    }
    if (!writeLine()) {
      out.Cancel();
      return kDXErrAccessDenied;
    }
  }
  // 7.
  const std::u16string caption = ProgressCaption(kStrExportCaption, path);
  junction->BeginProgress(1, caption.c_str());
  // 8.
  const int32_t n = std::max(1, range.bottom - range.top);
  const int32_t step = ProgressStep(n);
  int32_t result = 0;
  for (int32_t r = range.top; r <= range.bottom && junction->ContinueProgress(); ++r) {
    if ((r - range.top) % step == 0) junction->StepProgress(int32_t(int64_t(r + 1) * 100 / n));
    bool any = false;
    for (int32_t x = firstColumn; x <= range.right; ++x) {
      if (!written(x)) continue;
      const char16_t* text = nullptr;
      const QString cell = junction->GetCellText(r, x, &text) && text ? QString::fromUtf16(text)
                                                                       : QString();
      append(ExportField(cell, delimiter), any, narrow.constData());
      any = true;
    }
    if (!writeLine()) {
      result = kDXErrAccessDenied;
      break;
    }
  }
  // 9. A cancelled export keeps the lines written so far; a failed one leaves the old file.
  if (result == 0) {
    if (!out.Commit()) result = kDXErrAccessDenied;
  } else {
    out.Cancel();
  }
  junction->BeginProgress(0, nullptr);
  return result;
}

void InstallDXTextFilter() {
  SetDXFilterMaker(DXFilterClass::kText, [] { return std::make_unique<DX_TextFilter>(); });
}
