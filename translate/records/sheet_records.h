#pragma once
// Sheets: one entry per sheet in the document record, and the sheet data, in which every sheet
// carries its grid settings, its column formats, its row heights and its cells. In memory the
// sheet data is the data manager's archive; the cells are the grid's archived cells.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolbox/mactypes.h"
#include "translate/records/data_translator.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"
#include "translate/records/text_field.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/pw_stream.h"

namespace PWIO {

// ---- the sheet entry

inline constexpr int32_t kSheetColumnPositions = 257;
inline constexpr int32_t kSheetColumnStep = 20480;  // 80 points in 1/256 point
// Kind flags of a sheet that is not a data sheet.
inline constexpr uint32_t kSheetNotDataKinds = 0x02 | 0x04 | 0x08 | 0x10 | 0x20;
inline constexpr uint32_t kSheetOutlineKinds = 0x02 | 0x20;
inline constexpr uint32_t kSheetSorterKind = 0x10;

struct SheetEntryData {
  FieldText name;
  int16_t sheetId = 0;
  uint32_t kindFlags = 0;
  int32_t columnPositions[kSheetColumnPositions] = {};
  int32_t size5 = 0;
  int32_t linkValue = 0;
  LargePointRecord point7;
  int16_t value8 = 0;
  uint8_t flag9 = 0;
  uint8_t flag10 = 0;
  int8_t byte11 = 0;
  uint8_t flag12 = 0;
  Rect rect13{};
  int16_t value14 = 0;
  LargePointRecord point15;
  Point macPoint15{};
  LargeRectRecord rect16;
  Rect macRect16{};
  int32_t rangeValue = 0;
  LargeRectRecord rect18;
  Rect macRect18{};
  int16_t value19 = 0;
  int16_t value20 = 0;
  uint32_t handleSlot = 0;
  int8_t byte22 = 0;
  int8_t byte23 = 0;
  int16_t value24 = 0;

  bool IsDataSheet() const { return (kindFlags & kSheetNotDataKinds) == 0; }
};

class SheetEntryRecord : public LayoutRecordClass<SheetEntryRecord, SheetEntryData> {
 public:
  static constexpr const char* kName = "SheetEntryRecord";
  static const RecordLayout& Layout();
};

// ---- cells

// The numeric part of a logical font.
struct CellExtraData {
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = 0;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  bool operator==(const CellExtraData&) const = default;
};

class CellExtraRecord : public LayoutRecordClass<CellExtraRecord, CellExtraData> {
 public:
  static constexpr const char* kName = "CellExtraRecord";
  static const RecordLayout& Layout();
};

inline constexpr uint32_t kCellAttachedData = 0x10000;
inline constexpr uint32_t kCellNumberFormatSet = 0x10;
inline constexpr int16_t kShareIndexFull = -1;
inline constexpr int16_t kShareIndexNone = -2;
// The share index is an i16: a sheet's table holds at most this many entries.
inline constexpr size_t kShareTableLimit = 32767;

// One grid cell with its format; texts as UTF-8.
struct WinCellData {
  int16_t shareIndex = kShareIndexNone;
  int16_t version = 0;
  uint32_t flags = 0;
  std::string text, text2, text3;
  int16_t dataType = 0;
  int32_t long7 = 0;
  int32_t long8 = 0;
  int16_t word9 = 0;
  int32_t long10 = 0;
  int32_t long11 = 0;
  uint32_t colours[4] = {};
  int16_t word12 = 0;
  uint16_t word13 = 0;
  uint32_t borderColours[4] = {};
  int16_t word15 = 0;
  int16_t word16 = 0;
  int32_t long18 = 0;
  int32_t long19 = 0;
  CellExtraData font;
  std::string faceName;
  uint32_t dataTag = 0;
  int32_t dataLength = 0;
  std::vector<uint8_t> data;
  int32_t long22 = 0;
  int32_t long23 = 0;
  double value = 0;
};

// Two cells of the same format share one entry of the version-7 share table; texts 2 and 3
// count, since the short form does not carry them.
bool SameCellFormat(const WinCellData& a, const WinCellData& b);

// The version-7 share tables of the sheet being translated: the cells read and the cells
// written since they were last emptied.
void EmptyCellShareTable();
size_t CellShareTableSize(bool reading);

class PWWinCell : public FixedDataTranslator {
 public:
  using RecordType = WinCellData;
  static constexpr const char* kName = "PWIO::PWWinCell";

  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  static void Read(PWStream& source, WinCellData& cell);
  static void Write(PWStream& destination, const WinCellData& cell);
};

// ---- sheet records

struct ColumnData {
  int32_t column = 0;
  int32_t width = 0;
  int32_t dataSourceIndex = 0;
  WinCellData format;
  int32_t translationColumn = 0;
};

struct CellKey {
  int32_t column = 0;
  int32_t row = 0;
  bool operator==(const CellKey&) const = default;
};

class SheetRecord {
 public:
  SheetRecord(const TranslationParams& destinationParams, const VPRInfo& destinationInfo);
  SheetRecord(const SheetRecord&) = delete;
  SheetRecord& operator=(const SheetRecord&) = delete;
  ~SheetRecord();

