#pragma once
// The workbook reader: the cells of one worksheet of a BIFF5 or BIFF8 workbook, written cell by
// cell into a data sheet through a junction. The data sheet hands it the records of an embedded
// workbook as bytes; a direct caller imports a compound file's worksheet, chosen in the import
// range dialog. Workbook bytes are outside input: every length, count and offset is checked
// against the record that holds it, and a damaged file ends the operation with its message.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "exchange/dx_base_filter.h"
#include "exchange/dx_junction.h"

class DXWorkbookStorage;

// The records of one workbook stream, held in memory.
class DXRecordStream {
 public:
  explicit DXRecordStream(QByteArray bytes) : bytes_(std::move(bytes)) {}
  int64_t Size() const { return bytes_.size(); }
  int64_t Position() const { return position_; }
  // False (the position unchanged) beyond the end.
  bool Seek(int64_t position);
  void Rewind() { position_ = 0; }
  // The bytes copied, fewer at the end.
  int64_t Read(void* out, int64_t count);

 private:
  QByteArray bytes_;
  int64_t position_ = 0;
};

// The number format records read so far.
class CXLFormatArray {
 public:
  struct Entry {
    int32_t formatNumber = 0;
    int32_t textLength = 0;
    QString text;
  };
  void Add(Entry entry) { entries_.push_back(std::move(entry)); }
  // The text of the first entry with that number; null when none has it.
  const QString* FindFormatText(int32_t formatNumber) const;
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
};

// The extended format records read so far, index = a cell's format number.
class CXFFormatArray {
 public:
  struct Entry {
    int32_t formatNumber = 0;
    int32_t styleFlag = 0;
    int32_t parent = 0;
  };
  void Add(Entry entry) { entries_.push_back(entry); }
  const Entry* At(int32_t index) const {
    return index >= 0 && size_t(index) < entries_.size() ? &entries_[size_t(index)] : nullptr;
  }
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
};

class DX_ExcelFilter : public DX_BaseFilter {
 public:
  static constexpr int kRecordBufferSize = 8228;
  // The longest record body the format allows.
  static constexpr int kMaxRecordLength = 8224;

  using StreamOperation = std::function<int(DXRecordStream&)>;

  DX_ExcelFilter();
  ~DX_ExcelFilter() override;

  int32_t GetSheetNames(char16_t* buffer, int32_t capacity) override;
  int MeasureSheet(int32_t sheet, RECT* out) override;
  int32_t OpenForImport(int32_t fileType, DX_Junction* junction, const char16_t* path,
                        int32_t startRow, int32_t startColumn) override;
  // Workbooks are not written: -16.
  int32_t Export(int32_t fileType, DX_Junction* junction, const char16_t* path, const RECT* range,
                 int32_t flags) override;

  // The first worksheet of an embedded workbook's records into the junction at target's top-left;
  // target grows to cover the sheet. 0, or -15 when there is no worksheet with dimensions or
  // its cells cannot be read.
  virtual int32_t ReadEmbeddedWorkbook(DX_Junction* junction, const QByteArray& stream,
                                       RECT* target);
  // The same, measuring only.
  virtual int32_t MeasureEmbeddedWorkbook(DX_Junction* junction, const QByteArray& stream,
                                          RECT* target);
  // ReadCells over the file's workbook stream; nonzero on success.
  virtual int ReadCellsFromFile();
  // The operation over the workbook stream of the file, the storage kept open for the next call
  // on the same path; 0 when no workbook stream opens.
  virtual int WithWorkbookStream(const char16_t* file, const StreamOperation& operation);

  // The steps, nonzero on success.
  int ScanWorkbookGlobals(DXRecordStream& stream);
  int SeekWorkbookSheet(DXRecordStream& stream);
  int MeasureSheetStream(DXRecordStream& stream);
  int ReadCells(DXRecordStream& stream);
  int ReadSharedStrings(DXRecordStream& stream, int32_t length);
  // The cell kind of a cell's format number, with the decimals and locale of its information.
  int32_t CellKindForFormat(int32_t cellFormat, DXCellInfo* info);
  int32_t ImportWorkbookFile();

  // Fields in their order.
  std::vector<QString> sheetNames;
  std::vector<QString> sharedStrings;
  std::vector<uint16_t> sheetPositions;
  std::vector<uint32_t> sheetOffsets;
  CXLFormatArray formats;
  CXFFormatArray cellFormats;
  int hasVersion5Stream = 0;
  int isVersion8 = 0;
  int32_t sheetCount = -1;
  uint16_t chosenSheet = 0;
  int32_t codePage = 0;
  int32_t countryCodePage = 0;
  std::unique_ptr<DXWorkbookStorage> storage;
  int64_t streamBase = 0;
  std::unique_ptr<uint8_t[]> recordBuffer;
  int32_t date1904 = 0;
  int32_t targetRow = 0;
  int32_t targetColumn = 0;

 private:
  enum class ReadPass { kScanning, kCells };
  enum class RecordResult { kRecord, kEnd, kFailed };
  // One record into the buffer; a cut or oversized record shows the pass's message.
  RecordResult ReadRecord(DXRecordStream& stream, ReadPass pass, uint16_t* number,
                          int32_t* length);
  uint8_t* HandOutBuffer();
  // The processed cells (0 or 1), or -1 when the read fails; *stop when the record's processing
  // ends (the junction took no more of a row).
  int PutCellRecord(uint16_t number, int32_t length, bool* stop);
  int PutMultipleNumbers(int32_t row, int32_t firstColumn, int32_t count, int32_t length);
  // Writes a value at the sheet cell; the processed count as above.
  int WriteCell(int32_t row, int32_t column, const void* value, DXCellType kind,
                const DXCellInfo& info, bool* stop);
  int WriteNumber(int32_t row, int32_t column, double value, int32_t cellFormat, bool adjustDates,
                  bool* stop);
  int WriteText(int32_t row, int32_t column, const QString& text, bool* stop);
  void AddFormatRecord(int32_t length);
  void AddExtendedFormatRecord(int32_t length);
  QString DecodeNarrow(const char* bytes, int32_t count) const;
  void ShowMessage(int32_t stringId, UINT type);

  QString storagePath_;
  QByteArray streamBytes_;  // the open storage's workbook stream
};

// Installs the filter's maker in the workbook row of the filter table.
void InstallDXExcelFilter();
