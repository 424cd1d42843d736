/*
 * Cuts delimited text into records and fields with one state machine that takes a byte at a time
 * and answers what the byte means. The reader joins physical lines into a record for as long as
 * that machine is inside quotes; the splitter and the two counters run the machine afresh over the
 * finished record. The record therefore keeps its raw quotes and line ends, and the rules given to
 * reader and splitter must agree on the delimiter, or a quote may open a field in one and not in
 * the other.
 */
#include "exchange/dx_text_records.h"

#include <cstdio>

#include "exchange/dx_text_lines.h"

namespace {

// What one byte of a record is to the field it belongs to.
enum class Act { kDrop, kText, kEndField, kEndRecord };

// For a,"b""c" with the comma as delimiter: a is text, the comma ends the field, the opening quote
// is dropped, the first of the doubled quotes is dropped and the second kept, giving the fields a
// and b"c.
class FieldScanner {
 public:
  explicit FieldScanner(const DXFieldRules& rules) : m_rules(rules) {}

  // kText leaves the byte to keep in *out (a line end inside quotes becomes a line feed).
  Act Feed(char c, char* out) {
    *out = c;
    switch (m_state) {
      case State::kEnded:
        return Act::kDrop;
      case State::kStartBlanks:
        // When the blank is itself the delimiter it is not skipped here, or empty fields would
        // vanish even without merging.
        if (c == ' ' && m_rules.SkipsBlanks()) return Act::kDrop;
        if (m_rules.mergeDelimiters && m_rules.IsDelimiter(c)) {
          m_state = State::kStartDelimiters;
          return Act::kDrop;
        }
        return Begin(c);
      case State::kStartDelimiters:
        if (m_rules.IsDelimiter(c)) return Act::kDrop;
        return Begin(c);
      case State::kUnquoted:
      case State::kAfterQuote:
        return Plain(c);
      case State::kQuoted:
        if (c == '"') {
          m_state = State::kQuoteSeen;
          return Act::kDrop;
        }
        if (c == '\r') {
          m_state = State::kQuotedAfterCR;
          *out = '\n';
        }
        return Act::kText;
      case State::kQuotedAfterCR:
        // The state goes back first, so that Feed treats this byte as an ordinary quoted one: a
        // closing quote or a second carriage return is handled there, and the recursion is one
        // level deep.
        m_state = State::kQuoted;
        if (c == '\n') return Act::kDrop;
        return Feed(c, out);
      case State::kQuoteSeen:
        if (c == '"') {
          m_state = State::kQuoted;
          return Act::kText;
        }
        m_state = State::kAfterQuote;
        return Plain(c);
    }
    return Act::kDrop;
  }

  bool InsideQuotes() const {
    // A line cut at the buffer's size can end on a quote that only the next byte explains, so
    // kQuoteSeen still counts as inside.
    return m_state == State::kQuoted || m_state == State::kQuotedAfterCR ||
           m_state == State::kQuoteSeen;
  }

 private:
  enum class State {
    kStartBlanks,
    kStartDelimiters,
    kUnquoted,
    kQuoted,
    kQuotedAfterCR,
    kQuoteSeen,
    kAfterQuote,
    kEnded
  };

  Act Begin(char c) {
    if (c == '"') {
      m_state = State::kQuoted;
      return Act::kDrop;
    }
    // Plain may replace this state at once, when the first byte already ends an empty field.
    m_state = State::kUnquoted;
    return Plain(c);
  }
  Act Plain(char c) {
    if (m_rules.IsDelimiter(c)) {
      m_state = State::kStartBlanks;
      return Act::kEndField;
    }
    if (c == '\r' || c == '\n') {
      m_state = State::kEnded;
      return Act::kEndRecord;
    }
    return Act::kText;
  }

  DXFieldRules m_rules;
  State m_state = State::kStartBlanks;
};

}  // namespace

bool HasUtf8Mark(std::string_view bytes) {
  return bytes.size() >= 3 && uint8_t(bytes[0]) == 0xEF && uint8_t(bytes[1]) == 0xBB &&
         uint8_t(bytes[2]) == 0xBF;
}

