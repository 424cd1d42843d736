/*
 * Builds three international records from the user's locale and keeps the core's own set in
 * file-wide handles. ReadIntlLocaleData gathers the locale's values into one structure, from which
 * FillRecord0 and FillRecord1 write fixed byte layouts; the third record is a resource copy.
 * SetupCoreIntlStructures must run before GetIntlHandle can answer. The double-byte flag is
 * separate state, worked out on first use.
 */
#include "core/intl.h"

#include <algorithm>
#include <cstring>

#include <QString>

#include "core/resource_handles.h"
#include "core/utilities.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/locale/locale.h"

namespace {

Handle gIntl0 = nullptr;
Handle gIntl1 = nullptr;
Handle gIntl2 = nullptr;
// -1 means not yet worked out; afterwards it is 0 or 1.
int gDoubleByte = -1;

IntlLocaleHook gLocaleHook;

QString Info(uint32_t lcid, LCTYPE type) { return pwlocale::LocaleInfo(lcid, type); }

QByteArray Ansi(const QString& s) { return pwcodepage::FromUnicode(0, s); }

uint8_t FirstByte(const QString& s) {
  const QByteArray b = Ansi(s);
  return b.isEmpty() ? 0 : uint8_t(b[0]);
}

// Stops at the end of the source, so a short string leaves the rest of the field at the zeros set
// by the caller's memset.
void CopyBytes(uint8_t* to, const QByteArray& from, int first, int n) {
  for (int i = 0; i < n && first + i < from.size(); ++i) to[i] = uint8_t(from[first + i]);
}

void FillRecord0(IntlRecord0* r, const IntlLocaleData& d, uint32_t lcid) {
  std::memset(r, 0, sizeof *r);
  r->decimalPt = FirstByte(d.decimal);
  r->thousSep = FirstByte(d.thousands);
  r->listSep = FirstByte(d.list);
  // The symbol's own bytes: repeating its first byte would make "\\" of the yen sign, a word
  // that no typed amount matches.
  const QByteArray currency = Ansi(d.currency);
  // The record is packed, so the two bytes land in currSym1 and currSym2 while currSym3 stays 0; a
  // one-byte symbol leaves currSym2 at 0 too.
  CopyBytes(&r->currSym1, currency, 0, 2);
  // With a leading zero, negative format 1 sets all four bits, 0xF0, while format 4 (parentheses,
  // symbol last) gives 0xC0.
  uint8_t format = kIntlCurrencyTrailingZeros;
  if (d.leadingZero) format |= kIntlCurrencyLeadingZero;
  if (!IsNegativeCurrencyParenthesised(d.negativeCurrency)) format |= kIntlCurrencyMinusSign;
  if (IsNegativeCurrencySymbolFirst(d.negativeCurrency)) format |= kIntlCurrencyLeads;
  r->currFmt = format;
  r->dateOrder = uint8_t(d.dateOrder);
  r->shrtDateFmt = uint8_t(d.dateFlags & 0xE0);
  r->dateSep = FirstByte(d.date);
  const QByteArray am = Ansi(d.am), pm = Ansi(d.pm);
  CopyBytes(r->mornStr, am, 0, 4);
  CopyBytes(r->eveStr, pm, 0, 4);
  r->timeSep = FirstByte(d.time);
  // Bytes 21-24 for the morning designator, 25-28 for the evening one: they must not overlap.
  if (am.size() > 8) CopyBytes(r->timeSuff, am, 4, 4);
  if (pm.size() > 8) CopyBytes(r->timeSuff + 4, pm, 4, 4);
  r->metricSys = d.metric ? 255 : 0;
  // Region 3 gives 3 * 256 + 1 = 769, stored low byte first.
  pwbytes::PutU16LE(&r->intl0Vers, uint16_t(RegionFromLocale(lcid) * 256 + 1));
}

void PutName(uint8_t* slot, const QString& name) {
  // Seven UTF-16 units take 14 bytes of a 16-byte slot, so the zeroed last two always end the
  // name.
  const QString cut = name.left(7);
  for (qsizetype i = 0; i < cut.size(); ++i) pwbytes::PutU16LE(slot + 2 * i, cut[i].unicode());
}

void FillRecord1(uint8_t* r, const IntlLocaleData& d, uint32_t lcid) {
  std::memset(r, 0, kIntlRecord1Size);
  for (int i = 0; i < 7; ++i) PutName(r + 16 * i, d.days[i]);
  // The seven day slots fill bytes 0 to 111, so the months start at 112 and end before 304.
  for (int i = 0; i < 12; ++i) PutName(r + 112 + 16 * i, d.months[i]);
  r[307] = uint8_t(d.abbreviatedWednesday.isEmpty() ? 3 : d.abbreviatedWednesday.size());
  pwbytes::PutU16LE(r + 328, uint16_t(RegionFromLocale(lcid) * 256 + 1));
}

// An existing handle is resized in place, so whoever keeps its value still reaches the record. The
// size is checked afterwards because creating or resizing may fail.
bool Refill(Handle* h, int32_t size) {
  if (!*h) *h = pwml_NewHandleClear(size);
  else pwml_SetHandleSize(*h, size);
  return *h && pwml_GetHandleSize(*h) == size;
}

}  // namespace

