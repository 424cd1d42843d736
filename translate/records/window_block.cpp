/*
 * Carries a document's window record and page records between a stored file and the memory image.
 * TranslateWindowBlock chooses the direction from the source: a load puts the window block and the
 * page list into the document's parts, and a save reads them back from there. Pages go in two
 * passes: first the entries, with placeholders for the blocks they refer to, then for each page
 * its other drawing, element list, window record and an empty block. The placeholder states kept
 * in doc.pages tie the second pass to the first, so the entries must be written before their
 * parts.
 */
#include "translate/records/window_block.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/status.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "translate/records/document_blocks.h"
#include "translate/records/element_data_records.h"
#include "translate/records/element_list_records.h"
#include "translate/records/string_field.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

namespace PWIO {

// Nested both in the window block and in the stored window record, which lets the scale pass from
// one to the other as a single struct.
const RecordLayout& ScalePairLayout() {
  using R = ScalePairRecord;
  static const RecordLayout layout(8, {Fields(&R::flag, &R::kind), Ext(&R::scale1),
                                       Ext(&R::scale2)});
  return layout;
}

namespace {

struct StyleTail {
  int8_t byte6 = 0;
  uint8_t byte5 = 0;
};

// In this form the two last bytes sit in a structure of their own, aligned to 8, with byte6 ahead
// of byte5. The plain field list in WindowStyleLayout has them the other way round.
void ReadPCStyleTail(PWStream& s, WindowStyleRecord& r) {
  s.BeginStruct(8);
  r.byte6 = s.ReadChar();
  r.byte5 = s.ReadUChar();
  EndSourceStruct(s, 8);
}

// Must mirror ReadPCStyleTail byte for byte, or byte5 and byte6 would change places on the next
// read.
void WritePCStyleTail(PWStream& s, const WindowStyleRecord& r) {
  s.BeginStruct(8);
  s.WriteChar(r.byte6);
  s.WriteUChar(r.byte5);
  s.EndStruct();
}

}  // namespace

const RecordLayout& WindowStyleLayout() {
  using R = WindowStyleRecord;
  // The two field lists agree up to the text style and differ in the tail: the first ends with the
  // custom structure, the second stores byte5 and byte6 directly. A field added to one list is
  // needed in the other too.
  static const RecordLayout layout(
      4,
      {Fields(&R::value1, &R::value2, &R::value3, &R::byte1, &R::byte2, &R::byte3, &R::byte4,
              &R::value4),
       Nested(&R::textStyle, TextElementClass::Layout()),
       Custom<R>(&ReadPCStyleTail, &WritePCStyleTail)},
      {Fields(&R::value1, &R::value2, &R::value3, &R::byte1, &R::byte2, &R::byte3, &R::byte4,
              &R::value4),
       Nested(&R::textStyle, TextElementClass::Layout()), Fields(&R::byte5, &R::byte6)});
  return layout;
}

const RecordLayout& WindowBlockClass::Layout() {
  using R = WindowBlockRecord;
  static const RecordLayout layout(8, {
                                          Field(&R::windowValue),
                                          Nested(&R::scale, ScalePairLayout()),
                                          Field(&R::origin),
                                          Nested(&R::pointScale, PointScaleLayout()),
                                          Nested(&R::position, LargePointClass::Layout()),
                                          Field(&R::frame),
                                          Field(&R::pageValue),
                                          Nested(&R::style, WindowStyleLayout()),
                                      });
  return layout;
}

// ---- the core's stored window record

namespace {

// Where longs are aligned to 4, value1 is followed by two bytes of padding, value2 starts at 4 and
// the 64 bytes at 8, which makes 72 in all.
struct FileLocationRecord {
  int16_t value1 = 0;
  int32_t value2 = 0;
  uint8_t bytes[64] = {};
};

// One 16-bit value and four points of 4 bytes: 18 bytes, with no padding at an alignment of 2.
struct CornersRecord {
  int16_t value = 0;
  Point points[4] = {};
};

// ReadStoredWindowRecord uses only a few of these fields. The others still have to be listed with
// their exact widths, since they set the offsets of the used ones and the total size by which
// IsLoadedWindowBlock tells the two forms apart.
struct StoredWindowRecord {
  uint32_t window = 0;
  uint32_t windowValue = 0;
  Rect frame1{}, frame2{};
  Point point1{}, point2{};
  LargePointRecord lpoint1, lpoint2, position;
  Point origin{}, point3{};
  int32_t pageValue = 0;
  uint32_t values1[3] = {};
  int16_t values4[3] = {};
  uint32_t values7[3] = {};
  PointScaleRecord pointScale;
  ScalePairRecord scale;
  int16_t value10 = 0;
  uint32_t value11 = 0;
  FileLocationRecord fileLocation;
  int32_t value12 = 0;
  int16_t value13 = 0;
  LargeRectRecord bounds1;
  Point point4{};
  int16_t value14 = 0;
  LargeRectRecord bounds2, bounds3;
  int16_t value15 = 0, value16 = 0;
  Point point5{};
  WindowStyleRecord style;
  int32_t value17 = 0, value18 = 0;
  uint32_t value19 = 0, value20 = 0;
  int16_t value21 = 0, value22 = 0;
  Rect frame3{};
  CornersRecord corners;
  uint32_t reference = 0;
  uint32_t value23 = 0, value24 = 0;
};

const RecordLayout& FileLocationLayout() {
  using R = FileLocationRecord;
  static const RecordLayout layout(4, {Fields(&R::value1, &R::value2), Bytes(&R::bytes)});
  return layout;
}

const RecordLayout& CornersLayout() {
  using R = CornersRecord;
  static const RecordLayout layout(2, {Fields(&R::value, &R::points)});
  return layout;
}

const RecordLayout& StoredWindowLayout() {
  using R = StoredWindowRecord;
  // The entries follow the struct member by member. The window and the reference are declared as
  // pointers, not as plain 32-bit values, so their stored form is left to the pointer entry.
  static const RecordLayout layout(
      8, {
             Pointer(&R::window),
             Fields(&R::windowValue, &R::frame1, &R::frame2, &R::point1, &R::point2),
             Nested(&R::lpoint1, LargePointClass::Layout()),
             Nested(&R::lpoint2, LargePointClass::Layout()),
             Nested(&R::position, LargePointClass::Layout()),
             Fields(&R::origin, &R::point3, &R::pageValue, &R::values1, &R::values4,
                    &R::values7),
             Nested(&R::pointScale, PointScaleLayout()),
             Nested(&R::scale, ScalePairLayout()),
             Fields(&R::value10, &R::value11),
             Nested(&R::fileLocation, FileLocationLayout()),
             Fields(&R::value12, &R::value13),
             Nested(&R::bounds1, LargeRectClass::Layout()),
             Fields(&R::point4, &R::value14),
             Nested(&R::bounds2, LargeRectClass::Layout()),
             Nested(&R::bounds3, LargeRectClass::Layout()),
             Fields(&R::value15, &R::value16),
             Nested(&R::point5, PointRecordLayout()),
             Nested(&R::style, WindowStyleLayout()),
             Fields(&R::value17, &R::value18, &R::value19, &R::value20, &R::value21,
                    &R::value22, &R::frame3),
             Nested(&R::corners, CornersLayout()),
             Pointer(&R::reference),
             Fields(&R::value23, &R::value24),
         });
  return layout;
}

// A stream over a handle the caller keeps: left to the caller however reading ends.
class BorrowedStream {
 public:
  BorrowedStream(Handle handle, const TranslationParams& params, const VPRInfo& info)
      : stream_(handle, params, info) {}
  // Detaching first leaves the stream with no handle to dispose of when it is destroyed just
  // after. Because this is a destructor, it also runs when a read throws.
  ~BorrowedStream() { stream_.DetachHandle(); }
  BorrowedStream(const BorrowedStream&) = delete;
  BorrowedStream& operator=(const BorrowedStream&) = delete;
  PWHandleStream& Get() { return stream_; }

