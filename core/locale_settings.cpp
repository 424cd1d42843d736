// The locale manager's settings record, the clipboard's text and locale, character sets and the
// fonts of the user interface.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include <QString>

#include "core/aimm_obj.h"
#include "core/intl.h"
#include "platform/clipboard/clipboard.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/globalmem/globalmem.h"
#include "platform/locale/locale.h"
#include "platform/resources/string_table.h"
#include "platform/win32/fonts.h"
#include "core/intl_data_mgr.h"

namespace {

// One value for the whole program: the locale whose settings were read last.
int64_t gLoadedLocale = -1;

// Copies at most N - 1 characters and zeroes the rest of the field, so the result is terminated
// and nothing of a longer former text stays behind the new one. A field of 4 given "12345" ends up
// as "123" and a terminator.
template <size_t N>
void PutText(char16_t (&field)[N], const QString& s) {
  const qsizetype n = std::min<qsizetype>(s.size(), qsizetype(N) - 1);
  for (qsizetype i = 0; i < n; ++i) field[i] = s[i].unicode();
  std::fill(field + n, field + N, u'\0');
}

template <size_t N>
void PutText(char16_t (&field)[N], const char16_t* s) {
  PutText(field, QString::fromUtf16(s));
}

// An empty item counts as missing, so callers fall back in the same way whether the locale has no
// such item or reports it blank.
std::optional<QString> Item(uint32_t lcid, LCTYPE type) {
  bool ok = false;
  QString s = pwlocale::LocaleInfo(lcid, type, &ok);
  if (!ok || s.isEmpty()) return std::nullopt;
  return s;
}

// The whole text has to be one integer: "1" gives 1, while a list such as "3;0" gives no value.
std::optional<int> NumberItem(uint32_t lcid, LCTYPE type) {
  const auto s = Item(lcid, type);
  if (!s) return std::nullopt;
  bool ok = false;
  const int n = s->toInt(&ok);
  if (!ok) return std::nullopt;
  return n;
}

// Only ever writes false to found, so a caller sets it to true once, loads several strings through
// it and learns at the end whether one was missing.
QString ResourceString(int32_t id, bool* found) {
  const auto s = pwresources::LoadStringResource(id);
  if (!s) {
    *found = false;
    return {};
  }
  return *s;
}

}  // namespace

// Makes the next LoadLocaleSettings read the locale's items again, even for the locale that was
// read last.
void ResetLoadedLocale() { gLoadedLocale = -1; }

