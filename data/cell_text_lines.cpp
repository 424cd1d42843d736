/*
 * Turns delimited text into cells and used cells back into tab-separated text. An import takes one
 * line at a time from a LineSource, splits it by the request's mode, classifies each field and
 * stores it, growing the table ahead in steps and cutting it back at the end. The export walks the
 * used cells and hands runs of bytes to a sink, so a file and a handle share one walk. The header
 * path takes the first line off a text block and leaves the rest to ParseTextToCellTable. Only the
 * installed header reader is kept between calls.
 */
#include "data/cell_text_lines.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/fill_handle.h"
#include "core/memory_reserves.h"
#include "core/utilities.h"
#include "data/cell_table.h"
#include "data/cell_text.h"
#include "data/entry_text.h"
#include "data/value_text.h"
#include "platform/codepage/codepage.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

// This is 5120, and a longer line is split: 6000 bytes come back as lines of 5120 and 880 bytes,
// each counted as a row of its own.
constexpr int32_t kLineBytes = kTextLineBufferBytes - 1;
constexpr int32_t kFieldColumns = 256;    // fields this far right of the left column end a line
constexpr int32_t kMaxDelimitedFields = 256;
constexpr int32_t kQuotedPartMax = 254;
constexpr int32_t kFileChunk = 4096;
constexpr int32_t kTextBlock = 256;
constexpr int16_t kHeaderLineNotRead = -1;

TextHeaderLineReader gHeaderReader = nullptr;

// Lines ending with a carriage return, from a file or from bytes, at most kLineBytes at a time.
class LineSource {
 public:
  LineSource(int16_t refNum) : refNum_(refNum), fromFile_(true) {}
  LineSource(const char* bytes, int32_t n) : fromFile_(false) { data_.assign(bytes, bytes + std::max(n, 0)); }
  int32_t Position() const { return consumed_; }
  // 0 with a line (without its carriage return), eofErr at the end, else the read error.
  OSErr Next(std::string* line) {
    line->clear();
    for (;;) {
      while (at_ < data_.size()) {
        const char c = data_[at_++];
        ++consumed_;
        // Only a carriage return ends a line. A line feed after it starts the next line, where the
        // splitters drop it as a control character unless a custom delimiter holds it.
        if (c == '\r') return noErr;
        line->push_back(c);
        if (int32_t(line->size()) >= kLineBytes) return noErr;
      }
      if (!fromFile_ || ended_) return line->empty() ? eofErr : noErr;
      const OSErr status = Fill();
      if (status != noErr && status != eofErr) return status;
    }
  }

 private:
  // Replaces the used-up chunk. A short last chunk that comes with eofErr is still consumed before
  // ended_ stops the source. The count == 0 test ends a source that delivers nothing without an
  // error, on which Next would loop for ever.
  OSErr Fill() {
    data_.resize(kFileChunk);
    int32_t count = kFileChunk;
    const OSErr status = pwml_FSRead(refNum_, &count, data_.data());
    data_.resize(size_t(std::max(count, 0)));
    at_ = 0;
    if (status == eofErr || count == 0) ended_ = true;
    return status;
  }
  int16_t refNum_ = 0;
  bool fromFile_;
  bool ended_ = false;
  std::vector<char> data_;
  size_t at_ = 0;
  int32_t consumed_ = 0;
};

// The column counts from the start of the line; ImportLines subtracts rect.left when it stores the
// cell.
struct Field {
  int32_t column;
  std::string bytes;
};

// The field's cell by the shared classification: quotes stripped, no trailing text allowed.
CellRecord ClassifyField(std::string bytes) {
  std::vector<char> s(bytes.begin(), bytes.end());
  s.push_back(0);
  StripQuotes(s.data());
  const QString decoded = pwcodepage::ToUnicode(CP_ACP, QByteArrayView(s.data(), qsizetype(std::strlen(s.data()))));
  char16_t entry[kEntryChars] = {};
  const qsizetype n = std::min<qsizetype>(decoded.size(), kTextFieldMaxChars);
  std::copy_n(reinterpret_cast<const char16_t*>(decoded.utf16()), n, entry);
  const int16_t code = ParseEntryText(entry, 0);
  CellRecord cell;
  // Both range tests need the date codes and the number codes to stay consecutive. The three date
  // kinds share one format here, while ParseTextToCellTable gives each its own.
  if (code >= kEntryDate && code <= kEntryDateTime) {
    cell.SetNumber(EntryValue(entry), kNumberFormatDateTime, true);
  } else if (code >= kEntryInteger && code <= kEntryPercent) {
    cell.SetNumber(EntryValue(entry));
  } else {
    int32_t length = 0;
    while (length < kTextFieldMaxChars && entry[length]) ++length;
    cell.SetText(entry, length);
  }
  return cell;
}

