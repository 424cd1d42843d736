/*
 * Reads and writes spreadsheet data: sheet entries, the sheets themselves, their columns and
 * cells, and the texts inside them. A sheet's cells are translated one by one while it is read and
 * kept as a handle of bytes already in the destination's form, which the sheet writer later copies
 * out unchanged. Newer common files store a repeated cell format as an index into a table that
 * reader and writer build in step, so both must empty and extend their tables at the same points.
 * Stored counts and lengths are checked against the bytes left before memory is reserved for them,
 * and failures leave as exceptions.
 */
#include "translate/records/sheet_records.h"

#include <algorithm>
#include <cstring>

#include "core/status.h"
#include "translate/records/cell_table_records.h"
#include "translate/document/text_converter.h"
#include "translate/records/string_field.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

constexpr int32_t kSheetCellsGrowSize = 2560000;
// A 16-bit key count with this value says that the real count follows as 32 bits.
constexpr uint16_t kLongCountMark = 0xFFFF;

// ---- texts

// Cell and tab texts are archive strings of any length: they are converted whole, never cut to
// a field's working capacity.
std::string FileTextToUTF8(std::vector<char>& bytes, uint32_t n) {
  // An empty text returns before the converter is asked for anything.
  if (n == 0) return {};
  TextConverter& converter = TextConverter::Instance();
  uint32_t needed = 0, second = 0;
  converter.RequiredBytes(bytes.data(), n, &needed, &second);
  // The conversion runs in place, so the buffer must first hold the longer of the input and the
  // result. The two extra bytes lie beyond the capacity passed to the converter.
  bytes.resize(size_t(std::max(n, needed)) + 2, 0);
  uint32_t written = 0;
  int32_t status = 0;
  converter.FileToUTF8InPlace(bytes.data(), n, &written, &status, uint32_t(bytes.size() - 2));
  return std::string(bytes.data(), written);
}

std::string MemoryTextToUTF8(std::vector<char>& bytes, uint32_t n) {
  if (n == 0) return {};
  bytes.resize(size_t(n) + 2, 0);
  // One 16-bit unit becomes at most three UTF-8 bytes: 10 bytes of text are 5 units and get 15 + 4
  // = 19 bytes of room.
  const uint32_t capacity = n / 2 * 3 + 4;
  static std::vector<char> utf8;
  if (utf8.size() < capacity) utf8.resize(capacity);
  uint32_t written = 0;
  TextConverter::Instance().MemoryToUTF8(bytes.data(), n, utf8.data(), capacity, &written);
  // The reported count is capped first, so the length is never measured past the buffer. The
  // scratch buffer is overwritten by the next text, which is why the result is copied out.
  written = WholeUTF8Length(utf8.data(), std::min(written, capacity));
  return std::string(utf8.data(), written);
}

// Texts and attached data are raw bytes, never aligned.
void PutRaw(PWStream& d, const void* p, int32_t n) {
  // A zero or negative length writes nothing; WriteTail relies on this when it passes a stored
  // length that is not positive.
  if (n <= 0) return;
  int32_t count = n;
  if (const int32_t code = d.PutBytes(p, count)) ThrowLException(code);
  // The stream hands back the number of bytes it moved in count, so a short write fails even when
  // no error code is returned.
  if (count != n) ThrowLException(kStatusIOWrite);
}

void GetRaw(PWStream& s, void* p, int32_t n) {
  if (n <= 0) return;
  int32_t count = n;
  if (const int32_t code = s.GetBytes(p, count)) ThrowLException(code);
  if (count != n) ThrowLException(kStatusIORead);
}

void ReadRaw(PWStream& s, std::vector<char>& bytes, int64_t n) {
  // Checked before the resize, so a damaged length fails as a read error instead of asking for a
  // huge buffer.
  if (n < 0 || n > int64_t(s.GetLength()) - int64_t(s.GetPosition())) ThrowLException(kStatusIORead);
  bytes.resize(size_t(n));
  GetRaw(s, bytes.data(), int32_t(n));
}

