/*
 * Supplies the default bytes of chart element records and writes an object's changed formatting
 * back to the chart's store. SetDefaultElementAttributes chooses by record id, builds the record
 * in a zeroed buffer from the preferences, the default font record and the series fill, and copies
 * out as much as the request asks for. StoreElementAttributes goes the other way: the chart types'
 * own formats get the first chance, then the record is read, merged under a mask and written. Both
 * work on the current chart. Building a default may itself read or write other records, so a new
 * case must not ask for its own id.
 */
#include "chart/element_defaults.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/bars.h"
#include "chart/chart_type_tables.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/chart_list.h"
#include "chart/series_fill.h"
#include "chart/size_key.h"
#include "chart/types/element_overrides.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "core/bridges.h"
#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "core/port_links.h"
#include "core/preferences.h"
#include "core/symbol_table.h"
#include "core/utilities.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/fonts/fonts.h"
#include "platform/locale/locale.h"

namespace {

using namespace pwbytes;

uint32_t ChartFlags() { return GetU32LE(CurrentChart().record1 + 4); }
bool AlternateStyle() { return (ChartFlags() & kChartFlagAlternateColours) != 0; }

// Bytes of the preferences record, zeros when there is none.
void CopyPrefs(int32_t at, void* out, int32_t length) {
  std::memset(out, 0, size_t(length));
  Handle prefs = GetPrefsHandle();
  // A range that would pass the end of the record is refused whole, not cut short, so the caller
  // gets either real bytes throughout or zeros throughout.
  if (!prefs || !*prefs || at + length > int32_t(kPrefsRecordSize)) return;
  std::memcpy(out, *prefs + at, size_t(length));
}

void PutU16(uint8_t* b, int32_t at, int32_t v) { PutU16LE(b + at, uint16_t(v)); }
void PutU32(uint8_t* b, int32_t at, uint32_t v) { PutU32LE(b + at, v); }
void PutF64(uint8_t* b, int32_t at, double v) { PutF64LE(b + at, v); }

PWStatus WriteList(int16_t id, const std::vector<int16_t>& list) {
  std::vector<uint8_t> bytes(list.size() * 2);
  for (size_t i = 0; i < list.size(); ++i) PutU16LE(bytes.data() + 2 * i, uint16_t(list[i]));
  const PWStatus s = SetChartRecord(id, 0, 0, bytes.data(), int32_t(bytes.size()));
  // Only a status above kStatusOK is a failure; a lower one is reported as success.
  return s > kStatusOK ? s : kStatusOK;
}

// A root record held by the store; asked of the store itself, as a read would supply defaults.
bool Exists(int16_t id) {
  Handle store = CurrentChart().store;
  return store && KeyedStoreFind(store, 0, id) != 0;
}

PWStatus WriteStartingList(int16_t id) {
  const int16_t count = StartingListCount(id, ChartFlags());
  // The count itself is the first word of the record: a list of 3 entries is written as 4 words, 8
  // bytes.
  std::vector<int16_t> list{count};
  for (int32_t i = 0; i < count; ++i) list.push_back(StartingListEntry(id, ChartFlags(), i));
  return WriteList(id, list);
}

PWStatus EnsureStartingList(int16_t id) { return Exists(id) ? kStatusOK : WriteStartingList(id); }

// Takes bytes 0 to 3, 5, 16 to 20 and 30 to 31 of the preferences' text style; the rest of the
// 32-byte record is zero whatever the preferences hold.
void FontRecordFromPrefs(uint8_t* record) {
  uint8_t text[32];
  CopyPrefs(kPrefsDefaultTextStyle, text, sizeof text);
  std::memset(record, 0, 32);
  std::memcpy(record, text, 2);
  record[2] = text[2];
  record[3] = text[3];
  record[5] = text[5];
  std::memcpy(record + 16, text + 16, 5);
  std::memcpy(record + 30, text + 30, 2);
  // Has to follow the copy of bytes 16 to 20, which would overwrite it.
  if (AlternateStyle()) record[16] = 111;
}

// The preferences' symbol tables: font numbers, symbol codes, sizes, styles and character sets,
// each a count then 21 entries.
constexpr int32_t kPrefsSymbolFonts = 640, kPrefsSymbolCodes = 684, kPrefsSymbolSizes = 728,
                  kPrefsSymbolStyles = 802, kPrefsSymbolCharsets = 824;
// Entries are reached with a 1-based index, since the count takes slot 0. A table of words fills 2
// + 42 = 44 bytes, as from 640 to 684; a table of bytes fills 22, as from 802 to 824.
constexpr int32_t kPrefsSymbolEntries = 21;
constexpr int32_t kStringSymbolFont = 585;
constexpr int32_t kStringPlacesFormat = 2319;
constexpr uint8_t kSymbolNoFont = 0x4;
constexpr uint8_t kSymbolFlag38 = 0x10;

int16_t PrefsI16(int32_t at) {
  uint8_t b[2];
  CopyPrefs(at, b, 2);
  return int16_t(GetU16LE(b));
}

uint8_t PrefsByte(int32_t at) {
  uint8_t b = 0;
  CopyPrefs(at, &b, 1);
  return b;
}

// The symbol table's entry count, bounded by the preference tables it indexes.
int32_t SymbolCount() {
  Handle table = GetSymbolTableHandle();
  if (!IsValidHandle(table) || pwml_GetHandleSize(table) < 2) return 0;
  // Only the upper end is bounded. A negative count passes through, so a caller has to test for
  // more than 0 before dividing by it.
  return std::min<int32_t>(GetI16LE(*table), kPrefsSymbolEntries);
}

// The port, its window record and the record's contents may each be absent; the unit is then 0.
int16_t CanvasUnit() {
  GrafPtr port = GetCurrentCanvasPort();
  Handle record = port ? GetPortWindowRecord(port) : nullptr;
  const WindowRecord* w = record && *record ? WindowRecordOf(record) : nullptr;
  return w ? int16_t(w->displayUnit) : int16_t(0);
}

}  // namespace

