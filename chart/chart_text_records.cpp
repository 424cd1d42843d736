/*
 * Walks the records of a chart's keyed store to collect or remap the fonts of its texts, and
 * widens old 16-byte style and attribute blocks to 32 bytes. Tables of id ranges decide which
 * records hold such blocks. A positive key is a plain record; a negative key is a family, a nested
 * block whose positive members are records and whose negative members are blocks of parts. A
 * rewritten record can shift the blocks behind it, so both walks gather keys first and find nested
 * offsets again for each record.
 */
#include "chart/chart_text_records.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/chart_font_owner_seam.h"
#include "chart/chart_settings_store.h"
#include "core/keyed_store.h"
#include "core/document_bridge.h"
#include "objects/doc_chart_list.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "text/fonts/font_table.h"

using namespace pwbytes;

namespace {

struct IdRange {
  int16_t first, last;
};

bool InRanges(std::initializer_list<IdRange> ranges, int16_t id) {
  // Ranges are matched by absolute value, so the family -42 passes the same test as the record 42.
  // For -32768 the cast gives -32768 again, which lies in no range.
  const int16_t a = int16_t(std::abs(id));
  for (const IdRange& r : ranges)
    if (a >= r.first && a <= r.last) return true;
  return false;
}

constexpr int32_t kPartOverrideStyleAt = 4;
constexpr int32_t kResetStyleBytes = 6;  // the font, the two bytes after it, the int16 after those
constexpr uint16_t kGrowthDuringWidening = 1024;
constexpr uint16_t kGrowthUsual = 2;

// Every key of a block, ascending, key 0 (a family's path) left out.
std::vector<int16_t> KeysOf(Handle store, int32_t block) {
  std::vector<int16_t> keys;
  // The search goes on from the key it is given, so the lowest value starts it. The keys are
  // gathered before any record is rewritten, which keeps the walk apart from changes to the store.
  int16_t key = -32768;
  while (KeyedStoreNextKey(store, block, &key)) {
    if (key != 0) keys.push_back(key);
    // No int16 key can follow this one.
    if (key == 32767) break;
  }
  return keys;
}

// The offset of the nested block key inside block, 0 when it is none.
int32_t NestedBlock(Handle store, int32_t block, int16_t key) {
  if (KeyedStoreKind(store, block, key) == 0) return 0;
  const int32_t off = KeyedStoreFind(store, block, key);
  // The found offset is relative to the enclosing block: block 200 with a find of 48 gives 248. It
  // holds only until a record changes size.
  return off ? block + off : 0;
}

// Reads a whole record of a block; empty when there is none.
std::vector<uint8_t> ReadRecord(Handle store, int32_t block, int16_t key) {
  const int32_t size = KeyedStoreSize(store, block, key);
  std::vector<uint8_t> r(size_t(size > 0 ? size : 0));
  if (size <= 0 || KeyedStoreGet(store, block, key, r.data(), size) != kStatusOK) r.clear();
  return r;
}

// With a nil map the reset fields have no effect; prefStyle is filled only when resetToPrefs is
// set.
struct FontWalk {
  Handle map = nullptr;  // nil: collect
  bool resetToPrefs = false;
  uint8_t prefStyle[32] = {};
};

void TreatTextRecord(const FontWalk& walk, Handle store, int32_t block, int16_t key, int32_t at, bool symbol) {
  std::vector<uint8_t> r = ReadRecord(store, block, key);
  // A record too short for the six style bytes is passed over: a part with its style at 4 needs at
  // least 10 bytes.
  if (int32_t(r.size()) < at + kResetStyleBytes) return;
  const int16_t font = GetI16LE(r.data() + at);
  // Collecting for a save or a copy only reads: a reset here would give every chart built
  // after the save the preference's face, and leave the chart's own face out of the table.
  if (!walk.map) {
    AddFontEntry(font, 0);
    return;
  }
  // Symbol records are remapped even when the preferences ask for a reset, so they do not take the
  // preference's font.
  if (symbol || !walk.resetToPrefs) {
    const int16_t mapped = RemapFontNumber(font, walk.map, nullptr);
    // An unchanged number is not written back, which spares the store a rewrite.
    if (mapped == font) return;
    PutU16LE(r.data() + at, uint16_t(mapped));
  } else {
    // Only the first six bytes of the style are replaced; the rest keeps the chart's own values.
    std::memcpy(r.data() + at, walk.prefStyle, kResetStyleBytes);
  }
  KeyedStorePut(store, block, key, r.data(), int32_t(r.size()));
}

void WalkStore(const FontWalk& walk, Handle store) {
  uint8_t record1[2] = {};
  // The buffer starts as zeros, so a store without record 1 is walked as type 0.
  KeyedStoreGet(store, 0, 1, record1, sizeof record1);
  const int16_t chartType = GetI16LE(record1);
  for (int16_t key : KeysOf(store, 0)) {
    if (!IsTextRecord(key)) continue;
    // A key claimed by this call has been dealt with there and must not be treated a second time.
    if (WalkOwnedChartFonts(store, chartType, key, walk.map != nullptr)) continue;
    const bool symbol = IsSymbolRecord(key);
    if (key > 0) {
      TreatTextRecord(walk, store, 0, key, 0, symbol);
      continue;
    }
    // Parts of -233 carry their style at 0, those of other text families, such as -42, at 4.
    const bool plainParts = !IsLabelPartRecord(key);
    for (int16_t member : KeysOf(store, NestedBlock(store, 0, key))) {
      // The family moves when a record before it changes size: found again each time.
      const int32_t family = NestedBlock(store, 0, key);
      if (!family) break;
      if (member > 0) {
        TreatTextRecord(walk, store, family, member, 0, symbol);
        continue;
      }
      const int32_t parts = NestedBlock(store, family, member);
      for (int16_t part : KeysOf(store, parts))
        if (part > 0)
          TreatTextRecord(walk, store, NestedBlock(store, NestedBlock(store, 0, key), member), part,
                          plainParts ? 0 : kPartOverrideStyleAt, symbol);
    }
  }
}

void WalkDocumentCharts(Handle map) {
  Handle list = GetDocChartList();
  if (!list) return;
  FontWalk walk;
  walk.map = map;
  uint32_t flags = 0, a = 0, b = 0;
  GetPrefsFlags(&flags, &a, &b);
  walk.resetToPrefs = (flags & kPrefResetTextFonts) != 0;
  // Read once here and shared by all charts of the walk.
  if (walk.resetToPrefs) GetDefaultTextStylePrefs(walk.prefStyle);
  std::vector<int16_t> ids;
  int16_t key = -32767;
  while (KeyedStoreNextKey(list, 0, &key)) ids.push_back(key);
  for (int16_t id : ids) {
    ChartEntry entry{};
    if (KeyedStoreGet(list, 0, id, &entry, sizeof entry) != kStatusOK) continue;
    Handle store = FromSlot<char*>(entry.store);
    // A chart whose store is nil or fails validation is skipped, and the walk goes on with the
    // next.
    if (!store || ValidateKeyedStore(store, 0, true) != kStatusOK) continue;
    WalkStore(walk, store);
  }
}

// The 16-byte block at at + 16 (behind the gap) becomes the 32-byte block at at.
PWStatus Widen(Handle store, int32_t block, int16_t key, int32_t at, bool text) {
  const std::vector<uint8_t> old = ReadRecord(store, block, key);
  if (int32_t(old.size()) < at + kOldAttributeBlock) return kStatusOK;
  // With at = 4 and an old record of 40 bytes the new one has 56: bytes 0 to 3 stay, the old bytes
  // 4 to 39 move to 20 to 55, and the new block fills 4 to 35, over the gap and the old block.
  std::vector<uint8_t> r(old.size() + kOldAttributeBlock, 0);
  std::memcpy(r.data(), old.data(), size_t(at));
  std::memcpy(r.data() + at + kOldAttributeBlock, old.data() + at, old.size() - size_t(at));
  uint8_t oldBlock[kOldAttributeBlock];
  // Taken out first, because the converted block is written over the place where the old one lies.
  std::memcpy(oldBlock, r.data() + at + kOldAttributeBlock, sizeof oldBlock);
  if (text) {
    TextStyle style{};
    ConvertOldStyle16(oldBlock, &style);
    std::memcpy(r.data() + at, &style, sizeof style);
  } else {
    ObjectAttributes attributes{};
    ConvertOldAttributes16(oldBlock, &attributes);
    std::memcpy(r.data() + at, &attributes, sizeof attributes);
  }
  return KeyedStorePut(store, block, key, r.data(), int32_t(r.size()));
}

bool Widens(int16_t id) { return IsTextRecord(id) || HasObjectAttributes(id); }

}  // namespace

