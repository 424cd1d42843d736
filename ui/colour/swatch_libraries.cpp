/*
 * Loads swatch files into memory as books and looks up their colours. PrepareColorResources fills
 * a process-wide table through LoadSwatchLibraries, which hands each file to ReadPaletteFile for
 * text palettes or ReadColorBookFile for binary books; both collect entries and pack them with
 * MakeBook into one handle. Lookups go by table index or by the number stored in the book, and
 * FillInfo turns an entry into the form callers receive. The table owns the handles, so one taken
 * from GetColorBook is good only until ResetColorBooks.
 */
#include "ui/colour/swatch_libraries.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/file/data_folder.h"
#include "ui/colour/color_mgr.h"

namespace {

constexpr char kRegistrationName[] = "Registration";
// Includes the terminating zero, so 63 bytes of a name are kept.
constexpr int kNameBytes = 64;
constexpr int kTextBytes = 264;
constexpr uint32_t kTextUnits = 1024;
constexpr int kMaxEntries = 32767;  // the book's count is a 16-bit word
constexpr int kCycleTokens = 20;

struct BookTable {
  // names and books run in parallel: the same index means the same book.
  std::vector<QString> names;
  std::vector<Handle> books;
  // The lookups test an index against this, so it must be brought up to date after books are
  // added.
  int32_t count = 0;
  // Set only once a book has been loaded, so a folder that gave none is tried again.
  bool loaded = false;
};

BookTable& Table() {
  static BookTable table;
  return table;
}

// ANSI bytes cut to at most max bytes without leaving half a double-byte character.
QByteArray CutAnsi(QByteArray bytes, int max) {
  if (bytes.size() <= max) return bytes;
  int at = 0;
  while (at < max) {
    // The walk goes from the start because the second byte of a pair can look like a lead byte.
    // With max 63 and a pair starting at 62, the step would reach 64, so the cut falls at 62.
    const int step = pwcodepage::IsDBCSLeadByte(uint8_t(bytes[at])) ? 2 : 1;
    if (at + step > max) break;
    at += step;
  }
  bytes.truncate(at);
  return bytes;
}

// The entry starts zeroed and at most 63 bytes are copied, so a zero follows the name.
ColorBookEntry MakeEntry(const QByteArray& name) {
  ColorBookEntry e{};
  const QByteArray cut = CutAnsi(name, kNameBytes - 1);
  std::memcpy(e.name, cut.constData(), size_t(cut.size()));
  return e;
}

// An entry holds a colour both as RGB and as CMYK. The form the file gave is stored as it is and
// the other is derived from it; SetCMYK does the same the other way round.
void SetRGB(ColorBookEntry* e, uint16_t r, uint16_t g, uint16_t b) {
  e->red = r, e->green = g, e->blue = b;
  const RGBColor rgb{r, g, b};
  CMYKColor cmyk{};
  SimpleRGBToCMYK(&rgb, &cmyk);
  e->cyan = cmyk.cyan, e->magenta = cmyk.magenta, e->yellow = cmyk.yellow, e->black = cmyk.black;
}

void SetCMYK(ColorBookEntry* e, uint16_t c, uint16_t m, uint16_t y, uint16_t k) {
  e->cyan = c, e->magenta = m, e->yellow = y, e->black = k;
  const CMYKColor cmyk{c, m, y, k};
  RGBColor rgb{};
  SimpleCMYKToRGB(&cmyk, &rgb);
  e->red = rgb.red, e->green = rgb.green, e->blue = rgb.blue;
}

uint16_t ByteTo16(uint8_t b) { return uint16_t(std::trunc(b / 255.0 * 65535)); }
// The reader's numbers are finite; a component outside 0 to 1 is taken at the nearer end.
uint16_t FractionTo16(double v) {
  if (!std::isfinite(v)) return 0;
  // Truncated, not rounded: 0.5 gives 32767, and 1.5 is first brought down to 1 and gives 65535.
  return uint16_t(std::trunc(std::clamp(v, 0.0, 1.0) * 65535));
}

// Packs a book into one block: its number at byte 0, the entry count at byte 2, both
// little-endian, then the entries from kColorBookHeaderSize on. BookEntryCount and
// InfoFromBookColor rely on this layout. Null when there are no entries or no memory; otherwise
// the caller owns the handle.
Handle MakeBook(int16_t number, const std::vector<ColorBookEntry>& entries) {
  if (entries.empty()) return nullptr;
  Handle book = pwml_NewHandleClear(Size(kColorBookHeaderSize + entries.size() * sizeof(ColorBookEntry)));
  if (!book) return nullptr;
  pwbytes::PutU16LE(*book, uint16_t(number));
  pwbytes::PutU16LE(*book + 2, uint16_t(entries.size()));
  std::memcpy(*book + kColorBookHeaderSize, entries.data(), entries.size() * sizeof(ColorBookEntry));
  return book;
}

// Registration takes index 0, so the first colour read from a file is at index 1.
std::vector<ColorBookEntry> StartEntries() { return {MakeEntry(kRegistrationName)}; }

}  // namespace

