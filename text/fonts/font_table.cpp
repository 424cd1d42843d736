/*
 * Builds a table of the fonts a document or selection uses, and later uses such a table to move
 * stored font numbers onto installed fonts. A collector opens the shared gBuilding, AddFontEntry
 * fills it from the canvases and the chart hook, and FinishTable hands the trimmed handle to the
 * caller. When applying, RemapFontTable has to fill the current numbers first; the object walk
 * then sends remap messages while gApplied tells GetTableBeingApplied which table to answer with.
 * The remaining code joins PostScript names from the style tables of 'FOND' resources, falling
 * back to the hyphenated Toolbox name. Handles are movable blocks, so the walks copy what they
 * need or fetch pointers again after calls.
 */
#include "text/fonts/font_table.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_order_switch.h"
#include "core/core_vars.h"
#include "core/fill_handle.h"
#include "core/font_list.h"
#include "core/font_services.h"
#include "core/memory_reserves.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "model/doc_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "text/fonts/font_manager.h"

namespace {

constexpr int32_t kTableBlock = 1024;
constexpr uint16_t kSkippedCanvas = 0x20;
constexpr ResType kFondType = 0x464F4E44;  // 'FOND'
constexpr int32_t kFondStyleOffset = 24;
constexpr int32_t kStyleIndexes = 10;      // within the style-mapping table
// The 48 one-byte style indexes starting at byte 10 end here: 10 + 48 = 58.
constexpr int32_t kStyleStrings = 58;
// Two bytes of font number, one of face bits and the 61 name bytes below: 2 + 1 + 61 = 64.
constexpr int32_t kStyleRecordSize = 64;
constexpr int32_t kStyleNameBytes = 61;    // length byte and 60 characters

// Open from a collector's NewFillHandle until FinishTable; AddFontEntry tests its handle to tell
// whether a table is being built.
FillHandleControl gBuilding;
// Borrowed, not owned: whoever disposes of this table has to clear it too, directly or through
// EndFontTableApplication.
Handle gApplied = nullptr;
ChartFontOperations gChartOps;
int16_t gPSFontClass = 0;

// The longest prefix of at most limit bytes that ends on a character boundary.
QByteArray CutUtf8(const QByteArray& bytes, int32_t limit) {
  if (bytes.size() <= limit) return bytes;
  // The byte at the cut decides: a continuation byte means the cut falls inside a character, so it
  // moves back to the lead byte. With limit 61 and a two-byte character at bytes 60 and 61, 60
  // bytes remain.
  qsizetype n = limit;
  while (n > 0 && (uint8_t(bytes.at(n)) & 0xC0) == 0x80) --n;
  return bytes.left(n);
}

// The whole name field is zeroed first, so an entry renamed to something shorter keeps nothing of
// its old name.
void PutName(FontTableEntry* e, const QByteArray& bytes) {
  const QByteArray cut = CutUtf8(bytes, kFontTableNameBytes);
  std::memset(e->name, 0, sizeof e->name);
  e->nameLength = uint8_t(cut.size());
  std::memcpy(e->name, cut.constData(), size_t(cut.size()));
}

QString WideName(const char16_t* s) {
  qsizetype n = 0;
  while (n < kFontNameChars && s[n]) ++n;
  return QString::fromUtf16(s, n);
}

// A nil or emptied handle counts as no entries, and a partial entry at the end is ignored: 200
// bytes give 2 entries, with 64 bytes left over.
int32_t EntryCount(Handle table) {
  return table && *table ? int32_t(pwml_GetHandleSize(table) / kFontTableEntrySize) : 0;
}

// The pointer holds until the block moves, so callers fetch it again after calls that may
// allocate.
FontTableEntry* EntryAt(Handle table, int32_t i) {
  return reinterpret_cast<FontTableEntry*>(*table) + i;
}

int32_t FindStored(Handle table, int16_t number, uint16_t word) {
  const int32_t n = EntryCount(table);
  for (int32_t i = 0; i < n; ++i) {
    const FontTableEntry* e = EntryAt(table, i);
    if (e->storedNumber == number && (word == 0 || e->word == word)) return i;
  }
  return -1;
}

// The canvases of a document record as copies of their page entries (the walks may move it).
std::vector<PageEntry> CanvasesOf(Handle doc) {
  std::vector<PageEntry> pages;
  const DocRecord* d = doc && *doc ? DocRecordOf(doc) : nullptr;
  Handle pageList = d ? pwbytes::FromSlot<char*>(d->pageList) : nullptr;
  if (!pageList || !*pageList) return pages;
  const int32_t stored = int32_t(pwml_GetHandleSize(pageList) / sizeof(PageEntry));
  // Bounded by both the record's page count and the entries the handle really holds, so the copy
  // stays inside the block; a negative count gives none.
  const int32_t n = std::max<int32_t>(0, std::min<int32_t>(d->pageCount, stored));
  pages.resize(size_t(n));
  if (n > 0) std::memcpy(pages.data(), *pageList, size_t(n) * sizeof(PageEntry));
  return pages;
}

void AddFontsOfPort(GrafPtr port, int16_t flag) {
  Handle used = CollectDocumentFonts(port, true, flag != 0, false);
  if (!used) return;
  const int32_t n = int32_t(pwml_GetHandleSize(used) / sizeof(UsedFontRecord));
  std::vector<UsedFontRecord> records(size_t(std::max(0, n)));
  if (n > 0) std::memcpy(records.data(), *used, size_t(n) * sizeof(UsedFontRecord));
  // The records are already copied out, so the handle can go before AddFontEntry starts
  // allocating.
  pwml_DisposeHandle(used);
  for (const UsedFontRecord& r : records) AddFontEntry(r.font, r.word);
}

Handle FinishTable() {
  Handle h = TrimFillHandle(&gBuilding);
  if (!h) DisposeFillHandle(&gBuilding);
  // Resetting the control ends the building: a later AddFontEntry finds no handle and cannot write
  // into the table the caller now owns.
  gBuilding = FillHandleControl{};
  return h;
}

bool TextBearing(const ObjectRecord* r) {
  return (r->flags & kObjHasText) || IsTextElementFamilyProc(ObjectProcById(r->proc)) || r->kind >= kKindCommonFirst;
}

// A length-prefixed string of a style-name table (1-based), nil past its end.
const uint8_t* StyleString(const uint8_t* strings, size_t size, int32_t number) {
  // The layout is a big-endian 16-bit count, then strings that each start with a length byte. To
  // reach string 2 after a first string of 3 characters, the offset goes from 2 to 2 + 1 + 3 = 6.
  if (size < 2) return nullptr;
  const int32_t count = pwbytes::GetI16BE(strings);
  if (number < 1 || number > count) return nullptr;
  size_t at = 2;
  for (int32_t i = 1; i < number; ++i) {
    if (at >= size) return nullptr;
    at += 1 + size_t(strings[at]);
  }
  // The string's own bytes must fit as well, since callers copy or index it by its length byte.
  if (at >= size || at + 1 + strings[at] > size) return nullptr;
  return strings + at;
}

void AppendPascal(uint8_t* out, const uint8_t* s) {
  // A length byte holds at most 255, so the excess is dropped: appending 10 characters to 250
  // copies 5.
  const size_t room = 255 - size_t(out[0]);
  const size_t n = std::min<size_t>(s[0], room);
  std::memcpy(out + 1 + out[0], s + 1, n);
  out[0] = uint8_t(out[0] + n);
}

}  // namespace

