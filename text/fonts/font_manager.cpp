/*
 * Turns font numbers and text styles into Windows fonts, character widths and metrics, and draws
 * rotated text with them. Numbers and names are resolved through the process font map;
 * GetLogFontForText makes a LOGFONTW of a style, MakeFontForText scales it for the output in hand,
 * and SelectCachedFont keeps the one font made last. Width tables are looked up by their LOGFONTW,
 * built when none matches, and kept until FlushWidthTables. The style key ties these together:
 * character set in the low byte, pitch and family in the high byte. InstallFontManager hands the
 * operations to the core, and the free functions at the end forward to the one shared manager.
 */
#include "text/fonts/font_manager.h"

#include <QFontInfo>
#include <QString>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "core/byte_order_switch.h"
#include "core/core_vars.h"
#include "core/font_list.h"
#include "core/render_flags.h"
#include "core/utilities.h"
#include "draw/device_helpers.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/win32/muldiv.h"
#include "text/fonts/font_map.h"
#include "core/intl_data_mgr.h"

namespace {

constexpr uint8_t kFaceBold = 1, kFaceItalic = 2, kFaceUnderline = 4, kFaceStrikeOut = 64;
constexpr int32_t kTabCode = 9;
constexpr size_t kLogFontFieldsBeforeFace = offsetof(LOGFONTW, lfFaceName);

// Counts the live managers, so that the last one to go frees the process font map, which does not
// belong to a single manager.
std::atomic<int32_t> gInstances{0};

uint8_t AnsiCharset() { return uint8_t(CharsetForCodePage(pwcodepage::GetACP()) & 0xFF); }

// The map is keyed by the unsigned value, while styles carry the number signed: -25536 is looked
// up as 40000.
const CPWFontHolder* FindHolder(const FontHolderMap& map, int16_t number) {
  const auto it = map.find(uint16_t(number));
  return it == map.end() ? nullptr : it->second.get();
}

// The holder of a number, or of its byte-swapped value while an old document is converted.
const CPWFontHolder* LookUpNumber(const FontHolderMap& map, int16_t number) {
  // The number as given wins; the swapped value is tried only when it differs, since a number such
  // as 0x0101 reads the same both ways and has already been looked up.
  if (const CPWFontHolder* h = FindHolder(map, number)) return h;
  int16_t swapped = number;
  SwapItemBytes(&swapped, 2, 1);
  return swapped != number ? FindHolder(map, swapped) : nullptr;
}

// The target must hold kFontNameChars units. A longer name is cut to one less, which leaves room
// for the terminator.
void CopyName(const QString& from, char16_t* to) {
  const qsizetype n = std::min<qsizetype>(from.size(), kFontNameChars - 1);
  for (qsizetype i = 0; i < n; ++i) to[i] = char16_t(from.at(i).unicode());
  to[n] = 0;
}

QString WideToQString(const char16_t* s) {
  if (!s) return QString();
  qsizetype n = 0;
  while (s[n]) ++n;
  return QString::fromUtf16(s, n);
}

// The numeric fields are compared as bytes, but the face as a string, because units behind the
// name's terminator may differ between two records that mean the same font.
bool SameLogFont(const LOGFONTW& a, const LOGFONTW& b) {
  return std::memcmp(&a, &b, kLogFontFieldsBeforeFace) == 0 &&
         pwfonts::FaceName(a) == pwfonts::FaceName(b);
}

QString FaceOfFont(HFONT font) {
  LOGFONTW lf{};
  if (!font || GetObjectW(font, sizeof lf, &lf) != int(sizeof lf)) return QString();
  return pwfonts::FaceName(lf);
}

// The core's installed operations.
void CleanUpOp() { DisposeFontTables(); }
// The record comes as raw bytes, so the style is copied out before it is used. Only the key word
// is written back, in little-endian order; the rest of the record keeps its bytes.
uint16_t RecordCharsetOp(uint8_t* record) {
  TextStyle style{};
  std::memcpy(&style, record, sizeof style);
  const uint16_t word = TheFontManager().GetCharsetAndPitch(&style, kNoCharset);
  pwbytes::PutU16LE(record + offsetof(TextStyle, styleKey), word);
  return word;
}
// GetCharsetAndPitch writes the key into the style it is given, so it works on a copy here and the
// caller's style stays as it was.
int16_t StyleKeyOp(const TextStyle* style) {
  TextStyle copy = *style;
  return int16_t(TheFontManager().GetCharsetAndPitch(&copy, kNoCharset));
}
bool NameOp(int16_t number, char16_t* name) { return TheFontManager().FontNameForNumber(number, name); }
int16_t NumberOp(const char16_t* name) { return TheFontManager().FontNumberForName(name); }
// The slot's caller may pass nil for a new handle; the manager measures into a given one.
int16_t MeasureOp(const char16_t* label, const TextStyle* style, Handle* out, int32_t wrapWidth) {
  if (!out) return paramErr;
  if (*out) return TheFontManager().MeasureTextRuns(label, style, *out, wrapWidth);
  // A handle made here is disposed of again when measuring fails, and *out is set only on success;
  // from then on the caller owns it.
  Handle made = pwml_NewHandle(0);
  if (!made) return memFullErr;
  const int16_t status = TheFontManager().MeasureTextRuns(label, style, made, wrapWidth);
  if (status != 0) {
    pwml_DisposeHandle(made);
    return status;
  }
  *out = made;
  return 0;
}
// A null port stands for the current one.
int16_t InfoOp(FontInfoRecord* out, uint16_t word, GrafPtr port) {
  if (!port) pwml_GetPort(&port);
  return TheFontManager().GetFontInfo(port, out, word);
}

}  // namespace

