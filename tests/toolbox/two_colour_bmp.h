#pragma once
// A small BMP file made byte by byte for the tests of loading, saving and importing.
#include <QByteArray>

#include "platform/bytes.h"

namespace bmptest {

// A one-bit file of two colours that are neither black nor white, bottom-up, 5 by 3 pixels.
inline QByteArray TwoColourFile() {
  QByteArray f(74, '\0');
  auto* p = reinterpret_cast<uint8_t*>(f.data());
  p[0] = 'B';
  p[1] = 'M';
  pwbytes::PutU32LE(p + 2, 74);
  pwbytes::PutU32LE(p + 10, 62);
  pwbytes::PutU32LE(p + 14, 40);
  pwbytes::PutU32LE(p + 18, 5);
  pwbytes::PutU32LE(p + 22, 3);
  pwbytes::PutU16LE(p + 26, 1);
  pwbytes::PutU16LE(p + 28, 1);
  pwbytes::PutU32LE(p + 34, 12);
  pwbytes::PutU32LE(p + 46, 2);
  pwbytes::PutU32LE(p + 54, 0x102030);  // entry 0
  pwbytes::PutU32LE(p + 58, 0xE0D0C0);  // entry 1
  p[62] = 0xA0;  // bottom row: 1 0 1 0 0
  p[66] = 0x50;  // 0 1 0 1 0
  p[70] = 0xF8;  // top row: 1 1 1 1 1
  return f;
}

}  // namespace bmptest
