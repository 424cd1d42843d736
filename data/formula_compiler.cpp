/*
 * Compiles formula text into postfix code words by recursive descent over the shared scanner.
 * CompileFormula starts the scan, then ParseExpressionStatement or ParseDefinitions runs down the
 * precedence levels from ParseExpression to ParseOperand, and the Emit functions append to the
 * code buffer of the current state. Display and blank words are written between the working ones,
 * so the typed form can be printed again. An operand parser starts with its first token current
 * and, on success, leaves the token after its construct current; argument lists and calls stop on
 * the closing parenthesis instead. The first error is kept in the state and ends the parse.
 */
#include "data/formula_compiler.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <QString>

#include "core/decimal.h"
#include "core/intl.h"
#include "core/memory_reserves.h"
#include "data/entry_text.h"
#include "data/formula_errors.h"
#include "model/document_sheets.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "text/formats/display_formats.h"

namespace {

// The compile in progress. The emit and error functions work on it without a parameter and do
// nothing when it is null.
FormulaCompileState* gState = nullptr;
KeywordTable gKeywords;
bool gKeywordsLoaded = false;
// While set, a blank run is a token (the argument separator) rather than formatting.
bool gBlanksSeparateArguments = false;
FormulaCompileOutcome gOutcome;

char ThousandsSeparator() {
  const IntlRecord0* intl = CurrentIntlRecord0();
  return intl ? char(intl->thousSep) : ',';
}

const ScanToken& Token() { return CurrentToken(); }
int16_t Kind() { return CurrentToken().kind; }
bool Failed() { return gState->error != kStatusOK; }

void EmitShort(uint8_t opcode, uint8_t operand) { EmitFormulaOp(opcode, operand, 0); }
void EmitDisplay(int16_t kind) { EmitShort(kFormulaOpDisplay, uint8_t(kind)); }

// A refill error of the scanner arrives as a negative kind below the end kind.
void RecordScannerStatus(PWStatus status) {
  if (status >= kStatusScanTokenizerBase && status <= kStatusScanTokenizerBase + 9)
    SetFormulaError(kStatusFormulaSyntax);
  else if (status != kStatusOK)
    SetFormulaError(status);
}

// The scanner's blank runs: the C locale's white space, line ends included.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Takes the next token that is not formatting, writing the formatting passed over.
// The scanner joins a word with the blanks after it when it looks for a "(" there; they are
// formatting the printed formula keeps, so they are written from the gap they leave, as the
// same run after a number would be.
void EmitSwallowedBlanks(const char* from, const char* to) {
  int32_t blanks = 0;
  for (const char* p = from; p < to; ++p) {
    // Line ends count as blanks here, and a run is written as one word with its count capped at 5.
    // Three blanks, a tab and one blank give Blanks 3, a tab display and Blanks 1.
    if (*p != '\t') {
      ++blanks;
      continue;
    }
    if (blanks) EmitShort(kFormulaOpBlanks, uint8_t(std::min<int32_t>(blanks, kFormulaMaxBlanks)));
    blanks = 0;
    EmitDisplay(kTokenTab);
  }
  if (blanks) EmitShort(kFormulaOpBlanks, uint8_t(std::min<int32_t>(blanks, kFormulaMaxBlanks)));
}

bool AllWhite(const char* from, const char* to) {
  for (const char* p = from; p < to; ++p)
    if (!IsWhite(*p)) return false;
  return true;
}

void NextSignificant() {
  const ScanToken before = Token();
  const char* wordEnd = before.kind == kTokenAlpha && before.text && !gBlanksSeparateArguments
                            ? before.text + before.length
                            : nullptr;
  for (;;) {
    const int16_t kind = NextToken();
    if (wordEnd) {
      const char* next = Token().text;
      // The gap is written only when the next token lies further on and nothing but white space is
      // between. If the scanner returns the blanks as a token of their own, next equals wordEnd
      // and they are not written twice.
      if (next && next > wordEnd && next - wordEnd < 256 && AllWhite(wordEnd, next))
        EmitSwallowedBlanks(wordEnd, next);
      wordEnd = nullptr;
    }
    if (kind < kTokenEnd) {
      RecordScannerStatus(PWStatus(-kind));
      return;
    }
    if (kind == kTokenWhite) {
      // The blank run goes to ParseArgumentList as the separator instead of being written as
      // formatting.
      if (gBlanksSeparateArguments) return;
      EmitShort(kFormulaOpBlanks,
                uint8_t(std::clamp<int32_t>(Token().length, 1, kFormulaMaxBlanks)));
      continue;
    }
    if (kind == kTokenNewLine || kind == kTokenTab) {
      EmitDisplay(kind);
      continue;
    }
    return;
  }
}

// The current token's text; empty for a token of 256 bytes or more.
std::string TokenText() {
  char text[256];
  GetTokenText(text, Token());
  return text;
}

QString ToWide(const char* bytes, int32_t length) {
  QString s = pwcodepage::ToUnicode(pwcodepage::GetACP(), QByteArrayView(bytes, length));
  if (s.size() > kEntryChars - 1) s.truncate(kEntryChars - 1);
  return s;
}

// The function and constant ranges do not overlap, so a number is one or the other or neither; 38
// to 40, for instance, are neither.
bool IsFunctionKeyword(int16_t number) {
  return (number >= 3 && number <= 23) || (number >= 41 && number <= 63) ||
         (number >= 69 && number <= 71);
}
bool IsConstantKeyword(int16_t number) {
  return (number >= 24 && number <= 37) || (number >= 64 && number <= 68);
}

int16_t Keyword(const ScanToken& token) {
  KeywordTable* table = FormulaKeywordTable();
  return table ? LookupKeyword(table, token.text, token.length) : 0;
}

void ParseExpression();

void EmitColumn(int32_t column) {
  EmitFormulaOp(kFormulaOpValue, kFormulaValueColumn, kFormulaColumnPayload);
  EmitFormulaLong(column);
}

// A column word: "Label" or 1 to 4 letters that fit a value operand's column; -1 otherwise.
int32_t ColumnOfWord(const ScanToken& token, int16_t keyword) {
  if (keyword == kFormulaKeywordLabel) return 0;
  return ColumnLettersToNumber(token.text, token.length);
}

// Reads forms such as Page 2:A or Page "Name":A, with the word Page current. The page is looked up
// now and its sheet id is stored, so the code does not hold the name.
void ParsePageColumn() {
  NextSignificant();
  std::string name;
  if (Kind() == kTokenLeftLiteral) {
    // Plain NextToken is used inside the quotes so that nothing in the name is written as
    // formatting.
    NextToken();
    if (Kind() == kTokenLiteral) {
      name = std::string(Token().text, size_t(std::max<int32_t>(Token().length, 0)));
      NextToken();
    }
    if (Kind() != kTokenRightLiteral) {
      SetFormulaError(kStatusFormulaPage);
      return;
    }
  } else if (Kind() == kTokenAlpha || Kind() == kTokenNumeric) {
    // A bare word is completed to a sheet name: 2 becomes Page 2.
    name = "Page " + std::string(Token().text, size_t(std::max<int32_t>(Token().length, 0)));
  } else {
    SetFormulaError(kStatusFormulaPage);
    return;
  }
  const QString wide = ToWide(name.data(), int32_t(name.size()));
  const int16_t sheetId =
      FindSheetByName(reinterpret_cast<const char16_t*>(wide.utf16()), int32_t(wide.size()));
  if (sheetId < 0) {
    SetFormulaError(kStatusFormulaPage);
    return;
  }
  NextSignificant();
  if (Kind() != kTokenColon) {
    SetFormulaError(kStatusFormulaPage);
    return;
  }
  NextSignificant();
  if (Kind() != kTokenAlpha) {
    SetFormulaError(kStatusFormulaPage);
    return;
  }
  const int32_t column = ColumnOfWord(Token(), Keyword(Token()));
  if (column < 0) {
    SetFormulaError(kStatusFormulaPage);
    return;
  }
  if (column > kFormulaColumnMax) {
    SetFormulaError(kStatusFormulaColumn);
    return;
  }
  EmitFormulaOp(kFormulaOpValue, kFormulaValueSheetColumn, kFormulaSheetColumnPayload);
  EmitFormulaWord(uint16_t(sheetId));
  EmitFormulaLong(column);
  NextSignificant();
}

// Leaves the closing ")" as the current token; the count of arguments.
int32_t ParseArgumentList() {
  NextSignificant();
  if (Kind() != kTokenLeftParen) {
    SetFormulaError(kStatusFormulaArgument);
    return 0;
  }
  EmitDisplay(kTokenLeftParen);
  EmitShort(kFormulaOpArgStart, 0);
  const bool savedBlanks = gBlanksSeparateArguments;
  // Where a blank groups thousands it also separates arguments, so blanks become tokens until the
  // list ends. The old setting is put back afterwards, which keeps nested calls apart.
  if (ThousandsSeparator() == ' ') gBlanksSeparateArguments = true;
  NextSignificant();
  int32_t count = 0;
  if (Kind() == kTokenRightParen) {
    EmitDisplay(kTokenRightParen);
    EmitShort(kFormulaOpArgCount, 0);
  } else {
    for (;;) {
      if (gState->mode != kFormulaExpressionMode && count == kFormulaDefinitionArgumentsMax) {
        SetFormulaError(kStatusFormulaTooManyArguments);
        break;
      }
      // SetFormulaError keeps the first error, so the code is replaced directly below; the
      // recorded token still points at the spot inside the argument.
      const bool clean = !Failed();
      ParseExpression();
      if (Failed()) {
        // Whatever went wrong inside an argument is reported as a bad argument.
        if (clean) gState->error = kStatusFormulaArgument;
        break;
      }
      ++count;
      if (Kind() == kTokenRightParen) {
        EmitDisplay(kTokenRightParen);
        if (count > 255) {
          SetFormulaError(kStatusFormulaColumn);
          break;
        }
        EmitShort(kFormulaOpArgCount, uint8_t(count));
        break;
      }
      // The thousands separator doubles as the argument separator, and the classifier recognises
      // it rather than a fixed token kind.
      if (ClassifyDateTimeToken(Token()) != kDateTokenThousands) {
        SetFormulaError(kStatusFormulaArgument);
        break;
      }
      EmitShort(kFormulaOpArgSeparator, 1);
      NextSignificant();
    }
  }
  gBlanksSeparateArguments = savedBlanks;
  return count;
}

// Writes the name word, the arguments and then the call word, whose payload is the offset of the
// name word. A reader at the call can thus go back to the name.
void ParseFunctionCall() {
  const ScanToken name = Token();
  int16_t number = Keyword(name);
  if (number == kFormulaKeywordSec) number = kFormulaKeywordSecant;
  // A word that is not a known function is taken as a user function; whether such a function
  // exists is not checked here.
  if (!IsFunctionKeyword(number)) number = kFormulaUserFunction;
  int32_t nameOffset;
  if (number == kFormulaUserFunction && name.length < 255) {
    nameOffset = EmitFormulaOp(kFormulaOpUserFunctionName, kFormulaUserFunction,
                               uint16_t(std::max<int32_t>(name.length, 0)));
    EmitFormulaBytes(name.text, name.length);
  } else {
    nameOffset = EmitFormulaOp(kFormulaOpFunctionName, uint8_t(number), 0);
  }
  ParseArgumentList();
  EmitFormulaOp(kFormulaOpCall, uint8_t(number), kFormulaOffsetPayload);
  EmitFormulaLong(nameOffset);
}

// The order decides what a word means: Page, Col, a definition's name, then column letters. A
// definition called B therefore hides column B.
void ParseWord() {
  const ScanToken word = Token();
  const int16_t keyword = Keyword(word);
  if (keyword == kFormulaKeywordPage) {
    ParsePageColumn();
    return;
  }
  if (keyword == kFormulaKeywordCol) {
    EmitShort(kFormulaOpFunctionName, uint8_t(kFormulaKeywordCol));
    EmitColumn(kFormulaColColumn);
    NextSignificant();
    return;
  }
  const std::string text = TokenText();
  const int16_t index = text.empty() ? -1 : FindFormulaIdent(gState->definitions, text.c_str());
  if (index >= 0) {
    if (index > 255) {
      SetFormulaError(kStatusFormulaColumn);
      return;
    }
    EmitShort(kFormulaOpNameRef, uint8_t(index));
    NextSignificant();
    return;
  }
  const int32_t column = ColumnOfWord(word, keyword);
  if (column < 0 || column > kFormulaColumnMax) {
    SetFormulaError(kStatusFormulaColumn);
    return;
  }
  EmitColumn(column);
  NextSignificant();
}

void ParseDate() {
  NextSignificant();
  if (Kind() != kTokenLeftLiteral) {
    SetFormulaError(kStatusFormulaDateQuote);
    return;
  }
  NextToken();
  // Zero-filled, so the copied text is terminated and a missing literal leaves an empty entry,
  // which is refused below as no date.
  char16_t entry[kEntryChars] = {};
  if (Kind() == kTokenLiteral) {
    const QString wide = ToWide(Token().text, Token().length);
    std::memcpy(entry, wide.utf16(), size_t(wide.size()) * sizeof(char16_t));
  }
  // With trailing 0 a number followed by more text is not accepted as a number, so dates get their
  // turn. ParseEntryText runs its own scan and restores this one, so the literal is still the
  // current token afterwards.
  const int16_t kind = ParseEntryText(entry, 0);
  if (kind < kEntryDate || kind > kEntryDateTime) {
    SetFormulaError(kStatusFormulaDateText);
    return;
  }
  const double value = EntryValue(entry);
  EmitFormulaOp(kFormulaOpValue, kFormulaValueDate, kFormulaNumberPayload);
  EmitFormulaNumber(&value);
  if (Kind() == kTokenLiteral) NextToken();  // to the closing quote
  NextSignificant();
}

void ParseOperand() {
  switch (Kind()) {
    case kTokenNumeric:
    case kTokenReal:
    case kTokenExponentNumber: {
      char text[256];
      GetTokenText(text, Token());
      double value = 0;
      if (text[0] == 0 || ParseLocalNumber(text, &value) != 0) {
        SetFormulaError(kStatusFormulaNumber);
        return;
      }
      EmitFormulaOp(kFormulaOpValue, kFormulaValueNumber, kFormulaNumberPayload);
      EmitFormulaNumber(&value);
      NextSignificant();
      return;
    }
    case kTokenLeftParen: {
      EmitDisplay(kTokenLeftParen);
      const bool savedBlanks = gBlanksSeparateArguments;
      // Inside plain parentheses blanks are formatting again, even when these stand in an argument
      // list separated by blanks.
      gBlanksSeparateArguments = false;
      NextSignificant();
      ParseExpression();
      if (Kind() != kTokenRightParen) {
        SetFormulaError(kStatusFormulaParenthesis);
        gBlanksSeparateArguments = savedBlanks;
        return;
      }
      EmitDisplay(kTokenRightParen);
      NextSignificant();
      gBlanksSeparateArguments = savedBlanks;
      return;
    }
    case kTokenAt: ParseDate(); return;
    case kTokenNumberSign: {
      NextSignificant();
      const int16_t number = Kind() == kTokenAlpha ? Keyword(Token()) : 0;
      if (!IsConstantKeyword(number)) {
        SetFormulaError(kStatusFormulaHash);
        return;
      }
      EmitShort(kFormulaOpKeywordConstant, uint8_t(number));
      NextSignificant();
      return;
    }
    case kTokenFunctionName:
      ParseFunctionCall();
      if (!Failed()) NextSignificant();
      return;
    case kTokenAlpha: ParseWord(); return;
    default: SetFormulaError(kStatusFormulaSyntax); return;
  }
}

// Level 9: at most one subscript per operand.
void ParseSubscript() {
  ParseOperand();
  if (Failed() || Kind() != kTokenLeftBracket) return;
  EmitDisplay(kTokenLeftBracket);
  NextSignificant();
  ParseExpression();
  if (Failed()) return;
  if (Kind() != kTokenRightBracket) {
    SetFormulaError(kStatusFormulaSubscript);
    return;
  }
  EmitDisplay(kTokenRightBracket);
  // The index operator follows both of its operands: A[3] gives column 1, then 3 between its
  // brackets, then Index.
  EmitShort(kFormulaOpBinary, kFormulaIndex);
  NextSignificant();
}

void ParsePercent() {
  ParseSubscript();
  while (!Failed() && Kind() == kTokenPercent) {
    EmitDisplay(kTokenPercent);
    NextSignificant();
    EmitShort(kFormulaOpUnary, kFormulaPercent);
  }
}

void ParseNegation();

// The exponent is read by ParseNegation, which comes back here, so powers group from the right:
// 2^3^2 is 2^9, or 512. It also allows a signed exponent, as in 2^-3.
void ParsePower() {
  ParsePercent();
  while (!Failed() && Kind() == kTokenCaret) {
    EmitDisplay(kTokenCaret);
    NextSignificant();
    ParseNegation();
    EmitShort(kFormulaOpBinary, kFormulaPower);
  }
}

// Negation binds looser than power, so -2^2 is -(2^2), or -4.
void ParseNegation() {
  if (Kind() != kTokenMinus) {
    ParsePower();
    return;
  }
  EmitDisplay(kTokenMinus);
  NextSignificant();
  ParseNegation();
  EmitShort(kFormulaOpUnary, kFormulaNegate);
}

struct LevelOperator {
  int16_t token;
  uint8_t code;
};

// Handles one level of equal precedence. Operators are written after their right operand and group
// from the left: 8-3-2 gives 8, 3, Subtract, 2, Subtract, that is 3. An operator written after a
// failed operand does not matter, because CompileFormula throws the code away.
template <size_t N>
void ParseBinaryLevel(const LevelOperator (&ops)[N], void (*tighter)()) {
  tighter();
  while (!Failed()) {
    const int16_t kind = Kind();
    const LevelOperator* op =
        std::find_if(std::begin(ops), std::end(ops), [&](const LevelOperator& o) {
          return o.token == kind;
        });
    if (op == std::end(ops)) return;
    EmitDisplay(kind);
    NextSignificant();
    tighter();
    EmitShort(kFormulaOpBinary, op->code);
  }
}

constexpr LevelOperator kProductOps[] = {{kTokenAsterisk, kFormulaMultiply},
                                         {kTokenSlash, kFormulaDivide}};
constexpr LevelOperator kSumOps[] = {{kTokenPlus, kFormulaAdd}, {kTokenMinus, kFormulaSubtract}};
constexpr LevelOperator kComparisonOps[] = {
    {kTokenLess, kFormulaLess},           {kTokenGreater, kFormulaGreater},
    {kTokenLessOrEqual, kFormulaLessOrEqual}, {kTokenGreaterOrEqual, kFormulaGreaterOrEqual},
    {kTokenEqualEqual, kFormulaEqual},    {kTokenNotEqual, kFormulaNotEqual}};
// And and Or have equal precedence: a|b&c is read as (a|b)&c.
constexpr LevelOperator kLogicalOps[] = {{kTokenAmpersand, kFormulaAnd}, {kTokenBar, kFormulaOr}};

void ParseProduct() { ParseBinaryLevel(kProductOps, ParseNegation); }
void ParseSum() { ParseBinaryLevel(kSumOps, ParseProduct); }
void ParseComparison() { ParseBinaryLevel(kComparisonOps, ParseSum); }

// Binds looser than comparison, so !a==b negates the whole comparison. A ! to the right of a
// comparison sign is not looked for at that level and is a syntax error.
void ParseNot() {
  if (Kind() != kTokenExclamation) {
    ParseComparison();
    return;
  }
  EmitDisplay(kTokenExclamation);
  NextSignificant();
  ParseNot();
  EmitShort(kFormulaOpUnary, kFormulaNot);
}

void ParseExpression() { ParseBinaryLevel(kLogicalOps, ParseNot); }

void ParseExpressionStatement() {
  ParseExpression();
  if (Kind() > kTokenEnd) SetFormulaError(kStatusFormulaExtraText);
  EmitShort(kFormulaOpStoreResult, 0);
}

// Reads statements of the form name = expression, divided by the list separator. A separator at
// the very end is allowed, since the loop then meets the end.
void ParseDefinitions() {
  while (!Failed() && Kind() != kTokenEnd) {
    if (Kind() != kTokenAlpha) SetFormulaError(kStatusFormulaNameExpected);
    const std::string name = TokenText();
    // The name joins the list before its expression is read, so the expression can refer to itself
    // and to earlier names; a later name is still unknown and is tried as a column.
    const int16_t index = AddFormulaIdent(gState->definitions, name.c_str(), gState->mode);
    if (index < 0) {
      SetFormulaError(PWStatus(-index));
      return;
    }
    if (index > 255) {
      SetFormulaError(kStatusFormulaColumn);
      return;
    }
    // The payload is to hold the offset of the statement's end word, which is not known yet, so a
    // zero keeps its place.
    const int32_t start = EmitFormulaOp(kFormulaOpStatementStart, uint8_t(index),
                                        kFormulaOffsetPayload);
    EmitFormulaLong(0);
    EmitShort(kFormulaOpNameDisplay, uint8_t(index));
    NextSignificant();
    if (Kind() != kTokenEqual) {
      SetFormulaError(kStatusFormulaEqualExpected);
      return;
    }
    EmitDisplay(kTokenEqual);
    NextSignificant();
    ParseExpression();
    if (Failed()) return;
    if (Kind() != kTokenEnd && ClassifyDateTimeToken(Token()) != kDateTokenListSeparator) {
      SetFormulaError(kStatusFormulaSeparatorExpected);
      return;
    }
    EmitShort(kFormulaOpStoreName, uint8_t(index));
    NextSignificant();
    const int32_t end = EmitFormulaOp(kFormulaOpStatementEnd, 0, 0);
    // start is the offset of the opcode word; 2 bytes of word and 2 of length come before the
    // payload, hence the 4.
    PatchFormulaLong(start + 4, end);
  }
}

uint16_t FormulaScanOptions() {
  uint16_t options = kScanReturnBlanks | kScanTabsAsTokens | kScanIdentifiers |
                     kScanContinued | kScanQuoteLiterals;
  const char separator = ThousandsSeparator();
  // An apostrophe can open a literal only where the locale does not use it to group thousands.
  if (separator != '\'') options |= kScanApostropheLiterals;
  if (separator == ' ') options |= kScanBlankEndsIdentifier;
  return options;
}

// Folds the differences that definition names are compared without.
QString FoldName(const char* name) {
  QString s = pwcodepage::ToUnicode(pwcodepage::GetACP(), QByteArrayView(name, qsizetype(std::strlen(name))));
  s = s.normalized(QString::NormalizationForm_KC);  // full and half width
  for (QChar& c : s) {
    // Hiragana moves to the katakana 0x60 above it, for example 0x3042 to 0x30A2, so both
    // spellings compare equal.
    if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096) c = QChar(char16_t(c.unicode() + 0x60));
  }
  return s.toCaseFolded();
}