void ReadArchiveText(PWStream& s, std::string& text) {
  // Scratch kept between texts: a sheet's cells carry four each.
  static std::vector<char> bytes;
  bytes.clear();
  if (s.GetVPRInfo().IsCommonFile()) {
    // Terminated UTF-8.
    for (;;) {
      const uint8_t c = s.ReadUChar();
      if (c == 0) break;
      bytes.push_back(char(c));
    }
    // The length is taken before the call because the conversion resizes this same vector.
    const uint32_t n = uint32_t(bytes.size());
    text = FileTextToUTF8(bytes, n);
    return;
  }
  int32_t size = 1;
  const uint64_t length = ReadArchiveStringLength(s, size);
  if (length > uint64_t(INT32_MAX)) ThrowLException(kStatusIORead);
  // The stored length counts characters, and size tells how wide they are: a length of 5 is 10
  // bytes when size is 2, and 5 bytes otherwise.
  const int64_t n = int64_t(length) * (size == 2 ? 2 : 1);
  ReadRaw(s, bytes, n);
  if (s.GetVPRInfo().IsMemory())
    text = MemoryTextToUTF8(bytes, uint32_t(n));
  else
    text = FileTextToUTF8(bytes, uint32_t(n));
}

void WriteArchiveText(PWStream& d, const std::string& text) {
  const VPRInfo& info = d.GetVPRInfo();
  if (info.IsCommonFile()) {
    // The text ends at its first zero byte, because the reader stops there; anything after it
    // would be taken for the next field.
    PutRaw(d, text.data(), int32_t(strnlen(text.data(), text.size())));
    d.WriteUChar(0);
    return;
  }
  if (info.IsWinMem()) {
    static std::vector<char> source, wide;
    source.assign(text.begin(), text.end());
    // Each UTF-8 byte yields at most one 16-bit unit, so twice the byte count is enough room.
    const uint32_t capacity = uint32_t(text.size()) * 2 + 2;
    if (wide.size() < capacity) wide.resize(capacity);
    uint32_t n = 0;
    if (!source.empty())
      n = TextConverter::Instance().UTF8ToMemory(source.data(), uint32_t(source.size()),
                                                 wide.data(), capacity);
    // Rounded down to whole 16-bit units, since the length is written in units and the bytes that
    // follow must match it.
    n = std::min(n, capacity) / 2 * 2;
    WriteArchiveStringLength(d, n / 2, true);
    PutRaw(d, wide.data(), int32_t(n));
    return;
  }
  WriteArchiveStringLength(d, text.size(), false);
  PutRaw(d, text.data(), int32_t(text.size()));
}

// What a stored count or length may claim: never more than the bytes still to read.
void RequireBytesLeft(PWStream& s, int64_t bytes) {
  if (bytes < 0 || bytes > int64_t(s.GetLength()) - int64_t(s.GetPosition()))
    ThrowLException(kStatusIORead);
}

// Reader and writer both ask this one test whether a cell starts with a share index, so the two
// cannot disagree about the extra short.
bool SharesFormats(const VPRInfo& info) { return info.IsCommonFile() && info.IsAtLeast(7); }

// ---- the share tables

// The compared fields as bytes, the key of the first entry of each format.
std::string FormatKey(const WinCellData& c) {
  // Fields are appended one at a time so that structure padding never enters the key. A field left
  // out of the key must be sent with every indexed cell, as version, flags, text and dataType are;
  // otherwise the cell would take over the value of the first cell with that format.
  std::string k;
  auto put = [&k](const void* p, size_t n) { k.append(static_cast<const char*>(p), n); };
  // The other flag bits may differ between cells sharing a format, because the short form stores
  // each cell's own flags.
  const uint32_t bit = c.flags & kCellNumberFormatSet;
  put(&bit, 4);
  put(&c.long7, 4);
  put(&c.long8, 4);
  put(&c.word9, 2);
  put(&c.long10, 4);
  put(&c.long11, 4);
  put(c.colours, 16);
  put(&c.word12, 2);
  put(&c.word13, 2);
  put(c.borderColours, 16);
  put(&c.word15, 2);
  put(&c.word16, 2);
  put(&c.long18, 4);
  put(&c.long19, 4);
  const int32_t font[5] = {c.font.height, c.font.width, c.font.escapement, c.font.orientation,
                           c.font.weight};
  put(font, 20);
  const uint8_t bytes[8] = {c.font.italic,       c.font.underline,     c.font.strikeOut,
                            c.font.charSet,      c.font.outPrecision,  c.font.clipPrecision,
                            c.font.quality,      c.font.pitchAndFamily};
  put(bytes, 8);
  put(&c.dataTag, 4);
  // Texts compare as zero-terminated strings; each is closed by a 0 so that none runs into the
  // next.
  for (const std::string* t : {&c.faceName, &c.text2, &c.text3}) {
    k.append(t->c_str(), strlen(t->c_str()));
    k.push_back(0);
  }
  return k;
}

