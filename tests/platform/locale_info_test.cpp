/*
 * Tests the Win32-style locale functions: locale ids, locale values, string comparison and code
 * pages by country. Fixed tables cover Japanese and English, and other locales are checked against
 * a few values that come through QLocale. The user's default locale and the list of installed
 * locales are shared state which tests inject. Several tests count on 0x0411 as the default, so a
 * test that changes either setting has to put it back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/locale/locale.h"

namespace {

using namespace pwlocale;

TEST(LocaleTest, UserLocaleIsInjected) {
  EXPECT_EQ(GetUserDefaultLCID(), 0x0411u);  // what the tests run under
  EXPECT_EQ(GetUserDefaultLangID(), 0x0411);
  EXPECT_EQ(ResolveLocale(LOCALE_USER_DEFAULT), 0x0411u);
  EXPECT_EQ(ResolveLocale(LOCALE_SYSTEM_DEFAULT), 0x0411u);
  // The currency sign follows the injected default at once, with nothing kept from the earlier
  // locale. The second call restores Japanese for the tests that come after.
  SetUserDefaultLCID(0x0409);
  EXPECT_EQ(LocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY), QString("$"));
  SetUserDefaultLCID(0x0411);
  EXPECT_EQ(LocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SCURRENCY), QStringView(u"\u00A5").toString());
}

// Ids come as eight hexadecimal digits in their order; FALSE from the callback stops the walk.
TEST(LocaleTest, EnumeratesTheInjectedLocales) {
  // The order is deliberately not ascending, which shows that the walk keeps the order given and
  // doesn't sort.
  SetInstalledLocales({0x0411, 0x0C07, 0x0409});
  std::vector<QString> seen;
  EXPECT_TRUE(EnumSystemLocalesW([&](const WCHAR* id) -> BOOL {
    seen.push_back(QString::fromUtf16(id));
    // True after the first id and false after the second, so the third is never seen. Stopping
    // early still counts as success for the enumeration itself.
    return seen.size() < 2;
  }, LCID_INSTALLED));
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("00000411"), QStringLiteral("00000C07")}));
  // A missing callback and a flag the function doesn't know are both refused with FALSE.
  EXPECT_FALSE(EnumSystemLocalesW(nullptr, LCID_INSTALLED));
  EXPECT_FALSE(EnumSystemLocalesW([](const WCHAR*) -> BOOL { return TRUE; }, 0x80));
  SetInstalledLocales({});
  int known = 0;
  EnumSystemLocalesW([&](const WCHAR* id) -> BOOL {
    // The id text is parsed back as base 16, and only ids that IsValidLocale accepts are counted.
    known += IsValidLocale(LCID(QString::fromUtf16(id).toUInt(nullptr, 16))) ? 1 : 0;
    return TRUE;
  }, LCID_SUPPORTED);
  EXPECT_GT(known, 40) << "the known ids, each valid";
}

// The fixed values of the two locales the system was made for.
TEST(LocaleTest, FixedJapaneseAndEnglishValues) {
  // Names are reached by offset from the first one: days start at Monday, so + 2 is Wednesday, and
  // months at January, so + 8 is September. LOCALE_IDATE is 0 for month first, 1 for day first and
  // 2 for year first.
  const struct {
    LCTYPE type;
    const char16_t* japanese;
    const char16_t* english;
  } table[] = {
      {LOCALE_SDECIMAL, u".", u"."},
      {LOCALE_STHOUSAND, u",", u","},
      {LOCALE_SLIST, u",", u","},
      {LOCALE_SDATE, u"/", u"/"},
      {LOCALE_STIME, u":", u":"},
      {LOCALE_IDATE, u"2", u"0"},
      {LOCALE_ILDATE, u"2", u"0"},
      {LOCALE_ICENTURY, u"1", u"1"},
      {LOCALE_IDAYLZERO, u"1", u"0"},
      {LOCALE_S1159, u"午前", u"AM"},
      {LOCALE_S2359, u"午後", u"PM"},
      {LOCALE_IMEASURE, u"0", u"1"},
      {LOCALE_ICURRDIGITS, u"0", u"2"},
      {LOCALE_INEGCURR, u"1", u"0"},
      {LOCALE_SABBREVLANGNAME, u"JPN", u"ENU"},
      {LOCALE_IDEFAULTANSICODEPAGE, u"932", u"1252"},
      {LOCALE_SDAYNAME1 + 2, u"水曜日", u"Wednesday"},
      {LOCALE_SABBREVDAYNAME1 + 2, u"水", u"Wed"},
      {LOCALE_SMONTHNAME1 + 8, u"9月", u"September"},
      {LOCALE_SPOSITIVESIGN, u"", u""},
      {LOCALE_SNEGATIVESIGN, u"-", u"-"},
  };
  for (const auto& row : table) {
    // Starts false in every row, so the first lookup must set it itself.
    bool ok = false;
    EXPECT_EQ(LocaleInfo(0x0411, row.type, &ok), QString::fromUtf16(row.japanese)) << std::hex << row.type;
    EXPECT_TRUE(ok);
    // LOCALE_NOUSEROVERRIDE is a flag on top of the type and has to be stripped before the lookup;
    // the value stays the same.
    EXPECT_EQ(LocaleInfo(0x0409, row.type | LOCALE_NOUSEROVERRIDE, &ok), QString::fromUtf16(row.english))
        << std::hex << row.type;
    EXPECT_TRUE(ok);
  }
}

TEST(LocaleTest, OtherLocalesFromQLocale) {
  EXPECT_EQ(LocaleInfo(0x0407, LOCALE_SDECIMAL), QString(","));
  EXPECT_EQ(LocaleInfo(0x0407, LOCALE_STHOUSAND), QString("."));
  EXPECT_EQ(LocaleInfo(0x0407, LOCALE_SLIST), QString(";"));
  EXPECT_EQ(LocaleInfo(0x0407, LOCALE_IDATE), QString("1"));  // day first
  EXPECT_EQ(LocaleInfo(0x0407, LOCALE_IMEASURE), QString("0"));
  EXPECT_EQ(LocaleInfo(0x0809, LOCALE_SMONTHNAME1), QString("January"));
  EXPECT_EQ(LocaleInfo(0x0804, LOCALE_IDEFAULTANSICODEPAGE), QString("936"));
  EXPECT_EQ(LcidForQLocale(QLocale(QLocale::German, QLocale::Germany)), 0x0407u);
  // German in Liechtenstein comes back as the id for Germany, so going from QLocale to an id and
  // back can lose the country.
  EXPECT_EQ(LcidForQLocale(QLocale(QLocale::German, QLocale::Liechtenstein)), 0x0407u);
  EXPECT_EQ(QLocaleForLcid(0x0411).language(), QLocale::Japanese);
  // Starts true, so the unknown locale must clear it. An empty result alone doesn't show failure,
  // which is why callers have ok.
  bool ok = true;
  EXPECT_TRUE(LocaleInfo(0x7777, LOCALE_SDECIMAL, &ok).isEmpty());
  EXPECT_FALSE(ok);
  EXPECT_FALSE(IsValidLocale(0x7777));
  LocaleInfo(0x0411, 0x7FFF, &ok);
  EXPECT_FALSE(ok);
}

TEST(LocaleTest, Win32Shapes) {
  WCHAR buffer[8];
  // A size of 0 only asks for the length needed. The count includes the terminator: two characters
  // and the zero make 3, so the buffer of 2 below is too small.
  EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_S1159, nullptr, 0), 3);
  EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_S1159, buffer, 8), 3);
  EXPECT_EQ(QString::fromUtf16(buffer), QStringView(u"午前").toString());
  EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_S1159, buffer, 2), 0);
  EXPECT_EQ(LastError(), ERROR_INSUFFICIENT_BUFFER);
  // With LOCALE_RETURN_NUMBER the buffer receives a DWORD instead of text, but its size is still
  // counted in WCHARs: four bytes are 2.
  DWORD number = 0;
  EXPECT_EQ(GetLocaleInfoW(0x0411, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<WCHAR*>(&number), 2),
            2);
  EXPECT_EQ(number, 932u);
  char narrow[8];
  // Counted in bytes of code page 932: two characters of two bytes each and the terminator make 5.
  EXPECT_EQ(GetLocaleInfoA(0x0411, LOCALE_S2359, narrow, 8), 5);  // two double-byte characters
  EXPECT_EQ(QByteArray(narrow), QByteArray("\x8C\xDF\x8C\xE3"));
  EXPECT_EQ(GetLocaleInfoW(0x7777, LOCALE_SDECIMAL, buffer, 8), 0);
  EXPECT_EQ(LastError(), ERROR_INVALID_PARAMETER);
}

TEST(LocaleTest, CompareStrings) {
  const struct {
    const char16_t* a;
    const char16_t* b;
    DWORD flags;
    int result;
  } table[] = {
      {u"abc", u"abc", 0, CSTR_EQUAL},
      {u"abc", u"abd", 0, CSTR_LESS_THAN},
      {u"abd", u"abc", 0, CSTR_GREATER},
      {u"abc", u"ABC", NORM_IGNORECASE, CSTR_EQUAL},
      {u"ＡＢＣ", u"ABC", NORM_IGNOREWIDTH, CSTR_EQUAL},
      {u"ｶﾀｶﾅ", u"カタカナ", NORM_IGNOREWIDTH, CSTR_EQUAL},
      {u"ひらがな", u"ヒラガナ", NORM_IGNOREKANATYPE, CSTR_EQUAL},
      {u"ａｂｃ", u"ABC", NORM_IGNOREWIDTH | NORM_IGNORECASE, CSTR_EQUAL},
  };
  for (const auto& row : table)
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, row.flags, row.a, -1, row.b, -1), row.result)
        << QString::fromUtf16(row.a).toStdString() << " " << QString::fromUtf16(row.b).toStdString();
  EXPECT_NE(CompareStringW(LOCALE_USER_DEFAULT, 0, u"abc", -1, u"ABC", -1), CSTR_EQUAL);
  // A length of -1 means up to the terminator. With 3, only "abc" is compared on both sides and
  // the differing fourth letters don't matter.
  EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"abcX", 3, u"abcY", 3), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "Abc", -1, "aBC", -1), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "\x82\xA0", -1, "\x82\xA0", -1), CSTR_EQUAL);
  // 0 means failure and differs from all three comparison results, so it must not be taken for
  // "less than".
  EXPECT_EQ(CompareStringW(0x7777, 0, u"a", -1, u"a", -1), 0);
}

// A workbook names the country that saved it by its telephone code; neutral ids and locales
// without data of their own answer for the language's first sublanguage.
TEST(LocaleTest, CountryCodesGiveTheirLocalesAnsiCodePages) {
  struct Case {
    int country;
    LCID locale;
    UINT page;
  };
  // The low ten bits of an id are the language and the bits above them the sublanguage. 0x0011 has
  // sublanguage 0 and answers as 0x0411, page 932; 0x0814 has sublanguage 2 and answers as 0x0414,
  // page 1252. Code 7 has no locale here and gives 0 for both.
  const Case cases[] = {{1, 0x0409, 1252}, {81, 0x0011, 932}, {47, 0x0814, 1252},
                        {49, 0x0407, 1252}, {7, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    EXPECT_EQ(LocaleForCountryCode(c.country), c.locale);
    EXPECT_EQ(CountryAnsiCodePage(c.country), c.page);
  }
}

}  // namespace
