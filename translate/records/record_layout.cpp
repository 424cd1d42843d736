/*
 * Runs the record tables against a stream. A layout opens a structure, lets each field of the
 * chosen order read or write itself, and closes the structure again; each field decides from the
 * stream's descriptor whether it takes part. The field builders at the end wrap small reader and
 * writer pairs, and a source that ends too early raises a read error.
 */
#include "translate/records/record_layout.h"

#include <memory>

namespace PWIO {

// The tests run in order and the first match wins; memory comes last because it also takes
// descriptors that match nothing else.
uint8_t ImageOf(const VPRInfo& info) {
  if (info.IsCommonFile()) return kImageCF;
  if (info.IsPFile()) return kImageP;
  if (info.IsMFile() || info.IsMacMemory()) return kImageM;
  return kImageW;
}

bool UsesMacOrder(const VPRInfo& info) { return info.IsMFile() || info.IsMacMemory(); }

void EndSourceStruct(PWStream& source, int32_t alignment) {
  // Exactly enough bytes is accepted. With 2 padding bytes due and 1 left, the record counts as
  // cut and the read fails.
  if (source.GetLength() - source.GetPosition() < source.PaddingNeeded(alignment, true))
    ThrowLException(kStatusIORead);
  source.EndStruct();
}

// The head and run are moved first, then the source is closed with the padding check and the
// destination without it, if active.
void CheckedVarTranslator::TranslateChecked(PWStream& source, PWStream& destination,
                                            TranslationContext* context, int32_t structAlignment,
                                            int32_t arrayAlignment) {
  TranslateHeadAndRun(source, destination, context, structAlignment, arrayAlignment);
  EndSourceStruct(source, structAlignment);
  if (destination.IsActive()) destination.EndStruct();
}

void RecordLayout::Read(PWStream& source, void* record) const {
  // Saved before the structure opens, because opening it packed changes the packing that must be
  // restored at the end.
  const int32_t packing = source.GetPacking();
  const int32_t alignment = AlignmentFor(source.GetVPRInfo());
  if (packed2_)
    source.BeginStructPacked(alignment, TranslationParams::kPack2);
  else
    source.BeginStruct(alignment);
  for (const LayoutField& f : FieldsFor(source.GetVPRInfo())) f.Read(source, record);
  if (packed2_) {
    // The same check as EndSourceStruct, repeated because a packed structure closes through a
    // different call.
    if (source.GetLength() - source.GetPosition() < source.PaddingNeeded(alignment, true))
      ThrowLException(kStatusIORead);
    source.EndStructPacked(packing);
  } else {
    EndSourceStruct(source, alignment);
  }
}

void RecordLayout::Write(PWStream& destination, const void* record) const {
  if (!destination.IsActive()) return;
  const int32_t packing = destination.GetPacking();
  const int32_t alignment = AlignmentFor(destination.GetVPRInfo());
  if (packed2_)
    destination.BeginStructPacked(alignment, TranslationParams::kPack2);
  else
    destination.BeginStruct(alignment);
  for (const LayoutField& f : FieldsFor(destination.GetVPRInfo())) f.Write(destination, record);
  if (packed2_)
    destination.EndStructPacked(packing);
  else
    destination.EndStruct();
}

void RecordLayout::ReadFields(PWStream& source, void* record) const {
  for (const LayoutField& f : FieldsFor(source.GetVPRInfo())) f.Read(source, record);
}

// Unlike Write, this does not test whether the destination is active; the caller must do so.
void RecordLayout::WriteFields(PWStream& destination, const void* record) const {
  for (const LayoutField& f : FieldsFor(destination.GetVPRInfo())) f.Write(destination, record);
}

// Measures by running Write itself, so fields that the image lacks take no space and padding is
// counted.
int32_t RecordLayout::Size(const void* record, const TranslationParams& params,
                           const VPRInfo& info) const {
  return PWIO::MeasureRecordSize([&](PWStream& s) { Write(s, record); }, params, info);
}

// The stored value is not compared with the constant when read.
LayoutField Filler8(uint8_t value) {
  return LayoutField([](PWStream& s, void*) { s.ReadUChar(); },
                     [value](PWStream& s, const void*) { s.WriteUChar(value); });
}

LayoutField Filler16(uint16_t value) {
  return LayoutField([](PWStream& s, void*) { s.ReadUShort(); },
                     [value](PWStream& s, const void*) { s.WriteUShort(value); });
}

LayoutField Filler32(uint32_t value) {
  return LayoutField([](PWStream& s, void*) { s.ReadULong(); },
                     [value](PWStream& s, const void*) { s.WriteULong(value); });
}

LayoutField Pad(int32_t n) {
  return LayoutField(
      [n](PWStream& s, void*) {
        // A skip past the end is a cut record, not a shorter one.
        if (s.GetLength() - s.GetPosition() < n) ThrowLException(kStatusIORead);
        s.Seek(n, kSeekRelative);
      },
      [n](PWStream& s, const void*) { s.WritePadding(n); });
}

LayoutField Array(int32_t alignment, std::initializer_list<LayoutField> fields) {
  // The initializer list's storage ends with the calling expression, so the fields are copied. The
  // reader and writer share that one copy, which lives as long as either does.
  auto list = std::make_shared<const std::vector<LayoutField>>(fields);
  return LayoutField(
      [alignment, list](PWStream& s, void* r) {
        s.BeginArray(alignment);
        for (const LayoutField& f : *list) f.Read(s, r);
        s.EndArray();
      },
      [alignment, list](PWStream& s, const void* r) {
        s.BeginArray(alignment);
        for (const LayoutField& f : *list) f.Write(s, r);
        s.EndArray();
      });
}

// Conditions set on the group apply before those of its fields: if the group is absent from an
// image, its fields are not visited, and their Otherwise defaults do not run either.
LayoutField Group(std::initializer_list<LayoutField> fields) {
  auto list = std::make_shared<const std::vector<LayoutField>>(fields);
  return LayoutField(
      [list](PWStream& s, void* r) {
        for (const LayoutField& f : *list) f.Read(s, r);
      },
      [list](PWStream& s, const void* r) {
        for (const LayoutField& f : *list) f.Write(s, r);
      });
}

}  // namespace PWIO
