/*
 * Answers Win32-style questions about locales: which one is the user's, what its names, formats
 * and code page are, and how two strings sort in it. Pseudo-ids are first resolved to a real id,
 * which is then looked up; Japanese and US English answer from fixed tables, the other known ids
 * from QLocale. The wide and narrow calls both draw on LocaleInfo and differ in how they encode
 * and measure the text. The last error is kept per thread, while the injected user locale and the
 * installed list are shared by the process.
 */
#include "platform/locale/locale.h"

#include <QCollator>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/codepage/codepage.h"

namespace pwlocale {
namespace {

// Set on failure and left alone on success, so it tells something only right after a call that
// returned 0.
thread_local DWORD tLastError = ERROR_SUCCESS;
// 0 means none is injected, and GetUserDefaultLCID then goes by the system's locale.
LCID gInjectedUser = 0;

// Pairs a language id with a name that QLocale can parse. The order of the entries counts, since
// LcidForQLocale falls back to the first one of a language.
struct KnownLocale {
  LCID lcid;
  const char* name;
};

// The ids this system knows, with their locale names.
constexpr KnownLocale kKnown[] = {
    {0x0401, "ar_SA"}, {0x0402, "bg_BG"}, {0x0403, "ca_ES"}, {0x0404, "zh_TW"}, {0x0405, "cs_CZ"},
    {0x0406, "da_DK"}, {0x0407, "de_DE"}, {0x0408, "el_GR"}, {0x0409, "en_US"}, {0x040B, "fi_FI"},
    {0x040C, "fr_FR"}, {0x040D, "he_IL"}, {0x040E, "hu_HU"}, {0x040F, "is_IS"}, {0x0410, "it_IT"},
    {0x0411, "ja_JP"}, {0x0412, "ko_KR"}, {0x0413, "nl_NL"}, {0x0414, "nb_NO"}, {0x0415, "pl_PL"},
    {0x0416, "pt_BR"}, {0x0418, "ro_RO"}, {0x0419, "ru_RU"}, {0x041A, "hr_HR"}, {0x041B, "sk_SK"},
    {0x041D, "sv_SE"}, {0x041E, "th_TH"}, {0x041F, "tr_TR"}, {0x0421, "id_ID"}, {0x0422, "uk_UA"},
    {0x0424, "sl_SI"}, {0x0425, "et_EE"}, {0x0426, "lv_LV"}, {0x0427, "lt_LT"}, {0x042A, "vi_VN"},
    {0x0804, "zh_CN"}, {0x0807, "de_CH"}, {0x0809, "en_GB"}, {0x080A, "es_MX"}, {0x080C, "fr_BE"},
    {0x0810, "it_CH"}, {0x0813, "nl_BE"}, {0x0816, "pt_PT"}, {0x0C04, "zh_HK"}, {0x0C07, "de_AT"},
    {0x0C09, "en_AU"}, {0x0C0A, "es_ES"}, {0x0C0C, "fr_CA"}, {0x1004, "zh_SG"}, {0x1009, "en_CA"},
    {0x100C, "fr_CH"}, {0x1409, "en_NZ"}, {0x1809, "en_IE"},
};

const KnownLocale* Known(LCID lcid) {
  // Only the low 16 bits, the language id, are compared, so an id with sort bits such as
  // 0x00010411 finds the entry 0x0411. A neutral id such as 0x0011 has no entry and gives null.
  for (const auto& k : kKnown)
    if (k.lcid == (lcid & 0xFFFF)) return &k;
  return nullptr;
}

using Table = std::map<LCTYPE, const char16_t*>;

// The items that do not depend on the language's names.
const Table& Japanese() {
  // Built on first use and shared afterwards. Numeric items are kept as text too, and
  // GetLocaleInfoW parses them when a number is asked for. An item left out is reported as not
  // found, because LocaleInfo does not turn to QLocale for this locale.
  static const Table t = {
      {LOCALE_ILANGUAGE, u"0411"}, {LOCALE_SLANGUAGE, u"日本語 (日本)"},
      {LOCALE_SENGLANGUAGE, u"Japanese"}, {LOCALE_SABBREVLANGNAME, u"JPN"},
      {LOCALE_SNATIVELANGNAME, u"日本語"}, {LOCALE_ICOUNTRY, u"81"}, {LOCALE_SCOUNTRY, u"日本"},
      {LOCALE_SENGCOUNTRY, u"Japan"}, {LOCALE_SABBREVCTRYNAME, u"JPN"},
      {LOCALE_IDEFAULTLANGUAGE, u"0411"}, {LOCALE_IDEFAULTCOUNTRY, u"81"},
      {LOCALE_IDEFAULTCODEPAGE, u"932"}, {LOCALE_IDEFAULTANSICODEPAGE, u"932"},
      {LOCALE_IDEFAULTMACCODEPAGE, u"10001"}, {LOCALE_SLIST, u","}, {LOCALE_IMEASURE, u"0"},
      {LOCALE_SDECIMAL, u"."}, {LOCALE_STHOUSAND, u","}, {LOCALE_SGROUPING, u"3;0"},
      {LOCALE_IDIGITS, u"2"}, {LOCALE_ILZERO, u"1"}, {LOCALE_INEGNUMBER, u"1"},
      {LOCALE_SNATIVEDIGITS, u"0123456789"}, {LOCALE_SCURRENCY, u"\u00A5"},
      {LOCALE_SINTLSYMBOL, u"JPY"}, {LOCALE_SMONDECIMALSEP, u"."},
      {LOCALE_SMONTHOUSANDSEP, u","}, {LOCALE_SMONGROUPING, u"3;0"},
      {LOCALE_ICURRDIGITS, u"0"}, {LOCALE_IINTLCURRDIGITS, u"2"}, {LOCALE_ICURRENCY, u"0"},
      {LOCALE_INEGCURR, u"1"}, {LOCALE_SDATE, u"/"}, {LOCALE_STIME, u":"},
      {LOCALE_SSHORTDATE, u"yyyy/MM/dd"}, {LOCALE_SLONGDATE, u"yyyy'年'M'月'd'日'"},
      {LOCALE_STIMEFORMAT, u"H:mm:ss"}, {LOCALE_IDATE, u"2"}, {LOCALE_ILDATE, u"2"},
      {LOCALE_ITIME, u"1"}, {LOCALE_ITIMEMARKPOSN, u"1"}, {LOCALE_ICENTURY, u"1"},
      {LOCALE_ITLZERO, u"0"}, {LOCALE_IDAYLZERO, u"1"}, {LOCALE_IMONLZERO, u"1"},
      {LOCALE_S1159, u"午前"}, {LOCALE_S2359, u"午後"}, {LOCALE_ICALENDARTYPE, u"1"},
      {LOCALE_IFIRSTDAYOFWEEK, u"6"},
      {LOCALE_SDAYNAME1, u"月曜日"}, {LOCALE_SDAYNAME1 + 1, u"火曜日"},
      {LOCALE_SDAYNAME1 + 2, u"水曜日"}, {LOCALE_SDAYNAME1 + 3, u"木曜日"},
      {LOCALE_SDAYNAME1 + 4, u"金曜日"}, {LOCALE_SDAYNAME1 + 5, u"土曜日"},
      {LOCALE_SDAYNAME7, u"日曜日"},
      {LOCALE_SABBREVDAYNAME1, u"月"}, {LOCALE_SABBREVDAYNAME1 + 1, u"火"},
      {LOCALE_SABBREVDAYNAME1 + 2, u"水"}, {LOCALE_SABBREVDAYNAME1 + 3, u"木"},
      {LOCALE_SABBREVDAYNAME1 + 4, u"金"}, {LOCALE_SABBREVDAYNAME1 + 5, u"土"},
      {LOCALE_SABBREVDAYNAME7, u"日"},
      {LOCALE_SMONTHNAME1, u"1月"}, {LOCALE_SMONTHNAME1 + 1, u"2月"},
      {LOCALE_SMONTHNAME1 + 2, u"3月"}, {LOCALE_SMONTHNAME1 + 3, u"4月"},
      {LOCALE_SMONTHNAME1 + 4, u"5月"}, {LOCALE_SMONTHNAME1 + 5, u"6月"},
      {LOCALE_SMONTHNAME1 + 6, u"7月"}, {LOCALE_SMONTHNAME1 + 7, u"8月"},
      {LOCALE_SMONTHNAME1 + 8, u"9月"}, {LOCALE_SMONTHNAME1 + 9, u"10月"},
      {LOCALE_SMONTHNAME1 + 10, u"11月"}, {LOCALE_SMONTHNAME12, u"12月"},
      {LOCALE_SABBREVMONTHNAME1, u"1"}, {LOCALE_SABBREVMONTHNAME1 + 1, u"2"},
      {LOCALE_SABBREVMONTHNAME1 + 2, u"3"}, {LOCALE_SABBREVMONTHNAME1 + 3, u"4"},
      {LOCALE_SABBREVMONTHNAME1 + 4, u"5"}, {LOCALE_SABBREVMONTHNAME1 + 5, u"6"},
      {LOCALE_SABBREVMONTHNAME1 + 6, u"7"}, {LOCALE_SABBREVMONTHNAME1 + 7, u"8"},
      {LOCALE_SABBREVMONTHNAME1 + 8, u"9"}, {LOCALE_SABBREVMONTHNAME1 + 9, u"10"},
      {LOCALE_SABBREVMONTHNAME1 + 10, u"11"}, {LOCALE_SABBREVMONTHNAME12, u"12"},
      {LOCALE_SPOSITIVESIGN, u""}, {LOCALE_SNEGATIVESIGN, u"-"}, {LOCALE_IPOSSIGNPOSN, u"3"},
      {LOCALE_INEGSIGNPOSN, u"3"}, {LOCALE_IPOSSYMPRECEDES, u"1"}, {LOCALE_IPOSSEPBYSPACE, u"0"},
      {LOCALE_INEGSYMPRECEDES, u"1"}, {LOCALE_INEGSEPBYSPACE, u"0"},
      {LOCALE_SENGCURRNAME, u"Japanese Yen"}, {LOCALE_SNATIVECURRNAME, u"円"},
  };
  return t;
}

const Table& EnglishUS() {
  // A new item belongs in this table and in Japanese() alike, or it would be missing for one of
  // the two locales. The day and month keys count on consecutive constants: LOCALE_SDAYNAME1 + 1
  // is Tuesday.
  static const Table t = {
      {LOCALE_ILANGUAGE, u"0409"}, {LOCALE_SLANGUAGE, u"English (United States)"},
      {LOCALE_SENGLANGUAGE, u"English"}, {LOCALE_SABBREVLANGNAME, u"ENU"},
      {LOCALE_SNATIVELANGNAME, u"English"}, {LOCALE_ICOUNTRY, u"1"},
      {LOCALE_SCOUNTRY, u"United States"}, {LOCALE_SENGCOUNTRY, u"United States"},
      {LOCALE_SABBREVCTRYNAME, u"USA"}, {LOCALE_IDEFAULTLANGUAGE, u"0409"},
      {LOCALE_IDEFAULTCOUNTRY, u"1"}, {LOCALE_IDEFAULTCODEPAGE, u"437"},
      {LOCALE_IDEFAULTANSICODEPAGE, u"1252"}, {LOCALE_IDEFAULTMACCODEPAGE, u"10000"},
      {LOCALE_SLIST, u","}, {LOCALE_IMEASURE, u"1"}, {LOCALE_SDECIMAL, u"."},
      {LOCALE_STHOUSAND, u","}, {LOCALE_SGROUPING, u"3;0"}, {LOCALE_IDIGITS, u"2"},
      {LOCALE_ILZERO, u"1"}, {LOCALE_INEGNUMBER, u"1"}, {LOCALE_SNATIVEDIGITS, u"0123456789"},
      {LOCALE_SCURRENCY, u"$"}, {LOCALE_SINTLSYMBOL, u"USD"}, {LOCALE_SMONDECIMALSEP, u"."},
      {LOCALE_SMONTHOUSANDSEP, u","}, {LOCALE_SMONGROUPING, u"3;0"},
      {LOCALE_ICURRDIGITS, u"2"}, {LOCALE_IINTLCURRDIGITS, u"2"}, {LOCALE_ICURRENCY, u"0"},
      {LOCALE_INEGCURR, u"0"}, {LOCALE_SDATE, u"/"}, {LOCALE_STIME, u":"},
      {LOCALE_SSHORTDATE, u"M/d/yyyy"}, {LOCALE_SLONGDATE, u"dddd, MMMM dd, yyyy"},
      {LOCALE_STIMEFORMAT, u"h:mm:ss tt"}, {LOCALE_IDATE, u"0"}, {LOCALE_ILDATE, u"0"},
      {LOCALE_ITIME, u"0"}, {LOCALE_ITIMEMARKPOSN, u"0"}, {LOCALE_ICENTURY, u"1"},
      {LOCALE_ITLZERO, u"0"}, {LOCALE_IDAYLZERO, u"0"}, {LOCALE_IMONLZERO, u"0"},
      {LOCALE_S1159, u"AM"}, {LOCALE_S2359, u"PM"}, {LOCALE_ICALENDARTYPE, u"1"},
      {LOCALE_IFIRSTDAYOFWEEK, u"6"},
      {LOCALE_SDAYNAME1, u"Monday"}, {LOCALE_SDAYNAME1 + 1, u"Tuesday"},
      {LOCALE_SDAYNAME1 + 2, u"Wednesday"}, {LOCALE_SDAYNAME1 + 3, u"Thursday"},
      {LOCALE_SDAYNAME1 + 4, u"Friday"}, {LOCALE_SDAYNAME1 + 5, u"Saturday"},
      {LOCALE_SDAYNAME7, u"Sunday"},
      {LOCALE_SABBREVDAYNAME1, u"Mon"}, {LOCALE_SABBREVDAYNAME1 + 1, u"Tue"},
      {LOCALE_SABBREVDAYNAME1 + 2, u"Wed"}, {LOCALE_SABBREVDAYNAME1 + 3, u"Thu"},
      {LOCALE_SABBREVDAYNAME1 + 4, u"Fri"}, {LOCALE_SABBREVDAYNAME1 + 5, u"Sat"},
      {LOCALE_SABBREVDAYNAME7, u"Sun"},
      {LOCALE_SMONTHNAME1, u"January"}, {LOCALE_SMONTHNAME1 + 1, u"February"},
      {LOCALE_SMONTHNAME1 + 2, u"March"}, {LOCALE_SMONTHNAME1 + 3, u"April"},
      {LOCALE_SMONTHNAME1 + 4, u"May"}, {LOCALE_SMONTHNAME1 + 5, u"June"},
      {LOCALE_SMONTHNAME1 + 6, u"July"}, {LOCALE_SMONTHNAME1 + 7, u"August"},
      {LOCALE_SMONTHNAME1 + 8, u"September"}, {LOCALE_SMONTHNAME1 + 9, u"October"},
      {LOCALE_SMONTHNAME1 + 10, u"November"}, {LOCALE_SMONTHNAME12, u"December"},
      {LOCALE_SABBREVMONTHNAME1, u"Jan"}, {LOCALE_SABBREVMONTHNAME1 + 1, u"Feb"},
      {LOCALE_SABBREVMONTHNAME1 + 2, u"Mar"}, {LOCALE_SABBREVMONTHNAME1 + 3, u"Apr"},
      {LOCALE_SABBREVMONTHNAME1 + 4, u"May"}, {LOCALE_SABBREVMONTHNAME1 + 5, u"Jun"},
      {LOCALE_SABBREVMONTHNAME1 + 6, u"Jul"}, {LOCALE_SABBREVMONTHNAME1 + 7, u"Aug"},
      {LOCALE_SABBREVMONTHNAME1 + 8, u"Sep"}, {LOCALE_SABBREVMONTHNAME1 + 9, u"Oct"},
      {LOCALE_SABBREVMONTHNAME1 + 10, u"Nov"}, {LOCALE_SABBREVMONTHNAME12, u"Dec"},
      {LOCALE_SPOSITIVESIGN, u""}, {LOCALE_SNEGATIVESIGN, u"-"}, {LOCALE_IPOSSIGNPOSN, u"3"},
      {LOCALE_INEGSIGNPOSN, u"0"}, {LOCALE_IPOSSYMPRECEDES, u"1"}, {LOCALE_IPOSSEPBYSPACE, u"0"},
      {LOCALE_INEGSYMPRECEDES, u"1"}, {LOCALE_INEGSEPBYSPACE, u"0"},
      {LOCALE_SENGCURRNAME, u"US Dollar"}, {LOCALE_SNATIVECURRNAME, u"US Dollar"},
  };
  return t;
}

UINT AnsiCodePageFor(const QLocale& l) {
  // Picks the page that GetLocaleInfoA and CompareStringA convert with. Languages without a case
  // get 1252, so a language of another script added to kKnown needs a case here too.
  switch (l.language()) {
    case QLocale::Japanese:
      return 932;
    case QLocale::Korean:
      return 949;
    case QLocale::Chinese:
      // Chinese has two code pages, so the language alone does not decide: zh_TW and zh_HK give
      // 950, zh_CN and zh_SG give 936.
      return (l.script() == QLocale::TraditionalHanScript || l.territory() == QLocale::Taiwan ||
              l.territory() == QLocale::HongKong)
                 ? 950
                 : 936;
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Bulgarian:
      return 1251;
    case QLocale::Greek:
      return 1253;
    case QLocale::Turkish:
      return 1254;
    case QLocale::Hebrew:
      return 1255;
    case QLocale::Arabic:
      return 1256;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
      return 1257;
    case QLocale::Vietnamese:
      return 1258;
    case QLocale::Thai:
      return 874;
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Polish:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
      return 1250;
    default:
      return 1252;
  }
}

// Qt's date and time patterns in the system's letters: "AP"/"ap" is "tt", the rest agrees.
QString PatternOf(QString qt) { return qt.replace(QLatin1String("AP"), QLatin1String("tt")).replace(QLatin1String("ap"), QLatin1String("tt")); }

QString Grouping(const QLocale&) { return QStringLiteral("3;0"); }

// The items of any other known locale, from QLocale.
bool FromQLocale(LCID lcid, const QLocale& l, LCTYPE type, QString& out) {
  // Both helpers fill out and return true, so a case can finish in one statement. An item without
  // a case ends in false with out untouched.
  auto num = [&out](long long v) {
    out = QString::number(v);
    return true;
  };
  auto text = [&out](const QString& v) {
    out = v;
    return true;
  };
  // The day constants run on from Monday and Qt numbers Monday as 1, so the offset plus one is
  // Qt's day: LOCALE_SDAYNAME1 + 2 gives 3, Wednesday. The months below work the same way from
  // January.
  if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7)
    return text(l.dayName(int(type - LOCALE_SDAYNAME1) + 1, QLocale::LongFormat));
  if (type >= LOCALE_SABBREVDAYNAME1 && type <= LOCALE_SABBREVDAYNAME7)
    return text(l.dayName(int(type - LOCALE_SABBREVDAYNAME1) + 1, QLocale::ShortFormat));
  // The standalone form names a month by itself; monthName would give the form used inside a date,
  // which is another grammatical case in languages such as Polish.
  if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME12)
    return text(l.standaloneMonthName(int(type - LOCALE_SMONTHNAME1) + 1, QLocale::LongFormat));
  if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12)
    return text(l.standaloneMonthName(int(type - LOCALE_SABBREVMONTHNAME1) + 1, QLocale::ShortFormat));
  const QString shortDate = l.dateFormat(QLocale::ShortFormat);
  const int yearAt = shortDate.indexOf(u'y'), monthAt = shortDate.indexOf(u'M'), dayAt = shortDate.indexOf(u'd');
  // The order is read from where the letters first occur in the short pattern: yyyy-MM-dd has the
  // year before the month and gives 2, dd/MM/yyyy has the day before the month and gives 1, and
  // M/d/yy gives 0.
  const int dateOrder = (yearAt >= 0 && yearAt < monthAt) ? 2 : (dayAt >= 0 && dayAt < monthAt) ? 1 : 0;
  const QString timeFormat = l.timeFormat(QLocale::LongFormat);
  // Qt writes the hour of a 24-hour clock as H, and as h where an AM/PM mark goes with it.
  const bool hours24 = timeFormat.contains(u'H');
  switch (type) {
    case LOCALE_ILANGUAGE:
    case LOCALE_IDEFAULTLANGUAGE:
      // Printing in base 16 drops leading zeros: 0x0407 becomes 407 and is padded back to 0407,
      // four digits as in the fixed tables.
      out = QString::number(lcid & 0xFFFF, 16).rightJustified(4, u'0');
      return true;
    case LOCALE_SLANGUAGE:
      return text(QLocale::languageToString(l.language()) + QLatin1String(" (") + QLocale::territoryToString(l.territory()) + u')');
    case LOCALE_SENGLANGUAGE:
      return text(QLocale::languageToString(l.language()));
    case LOCALE_SABBREVLANGNAME:
      return text(QLocale::languageToCode(l.language(), QLocale::ISO639Part2).toUpper());
    case LOCALE_SNATIVELANGNAME:
      return text(l.nativeLanguageName());
    case LOCALE_SCOUNTRY:
      return text(l.nativeTerritoryName());
    case LOCALE_SENGCOUNTRY:
      return text(QLocale::territoryToString(l.territory()));
    case LOCALE_SABBREVCTRYNAME:
      return text(QLocale::territoryToCode(l.territory()).toUpper());
    case LOCALE_IDEFAULTANSICODEPAGE:
      return num(AnsiCodePageFor(l));
    case LOCALE_IDEFAULTCODEPAGE:
      return num(AnsiCodePageFor(l) == 1252 ? 850 : AnsiCodePageFor(l));
    case LOCALE_SLIST:
      // Where the decimal point is a comma, a comma between list items would be ambiguous, so the
      // semicolon takes its place.
      return text(l.decimalPoint() == QLatin1String(",") ? QStringLiteral(";") : QStringLiteral(","));
    case LOCALE_IMEASURE:
      return num(l.measurementSystem() == QLocale::MetricSystem ? 0 : 1);
    case LOCALE_SDECIMAL:
    case LOCALE_SMONDECIMALSEP:
      return text(l.decimalPoint());
    case LOCALE_STHOUSAND:
    case LOCALE_SMONTHOUSANDSEP:
      return text(l.groupSeparator());
    case LOCALE_SGROUPING:
    case LOCALE_SMONGROUPING:
      return text(Grouping(l));
    case LOCALE_IDIGITS:
    case LOCALE_IINTLCURRDIGITS:
      return num(2);
    case LOCALE_ICURRDIGITS:
      // Formats a sample amount and looks for the decimal point: $1.50 has one and gives 2, while
      // a currency written without fractions has none and gives 0.
      return num(l.toCurrencyString(1.5).contains(l.decimalPoint()) ? 2 : 0);
    case LOCALE_ILZERO:
      return num(1);
    case LOCALE_SNATIVEDIGITS:
      return text(QStringLiteral("0123456789"));
    case LOCALE_SCURRENCY:
      return text(l.currencySymbol(QLocale::CurrencySymbol));
    case LOCALE_SINTLSYMBOL:
      return text(l.currencySymbol(QLocale::CurrencyIsoCode));
    case LOCALE_SENGCURRNAME:
    case LOCALE_SNATIVECURRNAME:
      return text(l.currencySymbol(QLocale::CurrencyDisplayName));
    case LOCALE_ICURRENCY: {
      // Finds the symbol's place by formatting 1.0. The result is 0 for a symbol in front, 1 for
      // one behind, and 2 more when a space stands between: $1.00 gives 0, and 1,00 € gives 3. The
      // space may be a no-break one, so both kinds are tested.
      const QString s = l.toCurrencyString(1.0);
      const QString sym = l.currencySymbol();
      const bool before = s.startsWith(sym);
      const bool space = before ? s.mid(sym.size(), 1).trimmed().isEmpty() : s.chopped(sym.size()).endsWith(u' ') || s.chopped(sym.size()).endsWith(u'\u00A0');
      return num(before ? (space ? 2 : 0) : (space ? 3 : 1));
    }
    case LOCALE_INEGCURR:
      return num(l.toCurrencyString(-1.0).startsWith(l.currencySymbol()) ? 0 : 1);
    case LOCALE_SDATE: {
      // The first character that is neither a letter nor a quote is the separator: dd.MM.yyyy
      // gives a full stop. The slash is used when the pattern has none.
      for (const QChar c : shortDate)
        if (!c.isLetter() && c != u'\'') return text(QString(c));
      return text(QStringLiteral("/"));
    }
    case LOCALE_STIME: {
      // Spaces are passed over here as well, so that one beside an AM/PM mark at the front is not
      // taken for the separator.
      for (const QChar c : timeFormat)
        if (!c.isLetter() && c != u'\'' && c != u' ') return text(QString(c));
      return text(QStringLiteral(":"));
    }
    case LOCALE_SSHORTDATE:
      return text(PatternOf(shortDate));
    case LOCALE_SLONGDATE:
      return text(PatternOf(l.dateFormat(QLocale::LongFormat)));
    case LOCALE_STIMEFORMAT:
      return text(PatternOf(timeFormat));
    case LOCALE_IDATE:
    case LOCALE_ILDATE:
      return num(dateOrder);
    case LOCALE_ITIME:
      return num(hours24 ? 1 : 0);
    case LOCALE_ITIMEMARKPOSN:
      // 1 when the AM/PM mark opens the pattern, 0 when it comes later or is absent.
      return num(timeFormat.trimmed().startsWith(u'A') || timeFormat.trimmed().startsWith(u'a') ? 1 : 0);
    case LOCALE_ICENTURY:
      return num(shortDate.contains(QLatin1String("yyyy")) ? 1 : 0);
    case LOCALE_ITLZERO:
      return num(timeFormat.contains(QLatin1String("HH")) || timeFormat.contains(QLatin1String("hh")) ? 1 : 0);
    case LOCALE_IDAYLZERO:
      return num(shortDate.contains(QLatin1String("dd")) ? 1 : 0);
    case LOCALE_IMONLZERO:
      return num(shortDate.contains(QLatin1String("MM")) ? 1 : 0);
    case LOCALE_S1159:
      return text(l.amText());
    case LOCALE_S2359:
      return text(l.pmText());
    case LOCALE_ICALENDARTYPE:
      return num(1);
    case LOCALE_IFIRSTDAYOFWEEK:
      // Qt counts Monday as 1 and Sunday as 7, so Monday gives (1 + 6) % 7 = 0 and Sunday (7 + 6)
      // % 7 = 6, the value that both fixed tables hold.
      return num((int(l.firstDayOfWeek()) + 6) % 7);  // 0 is Monday
    case LOCALE_SPOSITIVESIGN:
      return text(QString());
    case LOCALE_SNEGATIVESIGN:
      return text(l.negativeSign());
    default:
      return false;
  }
}

