#pragma once
// Flattened styled text: a header with a copy of the edit record, then the ruler, style run,
// line start and rotation sections, then the characters, which are copied as they stand. The
// section sizes are rewritten for the destination.
#include <cstdint>

#include "translate/records/data_translator.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"

namespace PWIO {

// ---- the edit record (StyledTextRecord in memory: 108 bytes, 104 before version 3)

struct TxBoxRecord {
  int32_t value1 = 0;
  int32_t value2 = 0;
  int8_t value3 = 0;
  int8_t value4 = 0;
  int32_t value5 = 0;
  LargeRectRecord rect;
};

struct TxRecord {
  uint16_t flags = 0;
  int16_t value1 = 0;
  LargeRectRecord rect1;
  LargeRectRecord rect2;
  TxBoxRecord box;
  int32_t textLength = 0;
  int16_t lineCount = 0;
  int16_t runCount = 0;
};

inline constexpr uint16_t kTxBulletFlag = 0x800;

class TxRecordClass : public FixedDataTranslator {
 public:
  static constexpr const char* kName = "TxRecordClass";
  // Used only inside a flattened text.
  void Translate(PWStream&, PWStream&, TranslationContext*) override {}
  // The version decides whether the rotation handle is there (above 2).
  static void Read(PWStream& source, TxRecord& record, int32_t version);
  static void Write(PWStream& destination, const TxRecord& record, int32_t version);
};

// ---- the flattened text

struct TxPackedHeadRecord {
  uint8_t version = 0;
  uint8_t value1 = 0;
  int32_t textHeight = 0;
  int32_t rulerSize = 0;
  int32_t runsSize = 0;
  int32_t linesSize = 0;
  int32_t rotationSize = 0;
  int32_t textLength = 0;
  TxRecord record;
};

inline constexpr int32_t kTxPackedMinimumSize = 168;

class TxPackedRecordClass : public VarDataTranslator {
 public:
  static constexpr const char* kName = "TxPackedRecordClass";
  static constexpr const char* kListName = "TransitionInfo";
  // Knows no size: kStatusIONeverCalled.
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  // One flattened text of blockSize bytes.
  void Translate(PWStream& source, PWStream& destination, int32_t blockSize,
                 TranslationContext* context);
  const TxPackedHeadRecord& GetHead() const { return head_; }

 protected:
  void* Head() override { return &head_; }
  int32_t ElementCount() const override { return 0; }
  void TranslateElement(PWStream&, PWStream&, TranslationContext*) override {}

 private:
  TxPackedHeadRecord head_;
};

// The list whose items are flattened texts.
void TranslateTransitionInfoList(PWStream& source, PWStream& destination,
                                 TranslationContext* context);

// ---- sections

struct TabRecord {
  int32_t position = 0;
  uint8_t value1 = 0;
  uint8_t value2 = 0;
};

class TabRecordClass : public LayoutRecordClass<TabRecordClass, TabRecord> {
 public:
  static constexpr const char* kName = "TabRecordClass";
  static const RecordLayout& Layout();
};

struct RuleHeadRecord {
  int32_t values[5] = {};
  int16_t count = 0;  // tabs
};

const RecordLayout& RuleHeadLayout();

class RuleRecordClass : public CountedRecordClass<RuleRecordClass, RuleHeadRecord, TabRecordClass> {
 public:
  static constexpr const char* kName = "RuleRecordClass";
  static const RecordLayout& HeadLayout() { return RuleHeadLayout(); }
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override {
    TranslateAligned(source, destination, context, 4, 4);
  }
};

struct FmtRecord {
  int32_t startOffset = 0;
  int16_t value1 = 0;
  int16_t value2 = 0;
  uint8_t style = 0;
  uint8_t value3 = 0;
  int16_t value4 = 0;
  int16_t value5 = 0;
  int16_t value6 = 0;
  TextElementSubRecord sub;
};

class FmtRecordClass : public LayoutRecordClass<FmtRecordClass, FmtRecord> {
 public:
  static constexpr const char* kName = "FmtRecordClass";
  static const RecordLayout& Layout();
};

struct LnRecord {
  int32_t startOffset = 0;
  int32_t value1 = 0;
  int32_t value2 = 0;
  uint8_t value3 = 0;
  uint8_t value4 = 0;
};

class LnRecordClass : public LayoutRecordClass<LnRecordClass, LnRecord> {
 public:
  static constexpr const char* kName = "LnRecordClass";
  static const RecordLayout& Layout();
};

struct TxRotationInfoRecord {
  LargeRectRecord rect1;
  int16_t value1 = 0;
  int16_t value2 = 0;
  uint32_t value3 = 0;
  uint8_t real1[10] = {};
  uint8_t real2[10] = {};
  LargeRectRecord rect2;
  LargePointRecord points[5];
  int32_t value4 = 0;
  int32_t value5 = 0;
};

class TxRotationInfoClass : public LayoutRecordClass<TxRotationInfoClass, TxRotationInfoRecord> {
 public:
  static constexpr const char* kName = "TxRotationInfoClass";
  static const RecordLayout& Layout();
};

// ---- relatives

// One entry of a stored font list, always under the Mac packing.
struct FileFontListRecord {
  uint8_t name[64] = {};
  int16_t value1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
};

class FileFontListClass : public LayoutRecordClass<FileFontListClass, FileFontListRecord> {
 public:
  static constexpr const char* kName = "FileFontListClass";
  static const RecordLayout& Layout();
};

struct CharDataRecord {
  int32_t values[4] = {};
};

class CharDataClass : public LayoutRecordClass<CharDataClass, CharDataRecord> {
 public:
  static constexpr const char* kName = "CharDataClass";
  static const RecordLayout& Layout();
};

}  // namespace PWIO