// Sets up the state, the scanner snapshot and the text's lock for one compile, and undoes them on
// every way out of CompileFormula, the early returns included.
class CompileScope {
 public:
  CompileScope(FormulaCompileState* state, Handle text)
      : previous_(SetCurrentFormulaCompileState(state)),
        scanner_(SaveScannerState()),
        text_(text),
        textState_(pwml_HGetState(text)) {
    gBlanksSeparateArguments = false;
    // Tokens hold raw pointers into the text, so the block must not move during the compile. It
    // goes to the top of the heap before it is locked, which keeps it from splitting the free
    // space.
    pwml_MoveHHi(text);
    pwml_HLock(text);
  }
  ~CompileScope() {
    RestoreScannerState(scanner_);
    pwml_HSetState(text_, textState_);
    SetCurrentFormulaCompileState(previous_);
  }

 private:
  FormulaCompileState* previous_;
  ScannerSnapshot scanner_;
  Handle text_;
  SignedByte textState_;
};

}  // namespace

FormulaCompileState* SetCurrentFormulaCompileState(FormulaCompileState* state) {
  FormulaCompileState* previous = gState;
  gState = state;
  return previous;
}

FormulaCompileState* CurrentFormulaCompileState() { return gState; }

// Loaded on first use and kept. After a failed load the flag stays false, so the next call tries
// again.
KeywordTable* FormulaKeywordTable() {
  if (!gKeywordsLoaded) {
    if (LoadKeywordTable(&gKeywords, kKeywordTableFormula) != kStatusOK) {
      DisposeKeywordTable(&gKeywords);
      return nullptr;
    }
    gKeywordsLoaded = true;
  }
  return &gKeywords;
}