void AddFontEntry(int16_t number, uint16_t word) {
  if (!gBuilding.handle) return;
  const int32_t n = (gBuilding.used - gBuilding.head) / kFontTableEntrySize;
  // Duplicates are judged by number alone, so the first word wins: 5 with 0x2200, then 5 with
  // 0x2280, leaves one entry with 0x2200.
  for (int32_t i = 0; i < n; ++i) {
    const auto* e = reinterpret_cast<const FontTableEntry*>(*gBuilding.handle + gBuilding.head) + i;
    if (e->storedNumber == number) return;
  }
  FontTableEntry entry{};
  char16_t face[kFontNameChars] = {};
  if (GetFontNameForNumber(number, face)) {
    PutName(&entry, WideName(face).toUtf8());
  } else {
    unsigned char toolboxName[256] = {};
    pwml_GetFontName(number, toolboxName);
    PutName(&entry, QByteArray(reinterpret_cast<const char*>(toolboxName + 1), toolboxName[0]));
  }
  entry.word = word;
  entry.storedNumber = number;
  entry.currentNumber = 0;
  AppendFillHandle(&gBuilding, &entry, kFontTableEntrySize);
}

// Each canvas port is made current while its fonts are gathered, and the port found on entry is
// put back at the end. Canvases without a port are passed over.
void CollectCanvasFonts(int16_t flag) {
  GrafPtr previous = nullptr;
  pwml_GetPort(&previous);
  for (const PageEntry& page : CanvasesOf(GetCurrentDocRecord())) {
    if (page.pageFlags & kSkippedCanvas) continue;
    const GrafPtr port = pwbytes::FromSlot<GrafPort>(page.port);
    if (!port) continue;
    pwml_MacSetPort(port);
    AddFontsOfPort(port, flag);
  }
  if (previous) pwml_MacSetPort(previous);
}