 private:
  PWHandleStream stream_;
};

// Serves both the size test and the read of the stored record, each time with a default VPRInfo.
// The two uses have to agree, or the size tested would not be the size read.
TranslationParams StoredWindowParams() {
  return TranslationParams(1, 2, TranslationParams::kPack8, 0);
}

// The document image's own form of the window block, which a load leaves in the document until
// a window takes its place.
TranslationParams LoadedWindowParams() {
  return TranslationParams(TranslationParams::kLittleEndian, TranslationParams::kLayoutMemory,
                           TranslationParams::kPack8, TranslationParams::kSource);
}
VPRInfo LoadedWindowInfo() {
  return VPRInfo(VPRInfo::kLatestVersion, VPRInfo::kPlatformPC, VPRInfo::kRevisionMemory);
}

// The block carries no mark of its form, so the size decides. Both sizes are measured on empty
// records. Should the two forms ever measure the same, the answer is false and the handle is read
// as a stored window record. The handle must not be null here; both callers check that first.
bool IsLoadedWindowBlock(Handle window) {
  const WindowBlockRecord r{};
  const int32_t size = WindowBlockClass::Layout().Size(&r, LoadedWindowParams(), LoadedWindowInfo());
  StoredWindowRecord stored{};
  const int32_t storedSize = StoredWindowLayout().Size(&stored, StoredWindowParams(), VPRInfo());
  return size != storedSize && IOGetHandleSize(window) == size;
}

}  // namespace

// Accepts either form that the document's window handle can have and answers the common window
// block. A null or emptied handle throws kStatusIOBadBlockHandle. The handle stays with the
// caller.
WindowBlockRecord ReadStoredWindowRecord(Handle window) {
  if (!window || !*window) ThrowLException(kStatusIOBadBlockHandle);
  if (IsLoadedWindowBlock(window)) {
    // A loaded document saved again, before any window replaced its block: the block as it is.
    WindowBlockRecord r{};
    BorrowedStream in(window, LoadedWindowParams(), LoadedWindowInfo());
    WindowBlockClass::Layout().Read(in.Get(), &r);
    return r;
  }
  StoredWindowRecord stored{};
  {
    BorrowedStream in(window, StoredWindowParams(), VPRInfo());
    StoredWindowLayout().Read(in.Get(), &stored);
  }
  // Only the fields that the window block shares with the stored record are copied. The frame is
  // not among them and keeps its initial value.
  WindowBlockRecord r{};
  r.windowValue = int32_t(stored.windowValue);
  r.scale = stored.scale;
  r.origin = stored.origin;
  r.pointScale = stored.pointScale;
  r.position = stored.position;
  // A stored 0 means that no value was set and becomes kDefaultPageValue; other values pass
  // through with their bits unchanged.
  r.pageValue = stored.pageValue == 0 ? kDefaultPageValue : uint32_t(stored.pageValue);
  r.style = stored.style;
  return r;
}

// Unlike ReadStoredWindowRecord, this neither throws on a null handle nor reads the stored form:
// it answers false and leaves the record as it was. On a match the record is reset before the
// fields are read into it.
bool ReadLoadedWindowBlock(Handle block, WindowBlockRecord& record) {
  if (!block || !*block || !IsLoadedWindowBlock(block)) return false;
  record = WindowBlockRecord{};
  BorrowedStream in(block, LoadedWindowParams(), LoadedWindowInfo());
  WindowBlockClass::Layout().Read(in.Get(), &record);
  return true;
}

void StoreWindowRecord(Handle window, PWStream& destination) {
  WindowBlockClass::Write(destination, ReadStoredWindowRecord(window));
}

// ---- page records

namespace {

// One function describes both sides, so that the name is read and written with the same width,
// character size and counted form for a given descriptor. A common file sets its own form and
// needs no width.
void DescribePageName(StringArrayClass& f, const VPRInfo& info, bool source) {
  if (info.IsCommonFile()) {
    if (source)
      f.SetCommonFileSource();
    else
      f.SetCommonFileDestination();
    return;
  }
  const int32_t width = StringFieldWidth(128, 64, 64, 32, info);
  const int32_t size = info.IsWinMem() ? 2 : 1;
  if (source)
    f.SetSource(width, size, kStringCounted);
  else
    f.SetDestination(true, width, size, kStringCounted);
}

// The field must be described before it is read. As an example of the length repair, a length byte
// of 63 in front of a text that ends after 10 bytes gives a name of 10 bytes, since 63 > 62 and 10
// < 63.
void ReadFileName(PWStream& s, FieldText& name) {
  StringArrayClass field;
  DescribePageName(field, s.GetVPRInfo(), true);
  ReadStringField(s, field);
  // A PC version-5 length byte can run past the text's own end.
  if (s.GetVPRInfo().IsPFile() && field.GetSourceLength() > 62 &&
      strnlen(field.GetText(), StringArrayClass::kTextBytes) < 63)
    field.ResetLengthFromText();
  const int32_t n = std::min(field.GetUTF8Length(), StringArrayClass::kCapacity);
  std::memcpy(name.utf8, field.GetText(), size_t(n));
  name.utf8[n] = 0;
}

// The text and its length are set before the destination form is described and written. A name
// without a terminator is cut at kCapacity.
void WriteFileName(PWStream& s, const FieldText& name) {
  StringArrayClass field;
  const size_t n = strnlen(name.utf8, size_t(StringArrayClass::kCapacity));
  std::memcpy(field.GetText(), name.utf8, n);
  field.GetText()[n] = 0;
  field.ResetLengthFromText();
  DescribePageName(field, s.GetVPRInfo(), false);
  WriteStringField(s, field);
}

// The memory title: a length byte and at most 63 bytes of code page 932, never a broken
// double-byte character.
constexpr int32_t kTitleBytes = 63;

// Consumes 64 bytes whatever the length byte says, so the fields after the title stay in place. A
// length byte of 200 is taken as 63. The UTF-8 form can be longer than the stored one and is
// therefore limited a second time, by kCapacity.
void ReadMemoryTitle(PWStream& s, FieldText& name) {
  uint8_t bytes[64] = {};
  s.ReadBytes(bytes, 64);
  const int32_t n = std::min<int32_t>(bytes[0], kTitleBytes);
  const QByteArray utf8 =
      pwcodepage::ToUtf8(932, QByteArrayView(reinterpret_cast<const char*>(bytes + 1), n));
  const int32_t m = std::min<int32_t>(int32_t(utf8.size()), StringArrayClass::kCapacity);
  std::memcpy(name.utf8, utf8.constData(), size_t(m));
  name.utf8[m] = 0;
}

void WriteMemoryTitle(PWStream& s, const FieldText& name) {
  const QByteArray cp = pwcodepage::FromUtf8(932, QByteArrayView(name.utf8, qsizetype(strnlen(
                                                                     name.utf8, 512))));
  int32_t n = 0;
  // Steps over whole characters. After 62 single-byte characters a double-byte one would end at
  // 64, past the limit of 63, so the title stops at 62. A lead byte at the very end, without its
  // second byte, is dropped as well.
  while (n < int32_t(cp.size())) {
    const int32_t step = pwcodepage::IsDBCSLeadByteEx(932, BYTE(cp[n])) ? 2 : 1;
    if (n + step > kTitleBytes || n + step > int32_t(cp.size())) break;
    n += step;
  }
  // The buffer starts as zeros and is written whole, so the bytes after a short title are 0 and
  // not leftovers.
  uint8_t bytes[64] = {};
  bytes[0] = uint8_t(n);
  std::memcpy(bytes + 1, cp.constData(), size_t(n));
  s.WriteBytes(bytes, 64);
}

// The memory form of a page entry. Here the element list comes before the other drawing, the
// reverse of the file form, and the title is followed by 64 reserved bytes. There is no code or
// link, so those members keep the values the caller gave them.
void ReadMemoryEntry(PWStream& s, NewDrawingsRecord& r) {
  s.BeginStruct(4);
  r.flags = s.ReadShort();
  // This value and the unnamed ones below are read for their width alone; leaving one out would
  // shift the fields that follow.
  s.ReadShort();
  s.ReadULong();  // the port
  r.bounds = s.ReadRect();
  r.elementList = s.ReadULong();
  r.otherDrawing = s.ReadULong();
  ReadMemoryTitle(s, r.name);
  uint8_t reserved[64];
  s.ReadBytes(reserved, 64);
  s.ReadULong();  // a pointer
  r.value1 = s.ReadShort();
  r.value2 = s.ReadShort();
  r.position = s.ReadPoint();
  s.ReadULong();  // the window record
  s.BeginArray(1);
  for (uint8_t& b : r.bytes) b = s.ReadUChar();
  s.EndArray();
  r.value3 = s.ReadULong();
  EndSourceStruct(s, 4);
}

// Writes the fields in the order ReadMemoryEntry expects them. The slots for the port, the pointer
// and the window record get 0, because their old values mean nothing in a newly built image.
void WriteMemoryEntry(PWStream& s, const NewDrawingsRecord& r, PageEntryData& entry) {
  s.BeginStruct(4);
  s.WriteShort(r.flags);
  s.WriteShort(0);
  s.WriteULong(0);
  s.WriteRect(r.bounds);
  // The placeholder holds the slot until the block itself is translated. Its state is kept in the
  // entry, which is later handed to TranslateElementListHandle. A non-zero result is an error code
  // and is thrown.
  if (const int32_t code = s.WriteBlockPlaceholder(entry.elementList.destination, r.elementList))
    ThrowLException(code);
  if (const int32_t code =
          s.WriteBlockPlaceholder(entry.otherDrawing.destination, r.otherDrawing))
    ThrowLException(code);
  WriteMemoryTitle(s, r.name);
  static const uint8_t kReserved[64] = {};
  s.WriteBytes(kReserved, 64);
  s.WriteULong(0);
  s.WriteShort(r.value1);
  s.WriteShort(r.value2);
  s.WritePoint(r.position);
  s.WriteULong(0);
  s.BeginArray(1);
  for (uint8_t b : r.bytes) s.WriteUChar(b);
  s.EndArray();
  s.WriteULong(r.value3);
  s.EndStruct();
}

// Read and Write both ask this, so that value3 is present or absent alike on both sides of one
// format.
bool HasValue3(const VPRInfo& info) { return info.IsPFileOrCommonFile() || info.IsWinMem(); }

}  // namespace

// Picks the form by the stream's descriptor. In the file form the other drawing precedes the
// element list, and a 4-byte code follows the flags. Where the format has no value3, the record
// keeps the value it came with.
void NewDrawingsClass::Read(PWStream& s, NewDrawingsRecord& r) {
  if (s.GetVPRInfo().IsWinMem()) {
    ReadMemoryEntry(s, r);
    return;
  }
  s.BeginStruct(4);
  r.flags = s.ReadShort();
  s.ReadBytes(r.code, 4);
  r.bounds = s.ReadRect();
  r.otherDrawing = s.ReadULong();
  r.elementList = s.ReadULong();
  ReadFileName(s, r.name);
  s.ReadULong();
  r.value1 = s.ReadShort();
  r.value2 = s.ReadShort();
  r.position = s.ReadPoint();
  r.link = s.ReadULong();
  s.BeginArray(1);
  for (uint8_t& b : r.bytes) b = s.ReadUChar();
  s.EndArray();
  if (HasValue3(s.GetVPRInfo())) r.value3 = s.ReadULong();
  EndSourceStruct(s, 4);
}

// On an inactive destination this returns at once, and the placeholder states in the entry stay as
// they were.
void NewDrawingsClass::Write(PWStream& s, const NewDrawingsRecord& r, PageEntryData& entry) {
  if (!s.IsActive()) return;
  if (s.GetVPRInfo().IsWinMem()) {
    WriteMemoryEntry(s, r, entry);
    return;
  }
  s.BeginStruct(4);
  s.WriteShort(r.flags);
  s.WriteBytes(r.code, 4);
  s.WriteRect(r.bounds);
  if (const int32_t code = s.WriteBlockPlaceholder(entry.otherDrawing.destination, r.otherDrawing))
    ThrowLException(code);
  if (const int32_t code = s.WriteBlockPlaceholder(entry.elementList.destination, r.elementList))
    ThrowLException(code);
  WriteFileName(s, r.name);
  s.WriteULong(0);
  s.WriteShort(r.value1);
  s.WriteShort(r.value2);
  s.WritePoint(r.position);
  // The link that was read is not written back: the file gets this constant, while TranslateEntry
  // keeps the value read in the entry.
  s.WriteULong(kPageLinkOnFile);
  s.BeginArray(1);
  for (uint8_t b : r.bytes) s.WriteUChar(b);
  s.EndArray();
  if (HasValue3(s.GetVPRInfo())) s.WriteULong(r.value3);
  s.EndStruct();
}

void NewDrawingsClass::TranslateEntry(PageEntryData& entry, PWStream& source,
                                      PWStream& destination, TranslationContext*) {
  NewDrawingsRecord r{};
  Read(source, r);
  // The entry is cleared before Write, because Write records its placeholders in it; clearing it
  // afterwards would lose them. The handles read from the source are filled in last, ready for the
  // pass that translates the parts.
  entry = PageEntryData{};
  Write(destination, r, entry);
  entry.otherDrawing.handle = r.otherDrawing;
  entry.elementList.handle = r.elementList;
  entry.link = r.link;
  std::memcpy(entry.code, r.code, 4);
}

// ---- block 6

namespace {

HandleContentStep OtherDrawStep() {
  return [](PWStream& s, PWStream& d, TranslationContext* c) {
    OtherDrawDataClass record;
    record.Translate(s, d, c);
  };
}

// A window record from the next block of the source into a new handle, or into nothing.
Handle ReadWindowRecordBlock(PWStream& source, const PWStream& destination,
                             TranslationContext* context, bool keep) {
  // The block only frames the reading. Its output goes to a separate handle stream with the
  // destination's parameters and descriptor, so the record is stored in the destination's form.
  HandleSlot scratch;
  HandleBlock block(scratch, source, source, context, kCodeWindowRecord);
  PWHandleStream out(destination.GetTranslationParams(), destination.GetVPRInfo());
  WindowBlockClass().Translate(*block.In(), out, context);
  block.Close();
  // The handle is taken from the stream before the stream is destroyed, and from here on it is
  // owned by this function: it is either given to the caller or disposed of.
  Handle h = out.DetachHandle();
  if (keep) return h;
  IODisposeHandle(h);
  return nullptr;
}

// Moves forward only. With a start of 100, a size of 500 and a position of 560 it seeks to 600; a
// position already past 600, or a size of 0 or less, changes nothing.
void SkipToEndOfBlock(PWStream& in, int32_t start, const BlockInfo& info) {
  if (info.size > 0 && in.GetPosition() < start + info.size)
    in.Seek(start + info.size, kSeekAbsolute);
}

// The page records of a file into the page list handle; then each page's parts, written into
// the page list where its entry names them.
void LoadPages(DocumentTranslation& doc, int16_t count, PWStream& source, PWStream& destination,
               TranslationContext* context) {
  HandleSlot& list = doc.Part(kPartPageList);
  list.handle = 1;
  HandleBlock block(list, source, destination, context, kCodePageRecords);
  block.OpenDestination();
  PWStream& in = *block.In();
  PWStream& pages = *block.Out();
  const int32_t start = in.GetPosition();
  // Sized in full before the first entry is translated, since the loop over the parts below goes
  // through the same entries again and needs the placeholder states left in them.
  doc.pages.assign(size_t(count), PageEntryData{});
  for (PageEntryData& entry : doc.pages)
    NewDrawingsClass::TranslateEntry(entry, in, pages, context);
  SkipToEndOfBlock(in, start, block.Info());
  // The entries lie together in one block and the parts follow as blocks of their own, so the
  // parts are read from the source and not from the entry block. They are written to the page list
  // stream, which therefore stays open until after this loop.
  for (PageEntryData& entry : doc.pages) {
    TranslateHandle(entry.otherDrawing, source, pages, context, kCodeOtherDrawing,
                    OtherDrawStep());
    TranslateElementListHandle(entry.elementList.handle, entry.elementList.destination, source,
                               pages, context, kCodeElementList);
    // The window record does not go into the page list. It is appended to doc.pageWindows in page
    // order, and the document keeps the handle.
    doc.pageWindows.push_back(ReadWindowRecordBlock(source, destination, context, true));
    HandleSlot empty;
    TranslateEmptyBlock(empty, source, destination, context, kCodeEmpty11, 0);
  }
  block.Close();
}

// What a Mac file repeats after its pages: read and dropped.
void PassOverMacRepeat(int16_t count, PWStream& source, const PWStream& destination,
                       TranslationContext* context) {
  // The repeat is still translated step by step, because reading its blocks is what moves the
  // source past them. The output goes to scratch streams and handles, and the real destination
  // lends only its parameters and descriptor.
  ReadWindowRecordBlock(source, destination, context, false);
  PWHandleStream scratch(destination.GetTranslationParams(), destination.GetVPRInfo());
  if (!source.GetVPRInfo().IsCommonFile()) {
    HandleSlot empty;
    TranslateEmptyBlock(empty, source, scratch, context, kCodeEmpty8, 8);
    TranslateEmptyBlock(empty, source, scratch, context, kCodeWindowRecord, 8);
  }
  std::vector<PageEntryData> again(static_cast<size_t>(count));
  for (PageEntryData& entry : again) NewDrawingsClass::TranslateEntry(entry, source, scratch, context);
  for (PageEntryData& entry : again) {
    // Forgets the placeholders that were just written to the scratch stream, so the parts
    // translated next are not tied to slots in it.
    entry.otherDrawing.destination = BlockState{};
    entry.elementList.destination = BlockState{};
    TranslateHandle(entry.otherDrawing, source, scratch, context, kCodeOtherDrawing,
                    OtherDrawStep());
    TranslateElementListHandle(entry.elementList.handle, entry.elementList.destination, source,
                               scratch, context, kCodeElementList);
  }
  // Looks at one block after another until a window record turns up. Each block is opened just to
  // learn its type and size, and is closed before the type is judged, so that none stays open on
  // either way out.
  for (;;) {
    const int32_t at = source.GetPosition();
    BlockState state;
    BlockInfo info;
    PWStream* in = source.OpenHandleRead(nullptr, state, info, kCodeWindowRecord, context);
    source.CloseHandle(in, state, kCodeWindowRecord, context);
    if (info.typeMatches) {
      // Goes back to where the block began, so that ReadWindowRecordBlock below can open it again
      // from its start.
      source.Seek(at, kSeekAbsolute);
      break;
    }
    // Without a positive size there is nothing to skip by, so the search ends with a read error.
    if (info.size <= 0) ThrowLException(kStatusIORead);
    source.Seek(info.size, kSeekRelative);
  }
  ReadWindowRecordBlock(source, destination, context, false);
}

// Two slot values mean that a page has no window of its own: 0 and kClosedWindowRecord. Such a
// page is saved with the document's window.
bool IsLiveWindow(uint32_t slot) { return slot != 0 && slot != kClosedWindowRecord; }

// Collects the entries from the page list in memory first, then writes them as one block, then
// writes the parts of each page. The number of entries written is the document's page count,
// whatever the list holds.
void SavePages(DocumentTranslation& doc, int16_t count, PWStream& source, PWStream& destination,
               TranslationContext* context) {
  Handle list = pwbytes::FromSlot<char*>(doc.Part(kPartPageList).handle);
  // The division counts whole entries only. With 3 entries in the list and a count of 5, the last
  // two pages are written from default records.
  const int32_t stored = list ? IOGetHandleSize(list) / kPageEntrySize : 0;
  std::vector<NewDrawingsRecord> records(static_cast<size_t>(count));
  std::vector<uint32_t> windows(static_cast<size_t>(count), 0);
  if (list) {
    BorrowedStream borrowed(list, source.GetTranslationParams(), source.GetVPRInfo());
    PWHandleStream& in = borrowed.Get();
    for (int32_t i = 0; i < count && i < stored; ++i) {
      // Seeks to the fixed start of the entry, so the result does not depend on where the previous
      // read stopped.
      in.Seek(i * kPageEntrySize, kSeekAbsolute);
      NewDrawingsClass::Read(in, records[size_t(i)]);
      uint8_t window[4];
      // NewDrawingsClass::Read drops the window slot, so its four bytes are taken straight from
      // the entry in the list, as a little-endian 32-bit slot value.
      std::memcpy(window, *list + i * kPageEntrySize + kPageWindowRecord, 4);
      windows[size_t(i)] = pwbytes::GetU32LE(window);
    }
  }
  doc.pages.assign(size_t(count), PageEntryData{});
  {
    HandleSlot slot;
    HandleBlock block(slot, source, destination, context, kCodePageRecords, false);
    block.OpenDestination();
    for (int32_t i = 0; i < count; ++i)
      NewDrawingsClass::Write(*block.Out(), records[size_t(i)], doc.pages[size_t(i)]);
    block.Close();
  }
  Handle documentWindow = pwbytes::FromSlot<char*>(doc.Part(kPartWindowData).handle);
  for (int32_t i = 0; i < count; ++i) {
    PageEntryData& entry = doc.pages[size_t(i)];
    // Write has already put the placeholders into this entry. The handles of the parts in memory
    // are added now, so that the calls below have both the block to read and the place to refer
    // to.
    entry.otherDrawing.handle = records[size_t(i)].otherDrawing;
    entry.elementList.handle = records[size_t(i)].elementList;
    TranslateHandle(entry.otherDrawing, source, destination, context, kCodeOtherDrawing,
                    OtherDrawStep());
    TranslateElementListHandle(entry.elementList.handle, entry.elementList.destination, source,
                               destination, context, kCodeElementList);
    HandleSlot slot;
    HandleBlock block(slot, source, destination, context, kCodeWindowRecord, false);
    block.OpenDestination();
    // The page's own window comes first and the document's window is the fallback. If there is
    // neither, a default block is written, so that every page still has a window record block,
    // which LoadPages reads for each page.
    Handle window = IsLiveWindow(windows[size_t(i)])
                        ? pwbytes::FromSlot<char*>(windows[size_t(i)])
                        : documentWindow;
    if (window)
      StoreWindowRecord(window, *block.Out());
    else
      WindowBlockClass::Write(*block.Out(), WindowBlockRecord{});
    block.Close();
    HandleSlot empty;
    TranslateEmptyBlock(empty, source, destination, context, kCodeEmpty11, 0);
  }
}

}  // namespace

// Expects doc.record to hold the page count already, since that decides how many entries are read
// or written.
void TranslateWindowBlock(DocumentTranslation& doc, PWStream& source, PWStream& destination,
                          TranslationContext* context) {
  // A negative page count is treated as no pages; it would otherwise become a huge size when the
  // page vectors are made.
  const int16_t count = std::max<int16_t>(doc.record.pageCount, 0);
  if (source.IsFileStream() || !source.GetVPRInfo().IsWinMem()) {
    // Loading: the window record, then the pages.
    HandleSlot& window = doc.Part(kPartWindowData);
    window.handle = 1;
    {
      HandleBlock block(window, source, destination, context, kCodeWindowRecord);
      block.OpenDestination();
      WindowBlockClass().Translate(*block.In(), *block.Out(), context);
      block.Close();
    }
    LoadPages(doc, count, source, destination, context);
    if (source.GetVPRInfo().IsMFile()) PassOverMacRepeat(count, source, destination, context);
    return;
  }
  // Saving.
  Handle stored = pwbytes::FromSlot<char*>(doc.Part(kPartWindowData).handle);
  {
    HandleSlot slot;
    HandleBlock block(slot, source, destination, context, kCodeWindowRecord, false);
    block.OpenDestination();
    // The record starts with the default page value for a document without a window. If there is a
    // window, the whole record is replaced, and ReadStoredWindowRecord supplies the same default
    // when a stored window record has 0.
    WindowBlockRecord r{};
    r.pageValue = kDefaultPageValue;
    if (stored) r = ReadStoredWindowRecord(stored);
    WindowBlockClass::Write(*block.Out(), r);
    block.Close();
  }
  // A common file has no such empty blocks, a rule PassOverMacRepeat follows as well when it
  // reads.
  if (!destination.GetVPRInfo().IsCommonFile()) {
    HandleSlot empty;
    TranslateEmptyBlock(empty, source, destination, context, kCodeEmpty8, 8);
    TranslateEmptyBlock(empty, source, destination, context, kCodeWindowRecord, 8);
  }
  SavePages(doc, count, source, destination, context);
}

}  // namespace PWIO
