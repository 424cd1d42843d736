#pragma once
// Records whose length depends on their content: point lists and multi-polygons, chart scripts,
// images with their pixel rows, and the counted chart records (multiple-chart rectangles,
// default colours and patterns, the level info type). Every count comes from the source and
// bounds a loop that moves one element at a time, so a count beyond the stored bytes ends when
// the source runs out, and nothing is allocated from it.
#include <cstdint>

#include "toolbox/mactypes.h"
#include "translate/records/data_translator.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"

namespace PWIO {

// A u16 count and as many points; the PC layout puts two fillers after the count.
class PolyPointsClass
    : public CheckedCountedRecordClass<PolyPointsClass, CountHead<uint16_t>, LargePointClass, 4> {
 public:
  static constexpr const char* kName = "PolyPointsClass";
  using HeadRecord = CountHead<uint16_t>;
  static const RecordLayout& HeadLayout();
};

struct MultiPolyHeadRecord {
  int32_t value1 = 0;
  int32_t count = 0;
};

class MultiPolyClass
    : public CheckedCountedRecordClass<MultiPolyClass, MultiPolyHeadRecord, PolyPointsClass, 4> {
 public:
  static constexpr const char* kName = "MultiPolyClass";
  using HeadRecord = MultiPolyHeadRecord;
  static const RecordLayout& HeadLayout();
};

struct ScriptEntryRecord {
  int32_t values[5] = {};
};

class ScriptEntryClass : public LayoutRecordClass<ScriptEntryClass, ScriptEntryRecord> {
 public:
  static constexpr const char* kName = "ScriptEntryClass";
  static const RecordLayout& Layout();
};

class ChartScriptClass
    : public CheckedCountedRecordClass<ChartScriptClass, CountHead<int32_t>, ScriptEntryClass, 4> {
 public:
  static constexpr const char* kName = "ChartScriptClass";
  using HeadRecord = CountHead<int32_t>;
  static const RecordLayout& HeadLayout();
};

// The header in a structure of alignment 8, then (bottom - top) x rowBytes pixel bytes outside
// any structure; none when that is 0 or less.
struct ImageHeadRecord {
  Rect bounds{};
  int16_t value1 = 0;
  int16_t rowBytes = 0;
  int16_t value3 = 0;
  int16_t value4 = 0;
  uint8_t real1[10] = {};
  uint8_t real2[10] = {};
  int32_t value5 = 0;
  int32_t value6 = 0;
  int32_t value7 = 0;
  int32_t table[20] = {};
};

class ImageClass : public VarDataTranslator {
 public:
  static constexpr const char* kName = "ImageClass";
  static const RecordLayout& HeadLayout();
  // The pixel bytes a head announces.
  static int64_t PixelBytes(const ImageHeadRecord& head);

  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  void ReadHead(void* head, PWStream& source, TranslationContext* context) override;
  void WriteHead(void* head, PWStream& destination, TranslationContext* context) override;
  const ImageHeadRecord& GetHead() const { return head_; }

 protected:
  void* Head() override { return &head_; }
  int32_t ElementCount() const override { return 0; }
  void TranslateElement(PWStream&, PWStream&, TranslationContext*) override {}

 private:
  ImageHeadRecord head_;
};

// ---- counted chart records: no structure of their own

class LevelInfoTypeClass : public DataTranslator {
 public:
  static constexpr const char* kName = "LevelInfoTypeClass";
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
};

// An i16 count and as many rectangles.
class MultiChartRectsClass : public DataTranslator {
 public:
  static constexpr const char* kName = "MultiChartRects";
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
};

// An i16 count n and n 16-bit values, taken only when the record of length L holds them all
// (2n + 2 <= L); otherwise the source is set back and nothing is written.
class CountedShortsClass : public DataTranslator {
 public:
  explicit CountedShortsClass(const char* runLabel) : runLabel_(runLabel) {}
  // Does nothing: the record cannot be checked without its length.
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  // True when the record was taken.
  bool Translate(PWStream& source, PWStream& destination, int32_t length,
                 TranslationContext* context);

 private:
  const char* runLabel_;
};

class DefaultColorsClass : public CountedShortsClass {
 public:
  static constexpr const char* kName = "DefaultColors";
  DefaultColorsClass() : CountedShortsClass("Color Data") {}
  using CountedShortsClass::Translate;
};

class DefaultPatternsClass : public CountedShortsClass {
 public:
  static constexpr const char* kName = "DefaultPatterns";
  DefaultPatternsClass() : CountedShortsClass("Pattern Data") {}
  using CountedShortsClass::Translate;
};

}  // namespace PWIO
