/*
 * Pairs plain structs, which hold a record's values in the program, with classes that describe its
 * stored form. A class passes itself and its struct to LayoutRecordClass, which supplies the
 * reading, writing and measuring and takes the field table from the static Layout(). The member
 * order in a struct does not fix the stored order; the table does, so a new member is not
 * translated until it is named there.
 */
#pragma once
// Three-dimensional chart records: the 3-D options, per-chart-type 3-D options, grid, ticks,
// labels, formats, axis reference points and drag state.
#include <cstdint>

#include "toolbox/mactypes.h"
#include "translate/records/data_translator.h"
#include "translate/records/form_records.h"
#include "translate/records/graphic_element.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"
#include "translate/records/text_field.h"

namespace PWIO {

struct Options3dRecord {
  int16_t value1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;  // third in the PC layout, after the point in the Mac layout
  // The longs are numbered through the whole record: four here and six in longs5to10 make ten,
  // with the point and the triples stored between them.
  int32_t longs1to4[4] = {};
  LargePointRecord point;
  RealTripleRecord triple1;
  RealTripleRecord triple2;
  RealTripleRecord triple3;
  int32_t longs5to10[6] = {};
};

class tOptions3dClass : public LayoutRecordClass<tOptions3dClass, Options3dRecord> {
 public:
  static constexpr const char* kName = "tOptions3dClass";
  static const RecordLayout& Layout();
};

struct Options3dColumnRecord {
  int16_t value1 = 0;
  // Kept as ten raw bytes, not as a native floating-point type, so the value must be converted
  // before any arithmetic. Its layout entry has to be Ext.
  uint8_t real1[10] = {};
  uint8_t real2[10] = {};
  int16_t value2 = 0;
  int32_t long1 = 0;
  int16_t value3 = 0;
};

class tOptions3dColumnClass : public LayoutRecordClass<tOptions3dColumnClass, Options3dColumnRecord> {
 public:
  static constexpr const char* kName = "tOptions3dColumnClass";
  static const RecordLayout& Layout();
};

struct Options3dLineRecord {
  int16_t value1 = 0;
  uint8_t real1[10] = {};
};

class tOptions3dLineClass : public LayoutRecordClass<tOptions3dLineClass, Options3dLineRecord> {
 public:
  static constexpr const char* kName = "tOptions3dLineClass";
  static const RecordLayout& Layout();
};

struct Options3dRibbonRecord {
  int16_t value1 = 0;
  int32_t long1 = 0;  // before the real in the PC layout, after it in the Mac layout
  uint8_t real1[10] = {};
};

class tOptions3dRibbonClass : public LayoutRecordClass<tOptions3dRibbonClass, Options3dRibbonRecord> {
 public:
  static constexpr const char* kName = "tOptions3dRibbonClass";
  static const RecordLayout& Layout();
};

// Shared by the wire frame and surface classes, so a member added here reaches both.
struct Options3dValueRecord {
  int16_t value1 = 0;
};

class tOptions3dWireFrameClass : public LayoutRecordClass<tOptions3dWireFrameClass, Options3dValueRecord> {
 public:
  static constexpr const char* kName = "tOptions3dWireFrameClass";
  static const RecordLayout& Layout();
};

class tOptions3dSurfaceClass : public LayoutRecordClass<tOptions3dSurfaceClass, Options3dValueRecord> {
 public:
  static constexpr const char* kName = "tOptions3dSurfaceClass";
  static const RecordLayout& Layout();
};

struct Grid3dRecord {
  GraphicElementRecord graphic;
  int32_t long1 = 0;
  int16_t values[6] = {};
};

class t3dGridClass : public LayoutRecordClass<t3dGridClass, Grid3dRecord> {
 public:
  static constexpr const char* kName = "t3dGridClass";
  static const RecordLayout& Layout();
};

struct Tick3dRecord {
  GraphicElementRecord graphic;
  int32_t long1 = 0;
  int32_t long2 = 0;
};

class t3dTickClass : public LayoutRecordClass<t3dTickClass, Tick3dRecord> {
 public:
  static constexpr const char* kName = "t3dTickClass";
  static const RecordLayout& Layout();
};

struct Ticks3dFormatRecord {
  // An element record is the first member here as in the grid and tick records, and their tables
  // store it first too.
  GraphicElementRecord graphic;
  int16_t value1 = 0;
  int32_t long1 = 0;
  int32_t long2 = 0;
  // The numbering carries on from value1: one short there and twelve here make thirteen, with the
  // two longs stored between them.
  int16_t values2to13[12] = {};
};

class tTicks3dFormatClass : public LayoutRecordClass<tTicks3dFormatClass, Ticks3dFormatRecord> {
 public:
  static constexpr const char* kName = "tTicks3dFormatClass";
  static const RecordLayout& Layout();
};

struct Label3dRecord {
  TextElementRecord text;
  int32_t long1 = 0;
  LargePointRecord point;
  int16_t value1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
};

class t3dLabelClass : public LayoutRecordClass<t3dLabelClass, Label3dRecord> {
 public:
  static constexpr const char* kName = "t3dLabelClass";
  static const RecordLayout& Layout();
};

// The label's fields and a title: in memory a terminated UTF-16 text in a fixed 128-byte field
// from byte 50 (as the chart engine reads records -301 to -303), in version-5 files a counted
// 8-bit text in 64 bytes, in a common file terminated UTF-8.
struct Title3dRecord {
  // A member of its own in the program only: the label's text element is reached as label.text,
  // yet in the stored record the label's fields and the title form one run.
  Label3dRecord label;
  FieldText title;
};

class t3dTitleClass : public LayoutRecordClass<t3dTitleClass, Title3dRecord> {
 public:
  static constexpr const char* kName = "t3dTitleClass";
  static const RecordLayout& Layout();
};

// Holds the same kinds of fields as Label3dRecord in another order, so neither struct can stand in
// for the other.
struct Labels3dFormatRecord {
  TextElementRecord text;
  int16_t value1 = 0;
  int32_t long1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
  LargePointRecord point;
};

class tLabels3dFormatClass : public LayoutRecordClass<tLabels3dFormatClass, Labels3dFormatRecord> {
 public:
  static constexpr const char* kName = "tLabels3dFormatClass";
  static const RecordLayout& Layout();
};

struct AxisReferenceRecord {
  // The array size is part of the stored format, as the layout takes the number of points from it.
  LargePointRecord points[6];
};

class tAxisReferenceClass : public LayoutRecordClass<tAxisReferenceClass, AxisReferenceRecord> {
 public:
  static constexpr const char* kName = "tAxisReferenceClass";
  static const RecordLayout& Layout();
};

struct DragStuff3dRecord {
  int32_t long1 = 0;
  uint8_t real1[10] = {};
  // Point is a toolbox type, and the empty braces make sure it starts out value-initialised like
  // the members around it. Its layout comes from the free function PointRecordLayout(), not from a
  // record class.
  Point pair{};
  int16_t value1 = 0;
};

class t3dDragStuffClass : public LayoutRecordClass<t3dDragStuffClass, DragStuff3dRecord> {
 public:
  static constexpr const char* kName = "t3dDragStuffClass";
  static const RecordLayout& Layout();
};

}  // namespace PWIO