int CopyOut(const QString& s, WCHAR* buffer, int capacity) {
  // Counts WCHARs with the terminator. Capacity 0 only asks for that size; a buffer too small gets
  // nothing at all rather than a cut text. For "Mon" the size is 4, so capacity 3 fails.
  const int needed = int(s.size()) + 1;
  if (capacity == 0) return needed;
  if (!buffer || capacity < needed) {
    tLastError = ERROR_INSUFFICIENT_BUFFER;
    return 0;
  }
  std::memcpy(buffer, s.utf16(), size_t(s.size()) * sizeof(WCHAR));
  buffer[s.size()] = 0;
  return needed;
}

// Case, width and kana folding for the comparison flags.
QString Fold(QString s, DWORD flags) {
  // Brings full-width Latin, half-width kana and the wide space to their usual forms through
  // compatibility normalization, so U+FF21 becomes a plain A. Other characters are left as they
  // are, since normalizing them too would merge more than width. Case is not handled here but by
  // the collator in CompareStringW.
  if (flags & NORM_IGNOREWIDTH) {
    QString folded;
    for (const QChar c : s) {
      const char16_t u = c.unicode();
      if ((u >= 0xFF01 && u <= 0xFF5E) || (u >= 0xFF61 && u <= 0xFFEF) || u == 0x3000)
        folded += QString(c).normalized(QString::NormalizationForm_KC);
      else
        folded += c;
    }
    s = folded;
  }
  if (flags & NORM_IGNOREKANATYPE) {
    // Hiragana lies 0x60 below the matching katakana: U+3042 becomes U+30A2.
    for (QChar& c : s)
      if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096) c = QChar(char16_t(c.unicode() + 0x60));
  }
  return s;
}