struct ShareTable {
  std::vector<WinCellData> entries;
  std::unordered_map<std::string, int32_t> first;

  void Clear() {
    entries.clear();
    first.clear();
  }
  void Append(const WinCellData& c, std::string key) {
    // Reader and writer stop at the same limit. Later formats go out in full and get no index,
    // while those already in the table can still be referred to.
    if (entries.size() >= kShareTableLimit) return;
    WinCellData copy = c;
    // Attached data belongs to one cell, not to the format, so the table does not keep it.
    copy.data.clear();
    // If the key is already present, emplace leaves the earlier index in place, yet the entry
    // below is still added. Positions therefore follow the order of the full forms in the stream.
    first.emplace(std::move(key), int32_t(entries.size()));
    entries.push_back(std::move(copy));
  }
};

// Reading and writing have separate tables because one translation alternates between them cell by
// cell, and each stream numbers its formats on its own.
ShareTable& ReadTable() {
  static ShareTable table;
  return table;
}

ShareTable& WriteTable() {
  static ShareTable table;
  return table;
}

// ---- cell forms

void ReadShortForm(PWStream& s, WinCellData& c) {
  // These three fields open the full form too and also follow a share index, so a change here
  // alters both forms and needs the same change in WriteShortForm.
  c.version = s.ReadShort();
  c.flags = s.ReadULong();
  ReadArchiveText(s, c.text);
}

void ReadFullForm(PWStream& s, WinCellData& c) {
  // The fields are read one by one with no layout to describe them, so their order and widths have
  // to mirror WriteFullForm exactly.
  ReadShortForm(s, c);
  ReadArchiveText(s, c.text2);
  ReadArchiveText(s, c.text3);
  c.dataType = s.ReadShort();
  c.long7 = s.ReadLong();
  c.long8 = s.ReadLong();
  c.word9 = s.ReadShort();
  c.long10 = s.ReadLong();
  c.long11 = s.ReadLong();
  for (uint32_t& v : c.colours) v = s.ReadULong();
  c.word12 = s.ReadShort();
  c.word13 = s.ReadUShort();
  for (uint32_t& v : c.borderColours) v = s.ReadULong();
  c.word15 = s.ReadShort();
  c.word16 = s.ReadShort();
  c.long18 = s.ReadLong();
  c.long19 = s.ReadLong();
  CellExtraRecord::Read(s, c.font);
  ReadArchiveText(s, c.faceName);
}

void ReadTail(PWStream& s, WinCellData& c) {
  // Reset first, because without the attached-data flag nothing below sets them.
  c.dataLength = 0;
  c.data.clear();
  if (c.flags & kCellAttachedData) {
    c.dataTag = s.ReadULong();
    c.dataLength = s.ReadLong();
    // A length of zero or less is kept as read but has no bytes after it.
    if (c.dataLength > 0) {
      RequireBytesLeft(s, c.dataLength);
      c.data.resize(size_t(c.dataLength));
      GetRaw(s, c.data.data(), c.dataLength);
    }
  }
  c.long22 = s.ReadLong();
  c.long23 = s.ReadLong();
  c.value = s.ReadDouble();
}

void WriteShortForm(PWStream& d, const WinCellData& c) {
  d.WriteShort(c.version);
  d.WriteULong(c.flags);
  WriteArchiveText(d, c.text);
}

void WriteFullForm(PWStream& d, const WinCellData& c) {
  WriteShortForm(d, c);
  WriteArchiveText(d, c.text2);
  WriteArchiveText(d, c.text3);
  d.WriteShort(c.dataType);
  d.WriteLong(c.long7);
  d.WriteLong(c.long8);
  d.WriteShort(c.word9);
  d.WriteLong(c.long10);
  d.WriteLong(c.long11);
  for (uint32_t v : c.colours) d.WriteULong(v);
  d.WriteShort(c.word12);
  d.WriteUShort(c.word13);
  for (uint32_t v : c.borderColours) d.WriteULong(v);
  d.WriteShort(c.word15);
  d.WriteShort(c.word16);
  d.WriteLong(c.long18);
  d.WriteLong(c.long19);
  CellExtraRecord::Write(d, c.font);
  WriteArchiveText(d, c.faceName);
}

