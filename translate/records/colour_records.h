#pragma once
// The document's colours: its colour list (a count and that many colours) and its table of 32
// named ink colours, each in its own handle. They stream value by value, so the images differ
// only in byte order and padding, and in the spare word of a colour that a PC version-5 file
// never sets.
#include <cstdint>

#include "translate/records/data_translator.h"
#include "translate/records/record_layout.h"

namespace PWIO {

// RGB and CMYK of one colour in hundredths of a percent, and a spare word.
struct AColorRecord {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
  uint16_t cyan = 0;
  uint16_t magenta = 0;
  uint16_t yellow = 0;
  uint16_t black = 0;
  uint16_t spare = 0;
};

class AColorClass : public LayoutRecordClass<AColorClass, AColorRecord> {
 public:
  static constexpr const char* kName = "AColorClass";
  static const RecordLayout& Layout();
};

inline void ReadAColor(PWStream& source, AColorRecord& r) { AColorClass::Read(source, r); }
inline void WriteAColor(PWStream& destination, const AColorRecord& r) {
  AColorClass::Write(destination, r);
}

// An i16 count, then the colours; a count of 0 or less moves no colour.
class AColorListClass
    : public CountedRecordClass<AColorListClass, CountHead<int16_t>, AColorClass> {
 public:
  static constexpr int32_t kListAlignment = 2;
  using HeadRecord = CountHead<int16_t>;
  static const RecordLayout& HeadLayout();

  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
};

// One entry of the ink table, 82 bytes: a 64-byte counted name moved byte by byte, the RGB
// group, the CMYK group and two further words. It opens no structure of its own.
class PantoneColorClass : public DataTranslator {
 public:
  static constexpr int32_t kNameBytes = 64;
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
};

// Always 32 entries, no count stored, in an array aligned as far as the stream's packing goes.
class PantoneDataClass : public VarDataTranslator {
 public:
  static constexpr int32_t kEntries = 32;
  static constexpr int32_t kTableAlignment = 2;
  static constexpr int32_t kEntryAlignment = 64;

  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;

 protected:
  void* Head() override { return nullptr; }
  int32_t ElementCount() const override { return kEntries; }
  void TranslateElement(PWStream& source, PWStream& destination,
                        TranslationContext* context) override;
};

}  // namespace PWIO
