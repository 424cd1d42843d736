/*
 * Moves chart ranges between a wide form with 32-bit bounds and extra fields and a narrow form
 * with a 16-bit rectangle. Each stream's descriptor picks the form on its own side, so a
 * translation reads into a neutral record and writes from it, converting on the way if the sides
 * differ. The list translates its ranges one by one, while the headed list gathers its rectangles
 * first. Source reads go ahead even when the destination is inactive.
 */
#include "translate/records/range_records.h"

#include "translate/streams/dummy_stream.h"

namespace PWIO {

namespace {

int32_t AlignmentOf(const PWStream& stream) {
  return IsRangePCSide(stream.GetVPRInfo()) ? 4 : 2;
}

// Fills both forms, so the writer can use either without knowing the source. The wide bounds are
// cut to 16 bits for the rectangle: 70000 becomes 4464 there, but stays whole in bounds and goes
// unchanged to another wide stream.
void ReadBounds(PWStream& source, RangeRecord& r) {
  if (IsRangePCSide(source.GetVPRInfo())) {
    for (int32_t& b : r.bounds) b = source.ReadLong();
    r.rect = {int16_t(r.bounds[0]), int16_t(r.bounds[1]), int16_t(r.bounds[2]),
              int16_t(r.bounds[3])};
  } else {
    r.rect = source.ReadRect();
    // The index order must match the wide branch above: top, left, bottom, right.
    r.bounds[0] = r.rect.top;
    r.bounds[1] = r.rect.left;
    r.bounds[2] = r.rect.bottom;
    r.bounds[3] = r.rect.right;
  }
}

void WriteBounds(PWStream& destination, const RangeRecord& r) {
  if (IsRangePCSide(destination.GetVPRInfo()))
    for (int32_t b : r.bounds) destination.WriteLong(b);
  else
    destination.WriteRect(r.rect);
}

void ReadHeadFields(PWStream& source, RangeHeadRecord& r) {
  r.kind = source.ReadShort();
  r.flags = source.ReadUShort();
  // The narrow form has no such field, so nothing is read and the record gets 0. The head is thus
  // 8 bytes wide or 4 narrow.
  r.value = IsRangePCSide(source.GetVPRInfo()) ? source.ReadULong() : 0;
}

void WriteHeadFields(PWStream& destination, const RangeHeadRecord& r) {
  destination.WriteShort(r.kind);
  destination.WriteUShort(r.flags);
  if (IsRangePCSide(destination.GetVPRInfo())) destination.WriteULong(r.value);
}

// Opens the structure on both sides, each at its own alignment. The caller must close it with the
// two-stream EndStruct.
void BeginBoth(PWStream& source, PWStream& destination) {
  source.BeginStruct(AlignmentOf(source));
  if (destination.IsActive()) destination.BeginStruct(AlignmentOf(destination));
}

}  // namespace

// A descriptor that matches none of these tests is handled as the narrow, Mac-side form.
bool IsRangePCSide(const VPRInfo& info) { return info.IsPFileOrCommonFile() || info.IsWinMem(); }

// The head fields are read directly rather than through RangeHeadClass, which would open a second
// structure inside this one. A range takes 24 bytes wide (8 + 16) and 12 narrow (4 + 8).
void RangeClass::Read(PWStream& source, RangeRecord& r) {
  source.BeginStruct(AlignmentOf(source));
  RangeHeadRecord head;
  ReadHeadFields(source, head);
  r.kind = head.kind;
  r.flags = head.flags;
  r.value = head.value;
  ReadBounds(source, r);
  source.EndStruct();
}

void RangeClass::Write(PWStream& destination, const RangeRecord& r) {
  if (!destination.IsActive()) return;
  destination.BeginStruct(AlignmentOf(destination));
  WriteHeadFields(destination, {r.kind, r.flags, r.value});
  WriteBounds(destination, r);
  destination.EndStruct();
}

void RangeClass::Translate(PWStream& source, PWStream& destination, TranslationContext*) {
  RangeRecord r;
  Read(source, r);
  Write(destination, r);
}

void RangeHeadClass::Read(PWStream& source, RangeHeadRecord& r) {
  source.BeginStruct(AlignmentOf(source));
  ReadHeadFields(source, r);
  source.EndStruct();
}

void RangeHeadClass::Write(PWStream& destination, const RangeHeadRecord& r) {
  if (!destination.IsActive()) return;
  destination.BeginStruct(AlignmentOf(destination));
  WriteHeadFields(destination, r);
  destination.EndStruct();
}

void RangeHeadClass::Translate(PWStream& source, PWStream& destination, TranslationContext*) {
  RangeHeadRecord r;
  Read(source, r);
  Write(destination, r);
}

// Default values are enough, since the size depends on the stream's side and not on the field
// contents.
int32_t RangeHeadClass::MeasureRecordSize(const TranslationParams& params, const VPRInfo& info) {
  return PWIO::MeasureRecordSize([](PWStream& s) { Write(s, RangeHeadRecord{}); }, params, info);
}

// The count read here sets how many ranges follow. From a narrow source the flags and value are
// left as they were, 0 in a new object. The word struct in the cast is needed because the method
// Head() hides the type's name.
void RangeListClass::ReadHead(void* head, PWStream& source, TranslationContext*) {
  auto& h = *static_cast<struct Head*>(head);
  h.count = source.ReadShort();
  if (IsRangePCSide(source.GetVPRInfo())) {
    h.flags = source.ReadUShort();
    h.value = source.ReadULong();
  }
}

void RangeListClass::WriteHead(void* head, PWStream& destination, TranslationContext*) {
  if (!destination.IsActive()) return;
  const auto& h = *static_cast<const struct Head*>(head);
  // A negative count is written unchanged, though no range follows it.
  destination.WriteShort(h.count);
  if (IsRangePCSide(destination.GetVPRInfo())) {
    destination.WriteUShort(h.flags);
    destination.WriteULong(h.value);
  }
}

void RangeListClass::TranslateElement(PWStream& source, PWStream& destination,
                                      TranslationContext* context) {
  RangeClass().Translate(source, destination, context);
}

void RangeListClass::Translate(PWStream& source, PWStream& destination,
                               TranslationContext* context) {
  BeginBoth(source, destination);
  // The head must be read first: both WriteHead and ElementCount() below work from head_.
  ReadHead(&head_, source, context);
  WriteHead(&head_, destination, context);
  source.BeginArray(AlignmentOf(source));
  if (destination.IsActive()) destination.BeginArray(AlignmentOf(destination));
  for (int32_t i = 0; i < ElementCount(); ++i) TranslateElement(source, destination, context);
  PWIO::EndArray(source, destination);
  PWIO::EndStruct(source, destination);
}

// The range head is a nested structure here, followed by three 16-bit fields and, in the wide
// form, a fourth: 16 bytes wide, 10 narrow.
void XRangeHeadClass::ReadHead(void* head, PWStream& source, TranslationContext*) {
  auto& h = *static_cast<struct Head*>(head);
  RangeHeadClass::Read(source, h.head);
  h.value1 = source.ReadUShort();
  h.value2 = source.ReadShort();
  h.count = source.ReadShort();
  if (IsRangePCSide(source.GetVPRInfo())) h.value3 = source.ReadUShort();
}

void XRangeHeadClass::WriteHead(void* head, PWStream& destination, TranslationContext*) {
  if (!destination.IsActive()) return;
  const auto& h = *static_cast<const struct Head*>(head);
  RangeHeadClass::Write(destination, h.head);
  destination.WriteUShort(h.value1);
  destination.WriteShort(h.value2);
  destination.WriteShort(h.count);
  if (IsRangePCSide(destination.GetVPRInfo())) destination.WriteUShort(h.value3);
}

void XRangeHeadClass::Translate(PWStream& source, PWStream& destination,
                                TranslationContext* context) {
  BeginBoth(source, destination);
  ReadHead(&head_, source, context);
  WriteHead(&head_, destination, context);
  // Replaces rectangles from an earlier call. ElementCount() turns a negative count into 0, so the
  // size cast cannot wrap.
  rectangles_.assign(size_t(ElementCount()), RangeRecord{});
  source.BeginArray(AlignmentOf(source));
  // Just the bounds are stored for these entries, so kind, flags and value keep their 0. Three
  // entries take 48 bytes wide or 24 narrow.
  for (RangeRecord& r : rectangles_) ReadBounds(source, r);
  source.EndArray();
  if (destination.IsActive()) {
    destination.BeginArray(AlignmentOf(destination));
    for (const RangeRecord& r : rectangles_) WriteBounds(destination, r);
    destination.EndArray();
  }
  PWIO::EndStruct(source, destination);
}

}  // namespace PWIO