uint32_t IntlLocaleId() { return pwlocale::GetUserDefaultLCID(); }

bool ReadIntlLocaleData(uint32_t lcid, IntlLocaleData* d) {
  // An installed hook replaces the whole reading, including its success or failure.
  if (gLocaleHook) return gLocaleHook(lcid, d);
  bool ok = false;
  // The decimal separator doubles as the test of whether the locale is known; the later items are
  // not checked this way.
  d->decimal = pwlocale::LocaleInfo(lcid, LOCALE_SDECIMAL, &ok);
  if (!ok) return false;
  d->thousands = Info(lcid, LOCALE_STHOUSAND);
  d->list = Info(lcid, LOCALE_SLIST);
  d->currency = Info(lcid, LOCALE_SCURRENCY);
  d->am = Info(lcid, LOCALE_S1159);
  d->pm = Info(lcid, LOCALE_S2359);
  d->time = Info(lcid, LOCALE_STIME);
  d->date = Info(lcid, LOCALE_SDATE);
  d->dateOrder = Info(lcid, LOCALE_IDATE).toInt();
  bool century = false;
  const int centuryValue = Info(lcid, LOCALE_ICENTURY).toInt(&century);
  // Century 1, month 0 and day 1 give 128 + 0 + 32 = 160 (0xA0). If the century setting is not a
  // number, all three bits are set.
  d->dateFlags = century ? (centuryValue * 128) | (Info(lcid, LOCALE_IMONLZERO).toInt() * 64) |
                               (Info(lcid, LOCALE_IDAYLZERO).toInt() * 32)
                         : 0xE0;
  d->positiveCurrency = Info(lcid, LOCALE_ICURRENCY).toInt();
  d->negativeCurrency = Info(lcid, LOCALE_INEGCURR).toInt();
  bool zero = false;
  const int zeroValue = Info(lcid, LOCALE_ILZERO).toInt(&zero);
  // Only a setting that reads as the number 0 turns the leading zero off; an unreadable one leaves
  // it on.
  d->leadingZero = !zero || zeroValue != 0;
  d->metric = Info(lcid, LOCALE_IMEASURE).toInt() == 0;
  // The names record starts at Sunday; the locale counts from Monday.
  for (int i = 0; i < 7; ++i)
    d->days[i] = Info(lcid, LOCALE_SDAYNAME1 + LCTYPE((i + 6) % 7));
  for (int i = 0; i < 12; ++i) d->months[i] = Info(lcid, LOCALE_SMONTHNAME1 + LCTYPE(i));
  d->abbreviatedWednesday = Info(lcid, LOCALE_SABBREVDAYNAME1 + 2);
  return true;
}

void SetIntlLocaleHook(IntlLocaleHook hook) { gLocaleHook = std::move(hook); }
bool IntlLocaleHookInstalled() { return bool(gLocaleHook); }

bool IsNegativeCurrencySymbolFirst(int format) {
  switch (format) {
    case 0: case 1: case 2: case 3: case 9: case 11: case 12: case 14: return true;
    default: return false;
  }
}

bool IsNegativeCurrencyParenthesised(int format) {
  return format == 0 || format == 4 || format == 14 || format == 15;
}

