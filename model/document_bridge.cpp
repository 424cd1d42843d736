/*
 * Connects a bridge object to its document record: it takes over or creates the record, makes it
 * current, and derives the record's colour and palette tables from resources and custom colours.
 * The same code reads and writes palette banks as big-endian files, turns paper sizes and margins
 * into page settings, and gives typed access to the preferences block. Init must run before the
 * colour and page methods have a record to work on. The dash, pattern and second colour tables are
 * shared by the bridges of the process, while the colour tables belong to one record. Handles may
 * move on allocation, so record pointers are fetched again after calls that can allocate.
 */
#include "core/document_bridge.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include <QFile>

#include "core/alerts.h"
#include "core/bridges.h"
#include "core/current_records.h"
#include "core/font_list.h"
#include "core/port_links.h"
#include "core/resource_handles.h"
#include "core/utilities.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "model/document_services.h"
#include "model/front_sheet.h"
#include "core/attribute_blocks.h"
#include "model/point_edit_mode.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/file/safe_file.h"
#include "platform/fonts/fonts.h"
#include "platform/registry/registry.h"
#include "platform/win32/metrics.h"

namespace {

constexpr int32_t kDocInfoHeaderStyle = 528;
constexpr int32_t kStringLanguageTag = 11;
constexpr int32_t kStringHeaderSample = 362;
constexpr uint8_t kFaceBold = 1, kFaceItalic = 2;

// The preferences' series font tables: 21 entries each, entry n at the count's offset plus n
// times the entry size.
constexpr int32_t kStringDefaultFont = 585;
constexpr int32_t kPrefsTablesFont = 248;
// Byte offsets into the preferences. Entry 0 of a table holds its count, so entries run from 1 to
// 21. The last charset is at 824 + 2 * 21 = 866 and ends at 868, which is kFontTableEnd.
constexpr int32_t kFontTableNumbers = 640, kFontTableSizes = 728, kFontTableStyles = 802,
                  kFontTableCharsets = 824, kFontTableEnd = 868;
constexpr int16_t kFontTableEntries = 21;
constexpr uint8_t kFontTableSize = 10;

// The number of the program's symbol font, named by its string; -1 when the string is missing.
int16_t ProgramSymbolFont() {
  // The string is turned into code page 932 bytes behind a length byte, the form the font lookup
  // takes. The cut at 255 keeps the size within that one byte.
  char16_t face[64] = {};
  const int32_t length = GetWinString(kStringDefaultFont, face, 64);
  if (length <= 0) return -1;
  const QByteArray bytes =
      pwcodepage::FromUnicode(932, QStringView(face, length)).left(255);
  Str255 name{};
  name[0] = uint8_t(bytes.size());
  std::memcpy(name + 1, bytes.constData(), size_t(bytes.size()));
  int16_t font = 0;
  pwml_GetFNum(name, &font);
  return font;
}

// Puts the program's default font into the preferences' font tables: every entry when they were
// never set, else the entries of the font they were last set for.
void InstallDefaultFontTables(Handle prefs) {
  // The size is checked once for all the writes below; the highest of them ends at byte 868.
  if (!prefs || !*prefs || pwml_GetHandleSize(prefs) < kFontTableEnd) return;
  const int16_t font = ProgramSymbolFont();
  if (font < 0) return;
  TextStyle style{};
  style.font = font;
  style.size = kFontTableSize;
  const int16_t charset = GetFontCharsetAndPitch(&style);

  char* p = *prefs;
  // A zero charset count marks tables that were never set. Both values must be read before the
  // counts and the font number are written at the end, or the test would see the new state.
  const bool empty = pwbytes::GetI16LE(p + kFontTableCharsets) == 0;
  const int16_t oldFont = pwbytes::GetI16LE(p + kPrefsTablesFont);
  if (empty || oldFont != font) {
    for (int16_t n = 1; n <= kFontTableEntries; ++n) {
      char* number = p + kFontTableNumbers + 2 * n;
      // In tables already set, an entry with a font other than the old default is left alone.
      // Matching entries get the new number and charset but keep their size and style.
      if (!empty && pwbytes::GetI16LE(number) != oldFont) continue;
      pwbytes::PutU16LE(number, uint16_t(font));
      pwbytes::PutU16LE(p + kFontTableCharsets + 2 * n, uint16_t(charset));
      if (empty) {
        p[kFontTableSizes + n] = char(kFontTableSize);
        p[kFontTableStyles + n] = 0;
      }
    }
  }
  pwbytes::PutU16LE(p + kFontTableNumbers, uint16_t(kFontTableEntries));
  p[kFontTableSizes] = char(kFontTableEntries);
  p[kFontTableStyles] = char(kFontTableEntries);
  pwbytes::PutU16LE(p + kFontTableCharsets, uint16_t(kFontTableEntries));
  // Remembered so that a later call can tell which entries still follow the default font.
  pwbytes::PutU16LE(p + kPrefsTablesFont, uint16_t(font));
}

// The height in points of the text in the style's font at its size (72 units an inch, so a
// font of n points is n units high); 0 when the font cannot be made.
int32_t MeasureSampleHeight(const TextStyle& style, const char16_t* text, int32_t length) {
  unsigned char name[256] = {};
  pwml_GetFontName(style.font, name);
  LOGFONTW lf{};
  // A negative height asks Windows for the character height instead of the cell height. A size of
  // 0 or less is measured as 12.
  lf.lfHeight = -(style.size > 0 ? style.size : 12);
  lf.lfWeight = (style.face & kFaceBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (style.face & kFaceItalic) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  pwfonts::SetFaceName(lf, pwcodepage::ToUnicode(932, QByteArrayView(name + 1, name[0])));
  const HFONT font = pwfonts::CreateFontIndirectW(&lf);
  if (!font) return 0;
  SIZE size{};
  const bool ok = pwfonts::GetFontTextExtentW(font, text, length, &size);
  pwfonts::DeleteFont(font);
  return ok ? size.cy : 0;
}

// Process-wide tables, filled by the Load methods and handed out by the getters below. They stay
// allocated until ResetDocumentBridgeTables, whichever bridge loaded them.
Handle gDashTable = nullptr;
Handle gPatternTable = nullptr;
Handle gSecondColorTable = nullptr;
Handle gSecondPatternTable = nullptr;
bool gTablesLoaded = false;

constexpr int16_t kColorTableResource = 291;
constexpr int16_t kStandardColorsResource = 304;
constexpr int16_t kSecondColorTableResource = 478;
constexpr int16_t kPatternResource = 383;
constexpr int16_t kPatternGroupResource = 399;
constexpr int16_t kSecondPatternResource = 471;
constexpr int16_t kDashResource = 503;
constexpr int32_t kPatternTableSize = 1280;
constexpr int32_t kPatternEntrySize = 10;
constexpr int32_t kStandardColorCount = 32;
constexpr int16_t kPaletteLoadError = 3440;
constexpr int16_t kPaletteSaveError = 3436;

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }
uint32_t S(Handle h) { return pwbytes::ToSlot(h); }

// Returns the resource unlocked, so it may move while the caller allocates. Null when it cannot be
// loaded.
Handle CopyResource(const char* type, int16_t id) {
  Handle h = LoadResourceHandle(type, id);
  if (h) pwml_HUnlock(h);
  return h;
}

// Reads the 16-bit count at the front of a table, 0 for a null or too short handle. The count
// itself is not compared with the handle's size; HoldsColors does that.
int16_t ColorCount(Handle table) {
  return table && *table && pwml_GetHandleSize(table) >= 2 ? pwbytes::GetI16LE(*table) : int16_t(0);
}
// No range check, and the pointer holds only until the table moves. Callers test the index with
// HoldsColors or ColorCount first.
char* ColorEntry(Handle table, int32_t i) { return *table + 2 + i * kDocColorEntrySize; }
// True when the handle has room for entries 0 to end - 1 after the two count bytes. It looks at
// the size alone, not at the stored count.
bool HoldsColors(Handle table, int32_t end) {
  return table && *table && pwml_GetHandleSize(table) >= 2 + end * kDocColorEntrySize;
}

// A nonzero bank starts right at the first custom colour, bank 0 sixteen entries later.
// Subtracting kFixedColorCount therefore gives the slot in the custom list and names: 0 or 16.
int32_t BankFirst(int16_t bank) { return bank ? kFixedColorCount : kFixedColorCount + 16; }

// Swaps every 16-bit word of a block in place.
void SwapWords(void* block, int32_t words) {
  auto* p = static_cast<uint8_t*>(block);
  for (int32_t i = 0; i < words; ++i) std::swap(p[2 * i], p[2 * i + 1]);
}

// A big-endian block from a little-endian one (the machine order of the records).
void ToFileOrder(uint8_t* block, int32_t words) {
  // Works in place because a word is read completely before it is written back. The explicit byte
  // orders give the same result on any machine.
  for (int32_t i = 0; i < words; ++i) pwbytes::PutU16BE(block + 2 * i, pwbytes::GetU16LE(block + 2 * i));
}
void FromFileOrder(uint8_t* block, int32_t words) {
  for (int32_t i = 0; i < words; ++i) pwbytes::PutU16LE(block + 2 * i, pwbytes::GetU16BE(block + 2 * i));
}

}  // namespace

