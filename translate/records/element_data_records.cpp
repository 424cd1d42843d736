/*
 * Translates label lists, symbol series and movies straight from source to destination, and
 * describes a window's drawing defaults as a table of fields. The streams carry position, byte
 * order and packing, so each read or write must come in stored order. An inactive destination
 * still has its source read in most paths, with the writing skipped. Movies change shape on the
 * way: memory holds handles to their data, while files hold the bytes inline. Lengths taken from
 * the source are checked against what is left before data is skipped or allocated by them, and
 * failures are thrown as status codes.
 */
#include "translate/records/element_data_records.h"

#include <algorithm>
#include <cstring>

#include "core/status.h"
#include "platform/bytes.h"
#include "translate/records/record_list.h"
#include "translate/records/string_field.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// The same shortage is reported as end of file on a file stream and as a read error on other
// streams.
int32_t ShortReadCode(const PWStream& s) {
  return s.IsFileStream() ? kStatusIOEndOfFile : kStatusIORead;
}

// n source bytes must be there before anything is sized from n.
void RequireLeft(const PWStream& s, int64_t n) {
  // The sum is done in 64 bits, so an unsigned size such as 0xFFFFFFFF arrives as 4294967295 and
  // is refused instead of turning negative. Asking for exactly what is left passes.
  if (n < 0 || n > int64_t(s.GetLength()) - int64_t(s.GetPosition()))
    ThrowLException(ShortReadCode(s));
}

// Overwrites a short that was written earlier. The old position is restored before a failed write
// is thrown, and kNoBlockPosition means there is nothing to patch.
void PatchShort(PWStream& d, int32_t position, int16_t value) {
  if (position == kNoBlockPosition) return;
  const int32_t back = d.GetPosition();
  d.Seek(position, kSeekAbsolute);
  const int32_t code = d.WriteShortRaw(value);
  d.Seek(back, kSeekAbsolute);
  if (code != 0) ThrowLException(code);
}

}  // namespace

// ---- labels

void AnyListLabelRecClass::Translate(PWStream&, PWStream&, TranslationContext*) {}

void AnyListLabelRecClass::ReadHead(void* head, PWStream& source, TranslationContext*) {
  LabelListHeadClass::Layout().ReadFields(source, head);
}

// Checks for an active destination itself, so Translate calls it without a test.
void AnyListLabelRecClass::WriteHead(void* head, PWStream& destination, TranslationContext*) {
  if (destination.IsActive()) LabelListHeadClass::Layout().WriteFields(destination, head);
}

