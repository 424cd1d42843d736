#pragma once
// The ruler section of a bullet text: the plain ruler's header, then the bullet options (the
// bullets, five paragraph levels, and up to five pictures stored as packed drawings). Mac
// version-5 files order the options and a level their own way.
#include <cstdint>

#include "translate/records/data_translator.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"

namespace PWIO {

struct BulletCharStyleRecord {
  int16_t fontOrPicture = 0;
  int16_t character = 0;
  uint8_t value1 = 0;
  uint8_t value2 = 0;
  int16_t value3 = 0;
};

inline constexpr int16_t kPictureBulletCharacter = -2;
inline constexpr int32_t kBulletPictures = 5;
inline constexpr int32_t kBulletLevels = 5;

const RecordLayout& BulletCharStyleLayout();

// value7 is the Mac form's alone, value8 to value10 the PC form's.
struct LevelInfoRecord {
  BulletCharStyleRecord style;
  TextElementRecord text;
  int32_t value1 = 0;
  int32_t value2 = 0;
  int32_t value3 = 0;
  int16_t value4 = 0;
  int16_t value5 = 0;
  int16_t value6 = 0;
  int16_t value7 = 0;
  int16_t values8[3] = {};
};

class LevelInfoClass : public LayoutRecordClass<LevelInfoClass, LevelInfoRecord> {
 public:
  static constexpr const char* kName = "LevelInfoClass";
  static const RecordLayout& Layout();
};

struct ABulletRecord {
  int16_t value1 = 0;
  BulletCharStyleRecord style;
};

class ABulletClass : public LayoutRecordClass<ABulletClass, ABulletRecord> {
 public:
  static constexpr const char* kName = "ABulletClass";
  static const RecordLayout& Layout();
};

struct BulletPictureTableRecord {
  int32_t value1 = 0;
  int32_t offsets[kBulletPictures] = {};
  int32_t sizes[kBulletPictures] = {};
  int32_t value2 = 0;
  int32_t value3 = 0;  // Mac form
};

const RecordLayout& BulletPictureTableLayout();

// values[2] to values[6] are the Mac form's alone.
struct ABulletDataHeadRecord {
  uint8_t bulletCount = 0;
  uint8_t value1 = 0;
  uint16_t value2 = 0;
  int16_t values[7] = {};
  LevelInfoRecord levels[kBulletLevels];
  BulletPictureTableRecord pictures;
};

class ABulletDataClass : public VarDataTranslator {
 public:
  static constexpr const char* kName = "ABulletDataClass";
  static const RecordLayout& HeadLayout();
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  void ReadHead(void* head, PWStream& source, TranslationContext* context) override;
  void WriteHead(void* head, PWStream& destination, TranslationContext* context) override;
  const ABulletDataHeadRecord& GetHead() const { return head_; }

 protected:
  void* Head() override { return &head_; }
  int32_t ElementCount() const override { return head_.bulletCount; }
  void TranslateElement(PWStream&, PWStream&, TranslationContext*) override {}

 private:
  ABulletDataHeadRecord head_;
};

struct BulletRuleHeadRecord {
  int32_t values[5] = {};
  int16_t tabCount = 0;
};

class BulletRuleRecordClass : public FixedDataTranslator {
 public:
  static constexpr const char* kName = "BulletRuleRecordClass";
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  const BulletRuleHeadRecord& GetHead() const { return head_; }
  const ABulletDataHeadRecord& GetBulletHead() const { return bullets_; }

 private:
  BulletRuleHeadRecord head_;
  ABulletDataHeadRecord bullets_;
};

}  // namespace PWIO