PWDocumentBridge::PWDocumentBridge()
    : objectId_(pwregistry::Register(pwregistry::Kind::Object, this)) {}

// The record is disposed of while the object id is still registered; the id goes last.
PWDocumentBridge::~PWDocumentBridge() {
  if (docRecord) PWDocumentBridge::DisposeDocRecord();
  pwregistry::Unregister(objectId_);
}

// Takes over the given record when its handle is valid and at least as long as the header;
// otherwise a new record is made and the given handle is left to the caller. A record taken over
// belongs to the bridge from then on and goes with it. Returns 0 only when no new record could be
// made.
int16_t PWDocumentBridge::Init(Handle record) {
  // The texts' stored symbol font (-3, bullets among them) is this font from here on.
  if (GetSymbolFontNumber() < 0) SetSymbolFontNumber(ProgramSymbolFont());
  if (!gTablesLoaded) {
    LoadDashTable();
    LoadPatternTable();
    LoadSecondPatternTable();
    LoadSecondColorTable();
    // A missing table is tried again by the next bridge.
    gTablesLoaded = gDashTable && gSecondColorTable;
    (void)InitDocChangeList();
    InstallDefaultFontTables(GetPrefsHandle());
  } else if (Handle prefs = GetPrefsHandle(); prefs && *prefs && pwml_GetHandleSize(prefs) >= kFontTableEnd &&
                                              pwbytes::GetI16LE(*prefs + kFontTableCharsets) == 0) {
    // Preferences made by a later start in the same process: their font tables are still unset
    // until a first document sets them, as the first start's were.
    InstallDefaultFontTables(prefs);
  }
  int16_t result;
  if (record && pwml_IsHandleValid(record) && pwml_GetHandleSize(record) >= kDocRecordHeaderSize) {
    docRecord = record;
    InitIdTables(docRecord, -1);
    RebuildIdTables(docRecord);
    result = 1;
  } else {
    result = NewDocRecord();
  }
  if (result) {
    const SignedByte state = pwml_HGetState(docRecord);
    // Locked because d is used across calls that may move memory. The earlier state is put back
    // afterwards, so a handle that came in locked stays locked.
    pwml_HLock(docRecord);
    SetDocRecordBridge(docRecord, this);
    // Must come before BuildDocumentColors: the palette is built there without an explicit custom
    // list and then takes the custom colours of the current document.
    MakeCurrent();
    DocRecord* d = DocRecordOf(docRecord);
    // The palette is derived from the colours and is always built afresh.
    if (Handle palette = H(d->paletteTable)) DisposeHandleChecked(palette);
    // The slot is cleared because BuildDocumentColors disposes of whatever palette it finds there;
    // the stale value would be disposed of twice.
    d->paletteTable = 0;
    d->docFlags |= int32_t(kDocBridgeTookRecord);
    BuildDocumentColors();
    pwml_HSetState(docRecord, state);
  }
  return result;
}

