/*
 * Declares the structs that hold one chart option record in memory, and the classes that translate
 * them. Each class passes itself and its struct to LayoutRecordClass and supplies a name and a
 * layout. The structs that have no class of their own are parts of larger records and are moved by
 * free functions over the same kind of layout. The structs are neutral between versions: fillers
 * and differing field orders live in the layouts, not here.
 */
#pragma once
// The contour settings, net points and edges, the ternary, time line, vector and whisker
// options, and the nested records only these and the curve parameters use.
#include <cstdint>

#include "translate/records/data_translator.h"
#include "translate/records/form_records.h"
#include "translate/records/graphic_element.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"

namespace PWIO {

// The fillers of edges exist only in PC version-5 files and the Windows memory image.
bool HasEdgeFillers(const VPRInfo& info);

struct ValuePointRecord {
  // The 10-byte arrays here and in the other structs hold extended reals as stored bytes, moved by
  // Ext entries; they cannot be used in arithmetic as they stand.
  uint8_t value[10] = {};
  int16_t value1 = 0;
  LargePointRecord point;
};

const RecordLayout& ValuePointLayout();
// The layout takes the record as an untyped pointer, so this signature is where the compiler
// checks the type. Another struct passed straight to the layout would compile and be overwritten
// at wrong offsets.
inline void ReadValuePoint(PWStream& source, ValuePointRecord& r) {
  ValuePointLayout().Read(source, &r);
}
inline void WriteValuePoint(PWStream& destination, const ValuePointRecord& r) {
  ValuePointLayout().Write(destination, &r);
}

// Raw words (word1 to word6) go out as their memory bytes and come in as an i32.
struct ContourStuffRecord {
  int16_t value1 = 0;  // always 0 once read
  int16_t value2 = 0;
  FreeContourOptionsRecord freeOptions;
  ContourRampRecord ramp;
  int16_t value3 = 0;
  int32_t long1 = 0;
  int16_t value4 = 0;
  int16_t value5 = 0;
  int32_t long2 = 0;
  int32_t word1 = 0;
  int32_t long3 = 0;
  int32_t word2 = 0;
  int32_t word3 = 0;
  // Array names give the span of numbers they stand for: longs4to7[0] is the fourth long and
  // longs4to7[3] the seventh.
  int32_t longs4to7[4] = {};
  uint8_t real1[10] = {};
  int32_t longs8to11[4] = {};
  int16_t value6 = 0;
  int32_t long12 = 0;
  int16_t value7 = 0;
  int32_t long13 = 0;
  // Counted like the longs, so values8to11[0] is the eighth value and value12 follows after the
  // two points and long14.
  int16_t values8to11[4] = {};
  LargePointRecord point1;
  LargePointRecord point2;
  int32_t long14 = 0;
  int16_t value12 = 0;
  int32_t longs15to17[3] = {};
  int16_t value13 = 0;
  int32_t word4 = 0;
  int32_t long18 = 0;
  int32_t word5 = 0;
  int16_t value14 = 0;
  int16_t value15 = 0;
  int32_t word6 = 0;
  int32_t long19 = 0;
  RealTripleRecord triple1;
  RealTripleRecord triple2;
  ValuePointRecord valuePoint;
  RealTripleRecord triple3;
};

// Holds no layout state of its own: the table is static and the base finds it through the class
// given as its first argument.
class tContourStuffClass : public LayoutRecordClass<tContourStuffClass, ContourStuffRecord> {
 public:
  static constexpr const char* kName = "tContourStuffClass";
  static const RecordLayout& Layout();
};

struct NetPointRecord {
  RealTripleRecord triple;
  LargePointRecord point;
  int16_t values[4] = {};
};

class tNetPointClass : public LayoutRecordClass<tNetPointClass, NetPointRecord> {
 public:
  static constexpr const char* kName = "tNetPointClass";
  static const RecordLayout& Layout();
};

// Has no room for the fillers that some versions put between value1 and long2, so code here must
// not copy a stored edge end over it as a block.
struct EdgeEndRecord {
  int32_t long1 = 0;
  int16_t value1 = 0;
  int32_t long2 = 0;
  int32_t long3 = 0;
  int32_t long4 = 0;
};

const RecordLayout& EdgeEndLayout();
inline void ReadEdgeEnd(PWStream& source, EdgeEndRecord& r) { EdgeEndLayout().Read(source, &r); }
inline void WriteEdgeEnd(PWStream& destination, const EdgeEndRecord& r) {
  EdgeEndLayout().Write(destination, &r);
}

struct EdgeRecord {
  // Both ends use EdgeEndLayout, so a change to that layout moves the second end and the three
  // values behind it as well.
  EdgeEndRecord ends[2];
  int16_t value1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
};

class tEdgeClass : public LayoutRecordClass<tEdgeClass, EdgeRecord> {
 public:
  static constexpr const char* kName = "tEdgeClass";
  static const RecordLayout& Layout();
};

struct TernaryOptionsRecord {
  int16_t value1 = 0;
  int32_t long1 = 0;
};

class TernaryOptionsClass : public LayoutRecordClass<TernaryOptionsClass, TernaryOptionsRecord> {
 public:
  static constexpr const char* kName = "TernaryOptionsClass";
  static const RecordLayout& Layout();
};

struct TimeLineOptionsRecord {
  // Holds the first eight longs; the ninth is separate because value1 stands between them in the
  // stream.
  int32_t longs[8] = {};
  int16_t value1 = 0;
  int32_t long9 = 0;
};

class TimeLineOptionsClass
    : public LayoutRecordClass<TimeLineOptionsClass, TimeLineOptionsRecord> {
 public:
  static constexpr const char* kName = "TimeLineOptionsClass";
  static const RecordLayout& Layout();
};

// The PC layout puts value2 and value1 first; the Mac layout has value1 after long1 and value2
// after real1.
struct VectorOptionsRecord {
  int16_t value1 = 0;
  int16_t value2 = 0;
  int32_t long1 = 0;
  int32_t long2 = 0;
  uint8_t real1[10] = {};
  uint8_t real2[10] = {};
};

class VectorOptionsClass : public LayoutRecordClass<VectorOptionsClass, VectorOptionsRecord> {
 public:
  static constexpr const char* kName = "VectorOptionsClass";
  static const RecordLayout& Layout();
};

// A struct of its own around a single graphic element, so that whiskers have their own class and
// name while sharing its fields.
struct WhiskerRecord {
  GraphicElementRecord graphic;
};

class WhiskerClass : public LayoutRecordClass<WhiskerClass, WhiskerRecord> {
 public:
  static constexpr const char* kName = "WhiskerClass";
  static const RecordLayout& Layout();
};

struct WhiskerOptionsRecord {
  int32_t long1 = 0;
  LargeRectRecord rect;
  // The layout moves the whole array with one entry, so its length here is part of the stored
  // format.
  LargePointRecord points[4];
  uint8_t real1[10] = {};
  int32_t long2 = 0;
  int16_t value1 = 0;
};

class WhiskerOptionsClass : public LayoutRecordClass<WhiskerOptionsClass, WhiskerOptionsRecord> {
 public:
  static constexpr const char* kName = "WhiskerOptionsClass";
  static const RecordLayout& Layout();
};

// A memory handle never travels: its slot is written 0 and read back as none.
struct FormEntryValuesRecord {
  FormEntryPlusRecord entry;
  uint8_t real1[10] = {};
  uint8_t real2[10] = {};
  uint8_t real3[10] = {};
  uint8_t real4[10] = {};
  // A 32-bit integer and not a pointer type, so the member stays four bytes wide in a 64-bit build
  // too.
  uint32_t handle = 0;
};

const RecordLayout& FormEntryValuesLayout();
inline void ReadFormEntryValues(PWStream& source, FormEntryValuesRecord& r) {
  FormEntryValuesLayout().Read(source, &r);
}
inline void WriteFormEntryValues(PWStream& destination, const FormEntryValuesRecord& r) {
  FormEntryValuesLayout().Write(destination, &r);
}

}  // namespace PWIO