void DisposeFormulaKeywordTable() {
  DisposeKeywordTable(&gKeywords);
  gKeywordsLoaded = false;
}

const FormulaCompileOutcome& LastFormulaCompileOutcome() { return gOutcome; }

// Only the first error is kept, with the token current at that moment, from which CompileFormula
// works out the error position.
void SetFormulaError(PWStatus code) {
  if (!gState || gState->error != kStatusOK || code == kStatusOK) return;
  gState->error = code;
  gState->errorToken = CurrentToken();
}

// Null stands for a blank formula as well as for a failure; the error in LastFormulaCompileOutcome
// tells them apart. A handle that comes back belongs to the caller.
FormulaCode CompileFormula(Handle text, FillHandleControl* definitions, int16_t mode) {
  gOutcome = FormulaCompileOutcome{};
  if (!text || !*text) return nullptr;
  const int32_t size = int32_t(pwml_GetHandleSize(text));
  if (size <= 0) return nullptr;
  FormulaCompileState state;
  // Declared after state, so it is destroyed first and gState does not keep pointing at a dead
  // local.
  CompileScope scope(&state, text);

  std::vector<RawToken> tokens(kFormulaTokenBuffer);
  ScanTokenBlock& block = ScannerTokenBlock();
  block.source = *text;
  block.sourceLength = size;
  block.tokenList = tokens.data();
  block.tokenCapacity = kFormulaTokenBuffer;
  block.tokenCount = 0;
  RecordScannerStatus(StartScan(FormulaScanOptions()));
  while (Kind() == kTokenWhite || Kind() == kTokenNewLine || Kind() == kTokenTab) NextToken();
  if (state.error == kStatusOK && Kind() == kTokenEnd) return nullptr;

  state.definitions = definitions;
  state.mode = mode;
  FormulaCode code = nullptr;
  if (state.error == kStatusOK) {
    if (!NewFillHandle(&state.code, kFormulaCodeBlock)) {
      SetFormulaError(kStatusOutOfMemory);
    } else if (!FormulaKeywordTable()) {
      SetFormulaError(kStatusFormulaKeywords);
    } else {
      EmitFormulaWord(kFormulaHeaderWord);
      if (mode != kFormulaExpressionMode) {
        if (!definitions) SetFormulaError(kStatusFormulaNoDefinitions);
        else ParseDefinitions();
        // Done after a failure too; names added before the error stay in the list.
        if (definitions) TrimFillHandle(definitions);
      } else {
        ParseExpressionStatement();
      }
      if (state.error == kStatusOK) {
        EmitFormulaWord(kFormulaEndWord);
        if (state.error == kStatusOK) {
          // On success the trimmed handle passes to code, and the state's handle is cleared so
          // that DisposeFillHandle below does not free the result.
          code = TrimFillHandle(&state.code);
          if (!code) SetFormulaError(kStatusOutOfMemory);
          else state.code.handle = nullptr;
        }
      }
    }
  }
  if (state.error != kStatusOK) {
    gOutcome.error = state.error;
    const char* start = *text;
    const char* at = state.errorToken.text;
    if (at && at >= start && at <= start + size) gOutcome.errorPosition = int32_t(at - start);
    ReportFormulaError(state.error, nullptr, nullptr, true);
    code = nullptr;
  }
  DisposeFillHandle(&state.code);
  return code;
}