int16_t RegionFromLocale(uint32_t lcid) {
  static const uint16_t kPairs[][2] = {
      {0, 265},   {1, 268},   {2, 521},   {3, 263},   {4, 272},   {5, 275},   {6, 524},
      {6, 1292},  {7, 285},   {8, 266},   {9, 6},     {10, 534},  {11, 780},  {12, 532},
      {13, 13},   {14, 17},   {15, 777},  {16, 257},  {17, 11},   {18, 1036}, {19, 519},
      {20, 264},  {21, 15},   {25, 26},   {33, 57},   {34, 288},  {41, 295},  {42, 21},
      {43, 14},   {44, 37},   {45, 38},   {46, 276},  {47, 56},   {48, 41},   {49, 25},
      {50, 1545}, {51, 274},  {52, 516},  {53, 293},  {54, 30}};
  // The exact pass comes first so that 521 gives region 2; by its low byte alone, 9, it would
  // match the first pair and give 0.
  for (const auto& p : kPairs)
    if (p[1] == (lcid & 0xFFFF)) return int16_t(p[0]);
  // Failing that, the low byte, which is the primary language, decides and table order matters:
  // 1031 (0x407) has low byte 7 and finds {3, 263}, region 3.
  for (const auto& p : kPairs)
    if ((p[1] & 0xFF) == (lcid & 0xFF)) return int16_t(p[0]);
  return 0;
}

int16_t SetupIntlStructures(Handle* record0, Handle* record1, Handle* record2) {
  const uint32_t lcid = IntlLocaleId();
  IntlLocaleData data;
  // Without locale data nothing has been touched yet, so existing records keep their old content.
  if (!ReadIntlLocaleData(lcid, &data)) return 0;
  if (record0 && Refill(record0, sizeof(IntlRecord0)))
    FillRecord0(reinterpret_cast<IntlRecord0*>(**record0), data, lcid);
  if (record1 && Refill(record1, kIntlRecord1Size))
    FillRecord1(reinterpret_cast<uint8_t*>(**record1), data, lcid);
  if (record2) {
    // The new copy is loaded before the old handle is disposed. If the load gives nil, the record
    // becomes nil, and for the core's own set GetIntlHandle then answers nil for every kind.
    Handle copy = LoadResourceHandle("MISC_RESOURCE", 514);
    if (copy) pwml_HUnlock(copy);
    if (*record2) DisposeHandleChecked(*record2);
    *record2 = copy;
  }
  // A record that could not be sized is skipped, yet the result is still 1, so it does not prove
  // that every record was built.
  return 1;
}

int16_t SetupCoreIntlStructures() { return SetupIntlStructures(&gIntl0, &gIntl1, &gIntl2); }

void DisposeIntlStructures() {
  for (Handle* h : {&gIntl0, &gIntl1, &gIntl2}) {
    if (*h) DisposeHandleChecked(*h);
    *h = nullptr;
  }
}

// Gives the address even while the handle there is nil, unlike GetIntlHandle, so a caller can fill
// or replace it.
Handle* IntlHandleAddress(int16_t kind) {
  switch (kind) {
    case kIntlNumberRecord: return &gIntl0;
    case kIntlNamesRecord: return &gIntl1;
    case kIntlTokensRecord: return &gIntl2;
    default: return nullptr;
  }
}

bool IntlStructuresEmpty() { return !gIntl0 && !gIntl1 && !gIntl2; }

Handle GetIntlHandle(int16_t kind) {
  // The set counts only as a whole: one missing record hides the other two.
  if (!gIntl0 || !gIntl1 || !gIntl2) return nullptr;
  switch (kind) {
    case kIntlNumberRecord: return gIntl0;
    case kIntlNamesRecord: return gIntl1;
    case kIntlTokensRecord: return gIntl2;
    default: return nullptr;
  }
}

const IntlRecord0* CurrentIntlRecord0() {
  Handle h = GetIntlHandle(kIntlNumberRecord);
  if (!h || !*h || pwml_GetHandleSize(h) < Size(sizeof(IntlRecord0))) return nullptr;
  // This points into the handle's block, so fetch it again after the records are rebuilt or
  // disposed.
  return reinterpret_cast<const IntlRecord0*>(*h);
}

bool IsDBCSCodePage() {
  switch (pwcodepage::GetACP()) {
    case 932: case 936: case 949: case 950: case 1361: case 10001:
    case 50220: case 50225: case 51932: case 52936: return true;
    default: return false;
  }
}

bool SystemIsDoubleByte() {
  // The code page is asked only once; later calls use the stored answer.
  if (gDoubleByte < 0) gDoubleByte = IsDBCSCodePage() ? 1 : 0;
  return gDoubleByte != 0;
}

// Either value counts as worked out, so passing false does not bring the code page test back.
void SetSystemDoubleByte(bool on) { gDoubleByte = on ? 1 : 0; }