PWWinFontMgr::PWWinFontMgr() { ++gInstances; }

PWWinFontMgr::~PWWinFontMgr() {
  // At exit the Toolbox heap and the platform's objects may be gone before this object: only
  // memory of its own is freed.
  tables_.clear();
  if (--gInstances == 0 && !ProcessFontMap().empty()) FreeFontMapHolders(ProcessFontMap());
}

// Answers 1 with the record filled, or 0 with it untouched. The width table handle put into the
// record still belongs to the manager and goes with FlushWidthTables, so the caller must not
// dispose of it.
int16_t PWWinFontMgr::GetFontInfo(GrafPtr port, FontInfoRecord* out, uint16_t word) {
  if (!port || !out) return 0;
  if (ProcessFontMap().empty()) BuildFontMapNow();
  // Setting a port resets its pen: the current port is left as it is.
  GrafPtr previous = nullptr;
  pwml_GetPort(&previous);
  if (previous != port) pwml_MacSetPort(port);
  // FindWidthTable compares every byte of this record, so it starts cleared; leftover bytes would
  // make equal fonts miss each other and build a further table.
  LOGFONTW lf{};
  const HFONT portFont = HFONT(uintptr_t(pwml_GetPortHFONT(port)));
  if (portFont) {
    GetObjectW(portFont, sizeof lf, &lf);
    // The port hands out a font that this caller has to delete; only its description is needed.
    DeleteObject(portFont);
  }
  // Weight follows the port's bold bit alone, and the character set and pitch come from the word:
  // 0x2200 gives character set 0 and pitch and family 0x22.
  lf.lfWeight = (port->txFace & kFaceBold) ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = uint8_t(word & 0xFF);
  lf.lfPitchAndFamily = uint8_t(word >> 8);
  WidthTableEntry* entry = nullptr;
  if (!FindWidthTable(&lf, &entry)) {
    bool fromGetDC = false;
    const HDC dc = GetPortDrawDC(port, &fromGetDC);
    const bool built = dc && BuildWidthTable(dc, &lf, &entry);
    if (fromGetDC) ReleasePortDrawDC(port, dc);
    // Only a table that was built is kept. The pointer in entry stays good after this, as the list
    // takes over the same object.
    if (built) AddWidthTable(entry);
  }
  if (previous && previous != port) pwml_MacSetPort(previous);
  if (!entry) return 0;
  out->ascent = entry->ascent;
  out->descent = entry->descent;
  out->leading = entry->leading;
  out->widMax = entry->widMax;
  pwbytes::PutSlot(&out->widthTable, entry->widthTable);
  return 1;
}

