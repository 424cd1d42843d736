#pragma once
// Records and fields of delimited text. A record is one line, or several when a quoted field
// holds line ends. A field whose first byte after its leading blanks is a double quote runs to
// its closing quote: a doubled quote inside is one quote, delimiters and line ends inside belong
// to it, and bytes after the closing quote up to the delimiter are kept. Any other field runs to
// the delimiter or the line end. Bytes are compared one by one: the delimiters, blanks and quotes
// never occur inside a character of the code pages read here (CP932, UTF-8).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kDXMaxFieldBytes = 1023;
// Longer records end at a line end even inside quotes, so that one unclosed quote cannot take a
// whole file into memory.
inline constexpr size_t kDXMaxRecordBytes = size_t(1) << 20;
// A physical line longer than this is read as several lines.
inline constexpr int kDXMaxLineBytes = 16382;

// The byte-order mark of UTF-8.
bool HasUtf8Mark(std::string_view bytes);

// How fields are told apart: the delimiter (or, while it is not known, the comma and the tab)
// and whether a run of delimiters at a field's start is skipped.
struct DXFieldRules {
  char delimiter = ',';
  bool anyOfCommaAndTab = false;
  bool mergeDelimiters = false;

  bool IsDelimiter(char c) const {
    return anyOfCommaAndTab ? (c == ',' || c == '\t') : c == delimiter;
  }
  bool SkipsBlanks() const { return anyOfCommaAndTab || delimiter != ' '; }
};

// Reads records from a file opened for bytes, a physical line at a time in the line-end style
// given (kDXLineEndCR or kDXLineEndLF). A byte-order mark at the start of the file is dropped;
// hadMark() tells whether there was one.
class DXTextRecordReader {
 public:
  DXTextRecordReader(std::FILE* file, int lineEndStyle, DXFieldRules rules);
  // False at the end of the file or after a read error (readError()).
  bool Next(std::string* record);
  bool readError() const { return m_readError; }
  // Whether a line read so far held a zero byte, which the record drops with what follows it.
  bool hadZeroByte() const { return m_hadZeroByte; }
  bool hadMark() const { return m_hadMark; }

 private:
  std::FILE* m_file;
  int m_style;
  DXFieldRules m_rules;
  std::vector<char> m_line;
  bool m_started = false;
  bool m_hadMark = false;
  bool m_readError = false;
  bool m_hadZeroByte = false;
  long m_at = -1;  // where the next line starts in the file; -1 until known
};

// The fields of a record, at most maxFields of them, each cut to kDXMaxFieldBytes. Inside quotes a
// carriage return, alone or before a line feed, becomes a line feed.
void SplitDXTextRecord(std::string_view record, const DXFieldRules& rules, int maxFields,
                       std::vector<std::string>* fields);
// 1 + the delimiters outside quotes.
int CountDXTextRecordFields(std::string_view record, const DXFieldRules& rules);
// The commas and the tabs outside quotes, for telling which of the two delimits the fields.
void CountDXCommasAndTabs(std::string_view record, int* commas, int* tabs);
