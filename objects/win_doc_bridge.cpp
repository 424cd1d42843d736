/*
 * Connects a document to its main window and keeps its colours in a form ready for drawing. Notify
 * turns an event into a text, and Send delivers it to the status pane. Colours live in the
 * record's colour table, in its palette table and in the colorValues cache, which is derived from
 * the palette, so code that replaces the palette has to refresh the cache afterwards. The record
 * is looked up through docRecord in each method, since allocations can move it.
 */
#include "objects/win_doc_bridge.h"

#include <cmath>
#include <cstring>

#include <QRegularExpression>
#include <QString>

#include "core/color_services.h"
#include "core/current_records.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/resource_handles.h"
#include "core/utilities.h"
#include "model/doc_record.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/messages/window.h"
#include "platform/mfc/exceptions.h"
#include "platform/resources/string_table.h"

namespace {

constexpr int16_t kHeaderFooterStatus = 13000;
constexpr int16_t kChartTypeNames = 11000;
constexpr int16_t kSizeFormatInches = 2830;
constexpr int16_t kSizeFormatOther = 2831;
constexpr WPARAM kStatusClear = 1;
constexpr WPARAM kStatusSize = 2;
constexpr WPARAM kStatusObjectName = 4;

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

// An id of zero or less, or a string that isn't found, gives an empty text, which Send then
// ignores.
std::u16string LoadText(int16_t id) {
  if (id <= 0) return {};
  const auto text = pwresources::LoadStringResource(id);
  return text ? text->toStdU16String() : std::u16string();
}

// Puts the two numbers into the two "%<width>.<precision>f" of a format text; a text with other
// conversions is not used.
std::u16string FormatSize(const std::u16string& format, double first, double second) {
  // A missing precision means 6 decimals, as in printf; the width is matched but adds no padding.
  // For example, "%.2f x %.2f" with 8.5 and 11 gives "8.50 x 11.00".
  static const QRegularExpression spec(QStringLiteral("%(\\d*)(?:\\.(\\d+))?f"));
  QString text = QString::fromStdU16String(format);
  // Counting the percent signs first rules out "%%" and extra conversions. A text such as "%d x
  // %.1f" passes this test but is refused below, as only one number was placed.
  if (text.count(QLatin1Char('%')) != 2) return {};
  QString out;
  qsizetype at = 0;
  int used = 0;
  for (auto it = spec.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    const int precision = m.captured(2).isEmpty() ? 6 : m.captured(2).toInt();
    out += text.mid(at, m.capturedStart() - at);
    out += QString::number(used == 0 ? first : second, 'f', precision);
    at = m.capturedEnd();
    ++used;
  }
  if (used != 2) return {};
  out += text.mid(at);
  return out.toStdU16String();
}

}  // namespace

// Keeps the high byte of each 16-bit channel, with red lowest as in a COLORREF: red 0xFFFF, green
// 0x8000, blue 0 gives 0x020080FF.
uint32_t PaletteColorValue(uint16_t red, uint16_t green, uint16_t blue) {
  return 0x02000000u | (uint32_t(blue >> 8) << 16) | (uint32_t(green >> 8) << 8) | uint32_t(red >> 8);
}

// Answers the bridge itself when no document is attached, so the result is never null.
void* PWWinDocBridge::SetDirty(int16_t value) {
  NotifyDocumentDirty(value);
  return doc ? static_cast<void*>(doc) : static_cast<void*>(this);
}

void PWWinDocBridge::NotifyDocumentDirty(int16_t flag) {
  if (setModified) setModified(flag != 0);
}

// Fills a Pascal string that also ends in a zero byte. The buffer must hold 256 bytes: one for the
// length, up to 254 of text and the terminator, and byte 255 is written even for short texts. On
// failure the length is 0.
bool PWWinDocBridge::GetCoreString(int16_t n, unsigned char* buffer) {
  if (!buffer) return false;
  buffer[0] = 0;
  const auto text = pwresources::LoadStringResource(n);
  if (!text) return false;
  const QByteArray ansi = pwcodepage::FromUnicode(pwcodepage::GetACP(), *text).left(254);
  buffer[0] = uint8_t(ansi.size());
  std::memcpy(buffer + 1, ansi.constData(), size_t(ansi.size()));
  buffer[1 + ansi.size()] = 0;
  buffer[255] = 0;
  return true;
}