DXTextRecordReader::DXTextRecordReader(std::FILE* file, int lineEndStyle, DXFieldRules rules)
    : m_file(file), m_style(lineEndStyle), m_rules(rules), m_line(size_t(kDXMaxLineBytes) + 1) {}

bool DXTextRecordReader::Next(std::string* record) {
  record->clear();
  if (!m_file || m_readError) return false;
  FieldScanner scanner(m_rules);
  bool any = false;
  while (true) {
    int noError = 1;
    // Asked of the stream once; after a line with its line end the position is advanced by the
    // line's length instead.
    if (m_at < 0) m_at = std::ftell(m_file);
    const char* line = DXReadTextLine(m_line.data(), int(m_line.size()), m_file, &noError, m_style);
    if (!line) {
      if (!noError) m_readError = true;
      // A record cut short by the end of the file or an error is still handed out; the next call
      // returns false.
      return any;
    }
    std::string_view bytes(line);
    // The line's text ends at a zero byte. A line that ends with its line end holds none; for
    // any other the bytes read tell.
    const bool ended = !bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r');
    if (ended) {
      if (m_at >= 0) m_at += long(bytes.size());
    } else {
      const long to = std::ftell(m_file);
      // For the bytes a, b, zero, c, line feed the position moves by 5 while the view holds 2.
      if (m_at >= 0 && to >= 0 && size_t(to - m_at) > bytes.size()) m_hadZeroByte = true;
      m_at = to;
    }
    if (!m_started) {
      m_started = true;
      m_hadMark = HasUtf8Mark(bytes);
      // Removed before scanning, so that a quote right after the mark can open a quoted field.
      if (m_hadMark) bytes.remove_prefix(3);
    }
    any = true;
    record->append(bytes);
    char kept = 0;
    for (const char c : bytes) scanner.Feed(c, &kept);
    if (!scanner.InsideQuotes() || record->size() >= kDXMaxRecordBytes) return true;
  }
}

void SplitDXTextRecord(std::string_view record, const DXFieldRules& rules, int maxFields,
                       std::vector<std::string>* fields) {
  fields->clear();
  if (maxFields <= 0) return;
  FieldScanner scanner(rules);
  std::string field;
  for (const char c : record) {
    char kept = 0;
    const Act act = scanner.Feed(c, &kept);
    if (act == Act::kText) {
      // Bytes past the limit are dropped but still scanned, so the next field starts in the right
      // place.
      if (field.size() < kDXMaxFieldBytes) field.push_back(kept);
    } else if (act == Act::kEndField) {
      fields->push_back(std::move(field));
      field.clear();
      if (int(fields->size()) >= maxFields) return;
    } else if (act == Act::kEndRecord) {
      break;
    }
  }
  // Every record has at least one field, the one under way at its end.
  fields->push_back(std::move(field));
}

int CountDXTextRecordFields(std::string_view record, const DXFieldRules& rules) {
  DXFieldRules counting = rules;
  // With merging left on, a,,b would count as 2 fields; without it the count is 3.
  counting.mergeDelimiters = false;
  FieldScanner scanner(counting);
  int count = 1;
  for (const char c : record) {
    char kept = 0;
    const Act act = scanner.Feed(c, &kept);
    if (act == Act::kEndField) ++count;
    if (act == Act::kEndRecord) break;
  }
  return count;
}

void CountDXCommasAndTabs(std::string_view record, int* commas, int* tabs) {
  DXFieldRules either;
  either.anyOfCommaAndTab = true;
  FieldScanner scanner(either);
  *commas = 0;
  *tabs = 0;
  for (const char c : record) {
    char kept = 0;
    const Act act = scanner.Feed(c, &kept);
    // Both end a field under these rules, so the byte itself tells which one to count.
    if (act == Act::kEndField) ++(c == ',' ? *commas : *tabs);
    if (act == Act::kEndRecord) break;
  }
}
