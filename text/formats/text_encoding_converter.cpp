/*
 * Converts 8-bit and 16-bit text to UTF-8 and UTF-8 to 16-bit text, going through QString, and
 * hands the conversions to a translation core. A converter's constructor fixes the kind of source
 * text; BindConversionFunctors then picks the matching methods, wraps them as callables and passes
 * them to the installers held in gInstallers. SetTextConverterInstallers must therefore have
 * supplied both installers first. Old length-prefixed strings take a separate path through
 * PStringToWideText.
 */
#include "text/formats/text_encoding_converter.h"

#include <algorithm>
#include <cstring>

#include <QByteArray>
#include <QString>

#include "platform/bytes.h"
#include "platform/codepage/codepage.h"

namespace {

constexpr UINT kShiftJISCodePage = 932;
constexpr UINT kAnsiCodePage = 0;       // CP_ACP
constexpr UINT kMacintoshCodePage = 2;  // CP_MACCP

TextConverterInstallers gInstallers;

// Text with double-byte characters is Shift-JIS; other text is in the platform's own page.
UINT SourceCodePage(const char* source, uint32_t length, bool windows) {
  // Asks only for the character count. Fewer characters than bytes means that some bytes paired
  // up: 4 bytes that give 3 characters are taken as Shift-JIS, while 4 that give 4, or a count of
  // 0 for a failure, fall to the platform's page.
  const int chars = pwcodepage::MultiByteToWideChar(kShiftJISCodePage, 0, source, int(length),
                                                    nullptr, 0);
  if (chars > 0 && uint32_t(chars) < length) return kShiftJISCodePage;
  return windows ? kAnsiCodePage : kMacintoshCodePage;
}

QString EightBitText(const char* source, uint32_t length, bool windows) {
  return pwcodepage::ToUnicode(SourceCodePage(source, length, windows),
                               QByteArrayView(source, qsizetype(length)));
}

QString WideText(const char* source, uint32_t chars) {
  QString text(qsizetype(chars), Qt::Uninitialized);
  // A byte copy, since the source need not be aligned for 16-bit access.
  std::memcpy(text.data(), source, size_t(chars) * 2);
  return text;
}

// UTF-8 cut at capacity; the NUL only when it fits.
uint32_t PutUTF8(const QByteArray& utf8, char* destination, uint32_t capacity) {
  // The result leaves out the NUL: 5 bytes into a capacity of 5 get no NUL, into 6 they do, and
  // both return 5.
  const uint32_t n = std::min<uint32_t>(uint32_t(utf8.size()), capacity);
  if (n > 0) std::memmove(destination, utf8.constData(), n);
  if (n < capacity) destination[n] = 0;
  return n;
}

// Stands in as the to-UTF-8 conversion of wide and old sources; the caller's status and written
// count stay as they were.
void DoNothing(char*, uint32_t, char*, uint32_t, int32_t*, uint32_t*) {}

// The file conversion in the place of the wide one: its status is not passed on.
struct FileTextAsWide {
  PWTextConverter* converter;
  void operator()(char* source, uint32_t length, char* destination, uint32_t capacity,
                  uint32_t* written) const {
    int32_t status = 0;
    converter->ConvertFileToUTF8(source, length, destination, capacity, &status, written);
  }
};

}  // namespace

TextConverterInstallers SetTextConverterInstallers(const TextConverterInstallers& installers) {
  const TextConverterInstallers old = gInstallers;
  gInstallers = installers;
  return old;
}

PWTextConverter::PWTextConverter() = default;

PWTextConverter::PWTextConverter(int32_t kind) : kind_(kind) {}

// Code 60 on Windows means 16-bit text; other codes below 70, and 60 on another platform, mean
// 8-bit text. Codes from 70 up keep the UTF-8 defaults.
PWTextConverter::PWTextConverter(int32_t versionCode, int32_t platform) {
  if (versionCode >= kUTF8VersionCode) return;
  const bool windows = platform == kWindowsPlatform;
  kind_ = windows ? kWindowsSourceText : kMacintoshSourceText;
  if (windows && versionCode == kWideSourceVersionCode) wideSource_ = true;
  else oldSource_ = true;
}

PWTextConverter::~PWTextConverter() = default;

// Measures by doing the whole conversion; the count leaves out a NUL. Wide text is measured to its
// full length, past a NUL at which ConvertWCharToUTF8 would stop, so the result can be larger than
// what that writes.
void PWTextConverter::RequiredBufferBytesForTextConversion(char* source, uint32_t length,
                                                           uint32_t* required, uint32_t* second) {
  if (required) *required = 0;
  if (second) *second = 1;
  if (length == 0 || !source) return;
  QString text;
  if (wideSource_) text = WideText(source, length / 2);
  else if (kind_ == kUTF8SourceText) text = QString::fromUtf8(source, qsizetype(length));
  else text = EightBitText(source, length, kind_ == kWindowsSourceText);
  if (required) *required = uint32_t(text.toUtf8().size());
}

