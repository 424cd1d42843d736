#pragma once
// What the record tables' tests build their stored bytes from: text and UTF-16 runs, repeats,
// and the sample fields that many records hold (1.0 as a 10-byte real, a text style, a graphic
// element), each in the images' own forms. One using-directive brings in the lot.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/translate/hex.h"
#include "tests/translate/record_tables.h"

namespace pwtest::samples {

using pwtest::ByClass;
using pwtest::Concat;
using pwtest::HexBytes;
using pwtest::Move;
using pwtest::Sized;
using pwtest::SizedRecord;
using pwtest::Trip;

inline std::vector<uint8_t> Text(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}
inline std::vector<uint8_t> Zeros(size_t n) { return std::vector<uint8_t>(n, 0); }
// Little-endian UTF-16 code units.
inline std::vector<uint8_t> Units(const std::u16string& s) {
  std::vector<uint8_t> out;
  for (char16_t c : s) out.insert(out.end(), {uint8_t(c & 0xFF), uint8_t(c >> 8)});
  return out;
}
inline std::vector<uint8_t> Repeat(const std::vector<uint8_t>& b, int n) {
  std::vector<uint8_t> r;
  for (int i = 0; i < n; ++i) r.insert(r.end(), b.begin(), b.end());
  return r;
}

// 1.0 as a Mac extended, a common file's and memory's 10-byte real.
inline const std::vector<uint8_t> kOneMac = HexBytes("3F FF 80 00 00 00 00 00 00 00");
inline const std::vector<uint8_t> kOneCommon = HexBytes("00 00 00 00 00 00 00 80 FF 3F");
inline const std::vector<uint8_t> kOneMemory = HexBytes("00 00 00 00 00 00 F0 3F FF 3F");
// Padding inside a structure, and closing it.
inline const std::vector<uint8_t> kSixInside = HexBytes("FB FB FB FB FB FB");
inline const std::vector<uint8_t> kSixClosing = HexBytes("BB BB BB BB BB BB");

// A text style in the Mac order and in the Windows order (see the shared records' tests).
inline const std::vector<uint8_t> kMacStyle =
    HexBytes("01 02 0C 05 33 44 05 06 07 08 09 0A 0B 0C 11 22 A1 FE A3 A4 B1 B2 B3 B4 B5 B6");
inline const std::vector<uint8_t> kPCStyle = HexBytes(
    "02 01 0C 05 33 44 06 05 08 07 11 22 0C 0B 0A 09 A1 FE A3 A4 00 00 00 00 B1 B2 B3 B4 B5 B6 "
    "00 00");

// A graphic element: attributes 1-6, value7 (1 pt), attributes 8 and 9, size (16, 32),
// attributes 10 and 11, the shadow (offsets -3 and 3), attributes 12-15 in the Mac order; in the
// PC order attributes 1-6, value7, attributes 8-15, size, the reserved u32, the shadow and its
// filler.
inline const std::vector<uint8_t> kMacElement =
    HexBytes("01 02 03 04 05 06 01 00 08 09 00 10 00 20 0A 0B E1 E2 E3 FD 03 E6 0C 0D 0E 0F");
inline const std::vector<uint8_t> kPCElement = HexBytes(
    "01 02 03 04 05 06 00 01 08 09 0A 0B 0C 0D 0E 0F 10 00 20 00 00 00 00 00 E1 E2 E3 FD 03 E6 "
    "CC CC");

}  // namespace pwtest::samples