QString FromWide(const WCHAR* p, int n) {
  // A negative length means that the text ends at its first zero. With an explicit length no
  // terminator is needed, and zeros inside count as text.
  if (n < 0) {
    n = 0;
    while (p[n] != 0) ++n;
  }
  return QString(reinterpret_cast<const QChar*>(p), n);
}

}  // namespace

LCID GetUserDefaultLCID() {
  // Tested before the cached value, so an injection takes effect at once even after the system's
  // locale has been determined.
  if (gInjectedUser) return gInjectedUser;
  // The system's locale stays for the process; matching it makes a locale of every known one,
  // too dear for the parsers that ask once a typed or imported text.
  static const LCID system = [] {
    // A system language missing from kKnown gives 0 and falls back to US English. Nothing called
    // from here may ask for the user default, as that would enter this static's initialiser again.
    const LCID lcid = LcidForQLocale(QLocale::system());
    return lcid ? lcid : LOCALE_ENGLISH_US;
  }();
  return system;
}

LANGID GetUserDefaultLangID() { return LANGID(GetUserDefaultLCID() & 0xFFFF); }

// User and system default are one here, so an injected locale changes both.
LCID GetSystemDefaultLCID() { return GetUserDefaultLCID(); }

// Passing 0 withdraws the injection.
void SetUserDefaultLCID(LCID lcid) { gInjectedUser = lcid; }