void PWWinDocBridge::Send(WPARAM code, const std::u16string& text) {
  const HWND main = mainWindow ? mainWindow : pwmessages::MainFrameWindow();
  if (!main || text.empty()) return;
  // Kept until the next text, so the pane may read it after the call.
  sentText = text;
  pwmessages::SendMessage(main, PWM_STATUSPANE, code, reinterpret_cast<LPARAM>(sentText.c_str()));
}

void PWWinDocBridge::Notify(int16_t kind, int32_t value) {
  // One value carries two signed halves, w above and v below. For kind 7, 0x0352044C gives w 850
  // and v 1100, shown as 11.00 and then 8.50.
  const int16_t w = int16_t(uint32_t(value) >> 16), v = int16_t(value & 0xFFFF);
  switch (kind) {
    case 4: {
      int16_t id = kHeaderFooterStatus;
      // Tested before the w == v case, so 10 in both halves names chart type 10, string 11010, and
      // not object kind 10. Unequal halves that match no case keep the general text 13000.
      if (w == 18 || w == 10 || w == 50) id = int16_t(kChartTypeNames + v);
      else if (w == -1 && v == -1) id = 0;  // "several objects or none": the pane is left alone
      else if (w == v) id = GetObjectKindNameID(w);
      statusText = LoadText(id);
      Send(kStatusObjectName, statusText);
      return;
    }
    case 6:
      // Blanks and not an empty text, because Send drops empty texts and the pane would keep its
      // old content.
      Send(kStatusClear, u"         ");
      return;
    case 7: {
      // Without a window record the unit counts as 0, which selects the inches format.
      const WindowRecord* record = WindowRecordOf(GetPortWindowRecord(GetCurrentCanvasPort()));
      const uint8_t units = record ? record->displayUnit : 0;
      const std::u16string format = LoadText(units == 0 || units == 3 ? kSizeFormatInches : kSizeFormatOther);
      // Sizes are never negative: the halves are read unsigned, so up to 655.35 units show.
      Send(kStatusSize, FormatSize(format, uint16_t(v) * 0.01, uint16_t(w) * 0.01));
      return;
    }
    default:
      return;
  }
}

// The base goes first so that the values are taken from the tables as it leaves them.
void PWWinDocBridge::BuildDocumentColors() {
  PWDocumentBridge::BuildDocumentColors();
  RebuildColorValues();
}

// The number of values comes from the colour table, but the colours come from the palette, so only
// entries present in both are filled in.
void PWWinDocBridge::RebuildColorValues() {
  const DocRecord* d = DocRecordOf(docRecord);
  if (!d) return;
  Handle table = H(d->colorTable);
  Handle palette = H(d->paletteTable);
  const int16_t count = table && *table ? pwbytes::GetI16LE(*table) : int16_t(0);
  // The array is rebuilt only when the count changes. With the same count it stays in place, and
  // entries beyond the palette's end keep their earlier values; after a change those are 0.
  if (count != colorValueCount) {
    colorValues.assign(size_t(count > 0 ? count : 0), 0);
    colorValueCount = count > 0 ? count : 0;
  }
  // The palette has an 8-byte header and 8 bytes an entry, so a handle of 264 bytes holds 32
  // entries.
  const int32_t specs = palette && *palette && pwml_GetHandleSize(palette) >= 8
                            ? int32_t((pwml_GetHandleSize(palette) - 8) / 8)
                            : 0;
  for (int32_t i = 0; i < colorValueCount && i < specs; ++i) {
    const char* s = *palette + 8 + i * 8;
    colorValues[size_t(i)] =
        PaletteColorValue(pwbytes::GetU16LE(s + 2), pwbytes::GetU16LE(s + 4), pwbytes::GetU16LE(s + 6));
  }
  // The virtual screen has 32 bits a pixel, so no Windows palette is ever made.
  hPalette = 0;
}