// Clearing docRecord makes a second call a harmless 0, so the destructor and NewDocRecord can both
// go through here.
int16_t PWDocumentBridge::DisposeDocRecord() {
  if (!docRecord) return 0;
  ::DisposeDocRecord(docRecord, 1, 0);
  docRecord = nullptr;
  return 1;
}

// Chart regeneration works on the current document, so this one is made current for the call and
// the previous one is restored after it. With all set, reference is not used. Nothing happens when
// another document is current and this bridge has no record.
void PWDocumentBridge::RegenerateCharts(int32_t reference, int16_t all) {
  Handle previous = GetCurrentDocRecord();
  if (previous != docRecord && !MakeCurrent()) return;
  if (all) RegenerateDocCharts(true, true);
  else RegenerateChangedCharts(reference);
  if (GetCurrentDocRecord() != previous) {
    SetCurrentChartId(-1);
    SetCurrentDocRecord(previous);
  }
}

int16_t PWDocumentBridge::MakeCurrent() {
  if (!docRecord) return 0;
  if (GetCurrentDocRecord() != docRecord) {
    // The chart id is dropped before the switch because it refers to a chart of the document that
    // was current. When this document is current already, the id is kept.
    SetCurrentChartId(-1);
    SetCurrentDocRecord(docRecord);
  }
  return 1;
}

// A record still held is disposed of first, so after a failed allocation the bridge has no record
// at all.
int16_t PWDocumentBridge::NewDocRecord() {
  DisposeDocRecord();
  docRecord = ::NewDocRecord();
  return docRecord ? 1 : 0;
}

PWStatus PWDocumentBridge::NoteChangedColumns(int16_t sheetId, int16_t firstColumn, int16_t lastColumn) {
  return NoteDocChangedColumns(sheetId, firstColumn, lastColumn);
}

void PWDocumentBridge::SetDirtyFromDocument(int16_t flag) {
  if (DocRecord* d = DocRecordOf(docRecord)) {
    if (flag) d->docFlags |= int32_t(kDocDirtyFlag);
    else d->docFlags &= ~int32_t(kDocDirtyFlag);
  }
  // The window is found through the current canvas port, not through docRecord, and is skipped
  // when that port has no window record.
  if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(GetCurrentCanvasPort()))) w->flags |= kWindowChangedFlag;
}

