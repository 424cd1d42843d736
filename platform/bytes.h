#pragma once
// Byte access for stored and shared records: little- and big-endian fields read and written by
// offset, 32-bit slots that hold low addresses, and the 80-bit extended-number codec.
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>

namespace pwbytes {

inline uint16_t GetU16LE(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return uint16_t(b[0] | (b[1] << 8));
}
inline uint32_t GetU32LE(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
inline uint64_t GetU64LE(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return uint64_t(GetU32LE(b)) | (uint64_t(GetU32LE(b + 4)) << 32);
}
inline uint16_t GetU16BE(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return uint16_t((b[0] << 8) | b[1]);
}
inline uint32_t GetU32BE(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}
inline uint64_t GetU64BE(const void* p) {
  const auto* b = static_cast<const uint8_t*>(p);
  return (uint64_t(GetU32BE(b)) << 32) | uint64_t(GetU32BE(b + 4));
}
inline int16_t GetI16LE(const void* p) { return int16_t(GetU16LE(p)); }
inline int32_t GetI32LE(const void* p) { return int32_t(GetU32LE(p)); }
inline int16_t GetI16BE(const void* p) { return int16_t(GetU16BE(p)); }
inline int32_t GetI32BE(const void* p) { return int32_t(GetU32BE(p)); }

inline void PutU16LE(void* p, uint16_t v) {
  auto* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
}
inline void PutU32LE(void* p, uint32_t v) {
  auto* b = static_cast<uint8_t*>(p);
  for (int i = 0; i < 4; ++i) b[i] = uint8_t(v >> (8 * i));
}
inline void PutU64LE(void* p, uint64_t v) {
  auto* b = static_cast<uint8_t*>(p);
  PutU32LE(b, uint32_t(v));
  PutU32LE(b + 4, uint32_t(v >> 32));
}
inline void PutU16BE(void* p, uint16_t v) {
  auto* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v >> 8);
  b[1] = uint8_t(v);
}
inline void PutU32BE(void* p, uint32_t v) {
  auto* b = static_cast<uint8_t*>(p);
  for (int i = 0; i < 4; ++i) b[i] = uint8_t(v >> (24 - 8 * i));
}
inline void PutU64BE(void* p, uint64_t v) {
  auto* b = static_cast<uint8_t*>(p);
  PutU32BE(b, uint32_t(v >> 32));
  PutU32BE(b + 4, uint32_t(v));
}

inline double GetF64LE(const void* p) {
  uint64_t u = GetU64LE(p);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
inline double GetF64BE(const void* p) {
  uint64_t u = GetU64BE(p);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
inline void PutF64LE(void* p, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  PutU64LE(p, u);
}
inline void PutF64BE(void* p, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  PutU64BE(p, u);
}
inline float GetF32LE(const void* p) {
  uint32_t u = GetU32LE(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline float GetF32BE(const void* p) {
  uint32_t u = GetU32BE(p);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// Slots: 32-bit fields of shared records that hold an address in low memory. An address that does
// not fit is a bug of ours, never data, so it stops the program at once.
[[noreturn]] inline void SlotOverflow(const void* p) {
  std::fprintf(stderr, "fatal: address %p does not fit a 32-bit slot\n", p);
  std::abort();
}
inline uint32_t ToSlot(const void* p) {
  auto v = reinterpret_cast<uintptr_t>(p);
  if (v > 0xFFFFFFFFu) SlotOverflow(p);
  return uint32_t(v);
}
template <class T = void>
inline T* FromSlot(uint32_t slot) {
  return reinterpret_cast<T*>(uintptr_t(slot));
}
inline uint32_t GetSlot(const void* field) {
  uint32_t v;
  std::memcpy(&v, field, 4);
  return v;
}
inline void PutSlot(void* field, const void* p) {
  uint32_t v = ToSlot(p);
  std::memcpy(field, &v, 4);
}
template <class T = void>
inline T* GetSlotPtr(const void* field) {
  return FromSlot<T>(GetSlot(field));
}

// 80-bit extended numbers (sign and 15-bit exponent, then a 64-bit mantissa with an explicit
// integer bit), as older documents store them.
void ExtendedToBytesBE(double d, uint8_t out[10]);
double ExtendedFromBytesBE(const uint8_t in[10]);
inline void ExtendedToBytesLE(double d, uint8_t out[10]) {
  uint8_t be[10];
  ExtendedToBytesBE(d, be);
  for (int i = 0; i < 10; ++i) out[i] = be[9 - i];
}
inline double ExtendedFromBytesLE(const uint8_t in[10]) {
  uint8_t be[10];
  for (int i = 0; i < 10; ++i) be[i] = in[9 - i];
  return ExtendedFromBytesBE(be);
}
// Memory images keep a double in the first eight bytes of a 10-byte field and nothing in the
// last two. Read as an extended number (little-endian order), such a field with a zero
// sign/exponent word under a non-zero double takes the exponent word 0x4003.
inline void ApplyZeroExponentWordRuleLE(uint8_t bytes[10]) {
  if (bytes[8] != 0 || bytes[9] != 0) return;
  bool lowZero = true;
  for (int i = 0; i < 7; ++i) lowZero = lowZero && bytes[i] == 0;
  const bool doubleZero = lowZero && (bytes[7] == 0x00 || bytes[7] == 0x80);
  if (doubleZero) return;
  bytes[8] = 0x03;
  bytes[9] = 0x40;
}

}  // namespace pwbytes