// Translates one label record of the given source length. The head goes out before the text is
// converted, so its length field is only provisional until it is patched near the end.
void AnyListLabelRecClass::Translate(PWStream& s, PWStream& d, int32_t length,
                                     TranslationContext* context) {
  const bool active = d.IsActive();
  const int32_t sourceStart = s.GetPosition();
  const int32_t destinationStart = d.GetPosition();
  BeginStructBoth(s, d, 4);
  ReadHead(&head_, s, context);
  WriteHead(&head_, d, context);
  EndSourceStruct(s, 4);
  if (active) d.EndStruct();

  const VPRInfo& from = s.GetVPRInfo();
  const VPRInfo& to = d.GetVPRInfo();
  const bool olderFile = from.IsFile() && from.IsBefore(6);
  const bool fromWinMem = from.IsWinMem();
  int32_t textLength = 0;
  if (head_.stringCount >= 1) {
    // Skips a run that starts with its own byte count. A count of zero or less skips nothing
    // beyond the count itself.
    auto skipCounted = [&s] {
      const int16_t n = s.ReadShort();
      if (n > 0) {
        RequireLeft(s, n);
        s.Seek(n, kSeekRelative);
      }
    };
    // What stands between head and text depends on the source. Windows memory has one counted run,
    // and files before version 6 have one short per string, so three strings mean 6 bytes to pass
    // over. Other sources have nothing there.
    if (head_.stringCount == 1) {
      if (fromWinMem)
        skipCounted();
      else if (olderFile)
        s.ReadShort();
    } else if (olderFile) {
      for (int16_t i = 0; i < head_.stringCount; ++i) s.ReadShort();
    } else if (fromWinMem) {
      skipCounted();
    }
    // An empty run: skipCounted reads this zero back as nothing to skip.
    if (active && to.IsWinMem()) d.WriteShort(0);

    StringArrayClass field;
    const int32_t unit = fromWinMem ? 2 : 1;
    // The head counts characters and the field wants bytes, so 10 characters are 20 bytes from
    // Windows memory and 10 from elsewhere. A negative length is taken as empty.
    field.SetSource(std::max<int32_t>(0, head_.textLength) * unit, unit, kStringWholeField);
    if (to.IsCommonFile())
      field.SetCommonFileDestination();
    else
      field.SetDestination(false, kStringVariable, to.IsWinMem() ? 2 : 1, kStringWholeField);
    ReadStringField(s, field);
    WriteStringField(d, field);
    // Conversion can change the length, so the head gets the length actually written. It comes
    // back in bytes and is halved for Windows memory: 20 bytes are 10 characters.
    textLength = field.GetDestinationLength();
    if (to.IsWinMem()) textLength /= 2;
  }
  // With no strings the patched length is 0, whatever the source's head said.
  if (active) PatchShort(d, head_.textLengthAt, int16_t(textLength));

  // Steps over the part of the record that was not read, so the source ends up at the record's
  // end. If the reads already reached or passed that length, nothing moves.
  const int32_t consumed = s.GetPosition() - sourceStart;
  if (consumed < length) {
    RequireLeft(s, length - consumed);
    s.Seek(length - consumed, kSeekRelative);
  }
  // Pads to an even size counted from the record's own start, not from the stream's: 15 bytes get
  // one zero, 16 get none.
  if (active && (d.GetPosition() - destinationStart) % 2 != 0) d.WriteUChar(0);
}

void TranslateLabelList(PWStream& source, PWStream& destination, TranslationContext* context) {
  TranslateList<SimpleAdapter<AnyListLabelRecClass, SizeTranslateAPI>>(source, destination,
                                                                        context);
}

// ---- symbol series

const RecordLayout& FastSymbolRecordClass::Layout() {
  using R = FastSymbolRecord;
  // Built once, on the first call, and shared afterwards. The fields are listed in stored order.
  static const RecordLayout layout(4, {
                                          Field(&R::value1),
                                          Nested(&R::ids, ObjectIdsLayout()),
                                          Nested(&R::origin, LargePointClass::Layout()),
                                      });
  return layout;
}

void FastSymbolClass::Translate(PWStream&, PWStream&, TranslationContext*) {}

// The block carries no record count, so the count is worked out from the block size and the size
// of one record in the source's layout.
void FastSymbolClass::Translate(PWStream& s, PWStream& d, int32_t blockSize,
                                TranslationContext* context) {
  const bool active = d.IsActive();
  s.BeginStruct(4);
  if (active) d.BeginStruct(4);
  const int32_t value1 = s.ReadLong();
  if (active) d.WriteLong(value1);
  const int32_t one =
      FastSymbolRecordClass::MeasureRecordSize(s.GetTranslationParams(), s.GetVPRInfo());
  // With 20-byte records, a block of 67 bytes gives (67 - 4) / 20 = 3 records, and the 3 odd bytes
  // are left unread. A block of 4 bytes or less gives none, and the test on the record size
  // prevents a division by zero.
  const int32_t n = blockSize > 4 && one > 0 ? (blockSize - 4) / one : 0;
  s.BeginArray(4);
  if (active) d.BeginArray(4);
  for (int32_t i = 0; i < n; ++i) FastSymbolRecordClass().Translate(s, d, context);
  PWIO::EndArray(s, d);
  PWIO::EndStruct(s, d);
}

// ---- movies