// Makes sure the record has custom colour and name lists, a colour table of at least minColorCount
// entries where the resource and memory allow it, and a palette that matches. An existing colour
// table is kept apart from the entries refreshed below. Without the colour resource it stops after
// the two lists and leaves the colour and palette slots untouched.
void PWDocumentBridge::BuildDocumentColors() {
  DocRecord* d = DocRecordOf(docRecord);
  if (!d) return;
  if (!H(d->customColors)) {
    Handle list = pwml_NewHandleClear(kCustomRGBListSize);
    // The record is reached again through its handle because the allocation may have moved it; d
    // from above could be stale here.
    DocRecordOf(docRecord)->customColors = S(list);
  }
  if (!H(DocRecordOf(docRecord)->customNames)) {
    Handle names = pwml_NewHandleClear(kCustomNamesSize);
    DocRecordOf(docRecord)->customNames = S(names);
  }
  Handle resource = CopyResource("ACOLORTABLE", kColorTableResource);
  if (!resource) return;
  const Size bytes = pwml_GetHandleSize(resource);
  // The resource is a bare run of entries, while a table in the record starts with a 16-bit count,
  // hence the two extra bytes.
  Handle fresh = pwml_NewHandleClear(2 + bytes);
  if (!fresh) {
    DisposeResourceHandle(resource);
    return;
  }
  pwbytes::PutU16LE(*fresh, uint16_t(bytes / kDocColorEntrySize));
  std::memcpy(*fresh + 2, *resource, size_t(bytes));
  DisposeResourceHandle(resource);
  if (HoldsColors(fresh, kMinColorCount)) {
    const auto replace = [&](int to, int from) {
      std::memcpy(ColorEntry(fresh, to), ColorEntry(fresh, from), kDocColorEntrySize);
    };
    // Some entries take the colour of another. No source (4, 114, 116) is itself a target, so the
    // order of these copies does not matter.
    replace(111, 4);
    replace(113, 4);
    replace(107, 114);
    replace(109, 114);
    replace(120, 116);
  }
  const int16_t freshCount = ColorCount(fresh);
  d = DocRecordOf(docRecord);
  Handle table = H(d->colorTable);
  if (table) {
    // Entries 82 to 89 follow the resource even in a stored table; the bounds keep the loop inside
    // both tables when either is shorter.
    for (int i = 82; i < 90 && i < freshCount && i < ColorCount(table); ++i)
      std::memcpy(ColorEntry(table, i), ColorEntry(fresh, i), kDocColorEntrySize);
  } else {
    table = fresh;
    // The record gets its own duplicate because fresh is disposed of below. If the copy fails, the
    // slot is set to 0.
    if (pwml_HandToHand(&table) != 0) table = nullptr;
    DocRecordOf(docRecord)->colorTable = S(table);
  }
  const int16_t count = ColorCount(table);
  if (table && count < minColorCount && freshCount >= minColorCount) {
    pwml_SetHandleSize(table, 2 + Size(minColorCount) * kDocColorEntrySize);
    if (pwml_MemError() == 0) {
      // Entries the old table never had come from the resource as well.
      const int from = count < 106 ? count : 106;
      for (int i = from; i < minColorCount; ++i)
        std::memcpy(ColorEntry(table, i), ColorEntry(fresh, i), kDocColorEntrySize);
      // The count is raised only after the resize succeeded and the new entries are filled; until
      // then the table still reads as its old length.
      pwbytes::PutU16LE(*table, uint16_t(minColorCount));
    }
  }
  pwml_DisposeHandle(fresh);
  Handle palette = BuildPaletteColorTable(table, nullptr);
  // The new table is in the record before the old one goes: the disposal may move the record.
  d = DocRecordOf(docRecord);
  Handle old = H(d->paletteTable);
  d->paletteTable = S(palette);
  if (old) DisposeHandleChecked(old);
}

// Lays out an 8-byte header and 8-byte entries: the n document colours, 32 standard colours, three
// system button colours and a mid grey. With n = 120 that makes 156 entries: standard from 120,
// system from 152, grey at 155. The caller owns the result, which is null when the standard
// resource is missing or too short or memory runs out.
Handle PWDocumentBridge::BuildPaletteColorTable(Handle colorTable, Handle customList) {
  Handle standard = CopyResource("ACOLORTABLE", kStandardColorsResource);
  if (!standard) return nullptr;
  if (pwml_GetHandleSize(standard) < 8 + kStandardColorCount * 8) {
    DisposeResourceHandle(standard);
    return nullptr;
  }
  // A table whose stored count reaches past its own size is treated as having no colours, so the
  // loop below never reads beyond it.
  const int16_t n = HoldsColors(colorTable, ColorCount(colorTable)) ? ColorCount(colorTable) : int16_t(0);
  const int32_t entries = n + kStandardColorCount + 4;
  Handle result = pwml_NewHandleClear(8 + Size(entries) * 8);
  if (!result) {
    DisposeResourceHandle(standard);
    return nullptr;
  }
  pwbytes::PutU32LE(*result, uint32_t(pwml_GetCTSeed()));
  // The header stores the index of the last entry, one less than the number of entries.
  pwbytes::PutU16LE(*result + 6, uint16_t(entries - 1));
  if (!customList) {
    const DocRecord* d = DocRecordOf(GetCurrentDocRecord());
    customList = d ? H(d->customColors) : nullptr;
  }
  // Without custom colours the table goes back with its header set and its entries still zero.
  if (!customList || !*customList || pwml_GetHandleSize(customList) == 0) {
    DisposeResourceHandle(standard);
    return result;
  }
  const Size customEntries = pwml_GetHandleSize(customList) / kCustomRGBEntrySize;
  // Reached through the handle at each write: the result is unlocked while the resource goes.
  const auto put = [&](int32_t i, uint16_t value, uint16_t r, uint16_t g, uint16_t b) {
    char* e = *result + 8 + i * 8;
    pwbytes::PutU16LE(e, value);
    pwbytes::PutU16LE(e + 2, r);
    pwbytes::PutU16LE(e + 4, g);
    pwbytes::PutU16LE(e + 6, b);
  };
  for (int32_t i = 0; i < n; ++i) {
    const char* c = ColorEntry(colorTable, i);
    // Position in the custom list, which starts at colour kFixedColorCount. The exact custom RGB
    // is used only for a flagged entry within the custom range that the list really covers; other
    // entries are scaled from their own components.
    const int32_t j = i - kFixedColorCount;
    if (pwbytes::GetU16LE(c + 14) == kCustomRGBColorFlag && i >= kFixedColorCount && i < kMinColorCount &&
        j < customEntries) {
      const char* rgb = *customList + j * kCustomRGBEntrySize;
      put(i, uint16_t(i), pwbytes::GetU16LE(rgb), pwbytes::GetU16LE(rgb + 2), pwbytes::GetU16LE(rgb + 4));
    } else {
      const auto scale = [&](int at) { return uint16_t(std::trunc(pwbytes::GetU16LE(c + at) * colorScale)); };
      put(i, uint16_t(i), scale(0), scale(2), scale(4));
    }
  }
  // Copied whole, so these entries keep the value field of the resource, while the others carry
  // their own index. Source and target both have an 8-byte header.
  std::memcpy(*result + 8 + n * 8, *standard + 8, kStandardColorCount * 8);
  DisposeResourceHandle(standard);
  int32_t at = n + kStandardColorCount;
  for (int index : {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}) {
    RGBColor c{};
    SysColorToRGB(int16_t(index), &c);
    put(at, uint16_t(at), c.red, c.green, c.blue);
    ++at;
  }
  put(at, uint16_t(at), 0x8080, 0x8080, 0x8080);
  return result;
}