// Widen adds 16 bytes to a 16-byte block and copies these structures whole, so both must be
// exactly 32 bytes.
static_assert(sizeof(TextStyle) == 32 && sizeof(ObjectAttributes) == 32);

bool IsTextRecord(int16_t id) {
  return InRanges({{21, 21},   {39, 39},   {42, 46},   {54, 54},   {58, 59},   {64, 65},   {69, 70},
                   {75, 77},   {82, 84},   {130, 130}, {136, 136}, {142, 142}, {144, 145}, {163, 163},
                   {166, 166}, {169, 169}, {216, 217}, {221, 222}, {233, 233}, {241, 244}, {258, 258},
                   {261, 261}, {269, 271}, {276, 276}, {291, 292}, {301, 303}, {317, 317}},
                  id);
}

// These ids are text records as well; the test only changes how their font is treated.
bool IsSymbolRecord(int16_t id) { return InRanges({{21, 21}, {39, 39}, {64, 65}}, id); }

// The ids 82 to 84 are in the text list too; the conversion asks for text first and so treats them
// as text styles.
bool HasObjectAttributes(int16_t id) {
  return InRanges({{2, 6},     {9, 15},    {22, 27},   {33, 38},   {40, 41},   {48, 51},   {56, 57},
                   {60, 61},   {63, 63},   {66, 68},   {73, 73},   {78, 79},   {81, 84},   {86, 88},
                   {103, 104}, {106, 106}, {111, 114}, {122, 123}, {128, 129}, {134, 135}, {140, 141},
                   {151, 154}, {157, 157}, {164, 165}, {167, 168}, {170, 171}, {173, 183}, {185, 186},
                   {189, 204}, {218, 220}, {226, 226}, {228, 229}, {234, 238}, {240, 240}, {245, 245},
                   {247, 247}, {250, 251}, {253, 256}, {259, 260}, {263, 268}, {272, 275}, {277, 277},
                   {286, 290}, {298, 298}, {308, 308}, {320, 320}},
                  id);
}