QString ShownColorName(const char* stored, int maxBytes) {
  // A stored name may fill its field without a zero, so the length is bounded; a negative maxBytes
  // counts as 0.
  const QByteArrayView bytes(stored, qsizetype(strnlen(stored, size_t(std::max(maxBytes, 0)))));
  if (bytes == QByteArrayView(kRegistrationName)) return QStringLiteral("レジストレーション");
  return pwcodepage::ToUnicode(932, bytes);
}

namespace {

// Big-endian reads that never pass the end of the bytes.
class Reader {
 public:
  // Keeps a reference, so the bytes must outlive the reader.
  explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
  bool Skip(uint64_t n) {
    // at_ never passes the end, so the difference is not negative. Testing n against what is left
    // avoids adding a large n to the position.
    if (n > uint64_t(bytes_.size() - at_)) return false;
    at_ += qsizetype(n);
    return true;
  }
  bool U8(uint8_t* v) {
    if (at_ + 1 > bytes_.size()) return false;
    *v = uint8_t(bytes_[at_++]);
    return true;
  }
  bool U16(uint16_t* v) {
    if (at_ + 2 > bytes_.size()) return false;
    *v = pwbytes::GetU16BE(bytes_.constData() + at_);
    at_ += 2;
    return true;
  }
  bool U32(uint32_t* v) {
    if (at_ + 4 > bytes_.size()) return false;
    *v = pwbytes::GetU32BE(bytes_.constData() + at_);
    at_ += 4;
    return true;
  }
  // A 32-bit count of UTF-16 units, then the units; the first 1024 are kept.
  bool Unicode(QString* text) {
    uint32_t count = 0;
    // The whole string must be present, including the units beyond the 1024 that are kept.
    if (!U32(&count) || uint64_t(count) * 2 > uint64_t(bytes_.size() - at_)) return false;
    text->clear();
    for (uint32_t i = 0; i < count && i < kTextUnits; ++i)
      *text += QChar(pwbytes::GetU16BE(bytes_.constData() + at_ + 2 * i));
    // Moves past all the units, kept or not, so the next field starts in the right place.
    at_ += qsizetype(count) * 2;
    return true;
  }
  // A text: a localisation key "$$$..." reads as what follows its last '='. -1 when the string
  // cannot be read, 0 when the text is empty, else 1.
  int Text(QByteArray* out) {
    QString text;
    out->clear();
    if (!Unicode(&text)) return -1;
    // For example, "$$$/colour/red=Red" gives "Red"; a key without '=' gives an empty text.
    if (text.startsWith(QLatin1String("$$$"))) {
      const qsizetype eq = text.lastIndexOf('=');
      text = eq < 0 ? QString() : text.mid(eq + 1);
    }
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    *out = CutAnsi(pwcodepage::FromUnicode(pwcodepage::GetACP(), text), kTextBytes - 1);
    return out->isEmpty() ? 0 : 1;
  }

