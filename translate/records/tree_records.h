/*
 * Pairs plain structs, which hold the values of one record between reading and writing, with
 * classes that name the record and supply its stored layout. The struct alone does not decide what
 * is stored: the field tables returned by Layout() do, and they reach the members through member
 * pointers. A member added here must therefore also be added to its table, or it keeps its initial
 * value and is neither read nor written.
 */
#pragma once
// Tree chart records: fixed layouts whose only platform differences come from the nested
// attribute blocks.
#include <cstdint>

#include "translate/records/data_translator.h"
#include "translate/records/graphic_element.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"

namespace PWIO {

struct TreeNodeRecord {
  int16_t value1 = 0;
  int16_t value2 = 0;
};

// The class passes itself to the base as a template argument, so the base can reach its static
// Layout() without a virtual call. The second argument is the struct that the layout's member
// pointers must belong to.
class TreeNodeClass : public LayoutRecordClass<TreeNodeClass, TreeNodeRecord> {
 public:
  static constexpr const char* kName = "TreeNodeClass";
  static const RecordLayout& Layout();
};

// An item of a chart format list's tree node list.
struct XTreeNodeRecord {
  int16_t value1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
};

class tXTreeNodeClass : public LayoutRecordClass<tXTreeNodeClass, XTreeNodeRecord> {
 public:
  static constexpr const char* kName = "tXTreeNodeClass";
  static const RecordLayout& Layout();
};

// The layout names the members in this same order, with the nested block first.
struct TreeLineRecord {
  GraphicElementRecord graphic;
  int32_t long1 = 0;
  int16_t value1 = 0;
};

class TreeLineClass : public LayoutRecordClass<TreeLineClass, TreeLineRecord> {
 public:
  static constexpr const char* kName = "TreeLineClass";
  static const RecordLayout& Layout();
};

struct TreeTextRecord {
  TextElementRecord text;
  int32_t long1 = 0;
};

class TreeTextClass : public LayoutRecordClass<TreeTextClass, TreeTextRecord> {
 public:
  static constexpr const char* kName = "TreeTextClass";
  static const RecordLayout& Layout();
};

struct TreeBoxRecord {
  int32_t long1 = 0;
  int32_t long2 = 0;
};

class TreeBoxClass : public LayoutRecordClass<TreeBoxClass, TreeBoxRecord> {
 public:
  static constexpr const char* kName = "TreeBoxClass";
  static const RecordLayout& Layout();
};

struct TreeBoxGraphicRecord {
  GraphicElementRecord graphic;
  LargePointRecord point;
};

class TreeBoxGraphicClass : public LayoutRecordClass<TreeBoxGraphicClass, TreeBoxGraphicRecord> {
 public:
  static constexpr const char* kName = "TreeBoxGraphicClass";
  static const RecordLayout& Layout();
};

// A struct around a single point, which gives the layout a member to point at as it does in the
// larger records.
struct TreeBoxOffsetRecord {
  LargePointRecord offset;
};

class TreeBoxOffsetClass : public LayoutRecordClass<TreeBoxOffsetClass, TreeBoxOffsetRecord> {
 public:
  static constexpr const char* kName = "TreeBoxOffsetClass";
  static const RecordLayout& Layout();
};

// Holds nothing beyond the graphic block, so its stored form changes whenever that block's does.
struct TreeBarRecord {
  GraphicElementRecord graphic;
};

class TreeBarClass : public LayoutRecordClass<TreeBarClass, TreeBarRecord> {
 public:
  static constexpr const char* kName = "TreeBarClass";
  static const RecordLayout& Layout();
};

struct TreeLimitRecord {
  int16_t value1 = 0;
  LargeRectRecord rect1;
  LargeRectRecord rect2;
  int16_t value2 = 0;
};

class TreeLimitClass : public LayoutRecordClass<TreeLimitClass, TreeLimitRecord> {
 public:
  static constexpr const char* kName = "TreeLimitClass";
  static const RecordLayout& Layout();
};

struct TreeLevelInfoRecord {
  // One array, so that a single layout entry moves all five values; the numbering goes on with
  // value6 after the two longs.
  int16_t values[5] = {};  // value1 to value5
  int32_t long1 = 0;
  int32_t long2 = 0;
  int16_t value6 = 0;
  int16_t value7 = 0;
  int32_t long3 = 0;
};

class TreeLevelInfoClass : public LayoutRecordClass<TreeLevelInfoClass, TreeLevelInfoRecord> {
 public:
  static constexpr const char* kName = "TreeLevelInfoClass";
  static const RecordLayout& Layout();
};

}  // namespace PWIO