bool PWWinFontMgr::FontNameForNumber(int16_t number, char16_t* name) {
  if (!name) return false;
  if (ProcessFontMap().empty()) BuildFontMapNow();
  const CPWFontHolder* holder = LookUpNumber(ProcessFontMap(), number);
  if (!holder) return false;
  CopyName(holder->name, name);
  return true;
}

bool PWWinFontMgr::GetFontExtraName(int16_t number, char16_t* name) {
  if (!name) return false;
  if (ProcessFontMap().empty()) BuildFontMapNow();
  const CPWFontHolder* holder = LookUpNumber(ProcessFontMap(), number);
  if (!holder) return false;
  CopyName(holder->extra2, name);
  return true;
}

// The name is matched without regard to case and the first match in map order wins. Unlike
// FontNameForNumber this does not build an empty map, so before the map exists each name gives 0,
// as an unknown name does.
int16_t PWWinFontMgr::FontNumberForName(const char16_t* name) {
  const QString wanted = WideToQString(name);
  for (const auto& [number, holder] : ProcessFontMap()) {
    if (holder->name.size() == wanted.size() &&
        holder->name.compare(wanted, Qt::CaseInsensitive) == 0)
      return int16_t(number);
  }
  return 0;
}

// Starts from a guess, makes the font with it and reads back what the system really chose. The
// guess is the given character set, else the map's entry, else the character set of the ANSI code
// page with a pitch byte of 0. An entry with pitch and family 0x22 and character set 0 gives
// 0x2200. The result is returned and also left in the style.
uint16_t PWWinFontMgr::GetCharsetAndPitch(TextStyle* style, int16_t given) {
  if (!style) return 0;
  uint16_t guess;
  if (given != kNoCharset) {
    guess = uint16_t(uint8_t(given));
  } else {
    if (ProcessFontMap().empty()) BuildFontMapSilently();
    if (const CPWFontHolder* h = FindHolder(ProcessFontMap(), style->font))
      guess = uint16_t(h->pitchAndFamily << 8 | h->charSet);
    else
      guess = AnsiCharset();
  }
  // The guess has to be in the style before the font is made, because GetLogFontForText takes the
  // character set and pitch from styleKey.
  style->styleKey = int16_t(guess);
  const HDC screen = pwgdi::ScreenDC();
  HFONT font = 0;
  uint16_t word = guess;
  if (MakeFontForText(screen, style, &font, kUnitRatio, 0, -1)) {
    const HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICW tm{};
    if (GetTextMetricsW(screen, &tm)) word = uint16_t(tm.tmPitchAndFamily << 8 | tm.tmCharSet);
    // The font belongs to the cache and is not deleted here, but it must leave the screen context,
    // since the next different request deletes it.
    SelectObject(screen, old);
  }
  style->styleKey = int16_t(word);
  return word;
}

// The face is looked up once per process; a failed attempt is not repeated and leaves it empty.
// The return value is the capacity passed in, not the length. A name that does not fit is cut:
// "Arial" into 4 units becomes "Ari" and a terminator.
int32_t PWWinFontMgr::GetDefaultUIFontName(char16_t* out, int32_t capacity) {
  static QString face;
  static bool found = false;
  if (!found) {
    found = true;
    LOGFONTW system{};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    const HFONT font =
        pwfonts::CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, system.lfCharSet, 0, 0, 0, FF_SWISS, nullptr);
    if (font) {
      const HDC screen = pwgdi::ScreenDC();
      const HGDIOBJ old = SelectObject(screen, font);
      char16_t buffer[LF_FACESIZE] = {};
      if (GetTextFaceW(screen, LF_FACESIZE, buffer) > 0) face = WideToQString(buffer);
      // The platform reads back the face asked for, which is none: the family it drew with.
      if (face.isEmpty())
        if (const QFont* q = pwfonts::QFontOf(font)) face = QFontInfo(*q).family().left(LF_FACESIZE - 1);
      SelectObject(screen, old);
      DeleteObject(font);
    }
  }
  if (!out || capacity <= 0) return capacity;
  const qsizetype n = std::min<qsizetype>(face.size(), capacity);
  for (qsizetype i = 0; i < n; ++i) out[i] = char16_t(face.at(i).unicode());
  if (n < capacity) out[n] = 0;
  out[capacity - 1] = 0;
  return capacity;
}