Handle CollectUsedFonts() {
  if (!GetCurrentDocRecord()) return nullptr;
  // There is one shared table under construction, so anything left in it is dropped before a new
  // one is opened.
  DisposeFillHandle(&gBuilding);
  if (!NewFillHandle(&gBuilding, kTableBlock)) return nullptr;
  CollectCanvasFonts(0);
  if (gChartOps.collect) gChartOps.collect();
  return FinishTable();
}

// A port limits the walk to that canvas; without one, the current document's canvases are walked.
// The chart hook is told neither the port nor the selection.
Handle CollectSelectionFonts(GrafPtr port, bool charts) {
  if (!port && !GetCurrentDocRecord()) return nullptr;
  DisposeFillHandle(&gBuilding);
  if (!NewFillHandle(&gBuilding, kTableBlock)) return nullptr;
  if (port) {
    GrafPtr previous = nullptr;
    pwml_GetPort(&previous);
    pwml_MacSetPort(port);
    AddFontsOfPort(port, 1);
    if (previous) pwml_MacSetPort(previous);
  } else {
    CollectCanvasFonts(1);
  }
  if (charts && gChartOps.collect) gChartOps.collect();
  return FinishTable();
}

// Takes ownership of the table, so the caller must not use it afterwards. RemapFontTable comes
// first because the objects and the chart hook read the current numbers it fills in, and disposal
// comes last because both look the table up through gApplied.
void ApplyDocumentFontTable(Handle doc, Handle table) {
  if (!table) return;
  gApplied = table;
  RemapFontTable(table);
  RemapCanvasFonts(doc, table);
  if (gChartOps.remap) gChartOps.remap();
  DisposeHandleChecked(table);
  gApplied = nullptr;
}

bool FontTableMovesAFace(Handle table) {
  const int32_t n = EntryCount(table);
  for (int32_t i = 0; i < n; ++i) {
    const FontTableEntry* e = EntryAt(table, i);
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(e->name),
                                           std::min<int>(e->nameLength, kFontTableNameBytes));
    char16_t wide[kFontNameChars] = {};
    // One unit is held back so that the zeroed array still ends in a terminator.
    const qsizetype units = std::min<qsizetype>(name.size(), kFontNameChars - 1);
    for (qsizetype u = 0; u < units; ++u) wide[u] = char16_t(name.at(u).unicode());
    // Copied out before the name lookup, so no pointer into the table is needed after that call.
    const int16_t storedNumber = EntryAt(table, i)->storedNumber;
    if (GetFontNumberForName(wide) != storedNumber) return true;
  }
  return false;
}

