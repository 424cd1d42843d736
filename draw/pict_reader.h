#pragma once
// The bounded reader of a PICT opcode stream: big-endian fields read from a block whose size
// bounds every read, the opcode length table and the skipping of the variable operand layouts.
#include <cstddef>
#include <cstdint>

#include "toolbox/pwml.h"

inline constexpr int16_t kPictReadFailed = 1;

// The operand length of an opcode: 0 or more bytes, or a negative code of a variable layout.
inline constexpr int16_t kPictLengthWord = -2;         // 16-bit length, then the bytes
inline constexpr int16_t kPictLengthSized = -3;        // 16-bit size that counts itself
inline constexpr int16_t kPictLengthLong = -4;         // 32-bit length, then the bytes
inline constexpr int16_t kPictLengthBits = -10;        // bitmap record
inline constexpr int16_t kPictLengthBitsRgn = -11;     // bitmap record with a region
inline constexpr int16_t kPictLengthPixPat = -12;      // pixel pattern
inline constexpr int16_t kPictLengthDirect = -13;      // base address, then a direct-pixel record
inline constexpr int16_t kPictLengthDirectRgn = -14;   // the same with a region
inline constexpr int16_t kPictLengthLongText = -20;    // 4 bytes, then a counted text
inline constexpr int16_t kPictLengthDText = -21;       // 1 byte, then a counted text
inline constexpr int16_t kPictLengthDHDVText = -22;    // 2 bytes, then a counted text
inline constexpr int16_t kPictLengthFontName = -23;    // 4 bytes, then a counted name
inline constexpr int16_t kPictLengthComment = -30;     // kind, 16-bit length, data

struct PictOpcodeLengthEntry {
  uint16_t key;  // the entry serves every opcode up to it
  int16_t length;
};
inline constexpr int kPictOpcodeLengthCount = 67;
extern const PictOpcodeLengthEntry PictOpcodeLengths[kPictOpcodeLengthCount];
int16_t PictOpcodeLength(uint16_t opcode);

// The reading position over the bytes of one picture; offsets from the picture's first byte.
class PictReader {
 public:
  PictReader(const uint8_t* bytes, int32_t size) : bytes_(bytes), size_(size < 0 ? 0 : size) {}

  int32_t Position() const { return pos_; }
  int32_t Size() const { return size_; }
  int32_t Left() const { return size_ - pos_; }
  const uint8_t* Bytes() const { return bytes_; }

  // n bytes into out (nil: only consumed); 1 when fewer than n remain, nothing consumed then.
  int16_t Read(void* out, int32_t n);
  int16_t Skip(int32_t n);  // 1 past the end or for a negative n
  int16_t Seek(int32_t offset);
  void SeekEnd() { pos_ = size_; }

  int16_t ReadU8(uint8_t* v);
  int16_t ReadS8(int8_t* v);
  int16_t ReadU16(uint16_t* v);
  int16_t ReadS16(int16_t* v);
  int16_t ReadS32(int32_t* v);
  int16_t ReadPoint(int16_t* v, int16_t* h);
  int16_t ReadRect(Rect* r);

  // Skips the operands of a variable layout of the length table (the bitmap and pattern records
  // excepted, which have readers of their own).
  int16_t SkipLayout(int16_t code);

 private:
  const uint8_t* bytes_;
  int32_t size_;
  int32_t pos_ = 0;
};
