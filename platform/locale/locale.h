#pragma once
// Locale ids and locale data in the shape of the national-language calls. Japanese (0x0411) and
// English (United States, 0x0409) answer fixed values, those of the original system; every other
// known id answers from QLocale. The user's locale id is injectable; tests run under 0x0411.
#include <functional>
#include <vector>

#include <QLocale>
#include <QString>

#include "platform/win32/nls.h"

namespace pwlocale {

// The user's locale id: the injected one, else the one of the environment's locale (0x0409 when
// that has no id here).
LCID GetUserDefaultLCID();
LANGID GetUserDefaultLangID();
LCID GetSystemDefaultLCID();
// Injects the user's locale id; 0 goes back to the environment's.
void SetUserDefaultLCID(LCID lcid);
// The id behind LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and LOCALE_NEUTRAL; others unchanged.
LCID ResolveLocale(LCID lcid);
bool IsValidLocale(LCID lcid);

// The enumeration of locales: the callback takes each id as eight hexadecimal digits
// ("00000411") and returns FALSE to stop. Installed and supported are the same set here: the
// known ids, or the injected list. FALSE for a null callback or other flags.
constexpr DWORD LCID_INSTALLED = 0x1;
constexpr DWORD LCID_SUPPORTED = 0x2;
using LocaleEnumProc = std::function<BOOL(const WCHAR* localeString)>;
BOOL EnumSystemLocalesW(const LocaleEnumProc& proc, DWORD flags);
// Injects the enumerated ids, in their order; an empty list goes back to the known ids.
void SetInstalledLocales(std::vector<LCID> ids);

// The QLocale of an id (C for an unknown one) and the id of a QLocale (0 when it has none).
QLocale QLocaleForLcid(LCID lcid);
LCID LcidForQLocale(const QLocale& locale);

// The item's text; ok false for an unknown id or item. LOCALE_NOUSEROVERRIDE is accepted and
// changes nothing (there are no user overrides here).
QString LocaleInfo(LCID lcid, LCTYPE type, bool* ok = nullptr);
// The Win32 shapes: the length with the terminator, 0 on failure; a capacity of 0 asks for the
// length. With LOCALE_RETURN_NUMBER the W form stores a 32-bit number (capacity 2).
int GetLocaleInfoW(LCID lcid, LCTYPE type, WCHAR* buffer, int capacity);
int GetLocaleInfoA(LCID lcid, LCTYPE type, char* buffer, int capacity);
// The error of the last failed call on this thread (ERROR_* of platform/win32/nls.h).
DWORD LastError();

// String comparison in a locale: CSTR_LESS_THAN, CSTR_EQUAL, CSTR_GREATER, 0 on failure. Lengths
// of -1 stop at the first zero; the A form decodes with the locale's ANSI code page.
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER = 3;
constexpr DWORD NORM_IGNORECASE = 0x00000001;
constexpr DWORD NORM_IGNORENONSPACE = 0x00000002;
constexpr DWORD NORM_IGNORESYMBOLS = 0x00000004;
constexpr DWORD NORM_IGNOREKANATYPE = 0x00010000;
constexpr DWORD NORM_IGNOREWIDTH = 0x00020000;
int CompareStringW(LCID lcid, DWORD flags, const WCHAR* a, int aLength, const WCHAR* b, int bLength);
int CompareStringA(LCID lcid, DWORD flags, const char* a, int aLength, const char* b, int bLength);

// The locale of a country by its telephone code, as a workbook's country record names the country
// that saved it; 0 for a country not in the table. A language without a sublanguage is the
// language's neutral id.
LCID LocaleForCountryCode(int country);
// The default ANSI code page of that locale; 0 for an unknown country or a code page that is not
// valid. A neutral id answers for its language's first sublanguage, as neutral locales do.
UINT CountryAnsiCodePage(int country);

}  // namespace pwlocale