bool RemapFontTable(Handle table) {
  if (!table || !*table) return false;
  const int32_t n = EntryCount(table);
  for (int32_t i = 0; i < n; ++i) {
    const FontTableEntry* e = EntryAt(table, i);
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(e->name),
                                           std::min<int>(e->nameLength, kFontTableNameBytes));
    char16_t wide[kFontNameChars] = {};
    const qsizetype units = std::min<qsizetype>(name.size(), kFontNameChars - 1);
    for (qsizetype u = 0; u < units; ++u) wide[u] = char16_t(name.at(u).unicode());
    int16_t current = GetFontNumberForName(wide);
    QString currentName = name;
    // Number 0 means the name is not known here. The entry then takes the default font's number
    // and, if it can be had, its name, so both fields describe the same font.
    if (current == 0) {
      current = gDefaultFontNum;
      char16_t face[kFontNameChars] = {};
      if (GetFontNameForNumber(current, face)) currentName = WideName(face);
    }
    TextStyle style{};
    style.font = current;
    const uint16_t word = GetFontCharsetAndPitchOf(&style);
    // Fetched again because the font calls above may have moved the table. The stored number is
    // left alone: it is the key by which FindFontEntry finds this entry.
    FontTableEntry* w = EntryAt(table, i);
    w->currentNumber = current;
    PutName(w, currentName.toUtf8());
    w->word = word;
  }
  // Stays set after the return, so a caller using this function directly must end the application
  // before the table goes away.
  gApplied = table;
  return true;
}

// The table parameter is unnamed because objects get at the table through gApplied. Canvases
// marked as skipped are walked here too, unlike when collecting.
void RemapCanvasFonts(Handle doc, Handle) {
  for (const PageEntry& page : CanvasesOf(doc)) {
    const GrafPtr port = pwbytes::FromSlot<GrafPort>(page.port);
    Handle list = pwbytes::FromSlot<char*>(page.objectList);
    if (list) CollectObjectFonts(port ? port : GetCurrentCanvasPort(), list);
  }
}

// Recurses into attached lists and groups. A group gets no message itself; its members do, if they
// bear text.
int16_t CollectObjectFonts(GrafPtr port, Handle list) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 0, 0)) return 0;
  do {
    ObjectRecord* r = loop.record();
    if (r->flags & kObjAttachedList) CollectObjectFonts(port, pwbytes::FromSlot<char*>(r->link));
    // The record is fetched again because the recursive walk may have moved the list.
    r = loop.record();
    if (r->flags & kObjHasSubList) {
      CollectObjectFonts(port, pwbytes::FromSlot<char*>(r->data));
    } else if (TextBearing(r)) {
      CallProcIfValid(r->proc, kObjMsgRemapFonts, port, &loop.element);
    }
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return 1;
}

int32_t FindFontEntry(int16_t number, uint16_t word, Handle table) {
  if (!table || !*table) return -1;
  int32_t i = FindStored(table, number, word);
  if (i >= 0) return i;
  // Covers numbers stored in the other byte order: 3 (0x0003) is also looked for as 768 (0x0300).
  // A number that reads the same both ways, such as 0x0101, is not searched twice. The word is
  // compared unswapped.
  int16_t swapped = number;
  SwapItemBytes(&swapped, 2, 1);
  return swapped != number ? FindStored(table, swapped, word) : -1;
}

// The word serves as a filter on entry and as a result on return; when no entry matches, it is
// left as it was.
int16_t RemapFontNumber(int16_t number, Handle table, uint16_t* word) {
  const int32_t i = FindFontEntry(number, word ? *word : 0, table);
  if (i < 0) return number;
  const FontTableEntry* e = EntryAt(table, i);
  if (word) *word = e->word;
  return e->currentNumber;
}

Handle GetTableBeingApplied() { return gApplied; }
void EndFontTableApplication(Handle table) {
  if (gApplied == table) gApplied = nullptr;
}

// Returns the former hooks so that a caller can put them back later.
ChartFontOperations SetChartFontOperations(const ChartFontOperations& ops) {
  const ChartFontOperations old = gChartOps;
  gChartOps = ops;
  return old;
}