// Base 26 without a zero digit: A is 1, Z is 26, AB is 1 * 26 + 2 = 28. Four letters reach 475254,
// so the parsers test the result against kFormulaColumnMax.
int32_t ColumnLettersToNumber(const char* text, int32_t length) {
  if (!text || length <= 0 || length > 4) return -1;
  int32_t number = 0;
  for (int32_t i = 0; i < length; ++i) {
    const char c = text[i];
    int32_t digit;
    if (c >= 'A' && c <= 'Z') digit = c - 'A' + 1;
    else if (c >= 'a' && c <= 'z') digit = c - 'a' + 1;
    else return -1;
    number = number * 26 + digit;
  }
  return number;
}

int32_t FormulaIdentCount(const FillHandleControl* list) {
  if (!list || !list->handle) return 0;
  return FillHandleBytes(list) / int32_t(sizeof(FormulaIdent));
}

// The pointer goes into a relocatable block, at head plus 92 bytes per entry, and holds only until
// the block moves, which appending a name may cause.
FormulaIdent* FormulaIdentAt(const FillHandleControl* list, int32_t index) {
  if (index < 0 || index >= FormulaIdentCount(list)) return nullptr;
  return reinterpret_cast<FormulaIdent*>(*list->handle + list->head +
                                         index * int32_t(sizeof(FormulaIdent)));
}