// Swaps 256 bytes of colours and 128 bytes of custom colours for a bank of 16. Either block may be
// null, but a block given must have that full size. A second call restores the original order.
void PWDocumentBridge::SwapPaletteBytes(void* colorBlock, void* customBlock) {
  if (colorBlock) SwapWords(colorBlock, 16 * 8);
  if (customBlock) SwapWords(customBlock, 16 * 4);
}

// Writes the bank's colours, then the custom colours and the names if given. Nothing in the file
// tells which parts are present or which bank they came from, so a reader must ask for the same
// parts but may choose another bank. The result is empty when a table is too small. names has no
// size to check: it must hold 16 slots for a nonzero bank and 32 for bank 0.
QByteArray EncodePaletteFile(int16_t bank, Handle colorTable, Handle customList, const char* names) {
  const int32_t first = BankFirst(bank);
  if (!HoldsColors(colorTable, first + 16)) return {};
  if (customList && (!*customList || pwml_GetHandleSize(customList) < (first - kFixedColorCount + 16) * 8))
    return {};
  QByteArray out(kPaletteColorsSize, '\0');
  std::memcpy(out.data(), ColorEntry(colorTable, first), kPaletteColorsSize);
  ToFileOrder(reinterpret_cast<uint8_t*>(out.data()), kPaletteColorsSize / 2);
  if (customList) {
    QByteArray custom(kPaletteCustomSize, '\0');
    std::memcpy(custom.data(), *customList + (first - kFixedColorCount) * kCustomRGBEntrySize, kPaletteCustomSize);
    ToFileOrder(reinterpret_cast<uint8_t*>(custom.data()), kPaletteCustomSize / 2);
    out += custom;
  }
  if (names) {
    QByteArray block(kPaletteNamesSize, '\0');
    for (int32_t k = 0; k < 16; ++k) {
      const char* name = names + (first - kFixedColorCount + k) * kCustomNameSize;
      // The name in memory ends with a zero byte, the one in the file starts with its length.
      // Limiting the text to one byte less than the name part leaves room for that length byte.
      const size_t length = strnlen(name, kCustomNameNameSize - 1);
      block[k * kCustomNameSize] = char(length);
      std::memcpy(block.data() + k * kCustomNameSize + 1, name, length);
      // The colour, inks, book and number after the name travel with it.
      std::memcpy(block.data() + k * kCustomNameSize + kCustomNameNameSize, name + kCustomNameNameSize,
                  kCustomNameSize - kCustomNameNameSize);
    }
    out += block;
  }
  return out;
}

// Table sizes and file length are checked before the first write, so a failing call changes
// nothing. Names are optional: a file that ends before a full name block still loads, and names
// stays as it was.
PWStatus DecodePaletteFile(const QByteArray& bytes, int16_t bank, Handle colorTable, Handle customList,
                           char* names) {
  const int32_t first = BankFirst(bank);
  if (!HoldsColors(colorTable, first + 16)) return kStatusPaletteTableSmall;
  if (customList && (!*customList || pwml_GetHandleSize(customList) < (first - kFixedColorCount + 16) * 8))
    return kStatusPaletteTableSmall;
  const int32_t needed = kPaletteColorsSize + (customList ? kPaletteCustomSize : 0);
  if (bytes.size() < needed) return kStatusPaletteFileShort;
  // Decoded first, so that a short file leaves the tables as they were.
  uint8_t colors[kPaletteColorsSize], custom[kPaletteCustomSize];
  std::memcpy(colors, bytes.constData(), sizeof colors);
  FromFileOrder(colors, kPaletteColorsSize / 2);
  std::memcpy(ColorEntry(colorTable, first), colors, sizeof colors);
  if (customList) {
    std::memcpy(custom, bytes.constData() + kPaletteColorsSize, sizeof custom);
    FromFileOrder(custom, kPaletteCustomSize / 2);
    std::memcpy(*customList + (first - kFixedColorCount) * kCustomRGBEntrySize, custom, sizeof custom);
  }
  if (names && bytes.size() >= needed + kPaletteNamesSize) {
    const char* block = bytes.constData() + needed;
    for (int32_t k = 0; k < 16; ++k) {
      const char* slot = block + k * kCustomNameSize;
      // The length byte comes from the file: it may claim more than the slot holds.
      size_t length = uint8_t(slot[0]);
      // One byte less than the slot also keeps a terminating zero, since the slot is cleared
      // before the copy. A name longer than the name part runs into the bytes after it, which are
      // then not read as colour, inks, book and number.
      if (length > size_t(kCustomNameSize - 1)) length = kCustomNameSize - 1;
      char* name = names + (first - kFixedColorCount + k) * kCustomNameSize;
      std::memset(name, 0, kCustomNameSize);
      std::memcpy(name, slot + 1, length);
      // A name that fits its part is followed by the colour, inks, book and number.
      if (length < size_t(kCustomNameNameSize))
        std::memcpy(name + kCustomNameNameSize, slot + kCustomNameNameSize, kCustomNameSize - kCustomNameNameSize);
    }
  }
  return kStatusOK;
}

