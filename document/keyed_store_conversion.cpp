/*
 * Converts keyed stores, and the settings records inside them, between byte orders in place.
 * WalkBlock checks a block's header, converts its index, recurses into entries with negative keys
 * and hands the other records to a callback, which picks a field layout from the record's ids, the
 * block level and the store version. The converters reach record bytes through Span, whose failure
 * is sticky, so a chain of conversions needs one check at its end. A result of 0 stops the whole
 * walk, and parts already converted stay converted. Chart stores get a second pass over their axis
 * titles, which reads the store in its converted form.
 */
#include "document/keyed_store_conversion.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "core/keyed_store.h"
#include "document/byte_order.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace pwbyteorder {

namespace {

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU16LE;

// Version 50 is the boundary: from it on, records use the wider layouts and sparse index entries
// take 8 bytes instead of 6.
bool New(int16_t version) { return version >= 50; }

// A bounded view of one record: a field outside it fails the view before any byte is touched.
class Span {
 public:
  // A negative length becomes 0, so every access that needs a byte then fails instead of passing
  // the bounds test.
  Span(uint8_t* base, int64_t length, int16_t version)
      : base_(base), length_(std::max<int64_t>(length, 0)), version_(version) {}
  bool ok() const { return ok_; }
  int16_t Result() const { return ok_ ? 1 : 0; }
  int64_t length() const { return length_; }
  uint8_t* at(int64_t off) const { return base_ + off; }
  // Once a check has failed, every later one answers false, even for a range that would fit. The
  // sum is taken in 64 bits, so an offset plus a large count times its entry size cannot wrap back
  // into range.
  bool Fits(int64_t off, int64_t n) {
    if (off < 0 || n < 0 || off + n > length_) ok_ = false;
    return ok_;
  }
  // A count of zero or less converts nothing and does not fail the view, so callers must reject a
  // negative count themselves.
  Span& I(int64_t off, int32_t size, int64_t count = 1) {
    if (count > 0 && Fits(off, int64_t(size) * count)) SwapItemBytes(at(off), size, int32_t(count));
    return *this;
  }
  Span& F8(int64_t off) {
    if (Fits(off, 8)) SwapDoubleField(at(off), 1);
    return *this;
  }
  // The view also fails when the template conversion itself reports failure, not just when the
  // range lies outside the record.
  Span& T(int64_t off, int32_t id, int32_t len) {
    if (Fits(off, len) && !SwapByResourceTemplate(at(off), len, id, version_)) ok_ = false;
    return *this;
  }
  // The readers answer 0 once the view has failed, so a 0 means something only while ok() holds.
  // They read little-endian, so a multi-byte field has to be converted first.
  int32_t U8(int64_t off) { return Fits(off, 1) ? *at(off) : 0; }
  int32_t I16(int64_t off) { return Fits(off, 2) ? GetI16LE(at(off)) : 0; }
  int32_t I32(int64_t off) { return Fits(off, 4) ? GetI32LE(at(off)) : 0; }
  // A 16-bit count converted and read, whose entries must fit.
  int32_t Count(int64_t off, int64_t entriesAt, int64_t entrySize) {
    // Converting before reading makes the count usable at once. A failure answers 0, so a caller's
    // loop over the entries does not run.
    I(off, 2);
    const int32_t n = I16(off);
    if (n < 0) ok_ = false;
    if (ok_) Fits(entriesAt, int64_t(n) * entrySize);
    return ok_ ? n : 0;
  }
  void Fail() { ok_ = false; }
  int16_t version() const { return version_; }