// Each bit of keepMask protects one field, or one group of flags, from being overwritten. A full
// reload works with a mask of 0 and so replaces protected fields as well, but leaves keepMask
// itself as it was.
void ReadLocaleSettings(LocaleSettings* r, uint32_t lcid, bool fullReload) {
  const int32_t keep = fullReload ? 0 : r->keepMask;
  // An unprotected field is written in every case: with the locale's text, with the fallback, or
  // with an empty text. Nothing of the previous locale can remain in it.
  auto readText = [&](auto& field, int32_t bit, LCTYPE type, const char16_t* fallback) {
    if (keep & bit) return;
    const auto s = Item(lcid, type);
    if (s)
      PutText(field, *s);
    else if (fallback)
      PutText(field, fallback);
    else
      PutText(field, QString());
  };
  // The number counterpart of readText; the fallback also serves where the item's text is not a
  // number.
  auto readNumber = [&](int16_t& field, int32_t bit, LCTYPE type, int16_t fallback) {
    if (keep & bit) return;
    const auto n = NumberItem(lcid, type);
    field = n ? int16_t(*n) : fallback;
  };
  readText(r->decimalSep, kKeepDecimalSep, LOCALE_SDECIMAL, nullptr);
  readText(r->thousandSep, kKeepThousandSep, LOCALE_STHOUSAND, nullptr);
  readText(r->grouping, kKeepGrouping, LOCALE_SGROUPING, nullptr);
  // The mask is tested out here, and readText gets bit 0, because the "+" belongs under the same
  // test: outside it, a protected sign that is empty would be overwritten. A locale that reports
  // no positive sign ends up with "+".
  if (!(keep & kKeepPositiveSign)) {
    readText(r->positiveSign, 0, LOCALE_SPOSITIVESIGN, nullptr);
    if (!r->positiveSign[0]) PutText(r->positiveSign, u"+");
  }
  readText(r->negativeSign, kKeepNegativeSign, LOCALE_SNEGATIVESIGN, nullptr);
  readNumber(r->leadingZero, kKeepLeadingZero, LOCALE_ILZERO, 1);
  readText(r->currencySymbol, kKeepCurrencySymbol, LOCALE_SCURRENCY, nullptr);
  // Takes the same item as the first symbol but under its own bit, so that one of the two can be
  // kept while the other follows the locale.
  readText(r->secondCurrencySymbol, kKeepSecondCurrencySymbol, LOCALE_SCURRENCY, nullptr);
  readText(r->currencyDecimalSep, kKeepCurrencyDecimalSep, LOCALE_SMONDECIMALSEP, nullptr);
  readText(r->currencyThousandSep, kKeepCurrencyThousandSep, LOCALE_SMONTHOUSANDSEP, nullptr);
  readText(r->currencyGrouping, kKeepCurrencyGrouping, LOCALE_SMONGROUPING, nullptr);
  readText(r->currencyDigits, kKeepCurrencyDigits, LOCALE_ICURRDIGITS, nullptr);
  readText(r->secondCurrencyDigits, kKeepSecondCurrencyDigits, LOCALE_ICURRDIGITS, nullptr);
  readNumber(r->positiveCurrencyFormat, kKeepPositiveCurrencyFormat, LOCALE_ICURRENCY, 0);
  readNumber(r->negativeCurrencyFormat, kKeepNegativeCurrencyFormat, LOCALE_INEGCURR, 1);
  readNumber(r->longDateOrder, kKeepLongDateOrder, LOCALE_ILDATE, 0);
  // Three yes/no items are packed into one number: 128 for the century, 64 for the month's leading
  // zero, 32 for the day's. Century 1, month 0 and day 1 give 128 + 32 = 160. If the century
  // cannot be read all three are set (224), while a missing month or day item alone counts as 0.
  if (!(keep & kKeepDateFlags)) {
    const auto century = NumberItem(lcid, LOCALE_ICENTURY);
    if (!century) {
      r->dateFlags = 224;
    } else {
      r->dateFlags = int16_t(*century * 128 | NumberItem(lcid, LOCALE_IMONLZERO).value_or(0) * 64 |
                             NumberItem(lcid, LOCALE_IDAYLZERO).value_or(0) * 32);
    }
  }
  readText(r->dateSep, kKeepDateSep, LOCALE_SDATE, u":");
  readText(r->morningDesignator, kKeepMorningDesignator, LOCALE_S1159, u"AM");
  readText(r->afternoonDesignator, kKeepAfternoonDesignator, LOCALE_S2359, u"PM");
  readText(r->timeSep, kKeepTimeSep, LOCALE_STIME, u":");
  readText(r->listSep, kKeepListSep, LOCALE_SLIST, u",");
  // The sign bit keeps the measurement system: it is read while the mask is not negative.
  if (keep >= 0) readNumber(r->measurementSystem, 0, LOCALE_IMEASURE, 1);
}

// Answers the address of record_ itself, not a copy, so a later load changes what an earlier
// caller still points to. Locale 0 and kEuroLocale both stand for the locale that IntlLocaleId
// gives.
const LocaleSettings* WinInternationalDataMgr::LoadLocaleSettings(bool fullReload,
                                                                  int32_t locale) {
  // 1.
  record_.locale = (locale != 0 && locale != kEuroLocale) ? locale : int32_t(IntlLocaleId());
  // 2.
  if (!fullReload && int64_t(record_.locale) == gLoadedLocale) return &record_;
  // 3. The run time's locale stays "C": the locale's own table is read instead.
  gLoadedLocale = record_.locale;
  // 4.
  ReadLocaleSettings(&record_, uint32_t(record_.locale), fullReload);
  // 5.
  if (locale == kEuroLocale) {
    // Laid over the locale's own values after they are read, since ReadLocaleSettings would
    // otherwise replace them; the keep bits are not consulted here. In Windows' numbering,
    // negative format 14 is "(EUR 1.1)" and positive format 2 is "EUR 1.1".
    PutText(record_.currencySymbol, u"EUR");
    record_.negativeCurrencyFormat = 14;
    record_.positiveCurrencyFormat = 2;
  }
  return &record_;
}