int16_t PWDocumentBridge::LoadPaletteFile(const char* path, int16_t bank, Handle colorTable, Handle customList,
                                          char* names) {
  QFile file(QString::fromUtf8(path ? path : ""));
  // Stands for a null path or a file that does not open; decoding replaces it. Any status but
  // kStatusOK leads to the same alert and a result of 0.
  PWStatus status = kStatusPaletteFileOpen;
  if (path && file.open(QIODevice::ReadOnly)) {
    const SignedByte tableState = colorTable ? pwml_HGetState(colorTable) : 0;
    const SignedByte listState = customList ? pwml_HGetState(customList) : 0;
    // Decoding writes through raw pointers into both tables, so they are locked meanwhile and get
    // their earlier states back, not a plain unlock.
    if (colorTable) pwml_HLock(colorTable);
    if (customList) pwml_HLock(customList);
    status = DecodePaletteFile(file.readAll(), bank, colorTable, customList, names);
    if (colorTable) pwml_HSetState(colorTable, tableState);
    if (customList) pwml_HSetState(customList, listState);
  }
  if (status != kStatusOK) {
    ErrorAlert(kPaletteLoadError);
    return 0;
  }
  return 1;
}

int16_t PWDocumentBridge::SavePaletteFile(const char* path, int16_t bank, Handle colorTable, Handle customList,
                                          const char* names) {
  const QByteArray bytes = EncodePaletteFile(bank, colorTable, customList, names);
  bool done = false;
  // An empty encoding means the tables were too small; the file is then not touched.
  if (path && !bytes.isEmpty()) done = pwfile::WriteFileSafely(QString::fromUtf8(path), bytes);
  if (!done) {
    ErrorAlert(kPaletteSaveError);
    return 0;
  }
  return 1;
}

// The margins come in the landscape order of the edges; portrait swaps the first pair and the
// second pair. Paper 612 wide and 792 high with {36, 54, 756, 558} gives short side 612, long side
// 792 and edges {54, 36, 558, 756}. Square paper counts as portrait. The sides must be set before
// ComputeHeaderHeight, which takes the page width from them.
int16_t PWDocumentBridge::SetPaperAndMargins(const Rect& paper, const int16_t margins[4]) {
  DocRecord* d = DocRecordOf(docRecord);
  if (!d) return 0;
  const int16_t h = int16_t(paper.bottom - paper.top), w = int16_t(paper.right - paper.left);
  for (PageSettings* s : {&d->pageSettings, &d->pageSettings2}) {
    if (h < w) {
      s->shortSide = h;
      s->longSide = w;
      for (int i = 0; i < 4; ++i) s->edges[i] = margins[i];
      s->landscape = 1;
    } else {
      s->shortSide = w;
      s->longSide = h;
      s->edges[0] = margins[1];
      s->edges[1] = margins[0];
      s->edges[2] = margins[3];
      s->edges[3] = margins[2];
      s->landscape = 0;
    }
  }
  return ComputeHeaderHeight();
}

// Measures a sample text in the header style and multiplies the line height by the number of
// header lines. A missing record, short document info or failed measurement returns 0 and leaves
// the page settings alone.
int16_t PWDocumentBridge::ComputeHeaderHeight() {
  DocRecord* d = DocRecordOf(docRecord);
  if (!d) return 0;
  Handle info = H(d->docInfo);
  if (!info || !*info || pwml_GetHandleSize(info) < kDocInfoSize) return 0;
  TextStyle style{};
  // Copied out because the string and font calls below may move the document info.
  std::memcpy(&style, *info + kDocInfoHeaderStyle, sizeof style);
  const uint32_t flags = pwbytes::GetU32LE(*info);

  char16_t language[16] = {};
  GetWinString(kStringLanguageTag, language, 16);
  const bool english = std::u16string_view(language) == u"en_us";
  char16_t sample[64] = {};
  int32_t length = 0;
  if (!english) length = GetWinString(kStringHeaderSample, sample, 64);
  // The Latin sample serves English and also the case where the sample string is missing.
  if (length <= 0) {
    std::memcpy(sample, u"WjTq", sizeof(u"WjTq"));
    length = 4;
  }
  const int32_t measured = MeasureSampleHeight(style, sample, length);
  if (measured <= 0) return 0;
  // Adds an eighth for leading and rounds: 12 points give 12 * 1.125 + 0.5 = 14.
  const int16_t lineHeight = int16_t(std::trunc(measured * 1.125 + 0.5));
  int16_t lines = 0;
  // A set bit leaves its line out. With the three bits clear and a line height of 14, the header
  // is 42 high in English and 56 otherwise, where one more line is added. With all three set, the
  // height is 0 and is still stored.
  for (uint32_t bit : {0x10u, 0x400u, 0x800000u})
    if (!(flags & bit)) ++lines;
  if (lines > 0 && !english) ++lines;
  const int16_t height = int16_t(lines * lineHeight);
  // Loading the strings and measuring may have moved the record.
  d = DocRecordOf(docRecord);
  if (!d) return 0;
  for (PageSettings* s : {&d->pageSettings, &d->pageSettings2}) {
    s->headerHeight = height;
    s->pageWidth = s->landscape ? s->longSide : s->shortSide;
  }
  return height;
}