 private:
  uint8_t* base_;
  int64_t length_;
  int16_t version_;
  bool ok_ = true;
};

// ---- the walker ----

struct Walk {
  Handle handle;
  KeyedRecordProc callback;
  // True when the store arrives in the foreign order and is to become readable; false when a
  // readable store is being turned into the foreign order.
  bool swapFirst;
  int16_t version;
};

constexpr int32_t kHeader = 16;
// The root is depth 0 and a block at depth 5 may not nest further, which bounds the recursion on
// malformed stores.
constexpr int kMaxNesting = 5;

// Converts a value of size bytes at p and answers it in host order.
int32_t ConvertAndRead(uint8_t* p, int32_t size, bool swapFirst) {
  // A 2-byte value comes back sign-extended, so callers that need an unsigned count or size cast
  // it again.
  auto read = [&] { return size == 2 ? int32_t(GetI16LE(p)) : GetI32LE(p); };
  if (swapFirst) {
    SwapItemBytes(p, size, 1);
    return read();
  }
  // On the way out the value must be read before the swap, since afterwards the bytes no longer
  // hold a usable number.
  const int32_t v = read();
  SwapItemBytes(p, size, 1);
  return v;
}

// Both block and limit are offsets from the start of the handle, not pointers, so they stay valid
// if the handle's memory moves. The parent matters only from level 2 on; at levels 0 and 1 a
// record's own key is passed as its parent.
int16_t WalkBlock(const Walk& w, int64_t block, int64_t limit, int16_t level, int32_t parent,
                  bool nested, int depth) {
  // The header must lie inside what holds it: the handle for the root, its record when nested.
  if (block < 0 || block + kHeader > limit) return 0;
  uint8_t* b = reinterpret_cast<uint8_t*>(*w.handle) + block;
  // Read as unsigned, so a size with its top bit set becomes a large number and fails the limit
  // test below, rather than turning negative.
  const int64_t size = uint32_t(ConvertAndRead(b, 4, w.swapFirst));
  const uint8_t layout = b[4];
  const int32_t growth = ConvertAndRead(b + 6, 2, w.swapFirst);
  const int32_t count = uint16_t(ConvertAndRead(b + 8, 2, w.swapFirst));
  const int16_t firstKey = int16_t(ConvertAndRead(b + 10, 2, w.swapFirst));
  const int64_t spare = uint32_t(ConvertAndRead(b + 12, 4, w.swapFirst));
  if ((layout != kKeyedStoreSparse && layout != kKeyedStoreDense) || (growth & 1)) return 0;
  if (size < kHeader || block + size > limit || spare > size - kHeader) return 0;
  // The spare bytes lie at the block's end, so the last record stops at used and not at size.
  const int64_t used = size - spare;
  const bool dense = layout == kKeyedStoreDense;
  // A dense entry is a 4-byte offset alone, its key implied by position. A sparse entry holds a
  // 2-byte key and an offset at 4 in the 8-byte form, or at 2 in the 6-byte form.
  const int32_t entry = dense ? 4 : New(w.version) ? 8 : 6;
  const int32_t offField = dense ? 0 : New(w.version) ? 4 : 2;
  // Three sparse entries of 8 bytes give 16 + 24 = 40, the lowest offset a record may have in that
  // block.
  const int64_t indexEnd = kHeader + int64_t(count) * entry;
  if (indexEnd > used) return 0;

  // The tables are converted before they are read.
  std::vector<int16_t> keys(static_cast<size_t>(count));
  // Each entry may be converted only once, so keys and offsets are kept here. Finding a record's
  // end needs the offsets of later entries, which on the way out are already in the foreign order
  // in the block.
  std::vector<int64_t> offsets(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* e = b + kHeader + int64_t(i) * entry;
    keys[size_t(i)] = dense ? int16_t(firstKey + i) : int16_t(ConvertAndRead(e, 2, w.swapFirst));
    offsets[size_t(i)] = uint32_t(ConvertAndRead(e + offField, 4, w.swapFirst));
  }

  for (int32_t i = 0; i < count; ++i) {
    const int64_t off = offsets[size_t(i)];
    // A zero offset marks a key without a record; it is also passed over in the search for the
    // next record's start.
    if (off == 0) continue;
    int64_t end = used;
    // Records store no length of their own: each runs to the next nonzero offset. With offsets 40,
    // 0 and 64, the first record is 24 bytes long.
    for (int32_t j = i + 1; j < count; ++j)
      if (offsets[size_t(j)] != 0) {
        end = offsets[size_t(j)];
        break;
      }
    // This forces the offsets to ascend in index order. Two equal offsets are accepted and make
    // the earlier record empty.
    if (off < indexEnd || off > end || end > used) return 0;
    const int16_t key = keys[size_t(i)];
    // A negative key marks a nested block, whose header must fit inside this entry's bytes.
    if (key < 0) {
      if (depth >= kMaxNesting) return 0;
      // A walk begun at level 0 stays at 0 throughout, while one begun at 1 counts up. From level
      // 1, key -97 opens a level 2 block with parent 97, and blocks nested deeper keep 97 as
      // parent.
      const int16_t next = level == 0 ? 0 : int16_t(level + 1);
      const int32_t family = level <= 1 ? -int32_t(key) : parent;
      if (!WalkBlock(w, block + off, block + end, next, family, true, depth + 1)) return 0;
      // A nested walk does not move the handle, but the block pointer is taken afresh anyway.
      b = reinterpret_cast<uint8_t*>(*w.handle) + block;
      continue;
    }
    // Key 0 in a nested block holds a count and that many 16-bit values. It is handled here and
    // does not reach the callback.
    if (key == 0 && nested) {
      Span path(b + off, end - off, w.version);
      path.I(0, 2);
      const int32_t n = path.I16(0);
      if (!path.ok() || n < 1 || n > kKeyedStoreMaxPath) return 0;
      path.I(2, 2, n);
      if (!path.ok()) return 0;
      continue;
    }
    const int16_t itemParent = level <= 1 ? key : int16_t(parent);
    // The handle is locked while the callback holds a raw pointer into it. Restoring the saved
    // state, rather than unlocking, keeps a lock the caller may already have had.
    const int8_t state = pwml_HGetState(w.handle);
    pwml_HLock(w.handle);
    uint8_t* data = reinterpret_cast<uint8_t*>(*w.handle) + block + off;
    const int16_t ok = w.callback(data, int32_t(end - off), key, itemParent, level, w.version);
    pwml_HSetState(w.handle, state);
    if (!ok) return 0;
    // The lock is back to its former state here, so the block pointer is derived again before the
    // next use.
    b = reinterpret_cast<uint8_t*>(*w.handle) + block;
  }
  return 1;
}

// ---- settings record pieces ----

// A cell or settings value by its flag byte.
void ValueByFlags(Span& s, int64_t off, int32_t flags) {
  // Bit 0x80 overrides the others and leaves the value alone. Bit 0x10 is tested before 0x40, so
  // flags 0x50 convert both the 10-byte number and the 2-byte field after it.
  if (flags & 0x80) return;
  if (flags & 0x10) s.I(off, 10).I(off + 10, 2);
  else if (flags & 0x40) s.I(off, 10);
}

// One style-run list from off; answers the offset of its end byte, or -1.
int64_t StyleRunList(Span& s, int64_t off) {
  // Take the bytes 07 00 00 04, four data bytes and 00. Tag 7 has a length word of 4, so its data
  // starts at 4 and is converted as one 4-byte value; the next tag is read at 8, is zero, and 8 is
  // the answer.
  int64_t p = off;
  for (;;) {
    const int32_t tag = s.U8(p);
    if (!s.ok()) return -1;
    // Only the low seven bits decide the end, so 0x80 ends the list just as 0x00 does. A list that
    // reaches the end of the record without such a byte fails.
    if ((tag & 0x7F) == 0) return p;
    if (!s.Fits(p, 2)) return -1;
    SwapItemBytes(s.at(p), 2, 1);
    // A tag with the high bit set is a bare 2-byte entry, with no length word or data.
    if (tag & 0x80) {
      p += 2;
      continue;
    }
    // The swap above has exchanged the two bytes, so the one that followed the tag now stands
    // first. The tag itself was saved before the swap.
    const int32_t sub = *s.at(p);
    s.I(p + 2, 2);
    int64_t len = uint16_t(s.I16(p + 2));
    if (!s.ok()) return -1;
    // Tag 1 carries no data whatever its length word says, so the next entry begins right after
    // that word.
    if (tag == 1) len = 0;
    const int64_t data = p + 4;
    // An entry's data stays inside its record.
    if (!s.Fits(data, len)) return -1;
    // A view of just this entry's data makes a length too short for its tag fail, instead of
    // converting bytes of the next entry.
    Span d(s.at(data), len, s.version());
    switch (tag) {
      case 5:
        if (sub == 2) d.I(0, 2);
        else if (sub == 3) d.I(0, 2, 2);
        else if (sub == 1 || sub == 4) d.I(0, 10);
        break;
      case 7:
      case 16: d.I(0, 4); break;
      case 14: d.I(0, 2); break;
      default: break;
    }
    if (!d.ok()) return -1;
    p = data + len;
  }
}

int16_t MainChartRecord(uint8_t* data, int32_t length, int16_t version) {
  const bool isNew = New(version);
  const int32_t converted = isNew ? 4120 : 2810;
  if (length < converted) return 0;
  // The work is done on a copy, so a failure part way leaves the caller's record as it was. Bytes
  // beyond the converted size are not touched.
  std::vector<uint8_t> copy(data, data + converted);
  Span s(copy.data(), converted, version);
  s.I(0, 2, 4);
  if (isNew) {
    s.T(8, -44, 20).I(28, 4);
    ValueByFlags(s, 40, s.U8(32));
    ValueByFlags(s, 560, s.U8(552));
    s.I(1072, 10).I(1088, 10).I(1104, 2).I(1106, 2).T(1112, -12, 80);
    // Seven parts of 216 bytes from 1192 end at 2704, where the next field starts. In the older
    // layout, seven of 162 from 628 end at 1762.
    for (int i = 0; i < 7; ++i) s.T(1192 + 216 * i, -14, 216);
    s.I(2704, 2).I(2706, 2);
    for (int off : {2712, 2928, 3144, 3360}) s.T(off, -14, 216);
    for (int off : {3784, 3808, 3832, 3856, 3880, 3904}) s.T(off, -51, 24);
    s.I(3928, 2).T(3932, -4, 32).I(3964, 4).I(3968, 4).I(3972, 2).I(3974, 2).I(3976, 2);
    s.T(3984, -95, 96).T(4080, -46, 8).I(4088, 2).I(4090, 2);
  } else {
    s.T(8, -173, 18).I(26, 4);
    ValueByFlags(s, 32, s.U8(30));
    ValueByFlags(s, 290, s.U8(288));
    s.I(546, 10).I(556, 10).I(566, 2).I(568, 2).T(570, -174, 58);
    for (int i = 0; i < 7; ++i) s.T(628 + 162 * i, -176, 162);
    s.I(1762, 2).I(1764, 2);
    for (int off : {1766, 1928, 2090, 2252}) s.T(off, -176, 162);
    for (int off : {2526, 2550, 2574, 2598, 2622, 2646}) s.T(off, -177, 24);
    s.I(2670, 2).T(2672, -168, 26).I(2698, 4).I(2702, 4).I(2706, 2).I(2708, 2).I(2710, 2);
    s.T(2712, -178, 60).T(2772, -46, 8).I(2780, 2).I(2782, 2);
  }
  if (!s.ok()) return 0;
  std::memcpy(data, copy.data(), size_t(converted));
  return 1;
}

// Entries after a converted count at 0, each by a template.
int16_t CountedTemplates(Span s, int32_t entrySize, int32_t templateId) {
  // The entries follow the count word without padding, so three entries of 6 bytes need a record
  // of at least 20.
  const int32_t n = s.Count(0, 2, entrySize);
  for (int32_t i = 0; i < n && s.ok(); ++i) s.T(2 + int64_t(i) * entrySize, templateId, entrySize);
  return s.Result();
}

// ---- the store callbacks ----

int16_t SettingsRecordCallback(void* data, int32_t length, int32_t templateId, int16_t version) {
  // These two cases differ: a record with nothing to convert is accepted as it stands, while an id
  // without a template fails the record and ends the walk.
  if (templateId == kSettingsNothing) return 1;
  if (templateId == kSettingsNoTemplate) return 0;
  return ConvertSettingsRecord(data, length, templateId, version);
}

int16_t DataReferenceRecord(void* data, int32_t length, int16_t itemId, int16_t, int16_t,
                            int16_t version) {
  Span s(static_cast<uint8_t*>(data), length, version);
  const bool isNew = New(version);
  if (itemId == 1) {
    if (length < (isNew ? 8 : 4)) return 0;
    s.I(0, 2, 2);
    // A shorter record is valid too and has just its first two words converted.
    if (isNew && length >= 16) {
      s.I(8, 2).I(10, 2).I(12, 2);
      const int32_t c = s.I16(12);
      if (c < 0) return 0;
      // The count stands for groups of four values: a count of 2 converts eight 4-byte values,
      // from 14 to 46. The older layout has 2-byte values from 10, ending at 26.
      s.I(14, 4, 4 * int64_t(c));
    } else if (!isNew && length >= 10) {
      s.I(4, 2).I(6, 2).I(8, 2);
      const int32_t c = s.I16(8);
      if (c < 0) return 0;
      s.I(10, 2, 4 * int64_t(c));
    }
    return s.Result();
  }
  const int32_t size = isNew ? 20 : 12;
  const int32_t n = s.Count(0, 2, size);
  for (int32_t i = 0; i < n && s.ok(); ++i) {
    const int64_t e = 2 + int64_t(i) * size;
    s.I(e, 2).I(e + 2, 2);
    // After two words, an entry holds four 4-byte values (20 bytes in all) or, in the older
    // layout, one 8-byte double (12 bytes).
    if (isNew) s.I(e + 4, 4, 4);
    else s.F8(e + 4);
  }
  return s.Result();
}

int16_t Template94Record(void* data, int32_t length, int16_t, int16_t, int16_t, int16_t version) {
  return ConvertSettingsRecord(data, length, New(version) ? -94 : -167, version);
}

int16_t Template95Record(void* data, int32_t length, int16_t, int16_t, int16_t, int16_t version) {
  return ConvertSettingsRecord(data, length, -95, version);
}

int16_t StyleRunRecord(void* data, int32_t length, int16_t, int16_t, int16_t, int16_t version) {
  return ConvertSettingsRecord(data, length, -256, version);
}

int16_t TextRecord(void* data, int32_t length, int16_t, int16_t, int16_t, int16_t version) {
  const int32_t head = New(version) ? 24 : 20;
  if (length < head) return 0;
  Span s(static_cast<uint8_t*>(data), length, version);
  s.I(0, 4, 4).I(16, 2).I(18, 2);
  const int32_t t = s.I16(16), v = s.I16(18);
  // The 2-byte values come first and the single bytes follow them, needing no conversion. With v =
  // 3 and t = 5 behind a 24-byte head, the record must hold at least 35 bytes.
  if (t < 0 || v < 0 || !s.Fits(head, 2 * int64_t(v) + t)) return 0;
  s.I(head, 2, v);
  return s.Result();
}

int16_t EntryRecord44(void* data, int32_t length, int16_t, int16_t, int16_t, int16_t version) {
  Span s(static_cast<uint8_t*>(data), length, version);
  // Just the first three words of each 44-byte entry are converted. A remainder shorter than an
  // entry is left alone and is no error.
  for (int32_t i = 0; i < length / 44; ++i) s.I(44 * int64_t(i), 2, 3);
  return s.Result();
}

// The cell-process store inside record 285.
int16_t CellProcessRecord(void* data, int32_t length, int16_t itemId, int16_t, int16_t,
                          int16_t version) {
  const bool isNew = New(version);
  if (itemId == 1) {
    // A record of another size is accepted unconverted, so it does not stop the walk of the store
    // around it.
    if (length != (isNew ? 8 : 4)) return 1;
    return ConvertSettingsRecord(data, length, -142, version);
  }
  if (length != (isNew ? 20 : 8)) return 1;
  return ConvertSettingsRecord(data, length, -143, version);
}

// The record's bytes are a complete store, but the walker works on a handle, so they are copied
// into a temporary one. They are copied back only on success, and the handle is disposed either
// way.
int16_t CellProcessStore(void* data, int32_t length, int16_t version) {
  Handle copy = pwml_NewHandle(length);
  if (!copy) return 0;
  if (length > 0) std::memcpy(*copy, data, size_t(length));
  const int16_t ok = WalkKeyedStore(copy, 0, 0, &CellProcessRecord, 1, version);
  if (ok && length > 0) std::memcpy(data, *copy, size_t(length));
  pwml_DisposeHandle(copy);
  return ok;
}

constexpr int16_t kCellProcessRecord = 285;

int16_t ChartSettingsRecord(void* data, int32_t length, int16_t itemId, int16_t parentId,
                            int16_t level, int16_t version) {
  // Empty records are accepted before any id is looked at, so they pass even under an id that
  // would be refused.
  if (length == 0) return 1;
  const ServiceCallbacks& cb = Callbacks();
  if (level == 1 && cb.isChartRecordOfTemplate93 && cb.isChartRecordOfTemplate93(parentId))
    return ConvertSettingsRecord(data, length, -93, version);
  // Level 3 lies two nested blocks below the top. Parents 110, 212 and 239 are kept out of this
  // rule and go on to the template table.
  if (level == 3 && parentId != 110 && parentId != 212 && parentId != 239 &&
      cb.isConvertedSettingsRecord && cb.isConvertedSettingsRecord(parentId)) {
    const bool partRecord = itemId == 1 && cb.recordHasProperty &&
                            (cb.recordHasProperty(parentId, 37) || cb.recordHasProperty(parentId, 31));
    return ConvertSettingsRecord(data, length, partRecord ? -92 : -258, version);
  }
  if (parentId == kCellProcessRecord) {
    if (itemId == 1) return CellProcessStore(data, length, version);
    if (itemId == 2) {
      TextAlert(kAlertMessageText, "Unexpected Process Data ID:  PROC_CELLS_ID");
      return 0;
    }
    // At level 1 the walk passes a record's key as both ids, so a top-level record 285 gets past
    // this test and takes template -107 from the table.
    if (itemId != kCellProcessRecord) return 0;
  }
  if (parentId < 0 || parentId > kLastSettingsRecordId) return 0;
  return SettingsRecordCallback(data, length, SettingsRecordTemplate(parentId), version);
}

constexpr int16_t kAxisTitleRecord = -42;
constexpr int32_t kAxisTitleSize = 184;
constexpr uint32_t kGeneralTitlesMoved = 0x4;

// The general record asks for the axis titles' texts to move down over their count word.
int16_t RewriteAxisTitles(Handle handle, int16_t version) {
  const ServiceCallbacks& cb = Callbacks();
  if (New(version)) {
    uint8_t general[80] = {};
    if (!cb.keyedStoreGet || cb.keyedStoreGet(handle, 0, 1, general, 80) != 0) return 0;
    // The flag word is at 4 in this layout and at 2 in the older one. It reads correctly only
    // after the general record has been converted.
    if (!(pwbytes::GetU32LE(general + 4) & kGeneralTitlesMoved)) return 1;
    if (!cb.getChartRecord || !cb.setChartRecord) return 0;
    const int32_t block = KeyedStoreFind(handle, 0, kAxisTitleRecord);
    // The negative key names a nested block with the titles under keys 1 to 6. A store without
    // that block has nothing to rewrite, which counts as success.
    if (block <= 0) return 1;
    for (int16_t sub = 1; sub <= 6; ++sub) {
      // Only titles the store holds: an absent one would be read as its defaults.
      if (KeyedStoreFind(handle, block, sub) <= 0) continue;
      uint8_t title[kAxisTitleSize] = {};
      const PWStatus read = cb.getChartRecord(kAxisTitleRecord, sub, 0, title, kAxisTitleSize);
      // A positive status fails the conversion, while a negative one just passes over this title.
      if (read > 0) return 0;
      if (read != 0) continue;
      // The cap of 63 keeps the move and its terminator inside the title: 126 bytes land at 40 to
      // 166 and the zero takes 166 and 167. With n = 3, bytes 42 to 48 move to 40 and the zero
      // goes to 46.
      const int32_t n = std::min<int32_t>(title[40], 63);
      // The count byte's word gives way to the characters, two bytes each.
      std::memmove(title + 40, title + 42, size_t(2 * n));
      pwbytes::PutU16LE(title + 40 + 2 * n, 0);
      if (cb.setChartRecord(kAxisTitleRecord, sub, 0, title, kAxisTitleSize) != 0) return 0;
    }
    return 1;
  }
  uint8_t general[58] = {};
  if (KeyedStoreGetV4(handle, 0, 1, general, 58) != 0) return 0;
  if (!(pwbytes::GetU32LE(general + 2) & kGeneralTitlesMoved)) return 1;
  const int32_t block = KeyedStoreFindV4(handle, 0, kAxisTitleRecord);
  if (block <= 0) return 1;
  for (int16_t key = 1; key <= 6; ++key) {
    if (KeyedStoreFindV4(handle, block, key) <= 0) continue;
    uint8_t title[114] = {};
    if (KeyedStoreGetV4(handle, block, key, title, 114) > 0) return 0;
    if (KeyedStorePutV4(handle, block, key, title, 114) != 0) return 0;
  }
  return 1;
}

// Both ends are inclusive and the first matching row wins: id 5 falls in the row for 3 to 9 and
// gets -15.
struct TemplateRange {
  int16_t first, last;
  int32_t templateId;
};

constexpr int32_t N = kSettingsNothing;

// Settings record id to template id.
constexpr TemplateRange kSettingsTemplates[] = {
    {0, 0, N},         {1, 1, -12},       {2, 2, -14},       {3, 9, -15},       {10, 15, -10},
    {16, 20, N},       {21, 21, -17},     {22, 22, -11},     {23, 27, -9},      {28, 32, N},
    {33, 37, -19},     {38, 40, N},       {41, 41, -4},      {42, 42, -20},     {43, 44, -16},
    {45, 45, 1002},    {46, 46, -22},     {47, 47, N},       {48, 49, -15},     {50, 51, -21},
    {52, 52, -15},     {53, 53, -21},     {54, 54, -23},     {55, 55, 1003},    {56, 56, -4},
    {57, 57, -25},     {58, 59, -23},     {60, 60, -11},     {61, 61, -9},      {62, 62, -26},
    {63, 63, -10},     {64, 65, -17},     {66, 66, -11},     {67, 67, -10},     {68, 68, -27},
    {69, 69, -16},     {70, 70, 1002},    {71, 71, -29},     {72, 72, -30},     {73, 73, -31},
    {74, 74, -32},     {75, 77, 1002},    {78, 79, -4},      {80, 80, 1011},    {81, 81, -4},
    {82, 84, -6},      {85, 85, -34},     {86, 87, -4},      {88, 88, -27},     {89, 89, -35},
    {90, 90, -36},     {91, 91, -37},     {92, 92, -38},     {93, 93, -39},     {94, 94, -32},
    {95, 95, 1012},    {96, 96, 1004},    {97, 97, -42},     {98, 98, -43},     {99, 99, -246},
    {100, 100, -44},   {101, 101, -253},  {102, 102, N},     {103, 104, -11},   {105, 106, -4},
    {107, 107, -254},  {108, 108, -46},   {109, 109, -47},   {110, 110, -48},   {111, 114, -11},
    {115, 115, -48},   {116, 116, 1004},  {117, 117, -12},   {118, 118, -4},    {119, 119, -30},
    {120, 121, -20},   {122, 123, -4},    {124, 124, -49},   {125, 125, 1014},  {126, 126, 1015},
    {127, 127, -55},   {128, 128, -21},   {129, 129, -15},   {130, 130, -16},   {131, 131, 1008},
    {132, 132, -57},   {133, 133, -58},   {134, 135, -4},    {136, 136, 1002},  {137, 137, 1009},
    {138, 138, -60},   {139, 139, -61},   {140, 140, -62},   {141, 141, -63},   {142, 142, -64},
    {143, 144, N},     {145, 145, -65},   {146, 146, -66},   {147, 147, N},     {148, 148, -2},
    {149, 149, -67},   {150, 150, 1010},  {151, 151, -4},    {152, 152, -69},   {153, 154, -4},
    {155, 155, -70},   {156, 156, -95},   {157, 157, -62},   {158, 158, -71},   {159, 159, -72},
    {160, 162, N},     {163, 163, -73},   {164, 164, -74},   {165, 165, -10},   {166, 166, -73},
    {167, 167, -74},   {168, 168, -10},   {169, 169, -73},   {170, 170, -74},   {171, 171, -10},
    {172, 172, -75},   {173, 176, -10},   {177, 180, -4},    {181, 182, -15},   {183, 183, -4},
    {184, 184, -76},   {185, 186, -4},    {187, 187, -77},   {188, 188, -78},   {189, 204, -4},
    {205, 205, -79},   {206, 206, -256},  {207, 208, N},     {209, 210, -256},  {211, 211, -80},
    {212, 212, -256},  {213, 213, -257},  {214, 214, N},     {215, 215, -81},   {216, 217, 1005},
    {218, 220, 1006},  {221, 222, 1005},  {223, 223, -82},   {224, 224, -83},   {225, 225, -84},
    {226, 226, -85},   {227, 227, -86},   {228, 228, -87},   {229, 229, -4},    {230, 230, -88},
    {231, 231, -255},  {232, 232, -89},   {233, 233, -73},   {234, 234, -74},   {235, 235, -10},
    {236, 236, -69},   {237, 238, -4},    {239, 239, -90},   {240, 240, -85},   {241, 241, -6},
    {242, 242, -16},   {243, 244, 1002},  {245, 245, -4},    {246, 246, N},     {247, 247, -85},
    {248, 248, -86},   {249, 249, 1007},  {250, 250, -85},   {251, 251, -63},   {252, 252, N},
    {253, 253, -4},    {254, 255, -141},  {256, 256, 1013},  {257, 257, -4},    {258, 258, 1013},
    {259, 260, -4},    {261, 261, 1002},  {262, 262, -259},  {263, 268, -96},   {269, 271, -97},
    {272, 272, -98},   {273, 273, -99},   {274, 274, 1016},  {275, 275, -101},  {276, 276, -102},
    {277, 277, -4},    {278, 279, N},     {280, 280, -103},  {281, 281, -104},  {282, 282, -105},
    {283, 283, N},     {284, 284, -106},  {285, 285, -107},  {286, 287, -4},    {288, 288, -99},
    {289, 289, -109},  {290, 290, -110},  {291, 292, -16},   {293, 294, -260},  {295, 296, N},
    {297, 297, -111},  {298, 298, -9},    {299, 299, -77},   {300, 300, -261},  {301, 303, -112},
    {304, 304, -71},   {305, 305, -72},   {306, 306, -71},   {307, 307, -72},   {308, 308, -4},
    {309, 309, -113},  {310, 310, -114},  {311, 311, -115},  {312, 312, -111},  {313, 313, 4},
    {314, 314, -117},  {315, 315, -262},  {316, 316, 1017},  {317, 317, -120},  {318, 318, -158},
    {319, 319, -263},  {320, 320, -160},  {321, 321, -161},  {322, 322, N},
};

}  // namespace

