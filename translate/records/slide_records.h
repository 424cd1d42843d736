#pragma once
// The contents of slide-sorter and outline sheets: the transition list and sorter data of a
// sorter sheet, the outline data of an outline sheet. Only Mac version-5 documents are read
// through these records; their texts are raw bytes, copied as they stand.
#include <cstdint>

#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"

namespace PWIO {

struct TransitionEffectRecord {
  int16_t kind = 0;
  uint32_t reference = 0;  // a pointer: never carried
  uint8_t name[33] = {};
};

const RecordLayout& TransitionEffectLayout();

struct TransitionDataRecord {
  uint8_t name[33] = {};
  int16_t value1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
  int16_t value4 = 0;
  TransitionEffectRecord effect;
  int16_t order = 0;
  int16_t value5 = 0;
  int16_t values[7] = {};
};

// One slide's transition. Of the records of one list whose order is 1 only the first keeps it;
// the later ones are numbered on from 2.
class TransitionDataClass : public LayoutRecordClass<TransitionDataClass, TransitionDataRecord> {
 public:
  static constexpr const char* kName = "TransitionDataClass";
  static const RecordLayout& Layout();

  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  void ResetOrder() {
    seenFirst_ = false;
    nextOrder_ = 2;
  }

 private:
  bool seenFirst_ = false;
  int16_t nextOrder_ = 2;
};

struct TransitionInfoHead {
  int16_t value1 = 0;
  int16_t count = 0;
};

class TransitionInfoClass
    : public CountedRecordClass<TransitionInfoClass, TransitionInfoHead, TransitionDataClass,
                                CheckedVarTranslator> {
 public:
  static constexpr const char* kName = "TransitionInfoClass";
  static constexpr int16_t kBlockType = 23;
  static const RecordLayout& HeadLayout();

  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;

 protected:
  void TranslateElement(PWStream& source, PWStream& destination,
                        TranslationContext* context) override;

 private:
  TransitionDataClass element_;
};

struct SorterStyleRecord {
  int16_t value = 0;
  int8_t byte1 = 0;
  int8_t byte2 = 0;
  int8_t byte3 = 0;
  int8_t byte4 = 0;
};

struct SorterLayoutRecord {
  int16_t value1 = 0;
  int8_t flag1 = 0;
  int8_t flag2 = 0;
  int8_t flag3 = 0;
  int16_t values[5] = {};
  int32_t value2 = 0;
};

struct SorterFrameRecord {
  int8_t flag1 = 0;
  int8_t flag2 = 0;
  uint8_t name[34] = {};
  SorterStyleRecord style[3];
};

struct SorterHead {
  uint16_t value1 = 0;
  uint8_t title[256] = {};
  int16_t count = 0;
  Point origin{};
  int16_t value2 = 0;
  SorterLayoutRecord layout;
  SorterFrameRecord frameStyle;
  LargeRectRecord bounds;
  int16_t value3 = 0;
  int16_t value4 = 0;
  int16_t value5 = 0;
  int16_t value6 = 0;
  int16_t values[5] = {};
};

const RecordLayout& SorterHeadLayout();

struct SlidePageRecord {
  int16_t value1 = 0;
  int32_t value2 = 0;
  Point position{};
};

struct SlideDataRecord {
  int16_t value1 = 0;
  uint8_t name[33] = {};
  SlidePageRecord page;
  int16_t value2 = 0;
  int16_t value3 = 0;
  LargeRectRecord bounds;
  Rect frame{};
  uint32_t picture = 0;   // never carried
  uint32_t picture2 = 0;  // never carried
  int16_t value4 = 0;
  int8_t flag1 = 0;
  int8_t flag2 = 0;
  int16_t values[2] = {};
};

class SlideDataClass : public LayoutRecordClass<SlideDataClass, SlideDataRecord> {
 public:
  static constexpr const char* kName = "SlideDataClass";
  static const RecordLayout& Layout();
};

// The sorter block is read by its length: whatever its head says, the source ends at the end of
// the block.
class SorterDataClass : public DataTranslator {
 public:
  static constexpr const char* kName = "SorterDataClass";
  static constexpr int16_t kBlockType = 24;

  // Without the block length: -31113.
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  void TranslateSized(PWStream& source, PWStream& destination, int32_t length,
                      TranslationContext* context);
};

struct OutlineHead {
  int32_t value1 = 0;
  int32_t value2 = 0;
  int32_t value3 = 0;
  int16_t value4 = 0;
  uint32_t text = 0;   // never carried
  uint32_t text2 = 0;  // never carried
  int16_t value5 = 0;
  int16_t count = 0;
};

const RecordLayout& OutlineHeadLayout();

struct OutlineItemRecord {
  int16_t level = 0;
  int8_t flag1 = 0;
  int8_t flag2 = 0;
  int32_t value1 = 0;
  int32_t value2 = 0;
  int32_t value3 = 0;
  int16_t value4 = 0;
  uint32_t text = 0;  // never carried
};

class OutlineItemV2Class : public LayoutRecordClass<OutlineItemV2Class, OutlineItemRecord> {
 public:
  static constexpr const char* kName = "OutlineItemV2Class";
  static const RecordLayout& Layout();
};

// The head in a structure of its own, then the items.
class OutlineDataClass : public DataTranslator {
 public:
  static constexpr const char* kName = "OutlineDataClass";
  static constexpr int16_t kBlockType = 19;

  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
};

}  // namespace PWIO
