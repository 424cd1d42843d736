#pragma once
// Table chart records, and the two records that carry one value that is a number or a text: the
// content of a cell in the cell lists and sheets, and the fixed-size value nested in the print
// header and the curve parameters.
#include <cstdint>

#include "translate/records/data_translator.h"
#include "translate/records/graphic_element.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"
#include "translate/records/text_field.h"

namespace PWIO {

struct Table2OptionsRecord {
  uint16_t value1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
  uint16_t value4 = 0;
  int16_t values5to8[4] = {};
};

class Table2OptionsClass : public LayoutRecordClass<Table2OptionsClass, Table2OptionsRecord> {
 public:
  static constexpr const char* kName = "Table2OptionsClass";
  static const RecordLayout& Layout();
};

struct Table2LinesRecord {
  int32_t longs[4] = {};
};

class Table2RowClass : public LayoutRecordClass<Table2RowClass, Table2LinesRecord> {
 public:
  static constexpr const char* kName = "Table2RowClass";
  static const RecordLayout& Layout();
};

class Table2ColClass : public LayoutRecordClass<Table2ColClass, Table2LinesRecord> {
 public:
  static constexpr const char* kName = "Table2ColClass";
  static const RecordLayout& Layout() { return Table2RowClass::Layout(); }
};

struct Table2GenericTextRecord {
  TextElementRecord text;
};

class Table2GenericTextClass
    : public LayoutRecordClass<Table2GenericTextClass, Table2GenericTextRecord> {
 public:
  static constexpr const char* kName = "Table2GenericTextClass";
  static const RecordLayout& Layout();
};

// Chosen by the dispatch only for a stored record of exactly its length; another length under
// the same ids is a plain graphic element.
struct Table2GenericCellRecord {
  GraphicElementRecord graphic;
  uint16_t value1 = 0;
};

class Table2GenericCellClass
    : public LayoutRecordClass<Table2GenericCellClass, Table2GenericCellRecord> {
 public:
  static constexpr const char* kName = "Table2GenericCellClass";
  static const RecordLayout& Layout();
};

struct TableColumnsRecord {
  int16_t value1 = 0;
  int32_t long1 = 0;
};

class tTableColumnsClass : public LayoutRecordClass<tTableColumnsClass, TableColumnsRecord> {
 public:
  static constexpr const char* kName = "tTableColumnsClass";
  static const RecordLayout& Layout();
};

// ---- the content of one cell

inline constexpr uint32_t kCellText = 0x80;
inline constexpr uint32_t kCellNumberMask = 0x70;  // 0x40, 0x20 or 0x10: a number
inline constexpr uint32_t kCellNumberExtra = 0x10;  // with value1 and long1
inline constexpr uint32_t kCellIndexMask = 0x00FFFFFF;

// The header's low 24 bits index the cell in its list, its top byte says what follows. Memory
// aligns the record to 8 and puts a -1 filler after the header.
struct InsideCellRecord {
  uint32_t header = 0;
  FieldText text;
  uint8_t number[10] = {};
  int16_t value1 = 0;
  uint32_t long1 = 0;  // common files and the Mac memory image only; 0 from other sources

  uint32_t Flags() const { return header >> 24; }
};

class tInsideCellClass : public DataTranslator {
 public:
  using RecordType = InsideCellRecord;
  static constexpr const char* kName = "tInsideCellClass";

  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  // Translates the cell and answers its index; position receives where the cell starts on the
  // destination.
  int32_t TranslateWithPosition(PWStream& source, PWStream& destination, int32_t& position,
                                TranslationContext* context);

  static void Read(PWStream& source, InsideCellRecord& record);
  static void Write(PWStream& destination, const InsideCellRecord& record);
  static int32_t MeasureRecordSize(const TranslationParams& params, const VPRInfo& info);
};

// ---- a value in a fixed area

// A text, or a number and value1 padded with 0xFF: either fills 256 characters after the two
// leading bytes (512 bytes in memory, 256 elsewhere).
struct CellValueRecord {
  uint8_t kind = 0;  // 0x80: a text
  uint8_t byte2 = 0;
  FieldText text;
  uint8_t number[10] = {};
  int16_t value1 = 0;
};

const RecordLayout& CellValueLayout();
inline void ReadCellValue(PWStream& source, CellValueRecord& r) {
  CellValueLayout().Read(source, &r);
}
inline void WriteCellValue(PWStream& destination, const CellValueRecord& r) {
  CellValueLayout().Write(destination, &r);
}

}  // namespace PWIO