int16_t PWWinFontMgr::MeasureTextRuns(const char16_t* label, const TextStyle* style, Handle out,
                                      int32_t wrapWidth) {
  return ::MeasureTextRuns(label, style, out, wrapWidth);
}

// Clearing the list frees the entries but not their Toolbox handles, so these are disposed of
// first. Entry pointers and table handles given out earlier are dead afterwards.
void PWWinFontMgr::FlushWidthTables() {
  for (auto& entry : tables_)
    if (entry->widthTable && IsValidHandle(entry->widthTable)) pwml_DisposeHandle(entry->widthTable);
  tables_.clear();
}

QThread* PWWinFontMgr::StartFontEnumeration(FontThreadParameter* parameter) {
  return ::StartFontEnumeration(parameter);
}

bool PWWinFontMgr::ReceiveFontMap(void* block) { return ::ReceiveFontMap(block); }

// The whole record is compared, including the units behind the face name's terminator, so callers
// must clear a LOGFONTW before they fill it. The entry returned stays owned by the list.
bool PWWinFontMgr::FindWidthTable(const LOGFONTW* lf, WidthTableEntry** out) {
  if (!lf) return false;
  for (auto& entry : tables_) {
    if (std::memcmp(&entry->lf, lf, sizeof *lf) == 0) {
      if (out) *out = entry.get();
      return true;
    }
  }
  return false;
}

// A size of -1 means the style's own size. The record is cleared first, so after a false answer
// for a missing style or an unknown font number it holds zeros, not old values.
bool PWWinFontMgr::GetLogFontForText(HDC, const TextStyle* style, LOGFONTW* lf, int32_t size) {
  if (!lf) return false;
  std::memset(lf, 0, sizeof *lf);
  if (!style) return false;
  const int32_t points = size == -1 ? int32_t(style->size) : size;
  if (ProcessFontMap().empty()) {
    // Without a map the face is what a TrueType-only Swiss font of the ANSI character set
    // reads back as: empty, or the stock variable-pitch font's face.
    const HFONT probe = pwfonts::CreateFontW(-points, 0, 0, 0, 0, 0, 0, 0, AnsiCharset(),
                                             OUT_TT_ONLY_PRECIS, 0, 0, VARIABLE_PITCH | FF_SWISS, nullptr);
    QString face;
    if (probe) {
      face = FaceOfFont(probe);
      DeleteObject(probe);
    } else {
      face = FaceOfFont(HFONT(GetStockObject(ANSI_VAR_FONT)));
    }
    pwfonts::SetFaceName(*lf, face);
  } else {
    char16_t face[kFontNameChars] = {};
    if (!FontNameForNumber(style->font, face)) return false;
    pwfonts::SetFaceName(*lf, WideToQString(face));
  }
  // A negative height asks GDI for the character height without internal leading. It is still in
  // points here; MakeFontForText turns it into the units of the output.
  lf->lfHeight = -points;
  lf->lfWeight = (style->face & kFaceBold) ? FW_BOLD : FW_NORMAL;
  lf->lfItalic = (style->face & kFaceItalic) ? 1 : 0;
  lf->lfUnderline = (style->face & kFaceUnderline) ? 1 : 0;
  lf->lfStrikeOut = (style->face & kFaceStrikeOut) ? 1 : 0;
  lf->lfCharSet = uint8_t(uint16_t(style->styleKey) & 0xFF);
  lf->lfPitchAndFamily = uint8_t(uint16_t(style->styleKey) >> 8);
  return true;
}

