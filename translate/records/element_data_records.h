#pragma once
// What the objects of a drawing keep beside their records: the label list of a list's first
// handle, the symbols of a symbol series, a movie's data (stored big-endian in every file), and
// the drawing defaults of a window.
#include <cstdint>

#include "toolbox/mactypes.h"
#include "translate/records/axis_label_records.h"
#include "translate/records/data_translator.h"
#include "translate/records/element_list_records.h"
#include "translate/records/graphic_element.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"

namespace PWIO {

// ---- labels

// One label record and its text, given the stored length of the list entry.
class AnyListLabelRecClass : public VarDataTranslator {
 public:
  static constexpr const char* kName = "AnyListLabelRecClass";
  static constexpr const char* kListName = "LabelRec";
  // Does nothing: the record cannot be walked without its length.
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  void Translate(PWStream& source, PWStream& destination, int32_t length,
                 TranslationContext* context);
  void ReadHead(void* head, PWStream& source, TranslationContext* context) override;
  void WriteHead(void* head, PWStream& destination, TranslationContext* context) override;
  const LabelListHeadRecord& GetHead() const { return head_; }

 protected:
  void* Head() override { return &head_; }
  int32_t ElementCount() const override { return 0; }
  void TranslateElement(PWStream&, PWStream&, TranslationContext*) override {}

 private:
  LabelListHeadRecord head_;
};

// The record list of labels that an element list's first handle holds.
void TranslateLabelList(PWStream& source, PWStream& destination, TranslationContext* context);

// ---- symbol series

struct FastSymbolRecord {
  int16_t value1 = 0;
  ObjectIdsRecord ids;
  LargePointRecord origin;
};

class FastSymbolRecordClass : public LayoutRecordClass<FastSymbolRecordClass, FastSymbolRecord> {
 public:
  static constexpr const char* kName = "FastSymbolRecordClass";
  static const RecordLayout& Layout();
};

class FastSymbolClass : public DataTranslator {
 public:
  static constexpr const char* kName = "FastSymbolClass";
  // Does nothing: the symbols are counted from the block's size.
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  void Translate(PWStream& source, PWStream& destination, int32_t blockSize,
                 TranslationContext* context);
};

// ---- movies

struct FSSpecRecord {
  int16_t volume = 0;
  int32_t directory = 0;
  uint8_t name[64] = {};
};

struct MovieInstanceRecord {
  int16_t value1 = 0;
  int16_t value2 = 0;
  FSSpecRecord movieFile;
  uint32_t size1 = 0;
  uint32_t size2 = 0;
};

// Memory holds the two data blocks in handles of their own; files hold them inline.
class MovieInstanceClass : public FixedDataTranslator {
 public:
  static constexpr const char* kName = "MovieInstanceClass";
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
};

// ---- the drawing defaults of a window

struct OtherDrawDataRecord {
  uint16_t value1 = 0;
  int16_t values1[5] = {};
  int8_t values2[4] = {};
  GraphicElementRecord graphic1;
  TextElementRecord text1;
  GraphicElementRecord graphic2;
  TextElementRecord text2;
  uint32_t references[3] = {};
  int16_t value2 = 0;
  uint16_t value3 = 0;
  uint32_t presence = 0;
  int16_t value4 = 0;
  int16_t value5 = 0;
  uint32_t reference = 0;
  int32_t value6 = 0;
  int32_t values3[3] = {};
  uint8_t values4[2] = {};
};

inline constexpr uint32_t kPresenceWord = 0xAAAAAAAAu;

class OtherDrawDataClass : public LayoutRecordClass<OtherDrawDataClass, OtherDrawDataRecord> {
 public:
  static constexpr const char* kName = "OtherDrawDataClass";
  static const RecordLayout& Layout();
};

}  // namespace PWIO