// The pointer is into the bridge's own array: callers must not free it, and should ask again after
// a rebuild, which may move it.
void PWWinDocBridge::GetColorValues(int32_t* count, const uint32_t** values) {
  if (colorValues.empty()) RebuildColorValues();
  if (count) *count = colorValueCount;
  if (values) *values = colorValues.data();
}

// Makes a palette without touching the document's record or cache. It is returned even when values
// is null, and values past the palette's end are left as they were.
Handle PWWinDocBridge::BuildColorValues(Handle colorTable, Handle customList, uint32_t* values, int32_t count) {
  if (!colorTable) return nullptr;
  const SignedByte state = pwml_HGetState(colorTable);
  // The table is locked because building the palette may move memory; its earlier state is put
  // back afterwards, so a table already locked by the caller stays locked.
  pwml_HLock(colorTable);
  Handle palette = BuildPaletteColorTable(colorTable, customList);
  pwml_HSetState(colorTable, state);
  if (!palette || !values) return palette;
  const int32_t specs = int32_t((pwml_GetHandleSize(palette) - 8) / 8);
  for (int32_t i = 0; i < count && i < specs; ++i) {
    const char* s = *palette + 8 + i * 8;
    values[i] = PaletteColorValue(pwbytes::GetU16LE(s + 2), pwbytes::GetU16LE(s + 4), pwbytes::GetU16LE(s + 6));
  }
  return palette;
}

// The colours are copied into the handles the record already owns, so its slots stay the same;
// only the palette's handle is replaced.
int16_t PWWinDocBridge::InstallColors(GrafPtr port, Handle colorTable, Handle customList, const char* names,
                                      int16_t recompute) {
  (void)port;  // the port's own colour table is built only for screens of 256 colours or fewer
  DocRecord* d = DocRecordOf(docRecord);
  if (!d) return 0;
  // Each resize may move the record, so its slots are read before the first one.
  Handle ownTable = H(d->colorTable), ownList = H(d->customColors), ownNames = H(d->customNames);
  const auto copyInto = [](Handle to, Handle from) {
    // A caller may pass the document's own handles, and those need no copy.
    if (!to || !from || to == from) return;
    const Size size = pwml_GetHandleSize(from);
    pwml_SetHandleSize(to, size);
    if (pwml_MemError() == 0) std::memcpy(*to, *from, size_t(size));
  };
  copyInto(ownTable, colorTable);
  copyInto(ownList, customList);
  if (names && ownNames && pwml_GetHandleSize(ownNames) >= kCustomNamesSize)
    std::memcpy(*ownNames, names, kCustomNamesSize);
  Handle palette = BuildPaletteColorTable(colorTable, customList);
  // Looked up again because the resizes and the new palette may have moved the record.
  d = DocRecordOf(docRecord);
  Handle old = H(d->paletteTable);
  // The slot gets the new palette before the old one is freed, so the record never refers to a
  // disposed handle. The cache is rebuilt after that, since it reads this slot.
  d->paletteTable = pwbytes::ToSlot(palette);
  if (old) DisposeHandleChecked(old);
  RebuildColorValues();
  if (recompute) RecomputeCMYK();
  return 0;
}