 private:
  const QByteArray& bytes_;
  qsizetype at_ = 0;
};

// The Lab colour of a book as sRGB bytes.
uint8_t LabChannelByte(double linear) {
  double v = std::fabs(linear);
  // The sRGB transfer curve: a straight line near black and a power above it. A linear 0.5 gives
  // about 0.735, which becomes byte 187.
  v = v > 0.0031308 ? 1.055 * std::pow(v, 1 / 2.4) - 0.055 : 12.92 * v;
  if (v >= 1) v = 1;
  return uint8_t(std::trunc(v * 255));
}

// The first byte is L scaled from 0-100 to 0-255; the other two are a and b shifted by 128, so 128
// is neutral. The colour goes from Lab to XYZ with the D65 white, through the sRGB matrix to
// linear channels, then through LabChannelByte, and SetRGB adds the CMYK form.
void SetLab(ColorBookEntry* e, uint8_t lb, uint8_t ab, uint8_t bb) {
  const double L = lb * 100.0 / 255, a = ab - 128.0, b = bb - 128.0;
  double fy = (L + 16) / 116, fx = a / 500 + fy, fz = fy - b / 200;
  // The inverse of the Lab curve: a cube above the threshold and a straight line below it.
  const auto f = [](double t) {
    const double cube = t * t * t;
    return cube > 0.008856 ? cube : (t - 16.0 / 116) / 7.787;
  };
  const double X = 95.047 * f(fx) / 100, Y = 100.0 * f(fy) / 100, Z = 108.883 * f(fz) / 100;
  const double r = X * 3.240479 + Y * -1.53715 + Z * -0.498535;
  const double g = X * -0.969256 + Y * 1.875992 + Z * 0.041556;
  const double bl = X * 0.055648 + Y * -0.204043 + Z * 1.057311;
  SetRGB(e, ByteTo16(LabChannelByte(r)), ByteTo16(LabChannelByte(g)), ByteTo16(LabChannelByte(bl)));
}

// Token matching of the palette text: blanks skipped, then the characters compared as they stand.
class Tokens {
 public:
  // Keeps a reference, so the text must outlive this object.
  explicit Tokens(const QByteArray& text) : text_(text) {}
  void SkipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n'))
      ++at_;
  }
  bool AtEnd() {
    SkipBlanks();
    return at_ >= text_.size();
  }
  // A prefix test: the character after the token is not looked at, which lets "(" match directly
  // in front of a name. On failure only the blanks have been passed.
  bool Match(const char* token) {
    SkipBlanks();
    const qsizetype n = qsizetype(std::strlen(token));
    if (text_.size() - at_ < n || std::memcmp(text_.constData() + at_, token, size_t(n)) != 0) return false;
    at_ += n;
    return true;
  }
  bool Peek(const char* token) {
    const qsizetype saved = at_;
    const bool found = Match(token);
    at_ = saved;
    return found;
  }
  // A decimal numeral: "nan", "inf" and "infinity" are words of the text, not numbers, and
  // take the path of any other token. A numeral beyond the range of a float keeps its sign at
  // the largest float; one too small for a double is 0.
  bool Number(float* value) {
    SkipBlanks();
    const char* first = text_.constData() + at_;
    const char* last = text_.constData() + text_.size();
    // from_chars does not accept a leading plus, so it is stepped over here.
    const char* start = first < last && *first == '+' ? first + 1 : first;
    const char* digits = start < last && *start == '-' ? start + 1 : start;
    const auto isDigit = [last](const char* p) { return p < last && *p >= '0' && *p <= '9'; };
    // from_chars would also accept "inf" and "nan", so a digit, or a point and a digit, is
    // required first. "-.5" passes; "." and "-" do not.
    if (!isDigit(digits) && !(digits < last && *digits == '.' && isDigit(digits + 1))) return false;
    double v = 0;
    const auto [end, error] = std::from_chars(start, last, v);
    if (end == start) return false;
    // from_chars leaves v alone on this error and does not say whether the numeral was too large
    // or too small.
    if (error == std::errc::result_out_of_range) v = OutOfRange(start, end);
    else if (error != std::errc()) return false;
    *value = float(std::clamp(v, -double(FLT_MAX), double(FLT_MAX)));
    // Counted from first, not start, so a skipped plus is consumed too.
    at_ += end - first;
    return true;
  }
  // The value of a numeral that from_chars finds out of range: by the decimal exponent of its
  // first significant digit, too large or too small.
  static double OutOfRange(const char* start, const char* end) {
    // The numeral is already known to be out of range, so the sign of place plus exponent is
    // enough. "12e400" has place 1 and exponent 400, together 401, so it is too large;
    // "0.001e-400" has place -3, together -403, so it is too small.
    const bool negative = *start == '-';
    const char* p = negative ? start + 1 : start;
    int64_t place = -1;  // the power of ten of the first significant digit
    int64_t whole = 0;
    bool found = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
      if (*p != '0') found = true;
      // Counting starts at the first digit that is not 0, so leading zeros do not raise the place.
      if (found) ++whole;
    }
    if (found) place = whole - 1;
    if (p < end && *p == '.') {
      int64_t fraction = 0;
      for (++p; p < end && *p >= '0' && *p <= '9'; ++p) {
        ++fraction;
        if (!found && *p != '0') {
          found = true;
          place = -fraction;
        }
      }
    }
    int64_t exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
      ++p;
      const bool down = p < end && *p == '-';
      if (p < end && (*p == '-' || *p == '+')) ++p;
      // The cap inside this loop keeps a very long exponent from overflowing.
      for (; p < end && *p >= '0' && *p <= '9'; ++p)
        exponent = std::min<int64_t>(exponent * 10 + (*p - '0'), 1 << 20);
      if (down) exponent = -exponent;
    }
    // Zeros alone have no significant digit and give 0. Number brings HUGE_VAL down to the largest
    // float.
    const double magnitude = found && place + exponent > 0 ? HUGE_VAL : 0.0;
    return negative ? -magnitude : magnitude;
  }
  // After "(": the text up to the next ")".
  QByteArray Name() {
    // Without a closing bracket the rest of the text becomes the name and the position goes to the
    // end.
    const qsizetype close = text_.indexOf(')', at_);
    const qsizetype end = close < 0 ? text_.size() : close;
    const QByteArray name = text_.mid(at_, end - at_);
    at_ = close < 0 ? text_.size() : close + 1;
    return name;
  }
  // Moves to the text or to the end when it is not there.
  void MoveTo(const char* token) {
    // Stops in front of the token, so a later Peek still finds it.
    const qsizetype found = text_.indexOf(token, at_);
    at_ = found < 0 ? text_.size() : found;
  }
  bool MovePast(const char* token) {
    const qsizetype found = text_.indexOf(token, at_);
    // A token that is not there leaves the position as it was.
    if (found < 0) return false;
    at_ = found + qsizetype(std::strlen(token));
    return true;
  }

 private:
  const QByteArray& text_;
  qsizetype at_ = 0;
};

