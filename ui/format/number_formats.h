#pragma once
// The number format choices shared by the object format sheet's data page and the cell
// properties dialog's data type panel: the format byte, the three tables of choices, the
// currency list of the installed locales and the arguments of the samples.
#include <cstdint>

#include <QString>

#include "core/intl_data_mgr.h"
#include "platform/mfc/dialog_template.h"

// Format byte: number kind or date code in the low four bits; for numbers 0x10 separators and
// 0x40 negative numbers in parentheses, for dates and times the time code in 0x70 and 0x80 set.
inline constexpr uint8_t kFormatDateTime = 0x80;
inline constexpr uint8_t kFormatKindMask = 0x0F;
inline constexpr uint8_t kFormatTimeMask = 0x70;
inline constexpr uint8_t kFormatSeparators = 0x10;
inline constexpr uint8_t kFormatParentheses = 0x40;
inline constexpr uint8_t kKindCurrency = 1;
inline constexpr uint8_t kDefaultDateCode = 14;
inline constexpr uint8_t kDefaultTimeCode = 96;
// Currency locales besides the system's ids: the user's default, and the euro.
inline constexpr int32_t kCurrencyUserDefault = 0;
inline constexpr int32_t kCurrencyEuro = -2;

// The two dialogs keep their own copies of the texts under their own string ids.
enum class FormatChoiceOwner { DataPage, DataTypePanel };

struct FormatChoice {
  uint8_t code;
  UINT pageString;
  UINT panelString;
};
inline constexpr int kNumberKindCount = 8;
inline constexpr int kDateFormatCount = 14;
inline constexpr int kTimeFormatCount = 6;
extern const FormatChoice kNumberKinds[kNumberKindCount];
extern const FormatChoice kDateFormats[kDateFormatCount];
extern const FormatChoice kTimeFormats[kTimeFormatCount];

// The text of a choice for a dialog; empty when its string is missing.
QString FormatChoiceText(const FormatChoice& choice, FormatChoiceOwner owner);
// Whether a number kind leaves the decimal places out (standard and integer).
inline bool KindIgnoresDecimals(int kind) { return kind == 0 || kind == 12; }

// The eight number kinds in list order with their codes as item data; stops at the first entry
// that cannot be added; then the spin's range is 0 to 12.
void FillNumberFormatList(CListBox& list, CSpinButtonCtrl* decimalsSpin, FormatChoiceOwner owner);
// The item data of a list entry of the number kinds; -1 for no entry.
int NumberListData(const CListBox& list, int index);
// Empties both boxes and adds the date and time texts with their row indices as item data; a
// text whose string is missing is left out.
void FillDateTimeLists(CComboBox& dateCombo, CComboBox& timeCombo, FormatChoiceOwner owner);
// One entry per currency of the installed locales, the first locale of equal texts kept, and
// the euro entry (item data -2), in text order; nothing when the box already holds items. The
// page's copy also sets the spin's range.
void FillCurrencyList(CComboBox& combo, FormatChoiceOwner owner, CSpinButtonCtrl* decimalsSpin = nullptr);
// The entry of the box whose item data is data; -1 when none is.
int FindItemByData(const CComboBox& combo, uintptr_t data);

// The samples' calls (false or an empty text when the manager cannot format).
QString NumberSample(double value, uint8_t format, uint16_t decimals);
QString CurrencySample(double value, uint8_t format, int32_t locale, int32_t decimals);
// A date/time request of the format byte for the fields of a time (the locale's when not 0).
DateFormatRequest DateTimeRequest(uint8_t format, uint32_t locale, int16_t second, int16_t minute, int16_t hour,
                                  int16_t day, int16_t month, int16_t year);
QString DateTimeSample(const DateFormatRequest& request);
