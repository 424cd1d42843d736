#include "exchange/dx_text_lines.h"

#include <QFile>
#include <QString>

namespace {

int gLineEndStyle = kDXLineEndLF;

constexpr int kCountBufferSize = 1023;

}  // namespace

int DXLineEndStyle() { return gLineEndStyle; }

void SetDXLineEndStyle(int style) { gLineEndStyle = style; }

std::FILE* DXOpenTextFile(const char16_t* path) {
  if (!path || !*path) return nullptr;
  return std::fopen(QFile::encodeName(QString::fromUtf16(path)).constData(), "rb");
}

char* DXReadTextLine(char* buffer, int size, std::FILE* file, int* noError, int lineEndStyle) {
  if (noError) *noError = 1;
  if (!buffer || size <= 0 || !file) return nullptr;
  if (lineEndStyle != kDXLineEndCR) {
    char* line = std::fgets(buffer, size, file);
    if (!line && noError) *noError = std::ferror(file) ? 0 : 1;
    return line;
  }
  int n = 0;
  while (n < size - 1) {
    const int c = std::fgetc(file);
    if (c == EOF) break;
    buffer[n++] = char(c);
    if (c == '\r') break;
  }
  buffer[n] = '\0';
  if (n == 0 && size > 1) {
    if (noError) *noError = std::ferror(file) ? 0 : 1;
    return nullptr;
  }
  return buffer;
}

int32_t CountTextLines(const char16_t* path) {
  std::FILE* file = DXOpenTextFile(path);
  if (!file) return -1;
  // The style: a carriage return not followed by a line feed ends lines alone. A byte 255 ends
  // the look as the end of the file does.
  int c = 0;
  while ((c = std::fgetc(file)) != EOF && c != '\r' && c != 0xFF) {
  }
  gLineEndStyle = kDXLineEndLF;
  if (c == '\r') {
    const int next = std::fgetc(file);
    if (next != '\n') gLineEndStyle = kDXLineEndCR;
  }
  std::rewind(file);
  char buffer[kCountBufferSize];
  int32_t lines = 0;
  int noError = 1;
  while (DXReadTextLine(buffer, kCountBufferSize, file, &noError, gLineEndStyle)) ++lines;
  std::fclose(file);
  return lines;
}
