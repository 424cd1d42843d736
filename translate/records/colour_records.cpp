/*
 * Translates the document's colour list and its table of named inks between the layouts of two
 * streams. A colour goes through a record: the layout built here lists its words in stored order,
 * and the base classes read and write by that list. An ink entry has no record, and each value
 * goes straight from source to destination as it is read. In that direct path the source is read
 * in full even when the destination is inactive, so the source position stays right for whatever
 * follows.
 */
#include "translate/records/colour_records.h"

namespace PWIO {
namespace {

// A PC version-5 file leaves the spare word unset: it reads as 0 from there alone.
void ReadSpare(PWStream& s, AColorRecord& r) {
  // The word is read before the file kind is tested, because it takes up two bytes in either case.
  // A stored 0x1234 becomes 0 from a P file and stays 0x1234 from others.
  const uint16_t v = s.ReadUShort();
  r.spare = s.GetVPRInfo().IsPFile() ? 0 : v;
}

void WriteSpare(PWStream& s, const AColorRecord& r) { s.WriteUShort(r.spare); }

// Opens the group on the source in any case, since its alignment decides where the next value is
// read.
void BeginStructOn(PWStream& source, PWStream& destination, int32_t alignment, bool active) {
  source.BeginStruct(alignment);
  if (active) destination.BeginStruct(alignment);
}

void BeginArrayOn(PWStream& source, PWStream& destination, int32_t alignment, bool active) {
  source.BeginArray(alignment);
  if (active) destination.BeginArray(alignment);
}

// Moves n 16-bit values one at a time, so each side applies its own byte order.
void MoveWords(PWStream& source, PWStream& destination, int n, bool active) {
  for (int i = 0; i < n; ++i) {
    const uint16_t v = source.ReadUShort();
    if (active) destination.WriteUShort(v);
  }
}

}  // namespace

const RecordLayout& AColorClass::Layout() {
  using R = AColorRecord;
  // The order of this list is the stored order. Eight 16-bit words make 16 bytes, and alignment 2
  // leaves no gap between them.
  static const RecordLayout layout(2, {
                                          Field(&R::red),
                                          Field(&R::green),
                                          Field(&R::blue),
                                          Field(&R::cyan),
                                          Field(&R::magenta),
                                          Field(&R::yellow),
                                          Field(&R::black),
                                          Custom(&ReadSpare, &WriteSpare),
                                      });
  return layout;
}

void AColorListClass::Translate(PWStream& source, PWStream& destination,
                                TranslationContext* context) {
  // Head and colours share alignment 2, so the first colour directly follows the count: three
  // colours take 2 + 3 * 16 = 50 bytes.
  TranslateAligned(source, destination, context, kListAlignment, kListAlignment);
}

const RecordLayout& AColorListClass::HeadLayout() {
  static const RecordLayout layout(kListAlignment, {Field(&HeadRecord::count)});
  return layout;
}

void PantoneColorClass::Translate(PWStream& source, PWStream& destination, TranslationContext*) {
  const bool active = destination.IsActive();
  BeginArrayOn(source, destination, 1, active);
  for (int32_t i = 0; i < kNameBytes; ++i) {
    const uint8_t b = source.ReadUChar();
    if (active) destination.WriteUChar(b);
  }
  // The qualified name selects the namespace's function taking both streams, not a member of this
  // class.
  PWIO::EndArray(source, destination);
  BeginStructOn(source, destination, 2, active);
  MoveWords(source, destination, 3, active);  // red, green, blue
  PWIO::EndStruct(source, destination);
  BeginStructOn(source, destination, 2, active);
  MoveWords(source, destination, 4, active);  // cyan, magenta, yellow, black
  PWIO::EndStruct(source, destination);
  // These two words follow the CMYK group after it is closed, bringing the entry to 64 + 6 + 8 + 4
  // = 82 bytes.
  MoveWords(source, destination, 2, active);
}

void PantoneDataClass::Translate(PWStream& source, PWStream& destination,
                                 TranslationContext* context) {
  TranslateAligned(source, destination, context, kTableAlignment, kEntryAlignment);
}

void PantoneDataClass::TranslateElement(PWStream& source, PWStream& destination,
                                        TranslationContext* context) {
  // The entry object holds no data, so a new one for each element carries nothing over from the
  // last.
  PantoneColorClass entry;
  entry.Translate(source, destination, context);
}

}  // namespace PWIO
