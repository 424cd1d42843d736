/*
 * Reads, writes, declares and deletes the records of a chart's settings store, addressed by up to
 * three keys. GetChartRecord and SetChartRecord build a request for AccessChartRecord, which walks
 * from the root through the blocks under negative keys. A record it finds is read or goes to
 * WriteFound; a missing one goes to SupplyMissingChartRecord, for defaults or to be created. These
 * writes are noted in record 131 unless bulkWrite is set, whereas the handle functions go to the
 * store directly and note nothing. KeyedStoreError tells a missing key from a real failure.
 */
#include "chart/chart_settings_store.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/part_overrides.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "objects/object_record_offsets.h"
#include "platform/bytes.h"
#include "text/chart_record55_compare_seam.h"
#include "toolbox/memory.h"

namespace {

using pwbytes::GetI16LE;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

// The largest of the three record sizes that are compared: id 1 has 80 bytes, id 55 has 200 and id
// 2 has 216.
constexpr int32_t kAxisRecordBytes = 216;
// The largest record whose old and new contents change tracking compares.
constexpr int32_t kTrackedBytes = kAxisRecordBytes;

int16_t KeyAtLevel(const ChartRecordRequest& r) {
  return r.level == 1 ? r.id : r.level == 2 ? r.sub : r.subsub;
}

bool IsWrite(const ChartRecordRequest& r) { return (r.flags & kChartRequestWrite) != 0; }

// Keys that would land on a block's path record (key 0) or write bytes over a whole block.
PWStatus CheckKey(const ChartRecordRequest& r) {
  if (r.id == 0) return kStatusStoreBadKey;
  // Keys (-2, 0) may be read, as the family block itself, but not written. The next check refuses
  // (-2, -1) without a third key for reads too, since its second key names a block.
  if (r.id < 0 && r.sub == 0 && IsWrite(r)) return kStatusStoreBadKey;
  if (r.id < 0 && r.sub < 0 && r.subsub < 1) return kStatusStoreBadKey;
  return kStatusOK;
}

bool StopsHere(const ChartRecordRequest& r) {
  // A plain record (id 1 and above) is always at the root, whatever the other keys hold.
  if (r.id > 0) return true;
  // Keys (-2, 3) end at level 2, a record inside the family; (-5, -1, 2) pass through two blocks
  // and end at level 3. With (-2, 3, 4) the walk still ends at level 2, and the 4 is left for the
  // part override.
  if (r.sub >= 0) return r.level == 1 ? r.sub == 0 : r.level == 2;
  return r.level == 3;
}

// Record 131 is changed in place, so that tracking never moves the store.
PWStatus TrackChange(const uint8_t* newContent, int32_t id, const uint8_t* oldContent) {
  Handle store = CurrentChart().store;
  // The change record has to exist already: without it a write answers with an error unless
  // bulkWrite is set.
  const int32_t off = KeyedStoreFind(store, 0, kChartChangeRecordId);
  if (!off) return KeyedStoreError ? KeyedStoreError : kStatusNotFound;
  const int32_t size = KeyedStoreSize(store, 0, kChartChangeRecordId);
  uint8_t bytes[kChartChangeRecordSize];
  if (PWStatus s = KeyedStoreGet(store, 0, kChartChangeRecordId, bytes, sizeof bytes)) return s;
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = GetU32LE(bytes + 4 * i);

  // Ids other than 1, 2 and 55 are marked on each write, whether or not their bytes differ.
  bool setBit = true;
  if (id == 1) {
    setBit = false;
    if (oldContent) {
      // Changed flag bits add up over several writes: old 0x20 and new 0x4020 add 0x4000, and
      // setting the flag back does not take it out again.
      words[kChangeWordChartFlags] |= GetU32LE(oldContent + 4) ^ GetU32LE(newContent + 4);
      if (GetI16LE(oldContent) != GetI16LE(newContent)) words[kChangeWordChart] |= kChangeRebuildChart;
    } else {
      words[kChangeWordChartFlags] = 0xFFFFFFFFu;
      words[kChangeWordChart] |= kChangeRebuildChart;
    }
  } else if (id == 2) {
    if (oldContent) {
      words[kChangeWordAxisFlags] |= GetU32LE(oldContent + 32) ^ GetU32LE(newContent + 32);
      // The fields a build reads, in the order they are compared.
      static constexpr struct {
        int16_t at, width;
      } kFields[] = {{36, 4},  {40, 8},  {56, 8},  {72, 8},  {82, 2},  {88, 8},  {98, 2},
                     {108, 2}, {110, 2}, {112, 2}, {120, 8}, {136, 8}, {146, 2}, {148, 2},
                     {152, 8}, {162, 2}, {166, 2}, {168, 4}, {172, 2}};
      // A change of flags alone shows in the axis flag word. The bitmap bit is set just for a
      // difference in a listed field, so a field that a build starts to read has to be added to
      // the table.
      setBit = false;
      for (const auto& f : kFields) {
        if (std::memcmp(oldContent + f.at, newContent + f.at, size_t(f.width)) != 0) {
          setBit = true;
          break;
        }
      }
    } else {
      words[kChangeWordAxisFlags] = 0xFFFFFFFFu;
    }
  } else if (id == 55) {
    if (oldContent) {
      words[kChangeWordRecord55] |= GetU32LE(oldContent + 8) ^ GetU32LE(newContent + 8);
      setBit = CompareChartRecord55(words, oldContent, newContent) != 0;
    } else {
      words[kChangeWordRecord55] = 0xFFFFFFFFu;
    }
  }
  if (setBit) {
    int word;
    uint32_t bit;
    if (ChangeBitmapPosition(id, &word, &bit)) words[word] |= bit;
  }

  for (int i = 0; i < 16; ++i) PutU32LE(bytes + 4 * i, words[i]);
  if (size >= kChartChangeRecordSize) {
    std::memcpy(*store + off, bytes, sizeof bytes);
    return kStatusOK;
  }
  return KeyedStorePut(store, 0, kChartChangeRecordId, bytes, sizeof bytes);
}

// Must match the ids TrackChange compares, because for others its callers pass zeroed buffers
// instead of contents.
bool TrackedId(int32_t id) { return id == 1 || id == 2 || id == 55; }

// The record as it will read after the write: its old bytes with the first length replaced.
void MergedContent(const uint8_t* old, const void* buffer, int32_t length, uint8_t* out) {
  std::memcpy(out, old, size_t(kTrackedBytes));
  std::memcpy(out, buffer, size_t(std::min(length, kTrackedBytes)));
}

PWStatus WriteFound(ChartRecordRequest* r) {
  Handle store = CurrentChart().store;
  const int16_t key = KeyAtLevel(*r);
  const int32_t present = KeyedStoreSize(store, r->blockOffset, key);
  // Records grow but do not shrink: writing 40 bytes to a record of 216 replaces the first 40 and
  // keeps the rest.
  if (present < r->length) {
    if (PWStatus s = KeyedStoreResize(store, r->blockOffset, key, r->length)) return s;
  }
  if (!CurrentChart().bulkWrite) {
    const int32_t id = std::abs(int32_t(r->id));
    uint8_t old[kTrackedBytes] = {};
    uint8_t merged[kTrackedBytes] = {};
    if (TrackedId(id)) {
      if (PWStatus s = KeyedStoreGet(store, r->blockOffset, key, old, kTrackedBytes)) return s;
      MergedContent(old, r->buffer, r->length, merged);
    }
    // Comes before the copy below, so a failure here leaves the record's old bytes in place.
    if (PWStatus s = TrackChange(merged, id, old)) return s;
  }
  if (r->length > 0) {
    // Looked up here because the resize above may have moved the record. The offset counts from
    // the block, so blockOffset is added to it.
    const int32_t off = KeyedStoreFind(store, r->blockOffset, key);
    if (!off) return KeyedStoreError;
    std::memcpy(*store + r->blockOffset + off, r->buffer, size_t(r->length));
  }
  return kStatusOK;
}

}  // namespace