namespace {

// Switches a stream to big-endian for the lifetime of the object, keeping its layout, packing and
// direction. The destructor puts the saved parameters back, also when a read or write throws.
class ForcedBigEndian {
 public:
  explicit ForcedBigEndian(PWStream& s) : s_(s), saved_(s.GetTranslationParams()) {
    s.SetTranslationParams(TranslationParams(TranslationParams::kBigEndian, saved_.GetLayout(),
                                             saved_.GetPacking(), saved_.GetDirection()));
  }
  ~ForcedBigEndian() { s_.SetTranslationParams(saved_); }
  ForcedBigEndian(const ForcedBigEndian&) = delete;
  ForcedBigEndian& operator=(const ForcedBigEndian&) = delete;

 private:
  PWStream& s_;
  TranslationParams saved_;
};

// Handles made for a movie's data until a record holds them.
class OwnedHandles {
 public:
  // Disposes of whatever was not released, which covers both a throw halfway and a movie that is
  // read but not written.
  ~OwnedHandles() {
    for (Handle h : handles_)
      if (h) IODisposeHandle(h);
  }
  // Returns a handle or throws, so callers need no null test. If the memory manager reports no
  // error for the failure, the general memory-full status is used.
  Handle Make(int32_t size) {
    Handle h = IONewHandle(size);
    if (!h) {
      const OSErr e = IOMemError();
      ThrowLException(e != 0 ? e : kStatusIOMemFull);
    }
    handles_.push_back(h);
    return h;
  }
  // Forgets the handles without disposing of them. Call it only once something else holds them.
  void Release() { handles_.clear(); }

 private:
  std::vector<Handle> handles_;
};

// Slots of 0, 1 and all ones are not followed as handles; the movie is then written with no data
// for that slot.
bool UsableHandle(uint32_t slot) { return slot != 0 && slot != 1 && slot != 0xFFFFFFFFu; }

void ReadFSSpec(PWStream& s, FSSpecRecord& r) {
  s.BeginStruct(4);
  r.volume = s.ReadShort();
  r.directory = s.ReadLong();
  s.ReadBytes(r.name, 64);
  EndSourceStruct(s, 4);
}

void WriteFSSpec(PWStream& d, const FSSpecRecord& r) {
  d.BeginStruct(4);
  d.WriteShort(r.volume);
  d.WriteLong(r.directory);
  d.WriteBytes(r.name, 64);
  d.EndStruct();
}

// The handle is moved only between transfers, so the copy goes through a local buffer.
void ReadIntoHandle(PWStream& s, Handle h, uint32_t size) {
  // The handle must already hold size bytes. A size of 10000 goes through as 4096, 4096 and 1808,
  // and a size of 0 does not enter the loop.
  uint8_t buffer[4096];
  uint32_t done = 0;
  while (done < size) {
    int32_t count = int32_t(std::min<uint32_t>(size - done, sizeof buffer));
    const int32_t want = count;
    if (const int32_t code = s.GetBytes(buffer, count)) ThrowLException(code);
    // The call may lower count without returning an error, so a short transfer is caught here by
    // comparing it with what was asked for.
    if (count != want) ThrowLException(ShortReadCode(s));
    // The master pointer is read again on each pass, because the block may have moved during the
    // transfer.
    IOBlockMove(buffer, *h + done, count);
    done += uint32_t(count);
  }
}

void WriteFromHandle(PWStream& d, Handle h, uint32_t size) {
  uint8_t buffer[4096];
  uint32_t done = 0;
  while (done < size) {
    const int32_t count = int32_t(std::min<uint32_t>(size - done, sizeof buffer));
    IOBlockMove(*h + done, buffer, count);
    // The call gets its own copy of the count, so the loop advances by the amount taken from the
    // handle.
    int32_t put = count;
    if (const int32_t code = d.PutBytes(buffer, put)) ThrowLException(code);
    done += uint32_t(count);
  }
}

}  // namespace