// Level 0 suits stores whose callbacks need only a record's own key; level 1 makes the walk track
// levels and parents. A null or empty handle, or a missing callback, answers 0. The handle's size
// bounds the root block.
int16_t WalkKeyedStore(Handle handle, int32_t blockOffset, int16_t level, KeyedRecordProc callback,
                       int16_t swapFirst, int16_t version) {
  if (!handle || !*handle || !callback) return 0;
  const Walk w{handle, callback, swapFirst != 0, version};
  return WalkBlock(w, blockOffset, pwml_GetHandleSize(handle), level, 0, false, 0);
}

int32_t SettingsRecordTemplate(int32_t id) {
  for (const TemplateRange& r : kSettingsTemplates)
    if (id >= r.first && id <= r.last) return r.templateId;
  return kSettingsNoTemplate;
}

bool IsSpecialSettingsTemplate(int32_t templateId) {
  // This range has to match the cases of ConvertSpecialSettingsRecord, which answers 0 for an id
  // it has no case for.
  return templateId <= -253 && templateId >= -263;
}

int16_t ConvertSpecialSettingsRecord(void* data, int32_t length, int32_t templateId,
                                     int16_t version) {
  auto* p = static_cast<uint8_t*>(data);
  Span s(p, length, version);
  if (length < 0 || (!p && length > 0)) return 0;
  switch (templateId) {
    case -253: return MainChartRecord(p, length, version);
    case -254: return CountedTemplates(s, 2, -45);
    case -255: {
      const int32_t size = New(version) ? 16 : 12;
      const int32_t n = s.Count(0, 2, size);
      for (int32_t i = 0; i < n && s.ok(); ++i) s.I(2 + int64_t(i) * size, 10).I(12 + int64_t(i) * size, 2);
      return s.Result();
    }
    // The list's end offset is 0 for an empty list, so success is tested with >= 0. Bytes after
    // the end byte are left alone.
    case -256: return StyleRunList(s, 0) >= 0 ? 1 : 0;
    case -257: {
      s.I(0, 2, 2).T(4, -79, 24);
      int64_t at = 28;
      for (int list = 0; list < 3 && s.ok(); ++list) {
        const int64_t end = StyleRunList(s, at);
        if (end < 0) return 0;
        // The list's trailing bytes run to a byte with its low seven bits set, or a zero byte.
        at = end + 1;
        // Nothing has to follow the third list, so the record may stop right at its end byte.
        if (list == 2) break;
        while (at < length && (*s.at(at) & 0x7F) != 0x7F && *s.at(at) != 0) ++at;
        if (at >= length) return 0;
        // Steps over the closing byte. With an end byte at 40 and the closing byte at 43, the next
        // list starts at 44.
        ++at;
      }
      return s.Result();
    }
    case -258: {
      // The entry size is inferred from the length, and 48 is tried first: 72 bytes make two
      // entries of 36, but 144 make three of 48 rather than four of 36.
      const int32_t size = length % 48 == 0 ? 48 : length % 36 == 0 ? 36 : 0;
      if (size == 0) return 0;
      for (int32_t i = 0; i < length / size && s.ok(); ++i) {
        const int64_t e = int64_t(i) * size;
        s.I(e, 4);
        // The leading 4-byte value is converted first, because its bit 0x40000000 decides which
        // template the next 32 bytes follow.
        s.T(e + 4, (uint32_t(s.I32(e)) & 0x40000000u) ? -6 : -4, 32);
        if (size == 48) s.I(e + 36, 4).I(e + 40, 4, 2);
      }
      return s.Result();
    }
    case -259:
      if (length < 4 || length % 4 != 0) return 0;
      return s.I(0, 4, length / 4).Result();
    case -260: {
      if (length % 2 != 0) return 0;
      const int32_t n = s.Count(0, 2, 2);
      return s.I(2, 2, n).Result();
    }
    case -261: return CountedTemplates(s, 6, -116);
    case -262: return CountedTemplates(s, 16, -2);
    // Unlike -259, this accepts an empty record and leaves up to three odd bytes at the end
    // unconverted.
    case -263: return s.I(0, 4, length / 4).Result();
    default: return 0;
  }
}

