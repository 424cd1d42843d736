#pragma once
// The core's international records for tests: locale 0x0411 and a tokenizer resource
// (MISC_RESOURCE 514) made here, with the number parts the program ships.
#include <cstring>

#include <QByteArray>

#include "core/intl.h"
#include "platform/bytes.h"
#include "platform/locale/locale.h"
#include "platform/resources/resources.h"

namespace pwtest {

inline constexpr int kNumberPartsOffset = 64;

// The number parts table: version, 31 two-byte characters from index 1, then the plus, minus
// and unsigned exponent strings (count - 1, big-endian, and ten two-byte characters each).
inline QByteArray NumberPartsTable() {
  QByteArray t(172, '\0');
  auto* p = reinterpret_cast<uint8_t*>(t.data());
  pwbytes::PutU16BE(p, 1);
  auto part = [&](int index, char c) { p[2 + 2 * (index - 1) + 1] = uint8_t(c); };
  part(9, '-');
  part(14, '.');
  part(10, ',');
  auto exponent = [&](int at, const char* text) {
    const int n = int(std::strlen(text));
    pwbytes::PutU16BE(p + at, uint16_t(n - 1));
    for (int i = 0; i < n; ++i) p[at + 2 + 2 * i + 1] = uint8_t(text[i]);
  };
  exponent(64, "E+");
  exponent(86, "E-");
  exponent(108, "E");
  return t;
}

inline QByteArray MiscResourceImage() {
  QByteArray image(kNumberPartsOffset, '\0');
  pwbytes::PutU32LE(image.data() + 36, kNumberPartsOffset);
  image += NumberPartsTable();
  return image;
}

// Installs the records for the life of the object.
class IntlRecords {
 public:
  explicit IntlRecords(QByteArray misc = MiscResourceImage()) {
    pwresources::SetResourceHook(
        [misc](const QString& type, int32_t id) -> std::optional<QByteArray> {
          if (type == QStringLiteral("MISC_RESOURCE") && id == 514) return misc;
          return std::nullopt;
        });
    pwlocale::SetUserDefaultLCID(0x0411);
    SetupCoreIntlStructures();
  }
  ~IntlRecords() {
    DisposeIntlStructures();
    pwresources::SetResourceHook(nullptr);
  }
  IntlRecord0* Record0() { return reinterpret_cast<IntlRecord0*>(*GetIntlHandle(0)); }
};

}  // namespace pwtest