void WriteTail(PWStream& d, const WinCellData& c) {
  if (c.flags & kCellAttachedData) {
    d.WriteULong(c.dataTag);
    // For a positive length the actual size of the data is written, so the length and the bytes
    // that follow agree even if dataLength was not updated.
    const int32_t length = c.dataLength > 0 ? int32_t(c.data.size()) : c.dataLength;
    d.WriteLong(length);
    PutRaw(d, c.data.data(), length);
  }
  d.WriteLong(c.long22);
  d.WriteLong(c.long23);
  d.WriteDouble(c.value);
}

// ---- the entry's name

void DescribeName(StringArrayClass& f, const VPRInfo& info, bool source) {
  if (info.IsCommonFile()) {
    source ? f.SetCommonFileSource() : f.SetCommonFileDestination();
    return;
  }
  const int32_t width = StringFieldWidth(128, 32, 64, 32, info);
  const int32_t size = info.IsWinMem() ? 2 : 1;
  // Windows memory holds two-byte characters and counts characters; the other counted forms hold
  // single bytes and count bytes.
  const StringCount count = info.IsWinMem() ? StringCount::kCharacters : StringCount::kBytes;
  if (source)
    f.SetSource(width, size, kStringCounted, count);
  else
    f.SetDestination(true, width, size, kStringCounted, count);
}

void DescribeNameSource(StringArrayClass& f, const VPRInfo& info) { DescribeName(f, info, true); }
void DescribeNameDestination(StringArrayClass& f, const VPRInfo& info) {
  DescribeName(f, info, false);
}

const RecordLayout& RectLayout() {
  static const RecordLayout layout(2, {Field(&Rect::top), Field(&Rect::left),
                                       Field(&Rect::bottom), Field(&Rect::right)});
  return layout;
}

// A handle of the writer's memory: kept between memory images, written to a file as 0. In a file
// it names nothing, and it would make two saves of one document differ.
LayoutField MemoryHandle(int32_t SheetEntryData::*m) {
  return LayoutField(
      [m](PWStream& s, void* r) { detail::Member(r, m) = s.ReadLong(); },
      [m](PWStream& s, const void* r) {
        s.WriteLong(s.GetVPRInfo().IsMemory() ? detail::Member(r, m) : 0);
      });
}

}  // namespace

// ---- SheetEntryRecord

const RecordLayout& SheetEntryRecord::Layout() {
  using R = SheetEntryData;
  // Field 15 and rectangles 16 and 18 have two members each, one for the PC image and one for the
  // Mac image. A read fills the member of its own image and converts nothing to the other, so code
  // using them must choose by image. Column positions missing from an image are made up at even
  // steps: 0, one step, two steps and so on.
  static const RecordLayout layout(
      4, {
             TextField(&R::name, &DescribeNameSource, &DescribeNameDestination),
             Field(&R::sheetId),
             Field(&R::kindFlags),
             Array(4, {Field(&R::columnPositions)})
                 .In(kImageM | kImageCF)
                 .Otherwise([](void* r) {
                   for (int32_t i = 0; i < kSheetColumnPositions; ++i)
                     static_cast<R*>(r)->columnPositions[i] = i * kSheetColumnStep;
                 }),
             Field(&R::size5),
             MemoryHandle(&R::linkValue),
             Nested(&R::point7, LargePointClass::Layout()),
             Field(&R::value8),
             Field(&R::flag9),
             Field(&R::flag10),
             Field(&R::byte11),
             Field(&R::flag12),
             Nested(&R::rect13, RectLayout()),
             Field(&R::value14),
             Nested(&R::point15, LargePointClass::Layout()).In(kImagePC),
             Field(&R::macPoint15).In(kImageM),
             Nested(&R::rect16, LargeRectClass::Layout()).In(kImagePC),
             Field(&R::macRect16).In(kImageM),
             MemoryHandle(&R::rangeValue),
             Nested(&R::rect18, LargeRectClass::Layout()).In(kImagePC),
             Field(&R::macRect18).In(kImageM),
             Field(&R::value19),
             Field(&R::value20),
             Pointer(&R::handleSlot),
             Field(&R::byte22),
             Field(&R::byte23),
             Field(&R::value24),
         });
  return layout;
}

