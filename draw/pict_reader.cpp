/*
 * Decodes big-endian fields from a block of bytes in memory and maps opcodes to the size of their
 * operands. Each field reader goes through Read, which checks the bytes left before it moves the
 * position, so the readers above it only assemble bytes. SkipLayout takes a code as
 * PictOpcodeLength returns it and steps over the operands, by a fixed count or by a length stored
 * in the stream.
 */
#include "draw/pict_reader.h"

#include <cstring>

// Keys must stay in ascending order, because the search stops at the first key not below the
// opcode. Opcode 0x09 has no entry of its own and lands on 0x0A, 8 bytes; the last key, 0xFFFF,
// catches whatever the others leave.
const PictOpcodeLengthEntry PictOpcodeLengths[kPictOpcodeLengthCount] = {
    {0x00, 0},      {0x01, -3},     {0x02, 8},      {0x03, 2},      {0x04, 1},     {0x05, 2},
    {0x07, 4},      {0x08, 2},      {0x0A, 8},      {0x0C, 4},      {0x0D, 2},     {0x0F, 4},
    {0x10, 8},      {0x11, 1},      {0x14, -12},    {0x16, 2},      {0x19, 0},     {0x1B, 6},
    {0x1C, 0},      {0x1D, 6},      {0x1E, 0},      {0x1F, 6},      {0x20, 8},     {0x21, 4},
    {0x22, 6},      {0x23, 2},      {0x27, -2},     {0x28, -20},    {0x2A, -21},   {0x2B, -22},
    {0x2C, -23},    {0x2D, 10},     {0x2E, -2},     {0x2F, -2},     {0x37, 8},     {0x3F, 0},
    {0x47, 8},      {0x4F, 0},      {0x57, 8},      {0x5F, 0},      {0x67, 12},    {0x6F, 4},
    {0x77, -3},     {0x7F, 0},      {0x87, -3},     {0x8F, 0},      {0x90, -10},   {0x91, -11},
    {0x97, -2},     {0x98, -10},    {0x99, -11},    {0x9A, -13},    {0x9B, -14},   {0x9F, -2},
    {0xA0, 2},      {0xA1, -30},    {0xAF, -2},     {0xCF, 0},      {0xFE, -4},    {0xFF, 2},
    {0x1FF, 2},     {0xBFF, 4},     {0xC00, 24},    {0x7EFF, 4},    {0x7FFF, 254}, {0x80FF, 0},
    {0xFFFF, -4},
};

int16_t PictOpcodeLength(uint16_t opcode) {
  for (const PictOpcodeLengthEntry& e : PictOpcodeLengths)
    if (e.key >= opcode) return e.length;
  return kPictLengthLong;
}

int16_t PictReader::Read(void* out, int32_t n) {
  // Comparing n with the bytes left, not pos_ + n with the size, keeps a huge n from overflowing.
  if (n < 0 || n > Left()) return kPictReadFailed;
  if (out && n) std::memcpy(out, bytes_ + pos_, size_t(n));
  pos_ += n;
  return 0;
}

int16_t PictReader::Skip(int32_t n) { return Read(nullptr, n); }

int16_t PictReader::Seek(int32_t offset) {
  if (offset < 0 || offset > size_) return kPictReadFailed;
  pos_ = offset;
  return 0;
}

int16_t PictReader::ReadU8(uint8_t* v) { return Read(v, 1); }

int16_t PictReader::ReadS8(int8_t* v) { return Read(v, 1); }

int16_t PictReader::ReadU16(uint16_t* v) {
  uint8_t b[2];
  if (Read(b, 2)) return kPictReadFailed;
  *v = uint16_t((b[0] << 8) | b[1]);
  return 0;
}

int16_t PictReader::ReadS16(int16_t* v) {
  uint16_t u = 0;
  if (ReadU16(&u)) return kPictReadFailed;
  *v = int16_t(u);
  return 0;
}

int16_t PictReader::ReadS32(int32_t* v) {
  uint8_t b[4];
  if (Read(b, 4)) return kPictReadFailed;
  *v = int32_t((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
  return 0;
}

int16_t PictReader::ReadPoint(int16_t* v, int16_t* h) {
  // Checked for both halves at once, so a short stream changes neither the position nor the
  // outputs.
  if (Left() < 4) return kPictReadFailed;
  ReadS16(v);
  ReadS16(h);
  return 0;
}

int16_t PictReader::ReadRect(Rect* r) {
  if (Left() < 8) return kPictReadFailed;
  ReadS16(&r->top);
  ReadS16(&r->left);
  ReadS16(&r->bottom);
  ReadS16(&r->right);
  return 0;
}

int16_t PictReader::SkipLayout(int16_t code) {
  if (code >= 0) return Skip(code);
  uint16_t word = 0;
  uint8_t count = 0;
  switch (code) {
    case kPictLengthWord:
      if (ReadU16(&word)) return kPictReadFailed;
      return Skip(word);
    case kPictLengthSized:
      // The size includes its own two bytes: 10 leaves 8 to skip, 2 leaves none, and less than 2
      // cannot be valid.
      if (ReadU16(&word) || word < 2) return kPictReadFailed;
      return Skip(int32_t(word) - 2);
    case kPictLengthLong: {
      int32_t n = 0;
      // A length with its top bit set reads as negative, which Skip refuses. The position then
      // stays after the length field, not at the start of the operands.
      if (ReadS32(&n)) return kPictReadFailed;
      return Skip(n);
    }
    case kPictLengthLongText:
    case kPictLengthFontName:
      if (Skip(4) || ReadU8(&count)) return kPictReadFailed;
      return Skip(count);
    case kPictLengthDText:
      if (Skip(1) || ReadU8(&count)) return kPictReadFailed;
      return Skip(count);
    case kPictLengthDHDVText:
      if (Skip(2) || ReadU8(&count)) return kPictReadFailed;
      return Skip(count);
    case kPictLengthComment:
      if (Skip(2) || ReadU16(&word)) return kPictReadFailed;
      return Skip(word);
    default:
      return kPictReadFailed;
  }
}
