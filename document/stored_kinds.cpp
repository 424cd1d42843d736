// The converters of the stored record kinds. Every field is bounded by its record: a field, a
// count or an offset from the file that reaches outside fails the record before any byte outside
// is touched.
#include <algorithm>
#include <cstring>
#include <vector>

#include <QString>

#include "document/byte_order.h"
#include "document/keyed_store_conversion.h"
#include "objects/point_lists.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "toolbox/fonts.h"
#include "toolbox/memory.h"

namespace pwbyteorder {

namespace {

// A bounded view of one record, or of a part of it.
class Fields {
 public:
  // A negative length becomes 0, so any access of one byte or more then fails.
  Fields(uint8_t* base, int64_t length, int16_t version)
      : base_(base), length_(std::max<int64_t>(length, 0)), version_(version) {}

  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }
  int64_t length() const { return length_; }
  uint8_t* at(int64_t off) const { return base_ + off; }
  // Failure is sticky: after one range falls outside, a later range that would fit also gives
  // false. The chained converters below then do nothing more, and one check at the end of a chain
  // is enough. Bytes converted before the failure stay converted.
  bool Fits(int64_t off, int64_t n) {
    if (off < 0 || n < 0 || off + n > length_) ok_ = false;
    return ok_;
  }
  // Items of size bytes reversed.
  Fields& I(int64_t off, int32_t size, int32_t count = 1) {
    if (Fits(off, int64_t(size) * count)) SwapItemBytes(at(off), size, count);
    return *this;
  }
  Fields& F4(int64_t off) {
    if (Fits(off, 4)) SwapFloatField(at(off), 1);
    return *this;
  }
  Fields& F8(int64_t off) {
    if (Fits(off, 8)) SwapDoubleField(at(off), 1);
    return *this;
  }
  // A template that reports failure fails the view just as a field outside it does. The version
  // goes along, since the template conversion takes it too.
  Fields& T(int64_t off, int32_t id, int32_t len) {
    if (Fits(off, len) && !SwapByResourceTemplate(at(off), len, id, version_)) ok_ = false;
    return *this;
  }
  Fields& Zero(int64_t off, int32_t n) {
    if (Fits(off, n)) std::memset(at(off), 0, size_t(n));
    return *this;
  }
  // Host-order reads of fields already converted; 0 outside the record, which then fails.
  int32_t U8(int64_t off) { return Fits(off, 1) ? *at(off) : 0; }
  int32_t I16(int64_t off) { return Fits(off, 2) ? pwbytes::GetI16LE(at(off)) : 0; }
  int32_t I32(int64_t off) { return Fits(off, 4) ? pwbytes::GetI32LE(at(off)) : 0; }
  // Entries that must fit before any is converted.
  bool Entries(int64_t off, int64_t count, int64_t size) {
    // A negative count from the file fails the record here, so the loops behind this check never
    // run on one.
    if (count < 0) ok_ = false;
    return ok_ && Fits(off, count * size);
  }
  // A part carries its own failure flag. Asking for a part that doesn't fit fails both views, but
  // a field that fails later inside the part leaves the parent ok, so callers must check the part
  // itself.
  Fields Sub(int64_t off, int64_t len) {
    if (!Fits(off, len)) return Fields(base_, 0, version_, false);
    return Fields(base_ + off, len, version_);
  }
  int16_t version() const { return version_; }
  int16_t Result() const { return ok_ ? 1 : 0; }

