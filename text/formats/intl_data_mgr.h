#pragma once
// The locale service: date-time values and calendar dates, the two-digit-year cutoff, the "x10"
// number notations and digit grouping. One instance serves the program (GetIntlDataMgr).
#include <cstdint>

// The locale record of the Windows locale manager: the separators and groupings that number
// formatting needs, as wide strings.
struct WinLocaleRecord {
  char16_t decimalSep[4];
  char16_t thousandSep[4];
  char16_t grouping[10];
  char16_t currencyDecimalSep[4];
  char16_t currencyThousandSep[4];
  char16_t currencyGrouping[10];
  char16_t listSep[4];
  char16_t timeSep[4];
};

// Notation bits of FormatScientificX10's flags.
inline constexpr uint16_t kNotationEngineeringE = 4;
inline constexpr uint16_t kNotationScientificX10 = 13;
inline constexpr uint16_t kNotationEngineeringX10 = 14;
inline constexpr uint16_t kNotationMask = 0x0F;
inline constexpr uint16_t kNotationNegativeInParens = 0x40;
inline constexpr int32_t kScientificBufferChars = 260;

// The request of FormatDateTime: which parts to format and in which styles.
struct DateFormatRequest {
  int32_t flags;   // kDateRequest...
  int32_t styles;  // low four bits the date style, bits 4 to 6 the time style
  uint32_t locale;
  int16_t second, minute, hour, day, month, year;
  int16_t reserved[2];
};
static_assert(sizeof(DateFormatRequest) == 28);
inline constexpr int32_t kDateRequestLocale = 0x1;
inline constexpr int32_t kDateRequestStyles = 0x2;
inline constexpr int32_t kDateRequestTime = 0x4;
inline constexpr int32_t kDateRequestDate = 0x8;

class InternationalDataMgr {
 public:
  InternationalDataMgr();
  virtual ~InternationalDataMgr();
  InternationalDataMgr(const InternationalDataMgr&) = delete;
  InternationalDataMgr& operator=(const InternationalDataMgr&) = delete;

  // The current locale record.
  virtual const WinLocaleRecord* LocaleRecord() = 0;
  // A number as text by its format kind and decimals (0xFF general); false when it cannot.
  virtual bool FormatNumber(double value, uint32_t kind, uint8_t decimals, char16_t* out,
                            int32_t capacity) {
    (void)value, (void)kind, (void)decimals, (void)out, (void)capacity;
    return false;
  }
  // The value as a currency amount of the locale (the user's unless above 0 or below -9), with
  // digits decimals (-1 the locale's); false when it cannot.
  virtual bool FormatCurrency(double value, int32_t ignored, int32_t locale, char16_t* out,
                              int32_t capacity, int32_t digits) {
    (void)value, (void)ignored, (void)locale, (void)out, (void)capacity, (void)digits;
    return false;
  }
  // The date and time of the request as text.
  virtual void FormatDateTime(const DateFormatRequest& request, char16_t* out, int32_t capacity) {
    (void)request;
    if (out && capacity > 0) out[0] = 0;
  }
  // Scientific "x10" and engineering notations; the shared result buffer, null for another
  // notation. The next call overwrites the buffer.
  virtual const char16_t* FormatScientificX10(double value, uint16_t flags, int16_t decimals,
                                              bool doubleByte);

  double DateTimeToSerial(int16_t second, int16_t minute, int16_t hour, int16_t day,
                          int16_t month, int16_t year) const;
  int32_t DaysBefore(int16_t month, int16_t year) const;
  int16_t SerialToDateTime(double value, int16_t* second, int16_t* minute, int16_t* hour,
                           int16_t* day, int16_t* month, int16_t* year) const;
  int16_t DayNumberToDate(int32_t dayNumber, int16_t* day, int16_t* month, int16_t* year) const;

  int32_t GetCenturyCutoff() const { return centuryCutoff_; }
  // Stores a cutoff of -1 (none) to 99; returns the previous cutoff either way.
  int32_t SetCenturyCutoff(int32_t value);

  // Rewrites a wide number text in place with the locale's thousands separators (currency:
  // the currency separators and grouping). Returns 0.
  int16_t InsertDigitGrouping(char16_t* text, int32_t capacity, bool currency);

 protected:
  int32_t centuryCutoff_ = -1;
  int32_t secondsPerDay_ = 86400;
  int32_t epochDifference_ = 1462;  // days from the 1900 day base to the 1904 one
};

// The manager of the user's locale (the platform locale; 0x0411 in tests).
class WinInternationalDataMgr : public InternationalDataMgr {
 public:
  WinInternationalDataMgr();
  const WinLocaleRecord* LocaleRecord() override { return &record_; }
  bool FormatNumber(double value, uint32_t kind, uint8_t decimals, char16_t* out,
                    int32_t capacity) override;
  bool FormatCurrency(double value, int32_t ignored, int32_t locale, char16_t* out,
                      int32_t capacity, int32_t digits) override;
  void FormatDateTime(const DateFormatRequest& request, char16_t* out, int32_t capacity) override;
  // Tests set the separators directly.
  WinLocaleRecord& MutableLocaleRecord() { return record_; }

 private:
  WinLocaleRecord record_{};
};

InternationalDataMgr* GetIntlDataMgr();
void DisposeIntlDataMgr();