int16_t FindFormulaIdent(const FillHandleControl* list, const char* name) {
  const int32_t n = FormulaIdentCount(list);
  if (n == 0 || !name) return -1;
  const QString wanted = FoldName(name);
  for (int32_t i = 0; i < n && i <= INT16_MAX; ++i) {
    char held[sizeof(FormulaIdent::name) + 1] = {};
    std::memcpy(held, FormulaIdentAt(list, i)->name, sizeof(FormulaIdent::name));
    if (FoldName(held) == wanted) return int16_t(i);
  }
  return -1;
}

// The result is the new index, or a negated status that ParseDefinitions turns back into an error.
// Names are compared folded, so abc and ABC clash.
int16_t AddFormulaIdent(FillHandleControl* list, const char* name, int16_t kind) {
  if (!list) return -1;
  if (FindFormulaIdent(list, name) >= 0) return -kStatusFormulaNameDefined;
  const size_t length = std::strlen(name);
  if (length > size_t(kFormulaIdentNameMax)) return -kStatusFormulaNameTooLong;
  const int32_t index = FormulaIdentCount(list);
  if (index > INT16_MAX) return -kStatusOutOfMemory;
  FormulaIdent ident;
  // Clears the reserved fields and the rest of the name, which also supplies its terminator.
  std::memset(&ident, 0, sizeof ident);
  ident.kind = kind;
  std::memcpy(ident.name, name, length);
  if (AppendFillHandle(list, &ident, int32_t(sizeof ident)) != kStatusOK)
    return -kStatusOutOfMemory;
  return int16_t(index);
}