bool SymbolFontMissing() {
  char16_t name[64] = {};
  const int32_t length = GetWinString(kStringSymbolFont, name, 64);
  if (length <= 0) return true;
  const pwfonts::FontFamily* family = pwfonts::FindFontFamily(QString(reinterpret_cast<const QChar*>(name), length));
  // An alias draws with another family, whose glyphs are not the symbols.
  return !family || family->alias;
}

// Starts from the default text format and then replaces the font, code, size and character set
// with the symbol's own, so the text format has to be set first.
void SetDefaultSeriesSymbol(void* record, int16_t series) {
  auto* out = static_cast<uint8_t*>(record);
  SetDefaultTextFormat(out);
  uint8_t fill[12] = {};
  SetDefaultSeriesFill(fill, series);
  out[5] = fill[3];
  const int32_t count = SymbolCount();
  // The symbols repeat once the table is used up: with 21 entries, series 21 takes entry 21 and
  // series 22 entry 1 again. Series 0 or below, or an empty table, takes entry 1.
  const int32_t k = count > 0 && series > 0 ? (series - 1) % count + 1 : 1;
  PutU16(out, 0, PrefsI16(kPrefsSymbolFonts + 2 * k));
  PutU16(out, 8, PrefsI16(kPrefsSymbolCodes + 2 * k));
  out[2] = PrefsByte(kPrefsSymbolSizes + k);
  // Bytes 24 and 38 are or-ed into and the text format does not set them, so bits already in the
  // caller's record survive. Pass a zeroed record for a plain default.
  out[24] |= PrefsByte(kPrefsSymbolStyles + k);
  PutU16(out, 30, PrefsI16(kPrefsSymbolCharsets + 2 * k));
  if (SymbolFontMissing()) out[24] |= kSymbolNoFont;
  out[38] |= kSymbolFlag38;
  out[19] = 0;
}

PWStatus DeclareDefaultFontRecord() {
  uint8_t record[32] = {};
  FontRecordFromPrefs(record);
  const PWStatus s = SetChartRecord(kDefaultFontRecordId, 0, 0, record, sizeof record);
  return s > kStatusOK ? s : kStatusOK;
}