 private:
  Fields(uint8_t* base, int64_t length, int16_t version, bool ok)
      : base_(base), length_(length), version_(version), ok_(ok) {}
  uint8_t* base_;
  int64_t length_;
  int16_t version_;
  bool ok_ = true;
};

// Version 50 is the first with the wider layouts. For kind 1 it means entries of 224 bytes from
// offset 2008, where version 49 has entries of 1134 bytes from 1868.
bool New(int16_t version) { return version >= 50; }

// Kind 1.
int16_t ConvertDocumentRecord(Fields f, int32_t count) {
  if (New(f.version())) {
    f.I(128, 4).F8(132).I(148, 4).I(152, 4).I(156, 4).I(160, 2).I(162, 2).T(224, -121, 716);
    f.I(1904, 2).I(1908, 4, 6).I(1932, 2, 5).I(1944, 4).I(1948, 4).I(1960, 4);
    // The count comes from the caller, not from the record. Two entries need 2008 + 2 * 224 = 2456
    // bytes, checked before the first is converted.
    if (!f.Entries(2008, count, 224)) return 0;
    for (int32_t i = 0; i < count && f.ok(); ++i) {
      Fields e = f.Sub(2008 + int64_t(i) * 224, 224);
      e.I(128, 2).I(132, 4, 5).I(152, 2).I(158, 2, 5).I(168, 4, 2).I(176, 4, 4).I(192, 4);
      e.Zero(196, 16).Zero(212, 2).I(216, 4).I(222, 2);
      if (!e.ok()) return 0;
    }
    return f.Result();
  }
  f.I(32, 4).F8(36).I(52, 4, 4).I(68, 2).I(70, 2).T(130, -165, 456);
  f.I(1812, 2).I(1814, 4, 6).I(1838, 2, 5).I(1848, 4).I(1852, 4).I(1860, 4);
  if (!f.Entries(1868, count, 1134)) return 0;
  for (int32_t i = 0; i < count && f.ok(); ++i) {
    Fields e = f.Sub(1868 + int64_t(i) * 1134, 1134);
    // The 257 four-byte items from 38 end at 1066, where the next field starts.
    e.I(32, 2).I(34, 4).I(38, 4, 257).I(1066, 4, 4).I(1082, 2).I(1088, 2, 5).F4(1098).F8(1102);
    e.I(1110, 4).Zero(1114, 8).Zero(1122, 2).I(1126, 4);
    // Before version 35 the entry's last two bytes are cleared, not converted, so whatever the
    // file held there is dropped.
    if (f.version() < 35) e.Zero(1132, 2);
    else e.I(1132, 2);
    if (!e.ok()) return 0;
  }
  return f.Result();
}

// A cell or settings value by its flag byte.
void ConvertValueByFlags(Fields& f, int64_t off, int32_t flags) {
  // The order of the tests matters. 0x80 wins over the other bits and leaves the value alone; 0x10
  // comes before 0x40, so flags of 0x50 convert a 10-byte item and the 2-byte item behind it,
  // while 0x40 alone converts just the 10 bytes.
  if (flags & 0x80) return;
  if (flags & 0x10) f.I(off, 10).I(off + 10, 2);
  else if (flags & 0x40) f.I(off, 10);
}

// Kind 2.
int16_t ConvertDataGrid(Fields f, int32_t count) {
  // A nonzero count means success with the record left as it is.
  if (count != 0) return 1;
  if (!f.Fits(0, 4)) return 0;
  // The first word is read in file order, before any swap, because it picks the layout. From 16 up
  // the record is a flat header; below 16 the word is the length of a header in front of the grid,
  // so a value of 8 puts the grid at offset 8.
  const uint32_t first = pwbytes::GetU32BE(f.at(0));
  if (first >= 16) {
    f.I(0, 4).I(6, 2).I(8, 2).I(10, 2).I(12, 4);
    return f.Result();
  }
  f.I(0, 4);
  const int64_t header = first;
  const bool isNew = New(f.version());
  // Offsets in g count from the grid's start, not from the record's.
  Fields g = f.Sub(header, f.length() - header);
  int32_t rows, columns, tableSize;
  int64_t table;
  if (isNew) {
    g.I(4, 4, 2).I(0, 2).I(12, 4).I(16, 4).I(20, 4);
    // The sizes are read after the swaps above, since I32 expects converted bytes. The older
    // layout holds rows and columns in 2 bytes each, this one in 4.
    rows = g.I32(4), columns = g.I32(8), tableSize = g.I32(12), table = 24;
  } else {
    g.I(0, 2, 2).I(4, 2).I(6, 4).I(10, 4).I(14, 4);
    rows = g.I16(0), columns = g.I16(2), tableSize = g.I32(6), table = 18;
  }
  if (!g.ok() || rows < 0 || columns < 0) return 0;
  // The table has one row and one column more than the counts say: 2 rows and 3 columns give 3 * 4
  // = 12 offsets.
  const int64_t cells = (int64_t(rows) + 1) * (int64_t(columns) + 1);
  if (!g.Entries(table, cells, 4)) return 0;
  const int64_t valueAt = isNew ? 8 : 4;
  for (int64_t i = 0; i < cells && g.ok(); ++i) {
    g.I(table + 4 * i, 4);
    // Offsets are taken as unsigned, and 0 marks an entry without a cell. Others count from
    // tableSize bytes into the grid: with a tableSize of 72, an offset of 16 puts the cell at 88
    // and, in the newer layout, its value at 96.
    const int64_t offset = uint32_t(g.I32(table + 4 * i));
    if (offset == 0) continue;
    const int64_t cell = int64_t(tableSize) + offset;
    if (!g.Fits(cell, valueAt)) return 0;
    g.I(cell, 4);
    Fields v = g.Sub(cell + valueAt, g.length() - cell - valueAt);
    if (!v.ok()) return 0;
    // The flags are the top byte of the cell's first word, which is at byte 3 once that word is
    // converted. Reading them before the swap would need byte 0.
    ConvertValueByFlags(v, 0, g.U8(cell + 3));
    if (!v.ok()) return 0;
  }
  return g.Result();
}

// Kind 7.
int16_t ConvertObjectStyle(Fields f) {
  // The length alone picks the layout here, not the version: exactly 120 bytes is one, 336 or more
  // the other. A record of 200 bytes fails.
  if (f.length() == 120) {
    f.I(0, 2, 4).F8(8).F8(16).I(24, 2).I(26, 2).I(28, 2).I(32, 2).I(34, 2).I(36, 2).F8(38);
    f.I(46, 2, 5).I(62, 2).I(64, 2).I(66, 2).I(70, 4).I(74, 4).I(78, 2);
    return f.Result();
  }
  if (f.length() < 336) return 0;
  f.I(0, 4).I(4, 2).I(6, 2).I(88, 4, 2).I(96, 2).I(98, 2).I(192, 2, 10);
  return f.Result();
}

// Kind 9.
int16_t ConvertLegend(Fields f) {
  // The four 32-byte template blocks run from 16 to 144, where the next field starts; in the older
  // layout four blocks of 26 bytes run from 14 to 118.
  if (New(f.version())) {
    f.I(2, 2, 5).T(16, -4, 32).T(48, -6, 32).T(80, -4, 32).T(112, -6, 32).I(0, 2);
    f.I(144, 4).I(148, 4).I(156, 2).I(158, 2).I(164, 2).I(166, 2);
  } else {
    f.I(0, 2, 5).T(14, -168, 26).T(40, -170, 26).T(66, -168, 26).T(92, -170, 26).I(118, 2);
    f.I(120, 4).I(124, 4).I(132, 2).I(134, 2).I(140, 2);
  }
  return f.Result();
}

// Kind 10 with a count: the object list.
int16_t ConvertObjectList(Fields f) {
  f.I(0, 4);
  if (!f.Fits(4, 1)) return 0;
  const uint8_t platform = *f.at(4);
  // The high four bits of the platform byte pick the entry layout, whatever the version says. They
  // are read before the byte is overwritten with the host's code, which keeps 0xF0 for the newer
  // layout so that the list can still be told apart afterwards.
  const bool v5 = (platform & 0xF0) != 0;
  *f.at(4) = v5 ? uint8_t(0xF0 | HostPlatformCode) : HostPlatformCode;
  f.I(6, 2).I(8, 2).I(10, 2).I(12, 4).I(16, 2).I(18, 2);
  const int32_t count = f.I16(16);
  // Three entries of the newer layout need 24 + 3 * 132 = 420 bytes, of the older one 20 + 3 * 98
  // = 314.
  const int64_t first = v5 ? 24 : 20, size = v5 ? 132 : 98;
  if (!f.ok() || !f.Entries(first, count, size)) return 0;
  const bool clearLow = f.version() <= 34;
  for (int32_t i = 0; i < count; ++i) {
    Fields e = f.Sub(first + i * size, size);
    if (v5) {
      e.I(0, 2).I(8, 4, 12);
      // Offset 52 is the last of the twelve words just converted (8 + 11 * 4). The word is
      // little-endian by now, so this clears its lowest byte; done before the swap it would clear
      // the highest.
      if (clearLow) *e.at(52) = 0;
      // The template depends on bit 0x20 of the word at 12, so this has to follow the conversion
      // of the twelve words.
      e.T(56, (e.I32(12) & 0x20) ? -6 : -4, 32);
      e.I(88, 2).I(90, 2).I(92, 2).I(96, 4).I(100, 4).I(104, 4).I(108, 2).I(110, 2);
    } else {
      e.I(0, 2).I(2, 4, 12);
      if (clearLow) *e.at(46) = 0;
      e.T(50, (e.I32(6) & 0x20) ? -6 : -4, 26);
      e.I(76, 2).I(78, 2).I(80, 2).I(82, 4).I(86, 4).I(90, 4).I(94, 2).I(96, 2);
    }
    if (!e.ok()) return 0;
  }
  return f.Result();
}

// The object-data record of text and layout objects.
int16_t ConvertObjectData(Fields f) {
  // Byte 0 is the record's own format number and decides the header's length, the body's length
  // and whether there is a fourth section. The version passed in matters just for the templates.
  const int32_t v = f.U8(0);
  f.I(2, 4).I(6, 4).I(10, 4).I(14, 4);
  if (v >= 3) f.I(18, 4);
  if (!f.ok()) return 0;
  // The lengths are widened as unsigned values, so a large one from the file fails the fit check
  // below and doesn't turn negative.
  const int64_t sectionLength[4] = {uint32_t(f.I32(6)), uint32_t(f.I32(10)), uint32_t(f.I32(14)),
                                    v >= 3 ? uint32_t(f.I32(18)) : 0u};
  // The sections start at 22 + 106 = 128 from format 3 on, and at 18 + 102 = 120 before it.
  const int64_t bodyAt = v >= 3 ? 22 : 18, bodySize = v > 2 ? 106 : 102;
  Fields b = f.Sub(bodyAt, bodySize);
  b.I(0, 4).I(4, 4).I(8, 2).I(10, 2).I(12, 4, 8).I(44, 4).I(48, 4).I(54, 4).I(58, 4, 4);
  b.I(74, 4).I(78, 4).I(82, 2).I(84, 4).I(88, 2).I(90, 4).I(94, 4).I(98, 4);
  if (v > 2) b.I(102, 4);
  if (!b.ok()) return 0;
  const int32_t flags = b.I16(8);
  const int64_t textLength = uint32_t(b.I32(74));
  const int32_t n1 = b.I16(82), n2 = b.I16(88);
  int64_t at = bodyAt + bodySize;
  // The sections and the text must fit together before any section is touched. The text counts in
  // the sum, but its bytes are not converted here.
  if (!f.Fits(at, sectionLength[0] + sectionLength[1] + sectionLength[2] + sectionLength[3] +
                      textLength))
    return 0;
  // Section 1.
  Fields s = f.Sub(at, sectionLength[0]);
  s.I(0, 4, 5).I(20, 2);
  const int32_t k = s.I16(20);
  if (flags & 0x800) {
    const int32_t blockId = v > 3 ? -128 : -247, blockSize = v > 3 ? 392 : 350;
    const int32_t itemId = v > 3 ? -132 : -251, itemSize = v > 3 ? 16 : 10;
    // One item fewer than the byte at 22 says follows the block: 4 gives three items, 1 gives
    // none. 0 gives -1, which max turns into none for the fit check and the loop skips.
    const int32_t items = s.U8(22) - 1;
    s.T(22, blockId, blockSize);
    if (!s.Entries(22 + blockSize, std::max(items, 0), itemSize)) return 0;
    for (int32_t i = 0; i < items && s.ok(); ++i) s.T(22 + blockSize + i * itemSize, itemId, itemSize);
  } else if (s.Entries(22, k, 6)) {
    // Of each 6-byte entry the first 4 bytes are converted; the last 2 stay as the file had them.
    for (int32_t i = 0; i < k; ++i) s.I(22 + 6 * i, 4);
  }
  if (!s.ok()) return 0;
  at += sectionLength[0];
  // Section 2.
  s = f.Sub(at, sectionLength[1]);
  if (!s.Entries(0, n2, 20)) return 0;
  for (int32_t i = 0; i < n2; ++i) s.I(20 * i, 4).I(20 * i + 4, 2).I(20 * i + 6, 2).I(20 * i + 10, 2).I(20 * i + 12, 2).I(20 * i + 14, 2);
  // The next section is found by the stored length, not by the entries converted, so spare bytes
  // at the end of a section are stepped over.
  at += sectionLength[1];
  // Section 3.
  s = f.Sub(at, sectionLength[2]);
  // This section holds one entry more than its count, so even a count of 0 needs 14 bytes.
  if (!s.Entries(0, int64_t(n1) + 1, 14)) return 0;
  for (int32_t i = 0; i <= n1; ++i) s.I(14 * i, 4).I(14 * i + 4, 4).I(14 * i + 8, 4);
  at += sectionLength[2];
  // Section 4.
  if (sectionLength[3] != 0) {
    s = f.Sub(at, sectionLength[3]);
    // The fields end at 108, so a fourth section that is present but shorter fails the record.
    s.I(0, 16).I(16, 2).I(18, 2).I(20, 4).I(24, 10).I(34, 10).I(44, 16).I(60, 8, 5);
    s.I(100, 4).I(104, 4);
    if (!s.ok()) return 0;
  }
  return f.Result();
}

// A polygon set; the offsets of its converted polygons are collected for thinning.
int16_t ConvertPolygonSet(Fields f, std::vector<int64_t>* polygons) {
  f.I(0, 4, 2);
  const int32_t count = f.I32(4);
  if (!f.ok() || count < 0) return 0;
  const bool isNew = New(f.version());
  int64_t at = 8;
  for (int32_t i = 0; i < count; ++i) {
    f.I(at, 2);
    const int32_t n = f.I16(at);
    if (!f.ok() || n < 0) return 0;
    // The points follow a header of 8 bytes, or of 2 before version 50. A polygon of 3 points at
    // offset 8 thus has its points at 16 and the next polygon at 40; in the older layout these are
    // 10 and 34.
    const int64_t points = at + (isNew ? 8 : 2);
    if (!f.Entries(points, n, 8)) return 0;
    f.I(points, 4, 2 * n);
    if (polygons) polygons->push_back(at);
    at = points + 8 * int64_t(n);
  }
  return f.Result();
}

// The object's kind is the 16-bit word at extra, already in host order. Kinds without a case here
// succeed with their data untouched, but a null extra fails.
int16_t ConvertOneObject(Handle handle, Fields f, void* extra) {
  if (!extra) return 0;
  const int16_t kind = pwbytes::GetI16LE(extra);
  if (kind < 2 || kind > 125) return 1;
  switch (kind) {
    case 2:
    // Whole 8-byte groups are converted and a remainder stays as it is: 20 bytes give four 4-byte
    // items, and the last 4 bytes are left.
    case 9: f.I(0, 4, int32_t(f.length() / 8) * 2); return f.Result();
    case 8: f.I(0, 4, int32_t(f.length() / 16) * 4); return f.Result();
    case 10:
    case 16:
    case 18:
    case 50: return ConvertObjectList(f);
    case 15: {
      f.F8(0).I(8, 2, 4).I(16, 10).I(32, 10).I(44, 4).I(48, 4).I(52, 4).I(56, 4, 20);
      const int32_t type = f.I16(8);
      if (f.ok() && (type == 2 || type == 3)) {
        // The fixed part ends at 136 (56 + 20 * 4), and the offset at 48 counts from there. The
        // part's header is converted first because its last word is the count: with offset 0 and a
        // count of 5 the record needs 136 + 8 + 40 = 184 bytes.
        Fields p = f.Sub(int64_t(uint32_t(f.I32(48))) + 136, 8);
        p.I(0, 4).I(4, 2).I(6, 2);
        if (!p.ok()) return 0;
        const int64_t blockAt = int64_t(uint32_t(f.I32(48))) + 136;
        const int32_t n = p.I16(6);
        Fields block = f.Sub(blockAt, f.length() - blockAt);
        if (!block.Entries(8, n, 8)) return 0;
        block.I(8, 2, 4 * n);
      }
      return f.Result();
    }
    // This case changes the caller's kind word to 13 and leaves the handle's data alone, so the
    // caller must read the kind again afterwards.
    case 36: pwbytes::PutU16LE(extra, 13); return 1;
    case 48: return ConvertPolygonSet(f, nullptr);
    case 53: return SwapSymbolSeriesRecord(handle) ? 1 : 0;
    default:
      if (kind == 34 || kind == 49 || (kind >= 100 && kind <= 105) || (kind >= 120 && kind <= 125))
        return ConvertObjectData(f);
      return 1;
  }
}

// Kind 12: the point lists at an offset of the handle.
int16_t ConvertPointLists(Handle handle, void* extra, int32_t offset, int16_t version) {
  if (!extra) return 0;
  const int16_t kind = pwbytes::GetI16LE(extra);
  const int64_t size = pwml_GetHandleSize(handle);
  if (offset < 0 || offset > size) return 0;
  // Kinds 24 to 26 hold a single list and 35 a polygon set. Any other kind fails, unlike in
  // ConvertOneObject, where it passes untouched.
  const bool isNew = New(version);
  if (kind >= 24 && kind <= 26) {
    Fields f(reinterpret_cast<uint8_t*>(*handle) + offset, size - offset, version);
    f.I(0, 2);
    const int32_t n = f.I16(0);
    const int64_t points = isNew ? 8 : 2;
    if (!f.ok() || !f.Entries(points, n, 8)) return 0;
    f.I(points, 4, 2 * n);
    return f.Result();
  }
  if (kind != 35) return 0;
  std::vector<int64_t> polygons;
  {
    Fields f(reinterpret_cast<uint8_t*>(*handle) + offset, size - offset, version);
    if (!ConvertPolygonSet(f, &polygons)) return 0;
  }
  // Thinning shortens a polygon: the rest of the handle moves down behind it, so that the set
  // stays readable by its counts.
  int64_t total = size;
  // The last polygon goes first: closing a gap moves just the bytes behind it, so the offsets
  // collected for the earlier polygons stay right.
  for (size_t i = polygons.size(); i-- > 0;) {
    uint8_t* base = reinterpret_cast<uint8_t*>(*handle) + offset;
    uint8_t* polygon = base + polygons[i];
    const int64_t before = pwbytes::GetI16LE(polygon);
    const int64_t after = isNew ? ThinPointList(polygon) : ThinPointListV4(polygon);
    const int64_t removed = 8 * (before - after);
    if (removed <= 0) continue;
    // The end is worked out from the count before thinning, since the bytes behind the polygon
    // haven't moved yet. Going from 10 points to 7 frees 24 bytes, and everything from this end on
    // moves down by 24.
    const int64_t endOfPolygon = offset + polygons[i] + (isNew ? 8 : 2) + 8 * before;
    uint8_t* data = reinterpret_cast<uint8_t*>(*handle);
    std::memmove(data + endOfPolygon - removed, data + endOfPolygon, size_t(total - endOfPolygon));
    total -= removed;
  }
  // The handle shrinks once, after the last move; earlier, the cut would take bytes that still
  // have to be moved.
  if (total != size) pwml_SetHandleSize(handle, Size(total));
  return 1;
}

// Kind 14: the font list.
struct FaceSearch {
  QString face;
  bool found = false;
};

// Returning 0 stops the enumeration, so the first font reported supplies the name.
int FaceFound(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW*, DWORD, LPARAM data) {
  auto* search = reinterpret_cast<FaceSearch*>(data);
  search->face = pwfonts::FaceName(font->elfLogFont);
  search->found = true;
  return 0;
}

constexpr int32_t kFontEntrySize = 68;
constexpr int32_t kFontNameBytes = 62;

int16_t ConvertFontList(Handle handle, int16_t version) {
  // A remainder shorter than an entry at the end of the handle is ignored.
  const int32_t entries = int32_t(pwml_GetHandleSize(handle) / kFontEntrySize);
  for (int32_t i = 0; i < entries; ++i) {
    auto* e = reinterpret_cast<uint8_t*>(*handle) + i * kFontEntrySize;
    const int32_t nameLength = e[0];
    // The name field is a length byte and up to 61 bytes of text, so 62 would already run into the
    // character set at offset 62.
    if (nameLength >= kFontNameBytes) return 0;
    Swap16Array(e + 62, 1);
    Swap16Array(e + 66, 1);
    const int16_t charSet = pwbytes::GetI16LE(e + 62);
    if (version <= 60) {
      unsigned char name[256] = {};
      // The length byte is copied with the text, as pwml_GetFNum takes a string that starts with
      // its length.
      std::memcpy(name, e, size_t(nameLength) + 1);
      int16_t number = 0;
      pwml_GetFNum(name, &number);
      if (number != 0) {
        // The entry's address is taken from the handle again after outside calls, since the block
        // behind a handle can move. A font found by name gets its number and keeps its stored name
        // bytes.
        e = reinterpret_cast<uint8_t*>(*handle) + i * kFontEntrySize;
        pwbytes::PutU16LE(e + 66, uint16_t(number));
        continue;
      }
      e = reinterpret_cast<uint8_t*>(*handle) + i * kFontEntrySize;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(e + 1), nameLength);
    UINT codePage = 65001;
    if (version <= 60) {
      const QString asShiftJis = pwcodepage::ToUnicode(932, bytes);
      // Fewer characters than bytes means that some were double-byte, so the name is read as
      // Shift-JIS: 8 bytes giving 4 characters choose 932. A six-letter plain name gives 6 for 6
      // and takes code page 2, the Macintosh one.
      codePage = asShiftJis.size() < bytes.size() ? 932 : 2;
    }
    FaceSearch search;
    // The decoded name is set before the enumeration, so it stands when no font is reported.
    search.face = pwcodepage::ToUnicode(codePage, bytes).left(61);
    LOGFONTW lf{};
    lf.lfCharSet = BYTE(charSet);
    pwfonts::SetFaceName(lf, search.face);
    pwfonts::EnumFontFamiliesExW(0, &lf, &FaceFound, LPARAM(&search), 0);
    QByteArray utf8 = search.face.toUtf8();
    if (utf8.size() > 61) {  // never a partial character: a continuation byte starts none
      // The loop steps back while the first byte to be cut is a continuation byte. With a
      // three-byte character at 60 to 62, n goes from 61 to 60 and the whole character is dropped.
      qsizetype n = 61;
      while (n > 0 && (uint8_t(utf8.at(n)) & 0xC0) == 0x80) --n;
      utf8.truncate(n);
    }
    e = reinterpret_cast<uint8_t*>(*handle) + i * kFontEntrySize;
    // Clearing stops at 62 bytes, which removes the rest of a longer old name but keeps the
    // character set and the number behind it.
    std::memset(e, 0, kFontNameBytes);
    e[0] = uint8_t(utf8.size());
    std::memcpy(e + 1, utf8.constData(), size_t(utf8.size()));
  }
  return 1;
}

// Kind 18.
int16_t ConvertAxisRecord(Handle handle, int16_t version) {
  const int32_t full = New(version) ? 184 : 128;
  const int32_t size = int32_t(pwml_GetHandleSize(handle));
  // A short record is extended with zeros, not refused: 100 bytes of the older layout get 28 more.
  // Longer records keep their size.
  if (size < full) {
    pwml_SetHandleSize(handle, full);
    if (pwml_MemError() != 0) return 0;
    std::memset(*handle + size, 0, size_t(full - size));
  }
  // The view holds a raw address, so it is made after the resize, which may move the block.
  Fields f(reinterpret_cast<uint8_t*>(*handle), pwml_GetHandleSize(handle), version);
  if (New(version)) {
    f.I(0, 4).I(16, 10).I(32, 10).F4(48).I(60, 4).I(64, 4).I(72, 10).I(88, 10).I(104, 4);
    f.I(108, 4).F8(112).I(120, 4);
  } else {
    f.I(0, 4).I(6, 10).I(16, 10).F4(26).I(32, 4).I(36, 4).I(40, 10).I(50, 10).I(60, 4);
    f.I(64, 4).F8(68).I(76, 4);
  }
  return f.Result();
}

// Kind 21.
int16_t ConvertPage(Fields f, int32_t count) {
  // The caller's count just picks the layout; the number of entries comes from the record. With 0,
  // three entries need 4 + 3 * 108 = 328 bytes; otherwise two entries need 380 + 2 * 92 = 564.
  if (count == 0) {
    f.I(0, 2).I(2, 2);
    const int32_t n = f.I16(2);
    if (!f.ok() || !f.Entries(4, n, 108)) return 0;
    for (int32_t i = 0; i < n; ++i) {
      Fields e = f.Sub(4 + int64_t(i) * 108, 108);
      e.I(34, 2, 4).I(44, 2).I(48, 4).I(88, 2).I(90, 2).I(92, 4, 3);
    }
    return f.Result();
  }
  f.I(0, 2).I(258, 2).F4(260).I(264, 2).I(268, 2).I(274, 2, 5).I(284, 4).I(324, 2).I(330, 2);
  f.I(336, 2).I(344, 4, 4).I(360, 2, 4).I(368, 2, 5);
  const int32_t n = f.I16(258);
  if (!f.ok() || !f.Entries(380, n, 92)) return 0;
  for (int32_t i = 0; i < n; ++i) {
    Fields e = f.Sub(380 + int64_t(i) * 92, 92);
    e.I(0, 2).I(36, 2).F4(44).I(48, 2).I(50, 2).I(52, 4, 4).F8(68).I(76, 4).I(80, 4).I(84, 2);
    e.I(88, 2, 2);
  }
  return f.Result();
}

// Kind 22.
int16_t ConvertEntries22(Fields f, int32_t count) {
  // The limit differs from New: version 50 itself still has the 76-byte entries here, and the
  // 180-byte ones start above it.
  const bool wide = f.version() > 50;
  const int64_t size = wide ? 180 : 76;
  if (!f.Entries(0, count, size)) return 0;
  for (int32_t i = 0; i < count; ++i) {
    Fields e = f.Sub(i * size, size);
    if (wide)
      e.I(0, 2).I(4, 4).F8(8).I(16, 4).I(20, 4).I(152, 4).I(156, 2).I(158, 2).F4(160);
    else
      e.I(0, 2).I(2, 4).F8(6).I(14, 4).I(18, 4).I(54, 4).I(58, 2).I(60, 2).F4(62);
  }
  return f.Result();
}

}  // namespace