// Both signs of an id share one bit, counted from the top of its word. Id 55 lies in the second
// bitmap word; 55 % 32 is 23, so its bit is 31 - 23 = 8, or 0x100. Ids above kChangeBitmapMaxId
// answer false and leave both outputs unset.
bool ChangeBitmapPosition(int32_t id, int* word, uint32_t* bit) {
  const int32_t n = std::abs(id);
  if (n > kChangeBitmapMaxId) return false;
  *word = kChangeWordBitmap + n / 32;
  *bit = 1u << (31 - n % 32);
  return true;
}

PWStatus SupplyMissingChartRecord(ChartRecordRequest* r) {
  CurrentChartState& cc = CurrentChart();
  if (IsWrite(*r)) {
    Handle store = cc.store;
    for (;;) {
      const int16_t key = KeyAtLevel(*r);
      // Goes on from the level and block where the walk in AccessChartRecord stopped, making and
      // entering each missing block. For (-2, 3) without a family -2, the block is made at level 1
      // and record 3 is put at level 2.
      if (key < 0 && r->level <= 2) {
        const int32_t off = KeyedStoreNewBlock(store, r->blockOffset, kKeyedStoreSparse, key);
        if (!off) return KeyedStoreError;
        r->blockOffset += off;
        ++r->level;
        continue;
      }
      if (PWStatus s = KeyedStorePut(store, r->blockOffset, key, r->buffer, r->length)) return s;
      // The current state holds a copy of record 1, which has to follow the newly stored one.
      if (r->level == 1 && r->id == 1) {
        std::memset(cc.record1, 0, sizeof cc.record1);
        KeyedStoreGet(store, 0, 1, cc.record1, kChartRecord1Size);
      }
      return kStatusOK;
    }
  }
  // Outside types 0 to 76 the buffer stays as the caller prepared it, which for GetChartRecord
  // means zeros.
  if (cc.chartType < 0 || cc.chartType > 76) return kStatusOK;
  if (TypeDefaults defaults = GetTypeDefaults(cc.chartType)) return defaults(r);
  return SetDefaultElementAttributes(r);
}

