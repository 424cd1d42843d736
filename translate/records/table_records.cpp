#include "translate/records/table_records.h"

#include "core/status.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// ---- cell content

int32_t CellAlignment(const VPRInfo& info) { return info.IsWinMem() ? 8 : 4; }

bool CarriesLong1(const VPRInfo& info) { return info.IsCommonFile() || info.IsMacMemory(); }

void DescribeCellSource(StringArrayClass& f, const VPRInfo& info) {
  if (info.IsCommonFile())
    f.SetCommonFileSource();
  else if (info.IsMemory() && !info.IsVersion(5))
    f.SetSource(kStringVariableEven, 2, kStringTerminated);
  else
    f.SetSource(kStringVariable, 1, kStringTerminated);
}

// Memory texts have no fixed width: they are described as variable, so that the whole text
// (up to the working capacity) is written.
void DescribeCellDestination(StringArrayClass& f, const VPRInfo& info) {
  if (info.IsCommonFile())
    f.SetCommonFileDestination();
  else if (info.IsWinMem())
    f.SetDestination(false, kStringVariable, 2, kStringTerminated);
  else if (info.IsMacMemory())
    f.SetDestination(false, kStringVariableEven, 1, kStringTerminated);
  else
    f.SetDestination(true, StringFieldWidth(512, 256, 256, 256, info), 1, kStringTerminated);
}

const LayoutField& CellText() {
  static const LayoutField field =
      TextField(&InsideCellRecord::text, &DescribeCellSource, &DescribeCellDestination);
  return field;
}

// ---- a value in a fixed area

int32_t ValueCharacterSize(const VPRInfo& info) { return info.IsWinMem() ? 2 : 1; }
int32_t ValueArea(const VPRInfo& info) { return 256 * ValueCharacterSize(info); }

StoredTextForm ValueForm(const VPRInfo& info) {
  return {false, ValueArea(info), ValueCharacterSize(info), kStringCounted};
}

const LayoutField& ValueText() {
  static const LayoutField field = StoredTextField<&ValueForm>(&CellValueRecord::text);
  return field;
}

void ReadValueContent(PWStream& s, CellValueRecord& r) {
  const LayoutField& text = ValueText();
  if (r.kind & 0x80) {
    text.Read(s, &r);
    return;
  }
  const int32_t end = s.GetPosition() + ValueArea(s.GetVPRInfo());
  s.ReadExtended(r.number);
  r.value1 = s.ReadShort();
  // The fill is stepped over, never read; an area cut short is a cut record.
  if (s.GetLength() < end) ThrowLException(kStatusIORead);
  s.Seek(end - s.GetPosition(), kSeekRelative);
}

void WriteValueContent(PWStream& s, const CellValueRecord& r) {
  const LayoutField& text = ValueText();
  if (r.kind & 0x80) {
    text.Write(s, &r);
    return;
  }
  const int32_t end = s.GetPosition() + ValueArea(s.GetVPRInfo());
  s.WriteExtended(r.number);
  s.WriteShort(r.value1);
  while (s.GetPosition() < end) s.WriteUChar(0xFF);
}

}  // namespace

const RecordLayout& Table2OptionsClass::Layout() {
  using R = Table2OptionsRecord;
  static const RecordLayout layout(2, {
                                          Field(&R::value1),
                                          Field(&R::value2),
                                          Field(&R::value3),
                                          Field(&R::value4),
                                          Field(&R::values5to8),
                                      });
  return layout;
}

const RecordLayout& Table2RowClass::Layout() {
  static const RecordLayout layout(4, {Field(&Table2LinesRecord::longs)});
  return layout;
}

const RecordLayout& Table2GenericTextClass::Layout() {
  static const RecordLayout layout(
      4, {Nested(&Table2GenericTextRecord::text, TextElementClass::Layout())});
  return layout;
}

const RecordLayout& Table2GenericCellClass::Layout() {
  using R = Table2GenericCellRecord;
  static const RecordLayout layout(
      2, {Nested(&R::graphic, GraphicElementClass::Layout()), Field(&R::value1)});
  return layout;
}

const RecordLayout& tTableColumnsClass::Layout() {
  using R = TableColumnsRecord;
  static const RecordLayout layout(4, {Field(&R::value1), Field(&R::long1)});
  return layout;
}

// ---- tInsideCellClass

void tInsideCellClass::Read(PWStream& source, InsideCellRecord& r) {
  const VPRInfo& info = source.GetVPRInfo();
  const int32_t alignment = CellAlignment(info);
  source.BeginStruct(alignment);
  // A header the source cannot give is a cut record, not an empty cell.
  if (const int32_t code = source.ReadULongRaw(r.header)) ThrowLException(code);
  if (info.IsWinMem()) source.ReadLong();
  const uint32_t flags = r.Flags();
  if (flags & kCellText) {
    CellText().Read(source, &r);
  } else if (flags & kCellNumberMask) {
    source.ReadExtended(r.number);
    if (flags & kCellNumberExtra) {
      r.value1 = source.ReadShort();
      r.long1 = CarriesLong1(info) ? source.ReadULong() : 0;
    }
  }
  EndSourceStruct(source, alignment);
}

void tInsideCellClass::Write(PWStream& destination, const InsideCellRecord& r) {
  if (!destination.IsActive()) return;
  const VPRInfo& info = destination.GetVPRInfo();
  destination.BeginStruct(CellAlignment(info));
  // The header goes out unaligned and its status is not raised: a failed write shows in the
  // writes that follow.
  destination.WriteLongRaw(int32_t(r.header));
  if (info.IsWinMem()) destination.WriteLong(-1);
  const uint32_t flags = r.Flags();
  if (flags & kCellText) {
    CellText().Write(destination, &r);
  } else if (flags & kCellNumberMask) {
    destination.WriteExtended(r.number);
    if (flags & kCellNumberExtra) {
      destination.WriteShort(r.value1);
      if (CarriesLong1(info)) destination.WriteULong(r.long1);
    }
  }
  destination.EndStruct();
}

int32_t tInsideCellClass::MeasureRecordSize(const TranslationParams& params, const VPRInfo& info) {
  const InsideCellRecord r{};
  return PWIO::MeasureRecordSize([&](PWStream& s) { Write(s, r); }, params, info);
}

void tInsideCellClass::Translate(PWStream& source, PWStream& destination, TranslationContext*) {
  InsideCellRecord r{};
  Read(source, r);
  Write(destination, r);
}

int32_t tInsideCellClass::TranslateWithPosition(PWStream& source, PWStream& destination,
                                                int32_t& position, TranslationContext*) {
  InsideCellRecord r{};
  Read(source, r);
  if (destination.IsActive()) {
    // Where the writer will put the record: in the Windows in-memory image it aligns to 8, and a
    // position taken at 4 would point at the padding before the record.
    const int32_t alignment = CellAlignment(destination.GetVPRInfo());
    destination.BeginStruct(alignment);
    position = destination.AlignedPosition(alignment);
    destination.EndStruct();
  } else {
    position = destination.GetPosition();
  }
  Write(destination, r);
  return int32_t(r.header & kCellIndexMask);
}

// ---- CellValueRecord

const RecordLayout& CellValueLayout() {
  using R = CellValueRecord;
  static const RecordLayout layout(8, {
                                          Field(&R::kind),
                                          Field(&R::byte2),
                                          Custom<R>(&ReadValueContent, &WriteValueContent),
                                      });
  return layout;
}

}  // namespace PWIO
