#pragma once
// The core's lexical scanner over narrow (ANSI code page) text: a tokenizer that fills a token
// list, and a reader that hands tokens to a parser one at a time, joining raw tokens into
// numbers, identifiers, function names and "#" names. One scanner state serves the program;
// callers that nest scans save and restore it.
#include <cstdint>

#include "core/status.h"
#include "toolbox/pwml.h"

enum ScanTokenKind : int16_t {
  kTokenEnd = -6,
  kTokenUnknown = 0,
  kTokenWhite = 1,
  kTokenLeftLiteral = 2,
  kTokenRightLiteral = 3,
  kTokenAlpha = 4,
  kTokenNumeric = 5,
  kTokenNewLine = 6,
  kTokenLiteral = 9,
  kTokenAltNumeric = 11,
  kTokenReal = 12,
  kTokenAltReal = 13,
  kTokenLeftParen = 16,
  kTokenRightParen = 17,
  kTokenLeftBracket = 18,
  kTokenRightBracket = 19,
  kTokenPlus = 24,
  kTokenMinus = 25,
  kTokenAsterisk = 26,
  kTokenSlash = 29,
  kTokenLess = 31,
  kTokenGreater = 32,
  kTokenEqual = 33,
  kTokenLessOrEqual = 34,
  kTokenGreaterOrEqual = 36,
  kTokenEqualEqual = 38,
  kTokenNotEqual = 42,
  kTokenExclamation = 43,
  kTokenComma = 45,
  kTokenPeriod = 46,
  kTokenDoubleQuote = 51,
  kTokenApostrophe = 52,
  kTokenSemicolon = 53,
  kTokenPercent = 54,
  kTokenCaret = 55,
  kTokenUnderline = 56,
  kTokenAmpersand = 57,
  kTokenAt = 58,
  kTokenBar = 59,
  kTokenColon = 68,
  kTokenNumberSign = 69,
  kTokenDollar = 70,
  kTokenExponentNumber = 200,
  kTokenFunctionName = 202,
  kTokenHashName = 203,
  kTokenTab = 206,
  kTokenPoundByte = 209,
  kTokenNone = 127,  // the current kind before the first token
};

// Options word of StartScan.
enum ScanOption : uint16_t {
  kScanReturnBlanks = 0x0001,
  kScanTabsAsTokens = 0x0002,
  kScanTabsToBlanks = 0x0004,
  kScanHashNames = 0x0008,
  kScanSkipUnknown = 0x0010,
  kScanIdentifiers = 0x0020,
  kScanApostropheLiterals = 0x0100,
  kScanQuoteLiterals = 0x0200,
  kScanContinued = 0x0400,
  kScanBlankEndsIdentifier = 0x1000,
  kScanLiteralMayEnd = 0x4000,
};

// Results of ScanTextTokens.
inline constexpr int16_t kTokenizeDone = 0;
inline constexpr int16_t kTokenizeListFull = 1;
inline constexpr int16_t kTokenizeOpenLiteral = 3;

// One entry of the token list.
struct RawToken {
  int16_t kind;
  char* text;
  int32_t length;
  int32_t reserved;
};

struct ScanToken {
  int16_t kind = kTokenNone;
  char* text = nullptr;
  int32_t length = 0;
  int32_t tabCount = 0;  // tabs still to be returned as kind 206
};

struct ScanTokenBlock {
  char* source = nullptr;      // the text not yet tokenized
  int32_t sourceLength = 0;
  RawToken* tokenList = nullptr;
  int32_t tokenCapacity = 0;   // entries
  int32_t tokenCount = 0;
  int16_t decimalCode = kTokenPeriod;
  Handle itlResource = nullptr;
  // Set up from the options when a scan starts.
  uint8_t literalQuotes = 0;   // kLiteralApostrophe, kLiteralDoubleQuote
  char decimalPoint = '.';
  bool doubleByte = false;
};
inline constexpr uint8_t kLiteralApostrophe = 1;
inline constexpr uint8_t kLiteralDoubleQuote = 2;

// The block of the one scanner: callers set source, length, token list and capacity.
ScanTokenBlock& ScannerTokenBlock();
const ScanToken& CurrentToken();
uint16_t ScannerOptions();
int16_t DecimalTokenKind();

// What a nested scan saves and puts back.
struct ScannerSnapshot {
  uint16_t options;
  int32_t position;
  ScanToken current;
  ScanTokenBlock block;
};
ScannerSnapshot SaveScannerState();
void RestoreScannerState(const ScannerSnapshot& snapshot);

int16_t ScanTextTokens(ScanTokenBlock* block);
PWStatus StartScan(uint16_t options);
int16_t NextToken();
bool SkipTokens(int16_t kind, char* text);
bool SkipToToken(int16_t kind, char* text);
// text holds 256 bytes; a token of 256 bytes or more gives an empty text.
void GetTokenText(char* text, const ScanToken& token);
// Keeps text within 255 bytes and its NUL; true when the token had to be cut.
bool AppendTokenText(char* text, const ScanToken& token);
PWStatus SetScanPosition(int32_t index);
// Loads the exponent keyword and the decimal token kind; 1 when the keyword list is missing.
int16_t InitNumberScanner();
void DisposeNumberScanner();