// Answers 0 when the record was there and kStatusChartRecordAbsent when it was not, even if
// defaults were filled in or the write has just created it. Callers must not take the latter for a
// failure.
PWStatus AccessChartRecord(ChartRecordRequest* r) {
  Handle store = CurrentChart().store;
  if (!IsValidHandle(store)) return kStatusNotFound;
  if (r->length < 0 || (r->length > 0 && !r->buffer)) return kStatusBadSize;
  if (PWStatus s = CheckKey(*r)) return s;
  r->blockOffset = 0;
  r->level = 1;
  for (;;) {
    const int16_t key = KeyAtLevel(*r);
    const int32_t off = KeyedStoreFind(store, r->blockOffset, key);
    if (!off) break;
    if (!StopsHere(*r)) {
      r->blockOffset += off;
      ++r->level;
      continue;
    }
    if (IsWrite(*r)) return WriteFound(r);
    if (PWStatus s = KeyedStoreGet(store, r->blockOffset, key, r->buffer, r->length)) return s;
    if (r->sub >= 0 && r->subsub != 0) ApplyPartOverride(r);
    return kStatusOK;
  }

  // The walk ends on a failed find. Anything but a missing key is a real error and must not be
  // answered with defaults or a new record.
  if (KeyedStoreError != kStatusNotFound) return KeyedStoreError;
  const PWStatus kept = SupplyMissingChartRecord(r);
  if (r->sub >= 0 && r->level == 2 && r->subsub != 0) ApplyPartOverride(r);
  if (kept != kStatusOK && kept != kStatusNotFound) return kept;
  if (IsWrite(*r) && !CurrentChart().bulkWrite) {
    const int32_t id = std::abs(int32_t(r->id));
    uint8_t fresh[kTrackedBytes] = {};
    if (TrackedId(id)) std::memcpy(fresh, r->buffer, size_t(std::min(r->length, kTrackedBytes)));
    // A new record has no old contents; nil makes TrackChange count all flags of ids 1, 2 and 55
    // as changed.
    if (PWStatus s = TrackChange(fresh, id, nullptr)) return s;
  }
  return kStatusChartRecordAbsent;
}

