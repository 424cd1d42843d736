#pragma once
// Lines of delimited text read into a cell table, a table's used cells written as tab-separated
// text to a file or into a handle, and a text block with a header line turned into a table.
// Texts travel in the system code page (CP932): 8-bit fields are read from it, cell texts are
// written in it.
#include <cstdint>

#include "core/cell_record.h"
#include "core/status.h"
#include "toolbox/mactypes.h"

// Delimiter modes of an import.
inline constexpr int16_t kTextLinesTabs = 1;
inline constexpr int16_t kTextLinesCommas = 2;  // tabs become blanks first
inline constexpr int16_t kTextLinesBlanks = 3;  // tabs become blanks first
inline constexpr int16_t kTextLinesCustom = 4;
inline constexpr int16_t kTextLinesBlanksAsTabs = 5;

inline constexpr int32_t kTextLineBufferBytes = 5121;
inline constexpr int32_t kTextLinesMaxLines = 32001;  // more end the reading
inline constexpr int32_t kTextLinesRowGrowth = 100;
inline constexpr int32_t kTextHeaderLineMax = 1024;

// The progress of an import (the bytes read so far) and the user's cancel request; a non-zero
// answer stops the reading with it. Either may be nil (never stops).
using TextImportProgress = int16_t (*)(int32_t position);

struct TextImportRequest {
  int16_t refNum = 0;  // the open file
  Handle table = nullptr;
  int16_t mode = kTextLinesTabs;
  const char* delimiter = nullptr;  // mode 4: NUL-terminated
  bool hasRect = false;
  CellRect rect{0, 0, 31999, 254};  // the lines and fields imported
  TextImportProgress progress = nullptr;
};

// Reads the file's lines into the table; a status (the end of the file is success).
PWStatus ImportTextLines(const TextImportRequest& request);
// The same over bytes in memory (request.refNum is not used).
PWStatus ImportTextLinesFromBytes(const TextImportRequest& request, const char* bytes, int32_t n);

// The used cells as text: cells of a row separated by one tab, rows by one line feed. Nothing
// used writes nothing and answers 0; a write error stops it and is the result.
PWStatus WriteCellsAsText(Handle table, int16_t refNum);
// The same text in a new handle; nil when nothing is used or memory fails.
Handle CellsAsTextHandle(Handle table);

// Fills the 268-byte header target from the keywords of a NUL-terminated line; 0 on success.
using TextHeaderLineReader = int16_t (*)(void* header, const char* line);
TextHeaderLineReader SetTextHeaderLineReader(TextHeaderLineReader reader);  // the previous one
// Without a reader an error: the line is not read.
int16_t ReadTextHeaderLine(void* header, const char* line);

// Takes the first line of text (up to its carriage return, at most 1024 characters) to the
// header reader, removes it and parses the rest; nil when the line is too long, the reader fails
// or the table cannot be made.
Handle ParseTextWithHeader(Handle text, void* header);

// Removes the quotes enclosing s (blanks around them ignored), a doubled quote inside becoming
// one; 1 when they were removed.
int16_t StripQuotes(char* s);

// The first printable characters of the handle (at most 255; with a double-byte code page every
// character, never half of one) as a NUL-terminated string in out (256 bytes); its length.
int32_t CopyPrintableText(Handle text, char* out);
