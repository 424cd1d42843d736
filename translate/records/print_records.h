#pragma once
// A document's print settings: the Toolbox print record that version-5 documents keep, and the
// print header of later documents. Each is the content of a handle the document record names.
#include <cstdint>

#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"
#include "translate/records/table_records.h"
#include "translate/records/text_field.h"

namespace PWIO {

// 120 bytes on every stream: its fields never align beyond 2 bytes.
struct TPrintRecord {
  int16_t version = 0;
  int16_t device = 0;
  int16_t verticalResolution = 0;
  int16_t horizontalResolution = 0;
  Rect page{};
  Rect paper{};
  int16_t styleDevice = 0;
  int16_t pageHeight = 0;
  int16_t pageWidth = 0;
  int8_t port = 0;
  int8_t feed = 0;
  int16_t device2 = 0;
  int16_t verticalResolution2 = 0;
  int16_t horizontalResolution2 = 0;
  Rect page2{};
  int16_t rowBytes = 0;
  int16_t bandHeight = 0;
  int16_t bandWidth = 0;
  int16_t deviceBytes = 0;
  int16_t bands = 0;
  int8_t bandBytes[6] = {};
  int16_t firstPage = 0;
  int16_t lastPage = 0;
  int16_t copies = 0;
  int8_t loop = 0;
  uint8_t fromUser = 0;
  uint32_t idleProcedure = 0;  // a pointer: never carried
  uint32_t fileName = 0;       // a pointer: never carried
  int16_t fileVolume = 0;
  int8_t fileVersion = 0;
  int8_t jobExtra = 0;
  int16_t extra[19] = {};
};

class TPrintClass : public LayoutRecordClass<TPrintClass, TPrintRecord> {
 public:
  static constexpr const char* kName = "TPrintClass";
  static constexpr int32_t kSize = 120;
  static const RecordLayout& Layout();
};

struct PrintHeaderRecord {
  uint32_t value1 = 0;
  CellValueRecord value;
  TextElementRecord textAttributes;
  FieldText text;  // 64 characters
};

// Only common files and the memory image hold it: any other destination gets nothing.
class PrintHeaderClass : public LayoutRecordClass<PrintHeaderClass, PrintHeaderRecord> {
 public:
  static constexpr const char* kName = "PrintHeaderClass";
  static constexpr int32_t kTextCharacters = 64;
  static const RecordLayout& Layout();

  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  static bool Holds(const VPRInfo& info);
};

}  // namespace PWIO