bool HasExtension(const QString& file, const QString& extension) {
  return file.endsWith(extension, Qt::CaseInsensitive);
}

}  // namespace

// Reads the fields strictly in order, so even an unused one has to be consumed. A header that
// breaks off, or an empty prefix or postfix, gives no book; a colour list that breaks off gives a
// book with the colours read so far.
Handle ReadColorBookFile(const QByteArray& bytes, int16_t bookNumber) {
  Reader in(bytes);
  QString skipped;
  QByteArray prefix, postfix;
  if (!in.Skip(8) || !in.Unicode(&skipped) || in.Text(&prefix) <= 0 || in.Text(&postfix) <= 0 ||
      !in.Unicode(&skipped))
    return nullptr;
  uint16_t count = 0, pageSize = 0, pageOffset = 0, space = 0;
  if (!in.U16(&count) || !in.U16(&pageSize) || !in.U16(&pageOffset) || !in.U16(&space)) return nullptr;
  std::vector<ColorBookEntry> entries = StartEntries();
  // The limit counts Registration too, so at most 32766 colours of the file are kept.
  for (uint32_t i = 0; i < count && int(entries.size()) < kMaxEntries; ++i) {
    QByteArray name;
    if (in.Text(&name) < 0) break;
    if (!in.Skip(6)) break;
    ColorBookEntry e{};
    bool ok = true;
    if (space == 0) {
      uint8_t r, g, b;
      ok = in.U8(&r) && in.U8(&g) && in.U8(&b);
      if (ok) SetRGB(&e, ByteTo16(r), ByteTo16(g), ByteTo16(b));
    } else if (space == 2) {
      uint8_t c, m, y, k;
      ok = in.U8(&c) && in.U8(&m) && in.U8(&y) && in.U8(&k);
      // Ink is stored inverted: 0 becomes 65535, full ink, and 255 becomes 0.
      const auto ink = [](uint8_t v) { return uint16_t(std::trunc((1 - v / 255.0) * 65535)); };
      if (ok) SetCMYK(&e, ink(c), ink(m), ink(y), ink(k));
    } else if (space == 7) {
      uint8_t l, a, b;
      ok = in.U8(&l) && in.U8(&a) && in.U8(&b);
      if (ok) SetLab(&e, l, a, b);
    }
    if (!ok) break;
    // Tested only here because the colour bytes of an unnamed record must still be read for the
    // next record to line up.
    if (name.isEmpty()) continue;
    // Prefix "AB ", name "12" and postfix " C" are stored as "AB 12 C", cut to 63 bytes if longer.
    const QByteArray full = CutAnsi(prefix + name + postfix, kNameBytes - 1);
    std::memset(e.name, 0, sizeof e.name);
    std::memcpy(e.name, full.constData(), size_t(full.size()));
    entries.push_back(e);
  }
  return MakeBook(bookNumber, entries);
}