  const TranslationParams& GetDestinationParams() const { return params_; }
  const VPRInfo& GetDestinationInfo() const { return info_; }
  // Takes the cells, already in the destination's layout; the previous handle is disposed.
  void SetCells(Handle cells);
  Handle GetCells() const { return cells_; }
  void SetAttached(int which, std::vector<uint8_t> bytes) { attached[which] = std::move(bytes); }

  int32_t value1 = 0;
  std::string tabName;
  int32_t columnCount = 0;
  int32_t rowCount = 0;
  LargePointRecord currentCell;
  int32_t gridSettings[9] = {};
  std::vector<ColumnData> columns;
  int32_t defaultRowHeight = 0;
  std::vector<std::pair<int32_t, int32_t>> rowHeights;
  int32_t sheetIndex = 0;
  int32_t dataSource[4] = {};  // count, type, used rows, used columns
  std::vector<CellKey> keys;
  std::vector<uint8_t> attached[2];
  // What the Mac format table callback is handed; nothing in the program fills it.
  void* formatTable = nullptr;

 private:
  TranslationParams params_;
  VPRInfo info_;
  Handle cells_ = nullptr;
};

void ReadSheetRecord(PWStream& source, SheetRecord& record, TranslationContext* context);
void WriteSheetRecord(PWStream& destination, const SheetRecord& record);

// ---- the sheet data

// A Mac version-5 sheet as the document's Mac parts give it: its entry and its cell list block.
struct MacSheetInput {
  SheetEntryData entry;
  std::vector<uint8_t> cellList;  // the data sheet's cell table, in the Mac file's layout
};

class SheetDataBase {
 public:
  explicit SheetDataBase(PWStream& destination);
  virtual ~SheetDataBase();

  void SetSheetCount(int16_t count) { sheetCount_ = count; }
  int16_t GetSheetCount() const { return sheetCount_; }
  void SetCurrentSheet(int32_t index) { currentSheet_ = index; }
  int32_t GetCurrentSheet() const { return currentSheet_; }
  int32_t GetStoredCount() const { return storedCount_; }
  const std::vector<std::unique_ptr<SheetRecord>>& Sheets() const { return sheets_; }
  void SetMacSheets(std::vector<MacSheetInput> sheets) { macSheets_ = std::move(sheets); }

  // The readers and writers of the adapters.
  void ReadFile(PWStream& source, TranslationContext* context, bool copyCount);
  void ReadMacSheets(PWStream& source, TranslationContext* context);
  void Write(PWStream& destination, bool renumber) const;

 protected:
  TranslationParams params_;
  VPRInfo info_;
  int16_t sheetCount_ = 0;
  int32_t storedCount_ = 0;
  int32_t currentSheet_ = 0;
  std::vector<std::unique_ptr<SheetRecord>> sheets_;
  std::vector<MacSheetInput> macSheets_;
};

struct PFileSheetAdapter {
  static void Read(SheetDataBase& d, PWStream& s, TranslationContext* c) {
    d.ReadFile(s, c, false);
  }
  static void Write(const SheetDataBase& d, PWStream& s, bool renumber) { d.Write(s, renumber); }
};
struct PMemSheetAdapter {
  static void Read(SheetDataBase& d, PWStream& s, TranslationContext* c) { d.ReadFile(s, c, true); }
  static void Write(const SheetDataBase& d, PWStream& s, bool renumber) { d.Write(s, renumber); }
};
struct MFileSheetAdapter {
  static void Read(SheetDataBase& d, PWStream& s, TranslationContext* c) { d.ReadMacSheets(s, c); }
};

template <class Source, class Destination>
class SheetDataClass : public SheetDataBase {
 public:
  using SheetDataBase::SheetDataBase;
  void translate(PWStream& source, PWStream& destination, TranslationContext* context) {
    Source::Read(*this, source, context);
    Destination::Write(*this, destination, std::is_same_v<Source, MFileSheetAdapter>);
  }
};

// Loading: the sheet data of the source translated into a new handle in the memory layout,
// which the caller owns.
Handle TranslateSheetDataToMemory(PWStream& source, int16_t sheetCount,
                                  TranslationContext* context);

// Mac version-5 loads: the data sheets' entries written to the destination; the count of them,
// written over the counts at the positions given (each an i16 of the destination). -31106 when
// no data sheet remains.
int16_t WriteMacDataSheetEntries(PWStream& destination, const std::vector<SheetEntryData>& entries,
                                 const std::vector<int32_t>& countPositions);

}  // namespace PWIO