// Tab modes: every tab ends a field; only printable bytes are kept, at most 255.
void SplitTabs(const std::string& line, const CellRect& rect, std::vector<Field>* fields) {
  int32_t column = 0;
  std::string field;
  const auto end = [&] {
    if (column >= rect.left && column <= rect.right && !field.empty()) fields->push_back({column, field});
    field.clear();
  };
  // Runs one step past the last byte, so the line's end closes the last field as a tab would.
  for (size_t i = 0; i <= line.size(); ++i) {
    if (column >= rect.left + kFieldColumns) return;
    if (i == line.size() || line[i] == '\t') {
      end();
      ++column;
      continue;
    }
    // Bytes are tested singly: in code page 932 a second byte is 0x40 or higher, so half a
    // character is never taken for a tab or a control character.
    const unsigned char c = uint8_t(line[i]);
    if (c >= 0x20 && int32_t(field.size()) < kTextFieldMaxChars) field.push_back(char(c));
  }
}

// Delimited modes: a field ends at the delimiter (blanks after it skipped); a quoted part may
// hold delimiters; tabs become blanks and other control characters go.
void SplitDelimited(const std::string& line, const std::string& delimiter, const CellRect& rect,
                    std::vector<Field>* fields) {
  size_t i = 0;
  const size_t n = line.size();
  // A line ending in a delimiter passes once more with an empty field. Empty fields store nothing
  // but still count: "a, b,,c" split at commas fills columns 0, 1 and 3.
  for (int32_t column = 0; column < kMaxDelimitedFields && i <= n; ++column) {
    std::string field;
    bool ended = false;
    while (i < n && !ended) {
      // Compared before tabs become blanks below, so a tab still works as a custom delimiter. An
      // empty delimiter leaves the line as one field.
      if (!delimiter.empty() && line.compare(i, delimiter.size(), delimiter) == 0) {
        // With a blank as the delimiter this makes a run of blanks one separator.
        i += delimiter.size();
        while (i < n && line[i] == ' ') ++i;
        ended = true;
        break;
      }
      unsigned char c = uint8_t(line[i++]);
      if (c == '"') {
        // The quoted part keeps its quotes for the classification to strip.
        std::string part(1, '"');
        int32_t held = 0;
        while (i < n && line[i] != '"' && held < kQuotedPartMax) {
          unsigned char q = uint8_t(line[i++]);
          if (q == '\t') q = ' ';
          if (q >= 0x20) {
            part.push_back(char(q));
            ++held;
          }
        }
        // A doubled quote needs no case of its own, as it closes one part and the next pass opens
        // another. The field "a,""b" is gathered as "a," and "b" with their quotes, and
        // StripQuotes turns the whole into a,"b.
        if (i < n && line[i] == '"') {
          part.push_back('"');
          ++i;
        }
        for (char q : part)
          if (int32_t(field.size()) < kTextFieldMaxChars) field.push_back(q);
        continue;
      }
      if (c == '\t') c = ' ';
      if (c < 0x20) continue;
      if (int32_t(field.size()) < kTextFieldMaxChars) field.push_back(char(c));
    }
    if (column >= rect.left && column <= rect.right && !field.empty()) fields->push_back({column, field});
    if (!ended) break;
  }
}

