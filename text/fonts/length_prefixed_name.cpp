/*
 * Converts a counted byte string into a counted UTF-16 one, limiting the count first to the bytes
 * present and then to the room in out.
 */
#include "text/fonts/length_prefixed_name.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>

#include "platform/codepage/codepage.h"

namespace {
constexpr unsigned kShiftJis = 932;
constexpr unsigned kMacJapanese = 10001;
}  // namespace

int16_t ConvertLengthPrefixedName(const uint8_t* source, int32_t sourceSize, int32_t size, char16_t* out) {
  if (!out || size < 2) return 0;
  out[0] = 0;
  // The count itself takes one unit, so size 10 leaves room for 4 characters.
  const int32_t capacity = size / 2 - 1;
  if (!source || sourceSize < 1) return 0;
  const int32_t length = std::min<int32_t>(source[0], sourceSize - 1);
  const QByteArrayView bytes(reinterpret_cast<const char*>(source + 1), length);
  QString text = pwcodepage::ToUnicode(kShiftJis, bytes);
  // An equal count means no two bytes joined into one character.
  if (text.size() >= length) text = pwcodepage::ToUnicode(kMacJapanese, bytes);
  const int32_t units = std::min<int32_t>(int32_t(text.size()), capacity);
  out[0] = char16_t(units);
  for (int32_t i = 0; i < units; ++i) out[1 + i] = char16_t(text.at(i).unicode());
  return int16_t(units);
}
