/*
 * Converts the number fields of stored records in place, from 80-bit extended to double or back.
 * The calls by stored kind and by layout kind lock the template index, pick a walker for the
 * record's structure and unlock again. The walkers find each record's bounds and hand it to the
 * template converter, which steps through the element table down to single fields. The use count,
 * the index handle and its published pointer are shared by the whole module, without any locking
 * between threads. A walk that fails midway leaves the fields it has already reached converted.
 */
#include "document/extended_numbers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/record_properties.h"
#include "core/alerts.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace pwextended {

namespace {
constexpr int16_t X = kExtendedField;
constexpr int16_t kEnd = kTemplateEnd;
}  // namespace

// One template a line: its size, its elements (X an extended field, n > 0 bytes passed over, -k
// a nested record of template -k), the end value.
const int16_t kExtendedTemplates[] = {
    /* t101 */ 96, X, X, X, X, X, X, 4, kEnd,
    /* t102 */ 184, 4, -103, 4, -104, 8, 8, 4, 56, kEnd,
    /* t103 */ 40, 1, 1, X, X, kEnd,
    /* t104 */ 48, 1, 1, 8, X, X, kEnd,
    /* t105 */ 80, 2, 4, -111, 8, 4, kEnd,
    /* t106 */ 1592, -105, -107, -107, -107, -107, -107, -107, -107, kEnd,
    /* t107 */ 216, 32, 4, 4, X, X, X, 2, X, 2, 8, 2, 2, 2, X, X, 2, 2, X, 2, 2, 2, 4, 2, 2, 2, X, X, kEnd,
    /* t108 */ 16, X, 2, 4, kEnd,
    /* t109 */ 32, X, X, kEnd,
    /* t110 */ 104, 28, X, X, X, X, 4, 4, kEnd,
    /* t111 */ 56, X, X, 4, 4, 16, 4, kEnd,
    /* t112 */ 32, X, 2, 2, X, kEnd,
    /* t113 */ 24, 4, X, kEnd,
    /* t114 */ 32, 2, X, 4, 4, kEnd,
    /* t115 */ 80, 4, 4, 2, 2, 2, 2, 2, 8, X, X, X, 2, kEnd,
    /* t116 */ 80, 4, 16, 8, 8, 8, 8, X, 4, 2, kEnd,
    /* t117 */ 48, 4, 2, 4, X, 2, X, kEnd,
    /* t118 */ 136, 32, 2, X, X, 64, 4, kEnd,
    /* t119 */ 56, 2, 2, X, X, X, 1, 1, kEnd,
    /* t120 */ 32, 4, 2, 2, 2, 2, X, 2, 2, kEnd,
    /* t121 */ 72, 4, 2, X, X, X, 2, X, 2, kEnd,
    /* t122 */ 24, 2, 2, 2, X, kEnd,
    /* t123 */ 104, 2, X, X, X, 2, X, X, X, 2, kEnd,
    /* t124 */ 328, -123, -123, -123, 2, 4, 2, 4, 2, kEnd,
    /* t125 */ 72, 32, 4, 2, X, X, kEnd,
    /* t126 */ 200, 2, 2, 4, 4, 4, 4, 8, 2, -134, -134, -134, 4, 4, 4, 4, 4, 4, kEnd,
    /* t127 */ 48, 2, 2, 4, X, X, 2, 4, 2, kEnd,
    /* t128 */ 24, 2, 2, 4, X, kEnd,
    /* t129 */ 24, 2, 2, X, 4, kEnd,
    /* t130 */ 512, 2, 2, -121, -120, 2, 4, 2, 2, 4, 4, 4, 4, 24, 16, X, 16, 2, 4, 2, 4, 8, 8, 8, 4, 2, 12, 2, 4, 4, 24, 2, 2, 24, 4, -134, -134, -131, -134, kEnd,
    /* t131 */ 24, X, 2, 4, 8, kEnd,
    /* t132 */ 64, -134, 8, 2, 2, 2, 2, kEnd,
    /* t133 */ 92, 4, 2, 4, 4, 4, X, 64, kEnd,
    /* t134 */ 48, X, X, X, kEnd,
    /* t135 */ 144, 8, 2, 2, 2, 2, X, X, 4, 4, 4, 80, 2, kEnd,
    /* t136 */ 80, 2, 2, 4, -104, 24, kEnd,
    /* t137 */ 40, 4, X, X, kEnd,
    /* t138 */ 208, 4, 4, -137, -137, -137, -137, -137, kEnd,
    /* t139 */ 24, 4, -140, X, 2, kEnd,
    /* t140 */ 4, 2, 2, kEnd,
    /* t141 */ 120, 32, 4, 4, X, X, X, 2, X, 4, 2, 2, 4, 2, kEnd,
    /* t142 */ 62, 2, 2, 4, -143, 24, kEnd,
    /* t143 */ 30, 1, 1, 8, X, X, kEnd,
};
const int32_t kExtendedTemplateValues = int32_t(sizeof(kExtendedTemplates) / sizeof(int16_t));

