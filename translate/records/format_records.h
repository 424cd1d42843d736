#pragma once
// Symbols, tick labels, lengths and value lists, legend geometry, the identifier table, the
// target frame, and the item records of chart format lists: the format record, whose one
// attribute block is read as a text style or a graphic element and converted between the two
// on the way into and out of memory, the short format record and the symbol.
#include <cstdint>

#include "translate/records/data_translator.h"
#include "translate/records/graphic_element.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"

namespace PWIO {

struct SymbolRecord {
  TextElementRecord text;
  int16_t values[4] = {};
};

class SymbolClass : public LayoutRecordClass<SymbolClass, SymbolRecord> {
 public:
  static constexpr const char* kName = "SymbolClass";
  static const RecordLayout& Layout();
};

// The PC layout puts value1 after the point and closes with two fillers.
struct TickLabelRecord {
  TextElementRecord text;
  int16_t value1 = 0;
  LargePointRecord point;
};

class TickLabelClass : public LayoutRecordClass<TickLabelClass, TickLabelRecord> {
 public:
  static constexpr const char* kName = "TickLabelClass";
  static const RecordLayout& Layout();
};

struct TickLengthRecord {
  int32_t longs[3] = {};
};

class TickLengthClass : public LayoutRecordClass<TickLengthClass, TickLengthRecord> {
 public:
  static constexpr const char* kName = "TickLengthClass";
  static const RecordLayout& Layout();
};

struct TickListEntryRecord {
  uint8_t value[10] = {};
  int16_t value1 = 0;
};

class TickListEntryClass : public LayoutRecordClass<TickListEntryClass, TickListEntryRecord> {
 public:
  static constexpr const char* kName = "TickListEntryClass";
  static const RecordLayout& Layout();
};

// A u16 count (0 to 65535) and as many entries, one structure of alignment 8. Entries move one
// at a time, so a count beyond the stored bytes costs nothing before the source runs out.
class TickListItemClass
    : public CheckedCountedRecordClass<TickListItemClass, CountHead<uint16_t>, TickListEntryClass,
                                       VarDataTranslator::kAlignment> {
 public:
  static constexpr const char* kName = "TickListItemClass";
  using HeadRecord = CountHead<uint16_t>;
  static const RecordLayout& HeadLayout();
};

struct TargetFrameRecord {
  GraphicElementRecord graphic;
};

class TargetFrameClass : public LayoutRecordClass<TargetFrameClass, TargetFrameRecord> {
 public:
  static constexpr const char* kName = "TargetFrameClass";
  static const RecordLayout& Layout();
};

struct LegendInfoRecord {
  LargePointRecord point1;
  LargePointRecord point2;
  LargeRectRecord rect;
  int32_t long1 = 0;
  int32_t long2 = 0;
  int16_t value1 = 0;
  int32_t long3 = 0;
  int16_t values2to5[4] = {};
  int32_t long4 = 0;
  int32_t long5 = 0;
};

class tLegendInfoClass : public LayoutRecordClass<tLegendInfoClass, LegendInfoRecord> {
 public:
  static constexpr const char* kName = "tLegendInfoClass";
  static const RecordLayout& Layout();
};

// Packed to 2 bytes at most in every stream; translated inside a structure of another packing it
// raises -31122. A memory handle never travels: its slot is written 0 and read back as none.
struct FIdentTableRecord {
  int32_t long1 = 0;
  int16_t value1 = 0;
  uint32_t handle = 0;
  int32_t long2 = 0;
  int32_t long3 = 0;
  uint8_t real1[10] = {};
  uint8_t bytes1[64] = {};
};

class tFIdentTableClass : public LayoutRecordClass<tFIdentTableClass, FIdentTableRecord> {
 public:
  static constexpr const char* kName = "tFIdentTableClass";
  static const RecordLayout& Layout();
};

struct XShortFormatRecord {
  int32_t flags = 0;
  GraphicElementRecord graphic;
};

class tXShortFormatClass : public LayoutRecordClass<tXShortFormatClass, XShortFormatRecord> {
 public:
  static constexpr const char* kName = "tXShortFormatClass";
  static const RecordLayout& Layout();
};

// ---- the format record

inline constexpr int32_t kTextFormat = 0x40000000;

// One stored attribute block, read as both views (the text view only for a text format); a text
// format is written as its text view unless writeAsGraphic.
struct XFormatRecord {
  int32_t flags = 0;
  TextElementRecord text;
  GraphicElementRecord graphic;
  bool writeAsGraphic = false;
  int32_t long1 = 0;
  LargePointRecord point;
};

class tXFormatClass : public LayoutRecordClass<tXFormatClass, XFormatRecord> {
 public:
  static constexpr const char* kName = "tXFormatClass";
  static const RecordLayout& Layout();

  // Into memory from a Mac file or a common file the record is held as a graphic block with a
  // text format's flagged attributes folded in; out of memory a text format takes its flagged
  // attributes from the graphic view.
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  // Copies each attribute whose flag is set from one view to the other, in the table's order.
  static void ConvertViews(XFormatRecord& record, bool towardsGraphic);
};

}  // namespace PWIO