// Converts page setup values in thousandths of an inch to points. Sizes are cut off (8268 gives
// 595), margins rounded (400 gives 29). The last two edges are positions from the left or top: a
// right margin of 500 on a 612 point width is stored as 612 - 36 = 576. Header height and page
// width are not changed here.
void SetPageFromPageSetup(Handle doc, const RECT& paper, const RECT& margins) {
  DocRecord* d = DocRecordOf(doc);
  if (!d) return;
  const auto points = [](LONG t) { return int16_t(std::trunc(t * 72 * 0.001)); };
  const auto margin = [](LONG t) { return int16_t(std::trunc(t * 72 * 0.001 + 0.5)); };
  const int16_t width = points(paper.right - paper.left), height = points(paper.bottom - paper.top);
  const bool landscape = height < width;
  for (PageSettings* s : {&d->pageSettings, &d->pageSettings2}) {
    s->shortSide = landscape ? height : width;
    s->longSide = landscape ? width : height;
    if (landscape) {
      s->edges[0] = margin(margins.top);
      s->edges[1] = margin(margins.left);
      s->edges[2] = int16_t(height - margin(margins.bottom));
      s->edges[3] = int16_t(width - margin(margins.right));
    } else {
      s->edges[0] = margin(margins.left);
      s->edges[1] = margin(margins.top);
      s->edges[2] = int16_t(width - margin(margins.right));
      s->edges[3] = int16_t(height - margin(margins.bottom));
    }
    s->landscape = landscape ? 1 : 0;
  }
}

void PWDocumentBridge::LoadDashTable() {
  if (!gDashTable) gDashTable = CopyResource("DASHES_TABLE", kDashResource);
}

// Builds entries of 10 bytes: 8 of pattern and 2 more. Entries 0 to 32 come from the first
// resource and 33 to 62 from the second. The table is made once; a resource missing then leaves
// its entries without a pattern.
void PWDocumentBridge::LoadPatternTable() {
  if (gPatternTable) return;
  gPatternTable = pwml_NewHandleClear(kPatternTableSize);
  if (!gPatternTable) return;
  const uint8_t steps[8] = {32, 28, 24, 20, 16, 12, 8, 4};
  // Offset 28 + 10 * i is byte 8 of entry 2 + i, so entries 2 to 9 get 32 down to 4. The pattern
  // copy below writes only bytes 0 to 7 and leaves these values in place.
  for (int i = 0; i < 8; ++i) (*gPatternTable)[28 + 10 * i] = char(steps[i]);
  // The table is reached again after each resource load, which may move it.
  if (Handle r = CopyResource("PATTERN_TABLE", kPatternResource)) {
    const Size size = pwml_GetHandleSize(r);
    char* t = *gPatternTable;
    // The patterns start after two bytes. The size test stops at the last complete pattern of a
    // shorter resource.
    for (int i = 0; i <= 32 && 2 + (i + 1) * 8 <= size; ++i)
      std::memcpy(t + i * kPatternEntrySize, *r + 2 + i * 8, 8);
    DisposeResourceHandle(r);
  }
  if (Handle r = CopyResource("PATTERN_TABLE", kPatternGroupResource)) {
    const Size size = pwml_GetHandleSize(r);
    char* t = *gPatternTable;
    for (int k = 0; k < 30 && 10 + (k + 1) * 8 <= size; ++k) {
      std::memcpy(t + (33 + k) * kPatternEntrySize, *r + 10 + k * 8, 8);
      // Byte 8 numbers the patterns of the second group from 1 to 30.
      t[(33 + k) * kPatternEntrySize + 8] = char(k + 1);
    }
    DisposeResourceHandle(r);
  }
}

void PWDocumentBridge::LoadSecondColorTable() {
  if (!gSecondColorTable) gSecondColorTable = CopyResource("ACOLORTABLE", kSecondColorTableResource);
}

void PWDocumentBridge::LoadSecondPatternTable() {
  if (!gSecondPatternTable) gSecondPatternTable = CopyResource("PATTERN_TABLE", kSecondPatternResource);
}

// The getters lend the shared handles: null before loading, and no longer usable after
// ResetDocumentBridgeTables.
Handle GetDashTable() { return gDashTable; }
Handle GetPatternTable() { return gPatternTable; }
Handle GetSecondColorTable() { return gSecondColorTable; }
Handle GetSecondPatternTable() { return gSecondPatternTable; }

void ResetDocumentBridgeTables() {
  for (Handle* h : {&gDashTable, &gPatternTable, &gSecondColorTable, &gSecondPatternTable}) {
    if (*h && pwml_IsHandleValid(*h)) pwml_DisposeHandle(*h);
    *h = nullptr;
  }
  // Makes the next Init load the tables again.
  gTablesLoaded = false;
}

// ---- Preferences ----

