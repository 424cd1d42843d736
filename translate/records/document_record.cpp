/*
 * Moves a document's header record between layouts in four groups: each read function fills the
 * shared DocumentTranslation, and its write twin emits the same fields in the destination's
 * layout. TranslateDocumentRecord runs both sides in step, while WriteDocumentRecord writes a
 * record that is already held. The order of the calls is the stored format, so a change to a read
 * needs the matching change to its write. While writing, the positions of part fields, counts and
 * group starts are noted in the DocumentTranslation, so that those places can be found again.
 */
#include "translate/records/document_record.h"

#include <cstring>

#include "core/status.h"
#include "translate/records/document_blocks.h"
#include "translate/records/record_layout.h"
#include "translate/records/string_field.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

namespace PWIO {

// Disposes of the windows nobody took. Copying is deleted, so two objects cannot end up disposing
// of the same handles.
DocumentTranslation::~DocumentTranslation() {
  for (Handle h : pageWindows) IODisposeHandle(h);
}

// The swap leaves pageWindows empty, so the destructor no longer disposes of what was handed out,
// and a second call returns an empty list.
std::vector<Handle> DocumentTranslation::TakePageWindows() {
  std::vector<Handle> taken;
  taken.swap(pageWindows);
  return taken;
}

// These are the parts that groups 3 and 4 pass to Value instead of Flag. Keep this list and those
// calls in step.
bool IsDocValuePart(DocPart part) {
  return part == kPartColourTables || part == kPartFontList || part == kPartWindowData ||
         part == kPartPageList;
}

namespace {

// Tests the stream's image against a mask of one or more image bits, so kImageCF | kImageM is true
// for either of the two.
bool In(const PWStream& s, uint8_t images) { return (ImageOf(s.GetVPRInfo()) & images) != 0; }

// ---- the record's field kinds on each side

struct Reader {
  PWStream& s;
  DocumentTranslation& doc;

  // Keeps the whole 32-bit word, not a bool. Zero means absent, and Writer::Flag later looks only
  // at zero or nonzero.
  void Flag(DocPart part) { doc.Part(part).handle = s.ReadULong(); }
  // A file's value is only a presence: the handle comes with the block.
  void Value(DocPart part) { doc.Part(part).handle = s.ReadULong(); }
  // Consumes a field whose value is dropped. Without the read, the fields after it would be taken
  // from the wrong offsets.
  void Slot() { s.ReadULong(); }
  // Reads nothing from the stream. It is for layouts that lack the field: clearing the part makes
  // a later Flag write zero instead of something left from before.
  void Absent(DocPart part) { doc.Part(part).handle = 0; }
  void Bytes(uint8_t* bytes, int32_t n) {
    s.BeginArray(1);
    for (int32_t i = 0; i < n; ++i) bytes[i] = s.ReadUChar();
    s.EndArray();
  }
};

struct Writer {
  PWStream& s;
  DocumentTranslation& doc;