// ---- cells

const RecordLayout& CellExtraRecord::Layout() {
  using R = CellExtraData;
  static const RecordLayout layout(
      4, {Field(&R::height), Field(&R::width), Field(&R::escapement), Field(&R::orientation),
          Field(&R::weight), Field(&R::italic), Field(&R::underline), Field(&R::strikeOut),
          Field(&R::charSet), Field(&R::outPrecision), Field(&R::clipPrecision),
          Field(&R::quality), Field(&R::pitchAndFamily)});
  return layout;
}

bool SameCellFormat(const WinCellData& a, const WinCellData& b) {
  // Cells that differ only in text, dataType or value count as the same, since none of these is in
  // the key.
  return FormatKey(a) == FormatKey(b);
}

void EmptyCellShareTable() {
  // Both tables go together. This has to happen at the start of every run of columns or cells, or
  // indices would point at formats of an earlier run.
  ReadTable().Clear();
  WriteTable().Clear();
}

size_t CellShareTableSize(bool reading) {
  return (reading ? ReadTable() : WriteTable()).entries.size();
}

void PWWinCell::Read(PWStream& source, WinCellData& c) {
  c = WinCellData{};
  const bool shares = SharesFormats(source.GetVPRInfo());
  // With sharing, an index comes first. Three cells with formats A, B, A are stored as full mark
  // and form, full mark and form, then index 0 with the short form.
  if (shares) c.shareIndex = source.ReadShort();
  if (shares && c.shareIndex != kShareIndexFull) {
    ShareTable& table = ReadTable();
    // An index the table cannot answer is damage, never another cell's format.
    if (c.shareIndex < 0 || size_t(c.shareIndex) >= table.entries.size())
      ThrowLExceptionMessage(kStatusIOValueIndex, "SetValueNativeToDest:  index out of range.");
    // The table entry carries its own shareIndex, so the index just read is saved and put back
    // after the copy.
    const int16_t index = c.shareIndex;
    c = table.entries[size_t(index)];
    c.shareIndex = index;
    // From here the cell's own values replace those copied from the entry, in the order in which
    // Write puts them out.
    ReadShortForm(source, c);
    c.dataType = source.ReadShort();
    c.word9 = source.ReadShort();
  } else {
    ReadFullForm(source, c);
    // Appended before the tail is read, so the entry holds the format without this cell's attached
    // data or value. The key is not looked up when reading; the position in the table is what
    // counts.
    if (shares) ReadTable().Append(c, FormatKey(c));
  }
  ReadTail(source, c);
}

void PWWinCell::Write(PWStream& destination, const WinCellData& c) {
  if (!destination.IsActive()) return;
  if (SharesFormats(destination.GetVPRInfo())) {
    ShareTable& table = WriteTable();
    std::string key = FormatKey(c);
    const auto found = table.first.find(key);
    if (found != table.first.end()) {
      destination.WriteShort(int16_t(found->second));
      WriteShortForm(destination, c);
      destination.WriteShort(c.dataType);
      destination.WriteShort(c.word9);
      WriteTail(destination, c);
      return;
    }
    // The mark is written even when the table is full and Append adds nothing; the reader then
    // skips its own append at the same limit.
    destination.WriteShort(kShareIndexFull);
    table.Append(c, std::move(key));
  }
  WriteFullForm(destination, c);
  WriteTail(destination, c);
}

void PWWinCell::Translate(PWStream& source, PWStream& destination, TranslationContext*) {
  // The source is always read to the end of the cell, even if the destination is inactive and
  // Write does nothing, so the next cell starts at the right place.
  WinCellData c;
  Read(source, c);
  Write(destination, c);
}

// ---- sheet records

SheetRecord::SheetRecord(const TranslationParams& destinationParams,
                         const VPRInfo& destinationInfo)
    : params_(destinationParams), info_(destinationInfo) {}

SheetRecord::~SheetRecord() {
  if (cells_) IODisposeHandle(cells_);
}

