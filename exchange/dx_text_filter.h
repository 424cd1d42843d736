#pragma once
// The delimited text filter: reads csv, asc, dat and txt files into a data sheet, field by field
// as texts that the sheet interprets as typed input, and writes a range of a sheet as delimited
// text. Fields follow the quoting of RFC 4180 (exchange/dx_text_records.h). A file that begins
// with a byte-order mark is read as its mark says (UTF-8, or UTF-16 of either byte order), one
// without as UTF-8 when its bytes are UTF-8, else in the ANSI code page; a file of bytes that are
// none of these is refused as no text. Exports are
// UTF-8 with the mark and CR LF line ends, written whole or not at all.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/dx_base_filter.h"
#include "exchange/dx_text_lines.h"

class DX_TextFilter : public DX_BaseFilter {
 public:
  static constexpr int kLineBufferSize = 16384;
  // Records read to count the columns.
  static constexpr int kMeasuredLines = 20;

  DX_TextFilter();
  ~DX_TextFilter() override;

  void ApplyLocaleTextOptions() override;
  int MeasureSheet(int32_t delimiter, RECT* out) override;
  int32_t OpenForImport(int32_t fileType, DX_Junction* junction, const char16_t* path,
                        int32_t startRow, int32_t startColumn) override;
  int32_t Export(int32_t fileType, DX_Junction* junction, const char16_t* path, const RECT* range,
                 int32_t flags) override;
  // The number of records, or a negative code; the file stays open.
  virtual int32_t ScanTextFile(int32_t fileType);

  // The steps, open for the filters that read text the same way.
  // 9 (tab), 44 (comma) or 0 when the first record holds neither outside quotes.
  char16_t DetectDelimiter();
  int32_t ImportText();
  int32_t ReadLines(int32_t progressStep);
  int ParseLine(const char* record, size_t length, int32_t index);
  int32_t CountFields();
  // Reads the file to its end: 0, -11 when it cannot be opened, -14 when a read fails, and for a
  // zero byte the no-text message and -18. *replaced tells whether a character of it will not
  // convert from the encoding given (UTF-8 also for a file with the UTF-8 mark).
  int32_t ReadThrough(DXTextEncoding encoding, bool* replaced);
  // The no-text message; -18, since the person has been told.
  int32_t RefuseAsNoText();
  int32_t OpenTextFile();
  int32_t WriteText();
  void CloseTextFile();
  // The data rows and columns an import of height by width source cells needs, the sheet's
  // used ones taken into account: the heading line is not a data row, and the used extent,
  // which counts the sheet's heading row and column, is counted without them, so that these
  // and the junction's limits count alike.
  void NeededRowsAndColumns(int32_t height, int32_t width, int32_t* rows, int32_t* columns);

 protected:
  std::FILE* m_file = nullptr;
  // How the file's bytes are read: settled before anything of the file is taken.
  DXTextEncoding m_encoding = DXTextEncoding::kAnsi;
  std::vector<std::string> m_fields;  // the fields of the line being parsed

 private:
  // The number of records, -1 when the file cannot be opened.
  int32_t CountRecords();
};

// Installs the filter's maker in the text row of the filter table.
void InstallDXTextFilter();