void MovieInstanceClass::Translate(PWStream& s, PWStream& d, TranslationContext*) {
  const bool fromFile = s.GetVPRInfo().IsFile();
  const bool toFile = d.GetVPRInfo().IsFile();
  // Only file to memory and memory to file are handled. Between two files or two memory images,
  // nothing is read or written.
  if (fromFile == toFile) return;
  MovieInstanceRecord r;
  if (fromFile) {
    OwnedHandles made;
    Handle data1 = nullptr;
    Handle data2 = nullptr;
    {
      // Covers the reads of both sizes and their data, and ends with this block, before the memory
      // record is written.
      ForcedBigEndian order(s);
      const int32_t packing = s.GetPacking();
      s.BeginStructPacked(4, TranslationParams::kPack2);
      s.ReadULong();
      s.ReadULong();
      r.value1 = s.ReadShort();
      r.value2 = s.ReadShort();
      s.ReadULong();
      ReadFSSpec(s, r.movieFile);
      r.size1 = s.ReadULong();
      s.EndStructPacked(packing);
      // A size is believed only as far as the block holds it.
      RequireLeft(s, int64_t(r.size1));
      // The cast cannot overflow, as the size was just checked against a stream length that is
      // itself 32 bits.
      data1 = made.Make(int32_t(r.size1));
      ReadIntoHandle(s, data1, r.size1);
      // The second size stands behind the first block of data, outside the packed struct, so it
      // can only be reached once that data has been read.
      r.size2 = s.ReadULong();
      RequireLeft(s, int64_t(r.size2));
      data2 = made.Make(int32_t(r.size2));
      ReadIntoHandle(s, data2, r.size2);
    }
    // The data has been read by now, so the source stands behind the movie, and both handles are
    // disposed of on the way out.
    if (!d.IsActive()) return;
    d.BeginStruct(4);
    d.WriteLong(0);
    d.WriteLong(0);
    d.WriteShort(r.value1);
    d.WriteShort(r.value2);
    d.WriteLong(0);
    WriteFSSpec(d, r.movieFile);
    d.WriteULong(r.size1);
    d.WriteULong(pwbytes::ToSlot(data1));
    d.WriteULong(r.size2);
    d.WriteULong(pwbytes::ToSlot(data2));
    d.EndStruct();
    // Done last, so that a write that throws still gets both handles disposed of. From here on the
    // written record's slots hold them.
    made.Release();
    return;
  }
  s.BeginStruct(4);
  s.ReadLong();
  s.ReadLong();
  r.value1 = s.ReadShort();
  r.value2 = s.ReadShort();
  s.ReadLong();
  ReadFSSpec(s, r.movieFile);
  s.ReadULong();
  const uint32_t slot1 = s.ReadULong();
  s.ReadULong();
  const uint32_t slot2 = s.ReadULong();
  EndSourceStruct(s, 4);
  // The handles' own sizes win over the stored ones.
  Handle data1 = UsableHandle(slot1) ? pwbytes::FromSlot<char*>(slot1) : nullptr;
  Handle data2 = UsableHandle(slot2) ? pwbytes::FromSlot<char*>(slot2) : nullptr;
  // A missing handle, or a negative size from the memory manager, counts as 0, so the size written
  // agrees with the bytes that follow it.
  r.size1 = data1 ? uint32_t(std::max(0, IOGetHandleSize(data1))) : 0;
  r.size2 = data2 ? uint32_t(std::max(0, IOGetHandleSize(data2))) : 0;
  if (!d.IsActive()) return;
  // Stays in force to the end of the function, so the second size, written after the packed
  // struct, is big-endian too.
  ForcedBigEndian order(d);
  const int32_t packing = d.GetPacking();
  d.BeginStructPacked(4, TranslationParams::kPack2);
  d.WriteULong(0);
  d.WriteULong(0);
  d.WriteShort(r.value1);
  d.WriteShort(r.value2);
  d.WriteULong(0);
  WriteFSSpec(d, r.movieFile);
  d.WriteULong(r.size1);
  d.EndStructPacked(packing);
  // The handles still belong to the source record and are not disposed of here. Without a handle,
  // just the zero size stands in the file.
  if (data1) WriteFromHandle(d, data1, r.size1);
  d.WriteULong(r.size2);
  if (data2) WriteFromHandle(d, data2, r.size2);
}