namespace {

// Both ends of the id range are inclusive: ids 209 and 210 share one entry. The template may be a
// table template (-101 to -143) or a special layout (below -144).
struct MapEntry {
  int16_t first, last, templateId;
};

constexpr MapEntry kSettingsMap[] = {
    {1, 1, -105},     {2, 2, -107},     {55, 55, -126},   {74, 74, -113},   {89, 89, -127},
    {90, 90, -128},   {91, 91, -129},   {94, 94, -113},   {95, 95, -112},   {97, 97, -123},
    {101, 101, -145}, {107, 107, -146}, {110, 110, -124}, {115, 115, -124}, {117, 117, -105},
    {124, 124, -130}, {125, 125, -132}, {127, 127, -121}, {156, 156, -101}, {172, 172, -114},
    {205, 205, -122}, {206, 206, -148}, {209, 210, -148}, {211, 211, -133}, {212, 212, -148},
    {213, 213, -149}, {224, 224, -115}, {231, 231, -147}, {232, 232, -120}, {256, 256, -139},
    {258, 258, -139}, {276, 276, -118}, {280, 280, -117}, {282, 282, -116}, {309, 309, -119},
    {316, 316, -138}, {318, 318, -141},
};

// Acquires less releases. The index is built when this goes from 0 to 1 and disposed of when a
// release brings it back to 0.
int16_t gUsers = 0;
// Holds one 16-bit start position in kExtendedTemplates for each template.
Handle gIndex = nullptr;
// The dereferenced index, set only while gIndex is locked. It doubles as the lock flag, so null
// means that no template can be looked up.
const int16_t* gPublished = nullptr;

// Template ids run downwards, so the first id is the upper bound.
bool IsTemplateId(int32_t id) { return id <= kFirstTemplate && id >= kLastTemplate; }

// The template's size word position.
int32_t TemplateStart(int32_t id) { return gPublished[kFirstTemplate - id]; }

// The sums are taken in 64 bits, so offsets read from a record as 32-bit words cannot wrap round
// and pass the test. An empty range at the very end fits.
bool Fits(int64_t off, int64_t n, int64_t length) { return off >= 0 && n >= 0 && off + n <= length; }

// A field converted only when it lies wholly inside the record.
bool ConvertAt(uint8_t* data, int64_t length, int64_t off, int16_t toMemory) {
  if (!Fits(off, 10, length)) return false;
  ConvertExtended(data + off, toMemory);
  return true;
}

// A number by its flag byte: bit 0x10 (with a format word) or 0x40.
bool ConvertByFlags(uint8_t* data, int64_t length, int64_t off, uint8_t flags, int16_t toMemory) {
  // Neither bit set means there is no number to convert, which counts as success.
  if (!(flags & 0x50)) return true;
  return ConvertAt(data, length, off, toMemory);
}

// Converts one item by walking its template's elements, calling itself for nested records. A short
// record is not an error: the walk stops at the first element that would cross its end and keeps
// what is done. With template -109 (two fields) and 15 bytes, the first field is converted, the
// second would end at 20, and the answer is true.
bool WalkTemplate(uint8_t* data, int32_t length, int32_t id, int16_t toMemory, int depth) {
  // No chain of distinct templates can be deeper than their number, so going beyond it means the
  // table refers back to itself.
  if (depth > kTemplateCount) return false;
  int64_t total = 0;
  // The first value of a template is its size word, not an element, hence the + 1.
  for (int32_t pos = TemplateStart(id) + 1;
       pos < kExtendedTemplateValues && kExtendedTemplates[pos] != kTemplateEnd; ++pos) {
    const int32_t element = kExtendedTemplates[pos];
    const int32_t size = ExtendedTemplateSize(element);
    if (size <= 0) return false;
    total += size;
    if (total > length) return true;
    if (element == kExtendedField) {
      ConvertExtended(data, toMemory);
    } else if (element < 0) {
      if (!IsTemplateId(element)) return false;
      // The nested record gets its own size as its length; the total check above has already shown
      // that this many bytes are present.
      if (!WalkTemplate(data, size, element, toMemory, depth + 1)) return false;
    }
    data += size;
  }
  return true;
}

// A style-run list from off: entries of a tag byte, a sub-kind byte and (unless the tag has bit 7
// or is 1) a 16-bit data length and the data. Answers the offset of the end byte, or -1.
int64_t StyleRuns(uint8_t* data, int64_t length, int64_t off, int16_t toMemory) {
  // Each pass moves p forward by at least two bytes, so the loop ends at an end byte or fails at
  // the end of the record.
  int64_t p = off;
  for (;;) {
    if (!Fits(p, 1, length)) return -1;
    const uint8_t tag = data[p];
    // Bit 7 is masked off first, so 0x80 ends the list just as 0 does.
    if ((tag & 0x7F) == 0) return p;
    if (!Fits(p, 2, length)) return -1;
    const uint8_t sub = data[p + 1];
    if (tag & 0x80) {
      p += 2;
      continue;
    }
    if (!Fits(p + 2, 2, length)) return -1;
    // Tag 1 still takes four bytes here: its length word is stepped over without being read, and
    // no data follows.
    const int64_t len = tag == 1 ? 0 : pwbytes::GetU16LE(data + p + 2);
    const int64_t at = p + 4;
    if (!Fits(at, len, length)) return -1;
    // Only these entries start with a number. The entry 05 01 0A 00 followed by ten bytes has its
    // data converted, and p moves on by 14.
    if (tag == 5 && (sub == 1 || sub == 4)) {
      if (len < 10) return -1;
      ConvertExtended(data + at, toMemory);
    }
    p = at + len;
  }
}

// Converts the two numbers in an object's fourth section. A first byte of 2 or less, or a zero
// fourth length word, means there is nothing to convert and counts as success.
bool ObjectData(uint8_t* data, int64_t length, int16_t toMemory) {
  if (length < 1) return false;
  if (data[0] <= 2) return true;
  if (!Fits(0, 24, length)) return false;
  const int64_t fourth = pwbytes::GetU32LE(data + 20);
  if (fourth == 0) return true;
  // The section starts after 136 fixed bytes and the three sections before it. With lengths 100, 0
  // and 20 it starts at 256, its fields lie at 280 and 296, and the record must hold at least 306
  // bytes.
  const int64_t section = 136 + int64_t(pwbytes::GetU32LE(data + 8)) +
                          pwbytes::GetU32LE(data + 12) + pwbytes::GetU32LE(data + 16);
  // Both fields inside the record, whatever the section lengths say.
  if (!Fits(section + 24, 26, length)) return false;
  ConvertExtended(data + section + 24, toMemory);
  ConvertExtended(data + section + 40, toMemory);
  return true;
}

// Handles the layouts that an element list cannot express, because they have flags, counts or
// lists of varying length. Null data is accepted only with length 0.
bool SpecialLayout(uint8_t* data, int32_t length, int32_t id, int16_t toMemory) {
  if (length < 0 || (!data && length > 0)) return false;
  switch (id) {
    case kMainChartRecord: {
      // This one check covers the fixed offsets below, the last of which ends at 3984 + 96 = 4080.
      if (length < kMainChartRecordSize) return false;
      // Each of these two numbers lies 8 bytes after the flag byte that tells whether it is there.
      bool ok = ConvertByFlags(data, length, 40, data[32], toMemory) &&
                ConvertByFlags(data, length, 560, data[552], toMemory);
      // Since ok is tested first at each step, nothing more is converted after the first failure.
      ok = ok && SwapRecordByTemplate(data + 1072, 32, -109, toMemory) &&
           SwapRecordByTemplate(data + 1112, 1592, -106, toMemory);
      for (int off : {2712, 2928, 3144, 3360})
        ok = ok && SwapRecordByTemplate(data + off, 216, -107, toMemory);
      for (int off : {3576, 3680}) ok = ok && SwapRecordByTemplate(data + off, 104, -110, toMemory);
      return ok && SwapRecordByTemplate(data + 3984, 96, -101, toMemory);
    }
    case kCountedShorts:
      // Shorts hold no extended numbers, so only the size is verified: a count of 3 needs 2 + 6 =
      // 8 bytes.
      return length >= 2 && Fits(2, 2 * int64_t(pwbytes::GetU16LE(data)), length);
    case kCountedEntries16: {
      if (length < 2) return false;
      const int32_t n = pwbytes::GetU16LE(data);
      if (!Fits(2, 16 * int64_t(n), length)) return false;
      // The last entries' fields may run past the list; only what lies inside is converted.
      for (int32_t i = 0; i < n; ++i) {
        // Entries start at 2, and the part converted starts 6 bytes into each. With two entries in
        // 34 bytes the offsets are 8 and 24; the second has only 10 bytes left, just enough for
        // the leading field of template -108.
        const int64_t off = 8 + 16 * int64_t(i);
        if (off >= length) break;
        if (!SwapRecordByTemplate(data + off, int32_t(std::min<int64_t>(16, length - off)), -108,
                                  toMemory))
          return false;
      }
      return true;
    }
    case kStyleRunList: return StyleRuns(data, length, 0, toMemory) >= 0;
    case kTextStyleBlock: {
      if (!Fits(4, 24, length) || !SwapRecordByTemplate(data + 4, 24, -122, toMemory)) return false;
      // Three style-run lists follow the 4 leading bytes and the 24-byte record. After each of the
      // first two, bytes are skipped up to and including a terminator (0, 0x7F or 0xFF), which
      // must lie inside the record.
      int64_t at = 28;
      for (int list = 0; list < 3; ++list) {
        const int64_t end = StyleRuns(data, length, at, toMemory);
        if (end < 0) return false;
        at = end + 1;
        // Nothing is looked for after the third list, so the block may end right at its end byte.
        if (list == 2) break;
        while (at < length && (data[at] & 0x7F) != 0x7F && data[at] != 0) ++at;
        if (at >= length) return false;
        ++at;
      }
      return true;
    }
    case kObjectData: return ObjectData(data, length, toMemory);
    default: return false;
  }
}

// ---- stored kinds ----

class Locked {
 public:
  // Locks the handle for the life of the object, because the walkers keep raw pointers into its
  // block. The state is read before locking and put back afterwards, so a handle the caller had
  // already locked stays locked. The handle must not be null.
  explicit Locked(Handle h) : h_(h), state_(pwml_HGetState(h)) { pwml_HLock(h); }
  ~Locked() { pwml_HSetState(h_, state_); }
  uint8_t* data() const { return reinterpret_cast<uint8_t*>(*h_); }
  int64_t size() const { return pwml_GetHandleSize(h_); }

