/*
 * Pairs plain record structs, zeroed by their initialisers, with translator classes that move them
 * between the PC and Mac layouts. Each class hands itself and its struct to LayoutRecordClass and
 * supplies a static Layout() for the stored fields; the struct is only the temporary between the
 * two streams. Larger records embed smaller structs, ending in CurveParamRecord, so a change to an
 * inner struct reaches the records that hold it. Struct order and sizeof do not define the stored
 * form: a field added to a struct also needs its place in Layout().
 */
#pragma once
// Option records of particular chart types, the statistical records and the curve records,
// up to the complete parameter set of a fitted curve. A few fields are 32 bits in the PC layout
// and 16 in the Mac layout; the record keeps both widths.
#include <cstdint>

#include "translate/records/axis_label_records.h"
#include "translate/records/chart_option_records.h"
#include "translate/records/data_translator.h"
#include "translate/records/graphic_element.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"
#include "translate/records/table_records.h"

namespace PWIO {

// A value stored as an i32 in the PC layout and an i16 in the Mac layout: reading one sets the
// other (the low 16 bits, or the sign extension); a Mac writer truncates.
struct WidthChangingValue {
  // A stored i32 of 70000 gives value32 70000 and value16 4464 (70000 - 65536), while a stored i16
  // of -2 gives -2 in both. Nothing in the struct ties the two together, so code that changes one
  // by hand must set the other as well.
  int16_t value16 = 0;
  int32_t value32 = 0;
};

// ---- small option records

struct LongRecord {
  int32_t value1 = 0;
};

// Shares one layout among records that are a single i32. Derived is passed through to
// LayoutRecordClass, so each concrete class is still a translator type of its own and needs only a
// kName. The layout is a function-local static, built on the first call, once for each Derived.
template <class Derived>
class LongRecordClass : public LayoutRecordClass<Derived, LongRecord> {
 public:
  static const RecordLayout& Layout() {
    static const RecordLayout layout(4, {Field(&LongRecord::value1)});
    return layout;
  }
};

class CandleOptionsClass : public LongRecordClass<CandleOptionsClass> {
 public:
  static constexpr const char* kName = "CandleOptionsClass";
};
class OgiveOptionsClass : public LongRecordClass<OgiveOptionsClass> {
 public:
  static constexpr const char* kName = "OgiveOptionsClass";
};

class ParetoOptionsClass : public LayoutRecordClass<ParetoOptionsClass, FlagsRecord> {
 public:
  static constexpr const char* kName = "ParetoOptionsClass";
  // The returned object is the very one LineOptionsClass uses, so a change to the line layout
  // changes this record too, and that layout may only name members of FlagsRecord.
  static const RecordLayout& Layout() { return LineOptionsClass::Layout(); }
};

struct PolarOptionsRecord {
  uint32_t flags = 0;
  // Ten-byte values are kept as raw bytes, so arithmetic needs a conversion first. The members
  // here take 4 + 10 = 14 bytes, but sizeof is normally 16, which is why the struct cannot stand
  // for the stored record.
  uint8_t value2[10] = {};
};

class PolarOptionsClass : public LayoutRecordClass<PolarOptionsClass, PolarOptionsRecord> {
 public:
  static constexpr const char* kName = "PolarOptionsClass";
  static const RecordLayout& Layout();
};

struct PieOptionsRecord {
  uint8_t startAngle[10] = {};
  int16_t ringNameLabelPosition = 0;
  uint16_t optionFlags = 0;
  uint8_t holeSize[10] = {};
};

class PieOptionsClass : public LayoutRecordClass<PieOptionsClass, PieOptionsRecord> {
 public:
  static constexpr const char* kName = "PieOptionsClass";
  static const RecordLayout& Layout();
};

struct SpiderOptionsRecord {
  uint16_t value1 = 0;
  uint8_t real2[10] = {};
  int32_t value3 = 0;
  int32_t value4 = 0;
};

class SpiderOptionsClass : public LayoutRecordClass<SpiderOptionsClass, SpiderOptionsRecord> {
 public:
  static constexpr const char* kName = "SpiderOptionsClass";
  static const RecordLayout& Layout();
};

struct HistogramOptionsRecord {
  int32_t value1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
  int32_t value4 = 0;
  int16_t value5 = 0;
  int16_t value6 = 0;
  int16_t value7 = 0;
  // The members add up to 22 bytes, yet value8 normally starts at offset 20, not 18, because an
  // int32_t is aligned to 4. Copying the struct whole would carry those two padding bytes along.
  int32_t value8 = 0;
};

class HistogramOptionsClass
    : public LayoutRecordClass<HistogramOptionsClass, HistogramOptionsRecord> {
 public:
  static constexpr const char* kName = "HistogramOptionsClass";
  static const RecordLayout& Layout();
};

struct MultiPieOptionsRecord {
  uint32_t flags = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
  // One array stands for fields 4 to 7, so field n is at index n - 4: field 6 is values4to7[2].
  // The numbering goes on with value8.
  int32_t values4to7[4] = {};
  int16_t value8 = 0;
};

class MultiPieOptionsClass : public LayoutRecordClass<MultiPieOptionsClass, MultiPieOptionsRecord> {
 public:
  static constexpr const char* kName = "MultiPieOptionsClass";
  static const RecordLayout& Layout();
};

struct CurveInfoRecord {
  int16_t values[5] = {};
  uint32_t value6 = 0;
  uint32_t value7 = 0;
};

class CurveInfoClass : public LayoutRecordClass<CurveInfoClass, CurveInfoRecord> {
 public:
  static constexpr const char* kName = "CurveInfoClass";
  static const RecordLayout& Layout();
};

struct BinInfoRecord {
  int16_t value1 = 0;
  int16_t value2 = 0;
  uint8_t real3[10] = {};
  uint8_t real4[10] = {};
  uint8_t real5[10] = {};
  int8_t value6 = 0;
  int8_t value7 = 0;
};

class BinInfoRecClass : public LayoutRecordClass<BinInfoRecClass, BinInfoRecord> {
 public:
  static constexpr const char* kName = "BinInfoRecClass";
  static const RecordLayout& Layout();
};

// value2 follows bounds1 and value3 follows bounds2 in the Mac layout.
struct BubbleOptionsRecord {
  int32_t value1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
  LargeRectRecord bounds1;
  int32_t value4 = 0;
  int32_t value5 = 0;
  LargeRectRecord bounds2;
  LargePointRecord point1;
  LargePointRecord point2;
};

class BubbleOptionsClass : public LayoutRecordClass<BubbleOptionsClass, BubbleOptionsRecord> {
 public:
  static constexpr const char* kName = "BubbleOptionsClass";
  static const RecordLayout& Layout();
};

// ---- quality control

struct QCLimitRecord {
  uint32_t flags = 0;
  uint8_t real2[10] = {};
  uint8_t real3[10] = {};
};

class QCLimitClass : public LayoutRecordClass<QCLimitClass, QCLimitRecord> {
 public:
  static constexpr const char* kName = "QCLimitClass";
  static const RecordLayout& Layout();
};

struct QCOptionsRecord {
  uint32_t flags = 0;
  int32_t value2 = 0;
  QCLimitRecord limits[5];
};

class QCOptionsClass : public LayoutRecordClass<QCOptionsClass, QCOptionsRecord> {
 public:
  static constexpr const char* kName = "QCOptionsClass";
  static const RecordLayout& Layout();
};

// The 64 characters move byte by byte, unconverted.
struct QCLabelsRecord {
  TextElementRecord style;
  int16_t value1 = 0;
  LargePointRecord position;
  // A text of the full 64 characters leaves no room for a closing zero, so a reader must stop at
  // the array's end instead of relying on one.
  int8_t text[64] = {};
};

class QCLabelsClass : public LayoutRecordClass<QCLabelsClass, QCLabelsRecord> {
 public:
  static constexpr const char* kName = "QCLabelsClass";
  static const RecordLayout& Layout();
};

// ---- error bars

struct ErrorBarInfoRecord {
  int16_t kind = 0;
  uint8_t real1[10] = {};
  uint8_t real2[10] = {};
  uint8_t real3[10] = {};
  // A value outside -32768 to 32767 does not survive a Mac destination: 40000 comes out as -25536.
  WidthChangingValue value4;
  uint8_t real5[10] = {};
  uint8_t real6[10] = {};
  uint8_t real7[10] = {};
  uint16_t value8 = 0;
  uint8_t value9 = 0;  // PC layout only
};

class ErrorBarInfoClass : public LayoutRecordClass<ErrorBarInfoClass, ErrorBarInfoRecord> {
 public:
  static constexpr const char* kName = "ErrorBarInfoClass";
  static const RecordLayout& Layout();
};

struct ErrorBarInfo2Record {
  // The same struct that ErrorBarInfoClass translates alone, so a field added there appears three
  // times here.
  ErrorBarInfoRecord bars[3];
  uint16_t value4 = 0;
  int32_t value5 = 0;
  int16_t value6 = 0;
};

class ErrorBarInfo2Class : public LayoutRecordClass<ErrorBarInfo2Class, ErrorBarInfo2Record> {
 public:
  static constexpr const char* kName = "ErrorBarInfo2Class";
  static const RecordLayout& Layout();
};

// ---- curves

struct CurveDefineOptionsRecord {
  uint16_t value1 = 0;
  int16_t value2 = 0;
  WidthChangingValue value3;
  uint8_t real4[10] = {};
};

class CurveDefineOptionsClass
    : public LayoutRecordClass<CurveDefineOptionsClass, CurveDefineOptionsRecord> {
 public:
  static constexpr const char* kName = "CurveDefineOptionsClass";
  static const RecordLayout& Layout();
};

// A 0xCCCCCCCC filler closes it in the PC layout.
struct DataRecord {
  // reals[i] is one ten-byte value, so reals[2] covers bytes 20 to 29 of the 60. The PC filler has
  // no member: nothing of it is kept or passed on to the destination.
  uint8_t reals[6][10] = {};
};

class DataClass : public LayoutRecordClass<DataClass, DataRecord> {
 public:
  static constexpr const char* kName = "DataClass";
  static const RecordLayout& Layout();
};

struct RealPairRecord {
  uint8_t real1[10] = {};
  uint8_t real2[10] = {};
};

class RealPairClass : public LayoutRecordClass<RealPairClass, RealPairRecord> {
 public:
  static constexpr const char* kName = "RealPairClass";
  static const RecordLayout& Layout();
};

struct GeneralAxesRecord {
  GeneralRecord general;
  // These seven axes are separate from the four in CurveParamRecord::axis, which sits beside this
  // record there: a full parameter set holds eleven.
  AxisRecord axes[7];
};

class GeneralAxesClass : public LayoutRecordClass<GeneralAxesClass, GeneralAxesRecord> {
 public:
  static constexpr const char* kName = "GeneralAxesClass";
  static const RecordLayout& Layout();
};

// Its two handle words never travel: written 0, read back as none.
struct CurveParamRecord {
  int16_t values1to4[4] = {};
  CurveInfoRecord info;
  // handle1 and handle2 keep their places in the stored record although their values are dropped,
  // so the fields behind them stay at their offsets.
  uint32_t handle1 = 0;
  CellValueRecord value5;
  CellValueRecord value6;
  RealPairRecord reals;
  int16_t value7 = 0;
  int16_t value8 = 0;
  GeneralAxesRecord axes;
  int16_t value9 = 0;
  int16_t value10 = 0;
  AxisRecord axis[4];
  FormEntryValuesRecord ranges[2];
  HandleLongsRecord longs1to6[6];
  int16_t value11 = 0;
  GraphicElementRecord element;
  int32_t value12 = 0;
  uint32_t handle2 = 0;
  int16_t value13 = 0;
  int16_t value14 = 0;
  int16_t value15 = 0;
  DataRecord data;
  OverlayInfoRecord overlay;
  int16_t value16 = 0;
  int16_t value17 = 0;
  int16_t value18 = 0;
  // The seventh of the set begun in longs1to6, held apart from it: a loop over those six does not
  // reach it.
  HandleLongsRecord longs7;
};

// The temporary is large (it owns the text fields of its two cell values): each translation
// makes it on the heap.
class CurveParamClass : public LayoutRecordClass<CurveParamClass, CurveParamRecord> {
 public:
  static constexpr const char* kName = "CurveParamClass";
  static const RecordLayout& Layout();
  // The one class here that declares a Translate of its own; the others inherit theirs.
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
};

}  // namespace PWIO
