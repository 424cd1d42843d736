#pragma once
// The attribute block of a drawn chart part (fill, line, gradient, shadow and size) and the
// chart records built on it. These records come in two field orders: the PC layout of PC
// version-5 files, common files and the Windows memory image, which groups the 8-bit fields and
// carries fillers, and the Mac layout of every other stream. Each stream is read or written in
// its own layout.
#include <cstdint>

#include "toolbox/mactypes.h"
#include "translate/records/data_translator.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"

namespace PWIO {

bool IsPCLayout(const VPRInfo& info);
bool IsMacLayout(const VPRInfo& info);

// The shadow: 6 bytes, and a 0xCCCC filler in every stream but a Mac version-5 file (which packs
// it to single bytes).
struct ElementExtraRecord {
  uint8_t extra1 = 0;  // shadow colour index
  uint8_t extra2 = 0;  // second shadow colour index
  uint8_t extra3 = 0;  // shadow pattern index
  int8_t offset1 = 0;  // horizontal shadow offset in points
  int8_t offset2 = 0;  // vertical shadow offset in points
  uint8_t extra6 = 0;
};

class ElementExtraClass : public LayoutRecordClass<ElementExtraClass, ElementExtraRecord> {
 public:
  static constexpr const char* kName = "ElementExtraClass";
  static const RecordLayout& Layout();
};

// 32 bytes in the PC layout, 26 in a Mac version-5 file.
struct GraphicElementRecord {
  uint8_t attribute1 = 0;  // fill pattern index
  uint8_t attribute2 = 0;  // line pattern index
  uint8_t attribute3 = 0;  // fill colour index
  uint8_t attribute4 = 0;  // line colour index
  uint8_t attribute5 = 0;  // second fill colour index
  uint8_t attribute6 = 0;  // second line colour index
  int16_t value7 = 0;      // line width in 1/256 point
  uint8_t attribute8 = 0;  // gradient kind in the low 7 bits
  uint8_t attribute9 = 0;
  uint8_t attribute10 = 0;  // gradient centre offsets, one per half
  uint8_t attribute11 = 0;
  uint8_t attribute12 = 0;
  uint8_t attribute13 = 0;
  uint8_t attribute14 = 0;
  uint8_t attribute15 = 0;  // transparency in percent
  Point size{};
  ElementExtraRecord extra;
};

class GraphicElementClass : public LayoutRecordClass<GraphicElementClass, GraphicElementRecord> {
 public:
  static constexpr const char* kName = "GraphicElementClass";
  static const RecordLayout& Layout();
};

inline void ReadGraphicElement(PWStream& source, GraphicElementRecord& r) {
  GraphicElementClass::Read(source, r);
}
inline void WriteGraphicElement(PWStream& destination, const GraphicElementRecord& r) {
  GraphicElementClass::Write(destination, r);
}

// ---- records of an element and one 16-bit value

struct ElementValueRecord {
  GraphicElementRecord element;
  int16_t value1 = 0;
};

// pcAlignment 2 or 4; the Mac layout aligns to 2.
const RecordLayout& ElementValueLayout(int32_t pcAlignment);

template <class Derived, int32_t PCAlignment = 2>
class ElementValueClass : public LayoutRecordClass<Derived, ElementValueRecord> {
 public:
  static const RecordLayout& Layout() { return ElementValueLayout(PCAlignment); }
};

class AreaClass : public ElementValueClass<AreaClass> {
 public:
  static constexpr const char* kName = "AreaClass";
};
class BoxClass : public ElementValueClass<BoxClass> {
 public:
  static constexpr const char* kName = "BoxClass";
};
class LineClass : public ElementValueClass<LineClass> {
 public:
  static constexpr const char* kName = "LineClass";
};
class BackPlane2Class : public ElementValueClass<BackPlane2Class> {
 public:
  static constexpr const char* kName = "BackPlane2Class";
};
class ContourClass : public ElementValueClass<ContourClass> {
 public:
  static constexpr const char* kName = "ContourClass";
};
class PieSkirtClass : public ElementValueClass<PieSkirtClass> {
 public:
  static constexpr const char* kName = "PieSkirtClass";
};
class CandleDecClass : public ElementValueClass<CandleDecClass> {
 public:
  static constexpr const char* kName = "CandleDecClass";
};
// The same fields as CandleDecClass; only its PC structure aligns to 4.
class CandleIncClass : public ElementValueClass<CandleIncClass, 4> {
 public:
  static constexpr const char* kName = "CandleIncClass";
};

// ---- records of an element alone

struct ElementOnlyRecord {
  GraphicElementRecord element;
};

const RecordLayout& ElementOnlyLayout();

template <class Derived>
class ElementOnlyClass : public LayoutRecordClass<Derived, ElementOnlyRecord> {
 public:
  static const RecordLayout& Layout() { return ElementOnlyLayout(); }
};

class BubbleClass : public ElementOnlyClass<BubbleClass> {
 public:
  static constexpr const char* kName = "BubbleClass";
};
class CandleDecLegClass : public ElementOnlyClass<CandleDecLegClass> {
 public:
  static constexpr const char* kName = "CandleDecLegClass";
};
class CandleIncLegClass : public ElementOnlyClass<CandleIncLegClass> {
 public:
  static constexpr const char* kName = "CandleIncLegClass";
};
class OldTreeBoxGraphicClass : public ElementOnlyClass<OldTreeBoxGraphicClass> {
 public:
  static constexpr const char* kName = "OldTreeBoxGraphicClass";
};

// ---- further records on the element

struct PieTopFaceRecord {
  GraphicElementRecord element;
  int16_t value1 = 0;
  LargePointRecord offset;
};

class PieTopFaceClass : public LayoutRecordClass<PieTopFaceClass, PieTopFaceRecord> {
 public:
  static constexpr const char* kName = "PieTopFaceClass";
  static const RecordLayout& Layout();
};

// A 0xCCCC filler closes it in the PC layout.
struct GridTickRecord {
  GraphicElementRecord element;
  int32_t value1 = 0;
  uint16_t value2 = 0;
};

class GridTickClass : public LayoutRecordClass<GridTickClass, GridTickRecord> {
 public:
  static constexpr const char* kName = "GridTickClass";
  static const RecordLayout& Layout();
};

// The element of a chart format list entry, with its value range.
struct ByValueFormatRecord {
  GraphicElementRecord element;
  int32_t value1 = 0;
  int16_t value2 = 0;
  uint8_t limit1[10] = {};
  uint8_t limit2[10] = {};
};

class byValueFormatClass : public LayoutRecordClass<byValueFormatClass, ByValueFormatRecord> {
 public:
  static constexpr const char* kName = "byValueFormatClass";
  static const RecordLayout& Layout();
};

}  // namespace PWIO
