/*
 * Reads one worksheet of an Excel workbook stream, record by record, and puts its cells into a
 * data sheet through the junction. A file import scans the workbook's globals for the sheet list,
 * measures the chosen sheet, settles the range and the target, and then reads the cells in a pass
 * from the start of the stream. That last pass collects formats, the date system and shared
 * strings before the cells that refer to them. Embedded workbooks take the same measuring and
 * reading steps from bytes in memory. All passes share one record buffer, which each record read
 * overwrites.
 */
#include "exchange/dx_excel_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <QByteArrayView>

#include "exchange/dx_errors.h"
#include "exchange/dx_file_types.h"
#include "exchange/filter_makers.h"
#include "exchange/workbook_storage.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/locale/locale.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/resources/string_table.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"

namespace {

constexpr int32_t kStrImportCaption = 546;  // "ファイルのインポート"
constexpr int32_t kStrOverwriteChart = 4036;
constexpr int32_t kStrDataTooLarge = 983;
constexpr int32_t kStrCutFile = 1011;       // "Excel 5+ファイルが途中で切れています。"
constexpr int32_t kStrReadError = 1004;     // "Excel 5+ファイルの読み取りエラー"
constexpr int32_t kStrNoWorkbook = 1018;    // "ワークブックを開けません。"

constexpr uint16_t kRecDimensions = 0x0200;
constexpr uint16_t kRecCodePage = 0x0042;
constexpr uint16_t kRecCountry = 0x008C;
constexpr uint16_t kRecSheet = 0x0085;
constexpr uint16_t kRecFormat = 0x041E;
constexpr uint16_t kRecExtendedFormat = 0x00E0;
constexpr uint16_t kRecDateSystem = 0x0022;
constexpr uint16_t kRecSharedStrings = 0x00FC;
constexpr uint16_t kRecStringIndex = 0x00FF;
constexpr uint16_t kRecContinue = 0x003C;
constexpr uint16_t kRecBlank = 0x0201;
constexpr uint16_t kRecNumber = 0x0203;
constexpr uint16_t kRecLabel = 0x0204;
constexpr uint16_t kRecBoolErr = 0x0205;
constexpr uint16_t kRecRk = 0x027E;
constexpr uint16_t kRecRkOld = 0x007E;
constexpr uint16_t kRecMulRk = 0x00BD;
constexpr uint16_t kRecLabelSst = 0x00FD;
constexpr uint16_t kSheetTypeWorksheet = 0x0010;

// The 1904 workbook's days are counted from 1904 by the junction only for its own 1904 kinds; these
// kinds have the same code in both systems and are counted from 1900.
constexpr int32_t kDaysFrom1900To1904 = 1462;

// The high byte of a begin record's number differs between format versions, so only the low byte
// is compared.
bool IsBof(uint16_t number) { return (number & 0xFF) == 0x09; }
bool IsEof(uint16_t number) { return (number & 0xFF) == 0x0A; }

// Blank cells are absent because ReadCells handles them itself. Some numbers listed here, such as
// 0x00BC and 0x00D6, reach PutCellRecord only to be answered with 0.
bool IsCellRecord(uint16_t number) {
  switch (number) {
    case 0x0006: case 0x007E: case 0x00BC: case 0x00BD: case 0x00D6: case 0x00FD:
    case 0x0203: case 0x0204: case 0x0205: case 0x0206: case 0x0207: case 0x027E:
    case 0x0406:
      return true;
    default:
      return false;
  }
}

uint16_t U16(const uint8_t* p) { return pwbytes::GetU16LE(p); }
uint32_t U32(const uint8_t* p) { return pwbytes::GetU32LE(p); }
double F64(const uint8_t* p) { return pwbytes::GetF64LE(p); }

// An RK value packs a number into 32 bits. Bit 1 marks a signed 30-bit integer, otherwise the
// upper 30 bits are the top of a double; bit 0 asks for a division by 100. So 0x0000C0E7 has both
// bits set, holds 12345 and gives 123.45, while 0x3FF00000 gives 1.0.
double DecodeRk(uint32_t rk) {
  double value;
  if (rk & 2) {
    value = double(int32_t(rk) >> 2);
  } else {
    const uint64_t bits = uint64_t(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  if (rk & 1) value /= 100.0;
  return value;
}

// A format text as the file stores it, with the cell kind it stands for in a workbook of each date
// system. The backslashes belong to the stored text.
struct DatePattern {
  const char* pattern;
  int32_t kind1900;
  int32_t kind1904;
};

constexpr DatePattern kDatePatterns[] = {
    {"m/d/yy\\ h:mm\\ AM/PM", 9, 15}, {"mmmm\\ d\\,\\ yyyy", 21, 21}, {"mm/dd/yy", 4, 4},
    {"dd\\-mmm\\-yy", 6, 12},         {"d\\-mmm\\-yyyy", 6, 12},       {"mmmm\\-yy", 8, 14},
    {"m/d", 7, 13},                   {"m/d/yy", 4, 4},               {"m/d/yy\\ h:mm", 11, 17},
    {"mmmmm", 23, 23},                {"dd\\-mmm", 7, 13},            {"hh:mm:ss", 10, 16},
    {"hh:mm", 24, 24},
};

struct BuiltInFormat {
  int32_t number;
  int32_t kind1900;
  int32_t kind1904;
};

// Used only for a format number for which the workbook brings no text of its own.
constexpr BuiltInFormat kBuiltInFormats[] = {
    {9, 19, 19},  {10, 19, 19}, {11, 20, 20}, {14, 4, 4},   {15, 6, 12},
    {16, 7, 13},  {17, 8, 14},  {18, 10, 16}, {19, 10, 16}, {20, 24, 24},
    {21, 10, 16}, {22, 11, 17}, {46, 10, 16}, {47, 10, 16}, {49, 2, 2},
};

// The zeros after the text's first point, up to its first other character.
uint16_t DecimalsOf(const QString& text) {
  const qsizetype point = text.indexOf(u'.');
  if (point < 0) return 0;
  uint16_t count = 0;
  for (qsizetype i = point + 1; i < text.size() && text[i] == u'0'; ++i) ++count;
  return count;
}

// The hexadecimal digits at the start of the text, as the C library reads them in the C locale.
int32_t HexPrefix(QStringView text) {
  uint32_t value = 0;
  for (const QChar c : text) {
    const int digit = c.isDigit() && c.unicode() < 0x80 ? c.unicode() - u'0'
                      : (c.unicode() >= u'a' && c.unicode() <= u'f') ? c.unicode() - u'a' + 10
                      : (c.unicode() >= u'A' && c.unicode() <= u'F') ? c.unicode() - u'A' + 10
                                                                      : -1;
    if (digit < 0) break;
    value = value * 16 + uint32_t(digit);
    if (value > 0x7FFFFFFFu) return 0x7FFFFFFF;
  }
  return int32_t(value);
}

QString LoadText(int32_t id) { return pwresources::LoadStringResource(id).value_or(QString()); }

}  // namespace

// The position just past the last byte is allowed, and a read there gives 0 bytes. A refused seek
// leaves the position unchanged.
bool DXRecordStream::Seek(int64_t position) {
  if (position < 0 || position > Size()) return false;
  position_ = position;
  return true;
}

// At the end of the bytes the answer is smaller than the count asked for, so callers must compare
// the two to notice a cut record.
int64_t DXRecordStream::Read(void* out, int64_t count) {
  const int64_t n = std::max<int64_t>(0, std::min(count, Size() - position_));
  if (n > 0) std::memcpy(out, bytes_.constData() + position_, size_t(n));
  position_ += n;
  return n;
}

// When a number was added twice, the first entry wins.
const QString* CXLFormatArray::FindFormatText(int32_t formatNumber) const {
  for (const Entry& e : entries_)
    if (e.formatNumber == formatNumber) return &e.text;
  return nullptr;
}

DX_ExcelFilter::DX_ExcelFilter() = default;

DX_ExcelFilter::~DX_ExcelFilter() {
  recordBuffer.reset();
  storage.reset();
}

void DX_ExcelFilter::ShowMessage(int32_t stringId, UINT type) {
  pwui::MessageBox(junction ? junction->GetOwnerWindow() : 0, LoadText(stringId), QString(), type);
}

// The one buffer is made on first use and then kept. Whatever was read from it is gone after the
// next call, so a pointer into it must not be used across a ReadRecord.
uint8_t* DX_ExcelFilter::HandOutBuffer() {
  if (!recordBuffer) {
    recordBuffer.reset(new (std::nothrow) uint8_t[kRecordBufferSize]);
    if (!recordBuffer) {
      ShowMessage(kDXStrOutOfMemory, MB_OK | MB_ICONERROR);
      SetDXLastStorageError(pwstorage::E_OUTOFMEMORY);
      return nullptr;
    }
  }
  // Overwriting the whole buffer keeps bytes of an earlier, longer record from passing for part of
  // this one.
  std::memset(recordBuffer.get(), 0xF7, kRecordBufferSize);
  return recordBuffer.get();
}

// Reads one record, a 4-byte header with number and length and then the body, which is left in
// recordBuffer. The pass only selects the message shown for a damaged record.
DX_ExcelFilter::RecordResult DX_ExcelFilter::ReadRecord(DXRecordStream& stream, ReadPass pass,
                                                        uint16_t* number, int32_t* length) {
  uint8_t* buffer = HandOutBuffer();
  if (!buffer) return RecordResult::kFailed;
  auto cut = [&]() {
    if (pass == ReadPass::kScanning) ShowMessage(kStrCutFile, MB_OK);
    else ShowMessage(kStrReadError, MB_OK | MB_ICONERROR);
    return RecordResult::kFailed;
  };
  uint8_t header[4];
  const int64_t got = stream.Read(header, 4);
  // Only a stream that ends exactly between two records is a proper end; one to three bytes of a
  // header count as a cut file.
  if (got == 0) return RecordResult::kEnd;
  if (got < 4) return cut();
  *number = U16(header);
  *length = U16(header + 2);
  // The format never writes a longer record; one that says so is damaged.
  if (*length > kMaxRecordLength) return cut();
  // The buffer has a fixed size, so the length must have been checked before this read, and
  // kMaxRecordLength must never exceed kRecordBufferSize.
  if (stream.Read(buffer, *length) != *length) return cut();
  return RecordResult::kRecord;
}

// Code page 1200 is UTF-16 and says nothing about 8-bit text, so the country's page is used then.
// With codePage 1200 and countryCodePage 1252 the bytes are read as 1252; with neither known, or a
// page the system lacks, as the system's own.
QString DX_ExcelFilter::DecodeNarrow(const char* bytes, int32_t count) const {
  UINT page = CP_ACP;
  if (codePage != 1200 && codePage != 0) page = UINT(codePage);
  else if (codePage == 1200 && countryCodePage != 0) page = UINT(countryCodePage);
  if (!pwcodepage::IsValidCodePage(page)) page = CP_ACP;
  return pwcodepage::ToUnicode(page, QByteArrayView(bytes, qsizetype(count)));
}

// --- The entries.

int32_t DX_ExcelFilter::GetSheetNames(char16_t* buffer, int32_t capacity) {
  // Writes the names one after another, each with its null, and a further null to close the list.
  // With a capacity of 12, Data and Sales just fit: 5 characters, then 5 + 5 + 2 = 12, and the
  // answer is 11.
  if (!buffer || capacity <= 0) return 0;
  int32_t used = 0;
  for (const QString& name : sheetNames) {
    // A name that does not fit ends the list instead of being skipped, so the places in the buffer
    // keep matching those in sheetNames.
    const int32_t length = int32_t(name.size());
    // The name, its null and the list's final null.
    if (used + length + 2 > capacity) break;
    std::copy_n(reinterpret_cast<const char16_t*>(name.utf16()), length, buffer + used);
    used += length;
    buffer[used++] = u'\0';
  }
  buffer[used] = u'\0';
  return used;
}

// The argument is a place in the list of visible sheets, so ScanWorkbookGlobals must have filled
// that list. The choice stays in chosenSheet and the measured area in range, and a later ReadCells
// uses both.
int DX_ExcelFilter::MeasureSheet(int32_t sheet, RECT* out) {
  if (out) *out = RECT{0, 0, 0, 0};
  if (sheet < 0 || size_t(sheet) >= sheetNames.size() || size_t(sheet) >= sheetPositions.size())
    return 0;
  chosenSheet = sheetPositions[size_t(sheet)];
  if (!WithWorkbookStream(path, [this](DXRecordStream& s) { return MeasureSheetStream(s); }))
    return 0;
  if (out) *out = range;
  return 1;
}

// The junction must not be null, as ImportWorkbookFile calls it without a check.
int32_t DX_ExcelFilter::OpenForImport(int32_t type, DX_Junction* target, const char16_t* file,
                                      int32_t row, int32_t column) {
  if (const int32_t rc = BeginImport(DXFilterClass::kExcel, type, target, file, row, column))
    return rc;
  return ImportWorkbookFile();
}

// The filter only reads, so every export is refused.
int32_t DX_ExcelFilter::Export(int32_t, DX_Junction*, const char16_t*, const RECT*, int32_t) {
  return kDXErrBadFileType;
}

// The caller gives the top-left cell of the area and gets its right and bottom back. A source of
// rows 0 to 4 and columns 0 to 2 placed at row 10, column 3 ends at row 14, column 5.
int32_t DX_ExcelFilter::ReadEmbeddedWorkbook(DX_Junction* target, const QByteArray& bytes,
                                             RECT* area) {
  junction = target;
  // The top row of an embedded workbook is data, so no row goes to the column labels.
  firstRowAsLabels = 0;
  if (!junction || !area) return kDXErrCellRange;
  DXRecordStream stream(bytes);
  stream.Rewind();
  if (!MeasureSheetStream(stream)) return kDXErrCellRange;
  startRow = area->top;
  startColumn = area->left;
  area->right = range.right + area->left - range.left;
  area->bottom = range.bottom + area->top - range.top;
  junction->SetTargetRange(area);
  // Measuring has rewound the stream, so this pass meets the formats and shared strings before the
  // sheet's cells.
  return ReadCells(stream) ? 0 : kDXErrCellRange;
}

// The same arithmetic as ReadEmbeddedWorkbook, but no cell is put; the junction serves only as the
// owner of messages and may be null.
int32_t DX_ExcelFilter::MeasureEmbeddedWorkbook(DX_Junction* target, const QByteArray& bytes,
                                                RECT* area) {
  junction = target;
  firstRowAsLabels = 0;
  if (!area) return kDXErrCellRange;
  DXRecordStream stream(bytes);
  stream.Rewind();
  const int measured = MeasureSheetStream(stream);
  stream.Rewind();
  if (!measured) return kDXErrCellRange;
  area->right = range.right + area->left - range.left;
  area->bottom = range.bottom + area->top - range.top;
  return 0;
}

int DX_ExcelFilter::ReadCellsFromFile() {
  return WithWorkbookStream(path, [this](DXRecordStream& s) { return ReadCells(s); });
}

// Runs one operation over the workbook's bytes and answers its result, or 0 when the file cannot
// be opened. The bytes are kept for the path, so scanning, measuring and reading cost one load,
// and changes made to the file in between are not seen.
int DX_ExcelFilter::WithWorkbookStream(const char16_t* file, const StreamOperation& operation) {
  // 2. There is no COM to initialise here: step 1 never fails.
  const QString wanted = file ? QString::fromUtf16(file).left(kPathCapacity - 1) : QString();
  if (!storage || wanted != storagePath_) {
    storage.reset();
    streamBytes_.clear();
    storagePath_.clear();
    if (!pwstorage::StgIsStorageFile(wanted)) {
      // The status Windows gives for an existing file that is not a compound file.
      SetDXLastStorageError(pwstorage::STG_E_FILEALREADYEXISTS);
      return 0;
    }
    // 3.
    std::unique_ptr<DXWorkbookStream> stream;
    // The stream name decides the record layout: Workbook holds version 8, Book the older one.
    // Workbook is tried first, so a file with both is read as version 8.
    isVersion8 = 1;
    int32_t status = OpenWorkbookStorage(file, kWorkbookStreamWorkbook, &storage, &stream);
    if (status != pwstorage::S_OK) {
      isVersion8 = 0;
      status = OpenWorkbookStorage(file, kWorkbookStreamBook, &storage, &stream);
      hasVersion5Stream = status == pwstorage::S_OK ? 1 : 0;
    }
    // 4.
    if (status != pwstorage::S_OK || !stream || !stream->ReadAll(&streamBytes_)) {
      storage.reset();
      streamBytes_.clear();
      ShowMessage(kStrNoWorkbook, MB_OK);
      return 0;
    }
    // Stored only after the bytes are loaded, so a failed attempt is not mistaken for a kept file.
    storagePath_ = wanted;
  }
  // 5.
  DXRecordStream stream(streamBytes_);
  return operation(stream);
}

// --- The passes over the records.

int DX_ExcelFilter::ScanWorkbookGlobals(DXRecordStream& stream) {
  // The lists are filled in step: the same index in sheetNames, sheetPositions and sheetOffsets
  // means the same sheet.
  sheetNames.clear();
  sheetPositions.clear();
  sheetOffsets.clear();
  uint16_t position = 0;
  bool failed = false;
  for (;;) {
    const int64_t at = stream.Position();
    uint16_t number = 0;
    int32_t length = 0;
    const RecordResult r = ReadRecord(stream, ReadPass::kScanning, &number, &length);
    if (r == RecordResult::kEnd) break;
    if (r == RecordResult::kFailed) {
      failed = true;
      break;
    }
    const uint8_t* body = recordBuffer.get();
    // The globals come first in the stream and end here; the sheets after them are not read by
    // this pass.
    if (IsEof(number)) break;
    if (IsBof(number)) {
      streamBase = at;
    } else if (number == kRecCodePage && length >= 2) {
      codePage = U16(body);
    } else if (number == kRecCountry && length >= 4) {
      const UINT page = pwlocale::CountryAnsiCodePage(U16(body + 2));
      // A country without a known code page gets that of the system.
      countryCodePage = int32_t(page ? page : pwcodepage::GetACP());
    } else if (number == kRecSheet && length >= 7) {
      const uint32_t offset = U32(body);
      const uint16_t options = U16(body + 4);
      const int32_t count = body[6];
      QString name;
      bool whole = false;
      // The character count is at byte 6 in both layouts. Version 8 has an option byte at 7 and
      // the text from 8; the older layout has the text from 7.
      if (isVersion8) {
        if (length >= 8) {
          const bool wide = body[7] & 1;
          const int32_t bytes = count * (wide ? 2 : 1);
          if (8 + bytes <= length) {
            whole = true;
            if (wide) {
              name.resize(count);
              for (int32_t i = 0; i < count; ++i) name[i] = QChar(U16(body + 8 + 2 * i));
            } else {
              // Version-8 8-bit text is UTF-16 without its high bytes, whatever the code page.
              name = QString::fromLatin1(reinterpret_cast<const char*>(body + 8), count);
            }
          }
        }
      } else if (7 + count <= length) {
        whole = true;
        name = DecodeNarrow(reinterpret_cast<const char*>(body + 7), count);
      }
      // A name longer than its record is damage: the sheet is not listed.
      if (whole && (options & 0xFF) == 0) {
        sheetNames.push_back(name);
        sheetPositions.push_back(position);
        sheetOffsets.push_back(offset);
      }
      // Sheets left out of the list are counted as well: with A visible, B hidden and C visible,
      // the names are A and C and their positions 0 and 2.
      ++position;
    }
  }
  if (!failed) sheetCount = int32_t(sheetNames.size());
  // Rewound on failure too, so the next pass starts at the first record.
  stream.Rewind();
  return failed ? 0 : 1;
}

// On success the stream stands just after the sheet's begin record, where MeasureSheetStream goes
// on; on failure it is rewound.
int DX_ExcelFilter::SeekWorkbookSheet(DXRecordStream& stream) {
  uint16_t number = 0;
  int32_t length = 0;
  for (size_t i = 0; i < sheetOffsets.size() && i < sheetPositions.size(); ++i) {
    if (sheetPositions[i] != chosenSheet) continue;
    // An offset from the file is not relied on until a begin record has been read there. If there
    // is none, the sheet is not looked for in another way.
    if (stream.Seek(int64_t(sheetOffsets[i])) &&
        ReadRecord(stream, ReadPass::kScanning, &number, &length) == RecordResult::kRecord &&
        IsBof(number))
      return 1;
    stream.Rewind();
    return 0;
  }
  // Reached when the chosen position is not in the list, as for an embedded workbook whose globals
  // were not scanned. Worksheets are counted from 0 by the type word of their begin records, so
  // other begin records, the globals' included, do not count.
  int32_t count = -1;
  for (;;) {
    const RecordResult r = ReadRecord(stream, ReadPass::kScanning, &number, &length);
    if (r != RecordResult::kRecord) break;
    if (IsBof(number) && length >= 4 && U16(recordBuffer.get() + 2) == kSheetTypeWorksheet) {
      ++count;
      if (count == chosenSheet) return 1;
    }
  }
  stream.Rewind();
  return 0;
}

int DX_ExcelFilter::MeasureSheetStream(DXRecordStream& stream) {
  if (!SeekWorkbookSheet(stream)) return 0;
  int found = 0;
  for (;;) {
    uint16_t number = 0;
    int32_t length = 0;
    if (ReadRecord(stream, ReadPass::kScanning, &number, &length) != RecordResult::kRecord) break;
    // The sheet's own dimensions or none: the next sheet's are not this one's.
    if (IsEof(number)) break;
    if (number != kRecDimensions) continue;
    const uint8_t* body = recordBuffer.get();
    int64_t firstRow, rowLimit, firstColumn, columnLimit;
    // Version 8 stores rows in 32 bits, the older layout in 16, which moves the columns from byte
    // 8 to byte 4.
    if (isVersion8) {
      if (length < 12) break;
      firstRow = U32(body);
      rowLimit = U32(body + 4);
      firstColumn = U16(body + 8);
      columnLimit = U16(body + 10);
    } else {
      if (length < 8) break;
      firstRow = U16(body);
      rowLimit = U16(body + 2);
      firstColumn = U16(body + 4);
      columnLimit = U16(body + 6);
    }
    // Limits below their first cell, or more rows than the format holds, are damage.
    constexpr int64_t kMaxRows = 1 << 20;
    if (rowLimit > kMaxRows || firstRow > rowLimit || firstColumn > columnLimit) break;
    // The limits are one past the last cell while range includes its ends. Cells B3 to D10 are
    // stored as rows 2 to 10 and columns 1 to 4, which gives rows 2 to 9 and columns 1 to 3. The
    // counts, 10 and 4, run from the sheet's first cell, not from the first used one. An empty
    // sheet gives ends below the start, which ReadCells takes as nothing to do.
    range = RECT{LONG(firstColumn), LONG(firstRow), LONG(columnLimit - 1), LONG(rowLimit - 1)};
    rowCount = int32_t(rowLimit);
    columnCount = int32_t(columnLimit);
    found = 1;
    break;
  }
  stream.Rewind();
  return found;
}

void DX_ExcelFilter::AddFormatRecord(int32_t length) {
  const uint8_t* body = recordBuffer.get();
  if (length < 3) return;
  CXLFormatArray::Entry entry;
  entry.formatNumber = U16(body);
  // BIFF8 counts the text's characters in a 16-bit word whose low byte the older layout reads.
  entry.textLength = body[2];
  if (isVersion8) {
    if (length < 5) return;
    const int32_t count = U16(body + 2);
    const bool wide = body[4] & 1;
    const int32_t available = (length - 5) / (wide ? 2 : 1);
    // Never more characters than the record really holds, whatever its count says.
    const int32_t n = std::min(count, available);
    if (wide) {
      entry.text.resize(n);
      for (int32_t i = 0; i < n; ++i) entry.text[i] = QChar(U16(body + 5 + 2 * i));
    } else {
      entry.text = QString::fromLatin1(reinterpret_cast<const char*>(body + 5), n);
    }
    entry.textLength = n;
  } else {
    const int32_t n = std::min<int32_t>(entry.textLength, length - 3);
    entry.text = pwcodepage::ToUnicode(CP_ACP, QByteArrayView(body + 3, n));
    entry.textLength = n;
  }
  formats.Add(std::move(entry));
}

// Cells name their format by its place in this array, so the entries must be added in the order of
// the file.
void DX_ExcelFilter::AddExtendedFormatRecord(int32_t length) {
  if (length < 6) return;
  const uint8_t* body = recordBuffer.get();
  const uint16_t third = U16(body + 4);
  cellFormats.Add({U16(body + 2), (third >> 2) & 1, third & 0xFFF0});
}

// Starts at the beginning of the stream, not at the sheet, because the records that give the cells
// their meaning stand in the globals. An empty range or a missing junction counts as success.
int DX_ExcelFilter::ReadCells(DXRecordStream& stream) {
  // 1.
  const int64_t total = int64_t(range.bottom - range.top + 1) * (range.right - range.left + 1);
  if (total <= 0 || !junction) return 1;
  // Progress is reported about ten times, but at least every hundred cells or so: 500 cells give a
  // step of 50, 5000 give 500 and so 99. Fewer than 10 give 0, which reports at every cell record.
  int64_t step = total / 10;
  if (step > 100) step = 99;
  // 2.
  const QString caption = QStringLiteral("%1 - %2").arg(LoadText(kStrImportCaption),
                                                       QString::fromUtf16(path));
  const std::u16string captionText = caption.toStdU16String();
  // The answer is kept and handed back in the closing BeginProgress call, so each way out of the
  // loop must be a break, not a return.
  const int32_t state = junction->BeginProgress(1, captionText.c_str());
  // 3.
  int32_t counter = -1;
  int64_t processed = 0, sinceReport = 0;
  int ok = 1;
  for (;;) {
    uint16_t number = 0;
    int32_t length = 0;
    const RecordResult r = ReadRecord(stream, ReadPass::kCells, &number, &length);
    if (r == RecordResult::kEnd) break;
    if (r == RecordResult::kFailed) {
      ok = 0;
      break;
    }
    if (number == 0) break;
    const uint8_t* body = recordBuffer.get();
    if (IsBof(number)) {
      // The counter starts at -1, so it is 0 inside the first worksheet and cells are taken only
      // while it equals chosenSheet.
      if (length >= 4 && U16(body + 2) == kSheetTypeWorksheet) ++counter;
      continue;
    }
    if (IsEof(number)) {
      // Ends of the globals and of other sheets are passed over; once the chosen sheet is reached,
      // an end record finishes the pass.
      if (counter == chosenSheet) break;
      continue;
    }
    bool cell = false;
    int done = 0;
    switch (number) {
      case kRecFormat: AddFormatRecord(length); break;
      case kRecExtendedFormat: AddExtendedFormatRecord(length); break;
      case kRecDateSystem:
        if (length >= 2) date1904 = U16(body);
        break;
      case kRecSharedStrings:
        // This call reads further records into the shared buffer, so body no longer points at the
        // string table afterwards.
        if (!ReadSharedStrings(stream, length)) ok = 0;
        break;
      case kRecStringIndex:
      case kRecContinue: break;
      case kRecBlank:
        // A blank cell moves the progress on, but nothing is written to the sheet.
        if (counter == chosenSheet) {
          cell = true;
          done = 1;
        }
        break;
      default:
        if (IsCellRecord(number) && counter == chosenSheet) {
          cell = true;
          bool stop = false;
          if (number == kRecMulRk) {
            if (length < 6) {
              ShowMessage(kStrReadError, MB_OK | MB_ICONERROR);
              done = -1;
            } else {
              // The record is row, first column, 6 bytes for each number and the last column: 24
              // bytes hold (24 - 6) / 6 = 3 numbers.
              done = PutMultipleNumbers(U16(body), U16(body + 2), (length - 6) / 6, length);
            }
          } else {
            done = PutCellRecord(number, length, &stop);
          }
          if (done < 0) ok = 0;
        }
        break;
    }
    if (!ok) break;
    if (!cell) continue;
    processed += done;
    sinceReport += done;
    if (sinceReport >= step) {
      sinceReport = 0;
      // Stopping here leaves ok at 1, so the cells already put stay and the pass counts as done.
      if (!junction->ContinueProgress()) break;
      // The product is formed in 64 bits, so a large sheet cannot overflow it.
      junction->StepProgress(int32_t(processed * 100 / total));
    }
    if (processed >= total) break;
  }
  // 4.
  junction->BeginProgress(state, nullptr);
  return ok;
}

// Reads the table of strings that cells refer to by index. It may run over many records, and a
// string can be cut at almost any point; length and offset describe the record now in the buffer,
// and the helpers below move both on.
int DX_ExcelFilter::ReadSharedStrings(DXRecordStream& stream, int32_t firstLength) {
  // The table grows as its strings arrive: the count in the file sizes nothing.
  sharedStrings.clear();
  // Two 4-byte counts open the table; the second is the number of strings stored.
  if (firstLength < 8) return 0;
  const uint32_t count = U32(recordBuffer.get() + 4);
  int32_t length = firstLength;
  int32_t offset = 8;
  // The next record, which must continue the table.
  auto nextContinuation = [&]() {
    uint16_t number = 0;
    if (ReadRecord(stream, ReadPass::kCells, &number, &length) != RecordResult::kRecord)
      return false;
    offset = 0;
    return number == kRecContinue;
  };
  // Bytes of the string's other parts, across records, without option bytes.
  auto take = [&](int32_t n, uint8_t* out) {
    while (n > 0) {
      // The next record is read only when more bytes are wanted, so a string that ends with its
      // record does not swallow the one after.
      if (offset >= length && !nextContinuation()) return false;
      const int32_t k = std::min(n, length - offset);
      if (out) {
        std::memcpy(out, recordBuffer.get() + offset, size_t(k));
        out += k;
      }
      offset += k;
      n -= k;
    }
    return true;
  };
  for (uint32_t index = 0; index < count; ++index) {
    if (offset > length) return 0;
    if (offset == length) {
      // A table that ends before its count ends here; the record after it is the caller's.
      const int64_t at = stream.Position();
      uint16_t number = 0;
      int32_t next = 0;
      const RecordResult r = ReadRecord(stream, ReadPass::kCells, &number, &next);
      if (r == RecordResult::kFailed) return 0;
      if (r == RecordResult::kEnd || number != kRecContinue) {
        // Going back lets ReadCells see this record. The strings read so far are kept, and a cell
        // naming a later one fails in PutCellRecord.
        stream.Seek(at);
        return 1;
      }
      // Between two strings a continuation has no option byte, so reading starts at 0; inside a
      // string's characters it has one, and reading starts at 1.
      length = next;
      offset = 0;
    }
    uint8_t head[3];
    if (!take(3, head)) return 0;
    int32_t characters = U16(head);
    const uint8_t option = head[2];
    // The options used here are 1 for wide characters, 4 for an extension and 8 for formatting
    // runs, together 13; a greater value is damage.
    if (option > 13) return 0;
    uint8_t word[4];
    int32_t runs = 0;
    uint32_t extension = 0;
    // The run count comes before the extension's size, and both before the characters, although
    // their data follow the text.
    if (option & 8) {
      if (!take(2, word)) return 0;
      runs = U16(word);
    }
    if (option & 4) {
      if (!take(4, word)) return 0;
      extension = U32(word);
    }
    int width = (option & 1) ? 2 : 1;
    QString text;
    // Each turn takes what the record still holds. With 10 narrow characters and 6 bytes left, 6
    // are taken; if the continuation's option byte is 1, the other 4 are read as 8 bytes.
    while (characters > 0) {
      if (offset >= length) {
        if (!nextContinuation() || length < 1) return 0;
        // A string cut inside its characters goes on with the width its continuation gives.
        width = (recordBuffer.get()[0] & 1) ? 2 : 1;
        offset = 1;
      }
      const int32_t n = std::min(characters, (length - offset) / width);
      if (n == 0) return 0;  // half a character before the record's end
      const uint8_t* p = recordBuffer.get() + offset;
      if (width == 2) {
        for (int32_t i = 0; i < n; ++i) text.append(QChar(U16(p + 2 * i)));
      } else {
        // The table is version-8 only: its 8-bit characters are UTF-16 without their high bytes.
        text.append(QString::fromLatin1(reinterpret_cast<const char*>(p), n));
      }
      offset += n * width;
      characters -= n;
    }
    // The formatting runs and the extension are skipped, across records if need be.
    int64_t skip = int64_t(runs) * 4 + extension;
    while (skip > 0) {
      // The extension's size is a 32-bit number from the file, so it is skipped in pieces that fit
      // the helper's signed count.
      const int32_t k = int32_t(std::min<int64_t>(skip, kMaxRecordLength));
      if (!take(k, nullptr)) return 0;
      skip -= k;
    }
    sharedStrings.push_back(std::move(text));
  }
  return 1;
}

// --- The cells.

int32_t DX_ExcelFilter::CellKindForFormat(int32_t cellFormat, DXCellInfo* info) {
  info->localeId = int32_t(pwlocale::GetUserDefaultLCID());
  // 1.
  const CXFFormatArray::Entry* xf = cellFormats.At(cellFormat);
  // A cell with an unknown format is still a number, shown without decimals.
  if (!xf) {
    info->decimals = 0;
    return kDXCellNumber;
  }
  // 2.
  if (const QString* text = formats.FindFormatText(xf->formatNumber)) {
    // The workbook's own text goes before the built-in table. Currency marks are looked for first,
    // then date patterns.
    info->decimals = DecimalsOf(*text);
    if (text->contains(QStringLiteral("\"$"))) {
      info->localeId = 0;
      return kDXCellCurrency;
    }
    const qsizetype open = text->indexOf(QStringLiteral("[$"));
    if (open >= 0) {
      // The hexadecimal digits between the dash and the bracket are the locale: [$-409] gives
      // 0x409, which is 1033. Without a dash inside the brackets the user's locale stays.
      const qsizetype close = text->indexOf(u']', open + 2);
      const qsizetype dash = text->indexOf(u'-', open + 2);
      if (close >= 0 && dash >= 0 && dash < close)
        info->localeId = HexPrefix(QStringView(*text).mid(dash + 1, close - dash - 1));
      return kDXCellCurrency;
    }
    for (const DatePattern& d : kDatePatterns)
      if (*text == QLatin1String(d.pattern)) return date1904 ? d.kind1904 : d.kind1900;
    for (const DatePattern& d : kDatePatterns)
      if (text->contains(QLatin1String(d.pattern))) return date1904 ? d.kind1904 : d.kind1900;
    return kDXCellNumber;
  }
  // A built-in format has only a number here, so its decimals cannot be counted.
  info->decimals = kDXDecimalsNotGiven;
  // 3.
  for (const BuiltInFormat& b : kBuiltInFormats)
    if (b.number == xf->formatNumber) return date1904 ? b.kind1904 : b.kind1900;
  // 4.
  return kDXCellNumber;
}

int DX_ExcelFilter::WriteCell(int32_t row, int32_t column, const void* value, DXCellType kind,
                              const DXCellInfo& info, bool* stop) {
  // Moves the cell from the source range to the target: source column 5 in a range starting at 2,
  // with startColumn 10, goes to column 13.
  const int32_t sheetColumn = column + startColumn - range.left;
  // The heading row goes to row -1, the column labels, and answers 0, so it does not count as a
  // processed cell.
  if (firstRowAsLabels && row == range.top) {
    junction->PutCell(-1, sheetColumn, value, kind, &info);
    return 0;
  }
  // The rows below the headings move up by one: with the range at row 0 and startRow 4, source row
  // 1 lands on row 4.
  const int32_t sheetRow = (firstRowAsLabels ? row - 1 : row) + startRow - range.top;
  const int answer = junction->PutCell(sheetRow, sheetColumn, value, kind, &info);
  // Bit 1 of the answer asks to stop and is tested first, bit 0 says that the cell was taken;
  // neither of them is a failure.
  if (answer & 2) {
    *stop = true;
    return 0;
  }
  if (answer & 1) return 1;
  return -1;
}

// The text is handed over in the junction's own buffer, cut to fit together with its null. Its
// length is in characters when wide, else in bytes.
int DX_ExcelFilter::WriteText(int32_t row, int32_t column, const QString& text, bool* stop) {
  uint8_t* buffer = junction->GetBuffer();
  const int32_t size = junction->GetBufferSize();
  if (!buffer || size < 2) return -1;
  DXCellInfo info;
  info.localeId = int32_t(pwlocale::GetUserDefaultLCID());
  info.textIsWide = codePage == 1200 ? 1 : 0;
  if (info.textIsWide) {
    // The size is in bytes: 512 leave room for 255 characters and the null.
    const int32_t n = std::min<int32_t>(int32_t(text.size()), size / 2 - 1);
    std::memcpy(buffer, text.utf16(), size_t(n) * 2);
    buffer[2 * n] = buffer[2 * n + 1] = 0;
    info.textLength = int16_t(std::min(n, 0x7FFF));
  } else {
    // Narrow text is written in the code page the junction wants, not in that of the file; 0 means
    // the system's.
    const UINT page = junction->GetCodePage() ? UINT(junction->GetCodePage()) : CP_ACP;
    const QByteArray narrow = pwcodepage::FromUnicode(page, text);
    const int32_t n = std::min<int32_t>(int32_t(narrow.size()), size - 1);
    std::memcpy(buffer, narrow.constData(), size_t(n));
    buffer[n] = 0;
    info.textLength = int16_t(std::min(n, 0x7FFF));
  }
  return WriteCell(row, column, buffer, kDXCellText, info, stop);
}

int DX_ExcelFilter::WriteNumber(int32_t row, int32_t column, double value, int32_t cellFormat,
                                bool adjustDates, bool* stop) {
  DXCellInfo info;
  const int32_t kind = CellKindForFormat(cellFormat, &info);
  // Day 0 of a 1904 workbook becomes 1462, the same day counted from 1900. The 1904 kinds must
  // stay out of this test, or they would be shifted twice.
  if (adjustDates && date1904 &&
      (kind == kDXCellDate || kind == 21 || kind == 23 || kind == 24))
    value += kDaysFrom1900To1904;
  if (kind == kDXCellText) {
    char digits[32];
    // Converting to long long is defined only inside its range, which ends near 9.22e18. Larger
    // values, infinities and NaN are printed as doubles, and the buffer limits them to 31
    // characters.
    if (std::isfinite(value) && std::fabs(value) < 9.0e18)
      std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    else
      std::snprintf(digits, sizeof digits, "%.0f", value);
    return WriteText(row, column, QString::fromLatin1(digits), stop);
  }
  uint8_t* buffer = junction->GetBuffer();
  if (!buffer || junction->GetBufferSize() < int32_t(sizeof value)) return -1;
  std::memcpy(buffer, &value, sizeof value);
  info.textLength = 8;
  info.textIsWide = codePage == 1200 ? 1 : 0;
  return WriteCell(row, column, buffer, kind, info, stop);
}

// Puts one cell of the chosen sheet. The answer is 1 for a cell taken, 0 for one with nothing to
// count and -1 for a failure, which ends the import.
int DX_ExcelFilter::PutCellRecord(uint16_t number, int32_t length, bool* stop) {
  const uint8_t* body = recordBuffer.get();
  auto damaged = [&]() {
    ShowMessage(kStrReadError, MB_OK | MB_ICONERROR);
    return -1;
  };
  // All the cell records handled here open with row, column and format, 2 bytes each.
  if (length < 6) return damaged();
  const int32_t row = U16(body);
  const int32_t column = U16(body + 2);
  const int32_t cellFormat = U16(body + 4);
  // Cells outside the range chosen are dropped quietly, before their values are looked at.
  if (row < range.top || row > range.bottom || column < range.left || column > range.right)
    return 0;
  switch (number) {
    case kRecNumber:
      if (length < 14) return damaged();
      return WriteNumber(row, column, F64(body + 6), cellFormat, true, stop);
    case kRecRk:
    case kRecRkOld:
      if (length < 10) return damaged();
      return WriteNumber(row, column, DecodeRk(U32(body + 6)), cellFormat, true, stop);
    case 0x0006:
    case 0x0206:
    case 0x0406: {
      if (length < 14) return damaged();
      const uint8_t* result = body + 6;
      // A formula record carries its last result in 8 bytes. When the top word is 0xFFFF they are
      // not a number but a type byte, and for type 1 a boolean in byte 2.
      if (U16(result + 6) != 0xFFFF)
        return WriteNumber(row, column, F64(result), cellFormat, true, stop);
      if (result[0] == 1) return WriteNumber(row, column, result[2], cellFormat, false, stop);
      // The remaining result types are put as an empty cell, with a zero in the buffer for its
      // value.
      DXCellInfo info;
      const double zero = 0;
      uint8_t* buffer = junction->GetBuffer();
      if (!buffer || junction->GetBufferSize() < 8) return -1;
      std::memcpy(buffer, &zero, sizeof zero);
      info.textLength = 8;
      return WriteCell(row, column, buffer, kDXCellEmpty, info, stop);
    }
    case kRecLabel: {
      if (length < 8) return damaged();
      const int32_t count = U16(body + 6);
      QString text;
      if (isVersion8) {
        // The version-8 label has an option byte before its characters.
        if (length < 9) return damaged();
        const bool wide = body[8] & 1;
        const int32_t n = std::min(count, (length - 9) / (wide ? 2 : 1));
        if (wide) {
          text.resize(n);
          for (int32_t i = 0; i < n; ++i) text[i] = QChar(U16(body + 9 + 2 * i));
        } else {
          text = QString::fromLatin1(reinterpret_cast<const char*>(body + 9), n);
        }
      } else {
        // The older label has no option byte, so its text starts one byte earlier, at 8.
        const int32_t n = std::min(count, length - 8);
        text = codePage == 1200 ? QString::fromLatin1(reinterpret_cast<const char*>(body + 8), n)
                                : DecodeNarrow(reinterpret_cast<const char*>(body + 8), n);
      }
      return WriteText(row, column, text, stop);
    }
    case kRecBoolErr: {
      if (length < 8) return damaged();
      // The low byte is the value, and the high byte is 1 for an error. The bytes 1, 0 give 1.0;
      // an error 0x2A reads as 0x012A = 298 and is put as 1e300.
      const uint16_t word = U16(body + 6);
      const double value = word < 256 ? double(word) : 1e300;
      uint8_t* buffer = junction->GetBuffer();
      if (!buffer || junction->GetBufferSize() < 8) return -1;
      std::memcpy(buffer, &value, sizeof value);
      DXCellInfo info;
      info.textLength = 8;
      info.localeId = int32_t(pwlocale::GetUserDefaultLCID());
      return WriteCell(row, column, buffer, kDXCellBoolean, info, stop);
    }
    case kRecLabelSst: {
      if (length < 10) return damaged();
      const uint32_t index = U32(body + 6);
      // An index beyond the table fails the whole pass, as no text can be given for the cell.
      if (index >= sharedStrings.size()) return -1;
      // Copied: the junction's buffer is written before the text is read.
      const QString text = sharedStrings[index];
      return WriteText(row, column, text, stop);
    }
    default:
      return 0;  // shared formulas, rich labels and formula strings carry no value taken here
  }
}

// Puts a run of numbers in neighbouring cells of one row and answers how many were taken.
int DX_ExcelFilter::PutMultipleNumbers(int32_t row, int32_t firstColumn, int32_t count,
                                       int32_t length) {
  if (row < range.top || row > range.bottom) return 0;
  if (4 + int64_t(count) * 6 > length) {
    ShowMessage(kStrReadError, MB_OK | MB_ICONERROR);
    return -1;
  }
  const uint8_t* p = recordBuffer.get() + 4;
  int processed = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t column = firstColumn + i;
    // Columns only grow along the run, so the first one past the range ends it, while those before
    // the range are skipped one by one.
    if (column > range.right) break;
    if (column < range.left) continue;
    bool stop = false;
    const int done =
        WriteNumber(row, column, DecodeRk(U32(p + 6 * i + 2)), U16(p + 6 * i), true, &stop);
    if (done < 0) return -1;
    processed += done;
    if (stop) break;
  }
  return processed;
}

// --- The file import.

int32_t DX_ExcelFilter::ImportWorkbookFile() {
  // The whole file import, in order: open, scan, measure, ask, make room, read. Both ways to
  // cancel come before EnsureSize, the first step that asks the sheet for room.
  targetRow = startRow;
  targetColumn = startColumn;
  // 1.
  if (HasWorkbookStream(path, kWorkbookStreamWorkbook) != 0 &&
      HasWorkbookStream(path, kWorkbookStreamBook) != 0)
    return kDXErrBadFileType;
  int32_t result = 0;
  // The steps run in a lambda so that each early return still reaches the clean-up below it.
  [&] {
    // 2. The sheet read is the listed one the dialog shows first, a hidden one never.
    if (!WithWorkbookStream(path, [this](DXRecordStream& s) { return ScanWorkbookGlobals(s); })) {
      result = kDXErrWorkbookRead;
      return;
    }
    // sheetIndex counts visible sheets, and chosenSheet is that sheet's position among all of
    // them.
    if (size_t(sheetIndex) < sheetPositions.size()) chosenSheet = sheetPositions[size_t(sheetIndex)];
    if (!WithWorkbookStream(path, [this](DXRecordStream& s) { return MeasureSheetStream(s); })) {
      result = kDXErrWorkbookRead;
      return;
    }
    // 3.
    int32_t maxRows = DX_Junction::kDefaultMaxRows, maxColumns = DX_Junction::kDefaultMaxColumns;
    junction->GetLimits(&maxRows, &maxColumns);
    // The sizes before the cut are kept, because RangeCutBySheet needs them to tell whether the
    // source goes on past the limits.
    const int32_t sourceRows = rowCount, sourceColumns = columnCount;
    rowCount = std::min(rowCount, maxRows);
    columnCount = std::min(columnCount, maxColumns);
    // The range offered starts at the sheet's first cell, even when the used cells start further
    // in.
    range = RECT{0, 0, columnCount - 1, rowCount - 1};
    // 4.
    if (junction->IsInteractive()) {
      if (!RunImportRangeDialog()) {
        result = kDXErrCancelled;
        return;
      }
      // The dialog may have changed the start cell and the sheet, so everything derived from them
      // earlier is taken again.
      targetRow = startRow;
      targetColumn = startColumn;
      if (size_t(sheetIndex) < sheetPositions.size())
        chosenSheet = sheetPositions[size_t(sheetIndex)];
    }
    const int32_t width = range.right - range.left + 1;
    const int32_t height = range.bottom - range.top + 1;
    if (junction->IsInteractive()) {
      // The last row and column of the target are asked about as well, as the text import asks.
      const RECT asked{targetColumn + 1, targetRow + 1, targetColumn + width, targetRow + height};
      if (junction->IsRangeUsedByChart(&asked)) {
        const int answer = pwui::MessageBox(junction->GetOwnerWindow(),
                                            LoadText(kStrOverwriteChart), QString(),
                                            MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES) {
          result = kDXErrCancelled;
          return;
        }
      }
    }
    // 5. The heading row is not a data row.
    int32_t rowsNeeded = targetRow + height - (firstRowAsLabels ? 1 : 0);
    int32_t columnsNeeded = targetColumn + width;
    if (rowsNeeded > maxRows || columnsNeeded > maxColumns ||
        RangeCutBySheet(sourceRows, sourceColumns, maxRows, maxColumns)) {
      pwui::MessageBox(junction->GetOwnerWindow(), LoadText(kStrDataTooLarge), QString(), MB_OK);
      // The cells beyond the limits are left out of the source, so that none is refused.
      if (rowsNeeded > maxRows) range.bottom -= rowsNeeded - maxRows;
      if (columnsNeeded > maxColumns) range.right -= columnsNeeded - maxColumns;
      rowsNeeded = std::min(rowsNeeded, maxRows);
      columnsNeeded = std::min(columnsNeeded, maxColumns);
    }
    // 6. The used extent counts the sheet's heading row and column; the limits do not.
    int32_t usedRows = 0, usedColumns = 0;
    if (junction->GetUsedExtent(&usedRows, &usedColumns)) {
      usedRows = std::max(usedRows - 1, 0);
      usedColumns = std::max(usedColumns - 1, 0);
      // Inserted rows push the used ones down, so both are added; otherwise they overlap and the
      // larger counts. With 14 needed and 20 used that is 34 or 20.
      rowsNeeded = insertMode ? rowsNeeded + usedRows : std::max(rowsNeeded, usedRows);
      columnsNeeded = std::max(columnsNeeded, usedColumns);
    }
    // 7.
    if (!junction->EnsureSize(rowsNeeded, columnsNeeded)) {
      result = kDXErrNoMemory;
      return;
    }
    // 8.
    RECT target{startColumn, startRow, startColumn + range.right - range.left,
                startRow + range.bottom - range.top};
    target.right = std::min<LONG>(target.right, maxColumns - 1);
    target.bottom = std::min<LONG>(target.bottom, maxRows - 1);
    // The heading row fills no data row: 10 source rows from startRow 5 cover rows 5 to 13.
    if (firstRowAsLabels) target.bottom -= 1;
    junction->SetTargetRange(&target);
    if (insertMode) {
      CWaitCursor wait;
      // Comes after EnsureSize, which has made room for the rows pushed down, and before any cell
      // is put, or the new cells would be moved too.
      if (!junction->ShiftCellsDown(&target)) {
        result = kDXErrNoMemory;
        return;
      }
    }
    // 9.
    CWaitCursor wait;
    if (!ReadCellsFromFile()) result = kDXErrWorkbookRead;
  }();
  // 10.
  storage.reset();
  // With the kept bytes and path gone, a later import of the same file reads it from the disk
  // again.
  streamBytes_.clear();
  storagePath_.clear();
  return result;
}

// Every request gets a new filter, so formats, strings and ranges of one import cannot reach the
// next.
void InstallDXExcelFilter() {
  SetDXFilterMaker(DXFilterClass::kExcel, [] { return std::make_unique<DX_ExcelFilter>(); });
}