// Sets chosen bytes only; bytes 8, 9, 12 to 15 and 24 to 29, for example, stay as the caller had
// them.
void SetDefaultTextFormat(void* style) {
  uint8_t font[32] = {};
  // The font record is declared in the store on first use and then read back. If the declaration
  // fails, the format is built from a font record of zeros.
  if (Exists(kDefaultFontRecordId) || DeclareDefaultFontRecord() == kStatusOK)
    GetChartRecord(kDefaultFontRecordId, 0, 0, font, sizeof font);
  auto* out = static_cast<uint8_t*>(style);
  std::memcpy(out, font, 2);
  out[2] = font[2];
  out[3] = font[3];
  out[5] = font[5];
  std::memcpy(out + 30, font + 30, 2);
  std::memcpy(out + 16, font + 16, 4);
  out[4] = 2;
  PutU16(out, 6, 0);
  out[10] = 0;
  out[11] = 1;
  if (GetU32LE(font + 20) == 0) PutU32(out, 20, uint32_t(pwlocale::GetUserDefaultLCID()));
}

// Member 0 is built from the series fill and constants; any other member starts from a 40-byte
// block of the preferences.
void SetDefaultAxisFormat(int16_t id, int16_t member, void* record) {
  auto* out = static_cast<uint8_t*>(record);
  if (member != 0) {
    // The four blocks lie end to end, 464, 504, 544 and 584, and the last ends at 624, where the
    // bytes for placement 62 begin.
    const int32_t at = (id == 3 || id == 7) ? 464 : id == 4 ? 504 : (id == 5 || id == 8) ? 544 : 584;
    CopyPrefs(at, out, 40);
    // These values replace what the preferences supplied, so they have to come after the copy.
    if (id == 4) {
      PutU32(out, 32, 0);
      out[1] = 3;
      PutU16(out, 6, 64);
      out[9] = 6;
    }
    if ((id == 3 || id == 4 || id == 7) && (member == 2 || member == 4 || member == 6)) PutU32(out, 32, 0);
    return;
  }
  PutU16(out, 36, 1);
  SetDefaultSeriesFill(out, 0);
  if (AlternateStyle()) out[3] = 112;
  switch (id) {
    case 4:
      PutU32(out, 32, 0);
      out[1] = 3;
      PutU16(out, 6, 64);
      out[9] = 6;
      break;
    case 5: case 6: case 8:
      PutU32(out, 32, 1);
      PutU16(out, 6, id == 6 ? 64 : 128);
      break;
    default:  // 3 and 7
      PutU32(out, 32, 8);
      PutU16(out, 6, 128);
      break;
  }
}

// A member other than 0 has a default only under id 62; with another id the record is left as it
// came.
void SetDefaultPlacement(int16_t id, int16_t member, void* record) {
  auto* out = static_cast<uint8_t*>(record);
  if (member == 0) {
    PutU32(out, 0, 1536);
    PutU32(out, 4, 768);
    PutU32(out, 8, 1024);
  } else if (id == 62) {
    CopyPrefs(624, out, 16);
  }
}

void DefaultDepthOffset(void* record) {
  auto* out = static_cast<uint8_t*>(record);
  PutU32(out, 0, uint32_t(-2560));
  PutU32(out, 4, 2560);
}

// Writes the same two lists as EnsureSeriesColourLists, in the opposite order. Each stops at the
// first failure, so the order decides which list exists after one.
PWStatus DeclareSeriesColourLists() {
  if (PWStatus s = EnsureStartingList(kPatternListRecordId)) return s;
  return EnsureStartingList(kColourListRecordId);
}

// Unlike the functions that ensure a list, this replaces one the store already holds.
PWStatus WriteDefaultListRecord(int16_t id) { return WriteStartingList(id); }

PWStatus EnsureSeriesColourLists() {
  if (PWStatus s = EnsureStartingList(kColourListRecordId)) return s;
  return EnsureStartingList(kPatternListRecordId);
}

