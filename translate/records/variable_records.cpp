/*
 * Moves records whose length follows from their own content, from a source stream to a destination
 * stream. The point lists and scripts supply only the layout of their head or entry and leave the
 * loop to their base class, while the image and the counted chart records run their own Translate.
 * In those, the source is read whether or not the destination is active, so that it ends at the
 * same place either way; writes depend on IsActive().
 */
#include "translate/records/variable_records.h"

#include "core/status.h"
#include "translate/records/graphic_element.h"
#include "translate/streams/lexception.h"

namespace PWIO {

// ---- point lists

const RecordLayout& PolyPointsClass::HeadLayout() {
  using H = HeadRecord;
  // In the PC layout the head takes 2 + 2 + 4 = 8 bytes before the first point; in other layouts
  // the count is its one field.
  static const RecordLayout layout(4, {
                                          Field(&H::count),
                                          Filler16(0xCCCC).When(&IsPCLayout),
                                          Filler32(0xCCCCCCCC).When(&IsPCLayout),
                                      });
  return layout;
}

const RecordLayout& MultiPolyClass::HeadLayout() {
  using H = HeadRecord;
  static const RecordLayout layout(4, {Field(&H::value1), Field(&H::count)});
  return layout;
}

// ---- chart scripts

const RecordLayout& ScriptEntryClass::Layout() {
  static const RecordLayout layout(4, {Field(&ScriptEntryRecord::values)});
  return layout;
}

const RecordLayout& ChartScriptClass::HeadLayout() {
  static const RecordLayout layout(4, {Field(&HeadRecord::count)});
  return layout;
}

// ---- images

const RecordLayout& ImageClass::HeadLayout() {
  using R = ImageHeadRecord;
  static const RecordLayout layout(8, {
                                          Field(&R::bounds),
                                          Field(&R::value1),
                                          Field(&R::rowBytes),
                                          Field(&R::value3),
                                          Field(&R::value4),
                                          Ext(&R::real1),
                                          Ext(&R::real2),
                                          Field(&R::value5),
                                          Field(&R::value6),
                                          Field(&R::value7),
                                          Array(4, {Field(&R::table)}),
                                      });
  return layout;
}

int64_t ImageClass::PixelBytes(const ImageHeadRecord& head) {
  // The edges are widened before the subtraction because two 16-bit edges can lie up to 65535
  // apart. With top 10, bottom 110 and rowBytes 64 the result is 100 x 64 = 6400.
  const int32_t rows = int32_t(head.bounds.bottom) - int32_t(head.bounds.top);
  return int64_t(rows) * int64_t(head.rowBytes);
}

// Moves the fields without a structure around them: Translate has opened it beforehand and closes
// it afterwards.
void ImageClass::ReadHead(void* head, PWStream& source, TranslationContext*) {
  HeadLayout().ReadFields(source, head);
}

void ImageClass::WriteHead(void* head, PWStream& destination, TranslationContext*) {
  if (destination.IsActive()) HeadLayout().WriteFields(destination, head);
}

void ImageClass::Translate(PWStream& source, PWStream& destination, TranslationContext* context) {
  BeginStructBoth(source, destination, 8);
  ReadHead(&head_, source, context);
  WriteHead(&head_, destination, context);
  // Both structures are closed before the first pixel byte, so any padding at the end of the head
  // is passed first and the pixels follow it.
  EndSourceStruct(source, 8);
  const bool active = destination.IsActive();
  if (active) destination.EndStruct();
  const int64_t n = PixelBytes(head_);
  for (int64_t i = 0; i < n; ++i) {
    const uint8_t b = source.ReadUChar();
    if (active) destination.WriteUChar(b);
  }
}

// ---- counted chart records

void LevelInfoTypeClass::Translate(PWStream& source, PWStream& destination, TranslationContext*) {
  const int16_t value1 = source.ReadShort();
  if (destination.IsActive()) destination.WriteShort(value1);
}

void MultiChartRectsClass::Translate(PWStream& source, PWStream& destination,
                                     TranslationContext* context) {
  const int16_t count = source.ReadShort();
  if (destination.IsActive()) destination.WriteShort(count);
  // A negative count gives no rectangles, though the count itself has already been written as it
  // was read.
  for (int32_t i = 0; i < count; ++i) {
    LargeRectClass rect;
    rect.Translate(source, destination, context);
  }
}

void CountedShortsClass::Translate(PWStream&, PWStream&, TranslationContext*) {}

bool CountedShortsClass::Translate(PWStream& source, PWStream& destination, int32_t length,
                                   TranslationContext* context) {
  const int32_t start = source.GetPosition();
  // With a length of 10, a count of 4 is taken since 2 x 4 + 2 = 10, and a count of 5 is refused
  // since it needs 12. The start position is kept so that a refusal can give the count word back.
  const int16_t n = source.ReadShort();
  // The count word and its values must all lie inside the record.
  if (n <= 0 || 2 * int64_t(n) + 2 > int64_t(length)) {
    source.Seek(start, kSeekAbsolute);
    return false;
  }
  if (destination.IsActive()) destination.WriteShort(n);
  // The run is given its length in bytes, not its count: 4 values make 8.
  ShortClass values(2 * int32_t(n), runLabel_);
  values.Translate(source, destination, context);
  return true;
}

}  // namespace PWIO
