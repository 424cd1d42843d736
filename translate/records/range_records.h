#pragma once
// The cell rectangles a chart gathers its data from. The PC-side images (PC version-5 file,
// common file, Windows memory) hold 32-bit coordinates and extra fields; the Mac-side ones a
// 16-bit rectangle. Each stream's side decides what is read from it and written to it.
#include <cstdint>
#include <vector>

#include "toolbox/mactypes.h"
#include "translate/records/data_translator.h"

namespace PWIO {

bool IsRangePCSide(const VPRInfo& info);

// Both forms of the bounds are kept: reading one sets the other.
struct RangeRecord {
  int16_t kind = 0;
  uint16_t flags = 0;
  uint32_t value = 0;
  int32_t bounds[4] = {0, 0, 0, 0};  // top, left, bottom, right
  Rect rect = {0, 0, 0, 0};
};

struct RangeHeadRecord {
  int16_t kind = 0;
  uint16_t flags = 0;
  uint32_t value = 0;
};

class RangeClass : public FixedDataTranslator {
 public:
  static constexpr const char* kName = "RangeClass";
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  static void Read(PWStream& source, RangeRecord& record);
  static void Write(PWStream& destination, const RangeRecord& record);
};

class RangeHeadClass : public FixedDataTranslator {
 public:
  static constexpr const char* kName = "RangeHeadClass";
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  static void Read(PWStream& source, RangeHeadRecord& record);
  static void Write(PWStream& destination, const RangeHeadRecord& record);
  static int32_t MeasureRecordSize(const TranslationParams& params, const VPRInfo& info);
};

// A count, flags and value, then the ranges.
class RangeListClass : public VarDataTranslator {
 public:
  static constexpr const char* kName = "RangeListClass";
  struct Head {
    int16_t count = 0;
    uint16_t flags = 0;
    uint32_t value = 0;
  };
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  void ReadHead(void* head, PWStream& source, TranslationContext* context) override;
  void WriteHead(void* head, PWStream& destination, TranslationContext* context) override;
  const Head& GetHead() const { return head_; }

 protected:
  void* Head() override { return &head_; }
  int32_t ElementCount() const override { return head_.count > 0 ? head_.count : 0; }
  void TranslateElement(PWStream& source, PWStream& destination,
                        TranslationContext* context) override;

 private:
  struct Head head_;
};

// A range head with its own list of rectangles, read whole from the source before it is
// written.
class XRangeHeadClass : public VarDataTranslator {
 public:
  static constexpr const char* kName = "XRangeHeadClass";
  struct Head {
    RangeHeadRecord head;
    uint16_t value1 = 0;
    int16_t value2 = 0;
    int16_t count = 0;
    uint16_t value3 = 0;
  };
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  void ReadHead(void* head, PWStream& source, TranslationContext* context) override;
  void WriteHead(void* head, PWStream& destination, TranslationContext* context) override;
  const Head& GetHead() const { return head_; }
  const std::vector<RangeRecord>& GetRectangles() const { return rectangles_; }

 protected:
  void* Head() override { return &head_; }
  int32_t ElementCount() const override { return head_.count > 0 ? head_.count : 0; }
  void TranslateElement(PWStream&, PWStream&, TranslationContext*) override {}

 private:
  struct Head head_;
  std::vector<RangeRecord> rectangles_;
};

}  // namespace PWIO