void SheetRecord::SetCells(Handle cells) {
  // The record owns its handle and disposes of the old one here. Passing the handle it already
  // holds is harmless, and null just releases it.
  if (cells_ && cells_ != cells) IODisposeHandle(cells_);
  cells_ = cells;
}

namespace {

void ReadColumn(PWStream& s, ColumnData& c) {
  c.column = s.ReadLong();
  c.width = s.ReadLong();
  c.dataSourceIndex = s.ReadLong();
  PWWinCell::Read(s, c.format);
  c.translationColumn = s.ReadLong();
}

void WriteColumn(PWStream& d, const ColumnData& c) {
  d.WriteLong(c.column);
  d.WriteLong(c.width);
  d.WriteLong(c.dataSourceIndex);
  PWWinCell::Write(d, c.format);
  d.WriteLong(c.translationColumn);
}

void ReadAttached(PWStream& s, std::vector<uint8_t>& bytes) {
  const int32_t length = s.ReadLong();
  // Also rejects a negative length, which must happen before the cast to size_t.
  RequireBytesLeft(s, length);
  bytes.assign(size_t(length), 0);
  GetRaw(s, bytes.data(), length);
}

void WriteAttached(PWStream& d, const std::vector<uint8_t>& bytes) {
  d.WriteLong(int32_t(bytes.size()));
  PutRaw(d, bytes.data(), int32_t(bytes.size()));
}

}  // namespace

void ReadSheetRecord(PWStream& source, SheetRecord& r, TranslationContext* context) {
  // 2.
  r.value1 = source.ReadLong();
  ReadArchiveText(source, r.tabName);
  r.columnCount = source.ReadLong();
  r.rowCount = source.ReadLong();
  LargePointClass::Read(source, r.currentCell);
  for (int32_t& v : r.gridSettings) v = source.ReadLong();
  const int32_t columns = source.ReadLong();
  // Each column record takes more than 16 bytes.
  RequireBytesLeft(source, int64_t(columns) * 16);
  // Columns carry a cell each as their format, and these form a sharing run of their own, apart
  // from the sheet's cells.
  EmptyCellShareTable();
  r.columns.clear();
  r.columns.reserve(size_t(columns));
  for (int32_t i = 0; i < columns; ++i) {
    ColumnData c;
    ReadColumn(source, c);
    r.columns.push_back(std::move(c));
  }
  r.defaultRowHeight = source.ReadLong();
  const int32_t heights = source.ReadLong();
  RequireBytesLeft(source, int64_t(heights) * 8);
  r.rowHeights.clear();
  r.rowHeights.reserve(size_t(heights));
  for (int32_t i = 0; i < heights; ++i) {
    const int32_t row = source.ReadLong();
    const int32_t height = source.ReadLong();
    r.rowHeights.emplace_back(row, height);
  }
  r.sheetIndex = source.ReadLong();
  for (int32_t& v : r.dataSource) v = source.ReadLong();
  // 3.
  uint32_t count = source.ReadUShort();
  // 70000 keys are stored as 0xFFFF followed by a 32-bit 70000, while 500 keys are just the short
  // 500.
  if (count == kLongCountMark) count = source.ReadULong();
  // A key is two longs, 8 bytes, so this bounds the reserve below.
  RequireBytesLeft(source, int64_t(count) * 8);
  r.keys.clear();
  r.keys.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    CellKey k;
    k.column = source.ReadLong();
    k.row = source.ReadLong();
    r.keys.push_back(k);
  }
  // 4.
  EmptyCellShareTable();
  r.SetCells(nullptr);
  // Cells are written in the form the record was constructed for, not in that of the source.
  PWHandleStream cells(r.GetDestinationParams(), r.GetDestinationInfo());
  cells.SetGrowSize(kSheetCellsGrowSize);
  PWWinCell cell;
  // Cells have no count of their own: there is one for each key, in the same order, so cell i
  // belongs to keys[i].
  for (uint32_t i = 0; i < count; ++i) cell.Translate(source, cells, context);
  // Ownership of the bytes passes from the stream to the record; if a cell throws before this, the
  // record is left without cells.
  r.SetCells(cells.DetachHandle());
  // 5.
  if (source.GetVPRInfo().IsCommonFile()) {
    ReadAttached(source, r.attached[0]);
    ReadAttached(source, r.attached[1]);
  } else if (!source.GetVPRInfo().IsMFile()) {
    r.attached[0].clear();
    r.attached[1].clear();
  }
}

