#pragma once
// Records without structure of their own and the small records many others nest: runs of
// bytes, shorts and longs, the page-coordinate point and rectangle, the stored text style and
// its sub-record, and three small nested records. Each record's free reader and writer are the
// ones the records that nest it call; a writer writes nothing to a destination that is not
// active.
#include <cstdint>

#include "toolbox/mactypes.h"
#include "translate/records/data_translator.h"
#include "translate/records/record_layout.h"

namespace PWIO {

// ---- runs

// count / sizeof(T) elements, read and written one by one; no structure is opened, so the run
// packs against what is around it. The remainder of a count that is not a multiple of the
// element size is left to the caller. The label names the run for diagnostics only.
template <class T>
class RunClass : public DataTranslator {
 public:
  RunClass(int32_t count, const char* label) : count_(count), label_(label) {}

  void Translate(PWStream& source, PWStream& destination, TranslationContext*) override {
    const int32_t n = count_ / int32_t(sizeof(T));
    const bool active = destination.IsActive();
    for (int32_t i = 0; i < n; ++i) {
      T v{};
      detail::ReadValue(source, v);
      if (active) detail::WriteValue(destination, v);
    }
  }
  int32_t GetCount() const { return count_; }
  const char* GetLabel() const { return label_; }

 private:
  int32_t count_;
  const char* label_;
};

class ByteClass : public RunClass<int8_t> {
 public:
  using RunClass::RunClass;
};

class ShortClass : public RunClass<int16_t> {
 public:
  using RunClass::RunClass;
};

class LongClass : public RunClass<int32_t> {
 public:
  using RunClass::RunClass;
};

// ---- page coordinates

struct LargePointRecord {
  int32_t v = 0;
  int32_t h = 0;
};

struct LargeRectRecord {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
};

class LargePointClass : public LayoutRecordClass<LargePointClass, LargePointRecord> {
 public:
  static constexpr const char* kName = "LargePointClass";
  static const RecordLayout& Layout();
};

class LargeRectClass : public LayoutRecordClass<LargeRectClass, LargeRectRecord> {
 public:
  static constexpr const char* kName = "LargeRectClass";
  static const RecordLayout& Layout();
};

inline void ReadLargePoint(PWStream& source, LargePointRecord& r) {
  LargePointClass::Read(source, r);
}
inline void WriteLargePoint(PWStream& destination, const LargePointRecord& r) {
  LargePointClass::Write(destination, r);
}
inline void ReadLargeRect(PWStream& source, LargeRectRecord& r) { LargeRectClass::Read(source, r); }
inline void WriteLargeRect(PWStream& destination, const LargeRectRecord& r) {
  LargeRectClass::Write(destination, r);
}

// ---- the stored text style

// 8 bytes; 4 in a Mac version-5 file, which has no long1 (0 when read from one) and packs it to
// single bytes.
struct TextElementSubRecord {
  uint8_t byte1 = 0;
  int8_t byte2 = 0;
  int8_t byte3 = 0;
  uint8_t byte4 = 0;
  uint32_t long1 = 0;
};

const RecordLayout& TextElementSubLayout();
inline void ReadTextElementSub(PWStream& source, TextElementSubRecord& r) {
  TextElementSubLayout().Read(source, &r);
}
inline void WriteTextElementSub(PWStream& destination, const TextElementSubRecord& r) {
  TextElementSubLayout().Write(destination, &r);
}

// 32 bytes in the Windows order, 26 in the Mac order of Mac version-5 files (long1 before the
// flags, the tail byte as a sixth single byte, no tail word). The record keeps the tail byte in
// both places; either order read fills both.
struct TextElementRecord {
  int16_t word1 = 0;  // font number
  int8_t byte1 = 0;   // size
  uint8_t byte2 = 0;  // face bits
  uint8_t byte3 = 0;
  uint8_t byte4 = 0;  // colour index
  int16_t word2 = 0;
  int16_t word3 = 0;
  uint8_t flag1 = 0;
  uint8_t flag2 = 0;
  int32_t long1 = 0;
  TextElementSubRecord sub;
  uint8_t bytes[6] = {};  // the five single bytes, then the tail byte of the Mac order
  uint8_t tailByte = 0;
  uint16_t tailWord = 0;
};

class TextElementClass : public LayoutRecordClass<TextElementClass, TextElementRecord> {
 public:
  static constexpr const char* kName = "TextElementClass";
  static const RecordLayout& Layout();
};

inline void ReadTextElement(PWStream& source, TextElementRecord& r) {
  TextElementClass::Read(source, r);
}
inline void WriteTextElement(PWStream& destination, const TextElementRecord& r) {
  TextElementClass::Write(destination, r);
}

// ---- small nested records

// A Toolbox Point as its own structure.
const RecordLayout& PointRecordLayout();
inline void ReadPointRecord(PWStream& source, Point& r) { PointRecordLayout().Read(source, &r); }
inline void WritePointRecord(PWStream& destination, const Point& r) {
  PointRecordLayout().Write(destination, &r);
}

struct PointScaleRecord {
  uint8_t byte1 = 0;
  uint8_t byte2 = 0;
  LargePointRecord point;
  uint8_t real1[10] = {};
  uint8_t real2[10] = {};
};

const RecordLayout& PointScaleLayout();
inline void ReadPointScale(PWStream& source, PointScaleRecord& r) {
  PointScaleLayout().Read(source, &r);
}
inline void WritePointScale(PWStream& destination, const PointScaleRecord& r) {
  PointScaleLayout().Write(destination, &r);
}

// A memory handle never travels: its slot is written 0 and read back as none.
struct HandleLongsRecord {
  uint32_t handle = 0;
  int32_t longs[5] = {};
};

const RecordLayout& HandleLongsLayout();
inline void ReadHandleLongs(PWStream& source, HandleLongsRecord& r) {
  HandleLongsLayout().Read(source, &r);
}
inline void WriteHandleLongs(PWStream& destination, const HandleLongsRecord& r) {
  HandleLongsLayout().Write(destination, &r);
}

}  // namespace PWIO