 private:
  Handle h_;
  SInt8 state_;
};

// Walks a table of 32-bit words, one a cell, whose low 24 bits are the cell's offset from
// cellBase; zero is an empty cell. With cellBase 200 and the word 0x05000040 the cell is at 264,
// its flag byte at 267 and, for a valueOff of 8, its number at 272.
bool Grid(uint8_t* d, int64_t size, int64_t cellsAt, int64_t cells, int64_t cellBase,
          int32_t valueOff, int16_t toMemory) {
  if (cells < 0 || !Fits(cellsAt, 4 * cells, size)) return false;
  for (int64_t i = 0; i < cells; ++i) {
    const uint32_t word = pwbytes::GetU32LE(d + cellsAt + 4 * i) & 0xFFFFFFu;
    if (word == 0) continue;
    const int64_t cell = cellBase + word;
    if (!Fits(cell, 4, size)) return false;
    const uint8_t flags = d[cell + 3];
    if ((flags & 0x50) && !ConvertAt(d, size, cell + valueOff, toMemory)) return false;
  }
  return true;
}

// With flag set the handle is a keyed store of objects; otherwise it is a cell table, reached
// through the header offset in its first word.
bool ChartData(Handle h, int16_t flag, int16_t toMemory) {
  Locked l(h);
  uint8_t* d = l.data();
  const int64_t size = l.size();
  if (flag) {
    if (!Fits(0, kKeyedStoreHeaderSize, size)) return false;
    const int64_t n = pwbytes::GetU16LE(d + 8);
    if (!Fits(16, 8 * n, size)) return false;
    for (int64_t i = 0; i < n; ++i) {
      // Index entries are 8 bytes long with the offset in their second half. No length is stored
      // there, so an object is bounded by the end of the handle.
      const int64_t off = pwbytes::GetU32LE(d + 16 + 8 * i + 4);
      if (off == 0) continue;
      if (off >= size || !ObjectData(d + off, size - off, toMemory)) return false;
    }
    return true;
  }
  if (!Fits(0, 4, size)) return false;
  const int64_t header = pwbytes::GetU32LE(d);
  if (!Fits(header, 24, size)) return false;
  const int64_t rows = pwbytes::GetI32LE(d + header + 4);
  const int64_t columns = pwbytes::GetI32LE(d + header + 8);
  const int64_t table = pwbytes::GetI32LE(d + header + 12);
  if (rows < 0 || columns < 0 || table < 0) return false;
  // The stored row and column values are the highest indexes, not counts: 2 and 3 give 3 * 4 = 12
  // cells. The cell table's offset counts from the header, not from the start of the handle.
  return Grid(d, size, header + 24, (rows + 1) * (columns + 1), header + table, 8, toMemory);
}

// Has the same two forms as ChartData, but with 6-byte index entries in the store and a square
// table of cells whose number lies 4 bytes in, not 8.
bool PageLayers(Handle h, int16_t flag, int16_t toMemory) {
  Locked l(h);
  uint8_t* d = l.data();
  const int64_t size = l.size();
  if (flag) {
    if (!Fits(8, 2, size)) return false;
    const int64_t n = pwbytes::GetU16LE(d + 8);
    if (!Fits(18, 6 * n, size)) return false;
    for (int64_t i = 0; i < n; ++i) {
      // The 6-byte entries start at 16 and the offset is their last four bytes, so the offsets are
      // read at 18, 24, 30 and so on.
      const int64_t off = pwbytes::GetU32LE(d + 18 + 6 * i);
      if (off == 0) continue;
      if (off >= size || !ObjectData(d + off, size - off, toMemory)) return false;
    }
    return true;
  }
  if (!Fits(0, 4, size)) return false;
  const int64_t header = pwbytes::GetU32LE(d);
  if (!Fits(header, 18, size)) return false;
  const int64_t s = pwbytes::GetI16LE(d + header);
  const int64_t base = pwbytes::GetI32LE(d + header + 6);
  if (s < 0) return false;
  return Grid(d, size, header + 18, (s + 1) * (s + 1), base + header, 4, toMemory);
}

// What stays the same through the recursion of WalkStore. Its size is that of the whole handle,
// the outer bound for every block.
struct StoreWalk {
  uint8_t* data;
  int64_t size;
  bool settings;  // the chart settings store: the records by their family
  int16_t toMemory;
};

// Chooses the template for one record of a store. Outside the settings store that is always -101;
// inside it, the level and the parent id decide, and the order of the tests matters because the
// special cases must win over the id map.
bool SettingsRecord(const StoreWalk& w, uint8_t* data, int32_t length, int16_t parent,
                    int16_t level) {
  if (length == 0) return true;
  if (!w.settings) return SwapRecordByTemplate(data, length, -101, w.toMemory);
  if (level == 1 && IsChartRecordOfTemplate93(parent))
    return SwapRecordByTemplate(data, length, -125, w.toMemory);
  // At this level such records are left as they are and count as done, except under the three
  // parents named, which go on to the map.
  if (level == 3 && IsConvertedSettingsRecord(parent) && parent != 110 && parent != 212 &&
      parent != 239)
    return true;
  // An id beyond the last known record fails the whole walk, while a known id without a template
  // is passed over as holding no numbers.
  if (parent > kLastSettingsRecordId) return false;
  const int16_t id = SettingsRecordExtendedTemplate(parent);
  return id == 0 || SwapRecordByTemplate(data, length, id, w.toMemory);
}

// Walks one keyed-store block lying between block and limit, and calls itself for blocks nested in
// it. Offsets inside a block count from that block's own start, and the limit handed down is the
// end of the slot, so a nested block cannot reach into its neighbour.
bool WalkStore(const StoreWalk& w, int64_t block, int64_t limit, int16_t level, int32_t parent,
               bool nested, int depth) {
  if (block < 0 || block + kKeyedStoreHeaderSize > limit || limit > w.size) return false;
  uint8_t* b = w.data + block;
  const int64_t size = pwbytes::GetU32LE(b);
  const uint8_t layout = b[4];
  const int32_t count = pwbytes::GetU16LE(b + 8);
  const int16_t firstKey = pwbytes::GetI16LE(b + 10);
  const int64_t spare = pwbytes::GetU32LE(b + 12);
  if (layout != kKeyedStoreSparse && layout != kKeyedStoreDense) return false;
  if (size < kKeyedStoreHeaderSize || block + size > limit || spare > size - kKeyedStoreHeaderSize)
    return false;
  // The spare bytes at the end of a block hold no records, so the last record ends here and not at
  // the block's size.
  const int64_t used = size - spare;
  const bool dense = layout == kKeyedStoreDense;
  // Dense entries are offsets alone, with keys counted up from firstKey: if that is 5, the third
  // entry has key 7. Sparse entries store the key ahead of the offset.
  const int32_t entry = dense ? 4 : 8;
  const int64_t indexEnd = kKeyedStoreHeaderSize + int64_t(count) * entry;
  if (indexEnd > used) return false;
  auto key = [&](int32_t i) {
    return dense ? int16_t(firstKey + i) : pwbytes::GetI16LE(b + 16 + int64_t(i) * entry);
  };
  auto offset = [&](int32_t i) -> int64_t {
    return pwbytes::GetU32LE(b + 16 + int64_t(i) * entry + (dense ? 0 : 4));
  };
  for (int32_t i = 0; i < count; ++i) {
    const int64_t off = offset(i);
    if (off == 0) continue;
    // No record length is stored: a record runs to the next non-zero offset, or to the end of the
    // used part. This relies on ascending offsets, and a record that would end before it starts is
    // refused below.
    int64_t end = used;
    for (int32_t j = i + 1; j < count; ++j)
      if (offset(j) != 0) {
        end = offset(j);
        break;
      }
    if (off < indexEnd || off > end || end > used) return false;
    const int16_t k = key(i);
    // A negative key marks a nested block. In the settings store, key -110 at level 1 is walked at
    // level 2 with parent 110, and a negative key inside that goes to level 3 with the parent
    // still 110. A walk started at level 0 stays at 0.
    if (k < 0) {
      if (depth >= kKeyedStoreMaxPath) return false;
      const int16_t next = level == 0 ? 0 : int16_t(level + 1);
      const int32_t family = level <= 1 ? -int32_t(k) : parent;
      if (!WalkStore(w, block + off, block + end, next, family, true, depth + 1)) return false;
      continue;
    }
    if (k == 0 && nested) continue;  // the key path
    const int16_t itemParent = level <= 1 ? k : int16_t(parent);
    if (!SettingsRecord(w, b + off, int32_t(end - off), itemParent, level)) return false;
  }
  return true;
}

bool SettingsStore(Handle h, int16_t flag, int16_t toMemory) {
  Locked l(h);
  const StoreWalk w{l.data(), l.size(), flag != 0, toMemory};
  // The flag sets the starting level as well as the template choice: settings start at 1, so that
  // their levels count up, other stores at 0.
  return WalkStore(w, 0, w.size, flag ? 1 : 0, 0, false, 0);
}

// Here the flag argument of the stored kind carries the object's kind. Zero is refused; of the
// others only 15 and 34 have numbers to convert.
bool OneObject(Handle h, int16_t objectKind, int16_t toMemory) {
  if (objectKind == 0) return false;
  if (objectKind != 15 && objectKind != 34) return true;
  Locked l(h);
  const int64_t size = l.size();
  // The length is capped at one item of template -135. Without the cap a longer handle would be
  // refused as no whole number of items, or converted as several.
  if (objectKind == 15)
    return SwapRecordByTemplate(l.data(), int32_t(std::min<int64_t>(size, 144)), -135, toMemory);
  return ObjectData(l.data(), size, toMemory);
}

// Four numbers at fixed places; the last ends at 60, so a shorter handle fails.
bool AxisRecord(Handle h, int16_t toMemory) {
  Locked l(h);
  for (int off : {6, 16, 40, 50})
    if (!ConvertAt(l.data(), l.size(), off, toMemory)) return false;
  return true;
}

bool KindWithinLock(int16_t kind, Handle handle, int16_t flag, int16_t toMemory) {
  switch (kind) {
    case 2: return ChartData(handle, flag, toMemory);
    case 5: return SettingsStore(handle, flag, toMemory);
    case 10: return OneObject(handle, flag, toMemory);
    case 18: return AxisRecord(handle, toMemory);
    case 30: return PageLayers(handle, flag, toMemory);
    default: return true;
  }
}

}  // namespace