namespace {

constexpr int32_t kPrefsSize = 872;
constexpr int32_t kPrefsFlags = 4;
// Option B lies before option A in the record, while the functions below take A first.
constexpr int32_t kPrefsOptionB = 8;
constexpr int32_t kPrefsOptionA = 12;
constexpr int32_t kPrefsTextStyle = 16;
constexpr int32_t kPrefsTools = 48;
constexpr int32_t kPrefsResolution = 258;
constexpr int32_t kPrefsRuler = 752;
constexpr int32_t kRulerSize = 48;
constexpr int32_t kBlockSize = 32;

// Null unless the whole block is there, so the offsets above need no further check. The pointer is
// good only until the preferences handle moves.
char* Prefs() {
  Handle prefs = GetPrefsHandle();
  return prefs && *prefs && pwml_GetHandleSize(prefs) >= kPrefsSize ? *prefs : nullptr;
}

int16_t CopyOut(int32_t offset, void* buffer, int32_t size) {
  char* p = Prefs();
  if (!p || !buffer) return 0;
  std::memcpy(buffer, p + offset, size_t(size));
  return 1;
}

int16_t CopyIn(int32_t offset, const void* buffer, int32_t size) {
  char* p = Prefs();
  if (!p || !buffer) return 0;
  std::memcpy(p + offset, buffer, size_t(size));
  return 1;
}

}  // namespace

// The three outputs are required together; if one is null, none is written.
int16_t GetPrefsFlags(uint32_t* flags, uint32_t* optionA, uint32_t* optionB) {
  const char* p = Prefs();
  if (!p || !flags || !optionA || !optionB) return 0;
  *flags = pwbytes::GetU32LE(p + kPrefsFlags);
  *optionA = pwbytes::GetU32LE(p + kPrefsOptionA);
  *optionB = pwbytes::GetU32LE(p + kPrefsOptionB);
  return 1;
}

namespace {
PrefsFlagsRefreshProc gPrefsFlagsRefresh = nullptr;
}  // namespace

void SetPrefsFlagsRefreshProc(PrefsFlagsRefreshProc proc) { gPrefsFlagsRefresh = proc; }

int16_t SetPrefsFlags(uint32_t flags, uint32_t optionA, uint32_t optionB) {
  char* p = Prefs();
  if (!p) return 0;
  pwbytes::PutU32LE(p + kPrefsFlags, flags);
  pwbytes::PutU32LE(p + kPrefsOptionA, optionA);
  pwbytes::PutU32LE(p + kPrefsOptionB, optionB);
  // Called last, when the three values are already stored, so the callback can read the new
  // preferences. It is optional and gets only the flags.
  if (gPrefsFlagsRefresh) gPrefsFlagsRefresh(flags);
  return 1;
}

// A zero at +8 means the ruler was never set. The defaults for the metric or inch system are then
// written into the preferences themselves, so this read changes them once and later calls return
// the same block. Storing a block with zero at +8 brings the defaults back on the next read.
int16_t GetRulerPrefs(void* buffer) {
  char* p = Prefs();
  if (!p || !buffer) return 0;
  char* r = p + kPrefsRuler;
  if (pwbytes::GetI32LE(r + 8) == 0) {
    const bool metric = GetMetricDefault();
    const int32_t step = metric ? 3629 : 4608;
    const double stepF = metric ? 3628.0 : 4608.0;
    r[0] = metric ? 1 : 0;
    r[1] = 1;
    pwbytes::PutU32LE(r + 4, uint32_t(step));
    pwbytes::PutU32LE(r + 8, uint32_t(step));
    std::memcpy(r + 16, &stepF, sizeof stepF);
    std::memcpy(r + 32, &stepF, sizeof stepF);
  }
  std::memcpy(buffer, r, kRulerSize);
  return 1;
}

int16_t SetRulerPrefs(const void* buffer) { return CopyIn(kPrefsRuler, buffer, kRulerSize); }
int16_t GetDefaultTextStylePrefs(void* style) { return CopyOut(kPrefsTextStyle, style, kBlockSize); }
int16_t SetDefaultTextStylePrefs(const void* style) { return CopyIn(kPrefsTextStyle, style, kBlockSize); }
int16_t GetToolPrefs(void* block) { return CopyOut(kPrefsTools, block, kBlockSize); }
int16_t SetToolPrefs(const void* block) { return CopyIn(kPrefsTools, block, kBlockSize); }

// 72 stands in when there are no preferences.
int16_t GetImportResolution() {
  const char* p = Prefs();
  return p ? pwbytes::GetI16LE(p + kPrefsResolution) : int16_t(72);
}

// Returns the value it replaces, so a caller can restore it later; without preferences nothing is
// stored and the result is 72.
int16_t SetImportResolution(int16_t value) {
  char* p = Prefs();
  if (!p) return 72;
  const int16_t old = pwbytes::GetI16LE(p + kPrefsResolution);
  pwbytes::PutU16LE(p + kPrefsResolution, uint16_t(value));
  return old;
}

int32_t PWDocumentBridge::InvalidateRect(GrafPtr port, const Rect* rect) {
  // A port without a canvas falls back to the last active one; with neither, nothing is redrawn
  // and the result is 0.
  CPWCanvas* canvas = GetPortCanvas(port);
  if (!canvas) canvas = GetLastActiveCanvas();
  return canvas ? canvas->InvalidateCanvasRect(rect) : 0;
}

int16_t PWDocumentBridge::PointEditMode(int16_t mode) { return SetObjectPointEditMode(mode); }
