#pragma once
// The document's header/footer record (688 bytes) as the sheet and its pages read and write it:
// the fields by byte offset, the bits of its flags and the date and time codes of its format
// word. Every byte not named here is kept as it stands.
#include <cstdint>
#include <cstring>

inline constexpr int kHFRecordSize = 688;

// Offsets in the record.
inline constexpr int kHFOffsetFlags = 0;           // u32
inline constexpr int kHFOffsetKind = 8;            // u8, 64 at creation
inline constexpr int kHFOffsetAlignment = 9;       // u8: 0x21 left, 0x22 centred, 0x24 right
inline constexpr int kHFOffsetCreated = 16;        // f64, seconds of the Macintosh clock
inline constexpr int kHFOffsetFormatWord = 26;     // u16: bits 8-11 date code, 12-14 time code
inline constexpr int kHFOffsetStyle = 528;         // the 32-byte text style
inline constexpr int kHFOffsetFontNumber = 528;    // i16
inline constexpr int kHFOffsetSize = 530;          // u8, points
inline constexpr int kHFOffsetFace = 531;          // u8, face bits
inline constexpr int kHFOffsetColorIndex = 533;    // u8, into the document's colour table
inline constexpr int kHFOffsetPitchFamily = 558;   // u16: pitch-and-family high, character set low
inline constexpr int kHFOffsetFaceName = 560;      // 32 UTF-16 units, zero-terminated
inline constexpr int kHFStyleSize = 32;
inline constexpr int kHFFaceNameUnits = 32;

// Bits of the flags.
inline constexpr uint32_t kHFBarePageNumber = 0x1;
inline constexpr uint32_t kHFWordPageNumber = 0x2;
inline constexpr uint32_t kHFPgPageNumber = 0x4;
inline constexpr uint32_t kHFCountPageNumber = 0x8;
inline constexpr uint32_t kHFPageStyleBits = 0xF;
inline constexpr uint32_t kHFFlagNoPageNumber = 0x10;
inline constexpr uint32_t kHFFlagPageNumberLast = 0x20;
inline constexpr uint32_t kHFFlagFirstPage = 0x40;
inline constexpr uint32_t kHFFlagFileTitle = 0x100;
inline constexpr uint32_t kHFFlagFilePath = 0x200;
inline constexpr uint32_t kHFFlagNoFile = 0x400;
inline constexpr uint32_t kHFTopLeft = 0x1000;
inline constexpr uint32_t kHFTopCentre = 0x2000;
inline constexpr uint32_t kHFTopRight = 0x4000;
inline constexpr uint32_t kHFBottomLeft = 0x20000;
inline constexpr uint32_t kHFBottomCentre = 0x40000;
inline constexpr uint32_t kHFBottomRight = 0x80000;
inline constexpr uint32_t kHFPositionMask = 0xFF000;
inline constexpr uint32_t kHFFlagDatePrinted = 0x100000;
inline constexpr uint32_t kHFFlagDateSaved = 0x200000;
inline constexpr uint32_t kHFFlagDateCreated = 0x400000;
inline constexpr uint32_t kHFFlagNoDateTime = 0x800000;

inline constexpr uint8_t kHFAlignLeft = 0x21;
inline constexpr uint8_t kHFAlignCentre = 0x22;
inline constexpr uint8_t kHFAlignRight = 0x24;

// Date codes 0 (none) to 14 (the locale's own), 15 read as "on, none chosen"; time codes 0 to 6.
inline constexpr int kHFDateLocale = 14;
inline constexpr int kHFDateUnchosen = 15;
inline constexpr int kHFTimeLocale = 6;

inline uint32_t HFFlags(const uint8_t* r) {
  uint32_t v;
  std::memcpy(&v, r + kHFOffsetFlags, 4);
  return v;
}
inline void SetHFFlags(uint8_t* r, uint32_t v) { std::memcpy(r + kHFOffsetFlags, &v, 4); }
inline uint16_t HFFormatWord(const uint8_t* r) { return uint16_t(r[kHFOffsetFormatWord] | (r[kHFOffsetFormatWord + 1] << 8)); }
inline void SetHFFormatWord(uint8_t* r, uint16_t v) {
  r[kHFOffsetFormatWord] = uint8_t(v);
  r[kHFOffsetFormatWord + 1] = uint8_t(v >> 8);
}
inline int HFDateCode(const uint8_t* r) { return (HFFormatWord(r) >> 8) & 0xF; }
inline int HFTimeCode(const uint8_t* r) { return (HFFormatWord(r) >> 12) & 0x7; }
inline void SetHFDateCode(uint8_t* r, int code) {
  SetHFFormatWord(r, uint16_t((HFFormatWord(r) & ~0x0F00u) | ((unsigned(code) & 0xF) << 8)));
}
inline void SetHFTimeCode(uint8_t* r, int code) {
  SetHFFormatWord(r, uint16_t((HFFormatWord(r) & ~0x7000u) | ((unsigned(code) & 0x7) << 12)));
}