int16_t SettingsRecordExtendedTemplate(int32_t id) {
  for (const MapEntry& e : kSettingsMap)
    if (id >= e.first && id <= e.last) return e.templateId;
  return 0;
}

// Changes one field that must have ten bytes, whichever way it goes. It cannot tell which form the
// field is in, so converting twice in the same direction spoils the number. A double keeps 53
// significant bits against 64, so a round trip may lose the lowest ones.
void ConvertExtended(uint8_t* field, int16_t toMemory) {
  if (toMemory) {
    // This works on the stored bytes, so it has to come before they are decoded and overwritten.
    pwbytes::ApplyZeroExponentWordRuleLE(field);
    pwbytes::PutF64LE(field, pwbytes::ExtendedFromBytesLE(field));
  } else {
    pwbytes::ExtendedToBytesLE(pwbytes::GetF64LE(field), field);
  }
}

// Counts users and ties the index to them: the first acquire builds it, the last release frees it,
// and calls in between only change the count.
bool UseExtendedTemplates(int16_t acquire) {
  gUsers = int16_t(gUsers + (acquire ? 1 : -1));
  if (gUsers < 0) return false;
  if (acquire && gUsers == 1) {
    if (gIndex || gPublished) return false;
    Handle h = pwml_NewHandleClear(kTemplateCount * int32_t(sizeof(int16_t)));
    if (!h) return false;
    pwml_HLock(h);
    auto* index = reinterpret_cast<int16_t*>(*h);
    int32_t pos = 0;
    for (int32_t k = 0; k < kTemplateCount && pos < kExtendedTemplateValues; ++k) {
      // Records where each template's size word stands. The first template takes 9 values and the
      // second 10, so the positions begin 0, 9, 19.
      index[k] = int16_t(pos);
      while (pos < kExtendedTemplateValues && kExtendedTemplates[pos] != kTemplateEnd) ++pos;
      ++pos;
    }
    pwml_HUnlock(h);
    gIndex = h;
    return true;
  }
  // Both pointers are cleared with the handle, so that nothing points into the freed block and the
  // next first acquire can build again.
  if (!acquire && gUsers == 0) {
    if (!gIndex) return false;
    if (gPublished) pwml_HUnlock(gIndex);
    pwml_DisposeHandle(gIndex);
    gIndex = nullptr;
    gPublished = nullptr;
  }
  return true;
}