bool IsLabelPartRecord(int16_t id) { return !InRanges({{233, 235}}, id); }

void CollectChartFonts() { WalkDocumentCharts(nullptr); }

void RemapChartFonts() {
  // A nil table must stop here, since passed on it would turn the remapping into a collecting
  // walk.
  if (Handle table = GetTableBeingApplied()) WalkDocumentCharts(table);
}

void WalkChartStoreFonts(Handle store, Handle map) {
  if (!store || ValidateKeyedStore(store, 0, true) != kStatusOK) return;
  FontWalk walk;
  walk.map = map;
  uint32_t flags = 0, a = 0, b = 0;
  GetPrefsFlags(&flags, &a, &b);
  walk.resetToPrefs = (flags & kPrefResetTextFonts) != 0;
  if (walk.resetToPrefs) GetDefaultTextStylePrefs(walk.prefStyle);
  WalkStore(walk, store);
}

// Widens block by block and stops at the first failure, with the records before it already
// widened. The version is not written here, and a second run over the same store would widen the
// blocks again.
PWStatus ConvertOldAttributeBlocks(Handle store, int16_t recordVersion) {
  // Version 3 stores already have the full blocks.
  if (!store || recordVersion >= 3) return kStatusOK;
  // Nearly every block put back is 16 bytes longer, so the store grows in larger steps for the
  // time of the loop; the usual step is restored below after a failure too.
  KeyedStoreSetGrowth(store, 0, kGrowthDuringWidening);
  PWStatus status = kStatusOK;
  for (int16_t key : KeysOf(store, 0)) {
    if (status != kStatusOK) break;
    if (key > 0) {
      if (Widens(key)) status = Widen(store, 0, key, 0, IsTextRecord(key));
      continue;
    }
    if (!Widens(key)) continue;
    const bool text = IsTextRecord(key);
    for (int16_t member : KeysOf(store, NestedBlock(store, 0, key))) {
      const int32_t family = NestedBlock(store, 0, key);
      if (!family || status != kStatusOK) break;
      if (member > 0) {
        status = Widen(store, family, member, 0, text);
        continue;
      }
      for (int16_t part : KeysOf(store, NestedBlock(store, family, member))) {
        if (part <= 0) continue;
        // Found again for each part, because widening the part before it can have moved this
        // block.
        const int32_t parts = NestedBlock(store, NestedBlock(store, 0, key), member);
        if (!parts) break;
        status = Widen(store, parts, part, kPartOverrideStyleAt, text);
        if (status != kStatusOK) break;
      }
    }
  }
  KeyedStoreSetGrowth(store, 0, kGrowthUsual);
  return status;
}

PWStatus GetSeriesLabelFormat(int16_t series, uint8_t* labelSettings) {
  // Settings whose second byte is not 1 are left as they are, with success.
  if (!labelSettings || labelSettings[1] != 1) return kStatusOK;
  uint8_t fit[20] = {};
  const PWStatus s = GetChartRecord(-100, series, 0, fit, sizeof fit);
  // Positive statuses are passed on; a negative one becomes the status for an absent record.
  if (s != kStatusOK) return s > 0 ? s : kStatusChartRecordAbsent;
  // A zero first word in the -100 record keeps the caller's settings; otherwise 32 bytes are
  // requested, so the buffer must hold that many.
  if (GetI16LE(fit) == 0) return kStatusOK;
  return GetChartRecord(-105, series, 0, labelSettings, 32);
}

void InstallChartFontWalks() {
  ChartFontOperations ops;
  ops.collect = CollectChartFonts;
  ops.remap = RemapChartFonts;
  SetChartFontOperations(ops);
}
