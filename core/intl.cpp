#include "core/intl.h"

#include <algorithm>
#include <cstring>

#include <QLocale>
#include <QString>

#include "core/resource_handles.h"
#include "core/utilities.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"

namespace {

uint32_t gLocaleId = 0x0411;
Handle gIntl0 = nullptr;
Handle gIntl1 = nullptr;
Handle gIntl2 = nullptr;
int gDoubleByte = -1;

// What the records take from a locale, in the shapes the Windows locale calls answer.
struct LocaleData {
  QString decimal, thousands, list, currency, am, pm, time, date;
  int dateOrder = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  bool currencyLeads = true;
  bool metric = true;
  QString days[7];    // Sunday first
  QString months[12];
  QString abbreviatedWednesday;
};

LocaleData FixedJapanese() {
  LocaleData d;
  d.decimal = u"."_qs;
  d.thousands = u","_qs;
  d.list = u","_qs;
  d.currency = u"\u00A5"_qs;
  d.am = u"午前"_qs;
  d.pm = u"午後"_qs;
  d.time = u":"_qs;
  d.date = u"/"_qs;
  d.dateOrder = 2;
  const char16_t* days[7] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日",
                             u"木曜日", u"金曜日", u"土曜日"};
  for (int i = 0; i < 7; ++i) d.days[i] = QString::fromUtf16(days[i]);
  for (int i = 0; i < 12; ++i) d.months[i] = QString::number(i + 1) + u"月"_qs;
  d.abbreviatedWednesday = u"水"_qs;
  return d;
}

LocaleData FromQLocale(const QLocale& loc) {
  LocaleData d;
  d.decimal = loc.decimalPoint();
  d.thousands = loc.groupSeparator();
  d.list = u","_qs;
  d.currency = loc.currencySymbol();
  d.am = loc.amText();
  d.pm = loc.pmText();
  d.time = u":"_qs;
  d.date = u"/"_qs;
  const QString shortDate = loc.dateFormat(QLocale::ShortFormat);
  const qsizetype y = shortDate.indexOf(u'y'), m = shortDate.indexOf(u'M'),
                  dd = shortDate.indexOf(u'd');
  d.dateOrder = (y >= 0 && y < m) ? 2 : (dd >= 0 && dd < m) ? 1 : 0;
  const QString sample = loc.toCurrencyString(1.0);
  d.currencyLeads = sample.indexOf(d.currency) <= sample.indexOf(u'1');
  d.metric = loc.measurementSystem() == QLocale::MetricSystem;
  for (int i = 0; i < 7; ++i) d.days[i] = loc.dayName(i == 0 ? 7 : i, QLocale::LongFormat);
  for (int i = 0; i < 12; ++i) d.months[i] = loc.monthName(i + 1, QLocale::LongFormat);
  d.abbreviatedWednesday = loc.dayName(3, QLocale::ShortFormat);
  return d;
}

LocaleData LocaleDataFor(uint32_t lcid) {
  if ((lcid & 0xFFFF) == 0x0411) return FixedJapanese();
  if ((lcid & 0xFFFF) == 0x0409) {
    LocaleData d = FromQLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    d.currency = u"$"_qs;
    d.metric = false;
    return d;
  }
  return FromQLocale(QLocale::system());
}

QByteArray Ansi(const QString& s) { return pwcodepage::FromUnicode(0, s); }

uint8_t FirstByte(const QString& s) {
  const QByteArray b = Ansi(s);
  return b.isEmpty() ? 0 : uint8_t(b[0]);
}

void CopyBytes(uint8_t* to, const QByteArray& from, int first, int n) {
  for (int i = 0; i < n && first + i < from.size(); ++i) to[i] = uint8_t(from[first + i]);
}

void FillRecord0(IntlRecord0* r, const LocaleData& d, uint32_t lcid) {
  std::memset(r, 0, sizeof *r);
  r->decimalPt = FirstByte(d.decimal);
  r->thousSep = FirstByte(d.thousands);
  r->listSep = FirstByte(d.list);
  r->currSym1 = r->currSym2 = FirstByte(d.currency);
  r->currFmt = uint8_t(0x40 | (d.currencyLeads ? kIntlCurrencyLeads : 0));
  r->dateOrder = uint8_t(d.dateOrder);
  r->dateSep = FirstByte(d.date);
  const QByteArray am = Ansi(d.am), pm = Ansi(d.pm);
  CopyBytes(r->mornStr, am, 0, 4);
  CopyBytes(r->eveStr, pm, 0, 4);
  r->timeSep = FirstByte(d.time);
  if (am.size() > 8) CopyBytes(r->timeSuff, am, 4, 4);
  if (pm.size() > 8) CopyBytes(r->timeSuff + 3, pm, 4, 4);
  r->metricSys = d.metric ? 255 : 0;
  pwbytes::PutU16LE(&r->intl0Vers, uint16_t(RegionFromLocale(lcid) * 256 + 1));
}