PWStatus GetChartRecord(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  if (length > kChartMaxReadLength) return kStatusChartReadTooLong;
  if (length < 0 || (length > 0 && !buffer)) return kStatusBadSize;
  // A buffer of this call's own, so that a defaults operation may read other records while it
  // fills this one, and a failed read leaves the caller's bytes alone.
  std::array<char, kChartMaxReadLength> local;
  std::memset(local.data(), 0, size_t(length));
  ChartRecordRequest r{id, sub, subsub, local.data(), length, 0, 1, 0};
  const PWStatus s = AccessChartRecord(&r);
  // A status below 0 is no failure here and still hands over the bytes, which is how defaults
  // reach the caller.
  if (s > 0) return s;
  if (length > 0) std::memcpy(buffer, local.data(), size_t(length));
  return s;
}

// Answers 0 for an overwritten record and kStatusChartRecordAbsent for a newly made one; both mean
// it was stored. The cast is needed because requests use one buffer field for reading and writing.
PWStatus SetChartRecord(int16_t id, int16_t sub, int16_t subsub, const void* buffer,
                        int32_t length) {
  ChartRecordRequest r{id, sub, subsub, const_cast<void*>(buffer), length, 0, 1,
                       kChartRequestWrite};
  return AccessChartRecord(&r);
}

// Leaves an existing record alone, whatever its size. For a missing one the read fills the buffer
// with defaults and the write then stores them. A length above kChartMaxReadLength is refused by
// the read before the buffer is touched.
PWStatus DeclareChartRecord(int16_t id, int16_t sub, int16_t subsub, int32_t length) {
  std::array<char, kChartMaxReadLength> defaults{};
  const PWStatus read = GetChartRecord(id, sub, subsub, defaults.data(), length);
  if (read == kStatusOK) return kStatusOK;
  if (read != kStatusChartRecordAbsent) return read;
  const PWStatus write = SetChartRecord(id, sub, subsub, defaults.data(), length);
  return write == kStatusOK || write == kStatusChartRecordAbsent ? kStatusOK : write;
}

PWStatus DeleteChartRecord(int16_t id, int16_t sub) {
  Handle store = CurrentChart().store;
  if (!IsValidHandle(store)) return kStatusNotFound;
  // Key 0 of a family is its path record; (family, 0) names the family block itself.
  if (id >= 1 || sub == 0) return KeyedStoreDelete(store, 0, id);
  const int32_t family = KeyedStoreFind(store, 0, id);
  if (!family) return KeyedStoreError == kStatusNotFound ? kStatusOK : KeyedStoreError;
  return KeyedStoreDelete(store, family, sub);
}

// The first 0 ends the key list, and the extra 0 in the array ends a full one. Keys (-319, 9)
// enter the family block and return its entry 9.
Handle GetChartRecordHandle(int16_t k1, int16_t k2, int16_t k3, int16_t k4, int16_t k5) {
  Handle store = CurrentChart().store;
  if (!IsValidHandle(store)) return nullptr;
  const int16_t keys[6] = {k1, k2, k3, k4, k5, 0};
  int32_t block = 0;
  for (int i = 0; i < 5 && keys[i] != 0; ++i) {
    if (keys[i + 1] == 0) {
      if (i == 4) return nullptr;  // four keys at most
      return KeyedStoreGetHandle(store, block, keys[i]);
    }
    if (KeyedStoreKind(store, block, keys[i]) == 0) return nullptr;
    const int32_t off = KeyedStoreFind(store, block, keys[i]);
    if (!off) return nullptr;
    block += off;
  }
  return nullptr;
}