// The format is a LOCALE_INEGCURR value, as held in negativeCurrencyFormat. Format 1, "-$1.1",
// answers true and format 5, "-1.1$", false; a value outside the known range also answers false.
bool WinInternationalDataMgr::IsNegativeCurrencySymbolFirst(int32_t format) {
  switch (format) {
    case 0: case 1: case 2: case 3: case 9: case 11: case 12: case 14: return true;
    default: return false;
  }
}

// Independent of the symbol's side: format 0, "($1.1)", passes both tests, format 4, "(1.1$)",
// only this one.
bool WinInternationalDataMgr::IsNegativeCurrencyParenthesised(int32_t format) {
  return format == 0 || format == 4 || format == 14 || format == 15;
}

// The answer is false whether or not there is an input method object to pass the call to, so it
// says nothing about success.
bool WinInternationalDataMgr::FilterImeWindow(uint32_t window, bool enable) {
  if (ime_) ime_->FilterClientWindows(window, enable ? 1 : 0);
  return false;
}

// Takes no part in the message: the arguments are ignored and the answer is false.
bool WinInternationalDataMgr::ImeHook(uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                      uint32_t e) {
  (void)a, (void)b, (void)c, (void)d, (void)e;
  return false;
}

// Judges the system's ANSI code page, not the locale held in record_.
bool IsDbcsAnsiCodePage() {
  switch (pwcodepage::GetACP()) {
    case 932: case 936: case 949: case 950: case 1361: case 10001: case 50220: case 50225:
    case 51932: case 52936:
      return true;
    default:
      return false;
  }
}

// Charsets 1 and 255 give 0, which GetClipboardTextAnsi later replaces with the system's code
// page; an unlisted charset gets the system's code page at once.
uint32_t CodePageForCharset(int32_t charset) {
  switch (charset) {
    case 0: return 1252;
    case 1: case 255: return 0;
    case 2: return 42;
    case 77: return 2;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return pwcodepage::GetACP();
  }
}

// Only partly the reverse of CodePageForCharset, as several code pages share a charset: 737 and
// 1253 both give 161, but 161 leads back to 1253 alone. Code page 0 and unlisted ones give 1, the
// default charset.
int32_t CharsetForCodePage(uint32_t codePage) {
  switch (codePage) {
    case 1252: return 0;
    case 1: case 437: case 850: case 20105: return 255;
    case 2: return 77;
    case 42: return 2;
    case 932: case 10001: case 50220: case 51932: return 128;
    case 949: case 50225: return 129;
    case 1361: return 130;
    case 936: case 52936: return 134;
    case 950: return 136;
    case 737: case 869: case 1253: case 10006: case 28597: return 161;
    case 857: case 1254: case 10081: case 28599: return 162;
    case 1258: return 163;
    case 862: case 1255: return 177;
    case 708: case 709: case 710: case 720: case 1256: return 178;
    case 1257: case 28594: return 186;
    case 1251: case 20866: case 28585: return 204;
    case 874: return 222;
    case 1250: case 28592: return 238;
    default: return 1;
  }
}

