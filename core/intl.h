#pragma once
// The core's international records in the Toolbox layouts, built from the user's locale at
// start-up: record 0 (numbers and times), record 1 (day and month names) and record 2 (the
// tokenizer's data, a copy of MISC_RESOURCE 514).
#include <cstddef>
#include <cstdint>

#include "toolbox/pwml.h"

#pragma pack(push, 1)
struct IntlRecord0 {
  uint8_t decimalPt;
  uint8_t thousSep;
  uint8_t listSep;
  uint8_t currSym1, currSym2, currSym3;
  uint8_t currFmt;  // kIntlCurrencyLeads when the symbol stands before the number
  uint8_t dateOrder;
  uint8_t shrtDateFmt;
  uint8_t dateSep;
  uint8_t timeCycle;
  uint8_t timeFmt;
  uint8_t mornStr[4];
  uint8_t eveStr[4];
  uint8_t timeSep;
  uint8_t timeSuff[8];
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

inline constexpr uint8_t kIntlCurrencyLeads = 0x10;
inline constexpr int32_t kIntlRecord1Size = 332;
inline constexpr int16_t kIntlNumberRecord = 0;
inline constexpr int16_t kIntlNamesRecord = 1;
inline constexpr int16_t kIntlTokensRecord = 4;

// The locale the records are built from: the user's locale.
uint32_t IntlLocaleId();

// Builds the records (each address may be nil to skip it): a nil handle is created, an existing
// one refilled, the third replaced. 1, or 0 without locale data.
int16_t SetupIntlStructures(Handle* record0, Handle* record1, Handle* record2);
// Builds the core's own three records.
int16_t SetupCoreIntlStructures();
void DisposeIntlStructures();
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
