#pragma once
// Lines of text files as the text filters read them. CountTextLines settles the line-end style of
// a file first and keeps it, process-wide, for DXReadTextLine.
#include <cstdint>
#include <cstdio>

// Lines end with a carriage return alone, or with a line feed.
inline constexpr int kDXLineEndCR = 0;
inline constexpr int kDXLineEndLF = 1;

// The style the last CountTextLines settled.
int DXLineEndStyle();
void SetDXLineEndStyle(int style);

// The number of lines, -1 when the file cannot be opened.
int32_t CountTextLines(const char16_t* path);
// Reads one line (the line end kept) into buffer of size bytes, the null included. Null when no
// line was read; noError then tells whether the end of the file was reached (1) or reading failed
// (0).
char* DXReadTextLine(char* buffer, int size, std::FILE* file, int* noError, int lineEndStyle);
// Opens a file by its wide path, for reading bytes.
std::FILE* DXOpenTextFile(const char16_t* path);