// ---- the drawing defaults of a window

namespace {

// Reads and drops the given number of 32-bit words, and writes as many zeros, so the fields behind
// them keep their offsets.
LayoutField NotCarried(int32_t words) {
  return LayoutField(
      [words](PWStream& s, void*) {
        for (int32_t i = 0; i < words; ++i) s.ReadLong();
      },
      [words](PWStream& s, const void*) {
        for (int32_t i = 0; i < words; ++i) s.WriteLong(0);
      });
}

// The last three words of a page's record are its link: the background drawing and the second
// background drawing, handles of the run that wrote them, and the background and layout ids. The
// handles are not carried; a read page is linked again by its ids.
LayoutField PageLinks() {
  return LayoutField(
      [](PWStream& s, void* r) {
        auto* record = static_cast<OtherDrawDataRecord*>(r);
        s.ReadLong();
        s.ReadLong();
        // Both handle words are cleared in the record as well, so no stale value from the source
        // stays behind in it.
        record->values3[0] = record->values3[1] = 0;
        record->values3[2] = s.ReadLong();
      },
      [](PWStream& s, const void* r) {
        s.WriteLong(0);
        s.WriteLong(0);
        s.WriteLong(static_cast<const OtherDrawDataRecord*>(r)->values3[2]);
      });
}

// Any nonzero word becomes kPresenceWord, on reading and again on writing, so a handle value from
// the source is not passed on.
LayoutField Presence(uint32_t OtherDrawDataRecord::*m) {
  return LayoutField(
      [m](PWStream& s, void* r) {
        static_cast<OtherDrawDataRecord*>(r)->*m = s.ReadULong() != 0 ? kPresenceWord : 0;
      },
      [m](PWStream& s, const void* r) {
        s.WriteULong(static_cast<const OtherDrawDataRecord*>(r)->*m != 0 ? kPresenceWord : 0);
      });
}

// The Windows memory image is the core's selection record, which packs the four attribute
// blocks right after its 14-byte head; files align each block to 4 behind two more head bytes,
// which memory has no room for. Each block moves through a stream of its own so that it keeps
// its inner layout.
void ReadMemoryFlags(PWStream& s, OtherDrawDataRecord& r) {
  r.values2[0] = s.ReadChar();
  r.values2[1] = s.ReadChar();
  // Memory has just two of the four flag bytes. The others are set to zero so that a file written
  // from this record gets defined values.
  r.values2[2] = r.values2[3] = 0;
}

void WriteMemoryFlags(PWStream& d, const OtherDrawDataRecord& r) {
  d.WriteChar(r.values2[0]);
  d.WriteChar(r.values2[1]);
}

constexpr int32_t kBlockBytes = 32;
constexpr int32_t kMemoryBlocksBytes = 4 * kBlockBytes;
// The two bytes after the blocks start the core's edit list slot, which a load must leave none
// rather than the stream's alignment filler.
constexpr int32_t kMemoryRunBytes = kMemoryBlocksBytes + 2;

void ReadMemoryBlocks(PWStream& s, OtherDrawDataRecord& r) {
  // Raw: the blocks follow the head with no alignment of their own.
  uint8_t raw[kMemoryRunBytes];
  // Four blocks of 32 bytes and the two bytes behind them make 130. The last two are consumed but
  // not copied on.
  int32_t count = kMemoryRunBytes;
  if (const int32_t code = s.GetBytes(raw, count)) ThrowLException(code);
  if (count != kMemoryRunBytes) ThrowLException(ShortReadCode(s));
  Handle bytes = IONewHandle(kMemoryBlocksBytes);
  if (!bytes) ThrowLException(kStatusOutOfMemory);
  std::memcpy(*bytes, raw, kMemoryBlocksBytes);
  // In a stream of its own the first block starts at offset 0 and the others at 32, 64 and 96, so
  // their alignment no longer depends on the 14-byte head.
  PWHandleStream blocks(bytes, s.GetTranslationParams(), s.GetVPRInfo());
  GraphicElementClass::Read(blocks, r.graphic1);
  TextElementClass::Read(blocks, r.text1);
  GraphicElementClass::Read(blocks, r.graphic2);
  TextElementClass::Read(blocks, r.text2);
}

// Builds the 130 bytes in a local buffer and then corrects them by offset: the filler words at 30
// and 94, and the fill patterns at 0 and 64. These offsets depend on the blocks being written in
// this order at 32 bytes each.
void WriteMemoryBlocks(PWStream& d, const OtherDrawDataRecord& r) {
  uint8_t raw[kMemoryRunBytes] = {};
  {
    PWHandleStream blocks(d.GetTranslationParams(), d.GetVPRInfo());
    GraphicElementClass::Write(blocks, r.graphic1);
    TextElementClass::Write(blocks, r.text1);
    GraphicElementClass::Write(blocks, r.graphic2);
    TextElementClass::Write(blocks, r.text2);
    Handle bytes = blocks.GetHandle();
    // The copy below takes a fixed 128 bytes, so any other length is refused first.
    if (!bytes || blocks.GetLength() != kMemoryBlocksBytes) ThrowLException(kStatusIOWrite);
    std::memcpy(raw, *bytes, kMemoryBlocksBytes);
  }
  // The graphic blocks' last word is the files' filler; memory keeps a zero word there, which
  // new objects copy with the shadow group.
  for (const int32_t at : {kBlockBytes - 2, 3 * kBlockBytes - 2}) raw[at] = raw[at + 1] = 0;
  // Fill pattern 0 is no pattern number: the drawing fills it solid while the style box shows
  // none, so a page read with it (as older samples carry) gets the solid pattern it draws.
  for (const int32_t at : {0, 2 * kBlockBytes})
    if (raw[at] == 0) raw[at] = 3;
  // Raw, with no alignment.
  int32_t count = kMemoryRunBytes;
  if (const int32_t code = d.PutBytes(raw, count)) ThrowLException(code);
}

}  // namespace