PWStatus SetDefaultElementAttributes(ChartRecordRequest* request) {
  // A negative id gets the same defaults as its positive counterpart; the sign matters to the
  // store's keys, not here.
  const int16_t id = request->id < 0 ? int16_t(-request->id) : request->id;
  const int16_t member = request->sub;
  // Every row writes into a buffer as large as any record, so a short request cannot overrun.
  uint8_t b[kChartMaxReadLength] = {};
  auto fill = [&](int16_t series) { SetDefaultSeriesFill(b, series); };
  const bool style = AlternateStyle();
  switch (id) {
    case 3: case 4: case 5: case 6: case 7: case 8:
      SetDefaultAxisFormat(id, member, b);
      break;
    case 21: case 64: case 65:
      SetDefaultSeriesSymbol(b, member);
      break;
    case 11: case 12: case 14:
      fill(member);
      // The fill is written first in these cases, since the bytes set after it replace parts of
      // it.
      b[3] = 1;
      PutU16(b, 32, 1);
      break;
    case 22: case 66: case 103: case 104: case 111: case 112: case 113: case 114: case 122:
    case 123: case 321:
      fill(member);
      PutU16(b, 32, 1);
      break;
    case 23: case 24: case 25: case 26: case 27: case 61:
      fill(member);
      b[1] = 3;
      b[3] = 1;
      PutU16(b, 32, 1);
      break;
    case 41: case 73: case 118: case 260:
      fill(0);
      if (style) {
        b[3] = 112;
        b[2] = 106;
      } else {
        b[2] = 0;
        b[0] = 2;
      }
      break;
    case 42:
      SetDefaultTextFormat(b);
      if (style) b[5] = 108;
      break;
    case 43: case 44: case 69: case 130: case 242: case 317:
      SetDefaultTextFormat(b);
      if (style) b[5] = 110;
      PutU16(b, 40, 1);
      break;
    case 45: case 261:
      SetDefaultTextFormat(b);
      if (style) b[5] = 121;
      b[10] = 0;
      b[11] = 2;
      break;
    case 46:
      SetDefaultTextFormat(b);
      if (style) {
        b[5] = 110;
        b[16] = 111;
      }
      break;
    case 62:
      SetDefaultPlacement(id, member, b);
      break;
    case 70:
      SetDefaultTextFormat(b);
      PutU32(b, 36, 2000);
      PutU16(b, 56, 1);
      break;
    case 71:
      DefaultDepthOffset(b);
      break;
    case 72: case 119:
      DefaultBarSpacingWords(b);
      break;
    case 75: case 76: case 243: case 244:
      b[32] = b[33] = b[34] = 1;
      PutU16(b, 58, 1);
      PutU32(b, 52, 1);
      break;
    case 96: case 116:
      // Returns before the copy at the end, so the request's buffer is not touched.
      return kStatusChartNoGenericDefault;
    case 97:
      PutF64(b, 8, 1.0);
      PutF64(b, 24, 1.0);
      PutF64(b, 40, 1.0);
      PutU32(b, 52, 1);
      break;
    case 98:
      PutU32(b, 0, 12);
      PutU16(b, 4, 5);
      PutU16(b, 6, 5);
      break;
    case 99: case 101: case 107: case 117: case 147: case 131: case 156: case 187: case 299:
    case 297: case 310: case 311: case 312:
      // The default of these ids is all zeros. They are listed so that they succeed instead of
      // reaching the refusal in the default case.
      break;
    case 100:
      PutU16(b, 2, 1);
      PutU16(b, 4, 25);
      PutU16(b, 6, 3);
      PutU16(b, 8, 6);
      PutU32(b, 16, uint32_t(-1));
      break;
    case 102: {
      unsigned char text[256] = {};
      if (!GetEngineString(kStringPlacesFormat, text)) text[0] = 0;
      // The string carries its length in its first byte. At most four characters are kept: a
      // length of 6 copies 4 and puts the NUL at b[4], and a missing string gives an empty one.
      const int32_t n = std::min<int32_t>(text[0], 4);
      std::memcpy(b, text + 1, size_t(n));
      b[n] = 0;
      break;
    }
    case 105:
      fill(member);
      b[0] = 1;
      break;
    case 108:
      PutU32(b, 0, 4);
      // Half the series, rounded up, plus one: 5 series give 4, and no series gives 1.
      PutU16(b, 6, (CurrentChart().seriesCount + 1) / 2 + 1);
      break;
    case 109:
      PutU16(b, 0, 33);
      break;
    case 110:
      // The series settings are keyed by minus the axis id; the axis settings by the id.
      if (PWStatus s = GetChartRecord(-115, int16_t(member < 0 ? -member : member), 0, b, 328); s > kStatusOK)
        return s;
      // The record holds three blocks of 104 bytes, each with this word at its byte 98, hence 98,
      // 202 and 306. The bit is set here again because a stored record 115 may come without it.
      for (int32_t at : {98, 202, 306}) PutU16(b, at, GetU16LE(b + at) | 0x2);
      break;
    case 115: {
      uint8_t one[104] = {};
      if (PWStatus s = GetChartRecord(-97, member, 0, one, sizeof one); s > kStatusOK) return s;
      // One axis record is repeated for all three axes. The copies fill 3 * 104 = 312 bytes, and
      // the words set below start right after them.
      for (int32_t at : {0, 104, 208}) std::memcpy(b + at, one, sizeof one);
      for (int32_t at : {98, 202, 306}) PutU16(b, at, GetU16LE(b + at) | 0x2);
      PutU32(b, 312, 0);
      PutU32(b, 316, 1842);
      PutU32(b, 320, 0);
      break;
    }
    case 146:
      fill(0);
      b[0] = 1;
      b[1] = 1;
      break;
    case 150:
      SizeKeyDefaults(b);
      break;
    case 181: case 182:
      PutU16(b, 36, 1);
      fill(0);
      if (style) b[3] = 112;
      PutU32(b, 32, 0);
      if (id == 182) {
        b[1] = 48;
        PutU16(b, 6, 64);
      } else {
        PutU16(b, 6, 128);
      }
      break;
    case 185: case 186:
      fill(member);
      break;
    case 188: {
      const SystemInfoRecord* info = GetSystemInfoRecord();
      PutU16(b, 0, info && info->twoByteScript != 0 ? 1 : 0);  // the word at byte 64
      break;
    }
    case 205:
      PutU16(b, 0, 1);
      PutU16(b, 2, 5);
      PutF64(b, 8, 0.1);
      break;
    case 241:
      // The bytes the declaration writes; writing from inside a read's defaults would recurse.
      FontRecordFromPrefs(b);
      break;
    case 285:
      PutU16(b, 2, -1);
      break;
    case 318: {
      PutU32(b, 32, 3);
      PutF64(b, 88, 0.5);
      const int16_t unit = CanvasUnit();
      PutU16(b, 104, unit);
      PutU16(b, 112, unit);
      // A unit outside 1 to 4, including the 0 that stands for no canvas, takes the last step,
      // 1843.
      const uint32_t step = unit == 1 ? 3628 : unit == 2 ? 3840 : unit == 3 ? 3072 : unit == 4 ? 1636 : 1843;
      PutU32(b, 100, step);
      PutU32(b, 108, step);
      PutU16(b, 106, 2);
      fill(0);
      break;
    }
    case 309: {
      const int16_t type = CurrentChart().chartType;
      PutU16(b, 0, 2);
      PutU16(b, 2, 9);
      // Gives 0xF4 for types 49 and 54 and 0xF0 for the others.
      b[50] = uint8_t(0xF0 | ((type == 49 || type == 54) ? 0x4 : 0));
      break;
    }
    default:
      // Ids 189 to 204 are plain series fills. Any other id that gets here is refused, and the
      // request's buffer stays as it was.
      if (id >= 189 && id <= 204) {
        fill(member);
        break;
      }
      return kStatusChartNoDefault;
  }
  if (request->buffer && request->length > 0) {
    // A request longer than the largest record gets only that many bytes; what lies beyond them is
    // not written. A request without a buffer still returns kStatusOK.
    const int32_t n = request->length < kChartMaxReadLength ? request->length : kChartMaxReadLength;
    std::memcpy(request->buffer, b, size_t(n));
  }
  return kStatusOK;
}