LCID ResolveLocale(LCID lcid) {
  if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_NEUTRAL) return GetUserDefaultLCID();
  if (lcid == LOCALE_SYSTEM_DEFAULT) return GetSystemDefaultLCID();
  // Any other id is passed on unchecked; whether it is known is settled by the lookup that
  // follows.
  return lcid;
}

bool IsValidLocale(LCID lcid) { return Known(ResolveLocale(lcid)) != nullptr; }

namespace {
std::vector<LCID> gInstalled;
}  // namespace

// An empty list lifts the restriction: EnumSystemLocalesW then reports the entries of kKnown.
void SetInstalledLocales(std::vector<LCID> ids) { gInstalled = std::move(ids); }

BOOL EnumSystemLocalesW(const LocaleEnumProc& proc, DWORD flags) {
  // The two accepted flags lead to the same list; any other value fails.
  if (!proc || (flags != LCID_INSTALLED && flags != LCID_SUPPORTED)) return FALSE;
  // Works on a copy, so the callback may call SetInstalledLocales without disturbing the loop.
  std::vector<LCID> ids = gInstalled;
  if (ids.empty())
    for (const auto& k : kKnown) ids.push_back(k.lcid);
  for (LCID id : ids) {
    char narrow[12];
    // Ids are passed as eight hexadecimal digits, 0x0411 as 00000411. The text lives in a local
    // buffer, so a callback that wants to keep it has to copy it.
    std::snprintf(narrow, sizeof narrow, "%08X", unsigned(id));
    WCHAR wide[12] = {};
    for (int i = 0; narrow[i]; ++i) wide[i] = WCHAR(narrow[i]);
    // A callback that returns false ends the enumeration early; the call as a whole still
    // succeeds.
    if (!proc(wide)) break;
  }
  return TRUE;
}

