#pragma once
// The record of a chart-library item: a small head with the item's name, then its template
// entries, each with a name of its own. The file layout (a file image of version 7) stores names
// as common-file text and leaves out the memory-only fields; the memory layout is the Windows
// memory image of any version.
#include <cstdint>

#include "translate/records/data_translator.h"
#include "translate/records/string_field.h"

namespace PWIO {

class PWCommonLibraryRecordClass : public FixedDataTranslator {
 public:
  static constexpr const char* kName = "PWCommonLibraryRecordClass";
  static constexpr int32_t kAlignment = 2;
  static constexpr int32_t kNameBytes = 520;
  static constexpr int32_t kNameBytesV5 = 260;

  class PWCommonLibraryTemplateClass : public FixedDataTranslator {
   public:
    static constexpr const char* kName = "PWCommonLibraryTemplateClass";
    static constexpr int32_t kAlignment = 4;
    static constexpr int32_t kNameBytes = 128;
    static constexpr int32_t kNameBytesV5 = 64;

    void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;

    int8_t value[6] = {};
    uint16_t value7 = 0;
    int32_t value8 = 0;
    uint32_t value9 = 0;
    StringArrayClass name;
  };

  // The record, then as many template entries as its count.
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;

  uint16_t value1 = 0;
  int16_t templateCount = 0;
  int32_t value2 = 0;
  StringArrayClass name;
};

}  // namespace PWIO
