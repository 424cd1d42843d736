/*
 * Moves a library record and the templates that follow it from one stream to another. Each record
 * is first read whole into members, then written from them if the destination is active, with each
 * side laid out for its own stream. Files and memory images differ in which fields are stored, in
 * their order and in the form of the name.
 */
#include "translate/records/library_records.h"

#include "translate/streams/lexception.h"

namespace PWIO {

namespace {

bool FileLayout(const VPRInfo& info) { return info.IsFile(); }

// Must run before the name is read, since it sets the form ReadStringField expects. The file test
// comes first; the version-5 size applies only to memory.
void DescribeNameSource(StringArrayClass& f, const VPRInfo& info, int32_t bytes, int32_t bytesV5,
                        int32_t layout) {
  if (FileLayout(info)) f.SetCommonFileSource();
  else if (info.IsWinMemV5()) f.SetSource(bytesV5, 1, layout);
  else f.SetSource(bytes, 2, layout);
}

// Memory has a single form here: a name read with bytesV5 is written with the full size.
void DescribeNameDestination(StringArrayClass& f, const VPRInfo& info, int32_t bytes,
                             int32_t layout) {
  if (FileLayout(info)) f.SetCommonFileDestination();
  else f.SetDestination(true, bytes, 2, layout);
}

// A library file stores a template's two longs straight after its six bytes, with no filler
// before them; only the template's end is padded.
int32_t ReadPackedLong(PWStream& source) {
  // The raw calls return a status instead of raising, so it is turned into an exception here.
  // After six bytes the two longs stand at offsets 6 and 10.
  uint32_t value = 0;
  if (const int32_t code = source.ReadULongRaw(value)) ThrowLException(code);
  return int32_t(value);
}
void WritePackedLong(PWStream& destination, int32_t value) {
  if (const int32_t code = destination.WriteLongRaw(value)) ThrowLException(code);
}

}  // namespace

void PWCommonLibraryRecordClass::Translate(PWStream& source, PWStream& destination,
                                           TranslationContext* context) {
  const VPRInfo& in = source.GetVPRInfo();
  source.BeginStruct(kAlignment);
  value1 = source.ReadUShort();
  templateCount = source.ReadShort();
  // Files do not store this long; zero stands in for it when the destination is memory.
  value2 = FileLayout(in) ? 0 : source.ReadLong();
  DescribeNameSource(name, in, kNameBytes, kNameBytesV5, kStringTerminated);
  ReadStringField(source, name);
  source.EndStruct();

  if (destination.IsActive()) {
    const VPRInfo& out = destination.GetVPRInfo();
    destination.BeginStruct(kAlignment);
    destination.WriteUShort(value1);
    destination.WriteShort(templateCount);
    if (!FileLayout(out)) destination.WriteLong(value2);
    DescribeNameDestination(name, out, kNameBytes, kStringTerminated);
    WriteStringField(destination, name);
    destination.EndStruct();
  }
  // The templates lie outside the header's structure and are walked even for an inactive
  // destination, which keeps the source advancing. A zero or negative count moves none.
  for (int16_t i = 0; i < templateCount; ++i) {
    PWCommonLibraryTemplateClass entry;
    entry.Translate(source, destination, context);
  }
}

void PWCommonLibraryRecordClass::PWCommonLibraryTemplateClass::Translate(
    PWStream& source, PWStream& destination, TranslationContext*) {
  const VPRInfo& in = source.GetVPRInfo();
  source.BeginStruct(kAlignment);
  for (int8_t& v : value) v = source.ReadChar();
  DescribeNameSource(name, in, kNameBytes, kNameBytesV5, kStringWholeField);
  if (FileLayout(in)) {
    value8 = ReadPackedLong(source);
    // The casts keep the bits: 0xFFFFFFFF passes through as -1 and returns unchanged.
    value9 = uint32_t(ReadPackedLong(source));
    ReadStringField(source, name);
  } else {
    // Read to step over its place before the name; in memory the longs come after the name, in a
    // file before it.
    value7 = source.ReadUShort();
    ReadStringField(source, name);
    value8 = source.ReadLong();
    value9 = source.ReadULong();
  }
  source.EndStruct();

  if (!destination.IsActive()) return;
  const VPRInfo& out = destination.GetVPRInfo();
  destination.BeginStruct(kAlignment);
  for (int8_t v : value) destination.WriteChar(v);
  DescribeNameDestination(name, out, kNameBytes, kStringWholeField);
  if (FileLayout(out)) {
    WritePackedLong(destination, value8);
    WritePackedLong(destination, int32_t(value9));
    WriteStringField(destination, name);
  } else {
    // The memory-only word is never carried over.
    destination.WriteUShort(0);
    WriteStringField(destination, name);
    destination.WriteLong(value8);
    destination.WriteULong(value9);
  }
  destination.EndStruct();
}

}  // namespace PWIO