// On success the caller owns the new entry until AddWidthTable takes it; on failure nothing is
// left behind and *out is not set. When the font itself cannot be made, the table is still
// returned, with widths and metrics of zero.
bool PWWinFontMgr::BuildWidthTable(HDC dc, const LOGFONTW* lf, WidthTableEntry** out) {
  if (!lf || !out) return false;
  Handle table = pwml_NewHandleClear(kWidthTableSize);
  if (!table) return false;
  auto entry = std::make_unique<WidthTableEntry>();
  // The table stays locked while it is filled, because bytes points straight into the block.
  pwml_HLock(table);
  entry->widthTable = table;
  entry->lf = *lf;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*table);
  pwbytes::PutU16LE(bytes + kWidthTableVOutput, 256);
  pwbytes::PutU16LE(bytes + kWidthTableHOutput, 256);
  if (const HFONT font = pwfonts::CreateFontIndirectW(lf)) {
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    if (!GetTextMetricsW(dc, &tm)) {
      SelectObject(dc, old);
      DeleteObject(font);
      pwml_DisposeHandle(table);
      return false;
    }
    int32_t widths[256] = {};
    FillCharWidths(dc, widths, tm.tmAveCharWidth);
    // The 256 widths fill the first 1024 bytes of the table, four little-endian bytes for each
    // character code.
    for (int i = 0; i < 256; ++i) pwbytes::PutU32LE(bytes + 4 * i, uint32_t(widths[i]));
    // Metrics are stored as 16.16 fixed point, like the widths: an ascent of 11 pixels becomes
    // 0x000B0000.
    entry->ascent = tm.tmAscent << 16;
    entry->descent = tm.tmDescent << 16;
    entry->leading = tm.tmExternalLeading << 16;
    entry->widMax = tm.tmMaxCharWidth << 16;
    SelectObject(dc, old);
    DeleteObject(font);
  }
  // This is the position the entry will have only if AddWidthTable is called before another entry
  // is added.
  entry->index = int32_t(tables_.size());
  // The extra unit guarantees a terminator even when the face name fills all of lfFaceName.
  char16_t face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf->lfFaceName, sizeof lf->lfFaceName);
  const int16_t number = FontNumberForName(face);
  pwbytes::PutU16LE(reinterpret_cast<uint8_t*>(*table) + kWidthTableFontNumber, uint16_t(number));
  pwml_HUnlock(table);
  *out = entry.release();
  return true;
}

// Takes ownership: the entry is deleted when the list is cleared, so the caller must not delete
// it.
bool PWWinFontMgr::AddWidthTable(WidthTableEntry* entry) {
  if (!entry) return false;
  tables_.emplace_back(entry);
  return true;
}

// Fills 256 widths in 16.16 fixed point, for the UTF-16 values 0 to 255. If the system cannot give
// them in one call, each character is measured alone, and the fallback, in whole pixels, stands in
// for one that cannot be measured.
int16_t PWWinFontMgr::FillCharWidths(HDC dc, int32_t* widths, int32_t fallback) {
  if (!dc || !widths) return 0;
  INT measured[256] = {};
  if (GetCharWidth32W(dc, 0, 255, measured)) {
    for (int i = 0; i < 256; ++i) widths[i] = measured[i] << 16;
  } else {
    for (int i = 0; i < 256; ++i) {
      const WCHAR c = WCHAR(i);
      SIZE extent{};
      widths[i] = (GetTextExtentPoint32W(dc, &c, 1, &extent) ? extent.cx : fallback) << 16;
    }
  }
  const int32_t dpi = GetDeviceCaps(pwgdi::ScreenDC(), LOGPIXELSX);
  // A tab has no useful glyph width, so it gets half an inch, 720 of 1440 twips: 48 pixels at 96
  // dpi. This must follow the loops, which fill the same slot.
  widths[kTabCode] = MulDiv(720, dpi, 1440) << 16;
  return 1;
}