// The table is reset before the first read, so an error while reading leaves the cells stored up
// to then, not the earlier contents. The rows are still trimmed, and the first error is the
// result.
PWStatus ImportLines(const TextImportRequest& request, LineSource& source) {
  Handle table = request.table;
  const CellRect rect = request.hasRect ? request.rect : TextImportRequest{}.rect;
  // 1.
  std::string line;
  try {
    line.reserve(kTextLineBufferBytes);
  } catch (const std::bad_alloc&) {
    return kStatusOutOfMemory;
  }
  PWStatus status = ResetCellTable(table, 0, 0);
  if (status != kStatusOK) return status;
  std::string delimiter;
  switch (request.mode) {
    case kTextLinesCommas: delimiter = ","; break;
    case kTextLinesBlanks: delimiter = " "; break;
    case kTextLinesCustom: delimiter = request.delimiter ? request.delimiter : ""; break;
    default: break;
  }
  const bool tabModes = request.mode == kTextLinesTabs || request.mode == kTextLinesBlanksAsTabs;
  // 2.
  int32_t row = 0, grownTo = 0, lastRead = -1;
  std::vector<Field> fields;
  for (; row < kTextLinesMaxLines; ++row) {
    if (MemoryIsLow()) {
      status = kStatusOutOfMemory;
      break;
    }
    const OSErr read = source.Next(&line);
    if (read == eofErr) break;
    if (read != noErr) {
      status = read;
      break;
    }
    if (request.progress) {
      status = request.progress(source.Position());
      if (status != kStatusOK) break;
    }
    // Set before the skip below, so empty lines and lines outside the rectangle count for the
    // final trimming. A line that progress stopped at does not.
    lastRead = row;
    if (line.empty() || row < rect.top || row > rect.bottom) continue;
    // 3.
    for (char& c : line) {
      // Each blank stays a separator in this mode: "a  b" fills columns 0 and 2, but columns 0 and
      // 1 with kTextLinesBlanks.
      if (request.mode == kTextLinesBlanksAsTabs && c == ' ') c = '\t';
      if ((request.mode == kTextLinesCommas || request.mode == kTextLinesBlanks) && c == '\t') c = ' ';
    }
    fields.clear();
    if (tabModes) SplitTabs(line, rect, &fields);
    else SplitDelimited(line, delimiter, rect, &fields);
    const int32_t at = row - rect.top;
    for (const Field& f : fields) {
      if (at >= grownTo) {
        int32_t lastRow = 0, lastColumn = 0;
        GetCellTableSize(table, &lastRow, &lastColumn);
        grownTo = at + kTextLinesRowGrowth;
        status = GrowCellTable(table, grownTo, lastColumn);
        if (status != kStatusOK) break;
      }
      const CellRecord cell = ClassifyField(f.bytes);
      status = GrowCellTable(table, at, f.column - rect.left);
      if (status == kStatusOK) status = SetCellKeepFormat(table, &cell, at, f.column - rect.left);
      if (status != kStatusOK) break;
    }
    if (status != kStatusOK) break;
  }
  // 4. The rows grown ahead and not reached go again.
  int32_t lastRow = 0, lastColumn = 0;
  GetCellTableSize(table, &lastRow, &lastColumn);
  // An empty source leaves lastRead at -1, and a text can end above rect.top; both give row 0.
  // Three lines read with top 0 bring the last row from 100 back to 2.
  const int32_t lastLine = std::max(lastRead - rect.top, 0);
  if (lastLine < lastRow) {
    const PWStatus resized = ResizeCellTable(table, lastLine, lastColumn);
    if (status == kStatusOK) status = resized;
  }
  return status;
}

// The used cells' text, given to sink a run of bytes at a time; the sink's first non-zero answer ends it.
template <typename Sink>
PWStatus EmitCellsAsText(Handle table, Sink sink) {
  int32_t lastRow = 0, lastColumn = 0;
  GetCellTableSize(table, &lastRow, &lastColumn);
  CellRect used{0, 0, lastRow, lastColumn};
  if (GetUsedCellRange(table, kCellNumber | kCellText, &used) != kStatusOK) return kStatusOK;
  CellRecord cell;
  // Besides testing, this loads the record into the shared cell, so the use of cell below must
  // directly follow the call for the same column.
  const auto holds = [table, &cell](int32_t row, int32_t column) {
    return GetCell(table, &cell, row, column) == kStatusOK && (cell.flags & (kCellNumber | kCellText));
  };
  // Starts at row 0, not at the first used row, so empty rows and columns before the data keep
  // their place in the text.
  for (int32_t row = 0; row <= used.bottom; ++row) {
    // A row ends at its own last used cell: cells at (0, 0) and (1, 2) write "x", a line feed,
    // two tabs and "y".
    int32_t rowEnd = used.right;
    while (rowEnd >= 0 && !holds(row, rowEnd)) --rowEnd;
    if (row > 0) {
      const PWStatus status = sink("\n", 1);
      if (status != kStatusOK) return status;
    }
    for (int32_t column = 0; column <= rowEnd; ++column) {
      PWStatus status = kStatusOK;
      if (column > 0) status = sink("\t", 1);
      if (status != kStatusOK) return status;
      if (!holds(row, column)) continue;
      const bool number = cell.flags & kCellNumber;
      // The number's text is written into the cell itself, so both kinds are then read from
      // v.text.
      const int32_t length = number ? NumberRecToText(&cell) : cell.TextLength();
      const QByteArray bytes = pwcodepage::FromUnicode(
          CP_ACP, QStringView(cell.v.text, length));
      if (!bytes.isEmpty()) status = sink(bytes.constData(), int32_t(bytes.size()));
      if (status != kStatusOK) return status;
    }
  }
  return kStatusOK;
}

}  // namespace