QLocale QLocaleForLcid(LCID lcid) {
  const KnownLocale* k = Known(ResolveLocale(lcid));
  // An unknown id gives the C locale, so callers that must tell the difference check IsValidLocale
  // first, as CompareStringW does.
  return k ? QLocale(QString::fromLatin1(k->name)) : QLocale::c();
}

LCID LcidForQLocale(const QLocale& locale) {
  const KnownLocale* sameLanguage = nullptr;
  for (const auto& k : kKnown) {
    const QLocale l(QString::fromLatin1(k.name));
    if (l.language() != locale.language()) continue;
    if (l.territory() == locale.territory()) return k.lcid;
    // Remembers the first entry of the language in case no territory matches. For Spanish es_MX
    // stands before es_ES, so a Spanish locale of an unlisted territory comes out as 0x080A.
    // Without any entry of the language the result is 0.
    if (!sameLanguage) sameLanguage = &k;
  }
  return sameLanguage ? sameLanguage->lcid : 0;
}

QString LocaleInfo(LCID lcid, LCTYPE type, bool* ok) {
  // Sort bits are dropped, so each sort variant of a language gives the same answers.
  const LCID id = ResolveLocale(lcid) & 0xFFFF;
  // The two flag bits only say how to answer; left in, they would keep the item from matching a
  // key or a case.
  const LCTYPE item = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER);
  QString out;
  bool found = false;
  if (id == LOCALE_JAPANESE || id == LOCALE_ENGLISH_US) {
    const Table& t = id == LOCALE_JAPANESE ? Japanese() : EnglishUS();
    auto it = t.find(item);
    if (it != t.end()) {
      out = QString::fromUtf16(it->second);
      found = true;
    }
  } else if (Known(id)) {
    found = FromQLocale(id, QLocaleForLcid(id), item, out);
  }
  // ok tells a missing item from one whose text is empty; the returned string alone cannot.
  if (ok) *ok = found;
  return found ? out : QString();
}