// Hidden sheets are passed over, upper and lower case count as different, and the result is the
// sheet's id, not its index.
int16_t FindSheetByName(const char16_t* name, int32_t length) {
  if (!name || length < 0) return -1;
  length = std::min(length, kSheetNameChars - 1);
  const int16_t count = CanvasSheetCount();
  for (int16_t i = 0; i < count; ++i) {
    SheetSummary entry;
    if (!CanvasSheetAt(i, &entry) || (entry.flags & kSheetEntryHidden)) continue;
    char16_t held[kSheetNameChars] = {};
    if (DataLinkGetSheetName(entry.dataLink, held, kSheetNameChars) != kStatusOK) continue;
    held[kSheetNameChars - 1] = 0;
    // The whole name must match: "Page 1" must not find "Page 10".
    int32_t heldLength = 0;
    while (held[heldLength]) ++heldLength;
    if (heldLength == length && std::equal(name, name + length, held)) return entry.id;
  }
  return -1;
}

// Returns where the bytes start, counted from the head of the code; call and statement words store
// such offsets. The header word comes first, so the first instruction is at 2.
int32_t EmitFormulaBytes(const void* bytes, int32_t length) {
  if (!gState) return 0;
  const int32_t offset = FillHandleBytes(&gState->code);
  if (length <= 0) return offset;
  if (AppendFillHandle(&gState->code, bytes, length) != kStatusOK)
    SetFormulaError(kStatusOutOfMemory);
  return offset;
}