// Holds two field lists. In the first, kImageW uses the two custom entries where kImageCF and
// kImageP use values2 and the four nested blocks. The second has an order of its own: value1 comes
// after value3, values4 is added, and value5, value6 and the page links are left out. A new field
// has to be placed in each list that stores it.
const RecordLayout& OtherDrawDataClass::Layout() {
  using R = OtherDrawDataRecord;
  static const RecordLayout layout(
      4,
      {
          Field(&R::value1),
          Field(&R::values1),
          Field(&R::values2).In(kImageCF | kImageP),
          Custom<R>(&ReadMemoryFlags, &WriteMemoryFlags).In(kImageW),
          Custom<R>(&ReadMemoryBlocks, &WriteMemoryBlocks).In(kImageW),
          Nested(&R::graphic1, GraphicElementClass::Layout()).In(kImageCF | kImageP),
          Nested(&R::text1, TextElementClass::Layout()).In(kImageCF | kImageP),
          Nested(&R::graphic2, GraphicElementClass::Layout()).In(kImageCF | kImageP),
          Nested(&R::text2, TextElementClass::Layout()).In(kImageCF | kImageP),
          NotCarried(3),
          Field(&R::value2),
          Field(&R::value3),
          Presence(&R::presence),
          Field(&R::value4),
          Field(&R::value5),
          NotCarried(1),
          Field(&R::value6),
          Array(4, {PageLinks()}),
      },
      {
          Field(&R::values1),
          Field(&R::values2),
          Nested(&R::graphic1, GraphicElementClass::Layout()),
          Nested(&R::text1, TextElementClass::Layout()),
          Nested(&R::graphic2, GraphicElementClass::Layout()),
          Nested(&R::text2, TextElementClass::Layout()),
          NotCarried(3),
          Field(&R::value2),
          Field(&R::value3),
          Field(&R::value1),
          Presence(&R::presence),
          Field(&R::value4),
          Array(1, {Field(&R::values4)}),
      });
  return layout;
}

}  // namespace PWIO