DWORD LastError() { return tLastError; }

int GetLocaleInfoW(LCID lcid, LCTYPE type, WCHAR* buffer, int capacity) {
  // Negative sizes are turned down here, before the lookup, as a bad parameter and not as a buffer
  // too small.
  if (capacity < 0) {
    tLastError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  bool ok = false;
  const QString s = LocaleInfo(lcid, type, &ok);
  if (!ok) {
    tLastError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  if (type & LOCALE_RETURN_NUMBER) {
    bool isNumber = false;
    // LOCALE_ILANGUAGE is stored as hexadecimal text, so "0411" has to be read in base 16 to give
    // 1041.
    const uint32_t n = s.toUInt(&isNumber, (type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_RETURN_NUMBER)) ==
                                                   LOCALE_ILANGUAGE ? 16 : 10);
    // An item whose text is not a number, such as a day name, cannot be asked for in this way.
    if (!isNumber) {
      tLastError = ERROR_INVALID_FLAGS;
      return 0;
    }
    // Sizes count WCHARs: the 32-bit number fills two of them, with no terminator. It is copied as
    // bytes because the buffer need not be aligned for it.
    if (capacity == 0) return 2;
    if (!buffer || capacity < 2) {
      tLastError = ERROR_INSUFFICIENT_BUFFER;
      return 0;
    }
    std::memcpy(buffer, &n, sizeof n);
    return 2;
  }
  return CopyOut(s, buffer, capacity);
}

int GetLocaleInfoA(LCID lcid, LCTYPE type, char* buffer, int capacity) {
  bool ok = false;
  // The number flag is dropped, so this call always answers with text.
  const QString s = LocaleInfo(lcid, type & ~LOCALE_RETURN_NUMBER, &ok);
  if (!ok || capacity < 0) {
    tLastError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  // The text goes out in the code page of the locale asked about, not of the user's. CP_ACP steps
  // in when the page is missing or 0.
  const UINT cp = LocaleInfo(lcid, LOCALE_IDEFAULTANSICODEPAGE).toUInt();
  QByteArray bytes = pwcodepage::FromUnicode(cp ? cp : CP_ACP, s);
  // Counts bytes after conversion: the Japanese name of Monday takes three characters but six
  // bytes in code page 932, so it needs 7 here against 4 in GetLocaleInfoW.
  const int needed = int(bytes.size()) + 1;
  if (capacity == 0) return needed;
  if (!buffer || capacity < needed) {
    tLastError = ERROR_INSUFFICIENT_BUFFER;
    return 0;
  }
  std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
  buffer[bytes.size()] = 0;
  return needed;
}

int CompareStringW(LCID lcid, DWORD flags, const WCHAR* a, int aLength, const WCHAR* b, int bLength) {
  // A length of -1 marks zero-terminated text and 0 an empty string; anything lower is an error.
  // An id without an entry in kKnown fails too, where QLocaleForLcid would quietly sort by the C
  // locale.
  if (!a || !b || aLength < -1 || bLength < -1 || !IsValidLocale(lcid)) {
    tLastError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  // Both sides are folded alike before they are compared, so width and kana differences that the
  // flags ignore are gone by the time the collator and the tie-break see them.
  const QString x = Fold(FromWide(a, aLength), flags);
  const QString y = Fold(FromWide(b, bLength), flags);
  QCollator collator(QLocaleForLcid(lcid));
  collator.setCaseSensitivity((flags & NORM_IGNORECASE) ? Qt::CaseInsensitive : Qt::CaseSensitive);
  collator.setIgnorePunctuation((flags & NORM_IGNORESYMBOLS) != 0);
  int r = collator.compare(x, y);
  // A collation that ties on distinct strings still orders them, as the system does.
  if (r == 0 && !(flags & (NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS)))
    r = QString::compare(x, y);
  // The three CSTR_ results are all non-zero, which leaves 0 free to mean failure.
  return r < 0 ? CSTR_LESS_THAN : r > 0 ? CSTR_GREATER : CSTR_EQUAL;
}

int CompareStringA(LCID lcid, DWORD flags, const char* a, int aLength, const char* b, int bLength) {
  // Checked here as well as in CompareStringW, because decoding reads both pointers first.
  if (!a || !b || aLength < -1 || bLength < -1 || !IsValidLocale(lcid)) {
    tLastError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  const UINT cp = LocaleInfo(lcid, LOCALE_IDEFAULTANSICODEPAGE).toUInt();
  auto decode = [cp](const char* p, int n) {
    // A negative length is measured in bytes up to the terminator. The decoded length can differ,
    // so the wide call below gets the sizes of the converted strings.
    const qsizetype len = n < 0 ? qsizetype(std::strlen(p)) : qsizetype(n);
    return pwcodepage::ToUnicode(cp ? cp : CP_ACP, QByteArrayView(p, len));
  };
  const QString x = decode(a, aLength), y = decode(b, bLength);
  return CompareStringW(lcid, flags, reinterpret_cast<const WCHAR*>(x.utf16()), int(x.size()),
                        reinterpret_cast<const WCHAR*>(y.utf16()), int(y.size()));
}

namespace {

// Links a telephone country code to the two parts of a language id, kept apart so that
// LocaleForCountryCode can join them.
struct CountryLocale {
  int country;
  uint16_t language;
  uint16_t sublanguage;
};

// Sublanguage 0 yields a neutral id, which has no entry in kKnown; CountryAnsiCodePage makes up
// for that.
constexpr CountryLocale kCountries[] = {
    {1, 9, 1},    {2, 9, 4},    {3, 10, 3},   {31, 19, 1},  {32, 19, 2},  {33, 12, 1},
    {34, 10, 1},  {39, 16, 1},  {41, 7, 2},   {43, 7, 3},   {44, 9, 2},   {45, 6, 0},
    {46, 29, 1},  {47, 20, 2},  {49, 7, 1},   {52, 10, 2},  {55, 22, 1},  {61, 9, 3},
    {64, 9, 5},   {81, 17, 0},  {82, 18, 0},  {351, 22, 2}, {354, 15, 0}, {358, 11, 0},
    {785, 1, 1},  {886, 4, 1},  {972, 13, 0},
};

}  // namespace

// The sublanguage goes above the ten bits of the language: country 49 has language 7 and
// sublanguage 1, so 1 << 10 | 7 = 0x0407. Country 81 gives the neutral 0x0011, which IsValidLocale
// turns down. A country not listed gives 0.
LCID LocaleForCountryCode(int country) {
  for (const CountryLocale& c : kCountries)
    if (c.country == country) return LCID(uint32_t(c.sublanguage) << 10 | c.language);
  return 0;
}

UINT CountryAnsiCodePage(int country) {
  const LCID lcid = LocaleForCountryCode(country);
  // Without this check an unlisted country's 0 would be resolved as the neutral pseudo-id, and the
  // user's own code page would come back.
  if (!lcid) return 0;
  bool ok = false;
  // For country 81 the id 0x0011 finds nothing; the second lookup keeps its low ten bits, sets
  // sublanguage 1 and asks for 0x0411, which gives 932.
  UINT page = LocaleInfo(lcid, LOCALE_IDEFAULTANSICODEPAGE, &ok).toUInt();
  // Neutral ids and sublanguages without locale data here take the language's first sublanguage,
  // which shares its code page.
  if (!ok || !page) page = LocaleInfo(LCID(1u << 10 | (lcid & 0x3FF)), LOCALE_IDEFAULTANSICODEPAGE, &ok).toUInt();
  // The page must also pass IsValidCodePage, so the caller gets either a page which that check
  // accepts or 0.
  if (!ok || !page || !pwcodepage::IsValidCodePage(page)) return 0;
  return page;
}

}  // namespace pwlocale
