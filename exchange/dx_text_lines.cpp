#include "exchange/dx_text_lines.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

#include "platform/codepage/codepage.h"

namespace {

int gLineEndStyle = kDXLineEndLF;

constexpr int kCountBufferSize = 1023;

std::FILE* OpenBytes(const char16_t* path) {
  if (!path || !*path) return nullptr;
  std::FILE* file = std::fopen(QFile::encodeName(QString::fromUtf16(path)).constData(), "rb");
  // A folder opens as a stream here but reads as nothing: an import of it would end with an
  // empty sheet and no word, so it is refused as a file that cannot be opened.
  struct stat info {};
  if (file && (::fstat(::fileno(file), &info) != 0 || S_ISDIR(info.st_mode))) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

// A read-only stream over bytes it owns, freed when the stream is closed.
struct MemoryStream {
  std::string bytes;
  size_t at = 0;
};

ssize_t ReadMemory(void* cookie, char* buffer, size_t size) {
  auto* m = static_cast<MemoryStream*>(cookie);
  const size_t n = std::min(size, m->bytes.size() - m->at);
  std::memcpy(buffer, m->bytes.data() + m->at, n);
  m->at += n;
  return ssize_t(n);
}

int SeekMemory(void* cookie, off64_t* offset, int whence) {
  auto* m = static_cast<MemoryStream*>(cookie);
  const off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off64_t(m->at)
                                                                   : off64_t(m->bytes.size());
  const off64_t to = base + *offset;
  if (to < 0 || to > off64_t(m->bytes.size())) return -1;
  m->at = size_t(to);
  *offset = to;
  return 0;
}

int CloseMemory(void* cookie) {
  delete static_cast<MemoryStream*>(cookie);
  return 0;
}

// The rest of a UTF-16 file (after its mark) as UTF-8 behind the UTF-8 mark.
std::FILE* Utf16AsUtf8(std::FILE* file, bool bigEndian) {
  QByteArray wide;
  char chunk[1 << 16];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) wide.append(chunk, qsizetype(n));
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return nullptr;
  QStringDecoder decode(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                        QStringConverter::Flag::Stateless);
  const QByteArray utf8 = QString(decode(wide)).toUtf8();
  auto* stream = new MemoryStream;
  stream->bytes.reserve(size_t(utf8.size()) + 3);
  stream->bytes.append("\xEF\xBB\xBF");
  stream->bytes.append(utf8.constData(), size_t(utf8.size()));
  std::FILE* memory = fopencookie(stream, "rb", {ReadMemory, nullptr, SeekMemory, CloseMemory});
  if (!memory) delete stream;
  return memory;
}

// UTF-8 without overlong forms, surrogates or values past U+10FFFF; a sequence cut by the end of
// a head that is not the whole file counts as whole. nonAscii tells whether any byte was >= 0x80.
bool IsUtf8(std::string_view bytes, bool wholeFile, bool* nonAscii) {
  *nonAscii = false;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    const uint8_t c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    *nonAscii = true;
    size_t more;
    uint8_t low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) more = 1;
    else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    for (size_t k = 1; k <= more; ++k) {
      if (i + k >= n) return !wholeFile;
      const uint8_t t = p[i + k];
      if (k == 1 ? (t < low || t > high) : (t < 0x80 || t > 0xBF)) return false;
    }
    i += more + 1;
  }
  return true;
}

// Bytes of the ANSI code page, every two-byte character with a mapping; a lead byte cut by the
// end of a head that is not the whole file counts as whole.
bool IsAnsiText(std::string_view bytes, bool wholeFile) {
  const UINT page = pwcodepage::GetACP();
  size_t end = 0;
  for (size_t i = 0; i < bytes.size();) {
    const size_t step = pwcodepage::IsDBCSLeadByteEx(page, BYTE(bytes[i])) ? 2 : 1;
    if (i + step > bytes.size()) {
      if (wholeFile) return false;
      break;
    }
    i += step;
    end = i;
  }
  bool ok = true;
  pwcodepage::ToUnicode(page, QByteArrayView(bytes.data(), qsizetype(end)), &ok);
  return ok;
}

}  // namespace

int DXLineEndStyle() { return gLineEndStyle; }

void SetDXLineEndStyle(int style) { gLineEndStyle = style; }

std::FILE* DXOpenTextFile(const char16_t* path) {
  std::FILE* file = OpenBytes(path);
  if (!file) return nullptr;
  unsigned char mark[2] = {};
  const size_t n = std::fread(mark, 1, 2, file);
  if (n == 2 && mark[0] == 0xFF && mark[1] == 0xFE) return Utf16AsUtf8(file, false);
  if (n == 2 && mark[0] == 0xFE && mark[1] == 0xFF) return Utf16AsUtf8(file, true);
  std::rewind(file);
  return file;
}

DXTextEncoding GuessDXTextEncoding(std::string_view head, bool wholeFile) {
  const auto byte = [&](size_t i) { return uint8_t(head[i]); };
  if (head.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) return DXTextEncoding::kUtf16LE;
  if (head.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) return DXTextEncoding::kUtf16BE;
  // No text of these encodings holds a zero byte.
  if (head.find('\0') != std::string_view::npos) return DXTextEncoding::kNotText;
  const bool marked = head.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF;
  // The mark says UTF-8; a stray byte after it is replaced, as before.
  if (marked) return DXTextEncoding::kUtf8;
  bool nonAscii = false;
  if (IsUtf8(head, wholeFile, &nonAscii)) return nonAscii ? DXTextEncoding::kUtf8 : DXTextEncoding::kAnsi;
  if (IsAnsiText(head, wholeFile)) return DXTextEncoding::kAnsi;
  // Neither: a text of another code page (a Western one, say) still reads mostly right as before;
  // bytes with control characters that no text holds are no text.
  const bool controls = std::any_of(head.begin(), head.end(), [](char c) {
    const uint8_t b = uint8_t(c);
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A && b != 0x1B) ||
           b == 0x7F;
  });
  return controls ? DXTextEncoding::kNotText : DXTextEncoding::kAnsi;
}

DXTextEncoding GuessDXTextFileEncoding(const char16_t* path) {
  std::FILE* file = OpenBytes(path);
  if (!file) return DXTextEncoding::kAnsi;
  std::string head(kDXEncodingHeadBytes, '\0');
  const size_t n = std::fread(head.data(), 1, head.size(), file);
  head.resize(n);
  const bool whole = std::fgetc(file) == EOF;
  std::fclose(file);
  return GuessDXTextEncoding(head, whole);
}

bool DXTextConvertsWhole(std::string_view bytes, bool utf8) {
  bool nonAscii = false;
  return utf8 ? IsUtf8(bytes, true, &nonAscii) : IsAnsiText(bytes, true);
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
  // A file whose bytes cannot be read is no file of no lines.
  if (std::ferror(file)) {
    std::fclose(file);
    return -1;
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
  return noError ? lines : -1;
}
