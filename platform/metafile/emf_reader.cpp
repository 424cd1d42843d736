// Walking an enhanced metafile's records with every length, count and offset bounded.
#include <algorithm>
#include <cstring>

#include "platform/bytes.h"
#include "platform/metafile/emf_format.h"

namespace pwmetafile {

// Checks an enhanced metafile held in memory and splits it into records, accepting it only when
// its lengths, counts and offsets agree. ReadEmf tests the header, then steps from record to
// record by each stated size, passing those after the header to RecordSound. RecordSound applies a
// rule per record type and leaves shared shapes to helpers: Fits for arrays, RegionFits for
// regions, and BitmapFits or DibBandFits, which both end in DibFits, for bitmaps. Nothing is kept
// between calls, and the accepted records point into the caller's buffer instead of copying it.
// PackedDibFits and ReadBitmap16 do the same kind of check on bitmaps that arrive outside this
// walk.
const char* MetafileStatusText(MetafileStatus s) {
  switch (s) {
    case MetafileStatus::Ok: return "ok";
    case MetafileStatus::TooShort: return "shorter than a header";
    case MetafileStatus::BadSignature: return "not a metafile";
    case MetafileStatus::BadHeader: return "damaged header";
    case MetafileStatus::BadRecordSize: return "bad record size";
    case MetafileStatus::RecordPastEnd: return "record past the end";
    case MetafileStatus::BadRecord: return "damaged record";
    case MetafileStatus::NoEnd: return "no end record";
    case MetafileStatus::CountMismatch: return "record count or size mismatch";
  }
  return "?";
}

// A read that does not fit gives 0 instead of failing, so a zero may mean "absent". Check the
// record's size first wherever the two must be told apart.
uint32_t EmfRecord::U32(size_t offset) const {
  return Has(offset, 4) ? pwbytes::GetU32LE(bytes + offset) : 0;
}
uint16_t EmfRecord::U16(size_t offset) const {
  return Has(offset, 2) ? pwbytes::GetU16LE(bytes + offset) : 0;
}

namespace {
// The bytes of a header with its masks and table; 0 for a header that cannot be read.
size_t InfoNeed(const uint8_t* info, size_t available, bool palIndices) {
  if (!info || available < 40) return 0;
  const uint32_t size = pwbytes::GetU32LE(info);
  const uint16_t bpp = pwbytes::GetU16LE(info + 14);
  const uint32_t compression = pwbytes::GetU32LE(info + 16);
  uint64_t colours = pwbytes::GetU32LE(info + 32);
  // The size bound comes before any sum, and the bpp limit keeps wild depths out; the exact list
  // of depths is left to DibFits.
  if (size < 40 || size > available || bpp > 32) return 0;
  // A zero count at 8 bits or fewer means a full table, so 8 bpp gives 256 entries.
  if (bpp <= 8 && !colours) colours = 1u << bpp;
  if (colours > 256) return 0;
  // A plain 40-byte header at 8 bpp with a zero count needs 40 + 256 * 4 = 1064 bytes, or 552 with
  // two-byte palette indices. The result can exceed what is available, so the caller must compare.
  return size_t(size + (compression == 3 && size == 40 ? 12 : 0) + colours * (palIndices ? 2 : 4));
}
}  // namespace

// In a packed bitmap the pixels follow the header and table directly, so whatever InfoNeed does
// not claim counts as pixel bytes. The test info <= size must come before size - info, which would
// otherwise wrap to a huge number.
bool PackedDibFits(const uint8_t* dib, size_t size, bool palIndices) {
  const size_t info = InfoNeed(dib, size, palIndices);
  return info && info <= size && DibFits(dib, info, size - info, palIndices);
}

bool DibFits(const uint8_t* info, size_t infoBytes, size_t bitBytes, bool palIndices) {
  if (!info || infoBytes < 40) return false;
  const uint32_t size = pwbytes::GetU32LE(info);
  const int32_t width = pwbytes::GetI32LE(info + 4), height = pwbytes::GetI32LE(info + 8);
  const uint16_t planes = pwbytes::GetU16LE(info + 12), bpp = pwbytes::GetU16LE(info + 14);
  const uint32_t compression = pwbytes::GetU32LE(info + 16), image = pwbytes::GetU32LE(info + 20);
  const uint32_t used = pwbytes::GetU32LE(info + 32);
  if (size < 40 || size > infoBytes || planes != 1) return false;
  // A negative height marks rows stored top-down, so only zero is refused. These limits also keep
  // the stride and row products far below 64-bit overflow.
  if (width <= 0 || width > 65535 || height == 0 || height < -65535 || height > 65535) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  uint64_t colours = used;
  if (bpp <= 8) {
    if (!colours) colours = 1u << bpp;
    // The table may be shorter than the depth allows but not longer: 4 bpp takes at most 16
    // entries.
    if (colours > (1u << bpp)) return false;
  } else if (colours > 256) {
    return false;
  }
  // Three four-byte colour masks follow a 40-byte header when compression is 3. Larger headers
  // carry the masks within their own size, so nothing is added for them.
  const uint64_t masks = compression == 3 && size == 40 ? 12 : 0;
  if (size + masks + colours * (palIndices ? 2 : 4) > infoBytes) return false;
  const uint64_t rows = uint64_t(height < 0 ? -int64_t(height) : height);
  // Rows are padded to four bytes: 10 pixels at 24 bpp is 240 bits, (240 + 31) / 32 = 8 words, so
  // 32 bytes.
  const uint64_t stride = ((uint64_t(width) * bpp + 31) / 32) * 4;
  if (compression == 0 || compression == 3) return stride * rows <= bitBytes;
  // Run-length data has no size that follows from width and height, so the header's own image size
  // must be present and fit.
  if (compression == 1 || compression == 2) return image <= bitBytes && image > 0;
  return false;
}

// Checks a bitmap of which only some rows are supplied. It runs DibFits with the height replaced
// by the number of rows, so a 100-row image sent with 10 scans needs pixel bytes for just 10.
bool DibBandFits(const uint8_t* info, size_t infoBytes, size_t bitBytes, uint32_t scans,
                 bool palIndices) {
  if (!info || infoBytes < 40 || scans == 0 || scans > 65535) return false;
  // The height is changed in a copy because the caller's bytes are const and must keep the full
  // image height.
  std::vector<uint8_t> copy(info, info + infoBytes);
  const int32_t height = pwbytes::GetI32LE(info + 8);
  // The sign is kept so that the row order stays as described. The cap of 65535 on scans matches
  // the height limit in DibFits and makes the conversion to int32_t exact.
  pwbytes::PutU32LE(copy.data() + 8, uint32_t(height < 0 ? -int32_t(scans) : int32_t(scans)));
  return DibFits(copy.data(), infoBytes, bitBytes, palIndices);
}

// Reads a 10-byte bitmap header followed by its pixels. On success the result points into bm, so
// that buffer must outlive it; on failure out is left alone, and a null out makes this a pure
// check.
bool ReadBitmap16(const uint8_t* bm, size_t size, Bitmap16* out) {
  if (!bm || size < 10) return false;
  const int width = pwbytes::GetI16LE(bm + 2), height = pwbytes::GetI16LE(bm + 4);
  const int widthBytes = pwbytes::GetI16LE(bm + 6), planes = bm[8], bpp = bm[9];
  if (width <= 0 || height <= 0 || planes != 1) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // Wider rows than needed are accepted as padding: 9 pixels at 1 bpp need (9 + 7) / 8 = 2 bytes.
  // A negative widthBytes becomes a huge unsigned value here, passes this line and is refused by
  // the next.
  if (uint64_t(widthBytes) < (uint64_t(width) * uint64_t(bpp) + 7) / 8) return false;
  if (uint64_t(widthBytes) * uint64_t(height) > size - 10) return false;
  if (out) *out = Bitmap16{width, height, widthBytes, bpp, bm + 10};
  return true;
}

namespace {

constexpr uint32_t kEtoPdy = 0x2000;
constexpr uint32_t kEtoNoRect = 0x100, kEtoSmallChars = 0x200;

// A block of `count` items of `item` bytes at `offset` fits in the record.
bool Fits(const EmfRecord& r, uint64_t offset, uint64_t count, uint64_t item) {
  // The arguments are 64-bit so that 32-bit fields from the file can be multiplied and added
  // without wrapping; in 32 bits an oversized count could come out small and pass.
  const uint64_t need = offset + count * item;
  return count <= 0x10000000u && need <= r.size;
}
// A bitmap part (info at offBmi/cbBmi, bits at offBits/cbBits) lies inside the record and its
// header describes no more table and pixels than the part holds; empty parts are allowed.
bool BitmapFits(const EmfRecord& r, size_t at, bool palIndices = false) {
  const uint64_t offBmi = r.U32(at), cbBmi = r.U32(at + 4), offBits = r.U32(at + 8),
                 cbBits = r.U32(at + 12);
  // The range is proved before DibFits is given a pointer at offBmi, since DibFits knows only the
  // length it is told.
  if (cbBmi && (offBmi + cbBmi > r.size || cbBmi < 40)) return false;
  if (cbBits && offBits + cbBits > r.size) return false;
  if (!cbBmi) return true;
  return DibFits(r.bytes + offBmi, size_t(cbBmi), size_t(cbBits), palIndices);
}
// Here `at` is where the region data starts and `countAt` is the field holding its byte length.
// The data is a 32-byte header, with the rectangle count 8 bytes in, followed by 16 bytes per
// rectangle: 3 rectangles need 32 + 48 = 80 bytes. A length of zero means no region and is
// accepted.
bool RegionFits(const EmfRecord& r, size_t at, size_t countAt) {
  const uint64_t cb = r.U32(countAt);
  if (at + cb > r.size) return false;
  if (cb == 0) return true;
  if (cb < 32) return false;
  const uint64_t n = r.U32(at + 8);
  return 32 + n * 16 <= cb;
}

// Minimum size and inner bounds of each record kind we know; unknown kinds pass on their size.
bool RecordSound(const EmfRecord& r) {
  // Each case tests the minimum size before reading fields. Without that, a field beyond the
  // record would read as 0 and pass for an empty count.
  auto min = [&](uint32_t n) { return r.size >= n; };
  switch (r.type) {
    case EMR_POLYBEZIER: case EMR_POLYGON: case EMR_POLYLINE: case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
      return min(28) && Fits(r, 28, r.U32(24), 8);
    case EMR_POLYBEZIER16: case EMR_POLYGON16: case EMR_POLYLINE16: case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
      return min(28) && Fits(r, 28, r.U32(24), 4);
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYGON: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON16: {
      if (!min(32)) return false;
      const uint64_t polys = r.U32(24), points = r.U32(28);
      const uint64_t pt = (r.type == EMR_POLYPOLYLINE16 || r.type == EMR_POLYPOLYGON16) ? 4 : 8;
      // The points start after the per-polygon counts, so the second check depends on the first.
      // With 2 polygons and 7 four-byte points, the points begin at 40 and the record needs 68
      // bytes.
      if (!Fits(r, 32, polys, 4) || !Fits(r, 32 + polys * 4, points, pt)) return false;
      uint64_t sum = 0;
      for (uint64_t i = 0; i < polys; ++i) sum += r.U32(size_t(32 + i * 4));
      // The counts must add up to the stated total, so code that walks polygon by polygon uses up
      // exactly the points checked above. Counts of 3 and 4 need a total of 7.
      return sum == points;
    }
    case EMR_SETWINDOWEXTEX: case EMR_SETWINDOWORGEX: case EMR_SETVIEWPORTEXTEX:
    case EMR_SETVIEWPORTORGEX: case EMR_SETBRUSHORGEX: case EMR_MOVETOEX: case EMR_LINETO:
    case EMR_OFFSETCLIPRGN:
      return min(16);
    case EMR_EOF: {
      if (!min(20)) return false;
      const uint64_t n = r.U32(8), off = r.U32(12);
      // With no palette entries the offset is not looked at, so any value there is accepted.
      return n == 0 || Fits(r, off, n, 4);
    }
    case EMR_SETPIXELV: return min(20);
    case EMR_SETMAPMODE: case EMR_SETBKMODE: case EMR_SETPOLYFILLMODE: case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE: case EMR_SETTEXTALIGN: case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR: case EMR_RESTOREDC: case EMR_SELECTOBJECT: case EMR_DELETEOBJECT:
    case EMR_SELECTPALETTE: case EMR_SETARCDIRECTION: case EMR_SELECTCLIPPATH:
      return min(12);
    case EMR_EXCLUDECLIPRECT: case EMR_INTERSECTCLIPRECT: case EMR_ELLIPSE: case EMR_RECTANGLE:
    case EMR_FILLPATH: case EMR_STROKEANDFILLPATH: case EMR_STROKEPATH:
      return min(24);
    case EMR_CREATEPEN: return min(28);
    case EMR_CREATEBRUSHINDIRECT: return min(24);
    case EMR_ROUNDRECT: return min(32);
    case EMR_ARC: case EMR_CHORD: case EMR_PIE: return min(40);
    case EMR_CREATEPALETTE: {
      if (!min(16)) return false;
      return Fits(r, 16, r.U16(14), 4);
    }
    case EMR_GDICOMMENT: return min(12) && Fits(r, 12, r.U32(8), 1);
    case EMR_FILLRGN: return min(36) && RegionFits(r, 32, 24);
    case EMR_FRAMERGN: return min(40) && RegionFits(r, 40, 24);
    case EMR_INVERTRGN: case EMR_PAINTRGN: return min(28) && RegionFits(r, 28, 24);
    case EMR_EXTSELECTCLIPRGN: return min(16) && RegionFits(r, 16, 8);
    // The field at 80 says how the colour table is stored; 1 means two-byte palette indices, which
    // halves the table's size in DibFits.
    case EMR_BITBLT: return min(100) && BitmapFits(r, 84, r.U32(80) == 1);
    case EMR_STRETCHBLT: return min(108) && BitmapFits(r, 84, r.U32(80) == 1);
    case EMR_STRETCHDIBITS: return min(80) && BitmapFits(r, 48, r.U32(64) == 1);
    case EMR_CREATEMONOBRUSH: case EMR_CREATEDIBPATTERNBRUSHPT:
      return min(32) && BitmapFits(r, 16, r.U32(12) == 1);
    case EMR_EXTCREATEPEN:
      return min(52) && BitmapFits(r, 12) && Fits(r, 52, r.U32(48), 4);
    case EMR_EXTCREATEFONTINDIRECTW: return min(104);
    case EMR_SCALEVIEWPORTEXTEX: case EMR_SCALEWINDOWEXTEX: return min(24);
    case EMR_SETWORLDTRANSFORM: return min(32);
    case EMR_MODIFYWORLDTRANSFORM: return min(36);
    case EMR_ANGLEARC: return min(28);
    case EMR_ARCTO: return min(40);
    // Each point takes 8 bytes plus one type byte, hence 9; the 16-bit form below has 4 plus 1.
    case EMR_POLYDRAW: return min(28) && Fits(r, 28, r.U32(24), 9);
    case EMR_POLYDRAW16: return min(28) && Fits(r, 28, r.U32(24), 5);
    case EMR_ALPHABLEND: case EMR_TRANSPARENTBLT:
      return min(108) && BitmapFits(r, 84, r.U32(80) == 1);
    case EMR_MASKBLT:
      // Two bitmap parts are checked, the source and then the mask, each with its own colour usage
      // field just before it.
      return min(128) && BitmapFits(r, 84, r.U32(80) == 1) && BitmapFits(r, 112, r.U32(108) == 1);
    case EMR_PLGBLT:
      return min(140) && BitmapFits(r, 96, r.U32(92) == 1) && BitmapFits(r, 124, r.U32(120) == 1);
    case EMR_SETDIBITSTODEVICE: {
      if (!min(76)) return false;
      const uint64_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
      // With no header, no bits or no scans there are no pixels to measure, so only a header that
      // is present has to lie inside the record.
      if (!cbBmi || !cbBits || !r.U32(72)) return cbBmi == 0 || (cbBmi >= 40 && offBmi + cbBmi <= r.size);
      if (cbBmi < 40 || offBmi + cbBmi > r.size || offBits + cbBits > r.size) return false;
      // The record may carry one band of a taller image, so the scan count at 72 sets the rows to
      // check, not the header's height.
      return DibBandFits(r.bytes + offBmi, size_t(cbBmi), size_t(cbBits), r.U32(72), r.U32(64) == 1);
    }
    case EMR_GRADIENTFILL: {
      if (!min(36)) return false;
      const uint64_t vertices = r.U32(24), meshes = r.U32(28), mode = r.U32(32);
      if (mode > 2) return false;
      // Mode 2 draws triangles with three vertex indices each; modes 0 and 1 draw rectangles with
      // two.
      const uint64_t corners = mode == 2 ? 3 : 2;
      if (!Fits(r, 36, vertices, 16) || !Fits(r, 36 + vertices * 16, meshes, corners * 4)) return false;
      // Every index must name an existing vertex: with 4 vertices, 3 is the highest allowed. The
      // mesh array was bounded above, so these reads return real fields and not the fallback zero.
      for (uint64_t i = 0; i < meshes * corners; ++i)
        if (r.U32(size_t(36 + vertices * 16 + i * 4)) >= vertices) return false;
      return true;
    }
    case EMR_EXTTEXTOUTA: {
      if (!min(76)) return false;
      const uint64_t chars = r.U32(44), offString = r.U32(48), offDx = r.U32(72);
      if (!Fits(r, offString, chars, 1)) return false;
      const uint64_t perChar = (r.U32(52) & kEtoPdy) ? 8 : 4;
      // A zero offset means the record has no advance array. Otherwise 5 characters need 20 bytes,
      // or 40 when the flag asks for two advances each.
      return offDx == 0 || Fits(r, offDx, chars, perChar);
    }
    case EMR_SMALLTEXTOUT: {
      if (!min(36)) return false;
      const uint32_t options = r.U32(20);
      // Unless the flag says there is none, a 16-byte rectangle sits before the text. Ten two-byte
      // characters then start at 52 and end at 72.
      const uint64_t at = 36 + ((options & kEtoNoRect) ? 0 : 16);
      return Fits(r, at, r.U32(16), (options & kEtoSmallChars) ? 1 : 2);
    }
    case EMR_EXTTEXTOUTW: {
      if (!min(76)) return false;
      const uint64_t chars = r.U32(44), offString = r.U32(48), offDx = r.U32(72);
      if (!Fits(r, offString, chars, 2)) return false;
      // With ETO_PDY every character has a horizontal and a vertical advance.
      const uint64_t perChar = (r.U32(52) & kEtoPdy) ? 8 : 4;
      return offDx == 0 || Fits(r, offDx, chars, perChar);
    }
    default: return true;
  }
}

}  // namespace

// On success the records point into data, which must outlive them. On failure records is left
// empty and headerOut untouched, because both are filled only after the last check. Either may be
// null.
MetafileStatus ReadEmf(const uint8_t* data, size_t size, std::vector<EmfRecord>* records,
                       ENHMETAHEADER* headerOut) {
  if (records) records->clear();
  if (!data || size < kEmfHeaderMinBytes) return MetafileStatus::TooShort;
  const uint32_t type = pwbytes::GetU32LE(data), headerSize = pwbytes::GetU32LE(data + 4);
  if (type != EMR_HEADER || pwbytes::GetU32LE(data + 40) != kEmfSignature)
    return MetafileStatus::BadSignature;
  if (headerSize < kEmfHeaderMinBytes || headerSize % 4 || headerSize > size)
    return MetafileStatus::BadHeader;
  ENHMETAHEADER h{};
  // The header in the file may be shorter or longer than the structure, so the smaller size is
  // copied and fields the file lacks stay zero.
  std::memcpy(&h, data, std::min<size_t>(headerSize, sizeof h));
  if (headerSize < sizeof h) std::memset(reinterpret_cast<uint8_t*>(&h) + headerSize, 0, sizeof h - headerSize);
  // The description is counted in two-byte characters and must lie inside the header itself, not
  // just inside the file.
  if (h.nDescription &&
      (uint64_t(h.offDescription) + uint64_t(h.nDescription) * 2 > headerSize))
    return MetafileStatus::BadHeader;
  if (h.nBytes > size) return MetafileStatus::RecordPastEnd;
  if (h.nBytes < headerSize) return MetafileStatus::BadHeader;
  // The walk stops at the size the header states; bytes of the buffer after that are ignored.
  const size_t end = h.nBytes;

  std::vector<EmfRecord> list;
  // The stated count is not yet proved, so the reservation is capped by the 8 bytes each record
  // takes at least: 800 bytes can hold no more than 100 records.
  list.reserve(std::min<size_t>(h.nRecords, end / 8));
  // The walk starts at the header, which is itself a record and counts towards nRecords.
  size_t at = 0;
  bool sawEof = false;
  while (at < end) {
    if (end - at < 8) return MetafileStatus::RecordPastEnd;
    EmfRecord r;
    r.type = pwbytes::GetU32LE(data + at);
    r.size = pwbytes::GetU32LE(data + at + 4);
    r.bytes = data + at;
    // The minimum of 8 guarantees that the walk moves forward, and the multiple of four keeps each
    // record aligned relative to the start.
    if (r.size < 8 || r.size % 4) return MetafileStatus::BadRecordSize;
    // Comparing with end - at avoids the overflow that at + r.size could have where size_t is 32
    // bits; at < end keeps the subtraction from wrapping.
    if (r.size > end - at) return MetafileStatus::RecordPastEnd;
    if (at > 0 && r.type == EMR_HEADER) return MetafileStatus::BadRecord;
    if (at > 0 && !RecordSound(r)) return MetafileStatus::BadRecord;
    list.push_back(r);
    at += r.size;
    if (r.type == EMR_EOF) {
      sawEof = true;
      break;
    }
  }
  if (!sawEof) return MetafileStatus::NoEnd;
  // The end record must finish exactly at the stated size, so anything after it within that size
  // is a mismatch, as is a wrong record count.
  if (at != end || list.size() != h.nRecords) return MetafileStatus::CountMismatch;
  if (headerOut) *headerOut = h;
  if (records) *records = std::move(list);
  return MetafileStatus::Ok;
}

}  // namespace pwmetafile
