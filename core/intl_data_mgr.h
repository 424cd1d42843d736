#pragma once
// The locale service: date-time values and calendar dates, the two-digit-year cutoff, the "x10"
// number notations and digit grouping. One instance serves the program (GetIntlDataMgr).
#include <cstdint>
#include <memory>

class AIMMObj;

// The number, currency, date and time conventions of one locale, as the locale manager reads
// them. A text field holds at most its width in characters, terminator included.
struct LocaleSettings {
  int32_t locale;
  int32_t keepMask;  // kKeep... bits: fields the user or the core set, kept by a plain load
  char16_t decimalSep[4];
  char16_t thousandSep[4];
  char16_t grouping[10];
  char16_t positiveSign[5];
  char16_t negativeSign[5];
  int16_t leadingZero;
  char16_t currencySymbol[6];
  char16_t secondCurrencySymbol[6];
  char16_t currencyDecimalSep[4];
  char16_t currencyThousandSep[4];
  char16_t currencyGrouping[10];
  char16_t currencyDigits[2];
  char16_t secondCurrencyDigits[2];
  int16_t positiveCurrencyFormat;
  int16_t negativeCurrencyFormat;
  int16_t longDateOrder;
  int16_t dateFlags;  // century x 128 | month leading zero x 64 | day leading zero x 32
  char16_t dateSep[4];
  char16_t morningDesignator[15];
  char16_t afternoonDesignator[15];
  char16_t timeSep[4];
  char16_t listSep[4];
  int16_t measurementSystem;
};
inline constexpr int32_t kKeepDecimalSep = 0x1;
inline constexpr int32_t kKeepThousandSep = 0x2;
inline constexpr int32_t kKeepGrouping = 0x4;
inline constexpr int32_t kKeepPositiveSign = 0x8;
inline constexpr int32_t kKeepNegativeSign = 0x10;
inline constexpr int32_t kKeepLeadingZero = 0x20;
inline constexpr int32_t kKeepCurrencySymbol = 0x100;
inline constexpr int32_t kKeepSecondCurrencySymbol = 0x200;
inline constexpr int32_t kKeepCurrencyDecimalSep = 0x400;
inline constexpr int32_t kKeepCurrencyThousandSep = 0x800;
inline constexpr int32_t kKeepCurrencyGrouping = 0x1000;
inline constexpr int32_t kKeepCurrencyDigits = 0x2000;
inline constexpr int32_t kKeepSecondCurrencyDigits = 0x4000;
inline constexpr int32_t kKeepPositiveCurrencyFormat = 0x8000;
inline constexpr int32_t kKeepNegativeCurrencyFormat = 0x10000;
inline constexpr int32_t kKeepMorningDesignator = 0x100000;
inline constexpr int32_t kKeepAfternoonDesignator = 0x200000;
inline constexpr int32_t kKeepTimeSep = 0x400000;
inline constexpr int32_t kKeepLongDateOrder = 0x1000000;
inline constexpr int32_t kKeepDateFlags = 0x2000000;
inline constexpr int32_t kKeepDateSep = 0x4000000;
inline constexpr int32_t kKeepListSep = 0x40000000;
inline constexpr int32_t kKeepMeasurementSystem = int32_t(0x80000000u);

// The locale argument that asks for the user's conventions with the euro as the currency.
inline constexpr int32_t kEuroLocale = -2;

// Parse kinds of ParseDateTime.
inline constexpr int32_t kParseDateAndTime = 0;
inline constexpr int32_t kParseTimeOnly = 1;
inline constexpr int32_t kParseDateOnly = 2;

// The decimals argument of FormatNumber that asks for as many decimals as needed (0xFF, the
// byte form of the number-format word, means the same).
inline constexpr uint16_t kFormatAllDecimals = 0xFFFF;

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

struct LOGFONTW;

// The virtual operations stand in the order of the locale service's slots (1 to 19).
class InternationalDataMgr {
 public:
  InternationalDataMgr();
  virtual ~InternationalDataMgr();
  InternationalDataMgr(const InternationalDataMgr&) = delete;
  InternationalDataMgr& operator=(const InternationalDataMgr&) = delete;

