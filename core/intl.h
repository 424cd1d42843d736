#pragma once
// The core's international records in the Toolbox layouts, built from the user's locale at
// start-up: record 0 (numbers and times), record 1 (day and month names) and record 2 (the
// tokenizer's data, a copy of MISC_RESOURCE 514).
#include <cstddef>
#include <cstdint>
#include <functional>

#include <QString>

#include "toolbox/pwml.h"

#pragma pack(push, 1)
struct IntlRecord0 {
  uint8_t decimalPt;
  uint8_t thousSep;
  uint8_t listSep;
  uint8_t currSym1, currSym2, currSym3;
  uint8_t currFmt;  // kIntlCurrency... bits
  uint8_t dateOrder;
  uint8_t shrtDateFmt;
  uint8_t dateSep;
  uint8_t timeCycle;
  uint8_t timeFmt;
  uint8_t mornStr[4];
  uint8_t eveStr[4];
  uint8_t timeSep;
  uint8_t timeSuff[8];  // the morning designator's bytes 5-8, then the evening one's
  uint8_t metricSys;
  uint16_t intl0Vers;  // region code x 256 + 1
};
#pragma pack(pop)
static_assert(sizeof(IntlRecord0) == 32);
static_assert(offsetof(IntlRecord0, currSym1) == 3);
static_assert(offsetof(IntlRecord0, currFmt) == 6);
static_assert(offsetof(IntlRecord0, mornStr) == 12);
static_assert(offsetof(IntlRecord0, eveStr) == 16);
static_assert(offsetof(IntlRecord0, timeSep) == 20);
static_assert(offsetof(IntlRecord0, timeSuff) == 21);
static_assert(offsetof(IntlRecord0, metricSys) == 29);
static_assert(offsetof(IntlRecord0, intl0Vers) == 30);

// Currency format bits: the symbol leads, negatives take a minus sign (not parentheses), trailing
// decimal zeros are shown, a leading integer zero is shown.
inline constexpr uint8_t kIntlCurrencyLeads = 0x10;
inline constexpr uint8_t kIntlCurrencyMinusSign = 0x20;
inline constexpr uint8_t kIntlCurrencyTrailingZeros = 0x40;
inline constexpr uint8_t kIntlCurrencyLeadingZero = 0x80;
inline constexpr int32_t kIntlRecord1Size = 332;
inline constexpr int16_t kIntlNumberRecord = 0;
inline constexpr int16_t kIntlNamesRecord = 1;
inline constexpr int16_t kIntlTokensRecord = 4;

// The locale the records are built from: the user's locale.
uint32_t IntlLocaleId();

// What the records take from a locale, by role, in the shapes the national-language calls give.
struct IntlLocaleData {
  QString decimal, thousands, list, currency, am, pm, time, date;
  int dateOrder = 0;            // 0 month-day-year, 1 day-month-year, 2 year-month-day
  int dateFlags = 0xE0;         // century x 128 | month leading zero x 64 | day leading zero x 32
  int negativeCurrency = 1;     // the negative currency format (0 to 15)
  int positiveCurrency = 0;     // the positive currency format (0 to 3)
  bool leadingZero = true;      // numbers below 1 show a leading zero
  bool metric = true;
  QString days[7];              // Sunday first
  QString months[12];
  QString abbreviatedWednesday;
};
// The locale's data through the national-language calls; false for an unknown locale.
bool ReadIntlLocaleData(uint32_t lcid, IntlLocaleData* data);
// Tests hand the records a locale of their own; nil goes back to the national-language calls.
using IntlLocaleHook = std::function<bool(uint32_t lcid, IntlLocaleData* data)>;
void SetIntlLocaleHook(IntlLocaleHook hook);
bool IntlLocaleHookInstalled();  // false while the least form stands

// The two currency tests of the locale data, both on the negative currency format.
bool IsNegativeCurrencySymbolFirst(int format);
bool IsNegativeCurrencyParenthesised(int format);

// Builds the records (each address may be nil to skip it): a nil handle is created, an existing
// one refilled, the third replaced. 1, or 0 without locale data.
int16_t SetupIntlStructures(Handle* record0, Handle* record1, Handle* record2);
// Builds the core's own three records.
int16_t SetupCoreIntlStructures();
void DisposeIntlStructures();
// The address of the core's own handle of a record kind (0, 1 or 4), nil for other kinds.
Handle* IntlHandleAddress(int16_t kind);
// True while none of the three records exists.
bool IntlStructuresEmpty();
// 0 record 0, 1 record 1, 4 record 2; nil for other kinds and while any record is missing.
Handle GetIntlHandle(int16_t kind);
inline Handle GetIntlResource(int16_t type) { return GetIntlHandle(type); }
// Record 0's bytes, or nil while it is missing.
const IntlRecord0* CurrentIntlRecord0();

// The Mac region code of a locale id.
int16_t RegionFromLocale(uint32_t lcid);

// True when the system ANSI code page is a double-byte one.
bool IsDBCSCodePage();
// The double-byte flag of the system information record: lead bytes keep their trail bytes in
// words and literals. Starts as IsDBCSCodePage(); tests may change it.
bool SystemIsDoubleByte();
void SetSystemDoubleByte(bool on);
