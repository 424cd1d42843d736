/*
 * Fills the lists and boxes of two dialogs with number, date, time and currency choices, and
 * formats the sample texts for a format byte. The three tables pair a code with one string id per
 * dialog, and the owner argument picks between the two ids. The item data differs by control: the
 * number list holds the kind's code, the date and time boxes hold a row of their table, and the
 * currency box holds a locale id. The samples come from the manager GetIntlDataMgr returns and are
 * empty when there is none.
 */
#include "ui/format/number_formats.h"

#include <cstdio>
#include <cstring>

#include <QComboBox>
#include <QListWidget>

#include "platform/locale/locale.h"
#include "platform/resources/string_table.h"

// Rows stand in the order shown, not by code, so a list index is no kind: index 1 holds code 6.
const FormatChoice kNumberKinds[kNumberKindCount] = {
    {0, 2485, 2497}, {6, 2486, 2498}, {12, 2492, 2528}, {2, 2487, 2499},
    {3, 2488, 2518}, {13, 2489, 2520}, {4, 2490, 2525}, {14, 2491, 2527},
};
const FormatChoice kDateFormats[kDateFormatCount] = {
    {14, 2408, 2407}, {1, 2412, 2411},   {4, 2416, 2415},   {5, 2420, 2419},   {2, 2424, 2423},
    {3, 2428, 2427},  {6, 2432, 2431},   {7, 2436, 2435},   {8, 2440, 2439},   {9, 2444, 2443},
    {10, 2448, 2447}, {11, 2452, 2451}, {12, 2456, 2455}, {13, 2460, 2459},
};
// The codes already sit in the 0x70 bits and combine with a date code by OR: 96 | 14 |
// kFormatDateTime gives 0xEE.
const FormatChoice kTimeFormats[kTimeFormatCount] = {
    {96, 2464, 2463}, {80, 2468, 2467}, {16, 2472, 2471}, {32, 2476, 2475}, {48, 2480, 2479}, {64, 2484, 2483},
};

namespace {

constexpr int kDecimalsSpinMost = 12;
// FillNumberFormatList writes this role and NumberListData reads it back; the two must agree.
constexpr int kCodeRole = Qt::UserRole + 1;

// Keeps a missing string apart from an empty one, which lets FillDateTimeLists skip the row.
std::optional<QString> ChoiceString(const FormatChoice& c, FormatChoiceOwner owner) {
  return pwresources::LoadStringResource(int32_t(owner == FormatChoiceOwner::DataPage ? c.pageString : c.panelString));
}

QString LocaleText(LCID lcid, LCTYPE type, int capacity) {
  std::vector<WCHAR> buffer(size_t(capacity), 0);
  // The override flag asks for the system's own text, not one the user has customised. A failed
  // call gives an empty text.
  if (pwlocale::GetLocaleInfoW(lcid, type | LOCALE_NOUSEROVERRIDE, buffer.data(), capacity) <= 0) return QString();
  return QString::fromUtf16(buffer.data());
}

// The box has no sorted style of its own: entries go in at their place in text order.
int AddSorted(CComboBox& combo, const QString& text, uintptr_t data) {
  // Equal texts are passed over, so a new entry lands behind its equals. The walk relies on the
  // box being in order already.
  int at = 0;
  const int count = combo.GetCount();
  while (at < count && QString::compare(combo.GetLBText(at), text, Qt::CaseSensitive) <= 0) ++at;
  const int index = combo.InsertString(at, text);
  if (index >= 0) combo.SetItemData(index, data);
  return index;
}

}  // namespace

QString FormatChoiceText(const FormatChoice& choice, FormatChoiceOwner owner) {
  return ChoiceString(choice, owner).value_or(QString());
}

void FillNumberFormatList(CListBox& list, CSpinButtonCtrl* decimalsSpin, FormatChoiceOwner owner) {
  auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
  for (const FormatChoice& kind : kNumberKinds) {
    const int at = list.AddString(FormatChoiceText(kind, owner));
    if (at < 0 || !widget || !widget->item(at)) break;
    widget->item(at)->setData(kCodeRole, int(kind.code));
  }
  if (decimalsSpin) decimalsSpin->SetRange32(0, kDecimalsSpinMost);
}

int NumberListData(const CListBox& list, int index) {
  auto* widget = qobject_cast<QListWidget*>(list.GetWidget());
  if (!widget || index < 0 || !widget->item(index)) return -1;
  bool ok = false;
  const int code = widget->item(index)->data(kCodeRole).toInt(&ok);
  // An item without a code gives -1, since 0 is a valid kind.
  return ok ? code : -1;
}

