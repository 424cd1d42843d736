#include "translate/records/slide_records.h"

#include "core/status.h"
#include "translate/streams/lexception.h"

namespace PWIO {

const RecordLayout& TransitionEffectLayout() {
  using R = TransitionEffectRecord;
  static const RecordLayout layout(4, {
                                          Field(&R::kind),
                                          Pointer(&R::reference),
                                          Array(1, {Field(&R::name)}),
                                      });
  return layout;
}

const RecordLayout& TransitionDataClass::Layout() {
  using R = TransitionDataRecord;
  static const RecordLayout layout(
      4, {
             Array(1, {Field(&R::name)}),
             Fields(&R::value1, &R::value2, &R::value3, &R::value4),
             Nested(&R::effect, TransitionEffectLayout()),
             Fields(&R::order, &R::value5),
             Array(2, {Field(&R::values)}),
         });
  return layout;
}

void TransitionDataClass::Translate(PWStream& source, PWStream& destination,
                                    TranslationContext*) {
  TransitionDataRecord record{};
  Read(source, record);
  if (record.order == 1) {
    if (seenFirst_)
      record.order = nextOrder_++;
    else
      seenFirst_ = true;
  }
  Write(destination, record);
}

const RecordLayout& TransitionInfoClass::HeadLayout() {
  using R = TransitionInfoHead;
  static const RecordLayout layout(4, {Fields(&R::value1, &R::count)});
  return layout;
}

void TransitionInfoClass::Translate(PWStream& source, PWStream& destination,
                                    TranslationContext* context) {
  element_.ResetOrder();
  TranslateChecked(source, destination, context, 4, 4);
}

void TransitionInfoClass::TranslateElement(PWStream& source, PWStream& destination,
                                           TranslationContext* context) {
  element_.Translate(source, destination, context);
}

namespace {

const RecordLayout& SorterStyleLayout() {
  using R = SorterStyleRecord;
  static const RecordLayout layout(2, {Fields(&R::value, &R::byte1, &R::byte2, &R::byte3,
                                              &R::byte4)});
  return layout;
}

const RecordLayout& SorterLayoutLayout() {
  using R = SorterLayoutRecord;
  static const RecordLayout layout(
      4, {Fields(&R::value1, &R::flag1, &R::flag2, &R::flag3, &R::values, &R::value2)});
  return layout;
}

const RecordLayout& SorterFrameLayout() {
  using R = SorterFrameRecord;
  static const RecordLayout layout(2, {
                                          Fields(&R::flag1, &R::flag2),
                                          Array(1, {Field(&R::name)}),
                                          Nested(&R::style, SorterStyleLayout()),
                                      });
  return layout;
}

const RecordLayout& SlidePageLayout() {
  using R = SlidePageRecord;
  static const RecordLayout layout(4, {Fields(&R::value1, &R::value2, &R::position)});
  return layout;
}

}  // namespace

const RecordLayout& SorterHeadLayout() {
  using R = SorterHead;
  static const RecordLayout layout(
      4, {
             Field(&R::value1),
             Array(1, {Field(&R::title)}),
             Fields(&R::count, &R::origin, &R::value2),
             Nested(&R::layout, SorterLayoutLayout()),
             Nested(&R::frameStyle, SorterFrameLayout()),
             Nested(&R::bounds, LargeRectClass::Layout()),
             Fields(&R::value3, &R::value4, &R::value5, &R::value6),
             Array(2, {Field(&R::values)}),
         });
  return layout;
}

const RecordLayout& SlideDataClass::Layout() {
  using R = SlideDataRecord;
  static const RecordLayout layout(4, {
                                          Field(&R::value1),
                                          Array(1, {Field(&R::name)}),
                                          Nested(&R::page, SlidePageLayout()),
                                          Fields(&R::value2, &R::value3),
                                          Nested(&R::bounds, LargeRectClass::Layout()),
                                          Field(&R::frame),
                                          Pointer(&R::picture),
                                          Pointer(&R::picture2),
                                          Fields(&R::value4, &R::flag1, &R::flag2),
                                          Array(2, {Field(&R::values)}),
                                      });
  return layout;
}

void SorterDataClass::Translate(PWStream&, PWStream&, TranslationContext*) {
  ThrowLException(kStatusIONeverCalled);
}

void SorterDataClass::TranslateSized(PWStream& source, PWStream& destination, int32_t length,
                                     TranslationContext* context) {
  const int32_t start = source.GetPosition();
  SorterHead head{};
  SorterHeadLayout().Read(source, &head);
  SorterHeadLayout().Write(destination, &head);
  source.BeginArray(4);
  if (destination.IsActive()) destination.BeginArray(4);
  for (int32_t i = 0; i < head.count; ++i) {
    SlideDataClass slide;
    slide.Translate(source, destination, context);
  }
  PWIO::EndArray(source, destination);
  const int32_t rest = length - (source.GetPosition() - start);
  if (rest != 0) source.Seek(rest, kSeekRelative);
}

const RecordLayout& OutlineHeadLayout() {
  using R = OutlineHead;
  static const RecordLayout layout(4, {
                                          Fields(&R::value1, &R::value2, &R::value3, &R::value4),
                                          Pointer(&R::text),
                                          Pointer(&R::text2),
                                          Fields(&R::value5, &R::count),
                                      });
  return layout;
}

const RecordLayout& OutlineItemV2Class::Layout() {
  using R = OutlineItemRecord;
  static const RecordLayout layout(4, {
                                          Fields(&R::level, &R::flag1, &R::flag2, &R::value1,
                                                 &R::value2, &R::value3, &R::value4),
                                          Pointer(&R::text),
                                      });
  return layout;
}

void OutlineDataClass::Translate(PWStream& source, PWStream& destination,
                                 TranslationContext* context) {
  OutlineHead head{};
  OutlineHeadLayout().Read(source, &head);
  OutlineHeadLayout().Write(destination, &head);
  source.BeginArray(4);
  if (destination.IsActive()) destination.BeginArray(4);
  for (int32_t i = 0; i < head.count; ++i) {
    OutlineItemV2Class item;
    item.Translate(source, destination, context);
  }
  PWIO::EndArray(source, destination);
}

}  // namespace PWIO