Handle GetBlockRecordHandle(Handle store, int16_t familyKey) {
  if (!IsValidHandle(store) || familyKey >= 0) return nullptr;
  const int32_t family = KeyedStoreFind(store, 0, familyKey);
  if (!family) return nullptr;
  return KeyedStoreGetHandle(store, family, 2);
}

// Takes one to three keys, ended by the first 0. Missing blocks on the way are made, while a key
// on the way that leads to plain bytes is refused. Nil or empty data deletes the record.
PWStatus PutChartRecordHandle(Handle data, int16_t k1, int16_t k2, int16_t k3, int16_t k4) {
  Handle store = CurrentChart().store;
  if (!IsValidHandle(store)) return kStatusChartNoBlock;
  const int16_t keys[5] = {k1, k2, k3, k4, 0};
  int n = 0;
  while (n < 4 && keys[n] != 0) ++n;
  if (n == 0 || n > 3) return kStatusChartNoBlock;
  int32_t block = 0;
  for (int i = 0; i < n - 1; ++i) {
    int32_t off = KeyedStoreFind(store, block, keys[i]);
    if (off) {
      if (KeyedStoreKind(store, block, keys[i]) == 0) return kStatusChartNoBlock;
    } else {
      if (KeyedStoreError != kStatusNotFound) return KeyedStoreError;
      off = KeyedStoreNewBlock(store, block, kKeyedStoreSparse, keys[i]);
      if (!off) return kStatusChartNoBlock;
    }
    block += off;
  }
  const int16_t last = keys[n - 1];
  const int32_t size = IsValidHandle(data) ? pwml_GetHandleSize(data) : 0;
  if (size <= 0) {
    const PWStatus s = KeyedStoreDelete(store, block, last);
    return s == kStatusNotFound ? kStatusOK : s;
  }
  // An odd size is padded with a zero byte in the caller's own handle: 7 bytes become 8, and the
  // handle keeps that size afterwards.
  if (size & 1) {
    pwml_SetHandleSize(data, size + 1);
    if (pwml_MemError() != noErr || pwml_GetHandleSize(data) != size + 1) return kStatusChartNoBlock;
    (*data)[size] = 0;
  }
  return KeyedStorePutHandle(store, block, last, data);
}

// Stores the data just when the id is missing. An existing record wins, and data may then be nil.
PWStatus EnsureChartRecordFromHandle(int16_t id, Handle data) {
  Handle store = CurrentChart().store;
  if (!IsValidHandle(store)) return kStatusNotFound;
  if (KeyedStoreFind(store, 0, id)) return kStatusOK;
  if (KeyedStoreError != kStatusNotFound) return KeyedStoreError;
  if (!IsValidHandle(data)) return kStatusBadSize;
  return KeyedStorePutHandle(store, 0, id, data);
}

