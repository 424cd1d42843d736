#pragma once
// Drawings: an object list (its header, every record slot, then the handles the header and the
// objects own: the data pool, the label list, each object's data and nested list) moved between
// two streams, and the packed form of one list that carries its own byte order. In memory the
// list is ObjectListHeader followed by ObjectRecord slots.
#include <cstdint>

#include "toolbox/mactypes.h"
#include "translate/records/data_translator.h"
#include "translate/records/graphic_element.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"

namespace PWIO {

// Block type ids of a drawing's handles.
inline constexpr int16_t kElementDataBlockType = 10;
inline constexpr int16_t kElementPoolBlockType = 12;
inline constexpr int16_t kElementLabelBlockType = 15;
inline constexpr int16_t kEmptyBlockType = -1;

// Lists, texts and pictures nest inside one another; a crafted file must not recurse until the
// stack runs out. Each nested translation holds one level for its lifetime.
inline constexpr int32_t kMaxTranslationNesting = 64;
class TranslationNestingGuard {
 public:
  // kStatusIOBadListKind beyond the limit.
  TranslationNestingGuard();
  ~TranslationNestingGuard();
  TranslationNestingGuard(const TranslationNestingGuard&) = delete;
  TranslationNestingGuard& operator=(const TranslationNestingGuard&) = delete;
  static int32_t Depth();
};

// ---- the three ids of an object

struct ObjectIdsRecord {
  int16_t elementId = 0;
  int16_t chartId = 0;
  int16_t chartType = 0;
};

// 0xCCCC closes it in the PC layout's files; memory keeps the record's zero word there.
const RecordLayout& ObjectIdsLayout();

// ---- the list header

struct ElementHeadRecord {
  uint32_t labelList = 0;  // store slot in memory, presence in files
  mutable BlockState labelState;
  int8_t byteOrderFlag = 0;
  int8_t handlesPresent = 0;
  int16_t firstIndex = -1;
  int16_t lastIndex = -1;
  int16_t freeIndex = -1;
  uint32_t dataPool = 0;  // pointPool slot in memory
  mutable BlockState poolState;
  int16_t capacity = 0;
  int16_t count = 0;
};

// ---- one object record slot

struct ElementTypeRecord {
  uint16_t kind = 0;
  uint16_t rotation = 0;
  uint32_t procedure = 0;  // memory +4
  uint32_t value1 = 0;     // memory +8
  uint32_t flags = 0;
  LargeRectRecord bounds;
  LargeRectRecord geometry;
  LargePointRecord origin;
  TextElementRecord text;        // flag 0x20
  GraphicElementRecord graphic;  // otherwise
  ObjectIdsRecord ids;
  uint32_t data = 0;
  mutable BlockState dataState;
  int32_t dataOffset = 0;
  mutable int32_t dataOffsetAt = kNoBlockPosition;  // the writer's bookkeeping
  uint32_t field13 = 0;
  mutable BlockState field13State;
  mutable int32_t field13At = kNoBlockPosition;
  int16_t next = -1;
  int16_t previous = -1;
  uint32_t value2 = 0;
  int32_t extra[4] = {};
};

inline constexpr uint32_t kElementHasText = 0x20;
inline constexpr uint32_t kElementOwnerLink = 0x400;  // a chart text: the text's long1 is its list
inline constexpr uint32_t kElementDataIsList = 0x10;
inline constexpr uint32_t kElementPooled = 0x2000;
inline constexpr uint32_t kElementOwnsList = 0x2000000;
inline constexpr uint32_t kElementPlainValue = 0x80000000u;
inline constexpr uint16_t kElementFreeKind = 255;
inline constexpr uint16_t kElementCurveKind = 6;

class ElementTypeClass : public DataTranslator {
 public:
  static constexpr const char* kName = "ElementTypeClass";
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  static void Read(PWStream& source, ElementTypeRecord& record);
  static void Write(PWStream& destination, const ElementTypeRecord& record);
  static int32_t MeasureRecordSize(const TranslationParams& params, const VPRInfo& info,
                                   uint32_t flags = 0);
};

// One entry per slot, for one list translation.
struct ElementHandleInfo {
  uint32_t flags = 0;
  uint16_t kind = 0;
  int32_t dataOffsetAt = kNoBlockPosition;  // destination position of the data offset field
  int32_t sourceOffset = 0;
  uint32_t data = 0;
  BlockState* dataState = nullptr;
  uint32_t field13 = 0;
  BlockState* field13State = nullptr;
  int32_t field13At = kNoBlockPosition;
  int16_t next = -1;
};

class ElementHeadClass : public VarDataTranslator {
 public:
  static constexpr const char* kName = "ElementHead";
  const char* GetName() const { return kName; }
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  void ReadHead(void* head, PWStream& source, TranslationContext* context) override;
  void WriteHead(void* head, PWStream& destination, TranslationContext* context) override;
  static const RecordLayout& HeadLayout();
  const ElementHeadRecord& GetHead() const { return head_; }

 protected:
  void* Head() override { return &head_; }
  int32_t ElementCount() const override { return 0; }
  void TranslateElement(PWStream&, PWStream&, TranslationContext*) override {}

 private:
  ElementHeadRecord head_;
};

// One list in one packed block, in the byte order its header's flag names.
class PackedElementHeadClass : public DataTranslator {
 public:
  static constexpr const char* kName = "PackedElementHeadClass";
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
};

// The content of an object's data block of the given size, by kind.
void TranslateElementKindData(uint16_t kind, int32_t blockSize, PWStream& source,
                              PWStream& destination, TranslationContext* context);

// The list held in one handle, moved as a block. A failure inside drops that list only: both
// blocks are closed with what was written and false comes back. The nesting limit is not such a
// failure: it is raised.
bool TranslateElementListHandle(uint32_t sourcePlaceholder, BlockState& destinationState,
                                PWStream& source, PWStream& destination,
                                TranslationContext* context, int16_t typeId);

// n bytes as they stand, never padded; the source must hold them all (-19, or -39 from a file).
void CopyRawBytes(PWStream& source, PWStream& destination, int32_t n);

// A block that may stand where the source's placeholder is 0 (file sources only): consumed when
// it is an empty block of the type, else the position is put back.
void SkipEmptyBlockIfThere(PWStream& source, int16_t typeId);

// Chart records 147 (a packed drawing) and 300 (a paragraph level) go through these classes.
void InstallElementListRecords();

}  // namespace PWIO