void FillDateTimeLists(CComboBox& dateCombo, CComboBox& timeCombo, FormatChoiceOwner owner) {
  dateCombo.ResetContent();
  timeCombo.ResetContent();
  const auto fill = [owner](CComboBox& combo, const FormatChoice* rows, int count) {
    for (int row = 0; row < count; ++row) {
      const std::optional<QString> text = ChoiceString(rows[row], owner);
      // After a skipped row the box index and the table row part ways, so a selection must be
      // mapped through its item data.
      if (!text) continue;
      const int at = combo.AddString(*text);
      if (at >= 0) combo.SetItemData(at, uintptr_t(row));
    }
  };
  fill(dateCombo, kDateFormats, kDateFormatCount);
  fill(timeCombo, kTimeFormats, kTimeFormatCount);
}

void FillCurrencyList(CComboBox& combo, FormatChoiceOwner owner, CSpinButtonCtrl* decimalsSpin) {
  const bool page = owner == FormatChoiceOwner::DataPage;
  // Set before the early return below, so a box that is already filled still gets its spin's
  // range.
  if (page && decimalsSpin) decimalsSpin->SetRange32(0, kDecimalsSpinMost);
  if (combo.GetCount() > 0) return;
  const int capacity = page ? 128 : 64;
  pwlocale::EnumSystemLocalesW(
      [&combo, page, capacity](const WCHAR* localeString) -> BOOL {
        bool ok = false;
        // The enumeration hands over the id as hexadecimal text: "00000411" becomes 1041. Text
        // that does not parse is skipped, and TRUE keeps the enumeration going.
        const LCID lcid = LCID(QString::fromUtf16(localeString).toUInt(&ok, 16));
        if (!ok) return TRUE;
        const QString intl = LocaleText(lcid, LOCALE_SINTLSYMBOL, capacity);
        const QString name = LocaleText(lcid, LOCALE_SNATIVECURRNAME, capacity);
        const QString symbol = LocaleText(lcid, LOCALE_SCURRENCY, capacity);
        const QString entry = page ? QStringLiteral("%1  [%2] - %3").arg(name, symbol, intl)
                                   : QStringLiteral("%1 - %2").arg(name, intl);
        for (int i = 0; i < combo.GetCount(); ++i)
          if (combo.GetLBText(i).startsWith(entry, Qt::CaseSensitive)) return TRUE;
        AddSorted(combo, entry, uintptr_t(lcid));
        return TRUE;
      },
      pwlocale::LCID_INSTALLED);
  const QString euro = page ? QStringLiteral("Euro  [%1] - EUR").arg(QChar(0x20AC)) : QStringLiteral("Euro - EUR");
  // Sign extended to the full width. FindItemByData compares whole values, so a lookup must widen
  // -2 in the same way and not pass through uint32_t.
  AddSorted(combo, euro, uintptr_t(intptr_t(kCurrencyEuro)));
}

int FindItemByData(const CComboBox& combo, uintptr_t data) {
  for (int i = 0; i < combo.GetCount(); ++i)
    if (combo.GetItemData(i) == data) return i;
  return -1;
}

QString NumberSample(double value, uint8_t format, uint16_t decimals) {
  InternationalDataMgr* mgr = GetIntlDataMgr();
  if (!mgr) return QString();
  char16_t buffer[128] = {};
  mgr->FormatNumber(value, format, decimals, buffer, 128);
  return QString::fromUtf16(buffer);
}

QString CurrencySample(double value, uint8_t format, int32_t locale, int32_t decimals) {
  InternationalDataMgr* mgr = GetIntlDataMgr();
  if (!mgr) return QString();
  char16_t buffer[128] = {};
  mgr->FormatCurrency(value, format, locale, buffer, 128, decimals);
  return QString::fromUtf16(buffer);
}

DateFormatRequest DateTimeRequest(uint8_t format, uint32_t locale, int16_t second, int16_t minute, int16_t hour,
                                  int16_t day, int16_t month, int16_t year) {
  DateFormatRequest r;
  std::memset(&r, 0, sizeof r);
  r.flags = kDateRequestLocale | kDateRequestStyles;
  // The date and time parts are asked for separately: 0x8E requests a date alone, 0xE0 a time
  // alone, 0xEE both.
  if (format & kFormatKindMask) r.flags |= kDateRequestDate;
  if (format & kFormatTimeMask) r.flags |= kDateRequestTime;
  r.styles = format;
  r.locale = locale ? locale : uint32_t(pwlocale::GetUserDefaultLCID());
  r.second = second;
  r.minute = minute;
  r.hour = hour;
  r.day = day;
  r.month = month;
  r.year = year;
  return r;
}

QString DateTimeSample(const DateFormatRequest& request) {
  InternationalDataMgr* mgr = GetIntlDataMgr();
  if (!mgr) return QString();
  char16_t buffer[128] = {};
  mgr->FormatDateTime(request, buffer, 128);
  return QString::fromUtf16(buffer);
}