// Operands come before their operator, as in PostScript: numbers pile up in a list and an operator
// takes its colour from the end of it. Each pass of the outer loop is one cycle with a new list,
// ended by a break or by the token limit.
Handle ReadPaletteFile(const QByteArray& bytes, int16_t bookNumber) {
  const QByteArray text = bytes;  // the reader keeps a reference; terminated after the last byte
  Tokens t(text);
  if (!t.MovePast("%AI5_BeginPalette")) return nullptr;
  // The result is not needed: without a "Pb" the position stays right after the begin marker.
  t.MovePast("Pb");
  if (t.AtEnd()) return nullptr;
  std::vector<ColorBookEntry> entries = StartEntries();
  QByteArray name;
  // The name lives outside the cycle and is emptied once a colour has used it, so a later colour
  // without a name gets a blank one, not its predecessor's.
  const auto append = [&](ColorBookEntry e) {
    const QByteArray cut = CutAnsi(name, kNameBytes - 1);
    std::memset(e.name, 0, sizeof e.name);
    std::memcpy(e.name, cut.constData(), size_t(cut.size()));
    if (int(entries.size()) < kMaxEntries) entries.push_back(e);
    name.clear();
  };
  while (!t.AtEnd() && !t.Peek("%AI5_EndPalette")) {
    std::vector<float> operands;
    for (int token = 0; token < kCycleTokens && !t.AtEnd(); ++token) {
      const size_t n = operands.size();
      // op(1) is the last operand. n must be checked first, since a larger argument would index
      // outside the list.
      const auto op = [&](size_t fromEnd) { return double(operands[n - fromEnd]); };
      float number = 0;
      if (t.Number(&number)) {
        operands.push_back(number);
        continue;
      }
      if (t.Match("(")) {
        name = t.Name();
        continue;
      }
      ColorBookEntry e{};
      if (t.Match("Xk")) {
        // Two operands follow the inks, so op(6) is cyan and op(3) is black.
        if (n < 6) break;
        SetCMYK(&e, FractionTo16(op(6)), FractionTo16(op(5)), FractionTo16(op(4)), FractionTo16(op(3)));
      } else if (t.Match("Xa")) {
        if (n < 3) break;
        SetRGB(&e, FractionTo16(op(3)), FractionTo16(op(2)), FractionTo16(op(1)));
      } else if (t.Match("Xx")) {
        // The last operand chooses the model: 1 takes RGB from op(5) to op(3), 0 takes CMYK from
        // op(6) to op(3).
        if (n >= 5 && op(1) == 1) SetRGB(&e, FractionTo16(op(5)), FractionTo16(op(4)), FractionTo16(op(3)));
        else if (n >= 6 && op(1) == 0)
          SetCMYK(&e, FractionTo16(op(6)), FractionTo16(op(5)), FractionTo16(op(4)), FractionTo16(op(3)));
        else break;
      } else if (t.Match("Xs") || t.Match("Pc") || t.Match("Pn") || t.Match("Bb") || t.Match("Bg")) {
        // These operators end the cycle without storing a colour. The token has been consumed, so
        // the outer loop moves on.
        break;
      } else if (t.Match("g")) {
        if (n == 0) break;
        continue;
      } else if (t.Match("k")) {
        if (n < 4) break;
        SetCMYK(&e, FractionTo16(op(4)), FractionTo16(op(3)), FractionTo16(op(2)), FractionTo16(op(1)));
      } else if (t.Match("x")) {
        // One operand follows the inks. In "0 0.5 1 0 (Orange) 0 x", op(5) to op(2) are 0, 0.5, 1
        // and 0, so magenta becomes 32767 and yellow 65535.
        if (n < 5) break;
        SetCMYK(&e, FractionTo16(op(5)), FractionTo16(op(4)), FractionTo16(op(3)), FractionTo16(op(2)));
      } else {
        // An unknown token ends the reading: the jump to the end marker, or to the end of the
        // text, stops the outer loop, which would otherwise meet the same token again and again.
        // Colours already stored are kept.
        t.MoveTo("%AI5_EndPalette");
        break;
      }
      append(e);
    }
  }
  return MakeBook(bookNumber, entries);
}

