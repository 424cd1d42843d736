/*
 * Turns narrow text into tokens in two stages. ScanTextTokens splits the source into raw entries
 * of the caller's list; NextToken reads that list, joins neighbouring entries into numbers,
 * identifiers and hash names, and leaves the result as the current token. When the list runs out
 * in a continued scan, ReadToken has it refilled from the rest of the source. InitNumberScanner
 * runs first, then the caller fills in the block, calls StartScan and steps with NextToken. The
 * reader's state is the single gScanner.
 */
#include "text/formats/scanner.h"

#include <cctype>
#include <cstring>

#include "core/intl.h"
#include "core/keyword_tables.h"
#include "platform/codepage/codepage.h"
#include "toolbox/mactypes.h"

namespace {

// position is the index in the block's token list of the next entry to read. decimalKind and
// exponentWords belong to the program, not to a scan: InitNumberScanner sets them, and StartScan
// and the snapshots leave them alone.
struct ScannerState {
  uint16_t options = 0;
  int32_t position = 0;
  ScanToken current;
  ScanTokenBlock block;
  int16_t decimalKind = kTokenPeriod;
  KeywordTable exponentWords;
};

ScannerState gScanner;

bool IsBlank(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsLead(const ScanTokenBlock& b, uint8_t c) {
  return b.doubleByte && pwcodepage::IsDBCSLeadByte(c);
}

int16_t PunctuationKind(uint8_t c) {
  switch (c) {
    case '(': return kTokenLeftParen;
    case ')': return kTokenRightParen;
    case '[': return kTokenLeftBracket;
    case ']': return kTokenRightBracket;
    case '+': return kTokenPlus;
    case '-': return kTokenMinus;
    case '*': return kTokenAsterisk;
    case '/': return kTokenSlash;
    case ',': return kTokenComma;
    case '.': return kTokenPeriod;
    case '"': return kTokenDoubleQuote;
    case '\'': return kTokenApostrophe;
    case ';': return kTokenSemicolon;
    case '%': return kTokenPercent;
    case '^': return kTokenCaret;
    case '_': return kTokenUnderline;
    case '&': return kTokenAmpersand;
    case '@': return kTokenAt;
    case '|': return kTokenBar;
    case ':': return kTokenColon;
    case '#': return kTokenNumberSign;
    case '$': return kTokenDollar;
    default: return kTokenUnknown;
  }
}

bool QuoteEnabled(const ScanTokenBlock& b, uint8_t c) {
  return (c == '\'' && (b.literalQuotes & kLiteralApostrophe)) ||
         (c == '"' && (b.literalQuotes & kLiteralDoubleQuote));
}

bool Append(ScanTokenBlock* b, int16_t kind, char* text, int32_t length) {
  if (b->tokenCount >= b->tokenCapacity) return false;
  b->tokenList[b->tokenCount++] = RawToken{kind, text, length, 0};
  return true;
}

bool Adjacent(const ScanToken& t, const RawToken& next) { return next.text == t.text + t.length; }

void Join(ScanToken* t, const RawToken& next) {
  t->length = int32_t(next.text + next.length - t->text);
}

int16_t ErrorKind(PWStatus status) { return int16_t(status > 0 ? -status : status); }

// Tokenizes the remaining source and moves source and sourceLength past what was listed, so the
// next call goes on from there. With setUp it first copies the options and the locale's decimal
// point into the block, which later refills reuse.
PWStatus RefillTokens(bool setUp) {
  ScanTokenBlock& b = gScanner.block;
  b.itlResource = GetIntlResource(kIntlTokensRecord);
  if (!b.itlResource) return resCallsWithoutQTErr;
  if (setUp) {
    b.literalQuotes = uint8_t(((gScanner.options & kScanApostropheLiterals) ? kLiteralApostrophe : 0) |
                              ((gScanner.options & kScanQuoteLiterals) ? kLiteralDoubleQuote : 0));
    const IntlRecord0* intl = CurrentIntlRecord0();
    b.decimalPoint = intl && intl->decimalPt ? char(intl->decimalPt) : '.';
    b.doubleByte = SystemIsDoubleByte();
    b.decimalCode = gScanner.decimalKind;
  }
  const int16_t r = ScanTextTokens(&b);
  if (r == kTokenizeDone) {
    b.source += b.sourceLength;
    b.sourceLength = 0;
    return kStatusOK;
  }
  if (r == kTokenizeOpenLiteral) {
    if (gScanner.options & kScanLiteralMayEnd) {
      b.source += b.sourceLength;
      b.sourceLength = 0;
      return kStatusOK;
    }
    // With the quote as the sole token nothing precedes it to be read first, so another refill
    // would stop at the same place; this is reported as an error instead.
    if (!(gScanner.options & kScanContinued) || b.tokenCount <= 1)
      return kStatusScanUnterminatedLiteral;
    --b.tokenCount;  // the scan continues at the dropped token
  } else if (r != kTokenizeListFull) {
    return PWStatus(kStatusScanTokenizerBase + r);
  }
  // Resume behind the last listed token: with 10 bytes left and that token ending at byte 6,
  // source moves 6 on and 4 bytes remain.
  if (b.tokenCount > 0) {
    const RawToken& last = b.tokenList[b.tokenCount - 1];
    char* end = last.text + last.length;
    b.sourceLength -= int32_t(end - b.source);
    b.source = end;
  }
  return kStatusOK;
}

void EndToken(RawToken* t) {
  *t = RawToken{kTokenEnd, gScanner.block.source + gScanner.block.sourceLength, 0, 0};
}

// Without advance the call is a peek. The token is copied out because a refill, which a peek can
// also trigger, overwrites the list; the text pointer still leads into the source.
void ReadToken(RawToken* token, bool advance) {
  ScanTokenBlock& b = gScanner.block;
  for (;;) {
    if (gScanner.position >= b.tokenCount) {
      if (!(gScanner.options & kScanContinued) || b.sourceLength <= 0) {
        EndToken(token);
        return;
      }
      const PWStatus status = RefillTokens(false);
      gScanner.position = 0;
      if (status != kStatusOK) {
        // The error takes the place of a token once. Emptying the list and the source makes the
        // reads after it return kTokenEnd.
        EndToken(token);
        token->kind = ErrorKind(status);
        b.tokenCount = 0;
        b.sourceLength = 0;
        return;
      }
      if (b.tokenCount == 0) {
        EndToken(token);
        return;
      }
    }
    const RawToken& entry = b.tokenList[gScanner.position];
    if ((gScanner.options & kScanSkipUnknown) && entry.kind == kTokenUnknown) {
      ++gScanner.position;
      continue;
    }
    *token = entry;
    if (advance) ++gScanner.position;
    return;
  }
}

void Take(RawToken* token) { ReadToken(token, true); }

ScanToken FromRaw(const RawToken& raw) { return ScanToken{raw.kind, raw.text, raw.length, 0}; }

// Joins what touches a letter run: "x1" arrives as letters and digits and leaves as one token. A
// left parenthesis makes it a kTokenFunctionName but is only peeked at, so the parser still
// receives it.
int16_t AssembleIdentifier() {
  RawToken raw;
  Take(&raw);
  ScanToken& t = gScanner.current;
  t = FromRaw(raw);
  t.kind = kTokenAlpha;
  for (;;) {
    ReadToken(&raw, false);
    if ((raw.kind == kTokenUnderline || raw.kind == kTokenApostrophe ||
         raw.kind == kTokenNumeric) && Adjacent(t, raw)) {
      Take(&raw);
      Join(&t, raw);
      continue;
    }
    break;
  }
  if (raw.kind == kTokenLeftParen) {
    t.kind = kTokenFunctionName;
  } else if (raw.kind == kTokenWhite && !(gScanner.options & kScanBlankEndsIdentifier)) {
    // The blank is used up to see what follows, so "sin (" is a function name too; it is not
    // returned as a token afterwards.
    Take(&raw);
    ReadToken(&raw, false);
    if (raw.kind == kTokenLeftParen) t.kind = kTokenFunctionName;
  }
  return t.kind;
}

// Joins number pieces the tokenizer leaves apart. With a period as decimal point, "1.5e3" is
// already one token from ScanTextTokens, but "5e3" comes as digits, letters and digits and is put
// together here if "e" is among the exponent words.
int16_t AssembleNumber() {
  RawToken raw;
  Take(&raw);
  ScanToken& t = gScanner.current;
  t = FromRaw(raw);
  if (raw.kind == gScanner.decimalKind) {
    ReadToken(&raw, false);
    if (raw.kind != kTokenNumeric || !Adjacent(t, raw)) return t.kind;
    Take(&raw);
    Join(&t, raw);
    t.kind = kTokenReal;
  }
  ReadToken(&raw, false);
  if (raw.kind != kTokenAlpha || !Adjacent(t, raw) ||
      LookupKeyword(&gScanner.exponentWords, raw.text, raw.length) == 0)
    return t.kind;
  Take(&raw);
  Join(&t, raw);
  ReadToken(&raw, false);
  if ((raw.kind == kTokenPlus || raw.kind == kTokenMinus) && Adjacent(t, raw)) {
    Take(&raw);
    Join(&t, raw);
    ReadToken(&raw, false);
  }
  if (raw.kind == kTokenNumeric && Adjacent(t, raw)) {
    Take(&raw);
    Join(&t, raw);
    t.kind = kTokenExponentNumber;
  } else {
    // An exponent word without digits, as in "5E+", spoils the number: the following token is
    // drawn in and the whole becomes kTokenUnknown. The end of the text is left in place.
    if (raw.kind > kTokenEnd) {
      Take(&raw);
      Join(&t, raw);
    }
    t.kind = kTokenUnknown;
  }
  return t.kind;
}

}  // namespace

ScanTokenBlock& ScannerTokenBlock() { return gScanner.block; }
const ScanToken& CurrentToken() { return gScanner.current; }
uint16_t ScannerOptions() { return gScanner.options; }
int16_t DecimalTokenKind() { return gScanner.decimalKind; }

// The block is copied with its pointers, not with the tokens or text behind them, so a nested scan
// must use a token list of its own.
ScannerSnapshot SaveScannerState() {
  return ScannerSnapshot{gScanner.options, gScanner.position, gScanner.current, gScanner.block};
}

void RestoreScannerState(const ScannerSnapshot& s) {
  gScanner.options = s.options;
  gScanner.position = s.position;
  gScanner.current = s.current;
  gScanner.block = s.block;
}

int16_t ScanTextTokens(ScanTokenBlock* b) {
  b->tokenCount = 0;
  char* s = b->source;
  const int32_t n = b->sourceLength;
  int32_t i = 0;
  while (i < n) {
    const auto c = uint8_t(s[i]);
    const int32_t start = i;
    if (QuoteEnabled(*b, c)) {
      // Both the literal and its closing quote must find room, or the scan resumes here.
      if (b->tokenCapacity - b->tokenCount < 3) return kTokenizeListFull;
      Append(b, kTokenLeftLiteral, s + i, 1);
      ++i;
      // Double-byte characters are stepped over as pairs, so a second byte is not compared with
      // the quote. An empty literal still gets a body token, of length 0.
      const int32_t body = i;
      while (i < n && uint8_t(s[i]) != c) i += (IsLead(*b, uint8_t(s[i])) && i + 1 < n) ? 2 : 1;
      if (i >= n) return kTokenizeOpenLiteral;
      Append(b, kTokenLiteral, s + body, i - body);
      Append(b, kTokenRightLiteral, s + i, 1);
      ++i;
      continue;
    }
    int16_t kind;
    if (IsBlank(c)) {
      while (i < n && IsBlank(uint8_t(s[i]))) ++i;
      kind = kTokenWhite;
    } else if (IsLetter(c) || (IsLead(*b, c) && i + 1 < n)) {
      // A second byte can have the value of a letter, hence the step of 2. A lead byte at the very
      // end of the text falls to PunctuationKind.
      while (i < n) {
        const auto d = uint8_t(s[i]);
        if (IsLetter(d)) ++i;
        else if (IsLead(*b, d) && i + 1 < n) i += 2;
        else break;
      }
      kind = kTokenAlpha;
    } else if (IsDigit(c)) {
      while (i < n && IsDigit(uint8_t(s[i]))) ++i;
      kind = kTokenNumeric;
      if (i < n && s[i] == b->decimalPoint) {
        ++i;
        while (i < n && IsDigit(uint8_t(s[i]))) ++i;
        kind = kTokenReal;
        if (i < n && (s[i] == 'E' || s[i] == 'e')) {
          // Looks ahead with j and commits only when a digit is found, so "1.5e+" gives the real
          // 1.5 and leaves "e" to be scanned as letters.
          int32_t j = i + 1;
          if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
          if (j < n && IsDigit(uint8_t(s[j]))) {
            while (j < n && IsDigit(uint8_t(s[j]))) ++j;
            i = j;
            kind = kTokenExponentNumber;
          }
        }
      }
    } else if (c == '!' || c == '<' || c == '=' || c == '>') {
      const bool withEqual = i + 1 < n && s[i + 1] == '=';
      switch (c) {
        case '!': kind = withEqual ? kTokenNotEqual : kTokenExclamation; break;
        case '<': kind = withEqual ? kTokenLessOrEqual : kTokenLess; break;
        case '=': kind = withEqual ? kTokenEqualEqual : kTokenEqual; break;
        default: kind = withEqual ? kTokenGreaterOrEqual : kTokenGreater; break;
      }
      i += withEqual ? 2 : 1;
    } else {
      kind = PunctuationKind(c);
      ++i;
    }
    // A token that finds no room is not listed, so a refill that resumes behind the last entry
    // scans it again.
    if (!Append(b, kind, s + start, i - start)) return kTokenizeListFull;
  }
  return kTokenizeDone;
}

// The current token is reset because a tab count left from an earlier scan would be returned ahead
// of the new text. After an unterminated literal the tokens up to its quote can still be read, so
// the first is fetched all the same.
PWStatus StartScan(uint16_t options) {
  gScanner.options = options;
  gScanner.position = 0;
  gScanner.current = ScanToken{};
  gScanner.current.kind = kTokenNone;
  gScanner.block.tokenCount = 0;
  const PWStatus status = RefillTokens(true);
  if (status != kStatusOK && status != kStatusScanUnterminatedLiteral) return status;
  NextToken();
  return status;
}

int16_t NextToken() {
  ScanToken& t = gScanner.current;
  // A run of three tabs is read once with tabCount 3; the next two calls count it down to 1, and
  // the fourth reads on.
  if (t.kind == kTokenTab && t.tabCount > 1) {
    --t.tabCount;
    return kTokenTab;
  }
  for (;;) {
    RawToken raw;
    ReadToken(&raw, false);
    switch (raw.kind) {
      case kTokenUnknown:
        Take(&raw);
        t = FromRaw(raw);
        if (raw.length == 1 && uint8_t(raw.text[0]) == 0xA3) t.kind = kTokenPoundByte;
        return t.kind;
      // Tabs as tokens win over tabs to blanks, which write into the caller's text, and returning
      // blanks comes last. If no token results, the blank is dropped and the loop reads on.
      case kTokenWhite: {
        Take(&raw);
        int32_t tabs = 0;
        for (int32_t k = 0; k < raw.length; ++k) tabs += raw.text[k] == '\t';
        if (tabs > 0 && (gScanner.options & kScanTabsAsTokens)) {
          t = ScanToken{kTokenTab, raw.text, raw.length, tabs};
          return kTokenTab;
        }
        if (tabs > 0 && (gScanner.options & kScanTabsToBlanks))
          for (int32_t k = 0; k < raw.length; ++k)
            if (raw.text[k] == '\t') raw.text[k] = ' ';
        if (gScanner.options & kScanReturnBlanks) {
          t = FromRaw(raw);
          return t.kind;
        }
        continue;
      }
      case kTokenAlpha:
        if (gScanner.options & kScanIdentifiers) return AssembleIdentifier();
        Take(&raw);
        t = FromRaw(raw);
        return t.kind;
      case kTokenNumeric:
      case kTokenAltNumeric:
      case kTokenReal:
      case kTokenAltReal:
        return AssembleNumber();
      case kTokenNumberSign:
        Take(&raw);
        t = FromRaw(raw);
        if (gScanner.options & kScanHashNames) {
          RawToken word;
          ReadToken(&word, false);
          if (word.kind == kTokenAlpha && Adjacent(t, word)) {
            Take(&word);
            Join(&t, word);
            t.kind = kTokenHashName;
          }
        }
        return t.kind;
      default:
        if ((raw.kind == kTokenComma || raw.kind == kTokenPeriod) &&
            raw.kind == gScanner.decimalKind)
          return AssembleNumber();
        // An error came from a refill and is not in the list: it stands as it was read.
        if (raw.kind >= kTokenEnd) Take(&raw);
        t = FromRaw(raw);
        return t.kind;
    }
  }
}

bool SkipTokens(int16_t kind, char* text) {
  bool skipped = false;
  while (gScanner.current.kind == kind) {
    if (text) AppendTokenText(text, gScanner.current);
    skipped = true;
    NextToken();
  }
  return skipped;
}

// Leaves the token found as current. kind is tested before the end, so a search for kTokenEnd
// succeeds; error kinds below kTokenEnd stop the search with false.
bool SkipToToken(int16_t kind, char* text) {
  for (;;) {
    const int16_t k = gScanner.current.kind;
    if (k == kind) return true;
    if (k <= kTokenEnd) return false;
    if (text) AppendTokenText(text, gScanner.current);
    NextToken();
  }
}

void GetTokenText(char* text, const ScanToken& token) {
  if (token.length <= 0 || token.length >= 256 || !token.text) {
    text[0] = 0;
    return;
  }
  std::memcpy(text, token.text, size_t(token.length));
  text[token.length] = 0;
}

bool AppendTokenText(char* text, const ScanToken& token) {
  const size_t have = strnlen(text, 255);
  const size_t room = 255 - have;
  const size_t want = token.length > 0 && token.text ? size_t(token.length) : 0;
  const size_t n = want < room ? want : room;
  std::memcpy(text + have, token.text, n);
  text[have + n] = 0;
  return n < want;
}

// A continued scan overwrites its list on a refill, so an index would no longer name the same
// token. The current token stays until NextToken is called.
PWStatus SetScanPosition(int32_t index) {
  if (gScanner.options & kScanContinued) return kStatusScanRepositionContinued;
  if (index < 0) index = 0;
  if (index > gScanner.block.tokenCount) index = gScanner.block.tokenCount;
  gScanner.position = index;
  return kStatusOK;
}

// Finds the decimal kind by tokenizing the locale's decimal point alone: a comma gives
// kTokenComma, and NextToken then starts numbers at commas. A missing keyword list leaves the
// former kind.
int16_t InitNumberScanner() {
  if (LoadKeywordTable(&gScanner.exponentWords, kKeywordTableExponent) != kStatusOK) return 1;
  const IntlRecord0* intl = CurrentIntlRecord0();
  char point[1] = {intl && intl->decimalPt ? char(intl->decimalPt) : '.'};
  RawToken list[2];
  ScanTokenBlock b;
  b.source = point;
  b.sourceLength = 1;
  b.tokenList = list;
  b.tokenCapacity = 2;
  b.decimalPoint = 0;  // the point alone, never the start of a number
  ScanTextTokens(&b);
  gScanner.decimalKind = b.tokenCount > 0 ? list[0].kind : int16_t(kTokenPeriod);
  return 0;
}

void DisposeNumberScanner() { DisposeKeywordTable(&gScanner.exponentWords); }
