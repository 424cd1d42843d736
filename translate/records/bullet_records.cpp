/*
 * Moves the ruler section of a bullet text from one stream to another in the destination's form.
 * Layout tables describe the fixed records for reading and writing alike, with a second field
 * order where the Mac form differs. The ruler's own header passes first and is followed by the
 * bullet options, which go as head, bullets and pictures in that order. Picture sizes are known
 * only once the pictures are written, so an active destination gets the head twice, the second
 * time over the first.
 */
#include "translate/records/bullet_records.h"

#include "translate/records/element_list_records.h"

namespace PWIO {
namespace {

// One entry of the head's 16-bit values.
LayoutField HeadValue(int32_t index) {
  using R = ABulletDataHeadRecord;
  // Both lambdas capture the index, which must be 0 to 6, so a single entry of the array can act
  // as a field.
  return LayoutField(
      [index](PWStream& s, void* r) { static_cast<R*>(r)->values[index] = s.ReadShort(); },
      [index](PWStream& s, const void* r) {
        s.WriteShort(static_cast<const R*>(r)->values[index]);
      });
}

}  // namespace

const RecordLayout& BulletCharStyleLayout() {
  using R = BulletCharStyleRecord;
  static const RecordLayout layout(
      2, {Fields(&R::fontOrPicture, &R::character, &R::value1, &R::value2, &R::value3)});
  return layout;
}

const RecordLayout& LevelInfoClass::Layout() {
  using R = LevelInfoRecord;
  // The first list is the PC order and the second the Mac order. A field stored by both forms has
  // to appear in both lists.
  static const RecordLayout layout(
      4,
      {
          Nested(&R::style, BulletCharStyleLayout()),
          Nested(&R::text, TextElementClass::Layout()),
          Fields(&R::value1, &R::value2, &R::value3, &R::value4, &R::value5, &R::value6),
          Array(2, {Field(&R::values8)}),
      },
      {
          Fields(&R::value1, &R::value2, &R::value3),
          Nested(&R::style, BulletCharStyleLayout()),
          Nested(&R::text, TextElementClass::Layout()),
          Fields(&R::value4, &R::value5, &R::value6, &R::value7),
      });
  return layout;
}

const RecordLayout& ABulletClass::Layout() {
  using R = ABulletRecord;
  // The PC image has six bytes of filler between value1 and the style; elsewhere the style follows
  // value1 directly.
  static const RecordLayout layout(4, {
                                          Field(&R::value1),
                                          Filler16(0).In(kImagePC),
                                          Array(2, {Filler16(0), Filler16(0)}).In(kImagePC),
                                          Nested(&R::style, BulletCharStyleLayout()),
                                      });
  return layout;
}

const RecordLayout& BulletPictureTableLayout() {
  using R = BulletPictureTableRecord;
  static const RecordLayout layout(4, {
                                          Field(&R::value1),
                                          Array(4, {Field(&R::offsets)}),
                                          Array(4, {Field(&R::sizes)}),
                                          Array(4, {
                                                       Field(&R::value2),
                                                       Field(&R::value3).In(kImageM),
                                                   }),
                                      });
  return layout;
}

const RecordLayout& ABulletDataClass::HeadLayout() {
  using R = ABulletDataHeadRecord;
  // The PC order takes two of the seven values and puts them before the levels; the Mac order
  // takes all seven and puts them last.
  static const RecordLayout layout(
      4,
      {
          Fields(&R::bulletCount, &R::value1, &R::value2),
          Array(2, {HeadValue(0), HeadValue(1)}),
          Array(4, {Nested(&R::levels, LevelInfoClass::Layout())}),
          Nested(&R::pictures, BulletPictureTableLayout()),
      },
      {
          Fields(&R::bulletCount, &R::value1),
          Array(4, {Nested(&R::levels, LevelInfoClass::Layout())}),
          Nested(&R::pictures, BulletPictureTableLayout()),
          Field(&R::value2),
          Array(2, {Field(&R::values)}),
      });
  return layout;
}

void ABulletDataClass::ReadHead(void* head, PWStream& source, TranslationContext*) {
  HeadLayout().ReadFields(source, head);
}

void ABulletDataClass::WriteHead(void* head, PWStream& destination, TranslationContext*) {
  if (destination.IsActive()) HeadLayout().WriteFields(destination, head);
}

void ABulletDataClass::Translate(PWStream& s, PWStream& d, TranslationContext* context) {
  const bool active = d.IsActive();
  // 1.
  BeginStructBoth(s, d, 4);
  ReadHead(&head_, s, context);
  const int32_t h = d.GetPosition();
  // This first write holds the place of the head with the source's picture sizes and offsets.
  WriteHead(&head_, d, context);
  // 2.
  // Pictures move only when some bullet shows one.
  bool any = false;
  BeginArrayBoth(s, d, 2);
  for (int32_t i = 0; i < head_.bulletCount; ++i) {
    ABulletRecord bullet;
    ABulletClass::Read(s, bullet);
    ABulletClass::Write(d, bullet);
    // A picture bullet has character -2 and a picture index of 0 to 4 in fontOrPicture.
    const int16_t n = bullet.style.fontOrPicture;
    if (bullet.style.character == kPictureBulletCharacter && n >= 0 && n < kBulletPictures)
      any = true;
  }
  PWIO::EndArray(s, d);
  // 3.
  BulletPictureTableRecord& pictures = head_.pictures;
  if (any && pictures.offsets[0] == 0) {
    const int32_t b = d.GetPosition();
    for (int32_t i = 0; i < kBulletPictures; ++i) {
      if (pictures.sizes[i] == 0) continue;
      const int32_t before = d.GetPosition();
      PackedElementHeadClass().Translate(s, d, context);
      // The size is what the picture takes in the destination, and the next offset counts from the
      // first picture. Pictures of 100 and 60 bytes give sizes 100 and 60, and offsets[1] = 100
      // and offsets[2] = 160.
      pictures.sizes[i] = d.GetPosition() - before;
      if (i + 1 < kBulletPictures) pictures.offsets[i + 1] = d.GetPosition() - b;
    }
  }
  // 4.
  if (active) {
    const int32_t e = d.GetPosition();
    // The head is rewritten from the same start, so it covers the same bytes, and the stream then
    // returns to the end of the pictures.
    d.Seek(h, kSeekAbsolute);
    WriteHead(&head_, d, context);
    d.Seek(e, kSeekAbsolute);
  }
  // 5.
  PWIO::EndStruct(s, d);
}

void BulletRuleRecordClass::Translate(PWStream& s, PWStream& d, TranslationContext* context) {
  const bool active = d.IsActive();
  s.BeginStruct(4);
  if (active) d.BeginStruct(4);
  for (int32_t& v : head_.values) v = s.ReadLong();
  head_.tabCount = s.ReadShort();
  if (active) {
    for (int32_t v : head_.values) d.WriteLong(v);
    d.WriteShort(head_.tabCount);
  }
  ABulletDataClass data;
  data.Translate(s, d, context);
  // The head is copied because data is local; it holds the sizes and offsets as updated by the
  // translation.
  bullets_ = data.GetHead();
  PWIO::EndStruct(s, d);
}

}  // namespace PWIO