// Publishes or withdraws the index. Locks do not nest: locking twice fails, as does unlocking when
// not locked. An index missing at this point is built by an acquire that is not released here, so
// it outlives the unlock.
bool LockExtendedTemplates(int16_t lock) {
  if (!gIndex && !UseExtendedTemplates(1)) return false;
  // An acquire that is not the first answers true without building anything, so the handle itself
  // has to be tested.
  if (!gIndex) return false;
  if (lock) {
    if (gPublished) return false;
    pwml_HLock(gIndex);
    // The pointer is taken only after the lock, since an unlocked block may move.
    gPublished = reinterpret_cast<const int16_t*>(*gIndex);
    return true;
  }
  if (!gPublished) return false;
  pwml_HUnlock(gIndex);
  gPublished = nullptr;
  return true;
}

// Answers the bytes an element takes: n for n bytes passed over, 10 for a field, the size word for
// a template. It gives -1 while the index is not locked and 0 for unknown ids; callers treat both
// as failure.
int32_t ExtendedTemplateSize(int32_t id) {
  if (!gPublished) return -1;
  if (id >= 0) return id;
  if (id == kExtendedField) return 10;
  if (IsTemplateId(id)) return kExtendedTemplates[TemplateStart(id)];
  return 0;
}

// Converts a record of one or more items of the same template. Ids below kTemplateEnd go to the
// special layouts, and ids of 0 or more mean there is nothing to convert. It needs the index
// locked by the caller.
bool SwapRecordByTemplate(void* data, int32_t length, int32_t id, int16_t toMemory) {
  if (!gPublished) return false;
  auto* p = static_cast<uint8_t*>(data);
  if (id < kTemplateEnd) return SpecialLayout(p, length, id, toMemory);
  if (id >= 0) return true;
  if (length < 0 || (!p && length > 0)) return false;
  const int32_t size = ExtendedTemplateSize(id);
  if (size <= 0) return false;
  // Longer than one item: whole items only.
  if (length > size && length % size != 0) return false;
  // A record shorter than one item counts as one partial item. For template -109, of 32 bytes, a
  // length of 64 gives two items and 20 gives one partial item, while 40 has been refused above.
  const int32_t items = std::max(length / size, 1);
  for (int32_t i = 0; i < items; ++i) {
    uint8_t* item = p + int64_t(i) * size;
    const int32_t itemLength = std::min(size, length - i * size);
    if (IsTemplateId(id)) {
      if (!WalkTemplate(item, itemLength, id, toMemory, 0)) return false;
    } else if (id == kExtendedField) {
      // A field shorter than ten bytes is not touched.
      if (itemLength >= 10) ConvertExtended(item, toMemory);
    } else {
      return false;
    }
  }
  return true;
}