// Holds a single font and, despite the name, selects nothing into the context. The handle stays
// the manager's: callers must not delete it, must deselect it when done, and must not keep it,
// because a request for a different font deletes it.
bool PWWinFontMgr::SelectCachedFont(HDC, const LOGFONTW* lf, HFONT* out) {
  if (!lf) return false;
  if (!SameLogFont(*lf, cachedLogFont_)) {
    cachedLogFont_ = *lf;
    if (cachedFont_) DeleteObject(cachedFont_);
    cachedFont_ = pwfonts::CreateFontIndirectW(lf);
  }
  if (!cachedFont_) return false;
  if (out) *out = cachedFont_;
  return true;
}

// The escapement is in tenths of a degree. The ratio packs the zoom's numerator in the low word
// and its denominator in the high word, so 0x00010002 is a zoom of 2; a denominator of 0 counts as
// 1. With kUnitRatio the height stays at minus the point size.
bool PWWinFontMgr::MakeFontForText(HDC dc, const TextStyle* style, HFONT* out, int32_t ratio,
                                   int32_t escapement, int32_t size) {
  LOGFONTW lf;
  if (!GetLogFontForText(dc, style, &lf, size)) return false;
  lf.lfEscapement = lf.lfOrientation = escapement;
  if (ratio != kUnitRatio) {
    const int32_t numerator = int16_t(ratio & 0xFFFF), denominator = int16_t(uint32_t(ratio) >> 16);
    const double zoom = denominator ? double(numerator) / double(denominator) : 1.0;
    const double dpi = double(GetScreenDpiX());
    const RenderFlags& flags = GetRenderFlags();
    const int32_t points = size == -1 ? int32_t(style->size) : size;
    // canvasOutput outranks the other flags. For 12 points at 96 dpi and a zoom of 2 the height is
    // -32, from 12 * 96 / 72 * 2; the point-unit branch leaves out the dpi and gives -24. With
    // psExport alone the height stays -12, unzoomed.
    if (flags.canvasOutput)
      lf.lfHeight = -int32_t(std::trunc(double(points) * dpi / 72.0 * zoom));
    else if (flags.pointUnitRender && !flags.deviceResolution)
      lf.lfHeight = -int32_t(std::trunc(std::abs(double(lf.lfHeight)) * zoom + 0.5));
    else if (!flags.psExport)
      lf.lfHeight = int32_t(std::trunc(double(lf.lfHeight) * dpi / 72.0 * zoom));
  }
  return SelectCachedFont(dc, &lf, out);
}

