#pragma once
// Lines of text files as the text filters read them. CountTextLines settles the line-end style of
// a file first and keeps it, process-wide, for DXReadTextLine.
#include <cstdint>
#include <cstdio>
#include <string_view>

// Lines end with a carriage return alone, or with a line feed.
inline constexpr int kDXLineEndCR = 0;
inline constexpr int kDXLineEndLF = 1;

// The style the last CountTextLines settled.
int DXLineEndStyle();
void SetDXLineEndStyle(int style);

// The number of lines, -1 when the file cannot be opened or read to its end.
int32_t CountTextLines(const char16_t* path);
// Reads one line (the line end kept) into buffer of size bytes, the null included. Null when no
// line was read; noError then tells whether the end of the file was reached (1) or reading failed
// (0).
char* DXReadTextLine(char* buffer, int size, std::FILE* file, int* noError, int lineEndStyle);
// Opens a file by its wide path, for reading bytes. A file of UTF-16 with its byte order mark is
// read as UTF-8 with the UTF-8 mark, so that lines, fields and their bytes stay those of one
// narrow encoding.
std::FILE* DXOpenTextFile(const char16_t* path);

// What the bytes of a text file stand for, as the text filter reads them.
enum class DXTextEncoding { kAnsi, kUtf8, kUtf16LE, kUtf16BE, kNotText };
// The bytes a guess looks at: enough for any text file to show itself.
inline constexpr size_t kDXEncodingHeadBytes = 64 * 1024;
// The encoding of a file by its first bytes (head; wholeFile when that is all of it): a byte
// order mark tells; else UTF-8 when they are UTF-8 and not all ASCII; else the ANSI code page.
// They are not text when they hold a zero byte, or when they are neither UTF-8 nor of the ANSI
// code page and hold control characters other than the tab, the line ends, the form feed, the
// end-of-file mark and the escape.
// An empty file is ANSI (it is told as empty later).
DXTextEncoding GuessDXTextEncoding(std::string_view head, bool wholeFile);
// The guess over a file's first bytes; ANSI when the file cannot be read (the open that follows
// tells it).
DXTextEncoding GuessDXTextFileEncoding(const char16_t* path);
// Whether whole lines of bytes become text without a character replaced: as UTF-8, or in the
// ANSI code page.
bool DXTextConvertsWhole(std::string_view bytes, bool utf8);
