/*
 * Gives the two print-settings records their stored layouts. The first is a plain table that the
 * shared base class reads and writes. The second mixes table fields with a text run whose
 * character width depends on the stream, so that part has its own reader and writer, and its
 * translation skips destinations that cannot hold the record.
 */
#include "translate/records/print_records.h"

namespace PWIO {

// The fields add up to 120 bytes without gaps. Packing to 2 matters at the first pointer: 70 bytes
// stand before it, and 4-byte alignment would move it to 72 and shift the rest.
const RecordLayout& TPrintClass::Layout() {
  using R = TPrintRecord;
  static const RecordLayout layout =
      RecordLayout(20, {
                           Fields(&R::version, &R::device, &R::verticalResolution,
                                  &R::horizontalResolution, &R::page, &R::paper,
                                  &R::styleDevice, &R::pageHeight, &R::pageWidth, &R::port,
                                  &R::feed, &R::device2, &R::verticalResolution2,
                                  &R::horizontalResolution2, &R::page2, &R::rowBytes,
                                  &R::bandHeight, &R::bandWidth, &R::deviceBytes, &R::bands,
                                  &R::bandBytes, &R::firstPage, &R::lastPage, &R::copies,
                                  &R::loop, &R::fromUser),
                           Pointer(&R::idleProcedure),
                           Pointer(&R::fileName),
                           Fields(&R::fileVolume, &R::fileVersion, &R::jobExtra),
                           Array(2, {Field(&R::extra)}),
                       })
          .Packed2();
  return layout;
}

namespace {

// 64 characters filling the whole field: 2-byte ones in memory.
StoredTextForm HeaderTextForm(const VPRInfo& info) {
  // 128 bytes in Windows memory, 64 in any other image.
  if (info.IsWinMem()) return {false, 2 * PrintHeaderClass::kTextCharacters, 2, kStringWholeField};
  return {false, PrintHeaderClass::kTextCharacters, 1, kStringWholeField};
}

int32_t HeaderTextAlignment(const VPRInfo& info) { return info.IsWinMem() ? 2 : 1; }

// Width and alignment come from this stream alone, so source and destination may differ.
void ReadHeaderText(PWStream& source, PrintHeaderRecord& r) {
  source.BeginArray(HeaderTextAlignment(source.GetVPRInfo()));
  StoredTextField<&HeaderTextForm>(&PrintHeaderRecord::text).Read(source, &r);
  source.EndArray();
}

void WriteHeaderText(PWStream& destination, const PrintHeaderRecord& r) {
  destination.BeginArray(HeaderTextAlignment(destination.GetVPRInfo()));
  StoredTextField<&HeaderTextForm>(&PrintHeaderRecord::text).Write(destination, &r);
  destination.EndArray();
}

}  // namespace

// Nested keeps the address of the layout it is given, so the inner layouts must outlive this
// table.
const RecordLayout& PrintHeaderClass::Layout() {
  using R = PrintHeaderRecord;
  static const RecordLayout layout(8, {
                                          Field(&R::value1),
                                          Nested(&R::value, CellValueLayout()),
                                          Nested(&R::textAttributes, TextElementClass::Layout()),
                                          Custom<R>(&ReadHeaderText, &WriteHeaderText),
                                      });
  return layout;
}

bool PrintHeaderClass::Holds(const VPRInfo& info) { return info.IsCommonFile() || info.IsWinMem(); }

void PrintHeaderClass::Translate(PWStream& source, PWStream& destination, TranslationContext*) {
  PrintHeaderRecord record{};
  // Reading comes before the destination test, so the source moves past the record even when
  // nothing is written.
  Read(source, record);
  if (Holds(destination.GetVPRInfo())) Write(destination, record);
}

}  // namespace PWIO