int16_t ConvertChartSettingsStore(Handle handle, int16_t version) {
  Handle* current = Callbacks().currentStore;
  const Handle saved = current ? *current : nullptr;
  // Level 1 is required here, since ChartSettingsRecord chooses templates by level and parent id.
  int16_t ok = WalkKeyedStore(handle, 0, 1, &ChartSettingsRecord, 1, version);
  if (ok) {
    // The titles are read and written through the current chart's store.
    if (current) *current = handle;
    ok = current ? RewriteAxisTitles(handle, version) : 0;
  }
  // The former current store is put back on success and failure alike, as other code shares that
  // pointer.
  if (current) *current = saved;
  return ok;
}

int16_t ConvertKeyedStoreKind(int16_t kind, Handle handle, int32_t count, int16_t version) {
  switch (kind) {
    case 3: return WalkKeyedStore(handle, 0, 0, &DataReferenceRecord, 1, version);
    case 4: return WalkKeyedStore(handle, 0, 0, &Template94Record, 1, version);
    case 5:
      // For kind 5 a nonzero count selects the chart settings form; zero means a flat store whose
      // records all use template -95.
      if (count != 0) return ConvertChartSettingsStore(handle, version);
      return WalkKeyedStore(handle, 0, 0, &Template95Record, 1, version);
    case 13: return WalkKeyedStore(handle, 0, 0, &StyleRunRecord, 1, version);
    case 15: return WalkKeyedStore(handle, 0, 0, &TextRecord, 1, version);
    case 28: return WalkKeyedStore(handle, 0, 0, &EntryRecord44, 1, version);
    default: return 0;
  }
}

namespace {

int16_t PlainRecord(void*, int32_t, int16_t, int16_t, int16_t, int16_t) { return 1; }

}  // namespace

int16_t SwapOffsetTableRecord(Handle handle, int16_t direction, char layout) {
  // The callback accepts each record untouched, so only what the walker itself converts is
  // swapped. A direction of 1 reads foreign order and any other value writes it. The layout is
  // passed as the version, so 50 and above selects 8-byte sparse entries.
  return WalkKeyedStore(handle, 0, 0, &PlainRecord, direction == 1 ? 1 : 0, int16_t(layout));
}

}  // namespace pwbyteorder