// Starts from the port's own font and overrides the character set, pitch, angle and height. The
// current port is put back afterwards, and is only switched if it is a different one.
bool PWWinFontMgr::RotatedRunLogFont(const RotatedTextRun& run, GrafPtr port, LOGFONTW* lf) {
  if (!port || !lf) return false;
  std::memset(lf, 0, sizeof *lf);
  GrafPtr previous = nullptr;
  pwml_GetPort(&previous);
  if (previous != port) pwml_MacSetPort(port);
  if (const HFONT font = HFONT(uintptr_t(pwml_GetPortHFONT(port)))) {
    GetObjectW(font, sizeof *lf, lf);
    DeleteObject(font);
  }
  if (previous && previous != port) pwml_MacSetPort(previous);
  lf->lfCharSet = uint8_t(run.word & 0xFF);
  lf->lfPitchAndFamily = uint8_t(run.word >> 8);
  // The run's angle turns clockwise in degrees, while GDI counts counter-clockwise in tenths: 90
  // becomes 2700. An angle of 0 is kept at 0 instead of becoming 3600.
  lf->lfEscapement = lf->lfOrientation = run.angle ? (360 - run.angle) * 10 : 0;
  if (run.face & kFaceStrikeOut) lf->lfStrikeOut = 1;

  double scale = 1.0;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (w && w->zoomDenominator) scale = double(w->zoomNumerator) / double(w->zoomDenominator);
  const RenderFlags& flags = GetRenderFlags();
  if (flags.pointUnitRender && !flags.deviceResolution) scale *= 72.0 / double(GetScreenDpiX());
  if (w && w->mapRectsOn) {
    const LRect& source = w->mapPageRect;
    const LRect& target = w->mapDisplayRect;
    const double sw = double(source.right - source.left), sh = double(source.bottom - source.top);
    // The smaller of the two ratios is used so the text fits both ways. A 400 by 200 source shown
    // in 200 by 150 has ratios 0.5 and 0.75, which makes the factor 0.8 * 0.5 = 0.4. An empty
    // source is skipped, as it would divide by zero.
    if (sw != 0 && sh != 0)
      scale *= 0.8 * std::min(double(target.right - target.left) / sw,
                              double(target.bottom - target.top) / sh);
  }
  if (scale != 1.0) {
    // For the usual negative heights, subtracting a half before truncating rounds to the nearest:
    // -13 at 0.75 is -9.75, then -10.25, and ends as -10. The limits below keep at least 2 units,
    // since a height of 0 would make GDI choose its default size.
    int32_t height = int32_t(std::trunc(scale * double(lf->lfHeight) - 0.5));
    if (height >= 1 && height < 2) height = 2;
    if (height > -2 && height <= 0) height = -2;
    lf->lfHeight = height;
  }
  return true;
}