namespace {

// The element kinds the chart types store themselves; none offers one yet.
// The chart types' own element formats (the contour levels and bands) are routed first.
PWStatus StoreSpecialElement(int16_t chartId, const ObjectRecord* object, uint32_t mask, bool thisPartOnly, bool) {
  return RouteElementFormat(chartId, object, mask, thisPartOnly ? 1 : 0);
}

// Merges the object's attributes into the element's record, reading before writing so that
// attributes outside the mask survive. A negative sub takes two rounds, first the shared record
// under third key 0, then the part's own: sub -1 with part 3 writes (id, -1, 0) and then (id, -1,
// 3).
PWStatus StoreRounds(const ObjectRecord* object, uint32_t mask, bool thisPartOnly) {
  const int16_t id = object->elementId;
  const int16_t sub = object->chartId;
  const int16_t subsub = object->chartPart;
  // A data point's own format lives in the part override store, which is not here: a point that
  // keeps its format to itself is refused before anything is written. One changed with its whole
  // series still writes the series' record below.
  const bool point = sub >= 0 && subsub != 0;
  if (point && thisPartOnly) return kStatusChartNoDefault;
  // The size is looked up without the sign, but the record itself is read and written under the
  // signed id.
  const int32_t size = ElementRecordSize(int16_t(id < 0 ? -id : id));
  if (size <= 0) return kStatusElementNoSize;
  std::vector<uint8_t> buffer(size_t(kChartMaxReadLength), 0);
  for (int round = 1; round <= (sub < 0 ? 2 : 1); ++round) {
    const int16_t key3 = round == 1 ? 0 : subsub;
    // Cleared in each round, or the first record's bytes could remain in the second when that one
    // is absent.
    std::fill(buffer.begin(), buffer.end(), 0);
    const PWStatus read = GetChartRecord(id, sub, key3, buffer.data(), size);
    if (read > kStatusOK) return read;
    // The change goes into the record of this round when there is no separate part, or when the
    // second round has reached the part's own record.
    if (subsub == 0 || (round == 2 && sub < 0)) thisPartOnly = false;
    const bool missing = read == kStatusChartRecordAbsent;
    // A change for one part must not alter a shared record that exists. A shared record that is
    // absent is still written below, with the bytes as read and without the object's attributes.
    if (thisPartOnly && !missing) continue;
    if (!thisPartOnly) {
      if (missing) {
        // With nothing to merge into, the mask is not applied: all 32 attribute bytes become the
        // start of the new record.
        std::memcpy(buffer.data(), object->attributes, 32);
      } else {
        const bool text = (object->flags & 0x20) || object->kind == 34;
        // For text the style is merged first and the general attributes after it, into the same
        // bytes, so the second merge wins where both copy.
        if (text)
          CopyTextStyleByMask(reinterpret_cast<TextStyle*>(buffer.data()),
                              reinterpret_cast<const TextStyle*>(object->attributes), mask);
        CopyAttributesByMask(reinterpret_cast<ObjectAttributes*>(buffer.data()),
                             reinterpret_cast<const ObjectAttributes*>(object->attributes), mask);
      }
    }
    // A new record is written at its full size. An existing one gets only the 32 bytes the merge
    // works on.
    const PWStatus s = SetChartRecord(id, sub, key3, buffer.data(), missing ? size : 32);
    if (s > kStatusOK) return s;
  }
  return point ? kStatusChartNoDefault : kStatusOK;
}

}  // namespace