// Reading starts at the file's present position, and progress is told the bytes consumed since
// then, not the larger chunks read ahead.
PWStatus ImportTextLines(const TextImportRequest& request) {
  LineSource source(request.refNum);
  return ImportLines(request, source);
}

PWStatus ImportTextLinesFromBytes(const TextImportRequest& request, const char* bytes, int32_t n) {
  LineSource source(bytes, bytes ? n : 0);
  return ImportLines(request, source);
}

PWStatus WriteCellsAsText(Handle table, int16_t refNum) {
  return EmitCellsAsText(table, [refNum](const char* bytes, int32_t n) -> PWStatus {
    int32_t count = n;
    return pwml_FSWrite(refNum, &count, bytes);
  });
}

Handle CellsAsTextHandle(Handle table) {
  FillHandleControl text;
  if (!NewFillHandle(&text, kTextBlock)) return nullptr;
  bool any = false;
  const PWStatus status = EmitCellsAsText(table, [&](const char* bytes, int32_t n) -> PWStatus {
    if (MemoryIsLow()) return kStatusOutOfMemory;
    any = true;
    return AppendFillHandle(&text, bytes, n);
  });
  // The partly filled handle is disposed here; on success the trimmed handle passes to the caller,
  // who owns it.
  if (status != kStatusOK || !any) {
    DisposeFillHandle(&text);
    return nullptr;
  }
  return TrimFillHandle(&text);
}

TextHeaderLineReader SetTextHeaderLineReader(TextHeaderLineReader reader) {
  const TextHeaderLineReader old = gHeaderReader;
  gHeaderReader = reader;
  return old;
}

int16_t ReadTextHeaderLine(void* header, const char* line) {
  return gHeaderReader ? gHeaderReader(header, line) : kHeaderLineNotRead;
}

// The nil returns before the cut leave text whole. After the cut it stays shortened, even when the
// parse then gives nil.
Handle ParseTextWithHeader(Handle text, void* header) {
  if (!IsValidHandle(text) || !*text) return nullptr;
  const int32_t size = pwml_GetHandleSize(text);
  int32_t end = 0;
  while (end < size && (*text)[end] != '\r' && (*text)[end] != 0) ++end;
  if (end > kTextHeaderLineMax) return nullptr;
  const std::string line(*text, size_t(end));
  if (ReadTextHeaderLine(header, line.c_str()) != 0) return nullptr;
  // The line and its carriage return go from the handle.
  const int32_t cut = std::min(end + 1, size);
  // *text is read again because the reader ran in between. For the 7 bytes "key\rA\tB", end is 3
  // and cut is 4, which leaves "A\tB"; without a carriage return the whole text goes.
  std::memmove(*text, *text + cut, size_t(size - cut));
  pwml_SetHandleSize(text, size - cut);
  return ParseTextToCellTable(text, 0);
}

// Works in place, since the write position stays behind the read position. When the answer is 0, s
// is unchanged, outer blanks included.
int16_t StripQuotes(char* s) {
  if (!s) return 0;
  const size_t n = std::strlen(s);
  size_t first = 0, last = n;
  while (first < n && s[first] == ' ') ++first;
  while (last > first && s[last - 1] == ' ') --last;
  if (last - first < 2 || s[first] != '"' || s[last - 1] != '"') return 0;
  size_t out = 0;
  for (size_t i = first + 1; i + 1 < last; ++i) {
    s[out++] = s[i];
    // The i + 2 < last test keeps the closing quote out of a pair: "a""b" becomes a"b, and "a""
    // becomes a".
    if (s[i] == '"' && i + 2 < last && s[i + 1] == '"') ++i;
  }
  s[out] = 0;
  return 1;
}

int32_t CopyPrintableText(Handle text, char* out) {
  if (!out) return 0;
  out[0] = 0;
  if (!IsValidHandle(text) || !*text) return 0;
  const int32_t size = pwml_GetHandleSize(text);
  const UINT codePage = pwcodepage::GetACP();
  const bool doubleByte = codePage == 932;
  int32_t n = 0;
  for (int32_t i = 0; i < size && n < kTextFieldMaxChars; ++i) {
    const uint8_t c = uint8_t((*text)[i]);
    if (doubleByte) {
      if (pwcodepage::IsDBCSLeadByteEx(codePage, c)) {
        // Both bytes must be present and fit: with 254 bytes held, or a lead byte at the handle's
        // end, the copy stops.
        if (n + 2 > kTextFieldMaxChars || i + 1 >= size) break;
        out[n++] = char(c);
        out[n++] = (*text)[++i];
        continue;
      }
    } else if (c < 0x20) {
      continue;
    }
    out[n++] = char(c);
  }
  out[n] = 0;
  return n;
}
