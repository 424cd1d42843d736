/*
 * Decodes a stream of one-byte codes and their operands into a cell table. ByteSource hides
 * whether the bytes come from a file or memory, and Reader keeps the current row, column, format
 * list and cell template between codes. Column formats are gathered first, then turned into a
 * template when a column is entered. Version 3 goes on with coded values, while version 2 switches
 * to text lines after the last format. Both ways store through the same rectangle test, and the
 * end of the data after the header counts as success.
 */
#include "data/versioned_cell_data.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/cell_table.h"
#include "data/cell_text_lines.h"
#include "data/entry_text.h"
#include "platform/codepage/codepage.h"
#include "toolbox/files.h"

namespace {

constexpr int32_t kHeaderBytes = 4;
constexpr int32_t kNumberBytes = 10;  // the double and its two carried bytes
constexpr int32_t kTextLineMaxLines = 32000;
constexpr int32_t kFieldColumns = 255;
constexpr int32_t kFieldBytes = 255;
constexpr int32_t kFileChunk = 4096;
constexpr uint8_t kCode116Alignment = 3;

// The file's bytes in order, from the file or from memory.
class ByteSource {
 public:
  // The file is not closed here; it stays the caller's.
  explicit ByteSource(int16_t refNum) : refNum_(refNum), fromFile_(true) {}
  ByteSource(const uint8_t* bytes, int32_t n) : fromFile_(false) { data_.assign(bytes, bytes + std::max(n, 0)); }
  int32_t Position() const { return position_; }
  // noErr with all n bytes, else eofErr (the end came first) or the read error.
  OSErr Read(void* out, int32_t n) {
    auto* to = static_cast<uint8_t*>(out);
    // Bytes are handed over one at a time so that a value may straddle two chunks. When the end
    // comes midway, the bytes already delivered stay counted in the position.
    for (int32_t i = 0; i < n; ++i) {
      if (at_ >= data_.size()) {
        const OSErr status = Fill();
        if (status != noErr) return status;
      }
      to[i] = data_[at_++];
      ++position_;
    }
    return noErr;
  }
  // A line up to its carriage return (without it), at most max bytes; eofErr when none is left.
  OSErr ReadLine(std::string* line, int32_t max) {
    line->clear();
    for (;;) {
      uint8_t c = 0;
      const OSErr status = Read(&c, 1);
      // A last line without a carriage return is still delivered; the end is reported on the next
      // call.
      if (status == eofErr) return line->empty() ? eofErr : noErr;
      if (status != noErr) return status;
      if (c == '\r') return noErr;
      line->push_back(char(c));
      // A line that reaches max is returned at that point, and its remaining bytes are read as the
      // next line.
      if (int32_t(line->size()) >= max) return noErr;
    }
  }