void WriteSheetRecord(PWStream& d, const SheetRecord& r) {
  if (!d.IsActive()) return;
  d.WriteLong(r.value1);
  WriteArchiveText(d, r.tabName);
  d.WriteLong(r.columnCount);
  d.WriteLong(r.rowCount);
  LargePointClass::Write(d, r.currentCell);
  for (int32_t v : r.gridSettings) d.WriteLong(v);
  d.WriteLong(int32_t(r.columns.size()));
  EmptyCellShareTable();
  for (const ColumnData& c : r.columns) WriteColumn(d, c);
  d.WriteLong(r.defaultRowHeight);
  d.WriteLong(int32_t(r.rowHeights.size()));
  for (const auto& [row, height] : r.rowHeights) {
    d.WriteLong(row);
    d.WriteLong(height);
  }
  d.WriteLong(r.sheetIndex);
  for (int32_t v : r.dataSource) d.WriteLong(v);
  const uint32_t count = uint32_t(r.keys.size());
  // Memory holds the class library's count, files the translator's: both read back alike.
  const uint32_t shortLimit = d.GetVPRInfo().IsMemory() ? 0xFFFF : 0x8000;
  // With 40000 keys, memory gets the plain short 40000, while a file gets the mark and a 32-bit
  // count. The reader takes either, because it tests only for the mark.
  if (count < shortLimit) {
    d.WriteUShort(uint16_t(count));
  } else {
    d.WriteUShort(kLongCountMark);
    d.WriteULong(count);
  }
  for (const CellKey& k : r.keys) {
    d.WriteLong(k.column);
    d.WriteLong(k.row);
  }
  EmptyCellShareTable();
  // These bytes bypass PWWinCell::Write, so they must already be in the form of d, and their
  // number of cells must match the keys written above.
  if (Handle cells = r.GetCells()) {
    const int32_t n = IOGetHandleSize(cells);
    if (n > 0) {
      // One copy of the handle's bytes: the write allocates nothing of the handle manager's.
      std::vector<uint8_t> bytes(*cells, *cells + n);
      PutRaw(d, bytes.data(), n);
    }
  }
  if (d.GetVPRInfo().IsCommonFile()) {
    WriteAttached(d, r.attached[0]);
    WriteAttached(d, r.attached[1]);
  }
}

// ---- the sheet data

SheetDataBase::SheetDataBase(PWStream& destination)
    : params_(destination.GetTranslationParams()), info_(destination.GetVPRInfo()) {}

SheetDataBase::~SheetDataBase() = default;

void SheetDataBase::ReadFile(PWStream& source, TranslationContext* context, bool copyCount) {
  storedCount_ = source.ReadLong();
  // A sheet record takes well over 64 bytes.
  RequireBytesLeft(source, int64_t(storedCount_) * 64);
  // The sheet count follows the file only on request; otherwise the value set earlier stays.
  if (copyCount) sheetCount_ = int16_t(storedCount_);
  sheets_.clear();
  for (int32_t i = 0; i < storedCount_; ++i) {
    // Each sheet gets the destination's parameters, because its cells are translated into that
    // form during the read.
    auto sheet = std::make_unique<SheetRecord>(params_, info_);
    ReadSheetRecord(source, *sheet, context);
    sheets_.push_back(std::move(sheet));
  }
  currentSheet_ = source.ReadLong();
}

void SheetDataBase::Write(PWStream& d, bool renumber) const {
  if (!d.IsActive()) return;
  // The number of sheets held is written, not storedCount_, so the count matches the records that
  // follow.
  d.WriteLong(int32_t(sheets_.size()));
  int32_t position = 0;
  for (const auto& sheet : sheets_) {
    // Changes the sheet itself, although the method is const: three sheets are numbered 0, 1, 2 in
    // memory as well as in the stream.
    if (renumber) sheet->sheetIndex = position;
    WriteSheetRecord(d, *sheet);
    ++position;
  }
  d.WriteLong(currentSheet_);
}