namespace {

// The clipboard's format data as bytes; empty when absent. The clipboard must be open.
QByteArray OpenClipboardBytes(UINT format) {
  // The handle still belongs to the clipboard, so it is locked, copied and unlocked but not freed.
  // The copy is what lets the data be used after the clipboard is closed.
  const HANDLE32 h = pwclipboard::GetClipboardData(format);
  if (!h) return {};
  const size_t n = pwglobalmem::GlobalSize(h);
  const void* p = pwglobalmem::GlobalLock(h);
  QByteArray bytes;
  if (p && n) bytes = QByteArray(static_cast<const char*>(p), qsizetype(n));
  pwglobalmem::GlobalUnlock(h);
  return bytes;
}

// A snapshot of what the readers below need, so that they can convert and measure the text with
// the clipboard already closed. If the clipboard could not be opened, all the flags stay false.
struct ClipboardText {
  bool open = false;
  bool hasLocale = false;
  uint32_t locale = 0;
  bool hasUnicode = false;
  std::u16string unicode;  // without the terminator
  QByteArray rtf;
};

// One opening serves all the formats. There must be no return between OpenClipboard and
// CloseClipboard, or the clipboard would stay open and other programs could not use it.
ClipboardText ReadClipboard() {
  ClipboardText t;
  if (!pwclipboard::OpenClipboard(0)) return t;
  t.open = true;
  const QByteArray locale = OpenClipboardBytes(CF_LOCALE);
  // A shorter block cannot hold a locale id and is treated as if there were none.
  if (locale.size() >= 4) {
    t.hasLocale = true;
    std::memcpy(&t.locale, locale.constData(), 4);
  }
  if (pwclipboard::IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    const QByteArray text = OpenClipboardBytes(CF_UNICODETEXT);
    t.hasUnicode = true;
    // Goes by whole two-byte units, dropping an odd last byte, and stops at the terminator because
    // a global block may be larger than the text in it. The memcpy avoids relying on the alignment
    // of the bytes.
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
      char16_t c;
      std::memcpy(&c, text.constData() + i, 2);
      if (!c) break;
      t.unicode += c;
    }
  }
  // Rich text has no fixed format number; registering its name gives the same number to every
  // program that uses that name.
  const UINT rtfFormat = pwclipboard::RegisterClipboardFormatW(CF_RTF_NAME);
  if (rtfFormat && pwclipboard::IsClipboardFormatAvailable(rtfFormat))
    t.rtf = OpenClipboardBytes(rtfFormat);
  pwclipboard::CloseClipboard();
  return t;
}

// The code page of the clipboard's text: the locale's, else the rich text's first "\fcharset".
uint32_t ClipboardCodePage(const ClipboardText& t) {
  const uint32_t acp = pwcodepage::GetACP();
  uint32_t codePage = acp;
  if (t.hasLocale) {
    const auto n = NumberItem(t.locale, LOCALE_IDEFAULTANSICODEPAGE);
    if (n) codePage = uint32_t(*n);
  }
  // The rich text is consulted when the locale is absent, unreadable or merely names the system's
  // own code page.
  if (codePage == acp && !t.rtf.isEmpty()) {
    const qsizetype at = t.rtf.indexOf("\\fcharset");
    if (at >= 0) {
      // Skips the 9 characters of "\fcharset" to reach its number: "\fcharset204" gives charset
      // 204 and so code page 1251. Without a digit there, the code page stays as it was.
      qsizetype i = at + 9;
      if (i < t.rtf.size() && t.rtf[i] >= '0' && t.rtf[i] <= '9') {
        // The bound of 100000 stops a long run of digits from overflowing: the value cannot pass
        // 999999.
        int32_t charset = 0;
        while (i < t.rtf.size() && t.rtf[i] >= '0' && t.rtf[i] <= '9' && charset < 100000)
          charset = charset * 10 + (t.rtf[i++] - '0');
        codePage = CodePageForCharset(charset);
      }
    }
  }
  return codePage;
}

}  // namespace

// Leaves *locale untouched when it answers false; a null pointer just asks whether there is a
// locale.
bool WinInternationalDataMgr::GetClipboardLocale(uint32_t* locale) {
  const ClipboardText t = ReadClipboard();
  if (!t.hasLocale) return false;
  if (locale) *locale = t.locale;
  return true;
}

// On entry *size is the buffer's room in bytes, on return the bytes needed with the terminator.
// Five converted bytes need 6: with room for 5, or with a null buffer, the answer is false and
// *size becomes 6, so a caller can ask first and then call again. Each call reads the clipboard
// anew, so the text may have changed in between.
bool WinInternationalDataMgr::GetClipboardTextAnsi(char* buffer, int32_t* size,
                                                   int32_t* charset) {
  if (!size) return false;
  const ClipboardText t = ReadClipboard();
  uint32_t codePage = ClipboardCodePage(t);
  // Set before the text is looked for, so the charset is reported even when the call then answers
  // false.
  if (charset) *charset = CharsetForCodePage(codePage);
  if (!t.hasUnicode) return false;
  // Replaced only after the charset is reported, so that code page 0 is still reported as charset
  // 1.
  if (codePage == 0) codePage = pwcodepage::GetACP();
  bool ok = false;
  const QByteArray converted = pwcodepage::FromUnicode(
      codePage, QStringView(t.unicode.data(), qsizetype(t.unicode.size())), &ok);
  if (!ok) return false;
  if (converted.size() < *size && buffer) {
    std::memcpy(buffer, converted.constData(), size_t(converted.size()));
    buffer[converted.size()] = 0;
    *size = int32_t(converted.size()) + 1;
    return true;
  }
  *size = int32_t(converted.size()) + 1;
  return false;
}