// Kinds other than these five succeed untouched, even with a null handle. The lock does not nest,
// so this fails if the caller already holds it.
bool SwapRecordByKind(int16_t kind, Handle handle, int16_t flag, int16_t toMemory) {
  if (!LockExtendedTemplates(1)) return false;
  bool ok = true;
  if (kind == 2 || kind == 5 || kind == 10 || kind == 18 || kind == 30)
    ok = handle && *handle && KindWithinLock(kind, handle, flag, toMemory);
  // The unlock stands first so that it runs after a failure too; the other way round, a failed
  // record would leave the index locked and the next call would be refused.
  return LockExtendedTemplates(0) && ok;
}

// Converts a copy and leaves the source alone where it can. The answer may be the handle passed
// in, for kinds not handled here or when no copy could be made, so the caller must compare before
// disposing of either. Null means failure.
Handle CopySwappedRecord(int16_t kind, Handle handle, int16_t flag, int16_t toMemory) {
  if (kind != 2 && kind != 5 && kind != 10 && kind != 13 && kind != 18) return handle;
  if (!handle) return nullptr;
  Handle copy = handle;
  if (pwml_HandToHand(&copy) != noErr || !copy || copy == handle) {
    const Size size = pwml_GetHandleSize(handle);
    copy = pwml_NewHandle(size);
    if (copy) {
      // The source is dereferenced only now, because allocating the copy may have moved its block.
      if (size) pwml_BlockMove(*handle, *copy, size);
    } else {
      // With no memory for a copy, the source itself is converted in place and returned.
      copy = handle;
    }
  }
  if (!SwapRecordByKind(kind, copy, flag, toMemory)) {
    // Only a copy made here is disposed of; the source still belongs to the caller.
    if (copy != handle) pwml_DisposeHandle(copy);
    return nullptr;
  }
  return copy;
}