void SheetDataBase::ReadMacSheets(PWStream& source, TranslationContext* context) {
  sheets_.clear();
  const int32_t macSheets = int32_t(macSheets_.size());
  for (int32_t i = 0; i < macSheets; ++i) {
    const MacSheetInput& in = macSheets_[size_t(i)];
    if (!in.entry.IsDataSheet()) {
      // Outline and slide-sorter sheets are dropped; their blocks are skipped by length.
      --sheetCount_;
      continue;
    }
    auto sheet = std::make_unique<SheetRecord>(params_, info_);
    SheetRecord& r = *sheet;
    r.value1 = 1;
    // Bounded by the array size, so a name that fills the field without a closing zero is still
    // read correctly.
    r.tabName.assign(in.entry.name.utf8, strnlen(in.entry.name.utf8, sizeof in.entry.name.utf8));
    r.columnCount = 255;
    r.rowCount = 500;
    r.currentCell = {1, 1};
    const int32_t grid[9] = {1, 1, 38545, 1, 18, 0, 1, 40, 0};
    std::copy(grid, grid + 9, r.gridSettings);
    // A size5 of 5120 gives 20, while 2560 gives 10 and is raised to the minimum of 18.
    r.defaultRowHeight = std::max(in.entry.size5 / 256, 18);
    // The 500 and 255 repeat the row and column counts set above, so they have to change together.
    const int32_t dataSource[4] = {1, 1, 500, 255};
    std::copy(dataSource, dataSource + 4, r.dataSource);
    Handle block = IONewHandle(int32_t(in.cellList.size()));
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!in.cellList.empty()) std::memcpy(*block, in.cellList.data(), in.cellList.size());
    PWHandleStream list(block, source.GetTranslationParams(), source.GetVPRInfo());
    MacCellTableToGridCells(list, r, context);
    sheets_.push_back(std::move(sheet));
  }
  storedCount_ = int32_t(sheets_.size());
}

Handle TranslateSheetDataToMemory(PWStream& source, int16_t sheetCount,
                                  TranslationContext* context) {
  const TranslationParams memory(TranslationParams::kLittleEndian, TranslationParams::kLayoutMemory,
                                 TranslationParams::kPack4, TranslationParams::kDestination);
  const VPRInfo info(VPRInfo::kLatestVersion, VPRInfo::kPlatformPC, VPRInfo::kRevisionMemory);
  PWHandleStream destination(memory, info);
  destination.SetGrowSize(kSheetCellsGrowSize);
  SheetDataClass<PFileSheetAdapter, PMemSheetAdapter> data(destination);
  // Set before translate, since ReadMacSheets counts down from this value.
  data.SetSheetCount(sheetCount);
  data.translate(source, destination, context);
  // The caller receives the handle and with it the duty to dispose of it.
  return destination.DetachHandle();
}

int16_t WriteMacDataSheetEntries(PWStream& d, const std::vector<SheetEntryData>& entries,
                                 const std::vector<int32_t>& countPositions) {
  int16_t written = 0;
  for (const SheetEntryData& e : entries) {
    if (!e.IsDataSheet()) continue;
    SheetEntryRecord::Write(d, e);
    // Counted even when d is inactive, so the returned count and the check below do not depend on
    // the destination.
    ++written;
  }
  if (written == 0) ThrowLExceptionMessage(kStatusIOSheetHandleCount, "Sheet handles less than 1");
  if (d.IsActive()) {
    // The count is known only after the entries are out, so it is filled in afterwards at each
    // given position.
    const int32_t back = d.GetPosition();
    for (int32_t at : countPositions) {
      d.Seek(at, kSeekAbsolute);
      int32_t n = 2;
      uint8_t bytes[2];
      const uint16_t v = uint16_t(written);
      // PutBytes writes raw bytes, so the order is chosen by hand: a count of 3 becomes 00 03 with
      // swapping and 03 00 without.
      if (d.NeedsByteSwap()) {
        bytes[0] = uint8_t(v >> 8);
        bytes[1] = uint8_t(v);
      } else {
        bytes[0] = uint8_t(v);
        bytes[1] = uint8_t(v >> 8);
      }
      if (const int32_t code = d.PutBytes(bytes, n)) ThrowLException(code);
    }
    // Back to the end of the entries, so that whatever the caller writes next does not overwrite
    // them.
    d.Seek(back, kSeekAbsolute);
  }
  return written;
}

}  // namespace PWIO