// Rewrites the four CMYK channels of each colour table entry and leaves the rest of the entry
// alone. It works only on a table whose count is exactly kMinColorCount; with another count
// nothing changes.
void PWWinDocBridge::RecomputeCMYK() {
  const DocRecord* d = DocRecordOf(docRecord);
  if (!d) return;
  Handle table = H(d->colorTable), custom = H(d->customColors);
  if (!table || !*table || pwml_GetHandleSize(table) < 2 + kMinColorCount * kDocColorEntrySize ||
      pwbytes::GetI16LE(*table) != kMinColorCount)
    return;
  const Size customEntries = custom && *custom ? pwml_GetHandleSize(custom) / kCustomRGBEntrySize : 0;
  try {
    ColorManagerLink manager;
    for (int32_t i = 0; i < kMinColorCount; ++i) {
      // Entries are copied out and written back by offset: the manager may allocate.
      ColorRecord entry;
      std::memcpy(&entry, *table + 2 + i * kDocColorEntrySize, sizeof entry);
      RGBColor rgb{};
      // Custom entries follow the fixed ones, so entry kFixedColorCount uses custom colour 0.
      // Their RGB comes straight from the custom list; an entry past that list's end goes through
      // the manager.
      if (i >= kFixedColorCount && entry.kind == kCustomRGBColorFlag && i - kFixedColorCount < customEntries) {
        const char* c = *custom + (i - kFixedColorCount) * kCustomRGBEntrySize;
        rgb = RGBColor{pwbytes::GetU16LE(c), pwbytes::GetU16LE(c + 2), pwbytes::GetU16LE(c + 4)};
      } else if (!manager.ToRGBColor(entry, &rgb)) {
        // A failure here ends the whole pass, and entries already done keep their new channels. A
        // failed CMYK conversion below skips just the one entry.
        return;
      }
      CMYKColor cmyk{};
      if (!manager.RGBToCMYK(rgb, &cmyk)) continue;
      // Scales 0..65535 to 0..10000, rounded to the nearest: 32768 gives 5000.08 and is stored as
      // 5000, and 65535 is stored as 10000.
      const auto channel = [](uint16_t v) { return uint16_t(std::trunc(((v / 6.5535) + 0.5) / 10 * 10)); };
      char* e = *table + 2 + i * kDocColorEntrySize;
      pwbytes::PutU16LE(e + 6, channel(cmyk.cyan));
      pwbytes::PutU16LE(e + 8, channel(cmyk.magenta));
      pwbytes::PutU16LE(e + 10, channel(cmyk.yellow));
      pwbytes::PutU16LE(e + 12, channel(cmyk.black));
    }
  } catch (const CUserException&) {
    // The manager could not be made; its message was shown and the channels stay.
  }
}

// Answers 0 only for an index outside the cache. Once the cached value is set the answer is 1,
// even if the record's tables are absent or too short to update.
int16_t PWWinDocBridge::SetDocumentColor(int32_t index, COLORREF value) {
  if (index < 0 || index >= colorValueCount) return 0;
  colorValues[size_t(index)] = value;
  const DocRecord* d = DocRecordOf(docRecord);
  if (!d) return 1;
  Handle table = H(d->colorTable), palette = H(d->paletteTable);
  if (!table || !*table || index >= pwbytes::GetI16LE(*table) ||
      pwml_GetHandleSize(table) < 2 + Size(index + 1) * kDocColorEntrySize)
    return 1;
  // Widens 8 bits to 16, so 255 becomes 65535. The high byte of the result is the original value,
  // so a later rebuild from the palette gives the same three channels.
  const auto scale = [&](int shift) { return uint16_t(std::trunc(((value >> shift) & 0xFF) / 255.0 * 65535)); };
  const RGBColor rgb{scale(0), scale(8), scale(16)};
  // The palette entry is changed along with the cache; otherwise the next RebuildColorValues would
  // bring the old colour back.
  if (palette && *palette && pwml_GetHandleSize(palette) >= 8 + Size(index + 1) * 8) {
    char* spec = *palette + 8 + index * 8;
    pwbytes::PutU16LE(spec + 2, rgb.red);
    pwbytes::PutU16LE(spec + 4, rgb.green);
    pwbytes::PutU16LE(spec + 6, rgb.blue);
  }
  try {
    ColorManagerLink manager;
    ColorRecord entry{};
    if (manager.FromRGBColor(rgb, &entry)) std::memcpy(*table + 2 + index * kDocColorEntrySize, &entry, sizeof entry);
  } catch (const CUserException&) {
    // The manager could not be made; its message was shown and the entry stays.
  }
  return 1;
}

Handle PWWinDocBridge::LoadResourceHandle(const char16_t* typeName, int16_t id) {
  if (!typeName) return nullptr;
  const QByteArray name = QString::fromUtf16(typeName).toUtf8();
  // The leading :: is needed: without it the name would mean this method, which hides the free
  // function.
  return ::LoadResourceHandle(name.constData(), id);
}

int16_t PWWinDocBridge::ReleaseResourceHandle(Handle h) {
  return h ? int16_t(DisposeResourceHandle(h) ? 1 : 0) : int16_t(0);
}

// No new palette is built here; the values are read from the one the record already holds.
void PWWinDocBridge::RecomputeScreenColors() {
  RecomputeCMYK();
  RebuildColorValues();
}