  // 1. The settings of a locale (0 the user's, -2 the user's with the euro), read unless that
  // locale was the one loaded last; fullReload reads every field, kept ones included.
  virtual const LocaleSettings* LoadLocaleSettings(bool fullReload, int32_t locale) = 0;
  // 2. True when the clipboard names the locale of its text.
  virtual bool GetClipboardLocale(uint32_t* locale) = 0;
  // 3. The clipboard's text in the code page of its locale or rich text, *size the capacity in
  // bytes; true when converted (*size the length + 1), else *size the bytes needed + 1.
  virtual bool GetClipboardTextAnsi(char* buffer, int32_t* size, int32_t* charset) = 0;
  // 4. The clipboard's Unicode text, *size the capacity in bytes; true when copied, else *size
  // the bytes needed.
  virtual bool GetClipboardTextWide(char16_t* buffer, int32_t* size, int32_t* charset) = 0;
  // 5. A number typed in the user's conventions.
  virtual bool ParseNumber(const char16_t* text, double* value, int32_t* decimals) {
    (void)text, (void)value, (void)decimals;
    return false;
  }
  // 6. A currency amount; with plainNumberCounts digits alone count as one.
  virtual bool ParseCurrency(const char16_t* text, double* value, int32_t* decimals,
                             bool plainNumberCounts) {
    (void)text, (void)value, (void)decimals, (void)plainNumberCounts;
    return false;
  }
  // 7, 8. Where the negative currency formats put the symbol and whether they parenthesise.
  virtual bool IsNegativeCurrencySymbolFirst(int32_t format) = 0;
  virtual bool IsNegativeCurrencyParenthesised(int32_t format) = 0;
  // 9. A date or time (kParse...); the outputs are those of the date when true.
  virtual bool ParseDateTime(const char16_t* text, int16_t* second, int16_t* minute,
                             int16_t* hour, int16_t* day, int16_t* month, int16_t* year,
                             int32_t kind) {
    (void)text, (void)second, (void)minute, (void)hour, (void)day, (void)month, (void)year,
        (void)kind;
    return false;
  }
  // 10. True when the text holds date or time separators or month or day names.
  virtual bool LooksLikeDate(const char16_t* text) = 0;
  // 11. A number as text by its style (kind in the low four bits, 0x10 grouping, 0x40 negative
  // in parentheses) and decimals (kFormatAllDecimals as many as needed); false when it cannot.
  virtual bool FormatNumber(double value, uint32_t style, uint16_t decimals, char16_t* out,
                            int32_t capacity) {
    (void)value, (void)style, (void)decimals, (void)capacity;
    if (out && capacity > 0) out[0] = 0;
    return false;
  }
  // 12. The value as a currency amount of the locale (the user's unless above 0 or below -9),
  // with digits decimals (-1 the locale's); false when it cannot.
  virtual bool FormatCurrency(double value, int32_t ignored, int32_t locale, char16_t* out,
                              int32_t capacity, int32_t digits) {
    (void)value, (void)ignored, (void)locale, (void)digits;
    if (out && capacity > 0) out[0] = 0;
    return false;
  }
  // 13. The date and time of the request as text.
  virtual void FormatDateTime(const DateFormatRequest& request, char16_t* out, int32_t capacity) {
    (void)request;
    if (out && capacity > 0) out[0] = 0;
  }
  // 14, 15. The input-method hooks.
  virtual bool FilterImeWindow(uint32_t window, bool enable) = 0;
  virtual bool ImeHook(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) = 0;
  // 16. The logical font of a user-interface font kind (0 to 6); false when a string of the
  // kind is missing (what was found is filled in).
  virtual bool GetUIFontSpec(LOGFONTW* description, int32_t kind) = 0;
  // 17. Replaces *font (deleted first) by a new font of the kind.
  virtual bool CreateUIFont(uint32_t* font, int32_t kind) = 0;
  // 18. Scientific "x10" and engineering notations; the shared result buffer, null for another
  // notation. The next call overwrites the buffer.
  virtual const char16_t* FormatScientificX10(double value, uint16_t flags, int16_t decimals,
                                              bool doubleByte);
  // 19. A two-digit year in a date text becomes four digits by the century cutoff; true when
  // the text changed.
  virtual bool ExpandTwoDigitYear(char16_t* text, int32_t capacity) {
    (void)text, (void)capacity;
    return false;
  }

  // The settings loaded last (not a slot).
  virtual const LocaleSettings* LocaleRecord() = 0;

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
  ~WinInternationalDataMgr() override;

  const LocaleSettings* LoadLocaleSettings(bool fullReload, int32_t locale) override;
  bool GetClipboardLocale(uint32_t* locale) override;
  bool GetClipboardTextAnsi(char* buffer, int32_t* size, int32_t* charset) override;
  bool GetClipboardTextWide(char16_t* buffer, int32_t* size, int32_t* charset) override;
  bool ParseNumber(const char16_t* text, double* value, int32_t* decimals) override;
  bool ParseCurrency(const char16_t* text, double* value, int32_t* decimals,
                     bool plainNumberCounts) override;
  bool IsNegativeCurrencySymbolFirst(int32_t format) override;
  bool IsNegativeCurrencyParenthesised(int32_t format) override;
  bool ParseDateTime(const char16_t* text, int16_t* second, int16_t* minute, int16_t* hour,
                     int16_t* day, int16_t* month, int16_t* year, int32_t kind) override;
  bool LooksLikeDate(const char16_t* text) override;
  bool FormatNumber(double value, uint32_t style, uint16_t decimals, char16_t* out,
                    int32_t capacity) override;
  bool FormatCurrency(double value, int32_t ignored, int32_t locale, char16_t* out,
                      int32_t capacity, int32_t digits) override;
  void FormatDateTime(const DateFormatRequest& request, char16_t* out, int32_t capacity) override;
  // The window goes to the input-method object, which has nothing to bind; both answer false.
  bool FilterImeWindow(uint32_t window, bool enable) override;
  bool ImeHook(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) override;
  bool GetUIFontSpec(LOGFONTW* description, int32_t kind) override;
  bool CreateUIFont(uint32_t* font, int32_t kind) override;
  bool ExpandTwoDigitYear(char16_t* text, int32_t capacity) override;

  const LocaleSettings* LocaleRecord() override { return &record_; }
  // Tests and the core set fields directly (with their keep bits).
  LocaleSettings& MutableLocaleRecord() { return record_; }
  AIMMObj* ImeObject() const { return ime_.get(); }

 private:
  LocaleSettings record_{};
  std::unique_ptr<AIMMObj> ime_;
};

// True when the system's ANSI code page is a double-byte one.
bool IsDbcsAnsiCodePage();
// Between rich-text character sets and code pages.
uint32_t CodePageForCharset(int32_t charset);
int32_t CharsetForCodePage(uint32_t codePage);
// Reads a locale's settings into record, every field whose keep bit is clear (all when
// fullReload); the euro locale is not applied here.
void ReadLocaleSettings(LocaleSettings* record, uint32_t lcid, bool fullReload);
// Forgets the locale loaded last (the core's reset).
void ResetLoadedLocale();

InternationalDataMgr* GetIntlDataMgr();
void DisposeIntlDataMgr();
// The application's name for it at exit: a later GetIntlDataMgr makes a new manager.
inline void FreeIntlDataMgr() { DisposeIntlDataMgr(); }
