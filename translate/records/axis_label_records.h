#pragma once
// Chart records of the frame (the general record, axes and their breaks, lengths and titles,
// depth, drop lines, bar placement), small state records and the label records. The value
// labels' record alone has logic: it knows an older, shorter form by its length and repairs
// settings out of range.
#include <cstdint>

#include "translate/records/data_translator.h"
#include "translate/records/graphic_element.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"
#include "translate/records/text_field.h"

namespace PWIO {

// ---- small records

struct ShortRecord {
  int16_t value1 = 0;
};

template <class Derived>
class ShortRecordClass : public LayoutRecordClass<Derived, ShortRecord> {
 public:
  static const RecordLayout& Layout() {
    static const RecordLayout layout(2, {Field(&ShortRecord::value1)});
    return layout;
  }
};

class AxisLengthClass : public ShortRecordClass<AxisLengthClass> {
 public:
  static constexpr const char* kName = "AxisLengthClass";
};
class DropLinesInfoClass : public ShortRecordClass<DropLinesInfoClass> {
 public:
  static constexpr const char* kName = "DropLinesInfoClass";
};
class MultipleChartClass : public ShortRecordClass<MultipleChartClass> {
 public:
  static constexpr const char* kName = "MultipleChartClass";
};
class RevisionClass : public ShortRecordClass<RevisionClass> {
 public:
  static constexpr const char* kName = "RevisionClass";
};

struct BarPlacementRecord {
  int16_t value1 = 0;
  int16_t value2 = 0;
};

class BarPlacementClass : public LayoutRecordClass<BarPlacementClass, BarPlacementRecord> {
 public:
  static constexpr const char* kName = "BarPlacementClass";
  static const RecordLayout& Layout();
};

struct PointOnlyRecord {
  LargePointRecord point;
};

class DepthClass : public LayoutRecordClass<DepthClass, PointOnlyRecord> {
 public:
  static constexpr const char* kName = "DepthClass";
  static const RecordLayout& Layout();
};

class OldFrameClass : public LayoutRecordClass<OldFrameClass, PointOnlyRecord> {
 public:
  static constexpr const char* kName = "OldFrameClass";
  static const RecordLayout& Layout() { return DepthClass::Layout(); }
};

struct FlagsRecord {
  uint32_t flags = 0;
};

class LineOptionsClass : public LayoutRecordClass<LineOptionsClass, FlagsRecord> {
 public:
  static constexpr const char* kName = "LineOptionsClass";
  static const RecordLayout& Layout();
};

struct OverlayInfoRecord {
  uint32_t flags = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
};

class OverlayInfoClass : public LayoutRecordClass<OverlayInfoClass, OverlayInfoRecord> {
 public:
  static constexpr const char* kName = "OverlayInfoClass";
  static const RecordLayout& Layout();
};

struct DirtyRecord {
  uint32_t flags[5] = {};
  uint32_t words[11] = {};
};

class DirtyClass : public LayoutRecordClass<DirtyClass, DirtyRecord> {
 public:
  static constexpr const char* kName = "DirtyClass";
  static const RecordLayout& Layout();
};

// ---- the general record

struct GeneralInfoRecord {
  uint8_t real1[10] = {};
  uint8_t real2[10] = {};
  int32_t value3 = 0;
  int32_t value4 = 0;
  LargeRectRecord bounds;
};

class GeneralInfoClass : public LayoutRecordClass<GeneralInfoClass, GeneralInfoRecord> {
 public:
  static constexpr const char* kName = "GeneralInfoClass";
  static const RecordLayout& Layout();
};

struct GeneralRecord {
  int16_t stateFlags = 0;  // bit 0: the chart must be brought up to date
  int32_t chartFlags = 0;
  GeneralInfoRecord info;
  LargePointRecord point;
};

class GeneralClass : public LayoutRecordClass<GeneralClass, GeneralRecord> {
 public:
  static constexpr const char* kName = "GeneralClass";
  static const RecordLayout& Layout();
};

// ---- axes

// The fields an axis and its break begin with.
struct AxisScaleRecord {
  GraphicElementRecord element;
  int32_t value1 = 0;
  int32_t value2 = 0;
  uint8_t real1[10] = {};
  uint8_t real2[10] = {};
  uint8_t real3[10] = {};
  int16_t value3 = 0;
  uint8_t real4[10] = {};
};

const RecordLayout& AxisScaleLayout();

struct AxisRecord {
  AxisScaleRecord scale;
  int16_t value4 = 0;
  int8_t bytes8[8] = {};
  int16_t value5 = 0;
  int16_t value6 = 0;
  int16_t value7 = 0;
  uint8_t real5[10] = {};
  uint8_t real6[10] = {};
  int16_t value8 = 0;
  int16_t value9 = 0;
  uint8_t real7[10] = {};
  int16_t value10 = 0;
  int16_t value11 = 0;
  int16_t value12 = 0;
  int32_t value13 = 0;
  int16_t value14 = 0;
  int16_t value15 = 0;
  int16_t value16 = 0;
  uint8_t real8[10] = {};
  uint8_t real9[10] = {};
};

class AxisClass : public LayoutRecordClass<AxisClass, AxisRecord> {
 public:
  static constexpr const char* kName = "AxisClass";
  static const RecordLayout& Layout();
};

struct AxisBreakRecord {
  AxisScaleRecord scale;
  int32_t value4 = 0;
  int16_t value5 = 0;
  int16_t value6 = 0;
  int32_t value7 = 0;
  int16_t value8 = 0;
};

class AxisBreakClass : public LayoutRecordClass<AxisBreakClass, AxisBreakRecord> {
 public:
  static constexpr const char* kName = "AxisBreakClass";
  static const RecordLayout& Layout();
};

// The title is a terminated text in a fixed field: 128 bytes of UTF-16 in memory (record -42's
// title at 40, its offset at 168), 64 bytes of 8-bit text in version-5 files, and 128 bytes of
// 8-bit text in a common file.
struct AxisTitlesRecord {
  TextElementRecord style;
  int16_t value1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
  int16_t value4 = 0;
  FieldText title;
  LargePointRecord position1;
  LargePointRecord position2;
};

class AxisTitlesClass : public LayoutRecordClass<AxisTitlesClass, AxisTitlesRecord> {
 public:
  static constexpr const char* kName = "AxisTitlesClass";
  static const RecordLayout& Layout();
};

// ---- labels

// The label is read from PC-layout streams only and written to common files and memory only:
// terminated UTF-8 in a common file, else 8 bytes of 8-bit text at version 5 and 16 bytes of
// UTF-16 otherwise.
struct LabelInfoRecord {
  int32_t value1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
  LargePointRecord point1;
  LargePointRecord point2;
  FieldText label;
};

class LabelInfoClass : public LayoutRecordClass<LabelInfoClass, LabelInfoRecord> {
 public:
  static constexpr const char* kName = "LabelInfoClass";
  static const RecordLayout& Layout();
};

struct LegendLabelRecord {
  TextElementRecord style;
  int32_t value1 = 0;
  int16_t value2 = 0;
  LargePointRecord position;
};

class LegendLabelClass : public LayoutRecordClass<LegendLabelClass, LegendLabelRecord> {
 public:
  static constexpr const char* kName = "LegendLabelClass";
  static const RecordLayout& Layout();
};

// The head of a label list entry. Its writer keeps where it wrote the text length, so that a
// caller that learns the length later can patch it.
struct LabelListHeadRecord {
  int32_t values[4] = {};
  int16_t textLength = 0;
  int16_t stringCount = 0;
  uint32_t value5 = 0;                          // PC layout only
  mutable int32_t textLengthAt = kNoBlockPosition;  // the writer's bookkeeping
};

class LabelListHeadClass : public LayoutRecordClass<LabelListHeadClass, LabelListHeadRecord> {
 public:
  static constexpr const char* kName = "LabelListHeadClass";
  static const RecordLayout& Layout();
};

struct AutoMoveInfoRecord {
  LargeRectRecord bounds;
  LabelListHeadRecord head;
  int32_t value1 = 0;
  int32_t value2 = 0;
  int32_t value3 = 0;
};

class AutoMoveInfoClass : public LayoutRecordClass<AutoMoveInfoClass, AutoMoveInfoRecord> {
 public:
  static constexpr const char* kName = "AutoMoveInfoClass";
  static const RecordLayout& Layout();
};

// ---- value labels

struct ShowValuesRecord {
  TextElementRecord style;
  int8_t option1 = 0;
  int8_t option2 = 0;
  int8_t option3 = 0;
  int8_t option4 = 0;  // PC layout only
  int32_t value2 = 0;
  int32_t value3 = 0;
  int32_t value4 = 0;
  int32_t value5 = 0;
  int32_t mode = 0;
  int16_t value1 = 0;
  int16_t option5 = 0;
};

// Translated only by the length-taking entry: the stored length tells the current form from the
// old one. The chart record id that selected the class is set before translating.
class ShowValuesClass : public FixedDataTranslator {
 public:
  using RecordType = ShowValuesRecord;
  static constexpr const char* kName = "ShowValuesClass";

  explicit ShowValuesClass(int16_t recordId = 0) : recordId_(recordId) {}
  void SetRecordId(int16_t id) { recordId_ = id; }
  int16_t GetRecordId() const { return recordId_; }

  // Always -31113: the record cannot be told apart without its length.
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  // -31117 when the length is neither form's size in the source.
  void Translate(PWStream& source, PWStream& destination, int32_t length,
                 TranslationContext* context);

  static const RecordLayout& Layout();
  static const RecordLayout& OldLayout();
  static void Read(PWStream& source, ShowValuesRecord& record) { Layout().Read(source, &record); }
  static void Write(PWStream& destination, const ShowValuesRecord& record) {
    Layout().Write(destination, &record);
  }
  // Of the current form.
  static int32_t MeasureRecordSize(const TranslationParams& params, const VPRInfo& info);
  static int32_t MeasureOldRecordSize(const TranslationParams& params, const VPRInfo& info);

 private:
  int16_t recordId_;
};

}  // namespace PWIO