PWStatus StoreElementAttributes(int16_t chartId, const ObjectRecord* object, uint32_t mask,
                                bool thisPartOnly, bool trackChanges) {
  // Checked before the copy and before the bulk flag is set, so a null object changes nothing.
  if (!object) return kStatusNotFound;
  // The object may sit in a block that moves: its bytes are copied first.
  ObjectRecord copy;
  std::memcpy(&copy, object, sizeof copy);
  // Raised only when changes are not tracked, but lowered at the end in either case. Every path
  // from here has to reach that line, so do not add an early return.
  if (!trackChanges) CurrentChart().bulkWrite = true;
  PWStatus s = StoreSpecialElement(chartId, &copy, mask, thisPartOnly, trackChanges);
  // -1 means the chart type's own routine has dealt with the format, which counts as success.
  // kStatusOK means it left the element to the general store, and another status is passed on as a
  // failure.
  if (s == -1) {
    s = kStatusOK;
  } else if (s == kStatusOK) {
    // StoreRounds reads and writes the records of the current chart, so the object's chart has to
    // be made current first; if that fails, nothing is stored.
    s = SetCurrentChart(chartId);
    if (s == kStatusOK) s = StoreRounds(&copy, mask, thisPartOnly);
  }
  CurrentChart().bulkWrite = false;
  return s;
}