void PWTextConverter::ConvertFileToUTF8(char* source, uint32_t length, char* destination,
                                        uint32_t capacity, int32_t* status, uint32_t* written) {
  if (written) *written = 0;
  if (length == 0 || !source) return;
  const QByteArray utf8 = EightBitText(source, length, kind_ == kWindowsSourceText).toUtf8();
  const uint32_t n = destination ? PutUTF8(utf8, destination, capacity) : 0;
  if (written) *written = n;
  if (status) *status = kConvertedToUTF8;
}

void PWTextConverter::ConvertUTF8ToUTF8(char* source, uint32_t length, char* destination,
                                        uint32_t capacity, int32_t* status, uint32_t* written) {
  const uint32_t n = destination && source ? std::min(length, capacity) : 0;
  // memmove allows source and destination to overlap. No NUL is added.
  if (n > 0) std::memmove(destination, source, n);
  if (status) *status = kConvertedToUTF8;
  if (written) *written = n;
}

void PWTextConverter::ConvertUTF8ToWChar(char* source, uint32_t length, char* destination,
                                         uint32_t capacity, int32_t* status, uint32_t* written) {
  if (written) *written = 0;
  if (status) *status = kConvertedToWide;
  if (length == 0 || !source || !destination) return;
  const QString text = QString::fromUtf8(source, qsizetype(length));
  // Capacity and written count are in bytes: a capacity of 7 holds 3 UTF-16 units, reported as 6,
  // and no NUL is added.
  const uint32_t chars = std::min<uint32_t>(uint32_t(text.size()), capacity / 2);
  std::memmove(destination, text.constData(), size_t(chars) * 2);
  if (written) *written = 2 * chars;
}

void PWTextConverter::ConvertWCharToUTF8(char* source, uint32_t length, char* destination,
                                         uint32_t capacity, uint32_t* written) {
  if (written) *written = 0;
  if (length == 0 || !source || !destination) return;
  // The text ends at its NUL; a field without one ends with the field.
  const uint32_t limit = length >= 2 ? length / 2 : 1;
  uint32_t chars = 0;
  while (chars < limit && pwbytes::GetU16LE(source + 2 * chars) != 0) ++chars;
  const uint32_t n = PutUTF8(WideText(source, chars).toUtf8(), destination, capacity);
  if (written) *written = n;
}

bool PWTextConverter::BindConversionFunctors() {
  // Both installers are checked before either is called, so a false result has installed nothing.
  if (!gInstallers.installTextConverters || !gInstallers.installWideTextConverter) return false;
  const RequiredSizeFunctor required(this, &PWTextConverter::RequiredBufferBytesForTextConversion);
  const TextConversionFunctor fromUTF8(this, &PWTextConverter::ConvertUTF8ToWChar);
  const WideTextFunctor wchar(this, &PWTextConverter::ConvertWCharToUTF8);
  if (wideSource_ || oldSource_) {
    gInstallers.installTextConverters(required, TextConversionFunctor(&DoNothing), fromUTF8);
    // Old sources hold 8-bit text, so the file conversion serves in the wide slot.
    if (wideSource_) gInstallers.installWideTextConverter(true, wchar);
    else gInstallers.installWideTextConverter(true, WideTextFunctor(FileTextAsWide{this}));
  } else if (kind_ == kUTF8SourceText) {
    gInstallers.installTextConverters(
        required, TextConversionFunctor(this, &PWTextConverter::ConvertUTF8ToUTF8), fromUTF8);
    gInstallers.installWideTextConverter(true, wchar);
  } else {
    gInstallers.installTextConverters(
        required, TextConversionFunctor(this, &PWTextConverter::ConvertFileToUTF8), fromUTF8);
    gInstallers.installWideTextConverter(false, wchar);
  }
  return true;
}

void PStringToWideText(const unsigned char* source, int32_t capacity, void* destination) {
  if (!destination || capacity <= 0) return;
  auto* out = static_cast<uint8_t*>(destination);
  // Clearing first makes a null source read as a count of 0.
  std::memset(out, 0, size_t(capacity));
  if (!source || capacity < 2) return;
  const QString text = EightBitText(reinterpret_cast<const char*>(source + 1), source[0], false);
  int32_t count = int32_t(text.size());
  // The 2 bytes of the count come out of the capacity: with 10 bytes and 6 characters, 14 would be
  // needed, so the count is cut to 4.
  if (2 * count + 2 > capacity) count = capacity / 2 - 1;
  pwbytes::PutU16LE(out, uint16_t(count));
  for (int32_t i = 0; i < count; ++i) pwbytes::PutU16LE(out + 2 + 2 * i, text.at(i).unicode());
}