namespace {

// The keys of a block in ascending order (key 0 skipped), the lowest key included.
std::vector<int16_t> BlockKeys(Handle store, int32_t block) {
  std::vector<int16_t> keys;
  // KeyedStoreNextKey continues after the key it is given, so the two lowest keys are asked for
  // directly.
  if (KeyedStoreFind(store, block, -32768)) keys.push_back(-32768);
  int16_t key = -32767;
  if (KeyedStoreFind(store, block, key)) keys.push_back(key);
  while (KeyedStoreNextKey(store, block, &key)) keys.push_back(key);
  return keys;
}

bool CopyEntry(Handle from, int32_t fromBlock, int16_t key, Handle to, int32_t toBlock,
               int16_t toKey);

bool CopyBlock(Handle from, int32_t fromBlock, Handle to, int32_t toBlock) {
  for (int16_t key : BlockKeys(from, fromBlock)) {
    if (!CopyEntry(from, fromBlock, key, to, toBlock, key)) return false;
  }
  return true;
}

bool CopyEntry(Handle from, int32_t fromBlock, int16_t key, Handle to, int32_t toBlock,
               int16_t toKey) {
  // The sign of a key tells a block from plain bytes, so a renamed key must keep its sign; key 0
  // is taken by the block's path record.
  if ((key < 0) != (toKey < 0) || toKey == 0) return false;
  if (key < 0) {
    const int16_t kind = KeyedStoreKind(from, fromBlock, key);
    const int32_t src = KeyedStoreFind(from, fromBlock, key);
    if (!src) return false;
    const int32_t dst = KeyedStoreNewBlock(to, toBlock, kind, toKey);
    if (!dst) return false;
    return CopyBlock(from, fromBlock + src, to, toBlock + dst);
  }
  const int32_t size = KeyedStoreSize(from, fromBlock, key);
  if (size <= 0) return false;
  if (size <= kChartMaxReadLength) {
    std::array<char, kChartMaxReadLength> buffer;
    if (KeyedStoreGet(from, fromBlock, key, buffer.data(), size)) return false;
    return KeyedStorePut(to, toBlock, toKey, buffer.data(), size) == kStatusOK;
  }
  Handle data = KeyedStoreGetHandle(from, fromBlock, key);
  if (!data) return false;
  const PWStatus s = KeyedStorePutHandle(to, toBlock, toKey, data);
  pwml_DisposeHandle(data);
  return s == kStatusOK;
}

// For the pair 1 and 3, 3 becomes 1, -1 becomes -3 and 2 stays. The sign is kept because CopyEntry
// refuses a change of it.
int16_t SwapKey(int16_t key, int16_t a, int16_t b) {
  if (key == a) return b;
  if (key == b) return a;
  if (key == -a) return int16_t(-b);
  if (key == -b) return int16_t(-a);
  return key;
}

bool CopySwapping(Handle from, Handle to, int16_t a, int16_t b) {
  for (int16_t key : BlockKeys(from, 0)) {
    // Keys are exchanged just among the direct members of axis-keyed families, so -2/1 becomes
    // -2/3. Root records and keys deeper down keep theirs.
    if (key < 0 && IsAxisKeyedRecord(key)) {
      const int32_t src = KeyedStoreFind(from, 0, key);
      if (!src) return false;
      const int32_t dst = KeyedStoreNewBlock(to, 0, KeyedStoreKind(from, 0, key), key);
      if (!dst) return false;
      for (int16_t member : BlockKeys(from, src)) {
        if (!CopyEntry(from, src, member, to, dst, SwapKey(member, a, b))) return false;
      }
    } else if (!CopyEntry(from, 0, key, to, 0, key)) {
      return false;
    }
  }
  return true;
}

}  // namespace

Handle CopyStoreSwappingKeys(Handle store, int16_t axisA, int16_t axisB) {
  if (!IsValidHandle(store)) return nullptr;
  // Axis keys of 0 or below would map members onto path records or blocks.
  if (axisA < 1 || axisB < 1) return nullptr;
  if (ValidateKeyedStore(store, 0, true) != kStatusOK) return nullptr;
  Handle copy = NewKeyedStore(KeyedStoreKind(store, 0, 0));
  if (!copy) return nullptr;
  // A copy that fails partway is disposed, so the caller gets a complete store, which it has to
  // dispose, or nil.
  if (!CopySwapping(store, copy, axisA, axisB)) {
    pwml_DisposeHandle(copy);
    return nullptr;
  }
  return copy;
}

PWStatus SetElementInfo(int16_t objectIndex, int16_t id, int16_t sub, int16_t subsub) {
  Ptr object = FindObjectRecord(CurrentChart().objectList, objectIndex);
  if (!object) return kStatusNotFound;
  if (GetI16LE(object + kObjectKindOffset) != kObjectKindLinkedChart) {
    PutU16LE(object + kObjectElementIdOffset, uint16_t(id));
  }
  PutU16LE(object + kObjectChartIdOffset, uint16_t(sub));
  PutU16LE(object + kObjectChartPartOffset, uint16_t(subsub));
  return kStatusOK;
}