// The size counts bytes, not characters: "abc" needs (3 + 1) * 2 = 8. Unlike the ANSI call, a
// success leaves *size as the caller set it.
bool WinInternationalDataMgr::GetClipboardTextWide(char16_t* buffer, int32_t* size,
                                                   int32_t* charset) {
  if (!size) return false;
  const ClipboardText t = ReadClipboard();
  if (charset) *charset = CharsetForCodePage(ClipboardCodePage(t));
  if (!t.hasUnicode) return false;
  const int32_t bytes = int32_t((t.unicode.size() + 1) * sizeof(char16_t));
  if (bytes <= *size && buffer) {
    std::memcpy(buffer, t.unicode.data(), t.unicode.size() * sizeof(char16_t));
    buffer[t.unicode.size()] = 0;
    return true;
  }
  *size = bytes;
  return false;
}

namespace {

// The string ids of one font kind's description; 0 where the kind has none.
struct FontKindStrings {
  int32_t face, charset, height, width, weight, pitch, precision, escapement, orientation;
};
// The row number is the font kind, so rows must keep their order. A new row also needs the array's
// size and the range checks in GetUIFontSpec and CreateUIFont changed. Some ids are shared between
// kinds, so an edit to such a string alters more than one font.
constexpr FontKindStrings kFontKinds[7] = {
    {2606, 2607, 2608, 2609, 0, 0, 0, 0, 0},
    {2612, 2607, 2608, 2609, 0, 0, 0, 2610, 2611},
    {2601, 2596, 2599, 0, 2600, 0, 0, 0, 0},
    {2592, 2596, 0, 0, 0, 0, 0, 0, 0},
    {2603, 2605, 2604, 0, 0, 0, 0, 0, 0},
    {2620, 2621, 2622, 0, 0, 2616, 2617, 0, 0},
    {2613, 2614, 2615, 0, 0, 2616, 2617, 2618, 2619},
};

}  // namespace

bool WinInternationalDataMgr::GetUIFontSpec(LOGFONTW* d, int32_t kind) {
  if (!d) return false;
  // Zeroed first, so that fields without a string, and the whole record for an unknown kind, are 0
  // and not left undefined.
  std::memset(d, 0, sizeof(LOGFONTW));
  if (kind < 0 || kind > 6) return false;
  const FontKindStrings& k = kFontKinds[kind];
  bool found = true;
  // Id 0 gives 0 without counting as missing. Text that is not a number also gives 0 and leaves
  // found alone.
  auto number = [&](int32_t id) -> LONG {
    if (!id) return 0;
    return LONG(ResourceString(id, &found).trimmed().toInt());
  };
  QString face = ResourceString(k.face, &found);
  while (!face.isEmpty() && !face.back().isPrint()) face.chop(1);
  while (!face.isEmpty() && face.back().isSpace()) face.chop(1);
  pwfonts::SetFaceName(*d, face);
  d->lfCharSet = BYTE(number(k.charset));
  d->lfHeight = number(k.height);
  d->lfWidth = number(k.width);
  d->lfWeight = number(k.weight);
  d->lfPitchAndFamily = BYTE(number(k.pitch));
  d->lfOutPrecision = BYTE(number(k.precision));
  d->lfEscapement = number(k.escapement);
  d->lfOrientation = number(k.orientation);
  // False when one of the strings was missing; the other fields are filled in all the same.
  return found;
}

// On entry *font must be 0 or a font this call may delete, so it has to be initialised. After a
// failure it is 0, the old font being gone already.
bool WinInternationalDataMgr::CreateUIFont(uint32_t* font, int32_t kind) {
  if (!font) return false;
  if (*font) pwfonts::DeleteFont(*font);
  *font = 0;
  LOGFONTW lf;
  // The answer is not used: a missing string still leads to a font made from the rest.
  GetUIFontSpec(&lf, kind);
  if (kind < 0 || kind > 6) return false;
  *font = pwfonts::CreateFontIndirectW(&lf);
  return *font != 0;
}