bool SwapLayoutRecordNumbers(int16_t kind, void* data, int32_t length, int16_t toMemory) {
  if (!LockExtendedTemplates(1)) return false;
  bool ok;
  switch (kind) {
    case 0:
    case 1:
    // Template 0 converts nothing and succeeds, so these kinds come back unchanged.
    case 8: ok = SwapRecordByTemplate(data, length, 0, toMemory); break;
    case 2:
    case 3:
    case 5: ok = true; break;
    case 4: ok = SwapRecordByTemplate(data, length, -136, toMemory); break;
    case 7: ok = SwapRecordByTemplate(data, length, -142, toMemory); break;
    default: ok = false; break;
  }
  ok = LockExtendedTemplates(0) && ok;
  // Unknown kinds and failed conversions are reported as well as returned; a failure to lock at
  // the top returns without a report.
  if (!ok) ReportError(51, 0);
  return ok;
}

bool ConvertPreferenceNumbers(Handle preferences, int16_t toMemory) {
  if (!preferences || !*preferences) return false;
  const int64_t size = pwml_GetHandleSize(preferences);
  auto* d = reinterpret_cast<uint8_t*>(*preferences);
  // A handle without a full first word, or with 21 or less in it, is left as it is and counts as
  // success.
  if (size < 4 || pwbytes::GetI32LE(d) <= 21) return true;
  // The second field ends at 784 + 10 = 794.
  if (size < 794) return false;
  ConvertExtended(d + 768, toMemory);
  ConvertExtended(d + 784, toMemory);
  return true;
}

// Needs no template index. The fields lie 16 bytes apart, but the places at 104 and 168 are passed
// over. No length is passed in, so the caller must make sure that the record reaches byte 210.
void ConvertNineExtendedFields(void* record, int16_t toMemory) {
  auto* d = static_cast<uint8_t*>(record);
  for (int off : {40, 56, 72, 88, 120, 136, 152, 184, 200}) ConvertExtended(d + off, toMemory);
}

int16_t ExtendedTemplateUsers() { return gUsers; }
bool ExtendedTemplatesLocked() { return gPublished != nullptr; }

// Drops the index whatever the use count says, so users still counted must acquire again.
void ResetExtendedTemplates() {
  if (gIndex) {
    if (gPublished) pwml_HUnlock(gIndex);
    pwml_DisposeHandle(gIndex);
  }
  gIndex = nullptr;
  gPublished = nullptr;
  gUsers = 0;
}

}  // namespace pwextended