// Gives 1 on success and 0 on failure, which can leave the record partly converted, so a failed
// handle can't be converted again. The meaning of count depends on the kind: a number of entries
// for 1 and 22, a byte offset for 12, and a choice of layout or path for 2, 10 and 21.
int16_t ConvertStoredKind(int16_t kind, Handle handle, void* extra, int32_t count,
                          int16_t version) {
  switch (kind) {
    // These kinds need no conversion and succeed before the handle is checked, so even a null
    // handle passes.
    case 0:
    case 6:
    case 8:
    case 11:
    case 17:
    case 19:
    case 20: return 1;
    default: break;
  }
  if (!handle || !*handle) return 0;
  // The view is built anew from the handle at each call. It must not be kept over a resize of the
  // block.
  auto whole = [&] {
    return Fields(reinterpret_cast<uint8_t*>(*handle), pwml_GetHandleSize(handle), version);
  };
  switch (kind) {
    case 1: return ConvertDocumentRecord(whole(), count);
    case 2: return ConvertDataGrid(whole(), count);
    case 3:
    case 4:
    case 5:
    case 13:
    case 15:
    case 28: return ConvertKeyedStoreKind(kind, handle, count, version);
    case 7: return ConvertObjectStyle(whole());
    case 9: return ConvertLegend(whole());
    case 10: return count != 0 ? ConvertObjectList(whole()) : ConvertOneObject(handle, whole(), extra);
    case 12: return ConvertPointLists(handle, extra, count, version);
    case 14: return ConvertFontList(handle, version);
    case 16: {
      Fields f = whole();
      f.I(0, 2);
      const int32_t n = f.I16(0);
      // Three entries need 2 + 3 * 16 = 50 bytes, each converted as eight 2-byte items.
      if (!f.ok() || !f.Entries(2, n, 16)) return 0;
      f.I(2, 2, 8 * n);
      return f.Result();
    }
    case 18: return ConvertAxisRecord(handle, version);
    case 21: return ConvertPage(whole(), count);
    case 22: return ConvertEntries22(whole(), count);
    case 29: {
      const int8_t state = pwml_HGetState(handle);
      pwml_HLock(handle);
      Fields f = whole();
      // The 128 items take 256 bytes, and a shorter handle fails. There is no return between the
      // lock and the line that puts the handle's state back, so a failure restores it too.
      f.I(0, 2, 4 * 32);
      pwml_HSetState(handle, state);
      return f.Result();
    }
    // A kind not listed in either switch fails.
    default: return 0;
  }
}

}  // namespace pwbyteorder