// Adds to the table without clearing it and returns how many books this call added. A book's
// number is its index in the table, so it depends on the order: extensions as listed below, file
// names sorted within each. Two .ai files and one .acb file loaded into an empty table get 0, 1
// and 2.
int32_t LoadSwatchLibraries(const QString& folder) {
  BookTable& table = Table();
  const QDir dir(folder);
  const QStringList files = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
  int32_t loaded = 0;
  for (const char* extension : {".ai", ".acb", ".pwc"}) {
    const bool palette = std::strcmp(extension, ".ai") == 0;
    for (const QString& file : files) {
      if (!HasExtension(file, QLatin1String(extension))) continue;
      QFile f(dir.filePath(file));
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QByteArray bytes = f.readAll();
      const int16_t number = int16_t(table.books.size());
      Handle book = palette ? ReadPaletteFile(bytes, number) : ReadColorBookFile(bytes, number);
      // A file that gives no book takes no number, so the numbering has no gaps.
      if (!book) continue;
      table.books.push_back(book);
      table.names.push_back(file.left(file.lastIndexOf('.')));
      ++loaded;
    }
  }
  table.count = int32_t(table.books.size());
  return loaded;
}

// The colour directory is read at every call, the swatch folder only until it has given a book.
// The result is 1 even when no book was found.
int32_t PrepareColorResources() {
  ReadColorDirectory();
  BookTable& table = Table();
  if (!table.loaded) {
    const QString folder = pwfile::DataFolder() + QStringLiteral("/Color Swatches/");
    if (LoadSwatchLibraries(folder) > 0) table.loaded = true;
  }
  table.count = int32_t(table.books.size());
  return 1;
}