 private:
  // Replaces the used-up chunk with the next one. Memory sources hold all their bytes from the
  // start, so running out there is the end.
  OSErr Fill() {
    if (!fromFile_) return eofErr;
    data_.resize(kFileChunk);
    int32_t count = kFileChunk;
    const OSErr status = pwml_FSRead(refNum_, &count, data_.data());
    data_.resize(size_t(std::max(count, 0)));
    at_ = 0;
    // A short read that brought some bytes counts as good, whatever its status; the end or error
    // is reported only when a read brings nothing.
    if (data_.empty()) return status == noErr ? eofErr : status;
    return noErr;
  }
  int16_t refNum_ = 0;
  bool fromFile_;
  std::vector<uint8_t> data_;
  size_t at_ = 0;
  int32_t position_ = 0;
};

struct ColumnFormat {
  int16_t formatClass = 0;
  int16_t decimals = 0;
  int16_t alignment = 0;
};

// What a column format gives its cells: the format word, the alignment bits and the flags.
struct CellTemplate {
  bool text = false;
  uint16_t format = 0;
  uint8_t alignment = 0;
  uint8_t flags = 0;
};

// Checks a format and turns it into what cells need. Class 3 with 2 decimals gives the word
// 0x0302; decimals of -1 become 0xFF, the general form. Class 0, the default of a fresh format, is
// refused, so a file must set a class before its columns can be used.
PWStatus TemplateOf(const ColumnFormat& f, CellTemplate* out) {
  static constexpr int16_t kKindByClass[] = {-1, 0, 6, 3, 1, 2};
  static constexpr uint8_t kAlignments[] = {kCellAlignLeft, kCellAlignRight, kCellAlignCentre};
  if (f.formatClass < 1 || f.formatClass > 5 || f.alignment < 0 || f.alignment > 2)
    return kStatusCellDataBadColumnFormat;
  out->text = f.formatClass == 1;
  out->format = uint16_t(kKindByClass[f.formatClass] << 8 | (f.decimals & 0xFF));
  out->alignment = kAlignments[f.alignment];
  out->flags = out->text ? kCellText | kCellHasAlignment : kCellNumber | kCellHasFormat | kCellHasAlignment;
  return kStatusOK;
}

// The 8-bit text as a cell text, classified as an entry.
CellRecord EntryCell(const std::string& bytes, const CellTemplate& column, int16_t* code) {
  const QString decoded = pwcodepage::ToUnicode(CP_ACP, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
  char16_t entry[kEntryChars] = {};
  const qsizetype n = std::min<qsizetype>(decoded.size(), kCellTextMax);
  std::copy_n(reinterpret_cast<const char16_t*>(decoded.utf16()), n, entry);
  *code = ParseEntryText(entry, 0);
  CellRecord cell;
  // Entry codes from kEntryInteger up are numbers and take the column's format word; anything else
  // stays text, and the caller sets its alignment.
  if (*code >= kEntryInteger) {
    cell.SetNumber(EntryValue(entry), column.format, true);
  } else {
    int32_t length = 0;
    while (length < kCellTextMax && entry[length]) ++length;
    cell.SetText(entry, length);
  }
  return cell;
}

class Reader {
 public:
  // Without a rectangle the request's default one applies, so later tests need no special case.
  Reader(const CellDataRequest& request, ByteSource& source)
      : request_(request), source_(source), rect_(request.hasRect ? request.rect : CellDataRequest{}.rect) {}

  // Resets the table, reads, then trims whatever the outcome of reading. Only a failed reset
  // returns before the trim.
  PWStatus Run() {
    Handle table = request_.table;
    PWStatus status = ResetCellTable(table, 0, 0);
    if (status != kStatusOK) return status;
    status = Records();
    // 5.
    TrimCellTable(table);
    // A file too short for its header answers its read status, the end of the file included.
    return status == eofErr && !headerCut_ ? kStatusOK : status;
  }

 private:
  bool Inside(int32_t row, int32_t column) const {
    return row >= rect_.top && row <= rect_.bottom && column >= rect_.left && column <= rect_.right;
  }
  // A cell outside the rectangle is dropped without an error, so reading goes on. Others are
  // placed relative to its top left corner: with top 5 and left 2, file cell (7, 3) goes to table
  // cell (2, 1).
  PWStatus Store(const CellRecord& cell, int32_t row, int32_t column) {
    if (!Inside(row, column)) return kStatusOK;
    return SetCellGrowingKeepFormat(request_.table, &cell, row - rect_.top, column - rect_.left);
  }
  // One length byte, then that many bytes; a length of 0 gives an empty string and reads nothing
  // more.
  OSErr ReadString(std::string* s) {
    uint8_t n = 0;
    OSErr status = source_.Read(&n, 1);
    if (status != noErr) return status;
    s->assign(n, '\0');
    return n ? source_.Read(s->data(), n) : noErr;
  }
  OSErr ReadWord(int16_t* v) {
    uint8_t b[2];
    const OSErr status = source_.Read(b, 2);
    *v = int16_t(b[0] | b[1] << 8);
    return status;
  }
  PWStatus TakeColumnFormat(int32_t index) {
    // A column without a format leaves the current template as it was.
    if (index < 0 || index >= int32_t(formats_.size())) return kStatusOK;
    return TemplateOf(formats_[size_t(index)], &cell_);
  }
  // A value of the current cell's kind, stored at row.
  PWStatus Value(int32_t row) {
    CellRecord cell;
    if (cell_.text) {
      std::string bytes;
      if (OSErr status = ReadString(&bytes)) return status;
      int16_t code = 0;
      cell = EntryCell(bytes, cell_, &code);
      if (code >= kEntryInteger) {
        // The flags are replaced, so a number found in a text column carries neither the column's
        // format flag nor its alignment flag. Dates and times get the date word, since their bare
        // serial number would otherwise show.
        cell.flags = kCellNumber;
        if (code >= kEntryDate) {
          cell.flags |= kCellDateTime | kCellHasFormat;
          cell.v.number.format = 0x8000;
        }
      } else {
        cell.flags = cell_.flags;
        cell.alignment = cell_.alignment;
      }
    } else {
      uint8_t b[kNumberBytes];
      if (OSErr status = source_.Read(b, kNumberBytes)) return status;
      double value = 0;
      // The first eight bytes are the double in the machine's own order; the last two are kept
      // with the cell unchanged.
      std::memcpy(&value, b, sizeof value);
      cell.SetNumber(value, cell_.format, true);
      cell.v.number.carried[0] = b[8];
      cell.v.number.carried[1] = b[9];
      // The template's flags replace those SetNumber left, so the cell has exactly the column's
      // format and alignment.
      cell.flags = cell_.flags;
      cell.alignment = cell_.alignment;
    }
    return Store(cell, row, column_);
  }

  PWStatus Records() {
    // 1.
    uint8_t header[kHeaderBytes];
    if (OSErr status = source_.Read(header, kHeaderBytes)) {
      // Marks an end of file inside the header, which Run must report, apart from one among the
      // records, which it turns into success.
      headerCut_ = true;
      return status;
    }
    version_ = int16_t(header[0] | header[1] << 8);
    if (version_ != 2 && version_ != 3) return kStatusCellDataBadVersion;
    // 2.
    for (;;) {
      uint8_t code = 0;
      // A file may simply stop without an end code; the status returned here becomes success in
      // Run.
      if (OSErr status = source_.Read(&code, 1)) return status;
      if (request_.progress) {
        // Called after the code byte and before its operands. A nonzero answer ends the import and
        // becomes its result.
        if (PWStatus stop = request_.progress(source_.Position())) return stop;
      }
      PWStatus status = kStatusOK;
      int16_t word = 0;
      switch (code) {
        case kCellDataEnd: return kStatusOK;
        // The row moves on before the value is read. In the first column the row starts at 0, so
        // the first such code stores at row 1.
        case kCellDataNextRow: status = Value(++row_); break;
        case kCellDataNextColumn:
          ++column_;
          // Moving past the last format ends the import with success, even when bytes remain.
          if (column_ >= int32_t(formats_.size())) return kStatusOK;
          status = TakeColumnFormat(column_);
          row_ = 1;
          break;
        case kCellDataAtRow:
          status = ReadWord(&word);
          if (status == kStatusOK) {
            row_ = word;
            status = Value(row_);
          }
          break;
        case kCellDataSkipRow:
          row_ += 2;
          status = Value(row_);
          break;
        case kCellDataAppendFormat:
          // The pending format is copied but not cleared, so the next column inherits each setting
          // it does not change. Its class and alignment are not checked until the column is used.
          formats_.push_back(pending_);
          // While formats are being listed, column_ is the column being described and the row is
          // 0, so a text code there lands in row 0 of that column.
          ++column_;
          row_ = 0;
          break;
        case kCellDataLastFormat:
          formats_.push_back(pending_);
          // Version 2 leaves the code loop for good here; version 3 goes back to the first column
          // and takes its format.
          if (version_ == 2) return TextLines();
          column_ = row_ = 0;
          status = TakeColumnFormat(0);
          break;
        case kCellDataDecimals: status = ReadWord(&pending_.decimals); break;
        case kCellDataClass: status = ReadWord(&pending_.formatClass); break;
        case kCellDataAlignment: status = ReadWord(&pending_.alignment); break;
        case kCellDataText: {
          std::string bytes;
          status = ReadString(&bytes);
          if (status != kStatusOK) break;
          const QString decoded =
              pwcodepage::ToUnicode(CP_ACP, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
          CellRecord cell;
          // Stored as text as it stands: unlike a value in a text column, "12" does not become a
          // number here.
          cell.SetText(reinterpret_cast<const char16_t*>(decoded.utf16()),
                       int32_t(std::min<qsizetype>(decoded.size(), kCellTextMax)));
          cell.flags |= kCellHasAlignment;
          cell.alignment = kCode116Alignment;
          // Tested like a value: a text outside the rectangle would otherwise go to a
          // negative place, which the table refuses.
          status = Store(cell, row_, column_);
          break;
        }
        // The operand is read only to keep the stream in step.
        case kCellDataUnused: status = ReadWord(&word); break;
        // An unknown code is skipped as a single byte, with no operand.
        default: break;
      }
      if (status != kStatusOK) return status;
      // Asked after each completed code, so cells stored up to then stay in the table.
      if (request_.cancel && request_.cancel()) return kStatusCellDataCancelled;
    }
  }

  // 4. Version 2: tab-separated text lines, the line number (from 1) being the row.
  PWStatus TextLines() {
    std::string line;
    for (int32_t row = 1; row <= kTextLineMaxLines; ++row) {
      const OSErr read = source_.ReadLine(&line, kTextLineBufferBytes - 1);
      if (read != noErr) return read;
      // An empty line still uses up its row number.
      if (line.empty()) continue;
      int32_t column = 0;
      size_t start = 0;
      // The loop runs one step past the last character so that the final field, which has no tab
      // after it, is also handled.
      for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != '\t') continue;
        if (column > rect_.left + kFieldColumns) break;
        std::string field = line.substr(start, std::min<size_t>(i - start, kFieldBytes));
        start = i + 1;
        // The column is counted before the field is tested, so empty fields keep the later ones in
        // place: "A", tab, tab, "5" puts 5 in column 2.
        const int32_t at = column++;
        if (field.empty() || !Inside(row, at)) continue;
        // StripQuotes works on a NUL-terminated buffer in place, so the field is copied with a
        // terminator and read back up to its NUL.
        std::vector<char> s(field.begin(), field.end());
        s.push_back(0);
        StripQuotes(s.data());
        // A field beyond the format list falls back on the current template instead of failing.
        CellTemplate format = cell_;
        if (at < int32_t(formats_.size())) {
          if (PWStatus status = TemplateOf(formats_[size_t(at)], &format)) return status;
        }
        int16_t code = 0;
        CellRecord cell = EntryCell(std::string(s.data()), format, &code);
        // Dates and times take the date word in place of the column's number format.
        if (code >= kEntryDate && code <= kEntryDateTime) cell.v.number.format = 0x8000;
        if (PWStatus status = Store(cell, row, at)) return status;
      }
      if (request_.cancel && request_.cancel()) return kStatusCellDataCancelled;
    }
    return kStatusOK;
  }

  // Both references must outlive the reader; the entry points below keep them alive for the whole
  // run.
  const CellDataRequest& request_;
  ByteSource& source_;
  const CellRect rect_;
  int16_t version_ = 0;
  bool headerCut_ = false;
  std::vector<ColumnFormat> formats_;
  ColumnFormat pending_;
  CellTemplate cell_;
  int32_t column_ = 0;
  int32_t row_ = 0;
};

}  // namespace

PWStatus ReadVersionedCellData(const CellDataRequest& request) {
  ByteSource source(request.refNum);
  return Reader(request, source).Run();
}

// Nil bytes or a length of 0 or less is treated as an empty source, which answers eofErr because
// the header cannot be read.
PWStatus ReadVersionedCellDataFromBytes(const CellDataRequest& request, const uint8_t* bytes, int32_t n) {
  ByteSource source(bytes, bytes ? n : 0);
  return Reader(request, source).Run();
}