void NoteLogFontUsed(const LOGFONTW* lf) {
  if (!lf) return;
  char16_t face[kFontNameChars] = {};
  // Copies one unit less than the array holds, so the face ends in a zero even if the source has
  // no terminator.
  std::memcpy(face, lf->lfFaceName, sizeof(char16_t) * (kFontNameChars - 1));
  const int16_t number = GetFontNumberForName(face);
  int16_t faceBits = 0;
  if (const HFONT font = pwfonts::CreateFontIndirectW(lf)) {
    const HDC screen = pwgdi::ScreenDC();
    const HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICW tm{};
    if (GetTextMetricsW(screen, &tm)) {
      if (tm.tmItalic) faceBits |= 2;
      if (tm.tmUnderlined) faceBits |= 4;
      // Weight 600 counts as bold, while 500 (medium) does not.
      if (tm.tmWeight > 500) faceBits |= 1;
    }
    // The former font goes back in before the deletion, because GDI does not delete an object that
    // is still selected.
    SelectObject(screen, old);
    DeleteObject(font);
  }
  // If no font could be made, the face bits are 0. A pitch byte of 0x22 and character set 0x80
  // give the word 0x2280.
  NoteFontUsed(number, faceBits, int16_t(std::abs(lf->lfHeight)),
               uint16_t(lf->lfPitchAndFamily << 8 | lf->lfCharSet));
}

void GetFontNumberFromPString(const uint8_t* name, int16_t* number) {
  if (!number) return;
  *number = 0;
  if (!name) return;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(name + 1), name[0]);
  char16_t wide[kFontNameChars] = {};
  const qsizetype n = std::min<qsizetype>(text.size(), kFontNameChars - 1);
  for (qsizetype i = 0; i < n; ++i) wide[i] = char16_t(text.at(i).unicode());
  *number = GetFontNumberForName(wide);
}

bool FondPostScriptName(const uint8_t* fond, size_t size, uint8_t face, uint8_t* out,
                        int16_t* fontClass) {
  if (!fond || !out || size < size_t(kFondStyleOffset + 4)) return false;
  const uint32_t styleOffset = pwbytes::GetU32BE(fond + kFondStyleOffset);
  // The offset is compared first, so the unsigned subtraction cannot wrap. The style table needs
  // room for its indexes and the string count.
  if (styleOffset > size || size - styleOffset < size_t(kStyleStrings + 2)) return false;
  const uint8_t* style = fond + styleOffset;
  const uint8_t* strings = style + kStyleStrings;
  const size_t stringBytes = size - styleOffset - kStyleStrings;
  const uint8_t* base = StyleString(strings, stringBytes, 1);
  if (!base) return false;
  out[0] = 0;
  AppendPascal(out, base);
  // An index of 0 or 1 means the base name alone. Otherwise it names a string whose bytes are
  // themselves string numbers: with base Abc and a string holding 4 and 5, where 4 is a hyphen and
  // 5 is Bold, the result is Abc-Bold.
  const uint8_t entry = style[kStyleIndexes + FondStyleIndex(face)];
  if (entry >= 2) {
    const uint8_t* suffixes = StyleString(strings, stringBytes, entry);
    if (!suffixes) return false;
    for (uint8_t i = 1; i <= suffixes[0]; ++i) {
      const uint8_t* suffix = StyleString(strings, stringBytes, suffixes[i]);
      // The output may hold a partial name on failure; GetPostScriptFontName overwrites it with
      // the hyphenated one.
      if (!suffix) return false;
      AppendPascal(out, suffix);
    }
  }
  if (fontClass) *fontClass = pwbytes::GetI16BE(style);
  return true;
}

// Turns Abc New Roman into Abc-New-Roman. The length is unchanged, so the output needs as many
// bytes as the input.
void HyphenatedPostScriptName(const uint8_t* toolboxName, uint8_t* out) {
  if (!out) return;
  out[0] = 0;
  if (!toolboxName) return;
  out[0] = toolboxName[0];
  for (uint8_t i = 1; i <= toolboxName[0]; ++i) out[i] = toolboxName[i] == ' ' ? '-' : toolboxName[i];
}

int16_t GetPostScriptFontName(int16_t number, uint8_t face, uint8_t* out) {
  if (!out) return 0;
  if (Handle fond = pwml_GetResource(kFondType, number)) {
    int16_t fontClass = 0;
    const bool ok = *fond && FondPostScriptName(reinterpret_cast<const uint8_t*>(*fond),
                                                size_t(pwml_GetHandleSize(fond)), face, out, &fontClass);
    pwml_ReleaseResource(fond);
    if (ok) {
      // Updated on success alone: a name that falls back to the Toolbox leaves the class of the
      // previous family in place.
      gPSFontClass = fontClass;
      return 1;
    }
  }
  unsigned char toolboxName[256] = {};
  pwml_GetFontName(number, toolboxName);
  HyphenatedPostScriptName(toolboxName, out);
  return 0;
}