// Draws length units of the text from start and moves the run's pen past them, so that successive
// calls continue the line. The pen travels along the unrotated line, and each piece is turned
// about the frame's centre only when it is drawn.
void PWWinFontMgr::DrawRotatedText(bool, const char16_t* text, int32_t start, int32_t length,
                                   RotatedTextRun* run) {
  if (!text || !run || length <= 0 || start < 0) return;
  GrafPtr port = run->port ? run->port : GetCurrentCanvasPort();
  if (!port) return;
  RGBColor fore{};
  pwml_GetForeColor(&fore);
  // The high byte 0x02 marks a palette-relative colour. The port's components have 16 bits, of
  // which the upper 8 are kept: 0xFFFF becomes 0xFF.
  const COLORREF colour =
      0x02000000u | RGB(uint8_t(fore.red >> 8), uint8_t(fore.green >> 8), uint8_t(fore.blue >> 8));
  // While the port's page is drawn onto a surface (a window's paint, an export, a print), the
  // text goes where the shapes go: onto that surface, in the port's coordinates and zoom. The
  // port's own context is the window's, which an export never shows.
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  pwgdiplus::Graphics* surface = w && w->currentDC ? gCurrentGraphics : nullptr;
  bool fromGetDC = false;
  HDC dc = surface ? surface->GetHDC() : HDC(0);
  if (!dc) {
    // Forgetting the surface here means that only the context actually obtained is released at the
    // end.
    surface = nullptr;
    dc = GetPortDrawDC(port, &fromGetDC);
  }
  if (!dc) return;
  LOGFONTW lf;
  RotatedRunLogFont(*run, port, &lf);
  LRect frame = run->frame;
  int32_t penNudge = 0;
  if (w && w->mapRectsOn) {
    frame.left += 256;
    frame.top += 256;
    penNudge = 1;
  }
  HFONT font = 0;
  if (SelectCachedFont(dc, &lf, &font)) {
    const HGDIOBJ oldFont = SelectObject(dc, font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // The pen lies on the baseline, so the text is aligned there and not by its top.
    const UINT oldAlign = SetTextAlign(dc, TA_BASELINE);
    const COLORREF oldColour = SetTextColor(dc, colour);
    Point pen{}, centre{};
    LPtToPt(port, run->pen, &pen, Point{0, 0});
    const LPoint centreL{(frame.top + frame.bottom) / 2, (frame.left + frame.right) / 2};
    LPtToPt(port, centreL, &centre, Point{0, 0});
    POINT at{pen.h + penNudge, pen.v + penNudge};
    // With 0 degrees RotatePointAbout would use the zero sine and cosine passed here and put the
    // point on the centre, so an unrotated run skips the call.
    if (run->angle != 0) RotatePointAbout(&at, POINT{centre.h, centre.v}, 0, 0, run->angle);
    SIZE extent{};
    const auto* wide = reinterpret_cast<const WCHAR*>(text + start);
    // The advance is converted from pixels to page units, the unit the pen is kept in. The drawing
    // position was worked out above, so this moves only the next piece.
    if (GetTextExtentPoint32W(dc, wide, length, &extent)) run->pen.h += PixToL(port, extent.cx);
    ExtTextOutW(dc, at.x, at.y, 0, nullptr, wide, UINT(length), nullptr);
    // The context may be the page surface's own, so its settings go back as they were. Deselecting
    // the font also allows the cache to delete it later.
    SetTextColor(dc, oldColour);
    SetTextAlign(dc, oldAlign);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
  }
  if (surface) surface->ReleaseHDC(dc);
  if (fromGetDC) ReleasePortDrawDC(port, dc);
}

// Non-zero degrees replace the given sine and cosine; with 0 degrees the caller's values are used,
// which spares working them out for each point. With y growing downwards the turn is clockwise:
// (10, 0) about the origin by 90 degrees lands on (0, 10). Results are truncated towards zero.
void RotatePointAbout(POINT* point, POINT centre, double sine, double cosine, int32_t degrees) {
  if (!point) return;
  if (degrees != 0) {
    const double radians = double(degrees) * DegreesToRadians();
    sine = std::sin(radians);
    cosine = std::cos(radians);
  }
  const double dx = double(point->x - centre.x), dy = double(point->y - centre.y);
  point->x = LONG(std::trunc(double(centre.x) + dx * cosine - dy * sine));
  point->y = LONG(std::trunc(double(centre.y) + dx * sine + dy * cosine));
}

PWWinFontMgr& TheFontManager() {
  static PWWinFontMgr manager;
  return manager;
}

int32_t FontManagerInstances() { return gInstances.load(); }

// The manager is created first, so it exists before the core can call one of the operations.
void InstallFontManager() {
  TheFontManager();
  FontManagerOps ops;
  ops.cleanUp = CleanUpOp;
  ops.charsetAndPitch = RecordCharsetOp;
  ops.fontNameForNumber = NameOp;
  ops.fontNumberForName = NumberOp;
  ops.fontInfoForPort = InfoOp;
  ops.measureTextRuns = MeasureOp;
  SetFontManagerOps(ops);
  SetFontStyleKeyProvider(StyleKeyOp);
}

uint16_t GetFontCharsetAndPitchOf(TextStyle* style) {
  return TheFontManager().GetCharsetAndPitch(style, kNoCharset);
}

// Returns only the high byte of the word, found for the given character set instead of the map's.
// The style's key is overwritten on the way, as in GetFontCharsetAndPitchOf.
uint8_t GetFontPitchForCharset(TextStyle* style, uint8_t charset) {
  return uint8_t(TheFontManager().GetCharsetAndPitch(style, int16_t(charset)) >> 8);
}

bool GetLogFontForText(HDC dc, const TextStyle* style, LOGFONTW* lf) {
  return TheFontManager().GetLogFontForText(dc, style, lf, -1);
}

bool FindWidthTable(const LOGFONTW* lf, WidthTableEntry** out) {
  return TheFontManager().FindWidthTable(lf, out);
}

void DrawRotatedTextRun(bool flag, const char16_t* text, int32_t start, int32_t length,
                        RotatedTextRun* run) {
  TheFontManager().DrawRotatedText(flag, text, start, length, run);
}

void DisposeFontTables() {
  TheFontManager().FlushWidthTables();
  if (!ProcessFontMap().empty()) FreeFontMapHolders(ProcessFontMap());
}