// Frees the books and puts a fresh table in place, with loaded false, so the next
// PrepareColorResources reads the folder again. Handles given out earlier must not be used after
// this.
void ResetColorBooks() {
  BookTable& table = Table();
  for (Handle book : table.books) pwml_DisposeHandle(book);
  table = BookTable{};
}

Handle GetColorBook(int32_t index) {
  const BookTable& table = Table();
  return index >= 0 && index < table.count ? table.books[size_t(index)] : nullptr;
}

QString GetColorBookName(int32_t index) {
  const BookTable& table = Table();
  return index >= 0 && index < table.count ? table.names[size_t(index)] : QString();
}

int32_t GetColorBookCount() { return Table().count; }

uint16_t GetColorBookNumber(int32_t index) {
  Handle book = GetColorBook(index);
  return book ? pwbytes::GetU16LE(*book) : uint16_t(0);
}

// 0 means the first book as well as no match; GetColorBookByNumber tells the two apart by
// returning null.
int32_t FindColorBook(uint16_t bookNumber) {
  for (int32_t i = 0; i < Table().count; ++i)
    if (GetColorBookNumber(i) == bookNumber) return i;
  return 0;
}

Handle GetColorBookByNumber(uint16_t bookNumber) {
  for (int32_t i = 0; i < Table().count; ++i)
    if (GetColorBookNumber(i) == bookNumber) return GetColorBook(i);
  return nullptr;
}

namespace {

// The entries a handle holds, by their size: a book's count is believed only as far as its bytes go.
int32_t BookEntryCount(Handle book) {
  if (!book || !*book || pwml_GetHandleSize(book) < kColorBookHeaderSize) return 0;
  const int32_t stored = pwbytes::GetU16LE(*book + 2);
  // A stored count of 10 in a block with room for 4 entries gives 4, so an index below the result
  // lies inside the block.
  const int32_t fits = int32_t((pwml_GetHandleSize(book) - kColorBookHeaderSize) / sizeof(ColorBookEntry));
  return std::min(stored, fits);
}

// The handle is an array of NamedColorInfo records, and the whole record at index must lie inside
// it. The product is taken in 64 bits, so a large index cannot overflow it.
bool HoldsNamedColor(Handle info, int32_t index) {
  return info && *info && index >= 0 &&
         (int64_t(index) + 1) * int64_t(sizeof(NamedColorInfo)) <= int64_t(pwml_GetHandleSize(info));
}

void FillInfo(ColorBookInfo* info, const ColorBookEntry& e, uint16_t book, uint16_t number) {
  info->rgb = RGBColor{e.red, e.green, e.blue};
  info->cmyk = CMYKColor{e.cyan, e.magenta, e.yellow, e.black};
  std::memcpy(info->name, e.name, sizeof e.name);
  info->name[sizeof e.name - 1] = 0;  // a stored name may lack its terminator
  info->book = book;
  info->number = number;
  info->color = ColorRecord{Record16ToChannel(e.red),  Record16ToChannel(e.green),   Record16ToChannel(e.blue),
                            Record16ToChannel(e.cyan), Record16ToChannel(e.magenta), Record16ToChannel(e.yellow),
                            Record16ToChannel(e.black), kColorKindBook};
}

}  // namespace

