/*
 * Declares plain in-memory records and, for each, a class that ties the record to its stream
 * table. The class passes itself and its record to LayoutRecordClass and supplies a static Layout,
 * while the tables are defined in form_records.cpp. Members start at zero, so whatever a layout
 * leaves out of a stream reads as zero in a fresh record. Larger records are composed from smaller
 * ones, and their tables nest the smaller tables in the same way.
 */
#pragma once
// Organisation, bullet, contour, matrix-map, process-data form and link location records. All
// are plain tables but the form entry, whose Mac layout holds 16-bit values and refuses larger.
#include <cstdint>

#include "toolbox/mactypes.h"
#include "translate/records/data_translator.h"
#include "translate/records/graphic_element.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"
#include "translate/records/tree_records.h"

namespace PWIO {

// Not a larger form of OldOrgOptionsRecord: the two agree up to point and differ after it.
struct OrgOptionsRecord {
  int32_t value1 = 0;
  int32_t value2 = 0;
  int16_t values[5] = {};  // value3 to value7
  LargePointRecord point;
  // The ten-byte reals stay raw bytes in memory, so they need converting before any arithmetic.
  // The table must list them with Ext rather than as a plain byte run.
  uint8_t real1[10] = {};
  uint8_t real2[10] = {};
  uint8_t real3[10] = {};
  int16_t value8 = 0;
};

// Passing the class itself as the first argument lets the base reach Layout at compile time, with
// no virtual call. The other classes here follow the same pattern.
class OrgOptionsClass : public LayoutRecordClass<OrgOptionsClass, OrgOptionsRecord> {
 public:
  static constexpr const char* kName = "OrgOptionsClass";
  static const RecordLayout& Layout();
};

struct OldOrgOptionsRecord {
  int32_t value1 = 0;
  int32_t value2 = 0;
  int16_t values[5] = {};  // value3 to value7
  LargePointRecord point;
  // These are the boxes of tree_records.h; OldTreeBoxRecord below is a separate type that this
  // record does not use.
  TreeBoxRecord boxes[3];
};

class OldOrgOptionsClass : public LayoutRecordClass<OldOrgOptionsClass, OldOrgOptionsRecord> {
 public:
  static constexpr const char* kName = "OldOrgOptionsClass";
  static const RecordLayout& Layout();
};

struct OldTreeBoxRecord {
  int32_t value1 = 0;
  int32_t value2 = 0;
  LargePointRecord point1;
  LargePointRecord point2;
};

class OldTreeBoxClass : public LayoutRecordClass<OldTreeBoxClass, OldTreeBoxRecord> {
 public:
  static constexpr const char* kName = "OldTreeBoxClass";
  static const RecordLayout& Layout();
};

// The five values are one array and travel as a single table item.
struct BulletGutterRecord {
  int32_t values[5] = {};
};

class BulletGutterClass : public LayoutRecordClass<BulletGutterClass, BulletGutterRecord> {
 public:
  static constexpr const char* kName = "BulletGutterClass";
  static const RecordLayout& Layout();
};

struct BulletOptionsRecord {
  int32_t values[4] = {};  // value1 to value4
  // The table goes by member type, so widening a 16-bit member such as this one changes the stored
  // form as well as the struct.
  int16_t value5 = 0;
  int32_t value6 = 0;
  int16_t value7 = 0;
  LargeRectRecord bounds;
  int32_t value8 = 0;
  int32_t value9 = 0;
  int16_t value10 = 0;
};

class BulletOptionsClass : public LayoutRecordClass<BulletOptionsClass, BulletOptionsRecord> {
 public:
  static constexpr const char* kName = "BulletOptionsClass";
  static const RecordLayout& Layout();
};

struct BulletTextRecord {
  TextElementRecord style;
};

class BulletTextClass : public LayoutRecordClass<BulletTextClass, BulletTextRecord> {
 public:
  static constexpr const char* kName = "BulletTextClass";
  static const RecordLayout& Layout();
};

struct ContourRampRecord {
  int32_t value1 = 0;
  // Numbered value2 to value5 as stored, so the real that follows is real6.
  int16_t values[4] = {};  // value2 to value5
  uint8_t real6[10] = {};
  int16_t value7 = 0;
  int16_t value8 = 0;
};

class ContourRampClass : public LayoutRecordClass<ContourRampClass, ContourRampRecord> {
 public:
  static constexpr const char* kName = "ContourRampClass";
  static const RecordLayout& Layout();
};

// Both values are unsigned bytes and hold 0 to 255; a larger number is cut to its low eight bits
// on assignment.
struct ContourTableEntryRecord {
  uint8_t value1 = 0;
  uint8_t value2 = 0;
};

class ContourTableEntryClass
    : public LayoutRecordClass<ContourTableEntryClass, ContourTableEntryRecord> {
 public:
  static constexpr const char* kName = "ContourTableEntryClass";
  static const RecordLayout& Layout();
};

struct FreeContourOptionsRecord {
  int32_t value1 = 0;
  int16_t value2 = 0;
  uint8_t real3[10] = {};
  uint8_t real4[10] = {};
  uint8_t real5[10] = {};
  int16_t value6 = 0;
  // Stands apart from the other three reals, with value6 between them, in memory and in the table
  // alike.
  uint8_t real7[10] = {};
  int16_t value8 = 0;
};

class FreeContourOptionsClass
    : public LayoutRecordClass<FreeContourOptionsClass, FreeContourOptionsRecord> {
 public:
  static constexpr const char* kName = "FreeContourOptionsClass";
  static const RecordLayout& Layout();
};

// A record of its own so that ProcessDataFormatRecord can nest it through Bytes8Class::Layout.
struct Bytes8Record {
  int8_t bytes[8] = {};
};

class Bytes8Class : public LayoutRecordClass<Bytes8Class, Bytes8Record> {
 public:
  static constexpr const char* kName = "Bytes8Class";
  static const RecordLayout& Layout();
};

struct ProcessDataFormatRecord {
  int16_t value1 = 0;
  int16_t value2 = 0;
  Bytes8Record code;
  // Unsigned, so testing or shifting the top bit involves no sign extension.
  uint32_t flags = 0;
};

class ProcessDataFormatClass
    : public LayoutRecordClass<ProcessDataFormatClass, ProcessDataFormatRecord> {
 public:
  static constexpr const char* kName = "ProcessDataFormatClass";
  static const RecordLayout& Layout();
};

struct LinkLocationRecord {
  int16_t value1 = 0;
  Point point{};
  // The whole array travels whatever it holds. The table neither looks for a terminator nor adds
  // one, so a reader must not run past 32 bytes.
  int8_t text[32] = {};
};

class LinkLocationClass : public LayoutRecordClass<LinkLocationClass, LinkLocationRecord> {
 public:
  static constexpr const char* kName = "LinkLocationClass";
  // Of the classes in this header, only this one has a list name, and only this one is given to a
  // list adapter.
  static constexpr const char* kListName = "LinkLocation";
  static const RecordLayout& Layout();
};

// The document's link-location list: one LinkLocationClass per entry.
using LinkLocationAdapter = SimpleAdapter<LinkLocationClass, StandardTranslateAPI>;
// Moves the whole list, where LinkLocationClass alone handles a single entry.
void TranslateLinkLocationList(PWStream& source, PWStream& destination,
                               TranslationContext* context);

struct MatrixMapRecord {
  TextElementRecord style;
  int16_t value1 = 0;
  uint8_t real2[10] = {};
  uint8_t real3[10] = {};
  // Fixed at 64 bytes and moved in full, like the text of LinkLocationRecord.
  int8_t text[64] = {};
  int32_t value4 = 0;
};

class MatrixMapClass : public LayoutRecordClass<MatrixMapClass, MatrixMapRecord> {
 public:
  static constexpr const char* kName = "MatrixMapClass";
  static const RecordLayout& Layout();
};

// Three raw ten-byte values with nothing between them; unlike the reals of OrgOptionsRecord, they
// make up the whole record.
struct RealTripleRecord {
  uint8_t real1[10] = {};
  uint8_t real2[10] = {};
  uint8_t real3[10] = {};
};

class RealTripleClass : public LayoutRecordClass<RealTripleClass, RealTripleRecord> {
 public:
  static constexpr const char* kName = "RealTripleClass";
  static const RecordLayout& Layout();
};

// The header of a process data form; value3 exists only in the PC layout.
struct FormHeaderRecord {
  int16_t value1 = 0;
  int16_t value2 = 0;
  // Remains 0 in a fresh record read from a stream that is not in the PC layout, so 0 does not
  // tell a stored zero from an absent value.
  uint32_t value3 = 0;
};

class FormHeaderClass : public LayoutRecordClass<FormHeaderClass, FormHeaderRecord> {
 public:
  static constexpr const char* kName = "FormHeaderClass";
  static const RecordLayout& Layout();
};

// One entry of a process data form. The Mac layout holds startRow, startCol and length as 16-bit
// values, sign-extended on reading; writing a larger one raises -31115 and writes nothing.
struct FormEntryRecord {
  uint16_t kind = 0;
  // Second here and in the general order, but last in the Mac order, so the declaration order is
  // no guide to Mac data.
  int32_t length = 0;
  int32_t startRow = 0;
  int32_t startCol = 0;
  // Absent from the Mac order: it is neither read nor written there, and a value set here is lost
  // on that route.
  int32_t value5 = 0;
};

class FormEntryClass : public LayoutRecordClass<FormEntryClass, FormEntryRecord> {
 public:
  static constexpr const char* kName = "FormEntryClass";
  static const RecordLayout& Layout();
};

// Extends a form entry by composition, so the limits on the entry's 16-bit Mac values apply here
// too.
struct FormEntryPlusRecord {
  FormEntryRecord entry;
  uint16_t value2 = 0;
  int16_t value3 = 0;
};

class FormEntryPlusClass : public LayoutRecordClass<FormEntryPlusClass, FormEntryPlusRecord> {
 public:
  static constexpr const char* kName = "FormEntryPlusClass";
  static const RecordLayout& Layout();
};

}  // namespace PWIO