int16_t GetPostScriptFontClass() { return gPSFontClass; }

Handle BuildFondStyleTable() {
  if (MemoryIsLow()) return nullptr;
  FillHandleControl table;
  if (!NewFillHandle(&table, 1024)) return nullptr;
  int16_t count = 0;
  // Reserves the two count bytes; the real count is written once the handle is trimmed.
  AppendFillHandle(&table, &count, 2);
  const int16_t families = pwml_CountResources(kFondType);
  for (int16_t i = 1; i <= families; ++i) {
    Handle fond = pwml_GetIndResource(kFondType, i);
    if (!fond || !*fond) continue;
    int16_t id = 0;
    ResType type = 0;
    unsigned char name[256] = {};
    pwml_GetResInfo(fond, &id, &type, name);
    const size_t size = size_t(pwml_GetHandleSize(fond));
    // Works on a copy so the resource can be released before the appends below, which may move
    // memory.
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(*fond),
                               reinterpret_cast<const uint8_t*>(*fond) + size);
    pwml_ReleaseResource(fond);
    if (size < size_t(kFondStyleOffset + 4)) continue;
    const uint32_t styleOffset = pwbytes::GetU32BE(bytes.data() + kFondStyleOffset);
    if (styleOffset > size || size - styleOffset < size_t(kStyleStrings)) continue;
    // Finds the last style index in use. Lower ones that are zero still get a record, which
    // carries the base name. Index 5 stands for face bits 9, since (5 >> 2) << 3 is 8 and 5 & 3 is
    // 1.
    int32_t last = 0;
    for (int32_t s = 0; s < 48; ++s)
      if (bytes[styleOffset + kStyleIndexes + s]) last = s;
    for (int32_t s = 1; s <= last; ++s) {
      uint8_t record[kStyleRecordSize] = {};
      uint8_t psName[256] = {};
      if (!FondPostScriptName(bytes.data(), size, FondStyleFace(s), psName, nullptr)) continue;
      pwbytes::PutU16LE(record, uint16_t(id));
      record[2] = FondStyleFace(s);
      record[3] = uint8_t(std::min<int>(psName[0], kStyleNameBytes - 1));
      std::memcpy(record + 4, psName + 1, record[3]);
      if (AppendFillHandle(&table, record, kStyleRecordSize) != 0) break;
      ++count;
    }
  }
  Handle h = TrimFillHandle(&table);
  if (!h) {
    DisposeFillHandle(&table);
    return nullptr;
  }
  pwbytes::PutU16LE(*h, uint16_t(count));
  return h;
}

bool FindFondStyleEntry(const uint8_t* name, Handle table, int16_t* number, uint8_t* face) {
  if (!name || !table || !*table || pwml_GetHandleSize(table) < 2) return false;
  const int32_t stored = int32_t((pwml_GetHandleSize(table) - 2) / kStyleRecordSize);
  // The stored count is capped by the records that fit: a table of 194 bytes holds (194 - 2) / 64
  // = 3.
  const int32_t count = std::min<int32_t>(pwbytes::GetI16LE(*table), stored);
  for (int32_t i = 0; i < count; ++i) {
    const auto* r = reinterpret_cast<const uint8_t*>(*table + 2 + i * kStyleRecordSize);
    // Comparing length bytes first spares the string comparison for most names; the record's name
    // is itself a length-prefixed string from byte 3.
    if (r[3] != name[0]) continue;
    if (!pwml_EqualString(r + 3, name, true, false)) continue;
    if (number) *number = pwbytes::GetI16LE(r);
    if (face) *face = r[2];
    return true;
  }
  return false;
}

bool IsDBCSCharset(int32_t charset) {
  return charset == SHIFTJIS_CHARSET || charset == HANGUL_CHARSET || charset == JOHAB_CHARSET ||
         charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET;
}

int16_t GetSecondFontNumber() { return 0; }

int16_t TextPlacementHook(const char16_t*, int32_t, void*, int32_t, void*, int32_t, int32_t) {
  return 1;
}
