// Walking a Windows metafile's records with every length bounded; writing records.
#include <cstring>

#include "platform/bytes.h"
#include "platform/metafile/wmf_format.h"

namespace pwmetafile {

// XORs the ten 16-bit words at bytes 0 to 19. The stored checksum at byte 20 is left out, so the
// same sum serves both to write a header and to check one. The caller must supply at least 20
// readable bytes.
uint16_t PlaceableChecksum(const uint8_t* h) {
  uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= pwbytes::GetU16LE(h + 2 * i);
  return sum;
}

std::vector<uint8_t> MakePlaceableHeader(int16_t left, int16_t top, int16_t right, int16_t bottom,
                                         uint16_t unitsPerInch) {
  // The zero fill also sets the words not written below, at bytes 4 and 16 to 19, which the
  // checksum covers as well.
  std::vector<uint8_t> h(kPlaceableBytes, 0);
  pwbytes::PutU32LE(h.data(), kPlaceableKey);
  pwbytes::PutU16LE(h.data() + 6, uint16_t(left));
  pwbytes::PutU16LE(h.data() + 8, uint16_t(top));
  pwbytes::PutU16LE(h.data() + 10, uint16_t(right));
  pwbytes::PutU16LE(h.data() + 12, uint16_t(bottom));
  pwbytes::PutU16LE(h.data() + 14, unitsPerInch);
  // Must stay the last write, since a field changed afterwards would no longer match the sum.
  pwbytes::PutU16LE(h.data() + 20, PlaceableChecksum(h.data()));
  return h;
}

bool ReadPlaceableHeader(const uint8_t* data, size_t size, PlaceableHeader* out) {
  // The length test comes first so that the key, the fields and the checksum are read only from a
  // whole header. On failure out is left untouched; a null out just validates.
  if (!data || size < kPlaceableBytes || pwbytes::GetU32LE(data) != kPlaceableKey) return false;
  if (PlaceableChecksum(data) != pwbytes::GetU16LE(data + 20)) return false;
  if (out) {
    out->left = pwbytes::GetI16LE(data + 6);
    out->top = pwbytes::GetI16LE(data + 8);
    out->right = pwbytes::GetI16LE(data + 10);
    out->bottom = pwbytes::GetI16LE(data + 12);
    out->unitsPerInch = pwbytes::GetU16LE(data + 14);
    out->checksum = pwbytes::GetU16LE(data + 20);
  }
  return true;
}

uint16_t WmfRecord::Param(size_t i) const {
  // Parameters start after the 6-byte head, so parameter 2 is at byte 10. An index past the end
  // reads as 0, which looks the same as a stored 0; code that depends on a value being present
  // must test ParamCount() too.
  return i < ParamCount() ? pwbytes::GetU16LE(bytes + 6 + 2 * i) : 0;
}

namespace {

// A region object: its 22-byte head, then ScanCount scans of a count, top, bottom, count
// x values (left and right pairs) and the count again.
bool RegionSound(const WmfRecord& r) {
  // Eleven words are the 22 bytes of the region head, which holds the scan count at its byte 10.
  if (r.ParamCount() < 11) return false;
  const size_t end = r.size();
  size_t at = 6 + 22;
  const size_t scans = pwbytes::GetU16LE(r.bytes + 6 + 10);
  for (size_t i = 0; i < scans; ++i) {
    if (end < at + 6) return false;
    const size_t count = pwbytes::GetU16LE(r.bytes + at);
    // The x values come in pairs, so an odd count is refused. A scan with 2 values takes 6 + 4 + 2
    // = 12 bytes, and its end is tested before at moves on.
    if (count % 2 || end < at + 6 + count * 2 + 2) return false;
    at += 6 + count * 2 + 2;
  }
  // Bytes after the last scan are accepted.
  return true;
}
// The bytes behind a packed bitmap's header and table at offset at of the record; 0 when the
// header cannot be read.
size_t BitsAfterInfo(const WmfRecord& r, size_t at) {
  // The fields read below all lie in the first 40 bytes of the bitmap header.
  if (r.size() < at + 40) return 0;
  const uint8_t* info = r.bytes + at;
  const uint32_t size = pwbytes::GetU32LE(info);
  const uint16_t bpp = pwbytes::GetU16LE(info + 14);
  uint64_t colours = pwbytes::GetU32LE(info + 32);
  // At 8 bits or fewer, a colour count of zero stands for the full table, 256 entries at 8 bits.
  if (bpp <= 8 && !colours) colours = 1u << (bpp > 8 ? 0 : bpp);
  // Computed in 64 bits so that a huge colour count cannot wrap to a small need. A 40-byte header
  // at 8 bits with no count and 4-byte entries needs 40 + 256 * 4 = 1064 bytes; compression 3 adds
  // 12 bytes of masks.
  const uint64_t need = uint64_t(size) + (pwbytes::GetU32LE(info + 16) == 3 && size == 40 ? 12 : 0) +
                        colours * (r.Param(0) == 1 ? 2 : 4);
  // Also 0 when the table would run past the record or when nothing follows it.
  return need <= r.size() - at ? size_t(r.size() - at - need) : 0;
}

// Inner counts of the records whose parameters hold lists, strings or bitmaps.
bool RecordSound(const WmfRecord& r) {
  const size_t n = r.ParamCount();
  switch (r.function) {
    case META_POLYGON:
    // A count word, then two words per point: three points need 7 words.
    case META_POLYLINE: return n >= 1 && 1 + size_t(r.Param(0)) * 2 <= n;
    case META_POLYPOLYGON: {
      if (n < 1) return false;
      const size_t polys = r.Param(0);
      // All the point counts must be present before they are summed. Polygons of 3 and 4 points
      // need 1 + 2 + 14 = 17 words.
      if (1 + polys > n) return false;
      size_t points = 0;
      for (size_t i = 0; i < polys; ++i) points += r.Param(1 + i);
      return 1 + polys + points * 2 <= n;
    }
    // The string is rounded up to whole words and followed by two position words, so 5 characters
    // need 1 + 3 + 2 = 6.
    case META_TEXTOUT: return n >= 1 && 1 + (size_t(r.Param(0)) + 1) / 2 + 2 <= n;
    case META_EXTTEXTOUT: {
      if (n < 4) return false;
      const size_t chars = r.Param(2), options = r.Param(3);
      // Either the opaque or the clipped option puts a four-word rectangle before the string. The
      // character advances that may follow the string are not required.
      const size_t rect = (options & 0x0006) ? 4 : 0;
      return 4 + rect + (chars + 1) / 2 <= n;
    }
    case META_CREATEPENINDIRECT: return n >= 5;
    case META_CREATEBRUSHINDIRECT: return n >= 4;
    case META_CREATEFONTINDIRECT: return n >= 9;
    case META_CREATEPALETTE: return n >= 2 && 2 + size_t(r.Param(1)) * 2 <= n;
    // The 20 words demanded here and in the cases below are the 40 bytes of a bitmap header.
    case META_DIBCREATEPATTERNBRUSH:
      // Style and usage, then a packed bitmap (a pattern brush of style 3 holds a device one).
      return n >= 2 + 20 && (r.Param(0) == 3 || PackedDibFits(r.bytes + 10, r.size() - 10, r.Param(1) == 1));
    case META_STRETCHDIB: return n >= 11 + 20 && PackedDibFits(r.bytes + 28, r.size() - 28, r.Param(2) == 1);
    // A record too short to hold a bitmap header passes as one without a bitmap. The bitmap starts
    // at byte 26, behind the 6-byte head and ten parameters.
    case META_DIBSTRETCHBLT: return n < 10 + 20 || PackedDibFits(r.bytes + 26, r.size() - 26);
    case META_DIBBITBLT: return n < 8 + 20 || PackedDibFits(r.bytes + 22, r.size() - 22);
    case META_OFFSETWINDOWORG: case META_OFFSETVIEWPORTORG: case META_OFFSETCLIPRGN: return n >= 2;
    case META_SCALEWINDOWEXT: case META_SCALEVIEWPORTEXT: return n >= 4;
    case META_SELECTCLIPREGION: return n >= 1;
    case META_CREATEREGION: return RegionSound(r);
    case META_BITBLT: case META_STRETCHBLT: {
      // Without a bitmap the record is its parameters alone, a reserved word among them.
      const size_t head = r.function == META_BITBLT ? 8 : 10;
      // The high byte of the function is its parameter count in the form without a bitmap: 0x0922
      // gives 9 + 3 = 12 words.
      if (r.words == uint32_t(r.function >> 8) + 3) return true;
      return n >= head && ReadBitmap16(r.bytes + 6 + head * 2, r.size() - 6 - head * 2, nullptr);
    }
    case META_SETDIBTODEV:
      // Parameter 1 is the number of scan lines in the band; with none there are no bits to check.
      return n >= 9 + 20 && (r.Param(1) == 0 ||
                              DibBandFits(r.bytes + 24, r.size() - 24, BitsAfterInfo(r, 24), r.Param(1), r.Param(0) == 1));
    case META_SELECTOBJECT: case META_DELETEOBJECT: case META_SETBKMODE: case META_SETMAPMODE:
    case META_SETROP2: case META_SETPOLYFILLMODE: case META_SETSTRETCHBLTMODE:
    case META_RESTOREDC:
      return n >= 1;
    case META_SETTEXTALIGN: case META_SETBKCOLOR: case META_SETTEXTCOLOR: case META_LINETO:
    case META_MOVETO: case META_SETWINDOWORG: case META_SETWINDOWEXT: case META_SETVIEWPORTORG:
    case META_SETVIEWPORTEXT: case META_SETTEXTJUSTIFICATION:
      return n >= 2;
    case META_ELLIPSE: case META_RECTANGLE: case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT: return n >= 4;
    case META_SETPIXEL: return n >= 4;
    case META_ROUNDRECT: return n >= 6;
    case META_PATBLT: return n >= 6;
    case META_ARC: case META_PIE: case META_CHORD: return n >= 8;
    case META_DRAWTEXT: return n >= 6;
    default: return true;
  }
}

}  // namespace

// On any failure records is left empty and headerOut untouched, because both are filled only at
// the very end.
MetafileStatus ReadWmf(const uint8_t* data, size_t size, std::vector<WmfRecord>* records,
                       WmfHeader* headerOut) {
  if (records) records->clear();
  if (!data || size < kWmfHeaderBytes) return MetafileStatus::TooShort;
  WmfHeader h;
  h.type = pwbytes::GetU16LE(data);
  h.headerWords = pwbytes::GetU16LE(data + 2);
  h.version = pwbytes::GetU16LE(data + 4);
  h.sizeWords = pwbytes::GetU32LE(data + 6);
  h.objects = pwbytes::GetU16LE(data + 10);
  h.maxRecordWords = pwbytes::GetU32LE(data + 12);
  if ((h.type != 1 && h.type != 2) || h.headerWords != 9 ||
      (h.version != 0x0100 && h.version != 0x0300))
    return MetafileStatus::BadSignature;
  // The header gives the size in 16-bit words, itself included; doubling in 64 bits cannot
  // overflow. Data beyond that size is ignored.
  const uint64_t total = uint64_t(h.sizeWords) * 2;
  if (total < kWmfHeaderBytes) return MetafileStatus::BadHeader;
  if (total > size) return MetafileStatus::RecordPastEnd;

  std::vector<WmfRecord> list;
  size_t at = kWmfHeaderBytes;
  bool sawEof = false;
  while (at < total) {
    if (total - at < 6) return MetafileStatus::RecordPastEnd;
    WmfRecord r;
    r.words = pwbytes::GetU32LE(data + at);
    r.function = pwbytes::GetU16LE(data + at + 4);
    // The record points into the caller's buffer and copies nothing, so data must outlive the
    // returned records.
    r.bytes = data + at;
    // Three words are the size and the function. Refusing less also guarantees that the loop
    // advances, as a size of 0 would hold it in place.
    if (r.words < 3) return MetafileStatus::BadRecordSize;
    if (uint64_t(r.words) * 2 > total - at) return MetafileStatus::RecordPastEnd;
    // Must follow the two size tests, since it reads parameters up to the record's stated end.
    if (!RecordSound(r)) return MetafileStatus::BadRecord;
    list.push_back(r);
    at += r.size();
    if (r.function == META_EOF) {
      sawEof = true;
      break;
    }
  }
  if (!sawEof) return MetafileStatus::NoEnd;
  // The end record must finish exactly where the header says the file does.
  if (at != total) return MetafileStatus::CountMismatch;
  if (headerOut) *headerOut = h;
  if (records) *records = std::move(list);
  return MetafileStatus::Ok;
}

MetafileStatus ReadPlaceableWmf(const uint8_t* data, size_t size, std::vector<WmfRecord>* records,
                                WmfHeader* header, PlaceableHeader* placeable) {
  // Data without the key is read as a plain metafile, and placeable is then left as it was.
  if (data && size >= 4 && pwbytes::GetU32LE(data) == kPlaceableKey) {
    if (!ReadPlaceableHeader(data, size, placeable)) {
      // ReadWmf, which otherwise clears the list, is not reached on this path.
      if (records) records->clear();
      return size < kPlaceableBytes ? MetafileStatus::TooShort : MetafileStatus::BadHeader;
    }
    return ReadWmf(data + kPlaceableBytes, size - kPlaceableBytes, records, header);
  }
  return ReadWmf(data, size, records, header);
}

void WmfWriter::Add(uint16_t function, std::initializer_list<uint16_t> params) {
  AddRaw(function, std::vector<uint16_t>(params));
}

// The stored size counts words and includes the 3-word head, so two parameters make a record of 5
// words, or 10 bytes.
void WmfWriter::AddRaw(uint16_t function, const std::vector<uint16_t>& params) {
  const uint32_t words = uint32_t(3 + params.size());
  const size_t at = body_.size();
  // Grow first, since resizing may move the storage that the writes below point into.
  body_.resize(at + size_t(words) * 2);
  pwbytes::PutU32LE(body_.data() + at, words);
  pwbytes::PutU16LE(body_.data() + at + 4, function);
  for (size_t i = 0; i < params.size(); ++i) pwbytes::PutU16LE(body_.data() + at + 6 + 2 * i, params[i]);
  if (words > maxWords_) maxWords_ = words;
}

// Keeps the largest count given, so a later, smaller one has no effect.
void WmfWriter::NoteObjects(uint16_t count) {
  if (count > objects_) objects_ = count;
}

// Builds the file afresh from the body and leaves the writer unchanged. The 6 extra bytes are the
// end record, which must not be added by the caller.
std::vector<uint8_t> WmfWriter::Finish() {
  std::vector<uint8_t> out(kWmfHeaderBytes + body_.size() + 6, 0);
  if (!body_.empty()) std::memcpy(out.data() + kWmfHeaderBytes, body_.data(), body_.size());
  const size_t eof = kWmfHeaderBytes + body_.size();
  pwbytes::PutU32LE(out.data() + eof, 3);
  pwbytes::PutU16LE(out.data() + eof + 4, META_EOF);
  pwbytes::PutU16LE(out.data(), 1);
  pwbytes::PutU16LE(out.data() + 2, 9);
  pwbytes::PutU16LE(out.data() + 4, 0x0300);
  // With no records the file is 18 + 6 = 24 bytes, stored as 12 words.
  pwbytes::PutU32LE(out.data() + 6, uint32_t(out.size() / 2));
  pwbytes::PutU16LE(out.data() + 10, objects_);
  pwbytes::PutU32LE(out.data() + 12, maxWords_);
  return out;
}

}  // namespace pwmetafile