void PutName(uint8_t* slot, const QString& name) {
  const QString cut = name.left(7);
  for (qsizetype i = 0; i < cut.size(); ++i) pwbytes::PutU16LE(slot + 2 * i, cut[i].unicode());
}

void FillRecord1(uint8_t* r, const LocaleData& d, uint32_t lcid) {
  std::memset(r, 0, kIntlRecord1Size);
  for (int i = 0; i < 7; ++i) PutName(r + 16 * i, d.days[i]);
  for (int i = 0; i < 12; ++i) PutName(r + 112 + 16 * i, d.months[i]);
  r[307] = uint8_t(d.abbreviatedWednesday.isEmpty() ? 3 : d.abbreviatedWednesday.size());
  pwbytes::PutU16LE(r + 328, uint16_t(RegionFromLocale(lcid) * 256 + 1));
}

bool Refill(Handle* h, int32_t size) {
  if (!*h) *h = pwml_NewHandleClear(size);
  else pwml_SetHandleSize(*h, size);
  return *h && pwml_GetHandleSize(*h) == size;
}

}  // namespace

void SetIntlLocaleId(uint32_t lcid) { gLocaleId = lcid; }
uint32_t IntlLocaleId() { return gLocaleId; }

int16_t RegionFromLocale(uint32_t lcid) {
  static const uint16_t kPairs[][2] = {
      {0, 265},   {1, 268},   {2, 521},   {3, 263},   {4, 272},   {5, 275},   {6, 524},
      {6, 1292},  {7, 285},   {8, 266},   {9, 6},     {10, 534},  {11, 780},  {12, 532},
      {13, 13},   {14, 17},   {15, 777},  {16, 257},  {17, 11},   {18, 1036}, {19, 519},
      {20, 264},  {21, 15},   {25, 26},   {33, 57},   {34, 288},  {41, 295},  {42, 21},
      {43, 14},   {44, 37},   {45, 38},   {46, 276},  {47, 56},   {48, 41},   {49, 25},
      {50, 1545}, {51, 274},  {52, 516},  {53, 293},  {54, 30}};
  for (const auto& p : kPairs)
    if (p[1] == (lcid & 0xFFFF)) return int16_t(p[0]);
  for (const auto& p : kPairs)
    if ((p[1] & 0xFF) == (lcid & 0xFF)) return int16_t(p[0]);
  return 0;
}

int16_t SetupIntlStructures(Handle* record0, Handle* record1, Handle* record2) {
  const LocaleData data = LocaleDataFor(gLocaleId);
  if (record0 && Refill(record0, sizeof(IntlRecord0)))
    FillRecord0(reinterpret_cast<IntlRecord0*>(**record0), data, gLocaleId);
  if (record1 && Refill(record1, kIntlRecord1Size))
    FillRecord1(reinterpret_cast<uint8_t*>(**record1), data, gLocaleId);
  if (record2) {
    Handle copy = LoadResourceHandle("MISC_RESOURCE", 514);
    if (copy) pwml_HUnlock(copy);
    if (*record2) DisposeHandleChecked(*record2);
    *record2 = copy;
  }
  return 1;
}

int16_t SetupCoreIntlStructures() { return SetupIntlStructures(&gIntl0, &gIntl1, &gIntl2); }

void DisposeIntlStructures() {
  for (Handle* h : {&gIntl0, &gIntl1, &gIntl2}) {
    if (*h) DisposeHandleChecked(*h);
    *h = nullptr;
  }
}

Handle GetIntlHandle(int16_t kind) {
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
  if (gDoubleByte < 0) gDoubleByte = IsDBCSCodePage() ? 1 : 0;
  return gDoubleByte != 0;
}

void SetSystemDoubleByte(bool on) { gDoubleByte = on ? 1 : 0; }