  // Writes 1 or 0 and logs where the field landed, using the position the placeholder call leaves
  // in the slot. A failed write throws before the log entry is made, so the list names only fields
  // that were written.
  void Mark(DocPart part, bool present) {
    HandleSlot& slot = doc.Part(part);
    if (const int32_t code = s.WriteBlockPlaceholder(slot.destination, present ? 1 : 0))
      ThrowLException(code);
    doc.written.push_back({part, slot.destination.position});
  }
  // Any nonzero source word becomes 1, so a handle value from the source does not reach the
  // destination through a flag.
  void Flag(DocPart part) { Mark(part, doc.Part(part).handle != 0); }
  // Never the source's handle: the block that carries it writes it there.
  void Value(DocPart part) { Mark(part, false); }
  void Slot() { s.WriteULong(0); }
  void Bytes(const uint8_t* bytes, int32_t n) {
    s.BeginArray(1);
    for (int32_t i = 0; i < n; ++i) s.WriteUChar(bytes[i]);
    s.EndArray();
  }
};

// ---- text fields

// A counted text field of the widths given for each memory and file form (see StringFieldWidth).
void DescribeTextField(StringArrayClass& f, const VPRInfo& info, bool source, int32_t winMemWidth,
                       int32_t macMemoryWidth, int32_t pcFileWidth, int32_t macFileWidth) {
  const int32_t size = info.IsWinMem() ? 2 : 1;
  // A common file has a text form of its own, so the four widths are not used for it and the
  // function returns before choosing one.
  if (info.IsCommonFile()) {
    if (source)
      f.SetCommonFileSource();
    else
      f.SetCommonFileDestination();
    return;
  }
  const int32_t width = StringFieldWidth(winMemWidth, macMemoryWidth, pcFileWidth, macFileWidth, info);
  if (source)
    f.SetSource(width, size, kStringCounted);
  else
    f.SetDestination(true, width, size, kStringCounted);
}

void DescribeTitle(StringArrayClass& f, const VPRInfo& info, bool source) {
  // Widths are in bytes: 128 in Windows memory at 2 bytes a unit gives 64 units, as many as the 64
  // single bytes of a PC file. The Mac forms have 32.
  DescribeTextField(f, info, source, 128, 32, 64, 32);
}

void DescribeLongText(StringArrayClass& f, const VPRInfo& info, bool source) {
  DescribeTextField(f, info, source, 512, 256, 256, 256);
}

using Describe = void (*)(StringArrayClass&, const VPRInfo&, bool);

void ReadText(PWStream& s, FieldText& text, Describe describe) {
  StringArrayClass field;
  describe(field, s.GetVPRInfo(), true);
  ReadStringField(s, field);
  // The length excludes the terminator, which is added by the next statement, so the destination
  // buffer needs one byte more than the length.
  std::memcpy(text.utf8, field.GetText(), size_t(field.GetUTF8Length()));
  text.utf8[field.GetUTF8Length()] = 0;
}

void WriteText(PWStream& s, const FieldText& text, Describe describe) {
  StringArrayClass field;
  // The search for the terminator is bounded by the field's capacity, so text that fills it
  // without a zero is cut there. The zero must be stored before ResetLengthFromText, which works
  // out the length from the text.
  const size_t n = strnlen(text.utf8, size_t(StringArrayClass::kCapacity));
  std::memcpy(field.GetText(), text.utf8, n);
  field.GetText()[n] = 0;
  field.ResetLengthFromText();
  describe(field, s.GetVPRInfo(), false);
  WriteStringField(s, field);
}

// ---- nested records

void ReadSub(PWStream& s, DocSubRecord& r) {
  s.BeginStruct(4);
  r.byte1 = s.ReadUChar();
  r.byte2 = s.ReadUChar();
  r.word3 = s.ReadUShort();
  r.word4 = s.ReadShort();
  r.word5 = s.ReadShort();
  LargePointClass::Read(s, r.point);
  r.long7 = s.ReadLong();
  // A PC version-5 file keeps its halves the other way round.
  if (s.GetVPRInfo().IsPFile()) {
    // The halves trade places, so 0x00010002 becomes 0x00020001. The shifts are done unsigned,
    // which keeps the sign bit from spreading into the low half.
    const uint32_t v = uint32_t(r.long7);
    r.long7 = int32_t((v << 16) | (v >> 16));
  }
  EndSourceStruct(s, 4);
}

void WriteSub(PWStream& s, const DocSubRecord& r) {
  s.BeginStruct(4);
  s.WriteUChar(r.byte1);
  s.WriteUChar(r.byte2);
  s.WriteUShort(r.word3);
  s.WriteShort(r.word4);
  s.WriteShort(r.word5);
  LargePointClass::Write(s, r.point);
  s.WriteLong(r.long7);
  s.EndStruct();
}

void ReadExtra(PWStream& s, DocExtraRecord& r) {
  s.BeginStruct(2);
  for (int16_t& w : r.words) w = s.ReadShort();
  r.byte9 = s.ReadUChar();
  r.word10 = s.ReadShort();
  // Negative values are stored as 0, so -1 is written back out as 0.
  if (r.word10 < 0) r.word10 = 0;
  EndSourceStruct(s, 2);
}

void WriteExtra(PWStream& s, const DocExtraRecord& r) {
  s.BeginStruct(2);
  for (int16_t w : r.words) s.WriteShort(w);
  s.WriteUChar(r.byte9);
  s.WriteShort(r.word10);
  s.EndStruct();
}

// ---- group 1

void ReadGroup1(PWStream& s, DocumentTranslation& doc) {
  DocumentRecordImage& r = doc.record;
  Reader in{s, doc};
  // In Windows memory the group adds up to 164 bytes: title 128, value2 4, frame 8, point 4, four
  // 32-bit fields 16 and two shorts 4. The images with a formula token field have 4 bytes more.
  ReadText(s, r.title, &DescribeTitle);
  r.value2 = s.ReadULong();
  r.frame = s.ReadRect();
  ReadPointRecord(s, r.point);
  in.Slot();
  in.Flag(kPartGatherList);
  in.Flag(kPartChartList);
  in.Slot();
  if (In(s, kImageCF | kImageM))
    in.Flag(kPartFormulaTokens);
  else
    in.Absent(kPartFormulaTokens);
  r.currentSheetIndex1 = s.ReadShort();
  r.pageCount = s.ReadShort();
}

void WriteGroup1(PWStream& s, DocumentTranslation& doc) {
  const DocumentRecordImage& r = doc.record;
  Writer out{s, doc};
  WriteText(s, r.title, &DescribeTitle);
  s.WriteULong(r.value2);
  s.WriteRect(r.frame);
  WritePointRecord(s, r.point);
  out.Slot();
  out.Flag(kPartGatherList);
  out.Flag(kPartChartList);
  out.Slot();
  // The field exists in these images and must take up its place, but it is written as 0 even when
  // the source had the part.
  if (In(s, kImageCF | kImageM)) out.Mark(kPartFormulaTokens, false);
  s.WriteShort(r.currentSheetIndex1);
  s.WriteShort(r.pageCount);
}

// ---- group 2

void ReadGroup2(PWStream& s, DocumentTranslation& doc) {
  DocumentRecordImage& r = doc.record;
  Reader in{s, doc};
  s.BeginStruct(4);
  r.group2Value1 = s.ReadShort();
  s.ReadBytes(r.raw1, 4);
  r.frame2 = s.ReadRect();
  in.Slot();
  in.Slot();
  in.Bytes(r.bytes32, 32);
  in.Slot();
  EndSourceStruct(s, 4);
}

void WriteGroup2(PWStream& s, DocumentTranslation& doc) {
  const DocumentRecordImage& r = doc.record;
  Writer out{s, doc};
  s.BeginStruct(4);
  s.WriteShort(r.group2Value1);
  s.WriteBytes(r.raw1, 4);
  s.WriteRect(r.frame2);
  out.Slot();
  out.Slot();
  out.Bytes(r.bytes32, 32);
  out.Slot();
  s.EndStruct();
}

// ---- group 3

void ReadGroup3(PWStream& s, DocumentTranslation& doc) {
  DocumentRecordImage& r = doc.record;
  Reader in{s, doc};
  const VPRInfo& info = s.GetVPRInfo();
  s.BeginStruct(4);
  s.BeginStruct(4);
  r.pair[0] = s.ReadULong();
  r.pair[1] = s.ReadULong();
  EndSourceStruct(s, 4);
  for (int16_t& w : r.words) w = s.ReadShort();
  in.Flag(kPartPrint1);
  in.Flag(kPartPrint2);
  // The print header's flag has two homes: here for kImageW and kImageP, and at the end of the
  // group for kImageCF.
  if (In(s, kImageW | kImageP)) in.Flag(kPartPrintHeader);
  if (In(s, kImageCF | kImageM)) {
    in.Flag(kPartPrint3);
    in.Flag(kPartPrint4);
    in.Flag(kPartPrint5);
  }
  r.value6 = s.ReadShort();
  r.value7 = s.ReadShort();
  ReadSub(s, r.settings);
  r.value8 = s.ReadShort();
  r.value9 = s.ReadShort();
  in.Slot();
  in.Slot();
  for (int16_t& v : r.value10) v = s.ReadShort();
  ReadPointRecord(s, r.point3);
  in.Slot();
  // Both branches consume 20 bytes, either 20 plain ones or a 4-byte word and 16, so the fields
  // that follow line up. kImageM has no word for long13, so it gets a fixed value.
  if (In(s, kImageM)) {
    in.Bytes(r.bytes13, 20);
    r.long13 = 72;
  } else {
    r.long13 = s.ReadULong();
    in.Bytes(r.bytes13, 16);
  }
  r.value14 = s.ReadShort();
  in.Bytes(r.bytes72, 72);
  in.Slot();
  in.Slot();
  ReadText(s, r.longText, &DescribeLongText);
  // The images differ here in both the number and the order of fields. Parts an image lacks are
  // mostly cleared with Absent, and unused words are consumed with Slot.
  switch (ImageOf(info)) {
    case kImageM:
      in.Flag(kPartLinkLocations);
      in.Value(kPartColourTables);
      in.Flag(kPartPantone);
      in.Flag(kPartEpsPdf);
      // The fields are read first because they take up space in these versions too. Only then are
      // the three parts cleared, so that their contents count as absent.
      if (info.IsAtMost(4)) {
        in.Absent(kPartColourTables);
        in.Absent(kPartPantone);
        in.Absent(kPartEpsPdf);
      }
      break;
    case kImageCF:
      in.Flag(kPartLinkLocations);
      in.Value(kPartColourTables);
      in.Flag(kPartPantone);
      in.Slot();
      break;
    case kImageW:
      in.Absent(kPartLinkLocations);
      in.Value(kPartColourTables);
      in.Flag(kPartPantone);
      in.Slot();
      break;
    default:
      in.Absent(kPartLinkLocations);
      in.Value(kPartColourTables);
      in.Slot();
      break;
  }
  if (In(s, kImageCF)) {
    in.Flag(kPartPrintHeader);
    for (DocPart p : {kPartCommon1, kPartCommon2, kPartCommon3, kPartCommon4}) in.Flag(p);
  }
  EndSourceStruct(s, 4);
}

void WriteGroup3(PWStream& s, DocumentTranslation& doc) {
  const DocumentRecordImage& r = doc.record;
  Writer out{s, doc};
  s.BeginStruct(4);
  s.BeginStruct(4);
  s.WriteULong(r.pair[0]);
  s.WriteULong(r.pair[1]);
  s.EndStruct();
  // For kImageP and kImageCF, words 6 and 7 go out as -1 whatever the record holds. The record
  // itself is not changed.
  const bool lastWordsSet = In(s, kImageP | kImageCF);
  for (int i = 0; i < 8; ++i) s.WriteShort(lastWordsSet && i >= 6 ? int16_t(-1) : r.words[i]);
  out.Flag(kPartPrint1);
  out.Flag(kPartPrint2);
  if (In(s, kImageW | kImageP)) out.Flag(kPartPrintHeader);
  if (In(s, kImageCF | kImageM)) {
    out.Flag(kPartPrint3);
    out.Flag(kPartPrint4);
    out.Flag(kPartPrint5);
  }
  s.WriteShort(r.value6);
  s.WriteShort(r.value7);
  WriteSub(s, r.settings);
  s.WriteShort(r.value8);
  s.WriteShort(r.value9);
  out.Slot();
  out.Slot();
  for (int16_t v : r.value10) s.WriteShort(v);
  WritePointRecord(s, r.point3);
  out.Slot();
  if (In(s, kImageM)) {
    out.Bytes(r.bytes13, 20);
  } else {
    s.WriteULong(r.long13);
    out.Bytes(r.bytes13, 16);
  }
  s.WriteShort(r.value14);
  out.Bytes(r.bytes72, 72);
  out.Slot();
  out.Slot();
  WriteText(s, r.longText, &DescribeLongText);
  switch (ImageOf(s.GetVPRInfo())) {
    case kImageM:
      out.Flag(kPartLinkLocations);
      out.Value(kPartColourTables);
      out.Flag(kPartPantone);
      out.Flag(kPartEpsPdf);
      break;
    case kImageCF:
      out.Flag(kPartLinkLocations);
      out.Value(kPartColourTables);
      out.Flag(kPartPantone);
      out.Slot();
      break;
    // This image has no field for the link locations, so nothing is written for them, just as the
    // reader consumes nothing there.
    case kImageW:
      out.Value(kPartColourTables);
      out.Flag(kPartPantone);
      out.Slot();
      break;
    default:
      out.Value(kPartColourTables);
      out.Slot();
      break;
  }
  if (In(s, kImageCF)) {
    out.Flag(kPartPrintHeader);
    for (DocPart p : {kPartCommon1, kPartCommon2, kPartCommon3, kPartCommon4}) out.Flag(p);
  }
  s.EndStruct();
}

// ---- group 4

void ReadGroup4(PWStream& s, DocumentTranslation& doc) {
  // No struct is begun here. The EndSourceStruct at the end closes the one TranslateDocumentRecord
  // opened before group 1, so this function cannot be called on its own.
  DocumentRecordImage& r = doc.record;
  Reader in{s, doc};
  r.group4Value1 = s.ReadShort();
  in.Slot();
  in.Slot();
  in.Flag(kPartColourList);
  in.Slot();
  in.Slot();
  in.Value(kPartFontList);
  r.sheetCount = s.ReadShort();
  r.entryCount = s.ReadShort();
  r.nextSheetId = s.ReadShort();
  r.currentSheetId = s.ReadShort();
  r.currentSheetIndex = s.ReadShort();
  if (In(s, kImageM)) {
    // The stored index has been consumed but is replaced by one derived from the id: sheet id 3
    // gives index 2.
    r.currentSheetIndex = int16_t(r.currentSheetId - 1);
    in.Flag(kPartLinkList);
    in.Value(kPartWindowData);
    in.Flag(kPartHandleData);
  } else {
    // Here the window data comes before the link list, the reverse of kImageM, and two unused
    // words follow. Swapping them would give each part the other's field.
    in.Value(kPartWindowData);
    in.Flag(kPartLinkList);
    in.Slot();
    in.Slot();
    in.Absent(kPartHandleData);
  }
  in.Value(kPartPageList);
  in.Flag(kPartLast);
  if (In(s, kImageW | kImageCF)) {
    ReadExtra(s, r.extra1);
    ReadExtra(s, r.extra2);
    // A zero first word marks the second record as unset, and it then takes a full copy of the
    // first.
    if (r.extra2.words[0] == 0) r.extra2 = r.extra1;
  }
  EndSourceStruct(s, 4);
}

void WriteGroup4(PWStream& s, DocumentTranslation& doc) {
  const DocumentRecordImage& r = doc.record;
  Writer out{s, doc};
  s.WriteShort(r.group4Value1);
  out.Slot();
  out.Slot();
  out.Flag(kPartColourList);
  out.Slot();
  out.Slot();
  out.Value(kPartFontList);
  // Taken before the write and already aligned to 2, so it is the place of the short itself and
  // not of any filler put in front of it.
  doc.sheetCountPosition = s.AlignedPosition(2);
  s.WriteShort(r.sheetCount);
  doc.entryCountPosition = s.AlignedPosition(2);
  s.WriteShort(r.entryCount);
  s.WriteShort(r.nextSheetId);
  s.WriteShort(r.currentSheetId);
  s.WriteShort(r.currentSheetIndex);
  if (In(s, kImageM)) {
    out.Flag(kPartLinkList);
    out.Value(kPartWindowData);
    out.Flag(kPartHandleData);
  } else {
    out.Value(kPartWindowData);
    out.Flag(kPartLinkList);
    out.Slot();
    out.Slot();
  }
  out.Value(kPartPageList);
  out.Flag(kPartLast);
  if (In(s, kImageW | kImageCF)) {
    WriteExtra(s, r.extra1);
    WriteExtra(s, r.extra2);
  }
  // Closes the struct the caller opened before group 1.
  s.EndStruct();
}

}  // namespace

namespace {

// Zero and negative counts are refused, and 1 is the lowest that passes. Both callers check before
// group 4 is written.
void CheckEntryCount(const DocumentRecordImage& record) {
  if (record.entryCount < 1)
    ThrowLExceptionMessage(kStatusIOSheetHandleCount, "Sheet handles less than 1");
}

void FillArea(PWStream& destination, int32_t areaStart) {
  // Relies on areaStart having been noted right after group 1. If groups 2 and 3 used 1700 bytes,
  // 40 zeros follow; at exactly 1740 nothing is added, and at 1741 the call throws.
  const int32_t used = destination.GetPosition() - areaStart;
  if (used > kDocumentRecordArea)
    ThrowLExceptionMessage(kStatusIORecordLength, "Document record too long");
  static const uint8_t kZeros[kDocumentRecordArea] = {};
  // Raw filler: nothing aligns it.
  int32_t count = kDocumentRecordArea - used;
  if (count > 0) {
    if (const int32_t code = destination.PutBytes(kZeros, count)) ThrowLException(code);
  }
}

}  // namespace

// Does nothing for an inactive destination, leaving the noted positions as they were. The count is
// checked before the first byte goes out, so a refused record leaves the destination untouched.
void WriteDocumentRecord(DocumentTranslation& doc, PWStream& destination) {
  if (!destination.IsActive()) return;
  CheckEntryCount(doc.record);
  destination.BeginStruct(4);
  WriteGroup1(destination, doc);
  doc.areaPosition = destination.GetPosition();
  WriteGroup2(destination, doc);
  WriteGroup3(destination, doc);
  FillArea(destination, doc.areaPosition);
  doc.group4Position = destination.GetPosition();
  WriteGroup4(destination, doc);
}

// Reads the source even when the destination is inactive, so the DocumentTranslation is filled
// either way. Errors are thrown, and groups already written stay in the destination.
void TranslateDocumentRecord(DocumentTranslation& doc, PWStream& source, PWStream& destination,
                             TranslationContext* context) {
  const bool writing = destination.IsActive();
  source.BeginStruct(4);
  ReadGroup1(source, doc);
  // Must be taken between groups 1 and 2, as group 4 is found from it. The end check below adds in
  // 64 bits, so a position near the 32-bit limit cannot wrap past it.
  const int32_t sourceArea = source.GetPosition();
  ReadGroup2(source, doc);
  // Writing starts only after two groups have been read, so a source that fails in either leaves
  // the destination untouched.
  if (writing) {
    destination.BeginStruct(4);
    WriteGroup1(destination, doc);
    doc.areaPosition = destination.GetPosition();
    WriteGroup2(destination, doc);
  }
  ReadGroup3(source, doc);
  if (writing) {
    WriteGroup3(destination, doc);
    FillArea(destination, doc.areaPosition);
  }
  // Whatever group 3 consumed, group 4 stands at the end of the area.
  if (int64_t(sourceArea) + kDocumentRecordArea > source.GetLength())
    ThrowLException(kStatusIOEndOfFile);
  source.Seek(sourceArea + kDocumentRecordArea, kSeekAbsolute);
  ReadGroup4(source, doc);
  CheckEntryCount(doc.record);
  if (writing) {
    doc.group4Position = destination.GetPosition();
    WriteGroup4(destination, doc);
  }
  // Runs last, when the record is complete and, for an active destination, already written.
  if (source.GetVPRInfo().IsMFile() && destination.GetVPRInfo().IsWinMem())
    TranslateMacDocument(doc, source, destination, context);
}

}  // namespace PWIO