// Returns 0 whether or not the colour exists; info is left untouched when it does not.
int16_t InfoFromNamedColor(ColorBookInfo* info, Handle namedColors, int32_t index) {
  if (!info || !HoldsNamedColor(namedColors, index)) return 0;
  const SignedByte state = pwml_HGetState(namedColors);
  pwml_HLock(namedColors);
  NamedColorInfo named;
  std::memcpy(&named, *namedColors + index * sizeof(NamedColorInfo), sizeof named);
  FillInfo(info, named.entry, named.bookNumber, named.colorNumber);
  pwml_HSetState(namedColors, state);
  return 0;
}

void InfoFromBookColor(ColorBookInfo* info, uint16_t bookNumber, int32_t index) {
  Handle book = GetColorBookByNumber(bookNumber);
  if (!info || index < 0 || index >= BookEntryCount(book)) return;
  ColorBookEntry e;
  std::memcpy(&e, *book + kColorBookHeaderSize + index * sizeof(ColorBookEntry), sizeof e);
  // Colour numbers start at 1, so index 0 is stored as 1. IsLibraryColor takes a number of 0 as no
  // library colour.
  FillInfo(info, e, bookNumber, uint16_t(index + 1));
}

// Clears info first, so a failed lookup leaves zeros where InfoFromBookColor would leave the old
// contents. Here 0 is success and 1 is failure.
int16_t InfoFromBookColorChecked(ColorBookInfo* info, uint16_t bookNumber, int32_t index) {
  if (!info) return 1;
  *info = ColorBookInfo{};
  Handle book = GetColorBookByNumber(bookNumber);
  if (!book || index < 0 || index >= BookEntryCount(book)) return 1;
  InfoFromBookColor(info, bookNumber, index);
  return 0;
}

bool IsLibraryColor(Handle namedColors, int32_t index) {
  if (!HoldsNamedColor(namedColors, index)) return false;
  NamedColorInfo named;
  std::memcpy(&named, *namedColors + index * sizeof(NamedColorInfo), sizeof named);
  return named.bookNumber != 0 && named.colorNumber != 0;
}

// name needs room for a whole name field, as that many bytes are copied however short the name is.
// A missing colour gives an empty string, and the result is 1 either way.
int32_t GetNamedColorName(Handle namedColors, int32_t index, char* name) {
  if (!name) return 1;
  name[0] = 0;
  if (!HoldsNamedColor(namedColors, index)) return 1;
  ColorBookInfo info{};
  InfoFromNamedColor(&info, namedColors, index);
  std::memcpy(name, info.name, sizeof info.name);
  return 1;
}

// Unpacks a 16-bit key: the top bit must be set, the next three choose a book from 2000 to 2007,
// and the low twelve hold the colour number counted from 1. 0x9005 means book 2001 and index 4;
// low bits of 0 give index -1 and fail. The key decodes only if that book is loaded and has the
// entry. On failure both outputs are -1 and the result is 1.
int16_t DecodeColorKey(uint16_t key, int16_t* bookNumber, int16_t* colorIndex) {
  int16_t book = -1, color = -1, status = 1;
  if (key & 0x8000) {
    const int16_t number = int16_t(((key >> 12) & 7) + 2000);
    const int16_t index = int16_t((key & 0x0FFF) - 1);
    if (index >= 0 && index < BookEntryCount(GetColorBookByNumber(uint16_t(number)))) {
      book = number, color = index, status = 0;
    }
  }
  if (bookNumber) *bookNumber = book;
  if (colorIndex) *colorIndex = color;
  return status;
}

// name is written only when the key decodes, and it must have room for a whole name field.
int32_t GetKeyedColorName(const NamedColorKey* key, char* name) {
  if (!key || !name) return 1;
  int16_t book = -1, index = -1;
  const int16_t status = DecodeColorKey(key->key, &book, &index);
  if (status != 0) return status;
  ColorBookInfo info{};
  InfoFromBookColor(&info, uint16_t(book), index);
  std::memcpy(name, info.name, sizeof info.name);
  return 1;
}