namespace {

struct SizeRange {
  int16_t size, first, last;
};

// Ids 1 to 321: the size of every record that begins with an object attribute block.
constexpr SizeRange kElementSizes[] = {
    {2, 109, 109},   {4, 72, 72},     {4, 80, 80},     {4, 85, 85},     {4, 89, 94},
    {8, 71, 71},     {8, 108, 108},   {8, 140, 140},   {16, 62, 62},    {24, 74, 74},
    {24, 256, 256},  {24, 258, 258},  {24, 284, 284},  {32, 41, 41},    {32, 56, 57},
    {32, 78, 79},    {32, 81, 84},    {32, 86, 87},    {32, 95, 95},    {32, 105, 106},
    {32, 118, 118},  {32, 122, 123},  {32, 134, 136},  {32, 142, 142},  {32, 151, 154},
    {32, 157, 157},  {32, 163, 171},  {32, 173, 186},  {32, 189, 204},  {32, 228, 229},
    {32, 233, 238},  {32, 241, 241},  {32, 245, 245},  {32, 253, 253},  {32, 257, 257},
    {32, 259, 260},  {32, 272, 275},  {32, 277, 277},  {32, 286, 292},  {32, 308, 308},
    {36, 22, 27},    {36, 66, 66},    {36, 68, 68},    {36, 73, 73},    {36, 103, 104},
    {36, 111, 114},  {36, 145, 145},  {36, 298, 298},  {36, 320, 321},  {40, 3, 15},
    {40, 21, 21},    {40, 39, 39},    {40, 48, 49},    {40, 52, 52},    {40, 60, 61},
    {40, 63, 65},    {40, 67, 67},    {40, 129, 129},  {40, 141, 141},  {40, 226, 226},
    {40, 240, 240},  {40, 247, 247},  {40, 250, 251},  {40, 263, 268},  {44, 33, 37},
    {48, 43, 44},    {48, 46, 46},    {48, 69, 69},    {48, 130, 130},  {48, 242, 242},
    {48, 254, 255},  {52, 54, 54},    {52, 58, 59},    {52, 269, 271},  {60, 45, 45},
    {60, 70, 70},    {60, 75, 77},    {60, 216, 222},  {60, 243, 244},  {60, 261, 261},
    {68, 50, 51},    {68, 53, 53},    {68, 128, 128},  {80, 1, 1},      {108, 317, 317},
    {120, 318, 318}, {136, 276, 276}, {180, 301, 303}, {184, 42, 42},   {184, 120, 121},
    {200, 55, 55},   {216, 2, 2},     {328, 110, 110}, {328, 115, 115},
};

// Spreads the ranges, both ends included, over an array indexed by id, so {40, 3, 15} gives 40 for
// ids 3 to 15. Entry 0 and ids in no range stay 0.
constexpr std::array<int16_t, 322> MakeElementSizeTable() {
  std::array<int16_t, 322> t{};
  for (const SizeRange& r : kElementSizes)
    for (int id = r.first; id <= r.last; ++id) t[size_t(id)] = r.size;
  return t;
}

constexpr std::array<int16_t, 322> kElementSizeTable = MakeElementSizeTable();

}  // namespace

// Takes positive ids: 2 gives 216, while -2, like an id without a listed size, gives 0.
int32_t ElementRecordSize(int16_t id) {
  if (id < 1 || id > 321) return 0;
  return kElementSizeTable[size_t(id)];
}

// Accepts either sign of the id. A new family whose members are keyed by axis has to be listed
// here, or CopySwapping leaves its members under their old axes.
bool IsAxisKeyedRecord(int16_t id) {
  const int32_t n = std::abs(int32_t(id));
  if ((n >= 2 && n <= 8) || (n >= 42 && n <= 45) || (n >= 82 && n <= 85)) return true;
  switch (n) {
    case 62: case 69: case 73: case 97: case 98: case 110: case 115: case 181: case 182:
    case 185: case 186: case 188: case 317: case 318:
      return true;
    default:
      return false;
  }
}