int32_t EmitFormulaWord(uint16_t word) {
  if (!gState) return 0;
  if (MemoryIsLow()) {
    SetFormulaError(kStatusOutOfMemory);
    return 0;
  }
  uint8_t bytes[2];
  pwbytes::PutU16LE(bytes, word);
  return EmitFormulaBytes(bytes, 2);
}

// A length of 0 gives the short form. Otherwise a length word follows and the caller must write
// exactly that many bytes next: a column gives 0x0502, 0x0004 and then four bytes.
int32_t EmitFormulaOp(uint8_t opcode, uint8_t operand, uint16_t length) {
  const uint16_t word = uint16_t(operand | ((opcode & 0x7F) << 8));
  if (length == 0) return EmitFormulaWord(uint16_t(word | kFormulaShortForm));
  const int32_t offset = EmitFormulaWord(word);
  EmitFormulaWord(length);
  return offset;
}

int32_t EmitFormulaLong(int32_t value) {
  uint8_t bytes[4];
  pwbytes::PutU32LE(bytes, uint32_t(value));
  return EmitFormulaBytes(bytes, 4);
}

int32_t EmitFormulaNumber(const double* value) {
  uint8_t bytes[kFormulaNumberPayload] = {};
  uint64_t bits;
  std::memcpy(&bits, value, sizeof bits);
  pwbytes::PutU64LE(bytes, bits);
  return EmitFormulaBytes(bytes, kFormulaNumberPayload);
}

// offset counts from the head, as EmitFormulaOp returns it; a range that reaches past the bytes
// written so far is left alone.
void PatchFormulaLong(int32_t offset, int32_t value) {
  if (!gState || !gState->code.handle) return;
  const int32_t at = gState->code.head + offset;
  if (offset < 0 || at + 4 > gState->code.used) return;
  pwbytes::PutU32LE(*gState->code.handle + at, uint32_t(value));
}
